// The memory-card screens' messages and questions; see memcard_mes.h.
#include "game/menus/memcard_mes.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/card_messages.h"
#include "game/runtime/frame.h"
#include "game/system/libc.h"
#include "game/system/memory_card.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/system_save.h"
#include "game/battle/sound_effects.h"

namespace {

enum text : uint32_t {
  kSlot1,
  kSlot2,
  kNeeded,
  kNo,
  kYes,
  kSkipSave,
  kFormatNow,
  kSkipLoad,
  kContinue,
  kErrors,  // the nine error texts follow, result -1 first
};
constexpr std::string_view kTexts[] = {
    "MEMORY CARD SLOT 1",
    "MEMORY CARD SLOT 2",
    "73KB IS NEEDED",
    "NO     ",
    "     YES",
    "SKIP AUTOSAVE?",
    "FORMAT NOW?",
    "SKIP AUTOLOAD?",
    "CONTINUE?",
    "FATAL ERROR!!",
    "MEMORY CARD (PS2) NOT INSERTED!!",
    "ILLEGAL MEMORY CARD (PS2)!!",
    "MEMORY CARD (PS2) IS NOT FORMATTED!!",
    "SHORT OF MEMORY!!",
    "FILE NOT FOUND",
    "FORMAT ERROR!!",
    "LOAD ERROR!!",
    "SAVE ERROR!!",
};
constexpr uint32_t kErrorCount = 9;
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 320, "the texts outgrow their row in game/menus/card_messages.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_CardMessageTexts + kPool.off[t]; }

// The error table the game indexes by -result - 1: the texts' addresses, little-endian.
constexpr std::array<uint8_t, 4 * kErrorCount> kErrorTable = [] {
  std::array<uint8_t, 4 * kErrorCount> out{};
  for (uint32_t i = 0; i < kErrorCount; ++i) {
    const uint32_t a = text_at(kErrors + i);
    for (uint32_t b = 0; b < 4; ++b) out[4 * i + b] = uint8_t(a >> (8 * b));
  }
  return out;
}();

constexpr ee_f32 kDepth{0x40000000u};  // 2.0
constexpr int32_t kOpaque = 255;
constexpr uint32_t kSides = PAD_RIGHT | PAD_LEFT;
constexpr int32_t kNoAnswer = -1;

void draw(Core& c, uint32_t t, int32_t x, int32_t y) { FontDraw(c, text_at(t), x, y, kOpaque, kDepth); }

// A text centred on the screen: 12 pixels a character.
void centred(Core& c, uint32_t t, int32_t y) {
  const int32_t n = int32_t(clib::strlen(c, t));
  FontDraw(c, t, 320 - 6 * n, y, kOpaque, kDepth);
}

void yes_no(Core& c, uint32_t answer) {
  const int32_t yes = c.ld_s32(answer);
  menu_choice(c, text_at(kNo), yes == 0, 278, 288, kDepth);
  menu_choice(c, text_at(kYes), yes == 1, 272, 288, kDepth);
}

void flip(Core& c, uint32_t answer) { c.st_u32(answer, uint32_t(c.ld_s32(answer) ^ 1)); }

// Right or Left newly pressed on either pad: the answer flips with the cursor's sound.
void flip_on_press(Core& c, uint32_t answer) {
  if (!menu_pressed_any(c, kSides)) return;
  sound_request(c, SOUND_MENU_MOVE);
  flip(c, answer);
}

// The auto questions' common form: the caller's text, the question, the yes/no line.
void question(Core& c, uint32_t text, uint32_t q, int32_t x, uint32_t answer) {
  centred(c, text, 240);
  draw(c, q, x, 260);
  yes_no(c, answer);
}

// The two questions that end with "1 YES, 0 NO, -1 not yet".
int32_t skip_question(Core& c, uint32_t text, uint32_t q, uint32_t answer) {
  question(c, text, q, 236, answer);
  if (menu_pressed_any(c, BUTTON_CIRCLE)) {
    sound_request(c, SOUND_MENU_DECIDE);
    return c.ld_s32(answer) == 1 ? 1 : 0;
  }
  flip_on_press(c, answer);
  return kNoAnswer;
}

uint32_t save_answer(Core& c) { return core_addr(c, brc_sym_AutoSaveCursor); }
uint32_t load_answer(Core& c) { return core_addr(c, brc_sym_AutoLoadCursor); }
uint32_t declined(Core& c) { return core_addr(c, brc_sym_AutoSaveDeclined); }

// The auto-save's two questions, which pass the format-refused flag between them: a confirmed NO
// that finds the flag set (skip: clears it) or clear (format: sets it) answers 0 at once; any other
// NO goes on to the sides' test.
int32_t declined_question(Core& c, uint32_t text, uint32_t q, int32_t x, bool skip) {
  const uint32_t answer = save_answer(c);
  question(c, text, q, x, answer);
  if (menu_pressed_any(c, BUTTON_CIRCLE)) {
    sound_request(c, SOUND_MENU_DECIDE);
    if (c.ld_s32(answer) == 1) return 1;
    const bool set = c.ld_s32(declined(c)) != 0;
    if (set == skip) {
      c.st_u32(declined(c), skip ? 0 : 1);
      return 0;
    }
  }
  flip_on_press(c, answer);
  return 0;
}

}  // namespace

void slot_display(Core& c, int32_t slot) { draw(c, slot == 0 ? kSlot1 : kSlot2, 212, 216); }

void slot_display_ex(Core& c, int32_t slot, uint32_t text, int32_t needed) {
  const int32_t top = slot == 0 ? 124 : 192;
  draw(c, slot == 0 ? kSlot1 : kSlot2, 212, top);
  centred(c, text, top + 20);
  if (needed == 1) draw(c, kNeeded, 236, top + 40);
}

void vm_error(Core& c, int32_t result, int32_t, int32_t slot) {
  slot_display(c, slot);
  if (result > -1 || result < -int32_t(kErrorCount))
    core_raise_printf(WASM_RT_TRAP_OOB, "vm_error: result %d has no error text", result);
  centred(c, c.ld_u32(brc_sym_CardMessageErrors + 4 * uint32_t(-result - 1)), 236);
}

int32_t vm_get_freeblock(Core& c, int32_t slot) {
  guest_frame out(c, 16, true);
  MemoryType(c, uint32_t(slot), out.addr(0), out.addr(4), out.addr(8));
  const int32_t type = c.ld_s32(out.addr(0));
  const int32_t free = c.ld_s32(out.addr(4));
  switch (type) {
    case MEMORY_TYPE_NONE: return SLOT_NO_CARD;
    case MEMORY_TYPE_ILLEGAL: return SLOT_ILLEGAL;
    case MEMORY_TYPE_UNFORMATTED: return SLOT_UNFORMATTED;
    case MEMORY_TYPE_FORMATTED:
      if (free >= 0) return free;
      return SLOT_NO_CARD;
    default: return SLOT_NO_CARD;
  }
}

int32_t MessageSet(Core& c, uint32_t line1, uint32_t line2, uint32_t answer) {
  centred(c, line1, 240);
  centred(c, line2, 260);
  yes_no(c, answer);
  if (menu_pressed_any(c, BUTTON_CIRCLE)) {
    sound_request(c, SOUND_MENU_DECIDE);
    return 1;
  }
  // Right or Left held on pad 0, else on pad 1, flips with the menu repeat and no sound.
  if (menu_repeat_both(c, {kSides}).acts) flip(c, answer);
  return 0;
}

int32_t save_err_mes(Core& c, uint32_t text) { return declined_question(c, text, kSkipSave, 236, true); }

int32_t save_format_mes(Core& c, uint32_t text) { return declined_question(c, text, kFormatNow, 254, false); }

int32_t save_err_mes_ex(Core& c, uint32_t text) { return skip_question(c, text, kSkipSave, save_answer(c)); }

int32_t load_err_mes_ex(Core& c, uint32_t text) { return skip_question(c, text, kSkipLoad, load_answer(c)); }

int32_t load_err_mes(Core& c) {
  const uint32_t answer = load_answer(c);
  draw(c, kContinue, 266, 260);
  yes_no(c, answer);
  if (menu_pressed_any(c, BUTTON_CIRCLE)) {
    sound_request(c, SOUND_MENU_DECIDE);
    if (c.ld_s32(answer) == 1) return 1;
  }
  flip_on_press(c, answer);
  return 0;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(slot_display, 0), CORE_FN(slot_display_ex, 0), CORE_FN(vm_error, 0),        CORE_FN(vm_get_freeblock, 0),
    CORE_FN(MessageSet, 0),   CORE_FN(load_err_mes, 0),    CORE_FN(load_err_mes_ex, 0), CORE_FN(save_err_mes, 0),
    CORE_FN(save_err_mes_ex, 0), CORE_FN(save_format_mes, 0),
};
const core_data kData[] = {kPool.data(brc_sym_CardMessageTexts), {brc_sym_CardMessageErrors, kErrorTable.data(), uint32_t(kErrorTable.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_card_messages = kFunctions;
const std::span<const core_data> brc_data_card_messages = kData;
