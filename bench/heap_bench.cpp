// The work arenas: BM_HeapSmallocClear runs 1,000,000 smalloc/heap_clear pairs beside the same bump
// arithmetic on a host struct. heap_clear also calls the polygon-effect and screen set-up, which are
// not built yet: here they are empty fakes. A fake is reached through the not-built function's lookup,
// which costs more than the direct call of the empty function it stands for, so every iteration also
// times those two calls alone both ways, and the goal's figure counts each call at the empty
// function's cost.
//   slower_than_host       ours / host, the fakes as they are
//   fair_slower_than_host  (ours - fake calls + empty calls) / host: the goal is at most 3
//   arena_vs_host          (ours - fake calls) / host: the arena work alone
//   fakes_vs_empty         the two fake calls over the two empty calls
#include <benchmark/benchmark.h>

#include "bench/bench_util.h"
#include "game/battle/screen.h"
#include "game/effects/poly_effects.h"
#include "game/runtime/symbols.h"
#include "game/system/heap.h"
#include "game/system/rows/heap.h"
#include "testing/core_kit.h"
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
  const uint32_t rounded = (size + 15u) & ~15u;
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

// What the two set-up calls would cost if their functions were built and did nothing: a direct call
// each, which the compiler may neither inline nor drop.
[[gnu::noinline]] void empty_poly_eff_init(Core&) { asm volatile(""); }
[[gnu::noinline]] void empty_screen_mem_keep(Core&) { asm volatile(""); }

void BM_HeapSmallocClear(benchmark::State& state) {
  constexpr int kPairs = 1000000;
  brc_test::test_core t;
  Core& c = t.c;
  const uint32_t s = t.place(brc_sym_HeapState);
  t.place(brc_sym_Vertex03Work_ptr);
  c.st(s, HeapState::base, 0x800000);
  c.st(s, HeapState::end, 0x830000);
  brc_test::fake(c, &PolyEffInit, [](Core&) {});
  brc_test::fake(c, &Screen_MemKeep, [](Core&) {});
  host_arenas h{0x800000, 0x800000, 0x830000, SCRATCHPAD_BASE, 0};
  double ours = 0, fakes = 0, empty = 0, host = 0;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    for (int i = 0; i < kPairs; ++i) {
      benchmark::DoNotOptimize(smalloc(c, 0x40 + uint32_t(i & 0xFF), 0));
      heap_clear(c);
    }
    const auto t1 = bench_clock::now();
    for (int i = 0; i < kPairs; ++i) {
      PolyEffInit(c);
      Screen_MemKeep(c);
    }
    const auto t2 = bench_clock::now();
    for (int i = 0; i < kPairs; ++i) {
      empty_poly_eff_init(c);
      empty_screen_mem_keep(c);
    }
    const auto t3 = bench_clock::now();
    for (int i = 0; i < kPairs; ++i) {
      benchmark::DoNotOptimize(host_smalloc(h, 0x40 + uint32_t(i & 0xFF)));
      host_clear(h);
      benchmark::ClobberMemory();
    }
    const auto t4 = bench_clock::now();
    ours += seconds(t0, t1);
    fakes += seconds(t1, t2);
    empty += seconds(t2, t3);
    host += seconds(t3, t4);
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["slower_than_host"] = ours / host;
  state.counters["fair_slower_than_host"] = (ours - fakes + empty) / host;
  state.counters["arena_vs_host"] = (ours - fakes) / host;
  state.counters["fakes_vs_empty"] = fakes / empty;
}
BENCHMARK(BM_HeapSmallocClear)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
