// The collision passes of a fight and the round's result bits they judge.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

int32_t IsBattleDecision(Core& c);  // nonzero once the fight's result is decided
