// The sound test page's frame on a menu Core: the opening's words, the rows and the help line by the
// row's state, Up and Down (blocked while a pack loads or while Left or Right is held, forgetting the
// packs), the cursor row's handler and the six drawers through the page's tables, Cross and Circle
// leaving by row and state, and the leaving that waits for the music to stop.
#include "game/menus/sound_test_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/folders.h"
#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/rows/sound_test_page.h"
#include "game/modes/modes_kit.h"
#include "game/modes/sound_test_rows.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "testing/draw_trace.h"

namespace sound_test_page_test {

using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kStart;
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kRowsAt = 0x1FB000;  // where the test puts the row functions' code
constexpr uint32_t kTexts = 0x1A40000, kTables = 0x1A50000;  // the music list's texts, the volume steps
const char* const kRowFns[] = {"stst_mode",      "stst_bgm_vol",      "stst_bgm",      "stst_se",
                               "stst_voice",     "stst_exit",         "stst_font_mode", "stst_font_bgm_vol",
                               "stst_font_bgm",  "stst_font_se",      "stst_font_voice", "stst_font_exit"};
class SoundTest : public ::testing::Test {
 protected:
  SoundTest() {
    for (auto row : {brc_sym_SoundTestLayer0, brc_sym_SoundTestLayer1, brc_sym_SoundTestWork, brc_sym_SoundTestLeave})
      p.t.place(row);
    // The header from the boot executable: base (64, 112), six rows.
    const uint32_t h = OptionMenu::sound_header.in(brc_sym_opt);
    c.st(h, OptionRow::x, ee_fpu_cvt_s_w(64));
    c.st(h, OptionRow::y, ee_fpu_cvt_s_w(112));
    c.st(h, OptionRow::count, 6);
    // The row functions at addresses of their own, the tables bound to them.
    uint32_t at = kRowsAt;
    for (const core_fn_def& def : brc_game_lists_gathered().functions)
      for (const char* name : kRowFns)
        if (std::string(def.name) == name) p.t.register_fn(def, at += 0x40);
    brc_test::write_data(c, brc_data_sound_test_page);
    modes_kit::sound_test_data(p.t, c, kTexts, kTables);
    p.ear->heard();
  }
  uint32_t work() { return core_addr(c, brc_sym_SoundTestWork); }
  int32_t word(uint32_t i) { return c.ld(work(), SoundTestWork::word.at(i)); }
  int32_t cursor() { return c.ld(OptionMenu::sound_header.in(brc_sym_opt), OptionRow::value); }
  void set_cursor(int32_t r) { c.st(OptionMenu::sound_header.in(brc_sym_opt), OptionRow::value, r); }
  int32_t leaving() { return c.ld_s32(core_addr(c, brc_sym_SoundTestLeave)); }
  void music(int32_t playing) { c.st(core_addr(c, brc_sym_SoundDriver), SoundDriver::status, playing); }
  std::vector<int32_t> field(uint32_t held0 = 0, uint32_t pressed0 = 0, uint32_t held1 = 0, uint32_t pressed1 = 0) {
    return p.field(&Opt_SoundTest, held0, pressed0, held1, pressed1);
  }
  // The field's help line (credit font at x 64, y 432).
  std::string help() {
    std::string line;
    for (const draw_trace::text& t : p.texts())
      if (t.y > 400) line += t.s;
    return line;
  }

  menu_kit::option_page p{OPTION_SOUND_TEST};
  Core& c = p.c;
};

// Opening: the music entry -1, the pair of sound-layer words 0 and -1, the shared state's idle words -1
// and the rest 0, the rows' table named, the leave flag 0; the cursor kept from the last visit.
TEST_F(SoundTest, OpeningKeepsTheCursor) {
  c.fill(work(), 0x5A, SoundTestWork::bytes);
  c.st_u32(core_addr(c, brc_sym_SoundTestLeave), 1);
  set_cursor(3);
  Opt_SoundTest(c, 0);
  EXPECT_EQ(c.ld(brc_sym_opt, OptionMenu::bgm), -1);
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_SoundTestLayer0)), 0);
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_SoundTestLayer1)), -1);
  for (uint32_t i = 0; i < 18; ++i) {
    const bool idle = i == 4 || i == 5 || i == 11 || i == 12 || i == 14 || i == 15 || i == 16 || i == 17;
    EXPECT_EQ(word(i), idle ? -1 : 0) << i;
  }
  EXPECT_EQ(c.ld(OptionMenu::sound_header.in(brc_sym_opt), OptionRow::choices), uint32_t(brc_sym_SoundTestRows));
  EXPECT_EQ(leaving(), 0);
  EXPECT_EQ(cursor(), 3);
}

// Each field: the cursor row's handler (Right moves the music cursor), then all six drawers, each at
// its own place whatever the cursor row: the mode, the volume, the music entry with its caption and
// the play and medley lines, the bank's and the voice set's names with their number lines.
TEST_F(SoundTest, HandlerAndDrawersEachField) {
  Opt_SoundTest(c, 0);
  set_cursor(2);
  EXPECT_EQ(field(kRight), std::vector<int32_t>{6});
  EXPECT_EQ(c.ld(work(), SoundTestWork::bgm_cursor), 1);
  std::vector<draw_trace::text> drawn;
  for (const draw_trace::text& t : p.texts())
    if (t.y < 400) drawn.push_back(t);
  constexpr uint32_t kOn = 0x80, kOff = 0x28;
  const std::vector<draw_trace::text> want = {
      {"STEREO", 288, 120, kOn, 4.0f},     {"SILENT", 288, 168, kOn, 4.0f},
      {"01", 288, 216, kOn, 4.0f},         {"-- TO --", 320, 216, kOn, 4.0f},
      {"TRACK 01", 324, 236, kOn, 4.0f},   {"PLAYNO 00", 112, 236, kOff, 4.0f},
      {"MEDLEY OFF", 112, 256, kOff, 4.0f}, {"REN HOLLIS", 288, 290, kOn, 4.0f},
      {"PLAYNO 00", 324, 310, kOff, 4.0f}, {"REN HOLLIS TYPE-A", 288, 338, kOn, 4.0f},
      {"PLAYNO 00", 324, 358, kOff, 4.0f}};
  EXPECT_EQ(drawn, want);
  const draw_trace::dc_text title = p.dc("SOUND TEST"), bgm = p.dc("BGM TEST"), exit = p.dc("EXIT");
  EXPECT_EQ(title.font, 0);
  EXPECT_EQ(exit.y - bgm.y, 176.0f) << "rows at 96 and 272 below the base";
  EXPECT_GT(bgm.alpha, exit.alpha) << "the cursor row bright";
}

// The help line by the cursor row and its state.
TEST_F(SoundTest, HelpLineByRowAndState) {
  struct help_case {
    int32_t row, bgm, se, voice;
    std::string starts;
  };
  const help_case cases[] = {{0, -1, -1, -1, "w-      x-END"}, {1, 4, 2, 2, "w-      x-END"},  {2, 4, -1, -1, "w-PLAY  x-STOP"},
                             {2, -1, 2, 2, "w-PLAY  x-END"},   {3, -1, 2, -1, "w-PLAY  x-BACK"}, {3, -1, -1, 2, "w-LOAD"},
                             {4, -1, -1, 2, "w-PLAY  x-BACK"}, {4, -1, 2, -1, "w-LOAD"},         {5, 4, 2, 2, "w-END   x-END"}};
  for (const help_case& k : cases) {
    Opt_SoundTest(c, 0);
    set_cursor(k.row);
    c.st(brc_sym_opt, OptionMenu::bgm, k.bgm);
    c.st(work(), SoundTestWork::se_number, k.se);
    c.st(work(), SoundTestWork::voice_number, k.voice);
    field();
    // The trace splits the line where it skips more than three blanks; blanks are left out here.
    std::string want;
    for (char ch : k.starts)
      if (ch != ' ') want += ch;
    std::string got;
    for (char ch : help())
      if (ch != ' ') got += ch;
    EXPECT_EQ(got.substr(0, want.size()), want) << k.row << ": " << help();
  }
}

// Up and Down move with 55 and wrap, forgetting both packs and the first word; not while a pack loads
// and not while Left or Right is held on either pad.
TEST_F(SoundTest, UpAndDown) {
  struct move_case {
    const char* what;
    int32_t from, load;
    uint32_t held0, held1;
    int32_t to;
    std::vector<int32_t> sounds;
  };
  const move_case cases[] = {{"Up from MODE", 0, -1, kUp, 0, 5, {55}},
                             {"Down from EXIT on pad 1", 5, -1, 0, kDown, 0, {55}},
                             {"Down while a pack loads", 1, 0, kDown, 0, 1, {}},
                             {"Down with Left held", 1, -1, kDown | kLeft, 0, 1, {}},
                             {"Down with Right held on the other pad", 1, -1, kDown, kRight, 1, {}}};
  for (const move_case& k : cases) {
    Opt_SoundTest(c, 0);
    c.st(work(), SoundTestWork::se_number, 7);
    c.st(work(), SoundTestWork::voice_number, 8);
    c.st(work(), SoundTestWork::bgm_base, 9);
    c.st(work(), SoundTestWork::load_wait, k.load);
    set_cursor(k.from);
    EXPECT_EQ(field(k.held0, 0, k.held1), k.sounds) << k.what;
    EXPECT_EQ(cursor(), k.to) << k.what;
    const bool moved = !k.sounds.empty();
    EXPECT_EQ(word(4), moved ? -1 : 7) << k.what;
    EXPECT_EQ(word(5), moved ? -1 : 8) << k.what;
    EXPECT_EQ(word(0), moved ? 0 : 9) << k.what;
  }
}

// Cross leaves (59) on MODE, BGM VOLUME and EXIT, on BGM TEST with no track, on SE TEST and VOICE TEST
// with nothing loaded; otherwise it is the row's (stopping the music, or back to choosing a pack,
// with 59 too). Circle leaves on EXIT (57). Nothing leaves while a pack loads.
TEST_F(SoundTest, CrossAndCircleLeaveByRowAndState) {
  struct leave_case {
    int32_t row;
    int32_t bgm, se, voice, load;
    uint32_t key;
    bool leaves;
    int32_t sound;
  };
  const leave_case cases[] = {
      {0, -1, -1, -1, -1, kCross, true, 59},  {1, 3, 2, 2, -1, kCross, true, 59},  {5, 3, 2, 2, -1, kCross, true, 59},
      {2, -1, 2, 2, -1, kCross, true, 59},    {2, 4, -1, -1, -1, kCross, false, 59}, {3, 4, -1, 2, -1, kCross, true, 59},
      {3, -1, 5, -1, -1, kCross, false, 59},  {4, 4, 5, -1, -1, kCross, true, 59}, {4, -1, -1, 6, -1, kCross, false, 59},
      {5, -1, -1, -1, -1, kCircle, true, 57}, {0, -1, -1, -1, -1, kCircle, false, 0}, {0, -1, -1, -1, 3, kCross, false, 0},
      {0, -1, -1, -1, -1, kStart, false, 0}};
  for (const leave_case& k : cases) {
    c.st(brc_sym_opt, OptionMenu::page, OPTION_SOUND_TEST);
    Opt_SoundTest(c, 0);
    set_cursor(k.row);
    c.st(brc_sym_opt, OptionMenu::bgm, k.bgm);
    c.st(work(), SoundTestWork::se_number, k.se);
    c.st(work(), SoundTestWork::voice_number, k.voice);
    c.st(work(), SoundTestWork::load_wait, k.load);
    music(0);
    const std::vector<int32_t> sounds = field(0, k.key);
    EXPECT_EQ(leaving(), k.leaves ? 1 : 0) << k.row << " key " << k.key;
    EXPECT_EQ(sounds, k.sound != 0 ? std::vector<int32_t>{k.sound} : std::vector<int32_t>{}) << k.row << " key " << k.key;
    EXPECT_EQ(p.open(OPTION_SOUND_TEST), !k.leaves) << k.row << ": with no music the page closes that field";
  }
}

// Leaving waits while the driver reports music: the music freed and the entry -1 each such field, the
// page still open; then the option screen's music (21) again, the voice banks dropped and the page closed.
TEST_F(SoundTest, LeavingWaitsForTheMusicToStop) {
  Opt_SoundTest(c, 0);
  c.st(brc_sym_opt, OptionMenu::bgm, 5);
  c.st_u32(core_addr(c, brc_sym_SoundTestLeave), 1);
  music(1);
  c.st_u32(core_addr(c, brc_sym_BgmTrack), 7);
  field();
  EXPECT_TRUE(p.texts().empty()) << "no row runs or draws while leaving";
  EXPECT_TRUE(p.open(OPTION_SOUND_TEST));
  EXPECT_EQ(c.ld(brc_sym_opt, OptionMenu::bgm), -1);
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_BgmTrack)), -1) << "freed";
  field();
  EXPECT_TRUE(p.open(OPTION_SOUND_TEST)) << "still playing";
  music(0);
  const uint32_t packs = core_addr(c, brc_sym_se_packs);
  c.st(packs, SePacks::addr.at(uint32_t(SE_VOICE_0)), 0x1234u);
  field();
  EXPECT_FALSE(p.open(OPTION_SOUND_TEST));
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_BgmTrack)), 21);
  EXPECT_EQ(c.ld(packs, SePacks::addr.at(uint32_t(SE_VOICE_0))), 0u) << "the voice banks dropped";
}

}  // namespace sound_test_page_test
