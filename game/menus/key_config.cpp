// The key configuration page; see key_config.h.
#include "game/menus/key_config.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/rows/key_config.h"
#include "game/modes/key_config.h"
#include "game/system/game_info.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"

namespace {

// Indexes into kTexts: the labels first, then OFF/ON, then the button names. This layout matches
// the strings only if KEY_ROWS equals their thirteen labels. Name b is the button at mask bit b.
enum text : uint32_t {
  kLabels,  // the thirteen rows' labels
  kOff = kLabels + KEY_ROWS,
  kOn,
  kNames,  // the eight button names by bit
  kTitle = kNames + 8,
  kSide1,
  kSide2,
};
constexpr std::string_view kTexts[] = {
    "PUNCH", "KICK", "SLASH", "HSLASH", "RESPECT", "MEMORY", "  P AND K", "  S AND HS", "  P K S", "  P K S HS",
    "VIBRATE", "DEFAULT", "EXIT", "OFF", "ON", "L2", "R2", "L1", "R1", "z", "w", "x", "y", "KEY CONFIG", "1P", "2P",
};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 192, "the texts outgrow their row in game/menus/key_config.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_KeyConfigTexts + kPool.off[t]; }

template <std::size_t N>
constexpr void put_words(std::array<uint8_t, N>& out, uint32_t at, std::initializer_list<uint32_t> words) {
  for (uint32_t w : words) {
    for (uint32_t b = 0; b < 4; ++b) out[at + b] = uint8_t(w >> (8 * b));
    at += 4;
  }
}

// The rows: OptionRow records of a label and y = 136 + 24 row (as f32 bits), the rest 0.
constexpr std::array<uint8_t, KEY_ROWS * OptionRow::bytes> kRows = [] {
  // Each row gets three words (the label address, x 0 and the y bits). Row 0 sits at y 136 and row
  // 12 at 424.
  std::array<uint8_t, KEY_ROWS * OptionRow::bytes> out{};
  for (uint32_t r = 0; r < uint32_t(KEY_ROWS); ++r) {
    const uint32_t y = 136 + 24 * r;  // a whole number below 2^23: its f32 bits made exactly
    uint32_t e = 0, m = y;
    while (m >= (1u << 24)) m >>= 1, ++e;
    while (m < (1u << 23)) m <<= 1, --e;
    // For example, 136 is shifted left 16 times, so e is -16, giving exponent 134, i.e. 1.0625 ×
    // 2^7. Every y is at least 136, so no zero case is needed.
    const uint32_t bits = uint32_t(127 + 23 + int32_t(e)) << 23 | (m & 0x7FFFFF);
    put_words(out, OptionRow::bytes * r, {text_at(kLabels + r), 0, bits});
  }
  return out;
}();
// OFF at byte 0 and ON at byte 4, picked by 4 × the vibration value.
constexpr std::array<uint8_t, 8> kOnOff = [] {
  std::array<uint8_t, 8> out{};
  put_words(out, 0, {text_at(kOff), text_at(kOn)});
  return out;
}();
// One word per mask bit, so a single-bit mask's bit index picks its name.
constexpr std::array<uint8_t, 32> kButtonNames = [] {
  std::array<uint8_t, 32> out{};
  for (uint32_t b = 0; b < 8; ++b) put_words(out, 4 * b, {text_at(kNames + b)});
  return out;
}();

constexpr ee_f32 kDepth{0x40000000u};  // 2.0
constexpr ee_f32 kTitleX{0x42000000u};  // 32.0
constexpr ee_f32 kTitleY{0x42200000u};  // 40.0
constexpr ee_f32 kHeaderY{0x42C00000u};  // 96.0
constexpr ee_f32 kColumnX[2] = {ee_f32{0x42800000u}, ee_f32{0x43A00000u}};  // 64.0, 320.0
constexpr int32_t kValueX[2] = {256, 512};
constexpr int32_t kVibrateY = 378;
constexpr int32_t kNameY = 138;
constexpr int32_t kRowStep = 24;
constexpr int32_t kShadeUnset = 192;  // a combination row with no button
constexpr int32_t kLeaving = -1;
// Left or Right on the VIBRATE row toggles it.
constexpr uint32_t kSides = PAD_RIGHT | PAD_LEFT;
constexpr uint32_t kOptionsMode = 0x1000;  // g_info's mode word inside the option screen

// The buttons a row takes, in the order a press of several is read.
constexpr uint32_t kAssignable[] = {BUTTON_CIRCLE, BUTTON_CROSS, BUTTON_R2, BUTTON_SQUARE,
                                    BUTTON_TRIANGLE, BUTTON_L2, BUTTON_L1, BUTTON_R1};

uint32_t keys(Core&, int32_t side) { return UserInfo::keys.at(uint32_t(side)).in(brc_sym_userinfo); }
// The button mask that side `side` has on row `row`.
uint32_t mask(Core& c, int32_t side, int32_t row) { return c.ld(keys(c, side), KeyConfig::buttons.at(uint32_t(row))); }
void set_mask(Core& c, int32_t side, int32_t row, uint32_t v) {
  c.st(keys(c, side), KeyConfig::buttons.at(uint32_t(row)), v);
}
uint32_t cursor_at(Core&, int32_t side) { return KeyConfigPos::row.at(uint32_t(side)).in(brc_sym_Opt_KeyConfig_pos); }
// One word shared by both sides; -1 closes the page on the next field.
uint32_t leaving_word(Core& c) { return core_addr(c, brc_sym_Opt_KeyConfig_btn); }

// Every row of [from, to) but `row` whose button is `button` takes `old`.
void give_back(Core& c, int32_t side, int32_t row, int32_t from, int32_t to, uint32_t button, uint32_t old) {
  // Swaps a taken button back. For example, PUNCH holds Circle and KICK holds Cross; Cross pressed
  // on PUNCH gives PUNCH Cross and KICK Circle.
  for (int32_t r = from; r < to; ++r)
    if (r != row && mask(c, side, r) == button) set_mask(c, side, r, old);
}

// The label's shade: bright under the cursor; a combination row without a button faint.
int32_t shade(Core& c, int32_t side, int32_t row, int32_t cursor) {
  if (row == cursor) return MENU_SHADE_CURSOR;
  // The rows from KEY_ATTACK_ROWS up to KEY_BUTTON_ROWS are combinations; a mask of 0 means none
  // is set.
  if (row >= KEY_ATTACK_ROWS && row < KEY_BUTTON_ROWS && mask(c, side, row) == 0) return kShadeUnset;
  return MENU_SHADE_OTHER;
}

// One side's column for a field; false when the side left the page (the field ends there).
bool column(Core& c, int32_t side) {
  const ee_f32 x0 = kColumnX[side];
  const int32_t xv = kValueX[side];
  FontDrawDC(c, text_at(side == 0 ? kSide1 : kSide2), MENU_SHADE_CURSOR, 1, x0, kHeaderY, kDepth);
  const uint32_t at = cursor_at(c, side);
  for (int32_t row = 0; row < KEY_ROWS; ++row) {
    const uint32_t r = brc_sym_KeyConfigRows + OptionRow::bytes * uint32_t(row);
    // Labels use the cursor as it stood when the field began, so a move below shows on the next
    // field.
    const int32_t s = shade(c, side, row, c.ld_s32(at));
    const uint32_t label = c.ld(r, OptionRow::text);
    const ee_f32 y = c.ld(r, OptionRow::y);
    FontDrawDC(c, label, s, 2, x0, y, kDepth);
  }
  const uint32_t vibration = c.ld(keys(c, side), KeyConfig::vibration);
  // The value indexes the two-word kOnOff table, so anything above 1 stops with a trap instead of
  // reading past it.
  if (vibration > 1) core_raise_printf(WASM_RT_TRAP_OOB, "Opt_KeyConfig: vibration setting %u is neither off nor on", vibration);
  FontDraw(c, c.ld_u32(brc_sym_KeyConfigOnOff + 4 * vibration), xv, kVibrateY, MENU_CHOICE_ON, kDepth);
  // EXIT needs this side's own Circle, while Start is taken from either pad.
  const uint32_t own = menu_pressed(c, side);
  if (c.ld_s32(at) == KEY_ROW_EXIT && (own & BUTTON_CIRCLE)) {
    sound_request(c, SOUND_MENU_DECIDE);
    c.st_u32(leaving_word(c), uint32_t(kLeaving));
    // Ends the field, so when side 0 leaves, side 1's column is not drawn.
    return false;
  }
  if (menu_pressed_any(c, BUTTON_START)) {
    sound_request(c, SOUND_MENU_CANCEL);
    // No return here: the rest of this column and the other side still run, and the page closes
    // next field.
    c.st_u32(leaving_word(c), uint32_t(kLeaving));
  }
  const int32_t key = menu_repeat_pad(c, side, {PAD_UP, PAD_DOWN});
  if (key >= 0) {
    sound_request(c, SOUND_MENU_MOVE);
    // Key 0 is Up and steps -1; both directions wrap over all KEY_ROWS rows.
    c.st_u32(at, uint32_t(menu_wrap(c.ld_s32(at), key == 0 ? -1 : 1, KEY_ROWS)));
  }
  const int32_t cursor = c.ld_s32(at);
  // Runs every field with the cursor row and returns without effect when no assignable button is
  // pressed.
  set_btn_execute(c, side, cursor);
  if (cursor == KEY_ROW_VIBRATE && (menu_pressed(c, side) & kSides)) {
    sound_request(c, SOUND_MENU_MOVE);
    // XOR with 1 flips 0 and 1.
    c.st(keys(c, side), KeyConfig::vibration, c.ld(keys(c, side), KeyConfig::vibration) ^ 1u);
  }
  set_default(c, side, cursor);
  for (int32_t row = 0; row < KEY_BUTTON_ROWS; ++row) {
    const uint32_t m = mask(c, side, row);
    // Only a single-bit mask below 0x100 gets a name, so empty or combined masks show nothing.
    if (m == 0 || (m & (m - 1)) != 0 || m >= 0x100) continue;
    // The bit index picks the name word; the row's name sits at y 138 + 24 × row.
    const uint32_t bit = uint32_t(__builtin_ctz(m));
    FontDraw(c, c.ld_u32(brc_sym_KeyConfigButtons + 4 * bit), xv, kNameY + kRowStep * row, MENU_CHOICE_ON, kDepth);
  }
  return true;
}

}  // namespace

void Opt_KeyConfig(Core& c, int32_t run) {
  // Run 0 clears both sides' presses, cursors and key repeat, and the leaving word.
  if (run == 0) {
    menu_clear_pressed(c, 0);
    menu_clear_pressed(c, 1);
    c.st_u32(cursor_at(c, 0), 0);
    c.st_u32(cursor_at(c, 1), 0);
    menu_repeat_clear(c, 0);
    menu_repeat_clear(c, 1);
    c.st_u32(leaving_word(c), 0);
    return;
  }
  // The closing field clears the pause-menu byte and the page bit and draws nothing.
  if (c.ld_s32(leaving_word(c)) < 0) {
    c.st(brc_sym_sc, SystemControl::pause_menu, uint8_t(0));
    c.st(brc_sym_opt, OptionMenu::page, c.ld(brc_sym_opt, OptionMenu::page) & ~OPTION_KEY_CONFIG);
    return;
  }
  FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kDepth);
  // Side 0 runs first, and its false return skips side 1.
  for (int32_t side = 0; side < 2; ++side)
    if (!column(c, side)) return;
}

void set_btn_execute(Core& c, int32_t side, int32_t row) {
  const uint32_t pressed = menu_pressed(c, side);
  uint32_t button = 0;
  // With several buttons pressed, the first in kAssignable order wins.
  for (uint32_t b : kAssignable)
    if (pressed & b) {
      button = b;
      break;
    }
  // Rows past the button rows, such as VIBRATE, DEFAULT and EXIT, take no button.
  if (button == 0 || row < 0 || row >= KEY_BUTTON_ROWS) return;
  // An attack row always takes the button, swapping across all button rows.
  if (row < KEY_ATTACK_ROWS) {
    sound_request(c, SOUND_MENU_DECIDE);
    const uint32_t old = mask(c, side, row);
    set_mask(c, side, row, button);
    give_back(c, side, row, 0, KEY_BUTTON_ROWS, button, old);
  } else {
    bool taken = false;
    for (int32_t r = 0; r < KEY_ATTACK_ROWS; ++r) taken = taken || mask(c, side, r) == button;
    // A combination row that is empty takes the button only if no attack row has it; otherwise it
    // plays the cancel sound and nothing changes.
    if (mask(c, side, row) != 0 || !taken) {
      sound_request(c, SOUND_MENU_DECIDE);
      const uint32_t old = mask(c, side, row);
      set_mask(c, side, row, button);
      give_back(c, side, row, 0, KEY_ATTACK_ROWS, button, old);
      give_back(c, side, row, KEY_ATTACK_ROWS, KEY_BUTTON_ROWS, button, old);
    } else {
      sound_request(c, SOUND_MENU_CANCEL);
    }
  }
  // Inside the option screen only userinfo changes. In a fight, every button row's mask is copied
  // into the side's fighter data.
  if (c.ld(brc_sym_g_info, GameInfo::mode) & kOptionsMode) return;
  // In a fight: the side's fighter takes its buttons at once.
  const work_addr fighter = pool_work(player_works(c), uint32_t(side));
  const player_data_addr data = c.ld(fighter, CharacterWork::player);
  for (int32_t r = 0; r < KEY_BUTTON_ROWS; ++r) c.st(data, PlayerData::keymask.at(uint32_t(r)), mask(c, side, r));
}

namespace {
// Registers both entry points. kData places the texts and the three tables at the symbols this
// page reads.
const core_fn_def kFunctions[] = {CORE_FN(Opt_KeyConfig, 0), CORE_FN(set_btn_execute, 0)};
const core_data kData[] = {kPool.data(brc_sym_KeyConfigTexts),
                           {brc_sym_KeyConfigOnOff, kOnOff.data(), uint32_t(kOnOff.size())},
                           {brc_sym_KeyConfigRows, kRows.data(), uint32_t(kRows.size())},
                           {brc_sym_KeyConfigButtons, kButtonNames.data(), uint32_t(kButtonNames.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_key_config = kFunctions;
const std::span<const core_data> brc_data_key_config = kData;
