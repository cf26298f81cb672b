#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/random.h"
#include "game/effects/creature_kit.h"
#include "game/effects/creatures.h"
#include "game/effects/stage_creatures.h"
#include "game/battle/rows/effects.h"

namespace creatures_kr_test {

using creature_kit::stage;

uint32_t next(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }

// The seed whose next step is `r`.
uint32_t seed_before(uint32_t r) {
  uint32_t inv = RANDOM_MULTIPLIER;
  for (int i = 0; i < 5; ++i) inv *= 2 - RANDOM_MULTIPLIER * inv;
  return (r - RANDOM_INCREMENT) * inv;
}

// Stage 11 with the three birds' acts at the numbers they ask for.
struct birds : stage {
  birds() : stage(STAGE_KR) {
    table(brc_sym_StageActTb_128_11, {{0, CORE_FN(SKRObj_Stand, 0)},
                                      {1, CORE_FN(SKRObj_Face, 0)},
                                      {2, CORE_FN(SKRObj_Walk, 0)},
                                      {3, CORE_FN(SKRObj_WalkEnd, 0)},
                                      {4, CORE_FN(SKRObj_LtoR, 0)},
                                      {5, CORE_FN(SKRObj_RtoL, 0)}});
    table(brc_sym_StageActTb_129_11, {{0, CORE_FN(SKRObj2_Stand, 0)},
                                      {1, CORE_FN(SKRObj2_Face, 0)},
                                      {4, CORE_FN(SKRObj2_LtoR, 0)},
                                      {5, CORE_FN(SKRObj2_RtoL, 0)}});
    table(brc_sym_StageActTb_130_11, {{0, CORE_FN(SKRObj3_Stand, 0)},
                                      {1, CORE_FN(SKRObj3_StandLtoR, 0)},
                                      {2, CORE_FN(SKRObj3_StandRtoL, 0)},
                                      {3, CORE_FN(SKRObj3_Fly, 0)},
                                      {4, CORE_FN(SKRObj3_FlyLtoR, 0)},
                                      {5, CORE_FN(SKRObj3_FlyRtoL, 0)},
                                      {6, CORE_FN(SKRObj3_Takeoff, 0)},
                                      {7, CORE_FN(SKRObj3_Landing, 0)}});
    for (int16_t n = 0; n < 8; ++n) creature_anime(n, 4);
  }
  // A bird of `idno` in `act`, its first field run, then its state planted for the next field.
  uint32_t bird(uint16_t idno, uint16_t act, int32_t x, uint8_t dir) {
    const uint32_t w = create(idno, {EFFECT_AT | EFFECT_ACT, x, -3000, 0, 0, act});
    field();
    c.st(w, CharacterWork::posx, x);
    c.st(w, CharacterWork::direction, dir);
    c.st(w, CharacterWork::nextact, -1);
    return w;
  }
  void finished(uint32_t w, bool done) { c.st(w, CharacterWork::animestate, uint16_t(done ? ANIME_FINISHED : 0)); }
};

// One field of a bird whose animation has just finished, from a draw whose low bits are chosen.
TEST(KrBirds, ChoicesWhenTheAnimationFinishes) {
  struct Case {
    uint16_t idno, act;
    int32_t x;
    uint8_t dir;
    uint32_t r;  // the draw's low bits
    int32_t next;
    int32_t draws;
  };
  const Case cases[] = {
      // The walking bird standing: 0 stays, 1 looks about, 2 and 3 walk or turn by the stretch.
      {128, 0, 65000, 1, 0, 0, 1},   {128, 0, 65000, 1, 1, 1, 1},  {128, 0, 65000, 1, 2, 2, 1},
      {128, 0, 65000, 0, 2, 4, 1},   {128, 0, 72000, 1, 2, 1, 1},  {128, 0, 71999, 0, 2, 4, 1},
      {128, 0, 65000, 1, 3, 5, 1},   {128, 0, 65000, 0, 3, 2, 1},  {128, 0, 62500, 1, 3, 1, 1},
      {128, 0, 62501, 1, 3, 5, 1},
      // Looking about: act 0 only when bits 1 and 2 are set.
      {128, 1, 65000, 1, 6, 0, 1},   {128, 1, 65000, 1, 7, 0, 1},  {128, 1, 65000, 1, 4, 1, 1},
      {128, 1, 65000, 1, 2, 1, 1},   {128, 3, 65000, 1, 0, 0, 0},  {128, 4, 65000, 1, 0, 2, 0},
      {128, 5, 65000, 1, 0, 2, 0},
      // The standing birds.
      {129, 0, 16800, 1, 0, 0, 1},   {129, 0, 16800, 1, 1, 1, 1},  {129, 0, 16800, 1, 2, 1, 1},
      {129, 0, 16800, 1, 3, 5, 1},   {129, 0, 16800, 0, 3, 4, 1},  {129, 1, 16800, 0, 6, 0, 1},
      {129, 4, 16800, 0, 0, 0, 0},   {129, 5, 16800, 0, 0, 0, 0},
      // The flying bird on its perch.
      {130, 0, -64000, 1, 0, 0, 1},  {130, 0, -64000, 1, 1, 6, 1}, {130, 0, -64000, 0, 2, 1, 1},
      {130, 0, -64000, 1, 3, 2, 1},  {130, 0, -64000, 0, 3, 1, 1}, {130, 1, -64000, 0, 0, 0, 0},
      {130, 2, -64000, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    birds f;
    const uint32_t w = f.bird(k.idno, k.act, k.x, k.dir);
    f.c.st(w, CharacterWork::xspeed, 33);
    f.finished(w, true);
    f.seed(seed_before(0x5A5A0000u | k.r));
    EXPECT_EQ(f.field(), k.draws) << k.idno << " act " << k.act << " r " << k.r;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next) << k.idno << " act " << k.act << " x " << k.x << " r " << k.r;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 0) << "standing birds stand still";
  }
}

// The walking bird walks 50 a field its way; inside its stretch a finished step draws whether to walk
// on or stop; past an end facing out it stops at once, without a draw; facing back in it walks on.
TEST(KrBirds, WalkingBirdAndItsStretch) {
  struct Case {
    int32_t x;
    uint8_t dir;
    bool done;
    int32_t next, draws;
  };
  const Case cases[] = {
      {65000, 1, false, -1, 0}, {65000, 1, true, 2 + 1, 1}, {72000, 1, false, 3, 0}, {72000, 1, true, 3, 0},
      {72000, 0, true, -1, 0},  {62500, 0, false, 3, 0},    {62500, 1, true, -1, 0}, {71999, 1, false, -1, 0},
      {62501, 0, false, -1, 0},
  };
  for (const Case& k : cases) {
    birds f;
    const uint32_t w = f.bird(128, 2, k.x, k.dir);
    f.finished(w, k.done);
    f.seed(seed_before(0x77770001u));  // its low bit 1: walk on (act 3) when drawn
    EXPECT_EQ(f.field(), k.draws) << k.x << "/" << int(k.dir);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next) << k.x << "/" << int(k.dir) << (k.done ? " done" : "");
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.dir == 1 ? 50 : -50);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x + (k.dir == 1 ? 50 : -50));
  }
}

// A flight from a stop: the speed runs up by 1 a field to 120, back down to 0, and the bird turns
// once its wing beat ends, with no draw on the way.
TEST(KrBirds, FlightSpeedRun) {
  for (const uint8_t dir : {0, 1}) {
    birds f;
    const uint32_t w = f.bird(130, 3, -64000, dir);
    f.c.st(w, CharacterWork::xspeed, 0);
    f.c.st(w, CharacterWork::pushx, 0);
    f.finished(w, false);
    std::vector<int32_t> speeds;
    int32_t x = -64000;
    for (int k = 0; k < 240; ++k) {
      ASSERT_EQ(f.field(), 0);
      speeds.push_back(f.c.ld(w, CharacterWork::xspeed));
      x += speeds.back();
      ASSERT_EQ(f.c.ld(w, CharacterWork::posx), x);
      ASSERT_EQ(f.c.ld(w, CharacterWork::nextact), -1) << k;
    }
    EXPECT_EQ(speeds[0], 1) << "from a stop it starts to +x";
    EXPECT_EQ(speeds[119], 120);
    EXPECT_EQ(speeds[120], 119);
    EXPECT_EQ(speeds[239], 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), -1);
    int32_t waited = 0;
    while (f.c.ld(w, CharacterWork::nextact) == -1) {
      ASSERT_EQ(f.field(), 0);
      ASSERT_LT(++waited, 10);
    }
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), dir == 1 ? 5 : 4);
    EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -3000) << "a flight keeps its height";
  }
}

// The turns: only the one from -x to +x can end in a landing (a draw's low bit); the other flies on
// at once. A turn leaves the step at +-256, which starts the next flight at +-1.
TEST(KrBirds, TurnsAndLanding) {
  struct Case {
    uint16_t act;
    uint32_t r;
    int32_t next, step, draws;
  };
  const Case cases[] = {{4, 1, 7, 0, 1}, {4, 0, 3, 256, 1}, {5, 1, 3, -256, 0}, {5, 0, 3, -256, 0}};
  for (const Case& k : cases) {
    birds f;
    const uint32_t w = f.bird(130, k.act, -64000, 0);
    f.finished(w, true);
    f.seed(seed_before(0x12340000u | k.r));
    EXPECT_EQ(f.field(), k.draws) << k.act << "/" << k.r;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next) << k.act << "/" << k.r;
    EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), k.step) << k.act << "/" << k.r;
    if (k.next == 3) {
      f.finished(w, false);
      f.field();
      EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.step / 256) << "the next flight's first speed";
      EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), k.step / 256);
    }
  }
}

// Taking off climbs 50 a field until the animation ends; landing comes down 50 a field.
TEST(KrBirds, TakeoffAndLanding) {
  for (const uint16_t act : {6, 7}) {
    birds f;
    const uint32_t w = f.bird(130, act, -64000, 1);
    f.c.st(w, CharacterWork::posy, -24600);
    f.finished(w, false);
    f.field();
    const int32_t dy = act == 6 ? -50 : 50;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -24600 + dy);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), dy);
    f.finished(w, true);
    f.field();
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -24600 + 2 * dy);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), act == 6 ? 3 : 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), 0);
  }
}

}  // namespace creatures_kr_test
