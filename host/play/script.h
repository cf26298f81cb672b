// Input scripts: a text file that drives both controllers, one script frame per field, for
// unattended runs. Its lines hold buttons for so many frames, set the analog sticks, ask for
// screenshots of chosen frames and quit.
//
// Buttons are written in fighting-game notation: numpad digits for directions (mirrored for a player
// who faces left) and the letters P, K, S, H, D for the game's attack buttons, which "map" binds to
// pad buttons; or pad button names joined by '+' ("Up+Start"). One line, '#' starting a comment:
//
//   map P=Circle K=X        the letters' pad buttons for the lines that follow
//   face left | face2 left  player 1 / player 2 faces left (any other word: right)
//   wait 30                 30 frames with no buttons
//   60 6P [2K]              60 frames: player 1 holds 6P, player 2 2K (nothing when absent)
//   stick 0 255 16 32       the four stick values
//   shot name.png           a frame picture of the current frame, by that plain file name
//   quit                    the run ends
//   turbo | rec | save | log ...   accepted and ignored
//
// The main program calls bcs_play_to(script, n + 1, ...) before field n.
#pragma once

#include <cstddef>
#include <cstdint>

struct pad_state;
struct bcs_script;

enum : int {
  BCS_PLAYING = 0,
  BCS_ENDED = 1,  // no events left: both players released
  BCS_QUIT = 2,   // a "quit" line reached: both players released
};

// Files larger than this are refused by bcs_load before they are read.
inline constexpr uint64_t BCS_MAX_FILE = uint64_t(64) << 20;
// The shot list's room: names, each followed by a NUL, and the empty name that ends the list.
inline constexpr std::size_t BCS_SHOT_ROOM = 512;

// Reads the file whole and parses it; nullptr with "cannot read <path>" when it cannot be opened,
// sized or read, a message when it is larger than BCS_MAX_FILE, or the parser's message.
bcs_script* bcs_load(const char* path, char* msg, std::size_t msg_size);
// Parses a NUL-terminated script; `path` names it in messages ("<path>:<line>: ..."). Any line not
// accepted fails the whole script: nullptr with the message.
bcs_script* bcs_parse(const char* text, const char* path, char* msg, std::size_t msg_size);
// The same for text of a given length, which may hold NUL bytes (a line holding one is not understood).
bcs_script* bcs_parse_bytes(const char* text, std::size_t length, const char* path, char* msg, std::size_t msg_size);
// Frees the events, their names and the script; accepts nullptr.
void bcs_free(bcs_script* script);

// Plays one frame: both players' buttons (pad_state bits) and the stick word, whose byte i (bits
// 8i..8i+7) is the i-th value of the last "stick" line (0x7F each before one). Returns the state.
int bcs_frame(bcs_script* script, uint16_t* p1, uint16_t* p2, uint32_t* stick);
// Empties the shot list, then plays frames until `frame` frames have been played or the script has
// quit, writing each frame's buttons into the two pads and the stick word into pad 1's sticks rotated
// by two bytes (values a b c d give c d a b). Pad 2's sticks and the analog flags stay. Returns the
// last state, or the state as it was when no frame had to be played.
int bcs_play_to(bcs_script* script, uint64_t frame, pad_state* pad1, pad_state* pad2);
// The names asked for by the frames the last bcs_play_to played, each followed by a NUL, an empty
// name ending the list (so "" when none). Names that do not fit in BCS_SHOT_ROOM are dropped.
const char* bcs_shots(const bcs_script* script);
uint64_t bcs_frames(const bcs_script* script);
// The line of the last event taken (first line 1; 0 before any).
uint32_t bcs_line(const bcs_script* script);
