// The textured strips through the host's GS emulation: one field with a one-pass strip and a two-pass
// strip, sent by SpriteDisplay. The frame gets them in key order, at the frame pixels, textured from
// the slot's upload, the two-pass strip as its dimmed picture under the additive flash.
#include <gtest/gtest.h>

#include <string>

#include "game/draw/draw_list.h"
#include "game/draw/gs_kit.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "testing/dl_shape.h"

namespace strip_tex_gs_test {

constexpr uint32_t kVerts = 0x900000;
constexpr uint32_t kImage = 0xA00000;
constexpr int32_t kSlot = 40;

// A quad from (x0, y0) to (x1, y1) over texels (0, 0)..(8, 8), keyed by z.
void quad(Core& c, uint32_t at, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t z, uint32_t colour,
          uint32_t offset) {
  const uint32_t xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  const uint32_t us[4] = {0, 0x41000000, 0, 0x41000000}, vs[4] = {0, 0, 0x41000000, 0x41000000};
  for (uint32_t i = 0; i < 4; ++i) {
    auto v = c.record<TexStripVertex>(at + TexStripVertex::bytes * i);
    v.st(TexStripVertex::x, ee_f32{xs[i]});
    v.st(TexStripVertex::y, ee_f32{ys[i]});
    v.st(TexStripVertex::z, ee_f32{z});
    v.st(TexStripVertex::u, ee_f32{us[i]});
    v.st(TexStripVertex::v, ee_f32{vs[i]});
    v.st(TexStripVertex::colour, colour);
    v.st(TexStripVertex::offset_colour, offset);
  }
}

TEST(StripTexOnTheGs, OneAndTwoPassStripsReachTheFrame) {
  draw_kit::gs_rig rig;
  ASSERT_NE(rig.s, nullptr);
  Core& c = rig.c;
  draw_kit::place_textures(rig.t);

  draw_kit::plain_image(c, kImage, 3, 3);  // 8 x 8
  for (uint32_t i = 0; i < 256; ++i) c.st_u8(kImage + 16 + i, uint8_t(i * 13 + 5));
  draw_kit::begin_field(c);
  PXF_Entry(c, kImage, kSlot, -1, 0);

  // Key 1 (near): the two-pass strip at (300.9, 200)-(340, 240.5), white with an orange flash.
  quad(c, kVerts, 0x43967333, 0x43480000, 0x43AA0000, 0x43708000, 0x3F800000, 0xFFFFFFFF, 0x00FF8040);
  nlsDispStripTexOfsTrnsl(c, 4, kVerts, kSlot);
  // Key 2 (far): the one-pass strip at (100, 160)-(164, 192), grey, alpha 0x80 after halving.
  quad(c, kVerts + 0x100, 0x42C80000, 0x43200000, 0x43240000, 0x43400000, 0x40000000, 0xFF808080, 0);
  nlsDispStripTexTrnsl(c, 4, kVerts + 0x100, kSlot);
  const dl_frame* f = draw_kit::end_field(c, rig.s.get());
  ASSERT_NE(f, nullptr);
  struct want {
    brc_test::shape_want shape;
    uint8_t alpha_b;  // ALPHA's B selector: 1 normal, 2 additive
  } wants[] = {
      {{100, 144, 164, 176, 0x40, 0x40, 0x40, 0x80, 8}, 1},  // channels halved
      {{300, 184, 340, 224, 114, 114, 114, 0x80, 8}, 1},     // dimmed
      {{300, 184, 340, 224, 0x7F, 0x40, 0x20, 0x80, 8}, 2},  // the flash: offset colour halved, added
  };
  uint32_t next = 1;  // after the clear
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("pass " + std::to_string(k));
    const brc_test::drawn_shape d = brc_test::next_shape(f, next);
    ASSERT_EQ(d.vertices.size(), 6u) << "two triangles";
    for (const dl_batch* b : d.batches) {
      EXPECT_EQ(b->blend, 1);
      EXPECT_EQ(b->a, 0);
      EXPECT_EQ(b->b, wants[k].alpha_b);
      EXPECT_EQ(b->c, 0);
      EXPECT_EQ(b->d, 1);
      EXPECT_GE(b->texture, 0);
      EXPECT_EQ(b->mode, DL_TEX_DIRECT);
    }
    brc_test::expect_shape(d, wants[k].shape);
  }
  brc_test::expect_nothing_after(f, next);
}

}  // namespace strip_tex_gs_test
