// The round's global words (address rows: EnterFightState, EnterFightStep, RefereeState,
// RefereeTimer, BattleTime, AiuchiCount, ResultFlag, ForceStopTime, BattleTimeStopFlag) and their
// accessors, with the screen rectangle and the camera record's flags.
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

uint8_t IsDemoBattle(Core& c);
void SetBattleTimeStopFlag(Core& c, int32_t n);
uint32_t GetBattleTimeStopFlag(Core& c, int32_t n);  // bit n, or the whole word when n is negative
uint32_t GetScreenRect(Core& c);
void SetScreenFlag(Core& c, int32_t value);
uint8_t IsScaleSettle(Core& c);

extern const std::span<const core_fn_def> brc_fns_round;
