// BK's input checks (the specials as rows, the instant kill, the taunts and BK's own guard cancels),
// the guard procedures its guard windows plant, and the seal procedures its seal attacks carry.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/damage.h"
#include "game/battle/hits.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/bk.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"

namespace {

// BK's record among the instant-kill records, its kill act and its mode act.
constexpr uint32_t kItigekiRecord = 2;
constexpr int32_t kModeAct = 0x64;
constexpr int32_t kJumpSeal = ACT_SPECIAL_MOVE | 0x95, kArtsSeal = ACT_SPECIAL_MOVE | 0x96;
constexpr int32_t kAttackSeal = ACT_SPECIAL_MOVE | 0x97, kDefenceSeal = ACT_SPECIAL_MOVE | 0x98;
constexpr int32_t kHW3 = ACT_SPECIAL_MOVE | 0x56, kHW5 = ACT_SPECIAL_MOVE | 0x5C, kHW4 = ACT_SPECIAL_MOVE | 0x54;
constexpr int32_t kDeadAngle = ACT_GUARD_SPECIAL | 0x80;
constexpr int32_t kExcite = ACT_SPECIAL_MOVE | 0x51, kRespect = ACT_SPECIAL_MOVE | 0x53;  // bit 0 of the draw flips each
constexpr uint32_t kGuardHW3DropsFlags = 0x40000 | 0x80000;  // the guarded attack's flags HW3 takes away

// The seals need the EX kind and the gauge; both are asked before the motion, which changes nothing,
// so asking them after it as rows do gives the same answer.
constexpr special_row kRows[] = {
    {row_state::GROUND, IsGyakuHaouSyoko, IsTrgAndOffPunch, kJumpSeal, {row_ex_kind, row_has_tension}},
    {row_state::GROUND, IsGyakuHaouSyoko, IsTrgAndOffKick, kArtsSeal, {row_ex_kind, row_has_tension}},
    {row_state::GROUND, IsGyakuHaouSyoko, IsTrgAndOffSlash, kAttackSeal, {row_ex_kind, row_has_tension}},
    {row_state::GROUND, IsGyakuHaouSyoko, IsTrgAndOffHighSlash, kDefenceSeal, {row_ex_kind, row_has_tension}},
    {row_state::GROUND, IsHadoux2, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5A, {row_has_tension}},
    {row_state::GROUND, IsGyakuYoga, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x8E},
    {row_state::GROUND, IsHadou, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x5B},
    {row_state::GROUND, IsHadou, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0xA3, {row_bc_kind}},
    {row_state::GROUND, IsGyakuSyoryu, IsTrgAndOffPunch, kHW3, {row_bc_kind}},
    {row_state::GROUND, IsGyakuSyoryu, IsTrgAndOffPunch, kHW3, {row_ex_kind}},
    {row_state::GROUND, IsGyakuSyoryu, IsTrgAndOffKick, kHW5, {row_ex_kind}},
    {row_state::GROUND, IsGyakuSyoryu, IsTrgAndOffSlash, kHW4, {row_ex_kind}},
    {row_state::AIR, IsSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x59},
    {row_state::AIR, IsHadou, IsTrgAndOffKick, ACT_SPECIAL_MOVE | ACT_KEEP_XSPEED | 0x9E},
};

// The seal cancel of a guarding BK that is not of the EX kind: the seal of the button, 0 none.
int32_t seal_cancel(Core& c, uint32_t work) {
  if (GetTensionVal(c, work) < SUPER_TENSION || is_ex_kind(c, work) || IsGyakuHaouSyoko(c, work) == 0) return 0;
  if (IsTrgAndOffPunch(c, work) != 0) return kJumpSeal;
  if (IsTrgAndOffKick(c, work) != 0) return kArtsSeal;
  if (IsTrgAndOffSlash(c, work) != 0) return kAttackSeal;
  if (IsTrgAndOffHighSlash(c, work) != 0) return kDefenceSeal;
  return 0;
}

// The G-cancel: Punch for every kind but BC (and again for kinds without EX), Kick and Slash only
// without EX; 0 none.
int32_t g_cancel(Core& c, uint32_t work) {
  if (IsGCancel(c, work) == 0) return 0;
  if (!is_bc_kind(c, work) && IsTrgAndOffPunch(c, work) != 0) return kHW3;
  if (is_ex_kind(c, work)) return 0;
  if (IsTrgAndOffPunch(c, work) != 0) return kHW3;
  if (IsTrgAndOffKick(c, work) != 0) return kHW5;
  if (IsTrgAndOffSlash(c, work) != 0) return kHW4;
  return 0;
}

int32_t seal(Core& c, uint32_t work, PlayerData::field<uint8_t> byte) {
  c.st(player_data(c, work), byte, BK_SEAL_FIELDS);
  return 0;
}

}  // namespace

int32_t BK_SpecialAttackCheck(Core& c, uint32_t work) { return special_rows(c, work, kRows); }

int32_t BK_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(kItigekiRecord).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, BK_ACT_ITIGEKI_DASH, kModeAct) != 0 ? 1 : 0;
}

int32_t BK_ExciteCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, kExcite ^ bit);
}

int32_t BK_RespectCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, kRespect ^ bit);
}

int32_t BK_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  int32_t value = 0;
  if (!airborne(c, work)) {
    value = seal_cancel(c, work);
    if (value == 0) value = g_cancel(c, work);
  }
  if (value != 0) {
    // A cancel out of the guard starts at once.
    c.st(work, CharacterWork::hitstop, uint8_t(0));
  } else {
    if (GetTensionVal(c, work) < SUPER_TENSION || airborne(c, work)) return 0;
    if (IsDouji(c, work, DOUJI_PUNCH | DOUJI_KICK | DOUJI_SLASH | DOUJI_HIGH_SLASH, 2, 2) == 0) return 0;
    if (IsStdRight(c, work) == 0 && IsSitRight(c, work) == 0) return 0;
    value = kDeadAngle;
  }
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_WIN);
  SetAttackActNo(c, work, value);
  return 1;
}

int32_t BKGuardDash(Core& c, uint32_t work, uint32_t record, uint32_t, int32_t slot) {
  if (PlayerGuardDamage(c, work, c.ld(record, AttackAttr::damage), record) != 0) return -1;
  const uint32_t flags = c.ld(record, AttackAttr::animeflags);
  const int32_t level = int32_t(c.ld(record, AttackAttr::animeparam) & 0xFFFF);
  RequestGuard(c, work, flags, level, slot);
  return 1;
}

int32_t BKGuardHW3(Core& c, uint32_t work, uint32_t record, uint32_t, int32_t slot) {
  c.st(c.ld(work, CharacterWork::damageparam), HitParam::faint, int16_t(0));
  const uint32_t flags = c.ld(record, AttackAttr::animeflags) & ~kGuardHW3DropsFlags;
  c.st(record, AttackAttr::animeflags, flags);
  const int32_t level = int32_t(c.ld(record, AttackAttr::animeparam) & 0xFFFF);
  RequestGuard(c, work, flags, level, slot);
  c.st(work, CharacterWork::hitstop, uint8_t(0));
  return 1;
}

int32_t BKDamInt_JumpSeal(Core& c, uint32_t work, uint32_t, uint32_t, int32_t) { return seal(c, work, PlayerData::nojump); }
int32_t BKDamInt_ArtsSeal(Core& c, uint32_t work, uint32_t, uint32_t, int32_t) { return seal(c, work, PlayerData::nocommand); }
int32_t BKDamInt_AtkDown(Core& c, uint32_t work, uint32_t, uint32_t, int32_t) { return seal(c, work, PlayerData::halfdamage); }
int32_t BKDamInt_DefDown(Core& c, uint32_t work, uint32_t, uint32_t, int32_t) { return seal(c, work, PlayerData::dmgup); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, BK_SpecialAttackCheck, 0),      CORE_FN_AS(CheckFn, BK_NoCancelAttackCheck, 0),
    CORE_FN_AS(CheckFn, BK_ExciteCommnadCheck, 0),      CORE_FN_AS(CheckFn, BK_RespectCommnadCheck, 0),
    CORE_FN_AS(CheckFn, BK_GuardSpecialAttackCheck, 0), CORE_FN_AS(InterruptFn, BKGuardDash, 0),
    CORE_FN_AS(InterruptFn, BKGuardHW3, 0),             CORE_FN_AS(InterruptFn, BKDamInt_JumpSeal, 0),
    CORE_FN_AS(InterruptFn, BKDamInt_ArtsSeal, 0),      CORE_FN_AS(InterruptFn, BKDamInt_AtkDown, 0),
    CORE_FN_AS(InterruptFn, BKDamInt_DefDown, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_bk_checks = kFunctions;
