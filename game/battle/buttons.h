// The button input tests of a side's keys.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

int32_t IsPG(Core& c, uint32_t work);  // Punch and Kick together (not built yet)
