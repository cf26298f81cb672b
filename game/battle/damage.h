// Damage: health taken by hits and guarded hits (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// Applies a guarded hit to the player: the guard damage (the attack's damage byte), the guard gauge
// and tension; `attr` is the attacker's attribute copy. Non-zero when the guard damage finished the
// player.
int32_t PlayerGuardDamage(Core& c, uint32_t work, int32_t damage, uint32_t attr);
// Takes health from the player by the damage formula (halved while STATUS_HALF_DAMAGE is set);
// `options` is 0 or an options record whose first word matters in the gallery. 0 when no damage was
// dealt.
int32_t PlayerDamage(Core& c, uint32_t work, int32_t damage, uint32_t options);
