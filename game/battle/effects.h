// Effects: records of the effect pool made from a creation block, their short forms (dust, splash,
// the objects' plain creation), and the searches and mass deletions by kind, act and side that acts
// use to find or remove their own records.
#pragma once

#include <cstdint>
#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

// The kinds of the common dust and the stage's water splash, and where the water begins.
inline constexpr int32_t EFFECT_DUST = 97;
inline constexpr int32_t EFFECT_SPLASH = 129;
inline constexpr int32_t WATER_STAGE = 3;
inline constexpr int32_t WATER_EDGE = -22599;  // positions below it stand in the water

// A new effect made by `parent` (0 none) of kind `idno` from a creation block (0 none), or 0 when the
// pool is full.
uint32_t EffectCreate(Core& c, uint32_t parent, int32_t idno, uint32_t param);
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

extern const std::span<const core_fn_def> brc_fns_effects;
