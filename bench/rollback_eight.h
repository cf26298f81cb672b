// The rollback benchmarks' measure: a rollback of 8 frames (rb_advance after a misprediction 8
// frames back: one load, 8 saves, the 8 fields and their history hashes) beside the same 8 fields
// run plainly on a second host, taken one right after the other in every iteration; the engine's
// own clock times its saves and its load apart.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_util.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/pad.h"
#include "host/play/rollback.h"

namespace brc_bench {

inline pad_state pad_holding(uint16_t buttons) {
  pad_state p;
  pad_clear(&p);
  p.buttons = buttons;
  return p;
}

// The engine's own measurement of its saves and loads, in microseconds; with the engine's host, the
// bytes each save copied too.
struct save_load_time {
  double us[2] = {};
  core_host* host = nullptr;
  uint64_t saves = 0, saved_bytes = 0;
  static double clock() { return seconds(bench_clock::time_point(), bench_clock::now()); }
  static void hook(void* user, int kind, double us) {
    auto* t = static_cast<save_load_time*>(user);
    t->us[kind] += us;
    if (kind == 0 && t->host) {
      ++t->saves;
      t->saved_bytes += core_state_last_copy(t->host);
    }
  }
};

// The pads the measure feeds the engine: the local side's by frame, the remote side's by round (one
// round's 8 frames hold the same; no two rounds in a row may hold the same). These: the local side
// released, the remote side holding the round's number.
struct held_inputs {
  pad_state local(uint32_t) const { return pad_holding(0); }
  pad_state remote(uint16_t round) const { return pad_holding(round); }
};

// Runs the measure on `rb` (local side 0, no delay, window 8, over a session nothing else steps);
// plain(round) runs the 8 plain fields of the round on the other host, with the inputs' pads.
// Counters: plain_us, saves_us, load_us, ratio, ratio_best; given the engine's host, save_pages (the
// 4 KB pages a save copied, a mean).
template <class Plain, class Inputs = held_inputs>
void rollback_eight(benchmark::State& state, rollback* rb, Plain plain, const Inputs& inputs = {},
                    core_host* host = nullptr) {
  // Frames F-8 .. F-1 run with a predicted remote input; everything before them has arrived.
  auto run_ahead = [&] {
    const uint32_t from = rb_frame(rb);
    for (uint32_t i = 0; i < 8; ++i) rb_add_local(rb, inputs.local(rb_local_next(rb)));
    for (uint32_t i = 0; i < 8; ++i) rb_advance(rb);
    return from;
  };
  rb_add_remote(rb, 0, inputs.remote(0));
  rb_add_local(rb, inputs.local(0));
  rb_advance(rb);
  uint32_t first = run_ahead();
  uint16_t round = 0;
  save_load_time parts;
  parts.host = host;
  double in_rollbacks[2] = {};
  versus r;
  for (auto _ : state) {
    ++round;
    rb_add_remote(rb, first, inputs.remote(round));  // unlike the prediction (the last round's): 8 frames to run again
    rb_set_clock(rb, save_load_time::clock, save_load_time::hook, &parts);
    const double saves_before = parts.us[0], loads_before = parts.us[1];
    const auto t0 = bench_clock::now();
    const int rc = rb_advance(rb);  // no local input for the next frame: the rollback alone
    const auto t1 = bench_clock::now();
    rb_set_clock(rb, nullptr, nullptr, nullptr);
    in_rollbacks[0] += parts.us[0] - saves_before;
    in_rollbacks[1] += parts.us[1] - loads_before;
    plain(round);
    const auto t2 = bench_clock::now();
    if (rc != 0 || rb_stats(rb).by_depth[8] != round) {
      state.SkipWithError("the rollback did not run 8 frames");
      break;
    }
    r.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
    for (uint32_t k = first + 1; k < first + 8; ++k) rb_add_remote(rb, k, inputs.remote(round));  // as they ran
    first = run_ahead();
  }
  const double n = double(state.iterations());
  state.counters["plain_us"] = r.base / n * 1e6;
  state.counters["saves_us"] = in_rollbacks[0] / n;
  state.counters["load_us"] = in_rollbacks[1] / n;
  if (parts.saves) state.counters["save_pages"] = double(parts.saved_bytes) / double(parts.saves) / CORE_STATE_PAGE;
  report_ratios(state, r);
}

}  // namespace brc_bench
