// JY's card drawing: the fighter's visible rectangles drawn as cards.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void JY_CradDraw(Core& c, uint32_t record, int32_t a);  // record: a SpriteArg; above 60, a fades it

extern const std::span<const core_fn_def> brc_fns_jy_card;
