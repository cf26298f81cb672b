#include "game/effects/creatures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/random.h"
#include "game/effects/creature_kit.h"

namespace creatures_test {

using creature_kit::stage;

// Test acts: each leaves a mark in its work's `workword` (a word no creature act uses) so a test
// sees which ran.
constexpr int32_t kRan = 0x5EE;
void MarkAct(Core& c, uint32_t work) { c.st(work, CharacterWork::workword, kRan); }

// Two requests in one call, each after a draw of its own.
void TwoRequestsAct(Core& c, uint32_t work) {
  creature_seed_step(c);
  SetActNoNext(c, work, 2);
  creature_seed_step(c);
  SetActNoNext(c, work, 3);
}

void LeaveAct(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

const core_fn_def kMark = CORE_FN_NAMED("MarkAct", MarkAct, 0);
const core_fn_def kTwoRequests = CORE_FN_NAMED("TwoRequestsAct", TwoRequestsAct, 0);
const core_fn_def kLeave = CORE_FN_NAMED("LeaveAct", LeaveAct, 0);

// The draw is the game's step: the whole new seed comes back, its low half is what Random hands out.
TEST(CreatureFrame, TheDrawGivesTheWholeNewSeed) {
  stage f(STAGE_ML);
  f.seed(0x12345678);
  const uint32_t r = creature_seed_step(f.c);
  EXPECT_EQ(r, 0xE5D53661u) << "0x12345678 x 5497 + 32681, modulo 2^32";
  EXPECT_EQ(f.seed(), r);
  f.seed(0x12345678);
  EXPECT_EQ(Random(f.c), int32_t(r & 0xFFFF)) << "the same step";
}

// Any of the ended, last-field and cycle flags finishes an animation; the others do not.
TEST(CreatureFrame, FinishedMeansAnyOfTheThreeEndFlags) {
  stage f(STAGE_ML);
  const uint32_t w = battle_kit::work(battle_kit::kEffects, 0);
  struct Case {
    uint16_t flags;
    bool done;
  };
  const Case cases[] = {{0, false},      {ANIME_FINISHED, true}, {ANIME_ENDS, true}, {ANIME_WRAPS, true},
                        {0x0137, false}, {0xFF37, false},        {0xFFFF, true},     {0x0048, true}};
  for (const Case& k : cases) {
    f.c.st(w, CharacterWork::animestate, k.flags);
    EXPECT_EQ(creature_anime_done(f.c, w), k.done) << std::hex << k.flags;
  }
  // Through the real animation step: a stopping frame of 3 fields is in its last field from the
  // second step and has ended from the third; a looping one of 2 completes a cycle every other step.
  f.creature_anime(1, 3);
  f.creature_anime(2, 2, ANIME_MODE_LOOP);
  for (int16_t n : {1, 2}) {
    const uint32_t e = f.create(IDNO_CREATURE, {});
    SetAnimeNo(f.c, e, n);
    std::string seen;
    for (int field = 0; field < 5; ++field) {
      ExeAnime(f.c, e);
      seen += creature_anime_done(f.c, e) ? "x" : ".";
    }
    EXPECT_EQ(seen, n == 1 ? ".xxxx" : "x.x.x") << "animation " << n;
  }
}

struct StageTable {
  int32_t stage;
  uint16_t idno;
  decltype(brc_sym_StageActTb_128_1) row;
};

// Every (stage, kind) pair of the creature tables reaches its own table: act 1 of the pair's table
// runs, and no other pair's.
TEST(CreatureFrame, EachStageAndKindReachItsTable) {
  const StageTable tables[] = {
      {1, 128, brc_sym_StageActTb_128_1},   {2, 128, brc_sym_StageActTb_128_2},  {3, 128, brc_sym_StageActTb_128_3},
      {4, 128, brc_sym_StageActTb_128_4},   {5, 128, brc_sym_StageActTb_128_5},  {6, 128, brc_sym_StageActTb_128_6},
      {7, 128, brc_sym_StageActTb_128_7},   {8, 128, brc_sym_StageActTb_128_8},  {9, 128, brc_sym_StageActTb_128_9},
      {10, 128, brc_sym_StageActTb_128_10}, {11, 128, brc_sym_StageActTb_128_11}, {1, 129, brc_sym_StageActTb_129_1},
      {3, 129, brc_sym_StageActTb_129_3},   {6, 129, brc_sym_StageActTb_129_6},  {8, 129, brc_sym_StageActTb_129_8},
      {9, 129, brc_sym_StageActTb_129_9},   {10, 129, brc_sym_StageActTb_129_10}, {11, 129, brc_sym_StageActTb_129_11},
      {8, 130, brc_sym_StageActTb_130_8},   {10, 130, brc_sym_StageActTb_130_10}, {11, 130, brc_sym_StageActTb_130_11},
      {8, 131, brc_sym_StageActTb_131_8},
  };
  for (int32_t number = 0; number <= 13; ++number) {
    for (uint16_t idno = IDNO_CREATURE; idno <= IDNO_CREATURE_4; ++idno) {
      stage f(number);
      EXPECT_EQ(creature_stage(f.c), number);
      const StageTable* mine = nullptr;
      for (const StageTable& s : tables) {
        if (s.stage == number && s.idno == idno) mine = &s;
        f.table(s.row, {});  // every table placed and empty: a wrong one traps on its act 1
      }
      if (mine) f.table(mine->row, {{1, kMark}});
      const uint32_t w = f.create(idno, {EFFECT_AT | EFFECT_ACT, 0, 0, 0, 0, 1});
      f.c.st(w, CharacterWork::xspeed, 250);
      f.field();
      EXPECT_EQ(f.c.ld(w, CharacterWork::workword), mine ? kRan : 0) << "stage " << number << " kind " << idno;
      EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 250) << "moves either way: " << number << "/" << idno;
      EXPECT_EQ(f.c.ld(w, CharacterWork::frametime), 1) << "animates either way: " << number << "/" << idno;
      EXPECT_EQ(f.c.ld(w, CharacterWork::acttime), 1) << number << "/" << idno;
    }
  }
}

// A kind without a table on the stage never changes act: a pending request is taken, but nothing
// asks for another; it keeps its speed and its animation runs to its end.
TEST(CreatureFrame, WithoutATableAWorkOnlyMovesAndAnimates) {
  stage f(STAGE_JS);
  f.creature_anime(0, 3);
  const uint32_t w = f.create(IDNO_CREATURE, {EFFECT_AT, 1000, -2000});
  f.c.st(w, CharacterWork::xspeed, -30);
  const std::vector<stage::look> seen = f.run(w, 6);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].act, 0) << i;
    EXPECT_EQ(seen[i].x, 1000 - 30 * int32_t(i + 1)) << i;
    EXPECT_EQ(seen[i].y, -2000) << i;
    EXPECT_EQ(seen[i].steps, 0) << i;
    EXPECT_TRUE(seen[i].alive) << i;
  }
  EXPECT_NE(f.c.ld(w, CharacterWork::animestate) & ANIME_FINISHED, 0) << "the stopping animation ran out";
}

// Two requests in one call keep the first; the draw made for the second still moved the seed.
TEST(CreatureFrame, TwoRequestsKeepTheFirstAndBothDraws) {
  stage f(STAGE_ML);
  f.table(brc_sym_StageActTb_128_3, {{1, kTwoRequests}, {2, kMark}, {3, kMark}});
  const uint32_t w = f.create(IDNO_CREATURE, {EFFECT_AT | EFFECT_ACT, 0, 0, 0, 0, 1});
  const uint32_t before = f.seed();
  EXPECT_EQ(f.field(), 2);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 2);
  uint32_t s = before;
  for (int i = 0; i < 2; ++i) s = s * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
  EXPECT_EQ(f.seed(), s);
  EXPECT_EQ(f.field(), 0);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 2) << "the first request starts at the next field";
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1);
}

// A work that marks itself in its act is released at the end of that field, before its animation
// would step; the work next to it runs on.
TEST(CreatureFrame, DeletionComesBeforeTheAnimationStep) {
  stage f(STAGE_DZ);
  f.creature_anime(0, 4);
  f.table(brc_sym_StageActTb_128_10, {{0, kMark}, {1, kLeave}});
  const uint32_t stay = f.create(IDNO_CREATURE, {EFFECT_AT, 100, 0});
  const uint32_t leave = f.create(IDNO_CREATURE, {EFFECT_AT | EFFECT_ACT, 100, 0, 0, 0, 1});
  f.c.st(leave, CharacterWork::xspeed, 7);
  f.field();
  EXPECT_EQ(f.c.ld(leave, CharacterWork::status), 0u) << "released";
  EXPECT_EQ(f.c.ld(leave, CharacterWork::frametime), 0) << "not animated";
  EXPECT_EQ(f.c.ld(leave, CharacterWork::idno), 0);
  EXPECT_EQ(f.c.ld(stay, CharacterWork::workword), kRan);
  EXPECT_EQ(f.c.ld(stay, CharacterWork::frametime), 1);
}

}  // namespace creatures_test
