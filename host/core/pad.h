// The 8-byte pad record that feeds the game's two controller ports (from controllers, the keyboard,
// input scripts and replays), its encoding into the 32-byte reply the PS2's pad library hands the
// game, the names of the 16 buttons, the four button macros, and the confirm-button swap.
#pragma once

#include <cstdint>

struct core_host;

struct pad_state {
  uint16_t buttons;   // bit i = button i held (order of pad_button_name)
  uint8_t sticks[4];  // right X, right Y, left X, left Y; 0x80 centre, 0 left/up, 255 right/down
  uint8_t analog;     // 1: the pad reports analog mode (0x73), 0: digital (0x41)
  uint8_t spare;      // not used, not compared
};
static_assert(sizeof(pad_state) == 8);

inline constexpr uint16_t PAD_CROSS = 0x40;
inline constexpr uint16_t PAD_CIRCLE = 0x20;

void pad_clear(pad_state* pad);
bool pad_equal(const pad_state& a, const pad_state& b);
// The 32-byte libpad reply; gives 32.
int pad_encode(const pad_state& pad, uint8_t reply[32]);
const char* pad_button_name(int index);   // nullptr above 15
const char* pad_button_label(int index);  // "X" for Cross
uint16_t pad_button_by_name(const char* text);

const char* macro_name(int index);         // display name, nullptr above 3
const char* macro_config_name(int index);  // settings name
int macro_by_config_name(const char* text);
void macro_default_keys(uint32_t keys[4]);  // P, K, S, HS
uint16_t macro_buttons(int index, const uint32_t keys[4]);

// 1 Cross confirms, 0 Circle, -1 not set.
int confirm_parse(const char* text);
const char* confirm_name(int value);
void confirm_reset(uint8_t latch[2]);
uint16_t confirm_apply(uint8_t latch[2], uint16_t buttons, bool swap);
// Whether the game's current screen confirms with Circle for this player (0 or 1).
bool menu_confirms(core_host* host, int player);
