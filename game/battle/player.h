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

// One fighter's or object's work record; the two players' lie at the address in PlayerWork_ptr,
// side 0 first.
struct CharacterWork {
  static constexpr field<uint16_t> idno{4};     // kind: 1..18 a player's character id, 32.. objects
  static constexpr field<uint8_t> side{31};     // 0 or 1: the side the record belongs to
  static constexpr field<uint32_t> player{36};  // the side's PlayerData; 0 for a record not a player
  static constexpr uint32_t bytes = 284;
};
BRC_RECORD(CharacterWork, idno, side, player);

// A player's data: the key configuration in force, words 0..9 of a KeyConfig (the four attack
// buttons P, K, S, HS first; words 6..9 the shortcut buttons).
struct PlayerData {
  static constexpr field_array<uint32_t, 10> keymask{60};
  static constexpr uint32_t bytes = 100;
};
BRC_RECORD(PlayerData, keymask);
