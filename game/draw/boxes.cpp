// Boxes, frames and lines: four strip vertices in a stack frame of the caller's, one strip primitive.
#include "game/draw/boxes.h"

#include "game/draw/draw_list.h"
#include "game/draw/frame.h"
#include "game/draw/strip.h"
#include "game/runtime/frame.h"

namespace {

constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 kScreenWidth{0x44200000u};   // 640
constexpr ee_f32 kScreenHeight{0x43F00000u};  // 480
constexpr ee_f32 kBackDepth{0x447A0000u};     // 1000

using strip_fn = void(Core&, int32_t, uint32_t);

// One vertex of a flat shape: its screen position and its strip colour.
struct corner {
  ee_f32 x, y;
  uint32_t colour;
};

// The four vertices, all at depth z, in a frame below the stack pointer, drawn as one strip.
void four(Core& c, const corner (&v)[4], ee_f32 z, strip_fn* draw) {
  guest_frame f(c, 4 * StripVertex::bytes);
  for (uint32_t i = 0; i < 4; ++i) {
    auto s = c.record<StripVertex>(f.addr(StripVertex::bytes * i));
    s.st(StripVertex::x, v[i].x);
    s.st(StripVertex::y, v[i].y);
    s.st(StripVertex::z, z);
    s.st(StripVertex::colour, v[i].colour);
  }
  draw(c, 4, f.addr());
}

// A band from (x0, y0)..(x1, y1) to the same line moved by (d, d), one translucent colour.
void band(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z, ee_f32 d) {
  // The colour is converted once and shared by all four corners.
  const uint32_t gs = rgb_conv2(colour);
  four(c, {{x0, y0, gs}, {x1, y1, gs}, {x0 + d, y0 + d, gs}, {x1 + d, y1 + d, gs}}, z, nlcDispStripTrnsl);
}

}  // namespace

void polydraw_FBox(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z) {
  const uint32_t gs = rgb_conv2(colour);
  four(c, {{x0, y0, gs}, {x1, y0, gs}, {x0, y1, gs}, {x1, y1, gs}}, z, nlcDispStripTrnsl);
}

// This uses the same corners as polydraw_FBox but draws through nlcDispStrip.
void polydraw_FBoxOPQ(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z) {
  const uint32_t gs = rgb_conv2(colour);
  four(c, {{x0, y0, gs}, {x1, y0, gs}, {x0, y1, gs}, {x1, y1, gs}}, z, nlcDispStrip);
}

// The four points are used in strip order exactly as given, so the caller must order them.
void polydraw_PBox(Core& c, uint32_t colour, ee_f32 xa, ee_f32 ya, ee_f32 xb, ee_f32 yb, ee_f32 xc, ee_f32 yc,
                   ee_f32 xd, ee_f32 yd, ee_f32 z) {
  const uint32_t gs = rgb_conv2(colour);
  four(c, {{xa, ya, gs}, {xb, yb, gs}, {xc, yc, gs}, {xd, yd, gs}}, z, nlcDispStripTrnsl);
}

void polydraw_FLine(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z) {
  band(c, colour, x0, y0, x1, y1, z, kOne);
}

void polydraw_WLine(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z) {
  band(c, colour, x0, y0, x1, y1, z, kTwo);
}

void polydraw_LBox(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z) {
  polydraw_FLine(c, colour, x0, y0, x1 + kOne, y0, z);  // the top reaches over the right line
  // The other three sides use the corners unchanged. Each side is a one-unit band shifted right
  // and down, so the right and bottom sides lie partly outside x1 and y1.
  polydraw_FLine(c, colour, x1, y0, x1, y1, z);
  polydraw_FLine(c, colour, x0, y1, x1, y1, z);
  polydraw_FLine(c, colour, x0, y0, x0, y1, z);
}

// The corners are listed column by column, (x0,y0), (x0,y1), (x1,y0), (x1,y1), with c0..c3 as
// top-left, top-right, bottom-left and bottom-right. The colours are passed through without
// rgb_conv2.
void polydraw_GBox(Core& c, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, ee_f32 x0, ee_f32 y0, ee_f32 x1,
                   ee_f32 y1, ee_f32 z) {
  four(c, {{x0, y0, c0}, {x0, y1, c2}, {x1, y0, c1}, {x1, y1, c3}}, z, nlDispStripTrnsl);
}

void polydraw_GBoxOPQ(Core& c, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, ee_f32 x0, ee_f32 y0,
                      ee_f32 x1, ee_f32 y1, ee_f32 z) {
  four(c, {{x0, y0, c0}, {x0, y1, c2}, {x1, y0, c1}, {x1, y1, c3}}, z, nlDispStrip);
}

void polydraw_EX(Core& c, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, ee_f32 xa, ee_f32 ya, ee_f32 xb,
                 ee_f32 yb, ee_f32 xc, ee_f32 yc, ee_f32 xd, ee_f32 yd, ee_f32 z) {
  // c1 goes to the third point and c2 to the second, matching polydraw_GBox's colour placement.
  four(c, {{xa, ya, c0}, {xb, yb, c2}, {xc, yc, c1}, {xd, yd, c3}}, z, nlDispStripTrnsl);
}

void polydraw_Frm(Core& c, uint32_t a, uint32_t b, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 width,
                  ee_f32 z) {
  // The outer edge lies width beyond the rectangle; with x0 = 100 and width 4, the outer left edge
  // is at 96.
  const ee_f32 xo0 = x0 - width, yo0 = y0 - width, xo1 = x1 + width, yo1 = y1 + width;
  // Four bands are drawn, top, right, bottom and left, each joining two outer corners to two inner
  // ones, with a and b as the two end colours.
  four(c, {{xo0, yo0, a}, {xo1, yo0, b}, {x0, y0, a}, {x1, y0, b}}, z, nlDispStripTrnsl);
  four(c, {{x1, y0, b}, {xo1, yo0, b}, {x1, y1, a}, {xo1, yo1, a}}, z, nlDispStripTrnsl);
  four(c, {{x0, y1, b}, {x1, y1, a}, {xo0, yo1, b}, {xo1, yo1, a}}, z, nlDispStripTrnsl);
  four(c, {{xo0, yo0, a}, {x0, y0, a}, {xo0, yo1, b}, {x0, y1, b}}, z, nlDispStripTrnsl);
}

void nlSetBackColor(Core& c, uint32_t a, uint32_t b, uint32_t colour) {
  // The BackColor value has its low and high colour bytes exchanged, so 0x112233 becomes 0x332211,
  // and bits above 23 are dropped.
  BackColor(c, (colour >> 16 & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16);
  // The full-screen gradient sits at depth 1000 with a at top-left, b at top-right and
  // bottom-left, and the unswapped colour at bottom-right.
  polydraw_GBox(c, a, b, b, colour, EE_F32_ZERO, EE_F32_ZERO, kScreenWidth, kScreenHeight, kBackDepth);
}

namespace {
// Each polydraw entry point and nlSetBackColor is registered here and exposed through
// brc_fns_boxes.
const core_fn_def kFunctions[] = {
    CORE_FN(polydraw_FBox, 0),  CORE_FN(polydraw_PBox, 0), CORE_FN(polydraw_FLine, 0),
    CORE_FN(polydraw_WLine, 0), CORE_FN(polydraw_LBox, 0), CORE_FN(polydraw_GBox, 0),
    CORE_FN(polydraw_EX, 0),    CORE_FN(polydraw_Frm, 0),  CORE_FN(nlSetBackColor, 0),
    CORE_FN(polydraw_GBoxOPQ, 0), CORE_FN(polydraw_FBoxOPQ, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_boxes = kFunctions;
