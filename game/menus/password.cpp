// The password page and the password routines; see password.h.
#include "game/menus/password.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/rows/password.h"
#include "game/runtime/record.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"

// The record ClrPassWord is given: its password text lies far into it.
struct PasswordHolder : brc_record<PasswordHolder> {
  // The eight characters and the terminator that ClrPassWord writes sit at offset 3496; they end
  // at 3496 + 9 = 3505, which is the record's stated size.
  static constexpr field_array<uint8_t, 9> text{3496};
  static constexpr uint32_t bytes = 3505;
};
BRC_RECORD(PasswordHolder, text);

namespace {

// These are indices into kTexts, in the same order. Each group's start is offset by the size of
// the group before it, so kOk is 2 + 37 = 39, kLines is 41, kWords is 48, kLimits is 53 and
// kTextCount is 55.
enum text : uint32_t {
  kTitle,
  kPrompt,
  kChars,  // 37: "" for an empty slot, then "A"-"Z", "0"-"9"
  kOk = kChars + 37,
  kNg,
  kLines,  // the seven second lines, results 9-15
  kWords = kLines + 7,  // the five accepted words
  kLimits = kWords + 5,  // the two limit words
  kTextCount = kLimits + 2,
};
constexpr std::string_view kTexts[] = {
    "PASSWORD", "INPUT PASSWORD FROM BCK2",
    "", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "OK", "NG",
    "PASSWORD 1 INPUT COMPLETED", "PASSWORD 2 INPUT COMPLETED", "PASSWORD 3 INPUT COMPLETED",
    "EX PASSWORD 1 INPUT COMPLETED", "EX PASSWORD 2 INPUT COMPLETED", "INIT PASSWORD INPUT COMPLETED",
    "PASSWORD INPUT FAILED",
    "QX7TRELM", "B2VOHNAS", "ZP4KULEN", "W9DARGEF", "H3SOLVIR",
    "N5GREBOL", "T8FYMARC"};
// Adding a text without moving the names would shift every later index, and this catches the
// mismatch at compile time.
static_assert(std::size(kTexts) == kTextCount, "the text list and its names agree");
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 384, "the texts outgrow their row in game/menus/password.rows");
// A text's game address is the pool's base symbol plus that text's offset inside the packed pool.
constexpr uint32_t text_at(uint32_t t) { return brc_sym_PasswordTexts + kPool.off[t]; }

template <std::size_t N>
constexpr std::array<uint8_t, 4 * N> address_table(const std::array<uint32_t, N>& texts) {
  std::array<uint8_t, 4 * N> out{};
  for (std::size_t i = 0; i < N; ++i)
    for (uint32_t b = 0; b < 4; ++b) out[4 * i + b] = uint8_t(text_at(texts[i]) >> (8 * b));
  return out;
}
// Entry 0 is the empty text, so a slot code indexes the table directly: 0 gives "", and 1-36 give
// "A"-"9", matching code_of and PASSWORD_CODES.
constexpr auto kCharTable = address_table<37>([] {
  std::array<uint32_t, 37> t{};
  for (uint32_t i = 0; i < 37; ++i) t[i] = kChars + i;
  return t;
}());
// Results 9-14 put OK on the first line and 15 puts NG there; draw_entry indexes both tables by
// passidx - 9.
constexpr auto kLine1Table = address_table<7>({kOk, kOk, kOk, kOk, kOk, kOk, kNg});
constexpr auto kLine2Table = address_table<7>([] {
  std::array<uint32_t, 7> t{};
  for (uint32_t i = 0; i < 7; ++i) t[i] = kLines + i;
  return t;
}());
// 37 four-byte entries make 148 bytes, which must equal the gap between the two symbols so the
// character table ends exactly where the result tables start.
static_assert(kCharTable.size() == 0x70014A04 - 0x70014970, "the character table ends where the results begin");

// The divisors of the stored texts' scrambling, one per position (none 0).
constexpr int32_t kDivisors[PASSWORD_SLOTS] = {3, 5, 7, 11, 13, 17, 19, 23};
static_assert([] {
  for (int32_t d : kDivisors)
    if (d == 0) return false;
  return true;
}(), "a divisor of 0 would trap");

// kMenu and kEntry are the passmode values. The cursor is 0 or 1 on the rows, and it becomes
// kLeaving after Circle on EXIT.
constexpr int32_t kMenu = 0, kEntry = 1;
constexpr int32_t kRowInput = 0, kRowExit = 1, kLeaving = -1;
constexpr int32_t kWordCount = 5;
constexpr ee_f32 kDepth{0x40800000u};    // 4.0
constexpr ee_f32 kTitleX{0x42000000u};   // 32.0
constexpr ee_f32 kTitleY{0x42200000u};   // 40.0
constexpr ee_f32 kCentreX{0x43A00000u};  // 320.0
constexpr ee_f32 kPromptY{0x43700000u};  // 240.0
constexpr ee_f32 kSlotsY{0x43900000u};   // 288.0
constexpr ee_f32 kLine1Y{0x43A80000u};   // 336.0
constexpr ee_f32 kLine2Y{0x43C00000u};   // 384.0
// Slot k is drawn at x = 192 + 32 * k, so the eight slots run from 192 to 416.
constexpr int32_t kSlotX = 192, kSlotStep = 32;

uint32_t cursor_at(Core& c) { return core_addr(c, brc_sym_Opt_Password_cursor); }
uint32_t mode_at(Core& c) { return core_addr(c, brc_sym_Opt_Password_passmode); }
uint32_t idx_at(Core& c) { return core_addr(c, brc_sym_Opt_Password_passidx); }
// passbuf holds eight s32 slot codes, four bytes apart.
uint32_t slot_at(Core& c, int32_t k) { return core_addr(c, brc_sym_Opt_Password_passbuf) + 4 * uint32_t(k); }
int32_t idx(Core& c) { return c.ld_s32(idx_at(c)); }

void clear_slots(Core& c) {
  for (int32_t k = 0; k < PASSWORD_SLOTS; ++k) c.st_u32(slot_at(c, k), 0);
}
// The cursor is left as it was, so the menu reappears on the INPUT row that started entry.
void back_to_menu(Core& c) {
  clear_slots(c);
  c.st_u32(idx_at(c), 0);
  c.st_u32(mode_at(c), uint32_t(kMenu));
}

// A character of a word's text as a slot code (0 for anything outside the set).
int32_t code_of(uint8_t ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 1;
  if (ch >= '0' && ch <= '9') return ch - '0' + 27;
  return 0;
}

// A word byte outside A-Z and 0-9, such as a terminator, becomes 0, and 0 only matches an empty
// slot.
bool slots_match(Core& c, uint32_t word) {
  for (int32_t k = 0; k < PASSWORD_SLOTS; ++k) {
    const int32_t want = code_of(c.ld_u8(word + uint32_t(k)));
    if (c.ld_s32(slot_at(c, k)) != want) return false;
  }
  return true;
}

// Raises the unlock level to `level` when it is below, and recomputes what it opens.
void raise_unlock(Core& c, int8_t level) {
  const uint32_t u = core_addr(c, brc_sym_userinfo);
  // The comparison is signed, and the level is only ever raised. SetLimitStatus runs even when the
  // level is unchanged.
  if (int8_t(c.ld(u, UserInfo::phase)) < level) c.st(u, UserInfo::phase, uint8_t(level));
  SetLimitStatus(c);
}

// The word's effect by its number (1-5).
void take_effect(Core& c, int32_t word) {
  const uint32_t u = core_addr(c, brc_sym_userinfo);
  // Word 1 stores 0x07FF in every character's usecol entry. Word 3 sets gallery entries 24-31 to
  // 1. Words 2 and 4 raise the level to 3 and 4, and any other number reaches the default and
  // raises it to 5.
  switch (word) {
    case 1:
      for (uint32_t ch = 0; ch < USECOL_CHARACTERS; ++ch) c.st(u, UserInfo::usecol.at(ch), uint16_t(0x07FF));
      break;
    case 2: raise_unlock(c, 3); break;
    case 3:
      for (uint32_t e = 24; e < 32; ++e) c.st(u, UserInfo::gstart.at(e), 1u);
      break;
    case 4: raise_unlock(c, 4); break;
    default: raise_unlock(c, 5); break;
  }
}

// The first matching word wins, and its result is PASSWORD_RESULT_FIRST + w, so the fifth word
// gives 13 and no match gives 15. The decide sound plays in every case.
void check(Core& c) {
  sound_request(c, SOUND_MENU_DECIDE);
  for (int32_t w = 0; w < kWordCount; ++w) {
    if (!slots_match(c, text_at(kWords + uint32_t(w)))) continue;
    take_effect(c, w + 1);
    c.st_u32(idx_at(c), uint32_t(PASSWORD_RESULT_FIRST + w));
    return;
  }
  c.st_u32(idx_at(c), uint32_t(PASSWORD_RESULT_NG));
}

void draw_entry(Core& c) {
  FontDrawDCCenter(c, text_at(kPrompt), MENU_SHADE_CURSOR, 1, kCentreX, kPromptY, kDepth);
  for (int32_t k = 0; k < PASSWORD_SLOTS; ++k) {
    const int32_t code = c.ld_s32(slot_at(c, k));
    if (code == 0) continue;
    // A code above 36 would read past the 37 table entries, so it traps before the load.
    if (code < 0 || code > PASSWORD_CODES)
      core_raise_printf(WASM_RT_TRAP_OOB, "Opt_Password: slot %d holds code %d, outside 0-36", k, code);
    const uint32_t ch = c.ld_u32(brc_sym_PasswordChars + 4 * uint32_t(code));
    FontDrawDCCenter(c, ch, MENU_SHADE_CURSOR, 1, ee_fpu_cvt_s_w(kSlotX + kSlotStep * k), kSlotsY, kDepth);
  }
  const int32_t i = idx(c);
  // For example, passidx 15 gives entry offset 4 * 6 = 24, which selects the NG line and the
  // failed line.
  if (i < PASSWORD_RESULT_FIRST || i > PASSWORD_RESULT_NG) return;
  const uint32_t entry = 4 * uint32_t(i - PASSWORD_RESULT_FIRST);
  FontDrawDCCenter(c, c.ld_u32(brc_sym_PasswordResults1 + entry), MENU_SHADE_CURSOR, 1, kCentreX, kLine1Y, kDepth);
  FontDrawDCCenter(c, c.ld_u32(brc_sym_PasswordResults2 + entry), MENU_SHADE_CURSOR, 1, kCentreX, kLine2Y, kDepth);
}

void menu_field(Core& c) {
  if (option_page_leaves(c, cursor_at(c), OPTION_PASSWORD)) return;
  const menu_key key = menu_repeat_both(c, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
  // Left and Right are read in the same repeat call, but only key indices 0 and 1 (Up and Down)
  // act. XOR with 1 flips the cursor between the two rows.
  if (key.acts && key.key <= 1) {
    sound_request(c, SOUND_MENU_MOVE);
    c.st_u32(cursor_at(c), uint32_t(c.ld_s32(cursor_at(c)) ^ 1));
  }
  if (!menu_pressed_any(c, BUTTON_CIRCLE)) return;
  sound_request(c, SOUND_MENU_DECIDE);
  if (c.ld_s32(cursor_at(c)) == kRowExit) {
    c.st_u32(cursor_at(c), uint32_t(kLeaving));
    return;
  }
  // Entry starts on slot 0 showing "A" (code 1), with the other slots left empty by the reset or
  // by back_to_menu.
  c.st_u32(mode_at(c), uint32_t(kEntry));
  c.st_u32(slot_at(c, 0), 1);
  c.st_u32(idx_at(c), 0);
}

void entry_field(Core& c) {
  // Drawing happens before the pads are read, so a change made in this field is shown on the next
  // one.
  draw_entry(c);
  if (menu_pressed_any(c, BUTTON_START)) {
    sound_request(c, SOUND_MENU_CANCEL);
    back_to_menu(c);
    return;
  }
  if (menu_pressed_any(c, BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    const int32_t i = idx(c);
    // At passidx 8 no slot is emptied and the index steps back to 7. At 0, or on any result from 9
    // to 15, Cross leaves entry.
    if (i >= 0 && i < PASSWORD_SLOTS) c.st_u32(slot_at(c, i), 0);
    if (i >= 1 && i <= PASSWORD_ENTERED)
      c.st_u32(idx_at(c), uint32_t(i - 1));
    else
      back_to_menu(c);
    return;
  }
  const int32_t i = idx(c);
  if (i >= 0 && i < PASSWORD_SLOTS) {
    const menu_key key = menu_repeat_both(c, {PAD_UP, PAD_DOWN});
    if (key.acts) {
      sound_request(c, SOUND_MENU_MOVE);
      const int32_t code = c.ld_s32(slot_at(c, i));
      // Key 0 (Up) steps down and wraps 1 to 36; Down wraps 36 to 1. An empty slot goes to 36 on
      // Up and to 1 on Down.
      const int32_t next = key.key == 0 ? (code <= 1 ? PASSWORD_CODES : code - 1) : (code >= PASSWORD_CODES ? 1 : code + 1);
      c.st_u32(slot_at(c, i), uint32_t(next));
    }
  }
  const bool circle = menu_pressed_any(c, BUTTON_CIRCLE);
  if (i >= 0 && i < PASSWORD_SLOTS) {
    // Circle on an empty slot is ignored.
    if (!circle || c.ld_s32(slot_at(c, i)) == 0) return;
    sound_request(c, SOUND_MENU_DECIDE);
    c.st_u32(idx_at(c), uint32_t(i + 1));
    // Confirming slot 7 moves to passidx 8 without seeding a ninth slot.
    if (i + 1 < PASSWORD_SLOTS) c.st_u32(slot_at(c, i + 1), 1);
  } else if (i == PASSWORD_ENTERED) {
    // At passidx 8 the check runs on this field whatever the pads hold.
    check(c);
  } else if (i >= PASSWORD_RESULT_FIRST && i < PASSWORD_RESULT_NG) {
    if (!circle) return;
    sound_request(c, SOUND_MENU_CANCEL);
    back_to_menu(c);
  } else if (i == PASSWORD_RESULT_NG) {
    if (!circle) return;
    sound_request(c, SOUND_MENU_CANCEL);
    // After NG, Circle returns to slot 7 with every character kept.
    c.st_u32(idx_at(c), uint32_t(PASSWORD_SLOTS - 1));
  }
}

// The stored password text against a text: true when equal up to the terminator.
bool stored_equals(Core& c, uint32_t text) {
  const uint32_t stored = UserInfo::name.in(core_addr(c, brc_sym_userinfo));
  // The loop ends at the first difference or at a shared terminator, so a text that is a strict
  // prefix of the other fails.
  for (uint32_t k = 0;; ++k) {
    const uint8_t a = c.ld_u8(stored + k);
    const uint8_t b = c.ld_u8(text + k);
    if (a != b) return false;
    if (a == 0) return true;
  }
}

}  // namespace

void Opt_Password(Core& c, int32_t run) {
  // Run 0 only resets the page state and the two repeat counters; it draws nothing.
  if (run == 0) {
    clear_slots(c);
    menu_repeat_clear(c, 0);
    menu_repeat_clear(c, 1);
    c.st_u32(cursor_at(c), 0);
    c.st_u32(mode_at(c), uint32_t(kMenu));
    c.st_u32(idx_at(c), 0);
    return;
  }
  FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kDepth);
  const int32_t cursor = c.ld_s32(cursor_at(c));
  for (int32_t r = kRowInput; r <= kRowExit; ++r) {
    // The labels and positions come from the option menu's two password rows, and the row equal to
    // the cursor is highlighted.
    const uint32_t row = OptionMenu::password.at(uint32_t(r)).in(brc_sym_opt);
    const uint32_t label = c.ld(row, OptionRow::text);
    const ee_f32 x = c.ld(row, OptionRow::x);
    const ee_f32 y = c.ld(row, OptionRow::y);
    FontDrawDC(c, label, menu_shade(cursor == r), 1, x, y, kDepth);
  }
  if (c.ld_s32(mode_at(c)) == kMenu)
    menu_field(c);
  else
    entry_field(c);
}

void PasswordDecode(Core& c, uint32_t source, uint32_t destination) {
  for (int32_t k = 0; k < PASSWORD_SLOTS; ++k) {
    const uint16_t v = c.ld_u16(source + 2 * uint32_t(k));
    // A value of 0 writes the terminator and returns, leaving later bytes untouched. If all eight
    // values are non-zero, the terminator goes at position 8. Each quotient is truncated to a
    // byte.
    if (v == 0) {
      c.st_u8(destination + uint32_t(k), 0);
      return;
    }
    c.st_u8(destination + uint32_t(k), uint8_t(core_div_s32(int32_t(v), kDivisors[k])));
  }
  c.st_u8(destination + PASSWORD_SLOTS, 0);
}

void ClrPassWord(Core& c, uint32_t record) {
  // Only the nine text bytes are written; the rest of the record is left as it was.
  for (uint32_t k = 0; k < uint32_t(PASSWORD_SLOTS); ++k) c.st(record, PasswordHolder::text.at(k), uint8_t('A'));
  c.st(record, PasswordHolder::text.at(PASSWORD_SLOTS), uint8_t(0));
}

int32_t CheckPassword(Core& c, uint32_t text) { return stored_equals(c, text) ? 1 : 0; }

int32_t IsLimitPassword(Core& c) {
  // The first limit word is tested first, so it gives 2.
  if (stored_equals(c, text_at(kLimits))) return 2;
  if (stored_equals(c, text_at(kLimits + 1))) return 1;
  return 0;
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(Opt_Password, 0), CORE_FN(PasswordDecode, 0), CORE_FN(ClrPassWord, 0),
                                  CORE_FN(CheckPassword, 0), CORE_FN(IsLimitPassword, 0)};
// The packed texts and the three address tables are placed at their symbols, and the tables hold
// addresses inside that pool.
const core_data kData[] = {kPool.data(brc_sym_PasswordTexts),
                           {brc_sym_PasswordChars, kCharTable.data(), uint32_t(kCharTable.size())},
                           {brc_sym_PasswordResults1, kLine1Table.data(), uint32_t(kLine1Table.size())},
                           {brc_sym_PasswordResults2, kLine2Table.data(), uint32_t(kLine2Table.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_password = kFunctions;
const std::span<const core_data> brc_data_password = kData;
