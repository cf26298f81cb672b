// JY's card: each rectangle of the victim drawn as two strip pieces, 10 pixels apart each way for the
// victim's first 60 fields, then drifting apart by 0.4 pixel and fading by 0.01 a field; the vertices
// worked by the EE's float rules (the second piece's inner heights in double), the flash-pass strip
// only while the offset flag is set.
#include <gtest/gtest.h>

#include "game/chars/jy_card.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/strip_tex.h"
#include "game/runtime/soft_double.h"
#include "game/system/rows/heap.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"
#include "testing/draw_trace.h"

namespace jy_card_test {

constexpr uint32_t kImage = 0xA00000;    // the test's 64 x 64 picture
constexpr uint32_t kRecord = 0xA10000;   // the sprite record
constexpr uint32_t kVertices = 0x880000; // the strip buffer
constexpr int32_t kSlot = 12;
constexpr uint32_t kColour = 0x00102030;

ee_f32 f32(int32_t v) { return ee_fpu_cvt_s_w(v); }
constexpr ee_f32 kQuarter{0x3E800000u}, kHalf{0x3F000000u}, kThreeQuarters{0x3F400000u}, kOne{0x3F800000u};

struct card_fixture {
  brc_test::test_host t;
  Core& c = t.h.core;
  uint32_t colour_state = 0;
  card_fixture() {
    draw_kit::ready_list(t, c);
    colour_state = t.place(brc_sym_ColorState);
    c.st(colour_state, ColorState::current, kColour);
    c.st_u32(brc_sym_Vertex03Work_ptr, kVertices);
    draw_kit::plain_image(c, kImage, 6, 6);
    PXF_Entry(c, kImage, kSlot, -1, 0);
    // A rectangle 40 x 60 at (100, 200), its texture corners (0, 0.25) and (0.5, 0.75), depth 30.
    c.st(kRecord, SpriteArg::slot, kSlot);
    c.st(kRecord, SpriteArg::x, f32(100));
    c.st(kRecord, SpriteArg::y, f32(200));
    c.st(kRecord, SpriteArg::z, f32(30));
    c.st(kRecord, SpriteArg::size_x, f32(40));
    c.st(kRecord, SpriteArg::size_y, f32(60));
    c.st(kRecord, SpriteArg::u0, ee_f32{0u});
    c.st(kRecord, SpriteArg::v0, kQuarter);
    c.st(kRecord, SpriteArg::u1, kHalf);
    c.st(kRecord, SpriteArg::v1, kThreeQuarters);
    c.st(kRecord, SpriteArg::alpha, kOne);
    c.st(kRecord, SpriteArg::flags, uint16_t(0));
  }
  ee_f32 vx(uint32_t i) { return c.ld(kVertices + i * TexStripVertex::bytes, TexStripVertex::x); }
  ee_f32 vy(uint32_t i) { return c.ld(kVertices + i * TexStripVertex::bytes, TexStripVertex::y); }
  ee_f32 vu(uint32_t i) { return c.ld(kVertices + i * TexStripVertex::bytes, TexStripVertex::u); }
  ee_f32 vv(uint32_t i) { return c.ld(kVertices + i * TexStripVertex::bytes, TexStripVertex::v); }
};

// The second piece's inner height: yc + k x span2 in double, narrowed.
ee_f32 inner(Core& c, ee_f32 yc, ee_f32 span, uint64_t k) {
  const ee_f64 s = ee_soft_fptodp(c, span);
  const ee_f64 step = ee_soft_dpmul(c, ee_f64{k}, s);
  const ee_f64 from = ee_soft_fptodp(c, yc);
  return ee_soft_dptofp(c, ee_soft_dpadd(c, from, step));
}

// At victim time 60: no drift (d 0), the sprite's own alpha. At 160: the alpha down by 1.0 to 0 and
// the pieces 40 pixels further out. The buffer keeps the second piece; the trace shows both.
TEST(JYCard, ThePiecesAtTimes60And160) {
  for (int32_t a : {60, 160}) {
    card_fixture f;
    JY_CradDraw(f.c, kRecord, a);
    const ee_f32 d = a == 60 ? ee_f32{0u} : f32(100) * ee_f32{0x3ECCCCCDu};
    ASSERT_EQ(d.bits, a == 60 ? 0u : f32(40).bits) << "0.4 x 100 truncates to 40";
    EXPECT_EQ(f.c.ld(kRecord, SpriteArg::alpha).bits, a == 60 ? kOne.bits : 0u) << a;
    const ee_f32 ten = f32(10);
    const ee_f32 x = f32(100), y = f32(200), xr = f32(140), yb = f32(140);
    // The second piece.
    const ee_f32 xc = xr + d + ten, xd = x + d + ten, yc = yb - d - ten;
    const ee_f32 span2 = (y - d - ten) - yc;
    const ee_f32 vb = -kThreeQuarters, vs2 = -kQuarter - vb;
    const ee_f32 y3 = inner(f.c, yc, span2, 0x3FD3333333333333u), y7 = inner(f.c, yc, span2, 0x3FE6666666666666u);
    const ee_f32 want_x[] = {xc, xd, xc, xd, xc};
    const ee_f32 want_y[] = {yc, yc, y3, y3, y7};
    const ee_f32 want_u[] = {kHalf, ee_f32{0u}, kHalf, ee_f32{0u}, kHalf};
    const ee_f32 want_v[] = {vb, vb, vb + ee_f32{0x3E99999Au} * vs2, vb + ee_f32{0x3E99999Au} * vs2,
                             vb + ee_f32{0x3F333333u} * vs2};
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(f.vx(i).bits, want_x[i].bits) << a << " vertex " << i;
      EXPECT_EQ(f.vy(i).bits, want_y[i].bits) << a << " vertex " << i;
      EXPECT_EQ(f.vu(i).bits, want_u[i].bits) << a << " vertex " << i;
      EXPECT_EQ(f.vv(i).bits, want_v[i].bits) << a << " vertex " << i;
      EXPECT_EQ(f.c.ld(kVertices + i * TexStripVertex::bytes, TexStripVertex::colour), kColour | (a == 60 ? 0xFF000000u : 0u));
    }
    // Both pieces drawn as strips at the record's depth: the first from (90 - d, 210 + d) leftward
    // and down, the second from (150 + d, 130 - d).
    const std::vector<draw_trace::prim> drawn = draw_trace::trace(f.c);
    ASSERT_EQ(drawn.size(), 2u) << a;
    const float df = a == 60 ? 0.0f : 40.0f;
    EXPECT_EQ(drawn[0].v.front().x, 90.0f - df) << a;
    EXPECT_EQ(drawn[0].v.front().y, 210.0f + df) << a;
    EXPECT_EQ(drawn[0].v[1].x, 130.0f - df) << a;
    EXPECT_EQ(drawn[1].v.front().x, 150.0f + df) << a;
    EXPECT_EQ(drawn[1].v.front().y, 130.0f - df) << a;
    for (const draw_trace::prim& p : drawn) {
      EXPECT_EQ(p.depth, 30.0f) << a;
      EXPECT_EQ(p.v.size(), 5u) << a;
    }
  }
}

// A record mirrored in x and y: the far corner and the height taken from the other side.
TEST(JYCard, AMirroredRecord) {
  card_fixture f;
  f.c.st(kRecord, SpriteArg::flags, uint16_t(SPRITE_FLIP_X | SPRITE_FLIP_Y));
  JY_CradDraw(f.c, kRecord, 0);
  EXPECT_EQ(f.vx(0).bits, f32(60 + 10).bits) << "x - width, then out by 10";
  EXPECT_EQ(f.vx(1).bits, f32(110).bits);
  EXPECT_EQ(f.vy(0).bits, f32(260 - 10).bits) << "y + height, then up by 10";
}

// With the offset flag set the pieces go through the offset strip, which adds its flash pass.
TEST(JYCard, TheOffsetStripOnlyWithTheFlag) {
  std::array<size_t, 2> counts{};
  for (int32_t flag : {0, 1}) {
    card_fixture f;
    f.c.st(f.colour_state, ColorState::offset_flag, flag);
    JY_CradDraw(f.c, kRecord, 100);
    counts[size_t(flag)] = draw_trace::trace(f.c).size();
  }
  EXPECT_EQ(counts[0], 2u);
  EXPECT_GT(counts[1], counts[0]) << "the flash pass drawn too";
}

}  // namespace jy_card_test
