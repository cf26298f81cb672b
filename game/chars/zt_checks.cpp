// ZT's input checks: the specials (the drills blocked by their own kind's drill, the shadow's summon
// and recall), the command throw and its missed form after the instant kill, the taunts, the guard
// special and the two follow-ups of the held HW6 move.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/zt.h"

namespace {

// ZT's record among the instant-kill records, its kill act and its mode act.
constexpr uint32_t kItigekiRecord = 16;
constexpr int32_t kKillAct = 95;
constexpr int32_t kModeAct = 92;
constexpr int32_t kGuardSpecialAct = 135;
constexpr int32_t kThrowMiss = ACT_SPECIAL_MOVE | 0x7C;  // the command throw's input with no throw taken
constexpr int32_t kCommandThrowNo = 5;
constexpr int32_t kSummon = ACT_SPECIAL_MOVE | 0x55;
constexpr int32_t kRecall = ACT_SPECIAL_MOVE | 0x56;
constexpr int32_t kDive = ACT_SPECIAL_MOVE | 0x58;

uint8_t objflags(Core& c, uint32_t work) { return c.ld(player_data(c, work), PlayerData::objflags); }
bool no_drill1(Core& c, uint32_t work) { return (objflags(c, work) & ZT_OBJ_DRILL1) == 0; }
bool no_drill2(Core& c, uint32_t work) { return (objflags(c, work) & ZT_OBJ_DRILL2) == 0; }
bool shadow_out(Core& c, uint32_t work) { return (objflags(c, work) & ZT_OBJ_SHADOW) != 0; }

// The ground rows before the summon and after it, and the air rows after the dive.
constexpr special_row kGroundFirst[] = {
    {row_state::GROUND, IsSitaSita, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x57, {no_drill1}},
    {row_state::GROUND, IsSitaSita, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x71, {no_drill2}},
    {row_state::GROUND, IsFireWheel, IsTrgAndOffHighSlash, ACT_SUPER_MOVE | 0x6A, {row_has_tension}},
    {row_state::GROUND, IsFireWheel, IsTrgAndOffSlash, ACT_SUPER_MOVE | 0x9D, {shadow_out, row_has_tension}},
};
constexpr special_row kGroundLast[] = {
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x65},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x62},
};
constexpr special_row kAirDrills[] = {
    {row_state::AIR, IsSitaSita, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0xA1, {row_bc_kind, no_drill1}},
    {row_state::AIR, IsSitaSita, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0xA2, {row_bc_kind, no_drill2}},
};

// The shadow's first command by the summon's button: Punch, Kick, Slash, High Slash in that order of
// preference; -1 none pressed or released.
int32_t summon_command(Core& c, uint32_t work) {
  if (IsTrgAndOffPunch(c, work)) return ZT_COMMAND_PUNCH;
  if (IsTrgAndOffKick(c, work)) return ZT_COMMAND_KICK;
  if (IsTrgAndOffSlash(c, work)) return ZT_COMMAND_SLASH;
  if (IsTrgAndOffHighSlash(c, work)) return ZT_COMMAND_NONE;
  return -1;
}
bool any_button(Core& c, uint32_t work) {
  return IsTrgAndOffPunch(c, work) || IsTrgAndOffKick(c, work) || IsTrgAndOffSlash(c, work) ||
         IsTrgAndOffHighSlash(c, work);
}

// The summon (shadow ready and not out) or the recall (shadow out): 1 when a row matched.
int32_t shadow_rows(Core& c, uint32_t work) {
  if (!IsHadou(c, work)) return 0;
  if (shadow_out(c, work)) {
    if (!any_button(c, work)) return 0;
    SetAttackActNo(c, work, kRecall);
    return 1;
  }
  const player_data_addr pd = player_data(c, work);
  if (c.ld(pd, PlayerData::chr_byte2) == 0) return 0;
  const int32_t command = summon_command(c, work);
  if (command < 0) return 0;
  // The new shadow takes the button as its first command only when the summon really starts.
  if (SetAttackActNo(c, work, kSummon)) c.st(pd, PlayerData::chr_byte, uint8_t(command));
  return 1;
}

bool throw_input(Core& c, uint32_t work) { return IsSyoryu(c, work) != 0 && IsTrgAndOffSlash(c, work) != 0; }

}  // namespace

int32_t ZT_SpecialAttackCheck(Core& c, uint32_t work) {
  if (!airborne(c, work)) {
    if (special_rows(c, work, kGroundFirst)) return 1;
    if (shadow_rows(c, work)) return 1;
    return special_rows(c, work, kGroundLast);
  }
  // The dive is of the special class but asks the super's gauge (it pays nothing), read first.
  if (GetTensionVal(c, work) >= SUPER_TENSION && IsHadoux2(c, work) && IsTrgAndOffSlash(c, work)) {
    SetAttackActNo(c, work, kDive);
    return 1;
  }
  return special_rows(c, work, kAirDrills);
}

int32_t ZT_CommandThrowCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  return throw_input(c, work) ? kCommandThrowNo : 0;
}

int32_t ZT_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(kItigekiRecord).in(core_addr(c, brc_sym_ItigekiCommands));
  if (ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0) return 1;
  if (!throw_input(c, work)) return 0;
  SetAttackActNo(c, work, kThrowMiss);
  return 1;
}

int32_t ZT_ExciteCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, (ACT_SPECIAL_MOVE | 0x51) ^ bit);
}

int32_t ZT_RespectCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, (ACT_SPECIAL_MOVE | 0x53) ^ bit);
}

int32_t ZT_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
}

int32_t ZTHW6ExCommandCheck(Core& c, uint32_t work) {
  int32_t next = ZT_ACT_HW6_END;
  if (IsHoldKick(c, work)) {
    if (IsLeft(c, work)) next = ZT_ACT_HW6_BACK;
    else if (IsRight(c, work)) next = ZT_ACT_HW6_FORWARD;
    else return 0;
  }
  SetAttackActNo(c, work, next);
  return 1;
}

int32_t ZTHW6ExCommandCheck2(Core& c, uint32_t work) {
  if (IsHoldKick(c, work)) return 0;
  SetAttackActNo(c, work, ZT_ACT_HW6_END);
  return 1;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, ZT_SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, ZT_CommandThrowCheck, 0),
    CORE_FN_AS(CheckFn, ZT_NoCancelAttackCheck, 0), CORE_FN_AS(CheckFn, ZT_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, ZT_RespectCommnadCheck, 0), CORE_FN_AS(CheckFn, ZT_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, ZTHW6ExCommandCheck, 0),    CORE_FN_AS(CheckFn, ZTHW6ExCommandCheck2, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_zt_checks = kFunctions;
