#include "game/effects/creatures_dz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/random.h"
#include "game/chars/dz.h"
#include "game/effects/creature_kit.h"

namespace creatures_dz_test {

using creature_kit::stage;

// The DZ stage with the animal acts at their numbers; every animation one frame of 2 fields that
// stops, so an animation is finished from its act's second field.
struct animals : stage {
  animals() : stage(STAGE_DZ) {
    table(brc_sym_StageActTb_128_10, {{0, CORE_FN_AS(ActFn, SDZObj_Coming, 0)},
                                      {1, CORE_FN_AS(ActFn, SDZObj_StandUp, 0)},
                                      {2, CORE_FN_AS(ActFn, SDZObj_Run, 0)},
                                      {3, CORE_FN_AS(ActFn, SDZObj_Sit, 0)},
                                      {4, CORE_FN_AS(ActFn, SDZObj_Mozo, 0)},
                                      {5, CORE_FN_AS(ActFn, SDZObj_EatSub, 0)},
                                      {6, CORE_FN_AS(ActFn, SDZObj_Eat, 0)},
                                      {7, CORE_FN_AS(ActFn, SDZObj_Smel, 0)},
                                      {8, CORE_FN_AS(ActFn, SDZObj_SleepSub, 0)},
                                      {9, CORE_FN_AS(ActFn, SDZObj_Sleep, 0)},
                                      {10, CORE_FN_AS(ActFn, SDZObj_WakeUp, 0)},
                                      {11, CORE_FN_AS(ActFn, SDZObj_GoHomeSub, 0)},
                                      {12, CORE_FN_AS(ActFn, SDZObj_Standing, 0)},
                                      {13, CORE_FN_AS(ActFn, SDZObj_Turn, 0)},
                                      {14, CORE_FN_AS(ActFn, SDZObj_GoHome, 0)},
                                      {15, CORE_FN_AS(ActFn, SDZObj_InDzHand1, 0)},
                                      {16, CORE_FN_AS(ActFn, SDZObj_InDzHand2, 0)},
                                      {17, CORE_FN_AS(ActFn, SDZObj_DzPut, 0)},
                                      {18, CORE_FN_AS(ActFn, SDZObj_DzBye, 0)}});
    for (int16_t n = 0; n <= 14; ++n) creature_anime(n, 2);
  }
  // An animal already in `act` for a few fields, its timer (+18), its act after (+28), its
  // animation flags.
  uint32_t planted(uint16_t act, int16_t timer, uint16_t flags = 0, int16_t after = 0) {
    const uint32_t w = create(IDNO_CREATURE, {EFFECT_AT | EFFECT_ACT, 1000, -4800, 0, 0, act});
    c.st(w, CharacterWork::acttime, int16_t(5));
    c.st(w, CharacterWork::animestate, flags);
    c.st(w, CharacterWork::actwork, timer);
    c.st(w, CharacterWork::parentact, after);
    return w;
  }
  int16_t timer(uint32_t w) const { return c.ld(w, CharacterWork::actwork); }
  int16_t after(uint32_t w) const { return c.ld(w, CharacterWork::parentact); }
  int32_t next(uint32_t w) const { return c.ld(w, CharacterWork::nextact); }
};

// The seed after a step of the generator.
constexpr uint32_t step(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }

// The walk in, seeded: the first field draws the home side, the target and the row, and puts the
// animal at its edge; it walks 3 pixels a field; the field it passes the target draws the timer.
// Seed 0x100: new seeds 0x0015F8A9 (odd: home right), 0xD7C8E48A (target 30000 + 100 x 0x8A),
// 0x78B3D6E3 (row 3), 0xCDA1AFF4 (timer 52 = 0x34); from 102400 by -300 it is first below 43800 at
// 43600, in field 195. Seed 0x1357: 0x019FC6C8 (even: home left), 0xDFD3DC31 (-35000 - 100 x 0x31),
// 0x2C3397D2 (row 2), 0x1FD77BEB (timer 43). Seed 0x2468ACE1: its third draw 0x7D4994EC has low bits
// 0, which is row 1 too.
TEST(DzAnimals, ComingInFromTheirHomeSide) {
  struct Case {
    uint32_t seed;
    int32_t home, target, y;
    uint8_t direction;
    int arrival;  // the field in which it passes the target
    int32_t x;    // there
    int16_t timer;
  };
  const Case cases[] = {
      {0x100, 1, 43800, -7200, 0, 195, 43600, 52},
      {0x1357, 0, -39900, -4800, 1, 208, -39700, 43},
      {0x2468ACE1, 0, -35000 - 100 * 0x19B, -2400, 1, 87, -76000, 0x35 & 63},
  };
  for (const Case& k : cases) {
    animals f;
    f.seed(k.seed);
    const uint32_t w = f.create(IDNO_CREATURE, {EFFECT_AT, 102400, 2000});
    EXPECT_EQ(f.field(), 3) << std::hex << k.seed;
    EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), k.home);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actvalue2), k.target);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.y);
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), k.direction);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.home == 1 ? 102100 : -102100);
    int field = 1;
    for (; field < 400 && f.next(w) == -1; ++field) {
      const int32_t steps = f.field();
      EXPECT_EQ(steps, f.next(w) == -1 ? 0 : 1) << field;
    }
    EXPECT_EQ(field - 1, k.arrival) << std::hex << k.seed;
    EXPECT_EQ(f.next(w), ANIMAL_STANDING);
    EXPECT_EQ(f.timer(w), k.timer);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.y);
  }
  // An animal past its target when it starts walking (not its first field) arrives at once, and still
  // draws the timer.
  animals f;
  const uint32_t w = f.planted(ANIMAL_COMING, 0);
  f.c.st(w, CharacterWork::pushx, 1);
  f.c.st(w, CharacterWork::actvalue2, 50000);
  const uint32_t s = f.seed();
  EXPECT_EQ(f.field(), 1);
  EXPECT_EQ(f.next(w), ANIMAL_STANDING);
  EXPECT_EQ(f.timer(w), int16_t(step(s) & 63));
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 700);
}

// Two lives from the stage's creation, worked out field by field from the seed (every animation 2
// fields, so each animation-ended hand-over comes in its act's second field): the act runs and the
// fields that draw, with how many. Seed 0x1357 comes in from the left, stands, turns, stands up,
// runs, fidgets, runs, and goes home to the left, gone in field 709 at -102700. Seed 0x100 comes in
// from the right and sits, stands up, runs, sits, falls asleep, sleeps 466 fields, wakes, fidgets,
// eats, runs, sniffs and runs.
TEST(DzAnimals, SeededLivesFromCreation) {
  struct Case {
    uint32_t seed;
    int fields;
    std::vector<std::string> acts;  // over the fields it is alive after
    std::vector<std::pair<int, int32_t>> draws;  // field, Random steps
  };
  const Case cases[] = {
      {0x1357,
       710,
       {"0 x209", "12 x44", "13 x1", "1 x2", "2 x1", "12 x6", "4 x177", "2 x1", "12 x58", "11 x1", "3 x2", "14 x207"},
       {{0, 3}, {208, 1}, {252, 2}, {255, 1}, {262, 2}, {439, 2}, {498, 1}}},
      {0x100,
       1500,
       {"0 x196", "12 x53", "3 x2", "1 x2", "2 x55", "12 x1", "3 x2", "8 x2", "9 x466", "10 x2", "12 x1", "4 x268",
        "5 x2", "6 x38", "4 x38", "2 x16", "12 x1", "7 x347", "2 x8"},
       {{0, 3}, {195, 1}, {248, 2}, {252, 1}, {308, 2}, {781, 2}, {1049, 2}, {1089, 1}, {1127, 2}, {1144, 2}, {1491, 1}}},
  };
  for (const Case& k : cases) {
    animals f;
    f.seed(k.seed);
    const uint32_t w = f.create(IDNO_CREATURE, {EFFECT_AT, 102400, 2000});
    const std::vector<stage::look> seen = f.run(w, uint32_t(k.fields));
    std::vector<stage::look> alive;
    std::vector<std::pair<int, int32_t>> draws;
    for (size_t i = 0; i < seen.size(); ++i) {
      if (seen[i].alive) alive.push_back(seen[i]);
      if (seen[i].steps != 0) draws.push_back({int(i), seen[i].steps});
    }
    EXPECT_EQ(stage::act_runs(alive), k.acts) << std::hex << k.seed;
    EXPECT_EQ(draws, k.draws) << std::hex << k.seed;
  }
  animals f;
  f.seed(0x1357);
  const uint32_t w = f.create(IDNO_CREATURE, {EFFECT_AT, 102400, 2000});
  const std::vector<stage::look> seen = f.run(w, 710);
  EXPECT_EQ(seen[708].x, -102400) << "on the edge: not past it";
  EXPECT_TRUE(seen[708].alive);
  EXPECT_FALSE(seen[709].alive);
}

// Standing counts its timer down without a draw; at 0 the draw's low three bits choose the act, the
// act after it and a new timer from a second draw (none for going home).
TEST(DzAnimals, StandingChoices) {
  struct Case {
    uint32_t low;
    int32_t act;
    int16_t after;  // 99: unchanged
    int32_t base, mask;
  };
  const Case cases[] = {
      {0, ANIMAL_SIT, ANIMAL_FALL_ASLEEP, 256, 255}, {1, ANIMAL_SNIFF, 99, 256, 255},
      {2, ANIMAL_FIDGET, 99, 128, 255},              {3, ANIMAL_GO_HOME_START, 99, -1, 0},
      {4, ANIMAL_TURN, ANIMAL_STAND_UP, 64, 63},     {5, ANIMAL_SIT, ANIMAL_STAND_UP, 64, 63},
      {6, ANIMAL_TURN, ANIMAL_RUN, 128, 255},        {7 + 8 * 0x123, ANIMAL_FIDGET, 99, 128, 255},
  };
  for (const Case& k : cases) {
    animals f;
    const uint32_t w = f.planted(ANIMAL_STANDING, 0, 0, 99);
    const uint32_t drawn = 0x70000000u + k.low;
    f.seed(battle_kit::seed_before(drawn));
    EXPECT_EQ(f.field(), k.mask != 0 ? 2 : 1) << k.low;
    EXPECT_EQ(f.next(w), k.act) << k.low;
    EXPECT_EQ(f.after(w), k.after) << k.low;
    EXPECT_EQ(f.timer(w), k.mask != 0 ? int16_t(k.base + int32_t(step(drawn) & uint32_t(k.mask))) : 0) << k.low;
  }
  animals f;
  const uint32_t w = f.planted(ANIMAL_STANDING, 3);
  EXPECT_EQ(f.field(), 0);
  EXPECT_EQ(f.timer(w), 2);
  EXPECT_EQ(f.next(w), -1);
}

// The timers' edges: Eat chooses at 0 or below, Smel and Sleep only at exactly 0; each counts down
// once more in the field it chooses (Eat and Smel leave the drawn value minus 1). Fidgeting at 0
// draws twice: odd runs, even starts eating with +28 = 6. Stand-up draws at its animation's end.
TEST(DzAnimals, TimerEdgesAndDraws) {
  struct Case {
    uint16_t act;
    int16_t timer;
    uint16_t flags;
    uint32_t low;  // the first draw's low bits
    int32_t next;
    int32_t steps;
    int16_t timer_after;  // 999: the second draw's value & 63; 998: the first draw's & 63, less 1
    int16_t after = 0;
  };
  const Case cases[] = {
      {ANIMAL_EAT, 0, 0, 0, ANIMAL_FIDGET, 1, 998},    {ANIMAL_EAT, -4, 0, 0, ANIMAL_FIDGET, 1, 998},
      {ANIMAL_EAT, 1, 0, 0, -1, 0, 0},                 {ANIMAL_SNIFF, 0, 0, 0, ANIMAL_RUN, 1, 998},
      {ANIMAL_SNIFF, -1, 0, 0, -1, 0, -2},             {ANIMAL_SNIFF, 1, 0, 0, -1, 0, 0},
      {ANIMAL_SLEEP, 0, 0, 0, ANIMAL_WAKE_UP, 0, -1},  {ANIMAL_SLEEP, -1, 0, 0, -1, 0, -2},
      {ANIMAL_SLEEP, 5, 0, 0, -1, 0, 4},               {ANIMAL_FIDGET, 2, 0, 0, -1, 0, 1},
      {ANIMAL_FIDGET, 0, 0, 1, ANIMAL_RUN, 2, 999},    {ANIMAL_FIDGET, -1, 0, 2, ANIMAL_EAT_START, 2, 999, ANIMAL_EAT},
      {ANIMAL_STAND_UP, 7, ANIME_ENDS, 0, ANIMAL_RUN, 1, 997},
      {ANIMAL_STAND_UP, 7, 0, 0, -1, 0, 7},
  };
  for (const Case& k : cases) {
    animals f;
    const uint32_t w = f.planted(k.act, k.timer, k.flags);
    const uint32_t drawn = 0x2C000000u + 0x4440u + k.low;
    f.seed(battle_kit::seed_before(drawn));
    const std::string what = std::to_string(k.act) + " timer " + std::to_string(k.timer);
    EXPECT_EQ(f.field(), k.steps) << what;
    EXPECT_EQ(f.next(w), k.next) << what;
    const int16_t want = k.timer_after == 999   ? int16_t(step(drawn) & 63)
                         : k.timer_after == 998 ? int16_t((drawn & 63) - 1)
                         : k.timer_after == 997 ? int16_t(drawn & 63)
                                                : k.timer_after;
    EXPECT_EQ(f.timer(w), want) << what;
    EXPECT_EQ(f.after(w), k.after) << what;
  }
}

// The animation-ended hand-overs: sitting and starting to eat take the act in +28, falling asleep
// sleeps, waking up stands; none before the end.
TEST(DzAnimals, HandOversAtTheAnimationsEnd) {
  struct Case {
    uint16_t act;
    int32_t next;
  };
  const Case cases[] = {{ANIMAL_SIT, 42}, {ANIMAL_EAT_START, 42}, {ANIMAL_FALL_ASLEEP, ANIMAL_SLEEP}, {ANIMAL_WAKE_UP, ANIMAL_STANDING}};
  for (const Case& k : cases) {
    for (uint16_t flags : {uint16_t(0), ANIME_FINISHED, ANIME_WRAPS}) {
      animals f;
      const uint32_t w = f.planted(k.act, 3, flags, 42);
      EXPECT_EQ(f.field(), 0);
      EXPECT_EQ(f.next(w), flags != 0 ? k.next : -1) << k.act << " " << flags;
      EXPECT_EQ(f.timer(w), 3) << "kept";
    }
  }
}

// A run moves 3 pixels a field while its timer lasts and stops at its row's limit (facing +x at
// -20000, -17000, -13000 on rows -7200, -4800, -2400; facing -x at 9500, 16000, 21000); on another
// row only the timer ends it, in the field that counts it down to 0; at 0 or below it stops without
// moving.
TEST(DzAnimals, RunLimitsByRow) {
  struct Case {
    uint8_t direction;
    int32_t y, x;
    int16_t timer;
    int32_t next;
    int32_t x_after;
  };
  const Case cases[] = {
      {1, -7200, -20300, 9, ANIMAL_STANDING, -20000}, {1, -7200, -20600, 9, -1, -20300},
      {1, -4800, -17300, 9, ANIMAL_STANDING, -17000}, {1, -4800, -17600, 9, -1, -17300},
      {1, -2400, -13300, 9, ANIMAL_STANDING, -13000}, {1, -2400, -13600, 9, -1, -13300},
      {0, -7200, 9800, 9, ANIMAL_STANDING, 9500},     {0, -7200, 10100, 9, -1, 9800},
      {0, -4800, 16300, 9, ANIMAL_STANDING, 16000},   {0, -4800, 16600, 9, -1, 16300},
      {0, -2400, 21300, 9, ANIMAL_STANDING, 21000},   {0, -2400, 21600, 9, -1, 21300},
      {1, -3000, 90000, 9, -1, 90300},                {0, 0, -90000, 9, -1, -90300},
      {1, -4800, -30000, 2, -1, -29700},              {1, -4800, -30000, 1, ANIMAL_STANDING, -29700},              {1, -4800, -30000, 0, ANIMAL_STANDING, -30000},
      {0, -4800, 0, -2, ANIMAL_STANDING, 0},
  };
  for (const Case& k : cases) {
    animals f;
    const uint32_t w = f.planted(ANIMAL_RUN, k.timer);
    f.c.st(w, CharacterWork::direction, k.direction);
    f.c.st(w, CharacterWork::posx, k.x);
    f.c.st(w, CharacterWork::posy, k.y);
    EXPECT_EQ(f.field(), 0);
    const std::string what = std::to_string(k.y) + " " + std::to_string(k.x) + " timer " + std::to_string(k.timer);
    EXPECT_EQ(f.next(w), k.next) << what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x_after) << what;
    EXPECT_EQ(f.timer(w), k.timer >= 1 ? k.timer - 1 : k.timer) << what;
  }
}

// Going home, through the pass: facing away from its home side (right) it turns (the timer 10,
// whatever it was), sits (the turn hands 14 over as 3), and walks home at 3 pixels a field until it
// is past 102400, where it goes. Facing home it sits at once. A turn hands over the act in +28.
TEST(DzAnimals, TurningAndGoingHome) {
  animals f;
  const uint32_t w = f.planted(ANIMAL_GO_HOME_START, -7);
  f.c.st(w, CharacterWork::pushx, 1);
  f.c.st(w, CharacterWork::direction, uint8_t(0));
  f.c.st(w, CharacterWork::posx, 101700);
  const std::vector<stage::look> seen = f.run(w, 7);
  std::vector<stage::look> alive(seen.begin(), seen.begin() + 6);
  EXPECT_EQ(stage::act_runs(alive), (std::vector<std::string>{"11 x1", "13 x1", "3 x2", "14 x2"}));
  EXPECT_EQ(seen[1].direction, 1) << "turned";
  EXPECT_EQ(seen[4].x, 102000);
  EXPECT_EQ(seen[5].x, 102300);
  EXPECT_TRUE(seen[5].alive) << "not past 102400 yet";
  EXPECT_FALSE(seen[6].alive) << "102600";
  for (const stage::look& s : seen) EXPECT_EQ(s.steps, 0);

  struct Case {
    int32_t home;
    uint8_t direction;
    int32_t next;
  };
  for (const Case& k : {Case{1, 1, ANIMAL_SIT}, Case{0, 0, ANIMAL_SIT}, Case{0, 1, ANIMAL_TURN}}) {
    animals g;
    const uint32_t v = g.planted(ANIMAL_GO_HOME_START, 4);
    g.c.st(v, CharacterWork::pushx, k.home);
    g.c.st(v, CharacterWork::direction, k.direction);
    g.field();
    EXPECT_EQ(g.next(v), k.next) << k.home << " " << int(k.direction);
    EXPECT_EQ(g.after(v), ANIMAL_GO_HOME);
    EXPECT_EQ(g.timer(v), 4);
  }
  for (const int16_t after : {ANIMAL_STAND_UP, ANIMAL_RUN}) {
    animals g;
    const uint32_t v = g.planted(ANIMAL_TURN, 200, 0, after);
    g.c.st(v, CharacterWork::direction, uint8_t(1));
    g.field();
    EXPECT_EQ(g.next(v), after);
    EXPECT_EQ(g.timer(v), 10);
    EXPECT_EQ(g.c.ld(v, CharacterWork::direction), 0);
  }
  // Going home to the left.
  animals g;
  const uint32_t v = g.planted(ANIMAL_GO_HOME, 0);
  g.c.st(v, CharacterWork::posx, -102400);
  g.field();
  EXPECT_EQ(g.c.ld(v, CharacterWork::status), 0u) << "-102700 is past the left edge";
}

// The held animal: made by DZ's entry (her real first act) as her child (act set, parent link) at her place and facing,
// in act 15; her animation's signals (+271) 1 and 2 move it on; put down it falls and, landed, says
// goodbye, turning when its own signal is set, until it is outside 95000. Its priority is always
// one less than hers.
TEST(DzAnimals, TheHeldAnimal) {
  animals f;
  const uint32_t dz = f.player(0);
  f.c.st(dz, CharacterWork::posx, 12000);
  f.c.st(dz, CharacterWork::direction, uint8_t(1));
  f.c.st(dz, CharacterWork::priority, int16_t(181));
  // DZ's entry makes it on its first field.
  f.c.st(dz, CharacterWork::animestate, uint16_t(ANIME_NEW_ACT));
  DZAct_EntryA_1(f.c, dz);
  const uint32_t w = SearchEffectWork(f.c, dz, IDNO_CREATURE);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actno), ANIMAL_HELD);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 12000) << "her picture has no point yet: her place";
  EXPECT_EQ(f.c.ld(w, CharacterWork::direction), 1);
  // Her hand: the first extra point of her picture, 20 pixels ahead of her and 40 up.
  f.boxes(dz, {{-20, -40, 0, 0, animals::kExtraPoint}});
  std::vector<uint16_t> acts;
  auto field = [&] {
    EXPECT_EQ(f.field(), 0);
    acts.push_back(f.c.ld(w, CharacterWork::actno));
    if (f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) {
      EXPECT_EQ(f.c.ld(w, CharacterWork::priority), f.c.ld(dz, CharacterWork::priority) - 1) << "field " << acts.size();
    }
  };
  field();
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 14000) << "held at her hand";
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -4000);
  f.c.st(dz, CharacterWork::posx, 13000);
  field();
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 15000) << "her hand moved";
  f.c.st(dz, CharacterWork::actflags, uint8_t(1));
  f.c.st(dz, CharacterWork::priority, int16_t(150));
  field();  // asks for 16
  field();
  EXPECT_EQ(acts, (std::vector<uint16_t>{15, 15, 15, 16}));
  f.c.st(dz, CharacterWork::posx, 11000);
  field();
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 13000) << "still at her hand";
  f.c.st(dz, CharacterWork::actflags, uint8_t(2));
  field();  // asks for 17
  field();
  EXPECT_EQ(f.c.ld(w, CharacterWork::actno), ANIMAL_PUT);
  f.c.st(dz, CharacterWork::posx, 0);
  field();
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 13000) << "put down: it no longer follows her";
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_JUMP_CONTROL, 0u) << "falling";
  // The drop its animation would give: from 30 pixels up, falling faster by 2 pixels a field.
  f.c.st(w, CharacterWork::posy, -3000);
  f.c.st(w, CharacterWork::yspeed, 0);
  f.c.st(w, CharacterWork::gravity, 200);
  std::vector<int32_t> ys;
  for (int i = 0; i < 7; ++i) {
    field();
    ys.push_back(f.c.ld(w, CharacterWork::posy));
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{-3000, -2800, -2400, -1800, -1000, 0, 0}));
  EXPECT_EQ(std::vector<uint16_t>(acts.end() - 2, acts.end()), (std::vector<uint16_t>{17, 18})) << "landed, then 18";
  // Its own signal turns it once; the walk off is its animation's, given here as an x speed.
  f.c.st(w, CharacterWork::actflags, uint8_t(1));
  f.c.st(w, CharacterWork::xspeed, 2000);
  f.c.st(w, CharacterWork::posx, 90000);
  field();
  EXPECT_EQ(f.c.ld(w, CharacterWork::direction), 0);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actflags), 0);
  field();
  field();
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 96000);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_ALIVE, 0u) << "it saw 94000: still inside";
  field();
  EXPECT_EQ(f.c.ld(w, CharacterWork::status), 0u) << "at 96000: outside, gone";
}

}  // namespace creatures_dz_test
