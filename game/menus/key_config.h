// The key configuration page: each side assigns its pad's buttons to the game's attack buttons and to
// four combinations, and switches its pad's vibration; it runs inside the option menu and inside a
// fight's pause (where each change reaches the fighter at once). Each side's row cursor is at
// brc_sym_Opt_KeyConfig_pos (rows 0 to 12, 11 and up past the button rows), which the host reads.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

struct KeyConfigPos : brc_record<KeyConfigPos> {
  static constexpr field_array<int32_t, 2> row{0};  // by side
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(KeyConfigPos, row);

// The page's rows: 0-5 the buttons, 6-9 the combinations, then the vibration, DEFAULT and EXIT.
inline constexpr int32_t KEY_ROWS = 13;
inline constexpr int32_t KEY_BUTTON_ROWS = 10;
inline constexpr int32_t KEY_ATTACK_ROWS = 6;
inline constexpr int32_t KEY_ROW_VIBRATE = 10;
inline constexpr int32_t KEY_ROW_DEFAULT = 11;
inline constexpr int32_t KEY_ROW_EXIT = 12;

// 0 opens the page, any other value runs one field of it.
void Opt_KeyConfig(Core& c, int32_t run);
// The button the side newly pressed onto the row (0-9), with the swaps that keep each button on one
// row; outside the options also into the side's fighter.
void set_btn_execute(Core& c, int32_t side, int32_t row);

extern const std::span<const core_fn_def> brc_fns_key_config;
extern const std::span<const core_data> brc_data_key_config;
