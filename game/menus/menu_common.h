// What the front-end menus share: the pads' button words as the menus read them, the menu repeat
// over the per-pad counters in sc (a held direction acts on its first field, then on every fourth
// field from the 21st), the decide/cancel keys and the menu sounds, one item of a menu in the DC
// font (bright under the cursor, dim otherwise, faint when disabled) with its credit-font choices,
// and the start of a screen's fade-out to black.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"

// Button bits of PadWork's words (game/system/pads.h has the directions).
inline constexpr uint32_t BUTTON_L2 = 0x0001;
inline constexpr uint32_t BUTTON_R2 = 0x0002;
inline constexpr uint32_t BUTTON_L1 = 0x0004;
inline constexpr uint32_t BUTTON_R1 = 0x0008;
inline constexpr uint32_t BUTTON_TRIANGLE = 0x0010;
inline constexpr uint32_t BUTTON_CIRCLE = 0x0020;
inline constexpr uint32_t BUTTON_CROSS = 0x0040;
inline constexpr uint32_t BUTTON_SQUARE = 0x0080;
inline constexpr uint32_t BUTTON_START = 0x0800;

inline constexpr uint32_t MENU_DECIDE = BUTTON_START | BUTTON_CIRCLE;
inline constexpr uint32_t MENU_CANCEL = BUTTON_CROSS;
inline constexpr uint32_t MENU_SKIP = BUTTON_START | BUTTON_CIRCLE | BUTTON_R2;

inline constexpr int32_t SOUND_MENU_MOVE = 55;
inline constexpr int32_t SOUND_MENU_DECIDE = 57;
inline constexpr int32_t SOUND_MENU_CANCEL = 59;  // also a refused choice
inline constexpr int32_t SOUND_MENU_STEP = 6;     // a value stepped

// DC-font shades of a menu item (FontDrawDC's alpha argument): 255, 96 and 16 as alpha bytes.
inline constexpr int32_t MENU_SHADE_CURSOR = 1;
inline constexpr int32_t MENU_SHADE_OTHER = 160;
inline constexpr int32_t MENU_SHADE_OFF = 240;
// Credit-font alphas of a row's choices.
inline constexpr int32_t MENU_CHOICE_ON = 255;
inline constexpr int32_t MENU_CHOICE_OTHER = 80;
inline constexpr int32_t MENU_CHOICE_OFF = 16;

// The pad's held and newly pressed words (pad 0 or 1; another pad traps).
uint32_t menu_held(Core& c, int32_t pad);
uint32_t menu_pressed(Core& c, int32_t pad);
void menu_clear_pressed(Core& c, int32_t pad);
// Nonzero when one of the mask's buttons was newly pressed on either pad.
bool menu_pressed_any(Core& c, uint32_t mask);

// One field of the pad's repeat counter while a direction is held: true when the direction acts now
// (the counter is 0, or above 16 and a multiple of 4); the counter grows by 1 either way.
bool menu_repeat_step(Core& c, int32_t pad);
void menu_repeat_clear(Core& c, int32_t pad);

// A menu's directions on one pad: the index in `keys` of the first one held (each entry a mask of
// buttons that count as that key) when the repeat lets it act this field, else -1; with none held
// the pad's counter returns to 0.
int32_t menu_repeat_pad(Core& c, int32_t pad, std::initializer_list<uint32_t> keys);

// A menu's directions on both pads: keys in order, each tested on pad 0, then pad 1; the pad found
// steps its counter. With none held, both counters return to 0.
struct menu_key {
  int32_t key = -1;  // the index of the key held, -1 none
  int32_t pad = -1;  // the pad holding it
  bool acts = false;  // the repeat lets it act this field
};
menu_key menu_repeat_both(Core& c, std::initializer_list<uint32_t> keys);

// A cursor moved by one over n items, wrapping at both ends.
inline int32_t menu_wrap(int32_t cursor, int32_t step, int32_t n) {
  const int32_t next = cursor + step;
  return next < 0 ? n - 1 : next >= n ? 0 : next;
}

// The DC-font shade of an item: under the cursor, another, or disabled.
inline int32_t menu_shade(bool at_cursor, bool enabled = true) {
  return !enabled ? MENU_SHADE_OFF : at_cursor ? MENU_SHADE_CURSOR : MENU_SHADE_OTHER;
}
// One menu item: its text in DC font `font` at (x, y), depth z.
void menu_item(Core& c, uint32_t text, bool at_cursor, ee_f32 x, ee_f32 y, ee_f32 z, int32_t font = 1,
               bool enabled = true);
// One choice of a row in the credit font: alpha 255 for the chosen one, 80 for the others, 16 on a
// disabled row.
void menu_choice(Core& c, uint32_t text, bool chosen, int32_t x, int32_t y, ee_f32 z, bool enabled = true);

// Bit 0x4 of g_info's flag word set or cleared: while set no challenger can join (the screens that
// run inside a fight and end with a job change).
void menu_join_blocked(Core& c, bool on);

// A fade-out to black over `fields`, written into the fade state as the screens do it themselves:
// length, value 1.0, state out, end flag and HUD flag 0, then the colour state at full brightness.
// The end command is left as it is (a screen that wants it 0 sets it with SetFadeEndCommand).
void menu_fade_out(Core& c, int32_t fields);
// The same at the length in force.
void menu_fade_out(Core& c);
