// KR's input checks: the two supers and the first special's levels and the jumping specials as rows,
// the mash special by hand (a new Slash press over a history of presses, or the computer's command),
// the taunts that always start, its own guard special (without a sound), and the instant kill, which
// also carries the drinking move with its one draw.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/cpu.h"
#include "game/battle/random.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/kr.h"

namespace {

constexpr int32_t kKillAct = 0x57;
constexpr int32_t kModeAct = 0x55;
constexpr uint8_t kCpuMash = 22;  // the computer's command number of the mash special

constexpr special_row kRows[] = {
    {row_state::GROUND, IsHadoux2, IsTrgAndOffSlash, ACT_SUPER_MOVE | 0x5E, {row_has_tension}},
    {row_state::GROUND, IsKRK, IsTrgAndOffHighSlash, ACT_SUPER_MOVE | 0x66, {row_has_tension}},
    {row_state::GROUND, IsHadou, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x5C},
    {row_state::GROUND, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5D},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x62},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x5F},
};

// The mash special wants Slash pressed this very field (a release does not count) and a mash behind
// it: the computer's chosen command, or at least RENDA_LEAST presses in a player's history.
bool mash(Core& c, uint32_t work) {
  if (IsTrgSlash(c, work) == 0) return false;
  if (side_is_cpu(c, work)) return c.ld(cpu_state_of(c, work), CpuState::command_number) == kCpuMash;
  return GetRenda(c, work, BUTTON_SLASH) >= RENDA_LEAST;
}

}  // namespace

int32_t KR_SpecialAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  if (special_rows(c, work, kRows) != 0) return 1;
  if (!mash(c, work)) return 0;
  SetAttackActNo(c, work, ACT_SPECIAL_MOVE | KR_ACT_MASH);
  return 1;
}

int32_t KR_ExciteCommnadCheck(Core& c, uint32_t work) { return plain_taunt(c, work, 0x50); }
int32_t KR_RespectCommnadCheck(Core& c, uint32_t work) { return plain_taunt(c, work, 0x51); }

int32_t KR_GuardSpecialAttackCheck(Core& c, uint32_t work) { return silent_guard_special(c, work, 0x6A); }

int32_t KR_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record =
      ItigekiCommands::record.at(KR_ITIGEKI_RECORD).in(core_addr(c, brc_sym_ItigekiCommands));
  if (ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0) return 1;
  // The drinking move: one draw, and one time in four it goes wrong.
  if (IsTatsumaki(c, work) == 0 || IsTrgAndOffPunch(c, work) == 0) return 0;
  const int32_t act = (Random(c) & 3) == 0 ? KR_ACT_DRINK_FAILED : KR_ACT_DRINK;
  SetAttackActNo(c, work, ACT_SPECIAL_MOVE | act);
  return 1;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, KR_SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, KR_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, KR_RespectCommnadCheck, 0), CORE_FN_AS(CheckFn, KR_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, KR_NoCancelAttackCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_kr_checks = kFunctions;
