/*
 * Checks the pad helpers against fixed tables: pad_clear and pad_equal, the 32-byte reply
 * pad_encode builds, the button names and labels, the four macros, confirm parsing and the confirm
 * latch, and menu_confirms over set-ups of guest memory. The helpers encode, cleared and run_steps
 * start each reply, record or latch from a known filled value, so any byte a call leaves alone
 * shows up in the comparison. The menu test builds a fresh test_host for each row, writes every
 * word and byte menu_confirms can read, and then compares its answer with the row's.
 */
#include "host/core/pad.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "game/menus/key_config.h"
#include "game/menus/rows/key_config.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/symbols.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "host/core/guest.h"
#include "testing/host_kit.h"

namespace pad_test {

using bytes32 = std::array<uint8_t, 32>;

bytes32 encode(const pad_state& pad) {
  bytes32 out;
  out.fill(0xEE);  // every byte must be written
  EXPECT_EQ(pad_encode(pad, out.data()), 32);
  return out;
}

// The 0x5A fill survives only in spare, which pad_clear leaves as it was, so every record from
// here has spare 0x5A.
pad_state cleared() {
  pad_state p;
  std::memset(&p, 0x5A, sizeof p);
  pad_clear(&p);
  return p;
}

TEST(PadRecord, ClearCentresSticksAndKeepsSpare) {
  pad_state p;
  std::memset(&p, 0x5A, sizeof p);
  pad_clear(&p);
  EXPECT_EQ(p.buttons, 0);
  for (uint8_t s : p.sticks) EXPECT_EQ(s, 0x80);
  EXPECT_EQ(p.analog, 0);
  EXPECT_EQ(p.spare, 0x5A);
}

// The stick loop changes one index at a time, so a pad_equal that compared only some of the four
// stick bytes would fail for the ones it skips.
TEST(PadRecord, EqualComparesEverythingButSpare) {
  const pad_state base = cleared();
  pad_state other = base;
  other.spare = uint8_t(base.spare + 1);
  EXPECT_TRUE(pad_equal(base, other));
  other = base;
  other.buttons = 0x8000;
  EXPECT_FALSE(pad_equal(base, other));
  other = base;
  other.analog = 1;
  EXPECT_FALSE(pad_equal(base, other));
  for (int i = 0; i < 4; ++i) {
    other = base;
    other.sticks[i] = 0x81;
    EXPECT_FALSE(pad_equal(base, other)) << "stick " << i;
  }
}

// No button is held, so the active-low bytes 2 and 3 are both 0xFF; the analog reply adds the four
// centred sticks at bytes 4 to 7, and the rest stay 0.
TEST(PadEncode, ClearedDigitalAndCentredAnalog) {
  bytes32 digital{};
  digital[1] = 0x41;
  digital[2] = digital[3] = 0xFF;
  EXPECT_EQ(encode(cleared()), digital);

  pad_state a = cleared();
  a.analog = 1;
  bytes32 analog{};
  analog[1] = 0x73;
  analog[2] = analog[3] = 0xFF;
  for (int i = 4; i < 8; ++i) analog[i] = 0x80;
  EXPECT_EQ(encode(a), analog);
}

// Cross is 0x40, so byte 3 is ~0x40 = 0xBF in both modes; the non-centred sticks reach the reply
// only once analog is 1.
TEST(PadEncode, SticksOnlyInAnalogModeInRecordOrder) {
  pad_state p = cleared();
  p.sticks[0] = 0x01;
  p.sticks[1] = 0x02;
  p.sticks[2] = 0xFE;
  p.sticks[3] = 0xFF;
  p.buttons = PAD_CROSS;
  bytes32 out = encode(p);
  EXPECT_EQ(out[1], 0x41);
  EXPECT_EQ(out[3], 0xBF);
  for (int i = 4; i < 32; ++i) EXPECT_EQ(out[i], 0) << i;

  p.analog = 1;
  out = encode(p);
  EXPECT_EQ(out[1], 0x73);
  EXPECT_EQ(out[3], 0xBF);
  EXPECT_EQ((std::vector<uint8_t>(out.begin() + 4, out.begin() + 8)), (std::vector<uint8_t>{0x01, 0x02, 0xFE, 0xFF}));
  for (int i = 8; i < 32; ++i) EXPECT_EQ(out[i], 0) << i;

  p.analog = 2;  // only 1 means analog
  EXPECT_EQ(encode(p)[1], 0x41);
}

// Each button: its names and where the pad reply carries it (active low).
struct button_row {
  int index;
  const char* name;
  const char* label;
  int byte;
  uint8_t value;
};
// Buttons 0 to 7 are the low byte of buttons and land in reply byte 3, while buttons 8 to 15 land
// in byte 2; for example Select is bit 8, buttons >> 8 is 1, and ~1 gives 0xFE.
constexpr button_row kButtons[16] = {
    {0, "L2", "L2", 3, 0xFE},         {1, "R2", "R2", 3, 0xFD},          {2, "L1", "L1", 3, 0xFB},
    {3, "R1", "R1", 3, 0xF7},         {4, "Triangle", "Triangle", 3, 0xEF}, {5, "Circle", "Circle", 3, 0xDF},
    {6, "Cross", "X", 3, 0xBF},       {7, "Square", "Square", 3, 0x7F},  {8, "Select", "Select", 2, 0xFE},
    {9, "L3", "L3", 2, 0xFD},         {10, "R3", "R3", 2, 0xFB},         {11, "Start", "Start", 2, 0xF7},
    {12, "Up", "Up", 2, 0xEF},        {13, "Right", "Right", 2, 0xDF},   {14, "Down", "Down", 2, 0xBF},
    {15, "Left", "Left", 2, 0x7F},
};

TEST(PadButtons, NamesLabelsAndReplyBits) {
  for (const button_row& b : kButtons) {
    SCOPED_TRACE(b.name);
    EXPECT_STREQ(pad_button_name(b.index), b.name);
    EXPECT_STREQ(pad_button_label(b.index), b.label);
    EXPECT_EQ(pad_button_by_name(b.name), 1u << b.index);
    pad_state p = cleared();
    p.buttons = uint16_t(1u << b.index);
    const bytes32 out = encode(p);
    EXPECT_EQ(out[b.byte], b.value);
    // The byte that does not carry the button must stay all released.
    EXPECT_EQ(out[b.byte == 2 ? 3 : 2], 0xFF);
  }
  EXPECT_EQ(pad_button_name(16), nullptr);
  EXPECT_EQ(pad_button_name(-1), nullptr);
  EXPECT_EQ(pad_button_label(16), nullptr);
}

// Names match the whole text in any case, so trailing spaces, extra letters and cut-off names give
// 0; "x" and "X" stand for Cross only as the whole text, which is why "xx" fails.
TEST(PadButtons, ByName) {
  const struct {
    const char* text;
    uint16_t bits;
  } cases[] = {
      {"cross", 0x40}, {"CROSS", 0x40}, {"x", 0x40},     {"X", 0x40},    {"Cros", 0},    {"Crosss", 0},
      {"xx", 0},       {"x ", 0},       {"start", 0x800}, {"LEFT", 0x8000}, {"l2", 0x0001}, {"tRiAnGlE", 0x10},
      {"", 0},         {"Up ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(pad_button_by_name(c.text), c.bits) << '"' << c.text << '"';
}

// Settings names are matched exactly with strcmp, so the upper-case form, the display name and a
// trailing space are all rejected.
TEST(PadMacros, NamesAndSettingsNames) {
  const char* names[] = {"P AND K", "S AND HS", "P K S", "P K S HS"};
  const char* settings[] = {"p_and_k", "s_and_hs", "p_k_s", "p_k_s_hs"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(macro_name(i), names[i]);
    EXPECT_STREQ(macro_config_name(i), settings[i]);
    EXPECT_EQ(macro_by_config_name(settings[i]), i);
  }
  EXPECT_EQ(macro_name(4), nullptr);
  EXPECT_EQ(macro_config_name(4), nullptr);
  EXPECT_EQ(macro_name(-1), nullptr);
  for (const char* bad : {"P_AND_K", "P AND K", "p_k", "p_k_s_hs ", ""})
    EXPECT_EQ(macro_by_config_name(bad), -1) << bad;
}

// With the default keys, P is 0x80, K 0x40, S 0x10 and HS 0x20; macro 2 (P K S) gives 0x80 | 0x40
// | 0x10 = 0xD0.
TEST(PadMacros, Buttons) {
  uint32_t defaults[4];
  macro_default_keys(defaults);
  EXPECT_EQ((std::vector<uint32_t>(defaults, defaults + 4)), (std::vector<uint32_t>{0x80, 0x40, 0x10, 0x20}));

  const struct {
    int index;
    std::array<uint32_t, 4> keys;
    uint16_t bits;
  } cases[] = {
      {0, {0x80, 0x40, 0x10, 0x20}, 0xC0},
      {1, {0x80, 0x40, 0x10, 0x20}, 0x30},
      {2, {0x80, 0x40, 0x10, 0x20}, 0xD0},
      {3, {0x80, 0x40, 0x10, 0x20}, 0xF0},
      {3, {0x01, 0x02, 0x04, 0x08}, 0x0F},
      {1, {0x01, 0x02, 0x04, 0x08}, 0x0C},
      {0, {0x80, 0x03, 0x10, 0x20}, 0xC0},   // two bits: K falls back to Cross
      {1, {0x01, 0x02, 0x100, 0x00}, 0x30},  // Select and nothing are not attack buttons
      {2, {0x08, 0x04, 0x40, 0x20}, 0x4C},   // HS unused by this macro
      {1, {0x01, 0x02, 0x10, 0x01}, 0x11},
      {4, {0x80, 0x40, 0x10, 0x20}, 0},
      {-1, {0x80, 0x40, 0x10, 0x20}, 0},
  };
  // In the case {1, {0x01, 0x02, 0x100, 0x00}}, S is above 0x80 and HS is 0, so both fall back to
  // 0x10 and 0x20 for 0x30; an index outside 0 to 3 gives 0.
  for (const auto& c : cases)
    EXPECT_EQ(macro_buttons(c.index, c.keys.data()), c.bits)
        << "macro " << c.index << " keys " << c.keys[0] << ' ' << c.keys[1] << ' ' << c.keys[2] << ' ' << c.keys[3];
}

// Unlike button names, confirm_parse takes no "cross"; confirm_name gives "circle" for every value
// but 1, -1 included, and the last loop checks that each name reads back as its value.
TEST(PadConfirm, ParseAndName) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"x", 1},       {"X", 1},       {"x ", -1},      {"xy", -1},    {"circle", 0}, {"CIRCLE", 0},
      {"Circle", 0},  {"circl", -1},  {"circles", -1}, {"cross", -1}, {"", -1},      {"o", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(confirm_parse(c.text), c.value) << '"' << c.text << '"';
  EXPECT_STREQ(confirm_name(1), "x");
  EXPECT_STREQ(confirm_name(0), "circle");
  EXPECT_STREQ(confirm_name(-1), "circle");
  for (int v : {0, 1}) EXPECT_EQ(confirm_parse(confirm_name(v)), v);
}

// Steps applied in order to one latch.
struct confirm_step {
  uint16_t buttons;
  bool swap;
  uint16_t out;
};

// The latch starts at {0, 0} rather than released, so the checks after confirm_reset show that it
// is the reset that sets both bytes to 0xFF.
void run_steps(const char* what, std::initializer_list<confirm_step> steps) {
  uint8_t latch[2] = {0, 0};
  confirm_reset(latch);
  EXPECT_EQ(latch[0], 0xFF);
  EXPECT_EQ(latch[1], 0xFF);
  int n = 0;
  for (const confirm_step& s : steps) {
    EXPECT_EQ(confirm_apply(latch, s.buttons, s.swap), s.out) << what << ", step " << n;
    ++n;
  }
}

// In the first sequence Cross goes down with swap on, latches 1 and reads as Circle; it keeps
// reading as Circle after the setting goes off, until a step without Cross releases it, and the
// next press reads the new setting. The last sequence has Cross latched plain and Circle latched
// swapped, so both read as Cross in the same step.
TEST(PadConfirm, ApplySequences) {
  constexpr uint16_t X = PAD_CROSS, O = PAD_CIRCLE, Up = 0x1000, Sq = 0x80;
  run_steps("swap follows the press, not the setting",
            {{X | Up, true, O | Up}, {X, false, O}, {X | Sq, false, O | Sq}, {0, false, 0}, {X, false, X}});
  run_steps("circle swapped, then the setting turns on while held",
            {{O, true, X}, {O, false, X}, {Up, false, Up}, {O, false, O}, {O, true, O}, {0, true, 0}, {O, true, X}});
  run_steps("both held",
            {{X | O, true, X | O}, {X | O, false, X | O}, {X, false, O}, {0, false, 0}, {X | O, false, X | O}});
  run_steps("each button latches on its own press",
            {{X, false, X}, {X | O, true, X}, {O, true, X}, {X | O, true, X | O}});
}

// latch[0] follows Cross and latch[1] Circle: 1 latched swapped, 0 latched plain, 0xFF released.
TEST(PadConfirm, ReleaseClearsTheLatch) {
  uint8_t latch[2];
  confirm_reset(latch);
  confirm_apply(latch, PAD_CROSS | PAD_CIRCLE, true);
  EXPECT_EQ(latch[0], 1);
  EXPECT_EQ(latch[1], 1);
  confirm_apply(latch, PAD_CIRCLE, false);
  EXPECT_EQ(latch[0], 0xFF);
  EXPECT_EQ(latch[1], 1);
  confirm_apply(latch, PAD_CROSS, false);
  EXPECT_EQ(latch[0], 0);
  EXPECT_EQ(latch[1], 0xFF);
}

// One guest-memory set-up of the game's screens and whether it confirms.
struct menu_row {
  const char* what;
  uint32_t job;
  uint32_t flags = 0;        // GameInfo::mode
  uint32_t pause = 0;
  uint32_t story_entry = 0;  // StoryProgress::entry_running
  uint8_t pause_menu = 1;    // SystemControl::pause_menu
  uint32_t pause_pos = 0;
  uint32_t tr = 0;           // tr_info
  uint8_t tr_page = 0;       // TrainingInfo::page of the record at tr
  uint32_t opt = 0;
  uint32_t key_pos[2] = {0, 0};
  int player = 0;
  bool confirms;
};

// A nonzero training record address below 0x2000000, so menu_confirms reads the page byte there.
constexpr uint32_t kTr = 0x1000;

// Jobs 12 to 15 never confirm, and jobs outside 12 to 15, 30 to 33 and 48 always do. 0xDFFF sets
// every low bit but 0x2000, so the running rows show that 0x2000 alone decides. Key config needs a
// cursor above 10: row 10 gives false, 11 gives true, and 0xFFFFFFFF counts as past because the
// compare is unsigned. For option 0xFFFFFFFF, and for option 0xFFDF without the 0x20 bit,
// menu_confirms always answers true.
const menu_row kMenuRows[] = {
    {.what = "job 12", .job = 12, .key_pos = {11, 11}, .confirms = false},
    {.what = "job 15", .job = 15, .key_pos = {11, 11}, .confirms = false},
    {.what = "job 11", .job = 11, .opt = 0x20, .confirms = true},
    {.what = "job 16", .job = 16, .confirms = true},
    {.what = "job 29", .job = 29, .flags = 0x100, .pause = 1, .pause_pos = 5, .tr = kTr, .confirms = true},
    {.what = "job 34", .job = 34, .confirms = true},
    {.what = "job 47", .job = 47, .opt = 0x20, .confirms = true},
    {.what = "job 49", .job = 49, .opt = 0x20, .confirms = true},
    {.what = "running, flag and story", .job = 30, .flags = 0x2000, .story_entry = 1, .confirms = true},
    {.what = "running, no story", .job = 33, .flags = 0x2000, .story_entry = 0, .confirms = false},
    {.what = "running, no flag", .job = 31, .flags = 0xDFFF, .story_entry = 1, .confirms = false},
    {.what = "paused, sc byte 0", .job = 32, .flags = 0x100, .pause = 1, .pause_menu = 0, .pause_pos = 5, .tr = kTr,
     .confirms = true},
    {.what = "training, no record", .job = 30, .flags = 0x100, .pause = 1, .pause_pos = 5, .tr = 0, .confirms = true},
    {.what = "training, record out of RAM", .job = 30, .flags = 0x100, .pause = 2, .pause_pos = 5, .tr = 0x2000000,
     .confirms = true},
    {.what = "training, key config row 10", .job = 30, .flags = 0x100, .pause = 1, .pause_pos = 5, .tr = kTr,
     .key_pos = {10, 11}, .confirms = false},
    {.what = "training, key config row 11", .job = 30, .flags = 0x100, .pause = 1, .pause_pos = 5, .tr = 0x1FFFFF8,
     .key_pos = {11, 0}, .confirms = true},
    {.what = "training, key config, player 2", .job = 30, .flags = 0x100, .pause = 1, .pause_pos = 5, .tr = kTr,
     .key_pos = {11, 0}, .player = 1, .confirms = false},
    {.what = "training, record byte set", .job = 30, .flags = 0x100, .pause = 1, .pause_pos = 5, .tr = kTr,
     .tr_page = 1, .confirms = true},
    {.what = "training, other item", .job = 30, .flags = 0x100, .pause = 1, .pause_pos = 3, .tr = kTr,
     .confirms = true},
    {.what = "pause with 0x8000, item 3", .job = 31, .flags = 0x8000, .pause = 1, .pause_pos = 3, .confirms = false},
    {.what = "pause with 0x8000, item 1", .job = 31, .flags = 0x8000, .pause = 1, .pause_pos = 1, .confirms = true},
    {.what = "pause, item 1", .job = 31, .pause = 1, .pause_pos = 1, .confirms = false},
    {.what = "pause, item 1, key config past", .job = 31, .pause = 1, .pause_pos = 1, .key_pos = {0xFFFFFFFF, 0},
     .confirms = true},
    {.what = "pause, item 3", .job = 31, .pause = 1, .pause_pos = 3, .confirms = true},
    {.what = "options, key config", .job = 48, .opt = 0x20, .confirms = false},
    {.what = "options, key config past", .job = 48, .opt = 0x20, .key_pos = {0, 11}, .player = 1, .confirms = true},
    {.what = "options, none", .job = 48, .opt = 0xFFFFFFFF, .confirms = true},
    {.what = "options, other", .job = 48, .opt = 0xFFDF, .confirms = true},
};

TEST(PadMenuConfirms, GuestStates) {
  for (const menu_row& r : kMenuRows) {
    brc_test::test_host t;
    core_host* h = &t.h;
    ee_w32(h, brc_sym_JobMode, r.job);
    ee_w32(h, GameInfo::mode.in(brc_sym_g_info), r.flags);
    ee_w32(h, brc_sym_Pause, r.pause);
    ee_w32(h, StoryProgress::entry_running.in(brc_sym_story), r.story_entry);
    *ee_ptr(h, SystemControl::pause_menu.in(brc_sym_sc), 1) = r.pause_menu;
    ee_w32(h, brc_sym_Pause_Execute_pos, r.pause_pos);
    ee_w32(h, brc_sym_tr_info, r.tr);
    // The page byte is written only where menu_confirms reads it, at a record address that is
    // neither 0 nor above 0x1FFFFFF.
    if (r.tr && r.tr < 0x2000000) *ee_ptr(h, TrainingInfo::page.in(r.tr), 1) = r.tr_page;
    ee_w32(h, brc_sym_opt, r.opt);
    // Both players' cursors are written, so each row also fixes the cursor of the player it does
    // not test.
    for (uint32_t side = 0; side < 2; ++side)
      ee_w32(h, KeyConfigPos::row.at(side).in(brc_sym_Opt_KeyConfig_pos), r.key_pos[side]);
    EXPECT_EQ(menu_confirms(h, r.player), r.confirms) << r.what;
  }
}

}  // namespace pad_test
