// The winner screen's jobs, driver, set-up, game-over page and next job over the screens' kit.
#include "game/modes/winner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/draw/colour_state.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/menus/arcade.h"
#include "game/menus/game_over.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/game_over.h"
#include "game/menus/rows/quick_continue.h"
#include "game/modes/rows/title.h"
#include "game/modes/rows/winner.h"
#include "game/modes/winner_kit.h"
#include "game/records/credit.h"
#include "game/records/rows/scenes.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace winner_screen_test {

using screen_kit::field_record;
using winner_kit::outcome;

class WinnerScreen : public winner_kit::winner_test {
 protected:
  void open(outcome o, uint32_t mode = 1) {
    ASSERT_NO_FATAL_FAILURE(open_fight(o, mode));
    watch("sprites", core_addr(c(), brc_sym_WinnerSprites));
    watch("lines", winner_kit::kWork, WinnerWork::lines);
    watch("flag", core_addr(c(), brc_sym_WinnerFlag));
    watch("title", core_addr(c(), brc_sym_TitleFlags));
    watch("track", core_addr(c(), brc_sym_BgmTrack));
  }
  void autosave(bool on) { c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(on ? 1 : 0)); }
  uint32_t credit(uint32_t side) { return CreditStates::side.at(side).in(core_addr(c(), brc_sym_CreditState)); }
  // The first state's field with `room` bytes left in the work arena: its trap.
  std::string arena_trap(uint32_t room) {
    const uint32_t heap = core_addr(c(), brc_sym_HeapState);
    c().st(heap, HeapState::current, c().ld(heap, HeapState::end) - room);
    return step().trap;
  }
  // The job step after each field until the job changes (that field included).
  std::vector<field_record> to_next_job(uint32_t limit) {
    trace_draws = false;
    return run_until([](const field_record& r) { return r.job != 42; }, limit);
  }
};

// Job 40 asks for the winner file and the winner's VS file, job 41 waits for them; the first state
// enters the file's list into slots 0..29, takes both blocks from the work arena and fills them from
// the executable, books the flag word and clears the comment and challenger words. A double
// knock-out skips the presentation: the game-over state's first step runs in the same field.
TEST_F(WinnerScreen, TheJobsLoadAndTheFirstStateSetsUp) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn));
  const uint32_t file = c().ld_u32(core_addr(c(), brc_sym_WinnerFile));
  EXPECT_NE(file, 0u);
  EXPECT_NE(c().ld_u32(core_addr(c(), brc_sym_WinnerCommonBlock)), 0u);
  c().st_u32(core_addr(c(), brc_sym_CommentSkip), 7);
  c().st_u32(winner_kit::kChallenger, 0);
  const field_record first = step();
  ASSERT_TRUE(first.trap.empty()) << first.trap;
  EXPECT_EQ(first.job, 42);
  EXPECT_EQ(first.step, 4) << "0 -> 4 in one field";
  EXPECT_EQ(first.timer, 1) << "the game-over state ran its first step";
  EXPECT_EQ(first.word("flag"), WINNER_TO_TITLE | WINNER_DRAW);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CommentSkip)), 0);
  for (uint32_t k = 0; k < winner_kit::kSets; ++k)
    EXPECT_EQ(c().ld(pxf_slot_at(c(), int32_t(k)), PxfSlot::source), file + 0x100 + screen_kit::set_offset(winner_kit::kSets, k))
        << "slot " << k;
  const uint32_t sprites = uint32_t(first.word("sprites"));
  const uint32_t lines = uint32_t(first.word("lines"));
  ASSERT_NE(sprites, 0u);
  ASSERT_NE(lines, 0u);
  EXPECT_GE(lines, sprites + WINNER_SPRITES * SpriteArg::bytes) << "the blocks do not overlap";
  for (uint32_t i = 0; i < WINNER_SPRITES; ++i)
    EXPECT_EQ(c().ld(sprite(i), SpriteArg::slot), winner_kit::initial_sprite(i).slot) << i;
  for (uint32_t i = 0; i < WINNER_LINES; ++i)
    EXPECT_EQ(c().ld_u32(line(i) + 8), c().ld_u32(winner_kit::kLinesInit + WinnerLine::bytes * i + 8)) << i;
  EXPECT_NE(c().ld_u32(winner_kit::kLinesInit + WinnerLine::bytes * 6 + 8), 0u);
  // The game-over display's set-up: the overlay at its base attribute, unseen, the human side out.
  EXPECT_EQ(c().ld(sprite(11), SpriteArg::flags), 0x205);
  EXPECT_EQ(c().ld(sprite(11), SpriteArg::alpha).bits, 0u);
  EXPECT_EQ(c().ld_f32(core_addr(c(), brc_sym_GameOverHalf)).bits, 0x42200000u);
  EXPECT_NE(c().ld(credit(0), CreditState::state), CREDIT_PLAYING);
}

// A double knock-out in the arcade: 0 -> 4 -> 5 -> 3 with the game-over page, which walks its time-line
// and leaves for the title showing the ranking first; both blocks are forgotten at the change. In
// versus mode: 0 -> 5 -> 11 in the first field.
TEST_F(WinnerScreen, ADoubleKnockOutEndsTheGame) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn));
  const auto fields = to_next_job(700);
  ASSERT_GE(fields.size(), 465u);
  std::vector<int32_t> steps;
  for (const field_record& r : fields)
    if (steps.empty() || steps.back() != r.step) steps.push_back(r.step);
  EXPECT_EQ(steps, (std::vector<int32_t>{4, 5})) << "the last field's step is Skip's";
  const field_record& last = fields.back();
  EXPECT_EQ(last.job, 3);
  EXPECT_EQ(last.word("title") & 0x2, 0x2);
  EXPECT_EQ(last.word("sprites"), 0);
  EXPECT_EQ(last.word("lines"), 0);
  EXPECT_EQ(fields[0].word("track"), -1) << "the winner music freed for the game over";
  EXPECT_EQ(fields[1].word("track"), 26) << "the game-over music";
  EXPECT_EQ(last.word("track"), -1);
}

TEST_F(WinnerScreen, ADoubleKnockOutInVersusLeavesAtOnce) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn, GAME_MODE_VERSUS | 3));
  const field_record r = step();
  ASSERT_TRUE(r.trap.empty()) << r.trap;
  EXPECT_EQ(r.job, 11);
  EXPECT_EQ(r.step, 5);
  EXPECT_EQ(r.word("sprites"), 0);
  EXPECT_EQ(r.word("lines"), 0);
  EXPECT_EQ(r.word("title") & 0x2, 0) << "no game-over page";
}

// The game-over page waits while its music plays, for the name entry outside survival and story, and
// for the IOP lock; with the auto-save off it leaves right after.
TEST_F(WinnerScreen, TheGameOverPageWaits) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn));
  step();  // 0 -> 4, t 0
  const uint32_t driver = core_addr(c(), brc_sym_SoundDriver);
  c().st(driver, SoundDriver::polling, 0);  // the music's status stays as the test sets it
  c().st_u32(core_addr(c(), brc_sym_BgmTrack), 26);
  c().st(driver, SoundDriver::status, 1);
  EXPECT_EQ(step().timer, 1) << "track 26 still plays";
  EXPECT_EQ(step().timer, 1);
  c().st(driver, SoundDriver::status, 0);
  EXPECT_EQ(step().timer, 2);
  c().st_u32(core_addr(c(), brc_sym_GameOverTime), uint32_t(GAME_OVER_FIELDS));
  EXPECT_EQ(step().timer, 3) << "the display has ended";
  c().st(credit(1), CreditState::state, CREDIT_NAME_ENTRY);
  for (int k = 0; k < 3; ++k) {
    const field_record r = step();
    EXPECT_EQ(r.timer, 3) << k;
    EXPECT_FALSE(r.texts.empty()) << "the winner's credit line with the entry";
  }
  c().st(brc_sym_g_info, GameInfo::mode, GAME_MODE_SURVIVAL | 1);
  EXPECT_EQ(step().timer, 4) << "survival's entry is not awaited";
  c().st(driver, SoundDriver::status, 1);  // the music streams: the lock stops it and is refused once
  c().st_u32(core_addr(c(), brc_sym_IOPLockFlag), 0);
  const field_record refused = step();
  EXPECT_EQ(refused.job, 42);
  EXPECT_EQ(refused.step, 4);
  EXPECT_EQ(refused.timer, 4);
  EXPECT_EQ(refused.word("title") & 0x2, 0);
  c().st(driver, SoundDriver::status, 0);  // the driver reports the music stopped
  const field_record left = step();
  EXPECT_EQ(left.job, 3) << "auto-save off: Skip in the same field";
  EXPECT_EQ(left.step, 5);
  EXPECT_EQ(left.word("title") & 0x2, 0x2);
}

TEST_F(WinnerScreen, TheGameOverPageAwaitsTheStoryEntryNeither) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn, GAME_MODE_STORY | 1));
  step();
  start(42, 4, 3);
  c().st(credit(0), CreditState::state, CREDIT_NAME_ENTRY);
  EXPECT_EQ(step().timer, 4);
}

// With the auto-save on the page starts the auto-save screen and runs it until it ends, then leaves.
TEST_F(WinnerScreen, TheAutoSaveRunsBeforeTheTitle) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn));
  autosave(true);
  step();
  start(42, 4, 4);
  c().st_u32(core_addr(c(), brc_sym_IOPLockFlag), 0);
  c().st(core_addr(c(), brc_sym_SoundDriver), SoundDriver::status, 0);
  const field_record started = step();
  EXPECT_EQ(started.timer, 5);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_IOPLockFlag)), 0) << "unlocked for the save";
  const auto fields = to_next_job(600);
  ASSERT_GE(fields.size(), 2u);
  for (size_t i = 0; i + 1 < fields.size(); ++i) EXPECT_EQ(fields[i].timer, 5) << i;
  EXPECT_EQ(fields.back().job, 3);
  EXPECT_EQ(fields.back().word("title") & 0x2, 0x2);
}

// Skip's next job: replay 25 and versus 11 first, then by the flag word; 43 books the winner's clear.
// The fight job's own continue path asks GetWinnerNextMode the same question. Challengers come in
// again; the colour is full white.
TEST_F(WinnerScreen, SkipChoosesTheNextJob) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn));
  step();
  struct Case {
    uint32_t mode;
    int32_t flag;
    int32_t job;
  };
  const Case cases[] = {
      {GAME_MODE_REPLAY | 1, WINNER_TO_TITLE, 25}, {GAME_MODE_VERSUS | 3, WINNER_TO_TITLE, 11},
      {1, WINNER_TO_TITLE | WINNER_TO_SELECT, 3},  {1, WINNER_TO_SELECT | WINNER_GOES_ON, 12},
      {1, WINNER_GOES_ON, 6},                      {1, WINNER_ALL_CLEAR, 43},
      {1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.mode) + " " + std::to_string(k.flag));
    c().st(brc_sym_g_info, GameInfo::mode, k.mode);
    c().st_u32(core_addr(c(), brc_sym_WinnerFlag), uint32_t(k.flag));
    c().st(brc_sym_g_info, GameInfo::flags, GAME_FLAG_NO_CHALLENGER);
    c().st(brc_sym_g_info, GameInfo::winner_kind, uint8_t(6));
    // The arcade side has seen its profile, opponent, stage and VS screen: its next job is 6.
    c().st(brc_sym_g_info, GameInfo::entry_side.at(0), uint8_t(ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP | ENTRY_VS));
    c().st(core_addr(c(), brc_sym_ColorState), ColorState::current, 0x123456u);
    c().st(brc_sym_userinfo, UserInfo::word_70, uint16_t(0));
    start(42, 5);
    const field_record r = step();
    ASSERT_TRUE(r.trap.empty()) << r.trap;
    EXPECT_EQ(r.job, k.job);
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::flags) & GAME_FLAG_NO_CHALLENGER, 0);
    EXPECT_EQ(c().ld(core_addr(c(), brc_sym_ColorState), ColorState::current), 0xFFFFFFu);
    EXPECT_EQ(r.word("track"), -1);
    EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::word_70), k.job == 43 ? 1u << 5 : 0u)
        << "the ending clears the arcade for the winner's character (6: bit 5)";
    if (k.mode == 1) {
      EXPECT_EQ(GetWinnerNextMode(c()), k.job) << "the continue path's answer";
    }
  }
}

// With a challenger the screen stays for the round flow; the driver runs it each field.
TEST_F(WinnerScreen, AChallengerKeepsTheScreen) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn));
  step();
  c().st_u32(winner_kit::kChallenger, 1);
  start(42, 5);
  const field_record r = step();
  ASSERT_TRUE(r.trap.empty()) << r.trap;
  EXPECT_EQ(r.job, 42);
  EXPECT_EQ(r.timer, 1);
  EXPECT_NE(r.word("sprites"), 0) << "the blocks kept";
}

// A step outside the table traps on the call; an arena without room for either block traps naming it.
TEST_F(WinnerScreen, FaultsTrap) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn));
  start(42, 6);
  const field_record past = step();
  EXPECT_NE(past.trap.find("call_indirect"), std::string::npos) << past.trap;
}

TEST_F(WinnerScreen, AnArenaWithoutRoomForTheSpritesTraps) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn));
  const std::string trap = arena_trap(0x400);
  EXPECT_NE(trap.find("WinnerMainFirst: the work arena has no room for \"winsp\""), std::string::npos) << trap;
}

TEST_F(WinnerScreen, AnArenaWithoutRoomForTheLinesTraps) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::drawn));
  const std::string trap = arena_trap(0x420);
  EXPECT_NE(trap.find("WinnerMainFirst: the work arena has no room for \"winline\""), std::string::npos) << trap;
}

}  // namespace winner_screen_test
