// Effects: records of the effect pool made from a creation block, and their per-field pass. Built so
// far: nothing; the animation script's create command calls EffectCreate.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// A new effect made by `parent` (0 none) of kind `idno` from a creation block (0 none), or 0 when the
// pool is full.
uint32_t EffectCreate(Core& c, uint32_t parent, int32_t idno, uint32_t param);
