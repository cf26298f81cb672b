// The chase effect of a fight: the stage chase counter that follows the camera's height while a
// fighter is chased, the fade of the stage's depth classes it drives (class 0 over counter 1..99,
// class 1 over 100..199 ...), and from 100 on the chase drawing over the emptied background: a
// pulsing back colour, 64 rising streaks and, from 251, six waterfalls.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// One rising streak: its life (0 or less: born again next), its fade-in, its screen x, its world y
// (1/100 pixel) and its speed.
struct ChaseStreak : brc_record<ChaseStreak> {
  static constexpr field<int16_t> life{0};
  static constexpr field<int16_t> fade_in{2};
  static constexpr field<int32_t> x{4};
  static constexpr field<int32_t> y{8};
  static constexpr field<int16_t> speed{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(ChaseStreak, life, fade_in, x, y, speed);
inline constexpr uint32_t CHASE_STREAKS = 64;
struct ChaseStreaks : brc_record<ChaseStreaks> {
  static constexpr field_array<ChaseStreak, CHASE_STREAKS> streak{0};
  static constexpr uint32_t bytes = ChaseStreak::bytes * CHASE_STREAKS;
};
BRC_RECORD(ChaseStreaks, streak);

// The translucency of depth class d: 1.0 while the effect is off, 0.0 below its level, its fade value
// at the level and 1.0 above it.
ee_f32 GetChaseTrnsl(Core& c, int32_t d);
// Counter, fade state and the six waterfalls back to the fight's start.
void ChaseInit(Core& c);
// One field of the counter (outside hit-stop) and the fade state it gives.
void ChaseFadeOutExe(Core& c);
// The chase drawing of this field (nothing below counter 100 or during a super finish).
void ChaseEffectExe(Core& c);
void ChaseEnd(Core& c);
int32_t IsChaseFade(Core& c);
// 0 while the counter is 0 or less, else counter / 100 + 1.
int32_t IsChaseEffectDraw(Core& c);
// The fade state a counter value gives.
void SetChaseTrnsl(Core& c, int32_t counter);

extern const std::span<const core_fn_def> brc_fns_chase;
