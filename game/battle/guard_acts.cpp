// The common guard acts (see guard_acts.h).
#include "game/battle/guard_acts.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/guard.h"
#include "game/battle/movement.h"
#include "game/battle/tension.h"
#include "game/effects/common_effects.h"
#include "game/runtime/soft_double.h"

namespace {

// The ground stagger's per-field loss of x speed and push-back: 1000 becomes 900, 810, then 729.
constexpr ee_f64 kStdDecay{0x3FB999999999999Au};  // 0.1
// Only the air stagger's push-back uses this: 1000 becomes 850, then 722 (722.5 truncated), then
// 613.
constexpr ee_f64 kSkyDecay{0x3FC3333333333333u};  // 0.15
// Both bits must be set for a pose to count as a held perfect guard; either bit alone does not.
constexpr uint16_t kPerfectHeld = GUARD_PERFECT | GUARD_PERFECT_ON;
// The fall request: ACT_DROP with SetActNo's option bits, the same word the air acts post whenever
// they give up the guard.
constexpr int32_t kDropRequest = 0x30000 | ACT_DROP;

// v - v x factor in the game's double precision, truncated toward zero.
int32_t decayed(Core& c, int32_t v, ee_f64 factor) {
  // The game's soft double routines keep the rounding of the game's own arithmetic; truncation
  // toward zero means negative speeds shrink in size too (-1000 becomes -900, not -901).
  const ee_f64 wide = ee_soft_litodp(c, v);
  const ee_f64 part = ee_soft_dpmul(c, wide, factor);
  const ee_f64 left = ee_soft_dpsub(c, wide, part);
  return ee_soft_dptoli(c, left);
}

// Read each field, after PerfectGuardEnableCheck may have cleared the bits because tension ran out
// or the fight stopped.
bool perfect_held(Core& c, uint32_t work) {
  return (c.ld(work, CharacterWork::guardflags) & kPerfectHeld) == kPerfectHeld;
}

// Back to standing, or crouching when the act crouches.
void request_return(Core& c, uint32_t work) {
  // ground() has just forced the crouch bit, so a standing act returns to ACT_STAND even if the
  // player was crouching before.
  SetActNoNext(c, work, (c.ld(work, CharacterWork::status) & STATUS_CROUCH) ? ACT_SIT : ACT_STAND);
}

// A ground guard act: its crouch bit first, then the shared step with its animation.
void ground(Core& c, uint32_t work, bool crouch, void (*step)(Core&, uint32_t, int32_t), int32_t anime) {
  // The crouch bit is written before the step runs, so the step's return request sees this act's
  // stance.
  const uint32_t status = c.ld(work, CharacterWork::status);
  c.st(work, CharacterWork::status, crouch ? status | STATUS_CROUCH : status & ~STATUS_CROUCH);
  step(c, work, anime);
}

}  // namespace

// The pose's order matters: the enable check runs before perfect_held, so an empty tension gauge
// ends the pose in the same field, and the perfect-guard effect is made before the return is
// decided.
void CmnAct_StdGuard(Core& c, uint32_t work, int32_t anime) {
  c.st(work, CharacterWork::cancelflags, GUARD_POSE_CANCEL);
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_CROUCH_TOO);
  SetChangeFrameAnime(c, work, anime);
  PerfectGuardEnableCheck(c, work);
  CreatePerfectGuardEffect(c, work);
  // A held perfect guard keeps the pose even with no attack near; its tension drains only outside
  // hit stop.
  if (perfect_held(c, work)) {
    if (c.ld(work, CharacterWork::hitstop) == 0) Tension_Dec(c, work, TENSION_PERFECT_GUARD);
    return;
  }
  // Any type bit from the attack scan keeps the pose for another field.
  if (GetOtherAttackFlag(c, work) != 0) return;
  request_return(c, work);
}

// The stagger sets the guarding status each field and runs PerfectGuardOnCheck ahead of the enable
// check, so a perfect guard pressed during the stagger is checked against tension in the same
// field.
void CmnAct_StdGuard2(Core& c, uint32_t work, int32_t anime) {
  c.st(work, CharacterWork::cancelflags, GUARD_STAGGER_CANCEL);
  c.st(work, CharacterWork::status, (c.ld(work, CharacterWork::status) & ~STATUS_CROUCH_TOO) | STATUS_GUARDING);
  SetChangeFrameAnime(c, work, anime);
  PerfectGuardOnCheck(c, work);
  PerfectGuardEnableCheck(c, work);
  CreatePerfectGuardEffect(c, work);
  // In hit stop the x speed, the push-back and the damage effect request all stand still.
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    const int32_t x = decayed(c, c.ld(work, CharacterWork::xspeed), kStdDecay);
    c.st(work, CharacterWork::xspeed, x);
    const int32_t push = decayed(c, c.ld(work, CharacterWork::actvalue2), kStdDecay);
    c.st(work, CharacterWork::actvalue2, push);
    RqDmgEff(c, work);
  }
  // The act time reaching guardtime posts the return: guard time 0 returns on the first call,
  // guard time 1 on the second.
  if (c.ld(work, CharacterWork::acttime) >= int32_t(c.ld(work, CharacterWork::guardtime))) request_return(c, work);
}

// The air pose falls once no attack is near or the guard flags lack GUARD_AIR, unless a perfect
// guard is held.
void CmnAct_SkyGuard_(Core& c, uint32_t work, int32_t anime) {
  c.st(work, CharacterWork::cancelflags, GUARD_SKY_CANCEL);
  SetChangeFrameAnime(c, work, anime);
  PerfectGuardEnableCheck(c, work);
  CreatePerfectGuardEffect(c, work);
  if (perfect_held(c, work)) {
    if (c.ld(work, CharacterWork::hitstop) == 0) Tension_Dec(c, work, TENSION_PERFECT_GUARD_AIR);
  } else if (GetOtherAttackFlag(c, work) == 0 || (c.ld(work, CharacterWork::guardflags) & GUARD_AIR) == 0) {
    SetActNoNext(c, work, kDropRequest);
  }
  // Set every field, so landing from the pose or from its fall enters the standing pose.
  SetLandBreakActno(c, work, ACT_GUARD_V);
}

// The air stagger has no x speed decay, unlike the ground one, and JumpControl keeps the player's
// air motion going while it staggers.
void CmnAct_SkyGuard2_(Core& c, uint32_t work, int32_t anime) {
  c.st(work, CharacterWork::cancelflags, GUARD_STAGGER_CANCEL);
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_GUARDING);
  SetChangeFrameAnime(c, work, anime);
  PerfectGuardOnCheck(c, work);
  PerfectGuardEnableCheck(c, work);
  CreatePerfectGuardEffect(c, work);
  JumpControl(c, work);
  SetLandBreakActno(c, work, ACT_GUARD_V2);
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    const int32_t push = decayed(c, c.ld(work, CharacterWork::actvalue2), kSkyDecay);
    c.st(work, CharacterWork::actvalue2, push);
    // The countdown stops at 0: 0 stays 0, 1 becomes 0, 5 becomes 4, and only outside hit stop.
    const uint8_t left = c.ld(work, CharacterWork::guardtime);
    c.st(work, CharacterWork::guardtime, uint8_t((left > 1 ? left : 1) - 1));
  }
  // Either limit posts the fall: guard time 5 counts 4, then 3 and falls on the second call; guard
  // time 40 reaches 15 at act time 24 and falls then.
  if (c.ld(work, CharacterWork::acttime) > GUARD_SKY_STAGGER_LIMIT ||
      c.ld(work, CharacterWork::guardtime) < GUARD_SKY_STAGGER_LEFT)
    SetActNoNext(c, work, kDropRequest);
}

// Each wrapper only picks the crouch bit, the shared step and the animation, which is the act's
// own number.
void CmnAct_StdGuardV(Core& c, uint32_t work) { ground(c, work, false, CmnAct_StdGuard, ACT_GUARD_V); }
void CmnAct_StdGuardH(Core& c, uint32_t work) { ground(c, work, false, CmnAct_StdGuard, ACT_GUARD_H); }
void CmnAct_SitGuard(Core& c, uint32_t work) { ground(c, work, true, CmnAct_StdGuard, ACT_GUARD_SIT); }
void CmnAct_StdGuardV2(Core& c, uint32_t work) { ground(c, work, false, CmnAct_StdGuard2, ACT_GUARD_V2); }
void CmnAct_StdGuardH2(Core& c, uint32_t work) { ground(c, work, false, CmnAct_StdGuard2, ACT_GUARD_H2); }
void CmnAct_SitGuard2(Core& c, uint32_t work) { ground(c, work, true, CmnAct_StdGuard2, ACT_GUARD_SIT2); }
void CmnAct_SkyGuard(Core& c, uint32_t work) { CmnAct_SkyGuard_(c, work, ACT_GUARD_SKY); }
void CmnAct_SkyGuard2(Core& c, uint32_t work) { CmnAct_SkyGuard2_(c, work, ACT_GUARD_SKY2); }

namespace {
// The shared steps are registered plainly; the eight acts are registered as ActFn so the act
// tables can call them.
const core_fn_def kFunctions[] = {
    CORE_FN(CmnAct_StdGuard, 0),              CORE_FN(CmnAct_StdGuard2, 0),
    CORE_FN(CmnAct_SkyGuard_, 0),             CORE_FN(CmnAct_SkyGuard2_, 0),
    CORE_FN_AS(ActFn, CmnAct_StdGuardV, 0),   CORE_FN_AS(ActFn, CmnAct_StdGuardH, 0),
    CORE_FN_AS(ActFn, CmnAct_SitGuard, 0),    CORE_FN_AS(ActFn, CmnAct_StdGuardV2, 0),
    CORE_FN_AS(ActFn, CmnAct_StdGuardH2, 0),  CORE_FN_AS(ActFn, CmnAct_SitGuard2, 0),
    CORE_FN_AS(ActFn, CmnAct_SkyGuard, 0),    CORE_FN_AS(ActFn, CmnAct_SkyGuard2, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_guard_acts = kFunctions;
