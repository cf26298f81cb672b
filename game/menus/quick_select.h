// The quick select (job 15, SHORT CUT on): the character names as a plain list on a dark green
// gradient, a cursor per side, the sides joining and choosing through the modes' quick-select parts;
// then a fade whose gradient darkens (and stays darker from one visit to the next), and the hand-over
// to the mode's next job (survival straight to the fight).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A side's cursor record: the chosen character (0 none), the cursor's row and column (0 left, 1
// right), the chosen colour (-1 none).
struct QuickSelectRecord : brc_record<QuickSelectRecord> {
  static constexpr field<int32_t> chosen{0};
  static constexpr field<int32_t> row{4};
  static constexpr field<int32_t> column{8};
  static constexpr field<int32_t> colour{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(QuickSelectRecord, chosen, row, column, colour);
struct QuickSelectRecords : brc_record<QuickSelectRecords> {
  static constexpr field_array<QuickSelectRecord, 2> side{0};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(QuickSelectRecords, side);

// A row of the name list: the short name (zero-padded), the character id and where the name stands.
struct QuickSelectName : brc_record<QuickSelectName> {
  static constexpr field_array<uint8_t, 16> name{0};
  static constexpr field<int32_t> id{16};
  static constexpr field<int32_t> x{20};
  static constexpr field<int32_t> y{24};
  static constexpr uint32_t bytes = 28;
};
BRC_RECORD(QuickSelectName, name, id, x, y);
inline constexpr uint32_t QUICK_SELECT_NAMES = 18;
struct QuickSelectNames : brc_record<QuickSelectNames> {
  static constexpr field_array<QuickSelectName, QUICK_SELECT_NAMES> row{0};
  static constexpr uint32_t bytes = QUICK_SELECT_NAMES * QuickSelectName::bytes;
};
BRC_RECORD(QuickSelectNames, row);

void QuickSelectMain(Core& c);  // job 15

extern const std::span<const core_fn_def> brc_fns_quick_select;
extern const std::span<const core_data> brc_data_quick_select;
