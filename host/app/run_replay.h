// Replays in the main program: playing one (--play, --from), recording one (--record), and writing a
// replay of every fight in a window (the setting `replays`, --replay-dir). run.cpp calls these at
// their places in start-up, the per-field loop and the end; each prints its own lines.
#pragma once

#include "host/play/session.h"

struct run_state;

// Before the folders: --play opens the replay and takes the card kinds, extensions and field limit it
// needs. CLI_RUN, or RUN_EXIT_REPLAY after its line.
int run_replay_open(run_state* r);
// After the session exists: checks that this build plays the replay and prepares the session.
// CLI_RUN, or RUN_EXIT_REPLAY after its line.
int run_replay_prepare(run_state* r);
// After the unlocks: the pending unlocks of a run that neither plays nor traces, the recorder (for
// --record and fight replays), and the line that says what is played. CLI_RUN, or RUN_EXIT_ERROR.
int run_replay_begin(run_state* r);
// Before a played field: the recorded input, its unlocks asked for as they were when recording, and
// the State Hash check of every 60th field. False when the replay has no input left.
bool run_replay_input(run_state* r, session_input* input);
// After a field: the fast part of playback, and the fight's replay when the game has left a fight.
void run_replay_after_field(run_state* r);
// The end: the last check and the agreement line, the --record file (both only for a run ending with
// success, either may make the result 1), and the replays freed.
void run_replay_end(run_state* r);
// Frees the replays (the end of any run, also one abandoned in start-up).
void run_replay_free(run_state* r);
