// The rollback engine: a session played by two players of whom only one is local. The local inputs
// are known ahead (delayed by a fixed number of frames); the remote ones arrive later and in any
// order. Frames run with a predicted remote input, the session is saved before every frame in a ring
// of ten states, and when a remote input turns out to differ from the one a frame ran with, the state
// saved before that frame is loaded and every later frame runs again. Frames are confirmed once every
// remote input up to them has arrived; their inputs and hashes are final then.
//
// A library only: no program starts it, and it carries no transport for the remote inputs. Frames are
// the engine's own count from 0; one frame is one session field.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/pad.h"
#include "host/play/session.h"

struct core_ring;

struct rb_config {
  uint32_t local_side = 0;  // 0 player 1, 1 player 2
  uint32_t delay = 0;       // frames, 0-8
  uint32_t window = 1;      // frames allowed to run ahead of the last remote input, 1-8
};

inline constexpr uint32_t RB_SLOTS = 10;
inline constexpr uint32_t RB_HISTORY = 32;
inline constexpr uint32_t RB_NONE = 0xFFFFFFFFu;
// A remote input further ahead of the next frame than this is ignored.
inline constexpr uint32_t RB_MAX_AHEAD = 4096;

struct rb_history_entry {
  uint32_t frame = RB_NONE;
  uint64_t state_hash = 0;
  uint64_t session_hash = 0;
  uint64_t regions[7] = {};
};

struct rb_statistics {
  uint64_t rollbacks = 0;
  uint64_t frames_rerun = 0;
  uint64_t frames_predicted = 0;
  uint64_t mispredictions = 0;
  uint64_t refused = 0;
  uint32_t deepest = 0;
  uint64_t by_depth[9] = {};  // 1-8; deeper ones in 8
};

// The measurement: clock() gives seconds; hook(user, 0 save / 1 load, microseconds).
using rb_clock = double (*)();
using rb_timing_hook = void (*)(void* user, int kind, double micros);

struct rollback {
  session* s = nullptr;  // not owned
  rb_config config;
  uint32_t frame = 0;
  uint32_t confirmed = 0;
  uint32_t capacity = 0;
  std::vector<pad_state> local, remote, ran_with;
  std::vector<uint8_t> received;
  uint32_t local_count = 0;
  int64_t last_received = -1;
  uint32_t earliest_wrong = RB_NONE;
  uint32_t last_run = 0;
  core_ring* ring = nullptr;  // holds the states' Core pages, shared between them where alike
  session_state* states[RB_SLOTS] = {};
  uint32_t state_frames[RB_SLOTS] = {};
  rb_history_entry history[RB_HISTORY];
  rb_statistics stats;
  rb_clock clock = nullptr;
  rb_timing_hook timing = nullptr;
  void* timing_user = nullptr;
};

// On a booted session not yet stepped by an engine; null for a configuration out of range or when
// memory or a saved state cannot be had.
rollback* rb_new(session* s, const rb_config& config);
void rb_free(rollback* rb);  // null is fine
uint32_t rb_local_next(const rollback* rb);
// The frame the input is for, or -1 when memory runs out.
int64_t rb_add_local(rollback* rb, const pad_state& pad);
// Records a remote input; a repeated one, one more than RB_MAX_AHEAD past the next frame, or one the
// arrays cannot grow for is ignored.
void rb_add_remote(rollback* rb, uint32_t frame, const pad_state& pad);
// 1 when a frame ran, 0 when none can run now, -1 when a save, load or field failed or a wrong
// prediction lies beyond the ring.
int rb_advance(rollback* rb);
uint32_t rb_frame(const rollback* rb);
uint32_t rb_confirmed(const rollback* rb);
uint32_t rb_last_run(const rollback* rb);
// 1 with the frame's final input (unlock bits 0) when both its inputs are known; else 0.
int rb_input(const rollback* rb, uint32_t frame, session_input* out);
// 1 with the input the frame last ran with, for frames up to the last run; else 0.
int rb_ran_with(const rollback* rb, uint32_t frame, session_input* out);
// 1 when the frame is confirmed and still in the history; any out may be null.
int rb_hashes(const rollback* rb, uint32_t frame, uint64_t* state_hash, uint64_t* session_hash, uint64_t* regions);
const rb_statistics& rb_stats(const rollback* rb);
void rb_set_clock(rollback* rb, rb_clock clock, rb_timing_hook hook, void* user);
