// The draw list through the host's GS emulation: a field's strips reach the frame as batches in key
// order, at the frame pixels, in the colours and blending their chunks give, textured from the slot's
// upload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/draw/draw_list.h"
#include "game/draw/frame.h"
#include "game/draw/gs_kit.h"
#include "testing/dl_shape.h"
#include "game/draw/textures.h"
#include "game/draw/meter.h"
#include "game/draw/rows/draw_list.h"

namespace draw_list_gs_test {

constexpr uint32_t kVerts = 0x900000;
constexpr uint32_t kImage = 0xA00000;

// A four-vertex strip (a quad) from (x0, y0) to (x1, y1), keyed by z, at `at`.
void quad(Core& c, uint32_t at, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t z, uint32_t colour) {
  const uint32_t xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = at + StripVertex::bytes * i;
    c.st(v, StripVertex::x, ee_f32{xs[i]});
    c.st(v, StripVertex::y, ee_f32{ys[i]});
    c.st(v, StripVertex::z, ee_f32{z});
    c.st(v, StripVertex::colour, colour);
  }
}

// A textured strip chunk of the quad at `at` over texels (0, 0)..(8, 8) of `slot`, written the way
// the textured strip writers write theirs: TEX0, blend word, PRIM, then RGBAQ, UV and XYZ2 a vertex.
void textured_quad(Core& c, uint32_t at, int32_t slot) {
  const int32_t n = 4, q = 3 * n + 4;
  const uint32_t p = draw_admit(c, q);
  ASSERT_NE(p, 0u);
  const uint64_t tex0 = PXF_SetTexture(c, slot);
  const uint64_t words[] = {uint64_t(3 * n + 3) | GIF_AD_TAG, GIF_REG_AD, tex0, GS_REG_TEX0_1,
                            c.ld_u64(brc_sym_BlendWord), GS_REG_ALPHA_1, PRIM_STRIP_TEX, GS_REG_PRIM};
  for (uint32_t i = 0; i < 8; ++i) c.st_u64(p + 8 * i, words[i]);
  const uint32_t uv[4][2] = {{0, 0}, {0x41000000, 0}, {0, 0x41000000}, {0x41000000, 0x41000000}};  // 8.0
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = at + StripVertex::bytes * i;
    const uint32_t o = p + 64 + 48 * i;
    c.st_u64(o, rgb_conv(c.ld(v, StripVertex::colour)));
    c.st_u64(o + 8, GS_REG_RGBAQ);
    c.st_u64(o + 16, draw_uv(ee_f32{uv[i][0]}, ee_f32{uv[i][1]}));
    c.st_u64(o + 24, GS_REG_UV);
    c.st_u64(o + 32, draw_xyz2(c.ld(v, StripVertex::x), c.ld(v, StripVertex::y)));
    c.st_u64(o + 40, GS_REG_XYZ2);
  }
  draw_commit(c, q, c.ld(at, StripVertex::z), slot);
}

TEST(DrawListOnTheGs, AFieldsStripsAreDrawnInKeyOrder) {
  draw_kit::gs_rig rig;
  ASSERT_NE(rig.s, nullptr);
  Core& c = rig.c;
  dl_stream* s = rig.s.get();
  draw_kit::place_textures(rig.t);

  // An 8x8 32-bit texture, stored plain, in slot 40.
  uint8_t texels[256];
  for (uint32_t i = 0; i < 256; ++i) texels[i] = uint8_t(i * 13 + 5);
  c.st_u16(kImage, 0x0000);
  c.st_u16(kImage + 2, 8);
  c.st_u16(kImage + 4, 8);
  c.st_u16(kImage + 6, 3 << 12 | 64);
  c.st_u16(kImage + 8, 3 << 12 | 8);
  for (uint32_t i = 0; i < 256; ++i) c.st_u8(kImage + 16 + i, texels[i]);

  GraphInit(c);
  GS_runtime_preset(c);
  MeterReset(c);
  GraphBegin(c);
  SpriteInit(c);
  PXF_Entry(c, kImage, 40, -1, 0);

  // Keys 1 (near), 3 (far), 2 and 0 (never drawn), in that order of calls.
  quad(c, kVerts, 0x42C80000, 0x43200000, 0x43480000, 0x43700000, 0x3F800000, 0x8000FF00);  // (100, 160)-(200, 240)
  SetBlendingMode(c, 1);
  nlcDispStripTrnsl(c, 4, kVerts);  // a ready GS colour: green, alpha 0x80
  SetBlendingMode(c, 0);
  quad(c, kVerts + 0x100, 0x42F36666, 0x42F43333, 0x43480000, 0x43820000, 0x40400000, 0xFFFF2040);  // (121.7, 122.1)-(200, 260)
  nlDispStripTrnsl(c, 4, kVerts + 0x100);
  quad(c, kVerts + 0x200, 0x43C80000, 0x43480000, 0x43E60000, 0x43660000, 0x40000000, 0xFF808080);  // (400, 200)-(460, 230)
  textured_quad(c, kVerts + 0x200, 40);
  quad(c, kVerts + 0x300, 0, 0, 0x44200000, 0x43F00000, 0, 0xFFFFFFFF);
  nlDispStripTrnsl(c, 4, kVerts + 0x300);
  SpriteDisplay(c);
  GraphEnd(c);

  EXPECT_EQ(s->stats.dma_errors, 0u);
  EXPECT_EQ(s->stats.unsupported, 0u);
  const dl_frame* f = dl_stream_frame(s);
  ASSERT_NE(f, nullptr);
  // The clear, then the far strip, the textured one and the near one.
  // The clear, then the far strip, the textured one and the near one, and the copy that ends the
  // frame. A strip may come in more than one batch (the layer splits a textured one per triangle).
  ASSERT_GE(f->batches.count, 1u);
  struct want {
    float x0, y0, x1, y1;  // game (x, y) lands on frame pixel (trunc(x) - 0.5, trunc(y) - 16.5); the
                           // layer keeps pixel centres, so its vertices read trunc(x), trunc(y) - 16
    uint8_t r, g, b, a;
    uint8_t alpha_b;  // ALPHA's B selector: 1 normal, 2 additive (A = Cs, C = As, D = Cd in both)
    bool textured;
  } wants[] = {
      {121, 106, 200, 244, 0xFF, 0x20, 0x40, 0x80, 1, false},
      {400, 184, 460, 214, 0x40, 0x40, 0x40, 0x80, 1, true},  // RGBConv: channels halved
      {100, 144, 200, 224, 0x00, 0xFF, 0x00, 0x80, 2, false},
  };
  uint32_t next = 1;
  for (uint32_t k = 0; k < 3; ++k) {
    const want& w = wants[k];
    SCOPED_TRACE("strip " + std::to_string(k));
    const brc_test::drawn_shape d = brc_test::next_shape(f, next);
    ASSERT_EQ(d.vertices.size(), 6u) << "two triangles";
    for (const dl_batch* b : d.batches) {
      EXPECT_EQ(f->surfaces[b->target].base, 0x1180u);
      EXPECT_EQ(b->blend, 1);
      EXPECT_EQ(b->a, 0);
      EXPECT_EQ(b->b, w.alpha_b);
      EXPECT_EQ(b->c, 0);
      EXPECT_EQ(b->d, 1);
      EXPECT_EQ(b->fix, 0x80);
      if (!w.textured) {
        EXPECT_EQ(b->texture, -1);
        continue;
      }
      ASSERT_GE(b->texture, 0);
      EXPECT_EQ(b->mode, DL_TEX_DIRECT);
      EXPECT_EQ(b->tw, 3);
      EXPECT_EQ(b->th, 3);
      const dl_tex_entry& e = s->textures.entries[size_t(b->texture)];
      ASSERT_EQ(e.width, 8);
      ASSERT_EQ(e.height, 8);
      ASSERT_NE(e.pixels, nullptr);
      EXPECT_EQ(std::memcmp(e.pixels.get(), texels, sizeof texels), 0) << "the slot's texels";
    }
    for (const dl_vertex* v : d.vertices) {
      if (!w.textured) break;
      EXPECT_EQ(v->u, v->x == w.x0 ? 0.0f : 8.0f);
      EXPECT_EQ(v->v, v->y == w.y0 ? 0.0f : 8.0f);
    }
    brc_test::expect_plain_shape(d, w.x0, w.y0, w.x1, w.y1, w.r, w.g, w.b, w.a);
  }
  brc_test::expect_nothing_after(f, next);
}

}  // namespace draw_list_gs_test
