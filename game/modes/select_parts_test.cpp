// The select parts over the screens' kit: the quick select's set-up, a side's input and cursor, the
// completion tests of both screens, the decide buttons' hold counters and the colours they earn, the
// handicap, and the full select's pictures of a side.
#include "game/modes/select_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/quick_select.h"
#include "game/menus/rows/quick_select.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/select_draw.h"
#include "game/menus/select.h"
#include "game/menus/select_draw.h"
#include "game/menus/select_input.h"
#include "game/modes/survival.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/records/training.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"
#include "testing/screen_kit.h"

namespace select_parts_test {

using screen_kit::field_record;
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kL2 = 0x01, kR2 = 0x02, kL1 = 0x04, kR1 = 0x08;
constexpr uint32_t kTriangle = 0x10, kCircle = 0x20, kCross = 0x40, kSquare = 0x80, kStart = 0x800;
constexpr uint32_t kRunRecord = 0x1C40000;  // the training and survival records, clear of the rows

class SelectParts : public screen_kit::screen_test {
 protected:
  // The host at the title; the records' word, the list copied where the quick select keeps it, the
  // mode word, the unlock status, the entry cursors on 1 and 2 and no fighter entered.
  void open(uint32_t mode, uint32_t status = 0) {
    name_job(15, "QuickSelectMain");
    ASSERT_NO_FATAL_FAILURE(open_screen());
    Core& k = c();
    k.st_u32(core_addr(k, brc_sym_tr_info), kRunRecord);
    k.st_u32(core_addr(k, brc_sym_sv_info), kRunRecord);
    k.st(brc_sym_g_info, GameInfo::mode, mode);
    k.st_u32(brc_sym_LimitStatus, status);
    for (uint32_t s = 0; s < 2; ++s) {
      k.st(brc_sym_g_info, GameInfo::byte_34.at(s), uint8_t(0));
      k.st(brc_sym_g_info, GameInfo::over_mark.at(s), uint8_t(1 + s));
      k.st(brc_sym_g_info, GameInfo::handicap.at(s), 0);
    }
    qselect_init(k, records());
  }
  uint32_t records() { return core_addr(c(), brc_sym_QuickSelectRecords); }
  uint32_t record(int32_t side) { return QuickSelectRecords::side.at(uint32_t(side)).in(records()); }
  int32_t chosen(int32_t side) { return c().ld(record(side), QuickSelectRecord::chosen); }
  int32_t row(int32_t side) { return c().ld(record(side), QuickSelectRecord::row); }
  int32_t column(int32_t side) { return c().ld(record(side), QuickSelectRecord::column); }
  int32_t colour(int32_t side) { return c().ld(record(side), QuickSelectRecord::colour); }
  // The pad's words as the field's read left them.
  void pad(int32_t p, uint32_t held, uint32_t pressed) {
    const uint32_t at = PadPorts::port.at(uint32_t(p)).in(core_addr(c(), brc_sym_PadWork));
    c().st(at, PadWork::held, held);
    c().st(at, PadWork::pressed, pressed);
  }
  // One field of a side's input with a pad's words (the other pad idle).
  void operate(int32_t side, int32_t p, uint32_t held, uint32_t pressed = 0) {
    pad(p, held, pressed);
    pad(p ^ 1, 0, 0);
    qsel_operate(c(), side, records(), brc_sym_QuickSelectNames);
  }
  // A fresh press of a direction: the repeat counter back to the first field of a hold.
  void move(int32_t side, int32_t p, uint32_t dir) {
    pad(p, 0, 0);
    qsel_operate(c(), side, records(), brc_sym_QuickSelectNames);
    operate(side, p, dir);
  }
  void place(int32_t side, int32_t r, int32_t col) {
    c().st(record(side), QuickSelectRecord::row, r);
    c().st(record(side), QuickSelectRecord::column, col);
  }
  int16_t character(int32_t side) {
    return c().ld(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
  }
  int8_t hold(int32_t side) { return c().ld(brc_sym_sc, SystemControl::hold.at(uint32_t(side))); }
  uint8_t extra() { return c().ld(brc_sym_sc, SystemControl::extra_colour); }
};

// The set-up: handicaps outside 1..8 become 8 in both places; a side with its entry flag starts on
// its character and colour, any other chooses again from its entry cursor's cell turned on its side
// (TS, id 11, stands in the left column's eighth entry); counters, extra bits cleared, no stage.
TEST_F(SelectParts, TheQuickSelectStartsFromTheEntries) {
  ASSERT_NO_FATAL_FAILURE(open_screen());
  Core& k = c();
  const uint32_t ids = core_addr(k, brc_sym_PlayerCharacterId);
  k.st(brc_sym_g_info, GameInfo::handicap.at(0), 9);
  k.st(brc_sym_g_info, GameInfo::handicap.at(1), 3);
  k.st(brc_sym_g_info, GameInfo::byte_34.at(0), uint8_t(1));
  k.st(ids, PlayerCharacterId::side.at(0), int16_t(16));
  k.st(brc_sym_g_info, GameInfo::side_state.at(0), uint8_t(7));
  k.st(brc_sym_g_info, GameInfo::byte_34.at(1), uint8_t(0));
  k.st(brc_sym_g_info, GameInfo::over_mark.at(1), uint8_t(11));
  k.st(ids, PlayerCharacterId::side.at(1), int16_t(5));
  k.st(brc_sym_sc, SystemControl::hold.at(0), int8_t(9));
  k.st(brc_sym_sc, SystemControl::extra_colour, uint8_t(3));
  qselect_init(k, records());
  EXPECT_EQ(k.ld(brc_sym_g_info, GameInfo::handicap.at(0)), 8);
  EXPECT_EQ(k.ld(core_addr(k, brc_sym_sel_hande), SelectWords::side.at(0)), 8);
  EXPECT_EQ(k.ld(core_addr(k, brc_sym_sel_hande), SelectWords::side.at(1)), 3);
  EXPECT_EQ(chosen(0), 16);
  EXPECT_EQ(colour(0), 7);
  EXPECT_EQ(row(0), 7) << "DZ's cell (7, 1)";
  EXPECT_EQ(column(0), 1);
  EXPECT_EQ(chosen(1), 0);
  EXPECT_EQ(colour(1), -1);
  EXPECT_EQ(character(1), 0);
  EXPECT_EQ(row(1), 7) << "TS's cell (7, 0)";
  EXPECT_EQ(column(1), 0);
  EXPECT_EQ(k.ld(QuickSelectNames::row.at(14).in(brc_sym_QuickSelectNames), QuickSelectName::id), 11)
      << "the list's row under that cursor";
  EXPECT_EQ(hold(0), 0);
  EXPECT_EQ(extra(), 0);
  EXPECT_EQ(k.ld(brc_sym_sc, SystemControl::stage_choice), 0xFF);
  // An entry cursor of no character (0 after a cancel) starts on the first entry.
  k.st(brc_sym_g_info, GameInfo::over_mark.at(1), uint8_t(0));
  qselect_init(k, records());
  EXPECT_EQ(row(1), 0);
  EXPECT_EQ(column(1), 0);
}

// The columns by unlock status (story mode stopping at level 2): Up from the first entry reaches each
// column's last, Down from there wraps to the first.
TEST_F(SelectParts, TheColumnsFollowTheUnlockLevel) {
  struct level {
    uint32_t status, mode;
    int32_t left, right;
  };
  const level levels[] = {{0, 1, 7, 7},      {1, 1, 8, 7},      {2, 1, 8, 8},      {3, 1, 7, 7},
                          {4, 1, 9, 8},      {5, 1, 9, 9},      {6, 1, 7, 7},      {1, 0x2001, 8, 7},
                          {2, 0x2001, 8, 8}, {4, 0x2001, 8, 8}, {5, 0x2001, 8, 8}};
  ASSERT_NO_FATAL_FAILURE(open(1));
  for (const level& l : levels) {
    c().st(brc_sym_g_info, GameInfo::mode, l.mode);
    c().st_u32(brc_sym_LimitStatus, l.status);
    for (int32_t col = 0; col < 2; ++col) {
      place(0, 0, col);
      move(0, 0, kUp);
      EXPECT_EQ(row(0), (col == 0 ? l.left : l.right) - 1) << "status " << l.status << " mode " << l.mode;
      move(0, 0, kDown);
      EXPECT_EQ(row(0), 0) << "status " << l.status;
    }
  }
}

// Left or Right switch columns only onto an entry the other column has; a held direction repeats on
// the hold's 21st field, not before.
TEST_F(SelectParts, SidewaysNeedsTheOtherColumnsEntry) {
  ASSERT_NO_FATAL_FAILURE(open(1, 1));  // 8 left, 7 right
  place(0, 7, 0);
  move(0, 0, kRight);
  EXPECT_EQ(column(0), 0) << "the right column has no eighth entry";
  place(0, 6, 0);
  move(0, 0, kRight);
  EXPECT_EQ(column(0), 1);
  move(0, 0, kLeft);
  EXPECT_EQ(column(0), 0);
  operate(0, 0, 0);
  std::vector<int32_t> rows;
  for (int n = 0; n < 21; ++n) {
    operate(0, 0, kDown);
    rows.push_back(row(0));
  }
  EXPECT_EQ(rows.front(), 7);
  EXPECT_EQ(rows[19], 7) << "no repeat before the 21st field";
  EXPECT_EQ(rows[20], 0);
}

// The decide buttons give colours 0..4 (Circle first when several are pressed); the other side's
// character in its colour gives 5. The choice enters the character, clears the deciding pad's press.
TEST_F(SelectParts, TheDecideButtonGivesTheColour) {
  struct press {
    uint32_t pressed;
    int32_t colour;
  };
  const press presses[] = {{kCircle, 0}, {kCross, 1}, {kSquare, 2}, {kTriangle, 3}, {kStart, 4}, {kStart | kCross, 1}};
  ASSERT_NO_FATAL_FAILURE(open(3));
  for (const press& p : presses) {
    c().st(record(0), QuickSelectRecord::chosen, 0);
    place(0, 1, 1);  // ML, id 4
    operate(0, 0, 0, p.pressed);
    EXPECT_EQ(chosen(0), 4);
    EXPECT_EQ(colour(0), p.colour) << std::hex << p.pressed;
    EXPECT_EQ(character(0), 4);
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::side_state.at(0)), p.colour);
    EXPECT_EQ(c().ld(PadPorts::port.at(0).in(core_addr(c(), brc_sym_PadWork)), PadWork::pressed), 0u);
  }
  place(1, 1, 1);
  operate(1, 1, 0, kCross);
  EXPECT_EQ(colour(1), 5) << "ML in the other side's colour 1";
  place(0, 1, 1);
  c().st(record(0), QuickSelectRecord::chosen, 0);
  operate(0, 0, 0, kSquare);
  EXPECT_EQ(colour(0), 2) << "a colour the other side did not take";
}

// Above unlock level 2 the decision sets the side's variant byte: 0 without R2, 2 with R2, with R2
// and L2 4 for KY and 6 for the others; at level 2 the byte is left alone.
TEST_F(SelectParts, R2AndL2PickTheVariant) {
  struct variant {
    uint8_t level;
    uint32_t held;
    int32_t entry, col;  // KY at (0, 1), SL at (0, 0)
    uint8_t want;
  };
  const variant cases[] = {{3, 0, 0, 0, 0},       {3, kR2, 0, 0, 2},   {3, kR2 | kL2, 0, 1, 4},
                           {3, kR2 | kL2, 0, 0, 6}, {3, kL2, 0, 0, 0}, {2, kR2, 0, 0, 9}};
  ASSERT_NO_FATAL_FAILURE(open(1));
  for (const variant& v : cases) {
    c().st(brc_sym_userinfo, UserInfo::phase, v.level);
    c().st(brc_sym_userinfo, UserInfo::character_kind.at(0), uint8_t(9));
    c().st(record(0), QuickSelectRecord::chosen, 0);
    place(0, v.entry, v.col);
    operate(0, 0, v.held, kCircle);
    EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::character_kind.at(0)), v.want)
        << "level " << int(v.level) << " held " << v.held << " column " << v.col;
  }
}

// A chosen side: R1 on its own pad cancels (its character and entry bytes cleared); the cursor no
// longer moves. L1 marks the stage of the character under the cursor, chosen or not.
TEST_F(SelectParts, R1CancelsAndL1MarksTheStage) {
  ASSERT_NO_FATAL_FAILURE(open(3));
  place(0, 4, 1);  // FA, id 10
  operate(0, 0, 0, kL1);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::stage_choice), 10);
  operate(0, 0, 0, kCircle);
  c().st(brc_sym_g_info, GameInfo::byte_34.at(0), uint8_t(1));
  c().st(brc_sym_g_info, GameInfo::over_mark.at(0), uint8_t(10));
  move(0, 0, kDown);
  EXPECT_EQ(row(0), 4) << "a chosen cursor stays";
  operate(0, 1, 0, kR1);
  EXPECT_EQ(chosen(0), 10) << "the other pad cannot cancel";
  operate(0, 0, 0, kR1);
  EXPECT_EQ(chosen(0), 0);
  EXPECT_EQ(character(0), 0);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::byte_34.at(0)), 0);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::over_mark.at(0)), 0);
}

// In training the practising side's pad drives both sides: the dummy's cursor and its decision come
// from it, and the dummy's cancel still needs the dummy's own pad.
TEST_F(SelectParts, TrainingsPlayerChoosesTheDummy) {
  ASSERT_NO_FATAL_FAILURE(open(0x101));
  c().st(kRunRecord, TrainingInfo::side, 0);
  operate(1, 0, 0, kCircle);
  EXPECT_EQ(chosen(1), 2) << "the dummy takes TO from pad 0";
  operate(1, 0, 0, kR1);
  EXPECT_EQ(chosen(1), 2);
  operate(1, 1, 0, kR1);
  EXPECT_EQ(chosen(1), 0) << "R1 on the second pad cancels the dummy";
}

// The handicap: R1 without L1 lowers it 8, 7 .. 1, 8 with g_info following; the quick select's
// versus shows "VITAL" and the value in the DC font for each side still choosing.
TEST_F(SelectParts, TheHandicapWrapsAndShows) {
  ASSERT_NO_FATAL_FAILURE(open(0x803));
  std::vector<int32_t> levels;
  for (int n = 0; n < 9; ++n) {
    pad(1, kR1, kR1);
    disp_hande(c(), 1, 1);
    levels.push_back(c().ld(brc_sym_g_info, GameInfo::handicap.at(1)));
  }
  EXPECT_EQ(levels, (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1, 8, 7}));
  pad(1, kR1 | kL1, kR1 | kL1);
  disp_hande(c(), 1, 1);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::handicap.at(1)), 7) << "R1 with L1 changes nothing";
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_sel_hande), SelectWords::side.at(1)), 7);
  // Drawn through the quick select's field.
  start(15);
  c().st(record(0), QuickSelectRecord::chosen, 1);
  const field_record r = step();
  std::vector<std::string> vital;
  for (const draw_trace::dc_text& t : r.dc_texts)
    if (t.s == "VITAL" || t.s == "7") vital.push_back(t.s + "@" + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)));
  EXPECT_EQ(vital, (std::vector<std::string>{"VITAL@448,416", "7@" + std::to_string(528 + 2 * 8) + ",416"})) << "only side 1 is still choosing";
}

// The quick select's completion by the mode word.
TEST_F(SelectParts, TheQuickSelectCompletesByTheModeWord) {
  struct mode_case {
    uint32_t mode;
    bool chose0, chose1;
    int32_t want;
  };
  const mode_case cases[] = {{1, true, false, 1},       {1, false, true, 0},      {2, false, true, 1},
                             {2, true, false, 0},       {3, true, false, 0},      {3, true, true, 1},
                             {0x801, true, false, 0},   {0x801, true, true, 1},   {0x101, true, false, 0},
                             {0x102, true, true, 1},    {0x4001, false, true, 0}, {0x4002, true, true, 1},
                             {0x201, false, true, 1},   {0x201, true, false, 0},  {0x2001, true, false, 1},
                             {0x2001, false, true, 0},  {0x400, true, true, 0},   {0, true, true, 0}};
  ASSERT_NO_FATAL_FAILURE(open(1));
  c().st(kRunRecord, SvInfo::side, 1);  // survival's side 1
  c().st(core_addr(c(), brc_sym_story), StoryProgress::side, 0);
  for (const mode_case& m : cases) {
    c().st(brc_sym_g_info, GameInfo::mode, m.mode);
    c().st(record(0), QuickSelectRecord::chosen, m.chose0 ? 3 : 0);
    c().st(record(1), QuickSelectRecord::chosen, m.chose1 ? 4 : 0);
    EXPECT_EQ(chk_selectplayer_quick(c(), records()), m.want) << std::hex << m.mode << " " << m.chose0 << m.chose1;
  }
}

// The full select's completion over its states and its own mode word.
TEST_F(SelectParts, TheFullSelectCompletesBySelMode) {
  struct mode_case {
    uint32_t mode;
    bool chose0, chose1;
    int32_t want;
  };
  const mode_case cases[] = {{1, true, false, 1},      {2, false, true, 1},      {2, true, false, 0},
                             {0x201, true, false, 1},  {0x2002, false, true, 1}, {0x2002, true, false, 0},
                             {3, true, false, 0},      {3, true, true, 1},       {0x102, false, true, 0},
                             {0x4001, true, true, 1},  {0x100, true, true, 1},   {0, true, true, 0}};
  ASSERT_NO_FATAL_FAILURE(open(1));
  for (const mode_case& m : cases) {
    c().st_u32(core_addr(c(), brc_sym_sel_mode), m.mode);
    c().st(core_addr(c(), brc_sym_sel_state), SelectHalves::side.at(0), int16_t(m.chose0 ? 4 : 0));
    c().st(core_addr(c(), brc_sym_sel_state), SelectHalves::side.at(1), int16_t(m.chose1 ? 1 : 0));
    EXPECT_EQ(chk_selectplayer(c()), m.want) << std::hex << m.mode << " " << m.chose0 << m.chose1;
  }
}

// The hold counters: counting while a decide button is held (training reading the trainee's pad for
// both sides), -1 on release, frozen at -1 or past 14; the extra bit with two buttons held past 14; a
// side without a character back to 0 with its bit cleared.
TEST_F(SelectParts, TheHoldCountersCountTheDecideButtons) {
  ASSERT_NO_FATAL_FAILURE(open(3));
  const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
  c().st(ids, PlayerCharacterId::side.at(0), int16_t(3));
  c().st(ids, PlayerCharacterId::side.at(1), int16_t(4));
  std::vector<int32_t> counts;
  for (int n = 0; n < 16; ++n) {
    pad(0, kCircle | (n >= 14 ? kCross : 0), 0);
    pad(1, n < 2 ? kStart : 0, 0);
    select_push_chk(c());
    counts.push_back(hold(0));
  }
  EXPECT_EQ(counts.back(), 15) << "frozen once past 14";
  EXPECT_EQ(counts[13], 14);
  EXPECT_EQ(extra(), 1) << "two buttons as the count passed 14";
  EXPECT_EQ(hold(1), -1) << "released after two fields";
  pad(1, kStart, 0);
  select_push_chk(c());
  EXPECT_EQ(hold(1), -1) << "-1 stays";
  c().st(ids, PlayerCharacterId::side.at(0), int16_t(0));
  select_push_chk(c());
  EXPECT_EQ(hold(0), 0);
  EXPECT_EQ(extra(), 0);
  // A side never counted: none held stays 0.
  c().st(ids, PlayerCharacterId::side.at(0), int16_t(3));
  pad(0, 0, 0);
  select_push_chk(c());
  EXPECT_EQ(hold(0), 0);
  // Training: pad 0 (the trainee's) counts for both sides.
  c().st(brc_sym_g_info, GameInfo::mode, 0x101u);
  c().st(kRunRecord, TrainingInfo::side, 0);
  c().st(brc_sym_sc, SystemControl::hold.at(1), int8_t(0));
  pad(0, kTriangle, 0);
  pad(1, 0, 0);
  select_push_chk(c());
  EXPECT_EQ(hold(1), 1);
}

// The colour upgrade: a count past 14 and a colour 0..4 takes its extra colour (+6) where usecol
// opens it, watch mode folds 9 and 10 back to 3 and 4, the extra bit with usecol bit 5 gives 5.
TEST_F(SelectParts, TheExtraColours) {
  struct upgrade {
    int8_t hold;
    uint8_t colour;
    uint16_t usecol;
    int32_t watch;
    bool extra;
    uint8_t want;
  };
  const upgrade cases[] = {{15, 0, 0x0040, 0, false, 6}, {14, 0, 0x0040, 0, false, 0}, {15, 0, 0x0000, 0, false, 0},
                           {15, 3, 0x0200, 0, false, 9}, {15, 3, 0x0200, 1, false, 3}, {15, 4, 0x0400, 2, false, 4},
                           {15, 2, 0x0100, 0, true, 8},  {15, 2, 0x0120, 0, true, 5},  {15, 5, 0xFFFF, 0, true, 5},
                           {15, 6, 0xFFFF, 0, false, 6}, {-1, 1, 0xFFFF, 0, true, 1}};
  ASSERT_NO_FATAL_FAILURE(open(1));
  c().st(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), int16_t(7));
  c().st(brc_sym_g_info, GameInfo::side_state.at(1), uint8_t(2));
  for (const upgrade& u : cases) {
    c().st(brc_sym_sc, SystemControl::hold.at(0), u.hold);
    c().st(brc_sym_sc, SystemControl::hold.at(1), int8_t(0));
    c().st(brc_sym_g_info, GameInfo::side_state.at(0), u.colour);
    c().st(brc_sym_userinfo, UserInfo::usecol.at(6), u.usecol);
    c().st(brc_sym_g_info, GameInfo::watch, u.watch);
    c().st(brc_sym_sc, SystemControl::extra_colour, uint8_t(u.extra ? 1 : 0));
    change_extra_color(c());
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::side_state.at(0)), u.want)
        << "hold " << int(u.hold) << " colour " << int(u.colour) << " usecol " << std::hex << u.usecol;
  }
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::side_state.at(1)), 2) << "side 1 never held";
}

// A decided side's state counts down to 1 over the field's icon, a white box over its cell each
// field of it; the bust-up waits out its reload count before it shows again.
TEST_F(SelectParts, TheChoiceFlashesAndTheBustReloads) {
  ASSERT_NO_FATAL_FAILURE(open(1));
  const uint32_t state_at = core_addr(c(), brc_sym_sel_state);
  c().st(core_addr(c(), brc_sym_sel_chara), SelectHalves::side.at(0), int16_t(3));
  c().st(state_at, SelectHalves::side.at(0), SELECT_DECIDED);
  std::vector<int16_t> states;
  std::vector<size_t> boxes;
  for (int n = 0; n < 4; ++n) {
    const size_t before = draw_trace::boxes(c()).size();
    disp_icon(c(), 0);
    boxes.push_back(draw_trace::boxes(c()).size() - before);
    states.push_back(c().ld(state_at, SelectHalves::side.at(0)));
  }
  EXPECT_EQ(states, (std::vector<int16_t>{3, 2, 1, 1}));
  EXPECT_EQ(boxes, (std::vector<size_t>{1, 1, 1, 0}));
  const uint32_t reload_at = core_addr(c(), brc_sym_sel_reload);
  c().st(reload_at, SelectHalves::side.at(0), int16_t(2));
  c().st_u32(core_addr(c(), brc_sym_sel_file), 0);
  disp_bust(c(), 0, 160);
  EXPECT_EQ(c().ld(reload_at, SelectHalves::side.at(0)), 1);
  EXPECT_TRUE(draw_trace::sprites(c(), SELECT_BUST_SLOT).empty());
}

}  // namespace select_parts_test
