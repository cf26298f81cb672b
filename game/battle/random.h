// The game's one random generator: a 32-bit linear congruential seed (the RandomSeed row) of which
// each draw hands out the low 16 bits, and the jitter of a record's position.
#pragma once

#include <span>

#include "game/runtime/functions.h"

inline constexpr uint32_t RANDOM_MULTIPLIER = 5497;
inline constexpr uint32_t RANDOM_INCREMENT = 32681;

int32_t Random(Core& c);                              // 0..65535
void RandMove(Core& c, uint32_t work, uint32_t range);  // two draws: x, then y

extern const std::span<const core_fn_def> brc_fns_random;
