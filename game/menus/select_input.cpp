// The character select's per-side input and the random box's pick.
#include "game/menus/select_input.h"

#include "game/battle/player.h"
#include "game/battle/relations.h"
#include "game/battle/random.h"
#include "game/records/rows/player.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/textures.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/select_input.h"
#include "game/modes/select_parts.h"
#include "game/modes/training.h"
#include "game/records/rows/info.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"

namespace {

constexpr uint32_t kAvailRow = 19;
constexpr uint32_t kCharacters = 18;
constexpr int32_t kRefusalLimit = 65536;  // the seed's low 16 bits have run through every value
constexpr int32_t kBustPalette[2] = {32, 48};
constexpr field_table<int32_t> kPalUsed{0};  // the palette slots' in-use words, by palette
constexpr int32_t kVariantLevel = 3;  // the unlock level from which R2 and L2 pick the variant
// The picks' comparison runs one word past the ten: into the grid's first rising-box top.
constexpr field<int32_t> kWordAfterPicks{RandSelHist::bytes};
constexpr uint32_t kHandOver[2][2] = {{0x102, 0x4002}, {0x101, 0x4001}};  // the other side plays alone

uint32_t side_bit(int32_t side) { return side == 0 ? 1u : 2u; }
uint32_t sel_mode(Core& c) { return c.ld_u32(core_addr(c, brc_sym_sel_mode)); }
uint32_t game_mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
int16_t cursor(Core& c, int32_t side) { return select_half(c, brc_sym_sel_chara, side); }
int16_t state(Core& c, int32_t side) { return select_half(c, brc_sym_sel_state, side); }

void check_side(int32_t side, const char* who) {
  if (side != 0 && side != 1) core_raise_printf(WASM_RT_TRAP_OOB, "%s: side %d is neither 0 nor 1", who, side);
}

// The human-side byte from the two computer bytes: (0, 1) side 0, (1, 0) side 1, else unchanged.
void human_side(Core& c) {
  const uint8_t cpu0 = c.ld(brc_sym_g_info, GameInfo::over.at(0));
  const uint8_t cpu1 = c.ld(brc_sym_g_info, GameInfo::over.at(1));
  if (cpu0 == 0 && cpu1 == 1) c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(0));
  if (cpu0 == 1 && cpu1 == 0) c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(1));
}

int32_t colour_of(uint32_t pressed) {
  if (pressed & BUTTON_CIRCLE) return 0;
  if (pressed & BUTTON_CROSS) return 1;
  if (pressed & BUTTON_SQUARE) return 2;
  if (pressed & BUTTON_TRIANGLE) return 3;
  if (pressed & BUTTON_START) return 4;
  return -1;
}

int32_t move_of(Core& c, int32_t pad) { return menu_repeat_pad(c, pad, {PAD_LEFT, PAD_UP, PAD_RIGHT, PAD_DOWN}); }

// The variant byte: normal without R2, the BC kind with R2, the EX kind with R2 and L2 (4 for KY, 6
// for the others). "Player %d is ... Chara" goes to the empty debug print.
void pick_variant(Core& c, int32_t side, int32_t pad) {
  if (c.ld(brc_sym_userinfo, UserInfo::phase) < kVariantLevel) return;
  const uint32_t held = menu_held(c, pad);
  uint8_t v = 0;
  if (held & BUTTON_R2) v = (held & BUTTON_L2) == 0 ? 2 : cursor(c, side) == 2 ? 4 : 6;
  c.st(brc_sym_userinfo, UserInfo::character_kind.at(uint32_t(side)), v);
}

void decide(Core& c, int32_t side, int32_t pad, int32_t colour) {
  if (cursor(c, side) == SELECT_RANDOM_BOX) {
    const int32_t id = RandSel(c);
    set_select_half(c, brc_sym_sel_chara, side, int16_t(id));
    select_reload_bust(c, side);
  }
  pick_variant(c, side, pad);
  set_select_half(c, brc_sym_sel_state, side, SELECT_DECIDED);
  set_select_half(c, brc_sym_sel_color, side, int16_t(colour));
  sound_request(c, SOUND_MENU_DECIDE);
  // The same character in the same colour as the decided opponent takes colour 5.
  const int32_t other = side ^ 1;
  const int16_t at0 = cursor(c, 0);
  const int16_t at1 = cursor(c, 1);
  const int16_t colour0 = select_half(c, brc_sym_sel_color, 0);
  const int16_t colour1 = select_half(c, brc_sym_sel_color, 1);
  if ((sel_mode(c) & 3) != 0 && at0 == at1 && colour0 == colour1 && state(c, other) != 0)
    set_select_half(c, brc_sym_sel_color, side, 5);
  const int16_t id = cursor(c, side);
  const int16_t chosen = select_half(c, brc_sym_sel_color, side);
  EntrySelectCharacter(c, side, id, chosen, 0);
}

void move(Core& c, int32_t side, int32_t pad) {
  if (c.ld(core_addr(c, brc_sym_sel_lock), SelectWords::side.at(uint32_t(side))) != 0) return;
  const int32_t k = move_of(c, pad);
  if (k < 0) return;
  sound_request(c, SOUND_MENU_MOVE);
  c.st(core_addr(c, brc_sym_sel_zoom), SelectWords::side.at(uint32_t(side)), 0);
  const uint32_t layout = c.ld_u32(core_addr(c, brc_sym_sel_layout));
  const int16_t from = cursor(c, side);
  const uint32_t entry = SelectLayout::id_from_1.at(uint32_t(from - 1)).in(layout);
  set_select_half(c, brc_sym_sel_chara, side, c.ld(entry, SelectMoves::to.at(uint32_t(k))));
  set_select_half(c, brc_sym_sel_reload, side, 2);
}

// The stage choice with L1 in training and versus: the cursor's id (19 a random stage).
void stage_choice(Core& c, int32_t side) {
  int32_t pad = side;
  int32_t of = side;
  if ((game_mode(c) & GAME_MODE_TRAINING) != 0) {
    const int32_t trainee = c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::side);
    check_side(trainee, "SelectExecuteByPlayerSide (the trainee)");
    pad = trainee;
    if (state(c, 0) != 0) of = trainee ^ 1;
  }
  if ((menu_pressed(c, pad) & BUTTON_L1) != 0)
    c.st(brc_sym_sc, SystemControl::stage_choice, uint8_t(cursor(c, of)));
}

}  // namespace

void select_reload_bust(Core& c, int32_t side) {
  check_side(side, "select_reload_bust");
  const int16_t left = select_half(c, brc_sym_sel_reload, side);
  if (left == 1) {
    // Released the way PXF_Free does it, with no bound on the palette: entries 32 and 48 lie past
    // the 32 in-use words, so these zeros land in the texture work area that follows them.
    const uint32_t slot = pxf_slot_at(c, SELECT_BUST_SLOT + side);
    c.st(slot, PxfSlot::source, 0u);
    c.st(slot, PxfSlot::area_offset, -1);
    c.st(core_addr(c, brc_sym_pal_used), kPalUsed.at(uint32_t(kBustPalette[side])), 0);
    const uint32_t file = c.ld_u32(core_addr(c, brc_sym_sel_file));
    const int16_t id = cursor(c, side);
    IST_Load(c, SelectFile::bust_from_1.at(uint32_t(id - 1)).in(file), SELECT_BUST_SLOT + side, -1);
  }
  set_select_half(c, brc_sym_sel_reload, side, int16_t(left - 1));
}

void SelectExecuteByPlayerSide(Core& c, int32_t side) {
  check_side(side, "SelectExecuteByPlayerSide");
  const uint32_t s = uint32_t(side);
  const uint32_t bit = side_bit(side);
  if ((sel_mode(c) & bit) == 0) {
    const uint32_t mode = sel_mode(c);
    if ((menu_pressed(c, side) & BUTTON_START) != 0 && Cr_IsStartWait(c, side) != 0 && mode <= 3) {
      // A second player joins an arcade select: the countdown starts again.
      Cr_Request_Start(c, side);
      c.st(brc_sym_g_info, GameInfo::over.at(s), uint8_t(0));
      c.st_u32(core_addr(c, brc_sym_sel_time), 20);
      c.st_u32(core_addr(c, brc_sym_sel_mode), mode | bit);
    } else {
      // In training and replay mode the idle side is no computer opponent.
      const bool idle = (mode & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0;
      c.st(brc_sym_g_info, GameInfo::over.at(s), uint8_t(idle ? 0 : 1));
    }
    human_side(c);
    // The playing side's pad chooses the idle side once its own choice has flashed.
    const uint32_t now = sel_mode(c);
    if ((now == kHandOver[s][0] || now == kHandOver[s][1]) && state(c, side ^ 1) == 1)
      SelectInputExecute(c, side | 0x10000);
  } else if (state(c, side) != 0) {
    if ((menu_pressed(c, side) & BUTTON_R1) != 0) {
      sound_request(c, SOUND_MENU_CANCEL);
      set_select_half(c, brc_sym_sel_state, side, 0);
      c.st(brc_sym_g_info, GameInfo::byte_34.at(s), uint8_t(0));
      c.st(brc_sym_g_info, GameInfo::over_mark.at(s), uint8_t(0));
      c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), int16_t(0));
      chk_select_reset(c, side);
    }
  } else {
    SelectInputExecute(c, side);
  }
  if ((game_mode(c) & (GAME_MODE_TRAINING | GAME_MODE_VERSUS)) != 0) stage_choice(c, side);
}

void SelectInputExecute(Core& c, int32_t arg) {
  const int32_t side = arg & 1;
  const int32_t pad = (arg & 0x10000) != 0 ? side ^ 1 : side;
  const int32_t colour = colour_of(menu_pressed(c, pad));
  if (colour >= 0) decide(c, side, pad, colour);
  else move(c, side, pad);
  if ((game_mode(c) & GAME_MODE_VERSUS) != 0 && state(c, side) != 1) disp_hande(c, side, 0);
}

int32_t RandSel(Core& c) {
  const int32_t status = GetLimitStatus(c);
  int32_t row = status >= 1 && status <= 5 ? status : 0;
  if ((game_mode(c) & GAME_MODE_STORY) != 0 && row >= 2) row = 2;
  const uint32_t avail = core_addr(c, brc_sym_randsel_avail);
  const uint32_t hist = core_addr(c, brc_sym_randsel_hist);
  const int32_t after = c.ld(hist, kWordAfterPicks);
  for (int32_t refused = 0;; ++refused) {
    if (refused == kRefusalLimit)
      core_raise_printf(WASM_RT_TRAP_UNREACHABLE,
                        "RandSel: availability row %d (LimitStatus %d) offers no character outside the recent picks",
                        row, status);
    const int32_t i = int32_t(uint32_t(Random(c)) % kCharacters);
    if (c.ld(avail, RandSelAvail::byte.at(uint32_t(row) * kAvailRow + uint32_t(i))) == 0) continue;
    bool recent = i == after;
    for (uint32_t k = 0; k < 10; ++k) recent = recent || c.ld(hist, RandSelHist::pick.at(k)) == i;
    if (recent) continue;
    const uint32_t pos_at = core_addr(c, brc_sym_randsel_pos);
    const int32_t pos = c.ld_s32(pos_at);
    c.st(hist, RandSelHist::pick.at(uint32_t(pos)), i);
    c.st_u32(pos_at, uint32_t(pos == 9 ? 0 : pos + 1));
    return i + 1;
  }
}

int32_t GetSelectColorIndexByKey(Core& c, int32_t pad) { return colour_of(menu_pressed(c, pad)); }
int32_t GetCursorMoveIndexByKey(Core& c, int32_t pad) { return move_of(c, pad); }
void chk_select_reset(Core&, int32_t) {}

namespace {
const char* const kLayouts[] = {"sel_layout_0", "sel_layout_1", "sel_layout_2", "sel_layout_4", "sel_layout_5"};
static_assert(std::size(kLayouts) == SelectLayouts::layout.count);
const core_fn_def kFunctions[] = {
    CORE_FN(SelectExecuteByPlayerSide, 0), CORE_FN(SelectInputExecute, 0),        CORE_FN(RandSel, 0),
    CORE_FN(GetSelectColorIndexByKey, 0),  CORE_FN(GetCursorMoveIndexByKey, 0), CORE_FN(chk_select_reset, 0)};
const core_data kData[] = {core_data_refs(brc_sym_SelectLayouts, kLayouts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_select_input = kFunctions;
const std::span<const core_data> brc_data_select_input = kData;
