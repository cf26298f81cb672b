// The hit sparks: the effects a landing hit makes at its contact point, and the ripple under a player
// (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The sparks and mark of a hit on the work by an attack of `flags` (animeflags) and `level` (the
// level word's low byte) at the contact point of hit slot `slot` (0..2).
void ReqHitEffect(Core& c, uint32_t work, uint32_t flags, int32_t level, int32_t slot);

// The ripple under a grounded player on the water stage, once a field from the player step.
void HamonCreate(Core& c, uint32_t work);
