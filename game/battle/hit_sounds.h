// The hit and guard sounds, the guard sparks and the down timer of a hit reaction.
#pragma once

#include <span>

#include "game/runtime/functions.h"

// The sound of a hit on the work by an attack of `flags` (animeflags) and `level` (the level word's
// low byte): the damage record's own sounds when it has them, else the defaults.
void ReqHitSE(Core& c, uint32_t work, uint32_t flags, uint32_t level);
// The guard sparks and the guard sound of a guarded attack; `slot` is the attacker's hit slot, whose
// contact point the sparks stand at.
void ReqGuardEffect(Core& c, uint32_t work, uint32_t flags, uint32_t level, int32_t slot);
void ReqGuardSE(Core& c, uint32_t work, uint32_t flags, uint32_t level);
// The recovery delay after a knock-down or stagger: `value`, or `base` when value is -1, doubled on a
// counter hit and shortened the longer the player has been in the damaged state.
void SetDownTimer(Core& c, uint32_t work, int32_t base, int32_t value);

extern const std::span<const core_fn_def> brc_fns_hit_sounds;
