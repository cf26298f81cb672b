// The title's matcher of its two hidden button sequences, which raise the unlock level, and the small
// operations of the title's source that the game reaches only through its function table.
#include "game/modes/title.h"

#include <array>

#include "game/battle/sound_effects.h"
#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/title_menu.h"
#include "game/modes/sound_mode.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/userinfo.h"
#include "game/modes/rows/title.h"
#include "game/records/rows/scenes.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"

namespace {

constexpr uint32_t kStart = 0x0800, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

// The two sequences, each four directions, then Start, then zeros: RLRD and LULR.
constexpr std::array<uint8_t, HiddenCommands::bytes> kCommands = [] {
  constexpr uint32_t kMasks[HIDDEN_TABLES][5] = {{kRight, kLeft, kRight, kDown, kStart}, {kLeft, kUp, kLeft, kRight, kStart}};
  std::array<uint8_t, HiddenCommands::bytes> out{};
  for (uint32_t t = 0; t < HIDDEN_TABLES; ++t)
    for (uint32_t k = 0; k < 5; ++k)
      for (uint32_t b = 0; b < 4; ++b) out[HiddenCommandTable::bytes * t + 4 * k + b] = uint8_t(kMasks[t][k] >> (8 * b));
  return out;
}();

// The sounds a completed sequence plays, by number in the voice packs (kinds 2 and 4).
constexpr int32_t kHiddenRefusal = 31, kRefusal = 1, kOtherRefusal = 19, kAccepted = 12;

uint32_t position_at(Core& c, uint32_t table) { return TitleHiddenPositions::table.at(table).in(core_addr(c, brc_sym_TitleHidden)); }

void reset_positions(Core& c) {
  for (uint32_t t = 0; t < HIDDEN_TABLES; ++t) c.st_u32(position_at(c, t), 0);
}

// One table's step for this field's presses: true when its sequence was just completed by Start.
bool advance(Core& c, uint32_t table, uint32_t pressed) {
  const uint32_t at = position_at(c, table);
  const int32_t position = c.ld_s32(at);
  const uint32_t row = HiddenCommands::table.at(table).in(brc_sym_HiddenCommands);
  const uint32_t mask = c.ld(row, HiddenCommandTable::mask.at(uint32_t(position)));
  if ((pressed & mask) == 0) {
    c.st_u32(at, 0);
    return false;
  }
  c.st_u32(at, uint32_t(position + 1));
  return pressed == kStart;
}

// The unlock level raised to at least `level`, the limits that follow it applied.
void unlock(Core& c, int32_t event, uint8_t level) {
  reset_positions(c);
  c.st(brc_sym_sc, SystemControl::event, uint8_t(event));
  if (c.ld(brc_sym_userinfo, UserInfo::phase) < level) c.st(brc_sym_userinfo, UserInfo::phase, level);
}

}  // namespace

void chk_kakusicmd(Core& c, int32_t reset) {
  if (reset != 0) {
    reset_positions(c);
    return;
  }
  const uint32_t pads = core_addr(c, brc_sym_PadWork);
  const uint32_t pressed0 = c.ld(PadPorts::port.at(0).in(pads), PadWork::pressed);
  const uint32_t pressed1 = c.ld(PadPorts::port.at(1).in(pads), PadWork::pressed);
  const uint32_t pressed = pressed0 | pressed1;
  if (pressed == 0) return;
  const uint8_t level = uint8_t(c.ld(brc_sym_userinfo, UserInfo::phase) | c.ld(brc_sym_sc, SystemControl::event));
  const bool hidden_pack = c.ld(brc_sym_sc, SystemControl::hidden_pack) != 0;
  if (advance(c, 0, pressed)) {
    if (level >= 2) {
      sound_request_main(c, hidden_pack ? kHiddenRefusal : kRefusal, SE_VOICE_0);
      return;
    }
    if (level == 0) {
      unlock(c, 1, 1);
      sound_request_main(c, kAccepted, SE_VOICE_0);
      SetLimitStatus(c);
      return;
    }
  }
  if (advance(c, 1, pressed)) {
    if (level >= 2) {
      if (hidden_pack) {
        sound_request_main(c, kHiddenRefusal, SE_VOICE_0);
      } else {
        sound_request_main(c, kOtherRefusal, SE_VOICE_1);
      }
      return;
    }
    unlock(c, 2, 2);
    sound_request_main(c, kAccepted, SE_VOICE_1);
    SetLimitStatus(c);
  }
}

void TitleClose(Core& c) { c.st_u32(core_addr(c, brc_sym_op_file), 0); }

void VsCpuInit(Core& c) {
  c.st(brc_sym_g_info, GameInfo::arcade_streak, int8_t(0));
  c.st(brc_sym_g_info, GameInfo::entry_side.at(0), uint8_t(0));
  c.st(brc_sym_g_info, GameInfo::entry_side.at(1), uint8_t(0));
}

int32_t vschk(Core& c, int32_t entry) {
  if (entry != 1) return 0;
  const bool ready0 = c.ld(brc_sym_sc, SystemControl::pad_ready.at(0)) != 0;
  const bool ready1 = c.ld(brc_sym_sc, SystemControl::pad_ready.at(1)) != 0;
  return ready0 && ready1 ? 0 : 1;
}

void select_disp(Core& c, int32_t cursor, uint32_t table) {
  constexpr ee_f32 kDepth{0x40800000u};  // 4.0
  constexpr int32_t kFont = 2;
  for (uint32_t i = 0; i < uint32_t(MODE_ITEMS); ++i) {
    const uint32_t row = ModeItems::item.at(i).in(table);
    const ee_f32 x = ee_fpu_cvt_s_w(c.ld(row, ModeItem::x));
    const ee_f32 y = ee_fpu_cvt_s_w(c.ld(row, ModeItem::y));
    menu_item(c, c.ld(row, ModeItem::text), int32_t(i) == cursor, x, y, kDepth, kFont);
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(chk_kakusicmd, 0), CORE_FN(TitleClose, 0), CORE_FN(VsCpuInit, 0),
                                  CORE_FN(vschk, 0), CORE_FN(select_disp, 0)};
const core_data kData[] = {{brc_sym_HiddenCommands, kCommands.data(), uint32_t(kCommands.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_title = kFunctions;
const std::span<const core_data> brc_data_title = kData;
