// What a player's button is bound to: a short list of sources (keys, gamepad buttons and axis
// directions, plain-joystick buttons, hats and axes), their text form in brc.cfg, and the built-in
// lists. Every binding is one of the 16 pad buttons (pad_button_name order) or one of the four
// macros (indices 16-19).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/common/message.h"

struct bind_source {
  uint8_t kind;    // BIND_* below
  uint8_t detail;  // axis direction (1 / 0xFF) or hat bit (1 up, 2 right, 4 down, 8 left)
  uint16_t code;   // scancode, gamepad button or axis, joystick button, hat or axis number
};
static_assert(sizeof(bind_source) == 4);

enum : uint8_t {
  BIND_NONE = 0,      // an empty slot ends the list
  BIND_KEY = 1,       // SDL scancode
  BIND_PAD_BUTTON = 2,
  BIND_PAD_AXIS = 3,  // detail 1 positive, 0xFF negative
  BIND_JOY_BUTTON = 4,
  BIND_JOY_HAT = 5,   // detail: the hat bit
  BIND_JOY_AXIS = 6,  // detail 1 positive, 0xFF negative
};

inline constexpr int BIND_COUNT = 20;  // 16 buttons, then the macros
inline constexpr int BIND_SLOTS = 8;   // sources per binding
inline constexpr int BIND_FIRST_MACRO = 16;

// Remapping replaces the sources of one class and keeps the others: keys (0), gamepad (1),
// joystick (2); -1 for an empty or unknown kind.
int bind_class(uint8_t kind);

// One source from its text ("key:Z", "pad:south", "pad:leftx+", "joy:b3", "joy:h0.up", "joy:a1-").
// False, with *out untouched, when the text is not a source.
bool bind_parse(std::string_view text, bind_source* out);

// A comma-separated list into the eight slots (the rest emptied); blanks around items are ignored,
// empty and "none" items skipped. An item that does not parse, and every source beyond the eighth,
// is reported to `notes` under the settings key `key` and dropped. Gives the number of sources kept.
int bind_parse_list(std::string_view text, const char* key, bind_source out[BIND_SLOTS], const msg_sink* notes);

// The text form of one source (the inverse of bind_parse); "none" for an empty or malformed one.
// Always terminated when size > 0.
void format_bind(const bind_source& source, char* buf, std::size_t size);

// Whether brc.cfg gives the source back: its text form holds neither the list separator "," nor the
// comment sign "#", and reads back as the same source (SDL names a second key "Return", and a key
// without a name is written as "none").
bool bind_storable(const bind_source& source);

// The sources of a binding, up to its first empty slot, formatted and joined with ", ": as many as
// fit in max_chars characters (the first that would not, and all after it, are left out); "none"
// when there are none. out must hold max_chars + 1 bytes.
void bind_join(const bind_source list[BIND_SLOTS], char* out, std::size_t max_chars);

// The built-in source list of a binding (0-19) as text, with the keyboard sources of player 1.
const char* bind_default_text(int binding);
