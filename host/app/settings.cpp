/*
 * Holds the settings as an ordered list of key and value pairs plus a hash index from each key to
 * its position in that list. parse reads the file line by line and passes each accepted pair to
 * set_item, which replaces an existing value in place or appends a new pair. text_of writes the
 * header and the pairs in list order, and config_save sends that text through a ".part" file into
 * the real path. The readers at the end look up a key with config_get_or and compare the result
 * against their accepted values, falling back to built-in defaults.
 */
#include "host/app/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/storage/fs.h"

namespace {

// Finds a key given as a string_view without making a std::string of it.
struct key_hash {
  using is_transparent = void;
  // Together with is_transparent and std::equal_to<>, this lets index.find take a string_view
  // directly.
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

}  // namespace

// Every index value is a valid position in items, and both hold the same keys. Items are only
// appended, or popped back by set_item's rollback, so positions never shift.
struct config {
  std::string path;
  std::vector<std::pair<std::string, std::string>> items;  // in the order first set
  std::unordered_map<std::string, std::size_t, key_hash, std::equal_to<>> index;  // key -> place in items
};

namespace {

constexpr const char* kHeader =
    "# brc settings (docs/settings.md in the source). brc rewrites this file: values are kept, "
    "comments are not.\n";

// This bounds the "<path>.part" name. A path that leaves no room for the five extra characters
// fails with ENAMETOOLONG.
constexpr std::size_t kPartRoom = 1100;
// The folder part of the path is created only when it is shorter than this limit.
constexpr std::size_t kFolderLimit = 1024;

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool has_line_break(const char* s) { return std::strpbrk(s, "\r\n") != nullptr; }

const std::pair<std::string, std::string>* find(const config* c, std::string_view key) {
  auto at = c->index.find(key);
  return at == c->index.end() ? nullptr : &c->items[at->second];
}

// The store's own insertion, which may throw std::bad_alloc; the store is left unchanged when it
// does (the standard containers' strong guarantee, and the new item taken back when its index entry
// cannot be made).
void set_item(config* c, std::string_view key, std::string_view value) {
  // The new value is copied before the swap, so a failed allocation throws while the old value is
  // still in place.
  if (auto at = c->index.find(key); at != c->index.end()) {
    std::string copy(value);
    c->items[at->second].second.swap(copy);
    return;
  }
  std::pair<std::string, std::string> item{std::string(key), std::string(value)};
  // Capacity is grown ahead of push_back, going 0, 32, 64, 128 and so on, so any allocation
  // failure happens before the vector changes.
  if (c->items.size() == c->items.capacity()) c->items.reserve(c->items.empty() ? 32 : c->items.capacity() * 2);
  c->items.push_back(std::move(item));
  try {
    // The index keeps its own copy of the key. If that copy cannot be made, the new item is
    // removed again so that items and index still match.
    c->index.emplace(c->items.back().first, c->items.size() - 1);
  } catch (...) {
    c->items.pop_back();
    throw;
  }
}

void parse(config* c, const std::vector<uint8_t>& all, const msg_sink* notes) {
  std::string_view rest(reinterpret_cast<const char*>(all.data()), all.size());
  int line = 0;
  while (!rest.empty()) {
    ++line;
    const std::size_t end = rest.find('\n');
    std::string_view text = rest.substr(0, end);
    // For a last line without '\n', end is npos and the whole rest is consumed. For example, "a =
    // 1" gives one line and then the loop ends.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // A comment ends the line's text, and so does a NUL (the values are C strings).
    text = text.substr(0, text.find_first_of(std::string_view("#\0", 2)));
    // Only the first '=' splits the line: "k = a=b = c" gives key "k" and value "a=b = c".
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
      if (!trim(text).empty())
        msg_note(notes, "brc: %s:%d: not \"key = value\": ignored\n", c->path.c_str(), line);
      continue;
    }
    std::string_view key = trim(text.substr(0, eq));
    if (key.empty()) {
      msg_note(notes, "brc: %s:%d: no key: ignored\n", c->path.c_str(), line);
      continue;
    }
    // A key seen again replaces the earlier value and keeps the earlier position: "a = 1, b = 2, a
    // = 3" saves as a = 3 then b = 2.
    set_item(c, key, trim(text.substr(eq + 1)));
  }
}

std::string text_of(const config* c) {
  // Comments from the read file are not kept; only the fixed header and the pairs are written.
  std::string text = kHeader;
  for (const auto& [key, value] : c->items) {
    text += key;
    text += " = ";
    text += value;
    text += '\n';
  }
  return text;
}

const char* player_value(const config* c, int player, const char* name) {
  char key[64];
  // The result is null when the player is not 0 or 1, or when "p<n>.<name>" does not fit in 64
  // bytes.
  if (config_player_key(key, sizeof key, player, name) != 0) return nullptr;
  return config_get(c, key);
}

}  // namespace

config* config_load(const char* path, const msg_sink* notes, char* msg, std::size_t msg_size) {
  // msg is emptied first, so after a successful load it holds an empty string.
  if (msg_size) msg[0] = 0;
  try {
    auto c = std::make_unique<config>();
    c->path = path ? path : "";
    std::vector<uint8_t> all;
    char why[1200] = "";
    // A path that is missing, under a non-folder, too long, or empty yields an empty store; any
    // other read failure returns null with fs_read_input's reason.
    if (fs_read_input(c->path.c_str(), CONFIG_MAX_FILE_BYTES, "a settings file", &all, why, sizeof why) == 0) {
      parse(c.get(), all, notes);
    } else if (errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG && !c->path.empty()) {
      msg_fail(msg, msg_size, "%s", why);
      return nullptr;
    }
    // The caller owns the store from here and frees it with config_free.
    return c.release();
  } catch (const std::bad_alloc&) {
    msg_fail(msg, msg_size, "out of memory");
    return nullptr;
  }
}

const char* config_get(const config* c, const char* key) {
  if (!c || !key) return nullptr;
  const auto* item = find(c, key);
  return item ? item->second.c_str() : nullptr;
}

const char* config_get_or(const config* c, const char* key, const char* fallback) {
  const char* value = config_get(c, key);
  return value ? value : fallback;
}

int config_set(config* c, const char* key, const char* value) {
  // A line break in a key or value would be read back as a separate line, and possibly as another
  // setting, so such input is refused before anything is stored.
  if (!c || !key || !value || has_line_break(key) || has_line_break(value)) return -1;
  try {
    set_item(c, key, value);
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int config_save(config* c) {
  if (!c) {
    errno = EINVAL;
    return -1;
  }
  const std::string& path = c->path;
  std::size_t slash = path.rfind('/');
  // A bare name has no slash, and "/brc.cfg" has its slash at 0; in both cases no folder is made.
  if (slash != std::string::npos && slash > 0 && slash < kFolderLimit) {
    char folder[kFolderLimit];
    std::memcpy(folder, path.data(), slash);
    folder[slash] = '\0';
    if (fs_mkdirs(folder) != 0) return -1;
  }
  char part[kPartRoom];
  // part becomes path + ".part". When that does not fit in kPartRoom, the save stops before
  // anything is written.
  if (fs_join(part, sizeof part, path.c_str(), ".part", nullptr) != 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  try {
    const std::string text = text_of(c);
    // A half-written or unplaced ".part" is deleted: the file it was meant to replace is still whole.
    return fs_write_through(part, path.c_str(), text.data(), text.size(), nullptr);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  }
}

const char* config_path(const config* c) { return c ? c->path.c_str() : ""; }

// The unique_ptr deletes the store when it goes out of scope; deleting a null pointer does
// nothing.
void config_free(config* c) { std::unique_ptr<config> owned(c); }

int save_settings(config* c, char* msg, std::size_t msg_size) {
  if (config_save(c) == 0) return 0;
  // errno still holds the reason that config_save set.
  return msg_fail(msg, msg_size, "cannot save %s: %s", config_path(c), fs_reason(errno));
}

int config_set_and_save(config* c, const char* key, const char* value, char* msg, std::size_t msg_size) {
  if (config_set(c, key, value) != 0) return msg_fail(msg, msg_size, "cannot set %s", key ? key : "a setting");
  return save_settings(c, msg, msg_size);
}

// ---- Keys -----------------------------------------------------------------------------------------

const char* const config_binding_names[CONFIG_BINDINGS] = {
    "l2", "r2", "l1",    "r1",   "triangle", "circle", "x",    "square",  "select", "l3",
    "r3", "start", "up", "right", "down",    "left",   "p_and_k", "s_and_hs", "p_k_s", "p_k_s_hs"};

int config_player_key(char* out, std::size_t room, int player, const char* name) {
  if (room) out[0] = '\0';
  if ((player != 0 && player != 1) || !name) return -1;
  // Player 0 becomes "p1." and player 1 becomes "p2.", so 1 and "analog" give "p2.analog".
  int n = std::snprintf(out, room, "p%d.%s", player + 1, name);
  if (n < 0 || std::size_t(n) >= room) {
    if (room) out[0] = '\0';
    return -1;
  }
  return 0;
}

const char* config_present(const config* c) {
  const char* v = config_get_or(c, CONFIG_PRESENT, "vsync");
  // Matching is exact and case-sensitive: "MAILBOX" reads as "vsync".
  for (const char* name : {"mailbox", "immediate"})
    if (std::strcmp(v, name) == 0) return name;
  return "vsync";
}

const char* config_window_default() {
  const char* deck = std::getenv("SteamDeck");
  // Only the exact value "1" selects fullscreen; "yes" gives "windowed".
  return deck && std::strcmp(deck, "1") == 0 ? "fullscreen" : "windowed";
}

bool config_fullscreen(const config* c) {
  return std::strcmp(config_get_or(c, CONFIG_WINDOW, config_window_default()), "fullscreen") == 0;
}

bool config_integer_scaling(const config* c) {
  return std::strcmp(config_get_or(c, CONFIG_SCALING, "fit"), "integer") == 0;
}

const char* config_display(const config* c) { return config_get(c, CONFIG_DISPLAY); }

bool config_display_pacing(const config* c) {
  return std::strcmp(config_get_or(c, CONFIG_PACING, "clock"), "display") == 0;
}

// Only the exact "on" enables audio; "On" or "1" turn it off. config_replays behaves the same way.
bool config_audio(const config* c) { return std::strcmp(config_get_or(c, CONFIG_AUDIO, "on"), "on") == 0; }

const char* config_unlock(const config* c) { return config_get_or(c, CONFIG_UNLOCK, "none"); }

bool config_replays(const config* c) { return std::strcmp(config_get_or(c, CONFIG_REPLAYS, "on"), "on") == 0; }

const char* config_confirm(const config* c, int player) {
  const char* v = player_value(c, player, "confirm");
  // The player's own key wins over the global `confirm` key, which wins over "x".
  return v ? v : config_get_or(c, CONFIG_CONFIRM, "x");
}

// These two readers work the other way round: anything but the exact "off" is on, so "none" and
// "OFF" both leave the setting on.
bool config_socd(const config* c) { return std::strcmp(config_get_or(c, CONFIG_SOCD, "hitbox"), "off") != 0; }

bool config_rumble(const config* c) { return std::strcmp(config_get_or(c, CONFIG_RUMBLE, "on"), "off") != 0; }

const char* config_prompts(const config* c) { return config_get_or(c, CONFIG_PROMPTS, "auto"); }

bool config_analog(const config* c, int player) {
  const char* v = player_value(c, player, "analog");
  return v && std::strcmp(v, "on") == 0;
}

const char* config_device(const config* c, int player) { return player_value(c, player, "device"); }

const char* config_binding(const config* c, int player, int binding) {
  if (binding < 0 || binding >= CONFIG_BINDINGS) return nullptr;
  const char* v = player_value(c, player, config_binding_names[binding]);
  // The "cross" alias is looked up only when "p<n>.x" is absent, so "x" wins when both are set.
  if (!v && std::strcmp(config_binding_names[binding], "x") == 0) v = player_value(c, player, "cross");
  return v;
}
