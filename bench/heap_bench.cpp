// The work arenas: BM_HeapSmallocClear runs 1,000,000 smalloc/heap_clear pairs beside the same bump
// arithmetic on a host struct. heap_clear also makes the scene's polygon-effect vertex list and camera
// record (PolyEffInit, Screen_MemKeep: a bump and a pointer word each), which the host loop mirrors.
//   slower_than_host       ours / host: the goal is at most 3
#include <benchmark/benchmark.h>

#include "bench/bench_util.h"
#include "game/battle/screen.h"
#include "game/effects/poly_effects.h"
#include "game/runtime/symbols.h"
#include "game/battle/scene_heap.h"
#include "game/system/heap.h"
#include "game/records/rows/poly_vertex.h"
#include "game/battle/rows/round.h"
#include "game/system/rows/heap.h"
#include "testing/core_kit.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

struct host_arenas {
  uint32_t base, current, end, scratch;
  uint32_t vertex, poly, camera;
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
  h.poly = host_smalloc(h, POLY_EFF_VERTEX_BYTES);
  h.camera = host_smalloc(h, ScreenWork::bytes);
}

void BM_HeapSmallocClear(benchmark::State& state) {
  constexpr int kPairs = 1000000;
  brc_test::test_core t;
  Core& c = t.c;
  const uint32_t s = t.place(brc_sym_HeapState);
  t.place(brc_sym_Vertex03Work_ptr);
  c.st(s, HeapState::base, 0x800000);
  c.st(s, HeapState::end, 0x830000);
  t.place(brc_sym_PolyEffVertex);
  t.place(brc_sym_ScreenWork_ptr);
  host_arenas h{0x800000, 0x800000, 0x830000, SCRATCHPAD_BASE, 0, 0, 0};
  double ours = 0, host = 0;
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
    ours += seconds(t0, t1);
    host += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["slower_than_host"] = ours / host;
}
BENCHMARK(BM_HeapSmallocClear)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
