// Rebinding from the window, and the letters the button prompts draw.
//
// A remap asks for the 20 bindings one after the other (directions, face buttons, shoulders, Start,
// Select, the sticks' buttons, then the macros); a press of a key, gamepad control or joystick
// control replaces that binding's sources of its class (keys, gamepad, joystick) and keeps the
// others; Escape keeps the binding. A press within 0.3 s of the previous accepted one is ignored,
// so a press that began on one question cannot answer the next. After the last question the
// player's bindings are written to the settings file.
#pragma once

#include <cstdint>

#include "host/app/input.h"

// Remapping Up, Down, Left, Right, Square, Cross, ... : the binding index asked at each step.
extern const int remap_order[REMAP_STEPS];
// A press must come this long after the start or the last accepted step.
inline constexpr uint64_t REMAP_GUARD_NS = 300'000'000;

// Starts (or restarts) a remap of the player's bindings and asks the first question.
void input_remap_start(input* in, int player);
// The current question while a remap runs, else nullptr.
const char* input_remap_prompt(const input* in);
// A candidate source for the current step; 1 when it was taken (and the next question asked), 0 for
// a press within the guard time or of a source that brc.cfg cannot hold (bind_storable).
int remap_take(input* in, const bind_source& candidate);
// Escape: keeps the current binding and asks the next question.
void remap_skip(input* in);
// Asks the current question, or after the last step writes and saves the bindings and ends the remap.
void remap_prompt(input* in);

// The player's letters for Circle, Cross, Square and Triangle: an ASCII letter or digit, or 0 where
// the game's own symbol is drawn.
void input_prompt_letters(const input* in, int player, uint8_t out[4]);
