// The game's one random generator: a seed word stepped by a linear congruence.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

int32_t Random(Core& c);  // the next number, 0..65535
