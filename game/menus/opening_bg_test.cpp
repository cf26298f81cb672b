#include "game/menus/opening_bg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/effects/rows/player_effects.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/opening.h"
#include "game/runtime/ee_float.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"

namespace opening_bg_test {

// The three background areas, clear of the rows and of the menus kit's data.
constexpr uint32_t kLines = 0x1900000, kStreakX = 0x1900200, kStreakY = 0x1900400;
constexpr uint32_t kRecords = 0x1900600;  // 20 sprite records

struct bg {
  menu_kit::menu_core m;
  Core& c = m.c;
  bg() {
    for (auto row : {brc_sym_op_bgwork, brc_sym_op_bgworkx, brc_sym_op_bgworky, brc_sym_op_bgset,
                     brc_sym_op_bgcolor, brc_sym_op_sprites, brc_sym_FadeState})
      m.t.place(row);
    c.st_u32(core_addr(c, brc_sym_op_bgwork), kLines);
    c.st_u32(core_addr(c, brc_sym_op_bgworkx), kStreakX);
    c.st_u32(core_addr(c, brc_sym_op_bgworky), kStreakY);
    c.st_u32(core_addr(c, brc_sym_op_sprites), kRecords);
  }
  void set(int32_t s) { opening_bg_set(c, s); }
  void line_phase(uint32_t row, int32_t a) { c.st(kLines, OpeningBgArea::row.at(row), a); }
  int32_t line_phase(uint32_t row) { return c.ld(kLines, OpeningBgArea::row.at(row)); }
  void streak(uint32_t row, int32_t x, int32_t y) {
    c.st(kStreakX, OpeningBgArea::row.at(row), x);
    c.st(kStreakY, OpeningBgArea::row.at(row), y);
  }
  std::pair<int32_t, int32_t> streak(uint32_t row) {
    return {c.ld(kStreakX, OpeningBgArea::row.at(row)), c.ld(kStreakY, OpeningBgArea::row.at(row))};
  }
  uint32_t seed() { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  void seed(uint32_t s) { c.st_u32(core_addr(c, brc_sym_RandomSeed), s); }
  // A fade in progress at the given value.
  void fading(ee_f32 value) {
    c.st_u32(brc_sym_FadeMode, uint32_t(FADE_OUT));
    c.st(core_addr(c, brc_sym_FadeState), FadeState::value, value);
  }
};

// A strip as its four corners and colours in vertex order (GS colours).
struct quad {
  float x[4], y[4];
  uint32_t rgba[4];
  bool operator==(const quad&) const = default;
};
std::ostream& operator<<(std::ostream& o, const quad& q) {
  for (int k = 0; k < 4; ++k) o << "(" << q.x[k] << "," << q.y[k] << " #" << std::hex << q.rgba[k] << std::dec << ")";
  return o;
}
quad as_quad(const draw_trace::prim& p) {
  quad q{};
  EXPECT_EQ(p.v.size(), 4u);
  for (size_t k = 0; k < 4 && k < p.v.size(); ++k) {
    q.x[k] = p.v[k].x;
    q.y[k] = p.v[k].y;
    q.rgba[k] = p.v[k].rgba;
  }
  return q;
}
uint32_t gs(uint32_t argb) { return rgb_conv2(argb); }

// The strips after the background box, those of one row of side lines (its y) in list order.
std::vector<quad> row_strips(const std::vector<draw_trace::prim>& prims, float y) {
  std::vector<quad> out;
  for (size_t i = 1; i < prims.size(); ++i)
    if (prims[i].v.size() == 4 && prims[i].v[0].y == y) out.push_back(as_quad(prims[i]));
  return out;
}
// A side-line segment at x on the row at y, left and right colours (0xAARRGGBB).
quad segment(float x, float y, uint32_t left, uint32_t right) {
  return {{x, x, x + 80, x + 80}, {y, y + 4, y, y + 4}, {gs(left), gs(left), gs(right), gs(right)}};
}

// Planted phases in both directions: each row's segments (an even segment takes the set's second
// colour on its left), the wraps of a segment that leaves the screen and of the phase itself, and
// no random step.
TEST(OpeningBg, SideLinesDrawEachRowsSegmentsAndMoveItsPhase) {
  // Set 1: background 0xFF808000, lines 0x808000 (first) and 0xFFFF00 (second), at alpha 255.
  constexpr uint32_t kFirst = 0xFF808000, kSecond = 0xFFFFFF00;
  struct segment_at {
    float x;
    bool even;
  };
  struct row_case {
    int32_t dir, phase0, phase1;
    std::vector<segment_at> row0, row1;  // in segment order k = 0 ..
    int32_t after0, after1;              // row 0 moves by 8, row 1 by 20
    int32_t others;                      // segments on each row planted at phase 0
  };
  const row_case cases[] = {
      // Right: a segment above 640 comes round 800 to the left, one then below -80 round 80 n.
      {1, 100, 1190,
       {{100, true}, {20, false}, {-60, true}, {580, true}, {500, false}, {420, true}, {340, false}, {260, true},
        {180, false}},
       {{390, true}, {310, false}, {230, true}, {150, false}, {70, true}, {-10, false}, {630, false}, {550, true},
        {470, false}},
       108, 10, 10},
      // Left: a segment below -80 comes round 800 to the right, one then above 640 back 80 n.
      {0, -600, -630,
       {{200, true}, {280, false}, {360, true}, {440, false}, {520, true}, {600, false}, {-40, false}, {40, true},
        {120, false}},
       {{170, true}, {250, false}, {330, true}, {410, false}, {490, true}, {570, false}, {-70, false}, {10, true},
        {90, false}},
       -608, -10, 10},
  };
  for (const row_case& rc : cases) {
    SCOPED_TRACE(rc.dir);
    bg f;
    f.set(1);
    for (uint32_t i = 0; i < OPENING_BG_ROWS; ++i) f.line_phase(i, 0);
    f.line_phase(0, rc.phase0);
    f.line_phase(1, rc.phase1);
    f.seed(0x1234);
    OpeningBgSideDraw(f.c, rc.dir, 255);
    EXPECT_EQ(f.seed(), 0x1234u) << "the side lines draw no random numbers";
    const auto prims = draw_trace::trace(f.c);
    ASSERT_FALSE(prims.empty());
    EXPECT_EQ(as_quad(prims[0]), (quad{{0, 640, 0, 640}, {0, 0, 480, 480}, {gs(0xFF808000), gs(0xFF808000),
                                                                               gs(0xFF808000), gs(0xFF808000)}}))
        << "the background box first";
    EXPECT_FLOAT_EQ(prims[0].depth, 500.0f);
    EXPECT_FLOAT_EQ(prims[1].depth, 499.0f);
    auto want = [](const std::vector<segment_at>& row, float y) {
      std::vector<quad> out;
      for (const segment_at& s : row) out.push_back(segment(s.x, y, s.even ? kSecond : kFirst, s.even ? kFirst : kSecond));
      return out;
    };
    EXPECT_EQ(row_strips(prims, 60), want(rc.row0, 60));
    EXPECT_EQ(row_strips(prims, 68), want(rc.row1, 68));
    for (uint32_t i = 2; i < 45; ++i) EXPECT_EQ(row_strips(prims, float(60 + 8 * i)).size(), size_t(rc.others)) << i;
    EXPECT_EQ(prims.size(), 1 + rc.row0.size() + rc.row1.size() + 43 * size_t(rc.others));
    EXPECT_EQ(f.line_phase(0), rc.after0);
    EXPECT_EQ(f.line_phase(1), rc.after1);
    EXPECT_EQ(f.line_phase(2), rc.dir == 1 ? 8 : -8);
    EXPECT_EQ(f.line_phase(45), 0) << "rows past 44 are not used";
  }
}

// The alpha argument replaces the colours' top byte; while a fade runs the fade's value does.
TEST(OpeningBg, TheFadeValueTakesTheAlphasPlace) {
  struct alpha_case {
    int32_t alpha;
    bool fade;
    uint32_t want;  // the alpha byte
  };
  for (const alpha_case& ac : {alpha_case{255, false, 255}, alpha_case{64, false, 64}, alpha_case{255, true, 127}}) {
    bg f;
    f.set(3);
    if (ac.fade) f.fading(ee_f32{0x3F000000u});  // 0.5
    OpeningBgSideDraw(f.c, 0, ac.alpha);
    const auto prims = draw_trace::trace(f.c);
    ASSERT_GT(prims.size(), 2u);
    EXPECT_EQ(prims[0].v[0].rgba, gs(ac.want << 24 | 0x800000)) << ac.alpha;
    EXPECT_EQ(prims[1].v[0].rgba, gs(ac.want << 24 | 0xFF0000)) << "set 3's second colour on an even segment";
    EXPECT_EQ(prims[1].v[2].rgba, gs(ac.want << 24 | 0x800000));
  }
}

// A band of streak from its top point (x, y): top end 4 pixels thick, bottom end 80 pixels down.
quad band_ru(float x, float y, bool odd, uint32_t alpha) {
  const uint32_t head = gs(alpha << 24 | (odd ? 255 : 128)), tail = gs(alpha << 24 | (odd ? 128 : 255));
  return {{x, x + 4, x - 80, x - 76}, {y, y + 4, y + 80, y + 84}, {head, head, tail, tail}};
}
quad band_lu(float x, float y, bool even, uint32_t alpha) {
  const uint32_t head = gs(alpha << 24 | (even ? 255 : 128)), tail = gs(alpha << 24 | (even ? 128 : 255));
  return {{x, x + 80, x - 4, x + 76}, {y, y + 80, y + 4, y + 84}, {head, tail, head, tail}};
}
std::vector<quad> strips_after_box(const std::vector<draw_trace::prim>& prims) {
  std::vector<quad> out;
  for (size_t i = 1; i < prims.size(); ++i) out.push_back(as_quad(prims[i]));
  return out;
}

// The seed's low two bits step by one with every Random step, so a seed of 2 gives the rows the steps
// 24, 0, 8, 16, 24 ... in row order.
constexpr uint32_t kSeed = 2;

// Rows rising to the upper right: row 0 from (0, 0) wraps its bands 1 to 8 by (+640, -640) and
// draws 0, 7 and 8; row 3 wraps band 3 below the screen and restarts for x past 720; the others,
// planted far off, draw nothing and restart at (0, 10 x row). One random step a row.
TEST(OpeningBg, StreaksToTheUpperRightDrawTheirBandsAndRestart) {
  bg f;
  f.set(0);
  for (uint32_t i = 0; i < OPENING_BG_ROWS; ++i) f.streak(i, 2000, -2000);
  f.streak(0, 0, 0);
  f.streak(3, 710, -400);
  f.streak(2, 700, -2000);
  f.seed(kSeed);
  OpeningBgDrawRU(f.c, 255);
  EXPECT_EQ(draw_trace::seed_steps(kSeed, f.seed()), 96);
  const std::vector<quad> want = {
      band_ru(60, 0, false, 255),   band_ru(140, -80, true, 255), band_ru(60, 0, false, 255),   // row 0
      band_ru(130, 240, false, 255), band_ru(50, 320, true, 255), band_ru(450, -80, false, 255),  // row 3
      band_ru(370, 0, true, 255),    band_ru(290, 80, false, 255), band_ru(210, 160, true, 255),
      band_ru(130, 240, false, 255),
  };
  const auto prims = draw_trace::trace(f.c);
  EXPECT_EQ(strips_after_box(prims), want);
  EXPECT_EQ(prims[0].v[0].rgba, gs(0xFF000080));
  EXPECT_EQ(f.streak(0), (std::pair<int32_t, int32_t>{24, -24})) << "moved by 24";
  EXPECT_EQ(f.streak(1), (std::pair<int32_t, int32_t>{0, 10})) << "y below -480: restarted";
  EXPECT_EQ(f.streak(2), (std::pair<int32_t, int32_t>{0, 20})) << "y below -480, x 708";
  EXPECT_EQ(f.streak(3), (std::pair<int32_t, int32_t>{0, 30})) << "x 726 past 720: restarted";
  EXPECT_EQ(f.streak(95), (std::pair<int32_t, int32_t>{0, 950}));
}

// Rows rising to the upper left: row 0 from (0, 0) draws bands 3, 4 and 5 (band 0 wraps by 720
// below the screen and back, bands 6 to 8 fall past y 480 and come back off the screen); the far
// rows and row 2, whose x passes -480, restart at (640, 10 x row).
TEST(OpeningBg, StreaksToTheUpperLeftDrawTheirBandsAndRestart) {
  bg f;
  f.set(2);
  for (uint32_t i = 0; i < OPENING_BG_ROWS; ++i) f.streak(i, -2000, -2000);
  f.streak(0, 0, 0);
  f.streak(2, -475, 0);
  f.seed(kSeed);
  OpeningBgDrawLU(f.c, 128);
  EXPECT_EQ(draw_trace::seed_steps(kSeed, f.seed()), 96);
  const auto prims = draw_trace::trace(f.c);
  const std::vector<quad> want = {band_lu(-60, 320, false, 128), band_lu(20, 400, true, 128),
                                  band_lu(100, 480, false, 128)};
  EXPECT_EQ(strips_after_box(prims), want);
  EXPECT_EQ(prims[0].v[0].rgba, gs(0x80800080));
  EXPECT_EQ(f.streak(0), (std::pair<int32_t, int32_t>{-24, -24}));
  EXPECT_EQ(f.streak(1), (std::pair<int32_t, int32_t>{640, 10}));
  EXPECT_EQ(f.streak(2), (std::pair<int32_t, int32_t>{640, 20})) << "x -483 after its step of 8: restarted";
}

// The set-ups: the colour of the set, the phases one Random step each (the new seed's low byte
// twice), the streaks at their starting places.
TEST(OpeningBg, SetUpsTakeTheSetAndRandomPhases) {
  bg f;
  f.seed(kSeed);
  OpeningBgVertInit(f.c, 2);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_op_bgcolor)), 0xFF800080u);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_op_bgset)), 2);
  EXPECT_EQ(draw_trace::seed_steps(kSeed, f.seed()), 98);
  uint32_t s = kSeed;
  for (uint32_t i = 0; i < OPENING_BG_ROWS; ++i) {
    s = s * 5497 + 32681;
    EXPECT_EQ(f.line_phase(i), int32_t(s & 0xFF) * 2) << i;
  }
  OpeningBgRUInit(f.c, 1);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_op_bgcolor)), 0xFF808000u);
  EXPECT_EQ(draw_trace::seed_steps(kSeed, f.seed()), 98) << "no more steps";
  EXPECT_EQ(f.streak(0), (std::pair<int32_t, int32_t>{0, 0}));
  EXPECT_EQ(f.streak(97), (std::pair<int32_t, int32_t>{0, 970}));
}

// The six text strips run 5 pixels left a call; reaching -640 puts one back at 1280. Record 6 is
// the section picture and stays.
TEST(OpeningBg, TextStripsScrollLeftAndComeRound) {
  bg f;
  const int32_t before[] = {0, 0, 0, 0, 100, -635, 77, -634, 1280, -645, 3};
  for (uint32_t n = 0; n < 11; ++n) f.c.st(kRecords + n * SpriteArg::bytes, SpriteArg::x, ee_fpu_cvt_s_w(before[n]));
  ScrlString(f.c);
  const int32_t after[] = {0, 0, 0, 0, 95, 1280, 77, -639, 1275, 1280, -2};
  for (uint32_t n = 0; n < 11; ++n)
    EXPECT_EQ(f.c.ld(kRecords + n * SpriteArg::bytes, SpriteArg::x).bits, ee_fpu_cvt_s_w(after[n]).bits) << n;
}

}  // namespace opening_bg_test
