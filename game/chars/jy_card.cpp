// JY's card drawing: each visible rectangle of the instant kill's victim is drawn as a card cut along
// its diagonal into two pieces, ten pixels apart each way for the first 60 fields of the victim's act,
// then drifting apart by 0.4 pixel and fading by 0.01 a field.
#include "game/chars/jy_card.h"

#include "game/draw/colour_state.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_quad.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/soft_double.h"
#include "game/system/rows/heap.h"

namespace {

constexpr int32_t kHoldFields = 60;
constexpr ee_f64 kFadeStep{0x3F847AE147AE147Bu};  // 0.01
constexpr ee_f32 kDrift{0x3ECCCCCDu};             // 0.4
constexpr ee_f32 kGap{0x41200000u};               // 10.0
constexpr ee_f32 kThird{0x3E99999Au};             // 0.3
constexpr ee_f32 kTwoThirds{0x3F333333u};         // 0.7
constexpr ee_f64 kThirdD{0x3FD3333333333333u};    // 0.3
constexpr ee_f64 kTwoThirdsD{0x3FE6666666666666u};  // 0.7
constexpr ee_f32 kZero{0u};
constexpr int32_t kVertices = 5;

struct piece_vertex {
  ee_f32 x, y, u, v;
};

void put(Core& c, uint32_t buffer, uint32_t i, const piece_vertex& p, ee_f32 z, uint32_t colour) {
  const uint32_t at = buffer + i * TexStripVertex::bytes;
  c.st(at, TexStripVertex::x, p.x);
  c.st(at, TexStripVertex::y, p.y);
  c.st(at, TexStripVertex::z, z);
  c.st(at, TexStripVertex::u, p.u);
  c.st(at, TexStripVertex::v, p.v);
  c.st(at, TexStripVertex::colour, colour);
}

void draw(Core& c, uint32_t buffer, int32_t slot) {
  if (c.ld(core_addr(c, brc_sym_ColorState), ColorState::offset_flag) != 0) nlDispStripTexOfsTrnsl(c, kVertices, buffer, slot);
  else nlDispStripTexTrnsl(c, kVertices, buffer, slot);
}

// yc + k x span in double, narrowed.
ee_f32 widened_step(Core& c, ee_f32 from, ee_f32 span, ee_f64 k) {
  const ee_f64 spand = ee_soft_fptodp(c, span);
  const ee_f64 step = ee_soft_dpmul(c, k, spand);
  const ee_f64 fromd = ee_soft_fptodp(c, from);
  const ee_f64 sum = ee_soft_dpadd(c, fromd, step);
  return ee_soft_dptofp(c, sum);
}

}  // namespace

void JY_CradDraw(Core& c, uint32_t record, int32_t a) {
  auto s = c.record<SpriteArg>(record);
  // Fields past the hold drive both the fade and the drift: at a = 160, t = 100, and at a = 60 or
  // below, t = 0.
  const int32_t t = a > kHoldFields ? a - kHoldFields : 0;

  // The alpha drops by t × 0.01, worked in double and narrowed once; an alpha of 1.0 at t = 100
  // reaches 0.
  const ee_f64 alpha_d = ee_soft_fptodp(c, s.ld(SpriteArg::alpha));
  const ee_f64 t_d = ee_soft_litodp(c, t);
  const ee_f64 fade = ee_soft_dpmul(c, t_d, kFadeStep);
  const ee_f64 faded = ee_soft_dpsub(c, alpha_d, fade);
  ee_f32 alpha = ee_soft_dptofp(c, faded);
  // Past full fade the subtraction goes negative, so it is held at zero.
  if (alpha < kZero) alpha = kZero;
  // The faded alpha is written back into the record, not only used for this draw's colour.
  s.st(SpriteArg::alpha, alpha);

  const uint16_t flags = s.ld(SpriteArg::flags);
  const ee_f32 x = s.ld(SpriteArg::x), y = s.ld(SpriteArg::y), z = s.ld(SpriteArg::z);
  const ee_f32 width = s.ld(SpriteArg::size_x);
  ee_f32 h = s.ld(SpriteArg::size_y);
  // With the Y flip the height is negated, so the bottom edge yb = y - h lands below y instead of
  // above it.
  if (flags & SPRITE_FLIP_Y) h = -h;
  const ee_f32 xr = (flags & SPRITE_FLIP_X) ? x - width : x + width;
  const ee_f32 ua = s.ld(SpriteArg::u0), ub = s.ld(SpriteArg::u1);
  const ee_f32 va = -s.ld(SpriteArg::v0), vb = -s.ld(SpriteArg::v1);
  // Drift is t × 0.4 in float; the test shows t = 100 gives exactly 40.
  const ee_f32 d = ee_fpu_cvt_s_w(t) * kDrift;
  const uint32_t colour = sprite_quad::sprite_colour(c, alpha);
  const ee_f32 yb = y - h;
  const uint32_t buffer = c.ld_u32(core_addr(c, brc_sym_Vertex03Work_ptr));
  const int32_t slot = s.ld(SpriteArg::slot);

  // The first piece, moved out toward smaller x and larger y.
  const ee_f32 xa = x - d - kGap, xb = xr - d - kGap, ya = y + d + kGap;
  // Example: y 200, height 60, d 0 gives ya 210 and span (140 + 10) - 210 = -60, so y3 = 192 and
  // y7 = 174.
  const ee_f32 span = (yb + d + kGap) - ya;
  const ee_f32 vs = vb - va;
  const ee_f32 y3 = ya + kThird * span, y7 = ya + kTwoThirds * span;
  const ee_f32 v3 = va + kThird * vs, v7 = va + kTwoThirds * vs;
  // Two full rows, then a single left vertex at 0.7, so the strip's last triangle cuts the
  // rectangle along a diagonal.
  const piece_vertex first[kVertices] = {{xa, ya, ua, va}, {xb, ya, ub, va}, {xa, y3, ua, v3}, {xb, y3, ub, v3}, {xa, y7, ua, v7}};
  for (uint32_t i = 0; i < kVertices; ++i) put(c, buffer, i, first[i], z, colour);
  // Both pieces share one vertex buffer, so the first must be drawn before the second overwrites
  // it.
  draw(c, buffer, slot);

  // The second, toward larger x and smaller y; its two inner heights are worked in double.
  const ee_f32 xc = xr + d + kGap, xd = x + d + kGap, yc = yb - d - kGap;
  // With the same example, yc = 130 and span2 = (200 - 10) - 130 = 60, mirroring the first piece.
  const ee_f32 span2 = (y - d - kGap) - yc;
  const ee_f32 vs2 = va - vb;
  // Unlike the first piece's float heights, these go through widened_step, so their low bits can
  // differ from float rounding.
  const ee_f32 y3b = widened_step(c, yc, span2, kThirdD);
  const ee_f32 y7b = widened_step(c, yc, span2, kTwoThirdsD);
  const ee_f32 v3b = vb + kThird * vs2, v7b = vb + kTwoThirds * vs2;
  // The u values swap ends (ub at xc, ua at xd), and v runs from vb back toward va, matching the
  // piece's reversed corners.
  const piece_vertex second[kVertices] = {{xc, yc, ub, vb}, {xd, yc, ua, vb}, {xc, y3b, ub, v3b}, {xd, y3b, ua, v3b}, {xc, y7b, ub, v7b}};
  for (uint32_t i = 0; i < kVertices; ++i) put(c, buffer, i, second[i], z, colour);
  draw(c, buffer, slot);
}

namespace {
// The function is registered with no extra arguments so the core can call it by name.
const core_fn_def kFunctions[] = {CORE_FN(JY_CradDraw, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_jy_card = kFunctions;
