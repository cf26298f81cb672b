// The training pause on a fight's Core (battle_kit: the fighters' PlayerData and the TrainingInfo
// record in place; menu_kit: the pages' initial rows and their availability): the frame's field (the
// first load, page switching, the cursor's walk over available rows, the values' steps, closing), the
// CONFIG page's rows and guard slider and the ENEMY SETTING page's rows, greying and level bar, read
// back from guest memory, the sound queue and the draw list.
#include "game/menus/training_pause.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/folders.h"
#include "game/menus/key_config.h"
#include "game/menus/menu_kit.h"
#include "game/menus/practice.h"
#include "game/menus/rows/key_config.h"
#include "game/menus/rows/training_pause.h"
#include "game/modes/modes_kit.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "testing/draw_trace.h"

namespace training_pause_test {

using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kL1;
using menu_kit::kR1;
using menu_kit::kStart;
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kDcPictures = 0x1880000;
constexpr int32_t kDcSlot = 350;
constexpr uint32_t kPagesAt = 0x1FC000;
constexpr uint32_t kPractice = 0x1A10000;  // the trainee's practice items  // where the test puts the page functions' code

// GS alpha bytes of the shades: DC labels 1, 160, 240; credit-font choices 255, 80, 16.
constexpr uint32_t kBright = 0x80, kDim = 0x30, kGrey = 0x08;
constexpr uint32_t kOn = 0x80, kOther = 0x28, kOff = 0x08;

using strings = std::vector<std::string>;

// An untextured primitive as the GS takes it: its box, first colour and depth.
struct shape {
  float x0, y0, x1, y1;
  uint32_t rgba;
  float depth;
  bool operator==(const shape&) const = default;
};
std::ostream& operator<<(std::ostream& o, const shape& s) {
  return o << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ") #" << std::hex << s.rgba << std::dec
           << " z " << s.depth;
}
float px(ee_f32 v) { return draw_trace::as_float(v.bits); }
ee_f32 e(int32_t v) { return ee_fpu_cvt_s_w(v); }
// A filled box, and a line as the drawing library lays it: a band one pixel down and right.
shape box(ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, uint32_t argb, int32_t z) {
  return {px(x0), px(y0), px(x1), px(y1), rgb_conv2(argb), float(z)};
}
shape band(ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, uint32_t argb, int32_t z) {
  const ee_f32 one = EE_F32_ONE;
  return {px(x0), px(y0), px(x1 + one), px(y1 + one), rgb_conv2(argb), float(z)};
}
// The frame of a box: top (reaching over the right line), right, bottom, left.
std::vector<shape> frame(ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, uint32_t argb, int32_t z) {
  const ee_f32 one = EE_F32_ONE;
  return {band(x0, y0, x1 + one, y0, argb, z), band(x1, y0, x1, y1, argb, z), band(x0, y1, x1, y1, argb, z),
          band(x0, y0, x0, y1, argb, z)};
}

class TrainingPause : public ::testing::Test {
 protected:
  TrainingPause() {
    Core& c = f.c;
    draw_kit::module_data(c);
    for (auto row : {brc_sym_ColorState, brc_sym_DcFontSlots, brc_sym_PadWork, brc_sym_Opt_KeyConfig_btn}) f.t.place(row);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x00FFFFFFu);  // full brightness
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
    menu_kit::training_pages(f.t);
    // The page functions at code addresses of their own, tr_page_func bound to them.
    uint32_t at = kPagesAt;
    const auto take = [&](std::span<const core_fn_def> defs) {
      for (const core_fn_def& def : defs) {
        const std::string name = def.name;
        if (name == "pause_training_common" || name == "pause_training_enemy" || name == "pause_training_practice")
          f.t.register_fn(def, at += 0x40);
      }
    };
    take(brc_game_lists_gathered().functions);
    brc_test::write_data(c, brc_data_training_pause);
    // The real PRACTICE page names the trainee's items: five, without steps.
    menu_kit::practice_table(f.t, kPractice, {{"A", {}}, {"B", {}}, {"C", {}}, {"D", {}}, {"E", {}}});
    c.st_u32(core_addr(c, brc_sym_Pause), 2);
    c.st(tr(), TrainingInfo::menu_loaded, uint8_t(1));
    c.st(tr(), TrainingInfo::prac_value, 5);
    ear.sent();
  }
  Core& c() { return f.c; }
  uint32_t tr() { return battle_kit::fight::kTraining; }
  uint32_t page_addr(int32_t p) { return TrainingPages::page.at(uint32_t(p)).in(core_addr(c(), brc_sym_tr_page)); }
  uint32_t row(int32_t p, int32_t r) { return TrainingPage::row.at(uint32_t(r)).in(page_addr(p)); }
  int32_t value(int32_t p, int32_t r) { return c().ld(row(p, r), TrainingRow::value); }
  void set_value(int32_t p, int32_t r, int32_t v) { c().st(row(p, r), TrainingRow::value, v); }
  void set_page(int32_t p) { c().st(tr(), TrainingInfo::page, uint8_t(p)); }
  int32_t page() { return c().ld(tr(), TrainingInfo::page); }
  uint32_t pause() { return c().ld_u32(core_addr(c(), brc_sym_Pause)); }
  uint8_t sub() { return c().ld(brc_sym_sc, SystemControl::pause_menu); }
  strings sounds() { return ear.sent(); }
  // One field of the pause from `cursor`: the pads' newly pressed buttons (held with them) and the
  // buttons only held; a new draw list. Answers the new cursor.
  int32_t field(int32_t cursor, uint32_t pressed0 = 0, uint32_t held0 = 0, uint32_t pressed1 = 0, uint32_t held1 = 0) {
    menu_kit::set_pads(c(), pressed0 | held0, pressed0, pressed1 | held1, pressed1);
    SpriteInit(c());
    return pause_training(c(), cursor);
  }
  // A page function called alone on a new draw list.
  int32_t page_field(int32_t (*fn)(Core&, uint32_t, uint32_t, int32_t), int32_t p, int32_t cursor, uint32_t pressed0 = 0) {
    menu_kit::set_pads(c(), pressed0, pressed0);
    SpriteInit(c());
    return fn(c(), page_addr(p), brc_sym_tr_option_tbl, cursor);
  }
  draw_trace::dc_text dc(const std::string& s) {
    for (const draw_trace::dc_text& t : draw_trace::dc_texts(c()))
      if (t.s == s) return t;
    return {};
  }
  std::vector<draw_trace::text> credit_on(float y) {
    std::vector<draw_trace::text> out;
    for (const draw_trace::text& t : draw_trace::texts(c()))
      if (t.y == y) out.push_back(t);
    return out;
  }
  std::vector<shape> shapes() {
    std::vector<shape> out;
    for (const draw_trace::prim& p : draw_trace::trace(c()))
      if (p.slot < 0 && !p.v.empty()) out.push_back({p.x0(), p.y0(), p.x1(), p.y1(), p.v[0].rgba, p.depth});
    return out;
  }
  static float row_y(int32_t r) { return float(136 + 32 * r); }

  battle_kit::fight f;
  battle_kit::sound_rig ear{f.t};
};

// --- The frame -----------------------------------------------------------------------------------------

// The first pause since training started copies the settings into the pages once; the pause's first
// field turns Pause 1 into 2 and the recording row OFF. A later pause keeps the pages' values.
TEST_F(TrainingPause, FirstPauseLoadsThePagesOnce) {
  c().st(tr(), TrainingInfo::menu_loaded, uint8_t(0));
  c().st(tr(), TrainingInfo::guard_setting, int16_t(-40));
  const uint8_t bytes[] = {2, 1, 1, 20, 3, 1, 4, 2};  // +34 +35 +36 +37 +38 +39 +40 +41
  c().st(tr(), TrainingInfo::tension_setting, bytes[0]);
  c().st(tr(), TrainingInfo::damage_display, bytes[1]);
  c().st(tr(), TrainingInfo::enemy_control, bytes[2]);
  c().st(tr(), TrainingInfo::cpu_level, int8_t(bytes[3]));
  c().st(tr(), TrainingInfo::stance, bytes[4]);
  c().st(tr(), TrainingInfo::dummy_guard, bytes[5]);
  c().st(tr(), TrainingInfo::recovery, bytes[6]);
  c().st(tr(), TrainingInfo::life_regain, bytes[7]);
  c().st(tr(), TrainingInfo::prac_item, 4);
  set_value(2, 1, 3);
  set_value(1, 5, 1);
  c().st_u32(core_addr(c(), brc_sym_Pause), 1);
  set_page(2);
  EXPECT_EQ(field(0), 0);
  EXPECT_EQ(dc("RETURN").alpha, kBright) << "the PRACTICE page's tab row under the cursor";
  EXPECT_EQ((std::vector<int32_t>{value(0, 1), value(0, 2), value(0, 3)}), (std::vector<int32_t>{2, -40, 1}));
  EXPECT_EQ((std::vector<int32_t>{value(1, 1), value(1, 2), value(1, 3), value(1, 4), value(1, 6), value(1, 7)}),
            (std::vector<int32_t>{1, 3, 1, 4, 20, 2}));
  EXPECT_EQ(value(2, 1), 0) << "no practice item";
  EXPECT_EQ(c().ld(tr(), TrainingInfo::prac_item), 0);
  EXPECT_EQ(c().ld(tr(), TrainingInfo::menu_loaded), 1);
  EXPECT_EQ(pause(), 2u);
  EXPECT_EQ(value(1, 5), 0) << "the recording row shows OFF";

  // The next pause: the pages keep what they hold.
  c().st(tr(), TrainingInfo::tension_setting, uint8_t(3));
  set_value(1, 5, 1);
  c().st_u32(core_addr(c(), brc_sym_Pause), 1);
  field(0);
  EXPECT_EQ(value(0, 1), 2);
  EXPECT_EQ(value(1, 5), 0);
  field(0);
  EXPECT_EQ(pause(), 2u);
}

// The heading and the tabs, the current page's bright; the page function is the current page's, with
// the cursor (at most 2 on PRACTICE).
TEST_F(TrainingPause, HeadingTabsAndThePageOfTheField) {
  set_page(2);
  EXPECT_EQ(field(7), 2) << "the practice page answers the cursor handed over";
  EXPECT_EQ(dc("CLEAR").alpha, kBright) << "the PRACTICE page's row 2 under the cursor";
  const draw_trace::dc_text heading = dc("TRAINING MENU");
  EXPECT_EQ(heading.font, 0);
  EXPECT_EQ(heading.x, 32);
  EXPECT_EQ(heading.y, 40);
  const char* const tabs[] = {"CONFIG", "ENEMY SETTING", "PRACTICE"};
  const float xs[] = {32, 176, 440};
  for (int32_t t = 0; t < 3; ++t) {
    const draw_trace::dc_text tab = dc(tabs[t]);
    EXPECT_EQ(tab.x, xs[t]) << tabs[t];
    EXPECT_EQ(tab.y, 104) << tabs[t];
    EXPECT_EQ(tab.font, 1) << tabs[t];
    EXPECT_EQ(tab.alpha, t == 2 ? kBright : kDim) << tabs[t];
  }
  set_page(1);
  field(3);
  EXPECT_EQ(dc("BLOCK").alpha, kBright) << "the enemy page drew its rows";
}

// L1 and Left on row 0 go back a page, R1 and Right on row 0 forward (wrapping); each plays 55. Left
// and Right on another row change its value instead; L1 with R1 plays 55 twice and stays.
TEST_F(TrainingPause, PageSwitching) {
  struct switch_case {
    const char* what;
    int32_t from, cursor;
    uint32_t pressed;
    int32_t to;
    strings heard;
    int32_t value;  // the cursor's row afterwards (0 before)
  };
  const switch_case cases[] = {
      {"L1 from CONFIG", 0, 3, kL1, 2, {"55"}, 0},
      {"R1 from PRACTICE", 2, 1, kR1, 0, {"55"}, 0},
      {"Left on row 0", 1, 0, kLeft, 0, {"55"}, 0},
      {"Right on row 0", 1, 0, kRight, 2, {"55"}, 0},
      {"L1 and R1", 1, 7, kL1 | kR1, 1, {"55", "55"}, 0},
      {"Left on DAMAGE wraps it", 0, 3, kLeft, 0, {"55"}, 1},
      {"Right on LIFE steps it", 1, 7, kRight, 1, {"55"}, 1},
  };
  for (const switch_case& k : cases) {
    set_page(k.from);
    set_value(0, 3, 0);
    set_value(1, 7, 0);
    menu_repeat_clear(c(), 0);
    const int32_t cursor = field(k.cursor, k.pressed, k.pressed & (kLeft | kRight));
    EXPECT_EQ(page(), k.to) << k.what;
    EXPECT_EQ(sounds(), k.heard) << k.what;
    EXPECT_EQ(cursor, k.cursor) << k.what << ": the cursor stays";
    EXPECT_EQ(value(k.from, k.cursor), k.value) << k.what;
    set_value(k.from, k.cursor, 0);
  }
}

// Up and Down skip the rows tr_row_enable ties to another enemy mode; a page switch onto such a row
// moves the cursor up to the nearest available one.
TEST_F(TrainingPause, TheCursorWalksOverAvailableRows) {
  struct walk_case {
    const char* what;
    int32_t page, mode, cursor;
    uint32_t pressed, held;
    int32_t to;
  };
  const walk_case cases[] = {
      {"VSCPU: Down from CONTROL skips to LEVEL", 1, 1, 1, 0, kDown, 6},
      {"VSCPU: Up from LEVEL back to CONTROL", 1, 1, 6, 0, kUp, 1},
      {"FREE: Down from RECORD skips LEVEL", 1, 0, 5, 0, kDown, 7},
      {"Up from RETURN wraps to the last row", 1, 0, 0, 0, kUp, 8},
      {"Down from PRACTICE's last row wraps", 2, 0, 2, 0, kDown, 0},
      {"R1 onto RECOVER in VSCPU: up to CONTROL", 0, 1, 4, kR1, 0, 1},
      {"R1 onto LEVEL in FREE: up to RECORD", 0, 0, 6, kR1, 0, 5},
  };
  for (const walk_case& k : cases) {
    set_page(k.page);
    c().st(tr(), TrainingInfo::enemy_control, uint8_t(k.mode));
    set_value(1, 1, k.mode);  // the enemy page copies its CONTROL row while the cursor is on it
    menu_repeat_clear(c(), 0);
    EXPECT_EQ(field(k.cursor, k.pressed, k.held), k.to) << k.what;
    EXPECT_EQ(sounds(), strings{"55"}) << k.what;
  }
}

// A page whose rows are all disabled in the enemy mode has nowhere for the cursor: the walk stops
// after one whole turn and names the page and the mode.
TEST_F(TrainingPause, AllRowsDisabledTraps) {
  for (uint32_t r = 0; r < 9; ++r) c().st(core_addr(c(), brc_sym_tr_row_enable), TrainingRowEnable::mode.at(9 + r), 5);
  set_page(1);
  EXPECT_EQ(brc_test::trap_what([&] { field(0); }), "pause_training: no row of page 1 is available in enemy mode 0");
}

// Left and Right step the value under the cursor: choices wrap (the PRACTICE item over the trainee's
// item count), the level stops at its ends with sound 6, a number steps by 1 (10 with Circle held on
// either pad) within -128 to 128 with sound 6, a row without choices stays silent.
TEST_F(TrainingPause, ValuesStep) {
  struct value_case {
    const char* what;
    int32_t page, row, from;
    uint32_t key, held1;
    int32_t to;
    strings heard;
  };
  const value_case cases[] = {
      {"TENSION Right wraps", 0, 1, 3, kRight, 0, 0, {"55"}},
      {"TENSION Left wraps", 0, 1, 0, kLeft, 0, 3, {"55"}},
      {"LEVEL stops at 32", 1, 6, 32, kRight, 0, 32, {"6"}},
      {"LEVEL stops at 0", 1, 6, 0, kLeft, 0, 0, {"6"}},
      {"LEVEL steps", 1, 6, 10, kRight, 0, 11, {"6"}},
      {"GUARD by 1", 0, 2, 0, kRight, 0, 1, {"6"}},
      {"GUARD by 10 with Circle", 0, 2, 0, kLeft, kCircle, -10, {"6"}},
      {"GUARD stops at 128", 0, 2, 125, kRight, kCircle, 128, {"6"}},
      {"GUARD stops at -128", 0, 2, -120, kLeft, kCircle, -128, {"6"}},
      {"GUARD at 128 stays", 0, 2, 128, kRight, 0, 128, {"6"}},
      {"ITEM wraps over 5 items", 2, 1, 4, kRight, 0, 0, {"55"}},
      {"ITEM Left wraps to the last", 2, 1, 0, kLeft, 0, 4, {"55"}},
      {"SELECT has no value", 0, 4, 0, kRight, 0, 0, {}},
  };
  for (const value_case& k : cases) {
    set_page(k.page);
    c().st(tr(), TrainingInfo::enemy_control, uint8_t(1));  // VSCPU: the level row is available
    set_value(1, 1, 1);
    set_value(k.page, k.row, k.from);
    menu_repeat_clear(c(), 0);
    EXPECT_EQ(field(k.row, 0, k.key, 0, k.held1), k.row) << k.what;
    EXPECT_EQ(value(k.page, k.row), k.to) << k.what;
    EXPECT_EQ(sounds(), k.heard) << k.what;
  }
}

// A held direction acts on the first field, then on the 21st, 25th and 29th.
TEST_F(TrainingPause, HeldRightRepeats) {
  set_page(1);
  c().st(tr(), TrainingInfo::enemy_control, uint8_t(1));
  std::vector<int32_t> steps;
  for (int32_t n = 1; n <= 30; ++n) {
    const int32_t before = value(1, 6);
    field(6, 0, kRight);
    if (value(1, 6) != before) steps.push_back(n);
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 21, 25, 29}));
}

// Start or Cross on either pad closes the pause with 59 from any page and row.
TEST_F(TrainingPause, StartOrCrossResumes) {
  set_page(1);
  field(4, 0, 0, kCross);
  EXPECT_EQ(pause(), 0u);
  EXPECT_EQ(sounds(), strings{"59"});
  c().st_u32(core_addr(c(), brc_sym_Pause), 2);
  set_page(0);
  field(0, kStart);
  EXPECT_EQ(pause(), 0u);
  EXPECT_EQ(sounds(), strings{"59"});
}

// With a sub-screen open the frame only runs it: the key configuration from row 5 (which closes it
// once it is being left), nothing else on another row but the sub-screen byte cleared.
TEST_F(TrainingPause, AnOpenSubScreenRunsAlone) {
  c().st(brc_sym_sc, SystemControl::pause_menu, uint8_t(1));
  c().st_u32(core_addr(c(), brc_sym_Opt_KeyConfig_btn), 0);
  EXPECT_EQ(field(5, kStart), 5);
  EXPECT_EQ(dc("KEY CONFIG").y, 40) << "the key configuration's field";
  EXPECT_EQ(dc("TRAINING MENU").s, "");
  EXPECT_EQ(pause(), 2u) << "Start belongs to the key configuration";
  EXPECT_EQ(sub(), 1);
  EXPECT_EQ(sounds(), (strings{"59", "59"})) << "the key configuration's own Start";
  c().st_u32(core_addr(c(), brc_sym_Opt_KeyConfig_btn), uint32_t(-1));
  field(5);
  EXPECT_EQ(sub(), 0) << "the key configuration closed itself";
  EXPECT_TRUE(draw_trace::trace(c()).empty());

  c().st(brc_sym_sc, SystemControl::pause_menu, uint8_t(1));
  EXPECT_EQ(field(3, kCircle), 3);
  EXPECT_EQ(sub(), 0);
  EXPECT_TRUE(draw_trace::trace(c()).empty()) << "nothing drawn in that field";
  EXPECT_TRUE(sounds().empty());
}

// CONFIG's SELECT and EXIT close the pause with their requests, and the frame clears the practice
// selection in the same field; another request leaves it.
TEST_F(TrainingPause, RequestsClearThePracticeSelection) {
  struct request_case {
    const char* what;
    int32_t row;
    uint32_t pressed;
    int8_t request;
    bool cleared;
    uint8_t state;  // byte_06 afterwards (5 before)
  };
  const request_case cases[] = {
      {"SELECT", 4, kCircle, 1, true, 0},
      {"EXIT", 8, kCircle, 3, true, 5},
      {"a reset asked elsewhere", 4, 0, 2, false, 5},
  };
  for (const request_case& k : cases) {
    c().st_u32(core_addr(c(), brc_sym_Pause), 2);
    c().st(tr(), TrainingInfo::request, k.pressed ? int8_t(0) : k.request);
    c().st(tr(), TrainingInfo::byte_06, uint8_t(5));
    set_page(0);
    set_value(2, 1, 3);
    c().st(tr(), TrainingInfo::prac_item, 3);
    c().st(tr(), TrainingInfo::prac_count, 7);
    c().st(tr(), TrainingInfo::prac_step, 2);
    field(k.row, k.pressed);
    EXPECT_EQ(c().ld(tr(), TrainingInfo::request), k.request) << k.what;
    EXPECT_EQ(pause(), k.pressed ? 0u : 2u) << k.what;
    EXPECT_EQ(sounds(), k.pressed ? strings{"57"} : strings{}) << k.what;
    EXPECT_EQ(value(2, 1), k.cleared ? 0 : 3) << k.what;
    EXPECT_EQ(c().ld(tr(), TrainingInfo::prac_item), k.cleared ? 0 : 3) << k.what;
    EXPECT_EQ(c().ld(tr(), TrainingInfo::prac_count), k.cleared ? -1 : 7) << k.what;
    EXPECT_EQ(c().ld(tr(), TrainingInfo::prac_step), k.cleared ? -1 : 2) << k.what;
    EXPECT_EQ(c().ld(tr(), TrainingInfo::byte_06), k.state) << k.what;
  }
}

// --- CONFIG --------------------------------------------------------------------------------------------

// The rows drawn: labels in DC font 1 (bright on the cursor's row), TENSION's and DAMAGE's choices
// in the credit font at the row's place plus their offsets (truncated), the chosen one bright.
TEST_F(TrainingPause, ConfigDrawsItsRowsAndChoices) {
  set_value(0, 1, 2);
  set_value(0, 3, 1);
  c().st(row(0, 3), TrainingRow::x, ee_f32{0x42424000u});  // 48.5625
  EXPECT_EQ(page_field(pause_training_common, 0, 5), 5);
  for (int32_t r = 0; r < 9; ++r) {
    const draw_trace::dc_text t = dc(menu_kit::kTrainingRowLabels[0][r]);
    EXPECT_EQ(t.font, 1) << r;
    EXPECT_EQ(t.y, row_y(r)) << r;
    EXPECT_EQ(t.alpha, r == 5 ? kBright : kDim) << r;
  }
  const auto runs = [](const std::vector<draw_trace::text>& ts) {
    strings out;
    for (const draw_trace::text& t : ts)
      out.push_back(t.s + "@" + std::to_string(int(t.x)) + (t.alpha == kOn ? "*" : t.alpha == kOther ? "" : "?"));
    return out;
  };
  EXPECT_EQ(runs(credit_on(row_y(1) + 10)), (strings{"OFF@320", "PLAYER@374", "ENEMY@460*", "BOTH@532"}));
  const ee_f32 x3{0x42424000u};
  const int32_t off = ee_fpu_cvt_w_s(x3 + e(272)), on = ee_fpu_cvt_w_s(x3 + e(328));
  EXPECT_EQ(runs(credit_on(row_y(3) + 10)),
            (strings{"OFF@" + std::to_string(off), "ON@" + std::to_string(on) + "*"}));
  EXPECT_EQ(c().ld(row(0, 1), TrainingRow::choices), TrainingOptions::option.at(14).in(brc_sym_tr_option_tbl));
  EXPECT_EQ(c().ld(row(0, 2), TrainingRow::choices), 0u);
}

// The cursor's row reaches TrainingInfo every field; TENSION at OFF empties both gauges.
TEST_F(TrainingPause, ConfigRowsReachTheSettings) {
  const uint32_t data0 = battle_kit::fight::data(0), data1 = battle_kit::fight::data(1);
  c().st(data0, PlayerData::tension, int16_t(5000));
  c().st(data1, PlayerData::tension, int16_t(10000));
  set_value(0, 1, 2);
  page_field(pause_training_common, 0, 1);
  EXPECT_EQ(c().ld(tr(), TrainingInfo::tension_setting), 2);
  EXPECT_EQ(c().ld(data0, PlayerData::tension), 5000) << "the gauges stay while tension is kept";
  set_value(0, 1, 0);
  page_field(pause_training_common, 0, 1);
  EXPECT_EQ(c().ld(tr(), TrainingInfo::tension_setting), 0);
  EXPECT_EQ(c().ld(data0, PlayerData::tension), 0);
  EXPECT_EQ(c().ld(data1, PlayerData::tension), 0);
  set_value(0, 2, -77);
  page_field(pause_training_common, 0, 2);
  EXPECT_EQ(c().ld(tr(), TrainingInfo::guard_setting), -77);
  set_value(0, 3, 1);
  page_field(pause_training_common, 0, 3);
  EXPECT_EQ(c().ld(tr(), TrainingInfo::damage_display), 1);
  set_value(0, 3, 0);
  page_field(pause_training_common, 0, 4);
  EXPECT_EQ(c().ld(tr(), TrainingInfo::damage_display), 1) << "only the cursor's row";
  EXPECT_TRUE(sounds().empty());
}

// Circle on the action rows: RETURN closes, KEY CONFIG and COMMAND LIST open their sub-screen,
// DEFAULT restores rows 0-5 and 8 and the settings with 57 and leaves the pause open.
TEST_F(TrainingPause, ConfigCircleRows) {
  page_field(pause_training_common, 0, 0, kCircle);
  EXPECT_EQ(pause(), 0u);
  EXPECT_EQ(sounds(), strings{"57"});
  c().st_u32(core_addr(c(), brc_sym_Pause), 2);

  c().st_u32(KeyConfigPos::row.at(0).in(brc_sym_Opt_KeyConfig_pos), 4);
  c().st_u32(core_addr(c(), brc_sym_Opt_KeyConfig_btn), uint32_t(-1));
  page_field(pause_training_common, 0, 5, kCircle);
  EXPECT_EQ(sub(), 1);
  EXPECT_EQ(c().ld_s32(KeyConfigPos::row.at(0).in(brc_sym_Opt_KeyConfig_pos)), 0) << "the key configuration opened";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_Opt_KeyConfig_btn)), 0);
  EXPECT_EQ(sounds(), strings{"57"});
  EXPECT_EQ(pause(), 2u);

  for (int32_t r = 0; r < 9; ++r) set_value(0, r, r + 1);
  c().st(tr(), TrainingInfo::tension_setting, uint8_t(3));
  c().st(tr(), TrainingInfo::guard_setting, int16_t(50));
  c().st(tr(), TrainingInfo::damage_display, uint8_t(1));
  EXPECT_EQ(page_field(pause_training_common, 0, 7, kCircle), 7);
  std::vector<int32_t> values;
  for (int32_t r = 0; r < 9; ++r) values.push_back(value(0, r));
  EXPECT_EQ(values, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 7, 8, 0}));
  EXPECT_EQ(c().ld(tr(), TrainingInfo::tension_setting), 0);
  EXPECT_EQ(c().ld(tr(), TrainingInfo::guard_setting), 0);
  EXPECT_EQ(c().ld(tr(), TrainingInfo::damage_display), 0);
  EXPECT_EQ(sounds(), strings{"57"});
  EXPECT_EQ(pause(), 2u);
}

// The guard slider follows the setting in force (g), its number the row's value (v): |v| at x + 537,
// "-" and "+" lit by v's sign, the frame and centre mark, the bar to x + 272 + g + 128 in red c and
// blue c / 4 (c = g + 128 held within 32 to 255) and its marker.
TEST_F(TrainingPause, GuardSlider) {
  struct slider_case {
    int32_t v, g;
    const char* digits;
    uint32_t colour;  // 0xAARRGGBB
  };
  const slider_case cases[] = {
      {-5, -128, "5", 0xFF200008u},
      {0, 0, "0", 0xFF800020u},
      {100, 128, "100", 0xFFFF003Fu},
  };
  const ee_f32 x = e(48), y = e(200);
  const ee_f32 top = y + e(10), bottom = y + e(24), left = x + e(272);
  for (const slider_case& k : cases) {
    set_value(0, 2, k.v);
    c().st(tr(), TrainingInfo::guard_setting, int16_t(k.g));
    page_field(pause_training_common, 0, 0);
    std::vector<draw_trace::text> nums = credit_on(px(top));
    ASSERT_EQ(nums.size(), 3u) << k.v;
    EXPECT_EQ(nums[0], (draw_trace::text{k.digits, px(x + e(537)), px(top), kOn, 2.0f}));
    EXPECT_EQ(nums[1], (draw_trace::text{"-", px(x + e(320)), px(top), k.v < 0 ? kOn : kOther, 2.0f}));
    EXPECT_EQ(nums[2], (draw_trace::text{"+", px(x + e(473)), px(top), k.v >= 0 ? kOn : kOther, 2.0f}));
    std::vector<shape> want = frame(left, top, x + e(529), bottom, 0xFFFFFFFFu, 1);
    want.push_back(band(x + e(400), top, x + e(400), bottom, 0xFFFFFFFFu, 1));
    const ee_f32 end = left + e(k.g + 128);
    want.push_back(box(left, top, end, bottom, k.colour, 3));
    want.push_back(band(end, top, end, bottom, 0xFFFF0000u, 3));
    EXPECT_EQ(shapes(), want) << k.v << " " << k.g;
  }
}

// --- ENEMY SETTING -------------------------------------------------------------------------------------

// Rows outside the enemy mode are greyed: label in the disabled shade, every choice faint; the level's
// number is bright only with VSCPU, and without VSCPU a veil covers its bar.
TEST_F(TrainingPause, EnemyRowsGreyByMode) {
  const ee_f32 x = e(48), top = e(328 + 10), bottom = e(328 + 24);
  for (int32_t mode : {0, 1, 2}) {
    c().st(tr(), TrainingInfo::enemy_control, uint8_t(mode));
    set_value(1, 1, mode);
    c().st(tr(), TrainingInfo::cpu_level, int8_t(0));
    EXPECT_EQ(page_field(pause_training_enemy, 1, 1), 1);
    for (int32_t r = 0; r < 9; ++r) {
      const bool on = (r >= 2 && r <= 5) ? mode == 0 : r == 6 ? mode == 1 : true;
      const draw_trace::dc_text t = dc(menu_kit::kTrainingRowLabels[1][r]);
      EXPECT_EQ(t.y, row_y(r)) << mode << " " << r;
      EXPECT_EQ(t.alpha, r == 1 ? kBright : on ? kDim : kGrey) << "mode " << mode << " row " << r;
      if (r < 2 || r > 5) continue;
      const std::vector<draw_trace::text> choices = credit_on(row_y(r) + 10);
      ASSERT_FALSE(choices.empty()) << r;
      for (size_t j = 0; j < choices.size(); ++j)
        EXPECT_EQ(choices[j].alpha, !on ? kOff : j == 0 ? kOn : kOther) << "mode " << mode << " row " << r << " " << j;
    }
    const std::vector<draw_trace::text> level = credit_on(px(top));
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0], (draw_trace::text{"0", px(x + e(536)), px(top), mode == 1 ? kOn : kOff, 2.0f}));
    std::vector<shape> want;
    if (mode != 1) want.push_back(box(x + e(272), top, x + e(528), bottom, 0xC0000010u, 1));
    for (const shape& s : frame(x + e(272), top, x + e(528), bottom, 0xFFFFFFFFu, 1)) want.push_back(s);
    EXPECT_EQ(shapes(), want) << "mode " << mode << ": a level of 0 draws no bar";
  }
  const std::vector<draw_trace::text> control = credit_on(row_y(1) + 10);
  ASSERT_FALSE(control.empty());
  EXPECT_EQ(control.back(), (draw_trace::text{"VSPLAYER", 48 + 422, row_y(1) + 10, kOn, 2.0f})) << "the chosen mode";
}

// The cursor's row reaches its TrainingInfo byte every field (RECORD also clears the hold count).
TEST_F(TrainingPause, EnemyRowsReachTheSettings) {
  struct copy_case {
    int32_t row, v;
    std::function<int32_t()> got;
  };
  const copy_case cases[] = {
      {1, 2, [&] { return int32_t(c().ld(tr(), TrainingInfo::enemy_control)); }},
      {2, 3, [&] { return int32_t(c().ld(tr(), TrainingInfo::stance)); }},
      {3, 1, [&] { return int32_t(c().ld(tr(), TrainingInfo::dummy_guard)); }},
      {4, 4, [&] { return int32_t(c().ld(tr(), TrainingInfo::recovery)); }},
      {5, 1, [&] { return int32_t(c().ld(tr(), TrainingInfo::record_state)); }},
      {6, 27, [&] { return int32_t(c().ld(tr(), TrainingInfo::cpu_level)); }},
      {7, 2, [&] { return int32_t(c().ld(tr(), TrainingInfo::life_regain)); }},
  };
  for (const copy_case& k : cases) {
    c().st(tr(), TrainingInfo::hold_count, int16_t(33));
    set_value(1, k.row, k.v);
    page_field(pause_training_enemy, 1, k.row == 1 ? 2 : 1);
    EXPECT_NE(k.got(), k.v) << "row " << k.row << ": not while the cursor is elsewhere";
    page_field(pause_training_enemy, 1, k.row);
    EXPECT_EQ(k.got(), k.v) << "row " << k.row;
    EXPECT_EQ(c().ld(tr(), TrainingInfo::hold_count), k.row == 5 ? 0 : 33) << "row " << k.row;
  }
  EXPECT_TRUE(sounds().empty());
}

// Circle on RETURN closes with 57; on RESET the defaults come in silently and the pause stays.
TEST_F(TrainingPause, EnemyCircleRows) {
  page_field(pause_training_enemy, 1, 0, kCircle);
  EXPECT_EQ(pause(), 0u);
  EXPECT_EQ(sounds(), strings{"57"});
  c().st_u32(core_addr(c(), brc_sym_Pause), 2);

  for (int32_t r = 0; r < 9; ++r) set_value(1, r, r + 1);
  c().st(tr(), TrainingInfo::enemy_control, uint8_t(2));
  c().st(tr(), TrainingInfo::cpu_level, int8_t(30));
  c().st(tr(), TrainingInfo::stance, uint8_t(3));
  c().st(tr(), TrainingInfo::dummy_guard, uint8_t(1));
  c().st(tr(), TrainingInfo::recovery, uint8_t(4));
  c().st(tr(), TrainingInfo::life_regain, uint8_t(1));
  c().st(tr(), TrainingInfo::record_state, uint8_t(1));
  c().st(tr(), TrainingInfo::hold_count, int16_t(40));
  EXPECT_EQ(page_field(pause_training_enemy, 1, 8, kCircle), 8);
  std::vector<int32_t> values;
  for (int32_t r = 0; r < 9; ++r) values.push_back(value(1, r));
  EXPECT_EQ(values, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 10, 3, 9}));
  EXPECT_EQ((std::vector<int32_t>{c().ld(tr(), TrainingInfo::enemy_control), c().ld(tr(), TrainingInfo::cpu_level),
                                  c().ld(tr(), TrainingInfo::stance), c().ld(tr(), TrainingInfo::dummy_guard),
                                  c().ld(tr(), TrainingInfo::recovery), c().ld(tr(), TrainingInfo::life_regain),
                                  c().ld(tr(), TrainingInfo::record_state), c().ld(tr(), TrainingInfo::hold_count)}),
            (std::vector<int32_t>{0, 10, 0, 0, 0, 3, 0, 0}));
  EXPECT_TRUE(sounds().empty()) << "no sound, unlike CONFIG's DEFAULT";
  EXPECT_EQ(pause(), 2u);
}

// The level bar: the frame, and for a level t above 0 the bar to x + 272 + 8t - 1 in red c and blue
// c / 4 (c = 8t held within 32 to 255) with its marker; the veil's blue follows the fade's grey.
TEST_F(TrainingPause, LevelBar) {
  struct bar_case {
    int32_t mode, t;
    uint32_t grey;       // ColorState's current colour
    uint32_t colour;     // the bar, 0xAARRGGBB
    uint32_t veil;       // 0: none
  };
  const bar_case cases[] = {
      {1, 2, 0x00FFFFFFu, 0xFF200008u, 0},
      {1, 10, 0x00FFFFFFu, 0xFF500014u, 0},
      {1, 32, 0x00FFFFFFu, 0xFFFF003Fu, 0},
      {0, 10, 0x00808080u, 0xFF500014u, 0xC0000008u},
  };
  const ee_f32 x = e(48), top = e(338), bottom = e(352), left = x + e(272);
  for (const bar_case& k : cases) {
    c().st(core_addr(c(), brc_sym_ColorState), ColorState::current, k.grey);
    c().st(tr(), TrainingInfo::enemy_control, uint8_t(k.mode));
    c().st(tr(), TrainingInfo::cpu_level, int8_t(k.t));
    set_value(1, 6, k.t);
    menu_kit::set_pads(c(), 0, 0);
    SpriteInit(c());
    disp_enemylevel(c(), row(1, 6));
    std::vector<shape> want;
    if (k.veil) want.push_back(box(left, top, x + e(528), bottom, k.veil, 1));
    for (const shape& s : frame(left, top, x + e(528), bottom, 0xFFFFFFFFu, 1)) want.push_back(s);
    const ee_f32 end = left + e(8 * k.t - 1);
    want.push_back(box(left, top, end, bottom, k.colour, 2));
    want.push_back(band(end, top, end, bottom, 0xFFFF0000u, 1));
    EXPECT_EQ(shapes(), want) << "level " << k.t;
    const std::vector<draw_trace::text> number = credit_on(px(top));
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].s, std::to_string(k.t));
  }
}

}  // namespace training_pause_test
