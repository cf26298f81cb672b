// The start-up jobs, the resets and the block loaders.
#pragma once

#include "game/runtime/core.h"

void CockpitLoadInit(Core& c);  // links the cockpit block; its textures start at slot 320
