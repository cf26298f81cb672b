// The credits, proved by what they leave in the credit records, g_info and the high-score tables,
// the texts they hand out and the credit line they draw.
#include "game/menus/credit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/menu_kit.h"
#include "game/system/records.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/libc.h"
#include "game/system/jobs.h"

namespace credits_test {

// Tests drive the credit routines on a menu Core through the credits fixture, which gives both
// sides the same four button masks and resets the high-score tables before each test. Each test
// writes credit records, g_info counters, the mode word or HUD inputs directly, runs one routine
// such as CreditExecute, Cr_Request_Start or DispWinnerCredit, then reads back states, countdowns,
// table rows, texts or draw traces. Table-driven tests build a fresh fixture for each row, so no
// state carries from case to case. kStart and kL1 serve as pad bits that are not among the four
// attack masks.
constexpr uint32_t kStart = 0x800, kCircle = 0x20, kCross = 0x40, kSquare = 0x80, kTriangle = 0x10;
constexpr uint32_t kL1 = 0x04;

// Fixture holding the menu Core `c`; its helpers read and write one side's credit record and
// g_info slots by side index.
struct credits : menu_kit::menu_core {
  credits() {
    // Both sides get Square, Cross, Circle and Triangle, so the countdown test may press any of
    // them as the side's own button.
    keys(0, kSquare, kCross, kCircle, kTriangle);
    keys(1, kSquare, kCross, kCircle, kTriangle);
    // The tables are reset here so that every test ranks scores against the same starting rows.
    HighScore_Clear(c, tables());
  }
  // Address of the high-score tables inside userinfo, used both for the reset and for reading rows
  // back.
  uint32_t tables() { return UserInfo::high_scores.in(brc_sym_userinfo); }
  int32_t state(uint32_t s) { return c.ld(credit(s), CreditState::state); }
  int32_t countdown(uint32_t s) { return c.ld(credit(s), CreditState::countdown); }
  // Writes state and countdown together; the countdown defaults to 0, which the HUD and init tests
  // rely on.
  void set(uint32_t s, int32_t state, int32_t countdown = 0) {
    c.st(credit(s), CreditState::state, state);
    c.st(credit(s), CreditState::countdown, countdown);
  }
  int32_t score(uint32_t s) { return c.ld(brc_sym_g_info, GameInfo::score.at(s)); }
  // Every score counter of side s set to a mark.
  void counters(uint32_t s) {
    const uint32_t g = brc_sym_g_info;
    c.st(g, GameInfo::score.at(s), 45000);
    c.st(g, GameInfo::combo_total.at(s), 17);
    c.st(g, GameInfo::score_rate.at(s), int16_t(2500));
    c.st(g, GameInfo::combo_special.at(s), int8_t(3));
    c.st(g, GameInfo::combo_overdrive.at(s), int8_t(4));
    c.st(g, GameInfo::combo_normal.at(s), int8_t(5));
  }
  // True only when all six counters that `counters` marks read zero; proves ClearScore,
  // Credit_Init and a continue taken on joining.
  bool counters_clear(uint32_t s) {
    const uint32_t g = brc_sym_g_info;
    return c.ld(g, GameInfo::score.at(s)) == 0 && c.ld(g, GameInfo::combo_total.at(s)) == 0 &&
           c.ld(g, GameInfo::score_rate.at(s)) == 0 && c.ld(g, GameInfo::combo_special.at(s)) == 0 &&
           c.ld(g, GameInfo::combo_overdrive.at(s)) == 0 && c.ld(g, GameInfo::combo_normal.at(s)) == 0;
  }
  // Reads one row's score of one table; the game-over test reads table 7, the character's, and
  // table 0, the total.
  uint32_t table_score(uint32_t table, uint32_t row) { return HighScore_GetScore(c, tables(), table, row); }
};

// One field of the countdown from a given value, with or without a button of the side's own.
TEST(Credits, TheContinueCountdownAndItsButtons) {
  // pad0 is the counting side's own pad, pad1 the other side's; after and state_after are side 0's
  // record after one field.
  struct row {
    const char* what;
    int32_t from;
    uint32_t pad0, pad1;
    int32_t after;
    int32_t state_after;
  };
  // Above 840 a press is ignored and the field only ticks: 841 becomes 840. At or below 840 a
  // press drops to the multiple of 120 at or below the count, less one, and the tick takes one
  // more: 700 becomes 600 - 1 - 1 = 598, 840 becomes 838, 120 becomes 118.
  const row rows[] = {
      {"deaf at 841", 841, kSquare, 0, 840, CREDIT_CONTINUE},
      {"deaf at 4800", 4800, kSquare, 0, 4799, CREDIT_CONTINUE},
      {"840 pressed: the multiple of 120, less one, less the field", 840, kCross, 0, 838, CREDIT_CONTINUE},
      {"700 pressed: shown 5 becomes 4", 700, kCircle, 0, 598, CREDIT_CONTINUE},
      {"700 untouched", 700, 0, 0, 699, CREDIT_CONTINUE},
      {"700 with a button that is no attack", 700, kStart | kL1, 0, 699, CREDIT_CONTINUE},
      {"700 with the other side's pad", 700, 0, kSquare, 699, CREDIT_CONTINUE},
      {"120 pressed", 120, kTriangle, 0, 118, CREDIT_CONTINUE},
      {"1 pressed: 0, clamped to 1, then the field ends it", 1, kSquare, 0, 0, CREDIT_WAITING},
      {"1 untouched ends it", 1, 0, 0, 0, CREDIT_WAITING},
      {"0 ends it at once", 0, 0, 0, 0, CREDIT_WAITING},
  };
  for (const row& r : rows) {
    credits f;
    f.mode(1);
    f.set(0, CREDIT_CONTINUE, r.from);
    f.press(0, r.pad0);
    // The other side's pad is pressed too, so row "700 with the other side's pad" shows it does
    // not cut side 0's count.
    f.press(1, r.pad1);
    CreditExecute(f.c);
    EXPECT_EQ(f.countdown(0), r.after) << r.what;
    // When the count reaches 0 the score, 0 here, ranks in no table, so the side goes to waiting
    // instead of name entry.
    EXPECT_EQ(f.state(0), r.state_after) << r.what << ": a score of 0 ranks nowhere";
  }
}

// The fresh count is CREDIT_CONTINUE_FIELDS, which the loop proves is 1200; 1200 - 360 = 840, so
// Square held from the start is ignored for 360 fields and counts on the 361st, taking 840 to 838.
TEST(Credits, AFreshCountdownIsDeafForItsFirst360Fields) {
  credits f;
  f.set(0, CREDIT_PLAYING);
  EXPECT_EQ(Cr_SetContinue(f.c, 0), 1);
  EXPECT_EQ(f.countdown(0), CREDIT_CONTINUE_FIELDS);
  f.press(0, kSquare);
  for (int32_t k = 1; k <= 360; ++k) {
    CreditExecute(f.c);
    ASSERT_EQ(f.countdown(0), 1200 - k) << "field " << k;
  }
  CreditExecute(f.c);
  EXPECT_EQ(f.countdown(0), 838) << "the first press that counts: 7 shown, then 6";
  EXPECT_EQ(f.countdown(1), 0) << "side 1 waits and is left alone";
  EXPECT_EQ(f.state(1), CREDIT_WAITING);
}

// Outside CREDIT_PLAYING, Cr_SetContinue returns 0 and leaves state, countdown and byte_34
// untouched; byte_34 is set to 1 first so a clear would show.
TEST(Credits, ContinueAndItsTimeOnlyFromTheirStates) {
  credits f;
  for (const int32_t s : {CREDIT_WAITING, CREDIT_NAME_ENTRY, CREDIT_CONTINUE}) {
    f.set(0, s, 77);
    f.c.st(brc_sym_g_info, GameInfo::byte_34.at(0), uint8_t(1));
    EXPECT_EQ(Cr_SetContinue(f.c, 0), 0) << s;
    EXPECT_EQ(f.state(0), s);
    EXPECT_EQ(f.countdown(0), 77);
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_34.at(0)), 1) << s;
  }
  f.set(0, CREDIT_PLAYING, 77);
  EXPECT_EQ(Cr_SetContinueTime(f.c, 0, 40), 0) << "not counting down";
  EXPECT_EQ(f.countdown(0), 77);
  EXPECT_EQ(Cr_SetContinue(f.c, 0), 1);
  EXPECT_EQ(f.c.ld(f.credit(0), CreditState::continued), 1);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_34.at(0)), 0);
  // Only once counting down does Cr_SetContinueTime take effect: 40 times 120 gives 4800.
  EXPECT_EQ(Cr_SetContinueTime(f.c, 0, 40), 1);
  EXPECT_EQ(f.countdown(0), 4800);
  EXPECT_EQ(Cr_IsContenue(f.c, 0), 1);
  EXPECT_EQ(Cr_IsNameEntry(f.c, 0), CREDIT_CONTINUE);
}

TEST(Credits, GameOverEntersTheTablesOrSendsTheSideBackToWaiting) {
  struct row {
    const char* what;
    uint32_t mode;
    int32_t score;
    int32_t state;
    int16_t row_character, row_total;
    uint32_t mode_after;
  };
  // Side 0 counts down from 1, so one CreditExecute ends the continue and ranks r.score; -1 in a
  // row field means no place in that table.
  const row rows[] = {
      {"ranks nowhere", 0x3, 100, CREDIT_WAITING, -1, -1, 0x2},
      {"second in both tables", 0x3, 45000, CREDIT_NAME_ENTRY, 1, 1, 0x3},
      {"only the character's table", 0x3, 15000, CREDIT_NAME_ENTRY, 4, -1, 0x3},
      {"survival", 0x201, 100, CREDIT_NAME_ENTRY, 0, 0, 0x201},
      {"story", 0x2001, 100, CREDIT_NAME_ENTRY, 0, 0, 0x2001},
  };
  for (const row& r : rows) {
    credits f;
    // The total table's lowest row lifted so that only the character's table takes 15,000.
    f.c.st(HighScoreTable::rows.at(4).in(UserInfo::high_scores.at(0).in(brc_sym_userinfo)), HighScoreRow::score,
           20000u);
    // over_mark 7 becomes the record's character and picks table 7 for the character's ranking.
    f.c.st(brc_sym_g_info, GameInfo::over_mark.at(0), uint8_t(7));
    f.c.st(brc_sym_g_info, GameInfo::score.at(0), r.score);
    f.c.st(brc_sym_g_info, GameInfo::over.at(0), uint8_t(0));
    // Both row fields are preset to junk so the check below proves each is written, with a place
    // or -1.
    f.c.st(f.credit(0), CreditState::rows, 0x7777);
    f.mode(r.mode);
    f.set(0, CREDIT_CONTINUE, 1);
    CreditExecute(f.c);
    EXPECT_EQ(f.state(0), r.state) << r.what;
    EXPECT_EQ(f.c.ld(f.credit(0), CreditState::row_character), r.row_character) << r.what;
    EXPECT_EQ(f.c.ld(f.credit(0), CreditState::row_total), r.row_total) << r.what;
    EXPECT_EQ(f.c.ld(f.credit(0), CreditState::character), 7) << r.what;
    // A side sent back to waiting has its own bit cleared, 0x3 becoming 0x2; a side entering names
    // keeps the mode.
    EXPECT_EQ(f.mode(), r.mode_after) << r.what;
    const uint32_t work = CreditState::entry.in(f.credit(0));
    // The name entry work is prepared in every row, even when the side goes back to waiting.
    EXPECT_EQ(f.text_at(NameEntryWork::name.in(work)), "    ") << r.what << ": the entry is ready";
    EXPECT_EQ(f.c.ld(work, NameEntryWork::letter), NAME_LETTER_A) << r.what;
    // Game over for good hands the side back: its game information reset (character side + 1).
    const bool back = r.state == CREDIT_WAITING;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::over_mark.at(0)), back ? 1 : 7) << r.what;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::over.at(0)), back ? 1 : 0) << r.what;
    if (r.row_character > 0) { EXPECT_EQ(f.table_score(7, uint32_t(r.row_character)), uint32_t(r.score)) << r.what; }
    // The total table is checked only for modes below 0x200, the arcade rows; survival and story
    // rank at row 0 of the character's table.
    if (r.row_total > 0 && r.mode < 0x200) {
      EXPECT_EQ(f.table_score(0, uint32_t(r.row_total)), uint32_t(r.score)) << r.what;
    }
  }
}

TEST(Credits, JoiningPlaysAndInVersusTheOtherSidePlaysAlong) {
  credits f;
  f.counters(0);
  f.counters(1);
  // Continued and played are marked first so that Cr_Request_Start visibly resets them for the
  // joining side.
  f.set(0, CREDIT_CONTINUE, 500);
  f.c.st(f.credit(0), CreditState::continued, 1);
  f.c.st(f.credit(0), CreditState::played, 999);
  // Joining sets the side's bit, side 0 turning 0x800 into 0x801; in versus, side 1 is made to
  // play along with continued and played both 1.
  f.mode(0x800);
  EXPECT_EQ(Cr_Request_Start(f.c, 0), 0);
  EXPECT_EQ(f.state(0), CREDIT_PLAYING);
  EXPECT_EQ(f.c.ld(f.credit(0), CreditState::continued), 0);
  EXPECT_EQ(f.c.ld(f.credit(0), CreditState::played), 0);
  EXPECT_TRUE(f.counters_clear(0)) << "a continue taken starts the score again";
  EXPECT_EQ(f.mode(), 0x801u);
  EXPECT_EQ(f.state(1), CREDIT_PLAYING) << "versus: side 1 plays along";
  EXPECT_EQ(f.c.ld(f.credit(1), CreditState::continued), 1);
  EXPECT_EQ(f.c.ld(f.credit(1), CreditState::played), 1);
  EXPECT_EQ(f.score(1), 45000) << "without its score cleared";
  EXPECT_EQ(Cr_IsPlaying(f.c, 1), 1);

  // Outside versus the other side is left alone; a join from waiting keeps the score.
  credits g;
  g.counters(1);
  // Side 1 joining from waiting sets bit 0x2, so 0x1 becomes 0x3, and its marked score survives.
  g.mode(0x1);
  Cr_Request_Start(g.c, 1);
  EXPECT_EQ(g.mode(), 0x3u);
  EXPECT_EQ(g.state(1), CREDIT_PLAYING);
  EXPECT_EQ(g.score(1), 45000);
  EXPECT_EQ(g.state(0), CREDIT_WAITING);
  EXPECT_EQ(Cr_IsStartWait(g.c, 0), 1);
  // Each field of play counts.
  CreditExecute(g.c);
  CreditExecute(g.c);
  // played restarted at 0 on joining, so two fields leave 2.
  EXPECT_EQ(g.c.ld(g.credit(1), CreditState::played), 2);
}

// Credit_Init returns 0 and resets both records: state, countdown, played, character and continued
// to 0, both table rows to -1, the score counters cleared and the side's game marked over.
TEST(Credits, InitAndClearScore) {
  credits f;
  for (uint32_t s = 0; s < 2; ++s) {
    f.set(s, CREDIT_NAME_ENTRY, 300);
    f.c.st(f.credit(s), CreditState::played, 5);
    f.c.st(f.credit(s), CreditState::rows, 0x00020001);
    f.c.st(f.credit(s), CreditState::character, 4);
    f.c.st(f.credit(s), CreditState::continued, 1);
    f.counters(s);
    f.c.st(brc_sym_g_info, GameInfo::over.at(s), uint8_t(0));
  }
  EXPECT_EQ(Credit_Init(f.c), 0);
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t r = f.credit(s);
    EXPECT_EQ(std::vector<int32_t>({f.c.ld(r, CreditState::state), f.c.ld(r, CreditState::countdown),
                                    f.c.ld(r, CreditState::played), f.c.ld(r, CreditState::row_character),
                                    f.c.ld(r, CreditState::row_total), f.c.ld(r, CreditState::character),
                                    f.c.ld(r, CreditState::continued)}),
              std::vector<int32_t>({0, 0, 0, -1, -1, 0, 0}))
        << s;
    EXPECT_TRUE(f.counters_clear(s)) << s;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::over.at(s)), 1) << s << ": the side's game is over";
  }
  // ClearScore alone clears only the given side's six counters.
  f.counters(1);
  ClearScore(f.c, 1);
  EXPECT_TRUE(f.counters_clear(1));
}

// Each routine taking a side traps on anything but 0 or 1, negative sides included, with a message
// naming the routine and the side.
TEST(Credits, ASideOutsideTheTwoTraps) {
  credits f;
  EXPECT_EQ(brc_test::trap_what([&] { CreditTask(f.c, 2); }), "CreditTask: side 2 is neither 0 nor 1");
  EXPECT_EQ(brc_test::trap_what([&] { Cr_Request_Start(f.c, -1); }), "Cr_Request_Start: side -1 is neither 0 nor 1");
  EXPECT_EQ(brc_test::trap_what([&] { Cr_IsPlaying(f.c, 5); }), "Cr_IsPlaying: side 5 is neither 0 nor 1");
  EXPECT_EQ(brc_test::trap_what([&] { Cr_SetContinueTime(f.c, 2, 3); }),
            "Cr_SetContinueTime: side 2 is neither 0 nor 1");
}

TEST(Credits, TheHudMessageByType) {
  struct row {
    const char* what;
    int32_t type;
    int32_t job;
    uint32_t flags;   // g_info's fight flag word
    int32_t winner;   // the winner screens' flag word
    uint32_t mode;
    int32_t playing;  // side 1's credit state
    const char* text;
  };
  // Type 0's text depends on the job mode, the fight flags, the winner flag word, watch mode and
  // side 1's state; type 2 formats the count, 5 here, unless the fight blocks joining; types 3 and
  // 4 give fixed coin texts and types 1 and 5 give "ERROR!".
  const row rows[] = {
      {"waiting, nobody plays", 0, 6, 0, 0, 0, CREDIT_WAITING, "PRESS START 1P OR 2P"},
      {"waiting, side 1 plays", 0, 6, 0, 0, 0x2, CREDIT_PLAYING, "PRESS START"},
      {"waiting in watch mode", 0, 6, 0, 0, 0x400, CREDIT_WAITING, "WATCH"},
      {"fight, joining blocked", 0, 32, 0x4, 0, 0x2, CREDIT_PLAYING, "PLEASE WAIT"},
      {"fight, joining blocked, watch", 0, 32, 0x4, 0, 0x400, CREDIT_WAITING, "WATCH"},
      {"a select screen ends", 0, 14, 0x200, 0, 0x2, CREDIT_PLAYING, "PLEASE WAIT"},
      {"blocked, the arcade stops", 0, 40, 0x4, 0x2, 0x2, CREDIT_PLAYING, "PLEASE WAIT"},
      {"blocked, to the title", 0, 40, 0x4, 0x4, 0x2, CREDIT_PLAYING, "PLEASE WAIT"},
      {"blocked, the arcade goes on", 0, 40, 0x4, 0x1, 0x2, CREDIT_PLAYING, "PRESS START"},
      {"counting down in the fight, blocked", 2, 32, 0x4, 0, 0x2, CREDIT_PLAYING, "PLEASE WAIT"},
      {"counting down", 2, 40, 0x4, 0, 0x2, CREDIT_PLAYING, "CONTINUE?  5"},
      {"type 3", 3, 6, 0, 0, 0, CREDIT_WAITING, "INSERT COIN(S)"},
      {"type 4", 4, 6, 0, 0, 0, CREDIT_WAITING, "INSERT MORE COIN(S)"},
      {"type 1", 1, 6, 0, 0, 0, CREDIT_WAITING, "ERROR!"},
      {"type 5", 5, 6, 0, 0, 0, CREDIT_WAITING, "ERROR!"},
  };
  for (const row& r : rows) {
    credits f;
    f.c.st(brc_sym_JobMode, JobState::mode, r.job);
    f.c.st(brc_sym_g_info, GameInfo::flag_word, r.flags);
    f.c.st_u32(core_addr(f.c, brc_sym_WinnerFlag), uint32_t(r.winner));
    f.mode(r.mode);
    f.set(1, r.playing);
    const uint32_t at = Cr_GetCoinMsg(f.c, r.type, 5);
    EXPECT_EQ(f.text_at(at), r.text) << r.what;
    // A formatted countdown text is written into print_buf, so it is overwritten by the next
    // formatted message.
    if (r.type == 2 && r.job != 32) { EXPECT_EQ(at, brc_sym_print_buf) << "formatted into the shared buffer"; }
  }
  credits f;
  // With free play the credit text is fixed, credits are always reported enough and the count
  // reads 1.
  EXPECT_EQ(f.text_at(Cr_GetCreditMsg(f.c)), "FREE PLAY");
  EXPECT_EQ(Cr_IsCreditEnough(f.c), 1);
  EXPECT_EQ(Cr_GetCrditCnt(f.c, 1), 1);
}

TEST(Credits, TheWinnerScreensCreditLine) {
  // HUD offset 6: the lines at y 8. " 1P X 3     12345 " is 18 cells: x 160 - 108 = 52, its first
  // glyph one cell on; " 2P         12345 " 18 cells too, from 480 - 108 = 372.
  credits f;
  f.c.st(brc_sym_userinfo, UserInfo::margin.at(0), 6);
  f.mode(0x3);
  for (uint32_t s = 0; s < 2; ++s) {
    f.set(s, CREDIT_CONTINUE, 900);
    f.c.st(brc_sym_g_info, GameInfo::score.at(s), 12345);
  }
  f.c.st(brc_sym_g_info, GameInfo::rate_on.at(0), uint8_t(1));
  f.c.st(brc_sym_g_info, GameInfo::score_rate.at(0), int16_t(2500));  // the rate 2500 / 1000 + 1
  // The draw list is cleared so only this call's texts are compared.
  f.clear_list();
  DispWinnerCredit(f.c);
  constexpr uint32_t kAlpha = 128;  // 255 in GS order
  const std::vector<draw_trace::text> want = {{"1P X 3", 64, 8, kAlpha, 0},
                                              {"12345", 52 + 12 * 12, 8, kAlpha, 0},
                                              {"2P", 384, 8, kAlpha, 0},
                                              {"12345", 372 + 12 * 12, 8, kAlpha, 0}};
  std::vector<draw_trace::text> got = f.texts();
  // Depth is zeroed on both sides of the comparison, so only text, position and alpha are checked.
  for (draw_trace::text& t : got) t.depth = 0;
  EXPECT_EQ(got, want);

  // Only a side counting down shows its line; nothing in survival or story.
  f.set(0, CREDIT_PLAYING);
  f.clear_list();
  DispWinnerCredit(f.c);
  EXPECT_EQ(f.texts().size(), 2u) << "side 1's line only";
  // Survival and story modes draw no credit line even with side 1 still counting down.
  for (uint32_t m : {0x201u, 0x2002u}) {
    f.mode(m);
    f.clear_list();
    DispWinnerCredit(f.c);
    EXPECT_TRUE(f.texts().empty()) << m;
  }
}

}  // namespace credits_test
