// The quick select's job; see quick_select.h.
#include "game/menus/quick_select.h"

#include <array>
#include <string_view>

#include "game/battle/hitstop.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/quick_select.h"
#include "game/menus/rows/select.h"
#include "game/menus/select.h"
#include "game/modes/select_parts.h"
#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/battle/build_label.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"

namespace {

// Draws the quick character select: a title and the name list on a green gradient, with one cursor
// per side. QuickSelectMain runs once per field and dispatches on the job step. Step 0 lets each
// side join, choose or stay a computer. Step 1 fades out while the gradient darkens through two
// counters. Step 2 hands over to the next job. Every field starts from a fresh copy of the name
// rows, built at compile time from kNameRows, and all drawing and cursor handling works on that
// copy.
enum text_id : uint32_t { kTitle };
constexpr std::string_view kTexts[] = {"CHARACTER SELECT"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// The pool is laid out at compile time, so outgrowing its 32-byte row fails the build.
static_assert(kPool.size <= 32, "the texts outgrow their row in game/menus/quick_select.rows");

constexpr uint32_t kGreen = 0xFF004000u, kDarkGreen = 0xFF002000u, kBlack = 0xFF000000u;
constexpr int32_t kGreenTop = 64, kGreenMiddle = 32;
constexpr int32_t kTickFields = 3;  // the background's green falls every third field
constexpr int32_t kGreenStep = 8;
constexpr int32_t kFadeFields = 20;
constexpr int32_t kTitleFont = 0, kNameFont = 1, kShade = 1;
constexpr uint32_t kJobFight = 30;

constexpr ee_f32 kTitleX{0x42000000u};  // 32
constexpr ee_f32 kTitleY{0x42200000u};  // 40
constexpr ee_f32 kDepth2{0x40000000u};

// Converts through the guest FPU's word-to-single conversion, so the draw coordinates match the
// guest's float values.
ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
uint32_t game_mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
uint32_t records(Core& c) { return core_addr(c, brc_sym_QuickSelectRecords); }

// The title and the first sel_count names of the list copy.
void names(Core& c, uint32_t list) {
  FontDrawDC(c, brc_sym_QuickSelectTexts + kPool.off[kTitle], kShade, kTitleFont, kTitleX, kTitleY, kDepth2);
  // Only the first sel_count rows are drawn, so a count of 0 leaves just the title on screen.
  const int32_t count = c.ld_s32(core_addr(c, brc_sym_sel_count));
  for (int32_t i = 0; i < count; ++i) {
    // Reads from the per-field copy passed in, not from the QuickSelectNames data itself.
    const uint32_t row = QuickSelectNames::row.at(uint32_t(i)).in(list);
    const int32_t x = c.ld(row, QuickSelectName::x);
    const int32_t y = c.ld(row, QuickSelectName::y);
    FontDrawDC(c, QuickSelectName::name.in(row), kShade, kNameFont, f(x), f(y), kDepth2);
  }
}

void set_computer(Core& c, int32_t side, uint8_t computer) {
  c.st(brc_sym_g_info, GameInfo::over.at(uint32_t(side)), computer);
  select_human_side(c);
}

// One side of the choosing field: operated while it plays (in training and replay mode, where one side
// plays, the idle side once the playing side has chosen); an idle side joins with Start outside
// survival and story, else stays a computer.
void side_field(Core& c, int32_t side, uint32_t list) {
  const uint32_t m = game_mode(c);
  // A side plays when its own bit is set in the mode word: bit 1 for side 0 and bit 2 for side 1.
  const uint32_t own = side == 0 ? 1u : 2u;
  const uint32_t rec = records(c);
  if ((m & own) != 0) {
    set_computer(c, side, 0);
    qsel_operate(c, side, rec, list);
    qsel_disp_cursol(c, side, rec);
    return;
  }
  if ((m & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0) {
    set_computer(c, side, 0);
    // The idle side waits on the other side's record. It is operated only once that side's chosen
    // field is nonzero.
    const uint32_t other = QuickSelectRecords::side.at(uint32_t(side ^ 1)).in(rec);
    if (c.ld(other, QuickSelectRecord::chosen) != 0) {
      qsel_operate(c, side, rec, list);
      qsel_disp_cursol(c, side, rec);
    }
    return;
  }
  const bool start = (menu_pressed(c, side) & BUTTON_START) != 0;
  // Each field the idle side fails to join, it is marked a computer again. A join takes effect
  // here, and the side is not operated until a later field.
  if (start && Cr_IsStartWait(c, side) != 0 && (m & (GAME_MODE_SURVIVAL | GAME_MODE_STORY)) == 0) {
    Cr_Request_Start(c, side);
    set_computer(c, side, 0);
  } else {
    set_computer(c, side, 1);
  }
}

void step_choose(Core& c, uint32_t list) {
  Read_Playdat(c);
  nlSetBackColor(c, kGreen, kDarkGreen, kBlack);
  names(c, list);
  // Side 0 is handled before side 1. If side 1 chooses in this field, an idle side 0 in training
  // first gets its turn on the next field, so one press cannot choose for both.
  side_field(c, 0, list);
  side_field(c, 1, list);
  // The fade starts only in the field where the choosing check reports done. It runs for 20
  // fields, and the job moves to step 1.
  if (chk_selectplayer_quick(c, records(c)) == 0) return;
  Change_ScreenScale(c, 1);
  menu_fade_out(c, kFadeFields);
  c.st(brc_sym_JobMode, JobState::step, 1);
}

// Clamps at 0 so that a negative green cannot set bits outside its byte when shifted by 8.
int32_t green(int32_t v) { return v > 0 ? v : 0; }

// The gradient darkens through the two counters, which nothing resets: a later visit starts darker.
void step_fade(Core& c, uint32_t list) {
  if (IsFadeEnd(c) != 0) {
    nlSetBackColor(c, 0, 0, 0);
    nlFreeCommonTextureAll(c);
    nlFreePaletteAll(c);
    c.st(brc_sym_JobMode, JobState::step, 2);
    return;
  }
  const uint32_t level_at = core_addr(c, brc_sym_QuickSelectFade);
  const uint32_t tick_at = core_addr(c, brc_sym_QuickSelectFadeTick);
  const int32_t level = c.ld_s32(level_at);
  const int32_t tick = c.ld_s32(tick_at);
  // Worked example: level 8 and tick 2 give a sum of 10. The top corner gets green 54, the middle
  // 22, and the bottom 0.
  const int32_t sum = level + tick;
  nlSetBackColor(c, kBlack | uint32_t(green(kGreenTop - sum)) << 8, kBlack | uint32_t(green(kGreenMiddle - sum)) << 8,
                 kBlack | uint32_t(green(-sum)) << 8);
  // The tick counts 0, 1, 2. Each wrap resets it and adds 8 to the level, so the sum runs 0, 1, 2,
  // 8, 9, 10, 16 and so on.
  if (tick + 1 == kTickFields) {
    c.st_u32(tick_at, 0);
    c.st_u32(level_at, uint32_t(level + kGreenStep));
  } else {
    c.st_u32(tick_at, uint32_t(tick + 1));
  }
  names(c, list);
  // During the fade the cursors are still drawn but no longer operated.
  qsel_disp_cursol(c, 0, records(c));
  qsel_disp_cursol(c, 1, records(c));
}

}  // namespace

void QuickSelectMain(Core& c) {
  // Each field copies the name rows afresh into a guest frame, so changes to the copy last for one
  // field only.
  guest_frame list(c, QuickSelectNames::bytes, false);
  c.copy(list.addr(), brc_sym_QuickSelectNames, QuickSelectNames::bytes);
  // Any step other than 0, 1 or 2 does nothing, apart from the push check below.
  switch (c.ld(brc_sym_JobMode, JobState::step)) {
    case 0: step_choose(c, list.addr()); break;
    case 1: step_fade(c, list.addr()); break;
    case 2:
      // Step 2 repeats every field until the hand-over changes the job.
      change_extra_color(c);
      select_hand_over(c, kJobFight);
      break;
    default: break;
  }
  select_push_chk(c);
}

namespace {
struct name_row {
  std::string_view name;
  int32_t id, x, y;
};
// List order and character ids differ: LAMBRECHT (id 11) stands fifteenth. Names alternate between
// x 128 and 384, and each pair of names moves 32 lower, starting at y 112.
constexpr name_row kNameRows[QUICK_SELECT_NAMES] = {
    {"REN", 1, 128, 112},       {"TO", 2, 384, 112},     {"ZEV", 3, 128, 144},    {"CORVIN", 4, 384, 144},
    {"OBI", 5, 128, 176},       {"GRANDOLF", 6, 384, 176}, {"TEVIN", 7, 128, 208},  {"VOSK", 8, 384, 208},
    {"ORMEDA", 9, 128, 240},    {"DORMA", 10, 384, 240}, {"LIN", 12, 128, 272},   {"REKO", 13, 384, 272},
    {"BARTEL", 14, 128, 304},   {"OSTER", 15, 384, 304}, {"LAMBRECHT", 11, 128, 336}, {"NERIS", 16, 384, 336},
    {"BORAN", 17, 128, 368},    {"MALKORA", 18, 384, 368},
};
// Each row starts at i times 28. The name bytes come first, and the rest of the zero-initialised
// 16 bytes stay as padding. The id, x and y follow from id's offset as little-endian words.
constexpr std::array<uint8_t, QuickSelectNames::bytes> name_bytes() {
  std::array<uint8_t, QuickSelectNames::bytes> out{};
  for (uint32_t i = 0; i < QUICK_SELECT_NAMES; ++i) {
    const uint32_t at = i * QuickSelectName::bytes;
    for (uint32_t k = 0; k < kNameRows[i].name.size(); ++k) out[at + k] = uint8_t(kNameRows[i].name[k]);
    const int32_t words[3] = {kNameRows[i].id, kNameRows[i].x, kNameRows[i].y};
    for (uint32_t w = 0; w < 3; ++w)
      for (uint32_t b = 0; b < 4; ++b) out[at + QuickSelectName::id.off + 4 * w + b] = uint8_t(uint32_t(words[w]) >> (8 * b));
  }
  return out;
}
constexpr auto kNameBytes = name_bytes();
const core_fn_def kFunctions[] = {CORE_FN_AS(JobFn, QuickSelectMain, 0)};
// Installs the built name rows at QuickSelectNames and the text pool at QuickSelectTexts, where
// names() and QuickSelectMain read them.
const core_data kData[] = {{brc_sym_QuickSelectNames, kNameBytes.data(), uint32_t(kNameBytes.size())},
                           kPool.data(brc_sym_QuickSelectTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_quick_select = kFunctions;
const std::span<const core_data> brc_data_quick_select = kData;
