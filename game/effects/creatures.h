// The stage creatures' shared frame: the stages and the kinds their creatures use (effect works of
// idno 128 to 131 whose acts the effect pass takes from a table chosen by the stage number), the
// inline random step the creature acts take, and the test for a finished animation. The families'
// acts live in creatures_<stage>.cpp.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// Stage numbers, named by the character whose home stage it is.
inline constexpr int32_t STAGE_AX = 1;
inline constexpr int32_t STAGE_BK = 2;  // also CH's and AN's
inline constexpr int32_t STAGE_ML = 3;
inline constexpr int32_t STAGE_JM = 4;
inline constexpr int32_t STAGE_MY = 5;  // also JY's
inline constexpr int32_t STAGE_PO = 6;  // also FA's
inline constexpr int32_t STAGE_VE = 7;  // also ZT's
inline constexpr int32_t STAGE_SL = 8;  // also KY's
inline constexpr int32_t STAGE_TS = 9;
inline constexpr int32_t STAGE_DZ = 10;
inline constexpr int32_t STAGE_KR = 11;
inline constexpr int32_t STAGE_JS = 12;  // no creatures

// The creature kinds; what each means depends on the stage.
inline constexpr uint16_t IDNO_CREATURE = 128;
inline constexpr uint16_t IDNO_CREATURE_2 = 129;
inline constexpr uint16_t IDNO_CREATURE_3 = 130;
inline constexpr uint16_t IDNO_CREATURE_4 = 131;

// A creature's animation has finished once it ended (one-shot), is in its last field (one-shot) or
// completed a cycle (looping).
inline constexpr uint16_t ANIME_DONE = ANIME_FINISHED | ANIME_ENDS | ANIME_WRAPS;

// A creature act's draw: the game's `Random` step, then the whole new seed, whose low bits the acts
// mask (the value `Random` hands out is only its low half).
uint32_t creature_seed_step(Core& c);
// True when the work's animation flags hold any of ANIME_DONE.
bool creature_anime_done(Core& c, uint32_t work);
// The stage number of the fight.
int32_t creature_stage(Core& c);
