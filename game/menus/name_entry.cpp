// The high-score name entry: the letter cursor moved with the menu repeat, letters confirmed with
// the side's attack buttons after the first second, the back and end marks, the time-out, the names
// that are not kept, and the storing of the decided name into both high-score tables.
#include "game/menus/name_entry.h"

#include <iterator>
#include <string_view>

#include "game/draw/boxes.h"
#include "game/draw/fonts.h"
#include "game/menus/credit.h"
#include "game/menus/rows/name_entry.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/records.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"

namespace {

// The letters by index: a blank, A-Z, punctuation, the digits, then the back and end marks (the
// font draws "d" and ">" as those marks).
constexpr std::string_view kLetters = " ABCDEFGHIJKLMNOPQRSTUVWXYZ,.0123456789!?&d>";
static_assert(kLetters.size() == NAME_LETTERS, "44 letters");
// Loaded as NameLetters, so letter_char turns a letter index into its byte.
constexpr auto kLetterBytes = [] {
  std::array<uint8_t, NAME_LETTERS> b{};
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(kLetters[i]);
  return b;
}();

// The names that are not kept (each becomes kKept), then the "RANK IN" line.
constexpr std::string_view kTexts[] = {"SEX", "AAA", "AA ", "A  ", "XXX", "X X", "XX ", "   ", "BRC", "RANK IN %s"};
constexpr uint32_t kRefused = 8;
constexpr uint32_t kKept = 8;
constexpr uint32_t kRankIn = 9;
// Packs the texts back to back; off[k] is text k's offset within NameEntryTexts.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 48, "the texts outgrow their row in game/menus/name_entry.rows");

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kBackMark = 'd';
constexpr uint8_t kEndMark = '>';
// The fourth cell, reached after three letters; there the cursor cycles only from NAME_LETTER_BACK
// to NAME_LETTER_END.
constexpr int32_t kLastPosition = 3;
// The timer counts fields from 1, so presses on fields 1 to 60 never confirm.
constexpr int32_t kLettersFrom = 61;  // the first timer value at which a press confirms
constexpr uint32_t kPlayModes = GAME_MODE_SURVIVAL | GAME_MODE_STORY;
constexpr uint32_t kCursorColour = 0x8000FFFF;
constexpr ee_f32 kTextZ{0x40800000u};    // 4.0
constexpr ee_f32 kCursorZ{0x40A00000u};  // 5.0

uint8_t letter_char(Core& c, int32_t letter) { return c.ld_u8(brc_sym_NameLetters + uint32_t(letter)); }

uint32_t pad_word(Core& c, uint32_t port, PadWork::field<uint32_t> which) {
  return c.ld(PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)), which);
}

// The side's cursor letter moved by Left or Right under the menu repeat.
int32_t moved_letter(Core& c, uint32_t side, int32_t letter, int32_t position) {
  const uint32_t held = pad_word(c, side, PadWork::held);
  const int32_t count = c.ld(brc_sym_sc, SystemControl::menu_repeat.at(side));
  if ((held & (PAD_LEFT | PAD_RIGHT)) == 0) {
    // Releasing both directions resets the counter, so the next press steps at once.
    c.st(brc_sym_sc, SystemControl::menu_repeat.at(side), 0);
    return letter;
  }
  if (count == 0 || (count > 16 && (count & 3) == 0)) {
    if ((held & PAD_LEFT) != 0) {
      --letter;
      if (position < kLastPosition ? letter < 0 : letter < NAME_LETTER_BACK) letter = NAME_LETTER_END;
    } else {
      ++letter;
      if (letter > NAME_LETTER_END) letter = position < kLastPosition ? 0 : NAME_LETTER_BACK;
    }
  }
  // The counter grows on every held field, including fields with no step.
  c.st(brc_sym_sc, SystemControl::menu_repeat.at(side), count + 1);
  return letter;
}

}  // namespace

// The cursor starts at cell 0 on NAME_LETTER_A. The name is four blanks plus a terminator, and
// letters holds the chosen index per cell.
void NameEntryInit(Core& c, uint32_t work) {
  auto w = c.record<NameEntryWork>(work);
  w.st(NameEntryWork::timer, 0);
  w.st(NameEntryWork::position, 0);
  w.st(NameEntryWork::letter, NAME_LETTER_A);
  for (uint32_t i = 0; i < 4; ++i) w.st(NameEntryWork::letters.at(i), int8_t(0));
  for (uint32_t i = 0; i < 4; ++i) w.st(NameEntryWork::name.at(i), kBlank);
  w.st(NameEntryWork::name.at(4), uint8_t(0));
}

int32_t NameEntryExecute(Core& c, uint32_t work, int32_t side) {
  auto w = c.record<NameEntryWork>(work);
  // The timer is incremented before anything else. After a decision it restarts from 0, so
  // NAME_SHOWN_AFTER is counted from the decision.
  const int32_t t = w.ld(NameEntryWork::timer) + 1;
  w.st(NameEntryWork::timer, t);
  int32_t position = w.ld(NameEntryWork::position);
  // Returns 1 only after a decision and once the wait has passed; every other path returns 0.
  if (position == NAME_DECIDED) return t > NAME_SHOWN_AFTER ? 1 : 0;
  // On time-out, the name as it stands is decided.
  if (t >= NAME_TIME_OUT) {
    NameEntryDecision(c, work);
    return 0;
  }
  const uint32_t s = uint32_t(side);
  int32_t letter = w.ld(NameEntryWork::letter);
  const uint32_t pressed = pad_word(c, s, PadWork::pressed);
  const uint32_t keys = credit_buttons(c, s);
  // A confirm needs the timer at 61 or more and a new press among the side's credit_buttons.
  if (t >= kLettersFrom && (pressed & keys) != 0) {
    const uint8_t ch = letter_char(c, letter);
    if (ch == kEndMark) {
      NameEntryDecision(c, work);
      return 0;
    }
    // The back mark does nothing at cell 0. Elsewhere it blanks the current cell, steps back, and
    // puts the cursor on the letter chosen there.
    if (ch == kBackMark) {
      if (position == 0) return 0;
      w.st(NameEntryWork::name.at(uint32_t(position)), kBlank);
      w.st(NameEntryWork::letters.at(uint32_t(position)), int8_t(0));
      // position is above 0 here, so this is position - 1.
      position = position - 1 > 0 ? position - 1 : 0;
      w.st(NameEntryWork::position, position);
      letter = w.ld(NameEntryWork::letters.at(uint32_t(position)));
      w.st(NameEntryWork::letter, letter);
      w.st(NameEntryWork::name.at(uint32_t(position)), letter_char(c, letter));
      return 0;
    }
    // The confirmed letter stays as the cursor for the next cell. At cell 3 the cursor jumps to
    // the end mark, so the next confirm decides.
    ++position;
    w.st(NameEntryWork::position, position);
    if (position == kLastPosition) letter = NAME_LETTER_END;
    w.st(NameEntryWork::letter, letter);
  } else {
    letter = moved_letter(c, s, letter, position);
    w.st(NameEntryWork::letter, letter);
  }
  // The current cell always shows the cursor letter, so the name previews while browsing.
  w.st(NameEntryWork::letters.at(uint32_t(position)), int8_t(letter));
  w.st(NameEntryWork::name.at(uint32_t(position)), letter_char(c, letter));
  return 0;
}

void NameEntryDecision(Core& c, uint32_t work) {
  auto w = c.record<NameEntryWork>(work);
  // Any mark or terminator in cells 0 to 2 becomes a blank.
  for (uint32_t i = 0; i < 3; ++i) {
    const uint8_t ch = w.ld(NameEntryWork::name.at(i));
    if (ch == 0 || ch == kBackMark || ch == kEndMark) w.st(NameEntryWork::name.at(i), kBlank);
  }
  // A terminator in cell 3 first, so strcmp compares only three cells: "AA" followed by a blank
  // equals "AA " and is replaced.
  w.st(NameEntryWork::name.at(3), uint8_t(0));
  const uint32_t name = NameEntryWork::name.in(work);
  for (uint32_t k = 0; k < kRefused; ++k)
    if (clib::strcmp(c, name, brc_sym_NameEntryTexts + kPool.off[k]) == 0) {
      clib::strcpy(c, name, brc_sym_NameEntryTexts + kPool.off[kKept]);
      break;
    }
  w.st(NameEntryWork::timer, 0);
  w.st(NameEntryWork::position, NAME_DECIDED);
  // After the comparison, cell 3 becomes a blank again and cell 4 keeps the terminator.
  w.st(NameEntryWork::name.at(3), kBlank);
  w.st(NameEntryWork::name.at(4), uint8_t(0));
}

// Returns 0 in survival or story modes, or when the side is not in name entry; otherwise it draws
// the RANK IN line and returns 1.
int32_t Cr_NameEntry(Core& c, int32_t side, int32_t x, int32_t y) {
  const uint32_t r = credit_record(c, side, "Cr_NameEntry");
  const uint32_t g = brc_sym_g_info;
  if ((c.ld(g, GameInfo::mode) & kPlayModes) != 0) return 0;
  if (c.ld(r, CreditState::state) != CREDIT_NAME_ENTRY) return 0;
  const uint32_t work = CreditState::entry.in(r);
  const uint32_t name = NameEntryWork::name.in(work);
  if (NameEntryExecute(c, work, side) == 1) {
    const uint32_t tables = UserInfo::high_scores.in(brc_sym_userinfo);
    // A negative row means no entry in that table, so nothing is stored there. Table 0 receives
    // the total rank.
    const int16_t in_character = c.ld(r, CreditState::row_character);
    if (in_character >= 0)
      HighScore_EntryName(c, tables, uint32_t(c.ld(r, CreditState::character)), uint32_t(in_character), name);
    const int16_t in_total = c.ld(r, CreditState::row_total);
    if (in_total >= 0) HighScore_EntryName(c, tables, 0, uint32_t(in_total), name);
    c.st(r, CreditState::played, 0);
    c.st(r, CreditState::row_character, int16_t(-1));
    c.st(r, CreditState::row_total, int16_t(-1));
    c.st(r, CreditState::state, CREDIT_WAITING);
    InitGameinfo_ByGameOver(c, side);
    // Clears bit 1 << side: bit 0 for side 0, bit 1 for side 1.
    c.st(g, GameInfo::mode, c.ld(g, GameInfo::mode) & ~(1u << uint32_t(side)));
  }
  // Formatted on every call, including the decision field, so the stored name is what is shown.
  const uint32_t line = clib::G_sprintf_arg1(c, brc_sym_NameEntryTexts + kPool.off[kRankIn], name);
  // Centres the line on x at 12 pixels a character: "RANK IN " plus four cells is 12 characters,
  // which gives left = x - 72.
  const int32_t left = x - 6 * int32_t(clib::strlen(c, line));
  const int32_t top = y + c.ld(brc_sym_userinfo, UserInfo::margin.at(0));
  FontDraw(c, line, left, top, 255, kTextZ);
  const int32_t position = c.ld(work, NameEntryWork::position);
  // The cursor box is drawn only for non-negative positions.
  if (position >= 0) {
    // The cell under the cursor: the name starts 96 pixels into the line, 12 a cell.
    const int32_t cell = left + 12 * position;
    // A 14-pixel-wide box: at position 2 it spans left + 119 to left + 133, from 2 above the text
    // to 18 below its top.
    polydraw_FBox(c, kCursorColour, ee_fpu_cvt_s_w(cell + 95), ee_fpu_cvt_s_w(top - 2), ee_fpu_cvt_s_w(cell + 109),
                  ee_fpu_cvt_s_w(top + 18), kCursorZ);
  }
  return 1;
}

namespace {
// Exposes the four entry points to the runtime by name.
const core_fn_def kFunctions[] = {CORE_FN(NameEntryInit, 0), CORE_FN(NameEntryExecute, 0),
                                  CORE_FN(NameEntryDecision, 0), CORE_FN(Cr_NameEntry, 0)};
// Loads the letter bytes and the packed texts into their symbols.
const core_data kData[] = {{brc_sym_NameLetters, kLetterBytes.data(), uint32_t(kLetterBytes.size())},
                           kPool.data(brc_sym_NameEntryTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_name_entry = kFunctions;
const std::span<const core_data> brc_data_name_entry = kData;
