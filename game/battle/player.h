// The fight's players as the system layer reads them. Fields are added by the first module that needs
// them.
#pragma once

#include "game/battle/addresses.h"
#include "game/runtime/record.h"

// The character id of each side's fighter (at brc_sym_PlayerCharacterId).
struct PlayerCharacterId {
  static constexpr field_array<int16_t, 2> side{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(PlayerCharacterId, side);
