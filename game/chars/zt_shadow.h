// Character ZT's shadow: the gauge of the shadow that fights beside it.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void ZTED_Time_Dec(Core& c, uint32_t work, int32_t n);  // the shadow gauge of the work's ZT loses n

// Whether a drain of side `side`'s shadow gauge is waived: a boss side (boss word 1) keeps its gauge,
// but in survival only the side that is not the survival player's, and only while the survival
// opponent keeps its own rules.
bool zt_gauge_exempt(Core& c, uint32_t side);
