// The round's global words (address rows: EnterFightState, EnterFightStep, RefereeState,
// RefereeTimer, BattleTime, AiuchiCount, ResultFlag, ForceStopTime, BattleTimeStopFlag) and their
// accessors, with the screen rectangle and the camera record's flags.
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

// The camera record's flags (ScreenWork::flags) that switch the stage bounds off.
inline constexpr int32_t SCREEN_NO_SCREEN_BOUNDS = 0x20;
inline constexpr int32_t SCREEN_NO_WORLD_BOUNDS = 0x2000;

// ResultFlag: the round's result is decided (set by the referee once a side has won).
inline constexpr uint32_t RESULT_DECIDED = 0x10000;

uint8_t IsDemoBattle(Core& c);
void SetBattleTimeStopFlag(Core& c, int32_t n);
uint32_t GetBattleTimeStopFlag(Core& c, int32_t n);  // bit n, or the whole word when n is negative
uint32_t GetScreenRect(Core& c);
void SetScreenFlag(Core& c, int32_t value);
uint8_t IsScaleSettle(Core& c);

// The round flow of a fight: its start, its per-field step (which ends the fight with job 33), the
// result counters, the boss-fight check and the attract fight's exit (not built yet).
void EnterFight_Init(Core& c);
void EnterFight_Main(Core& c);
void ResultInitial(Core& c);
void ExitDemo_Main(Core& c);
void EnterFight_Clear(Core& c);  // the round-flow state back to 0
// Runs a timeline (FightControlEntry records up to n -1, fight_commands.h): each entry whose window
// [first, end) holds counter calls its command with (entry, records), in table order.
void FightControl_Execute(Core& c, uint32_t table, uint32_t records, int32_t counter);

extern const std::span<const core_fn_def> brc_fns_round;
