// The ranking page on a menu Core: it opens on ARCADE with the ranking order built, draws its title and
// tabs, runs the current tab's drawer through its table every field, switches tabs with any shoulder
// button (the new tab's drawer in that same field), ignores Circle and closes with Start or Cross.
#include "game/menus/ranking_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/folders.h"
#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/ranking.h"
#include "game/menus/rows/ranking.h"
#include "game/menus/rows/ranking_page.h"
#include "game/modes/rank_pages.h"
#include "game/system/rows/game_info.h"
#include "testing/draw_trace.h"

namespace ranking_page_test {

using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kL1;
using menu_kit::kL2;
using menu_kit::kR1;
using menu_kit::kR2;
using menu_kit::kStart;
constexpr uint32_t kDrawersAt = 0x1FC000;  // where the test puts the two drawers' code

class RankingPage : public ::testing::Test {
 protected:
  RankingPage() {
    p.rows(OptionMenu::ranking_tabs.at(0).in(brc_sym_opt), {"ARCADE", "SURVIVAL"}, 64, 96, 0);
    c.st(OptionMenu::ranking_tabs.at(1).in(brc_sym_opt), OptionRow::x, ee_fpu_cvt_s_w(224));
    // The drawers at addresses of their own, the page's table bound to them.
    uint32_t at = kDrawersAt;
    for (const core_fn_def& def : brc_game_lists_gathered().functions)
      if (std::string(def.name) == "rank_normal" || std::string(def.name) == "rank_survival") p.t.register_fn(def, at += 0x40);
    for (const auto& data : {brc_data_ranking_page, brc_data_ranking, brc_data_rank_pages}) brc_test::write_data(c, data);
    p.ear->heard();
  }
  int32_t tab() { return c.ld(brc_sym_opt, OptionMenu::ranking_tab); }
  // One field; `calls` names the drawers whose pages it drew: the arcade's first page by its total
  // table, the survival's by its section times.
  std::vector<int32_t> field(uint32_t pressed0 = 0, uint32_t pressed1 = 0) {
    calls.clear();
    const std::vector<int32_t> heard = p.field(&Opt_UserRanking, pressed0, pressed0, pressed1, pressed1);
    for (const draw_trace::text& t : p.texts()) {
      if (t.s == "TOTAL RANKING") calls.push_back("rank_normal");
      if (t.s == "SECTIONTIME") calls.push_back("rank_survival");
    }
    return heard;
  }

  menu_kit::option_page p{OPTION_RANKING};
  Core& c = p.c;
  std::vector<std::string> calls;
};

// Opening builds the ranking order and clears the tab, the word after it and the work word; the first
// field draws the title, the tabs (ARCADE bright) and the arcade table.
TEST_F(RankingPage, OpensOnArcade) {
  for (auto f : {OptionMenu::ranking_tab, OptionMenu::ranking_word, OptionMenu::ranking_work}) c.st(brc_sym_opt, f, 7);
  c.st_u32(core_addr(c, brc_sym_DiagramCount), 99);
  Opt_UserRanking(c, 0);
  for (auto f : {OptionMenu::ranking_tab, OptionMenu::ranking_word, OptionMenu::ranking_work})
    EXPECT_EQ(c.ld(brc_sym_opt, f), 0);
  EXPECT_NE(c.ld_s32(core_addr(c, brc_sym_DiagramCount)), 99) << "the order built";
  EXPECT_TRUE(field().empty());
  EXPECT_EQ(calls, std::vector<std::string>{"rank_normal"});
  const draw_trace::dc_text title = p.dc("RANKING"), arcade = p.dc("ARCADE"), survival = p.dc("SURVIVAL");
  EXPECT_EQ(title.font, 0);
  EXPECT_EQ(arcade.x, 64.0f);
  EXPECT_EQ(survival.x, 224.0f);
  EXPECT_GT(arcade.alpha, survival.alpha) << "the current tab bright";
  EXPECT_LT(arcade.depth, title.depth) << "the tabs nearer than the title";
}

// Any shoulder button on either pad flips the tab with 55 and that field's table is the new tab's;
// Circle does nothing.
TEST_F(RankingPage, ShouldersSwitchTheTabThatField) {
  Opt_UserRanking(c, 0);
  const std::vector<std::string> order = {"rank_survival", "rank_normal", "rank_survival", "rank_normal"};
  const uint32_t keys[4][2] = {{kL2, 0}, {0, kR2}, {kL1, 0}, {0, kR1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(field(keys[i][0], keys[i][1]), std::vector<int32_t>{55}) << i;
    EXPECT_EQ(calls, std::vector<std::string>{order[size_t(i)]}) << i;
    EXPECT_EQ(tab(), i % 2 == 0 ? 1 : 0) << i;
  }
  EXPECT_TRUE(field(kCircle).empty());
  EXPECT_EQ(tab(), 0);
  EXPECT_TRUE(p.open(OPTION_RANKING));
}

// Start or Cross on either pad: 59, the page's bit cleared in that field, nothing drawn or called.
TEST_F(RankingPage, StartOrCrossClose) {
  for (uint32_t key : {kStart, kCross}) {
    c.st(brc_sym_opt, OptionMenu::page, OPTION_RANKING | OPTION_GAME_SETTINGS);
    Opt_UserRanking(c, 0);
    EXPECT_EQ(field(0, key), std::vector<int32_t>{59}) << key;
    EXPECT_EQ(c.ld(brc_sym_opt, OptionMenu::page), OPTION_GAME_SETTINGS) << key;
    EXPECT_TRUE(calls.empty()) << key;
    EXPECT_TRUE(draw_trace::dc_texts(c).empty()) << key;
  }
}

}  // namespace ranking_page_test
