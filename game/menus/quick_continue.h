// The quick continue inside the fight job after a lost match, by step: the next step, 0 when done
// (not built yet).
#pragma once

#include "game/runtime/core.h"

int32_t QuickConti_Execute(Core& c, int32_t step);
