// The attract ranking and the versus diagram; see ranking.h.
#include "game/menus/ranking.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/ranking.h"
#include "game/records/rows/scenes.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/records.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"

namespace {

// Runs the attract ranking. A background picture, a TOTAL RANKING table, the characters'
// high-score tables in two columns and a versus diagram are all drawn against one shared scroll
// offset. RankingInit loads the picture, builds the diagram's sort order, draws once and switches
// to job 10. RankingMain then runs every field: the job step counts pages and the timer counts
// fields within a page. When the last page has stood, or Start is pressed, RankLeave is set and a
// fade-out begins. Once the fade ends, picture slot 48 is freed and the mode is set to title job
// 6.
enum text : uint32_t { kTotal, kScore, kRating, kSum, kDash };
constexpr std::string_view kTexts[] = {"TOTAL RANKING", "%9d ", "%d", "%3d", "-"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 48, "the texts outgrow their row in game/menus/ranking.rows");
uint32_t text_at(text t) { return brc_sym_RankingTexts + kPool.off[t]; }

// Built at compile time as little-endian words. The order table maps a drawing position to a table
// id, with position 0 for the total table and id 11 placed at position 15. The lowest table gives
// falling win thresholds for the ratings.
constexpr std::array<uint8_t, RankingTables::bytes> kTables = [] {
  constexpr int32_t kOrder[RANK_TABLES] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 11, 16, 17, 18};
  constexpr int32_t kLowest[8] = {104, 89, 79, 71, 58, 50, 40, 25};
  std::array<uint8_t, RankingTables::bytes> out{};
  const auto put = [&out](uint32_t at, int32_t v) {
    for (uint32_t b = 0; b < 4; ++b) out[at + b] = uint8_t(uint32_t(v) >> (8 * b));
  };
  for (uint32_t i = 0; i < RANK_TABLES; ++i) put(RankingTables::order.at(i).off, kOrder[i]);
  for (uint32_t i = 0; i < 8; ++i) put(RankingTables::lowest.at(i).off, kLowest[i]);
  return out;
}();

constexpr int32_t kJob = 10;
constexpr int32_t kTitleJob = 6;
constexpr int32_t kSlot = 48;
constexpr uint32_t kPicture = 0x22C;  // the ranking's background among the title block's sets
constexpr uint16_t kBottomLeft = 0x20D;
constexpr int32_t kHold = 180;        // fields a page stands
// A page stands for 180 fields and then scrolls for 60 fields at 8 per field. That moves 480 per
// page, so page n starts at scroll 480 times n.
constexpr int32_t kPageFields = 240;  // with its 60 fields of scrolling
constexpr int32_t kScrollStep = 8;
constexpr ee_f32 kTextDepth{0x40800000u};     // 4.0
constexpr ee_f32 kPictureDepth{0x41A00000u};  // 20.0
constexpr ee_f32 kOne{0x3F800000u};

uint32_t job(Core& c) { return core_addr(c, brc_sym_JobMode); }
uint32_t scroll_word(Core& c) { return core_addr(c, brc_sym_RankScroll); }
uint32_t leave_word(Core& c) { return core_addr(c, brc_sym_RankLeave); }
uint32_t order_at(Core& c) { return core_addr(c, brc_sym_DiagramOrder); }
uint32_t count_word(Core& c) { return core_addr(c, brc_sym_DiagramCount); }

int32_t limit_status(Core& c) { return GetLimitStatus(c); }
// Levels 4 and 5 add KR's row of tables, which pushes the diagram onto a seventh page.
bool long_list(Core& c) { return limit_status(c) >= 4; }

// The character tables shown at an unlock status.
uint32_t character_tables(int32_t status) {
  // Status 3, and any unlisted status, shows the same 14 tables as status 0.
  switch (status) {
    case 1: return 15;
    case 2: return 16;
    case 4: return 17;
    case 5: return 18;
    default: return 14;
  }
}

// Whether a character takes part in the diagram at an unlock status.
bool takes_part(int32_t status, uint32_t id) {
  // The default case, which includes status 3, excludes id 11 and every id from 16 up.
  switch (status) {
    case 5: return true;
    case 4: return id != 18;
    case 2: return id < 17;
    case 1: return id < 16;
    default: return id != 11 && id < 16;
  }
}

// The rating of f against m: the pair's record counts the lower id's wins.
int32_t rating(Core& c, uint32_t f, uint32_t m) {
  const uint32_t record = Diagram_GetAccessPointer(c, UserInfo::versus.in(brc_sym_userinfo), f, m);
  const int32_t wins = int32_t(Diagram_GetWinnerCount(c, record));
  // Takes the first threshold the wins reach, from the highest down. For example, 104 wins or more
  // gives 9, 58 to 70 gives 5, and fewer than 25 gives 1.
  int32_t t = 1;
  for (uint32_t i = 0; i < 8; ++i)
    if (wins >= c.ld(brc_sym_RankingTables, RankingTables::lowest.at(i))) {
      t = 9 - int32_t(i);
      break;
    }
  // For the higher id the rating is mirrored, so a pair's two ratings always add to 10. For
  // example, 80 wins gives 7 for the lower id and 3 for the higher id.
  return f < m ? t : 10 - t;
}

uint32_t name_of(Core& c, uint32_t id) {
  return c.ld(core_addr(c, brc_sym_CharaNameTable), CharaNameTable::name.at(id));
}

void draw(Core& c) {
  const int32_t scroll = c.ld_s32(scroll_word(c));
  RankBGDrawSub(c);
  RankDraw(c, 0, scroll);
  RankDraw(c, 1, scroll);
  RankDraw(c, 2, scroll);
}

}  // namespace

void RankingInit(Core& c) {
  // Scroll restarts at 0 on every visit. The sort table is built before the first draw because
  // DispDiagram reads it.
  c.st_u32(scroll_word(c), 0);
  IST_Load(c, c.ld_u32(brc_sym_op_file) + kPicture, kSlot, -1);
  Rq_Fadein(c);
  DiagramMakeSortTable(c);
  draw(c);
  c.st(job(c), JobState::step, 0);
  c.st(job(c), JobState::timer, 0);
  JobChange(c, kJob);
}

void RankingMain(Core& c) {
  const uint32_t j = job(c);
  const uint32_t leave = leave_word(c);
  bool leaving = false;
  // Step 0 with timer 0 happens only on the first field after init, because the timer counts up
  // below. That field clears any leave flag left over from an earlier visit.
  if (c.ld(j, JobState::step) == 0 && c.ld(j, JobState::timer) == 0) {
    c.st_u32(leave, 0);
  } else if (c.ld_s32(leave) != 0) {
    if (IsFadeEnd(c)) {
      // Slot 48 freed as the texture manager frees it, for the title's own pictures.
      const uint32_t slot = pxf_slot_at(c, kSlot);
      c.st(slot, PxfSlot::source, 0u);
      c.st(slot, PxfSlot::area_offset, -1);
      // Returns without drawing on the field the job is handed back to the title.
      c.st(j, JobState::mode, kTitleJob);
      return;
    }
    leaving = true;
  }
  if (!leaving) {
    bool now = RankingScroll(c) != 0;
    if (menu_pressed_any(c, BUTTON_START)) now = true;
    // The fade is requested only once, because from the next field the leave flag routes around
    // this check.
    if (now) {
      c.st_u32(leave, 1);
      Rq_Fadeout(c);
    }
  }
  // The timer is advanced after RankingScroll has read it, so a page change made this field leaves
  // it at 1 on the next field.
  c.st(j, JobState::timer, c.ld(j, JobState::timer) + 1);
  draw(c);
}

int32_t RankingScroll(Core& c) {
  const uint32_t j = job(c);
  int32_t page = c.ld(j, JobState::step);
  const int32_t timer = c.ld(j, JobState::timer);
  const int32_t last = long_list(c) ? 6 : 5;
  // A page change resets the timer but not the scroll, so the offset keeps adding up across pages.
  if (page < last && timer >= kPageFields) {
    c.st(j, JobState::step, ++page);
    c.st(j, JobState::timer, 0);
    return 0;
  }
  // On the last page there is no more scrolling. The function reports 1 every field once the page
  // has stood for 180 fields.
  if (page >= last) return timer >= kHold ? 1 : 0;
  if (timer >= kHold) c.st_u32(scroll_word(c), uint32_t(c.ld_s32(scroll_word(c)) + kScrollStep));
  return 0;
}

void RankDraw(Core& c, int32_t kind, int32_t scroll) {
  if (kind == 0) {
    if (scroll >= -360 && scroll <= 440) RankDrawSub(c, 0, 160, 120 - scroll);
    return;
  }
  if (kind == 1) {
    const int32_t tables = int32_t(character_tables(limit_status(c)));
    for (int32_t i = 1; i <= tables; ++i) {
      // Tables go in pairs, odd numbers on the left at x 20 and even numbers on the right at 340.
      // For example, table 3 at scroll 480 gives e as minus 240, and it is drawn at y 272.
      const int32_t e = core_div_s32(i - 1, 2) * 240 - scroll;
      if (e >= -752 && e <= -32) RankDrawSub(c, i, (i & 1) != 0 ? 20 : 340, e + 512);
    }
    return;
  }
  if (kind == 2) {
    // At the start of the last page, scroll 2400 (or 2880 for the long list) puts the diagram at y
    // 64.
    const int32_t d = (long_list(c) ? 2944 : 2464) - scroll;
    if (d >= -320 && d <= 480) DispDiagram(c, 255, 16, d);
  }
}

void RankDrawSub(Core& c, int32_t position, int32_t x, int32_t y) {
  const uint32_t table = uint32_t(c.ld(brc_sym_RankingTables, RankingTables::order.at(uint32_t(position))));
  if (position == 0) {
    FontDraw(c, text_at(kTotal), x + 66, y, 255, kTextDepth);
  } else {
    const uint32_t name = name_of(c, table);
    const int32_t length = int32_t(clib::strlen(c, name));
    // Longer names start further to the left, by 6 per character. A five-letter name starts at x
    // plus 114.
    FontDraw(c, name, x + 144 - 6 * length, y, 255, kTextDepth);
  }
  const uint32_t area = UserInfo::high_scores.in(brc_sym_userinfo);
  const uint32_t labels = core_addr(c, brc_sym_RankLabels);
  // Rows sit 24 apart, starting 32 below the title. The label, score and name go at x plus 16, 96
  // and 216.
  for (uint32_t row = 0; row < RANK_ROWS; ++row) {
    const int32_t ry = y + 32 + 24 * int32_t(row);
    FontDraw(c, c.ld(labels, RankLabels::text.at(row)), x + 16, ry, 255, kTextDepth);
    const uint32_t score = HighScore_GetScore(c, area, table, row);
    const uint32_t digits = clib::G_sprintf_arg1(c, text_at(kScore), score);
    FontDraw(c, digits, x + 96, ry, 255, kTextDepth);
    const uint32_t name = HighScore_GetName(c, area, table, row);
    FontDraw(c, name, x + 216, ry, 255, kTextDepth);
  }
}

void RankBGDrawSub(Core& c) { EasySpriteDrawEX(c, kSlot, 0, 480, kBottomLeft, kPictureDepth, kOne); }

void DispDiagram(Core& c, int32_t colour, int32_t x, int32_t y) {
  const uint32_t order = order_at(c);
  const int32_t count = c.ld_s32(count_word(c));
  for (int32_t r = 1; r <= count; ++r) {
    const int32_t f = c.ld(order, DiagramOrder::id.at(uint32_t(r - 1)));
    // An id of 0 marks an empty order entry, which the sort leaves behind and this loop skips.
    if (f == 0) continue;
    const int32_t ry = y + 16 * r;
    FontDraw(c, name_of(c, uint32_t(f)), x, ry, colour, kTextDepth);
    int32_t sum = 0;
    for (int32_t k = 1; k <= count; ++k) {
      const int32_t m = c.ld(order, DiagramOrder::id.at(uint32_t(k - 1)));
      const int32_t kx = x + 120 + 24 * (k - 1);
      // A character's own column shows a dash and adds nothing to the row's sum.
      if (m == f) {
        FontDraw(c, text_at(kDash), kx, ry, colour, kTextDepth);
        continue;
      }
      const int32_t t = rating(c, uint32_t(f), uint32_t(m));
      sum += t;
      const uint32_t digits = clib::G_sprintf_arg1(c, text_at(kRating), uint32_t(t));
      FontDraw(c, digits, kx, ry, colour, kTextDepth);
    }
    const uint32_t total = clib::G_sprintf_arg1(c, text_at(kSum), uint32_t(sum));
    // The row's total goes in the column after the last opponent.
    FontDraw(c, total, x + 120 + 24 * count, ry, colour, kTextDepth);
  }
}

void DiagramMakeSortTable(Core& c) {
  const int32_t status = limit_status(c);
  int32_t total[DIAGRAM_IDS + 1] = {};
  for (uint32_t f = 1; f <= DIAGRAM_IDS; ++f) {
    if (!takes_part(status, f)) continue;
    // A participant's total covers every id as an opponent, including ids that do not take part. A
    // non-participant stays at 0.
    for (uint32_t m = 1; m <= DIAGRAM_IDS; ++m)
      if (m != f) total[f] += rating(c, f, m);
  }
  const uint32_t order = order_at(c);
  const uint32_t count = count_word(c);
  c.st_u32(count, 0);
  for (uint32_t n = 0; n < DIAGRAM_IDS; ++n) {
    uint32_t best = 0;
    // Comparing against total[0], which stays 0, means only positive totals are picked. Because
    // the comparison is strict, a tie goes to the lower id.
    for (uint32_t f = 1; f <= DIAGRAM_IDS; ++f)
      if (total[f] > total[best]) best = f;
    if (best != 0) {
      c.st_u32(count, c.ld_u32(count) + 1);
      // A picked total is zeroed so it cannot be picked again. Once no positive total is left, the
      // remaining entries get 0 and the count stops growing.
      total[best] = 0;
    }
    c.st(order, DiagramOrder::id.at(n), int32_t(best));
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(RankingInit, 0), CORE_FN(RankingMain, 0),   CORE_FN(RankingScroll, 0),        CORE_FN(RankDraw, 0),
    CORE_FN(RankDrawSub, 0), CORE_FN(RankBGDrawSub, 0), CORE_FN(DispDiagram, 0), CORE_FN(DiagramMakeSortTable, 0),
};
const core_data kData[] = {kPool.data(brc_sym_RankingTexts), {brc_sym_RankingTables, kTables.data(), uint32_t(kTables.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_ranking = kFunctions;
const std::span<const core_data> brc_data_ranking = kData;
