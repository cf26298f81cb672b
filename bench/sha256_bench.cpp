// SHA-256 throughput on a 256 MB buffer: ours (the block function this machine picks, and the
// portable one alone) and, for scale, coreutils' sha256sum on the same bytes in a file.
#include "host/storage/sha256.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "testing/disc_kit.h"

namespace {

constexpr size_t kBytes = size_t(256) << 20;

const std::vector<uint8_t>& buffer() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> v(kBytes);
    std::mt19937_64 gen(7);
    for (size_t i = 0; i < v.size(); i += 8) {
      const uint64_t r = gen();
      for (int j = 0; j < 8; ++j) v[i + size_t(j)] = uint8_t(r >> (8 * j));
    }
    return v;
  }();
  return bytes;
}

using brc_bench::bench_clock;
using brc_bench::seconds_since;

// The buffer as a file in a temporary folder of our own, removed at exit.
struct BufferFile {
  brc_test::temp_dir dir;
  std::filesystem::path file = dir.file("buffer.bin");
  BufferFile() {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(buffer().data()), std::streamsize(buffer().size()));
    if (!out.good()) file.clear();
  }
};

void BM_Sha256(benchmark::State& state) {
  const auto& bytes = buffer();
  uint8_t digest[32];
  for (auto _ : state) {
    sha256(bytes.data(), bytes.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.SetLabel(sha256_blocks_name());
}
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);

void BM_Sha256Portable(benchmark::State& state) {
  const auto& bytes = buffer();
  for (auto _ : state) {
    uint32_t h[8] = {};
    sha256_blocks_portable(h, bytes.data(), bytes.size() / 64);
    benchmark::DoNotOptimize(h);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Sha256Portable)->Unit(benchmark::kMillisecond);

// The time reported is sha256sum's (reading the file from the page cache, as a user's run would
// once the file is cached). Each iteration also hashes the same bytes with ours, best and portable,
// so the ratios compare like with like in one run: above 1 means ours is faster.
void BM_Sha256sumProgram(benchmark::State& state) {
  if (std::system("command -v sha256sum >/dev/null 2>&1") != 0) {
    state.SkipWithError("sha256sum is not installed");
    return;
  }
  static const BufferFile file;
  if (file.file.empty()) {
    state.SkipWithError("could not write the temporary file");
    return;
  }
  const std::string command = "sha256sum '" + file.file.string() + "'";
  if (!brc_bench::run_quiet(command)) {  // also warms the page cache
    state.SkipWithError("sha256sum failed");
    return;
  }
  const auto& bytes = buffer();
  double program = 0, best = 0, portable = 0;
  for (auto _ : state) {
    auto start = bench_clock::now();
    if (!brc_bench::run_quiet(command)) {
      state.SkipWithError("sha256sum failed");
      return;
    }
    const double t = seconds_since(start);
    state.SetIterationTime(t);
    program += t;

    start = bench_clock::now();
    uint8_t digest[32];
    sha256(bytes.data(), bytes.size(), digest);
    benchmark::DoNotOptimize(digest);
    best += seconds_since(start);

    start = bench_clock::now();
    uint32_t h[8] = {};
    sha256_blocks_portable(h, bytes.data(), bytes.size() / 64);
    benchmark::DoNotOptimize(h);
    portable += seconds_since(start);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["ours_ratio"] = program / best;
  state.counters["portable_ratio"] = program / portable;
}
BENCHMARK(BM_Sha256sumProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
