// The animals, perched creatures and floating lights of the DZ stage; see creatures_dz.h.
#include "game/effects/creatures_dz.h"

#include <array>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/links.h"
#include "game/records/battle.h"
#include "game/effects/creatures.h"
#include "game/draw/packet.h"
#include "game/effects/stage_creatures.h"
#include "game/effects/rows/creatures_dz.h"

namespace {

// Coming places the animal at ±102400, and GoHome deletes it once it is beyond that.
constexpr int32_t kEdgeX = 102400;  // where the animals come from and go home to
constexpr int32_t kStep = 300;      // 3 pixels a field
// Coming's row draw of 0 or 1 both give this row, so the nearest row comes up half the time.
constexpr int32_t kRowY = -2400;    // the nearest of the three depth rows; the others are 2 and 3 times it
// The timer Turn leaves in actwork for the act it hands over to.
constexpr int16_t kTurnFields = 10;

// Called every field by each animal act and never tested for a first field. First-field work in
// these acts keys on acttime instead.
void start(Core& c, uint32_t work, int32_t anime) { SetChangeFrameAnime(c, work, anime); }

// The act timer lives in actwork. Acts often set it for the next act just before they hand over.
int16_t timer(Core& c, uint32_t work) { return c.ld(work, CharacterWork::actwork); }
void set_timer(Core& c, uint32_t work, int32_t t) { c.st(work, CharacterWork::actwork, int16_t(t)); }
void count_down(Core& c, uint32_t work) { set_timer(c, work, timer(c, work) - 1); }

// parentact holds the act that follows a sit, turn or eating start. Standing, Mozo and GoHomeSub
// set it.
int16_t after(Core& c, uint32_t work) { return c.ld(work, CharacterWork::parentact); }
void set_after(Core& c, uint32_t work, int16_t act) { c.st(work, CharacterWork::parentact, act); }

// pushx records the side the animal came from: 0 for the left edge, 1 for the right. Coming sets
// it, and GoHome walks back toward that side.
int32_t home(Core& c, uint32_t work) { return c.ld(work, CharacterWork::pushx); }
bool facing_right(Core& c, uint32_t work) { return c.ld(work, CharacterWork::direction) == 1; }

void move_x(Core& c, uint32_t work, int32_t dx) {
  c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + dx);
}

// Sets only the delete flag and leaves the rest of the status bits as they are.
void leave(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

// An act that only plays its animation and then hands over to `next`.
void then_act(Core& c, uint32_t work, int32_t anime, int32_t next) {
  // Hands over in the field the animation reports done; until then it replays each field.
  start(c, work, anime);
  if (creature_anime_done(c, work)) SetActNoNext(c, work, next);
}
// The same, handing over to the act in +28.
void then_after(Core& c, uint32_t work, int32_t anime) { then_act(c, work, anime, after(c, work)); }

// The held animal sits just in front of its holder.
void before_parent(Core& c, uint32_t work) {
  // Takes a priority one less than the holder's. The held-animal acts call this every field, so it
  // follows changes in the holder's priority.
  const work_addr parent = c.ld(work, CharacterWork::parent);
  c.st(work, CharacterWork::priority, int16_t(c.ld(parent, CharacterWork::priority) - 1));
}

// How far a run may go on its row before the animal stops, facing +x and facing -x; a row of its
// own has no limit.
bool run_ends(Core& c, uint32_t work) {
  // Rows are compared by exact y. For example, facing right on row 2 * kRowY = -4800 a run stops
  // at x >= -17000; facing left on kRowY it stops at x <= 21000.
  const int32_t x = c.ld(work, CharacterWork::posx);
  const int32_t y = c.ld(work, CharacterWork::posy);
  if (facing_right(c, work)) {
    return (y == 3 * kRowY && x >= -20000) || (y == 2 * kRowY && x >= -17000) || (y == kRowY && x >= -13000);
  }
  return (y == 3 * kRowY && x <= 9500) || (y == 2 * kRowY && x <= 16000) || (y == kRowY && x <= 21000);
}

}  // namespace

void SDZObj_Coming(Core& c, uint32_t work) {
  start(c, work, 0);
  // acttime 0 is the act's first field; the side, the stop point and the row are drawn only then.
  if (c.ld(work, CharacterWork::acttime) == 0) {
    const uint32_t r1 = creature_seed_step(c);
    c.st(work, CharacterWork::pushx, int32_t(r1 & 1));
    if ((r1 & 1) == 0) {
      c.st(work, CharacterWork::posx, -kEdgeX);
      c.st(work, CharacterWork::direction, uint8_t(1));
      const uint32_t r2 = creature_seed_step(c);
      // From the left the stop point lies between -35000 and -86100; from the right, between 30000
      // and 81100.
      c.st(work, CharacterWork::actvalue2, -35000 - 100 * int32_t(r2 & 511));
    } else {
      c.st(work, CharacterWork::posx, kEdgeX);
      c.st(work, CharacterWork::direction, uint8_t(0));
      const uint32_t r2 = creature_seed_step(c);
      c.st(work, CharacterWork::actvalue2, 30000 + 100 * int32_t(r2 & 511));
    }
    const uint32_t r3 = creature_seed_step(c);
    const int32_t row = int32_t(r3 & 3);
    c.st(work, CharacterWork::posy, row == 0 ? kRowY : kRowY * row);
  }
  const int32_t target = c.ld(work, CharacterWork::actvalue2);
  bool arrived;
  if (home(c, work) == 0) {
    move_x(c, work, kStep);
    // Arrives in the first field strictly past the stop point. At 300 a field it can overshoot by
    // up to 300.
    arrived = c.ld(work, CharacterWork::posx) > target;
  } else {
    move_x(c, work, -kStep);
    arrived = c.ld(work, CharacterWork::posx) < target;
  }
  if (!arrived) return;
  SetActNoNext(c, work, ANIMAL_STANDING);
  const uint32_t r4 = creature_seed_step(c);
  // Standing then waits 0 to 63 fields before drawing its next act.
  set_timer(c, work, int32_t(r4 & 63));
}

// The run's last field is the one that counts its timer down to 0: the stop is asked for at once.
void SDZObj_Run(Core& c, uint32_t work) {
  start(c, work, 0);
  if (timer(c, work) >= 1) {
    move_x(c, work, facing_right(c, work) ? kStep : -kStep);
    // A run reaching its row's limit also asks for standing, but the timer is still counted down
    // in this field.
    if (run_ends(c, work)) SetActNoNext(c, work, ANIMAL_STANDING);
    count_down(c, work);
  }
  // A timer already at 0 or below on entry stops the animal without moving it.
  if (timer(c, work) <= 0) SetActNoNext(c, work, ANIMAL_STANDING);
}

void SDZObj_Standing(Core& c, uint32_t work) {
  start(c, work, 10);
  // Counts the timer down to 0 first; only then is the next act drawn.
  if (timer(c, work) > 0) {
    count_down(c, work);
    return;
  }
  // What each value of the draw's low three bits asks for: the act, the act after it (-1 unchanged)
  // and the timer's base and mask (a second draw only where there is a mask).
  struct Choice {
    int32_t act;
    int16_t after;
    int32_t base, mask;
  };
  static constexpr Choice kChoices[8] = {
      {ANIMAL_SIT, ANIMAL_FALL_ASLEEP, 256, 255}, {ANIMAL_SNIFF, -1, 256, 255},
      {ANIMAL_FIDGET, -1, 128, 255},              {ANIMAL_GO_HOME_START, -1, 0, 0},
      {ANIMAL_TURN, ANIMAL_STAND_UP, 64, 63},     {ANIMAL_SIT, ANIMAL_STAND_UP, 64, 63},
      {ANIMAL_TURN, ANIMAL_RUN, 128, 255},        {ANIMAL_FIDGET, -1, 128, 255},
  };
  const uint32_t r = creature_seed_step(c);
  // For example, r & 7 = 0 sits with falling asleep stored as the act after, and a second draw
  // sets the timer to 256 + (r2 & 255).
  const Choice& k = kChoices[r & 7];
  SetActNoNext(c, work, k.act);
  if (k.after >= 0) set_after(c, work, k.after);
  // Going home (value 3) has no mask, takes no second draw and leaves the timer as it was.
  if (k.mask == 0) return;
  const uint32_t r2 = creature_seed_step(c);
  set_timer(c, work, k.base + int32_t(r2 & uint32_t(k.mask)));
}

// Plays animation 2 once, then follows parentact. This is how Turn and GoHomeSub reach the walk
// home: both route through a sit whose parentact holds ANIMAL_GO_HOME.
void SDZObj_Sit(Core& c, uint32_t work) { then_after(c, work, 2); }

void SDZObj_Mozo(Core& c, uint32_t work) {
  start(c, work, 3);
  if (timer(c, work) > 0) {
    count_down(c, work);
    return;
  }
  const uint32_t r1 = creature_seed_step(c);
  // One draw picks running (odd) or eating (even); both take a second draw for a timer of 0 to 63
  // fields.
  if (r1 & 1) {
    const uint32_t r2 = creature_seed_step(c);
    set_timer(c, work, int32_t(r2 & 63));
    SetActNoNext(c, work, ANIMAL_RUN);
    return;
  }
  set_after(c, work, ANIMAL_EAT);
  const uint32_t r2 = creature_seed_step(c);
  set_timer(c, work, int32_t(r2 & 63));
  SetActNoNext(c, work, ANIMAL_EAT_START);
}

// Hands over to parentact, which Mozo set to ANIMAL_EAT.
void SDZObj_EatSub(Core& c, uint32_t work) { then_after(c, work, 4); }

void SDZObj_Eat(Core& c, uint32_t work) {
  start(c, work, 5);
  // The timer is counted down even in the field it is reset, so the next act finds the drawn value
  // minus one.
  if (timer(c, work) <= 0) {
    const uint32_t r = creature_seed_step(c);
    set_timer(c, work, int32_t(r & 63));
    SetActNoNext(c, work, ANIMAL_FIDGET);
  }
  count_down(c, work);
}

void SDZObj_Smel(Core& c, uint32_t work) {
  start(c, work, 6);
  // Hands over only when the timer reads exactly 0, then still counts it down, so the run starts
  // at the drawn value minus one.
  if (timer(c, work) == 0) {
    const uint32_t r = creature_seed_step(c);
    set_timer(c, work, int32_t(r & 63));
    SetActNoNext(c, work, ANIMAL_RUN);
  }
  count_down(c, work);
}

void SDZObj_SleepSub(Core& c, uint32_t work) { then_act(c, work, 7, ANIMAL_SLEEP); }

void SDZObj_Sleep(Core& c, uint32_t work) {
  start(c, work, 8);
  // Wakes in the field actwork reads exactly 0, and still decrements it in that field.
  if (timer(c, work) == 0) SetActNoNext(c, work, ANIMAL_WAKE_UP);
  count_down(c, work);
}

void SDZObj_WakeUp(Core& c, uint32_t work) { then_act(c, work, 9, ANIMAL_STANDING); }

void SDZObj_StandUp(Core& c, uint32_t work) {
  start(c, work, 1);
  if (!creature_anime_done(c, work)) return;
  // After its animation, draws a run timer of 0 to 63 fields.
  const uint32_t r = creature_seed_step(c);
  set_timer(c, work, int32_t(r & 63));
  SetActNoNext(c, work, ANIMAL_RUN);
}

void SDZObj_Turn(Core& c, uint32_t work) {
  start(c, work, 10);
  // Flips the facing and hands over in its single field. A wish to go home is routed through Sit,
  // which then reads parentact and reaches GoHome.
  c.st(work, CharacterWork::direction, uint8_t(facing_right(c, work) ? 0 : 1));
  const int16_t next = after(c, work);
  SetActNoNext(c, work, next == ANIMAL_GO_HOME ? ANIMAL_SIT : next);
  // Leaves 10 in the timer for the next act, replacing any timer drawn together with the turn.
  set_timer(c, work, kTurnFields);
}

void SDZObj_GoHomeSub(Core& c, uint32_t work) {
  start(c, work, 10);
  set_after(c, work, ANIMAL_GO_HOME);
  // Away means facing the side opposite home. For example, facing right with home 0 (it came from
  // the left edge) needs a turn before walking home.
  const bool away = facing_right(c, work) ? home(c, work) == 0 : home(c, work) == 1;
  SetActNoNext(c, work, away ? ANIMAL_TURN : ANIMAL_SIT);
}

void SDZObj_GoHome(Core& c, uint32_t work) {
  start(c, work, 0);
  // Home 1 walks +x toward +102400; home 0 walks -x toward -102400. Each deletes itself once
  // beyond its edge.
  if (home(c, work) == 1) {
    move_x(c, work, kStep);
    if (c.ld(work, CharacterWork::posx) > kEdgeX) leave(c, work);
  } else {
    move_x(c, work, -kStep);
    if (c.ld(work, CharacterWork::posx) < -kEdgeX) leave(c, work);
  }
}

void SDZObj_InDzHand1(Core& c, uint32_t work) {
  before_parent(c, work);
  start(c, work, 11);
  // Follows the holder's position point 0 every field; moves to the second hold when the holder's
  // actflags reads 1.
  SetParentPosExNo(c, work, 0);
  if (c.ld(c.ld(work, CharacterWork::parent), CharacterWork::actflags) == 1) SetActNoNext(c, work, ANIMAL_HELD_2);
}

void SDZObj_InDzHand2(Core& c, uint32_t work) {
  start(c, work, 12);
  before_parent(c, work);
  SetParentPosExNo(c, work, 0);
  // The holder's actflags value 2 releases the animal into the put act.
  if (c.ld(c.ld(work, CharacterWork::parent), CharacterWork::actflags) == 2) SetActNoNext(c, work, ANIMAL_PUT);
}

void SDZObj_DzPut(Core& c, uint32_t work) {
  before_parent(c, work);
  start(c, work, 13);
  SetLandBreakActno(c, work, ANIMAL_BYE);
}

void SDZObj_DzBye(Core& c, uint32_t work) {
  before_parent(c, work);
  start(c, work, 14);
  // A non-zero actflags is taken once: it is cleared and the facing is flipped, so only a newly
  // set flag flips the facing again.
  if (c.ld(work, CharacterWork::actflags) != 0) {
    c.st(work, CharacterWork::actflags, uint8_t(0));
    c.st(work, CharacterWork::direction, uint8_t(facing_right(c, work) ? 0 : 1));
  }
  OutSideEliminate(c, work);
}

// ---- Perched creatures and floating lights ---------------------------------------------------------

namespace {

// Act numbers the perched creature's acts pass to SetActNoNext.
constexpr int32_t kPerchRest = 0;  // the waiting act
constexpr int32_t kPerchJump = 4;  // the jump, which hands over to the act in +28

// A perched creature's next wait: 128 to 383 fields.
int16_t perch_wait(uint32_t r) { return int16_t((r & 255) + 128); }

// Counts the wait down; true when it had run out.
bool perch_waited(Core& c, uint32_t work) {
  // A wait of 0 counts as run out without being decremented, so a wait of n lasts n + 1 calls.
  const int16_t t = c.ld(work, CharacterWork::actwork);
  if (t == 0) return true;
  c.st(work, CharacterWork::actwork, int16_t(t - 1));
  return false;
}

// Back to waiting, with a new wait and a facing drawn.
void perch_again(Core& c, uint32_t work) {
  // Takes two draws: first the wait, then the facing from the low bit.
  SetActNoNext(c, work, kPerchRest);
  const uint32_t r1 = creature_seed_step(c);
  c.st(work, CharacterWork::actwork, perch_wait(r1));
  const uint32_t r2 = creature_seed_step(c);
  c.st(work, CharacterWork::direction, uint8_t(r2 & 1));
}

// The floating lights: scale, priority and y / 100 by depth row.
constexpr std::array<int16_t, 4> kLightScale = {450, 350, 250, 150};
constexpr std::array<int16_t, 4> kLightPriority = {0, 300, 465, 465};
constexpr std::array<int16_t, 4> kLightY = {0, -100, -120, -120};
constexpr auto kLightScaleBytes = le_bytes(kLightScale);
constexpr auto kLightPriorityBytes = le_bytes(kLightPriority);
constexpr auto kLightYBytes = le_bytes(kLightY);
constexpr field_array<int16_t, 4> kLightRow{0};
constexpr uint32_t kSwayBack = 0x2;   // +224: swaying to -x
constexpr uint32_t kFadedIn = 0x1;    // +224: fully in; fades out once its lifetime is past
// xspeed drifts by 1 each field. Beyond ±39, each field has a 1 in 8 draw to reverse the sway.
constexpr int32_t kSwayReach = 39;
// Alpha rises by 1 each field from 0, so fading in takes 201 fields.
constexpr uint8_t kLightFull = 201;
constexpr uint8_t BLEND_ADD = 1;

}  // namespace

void SDZObj2_Root(Core& c, uint32_t work) {
  creature_start(c, work, 0);
  // The first field only sets the wait; the jump's chance comes once the wait runs out.
  if (c.ld(work, CharacterWork::acttime) == 0) {
    const uint32_t r = creature_seed_step(c);
    c.st(work, CharacterWork::actwork, perch_wait(r));
    return;
  }
  if (!perch_waited(c, work)) return;
  const uint32_t r1 = creature_seed_step(c);
  // A new wait of 0 to 255 fields, and the act after the jump from r2 & 3, one of acts 0 to 3,
  // where 0 is the wait.
  c.st(work, CharacterWork::actwork, int16_t(r1 & 255));
  const uint32_t r2 = creature_seed_step(c);
  c.st(work, CharacterWork::parentact, int16_t(r2 & 3));
  SetActNoNext(c, work, kPerchJump);
}

void SDZObj2_Jmp(Core& c, uint32_t work) {
  creature_start(c, work, 1);
  // Hands over to parentact as Root or Swing set it.
  if (creature_anime_done(c, work)) SetActNoNext(c, work, c.ld(work, CharacterWork::parentact));
}

void SDZObj2_Swing(Core& c, uint32_t work) {
  creature_start(c, work, 2);
  if (!perch_waited(c, work)) return;
  // The jump goes with parentact 0, so after it the creature waits again with the new wait of 128
  // to 383 fields drawn here.
  SetActNoNext(c, work, kPerchJump);
  c.st(work, CharacterWork::parentact, int16_t(0));
  const uint32_t r = creature_seed_step(c);
  c.st(work, CharacterWork::actwork, perch_wait(r));
}

void SDZObj2_Smel(Core& c, uint32_t work) {
  creature_start(c, work, 3);
  if (perch_waited(c, work)) perch_again(c, work);
}

void SDZObj2_Fly(Core& c, uint32_t work) {
  creature_start(c, work, 4);
  if (creature_anime_done(c, work)) perch_again(c, work);
}

void SDZObj3_Create(Core& c, uint32_t work) {
  if (creature_start(c, work, 0)) {
    c.st(work, CharacterWork::blendmode, BLEND_ADD);
    c.st(work, CharacterWork::alpha, uint8_t(0));
    const uint32_t r1 = creature_seed_step(c);
    // x runs from -102300 to 102300 in steps of 100; the second draw picks the sign.
    const int32_t x = int32_t(r1 & 1023) * 100;
    c.st(work, CharacterWork::posx, x);
    const uint32_t r2 = creature_seed_step(c);
    if ((r2 & 1) != 0) c.st(work, CharacterWork::posx, -x);
    const uint32_t r3 = creature_seed_step(c);
    // Rising speed of -16 to -79.
    c.st(work, CharacterWork::yspeed, -16 - int32_t(r3 & 63));
    const uint32_t r4 = creature_seed_step(c);
    c.st(work, CharacterWork::slidex, 0);
    const uint32_t k = r4 & 3;
    // r4 & 3 picks the scale, priority and y row. The y table is in hundredths, so row 1 gives y =
    // -10000.
    const int16_t scale = c.ld(core_addr(c, brc_sym_DZLightScale), kLightRow.at(k));
    c.st(work, CharacterWork::scalex, scale);
    c.st(work, CharacterWork::priority, c.ld(core_addr(c, brc_sym_DZLightPriority), kLightRow.at(k)));
    c.st(work, CharacterWork::posy, c.ld(core_addr(c, brc_sym_DZLightY), kLightRow.at(k)) * 100);
    const uint32_t r5 = creature_seed_step(c);
    // The row's scale is also kept in attackflags. The fifth draw sets a lifetime of 1024 to 1535
    // fields in pushx.
    c.st(work, CharacterWork::attackflags, uint32_t(int32_t(scale)));
    c.st(work, CharacterWork::pushx, 1024 + int32_t(r5 & 511));
  }
  // slidex is the flag word cleared at creation: kSwayBack picks the sway direction and kFadedIn
  // the fade phase.
  const uint32_t phase = uint32_t(c.ld(work, CharacterWork::slidex));
  if ((phase & kSwayBack) == 0) {
    const int32_t v = c.ld(work, CharacterWork::xspeed) + 1;
    c.st(work, CharacterWork::xspeed, v);
    if (v > kSwayReach) {
      const uint32_t r = creature_seed_step(c);
      if ((r & 7) == 0) c.st(work, CharacterWork::slidex, int32_t(c.ld(work, CharacterWork::slidex) | kSwayBack));
    }
  } else {
    const int32_t v = c.ld(work, CharacterWork::xspeed) - 1;
    c.st(work, CharacterWork::xspeed, v);
    if (v < -kSwayReach) {
      const uint32_t r = creature_seed_step(c);
      if ((r & 7) == 0) c.st(work, CharacterWork::slidex, int32_t(c.ld(work, CharacterWork::slidex) & ~kSwayBack));
    }
  }
  if ((c.ld(work, CharacterWork::slidex) & kFadedIn) == 0) {
    const uint8_t alpha = uint8_t(c.ld(work, CharacterWork::alpha) + 1);
    c.st(work, CharacterWork::alpha, alpha);
    if (alpha >= kLightFull) c.st(work, CharacterWork::slidex, int32_t(c.ld(work, CharacterWork::slidex) | kFadedIn));
  } else if (c.ld(work, CharacterWork::acttime) > c.ld(work, CharacterWork::pushx)) {
    const uint8_t alpha = uint8_t(c.ld(work, CharacterWork::alpha) - 1);
    c.st(work, CharacterWork::alpha, alpha);
    if (alpha == 0) c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
  }
  SetJumpControl(c, work);  // rises at its constant speed: no acceleration, and it never lands
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, SDZObj_Coming, 0x15E100),    CORE_FN_AS(ActFn, SDZObj_Run, 0x15E208),
    CORE_FN_AS(ActFn, SDZObj_Standing, 0x15E398),  CORE_FN_AS(ActFn, SDZObj_Sit, 0x15E4F0),
    CORE_FN_AS(ActFn, SDZObj_Mozo, 0x15E538),      CORE_FN_AS(ActFn, SDZObj_EatSub, 0x15E5D8),
    CORE_FN_AS(ActFn, SDZObj_Eat, 0x15E620),       CORE_FN_AS(ActFn, SDZObj_Smel, 0x15E680),
    CORE_FN_AS(ActFn, SDZObj_SleepSub, 0x15E6E0),  CORE_FN_AS(ActFn, SDZObj_Sleep, 0x15E728),
    CORE_FN_AS(ActFn, SDZObj_WakeUp, 0x15E778),    CORE_FN_AS(ActFn, SDZObj_StandUp, 0x15E7C0),
    CORE_FN_AS(ActFn, SDZObj_Turn, 0x15E820),      CORE_FN_AS(ActFn, SDZObj_GoHomeSub, 0x15E890),
    CORE_FN_AS(ActFn, SDZObj_GoHome, 0x15E928),    CORE_FN_AS(ActFn, SDZObj_InDzHand1, 0x15E9A0),
    CORE_FN_AS(ActFn, SDZObj_InDzHand2, 0x15EA10), CORE_FN_AS(ActFn, SDZObj_DzPut, 0x15EA80),
    CORE_FN_AS(ActFn, SDZObj_DzBye, 0x15EAC0),
    CORE_FN_AS(ActFn, SDZObj2_Root, 0x15EB18),     CORE_FN_AS(ActFn, SDZObj2_Jmp, 0x15EBB0),
    CORE_FN_AS(ActFn, SDZObj2_Swing, 0x15EBF8),    CORE_FN_AS(ActFn, SDZObj2_Smel, 0x15EC58),
    CORE_FN_AS(ActFn, SDZObj2_Fly, 0x15ECD8),      CORE_FN_AS(ActFn, SDZObj3_Create, 0x15ED48),
};
// The light tables written into core memory at their symbols; SDZObj3_Create reads them by row.
const core_data kData[] = {
    {brc_sym_DZLightScale, kLightScaleBytes.data(), uint32_t(kLightScaleBytes.size())},
    {brc_sym_DZLightPriority, kLightPriorityBytes.data(), uint32_t(kLightPriorityBytes.size())},
    {brc_sym_DZLightY, kLightYBytes.data(), uint32_t(kLightYBytes.size())},
};
}  // namespace
// Exported so the stage set-up can install these acts and tables.
const std::span<const core_fn_def> brc_fns_creatures_dz = kFunctions;
const std::span<const core_data> brc_data_creatures_dz = kData;
