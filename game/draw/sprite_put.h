// The sprite put: one SpriteArg record drawn as one textured chunk with one draw-list entry, an
// axis-aligned GS sprite when the record's angle is 0, else a turned four-corner strip. The vertex
// colour is fixed (the colour state has no say) and the GS antialiasing bit is on. nlSprPut takes the
// texture rectangle as fractions of the texture's size, nlsSprPut in texels; neither writes the record.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"

void nlSprPut(Core& c, uint32_t arg);
void nlsSprPut(Core& c, uint32_t arg);

extern const std::span<const core_fn_def> brc_fns_sprite_put;
