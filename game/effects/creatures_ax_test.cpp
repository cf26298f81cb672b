#include <gtest/gtest.h>

#include <vector>

#include "game/battle/random.h"
#include "game/effects/creature_kit.h"
#include "game/effects/creatures.h"
#include "game/effects/stage_creatures.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/effects.h"

namespace creatures_ax_test {

using creature_kit::stage;

uint32_t next(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }
bool alive(const Core& c, uint32_t w) { return (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0; }

// Stage 1 with the pig's acts at the numbers they ask for and the rain at 0 of the second kind.
struct farm : stage {
  farm() : stage(STAGE_AX) {
    brc_test::write_data(c, brc_data_creatures_ax);
    table(brc_sym_StageActTb_128_1, {{0, CORE_FN(SAXObj_Siting, 0)},
                                     {1, CORE_FN(SAXObj_Walk, 0)},
                                     {2, CORE_FN(SAXObj_Sitdown, 0)},
                                     {3, CORE_FN(SAXObj_Standup, 0)},
                                     {4, CORE_FN(SAXObj_Trun, 0)},
                                     {5, CORE_FN(SAXObj_BUTAPriority, 0)}});
    table(brc_sym_StageActTb_129_1, {{0, CORE_FN(SAXObj_Rain, 0)}});
    for (int16_t n = 0; n < 5; ++n) creature_anime(n, 4);
  }
  void camera(int32_t x) { c.st_u32(t.place(brc_sym_camera_x), uint32_t(x)); }
};

// A new splash draws three numbers: its x, its depth row (y, scale, alpha) and its side; the camera's
// x is added and a place right of 60000 is brought back by 51200 once.
TEST(AxStage, RainSplashPlacedAndWrappedOnce) {
  const int32_t ys[] = {2000, 1000, 0, -2000, -4000, -6000, -8000, -9000};
  const int16_t scales[] = {1000, 950, 900, 850, 800, 700, 600, 500};
  const uint8_t alphas[] = {128, 108, 88, 68, 58, 48, 38, 28};
  for (const int32_t cam : {0, 30000, 60000, 130000}) {
    for (uint32_t seed : {1u, 0x8001u, 0x13579u, 0xFFFF0000u}) {
      farm f;
      f.camera(cam);
      const uint32_t w = f.create(129, {EFFECT_ACT});
      f.seed(seed);
      EXPECT_EQ(f.field(), 3);
      const uint32_t r1 = next(seed), r2 = next(r1), r3 = next(r2);
      const int32_t x0 = int32_t(r1 & 511) * 100 * ((r3 & 1) != 0 ? -1 : 1) + cam;
      const int32_t x = f.c.ld(w, CharacterWork::posx);
      EXPECT_EQ(x, x0 >= 60001 ? x0 - 51200 : x0) << cam << "/" << seed;
      if (x0 - 51200 >= 60001) { EXPECT_GT(x, 60000) << "wrapped once only: still right of the screen"; }
      EXPECT_EQ(f.c.ld(w, CharacterWork::posy), ys[r2 & 7]);
      EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), scales[r2 & 7]);
      EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), alphas[r2 & 7]);
    }
  }
}

// A splash lives as long as its one-shot animation: gone in the field the act sees it ended; the
// last-field and cycle flags do not end it.
TEST(AxStage, RainSplashLastsItsAnimation) {
  farm f;
  f.camera(0);
  f.creature_anime(1, 2, ANIME_MODE_LOOP);
  const uint32_t once = f.create(129, {EFFECT_ACT});
  const uint32_t loops = f.create(129, {EFFECT_ACT});
  f.field();
  SetAnimeNo(f.c, loops, 1);  // a looping one never ends
  std::vector<bool> seen;
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(f.field(), 0) << "only a new splash draws";
    seen.push_back(alive(f.c, once));
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false, false, false, false, false}));
  EXPECT_TRUE(alive(f.c, loops));
}

// The pig from the stage's set-up: sitting (its wait drawn in its first field), standing up, walking
// (one draw for its speed's sign), each act putting it behind the scenery in its first field.
TEST(AxStage, PigSitsStandsAndWalks) {
  farm f;
  const uint32_t w = f.create(128, {EFFECT_AT, 5000, -3000});
  f.c.st(w, CharacterWork::direction, uint8_t(1));
  f.seed(0xABC);
  EXPECT_EQ(f.field(), 1);
  const int32_t wait = int32_t(next(0xABC) & 511) + 255;
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), wait - 1);
  EXPECT_EQ(f.c.ld(w, CharacterWork::priority), 470);
  EXPECT_EQ(f.c.ld(w, CharacterWork::shadowpriority), 480);
  for (int32_t k = 1; k < wait - 1; ++k) ASSERT_EQ(f.field(), 0) << k;
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1);
  EXPECT_EQ(f.field(), 0);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 3) << "stands up when the wait runs out";
  EXPECT_EQ(f.field(), 0);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 3);
  EXPECT_EQ(f.c.ld(w, CharacterWork::priority), 470) << "behind again in the new act's first field";
  int32_t fields = 0;
  while (f.c.ld(w, CharacterWork::nextact) != 1) {
    const int32_t steps = f.field();
    ASSERT_EQ(steps, f.c.ld(w, CharacterWork::nextact) == 1 ? 1 : 0) << "a draw only as it stands";
    ASSERT_LT(++fields, 10);
  }
  const int32_t walk = int32_t(f.seed() & 1023) + 511;
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), walk);
  const uint32_t before = f.seed();
  EXPECT_EQ(f.field(), 1);
  const int32_t v = (next(before) & 63) == 0 ? 50 : -50;
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), v) << "facing 1: the drawn speed as it is";
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), walk - 1);
  EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), 1);
  EXPECT_EQ(f.c.ld(w, CharacterWork::priority), 470);
}

// One walking field from planted counts: the turn's chance only at 192, 224, 256 ...; the turn at
// the stage's edges once it walked more than 60 fields; the end of the walk.
TEST(AxStage, PigWalkTurnChecks) {
  struct Case {
    int32_t walked, x;
    int16_t left;
    int32_t draws;
    bool forced;     // act 4 asked for whatever the draw
    int32_t next;    // when not forced and no draw: -1; 2 for the walk's end
  };
  const Case cases[] = {
      {180, 0, 50, 0, false, -1},      {191, 0, 50, 1, false, -1},     {223, 0, 50, 1, false, -1},
      {255, 0, 50, 1, false, -1},      {159, 0, 50, 0, false, -1},     {200, 0, 50, 0, false, -1},
      {60, 36000, 50, 0, true, 4},     {60, 35999, 50, 0, false, -1},  {60, -36000, 50, 0, true, 4},
      {60, -35999, 50, 0, false, -1},  {59, 40000, 50, 0, false, -1},  {191, 0, 1, 0, false, 2},
  };
  for (uint32_t seed : {0xFu, 0x11u, 0x2345u}) {  // 0xF: the draw turns it
    for (const Case& k : cases) {
      farm f;
      const uint32_t w = f.create(128, {EFFECT_AT | EFFECT_ACT, k.x, -3000, 0, 0, 1});
      f.field();
      f.c.st(w, CharacterWork::posx, k.x);
      f.c.st(w, CharacterWork::xspeed, 0);
      f.c.st(w, CharacterWork::pushx, k.walked);
      f.c.st(w, CharacterWork::actwork, k.left);
      f.c.st(w, CharacterWork::nextact, -1);
      f.seed(seed);
      EXPECT_EQ(f.field(), k.draws) << k.walked << " at " << k.x;
      int32_t want = k.next;
      if (k.draws == 1 && (next(seed) & 15) == 0) want = 4;
      if (k.forced) want = 4;
      EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), want) << k.walked << " at " << k.x << " seed " << seed;
      EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), k.left == 1 ? k.walked : k.walked + 1) << k.walked;
    }
  }
}

}  // namespace creatures_ax_test
