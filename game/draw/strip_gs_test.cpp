// The strip primitives through the host's GS emulation: one field's open strip, plain strip, fan and
// background sprite reach the frame by falling key, at trunc(x) - 0.5, trunc(y) - 16.5, in the
// colours and blending their chunks give.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/draw/frame.h"
#include "game/draw/gs_kit.h"
#include "game/draw/rows/strip.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/draw/meter.h"

namespace strip_gs_test {

constexpr uint32_t kVerts = 0x900000;
constexpr uint32_t kImage = 0xA00000;

constexpr ee_f32 px(int32_t v) { return ee_fpu_cvt_s_w(v); }

void strip_vertex(Core& c, uint32_t at, int32_t x, int32_t y, uint32_t z, uint32_t colour) {
  c.st(at, StripVertex::x, px(x));
  c.st(at, StripVertex::y, px(y));
  c.st(at, StripVertex::z, ee_f32{z});
  c.st(at, StripVertex::colour, colour);
}

TEST(StripOnTheGs, AFieldOfStripsFansAndASprite) {
  draw_kit::gs_rig rig;
  ASSERT_NE(rig.s, nullptr);
  Core& c = rig.c;
  dl_stream* s = rig.s.get();
  draw_kit::place_textures(rig.t);
  rig.t.place(brc_sym_OpenStripCount);
  rig.t.place(brc_sym_OpenStripWrite);

  // An 8x8 32-bit texture in slot 40.
  draw_kit::pxf_header_32(c, kImage, 8, 8, 3, 3);
  for (uint32_t i = 0; i < 256; ++i) c.st_u8(kImage + 16 + i, uint8_t(i * 13 + 5));

  GraphInit(c);
  GS_runtime_preset(c);
  MeterReset(c);
  GraphBegin(c);
  SpriteInit(c);
  PXF_Entry(c, kImage, 40, -1, 0);

  // Key 2: a fan about (300, 216), blue at the centre, green on the rim.
  strip_vertex(c, kVerts, 300, 216, 0x40000000, 0x80FF0000);
  strip_vertex(c, kVerts + 16, 250, 166, 0, 0x8000FF00);
  strip_vertex(c, kVerts + 32, 350, 166, 0, 0);
  strip_vertex(c, kVerts + 48, 350, 266, 0, 0);
  nlcDispFan(c, 4, kVerts);
  // Key 3: a converted strip over (100, 160)-(200, 240).
  const int32_t qx[4] = {100, 200, 100, 200}, qy[4] = {160, 160, 240, 240};
  for (uint32_t i = 0; i < 4; ++i) strip_vertex(c, kVerts + 0x100 + 16 * i, qx[i], qy[i], 0x40400000, 0xFFFF2040);
  nlDispStrip(c, 4, kVerts + 0x100);
  // Key 1: the texture as a sprite from (400, 200) to (464, 232), texels (0, 0) to (8, 8).
  const uint32_t bg = kVerts + 0x200;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = bg + TexStripVertex::bytes * i;
    c.st(v, TexStripVertex::x, px(i == 3 ? 464 : 400));
    c.st(v, TexStripVertex::y, px(i == 3 ? 232 : 200));
    c.st(v, TexStripVertex::z, ee_f32{0x3F800000});
    c.st(v, TexStripVertex::u, px(i == 3 ? 8 : 0));
    c.st(v, TexStripVertex::v, px(i == 3 ? 8 : 0));
    c.st(v, TexStripVertex::colour, 0xFFFFFFFF);
  }
  nlsDispStripTexTrnslBG(c, bg, 40);
  // Key 4: an additive open strip of one quad over (500, 300)-(560, 340).
  const int32_t ox[4] = {500, 560, 500, 560}, oy[4] = {300, 300, 340, 340};
  for (uint32_t i = 0; i < 4; ++i) strip_vertex(c, kVerts + 0x300 + 16 * i, ox[i], oy[i], 0, 0x80404040);
  SetBlendingMode(c, 1);
  nl1DispStripTrnsl(c, ee_f32{0x40800000});
  nl2DispStripTrnsl(c, 4, kVerts + 0x300);
  nl3DispStripTrnsl(c);
  SpriteDisplay(c);
  GraphEnd(c);

  EXPECT_EQ(s->stats.dma_errors, 0u);
  EXPECT_EQ(s->stats.unsupported, 0u);
  const dl_frame* f = dl_stream_frame(s);
  ASSERT_NE(f, nullptr);
  struct colour {
    uint8_t r, g, b, a;
  };
  struct want {
    const char* name;
    float x0, y0, x1, y1;  // the layer keeps pixel centres: trunc(x), trunc(y) - 16
    float cx, cy;          // a vertex drawn in `centre`; every other in `rim`
    colour centre, rim;
    uint8_t b, d;  // ALPHA's B and D selectors (A = Cs, C = As in every chunk here)
    bool textured;
  } wants[] = {
      {"open strip", 500, 284, 560, 324, -1, -1, {}, {0x40, 0x40, 0x40, 0x80}, 2, 1, false},
      {"strip", 100, 144, 200, 224, -1, -1, {}, {0xFF, 0x20, 0x40, 0x80}, 2, 2, false},  // ALPHA_1 0x88
      {"fan", 250, 150, 350, 250, 300, 200, {0x00, 0x00, 0xFF, 0x80}, {0x00, 0xFF, 0x00, 0x80}, 2, 2, false},
      {"sprite", 400, 184, 464, 216, -1, -1, {}, {0x7F, 0x7F, 0x7F, 0x80}, 1, 1, true},
  };
  // Every vertex drawn after the clear, with its batch (the layer joins primitives of one state).
  std::vector<std::pair<const dl_batch*, const dl_vertex*>> drawn;
  for (uint32_t k = 1; k < f->batches.count; ++k) {
    const dl_batch& b = f->batches.data[k];
    if (b.copy >= 0) continue;
    for (uint32_t i = 0; i < b.count; ++i) drawn.push_back({&b, &f->vertices.data[b.first + i]});
  }
  ASSERT_EQ(drawn.size(), 6 * std::size(wants)) << "two triangles each, nothing else";
  for (size_t k = 0; k < std::size(wants); ++k) {
    const want& w = wants[k];
    SCOPED_TRACE(w.name);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = 6 * k; i < 6 * k + 6; ++i) {
      const dl_batch& b = *drawn[i].first;
      const dl_vertex& v = *drawn[i].second;
      EXPECT_EQ(b.blend, 1);
      EXPECT_EQ(b.a, 0);
      EXPECT_EQ(b.b, w.b);
      EXPECT_EQ(b.c, 0);
      EXPECT_EQ(b.d, w.d);
      EXPECT_EQ(b.texture >= 0, w.textured);
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
      const colour& want_colour = v.x == w.cx && v.y == w.cy ? w.centre : w.rim;
      EXPECT_EQ(v.r, want_colour.r);
      EXPECT_EQ(v.g, want_colour.g);
      EXPECT_EQ(v.b, want_colour.b);
      EXPECT_EQ(v.a, want_colour.a);
      if (w.textured) {
        EXPECT_EQ(v.u, v.x == w.x0 ? 0.0f : 8.0f);
        EXPECT_EQ(v.v, v.y == w.y0 ? 0.0f : 8.0f);
      }
    }
    EXPECT_EQ(x0, w.x0);
    EXPECT_EQ(y0, w.y0);
    EXPECT_EQ(x1, w.x1);
    EXPECT_EQ(y1, w.y1);
  }
  // The fan's two triangles share the centre: centre, rim 1, rim 2, then centre, rim 2, rim 3.
  const float fan[6][2] = {{300, 200}, {250, 150}, {350, 150}, {300, 200}, {350, 150}, {350, 250}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(drawn[12 + i].second->x, fan[i][0]) << i;
    EXPECT_EQ(drawn[12 + i].second->y, fan[i][1]) << i;
  }
}

}  // namespace strip_gs_test
