// The referee, field by field on the fight kit: decisions, time over and its tie-breaks, the time
// stops, the training restart and the challenger.
#include "game/battle/referee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/results.h"
#include "game/battle/rows/round_flow.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace referee_test {

using battle_kit::fight;

constexpr uint32_t kArcade = 0x1;
constexpr uint32_t kVersus = GAME_MODE_VERSUS | 0x3;
constexpr uint32_t kStory = GAME_MODE_STORY | 0x1;
constexpr uint32_t kSurvival = GAME_MODE_SURVIVAL | 0x1;
constexpr uint32_t kGallery = GAME_MODE_GALLERY | 0x1;
constexpr uint32_t kTraining = GAME_MODE_TRAINING | 0x1;
constexpr int16_t kUnchanged = 0x777;  // a flow state the referee did not write

class Referee : public ::testing::Test {
 protected:
  fight f;
  Core& c = f.c;

  uint32_t at(core_bound row) const { return core_addr(c, row); }
  uint32_t at(core_given row) const { return core_addr(c, row); }
  int32_t s32(uint32_t a) const { return c.ld_s32(a); }
  void set(uint32_t a, int64_t v) { c.st_u32(a, uint32_t(v)); }

  int32_t state() const { return s32(at(brc_sym_RefereeState)); }
  uint32_t result() const { return c.ld_u32(at(brc_sym_ResultFlag)); }
  int32_t flow() const { return s32(at(brc_sym_EnterFightState)); }
  int32_t flow_step() const { return s32(at(brc_sym_EnterFightStep)); }
  int32_t time() const { return s32(at(brc_sym_BattleTime)); }
  uint32_t stops() const { return c.ld_u32(at(brc_sym_BattleTimeStopFlag)); }
  uint32_t handed_over() const { return c.ld_u32(at(brc_sym_RefereeFlags)); }
  int16_t song() const { return c.ld(at(brc_sym_SongControl), SongControl::state); }
  int16_t health(uint32_t s) const { return c.ld(fight::player(s), CharacterWork::vital); }
  void health(uint32_t s, int16_t v) { c.st(fight::player(s), CharacterWork::vital, v); }
  void mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }
  // The round as the decision finds it: referee state, result bits, the flow's state and step marked
  // so that a write shows.
  void round(int32_t referee, uint32_t result, int32_t time = 1000) {
    set(at(brc_sym_RefereeState), referee);
    set(at(brc_sym_ResultFlag), result);
    set(at(brc_sym_BattleTime), time);
    set(at(brc_sym_EnterFightState), kUnchanged);
    set(at(brc_sym_EnterFightStep), 9);
  }
};

// A decided round on the field the referee first sees it: the result made final, the music faded and
// the round flow's next state.
TEST_F(Referee, DecisionsHandTheRoundToTheFlow) {
  struct Case {
    const char* what;
    uint32_t mode, before;
    int16_t idno0, idno1;
    uint32_t after;
    int32_t flow;
    int32_t story_kill;  // story +80 afterwards (-5 untouched)
  };
  const Case cases[] = {
      {"a knock-out of side 1", kArcade, 0x1, 1, 2, 0x10001, 10, -5},
      {"a double knock-out is a draw", kArcade, 0x3, 1, 2, 0x30003, 10, -5},
      {"a draw request adds no draw bit", kArcade, 0x40000, 1, 2, 0x50000, 10, -5},
      {"already final: left as it is", kArcade, 0x10003, 1, 2, 0x10003, 10, -5},
      {"an instant kill by side 0", kArcade, 0x80001, 1, 3, 0x90001, 26, -5},
      {"by character 3", kArcade, 0x80001, 3, 2, 0x90001, 27, -5},
      {"by side 1, character 3", kArcade, 0x80002, 1, 3, 0x90002, 27, -5},
      {"in story: the kill is noted", kStory, 0x80002, 1, 2, 0x90002, 26, 1},
      {"in story: a knock-out clears it", kStory, 0x2, 1, 2, 0x10002, 10, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::destroy_at(&f);
    std::construct_at(&f);
    mode(k.mode);
    c.st(brc_sym_story, StoryProgress::instant_kill, -5);
    c.st(fight::player(0), CharacterWork::idno, uint16_t(k.idno0));
    c.st(fight::player(1), CharacterWork::idno, uint16_t(k.idno1));
    round(3, k.before);
    set(at(brc_sym_RefereeTimer), 90);
    set(at(brc_sym_BattleTimeStopFlag), 3);
    RefereeExe(c);
    EXPECT_EQ(result(), k.after);
    EXPECT_EQ(flow(), k.flow);
    EXPECT_EQ(flow_step(), 0);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(song(), SONG_FADE_OUT);
    EXPECT_EQ(c.ld(at(brc_sym_SongControl), SongControl::down), 10);
    EXPECT_EQ(c.ld(at(brc_sym_SongControl), SongControl::target), 5);
    EXPECT_EQ(s32(at(brc_sym_RefereeTimer)), 89);
    EXPECT_EQ(stops(), 0u) << "no time stop outside the fight";
    EXPECT_EQ(time(), 1000);
    EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::instant_kill), k.story_kill);
  }
}

// Once the round-end sequence has taken the decision, the referee only counts its countdown down.
TEST_F(Referee, AHandedOverDecisionIsNotTakenAgain) {
  round(3, 0x10001);
  set(at(brc_sym_RefereeFlags), 1);
  set(at(brc_sym_RefereeTimer), 0);
  RefereeExe(c);
  EXPECT_EQ(flow(), kUnchanged);
  EXPECT_EQ(flow_step(), 9);
  EXPECT_EQ(song(), 0);
  EXPECT_EQ(s32(at(brc_sym_RefereeTimer)), 0) << "not below 0";
  EXPECT_EQ(handed_over(), 1u);
  // Outside state 3 the hand-over mark goes.
  set(at(brc_sym_RefereeState), 4);
  RefereeExe(c);
  EXPECT_EQ(handed_over(), 0u);
}

// A knock-out requested on the field the time runs out: the round is decided, so the time neither
// counts nor decides it.
TEST_F(Referee, KnockOutAndTimeOutOnOneField) {
  round(2, 0, 1);
  ASSERT_EQ(RequestWin(c, 1), 1);
  RefereeExe(c);
  EXPECT_EQ(time(), 1);
  EXPECT_EQ(flow(), 10);
  EXPECT_EQ(result(), 0x10001u);
}

// Both players knocked out on one field: both requests are taken before the referee makes the
// result final, and the round is a draw.
TEST_F(Referee, TwoKnockOutsOnOneFieldAreADraw) {
  round(2, 0);
  ASSERT_EQ(RequestWin(c, 0), 1);
  ASSERT_EQ(RequestWin(c, 1), 1);
  RefereeExe(c);
  EXPECT_EQ(result(), 0x30003u);
  EXPECT_EQ(flow(), 10);
  EXPECT_EQ(RequestWin(c, 0), 0) << "the final result takes no further win";
}

// Time over, by mode: who wins, the healths after, and the story's note.
TEST_F(Referee, TimeOverRows) {
  struct Case {
    const char* what;
    uint32_t mode;
    int32_t human;  // story, survival or gallery side
    int16_t h0, h1;
    uint32_t result;
    int16_t h0_after, h1_after;
    int32_t story_won;  // story +84 afterwards (-5 untouched)
  };
  const Case cases[] = {
      {"versus: more health wins", kVersus, 0, 300, 200, 0x10001, 300, 200, -5},
      {"side 1 has more", kArcade, 0, 10, 11, 0x10002, 10, 11, -5},
      {"versus: equal health is a draw", kVersus, 0, 200, 200, 0x30000, 200, 200, -5},
      {"arcade: equal full health too", kArcade, 0, 420, 420, 0x30000, 420, 420, -5},
      {"story: a tie at full health costs the human a point", kStory, 0, 420, 420, 0x10002, 419, 420, -5},
      {"story: a tie at 1 gives the opponent one", kStory, 0, 1, 1, 0x10002, 1, 2, -5},
      {"story: any other tie stays", kStory, 1, 200, 200, 0x10001, 200, 200, -5},
      {"story: the human wins on health", kStory, 1, 100, 300, 0x10002, 100, 300, 1},
      {"story: the human loses on health", kStory, 0, 100, 300, 0x10002, 100, 300, 0},
      {"survival side 1 at full health", kSurvival, 1, 420, 420, 0x10001, 420, 419, -5},
      {"gallery side 0", kGallery, 0, 300, 300, 0x10002, 300, 300, -5},
      {"story before survival", kStory | kSurvival, 0, 420, 420, 0x10002, 419, 420, -5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::destroy_at(&f);
    std::construct_at(&f);
    mode(k.mode);
    c.st(brc_sym_story, StoryProgress::side, (k.mode & GAME_MODE_STORY) != 0 ? k.human : 1 - k.human);
    c.st(brc_sym_story, StoryProgress::time_over_won, -5);
    c.st(fight::kSurvival, SvInfo::side, k.mode == kSurvival ? k.human : 1 - k.human);
    c.st(fight::kGallery, GalleryInfo::side, k.human);
    c.st(fight::kGallery, GalleryInfo::won, 1);
    health(0, k.h0);
    health(1, k.h1);
    round(2, 0, 1);
    RefereeExe(c);
    EXPECT_EQ(time(), 0);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(handed_over(), 1u);
    EXPECT_EQ(result(), k.result);
    EXPECT_EQ(health(0), k.h0_after);
    EXPECT_EQ(health(1), k.h1_after);
    EXPECT_EQ(flow(), 25);
    EXPECT_EQ(flow_step(), 0);
    EXPECT_EQ(song(), SONG_FADE_OUT);
    EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::time_over_won), k.story_won);
    EXPECT_EQ(c.ld(fight::kGallery, GalleryInfo::won), k.mode == kGallery ? 0 : 1);
    // The next field finds the decision handed over already.
    set(at(brc_sym_EnterFightState), kUnchanged);
    RefereeExe(c);
    EXPECT_EQ(flow(), kUnchanged);
  }
}

// The gallery's time-over rules decide before the healths, and a won challenge is cleared for good.
TEST_F(Referee, GalleryRulesAtTimeOver) {
  struct Case {
    const char* what;
    uint32_t rules;
    int32_t side;
    uint32_t result;
    int32_t won;
    uint32_t clear_word;
  };
  const Case cases[] = {
      {"the human on side 0 loses", GALLERY_RULE_TIME_OVER_LOSES, 0, 0x10002, 0, 0},
      {"the human on side 1 loses", GALLERY_RULE_TIME_OVER_LOSES, 1, 0x10001, 0, 0},
      {"losing comes first", GALLERY_RULE_TIME_OVER_LOSES | GALLERY_RULE_TIME_OVER_WINS, 0, 0x10002, 0, 0},
      {"the human on side 1 wins", GALLERY_RULE_TIME_OVER_WINS, 1, 0x10002, 1, 1},
      {"the human on side 0 wins", GALLERY_RULE_TIME_OVER_WINS, 0, 0x10001, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::destroy_at(&f);
    std::construct_at(&f);
    mode(kGallery);
    c.st(fight::kGallery, GalleryInfo::side, k.side);
    c.st(fight::kGallery, GalleryInfo::rules, k.rules);
    c.st(fight::kGallery, GalleryInfo::pict, 5);
    c.st(fight::kGallery, GalleryInfo::won, 7);
    health(0, 100);  // side 1 ahead: the rules, not the healths, decide
    health(1, 400);
    round(2, 0, 1);
    RefereeExe(c);
    EXPECT_EQ(result(), k.result);
    EXPECT_EQ(c.ld(fight::kGallery, GalleryInfo::won), k.won);
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::gcheck.at(5)), k.clear_word);
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::gcheck.at(4)), 0u);
    EXPECT_EQ(flow(), 25);
  }
}

// The time runs while no side stops it, down to 0 and not past it; a side's stop is released on the
// first fighting field its player lacks cancel bit 0x40, after that field's count.
TEST_F(Referee, TimeStopsPerSide) {
  round(2, 0, 100);
  set(at(brc_sym_BattleTimeStopFlag), 3);
  c.st(fight::player(0), CharacterWork::cancelflags, 0x40u);
  c.st(fight::player(1), CharacterWork::cancelflags, 0x1Fu);
  RefereeExe(c);
  EXPECT_EQ(time(), 100);
  EXPECT_EQ(stops(), 0x1u) << "side 1 is free";
  RefereeExe(c);
  EXPECT_EQ(time(), 100);
  EXPECT_EQ(stops(), 0x1u);
  c.st(fight::player(0), CharacterWork::cancelflags, 0u);
  RefereeExe(c);
  EXPECT_EQ(time(), 100) << "the stop still held at the count";
  EXPECT_EQ(stops(), 0u);
  RefereeExe(c);
  EXPECT_EQ(time(), 99);

  // A scripted story battle holds the time; no limit (a negative time) never runs out.
  mode(kStory);
  c.st(brc_sym_story, StoryProgress::entry_running, 1);
  RefereeExe(c);
  EXPECT_EQ(time(), 99);
  c.st(brc_sym_story, StoryProgress::entry_running, 0);
  RefereeExe(c);
  EXPECT_EQ(time(), 98);
  set(at(brc_sym_BattleTime), -1);
  RefereeExe(c);
  EXPECT_EQ(time(), -1);
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(flow(), kUnchanged);
}

// Training with the restart set starts a decided round again on the same field, its time already
// running; the hold of the recorder page stops the referee altogether.
TEST_F(Referee, TrainingRestartsOnTheSameField) {
  mode(kTraining);
  c.st(fight::kTraining, TrainingInfo::restart, int8_t(1));
  c.st(fight::kTraining, TrainingInfo::byte_06, uint8_t(3));
  c.st(fight::kTraining, TrainingInfo::life_regain, uint8_t(3));
  round(3, 0x1, 50);
  set(at(brc_sym_BattleTimeStopFlag), 2);
  RefereeExe(c);
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(result(), 0u);
  EXPECT_EQ(handed_over(), 0u);
  EXPECT_EQ(flow(), kUnchanged);
  EXPECT_EQ(song(), SONG_FADE_IN);
  EXPECT_EQ(c.ld(at(brc_sym_SongControl), SongControl::up), 10);
  EXPECT_EQ(time(), 50) << "a time stop was still set at the count";
  EXPECT_EQ(stops(), 0u);
  RefereeExe(c);
  EXPECT_EQ(time(), 49);

  // Without the restart the round goes to the after-fight state.
  c.st(fight::kTraining, TrainingInfo::restart, int8_t(0));
  round(3, 0x2, 50);
  RefereeExe(c);
  EXPECT_EQ(flow(), 10);
  EXPECT_EQ(state(), 3);

  // The hold: nothing moves, not even the countdown.
  c.st(fight::kTraining, TrainingInfo::byte_06, uint8_t(0));
  round(3, 0x2, 50);
  set(at(brc_sym_RefereeTimer), 5);
  RefereeExe(c);
  EXPECT_EQ(result(), 0x2u);
  EXPECT_EQ(flow(), kUnchanged);
  EXPECT_EQ(s32(at(brc_sym_RefereeTimer)), 5);
  c.st(fight::kTraining, TrainingInfo::life_regain, uint8_t(2));
  RefereeExe(c);
  EXPECT_EQ(s32(at(brc_sym_RefereeTimer)), 4);
}

// A challenger pressing START joins through the referee's call, but never into a demo fight.
TEST_F(Referee, AChallengerJoinsOutsideDemos) {
  for (const uint8_t demo : {0, 1}) {
    SCOPED_TRACE(demo != 0 ? "demo" : "not a demo");
    std::destroy_at(&f);
    std::construct_at(&f);
    const uint32_t side1 = CreditStates::side.at(1).in(f.t.place(brc_sym_CreditState));
    c.st(brc_sym_g_info, GameInfo::score.at(1), 700);
    mode(kArcade);
    c.st(brc_sym_g_info, GameInfo::demo, demo);
    f.pad(1, 0, KEY_START);
    round(2, 0, 100);
    RefereeExe(c);
    EXPECT_EQ(time(), 99);
    if (demo != 0) {
      EXPECT_EQ(c.ld(side1, CreditState::state), CREDIT_WAITING);
      EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::score.at(1)), 700);
      EXPECT_EQ(flow(), kUnchanged);
      EXPECT_EQ(state(), 2);
      EXPECT_EQ(result(), 0u);
    } else {
      EXPECT_EQ(c.ld(side1, CreditState::state), CREDIT_PLAYING) << "side 1 joined from waiting for START";
      EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::score.at(1)), 0) << "with its score cleared";
      EXPECT_EQ(flow(), 28);
      EXPECT_EQ(state(), 1);
      EXPECT_EQ(result(), RESULT_DECIDED) << "the round is closed to wins";
    }
  }
}

}  // namespace referee_test
