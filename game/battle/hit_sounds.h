// The hit and guard sounds, the guard spark and the down timer (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The guard spark and the guard sound of a guarded attack, chosen from the attacker's attribute words
// (its animeflags and the low half of its animeparam); the spark also takes the caller's extra word.
void ReqGuardEffect(Core& c, uint32_t work, uint32_t flags, uint32_t param, int32_t extra);
void ReqGuardSE(Core& c, uint32_t work, uint32_t flags, uint32_t param);
