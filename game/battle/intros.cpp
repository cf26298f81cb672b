// The round intros' small states: the choice of the opening, the black fade of later rounds and the
// fight's start.
#include "game/battle/intros.h"

#include <array>

#include "game/battle/round.h"
#include "game/battle/rows/intros.h"
#include "game/battle/rows/round.h"
#include "game/draw/boxes.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {

// The round figures' cells in the figure image: nine x, nine y and nine width bytes (height 32) by
// figure index, then a zero byte. A round past the ninth reads on into the following bytes.
constexpr std::array<uint8_t, 28> kFigureCellBytes = {
    0,  0,  0,   0,   128, 128, 0,   0,   128,  // x
    32, 96, 64,  128, 0,   32,  160, 192, 64,   // y
    128, 192, 128, 192, 128, 128, 192, 192, 128,  // width
    0};
constexpr field_table<uint8_t> kCellX{0};
constexpr field_table<uint8_t> kCellY{9};
constexpr field_table<uint8_t> kCellW{18};

constexpr int32_t kBlackFields = 8;
constexpr ee_f32 kScreenW{0x44200000u};  // 640.0
constexpr ee_f32 kScreenH{0x43F00000u};  // 480.0
constexpr ee_f32 kBlackDepth{0x40A00000u};  // 5.0

int32_t step(Core& c) { return c.ld_s32(core_addr(c, brc_sym_EnterFightStep)); }
void set_step(Core& c, int32_t s) { c.st_u32(core_addr(c, brc_sym_EnterFightStep), uint32_t(s)); }

}  // namespace

void BeforeFight_Init(Core& c) {
  if (step(c) == 0) {
    c.st_u32(core_addr(c, brc_sym_ResultFlag), 0);
    if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING) != 0) {
      round_flow_go(c, FLOW_FIGHT_START);
      return;
    }
  }
  round_flow_go(c, c.ld(brc_sym_g_info, GameInfo::round) != 0 ? FLOW_BLACK_FADE : FLOW_OPENING);
}

void BeforeFight_Black(Core& c) {
  const int32_t s = step(c);
  if (s < kBlackFields) {
    // Alpha 16 s: the high nibble of the colour word.
    polydraw_FBox(c, uint32_t(s) << 28, EE_F32_ZERO, EE_F32_ZERO, kScreenW, kScreenH, kBlackDepth);
    set_step(c, s + 1);
    return;
  }
  round_flow_go(c, FLOW_ROUND_NUMBER);
}

void BeforeFight_Skip(Core& c) {
  if (step(c) == 0) {
    SetScreenFlag(c, 0);
    c.st_u32(core_addr(c, brc_sym_RefereeState), REFEREE_FIGHTING);
    c.st(brc_sym_g_info, GameInfo::delay_both, uint16_t(0));
    set_step(c, 1);
    return;
  }
  c.st(brc_sym_g_info, GameInfo::flags, uint8_t(c.ld(brc_sym_g_info, GameInfo::flags) & ~GAME_FLAG_NO_CHALLENGER));
  round_flow_go(c, FLOW_IDLE);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(BeforeFight_Init, 0),
    CORE_FN(BeforeFight_Black, 0),
    CORE_FN(BeforeFight_Skip, 0),
};
const core_data kData[] = {{brc_sym_RoundFigureCells, kFigureCellBytes.data(), uint32_t(kFigureCellBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_intros = kFunctions;
const std::span<const core_data> brc_data_intros = kData;
