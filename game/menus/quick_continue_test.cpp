#include "game/menus/quick_continue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/round.h"
#include "game/battle/round_end_kit.h"
#include "game/records/rows/player.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/menus/game_over.h"
#include "game/battle/timeline_kit.h"
#include "game/modes/modes_kit.h"
#include "game/system/heap.h"
#include "game/system/rows/heap.h"
#include "host/common/le.h"
#include "game/menus/credit.h"
#include "game/menus/arcade.h"
#include "game/menus/lost_fight_kit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/game_over.h"
#include "game/menus/rows/quick_continue.h"
#include "game/records/rows/scenes.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/winner.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"
#include "testing/screen_kit.h"

namespace quick_continue_test {

using lost_fight_kit::dark;
using qc_field = lost_fight_kit::screen_field;
constexpr uint32_t kCircle = 0x20, kCross = 0x40, kStart = 0x800, kUp = 0x1000, kDown = 0x4000;

// A decided arcade fight whose human side 0 lost the match to the computer with the quick continue
// on: the real round end's field leads into the quick continue (state 14, step 0).
struct lost : lost_fight_kit::lost {
  explicit lost(uint32_t m = 0x1) {
    for (auto row : {brc_sym_QuickContiAlpha, brc_sym_QuickContiCount, brc_sym_QuickContiSide,
                     brc_sym_QuickContiCursor, brc_sym_QuickContiJob, brc_sym_QuickContiNumber})
      t.place(row);
    brc_test::write_data(c, brc_data_quick_continue);
    mode(m);
    retry = 1;
    c.st(core_addr(c, brc_sym_userinfo), UserInfo::survival_direct, uint8_t(1));
    lead_in();
  }
  // Fields up to the prompt (step 3).
  void to_prompt() {
    for (int n = 0; n < 10; ++n) step();
    ASSERT_EQ(where().substr(where().find(':')), ":3");
  }
  int32_t s32(uint32_t at) { return c.ld_s32(at); }
};

const uint32_t kPromptBox = rgb_conv2(0xD0000000);

// From the round end: the set-up field draws nothing; the darkening's boxes run 32 .. 224 in seven
// fields and the eighth draws nothing; then a side in name entry or its continue countdown holds
// the black box without the prompt until its state ends.
TEST(QuickContinue, DarkensThenWaitsOutANameEntry) {
  lost f;
  EXPECT_EQ(f.where(), "14:0") << "the real round end leads in";
  const qc_field set_up = f.step();
  EXPECT_EQ(set_up.where, "14:1");
  EXPECT_TRUE(set_up.boxes.empty());
  EXPECT_EQ(f.word(brc_sym_QuickContiCount), 1200);
  EXPECT_EQ(f.word(brc_sym_QuickContiCursor), 0);
  EXPECT_TRUE(f.join_blocked());
  EXPECT_EQ(f.winner_flag(), uint32_t(WINNER_STOPS | WINNER_TO_TITLE)) << "the lost match booked";
  for (uint32_t k = 1; k <= 7; ++k) {
    const qc_field r = f.step();
    EXPECT_EQ(r.where, "14:1") << k;
    EXPECT_EQ(r.boxes, std::vector<uint32_t>{dark(32 * k)}) << k;
  }
  const uint32_t credits = core_addr(f.c, brc_sym_CreditState);
  f.c.st(CreditStates::side.at(1).in(credits), CreditState::state, CREDIT_NAME_ENTRY);
  const qc_field eighth = f.step();
  EXPECT_EQ(eighth.where, "14:2");
  EXPECT_TRUE(eighth.boxes.empty());
  for (const int32_t state0 : {0, 2}) {
    f.c.st(credits, CreditState::state, state0);
    for (int n = 0; n < 3; ++n) {
      const qc_field r = f.step(kCircle);
      EXPECT_EQ(r.where, "14:2");
      EXPECT_EQ(r.boxes, std::vector<uint32_t>{kPromptBox});
      EXPECT_TRUE(r.texts.empty());
    }
    EXPECT_EQ(f.word(brc_sym_QuickContiSide), state0 == 2 ? 0 : 1) << "the side that holds it";
  }
  f.c.st(credits, CreditState::state, 0);
  f.c.st(CreditStates::side.at(1).in(credits), CreditState::state, 0);
  EXPECT_EQ(f.step().where, "14:3");
  EXPECT_EQ(f.word(brc_sym_QuickContiSide), 2);
}

// Unanswered, the count shows 9 for its first 120 fields, then 8 .. 0 for 120 each, each number
// announced once (sounds 73 .. 65, then 74 for 0); the field at 0 sends the loser to game over,
// fades out and leaves for the quick game over (job 34) once the fade has ended.
TEST(QuickContinue, TheCountRunsOutIntoTheGameOver) {
  lost f;
  f.to_prompt();
  f.c.st_u32(core_addr(f.c, brc_sym_WinnerFlag), 0x0F);
  const uint32_t credits = core_addr(f.c, brc_sym_CreditState);
  f.c.st(credits, CreditState::state, 1);  // side 0 still on its credit
  for (uint32_t s = 0; s < 2; ++s) f.c.st(brc_sym_g_info, GameInfo::score.at(s), 1234);
  std::vector<std::string> voices;
  std::string digits;
  char last = 0;
  for (int32_t n = 0; n < 1200; ++n) {
    const qc_field r = f.step();
    ASSERT_EQ(r.where, "14:3") << n;
    ASSERT_EQ(r.boxes, std::vector<uint32_t>{kPromptBox}) << n;
    ASSERT_EQ(r.texts.size(), 3u) << n;
    EXPECT_EQ(r.texts[0], (draw_trace::dc_text{"CONTINUE", 1, 192, 192, 0x80, 2})) << n;
    EXPECT_EQ(r.texts[1], (draw_trace::dc_text{"CHARACTER SELECT", 1, 192, 232, 0x30, 2})) << n;
    EXPECT_EQ(r.texts[2].x, 312) << n;
    EXPECT_EQ(r.texts[2].y, 312) << n;
    if (r.texts[2].s[0] != last) digits += (last = r.texts[2].s[0]);
    for (const std::string& s : r.sounds) voices.push_back(std::to_string(n) + ":" + s);
    EXPECT_EQ(f.word(brc_sym_QuickContiCount), 1199 - n);
  }
  EXPECT_EQ(digits, "9876543210");
  EXPECT_EQ(voices, (std::vector<std::string>{"0:73", "120:72", "240:71", "360:70", "480:69", "600:68", "720:67",
                                              "840:66", "960:65", "1080:74"}));
  const qc_field out = f.step();
  EXPECT_EQ(out.where, "14:4");
  EXPECT_NE(f.c.ld(credits, CreditState::state), 1) << "the losing side's game over";
  EXPECT_EQ(f.c.ld(CreditStates::side.at(1).in(credits), CreditState::state), 0) << "the winner's credit untouched";
  EXPECT_EQ(f.winner_flag(), 0x0Du) << "the continue bit cleared";
  EXPECT_EQ(f.c.ld_s32(brc_sym_FadeMode), FADE_OUT);
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_FadeState), FadeState::length), 20);
  EXPECT_EQ(f.step().where, "14:5");
  const qc_field waiting = f.step();
  EXPECT_EQ(waiting.where, "14:5") << "the fade runs";
  EXPECT_EQ(waiting.texts.size(), 3u) << "the prompt stays";
  f.c.st(core_addr(f.c, brc_sym_FadeState), FadeState::end_flag, 1);
  EXPECT_EQ(f.step().where, "14:7");
  EXPECT_TRUE(f.join_blocked());
  EXPECT_EQ(f.step().where, "0:0");
  EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 34);
  EXPECT_FALSE(f.join_blocked());
  for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::score.at(s)), 0) << "side " << s << "'s score cleared";
}

// A press of Start or Circle on either pad takes the item under the cursor, also in a field where
// the count stands at 0: CONTINUE restarts the fight (job 30), CHARACTER SELECT leads to the select
// (job 12) with 0x10 in the winner-screen flag word. Either way the loser's game is taken back.
TEST(QuickContinue, APressTakesTheItemUnderTheCursor) {
  struct Case {
    std::vector<uint32_t> moves;  // pad 0's held words before the press
    uint32_t p0, p1;
    int32_t count;                // the count before the press
    uint32_t job;
    uint32_t flag;                // the winner-screen flag word after it (0x0E before)
  };
  const Case cases[] = {
      {{}, kCircle, 0, 700, 30, 0x09},
      {{}, 0, kStart, 1, 30, 0x09},
      {{kDown}, kStart, 0, 500, 12, 0x19},
      {{kDown, 0, kUp}, 0, kCircle, 300, 30, 0x09},
      {{kDown}, 0, kCircle, 0, 12, 0x19},
  };
  for (const Case& k : cases) {
    lost f;
    f.to_prompt();
    for (const uint32_t m : k.moves) f.step(m);
    f.c.st_u32(core_addr(f.c, brc_sym_QuickContiCount), uint32_t(k.count));
    f.c.st_u32(core_addr(f.c, brc_sym_WinnerFlag), 0x0E);
    f.c.st(brc_sym_g_info, GameInfo::byte_34.at(0), uint8_t(1));
    f.c.st(brc_sym_g_info, GameInfo::byte_34.at(1), uint8_t(1));
    f.c.st(core_addr(f.c, brc_sym_CreditState), CreditState::state, 1);
    for (uint32_t i = 0; i < 8; ++i) f.c.st(brc_sym_g_info, GameInfo::bytes_80.at(i), uint8_t(0xA0 + i));
    for (uint32_t s = 0; s < 2; ++s) f.c.st(pool_work(player_works(f.c), s), CharacterWork::actwork, int16_t(5));
    const qc_field r = f.step(k.p0, k.p1);
    const std::string at = "job " + std::to_string(k.job) + " count " + std::to_string(k.count);
    EXPECT_EQ(r.where, "14:4") << at;
    EXPECT_EQ(r.sounds, std::vector<std::string>{"57"}) << at;
    EXPECT_EQ(f.word(brc_sym_QuickContiJob), int32_t(k.job)) << at;
    EXPECT_EQ(f.winner_flag(), k.flag) << at;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_34.at(0)), 0) << at << ": the loser's";
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_34.at(1)), 1) << at;
    EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::half_06.at(0)), 1) << at << ": the loser's character";
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(f.c.ld_u8(GameInfo::word_6c.in(brc_sym_g_info) + i), 0xA0 + i) << at;
    for (uint32_t s = 0; s < 2; ++s)
      EXPECT_EQ(f.c.ld(pool_work(player_works(f.c), s), CharacterWork::actwork), 0) << at << " side " << s;
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_CreditState), CreditState::state), 1) << at << ": no game over";
  }
}

// Story mode offers RETRY alone, at x 276, and the cursor does not move; versus and story leave for
// their own jobs when the count runs out.
TEST(QuickContinue, StoryRetriesAloneAndEachModeHasItsGameOverJob) {
  lost story(GAME_MODE_STORY | 1);
  EXPECT_EQ(story.where(), "15:0") << "the story's retry state";
  story.to_prompt();
  const qc_field r = story.step(kDown);
  ASSERT_EQ(r.texts.size(), 2u);
  EXPECT_EQ(r.texts[0], (draw_trace::dc_text{"RETRY", 1, 276, 192, 0x80, 2}));
  EXPECT_EQ(r.texts[1].s, "9");
  EXPECT_EQ(story.word(brc_sym_QuickContiCursor), 0);
  struct Case {
    uint32_t mode;
    int32_t job;
  };
  for (const Case k : {Case{0x1, 34}, Case{0x803, 11}, Case{0x2001, 52}}) {
    lost f(k.mode);
    f.go(FLOW_QUICK_CONTINUE);  // versus matches reach it only through their own screens
    f.to_prompt();
    f.c.st_u32(core_addr(f.c, brc_sym_QuickContiCount), 0);
    f.step();
    EXPECT_EQ(f.word(brc_sym_QuickContiJob), k.job) << std::hex << k.mode;
  }
}

}  // namespace quick_continue_test

namespace quick_continue_test {

// The quick game over's jobs over the screens' kit: file 184 is a table naming one picture list (a
// screen file of three sets); the winner screen's template has its records' slots at 100 + i; the
// winner screen's script is empty. The quick continue ran out: the flag word keeps the game over.
class QuickGameOver : public screen_kit::screen_test {
 protected:
  static constexpr uint32_t kListAt = 0x100;
  static constexpr uint32_t kSets = 3;
  void open() {
    name_job(34, "QuickGameOverInit");
    name_job(35, "QuickGameOverLoad");
    name_job(36, "QuickGameOverMain");
    brc_test::bytes file(kListAt, 0);
    le_put_u32(&file[0], kListAt);
    le_put_u32(&file[4], 0xFFFFFFFF);
    const brc_test::bytes list = screen_kit::screen_file(kSets);
    file.insert(file.end(), list.begin(), list.end());
    add_file(184, file);
    ASSERT_NO_FATAL_FAILURE(open_screen());
    const uint32_t tmpl = core_addr(c(), brc_sym_WinnerTemplate);
    for (uint32_t i = 0; i < WINNER_SPRITES; ++i) c().st(tmpl + SpriteArg::bytes * i, SpriteArg::slot, int32_t(100 + i));
    battle_kit::kit_timeline(c(), core_addr(c(), brc_sym_WinnerScript), {});
    c().st_u32(core_addr(c(), brc_sym_WinnerFlag), uint32_t(WINNER_TO_TITLE));
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(0));  // the auto-save off
    start(34);
    c().st(brc_sym_g_info, GameInfo::flags, GAME_FLAG_NO_CHALLENGER);
    watch("sprites", core_addr(c(), brc_sym_WinnerSprites));
    watch("page", core_addr(c(), brc_sym_GameOverTime));
  }
};

// Job 34 asks for file 184, job 35 waits for it, job 36 loads the list's pictures into slots 0..2,
// takes the sprite set from the work arena and fills it from the template, runs the winner screen's
// game-over page (its 460 fields of the display) until it ends, then frees the set, lets challengers
// in again and goes to job 3, which brings the title.
TEST_F(QuickGameOver, LoadsThePicturesRunsThePageAndReturnsToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(open());
  trace_draws = false;
  const std::vector<screen_kit::field_record> fields =
      run_until([](const screen_kit::field_record& r) { return r.job == 6; }, 800);
  ASSERT_GE(fields.size(), 5u);
  EXPECT_EQ(fields[0].job, 35);
  size_t main = 0;  // the load's last field hands over to job 36; the next one sets the page up
  while (main < fields.size() && fields[main].job != 36) ++main;
  size_t reset = main;
  while (reset < fields.size() && fields[reset].job == 36) ++reset;
  ASSERT_LT(reset, fields.size());
  EXPECT_EQ(fields[main].step, 0);
  EXPECT_EQ(fields[main].word("sprites"), 0);
  EXPECT_EQ(fields[main + 1].step, 1) << "the set-up and the first page field";
  const uint32_t sprites = uint32_t(fields[main + 1].word("sprites"));
  EXPECT_NE(sprites, 0u);
  EXPECT_EQ(fields[reset - 1].step, 2) << "the page's end moves the job's step on";
  EXPECT_EQ(fields[reset - 1].word("page"), GAME_OVER_FIELDS) << "the whole display ran";
  EXPECT_EQ(fields[reset].job, 3);
  EXPECT_EQ(fields[reset].word("sprites"), 0) << "the set freed";
  EXPECT_TRUE(fields[reset].logged("job 36 -> 3"));
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::flags) & GAME_FLAG_NO_CHALLENGER, 0);
  for (uint32_t i = 0; i < WINNER_SPRITES; ++i)
    EXPECT_EQ(c().ld(sprites + SpriteArg::bytes * i, SpriteArg::slot), int32_t(100 + i)) << i;
  const uint32_t file = c().ld_u32(core_addr(c(), brc_sym_WinnerFile));
  for (uint32_t k = 0; k < kSets; ++k)
    EXPECT_EQ(c().ld(pxf_slot_at(c(), int32_t(k)), PxfSlot::source), file + kListAt + screen_kit::set_offset(kSets, k))
        << "slot " << k;
}

// An arena without room for the sprite set stops the job naming the block.
TEST_F(QuickGameOver, AnArenaWithoutRoomForTheSpriteSetStops) {
  ASSERT_NO_FATAL_FAILURE(open());
  run_until([](const screen_kit::field_record& r) { return r.job == 36; }, 100);
  start(36, 0);
  const uint32_t heap = core_addr(c(), brc_sym_HeapState);
  c().st(heap, HeapState::current, c().ld(heap, HeapState::end) - 0x400);
  const screen_kit::field_record r = step();
  EXPECT_NE(r.trap.find("QuickGameOverMain: the work arena has no room for \"winsp\""), std::string::npos) << r.trap;
}

}  // namespace quick_continue_test
