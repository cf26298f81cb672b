// The ranking's two pages through the option page that calls them (Opt_UserRanking, with its table
// bound to the real drawers): the survival records a character at a time in the page's order with
// the level, stage and times of each, the arcade's tables two a page as far as the unlock status
// lets the characters take part, and the turn with Left and Right.
#include "game/modes/rank_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/debug_text.h"
#include "game/folders.h"
#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/ranking.h"
#include "game/menus/ranking_page.h"
#include "game/menus/rows/ranking.h"
#include "game/modes/rows/rank_pages.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace rank_pages_test {

constexpr uint32_t kDrawersAt = 0x1FC000;  // where the test puts the two drawers' code
constexpr uint32_t kNames = 0x1C40000;     // the executable's character names, clear of the kits' data
// The characters in the order of the survival rows and of the arcade's table positions 1-18.
constexpr int32_t kOrder[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 11, 16, 17, 18};
const char* const kSurvivalNames[19] = {"",          "REN HOLLIS", "TO VARNE", "ZEV",       "CORVIN LUSK",
                                        "OBI FEN",   "GRANDOLF",   "TEVIN MORASK", "VOSK-ENA", "ORMEDA",
                                        "DORMA",     "LAMBRECHT",  "LIN HARUTOMEKI", "REKO SANU", "BARTEL",
                                        "OSTER",     "NERIS",      "BORAN",    "MALKORA"};

class RankPages : public ::testing::Test {
 protected:
  RankPages() {
    uint32_t at = kDrawersAt;
    for (const core_fn_def& def : brc_game_lists_gathered().functions)
      if (std::string(def.name) == "rank_normal" || std::string(def.name) == "rank_survival") p.t.register_fn(def, at += 0x40);
    for (const auto& data : {brc_data_ranking_page, brc_data_ranking, brc_data_rank_pages, brc_data_debug_text})
      brc_test::write_data(c, data);
    // The arcade tables' headings: character id n is "C<n>".
    for (uint32_t id = 1; id <= 18; ++id) {
      const std::string name = "C" + std::to_string(id);
      for (size_t i = 0; i <= name.size(); ++i) c.st_u8(kNames + 16 * id + uint32_t(i), uint8_t(name.c_str()[i]));
      c.st(core_addr(c, brc_sym_CharaNameTable), CharaNameTable::name.at(id), kNames + 16 * id);
    }
    Opt_UserRanking(c, 0);
    p.ear->heard();
  }
  void status(int32_t s) { c.st_u32(core_addr(c, brc_sym_LimitStatus), uint32_t(s)); }
  void show(int32_t tab, int32_t at) {
    c.st(brc_sym_opt, OptionMenu::ranking_tab, tab);
    c.st(brc_sym_opt, OptionMenu::ranking_word, at);
  }
  int32_t shown() { return c.ld(brc_sym_opt, OptionMenu::ranking_word); }
  // One field holding pad 1's and pad 2's words (none newly pressed): the sounds it asked for.
  std::vector<int32_t> field(uint32_t held0 = 0, uint32_t held1 = 0) { return p.field(&Opt_UserRanking, held0, 0, held1, 0); }
  // The field's small-font runs at height y, as "x:text".
  std::vector<std::string> at_y(float y) {
    std::vector<std::string> out;
    for (const draw_trace::text& t : p.texts())
      if (t.y == y) out.push_back(std::to_string(int(t.x)) + ":" + t.s);
    return out;
  }
  uint32_t record(int32_t id) { return UserInfo::characters.at(uint32_t(id - 1)).in(brc_sym_userinfo); }

  menu_kit::option_page p{OPTION_RANKING};
  Core& c = p.c;
};

// Right held walks the survival rows in their order: the row drawn is the one before the field's
// move, a move comes on the hold's first field and then on its 24th, 32nd, 40th ... field, each with
// sound 55, also once the last row stands.
TEST_F(RankPages, SurvivalRowsTurnInTheirOrderWithTheRepeat) {
  status(5);
  show(1, 0);
  std::vector<std::string> names;
  std::vector<int> moves;
  for (int n = 0; n < 200; ++n) {
    const std::vector<int32_t> heard = field(PAD_RIGHT);
    const std::vector<std::string> row = at_y(144);
    ASSERT_EQ(row.size(), 2u) << n;
    EXPECT_EQ(row[0], "64:PLAYER");
    const std::string name = row[1].substr(row[1].find(':') + 1);
    if (names.empty() || names.back() != name) names.push_back(name);
    if (!heard.empty()) {
      EXPECT_EQ(heard, std::vector<int32_t>{55}) << n;
      moves.push_back(n);
    }
  }
  std::vector<std::string> want;
  for (int32_t id : kOrder) want.push_back(kSurvivalNames[id]);
  EXPECT_EQ(names, want);
  std::vector<int> want_moves = {0};
  for (int n = 24; n < 200; n += 8) want_moves.push_back(n);
  EXPECT_EQ(moves, want_moves);
  EXPECT_EQ(shown(), 17);
  // Let go, then Left on pad 2: a move at once.
  EXPECT_TRUE(field().empty());
  EXPECT_EQ(field(0, PAD_LEFT), std::vector<int32_t>{55});
  EXPECT_EQ(shown(), 16);
}

// The last survival row by the unlock status, and the arrows: none to the left of row 0 and none to
// the right of the last row.
TEST_F(RankPages, TheLastSurvivalRowFollowsTheUnlockStatus) {
  const int32_t last[6] = {13, 14, 15, 13, 16, 17};
  for (int32_t s = 0; s < 6; ++s) {
    status(s);
    show(1, 12);
    for (int n = 0; n < 60; ++n) field(PAD_RIGHT);
    EXPECT_EQ(shown(), last[s]) << "status " << s;
    field();
  }
  const auto arrows = [&](int32_t row) {
    show(1, row);
    field();
    std::vector<int> xs;
    for (const draw_trace::prim& d : draw_trace::trace(c))
      if (d.y0() == 432 && (d.x0() == 32 || d.x0() == 610)) xs.push_back(int(d.x0()));
    return xs;
  };
  EXPECT_EQ(arrows(0), std::vector<int>{610});
  EXPECT_EQ(arrows(5), (std::vector<int>{32, 610}));
  EXPECT_EQ(arrows(17), std::vector<int>{32});
}

// A row shows its character's record: level (with "(ALL)" at 100), stage, the section times (a time
// of 0 below the level reached as "00 00 00", one above it as dashes; the small font has no colon),
// the total, and dashes everywhere for a character without a record.
TEST_F(RankPages, ARowShowsItsCharactersRecord) {
  status(5);
  const uint32_t jm = record(12);
  c.st(jm, CharacterSave::level, int16_t(100));
  c.st(jm, CharacterSave::stage, int16_t(41));
  c.st(jm, CharacterSave::sections.at(0), 5000u);
  c.st(jm, CharacterSave::sections.at(9), 216000u);
  c.st(jm, CharacterSave::total_time, 221000u);
  show(1, 10);
  field();
  EXPECT_EQ(at_y(144), (std::vector<std::string>{"64:PLAYER", "192:LIN HARUTOMEKI"}));
  EXPECT_EQ(at_y(176), (std::vector<std::string>{"64:LEVEL", "192:100 (ALL)"})) << "(ALL) at 240, a blank after the level";
  EXPECT_EQ(at_y(208), (std::vector<std::string>{"64:STAGE", "192:41"}));
  EXPECT_EQ(at_y(240), (std::vector<std::string>{"64:SECTIONTIME"}));
  EXPECT_EQ(at_y(272), (std::vector<std::string>{"76:1 - 10", "192:00 01 23", "216:.", "252:.", "320:50 - 60", "448:00 00 00",
                                                    "472:.", "508:."}));
  EXPECT_EQ(at_y(400), (std::vector<std::string>{"64:40 - 50", "192:00 00 00", "216:.", "252:.", "320:90 -100", "448:01 00 00",
                                                    "472:.", "508:."}));
  EXPECT_EQ(at_y(432), (std::vector<std::string>{"64:TOTALTIME", "192:01 01 23", "216:.", "252:."}));
  int dots = 0;
  for (const draw_trace::text& t : p.texts()) dots += t.s == ".";
  EXPECT_EQ(dots, 44) << "two colons' dots behind each of the eleven times";

  const uint32_t ky = record(2);
  c.st(ky, CharacterSave::level, int16_t(25));
  show(1, 1);
  field();
  EXPECT_EQ(at_y(176), (std::vector<std::string>{"64:LEVEL", "192:25"}));
  EXPECT_EQ(at_y(304), (std::vector<std::string>{"64:10 - 20", "192:00 00 00", "216:.", "252:.", "320:60 - 70", "448:--------"}));
  EXPECT_EQ(at_y(336), (std::vector<std::string>{"64:20 - 30", "192:00 00 00", "216:.", "252:.", "320:70 - 80", "448:--------"}));
  EXPECT_EQ(at_y(368), (std::vector<std::string>{"64:30 - 40", "192:--------", "320:80 - 90", "448:--------"}));
  EXPECT_EQ(at_y(432), (std::vector<std::string>{"64:TOTALTIME", "192:00 00 00", "216:.", "252:."}));

  show(1, 2);
  field();
  EXPECT_EQ(at_y(272), (std::vector<std::string>{"76:1 - 10", "192:--------", "320:50 - 60", "448:--------"}));
  EXPECT_EQ(at_y(432), (std::vector<std::string>{"64:TOTALTIME", "192:--------"}));
}

// The arcade tab: the total table first, then the characters' tables two a page in their positions'
// order (the last page of tables holding one when the status lets an odd number take part), the
// versus diagram last; Right stops at the diagram, with sound 55 still.
TEST_F(RankPages, ArcadePagesFollowTheUnlockStatus) {
  const int32_t takes_part[6] = {14, 15, 16, 14, 17, 18};
  for (int32_t s = 0; s < 6; ++s) {
    SCOPED_TRACE(s);
    status(s);
    std::vector<std::string> headings;
    int32_t page = 0;
    for (;; ++page) {
      ASSERT_LT(page, 20) << "no diagram";
      show(0, page);
      field();
      const std::vector<std::string> rows = at_y(144);
      if (!rows.empty() && rows.front().rfind("24:C", 0) == 0) break;  // the diagram's first row
      for (const std::string& t : at_y(192)) headings.push_back(t.substr(t.find(':') + 1));
    }
    std::vector<std::string> want = {"TOTAL RANKING"};
    for (int32_t k = 0; k < takes_part[s]; ++k) want.push_back("C" + std::to_string(kOrder[k]));
    EXPECT_EQ(headings, want);
    EXPECT_EQ(field(PAD_RIGHT), std::vector<int32_t>{55});
    EXPECT_EQ(shown(), page) << "the diagram is the last page";
    field();
  }
}

}  // namespace rank_pages_test
