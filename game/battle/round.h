// The round's global words (address rows: EnterFightState, EnterFightStep, RefereeState,
// RefereeTimer, BattleTime, AiuchiCount, ResultFlag, ForceStopTime, BattleTimeStopFlag) and their
// accessors, with the screen rectangle and the camera record's flags.
#pragma once

#include <span>

#include "game/records/battle.h"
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

// RefereeState: waiting (no fight), fighting, the round decided, its result picture done.
inline constexpr int32_t REFEREE_WAITING = 1;
inline constexpr int32_t REFEREE_FIGHTING = 2;
inline constexpr int32_t REFEREE_DECIDED = 3;

// EnterFightState: the round flow's states. 0 lets the fight run; the referee starts the result branch
// by writing 10, 25, 26 or 27.
inline constexpr int32_t FLOW_IDLE = 0;
inline constexpr int32_t FLOW_ENTRANCE_WAIT = 1;
inline constexpr int32_t FLOW_ENTRANCE_ACTS = 2;
inline constexpr int32_t FLOW_ENTRANCE_END = 3;
inline constexpr int32_t FLOW_INTRO_CHOICE = 4;
inline constexpr int32_t FLOW_OPENING = 5;
inline constexpr int32_t FLOW_BLACK_FADE = 6;
inline constexpr int32_t FLOW_ROUND_NUMBER = 7;
inline constexpr int32_t FLOW_GO_CALL = 8;
inline constexpr int32_t FLOW_FIGHT_START = 9;
inline constexpr int32_t FLOW_AFTER_FIGHT = 10;
inline constexpr int32_t FLOW_EXIT_DEMO = 11;
inline constexpr int32_t FLOW_EXIT_FIGHT = 12;
inline constexpr int32_t FLOW_NEXT_ROUND = 13;
inline constexpr int32_t FLOW_QUICK_CONTINUE = 14;
inline constexpr int32_t FLOW_QUICK_CONTINUE_2 = 15;
inline constexpr int32_t FLOW_GALLERY_RETRY = 16;
inline constexpr int32_t FLOW_ROUND_END = 17;
inline constexpr int32_t FLOW_PERFECT = 18;
inline constexpr int32_t FLOW_SCORE = 19;
inline constexpr int32_t FLOW_REPLAY_SAVE = 20;
inline constexpr int32_t FLOW_DRAW = 21;
inline constexpr int32_t FLOW_WINNER = 22;
inline constexpr int32_t FLOW_LOSE = 23;
inline constexpr int32_t FLOW_DOUBLE_KO = 24;
inline constexpr int32_t FLOW_TIME_OVER = 25;
inline constexpr int32_t FLOW_DESTROY = 26;
inline constexpr int32_t FLOW_DESTROY_ZEV = 27;
inline constexpr int32_t FLOW_CHALLENGER = 28;
inline constexpr int32_t FLOW_SURVIVAL_INTERVAL = 29;

// The round flow of a fight: its start when the fight loads, its per-field step (the last of the
// fight's field), the reset of the state word, the round timer's initial value and the fields of it
// that passed, the next-round reset, the challenger screen, and the timeline runner the intros and
// displays animate their sprite records with.
void EnterFight_Init(Core& c);
void EnterFight_Main(Core& c);
void EnterFight_Clear(Core& c);  // the round-flow state back to 0
void BattleTimeInit(Core& c);
int32_t GetPassBattleTime(Core& c);
void NextFightMain(Core& c);
void IntIrq(Core& c);
void IntIrqMain(Core& c);
// Runs a timeline (FightControlEntry records up to n -1, fight_commands.h): each entry whose window
// [first, end) holds counter calls its command with (entry, records), in table order.
void FightControl_Execute(Core& c, uint32_t table, uint32_t records, int32_t counter);
// A new state with its step counter at 0 (every writer of a state also clears the step).
void round_flow_go(Core& c, int32_t state);

// The match's results reset (results.cpp) and the attract fight's watchdog (result_displays.cpp).
void ResultInitial(Core& c);
void ExitDemo_Main(Core& c);

extern const std::span<const core_fn_def> brc_fns_round;
extern const std::span<const core_fn_def> brc_fns_round_flow;
