// The settings store behind brc.cfg: "key = value" lines read once at start-up, kept in memory as
// key and value strings in file order, and written back whole (through "<path>.part", renamed over
// the file) whenever the program changes a setting. The command line wins over the file and the
// file over the built-in defaults; defaults are applied by the readers and never written into the
// file unless a change writes that key.
//
// Player numbers in this API are 0 and 1 (the keys say "p1." and "p2.").
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/common/message.h"

struct config;

// ---- The store -------------------------------------------------------------------------------

// The largest brc.cfg read: far above any the program writes, and small enough to read at once.
inline constexpr uint64_t CONFIG_MAX_FILE_BYTES = uint64_t(1) << 20;

// Loads the file at path (copied); a path where nothing is (nor can be, under a file) gives an empty
// store, and saving makes it. Lines may be of any
// length; a NUL ends a line's text as a '#' does. Malformed lines are reported to `notes` ("brc:
// <path>:<line>: ...: ignored") and skipped. nullptr with the reason in msg when the path is a folder,
// a named pipe or another thing that is not a regular file, the file is larger than
// CONFIG_MAX_FILE_BYTES or cannot be read, or memory runs out.
config* config_load(const char* path, const msg_sink* notes, char* msg = nullptr, std::size_t msg_size = 0);
// The value of key, or nullptr (also for a null store).
const char* config_get(const config* c, const char* key);
// The value of key, or fallback when the key is absent or the store is null.
const char* config_get_or(const config* c, const char* key, const char* fallback);
// Stores a copy of value under key: an existing key keeps its place, a new one goes at the end.
// 0, or -1 with nothing changed when memory runs out, the store is null, or the key or value holds
// a line break (it could not be read back as one setting).
int config_set(config* c, const char* key, const char* value);
// Writes the whole store to its path: the folder is created, the text goes to "<path>.part", which
// is synced and then replaces the file (fs_write_through). 0, or -1 with errno saying why; on
// failure the existing file is untouched.
int config_save(config* c);
// The path the store was loaded from and is saved to ("" for a null store).
const char* config_path(const config* c);
// Frees everything; nullptr is accepted.
void config_free(config* c);

// config_save with the message every caller gives on failure, "cannot save <path>: <the system's
// reason>"; 0 or -1.
int save_settings(config* c, char* msg, std::size_t msg_size);
// config_set then save_settings: the one call for a setting the user just changed. 0, or -1 with
// "cannot set <key>" or save_settings' message (the value stays set in memory when only the save
// failed).
int config_set_and_save(config* c, const char* key, const char* value, char* msg, std::size_t msg_size);

// ---- The keys the program reads, with their defaults and accepted values -----------------------

inline constexpr const char* CONFIG_PRESENT = "present";
inline constexpr const char* CONFIG_WINDOW = "window";
inline constexpr const char* CONFIG_SCALING = "scaling";
inline constexpr const char* CONFIG_DISPLAY = "display";
inline constexpr const char* CONFIG_PACING = "pacing";
inline constexpr const char* CONFIG_AUDIO = "audio";
inline constexpr const char* CONFIG_UNLOCK = "unlock";
inline constexpr const char* CONFIG_REPLAYS = "replays";
inline constexpr const char* CONFIG_CONFIRM = "confirm";
inline constexpr const char* CONFIG_SOCD = "socd";
inline constexpr const char* CONFIG_RUMBLE = "rumble";
inline constexpr const char* CONFIG_PROMPTS = "prompts";

// `present`: "vsync", "mailbox" or "immediate"; anything else reads as "vsync".
const char* config_present(const config* c);
// `window`: the default when the key is absent ("fullscreen" when the environment variable SteamDeck
// is "1", else "windowed"); true only for "fullscreen".
const char* config_window_default();
bool config_fullscreen(const config* c);
// `scaling`: true for "integer"; the default is "fit".
bool config_integer_scaling(const config* c);
// `display`: a display number or part of a name; nullptr when not set.
const char* config_display(const config* c);
// `pacing`: true for "display"; the default is "clock".
bool config_display_pacing(const config* c);
// `audio`: true for "on" (the default).
bool config_audio(const config* c);
// `unlock`: the raw text for the unlock parser; "none" when not set.
const char* config_unlock(const config* c);
// `replays`: write a replay of every fight; true for "on" (the default).
bool config_replays(const config* c);
// `p<n>.confirm`, else `confirm`, else "x": the raw text for the confirm parser.
const char* config_confirm(const config* c, int player);
// `socd` (default "hitbox") and `rumble` (default "on"): on unless "off".
bool config_socd(const config* c);
bool config_rumble(const config* c);
// `prompts`: the raw family name; "auto" when not set.
const char* config_prompts(const config* c);
// `p<n>.analog`: true only for "on" (default "off").
bool config_analog(const config* c, int player);
// `p<n>.device`: a controller GUID in SDL's text form; nullptr when not set.
const char* config_device(const config* c, int player);

// The 20 bindings' names in button order (l2 ... left), then the four macros.
inline constexpr int CONFIG_BINDINGS = 20;
extern const char* const config_binding_names[CONFIG_BINDINGS];
// `p<n>.<binding>` for binding index 0-19; for Cross ("x") the key "p<n>.cross" is read when
// "p<n>.x" is absent. nullptr when neither is set (the built-in bindings apply).
const char* config_binding(const config* c, int player, int binding);

// "p<n>.<name>" for player 0 or 1 into out; 0, or -1 (out empty when room allows) when the player is
// not 0 or 1 or the key does not fit.
int config_player_key(char* out, std::size_t room, int player, const char* name);
