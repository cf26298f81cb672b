// The arcade's way from one fight to the next: booking a finished fight and naming the next job of
// the arcade chain (not built yet).
#pragma once

#include "game/runtime/core.h"

// After a fight: 1 when the arcade goes on (a human beat the computer, or two humans fought), else 0.
int32_t WinnerNexstep(Core& c);
// The next job of the arcade chain (title, profile, stage display, VS screen or the fight); enters
// the next opponent on the way.
int32_t VsCpuCtrl(Core& c);
// A character has cleared the arcade: sets bit n of the arcade-clear bits and raises the unlock level.
void set_clearflg(Core& c, int32_t n);
