// The Core's stores: 1 MB of 4-byte stores through the Core accessors (bounds check and page mark on
// each) beside the same stores to plain host memory, in the same run. The counter speed_vs_plain is
// plain time / accessor time (goal: at least 0.6).
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/beside_plain.h"
#include "game/runtime/core.h"

namespace {

constexpr uint32_t kBytes = 1u << 20;
constexpr uint32_t kBase = 0x100000;

// Stores like a game loop writing a block of records: a running value at every word.
__attribute__((noinline)) void core_stores(Core& c) {
  for (uint32_t a = kBase; a < kBase + kBytes; a += 4) c.st_u32(a, a * 2654435761u);
}
__attribute__((noinline)) void plain_stores(uint8_t* mem) {
  for (uint32_t a = kBase; a < kBase + kBytes; a += 4) {
    const uint32_t v = a * 2654435761u;
    std::memcpy(mem + a, &v, 4);
  }
}

void BM_CoreStores(benchmark::State& state) {
  void* m = mmap(nullptr, CORE_MEM_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) {
    state.SkipWithError("cannot map the guest memory");
    return;
  }
  // The Core lives in the host record, on the heap, as it does in a run.
  auto owner = std::make_unique<Core>();
  Core& c = *owner;
  c.mem = static_cast<uint8_t*>(m);
  c.mem_size = CORE_MEM_SIZE;
  std::vector<uint8_t> plain(kBase + kBytes);
  core_stores(c);  // touch the pages once, so neither side pays for first faults
  plain_stores(plain.data());
  time_beside_plain(
      state,
      [&] {
        core_stores(c);
        benchmark::DoNotOptimize(c.mem);
      },
      [&] {
        plain_stores(plain.data());
        benchmark::DoNotOptimize(plain.data());
      });
  state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
  munmap(m, CORE_MEM_SIZE);
}
BENCHMARK(BM_CoreStores)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
