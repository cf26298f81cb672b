#include "game/effects/chase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/random.h"
#include "game/battle/screen.h"
#include "game/draw/boxes.h"
#include "game/draw/draw_kit.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/chase_draw.h"
#include "game/effects/creature_kit.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/chase.h"
#include "game/effects/rows/chase_draw.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace chase_test {

constexpr uint32_t kOne = 0x3F800000, kHalf = 0x3F000000;

int32_t counter(const Core& c) { return c.ld_s32(core_addr(c, brc_sym_ChaseCounter)); }

// The fade by counter value: the class at the level fades, those below are gone, those above whole.
TEST(Chase, FadeByCounter) {
  struct Case {
    int32_t counter;
    uint32_t classes[3];
    int32_t draw;  // IsChaseEffectDraw
  };
  const Case cases[] = {
      {-100, {kOne, kOne, kOne}, 0},  {0, {kOne, kOne, kOne}, 0},    {1, {0x3F7D70A4, kOne, kOne}, 1},
      {50, {kHalf, kOne, kOne}, 1},    {150, {0, kHalf, kOne}, 2},    {199, {0, 0x3C23D70A, kOne}, 2},
      {200, {0, 0, kOne}, 3},          {250, {0, 0, kHalf}, 3},
  };
  for (const Case& k : cases) {
    brc_test::test_core t;
    for (auto row : {brc_sym_ChaseCounter, brc_sym_ChaseTrnsl, brc_sym_ChaseFadeOn, brc_sym_ChaseLevel}) t.place(row);
    SetChaseTrnsl(t.c, k.counter);
    t.c.st_u32(core_addr(t.c, brc_sym_ChaseCounter), uint32_t(k.counter));
    for (int32_t d = 0; d < 3; ++d) EXPECT_EQ(GetChaseTrnsl(t.c, d).bits, k.classes[d]) << k.counter << " class " << d;
    EXPECT_EQ(IsChaseFade(t.c), k.counter >= 1 ? 1 : 0) << k.counter;
    EXPECT_EQ(IsChaseEffectDraw(t.c), k.draw) << k.counter;
  }
}

// The counter over a fight: chased with the camera 20,000 up it closes on 100 by a fifth of the gap
// (at least 5); the chase's end keeps it climbing for the 60-field hold, then it sinks a tenth of the
// way to -50 a field, and from below 1 it is 0.
struct counting : creature_kit::stage {
  counting() : creature_kit::stage(1) {
    for (auto row : {brc_sym_ChaseCounter, brc_sym_ChaseHold, brc_sym_ChaseTrnsl, brc_sym_ChaseFadeOn,
                     brc_sym_ChaseLevel, brc_sym_WaterFalls, brc_sym_StripEffectState})
      t.place(row);
    ChaseInit(c);
  }
  void chased(bool on) { c.st(data(0), PlayerData::chase, int32_t(on ? 30 : 0)); }
  void camera(int32_t height) { c.st_u32(core_addr(c, brc_sym_ScrollY), uint32_t(-height)); }
  std::vector<int32_t> run(int n) {
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) {
      ChaseFadeOutExe(c);
      out.push_back(counter(c));
    }
    return out;
  }
};

TEST(Chase, CounterFollowsTheCamera) {
  counting f;
  EXPECT_EQ(counter(f.c), -100);
  f.camera(0);
  EXPECT_EQ(f.run(1), std::vector<int32_t>{0}) << "below 1 is 0";
  f.chased(true);
  f.camera(20000);
  EXPECT_EQ(f.run(7), (std::vector<int32_t>{20, 36, 48, 58, 66, 72, 77}));
  // The camera drops below 10,099: the hold set while it was high keeps the climb.
  f.camera(5000);
  EXPECT_EQ(f.run(2), (std::vector<int32_t>{82, 87}));
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_ChaseHold)), 60) << "not counted down while chasing";
  // The chase ends: 60 more fields of climbing towards -50 + 50 ... then the sink.
  f.chased(false);
  const std::vector<int32_t> after = f.run(61);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(after[size_t(i)], 92 + 5 * i) << "hold field " << i;
  EXPECT_EQ(after[60], 387 + (-387 - 50) / 10) << "the hold over, it sinks";
}

TEST(Chase, CounterSinksWithoutAChase) {
  counting f;
  f.camera(0);
  f.c.st_u32(core_addr(f.c, brc_sym_ChaseCounter), 300);
  EXPECT_EQ(f.run(2), (std::vector<int32_t>{265, 234}));
  f.c.st_u32(core_addr(f.c, brc_sym_ChaseCounter), 300);
  f.camera(40000);  // so high the counter holds 10 fields
  EXPECT_EQ(f.run(1), std::vector<int32_t>{300});
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_ChaseHold)), 10);
}

// The reset: counter -100, the fade off, the waterfalls at their edges 400 apart, the strip word 0.
TEST(Chase, InitResetsTheWaterfalls) {
  brc_test::test_core t;
  for (auto row : {brc_sym_ChaseCounter, brc_sym_ChaseHold, brc_sym_ChaseTrnsl, brc_sym_ChaseFadeOn,
                   brc_sym_ChaseLevel, brc_sym_WaterFalls, brc_sym_StripEffectState})
    t.c.fill(t.place(row), 0x5A, 4);
  t.c.fill(core_addr(t.c, brc_sym_WaterFalls), 0x5A, WaterFall::bytes * WATER_FALLS);
  ChaseInit(t.c);
  const int32_t want[6][4] = {{640, -8, 0, 0}, {640, -8, 400, 0}, {640, -8, 800, 0},
                              {0, 8, 0, 0},    {0, 8, 400, 0},    {0, 8, 800, 0}};
  for (uint32_t k = 0; k < 6; ++k) {
    const uint32_t w = core_addr(t.c, brc_sym_WaterFalls) + WaterFall::bytes * k;
    EXPECT_EQ(t.c.ld(w, WaterFall::x), want[k][0]) << k;
    EXPECT_EQ(t.c.ld(w, WaterFall::x_step), want[k][1]) << k;
    EXPECT_EQ(t.c.ld(w, WaterFall::y_offset), want[k][2]) << k;
    EXPECT_EQ(t.c.ld(w, WaterFall::word_12), want[k][3]) << k;
    EXPECT_EQ(t.c.ld(w, WaterFall::ring_index), 0x5A5A5A5A) << k << ": the rest stays";
  }
  EXPECT_EQ(counter(t.c), -100);
  EXPECT_EQ(t.c.ld_u32(core_addr(t.c, brc_sym_ChaseTrnsl)), kOne);
  for (auto row : {brc_sym_ChaseHold, brc_sym_ChaseFadeOn, brc_sym_ChaseLevel, brc_sym_StripEffectState})
    EXPECT_EQ(t.c.ld_u32(core_addr(t.c, row)), 0u);
}

// The drawing: a memory ready for draw calls, the camera at rest, the far layers whole.
struct drawing {
  brc_test::test_host t;
  Core& c = t.h.core;
  static constexpr uint32_t kScreen = 0x1800000, kView = 0x1800100;
  drawing() {
    draw_kit::ready_list(t, c);
    c.st_u32(t.place(brc_sym_ScreenWork_ptr), kScreen);
    c.st(kScreen, ScreenWork::scale_x, ee_f32{kOne});
    c.st_u32(t.place(brc_sym_BgView_ptr), kView);
    for (auto row : {brc_sym_ScrollX, brc_sym_ScrollY, brc_sym_BgOffsetY, brc_sym_ChaseScroll, brc_sym_ChaseStrength,
                     brc_sym_WaterFalls, brc_sym_ChaseCounter, brc_sym_ChaseStreaks, brc_sym_BgBrightness})
      t.place(row);
    for (uint32_t d = 0; d < 3; ++d)
      c.st(core_addr(c, brc_sym_BgBrightness), BgBrightness::depth_class.at(d), ee_f32{kOne});
    c.fill(core_addr(c, brc_sym_ChaseStreaks), 0, ChaseStreaks::bytes);
    c.st_u32(core_addr(c, brc_sym_ChaseScroll), 3);
  }
  uint32_t streak(uint32_t i) { return ChaseStreaks::streak.at(i).in(core_addr(c, brc_sym_ChaseStreaks)); }
};

// A streak born this field takes rand, Random, rand, rand (y, x, speed, life) and is not drawn.
TEST(Chase, StreaksAreBornFromBothGenerators) {
  drawing f;
  f.c.st_u32(core_addr(f.c, brc_sym_ChaseCounter), 150);
  clib::srand(f.c, 77);
  f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), 0x1234);
  ChaseEffectExe(f.c);
  EXPECT_TRUE(draw_trace::trace(f.c).empty()) << "born, not drawn";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_ChaseScroll)), 1198) << "3 - 5, then + 1200";
  uint64_t s = 77;
  auto rand_next = [&] {
    s = (s * 1103515245ull + 12345ull) % (1ull << 32);
    return int32_t(s % (1ull << 31));
  };
  uint32_t g = 0x1234;
  for (uint32_t i = 0; i < CHASE_STREAKS; ++i) {
    const int32_t y = rand_next() % 1000 * -100;
    g = g * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    const int32_t x = int32_t(g & 0xFFFF) % 640;
    const int32_t speed = rand_next() % 80 * 10 + 300;
    const int32_t life = (rand_next() & 0x3F) | 0x40;
    auto k = f.c.record<ChaseStreak>(f.streak(i));
    ASSERT_EQ(k.ld(ChaseStreak::y), y) << i;
    ASSERT_EQ(k.ld(ChaseStreak::x), x) << i;
    ASSERT_EQ(k.ld(ChaseStreak::speed), speed) << i;
    ASSERT_EQ(k.ld(ChaseStreak::life), life) << i;
    ASSERT_EQ(k.ld(ChaseStreak::fade_in), 32) << i;
  }
  // The next field draws each one, fading in: alpha byte 128 - 4 x 31 = 4.
  ChaseEffectExe(f.c);
  EXPECT_EQ(draw_trace::trace(f.c).size(), 2 * CHASE_STREAKS) << "two strips a streak";
  EXPECT_EQ(f.c.ld(f.streak(0), ChaseStreak::fade_in), 31);
}

// From counter 200 the back colour pulses: red v = (counter - 200, at most 200) x the far layers'
// brightness, green from v x 150 / 600 and a triangle wave of the field counter (low byte cut).
TEST(Chase, BackColourPulses) {
  struct Case {
    int32_t counter;
    uint32_t brightness, field;
    uint32_t colour;  // what the back colour is set to
  };
  const Case cases[] = {
      {240, kOne, 0, 0x280500},    // v 40, g 10: (32 x 10 x 4) & ~0xFF
      {240, kHalf, 0, 0x140200},   // v 20, g 5
      {240, kOne, 0x24, 0x280900}, // bit 5 mirrors: 32 - 4 = 28, (60 x 10 x 4) & ~0xFF
      {500, kOne, 0, 0xC81900},    // v capped at 200, g 50
  };
  for (const Case& k : cases) {
    drawing f, want;
    f.c.st_u32(core_addr(f.c, brc_sym_ChaseCounter), uint32_t(k.counter));
    f.c.st(core_addr(f.c, brc_sym_BgBrightness), BgBrightness::depth_class.at(2), ee_f32{k.brightness});
    f.c.st_u32(core_addr(f.c, brc_sym_field_counter), k.field);
    f.c.fill(core_addr(f.c, brc_sym_ChaseStreaks), 0, ChaseStreaks::bytes);
    if (k.counter >= 251) f.c.st_u32(core_addr(f.c, brc_sym_ChaseStrength), 0);
    ChaseEffectExe(f.c);
    nlSetBackColor(want.c, k.colour, k.colour, k.colour);
    const std::vector<std::string> got = draw_trace::lines(f.c), expect = draw_trace::lines(want.c);
    ASSERT_FALSE(got.empty()) << k.counter;
    EXPECT_EQ(got[0], expect.at(0)) << k.counter << " " << std::hex << k.colour;
  }
}

// Nothing below counter 100, nor while a super finish is asked for or runs.
TEST(Chase, NothingDrawnBelowAHundredOrInAFinish) {
  struct Case {
    int32_t counter;
    uint8_t flags;
  };
  for (const Case& k : {Case{99, 0}, Case{300, 0x40}, Case{300, 0x80}}) {
    drawing f;
    f.c.st_u32(core_addr(f.c, brc_sym_ChaseCounter), uint32_t(k.counter));
    f.c.st(core_addr(f.c, brc_sym_g_info), GameInfo::flags, k.flags);
    ChaseEffectExe(f.c);
    EXPECT_TRUE(draw_trace::trace(f.c).empty()) << k.counter;
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_ChaseScroll)), 3) << k.counter << ": the scroll stands";
    EXPECT_EQ(f.c.ld(f.streak(0), ChaseStreak::life), 0) << k.counter;
  }
}

}  // namespace chase_test
