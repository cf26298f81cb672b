// KY's input checks: the specials as rows, the command throw, the taunts, the instant kill with the
// missed command throw, the guard special and the two follow-ups its rising acts install.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/ky.h"

namespace {

// KY's record among the instant-kill records, its kill act and its mode act.
constexpr uint32_t kItigekiRecord = 8;
constexpr int32_t kKillAct = 0x60;
constexpr int32_t kModeAct = 0x5D;
constexpr int32_t kGuardSpecialAct = 0x8F;
constexpr int32_t kThrowMiss = ACT_SPECIAL_MOVE | 0xAF;  // the command throw's input with no throw taken
constexpr int32_t kCommandThrowNo = 2;
constexpr int32_t kAirMoveHeight = -5500;  // the air projectiles need more height than this

bool high_enough(Core& c, uint32_t work) { return c.ld(work, CharacterWork::posy) < kAirMoveHeight; }
// The BC kind's rising High Slash is a super's price: gauge and no instant-kill mode; other kinds pay nothing.
bool bc_pays_tension(Core& c, uint32_t work) { return !is_bc_kind(c, work) || row_has_tension(c, work); }

constexpr special_row kRows[] = {
    {row_state::GROUND, IsFireWheel, IsTrgAndOffHighSlash, ACT_SUPER_MOVE | 0x66, {row_has_tension}},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x62},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x87, {bc_pays_tension}},
    {row_state::GROUND, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5A, {row_no_object}},
    {row_state::GROUND, IsHadou, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x6F, {row_no_object}, KIND_BC,
     ACT_SPECIAL_MOVE | 0xA9},
    {row_state::GROUND, IsHadou, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x5B, {}, KIND_EX, ACT_SPECIAL_MOVE | 0xB4},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x67, {}, KIND_EX, ACT_SPECIAL_MOVE | 0xB1},
    {row_state::AIR, IsSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x89},
    {row_state::AIR, IsSyoryu, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x89},
    {row_state::AIR, IsHadou, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x5E, {row_no_object, high_enough}},
    {row_state::AIR, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x55, {row_no_object, high_enough}},
    {row_state::AIR, IsTatsumaki, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0xB2, {row_ex_kind, row_no_object, high_enough}},
};

// The EX kind's command-throw input on the ground (the rising motion with Punch).
bool throw_input(Core& c, uint32_t work) {
  if (!is_ex_kind(c, work) || airborne(c, work)) return false;
  return IsSyoryu(c, work) != 0 && IsTrgAndOffPunch(c, work) != 0;
}

}  // namespace

int32_t KY_SpecialAttackCheck(Core& c, uint32_t work) { return special_rows(c, work, kRows); }

int32_t KY_CommandThrowCheck(Core& c, uint32_t work) { return throw_input(c, work) ? kCommandThrowNo : 0; }

int32_t KY_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(kItigekiRecord).in(core_addr(c, brc_sym_ItigekiCommands));
  if (ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0) return 1;
  if (!throw_input(c, work)) return 0;
  SetAttackActNo(c, work, kThrowMiss);
  return 1;
}

int32_t KY_ExciteCommnadCheck(Core& c, uint32_t work) {
  const int32_t value = taunt_bit(c, taunt_form::NEW_SEED) ? 0x50 : 0xA2;
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | value);
}

int32_t KY_RespectCommnadCheck(Core& c, uint32_t work) {
  const int32_t value = taunt_bit(c, taunt_form::NEW_SEED) ? 0x51 : 0xA3;
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | value);
}

int32_t KY_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
}

int32_t KYHW3ExCommandCheck(Core& c, uint32_t work) {
  if (!is_ex_kind(c, work)) return 0;
  return follow_up_check(c, work, IsTatsumaki, IsTrgAndOffKick);
}

int32_t KYHW4ExCommandCheck(Core& c, uint32_t work) {
  if (!is_ex_kind(c, work)) return 0;
  return follow_up_check(c, work, IsSyoryu, IsTrgAndOffSlash);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, KY_SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, KY_CommandThrowCheck, 0),
    CORE_FN_AS(CheckFn, KY_NoCancelAttackCheck, 0), CORE_FN_AS(CheckFn, KY_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, KY_RespectCommnadCheck, 0), CORE_FN_AS(CheckFn, KY_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, KYHW3ExCommandCheck, 0),    CORE_FN_AS(CheckFn, KYHW4ExCommandCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_ky_checks = kFunctions;
