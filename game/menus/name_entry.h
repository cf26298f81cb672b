// The high-score name entry: three letters typed under "RANK IN " in a side's credit line, one step
// a field while the side's credit record is in name entry, then written into the high-score tables.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A side's name-entry work (inside its CreditState).
struct NameEntryWork : brc_record<NameEntryWork> {
  static constexpr field_array<uint8_t, 5> name{0x00};     // four cells as shown, and the NUL after them
  static constexpr field_array<int8_t, 4> letters{0x08};   // the letter index chosen at each position
  static constexpr field<int32_t> position{0x0C};          // 0..3; NAME_DECIDED once the name is decided
  static constexpr field<int32_t> letter{0x10};            // the letter index under the cursor, 0..43
  static constexpr field<int32_t> timer{0x14};             // fields since the entry started or was decided
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(NameEntryWork, name, letters, position, letter, timer);

inline constexpr int32_t NAME_DECIDED = -1;
inline constexpr int32_t NAME_LETTERS = 44;
inline constexpr int32_t NAME_LETTER_A = 1;
inline constexpr int32_t NAME_LETTER_BACK = 42;  // the back mark: one position back
inline constexpr int32_t NAME_LETTER_END = 43;   // the end mark: the name is done
inline constexpr int32_t NAME_TIME_OUT = 1801;   // the timer value at which an entry decides itself
inline constexpr int32_t NAME_SHOWN_AFTER = 60;  // fields a decided name stays before it is stored

void NameEntryInit(Core& c, uint32_t work);
int32_t NameEntryExecute(Core& c, uint32_t work, int32_t side);  // 1 when the decided name is due
void NameEntryDecision(Core& c, uint32_t work);
// 1 while the side is in name entry (the entry stepped and drawn about x), else 0.
int32_t Cr_NameEntry(Core& c, int32_t side, int32_t x, int32_t y);

extern const std::span<const core_fn_def> brc_fns_name_entry;
extern const std::span<const core_data> brc_data_name_entry;
