// The winner screens' pieces other screens call: the game-over page and the quick continue's cursor
// step (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The winner screen's game-over page, one field: it runs the game-over display and, when its page
// has ended, moves the job's step on.
void WinnerMainGameOver(Core& c);
// The quick continue's cursor over its two items (Up and Down with the menu repeat; none in story
// mode) and Cross cutting the countdown's second short: the words at `countdown` and `cursor`.
void operate_quickconti(Core& c, uint32_t countdown, uint32_t cursor);
