// JY's card drawing: the fighter's visible rectangles drawn as cards.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void JY_CradDraw(Core& c, uint32_t record, int32_t a);  // record: a SpriteArg; above 60, a fades it
