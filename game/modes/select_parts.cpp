// The select screens' per-side parts: colour rules, the full select's pictures, the quick select's
// set-up, input, cursors and completion, the handicap and the quick select's background fade.
#include "game/modes/select_parts.h"

#include <array>
#include <string_view>

#include "game/battle/relations.h"
#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/textures.h"
#include "game/menus/menu_common.h"
#include "game/menus/quick_select.h"
#include "game/menus/rows/quick_select.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/select_draw.h"
#include "game/menus/rows/select_screen.h"
#include "game/menus/select.h"
#include "game/menus/select_draw.h"
#include "game/menus/select_input.h"
#include "game/modes/rows/select_parts.h"
#include "game/modes/survival.h"
#include "game/records/player.h"
#include "game/records/replay.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/records/rows/replay.h"
#include "game/records/training.h"
#include "game/runtime/link.h"
#include "game/runtime/symbols.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/pads.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"

namespace {

// The enum's order must match kTexts: text() turns an id into the address of its string inside the
// pooled SelectPartsTexts data, using the pool's offset table.
enum text_id : uint32_t { kVital, kNumber, k1P, k2P, kTitle };
constexpr std::string_view kTexts[] = {"VITAL", "%3d", "1P", "2P", "CHARACTER SELECT"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// The pool is placed as one data block, so its total bytes must fit the 48 the row gives it.
static_assert(kPool.size <= 48, "the texts outgrow their row in game/modes/select_parts.rows");
uint32_t text(text_id k) { return brc_sym_SelectPartsTexts + kPool.off[k]; }

// A character's cell on the full select's grid.
struct GridCell : brc_record<GridCell> {
  // Two little-endian 32-bit words per character. qselect_init loads column into the quick
  // record's row and row into its column.
  static constexpr field<int32_t> column{0};
  static constexpr field<int32_t> row{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(GridCell, column, row);
// Character ids run 1..18; id 19 is the random box, which has an icon but no grid cell.
constexpr uint32_t kCharacters = 18;
struct GridCells : brc_record<GridCells> {
  // Element i holds the cell of character id i + 1, so callers index with id - 1.
  static constexpr field_array<GridCell, kCharacters> id_from_1{0};
  static constexpr uint32_t bytes = kCharacters * GridCell::bytes;
};
BRC_RECORD(GridCells, id_from_1);

// The five decide buttons in colour order (Circle, Cross, Square, Triangle, Start: colours 0..4).
constexpr uint32_t kDecide[5] = {BUTTON_CIRCLE, BUTTON_CROSS, BUTTON_SQUARE, BUTTON_TRIANGLE, BUTTON_START};
// The hold counter stops once it passes this value. A count of 15 means the buttons were held for
// fifteen fields.
constexpr int8_t kHoldFull = 14;      // a count above it earns the extra colour
// For example, colour 2's extra is colour 8, and it is used only when bit 8 of the character's
// usecol word is set.
constexpr uint32_t kExtraShift = 6;   // colour k's extra is colour k + 6
constexpr uint8_t kSpecialColour = 5;
constexpr uint16_t kSpecialBit = 1u << kSpecialColour;
// Handicap levels run 1..8. Out-of-range values are reset to this full level, and stepping below 1
// wraps to it.
constexpr int32_t kHandicapFull = 8;
constexpr int32_t kVariantLevel = 3;  // userinfo's unlock level from which R2 and L2 pick the variant
// Indexed by unlock_level (0..4), so each table needs five entries. Level 3, for example, gives
// columns of 9 and 8 rows.
constexpr int32_t kColumnLeft[5] = {7, 8, 8, 9, 9};   // the quick list's left column by unlock level
constexpr int32_t kColumnRight[5] = {7, 7, 8, 8, 9};  // and its right one
constexpr int32_t kIconSlot = 67;     // + the character id: the enlarged icon
constexpr int32_t kRandomSlot = 106;  // the random box's enlarged icon
constexpr int32_t kTagSlot = 108;     // + side
constexpr int32_t kCornerSlot = 0x70;  // + side
constexpr int32_t kStageSlot = 115;
constexpr int32_t kNameSlot = 49;  // + the character id
constexpr int32_t kZoomFull = 100;
constexpr uint32_t kSideColour[2] = {0xFF0000FFu, 0xFFFF0000u};
constexpr uint32_t kStageColour = 0xFFFFFF00u;
constexpr uint32_t kPaleWhite = 0x40FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kStrip = 0xCC000000u;
constexpr int32_t kBustY = 512, kBustWidth = 512;

// Floats are given by their bit patterns.
constexpr ee_f32 kDepth1{0x3F800000u};
constexpr ee_f32 kDepth2{0x40000000u};
constexpr ee_f32 kDepth3{0x40400000u};
constexpr ee_f32 kDepth15{0x41700000u};
constexpr ee_f32 kBustDepth{0x41880000u};  // 17
constexpr ee_f32 kHundred{0x42C80000u};
constexpr ee_f32 kFrameThin{0x41100000u};   // 9
constexpr ee_f32 kFrameThick{0x41300000u};  // 11
constexpr ee_f32 kBackDepth{0x447A0000u};   // 1000
constexpr uint16_t kSpriteFlags = 13;

// The icon table sits at offset 0 of sel_icons and is indexed by id - 1, random box included.
constexpr field_array<SelectIcon, SELECT_ICONS> kIcons{0};

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
uint32_t game_mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
// Side 0 maps to mode bit 1 and every other value to bit 2, matching the one-side mode values that
// chk_selectplayer_quick tests.
uint32_t side_bit(int32_t side) { return side == 0 ? 1u : 2u; }

// Callers that index per-side tables run this first, so a bad side raises an out-of-bounds trap
// before any load.
void check_side(int32_t side, const char* who) {
  if (side != 0 && side != 1) core_raise_printf(WASM_RT_TRAP_OOB, "%s: side %d is neither 0 nor 1", who, side);
}

uint32_t record_of(uint32_t records, int32_t side) { return QuickSelectRecords::side.at(uint32_t(side)).in(records); }
int16_t character(Core& c, int32_t side) {
  return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
}
uint16_t usecol(Core& c, int32_t id) { return c.ld(brc_sym_userinfo, UserInfo::usecol.at(uint32_t(id - 1))); }

// The side whose pad plays in training (the trainee) or the replay mode (the recorded side); -1 in
// the other modes.
int32_t playing_side(Core& c) {
  // Training is tested before the replay mode, so with both bits set the trainee's side wins. The
  // trainee's side is read through the pointer stored at tr_info.
  const uint32_t m = game_mode(c);
  int32_t side = -1;
  if ((m & GAME_MODE_TRAINING) != 0) {
    side = c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::side);
  } else if ((m & GAME_MODE_REPLAY) != 0) {
    side = c.ld(core_addr(c, brc_sym_ReplayRecord), ReplayRecord::side);
  } else {
    return -1;
  }
  check_side(side, "the select parts (the playing side)");
  return side;
}


// The unlock level that sizes the quick list's columns: status 1, 2, 4, 5 give 1..4; story mode stops
// at 2.
int32_t unlock_level(Core& c) {
  // Status 3 and any unlisted status give level 0, the smallest columns (7 and 7). In story mode,
  // statuses 4 and 5 are held at level 2.
  const int32_t status = GetLimitStatus(c);
  const bool story = (game_mode(c) & GAME_MODE_STORY) != 0;
  switch (status) {
    case 1: return 1;
    case 2: return 2;
    case 4: return story ? 2 : 3;
    case 5: return story ? 2 : 4;
    default: return 0;
  }
}
// Column 0 takes the left table; any other value takes the right.
int32_t column_size(Core& c, int32_t column) {
  const int32_t u = unlock_level(c);
  return column == 0 ? kColumnLeft[u] : kColumnRight[u];
}

// The grid icon of a character id (19 the random box): its place, with the grid's slide added.
struct cell {
  int32_t x, y;
  bool wide;
  ee_f32 scale;
};
cell cell_of(Core& c, int32_t id) {
  // Only x gets the grid's slide offset, so the whole grid moves horizontally.
  const uint32_t icon = kIcons.at(uint32_t(id - 1)).in(core_addr(c, brc_sym_sel_icons));
  const int32_t offset = c.ld_s32(core_addr(c, brc_sym_CharIcon_offset));
  return {c.ld(icon, SelectIcon::x) + offset, c.ld(icon, SelectIcon::y), c.ld(icon, SelectIcon::wide) != 0,
          c.ld(icon, SelectIcon::scale)};
}

// A frame around a cell whose two colours change places every field.
void cell_frame(Core& c, const cell& k, uint32_t colour, bool swap, ee_f32 width) {
  // With swap, the pale white and the side's colour trade ends. Callers pass odd_field(), so the
  // frame flickers once per field.
  const int32_t w = k.wide ? 98 : 74;
  const int32_t h = k.wide ? 74 : 98;
  const uint32_t a = swap ? kPaleWhite : colour;
  const uint32_t b = swap ? colour : kPaleWhite;
  polydraw_Frm(c, a, b, f(k.x), f(k.y), f(k.x + w), f(k.y + h), width, kDepth3);
}
// The low bit of the job timer, which alternates every field.
bool odd_field(Core& c) { return (c.ld(brc_sym_JobMode, JobState::timer) & 1) != 0; }

// The handicap's text and number: x, the number's distance, y, and the font (small or DC).
void draw_handicap(Core& c, int32_t side, int32_t screen, int32_t value) {
  // The number is formatted with "%3d". Screen 0 uses the small font at y 24; any other screen
  // uses the DC font at y 416, with the right side's text placed further left.
  const uint32_t number = clib::G_sprintf_arg1(c, text(kNumber), uint32_t(value));
  if (screen == 0) {
    const int32_t x = side == 0 ? 64 : 480;
    FontDraw(c, text(kVital), x, 24, 255, kDepth2);
    FontDraw(c, number, x + 64, 24, 255, kDepth2);
    return;
  }
  const int32_t x = side == 0 ? 64 : 448;
  FontDrawDC(c, text(kVital), 1, 2, f(x), f(416), kDepth2);
  FontDrawDC(c, number, 1, 2, f(x + 80), f(416), kDepth2);
}

}  // namespace

// The colour is masked to 0..31, so the shift stays in range. Usecol is a 16-bit word, so colours
// 16..31 always give 0.
int32_t chk_select_color(Core& c, int32_t id, int32_t colour) {
  return int32_t(usecol(c, id) >> uint32_t(colour & 31)) & 1;
}

// Each side's signed hold counter moves from 0 up while decide buttons stay held. It latches at -1
// if they are released early and stops once it passes 14. In training and the replay mode, the
// playing side's pad drives both counters.
void select_push_chk(Core& c) {
  const int32_t driver = playing_side(c);
  for (int32_t s = 0; s < 2; ++s) {
    const uint32_t hold_at = SystemControl::hold.at(uint32_t(s)).in(brc_sym_sc);
    const uint8_t bits = c.ld(brc_sym_sc, SystemControl::extra_colour);
    // A side with no character starts over: its counter is set to 0 and its extra-colour bit is
    // cleared.
    if (character(c, s) == 0) {
      c.st_u8(hold_at, 0);
      c.st(brc_sym_sc, SystemControl::extra_colour, uint8_t(bits & ~(1u << s)));
      continue;
    }
    const int8_t n = c.ld_s8(hold_at);
    // Latched counters are left alone, so the extra bit can only be set on the field the count
    // reaches 15.
    if (n == -1 || n > kHoldFull) continue;
    const uint32_t held = menu_held(c, driver < 0 ? s : driver);
    int32_t count = 0;
    for (uint32_t b : kDecide) count += (held & b) != 0 ? 1 : 0;
    if (count == 0) {
      // Releasing every decide button after counting had begun locks the counter at -1. Before any
      // count it simply stays 0.
      c.st_u8(hold_at, uint8_t(n > 0 ? -1 : 0));
      continue;
    }
    c.st_u8(hold_at, uint8_t(n + 1));
    // For example, a counter at 14 with Circle and Cross held becomes 15 and sets the side's bit.
    // With only Circle held it still becomes 15, but the bit stays clear for good.
    if (n + 1 > kHoldFull && count >= 2) c.st(brc_sym_sc, SystemControl::extra_colour, uint8_t(bits | 1u << s));
  }
}

void change_extra_color(Core& c) {
  for (uint32_t s = 0; s < 2; ++s) {
    // Only sides whose counter passed 14 are changed. Colours above 4 are already extras or
    // special, so they are kept.
    if (c.ld(brc_sym_sc, SystemControl::hold.at(s)) <= kHoldFull) continue;
    uint8_t colour = c.ld(brc_sym_g_info, GameInfo::side_state.at(s));
    if (colour > 4) continue;
    const uint16_t open = usecol(c, character(c, int32_t(s)));
    if ((open & (1u << (colour + kExtraShift))) != 0) colour = uint8_t(colour + kExtraShift);
    // With the watch byte set, the extras of colours 3 and 4 (9 and 10) fall back to the base
    // colours.
    if (c.ld(brc_sym_g_info, GameInfo::watch) != 0) colour = colour == 9 ? 3 : colour == 10 ? 4 : colour;
    // The special colour overrides the extra one when the side earned the bit and the character
    // has colour 5 unlocked.
    if ((c.ld(brc_sym_sc, SystemControl::extra_colour) & (1u << s)) != 0 && (open & kSpecialBit) != 0)
      colour = kSpecialColour;
    c.st(brc_sym_g_info, GameInfo::side_state.at(s), colour);
  }
}

void disp_hande(Core& c, int32_t side, int32_t screen) {
  check_side(side, "disp_hande");
  const uint32_t at = SelectWords::side.at(uint32_t(side)).in(core_addr(c, brc_sym_sel_hande));
  const uint32_t pressed = menu_pressed(c, side);
  int32_t level = c.ld_s32(at);
  // R1 lowers the level only when L1 is not also pressed. Level 1 wraps to 8.
  if ((pressed & BUTTON_R1) != 0 && (pressed & BUTTON_L1) == 0) {
    level = level - 1 < 1 ? kHandicapFull : level - 1;
    c.st_u32(at, uint32_t(level));
    sound_request(c, SOUND_MENU_MOVE);
  }
  // The level is copied into the game info on every call, pressed or not, so the match always sees
  // the shown value.
  c.st(brc_sym_g_info, GameInfo::handicap.at(uint32_t(side)), level);
  draw_handicap(c, side, screen, level);
}

void qselect_init(Core& c, uint32_t records) {
  const uint32_t hande = core_addr(c, brc_sym_sel_hande);
  for (uint32_t s = 0; s < 2; ++s) {
    // The handicap is clamped to 1..8, then stored both in the game info and in the select's own
    // words that disp_hande steps.
    int32_t h = c.ld(brc_sym_g_info, GameInfo::handicap.at(s));
    if (h < 1 || h > kHandicapFull) h = kHandicapFull;
    c.st(brc_sym_g_info, GameInfo::handicap.at(s), h);
    c.st(hande, SelectWords::side.at(s), h);
  }
  PXF_SpriteClear(c);
  FadeInit(c);
  dcfont_init(c);
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  for (int32_t s = 0; s < 2; ++s) {
    const uint32_t r = record_of(records, s);
    int32_t at_id = c.ld(brc_sym_g_info, GameInfo::over_mark.at(uint32_t(s)));
    // With byte_34 set, the side keeps its earlier pick: the current character and colour become
    // the chosen ones, and the cursor starts on that character. Otherwise the choice, the
    // character id and the colour (-1) are cleared, and the cursor comes from over_mark.
    if (c.ld(brc_sym_g_info, GameInfo::byte_34.at(uint32_t(s))) != 0) {
      at_id = c.ld(ids, PlayerCharacterId::side.at(uint32_t(s)));
      c.st(r, QuickSelectRecord::chosen, at_id);
      c.st(r, QuickSelectRecord::colour, int32_t(c.ld(brc_sym_g_info, GameInfo::side_state.at(uint32_t(s)))));
    } else {
      c.st(r, QuickSelectRecord::chosen, 0);
      c.st(ids, PlayerCharacterId::side.at(uint32_t(s)), int16_t(0));
      c.st(r, QuickSelectRecord::colour, -1);
    }
    // An entry cursor of no character (0 before any choice) would read the word before the grid
    // table; the cursor starts on the first entry instead.
    int32_t entry = 0, column = 0;
    if (at_id >= 1 && at_id <= int32_t(kCharacters)) {
      const uint32_t grid = GridCells::id_from_1.at(uint32_t(at_id - 1)).in(brc_sym_SelectGridCells);
      entry = c.ld(grid, GridCell::column);
      column = c.ld(grid, GridCell::row);
    } else {
      core_note(c, "qselect_init: side %d's entry cursor %d names no character; the cursor starts on the first entry", s,
                at_id);
    }
    c.st(r, QuickSelectRecord::row, entry);
    c.st(r, QuickSelectRecord::column, column);
  }
  // The counters and the extra bits start at zero for select_push_chk. The stage choice 0xFF reads
  // as -1 in disp_bgtag, so no stage frame is drawn until L1 picks one.
  c.st(brc_sym_sc, SystemControl::extra_colour, uint8_t(0));
  c.st(brc_sym_sc, SystemControl::hold.at(0), int8_t(0));
  c.st(brc_sym_sc, SystemControl::hold.at(1), int8_t(0));
  c.st(brc_sym_sc, SystemControl::stage_choice, uint8_t(0xFF));
}

void qsel_operate(Core& c, int32_t side, uint32_t records, uint32_t list) {
  check_side(side, "qsel_operate");
  const uint32_t mode = game_mode(c);
  const int32_t player = playing_side(c);
  // In training and the replay mode, the playing side's pad operates whichever side is passed;
  // otherwise each side uses its own pad.
  const int32_t pad = player >= 0 && player != side ? player : side;
  const uint32_t r = record_of(records, side);
  const auto row_id = [&c, r, list] {
    const int32_t row = c.ld(r, QuickSelectRecord::row);
    const int32_t column = c.ld(r, QuickSelectRecord::column);
    // The list holds rows of two entries, left then right, so entry 2 * row + column names the
    // cursor's character.
    return c.ld(QuickSelectNames::row.at(uint32_t(2 * row + column)).in(list), QuickSelectName::id);
  };
  if (c.ld(r, QuickSelectRecord::chosen) == 0) {
    const int32_t k = menu_repeat_pad(c, pad, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
    if (k >= 0) {
      const int32_t row = c.ld(r, QuickSelectRecord::row);
      const int32_t column = c.ld(r, QuickSelectRecord::column);
      // Up from row 0 wraps to the column's last row, and down past the last row wraps to 0. Left
      // or right switches column only when the row exists in the other column.
      if (k == 0) c.st(r, QuickSelectRecord::row, row == 0 ? column_size(c, column) - 1 : row - 1);
      if (k == 1) c.st(r, QuickSelectRecord::row, row + 1 >= column_size(c, column) ? 0 : row + 1);
      if (k >= 2 && row < column_size(c, column ^ 1)) c.st(r, QuickSelectRecord::column, column ^ 1);
      sound_request(c, SOUND_MENU_MOVE);
    }
    if ((mode & GAME_MODE_VERSUS) != 0) disp_hande(c, side, 1);
    const uint32_t pressed = menu_pressed(c, pad);
    int32_t colour = -1;
    for (int32_t i = 0; i < 5 && colour < 0; ++i)
      if ((pressed & kDecide[i]) != 0) colour = i;
    if (colour >= 0) {
      const int32_t id = row_id();
      if (c.ld(brc_sym_userinfo, UserInfo::phase) >= kVariantLevel) {
        const uint32_t held = menu_held(c, pad);
        uint8_t v = 0;
        // From unlock phase 3 the variant byte is rewritten on every decide: 0 without R2, 2 with
        // R2 alone, and with R2 and L2 together 4 for character 2 or 6 for any other.
        if ((held & BUTTON_R2) != 0) v = (held & BUTTON_L2) == 0 ? 2 : id == 2 ? 4 : 6;
        c.st(brc_sym_userinfo, UserInfo::character_kind.at(uint32_t(side)), v);
      }
      const uint32_t other = record_of(records, side ^ 1);
      // Picking the same character and colour as the other side's choice turns the colour into the
      // special one, so both fighters never look alike.
      if (c.ld(other, QuickSelectRecord::chosen) == id && c.ld(other, QuickSelectRecord::colour) == colour)
        colour = kSpecialColour;
      c.st(r, QuickSelectRecord::chosen, id);
      c.st(r, QuickSelectRecord::colour, colour);
      EntrySelectCharacter(c, side, id, colour, 0);
      menu_clear_pressed(c, pad);
      sound_request(c, SOUND_MENU_DECIDE);
    }
  } else if ((menu_pressed(c, side) & BUTTON_R1) != 0) {
    c.st(r, QuickSelectRecord::chosen, 0);
    c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)), int16_t(0));
    c.st(brc_sym_g_info, GameInfo::byte_34.at(uint32_t(side)), uint8_t(0));
    c.st(brc_sym_g_info, GameInfo::over_mark.at(uint32_t(side)), uint8_t(0));
    sound_request(c, SOUND_MENU_CANCEL);
  }
  // L1 stores the cursor's id as the stage choice whether or not the side has chosen. The id is
  // truncated to a byte.
  if ((menu_pressed(c, pad) & BUTTON_L1) != 0) c.st(brc_sym_sc, SystemControl::stage_choice, uint8_t(row_id()));
}

void qsel_disp_name(Core& c, uint32_t list, int32_t count) {
  FontDrawDC(c, text(kTitle), 1, 0, f(32), f(40), kDepth2);
  // The title is drawn first, then count names, each at the x and y stored in its list row.
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t row = QuickSelectNames::row.at(uint32_t(i)).in(list);
    const int32_t x = c.ld(row, QuickSelectName::x);
    const int32_t y = c.ld(row, QuickSelectName::y);
    FontDrawDC(c, QuickSelectName::name.in(row), 1, 1, f(x), f(y), kDepth2);
  }
}

void qsel_disp_cursol(Core& c, int32_t side, uint32_t records) {
  check_side(side, "qsel_disp_cursol");
  const uint32_t mode = game_mode(c);
  const bool one_side = (mode & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0;
  // A side draws its label only when its mode bit is set, or in training and the replay mode,
  // where one pad places both cursors.
  if ((mode & side_bit(side)) == 0 && !one_side) return;
  const uint32_t r = record_of(records, side);
  const uint32_t o = record_of(records, side ^ 1);
  const int32_t row = c.ld(r, QuickSelectRecord::row);
  const int32_t column = c.ld(r, QuickSelectRecord::column);
  const bool shared = row == c.ld(o, QuickSelectRecord::row) && column == c.ld(o, QuickSelectRecord::column);
  // Side 1's text steps aside, or side 0's where side 1 plays training or the replay mode alone.
  const int32_t moved = one_side && (mode & 2) != 0 ? 0 : 1;
  // When both cursors share an entry, the moved side's label shifts 40 to the left so the two do
  // not overlap. Rows are 32 apart, starting at y 112.
  const int32_t x = (column == 0 ? 82 : 338) - (shared && side == moved ? 40 : 0);
  const int32_t shade = c.ld(r, QuickSelectRecord::chosen) != 0 ? MENU_SHADE_OTHER : MENU_SHADE_CURSOR;
  FontDrawDC(c, text(side == 0 ? k1P : k2P), shade, 2, f(x), f(112 + 32 * row), kDepth3);
}

int32_t chk_selectplayer_quick(Core& c, uint32_t records) {
  const uint32_t m = game_mode(c);
  const auto chose = [&c, records](int32_t s) {
    check_side(s, "chk_selectplayer_quick");
    return c.ld(record_of(records, s), QuickSelectRecord::chosen) != 0;
  };
  // Mode 1 or 2 alone waits on that single side. Both bits, versus, training and the replay mode
  // wait on both sides. Survival and story mode wait on their own recorded side, and any other
  // mode never completes.
  if (m == 1) return chose(0) ? 1 : 0;
  if (m == 2) return chose(1) ? 1 : 0;
  if ((m & 3) == 3 || (m & (GAME_MODE_VERSUS | GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0)
    return chose(0) && chose(1) ? 1 : 0;
  if ((m & GAME_MODE_SURVIVAL) != 0) return chose(c.ld(c.ld_u32(core_addr(c, brc_sym_sv_info)), SvInfo::side)) ? 1 : 0;
  if ((m & GAME_MODE_STORY) != 0) return chose(c.ld(core_addr(c, brc_sym_story), StoryProgress::side)) ? 1 : 0;
  return 0;
}

int32_t chk_selectplayer(Core& c) {
  const uint32_t m = c.ld_u32(core_addr(c, brc_sym_sel_mode));
  const bool chose0 = select_half(c, brc_sym_sel_state, 0) != 0;
  const bool chose1 = select_half(c, brc_sym_sel_state, 1) != 0;
  // The exact one-side values are tested before the general bit test, which they would also pass.
  // For example, 0x201 needs only side 0's choice.
  if (m == 1 || m == 0x201 || m == 0x2001) return chose0 ? 1 : 0;
  if (m == 2 || m == 0x202 || m == 0x2002) return chose1 ? 1 : 0;
  if ((m & 3) != 0 || (m & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0) return chose0 && chose1 ? 1 : 0;
  return 0;
}

void disp_icon(Core& c, int32_t side) {
  check_side(side, "disp_icon");
  const int16_t id = select_half(c, brc_sym_sel_chara, side);
  const int16_t state = select_half(c, brc_sym_sel_state, side);
  const cell k = cell_of(c, id);
  // The icon's x is the cell's horizontal centre: half of 98 or of 74.
  const int32_t x = k.x + (k.wide ? 49 : 37);
  if (id == SELECT_RANDOM_BOX) {
    EasySpriteDrawTR(c, kRandomSlot, x, k.y, k.scale, kDepth1);
  } else if (state == 0 && select_half(c, brc_sym_sel_reload, side) == 0) {
    const int32_t zoom = c.ld(core_addr(c, brc_sym_sel_zoom), SelectWords::side.at(uint32_t(side)));
    EasySpriteDrawTR(c, kIconSlot + id, x, k.y, k.scale, f(zoom) / kHundred);
  }
  // This function also counts the state down, so it must run once per field for the flash to end.
  // The state stops at 1, which still reads as chosen.
  if (state > 1) {
    // The choice's flash: a white box over the cell while the state counts down to 1.
    set_select_half(c, brc_sym_sel_state, side, int16_t(state - 1));
    const int32_t w = k.wide ? 98 : 74;
    const int32_t h = k.wide ? 72 : 98;
    polydraw_FBox(c, kWhite, f(k.x), f(k.y), f(k.x + w), f(k.y + h), kDepth2);
  }
}

void disp_tag(Core& c, int32_t side) {
  check_side(side, "disp_tag");
  const bool chosen = select_half(c, brc_sym_sel_state, side) != 0;
  const cell k = cell_of(c, select_half(c, brc_sym_sel_chara, side));
  // A chosen side's frame is thick and steady. While still choosing, it is thin and flickers.
  cell_frame(c, k, kSideColour[side], !chosen && odd_field(c), chosen ? kFrameThick : kFrameThin);
  const int32_t shift = side == 0 ? 0 : k.wide ? 66 : 42;
  EasySpriteDrawEX(c, kTagSlot + side, k.x + shift, k.y + (k.wide ? 92 : 116), kSpriteFlags, kDepth2, kDepth1);
  const int32_t place = c.ld(brc_sym_userinfo, UserInfo::margin.at(1));
  // Without a margin, the corner sprite sits at y 482; with one, it sits at 494 plus the margin.
  EasySpriteDrawEX(c, kCornerSlot + side, side == 0 ? 0 : 544, place != 0 ? 494 + place : 482, kSpriteFlags, kDepth2,
                   kDepth1);
}

void disp_bgtag(Core& c) {
  // The stage choice is read as a signed byte, so 0xFF and any value from 0x80 draw nothing.
  const int8_t stage = int8_t(c.ld(brc_sym_sc, SystemControl::stage_choice));
  if (stage < 0) return;
  // The stage id goes through the same icon table as the character ids, so its frame surrounds
  // that grid cell.
  const cell k = cell_of(c, stage);
  cell_frame(c, k, kStageColour, odd_field(c), kFrameThin);
  EasySpriteDrawEX(c, kStageSlot, k.x, k.y + (k.wide ? 76 : 100), kSpriteFlags, kDepth2, kDepth1);
}

void disp_bust(Core& c, int32_t side, int32_t x) {
  check_side(side, "disp_bust");
  const int16_t id = select_half(c, brc_sym_sel_chara, side);
  // The random box has no bust picture.
  if (id == SELECT_RANDOM_BOX) return;
  if (select_half(c, brc_sym_sel_reload, side) > 0) {
    select_reload_bust(c, side);  // counts down; at 1 the new picture set is loaded
    return;
  }
  // The per-character parameter is indexed by the id itself, not id - 1.
  const int32_t param = c.ld(brc_sym_SelectBustParams, SelectBustParams::by_id.at(uint32_t(id)));
  EasySpriteDrawBustUp(c, SELECT_BUST_SLOT + side, x, kBustY, 0, kBustWidth, 0, param, kBustDepth);
  EasySpriteDrawEX(c, kNameSlot + id, x, 420, kSpriteFlags, kDepth3, kDepth1);
  polydraw_FBox(c, kStrip, f(x), f(0), f(x + 48), f(480), kDepth15);
}

void disp_player1p2p(Core& c, int32_t side, int32_t x) {
  check_side(side, "disp_player1p2p");
  const uint32_t m = c.ld_u32(core_addr(c, brc_sym_sel_mode));
  const bool other_chose = select_half(c, brc_sym_sel_state, side ^ 1) != 0;
  const bool one_side = (m & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0 && (m & side_bit(side ^ 1)) != 0;
  // Besides a side with its own mode bit, the other side is also drawn in training and the replay
  // mode once the side that owns the pad has chosen.
  if ((m & side_bit(side)) == 0 && !(one_side && other_chose)) return;
  disp_icon(c, side);
  disp_tag(c, side);
  disp_bust(c, side, x);
}

void disp_selecttimer(Core& c, int32_t time) {
  // The timer is drawn only for game modes up to 3. A select mode of exactly 2 moves it to the
  // right.
  if (game_mode(c) > 3) return;
  const bool right = c.ld_u32(core_addr(c, brc_sym_sel_mode)) == 2;
  EasySpriteDrawEX(c, 111, right ? 476 : 52, 412, 525, f(7), kDepth1);
  EasySpriteDrawNum(c, 110, right ? 547 : 123, 408, 16, uint32_t(time), kDepth3);
}

void fade_bg(Core& c) {
  const uint32_t level_at = core_addr(c, brc_sym_QuickSelectFade);
  const uint32_t tick_at = core_addr(c, brc_sym_QuickSelectFadeTick);
  const int32_t level = c.ld_s32(level_at);
  const int32_t tick = c.ld_s32(tick_at);
  // The level rises by 8 every three fields, and the tick adds 0..2 in between, so l runs 0, 1, 2,
  // 8, 9, 10, 16 and so on.
  const int32_t l = level + tick;
  // Each colour puts max(v, 0) in the green byte with full alpha. The top gradient starts at green
  // 64, 32, 32 and 0, and every value reaches 0 once l reaches 64.
  const auto green = [](int32_t v) { return 0xFF000000u | uint32_t(v > 0 ? v : 0) << 8; };
  nlSetBackColor(c, green(-l), green(-l), green(-l));
  polydraw_GBox(c, green(64 - l), green(32 - l), green(32 - l), green(-l), f(0), f(0), f(640), f(480), kBackDepth);
  // The tick resets on its third field, and only then does the level advance.
  if (tick + 1 == 3) {
    c.st_u32(tick_at, 0);
    c.st_u32(level_at, uint32_t(level + 8));
  } else {
    c.st_u32(tick_at, uint32_t(tick + 1));
  }
}

namespace {
// The grid cells by id 1..18: (column, row) on 9 columns of 2.
constexpr std::array<uint8_t, GridCells::bytes> grid_bytes() {
  // Ids in order, with their column and row. Id 11 sits at column 7, between ids 10 and 12.
  constexpr int32_t kCells[kCharacters][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0},
                                              {4, 1}, {7, 0}, {5, 0}, {5, 1}, {6, 0}, {6, 1}, {7, 1}, {8, 0}, {8, 1}};
  std::array<uint8_t, GridCells::bytes> out{};
  for (uint32_t i = 0; i < kCharacters; ++i)
    for (uint32_t w = 0; w < 2; ++w)
      for (uint32_t b = 0; b < 4; ++b) out[i * GridCell::bytes + 4 * w + b] = uint8_t(uint32_t(kCells[i][w]) >> (8 * b));
  return out;
}
constexpr auto kGridBytes = grid_bytes();
// The functions made callable from the core.
const core_fn_def kFunctions[] = {CORE_FN(chk_select_color, 0),  CORE_FN(change_extra_color, 0),
                                  CORE_FN(select_push_chk, 0),   CORE_FN(qselect_init, 0),
                                  CORE_FN(qsel_operate, 0),      CORE_FN(qsel_disp_name, 0),
                                  CORE_FN(qsel_disp_cursol, 0),  CORE_FN(chk_selectplayer_quick, 0),
                                  CORE_FN(disp_hande, 0),        CORE_FN(fade_bg, 0),
                                  CORE_FN(chk_selectplayer, 0),  CORE_FN(disp_player1p2p, 0),
                                  CORE_FN(disp_icon, 0),         CORE_FN(disp_tag, 0),
                                  CORE_FN(disp_bust, 0),         CORE_FN(disp_bgtag, 0),
                                  CORE_FN(disp_selecttimer, 0)};
// The grid table read by qselect_init and the text pool read through text(), each placed at its
// own symbol.
const core_data kData[] = {{brc_sym_SelectGridCells, kGridBytes.data(), uint32_t(kGridBytes.size())},
                           kPool.data(brc_sym_SelectPartsTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_select_parts = kFunctions;
const std::span<const core_data> brc_data_select_parts = kData;
