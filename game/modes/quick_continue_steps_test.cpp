// The quick continue's helpers: the cursor and countdown input, the menu, the digit and the restart.
#include "game/modes/winner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/round_end_kit.h"
#include "game/records/rows/pools.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/effects/airship_kit.h"
#include "game/effects/rows/super_darken.h"
#include "game/effects/rows/super_finish.h"
#include "game/effects/win_marks.h"
#include "game/menus/arcade.h"
#include "game/menus/menu_kit.h"
#include "game/modes/arcade_flow.h"
#include "game/menus/lost_fight_kit.h"
#include "game/menus/menu_core_kit.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/quick_continue.h"
#include "game/modes/rows/winner.h"
#include "game/modes/winner_kit.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_requests.h"
#include "testing/draw_trace.h"

namespace quick_continue_steps_test {

constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kCross = 0x40;

// A lost arcade fight with the DC fonts and the sounds set up, the quick continue's words placed.
struct prompt : lost_fight_kit::lost {
  explicit prompt(uint32_t m = 0x1) {
    for (auto row : {brc_sym_QuickContiCount, brc_sym_QuickContiCursor, brc_sym_QuickContiNumber}) t.place(row);
    brc_test::write_data(c, brc_data_quick_continue_steps);
    mode(m);
  }
  uint32_t count() { return core_addr(c, brc_sym_QuickContiCount); }
  uint32_t cursor() { return core_addr(c, brc_sym_QuickContiCursor); }
  // One field of the cursor step with these held words (newly pressed: what was not held before).
  std::vector<std::string> operate(uint32_t p0, uint32_t p1 = 0) {
    menu_kit::next_pads(c, p0, p1);
    operate_quickconti(c, count(), cursor());
    return sounds.sent();
  }
};

// Up held moves the cursor at once and then every fourth field from the 21st (hold fields 0, 20, 24,
// 28), with the cursor sound, wrapping over the two items; Up on port 1 wins over Down on port 0;
// letting go starts the count again.
TEST(QuickContiSteps, AHeldDirectionMovesWithTheMenuRepeat) {
  prompt f;
  std::vector<int32_t> moved;
  int32_t cursor = 0;
  for (int32_t k = 0; k < 30; ++k) {
    const std::vector<std::string> s = f.operate(kDown, kUp);
    const int32_t now = f.c.ld_s32(f.cursor());
    if (now != cursor) {
      moved.push_back(k);
      EXPECT_EQ(now, cursor == 0 ? 1 : 0) << "up from 0 wraps to 1";
      EXPECT_EQ(s, std::vector<std::string>{"55"}) << k;
    } else {
      EXPECT_TRUE(s.empty()) << k;
    }
    cursor = now;
  }
  EXPECT_EQ(moved, (std::vector<int32_t>{0, 20, 24, 28}));
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::menu_repeat.at(1)), 30) << "port 1's counter";
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0);
  f.operate(0);
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::menu_repeat.at(1)), 0);
  f.operate(kDown);
  EXPECT_EQ(f.c.ld_s32(f.cursor()), cursor == 1 ? 0 : 1) << "down from 1 wraps to 0";
}

TEST(QuickContiSteps, StoryModeNeverMoves) {
  prompt f(GAME_MODE_STORY | 1);
  f.c.st(brc_sym_sc, SystemControl::menu_repeat.at(0), 7);
  for (int32_t k = 0; k < 25; ++k) EXPECT_TRUE(f.operate(k % 2 ? kUp : kDown).empty());
  EXPECT_EQ(f.c.ld_s32(f.cursor()), 0);
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0);
}

// Cross newly pressed on either pad cuts a count below 960 to its whole seconds.
TEST(QuickContiSteps, CrossEndsTheSecond) {
  struct Case {
    int32_t before, after;
    bool pad1;
  };
  for (const Case k : {Case{959, 840, false}, Case{960, 960, false}, Case{1100, 1100, true}, Case{100, 0, true},
                       Case{240, 240, false}, Case{241, 240, true}}) {
    prompt f;
    f.c.st_u32(f.count(), uint32_t(k.before));
    f.operate(k.pad1 ? 0 : kCross, k.pad1 ? kCross : 0);
    EXPECT_EQ(f.c.ld_s32(f.count()), k.after) << k.before;
    f.c.st_u32(f.count(), uint32_t(k.before));
    f.operate(k.pad1 ? 0 : kCross, k.pad1 ? kCross : 0);  // held, not newly pressed
    EXPECT_EQ(f.c.ld_s32(f.count()), k.before) << k.before << ": a held Cross";
  }
}

// The digit is count / 120, shown as '9' above 8; a new digit is announced once, 64 + the digit
// while a second or more is left (74 for the 10 of a fresh count), else 74.
TEST(QuickContiSteps, TheTimersDigitAndVoice) {
  struct Case {
    int32_t count;
    const char* digit;
    const char* sound;
  };
  prompt f;
  f.c.st_u32(core_addr(f.c, brc_sym_QuickContiNumber), 99);
  for (const Case k : {Case{1200, "9", "74"}, Case{1199, "9", "73"}, Case{1080, "9", ""}, Case{1079, "8", "72"},
                       Case{240, "2", "66"}, Case{239, "1", "65"}, Case{119, "0", "74"}}) {
    intro_kit::clear_list(f.c);
    quickconti_timer(f.c, k.count);
    const std::vector<std::string> s = f.sounds.sent();
    EXPECT_EQ(s, k.sound[0] ? std::vector<std::string>{k.sound} : std::vector<std::string>{}) << k.count;
    const auto texts = draw_trace::dc_texts(f.c);
    ASSERT_EQ(texts.size(), 1u) << k.count;
    EXPECT_EQ(texts[0], (draw_trace::dc_text{k.digit, 1, 312, 312, 0x80, 1})) << k.count;
  }
}

// The menu: the box, CONTINUE and CHARACTER SELECT under the cursor; in story mode RETRY alone at 276.
TEST(QuickContiSteps, TheMenu) {
  for (const int32_t cursor : {0, 1}) {
    prompt f;
    disp_quickconti(f.c, brc_sym_QuickContiEntries, cursor);
    const auto texts = draw_trace::dc_texts(f.c);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], (draw_trace::dc_text{"CONTINUE", 1, 192, 192, cursor == 0 ? 0x80u : 0x30u, 2}));
    EXPECT_EQ(texts[1], (draw_trace::dc_text{"CHARACTER SELECT", 1, 192, 232, cursor == 1 ? 0x80u : 0x30u, 2}));
    int32_t boxes = 0;
    for (const draw_trace::prim& p : draw_trace::boxes(f.c))
      if (p.v[0].rgba == rgb_conv2(0xD0000000u) && p.x1() == 640 && p.y1() == 480) ++boxes;
    EXPECT_EQ(boxes, 1);
  }
  prompt story(GAME_MODE_STORY | 1);
  disp_quickconti(story.c, brc_sym_QuickContiEntries, 0);
  const auto texts = draw_trace::dc_texts(story.c);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], (draw_trace::dc_text{"RETRY", 1, 276, 192, 0x80, 2}));
}

// ---- The restart ----------------------------------------------------------------------------------

// An arcade fight in progress (round-flow state 0) with the restart's counter placed.
struct fighting : round_end_kit::decided {
  fighting() {
    for (auto row : {brc_sym_WinnerFlag, brc_sym_BattleMessages}) t.place(row);
    t.place(brc_sym_QuickRestartCount, winner_kit::kRestartCount);
    for (auto row : {brc_sym_FinishRibbons, brc_sym_FinishBuffersHeld, brc_sym_DarkenValue, brc_sym_DarkenLines_ptr,
                     brc_sym_DarkenStreaks_ptr})
      t.place(row);
    c.st(core_addr(c, brc_sym_HeapState), HeapState::scratch, SCRATCHPAD_BASE);
    mode(1);
    go(0);
  }
  int32_t wait() { return c.ld_s32(winner_kit::kRestartCount); }
};

// quick_restart(0) removes the win marks (cockpit works of kind 126) and no other cockpit work,
// empties the battle messages, resets the round's records and both players to act and animation 0,
// and starts a 15-field fade-in that ends by itself; on the airship stage (5) the airship's parts go
// home too.
TEST(QuickContiSteps, TheRestartPutsTheFightBack) {
  for (const int32_t stage : {2, 5}) {
    fighting f;
    const std::string at = "stage " + std::to_string(stage);
    f.c.st_u32(core_addr(f.c, brc_sym_StageNumber), uint32_t(stage));
    f.c.st_u32(winner_kit::kRestartCount, 12);
    const uint32_t mark = battle_kit::work(battle_kit::kCockpit, 3);
    const uint32_t other = battle_kit::work(battle_kit::kCockpit, 6);
    battle_kit::put_kind(f.c, mark, IDNO_WIN_MARK, 2, 0, STATUS_ALIVE);
    battle_kit::put_kind(f.c, other, IDNO_WIN_MARK + 1, 2, 0, STATUS_ALIVE);
    battle_kit::plant_message(f.c, 0, 0);
    f.c.st(brc_sym_g_info, GameInfo::round, uint8_t(1));
    f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), RESULT_DECIDED | RESULT_SIDE1_WON);
    for (uint32_t s = 0; s < 2; ++s) {
      f.c.st(f.player(s), CharacterWork::actno, uint16_t(40 + s));
      f.c.st(f.player(s), CharacterWork::animeno, uint16_t(9));
    }
    airship_kit::mid_fight(f);
    EXPECT_EQ(quick_restart(f.c, 0), 0) << at;
    EXPECT_EQ(f.wait(), 0) << at;
    EXPECT_EQ(f.c.ld(mark, CharacterWork::idno), 0) << at << ": the win mark removed";
    EXPECT_EQ(f.c.ld(other, CharacterWork::idno), IDNO_WIN_MARK + 1) << at;
    EXPECT_TRUE(battle_kit::queued_messages(f.c).empty()) << at;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::round), 0) << at;
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_ResultFlag)), 0u) << at;
    for (uint32_t s = 0; s < 2; ++s) {
      EXPECT_EQ(f.c.ld(f.player(s), CharacterWork::actno), 0) << at << " side " << s;
      EXPECT_EQ(f.c.ld(f.player(s), CharacterWork::animeno), 0) << at << " side " << s;
    }
    const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
    EXPECT_EQ(f.c.ld_s32(brc_sym_FadeMode), FADE_IN) << at;
    EXPECT_EQ(f.c.ld(fade, FadeState::length), 15) << at;
    EXPECT_EQ(f.c.ld(fade, FadeState::end_command), 1) << at;
    EXPECT_EQ(airship_kit::homed(f.c), stage == 5) << at << ": the airship's parts home";
  }
}

// quick_restart(1): nothing while the fade runs, the counter 1 on the field that finds it ended, and
// 1 on the 11th field after that, with the round's music and its opening.
TEST(QuickContiSteps, TheRoundStartsElevenFieldsAfterTheFadeIn) {
  fighting f;
  f.c.st_u32(core_addr(f.c, brc_sym_BgmTrack), 0);
  const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
  f.c.st(fade, FadeState::end_flag, 0);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(quick_restart(f.c, 1), 0) << n;
    EXPECT_EQ(f.wait(), 0) << n << ": the fade still runs";
  }
  f.c.st(fade, FadeState::end_flag, 1);
  std::vector<int32_t> answers;
  for (int n = 0; n < 12; ++n) answers.push_back(quick_restart(f.c, 1));
  EXPECT_EQ(answers, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(f.where(), std::to_string(FLOW_OPENING) + ":0") << "the round's opening";
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_BgmTrack)), 13u) << "the pair 1 and 2's music";
}

}  // namespace quick_continue_steps_test
