// The perfect-guard shells and the recovery ring, from the draw list: the spinning shell's strips
// against its circles worked in doubles, the bands' radii, colours and depths at the fields the
// figures name, the flat shell's pairs.
#include "game/effects/guard_shells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/records/battle.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/effects/poly_kit.h"
#include "game/draw/rows/draw_list.h"
#include "game/effects/rows/guard_shells.h"
#include "game/records/rows/poly_vertex.h"
#include "game/object_draw/work_sprites.h"
#include "testing/draw_trace.h"

namespace guard_shells_test {

using draw_trace::in_pixel;

constexpr double kPi = 3.14159265358979323846;
constexpr uint64_t kAdditive = 0x8000000048;

// The shell's colours as the table holds them (0x00RRGGBB).
constexpr uint32_t kTable[16] = {0x20FF00, 0x00FF00, 0x00FF20, 0x00FF40, 0x00FF60, 0x00FF80, 0x00FF60, 0x00FF40,
                                 0x00FF20, 0x00FF00, 0x20FF00, 0x40FF00, 0x60FF00, 0x80FF00, 0x60FF00, 0x40FF00};

uint32_t gs(uint32_t rgb, uint32_t alpha) { return alpha << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

struct shell : poly_kit::effect_draw {
  float cx = draw_trace::as_float(sx.bits), cy = draw_trace::as_float(sy.bits);  // the screen point
  template <class Fn>
  explicit shell(Fn* fn) : effect_draw(brc_fns_guard_shells, fn) { c.st(w, CharacterWork::actvalue2, 40); }
  std::vector<draw_trace::prim> draw(int16_t t, int16_t flash = 0) {
    c.st(w, CharacterWork::acttime, t);
    c.st(w, CharacterWork::actwork, flash);
    return effect_draw::draw();
  }
};

// Circle i's point k of the spinning shell worked in doubles: (b cos a, b sin a, 0) turned by
// tx = ((i + t) & 0x7F) x 512 about X, then ty = ((i + t) x 5 & 0xFF) x 256 about Y (rows 1 and 2, then
// 2 and 0, of the identity), moved to the screen point; its depth the priority - 8 + z / 10.
struct turned {
  double x, y, depth;
};
turned shell_point(double b, uint32_t i, uint32_t t, uint32_t k, double sx, double sy) {
  const double tx = 2 * kPi * (((i + t) & 0x7F) * 512) / 65536, ty = 2 * kPi * (((i + t) * 5 & 0xFF) * 256) / 65536;
  const double a = 2 * kPi * (k * 2048 & 0xF800) / 65536;
  const double px = b * std::cos(a), py = b * std::sin(a);
  const double cx = std::cos(tx), snx = std::sin(tx), cy = std::cos(ty), sny = std::sin(ty);
  const double x = px * cy, y = px * snx * sny + py * cx, z = -px * cx * sny + py * snx;
  return {sx + x, sy + y, 100 - 8 + z / 10};
}

// Size 40 at zoom 1: eleven strips of 66, the first drawn once circle 1 is made (joining it to circle
// 0, which is never drawn alone); each strip's even and odd vertices the points of its two circles;
// the colours from the table by (i + k) with alpha 3 i, circle 11 green at 0x70, or white (alpha 6 i)
// while the flash timer runs; additive blending.
TEST(GuardShells, TheShellJoinsTwelveTurnedCircles) {
  struct Case {
    int16_t t, flash;
  };
  for (const Case k : {Case{0, 0}, Case{0, 4}, Case{130, 1}, Case{7, -3}}) {
    SCOPED_TRACE(testing::Message() << "t " << k.t << " flash " << k.flash);
    shell f(&PerfectGuardEffectDraw);
    const auto drawn = f.draw(k.t, k.flash);
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), kAdditive);
    ASSERT_EQ(drawn.size(), 11u);
    for (uint32_t j = 0; j < 11; ++j) {
      const draw_trace::prim& p = drawn[j];
      const uint32_t i = j + 1;  // the circle whose making drew this strip
      EXPECT_EQ(p.k, draw_trace::kind::strip);
      ASSERT_EQ(p.v.size(), 66u);
      for (uint32_t n = 0; n < 66; ++n) {
        const uint32_t ring = (n & 1) == (i & 1) ? i : i - 1, point = n / 2;
        const turned want = shell_point(40, ring, uint32_t(k.t), point, f.cx, f.cy);
        EXPECT_TRUE(in_pixel(p.v[n].x, want.x)) << j << " " << n;
        EXPECT_TRUE(in_pixel(p.v[n].y, want.y)) << j << " " << n;
        const uint32_t colour = ring == 11 ? gs(k.flash < 1 ? 0x60FF60 : 0xFFFFFF, 0x70)
                                : k.flash < 1 ? gs(kTable[(ring + point) & 15], 3 * ring)
                                              : gs(0xFFFFFF, 6 * ring);
        EXPECT_EQ(p.v[n].rgba, colour) << j << " " << n;
      }
      const uint32_t first = (i & 1) == 0 ? i : i - 1;
      EXPECT_NEAR(p.depth, shell_point(40, first, uint32_t(k.t), 0, 0, 0).depth, 1e-3) << j;
    }
    if (k.t == 0) {
      // Circle 0 unturned: its point 0 at (+40, 0) and point 8 (a quarter turn) at (0, +40), at the
      // priority's depth - 8; circle 1 turned by 512 about X and 1280 about Y.
      EXPECT_EQ(drawn[0].v[0].x, std::trunc(f.cx + 40));
      EXPECT_EQ(drawn[0].v[16].y, std::trunc(f.cy + 40));
      EXPECT_EQ(drawn[0].depth, 92.0f);
      EXPECT_TRUE(in_pixel(drawn[0].v[1].x, f.cx + 40 * std::cos(2 * kPi * 1280 / 65536)));
      EXPECT_TRUE(in_pixel(drawn[0].v[17].y, f.cy + 40 * std::cos(2 * kPi * 512 / 65536)));
    }
  }
}

// The size scales by the camera's zoom.
TEST(GuardShells, TheShellFollowsTheZoom) {
  shell f(&PerfectGuardEffectDraw);
  f.c.st(battle_kit::fight::kScreenWork, ScreenWork::scale_y, ee_f32{0x3F000000});  // 0.5
  const float sx = draw_trace::as_float(ObjWorld2ScreenX(f.c, ee_fpu_cvt_s_w(f.kX)).bits);
  const float sy = draw_trace::as_float(ObjWorld2ScreenY(f.c, ee_fpu_cvt_s_w(f.kY)).bits);
  const auto drawn = f.draw(0);
  ASSERT_EQ(drawn.size(), 11u);
  for (uint32_t n = 0; n < 66; n += 2) {
    const turned want = shell_point(20, 0, 0, n / 2, sx, sy);
    EXPECT_TRUE(in_pixel(drawn[0].v[n].x, want.x)) << n;
    EXPECT_TRUE(in_pixel(drawn[0].v[n].y, want.y)) << n;
  }
}

// One circle band's strip: vertex 2k at radius 1 and 2k + 1 at radius 2, both at angle 2048 k (angle 0
// below the centre), each edge in its colour, keyed by the band's depth.
void expect_band(const draw_trace::prim& p, double cx, double cy, double r1, double r2, uint32_t c1, uint32_t c2,
                 float depth) {
  EXPECT_EQ(p.k, draw_trace::kind::strip);
  ASSERT_EQ(p.v.size(), 66u);
  EXPECT_EQ(p.depth, depth);
  for (uint32_t k = 0; k <= 32; ++k) {
    const double a = 2 * kPi * (k * 2048 & 0xFFFF) / 65536;
    const double radii[2] = {r1, r2};
    for (uint32_t e = 0; e < 2; ++e) {
      const draw_trace::vertex& v = p.v[2 * k + e];
      EXPECT_TRUE(in_pixel(v.x, cx + radii[e] * std::sin(a))) << k << " " << e;
      EXPECT_TRUE(in_pixel(v.y, cy + radii[e] * std::cos(a))) << k << " " << e;
      EXPECT_EQ(v.rgba, e == 0 ? c1 : c2) << k << " " << e;
    }
  }
}

// Size 40 at zoom 1: the outer radius 40 + 2 t, the inner edge at 35 + 15 t % of it up to t = 3 and
// 95 % after; the green's alpha 0xC0 - 12 t (halved on the GS scale), the white inner edge clear; at
// depth 12; normal blending. A half fade darkens both colours.
TEST(GuardShells, TheDisappearingRingSpreadsAndFades) {
  struct Case {
    int16_t t;
    double outer, inner;
    uint32_t alpha;  // GS scale
    bool half_fade;
  };
  const Case cases[] = {{0, 40, 14.0, 0x60, false},
                        {3, 46, 36.8, 0x4E, false},
                        {4, 48, 45.6, 0x48, false},
                        {15, 70, 66.5, 0x06, false},
                        {3, 46, 36.8, 0x4E, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "t " << k.t << (k.half_fade ? " half fade" : ""));
    shell f(&PerfectGuardDisaappearEffectDraw);
    if (k.half_fade) gFadeValSet(f.c, ee_f32{0x3F000000});  // grey 127
    const auto drawn = f.draw(k.t);
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL);
    ASSERT_EQ(drawn.size(), 1u);
    const uint32_t green = k.half_fade ? 0x2F7F2F : 0x60FF60, white = k.half_fade ? 0x7F7F7F : 0xFFFFFF;
    expect_band(drawn[0], f.cx, f.cy, k.outer, k.inner, k.alpha << 24 | green, white, 12.0f);
  }
}

// D = 60 + 6 t: a band from 0.95 D (the fade grey in the blue byte only, clear) to D (grey, alpha
// 255 - 255 t / 32), then a rim from D + 2 (grey, clear) back to D, both at depth 10; the blend word
// as it was.
TEST(GuardShells, TheRecoveryRingWidensAndFades) {
  struct Case {
    int16_t t;
    double d, inner;
    uint32_t alpha;  // GS scale
  };
  const Case cases[] = {{0, 60, 57, 0x80}, {10, 120, 114, 0x58}, {19, 174, 165.3, 0x34}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "t " << k.t);
    shell f(&UkemiEffectDraw);
    const auto drawn = f.draw(k.t);
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), 0u);
    ASSERT_EQ(drawn.size(), 2u);
    const uint32_t edge = k.alpha << 24 | 0xFFFFFF;
    expect_band(drawn[0], f.cx, f.cy, k.inner, k.d, 0x00FF0000, edge, 10.0f);
    expect_band(drawn[1], f.cx, f.cy, k.d + 2, k.d, 0x00FFFFFF, edge, 10.0f);
  }
}

// Size 40: without the flash four white pairs from a0 = ((counter & 15) x 65536 + 131072) / 40 in steps
// of 0x666, alphas 0, 0x60, 0x30, 0; with flash n seventeen pairs over half a turn, alpha 0x40 + 4 n.
// Each pair (x + dx, y - dy), (x + dx, y + dy), dx = 40 cos a mirrored facing -x, dy = 40 sin a; one
// strip at depth 10, normal blending.
TEST(GuardShells, TheFlatShellSweepsOrFlashes) {
  struct Case {
    uint32_t counter;
    int16_t flash;
    uint8_t facing;
    std::vector<int32_t> angles;
    std::vector<uint32_t> alphas;
  };
  std::vector<int32_t> half;
  for (int32_t k = 0; k <= 16; ++k) half.push_back(2048 * k);
  const Case cases[] = {
      {0x25, 0, 1, {11468, 13106, 14744, 16382}, {0x00, 0x60, 0x30, 0x00}},
      {15, -1, 0, {27852, 29490, 31128, 32766}, {0x00, 0x60, 0x30, 0x00}},
      {0, 0, 1, {3276, 4914, 6552, 8190}, {0x00, 0x60, 0x30, 0x00}},
      {5, 3, 1, half, std::vector<uint32_t>(17, 0x4C)},
      {5, 1, 0, half, std::vector<uint32_t>(17, 0x44)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "counter " << k.counter << " flash " << k.flash << " facing " << int(k.facing));
    shell f(&PerfectGuardEffectDraw2);
    f.c.st(f.w, CharacterWork::attackflags, k.counter);
    f.c.st(f.w, CharacterWork::direction, k.facing);
    const auto drawn = f.draw(0, k.flash);
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL);
    ASSERT_EQ(drawn.size(), 1u);
    const draw_trace::prim& p = drawn[0];
    EXPECT_EQ(p.k, draw_trace::kind::strip);
    EXPECT_EQ(p.depth, 10.0f);
    ASSERT_EQ(p.v.size(), 2 * k.angles.size());
    for (size_t n = 0; n < k.angles.size(); ++n) {
      const double a = 2 * kPi * k.angles[n] / 65536;
      const double dx = (k.facing == 1 ? 40 : -40) * std::cos(a), dy = 40 * std::sin(a);
      EXPECT_TRUE(in_pixel(p.v[2 * n].x, f.cx + dx)) << n;
      EXPECT_TRUE(in_pixel(p.v[2 * n].y, f.cy - dy)) << n;
      EXPECT_TRUE(in_pixel(p.v[2 * n + 1].x, f.cx + dx)) << n;
      EXPECT_TRUE(in_pixel(p.v[2 * n + 1].y, f.cy + dy)) << n;
      EXPECT_EQ(p.v[2 * n].rgba, k.alphas[n] << 24 | 0xFFFFFF) << n;
      EXPECT_EQ(p.v[2 * n + 1].rgba, k.alphas[n] << 24 | 0xFFFFFF) << n;
    }
  }
}

// Without the shared vertex list none of them draws or touches the blend word.
TEST(GuardShells, NothingIsDrawnWithoutTheVertexList) {
  for (auto* fn : {&PerfectGuardEffectDraw, &PerfectGuardDisaappearEffectDraw, &UkemiEffectDraw,
                   &PerfectGuardEffectDraw2}) {
    shell f(fn);
    f.c.st_u32(core_addr(f.c, brc_sym_PolyEffVertex), 0);
    f.c.st(f.w, CharacterWork::actwork, int16_t(2));
    EXPECT_TRUE(f.draw(3).empty());
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), 0u);
  }
}

}  // namespace guard_shells_test
