// The action interrupts and the throw checks; see interrupts.h.
#include "game/battle/interrupts.h"

#include "game/battle/action_checks.h"
#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/common_attacks.h"
#include "game/battle/guard.h"
#include "game/battle/pool_bases.h"
#include "game/battle/recovery.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/special_checks.h"
#include "game/battle/tension.h"
#include "game/battle/throw_damage_acts.h"
#include "game/battle/throws.h"
#include "game/battle/work_utils.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/throws.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr int32_t kNone = -1;  // nextact and landact with nothing queued

// Reads cancelflags, which holds the CHECK_ bits; the next accessor reads attackflags, which holds
// the BREAK_ bits, so the two names are swapped relative to their fields.
uint32_t status_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::status); }
uint32_t breaks_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::cancelflags); }
uint32_t cancels_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::attackflags); }
bool airborne(Core& c, uint32_t work) { return (status_of(c, work) & STATUS_AIRBORNE) != 0; }

// The end step: the reversal window closes unless the fighter is in a hit.
void end_pass(Core& c, uint32_t work) {
  const uint32_t status = status_of(c, work);
  // Only STATUS_REVERSAL is cleared, and status is read once, so the word written back is the one
  // read at entry.
  if ((status & STATUS_DAMAGED) == 0) c.st(work, CharacterWork::status, status & ~STATUS_REVERSAL);
}

// Outside the fight only standing, crouching with its guard check and turning stay possible.
bool fighting(Core& c) {
  // True while fighting, or after the decision while RefereeTimer is still nonzero; once the timer
  // reaches 0 the pass strips the flags as set out in started_before_jumps.
  const int32_t state = c.ld_s32(core_addr(c, brc_sym_RefereeState));
  if (state == REFEREE_FIGHTING) return true;
  return state == REFEREE_DECIDED && c.ld_s32(core_addr(c, brc_sym_RefereeTimer)) != 0;
}

bool scripted_story(Core& c) {
  // Both the story mode bit and a running entry are needed; PlayerActionBreak then ends the pass
  // before any turning.
  return (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_STORY) != 0 &&
         c.ld(brc_sym_story, StoryProgress::entry_running) != 0;
}

// Steps 1 to 16 of the pass: true when a check started an act (the pass ends).
bool started_before_jumps(Core& c, uint32_t work, uint32_t pd);
// The jump checks: true when one started an act.
bool jumped(Core& c, uint32_t work, uint32_t pd) {
  const uint32_t cancels = cancels_of(c, work);
  const uint32_t breaks = breaks_of(c, work);
  // With both FREE_JUMP and RUSH set in attackflags, the jump kind follows airborne and its result
  // is returned outright, so no later check in this function runs.
  if ((cancels & (BREAK_FREE_JUMP | BREAK_RUSH)) == (BREAK_FREE_JUMP | BREAK_RUSH))
    return (airborne(c, work) ? SkyJumpCheck(c, work) : JumpCheck(c, work)) != 0;
  if ((breaks & CHECK_NO_JUMP) == 0) {
    if (HomingJumpCancelCheck(c, work) != 0) return true;
    // The air action and air jump counts go back to 0 whenever a ground jump is tried, even if
    // JumpCheck then starts nothing.
    c.st(pd, PlayerData::airactions, int8_t(0));
    c.st(pd, PlayerData::airjumps, int8_t(0));
    return JumpCheck(c, work) != 0;
  }
  // Jumps are barred here, so only an air jump may still start, and only when CHECK_SKY_JUMP
  // allows it.
  if (breaks & CHECK_SKY_JUMP) return SkyJumpCheck(c, work) != 0;
  return false;
}

// Ground movement: `ended` when a check that ends the pass started its act; otherwise the pass goes on
// to turning, whether or not a movement started.
bool moved_and_ended(Core& c, uint32_t work) {
  // cancelflags is read again before each group, so each group sees what earlier checks left
  // there; stand, dash and walks return false so the pass goes on to turning.
  if ((breaks_of(c, work) & CHECK_NO_STAND) == 0 && StandCheck(c, work) != 0) return false;
  if ((breaks_of(c, work) & CHECK_NO_FORWARD) == 0) {
    if (DashCheck(c, work) != 0) return false;
    if (ForwardWalkCheck(c, work) != 0) return false;
  }
  if ((breaks_of(c, work) & CHECK_NO_SIT_FORWARD) == 0 && SitForwardWalkCheck(c, work) != 0) return false;
  if ((breaks_of(c, work) & CHECK_NO_BACK) == 0) {
    // A back step or a guard ends the pass; GuardCheck may run twice in one pass, here and in the
    // crouch group.
    if (BackStepCheck(c, work) != 0) return true;
    if (GuardCheck(c, work, 0) != 0) return true;
    if (BackWalkCheck(c, work) != 0) return false;
  }
  if ((breaks_of(c, work) & CHECK_NO_SIT_BACK) == 0 && SitBackWalkCheck(c, work) != 0) return false;
  if ((breaks_of(c, work) & CHECK_BACK_STEP) != 0 && BackStepCheck(c, work) != 0) return true;
  if ((breaks_of(c, work) & CHECK_NO_CROUCH) == 0) {
    if (GuardCheck(c, work, 0) != 0) return true;
    // SitCheck's result is ignored: crouching never ends the pass by itself.
    SitCheck(c, work);
  }
  return false;
}

bool started_before_jumps(Core& c, uint32_t work, uint32_t pd) {
  // Queued acts.
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    bool landing = true;
    const int32_t next = c.ld(work, CharacterWork::nextact);
    if (next != kNone) {
      if (SetActNo(c, work, next) != 0) return true;
      // If nextact was tried but started nothing, landact is tried only when hit stop is still 0.
      landing = c.ld(work, CharacterWork::hitstop) == 0;
    }
    // landact needs the fighter on the ground; the landing callback runs before its act is set.
    if (landing && c.ld(work, CharacterWork::landact) != kNone && !airborne(c, work)) {
      const uint32_t on_land = c.ld(pd, PlayerData::landcallback);
      if (on_land != 0) call_indirect<CheckFn>(c, on_land, work);
      if (SetActNo(c, work, c.ld(work, CharacterWork::landact)) != 0) return true;
    }
  }
  if (!fighting(c)) {
    // Outside the fight most BREAK_ bits go, and cancelflags keeps only CHECK_OUTSIDE_FIGHT_KEPT
    // plus CHECK_OUTSIDE_FIGHT, which leaves standing, crouching with guard, and turning.
    c.st(work, CharacterWork::attackflags, cancels_of(c, work) & ~BREAK_OUTSIDE_FIGHT_OFF);
    c.st(work, CharacterWork::cancelflags, (breaks_of(c, work) & CHECK_OUTSIDE_FIGHT_KEPT) | CHECK_OUTSIDE_FIGHT);
  }
  if ((breaks_of(c, work) & CHECK_NO_ATTACK) == 0 && (status_of(c, work) & STATUS_DAMAGED) == 0 &&
      FaintCheck(c, work) != 0) {
    c.st(work, CharacterWork::status, status_of(c, work) & ~STATUS_REVERSAL);
    return true;
  }
  // The characters' own counters.
  const uint16_t idno = c.ld(work, CharacterWork::idno);
  if (idno == IDNO_KR) {
    const uint8_t count = c.ld(pd, PlayerData::chr_byte5);
    // Counts down to 0 and stops there, so it never wraps.
    if (count != 0) c.st(pd, PlayerData::chr_byte5, uint8_t(count - 1));
  }
  // When the timer is at 1 the install ends on the ground and outside a hit; the pass ends
  // whatever SetActNo returns.
  if (idno == IDNO_SL && c.ld(pd, PlayerData::chr_timer) == 1 && (breaks_of(c, work) & CHECK_NO_ATTACK) == 0 &&
      (status_of(c, work) & (STATUS_AIRBORNE | STATUS_DAMAGED)) == 0) {
    c.st(pd, PlayerData::chr_timer, int16_t(0));
    c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) & ~DRAW_SL_INSTALL);
    SetActNo(c, work, ACT_SL_INSTALL_END);
    return true;
  }
  const uint32_t ex_check = c.ld(pd, PlayerData::ex_check);
  if (ex_check != 0 && (status_of(c, work) & STATUS_LOCKED) == 0 && call_indirect<CheckFn>(c, ex_check, work) != 0)
    return true;
  // A locked fighter skips ex_check above and every later check.
  if (status_of(c, work) & STATUS_LOCKED) return true;
  if (status_of(c, work) & STATUS_GUARDING) {
    // The guard special's result is ignored; guarding always ends the pass.
    GuardSpecialAttackCheck(c, work);
    return true;
  }
  if ((breaks_of(c, work) & CHECK_RECOVERY) != 0 && UkemiCheck(c, work) != 0) return true;
  if (status_of(c, work) & STATUS_NO_BREAK) return true;
  const uint32_t hook = uint32_t(c.ld(pd, PlayerData::key_hook));
  if (hook != 0) {
    // A one-shot hook: returning 0 ends the pass and keeps the hook for the next pass; nonzero
    // clears it and the checks go on.
    if (call_indirect<CheckFn>(c, hook, work) == 0) return true;
    c.st(pd, PlayerData::key_hook, 0);
  }
  if (c.ld(pd, PlayerData::attack_lock) != 0) {
    // The lock turns into CHECK_NO_ATTACK with specials off and chains cleared for this pass, and
    // the lock byte is cleared, so it acts once.
    c.st(work, CharacterWork::cancelflags, (breaks_of(c, work) & ~CHECK_SPECIALS) | CHECK_NO_ATTACK);
    c.st(work, CharacterWork::attackflags, cancels_of(c, work) & ~(BREAK_CHAIN | BREAK_SPECIALS));
    c.st(pd, PlayerData::attack_lock, uint8_t(0));
  }
  if ((breaks_of(c, work) & CHECK_SKY_DASH) != 0 && SkyDashCheck(c, work) != 0) return true;
  if ((cancels_of(c, work) & BREAK_RUSH) != 0 && RUSHCANCELCheck(c, work) != 0) {
    // A rush cancel that starts also clears its side's command data.
    clrl_commanddat(c, c.ld(work, CharacterWork::side));
    return true;
  }
  if ((cancels_of(c, work) & BREAK_HOMING) != 0 && HomingJumpCancelCheck(c, work) != 0) return true;
  // While atkwindow is positive, dust, special and normal attacks are tried with ATTACK_FREE
  // before any cancel group.
  if (c.ld(pd, PlayerData::atkwindow) > 0) {
    if (CmnDustAttackCheck(c, work, ATTACK_FREE) != 0) return true;
    if (SpecialAttackCheck(c, work) != 0) return true;
    if (CmnAttackCheck(c, work, ATTACK_FREE) != 0) return true;
  }
  // Cancels of the current act.
  if ((cancels_of(c, work) & (BREAK_KILL_CANCELS | BREAK_NO_CANCEL)) == BREAK_KILL_CANCELS) {
    if (NoCancelAttackCheck(c, work) != 0) return true;
    if (SpecialAttackCheck(c, work) != 0) return true;
  }
  if ((cancels_of(c, work) & (BREAK_CANCELS | BREAK_NO_CANCEL)) == BREAK_CANCELS) {
    if (NoCancelAttackCheck(c, work) != 0) return true;
    if (CmnDustAttackCheck(c, work, ATTACK_FREE) != 0) return true;
    if (GuardCheck(c, work, 1) != 0) return true;
    if (SpecialAttackCheck(c, work) != 0) return true;
  }
  if (cancels_of(c, work) & BREAK_SPECIALS) {
    if (HomingJumpCancelCheck(c, work) != 0) return true;
    if (SpecialAttackCheck(c, work) != 0) return true;
  }
  if ((cancels_of(c, work) & (BREAK_RUSH | BREAK_CHAIN)) == (BREAK_RUSH | BREAK_CHAIN)) {
    // With both RUSH and CHAIN set, chainflags serves as the mask for dust and normal attacks.
    const int32_t chain = c.ld(pd, PlayerData::chainflags);
    if (CmnDustAttackCheck(c, work, chain) != 0) return true;
    if (CmnAttackCheck(c, work, chain) != 0) return true;
  }
  // chainmask2 is tried whenever it is nonzero, whatever the attackflags.
  const int32_t chain2 = c.ld(pd, PlayerData::chainmask2);
  if (chain2 != 0) {
    if (CmnDustAttackCheck(c, work, chain2) != 0) return true;
    if (CmnAttackCheck(c, work, chain2) != 0) return true;
  }
  // Attacks from the free state.
  if (breaks_of(c, work) & CHECK_NO_ATTACK) {
    // Under CHECK_NO_ATTACK only a special can start, and only with CHECK_SPECIALS; the reversal
    // window is left open here.
    return (breaks_of(c, work) & CHECK_SPECIALS) != 0 && SpecialAttackCheck(c, work) != 0;
  }
  // The command throw goes first and the normal throw comes after specials but before normal
  // attacks, so a button that could do either throws when the flags allow.
  if (PlayerCommandThrowCheck(c, work) != 0) return true;
  if (NoCancelAttackCheck(c, work) != 0) return true;
  if (CmnDustAttackCheck(c, work, ATTACK_FREE) != 0) return true;
  if (GuardCheck(c, work, 1) != 0) return true;
  if (SpecialAttackCheck(c, work) != 0) return true;
  if (PlayerThrowCheck(c, work) != 0) return true;
  if (CmnAttackCheck(c, work, ATTACK_FREE) != 0) return true;
  // Nothing started: the reversal window closes.
  c.st(work, CharacterWork::status, status_of(c, work) & ~STATUS_REVERSAL);
  return false;
}

uint32_t throw_flags(Core& c) { return c.ld_u32(core_addr(c, brc_sym_ThrowFlags)); }
void set_throw_flags(Core& c, uint32_t flags) { c.st_u32(core_addr(c, brc_sym_ThrowFlags), flags); }
void miss(Core& c, uint32_t side, uint32_t bits) {
  // Miss bits build up per side in ThrowMiss; they are only ORed here, never cleared.
  const uint32_t at = ThrowSides::side.at(side).in(core_addr(c, brc_sym_ThrowMiss));
  c.st_u32(at, c.ld_u32(at) | bits);
}

// Side s may throw (the THROW_FLAG_MAY_COMMAND bit) and, when IsThrow holds in range, throws.
void throw_flags_of(Core& c, uint32_t s) {
  const work_addr me = pool_work(player_works(c), s);
  const work_addr other = pool_work(player_works(c), 1 - s);
  // Neither side may be damaged, and the other must be throwable and not throw-guarding; otherwise
  // side s gets no throw bits at all.
  if (c.ld(me, CharacterWork::damageflag) != 0 || c.ld(other, CharacterWork::damageflag) != 0) return;
  if ((c.ld(other, CharacterWork::status) & STATUS_UNTHROWABLE) != 0) return;
  if (c.ld(c.ld(other, CharacterWork::player), PlayerData::throwguard) != 0) return;
  // Bits are shifted by the side, so side 0 and side 1 each hold their own copy of every flag.
  set_throw_flags(c, throw_flags(c) | (THROW_FLAG_MAY_COMMAND << s));
  if (IsThrow(c, me) == 0) return;
  const int16_t range = c.ld(core_addr(c, brc_sym_NormalThrowRanges), ThrowWords::value.at(c.ld(me, CharacterWork::idno)));
  // A throw in range needs range >= GetThrowDist: range 100 at distance 120 misses, and at
  // distance 100 it throws.
  if (range < GetThrowDist(c)) miss(c, s, THROW_MISS_NORMAL);
  else set_throw_flags(c, throw_flags(c) | (THROW_FLAG_THROWS << s));
}

void command_throw_flags_of(Core& c, uint32_t s) {
  // Needs MAY_COMMAND, which only throw_flags_of sets, so PlayerThrowFlagSet must run first in the
  // field.
  if ((throw_flags(c) & (THROW_FLAG_MAY_COMMAND << s)) == 0) return;
  const work_addr me = pool_work(player_works(c), s);
  const work_addr other = pool_work(player_works(c), 1 - s);
  const int32_t n = IsCommandThrow(c, me);
  // The command throw number is stored even when it is 0.
  c.st(core_addr(c, brc_sym_CommandThrowNo), ThrowSides::side.at(s), n);
  if (n == 0 || GetCommandThrowEnableFlag(c, n, c.ld(other, CharacterWork::idno)) == 0) return;
  const int16_t range = c.ld(core_addr(c, brc_sym_CommandThrowRanges), ThrowWords::value.at(uint32_t(n)));
  if (range < GetThrowDist(c)) miss(c, s, THROW_MISS_COMMAND);
  else set_throw_flags(c, (throw_flags(c) & ~THROW_FLAGS_BOTH_THROW) | (THROW_FLAG_COMMAND << s));
}

}  // namespace

void PlayerActionBreak(Core& c, uint32_t work) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  // The groups run in order and stop at the first that ends the pass, so a started attack keeps
  // jumps and movement from being tried.
  if (started_before_jumps(c, work, pd) || jumped(c, work, pd) || moved_and_ended(c, work)) {
    end_pass(c, work);
    return;
  }
  if (scripted_story(c)) {
    end_pass(c, work);
    return;
  }
  // Turning, or a guard that turns: either ends the pass; with neither it returns as it stands.
  if (TurnCheck(c, work) != 0 || GuardCheck(c, work, 0) != 0) end_pass(c, work);
}

void PlayerThrowFlagSet(Core& c) {
  // Cleared first so no bits from an earlier field carry over; each side then adds only its own
  // bits.
  set_throw_flags(c, 0);
  throw_flags_of(c, 0);
  throw_flags_of(c, 1);
}

void PlayerCommandThrowFlagSet(Core& c) {
  command_throw_flags_of(c, 0);
  command_throw_flags_of(c, 1);
}

int32_t PlayerCommandThrowCheck(Core& c, uint32_t work) {
  const uint32_t flags = throw_flags(c);
  // When both sides hold the command bit, neither throws; the same tie rule holds in
  // PlayerThrowCheck.
  if (airborne(c, work) || (flags & THROW_FLAGS_BOTH_COMMAND) == THROW_FLAGS_BOTH_COMMAND) return 0;
  if ((flags & (THROW_FLAG_COMMAND << c.ld(work, CharacterWork::side))) == 0) return 0;
  PlayerCommandThrowSet(c, work);
  return 1;
}

int32_t PlayerThrowCheck(Core& c, uint32_t work) {
  const uint32_t flags = throw_flags(c);
  if (airborne(c, work) || (flags & THROW_FLAGS_BOTH_THROW) == THROW_FLAGS_BOTH_THROW) return 0;
  if ((breaks_of(c, work) & CHECK_NO_THROW) != 0) return 0;
  if ((flags & (THROW_FLAG_THROWS << c.ld(work, CharacterWork::side))) == 0) return 0;
  // The thrower turns round first when IsLeft holds.
  if (IsLeft(c, work) != 0)
    c.st(work, CharacterWork::direction, uint8_t(c.ld(work, CharacterWork::direction) == 0 ? 1 : 0));
  const work_addr defender = enemy_player(c, work);
  if (c.ld(defender, CharacterWork::actno) == ACT_FAINT) FaintClear(c, defender);
  const uint16_t id = c.ld(work, CharacterWork::idno);
  // The thrower's act comes from its idno; the defender's act is read from the thrower's row,
  // indexed by the defender's idno.
  const uint16_t act = uint16_t(c.ld(core_addr(c, brc_sym_NormalThrowActs), ThrowWords::value.at(id)));
  SetActNo(c, work, act);
  const uint32_t row = ThrowVictimActs::row.at(id).in(core_addr(c, brc_sym_ThrowDefenderActs));
  SetActNo(c, defender, c.ld(row, ThrowVictimRow::by_id.at(c.ld(defender, CharacterWork::idno))));
  Tension_Add(c, work, NORMAL_THROW_TENSION);
  PlayerThrowSetSub(c, work);
  return 1;
}

namespace {
// Each function is registered with its call type and 0, so unshown code can call it through the
// runtime by table.
const core_fn_def kFunctions[] = {CORE_FN_AS(ActFn, PlayerActionBreak, 0), CORE_FN(PlayerThrowFlagSet, 0), CORE_FN(PlayerCommandThrowFlagSet, 0), CORE_FN_AS(CheckFn, PlayerThrowCheck, 0), CORE_FN_AS(CheckFn, PlayerCommandThrowCheck, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_interrupts = kFunctions;
