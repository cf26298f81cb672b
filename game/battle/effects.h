// Effects: records of the effect pool made from a creation block, their short forms (dust, splash,
// the objects' plain creation), the searches and mass deletions by kind, act and side that acts use to
// find or remove their own records, and the effect pass that runs every effect once a field with the
// act dispatch by kind it shares with the objects.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// Effect creation: the block a creation call reads, usually on the caller's stack.
struct EffectCreateParam : brc_record<EffectCreateParam> {
  static constexpr field<int32_t> flags{0};  // EFFECT_* bits; only the low 16 are read
  static constexpr field<int32_t> x{4};      // absolute (EFFECT_AT) or from the parent (EFFECT_FROM_PARENT)
  static constexpr field<int32_t> y{8};
  static constexpr field<int32_t> actvalue2{12};
  static constexpr field<int32_t> pushx{16};
  static constexpr field<uint16_t> act{20};
  static constexpr field<int16_t> actwork{22};
  static constexpr field<int16_t> angle{24};
  static constexpr uint32_t bytes = 32;  // what EffectCreate_ActNo builds when given none
};
BRC_RECORD(EffectCreateParam, flags, x, y, actvalue2, pushx, act, actwork, angle);

inline constexpr uint32_t EFFECT_AT = 0x1;
inline constexpr uint32_t EFFECT_FROM_PARENT = 0x2;   // the x offset mirrored for a record facing left
inline constexpr uint32_t EFFECT_ACT = 0x4;
inline constexpr uint32_t EFFECT_REUSE = 0x8;         // an alive effect of the kind and side is returned
inline constexpr uint32_t EFFECT_ACTWORK = 0x20;
inline constexpr uint32_t EFFECT_VALUES = 0x40;       // actvalue2 and pushx
inline constexpr uint32_t EFFECT_FACE_AWAY = 0x80;
inline constexpr uint32_t EFFECT_FIRST_POINT = 0x100;
inline constexpr uint32_t EFFECT_RANDOM_POINT = 0x200;
inline constexpr uint32_t EFFECT_FOLLOW = 0x400;
inline constexpr uint32_t EFFECT_GRANDPARENT = 0x800;  // the parent's parent becomes the parent
inline constexpr uint32_t EFFECT_ANGLE = 0x1000;

// The kinds of the common dust and the stage's water splash, and where the water begins.
inline constexpr int32_t EFFECT_DUST = 97;
inline constexpr int32_t EFFECT_SPLASH = 129;
inline constexpr int32_t WATER_STAGE = 3;
inline constexpr int32_t WATER_EDGE = -22599;  // positions below it stand in the water

// A new effect made by `parent` (0 none) of kind `idno` from a creation block (0 none), or 0 when the
// pool is full.
uint32_t EffectCreate(Core& c, uint32_t parent, int32_t idno, uint32_t param);
// The set-up an effect and an object share once their record is taken: parent, facing, position, act,
// values, links, angle, priority, animation and side, as the block's flags (low 16 bits) ask.
void setup_created_work(Core& c, uint32_t work, uint32_t parent, int32_t idno, uint32_t param, uint32_t flags);
// The act forms of effect and object creation: the act and its flag written into the caller's block,
// or into a zeroed block of their own when given none, then `create` over it.
using create_fn = uint32_t (*)(Core&, uint32_t parent, int32_t idno, uint32_t param);
uint32_t create_in_act(Core& c, uint32_t parent, int32_t idno, uint32_t param, int32_t act, create_fn create);
uint32_t EffectCreate_ActNo(Core& c, uint32_t parent, int32_t idno, uint32_t param, int32_t act);
uint32_t ObjectCreate(Core& c, uint32_t parent, int32_t idno);
void RqJmpEff(Core& c, uint32_t work);
void RqLndEff(Core& c, uint32_t work);
void RqDmgEff(Core& c, uint32_t work);
void RqHamon(Core& c, uint32_t work);
uint32_t SearchEffectWork(Core& c, uint32_t work, int32_t idno);
uint32_t SearchEffectWorkActno(Core& c, uint32_t work, int32_t idno, int32_t act);
uint32_t SearchObjectWorkActno(Core& c, uint32_t work, int32_t idno, int32_t act);
void DeleteIttai(Core& c, uint32_t owner);
void DeleteEffectByItigeki(Core& c, uint32_t work);

// The pass runs again for records made behind its position; a pass that keeps finding new records
// this often has a fault in its data.
inline constexpr uint32_t EFFECT_PASS_REPEATS = 160;
inline constexpr int32_t EFFECT_KIND_COUNTED = 98;  // the kind the pass counts apart

void EffectExecute(Core& c);
void ExcuteActJumpTbByIdno(Core& c, uint32_t work);
void EffectMain(Core& c, uint32_t work);
void EffectMove(Core& c, uint32_t work);
void EffectColliCheck(Core& c, uint32_t work);
void OutSideEliminate(Core& c, uint32_t work);
void OutSideEliminateJust(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_effects;
