/*
 * Converts binding sources to and from their text form: "key:<scancode name>", "pad:<button or
 * axis with + or ->" and "joy:b<n>", "joy:h<n>.<direction>" or "joy:a<n><sign>". bind_parse picks
 * parse_key, parse_pad or parse_joy by the prefix, and bind_parse_list splits a comma list into
 * the fixed slots, reporting the items it cannot keep. format_bind goes the other way and checks
 * the positional button names before SDL's. bind_storable sends a source through format_bind and
 * back through bind_parse to test the round trip, and bind_join formats a whole slot list up to
 * its first empty slot.
 */
#include "host/app/bindings.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Gamepad buttons we name by position, because SDL's own names for them ("a", "paddle1") depend on
// the controller's labels.
struct named_button {
  const char* name;
  uint16_t button;
};
// Both parse_pad and format_bind search this table before asking SDL, so a button listed here is
// always written by its positional name and read back from it.
constexpr named_button kNamedButtons[] = {
    {"south", SDL_GAMEPAD_BUTTON_SOUTH},         {"east", SDL_GAMEPAD_BUTTON_EAST},
    {"west", SDL_GAMEPAD_BUTTON_WEST},           {"north", SDL_GAMEPAD_BUTTON_NORTH},
    {"r4", SDL_GAMEPAD_BUTTON_RIGHT_PADDLE1},    {"l4", SDL_GAMEPAD_BUTTON_LEFT_PADDLE1},
    {"r5", SDL_GAMEPAD_BUTTON_RIGHT_PADDLE2},    {"l5", SDL_GAMEPAD_BUTTON_LEFT_PADDLE2},
};

struct hat_dir {
  const char* name;
  uint8_t bit;
};
// Each bit is the detail value of a BIND_JOY_HAT source; format_bind writes "none" for a detail
// that is not exactly one of these four bits.
constexpr hat_dir kHatDirs[] = {{"up", 1}, {"right", 2}, {"down", 4}, {"left", 8}};

// Indexed by binding number: the 16 pad buttons, then the four macros from BIND_FIRST_MACRO. Each
// string is bind_parse_list input. "none" gives an empty list, and the macro lists carry no
// joystick sources.
constexpr const char* kDefaults[BIND_COUNT] = {
    "key:E, pad:lefttrigger+, joy:b6",                                  // l2
    "key:R, pad:righttrigger+, joy:b7",                                 // r2
    "key:Q, pad:leftshoulder, joy:b4",                                  // l1
    "key:W, pad:rightshoulder, joy:b5",                                 // r1
    "key:S, pad:north, joy:b3",                                         // triangle
    "key:X, pad:east, joy:b2",                                          // circle
    "key:Z, pad:south, joy:b1",                                         // x
    "key:A, pad:west, joy:b0",                                          // square
    "key:Right Shift, pad:back, joy:b8",                                // select
    "none",                                                             // l3
    "none",                                                             // r3
    "key:Return, pad:start, joy:b9",                                    // start
    "key:Up, pad:dpup, pad:lefty-, joy:h0.up, joy:a1-",                 // up
    "key:Right, pad:dpright, pad:leftx+, joy:h0.right, joy:a0+",        // right
    "key:Down, pad:dpdown, pad:lefty+, joy:h0.down, joy:a1+",           // down
    "key:Left, pad:dpleft, pad:leftx-, joy:h0.left, joy:a0-",           // left
    "key:D, pad:leftstick, pad:l4",                                     // p_and_k
    "key:F, pad:rightstick, pad:r4",                                    // s_and_hs
    "key:C, pad:touchpad, pad:l5",                                      // p_k_s
    "key:V, pad:r5",                                                    // p_k_s_hs
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs count as blanks here; other whitespace stays part of the item.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal number below 256 at the front of s, consumed. False when there is no digit or the
// number is too big.
bool take_number(std::string_view& s, uint16_t* out) {
  uint32_t n = 0;
  size_t i = 0;
  // The check runs after every digit, so "256" fails at its third digit, "007" gives 7, and a long
  // run of digits can never overflow n.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    n = n * 10 + uint32_t(s[i] - '0');
    if (n > 255) return false;
    ++i;
  }
  // No digit at all, as in "b" alone or "h.up", fails, and s is not consumed.
  if (i == 0) return false;
  s.remove_prefix(i);
  *out = uint16_t(n);
  return true;
}

// "+" or "-" as an axis direction.
bool take_sign(std::string_view& s, uint8_t* out) {
  if (s.empty() || (s[0] != '+' && s[0] != '-')) return false;
  *out = s[0] == '+' ? 1 : 0xFF;
  s.remove_prefix(1);
  return true;
}

bool parse_key(std::string_view name, bind_source* out) {
  // Copied because SDL needs a NUL-terminated string and a string_view need not end in one.
  const std::string text(name);
  const SDL_Scancode sc = SDL_GetScancodeFromName(text.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) return false;
  *out = {BIND_KEY, 0, uint16_t(sc)};
  return true;
}

bool parse_pad(std::string_view name, bind_source* out) {
  for (const named_button& b : kNamedButtons) {
    if (name == b.name) {
      *out = {BIND_PAD_BUTTON, 0, b.button};
      return true;
    }
  }
  // A trailing sign marks an axis direction: "leftx+" gives the axis leftx with detail 1. If the
  // name without its sign is not an axis, the whole name, sign included, falls through to the
  // button lookup below.
  if (name.size() >= 2 && name.size() <= 31 && (name.back() == '+' || name.back() == '-')) {
    const std::string axis(name.substr(0, name.size() - 1));
    const SDL_GamepadAxis a = SDL_GetGamepadAxisFromString(axis.c_str());
    if (a != SDL_GAMEPAD_AXIS_INVALID) {
      *out = {BIND_PAD_AXIS, uint8_t(name.back() == '+' ? 1 : 0xFF), uint16_t(a)};
      return true;
    }
  }
  // Anything else, an axis name without its sign among them, must be one of SDL's button names.
  const std::string text(name);
  const SDL_GamepadButton b = SDL_GetGamepadButtonFromString(text.c_str());
  if (b == SDL_GAMEPAD_BUTTON_INVALID) return false;
  *out = {BIND_PAD_BUTTON, 0, uint16_t(b)};
  return true;
}

// A letter, then a number below 256, then a suffix that depends on the letter: nothing for b,
// ".up", ".right", ".down" or ".left" for h, and a sign for a. For example "h0.up" gives
// BIND_JOY_HAT with detail 1 and code 0, and "a1-" gives BIND_JOY_AXIS with detail 0xFF and code
// 1.
bool parse_joy(std::string_view s, bind_source* out) {
  if (s.empty()) return false;
  const char what = s[0];
  s.remove_prefix(1);
  uint16_t n = 0;
  if (!take_number(s, &n)) return false;
  switch (what) {
    case 'b':
      // Trailing text such as "b3x" rejects the whole item.
      if (!s.empty()) return false;
      *out = {BIND_JOY_BUTTON, 0, n};
      return true;
    case 'h':
      if (s.empty() || s[0] != '.') return false;
      s.remove_prefix(1);
      for (const hat_dir& d : kHatDirs) {
        if (s == d.name) {
          *out = {BIND_JOY_HAT, d.bit, n};
          return true;
        }
      }
      return false;
    case 'a': {
      uint8_t dir = 0;
      if (!take_sign(s, &dir) || !s.empty()) return false;
      *out = {BIND_JOY_AXIS, dir, n};
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Pad buttons and pad axes share a class, as do the three joystick kinds. A remap to a gamepad
// axis therefore replaces the gamepad button sources too.
int bind_class(uint8_t kind) {
  switch (kind) {
    case BIND_KEY:
      return 0;
    case BIND_PAD_BUTTON:
    case BIND_PAD_AXIS:
      return 1;
    case BIND_JOY_BUTTON:
    case BIND_JOY_HAT:
    case BIND_JOY_AXIS:
      return 2;
    default:
      return -1;
  }
}

bool bind_parse(std::string_view text, bind_source* out) {
  // The result is built in a local and copied out only on success, so *out is left as it was. Text
  // without one of the three prefixes fails.
  bind_source s{};
  bool ok = false;
  if (text.starts_with("key:"))
    ok = parse_key(text.substr(4), &s);
  else if (text.starts_with("pad:"))
    ok = parse_pad(text.substr(4), &s);
  else if (text.starts_with("joy:"))
    ok = parse_joy(text.substr(4), &s);
  if (ok) *out = s;
  return ok;
}

int bind_parse_list(std::string_view text, const char* key, bind_source out[BIND_SLOTS], const msg_sink* notes) {
  // All eight slots are zeroed first, so every slot past count has kind BIND_NONE (0), the empty
  // slot that ends the list for bind_join.
  std::memset(out, 0, sizeof(bind_source) * BIND_SLOTS);
  int count = 0;
  while (true) {
    // When find gives npos, substr takes the rest of the text, so the last item is handled in the
    // same pass before the loop breaks. For example "key:Z, none, ,pad:south" keeps two sources
    // and skips the other two items without a note.
    const size_t comma = text.find(',');
    const std::string_view item = trim(text.substr(0, comma));
    if (!item.empty() && item != "none") {
      bind_source s{};
      // A ninth source that parses also ends up in the else branch, because count has already
      // reached BIND_SLOTS, and it gets the same note as a bad item.
      if (count < BIND_SLOTS && bind_parse(item, &s)) {
        out[count++] = s;
      } else {
        // %.*s prints the item by its length because the trimmed view has no terminator of its
        // own.
        msg_note(notes,
                 "brc: %s: \"%.*s\" is not a binding (key:<name>, pad:<button or axis+->, joy:b<n> / "
                 "joy:h<n>.up / joy:a<n>+): ignored\n",
                 key ? key : "", int(item.size()), item.data());
      }
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return count;
}

void format_bind(const bind_source& s, char* buf, std::size_t size) {
  // With no room there is nowhere to put even the terminator.
  if (size == 0) return;
  switch (s.kind) {
    case BIND_KEY: {
      const char* name = SDL_GetScancodeName(SDL_Scancode(s.code));
      // A scancode with no name, or an empty one, falls through to "none", which bind_parse_list
      // skips when it reads the text back.
      if (name && *name) {
        std::snprintf(buf, size, "key:%s", name);
        return;
      }
      break;
    }
    case BIND_PAD_BUTTON: {
      for (const named_button& b : kNamedButtons) {
        if (b.button == s.code) {
          std::snprintf(buf, size, "pad:%s", b.name);
          return;
        }
      }
      // Buttons not in the positional table use SDL's own name for them.
      const char* name = SDL_GetGamepadStringForButton(SDL_GamepadButton(s.code));
      if (name) {
        std::snprintf(buf, size, "pad:%s", name);
        return;
      }
      break;
    }
    case BIND_PAD_AXIS: {
      const char* name = SDL_GetGamepadStringForAxis(SDL_GamepadAxis(s.code));
      if (name) {
        // Detail 1 is written as '+' and any other value as '-'.
        std::snprintf(buf, size, "pad:%s%c", name, s.detail == 1 ? '+' : '-');
        return;
      }
      break;
    }
    case BIND_JOY_BUTTON:
      std::snprintf(buf, size, "joy:b%d", int(s.code));
      return;
    case BIND_JOY_HAT:
      for (const hat_dir& d : kHatDirs) {
        if (d.bit == s.detail) {
          std::snprintf(buf, size, "joy:h%d.%s", int(s.code), d.name);
          return;
        }
      }
      break;
    case BIND_JOY_AXIS:
      // The same sign rule as gamepad axes: detail 1 gives '+', anything else gives '-'.
      std::snprintf(buf, size, "joy:a%d%c", int(s.code), s.detail == 1 ? '+' : '-');
      return;
    default:
      break;
  }
  std::snprintf(buf, size, "none");
}

// A text holding ',' or '#' is refused before it is parsed. Otherwise the text must parse back to
// the same kind, detail and code. A key with no name formats as "none", which bind_parse rejects,
// so such a key is not storable.
bool bind_storable(const bind_source& s) {
  char text[64];
  format_bind(s, text, sizeof text);
  if (std::strpbrk(text, ",#")) return false;
  bind_source back{};
  return bind_parse(text, &back) && back.kind == s.kind && back.detail == s.detail && back.code == s.code;
}

void bind_join(const bind_source list[BIND_SLOTS], char* out, std::size_t max_chars) {
  std::size_t len = 0;
  out[0] = '\0';
  // The walk stops at the first BIND_NONE slot or after eight slots.
  for (int i = 0; i < BIND_SLOTS && list[i].kind != BIND_NONE; ++i) {
    char one[64];
    format_bind(list[i], one, sizeof one);
    // The cost includes the ", " separator except before the first item. With max_chars 12,
    // "key:Z" takes 5, and "pad:south" would add 11 for a total of 16 > 12, so the output stays
    // "key:Z".
    const std::size_t add = std::strlen(one) + (len ? 2 : 0);
    // break rather than continue: once one source does not fit, the shorter ones after it are left
    // out too, so the sources never come out of order.
    if (len + add > max_chars) break;
    if (len) std::memcpy(out + len, ", ", 2);
    std::memcpy(out + len + (len ? 2 : 0), one, std::strlen(one));
    len += add;
    out[len] = '\0';
  }
  // "none" is copied with its terminator, 5 bytes, which fits max_chars + 1 only when max_chars is
  // at least 4. With less room an empty list leaves out as "".
  if (len == 0 && max_chars >= 4) std::memcpy(out, "none", 5);
}

const char* bind_default_text(int binding) {
  // Any binding number outside 0 to BIND_COUNT - 1 gives "none".
  return binding >= 0 && binding < BIND_COUNT ? kDefaults[binding] : "none";
}
