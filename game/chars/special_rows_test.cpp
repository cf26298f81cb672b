// The special checks' rows on synthetic tables: one evaluation of a motion for the rows that share
// it, the order of state, motion, button and conditions, the computer's command numbers, the kind's
// value, the class rule and hit stop; the follow-up check, the hand-started special and the taunt pick.
#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/battle/commands.h"
#include "game/chars/char_contract.h"
#include "game/system/rows/jobs.h"

namespace special_rows_test {

using battle_kit::fight;
using battle_kit::test_check;

// The test checks stand in for motions, buttons and conditions: each logs "checkK(p0)" and answers
// what the test set for K.
bool cond_2(Core& c, uint32_t w) { return test_check<2>(c, w) != 0; }
// row_condition answers bool, so each condition wraps one int-valued test check by its index.
bool cond_3(Core& c, uint32_t w) { return test_check<3>(c, w) != 0; }
bool cond_4(Core& c, uint32_t w) { return test_check<4>(c, w) != 0; }

// Punch, Kick, Slash and High Slash on bits 1, 2, 4 and 8 of a human side 0.
constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8;

// Side 0's work, with its key masks on bits 0 to 3 so that kPunch to kHighSlash each press one
// button, and with actword cleared so that a 0 read later means no act was set.
struct rows_fight : fight {
  uint32_t w = player(0);
  rows_fight() {
    for (uint32_t b = 0; b < 4; ++b) c.st(data(0), PlayerData::keymask.at(b), 1u << b);
    c.st(w, CharacterWork::side, uint8_t(0));
    c.st(w, CharacterWork::actword, 0);
  }
  // Clears all five answer slots, sets the first four (the conditions' slots default to 1) and
  // empties the log, so test_calls shows only the checks made after this; slot 4 stays 0 unless
  // test_answer sets it.
  void answers(int32_t a0, int32_t a1, int32_t a2 = 1, int32_t a3 = 1) {
    for (uint32_t k = 0; k < 5; ++k) c.st_u32(battle_kit::kTestAnswers + 4 * k, 0);
    test_answer(0, a0);
    test_answer(1, a1);
    test_answer(2, a2);
    test_answer(3, a3);
    c.st_u32(battle_kit::kTestLog, 0);
  }
  void test_answer(uint32_t k, int32_t v) { c.st_u32(battle_kit::kTestAnswers + 4 * k, uint32_t(v)); }
};

TEST(SpecialRows, RowsSharingAMotionAskItOnceAndTheSearchGoesOnPastItsButtons) {
  rows_fight f;
  // Motion 0 on three rows whose buttons (check 1) all fail, then motion 1 (check 2 as a motion).
  const special_row rows[] = {
      {row_state::ANY, test_check<0>, test_check<1>, 0x2080010},
      {row_state::ANY, test_check<0>, test_check<1>, 0x2080011},
      {row_state::ANY, test_check<0>, test_check<1>, 0x2080012},
      {row_state::ANY, test_check<2>, test_check<3>, 0x2080013},
  };
  // Trace: check0 answers 1 once, check1 answers 0 for each of the three rows, then check2 and
  // check3 answer 1, so row 3 matches.
  f.answers(1, 0, 1, 1);
  EXPECT_EQ(special_rows(f.c, f.w, rows), 1);
  EXPECT_EQ(f.test_calls(), (std::vector<std::string>{"check0(p0)", "check1(p0)", "check1(p0)", "check1(p0)",
                                                       "check2(p0)", "check3(p0)"}));
  // With kind_bits 0, the row's own value is what reaches actword.
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actword), 0x2080013);

  // A motion that fails skips its rows' buttons altogether.
  f.answers(0, 1, 0, 1);
  // check0 answers 0, so none of its three buttons is asked; check2 also answers 0, so no row
  // matches.
  EXPECT_EQ(special_rows(f.c, f.w, rows), 0);
  EXPECT_EQ(f.test_calls(), (std::vector<std::string>{"check0(p0)", "check2(p0)"}));
}

TEST(SpecialRows, StateThenMotionThenButtonThenConditionsInOrder) {
  rows_fight f;
  // One GROUND row whose conditions are checks 2, 3 and 4; each case turns one answer to 0, and
  // the log must stop at that check.
  const special_row rows[] = {{row_state::GROUND, test_check<0>, test_check<1>, 0x2080020, {cond_2, cond_3, cond_4}}};
  struct row_case {
    bool air;
    int32_t motion, button, first, second, third;
    std::vector<std::string> asked;
    int32_t result;
  };
  const row_case cases[] = {
      {true, 1, 1, 1, 1, 1, {}, 0},  // the wrong state asks nothing
      {false, 0, 1, 1, 1, 1, {"check0(p0)"}, 0},
      {false, 1, 0, 1, 1, 1, {"check0(p0)", "check1(p0)"}, 0},
      {false, 1, 1, 0, 1, 1, {"check0(p0)", "check1(p0)", "check2(p0)"}, 0},
      {false, 1, 1, 1, 0, 1, {"check0(p0)", "check1(p0)", "check2(p0)", "check3(p0)"}, 0},
      {false, 1, 1, 1, 1, 0, {"check0(p0)", "check1(p0)", "check2(p0)", "check3(p0)", "check4(p0)"}, 0},
      {false, 1, 1, 1, 1, 1, {"check0(p0)", "check1(p0)", "check2(p0)", "check3(p0)", "check4(p0)"}, 1},
  };
  for (const row_case& k : cases) {
    SCOPED_TRACE(testing::Message() << "air " << k.air << " answers " << k.motion << k.button << k.first << k.second
                                    << k.third);
    // Puts side 0 in the air or on the ground for each case before the row is tried.
    f.status(0, k.air ? STATUS_AIRBORNE : 0, STATUS_AIRBORNE);
    f.answers(k.motion, k.button, k.first, k.second);
    // answers fills only slots 0 to 3, so the third condition's answer goes into slot 4 by hand.
    f.test_answer(4, k.third);
    // A result of 1 means row 0 matched, so result - 1 is either 0 or -1.
    EXPECT_EQ(special_row_match(f.c, f.w, rows), k.result - 1);
    EXPECT_EQ(f.test_calls(), k.asked);
  }
}

// A computer side matches by its command number alone: the first row of the motion it chose fires.
TEST(SpecialRows, ComputerCommandNumbersChooseTheMotion) {
  // Real motions and buttons: the computer's command number picks the motion, the pressed key
  // picks the button, and the first two rows also need row_has_tension.
  const special_row rows[] = {
      {row_state::GROUND, IsFireWheel, IsTrgAndOffHighSlash, 0x4080060, {row_has_tension}},
      {row_state::GROUND, IsTatsumakix2, IsTrgAndOffSlash, 0x408005F, {row_has_tension}},
      {row_state::GROUND, IsSyoryu, IsTrgAndOffSlash, 0x2080064},
      {row_state::GROUND, IsSyoryu, IsTrgAndOffHighSlash, 0x2080068},
      {row_state::GROUND, IsHadou, IsTrgAndOffPunch, 0x2080062},
      {row_state::GROUND, IsTatsumaki, IsTrgAndOffSlash, 0x208006A},
  };
  struct cpu_case {
    int32_t command;
    uint32_t pressed;
    int16_t tension;
    int32_t row;
  };
  // Command 2 reaches the IsSyoryu rows, and the key picks row 2 or row 3; commands 6 and 12 pass
  // at tension 5000 and fail at 4999; 1 with Slash fails on the Punch button; 0x102 acts as 2; 4
  // matches no row.
  const cpu_case cases[] = {
      {2, kSlash, 0, 2},        {2, kHighSlash, 0, 3},  {1, kPunch, 0, 4},   {3, kSlash, 0, 5},
      {6, kSlash, 5000, 1},     {6, kSlash, 4999, -1},  {12, kHighSlash, 5000, 0},
      {12, kHighSlash, 4999, -1}, {1, kSlash, 0, -1},   {0x102, kSlash, 0, 2},  // the low byte counts
      {4, kSlash, 5000, -1},
  };
  // A new fixture for each case, so no command, key or tension carries over.
  for (const cpu_case& k : cases) {
    SCOPED_TRACE(testing::Message() << "command " << k.command << " tension " << k.tension);
    rows_fight f;
    f.cpu(0, 0, k.command);
    f.keys(0, 0, k.pressed);
    f.c.st(f.data(0), PlayerData::tension, k.tension);
    EXPECT_EQ(special_row_match(f.c, f.w, rows), k.row);
  }
}

TEST(SpecialRows, TheValueByKindTheClassRuleAndHitStop) {
  // kind_bits is KIND_BC and kind_value is 0x20800A9: kinds 0 and KIND_EX share no bit and keep
  // 0x208006F, while KIND_BC and 6 pick 0x20800A9.
  const special_row rows[] = {{row_state::ANY, test_check<0>, test_check<1>, 0x208006F, {}, KIND_BC, 0x20800A9}};
  struct kind_case {
    uint8_t kind;
    int32_t value;
  };
  for (const kind_case& k : {kind_case{0, 0x208006F}, {KIND_BC, 0x20800A9}, {KIND_EX, 0x208006F}, {6, 0x20800A9}}) {
    rows_fight f;
    f.answers(1, 1);
    // character_kind reads side 0's byte in UserInfo, which each case sets here.
    f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind);
    EXPECT_EQ(special_rows(f.c, f.w, rows), 1);
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::actword), k.value) << "kind " << int(k.kind);
  }

  rows_fight f;
  f.answers(1, 1);
  // With this flag SetAttackActNo refuses: actword stays 0 and nextact keeps -1, its value in a
  // fresh fixture.
  f.c.st(f.w, CharacterWork::attackflags, ATTACK_SUPER_TOO_USED);
  EXPECT_EQ(special_rows(f.c, f.w, rows), 1) << "a refused act still ends the field's checks";
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actword), 0);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::nextact), -1);

  f.c.st(f.w, CharacterWork::attackflags, 0u);
  // Hit stop 5 sends the act to nextact, and actword stays 0.
  f.c.st(f.w, CharacterWork::hitstop, uint8_t(5));
  f.c.st(f.w, CharacterWork::nextact, 0x30066);
  EXPECT_EQ(special_rows(f.c, f.w, rows), 1);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::nextact), 0x208006F) << "a check in hit stop replaces the pending act";
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actword), 0);
}

// First call: both checks pass, actwork latches to 1 and no act starts; the second call is refused
// on the latch alone.
TEST(SpecialRows, AFollowUpIsTakenOncePerAct) {
  rows_fight f;
  f.answers(1, 1);
  EXPECT_EQ(follow_up_check(f.c, f.w, test_check<0>, test_check<1>), 1);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actwork), 1);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actword), 0) << "no act is started";
  EXPECT_EQ(follow_up_check(f.c, f.w, test_check<0>, test_check<1>), 0);
  SetActNo(f.c, f.w, 0x65);
  // The test zeroes actwork itself after SetActNo; a failing button (answer 0) then returns 0 and
  // leaves the latch at 0.
  f.c.st(f.w, CharacterWork::actwork, int16_t(0));
  f.answers(1, 0);
  EXPECT_EQ(follow_up_check(f.c, f.w, test_check<0>, test_check<1>), 0);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actwork), 0);
}

TEST(SpecialRows, AHandStartedSpecialIsRefusedAfterASuperAndWaitsOutHitStop) {
  rows_fight f;
  f.c.st(f.w, CharacterWork::attackflags, ATTACK_SUPER_TOO_USED);
  // ATTACK_SUPER_TOO_USED refuses with 0 and starts no act.
  EXPECT_EQ(start_special(f.c, f.w, 0x2080088), 0);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actword), 0);
  f.c.st(f.w, CharacterWork::attackflags, 0u);
  // Hit stop 3 defers the act to nextact, and attackflags, which was 0, gains exactly
  // ATTACK_SUPER_USED.
  f.c.st(f.w, CharacterWork::hitstop, uint8_t(3));
  EXPECT_EQ(start_special(f.c, f.w, 0x2080088), 1);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::nextact), 0x2080088);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::attackflags), ATTACK_SUPER_USED);
  f.c.st(f.w, CharacterWork::hitstop, uint8_t(0));
  // With hit stop 0 the act starts at once even though ATTACK_SUPER_USED is already set; actno
  // then reads 0x88 from 0x2080088.
  EXPECT_EQ(start_special(f.c, f.w, 0x2080088), 1);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actno), 0x88);
}

TEST(SpecialRows, TheTauntBitOfBothFormsAndTheReplayReseed) {
  rows_fight f;
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  // 0x12345 is odd and 0x12344 is even, so each form is seen answering both 0 and 1; seed_before
  // gives the seed one step before after.
  for (uint32_t after : {0x12345u, 0x12344u}) {
    f.c.st_u32(seed, battle_kit::seed_before(after));
    // NEW_SEED answers bit 0 of the stepped seed and SEED_BEFORE answers the opposite bit; both
    // leave the seed stepped once.
    EXPECT_EQ(taunt_bit(f.c, taunt_form::NEW_SEED), int32_t(after & 1));
    EXPECT_EQ(f.c.ld_u32(seed), after) << "one step";
    f.c.st_u32(seed, battle_kit::seed_before(after));
    EXPECT_EQ(taunt_bit(f.c, taunt_form::SEED_BEFORE), int32_t(1 - (after & 1))) << "the other bit";
    EXPECT_EQ(f.c.ld_u32(seed), after);
  }
  // In a replay both picks start from the replay record's seed: the same answer and seed each time.
  f.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_REPLAY);
  // In replay mode taunt_bit is expected to restart from this record word, whatever the seed was
  // before.
  f.c.st_u32(core_addr(f.c, brc_sym_ReplayRecord), 0x777u);
  std::vector<uint32_t> seeds;
  for (int i = 0; i < 2; ++i) {
    // The starting seeds 0x1000 and 0x1001 differ, so equal results show that the old seed is
    // ignored.
    f.c.st_u32(seed, 0x1000u + uint32_t(i));
    taunt_bit(f.c, taunt_form::NEW_SEED);
    seeds.push_back(f.c.ld_u32(seed));
  }
  EXPECT_EQ(seeds[0], seeds[1]);
  // One step from 0x777: 0x777 * RANDOM_MULTIPLIER + RANDOM_INCREMENT.
  EXPECT_EQ(seeds[0], 0x777u * RANDOM_MULTIPLIER + RANDOM_INCREMENT);
}

}  // namespace special_rows_test
