// The name entry, driven field by field by a pad script through the credit line, proved by the
// line and cursor it draws, the work it leaves and the names the high-score tables get.
#include "game/menus/name_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/credit.h"
#include "game/menus/menu_kit.h"
#include "game/system/records.h"

namespace name_entry_test {

constexpr uint32_t kSquare = 0x80, kStart = 0x800, kLeft = 0x8000, kRight = 0x2000;
constexpr int32_t kX = 160, kY = 2, kOffset = 6;  // the line about x 160, at y 2 + the HUD offset

// Side 0 in name entry after a game over with 45,000 points as character 7 (second in its table and
// in the total), its attack buttons Square and Cross. Each field is one call of the credit line.
struct entry : menu_kit::menu_core {
  entry(uint32_t mode_word = 0x1) {
    keys(0, kSquare, 0x40, 0, 0);
    c.st(brc_sym_userinfo, UserInfo::margin.at(0), kOffset);
    HighScore_Clear(c, tables());
    mode(mode_word);
    c.st(brc_sym_g_info, GameInfo::over_mark.at(0), uint8_t(7));
    c.st(brc_sym_g_info, GameInfo::score.at(0), 45000);
    c.st(credit(0), CreditState::state, CREDIT_CONTINUE);
    c.st(credit(0), CreditState::countdown, 1);
    CreditExecute(c);  // the countdown ends: game over into both tables
  }
  uint32_t tables() { return UserInfo::high_scores.in(brc_sym_userinfo); }
  uint32_t work() { return CreditState::entry.in(credit(0)); }
  int32_t position() { return c.ld(work(), NameEntryWork::position); }
  int32_t letter() { return c.ld(work(), NameEntryWork::letter); }
  std::string name() { return text_at(NameEntryWork::name.in(work())); }
  std::string stored(uint32_t table, uint32_t row) { return text_at(HighScore_GetName(c, tables(), table, row)); }

  // One field: the pad's held word (newly pressed: what was not held the field before).
  int32_t field(uint32_t held = 0) {
    press(0, held & ~last_);
    hold(0, held);
    last_ = held;
    clear_list();
    return Cr_NameEntry(c, 0, kX, kY);
  }
  void fields(int n, uint32_t held = 0) {
    for (int i = 0; i < n; ++i) field(held);
  }
  // Presses of a button on successive fields, each let go in the field after.
  void taps(int n, uint32_t button) {
    for (int i = 0; i < n; ++i) {
      field(button);
      field();
    }
  }
  uint32_t last_ = 0;
};

TEST(NameEntry, ConfirmsOnlyAfterTheFirstSixtyFields) {
  entry f;
  ASSERT_EQ(f.c.ld(f.credit(0), CreditState::state), CREDIT_NAME_ENTRY);
  EXPECT_EQ(f.name(), "    ");
  f.field();  // field 1
  for (int k = 2; k <= 60; k += 2) {
    f.field(kSquare);
    f.field();
  }
  EXPECT_EQ(f.position(), 0) << "sixty fields of presses and nothing confirmed";
  f.field(kRight);  // a move
  EXPECT_EQ(f.letter(), 2);
  f.field(kSquare);
  EXPECT_EQ(f.position(), 1);
  EXPECT_EQ(f.name(), "BB  ") << "the next cell starts on the letter just confirmed";
  EXPECT_EQ(f.field(kStart), 1) << "START is no attack button";
  EXPECT_EQ(f.position(), 1);
}

TEST(NameEntry, TheLineAndTheCursorBox) {
  entry f;
  f.fields(61);
  f.field(kSquare);
  f.field();
  ASSERT_EQ(f.position(), 1);
  // "RANK IN AA  ": 12 cells about x 160, so from x 88; the name from 88 + 96; y 2 + 6.
  const std::vector<draw_trace::text> t = f.texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].s, "RANK IN AA");
  EXPECT_EQ(t[0].x, 88);
  EXPECT_EQ(t[0].y, 8);
  const std::vector<draw_trace::prim> b = f.boxes();
  ASSERT_EQ(b.size(), 1u);
  // The cell under the cursor, the second of the name: x' = 88 + 12, the box from x' + 95 to x' + 109.
  EXPECT_EQ(std::vector<float>({b[0].x0(), b[0].y0(), b[0].x1(), b[0].y1()}), std::vector<float>({195, 6, 209, 26}));
  EXPECT_EQ(b[0].v[0].rgba, 0x40FFFF00u) << "0x8000FFFF in GS order";
}

TEST(NameEntry, HoldingMovesOnFields1_21_25_29) {
  entry f;
  std::vector<int32_t> moved_on;
  for (int k = 1; k <= 30; ++k) {
    const int32_t before = f.letter();
    f.field(kRight);
    if (f.letter() != before) moved_on.push_back(k);
  }
  EXPECT_EQ(moved_on, std::vector<int32_t>({1, 21, 25, 29}));
  EXPECT_EQ(f.letter(), 5);
  EXPECT_EQ(f.name(), "E   ");
  f.field();
  f.field(kLeft);
  EXPECT_EQ(f.letter(), 4) << "a field without a direction starts the repeat again";
}

// The letter under the cursor by a row of taps, at the first three cells and at the fourth.
TEST(NameEntry, LettersWrapAndTheFourthCellHoldsOnlyTheMarks) {
  entry f;
  f.taps(1, kLeft);
  EXPECT_EQ(f.letter(), 0) << "A, Left: the blank";
  f.taps(1, kLeft);
  EXPECT_EQ(f.letter(), NAME_LETTER_END) << "below the blank: the end mark";
  f.taps(1, kRight);
  EXPECT_EQ(f.letter(), 0) << "past the end mark: the blank";
  f.fields(60);
  f.taps(1, kRight);  // A
  for (int i = 0; i < 3; ++i) f.taps(1, kSquare);
  ASSERT_EQ(f.position(), 3);
  EXPECT_EQ(f.letter(), NAME_LETTER_END);
  EXPECT_EQ(f.name(), "AAA>");
  const int32_t want[] = {NAME_LETTER_BACK, NAME_LETTER_END, NAME_LETTER_BACK, NAME_LETTER_END, NAME_LETTER_BACK};
  const uint32_t moves[] = {kLeft, kLeft, kRight, kRight, kRight};
  for (int i = 0; i < 5; ++i) {
    f.taps(1, moves[i]);
    EXPECT_EQ(f.letter(), want[i]) << "tap " << i;
  }
  EXPECT_EQ(f.name(), "AAAd");
}

TEST(NameEntry, TheBackMark) {
  entry f;
  f.fields(60);
  f.taps(1, kRight);   // B
  f.taps(1, kSquare);  // B confirmed, the second cell on B
  f.taps(1, kLeft);    // A
  f.taps(1, kSquare);  // A confirmed, the third cell on A
  f.taps(3, kRight);   // D
  f.taps(1, kSquare);
  ASSERT_EQ(f.name(), "BAD>");
  f.taps(1, kLeft);  // the back mark at the fourth cell
  f.taps(1, kSquare);
  EXPECT_EQ(f.position(), 2);
  EXPECT_EQ(f.letter(), 4) << "back on the third cell's D";
  EXPECT_EQ(f.name(), "BAD ");
  f.taps(3, kLeft);  // C, B, A
  f.taps(3, kLeft);  // the blank, the end mark, the back mark
  f.taps(1, kSquare);
  EXPECT_EQ(f.position(), 1);
  EXPECT_EQ(f.letter(), 1) << "the second cell's A";
  EXPECT_EQ(f.name(), "BA  ") << "the third cell blanked";
  f.taps(1, kSquare);  // A again: the third cell
  f.taps(3, kLeft);
  f.taps(1, kSquare);  // back from the third cell
  f.taps(3, kLeft);    // from the second cell's A: the blank, the end mark, the back mark
  f.taps(1, kSquare);
  EXPECT_EQ(f.position(), 0);
  EXPECT_EQ(f.name(), "B   ");
  f.taps(1, kRight);  // C
  f.taps(1, kLeft);   // B
  f.taps(1, kLeft);   // A
  f.taps(1, kLeft);   // the blank
  f.taps(1, kLeft);   // the end mark
  f.taps(1, kLeft);   // the back mark
  f.taps(1, kSquare);
  EXPECT_EQ(f.position(), 0) << "nothing before the first cell";
  EXPECT_EQ(f.name(), "d   ");
}

// A decided name shows 60 more fields without the cursor, then goes into both tables and the side
// waits for START again.
TEST(NameEntry, TheDecidedNameIsStoredSixtyFieldsLater) {
  struct row {
    const char* what;
    std::vector<uint32_t> taps;  // after the first 60 fields
    int untouched;               // fields after those, to the decision
    std::string shown, stored;
  };
  const row rows[] = {
      {"typed", {kRight, kSquare, kLeft, kSquare, kRight, kRight, kRight, kSquare, kSquare}, 0, "BAD ", "BAD"},
      {"AAA", {kSquare, kSquare, kSquare, kSquare}, 0, "BRC ", "BRC"},
      {"the time-out of an untouched entry", {}, 1801 - 60, "BRC ", "BRC"},
  };
  for (const row& r : rows) {
    entry f;
    f.fields(60);
    for (uint32_t t : r.taps) f.taps(1, t);
    f.fields(r.untouched);
    ASSERT_EQ(f.position(), NAME_DECIDED) << r.what;
    EXPECT_EQ(f.name(), r.shown) << r.what;
    EXPECT_TRUE(f.boxes().empty()) << r.what << ": no cursor once decided";
    const int32_t decided_at = f.c.ld(f.work(), NameEntryWork::timer);
    f.fields(60 - decided_at);
    EXPECT_EQ(f.c.ld(f.credit(0), CreditState::state), CREDIT_NAME_ENTRY) << r.what;
    EXPECT_EQ(f.stored(7, 1), "   ") << r.what;
    EXPECT_EQ(f.field(), 1) << r.what << ": the line is still drawn in the storing field";
    EXPECT_EQ(f.texts()[0].s, "RANK IN " + r.stored) << r.what;
    EXPECT_EQ(f.c.ld(f.credit(0), CreditState::state), CREDIT_WAITING) << r.what;
    EXPECT_EQ(f.stored(7, 1), r.stored) << r.what;
    EXPECT_EQ(f.stored(0, 1), r.stored) << r.what;
    EXPECT_EQ(f.c.ld(f.credit(0), CreditState::rows), -1) << r.what;
    EXPECT_EQ(f.mode() & 1u, 0u) << r.what;
    EXPECT_EQ(f.field(), 0) << r.what << ": nothing more";
  }
}

TEST(NameEntry, NothingInSurvivalOrStory) {
  for (const uint32_t m : {0x201u, 0x2001u}) {
    entry f(m);
    ASSERT_EQ(f.c.ld(f.credit(0), CreditState::state), CREDIT_NAME_ENTRY);
    EXPECT_EQ(f.field(kSquare), 0) << m;
    EXPECT_TRUE(f.texts().empty()) << m;
    EXPECT_EQ(f.c.ld(f.work(), NameEntryWork::timer), 0) << m << ": the entry does not run";
    f.clear_list();
    DispWinnerCredit(f.c);
    EXPECT_TRUE(f.texts().empty()) << m;
  }
}

TEST(NameEntry, TheWinnerScreensLineShowsTheEntry) {
  entry f;
  f.clear_list();
  DispWinnerCredit(f.c);
  const std::vector<draw_trace::text> t = f.texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].s, "RANK IN A");
  EXPECT_EQ(t[0].x, 88);
  EXPECT_EQ(t[0].y, 8);
  EXPECT_EQ(f.c.ld(f.work(), NameEntryWork::timer), 1) << "one step of the entry";
}

}  // namespace name_entry_test
