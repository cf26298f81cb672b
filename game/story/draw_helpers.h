// The story's small drawing helpers: one textured quad from a PXF slot, centred on (x, y), filled into
// a SpriteArg of its own and drawn by gSpriteDraw_LibVersion (the whole texture at one scale, at a
// depth, a y scale corrected for the 448-line display, or a texture rectangle), and the 460-wide
// black boxes behind the opening's captions and the ending's lines (fixed, of a given alpha, or of a
// given half height). The opening, picture and ending scenes draw every quad through these.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"

void draw_sprite(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 scale, ee_f32 alpha);
void draw_sprite_z(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 z, ee_f32 scale, ee_f32 alpha);
// The y scale is scale x 448 / 480.
void draw_sprite_y(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 scale, ee_f32 alpha);
// The texture rectangle from (left u, top v) to (right u, bottom v), as fractions of the texture.
void draw_sprite_uv(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 scale_x, ee_f32 scale_y, ee_f32 alpha,
                    ee_f32 left_u, ee_f32 right_u, ee_f32 top_v, ee_f32 bottom_v);
void draw_sprite_im(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 z, ee_f32 scale_x, ee_f32 scale_y,
                    ee_f32 alpha, ee_f32 left_u, ee_f32 right_u, ee_f32 top_v, ee_f32 bottom_v);

// A black box from (x - 230, y - 64) to (x + 230, y + 64): translucent (0x8F), or of the alpha in
// the low byte of `alpha`.
void draw_blackbox(Core& c, int32_t x, int32_t y);
void draw_blackbox_trnsl(Core& c, int32_t x, int32_t y, int32_t alpha);
// The translucent box 460 wide whose half height is h.
void draw_blackbox_move(Core& c, int32_t x, int32_t y, ee_f32 h);

// The translucent black of the story's boxes, as a colour word.
inline constexpr uint32_t STORY_BOX_BLACK = 0x8F000000u;

extern const std::span<const core_fn_def> brc_fns_draw_helpers;
