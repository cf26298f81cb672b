// Hit stop, hit reactions and guard reactions: what a connecting attack does to the defender (its
// stop, reaction act, hit-back, guard stun) and to the attacker (tension, push-back), the presentation
// of a hit or a guard (medal, spark, sound, voice) and the score medal.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// `AttackAttr::animeflags` bits the hit rules read.
inline constexpr uint32_t HIT_SPECIAL = 0x4;
inline constexpr uint32_t HIT_NO_PRESENTATION = 0x40;
inline constexpr uint32_t HIT_NEVER_COUNTER = 0x200;
inline constexpr uint32_t HIT_BACK_HALF = 0x10000;     // with HIT_BACK_NONE: x1.5
inline constexpr uint32_t HIT_BACK_NONE = 0x20000;
inline constexpr uint32_t HIT_NO_STOP = 0x100000;
inline constexpr uint32_t HIT_HALF_STOP = 0x200000;
inline constexpr uint32_t HIT_OVERDRIVE = 0x4000000;

// The reaction kinds the collision check picks for SetHitParam.
inline constexpr int32_t HIT_REACT_STANDING = 0;
inline constexpr int32_t HIT_REACT_CROUCHING = 1;
inline constexpr int32_t HIT_REACT_DOWN = 2;  // knocked down or hit in the air
inline constexpr int32_t HIT_REACT_THROW = 3;  // throw damage: no reaction act

// Freezes the work for the hit stop of `level`'s hit level (never shortening one that runs); with
// `counter_check` nonzero a counter hit takes the counter table's length and is announced.
void SetHitStop(Core& c, uint32_t work, uint32_t flags, int32_t level, int32_t counter_check);
// The hit player's reaction act (by `type`, HIT_REACT_*), hit-back and state; the attacker's tension.
// `attr` is the hit's AttackAttr copy.
void SetHitParam(Core& c, uint32_t work, int32_t type, uint32_t attr);
// The guarding player's guard stun, just guard, hit-back and the attacker's push-back; `level` is the
// low byte of the attack's level word.
void SetGuardParam(Core& c, uint32_t work, int32_t level, uint32_t attr);
// The presentation of a hit or a guard of hit slot `slot` (0..2) on the defender.
void RequestHit(Core& c, uint32_t work, uint32_t flags, int32_t level, int32_t slot);
void RequestGuard(Core& c, uint32_t work, uint32_t flags, int32_t level, int32_t slot);
// The score medal of a hit on the player at `point` (a hitpos entry's address, or 0: above the
// player); `attr` the hit's AttackAttr copy.
void MedalPut(Core& c, uint32_t work, uint32_t point, uint32_t attr);
// Gives the work a hit-back speed when the hit came from a player or from an object acting for one;
// 1 when it did.
int32_t SetHitBack(Core& c, uint32_t work, uint32_t from, int32_t speed);

extern const std::span<const core_fn_def> brc_fns_hits;
extern const std::span<const core_data> brc_data_hits;
