#include <gtest/gtest.h>

#include <vector>

#include "game/battle/random.h"
#include "game/effects/creature_kit.h"
#include "game/effects/creatures.h"
#include "game/effects/creatures_dz.h"
#include "game/battle/rows/effects.h"

namespace creatures_dz_perched_test {

using creature_kit::stage;

uint32_t next(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }
bool alive(const Core& c, uint32_t w) { return (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0; }

// The test's act table of the perched creatures: the wait at 0 and the jump at 4, as the acts ask.
struct perch : stage {
  perch() : stage(STAGE_DZ) {
    table(brc_sym_StageActTb_129_10, {{0, CORE_FN(SDZObj2_Root, 0)},
                                      {1, CORE_FN(SDZObj2_Swing, 0)},
                                      {2, CORE_FN(SDZObj2_Smel, 0)},
                                      {3, CORE_FN(SDZObj2_Fly, 0)},
                                      {4, CORE_FN(SDZObj2_Jmp, 0)}});
    for (int16_t n = 0; n < 5; ++n) creature_anime(n, 4);
  }
};

// The wait is drawn in the act's first field only, counted down, and when it has run out two draws
// pick a new wait and the act after the jump; the jump hands over to it, and a new wait's first
// field draws its wait again.
TEST(DzPerched, WaitJumpAndWaitAgain) {
  perch f;
  const uint32_t w = f.create(129, {EFFECT_AT, 30400, -12500});
  f.seed(0x31);
  EXPECT_EQ(f.field(), 1);
  const int16_t wait = int16_t((next(0x31) & 255) + 128);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), wait);
  for (int16_t k = 1; k <= wait; ++k) {
    ASSERT_EQ(f.field(), 0) << k;
    ASSERT_EQ(f.c.ld(w, CharacterWork::actwork), wait - k);
  }
  const uint32_t before = f.seed();
  EXPECT_EQ(f.field(), 2) << "the wait ran out";
  const uint32_t r1 = next(before), r2 = next(r1);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 4);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), int16_t(r1 & 255));
  EXPECT_EQ(f.c.ld(w, CharacterWork::parentact), int16_t(r2 & 3));
  // The jump: no draws until its animation ends, then the act in +28.
  std::vector<int32_t> steps;
  while (f.c.ld(w, CharacterWork::actno) != uint16_t(r2 & 3) || steps.empty()) {
    steps.push_back(f.field());
    ASSERT_LT(steps.size(), 12u);
  }
  for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i], 0) << "jumping, field " << i;
  if ((r2 & 3) == 0) {
    EXPECT_EQ(steps.back(), 1) << "waiting again: its first field draws the wait";
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), int16_t((f.seed() & 255) + 128));
  }
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 30400) << "the perched creatures never move";
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -12500);
}

// One field of each act from a planted wait (+18) and +28.
TEST(DzPerched, ActsFromPlantedWaits) {
  struct Case {
    uint16_t act;
    int16_t wait;
    bool anime_done;
    int32_t draws, next;
    int16_t wait_after;  // -1: drawn
    bool facing_drawn, after_cleared;
  };
  const Case cases[] = {
      {1, 5, false, 0, -1, 4, false, false},  // swing counting
      {1, 0, false, 1, 4, -1, false, true},   // swing done: the jump, then the wait
      {2, 9, false, 0, -1, 8, false, false},  // sniff counting
      {2, 0, false, 2, 0, -1, true, false},   // sniff done: wait again, facing drawn
      {3, 7, false, 0, -1, 7, false, false},  // flying: only the animation counts
      {3, 7, true, 2, 0, -1, true, false},
      {4, 7, true, 0, 3, 7, false, false},    // the jump hands over to +28 (3 here)
  };
  for (const Case& k : cases) {
    perch f;
    const uint32_t w = f.create(129, {EFFECT_AT | EFFECT_ACT, 30400, -12500, 0, 0, k.act});
    f.field();  // the act's first field starts its animation
    f.c.st(w, CharacterWork::actwork, k.wait);
    f.c.st(w, CharacterWork::parentact, int16_t(3));
    f.c.st(w, CharacterWork::nextact, -1);
    f.c.st(w, CharacterWork::animestate, uint16_t(k.anime_done ? ANIME_ENDS : 0));
    f.seed(0x4444);
    EXPECT_EQ(f.field(), k.draws) << "act " << k.act << " wait " << k.wait;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next) << "act " << k.act << " wait " << k.wait;
    const uint32_t r1 = next(0x4444), r2 = next(r1);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), k.wait_after >= 0 ? k.wait_after : int16_t((r1 & 255) + 128))
        << "act " << k.act;
    if (k.facing_drawn) { EXPECT_EQ(f.c.ld(w, CharacterWork::direction), r2 & 1) << "act " << k.act; }
    EXPECT_EQ(f.c.ld(w, CharacterWork::parentact), k.after_cleared ? 0 : 3) << "act " << k.act;
  }
}

// A floating light: five draws in its first field; its depth row from the fourth; rising at a
// constant speed; its sway draws once a field while beyond +-39 and turns on a draw whose low three
// bits are 0; it fades in over 201 fields, holds, fades out once past its lifetime and leaves at 0.
TEST(DzPerched, FloatingLightLivesItsTime) {
  for (uint32_t seed : {5u, 0x9876u}) {
    stage f(STAGE_DZ);
    brc_test::write_data(f.c, brc_data_creatures_dz);
    f.table(brc_sym_StageActTb_130_10, {{0, CORE_FN(SDZObj3_Create, 0)}});
    const uint32_t w = f.create(130, {EFFECT_AT, 102400, 2000});
    f.seed(seed);
    EXPECT_EQ(f.field(), 5);
    const uint32_t r1 = next(seed), r2 = next(r1), r3 = next(r2), r4 = next(r3), r5 = next(r4);
    const int16_t scales[] = {450, 350, 250, 150}, priorities[] = {0, 300, 465, 465};
    const int32_t ys[] = {0, -10000, -12000, -12000};
    const int32_t rise = -16 - int32_t(r3 & 63);
    const int32_t x = int32_t(r1 & 1023) * 100 * ((r2 & 1) != 0 ? -1 : 1);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), x + 1) << "the sway's first step";
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), ys[r4 & 3] + rise);
    EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), scales[r4 & 3]);
    EXPECT_EQ(f.c.ld(w, CharacterWork::priority), priorities[r4 & 3]);
    EXPECT_EQ(f.c.ld(w, CharacterWork::attackflags), uint32_t(scales[r4 & 3]));
    EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), 1024 + int32_t(r5 & 511));
    EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), 1);
    EXPECT_EQ(f.c.ld(w, CharacterWork::blendmode), 1);
    f.c.st(w, CharacterWork::pushx, 300);  // a short life, so the fade-out comes soon

    bool back = false;
    int32_t turns = 0;
    for (int32_t field = 1; field < 600; ++field) {
      const int32_t v = f.c.ld(w, CharacterWork::xspeed) + (back ? -1 : 1);
      const int32_t steps = f.field();
      const bool beyond = back ? v < -39 : v > 39;
      ASSERT_EQ(steps, beyond ? 1 : 0) << "field " << field << " speed " << v;
      if (beyond && (f.seed() & 7) == 0) {
        back = !back;
        ++turns;
      }
      if (!alive(f.c, w)) {
        EXPECT_EQ(field, 300 + 201) << "201 fields to fade out from its lifetime's end";
        break;
      }
      ASSERT_EQ((f.c.ld(w, CharacterWork::slidex) & 2) != 0, back) << field;
      ASSERT_EQ(f.c.ld(w, CharacterWork::posy), ys[r4 & 3] + rise * (field + 1)) << field;
      const int32_t alpha = field < 200 ? field + 1 : field <= 300 ? 201 : 201 - (field - 300);
      ASSERT_EQ(f.c.ld(w, CharacterWork::alpha), alpha) << field;
    }
    EXPECT_FALSE(alive(f.c, w));
    EXPECT_GT(turns, 3);
  }
}

}  // namespace creatures_dz_perched_test
