// The story's drawing helpers; see draw_helpers.h. Every quad is one zeroed SpriteArg in a guest
// frame: centred placement with the colour-offset pass allowed, the helper's values, nothing else.
#include "game/story/draw_helpers.h"

#include "game/draw/boxes.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/runtime/frame.h"

namespace {

// The flags word of every quad; with it the quad is centred on (x, y), so a 16-texel texture at
// scale 2.0 drawn at x 320 spans 304 to 336.
constexpr uint16_t kCentred = 10;
// Half sizes of the black boxes, 460 x 128 about (x, y): draw_blackbox(320, 130) spans (90, 66) to
// (550, 194).
constexpr int32_t kHalfWidth = 230, kHalfHeight = 64;
// draw_sprite_y's y factor, taken as scale x 448, then / 480, in single precision: scale 1.5 gives
// 1.4.
constexpr int32_t kShownLines = 448, kGameLines = 480;

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }

// Boxes draw at depth 1.0. The vertical edges come in as floats so that draw_blackbox_move can
// pass fractional ones.
void box(Core& c, uint32_t colour, int32_t x, ee_f32 y0, ee_f32 y1) {
  polydraw_FBox(c, colour, f(x - kHalfWidth), y0, f(x + kHalfWidth), y1, EE_F32_ONE);
}

}  // namespace

void draw_sprite_im(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 z, ee_f32 scale_x, ee_f32 scale_y,
                    ee_f32 alpha, ee_f32 left_u, ee_f32 right_u, ee_f32 top_v, ee_f32 bottom_v) {
  // Every SpriteArg field not stored below keeps the zero the frame starts with.
  guest_frame arg(c, SpriteArg::bytes, true);
  const uint32_t a = arg.addr();
  c.st(a, SpriteArg::slot, slot);
  c.st(a, SpriteArg::x, f(x));
  c.st(a, SpriteArg::y, f(y));
  c.st(a, SpriteArg::z, z);
  c.st(a, SpriteArg::size_x, scale_x);
  c.st(a, SpriteArg::size_y, scale_y);
  c.st(a, SpriteArg::u0, left_u);
  c.st(a, SpriteArg::v0, top_v);
  c.st(a, SpriteArg::u1, right_u);
  c.st(a, SpriteArg::v1, bottom_v);
  c.st(a, SpriteArg::alpha, alpha);
  c.st(a, SpriteArg::offset_switch, int16_t(1));
  c.st(a, SpriteArg::flags, kCentred);
  gSpriteDraw_LibVersion(c, a);
}

void draw_sprite_uv(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 scale_x, ee_f32 scale_y, ee_f32 alpha,
                    ee_f32 left_u, ee_f32 right_u, ee_f32 top_v, ee_f32 bottom_v) {
  draw_sprite_im(c, slot, x, y, EE_F32_ONE, scale_x, scale_y, alpha, left_u, right_u, top_v, bottom_v);
}

void draw_sprite_z(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 z, ee_f32 scale, ee_f32 alpha) {
  // The whole texture: u and v both run from 0 to 1, at one scale both ways and the given depth.
  draw_sprite_im(c, slot, x, y, z, scale, scale, alpha, EE_F32_ZERO, EE_F32_ONE, EE_F32_ZERO, EE_F32_ONE);
}

void draw_sprite(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 scale, ee_f32 alpha) {
  draw_sprite_z(c, slot, x, y, EE_F32_ONE, scale, alpha);
}

void draw_sprite_y(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 scale, ee_f32 alpha) {
  const ee_f32 scale_y = scale * f(kShownLines) / f(kGameLines);
  draw_sprite_im(c, slot, x, y, EE_F32_ONE, scale, scale_y, alpha, EE_F32_ZERO, EE_F32_ONE, EE_F32_ZERO, EE_F32_ONE);
}

void draw_blackbox_trnsl(Core& c, int32_t x, int32_t y, int32_t alpha) {
  // The alpha goes into the colour word's top byte, and the shift drops anything above it: 0x123
  // gives 0x23000000, black at alpha 0x23.
  box(c, uint32_t(alpha) << 24, x, f(y - kHalfHeight), f(y + kHalfHeight));
}

// STORY_BOX_BLACK >> 24 is 0x8F, the story's usual translucency.
void draw_blackbox(Core& c, int32_t x, int32_t y) { draw_blackbox_trnsl(c, x, y, int32_t(STORY_BOX_BLACK >> 24)); }

void draw_blackbox_move(Core& c, int32_t x, int32_t y, ee_f32 h) {
  const ee_f32 centre = f(y);
  // The edges are centre -/+ h, with no rounding here: y 350 and h 15.75 give 334.25 and 365.75,
  // which the drawing cuts to 334 and 365.
  box(c, STORY_BOX_BLACK, x, centre - h, centre + h);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(draw_sprite, 0), CORE_FN(draw_sprite_z, 0), CORE_FN(draw_sprite_y, 0), CORE_FN(draw_sprite_uv, 0), CORE_FN(draw_sprite_im, 0), CORE_FN(draw_blackbox, 0), CORE_FN(draw_blackbox_trnsl, 0), CORE_FN(draw_blackbox_move, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_draw_helpers = kFunctions;
