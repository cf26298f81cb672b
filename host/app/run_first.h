// The main program's part of the first run: deciding at start-up whether the first-run screen runs or
// the run goes to the other release's build, running the screen, and handing over.
#pragma once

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
