// The super moves' start flash: the act that freezes both sides, darkens the stage and makes the
// flash's three effects, and those effects' acts with their drawers (a diagonal beam through the
// fighter, a swelling disc throwing sparks, a fading halo). The sparks and the tilted ring they make
// are the common effects' (common_effects.h).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// The flash's kind; its acts 1, 2 and 3 are the beam, the disc and the halo.
inline constexpr int32_t SUPER_FLASH_KIND = 119;
inline constexpr int32_t SUPER_FLASH_BEAM = 1, SUPER_FLASH_DISC = 2, SUPER_FLASH_HALO = 3;
// The hit sparks' acts the flash makes: the splash sparks (8) and the ring (9).
inline constexpr int32_t SUPER_FLASH_SPARK = 8, SUPER_FLASH_RING = 9;

// Act 0: the stop times (act variable: low byte the work's own side, high byte the other, in half
// fields), the beam, the disc and the ring; the work is gone before it is drawn.
void KAKUSEI(Core& c, uint32_t work);
void KAKUSEI2(Core& c, uint32_t work);  // the beam, 15 fields
void KAKUSEI3(Core& c, uint32_t work);  // the disc, 35 fields: sparks over its first 21, the halo at 30
void KAKUSEI4(Core& c, uint32_t work);  // the halo, 40 fields

void KakuseiEffectDraw2(Core& c, uint32_t work);  // the beam, narrowing along the facing's diagonal
void KakuseiEffectDraw3(Core& c, uint32_t work);  // the disc and its glow, fading from field 20
void KakuseiEffectDraw4(Core& c, uint32_t work);  // a ring fading both ways from its radius

extern const std::span<const core_fn_def> brc_fns_super_flash;
