// The work arenas: BM_HeapSmallocClear runs 1,000,000 smalloc/heap_clear pairs (heap_clear's calls
// of the polygon-effect and screen set-up are empty fakes here) beside the same bump arithmetic on a
// host struct; slower_than_host = ours / host (the goal is at most 3).
#include <benchmark/benchmark.h>

#include "bench/bench_util.h"
#include "game/battle/screen.h"
#include "game/effects/poly_effects.h"
#include "game/runtime/symbols.h"
#include "game/system/heap.h"
#include "testing/core_fixture.h"
#include "testing/game_fakes.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

struct host_arenas {
  uint32_t base, current, end, scratch;
  uint32_t vertex;
};

// The same arithmetic as smalloc and heap_clear, on host memory.
uint32_t host_smalloc(host_arenas& h, uint32_t size) {
  const uint32_t rounded = (size & 15u) == 0 ? size : (size & ~15u) + 16;
  if (int32_t(h.scratch - SCRATCHPAD_BASE + rounded) <= int32_t(SCRATCHPAD_SIZE)) {
    const uint32_t a = h.scratch;
    h.scratch += rounded;
    return a;
  }
  if (h.end < h.current + rounded) return 0;
  const uint32_t a = h.current;
  h.current += rounded;
  return a;
}
void host_clear(host_arenas& h) {
  h.scratch = SCRATCHPAD_BASE;
  h.current = h.base;
  h.vertex = host_smalloc(h, VERTEX03_WORK_SIZE);
}

void BM_HeapSmallocClear(benchmark::State& state) {
  constexpr int kPairs = 1000000;
  brc_test::test_core t;
  Core& c = t.c;
  const uint32_t s = t.place(brc_sym_HeapState, 0x5CD768);
  t.place(brc_sym_Vertex03Work_ptr, 0x5CC7B0);
  c.st(s, HeapState::base, 0x800000);
  c.st(s, HeapState::end, 0x830000);
  brc_test::fake(c, &PolyEffInit, [](Core&) {});
  brc_test::fake(c, &Screen_MemKeep, [](Core&) {});
  host_arenas h{0x800000, 0x800000, 0x830000, SCRATCHPAD_BASE, 0};
  brc_bench::versus times;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    for (int i = 0; i < kPairs; ++i) {
      benchmark::DoNotOptimize(smalloc(c, 0x40 + uint32_t(i & 0xFF), 0));
      heap_clear(c);
    }
    const auto t1 = bench_clock::now();
    for (int i = 0; i < kPairs; ++i) {
      benchmark::DoNotOptimize(host_smalloc(h, 0x40 + uint32_t(i & 0xFF)));
      host_clear(h);
      benchmark::ClobberMemory();
    }
    const auto t2 = bench_clock::now();
    times.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["slower_than_host"] = times.ratio();
}
BENCHMARK(BM_HeapSmallocClear)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
