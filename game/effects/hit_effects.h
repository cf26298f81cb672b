// The hit sparks: the effects a landing hit makes at its contact point (the ripple under a player is
// in common_effects.h).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// Judge-flag bits the sparks read (the attack's `animeflags`).
inline constexpr uint32_t HIT_STRIKE = 0x1;
inline constexpr uint32_t HIT_SLASH = 0x2;
inline constexpr uint32_t HIT_BURST = 0x4;
inline constexpr uint32_t HIT_SLASH_V = 0x20;
inline constexpr uint32_t HIT_FIRE = 0x40000;
inline constexpr uint32_t HIT_LIGHTNING = 0x80000;
inline constexpr uint32_t HIT_FLASH = 0x4000000;
inline constexpr uint32_t HIT_SHORT_BURST = 0x80000000;  // with HIT_BURST

// The effect kinds a hit makes.
inline constexpr int32_t EFFECT_HIT_SPARK = 111;
inline constexpr int32_t EFFECT_STRIKE_MARK = 102;
inline constexpr int32_t EFFECT_STRIKE_MARK_HEAVY = 109;
inline constexpr int32_t EFFECT_SLASH_MARK = 103;

// The sparks and mark of a hit on the work by an attack of `flags` (animeflags) and `level` (the
// level word's low byte) at the contact point of hit slot `slot` (0..2); also the defender's fire
// and lightning palette bits and the hit flash.
void ReqHitEffect(Core& c, uint32_t work, uint32_t flags, int32_t level, int32_t slot);
// One spark at the slot's contact point when the slot holds an attacker: a horizontal slash (act 0),
// a vertical one (act 1).
void ReqHitEffectSlashH(Core& c, uint32_t work, int32_t slot);
void ReqHitEffectSlashV(Core& c, uint32_t work, int32_t slot);

extern const std::span<const core_fn_def> brc_fns_hit_sparks;
