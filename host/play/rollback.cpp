/*
 * Runs a two-player session frame by frame while the remote player's inputs arrive late and out of
 * order. run_frame saves the session into ring slot f % 10, picks the remote input (received or
 * predicted), steps one field and records hashes. rb_add_remote stores arrivals and notes the
 * earliest frame that ran with a different input. rb_advance first loads the slot saved before
 * that frame and reruns every frame up to the current one. It then confirms what it can and runs
 * one new frame when the window and the local inputs allow it.
 */
#include "host/play/rollback.h"

#include <algorithm>
#include <new>

#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/snapshot.h"

namespace {

constexpr uint32_t kFirstCapacity = 1024;

// Grows the four input arrays to hold `frame`; false when memory runs out.
bool grow(rollback* rb, uint32_t frame) {
  if (frame < rb->capacity) return true;
  // Doubles from at least 1024 until cap exceeds frame: frame 4096 from 1024 goes 2048, 4096,
  // 8192.
  uint64_t cap = std::max(rb->capacity, kFirstCapacity);
  while (cap <= frame) cap *= 2;
  pad_state neutral;
  pad_clear(&neutral);
  // New entries are neutral and not received, so a frame never written reads as an empty input.
  try {
    rb->local.resize(cap, neutral);
    rb->remote.resize(cap, neutral);
    rb->ran_with.resize(cap, neutral);
    rb->received.resize(cap, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The clamp keeps capacity within uint32_t; indexing is bounded by capacity, not by the vectors'
  // sizes.
  rb->capacity = uint32_t(std::min<uint64_t>(cap, RB_NONE));
  return true;
}

template <class F>
int timed(rollback* rb, int kind, F fn) {
  // With a clock set but no hook, the time is still read and then dropped.
  if (!rb->clock) return fn();
  const double from = rb->clock();
  const int rc = fn();
  if (rb->timing) rb->timing(rb->timing_user, kind, (rb->clock() - from) * 1000000.0);
  return rc;
}

session_input input_with(const rollback* rb, uint32_t frame, const pad_state& remote) {
  session_input in{};
  in.pads[rb->config.local_side] = rb->local[frame];
  // The remote pad takes the other index: with local side 1 it goes to pads[0].
  in.pads[rb->config.local_side ^ 1] = remote;
  in.unlock_bits = 0;
  return in;
}

int run_frame(rollback* rb, uint32_t f) {
  // The save comes before the field, so slot f % 10 holds the state frame f starts from, which is
  // what rb_advance loads to rerun f.
  session_state* slot = rb->states[f % RB_SLOTS];
  if (timed(rb, 0, [&] { return session_save(rb->s, slot); }) != 0) return -1;
  rb->state_frames[f % RB_SLOTS] = f;
  rb->last_run = f;
  pad_state remote;
  if (rb->received[f]) {
    remote = rb->remote[f];
  } else {
    if (rb->last_received >= 0)
      remote = rb->remote[std::size_t(rb->last_received)];
    else
      pad_clear(&remote);
    ++rb->stats.frames_predicted;
  }
  // Kept so rb_add_remote can detect a misprediction and rb_ran_with can report it.
  rb->ran_with[f] = remote;
  char msg[256];
  if (session_field(rb->s, input_with(rb, f, remote), msg, sizeof msg) != 0) return -1;
  // History slot f % 32 is rewritten by every rerun of f and later by frame f + 32.
  rb_history_entry& h = rb->history[f % RB_HISTORY];
  h.frame = f;
  h.state_hash = core_hash(rb->s->host);
  h.session_hash = session_hash(rb->s);
  core_region_hashes(rb->s->host, h.regions);
  return 0;
}

int confirm(rollback* rb) {
  // Every frame below last_received + 1 has its remote input; the cap at frame keeps frames that
  // have not run from being confirmed.
  const uint64_t c = std::min<uint64_t>(uint64_t(rb->last_received + 1), rb->frame);
  // Confirmation never moves back, and it stops at earliest_wrong, so a frame that ran with a
  // wrong input stays unconfirmed until it is rerun.
  if (c <= rb->confirmed || c > rb->earliest_wrong) return 0;
  rb->confirmed = uint32_t(c);
  // The host's field minus the frames run past confirmed gives the confirmed field: at frame 2
  // with field start + 2, confirming 1 reports start + 1.
  return session_confirmed(rb->s, rb->s->host->field - (rb->frame - rb->confirmed));
}

}  // namespace

rollback* rb_new(session* s, const rb_config& config) {
  if (config.local_side > 1 || config.delay > 8 || config.window < 1 || config.window > 8) return nullptr;
  rollback* rb = new (std::nothrow) rollback;
  if (!rb) return nullptr;
  rb->s = s;
  rb->config = config;
  if (!grow(rb, 0)) {
    rb_free(rb);
    return nullptr;
  }
  // The first delay frames count as input on both sides with neutral pads: with delay 2,
  // rb_add_local first returns 2, and frames 0 and 1 need no remote input.
  rb->local_count = config.delay;
  for (uint32_t f = 0; f < config.delay; ++f) rb->received[f] = 1;
  rb->last_received = int64_t(config.delay) - 1;
  rb->ring = core_ring_new(s->host, RB_SLOTS);
  if (!rb->ring) {
    rb_free(rb);
    return nullptr;
  }
  // The first save copies every page; the nine after it share them all.
  for (uint32_t i = 0; i < RB_SLOTS; ++i) {
    rb->states[i] = session_state_in_ring(s, rb->ring, i);
    if (!rb->states[i] || session_save(s, rb->states[i]) != 0) {
      rb_free(rb);
      return nullptr;
    }
    // RB_NONE matches no frame, so rb_advance refuses a rollback into a slot not saved for that
    // frame.
    rb->state_frames[i] = RB_NONE;
  }
  return rb;
}

void rb_free(rollback* rb) {
  if (!rb) return;
  for (session_state* st : rb->states) session_state_free(st);
  core_ring_free(rb->ring);
  delete rb;
}

uint32_t rb_local_next(const rollback* rb) { return rb->local_count; }

int64_t rb_add_local(rollback* rb, const pad_state& pad) {
  if (!grow(rb, rb->local_count)) return -1;
  rb->local[rb->local_count] = pad;
  // Returns the index just filled, then counts it.
  return rb->local_count++;
}

void rb_add_remote(rollback* rb, uint32_t frame, const pad_state& pad) {
  // One bad frame number must not grow the arrays toward 2^32 entries.
  if (frame > rb->frame && frame - rb->frame > RB_MAX_AHEAD) return;
  // At frame 0, frame 4096 is taken and grows capacity to 8192, while 4097 is dropped. A repeated
  // input is ignored, so the first arrival for a frame stands.
  if (!grow(rb, frame) || rb->received[frame]) return;
  rb->remote[frame] = pad;
  rb->received[frame] = 1;
  // Walks across every contiguous received frame, so filling a gap can jump several frames:
  // arrivals 1, 0, 3 leave it at 1, then 2 moves it to 3.
  while (uint64_t(rb->last_received + 1) < rb->capacity && rb->received[std::size_t(rb->last_received + 1)])
    ++rb->last_received;
  // Only frames already run can be wrong; an input for a later frame is simply used when that
  // frame runs.
  if (frame < rb->frame && !pad_equal(rb->ran_with[frame], pad)) {
    ++rb->stats.mispredictions;
    if (frame < rb->earliest_wrong) rb->earliest_wrong = frame;
  }
}

int rb_advance(rollback* rb) {
  if (rb->earliest_wrong < rb->frame) {
    const uint32_t from = rb->earliest_wrong;
    session_state* slot = rb->states[from % RB_SLOTS];
    if (rb->state_frames[from % RB_SLOTS] != from) return -1;  // more than ten frames back
    if (timed(rb, 1, [&] { return session_load(rb->s, slot); }) != 0) return -1;
    // Depth counts the frames rerun; by_depth gathers depth 8 and deeper in its last entry.
    const uint32_t depth = rb->frame - from;
    ++rb->stats.rollbacks;
    rb->stats.deepest = std::max(rb->stats.deepest, depth);
    ++rb->stats.by_depth[std::min<uint32_t>(depth, 8)];
    // Each rerun saves again and reads the inputs afresh, so frames still missing theirs are
    // predicted from the now larger last_received.
    for (uint32_t f = from; f < rb->frame; ++f) {
      if (run_frame(rb, f) != 0) return -1;
      ++rb->stats.frames_rerun;
    }
    rb->earliest_wrong = RB_NONE;
  }
  confirm(rb);
  // A new frame runs only within window frames of last_received and with its local input present:
  // with delay 2 and window 3, last_received is 1, so frames 0 to 4 run and frame 5 is refused.
  if (int64_t(rb->frame) - rb->last_received <= int64_t(rb->config.window) && rb->frame < rb->local_count) {
    if (!grow(rb, rb->frame) || run_frame(rb, rb->frame) != 0) return -1;
    ++rb->frame;
    // Confirm again, since frame has grown and may have been the cap.
    confirm(rb);
    return 1;
  }
  ++rb->stats.refused;
  return 0;
}

uint32_t rb_frame(const rollback* rb) { return rb->frame; }
uint32_t rb_confirmed(const rollback* rb) { return rb->confirmed; }
uint32_t rb_last_run(const rollback* rb) { return rb->last_run; }

int rb_input(const rollback* rb, uint32_t frame, session_input* out) {
  // A final input needs both sides; a remote input past capacity was never stored.
  if (frame >= rb->local_count || frame >= rb->capacity || !rb->received[frame]) return 0;
  *out = input_with(rb, frame, rb->remote[frame]);
  return 1;
}

int rb_ran_with(const rollback* rb, uint32_t frame, session_input* out) {
  // last_run is 0 both before any frame and after frame 0, so frame == 0 tells the two apart.
  if (rb->frame == 0 || frame > rb->last_run) return 0;
  *out = input_with(rb, frame, rb->ran_with[frame]);
  return 1;
}

int rb_hashes(const rollback* rb, uint32_t frame, uint64_t* state_hash, uint64_t* session_hash, uint64_t* regions) {
  const rb_history_entry& h = rb->history[frame % RB_HISTORY];
  // The frame must be confirmed and its slot not yet reused: with 40 confirmed, frame 7's slot
  // holds frame 39, while frame 8's still holds 8.
  if (frame >= rb->confirmed || h.frame != frame) return 0;
  if (state_hash) *state_hash = h.state_hash;
  if (session_hash) *session_hash = h.session_hash;
  if (regions) std::copy(std::begin(h.regions), std::end(h.regions), regions);
  return 1;
}

const rb_statistics& rb_stats(const rollback* rb) { return rb->stats; }

void rb_set_clock(rollback* rb, rb_clock clock, rb_timing_hook hook, void* user) {
  rb->clock = clock;
  rb->timing = hook;
  rb->timing_user = user;
}
