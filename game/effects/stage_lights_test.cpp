#include <gtest/gtest.h>

#include <vector>

#include "game/battle/random.h"
#include "game/effects/creature_kit.h"
#include "game/effects/creatures.h"
#include "game/effects/stage_creatures.h"
#include "game/battle/rows/effects.h"

namespace stage_lights_test {

using creature_kit::stage;

// The seed whose next step is `r` (5497 is odd, so the step can be undone).
uint32_t seed_before(uint32_t r) {
  uint32_t inv = RANDOM_MULTIPLIER;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inv *= 2 - RANDOM_MULTIPLIER * inv;
  return (r - RANDOM_INCREMENT) * inv;
}
uint32_t next(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }

bool done(const Core& c, uint32_t w) { return (c.ld(w, CharacterWork::animestate) & ANIME_DONE) != 0; }

// Stage 8 as the stage sets it up: two lamps of idno 128, one of 130, two of 131. The idno-131
// lamps draw every field; the others only in a field whose act sees its animation finished.
TEST(StageLights, LampDrawsPerField) {
  stage f(STAGE_SL);
  f.table(brc_sym_StageActTb_128_8, {{0, CORE_FN(SSLObj_Loop1, 0)}, {1, CORE_FN(SSLObj_Loop2, 0)}});
  f.table(brc_sym_StageActTb_130_8, {{0, CORE_FN(SSLObj3_1, 0)}, {1, CORE_FN(SSLObj3_2, 0)},
                                     {2, CORE_FN(SSLObj3_3, 0)}, {3, CORE_FN(SSLObj3_4, 0)}});
  f.table(brc_sym_StageActTb_131_8, {{0, CORE_FN(SSLObj4_Loop, 0)}});
  for (int16_t n = 0; n < 4; ++n) f.creature_anime(n, uint8_t(3 + n), ANIME_MODE_LOOP);
  const uint32_t lamps[] = {f.create(128, {EFFECT_AT, 31600, -26000}), f.create(128, {EFFECT_AT, -31600, -26000}),
                            f.create(130, {EFFECT_AT, 0, -48200})};
  const uint32_t flicker[] = {f.create(131, {EFFECT_AT, 15000, -50000}), f.create(131, {EFFECT_AT, -15000, -50000})};
  f.seed(0x2468);
  int32_t ended = 0;
  for (int field = 0; field < 40; ++field) {
    int32_t want = 2;
    // A lamp whose act changes this field starts its animation afresh before it looks.
    // The second loop of an idno-128 lamp goes back to the first without a draw.
    for (uint32_t w : lamps) {
      const bool second_loop = f.c.ld(w, CharacterWork::idno) == 128 && f.c.ld(w, CharacterWork::actno) == 1;
      want += done(f.c, w) && f.c.ld(w, CharacterWork::nextact) == -1 && !second_loop ? 1 : 0;
    }
    ended += want - 2;
    uint32_t s = f.seed();
    EXPECT_EQ(f.field(), want) << "field " << field;
    for (int32_t i = 0; i < want - 2; ++i) s = next(s);  // the lamps before them in the pool
    if (field > 0) {
      // The flickering lamps' alphas are their draws' low bytes, in pool order.
      EXPECT_EQ(f.c.ld(flicker[0], CharacterWork::alpha), next(s) & 255) << field;
      EXPECT_EQ(f.c.ld(flicker[1], CharacterWork::alpha), next(next(s)) & 255) << field;
      EXPECT_EQ(f.c.ld(flicker[0], CharacterWork::blendmode), 1);
    }
    for (uint32_t w : {lamps[0], lamps[1]}) {
      EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), 200) << field;
      EXPECT_EQ(f.c.ld(w, CharacterWork::blendmode), 1) << field;
    }
    if (f.c.ld(lamps[2], CharacterWork::acttime) >= 1) {
      EXPECT_EQ(f.c.ld(lamps[2], CharacterWork::priority), 480) << "the high lamp from its act's first field";
    }
  }
  EXPECT_GT(ended, 8) << "the loops ended often enough to be seen";
}

// The drifting light's first field: five draws, position, speeds and the clamped scale from them.
TEST(StageLights, DriftingLightCreation) {
  struct Case {
    uint32_t low;    // r1's low ten bits
    int16_t scale;
  };
  const Case cases[] = {{0, 200}, {150, 350}, {199, 399}, {200, 200}, {777, 777},
                        {1000, 1000}, {1001, 1000}, {1023, 1000}};
  for (const Case& k : cases) {
    for (uint32_t high : {0x12340000u, 0x56789C00u}) {
      stage f(STAGE_TS);
      f.table(brc_sym_StageActTb_128_9, {{0, CORE_FN(STSObj_Create, 0)}});
      const uint32_t w = f.create(128, {EFFECT_AT, 102400, 2000});
      const uint32_t r1 = high | k.low;
      f.seed(seed_before(r1));
      EXPECT_EQ(f.field(), 5);
      const uint32_t r2 = next(r1), r3 = next(r2), r4 = next(r3), r5 = next(r4);
      const int32_t x = int32_t(r2 & 1023) * 100;
      const int32_t base = (r1 & 3) == 0 ? 40 : int32_t(r1 & 3) * 25;
      const int32_t xs = (r4 & 1) != 0 ? -base : base;
      const int32_t ys = ((r5 & 1) != 0 ? -1 : 1) * int32_t(r1 & 3) * 10;
      EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), k.scale) << k.low;
      EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), k.scale) << k.low;
      EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), xs) << k.low;
      EXPECT_EQ(f.c.ld(w, CharacterWork::posx), ((r1 & 1) != 0 ? -x : x) + xs) << "then the pass adds the speed";
      EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -int32_t(r3 & 511) * 100 + ys) << "fading in, it drifts";
      EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), ys);
      EXPECT_EQ(f.c.ld(w, CharacterWork::direction), (r4 & 1) != 0 ? 1 : 0);
      EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), 1);
      EXPECT_EQ(f.c.ld(w, CharacterWork::blendmode), 1);
    }
  }
}

// A drifting light fades in to 153, then asks for its pause act (keeping its speed) with a countdown
// of 20 and a lifetime of 511 to 1022.
TEST(StageLights, DriftingLightFadesInThenPauses) {
  stage f(STAGE_TS);
  f.table(brc_sym_StageActTb_128_9, {{0, CORE_FN(STSObj_Create, 0)}, {3, CORE_FN(STSObj_Moved, 0)}});
  f.creature_anime(2, 200);
  const uint32_t w = f.create(128, {EFFECT_AT, 102400, 2000});
  f.seed(99);
  std::vector<int32_t> steps;
  for (int field = 0; field < 155; ++field) steps.push_back(f.field());
  EXPECT_EQ(steps[0], 5);
  for (int field = 1; field < 153; ++field) EXPECT_EQ(steps[size_t(field)], 0) << field;
  EXPECT_EQ(steps[153], 1) << "the lifetime's draw once alpha reached 153";
  const uint32_t r6 = f.seed_at_field;
  EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 3) << "the pause act";
  EXPECT_EQ(f.c.ld(w, CharacterWork::parentact), 20);
  EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), int32_t(r6 & 511) + 511) << "the lifetime, set before the pause";
  EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), 153);
  EXPECT_NE(f.c.ld(w, CharacterWork::xspeed), 0) << "the speed kept through the change";
}

// One field of the swing act from planted states: the end of a swing (|x speed| <= 20 with the
// countdown at 0) asks for the pause and leaves the lifetime alone; everything else counts it.
TEST(StageLights, SwingFieldsAndTheLifetime) {
  struct Case {
    int32_t xspeed, target;
    int16_t countdown;
    uint8_t dir;
    int32_t life;
    int32_t want_xspeed, want_life, want_next;
    int16_t want_countdown;
    bool moved_y;
  };
  const Case cases[] = {
      {15, 100, 0, 0, 50, 15, 50, 0x10003, 0, false},      // the swing ends: lifetime not counted
      {-20, -100, 0, 1, 50, -20, 50, 0x10003, 0, false},
      {15, 100, 5, 0, 50, 16, 49, -1, 4, true},            // slow but still swinging: speeds up
      {-60, -100, 5, 1, 50, -61, 49, -1, 4, true},
      {-60, -100, 0, 1, 50, -59, 49, -1, 0, true},         // braking, facing +x
      {60, 100, 0, 0, 50, 59, 49, -1, 0, true},            // braking, facing -x
      {100, 100, 3, 0, 50, 100, 49, -1, 2, true},          // at its target
      {60, 100, 3, 0, 1, 61, 0, 0x10004, 2, true},         // the last field of its life: fade
  };
  for (const Case& k : cases) {
    stage f(STAGE_TS);
    f.table(brc_sym_StageActTb_128_9, {{2, CORE_FN(STSObj_Moving, 0)}});
    const uint32_t w = f.create(128, {EFFECT_AT | EFFECT_ACT | EFFECT_VALUES, 0, 5000, k.target, k.life, 2});
    f.c.st(w, CharacterWork::xspeed, k.xspeed);
    f.c.st(w, CharacterWork::yspeed, -30);
    f.c.st(w, CharacterWork::parentact, k.countdown);
    f.c.st(w, CharacterWork::direction, k.dir);
    f.c.st(w, CharacterWork::actwork, int16_t(640));
    EXPECT_EQ(f.field(), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.want_xspeed) << k.xspeed << "/" << k.countdown;
    EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), k.want_life) << k.xspeed << "/" << k.countdown;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.want_next) << k.xspeed << "/" << k.countdown;
    EXPECT_EQ(f.c.ld(w, CharacterWork::parentact), k.want_countdown) << k.xspeed << "/" << k.countdown;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.moved_y ? 4970 : 5000) << k.xspeed << "/" << k.countdown;
    EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), 153);
    EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), 640) << "its own scale";
    if (k.want_next == 0x10004) { EXPECT_EQ(f.c.ld(w, CharacterWork::attackflags), 153u) << "the alpha to fade from"; }
  }
}

// The fade-out counts the saved alpha down and is gone in the field it was 1.
TEST(StageLights, DriftingLightFadesOutAndLeaves) {
  stage f(STAGE_TS);
  f.table(brc_sym_StageActTb_128_9, {{4, CORE_FN(STSObj_Delete, 0)}});
  const uint32_t w = f.create(128, {EFFECT_AT | EFFECT_ACT, 0, 5000, 0, 0, 4});
  f.c.st(w, CharacterWork::attackflags, 3u);
  f.c.st(w, CharacterWork::yspeed, 7);
  std::vector<int> alphas;
  for (int field = 0; field < 2; ++field) {
    f.field();
    alphas.push_back(f.c.ld(w, CharacterWork::alpha));
  }
  EXPECT_EQ(alphas, (std::vector<int>{2, 1}));
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), 5014);
  f.field();
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_ALIVE, 0u) << "gone in the field its alpha reached 0";
}

// Stage 7's lights switch on by start group, 6 fields apart, each at its own scale.
TEST(StageLights, EyeLightsStartByGroup) {
  stage f(STAGE_VE);
  brc_test::write_data(f.c, brc_data_stage_lights);
  f.table(brc_sym_StageActTb_128_7, {{0, CORE_FN(SVEObj_Jirou, 0)}});
  const int16_t want_scale[] = {700, 600, 500, 400};
  std::vector<uint32_t> lights;
  for (int16_t g = 0; g < 4; ++g)
    lights.push_back(f.create(128, {EFFECT_AT | EFFECT_VALUES | EFFECT_ACTWORK, 100 * g, -17000, g + 4, 0, 0, g}));
  std::vector<int> lit(4, -1);
  for (int field = 0; field < 24; ++field) {
    EXPECT_EQ(f.field(), 0);
    for (size_t i = 0; i < 4; ++i)
      if (lit[i] < 0 && f.c.ld(lights[i], CharacterWork::alpha) == 250) lit[i] = field;
  }
  EXPECT_EQ(lit, (std::vector<int>{0, 6, 12, 18}));
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f.c.ld(lights[i], CharacterWork::scalex), want_scale[i]) << i;
    EXPECT_EQ(f.c.ld(lights[i], CharacterWork::blendmode), 1) << i;
  }
}

}  // namespace stage_lights_test
