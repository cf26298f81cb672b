// The common effect objects: the effects every character's moves share (hit and guard marks, splashes,
// rings, the instant-kill ready flash, the rush-cancel flash, debris, orbiting sparks), their acts, the
// perfect guard's flash, the ripple, the FR effects and the super splash's and ring's drawers.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The debris' x scales by act (boot data; the low half of each word is read).
struct DebrisScales : brc_record<DebrisScales> {
  static constexpr field_array<uint32_t, 13> scale{0};
  static constexpr uint32_t bytes = 52;
};
BRC_RECORD(DebrisScales, scale);

// The perfect-guard flash (effect 115, the side's live one again) while the work's guardflags has
// GUARD_PERFECT.
void CreatePerfectGuardEffect(Core& c, uint32_t work);
// The hit or guard mark of kind `idno` (act `act`, 0: its own) at the work's contact point of
// collision slot `slot`; nothing without a contact or with the effect pool full. The guard mark (114)
// is six works: three in the act asked, then three in act 1.
void HitMarkPut(Core& c, uint32_t work, int32_t idno, int32_t act, int32_t slot);
// The ripple under a grounded player on the water stage, unless one of the side's runs: once a field
// from the player step.
void HamonCreate(Core& c, uint32_t work);

// The acts, each run once a field by the effect pass. Each starts its animation on its first field;
// most delete the work at the animation's end, the H173-H175 marks and the ready flash on their timers.
void CMNEFFActDef(Core& c, uint32_t work);
void CMNEFFActWithJumpDef(Core& c, uint32_t work);  // falling under its gravity
void CMNEFFActWithRandPos(Core& c, uint32_t work);  // its parent offset moved by -32..31 each way
void CMNEFFActH17_H(Core& c, uint32_t work);
void CMNEFFActH17_V(Core& c, uint32_t work);
void CMNEFFActH172(Core& c, uint32_t work);
void CMNEFFActH173(Core& c, uint32_t work);
void CMNEFFActH174(Core& c, uint32_t work);  // a random angle byte and x scale 64..127
void CMNEFFActH175(Core& c, uint32_t work);
// Splashes thrown at a random angle and speed, never landing: the slash splash slowed by a twelfth a
// field, the hand-fight splash by a tenth, the super splash not slowed and started 15 fields back
// along its path. No drag in hit stop.
void CMNEFFActSlashSplash(Core& c, uint32_t work);
void CMNEFFActHandFightSplash(Core& c, uint32_t work);
void CMNEFFActKakuseiSplash(Core& c, uint32_t work);
// The super ring: its two turn angles (actvalue2, pushx) step outside hit stop.
void CMNEFFActKakuseiRing(Core& c, uint32_t work);
void CMNEFFActH17A(Core& c, uint32_t work);  // never landing
void CMNEFFActH17B(Core& c, uint32_t work);  // the same with the sky-dash ring drawn
void CMNEFFActH17C(Core& c, uint32_t work);
// The rush-cancel flash, raised to its parent's centre height, with two random start angles.
void CMNEFFActRushCancel(Core& c, uint32_t work);
// The instant-kill ready flash: scale, alpha and angle curves over 40 fields.
void CMNEFFActItigekiReady(Core& c, uint32_t work);
// An orbit about the parent (phase by actwork), never ending by itself; and its end.
void EFFK25ActDef(Core& c, uint32_t work);
void EFFK25ActDead(Core& c, uint32_t work);
// Each such effect turns on from the last one's angle (ChainedAngle) by 6,144 to 9,984 steps.
void EFFRYActDef(Core& c, uint32_t work);
// Debris launched by its act number, halved and freed of gravity by its animation's mark.
void H20_20_Act(Core& c, uint32_t work);
// The fire and lightning effects (106, 107) the work's drawflags ask for, on phases 0, 5 and 11 of 16.
void FREffectPut(Core& c, uint32_t work);

// The super splash's drawer: an additive disc and ring about the work.
void HitEffKakuseiSplashDraw(Core& c, uint32_t work);
// The super ring's drawer: 32 textured quads of a ring turned about X and Y by the act's two angles,
// its near half in front of the work and its far half behind.
void HitEffKakuseiRingDraw(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_common_effects;
