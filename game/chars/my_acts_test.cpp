// MY's common acts field by field through the kit's step: the instant kill's jump toward the middle
// with its camera bits, the catch's reaction for the opponent, the second win pose after 90 fields,
// the guard special's price and colour, the kill act's stored check and marks, the taunts' masks and
// the Tokusyu acts' begin window.
#include <gtest/gtest.h>

#include "game/battle/bounds.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/screen.h"
#include "game/battle/throw_damage_acts.h"
#include "game/chars/my_kit.h"
#include "game/modes/training.h"

namespace my_acts_test {

using char_kit::trace;
using my_kit::my_fight;

constexpr int32_t kLanding = 21;

// Side s of f made MY too (for the cases that need MY on side 1).
void my_on_side(my_fight& f, uint32_t s) {
  if (s == 0) return;
  f.as_character(s, CHR_MY, 0, 0, {"MY", my_kit::functions(), -1, 0});
  f.acts(s, my_kit::acts());
}

TEST(MYActs, TheKillsJumpHeadsForTheMiddle) {
  struct jump_case {
    int32_t x;
    int32_t xspeed;
  };
  // The speed is the distance over 40, truncated toward zero.
  const jump_case cases[] = {{1000, -25}, {-39, 0}, {-41, 1}, {39, 0}, {-64000, 1600}, {64039, -1600}};
  for (const jump_case& k : cases) {
    my_fight f;
    f.anime(0, 164, {{60}});
    f.place(0, k.x, -100);
    f.status(0, STATUS_AIRBORNE);
    f.enter(0, MY_ACT_KILL_JUMP);
    const trace tr = f.act_trace(f.player(0), 2, {"xspeed", "land", "status", "mask"});
    EXPECT_EQ(tr["xspeed"], (std::vector<int64_t>{k.xspeed, k.xspeed})) << k.x;
    EXPECT_EQ(tr["land"], (std::vector<int64_t>{kLanding, kLanding})) << k.x;
    EXPECT_NE(tr["status"][1] & STATUS_NO_PUSH, 0) << k.x;
    EXPECT_EQ(tr["mask"][1], CANCEL_BUSY) << k.x;
  }
}

// The camera follows the opponent alone and smoothly, then (once the animation marks the act) takes
// its height from the opponent.
TEST(MYActs, TheKillsJumpSetsTheCameraBySideAndMark) {
  struct camera_case {
    uint32_t side;
    uint8_t mark;
    int32_t flags;
  };
  const camera_case cases[] = {{0, 0, 14}, {1, 0, 13}, {0, 1, 0x20004}, {1, 2, 0x10004}};
  for (const camera_case& k : cases) {
    my_fight f;
    my_on_side(f, k.side);
    f.anime(k.side, 164, {{60}});
    f.enter(k.side, MY_ACT_KILL_JUMP);
    f.step();  // the first field (the animation's start clears the mark)
    f.c.st(f.player(k.side), CharacterWork::actflags, k.mark);
    f.c.st(f.kScreenWork, ScreenWork::flags, 0x100);
    f.step();
    EXPECT_EQ(f.c.ld(f.kScreenWork, ScreenWork::flags), 0x100 | k.flags) << k.side << " " << int(k.mark);
  }
}

// At the end of the catch the opponent is given its reaction (row 16 of the victim acts, by its id),
// only into an empty pending act; MY goes on to the jump.
TEST(MYActs, TheCatchGivesTheOpponentItsReaction) {
  constexpr uint16_t kReaction = 0x4D;
  for (int32_t pending : {-1, 0x51}) {
    my_fight f;
    f.acts_only = true;  // the opponent's pending act as the catch leaves it, before its own pass takes it
    f.t.place(brc_sym_ThrowVictimActs);
    const uint32_t victims = core_addr(f.c, brc_sym_ThrowVictimActs);
    f.c.st(ThrowVictimActs::row.at(16).in(victims), ThrowVictimRow::by_id.at(CHR_KY), kReaction);
    f.c.st(ThrowVictimActs::row.at(15).in(victims), ThrowVictimRow::by_id.at(CHR_KY), uint16_t(0x4C));
    f.c.st(ThrowVictimActs::row.at(16).in(victims), ThrowVictimRow::by_id.at(CHR_MY), uint16_t(0x4B));
    f.anime(0, 163, {{3}});
    f.anime(0, 164, {{60}});
    f.enter(0, MY_ACT_KILL_CATCH);
    const uint32_t foe = f.player(1);
    std::vector<int64_t> foe_next, my_act;
    for (uint32_t field = 0; field < 4; ++field) {
      f.c.st(foe, CharacterWork::nextact, pending);
      f.step();
      foe_next.push_back(f.c.ld(foe, CharacterWork::nextact));
      my_act.push_back(f.c.ld(f.player(0), CharacterWork::actno));
    }
    const auto at = std::find(foe_next.begin(), foe_next.end(), kReaction);
    if (pending != -1) {
      EXPECT_EQ(at, foe_next.end()) << "a pending act is kept";
      EXPECT_EQ(foe_next, std::vector<int64_t>(4, pending));
      continue;
    }
    ASSERT_NE(at, foe_next.end());
    const size_t end = size_t(at - foe_next.begin());
    EXPECT_GT(end, 0u) << "not before the animation ends";
    EXPECT_EQ(std::count(foe_next.begin(), foe_next.end(), kReaction), 1);
    EXPECT_EQ(my_act[end - 1], MY_ACT_KILL_CATCH);
    EXPECT_EQ(my_act.back(), MY_ACT_KILL_JUMP);
  }
}

TEST(MYActs, TheThrownReactionFromDataFillsOnlyAnEmptyPendingAct) {
  my_fight f;
  f.t.place(brc_sym_ThrowVictimActs);
  const uint32_t row = ThrowVictimActs::row.at(16).in(core_addr(f.c, brc_sym_ThrowVictimActs));
  f.c.st(row, ThrowVictimRow::by_id.at(CHR_KY), uint16_t(0x4D));
  f.c.st(row, ThrowVictimRow::by_id.at(CHR_MY), uint16_t(0x4B));
  const uint32_t fn = f.addr("SetMYITThrowDamageActNoJump");
  f.c.st(f.player(1), CharacterWork::nextact, int32_t(-1));
  call_indirect<ActFn>(f.c, fn, f.player(1));
  EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::nextact), 0x4D) << "by the work's own id";
  f.c.st(f.player(1), CharacterWork::nextact, int32_t(0x60));
  call_indirect<ActFn>(f.c, fn, f.player(1));
  EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::nextact), 0x60);
  EXPECT_EQ(brc_test::trap_of([&] { call_indirect<CheckFn>(f.c, fn, f.player(1)); }), WASM_RT_TRAP_CALL_INDIRECT)
      << "a caller of another type traps";
}

TEST(MYActs, TheSecondWinPoseFollowsAfter90Fields) {
  my_fight f;
  f.anime(0, 109, {{200}});
  f.anime(0, 110, {{200}});
  f.c.st(f.player(0), CharacterWork::drawflags, 0x3000u | 0x4u);
  f.enter(0, 0x6D);
  const trace tr = f.act_trace(f.player(0), 93, {"act", "status", "drawflags"});
  const auto acts = tr["act"];
  const auto second = std::find(acts.begin(), acts.end(), 0x6E);
  ASSERT_NE(second, acts.end());
  const size_t at = size_t(second - acts.begin());
  // Fields 0-90 (acttime 0-90) are the first pose: the request made at 90 starts on the next field.
  EXPECT_EQ(at, 91u);
  EXPECT_EQ(std::count(acts.begin(), acts.end(), 0x6D), int64_t(at));
  for (size_t k : {size_t(0), at - 1, at + 1}) {
    EXPECT_NE(tr["status"][k] & STATUS_WIN, 0) << k;
    EXPECT_EQ(tr["drawflags"][k] & 0x3000, 0) << k;
  }
}

TEST(MYActs, TheGuardSpecialPaysOnceAndColoursFiveFields) {
  // The act's own marks: the field's upkeep clears the fade a highlight time of 0 leaves.
  my_fight f(0, {false, 10000, 0});
  f.acts_only = true;
  f.anime(0, 106, {{20}});
  f.status(0, STATUS_CROUCH);
  f.enter(0, 0x6A);
  const trace tr = f.act_trace(f.player(0), 7, {"tension", "drawflags", "status", "mask"});
  EXPECT_EQ(tr["tension"], std::vector<int64_t>(7, 5000));
  for (size_t k = 0; k < 7; ++k) {
    EXPECT_EQ((tr["drawflags"][k] & DRAW_FADE_COLOUR) != 0, k < 5) << k;
    EXPECT_EQ(tr["status"][k] & STATUS_CROUCH, 0) << k;
    EXPECT_EQ(tr["mask"][k], CANCEL_BUSY) << k;
  }
}

// The kill act: its check stored every field, the mode 2 and (in training) the record's mark on its
// first field, no darkening; the kill pose and the mode act darken the screen.
TEST(MYActs, TheKillActsMarksAndStoredCheck) {
  for (bool training : {false, true}) {
    my_fight f(0, {false, 0, 1});
    if (training) f.c.st(brc_sym_g_info, GameInfo::mode, f.c.ld(brc_sym_g_info, GameInfo::mode) | GAME_MODE_TRAINING);
    f.anime(0, 162, {{10}});
    f.c.st(brc_sym_g_info, GameInfo::flag_word, 0u);
    f.enter(0, MY_ACT_KILL);
    f.step();
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), f.addr("MY_ItigekiThrowCheck"));
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
    EXPECT_EQ(f.c.ld(f.kTraining, TrainingInfo::byte_06), training ? 1 : 0) << training;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flag_word), 0u) << "the kill throw does not darken";
    f.c.st(f.data(0), PlayerData::ex_check, 0u);  // the player step clears it after each call
    f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1));
    f.step();
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), f.addr("MY_ItigekiThrowCheck")) << "every field";
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 1) << "the first field only";
  }
  for (uint16_t act : {uint16_t(0x66), uint16_t(MY_ACT_OVERKILL_MODE)}) {
    my_fight f;
    f.c.st(brc_sym_g_info, GameInfo::flag_word, 0u);
    f.enter(0, act);
    f.step();
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flag_word), 0x10u) << act;
  }
}

TEST(MYActs, TauntsOpenTheAttackChecksAtTheirLimit) {
  struct taunt_case {
    uint16_t act;
    int16_t anime;
    int32_t limit;
    bool excite;  // the excite form feeds the opponent's gauge; the respect form gives nothing
  };
  const taunt_case cases[] = {
      {0x50, 80, 60, true}, {0xA9, 169, 60, true}, {0x64, 100, 60, true}, {0x51, 81, 16, false}, {0x53, 83, 16, false},
  };
  for (const taunt_case& k : cases) {
    my_fight f;
    f.anime(0, k.anime, {{100}});
    f.status(0, 0x1000);
    f.enter(0, k.act);
    std::vector<int64_t> foe_tension;  // the excite taunts feed the opponent's gauge
    const trace tr = f.act_trace(f.player(0), uint32_t(k.limit) + 3, {"mask", "status", "anime"}, [&](uint32_t field) {
      if (field == 1) foe_tension.push_back(f.c.ld(f.data(1), PlayerData::tension));
    });
    foe_tension.push_back(f.c.ld(f.data(1), PlayerData::tension));
    EXPECT_EQ(tr["anime"][0], k.anime) << k.act;
    // Field i runs with acttime i: busy below the limit, the attack checks open from it on.
    for (size_t i = 0; i < tr.rows.size(); ++i) {
      EXPECT_EQ(tr["mask"][i], int64_t(i) < k.limit ? CANCEL_BUSY : CANCEL_FREE) << k.act << " field " << i;
      EXPECT_EQ(tr["status"][i] & 0x1000, 0) << k.act;
    }
    EXPECT_EQ(foe_tension[0], foe_tension[1]) << k.act << ": given once, on the first field";
    EXPECT_EQ(foe_tension[0] > 0, k.excite) << k.act;
  }
}

TEST(MYActs, TokusyuActsOfferTheNormalBeginOnTheirFirstTwoFields) {
  for (bool locked : {false, true}) {
    my_fight f;
    f.anime(0, 85, {{20}});
    f.enter(0, 0x55);
    if (locked) f.c.st(f.player(0), CharacterWork::attackflags, ATTACK_LOCKED_BEGIN);
    const trace tr = f.act_trace(f.player(0), 4, {"attackflags", "mask"});
    for (size_t i = 0; i < 4; ++i) {  // field i runs with acttime i
      const int64_t flags = tr["attackflags"][i];
      EXPECT_NE(flags & 0x1, 0) << i;
      EXPECT_EQ((flags & ATTACK_NORMAL_BEGIN) != 0, !locked && i <= 1) << i << " locked " << locked;
      EXPECT_EQ(tr["mask"][i], CANCEL_BUSY);
    }
  }
}

TEST(MYActs, ThrowsAndTheirNextActs) {
  struct throw_case {
    uint16_t act;
    int16_t anime;
    int64_t next;  // act after the animation, or -1: the landing act kLanding is set instead
  };
  const throw_case cases[] = {{0x63, 99, 0}, {0x7B, 123, 0x7C}, {0x6B, 107, 0}, {0x7C, 124, -1}};
  for (const throw_case& k : cases) {
    my_fight f;
    f.anime(0, k.anime, {{2}});
    f.anime(0, 124, {{60}});
    f.status(0, STATUS_CROUCH);
    f.enter(0, k.act);
    const trace tr = f.act_trace(f.player(0), 4, {"act", "anime", "status", "land"});
    EXPECT_EQ(tr["anime"][0], k.anime) << k.act;
    EXPECT_EQ(tr["status"][0] & STATUS_CROUCH, 0) << k.act;
    if (k.next < 0) {
      EXPECT_EQ(tr["land"][0], kLanding) << k.act;
      EXPECT_EQ(tr["act"][3], k.act) << k.act;
      continue;
    }
    EXPECT_NE(tr["status"][0] & STATUS_NO_ATTACK, 0) << k.act;
    EXPECT_EQ(tr["act"][3], k.next) << k.act;
  }
}

}  // namespace my_acts_test
