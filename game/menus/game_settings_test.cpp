// The game settings page on a menu Core: the BC mode read from and written to the sides' bytes, the
// rows and their choices placed with and without the BC row, the cursor around the hidden row, value
// wraps, the settings written back every field, DEFAULT, the ways out, and the defaults the boot
// writes (`Setting_Default`) with and without a row table.
#include "game/menus/game_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/rows/game_settings.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace game_settings_test {

using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kStart;
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
const std::vector<std::string> kLabels = {"GAME LEVEL", "TIME LIMIT", "ROUND", "SHORT CUT",
                                          "MEDAL MODE", "BCMODE",     "DEFAULT", "EXIT"};

class GameSettings : public ::testing::Test {
 protected:
  GameSettings() {
    p.t.place(brc_sym_Opt_GameSetting_cursor);
    // The boot executable's rows: a label each, all at x 64 and base y 112.
    p.rows(rows(), kLabels, 64, 112, 0);
    p.ear->heard();
  }
  static uint32_t rows() { return OptionMenu::settings.at(0).in(brc_sym_opt); }
  uint32_t u() { return core_addr(c, brc_sym_userinfo); }
  void unlock(int8_t level) { c.st(u(), UserInfo::phase, uint8_t(level)); }
  void bc(int8_t side1, int8_t side2) {
    c.st(u(), UserInfo::kind_option.at(0), side1);
    c.st(u(), UserInfo::kind_option.at(1), side2);
  }
  std::pair<int, int> bc() { return {c.ld(u(), UserInfo::kind_option.at(0)), c.ld(u(), UserInfo::kind_option.at(1))}; }
  int32_t value(int32_t r) { return c.ld(rows() + OptionRow::bytes * uint32_t(r), OptionRow::value); }
  void set_value(int32_t r, int32_t v) { c.st(rows() + OptionRow::bytes * uint32_t(r), OptionRow::value, v); }
  int32_t cursor() { return c.ld_s32(core_addr(c, brc_sym_Opt_GameSetting_cursor)); }
  void set_cursor(int32_t r) { c.st_u32(core_addr(c, brc_sym_Opt_GameSetting_cursor), uint32_t(r)); }
  std::vector<int32_t> field(uint32_t held0 = 0, uint32_t pressed0 = 0, uint32_t held1 = 0, uint32_t pressed1 = 0) {
    return p.field(&Opt_GameSetting, held0, pressed0, held1, pressed1);
  }
  // The settings bytes: time, rounds, level, medal, short cut.
  std::vector<int> settings() {
    return {c.ld(u(), UserInfo::rules.at(0)), c.ld(u(), UserInfo::rules.at(1)), c.ld(u(), UserInfo::rules.at(2)),
            c.ld(u(), UserInfo::rules_tail.at(1)), c.ld(u(), UserInfo::survival_direct)};
  }
  void set_settings(uint8_t time, uint8_t rounds, uint8_t level, uint8_t medal, uint8_t short_cut) {
    c.st(u(), UserInfo::rules.at(0), time);
    c.st(u(), UserInfo::rules.at(1), rounds);
    c.st(u(), UserInfo::rules.at(2), level);
    c.st(u(), UserInfo::rules_tail.at(1), medal);
    c.st(u(), UserInfo::survival_direct, short_cut);
  }

  menu_kit::option_page p{OPTION_GAME_SETTINGS};
  Core& c = p.c;
};

// Opening shows the saved settings: rows 0-4 from their bytes, the BC row from both sides' bytes,
// each row its own choice list; the cursor on GAME LEVEL.
TEST_F(GameSettings, OpeningReadsTheSettingsAndTheBcMode) {
  struct bc_case {
    int8_t side1, side2;
    int32_t row;
  };
  const bc_case cases[] = {{1, 1, 3}, {1, 0, 1}, {0, 1, 2}, {-1, 0, 4}, {-1, 1, 2}, {0, 0, 0}, {-1, -1, 4}, {5, -1, 1}};
  for (const bc_case& k : cases) {
    set_settings(3, 2, 5, 1, 1);
    bc(k.side1, k.side2);
    set_cursor(6);
    Opt_GameSetting(c, 0);
    EXPECT_EQ(value(5), k.row) << int(k.side1) << "," << int(k.side2);
    EXPECT_EQ(cursor(), 0);
    const int32_t want[5] = {5, 3, 2, 1, 1};
    for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(value(r), want[r]) << r;
    const int32_t counts[8] = {6, 4, 3, 2, 2, 5};
    for (int32_t r = 0; r < 6; ++r)
      EXPECT_EQ(c.ld(rows() + OptionRow::bytes * uint32_t(r), OptionRow::count), counts[r]) << r;
  }
}

// On the BC row the value goes into both sides' bytes every field: bit 0 side 1, bit 1 side 2, 4 both
// at random.
TEST_F(GameSettings, TheBcRowWritesBothSides) {
  unlock(3);
  const std::pair<int, int> want[5] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {-1, -1}};
  for (int32_t v = 0; v < 5; ++v) {
    bc(7, 7);
    Opt_GameSetting(c, 0);
    set_cursor(5);
    set_value(5, v);
    field();
    EXPECT_EQ(bc(), want[v]) << v;
  }
}

// Below unlock level 3 the BC row is neither drawn nor reached and the rows stand 48 apart (DEFAULT at
// 352, EXIT at 400); from 3 all eight stand 40 apart (112 to 392). Each choice at the row's place plus
// its own offsets, the chosen one bright.
TEST_F(GameSettings, RowsAndChoicesPlaced) {
  for (int8_t level : {2, 3}) {
    unlock(level);
    set_settings(3, 0, 0, 0, 0);
    Opt_GameSetting(c, 0);
    field();
    const int32_t spacing = level < 3 ? 48 : 40;
    const float top = p.dc(kLabels[0]).y;
    int32_t n = 0;
    for (int32_t r = 0; r < 8; ++r) {
      const draw_trace::dc_text t = p.dc(kLabels[size_t(r)]);
      if (r == 5 && level < 3) {
        EXPECT_TRUE(t.s.empty()) << "BCMODE hidden";
        continue;
      }
      EXPECT_EQ(t.x, 64.0f) << kLabels[size_t(r)];
      EXPECT_EQ(t.y - top, float(spacing * n)) << kLabels[size_t(r)] << " at level " << int(level);
      ++n;
    }
    // The time row's choices (the trace joins "60" and "99", 24 pixels apart, into one run).
    std::vector<std::string> times;
    const std::string y9 = std::to_string(112 + 9 + spacing);
    const std::string y10 = std::to_string(112 + 10 + spacing);
    for (const draw_trace::text& t : p.texts())
      if (int(t.y) == 112 + 9 + spacing || int(t.y) == 112 + 10 + spacing)
        times.push_back(t.s + "@" + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)) + (t.alpha == 0x80 ? " on" : ""));
    EXPECT_EQ(times, (std::vector<std::string>{"30@288," + y9, "60  99@336," + y10, "INFINITY@432," + y10 + " on"}))
        << int(level);
  }
}

// Up and Down step over the hidden BC row below level 3 and through it from 3; both wrap; each move
// plays 55.
TEST_F(GameSettings, CursorAroundTheHiddenRow) {
  struct move_case {
    int8_t level;
    int32_t from;
    uint32_t key;
    int32_t to;
  };
  const move_case cases[] = {{2, 4, kDown, 6}, {2, 6, kUp, 4}, {3, 4, kDown, 5}, {3, 6, kUp, 5},
                             {2, 0, kUp, 7},   {2, 7, kDown, 0}, {3, 2, kDown, 3}, {3, 5, kUp, 4}};
  for (const move_case& k : cases) {
    unlock(k.level);
    Opt_GameSetting(c, 0);
    set_cursor(k.from);
    EXPECT_EQ(field(k.key), std::vector<int32_t>{55}) << int(k.level) << " " << k.from;
    EXPECT_EQ(cursor(), k.to) << int(k.level) << " " << k.from;
  }
}

// Left and Right step the row's value with 55, wrapping over its choices, and the row's byte follows in
// that field; on DEFAULT and EXIT only the sound plays.
TEST_F(GameSettings, ValuesWrapAndAreWrittenBack) {
  struct step_case {
    const char* what;
    int32_t row, start;
    uint32_t key;
    int32_t after;
  };
  const step_case cases[] = {{"Left on BEGINNER", 0, 0, kLeft, 5},  {"Right on INFINITY", 1, 3, kRight, 0},
                             {"Right on 5 rounds", 2, 2, kRight, 0}, {"Left on SHORT CUT OFF", 3, 0, kLeft, 1},
                             {"Right on MEDAL ON", 4, 1, kRight, 0}, {"Right on NORMAL", 0, 2, kRight, 3}};
  for (const step_case& k : cases) {
    set_settings(0, 0, 0, 0, 0);
    Opt_GameSetting(c, 0);
    set_cursor(k.row);
    set_value(k.row, k.start);
    EXPECT_EQ(field(k.key), std::vector<int32_t>{55}) << k.what;
    EXPECT_EQ(value(k.row), k.after) << k.what;
    const uint32_t byte_index[5] = {2, 0, 1, 4, 3};  // the row's place in settings()
    EXPECT_EQ(settings()[byte_index[k.row]], k.after) << k.what;
  }
  for (int32_t row : {6, 7}) {
    Opt_GameSetting(c, 0);
    set_cursor(row);
    const std::vector<int> before = settings();
    EXPECT_EQ(field(kLeft), std::vector<int32_t>{55}) << row;
    EXPECT_EQ(settings(), before) << row;
    EXPECT_EQ(cursor(), row);
  }
}

// DEFAULT with Circle restores the settings and clears the BC mode even while its row is hidden; the
// rows show the defaults.
TEST_F(GameSettings, DefaultRestoresEverything) {
  unlock(1);
  set_settings(0, 2, 5, 1, 1);
  bc(-1, -1);
  Opt_GameSetting(c, 0);
  set_cursor(6);
  EXPECT_EQ(field(0, kCircle), std::vector<int32_t>{57});
  EXPECT_EQ(settings(), (std::vector<int>{2, 1, 2, 0, 0}));
  EXPECT_EQ(bc(), std::make_pair(0, 0));
  const int32_t want[6] = {2, 2, 1, 0, 0, 0};
  for (int32_t r = 0; r < 6; ++r) EXPECT_EQ(value(r), want[r]) << r;
}

// Start or Cross (either pad) play 59 and set the cursor to -1, and the row is not written that
// field; EXIT's Circle plays 57 the same way. The next field closes the page, drawing nothing.
TEST_F(GameSettings, LeavingClosesOnTheNextField) {
  struct leave_case {
    int32_t row;
    uint32_t pressed0, pressed1;
    int32_t sound;
  };
  const leave_case cases[] = {{0, kStart, 0, 59}, {3, 0, kCross, 59}, {7, kCircle, 0, 57}};
  for (const leave_case& k : cases) {
    c.st(brc_sym_opt, OptionMenu::page, OPTION_GAME_SETTINGS | OPTION_PASSWORD);
    set_settings(1, 1, 1, 0, 0);
    Opt_GameSetting(c, 0);
    set_cursor(k.row);
    set_value(0, 4);
    EXPECT_EQ(field(0, k.pressed0, 0, k.pressed1), std::vector<int32_t>{k.sound}) << k.row;
    EXPECT_EQ(cursor(), -1) << k.row;
    EXPECT_EQ(settings()[2], 1) << k.row << ": the level row not written";
    EXPECT_TRUE(p.open(OPTION_GAME_SETTINGS));
    EXPECT_TRUE(field(0, kStart).empty()) << k.row << ": the closing field plays nothing";
    EXPECT_EQ(c.ld(brc_sym_opt, OptionMenu::page), OPTION_PASSWORD) << k.row;
    EXPECT_TRUE(draw_trace::dc_texts(c).empty()) << k.row;
  }
}

// The boot's defaults: time index 2 and rounds 1 (the 16-bit 258), level 2, both BC bytes, medal and
// short cut 0; with a row table its values follow, the rest of the table untouched.
TEST_F(GameSettings, SettingDefaultWithAndWithoutRows) {
  for (uint32_t table : {0u, 0x1B00000u}) {
    set_settings(0, 2, 5, 1, 1);
    bc(1, -1);
    if (table != 0) c.fill(table, 0x5A, OptionRow::bytes * 8);
    Setting_Default(c, table);
    EXPECT_EQ(c.ld_u16(UserInfo::rules.at(0).in(u())), 258) << table;
    EXPECT_EQ(settings(), (std::vector<int>{2, 1, 2, 0, 0})) << table;
    EXPECT_EQ(bc(), std::make_pair(0, 0)) << table;
    if (table == 0) continue;
    const int32_t want[6] = {2, 2, 1, 0, 0, 0};
    for (uint32_t r = 0; r < 6; ++r) EXPECT_EQ(c.ld(table + OptionRow::bytes * r, OptionRow::value), want[r]) << r;
    EXPECT_EQ(c.ld_u32(table + OptionRow::bytes * 6 + 12), 0x5A5A5A5Au) << "DEFAULT's row kept";
    EXPECT_EQ(c.ld_u32(table), 0x5A5A5A5Au) << "the labels kept";
  }
}

// Setting_Init fills another table from the lists at another address, as the page's opening does.
TEST_F(GameSettings, SettingInitTakesTheListsFromTheTable) {
  set_settings(1, 2, 3, 1, 0);
  bc(0, 1);
  const uint32_t table = 0x1B00000, lists = 0x1B10000;
  Setting_Init(c, table, lists);
  const uint32_t at[6] = {0, 96, 160, 208, 208, 240};
  const int32_t want[6] = {3, 1, 2, 0, 1, 2};
  for (uint32_t r = 0; r < 6; ++r) {
    EXPECT_EQ(c.ld(table + OptionRow::bytes * r, OptionRow::choices), lists + at[r]) << r;
    EXPECT_EQ(c.ld(table + OptionRow::bytes * r, OptionRow::value), want[r]) << r;
  }
}

}  // namespace game_settings_test
