// The ranking page; see ranking_page.h.
#include "game/menus/ranking_page.h"

#include <iterator>
#include <string_view>

#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/ranking.h"
#include "game/menus/rows/ranking_page.h"
#include "game/modes/rank_pages.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"

namespace {

// The pool holds a single text, so kTitle is the pool's base address with no offset added.
constexpr std::string_view kTexts[] = {"RANKING"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/menus/ranking_page.rows");
constexpr uint32_t kTitle = brc_sym_RankingPageTexts;

constexpr ee_f32 kTitleDepth{0x40800000u};  // 4.0
constexpr ee_f32 kTabDepth{0x40000000u};    // 2.0
constexpr ee_f32 kTitleX{0x42000000u};      // 32.0
constexpr ee_f32 kTitleY{0x42200000u};      // 40.0
constexpr uint32_t kShoulders = BUTTON_L2 | BUTTON_R2 | BUTTON_L1 | BUTTON_R1;

// Entry t names tab t's drawer. kData writes these names as addresses into the table at
// RankingPages, so tab 0 (ARCADE) runs rank_normal and tab 1 (SURVIVAL) runs rank_survival.
const char* const kDrawers[RANKING_TABS] = {"rank_normal", "rank_survival"};

}  // namespace

// A run of 0 is the opening call. It builds the diagram order and zeroes the tab and its two
// neighbouring words, so the page opens on tab 0 and draws nothing that call. Any other run is one
// field.
void Opt_UserRanking(Core& c, int32_t run) {
  if (run == 0) {
    DiagramMakeSortTable(c);
    c.st(brc_sym_opt, OptionMenu::ranking_work, 0);
    c.st(brc_sym_opt, OptionMenu::ranking_tab, 0);
    c.st(brc_sym_opt, OptionMenu::ranking_word, 0);
    return;
  }
  // Only this page's bit is cleared, so any other page bits in the word stay set. The early return
  // means nothing is drawn or called in the closing field.
  if (menu_pressed_any(c, BUTTON_START | BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    c.st(brc_sym_opt, OptionMenu::page, c.ld(brc_sym_opt, OptionMenu::page) & ~OPTION_RANKING);
    return;
  }
  FontDrawDC(c, kTitle, MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kTitleDepth);
  const int32_t tab = c.ld(brc_sym_opt, OptionMenu::ranking_tab);
  for (int32_t t = 0; t < RANKING_TABS; ++t) {
    const uint32_t row = OptionMenu::ranking_tabs.at(uint32_t(t)).in(brc_sym_opt);
    const uint32_t label = c.ld(row, OptionRow::text);
    const ee_f32 x = c.ld(row, OptionRow::x);
    const ee_f32 y = c.ld(row, OptionRow::y);
    // Tabs are shaded from the tab read before the shoulder test, so a flip shows in the tab
    // shading from the next field on.
    FontDrawDC(c, label, menu_shade(t == tab), 1, x, y, kTabDepth);
  }
  if (menu_pressed_any(c, kShoulders)) {
    sound_request(c, SOUND_MENU_MOVE);
    // With two tabs, XOR with 1 toggles 0 and 1.
    c.st(brc_sym_opt, OptionMenu::ranking_tab, tab ^ 1);
  }
  // The tab is read again after a possible flip, so the new tab's drawer runs in this same field.
  // A value outside 0-1 traps instead of reading past the two entries.
  const int32_t shown = c.ld(brc_sym_opt, OptionMenu::ranking_tab);
  if (shown < 0 || shown >= RANKING_TABS)
    core_raise_printf(WASM_RT_TRAP_OOB, "Opt_UserRanking: tab %d has no drawer", shown);
  // Each table entry is a 4-byte function address, e.g. tab 1 is read from RankingPages + 4.
  call_indirect<RankPageFn>(c, c.ld_u32(brc_sym_RankingPages + 4 * uint32_t(shown)));
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(Opt_UserRanking, 0)};
const core_data kData[] = {kPool.data(brc_sym_RankingPageTexts), core_data_refs(brc_sym_RankingPages, kDrawers)};
}  // namespace

const std::span<const core_fn_def> brc_fns_ranking_page = kFunctions;
const std::span<const core_data> brc_data_ranking_page = kData;
