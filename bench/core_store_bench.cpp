// The Core's stores: 1 MB of 4-byte stores through the Core accessors (bounds check and page mark on
// each) beside the same stores to plain host memory, in the same run. The counter speed_vs_plain is
// plain time / accessor time (goal: at least 0.6).
//
// BM_CoreStoresListingMarks: what a page-mark scan proportional to the pages written would ask of
// every store, beside the accessors' stores: the mark read first and, on a page's first mark, the
// page appended to a list (the marks of the listed pages cleared again each iteration, as the scan
// would). The counter ratio is its time over the accessors'.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/beside_plain.h"
#include "bench/bench_util.h"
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

// Page marks that list each page's first mark.
struct listing_marks {
  std::unique_ptr<core_page_mark[]> marks = std::make_unique<core_page_mark[]>(1u << 20);
  std::unique_ptr<uint32_t[]> list = std::make_unique<uint32_t[]>(1u << 20);
  uint32_t count = 0;
};

// The accessors' store with the listing mark in place of the plain one.
__attribute__((always_inline)) inline void listing_store(Core& c, listing_marks& m, uint32_t a, uint32_t v) {
  c.check(a, 4);
  auto* p = reinterpret_cast<guest_byte*>(c.mem + a);
  for (uint32_t i = 0; i < 4; ++i) p[i] = guest_byte(uint8_t(v >> (8 * i)));
  const uint32_t page = a >> CORE_PAGE_SHIFT;
  if (m.marks[page] == core_page_mark::clean) [[unlikely]] {
    m.marks[page] = core_page_mark::dirty;
    m.list[m.count++] = page;
  }
}
__attribute__((noinline)) void listing_stores(Core& c, listing_marks& m) {
  for (uint32_t i = 0; i < m.count; ++i) m.marks[m.list[i]] = core_page_mark::clean;
  m.count = 0;
  for (uint32_t a = kBase; a < kBase + kBytes; a += 4) listing_store(c, m, a, a * 2654435761u);
}

void BM_CoreStoresListingMarks(benchmark::State& state) {
  void* m = mmap(nullptr, CORE_MEM_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) {
    state.SkipWithError("cannot map the guest memory");
    return;
  }
  auto owner = std::make_unique<Core>();
  Core& c = *owner;
  c.mem = static_cast<uint8_t*>(m);
  c.mem_size = CORE_MEM_SIZE;
  listing_marks marks;
  core_stores(c);
  listing_stores(c, marks);
  const brc_bench::versus v = brc_bench::time_pairs(
      state,
      [&] {
        listing_stores(c, marks);
        benchmark::DoNotOptimize(c.mem);
      },
      [&] {
        core_stores(c);
        benchmark::DoNotOptimize(c.mem);
      });
  if (marks.count != kBytes / CORE_PAGE_SIZE) state.SkipWithError("the list does not hold each page once");
  brc_bench::report_ratios(state, v);
  munmap(m, CORE_MEM_SIZE);
}
BENCHMARK(BM_CoreStoresListingMarks)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
