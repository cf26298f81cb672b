#include "game/effects/creatures_ml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/effects/creature_kit.h"
#include "game/effects/rows/creatures_ml.h"

namespace creatures_ml_test {

using creature_kit::stage;

// The ML stage with its pigeon acts at their numbers (the looping actions 1, 3, 6 and 7; the turns 4
// and 5), standing 4 fields, each action a loop of 3 fields, a turn 5 fields.
struct pigeons : stage {
  pigeons() : stage(STAGE_ML) {
    brc_test::write_data(c, brc_data_creatures_ml);
    const core_fn_def walk = CORE_FN_AS(ActFn, SMLHato_Walk, 0);
    const core_fn_def action = CORE_FN_AS(ActFn, SMLHato_Action1, 0);
    const core_fn_def turn = CORE_FN_AS(ActFn, SMLTurnHato_Turn, 0);
    table(brc_sym_StageActTb_128_3, {{0, walk},
                                     {1, action},
                                     {2, CORE_FN_AS(ActFn, SMLHato_Stand, 0)},
                                     {3, action},
                                     {4, turn},
                                     {5, turn},
                                     {6, action},
                                     {7, action},
                                     {8, CORE_FN_AS(ActFn, SMLHato_TakeOff, 0)},
                                     {9, CORE_FN_AS(ActFn, SMLHato_FlyUp, 0)},
                                     {11, CORE_FN_AS(ActFn, SMLHato_FlapLand, 0)},
                                     {12, CORE_FN_AS(ActFn, SMLHato_FlyDown, 0)}});
    creature_anime(2, 4);
    for (int16_t n : {1, 3, 6, 7}) creature_anime(n, 3, ANIME_MODE_LOOP);
    creature_anime(4, 5);
    creature_anime(5, 5);
  }
  // A pigeon as the stage makes one, from the right.
  uint32_t arriving() {
    return create(IDNO_CREATURE, {EFFECT_AT | EFFECT_ACT | EFFECT_VALUES, 260000, -55000, 60000, -5000, PIGEON_FLY_IN});
  }
  // A pigeon already in `act` for `acttime` fields, its animation flags `flags`.
  uint32_t planted(uint16_t act, int16_t acttime, uint16_t flags, int32_t x = 60000, uint8_t direction = 0) {
    const uint32_t w = create(IDNO_CREATURE, {EFFECT_AT | EFFECT_ACT, x, -5000, 0, 0, act});
    c.st(w, CharacterWork::acttime, acttime);
    c.st(w, CharacterWork::animestate, flags);
    c.st(w, CharacterWork::direction, direction);
    return w;
  }
};

// What a pigeon left after one field of a run.
struct At {
  int field;
  int32_t x, y, xspeed, yspeed;
};
void expect_at(const std::vector<stage::look>& seen, std::initializer_list<At> at) {
  for (const At& a : at) {
    const stage::look& s = seen[size_t(a.field)];
    EXPECT_EQ(s.x, a.x) << a.field;
    EXPECT_EQ(s.y, a.y) << a.field;
    EXPECT_EQ(s.xspeed, a.xspeed) << a.field;
    EXPECT_EQ(s.yspeed, a.yspeed) << a.field;
  }
}

// The fields of a run in which the pass drew.
std::vector<int> drawing_fields(const std::vector<stage::look>& seen) {
  std::vector<int> out;
  for (size_t i = 0; i < seen.size(); ++i)
    if (seen[i].steps != 0) out.push_back(int(i));
  return out;
}

// From creation, seeded. Fly-in facing -x at 10 pixels a field, its y speed growing by 3 a field
// (the slower fall starts only at -10000, which it never reaches): in field 171 it is 28000 from the
// target x and asks to land. The glide brakes and falls until field 230, where y -5021 + 41 passes
// the target and snaps to -5000. Walking from field 231; its 31st field (261) draws k = 17: stand.
// Standing 4 fields, its end draws 1 (act 3); the action's cycles end in its fields 2, 5 and 8, the
// third draw is 0 mod 4: walking again from field 275, without a draw for 30 fields.
TEST(Pigeons, FromCreationTheFirst300Fields) {
  pigeons f;
  f.seed(0x9876AADF);
  const uint32_t w = f.arriving();
  const std::vector<stage::look> seen = f.run(w, 300);
  const std::vector<std::string> acts = {"12 x172", "11 x59", "0 x31", "2 x4", "3 x9", "0 x25"};
  EXPECT_EQ(stage::act_runs(seen), acts);
  EXPECT_EQ(drawing_fields(seen), (std::vector<int>{261, 265, 268, 271, 274}));
  expect_at(seen, {
      {0, 259000, -55000, -1000, 3},  {1, 258000, -54997, -1000, 6},   {2, 257000, -54991, -1000, 9},
      {171, 88000, -10882, -1000, 516}, {172, 87015, -10366, -985, 445}, {173, 86049, -9921, -966, 388},
      {229, 63201, -5021, -106, 41},  {230, 63097, -5000, -104, 0},    {231, 62997, -5000, -100, 0},
      {262, 59997, -5000, 0, 0},      {299, 57497, -5000, -100, 0},
  });
  for (const stage::look& s : seen) EXPECT_EQ(s.direction, 0) << "facing -x all along";
  EXPECT_EQ(seen[0].anime, PIGEON_FLYING_ANIME);
  EXPECT_EQ(seen[172].anime, PIGEON_LAND);
  EXPECT_EQ(seen[266].anime, 3);
  EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 40) << "the glide's acceleration, left by the walk";
}

// Seeded so that the walk's fourth draw (its 34th field) takes off: the run-up speeds up by 10 and
// climbs by 5 more each field; after 21 fields it climbs, its x speed held at 1000 from field 306,
// and it is gone in field 392, when y passes -99999.
TEST(Pigeons, ATakeOffClimbsAwayAndIsGone) {
  pigeons f;
  f.seed(0xBEEF);
  const uint32_t w = f.arriving();
  const std::vector<stage::look> seen = f.run(w, 393);
  std::vector<stage::look> alive(seen.begin(), seen.begin() + 392);
  const std::vector<std::string> acts = {"12 x172", "11 x59", "0 x34", "8 x22", "9 x105"};
  EXPECT_EQ(stage::act_runs(alive), acts);
  EXPECT_EQ(drawing_fields(seen), (std::vector<int>{261, 262, 263, 264}));
  expect_at(seen, {
      {265, 59687, -5000, -10, -5},       {266, 59667, -5005, -20, -10},     {286, 57167, -6155, -220, -110},
      {287, 57117, -6265, -50, -125},     {305, 47667, -10810, -950, -395},  {306, 46667, -11205, -1000, -410},
      {391, -38333, -99605, -1000, -1685},
  });
  EXPECT_EQ(f.c.ld(w, CharacterWork::status), 0u) << "released";
  EXPECT_FALSE(seen[392].alive) << "y -101290 is above the stage";
  EXPECT_EQ(seen[287].anime, PIGEON_FLYING_ANIME);
}

// A walking pigeon draws once a field from its 30th; k = the new seed & 127 chooses: take-off 0-3,
// a turn by facing 4-7, a stop 8-23, else nothing; walking to -x below x 42000 it turns, unless the
// draw asked first.
TEST(Pigeons, TheWalksDrawAndTheTurnBelow42000) {
  struct Case {
    int16_t acttime;
    int32_t x;
    uint8_t direction;
    uint32_t k;
    int32_t next;
    int32_t steps;
  };
  const Case cases[] = {
      {29, 41000, 0, 2, -1, 0},   // not yet: no draw, no turn
      {30, 50000, 0, 30, -1, 1},  // a draw that asks nothing
      {30, 41000, 0, 30, 4, 1},   // the turn below 42000
      {30, 42000, 0, 30, -1, 1},  // not below
      {30, 41000, 1, 30, -1, 1},  // facing +x: no limit
      {31, 41000, 0, 10, 2, 1},   // the drawn stop wins
      {30, 41000, 0, 2, 8, 1},    // the drawn take-off wins
      {30, 50000, 1, 5, 5, 1},    // a turn facing +x
      {30, 50000, 0, 7, 4, 1},    // a turn facing -x
      {30, 50000, 0, 23, 2, 1},   {30, 50000, 0, 24, -1, 1}, {30, 50000, 0, 3, 8, 1},
      {30, 50000, 0, 4, 4, 1},    {30, 50000, 1, 8 + 128 * 77, 2, 1},
  };
  for (const Case& k : cases) {
    pigeons f;
    const uint32_t w = f.planted(PIGEON_WALK, k.acttime, 0, k.x, k.direction);
    f.seed(battle_kit::seed_before(0x5A5A0000u + k.k));
    EXPECT_EQ(f.field(), k.steps) << k.acttime << " " << k.x << " k " << k.k;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next) << k.acttime << " " << k.x << " k " << k.k;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x + (k.direction ? 100 : -100));
  }
}

// Standing: at the animation's end, the choice table by the draw's low two bits. An action: a draw
// at each cycle's end, walking again on 0 mod 4. A turn: walking again in its animation's last field.
TEST(Pigeons, StandActionAndTurnChoices) {
  pigeons f;
  const uint8_t choices[] = {1, 3, 6, 7};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f.c.ld_u8(brc_sym_PigeonChoices + i), choices[i]) << "module data " << i;
  struct Case {
    uint16_t act;
    uint16_t flags;
    uint32_t low;
    int32_t next;
    int32_t steps;
  };
  const Case cases[] = {
      {PIGEON_STAND, ANIME_FINISHED, 0, 1, 1}, {PIGEON_STAND, ANIME_ENDS, 1, 3, 1},
      {PIGEON_STAND, ANIME_WRAPS, 2, 6, 1},    {PIGEON_STAND, ANIME_FINISHED, 7, 7, 1},
      {PIGEON_STAND, 0, 0, -1, 0},
      {6, ANIME_WRAPS, 4, 0, 1},               {6, ANIME_WRAPS, 5, -1, 1},
      {1, ANIME_ENDS | ANIME_FINISHED, 0, -1, 0},
      {PIGEON_TURN_RIGHT, ANIME_ENDS, 0, 0, 0}, {PIGEON_TURN_LEFT, ANIME_FINISHED, 0, -1, 0},
  };
  for (const Case& k : cases) {
    pigeons g;
    const uint32_t w = g.planted(k.act, 3, k.flags);
    g.c.st(w, CharacterWork::xspeed, 700);
    g.seed(battle_kit::seed_before(0x12340000u + k.low));
    EXPECT_EQ(g.field(), k.steps) << k.act << " flags " << k.flags;
    EXPECT_EQ(g.c.ld(w, CharacterWork::nextact), k.next) << k.act << " flags " << k.flags << " low " << k.low;
    EXPECT_EQ(g.c.ld(w, CharacterWork::posx), 60000) << "standing still";
  }
}

}  // namespace creatures_ml_test
