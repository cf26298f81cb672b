// The per-side play parameters a character's play data fills (at brc_sym_PlayParam): two chain-table
// addresses, then 40 rows of four s16 slots, slot 0 side 0's and slot 1 side 1's. Rows are named by
// the first module that reads them.
#pragma once

#include "game/runtime/record.h"

struct PlayParamRow : brc_record<PlayParamRow> {
  static constexpr field_array<int16_t, 4> slot{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(PlayParamRow, slot);

struct PlayParam : brc_record<PlayParam> {
  static constexpr field_array<uint32_t, 2> chain{0};
  static constexpr field_array<PlayParamRow, 40> rows{8};
  static constexpr uint32_t bytes = 328;
};
BRC_RECORD(PlayParam, chain, rows);

inline constexpr uint32_t PLAY_PARAM_FAINT_LIMIT = 23;  // the round start's faint limit

// The side's slot of a row.
constexpr field<int16_t, false, PlayParam> play_param(uint32_t row, uint32_t side) {
  return {PlayParam::rows.at(row).off + PlayParamRow::slot.at(side).off};
}

// Fills the side's slots from a character's animation stream header (not built yet).
void set_PlayDat(Core& c, int32_t side, uint32_t stream);
