// The key configuration page: each side's row cursor (at brc_sym_Opt_KeyConfig_pos, rows 0 to 12,
// 11 and up past the button rows). Fields are added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"

struct KeyConfigPos : brc_record<KeyConfigPos> {
  static constexpr field_array<int32_t, 2> row{0};  // by side
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(KeyConfigPos, row);
