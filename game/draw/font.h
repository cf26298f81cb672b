// The credit font and the loaders of the game's fonts.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"

// Credit-font text with its left edge at x: 12 pixels a character.
void FontDraw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t alpha, ee_f32 z);
void load_font(Core& c);
void dcfont_init(Core& c);  // the DC fonts' system sprites and sets
// Registers object n's pictures in the next free fixed texture slots.
void LoadFrameBufferObject(Core& c, int32_t n);
