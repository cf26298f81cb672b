// The key configuration's helpers that the key configuration page and the fight use: the vibration
// toggle, the defaults back, the names of the assigned buttons, and the battle messages' picture
// loader the game reaches through its tables (a side's buttons into its fighter, set_activebtn, is
// declared with training's functions in training.h).
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The button names' table (KeyConfigButtons): a text address per bit of a one-bit mask, 0x01 first.
struct KeyConfigButtonNames : brc_record<KeyConfigButtonNames> {
  static constexpr field_array<uint32_t, 8> by_bit{0};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(KeyConfigButtonNames, by_bit);

// What emess_init keeps: the message file's address and the system sprites its three sets went to.
struct EmessWork : brc_record<EmessWork> {
  static constexpr field<uint32_t> file{0};
  static constexpr field_array<int16_t, 3> sprite{4};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(EmessWork, file, sprite);
// The message file as linked: up to three picture sets' addresses (0 none).
struct EmessFile : brc_record<EmessFile> {
  static constexpr field_array<uint32_t, 3> set{0};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(EmessFile, set);

// On row 11 ("DEFAULT") with Circle or R2 newly pressed on the side's pad: the side's defaults back,
// and outside the options into its fighter's buttons too.
void set_default(Core& c, int32_t side, int32_t row);
// On row 10 ("VIBRATE") with Left or Right newly pressed on the side's pad: its vibration flips.
void set_purupuru(Core& c, int32_t side, int32_t row);
// The names of the side's entries 0..9 that hold one button among 0x01..0x80, in the small font.
void disp_activebtn(Core& c, int32_t side);
// File 184 into the second player buffer, linked, and its picture sets into system sprites.
void emess_init(Core& c);
void kousi_disp(Core& c);  // nothing

extern const std::span<const core_fn_def> brc_fns_key_defaults;
