// Throws: the distance between the two fighters' bodies that the throw checks read (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void SetThrowDist(Core& c, int32_t distance);
// The damage callback of a held throw victim (an OnDamageFn): deals the hit's damage, requests the hit
// reaction and sets the victim's actwork to 100.
int32_t ThrowDamageInterrupt(Core& c, uint32_t work, uint32_t record, int32_t slot);
