// The jobs and the game-information record, proved by the jobs they run, the bytes they leave in
// g_info and its neighbours, and what they leave in the credit records.
#include "game/modes/game_state.h"
#include "game/system/jobs.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/battle/referee.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/palettes.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/palettes.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/entry.h"
#include "game/records/rows/replay.h"
#include "game/runtime/symbols.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/system_save.h"
#include "game/system/userinfo.h"
#include "testing/boot_image.h"
#include "testing/core_kit.h"

namespace jobs_test {

// Pad button bits as the pressed word holds them; a test ORs two of them to press both at once.
constexpr uint32_t kStart = 0x0800, kCircle = 0x0020, kR2 = 0x0002, kCross = 0x0040;

// Two test jobs: the first changes the job and goes on working; each leaves its mark.
constexpr uint32_t kMarks = 0x100000;
// Calls JobChange before its mark, so a mark of 1 shows that changing the job does not stop the
// running one.
void TestJobA(Core& c) {
  JobChange(c, 2);
  c.st_u32(kMarks, c.ld_u32(kMarks) + 1);  // after the change: the job still runs to its end
}
void TestJobB(Core& c) { c.st_u32(kMarks + 4, c.ld_u32(kMarks + 4) + 1); }
// Takes a word besides the core, a different signature from JobFn, so reaching it through the job
// table must trap rather than run it.
void TestJobTakingAWord(Core& c, uint32_t w) { c.st_u32(kMarks + 8, w); }

// Guest addresses the test functions are registered at; nothing is registered at kNothing.
constexpr uint32_t kJobA = 0x100300, kJobB = 0x100340, kJobWord = 0x100380, kNothing = 0x1003C0;
const core_fn_def kTestJobs[] = {CORE_FN_AS(JobFn, TestJobA, kJobA), CORE_FN_AS(JobFn, TestJobB, kJobB),
                                 CORE_FN(TestJobTakingAWord, kJobWord)};

// The records the tests read and write are placed in guest memory; pal_search is used at its
// symbol address without placing. The jobs' data is written so SetLimitStatus finds its table.
class Jobs : public ::testing::Test {
 protected:
  void SetUp() override {
    fade = t.place(brc_sym_FadeState);
    colour = t.place(brc_sym_ColorState);
    cancel = t.place(brc_sym_CancelFlag);
    joining = t.place(brc_sym_RannyuuFlag);
    pads = t.place(brc_sym_PadWork);
    characters = t.place(brc_sym_PlayerCharacterId);
    replay = t.place(brc_sym_ReplayRecord);
    health_table = t.place(brc_sym_GameHealthTable);
    time_unit = t.place(brc_sym_GameTimeUnit);
    round_table = t.place(brc_sym_GameRoundTable);
    stage = t.place(brc_sym_StageNumber);
    health = t.place(brc_sym_FullHealth);
    referee = t.place(brc_sym_RefereeState);
    enter_state = t.place(brc_sym_EnterFightState);
    enter_step = t.place(brc_sym_EnterFightStep);
    result = t.place(brc_sym_ResultFlag);
    pal_used = t.place(brc_sym_pal_used);
    pal_search = brc_sym_pal_search;
    credits = t.place(brc_sym_CreditState);
    brc_test::write_data(c, brc_data_jobs);
  }
  // Stores the buttons as the pressed word of one pad port.
  void press(uint32_t port, uint32_t buttons) { c.st(PadPorts::port.at(port).in(pads), PadWork::pressed, buttons); }
  // Copies n guest bytes out, so whole records can be compared byte for byte.
  std::vector<uint8_t> bytes(uint32_t at, uint32_t n) {
    std::vector<uint8_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = c.ld_u8(at + i);
    return v;
  }
  // Both sides' credit states (waiting for START 0, playing 1, continue countdown 2, name entry 5).
  void credit_states(std::array<int32_t, 2> states) {
    for (uint32_t s = 0; s < 2; ++s) c.st(CreditStates::side.at(s).in(credits), CreditState::state, states[s]);
  }
  int32_t credit_state(uint32_t s) { return c.ld(CreditStates::side.at(s).in(credits), CreditState::state); }

  brc_test::test_core t;
  Core& c = t.c;
  uint32_t fade, colour, cancel, joining, pads, characters, replay, health_table, time_unit, round_table, stage, health,
      referee, enter_state, enter_step, result, pal_used, pal_search, credits;
};

// The table holds 0, job A and job B, so JobInit's job 1 is A. A changes to job 2 during its
// field, but B stays unrun until the second JobMain. JobNext then steps 2 to 3, while step 7 and
// timer 9 survive.
TEST_F(Jobs, TheTableRunsTheCurrentJobAndAChangeTakesEffectNextField) {
  t.register_fn(kTestJobs[0]);
  t.register_fn(kTestJobs[1]);
  brc_test::boot_image img;
  img.words("jobfunc", brc_sym_jobfunc, {0, kJobA, kJobB});
  img.write(c);
  JobInit(c);
  c.st_u32(brc_sym_JobStep, 7);
  c.st_u32(brc_sym_JobTimer, 9);
  JobMain(c);
  EXPECT_EQ(c.ld_u32(kMarks), 1u) << "job 1 ran to its end";
  EXPECT_EQ(c.ld_u32(kMarks + 4), 0u) << "job 2 waits for the next field";
  EXPECT_EQ(c.ld_u32(brc_sym_JobMode), 2u);
  JobMain(c);
  EXPECT_EQ(c.ld_u32(kMarks), 1u);
  EXPECT_EQ(c.ld_u32(kMarks + 4), 1u);
  JobNext(c);
  EXPECT_EQ(c.ld_u32(brc_sym_JobMode), 3u);
  EXPECT_EQ(c.ld_u32(brc_sym_JobStep), 7u) << "changing the job leaves its step";
  EXPECT_EQ(c.ld_u32(brc_sym_JobTimer), 9u);
}

// Job 0 has address 0, job 1 a function of another signature, and job 2 an address with nothing
// registered. Each traps as a failed indirect call, while job 3 is B and runs.
TEST_F(Jobs, AnEntryThatIsNoJobTraps) {
  t.register_fn(kTestJobs[1]);
  t.register_fn(kTestJobs[2]);
  brc_test::boot_image img;
  img.words("jobfunc", brc_sym_jobfunc, {0, kJobWord, kNothing, kJobB});
  img.write(c);
  for (uint32_t job : {0u, 1u, 2u}) {
    c.st_u32(brc_sym_JobMode, job);
    EXPECT_EQ(brc_test::trap_of([&] { JobMain(c); }), WASM_RT_TRAP_CALL_INDIRECT) << "job " << job;
  }
  EXPECT_EQ(c.ld_u32(kMarks + 8), 0u) << "the function of another signature never ran";
  c.st_u32(brc_sym_JobMode, 3);
  EXPECT_EQ(brc_test::trap_of([&] { JobMain(c); }), WASM_RT_TRAP_NONE);
}

// The first value is RANDOM_BOOT_SEED; the second comes from the replay record's first word.
TEST_F(Jobs, TheSeedIsSetFromTheArgumentOrTheReplay) {
  RandomInit(c, 334576);
  EXPECT_EQ(c.ld_u32(brc_sym_RandomSeed), 334576u);
  c.st_u32(replay, 0xDEADBEEF);
  set_random_seed_abs(c);
  EXPECT_EQ(c.ld_u32(brc_sym_RandomSeed), 0xDEADBEEFu);
}

// Phases 1 to 5 read the table {1, 2, 2, 4, 5}, while 0, 6 and 255 give 0. LimitStatus starts at
// 77 each time, so a 0 proves SetLimitStatus stored it.
TEST_F(Jobs, TheUnlockPhaseGivesTheLimitLevel) {
  const std::pair<uint8_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 5}, {6, 0}, {255, 0}};
  for (auto [phase, level] : cases) {
    c.st(brc_sym_userinfo, UserInfo::phase, phase);
    c.st_u32(brc_sym_LimitStatus, 77);
    SetLimitStatus(c);
    EXPECT_EQ(GetLimitStatus(c), level) << "phase " << int(phase);
  }
}

// Events are (phase | control) << 8, with the phase sign-extended. Phase 5 gives 0x500, matching
// 0x100 but neither 0x3B nor 0x200; control 2 gives 0x200. Phase 0x80 gives 0xFFFF8000, matching
// 0x8000 and 0x10000, while 0x7F gives only 0x7F00.
TEST_F(Jobs, EventsAreTheUnlockPhaseAndTheControlByteAboveBitEight) {
  struct event_case {
    uint8_t phase, control;
    uint32_t mask;
    int32_t is;
  };
  const event_case cases[] = {
      {5, 0, 0x3B, 0}, {5, 0, 0x100, 1}, {5, 0, 0x200, 0}, {0, 2, 0x200, 1},
      {0x80, 0, 0x8000, 1}, {0x80, 0, 0x10000, 1}, {0x7F, 0, 0x8000, 0},
  };
  for (const event_case& k : cases) {
    c.st(brc_sym_userinfo, UserInfo::phase, k.phase);
    c.st(brc_sym_sc, SystemControl::event, k.control);
    EXPECT_EQ(IsEvent(c, k.mask), k.is) << int(k.phase) << " " << int(k.control) << " " << k.mask;
  }
}

// Every record starts as 0xAA, so the expected images below name exactly the bytes Init_Game_Info
// writes; every other byte must still read 0xAA.
TEST_F(Jobs, InitGameInfoFromTheSettingsAndTheExecutablesTables) {
  c.fill(brc_sym_g_info, 0xAA, GameInfo::bytes);
  c.fill(brc_sym_sc, 0xAA, SystemControl::bytes);
  c.fill(characters, 0xAA, 4);
  c.fill(pal_used, 0xAA, 128);
  c.st_u32(pal_search, 7);
  c.st_u32(stage, 9);
  c.st(brc_sym_userinfo, UserInfo::rules.at(1), 2);  // rounds setting
  c.st(brc_sym_userinfo, UserInfo::rules.at(2), 3);  // level
  c.st(brc_sym_userinfo, UserInfo::rules.at(3), 1);  // health setting
  brc_test::boot_image img;
  // Health setting 1 picks 420, the second word, which lands in FullHealth.
  img.words("", health_table, {100, 420, 999});
  img.words("", time_unit, {0x123456F0});
  // Rounds setting 2 picks the third word, whose low byte 3 is written at +0x00 and +0x3F.
  img.words("", round_table, {0x11111101, 0x22222202, 0x33333303, 0x44444405});
  img.write(c);
  Init_Game_Info(c);

  std::vector<uint8_t> g(GameInfo::bytes, 0xAA);
  g[0x00] = 3;  // rounds, and again at +0x3F
  g[0x3F] = 3;
  g[0x01] = 1;
  g[0x02] = 0xF0;  // the time unit's low byte
  g[0x03] = 3;
  g[0x04] = 1;
  g[0x28] = g[0x29] = 0xFF;
  for (uint32_t o : {0x38u, 0x69u, 0x4Cu, 0x4Du}) g[o] = 0;
  for (uint32_t o = 0x4E; o < 0x52; ++o) g[o] = 0;
  for (uint32_t o = 0x54; o < 0x60; ++o) g[o] = 0;  // +0x54 and the 8 bytes at +0x58
  for (uint32_t o = 0x44; o < 0x4C; ++o) g[o] = 0;
  for (uint32_t o = 0x78; o < 0x7C; ++o) g[o] = 0;
  for (uint32_t o = 0x80; o < 0x88; ++o) g[o] = 0;
  EXPECT_EQ(bytes(brc_sym_g_info, GameInfo::bytes), g);

  std::vector<uint8_t> s(SystemControl::bytes, 0xAA);
  for (uint32_t o : {6u, 7u, 0xAu, 0xBu}) s[o] = 0;
  for (uint32_t o = 0xC; o < 0x14; ++o) s[o] = 0;
  EXPECT_EQ(bytes(brc_sym_sc, SystemControl::bytes), s);
  EXPECT_EQ(bytes(characters, 4), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(c.ld_u32(health), 420u);
  EXPECT_EQ(c.ld_u32(stage), 0u);
  EXPECT_EQ(bytes(pal_used, 128), std::vector<uint8_t>(128, 0)) << "every palette slot freed";
  EXPECT_EQ(c.ld_u32(pal_search), 0u) << "and the search starts again at slot 0";
}

// g_info starts as 0x5A and the expected image copies it, so only the named bytes of side s may
// change. The byte at +0x3E becomes the other side's index when that side's over byte is 0, and
// keeps its 7 when both sides are over.
TEST_F(Jobs, GameOverClearsTheSideAndHandsThePlayToTheOther) {
  struct over_case {
    int32_t side;
    uint8_t over0, over1;
    uint8_t playing_after;
  };
  const over_case cases[] = {
      {0, 0, 0, 1},  // side 1 plays on
      {1, 0, 0, 0},
      {0, 0, 1, 7},  // both over: the index keeps its value
      {1, 1, 0, 7},
  };
  for (const over_case& k : cases) {
    c.fill(brc_sym_g_info, 0x5A, GameInfo::bytes);
    c.st(brc_sym_g_info, GameInfo::over.at(0), k.over0);
    c.st(brc_sym_g_info, GameInfo::over.at(1), k.over1);
    c.st(brc_sym_g_info, GameInfo::player_side, 7);
    std::vector<uint8_t> g = bytes(brc_sym_g_info, GameInfo::bytes);
    InitGameinfo_ByGameOver(c, k.side);
    const uint32_t s = uint32_t(k.side);
    // Each of these per-side bytes sits at its offset plus the side, so side 1 clears +0x67,
    // +0x41, +0x35, +0x75 and +0x2B.
    for (uint32_t o : {0x66u, 0x40u, 0x34u, 0x74u, 0x2Au}) g[o + s] = 0;
    // The byte at +0x36 becomes side + 1 and the one at +0x3C the side itself: 1 and 0 for side 0,
    // 2 and 1 for side 1.
    g[0x36 + s] = uint8_t(s + 1);
    g[0x3C + s] = uint8_t(s);
    g[0x2E + s] = 1;
    // A 4-byte word per side at +0x6C and a 16-byte block per side at +0x08 are zeroed.
    for (uint32_t o = 0; o < 4; ++o) g[0x6C + 4 * s + o] = 0;
    for (uint32_t o = 0; o < 16; ++o) g[0x08 + 16 * s + o] = 0;
    // The side's score and its counters are cleared too.
    for (uint32_t o : {0x4Cu, 0x4Eu, 0x50u}) g[o + s] = 0;
    // Side 1's words lie at +0x48 and +0x58, and its halfword at +0x5E.
    for (uint32_t o = 0; o < 4; ++o) g[0x44 + 4 * s + o] = g[0x54 + 4 * s + o] = 0;
    for (uint32_t o = 0; o < 2; ++o) g[0x5C + 2 * s + o] = 0;
    g[0x3E] = k.playing_after;
    EXPECT_EQ(bytes(brc_sym_g_info, GameInfo::bytes), g) << "side " << k.side << " " << int(k.over0) << int(k.over1);
  }
}

// The four tests answer with their own bits, 1, 2, 4 and 8, so only side 1's byte gives the last
// three. IsResetEnemyEntry is 0 for side 0, which has ENTRY_KEEP_ENEMY, and 1 for side 1.
TEST_F(Jobs, EntryFlagsAreReadAtTheSideStillPlaying) {
  c.st(brc_sym_g_info, GameInfo::entry.at(0), uint8_t(ENTRY_PR | ENTRY_KEEP_ENEMY));
  c.st(brc_sym_g_info, GameInfo::entry.at(1), uint8_t(ENTRY_ENEMY | ENTRY_VS | ENTRY_STAGE_DISP));
  c.st(brc_sym_g_info, GameInfo::player_side, 0);
  EXPECT_EQ(std::vector<uint32_t>({IsPr(c), IsEnemyEntry(c), IsVs(c), IsStageDisp(c)}),
            std::vector<uint32_t>({1, 0, 0, 0}));
  EXPECT_EQ(IsResetEnemyEntry(c), 0);
  c.st(brc_sym_g_info, GameInfo::player_side, 1);
  EXPECT_EQ(std::vector<uint32_t>({IsPr(c), IsEnemyEntry(c), IsVs(c), IsStageDisp(c)}),
            std::vector<uint32_t>({0, 2, 4, 8}));
  EXPECT_EQ(IsResetEnemyEntry(c), 1);
}

// Cross is not a cancel button, and a joining challenger blocks START, so neither starts a fade:
// the length stays 60 and the fade value 0.
TEST_F(Jobs, CancelStartsATenFieldFadeAndAnswersOnceItHasEnded) {
  c.st(fade, FadeState::end_flag, 1);
  c.st(fade, FadeState::length, 60);
  press(1, kCross);
  EXPECT_EQ(IsCancel(c), 0) << "cross is no cancel button";
  EXPECT_EQ(IsCancelFlag(c), 0);

  c.st_u32(joining, 1);
  press(0, kStart);
  EXPECT_EQ(IsCancel(c), 0) << "ignored while a challenger joins";
  EXPECT_EQ(IsCancelFlag(c), 0);
  c.st_u32(joining, 0);
  EXPECT_EQ(c.ld(fade, FadeState::length), 60);
  EXPECT_EQ(c.ld(colour, ColorState::fade_value).bits, 0u) << "no fade started";

  // Each of START, circle and R2 on port 1 answers 0 at first but starts a 10-field fade out, with
  // fade value 1.0 and colour 0x00FFFFFF. IsCancel keeps answering 0 until the test sets the end
  // flag by hand; only then does it answer 1, with IsCancelFlag agreeing.
  for (uint32_t buttons : {kStart, kCircle, kR2}) {
    c.st_u32(cancel, 0);
    c.st_u32(brc_sym_FadeMode, FADE_NONE);
    c.st(fade, FadeState::length, 60);
    c.st(fade, FadeState::end_flag, 1);
    press(0, 0);
    press(1, buttons);
    EXPECT_EQ(IsCancel(c), 0) << "the fade out has only begun " << buttons;
    EXPECT_EQ(c.ld(fade, FadeState::length), 10);
    EXPECT_EQ(c.ld_s32(brc_sym_FadeMode), FADE_OUT);
    EXPECT_EQ(c.ld(colour, ColorState::fade_value).bits, 0x3F800000u) << "from full brightness";
    EXPECT_EQ(c.ld(colour, ColorState::current), 0x00FFFFFFu);
    // Zeroing the fade value lets the last check show that no second fade began.
    c.st(colour, ColorState::fade_value, ee_f32{0});
    press(1, 0);
    EXPECT_EQ(IsCancel(c), 0) << "the fade runs";
    c.st(fade, FadeState::end_flag, 1);
    EXPECT_EQ(IsCancel(c), 1) << buttons;
    EXPECT_EQ(IsCancelFlag(c), 1);
    // The cancel answer is withheld whenever RannyuuFlag is set, even after the fade has ended.
    c.st_u32(joining, 1);
    EXPECT_EQ(IsCancel(c), 0) << "not while a challenger joins";
    c.st_u32(joining, 0);
    EXPECT_EQ(c.ld(colour, ColorState::fade_value).bits, 0u) << "one fade only";
  }
}

TEST_F(Jobs, AChallengerJoinsBySide) {
  // A side joins from waiting for START when it is not in the mode word, from its continue countdown
  // when it is; it then plays with its score cleared.
  struct join_case {
    const char* what;
    uint32_t mode;
    uint32_t start0, start1;
    std::array<int32_t, 2> states;
    int32_t joined;
  };
  // In the first case, mode 2 holds only side 1, and side 0 waits (0) outside it, so side 0 joins
  // and IsRannyuu answers 1. In the sixth, side 1 counts down (2) but mode 0 lacks its bit, and
  // side 0's 5 bars it, so nobody joins.
  const join_case cases[] = {
      {"both START, side 0 waits", 2, kStart, kStart, {0, 1}, 1},
      {"side 0 plays, its continue runs", 1, kStart, 0, {2, 0}, 1},
      {"side 0 plays on, side 1 waits", 1, kStart, kStart, {1, 0}, 2},
      {"side 0 may not, side 1 waits", 0, kStart, kStart, {5, 0}, 2},
      {"side 1 plays, its continue runs", 2, 0, kStart, {0, 2}, 2},
      {"side 1 in its countdown but not in the mode word", 0, 0, kStart, {5, 2}, 0},
      {"no START", 0, kCircle, kCircle, {0, 0}, 0},
      {"nobody may", 0, kStart, kStart, {5, 5}, 0},
  };
  for (const join_case& k : cases) {
    c.fill(brc_sym_g_info, 0, GameInfo::bytes);
    c.fill(credits, 0, CreditStates::bytes);
    credit_states(k.states);
    // Scores of 5000 and byte_34 values of 9 show which side the join cleared.
    for (uint32_t s = 0; s < 2; ++s) c.st(brc_sym_g_info, GameInfo::score.at(s), 5000);
    c.st(brc_sym_g_info, GameInfo::byte_34.at(0), 9);
    c.st(brc_sym_g_info, GameInfo::byte_34.at(1), 9);
    c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    c.st(brc_sym_sc, SystemControl::entry_side, 0);
    // These words get values a join visibly changes: referee 1, enter state 28, step 0, and result
    // bit 0x10000 added to the 5.
    c.st_u32(referee, 2);
    c.st_u32(enter_state, 5);
    c.st_u32(enter_step, 6);
    c.st_u32(result, 0x5);
    press(0, k.start0);
    press(1, k.start1);
    EXPECT_EQ(IsRannyuu(c), k.joined) << k.what;
    EXPECT_EQ(c.ld_u32(result), k.joined ? 0x10005u : 0x5u) << k.what << ": the referee stopped, the bits kept";
    EXPECT_EQ(c.ld(brc_sym_sc, SystemControl::entry_side), k.joined) << k.what;
    EXPECT_EQ(c.ld_u32(referee), k.joined ? 1u : 2u) << k.what;
    EXPECT_EQ(c.ld_u32(enter_state), k.joined ? 28u : 5u) << k.what;
    EXPECT_EQ(c.ld_u32(enter_step), k.joined ? 0u : 6u) << k.what;
    // IsRannyuu answers side + 1, so side 1 joining mode 0 gives 0 | 1 << 1 = 2.
    const uint32_t mode_after = k.joined ? k.mode | 1u << (k.joined - 1) : k.mode;
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::mode), mode_after) << k.what;
    for (int32_t s = 0; s < 2; ++s) {
      const bool joined = k.joined == s + 1;
      const uint32_t u = uint32_t(s);
      EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::byte_34.at(u)), joined ? 0 : 9) << k.what;
      EXPECT_EQ(credit_state(u), joined ? CREDIT_PLAYING : k.states[u]) << k.what << " side " << s;
      EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::score.at(u)), joined ? 0 : 5000) << k.what << " side " << s;
    }
  }
}

// Both sides wait with START held, so only the bars stop a join: the demo byte, flags bit 4, and
// each of the mode bits 0x100, 0x200, 0x400, 0x800, 0x2000 and 0x8000 alone.
TEST_F(Jobs, NoChallengerInTheDemoTheClosedModesOrWhenBarred) {
  credit_states({CREDIT_WAITING, CREDIT_WAITING});
  press(0, kStart);
  press(1, kStart);
  struct bar_case {
    uint8_t demo, flags;
    uint32_t mode;
  };
  const bar_case cases[] = {{1, 0, 0},      {0, 4, 0},      {0, 0, 0x100},  {0, 0, 0x200},  {0, 0, 0x400},
                            {0, 0, 0x800},  {0, 0, 0x2000}, {0, 0, 0x8000}};
  for (const bar_case& k : cases) {
    c.st(brc_sym_g_info, GameInfo::demo, k.demo);
    c.st(brc_sym_g_info, GameInfo::flags, k.flags);
    c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    EXPECT_EQ(IsRannyuu(c), 0) << int(k.demo) << " " << int(k.flags) << " " << k.mode;
    EXPECT_EQ(credit_state(0), CREDIT_WAITING) << "nobody joined";
    EXPECT_EQ(credit_state(1), CREDIT_WAITING) << "nobody joined";
  }
  // Bits of the other modes do not bar a join: options (0x1000), replay (0x4000), flags bit 0x01.
  c.st(brc_sym_g_info, GameInfo::demo, 0);
  // Flags 0xFB is every bit but 4, and mode 0x5000 holds neither side's bit, so side 0, still
  // waiting, joins and the answer is 1.
  c.st(brc_sym_g_info, GameInfo::flags, 0xFB);
  c.st(brc_sym_g_info, GameInfo::mode, 0x5000);
  EXPECT_EQ(IsRannyuu(c), 1);
}

// IS_SKIP answers with the START bit alone, and only from the port StoryProgress::side names.
// START with circle gives kStart, while START on the other port gives 0.
TEST_F(Jobs, SkipIsStartOnTheStorysPort) {
  for (int32_t port : {0, 1}) {
    c.st(brc_sym_story, StoryProgress::side, port);
    press(uint32_t(port), kStart | kCircle);
    press(uint32_t(1 - port), 0);
    EXPECT_EQ(IS_SKIP(c), kStart) << port;
    press(uint32_t(port), kCircle);
    press(uint32_t(1 - port), kStart);
    EXPECT_EQ(IS_SKIP(c), 0u) << port;
  }
}

}  // namespace jobs_test
