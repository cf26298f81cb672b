// The key configuration page on a fight's Core (battle_kit: the fighters' PlayerData in place): the
// assignments with their swaps and refusals from the default layout, the copy into the fighters
// outside the options, and the page's fields (its columns drawn, each side's own pad, the vibration,
// DEFAULT, leaving by EXIT or Start), read back from the draw list and the sound queue.
#include "game/menus/key_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/rows/key_config.h"
#include "game/modes/modes_kit.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace key_config_test {

using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kL1;
using menu_kit::kL2;
using menu_kit::kR1;
using menu_kit::kR2;
using menu_kit::kSquare;
using menu_kit::kStart;
using menu_kit::kTriangle;
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000, kSelect = 0x100;
constexpr uint32_t kOptionsMode = 0x1000;

constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kDcPictures = 0x1880000;
constexpr int32_t kDcSlot = 350;

using masks = std::vector<uint32_t>;
const masks kDefaults = {0x80, 0x40, 0x10, 0x20, 0x08, 0x04, 0, 0, 0, 0};

class KeyConfigPage : public ::testing::Test {
 protected:
  KeyConfigPage() {
    Core& c = f.c;
    draw_kit::module_data(c);
    f.t.place(brc_sym_ColorState);
    f.t.place(brc_sym_DcFontSlots);
    f.t.place(brc_sym_PadWork);
    f.t.place(brc_sym_Opt_KeyConfig_btn);
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
    for (uint32_t side = 0; side < 2; ++side) {
      set_masks(side, kDefaults);
      c.st(keys(side), KeyConfig::vibration, 0u);
      for (uint32_t i = 0; i < 10; ++i) c.st(battle_kit::fight::data(side), PlayerData::keymask.at(i), 0xA0u + i);
    }
    c.st(brc_sym_g_info, GameInfo::mode, kOptionsMode);
    c.st(brc_sym_opt, OptionMenu::page, OPTION_KEY_CONFIG);
    ear.sent();
  }
  Core& c() { return f.c; }
  static uint32_t keys(uint32_t side) { return UserInfo::keys.at(side).in(brc_sym_userinfo); }
  void set_masks(uint32_t side, const masks& m) {
    for (uint32_t i = 0; i < 10; ++i) c().st(keys(side), KeyConfig::buttons.at(i), m[i]);
  }
  masks masks_of(uint32_t side) {
    masks m;
    for (uint32_t i = 0; i < 10; ++i) m.push_back(c().ld(keys(side), KeyConfig::buttons.at(i)));
    return m;
  }
  masks keymask(uint32_t side) {
    masks m;
    for (uint32_t i = 0; i < 10; ++i) m.push_back(c().ld(battle_kit::fight::data(side), PlayerData::keymask.at(i)));
    return m;
  }
  // A field's newly pressed buttons (held with them): pad 0, pad 1; a new draw list.
  void input(uint32_t pressed0, uint32_t pressed1 = 0, uint32_t held0 = 0, uint32_t held1 = 0) {
    menu_kit::set_pads(c(), pressed0 | held0, pressed0, pressed1 | held1, pressed1);
    SpriteInit(c());
  }
  uint32_t cursor_at(uint32_t side) { return KeyConfigPos::row.at(side).in(brc_sym_Opt_KeyConfig_pos); }
  int32_t cursor(uint32_t side) { return c().ld_s32(cursor_at(side)); }
  void set_cursor(uint32_t side, int32_t row) { c().st_u32(cursor_at(side), uint32_t(row)); }
  int32_t leaving() { return c().ld_s32(core_addr(c(), brc_sym_Opt_KeyConfig_btn)); }
  std::vector<std::string> sounds() { return ear.sent(); }
  // The DC-font run of a text in a column, or an empty run.
  draw_trace::dc_text dc(const std::string& s, float x) {
    for (const draw_trace::dc_text& t : draw_trace::dc_texts(c()))
      if (t.s == s && t.x == x) return t;
    return {};
  }
  std::vector<draw_trace::text> credit_at(float x) {
    std::vector<draw_trace::text> out;
    for (const draw_trace::text& t : draw_trace::texts(c()))
      if (t.x == x) out.push_back(t);
    return out;
  }

  battle_kit::fight f;
  battle_kit::sound_rig ear{f.t};
};

// --- The assignments -------------------------------------------------------------------------------

// From the default layout, on side 0's pad unless the case says side 1: the button newly pressed
// goes onto the row and the row that had it takes the row's old button; a combination row may not
// take a button of rows 0-5 while it has none. In the options the fighters' buttons stay.
TEST_F(KeyConfigPage, AssignmentsFromTheDefaults) {
  struct press {
    int32_t row;
    uint32_t buttons;
  };
  struct assign_case {
    const char* what;
    uint32_t side;
    std::vector<press> presses;
    masks after;
    std::vector<std::string> sounds;
  };
  const assign_case cases[] = {
      {"Triangle on PUNCH", 0, {{0, kTriangle}}, {0x10, 0x40, 0x80, 0x20, 8, 4, 0, 0, 0, 0}, {"57"}},
      {"L2 on an empty P AND K", 0, {{6, kL2}}, {0x80, 0x40, 0x10, 0x20, 8, 4, 1, 0, 0, 0}, {"57"}},
      {"Square on an empty P AND K is PUNCH's", 0, {{6, kSquare}}, kDefaults, {"59"}},
      {"Square on P AND K once it has L2", 0, {{6, kL2}, {6, kSquare}}, {1, 0x40, 0x10, 0x20, 8, 4, 0x80, 0, 0, 0},
       {"57", "57"}},
      {"a combination's button taken by another", 0, {{6, kL2}, {7, kR2}, {7, kL2}},
       {0x80, 0x40, 0x10, 0x20, 8, 4, 2, 1, 0, 0}, {"57", "57", "57"}},
      {"Circle with Cross on SLASH", 0, {{2, kCircle | kCross}}, {0x80, 0x40, 0x20, 0x10, 8, 4, 0, 0, 0, 0}, {"57"}},
      {"R1 on MEMORY", 0, {{5, kR1}}, {0x80, 0x40, 0x10, 0x20, 4, 8, 0, 0, 0, 0}, {"57"}},
      {"L1 before R1", 0, {{0, kR1 | kL1}}, {0x04, 0x40, 0x10, 0x20, 8, 0x80, 0, 0, 0, 0}, {"57"}},
      {"rows 10 to 12 ignore presses", 0, {{10, kSquare}, {11, kSquare}, {12, kCircle}}, kDefaults, {}},
      {"Start, Select and directions are no buttons", 0, {{0, kStart | kSelect | kUp | kLeft}}, kDefaults, {}},
      {"side 1 on pad 1", 1, {{0, kTriangle}}, {0x10, 0x40, 0x80, 0x20, 8, 4, 0, 0, 0, 0}, {"57"}},
  };
  for (const assign_case& k : cases) {
    for (uint32_t s = 0; s < 2; ++s) set_masks(s, kDefaults);
    for (const press& p : k.presses) {
      if (k.side == 0) input(p.buttons);
      else input(0, p.buttons);
      set_btn_execute(c(), int32_t(k.side), p.row);
    }
    EXPECT_EQ(masks_of(k.side), k.after) << k.what;
    EXPECT_EQ(masks_of(1 - k.side), kDefaults) << k.what << ": the other side";
    EXPECT_EQ(sounds(), k.sounds) << k.what;
    EXPECT_EQ(keymask(k.side)[0], 0xA0u) << k.what << ": the fighter keeps its buttons in the options";
  }
  // Side 0's pad does not assign side 1's rows.
  set_masks(1, kDefaults);
  input(kTriangle);
  set_btn_execute(c(), 1, 0);
  EXPECT_EQ(masks_of(1), kDefaults);
}

// Outside the options (a fight's pause) each assignment reaches the side's fighter at once.
TEST_F(KeyConfigPage, InAFightTheFighterTakesTheButtons) {
  c().st(brc_sym_g_info, GameInfo::mode, 0x1u);
  input(0, kTriangle);
  set_btn_execute(c(), 1, 0);
  const masks want = {0x10, 0x40, 0x80, 0x20, 8, 4, 0, 0, 0, 0};
  EXPECT_EQ(keymask(1), want);
  EXPECT_EQ(keymask(0)[0], 0xA0u) << "side 0's fighter untouched";
}

// --- The page --------------------------------------------------------------------------------------

// Opening: both newly-pressed words cleared (the Circle that opened it assigns nothing), both
// cursors on PUNCH, both counters 0, the page running.
TEST_F(KeyConfigPage, OpeningClearsThePressesAndCursors) {
  input(kCircle, kCircle);
  set_cursor(0, 5);
  set_cursor(1, 12);
  c().st(brc_sym_sc, SystemControl::menu_repeat.at(0), 7);
  c().st(brc_sym_sc, SystemControl::menu_repeat.at(1), 7);
  c().st_u32(core_addr(c(), brc_sym_Opt_KeyConfig_btn), uint32_t(-1));
  Opt_KeyConfig(c(), 0);
  const uint32_t pads = core_addr(c(), brc_sym_PadWork);
  EXPECT_EQ(c().ld(PadPorts::port.at(0).in(pads), PadWork::pressed), 0u);
  EXPECT_EQ(c().ld(PadPorts::port.at(1).in(pads), PadWork::pressed), 0u);
  EXPECT_EQ(cursor(0), 0);
  EXPECT_EQ(cursor(1), 0);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(1)), 0);
  EXPECT_EQ(leaving(), 0);
  EXPECT_TRUE(draw_trace::dc_texts(c()).empty()) << "opening draws nothing";
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(masks_of(0), kDefaults);
  EXPECT_EQ(masks_of(1), kDefaults);
  EXPECT_TRUE(sounds().empty());
}

// A field draws the title, both columns' headers and thirteen rows in DC font 2 (bright on the
// cursor row, a combination row without a button faint, the others dim), the vibration's OFF/ON
// and the names of the rows' single buttons.
TEST_F(KeyConfigPage, ColumnsDrawTheirRowsAndButtons) {
  Opt_KeyConfig(c(), 0);
  set_masks(1, {0x80, 0x40, 0x10, 0x20, 8, 4, 1, 0, 0x300, 0});
  c().st(keys(1), KeyConfig::vibration, 1u);
  set_cursor(1, 3);
  input(0);
  Opt_KeyConfig(c(), 1);
  const draw_trace::dc_text title = dc("KEY CONFIG", 32);
  EXPECT_EQ(title.font, 0);
  EXPECT_EQ(title.y, 40);
  EXPECT_EQ(dc("1P", 64).y, 96);
  EXPECT_EQ(dc("2P", 320).font, 1);
  const char* const labels[] = {"PUNCH",   "KICK",    "SLASH", "HSLASH",  "RESPECT", "MEMORY", "P AND K",
                                "S AND HS", "P K S", "P K S HS", "VIBRATE", "DEFAULT", "EXIT"};
  constexpr uint32_t kBright = 0x80, kDim = 0x30, kFaint = 0x20;  // shades 1, 160 and 192 in GS order
  for (int32_t row = 0; row < 13; ++row) {
    const bool combination = row >= 6 && row <= 9;
    const float x0 = combination ? 16 : 0;  // two spaces of font 2 before the combinations' labels
    const draw_trace::dc_text a = dc(labels[row], 64 + x0), b = dc(labels[row], 320 + x0);
    EXPECT_EQ(a.font, 2) << labels[row];
    EXPECT_EQ(a.y, 136 + 24 * row) << labels[row];
    EXPECT_EQ(b.y, 136 + 24 * row) << labels[row];
    EXPECT_EQ(a.alpha, row == 0 ? kBright : combination ? kFaint : kDim) << labels[row] << " of side 0";
    const uint32_t want1 = row == 3 ? kBright : (row == 7 || row == 9) ? kFaint : kDim;
    EXPECT_EQ(b.alpha, want1) << labels[row] << " of side 1";
  }
  const auto names = [](const std::vector<draw_trace::text>& ts) {
    std::vector<std::string> out;
    for (const draw_trace::text& t : ts) out.push_back(t.s + "@" + std::to_string(int(t.y)));
    return out;
  };
  EXPECT_EQ(names(credit_at(256)), (std::vector<std::string>{"OFF@378", "y@138", "x@162", "z@186", "w@210", "R1@234",
                                                             "L1@258"}));
  EXPECT_EQ(names(credit_at(512)), (std::vector<std::string>{"ON@378", "y@138", "x@162", "z@186", "w@210", "R1@234",
                                                             "L1@258", "L2@282"}))
      << "two bits on P K S: no name";
  for (const draw_trace::text& t : draw_trace::texts(c())) EXPECT_EQ(t.alpha, 0x80u) << t.s;
}

// Each side's cursor follows its own pad with the menu repeat, wrapping over the 13 rows.
TEST_F(KeyConfigPage, EachSideMovesItsOwnCursor) {
  Opt_KeyConfig(c(), 0);
  input(kUp, kDown);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(cursor(0), 12) << "PUNCH up wraps to EXIT";
  EXPECT_EQ(cursor(1), 1);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"55", "55"}));
  for (int f = 2; f <= 21; ++f) {
    input(0, 0, 0, kDown);
    Opt_KeyConfig(c(), 1);
  }
  EXPECT_EQ(cursor(1), 2) << "held: again on its 21st field";
  EXPECT_EQ(cursor(0), 12) << "pad 0 let go";
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0);
  input(0, 0, 0, 0);
  Opt_KeyConfig(c(), 1);
  set_cursor(1, 12);
  input(0, kDown);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(cursor(1), 0) << "EXIT down wraps to PUNCH";
}

// On VIBRATE each new Left or Right flips the side's switch with sound 55; holding does not repeat.
TEST_F(KeyConfigPage, VibrationFlipsOncePerPress) {
  Opt_KeyConfig(c(), 0);
  set_cursor(0, 10);
  set_cursor(1, 10);
  input(kLeft, 0);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(c().ld(keys(0), KeyConfig::vibration), 1u);
  EXPECT_EQ(c().ld(keys(1), KeyConfig::vibration), 0u) << "pad 0 is side 0's only";
  EXPECT_EQ(sounds(), std::vector<std::string>{"55"});
  input(0, 0, kLeft);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(c().ld(keys(0), KeyConfig::vibration), 1u) << "held";
  input(kRight, kRight);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(c().ld(keys(0), KeyConfig::vibration), 0u);
  EXPECT_EQ(c().ld(keys(1), KeyConfig::vibration), 1u);
  EXPECT_EQ(credit_at(256).front().s, "ON") << "drawn before the flip";
}

// DEFAULT with R2 on the side's own pad restores that side's buttons; the other side, on another
// row, keeps its own.
TEST_F(KeyConfigPage, DefaultRowCallsSetDefault) {
  Opt_KeyConfig(c(), 0);
  const masks mine = {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80, 0, 0};
  set_masks(0, mine);
  set_masks(1, mine);
  set_cursor(0, 11);
  set_cursor(1, 4);
  input(kR2);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(masks_of(0), kDefaults);
  EXPECT_EQ(masks_of(1), mine);
  EXPECT_EQ(sounds(), std::vector<std::string>{"57"});
}

// Circle on EXIT in side 0's column ends the field there: side 1's column is not drawn nor run; the
// next field closes the page (its bit of the page word and the pause's sub-screen byte cleared).
TEST_F(KeyConfigPage, ExitOnSideOneEndsTheFieldBeforeSideTwo) {
  Opt_KeyConfig(c(), 0);
  set_cursor(0, 12);
  c().st(brc_sym_sc, SystemControl::pause_menu, uint8_t(3));
  c().st(brc_sym_opt, OptionMenu::page, OPTION_KEY_CONFIG | OPTION_PASSWORD);
  input(kCircle, kDown);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(leaving(), -1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"57"});
  EXPECT_EQ(dc("2P", 320).s, "") << "side 1 not drawn";
  EXPECT_EQ(cursor(1), 0) << "nor moved";
  input(0);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(c().ld(brc_sym_opt, OptionMenu::page), OPTION_PASSWORD);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::pause_menu), 0);
  EXPECT_TRUE(draw_trace::dc_texts(c()).empty()) << "the closing field draws nothing";
  // Circle on EXIT in side 1's column leaves after side 0's column ran.
  Opt_KeyConfig(c(), 0);
  set_cursor(1, 12);
  input(0, kCircle);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(leaving(), -1);
  EXPECT_EQ(dc("2P", 320).y, 96);
}

// Start on either pad leaves too; its test runs in both columns, so the field sounds 59 twice, and
// the rest of both columns still runs.
TEST_F(KeyConfigPage, StartPlaysTheCancelTwice) {
  Opt_KeyConfig(c(), 0);
  input(0, kStart | kTriangle);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(leaving(), -1);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"59", "59", "57"}));
  EXPECT_EQ(masks_of(1)[0], 0x10u) << "side 1's assignment still made";
}

// The page run from a fight's pause: the fighter's buttons change in the field of the press, and
// leaving clears the pause's sub-screen byte.
TEST_F(KeyConfigPage, FromAPauseTheFighterChangesAtOnce) {
  c().st(brc_sym_g_info, GameInfo::mode, 0x1u);
  c().st(brc_sym_opt, OptionMenu::page, 0);
  c().st(brc_sym_sc, SystemControl::pause_menu, uint8_t(1));
  Opt_KeyConfig(c(), 0);
  input(kTriangle);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(keymask(0), (masks{0x10, 0x40, 0x80, 0x20, 8, 4, 0, 0, 0, 0}));
  input(kStart);
  Opt_KeyConfig(c(), 1);
  input(0);
  Opt_KeyConfig(c(), 1);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::pause_menu), 0);
}

}  // namespace key_config_test
