// The main program's part of the first run: deciding at start-up whether the first-run screen runs or
// the run goes to the other release's build, running the screen, and handing over.
#pragma once

#include <cstdint>

struct run_state;

// run_first_decide and run_first_screen answer this when the run is to be handed over: the caller
// releases what start-up made (the window and the GPU device included), then calls run_hand_over.
inline constexpr int RUN_FIRST_HAND_OVER = -2;

// After the data folder is known: whether the first-run screen is to run (r->first_run), unless the
// options say the run needs no extracted files or has its own image. CLI_RUN, or RUN_FIRST_HAND_OVER
// with the sibling's path in r->sibling.
int run_first_decide(run_state* r);
// After the renderer exists, when run_first_decide said so: runs the screen. CLI_RUN when the files are
// ready, RUN_FIRST_HAND_OVER, or the exit code (0 the user quit or the screen could not start, 7 an
// offscreen run without a usable image).
int run_first_screen(run_state* r);
// Replaces the process with the sibling build named in r->sibling; the exit code when that fails.
int run_hand_over(run_state* r, int argc, char* const argv[]);

// The settings panel (host/overlay/settings_overlay.h) in the run.
struct pr_prompts;
// Makes the panel when the GS emulation and an input exist, drawn with `prompts` (none: it works
// unseen); --settings opens it. CLI_RUN, or the exit code when memory runs out.
int run_settings_start(run_state* r, const pr_prompts* prompts);
// A key press the panel takes: F9 opens or closes it, Escape closes it. False for any other key.
bool run_settings_key(run_state* r, int scancode);
// After the pads are read for a field: true when Select's hold has just opened the panel (the field
// is not run).
bool run_settings_watch(run_state* r);
// One iteration while the panel is open (the game paused): the controllers to the panel, its unlock
// requests to the session, its picture over the last frame rendered again.
void run_settings_pause(run_state* r);
// The unlock bits asked for in the panel since the last field, for the field's input (0 while a
// replay plays).
uint32_t run_settings_unlocks(run_state* r);
// Hands the renderer the panel's picture when it changed.
void run_settings_show(run_state* r);
void run_settings_free(run_state* r);
