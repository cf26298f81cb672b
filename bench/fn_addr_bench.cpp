// Game code storing the addresses of its acts as data, as acts do every few fields: 200 records each
// get an act's EE address from core_fn_addr (this Core's table, one probe), beside the same loop
// storing the same addresses as constants, in the same iterations. Goal: within 1.5 times the
// constant loop (ratio_best).
//   BM_FnAddrStores  the 200 records' stores, ten rounds of acts
//   ratio            the core_fn_addr loop's total time over the constant loop's
//   ratio_best       the fastest core_fn_addr round over the fastest constant one
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/bench_util.h"
#include "game/runtime/functions.h"
#include "testing/core_kit.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

constexpr uint32_t kRecords = 200, kStride = 0x1E0, kActWord = 0x40, kRounds = 10;
constexpr uint32_t kBase = 0x600000;

void Act0(Core&, uint32_t) {}
void Act1(Core&, uint32_t) {}
void Act2(Core&, uint32_t) {}
void Act3(Core&, uint32_t) {}
void Act4(Core&, uint32_t) {}
void Act5(Core&, uint32_t) {}
void Act6(Core&, uint32_t) {}
void Act7(Core&, uint32_t) {}

using ActFn = void(uint32_t);
const core_fn_def kActs[] = {CORE_FN_AS(ActFn, Act0, 0x140000), CORE_FN_AS(ActFn, Act1, 0x140040),
                             CORE_FN_AS(ActFn, Act2, 0x140080), CORE_FN_AS(ActFn, Act3, 0x1400C0),
                             CORE_FN_AS(ActFn, Act4, 0x140100), CORE_FN_AS(ActFn, Act5, 0x140140),
                             CORE_FN_AS(ActFn, Act6, 0x140180), CORE_FN_AS(ActFn, Act7, 0x1401C0)};
constexpr std::array<uint32_t, 8> kActAddrs{0x140000, 0x140040, 0x140080, 0x1400C0,
                                            0x140100, 0x140140, 0x140180, 0x1401C0};

// Each record takes the act its index and the round choose, so the stores are not all one function.
using ActPtr = void (*)(Core&, uint32_t);
constexpr std::array<ActPtr, 8> kActFns{Act0, Act1, Act2, Act3, Act4, Act5, Act6, Act7};

void store_by_fn(Core& c, uint32_t round) {
  for (uint32_t i = 0; i < kRecords; ++i)
    c.st_u32(kBase + i * kStride + kActWord, core_fn_addr(c, kActFns[(i + round) & 7]));
}

void store_constant(Core& c, uint32_t round) {
  for (uint32_t i = 0; i < kRecords; ++i) c.st_u32(kBase + 0x100000 + i * kStride + kActWord, kActAddrs[(i + round) & 7]);
}

void BM_FnAddrStores(benchmark::State& state) {
  brc_test::test_core t;
  // The table as a game's: the acts among a few thousand other registered functions.
  std::vector<core_fn_def> others;
  for (uint32_t i = 0; i < 3000; ++i)
    others.push_back({"Other", 0, core_sig_of<void(Core&)>(), reinterpret_cast<void (*)()>(uintptr_t(0x10000) + 16 * i)});
  for (uint32_t i = 0; i < others.size(); ++i) t.table.add(0x180000 + 8 * i, &others[i]);
  for (const core_fn_def& d : kActs) t.register_fn(d);
  brc_bench::versus v;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    for (uint32_t r = 0; r < kRounds; ++r) store_by_fn(t.c, r);
    const auto t1 = bench_clock::now();
    for (uint32_t r = 0; r < kRounds; ++r) store_constant(t.c, r);
    benchmark::ClobberMemory();
    const auto t2 = bench_clock::now();
    v.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  for (uint32_t i = 0; i < kRecords; ++i)
    if (t.c.ld_u32(kBase + i * kStride + kActWord) != t.c.ld_u32(kBase + 0x100000 + i * kStride + kActWord)) {
      state.SkipWithError("the two loops stored different addresses");
      return;
    }
  state.counters["ratio"] = v.ratio();
  state.counters["ratio_best"] = v.ratio_best();
}
BENCHMARK(BM_FnAddrStores)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
