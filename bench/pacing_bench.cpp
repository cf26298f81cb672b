// Frame pacing's per-field work: recording a presented frame (the work-time ring of 128 sorted for
// its 99th percentile) and one decision of the field clock by a made-up display, beside the floor
// of the sort alone (a copy and std::sort of the same 128 values). `calls_per_field` is how many
// such calls fit in one 59.94 Hz field.
#include "host/app/pacing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "bench/bench_util.h"

namespace {

using brc_bench::bench_clock;

double calls_per_field(const benchmark::State& state, bench_clock::time_point since) {
  const double seconds = brc_bench::seconds_since(since);
  return seconds > 0 ? double(state.iterations()) / FIELD_RATE / seconds : 0;
}

void BM_PaceDone(benchmark::State& state) {
  std::mt19937_64 gen(5);
  std::uniform_int_distribution<uint64_t> work(2'000'000, 12'000'000);
  pace p;
  pace_init(&p, 1'000'000'000, true, 60);
  constexpr uint64_t E = 16'666'667;
  uint64_t now = 1'000'000'000;
  for (int i = 0; i < PACE_SAMPLES; ++i) {
    pace_done(&p, now, now + work(gen), 0, E);
    now += E;
  }
  const auto since = bench_clock::now();
  for (auto _ : state) {
    pace_done(&p, now, now + work(gen), 0, E);
    now += E;
    benchmark::DoNotOptimize(p.lead);
  }
  state.counters["calls_per_field"] = calls_per_field(state, since);
}
BENCHMARK(BM_PaceDone);

// The floor: the same sort of 128 values with std::sort on a copy.
void BM_PaceSortBaseline(benchmark::State& state) {
  std::mt19937_64 gen(5);
  std::uniform_int_distribution<uint64_t> work(2'000'000, 12'000'000);
  uint64_t ring[PACE_SAMPLES], sorted[PACE_SAMPLES];
  for (auto& v : ring) v = work(gen);
  int i = 0;
  const auto since = bench_clock::now();
  for (auto _ : state) {
    ring[i] = work(gen);
    i = (i + 1) % PACE_SAMPLES;
    std::memcpy(sorted, ring, sizeof ring);
    std::sort(sorted, sorted + PACE_SAMPLES);
    benchmark::DoNotOptimize(sorted[PACE_SAMPLES * 99 / 100]);
  }
  state.counters["calls_per_field"] = calls_per_field(state, since);
}
BENCHMARK(BM_PaceSortBaseline);

// One field clock decision by a 60 Hz made-up display, with the counter read from the system.
void BM_FieldClockDecide(benchmark::State& state) {
  const app_clock& clock = app_clock_system();
  pace p;
  pace_init(&p, clock.frequency, true, 60);
  vblank_source* src = vblank_fake(60, clock);
  field_clock fc;
  field_clock_begin(&fc, clock_now_ns(clock));
  const auto since = bench_clock::now();
  for (auto _ : state) {
    field_clock_look(&fc, clock_now_ns(clock));
    const pace_step step = field_clock_decide(&fc, &p, &src, false, clock_counter(clock), nullptr);
    benchmark::DoNotOptimize(step);
    if (!src) {
      state.SkipWithError("display pacing stopped");
      break;
    }
  }
  vblank_close(src);
  state.counters["calls_per_field"] = calls_per_field(state, since);
}
BENCHMARK(BM_FieldClockDecide);

}  // namespace
