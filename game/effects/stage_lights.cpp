// The glowing lights of stages 7, 8 and 9; see stage_creatures.h.
#include <array>

#include "game/battle/acts.h"
#include "game/records/battle.h"
#include "game/draw/packet.h"
#include "game/effects/creatures.h"
#include "game/effects/stage_creatures.h"
#include "game/effects/rows/stage_lights.h"

namespace {

// The blend mode that glow stores; the tests read it back as 1.
constexpr uint8_t BLEND_ADD = 1;

// Indexed by actvalue2 in SVEObj_Jirou: start groups 4 to 7 take 700, 600, 500 and 400.
constexpr std::array<int16_t, 10> kEyeLightScales = {600, 800, 800, 800, 700, 600, 500, 400, 350, 300};
constexpr auto kEyeLightScaleBytes = le_bytes(kEyeLightScales);
constexpr field_array<int16_t, kEyeLightScales.size()> kEyeLightScaleAt{0};
constexpr uint8_t kEyeLightAlpha = 250;
constexpr int32_t kEyeLightGroupFields = 6;  // each start group lights 6 fields after the one before

// Drifting lights: the acts by number.
constexpr int32_t kDriftPick = 1;                        // choose the next swing
constexpr int32_t kDriftSwing = ACT_KEEP_SPEED | 2;
// The swing, pause and fade acts are asked for with ACT_KEEP_SPEED; the fade-in test finds the x
// speed kept through the change to the pause.
constexpr int32_t kDriftPause = ACT_KEEP_SPEED | 3;
constexpr int32_t kDriftFade = ACT_KEEP_SPEED | 4;
constexpr uint8_t kDriftAlpha = 153;
constexpr int32_t kSlowSpeed = 20;   // a swing ends once braked to this
constexpr int32_t kFastSpeed = 100;  // a swing faster than this shows its fast animation

constexpr uint8_t kLampAlpha = 200;
constexpr int16_t kHighLampPriority = 480;

void glow(Core& c, uint32_t work, uint8_t alpha) {
  c.st(work, CharacterWork::blendmode, BLEND_ADD);
  c.st(work, CharacterWork::alpha, alpha);
}

// Every drift act but the first: additive at 153, at the light's own scale (kept in +18).
void drift_look(Core& c, uint32_t work) {
  glow(c, work, kDriftAlpha);
  c.st(work, CharacterWork::scalex, c.ld(work, CharacterWork::actwork));
}

void rise(Core& c, uint32_t work) {
  c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + c.ld(work, CharacterWork::yspeed));
}

int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }

// A stage 8 lamp of idno 130: placed high once, then any of its four flickers after each.
void high_lamp(Core& c, uint32_t work, int32_t animation) {
  creature_start(c, work, animation);
  if (c.ld(work, CharacterWork::acttime) == 0) c.st(work, CharacterWork::priority, kHighLampPriority);
  if (creature_anime_done(c, work)) {
    const uint32_t r = creature_seed_step(c);
    // The low two bits pick act 0 to 3, the current act included.
    SetActNoNext(c, work, int32_t(r & 3));
  }
}

}  // namespace

// In its first field (acttime 0) it takes five draws. r1 gives the x sign, the scale and the speed
// class, r2 the x distance, r3 the height, r4 the facing, and r5 the y sign; every field after
// that, it fades in.
void STSObj_Create(Core& c, uint32_t work) {
  creature_start(c, work, 1);
  if (c.ld(work, CharacterWork::acttime) == 0) {
    const uint32_t r1 = creature_seed_step(c);
    const uint32_t r2 = creature_seed_step(c);
    const int32_t x = int32_t(r2 & 1023) * 100;
    c.st(work, CharacterWork::posx, x);
    const uint32_t r3 = creature_seed_step(c);
    c.st(work, CharacterWork::posy, -int32_t(r3 & 511) * 100);
    if ((r1 & 1) != 0) c.st(work, CharacterWork::posx, -x);
    const int32_t l = int32_t(r1 & 1023);
    // Clamped to 200..1000 by adding 200 below 200: low bits 0 give 200, 199 give 399, 200 stays
    // 200, and 1001 gives 1000.
    const int16_t scale = int16_t(l < 200 ? l + 200 : l > 1000 ? 1000 : l);
    c.st(work, CharacterWork::scalex, scale);
    c.st(work, CharacterWork::actwork, scale);
    glow(c, work, 0);
    // k 0 gives x speed 40 and y speed 0; k 1, 2 and 3 give 25, 50 and 75, and 10, 20 and 30.
    const int32_t k = int32_t(r1 & 3);
    c.st(work, CharacterWork::yspeed, k * 10);
    c.st(work, CharacterWork::xspeed, k == 0 ? 40 : k * 25);
    const uint32_t r4 = creature_seed_step(c);
    if ((r4 & 1) != 0) {
      c.st(work, CharacterWork::direction, uint8_t(1));
      c.st(work, CharacterWork::xspeed, -c.ld(work, CharacterWork::xspeed));
    }
    const uint32_t r5 = creature_seed_step(c);
    if ((r5 & 1) != 0) c.st(work, CharacterWork::yspeed, -c.ld(work, CharacterWork::yspeed));
  }
  // Alpha climbs by one each field while the light rises, reaching 153 by the end of field 152;
  // the field that finds 153 asks for the pause and takes the lifetime's draw.
  const uint8_t alpha = c.ld(work, CharacterWork::alpha);
  if (alpha < kDriftAlpha) {
    c.st(work, CharacterWork::alpha, uint8_t(alpha + 1));
    rise(c, work);
  } else {
    SetActNoNext(c, work, kDriftPause);
    const uint32_t r6 = creature_seed_step(c);
    c.st(work, CharacterWork::parentact, int16_t(20));
    c.st(work, CharacterWork::pushx, int32_t(r6 & 511) + 511);  // the lifetime
  }
}

// The pick act. With the countdown at 0, it only marks the countdown -1 and waits a field.
// Otherwise four draws set a y speed of 0 to 30 with a random sign, a target x speed, the opposite
// facing, and a swing countdown of 127 to 254.
void STSObj_Flying(Core& c, uint32_t work) {
  creature_start(c, work, 0);
  drift_look(c, work);
  if (c.ld(work, CharacterWork::parentact) == 0) {
    c.st(work, CharacterWork::parentact, int16_t(-1));
    return;
  }
  const uint32_t r1 = creature_seed_step(c);
  c.st(work, CharacterWork::yspeed, int32_t(r1 & 3) * 10);
  const uint32_t r2 = creature_seed_step(c);
  // Low three bits of 0 give 125, otherwise 25 each: 3 gives 75 and 7 gives 175.
  const int32_t t = (r2 & 7) == 0 ? 125 : int32_t(r2 & 7) * 25;
  // Facing 0 takes a negative target and turns to 1; facing 1 takes a positive target and turns to
  // 0.
  if (c.ld(work, CharacterWork::direction) == 0) {
    c.st(work, CharacterWork::actvalue2, -t);  // the target x speed
    c.st(work, CharacterWork::direction, uint8_t(1));
  } else {
    c.st(work, CharacterWork::actvalue2, t);
    c.st(work, CharacterWork::direction, uint8_t(0));
  }
  const uint32_t r3 = creature_seed_step(c);
  if ((r3 & 1) != 0) c.st(work, CharacterWork::yspeed, -c.ld(work, CharacterWork::yspeed));
  const uint32_t r4 = creature_seed_step(c);
  c.st(work, CharacterWork::parentact, int16_t((r4 & 127) + 127));
  SetActNoNext(c, work, kDriftSwing);
}

// The swing act. Animation 1 shows above speed 100 either way. A slow light whose countdown is 0
// asks for the pause and returns before the lifetime is counted; a fast one brakes instead.
// Otherwise it counts down and steers.
void STSObj_Moving(Core& c, uint32_t work) {
  const int32_t f = c.ld(work, CharacterWork::xspeed);
  creature_start(c, work, magnitude(f) > kFastSpeed ? 1 : 0);
  drift_look(c, work);
  const int16_t e = c.ld(work, CharacterWork::parentact);
  const uint8_t dir = c.ld(work, CharacterWork::direction);
  bool steer = true;
  if (magnitude(f) <= kSlowSpeed) {
    if (e == 0) {
      SetActNoNext(c, work, kDriftPause);  // the swing is over: this field's life is not counted
      return;
    }
    rise(c, work);
  } else {
    rise(c, work);
    if (e == 0) {
      // Toward zero: facing 1 at -60 gives -59, facing 0 at 60 gives 59, and the countdown stays
      // 0.
      c.st(work, CharacterWork::xspeed, dir == 1 ? f + 1 : f - 1);  // braking
      steer = false;
    }
  }
  if (steer) {
    c.st(work, CharacterWork::parentact, int16_t(e - 1));
    const int32_t target = c.ld(work, CharacterWork::actvalue2);
    // One step toward the target each field: 15 aiming at 100 becomes 16, and a light already at
    // its target keeps its speed.
    if (dir == 0 && f < target) c.st(work, CharacterWork::xspeed, f + 1);
    if (dir == 1 && f > target) c.st(work, CharacterWork::xspeed, f - 1);
  }
  const int32_t life = c.ld(work, CharacterWork::pushx) - 1;
  c.st(work, CharacterWork::pushx, life);
  if (life == 0) {
    SetActNoNext(c, work, kDriftFade);
    c.st(work, CharacterWork::attackflags, uint32_t(c.ld(work, CharacterWork::alpha)));  // the alpha to fade from
  }
}

// The pause act: with animation 2 it waits until the animation ends, then asks for the pick act
// with a countdown of 63 to 126.
void STSObj_Moved(Core& c, uint32_t work) {
  creature_start(c, work, 2);
  drift_look(c, work);
  if (!creature_anime_done(c, work)) return;
  SetActNoNext(c, work, kDriftPick);
  const uint32_t r = creature_seed_step(c);
  c.st(work, CharacterWork::parentact, int16_t((r & 63) + 63));
}

// Counts the saved alpha's low byte down by one each field while rising: 3 gives alphas 2 then 1,
// and the field that finds it at 1 sets alpha 0 and STATUS_DELETE.
void STSObj_Delete(Core& c, uint32_t work) {
  creature_start(c, work, 1);
  c.st(work, CharacterWork::blendmode, BLEND_ADD);
  const uint32_t a = c.ld(work, CharacterWork::attackflags) & 0xFF;
  c.st(work, CharacterWork::alpha, uint8_t(a - 1));
  c.st(work, CharacterWork::attackflags, (a - 1) & 0xFF);
  c.st(work, CharacterWork::scalex, c.ld(work, CharacterWork::actwork));
  if (a == 1) c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
  rise(c, work);
}

void STSObj2_Main(Core& c, uint32_t work) {
  glow(c, work, 60);
  creature_start(c, work, 0);
}

// At each animation end, a draw's low bit picks act 0 or 1, so the same loop may repeat.
void SSLObj_Loop1(Core& c, uint32_t work) {
  creature_start(c, work, 0);
  glow(c, work, kLampAlpha);
  if (creature_anime_done(c, work)) {
    const uint32_t r = creature_seed_step(c);
    SetActNoNext(c, work, int32_t(r & 1));
  }
}

void SSLObj_Loop2(Core& c, uint32_t work) {
  creature_start(c, work, 1);
  glow(c, work, kLampAlpha);
  if (creature_anime_done(c, work)) SetActNoNext(c, work, 0);
}

void SSLObj3_1(Core& c, uint32_t work) { high_lamp(c, work, 0); }
void SSLObj3_2(Core& c, uint32_t work) { high_lamp(c, work, 1); }
void SSLObj3_3(Core& c, uint32_t work) { high_lamp(c, work, 2); }
void SSLObj3_4(Core& c, uint32_t work) { high_lamp(c, work, 3); }

// One draw per field: the alpha is its low byte, so lamps earlier in the pool shift which draw
// each lamp gets.
void SSLObj4_Loop(Core& c, uint32_t work) {
  const uint32_t r = creature_seed_step(c);
  glow(c, work, uint8_t(r & 255));
  creature_start(c, work, 0);
}

void SVEObj_Jirou(Core& c, uint32_t work) {
  // Only in the field where acttime equals actwork * 6 does it start its animation, take its scale
  // and glow: actwork 0 lights at once, and actwork 2 when acttime is 12.
  if (c.ld(work, CharacterWork::acttime) != c.ld(work, CharacterWork::actwork) * kEyeLightGroupFields) return;
  creature_start(c, work, 0);
  const uint32_t k = uint32_t(c.ld(work, CharacterWork::actvalue2));
  // The scale is read from core memory, so kData's table must be written to EyeLightScales first.
  c.st(work, CharacterWork::scalex, c.ld(core_addr(c, brc_sym_EyeLightScales), kEyeLightScaleAt.at(k)));
  glow(c, work, kEyeLightAlpha);
}

namespace {
// Each act function is registered as an ActFn at its address.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, STSObj_Create, 0x15EF70), CORE_FN_AS(ActFn, STSObj_Flying, 0x15F100),
    CORE_FN_AS(ActFn, STSObj_Moving, 0x15F1F8), CORE_FN_AS(ActFn, STSObj_Moved, 0x15F338),
    CORE_FN_AS(ActFn, STSObj_Delete, 0x15F3A8), CORE_FN_AS(ActFn, STSObj2_Main, 0x15F428),
    CORE_FN_AS(ActFn, SSLObj_Loop1, 0x15F710),  CORE_FN_AS(ActFn, SSLObj_Loop2, 0x15F778),
    CORE_FN_AS(ActFn, SSLObj3_1, 0x15F7D0),     CORE_FN_AS(ActFn, SSLObj3_2, 0x15F838),
    CORE_FN_AS(ActFn, SSLObj3_3, 0x15F8A0),     CORE_FN_AS(ActFn, SSLObj3_4, 0x15F908),
    CORE_FN_AS(ActFn, SSLObj4_Loop, 0x15F970),  CORE_FN_AS(ActFn, SVEObj_Jirou, 0x15F670),
};
const core_data kData[] = {{brc_sym_EyeLightScales, kEyeLightScaleBytes.data(), uint32_t(kEyeLightScaleBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_stage_lights = kFunctions;
const std::span<const core_data> brc_data_stage_lights = kData;
