// Throws: the distance between the two fighters' bodies that the throw checks read (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void SetThrowDist(Core& c, int32_t distance);
