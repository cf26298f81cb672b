// A round's result and the match's judgement: the knock-out and instant-kill reports, the round
// marks the result displays enter (two rows of eight signed bytes at RoundMarks, -1 free), the
// double knock-out, whether a side has won the match, and which sides the computer plays.
// ResultInitial (round.h) starts a match; RefereeWorkStop (referee.h) closes a round to further wins.
#pragma once

#include <cstdint>
#include <span>

#include "game/battle/round.h"
#include "game/runtime/functions.h"

// ResultFlag bits besides RESULT_DECIDED (round.h).
inline constexpr uint32_t RESULT_SIDE0_WON = 0x1;
inline constexpr uint32_t RESULT_SIDE1_WON = 0x2;
inline constexpr uint32_t RESULT_BOTH_DOWN = 0x20000;  // both down at once, or equal health at time over
inline constexpr uint32_t RESULT_DRAW = 0x40000;       // RequestWin(-1): the whole word
inline constexpr uint32_t RESULT_INSTANT_KILL = 0x80000;

inline constexpr uint32_t ROUND_MARKS = 8;  // per side
inline constexpr int32_t MARK_OBJECT_IDNO = 126;

// The result of a knock-out of `side` (or -1, a draw): 1 accepted, 0 refused.
int32_t RequestWin(Core& c, int32_t side);
void RequestItigeki(Core& c);
// Enters value as the winning side's next round mark and shows it.
void RequestResult(Core& c, int32_t side, int32_t value);
void RequestAiuchi(Core& c);  // a double knock-out
int32_t IsRoundEnd(Core& c);  // 1 when a side has won the match (its result bytes written)
int32_t IsGameJudge(Core& c, int32_t side);
int32_t GetWinnerSide(Core& c);
// 3 both computer, 0 only side 1, 1 only side 0, 2 both human (the human side noted in g_info).
int32_t GetCPUCharacterFlag(Core& c);

extern const std::span<const core_fn_def> brc_fns_results;
