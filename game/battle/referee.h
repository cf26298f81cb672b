// The fight's referee: each field it makes fresh win requests the round's result, hands a decided
// round to the round flow (after-fight, instant-kill finish, or a training restart), runs the round's
// time and decides the round at time over, releases the sides' time stops, and lets a challenger in.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void RefereeWorkStop(Core& c);  // closes the round to further wins
void RefereeExe(Core& c);       // the referee's per-field step

extern const std::span<const core_fn_def> brc_fns_referee;
