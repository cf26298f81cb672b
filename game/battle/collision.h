// The collision passes of a fight and the round's result bits they judge.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

int32_t IsBattleDecision(Core& c);  // nonzero once the fight's result is decided

// The per-field collision pass and the hit-stop timers' step (not built yet).
void CollisionExecute(Core& c);
void HitStopTimeExeRoot(Core& c);
