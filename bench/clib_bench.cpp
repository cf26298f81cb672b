// The game's C library over guest memory, each beside a baseline timed in the same iteration:
// - BM_ClibMemcpy: 64 KB copied by clib::memcpy, against the game's byte loop written with the Core
//   accessors (speed_vs_byte_loop = loop time / ours).
// - BM_ClibVsprintf: one of the game's score lines, against the host's snprintf of the same text
//   (speed_vs_host = host time / ours).
// - BM_ClibMallocFree: 256 blocks of mixed sizes taken and given back in a shuffled order, against
//   the host's malloc and free (speed_vs_host as above).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_util.h"
#include "game/system/libc.h"
#include "testing/core_kit.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

void BM_ClibMemcpy(benchmark::State& state) {
  brc_test::test_core t;
  Core& c = t.c;
  constexpr uint32_t n = 64 * 1024, src = 0x100000, dst = 0x200000;
  for (uint32_t i = 0; i < n; ++i) c.st_u8(src + i, uint8_t(i * 7));
  c.fill(dst, 0, n);
  brc_bench::versus times;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    clib::memcpy(c, dst, src, n);
    const auto t1 = bench_clock::now();
    for (uint32_t i = 0; i < n; ++i) c.st_u8(dst + i, c.ld_u8(src + i));
    const auto t2 = bench_clock::now();
    benchmark::DoNotOptimize(c.mem);
    times.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * n);
  state.counters["speed_vs_byte_loop"] = times.speed();
}
BENCHMARK(BM_ClibMemcpy)->UseManualTime();

void BM_ClibVsprintf(benchmark::State& state) {
  brc_test::test_core t;
  Core& c = t.c;
  const char fmt[] = " %dP X%2d %9d ";
  for (uint32_t i = 0; i < sizeof fmt; ++i) c.st_u8(0x1000 + i, uint8_t(fmt[i]));
  char host[64];
  brc_bench::versus times;
  int32_t v = 0;
  for (auto _ : state) {
    ++v;
    const auto t0 = bench_clock::now();
    {
      guest_args ap(c, {1, 3, v * 1237});
      benchmark::DoNotOptimize(clib::vsprintf(c, 0x2000, 0x1000, ap.addr()));
    }
    const auto t1 = bench_clock::now();
    benchmark::DoNotOptimize(std::snprintf(host, sizeof host, fmt, 1, 3, v * 1237));
    const auto t2 = bench_clock::now();
    times.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["speed_vs_host"] = times.speed();
}
BENCHMARK(BM_ClibVsprintf)->UseManualTime();

void BM_ClibMallocFree(benchmark::State& state) {
  brc_test::test_core t;
  Core& c = t.c;
  clib_initial_data(c, 0x610000, 0x640000);
  constexpr int kBlocks = 256;
  std::vector<uint32_t> sizes(kBlocks), order(kBlocks), guest(kBlocks);
  std::vector<void*> host(kBlocks);
  uint32_t x = 12345;
  for (int i = 0; i < kBlocks; ++i) {
    x = x * 1103515245u + 12345u;
    sizes[i] = (x >> 16) % 4 == 0 ? 4096 + (x >> 8) % 60000 : 8 + (x >> 8) % 500;
    order[i] = uint32_t(i);
  }
  for (int i = kBlocks - 1; i > 0; --i) {
    x = x * 1103515245u + 12345u;
    std::swap(order[i], order[(x >> 8) % uint32_t(i + 1)]);
  }
  brc_bench::versus times;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    for (int i = 0; i < kBlocks; ++i) guest[i] = clib::malloc(c, sizes[i]);
    for (int i = 0; i < kBlocks; ++i) clib::free(c, guest[order[i]]);
    const auto t1 = bench_clock::now();
    for (int i = 0; i < kBlocks; ++i) host[i] = std::malloc(sizes[i]);
    for (int i = 0; i < kBlocks; ++i) std::free(host[order[i]]);
    const auto t2 = bench_clock::now();
    benchmark::DoNotOptimize(host.data());
    if (guest[0] == 0) state.SkipWithError("the arena ran out");
    times.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kBlocks * 2);
  state.counters["speed_vs_host"] = times.speed();
}
BENCHMARK(BM_ClibMallocFree)->UseManualTime();

}  // namespace
