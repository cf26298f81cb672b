#include <gtest/gtest.h>

#include <vector>

#include "game/battle/random.h"
#include "game/effects/creature_kit.h"
#include "game/effects/creatures.h"
#include "game/effects/stage_creatures.h"
#include "game/system/libc.h"
#include "game/battle/rows/effects.h"

namespace creatures_small_test {

using creature_kit::stage;

constexpr uint32_t kReent = 0x960000;  // the C library's record, clear of the kit's areas
constexpr uint32_t kBreak = 0x980000;

uint32_t next(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }
bool alive(const Core& c, uint32_t w) { return (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0; }

// A falling leaf's first field: three draws of Random and one of the C library's rand, each from
// its own seed; the sway's limit, then the turns of its sway.
TEST(SmallCreatures, LeafFallsAndSwaysWithBothGenerators) {
  for (uint32_t seed : {11u, 0xCAFEu, 0x7FFF1234u}) {
    stage f(STAGE_BK);
    clib_initial_data(f.c, kReent, kBreak);
    clib::srand(f.c, 1234);
    f.table(brc_sym_StageActTb_128_2, {{0, CORE_FN(SBKObj_Momiji, 0)}});
    const uint32_t w = f.create(128, {EFFECT_AT, -200000, 0});
    f.seed(seed);
    EXPECT_EQ(f.field(), 3) << "Random three times";
    const uint32_t rand_seed = 1234u * 1103515245u + 12345u;
    EXPECT_EQ(f.c.ld(clib::errno_addr(f.c), ReentRecord::rand_seed), rand_seed) << "rand once, from its own seed";
    const uint32_t r1 = next(seed), r2 = next(r1), r3 = next(r2);
    const int32_t limit = -128 - int32_t(r2 & 127);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), int32_t((rand_seed & 0x7FFFFFFF) & 1023) * 100 - 1);
    const int32_t fall = int32_t((r3 & 127) | 128);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -102400 + fall);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actvalue2), limit);
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), 1);
    EXPECT_EQ(f.c.ld(w, CharacterWork::priority), (r1 & 1) != 0 ? 110 : 400);
    EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), (r1 & 1) != 0 ? -1 : 750) << "a far leaf is smaller";

    // Its x speed falls by 1 a field to the limit (one draw there), then rises by 2 to 0 (two).
    const int32_t l = -limit;
    std::vector<int32_t> steps;
    for (int32_t k = 1; k < l + (l + 1) / 2; ++k) steps.push_back(f.field());
    for (int32_t k = 1; k < static_cast<int32_t>(steps.size()) + 1; ++k) {
      const int32_t want = k == l - 1 ? 1 : k == l - 1 + (l + 1) / 2 ? 2 : 0;
      EXPECT_EQ(steps[size_t(k - 1)], want) << "field " << k << " limit " << limit;
    }
    EXPECT_GE(f.c.ld(w, CharacterWork::xspeed), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::slidex), 0) << "swaying back the other way";
    EXPECT_EQ(f.c.ld(clib::errno_addr(f.c), ReentRecord::rand_seed), rand_seed) << "rand only in its first field";
  }
}

// Only falling below y 8000 removes a leaf: the y it had when the field began decides.
TEST(SmallCreatures, LeafLeavesBelowTheFloor) {
  for (const int32_t y : {8000, 8001}) {
    stage f(STAGE_BK);
    clib_initial_data(f.c, kReent, kBreak);
    f.table(brc_sym_StageActTb_128_2, {{0, CORE_FN(SBKObj_Momiji, 0)}});
    const uint32_t w = f.create(128, {EFFECT_AT, -200000, 0});
    f.field();
    f.c.st(w, CharacterWork::posy, y);
    f.c.st(w, CharacterWork::xspeed, -10);
    const int32_t steps = f.field();
    EXPECT_EQ(alive(f.c, w), y == 8000) << y;
    EXPECT_EQ(steps, 0);
    if (y == 8000) { EXPECT_EQ(f.c.ld(w, CharacterWork::posy), 8000 + f.c.ld(w, CharacterWork::yspeed)); }
  }
}

// Smoke: thrown at 600 and slowed by 10 a field, rising 180 a field, growing 200 thousandths and
// fading 5 a field with the byte wrapping, until its animation ends.
TEST(SmallCreatures, SmokeDriftsFadesAndWraps) {
  stage f(STAGE_MY);
  f.table(brc_sym_StageActTb_128_5, {{0, CORE_FN(SMYObj_Smoke, 0)}});
  f.creature_anime(0, 60);
  const uint32_t w = f.create(128, {EFFECT_AT, 31000, -42000});
  std::vector<int> alphas;
  int32_t x = 31000;
  for (int k = 0; k < 60; ++k) {
    EXPECT_EQ(f.field(), 0);
    if (!alive(f.c, w)) break;
    const int32_t v = 600 - 10 * k;
    x += v + (v - 10);  // the act's own step, then the pass's with the new speed
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), x) << k;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -42000 - 180 * (k + 1)) << k;
    EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), int16_t(1000 + 200 * (k + 1))) << k;
    alphas.push_back(f.c.ld(w, CharacterWork::alpha));
  }
  ASSERT_GE(alphas.size(), 53u);
  EXPECT_EQ(alphas[0], 250);
  EXPECT_EQ(alphas[50], 0);
  EXPECT_EQ(alphas[51], 251) << "the alpha byte wraps";
  EXPECT_FALSE(alive(f.c, w)) << "gone once its animation ended";
}

// A steam pair: both run the first act in the field they are made, drawing two numbers each; the
// second (made at x -102400) then changes act, so its draws were spent for nothing.
TEST(SmallCreatures, SteamPairRisesAndFades) {
  stage f(STAGE_JM);
  f.table(brc_sym_StageActTb_128_4, {{0, CORE_FN(SJMObj_Steam1, 0)}, {1, CORE_FN(SJMObj_Steam2, 0)}});
  const uint32_t first = f.create(128, {EFFECT_AT, 102400, 102400});
  const uint32_t second = f.create(128, {EFFECT_AT, -102400, 102400});
  f.seed(0x5151);
  EXPECT_EQ(f.field(), 4);
  const uint32_t r1 = next(0x5151), r2 = next(r1);
  const int32_t xs = ((r2 & 1) != 0 ? -1 : 1) * int32_t(r1 & 3) * 25;
  EXPECT_EQ(f.c.ld(first, CharacterWork::xspeed), xs);
  EXPECT_EQ(f.c.ld(first, CharacterWork::posx), 25500 + xs);
  EXPECT_EQ(f.c.ld(first, CharacterWork::posy), -52100);
  EXPECT_EQ(f.c.ld(second, CharacterWork::nextact), 1);
  std::vector<int> a1, a2;
  for (int k = 1; k < 60; ++k) {
    EXPECT_EQ(f.field(), 0) << k;
    a1.push_back(f.c.ld(first, CharacterWork::alpha));
    a2.push_back(f.c.ld(second, CharacterWork::alpha));
  }
  EXPECT_EQ(f.c.ld(second, CharacterWork::xspeed), 150) << "the second act's own speed";
  EXPECT_EQ(f.c.ld(second, CharacterWork::scalex), 1500 + 10 * (59 - 10)) << "growing 10 a field once fading";
  // First: 10 a field up to 200 (its first field gave 10), then down by 1 a field.
  EXPECT_EQ(a1[0], 20);
  EXPECT_EQ(a1[18], 200);
  EXPECT_EQ(a1[19], 199);
  EXPECT_EQ(a1[30], 188);
  EXPECT_EQ(f.c.ld(first, CharacterWork::scalex), 1000 + 20 * (59 - 19));
  // Second: its own act from field 1: 10, 20 .. 100, then down by 1 every other field.
  EXPECT_EQ(a2[0], 10);
  EXPECT_EQ(a2[9], 100);
  EXPECT_EQ(a2[10], 100) << "its act timer even";
  EXPECT_EQ(a2[11], 99);
  EXPECT_EQ(a2[12], 99);
  EXPECT_EQ(a2[13], 98);
  EXPECT_EQ(f.c.ld(second, CharacterWork::posy), -24100 - 100 * 58);
}

// A walker: speed and facing from its variant, a pose after its countdown (one draw), then walking
// on with a new countdown; the depth bit puts it in front of the fighters.
TEST(SmallCreatures, WalkerPosesAndWalksOn) {
  for (const int16_t variant : {0, 1, 2, 3}) {
    stage f(STAGE_PO);
    f.table(brc_sym_StageActTb_128_6,
            {{0, CORE_FN(SPOObj_Walk, 0)}, {1, CORE_FN(SPOObj_Stand, 0)}, {2, CORE_FN(SPOObj_Stop, 0)}});
    f.creature_anime(1, 5);
    f.creature_anime(2, 5);
    const bool back = (variant & 1) != 0;
    const uint32_t w = f.create(128, {EFFECT_AT | EFFECT_ACTWORK | EFFECT_VALUES, back ? 50000 : -50000, 3600, 650, 0, 0, variant});
    f.seed(0x77);
    EXPECT_EQ(f.field(), 1);
    const uint32_t r = next(0x77);
    const int32_t countdown = int32_t(r & 127) + 63;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), back ? -300 : 300);
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), back ? 1 : 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), 650);
    EXPECT_EQ(f.c.ld(w, CharacterWork::priority), (variant & 2) != 0 ? 100 : 400);
    for (int32_t k = 1; k < countdown; ++k) ASSERT_EQ(f.field(), 0) << k;
    const uint32_t before = f.seed();
    EXPECT_EQ(f.field(), 1) << "the countdown ran out";
    const uint32_t pick = next(before);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 0x10002 - int32_t(pick & 1));
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 0);
    const int32_t x = f.c.ld(w, CharacterWork::posx);
    int32_t fields = 0;
    while (f.c.ld(w, CharacterWork::actno) != 0 || fields == 0) {
      const int32_t steps = f.field();
      EXPECT_EQ(steps, f.c.ld(w, CharacterWork::actno) == 0 ? 1 : 0) << "a new countdown as it walks on";
      EXPECT_EQ(f.c.ld(w, CharacterWork::priority), (variant & 2) != 0 ? 100 : 400);
      ASSERT_LT(++fields, 20);
    }
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), x + (back ? -300 : 300)) << "walking on, the same way";
    EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), 650);
  }
}

// The walker leaves 800 pixels past the centre on the side it walks to.
TEST(SmallCreatures, WalkerLeavesOnTheFarSide) {
  struct Case {
    int16_t variant;
    int32_t x;
    bool stays;
  };
  const Case cases[] = {{0, 79999, true}, {0, 80000, false}, {1, -79999, true}, {1, -80000, false},
                        {0, -90000, true}, {1, 90000, true}};
  for (const Case& k : cases) {
    stage f(STAGE_PO);
    f.table(brc_sym_StageActTb_128_6, {{0, CORE_FN(SPOObj_Walk, 0)}});
    const uint32_t w = f.create(128, {EFFECT_AT | EFFECT_ACTWORK | EFFECT_VALUES, k.x, 3600, 650, 0, 0, k.variant});
    f.field();
    EXPECT_EQ(alive(f.c, w), k.stays) << k.variant << " at " << k.x;
  }
}

}  // namespace creatures_small_test
