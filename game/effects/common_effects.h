// The common effect objects: the effects every character's moves share (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The perfect-guard flash (effect 115) while the work's guardflags has GUARD_PERFECT.
void CreatePerfectGuardEffect(Core& c, uint32_t work);
// The hit or guard mark of kind `idno` (act `act`, 0: its own) at the work's contact point of
// collision slot `slot`; nothing without a contact or with the effect pool full.
void HitMarkPut(Core& c, uint32_t work, int32_t idno, int32_t act, int32_t slot);
