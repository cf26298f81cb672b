// Movement: the physics of players, objects and effects. Built so far: the jump step of the pools'
// passes and the player's hit-back speed. Positions and speeds are in 1/100 pixel (per field); y
// grows downwards and the floor is posy 0.
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

// The hit-back growth count (PlayerData::damagetime) from which each factor holds.
inline constexpr uint16_t HIT_BACK_GROWTH_2_0 = 840;
inline constexpr uint16_t HIT_BACK_GROWTH_1_7 = 600;
inline constexpr uint16_t HIT_BACK_GROWTH_1_4 = 420;
inline constexpr uint16_t HIT_BACK_GROWTH_1_2 = 300;

inline constexpr uint8_t JUMP_FREEZE_X = 0x2;  // PlayerData::jumpflags: inertia and x movement stand
inline constexpr uint8_t JUMP_HOVER = 0x10;    // no gravity while airkeep is 0; airkeep never runs out
inline constexpr uint32_t STATUS_NO_LANDING = 0x100000;  // an object that jump control never lands
inline constexpr uint32_t CANCEL_LANDED = 0x40;

void JumpControlMain(Core& c, uint32_t work);
void SetHitBackXSpeed(Core& c, uint32_t work, int32_t speed);

extern const std::span<const core_fn_def> brc_fns_movement;
