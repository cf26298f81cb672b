// The KR stage's birds; see stage_creatures.h. For these birds direction 1 faces +x.
#include "game/battle/acts.h"
#include "game/records/battle.h"
#include "game/effects/creatures.h"
#include "game/effects/stage_creatures.h"

namespace {

// The walking bird's stretch of ground.
constexpr int32_t kStretchFrom = 62501;
// Both ends are inclusive: Stand and Walk treat 62501 and 71999 as inside, so 62500 and 72000 are
// the first positions past either end.
constexpr int32_t kStretchTo = 71999;
// Stored as xspeed on every walking field: +50 facing +x, -50 otherwise.
constexpr int32_t kWalkSpeed = 50;

// The flying bird: its speed runs up by 1 a field to 120 and back; +220 is the step.
constexpr int32_t kTopSpeed = 120;
// Neither 0 nor ±1, so when the speed is 0 Fly can tell a turn's hand-over from the ±1 step left
// by a flight that has slowed to a stop.
constexpr int32_t kTurnStep = 256;  // the step a turn leaves: the next flight's first speed x 256
constexpr int32_t kClimb = 50;      // take-off and landing, a field
// Fly picks kTurnToMinus when facing +x and kTurnToPlus otherwise.
constexpr int32_t kFly = 3, kTurnToPlus = 4, kTurnToMinus = 5, kTakeoff = 6, kLanding = 7;

// Zeroes only xspeed, so Takeoff and Landing keep the yspeed they set.
void stand_still(Core& c, uint32_t work) { c.st(work, CharacterWork::xspeed, 0); }

// Zeroes both speeds, for the perched flying bird and its turns.
void hover(Core& c, uint32_t work) {
  stand_still(c, work);
  c.st(work, CharacterWork::yspeed, 0);
}

// A finished animation hands over to `act`.
void then(Core& c, uint32_t work, int32_t animation, int32_t act) {
  creature_start(c, work, animation);
  stand_still(c, work);
  if (creature_anime_done(c, work)) SetActNoNext(c, work, act);
}

// Looking about: act 1 again unless the draw's bits 1 and 2 are both set, then act 0.
void face(Core& c, uint32_t work) {
  creature_start(c, work, 1);
  stand_still(c, work);
  if (!creature_anime_done(c, work)) return;
  const uint32_t r = creature_seed_step(c);
  SetActNoNext(c, work, (r & 6) == 6 ? 0 : 1);
}

bool facing_plus(Core& c, uint32_t work) { return c.ld(work, CharacterWork::direction) == 1; }

}  // namespace

// Draws only when the standing animation is done, and the low two bits pick the act. Near the
// stretch ends, a walk that would leave the ground becomes looking about instead. For x = 65000: 2
// gives act 2 facing +x or act 4 facing -x, and 3 gives act 5 facing +x or act 2 facing -x. At x =
// 72000 a 2 gives act 1, and at x = 62500 a 3 gives act 1.
void SKRObj_Stand(Core& c, uint32_t work) {
  creature_start(c, work, 0);
  stand_still(c, work);
  if (!creature_anime_done(c, work)) return;
  const uint32_t r = creature_seed_step(c);
  const int32_t x = c.ld(work, CharacterWork::posx);
  const bool plus = facing_plus(c, work);
  int32_t act;
  switch (r & 3) {
    case 0: act = 0; break;
    case 1: act = 1; break;
    case 2: act = x <= kStretchTo ? (plus ? 2 : 4) : 1; break;
    default: act = x < kStretchFrom ? 1 : (plus ? 5 : 2); break;
  }
  SetActNoNext(c, work, act);
}

void SKRObj_Face(Core& c, uint32_t work) { face(c, work); }

// Sets the speed every field, even outside the stretch. Inside it, a finished step draws r & 1: 0
// walks on in act 2, and 1 ends in act 3. Past an end facing away it ends at once without a draw,
// as at x = 72000 facing +x. Facing back in, it keeps walking undrawn until it is inside again.
void SKRObj_Walk(Core& c, uint32_t work) {
  creature_start(c, work, 2);
  const bool plus = facing_plus(c, work);
  c.st(work, CharacterWork::xspeed, plus ? kWalkSpeed : -kWalkSpeed);
  const int32_t x = c.ld(work, CharacterWork::posx);
  if (x >= kStretchFrom && x <= kStretchTo) {
    if (creature_anime_done(c, work)) {
      const uint32_t r = creature_seed_step(c);
      SetActNoNext(c, work, 2 + int32_t(r & 1));
    }
  } else if ((x > kStretchTo && plus) || (x < kStretchFrom && !plus)) {
    SetActNoNext(c, work, 3);
  }
}

// These play their animation, then hand over: the walk's end goes back to standing, and either
// turn goes into walking.
void SKRObj_WalkEnd(Core& c, uint32_t work) { then(c, work, 3, 0); }
void SKRObj_LtoR(Core& c, uint32_t work) { then(c, work, 4, 2); }
void SKRObj_RtoL(Core& c, uint32_t work) { then(c, work, 5, 2); }

// Like the walking bird's stand, without walking: 0 stays, 1 or 2 looks about, and 3 turns by
// facing (act 5 facing +x, act 4 facing -x). Both turns return to act 0.
void SKRObj2_Stand(Core& c, uint32_t work) {
  creature_start(c, work, 0);
  stand_still(c, work);
  if (!creature_anime_done(c, work)) return;
  const uint32_t r = creature_seed_step(c);
  const uint32_t k = r & 3;
  SetActNoNext(c, work, k == 0 ? 0 : k < 3 ? 1 : facing_plus(c, work) ? 5 : 4);
}

void SKRObj2_Face(Core& c, uint32_t work) { face(c, work); }
void SKRObj2_LtoR(Core& c, uint32_t work) { then(c, work, 4, 0); }
void SKRObj2_RtoL(Core& c, uint32_t work) { then(c, work, 5, 0); }

// Only a bird facing +x takes off: 1 or 2 takes off facing +x but looks about (act 1) facing -x,
// and 3 gives act 2 facing +x and act 1 facing -x.
void SKRObj3_Stand(Core& c, uint32_t work) {
  creature_start(c, work, 0);
  hover(c, work);
  if (!creature_anime_done(c, work)) return;
  const uint32_t r = creature_seed_step(c);
  const bool plus = facing_plus(c, work);
  const uint32_t k = r & 3;
  SetActNoNext(c, work, k == 0 ? 0 : k < 3 ? (plus ? kTakeoff : 1) : (plus ? 2 : 1));
}

// Plays animation 1 perched, then stands again without a draw; StandRtoL does the same with
// animation 2.
void SKRObj3_StandLtoR(Core& c, uint32_t work) {
  creature_start(c, work, 1);
  hover(c, work);
  if (creature_anime_done(c, work)) SetActNoNext(c, work, 0);
}

void SKRObj3_StandRtoL(Core& c, uint32_t work) {
  creature_start(c, work, 2);
  hover(c, work);
  if (creature_anime_done(c, work)) SetActNoNext(c, work, 0);
}

// The speed is xspeed and the step is kept in pushx. At ±120 the step is reversed and the speed
// moves one back; between those limits the step is added each field. At speed 0 the step decides
// what follows: 0 starts at +1, ±256 starts at ±1, and the ±1 left after slowing holds the bird at
// 0 until its animation is done, then turns it. From a stop, the speed is 1 after the first field,
// 120 on the 120th and 0 on the 240th.
void SKRObj3_Fly(Core& c, uint32_t work) {
  creature_start(c, work, 3);
  // A flight keeps its height.
  c.st(work, CharacterWork::yspeed, 0);
  const int32_t b = c.ld(work, CharacterWork::xspeed);
  const int32_t step = c.ld(work, CharacterWork::pushx);
  if (b >= kTopSpeed) {
    c.st(work, CharacterWork::pushx, -1);
    c.st(work, CharacterWork::xspeed, b - 1);
  } else if (b <= -kTopSpeed) {
    c.st(work, CharacterWork::pushx, 1);
    c.st(work, CharacterWork::xspeed, b + 1);
  } else if (b != 0) {
    c.st(work, CharacterWork::xspeed, b + step);
  } else if (step == 0) {
    c.st(work, CharacterWork::xspeed, 1);
    c.st(work, CharacterWork::pushx, 1);
  } else if (step == kTurnStep || step == -kTurnStep) {
    // 256 / 256 = 1 and -256 / 256 = -1; the same value becomes the step, so the run heads away
    // from 0.
    const int32_t first = core_div_s32(step, kTurnStep);
    c.st(work, CharacterWork::xspeed, first);
    c.st(work, CharacterWork::pushx, first);
  } else if (creature_anime_done(c, work)) {  // slowed to a stop: turn once the wing beat ends
    SetActNoNext(c, work, facing_plus(c, work) ? kTurnToMinus : kTurnToPlus);
    // Clears the step; the turn writes ±256 when it flies on.
    c.st(work, CharacterWork::pushx, 0);
  }
}

// After the turn to +x, a set r & 1 lands, and a clear one flies on with step +256, so the next
// flight starts at +1.
void SKRObj3_FlyLtoR(Core& c, uint32_t work) {
  creature_start(c, work, 4);
  hover(c, work);
  if (!creature_anime_done(c, work)) return;
  const uint32_t r = creature_seed_step(c);
  if ((r & 1) != 0) {
    SetActNoNext(c, work, kLanding);
  } else {
    SetActNoNext(c, work, kFly);
    c.st(work, CharacterWork::pushx, kTurnStep);
  }
}

// The turn to -x always flies on without a draw, with step -256, so the next flight starts at -1.
void SKRObj3_FlyRtoL(Core& c, uint32_t work) {
  creature_start(c, work, 5);
  hover(c, work);
  if (!creature_anime_done(c, work)) return;
  SetActNoNext(c, work, kFly);
  c.st(work, CharacterWork::pushx, -kTurnStep);
}

// Moves posy up 50 itself on each field, the last one included. It then flies with step 0, so the
// first flight after a take-off starts at +1.
void SKRObj3_Takeoff(Core& c, uint32_t work) {
  creature_start(c, work, 6);
  stand_still(c, work);
  c.st(work, CharacterWork::yspeed, -kClimb);
  c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) - kClimb);
  if (!creature_anime_done(c, work)) return;
  SetActNoNext(c, work, kFly);
  c.st(work, CharacterWork::pushx, 0);
  c.st(work, CharacterWork::yspeed, 0);
}

// Mirrors Takeoff, moving posy down 50 a field, then perches in act 0 with yspeed cleared.
void SKRObj3_Landing(Core& c, uint32_t work) {
  creature_start(c, work, 7);
  stand_still(c, work);
  c.st(work, CharacterWork::yspeed, kClimb);
  c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + kClimb);
  if (!creature_anime_done(c, work)) return;
  SetActNoNext(c, work, 0);
  c.st(work, CharacterWork::yspeed, 0);
}

namespace {
// Lists every act as an ActFn entry; brc_fns_creatures_kr exposes this table.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, SKRObj_Stand, 0x160050),      CORE_FN_AS(ActFn, SKRObj_Face, 0x1601C0),
    CORE_FN_AS(ActFn, SKRObj_Walk, 0x160240),       CORE_FN_AS(ActFn, SKRObj_WalkEnd, 0x160348),
    CORE_FN_AS(ActFn, SKRObj_LtoR, 0x1603A0),       CORE_FN_AS(ActFn, SKRObj_RtoL, 0x1603F8),
    CORE_FN_AS(ActFn, SKRObj2_Stand, 0x160450),     CORE_FN_AS(ActFn, SKRObj2_Face, 0x160528),
    CORE_FN_AS(ActFn, SKRObj2_LtoR, 0x1605A8),      CORE_FN_AS(ActFn, SKRObj2_RtoL, 0x160600),
    CORE_FN_AS(ActFn, SKRObj3_Stand, 0x160658),     CORE_FN_AS(ActFn, SKRObj3_StandLtoR, 0x160758),
    CORE_FN_AS(ActFn, SKRObj3_StandRtoL, 0x1607B8), CORE_FN_AS(ActFn, SKRObj3_Fly, 0x160818),
    CORE_FN_AS(ActFn, SKRObj3_FlyLtoR, 0x160908),   CORE_FN_AS(ActFn, SKRObj3_FlyRtoL, 0x160988),
    CORE_FN_AS(ActFn, SKRObj3_Takeoff, 0x1609E0),   CORE_FN_AS(ActFn, SKRObj3_Landing, 0x160A48),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_creatures_kr = kFunctions;
