// The password page on a menu Core: its two-item menu, entry slot by slot with the character wheel,
// stepping back, the check on the field after the eighth character and each accepted word's effect in
// userinfo, the results and what Circle does after them, a result the host's unlock feature writes,
// and the password routines no screen calls.
#include "game/menus/password.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/rows/password.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace password_test {

using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kStart;
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000;

// A word as slot codes: "A"-"Z" 1-26, "0"-"9" 27-36.
std::vector<int32_t> codes(const std::string& w) {
  std::vector<int32_t> out;
  for (char ch : w) out.push_back(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 1 : ch - '0' + 27);
  return out;
}

class Password : public ::testing::Test {
 protected:
  Password() {
    p.t.place(brc_sym_Opt_Password_cursor);
    p.rows(OptionMenu::password.at(0).in(brc_sym_opt), {"INPUT", "EXIT"}, 64, 112, 48);
    p.ear->heard();
    Opt_Password(c, 0);
  }
  int32_t mode() { return c.ld_s32(core_addr(c, brc_sym_Opt_Password_passmode)); }
  int32_t idx() { return c.ld_s32(core_addr(c, brc_sym_Opt_Password_passidx)); }
  void set_idx(int32_t i) { c.st_u32(core_addr(c, brc_sym_Opt_Password_passidx), uint32_t(i)); }
  int32_t cursor() { return c.ld_s32(core_addr(c, brc_sym_Opt_Password_cursor)); }
  std::vector<int32_t> slots() {
    std::vector<int32_t> out;
    for (uint32_t k = 0; k < 8; ++k) out.push_back(c.ld_s32(core_addr(c, brc_sym_Opt_Password_passbuf) + 4 * k));
    return out;
  }
  void set_slot(int32_t k, int32_t code) {
    c.st_u32(core_addr(c, brc_sym_Opt_Password_passbuf) + 4 * uint32_t(k), uint32_t(code));
  }
  std::vector<int32_t> field(uint32_t held0 = 0, uint32_t pressed0 = 0, uint32_t held1 = 0, uint32_t pressed1 = 0) {
    return p.field(&Opt_Password, held0, pressed0, held1, pressed1);
  }
  // Into entry from the menu (Circle on INPUT), then each character set on its slot's wheel and
  // confirmed with Circle: passidx 8 after the last.
  void enter(const std::string& word) {
    field(0, kCircle);
    ASSERT_EQ(mode(), 1);
    const std::vector<int32_t> want = codes(word);
    for (size_t k = 0; k < want.size(); ++k) {
      set_slot(int32_t(k), want[k]);
      EXPECT_EQ(field(0, kCircle), std::vector<int32_t>{57}) << word << " slot " << k;
    }
  }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const draw_trace::dc_text& t : draw_trace::dc_texts(c)) out.push_back(t.s);
    return out;
  }
  uint32_t u() { return core_addr(c, brc_sym_userinfo); }

  menu_kit::option_page p{OPTION_PASSWORD};
  Core& c = p.c;
};

// The menu: Up and Down toggle INPUT and EXIT with 55 (Right held moves nothing); Circle on INPUT
// starts entry with "A" in slot 0; Circle on EXIT plays 57 and the page closes on the next field.
TEST_F(Password, TheMenu) {
  EXPECT_EQ(field(kDown), std::vector<int32_t>{55});
  EXPECT_EQ(cursor(), 1);
  EXPECT_TRUE(field(kRight).empty());
  EXPECT_EQ(cursor(), 1);
  field();
  EXPECT_EQ(field(0, 0, kUp), std::vector<int32_t>{55});
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(field(0, kCircle), std::vector<int32_t>{57});
  EXPECT_EQ(mode(), 1);
  EXPECT_EQ(slots(), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(idx(), 0);

  Opt_Password(c, 0);
  field(kDown);
  EXPECT_EQ(field(0, kCircle), std::vector<int32_t>{57});
  EXPECT_EQ(cursor(), -1);
  EXPECT_TRUE(p.open(OPTION_PASSWORD));
  EXPECT_TRUE(field().empty());
  EXPECT_FALSE(p.open(OPTION_PASSWORD));
}

// Start or Cross in the menu close the page in that field with 59.
TEST_F(Password, StartOrCrossLeaveTheMenu) {
  for (uint32_t key : {kStart, kCross}) {
    c.st(brc_sym_opt, OptionMenu::page, OPTION_PASSWORD);
    Opt_Password(c, 0);
    EXPECT_EQ(field(0, 0, 0, key), std::vector<int32_t>{59}) << key;
    EXPECT_FALSE(p.open(OPTION_PASSWORD)) << key;
  }
}

// The wheel: Up on "A" gives "9", Down on "9" gives "A", each with 55; the slot's character is drawn
// on the next field.
TEST_F(Password, TheCharacterWheelWraps) {
  field(0, kCircle);
  EXPECT_EQ(field(kUp), std::vector<int32_t>{55});
  EXPECT_EQ(slots()[0], 36);
  field();  // a field draws before it reads the pads
  const std::vector<std::string> s = shown();
  EXPECT_NE(std::find(s.begin(), s.end(), "9"), s.end());
  EXPECT_NE(std::find(s.begin(), s.end(), "INPUT PASSWORD FROM BCK2"), s.end());
  EXPECT_EQ(field(kDown), std::vector<int32_t>{55});
  EXPECT_EQ(slots()[0], 1);
  field();
  field(kDown);
  EXPECT_EQ(slots()[0], 2);
}

// Each accepted word after its check field: its result and its effect in userinfo; a word that is
// not accepted gives NG. Every check plays 57.
TEST_F(Password, EachWordTakesItsEffect) {
  struct word_case {
    std::string word;
    int8_t level_before;
    int32_t result;
    int8_t level_after;
  };
  const word_case cases[] = {{"QX7TRELM", 1, 9, 1},  {"B2VOHNAS", 2, 10, 3}, {"B2VOHNAS", 4, 10, 4}, {"ZP4KULEN", 1, 11, 1},
                             {"W9DARGEF", 3, 12, 4}, {"W9DARGEF", 5, 12, 5}, {"H3SOLVIR", 4, 13, 5}, {"H3SOLVIR", 0, 13, 5},
                             {"QX7TRELN", 1, 15, 1}, {"MIREKABC", 1, 15, 1}};
  for (const word_case& k : cases) {
    c.fill(UserInfo::usecol.in(u()), 0, 2 * USECOL_CHARACTERS);
    c.fill(UserInfo::gstart.in(u()), 0, 4 * GALLERY_ENTRIES);
    c.st(u(), UserInfo::phase, uint8_t(k.level_before));
    c.st_u32(brc_sym_LimitStatus, 77);
    Opt_Password(c, 0);
    enter(k.word);
    EXPECT_EQ(idx(), 8) << k.word;
    EXPECT_EQ(field(), std::vector<int32_t>{57}) << k.word << ": the check field";
    EXPECT_EQ(idx(), k.result) << k.word;
    EXPECT_EQ(int8_t(c.ld(u(), UserInfo::phase)), k.level_after) << k.word;
    const bool levels = k.result == 10 || k.result == 12 || k.result == 13;
    const uint32_t limit = c.ld_u8(core_addr(c, brc_sym_LimitByPhase) + uint32_t(k.level_after) - 1);
    EXPECT_EQ(c.ld_u32(brc_sym_LimitStatus), levels ? limit : 77u) << k.word << ": the limit status recomputed";
    for (uint32_t ch = 0; ch < USECOL_CHARACTERS; ++ch)
      EXPECT_EQ(c.ld(u(), UserInfo::usecol.at(ch)), k.result == 9 ? 0x7FF : 0) << k.word << " colours " << ch;
    for (uint32_t e = 20; e < 36; ++e)
      EXPECT_EQ(c.ld(u(), UserInfo::gstart.at(e)), k.result == 11 && e >= 24 && e < 32 ? 1u : 0u) << k.word << " " << e;
    field();  // the result shown
    const std::vector<std::string> s = shown();
    EXPECT_NE(std::find(s.begin(), s.end(), k.result == 15 ? "NG" : "OK"), s.end()) << k.word;
  }
}

// Results: Circle after OK returns to the menu with the slots cleared (59); after NG it returns to
// slot 7 with the characters kept. A 13 the host's unlock feature wrote shows as EX PASSWORD 2 and
// is left like the page's own.
TEST_F(Password, AfterTheResult) {
  enter("QX7TRELN");
  field();
  ASSERT_EQ(idx(), 15);
  field();
  const std::vector<std::string> ng = shown();
  EXPECT_NE(std::find(ng.begin(), ng.end(), "PASSWORD INPUT FAILED"), ng.end());
  EXPECT_EQ(field(0, kCircle), std::vector<int32_t>{59});
  EXPECT_EQ(idx(), 7);
  EXPECT_EQ(mode(), 1);
  EXPECT_EQ(slots(), codes("QX7TRELN"));
  // The host's hook turns a failed check of its own code into 13.
  set_idx(13);
  field();
  const std::vector<std::string> ex = shown();
  EXPECT_NE(std::find(ex.begin(), ex.end(), "EX PASSWORD 2 INPUT COMPLETED"), ex.end());
  EXPECT_EQ(field(0, kCircle), std::vector<int32_t>{59});
  EXPECT_EQ(mode(), 0);
  EXPECT_EQ(idx(), 0);
  EXPECT_EQ(slots(), std::vector<int32_t>(8, 0));
}

// Stepping back: Cross on the check field returns to slot 7 (no check); Cross on slot k > 0 empties it
// and returns to k - 1; Cross in slot 0 and Start anywhere leave entry with the slots cleared.
TEST_F(Password, CrossAndStartInEntry) {
  enter("QX7TRELM");
  EXPECT_EQ(field(0, kCross), std::vector<int32_t>{59});
  EXPECT_EQ(idx(), 7);
  EXPECT_EQ(slots(), codes("QX7TRELM")) << "slot 7 kept";
  field(0, kCross);
  EXPECT_EQ(idx(), 6);
  EXPECT_EQ(slots()[7], 0);
  EXPECT_EQ(slots()[6], codes("QX7TRELM")[6]);
  for (int i = 0; i < 6; ++i) field(0, 0, 0, kCross);
  EXPECT_EQ(idx(), 0);
  EXPECT_EQ(mode(), 1);
  EXPECT_EQ(field(0, kCross), std::vector<int32_t>{59});
  EXPECT_EQ(mode(), 0);
  EXPECT_EQ(slots(), std::vector<int32_t>(8, 0));
  EXPECT_TRUE(p.open(OPTION_PASSWORD)) << "back in the menu, not out";

  enter("QX7");
  EXPECT_EQ(field(0, kStart), std::vector<int32_t>{59});
  EXPECT_EQ(mode(), 0);
  EXPECT_EQ(idx(), 0);
  EXPECT_EQ(slots(), std::vector<int32_t>(8, 0));
}

// The routines no screen calls: the decode by the positions' divisors (3, 5, 7, 11, 13, 17, 19, 23)
// up to a 0; "AAAAAAAA" at the record's text; the stored text against a text and the limit words.
TEST_F(Password, TheRoutines) {
  const uint32_t src = 0x1B00000, dst = 0x1B00100;
  const uint16_t in[8] = {3 * 'Q', 5 * 'X', 7 * '7' + 6, 11 * 'T', 13 * 'R', 17 * 'E', 19 * 'L', 23 * 'M'};
  for (uint32_t k = 0; k < 8; ++k) c.st_u16(src + 2 * k, in[k]);
  c.fill(dst, 0x5A, 16);
  PasswordDecode(c, src, dst);
  EXPECT_EQ(p.text_at(dst), "QX7TRELM");
  c.st_u16(src + 6, 0);
  c.fill(dst, 0x5A, 16);
  PasswordDecode(c, src, dst);
  EXPECT_EQ(p.text_at(dst), "QX7");
  EXPECT_EQ(c.ld_u8(dst + 4), 0x5A) << "nothing written after the end";

  c.fill(0x1B01000, 0x5A, 4000);
  ClrPassWord(c, 0x1B01000);
  EXPECT_EQ(p.text_at(0x1B01000 + 3496), "AAAAAAAA");
  EXPECT_EQ(c.ld_u8(0x1B01000 + 3495), 0x5A);

  const uint32_t stored = UserInfo::name.in(u());
  struct stored_case {
    std::string text;
    int32_t limit;
  };
  const stored_case cases[] = {{"N5GREBOL", 2}, {"T8FYMARC", 1}, {"N5GREBO", 0}, {"", 0}};
  for (const stored_case& k : cases) {
    for (size_t i = 0; i <= k.text.size(); ++i) c.st_u8(stored + uint32_t(i), uint8_t(k.text.c_str()[i]));
    EXPECT_EQ(IsLimitPassword(c), k.limit) << k.text;
    for (size_t i = 0; i <= k.text.size(); ++i) c.st_u8(0x1B02000 + uint32_t(i), uint8_t(k.text.c_str()[i]));
    EXPECT_EQ(CheckPassword(c, 0x1B02000), 1) << k.text;
    c.st_u8(0x1B02000 + uint32_t(k.text.size()), 'Z');
    c.st_u8(0x1B02000 + uint32_t(k.text.size()) + 1, 0);
    EXPECT_EQ(CheckPassword(c, 0x1B02000), 0) << k.text;
  }
}

}  // namespace password_test
