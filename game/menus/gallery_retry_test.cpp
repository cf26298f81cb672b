#include "game/menus/gallery_retry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/pool_bases.h"
#include "game/battle/round.h"
#include "game/battle/round_end_kit.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/effects/airship_kit.h"
#include "game/effects/chase.h"
#include "game/effects/rows/chase.h"
#include "game/effects/rows/chase_draw.h"
#include "game/system/rows/boot.h"
#include "game/effects/stage_bg.h"
#include "game/effects/win_marks.h"
#include "game/menus/arcade.h"
#include "game/menus/gallery.h"
#include "game/menus/lost_fight_kit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/gallery_retry.h"
#include "game/records/rows/info.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/effects/rows/super_darken.h"
#include "game/effects/rows/super_finish.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace gallery_retry_test {

using lost_fight_kit::dark;
using retry_field = lost_fight_kit::screen_field;
constexpr uint32_t kCircle = 0x20, kCross = 0x40, kStart = 0x800, kUp = 0x1000, kDown = 0x4000;
constexpr int32_t kTimeLimit = 45;
constexpr int32_t kTimeUnit = 60;

// A gallery challenge whose player (side 0) lost its one round to the computer: the real round end's
// field leads into the retry menu (round-flow state 16, step 0). Each field runs the round flow, then
// the fade's step, as the fight's field does.
struct lost : lost_fight_kit::lost {
  lost() {
    for (auto row : {brc_sym_retry_dark, brc_sym_retry_sel, brc_sym_retry_next_job, brc_sym_retry_wait,
                     brc_sym_reset_next_job})
      t.place(row);
    brc_test::write_data(c, brc_data_gallery_retry);
    fade_steps = true;
    mode(GAME_MODE_GALLERY | 1);
    c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(kTimeUnit));
    c.st(kGallery, GalleryInfo::side, 0);
    c.st(kGallery, GalleryInfo::time_limit, kTimeLimit);
    lead_in();
  }
  // Fields up to the menu's input step (step 2).
  void to_menu() {
    for (int n = 0; n < 8; ++n) step();
    ASSERT_EQ(where(), "16:2");
  }
  int16_t actwork(uint32_t s) { return c.ld(player(s), CharacterWork::actwork); }
  uint32_t job() { return uint32_t(c.ld(brc_sym_JobMode, JobState::mode)); }
};

const uint32_t kMenuBox = rgb_conv2(0xD0000000);

// The menu's three rows with the cursor on `sel` (GS alphas: 0x80 bright, 0x30 dim).
std::vector<draw_trace::dc_text> menu(int32_t sel) {
  const char* names[3] = {"RETRY", "SELECT", "TITLE"};
  std::vector<draw_trace::dc_text> out;
  for (int32_t i = 0; i < 3; ++i)
    out.push_back({names[i], 1, 256, float(192 + 40 * i), i == sel ? 0x80u : 0x30u, 2});
  return out;
}

// From the round end: the set-up field blocks challengers, books the lost match and draws nothing;
// the darkening's boxes run 32 .. 192, then 208, in seven fields that take no notice of the pads
// (Circle, Start, Up and Cross pressed in turn); the menu then shows RETRY under the cursor.
TEST(GalleryRetry, DarkensForSevenFieldsDeafToThePadsThenShowsTheMenu) {
  lost f;
  EXPECT_EQ(f.where(), "16:0") << "the real round end leads in";
  f.c.st_u32(core_addr(f.c, brc_sym_retry_dark), 99);
  f.c.st_u32(core_addr(f.c, brc_sym_retry_sel), 2);
  const retry_field set_up = f.step(kCircle);
  EXPECT_EQ(set_up.where, "16:1");
  EXPECT_TRUE(set_up.boxes.empty());
  EXPECT_TRUE(set_up.sounds.empty());
  EXPECT_EQ(f.word(brc_sym_retry_dark), 0);
  EXPECT_EQ(f.word(brc_sym_retry_sel), 0);
  EXPECT_TRUE(f.join_blocked());
  EXPECT_EQ(f.winner_flag(), uint32_t(WINNER_STOPS | WINNER_TO_TITLE)) << "the lost match booked";
  const uint32_t keys[7] = {kStart, kCircle, kUp, kCross, 0, kCircle, kStart};
  const uint32_t alphas[7] = {32, 64, 96, 128, 160, 192, 208};
  for (uint32_t k = 0; k < 7; ++k) {
    const retry_field r = f.step(keys[k], keys[k]);
    EXPECT_EQ(r.where, k < 6 ? "16:1" : "16:2") << k;
    EXPECT_EQ(r.boxes, std::vector<uint32_t>{dark(alphas[k])}) << k;
    EXPECT_TRUE(r.texts.empty()) << k;
    EXPECT_TRUE(r.sounds.empty()) << k;
    EXPECT_EQ(f.word(brc_sym_retry_sel), 0) << k;
    EXPECT_EQ(f.word(brc_sym_retry_dark), int32_t(alphas[k])) << k;
  }
  const retry_field menu_field = f.step();
  EXPECT_EQ(menu_field.where, "16:2");
  EXPECT_EQ(menu_field.boxes, std::vector<uint32_t>{kMenuBox});
  EXPECT_EQ(menu_field.texts, menu(0));
}

// Cross does nothing; Up from RETRY wraps to TITLE and Down from TITLE back to RETRY, each move with
// sound 55; a held Down acts at once, then 20 fields later, then every fourth field.
TEST(GalleryRetry, TheCursorWrapsAndCrossDoesNothing) {
  lost f;
  f.to_menu();
  const retry_field cross = f.step(kCross, kCross);
  EXPECT_EQ(cross.where, "16:2");
  EXPECT_TRUE(cross.sounds.empty());
  EXPECT_EQ(f.word(brc_sym_retry_sel), 0);
  EXPECT_EQ(f.step(kUp).sounds, std::vector<std::string>{"55"});
  EXPECT_EQ(f.word(brc_sym_retry_sel), 2) << "Up from RETRY";
  EXPECT_EQ(f.step().texts, menu(2));
  EXPECT_EQ(f.step(0, kDown).sounds, std::vector<std::string>{"55"});
  EXPECT_EQ(f.word(brc_sym_retry_sel), 0) << "Down from TITLE, on pad 2";
  f.step();
  std::vector<int32_t> moved;
  for (int32_t n = 0; n < 30; ++n)
    if (!f.step(kDown).sounds.empty()) moved.push_back(n);
  EXPECT_EQ(moved, (std::vector<int32_t>{0, 20, 24, 28}));
  EXPECT_EQ(f.word(brc_sym_retry_sel), 1);
}

// Circle or Start on either pad takes the row under the cursor: sound 57, both players' act words
// cleared, the winner flag's next-scene bits "goes on", a 20-field fade-out that stays black; the next
// field stops the sounds and fades the music out (10, to 0); the menu stays while the fade runs and,
// the field after it ends, the screen turns black and the next field leaves for the row's job: RETRY
// 30, SELECT 27, TITLE 45 with the auto-save asked for when the auto-save option is on, else 3.
TEST(GalleryRetry, ADecisionFadesOutIntoItsJob) {
  struct Case {
    std::vector<uint32_t> moves;  // pad 0's held words before the press
    uint32_t p0, p1;
    uint8_t autosave_option;
    int32_t job;
  };
  const Case cases[] = {
      {{}, kCircle, 0, 1, 30},       {{}, 0, kStart, 0, 30},         {{kDown}, kStart, 0, 1, 27},
      {{kUp}, kCircle, 0, 0, 3},     {{kUp}, 0, kCircle, 1, 45},     {{kDown, 0, kDown}, kCircle | kUp, 0, 1, 45},
  };
  for (const Case& k : cases) {
    lost f;
    f.to_menu();
    for (const uint32_t m : k.moves) f.step(m);
    f.c.st(brc_sym_userinfo, UserInfo::rules_tail.at(0), k.autosave_option);
    f.c.st_u32(core_addr(f.c, brc_sym_WinnerFlag), 0x0E);
    for (uint32_t s = 0; s < 2; ++s) f.c.st(f.player(s), CharacterWork::actwork, int16_t(5));
    for (uint32_t s = 0; s < 2; ++s) f.c.st(brc_sym_g_info, GameInfo::score.at(s), 500);
    const std::string at = "job " + std::to_string(k.job);
    const int32_t sel = f.word(brc_sym_retry_sel);
    const retry_field press = f.step(k.p0, k.p1);
    EXPECT_EQ(press.where, "16:3") << at;
    EXPECT_EQ(press.sounds, std::vector<std::string>{"57"}) << at;
    EXPECT_EQ(f.word(brc_sym_retry_sel), sel) << at << ": the press moves no cursor";
    EXPECT_EQ(f.word(brc_sym_retry_next_job), k.job) << at;
    EXPECT_EQ(f.winner_flag(), 0x09u) << at;
    for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(f.actwork(s), 0) << at << " side " << s;
    EXPECT_EQ(f.c.ld_s32(brc_sym_FadeMode), FADE_OUT) << at;
    const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
    EXPECT_EQ(f.c.ld(fade, FadeState::length), 20) << at;
    EXPECT_EQ(f.c.ld(fade, FadeState::end_command), 0) << at;
    const retry_field song = f.step();
    EXPECT_EQ(song.where, "16:4") << at;
    EXPECT_EQ(song.texts, menu(sel)) << at;
    const uint32_t music = core_addr(f.c, brc_sym_SongControl);
    EXPECT_EQ(f.c.ld(music, SongControl::state), SONG_FADE_OUT) << at;
    EXPECT_EQ(f.c.ld(music, SongControl::down), 10) << at;
    EXPECT_EQ(f.c.ld(music, SongControl::target), 0) << at;
    int32_t fading = 2;  // the press's field and the music's
    while (f.c.ld(fade, FadeState::end_flag) == 0 && fading < 40) {
      const retry_field r = f.step();
      ASSERT_EQ(r.where, "16:4") << at;
      EXPECT_EQ(r.texts, menu(sel)) << at << ": the menu stays";
      ++fading;
    }
    EXPECT_EQ(fading, 20) << at << ": the fade's fields";
    EXPECT_EQ(f.job(), 0u) << at;
    const retry_field black = f.step();
    EXPECT_EQ(black.where, "16:6") << at;
    EXPECT_TRUE(black.texts.empty()) << at;
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_userinfo), UserInfo::music_current), f.c.ld(brc_sym_userinfo, UserInfo::music_volume))
        << at << ": the music volume back to the setting";
    EXPECT_EQ(f.c.ld(music, SongControl::state), SONG_IDLE) << at;
    EXPECT_TRUE(f.join_blocked()) << at;
    EXPECT_EQ(f.step().where, "0:0") << at;
    EXPECT_EQ(f.job(), uint32_t(k.job)) << at;
    EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::autosave), k.job == 45 ? 255 : 0) << at;
    EXPECT_FALSE(f.join_blocked()) << at;
    for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::score.at(s)), 0) << at << " side " << s;
  }
}

// A gallery challenge's fight in progress (round-flow state 0), side 1 the gallery player: what the
// pause page's restart and the in-place restart work on, with the scene's scratchpad free for the
// super finish's buffers.
struct fighting : round_end_kit::decided {
  fighting() {
    for (auto row : {brc_sym_retry_wait, brc_sym_reset_next_job, brc_sym_WinnerFlag, brc_sym_BattleMessages})
      t.place(row);
    for (auto row : {brc_sym_FinishRibbons, brc_sym_FinishBuffersHeld, brc_sym_DarkenValue, brc_sym_DarkenLines_ptr,
                     brc_sym_DarkenStreaks_ptr})
      t.place(row);
    c.st(core_addr(c, brc_sym_HeapState), HeapState::scratch, SCRATCHPAD_BASE);
    mode(GAME_MODE_GALLERY | 2);
    c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(kTimeUnit));
    c.st(kGallery, GalleryInfo::side, 1);
    c.st(kGallery, GalleryInfo::time_limit, kTimeLimit);
    // The gallery player on side 1 against the computer.
    c.st(brc_sym_g_info, GameInfo::over.at(0), uint8_t(1));
    c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(0));
    go(0);
  }
  uint32_t job() { return uint32_t(c.ld(brc_sym_JobMode, JobState::mode)); }
  bool join_blocked() { return (c.ld(brc_sym_g_info, GameInfo::flags) & GAME_FLAG_NO_CHALLENGER) != 0; }
  int32_t wait() { return c.ld_s32(core_addr(c, brc_sym_retry_wait)); }
};

// The restart the pause page starts: the first field blocks challengers, clears both players' act
// words and mode flags, books the restart as "goes on" and starts a 20-field fade-out that stays
// black; the second fades the music out; the sequence then waits for the fade (run here by the
// fade's own step, a field at a time), sets the player's side from the record, sets the chase and
// awakening up once, turns the screen black with the music back at its setting, and the field after
// leaves for the fight's first job (30) with the scores cleared and challengers let in again.
TEST(GalleryReset, FadesOutThenReentersTheFightJob) {
  fighting f;
  // The restart begins the chase again: its words and the waterfalls.
  for (auto row : {brc_sym_WaterFalls, brc_sym_ChaseCounter, brc_sym_ChaseTrnsl, brc_sym_ChaseHold,
                   brc_sym_ChaseFadeOn, brc_sym_ChaseLevel, brc_sym_StripEffectState})
    f.t.place(row);
  f.c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(0));
  f.c.st_u32(core_addr(f.c, brc_sym_WinnerFlag), 0x0E);
  for (uint32_t s = 0; s < 2; ++s) {
    f.c.st(f.player(s), CharacterWork::actwork, int16_t(7));
    f.c.st(f.data(s), PlayerData::jumpflags, uint8_t(0xFF));
    f.c.st(brc_sym_g_info, GameInfo::score.at(s), 900);
  }
  f.c.st(core_addr(f.c, brc_sym_userinfo), UserInfo::music_current, int8_t(3));
  int32_t step = gallery_reset(f.c, 1);
  EXPECT_EQ(step, 2);
  EXPECT_TRUE(f.join_blocked());
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_reset_next_job)), 30);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_WinnerFlag)), uint32_t(WINNER_GOES_ON))
      << "the word SetWinnerFlag books for a fight nobody has won, with \"goes on\"";
  for (uint32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(f.c.ld(f.player(s), CharacterWork::actwork), 0) << s;
    EXPECT_EQ(f.c.ld(f.data(s), PlayerData::jumpflags), 0) << s;
  }
  const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
  EXPECT_EQ(f.c.ld_s32(brc_sym_FadeMode), FADE_OUT);
  EXPECT_EQ(f.c.ld(fade, FadeState::length), 20);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_command), 0);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_flag), 0);
  FadeExecute(f.c);
  step = gallery_reset(f.c, step);
  EXPECT_EQ(step, 3);
  const uint32_t music = core_addr(f.c, brc_sym_SongControl);
  EXPECT_EQ(f.c.ld(music, SongControl::state), SONG_FADE_OUT);
  EXPECT_EQ(f.c.ld(music, SongControl::down), 10);
  int32_t fields = 2;
  while (f.c.ld(fade, FadeState::end_flag) == 0 && fields < 40) {
    FadeExecute(f.c);
    if (f.c.ld(fade, FadeState::end_flag) != 0) break;
    EXPECT_EQ(gallery_reset(f.c, step), 3) << fields;
    ++fields;
  }
  EXPECT_EQ(fields, 20) << "the fade's fields";
  step = gallery_reset(f.c, step);
  EXPECT_EQ(step, 5);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::player_side), 1);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_FinishBuffersHeld)), 1) << "the super finish's buffers set up";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_ChaseCounter)), -100) << "the chase effect reset";
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_userinfo), UserInfo::music_current), f.c.ld(brc_sym_userinfo, UserInfo::music_volume));
  EXPECT_EQ(f.c.ld(music, SongControl::state), SONG_IDLE);
  EXPECT_EQ(f.job(), 0u);
  EXPECT_EQ(gallery_reset(f.c, step), 0);
  EXPECT_EQ(f.job(), 30u);
  EXPECT_FALSE(f.join_blocked());
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::autosave), 0);
  for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::score.at(s)), 0) << s;
}

// The in-place restart removes the win marks (cockpit works of kind 126) and no other cockpit work,
// empties both sides' battle messages, resets the round's records (round 0, result flag, round
// marks) and both players to act and animation 0, sets the clock from the challenge's time, and
// starts a 15-field fade-in that ends by itself; on the airship stage (5) it also puts the airship's
// background back.
TEST(GalleryRestart, ModeZeroRestartsTheFightInPlace) {
  for (const int32_t stage : {2, 5}) {
    fighting f;
    f.c.st_u32(core_addr(f.c, brc_sym_StageNumber), uint32_t(stage));
    f.c.st_u32(core_addr(f.c, brc_sym_retry_wait), 12);
    const uint32_t mark = battle_kit::work(battle_kit::kCockpit, 3);
    const uint32_t other = battle_kit::work(battle_kit::kCockpit, 6);
    battle_kit::put_kind(f.c, mark, IDNO_WIN_MARK, 2, 0, STATUS_ALIVE);
    battle_kit::put_kind(f.c, other, IDNO_WIN_MARK + 1, 2, 0, STATUS_ALIVE);
    battle_kit::plant_message(f.c, 0, 0);
    battle_kit::plant_message(f.c, 1, 2);
    ASSERT_EQ(battle_kit::queued_messages(f.c).size(), 2u);
    f.c.st(brc_sym_g_info, GameInfo::round, uint8_t(1));
    f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), RESULT_DECIDED | RESULT_SIDE1_WON);
    f.marks(1, 1);
    f.c.st_u32(core_addr(f.c, brc_sym_BattleTime), 5);
    for (uint32_t s = 0; s < 2; ++s) {
      f.c.st(f.player(s), CharacterWork::actno, uint16_t(40 + s));
      f.c.st(f.player(s), CharacterWork::animeno, uint16_t(9));
    }
    airship_kit::mid_fight(f);
    const std::string at = "stage " + std::to_string(stage);
    EXPECT_EQ(gallery_restart(f.c, 0), 0) << at;
    EXPECT_EQ(f.wait(), 0) << at;
    EXPECT_EQ(f.c.ld(mark, CharacterWork::idno), 0) << at << ": the win mark removed";
    EXPECT_EQ(f.c.ld(other, CharacterWork::idno), IDNO_WIN_MARK + 1) << at;
    EXPECT_TRUE(battle_kit::queued_messages(f.c).empty()) << at;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::round), 0) << at;
    EXPECT_EQ(f.word(brc_sym_ResultFlag), 0u) << at;
    EXPECT_EQ(f.c.ld_u8(core_addr(f.c, brc_sym_RoundMarks) + 8), 0xFF) << at;
    for (uint32_t s = 0; s < 2; ++s) {
      EXPECT_EQ(f.c.ld(f.player(s), CharacterWork::actno), 0) << at << " side " << s;
      EXPECT_EQ(f.c.ld(f.player(s), CharacterWork::animeno), 0) << at << " side " << s;
    }
    EXPECT_EQ(f.s32(brc_sym_BattleTime), kTimeLimit * kTimeUnit) << at;
    const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
    EXPECT_EQ(f.c.ld_s32(brc_sym_FadeMode), FADE_IN) << at;
    EXPECT_EQ(f.c.ld(fade, FadeState::length), 15) << at;
    EXPECT_EQ(f.c.ld(fade, FadeState::end_command), 1) << at;
    EXPECT_EQ(airship_kit::homed(f.c), stage == 5) << at << ": the airship's parts home and its crowd reset";
  }
}

// Any other mode is the start delay: nothing while the fade runs, 1 on the field that finds it ended,
// then ten more fields of waiting; the eleventh after that starts the round's music and its opening
// (round-flow state 5) and answers 1.
TEST(GalleryRestart, TheStartDelayStartsTheRoundAfterElevenFields) {
  fighting f;
  f.c.st_u32(core_addr(f.c, brc_sym_BgmTrack), 0);
  f.c.st(brc_sym_g_info, GameInfo::round, uint8_t(0));
  const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
  f.c.st(fade, FadeState::end_flag, 0);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(gallery_restart(f.c, 1), 0) << n;
    EXPECT_EQ(f.wait(), 0) << n << ": the fade still runs";
  }
  f.c.st(fade, FadeState::end_flag, 1);
  std::vector<int32_t> answers;
  for (int n = 0; n < 12; ++n) answers.push_back(gallery_restart(f.c, n == 11 ? 7 : 1));
  EXPECT_EQ(answers, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(f.wait(), 12);
  EXPECT_EQ(f.where(), std::to_string(FLOW_OPENING) + ":0") << "the round's opening";
  EXPECT_EQ(f.word(brc_sym_BgmTrack), 13u) << "the pair 1 and 2's music";
}

}  // namespace gallery_retry_test
