// A side's score during a fight: the points of hits and combos.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// Adds the score of one hit of a combo for the attacking side: its damage byte, the defender's
// combo count (1 starts a new combo) and the attack's `animeflags` (not built yet).
void Score_AddByCombo(Core& c, int32_t side, int32_t damage, int32_t hit, uint32_t flags);
// The six TempScore words cleared (a new match), and the score display's step (round-flow state 19)
// (not built yet).
void InitTempScore(Core& c);
void ScoreMain(Core& c);
