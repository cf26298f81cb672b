// JS's strip effect through what it leaves in the streak records and what it draws: the placing
// field's 384 draws of the C library's generator (the battle's untouched), the alphas and lengths by
// width, the shrink, the wraps at the field's edges, the gather, the fade to the state's end (that
// field still drawing), the pause that freezes and draws, and each direction's two strips.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/battle/random.h"
#include "game/system/rows/jobs.h"
#include "game/chars/js_tokoroten.h"
#include "game/chars/rows/js.h"
#include "game/draw/draw_kit.h"
#include "game/system/libc.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace js_tokoroten_test {

constexpr uint32_t kReent = 0x960000;  // the C library's record, clear of the rows
constexpr uint32_t kBreak = 0x980000;
constexpr uint64_t kAdditive = 0x8000000048;  // the blend word of mode 1

struct strips {
  brc_test::test_host t;
  Core& c = t.h.core;
  uint32_t streaks, state, direction, scale;
  strips() {
    draw_kit::ready_list(t, c);
    clib_initial_data(c, kReent, kBreak);
    streaks = t.place(brc_sym_JSStreaks);
    state = t.place(brc_sym_StripEffectState);
    direction = t.place(brc_sym_StripDirection);
    scale = t.place(brc_sym_StripScale);
    c.st_u32(brc_sym_Pause, 0);
  }
  uint32_t streak(uint32_t i) const { return JSStreaks::streak.at(i).in(streaks); }
  void set(uint32_t i, int32_t x, int32_t y, int32_t length, int32_t width, int32_t alpha) {
    c.st(streak(i), JSStreak::x, x);
    c.st(streak(i), JSStreak::y, y);
    c.st(streak(i), JSStreak::length, length);
    c.st(streak(i), JSStreak::width, width);
    c.st(streak(i), JSStreak::alpha, alpha);
  }
  // One field as the fight step runs it: the state word as it stands, then the drawing read back.
  std::vector<draw_trace::prim> field() {
    PacketBegin(c);
    SpriteInit(c);
    JSTokorotenExecute(c, c.ld_s32(state));
    return draw_trace::trace(c);
  }
  int32_t x(uint32_t i) const { return c.ld(streak(i), JSStreak::x); }
  int32_t y(uint32_t i) const { return c.ld(streak(i), JSStreak::y); }
  int32_t length(uint32_t i) const { return c.ld(streak(i), JSStreak::length); }
  int32_t alpha(uint32_t i) const { return c.ld(streak(i), JSStreak::alpha); }
};

// GS colour: channels as given, alpha (a + 1) / 2.
constexpr uint32_t gs(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return r | g << 8 | b << 16 | ((a + 1) >> 1) << 24;
}

TEST(JSStrip, PlacingDrawsTheCLibrarysGeneratorOnly) {
  strips f;
  clib::srand(f.c, 777);
  f.c.st_u32(f.state, STRIP_PLACE);
  f.c.st_u32(f.scale, STRIP_SCALE_FULL);
  const uint32_t battle_seed = 0x13579BDF;
  f.c.st_u32(brc_sym_RandomSeed, battle_seed);
  const auto drawn = f.field();
  // A twin of the generator gives the draws in order: x, y, width of streak 0, then streak 1 ...
  strips twin;
  clib::srand(twin.c, 777);
  for (uint32_t i = 0; i < JS_STREAKS; ++i) {
    const int32_t r1 = clib::rand(twin.c);
    const int32_t r2 = clib::rand(twin.c);
    const int32_t r3 = clib::rand(twin.c);
    const int32_t w = 2 * (r3 % 4) + 2;
    EXPECT_EQ(f.x(i), (r1 % 1280) * 100 - 32000) << i;
    EXPECT_EQ(f.y(i), (r2 % 896) * 100 - 22400) << i;
    EXPECT_EQ(f.c.ld(f.streak(i), JSStreak::width), w) << i;
    EXPECT_EQ(f.length(i), 72 + w) << i << ": the full scale";
  }
  EXPECT_EQ(clib::rand(f.c), clib::rand(twin.c)) << "exactly 384 draws";
  EXPECT_EQ(f.c.ld_u32(brc_sym_RandomSeed), battle_seed);
  EXPECT_EQ(f.c.ld_u32(f.state), uint32_t(STRIP_MOVE));
  EXPECT_EQ(drawn.size(), 2 * JS_STREAKS) << "drawn on the placing field too";
}

TEST(JSStrip, AlphaAndLengthByWidth) {
  strips f;
  f.c.st_u32(f.state, STRIP_PLACE);
  f.c.st_u32(f.scale, STRIP_SCALE_FULL);
  f.field();
  const std::vector<std::pair<int32_t, int32_t>> want = {{2, 248}, {4, 242}, {6, 235}, {8, 229}};
  std::vector<bool> seen(4);
  for (uint32_t i = 0; i < JS_STREAKS; ++i) {
    const int32_t w = f.c.ld(f.streak(i), JSStreak::width);
    ASSERT_TRUE(w == 2 || w == 4 || w == 6 || w == 8) << w;
    EXPECT_EQ(f.alpha(i), want[uint32_t(w / 2 - 1)].second) << w;
    seen[uint32_t(w / 2 - 1)] = true;
  }
  EXPECT_EQ(seen, std::vector<bool>(4, true));
}

// Shrinking: the scale loses 3 % a field, a width-2 streak's length follows (74, then 71, 69) and it
// moves by that length.
TEST(JSStrip, ShrinkingShortensAndMoves) {
  strips f;
  f.c.st_u32(f.scale, STRIP_SCALE_FULL);
  f.c.st_u32(f.direction, STRIP_TO_PLUS_X);
  f.set(0, 0, 0, 74, 2, 248);
  f.c.st_u32(f.state, STRIP_SHRINK);
  std::vector<int32_t> lengths, xs;
  for (int k = 0; k < 2; ++k) {
    f.field();
    lengths.push_back(f.length(0));
    xs.push_back(f.x(0));
  }
  EXPECT_EQ(lengths, (std::vector<int32_t>{71, 69}));
  EXPECT_EQ(xs, (std::vector<int32_t>{7100, 14000}));
  EXPECT_EQ(f.c.ld_s32(f.scale), 75272);
}

// Moving wraps a streak from 96,000 to -32,000 going +x, from -32,000 to 96,000 going -x, and from y
// 67,200 up by 89,600.
TEST(JSStrip, MovingWrapsAtTheEdges) {
  struct wrap_case {
    int32_t direction, x, y, length;
    int32_t x_after, y_after;
  };
  const wrap_case cases[] = {
      {STRIP_TO_PLUS_X, 95000, 0, 10, -32000, 1000},  {STRIP_TO_PLUS_X, 94000, 0, 10, 95000, 1000},
      {STRIP_TO_MINUS_X, -31000, 0, 10, 96000, 1000}, {STRIP_TO_MINUS_X, -30000, 0, 10, -31000, 1000},
      {STRIP_TO_PLUS_X, 0, 66200, 10, 1000, -22400},  {STRIP_TO_PLUS_X, 0, 66100, 10, 1000, 67100},
      {STRIP_UP, 5000, 66200, 10, 5000, -22400},
  };
  for (const wrap_case& k : cases) {
    strips f;
    f.c.st_u32(f.direction, uint32_t(k.direction));
    f.set(0, k.x, k.y, k.length, 2, 100);
    f.c.st_u32(f.state, STRIP_MOVE);
    f.field();
    EXPECT_EQ(f.x(0), k.x_after) << k.direction << " " << k.x;
    EXPECT_EQ(f.y(0), k.y_after) << k.direction << " " << k.y;
  }
}

// Gathering: lengths and scale 0, each head a 125th of the way to (32,000, 40,000); one already
// there stays.
TEST(JSStrip, GatheringDrawsTheHeadsIn) {
  strips f;
  f.c.st_u32(f.scale, 50000);
  f.set(0, 32000, 40000, 30, 4, 200);
  f.set(1, -93000, 90000, 30, 4, 200);
  f.c.st_u32(f.state, STRIP_GATHER);
  f.field();
  EXPECT_EQ(f.c.ld_s32(f.scale), 0);
  EXPECT_EQ(f.x(0), 32000);
  EXPECT_EQ(f.y(0), 40000);
  EXPECT_EQ(f.x(1), -93000 + 125000 / 125);
  EXPECT_EQ(f.y(1), 90000 - 50000 / 125);
  EXPECT_EQ(f.length(1), 0);
}

// Fading from alpha 248 takes 31 fields; the 32nd finds no streak lit, ends the state and still draws.
TEST(JSStrip, FadingEndsOnTheFieldAfterTheLastAlpha) {
  strips f;
  f.c.st_u32(f.direction, STRIP_UP);
  f.c.st_u32(f.scale, 20000);
  for (uint32_t i = 0; i < JS_STREAKS; ++i) f.set(i, 0, 0, 0, 2, i == 0 ? 248 : 3);
  f.c.st_u32(f.state, STRIP_FADE);
  std::vector<int32_t> alphas;
  uint32_t fields = 0;
  size_t last_drawn = 0;
  while (f.c.ld_u32(f.state) == uint32_t(STRIP_FADE) && fields < 40) {
    last_drawn = f.field().size();
    alphas.push_back(f.alpha(0));
    ++fields;
  }
  EXPECT_EQ(fields, 32u);
  EXPECT_EQ(alphas[0], 240);
  EXPECT_EQ(alphas[30], 0);
  EXPECT_EQ(f.alpha(1), 0) << "below 8: to 0 at once";
  EXPECT_EQ(last_drawn, 2 * JS_STREAKS);
  EXPECT_EQ(f.c.ld_s32(f.scale), 20000 + 32 * 1000);
  EXPECT_EQ(f.length(0), (20000 + 32 * 1000) * 74 / 80000);
  EXPECT_TRUE(f.field().empty()) << "off: nothing drawn";
}

TEST(JSStrip, PauseFreezesAndDraws) {
  for (const uint32_t pause : {1u, 2u, 128u, 143u, 3u}) {
    strips f;
    f.c.st_u32(brc_sym_Pause, pause);
    f.c.st_u32(f.direction, STRIP_TO_PLUS_X);
    f.set(0, 1000, 2000, 10, 2, 100);
    f.c.st_u32(f.state, STRIP_MOVE);
    EXPECT_EQ(f.field().size(), 2 * JS_STREAKS) << pause;
    const bool frozen = pause != 3;
    EXPECT_EQ(f.x(0), frozen ? 1000 : 2000) << pause;
  }
}

// One streak's two strips: a head at (x, y) with the alpha's white, the rest its dark blue; the tail
// twice the length against the travel; direction 3 draws nothing.
TEST(JSStrip, EachDirectionsStrips) {
  const float x = 100, y = 50, h = 2, tail = 20;  // width 4, length 10
  strips f;
  const uint32_t centre = gs(200, 0xFF, 0xFF, 0xFF), edge = gs(200, 0, 0, 0x80);
  using V = draw_trace::vertex;
  const std::vector<std::vector<V>> plus = {
      {{x + h, y - h, edge, 0, 0}, {x + h, y + h, edge, 0, 0}, {x, y, centre, 0, 0}, {x - h, y + h, edge, 0, 0}},
      {{x + h, y - h, edge, 0, 0}, {x - h - tail, y - h - tail, edge, 0, 0}, {x, y, centre, 0, 0}, {x - h, y + h, edge, 0, 0}}};
  const std::vector<std::vector<V>> minus = {
      {{x - h, y - h, edge, 0, 0}, {x - h, y + h, edge, 0, 0}, {x, y, centre, 0, 0}, {x + h, y + h, edge, 0, 0}},
      {{x - h, y - h, edge, 0, 0}, {x + h + tail, y - h - tail, edge, 0, 0}, {x, y, centre, 0, 0}, {x + h, y + h, edge, 0, 0}}};
  const ee_f32 d = ee_fpu_cvt_s_w(4) * ee_f32{0x3FB504F3u} * ee_f32{0x3F000000u};
  float dd;
  std::memcpy(&dd, &d.bits, 4);
  for (const int32_t direction : {STRIP_TO_MINUS_X, STRIP_TO_PLUS_X, STRIP_UP, 3}) {
    f.c.st_u32(f.direction, uint32_t(direction));
    for (uint32_t i = 0; i < JS_STREAKS; ++i) f.set(i, -200000, -200000, 0, 0, 0);
    f.set(0, 10050, 5099, 10, 4, 200);  // 100.5 and 50.99 pixels: the head at (100, 50)
    f.c.st_u32(f.state, STRIP_HOLD);
    const auto got = f.field();
    if (direction == 3) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 2 * JS_STREAKS) << direction;
    for (size_t s = 0; s < 2; ++s) {
      EXPECT_EQ(got[s].k, draw_trace::kind::strip);
      EXPECT_EQ(got[s].depth, 300.0f);
      EXPECT_EQ(got[s].alpha, kAdditive) << "drawn additively";
    }
    if (direction != STRIP_UP) {
      const auto& want = direction == STRIP_TO_PLUS_X ? plus : minus;
      EXPECT_EQ(got[0].v, want[0]) << direction;
      EXPECT_EQ(got[1].v, want[1]) << direction;
      continue;
    }
    // Straight up: a diamond of half-diagonal D = width x 1.41421354 x 0.5 and a tail below, each sum
    // of singles; the strip takes whole pixels.
    auto px = [](float v) { return float(int32_t(v)); };
    const std::vector<std::pair<float, float>> want0 = {{x - dd, y}, {x, y - dd}, {x, y}, {x + dd, y}};
    const std::vector<std::pair<float, float>> want1 = {{x - dd, y}, {x, y + dd + tail}, {x, y}, {x + dd, y}};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(got[0].v[k].x, px(want0[k].first)) << k;
      EXPECT_EQ(got[0].v[k].y, px(want0[k].second)) << k;
      EXPECT_EQ(got[1].v[k].x, px(want1[k].first)) << k;
      EXPECT_EQ(got[1].v[k].y, px(want1[k].second)) << k;
    }
    EXPECT_EQ(got[0].v[2].rgba, centre);
    EXPECT_EQ(got[1].v[1].rgba, edge);
  }
}

}  // namespace js_tokoroten_test
