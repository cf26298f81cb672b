// The common effect objects: the effects every character's moves share (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The perfect-guard flash (effect 115) while the work's guardflags has GUARD_PERFECT.
void CreatePerfectGuardEffect(Core& c, uint32_t work);
