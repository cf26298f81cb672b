// The display adjust page on a menu Core: opening from userinfo's offsets, the rows and values drawn,
// the offsets stepped within -15..15 (pinned without a sound at the limits) and written back every
// field, which the next field's SpriteInit hands to the GS, DEFAULT, and the two ways out (Start or
// Cross at once with 59, EXIT on the next field with 57).
#include "game/menus/display_adjust.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/frame.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/rows/frame.h"
#include "game/draw/text_kit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/rows/display_adjust.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace display_adjust_test {

using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kStart;
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

class DisplayAdjust : public ::testing::Test {
 protected:
  DisplayAdjust() {
    p.t.place(brc_sym_Opt_DispAdjust_cursor);
    // The boot executable's rows of the page: label, x 64, y 112 + 48 r, no choices.
    p.rows(OptionMenu::adjust.at(0).in(brc_sym_opt), {"POSITION V", "POSITION H", "DEFAULT", "EXIT"}, 64, 112, 48);
    p.ear->heard();
  }
  void offsets(int32_t h, int32_t v) {
    c.st(brc_sym_userinfo, UserInfo::picture_offset.at(0), h);
    c.st(brc_sym_userinfo, UserInfo::picture_offset.at(1), v);
  }
  int32_t h() { return c.ld(brc_sym_userinfo, UserInfo::picture_offset.at(0)); }
  int32_t v() { return c.ld(brc_sym_userinfo, UserInfo::picture_offset.at(1)); }
  int32_t value(uint32_t r) { return c.ld(OptionMenu::adjust.at(r).in(brc_sym_opt), OptionRow::value); }
  int32_t cursor() { return c.ld_s32(core_addr(c, brc_sym_Opt_DispAdjust_cursor)); }
  void set_cursor(int32_t r) { c.st_u32(core_addr(c, brc_sym_Opt_DispAdjust_cursor), uint32_t(r)); }
  bool open() { return p.open(OPTION_DISPLAY_ADJUST); }
  std::vector<int32_t> field(uint32_t held0 = 0, uint32_t pressed0 = 0, uint32_t held1 = 0, uint32_t pressed1 = 0) {
    return p.field(&Opt_DispAdjust, held0, pressed0, held1, pressed1);
  }
  draw_trace::dc_text dc(const std::string& s) { return p.dc(s); }

  menu_kit::option_page p{OPTION_DISPLAY_ADJUST};
  Core& c = p.c;
};

// Opening takes the rows' values from userinfo (row 0 the vertical offset, row 1 the horizontal),
// puts the cursor on POSITION V and clears both pads' repeat counters.
TEST_F(DisplayAdjust, OpeningReadsTheOffsets) {
  offsets(3, -7);
  set_cursor(3);
  for (uint32_t p = 0; p < 2; ++p) c.st(brc_sym_sc, SystemControl::menu_repeat.at(p), 9);
  Opt_DispAdjust(c, 0);
  EXPECT_EQ(value(0), -7);
  EXPECT_EQ(value(1), 3);
  EXPECT_EQ(cursor(), 0);
  for (uint32_t p = 0; p < 2; ++p) EXPECT_EQ(c.ld(brc_sym_sc, SystemControl::menu_repeat.at(p)), 0) << p;
  EXPECT_TRUE(p.ear->heard().empty());
}

// A field draws the title, the four labels from the rows (the cursor's bright) and each offset as a
// credit-font sign and DC-font digits: 0 is "+" "0".
TEST_F(DisplayAdjust, TheRowsAndValuesDrawn) {
  offsets(0, -12);
  Opt_DispAdjust(c, 0);
  set_cursor(1);
  field();
  EXPECT_EQ(dc("ADJUST SETTINGS").font, 0);
  EXPECT_EQ(dc("ADJUST SETTINGS").x, 32.0f);
  const char* labels[ADJUST_ROWS] = {"POSITION V", "POSITION H", "DEFAULT", "EXIT"};
  const draw_trace::dc_text bright = dc("POSITION H");
  for (int r = 0; r < ADJUST_ROWS; ++r) {
    const draw_trace::dc_text t = dc(labels[r]);
    EXPECT_EQ(t.x, 64.0f) << labels[r];
    EXPECT_EQ(t.font, 1) << labels[r];
    EXPECT_EQ(t.y - dc(labels[0]).y, 48.0f * float(r)) << labels[r] << ": the rows' y";
    if (r != 1) {
      EXPECT_LT(t.alpha, bright.alpha) << labels[r] << ": dim away from the cursor";
    }
  }
  std::vector<std::string> signs;
  for (const draw_trace::text& t : p.texts()) signs.push_back(t.s + "@" + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)));
  EXPECT_EQ(signs, (std::vector<std::string>{"-@320,116", "+@320,164"}));
  EXPECT_EQ(dc("12").x, 336.0f);
  EXPECT_EQ(dc("0").x, 336.0f);
  EXPECT_LT(dc("12").y, dc("0").y) << "the vertical offset's digits above the horizontal's";
}

// Left and Right step an offset row by one with sound 55 and write both rows into userinfo that field;
// at -15 and 15 the value is pinned without a sound. On DEFAULT and EXIT they do nothing.
TEST_F(DisplayAdjust, StepsWithinTheLimits) {
  struct step_case {
    const char* what;
    int32_t row, start;
    uint32_t key;
    int32_t after;
    std::vector<int32_t> sounds;
  };
  const step_case cases[] = {
      {"Left on V", 0, 0, kLeft, -1, {55}},
      {"Right on H", 1, 14, kRight, 15, {55}},
      {"Right on H at 15", 1, 15, kRight, 15, {}},
      {"Left on V at -15", 0, -15, kLeft, -15, {}},
      {"Left on V below -15 (a loaded save)", 0, -20, kLeft, -15, {}},
      {"Right on V above 15 (a loaded save)", 0, 30, kRight, 15, {}},
      {"Left on H at -14", 1, -14, kLeft, -15, {55}},
  };
  for (const step_case& k : cases) {
    offsets(k.row == 1 ? k.start : 2, k.row == 0 ? k.start : 2);
    Opt_DispAdjust(c, 0);
    set_cursor(k.row);
    EXPECT_EQ(field(k.key), k.sounds) << k.what;
    EXPECT_EQ(value(uint32_t(k.row)), k.after) << k.what;
    EXPECT_EQ(k.row == 0 ? v() : h(), k.after) << k.what << ": written that field";
    EXPECT_EQ(k.row == 0 ? h() : v(), 2) << k.what << ": the other offset kept";
  }
  for (int32_t row : {2, 3}) {
    offsets(4, 5);
    Opt_DispAdjust(c, 0);
    set_cursor(row);
    EXPECT_TRUE(field(kLeft).empty()) << row;
    EXPECT_TRUE(field(0, 0, kRight).empty()) << row;
    EXPECT_EQ(value(0), 5) << row;
    EXPECT_EQ(value(1), 4) << row;
  }
}

// The offsets change in userinfo while the player edits them, and the next field's SpriteInit hands
// them to the GS.
TEST_F(DisplayAdjust, TheNextFieldShowsTheNewOffset) {
  offsets(0, 0);
  Opt_DispAdjust(c, 0);
  set_cursor(1);
  field(kRight);
  field();  // the held Right let go: no repeat
  set_cursor(0);
  field(0, 0, kLeft);  // pad 1 works too
  SpriteInit(c);
  EXPECT_EQ(c.ld(brc_sym_graph_offset, ScreenOffset::x), 1);
  EXPECT_EQ(c.ld(brc_sym_graph_offset, ScreenOffset::y), -1);
}

// Up and Down move the cursor with 55, wrapping at both ends.
TEST_F(DisplayAdjust, CursorWraps) {
  Opt_DispAdjust(c, 0);
  EXPECT_EQ(field(kUp), std::vector<int32_t>{55});
  EXPECT_EQ(cursor(), 3);
  field();
  EXPECT_EQ(field(kDown), std::vector<int32_t>{55});
  EXPECT_EQ(cursor(), 0);
}

// DEFAULT with Circle: sound 57, both offsets and both rows 0, whatever row changed them.
TEST_F(DisplayAdjust, DefaultClearsBothOffsets) {
  offsets(-9, 11);
  Opt_DispAdjust(c, 0);
  set_cursor(2);
  EXPECT_EQ(field(0, kCircle), std::vector<int32_t>{57});
  EXPECT_EQ(h(), 0);
  EXPECT_EQ(v(), 0);
  EXPECT_EQ(value(0), 0);
  EXPECT_EQ(value(1), 0);
  EXPECT_TRUE(open());
}

// Start or Cross on any row close the page in that field with 59, nothing drawn; EXIT's Circle plays
// 57 and the page closes on the next field (silently, unless Start or Cross comes then).
TEST_F(DisplayAdjust, LeavingByStartCrossOrExit) {
  for (uint32_t key : {kStart, kCross}) {
    for (int32_t row = 0; row < ADJUST_ROWS; ++row) {
      c.st(brc_sym_opt, OptionMenu::page, OPTION_DISPLAY_ADJUST | OPTION_KEY_CONFIG);
      Opt_DispAdjust(c, 0);
      set_cursor(row);
      EXPECT_EQ(field(0, 0, 0, key), std::vector<int32_t>{59}) << key << " row " << row;
      EXPECT_EQ(c.ld(brc_sym_opt, OptionMenu::page), OPTION_KEY_CONFIG) << key << " row " << row << ": its bit alone";
      EXPECT_TRUE(draw_trace::dc_texts(c).empty()) << key << " row " << row;
    }
  }
  for (uint32_t closing : {0u, kStart}) {
    c.st(brc_sym_opt, OptionMenu::page, OPTION_DISPLAY_ADJUST);
    Opt_DispAdjust(c, 0);
    set_cursor(3);
    EXPECT_EQ(field(0, kCircle), std::vector<int32_t>{57});
    EXPECT_EQ(cursor(), -1);
    EXPECT_TRUE(open()) << "still open that field";
    EXPECT_EQ(field(0, closing), closing ? std::vector<int32_t>{59} : std::vector<int32_t>{});
    EXPECT_FALSE(open());
    EXPECT_TRUE(draw_trace::dc_texts(c).empty());
  }
}

}  // namespace display_adjust_test
