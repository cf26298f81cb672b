// KY's objects, the KYSE family (kinds 41 and 86 share one act table and one collision reaction):
// the flying projectile with the boss variant's multi-hit rule, its hit and shrinking acts, pieces
// that stick to KY's image, and pieces that circle KY on widening spirals.
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/hits.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/chars/char_contract.h"
#include "game/chars/ky.h"
#include "game/chars/object_checks.h"
#include "game/draw/sine.h"
#include "game/runtime/ee_float.h"

namespace {

// The family's acts other acts and the reaction name.
constexpr int32_t kActFly = 1;
constexpr int32_t kActHit = 2;
constexpr int32_t kActSlowed = 4;   // the reaction slows it on every contact
constexpr int32_t kActFly2 = 6;
constexpr int32_t kActRtlBurst = 27;
constexpr int32_t kActFly3 = 36;
constexpr int32_t kActSlowedOut = ACT_KEEP_XSPEED | 41;  // act 4 out of hits

constexpr uint8_t kBossHits = 3;           // the boss variant's projectile hits this often
constexpr ee_f32 kSlowdown{0x3F333333};    // 0.7: each contact keeps this much of the speed
constexpr int16_t kShrinkFirst = 950;      // the disappearing piece's first scale, then 50 less a field
constexpr int16_t kShrinkStep = 50;
constexpr int16_t kShrinkLast = 100;

// The spiral pieces keep their angle (65,536 a turn) and their radius (pixels) in two words an
// object has free.
constexpr auto kAngle = CharacterWork::actvalue2;
constexpr auto kRadius = CharacterWork::slidex;
constexpr int32_t kRadiusFirst = 110;
constexpr int16_t kSlowScale = 800;        // below this scale the spiral turns and widens slowly
constexpr int32_t kSlowTurn = 768, kSlowWiden = 5;
constexpr int32_t kFastTurn = 1536, kFastWiden = 20;
constexpr int32_t kPhaseStep = 4096;       // each unit of `actwork` starts a piece 1/16 turn on
constexpr int32_t kUnitsPerPixel = 100;
constexpr ee_f32 kHundred{0x42C80000};  // 100.0: pixels to units in single precision

bool boss_variant(Core& c, uint32_t work) { return boss_of(c, work) == 1; }

void end_to(Core& c, uint32_t work, int32_t next) {
  SetChangeFrameAnimeSameActno(c, work);
  EndtoAction(c, work, next);
}

// One more contact the projectile survives: its hit stop, the slowdown (only felt with no hit stop)
// and, for the flying acts, the attack renewed at half the damage.
void contact(Core& c, uint32_t work, bool renew, bool slow_y) {
  SetHitStop(c, work, c.ld(work, CharacterWork::animeflags), c.ld(work, CharacterWork::atklevel), 0);
  ParXSpeed(c, work, kSlowdown);
  if (slow_y) ParYSpeed(c, work, kSlowdown);
  if (!renew) return;
  RenewalCollision(c, work);
  c.st(work, CharacterWork::damage, uint8_t(c.ld(work, CharacterWork::damage) / 2));
}

bool hits_left(Core& c, uint32_t work) {
  return c.ld(work, CharacterWork::hitcount) < c.ld(work, CharacterWork::hitlimit);
}

// KY's x or y plus `offset` (units) plus `pixels` x 100, formed in single precision and truncated.
int32_t spiral_coordinate(int32_t base, ee_f32 offset, int32_t pixels) {
  const ee_f32 sum = ee_fpu_cvt_s_w(base) + offset;
  return ee_fpu_cvt_w_s(sum + ee_fpu_cvt_s_w(pixels * kUnitsPerPixel));
}

}  // namespace

void KYSEAct_00(Core& c, uint32_t work) { end_to(c, work, kActFly); }
void KYSEAct_10(Core& c, uint32_t work) { end_to(c, work, kActSlowed); }
void KYSEAct_20(Core& c, uint32_t work) { end_to(c, work, kActFly2); }
void KYSEAct_30(Core& c, uint32_t work) { end_to(c, work, kActFly3); }

void KYSEAct_Fly(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work) && boss_variant(c, work))
    c.st(work, CharacterWork::hitlimit, kBossHits);
  SetObjFlag(c, work, 1);
  SetLandBreakActno(c, work, kActHit);
  OutSideEliminate(c, work);
}

void KYSEAct_Hit(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  SetObjFlag(c, work, 1);
  c.st(work, CharacterWork::xspeed, 0);
  EndtoEliminate(c, work);
}

void KYSEAct_EntryC(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  SetParentPosEx(c, work);
  EndtoEliminate(c, work);
}

void KYSEAct_CS(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
}

void KYSEAct_RTL(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  if (c.ld(c.ld(work, CharacterWork::parent), CharacterWork::actflags) != 0) SetActNoNext(c, work, kActRtlBurst);
}

void KYSEAct_RTLDisappear(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    c.st(work, CharacterWork::scalex, kShrinkFirst);
    return;
  }
  const int16_t scale = c.ld(work, CharacterWork::scalex);
  if (scale > kShrinkLast) c.st(work, CharacterWork::scalex, int16_t(scale - kShrinkStep));
  else c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

void KYSEAct_RTLS(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) c.st(work, kRadius, kRadiusFirst);
  KY_RTLSPosSet(c, work, c.ld(work, CharacterWork::parent));
  EndtoEliminate(c, work);
}

void KY_RTLSPosSet(Core& c, uint32_t work, uint32_t parent) {
  int32_t angle = c.ld(work, kAngle);
  int32_t radius = c.ld(work, kRadius);
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    const bool slow = c.ld(work, CharacterWork::scalex) < kSlowScale;
    angle += slow ? kSlowTurn : kFastTurn;
    radius += slow ? kSlowWiden : kFastWiden;
    c.st(work, kAngle, angle);
    c.st(work, kRadius, radius);
  }
  const int32_t index = (c.ld(work, CharacterWork::actwork) * kPhaseStep + angle) & 0xFFFF;
  const ee_f32 s = G_Sin(c, index);
  const ee_f32 co = G_Cos(c, index);
  const ee_f32 r = ee_fpu_cvt_s_w(radius);
  const ee_f32 across = s * r * kHundred;
  const ee_f32 down = co * r * kHundred;
  const int16_t dx = c.ld(work, CharacterWork::linkx);
  const int16_t dy = c.ld(work, CharacterWork::linky);
  const int32_t px = c.ld(parent, CharacterWork::posx);
  const int32_t py = c.ld(parent, CharacterWork::posy);
  // Facing forward the piece circles ahead of its centre's mirror; the other way both terms turn.
  const bool forward = c.ld(work, CharacterWork::direction) == 1;
  c.st(work, CharacterWork::posx, spiral_coordinate(px, forward ? across : -across, forward ? -dx : dx));
  c.st(work, CharacterWork::posy, spiral_coordinate(py, down, dy));
}

void KYSE_ColliCheck(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::collimarks) == 0) return;
  const int32_t act = c.ld(work, CharacterWork::actno);
  if (act == kActFly || act == kActFly2 || act == kActFly3) {
    if (boss_variant(c, work) && hits_left(c, work)) contact(c, work, true, act != kActFly);
    else SetActNo(c, work, kActHit);
    return;
  }
  if (act != kActSlowed) return;
  if (boss_variant(c, work)) {
    c.st(work, CharacterWork::hitcount, uint8_t(0));
    contact(c, work, false, false);
  } else if (hits_left(c, work)) {
    contact(c, work, false, false);
  } else {
    SetActNo(c, work, kActSlowedOut);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, KYSEAct_00, 0),     CORE_FN_AS(ActFn, KYSEAct_Fly, 0),
    CORE_FN_AS(ActFn, KYSEAct_Hit, 0),    CORE_FN_AS(ActFn, KYSEAct_10, 0),
    CORE_FN_AS(ActFn, KYSEAct_20, 0),     CORE_FN_AS(ActFn, KYSEAct_30, 0),
    CORE_FN_AS(ActFn, KYSEAct_EntryC, 0), CORE_FN_AS(ActFn, KYSEAct_CS, 0),
    CORE_FN_AS(ActFn, KYSEAct_RTL, 0),    CORE_FN_AS(ActFn, KYSEAct_RTLDisappear, 0),
    CORE_FN_AS(ActFn, KYSEAct_RTLS, 0),   CORE_FN(KY_RTLSPosSet, 0),
    CORE_FN_AS(ActFn, KYSE_ColliCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_ky_objects = kFunctions;
