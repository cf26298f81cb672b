// VE's actions (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The damage callback of VE's instant-kill victim (an OnDamageFn).
int32_t VEItigekiDamageInterrupt(Core& c, uint32_t work, uint32_t record, int32_t slot);
