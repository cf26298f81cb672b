// The act timers: the small tests act functions use to end a phase by the act's age or the fall speed
// (posting the next act or deleting the work). Each answers 1 when its condition held and it acted.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

int32_t TimetoAction(Core& c, uint32_t work, int32_t act, int32_t t);    // acttime >= t: request act
int32_t YSpeedtoAction(Core& c, uint32_t work, int32_t act, int32_t v);  // yspeed >= v: request act
int32_t TimetoEliminate(Core& c, uint32_t work, int32_t t);              // acttime >= t: delete the work

extern const std::span<const core_fn_def> brc_fns_act_timers;
