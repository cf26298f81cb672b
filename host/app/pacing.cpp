/*
 * Decides, for each loop iteration, whether to wait, run a field, or run it without showing it.
 * The field clock follows real time at the field rate; the display pacer aims each frame at a
 * vblank instead. field_clock_decide reads the vblank source through vblank_get, and pace_start
 * turns the source's grid into a start time. After the fence, field_clock_presented calls
 * pace_done, which adapts the lead from the work times and moves the target on by n periods. A
 * source stop reason or pace_sane ends display pacing: pace_init then sets n to 0 and the lag
 * alone governs. vgrid_seen fits a grid to a waiting thread's wake-ups, and vgrid_at reads it
 * back.
 */
#include "host/app/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr double kRateTolerance = 0.005;  // a display within 0.5 % of n field rates paces by vblanks
constexpr double kMaxRate = 1e6;          // anything faster is not a display
constexpr uint64_t kBaseLeadUs = 13'000;  // the lead before there is anything to learn from
constexpr uint64_t kLeadMarginUs = 2'000; // added to the 99th percentile of the work time
constexpr uint32_t kLateLimit = 7;        // late starts among the last PACE_RING fields that stop pacing
constexpr uint32_t kMissedLimit = 31;     // missed vblanks among the last PACE_RING frames that stop it
constexpr int kMinSamples = 16;

// Microseconds to counter ticks, by way of nanoseconds.
uint64_t us_ticks(uint64_t freq, uint64_t us) { return ns_to_ticks(us * 1000, freq); }

// Integer division rounds toward zero; this rounds toward minus infinity instead. For example, -7
// / 2 truncates to -3 with remainder -1, and the signs differ, so the result is -4. b must not be
// 0.
int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The result takes the sign of b, so for b > 0 it lies in [0, b): floor_mod(-7, 2) = -7 - (-4 * 2)
// = 1.
int64_t floor_mod(int64_t a, int64_t b) { return a - floor_div(a, b) * b; }

// Times on the grid origin + k period (period > 0), in wrapping 64-bit arithmetic: the differences
// between counter times are small enough for signed values.
uint64_t grid_floor(uint64_t t, uint64_t origin, uint64_t period) {
  // The offset of t past a grid point is subtracted, so times before the origin still land on the
  // grid. With origin 100, period 10 and t 95, d is -5, the mod is 5 and the result is 90.
  return t - uint64_t(floor_mod(int64_t(t - origin), int64_t(period)));
}

uint64_t grid_ceil(uint64_t t, uint64_t origin, uint64_t period) {
  const uint64_t below = grid_floor(t, origin, period);
  return below == t ? t : below + period;
}

// The index k of the grid time nearest t (halves round up).
int64_t grid_index(uint64_t t, uint64_t origin, uint64_t period) {
  const int64_t d = int64_t(t - origin), p = int64_t(period);
  int64_t k = floor_div(d, p);
  // Halves round up. d = 15, p = 10 gives k = 1 with remainder 5, and 10 >= 10 makes k = 2. d =
  // -15 gives k = -2, remainder 5, and then k = -1.
  if (2 * (d - k * p) >= p) ++k;
  return k;
}

uint64_t grid_nearest(uint64_t t, uint64_t origin, uint64_t period) {
  return origin + uint64_t(grid_index(t, origin, period)) * period;
}

double ticks_ms(uint64_t ticks, uint64_t freq) { return freq ? double(ticks) * 1000.0 / double(freq) : 0.0; }

// A counter period for a rate, to the nearest tick; 0 when there is none.
uint64_t period_of(uint64_t freq, double rate) {
  // The negated test also turns away NaN.
  if (!(rate > 0)) return 0;
  const double ticks = double(freq) / rate + 0.5;
  // The bound keeps the conversion below 2^63; an infinite or larger value gives 0.
  return ticks < 9.2e18 ? uint64_t(ticks) : 0;
}

// Adds the wake as the point (k, offset) and refits the period as the least-squares slope of
// offset against k. The origin is never refit. k is taken against the current period, so each
// refit shifts later indices.
void fold(vblank_grid* g, uint64_t wake) {
  const double k = double(grid_index(wake, g->origin, g->period));
  const double offset = double(int64_t(wake - g->origin));
  g->count += 1;
  g->sum_k += k;
  g->sum_offset += offset;
  g->sum_kk += k * k;
  g->sum_k_offset += k * offset;
  if (g->count < 8) return;
  const double denom = g->count * g->sum_kk - g->sum_k * g->sum_k;
  // At least two distinct k are needed for a positive denominator.
  if (!(denom > 0)) return;
  const double slope = (g->count * g->sum_k_offset - g->sum_offset * g->sum_k) / denom;
  if (slope >= 1 && slope < 9.2e18) g->period = uint64_t(slope + 0.5);
}

}  // namespace

// ---- The display pacer ---------------------------------------------------------------------------

void pace_init(pace* p, uint64_t freq, bool display_allowed, double rate) {
  // The override is the one field that survives the reset.
  const uint64_t lead_override = p->lead_override;
  *p = pace{};
  p->lead_override = lead_override;
  p->rate = rate;
  p->freq = freq;
  int r = 0;
  // r is the nearest whole multiple of the field rate. At 120 Hz, 120 / 59.94 = 2.001, so r = 2,
  // within 0.5 %, and n = 2. At 75 Hz the ratio is 1.251, so r = 1 but it is 25 % off and n stays
  // 0.
  if (rate > 0 && rate < kMaxRate) r = int(std::floor(rate / FIELD_RATE + 0.5));
  if (display_allowed && r >= 1 && std::fabs(rate / FIELD_RATE / r - 1) <= kRateTolerance) p->n = r;
  p->lead = lead_override ? lead_override : us_ticks(freq, kBaseLeadUs);
  p->refresh_period = period_of(freq, rate);
}

uint64_t pace_lead_ticks(double ms, uint64_t freq) {
  if (!(ms > 0)) return 0;
  // Truncated, where period_of rounds.
  const double ticks = ms / 1000.0 * double(freq);
  return ticks < 9.2e18 ? uint64_t(ticks) : 0;
}

uint64_t pace_start(pace* p, uint64_t now, uint64_t vblank, uint64_t period) {
  // With no period the target is left as it is.
  if (period == 0) return now;
  bool keep = false;
  if (p->target) {
    // The source's grid may have drifted from the one the target was set on.
    p->target = grid_nearest(p->target, vblank, period);
    // The old target stands only if it survived the snap, the last frame did not miss, and at
    // least half the lead is still ahead.
    keep = p->target != 0 && !p->missed_last && now + p->lead / 2 <= p->target;
  }
  if (!keep) {
    // The first vblank at or after now plus the lead.
    uint64_t target = grid_ceil(now + p->lead, vblank, period);
    // Never aim two frames at one vblank.
    if (p->last_done) target = std::max(target, grid_ceil(p->last_done, vblank, period) + uint64_t(p->n) * period);
    p->target = target;
    p->missed_last = 0;
  }
  if (p->last_start && p->refresh_period) {
    // Fields must not come faster than the display can show them.
    const uint64_t earliest = p->last_start + uint64_t(p->n) * p->refresh_period * 9 / 10;
    if (p->target < earliest + p->lead) p->target = grid_ceil(earliest + p->lead, vblank, period);
  }
  // The start is the lead before the target, clamped at 0.
  return p->target >= p->lead ? p->target - p->lead : 0;
}

uint64_t pace_present_at(const pace* p, uint64_t period) {
  // For a period of 160000 ticks, this is target - 150000.
  return p->target > period ? p->target - period + period / 16 : 0;
}

int cmp64(const void* a, const void* b) {
  uint64_t x, y;
  // memcpy reads through the void pointers without relying on their alignment; the result is -1, 0
  // or 1, with no subtraction to overflow.
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return (x > y) - (x < y);
}

void pace_done(pace* p, uint64_t start, uint64_t done, uint64_t hold, uint64_t period) {
  // The hold is taken out, so that time spent waiting to present never counts as work.
  const uint64_t worked = done >= hold ? done - hold : 0;
  p->samples[p->sample_index] = worked >= start ? worked - start : 0;
  p->sample_index = (p->sample_index + 1) % PACE_SAMPLES;
  if (p->sample_count < PACE_SAMPLES) ++p->sample_count;

  if (!p->lead_override && p->sample_count >= kMinSamples) {
    // Sort a copy: the ring must keep its order so that the oldest sample is the next to go.
    uint64_t sorted[PACE_SAMPLES];
    std::memcpy(sorted, p->samples, sizeof(uint64_t) * size_t(p->sample_count));
    std::sort(sorted, sorted + p->sample_count, [](const uint64_t& a, const uint64_t& b) { return cmp64(&a, &b) < 0; });
    // Index count * 99 / 100. With 128 samples this is index 126, the second largest; with 16 it
    // is index 15, the largest.
    const uint64_t p99 = sorted[p->sample_count * 99 / 100];
    uint64_t lead = std::max(us_ticks(p->freq, kBaseLeadUs), p99 + us_ticks(p->freq, kLeadMarginUs));
    // At most 7/8 of n periods. With n = 0 or period 0 the cap is 0 and there is none.
    const uint64_t cap = period * uint64_t(p->n) * 7 / 8;
    if (cap) lead = std::min(lead, cap);
    p->lead = lead;
  }

  // The complement of pace_start's keep test: less than half the lead was left before the target.
  const uint8_t late = p->target < start + p->lead / 2 ? 1 : 0;
  const uint8_t missed = p->target < done ? 1 : 0;
  p->late_total += late;
  p->missed_total += missed;
  const int i = p->ring_index;
  // Running counts: the value leaving the ring slot is taken out and the new one added. A -1 wraps
  // back correctly in the unsigned total.
  p->late_in_ring += late - p->late_ring[i];
  p->missed_in_ring += missed - p->missed_ring[i];
  p->late_ring[i] = late;
  p->missed_ring[i] = missed;
  p->missed_last = missed;
  p->ring_index = (i + 1) % PACE_RING;
  ++p->recorded;

  p->last_start = start;
  p->last_done = done;
  // Moving the target on by n periods lets the next pace_start keep it.
  p->target += period * uint64_t(p->n);
}

const char* pace_sane(const pace* p, uint64_t period) {
  static char why[160];
  const uint64_t rp = p->refresh_period;
  // A mismatch beyond 1 % either way. Written as an addition on the left so that nothing
  // underflows.
  if (rp && (period + rp / 100 < rp || period > rp + rp / 100)) {
    std::snprintf(why, sizeof why, "the vblanks come every %.3f ms, where the display mode says %.3f ms",
                  ticks_ms(period, p->freq), ticks_ms(rp, p->freq));
    return why;
  }
  // Only judged once the ring has filled.
  if (p->recorded >= PACE_RING) {
    if (p->late_in_ring >= kLateLimit) {
      std::snprintf(why, sizeof why, "%d of the last 120 fields started late", int(p->late_in_ring));
      return why;
    }
    if (p->missed_in_ring >= kMissedLimit) {
      std::snprintf(why, sizeof why, "%d of the last 120 frames missed their vblank", int(p->missed_in_ring));
      return why;
    }
  }
  return nullptr;
}

// ---- Vblank sources ------------------------------------------------------------------------------

vblank_source* vblank_open(SDL_Window*, const char*, double) { return nullptr; }

void vblank_prefer(const char*) {}

// The unique_ptr deletes the source when it leaves scope; deleting nullptr does nothing.
void vblank_close(vblank_source* source) { std::unique_ptr<vblank_source> owned(source); }

vblank_source* vblank_fake(double rate, const app_clock& clock) {
  const uint64_t period = period_of(clock.frequency, rate);
  if (!period) return nullptr;
  // nothrow new yields nullptr instead of throwing.
  auto* source = new (std::nothrow) vblank_source;
  if (!source) return nullptr;
  source->clock = clock;
  source->fake_period = period;
  source->fake_start = clock_counter(clock);
  return source;
}

int vblank_get(vblank_source* source, uint64_t* vblank, uint64_t* period) {
  if (!source) return 0;
  const uint64_t now = clock_counter(source->clock);
  // A made-up source needs no lock: its fields are only set at creation.
  if (source->fake_period) {
    *vblank = grid_floor(now, source->fake_start, source->fake_period);
    *period = source->fake_period;
    return 1;
  }
  std::lock_guard<std::mutex> hold(source->lock);
  return vgrid_at(&source->grid, now, vblank, period);
}

const char* vblank_why(const vblank_source* source) {
  // The acquire load means stop_reason is read only after stop has been seen set.
  if (!source || !source->stop.load(std::memory_order_acquire)) return nullptr;
  return source->stop_reason;
}

int vgrid_at(const vblank_grid* g, uint64_t now, uint64_t* vblank, uint64_t* period) {
  if (!g->period) return 0;
  // A wake at or after now never counts as stale.
  if (now > g->last_wake && now - g->last_wake > 8 * g->period) return 0;
  *vblank = grid_floor(now, g->phase, g->period);
  *period = g->period;
  return 1;
}

void vgrid_seen(vblank_grid* g, uint64_t wake) {
  // Once any wake is ringed, those that follow the last accepted one too closely are dropped. The
  // signed difference tolerates wrapping.
  if (g->ring_count > 0 && int64_t(wake - g->last_wake) < int64_t(g->min_interval)) return;
  g->last_wake = wake;

  if (!g->period) {
    g->first[g->first_count++] = wake;
    if (g->first_count == 8) {
      g->origin = g->first[0];
      if (g->min_interval) {
        // A known minimum interval sets the period to twice it.
        g->period = 2 * g->min_interval;
      } else {
        uint64_t diffs[7];
        for (int i = 0; i < 7; ++i) diffs[i] = g->first[i + 1] - g->first[i];
        std::sort(diffs, diffs + 7);
        // The median of the seven gaps, which one odd gap cannot move.
        g->period = diffs[3];
      }
      if (g->period) {
        // fold fits nothing before its eighth point, so the first fit uses all eight.
        for (uint64_t w : g->first) fold(g, w);
      } else {
        g->first_count = 0;  // eight wakes at one instant tell nothing; start again
      }
    }
  } else {
    fold(g, wake);
  }

  // Every accepted wake is ringed, the first eight included.
  g->ring[g->ring_index] = wake;
  g->ring_index = (g->ring_index + 1) % 64;
  if (g->ring_count < 64) ++g->ring_count;
  if (!g->period) return;
  // Wakes come some time after their vblank; the least delayed one marks the grid best.
  const uint64_t mid = wake + g->period / 2;
  uint64_t phase = 0;
  for (int i = 0; i < g->ring_count; ++i) {
    const uint64_t at = grid_floor(mid, g->ring[i], g->period);
    if (i == 0 || int64_t(at - phase) < 0) phase = at;
  }
  g->phase = phase;
}

// ---- The field clock -----------------------------------------------------------------------------

void field_clock_begin(field_clock* fc, uint64_t start_ns) {
  *fc = field_clock{};
  // Starting one field behind makes the first iteration run a field at once.
  fc->lag = int64_t(FIELD_NS);
  fc->last_look = start_ns;
}

void field_clock_look(field_clock* fc, uint64_t now_ns) {
  fc->lag += int64_t(now_ns - fc->last_look);
  fc->last_look = now_ns;
  // A lag of about six fields resets to one field.
  if (fc->lag >= FIELD_LAG_RESET) fc->lag = int64_t(FIELD_NS);
}

void field_clock_pause(field_clock* fc) { fc->lag = 0; }

pace_step field_clock_decide(field_clock* fc, pace* p, vblank_source** source, bool fast, uint64_t counter,
                             const msg_sink* notes) {
  constexpr int64_t P = int64_t(FIELD_NS);
  pace_step step;
  step.counter = counter;
  uint64_t vblank = 0, period = 0;
  // The source's vblank must also be less than four periods before the counter.
  const bool by_display = p->n != 0 && !fast && vblank_get(*source, &vblank, &period) &&
                          int64_t(counter - vblank) < int64_t(4 * period);

  if (p->n) {
    const char* why = vblank_why(*source);
    // pace_sane is only consulted when a grid is at hand; a source stop is checked whenever n is
    // set.
    if (!why && by_display) why = pace_sane(p, period);
    if (why) {
      std::snprintf(fc->stop_reason, sizeof fc->stop_reason, "%s", why);
      msg_note(notes, "brc: pacing by the display stopped: %s; the 59.94 Hz clock from here\n", fc->stop_reason);
      // Display is not allowed here, so n becomes 0 and this branch cannot fire again; the lead
      // override is kept.
      pace_init(p, p->freq, false, p->rate);
      vblank_close(*source);
      *source = nullptr;
      step.verdict = PACE_STOPPED;
      step.stop_reason = fc->stop_reason;
      return step;
    }
  }

  if (by_display) {
    step.by_display = true;
    step.vblank = vblank;
    step.period = period;
    if (fc->presented_at_target && fc->lag >= P) {
      // The display runs slower than the fields: run one without showing it to keep time. The flag
      // is cleared, so the next field is shown.
      fc->lag -= P;
      ++p->unshown_total;
      fc->presented_at_target = false;
      step.verdict = PACE_RUN_UNSHOWN;
      return step;
    }
    const uint64_t start = pace_start(p, counter, vblank, period);
    fc->presented_at_target = false;
    if (start <= counter) {
      // The floor of -P keeps display-paced fields from banking more than one field of credit.
      fc->lag = std::max(fc->lag - P, -P);
      step.verdict = PACE_RUN;
    } else {
      step.sleep_ns = ticks_to_ns(start - counter, p->freq);
      step.verdict = PACE_WAIT;
    }
    return step;
  }

  // Clearing the target makes pace_start aim afresh if display pacing resumes.
  p->target = 0;
  // Negative lag left by display pacing is dropped.
  fc->lag = std::max<int64_t>(fc->lag, 0);
  // Fast runs every iteration and leaves the lag at 0.
  const int64_t x = fast ? P : fc->lag;
  fc->presented_at_target = false;
  if (x >= P) {
    fc->lag = x - P;
    // Beyond two fields behind counts as a late start.
    if (x > FIELD_LATE) ++fc->late;
    step.verdict = PACE_RUN;
  } else {
    step.sleep_ns = uint64_t(P - x);
    step.verdict = PACE_WAIT;
  }
  return step;
}

vblank_field_row field_clock_row(const pace* p, const pace_step& step, uint32_t field) {
  vblank_field_row row;
  row.field = field;
  row.now = step.counter;
  if (step.by_display) {
    row.vblank = step.vblank;
    row.period = step.period;
    row.target = p->target;
    // The same start time that pace_start returned.
    row.start_at = p->target >= p->lead ? p->target - p->lead : 0;
    row.lead = p->lead;
    // The same half-lead test as pace_done, with now standing as the start.
    row.late = p->target < step.counter + p->lead / 2 ? 1 : 0;
    row.paced = p->n;
  }
  return row;
}

present_kind field_clock_present(const field_clock* fc, const pace_step& step, bool fast, uint32_t field_count) {
  if (step.verdict == PACE_RUN_UNSHOWN) return PRESENT_NONE;
  // A replay running fast shows one field in eight, unpaced.
  if (fast) return field_count % 8 == 0 ? PRESENT_NOW : PRESENT_NONE;
  if (step.by_display) return PRESENT_PACED;
  // Still a period or more behind: the next field follows at once, so this frame would only flash.
  return fc->lag >= int64_t(FIELD_NS) ? PRESENT_NONE : PRESENT_NOW;
}

uint64_t pace_hold(const pace* p, const pace_step& step, uint64_t now) {
  const uint64_t at = pace_present_at(p, step.period);
  // Past the present time, there is no hold.
  return at > now ? at - now : 0;
}

void field_clock_presented(field_clock* fc, pace* p, const pace_step& step, uint64_t done, uint64_t hold,
                           const msg_sink* log, uint32_t field) {
  // Read before pace_done moves the target on, so the log gets the vblank this frame was aimed at.
  const uint64_t target = p->target;
  pace_done(p, step.counter, done, hold, step.period);
  vblank_note_frame(log, field, target, done, hold);
  fc->presented_at_target = true;
}
