// Content unlocks: the host opens the game's hidden characters, colours, gallery and challenges by
// writing the game's own progress variables in its system save data, which the game then shows and
// saves like any other progress. Writes happen only in safe jobs (the title and the options); a play
// session holds the bits asked for at other times until then. Also here: the password hook, which
// opens everything when the code MIREK is entered on the options' password screen.
//
// Every write goes through the checked, page-marking guest accessors and is logged to the Core log.
#pragma once

#include <cstdint>

struct core_host;

// The unlock bits (one byte per field in replays).
inline constexpr uint32_t UNLOCK_CHARACTERS = 1;
inline constexpr uint32_t UNLOCK_COLOURS = 2;
inline constexpr uint32_t UNLOCK_GALLERY = 4;
inline constexpr uint32_t UNLOCK_CHALLENGES = 8;
inline constexpr uint32_t UNLOCK_ALL = 15;

// "characters", "colours", "gallery", "challenges" for 1, 2, 4, 8; "?" for anything else.
const char* unlock_name(uint32_t bit);
// "all" 15, "none" or "" 0, else a list of the four names joined by single commas (a trailing comma
// allowed); -1 for any other text (and for nullptr).
int32_t unlock_parse(const char* text);
// The bits whose content the game's data already shows; reads only.
uint32_t unlock_state(core_host* host);
// 1 when the current job is one where writes are safe (the title, the options), else 0.
int unlock_safe(core_host* host);
// Opens the groups in bits for the reason given (logged); returns the number of writes made.
uint32_t unlock_apply(core_host* host, uint32_t bits, const char* reason);
// Before every field: arms the password hook when the password screen waits to judge MIREK.
void unlock_before(core_host* host);
// After a field that ran: 1 when the game rejected the armed entry and the hook opened everything
// instead (the screen goes on as after its second extra password), else 0.
int unlock_after(core_host* host);
