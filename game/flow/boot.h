// The game's boot and its one-field step: the two entry points the host calls. GameBoot runs the start
// of the game's main up to its first wait for the vertical blank, GameField one pass of its loop; the
// two together behave like main, which the Core does not carry.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The field history: a word and an 80-byte record per field for the last 20 fields, entry 0 the
// current field's. Nothing reads them; every field shifts them down one entry and clears entry 0.
inline constexpr uint32_t FIELD_HISTORY = 20;
inline constexpr uint32_t FIELD_RECORD_BYTES = 80;

struct FieldHistoryWords : brc_record<FieldHistoryWords> {
  static constexpr field_array<uint32_t, FIELD_HISTORY> word{0};
  static constexpr uint32_t bytes = 4 * FIELD_HISTORY;
};
BRC_RECORD(FieldHistoryWords, word);

// The soft reset's combination: L2, R2, L1, R1, SELECT and START, and nothing else, on either port.
inline constexpr uint32_t SOFT_RESET_BUTTONS = 0x090F;

void GameBoot(Core& c);
void GameField(Core& c);
// KR release only: from job 3 up, with the loader and the memory-card layer idle, the combination
// above turns the job into 0 (the soft reset) in this field.
void soft_reset_check(Core& c);

// The module data: the IOP image's path, the module names and the debug lines.
extern const std::span<const core_data> brc_data_boot;
