// The option menu; see options.h.
#include "game/menus/options.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/bg_strip.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/draw/rows/palettes.h"
#include "game/menus/auto_save.h"
#include "game/menus/card_page.h"
#include "game/menus/key_config.h"
#include "game/menus/menu_common.h"
#include "game/menus/ranking.h"
#include "game/menus/rows/options.h"
#include "game/records/rows/scenes.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/draw/resident_blocks.h"
#include "game/system/userinfo.h"

namespace {

constexpr std::string_view kTexts[] = {
    "GAME OPTIONS", "SOUND TEST", "MEMORY CARD", "RANKING", "ADJUST SETTINGS", "KEY CONFIG", "PASSWORD", "EXIT",
    "(PS2)",
};
// Index of "(PS2)" in kTexts, the one text that is not a menu item.
constexpr uint32_t kMark = 8;
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 96, "the texts outgrow their row in game/menus/options.rows");
// Address of text t inside the OptionTexts row, at its pool offset; text_at(kMark) addresses
// "(PS2)".
constexpr uint32_t text_at(uint32_t t) { return brc_sym_OptionTexts + kPool.off[t]; }

// The menu's items: eight OptionRow records of text, x and y (the value, count and choice words 0).
constexpr std::array<uint8_t, OPTION_ITEMS * OptionRow::bytes> kItems = [] {
  constexpr uint32_t kX = 0x42800000;  // the items' x 64.0 and y 112.0 + 40.0 k as f32 bits
  constexpr uint32_t kY[OPTION_ITEMS] = {0x42E00000, 0x43180000, 0x43400000, 0x43680000,
                                         0x43880000, 0x439C0000, 0x43B00000, 0x43C40000};
  // Words are stored little-endian: byte b of word w lands at 4w + b of row i's 24 bytes, so bytes
  // 12 to 23 of every row stay zero.
  std::array<uint8_t, OPTION_ITEMS * OptionRow::bytes> out{};
  for (uint32_t i = 0; i < uint32_t(OPTION_ITEMS); ++i) {
    const uint32_t words[3] = {text_at(i), kX, kY[i]};
    for (uint32_t w = 0; w < 3; ++w)
      for (uint32_t b = 0; b < 4; ++b) out[OptionRow::bytes * i + 4 * w + b] = uint8_t(words[w] >> (8 * b));
  }
  return out;
}();

constexpr int32_t kFile = 161;
constexpr int32_t kPlayer1Slot = 0;
// Byte offset of entry 139 in a table of 4-byte words, that is 556.
constexpr uint32_t kBackgroundEntry = 4 * 139;  // the background's texture set in the file's table
constexpr int32_t kBackgroundSlot = 48;
constexpr int32_t kCreditFontFirst = 20;
constexpr int32_t kMusic = 21;
constexpr int32_t kFadeFields = 15;
constexpr int32_t kTitleJob = 3;
constexpr int32_t kSysSlot = 16;  // the system sprite slot the leaving clears, with palette 0
constexpr uint32_t kDarken = 0xC0000010;
constexpr ee_f32 kZero{0x00000000u};
constexpr ee_f32 kWidth{0x44200000u};       // 640.0
constexpr ee_f32 kHeight{0x43F00000u};      // 480.0
constexpr ee_f32 kBoxDepth{0x41800000u};    // 16.0
constexpr ee_f32 kPictureDepth{0x41A00000u};  // 20.0
constexpr ee_f32 kOne{0x3F800000u};         // 1.0
constexpr ee_f32 kTextDepth{0x40800000u};   // 4.0
constexpr ee_f32 kMarkX{0x43680000u};       // 232.0
constexpr ee_f32 kMarkY{0x41000000u};       // 8.0
constexpr ee_f32 kTitleX{0x42000000u};      // 32.0
constexpr ee_f32 kTitleY{0x42200000u};      // 40.0
constexpr uint16_t kBottomLeft = 0x20D;

// The values are the job's step word; OptionMenuMain tests them in this order and lets a step fall
// through to the next within one field.
enum step : int32_t { kEnter, kMenu, kLeave, kFade, kAutoSave, kBack };

uint32_t opt(Core&) { return brc_sym_opt; }
int32_t page_word(Core& c) { return c.ld(opt(c), OptionMenu::page); }
void set_page(Core& c, int32_t v) { c.st(opt(c), OptionMenu::page, v); }
uint32_t job(Core& c) { return core_addr(c, brc_sym_JobMode); }
void set_step(Core& c, int32_t s) { c.st(job(c), JobState::step, s); }
uint32_t cursor_word(Core& c) { return core_addr(c, brc_sym_OptionCursor); }

// Drawn in every menu and fade field: the slot-48 picture, then a full-screen 640x480 box in the
// strip's fade colour in front of it.
void background(Core& c) {
  EasySpriteDrawEX(c, kBackgroundSlot, 0, 480, kBottomLeft, kPictureDepth, kOne);
  const uint32_t colour = gStripGetFadeColor(c, kDarken);
  polydraw_FBox(c, colour, kZero, kZero, kWidth, kHeight, kBoxDepth);
}

using PageFn = void (*)(Core&, int32_t);
// The pages by their bit of the page word.
constexpr PageFn kPages[OPTION_PAGES] = {Opt_GameSetting, Opt_SoundTest,  Opt_MemAccess, Opt_UserRanking,
                                         Opt_DispAdjust,  Opt_KeyConfig, Opt_Password};

// Circle on an item: its page opens (EXIT leaves the screen).
void choose(Core& c, int32_t cursor) {
  // EXIT, the last item, has no page bit; it leaves with no sound of its own beyond the decide
  // sound already played.
  if (cursor == OPTION_ITEMS - 1) {
    set_page(c, OPTION_LEAVING);
    set_step(c, kLeave);
    return;
  }
  const int32_t bit = 1 << cursor;
  // A page that is already open is not opened again.
  if (page_word(c) & bit) return;
  set_page(c, page_word(c) | bit);
  if (bit == OPTION_SOUND_TEST) BGM_Free(c);
  // RANKING only builds the sort table and zeroes its words; it is not called with 0, but from the
  // next field it runs with 1 like the others.
  if (bit == OPTION_RANKING) {
    DiagramMakeSortTable(c);
    c.st(opt(c), OptionMenu::ranking_tab, 0);
    c.st(opt(c), OptionMenu::ranking_word, 0);
    c.st(opt(c), OptionMenu::ranking_work, 0);
    return;
  }
  // The cursor 0 to 6 indexes kPages directly, because bit = 1 << cursor matches their order.
  kPages[cursor](c, 0);
}

// The menu's field: drawn, the cursor moved, then a decision.
void menu(Core& c) {
  const uint32_t at = cursor_word(c);
  // Drawn before the move is applied, so a move shows in the next field's drawing.
  OptMain_CRTdisp(c, c.ld_s32(at), brc_sym_OptionItems);
  const menu_key k = menu_repeat_both(c, {PAD_UP, PAD_DOWN});
  if (k.key >= 0 && k.acts) {
    sound_request(c, SOUND_MENU_MOVE);
    // Key 0 is PAD_UP, by its place in the list; e.g. Up at cursor 0 wraps to 7, and Down at 7
    // wraps to 0.
    c.st_u32(at, uint32_t(menu_wrap(c.ld_s32(at), k.key == 0 ? -1 : 1, OPTION_ITEMS)));
  }
  // Start and Cross are checked before Circle, so leaving wins if both arrive in the same field.
  if (menu_pressed_any(c, BUTTON_START | BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    set_page(c, OPTION_LEAVING);
    set_step(c, kLeave);
    return;
  }
  if (!menu_pressed_any(c, BUTTON_CIRCLE)) return;
  sound_request(c, SOUND_MENU_DECIDE);
  choose(c, c.ld_s32(at));
}

}  // namespace

void OptionMenuInit(Core& c) {
  PXF_SpriteClear(c);
  nlSetBackColor(c, 0, 0, 0);
  const uint32_t word = brc_sym_op_file;
  // The word first holds the read's result; once the file is in, it holds the block address used
  // below.
  c.st_u32(word, FileReadSelect(c, kFile, kPlayer1Slot));
  // Returns without JobNext, so job 47 runs again next field until the file is in.
  if (!FileReadCheck(c)) return;
  PXF_SpriteClear(c);
  CreditFontLoad(c, kCreditFontFirst);
  const uint32_t block = c.ld_u32(word);
  LinkAddrTb(c, block);
  // The table entry's address after LinkAddrTb; the test finds it holding the background set's
  // address.
  IST_Load(c, block + kBackgroundEntry, kBackgroundSlot, -1);
  dcfont_init(c);
  BGM_Request(c, kMusic, 1);
  // Step and timer are reset before JobNext hands the job on, so job 48 starts in kEnter.
  set_step(c, kEnter);
  c.st(job(c), JobState::timer, 0);
  JobNext(c);
}

void OptionMenuMain(Core& c) {
  int32_t s = c.ld(job(c), JobState::step);
  // kEnter falls through into kMenu, so the menu is already drawn in job 48's first field.
  if (s == kEnter) {
    set_page(c, 0);
    menu_repeat_clear(c, 0);
    menu_repeat_clear(c, 1);
    c.st_u32(cursor_word(c), 0);
    set_step(c, s = kMenu);
  }
  if (s == kMenu) {
    background(c);
    // A nonzero page word hides the menu: only the open pages run, in bit order.
    if (page_word(c) == 0) return menu(c);
    for (int32_t bit = 0; bit < OPTION_PAGES; ++bit)
      if (page_word(c) & (1 << bit)) kPages[bit](c, 1);
    return;
  }
  if (s == kLeave) {
    // This background, plus the one drawn in kFade in the same field, is why the first leaving
    // field draws it twice.
    background(c);
    FadeInit(c);
    menu_fade_out(c, kFadeFields);
    set_step(c, s = kFade);
  }
  if (s == kFade) {
    // While fading, the menu is drawn with no input read.
    if (!IsFadeEnd(c)) {
      background(c);
      OptMain_CRTdisp(c, c.ld_s32(cursor_word(c)), brc_sym_OptionItems);
      return;
    }
    if (c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)) != 0) {  // the auto-save setting
      // Started with 0; the fall-through below then runs its first field with 1 in this same
      // field.
      MemAccess_AutoSave(c, 0);
      set_step(c, s = kAutoSave);
    } else {
      set_step(c, s = kBack);
    }
  }
  if (s == kAutoSave) {
    // 0 means the auto-save is still running, so the step stays kAutoSave.
    if (MemAccess_AutoSave(c, 1) == 0) return;
    set_step(c, s = kBack);
  }
  if (s == kBack) {
    // The texture manager's system slot and palette 0, cleared as its own clearing does.
    const uint32_t sys = pxf_slot_at(c, kSysSlot);
    c.st(sys, PxfSlot::source, 0u);
    c.st(sys, PxfSlot::area_offset, -1);
    c.st_u32(core_addr(c, brc_sym_pal_used), 0);
    BGM_Free(c);
    PXF_SpriteClear(c);
    nlFreeCommonTextureAll(c);
    nlFreePaletteAll(c);
    c.st(job(c), JobState::mode, kTitleJob);  // straight back to the title, without JobChange
  }
}

// The title, then each item, bright only under the cursor.
void OptMain_CRTdisp(Core& c, int32_t cursor, uint32_t items) {
  FontDrawDC(c, core_addr(c, brc_sym_OptionTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kTextDepth);
  for (int32_t i = 0; i < OPTION_ITEMS; ++i) {
    const uint32_t row = items + OptionRow::bytes * uint32_t(i);
    const ee_f32 x = c.ld(row, OptionRow::x);
    const ee_f32 y = c.ld(row, OptionRow::y);
    menu_item(c, c.ld(row, OptionRow::text), i == cursor, x, y, kTextDepth);
    // Only MEMORY CARD gets the mark, at the item's x + 232 and y + 9: for x 64 and y 192 that is
    // (296, 201).
    if (i != 2) continue;
    const int32_t mx = ee_fpu_cvt_w_s(x + kMarkX);
    const int32_t my = ee_fpu_cvt_w_s(y + kMarkY + kOne);
    FontDraw(c, text_at(kMark), mx, my, cursor == 2 ? MENU_CHOICE_ON : MENU_CHOICE_OTHER, kTextDepth);
  }
}

bool option_page_leaves(Core& c, uint32_t cursor_at, int32_t page_bit) {
  // The key is read before the cursor test, so the cancel sound is played even when the cursor is
  // already -1.
  const bool leave_key = menu_pressed_any(c, BUTTON_START | BUTTON_CROSS);
  const bool leaving = c.ld_s32(cursor_at) == OPTION_LEAVING;
  if (!leaving && !leave_key) return false;
  if (leave_key) sound_request(c, SOUND_MENU_CANCEL);
  // Clears only page_bit, leaving any other open page running.
  c.st(brc_sym_opt, OptionMenu::page, c.ld(brc_sym_opt, OptionMenu::page) & ~page_bit);
  return true;
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(OptionMenuInit, 0), CORE_FN(OptionMenuMain, 0), CORE_FN(OptMain_CRTdisp, 0)};
// Plants the text pool at OptionTexts and the eight item rows at OptionItems, which
// OptMain_CRTdisp reads as `items`.
const core_data kData[] = {kPool.data(brc_sym_OptionTexts), {brc_sym_OptionItems, kItems.data(), uint32_t(kItems.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_options = kFunctions;
const std::span<const core_data> brc_data_options = kData;
