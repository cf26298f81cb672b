// The ranking's two pages; see rank_pages.h. The page or row shown is the option record's word after
// the tab and the blink count its work word, both cleared when the ranking opens; the pages share
// them, so a tab switch keeps the number.
#include "game/modes/rank_pages.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/sound_effects.h"
#include "game/draw/fonts.h"
#include "game/menus/marks.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/ranking.h"
#include "game/menus/ranking_page.h"
#include "game/modes/rows/rank_pages.h"
#include "game/modes/survival.h"
#include "game/records/rows/info.h"
#include "game/runtime/frame.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

constexpr std::string_view kTexts[] = {
    "PLAYER", "LEVEL", "(ALL)", "STAGE", "SECTIONTIME", "TOTALTIME", "%d", "--------", ".", "4", "6",
    " 1 - 10", "10 - 20", "20 - 30", "30 - 40", "40 - 50", "50 - 60", "60 - 70", "70 - 80", "80 - 90", "90 -100"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 160, "the texts outgrow their row in game/modes/rank_pages.rows");
enum text : uint32_t { kPlayer, kLevel, kAll, kStage, kSections, kTotal, kNumber, kDashes, kDot, kLeft, kRight, kLabels };
uint32_t text_at(uint32_t t) { return brc_sym_SvRankTexts + kPool.off[t]; }

// The rows' characters in turn, and their names.
constexpr int32_t kRowIds[RANK_SURVIVAL_ROWS] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 11, 16, 17, 18};
constexpr std::string_view kNames[RANK_SURVIVAL_ROWS] = {
    "REN HOLLIS", "TO VARNE", "ZEV",       "CORVIN LUSK", "OBI FEN", "GRANDOLF", "TEVIN MORASK", "VOSK-ENA", "ORMEDA",
    "DORMA",      "LAMBRECHT", "LIN HARUTOMEKI", "REKO SANU", "BARTEL", "OSTER", "NERIS", "BORAN", "MALKORA"};
constexpr std::array<uint8_t, SvRankTable::bytes> kRowsImage = [] {
  std::array<uint8_t, SvRankTable::bytes> out{};
  for (uint32_t r = 0; r < RANK_SURVIVAL_ROWS; ++r) {
    const uint32_t at = r * SvRankRow::bytes;
    out[at] = uint8_t(kRowIds[r]);
    const std::string_view name = kNames[uint32_t(kRowIds[r] - 1)];
    for (std::size_t i = 0; i < name.size(); ++i) out[at + 4 + i] = uint8_t(name[i]);
  }
  return out;
}();

constexpr int32_t kBright = 255;
constexpr ee_f32 kNear{0x40000000u};   // 2.0
constexpr ee_f32 kTime{0x40800000u};   // 4.0
constexpr ee_f32 kMarks{0x41800000u};  // 16.0
constexpr int32_t kArrowDepth = 2, kBlinkShade = 160, kShade = 1;
constexpr int32_t kLeftX = 32, kRightX = 610, kArrowY = 432;
constexpr int32_t kRepeatFrom = 17, kRepeatEvery = 8;
constexpr uint32_t kTextBytes = 16;

int32_t shown(Core& c) { return c.ld(brc_sym_opt, OptionMenu::ranking_word); }

// The arrows beside a page or row of 0..last, dimmed on every eighth blink count.
void arrows(Core& c, int32_t at, int32_t last, int32_t blink) {
  const int32_t shade = (blink & 7) == 0 ? kBlinkShade : kShade;
  if (at > 0) MarkDraw(c, text_at(kLeft), kLeftX, kArrowY, kArrowDepth, shade);
  if (at < last) MarkDraw(c, text_at(kRight), kRightX, kArrowY, kArrowDepth, shade);
}

// The blink count one further.
int32_t blink(Core& c) {
  const int32_t b = c.ld(brc_sym_opt, OptionMenu::ranking_work) + 1;
  c.st(brc_sym_opt, OptionMenu::ranking_work, b);
  return b;
}

// Left, else Right, each on pad 1 before pad 2, moves by one within 0..last on the first field of the
// hold and then every eighth from the 17th, with sound 55 even at an end; no direction held clears
// both pads' counts.
void turn(Core& c, int32_t last) {
  int32_t pad = -1, step = 0;
  for (const auto& [mask, dir] : {std::pair{PAD_LEFT, -1}, std::pair{PAD_RIGHT, 1}}) {
    for (int32_t p = 0; p < 2 && pad < 0; ++p)
      if ((menu_held(c, p) & mask) != 0) pad = p, step = dir;
    if (pad >= 0) break;
  }
  const uint32_t sc = brc_sym_sc;
  if (pad < 0) {
    c.st(sc, SystemControl::menu_repeat.at(0), 0);
    c.st(sc, SystemControl::menu_repeat.at(1), 0);
    return;
  }
  const uint32_t counter = SystemControl::menu_repeat.at(uint32_t(pad)).in(sc);
  const int32_t held = c.ld_s32(counter);
  if (held == 0 || (held >= kRepeatFrom && held % kRepeatEvery == 0)) {
    int32_t next = shown(c) + step;
    if (next < 0) next = 0;
    if (next > last) next = last;
    c.st(brc_sym_opt, OptionMenu::ranking_word, next);
    sound_request(c, SOUND_MENU_MOVE);
  }
  c.st_u32(counter, uint32_t(held + 1));
}

// A time of the record: dashes for one the record never reached, else "hh:mm:ss" with the dots of
// its two colons from x + 24 and x + 60 (the small font has no colon).
void time_at(Core& c, uint32_t t, bool reached, int32_t x, int32_t y) {
  if (!reached) {
    FontDraw(c, text_at(kDashes), x, y, kBright, kTime);
    return;
  }
  guest_frame buf(c, kTextBytes);
  time_convert(c, buf.addr(), int32_t(t), 1);
  FontDraw(c, buf.addr(), x, y, kBright, kTime);
  for (const int32_t dx : {24, 60})
    for (const int32_t dy : {0, -8}) FontDraw(c, text_at(kDot), x + dx, y + dy, kBright, kMarks);
}

int32_t last_row(Core& c) {
  switch (GetLimitStatus(c)) {
    case 1: return 14;
    case 2: return 15;
    case 4: return 16;
    case 5: return 17;
    default: return 13;
  }
}

}  // namespace

void result_draw_sectiontime(Core& c, int32_t index) {
  const uint32_t record = UserInfo::characters.at(uint32_t(index)).in(brc_sym_userinfo);
  const int32_t level = c.ld(record, CharacterSave::level);
  for (uint32_t k = 0; k < 10; ++k) {
    const bool right = k >= 5;
    const int32_t y = 272 + 32 * int32_t(k % 5);
    FontDraw(c, text_at(kLabels + k), right ? 320 : 64, y, kBright, kNear);
    const uint32_t t = c.ld(record, CharacterSave::sections.at(k));
    time_at(c, t, t != 0 || level > int32_t(10 * k), right ? 448 : 192, y);
  }
}

void result_draw(Core& c, int32_t row) {
  const uint32_t entry = SvRankTable::row.at(uint32_t(row)).in(brc_sym_SvRankRows);
  const int32_t id = c.ld(entry, SvRankRow::id);
  const uint32_t record = UserInfo::characters.at(uint32_t(id - 1)).in(brc_sym_userinfo);
  const int32_t level = c.ld(record, CharacterSave::level);
  FontDraw(c, text_at(kPlayer), 64, 144, kBright, kNear);
  FontDraw(c, SvRankRow::name.in(entry), 192, 144, kBright, kNear);
  FontDraw(c, text_at(kLevel), 64, 176, kBright, kNear);
  FontDraw(c, clib::G_sprintf_arg1(c, text_at(kNumber), uint32_t(level)), 192, 176, kBright, kNear);
  if (level > 99) FontDraw(c, text_at(kAll), 240, 176, kBright, kNear);
  FontDraw(c, text_at(kStage), 64, 208, kBright, kNear);
  const int32_t stage = c.ld(record, CharacterSave::stage);
  FontDraw(c, clib::G_sprintf_arg1(c, text_at(kNumber), uint32_t(stage)), 192, 208, kBright, kNear);
  FontDraw(c, text_at(kSections), 64, 240, kBright, kNear);
  result_draw_sectiontime(c, id - 1);
  FontDraw(c, text_at(kTotal), 64, 432, kBright, kNear);
  time_at(c, c.ld(record, CharacterSave::total_time), level != 0, 192, 432);
}

void rank_survival(Core& c) {
  const int32_t b = blink(c);
  const int32_t last = last_row(c);
  const int32_t row = shown(c);
  result_draw(c, row);
  arrows(c, row, last, b);
  turn(c, last);
}

void rank_normal(Core& c) {
  const int32_t b = blink(c);
  const int32_t status = GetLimitStatus(c);
  const int32_t pages = status == 1 || status == 2 ? 10 : status == 4 || status == 5 ? 11 : 9;
  const int32_t p = shown(c);
  if (p == 0) {
    RankDrawSub(c, 0, 192, 192);
  } else if (p <= pages - 2) {
    RankDrawSub(c, 2 * p - 1, 48, 192);
    // The last page of tables has one table when the characters taking part are odd in number.
    if (!((status == 1 || status == 4) && p == pages - 2)) RankDrawSub(c, 2 * p, 336, 192);
  } else {
    DispDiagram(c, 255, 24, 128);
  }
  arrows(c, p, pages - 1, b);
  turn(c, pages - 1);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN_AS(RankPageFn, rank_normal, 0), CORE_FN_AS(RankPageFn, rank_survival, 0),
                                  CORE_FN(result_draw, 0), CORE_FN(result_draw_sectiontime, 0)};
const core_data kData[] = {kPool.data(brc_sym_SvRankTexts), {brc_sym_SvRankRows, kRowsImage.data(), SvRankTable::bytes}};
}  // namespace

const std::span<const core_fn_def> brc_fns_rank_pages = kFunctions;
const std::span<const core_data> brc_data_rank_pages = kData;
