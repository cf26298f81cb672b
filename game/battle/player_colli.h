// The player collision check: what the collision pass recorded turned into consequences for one
// player each field (its own attack's hit stop and cancel rights; for each attack that reached it the
// character's hooks, damage or guard damage, the reaction act, speeds, tension, effects and sounds),
// and a work's one extra collision box.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

void PlayerColliCheck(Core& c, uint32_t work);
// Gives the work one extra box from the shared pool (its old one freed first); none when all are taken.
void SetExCollision(Core& c, uint32_t work, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t kind);

inline constexpr uint8_t HIT_RESULT_HIT = 255;
inline constexpr uint8_t HIT_RESULT_GUARDED = 254;
inline constexpr uint8_t HIT_RESULT_CLASH = 246;
inline constexpr uint8_t HIT_MARK_AIR_CLASS = 10;  // `damageflag` of an attack of class 1

extern const std::span<const core_fn_def> brc_fns_player_colli;
extern const std::span<const core_data> brc_data_player_colli;
