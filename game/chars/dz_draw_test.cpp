// DZ's drawers, from the draw list: the ring bands' segments, depths, texture coordinates and edges
// worked in EE singles (and, for the rising circles, doubles), the ray line to the parent's point or
// to what guest address 0 holds, the bursts' rings and alphas, and the shadow lines' rows and colours.
#include <gtest/gtest.h>

#include <vector>

#include "game/chars/dz.h"
#include "game/draw/textures.h"
#include "game/effects/poly_kit.h"
#include "game/runtime/soft_double.h"
#include "testing/draw_trace.h"

namespace dz_draw_test {

using draw_trace::in_pixel;

constexpr uint64_t kBlend0 = 0x8000000044, kBlend1 = 0x8000000048;

// A drawer of DZ's on the kit's effect work (at screen point 370, 410, priority 100, zoom 1), with
// a 64 x 64 picture in its slot.
struct drawer : poly_kit::effect_draw {
  static constexpr uint32_t kPicture = 0x1900000;
  static constexpr int16_t kSlot = 360;
  template <class Fn>
  explicit drawer(Fn* fn) : effect_draw(brc_fns_dz_draw, fn) {
    draw_kit::plain_image(c, kPicture, 6, 6);
    PXF_Entry(c, kPicture, kSlot, -1, 0);
    c.st(w, CharacterWork::cellno, int16_t(5));
    c.st(w, CharacterWork::loadedcell, int16_t(5));  // the cell is loaded: its slot stays
    c.st(w, CharacterWork::slotno, kSlot);
    c.st(w, CharacterWork::alpha, uint8_t(200));
  }
  float x() const { return draw_trace::as_float(sx.bits); }
  float y() const { return draw_trace::as_float(sy.bits); }
};

uint32_t gs_alpha(uint32_t rgba) { return rgba >> 24; }
float f32(ee_f32 v) { return draw_trace::as_float(v.bits); }

TEST(DZDraw, EveryDrawerIsRegisteredAsAnAct) {
  for (const char* name : {"DZBTAct_MCDraw", "DZBTAct_SHW1_CircleDraw", "DZBTAct_IRLineDraw", "DZBT_AllowLightDraw",
                           "DZBT_AllowSplashDraw", "DZBT_ShadowLDraw", "DZBT_ShadowLDraw2"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_dz_draw, name)) << name;
}

// The ring around DZ: 16 segments of the back half 80 deeper, then 16 of the front; the texture's u
// repeating every four segments and scrolling 1/32 of it a field; the edges at 0.14 and 0.1 of the
// radius 120 (single precision), the upper one 20 pixels higher; the work's alpha; blend mode 1.
TEST(DZDraw, TheRingBand) {
  drawer f(&DZBTAct_MCDraw);
  const ee_f32 k014{0x3E0F5C29u}, k01{0x3DCCCCCDu}, k20{0x41A00000u}, r{0x42F00000u};
  for (int16_t t : {int16_t(0), int16_t(1), int16_t(31), int16_t(32)}) {
    f.c.st(f.w, CharacterWork::acttime, t);
    const auto drawn = f.draw();
    ASSERT_EQ(drawn.size(), 32u) << t;
    for (uint32_t n = 0; n < 32; ++n) {
      const draw_trace::prim& p = drawn[n];
      const uint32_t k = n % 16;
      SCOPED_TRACE(testing::Message() << "t " << t << " strip " << n);
      EXPECT_EQ(p.k, draw_trace::kind::strip);
      EXPECT_EQ(p.slot, drawer::kSlot);
      EXPECT_EQ(p.depth, n < 16 ? 180 : 100);
      EXPECT_EQ(p.alpha, kBlend1);
      ASSERT_EQ(p.v.size(), 4u);
      const float u0 = float(16 * (k & 3) + 2 * (t & 31));
      const int32_t a0 = ((n < 16 ? 0x4000 : 0xC000) + 2048 * int32_t(k)) & 0xFFFF;
      for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.v[i].u, i < 2 ? u0 : u0 + 16) << i;
        EXPECT_EQ(p.v[i].v, i % 2 == 0 ? 0 : 8) << i;
        EXPECT_EQ(gs_alpha(p.v[i].rgba), 100u) << i;
        const int32_t a = (a0 + (i < 2 ? 0 : 2048)) & 0xFFFF;
        const ee_f32 edge = EE_F32_ONE * (G_Cos(f.c, a) * r);
        const ee_f32 want_x = f.sx + EE_F32_ONE * (G_Sin(f.c, a) * r);
        const ee_f32 want_y = i % 2 == 0 ? f.sy + edge * k014 : f.sy + edge * k01 - EE_F32_ONE * k20;
        EXPECT_TRUE(in_pixel(p.v[i].x, f32(want_x))) << i;
        EXPECT_TRUE(in_pixel(p.v[i].y, f32(want_y))) << i;
      }
    }
    EXPECT_EQ(drawn[0].v[0].x, f.x() + 120) << "the back half starts a quarter turn round";
    EXPECT_EQ(drawn[16].v[0].x, f.x() - 120) << "the front half three quarters round";
  }
}

// The rising circles: radius 140, half the texture's height, the work's blend mode, and the edges in
// double precision.
TEST(DZDraw, TheRisingCirclesBand) {
  drawer f(&DZBTAct_SHW1_CircleDraw);
  for (uint8_t blend : {uint8_t(0), uint8_t(1)}) {
    f.c.st(f.w, CharacterWork::blendmode, blend);
    const auto drawn = f.draw();
    ASSERT_EQ(drawn.size(), 32u);
    EXPECT_EQ(drawn[0].alpha, blend == 1 ? kBlend1 : kBlend0);
    EXPECT_EQ(drawn[0].v[0].x, f.x() + 140);
    EXPECT_EQ(drawn[0].v[1].v, 16);
    EXPECT_EQ(drawn[0].depth, 180);
    // Segment 4 of the back half: its lower edge sy + zoom x cos x 140 x 0.14 worked in doubles.
    const ee_f32 p = EE_F32_ONE * (G_Cos(f.c, 0x4000 + 4 * 2048) * ee_f32{0x430C0000u});
    const double want = double(f.y()) + double(f32(p)) * 0.14;
    EXPECT_TRUE(in_pixel(drawn[4].v[0].y, want));
    EXPECT_TRUE(in_pixel(drawn[4].v[1].y, double(f.y()) + double(f32(p)) * 0.1 - 20.0));
  }
}

// The ray line: one pixel wide, red, 20 deeper than the work, from the work to its parent's point box
// (ahead of the parent by the work's facing); with no point box, to what guest address 0 holds.
TEST(DZDraw, TheRayLine) {
  const struct {
    uint8_t facing;
    bool box;
    float end_x, end_y;
  } cases[] = {{1, true, 300, 400}, {0, true, 340, 400}, {1, false, 310, 420}};
  for (const auto& k : cases) {
    drawer f(&DZBTAct_IRLineDraw);
    f.c.st(f.w, CharacterWork::parent, f.player(0));
    f.at(f.player(0), 0, 0);  // 320, 440 on the screen
    f.c.st(f.w, CharacterWork::direction, k.facing);
    f.boxes(f.player(0), {{20, -40, 0, 0, k.box ? 5u : 1u}});
    f.c.st_u32(0, uint32_t(uint16_t(-20)) << 16 | 10);  // a point at (10, -20) pixels
    const auto drawn = f.draw();
    ASSERT_EQ(drawn.size(), 1u);
    const draw_trace::prim& p = drawn[0];
    EXPECT_EQ(p.depth, 120);
    EXPECT_EQ(p.alpha, kBlend1);
    const std::vector<draw_trace::vertex> want = {{370, 410, 0x800000FF, 0, 0},
                                                  {k.end_x, k.end_y, 0x800000FF, 0, 0},
                                                  {371, 410, 0x800000FF, 0, 0},
                                                  {k.end_x + 1, k.end_y, 0x800000FF, 0, 0}};
    EXPECT_EQ(p.v, want) << "facing " << int(k.facing) << ", box " << k.box;
  }
}

// The light burst: rings of radius 50 and 100 x the x scale / 1000 about the work; its alpha, 0.9 of
// it at the middle edge (in double precision), a clear pale rim.
TEST(DZDraw, TheLightBurst) {
  drawer f(&DZBT_AllowLightDraw);
  f.c.st(f.w, CharacterWork::alpha, uint8_t(100));
  f.c.st(f.w, CharacterWork::scalex, int16_t(1000));
  auto drawn = f.draw();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].depth, 101);
  EXPECT_EQ(drawn[0].alpha, kBlend0);
  EXPECT_EQ(drawn[0].v[0], (draw_trace::vertex{370, 410, 0x32FFFFFF, 0, 0})) << "the centre at alpha 100";
  EXPECT_EQ(drawn[0].v[1], (draw_trace::vertex{370, 460, 0x2DC0FFFF, 0, 0})) << "50 pixels out at alpha 90";
  EXPECT_EQ(drawn[1].v[1], (draw_trace::vertex{370, 510, 0x00C0C0C0, 0, 0})) << "100 out, clear";
  f.c.st(f.w, CharacterWork::scalex, int16_t(0));
  drawn = f.draw();
  ASSERT_EQ(drawn.size(), 2u);
  for (const draw_trace::prim& p : drawn)
    for (const draw_trace::vertex& v : p.v) EXPECT_TRUE(v.x == 370 && v.y == 410) << "radius 0: " << v.x << ", " << v.y;
}

// The splash: fixed radii 5 and 22; 0.6 and 0.5 of the alpha at the middle edge, a clear blue-white rim.
TEST(DZDraw, TheSplash) {
  drawer f(&DZBT_AllowSplashDraw);
  f.c.st(f.w, CharacterWork::alpha, uint8_t(100));
  const auto drawn = f.draw();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].v[1], (draw_trace::vertex{370, 415, 0x1EC0FFFF, 0, 0}));
  EXPECT_EQ(drawn[1].v[0], (draw_trace::vertex{370, 415, 0x19C0FFFF, 0, 0}));
  EXPECT_EQ(drawn[1].v[1], (draw_trace::vertex{370, 432, 0x00FFC0C0, 0, 0}));
}

// The shadow line: 16 pixels tall from the work to the screen's edge ahead, dark in its middle row.
TEST(DZDraw, TheShadowLine) {
  for (uint8_t facing : {uint8_t(1), uint8_t(0)}) {
    drawer f(&DZBT_ShadowLDraw);
    f.c.st(f.w, CharacterWork::direction, facing);
    const auto drawn = f.draw();
    ASSERT_EQ(drawn.size(), 1u);
    const float e = facing == 1 ? 640 : 0;
    const std::vector<draw_trace::vertex> want = {
        {370, 402, 0, 0, 0}, {e, 402, 0, 0, 0}, {370, 410, 0x64000000, 0, 0},
        {e, 410, 0x64000000, 0, 0}, {370, 418, 0, 0, 0}, {e, 418, 0, 0, 0}};
    EXPECT_EQ(drawn[0].v, want) << int(facing);
    EXPECT_EQ(drawn[0].depth, 100);
  }
}

// The shadow line's tail: nothing below alpha 10 or without a parent; else a quad from the work's row
// and its parent's to the edge, each end red by 40 a field of its act time up to 7, then full.
TEST(DZDraw, TheShadowLinesTail) {
  drawer f(&DZBT_ShadowLDraw2);
  f.c.st(f.w, CharacterWork::direction, uint8_t(1));
  f.c.st(f.w, CharacterWork::parent, f.player(0));
  f.at(f.player(0), -2000, 0);
  f.c.st(f.player(0), CharacterWork::alpha, uint8_t(200));
  f.c.st(f.player(0), CharacterWork::acttime, int16_t(3));
  f.c.st(f.w, CharacterWork::acttime, int16_t(7));
  f.c.st(f.w, CharacterWork::alpha, uint8_t(9));
  EXPECT_TRUE(f.draw().empty()) << "alpha 9";
  f.c.st(f.w, CharacterWork::alpha, uint8_t(10));
  f.c.st(f.w, CharacterWork::parent, 0u);
  EXPECT_TRUE(f.draw().empty()) << "no parent";
  f.c.st(f.w, CharacterWork::parent, f.player(0));
  const auto drawn = f.draw();
  ASSERT_EQ(drawn.size(), 1u);
  const std::vector<draw_trace::vertex> want = {{370, 410, 0x050000FF, 0, 0}, {640, 410, 0x050000FF, 0, 0},
                                                {300, 440, 0x64000078, 0, 0}, {640, 440, 0x64000078, 0, 0}};
  EXPECT_EQ(drawn[0].v, want);
}

}  // namespace dz_draw_test
