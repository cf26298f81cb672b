// The arcade's credit records, one per side (waiting for START, playing, the continue countdown,
// name entry): the credits' step writes them, the fight and the jobs read them.
#pragma once

#include "game/runtime/record.h"

// A side's credit record (two, 48 bytes each, at brc_sym_CreditState).
struct CreditState : brc_record<CreditState> {
  static constexpr field<int32_t> state{0x00};      // CREDIT_WAITING, CREDIT_PLAYING, ...
  static constexpr field<int32_t> countdown{0x04};  // the continue countdown in fields
  static constexpr field<int32_t> played{0x08};     // fields spent playing since the side joined
  // The rows the game-over score took in the side's character table and in the total table, -1 none.
  static constexpr field<int16_t> row_character{0x0C};
  static constexpr field<int16_t> row_total{0x0E};
  static constexpr view<int32_t> rows{0x0C};  // both rows as one word (survival and story clear it)
  static constexpr field<NameEntryWork> entry{0x10};
  static constexpr field<int32_t> character{0x28};  // whose table the score went into
  static constexpr field<int32_t> continued{0x2C};  // 1 after a continue, or when joined by the other side
  static constexpr uint32_t bytes = 48;
};
BRC_RECORD(CreditState, state, countdown, played, row_character, row_total, rows, entry, character, continued);

// Both records as the row holds them.
struct CreditStates : brc_record<CreditStates> {
  static constexpr field_array<CreditState, 2> side{0};
  static constexpr uint32_t bytes = 96;
};
BRC_RECORD(CreditStates, side);

inline constexpr int32_t CREDIT_WAITING = 0;
inline constexpr int32_t CREDIT_PLAYING = 1;
inline constexpr int32_t CREDIT_CONTINUE = 2;
inline constexpr int32_t CREDIT_NAME_ENTRY = 5;
inline constexpr int32_t CREDIT_CONTINUE_FIELDS = 1200;
inline constexpr int32_t CREDIT_FIELDS_A_COUNT = 120;  // the countdown shows countdown / 120
