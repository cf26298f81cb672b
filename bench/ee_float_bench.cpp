// The EE float operations' throughput beside the host's own single-precision instructions on the
// same operands, in the same run, for scale: the game's code runs thousands of them per field.
// Each iteration applies the operation to 4,096 pairs of random normal operands (exponents spread
// so that some results overflow or underflow). Both loops keep every result (DoNotOptimize per
// element), so neither side is vectorised and both pay the same bookkeeping.
// Counters: ns_per_op (ours), host_ns_per_op, and speed_vs_host = host time / our time.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/bench_util.h"
#include "game/runtime/ee_float.h"

namespace {

constexpr size_t kPairs = 4096;

struct operand_set {
  std::vector<ee_f32> a, b;
  std::vector<float> fa, fb;
};

const operand_set& operand_sets() {
  static const operand_set set = [] {
    operand_set s;
    std::mt19937 g(2024);
    auto normal = [&g] { return (g() & 0x80000000u) | (64 + g() % 128) << 23 | (g() & 0x7FFFFFu); };
    for (size_t i = 0; i < kPairs; ++i) {
      uint32_t x = normal(), y = normal();
      s.a.push_back(ee_f32{x});
      s.b.push_back(ee_f32{y});
      s.fa.push_back(std::bit_cast<float>(x));
      s.fb.push_back(std::bit_cast<float>(y));
    }
    return s;
  }();
  return set;
}

enum class op { add, mul, div };

template <op O>
__attribute__((noinline)) void ours(const operand_set& s) {
  for (size_t i = 0; i < kPairs; ++i) {
    ee_f32 r;
    if constexpr (O == op::add) r = ee_fpu_add(s.a[i], s.b[i]);
    if constexpr (O == op::mul) r = ee_fpu_mul(s.a[i], s.b[i]);
    if constexpr (O == op::div) r = ee_fpu_div(s.a[i], s.b[i]);
    benchmark::DoNotOptimize(r.bits);
  }
}

template <op O>
__attribute__((noinline)) void host(const operand_set& s) {
  for (size_t i = 0; i < kPairs; ++i) {
    float r;
    if constexpr (O == op::add) r = s.fa[i] + s.fb[i];
    if constexpr (O == op::mul) r = s.fa[i] * s.fb[i];
    if constexpr (O == op::div) r = s.fa[i] / s.fb[i];
    benchmark::DoNotOptimize(r);
  }
}

template <op O>
void BM_EeFloat(benchmark::State& state) {
  const operand_set& s = operand_sets();
  using brc_bench::bench_clock;
  brc_bench::versus v;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    ours<O>(s);
    const auto t1 = bench_clock::now();
    host<O>(s);
    const auto t2 = bench_clock::now();
    v.add(brc_bench::seconds(t0, t1), brc_bench::seconds(t1, t2));
    state.SetIterationTime(brc_bench::seconds(t0, t1));
  }
  const double ops = double(state.iterations()) * kPairs;
  state.SetItemsProcessed(int64_t(ops));
  state.counters["ns_per_op"] = v.ours / ops * 1e9;
  state.counters["host_ns_per_op"] = v.base / ops * 1e9;
  state.counters["speed_vs_host"] = v.speed();
}

void BM_EeFloatAdd(benchmark::State& state) { BM_EeFloat<op::add>(state); }
void BM_EeFloatMul(benchmark::State& state) { BM_EeFloat<op::mul>(state); }
void BM_EeFloatDiv(benchmark::State& state) { BM_EeFloat<op::div>(state); }
BENCHMARK(BM_EeFloatAdd)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EeFloatMul)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EeFloatDiv)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
