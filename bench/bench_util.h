// What the benchmarks share: fixtures made once, seconds read off a steady clock, our time beside a baseline's taken in the
// same iterations, a field's share of the time and the sound samples a field makes, a shell command
// run to its end, and a Core's regions filled with bytes that no page shares.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/core/core_host.h"
#include "host/core/core_state.h"

namespace brc_bench {

// A benchmark's costly fixture (a disc image, a Core's memory), made on first use and kept for the
// rest of the run, so that only the benchmarks that run pay for it.
template <class T>
T& made_once() {
  static T fixture;
  return fixture;
}

// ---- Time ------------------------------------------------------------------------------------------

using bench_clock = std::chrono::steady_clock;

inline double seconds(bench_clock::time_point from, bench_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}
inline double seconds_since(bench_clock::time_point from) { return seconds(from, bench_clock::now()); }

// Our times and a baseline's, taken one right after the other in the same iterations so that both see
// the same machine: the totals, and the fastest of each, which a busy machine disturbs least.
struct versus {
  double ours = 0, base = 0, ours_best = 1e9, base_best = 1e9;

  void add(double ours_s, double base_s) {
    ours += ours_s;
    base += base_s;
    ours_best = std::min(ours_best, ours_s);
    base_best = std::min(base_best, base_s);
  }
  // Our total time over the baseline's (above 1: we are slower), and the same for the fastest.
  double ratio() const { return ours / base; }
  double ratio_best() const { return ours_best / base_best; }
  // The baseline's total time over ours (above 1: we are faster); 0 before anything was timed.
  double speed() const { return ours > 0 ? base / ours : 0; }
};

// Runs `ours` then `base` in every iteration of `state`, our time as the iteration's (for UseManualTime),
// and gives back both sides' times.
template <class Ours, class Base>
versus time_pairs(benchmark::State& state, Ours ours, Base base) {
  versus v;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    ours();
    const auto t1 = bench_clock::now();
    base();
    benchmark::ClobberMemory();
    const auto t2 = bench_clock::now();
    v.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  return v;
}

// time_pairs over two fields of records stepped by step(), the plain one's records (`r`) kept from
// being optimised away.
template <class Ours, class Plain>
versus time_fields(benchmark::State& state, Ours& ours, Plain& plain) {
  return time_pairs(state, [&] { ours.step(); }, [&] {
    plain.step();
    benchmark::DoNotOptimize(plain.r.data());
  });
}

// False, with the benchmark stopped by an error, when a record (index `mismatch`, -1 for none) ends
// differently from the plain loop's.
inline bool records_agree(benchmark::State& state, int32_t mismatch) {
  if (mismatch < 0) return true;
  state.SkipWithError(("record " + std::to_string(mismatch) + " differs from the plain loop's").c_str());
  return false;
}

// A plain loop that mirrors one path of the Core's code notes the first line where the fixture left
// that path (the timing would then compare unlike work): `strayed(__LINE__)`.
inline int& strayed_line() {
  static int line = 0;
  return line;
}
[[gnu::cold, gnu::noinline]] inline void strayed(int line) {
  if (strayed_line() == 0) strayed_line() = line;
}
// False, with the benchmark stopped by an error, when the plain loop noted a stray since `strayed_line`
// was last cleared.
inline bool stayed_on_path(benchmark::State& state) {
  if (strayed_line() == 0) return true;
  state.SkipWithError(("the plain loop left the path it mirrors at line " + std::to_string(strayed_line())).c_str());
  return false;
}

// The counters "ratio" (our total over the baseline's) and "ratio_best" (our fastest over its fastest).
inline void report_ratios(benchmark::State& state, const versus& v) {
  state.counters["ratio"] = v.ratio();
  state.counters["ratio_best"] = v.ratio_best();
}

// ---- Fields ----------------------------------------------------------------------------------------

// One field of the game: 1001/60000 s (59.94 fields a second).
inline constexpr double FIELD_SECONDS = 1001.0 / 60000.0;

// The counter "field_share": the time an iteration (one field's work) takes, over a field's time.
inline benchmark::Counter field_share() {
  return benchmark::Counter(FIELD_SECONDS,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The 48 kHz sound samples made by the end of field `field` (counted from 0): 800.8 a field, so 800 or
// 801, and 4,004 every five fields.
inline uint64_t samples_by_field_end(uint64_t field) { return (field + 1) * 4004 / 5; }

// ---- Allocations -----------------------------------------------------------------------------------

// The host allocations the program has made so far (the program replaces the global operator new to
// count them, in dl_stream_bench.cpp).
uint64_t allocations();

// ---- Programs --------------------------------------------------------------------------------------

// Runs `command` with the shell and reads its output to the end, dropping it; true when it exits
// with 0.
inline bool run_quiet(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
  }
  return pclose(pipe) == 0;
}

// ---- The Core's memory -----------------------------------------------------------------------------

// Fills every region but the last (the host words) with varied bytes, so that no page reads as the
// shared zero page.
inline void fill_regions(core_host& h) {
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int r = 0; r < CORE_REGIONS - 1; ++r) {
    const core_region& reg = h.state->regions[r];
    for (uint32_t off = 0; off < reg.size; off += 8) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      std::memcpy(h.mem + reg.base + off, &x, 8);
    }
  }
}

// Marks every region but the last written, as the stores of a field that wrote all of them would.
inline void touch_regions(core_host& h) {
  for (int r = 0; r < CORE_REGIONS - 1; ++r) core_state_touch(&h, h.state->regions[r].base, h.state->regions[r].size);
}

}  // namespace brc_bench
