// The players' key bookkeeping, facing and guard state, with the faint stars' check.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// A search procedure: sends a faint star its act 1 once its player's faint time no longer shows it
// (not built yet).
void PIYODeadProc(Core& c, uint32_t work);
// Applies a side's replayed pad words in the game's replay playback (not built yet).
void ioexe_play(Core& c, int32_t side);

// Fills the work's side's KeyState from its pad, turned so that KEY_FORWARD is towards its facing;
// a computer side's are left alone (not built yet).
void SetLR(Core& c, uint32_t work);
// Re-derives the guard stance bits of `guardflags` from the side's input (mode 3 or 2 from the guard
// check, 1 from the player step; not built yet).
void SetGuardSt(Core& c, uint32_t work, int32_t mode);
// 0 for a training dummy the settings hold in place, else 1 (not built yet).
int32_t get_dekustat(Core& c, uint32_t work);
