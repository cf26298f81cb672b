// The game settings page; see game_settings.h.
#include "game/menus/game_settings.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/rows/game_settings.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"

namespace {

// Indexes into kTexts, each block starting at the previous block plus its size. That gives kLevels
// 1-6, kTimes 7-10, kRounds 11-13, kOff 14, kOn 15 and kBc 16-19, which matches the twenty strings
// below.
enum text : uint32_t {
  kTitle,
  kLevels,  // six
  kTimes = kLevels + 6,
  kRounds = kTimes + 4,
  kOff = kRounds + 3,
  kOn,
  kBc,  // 1P, 2P, BOTH, RND
};
constexpr std::string_view kTexts[] = {"GAME OPTIONS", "BEGINNER", "EASY", "NORMAL", "HARD", "VERYHARD", "MANIAC",
                                       "30", "60", "99", "INFINITY", "1", "3", "5", "OFF", "ON", "1P", "2P", "BOTH",
                                       "RND"};
// The pool packs the strings together, and `off[t]` is the byte offset of string t inside it.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 128, "the texts outgrow their row in game/menus/game_settings.rows");
// The pool is placed at brc_sym_SettingTexts by kData, so this is the address of string t in the
// running core.
constexpr uint32_t text_at(uint32_t t) { return brc_sym_SettingTexts + kPool.off[t]; }

// The choice lists, OptionChoice records one after another as the page's table lays them out.
struct choice {
  // A `text` index, turned into a string address only when kChoiceImage is built.
  uint32_t text;
  // x and y are offsets from the row's own position, which draw adds to the row's x and y. Width
  // is stored as a plain integer, not as float bits.
  int32_t x, y, width;
};
// The order fixes the byte offsets in kListAt, at 16 bytes per record. Levels start at 0, times at
// 96 (6 × 16), rounds at 160 (10 × 16), the shared OFF/ON pair at 208 (13 × 16), and the BC list
// with its own OFF at 240 (15 × 16).
constexpr choice kChoices[] = {
    {kLevels + 0, 224, 0, 96},  {kLevels + 1, 328, 0, 48},  {kLevels + 2, 432, 0, 72},
    {kLevels + 3, 228, 18, 48}, {kLevels + 4, 332, 18, 96}, {kLevels + 5, 436, 18, 72},
    {kTimes + 0, 224, 9, 24},   {kTimes + 1, 272, 10, 24},  {kTimes + 2, 320, 10, 24},
    {kTimes + 3, 368, 10, 24},  {kRounds + 0, 224, 10, 12}, {kRounds + 1, 264, 10, 12},
    {kRounds + 2, 304, 10, 12}, {kOff, 224, 10, 32},        {kOn, 288, 10, 24},
    {kOff, 224, 10, 0},         {kBc + 0, 288, 10, 0},      {kBc + 1, 336, 10, 0},
    {kBc + 2, 384, 10, 0},      {kBc + 3, 456, 10, 0},
};
// Twenty records, which the image below lays out one after another.
constexpr uint32_t kChoiceCount = std::size(kChoices);

// A whole number's single-precision bits (exact below 2^24).
constexpr uint32_t f32_bits(int32_t v) {
  // Zero needs its own case, because shifting a zero mantissa left would never reach 2^23 and the
  // loop below would not end.
  if (v == 0) return 0;
  uint32_t m = uint32_t(v < 0 ? -v : v), e = 0;
  while (m >= (1u << 24)) m >>= 1, ++e;
  while (m < (1u << 23)) m <<= 1, --e;
  // For example, 224 is shifted left 16 times to 0xE00000, so e is -16. The exponent becomes 127 +
  // 23 - 16 = 134, i.e. 1.75 × 2^7, and the leading mantissa bit is masked off as implicit.
  return (v < 0 ? 0x80000000u : 0u) | uint32_t(127 + 23 + int32_t(e)) << 23 | (m & 0x7FFFFF);
}
// Each choice becomes four little-endian 32-bit words: the string address, x and y as float bits,
// and the width as an integer, at a stride of OptionChoice::bytes.
constexpr std::array<uint8_t, kChoiceCount * OptionChoice::bytes> kChoiceImage = [] {
  std::array<uint8_t, kChoiceCount * OptionChoice::bytes> out{};
  for (uint32_t i = 0; i < kChoiceCount; ++i) {
    const uint32_t words[4] = {text_at(kChoices[i].text), f32_bits(kChoices[i].x), f32_bits(kChoices[i].y),
                               uint32_t(kChoices[i].width)};
    for (uint32_t w = 0; w < 4; ++w)
      for (uint32_t b = 0; b < 4; ++b) out[OptionChoice::bytes * i + 4 * w + b] = uint8_t(words[w] >> (8 * b));
  }
  return out;
}();
// Twenty records of 16 bytes each.
static_assert(kChoiceImage.size() == 320, "the five lists fill their row in game/menus/game_settings.rows");

// Rows 0-5: where each row's list starts in the table, and its number of choices.
constexpr uint32_t kListAt[6] = {0, 96, 160, 208, 208, 240};
// The short-cut and medal rows both start at 208, so they share one OFF/ON pair. The BC row's five
// choices are its own OFF followed by 1P, 2P, BOTH and RND.
constexpr int32_t kListCount[6] = {6, 4, 3, 2, 2, 5};

// kBcRow is pinned to SETTING_ROW_BC so the header's constant and this enum agree. DEFAULT is 6
// and EXIT is 7, giving the header's eight rows.
enum row : int32_t { kLevelRow, kTimeRow, kRoundRow, kShortCutRow, kMedalRow, kBcRow = SETTING_ROW_BC, kDefaultRow, kExitRow };
// Stored in the cursor word to mark that the page closes on the next field.
constexpr int32_t kLeaving = -1;
constexpr int32_t kBcUnlock = 3;  // the unlock level from which the BC row shows
// The gap per visible row: 48 when seven rows show, 40 when the BC row makes eight.
constexpr int32_t kSpacingLow = 48, kSpacingHigh = 40;
constexpr ee_f32 kDepth{0x40800000u};   // 4.0
constexpr ee_f32 kTitleX{0x42000000u};  // 32.0
constexpr ee_f32 kTitleY{0x42200000u};  // 40.0

// The defaults: time index 2, rounds index 1, level 2 (NORMAL), the rest off.
constexpr uint8_t kDefaultTime = 2, kDefaultRounds = 1, kDefaultLevel = 2;
// The BC row's values: bit 0 side 1, bit 1 side 2, 4 random (both bytes -1).
constexpr int32_t kBcOff = 0, kBcSide1 = 1, kBcSide2 = 2, kBcBoth = 3, kBcRandom = 4;

uint32_t user(Core& c) { return core_addr(c, brc_sym_userinfo); }
uint32_t cursor_at(Core& c) { return core_addr(c, brc_sym_Opt_GameSetting_cursor); }
// Row r of the option menu's own settings table. row_in gives row r of any table at `rows`.
uint32_t page_row(int32_t r) { return OptionMenu::settings.at(uint32_t(r)).in(brc_sym_opt); }
uint32_t row_in(uint32_t rows, int32_t r) { return rows + OptionRow::bytes * uint32_t(r); }

// The userinfo byte each of rows 0-4 shows.
uint32_t setting_at(Core& c, int32_t r) {
  const uint32_t u = user(c);
  // The row order differs from the byte order: rules holds time at 0, rounds at 1 and level at 2.
  // Callers pass only rows 0-4, so the default case is the medal row.
  switch (r) {
    case kLevelRow: return UserInfo::rules.at(2).in(u);
    case kTimeRow: return UserInfo::rules.at(0).in(u);
    case kRoundRow: return UserInfo::rules.at(1).in(u);
    case kShortCutRow: return UserInfo::survival_direct.in(u);
    default: return UserInfo::rules_tail.at(1).in(u);  // the medal mode
  }
}

// Any positive byte counts as on; for example, 5 on side 1 gives 1P. Random needs -1 on side 1
// with side 2 not positive, so (-1,1) reads as 2P and (0,-1) as OFF.
int32_t bc_read(Core& c) {
  const int8_t side1 = c.ld(user(c), UserInfo::kind_option.at(0));
  const int8_t side2 = c.ld(user(c), UserInfo::kind_option.at(1));
  if (side1 > 0 && side2 > 0) return kBcBoth;
  if (side1 > 0) return kBcSide1;
  if (side2 > 0) return kBcSide2;
  return side1 == -1 ? kBcRandom : kBcOff;
}

// Both bytes are cleared first so nothing of the old mode lingers. 3 sets both bits, while 4 has
// neither bit 0 nor bit 1 and so reaches only the random branch, which writes -1 to both.
void bc_write(Core& c, int32_t v) {
  const uint32_t u = user(c);
  c.st(u, UserInfo::kind_option.at(0), int8_t(0));
  c.st(u, UserInfo::kind_option.at(1), int8_t(0));
  if (v & kBcSide1) c.st(u, UserInfo::kind_option.at(0), int8_t(1));
  if (v & kBcSide2) c.st(u, UserInfo::kind_option.at(1), int8_t(1));
  if (v == kBcRandom) {
    c.st(u, UserInfo::kind_option.at(0), int8_t(-1));
    c.st(u, UserInfo::kind_option.at(1), int8_t(-1));
  }
}

// The saved settings' defaults into userinfo.
void write_defaults(Core& c) {
  const uint32_t u = user(c);
  c.st(u, UserInfo::rules.at(0), kDefaultTime);
  c.st(u, UserInfo::rules.at(1), kDefaultRounds);
  c.st(u, UserInfo::rules.at(2), kDefaultLevel);
  // The BC bytes are zeroed too, which bc_read reads back as kBcOff.
  c.st(u, UserInfo::kind_option.at(0), int8_t(0));
  c.st(u, UserInfo::kind_option.at(1), int8_t(0));
  c.st(u, UserInfo::rules_tail.at(1), uint8_t(0));
  c.st(u, UserInfo::survival_direct, uint8_t(0));
}

// Read as a signed byte, so a phase above 127 counts as negative and stays below kBcUnlock.
int32_t unlock_level(Core& c) { return int8_t(c.ld(user(c), UserInfo::phase)); }

// Up and Down past the hidden BC row below unlock level 3; both wrap.
int32_t row_up(int32_t r, bool bc) {
  // Up from GAME LEVEL wraps to EXIT.
  if (r == kDefaultRow) return bc ? kBcRow : kMedalRow;
  return r == kLevelRow ? kExitRow : r - 1;
}
int32_t row_down(int32_t r, bool bc) {
  // Down from EXIT wraps to GAME LEVEL.
  if (r == kMedalRow) return bc ? kBcRow : kDefaultRow;
  return r == kExitRow ? kLevelRow : r + 1;
}

void draw(Core& c, int32_t cursor, bool bc) {
  FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kDepth);
  const int32_t spacing = bc ? kSpacingHigh : kSpacingLow;
  // n counts only the rows drawn, so the hidden BC row leaves no gap.
  int32_t n = 0;
  for (int32_t r = 0; r < SETTING_ROWS; ++r) {
    if (r == kBcRow && !bc) continue;
    const uint32_t row = page_row(r);
    const uint32_t label = c.ld(row, OptionRow::text);
    const ee_f32 x = c.ld(row, OptionRow::x);
    const ee_f32 y = c.ld(row, OptionRow::y);
    // The row's float y is converted to an integer, shifted by its visible index times the
    // spacing, and converted back.
    const int32_t y_at = ee_fpu_cvt_w_s(y) + spacing * n;
    FontDrawDC(c, label, menu_shade(r == cursor), 1, x, ee_fpu_cvt_s_w(y_at), kDepth);
    const int32_t count = c.ld(row, OptionRow::count);
    const int32_t value = c.ld(row, OptionRow::value);
    // The list address and count come from the table Setting_Init filled.
    const uint32_t list = c.ld(row, OptionRow::choices);
    for (int32_t j = 0; j < count; ++j) {
      const uint32_t ch = list + OptionChoice::bytes * uint32_t(j);
      const uint32_t text = c.ld(ch, OptionChoice::text);
      const int32_t cx = ee_fpu_cvt_w_s(x + c.ld(ch, OptionChoice::x));
      // A choice gets the same vertical shift as its row, and no horizontal shift.
      const int32_t cy = ee_fpu_cvt_w_s(y + c.ld(ch, OptionChoice::y)) + spacing * n;
      FontDraw(c, text, cx, cy, j == value ? MENU_CHOICE_ON : MENU_CHOICE_OTHER, kDepth);
    }
    ++n;
  }
}

// Left or Right on a row with choices: one step, wrapping at both ends.
void step_value(Core& c, int32_t r, int32_t step) {
  const uint32_t row = page_row(r);
  const int32_t count = c.ld(row, OptionRow::count);
  // A row with no choices keeps its value; only the move sound plays.
  if (count <= 0) return;
  c.st(row, OptionRow::value, menu_wrap(c.ld(row, OptionRow::value), step, count));
}

}  // namespace

// Userinfo always takes the defaults. A zero `rows` skips the table, and otherwise only the value
// fields of rows 0-5 change. Those values are read back from the bytes just written, so they equal
// the defaults.
void Setting_Default(Core& c, uint32_t rows) {
  write_defaults(c);
  if (rows == 0) return;
  const uint32_t u = user(c);
  c.st(row_in(rows, kLevelRow), OptionRow::value, int32_t(kDefaultLevel));
  c.st(row_in(rows, kTimeRow), OptionRow::value, int32_t(c.ld(u, UserInfo::rules.at(0))));
  c.st(row_in(rows, kRoundRow), OptionRow::value, int32_t(c.ld(u, UserInfo::rules.at(1))));
  c.st(row_in(rows, kShortCutRow), OptionRow::value, int32_t(c.ld(u, UserInfo::survival_direct)));
  c.st(row_in(rows, kMedalRow), OptionRow::value, int32_t(c.ld(u, UserInfo::rules_tail.at(1))));
  c.st(row_in(rows, kBcRow), OptionRow::value, kBcOff);
}

// The first loop covers rows 0-5 inclusive, for example giving the time row `choices + 96` and a
// count of 4. Values are then copied byte by byte for rows 0-4, and the BC value is decoded from
// the two sides' bytes.
void Setting_Init(Core& c, uint32_t rows, uint32_t choices) {
  for (int32_t r = 0; r <= kBcRow; ++r) {
    c.st(row_in(rows, r), OptionRow::choices, choices + kListAt[r]);
    c.st(row_in(rows, r), OptionRow::count, kListCount[r]);
  }
  for (int32_t r = 0; r < kBcRow; ++r) c.st(row_in(rows, r), OptionRow::value, int32_t(c.ld_u8(setting_at(c, r))));
  c.st(row_in(rows, kBcRow), OptionRow::value, bc_read(c));
}

void Opt_GameSetting(Core& c, int32_t run) {
  // Run 0 opens the page: it fills the table, clears both pads' key repeat and puts the cursor on
  // GAME LEVEL.
  if (run == 0) {
    Setting_Init(c, page_row(0), brc_sym_SettingChoices);
    menu_repeat_clear(c, 0);
    menu_repeat_clear(c, 1);
    c.st_u32(cursor_at(c), 0);
    return;
  }
  // The cursor was set to -1 on an earlier field. This field only clears the page bit and draws
  // nothing, so leaving takes effect one field after the press.
  if (c.ld_s32(cursor_at(c)) == kLeaving) {
    c.st(brc_sym_opt, OptionMenu::page, c.ld(brc_sym_opt, OptionMenu::page) & ~OPTION_GAME_SETTINGS);
    return;
  }
  const bool bc = unlock_level(c) >= kBcUnlock;
  draw(c, c.ld_s32(cursor_at(c)), bc);
  // The key index follows the list order: 0 Up, 1 Down, 2 Left, 3 Right.
  const menu_key key = menu_repeat_both(c, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
  if (key.acts) {
    sound_request(c, SOUND_MENU_MOVE);
    const int32_t cursor = c.ld_s32(cursor_at(c));
    if (key.key == 0) c.st_u32(cursor_at(c), uint32_t(row_up(cursor, bc)));
    if (key.key == 1) c.st_u32(cursor_at(c), uint32_t(row_down(cursor, bc)));
    if (key.key >= 2) step_value(c, cursor, key.key == 2 ? -1 : 1);
  }
  // Checked after the moves and before the write-back, so the row under the cursor is not written
  // on the field that leaves.
  if (menu_pressed_any(c, BUTTON_START | BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    c.st_u32(cursor_at(c), uint32_t(kLeaving));
    return;
  }
  // Read again because Up or Down may have just moved the cursor. The row now under it is written
  // back every field, not only when its value changes.
  const int32_t cursor = c.ld_s32(cursor_at(c));
  if (cursor >= 0 && cursor < kBcRow) {
    const int32_t value = c.ld(page_row(cursor), OptionRow::value);
    c.st_u8(setting_at(c, cursor), uint8_t(value));
  } else if (cursor == kBcRow) {
    bc_write(c, c.ld(page_row(kBcRow), OptionRow::value));
  } else if (cursor == kDefaultRow && menu_pressed_any(c, BUTTON_CIRCLE)) {
    sound_request(c, SOUND_MENU_DECIDE);
    write_defaults(c);
    c.st(page_row(kRoundRow), OptionRow::value, int32_t(kDefaultRounds));
    c.st(page_row(kTimeRow), OptionRow::value, int32_t(kDefaultTime));
    c.st(page_row(kLevelRow), OptionRow::value, int32_t(kDefaultLevel));
    c.st(page_row(kBcRow), OptionRow::value, kBcOff);
    c.st(page_row(kMedalRow), OptionRow::value, 0);
    c.st(page_row(kShortCutRow), OptionRow::value, 0);
  } else if (cursor == kExitRow && menu_pressed_any(c, BUTTON_CIRCLE)) {
    sound_request(c, SOUND_MENU_DECIDE);
    c.st_u32(cursor_at(c), uint32_t(kLeaving));
  }
}

namespace {
// Registers the three entry points. kData places the texts and the choice image at the symbols
// that text_at and Opt_GameSetting address.
const core_fn_def kFunctions[] = {CORE_FN(Opt_GameSetting, 0), CORE_FN(Setting_Default, 0), CORE_FN(Setting_Init, 0)};
const core_data kData[] = {kPool.data(brc_sym_SettingTexts),
                           {brc_sym_SettingChoices, kChoiceImage.data(), uint32_t(kChoiceImage.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_game_settings = kFunctions;
const std::span<const core_data> brc_data_game_settings = kData;
