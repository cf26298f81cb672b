// Frame pacing: when the main loop waits, runs the next field and shows it, or runs it without
// showing it. The game runs at 59.94 fields a second; the window's display refreshes at its own
// rate. Two pacers:
//   - the field clock follows real time at 59.94 Hz (the default and the fallback);
//   - the display pacer aims each field's frame at a vblank of the display, n refreshes after the
//     previous one, when the display's rate is a whole multiple of the field rate. It needs a vblank
//     source; this platform has only the made-up one of --fake-vblank.
// Everything here works on times handed in (performance-counter ticks or nanoseconds), so the
// whole decision can be driven by a test clock; the caller does the sleeping and presenting.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/app/clock.h"
#include "host/app/run_log.h"
#include "host/common/message.h"

struct SDL_Window;

inline constexpr double FIELD_RATE = 59.94;            // fields a second
inline constexpr uint64_t FIELD_NS = 16'683'350;        // one field
inline constexpr int64_t FIELD_LAG_RESET = 100'100'101; // more than six fields behind: drop the backlog
inline constexpr int64_t FIELD_LATE = 33'366'699;       // a field this far behind or more started late

inline constexpr int PACE_SAMPLES = 128;  // work times kept for the lead
inline constexpr int PACE_RING = 120;     // recent fields judged for late starts and missed vblanks

// ---- The display pacer ---------------------------------------------------------------------------

struct pace {
  int32_t n = 0;                    // refreshes per field; 0 = display pacing off
  double rate = 0;                  // the display's refresh rate (Hz)
  uint64_t freq = 0;                // counter ticks a second
  uint64_t target = 0;              // the vblank the next frame is aimed at; 0 = none yet
  uint64_t lead = 0;                // how long before the target a field starts
  uint64_t lead_override = 0;       // a fixed lead (ticks); 0 = adapt; kept by pace_init
  uint64_t samples[PACE_SAMPLES] = {};  // work time of recent paced fields, without the hold
  int32_t sample_count = 0;
  int32_t sample_index = 0;
  uint64_t last_done = 0;           // when the last paced frame's GPU work was done
  uint32_t late_total = 0;          // paced fields that started late
  uint32_t missed_total = 0;        // paced frames whose work was done after their target
  uint32_t missed_last = 0;         // the last paced frame missed its target
  uint32_t unshown_total = 0;       // fields run unshown to keep time
  uint64_t refresh_period = 0;      // freq / rate to the nearest tick; 0 without a rate
  uint64_t last_start = 0;          // when the last paced field started
  uint8_t late_ring[PACE_RING] = {};
  uint8_t missed_ring[PACE_RING] = {};
  int32_t ring_index = 0;
  uint32_t recorded = 0;            // paced fields done since set-up
  uint32_t late_in_ring = 0;
  uint32_t missed_in_ring = 0;
};

// Sets the pacer up for a display of `rate` Hz with a counter of `freq` ticks a second. Everything
// but the lead override starts again. Display pacing (n > 0) needs it to be allowed and the rate to
// lie within 0.5 % of a whole multiple of the field rate.
void pace_init(pace* p, uint64_t freq, bool display_allowed, double rate);
// --pace-lead-ms as counter ticks; 0 (adapt) for a value that is not positive.
uint64_t pace_lead_ticks(double ms, uint64_t freq);
// The counter time at which the next field should start, given now and the source's latest vblank
// time and period; moves the target.
uint64_t pace_start(pace* p, uint64_t now, uint64_t vblank, uint64_t period);
// When a paced frame is presented: 1/16 of a refresh after the vblank before its target; 0 when
// there is no such time.
uint64_t pace_present_at(const pace* p, uint64_t period);
// Records a presented paced frame: the field's start, the time its GPU work was done, how long it
// was held before presenting, and the vblank period. Adapts the lead and moves the target on.
void pace_done(pace* p, uint64_t start, uint64_t done, uint64_t hold, uint64_t period);
// nullptr while display pacing looks healthy, else why it should stop (a sentence in a static
// buffer, valid until the next call).
const char* pace_sane(const pace* p, uint64_t period);
// The ascending order of two uint64_t, in qsort's form: the order the lead's percentile sorts by.
int cmp64(const void* a, const void* b);

// ---- Vblank sources ------------------------------------------------------------------------------

// A grid of vblank times fitted to the wake-ups of a thread that waits for the display's vblanks.
struct vblank_grid {
  uint64_t min_interval = 0;  // wakes closer than this to the previous one are ignored
  uint64_t origin = 0;
  uint64_t period = 0;        // 0 = not known yet
  uint64_t first[8] = {};     // the first eight wakes
  int32_t first_count = 0;
  // Least-squares sums over (k, offset from the origin); doubles because the products outgrow 64 bits.
  double count = 0, sum_k = 0, sum_offset = 0, sum_kk = 0, sum_k_offset = 0;
  uint64_t ring[64] = {};     // the last 64 wakes
  int32_t ring_index = 0;
  int32_t ring_count = 0;
  uint64_t phase = 0;         // a grid time
  uint64_t last_wake = 0;
};

struct vblank_source {
  std::mutex lock;            // guards grid
  vblank_grid grid;
  uint64_t fake_start = 0;    // a made-up source's grid start and period (ticks); period 0 otherwise
  uint64_t fake_period = 0;
  std::atomic<int> stop{0};   // set once stop_reason is written
  char stop_reason[160] = {};
  app_clock clock;            // where "now" comes from
};

// A source that watches the window's display: none exists on this platform (nullptr).
vblank_source* vblank_open(SDL_Window* window, const char* preference, double rate);
// --vblank-source: accepted and ignored here.
void vblank_prefer(const char* text);
// Frees a source; nullptr is accepted.
void vblank_close(vblank_source* source);
// A made-up display of `rate` Hz whose grid starts at the counter's now; nullptr for a rate that
// gives no period.
vblank_source* vblank_fake(double rate, const app_clock& clock = app_clock_system());
// 1 with the latest vblank time at or before now and the period, else 0 (also for nullptr).
int vblank_get(vblank_source* source, uint64_t* vblank, uint64_t* period);
// Why the source stopped, or nullptr while it runs (and for nullptr).
const char* vblank_why(const vblank_source* source);

// 1 with the grid's latest vblank at or before now and its period; 0 while the period is unknown or
// when the last wake is more than 8 periods old.
int vgrid_at(const vblank_grid* grid, uint64_t now, uint64_t* vblank, uint64_t* period);
// Feeds one wake-up of the vblank-waiting thread (counter ticks).
void vgrid_seen(vblank_grid* grid, uint64_t wake);

// ---- The field clock: one decision per loop iteration --------------------------------------------

struct field_clock {
  int64_t lag = 0;              // ns the fields are behind real time
  uint64_t last_look = 0;       // ns
  uint32_t late = 0;            // fields the clock started two periods or more late
  bool presented_at_target = false;  // the previous field was presented at its vblank target
  char stop_reason[160] = {};   // why display pacing stopped last
};

enum pace_verdict : int {
  PACE_WAIT,         // sleep sleep_ns, then begin the next iteration without a field
  PACE_RUN,          // run the field now
  PACE_RUN_UNSHOWN,  // run the field now and do not present it (display pacing keeps time)
  PACE_STOPPED,      // display pacing stopped: set the swapchain's mode again, begin the next iteration
};

struct pace_step {
  pace_verdict verdict = PACE_WAIT;
  bool by_display = false;  // a PACE_RUN field paced by the display
  uint64_t counter = 0;     // the counter when the clock looked
  uint64_t vblank = 0;      // the source's vblank time and period, when by the display
  uint64_t period = 0;
  uint64_t sleep_ns = 0;    // PACE_WAIT: how long (also the wait time to add)
  const char* stop_reason = nullptr;  // PACE_STOPPED: the field clock's copy
};

enum present_kind : int {
  PRESENT_NONE,   // not presented
  PRESENT_PACED,  // hold until pace_hold, present with a fence, then field_clock_presented
  PRESENT_NOW,    // present at once without a fence
};

// Before the loop's first iteration; start_ns is the loop's start time.
void field_clock_begin(field_clock* fc, uint64_t start_ns);
// Once per iteration after the events: adds the real time passed to the lag; more than six
// periods behind drops the backlog (the lag becomes one period).
void field_clock_look(field_clock* fc, uint64_t now_ns);
// While the game is paused (remapping, the settings overlay): the lag is 0, so no catch-up follows.
void field_clock_pause(field_clock* fc);
// Decides this iteration at the counter's now. A stop of display pacing reports why to `notes`, sets
// the pacer up again without it and closes the source (*source becomes nullptr). A field about to run
// clears the presented-at-target flag.
pace_step field_clock_decide(field_clock* fc, pace* p, vblank_source** source, bool fast, uint64_t counter,
                             const msg_sink* notes);
// The "field" row of the pacing log for a field about to run.
vblank_field_row field_clock_row(const pace* p, const pace_step& step, uint32_t field);
// How to present a field that ran; `field_count` is the host's count after it.
present_kind field_clock_present(const field_clock* fc, const pace_step& step, bool fast, uint32_t field_count);
// Ticks to hold a paced frame before presenting it, at the counter's now.
uint64_t pace_hold(const pace* p, const pace_step& step, uint64_t now);
// After a paced frame's fence: records it (pace_done), hands its "frame" row of the pacing log to
// `log` (may be null), and sets the presented-at-target flag. `done` is the counter after the fence,
// `field` the field's index.
void field_clock_presented(field_clock* fc, pace* p, const pace_step& step, uint64_t done, uint64_t hold,
                           const msg_sink* log, uint32_t field);
