// Replay recording and playback over a Core host. The recorder follows a session from its boot: it
// copies the memory cards and unlock bits at the start, takes each field's input from the session's
// input hook and, before every 60th field, the State Hash; after each field rp_watch marks the fight's
// starts and ends, so that the main program can write a replay whenever a fight ends. The player
// rebuilds the recorded cards on detached cards and starts the session with the recorded unlocks; the
// main program then feeds rp_input and compares the State Hash with rp_check.
//
// The record, its file and the read side are replay_file.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/play/replay_file.h"

struct core_host;

// This run's identity: the build's release, the boot executable's SHA-256, the State Hash version,
// the Core build and the active extensions (at most 16, names cut to 63 characters).
void rp_build_of(core_host* host, const char* const* names, uint32_t count, replay_build* out);
// A new recording of the session, hooked into its input hook, or nullptr when memory runs out.
// Started after a field has run, it is marked broken.
replay_data* rp_record(session* s, uint32_t unlocks, const char* const* names, uint32_t count);
// After every field: RP_MARK_FIGHT when the game has just entered GameMain, RP_MARK_END when it has
// just left it (the mark is recorded either way), else 0; 0 for a null replay.
int rp_watch(replay_data* r, core_host* host);
// rp_save with the Core's State Hash now as the final check: 0, or -1 with a message (a broken
// record is never written). The record does not change, so it can be written again later.
int rp_write(const replay_data* r, const char* path, char* msg, std::size_t msg_size);
// Prepares the session (on its own Core host) for playback: the recorded unlocks pending, the cards
// detached so that nothing reaches the user's save files, and the recorded saves rebuilt on them.
// 0, or -1 when a recorded directory or file cannot be recreated.
int rp_start(const replay_data* r, session* s);
