// The damage callback VE's acts give the instant kill's victim, which the victim's reaction (a common
// act of the battle engine) installs: declared apart so the engine includes no more of VE.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The damage callback of VE's instant-kill victim (an OnDamageFn).
int32_t VEItigekiDamageInterrupt(Core& c, uint32_t work, uint32_t record, int32_t slot);
