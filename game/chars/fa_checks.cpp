// FA's input checks: the specials and supers as rows (the grab's close or far version by the
// opponent's throwability and distance), the taunts, the guard special (FA's own, without a sound),
// the instant kill, and the follow-up checks its grab chain and its waiting state plant.
#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/fa.h"

namespace {

constexpr int32_t kKillAct = 0x66;
constexpr int32_t kModeAct = 0x63;
constexpr int32_t kGuardSpecial = ACT_GUARD_SPECIAL | 0x9C;
constexpr int32_t kCloseGrab = ACT_SPECIAL_MOVE | 0x7A;
constexpr int32_t kCarry = ACT_PLAYER_ATTACK | 0x81;
constexpr int32_t kThrowReach = 10000;  // the grab's close version needs the opponent nearer
constexpr uint32_t kFoeNoCarry = STATUS_AIRBORNE | STATUS_DOWN;

// The grab's far version: the opponent cannot be thrown or stands 100 pixels or more away. The EX
// kind takes its own move at any distance (the row's kind value), so the condition holds for it too.
bool no_close_grab(Core& c, uint32_t work) {
  if (is_ex_kind(c, work)) return true;
  if (EnemyThrowCheck(c, enemy_player(c, work)) != 0) return true;
  return GetThrowDist(c) >= kThrowReach;
}

constexpr special_row kRows[] = {
    {row_state::GROUND, IsHadoux2, IsTrgAndOffSlash, ACT_SUPER_MOVE | 0x69, {row_has_tension}},
    {row_state::GROUND, IsHadoux2, IsTrgAndOffPunch, ACT_SUPER_MOVE | 0xC8, {row_has_tension}},
    {row_state::GROUND, IsYoga, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x79},
    {row_state::GROUND, IsHadou, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x60, {row_no_object}},
    {row_state::GROUND, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x56},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0xBE, {no_close_grab}, KIND_EX,
     ACT_SPECIAL_MOVE | 0xCD},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffHighSlash, kCloseGrab},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x7B},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0xA8},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x7D},
    // The air move has no class: refused after any special or super of the chain.
    {row_state::AIR, IsHadou, IsTrgAndOffHighSlash, ACT_PLAYER_ATTACK | 0x5E},
};

int32_t taunt(Core& c, uint32_t work, int32_t odd, int32_t even) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | (bit != 0 ? odd : even));
}

// The grab chain's follow-ups: the motion and a new Punch press (a release does not count) mark the
// follow-up flag, which the planting act reads when it ends.
int32_t follow_up(Core& c, uint32_t work) {
  if (IsHadou(c, work) != 0 && IsTrgPunch(c, work) != 0) c.st(player_data(c, work), FA_FOLLOW_UP, uint8_t(1));
  return 0;
}

}  // namespace

int32_t FA_SpecialAttackCheck(Core& c, uint32_t work) { return special_rows(c, work, kRows); }

int32_t FA_ExciteCommnadCheck(Core& c, uint32_t work) { return taunt(c, work, 0x50, 0x52); }
int32_t FA_RespectCommnadCheck(Core& c, uint32_t work) { return taunt(c, work, 0x51, 0xBA); }

int32_t FA_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  if (GetTensionVal(c, work) < SUPER_TENSION) return 0;
  if (airborne(c, work)) return 0;
  if (IsDouji(c, work, 15, 2, 2) == 0) return 0;
  if (IsStdRight(c, work) == 0 && IsSitRight(c, work) == 0) return 0;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_WIN);
  SetAttackActNo(c, work, kGuardSpecial);
  return 1;
}

int32_t FA_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record =
      ItigekiCommands::record.at(FA_ITIGEKI_RECORD).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0 ? 1 : 0;
}

int32_t FAHW1CommandCheck(Core& c, uint32_t work) {
  const work_addr foe = c.ld(player_data(c, work), PlayerData::enemy);
  if (IsLeft(c, work) != 0 && (c.ld(foe, CharacterWork::status) & kFoeNoCarry) == 0) {
    SetAttackActNo(c, work, kCarry);
  } else {
    EndtoAction(c, work, FA_ACT_HW1B);
  }
  return 0;
}

int32_t FAHW1cCommandCheck(Core& c, uint32_t work) { return follow_up(c, work); }
int32_t FAHW1dCommandCheck(Core& c, uint32_t work) { return follow_up(c, work); }
int32_t FAHW1fCommandCheck(Core& c, uint32_t work) { return follow_up(c, work); }

int32_t FAHW6CommandCheck(Core& c, uint32_t work) {
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING) {
    struct exit_row {
      row_test test;
      int32_t value;
    };
    static constexpr exit_row kExits[] = {
        {IsBackStep, ACT_SPECIAL_MOVE | 0xA6},       {IsDash, ACT_SPECIAL_MOVE | 0xA5},
        {IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x59}, {IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0xC5},
        {IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0xC6},
    };
    for (const exit_row& e : kExits) {
      if (e.test(c, work) == 0) continue;
      SetAttackActNo(c, work, e.value);
      return 0;
    }
  }
  if (IsDown(c, work) != 0) SetActNo(c, work, FA_ACT_HW6_DOWN);
  return 0;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, FA_SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, FA_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, FA_RespectCommnadCheck, 0), CORE_FN_AS(CheckFn, FA_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, FA_NoCancelAttackCheck, 0), CORE_FN_AS(CheckFn, FAHW1CommandCheck, 0),
    CORE_FN_AS(CheckFn, FAHW1cCommandCheck, 0),     CORE_FN_AS(CheckFn, FAHW1dCommandCheck, 0),
    CORE_FN_AS(CheckFn, FAHW1fCommandCheck, 0),     CORE_FN_AS(CheckFn, FAHW6CommandCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_fa_checks = kFunctions;
