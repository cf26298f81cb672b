// Damage: health taken by hits and guarded hits, and the launch of a knocked-down player.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// Applies a guarded hit to the player: chip damage (special attacks), the guard gauge and tension;
// `attr` is the attacker's AttackAttr copy. Non-zero when the guard damage finished the player.
int32_t PlayerGuardDamage(Core& c, uint32_t work, int32_t damage, uint32_t attr);
// Takes health from the player by the damage formula (halved while STATUS_HALF_DAMAGE is set);
// `attr` is 0 or the hit's AttackAttr copy. 1 when the player's health is spent (the win requested).
int32_t PlayerDamage(Core& c, uint32_t work, int32_t damage, uint32_t attr);
// Launches a knocked-down player: the speeds and gravity of `param` (a HitParam, or 0: the arguments).
// The fifth argument is not read.
void SetDownPower(Core& c, uint32_t work, int32_t xspeed, int32_t yspeed, int32_t gravity, int32_t spare,
                  uint32_t param);
// Turns the player by a HitParam's `downflag` bits.
void SetDownDir(Core& c, uint32_t work, uint32_t flags);

extern const std::span<const core_fn_def> brc_fns_damage;
