// The round's global words and their accessors.
#include "game/battle/round.h"

#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {
// Reads the pointer stored at ScreenWork_ptr on every call, so the screen accessors always follow
// the camera record currently in use.
uint32_t screen_work(Core& c) { return c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr)); }
// The shift count is masked to 0..31, so n = 33 names bit 1 and n = -1 names bit 31.
uint32_t bit(int32_t n) { return uint32_t(1) << (uint32_t(n) & 31); }
}  // namespace

uint8_t IsDemoBattle(Core& c) { return c.ld(brc_sym_g_info, GameInfo::demo); }

// Read-modify-write: bit n is added and every other bit of the word is kept.
void SetBattleTimeStopFlag(Core& c, int32_t n) {
  const uint32_t word = core_addr(c, brc_sym_BattleTimeStopFlag);
  c.st_u32(word, c.ld_u32(word) | bit(n));
}

uint32_t GetBattleTimeStopFlag(Core& c, int32_t n) {
  const uint32_t flags = c.ld_u32(core_addr(c, brc_sym_BattleTimeStopFlag));
  // For n >= 0 the result is the masked bit itself, not 0 or 1. For example, with n = 3 and that
  // bit set it returns 8.
  return n < 0 ? flags : flags & bit(n);
}

uint32_t GetScreenRect(Core& c) { return core_addr(c, brc_sym_ScreenRect); }

void SetScreenFlag(Core& c, int32_t value) { c.st(screen_work(c), ScreenWork::flags, value); }

uint8_t IsScaleSettle(Core& c) { return c.ld(screen_work(c), ScreenWork::settled); }

namespace {
// Registers the six accessors by name through CORE_FN.
const core_fn_def kFunctions[] = {
    CORE_FN(IsDemoBattle, 0), CORE_FN(SetBattleTimeStopFlag, 0), CORE_FN(GetBattleTimeStopFlag, 0),
    CORE_FN(GetScreenRect, 0), CORE_FN(SetScreenFlag, 0),        CORE_FN(IsScaleSettle, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_round = kFunctions;
