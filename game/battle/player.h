// The fighters: each side's character id, and the round start of both fighters and their records
// (the records themselves are in records.h).
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The character id of each side's fighter (at brc_sym_PlayerCharacterId).
struct PlayerCharacterId : brc_record<PlayerCharacterId> {
  static constexpr field_array<int16_t, 2> side{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(PlayerCharacterId, side);

inline constexpr int32_t PLAYER_START_X = 14400;  // each fighter starts 144 pixels from the centre
inline constexpr uint16_t PLAYER_START_IMAGE = 11;
inline constexpr int16_t PLAYER_FULL_TENSION = 10000;

void PlayerParaInit(Core& c);

extern const std::span<const core_fn_def> brc_fns_player;

// The fighters' set-up after loading, their per-field step and the player information display (not
// built yet).
void PlayerInit(Core& c);
void PlayerExecute(Core& c);
void PlayerInfoDisp(Core& c);
// The player's speed magnitude before its input is read (not built yet).
void PlayerSpeedCalc(Core& c, uint32_t work);
