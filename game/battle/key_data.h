// The players' key bookkeeping, facing and guard state, with the faint stars' check.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// A search procedure: sends a faint star its act 1 once its player's faint time no longer shows it
// (not built yet).
void PIYODeadProc(Core& c, uint32_t work);
// Applies a side's replayed pad words in the game's replay playback (not built yet).
void ioexe_play(Core& c, int32_t side);
