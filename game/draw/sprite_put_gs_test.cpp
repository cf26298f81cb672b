// A field of boxes and sprites through the host's GS emulation: the back colour's full-screen box, an
// axis-aligned sprite, a turned one and a translucent black box reach the frame in key order, at the
// frame pixels, with the colours, blending and texture coordinates their chunks give.
#include <gtest/gtest.h>

#include <string>

#include "game/draw/boxes.h"
#include "game/draw/draw_list.h"
#include "game/draw/frame.h"
#include "game/draw/gs_kit.h"
#include "testing/dl_shape.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_put.h"
#include "game/draw/textures.h"
#include "game/draw/meter.h"
#include "game/draw/rows/sine.h"

namespace sprite_put_gs_test {

constexpr uint32_t kArg = 0x900000;
constexpr uint32_t kImage = 0xA00000;
constexpr int32_t kSlot = 40;

// A sprite record over the whole 64 x 32 texture, left and top edges on (x, y).
void sprite_at(Core& c, uint32_t at, uint32_t x, uint32_t y, uint32_t z, int32_t angle) {
  const uint32_t w[] = {uint32_t(kSlot), x, y, z, 0x3F800000, 0x3F800000, 0, 0, 0x3F800000, 0x3F800000,
                        uint32_t(angle)};
  for (uint32_t i = 0; i < std::size(w); ++i) c.st_u32(at + 4 * i, w[i]);
  c.st_u16(at + 50, 1 | 1 << 2);
}

TEST(BoxesAndSpritesOnTheGs, AFieldIsDrawnInKeyOrder) {
  draw_kit::gs_rig rig;
  ASSERT_NE(rig.s, nullptr);
  Core& c = rig.c;
  dl_stream* s = rig.s.get();
  draw_kit::place_textures(rig.t);

  // A 64 x 32 32-bit texture, stored plain.
  c.st_u16(kImage, 0x0000);
  c.st_u16(kImage + 2, 64);
  c.st_u16(kImage + 4, 32);
  c.st_u16(kImage + 6, 6 << 12 | 64);
  c.st_u16(kImage + 8, 5 << 12 | 32);
  for (uint32_t i = 0; i < 64 * 32 * 4; ++i) c.st_u8(kImage + 16 + i, uint8_t(i * 11 + 3));
  c.st(brc_sym_SinTable, SinTable::entry.at(0x4000), 16384);  // the quarter turn's sine

  GraphInit(c);
  GS_runtime_preset(c);
  MeterReset(c);
  GraphBegin(c);
  SpriteInit(c);
  PXF_Entry(c, kImage, kSlot, -1, 0);

  SetBlendingMode(c, 1);                                    // additive for everything below
  polydraw_FBox(c, 0xFF000000, ee_f32{0x41200000}, ee_f32{0x41A00000}, ee_f32{0x41F00000},
                ee_f32{0x42200000}, ee_f32{0x3F800000});   // (10, 20)-(30, 40), key 1
  sprite_at(c, kArg, 0x42C80000, 0x42480000, 0x43480000, 0);  // (100, 50), key 200
  nlSprPut(c, kArg);
  sprite_at(c, kArg + 0x100, 0x43960000, 0x43160000, 0x42C80000, 0x4000);  // (300, 150) turned, key 100
  nlSprPut(c, kArg + 0x100);
  nlSetBackColor(c, 0xFF204060, 0xFF204060, 0xFF204060);    // key 1000
  SpriteDisplay(c);
  GraphEnd(c);

  EXPECT_EQ(s->stats.dma_errors, 0u);
  EXPECT_EQ(s->stats.unsupported, 0u);
  const dl_frame* f = dl_stream_frame(s);
  ASSERT_NE(f, nullptr);
  struct want {
    float x0, y0, x1, y1;  // the layer's vertices: trunc(x), trunc(y) - 16
    uint8_t r, g, b, a;
    bool textured;
  } wants[] = {
      {0, -16, 640, 464, 0x20, 0x40, 0x60, 0x80, false},   // the back colour's box
      {100, 34, 164, 66, 0x7F, 0x7F, 0x7F, 0x80, true},    // the sprite, the texture's own colours
      {300, 70, 332, 134, 0x7F, 0x7F, 0x7F, 0x80, true},   // turned: (w, 0) to (x, y - w), (0, h) to (x + h, y)
      {10, 4, 30, 24, 0x00, 0x00, 0x00, 0x80, false},      // black, alpha 0x80, still blended
  };
  uint32_t next = 1;  // after the clear
  for (uint32_t k = 0; k < std::size(wants); ++k) {
    const want& w = wants[k];
    SCOPED_TRACE("shape " + std::to_string(k));
    const brc_test::drawn_shape d = brc_test::next_shape(f, next);
    ASSERT_EQ(d.vertices.size(), 6u) << "two triangles";
    for (const dl_batch* b : d.batches) {
      EXPECT_EQ(b->blend, 1);
      EXPECT_EQ(b->a, 0);
      EXPECT_EQ(b->b, 2) << "additive";
      EXPECT_EQ(b->c, 0);
      EXPECT_EQ(b->d, 1);
      EXPECT_EQ(b->fix, 0x80);
      EXPECT_EQ(b->texture >= 0, w.textured);
      if (w.textured) {
        EXPECT_EQ(b->mode, DL_TEX_DIRECT);
        EXPECT_EQ(b->tw, 6);
        EXPECT_EQ(b->th, 5);
      }
    }
    for (const dl_vertex* v : d.vertices) {
      // Texels: the plain sprite's left and top edges are u = 0 and v = 0; the turned one's top
      // edge runs up from (300, 134) to (300, 70), its left edge right to (332, 134).
      if (k == 1) {
        EXPECT_EQ(v->u, v->x == 100 ? 0.0f : 64.0f);
        EXPECT_EQ(v->v, v->y == 34 ? 0.0f : 32.0f);
      } else if (k == 2) {
        EXPECT_EQ(v->u, v->y == 134 ? 0.0f : 64.0f);
        EXPECT_EQ(v->v, v->x == 300 ? 0.0f : 32.0f);
      }
    }
    brc_test::expect_plain_shape(d, w.x0, w.y0, w.x1, w.y1, w.r, w.g, w.b, w.a);
  }
  brc_test::expect_nothing_after(f, next);
}

}  // namespace sprite_put_gs_test
