// State hashing: the State Hash after a field that stored to N pages (only those pages are hashed
// again), and the hash of every page at once beside XXH3 over the same bytes in one call, which is
// the floor the per-page hashing is held against (goal: within 1.2 times it).
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/runtime/core.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"

namespace {

// A Core's memory and state with its own area ending at 0x70131000 (8,520 pages), every region
// filled with varied bytes so that no page reads as the shared zero page.
struct bench_core {
  core_host h;
  uint8_t* mem = nullptr;

  bench_core() {
    void* m = mmap(nullptr, CORE_MEM_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) {
      std::perror("mmap");
      std::exit(1);
    }
    mem = static_cast<uint8_t*>(m);
    h.mem = mem;
    h.mem_size = CORE_MEM_SIZE;
    h.core.mem = mem;
    h.core.mem_size = CORE_MEM_SIZE;
    h.core.sp = 0x70130A10;
    std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
    char msg[256] = "";
    if (core_state_init(&h, msg, sizeof msg) != 0) {
      std::fprintf(stderr, "brc: %s\n", msg);
      std::exit(1);
    }
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int r = 0; r < CORE_REGIONS - 1; ++r) {
      const core_region& reg = h.state->regions[r];
      for (uint32_t off = 0; off < reg.size; off += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(mem + reg.base + off, &x, 8);
      }
    }
    core_hash(&h);
  }
  ~bench_core() {
    core_state_free(&h);
    munmap(mem, CORE_MEM_SIZE);
  }

  void touch_all() {
    for (int r = 0; r < CORE_REGIONS - 1; ++r) core_state_touch(&h, h.state->regions[r].base, h.state->regions[r].size);
  }
  // The bytes every page hash reads, joined: regions 1-6 and the 64 host bytes.
  std::vector<uint8_t> joined() const {
    std::vector<uint8_t> out;
    for (int r = 0; r < CORE_REGIONS - 1; ++r) {
      const core_region& reg = h.state->regions[r];
      out.insert(out.end(), mem + reg.base, mem + reg.base + reg.size);
    }
    const uint8_t* words = reinterpret_cast<const uint8_t*>(h.state->host_words);
    out.insert(out.end(), words, words + sizeof h.state->host_words);
    return out;
  }
};

bench_core& the_core() {
  static bench_core c;
  return c;
}

// The field's stores are made with the timer stopped; what is timed is the hash that follows,
// collecting the marks included.
void BM_CoreHashAfterField(benchmark::State& state) {
  bench_core& c = the_core();
  const uint32_t n = uint32_t(state.range(0));
  const uint32_t stride = n == 0 ? 0 : 8192 / n;
  uint64_t round = 0;
  for (auto _ : state) {
    if (n != 0) {
      state.PauseTiming();
      ++round;
      for (uint32_t k = 0; k < n; ++k) c.h.core.st_u64(k * stride * 4096 + (round % 512) * 8, round * 8192 + k);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(core_hash(&c.h));
  }
  state.counters["pages"] = n;
  state.SetBytesProcessed(int64_t(state.iterations()) * n * 4096);
}
BENCHMARK(BM_CoreHashAfterField)->Arg(0)->Arg(16)->Arg(256)->Arg(8192)->Unit(benchmark::kMicrosecond);

// Every page dirty. Each iteration also hashes the same bytes in one XXH3 call right after, so the
// two are compared under the same conditions; the time reported is the State Hash's alone. "ratio"
// divides the total times, "ratio_best" the fastest iterations, which a busy machine disturbs least.
void BM_CoreHashAllPages(benchmark::State& state) {
  bench_core& c = the_core();
  const std::vector<uint8_t> joined = c.joined();
  using clock = std::chrono::steady_clock;
  double ours = 0, one_call = 0, ours_best = 1e9, one_call_best = 1e9;
  for (auto _ : state) {
    c.touch_all();
    const auto t0 = clock::now();
    benchmark::DoNotOptimize(core_hash(&c.h));
    const auto t1 = clock::now();
    benchmark::DoNotOptimize(XXH3_64bits(joined.data(), joined.size()));
    const auto t2 = clock::now();
    const double a = std::chrono::duration<double>(t1 - t0).count();
    const double b = std::chrono::duration<double>(t2 - t1).count();
    ours += a;
    one_call += b;
    ours_best = std::min(ours_best, a);
    one_call_best = std::min(one_call_best, b);
    state.SetIterationTime(a);
  }
  state.counters["pages"] = c.h.state->total_pages;
  state.counters["one_call_ms"] = one_call / double(state.iterations()) * 1e3;
  state.counters["ratio"] = ours / one_call;
  state.counters["ratio_best"] = ours_best / one_call_best;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(joined.size()));
}
BENCHMARK(BM_CoreHashAllPages)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor alone: XXH3 over the joined ~33 MB in one call.
void BM_Xxh3OneCall(benchmark::State& state) {
  const std::vector<uint8_t> joined = the_core().joined();
  for (auto _ : state) benchmark::DoNotOptimize(XXH3_64bits(joined.data(), joined.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(joined.size()));
}
BENCHMARK(BM_Xxh3OneCall)->Unit(benchmark::kMillisecond);

}  // namespace
