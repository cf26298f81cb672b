// PNG frame dumps: writing a 640x448 frame (and one at scale 2) with png_write_rgba, beside the floor
// of the same job, writing the same image bytes with fwrite to a temporary file and renaming it; and
// the two checksums' throughput beside memcpy of the same bytes.
#include "host/app/png.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "testing/disc_kit.h"

namespace {

std::vector<uint8_t> random_bytes(size_t n) {
  std::vector<uint8_t> v(n);
  std::mt19937 gen(11);
  for (auto& b : v) b = uint8_t(gen());
  return v;
}

void BM_PngWrite(benchmark::State& state) {
  const auto width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
  const std::vector<uint8_t> rgba = random_bytes(size_t(width) * height * 4);
  brc_test::temp_dir tmp;
  const std::string path = tmp.file("frame.png").string();
  for (auto _ : state) {
    if (png_write_rgba(path.c_str(), rgba.data(), width, height) != 0) {
      state.SkipWithError("png_write_rgba failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgba.size()));
}
BENCHMARK(BM_PngWrite)->Args({640, 448})->Args({1280, 896})->Unit(benchmark::kMillisecond);

// The floor: the image data's bytes (filter bytes and RGB) written and renamed, no PNG work.
void BM_PngBaselineFwrite(benchmark::State& state) {
  const auto width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
  const std::vector<uint8_t> image = random_bytes(size_t(height) * (1 + size_t(width) * 3));
  brc_test::temp_dir tmp;
  const std::string path = tmp.file("frame.raw").string(), part = path + ".tmp";
  for (auto _ : state) {
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f) != 0 ||
        std::rename(part.c_str(), path.c_str()) != 0) {
      state.SkipWithError("write failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(width) * height * 4);
}
BENCHMARK(BM_PngBaselineFwrite)->Args({640, 448})->Args({1280, 896})->Unit(benchmark::kMillisecond);

constexpr size_t kSumBytes = size_t(4) << 20;

void BM_PngCrc32(benchmark::State& state) {
  const std::vector<uint8_t> data = random_bytes(kSumBytes);
  for (auto _ : state) benchmark::DoNotOptimize(png_crc32(0, data.data(), data.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSumBytes));
}
BENCHMARK(BM_PngCrc32);

void BM_PngAdler32(benchmark::State& state) {
  const std::vector<uint8_t> data = random_bytes(kSumBytes);
  for (auto _ : state) benchmark::DoNotOptimize(png_adler32(1, data.data(), data.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSumBytes));
}
BENCHMARK(BM_PngAdler32);

void BM_PngSumBaselineMemcpy(benchmark::State& state) {
  const std::vector<uint8_t> data = random_bytes(kSumBytes);
  std::vector<uint8_t> copy(kSumBytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), data.data(), data.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSumBytes));
}
BENCHMARK(BM_PngSumBaselineMemcpy);

}  // namespace
