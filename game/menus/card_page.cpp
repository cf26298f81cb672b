// The options' memory-card page; see card_page.h.
#include "game/menus/card_page.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/menus/memcard_mes.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/rows/card_page.h"
#include "game/modes/card_slots.h"
#include "game/system/memory_card.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/memory_card.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"

namespace {

// Each value indexes kTexts and kPool.off, so the enum and kTexts must keep the same order; a new
// text goes into both at the same place.
enum text : uint32_t {
  kEmpty,
  kSaveNow,
  kFileExist,
  kOverwrite,
  kNotFormatted,
  kFormatNow,
  kSaving,
  kDoNotRemove,
  kNeeded,
  kSaveCompleted,
  kLoading,
  kLoadError,
  kCorrupted,
  kLoadCompleted,
  kOff,
  kOn,
  kSystemDir,
};
constexpr std::string_view kTexts[] = {
    "",
    "SAVE NOW?",
    "FILE EXIST",
    "OVERWRITE?",
    "MEMORY CARD (PS2) IS NOT FORMATTED",
    "FORMAT NOW?",
    "NOW SAVING...",
    "PLEASE DO NOT REMOVE THE MEMORY CARD (PS2)",
    "73KB IS NEEDED",
    "SAVE COMPLETED",
    "NOW LOADING",
    "LOAD ERROR!!",
    "DATA IS CORRUPTED",
    "LOAD COMPLETED",
    "OFF",
    "ON",
    MEMORY_SYSTEM_DIR,
};
// The texts are packed into one block placed at brc_sym_CardPageTexts (see kData); off[t] is text
// t's offset in it, and the static_assert holds the whole block within 320 bytes.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 320, "the texts outgrow their row in game/menus/card_page.rows");
// Gives the game address of text t, as FontDraw and the choice table need; for example, kOff lands
// at brc_sym_CardPageTexts plus kPool.off[kOff].
constexpr uint32_t text_at(uint32_t t) { return brc_sym_CardPageTexts + kPool.off[t]; }

// The choice table: AUTO SAVE's OFF and ON beside the row, then the slot rows' one choice, an empty
// text whose offsets place each slot's free room on the slot's line.
constexpr uint32_t kChoices = 3;
// The slot rows' entry in the table; MemAccess_Init points the first slot row at table +
// OptionChoice::bytes * 2.
constexpr uint32_t kSlotChoice = 2;
// Each choice is four 32-bit words written least significant byte first, starting at
// OptionChoice::bytes * i: the text's address, the x offset's float bits, the y offset's float
// bits, and 0.
constexpr std::array<uint8_t, kChoices * OptionChoice::bytes> kChoiceTable = [] {
  const uint32_t words[kChoices][4] = {
      {text_at(kOff), 0x43600000, 0, 0},  // x + 224.0
      {text_at(kOn), 0x43A00000, 0, 0},   // x + 320.0
      {text_at(kEmpty), 0x43B00000, 0x41800000, 0},  // x + 352.0, y + 16.0
  };
  // Zero-filled, so any byte of a choice past its four words stays 0.
  std::array<uint8_t, kChoices * OptionChoice::bytes> out{};
  for (uint32_t i = 0; i < kChoices; ++i)
    for (uint32_t w = 0; w < 4; ++w)
      for (uint32_t b = 0; b < 4; ++b) out[OptionChoice::bytes * i + 4 * w + b] = uint8_t(words[i][w] >> (8 * b));
  return out;
}();

// The page's rows.
constexpr uint32_t kRowSave = 0, kRowLoad = 1, kRowAutoSave = 2, kRowExit = 3, kRowSlot1 = 4;
// The cursor wraps over the first four rows only (save, load, auto save, exit), so it never rests
// on the slot row.
constexpr int32_t kMenuRows = 4;

// These values are stored in CardPageKind; MemAccess_Init stores -1 when no operation is chosen.
constexpr int32_t kKindSave = 0, kKindLoad = 1;
constexpr int32_t kSlotChoosing = 0;

// The save sequence's steps.
enum save_step : int32_t { kAsk, kListing, kNoSave, kSaveThere, kUnformatted, kWriting, kResult };

// Both result displays end on their 181st drawn field: the save count ends once it passes 180, and
// the load timer ends once it counts down from 180 to 0.
constexpr int32_t kShown = 180;           // a result stays until its count passes this
// A value the load timer holds only until the layer goes idle; MemAccess_Load then replaces it
// with kShown, so the display time starts counting only after that.
constexpr int32_t kLoadWaiting = -100;    // the load timer while the layer works
constexpr int32_t kSaveErrorText = -9;    // vm_error's "SAVE ERROR!!"
constexpr uint32_t kBlack = 0xE0000000;
constexpr int32_t kOpaque = 255;
constexpr ee_f32 kTextDepth{0x40000000u};  // 2.0, as the card messages drawn with them
constexpr ee_f32 kBoxDepth{0x40400000u};   // 3.0
constexpr ee_f32 kZero{0x00000000u};
constexpr ee_f32 kWidth{0x44200000u};   // 640.0
constexpr ee_f32 kHeight{0x43F00000u};  // 480.0

// The page's s32 words by their rows.
uint32_t word(Core& c, auto row) { return core_addr(c, row); }
// Reads and writes the s32 at a row's address; set stores through uint32_t, so negative codes are
// kept.
int32_t get(Core& c, auto row) { return c.ld_s32(core_addr(c, row)); }
void set(Core& c, auto row, int32_t v) { c.st_u32(core_addr(c, row), uint32_t(v)); }

uint32_t row_at(uint32_t rows, uint32_t i) { return rows + OptionRow::bytes * i; }
uint32_t page_rows() { return OptionMenu::card_rows.in(brc_sym_opt); }
// Byte 0 of rules_tail holds AUTO SAVE's setting: menu_field writes it and the page's row value is
// read back from it.
uint8_t autosave_setting(Core& c) { return c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)); }

// The card layer is working: its state positive, or a request waiting to start.
bool layer_busy(Core& c) {
  const uint32_t b = brc_sym_MemoryControl;
  // A request that is still waiting counts as busy even while the state is not positive.
  return c.ld(b, MemoryControl::state) > 0 || c.ld(b, MemoryControl::request) != 0;
}

void draw(Core& c, uint32_t t, int32_t x, int32_t y) { FontDraw(c, text_at(t), x, y, kOpaque, kTextDepth); }

// The sequences darken the whole page under their messages.
void black_box(Core& c) {
  // The fade colour is derived from black, then the box covers the whole 640 by 480 screen at
  // depth 3.0, apart from the texts' 2.0.
  const uint32_t colour = gStripGetFadeColor(c, kBlack);
  polydraw_FBox(c, colour, kZero, kZero, kWidth, kHeight, kBoxDepth);
}

// --- The page ----------------------------------------------------------------------------------------

void close_page(Core& c) {
  // The cancel sound plays only if Start or Cross was pressed in this field; leaving through EXIT
  // already played the decide sound.
  if (menu_pressed_any(c, BUTTON_START | BUTTON_CROSS)) sound_request(c, SOUND_MENU_CANCEL);
  c.st(brc_sym_opt, OptionMenu::page, c.ld(brc_sym_opt, OptionMenu::page) & ~OPTION_MEMORY_CARD);
  MemoryClose(c);
}

// One move of the cursor, or of AUTO SAVE's value by Left and Right (the other rows take Left as Up
// and Right as Down: DATA SAVE and DATA LOAD share a line).
void move(Core& c, uint32_t rows) {
  // The order matches the key list given to menu_repeat_both, so k.key is an index into it.
  enum { kUp, kDown, kLeft, kRight };
  const menu_key k = menu_repeat_both(c, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
  // A negative key means no key; acts false is a repeat field in which nothing should move.
  if (k.key < 0 || !k.acts) return;
  sound_request(c, SOUND_MENU_MOVE);
  const int32_t cursor = get(c, brc_sym_CardPageCursor);
  const int32_t step = k.key == kUp || k.key == kLeft ? -1 : 1;
  const uint32_t row = row_at(rows, uint32_t(cursor));
  const int32_t count = c.ld(row, OptionRow::count);
  // Only a row that has choices (count above 0), which here is AUTO SAVE, takes Left and Right as
  // a change of value; on any other row they fall through and move the cursor like Up and Down.
  if ((k.key == kLeft || k.key == kRight) && count > 0) {
    c.st(row, OptionRow::value, menu_wrap(c.ld(row, OptionRow::value), step, count));
    return;
  }
  set(c, brc_sym_CardPageCursor, menu_wrap(cursor, step, kMenuRows));
}

// Setting CardPageSlot to 0 makes Opt_MemAccess hand the next fields to slot_execute instead of
// menu_field.
void start_operation(Core& c, int32_t kind) {
  sound_request(c, SOUND_MENU_DECIDE);
  set(c, brc_sym_CardPageKind, kind);
  set(c, brc_sym_CardPageSlot, 0);  // slot 1 offered first
  set(c, brc_sym_CardSlotState, kSlotChoosing);
}

void menu_field(Core& c, uint32_t rows) {
  move(c, rows);
  const bool circle = menu_pressed_any(c, BUTTON_CIRCLE);
  // CARD_PAGE_LEAVING, set by an earlier field, falls to the default case.
  switch (uint32_t(get(c, brc_sym_CardPageCursor))) {
    case kRowSave:
      if (circle) start_operation(c, kKindSave);
      break;
    case kRowLoad:
      if (circle) start_operation(c, kKindLoad);
      break;
    case kRowAutoSave:
      // Copied every field the cursor rests on AUTO SAVE, so a Left or Right change made by move
      // above is stored in the same field.
      c.st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(c.ld(row_at(rows, kRowAutoSave), OptionRow::value)));
      break;
    case kRowExit:
      if (circle) {
        sound_request(c, SOUND_MENU_DECIDE);
        set(c, brc_sym_CardPageCursor, CARD_PAGE_LEAVING);
      }
      break;
    default: break;
  }
  // Checked after the switch, so Cross leaves from any row and overrides the cursor an EXIT or row
  // choice has just set.
  if (menu_pressed_any(c, BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    set(c, brc_sym_CardPageCursor, CARD_PAGE_LEAVING);
  }
}

// --- The save sequence -------------------------------------------------------------------------------

// The question of steps 2 to 4; on the field it is confirmed the layer stops polling and YES starts
// the write. Answers true when the sequence ends here.
bool confirm(Core& c, int32_t slot, uint32_t line1, uint32_t line2, bool format) {
  const uint32_t answer = word(c, brc_sym_CardSaveAnswer);
  slot_display(c, slot);
  // MessageSet answers 1 only on the field the choice is confirmed; until then the question stays
  // up and the sequence goes on.
  if (MessageSet(c, text_at(line1), text_at(line2), answer) != 1) return false;
  MemoryClose(c);
  // Confirming NO ends the sequence with nothing written.
  if (c.ld_s32(answer) != 1) return true;
  if (format)
    MemoryFormatAndSave(c, uint32_t(slot));
  else
    MemorySave(c, uint32_t(slot));
  set(c, brc_sym_CardSaveStep, kWriting);
  return false;
}

// The result's field: its text, then the count; true once it has been shown long enough or Circle
// ends it.
bool show_save_result(Core& c, int32_t slot) {
  const int32_t result = get(c, brc_sym_CardSaveResult);
  // The layer's call error is shown as the generic save error, while other negative results go to
  // vm_error as their own texts; a positive result draws nothing.
  if (result == MEMORY_ERR_CALL) {
    vm_error(c, kSaveErrorText, 0, slot);
  } else if (result < 0) {
    vm_error(c, result, 0, slot);
    if (result == MEMORY_ERR_FULL) draw(c, kNeeded, 236, 276);
  } else if (result == 0) {
    slot_display(c, slot);
    draw(c, kSaveCompleted, 236, 236);
  }
  // Counts up once per field and ends on the 181st field (shown 181 > 180), or sooner on Circle.
  const int32_t shown = get(c, brc_sym_CardSaveShown) + 1;
  set(c, brc_sym_CardSaveShown, shown);
  return shown > kShown || menu_pressed_any(c, BUTTON_CIRCLE);
}

bool save_field(Core& c, int32_t slot) {
  switch (get(c, brc_sym_CardSaveStep)) {
    case kAsk:
      // The layer is given CardSaveExists' address; kListing later reads that word to choose
      // between the SAVE NOW? and OVERWRITE? questions.
      MemoryDir(c, uint32_t(slot), text_at(kSystemDir), word(c, brc_sym_CardSaveExists));
      set(c, brc_sym_CardSaveStep, kListing);
      return false;
    case kListing: {
      // Positive means the layer is still working, 0 means done, and a negative value is an error
      // code.
      const int32_t r = MemoryCheck(c);
      if (r > 0) return false;
      if (r == 0)
        set(c, brc_sym_CardSaveStep, get(c, brc_sym_CardSaveExists) != 0 ? kSaveThere : kNoSave);
      else if (r == MEMORY_ERR_UNFORMATTED)
        set(c, brc_sym_CardSaveStep, kUnformatted);
      else {
        set(c, brc_sym_CardSaveStep, kResult);
        set(c, brc_sym_CardSaveResult, r);
      }
      return false;
    }
    case kNoSave:
      // A negative free-block status means the slot no longer holds a usable card, so the sequence
      // ends without a message.
      if (vm_get_freeblock(c, slot) < 0) return true;  // the card went
      return confirm(c, slot, kEmpty, kSaveNow, false);
    case kSaveThere:
      if (vm_get_freeblock(c, slot) < 0) return true;
      return confirm(c, slot, kFileExist, kOverwrite, false);
    case kUnformatted:
      // The format question stays only while the slot still reports SLOT_UNFORMATTED.
      if (vm_get_freeblock(c, slot) != SLOT_UNFORMATTED) return true;
      return confirm(c, slot, kNotFormatted, kFormatNow, true);
    case kWriting: {
      const int32_t r = MemoryCheck(c);
      set(c, brc_sym_CardSaveResult, r);
      if (r > 0) {
        slot_display(c, slot);
        draw(c, kSaving, 242, 236);
        draw(c, kDoNotRemove, 68, 272);
        return false;
      }
      set(c, brc_sym_CardSaveStep, kResult);
      // The result is drawn in the same field the write ends, so no field is left blank.
      return show_save_result(c, slot);
    }
    case kResult: return show_save_result(c, slot);
    default: return false;
  }
}

}  // namespace

// Leaving CardPageSlot at CARD_PAGE_NO_SLOT keeps Opt_MemAccess on menu input until an operation
// is chosen.
void MemAccess_Init(Core& c, uint32_t rows, uint32_t table) {
  const uint32_t autosave = row_at(rows, kRowAutoSave);
  c.st(autosave, OptionRow::choices, table);
  // The first slot row gets only the empty choice, whose offsets place its free room on the slot's
  // line.
  c.st(row_at(rows, kRowSlot1), OptionRow::choices, table + OptionChoice::bytes * kSlotChoice);
  set(c, brc_sym_CardPageSlot, CARD_PAGE_NO_SLOT);
  set(c, brc_sym_CardPageCursor, 0);
  set(c, brc_sym_CardPageKind, -1);
  c.st(autosave, OptionRow::value, int32_t(autosave_setting(c)));
}

// A run of 0 is the setup call; every later call is one field of the page.
void Opt_MemAccess(Core& c, int32_t run) {
  const uint32_t rows = page_rows();
  if (run == 0) {
    // The system directory's data is userinfo, UserInfo::bytes long; the layer is set up and
    // opened before the rows are.
    MemorySetSystemDir(c, brc_sym_userinfo, UserInfo::bytes);
    MemoryOpen(c);
    MemAccess_Init(c, rows, brc_sym_CardPageChoices);
    menu_repeat_clear(c, 0);
    menu_repeat_clear(c, 1);
    return;
  }
  if (get(c, brc_sym_CardPageCursor) == CARD_PAGE_LEAVING || menu_pressed_any(c, BUTTON_START)) {
    // The page closes only when the layer is idle; until then it goes on drawing and running
    // slot_execute on every field Start or the leaving cursor is seen.
    if (!layer_busy(c)) return close_page(c);
    // Leaving waits for the card: the operation goes on meanwhile.
    vm_disp(c, rows);
    disp_freeblock(c, rows);
    slot_execute(c, 1);
    return;
  }
  vm_disp(c, rows);
  disp_freeblock(c, rows);
  // A slot of 0 or more means an operation is under way, so menu input is skipped while
  // slot_execute drives it.
  if (get(c, brc_sym_CardPageSlot) >= 0) {
    slot_execute(c, 1);
    c.st(row_at(rows, kRowAutoSave), OptionRow::value, int32_t(autosave_setting(c)));  // a load can change it
    return;
  }
  menu_field(c, rows);
}

// Returns 1 on the field the save sequence ends, otherwise 0.
int32_t MemAccess_Save(Core& c, int32_t run, int32_t slot) {
  if (run == 0) {
    set(c, brc_sym_CardSaveStep, kAsk);
    set(c, brc_sym_CardSaveAnswer, 0);  // the question starts on NO
    set(c, brc_sym_CardSaveShown, 0);
    set(c, brc_sym_CardSaveResult, 0);
    set(c, brc_sym_CardSaveExists, 0);
    return 0;
  }
  black_box(c);
  return save_field(c, slot) ? 1 : 0;
}

// The load is requested on the setup call; the timer starts as kLoadWaiting.
int32_t MemAccess_Load(Core& c, int32_t run, int32_t slot) {
  if (run == 0) {
    MemoryLoad(c, uint32_t(slot));
    set(c, brc_sym_CardLoadTimer, kLoadWaiting);
    set(c, brc_sym_CardLoadStep, 0);
    return 0;
  }
  if (get(c, brc_sym_CardLoadTimer) == kLoadWaiting) {
    // While the layer is busy, nothing is drawn and the load keeps running.
    if (layer_busy(c)) return 0;
    set(c, brc_sym_CardLoadTimer, kShown);
  }
  black_box(c);
  const int32_t r = MemoryCheck(c);
  if (r > 0) {
    slot_display(c, slot);
    draw(c, kLoading, 254, 236);
  } else if (r == MEMORY_ERR_CHECKSUM) {
    slot_display(c, slot);
    draw(c, kLoadError, 248, 240);
    draw(c, kCorrupted, 218, 256);
  } else if (r < 0) {
    vm_error(c, r, 0, slot);
  } else {
    slot_display(c, slot);
    draw(c, kLoadCompleted, 236, 236);
  }
  // The timer counts down on every drawn field, whatever the result: at 180 it stores 179, and the
  // field that reads 0 ends the display.
  const int32_t timer = get(c, brc_sym_CardLoadTimer);
  set(c, brc_sym_CardLoadTimer, timer - 1);
  return timer <= 0 || menu_pressed_any(c, BUTTON_CIRCLE) ? 1 : 0;
}

namespace {
// Registers the page's four entry points with the core; kData places the text pool and the choice
// table at their symbols.
const core_fn_def kFunctions[] = {CORE_FN(Opt_MemAccess, 0), CORE_FN(MemAccess_Save, 0), CORE_FN(MemAccess_Load, 0),
                                  CORE_FN(MemAccess_Init, 0)};
const core_data kData[] = {kPool.data(brc_sym_CardPageTexts), {brc_sym_CardPageChoices, kChoiceTable.data(), uint32_t(kChoiceTable.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_card_page = kFunctions;
const std::span<const core_data> brc_data_card_page = kData;
