// AN's input checks: the specials as rows (the fire wheel's EX version, the Punch projectile held back
// while one of AN's objects is out unless AN plays the boss version), the taunts, the common guard
// cancel, the instant kill, the guard motion's check and the follow-ups of its two chains on contact.
#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/an.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"

namespace {

constexpr int32_t kKillAct = 0x65;
constexpr int32_t kModeAct = 0x62;
constexpr int32_t kGuardSpecialAct = 0x7E;

// The Punch projectile waits while one of AN's objects is out, unless the side plays the boss.
bool projectile_free(Core& c, uint32_t work) { return row_no_object(c, work) || boss_of(c, work) == 1; }

// The fire wheel needs the tension of a super but is started as a special.
constexpr special_row kRows[] = {
    {row_state::GROUND, IsFireWheel, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x59, {row_has_tension}, KIND_EX,
     ACT_SPECIAL_MOVE | 0xB9},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0xAA},
    {row_state::GROUND, IsHadou, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x5A, {projectile_free}},
    {row_state::GROUND, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5C},
    {row_state::GROUND, IsHadou, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0xAF},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0xAC, {}, KIND_EX, ACT_SPECIAL_MOVE | 0xB4},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x66},
    {row_state::AIR, IsTatsumaki, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x90},
};

// A follow-up: a button (press or release) and what it starts; a condition besides the contact.
struct follow_up {
  row_test button;
  int32_t value;
  int32_t ex_value = 0;          // the EX kind's value, 0: the same
  row_condition when = nullptr;
};

bool boss_with_tension(Core& c, uint32_t work) { return boss_of(c, work) == 1 && row_has_tension(c, work); }

constexpr follow_up kHW5FollowUps[] = {
    {IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5D},
    {IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x93, ACT_SPECIAL_MOVE | 0xAC},
    {IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x98},
    {IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x59, 0, boss_with_tension},
};
constexpr follow_up kHW8XFollowUps[] = {
    {IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0xBA},
    {IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0xBD},
    {IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0xBC},
};

// The chains' follow-ups only once the current attack has touched the opponent (hit or guarded).
template <size_t N>
int32_t follow_ups(Core& c, uint32_t work, const follow_up (&list)[N]) {
  if ((c.ld(work, CharacterWork::attackflags) & AN_TOUCHED) == 0) return 0;
  for (const follow_up& f : list) {
    if (f.button(c, work) == 0) continue;
    if (f.when != nullptr && !f.when(c, work)) continue;
    SetAttackActNo(c, work, f.ex_value != 0 && is_ex_kind(c, work) ? f.ex_value : f.value);
    return 1;
  }
  return 0;
}

}  // namespace

int32_t AN_SpecialAttackCheck(Core& c, uint32_t work) { return special_rows(c, work, kRows); }

int32_t AN_ExciteCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | (bit != 0 ? 0x50 : 0x61));
}

// The respect taunt draws nothing.
int32_t AN_RespectCommnadCheck(Core& c, uint32_t work) { return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | 0x51); }

int32_t AN_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
}

int32_t AN_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record =
      ItigekiCommands::record.at(AN_ITIGEKI_RECORD).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0 ? 1 : 0;
}

// Planted by every guard: a Punch during the guard's hit stop queues the guard motion's strike (a
// pending act is kept). It never ends the field's checks.
int32_t AN_GuardMotionAttackCheck(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::hitstop) != 0 && IsTrgAndOffPunch(c, work) != 0) SetActNoNext(c, work, AN_ACT_GUARD_MOTION);
  return 0;
}

int32_t ANHW5ExCommandCheck(Core& c, uint32_t work) { return follow_ups(c, work, kHW5FollowUps); }
int32_t ANHW8XExCommandCheck(Core& c, uint32_t work) { return follow_ups(c, work, kHW8XFollowUps); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, AN_SpecialAttackCheck, 0),     CORE_FN_AS(CheckFn, AN_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, AN_RespectCommnadCheck, 0),    CORE_FN_AS(CheckFn, AN_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, AN_NoCancelAttackCheck, 0),    CORE_FN_AS(CheckFn, AN_GuardMotionAttackCheck, 0),
    CORE_FN_AS(CheckFn, ANHW5ExCommandCheck, 0),       CORE_FN_AS(CheckFn, ANHW8XExCommandCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_an_checks = kFunctions;
