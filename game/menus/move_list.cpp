// The move-list page and its drawers. The page keeps its words in the game's data: the characters of
// both sides as they were when it opened, the pad that steers it, the side shown, its move count and
// the first move shown; the modes' page drawer lays the moves out through SkillDraw and CommandDraw.
#include "game/menus/move_list.h"

#include <array>

#include "game/battle/player.h"
#include "game/records/rows/player.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/menus/marks.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/move_list.h"
#include "game/modes/move_list_page.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"

namespace {

// Used as the sprite height scale in CommandDraw, so every icon is drawn 32 pixels high whatever
// its width.
constexpr ee_f32 kEighth{0x3E000000u};      // 0.125: an icon row is 32 of the sheet's 256 texels
// Used as the sprite height scale in SkillDraw, so a move name is drawn one 32-pixel row high.
constexpr ee_f32 kSixteenth{0x3D800000u};   // 0.0625: a name row is 32 of the picture's 512
// The divisor that turns SkillDraw's pixel rows into v coordinates of the 512-texel name picture.
constexpr ee_f32 k512{0x44000000u};
constexpr ee_f64 k256D{0x4070000000000000u};
constexpr int32_t kIconTexture = 3;         // the DC font's slot-table entry of the icon sheet
constexpr int32_t kVariantCharacter = 2;    // this character's variant has a list of its own
// Tested in the shown side's UserInfo::character_kind; other bits leave the table's count (bit 0x1
// alone gives the normal count).
constexpr uint8_t kVariantBit = 0x2;
// Replaces the table's count when the variant applies.
constexpr int32_t kVariantMoves = 10;

// One row of kIcons, in the same byte order as a CommandIcon record.
struct icon_entry {
  uint8_t column, row, width, advance;
};
// Indexed by byte minus COMMAND_FIRST. The cell's left texel is width times column, so columns
// count in units of the icon's own width: {1, 4, 128, 112} covers texels 128 to 256 across and 128
// to 160 down, and moves the pen 112.
constexpr icon_entry kIcons[COMMAND_ICONS] = {
    {4, 0, 32, 32},   {4, 1, 32, 32},  {4, 2, 32, 32},   {4, 3, 32, 32},  {3, 1, 32, 32},   {2, 1, 32, 32},
    {3, 0, 32, 32},   {2, 0, 32, 32},  {3, 2, 32, 32},   {2, 2, 32, 32},  {1, 1, 32, 32},   {0, 0, 32, 32},
    {1, 0, 32, 32},   {1, 2, 32, 32},  {0, 1, 32, 32},   {1, 3, 32, 32},  {0, 2, 32, 32},   {0, 3, 32, 32},
    {0, 4, 32, 24},   {1, 4, 32, 32},  {1, 4, 128, 112}, {0, 5, 64, 48},  {1, 5, 64, 48},   {1, 5, 128, 96},
    {0, 6, 64, 64},   {1, 6, 64, 64},  {4, 6, 32, 16},   {3, 6, 64, 40},  {0, 7, 128, 120}, {1, 7, 128, 96},
};
// Packs kIcons into the 4-byte CommandIcon layout at compile time; kData loads it as CommandIcons,
// where CommandDraw reads it back.
constexpr auto kIconBytes = [] {
  std::array<uint8_t, CommandIcons::bytes> b{};
  for (uint32_t i = 0; i < COMMAND_ICONS; ++i) {
    b[CommandIcon::bytes * i] = kIcons[i].column;
    b[CommandIcon::bytes * i + 1] = kIcons[i].row;
    b[CommandIcon::bytes * i + 2] = kIcons[i].width;
    b[CommandIcon::bytes * i + 3] = kIcons[i].advance;
  }
  return b;
}();

// The move counts, an s8 per character id from id 1 (boot-executable data).
constexpr field_table<int8_t> kMovesFromId1{0};

template <class Row>
int32_t word(Core& c, Row row) {
  return c.ld_s32(core_addr(c, row));
}
template <class Row>
void set_word(Core& c, Row row, int32_t v) {
  c.st_u32(core_addr(c, row), uint32_t(v));
}

// Reads the character currently playing on side 0 or 1.
int16_t character_of(Core& c, int32_t side) {
  return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
}

// Outside training, pause_menu holds the asking side plus one (1 gives side 0, 2 gives side 1). In
// training, the TrainingInfo that tr_info points to gives the side. Both sides' characters are
// copied here, so run_page keeps showing the opening's characters even if PlayerCharacterId
// changes later.
void open_page(Core& c) {
  int32_t side;
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING) == 0) {
    side = int32_t(c.ld(brc_sym_sc, SystemControl::pause_menu)) - 1;
  } else {
    side = c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::side);
  }
  set_word(c, brc_sym_inst_chara, character_of(c, side));
  set_word(c, brc_sym_inst_side, side);
  // Set only here: Left and Right change inst_side but not inst_pad, so the pad that opened the
  // page keeps steering it.
  set_word(c, brc_sym_inst_pad, side);
  set_word(c, brc_sym_inst_chara1, character_of(c, 0));
  set_word(c, brc_sym_inst_chara2, character_of(c, 1));
  set_word(c, brc_sym_movelist_top, 0);
}

// Runs once a field. The count is worked out again every field from the kept character, so a side
// switch shows its own count on the next field.
void run_page(Core& c) {
  const int32_t side = word(c, brc_sym_inst_side);
  const int32_t kept = side != 0 ? word(c, brc_sym_inst_chara2) : word(c, brc_sym_inst_chara1);
  const uint8_t variant = c.ld(brc_sym_userinfo, UserInfo::character_kind.at(uint32_t(side)));
  int32_t count;
  // The variant check reads the live character, not the kept one. If side 1 has bit 0x2 but now
  // plays character 3, the kept character's table count is used.
  if ((variant & kVariantBit) != 0 && character_of(c, side) == kVariantCharacter) {
    count = kVariantMoves;
  } else {
    // Kept character 5 reads entry 4; with the kit's counts (3 + id) that gives 8.
    count = c.ld(core_addr(c, brc_sym_MoveCounts), kMovesFromId1.at(uint32_t(kept) - 1));
  }
  set_word(c, brc_sym_inst_count, count);
  // The page is drawn before this field's input is handled, so a scroll made below shows on the
  // next field.
  skillref_disp(c, kept);

  const int32_t pad = word(c, brc_sym_inst_pad);
  // Only the steering pad's held word drives Up and Down. Left, Right and Cross take a new press
  // from either pad.
  const uint32_t held = menu_held(c, pad);
  const int32_t top = word(c, brc_sym_movelist_top);
  if ((held & PAD_UP) != 0) {
    // The repeat acts on the first held field and then on every fourth field from the 21st.
    if (menu_repeat_step(c, pad) && top > 0) {
      sound_request(c, SOUND_MENU_MOVE);
      // top is above 0 here, so this always stores top - 1.
      set_word(c, brc_sym_movelist_top, top - 1 < 1 ? 0 : top - 1);
    }
  } else if ((held & PAD_DOWN) != 0) {
    if (menu_repeat_step(c, pad)) {
      // The largest top that still fills a page of MOVE_LIST_ROWS: 10 moves give 5, 6 give 1, 5
      // give 0, and 3 give -2, which is stored as 0.
      const int32_t last = count - MOVE_LIST_ROWS;
      if (top < last) {
        sound_request(c, SOUND_MENU_MOVE);
        set_word(c, brc_sym_movelist_top, top + 1);
      } else {
        // A list shorter than a page keeps its first move on top.
        set_word(c, brc_sym_movelist_top, last < 0 ? 0 : last);
      }
    }
  } else if (menu_pressed_any(c, PAD_LEFT | PAD_RIGHT)) {
    sound_request(c, SOUND_MENU_MOVE);
    set_word(c, brc_sym_inst_side, side == 0 ? 1 : 0);
    // The other side's list starts at its first move; its count follows on the next field.
    set_word(c, brc_sym_movelist_top, 0);
  } else {
    // With no direction held, the repeat is reset so the next press acts at once.
    menu_repeat_clear(c, pad);
  }
  // Checked apart from the direction chain, so the page can close on the same field as a scroll.
  if (menu_pressed_any(c, BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    // Clearing pause_menu leaves the page.
    c.st(brc_sym_sc, SystemControl::pause_menu, uint8_t(0));
  }
}

// n / 256 in double precision, stored single.
ee_f32 over_256(Core& c, int32_t n) {
  // Converts, divides and rounds back in soft double, so there is only one rounding, at the single
  // store: width 64 gives 0.25.
  const ee_f64 d = ee_soft_litodp(c, n);
  const ee_f64 q = ee_soft_dpdiv(c, d, k256D);
  return ee_soft_dptofp(c, q);
}

}  // namespace

// Any flag other than 0 or 1 does nothing.
void InstDisp(Core& c, int32_t flag) {
  if (flag == 0) {
    open_page(c);
  } else if (flag == 1) {
    run_page(c);
  }
}

void CommandDraw(Core& c, uint32_t text, int32_t x, int32_t y, ee_f32 z, ee_f32 w) {
  // The icon sheet's texture slot, read from DC font slot-table entry 3, which move_list_data
  // fills.
  const int32_t slot = c.ld_s32(DcFontSlots::slot_at(core_addr(c, brc_sym_DcFontSlots), kIconTexture));
  // One sprite record is reused for the whole string; each icon resets its scale and uv and moves
  // x to the pen.
  flat_sprite r(c, slot, ee_fpu_cvt_s_w(x), ee_fpu_cvt_s_w(y), z, w);
  int32_t pen = x;
  for (uint32_t p = text;; ++p) {
    const uint8_t ch = c.ld_u8(p);
    if (ch == 0) break;
    int32_t advance = COMMAND_GAP;
    // The unsigned subtraction wraps bytes below COMMAND_FIRST to large values, so one comparison
    // rejects bytes on both sides of the icon range.
    const uint32_t index = uint32_t(ch) - COMMAND_FIRST;
    if (index < COMMAND_ICONS) {
      const uint32_t icon = CommandIcons::icon.at(index).in(brc_sym_CommandIcons);
      const int32_t width = c.ld(icon, CommandIcon::width);
      const int32_t left = width * c.ld(icon, CommandIcon::column);
      const int32_t top = 32 * c.ld(icon, CommandIcon::row);
      // Sprite size follows the cell: byte 0x44 (index 20) gives scale 0.5, u 0.5 to 1.0, v 0.5 to
      // 0.625, which the tests show drawn 128 pixels wide and 32 high.
      const ee_f32 scale = over_256(c, width);
      const ee_f32 u0 = over_256(c, left);
      const ee_f32 u1 = over_256(c, left + width);
      const ee_f32 v0 = over_256(c, top);
      const ee_f32 v1 = over_256(c, top + 32);
      r.set(scale, kEighth, u0, v0, u1, v1);
      c.st(r.addr(), SpriteArg::x, ee_fpu_cvt_s_w(pen));
      gSpriteDraw_LibVersion(c, r.addr());
      // Advance may differ from width (112 for a 128-wide cell), so the next icon can overlap this
      // one.
      advance = c.ld(icon, CommandIcon::advance);
    }
    // Non-icon bytes move the pen COMMAND_GAP without drawing.
    pen += advance;
  }
}

void SkillDraw(Core& c, int32_t row, int32_t list, int32_t x, int32_t y, ee_f32 z, ee_f32 w) {
  const field_table<MoveNameSlot> lists{0};
  // list picks an 8-byte MoveNameSlot entry counted from SkillSprite1, which move_list_data fills
  // with that picture's slot.
  const int32_t slot = c.ld(lists.at(uint32_t(list)).in(core_addr(c, brc_sym_SkillSprite1)), MoveNameSlot::slot);
  flat_sprite r(c, slot, ee_fpu_cvt_s_w(x), ee_fpu_cvt_s_w(y), z, w);
  // Row 9 maps to v 288/512 through 320/512; u spans the picture's full width at scale 1.
  const ee_f32 v0 = ee_fpu_cvt_s_w(row * 32) / k512;
  const ee_f32 v1 = ee_fpu_cvt_s_w(row * 32 + 32) / k512;
  r.set(EE_F32_ONE, kSixteenth, EE_F32_ZERO, v0, EE_F32_ONE, v1);
  gSpriteDraw_LibVersion(c, r.addr());
}

namespace {
// Exposes the page and both drawers to the runtime by name.
const core_fn_def kFunctions[] = {CORE_FN(InstDisp, 0), CORE_FN(CommandDraw, 0), CORE_FN(SkillDraw, 0)};
// Loads the packed icon table into CommandIcons.
const core_data kData[] = {{brc_sym_CommandIcons, kIconBytes.data(), uint32_t(kIconBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_move_list = kFunctions;
const std::span<const core_data> brc_data_move_list = kData;
