// The hit effects' drawers, from the draw list: each shape's kind, size, depth, blending and colours at
// the fields and alphas the figures name, and nothing drawn without the shared vertex list.
#include "game/effects/effect_drawers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/effects/poly_kit.h"
#include "game/effects/rows/effect_drawers.h"
#include "game/records/rows/poly_vertex.h"
#include "testing/draw_trace.h"

namespace effect_drawers_test {

using draw_trace::in_pixel;
using draw_trace::kind;

constexpr uint64_t kAdditive = 0x8000000048;
constexpr uint32_t kPicture = 0x1700000;
constexpr int16_t kSlot = 77;

struct drawer : poly_kit::effect_draw {
  template <class Fn>
  explicit drawer(Fn* fn) : effect_draw(brc_fns_effect_drawers, fn) {
    discs[0] = t.place(brc_sym_DiscAlpha173);
    discs[1] = t.place(brc_sym_DiscAlpha175);
  }
  uint32_t discs[2] = {};  // the discs' alpha tables
  float cx() const { return draw_trace::as_float(sx.bits); }
  float cy() const { return draw_trace::as_float(sy.bits); }
  std::vector<draw_trace::prim> draw(int16_t t, uint8_t alpha = 255) {
    c.st(w, CharacterWork::acttime, t);
    c.st(w, CharacterWork::alpha, alpha);
    return effect_draw::draw();
  }
};

// The greatest distance of a primitive's vertices from the screen point, across and down.
float reach_x(const drawer& f, const draw_trace::prim& p) { return std::max(p.x1() - f.cx(), f.cx() - p.x0()); }
float reach_y(const drawer& f, const draw_trace::prim& p) { return std::max(p.y1() - f.cy(), f.cy() - p.y0()); }

// The ripple at field 19: an ellipse ring 288 x 72 times the zoom outside, 0.7 of it inside, at the
// fixed depth 200; red at alpha 26 inside, yellow at 104 outside, plain blending.
TEST(EffectDrawers, TheRippleWidensAndFades) {
  struct Case {
    uint32_t zoom;
    float scale;
    int16_t t;
    uint32_t inner_alpha, outer_alpha;
  };
  for (const Case k : {Case{0x3F800000, 1.0f, 19, 26, 104}, Case{0x3F000000, 0.5f, 19, 26, 104},
                       Case{0x3F800000, 1.0f, 0, 63, 255}}) {
    SCOPED_TRACE(testing::Message() << "zoom " << k.scale << " t " << k.t);
    drawer f(&HamonEffectDraw);
    f.zoom(k.zoom);
    const auto drawn = f.draw(k.t);
    ASSERT_EQ(drawn.size(), 1u);
    const draw_trace::prim& p = drawn[0];
    EXPECT_EQ(p.k, kind::strip);
    ASSERT_EQ(p.v.size(), 66u);
    EXPECT_EQ(p.depth, 200.0f);
    EXPECT_EQ(p.alpha, BLEND_NORMAL);
    const double rx = (12 * k.t + 60) * k.scale, ry = (3 * k.t + 15) * k.scale;
    EXPECT_TRUE(in_pixel(f.cx() + reach_x(f, p), f.cx() + rx));
    EXPECT_TRUE(in_pixel(f.cy() + reach_y(f, p), f.cy() + ry));
    // Angle 0 lies below the centre: the first pair's inner and outer points.
    EXPECT_TRUE(in_pixel(p.v[0].y, f.cy() + 0.7 * ry));
    EXPECT_TRUE(in_pixel(p.v[1].y, f.cy() + ry));
    EXPECT_EQ(p.v[0].rgba, rgb_conv2(k.inner_alpha << 24 | 0xFF0000));
    EXPECT_EQ(p.v[1].rgba, rgb_conv2(k.outer_alpha << 24 | 0xFFFF00));
  }
}

// The lightning's centre: a white disc of 60 and a halo to 120 fading to clear blue, 3 before the work,
// added; 25 less alpha a field from 255 (capped) at field 0 to 25 at 15.
TEST(EffectDrawers, TheLightningCentreFadesOverSixteenFields) {
  const std::pair<int16_t, uint32_t> fields[] = {{0, 255}, {5, 255}, {6, 250}, {15, 25}};
  for (const auto& [t, a] : fields) {
    SCOPED_TRACE(testing::Message() << "t " << t);
    drawer f(&LightningCenterEffectDraw);
    const auto drawn = f.draw(t);
    ASSERT_EQ(drawn.size(), 2u);
    const uint32_t white = rgb_conv2(a << 24 | 0xFFFFFF);
    EXPECT_EQ(drawn[0].k, kind::fan);
    ASSERT_EQ(drawn[0].v.size(), 10u);
    EXPECT_EQ(drawn[0].v[0].rgba, white);
    EXPECT_EQ(drawn[0].v[1].rgba, white);
    EXPECT_TRUE(in_pixel(f.cy() + reach_y(f, drawn[0]), f.cy() + 60));
    EXPECT_EQ(drawn[1].k, kind::strip);
    ASSERT_EQ(drawn[1].v.size(), 18u);
    EXPECT_EQ(drawn[1].v[0].rgba, white);
    EXPECT_EQ(drawn[1].v[1].rgba, rgb_conv2(0x0000FF));
    EXPECT_TRUE(in_pixel(drawn[1].v[0].y, f.cy() + 60));
    EXPECT_TRUE(in_pixel(drawn[1].v[1].y, f.cy() + 120));
    for (const draw_trace::prim& p : drawn) {
      EXPECT_EQ(p.depth, 97.0f);
      EXPECT_EQ(p.alpha, kAdditive);
    }
  }
}

// The splash dots: a small disc and a halo to 10 pixels, one behind the work, their colours from the
// work's alpha; the slash's red and added, the hand fight's white and plain, the sky dash's blue and
// added, its edge at half the alpha.
TEST(EffectDrawers, SplashDotsTakeTheirColoursFromTheAlpha) {
  struct Case {
    const char* what;
    void (*fn)(Core&, uint32_t);
    uint64_t blend;
    float core;
    uint32_t centre, edge, inner, outer;  // at alpha 200
  };
  const Case cases[] = {
      {"slash", &HitEffSlashSplashDraw, kAdditive, 2, 200u << 24 | 0xFF8080, 200u << 24 | 0xFF0000,
       100u << 24 | 0xFF0000, 0xFF0000},
      {"hand fight", &HitEffHandFightSplashDraw, BLEND_NORMAL, 1, 200u << 24 | 0xFFFFFF, 200u << 24 | 0xFFFFFF,
       100u << 24 | 0xFFFFFF, 0xFFFFFF},
      {"sky dash", &HitEffSDashSplashDraw, kAdditive, 1.5f, 200u << 24 | 0xC0C0FF, 100u << 24 | 0x8080FF,
       100u << 24 | 0x4040FF, 0x0000FF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    drawer f(k.fn);
    f.zoom(0x40000000);  // 2.0
    const auto drawn = f.draw(3, 200);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].k, kind::fan);
    ASSERT_EQ(drawn[0].v.size(), 10u);
    EXPECT_EQ(drawn[0].v[0].rgba, rgb_conv2(k.centre));
    EXPECT_EQ(drawn[0].v[1].rgba, rgb_conv2(k.edge));
    EXPECT_TRUE(in_pixel(f.cy() + reach_y(f, drawn[0]), f.cy() + 2 * k.core));
    EXPECT_EQ(drawn[1].k, kind::strip);
    ASSERT_EQ(drawn[1].v.size(), 18u);
    EXPECT_EQ(drawn[1].v[0].rgba, rgb_conv2(k.inner));
    EXPECT_EQ(drawn[1].v[1].rgba, rgb_conv2(k.outer));
    EXPECT_TRUE(in_pixel(drawn[1].v[1].y, f.cy() + 20));
    for (const draw_trace::prim& p : drawn) {
      EXPECT_EQ(p.depth, 101.0f);
      EXPECT_EQ(p.alpha, k.blend);
    }
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), k.blend) << "the mode is left set";
  }
}

// The discs: radius (2t + 30) or (2t + 25) times the zoom, a ring of the work's picture 70 or 40 wide
// round it, white at the table's alpha for the field, 2 behind the work, added; plain blending after.
TEST(EffectDrawers, DiscsGrowByTheFieldWithTheTablesAlpha) {
  struct Case {
    const char* what;
    void (*fn)(Core&, uint32_t);
    uint32_t table;  // which of the drawer's
    int32_t r0, width;
  };
  const Case cases[] = {{"173", &HitEff173Draw, 0, 30, 70}, {"175", &HitEff175Draw, 1, 25, 40}};
  for (const Case& k : cases) {
    for (int16_t t : {0, 9}) {
      SCOPED_TRACE(testing::Message() << k.what << " t " << t);
      drawer f(k.fn);
      const uint32_t table = f.discs[k.table];
      for (uint32_t i = 0; i < 16; ++i) f.c.st_u8(table + i, uint8_t(250 - 13 * i));
      draw_kit::plain_image(f.c, kPicture, 6, 5);
      PXF_Entry(f.c, kPicture, kSlot, -1, 0);
      f.c.st(f.w, CharacterWork::cellbase, kSlot);
      f.zoom(0x40000000);  // 2.0
      const auto drawn = f.draw(t);
      ASSERT_EQ(drawn.size(), 2u);
      const double r = (2 * t + k.r0) * 2.0;
      EXPECT_EQ(drawn[0].k, kind::fan);
      EXPECT_EQ(drawn[0].v[0].rgba, rgb_conv2(uint32_t(250 - 13 * t) << 24 | 0xFFFFFF));
      EXPECT_TRUE(in_pixel(f.cy() + reach_y(f, drawn[0]), f.cy() + r));
      EXPECT_EQ(drawn[1].k, kind::strip);
      EXPECT_EQ(drawn[1].slot, kSlot);
      EXPECT_TRUE(in_pixel(f.cy() + reach_y(f, drawn[1]), f.cy() + r + k.width * 2.0));
      for (const draw_trace::prim& p : drawn) {
        EXPECT_EQ(p.depth, 98.0f);
        EXPECT_EQ(p.alpha, kAdditive);
      }
      EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL);
    }
  }
}

// The blade: ten vertices tapering from 160 x zoom x (y scale / 1000) out to 32 inside, a tenth and a
// twentieth of their length either side, turned by the work's angle; white at the work's alpha, at
// its depth, added, the mode left so. The raw y scale counts: 0 is a point, -1 a speck the other way.
// Only positions, depth and colour are written into the blade's vertices: their texture coordinates
// stay what the boot data holds.
TEST(EffectDrawers, TheBladeTapersByTheRawYScale) {
  struct Case {
    int16_t ys, angle;
  };
  for (const Case k : {Case{1000, 0}, Case{500, 0}, Case{1000, 0x4000}, Case{0, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(testing::Message() << "y scale " << k.ys << " angle " << k.angle);
    drawer f(&HitEff172Draw);
    draw_kit::plain_image(f.c, kPicture, 6, 5);
    PXF_Entry(f.c, kPicture, kSlot, -1, 0);
    auto w = f.c.record<CharacterWork>(f.w);
    w.st(CharacterWork::cellbase, kSlot);  // cell 0 of the base: the slot itself
    w.st(CharacterWork::cellno, int16_t(0));
    w.st(CharacterWork::loadedcell, int16_t(-1));
    w.st(CharacterWork::scaley, k.ys);
    w.st(CharacterWork::angle, k.angle);
    const uint32_t blade = f.t.place(brc_sym_BladeVerts);
    for (uint32_t i = 0; i < 10; ++i) {
      f.c.st(blade + 32 * i, TexStripVertex::u, ee_f32{0x3E000000u * (i & 1)});  // 0 or 0.125
      f.c.st(blade + 32 * i, TexStripVertex::v, ee_f32{0x3F800000u});
    }
    const auto drawn = f.draw(2, 200);
    ASSERT_EQ(drawn.size(), 1u);
    const draw_trace::prim& p = drawn[0];
    EXPECT_EQ(p.k, kind::strip);
    EXPECT_EQ(p.slot, kSlot) << "the cell's slot, loaded first";
    ASSERT_EQ(p.v.size(), 10u);
    EXPECT_EQ(p.depth, 100.0f);
    EXPECT_EQ(p.alpha, kAdditive);
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), kAdditive);
    const double g = 160 * k.ys / 1000.0, h = 32 * k.ys / 1000.0;
    const double side[5] = {0.1, 0.05, 0, -0.05, -0.1};
    for (uint32_t i = 0; i < 10; ++i) {
      const double along = (i & 1) == 0 ? g : h, across = side[i / 2] * along;
      // A quarter turn takes (x, y) to (-y, x).
      const double x = k.angle == 0 ? across : -along, y = k.angle == 0 ? along : across;
      EXPECT_TRUE(in_pixel(p.v[i].x, f.cx() + x)) << i;
      EXPECT_TRUE(in_pixel(p.v[i].y, f.cy() + y)) << i;
      EXPECT_EQ(p.v[i].rgba >> 24, 100u) << i;
      EXPECT_EQ(f.c.ld(blade + 32 * i, TexStripVertex::u).bits, 0x3E000000u * (i & 1)) << i;
      EXPECT_EQ(f.c.ld(blade + 32 * i, TexStripVertex::v).bits, 0x3F800000u) << i;
    }
  }
}

// The thin bar: from a tenth of s x (x scale as pixels) x zoom out to all of it, s = t / 4 + 2, 3 x
// zoom either side, turned by the act variable's low byte x 256; the slot's picture from its bottom
// to a quarter of its height, three quarters of its width, in texels; clear white, added, then plain.
TEST(EffectDrawers, TheThinBarTakesItsLengthFromTheXScale) {
  struct Case {
    int16_t t, xs, turn;
    double near, far;
  };
  for (const Case k : {Case{8, 100, 0x100, 40, 400}, Case{0, 64, 0x40, 12.8, 128}}) {
    SCOPED_TRACE(testing::Message() << "t " << k.t << " x scale " << k.xs);
    drawer f(&HitEff174Draw);
    draw_kit::plain_image(f.c, kPicture, 6, 5);  // 64 x 32
    PXF_Entry(f.c, kPicture, kSlot, -1, 0);
    auto w = f.c.record<CharacterWork>(f.w);
    w.st(CharacterWork::cellbase, kSlot);
    w.st(CharacterWork::scalex, k.xs);
    w.st(CharacterWork::actwork, k.turn);
    const auto drawn = f.draw(k.t, 200);
    ASSERT_EQ(drawn.size(), 1u);
    const draw_trace::prim& p = drawn[0];
    EXPECT_EQ(p.k, kind::strip);
    EXPECT_EQ(p.slot, kSlot);
    ASSERT_EQ(p.v.size(), 4u);
    EXPECT_EQ(p.depth, 98.0f);
    EXPECT_EQ(p.alpha, kAdditive);
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL);
    const double along[4] = {k.near, k.near, k.far, k.far}, across[4] = {3, -3, 3, -3};
    const float u[4] = {0, 48, 0, 48}, v[4] = {32, 32, 8, 8};
    const bool turned = (k.turn & 0xFF) == 0x40;  // a quarter turn: (x, y) to (-y, x)
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(in_pixel(p.v[i].x, f.cx() + (turned ? -across[i] : along[i]))) << i;
      EXPECT_TRUE(in_pixel(p.v[i].y, f.cy() + (turned ? along[i] : across[i]))) << i;
      EXPECT_EQ(p.v[i].u, u[i]) << i;
      EXPECT_EQ(p.v[i].v, v[i]) << i;
      EXPECT_EQ(p.v[i].rgba >> 24, 0u) << i;
    }
  }
}

// The growing bar: up to field 20 from (2t + 20) to (40t + 150) x zoom x (x scale / 1000), 10 x zoom
// either side; past it swelling to k (u + 12) x zoom either side (u = t - 10, k = 0.8u + 1), from
// (2.99 - 2.7 / k^2) to 3 times zoom x (x scale); turned by the work's angle, 2 in front of the work,
// white with its alpha falling 6.4 a field, the picture from its bottom to a quarter, three quarters
// across; added, then plain.
TEST(EffectDrawers, TheGrowingBarSwellsPastItsTwentiethField) {
  struct Case {
    int16_t t, xs, angle;
    double near, far, half;
    uint32_t alpha;  // 255 - trunc(6.4t)
  };
  const double k = 0.8 * 14 + 1;  // field 24
  const Case cases[] = {
      {3, 1000, 0, 26, 270, 10, 236},
      {20, 500, 0, 30, 475, 10, 127},
      {24, 100, 0, (2.99 - 2.7 / (k * k)) * 100, 300, k * 26, 102},
      {3, 1000, 0x4000, 26, 270, 10, 236},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << " x scale " << c.xs << " angle " << c.angle);
    drawer f(&HitEff172Draw2);
    draw_kit::plain_image(f.c, kPicture, 6, 5);  // 64 x 32
    PXF_Entry(f.c, kPicture, kSlot, -1, 0);
    auto w = f.c.record<CharacterWork>(f.w);
    w.st(CharacterWork::cellbase, kSlot);
    w.st(CharacterWork::cellno, int16_t(0));
    w.st(CharacterWork::loadedcell, int16_t(-1));
    w.st(CharacterWork::scalex, c.xs);
    w.st(CharacterWork::angle, c.angle);
    const auto drawn = f.draw(c.t, 0);
    ASSERT_EQ(drawn.size(), 1u);
    const draw_trace::prim& p = drawn[0];
    EXPECT_EQ(p.k, kind::strip);
    EXPECT_EQ(p.slot, kSlot);
    ASSERT_EQ(p.v.size(), 4u);
    EXPECT_EQ(p.depth, 98.0f);
    EXPECT_EQ(p.alpha, kAdditive);
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL);
    const double along[4] = {c.near, c.near, c.far, c.far}, across[4] = {c.half, -c.half, c.half, -c.half};
    const float u[4] = {0, 48, 0, 48}, v[4] = {32, 32, 8, 8};
    const bool turned = c.angle == 0x4000;  // a quarter turn: (x, y) to (-y, x)
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(in_pixel(p.v[i].x, f.cx() + (turned ? -across[i] : along[i]))) << i << ": " << p.v[i].x;
      EXPECT_TRUE(in_pixel(p.v[i].y, f.cy() + (turned ? along[i] : across[i]))) << i << ": " << p.v[i].y;
      EXPECT_EQ(p.v[i].u, u[i]) << i;
      EXPECT_EQ(p.v[i].v, v[i]) << i;
      EXPECT_EQ(p.v[i].rgba >> 24, rgb_conv2(c.alpha << 24 | 0xFFFFFF) >> 24) << i << ": not the work's alpha";
    }
  }
}

// Without the shared vertex list no drawer draws.
TEST(EffectDrawers, NothingWithoutTheVertexList) {
  for (void (*fn)(Core&, uint32_t) : {&HamonEffectDraw, &LightningCenterEffectDraw, &HitEffSlashSplashDraw,
                                      &HitEffHandFightSplashDraw, &HitEffSDashSplashDraw, &HitEff173Draw,
                                      &HitEff175Draw}) {
    drawer f(fn);
    f.c.st_u32(core_addr(f.c, brc_sym_PolyEffVertex), 0);
    EXPECT_TRUE(f.draw(4).empty());
  }
}

}  // namespace effect_drawers_test
