// The fight's pause menu over a fight in progress (battle_kit), each field run in the fight job's
// order: the pause first, then the players' pass unless the pause holds the fight. Proved by the
// pause words, the sounds, the pads' words, the darkening box and the items on the draw list, the
// sub-screens it opens, and what the host's input mapping reads from the states the pages leave.
#include "game/menus/pause.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/menus/credit.h"
#include "game/menus/gallery.h"
#include "game/menus/key_config.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/credit.h"
#include "game/records/rows/info.h"
#include "game/menus/rows/key_config.h"
#include "game/menus/rows/move_list.h"
#include "game/menus/rows/pause.h"
#include "game/menus/training_pause.h"
#include "game/modes/modes_kit.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/title_kit.h"
#include "game/system/userinfo.h"
#include "host/core/guest.h"
#include "host/core/pad.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace pause_test {

using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kL1;
using menu_kit::kStart;
constexpr uint32_t kSelect = 0x100, kUp = 0x1000, kDown = 0x4000;

constexpr uint32_t kPagesAt = 0x1FC000;  // the training pages' code addresses
constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kDcPictures = 0x1880000;
constexpr int32_t kDcSlot = 350;
constexpr uint32_t kMovePictures = 0x1900000;  // the move list's icon sheet and name pictures
constexpr uint32_t kMoves = 0x1920000;         // the move list's page drawer's moves
constexpr uint32_t kMoveBases = 0x1921000;     // and its y bases
constexpr int32_t kIconSlot = 353, kNameSlots[2] = {370, 371};

constexpr int32_t kTitleJob = 3, kGalleryJob = 27, kAutoSaveJob = 45, kFightJob = 32;

// What one field left.
struct field_out {
  int32_t pause;
  int32_t cursor;
  std::vector<std::string> sounds;
  std::vector<draw_trace::prim> boxes;
  std::vector<draw_trace::dc_text> items;
};

class PauseMenu : public ::testing::Test {
 protected:
  PauseMenu() { reset(); }
  // A fresh fight for the next case.
  void reset() {
    ear.reset();
    f = std::make_unique<battle_kit::fight>();
    ear = std::make_unique<battle_kit::sound_rig>(f->t);
    calls.clear();
    fought = 0;
    title_kit::place_kr_rows(f->t);
    Core& c = f->c;
    draw_kit::module_data(c);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x00FFFFFFu);
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
    menu_kit::move_list_data(c, kMovePictures, kIconSlot, kNameSlots);
    for (uint32_t r = 0; r < 32; ++r) {
      c.st_u8(kMoves + 32 * r + 1, uint8_t(r % 30));
      c.st_u8(kMoves + 32 * r + 2, 255);
    }
    modes_kit::move_list_blocks(f->t, kMoves, kMoveBases, 96);
    menu_kit::training_pages(f->t);
    menu_kit::training_page_fns(f->t, kPagesAt);
    playing(0, true);
    playing(1, true);
    c.st(brc_sym_g_info, GameInfo::mode, 0x1u);
    c.st(brc_sym_JobMode, JobState::mode, kFightJob);
    ear->sent();
  }
  Core& c() { return f->c; }

  void playing(uint32_t side, bool on) {
    c().st(CreditStates::side.at(side).in(core_addr(c(), brc_sym_CreditState)), CreditState::state,
           on ? CREDIT_PLAYING : CREDIT_WAITING);
  }
  void mode(uint32_t m) { c().st(brc_sym_g_info, GameInfo::mode, m); }
  int32_t pause() { return c().ld_s32(core_addr(c(), brc_sym_Pause)); }
  void set_pause(int32_t p) { c().st_u32(core_addr(c(), brc_sym_Pause), uint32_t(p)); }
  int32_t cursor() { return c().ld_s32(brc_sym_Pause_Execute_pos); }
  void set_cursor(int32_t p) { c().st_u32(brc_sym_Pause_Execute_pos, uint32_t(p)); }
  int32_t alpha() { return c().ld_s32(core_addr(c(), brc_sym_pause_alpha)); }
  uint8_t sub() { return c().ld(brc_sym_sc, SystemControl::pause_menu); }
  int32_t job() { return c().ld(brc_sym_JobMode, JobState::mode); }
  uint32_t pad(uint32_t p) { return PadPorts::port.at(p).in(core_addr(c(), brc_sym_PadWork)); }
  uint32_t pressed(uint32_t p) { return c().ld(pad(p), PadWork::pressed); }
  uint32_t training() { return c().ld_u32(core_addr(c(), brc_sym_tr_info)); }
  uint32_t gallery() { return c().ld_u32(core_addr(c(), brc_sym_gl_info)); }

  // One field in the fight job's order: the pads' words, the pause, then the players' pass unless
  // the pause holds the fight (1, 2, 0x80 to 0x8F).
  field_out field(uint32_t pressed0 = 0, uint32_t pressed1 = 0, uint32_t held0 = 0, uint32_t held1 = 0) {
    menu_kit::set_pads(c(), pressed0 | held0, pressed0, pressed1 | held1, pressed1);
    SpriteInit(c());
    Pause_Execute(c());
    const int32_t p = pause();
    const bool held = p == 1 || p == 2 || (p >= 0x80 && p <= 0x8F);
    if (!held) {
      f->field();
      ++fought;
    }
    return {p, cursor(), ear->sent(), draw_trace::boxes(c()), draw_trace::dc_texts(c())};
  }
  // The move list's title among a field's DC-font lines.
  static bool titled(const field_out& o, const std::string& name) {
    return std::any_of(o.items.begin(), o.items.end(), [&](const draw_trace::dc_text& t) { return t.s == name; });
  }
  // A pause opened by Start on pad 0: its first field.
  field_out open() { return field(kStart); }

  // The host's input mapping over this Core's words that it reads.
  bool confirms(int player) {
    brc_test::test_host t;
    core_host* h = &t.h;
    ee_w32(h, brc_sym_JobMode, uint32_t(job()));
    ee_w32(h, GameInfo::mode.in(brc_sym_g_info), c().ld(brc_sym_g_info, GameInfo::mode));
    ee_w32(h, brc_sym_Pause, uint32_t(pause()));
    *ee_ptr(h, SystemControl::pause_menu.in(brc_sym_sc), 1) = sub();
    ee_w32(h, brc_sym_Pause_Execute_pos, uint32_t(cursor()));
    ee_w32(h, brc_sym_tr_info, training());
    *ee_ptr(h, TrainingInfo::page.in(training()), 1) = c().ld(training(), TrainingInfo::page);
    for (uint32_t side = 0; side < 2; ++side) {
      const uint32_t at = KeyConfigPos::row.at(side).in(brc_sym_Opt_KeyConfig_pos);
      ee_w32(h, at, c().ld_u32(at));
    }
    return menu_confirms(h, player);
  }

  std::unique_ptr<battle_kit::fight> f;
  std::unique_ptr<battle_kit::sound_rig> ear;
  std::vector<std::string> calls;
  int fought = 0;  // fields the players' pass ran
};

using sounds = std::vector<std::string>;

// The darkening box as the drawing library sends it: black, the alpha given, over the screen.
void expect_dark_box(const field_out& out, uint32_t alpha, const std::string& what) {
  ASSERT_EQ(out.boxes.size(), 1u) << what;
  const draw_trace::prim& b = out.boxes[0];
  EXPECT_EQ(b.x0(), 0.0f) << what;
  EXPECT_EQ(b.y0(), 0.0f) << what;
  EXPECT_EQ(b.x1(), 640.0f) << what;
  EXPECT_EQ(b.y1(), 480.0f) << what;
  for (const draw_trace::vertex& v : b.v) EXPECT_EQ(v.rgba, rgb_conv2(alpha << 24)) << what;
}

// --- Start ------------------------------------------------------------------------------------------

// Each case breaks one condition of a pause's start (or keeps them all): a pause starts with sound 57,
// Pause 1, the cursor back at 0 and both pads' new presses taken; otherwise nothing changes and the
// press reaches the fight.
TEST_F(PauseMenu, StartConditions) {
  struct start_case {
    const char* what;
    uint32_t mode = 0x1;
    int32_t pause = 0;
    uint8_t entering = 0;
    int32_t referee = 2;
    bool playing0 = true, playing1 = true;
    uint32_t press0 = kStart, press1 = 0;
    int8_t hold_off = 0;
    int32_t story_entry = 0;
    bool starts = true;
  };
  const start_case cases[] = {
      {.what = "pad 0's Start"},
      {.what = "pad 1's Start", .press0 = 0, .press1 = kStart},
      {.what = "the pause already hidden", .pause = 0x80, .starts = false},
      {.what = "a challenger entering", .entering = 2, .starts = false},
      {.what = "the referee before the fight", .referee = 1, .starts = false},
      {.what = "the referee after the fight", .referee = 3, .starts = false},
      {.what = "pad 0 not playing", .playing0 = false, .starts = false},
      {.what = "pad 0 not playing, pad 1 in the same field", .playing0 = false, .press1 = kStart},
      {.what = "pad 1 not playing", .playing1 = false, .press0 = 0, .press1 = kStart, .starts = false},
      {.what = "Circle is no Start", .press0 = kCircle, .starts = false},
      {.what = "training, hold-off 1", .mode = 0x101, .hold_off = 1, .starts = false},
      {.what = "training, hold-off 0", .mode = 0x101, .hold_off = 0},
      {.what = "training, hold-off -1", .mode = 0x101, .hold_off = -1},
      {.what = "replay playback", .mode = 0x4001, .starts = false},
      {.what = "story, entry running", .mode = 0x2001, .story_entry = 1, .starts = false},
      {.what = "story, no entry running", .mode = 0x2001},
  };
  for (const start_case& k : cases) {
    reset();
    mode(k.mode);
    set_pause(k.pause);
    set_cursor(3);
    c().st(brc_sym_sc, SystemControl::entry_side, k.entering);
    c().st_u32(core_addr(c(), brc_sym_RefereeState), uint32_t(k.referee));
    playing(0, k.playing0);
    playing(1, k.playing1);
    c().st(training(), TrainingInfo::restart, k.hold_off);
    c().st(core_addr(c(), brc_sym_story), StoryProgress::entry_running, k.story_entry);
    menu_kit::set_pads(c(), k.press0, k.press0, k.press1 | kL1, k.press1 | kL1);
    SpriteInit(c());
    Pause_Execute(c());
    if (k.starts) {
      // The training frame's first field turns 1 into 2.
      EXPECT_EQ(pause(), (k.mode & 0x100) != 0 ? 2 : 1) << k.what;
      EXPECT_EQ(ear->sent(), sounds{"57"}) << k.what;
      EXPECT_EQ(pressed(0), 0u) << k.what;
      EXPECT_EQ(pressed(1), 0u) << k.what << ": the other pad's presses too";
      EXPECT_EQ(cursor(), 0) << k.what;
      EXPECT_EQ(alpha(), 32) << k.what << ": the first field darkens";
    } else {
      EXPECT_EQ(pause(), k.pause) << k.what;
      EXPECT_EQ(ear->sent(), sounds{}) << k.what;
      EXPECT_EQ(pressed(0), k.press0) << k.what;
      EXPECT_EQ(pressed(1), k.press1 | kL1) << k.what;
      EXPECT_EQ(cursor(), 3) << k.what;
    }
  }
}

// --- Darkening, hiding and resuming ---------------------------------------------------------------

// The box darkens 32 a field to 192, then stays at 208; the fight does not step while the menu is up.
// Select hides everything (nothing drawn, the fight still held, the alpha kept) and shows it again at
// the darkness reached.
TEST_F(PauseMenu, AlphasAndSelect) {
  field();
  EXPECT_EQ(fought, 1);
  const uint32_t expected[] = {32, 64, 96, 128, 160, 192, 208, 208};
  for (uint32_t i = 0; i < std::size(expected); ++i) {
    const field_out out = i == 0 ? open() : field();
    expect_dark_box(out, expected[i], "field " + std::to_string(i + 1));
    EXPECT_EQ(alpha(), int32_t(expected[i]));
  }
  EXPECT_EQ(fought, 1) << "the fight is held while the menu is up";

  set_cursor(2);
  field_out out = field(0, kSelect);
  EXPECT_EQ(out.pause, 0x80) << "Select on pad 1 hides the menu from the next field";
  field(kSelect | kStart);  // hidden: Select shows it again, Start is nothing
  out = field();
  EXPECT_EQ(out.pause, 1);
  EXPECT_EQ(fought, 1);
  EXPECT_EQ(alpha(), 208);
  EXPECT_EQ(cursor(), 2) << "the cursor kept";

  out = field(kSelect);
  EXPECT_EQ(out.pause, 0x80);
  for (int i = 0; i < 3; ++i) {
    out = field(kCircle | kStart);
    EXPECT_EQ(out.pause, 0x80);
    EXPECT_TRUE(out.boxes.empty()) << "hidden: no darkening";
    EXPECT_TRUE(out.items.empty()) << "hidden: no items";
    EXPECT_EQ(out.sounds, sounds{});
    EXPECT_EQ(alpha(), 208) << "the alpha is kept while hidden";
  }
  EXPECT_EQ(fought, 1) << "the fight stays held while the menu is hidden";
}

// After a hidden pause is shown again the box returns at once at the darkness reached, growing on.
TEST_F(PauseMenu, ShownAgainGoesOnFromTheDarknessReached) {
  open();
  field();
  field(kSelect);
  EXPECT_EQ(alpha(), 96);
  field();
  field(0, kSelect);
  const field_out out = field();
  expect_dark_box(out, 128, "shown again");
}

// Resuming takes both pads' new presses; in training the trainee's pad words become R2, Circle and
// Cross (0x62) so the closing button is no new press; elsewhere they stay. The alpha restarts at 0.
TEST_F(PauseMenu, ResumeClearsThePresses) {
  for (const uint32_t m : {0x1u, 0x101u}) {
    reset();
    mode(m);
    const uint32_t tr = training();
    for (auto w : {TrainingInfo::trainee_prev, TrainingInfo::trainee_held, TrainingInfo::trainee_pressed})
      c().st(tr, w, 0x1234u);
    open();
    field();
    // The resume alone: the fight's field after it rebuilds the trainee's edges from these words.
    menu_kit::set_pads(c(), kStart, kStart, kL1, kL1);
    Pause_Execute(c());
    EXPECT_EQ(pause(), 0);
    EXPECT_EQ(pressed(0), 0u);
    EXPECT_EQ(pressed(1), 0u);
    const uint32_t w = m == 0x101u ? 0x62u : 0x1234u;
    EXPECT_EQ(c().ld(tr, TrainingInfo::trainee_prev), w) << m;
    EXPECT_EQ(c().ld(tr, TrainingInfo::trainee_held), w) << m;
    EXPECT_EQ(c().ld(tr, TrainingInfo::trainee_pressed), w) << m;
    EXPECT_EQ(c().ld(tr, TrainingInfo::trainee_released), 0x0u) << "the released word is not touched";
    field();
    EXPECT_EQ(alpha(), 0) << "cleared on a field without a pause";
  }
}

// --- The normal page -------------------------------------------------------------------------------

// The four items at x 256, the cursor's bright, the others dim, at depth 2.
TEST_F(PauseMenu, NormalPageItems) {
  open();
  set_cursor(2);
  const field_out out = field();
  const std::vector<std::string> names = {"RETURN", "KEY CONFIG", "COMMAND LIST", "TITLE"};
  ASSERT_EQ(out.items.size(), names.size());
  for (uint32_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(out.items[i].s, names[i]);
    EXPECT_EQ(out.items[i].font, 1);
    EXPECT_EQ(out.items[i].x, 256.0f);
    EXPECT_EQ(out.items[i].y, float(208 + 32 * i));
    EXPECT_EQ(out.items[i].alpha, i == 2 ? 0x80u : 0x30u) << names[i];
  }
}

// Down held from the first field moves on fields 1, 21, 25 and 29 (sound 55 each), wrapping 3 -> 0;
// Up from 0 wraps to 3; pad 1 moves it too.
TEST_F(PauseMenu, NormalPageCursorRepeats) {
  open();
  std::vector<int32_t> moved;
  int32_t last = cursor();
  for (int32_t n = 1; n <= 30; ++n) {
    const field_out out = field(0, 0, kDown);
    if (out.cursor != last) {
      moved.push_back(n);
      EXPECT_EQ(out.sounds, sounds{"55"}) << "field " << n;
      EXPECT_EQ(out.cursor, (last + 1) % 4);
    } else {
      EXPECT_EQ(out.sounds, sounds{}) << "field " << n;
    }
    last = out.cursor;
  }
  EXPECT_EQ(moved, (std::vector<int32_t>{1, 21, 25, 29}));
  EXPECT_EQ(last, 0) << "3 wraps to 0";
  field();
  EXPECT_EQ(field(0, 0, 0, kUp).cursor, 3) << "pad 1's Up from 0";
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(1)), 1);
}

// Start or Cross on either pad resume with sound 59; Circle on RETURN with 57.
TEST_F(PauseMenu, NormalPageResumes) {
  struct resume_case {
    const char* what;
    uint32_t press0, press1;
    int32_t row;
    sounds heard;
  };
  const resume_case cases[] = {
      {"Start on pad 0", kStart, 0, 3, {"59"}},
      {"Cross on pad 1", 0, kCross, 2, {"59"}},
      {"Circle on RETURN", kCircle, 0, 0, {"57"}},
      {"Circle on RETURN from pad 1", 0, kCircle, 0, {"57"}},
  };
  for (const resume_case& k : cases) {
    reset();
    open();
    set_cursor(k.row);
    const field_out out = field(k.press0, k.press1);
    EXPECT_EQ(out.pause, 0) << k.what;
    EXPECT_EQ(out.sounds, k.heard) << k.what;
    EXPECT_EQ(fought, 1) << k.what << ": the fight steps again in the field of the resume";
  }
}

// KEY CONFIG opens the real page: from then on the pause only runs it, so Start and Cross no longer
// close the pause; the page's own way out clears the sub-screen and the menu is back.
TEST_F(PauseMenu, NormalPageKeyConfig) {
  open();
  set_cursor(1);
  field_out out = field(kCircle);
  EXPECT_EQ(sub(), 1);
  EXPECT_EQ(out.sounds, sounds{"57"});
  out = field(kCross);
  EXPECT_EQ(out.pause, 1) << "Cross goes to the page";
  EXPECT_EQ(sub(), 1);
  EXPECT_TRUE(out.items.empty() || out.items[0].s != "RETURN") << "the menu's items are not drawn";
  out = field(kStart);
  EXPECT_EQ(out.pause, 1) << "Start leaves the key configuration, not the pause";
  for (int i = 0; i < 4 && sub() != 0; ++i) field();
  EXPECT_EQ(sub(), 0) << "the page closed itself";
  EXPECT_EQ(pause(), 1);
  out = field();
  ASSERT_FALSE(out.items.empty());
  EXPECT_EQ(out.items[0].s, "RETURN") << "the menu again";
  EXPECT_EQ(cursor(), 1);
}

// COMMAND LIST chosen on pad 1 opens the second side's list (character 2); on pad 0 the first's.
TEST_F(PauseMenu, NormalPageCommandList) {
  for (uint32_t p = 0; p < 2; ++p) {
    reset();
    open();
    set_cursor(2);
    field(p == 0 ? kCircle : 0, p == 1 ? kCircle : 0);
    EXPECT_EQ(sub(), p + 1);
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_inst_side)), int32_t(p));
    const field_out out = field(kStart);
    EXPECT_TRUE(titled(out, p == 0 ? "REN HOLLIS" : "TO VARNE")) << "the list of side " << p << "'s character";
    EXPECT_EQ(out.pause, 1) << "Start does not close the pause under the list";
    field(kCross);
    EXPECT_EQ(sub(), 0) << "Cross closes the list";
    EXPECT_EQ(pause(), 1);
  }
}

// A stale sub-screen word on an item without one is cleared, nothing else happens that field.
TEST_F(PauseMenu, NormalPageStaleSubScreen) {
  open();
  set_cursor(3);
  c().st(brc_sym_sc, SystemControl::pause_menu, uint8_t(1));
  const field_out out = field(kCircle);
  EXPECT_EQ(sub(), 0);
  EXPECT_EQ(out.pause, 1);
  EXPECT_EQ(job(), kFightJob);
  EXPECT_EQ(out.sounds, sounds{});
}

// TITLE: job 45 with the auto-save request 255 when the auto-save setting is on, else job 3.
TEST_F(PauseMenu, NormalPageTitle) {
  for (const uint8_t autosave : {uint8_t(1), uint8_t(0)}) {
    reset();
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), autosave);
    open();
    set_cursor(3);
    const field_out out = field(kCircle);
    EXPECT_EQ(out.sounds, sounds{"57"});
    EXPECT_EQ(job(), autosave ? kAutoSaveJob : kTitleJob);
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::autosave), autosave ? 255 : 0);
    EXPECT_EQ(out.pause, 1) << "the pause word stays for the next fight's set-up";
  }
}

// --- The gallery page ------------------------------------------------------------------------------

TEST_F(PauseMenu, GalleryPageItems) {
  mode(0x8001);
  open();
  set_cursor(5);
  const field_out out = field();
  const std::vector<std::string> names = {"RETURN", "RETRY", "SELECT", "KEY CONFIG", "COMMAND LIST", "TITLE"};
  ASSERT_EQ(out.items.size(), names.size());
  for (uint32_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(out.items[i].s, names[i]);
    EXPECT_EQ(out.items[i].x, 224.0f);
    EXPECT_EQ(out.items[i].y, float(176 + 32 * i));
    EXPECT_EQ(out.items[i].alpha, i == 5 ? 0x80u : 0x30u) << names[i];
  }
  EXPECT_EQ(field(kDown).cursor, 0) << "5 wraps to 0";
  field();
  EXPECT_EQ(field(kUp).cursor, 5) << "0 wraps to 5";
}

// RETRY starts the gallery's restart once: from then the page takes no input (no move, no resume, no
// choice) and only draws its items, and a restart under way is never started again.
TEST_F(PauseMenu, GalleryPageRetry) {
  mode(0x8001);
  open();
  set_cursor(1);
  field_out out = field(kCircle);
  EXPECT_EQ(c().ld(gallery(), GalleryInfo::reset), 1);
  EXPECT_EQ(out.sounds, sounds{"57"});
  c().st(gallery(), GalleryInfo::reset, 3);  // the restart moved on
  for (const uint32_t press : {kCircle, kStart, kCross}) {
    out = field(press, 0, kDown);
    EXPECT_EQ(out.pause, 1);
    EXPECT_EQ(out.cursor, 1);
    EXPECT_EQ(out.sounds, sounds{});
    EXPECT_EQ(out.items.size(), 6u) << "still drawn";
    EXPECT_EQ(c().ld(gallery(), GalleryInfo::reset), 3);
  }
}

// SELECT returns to the gallery's menu (job 27) and ends the pause; TITLE is the normal page's.
TEST_F(PauseMenu, GalleryPageSelectAndTitle) {
  mode(0x8001);
  open();
  set_cursor(2);
  field_out out = field(kCircle);
  EXPECT_EQ(job(), kGalleryJob);
  EXPECT_EQ(out.pause, 0);
  EXPECT_EQ(out.sounds, sounds{"57"});

  reset();
  mode(0x8001);
  open();
  set_cursor(5);
  out = field(0, kCircle);
  EXPECT_EQ(job(), kTitleJob);
  EXPECT_EQ(out.pause, 1);
}

// The gallery's sub-screens sit at 3 (keys) and 4 (list): pad 1's list shows side 1's moves.
TEST_F(PauseMenu, GalleryPageSubScreens) {
  mode(0x8001);
  open();
  set_cursor(4);
  field(0, kCircle);
  EXPECT_EQ(sub(), 2);
  EXPECT_TRUE(titled(field(kStart), "TO VARNE"));
  EXPECT_EQ(pause(), 1);
  field(kCross);
  EXPECT_EQ(sub(), 0);
  set_cursor(3);
  field(kCircle);
  EXPECT_EQ(sub(), 1);
  EXPECT_EQ(field(kCross).pause, 1) << "Cross goes to the key configuration";
}

// --- The host's contract ---------------------------------------------------------------------------

// The host swaps the confirm button only while the key configuration is open inside a pause: the
// states the real pages leave with it open (cursor 1 normal, 3 gallery, row 5 of the training CONFIG
// page) against the move list open, the menu alone and no pause.
TEST_F(PauseMenu, InputMappingReadsThePagesStates) {
  struct contract_case {
    const char* what;
    uint32_t mode;
    int32_t row;
    bool keys_open;  // the key configuration is what the row opens
  };
  const contract_case cases[] = {
      {"normal, KEY CONFIG", 0x1, 1, true},
      {"normal, COMMAND LIST", 0x1, 2, false},
      {"gallery, KEY CONFIG", 0x8001, 3, true},
      {"gallery, COMMAND LIST", 0x8001, 4, false},
      {"training, KEY CONFIG", 0x101, 5, true},
      {"training, COMMAND LIST", 0x101, 6, false},
  };
  for (const contract_case& k : cases) {
    for (const int32_t job : {30, 31, 32, 33}) {
      reset();
      c().st(brc_sym_JobMode, JobState::mode, job);
      mode(k.mode);
      EXPECT_FALSE(confirms(0)) << k.what << ", job " << job << ": no pause, the fight's own buttons";
      open();
      set_cursor(k.row);
      field();
      EXPECT_TRUE(confirms(0)) << k.what << ", job " << job << ": the menu alone";
      field(kCircle);
      ASSERT_NE(sub(), 0) << k.what;
      EXPECT_EQ(confirms(0), !k.keys_open) << k.what << ", job " << job << ": open";
      EXPECT_EQ(confirms(1), !k.keys_open) << k.what << ", job " << job << ": open, player 2";
    }
  }
}

}  // namespace pause_test
