// The players' key bookkeeping, facing and guard state, with the faint stars' check.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// A search procedure: sends a faint star its act 1 once its player's faint time no longer shows it
// (not built yet).
void PIYODeadProc(Core& c, uint32_t work);
