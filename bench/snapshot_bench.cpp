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

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_util.h"
#include "game/runtime/core.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/snapshot.h"
#include "testing/host_kit.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

// A host whose regions hold varied bytes (no page reads as the shared zero page), hashed once.
struct bench_host {
  brc_test::test_host t;
  core_host& h = t.h;
  core_snapshot* snap = nullptr;

  bench_host() {
    brc_bench::fill_regions(h);
    brc_bench::touch_regions(h);
    core_hash(&h);
    snap = core_snapshot_new(&h);
    core_save(&h, snap);
  }
  ~bench_host() { core_snapshot_free(snap); }
};

void report(benchmark::State& state, const brc_bench::versus& v) {
  state.counters["memcpy_us"] = v.base / double(state.iterations()) * 1e6;
  state.counters["ratio"] = v.ratio();
  state.counters["ratio_best"] = v.ratio_best();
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
  bench_host& b = brc_bench::made_once<bench_host>();
  core_host& h = b.h;
  const bool hashed = state.range(0) != 0;
  std::vector<uint8_t> copy(size_t(kPages) * 128 * CORE_STATE_PAGE);
  uint64_t round = 0;
  brc_bench::versus r;
  double save = 0;
  for (auto _ : state) {
    field(h, ++round);
    if (hashed) core_hash(&h);
    const auto t0 = bench_clock::now();
    core_save(&h, b.snap);
    const auto t1 = bench_clock::now();
    field(h, ++round);  // the field that is rolled back
    if (hashed) core_hash(&h);
    const auto t2 = bench_clock::now();
    core_load(&h, b.snap);
    const auto t3 = bench_clock::now();
    for (uint32_t k = 0; k < kPages; ++k)
      std::memcpy(copy.data() + page_addr(k), h.mem + page_addr(k), CORE_STATE_PAGE);
    benchmark::ClobberMemory();
    for (uint32_t k = 0; k < kPages; ++k)
      std::memcpy(h.mem + page_addr(k), copy.data() + page_addr(k), CORE_STATE_PAGE);
    benchmark::ClobberMemory();
    const auto t4 = bench_clock::now();
    const double ours = seconds(t0, t1) + seconds(t2, t3);
    save += seconds(t0, t1);
    r.add(ours, seconds(t3, t4));
    state.SetIterationTime(ours);
  }
  if (h.state->last_copy != uint64_t(kPages) * CORE_STATE_PAGE) state.SkipWithError("the load did not copy 64 pages");
  report(state, r);
  state.counters["save_us"] = save / double(state.iterations()) * 1e6;
  state.counters["pages"] = kPages;
}
BENCHMARK(BM_SnapshotSaveLoad64)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A save into a snapshot no state owns copies every region.
void BM_SnapshotFullSave(benchmark::State& state) {
  bench_host& b = brc_bench::made_once<bench_host>();
  core_host& h = b.h;
  const core_state* s = h.state;
  uint64_t total = 0;
  for (int i = 0; i < CORE_REGIONS; ++i) total += s->regions[i].size;
  std::vector<uint8_t> copy(total);
  brc_bench::versus r;
  for (auto _ : state) {
    b.snap->owner = 0;
    const auto t0 = bench_clock::now();
    core_save(&h, b.snap);
    const auto t1 = bench_clock::now();
    uint64_t at = 0;
    for (int i = 0; i < CORE_REGIONS - 1; ++i) {
      std::memcpy(copy.data() + at, h.mem + s->regions[i].base, s->regions[i].size);
      at += s->regions[i].size;
    }
    std::memcpy(copy.data() + at, s->host_words, sizeof s->host_words);
    benchmark::ClobberMemory();
    const auto t2 = bench_clock::now();
    r.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  if (s->last_copy != total) state.SkipWithError("the save was not full");
  report(state, r);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_SnapshotFullSave)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
