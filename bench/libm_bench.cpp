// The game's sine table through the soft doubles: SinMake's 65,536 entries (argument float(i)/32768
// widened and multiplied by pi, clib::sin, times 16384.0, truncated), every double operation a
// soft-double call that leaves its frame on the guest stack. Beside it, in the same run, the same
// table with the host's libm sin in hardware doubles. Goal: the whole table well under 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/libm.h"
#include "testing/core_fixture.h"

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
  double ours_s = 0, host_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    soft_table(c, ours);
    auto t1 = std::chrono::steady_clock::now();
    host_table(host);
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(host.data());
    const double o = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(o);
    ours_s += o;
    host_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = double(state.iterations());
  state.counters["ns_per_entry"] = ours_s / n / 65536 * 1e9;
  state.counters["host_ms"] = host_s / n * 1e3;
  state.counters["host_speed_ratio"] = host_s / ours_s;
  state.counters["entries_differing_from_host"] = [&] {
    int d = 0;
    for (size_t i = 0; i < ours.size(); ++i) d += ours[i] != host[i];
    return double(d);
  }();
}
BENCHMARK(BM_SinTable)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
