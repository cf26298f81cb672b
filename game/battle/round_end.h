// The round flow's steps after a decided round: the round end that decides between the next round
// and leaving the fight (state 17, round_end.cpp), the perfect display (18, round_end.cpp), the winner
// display (22, winner.cpp) and the time-over display (25, round_end.cpp; TimeOverDispInit enters it).
#pragma once

#include <span>

#include "game/runtime/functions.h"

void RoundEndMain(Core& c);
void PerfectDispMain(Core& c);
void WinnerDispMain(Core& c);
void TimeOverMain(Core& c);
void TimeOverDispInit(Core& c);

extern const std::span<const core_fn_def> brc_fns_round_end;
extern const std::span<const core_fn_def> brc_fns_winner;
