// Snapshots: a save and a rollback load after a field that stored to 64 pages, beside copying the
// same 64 pages out and back with memcpy (goal: within 2 times it), and a full save beside one
// memcpy of the same ~33 MB of region bytes (goal: within 1.5 times it).
//
// Each iteration times ours and the memcpy one right after the other, so both see the same machine;
// "ratio" divides the total times, "ratio_best" the fastest iterations, which a busy machine
// disturbs least. The time reported is ours alone; "save_us" is the save's part of it.
//
// Every save also computes the State Hash for its header: XXH3 over all 8,520 page hashes, about 5 us
// of fixed cost that no memcpy of 64 pages has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/runtime/core.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/snapshot.h"
#include "testing/host_fixture.h"

namespace {

using clock_type = std::chrono::steady_clock;

// A host whose regions hold varied bytes (no page reads as the shared zero page), hashed once.
struct bench_host {
  brc_test::test_host t;
  core_host& h = t.h;
  core_snapshot* snap = nullptr;

  bench_host() {
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int r = 0; r < CORE_REGIONS - 1; ++r) {
      const core_region& reg = h.state->regions[r];
      for (uint32_t off = 0; off < reg.size; off += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(h.mem + reg.base + off, &x, 8);
      }
      core_state_touch(&h, reg.base, reg.size);
    }
    core_hash(&h);
    snap = core_snapshot_new(&h);
    core_save(&h, snap);
  }
  ~bench_host() { core_snapshot_free(snap); }
};

bench_host& the_host() {
  static bench_host b;
  return b;
}

struct ratio {
  double ours = 0, base = 0, ours_best = 1e9, base_best = 1e9;
  void add(double a, double b) {
    ours += a;
    base += b;
    ours_best = std::min(ours_best, a);
    base_best = std::min(base_best, b);
  }
  void report(benchmark::State& state) const {
    state.counters["memcpy_us"] = base / double(state.iterations()) * 1e6;
    state.counters["ratio"] = ours / base;
    state.counters["ratio_best"] = ours_best / base_best;
  }
};

double seconds(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// 64 pages of main RAM, 128 pages apart: 64 runs of one page each, the least favourable shape.
constexpr uint32_t kPages = 64;
uint32_t page_addr(uint32_t k) { return k * 128 * CORE_STATE_PAGE; }

void field(core_host& h, uint64_t round) {
  for (uint32_t k = 0; k < kPages; ++k) h.core.st_u64(page_addr(k) + uint32_t(round % 512) * 8, round * 64 + k);
}

// Arg 1: the field's State Hash is taken before the save, as the main loop does after every field,
// so the save finds its pages hashed; arg 0: the save hashes them itself.
void BM_SnapshotSaveLoad64(benchmark::State& state) {
  bench_host& b = the_host();
  core_host& h = b.h;
  const bool hashed = state.range(0) != 0;
  std::vector<uint8_t> copy(size_t(kPages) * 128 * CORE_STATE_PAGE);
  uint64_t round = 0;
  ratio r;
  double save = 0;
  for (auto _ : state) {
    field(h, ++round);
    if (hashed) core_hash(&h);
    const auto t0 = clock_type::now();
    core_save(&h, b.snap);
    const auto t1 = clock_type::now();
    field(h, ++round);  // the field that is rolled back
    if (hashed) core_hash(&h);
    const auto t2 = clock_type::now();
    core_load(&h, b.snap);
    const auto t3 = clock_type::now();
    for (uint32_t k = 0; k < kPages; ++k)
      std::memcpy(copy.data() + page_addr(k), h.mem + page_addr(k), CORE_STATE_PAGE);
    benchmark::ClobberMemory();
    for (uint32_t k = 0; k < kPages; ++k)
      std::memcpy(h.mem + page_addr(k), copy.data() + page_addr(k), CORE_STATE_PAGE);
    benchmark::ClobberMemory();
    const auto t4 = clock_type::now();
    const double ours = seconds(t0, t1) + seconds(t2, t3);
    save += seconds(t0, t1);
    r.add(ours, seconds(t3, t4));
    state.SetIterationTime(ours);
  }
  if (h.state->last_copy != uint64_t(kPages) * CORE_STATE_PAGE) state.SkipWithError("the load did not copy 64 pages");
  r.report(state);
  state.counters["save_us"] = save / double(state.iterations()) * 1e6;
  state.counters["pages"] = kPages;
}
BENCHMARK(BM_SnapshotSaveLoad64)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A save into a snapshot no state owns copies every region.
void BM_SnapshotFullSave(benchmark::State& state) {
  bench_host& b = the_host();
  core_host& h = b.h;
  const core_state* s = h.state;
  uint64_t total = 0;
  for (int i = 0; i < CORE_REGIONS; ++i) total += s->regions[i].size;
  std::vector<uint8_t> copy(total);
  ratio r;
  for (auto _ : state) {
    b.snap->owner = 0;
    const auto t0 = clock_type::now();
    core_save(&h, b.snap);
    const auto t1 = clock_type::now();
    uint64_t at = 0;
    for (int i = 0; i < CORE_REGIONS - 1; ++i) {
      std::memcpy(copy.data() + at, h.mem + s->regions[i].base, s->regions[i].size);
      at += s->regions[i].size;
    }
    std::memcpy(copy.data() + at, s->host_words, sizeof s->host_words);
    benchmark::ClobberMemory();
    const auto t2 = clock_type::now();
    r.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  if (s->last_copy != total) state.SkipWithError("the save was not full");
  r.report(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_SnapshotFullSave)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
