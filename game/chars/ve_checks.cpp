// VE's input checks: the specials and supers as rows (the ball moves on the charge motions, the
// kick that warps only for the normal kind and the summersault only for the EX kind, the air dives
// and the air super), the taunts (the excite by one draw, the respect always the same), the common
// guard cancel with VE's act and the instant kill.
#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/ve.h"

namespace {

// The air moves keep the jump's x speed.
constexpr int32_t kAir = ACT_SPECIAL_MOVE | ACT_KEEP_XSPEED;

bool normal_kind(Core& c, uint32_t work) { return !is_ex_kind(c, work); }

constexpr special_row kRows[] = {
    {row_state::GROUND, IsGeiza, IsTrgAndOffSlash, ACT_SUPER_MOVE | 0x70, {row_has_tension}},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x5B, {normal_kind}},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x61},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x62},
    {row_state::GROUND, IsHadou, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x54, {row_ex_kind}},
    {row_state::GROUND, IsDownTAMEUp45, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x53},
    {row_state::GROUND, IsDownTAMEUp45, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x99},
    {row_state::GROUND, IsLeftTAMERight45, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x60},
    {row_state::GROUND, IsLeftTAMERight45, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x97},
    {row_state::GROUND, IsGyakuYoga, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x5A},
    {row_state::GROUND, IsGyakuYoga, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x65},
    {row_state::GROUND, IsGyakuYoga, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x66},
    {row_state::GROUND, IsGyakuYoga, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x67},
    // The air super has the special class, not the super's: only a super earlier in the chain refuses it.
    {row_state::AIR, IsHadoux2, IsTrgAndOffHighSlash, kAir | 0xA6, {row_has_tension}},
    {row_state::AIR, IsHadou, IsTrgAndOffSlash, kAir | 0x58},
    {row_state::AIR, IsHadou, IsTrgAndOffHighSlash, kAir | 0x72},
    {row_state::AIR, IsHadou, IsTrgAndOffKick, kAir | 0x54, {row_ex_kind}},
};

}  // namespace

int32_t VE_SpecialAttackCheck(Core& c, uint32_t work) { return special_rows(c, work, kRows); }

int32_t VE_ExciteCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | (bit != 0 ? VE_ACT_TAUNT_ODD : VE_ACT_TAUNT_EVEN));
}

int32_t VE_RespectCommnadCheck(Core& c, uint32_t work) {
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | VE_ACT_RESPECT);
}

int32_t VE_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, VE_ACT_GUARD_SPECIAL);
}

int32_t VE_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record =
      ItigekiCommands::record.at(VE_ITIGEKI_RECORD).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, VE_ACT_KILL, VE_ACT_MODE);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, VE_SpecialAttackCheck, 0),      CORE_FN_AS(CheckFn, VE_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, VE_RespectCommnadCheck, 0),     CORE_FN_AS(CheckFn, VE_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, VE_NoCancelAttackCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_ve_checks = kFunctions;
