// Character 13 (AN): its checks and follow-up checks with the guard motion's check
// (an_checks.cpp), its acts with the two grabs' hit callbacks, the instant kill's run and the win's
// fifteen effects (an_acts.cpp), and its objects: the projectiles and their pieces (kind 76), the
// flutterers (78) and the invisible box (83) (an_objects.cpp). The engine reaches them through its
// tables and switches; every one is declared here so the modules and the tests can name each
// other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// Bit 1 of AN's first own word in its side's PlayerData (chr_words[0]): set by the first High Slash
// move on its mark, cleared by a flutterer when it starts.
inline constexpr uint32_t AN_MARKED = 0x2;

// A flutterer's base y (an object's word that is `pushx` elsewhere).
inline constexpr CharacterWork::view<int32_t> AN_BASE_Y{220};

// The act AN's grabs give the opponent they hold, by character id (the Core's own data).
struct ANGrabActs : brc_record<ANGrabActs> {
  static constexpr field_table<uint32_t> act{0};
};

// The attack flags AN's checks, acts and objects read: the attack touched (hit or guarded), it hit,
// the object was struck.
inline constexpr uint32_t AN_TOUCHED = 0x1000;
inline constexpr uint32_t AN_HIT = 0x80000;
inline constexpr uint32_t AN_STRUCK = 0x800000;

// AN's record among the instant-kill records.
inline constexpr uint32_t AN_ITIGEKI_RECORD = 0;

// The object kinds.
inline constexpr uint16_t AN_KIND_NG = 76;       // the projectiles and their pieces
inline constexpr uint16_t AN_KIND_BF = 78;       // the flutterers, the win's effects
inline constexpr uint16_t AN_KIND_UNSEEN = 83;   // the invisible box

// The act numbers AN's code names across its modules (each act plays the animation of its number).
inline constexpr int32_t AN_ACT_GUARD_MOTION = 0x5E;
inline constexpr int32_t AN_ACT_HW3_HOLD = 0x9E;
inline constexpr int32_t AN_ACT_HW8XC_HOLD = 0xBF;

// Checks (CheckFn). AN_NoCancelAttackCheck, AN_GuardSpecialAttackCheck and AN_GuardMotionAttackCheck:
// game/chars/checks.h.
int32_t AN_SpecialAttackCheck(Core& c, uint32_t work);
int32_t AN_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t AN_RespectCommnadCheck(Core& c, uint32_t work);
int32_t ANHW5ExCommandCheck(Core& c, uint32_t work);   // the follow-ups of HW5 and HW8
int32_t ANHW8XExCommandCheck(Core& c, uint32_t work);  // the follow-ups of HW8X

// The grabs' hit callbacks (CheckFn, stored by the jumps in PlayerData::hitcallback).
int32_t AN_HW3_HitInterruptProc(Core& c, uint32_t work);
int32_t AN_HW8Xc_HitInterruptProc(Core& c, uint32_t work);

// Acts (ActFn).
void ANAct_HW1(Core& c, uint32_t work);
void ANAct_HW2(Core& c, uint32_t work);
void ANAct_HW5(Core& c, uint32_t work);
void ANAct_HW5b(Core& c, uint32_t work);
void ANAct_HW5c_0(Core& c, uint32_t work);
void ANAct_HW5c_1(Core& c, uint32_t work);
void ANAct_HW5c_2(Core& c, uint32_t work);
void ANAct_HW5c_3(Core& c, uint32_t work);
void ANAct_HW5c_4(Core& c, uint32_t work);
void ANAct_HW5d_0(Core& c, uint32_t work);
void ANAct_HW5d_1(Core& c, uint32_t work);
void ANAct_HW5d_2(Core& c, uint32_t work);
void ANAct_HW5d_3(Core& c, uint32_t work);
void ANAct_HW5d_4(Core& c, uint32_t work);
void ANAct_HW5Xc_0(Core& c, uint32_t work);
void ANAct_HW5Xc_1(Core& c, uint32_t work);
void ANAct_HW5Xc_2(Core& c, uint32_t work);
void ANAct_HW5Xc_3(Core& c, uint32_t work);
void ANAct_HW5Xc_4(Core& c, uint32_t work);
void ANAct_HW3_Sub(Core& c, uint32_t work);
void ANAct_HW3_Jump(Core& c, uint32_t work);
void ANAct_HW3_Hold(Core& c, uint32_t work);
void ANAct_HW3_Vart(Core& c, uint32_t work);
void ANAct_HW3_Land(Core& c, uint32_t work);
void ANAct_HW8Xc_Sub(Core& c, uint32_t work);
void ANAct_HW8Xc_Jump(Core& c, uint32_t work);
void ANAct_HW8Xc_Hold(Core& c, uint32_t work);
void ANAct_HW8Xc_Vart(Core& c, uint32_t work);
void ANAct_HW8Xc_Land(Core& c, uint32_t work);
void ANAct_HW4G(Core& c, uint32_t work);
void ANAct_HW4S(Core& c, uint32_t work);
void ANAct_HW4Land(Core& c, uint32_t work);
void ANAct_HW6_0(Core& c, uint32_t work);
void ANAct_HW6G(Core& c, uint32_t work);
void ANAct_HW6Land(Core& c, uint32_t work);
void ANAct_HW6Sky_Shot(Core& c, uint32_t work);
void ANAct_HW6Sky_Drop(Core& c, uint32_t work);
void ANAct_HW6Sky_Land(Core& c, uint32_t work);
void ANAct_HW7(Core& c, uint32_t work);
void ANAct_HW7_Jump(Core& c, uint32_t work);
void ANAct_HW7_Land(Core& c, uint32_t work);
void ANAct_HW8(Core& c, uint32_t work);
void ANAct_HW8X(Core& c, uint32_t work);
void ANAct_HW8Xa_0(Core& c, uint32_t work);
void ANAct_HW8Xa_1(Core& c, uint32_t work);
void ANAct_HW8Xb_0(Core& c, uint32_t work);
void ANAct_SHW1(Core& c, uint32_t work);
void ANAct_DA1(Core& c, uint32_t work);
void ANAct_Throw(Core& c, uint32_t work);
void ANAct_OVERKILLMODE(Core& c, uint32_t work);
void ANAct_ITIGEKI(Core& c, uint32_t work);
void ANAct_ITIGEKI_Attack(Core& c, uint32_t work);
void ANAct_ITIGEKI_Drop(Core& c, uint32_t work);
void ANAct_ITIGEKI_Land(Core& c, uint32_t work);
void ANAct_LongHair1(Core& c, uint32_t work);
void ANAct_LongHair2(Core& c, uint32_t work);
void ANAct_LongHair3(Core& c, uint32_t work);
void ANAct_Stand3(Core& c, uint32_t work);
void ANAct_EntryA_1(Core& c, uint32_t work);
void ANAct_EntryA_2(Core& c, uint32_t work);
void ANAct_EntryB_1(Core& c, uint32_t work);
void ANAct_EntryB_2(Core& c, uint32_t work);
void ANAct_WinA(Core& c, uint32_t work);
void ANAct_WinB(Core& c, uint32_t work);
void ANAct_Lose(Core& c, uint32_t work);

// Objects (ActFn): the projectiles and their pieces (76), the flutterers (78), the invisible box (83).
void ANNGAct_1(Core& c, uint32_t work);
void ANNGAct_2(Core& c, uint32_t work);
void ANNGAct_3(Core& c, uint32_t work);
void ANNGAct_Kakusei1(Core& c, uint32_t work);
void ANNGAct_Kakusei2(Core& c, uint32_t work);
void ANNG5Act_1(Core& c, uint32_t work);
void ANNG5Act_2(Core& c, uint32_t work);
void ANBFAct_1(Core& c, uint32_t work);
void ANBFAct_2(Core& c, uint32_t work);
void ANBFAct_3(Core& c, uint32_t work);
void ANBFAct_Kakusei3(Core& c, uint32_t work);
void ANBFAct_WinDef(Core& c, uint32_t work);
void ANUPAct_UnvisualObject(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_an_checks;
extern const std::span<const core_fn_def> brc_fns_an_acts;
extern const std::span<const core_act_table> brc_acts_an_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_an_acts;       // the grabs' opponent acts
extern const std::span<const core_fn_def> brc_fns_an_objects;
