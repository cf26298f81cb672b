#include "game/effects/super_darken.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/effects/stage_bg.h"
#include "game/system/game_info.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/super_darken.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace super_darken_test {

// The test's own room, clear of the rows.
constexpr uint32_t kLines = 0x1800000;
constexpr uint32_t kStreaks = 0x1800400;
constexpr ee_f32 kStep{0x3DCCCCCDu};  // 0.1 in single precision

// A memory ready to draw, the two arrays at the test's room, the fade value 1.0 and the darkening 0.
struct darken {
  brc_test::test_host t;
  Core& c = t.h.core;
  darken() {
    draw_kit::ready_list(t, c);
    t.place(brc_sym_ColorState);
    c.st_u32(t.place(brc_sym_DarkenLines_ptr), kLines);
    c.st_u32(t.place(brc_sym_DarkenStreaks_ptr), kStreaks);
    t.place(brc_sym_DarkenValue);
    c.fill(kLines, 0, DarkenLines::bytes);
    c.fill(kStreaks, 0, DarkenStreaks::bytes);
    gFadeValSet(c, EE_F32_ONE);
  }
  uint32_t value() const { return c.ld_u32(core_addr(c, brc_sym_DarkenValue)); }
  void set_value(uint32_t bits) { c.st_u32(core_addr(c, brc_sym_DarkenValue), bits); }
  uint32_t flags() const { return c.ld(brc_sym_g_info, GameInfo::flag_word); }
  void set_flags(uint32_t f) { c.st(brc_sym_g_info, GameInfo::flag_word, f); }
  uint32_t seed() const { return c.ld_u32(brc_sym_RandomSeed); }
  void set_seed(uint32_t s) { c.st_u32(brc_sym_RandomSeed, s); }
  uint32_t line(uint32_t i) const { return DarkenLines::line.at(i).in(kLines); }
  uint32_t streak(uint32_t k) const { return DarkenStreaks::streak.at(k).in(kStreaks); }
  void put_line(uint32_t i, int16_t position, int16_t speed) {
    c.st(line(i), DarkenLine::position, position);
    c.st(line(i), DarkenLine::speed, speed);
  }
  void put_streak(uint32_t k, int16_t position, int16_t row, int16_t speed) {
    c.st(streak(k), DarkenStreak::position, position);
    c.st(streak(k), DarkenStreak::row, row);
    c.st(streak(k), DarkenStreak::speed, speed);
  }
  int16_t position(uint32_t i) const { return c.ld(line(i), DarkenLine::position); }
  int16_t speed(uint32_t i) const { return c.ld(line(i), DarkenLine::speed); }
};

uint32_t next(uint32_t s) { return s * 5497u + 32681u; }

// A seed whose step number `n` (from 1) leaves `low` in the low six bits of Random's answer.
uint32_t seed_for(uint32_t n, uint32_t low) {
  for (uint32_t s = 0;; ++s) {
    uint32_t x = s;
    for (uint32_t k = 0; k < n; ++k) x = next(x);
    if ((x & 63) == low) return s;
  }
}

// The first request from 0 draws new lines (240 + 32 Random steps) and raises the value by 0.1 in
// single precision; further requests only raise it, until ten of them leave 0x3F7FFFFD and the
// eleventh stops at 1.0. Each request is consumed. Nothing is drawn until the value exceeds 0.1.
TEST(SuperDarken, RequestsRaiseTheValueFromFreshLines) {
  darken d;
  d.set_seed(77);
  KakuseiBG_Execute(d.c);
  EXPECT_EQ(d.value(), 0u) << "no request, no value: nothing";
  EXPECT_EQ(d.seed(), 77u);

  const uint32_t want[] = {0x3DCCCCCD, 0x3E4CCCCD, 0x3E999999};
  for (uint32_t n = 0; n < 3; ++n) {
    d.set_flags(BATTLE_DARKENED | 0x02);
    KakuseiBG_Execute(d.c);
    EXPECT_EQ(d.value(), want[n]) << n;
    EXPECT_EQ(d.flags(), 0x02u) << "the request is consumed, the other bits kept";
    EXPECT_EQ(draw_trace::seed_steps(77, d.seed()), 272) << "fresh lines only from 0";
    SpriteInit(d.c);
    KakuseiBG_Draw(d.c);
    EXPECT_EQ(draw_trace::trace(d.c).empty(), n == 0) << n;
  }
  EXPECT_EQ(d.position(0), 3 * d.speed(0)) << "the lines moved once a field";
  for (uint32_t n = 3; n < 11; ++n) {
    d.set_flags(BATTLE_DARKENED);
    KakuseiBG_Execute(d.c);
    if (n == 9) {
      EXPECT_EQ(d.value(), 0x3F7FFFFDu) << "ten requests";
    }
  }
  EXPECT_EQ(d.value(), 0x3F800000u) << "the eleventh clamps";
}

// Without the request alone, the value falls by 0.1 and the lines move; at 0 or below it is 0 and
// nothing moves. While a super finish is requested or runs the request stays and the value still
// falls; a request finding 0 then draws fresh lines but leaves the value at 0.
TEST(SuperDarken, TheValueFallsWithoutTheRequestAlone) {
  struct Case {
    uint32_t value, flags;
    uint32_t value_after;
    bool moved;
    int32_t steps;
  };
  const ee_f32 third{0x3E999999};
  const Case cases[] = {
      {third.bits, 0, (third - kStep).bits, true, 0},
      {third.bits, BATTLE_DARKENED | BATTLE_FINISH_RUNNING, (third - kStep).bits, true, 0},
      {third.bits, BATTLE_DARKENED | BATTLE_FINISH_REQUEST, (third - kStep).bits, true, 0},
      {kStep.bits, 0, 0, false, 0},
      {0, BATTLE_DARKENED | BATTLE_FINISH_RUNNING, 0, false, 272},
  };
  for (const Case& k : cases) {
    darken d;
    d.set_seed(5);
    d.put_line(0, 100, 20);
    d.put_streak(0, 100, 7, 50);
    d.set_value(k.value);
    d.set_flags(k.flags);
    KakuseiBG_Execute(d.c);
    EXPECT_EQ(d.value(), k.value_after) << std::hex << k.value << " " << k.flags;
    EXPECT_EQ(d.flags(), k.flags) << "nothing consumed";
    EXPECT_EQ(draw_trace::seed_steps(5, d.seed()), k.steps);
    if (k.steps == 0) {
      EXPECT_EQ(d.position(0), k.moved ? 120 : 100) << std::hex << k.value;
      EXPECT_EQ(d.c.ld(d.streak(0), DarkenStreak::position), k.moved ? 150 : 100);
    } else {
      EXPECT_EQ(d.position(0), 0) << "fresh, unmoved";
    }
  }
}

// A line's speed is 32 + Random's low six bits, times k / 120 + 0.3 in double precision (k the line's
// distance from the middle line 120), truncated; a streak's speed 48 + the low six bits of one step
// and its row the low byte of the next.
TEST(SuperDarken, FreshLinesAreFastAtTheEdgesAndSlowInTheMiddle) {
  struct Case {
    uint32_t line, low;
    int16_t speed;
  };
  const Case cases[] = {
      {0, 0, 41},     // 32 x 1.3
      {0, 63, 123},   // 95 x 1.3 = 123.5
      {120, 0, 9},    // 32 x 0.3 = 9.6
      {120, 63, 28},  // 95 x 0.3 = 28.5
      {60, 10, 33},   // 42 x 0.8 = 33.6
      {239, 0, 41},   // 32 x (119 / 120 + 0.3) = 41.33
  };
  for (const Case& k : cases) {
    darken d;
    d.set_seed(seed_for(k.line + 1, k.low));
    d.put_line(k.line, 500, 1);
    KakuseiBG_Clear(d.c);
    EXPECT_EQ(d.speed(k.line), k.speed) << k.line << " " << k.low;
    EXPECT_EQ(d.position(k.line), 0);
  }
  darken d;
  d.set_seed(1234);
  d.put_streak(15, 900, 3, 3);
  KakuseiBG_Clear(d.c);
  uint32_t s = 1234;
  for (uint32_t i = 0; i < DARKEN_LINES; ++i) s = next(s);
  for (uint32_t k = 0; k < DARKEN_STREAKS; ++k) {
    const uint32_t speed = next(s), row = next(speed);
    s = row;
    auto st = d.c.record<DarkenStreak>(d.streak(k));
    EXPECT_EQ(st.ld(DarkenStreak::speed), int16_t((speed & 63) + 48)) << k;
    EXPECT_EQ(st.ld(DarkenStreak::row), int16_t(row & 0xFF)) << k;
    EXPECT_EQ(st.ld(DarkenStreak::position), 0) << k;
  }
  EXPECT_EQ(d.seed(), s);
}

// A line whose head passes 1,280 goes back by 640; a streak passing it starts again at 0 on its row.
TEST(SuperDarken, LinesAndStreaksWrapPast1280) {
  darken d;
  d.set_value(0x3F000000);
  d.put_line(0, 1270, 20);
  d.put_line(1, 1260, 20);
  d.put_streak(0, 1270, 33, 11);
  d.put_streak(1, 1269, 34, 11);
  KakuseiBG_Execute(d.c);
  EXPECT_EQ(d.position(0), 650) << "1,290 goes back to 650";
  EXPECT_EQ(d.position(1), 1280) << "1,280 stays";
  EXPECT_EQ(d.c.ld(d.streak(0), DarkenStreak::position), 0);
  EXPECT_EQ(d.c.ld(d.streak(0), DarkenStreak::row), 33);
  EXPECT_EQ(d.c.ld(d.streak(1), DarkenStreak::position), 1280);
}

std::string strip(float z, std::vector<draw_trace::vertex> v) {
  draw_trace::prim p;
  p.k = draw_trace::kind::strip;
  p.depth = z;
  p.v = std::move(v);
  return draw_trace::line(p);
}

// Above 0.1 the backdrop is black, then each line's wedges (7 x speed long, every 14 x speed to the
// left of its head, in its speed's colour fading to black) at depth 710, then the 16 streaks at 701,
// every colour darkened by the value through the current grey.
TEST(SuperDarken, TheBackdropDrawsWedgesAndStreaks) {
  darken d;
  d.set_value(EE_F32_ONE.bits);
  d.put_line(5, 100, 20);   // one wedge: 100 - 280 is below 0
  d.put_line(6, 300, 10);   // heads 300, 160, 20
  d.put_line(7, 1, 7);      // colour 0
  d.put_line(8, 1, 103);    // colour 12, the last
  d.put_line(9, 1, 104);    // past the table: colour 0
  for (uint32_t k = 0; k < DARKEN_STREAKS; ++k) d.put_streak(k, int16_t(100 + k), int16_t(k), 10);
  KakuseiBG_Draw(d.c);
  const std::vector<draw_trace::prim> got = draw_trace::trace(d.c);
  ASSERT_EQ(got.size(), 1u + 1 + 3 + 3 + DARKEN_STREAKS);
  EXPECT_EQ(got[0].v.size(), 4u) << "the black backdrop first";
  EXPECT_EQ(got[0].depth, 1000.0f);
  EXPECT_EQ(got[0].v[0].rgba, rgb_conv2(0));
  const uint32_t black = rgb_conv2(0xFF000000);
  auto wedge = [&](float p, float y, float len, uint32_t colour) {
    const uint32_t cc = rgb_conv2(colour);
    return strip(710, {{p, y, cc, 0, 0}, {p - len, y, black, 0, 0}, {p, y + 1, cc, 0, 0}});
  };
  std::vector<std::string> lines;
  for (size_t i = 1; i < got.size(); ++i) lines.push_back(draw_trace::line(got[i]));
  EXPECT_EQ(lines[0], wedge(100, 10, 140, 0xFF000080));  // 20 / 8: colour 2
  EXPECT_EQ(lines[1], wedge(300, 12, 70, 0xFF000060));  // colour 1
  EXPECT_EQ(lines[2], wedge(160, 12, 70, 0xFF000060));
  EXPECT_EQ(lines[3], wedge(20, 12, 70, 0xFF000060));
  EXPECT_EQ(lines[4], wedge(1, 14, 49, 0xFF000040));
  EXPECT_EQ(lines[5], wedge(1, 16, 721, 0xFFF060FF));
  EXPECT_EQ(lines[6], wedge(1, 18, 728, 0));
  const uint32_t head = rgb_conv2(0xC0FFFFFF), tail = rgb_conv2(0x80FFFFFF);
  EXPECT_EQ(lines[7], strip(701, {{100, 0, head, 0, 0}, {100, 2, head, 0, 0}, {60, 0, tail, 0, 0}, {60, 2, tail, 0, 0}}));
  EXPECT_EQ(lines[22], strip(701, {{115, 30, head, 0, 0}, {115, 32, head, 0, 0}, {75, 30, tail, 0, 0}, {75, 32, tail, 0, 0}}));
  EXPECT_EQ(d.c.ld(core_addr(d.c, brc_sym_ColorState), ColorState::current), 0xFFFFFFu)
      << "the current colour back to the fade grey";
}

// At half the value every channel is scaled to 127 / 255; at 0.1 or less nothing is drawn.
TEST(SuperDarken, TheValueDarkensTheColours) {
  darken d;
  d.put_line(5, 100, 20);
  d.set_value(0x3F000000);
  KakuseiBG_Draw(d.c);
  const std::vector<draw_trace::prim> got = draw_trace::trace(d.c);
  ASSERT_GT(got.size(), 1u);
  EXPECT_EQ(got[1].v[0].rgba, rgb_conv2(0xFF00003F)) << "0x80 x 127 / 255";
  for (uint32_t bits : {kStep.bits, 0x3DCCCCCCu, 0u}) {
    darken e;
    e.put_line(5, 100, 20);
    e.set_value(bits);
    KakuseiBG_Draw(e.c);
    EXPECT_TRUE(draw_trace::trace(e.c).empty()) << std::hex << bits;
  }
}

// A line standing still with its head on screen would be drawn without end: it traps, naming it.
TEST(SuperDarken, AStillLineOnScreenTraps) {
  darken d;
  d.set_value(EE_F32_ONE.bits);
  d.put_line(3, 5, 0);
  EXPECT_EQ(brc_test::trap_what([&] { KakuseiBG_Draw(d.c); }), "KakuseiBG_Draw: line 3 has speed 0");
}

}  // namespace super_darken_test
