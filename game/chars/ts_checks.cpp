// TS's input checks: the specials as rows with the spinning motion's three versions by hand, the
// taunts (the excite only while the companion is out), the instant kill and the two kinds' guard
// specials.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/objects.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/ts.h"

namespace {

// TS's record among the instant-kill records, its kill act and its mode act.
constexpr uint32_t kItigekiRecord = 14;
constexpr int32_t kKillAct = 0x5E;
constexpr int32_t kModeAct = 0x5B;
constexpr int32_t kGuardSpecialAct = 0x75;
constexpr int32_t kRise = 0x57;            // the spin with Punch; also the EX kind's cancel out of guard
constexpr int32_t kCounterStance = 0x8E;   // the normal kind's spin with Slash
constexpr uint8_t kCancelInvincible = 24;  // fields the EX kind's cancel out of guard cannot be hit
constexpr int32_t kDoujiAll = DOUJI_PUNCH | DOUJI_KICK | DOUJI_SLASH | DOUJI_HIGH_SLASH;
// The companion's acts in which it takes no taunt (5, 6, 7, 9 and 12: its attacks), as bits.
constexpr uint32_t kCompanionBusy = 0x12E0;
constexpr uint16_t kCompanionLastAct = 12;

bool no_flag(Core& c, uint32_t work, uint8_t bit) { return (c.ld(player_data(c, work), PlayerData::objflags) & bit) == 0; }
bool is_boss(Core& c, uint32_t work) { return boss_of(c, work) == 1; }
// The boss version throws whatever is out.
bool slash_free(Core& c, uint32_t work) { return is_boss(c, work) || no_flag(c, work, TS_OBJ_SLASH); }
bool high_slash_free(Core& c, uint32_t work) { return is_boss(c, work) || no_flag(c, work, TS_OBJ_HIGH_SLASH); }
bool projectile_free(Core& c, uint32_t work) { return no_flag(c, work, TS_OBJ_PROJECTILE); }

constexpr special_row kRows[] = {
    {row_state::GROUND, IsFireWheel, IsTrgAndOffHighSlash, ACT_SUPER_MOVE | 0x95, {row_has_tension}},
    {row_state::GROUND, IsYoga, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x85, {slash_free}},
    {row_state::GROUND, IsYoga, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x89, {high_slash_free}},
    {row_state::GROUND, IsHadou, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x92, {projectile_free}},
    {row_state::GROUND, IsHadou, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x88, {projectile_free}},
};

// The spinning motion: Punch the rising spin; Slash the counter stance, or in the EX kind the teleport
// strike's lead-in in its version 0; High Slash the EX kind's lead-in in version 1, nothing in the
// normal kind.
int32_t spin(Core& c, uint32_t work) {
  if (IsTatsumaki(c, work) == 0) return 0;
  int32_t act;
  if (IsTrgAndOffPunch(c, work) != 0) {
    act = kRise;
  } else if (IsTrgAndOffSlash(c, work) != 0) {
    c.st(work, CharacterWork::actwork, int16_t(0));
    act = is_ex_kind(c, work) ? TS_ACT_HW1_LEAD_IN : kCounterStance;
  } else if (IsTrgAndOffHighSlash(c, work) != 0) {
    if (!is_ex_kind(c, work)) return 0;
    c.st(work, CharacterWork::actwork, int16_t(1));
    act = TS_ACT_HW1_LEAD_IN;
  } else {
    return 0;
  }
  SetAttackActNo(c, work, ACT_SPECIAL_MOVE | act);
  return 1;
}

}  // namespace

int32_t TS_SpecialAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  if (special_rows(c, work, kRows) != 0) return 1;
  return spin(c, work);
}

int32_t TS_ExciteCommnadCheck(Core& c, uint32_t work) {
  const uint32_t companion = SearchObjectWork(c, work, TS_KR);
  if (companion == 0) return 0;
  // The seed is taken again before the tests, so a replay draws the same bit whether or not they let
  // the taunt start.
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) set_random_seed_abs(c);
  if ((c.ld(work, CharacterWork::actno) & ~1u) == TS_ACT_TAUNT) return 0;
  const uint16_t act = c.ld(companion, CharacterWork::actno);
  if (act <= kCompanionLastAct && ((kCompanionBusy >> act) & 1) != 0) return 0;
  const int32_t bit = Random(c) & 1;
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | ((TS_ACT_TAUNT + 1) ^ bit));
}

int32_t TS_RespectCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | (0x53 ^ bit));
}

int32_t TS_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  if (!is_ex_kind(c, work)) return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
  if (!airborne(c, work) && IsGCancel(c, work) != 0 && IsTrgAndOffPunch(c, work) != 0) {
    // The rising spin out of the guard starts at once and cannot be hit for a while.
    c.st(work, CharacterWork::hitstop, uint8_t(0));
    c.st(player_data(c, work), PlayerData::invincible, kCancelInvincible);
    c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_WIN);
    SetAttackActNo(c, work, ACT_SPECIAL_MOVE | kRise);
    return 1;
  }
  if (GetTensionVal(c, work) < SUPER_TENSION || airborne(c, work)) return 0;
  if (IsDouji(c, work, kDoujiAll, 2, 2) == 0) return 0;
  if (IsStdRight(c, work) == 0 && IsSitRight(c, work) == 0) return 0;
  // Unlike the common guard special, this one makes no sound.
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_WIN);
  SetAttackActNo(c, work, ACT_GUARD_SPECIAL | kGuardSpecialAct);
  return 1;
}

int32_t TS_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(kItigekiRecord).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0 ? 1 : 0;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, TS_SpecialAttackCheck, 0),      CORE_FN_AS(CheckFn, TS_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, TS_RespectCommnadCheck, 0),     CORE_FN_AS(CheckFn, TS_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, TS_NoCancelAttackCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_ts_checks = kFunctions;
