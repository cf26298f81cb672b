// Hit stop, the forced stop of one side's works, the players' hit display and the defence factor.
#pragma once

#include "game/runtime/core.h"

// The per-field count-down of every live work's hit stop, after the forced stop is applied.
void HitStopTimeExeRoot(Core& c);
