// The falling leaves, the smoke, the steam pair and the walkers; see stage_creatures.h.
#include "game/battle/acts.h"
#include "game/records/battle.h"
#include "game/effects/creatures.h"
#include "game/effects/stage_creatures.h"
#include "game/system/libc.h"

namespace {

// Blend mode both steam acts store in their first field; the smoke stores 0 instead.
constexpr uint8_t BLEND_ADD = 1;

// Sets STATUS_DELETE and keeps the other status bits; the work is then released at the end of that
// field, before its animation would step.
void leave(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

void add_y(Core& c, uint32_t work, int32_t dy) {
  c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + dy);
}

// Leaves: the sway's phase (+224) and limit (+216).
constexpr int32_t kLeafFloor = 8000;
// Keeps the low 7 bits and sets bit 7, so the speed is always 128 to 255: r & 127 = 5 gives 133.
int32_t fall_speed(uint32_t r) { return int32_t((r & 127) | 128); }
// Always -128 to -255: r & 127 = 10 gives -138.
int32_t sway_limit(uint32_t r) { return -128 - int32_t(r & 127); }

// Steam: its phase (+224), 1 while it fades out.
constexpr int32_t kSteamSecond = -102400;  // where the stage makes the second steam of a pair
// Requested while the first act still runs its setup, so the two draws it makes are spent anyway.
constexpr int32_t kSteamSecondAct = 1;

// Fading in by 10 a field; from an alpha of `full` on it turns to fading out.
void steam_fade_in(Core& c, uint32_t work, uint8_t full) {
  // The test uses the alpha from before the add: with full 190 the field that finds 190 stores 200
  // and turns to fading out. An alpha of 246 or more would wrap on the add, and it sets no flag
  // then.
  const uint8_t a = c.ld(work, CharacterWork::alpha);
  c.st(work, CharacterWork::alpha, uint8_t(a + 10));
  if (a >= full && a < 246) c.st(work, CharacterWork::slidex, 1);
}

// Walkers: +18's bit 0 the direction, bit 1 the depth; +216 the scale; +220 the countdown.
constexpr int32_t kWalkSpeed = 300;
// Facing +x it leaves above 79999, facing -x below -79999.
constexpr int32_t kWalkEnd = 79999;
constexpr int32_t kWalkAct = ACT_KEEP_SPEED;
constexpr int32_t kPoseAct = ACT_KEEP_SPEED | 2;  // less the draw's low bit: act 2 or act 1

// Depth bit 1 of actwork gives 100, in front of the fighters, else 400; it is set again each field
// in every walker act.
void walker_priority(Core& c, uint32_t work) {
  c.st(work, CharacterWork::priority, int16_t((c.ld(work, CharacterWork::actwork) & 2) != 0 ? 100 : 400));
}

// On the pose's first field the scale is restored from actvalue2. When any end flag shows, it asks
// for the walk, which starts again and draws a new countdown.
void pose(Core& c, uint32_t work, int32_t animation) {
  walker_priority(c, work);
  if (creature_start(c, work, animation)) c.st(work, CharacterWork::scalex, int16_t(c.ld(work, CharacterWork::actvalue2)));
  if (creature_anime_done(c, work)) SetActNoNext(c, work, kWalkAct);
}

}  // namespace

// The leaf's x speed falls by 1 a field to its limit, then rises by 2 a field back to 0. Each turn
// draws a new fall speed, and the turn back to falling also draws a new limit. The first field
// makes three Random draws and one rand.
void SBKObj_Momiji(Core& c, uint32_t work) {
  if (creature_start(c, work, 0)) {
    const uint32_t r1 = creature_seed_step(c);
    // The first draw's bit 0 picks the depth.
    if ((r1 & 1) == 0) {
      c.st(work, CharacterWork::scalex, int16_t(750));  // a smaller leaf far behind
      c.st(work, CharacterWork::priority, int16_t(400));
    } else {
      c.st(work, CharacterWork::priority, int16_t(110));  // in front of the fighters
    }
    // rand & 1023 puts x at 0 to 102300.
    const int32_t x = clib::rand(c) & 1023;
    c.st(work, CharacterWork::posx, x * 100);
    c.st(work, CharacterWork::gravity, 0);
    c.st(work, CharacterWork::posy, -102400);
    const uint32_t r2 = creature_seed_step(c);
    c.st(work, CharacterWork::actvalue2, sway_limit(r2));
    const uint32_t r3 = creature_seed_step(c);
    c.st(work, CharacterWork::slidex, 0);
    c.st(work, CharacterWork::direction, uint8_t(1));
    c.st(work, CharacterWork::yspeed, fall_speed(r3));
  }
  // The y is checked before this field's fall, so a leaf at exactly 8000 falls once more.
  if (c.ld(work, CharacterWork::posy) > kLeafFloor) {
    leave(c, work);
    return;
  }
  if (c.ld(work, CharacterWork::slidex) == 0) {
    const int32_t v = c.ld(work, CharacterWork::xspeed) - 1;
    c.st(work, CharacterWork::xspeed, v);
    add_y(c, work, c.ld(work, CharacterWork::yspeed));
    // With a limit of -130, the speed, already -1 after the first field, reaches it 129 fields
    // later.
    if (v <= c.ld(work, CharacterWork::actvalue2)) {
      const uint32_t r = creature_seed_step(c);
      c.st(work, CharacterWork::slidex, 1);
      c.st(work, CharacterWork::yspeed, fall_speed(r));
    }
  } else {
    const int32_t v = c.ld(work, CharacterWork::xspeed) + 2;
    c.st(work, CharacterWork::xspeed, v);
    add_y(c, work, c.ld(work, CharacterWork::yspeed));
    if (v >= 0) {
      const uint32_t r1 = creature_seed_step(c);
      c.st(work, CharacterWork::actvalue2, sway_limit(r1));
      const uint32_t r2 = creature_seed_step(c);
      c.st(work, CharacterWork::slidex, 0);
      c.st(work, CharacterWork::yspeed, fall_speed(r2));
    }
  }
}

// The animation number is the act number, and the work leaves when that animation ends.
void SMYObj_Smoke(Core& c, uint32_t work) {
  creature_start(c, work, c.ld(work, CharacterWork::actno));
  if (c.ld(work, CharacterWork::acttime) == 0) {
    c.st(work, CharacterWork::xspeed, 600);
    c.st(work, CharacterWork::blendmode, uint8_t(0));
    c.st(work, CharacterWork::alpha, uint8_t(255));
    c.st(work, CharacterWork::scalex, int16_t(1000));
  }
  if (creature_anime_done(c, work)) {
    leave(c, work);
    return;
  }
  // The act moves x by the old speed, and the pass then moves it again by the new one: the first
  // field adds 600 + 590.
  const int32_t v = c.ld(work, CharacterWork::xspeed);
  c.st(work, CharacterWork::xspeed, v - 10);
  c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + v);
  add_y(c, work, -180);
  c.st(work, CharacterWork::scalex, int16_t(c.ld(work, CharacterWork::scalex) + 200));
  // 255 becomes 250 at the first field and 0 after 51 fields; the next field stores 251.
  c.st(work, CharacterWork::alpha, uint8_t(c.ld(work, CharacterWork::alpha) - 5));  // wraps below 0
}

void SJMObj_Steam1(Core& c, uint32_t work) {
  creature_start(c, work, 0);
  if (c.ld(work, CharacterWork::acttime) == 0) {
    c.st(work, CharacterWork::blendmode, BLEND_ADD);
    c.st(work, CharacterWork::alpha, uint8_t(0));
    c.st(work, CharacterWork::scalex, int16_t(1000));
    // A steam made at -102400 asks for the second act but still runs this setup to its end.
    if (c.ld(work, CharacterWork::posx) == kSteamSecond) SetActNoNext(c, work, kSteamSecondAct);
    c.st(work, CharacterWork::posx, 25500);
    c.st(work, CharacterWork::posy, -52000);
    const uint32_t r1 = creature_seed_step(c);
    // The x speed is 0, 25, 50 or 75, with its sign from the second draw's bit 0.
    c.st(work, CharacterWork::xspeed, int32_t(r1 & 3) * 25);
    const uint32_t r2 = creature_seed_step(c);
    if ((r2 & 1) != 0) c.st(work, CharacterWork::xspeed, -c.ld(work, CharacterWork::xspeed));
    c.st(work, CharacterWork::yspeed, 100);
    c.st(work, CharacterWork::slidex, 0);
    add_y(c, work, -100);
  } else {
    // Rises by yspeed, 100, a field. Once fading out, alpha drops 1 and the scale grows 20 a field
    // until alpha 0 removes it.
    add_y(c, work, -c.ld(work, CharacterWork::yspeed));
    if (c.ld(work, CharacterWork::slidex) == 1) {
      const uint8_t alpha = c.ld(work, CharacterWork::alpha);
      if (alpha == 0) {
        leave(c, work);
        return;
      }
      c.st(work, CharacterWork::alpha, uint8_t(alpha - 1));
      c.st(work, CharacterWork::scalex, int16_t(c.ld(work, CharacterWork::scalex) + 20));
      return;
    }
  }
  steam_fade_in(c, work, 190);
}

// Makes no draws. It fades in to 100 (full 90), then loses 1 alpha on odd act times only and grows
// 10 a field.
void SJMObj_Steam2(Core& c, uint32_t work) {
  creature_start(c, work, 0);
  if (c.ld(work, CharacterWork::acttime) == 0) {
    c.st(work, CharacterWork::blendmode, BLEND_ADD);
    c.st(work, CharacterWork::alpha, uint8_t(0));
    c.st(work, CharacterWork::slidex, 0);
    c.st(work, CharacterWork::xspeed, 150);
    c.st(work, CharacterWork::yspeed, 100);
    c.st(work, CharacterWork::scalex, int16_t(1500));
    c.st(work, CharacterWork::posx, 7000);
    c.st(work, CharacterWork::posy, -24100);
  } else {
    add_y(c, work, -c.ld(work, CharacterWork::yspeed));
    if (c.ld(work, CharacterWork::slidex) == 1) {
      const uint8_t alpha = c.ld(work, CharacterWork::alpha);
      if (alpha == 0) {
        leave(c, work);
        return;
      }
      c.st(work, CharacterWork::scalex, int16_t(c.ld(work, CharacterWork::scalex) + 10));
      if ((c.ld(work, CharacterWork::acttime) & 1) != 0) c.st(work, CharacterWork::alpha, uint8_t(alpha - 1));
      return;
    }
  }
  steam_fade_in(c, work, 90);
}

void SPOObj_Walk(Core& c, uint32_t work) {
  // Bit 0 of actwork sets the facing, and facing 1 walks toward -x. pushx holds the countdown, 63
  // to 190.
  if (creature_start(c, work, 0)) {
    c.st(work, CharacterWork::scalex, int16_t(c.ld(work, CharacterWork::actvalue2)));
    const int16_t variant = c.ld(work, CharacterWork::actwork);
    c.st(work, CharacterWork::direction, uint8_t(variant & 1));
    c.st(work, CharacterWork::xspeed, (variant & 1) != 0 ? -kWalkSpeed : kWalkSpeed);
    const uint32_t r = creature_seed_step(c);
    c.st(work, CharacterWork::pushx, int32_t(r & 127) + 63);
  }
  const int32_t left = c.ld(work, CharacterWork::pushx);
  c.st(work, CharacterWork::pushx, left - 1);
  walker_priority(c, work);
  // Fires when the stored count was already 0, so a countdown of n poses on the n+1th field, the
  // creation field included.
  if (left == 0) {
    const uint32_t r = creature_seed_step(c);
    // The draw's low bit picks act 1 (stand) or act 2 (stop).
    SetActNoNext(c, work, kPoseAct - int32_t(r & 1));
    c.st(work, CharacterWork::xspeed, 0);
  }
  const uint8_t dir = c.ld(work, CharacterWork::direction);
  const int32_t x = c.ld(work, CharacterWork::posx);
  // Checked every field, the posing one too.
  if ((dir == 0 && x > kWalkEnd) || (dir == 1 && x < -kWalkEnd)) leave(c, work);
}

void SPOObj_Stand(Core& c, uint32_t work) { pose(c, work, 1); }
void SPOObj_Stop(Core& c, uint32_t work) { pose(c, work, 2); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, SBKObj_Momiji, 0x15D8A8), CORE_FN_AS(ActFn, SMYObj_Smoke, 0x15E050),
    CORE_FN_AS(ActFn, SJMObj_Steam1, 0x15F460), CORE_FN_AS(ActFn, SJMObj_Steam2, 0x15F588),
    CORE_FN_AS(ActFn, SPOObj_Walk, 0x15FE38),   CORE_FN_AS(ActFn, SPOObj_Stand, 0x15FF60),
    CORE_FN_AS(ActFn, SPOObj_Stop, 0x15FFD8),
};
}  // namespace
// A span over the static array, which stays valid for the whole run.
const std::span<const core_fn_def> brc_fns_creatures_small = kFunctions;
