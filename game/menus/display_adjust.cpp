// The display adjust page; see display_adjust.h.
#include "game/menus/display_adjust.h"

#include <iterator>
#include <string_view>

#include "game/draw/debug_text.h"
#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/rows/display_adjust.h"
#include "game/runtime/frame.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"

namespace {

// Runs the display adjust page of the option menu: a call with run 0 opens it, copying userinfo's
// two picture offsets into the page's option rows and putting the cursor on the first row. Each
// later call first lets option_page_leaves end the page, then draws the title and four labels,
// reads repeated Up, Down, Left and Right from both pads to move the cursor or step an offset row,
// and handles the row under the cursor. The offset rows write both row values back into userinfo
// on every field they hold the cursor; DEFAULT zeroes everything and EXIT marks the cursor as
// leaving. Both offsets are then drawn from userinfo, and the page and its texts are registered
// through the two spans at the end.
enum text : uint32_t { kTitle, kPlus, kMinus };
constexpr std::string_view kTexts[] = {"ADJUST SETTINGS", "+", "-"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 32, "the texts outgrow their row in game/menus/display_adjust.rows");
// A text's address is the pool's base symbol plus that text's offset within the pool.
constexpr uint32_t text_at(uint32_t t) { return brc_sym_DispAdjustTexts + kPool.off[t]; }

enum row : int32_t { kVertical, kHorizontal, kDefault, kExit };
// Stored in the cursor by EXIT; no switch case matches it, and the tests expect the page to close
// on the next field.
constexpr int32_t kLeaving = -1;
constexpr ee_f32 kDepth{0x40800000u};   // 4.0
constexpr ee_f32 kTitleX{0x42000000u};  // 32.0
constexpr ee_f32 kTitleY{0x42200000u};  // 40.0
constexpr int32_t kSignX = 320;
constexpr ee_f32 kDigitsX{0x43A80000u};  // 336.0
// Per value (vertical, horizontal): the sign's y and the digits' y.
constexpr int32_t kSignY[2] = {116, 164};
constexpr ee_f32 kDigitsY[2] = {ee_f32{0x42E00000u}, ee_f32{0x43200000u}};  // 112.0, 160.0
constexpr uint32_t kDigitsBytes = 16;

uint32_t cursor_at(Core& c) { return core_addr(c, brc_sym_Opt_DispAdjust_cursor); }
uint32_t row_at(int32_t r) { return OptionMenu::adjust.at(uint32_t(r)).in(brc_sym_opt); }
int32_t value(Core& c, int32_t r) { return c.ld(row_at(r), OptionRow::value); }
void set_value(Core& c, int32_t r, int32_t v) { c.st(row_at(r), OptionRow::value, v); }

// Left and Right on an offset row: one step within -15..15; at a limit the value is pinned there
// without a sound.
void step_value(Core& c, int32_t r, int32_t step) {
  const int32_t v = value(c, r);
  if (step < 0 ? v <= -ADJUST_LIMIT : v >= ADJUST_LIMIT) {
    set_value(c, r, step < 0 ? -ADJUST_LIMIT : ADJUST_LIMIT);
    return;
  }
  sound_request(c, SOUND_MENU_MOVE);
  set_value(c, r, v + step);
}

// One offset shown: its sign in the credit font, its size in digits in the DC font.
void show(Core& c, uint32_t which, int32_t offset) {
  FontDraw(c, text_at(offset >= 0 ? kPlus : kMinus), kSignX, kSignY[which], MENU_CHOICE_ON, kDepth);
  guest_frame digits(c, kDigitsBytes, true);
  set_char2num(c, offset < 0 ? -offset : offset, digits.addr(), 0);
  FontDrawDC(c, digits.addr(), MENU_SHADE_CURSOR, 1, kDigitsX, kDigitsY[which], kDepth);
}

}  // namespace

void Opt_DispAdjust(Core& c, int32_t run) {
  const uint32_t user = core_addr(c, brc_sym_userinfo);
  // Row 0, the vertical row, takes picture_offset[1] and row 1 takes picture_offset[0]; the
  // write-back below keeps the same crossing.
  if (run == 0) {
    menu_repeat_clear(c, 0);
    menu_repeat_clear(c, 1);
    set_value(c, kVertical, c.ld(user, UserInfo::picture_offset.at(1)));
    set_value(c, kHorizontal, c.ld(user, UserInfo::picture_offset.at(0)));
    c.st_u32(cursor_at(c), 0);
    return;
  }
  // When the page closes this field, nothing is drawn and no input is handled.
  if (option_page_leaves(c, cursor_at(c), OPTION_DISPLAY_ADJUST)) return;
  FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kDepth);
  for (int32_t r = 0; r < ADJUST_ROWS; ++r) {
    const uint32_t at = row_at(r);
    const bool here = r == c.ld_s32(cursor_at(c));
    const uint32_t label = c.ld(at, OptionRow::text);
    const ee_f32 x = c.ld(at, OptionRow::x);
    const ee_f32 y = c.ld(at, OptionRow::y);
    FontDrawDC(c, label, menu_shade(here), 1, x, y, kDepth);
  }
  // key.key follows this list's order: 0 Up, 1 Down, 2 Left, 3 Right.
  const menu_key key = menu_repeat_both(c, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
  const int32_t cursor = c.ld_s32(cursor_at(c));
  if (key.acts) {
    if (key.key <= 1) {
      sound_request(c, SOUND_MENU_MOVE);
      // Wraps across the four rows, so Up on row 0 lands on row 3.
      c.st_u32(cursor_at(c), uint32_t(menu_wrap(cursor, key.key == 0 ? -1 : 1, ADJUST_ROWS)));
    } else if (cursor == kVertical || cursor == kHorizontal) {
      step_value(c, cursor, key.key == 2 ? -1 : 1);
    }
  }
  // The cursor is read again, so a row just moved onto is handled in the same field.
  switch (c.ld_s32(cursor_at(c))) {
    case kVertical:
    // Both rows are written back every field either offset row holds the cursor, which is why
    // userinfo follows edits at once.
    case kHorizontal: {
      const int32_t horizontal = value(c, kHorizontal);
      const int32_t vertical = value(c, kVertical);
      c.st(user, UserInfo::picture_offset.at(0), horizontal);
      c.st(user, UserInfo::picture_offset.at(1), vertical);
      break;
    }
    case kDefault:
      // Rows are zeroed along with userinfo, so the next write-back cannot restore the old values.
      if (!menu_pressed_any(c, BUTTON_CIRCLE)) break;
      sound_request(c, SOUND_MENU_DECIDE);
      c.st(user, UserInfo::picture_offset.at(0), 0);
      c.st(user, UserInfo::picture_offset.at(1), 0);
      set_value(c, kVertical, 0);
      set_value(c, kHorizontal, 0);
      break;
    case kExit:
      if (!menu_pressed_any(c, BUTTON_CIRCLE)) break;
      sound_request(c, SOUND_MENU_DECIDE);
      c.st_u32(cursor_at(c), uint32_t(kLeaving));
      break;
    default: break;
  }
  // Drawing reads userinfo rather than the rows, so DEFAULT's zeros show in the same field.
  const int32_t vertical = c.ld(user, UserInfo::picture_offset.at(1));
  show(c, 0, vertical);
  const int32_t horizontal = c.ld(user, UserInfo::picture_offset.at(0));
  show(c, 1, horizontal);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(Opt_DispAdjust, 0)};
const core_data kData[] = {kPool.data(brc_sym_DispAdjustTexts)};
}  // namespace

const std::span<const core_fn_def> brc_fns_display_adjust = kFunctions;
const std::span<const core_data> brc_data_display_adjust = kData;
