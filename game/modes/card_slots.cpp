// The slot menu of the options' memory-card page; see card_slots.h.
#include "game/modes/card_slots.h"

#include <iterator>
#include <string_view>

#include "game/battle/sound_effects.h"
#include "game/draw/fonts.h"
#include "game/menus/card_page.h"
#include "game/menus/memcard_mes.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/rows/card_page.h"
#include "game/modes/rows/card_slots.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/memory_card.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"

namespace {

// Indices into kTexts and into kPool's offsets, so this enum's order must stay the order of the
// strings; text_at looks up kPool.off by these values.
enum text : uint32_t { kTitle, kMark, kNoCard, kIllegal, kUnformatted, kFree };
// The last entry is a printf format that disp_freeblock fills with a slot's free kilobytes.
constexpr std::string_view kTexts[] = {"MEMORY CARD", "(PS2)", "NO CARD", "ILLEGAL", "UNFORMAT", "%3dKB FREE"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// Checks at compile time that the packed texts stay within 96 bytes, so growing kTexts past that
// stops the build.
static_assert(kPool.size <= 96, "the texts outgrow their row in card_slots.rows");
// Guest address of text t: the pool's base symbol plus t's offset in the pool. For example, kFree
// resolves to brc_sym_CardSlotTexts + kPool.off[5].
constexpr uint32_t text_at(uint32_t t) { return brc_sym_CardSlotTexts + kPool.off[t]; }

// Rows 0-3 are drawn with choices and the cursor; slot s is row kSlotRow + s, so slots 0 and 1 are
// rows 4 and 5.
constexpr uint32_t kMenuRows = 4;
constexpr uint32_t kSlotRow = 4;  // rows 4 and 5: the slots
constexpr ee_f32 kDepth{0x40800000u};       // 4.0
constexpr ee_f32 kTitleX{0x42000000u};      // 32.0
constexpr ee_f32 kTitleY{0x42200000u};      // 40.0
constexpr ee_f32 kSlotIndent{0x42000000u};  // the slot lines stand 32 pixels right of their x
constexpr int32_t kMarkX = 384, kMarkY = 55;
// The free-room line is raised 16 pixels above its place. Below 100 KB it starts 42 pixels right
// of the place instead of 46.
constexpr int32_t kFreeX = 46, kFreeNarrowX = 42, kFreeY = -16;
constexpr int32_t kWideFree = 100;          // from 100 KB the number takes a third digit's room

// The run state kept in CardSlotState; slot_execute dispatches on it once per field.
enum run_state : int32_t { kChoosing, kSaving, kLoading };
// A CardPageKind of 1 makes Circle start a load; any other value starts a save.
constexpr int32_t kKindLoad = 1;
constexpr int32_t kLoadWaiting = -100;

// Rows lie back to back, OptionRow::bytes apart, so row i starts at rows + i * OptionRow::bytes.
uint32_t row_at(uint32_t rows, uint32_t i) { return rows + OptionRow::bytes * i; }
int32_t get(Core& c, auto row) { return c.ld_s32(core_addr(c, row)); }
// Stores the value's bit pattern as a 32-bit word, so get reads a stored -1 (no slot) back as -1.
void set(Core& c, auto row, int32_t v) { c.st_u32(core_addr(c, row), uint32_t(v)); }

// The row's label in the DC font, its choices beside it in the credit font.
void draw_row(Core& c, uint32_t row, bool at_cursor) {
  const ee_f32 x = c.ld(row, OptionRow::x);
  const ee_f32 y = c.ld(row, OptionRow::y);
  FontDrawDC(c, c.ld(row, OptionRow::text), menu_shade(at_cursor), 1, x, y, kDepth);
  // count bounds the choice list; value is the index of the chosen entry.
  const int32_t count = c.ld(row, OptionRow::count);
  const int32_t value = c.ld(row, OptionRow::value);
  const uint32_t list = c.ld(row, OptionRow::choices);
  for (int32_t j = 0; j < count; ++j) {
    const uint32_t choice = list + OptionChoice::bytes * uint32_t(j);
    const uint32_t label = c.ld(choice, OptionChoice::text);
    // A choice whose label starts with a zero byte is skipped but still counted, so j stays
    // aligned with value.
    if (c.ld_u8(label) == 0) continue;
    // FontDraw takes integer pixels, so the row position plus the choice offset is converted from
    // float here.
    const int32_t cx = ee_fpu_cvt_w_s(x + c.ld(choice, OptionChoice::x));
    const int32_t cy = ee_fpu_cvt_w_s(y + c.ld(choice, OptionChoice::y));
    FontDraw(c, label, cx, cy, j == value ? MENU_CHOICE_ON : MENU_CHOICE_OTHER, kDepth);
  }
}

// An operation has ended: the layer polls both slots again and the slot choice is back.
void operation_ended(Core& c) {
  MemoryOpen(c);
  set(c, brc_sym_CardPageBusy, 0);
  set(c, brc_sym_CardSlotState, kChoosing);
}

// Handles one field of choosing: a move first, then Cross, then Circle. Because Cross returns
// early, Cross and Circle pressed together cancel.
void choose_slot(Core& c) {
  // A key of 0 steps the slot back and any other key steps it forward. Moves happen only when
  // k.acts allows the repeat.
  const menu_key k = menu_repeat_both(c, {PAD_UP, PAD_DOWN});
  if (k.key >= 0 && k.acts) {
    sound_request(c, SOUND_MENU_MOVE);
    set(c, brc_sym_CardPageSlot, menu_wrap(get(c, brc_sym_CardPageSlot), k.key == 0 ? -1 : 1, 2));
  }
  if (menu_pressed_any(c, BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    set(c, brc_sym_CardPageSlot, CARD_PAGE_NO_SLOT);
    return;
  }
  if (!menu_pressed_any(c, BUTTON_CIRCLE)) return;
  sound_request(c, SOUND_MENU_DECIDE);
  const int32_t slot = get(c, brc_sym_CardPageSlot);
  if (get(c, brc_sym_CardPageKind) == kKindLoad) {
    // Polling is stopped before the load is requested for the chosen slot; operation_ended reopens
    // it.
    MemoryClose(c);
    MemoryLoad(c, uint32_t(slot));
    set(c, brc_sym_CardLoadTimer, kLoadWaiting);
    set(c, brc_sym_CardSlotState, kLoading);
    set(c, brc_sym_CardLoadStep, 0);
  } else {
    // A first argument of 0 starts the save. slot_execute then calls MemAccess_Save with 1 on each
    // later field until it reports completion.
    MemAccess_Save(c, 0, slot);
    set(c, brc_sym_CardPageBusy, 1);
    // The save steps from the next field on; without the run state it would never start.
    set(c, brc_sym_CardSlotState, kSaving);
  }
}

}  // namespace

void vm_disp(Core& c, uint32_t rows) {
  FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kDepth);
  FontDraw(c, text_at(kMark), kMarkX, kMarkY, MENU_CHOICE_ON, kDepth);
  const int32_t cursor = get(c, brc_sym_CardPageCursor);
  // Only the row whose index equals CardPageCursor is drawn bright.
  for (uint32_t i = 0; i < kMenuRows; ++i) draw_row(c, row_at(rows, i), int32_t(i) == cursor);
  const int32_t slot = get(c, brc_sym_CardPageSlot);
  // The slot lines show only their label, with no choices. With CARD_PAGE_NO_SLOT neither slot is
  // drawn bright.
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t row = row_at(rows, kSlotRow + s);
    const ee_f32 x = c.ld(row, OptionRow::x) + kSlotIndent;
    FontDrawDC(c, c.ld(row, OptionRow::text), menu_shade(slot == int32_t(s)), 1, x, c.ld(row, OptionRow::y), kDepth);
  }
}

void disp_freeblock(Core& c, uint32_t rows) {
  // The free-room offsets come from row 4's first choice and are applied to both slot rows; row
  // 5's own choices are never read.
  const uint32_t place = c.ld(row_at(rows, kSlotRow), OptionRow::choices);
  const ee_f32 dx = c.ld(place, OptionChoice::x);
  const ee_f32 dy = c.ld(place, OptionChoice::y);
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t row = row_at(rows, kSlotRow + s);
    const int32_t x = ee_fpu_cvt_w_s(c.ld(row, OptionRow::x) + dx);
    const int32_t y = ee_fpu_cvt_w_s(c.ld(row, OptionRow::y) + dy) + kFreeY;
    // Either one of the SLOT_ codes or the slot's free kilobytes.
    const int32_t free = vm_get_freeblock(c, int32_t(s));
    uint32_t line;
    int32_t shift = kFreeX;
    switch (free) {
      case SLOT_NO_CARD: line = text_at(kNoCard); break;
      case SLOT_ILLEGAL: line = text_at(kIllegal); break;
      case SLOT_UNFORMATTED: line = text_at(kUnformatted); break;
      default:
        // Formats the number into a guest buffer and returns that buffer's address for FontDraw.
        line = clib::G_sprintf_arg1(c, text_at(kFree), uint32_t(free));
        // %3d pads values under 100 with a leading blank, and the shift drops from 46 to 42.
        if (free < kWideFree) shift = kFreeNarrowX;
        break;
    }
    FontDraw(c, line, x + shift, y, MENU_CHOICE_ON, kDepth);
  }
}

void slot_execute(Core& c, int32_t active) {
  // An active value of 0 only puts the run state back to choosing; no card-layer call is made.
  if (active == 0) {
    set(c, brc_sym_CardSlotState, kChoosing);
    return;
  }
  const int32_t slot = get(c, brc_sym_CardPageSlot);
  switch (get(c, brc_sym_CardSlotState)) {
    case kChoosing: choose_slot(c); return;
    case kSaving:
      // A nonzero result means the save has finished, so polling resumes and the slot choice
      // returns.
      if (MemAccess_Save(c, 1, slot) != 0) operation_ended(c);
      return;
    case kLoading:
      // A zero result means the load is still running. When it finishes, SetLimitStatus runs
      // before the page goes back to choosing.
      if (MemAccess_Load(c, 1, slot) == 0) return;
      SetLimitStatus(c);
      operation_ended(c);
      return;
    default: return;
  }
}

namespace {
// Registers the three entry points; kData places the text pool at brc_sym_CardSlotTexts, the base
// that text_at assumes.
const core_fn_def kFunctions[] = {CORE_FN(vm_disp, 0), CORE_FN(disp_freeblock, 0), CORE_FN(slot_execute, 0)};
const core_data kData[] = {kPool.data(brc_sym_CardSlotTexts)};
}  // namespace

const std::span<const core_fn_def> brc_fns_card_slots = kFunctions;
const std::span<const core_data> brc_data_card_slots = kData;
