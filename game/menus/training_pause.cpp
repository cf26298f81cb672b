// The training pause's frame and its CONFIG and ENEMY SETTING pages; see training_pause.h.
#include "game/menus/training_pause.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/debug_text.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fades.h"
#include "game/menus/key_config.h"
#include "game/menus/menu_common.h"
#include "game/menus/move_list.h"
#include "game/menus/practice.h"
#include "game/menus/rows/training_pause.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/frame.h"
#include "game/system/game_info.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"

namespace {

// Indices into kPool: the heading, one tab per page, minus, plus, then the option texts.
enum text : uint32_t {
  kHeading,
  kTabs,  // CONFIG, ENEMY SETTING, PRACTICE
  kMinus = kTabs + TRAINING_PAGES,
  kPlus,
  kOptions,  // the 25 choices in table order
};
// The order must match the text enum and, from kOptions on, the option table's order. The
// static_assert below holds only the count, not the order.
constexpr std::string_view kTexts[] = {
    "TRAINING MENU", "CONFIG", "ENEMY SETTING", "PRACTICE", "-", "+",
    "STAND", "CROUCH", "JUMP", "OFF", "ON", "NORMAL", "MAX", "OFF", "FT", "NT", "BK", "RND", "FREE",
    "VSCPU", "OFF", "PLAYER", "ENEMY", "BOTH", "STAND", "CROUCH", "JUMP", "ATTACK", "FREE", "VSCPU", "VSPLAYER",
};
static_assert(std::size(kTexts) == kOptions + TRAINING_OPTIONS);
// Packs every text into one block. off[t] is text t's offset, so text_at gives its guest address
// inside TrainingPauseTexts.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 192, "the texts outgrow their row in game/menus/training_pause.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_TrainingPauseTexts + kPool.off[t]; }

// Stores each word low byte first, 4 bytes apart: 0x11223344 at `at` becomes 44 33 22 11.
template <std::size_t N>
constexpr void put_words(std::array<uint8_t, N>& out, uint32_t at, std::initializer_list<uint32_t> words) {
  for (uint32_t w : words) {
    for (uint32_t b = 0; b < 4; ++b) out[at + b] = uint8_t(w >> (8 * b));
    at += 4;
  }
}

// The choices' x offsets from their row; every y offset is 10.
constexpr int32_t kOptionX[TRAINING_OPTIONS] = {272, 352, 444, 272, 328, 272, 376, 272, 336, 384, 432, 480, 272,
                                                344, 272, 326, 412, 484, 272, 344, 428, 488, 272, 344, 422};
constexpr ee_f32 kOptionY = ee_fpu_cvt_s_w(10);
// Each option record holds four words: its text's address, its x and y offsets as float bits, and
// a zero word.
constexpr std::array<uint8_t, TrainingOptions::bytes> kOptionTable = [] {
  std::array<uint8_t, TrainingOptions::bytes> out{};
  for (uint32_t k = 0; k < uint32_t(TRAINING_OPTIONS); ++k)
    put_words(out, TrainingOption::bytes * k,
              {text_at(kOptions + k), ee_fpu_cvt_s_w(kOptionX[k]).bits, kOptionY.bits, 0});
  return out;
}();
// The highest cursor row per page is 8, 8 and 2: CONFIG and ENEMY SETTING have 9 rows, PRACTICE
// has 3.
constexpr std::array<uint8_t, TrainingRowMax::bytes> kRowMax = [] {
  std::array<uint8_t, TrainingRowMax::bytes> out{};
  put_words(out, 0, {8, 8, 2});
  return out;
}();
// The names are indexed by page number. They are resolved into tr_page_func by the data reference
// in kData.
const char* const kPageFns[TRAINING_PAGES] = {"pause_training_common", "pause_training_enemy",
                                              "pause_training_practice"};

constexpr ee_f32 kDepth1 = ee_fpu_cvt_s_w(1);
constexpr ee_f32 kDepth2 = ee_fpu_cvt_s_w(2);
constexpr ee_f32 kDepth3 = ee_fpu_cvt_s_w(3);
constexpr ee_f32 kHeadingX = ee_fpu_cvt_s_w(32);
constexpr ee_f32 kHeadingY = ee_fpu_cvt_s_w(40);
constexpr ee_f32 kTabY = ee_fpu_cvt_s_w(104);
constexpr ee_f32 kTabX[TRAINING_PAGES] = {ee_fpu_cvt_s_w(32), ee_fpu_cvt_s_w(176), ee_fpu_cvt_s_w(440)};
// The sliders' places from their row: the bar's left end and top, its bottom; the numbers' x.
constexpr ee_f32 kBarLeft = ee_fpu_cvt_s_w(272);
constexpr ee_f32 kBarTop = ee_fpu_cvt_s_w(10);
constexpr ee_f32 kBarBottom = ee_fpu_cvt_s_w(24);
constexpr ee_f32 kGuardRight = ee_fpu_cvt_s_w(529);
constexpr ee_f32 kGuardCentre = ee_fpu_cvt_s_w(400);
constexpr ee_f32 kGuardDigits = ee_fpu_cvt_s_w(537);
constexpr ee_f32 kGuardMinus = ee_fpu_cvt_s_w(320);
constexpr ee_f32 kGuardPlus = ee_fpu_cvt_s_w(473);
constexpr ee_f32 kLevelRight = ee_fpu_cvt_s_w(528);
constexpr ee_f32 kLevelDigits = ee_fpu_cvt_s_w(536);
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kMarker = 0xFFFF0000u;
constexpr uint32_t kShade = 0xC0000000u;  // the level bar's veil outside VSCPU, plus a touch of the fade
constexpr uint32_t kDigitsBytes = 16;
// The guard value is held to -128..128. Its bar is drawn g + 128 pixels long, from 0 to 256.
constexpr int32_t kGuardLimit = 128;
constexpr int32_t kGuardStepFast = 10;  // with Circle held
constexpr int32_t kLevelDefault = 10;
constexpr int32_t kRegainBoth = 3;
// The level bar is 8 pixels per level, so level 32 spans 256 pixels.
constexpr int32_t kLevelPerPixel = 8;
constexpr int32_t kBarColourMin = 32, kBarColourMax = 255;
constexpr uint8_t kPauseFirst = 1, kPauseShown = 2;
constexpr uint32_t kPauseResume = 0;
constexpr uint8_t kSubOpen = 1;
constexpr int8_t kRequestSelect = 1, kRequestLeave = 3;
constexpr int32_t kEnemyVsCpu = 1;
constexpr int32_t kPracticeCursorMax = 2;  // the PRACTICE page is handed a cursor of at most this

// CONFIG's and ENEMY SETTING's rows.
enum config_row : int32_t {
  // These values double as cursor values and row indices into tr_page and tr_row_enable.
  kCfgTab, kCfgTension, kCfgGuard, kCfgDamage, kCfgSelect, kCfgKeys, kCfgMoves, kCfgDefault, kCfgLeave,
};
enum enemy_row : int32_t {
  kEnTab, kEnMode, kEnStance, kEnGuard, kEnRecovery, kEnRecord, kEnLevel, kEnRegain, kEnDefault,
};
constexpr int32_t kSubKeys = kCfgKeys, kSubMoves = kCfgMoves;  // the cursors of the frame's sub-screens
constexpr int32_t kPracticeRow = 1;  // the PRACTICE page's item row

// tr_info holds a pointer; this loads it to get the TrainingInfo record's address.
uint32_t info(Core& c) { return c.ld_u32(core_addr(c, brc_sym_tr_info)); }
uint32_t page_at(Core& c, int32_t page) { return TrainingPages::page.at(uint32_t(page)).in(core_addr(c, brc_sym_tr_page)); }
uint32_t row_at(uint32_t page, int32_t row) { return TrainingPage::row.at(uint32_t(row)).in(page); }
int32_t value(Core& c, uint32_t page, int32_t row) { return c.ld(row_at(page, row), TrainingRow::value); }
void set_value(Core& c, uint32_t page, int32_t row, int32_t v) { c.st(row_at(page, row), TrainingRow::value, v); }
// A negative first stores 0, which draw_row reads as no choices list. Otherwise it stores the
// address of option `first` in the options table.
void set_list(Core& c, uint32_t page, int32_t row, uint32_t options, int32_t first) {
  c.st(row_at(page, row), TrainingRow::choices, first < 0 ? 0u : TrainingOptions::option.at(uint32_t(first)).in(options));
}
uint32_t pause_word(Core& c) { return core_addr(c, brc_sym_Pause); }
// Writing 0 to the Pause word ends the pause.
void resume(Core& c) { c.st_u32(pause_word(c), kPauseResume); }
void set_sub(Core& c, uint8_t v) { c.st(brc_sym_sc, SystemControl::pause_menu, v); }
int32_t enemy_mode(Core& c) { return c.ld(info(c), TrainingInfo::enemy_control); }

// Sound 57 and the pause closed.
void close_pause(Core& c) {
  sound_request(c, SOUND_MENU_DECIDE);
  resume(c);
}

// A row's label in DC font 1 and, for a row with a list and choices, each choice in the credit font at
// the row's place plus its offset (each sum truncated).
void draw_row(Core& c, uint32_t page, int32_t row, int32_t cursor, bool enabled) {
  auto r = c.record<TrainingRow>(row_at(page, row));
  const ee_f32 x = r.ld(TrainingRow::x);
  const ee_f32 y = r.ld(TrainingRow::y);
  menu_item(c, r.ld(TrainingRow::text), row == cursor, x, y, kDepth2, 1, enabled);
  const uint32_t list = r.ld(TrainingRow::choices);
  const int32_t n = r.ld(TrainingRow::count);
  // Rows with no list, such as number, slider and action rows, draw only their label whatever
  // their count.
  if (list == 0) return;
  for (int32_t j = 0; j < n; ++j) {
    auto o = c.record<TrainingOption>(list + TrainingOption::bytes * uint32_t(j));
    const int32_t ox = ee_fpu_cvt_w_s(x + o.ld(TrainingOption::x));
    const int32_t oy = ee_fpu_cvt_w_s(y + o.ld(TrainingOption::y));
    menu_choice(c, o.ld(TrainingOption::text), j == r.ld(TrainingRow::value), ox, oy, kDepth2, enabled);
  }
}

// A row's number without its sign, in the credit font.
void draw_number(Core& c, int32_t v, int32_t x, int32_t y, int32_t alpha) {
  // A 16-byte guest buffer holds the digits' text for FontDraw.
  guest_frame digits(c, kDigitsBytes, true);
  // Only the magnitude is drawn; disp_cmnguard shows the sign by lighting minus or plus.
  set_char2num(c, v < 0 ? -v : v, digits.addr(), 0);
  FontDraw(c, digits.addr(), x, y, alpha, kDepth2);
}

// A slider's bar colour: opaque, red c and blue c / 4, with c held within 32 to 255.
uint32_t bar_colour(int32_t c) {
  // Worked values: c = 128 gives 0xFF800020, and c = 0 is held at 32, giving 0xFF200008.
  const int32_t k = c < kBarColourMin ? kBarColourMin : c > kBarColourMax ? kBarColourMax : c;
  return 0xFF000000u + uint32_t(k) * 0x10000u + (uint32_t(k) >> 2);
}

bool circle(Core& c) { return menu_pressed_any(c, BUTTON_CIRCLE); }

// The row is available on the current page in the current enemy mode; past one whole turn over a
// page none of whose rows is, the walk has nowhere to stop.
void check_turn(Core& c, int32_t steps, int32_t max) {
  if (steps > max)
    core_raise_printf(WASM_RT_TRAP_OOB, "pause_training: no row of page %d is available in enemy mode %d",
                      int32_t(c.ld(info(c), TrainingInfo::page)), enemy_mode(c));
}
// Always moves at least one step, wrapping at both ends, until chk_selectok gives 0. With max 8,
// cursor 8 and step +1, the cursor becomes 0. The limit of max + 1 steps lets every row, the start
// included, be tried once.
int32_t walk(Core& c, int32_t cursor, int32_t step, int32_t max) {
  int32_t steps = 0;
  do {
    check_turn(c, ++steps, max + 1);
    cursor += step;
    if (cursor < 0) cursor = max;
    if (cursor > max) cursor = 0;
  } while (chk_selectok(c, cursor) != 0);
  return cursor;
}

// Left (-1) or Right (+1) on the cursor's row of the current page.
void change_value(Core& c, int32_t page, int32_t cursor, int32_t step) {
  const uint32_t r = row_at(page_at(c, page), cursor);
  const int32_t n = c.ld(r, TrainingRow::count);
  const int32_t v = c.ld(r, TrainingRow::value);
  if (n > 0) {
    const bool level = page == TRAINING_PAGE_ENEMY && cursor == kEnLevel;  // stops at both ends
    sound_request(c, level ? SOUND_MENU_STEP : SOUND_MENU_MOVE);
    // The PRACTICE item row's range is the trainee's item count in prac_value, not the row's
    // count.
    const int32_t top = page == TRAINING_PAGE_PRACTICE && cursor == kPracticeRow
                            ? c.ld(info(c), TrainingInfo::prac_value)
                            : n;
    int32_t next = v + step;
    // With count 3 and value 2, +1 wraps to 0. With LEVEL at 32 (top 33), +1 stays at 32 and -1
    // from 0 stays at 0.
    if (next < 0) next = level ? 0 : top - 1;
    if (next >= top) next = level ? top - 1 : 0;
    c.st(r, TrainingRow::value, next);
  } else if (n == TRAINING_ROW_NUMBER) {
    sound_request(c, SOUND_MENU_STEP);
    // With Circle held on either pad the step is 10, so 125 + 10 is held to 128.
    const int32_t by = (menu_held(c, 0) | menu_held(c, 1)) & BUTTON_CIRCLE ? kGuardStepFast : 1;
    int32_t next = v + step * by;
    if (next < -kGuardLimit) next = -kGuardLimit;
    if (next > kGuardLimit) next = kGuardLimit;
    c.st(r, TrainingRow::value, next);
  }
}

void set_page(Core& c, int32_t page) { c.st(info(c), TrainingInfo::page, uint8_t(page)); }

}  // namespace

// Seeds the CONFIG and ENEMY SETTING rows from the info once, while menu_loaded is 0. After that,
// each field it either runs an open sub-screen or draws the heading and runs the current page's
// function. It then turns pages, keeps the cursor on an acceptable row, moves the cursor or
// changes a value, and handles closing and requests. It returns the cursor the caller keeps for
// the next field.
int32_t pause_training(Core& c, int32_t cursor) {
  const uint32_t tr = info(c);
  if (c.ld(tr, TrainingInfo::menu_loaded) == 0) {
    pause_training_common_init(c, page_at(c, TRAINING_PAGE_CONFIG), 1);
    pause_training_enemy_init(c, page_at(c, TRAINING_PAGE_ENEMY), 1);
    set_value(c, page_at(c, TRAINING_PAGE_PRACTICE), kPracticeRow, 0);
    c.st(tr, TrainingInfo::menu_loaded, uint8_t(1));
    c.st(tr, TrainingInfo::prac_item, 0);
  }
  // While a sub-screen is open, only that screen runs, picked by the cursor that opened it, and
  // the cursor comes back unchanged. A flag with neither cursor is simply cleared.
  if (c.ld(brc_sym_sc, SystemControl::pause_menu) != 0) {
    if (cursor == kSubMoves)
      InstDisp(c, 1);
    else if (cursor == kSubKeys)
      Opt_KeyConfig(c, 1);
    else
      set_sub(c, 0);
    return cursor;
  }
  FontDrawDC(c, text_at(kHeading), MENU_SHADE_CURSOR, 0, kHeadingX, kHeadingY, kDepth2);
  // On the first field of each pause the word goes from 1 to 2 and the RECORD row resets to 0.
  if (c.ld_u32(pause_word(c)) == kPauseFirst) {
    c.st_u32(pause_word(c), kPauseShown);
    set_value(c, page_at(c, TRAINING_PAGE_ENEMY), kEnRecord, 0);
  }
  int32_t page = c.ld(tr, TrainingInfo::page);
  const uint32_t fn = c.ld(brc_sym_tr_page_func, TrainingPageFns::fn.at(uint32_t(page)));
  // A cursor left from a 9-row page may be up to 8; the PRACTICE page, whose last row is 2,
  // receives at most 2.
  const int32_t handed = page == TRAINING_PAGE_PRACTICE && cursor > kPracticeCursorMax ? kPracticeCursorMax : cursor;
  // The page function draws its rows, acts on the cursor's row and returns the cursor.
  cursor = call_indirect<TrainingPageFn>(c, fn, page_at(c, page), uint32_t(brc_sym_tr_option_tbl), handed);
  for (int32_t tab = 0; tab < TRAINING_PAGES; ++tab)
    menu_item(c, text_at(kTabs + uint32_t(tab)), tab == page, kTabX[tab], kTabY, kDepth2);

  const uint32_t pressed = menu_pressed(c, 0) | menu_pressed(c, 1);
  // L1, or Left on the tab row, goes to the previous page, wrapping from 0 to the last. The page
  // runs after its function, so the new page is drawn from the next field.
  if ((pressed & BUTTON_L1) || ((pressed & PAD_LEFT) && cursor == 0)) {
    sound_request(c, SOUND_MENU_MOVE);
    page = page == 0 ? TRAINING_PAGES - 1 : page - 1;
    set_page(c, page);
  }
  if ((pressed & BUTTON_R1) || ((pressed & PAD_RIGHT) && cursor == 0)) {
    sound_request(c, SOUND_MENU_MOVE);
    page = page == TRAINING_PAGES - 1 ? 0 : page + 1;
    set_page(c, page);
  }
  // The row limit is read for the page as it stands after any turn.
  const int32_t max = c.ld(brc_sym_tr_row_max, TrainingRowMax::row.at(uint32_t(page)));
  // While chk_selectok refuses the cursor's row, the cursor steps upward, wrapping from 0 to max,
  // within the same one-turn limit as walk.
  for (int32_t steps = 1; chk_selectok(c, cursor) != 0; ++steps) {
    check_turn(c, steps, max + 1);
    cursor = cursor == 0 ? max : cursor - 1;
  }
  // key.key is the index in this list: 0 Up, 1 Down, 2 Left, 3 Right, from either pad.
  const menu_key key = menu_repeat_both(c, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
  if (key.acts) {
    // Up and Down play the move sound and walk. Left and Right leave the sound to change_value; on
    // the tab row, whose count is 0, they only turned the page above.
    if (key.key <= 1) {
      sound_request(c, SOUND_MENU_MOVE);
      cursor = walk(c, cursor, key.key == 0 ? -1 : 1, max);
    } else {
      change_value(c, page, cursor, key.key == 2 ? -1 : 1);
    }
  }
  // Start or Cross on any page closes the pause and clears the sub-screen flag.
  if (menu_pressed_any(c, BUTTON_START | BUTTON_CROSS)) {
    set_sub(c, 0);
    sound_request(c, SOUND_MENU_CANCEL);
    resume(c);
  }
  // While a SELECT or leave request stands, the practice state is reset: item row 0, item 0, and
  // count and step -1.
  const int8_t request = c.ld(tr, TrainingInfo::request);
  if (request == kRequestSelect || request == kRequestLeave) {
    set_value(c, page_at(c, TRAINING_PAGE_PRACTICE), kPracticeRow, 0);
    c.st(tr, TrainingInfo::prac_item, 0);
    c.st(tr, TrainingInfo::prac_count, -1);
    c.st(tr, TrainingInfo::prac_step, -1);
  }
  return cursor;
}

// ---- CONFIG ------------------------------------------------------------------------------------------

int32_t pause_training_common(Core& c, uint32_t page, uint32_t options, int32_t cursor) {
  // Lists are bound again every field. Only TENSION and DAMAGE get one; every other row's choices
  // are cleared, so GUARD shows only as the slider.
  for (int32_t row = 0; row < TRAINING_ROWS; ++row)
    set_list(c, page, row, options,
             row == kCfgTension ? int32_t(TRAINING_LIST_WHOSE) : row == kCfgDamage ? int32_t(TRAINING_LIST_OFF_ON) : -1);
  for (int32_t row = 0; row < TRAINING_ROWS; ++row) draw_row(c, page, row, cursor, true);
  const uint32_t tr = info(c);
  // Each field the cursor rests on a setting row, that row's value is copied into the info. Action
  // rows need Circle.
  switch (cursor) {
    case kCfgTab:
      if (circle(c)) close_pause(c);
      break;
    case kCfgTension: {
      const int32_t v = value(c, page, kCfgTension);
      c.st(tr, TrainingInfo::tension_setting, uint8_t(v));
      // Value 0 zeroes both sides' tension at once.
      if (v == 0)
        for (uint32_t side = 0; side < 2; ++side) {
          const player_data_addr data = c.ld(pool_work(player_works(c), side), CharacterWork::player);
          c.st(data, PlayerData::tension, int16_t(0));
        }
      break;
    }
    case kCfgGuard:
      c.st(tr, TrainingInfo::guard_setting, int16_t(value(c, page, kCfgGuard)));
      break;
    case kCfgDamage:
      c.st(tr, TrainingInfo::damage_display, uint8_t(value(c, page, kCfgDamage)));
      break;
    case kCfgSelect:
      if (!circle(c)) break;
      close_pause(c);
      // Asks for the SELECT request and clears byte_06 after closing the pause.
      c.st(tr, TrainingInfo::request, kRequestSelect);
      c.st(tr, TrainingInfo::byte_06, uint8_t(0));
      break;
    case kCfgKeys:
      if (!circle(c)) break;
      sound_request(c, SOUND_MENU_DECIDE);
      // The open flag sends the following fields to the sub-screen with argument 1 from
      // pause_training, since the cursor stays on this row. This call with 0 is its first.
      set_sub(c, kSubOpen);
      Opt_KeyConfig(c, 0);
      break;
    case kCfgMoves:
      if (!circle(c)) break;
      sound_request(c, SOUND_MENU_DECIDE);
      set_sub(c, kSubOpen);
      InstDisp(c, 0);
      break;
    case kCfgDefault:
      if (!circle(c)) break;
      sound_request(c, SOUND_MENU_DECIDE);
      // Load 0 resets the page's rows and the info's CONFIG settings.
      pause_training_common_init(c, page, 0);
      break;
    case kCfgLeave:
      if (!circle(c)) break;
      close_pause(c);
      c.st(tr, TrainingInfo::request, kRequestLeave);
      break;
    default:
      break;
  }
  // The guard slider is drawn every field wherever the cursor is.
  disp_cmnguard(c, row_at(page, kCfgGuard));
  return cursor;
}

// The digits follow the row's value and the filled bar follows the info's guard_setting. The
// outline runs from x + 272 to x + 529, with a centre line at x + 400. With g = 0 the bar ends at
// left + 128, which is x + 400, the centre. With g = 128 it ends at x + 528, just inside the
// outline.
void disp_cmnguard(Core& c, uint32_t row) {
  auto r = c.record<TrainingRow>(row);
  const ee_f32 x = r.ld(TrainingRow::x);
  const ee_f32 y = r.ld(TrainingRow::y);
  const int32_t v = r.ld(TrainingRow::value);
  const int32_t g = c.ld(info(c), TrainingInfo::guard_setting);
  const ee_f32 top = y + kBarTop;
  const ee_f32 bottom = y + kBarBottom;
  const int32_t text_y = ee_fpu_cvt_w_s(top);
  draw_number(c, v, ee_fpu_cvt_w_s(x + kGuardDigits), text_y, MENU_CHOICE_ON);
  FontDraw(c, text_at(kMinus), ee_fpu_cvt_w_s(x + kGuardMinus), text_y, v < 0 ? MENU_CHOICE_ON : MENU_CHOICE_OTHER,
           kDepth2);
  FontDraw(c, text_at(kPlus), ee_fpu_cvt_w_s(x + kGuardPlus), text_y, v >= 0 ? MENU_CHOICE_ON : MENU_CHOICE_OTHER,
           kDepth2);
  const ee_f32 left = x + kBarLeft;
  polydraw_LBox(c, kWhite, left, top, x + kGuardRight, bottom, kDepth1);
  const ee_f32 centre = x + kGuardCentre;
  polydraw_FLine(c, kWhite, centre, top, centre, bottom, kDepth1);
  const ee_f32 end = left + ee_fpu_cvt_s_w(g + kGuardLimit);
  polydraw_FBox(c, bar_colour(g + kGuardLimit), left, top, end, bottom, kDepth3);
  polydraw_FLine(c, kMarker, end, top, end, bottom, kDepth3);
}

// A nonzero load copies tension, damage (as signed bytes) and guard from the info into the rows.
// Load 0 zeroes every row except MOVES and DEFAULT, then writes the zeroed values back into the
// info.
void pause_training_common_init(Core& c, uint32_t page, int32_t load) {
  const uint32_t tr = info(c);
  if (load != 0) {
    set_value(c, page, kCfgGuard, c.ld(tr, TrainingInfo::guard_setting));
    set_value(c, page, kCfgTension, int8_t(c.ld(tr, TrainingInfo::tension_setting)));
    set_value(c, page, kCfgDamage, int8_t(c.ld(tr, TrainingInfo::damage_display)));
    return;
  }
  for (int32_t row : {kCfgTab, kCfgTension, kCfgGuard, kCfgDamage, kCfgSelect, kCfgKeys, kCfgLeave})
    set_value(c, page, row, 0);
  c.st(tr, TrainingInfo::tension_setting, uint8_t(0));
  c.st(tr, TrainingInfo::guard_setting, int16_t(value(c, page, kCfgGuard)));
  c.st(tr, TrainingInfo::damage_display, uint8_t(value(c, page, kCfgDamage)));
}

// ---- ENEMY SETTING -----------------------------------------------------------------------------------

namespace {

// The enemy page's row is available in the current enemy mode.
bool enemy_row_on(Core& c, int32_t row) {
  // The flags are laid out 9 per page, so ENEMY SETTING's row r is entry 9 + r.
  const int32_t m = c.ld(core_addr(c, brc_sym_tr_row_enable),
                         TrainingRowEnable::mode.at(uint32_t(TRAINING_ROWS * TRAINING_PAGE_ENEMY + row)));
  return m == TRAINING_ROW_ALWAYS || m == enemy_mode(c);
}

// The defaults, without a sound: FREE, no stance, guard, recovery or recording, level 10, both regain.
void enemy_defaults(Core& c, uint32_t page) {
  const uint32_t tr = info(c);
  set_value(c, page, kEnMode, 0);
  c.st(tr, TrainingInfo::enemy_control, uint8_t(0));
  set_value(c, page, kEnRegain, kRegainBoth);
  for (int32_t row : {kEnRecord, kEnRecovery, kEnGuard, kEnStance, kEnTab}) set_value(c, page, row, 0);
  set_value(c, page, kEnLevel, kLevelDefault);
  c.st(tr, TrainingInfo::cpu_level, int8_t(kLevelDefault));
  c.st(tr, TrainingInfo::stance, uint8_t(value(c, page, kEnStance)));
  c.st(tr, TrainingInfo::dummy_guard, uint8_t(value(c, page, kEnGuard)));
  c.st(tr, TrainingInfo::recovery, uint8_t(value(c, page, kEnRecovery)));
  c.st(tr, TrainingInfo::life_regain, uint8_t(value(c, page, kEnRegain)));
  c.st(tr, TrainingInfo::record_state, uint8_t(value(c, page, kEnRecord)));
  c.st(tr, TrainingInfo::hold_count, int16_t(0));
}

}  // namespace

int32_t pause_training_enemy(Core& c, uint32_t page, uint32_t options, int32_t cursor) {
  // Rows marked -1 (the tab, LEVEL's slider and DEFAULT) get no choices list.
  constexpr int32_t kLists[TRAINING_ROWS] = {-1,
                                             int32_t(TRAINING_LIST_ENEMY),
                                             int32_t(TRAINING_LIST_STANCE),
                                             int32_t(TRAINING_LIST_OFF_ON),
                                             int32_t(TRAINING_LIST_RECOVERY),
                                             int32_t(TRAINING_LIST_OFF_ON),
                                             -1,
                                             int32_t(TRAINING_LIST_WHOSE),
                                             -1};
  for (int32_t row = 0; row < TRAINING_ROWS; ++row) set_list(c, page, row, options, kLists[row]);
  // Rows not available in the current enemy mode are drawn dimmed.
  for (int32_t row = 0; row < TRAINING_ROWS; ++row) draw_row(c, page, row, cursor, enemy_row_on(c, row));
  const uint32_t tr = info(c);
  // The value is read only for a cursor within the page's rows; any other cursor gives 0.
  const int32_t v = cursor >= 0 && cursor < TRAINING_ROWS ? value(c, page, cursor) : 0;
  switch (cursor) {
    case kEnTab:
      if (circle(c)) close_pause(c);
      break;
    case kEnMode:
      c.st(tr, TrainingInfo::enemy_control, uint8_t(v));
      break;
    case kEnStance:
      c.st(tr, TrainingInfo::stance, uint8_t(v));
      break;
    case kEnGuard:
      c.st(tr, TrainingInfo::dummy_guard, uint8_t(v));
      break;
    case kEnRecovery:
      c.st(tr, TrainingInfo::recovery, uint8_t(v));
      break;
    // This runs every field the cursor rests on RECORD, so hold_count stays 0 there.
    case kEnRecord:
      c.st(tr, TrainingInfo::record_state, uint8_t(v));
      c.st(tr, TrainingInfo::hold_count, int16_t(0));
      break;
    case kEnLevel:
      c.st(tr, TrainingInfo::cpu_level, int8_t(v));
      break;
    case kEnRegain:
      c.st(tr, TrainingInfo::life_regain, uint8_t(v));
      break;
    case kEnDefault:
      if (circle(c)) enemy_defaults(c, page);
      break;
    default:
      break;
  }
  disp_enemylevel(c, row_at(page, kEnLevel));
  return cursor;
}

// The digits are lit only in VSCPU; in any other mode a veil box is drawn under the outline. The
// bar is 8 × level - 1 pixels long and is not drawn at level 0. At level 10 it ends at left + 79,
// coloured bar_colour(80) = 0xFF500014.
void disp_enemylevel(Core& c, uint32_t row) {
  auto r = c.record<TrainingRow>(row);
  const ee_f32 x = r.ld(TrainingRow::x);
  const ee_f32 y = r.ld(TrainingRow::y);
  const int32_t v = r.ld(TrainingRow::value);
  const uint32_t tr = info(c);
  const int32_t m = c.ld(tr, TrainingInfo::enemy_control);
  const int32_t t = c.ld(tr, TrainingInfo::cpu_level);
  const ee_f32 top = y + kBarTop;
  const ee_f32 bottom = y + kBarBottom;
  draw_number(c, v, ee_fpu_cvt_w_s(x + kLevelDigits), ee_fpu_cvt_w_s(top),
              m == kEnemyVsCpu ? MENU_CHOICE_ON : MENU_CHOICE_OFF);
  const ee_f32 left = x + kBarLeft;
  const ee_f32 right = x + kLevelRight;
  if (m != kEnemyVsCpu) {
    // The veil takes a sixteenth of the fade's grey as its blue: 0 to 16.
    const uint32_t b = c.ld(core_addr(c, brc_sym_ColorState), ColorState::current) & 0xFFu;
    // (b × 65808) >> 20 is about b / 16: a grey of 128 adds 8 and a grey of 255 adds 16 to the
    // veil's low byte.
    polydraw_FBox(c, kShade + ((b * 65808u) >> 20), left, top, right, bottom, kDepth1);
  }
  polydraw_LBox(c, kWhite, left, top, right, bottom, kDepth1);
  if (t == 0) return;
  const ee_f32 end = left + ee_fpu_cvt_s_w(kLevelPerPixel * t - 1);
  polydraw_FBox(c, bar_colour(kLevelPerPixel * t), left, top, end, bottom, kDepth2);
  polydraw_FLine(c, kMarker, end, top, end, bottom, kDepth1);
}

// Load 0 sets the defaults. Otherwise every row except the tab, RECORD and DEFAULT is loaded from
// the info; RECORD is reset by pause_training when a pause is first shown.
void pause_training_enemy_init(Core& c, uint32_t page, int32_t load) {
  if (load == 0) {
    enemy_defaults(c, page);
    return;
  }
  const uint32_t tr = info(c);
  set_value(c, page, kEnMode, int8_t(c.ld(tr, TrainingInfo::enemy_control)));
  set_value(c, page, kEnLevel, c.ld(tr, TrainingInfo::cpu_level));
  set_value(c, page, kEnStance, int8_t(c.ld(tr, TrainingInfo::stance)));
  set_value(c, page, kEnGuard, int8_t(c.ld(tr, TrainingInfo::dummy_guard)));
  set_value(c, page, kEnRecovery, int8_t(c.ld(tr, TrainingInfo::recovery)));
  set_value(c, page, kEnRegain, int8_t(c.ld(tr, TrainingInfo::life_regain)));
}

namespace {
// The two page functions are registered as TrainingPageFn, matching the call_indirect through
// tr_page_func. The PRACTICE page function is not among these.
const core_fn_def kFunctions[] = {CORE_FN(pause_training, 0),
                                  CORE_FN_AS(TrainingPageFn, pause_training_common, 0),
                                  CORE_FN(disp_cmnguard, 0),
                                  CORE_FN(pause_training_common_init, 0),
                                  CORE_FN_AS(TrainingPageFn, pause_training_enemy, 0),
                                  CORE_FN(disp_enemylevel, 0),
                                  CORE_FN(pause_training_enemy_init, 0)};
// Writes the text pool, the option table and the row limits, and fills tr_page_func with
// references to the names in kPageFns.
const core_data kData[] = {kPool.data(brc_sym_TrainingPauseTexts), {brc_sym_tr_option_tbl, kOptionTable.data(), uint32_t(kOptionTable.size())}, {brc_sym_tr_row_max, kRowMax.data(), uint32_t(kRowMax.size())}, core_data_refs(brc_sym_tr_page_func, kPageFns)};
}  // namespace

const std::span<const core_fn_def> brc_fns_training_pause = kFunctions;
const std::span<const core_data> brc_data_training_pause = kData;
