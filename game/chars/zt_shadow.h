// Character ZT's shadow: the gauge of the shadow that fights beside it.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void ZTED_Time_Dec(Core& c, uint32_t work, int32_t n);  // the shadow gauge of the work's ZT loses n
