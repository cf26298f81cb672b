// State hashing: the State Hash after a field that stored to N pages (only those pages are hashed
// again), and the hash of every page at once beside XXH3 over the same bytes in one call (the host's
// own XXH3, host/common/xxh.h, as the pages are hashed with), which is the floor the per-page hashing
// is held against (goal: within 1.2 times it).
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_util.h"
#include "game/runtime/core.h"
#include "host/common/xxh.h"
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
    brc_bench::fill_regions(h);
    core_hash(&h);
  }
  ~bench_core() {
    core_state_free(&h);
    munmap(mem, CORE_MEM_SIZE);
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

// The field's stores are made with the timer stopped; what is timed is the hash that follows,
// collecting the marks included.
void BM_CoreHashAfterField(benchmark::State& state) {
  bench_core& c = brc_bench::made_once<bench_core>();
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
  bench_core& c = brc_bench::made_once<bench_core>();
  const std::vector<uint8_t> joined = c.joined();
  using brc_bench::bench_clock;
  brc_bench::versus v;
  for (auto _ : state) {
    brc_bench::touch_regions(c.h);
    const auto t0 = bench_clock::now();
    benchmark::DoNotOptimize(core_hash(&c.h));
    const auto t1 = bench_clock::now();
    benchmark::DoNotOptimize(xxh3_64(joined.data(), joined.size()));
    const auto t2 = bench_clock::now();
    v.add(brc_bench::seconds(t0, t1), brc_bench::seconds(t1, t2));
    state.SetIterationTime(brc_bench::seconds(t0, t1));
  }
  state.counters["pages"] = c.h.state->total_pages;
  state.counters["one_call_ms"] = v.base / double(state.iterations()) * 1e3;
  state.counters["ratio"] = v.ratio();
  state.counters["ratio_best"] = v.ratio_best();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(joined.size()));
}
BENCHMARK(BM_CoreHashAllPages)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor alone: XXH3 over the joined ~33 MB in one call.
void BM_Xxh3OneCall(benchmark::State& state) {
  const std::vector<uint8_t> joined = brc_bench::made_once<bench_core>().joined();
  for (auto _ : state) benchmark::DoNotOptimize(xxh3_64(joined.data(), joined.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(joined.size()));
}
BENCHMARK(BM_Xxh3OneCall)->Unit(benchmark::kMillisecond);

}  // namespace
