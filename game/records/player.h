// Each side's fighter by character id, read wherever a side's character matters (the fight, its
// drawing, its sounds, the menus).
#pragma once

#include "game/runtime/record.h"

// The character id of each side's fighter (at brc_sym_PlayerCharacterId).
struct PlayerCharacterId : brc_record<PlayerCharacterId> {
  static constexpr field_array<int16_t, 2> side{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(PlayerCharacterId, side);
