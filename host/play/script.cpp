/*
 * Parses an input script into a list of events (button holds for both players, stick values, shot
 * names, quit) and plays it back one frame at a time. bcs_load reads a file whole and
 * bcs_parse_bytes cuts it into lines and strips comments. parse_line then splits each line into
 * tokens and appends an event. Letter bindings and facings live in a parse_state only while
 * parsing, so every event carries finished bits. bcs_frame moves the playback cursor (next event,
 * remaining hold, current pads and stick). bcs_play_to calls it up to a target frame count and
 * gathers the shot names met along the way.
 */
#include "host/play/script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/message.h"
#include "host/core/pad.h"
#include "host/storage/fs.h"

namespace {

// EV_HOLD serves both "wait" lines and button lines.
enum : uint8_t { EV_HOLD = 0, EV_STICK = 1, EV_SHOT = 2, EV_QUIT = 3 };

constexpr uint16_t PAD_UP = 0x1000, PAD_RIGHT = 0x2000, PAD_DOWN = 0x4000, PAD_LEFT = 0x8000;
// n counts the bytes before the LF, so at most 511 bytes plus a NUL reach the line buffer.
constexpr std::size_t kLineLimit = 512;  // a line this long (without its LF) or longer is refused
constexpr int kMaxTokens = 8;
// Keeps each name of the list within parse_input's part buffer, NUL included.
constexpr std::size_t kNamesLimit = 127;  // a '+' list of button names
constexpr uint32_t kFirstEvents = 256;
// The stick value bcs_frame reports until the first stick event.
constexpr uint32_t kStickStart = 0x7F7F7F7Fu;

}  // namespace

// One parsed command: frames is the hold length; p1 and p2 are finished button bits; name is a
// strdup'd shot name owned by the script, null for other kinds; line feeds bcs_line.
struct bcs_event {
  uint8_t kind;
  uint32_t frames;
  uint16_t p1;
  uint16_t p2;
  uint8_t stick[4];
  uint32_t line;
  char* name;
};

// next indexes the next unread event, hold counts the frames the current pads stay after this one,
// and frames counts bcs_frame calls. shots lists the names met since the last bcs_play_to, each
// ended by a NUL, the list ended by an empty name.
struct bcs_script {
  bcs_event* events;
  uint32_t count;
  uint32_t capacity;
  uint32_t next;
  uint32_t hold;
  uint16_t p1;
  uint16_t p2;
  uint32_t stick;
  uint64_t frames;
  uint32_t line;
  int state;
  char shots[BCS_SHOT_ROOM];
  std::size_t shots_used;
};

namespace {

// The bindings and facings while a script is parsed; the events keep finished bits only.
struct parse_state {
  // Defaults until a map line rebinds them; bits are looked up as each line is parsed, so a map
  // affects only the lines after it.
  uint16_t letter[5] = {0x80, 0x40, 0x10, 0x20, 0x08};  // P K S H D
  // Index 0 is set by face, 1 by face2; true means facing left.
  bool left[2] = {false, false};
};

int letter_index(char c) {
  switch (c) {
    case 'P':
      return 0;
    case 'K':
      return 1;
    case 'S':
      return 2;
    case 'H':
      return 3;
    case 'D':
      return 4;
    default:
      return -1;
  }
}

// CR counts as a separator, so CRLF line endings leave no stray byte in the last token.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Decimal digits only, below `limit`.
bool parse_number(const char* text, uint64_t limit, uint32_t* out) {
  // Fails as soon as the value reaches limit, so v stays below 2^32 and cannot overflow; with
  // limit 256, 255 passes and 256 fails. Leading zeros pass.
  if (!*text) return false;
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + uint64_t(*p - '0');
    if (v >= limit) return false;
  }
  *out = uint32_t(v);
  return true;
}

// Numpad directions for a player facing right; one facing left swaps Left and Right.
uint16_t numpad(char digit, bool left) {
  static constexpr uint16_t kRight[9] = {PAD_DOWN | PAD_LEFT, PAD_DOWN, PAD_DOWN | PAD_RIGHT, PAD_LEFT, 0, PAD_RIGHT,
                                         PAD_UP | PAD_LEFT,   PAD_UP,   PAD_UP | PAD_RIGHT};
  // digit must be '1' to '9'; '5' gives no direction.
  uint16_t bits = kRight[digit - '1'];
  // Facing left, 6 gives PAD_LEFT and 3 gives down-left, while 8 and 2 are unchanged.
  if (left && (bits & (PAD_LEFT | PAD_RIGHT))) bits ^= PAD_LEFT | PAD_RIGHT;
  return bits;
}

// A player's button text: numpad notation, or pad button names joined by '+'. False when invalid.
bool parse_input(const parse_state& ps, int player, const char* text, uint16_t* out) {
  const std::size_t length = std::strlen(text);
  uint16_t bits = 0;
  // Text without '+' is notation unless it is a button name of two or more characters, so a single
  // character is always notation: "6P" gives right plus letter P's binding.
  if (!std::strchr(text, '+') && !(length >= 2 && pad_button_by_name(text))) {
    for (const char* p = text; *p; ++p) {
      const int letter = letter_index(*p);
      if (*p >= '1' && *p <= '9')
        bits |= numpad(*p, ps.left[player]);
      else if (letter >= 0)
        bits |= ps.letter[letter];
      else
        return false;
    }
    *out = bits;
    return true;
  }
  // With no leading or trailing '+' and no "++", every part is non-empty; the length bound keeps
  // each part within part.
  if (length > kNamesLimit || text[0] == '+' || text[length - 1] == '+' || std::strstr(text, "++")) return false;
  char part[kNamesLimit + 1];
  for (const char* p = text; *p;) {
    const std::size_t n = std::strcspn(p, "+");
    std::memcpy(part, p, n);
    part[n] = '\0';
    const uint16_t bit = pad_button_by_name(part);
    if (!bit) return false;
    bits |= bit;
    p += n;
    if (*p == '+') ++p;
  }
  *out = bits;
  return true;
}

// A "map" token: a letter, '=', a pad button name.
bool parse_binding(parse_state* ps, const char* token) {
  const int letter = letter_index(token[0]);
  // A one-character token has NUL at token[1], so it fails here.
  if (letter < 0 || token[1] != '=') return false;
  const uint16_t bit = pad_button_by_name(token + 2);
  if (!bit) return false;
  ps->letter[letter] = bit;
  return true;
}

bool plain_file_name(const char* name) {
  // Rejects any path separator and the two directory names, so a shot name cannot point into
  // another directory.
  return !std::strpbrk(name, "/\\") && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Splits a line (its comment cut off) in place into at most kMaxTokens tokens, the last taking the
// rest of the line without its trailing separators.
int split(char* line, char* tokens[kMaxTokens]) {
  int n = 0;
  char* p = line;
  while (n < kMaxTokens) {
    while (is_separator(*p)) ++p;
    if (!*p) break;
    tokens[n++] = p;
    // The eighth token keeps its inner separators: "a b c d e f g h i" ends with "h i", so
    // commands with a fixed token count reject extra words.
    if (n == kMaxTokens) {
      char* end = p + std::strlen(p);
      while (end > p && is_separator(end[-1])) --end;
      *end = '\0';
      break;
    }
    while (*p && !is_separator(*p)) ++p;
    // Ends the token in place and steps past the separator.
    if (*p) *p++ = '\0';
  }
  return n;
}

void free_events(bcs_script* s) {
  // Non-shot events have a null name from the zeroed event, and free of null does nothing.
  for (uint32_t i = 0; i < s->count; ++i) std::free(s->events[i].name);
  std::free(s->events);
}

// Appends an event (its name, when given, owned by the script from then on); false when out of memory.
bool add_event(bcs_script* s, const bcs_event& ev) {
  if (s->count == s->capacity) {
    // Doubles from 256; the checks keep the count within uint32_t and the byte size within size_t.
    const uint64_t capacity = s->capacity ? uint64_t(s->capacity) * 2 : kFirstEvents;
    if (capacity > UINT32_MAX || capacity * sizeof(bcs_event) > SIZE_MAX) return false;
    auto* grown = static_cast<bcs_event*>(std::realloc(s->events, std::size_t(capacity) * sizeof(bcs_event)));
    if (!grown) return false;
    s->events = grown;
    s->capacity = uint32_t(capacity);
  }
  // The copy moves the name pointer into the array, which owns it from here on.
  s->events[s->count++] = ev;
  return true;
}

enum class line_result { ok, not_understood, not_plain, out_of_memory };

// One line without its comment.
line_result parse_line(bcs_script* s, parse_state* ps, char* line, uint32_t number) {
  char* t[kMaxTokens];
  const int n = split(line, t);
  if (n == 0) return line_result::ok;
  // Zeroing leaves p1, p2 and name empty where a kind does not set them, so a wait holds no
  // buttons.
  bcs_event ev{};
  ev.line = number;
  if (std::strcmp(t[0], "map") == 0) {
    // A map line adds no event; one bad binding fails the line and with it the whole parse.
    for (int i = 1; i < n; ++i)
      if (!parse_binding(ps, t[i])) return line_result::not_understood;
    return line_result::ok;
  }
  if ((std::strcmp(t[0], "face") == 0 || std::strcmp(t[0], "face2") == 0) && n == 2) {
    // t[0][4] is NUL for face and '2' for face2; any word but "left" faces right.
    ps->left[t[0][4] == '2'] = std::strcmp(t[1], "left") == 0;
    return line_result::ok;
  }
  // Hold lengths go up to 2^32 - 1 frames.
  if (std::strcmp(t[0], "wait") == 0 && n == 2 && parse_number(t[1], uint64_t(1) << 32, &ev.frames)) {
    ev.kind = EV_HOLD;
  } else if (std::strcmp(t[0], "shot") == 0 && n == 2) {
    if (!plain_file_name(t[1])) return line_result::not_plain;
    ev.kind = EV_SHOT;
    ev.name = strdup(t[1]);
    if (!ev.name) return line_result::out_of_memory;
  } else if (std::strcmp(t[0], "quit") == 0 && n == 1) {
    ev.kind = EV_QUIT;
  } else if (std::strcmp(t[0], "stick") == 0 && n == 5) {
    ev.kind = EV_STICK;
    for (int i = 0; i < 4; ++i) {
      uint32_t v;
      if (!parse_number(t[1 + i], 256, &v)) return line_result::not_understood;
      ev.stick[i] = uint8_t(v);
    }
  } else if (std::strcmp(t[0], "turbo") == 0 || std::strcmp(t[0], "rec") == 0 || std::strcmp(t[0], "save") == 0 ||
             std::strcmp(t[0], "log") == 0) {
    // These words are accepted with any arguments and produce no event.
    return line_result::ok;
  } else if ((n == 2 || n == 3) && parse_number(t[0], uint64_t(1) << 32, &ev.frames) &&
             parse_input(*ps, 0, t[1], &ev.p1) && (n == 2 || parse_input(*ps, 1, t[2], &ev.p2))) {
    // A frame count, then player 1's buttons and optionally player 2's; when only one text is
    // given, player 2 holds nothing.
    ev.kind = EV_HOLD;
  } else {
    return line_result::not_understood;
  }
  // The shot name is not yet owned by the script, so it is freed here on failure.
  if (!add_event(s, ev)) {
    std::free(ev.name);
    return line_result::out_of_memory;
  }
  return line_result::ok;
}

bcs_script* new_script() {
  auto* s = static_cast<bcs_script*>(std::calloc(1, sizeof(bcs_script)));
  // calloc leaves the state, every counter and the shot list at zero.
  if (s) s->stick = kStickStart;
  return s;
}

}  // namespace

bcs_script* bcs_parse_bytes(const char* text, std::size_t length, const char* path, char* msg, std::size_t msg_size) {
  // The path only labels messages.
  if (!path) path = "script";
  bcs_script* s = new_script();
  if (!s) {
    msg_fail(msg, msg_size, "out of memory");
    return nullptr;
  }
  parse_state ps;
  char line[kLineLimit];
  uint32_t number = 0;
  // Lines end at LF; a last line without one is still parsed, and a trailing LF adds no empty line
  // because at then equals length.
  for (std::size_t at = 0; at < length;) {
    const char* lf = static_cast<const char*>(std::memchr(text + at, '\n', length - at));
    const std::size_t n = (lf ? std::size_t(lf - text) : length) - at;
    ++number;
    line_result r;
    // Checked before copying, so the copy stays within line.
    if (n >= kLineLimit) {
      msg_fail(msg, msg_size, "%s:%u: line too long", path, number);
      bcs_free(s);
      return nullptr;
    }
    // Only the text before the comment counts; a NUL byte in it would cut the tokens short.
    const char* raw = text + at;
    // Everything after the first '#' is comment, even in the middle of a word.
    const char* hash = static_cast<const char*>(std::memchr(raw, '#', n));
    const std::size_t code = hash ? std::size_t(hash - raw) : n;
    if (std::memchr(raw, '\0', code)) {
      r = line_result::not_understood;
    } else {
      std::memcpy(line, raw, code);
      line[code] = '\0';
      r = parse_line(s, &ps, line, number);
    }
    if (r != line_result::ok) {
      if (r == line_result::out_of_memory)
        msg_fail(msg, msg_size, "out of memory");
      else if (r == line_result::not_plain)
        msg_fail(msg, msg_size, "%s:%u: a shot name must be a plain file name", path, number);
      else
        msg_fail(msg, msg_size, "%s:%u: not understood", path, number);
      bcs_free(s);
      return nullptr;
    }
    // Skips the LF; after a last line without one, at passes length and the loop ends.
    at += n + 1;
  }
  return s;
}

// text must be NUL-terminated and is parsed up to its first NUL.
bcs_script* bcs_parse(const char* text, const char* path, char* msg, std::size_t msg_size) {
  return bcs_parse_bytes(text, std::strlen(text), path, msg, msg_size);
}

bcs_script* bcs_load(const char* path, char* msg, std::size_t msg_size) {
  FILE* f = fs_open(path, "rb");
  if (!f) {
    msg_fail(msg, msg_size, "cannot read %s", path);
    return nullptr;
  }
  // Read to its end rather than by its size, so that a pipe works too; the bound keeps a wrong file
  // (a disc image, a device) from being read whole.
  char* text = nullptr;
  std::size_t used = 0, room = 0;
  bool failed = false, too_large = false;
  for (;;) {
    // Starts at 64 KiB and doubles, but never past BCS_MAX_FILE + 1, so an oversized file fills
    // the buffer past BCS_MAX_FILE and is caught.
    if (used == room) {
      const std::size_t grown =
          room ? std::size_t(std::min<uint64_t>(uint64_t(room) * 2, BCS_MAX_FILE + 1)) : std::size_t(64) << 10;
      char* bigger = static_cast<char*>(std::realloc(text, grown));
      // After a failed realloc, used equals room, which the checks below report as out of memory.
      if (!bigger) break;
      text = bigger;
      room = grown;
    }
    used += std::fread(text + used, 1, room - used, f);
    if (used > BCS_MAX_FILE) {
      too_large = true;
      break;
    }
    // A short read means end of file or an error, told apart by ferror.
    if (used < room) {
      failed = std::ferror(f) != 0;
      break;
    }
  }
  std::fclose(f);
  bcs_script* s = nullptr;
  if (too_large)
    msg_fail(msg, msg_size, "%s is larger than 64 MB: too large for an input script", path);
  else if (failed)
    msg_fail(msg, msg_size, "cannot read %s", path);
  else if (used < room)
    s = bcs_parse_bytes(text, used, path, msg, msg_size);
  else
    msg_fail(msg, msg_size, "out of memory");
  std::free(text);
  return s;
}

void bcs_free(bcs_script* script) {
  if (!script) return;
  free_events(script);
  std::free(script);
}

int bcs_frame(bcs_script* s, uint16_t* p1, uint16_t* p2, uint32_t* stick) {
  // Every call counts, including those after the script ended or quit, which keep returning the
  // last pads and stick.
  ++s->frames;
  // While a hold lasts, no event is read.
  if (s->state == BCS_PLAYING && s->hold > 0) {
    --s->hold;
  } else if (s->state == BCS_PLAYING) {
    // Stick and shot events take no frame, so one call reads on until a hold of at least one
    // frame, the end or a quit.
    for (;;) {
      if (s->next == s->count) {
        // At the end the pads are released; the stick keeps its last value.
        s->p1 = s->p2 = 0;
        s->state = BCS_ENDED;
        break;
      }
      const bcs_event& ev = s->events[s->next++];
      s->line = ev.line;
      if (ev.kind == EV_HOLD) {
        s->p1 = ev.p1;
        s->p2 = ev.p2;
        // A zero-frame hold takes no frame, so the loop goes on to the next event.
        if (ev.frames == 0) continue;
        // This call is the hold's first frame: a hold of 3 returns its pads now and for two more
        // calls.
        s->hold = ev.frames - 1;
        break;
      }
      if (ev.kind == EV_STICK) {
        // Byte i of the event goes to bits 8*i.
        s->stick = uint32_t(ev.stick[0]) | uint32_t(ev.stick[1]) << 8 | uint32_t(ev.stick[2]) << 16 |
                   uint32_t(ev.stick[3]) << 24;
      } else if (ev.kind == EV_SHOT) {
        const std::size_t n = std::strlen(ev.name);
        // Needs room for the name, its NUL and the empty name that ends the list; a name that does
        // not fit is dropped.
        if (s->shots_used + n + 2 <= BCS_SHOT_ROOM) {
          std::memcpy(s->shots + s->shots_used, ev.name, n + 1);
          s->shots_used += n + 1;
          s->shots[s->shots_used] = '\0';
        }
      } else {  // quit
        s->p1 = s->p2 = 0;
        s->state = BCS_QUIT;
        break;
      }
    }
  }
  *p1 = s->p1;
  *p2 = s->p2;
  *stick = s->stick;
  return s->state;
}

int bcs_play_to(bcs_script* s, uint64_t frame, pad_state* pad1, pad_state* pad2) {
  // The shot list covers only the frames this call plays.
  s->shots_used = 0;
  s->shots[0] = '\0';
  // With no frame left to play, the current state is returned unchanged.
  int state = s->state;
  // An ended script still counts frames up to the target; only quit stops early.
  while (s->frames < frame && s->state != BCS_QUIT) {
    uint32_t stick;
    // Of pad 2 only the buttons are set; its sticks keep whatever the caller passed.
    state = bcs_frame(s, &pad1->buttons, &pad2->buttons, &stick);
    // Script values a b c d: pad 1 gets c d a b.
    for (int i = 0; i < 4; ++i) pad1->sticks[i] = uint8_t(stick >> (8 * ((i + 2) % 4)));
  }
  return state;
}

// Names separated by NUL and ended by an empty name, from the last bcs_play_to; empty before the
// first.
const char* bcs_shots(const bcs_script* script) { return script->shots; }

uint64_t bcs_frames(const bcs_script* script) { return script->frames; }

uint32_t bcs_line(const bcs_script* script) { return script->line; }
