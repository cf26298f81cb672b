// The score: the ceiling of every addition, the digit-wise counter, the rate and its drain, the hit
// and combo points, the medal stepped as the object pass steps it, the score figure, and the round
// bonuses with their tally on screen field by field.
#include "game/battle/score.h"
#include "game/system/pads.h"
#include "game/system/rows/pads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/battle_kit.h"
#include "game/battle/bounds.h"
#include "game/battle/movement.h"
#include "game/battle/random.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/score.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/text_kit.h"
#include "game/menus/credit.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "testing/host_kit.h"

namespace score_test {

using battle_kit::fight;

// A fight with the score's rows placed and its module data written.
class Score : public ::testing::Test {
 protected:
  // Places every row the score functions read or write so that they resolve to real addresses. The
  // damage test writes no table of its own, so its expected points come from what this setup
  // leaves in place.
  void SetUp() override {
    for (auto row : {brc_sym_TempScore, brc_sym_ScoreTally, brc_sym_ScoreRateSteps, brc_sym_ScoreHoldSteps,
                     brc_sym_MedalScores, brc_sym_EnterFightState, brc_sym_EnterFightStep})
      f.t.place(row);
    draw_kit::module_data(c);
  }
  // Side s's score word in g_info; s is 0 or 1 in every test here.
  int32_t score(uint32_t s) { return c.ld(brc_sym_g_info, GameInfo::score.at(s)); }
  void set_score(uint32_t s, int32_t v) { c.st(brc_sym_g_info, GameInfo::score.at(s), v); }
  // Sets a side's whole rate state at once: the rate in thousandths, the on byte (1 or 0) and the
  // hold. The hold defaults to 0, which is how the tests start a side with no pending hold.
  void rate(uint32_t s, int16_t r, bool on, int16_t hold = 0) {
    c.st(brc_sym_g_info, GameInfo::score_rate.at(s), r);
    c.st(brc_sym_g_info, GameInfo::rate_on.at(s), uint8_t(on ? 1 : 0));
    c.st(brc_sym_g_info, GameInfo::rate_hold.at(s), hold);
  }
  int16_t rate_of(uint32_t s) { return c.ld(brc_sym_g_info, GameInfo::score_rate.at(s)); }
  int16_t hold_of(uint32_t s) { return c.ld(brc_sym_g_info, GameInfo::rate_hold.at(s)); }

  // f is declared before c, so c is bound to the core of an already constructed fight; swapping
  // these two members would bind the reference too early.
  fight f;
  Core& c = f.c;
};

// Past the ceiling the score becomes 999,999,900 plus the sum's last two digits, e.g. 999,999,990
// + 150 = 1,000,000,140, kept as 999,999,900 + 40 = 999,999,940. Every sum here stays below 2^31,
// so nothing wraps before the ceiling is applied.
TEST_F(Score, EveryAdditionKeepsTheCeilingByTheSumsLastTwoDigits) {
  struct Case {
    int32_t before, added, after;
  };
  const Case cases[] = {
      {999999950, 100, 999999950},  // 1,000,000,050 keeps its 50
      {999999990, 150, 999999940},
      {999999000, 1000, 1000000000},  // the ceiling itself stays
      {999999999, 2, 999999901},
      {5, 7, 12},
      {100, -30, 70},
  };
  // Side 0 is set to 77 on every pass, so a write to the wrong side's word would show as a changed
  // 77.
  for (const Case& k : cases) {
    set_score(1, k.before);
    set_score(0, 77);
    AddScoreMain(c, 1, k.added);
    EXPECT_EQ(score(1), k.after) << k.before << " + " << k.added;
    EXPECT_EQ(score(0), 77) << "the other side's score";
  }
  // The same cases applied to a stored sum: CheckScoreCounterStop is the ceiling step alone, with
  // no addition.
  for (const Case& k : cases) {
    set_score(0, k.before + k.added);
    CheckScoreCounterStop(c, 0);
    EXPECT_EQ(score(0), k.after) << "the ceiling applied to " << k.before + k.added;
  }
}

// While the rate is on, the side gains amount + amount x rate / 1000. For example 1,000 at 2,500
// adds 1,000 + 2,500 = 3,500. A rate of 0 that is on adds only the amount.
TEST_F(Score, AddScoreMultipliesByTheRateInThousandthsOnlyWhileItIsOn) {
  struct Case {
    int16_t rate;
    bool on;
    int32_t amount, added;
  };
  const Case cases[] = {
      {2500, true, 1000, 3500},
      {2500, false, 1000, 1000},
      {1999, true, 333, 998},  // 333 x 1999 / 1000 truncates to 665
      {0, true, 400, 400},
  };
  for (const Case& k : cases) {
    set_score(0, 1000);
    rate(0, k.rate, k.on);
    AddScore(c, 0, k.amount);
    EXPECT_EQ(score(0) - 1000, k.added) << k.rate << (k.on ? " on" : " off");
  }
}

// Worked case {120, 19}: the units 9 are not below 0, the tens 1 are below 2, giving 29; the
// hundreds 0 are below 1, giving 129. 129 is above the target but is never lowered, so it stays.
TEST_F(Score, AccumraterRaisesTheLowestDigitBelowTheTargetsAndNeverLowersOne) {
  struct Case {
    int32_t target, from;
    std::vector<int32_t> steps;
  };
  const Case cases[] = {
      {120, 0, {10, 20, 120, 120}},
      {120, 19, {29, 129, 129}},
      {4321, 4321, {4321}},
      {1000005, 0, {1, 2, 3, 4, 5, 1000005, 1000005}},
      // Ten-millions count as one digit, however many.
      {250000000, 90000000, {100000000, 110000000}},
      {250000000, 240000000, {250000000, 250000000}},
  };
  for (const Case& k : cases) {
    int32_t v = k.from;
    std::vector<int32_t> got;
    // Each step is fed back as the next current value, the way a counter on screen calls it once
    // per step.
    for (size_t i = 0; i < k.steps.size(); ++i) got.push_back(v = Accumrater(c, k.target, v));
    EXPECT_EQ(got, k.steps) << k.from << " towards " << k.target;
  }
  // From 0 a count takes as many steps as the target's digits add up to.
  int32_t v = 0, steps = 0;
  while (v != 3051) v = Accumrater(c, 3051, v), ++steps;
  EXPECT_EQ(steps, 3 + 0 + 5 + 1);
}

TEST_F(Score, InitScoreClearsTheScoreWordsButNotTheTwoSpareBytesOrTheHold) {
  const uint32_t g = brc_sym_g_info;
  // The range runs from the first score word to two bytes past rate_on, so the bytes just outside
  // what InitScore clears are covered too.
  const uint32_t from = GameInfo::score.in(g), to = GameInfo::rate_on.in(g) + 2;
  c.fill(from, 0xA5, to - from);
  InitScore(c);
  for (uint32_t a = from; a < to; ++a) {
    const uint32_t off = a - g;
    // Offsets from g_info: 0x44 to 0x51 and 0x54 to 0x5F must be zero. The two bytes at 0x52 and
    // the last two bytes of the range must keep the 0xA5 fill.
    const bool cleared = (off >= 0x44 && off < 0x52) || (off >= 0x54 && off < 0x60);
    EXPECT_EQ(c.ld_u8(a), cleared ? 0 : 0xA5) << "g_info +0x" << std::hex << off;
  }
  const uint32_t bonus = core_addr(c, brc_sym_TempScore);
  // Four bytes past the record are filled as well, so a clear that ran past TempScore::bytes would
  // show up in the word after it.
  c.fill(bonus, 0x5A, TempScore::bytes + 4);
  InitTempScore(c);
  for (uint32_t i = 0; i < TempScore::bytes; ++i) EXPECT_EQ(c.ld_u8(bonus + i), 0) << i;
  EXPECT_EQ(c.ld_u8(bonus + TempScore::bytes), 0x5A) << "the word after the bonuses";
}

TEST_F(Score, TheRateMultipliesClampsItsStepsAndDrainsEverySecondField) {
  struct Multiplier {
    int16_t rate;
    bool on;
    int32_t m;
  };
  // The multiplier is rate / 1000 + 1 while the rate is on: 2,500 gives 3, 999 gives 1 and 9,999
  // gives 10. While off it is 1 whatever the rate.
  for (const Multiplier& k : {Multiplier{2500, true, 3}, Multiplier{2500, false, 1}, Multiplier{999, true, 1},
                              Multiplier{9999, true, 10}}) {
    rate(1, k.rate, k.on);
    EXPECT_EQ(Score_GetScorerate(c, 1), k.m) << k.rate;
  }

  // Both step tables hold one int16 per kind, hence the 2 x kind offsets. Kind 3 raises the rate
  // by 20 and the hold by 30; kind 4 lowers them by 10 and 50.
  const uint32_t rates = core_addr(c, brc_sym_ScoreRateSteps), holds = core_addr(c, brc_sym_ScoreHoldSteps);
  c.st_u16(rates + 2 * 3, uint16_t(int16_t(20)));
  c.st_u16(holds + 2 * 3, uint16_t(int16_t(30)));
  c.st_u16(rates + 2 * 4, uint16_t(int16_t(-10)));
  c.st_u16(holds + 2 * 4, uint16_t(int16_t(-50)));
  struct Step {
    int32_t kind;
    int16_t rate, hold, rate_after, hold_after;
  };
  // 9,990 + 20 is clamped to SCORE_RATE_MAX 9,999, and 1,190 + 30 to SCORE_HOLD_MAX 1,200. 5 − 10
  // and 20 − 50 both stop at 0.
  for (const Step& k : {Step{3, 100, 100, 120, 130}, Step{3, 9990, 1190, 9999, 1200}, Step{4, 5, 20, 0, 0}}) {
    rate(0, k.rate, true, k.hold);
    Score_AddScorerate(c, 0, k.kind);
    EXPECT_EQ(rate_of(0), k.rate_after) << "kind " << k.kind << " from " << k.rate;
    EXPECT_EQ(hold_of(0), k.hold_after) << "kind " << k.kind << " from " << k.hold;
  }

  // Each field the hold drops by one while it is above 0. Once it is 0, the rate drops by one
  // (never below 0) and the hold is set back to 1, so the rate drains by one every second field.
  // At rate 0 the hold keeps toggling.
  rate(0, 2, true, 2);
  std::vector<std::pair<int, int>> fields;
  for (int i = 0; i < 8; ++i) {
    Score_ExecuteScorerate(c, 0);
    fields.emplace_back(rate_of(0), hold_of(0));
  }
  const std::vector<std::pair<int, int>> expected = {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}, {0, 1}, {0, 0}};
  EXPECT_EQ(fields, expected);
}

TEST_F(Score, DamageTakesThePointsOfTheFirstLimitAtOrAboveIt) {
  struct Case {
    int32_t damage, points;
  };
  const Case cases[] = {{0, 1},   {10, 1},  {11, 2},  {15, 2},  {16, 3},  {26, 5},   {27, 7},   {40, 10},
                        {41, 14}, {60, 18}, {70, 23}, {90, 30}, {91, 50}, {255, 50}, {256, 0}, {300, 0}};
  // Damage 256 and above passes every row's limit and scores 0. The rows give 1 point up to 10, 2
  // up to 15, up to 50 at 255.
  for (const Case& k : cases) EXPECT_EQ(Score_GetScoreByDamage(c, k.damage), k.points) << k.damage;

  rate(0, 2500, true);
  set_score(0, 0);
  // Score_AddByAttack returns the table's points, not the score it added. The score gains points x
  // 100 x multiplier: 2 x 100 x 3 = 600.
  EXPECT_EQ(Score_AddByAttack(c, 0, 11), 2);
  EXPECT_EQ(score(0), 600) << "2 points x 100 x 3";
  rate(0, 2500, false);
  EXPECT_EQ(Score_AddByAttack(c, 0, 10), 1);
  EXPECT_EQ(score(0), 700);
}

TEST_F(Score, MedalsScoreTheirKindsEntryTimesTheMultiplier) {
  // MedalScores holds one uint32 per medal kind.
  const uint32_t scores = core_addr(c, brc_sym_MedalScores);
  c.st_u32(scores + 4 * 2, 5000);
  // At rate 1,000 with the rate on, kind 2's 5,000 doubles to 10,000. Once the rate is off, the
  // next medal adds the plain 5,000.
  rate(1, 1000, true);
  Score_AddByKunsyou(c, 1, 2);
  EXPECT_EQ(score(1), 10000);
  rate(1, 1000, false);
  Score_AddByKunsyou(c, 1, 2);
  EXPECT_EQ(score(1), 15000);
}

// One hit of a combo: what it added to the side's score, its combo total and counters after it.
struct ComboHit {
  // damage and hit are the arguments of Score_AddByCombo. added is the change in the score, total
  // the side's combo_total after the hit, and the three int8 fields the side's kind counters after
  // it.
  int32_t damage, hit;
  uint32_t flags;
  int32_t added, total;
  int8_t special, overdrive, normal;
};

TEST_F(Score, ComboHitsScoreTheirPointsAndABonusFallingWithTheCountOfTheirKind) {
  constexpr uint32_t S = COMBO_SPECIAL, O = COMBO_OVERDRIVE;
  // Damage 20 is 3 points: normal bases 3, 2.7, 2.4, 2.1, then 1.5, truncated; never below 100.
  const std::vector<ComboHit> normal = {
      {20, 1, 0, 300 + 300, 300, 0, 0, 1},   {20, 2, 0, 300 + 200, 500, 0, 0, 2},
      {20, 3, 0, 300 + 200, 700, 0, 0, 3},   {20, 4, 0, 300 + 200, 900, 0, 0, 4},
      {20, 5, 0, 300 + 100, 1000, 0, 0, 5},  {10, 6, 0, 100 + 100, 1100, 0, 0, 6},  // 1 x 0.5 is 0: the floor
      {70, 7, 0, 2300 + 1100, 2200, 0, 0, 7},  // 23 x 0.5 = 11.5
  };
  // Specials: points x 2.0 + 5, x 1.5 + 1, x 1.0; overdrives 200, 60, 20 whatever their points.
  const std::vector<ComboHit> mixed = {
      {20, 1, S, 300 + 1100, 1100, 1, 0, 0},     {20, 2, S, 300 + 500, 1600, 2, 0, 0},
      {10, 3, S, 100 + 100, 1700, 3, 0, 0},      {11, 4, O | S, 200 + 20000, 21700, 3, 1, 0},
      {11, 5, O, 200 + 6000, 27700, 3, 2, 0},    {11, 6, O, 200 + 2000, 29700, 3, 3, 0},
      {40, 7, 0, 1000 + 1000, 30700, 3, 3, 1},   {40, 1, S, 1000 + 2500, 2500, 1, 0, 0},  // a new combo
  };
  for (const auto* series : {&normal, &mixed}) {
    set_score(0, 0);
    for (const ComboHit& k : *series) {
      const int32_t before = score(0);
      // combo_shown is cleared before each hit, so the check below sees only this hit's write: 60
      // from the second hit on, nothing on a combo's first.
      c.st(brc_sym_g_info, GameInfo::combo_shown.at(0), uint8_t(0));
      Score_AddByCombo(c, 0, k.damage, k.hit, k.flags);
      const uint32_t g = brc_sym_g_info;
      EXPECT_EQ(score(0) - before, k.added) << "hit " << k.hit;
      EXPECT_EQ(c.ld(g, GameInfo::combo_total.at(0)), k.total) << "hit " << k.hit;
      EXPECT_EQ(c.ld(g, GameInfo::combo_special.at(0)), k.special) << "hit " << k.hit;
      EXPECT_EQ(c.ld(g, GameInfo::combo_overdrive.at(0)), k.overdrive) << "hit " << k.hit;
      EXPECT_EQ(c.ld(g, GameInfo::combo_normal.at(0)), k.normal) << "hit " << k.hit;
      EXPECT_EQ(c.ld(g, GameInfo::combo_shown.at(0)), k.hit > 1 ? COMBO_MARK_FIELDS : 0) << "hit " << k.hit;
    }
  }
  // All hits were for side 0, so side 1's score must stay untouched.
  EXPECT_EQ(score(1), 0) << "only the attacking side scores";
}

TEST_F(Score, AComboUnderARateMultipliesBothItsPointsAndItsBonus) {
  rate(1, 2500, true);
  // With multiplier 3, both the 300 and the bonus of 300 become 900, so the score gains 1,800.
  // combo_total records the multiplied bonus of 900.
  Score_AddByCombo(c, 1, 20, 1, 0);  // 3 points: 300 and a bonus of 300, each x 3
  EXPECT_EQ(score(1), 1800);
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::combo_total.at(1)), 900);
  // The normal counter is now 1, so the base is 1 x 0.9, truncated to 0. That is raised to the
  // floor of 100 before the x 3.
  Score_AddByCombo(c, 1, 10, 2, 0);  // 1 point: the floor of 100, then x 3
  EXPECT_EQ(score(1), 1800 + 300 + 300);
}

// The bases' factors are doubles: 10 x 0.9 and 10 x 0.7 round to 9 and 7 exactly, where single
// precision (0.9f, 0.7f) would give 8.99999976 and 6.99999988 and truncate a point lower.
TEST_F(Score, ComboBasesAreDoubleProductsTruncated) {
  struct Case {
    uint32_t flags;
    int8_t count;  // the counter of the flags' kind before the hit
    int32_t points, base;
  };
  const Case cases[] = {
      {0, 1, 10, 9},  {0, 3, 10, 7},  {0, 2, 10, 8},  {0, 4, 7, 3},   // 3.5
      {COMBO_SPECIAL, 0, 7, 19},  {COMBO_SPECIAL, 1, 7, 11},         // 14 + 5, 10.5 -> 10 + 1
      {COMBO_SPECIAL, 2, 7, 7},   {0, 0, 7, 7},
  };
  for (const Case& k : cases) {
    const auto counter = (k.flags & COMBO_SPECIAL) ? GameInfo::combo_special.at(0) : GameInfo::combo_normal.at(0);
    c.st(brc_sym_g_info, counter, k.count);
    EXPECT_EQ(Score_GetComboBase(c, 0, k.flags, k.points), k.base) << k.flags << " " << int(k.count) << " " << k.points;
    // Every call raises the counter of the flags' kind by one, whatever the base came to.
    EXPECT_EQ(c.ld(brc_sym_g_info, counter), k.count + 1);
  }
}

// A medal (object 0, kind 2, side 0) by its fighter, stepped as the object pass steps an object: its
// act, its act timer, then its speeds and jump control.
class Medal : public Score {
 protected:
  static constexpr int16_t kKind = 2;
  void SetUp() override {
    Score::SetUp();
    // Only entry 1 of the body tables is set. These numbers fix the touch test's edges: the reach
    // is the extent plus 4,000 (3,000 gives 7,000), and the top is the height less 1,000 above the
    // fighter (9,000 gives −8,000).
    const uint32_t body = core_addr(c, brc_sym_BodyTables);
    c.st(body, BodyTables::stand_extent.at(1), int16_t(3000));
    c.st(body, BodyTables::stand_height.at(1), int16_t(9000));
    c.st(body, BodyTables::crouch_extent.at(1), int16_t(3500));
    c.st(body, BodyTables::crouch_height.at(1), int16_t(6000));
    c.st(body, BodyTables::air_extent.at(1), int16_t(2500));
    c.st(body, BodyTables::air_height.at(1), int16_t(7000));
    c.st(body, BodyTables::air_offset.at(1), int16_t(1500));
    // Kind 2's medal is worth 700, raises the rate by 1,000 and sets a hold of 600. The rate
    // starts at 0 and on, so a collected medal scores 700 x (1,000 / 1,000 + 1) = 1,400.
    c.st_u32(core_addr(c, brc_sym_MedalScores) + 4 * kKind, 700);
    c.st_u16(core_addr(c, brc_sym_ScoreRateSteps) + 2 * kKind, 1000);
    c.st_u16(core_addr(c, brc_sym_ScoreHoldSteps) + 2 * kKind, 600);
    rate(0, 0, true);
    medal = f.make_object(0, 40, 0);
    c.st(medal, CharacterWork::actno, uint16_t(kKind));
    c.st(medal, CharacterWork::direction, uint8_t(1));
    c.st(medal, CharacterWork::animestate, ANIME_NEW_ACT);
    // Side 0's fighter is at x 0 and side 1's at x 60,000, so a medal near x 0 is by its own
    // side's fighter.
    f.place(0, 0);
    f.place(1, 60000);
  }
  // The act runs before the act timer is raised, in that order. With move false the position stays
  // wherever f.at put it, so steering and touching can be checked at a fixed distance.
  void run(bool move = true) {
    Kunsyou_Level0(c, medal);
    c.st(medal, CharacterWork::acttime, int16_t(c.ld(medal, CharacterWork::acttime) + 1));
    if (!move) return;
    c.st(medal, CharacterWork::posx, c.ld(medal, CharacterWork::posx) + c.ld(medal, CharacterWork::xspeed));
    if (c.ld(medal, CharacterWork::status) & STATUS_JUMP_CONTROL) JumpControlMain(c, medal);
  }
  int32_t xspeed() { return c.ld(medal, CharacterWork::xspeed); }
  uint32_t medal = 0;
};

TEST_F(Medal, TheFirstRunThrowsItUpAndSidewaysByOneRandomDraw) {
  // Random is called once and the seed restored, so r is exactly the draw the medal's first run
  // will make, and seed_after is the seed after one draw.
  const uint32_t seed_at = core_addr(c, brc_sym_RandomSeed);
  c.st_u32(seed_at, 0x1234567);
  const int32_t r = Random(c);
  const uint32_t seed_after = c.ld_u32(seed_at);
  c.st_u32(seed_at, 0x1234567);
  f.at(medal, -900000, -20000);  // far from its fighter: it steers towards him, to its right
  run(false);
  EXPECT_EQ(c.ld_u32(seed_at), seed_after) << "one draw";
  EXPECT_EQ(c.ld(medal, CharacterWork::yspeed), -1500);
  EXPECT_EQ(c.ld(medal, CharacterWork::gravity), 100);
  // The throw is r & 0x3FF − 512, a speed from −512 to 511. The first steer then adds 20, towards
  // the fighter to its right.
  EXPECT_EQ(xspeed(), (r & 0x3FF) - 512 + 20) << "the throw, then the first steer";
  EXPECT_EQ(c.ld(medal, CharacterWork::animestate) & ANIME_NEW_ACT, 0);
  EXPECT_NE(c.ld(medal, CharacterWork::status) & STATUS_JUMP_CONTROL, 0u);
  run(false);
  EXPECT_EQ(c.ld_u32(seed_at), seed_after) << "no draw after the first run";
}

TEST_F(Medal, ItSteersBy20UntilATenthOfTheDistanceThenSlowsByATenth) {
  // Clearing animestate skips the first-run throw, so the speeds here are steering alone.
  c.st(medal, CharacterWork::animestate, uint16_t(0));
  f.at(medal, -1000, -50000);
  std::vector<int32_t> speeds;
  for (int i = 0; i < 8; ++i) speeds.push_back((run(false), xspeed()));
  // The distance is 1,000, so a tenth is 100. The speed climbs by 20 up to 100, then loses a tenth
  // of itself (100 → 90). Below 100 it climbs again (110), then loses 11, truncated from 110 / 10,
  // giving 99.
  EXPECT_EQ(speeds, (std::vector<int32_t>{20, 40, 60, 80, 100, 90, 110, 99}));
  f.at(medal, 1000, -50000);  // the fighter to its left
  c.st(medal, CharacterWork::xspeed, 0);
  run(false);
  EXPECT_EQ(xspeed(), -20);
  // actflags 1 marks a medal that has bounced; after that its speed is left as it is.
  c.st(medal, CharacterWork::actflags, uint8_t(1));  // bounced: no more steering
  run(false);
  EXPECT_EQ(xspeed(), -20);
}

TEST_F(Medal, OnlyItsOwnSidesFighterCollectsItFromTheSeventhRunOn) {
  c.st(medal, CharacterWork::animestate, uint16_t(0));
  f.at(medal, 60000, -1000);  // on side 1's fighter, far from its own
  // The medal is made airborne before the runs; the touch is then checked against side 1's
  // fighter, where it sits, and it must not be collected there.
  c.st(medal, CharacterWork::status, c.ld(medal, CharacterWork::status) | STATUS_AIRBORNE);
  for (int i = 0; i < 10; ++i) run(false);
  EXPECT_EQ(c.ld(medal, CharacterWork::nextact), -1);
  EXPECT_EQ(score(1), 0);

  f.at(medal, 0, -1000);
  c.st(medal, CharacterWork::acttime, int16_t(0));
  for (int i = 0; i < 6; ++i) run(false);
  EXPECT_EQ(c.ld(medal, CharacterWork::nextact), -1) << "six runs: not yet";
  EXPECT_EQ(score(0), 0);
  // On the seventh run after acttime 0 the medal touches its own fighter and is collected. The
  // rate and hold take the kind's steps before the score is added, which is why the 700 is
  // doubled.
  run(false);
  EXPECT_EQ(rate_of(0), 1000);
  EXPECT_EQ(hold_of(0), 600);
  EXPECT_EQ(score(0), 1400) << "the kind's 700 at the rate just raised (x 2)";
  // For kind 2 the next act is 2 + 20 + 6 = 28, the act of the score figure.
  EXPECT_EQ(c.ld(medal, CharacterWork::nextact), 2 + 10 * kKind + 6) << "its score figure";
  // A next act already set (anything but −1) is not overwritten by a later touch.
  c.st(medal, CharacterWork::nextact, 5);
  run(false);
  EXPECT_EQ(c.ld(medal, CharacterWork::nextact), 5) << "a pending act stays";
}

TEST_F(Medal, TheTouchReachesTheFightersBodyAndItsStance) {
  struct Case {
    const char* what;
    uint32_t stance;
    int32_t fy, x, y;
    int32_t hit;
  };
  const Case cases[] = {
      {"standing, at the reach", 0, 0, 7000, 0, 1},
      {"standing, past the reach", 0, 0, -7001, 0, 0},
      {"standing, at the feet", 0, 0, 0, 5000, 1},
      {"standing, below the feet", 0, 0, 0, 5001, 0},
      {"standing, at the top", 0, 0, 0, -8000, 1},
      {"standing, above the top", 0, 0, 0, -8001, 0},
      {"crouching, wider", STATUS_CROUCH, 0, 7500, 0, 1},
      {"crouching, lower", STATUS_CROUCH, 0, 0, -5001, 0},
      {"airborne, narrower", STATUS_AIRBORNE, 0, 6501, 0, 0},
      {"airborne, its y less the offset", STATUS_AIRBORNE, -10000, 0, -11500 + 5000, 1},
      {"airborne, below the offset", STATUS_AIRBORNE, -10000, 0, -11500 + 5001, 0},
      {"airborne, at its top", STATUS_AIRBORNE, -10000, 0, -11500 - 6000, 1},
  };
  for (const Case& k : cases) {
    // Only the crouch and airborne bits of side 0's fighter are replaced by the case's stance.
    f.status(0, k.stance, STATUS_CROUCH | STATUS_AIRBORNE);
    f.place(0, 0, k.fy);
    f.at(medal, k.x, k.y);
    EXPECT_EQ(IsKunsyouHit(c, medal), k.hit) << k.what;
  }
}

TEST_F(Medal, ALandingFasterThan1000BouncesOnceAtHalfSpeedElseItStops) {
  // 3,000 from its fighter at 300 a field it slows by a tenth (270) before it lands.
  struct Case {
    int32_t yspeed;
    bool airborne;
    uint8_t bounced;
    int32_t yspeed_after, gravity_after, xspeed_after;
  };
  // Worked bounce: at distance 3,000 the speed 300 equals a tenth, so it slows to 270 before the
  // landing; a bounce halves it to 135. The yspeed 1,001 becomes −500 (half of it, truncated and
  // reversed) and the gravity 100. Exactly 1,000 stops the medal dead. An airborne medal, or one
  // still rising, is left alone.
  const Case cases[] = {
      {1001, false, 1, -500, 100, 135},
      {1000, false, 0, 0, 0, 0},
      {3000, true, 0, 3000, 7, 270},
      {-200, false, 0, -200, 7, 270},
  };
  for (const Case& k : cases) {
    c.st(medal, CharacterWork::animestate, uint16_t(0));
    c.st(medal, CharacterWork::actflags, uint8_t(0));
    c.st(medal, CharacterWork::status, STATUS_ALIVE | (k.airborne ? STATUS_AIRBORNE : 0));
    c.st(medal, CharacterWork::acttime, int16_t(0));
    f.at(medal, -3000, 0);
    c.st(medal, CharacterWork::yspeed, k.yspeed);
    c.st(medal, CharacterWork::gravity, 7);
    c.st(medal, CharacterWork::xspeed, 300);
    run(false);
    EXPECT_EQ(c.ld(medal, CharacterWork::actflags), k.bounced) << k.yspeed;
    EXPECT_EQ(c.ld(medal, CharacterWork::yspeed), k.yspeed_after) << k.yspeed;
    EXPECT_EQ(c.ld(medal, CharacterWork::gravity), k.gravity_after) << k.yspeed;
    EXPECT_EQ(xspeed(), k.xspeed_after) << k.yspeed;
  }
}

TEST_F(Medal, ThrownAndLeftAloneItFallsBouncesOnceStopsAndGoesWithItsAnimation) {
  f.at(medal, -60000, -3000);  // far from its fighter, still steering
  std::vector<int32_t> bounces;
  int32_t stopped_at = -1;
  // A bounce is counted when actflags goes from 0 to 1 within one run. The medal counts as stopped
  // once it has bounced and rests at y 0 with no yspeed.
  for (int i = 0; i < 200 && stopped_at < 0; ++i) {
    const uint8_t before = c.ld(medal, CharacterWork::actflags);
    run();
    if (before == 0 && c.ld(medal, CharacterWork::actflags) == 1) bounces.push_back(i);
    if (c.ld(medal, CharacterWork::actflags) == 1 && c.ld(medal, CharacterWork::yspeed) == 0 &&
        c.ld(medal, CharacterWork::posy) == 0)
      stopped_at = i;
  }
  ASSERT_EQ(bounces.size(), 1u);
  ASSERT_GT(stopped_at, bounces[0]);
  EXPECT_EQ(xspeed(), 0);
  // A stopped medal is not deleted until its animation reports ANIME_FINISHED.
  EXPECT_EQ(c.ld(medal, CharacterWork::status) & STATUS_DELETE, 0u);
  c.st(medal, CharacterWork::animestate, ANIME_FINISHED);
  run();
  EXPECT_NE(c.ld(medal, CharacterWork::status) & STATUS_DELETE, 0u);
}

TEST_F(Medal, TheScoreFigureRisesStopsAtItsTopAndGoesAtForty) {
  c.st(medal, CharacterWork::actno, uint16_t(29));
  std::vector<int32_t> heights;
  int32_t deleted_at = -1;
  for (int i = 0; i < 45 && deleted_at < 0; ++i) {
    // acttime is raised after each act, so the i-th call sees acttime i, and the deletion is
    // expected on the call where acttime is 40.
    Score_Level0(c, medal);
    if (i == 0) {
      // The first call takes the act number as the figure's animation number, clears the new-act
      // bit, sets scalex 1,500 and starts the rise at −1,000.
      EXPECT_EQ(c.ld(medal, CharacterWork::animeno), 29);
      EXPECT_EQ(c.ld(medal, CharacterWork::animestate) & ANIME_NEW_ACT, 0);
      EXPECT_EQ(c.ld(medal, CharacterWork::scalex), 1500);
      EXPECT_EQ(c.ld(medal, CharacterWork::yspeed), -1000);
    }
    if (c.ld(medal, CharacterWork::status) & STATUS_DELETE) deleted_at = i;
    c.st(medal, CharacterWork::acttime, int16_t(c.ld(medal, CharacterWork::acttime) + 1));
    JumpControlMain(c, medal);
    heights.push_back(c.ld(medal, CharacterWork::posy));
  }
  EXPECT_EQ(deleted_at, 40) << "acttime 40";
  // -1000 + 50 a field: the rise is the sum of the 20 upward speeds.
  int32_t top = 0;
  // The speeds −1,000, −950, ... −50 add up to −10,500, reached after 20 fields. The gravity is
  // then 0, so the figure stays at that height until it is deleted.
  for (int32_t v = -1000; v < 0; v += 50) top += v;
  EXPECT_EQ(heights[20], top);
  EXPECT_EQ(heights.back(), top) << "it stays at the top";
  EXPECT_EQ(c.ld(medal, CharacterWork::gravity), 0);
}

// The score step of the round flow on a host (the drawing's packets need one), with the battle's
// rows and pools, the tally's text read back from the draw list, the sound queue held so that its
// requests stay readable, and the cancel press given by the test.
class ScoreStep : public ::testing::Test {
 protected:
  // kPackA is a sound pack in memory. Its table holds kSounds + 1 offset words, followed by
  // kSoundBytes bytes for each sound.
  static constexpr uint32_t kPackA = 0x880000;
  static constexpr uint32_t kSounds = 60, kSoundBytes = 16, kTallyPackSound = 7;
  void SetUp() override {
    draw_kit::ready_list(t, c);
    t.place(brc_sym_ColorState);  // the font's colour
    text_kit::credit_font(c, 0x1810000, 340);
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
    for (auto row : {brc_sym_TempScore, brc_sym_ScoreTally, brc_sym_EnterFightState, brc_sym_EnterFightStep}) t.place(row);
    c.st_u32(core_addr(c, brc_sym_FullHealth), uint32_t(fight::kFullHealth));
    c.st(brc_sym_g_info, GameInfo::mode, fight::kMode);
    for (auto row : {brc_sym_se_packs, brc_sym_se_channel_owner, brc_sym_SoundRequest, brc_sym_se_bank_a_map}) t.place(row);
    for (auto row : {brc_sym_se_channel, brc_sym_IOPLockFlag, brc_sym_SoundDriver, brc_sym_SoundQueue}) t.place(row);
    // The lock flag is set to 1 so requests stay in SoundQueue and sounds() can read them.
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);
    for (uint32_t k = 0; k <= kSounds; ++k) c.st(kPackA, SePack::offset.at(k), 4 * (kSounds + 1) + kSoundBytes * k);
    c.st(core_addr(c, brc_sym_se_packs), SePacks::addr.at(SE_BANK_A), kPackA);
    c.st(core_addr(c, brc_sym_se_packs), SePacks::count.at(SE_BANK_A), int32_t(kSounds));
    // TALLY_SOUND is mapped to the pack's sound 7, whose address sounds() checks.
    c.st(core_addr(c, brc_sym_se_bank_a_map), SeBankAMap::sound.at(uint32_t(TALLY_SOUND)), kTallyPackSound);
    t.place(brc_sym_RoundMarks);
    c.st(brc_sym_g_info, GameInfo::rounds, uint8_t(2));
    c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(2));
    match_over(true);
    // The round flow starts at state 19, step 0: the score step, at its beginning.
    c.st_u32(core_addr(c, brc_sym_EnterFightState), 19);
    c.st_u32(core_addr(c, brc_sym_EnterFightStep), 0);
  }
  // Side 0's round marks: two of the two rounds it needs (the match is over), or none.
  void match_over(bool over) {
    const uint32_t marks = core_addr(c, brc_sym_RoundMarks);
    // All 16 bytes are filled with 0xFF first; for a finished match the first two become 1, the
    // two rounds side 0 needs.
    c.fill(marks, 0xFF, 16);
    if (over) c.fill(marks, 1, 2);
  }
  int32_t score(uint32_t s) { return c.ld(brc_sym_g_info, GameInfo::score.at(s)); }
  void set_score(uint32_t s, int32_t v) { c.st(brc_sym_g_info, GameInfo::score.at(s), v); }
  void rate(uint32_t s, int16_t r, bool on) {
    c.st(brc_sym_g_info, GameInfo::score_rate.at(s), r);
    c.st(brc_sym_g_info, GameInfo::rate_on.at(s), uint8_t(on ? 1 : 0));
  }
  // The tally's sounds this field (each the tally's, sent or sent again).
  int32_t sounds() {
    int32_t n = 0;
    const uint32_t q = core_addr(c, brc_sym_SoundQueue);
    const uint32_t base = core_addr(c, brc_sym_SoundRequest);
    // Reads the ring from read to write, wrapping at SOUND_QUEUE. field() moves read up to write
    // before ScoreMain runs, so only this field's requests are counted.
    for (int32_t i = c.ld(q, SoundQueue::read); i != c.ld(q, SoundQueue::write); i = (i + 1) % int32_t(SOUND_QUEUE)) {
      const uint32_t e = SoundRequestQueue::entry.at(uint32_t(i)).in(base);
      const int32_t command = c.ld(e, SoundRequest::command);
      if (command == SND_SE_TRANS) {
        // A transfer request's payload holds, at +8, the address of the sound's data: kPackA + 4 x
        // 61 + 16 x 7 for the tally's sound.
        const uint32_t addr = c.ld_u32(SoundRequest::payload.in(e) + 8);
        EXPECT_EQ(addr, kPackA + 4 * (kSounds + 1) + kSoundBytes * kTallyPackSound) << "not the tally's sound";
      }
      if (command == SND_SE_TRANS || command == SND_SE_AGAIN) ++n;  // again: the sound sent last
    }
    return n;
  }
  struct field_seen {
    int32_t state, step, sounds;
    std::vector<text_kit::line> lines;
  };
  field_seen field() {
    // field_no is raised first, so the first call is field 1, the numbering cancel_at and the
    // tally's marks use.
    ++field_no;
    // The cancel: R2 newly pressed on pad 1 in the field the test names.
    c.st(PadPorts::port.at(1).in(core_addr(c, brc_sym_PadWork)), PadWork::pressed, cancel_at == field_no ? 0x2u : 0u);
    SpriteInit(c);
    const uint32_t q = core_addr(c, brc_sym_SoundQueue);
    c.st(q, SoundQueue::read, c.ld(q, SoundQueue::write));
    ScoreMain(c);
    return {c.ld_s32(core_addr(c, brc_sym_EnterFightState)), c.ld_s32(core_addr(c, brc_sym_EnterFightStep)), sounds(),
            text_kit::credit_lines(c)};
  }
  // The four lines (three without a perfect bonus) as the tally draws them: labels at x 180, values
  // right-aligned in seven places from x 428.
  static std::vector<text_kit::line> drawn(int32_t time, int32_t life, int32_t perfect, int32_t total, bool with_perfect) {
    auto value = [](int32_t v, int32_t y) {
      const std::string s = std::to_string(v);
      // Each glyph is 12 wide and the values fill seven places from x 428, so 1,500 (four digits)
      // is drawn at 428 + 12 x 3 = 464.
      return text_kit::line{s, 428 + 12 * (7 - int32_t(s.size())), y};
    };
    std::vector<text_kit::line> out = {{"TIME BONUS", 180, 120}, value(time, 120), {"LIFE BONUS", 180, 160},
                                       value(life, 160)};
    if (with_perfect) out.insert(out.end(), {{"PERFECT BONUS", 180, 200}, value(perfect, 200)});
    out.insert(out.end(), {{"ALL", 180, 240}, value(total, 240)});
    return out;
  }
  int32_t bonus(TempScore::field<int32_t> f_) { return c.ld(core_addr(c, brc_sym_TempScore), f_); }
  void win(uint32_t result, int16_t health, int32_t time_left) {
    c.st_u32(core_addr(c, brc_sym_ResultFlag), result);
    // A result with bit 0x2 set gives the health to side 1's fighter, otherwise to side 0's.
    // BattleTime is counted in fields.
    c.st(fight::player(result & 2 ? 1 : 0), CharacterWork::vital, health);
    c.st_u32(core_addr(c, brc_sym_BattleTime), uint32_t(time_left));
  }

  brc_test::test_host t;
  Core& c = t.h.core;
  int32_t cancel_at = -1;
  int32_t field_no = 0;
};

TEST_F(ScoreStep, ARoundNotTheLastAddsTheBonusesAndGoesOnAtOnce) {
  struct Case {
    const char* what;
    uint32_t result;
    int16_t health;
    int32_t time_left;
    int16_t rate;
    uint32_t side;
    int32_t life, time;
  };
  const Case cases[] = {
      {"side 0, half health, 99 s", 0x10001, 210, 99 * 60, 0, 0, 25000, 49500},
      {"59 fields left: no second", 0x10001, 420, 59, 0, 0, 50000, 0},
      {"60 fields left", 0x10001, 420, 60, 0, 0, 50000, 500},
      {"no time left", 0x10001, 1, 0, 0, 0, 119, 0},
      {"a draw goes to side 1", 0x30003, 100, 600, 0, 1, 11904, 5000},
      {"rate 2,500 in use: x 3", 0x10002, 210, 61, 2500, 1, 75000, 1500},
  };
  // No side has won the match, so each case adds the bonuses and leaves the score step in the same
  // field.
  match_over(false);
  for (const Case& k : cases) {
    InitTempScore(c);
    // The perfect bonus is set beforehand and must still read 40, so these rounds do not write it.
    c.st(core_addr(c, brc_sym_TempScore), TempScore::perfect.at(k.side), 40);
    rate(k.side, k.rate, k.rate != 0);
    win(k.result, k.health, k.time_left);
    c.st_u32(core_addr(c, brc_sym_EnterFightState), 19);
    const field_seen seen = field();
    EXPECT_EQ(seen.state, 17) << k.what;
    EXPECT_EQ(seen.step, 0) << k.what;
    EXPECT_TRUE(seen.lines.empty()) << k.what;
    EXPECT_EQ(bonus(TempScore::life.at(k.side)), k.life) << k.what;
    EXPECT_EQ(bonus(TempScore::time.at(k.side)), k.time) << k.what;
    EXPECT_EQ(bonus(TempScore::life.at(1 - k.side)), 0) << k.what;
    EXPECT_EQ(bonus(TempScore::perfect.at(k.side)), 40) << k.what;
  }
}

TEST_F(ScoreStep, TheModesThatShowNoTallyLeaveAfterTheBonusesAtAMatchsEnd) {
  for (uint32_t mode : {0x200u, 0x800u, 0x2000u, 0x4000u, 0x8000u, 0x100u, 0x1u}) {
    c.st(brc_sym_g_info, GameInfo::mode, mode);
    InitTempScore(c);
    win(0x10001, 210, 600);
    c.st_u32(core_addr(c, brc_sym_EnterFightState), 19);
    c.st_u32(core_addr(c, brc_sym_EnterFightStep), 0);
    const field_seen seen = field();
    // 0x100 and 0x1 are outside SCORE_NO_TALLY_MODES, so they stay in state 19 at step 1 for the
    // tally. Every mode still adds the life bonus.
    const bool tally = mode == 0x100u || mode == 0x1u;
    EXPECT_EQ(seen.state, tally ? 19 : 17) << std::hex << mode;
    EXPECT_EQ(seen.step, tally ? 1 : 0) << std::hex << mode;
    EXPECT_EQ(bonus(TempScore::life.at(0)), 25000) << std::hex << mode;
  }
}

TEST_F(ScoreStep, TheTallyCountsTheLinesOneAfterTheOtherThenHoldsAndAddsTheTotal) {
  // Time 1,500 (180 fields); life 9 x 50,000 / 420 = 1,071, shown as 1,000; a perfect bonus of 300.
  win(0x10001, 9, 180);
  c.st(core_addr(c, brc_sym_TempScore), TempScore::perfect.at(0), 300);
  set_score(0, 10);
  std::vector<field_seen> seen;
  for (int i = 0; i < 400 && (seen.empty() || seen.back().state == 19); ++i) seen.push_back(field());
  const uint32_t t = core_addr(c, brc_sym_ScoreTally);
  // The life line counts towards 1,071 rounded down to a thousand, 1,000. The time target 1,500 is
  // already a multiple of 100.
  EXPECT_EQ(c.ld(t, ScoreTally::life_target), 1000);
  EXPECT_EQ(c.ld(t, ScoreTally::time_target), 1500);
  EXPECT_EQ(bonus(TempScore::life.at(0)), 1071) << "the bonus itself is not rounded";

  // The time line waits 60 fields, then steps every second field: 100 ... 500, 1,500 (no sound on
  // reaching it); the life line waits 30, then 1,000 at once; the perfect line 30, then 100, 200,
  // 300; 60 fields of hold; the field after adds the total and leaves, drawing nothing.
  struct Mark {
    size_t field;
    int32_t sounds;
    int32_t time, life, perfect, total;
  };
  // The time line counts with the digit-wise counter: from 500 the only digit below the target's
  // is the thousands, so the next step is 1,500. Both 1,500 and the life line's 1,000 are reached
  // in one step each.
  const Mark marks[] = {
      {1, 0, 0, 0, 0, 0},          {60, 0, 0, 0, 0, 0},          {61, 1, 100, 0, 0, 100},
      {62, 0, 100, 0, 0, 100},     {63, 1, 200, 0, 0, 200},      {69, 1, 500, 0, 0, 500},
      {71, 0, 1500, 0, 0, 1500},   {101, 0, 1500, 0, 0, 1500},   {102, 1, 1500, 1000, 0, 2500},
      {133, 1, 1500, 1000, 100, 2600}, {137, 1, 1500, 1000, 300, 2800}, {138, 0, 1500, 1000, 300, 2800},
      {197, 0, 1500, 1000, 300, 2800},
  };
  // 60 fields of waiting, 11 of counting time, 30 + 1 of life, 30 + 5 of perfect, 60 of hold and
  // the leaving field make 198.
  ASSERT_EQ(seen.size(), 198u);
  for (const Mark& m : marks) {
    const field_seen& s = seen[m.field - 1];
    EXPECT_EQ(s.state, 19) << "field " << m.field;
    EXPECT_EQ(s.step, 1) << "field " << m.field;
    EXPECT_EQ(s.sounds, m.sounds) << "field " << m.field;
    EXPECT_EQ(s.lines, drawn(m.time, m.life, m.perfect, m.total, true)) << "field " << m.field;
  }
  int32_t all_sounds = 0;
  for (const field_seen& s : seen) all_sounds += s.sounds;
  EXPECT_EQ(all_sounds, 5 + 1 + 3);
  EXPECT_EQ(seen.back().state, 17);
  EXPECT_EQ(seen.back().step, 0);
  EXPECT_TRUE(seen.back().lines.empty());
  // The score gets the shown total once, at the leaving field, on top of the 10 it held.
  EXPECT_EQ(score(0), 10 + 2800) << "one addition of the total";
}

TEST_F(ScoreStep, ACancelShowsTheTargetsAndTheHoldStillRuns) {
  win(0x10002, 420, 600);  // side 1: life 50,000, time 5,000; no perfect bonus
  cancel_at = 3;
  std::vector<field_seen> seen;
  for (int i = 0; i < 100 && (seen.empty() || seen.back().state == 19); ++i) seen.push_back(field());
  // Before the press the lines show zeros; with no perfect bonus the PERFECT BONUS line is not
  // drawn.
  EXPECT_EQ(seen[1].lines, drawn(0, 0, 0, 0, false));
  EXPECT_EQ(seen[2].lines, drawn(5000, 50000, 0, 55000, false)) << "the field of the press";
  // The press jumps every line to its target in its own field, but the 60 fields of hold still
  // follow before the step leaves.
  ASSERT_EQ(seen.size(), 3u + 60u + 1u) << "60 fields of hold after the press, then the leaving field";
  EXPECT_EQ(seen.back().state, 17);
  EXPECT_EQ(score(1), 55000);
  EXPECT_EQ(score(0), 0);
}

TEST_F(ScoreStep, ANegativeBattleTimeShowsNoTimeBonus) {
  // The 700 stands for a bonus left from an earlier round; a negative time must neither add to it
  // nor clear it.
  c.st(core_addr(c, brc_sym_TempScore), TempScore::time.at(0), 700);  // from an earlier round
  win(0x10001, 420, -1);
  const field_seen first = field();
  EXPECT_EQ(c.ld(core_addr(c, brc_sym_ScoreTally), ScoreTally::time_target), 0);
  EXPECT_EQ(bonus(TempScore::time.at(0)), 700);
  EXPECT_EQ(first.lines, drawn(0, 0, 0, 0, false));
}

TEST_F(ScoreStep, AFullHealthOfZeroTrapsNamingTheWord) {
  c.st_u32(core_addr(c, brc_sym_FullHealth), 0);
  win(0x10001, 100, 600);
  // The life bonus divides by the full-health word, so 0 must trap as a division by zero, and the
  // trap's text must name that word.
  EXPECT_EQ(brc_test::trap_of([&] { ScoreMain(c); }), WASM_RT_TRAP_DIV_BY_ZERO);
  EXPECT_NE(brc_test::trap_what([&] { ScoreMain(c); }).find("ScoreMain: the full-health word is 0"), std::string::npos);
}

}  // namespace score_test
