// The game's sine table through the soft doubles: SinMake's 65,536 entries (argument float(i)/32768
// widened and multiplied by pi, clib::sin, times 16384.0, truncated), every double operation a
// soft-double call that leaves its frame on the guest stack. Beside it, in the same run, the same
// table with the host's libm sin in hardware doubles. Goal: the whole table well under 100 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/bench_util.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/libm.h"
#include "testing/core_kit.h"

namespace {

constexpr uint64_t kPi = 0x400921FB54442D18u;

__attribute__((noinline)) void soft_table(Core& c, std::vector<int32_t>& table) {
  for (int32_t i = 0; i < 65536; ++i) {
    ee_f32 t = ee_fpu_div(ee_fpu_cvt_s_w(i), ee_f32{0x47000000u});
    ee_f64 x = ee_soft_dpmul(c, ee_soft_fptodp(c, t), kPi);
    ee_f64 s = ee_soft_dpmul(c, clib::sin(c, x), 0x40D0000000000000u);  // x 16384.0
    table[size_t(i)] = ee_soft_dptoli(c, s);
  }
}

__attribute__((noinline)) void host_table(std::vector<int32_t>& table) {
  const double pi = 3.141592653589793;
  for (int32_t i = 0; i < 65536; ++i) {
    float t = float(i) / 32768.0f;
    table[size_t(i)] = int32_t(std::sin(double(t) * pi) * 16384.0);
  }
}

void BM_SinTable(benchmark::State& state) {
  brc_test::test_core t;
  Core& c = t.c;
  std::vector<int32_t> ours(65536), host(65536);
  using brc_bench::bench_clock;
  brc_bench::versus v;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    soft_table(c, ours);
    const auto t1 = bench_clock::now();
    host_table(host);
    const auto t2 = bench_clock::now();
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(host.data());
    v.add(brc_bench::seconds(t0, t1), brc_bench::seconds(t1, t2));
    state.SetIterationTime(brc_bench::seconds(t0, t1));
  }
  const double n = double(state.iterations());
  state.counters["ns_per_entry"] = v.ours / n / 65536 * 1e9;
  state.counters["host_ms"] = v.base / n * 1e3;
  state.counters["host_speed_ratio"] = v.speed();
  state.counters["entries_differing_from_host"] = [&] {
    int d = 0;
    for (size_t i = 0; i < ours.size(); ++i) d += ours[i] != host[i];
    return double(d);
  }();
}
BENCHMARK(BM_SinTable)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
