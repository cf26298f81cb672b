// The round flow's steps after the score: the round end that decides between the next round and
// leaving the fight (state 17), the perfect display (18), the winner display (22) and the time-over
// display (25) (not built yet).
#pragma once

#include "game/runtime/core.h"

void RoundEndMain(Core& c);
void PerfectDispMain(Core& c);
void WinnerDispMain(Core& c);
void TimeOverMain(Core& c);
