// ML's input checks: the specials as rows (the mash move on a Slash press with a mash count), the
// two taunts, the instant kill and the guard special.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/ml.h"

namespace {

// ML's record among the instant-kill records, its kill act and its mode act.
constexpr uint32_t kItigekiRecord = 9;
constexpr int32_t kKillAct = ML_ACT_ITIGEKI;
constexpr int32_t kModeAct = 0x6E;
constexpr int32_t kGuardSpecialAct = 0x68;
constexpr int32_t kAirMoveHeight = -5500;  // the air moves need more height than this
// The air moves keep their x speed.
constexpr int32_t kAirMove = ACT_SPECIAL_MOVE | ACT_KEEP_XSPEED;

bool high_enough(Core& c, uint32_t work) { return c.ld(work, CharacterWork::posy) < kAirMoveHeight; }
bool not_ex_kind(Core& c, uint32_t work) { return !is_ex_kind(c, work); }

constexpr special_row kRows[] = {
    {row_state::GROUND, IsGeiza, IsTrgAndOffHighSlash, ACT_SUPER_MOVE | 0x64, {row_has_tension}},
    {row_state::GROUND, IsHadoux2, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0xA6, {row_has_tension}},
    {row_state::GROUND, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x59, {row_no_object}, KIND_EX, kAirMove | 0x5C},
    {row_state::GROUND, IsHadou, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x73, {row_no_object}, KIND_EX,
     kAirMove | 0x97},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x5A},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x5B},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0xA1, {not_ex_kind, row_no_object}},
    // The mash move has no motion: a Slash pressed this field on top of the mash count.
    {row_state::GROUND, IsTrgSlash, IsRendaSlash, ACT_SPECIAL_MOVE | 0x5F},
    {row_state::AIR, IsHadou, IsTrgAndOffPunch, kAirMove | 0x57, {high_enough}},
    {row_state::AIR, IsHadou, IsTrgAndOffKick, kAirMove | 0x9F, {high_enough}},
    {row_state::AIR, IsHadou, IsTrgAndOffSlash, kAirMove | 0x5C, {row_ex_kind, row_no_object, high_enough}},
    {row_state::AIR, IsHadou, IsTrgAndOffHighSlash, kAirMove | 0x97, {row_ex_kind, row_no_object, high_enough}},
};

}  // namespace

int32_t ML_SpecialAttackCheck(Core& c, uint32_t work) { return special_rows(c, work, kRows); }

int32_t ML_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(kItigekiRecord).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0 ? 1 : 0;
}

int32_t ML_ExciteCommnadCheck(Core& c, uint32_t work) {
  const int32_t value = taunt_bit(c, taunt_form::NEW_SEED) ? 0x50 : 0x51;
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | value);
}

int32_t ML_RespectCommnadCheck(Core& c, uint32_t work) {
  const int32_t value = taunt_bit(c, taunt_form::NEW_SEED) ? 0x52 : 0x53;
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | value);
}

int32_t ML_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, ML_SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, ML_NoCancelAttackCheck, 0),
    CORE_FN_AS(CheckFn, ML_ExciteCommnadCheck, 0),  CORE_FN_AS(CheckFn, ML_RespectCommnadCheck, 0),
    CORE_FN_AS(CheckFn, ML_GuardSpecialAttackCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_ml_checks = kFunctions;
