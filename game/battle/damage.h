// Damage: health taken by hits and guarded hits (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// Applies a guarded hit to the player: the guard damage (the attack's damage byte), the guard gauge
// and tension; `attr` is the attacker's attribute copy. Non-zero when the guard damage finished the
// player.
int32_t PlayerGuardDamage(Core& c, uint32_t work, int32_t damage, uint32_t attr);
