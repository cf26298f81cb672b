// The arcade's way from one fight to the next: booking a finished fight, naming the next job of the
// arcade chain, the arcade side's streak and a character's arcade clear.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// After a fight: 1 when the arcade goes on (a human beat the computer, or two humans fought), else 0.
int32_t WinnerNexstep(Core& c);
// The next job of the arcade chain (title, profile, stage display, VS screen or the fight); enters
// the next opponent on the way.
int32_t VsCpuCtrl(Core& c);
// A character has cleared the arcade: sets bit n of the arcade-clear bits and raises the unlock level.
void set_clearflg(Core& c, int32_t n);
// The arcade side's streak: one more when the last winner is the arcade side, else 1.
void WinCountExe(Core& c);

extern const std::span<const core_fn_def> brc_fns_arcade_flow;
