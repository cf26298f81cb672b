// Sequential reading of a whole 256 MB disc image through disc_image_read, as an ISO, as raw
// 2,352-byte sectors and as a CD CHD, each timed beside a baseline in the same iteration: a plain
// read of the same file for the ISO and the raw image, `chdman extractcd` of the same CHD for the
// CHD. The reported time is ours; the counter "speed_vs_baseline" is baseline time / our time (above
// 1: we are faster). The images are made once per run in a temporary folder (the CHD takes a while).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "host/storage/disc_image.h"
#include "testing/disc_kit.h"

namespace {

namespace fs = std::filesystem;
using brc_bench::bench_clock;
using brc_bench::seconds_since;
using brc_test::bytes;

constexpr std::size_t kImageBytes = std::size_t(256) << 20;
constexpr uint32_t kChunk = 256;  // sectors per read, as the extraction reads

struct images {
  brc_test::temp_dir dir;
  fs::path iso, raw, chd;
  std::string error;

  images() {
    try {
      // Game data is partly compressible: alternate blocks of noise and of repeated records.
      bytes data(kImageBytes - (2u << 20));
      for (std::size_t at = 0; at < data.size(); at += 65536) {
        std::size_t n = std::min<std::size_t>(65536, data.size() - at);
        bytes block = (at / 65536) % 2 ? brc_test::pattern(n, uint32_t(at / 65536)) : bytes(n, 0);
        if ((at / 65536) % 2 == 0)
          for (std::size_t i = 0; i < n; ++i) block[i] = uint8_t((i % 48) * 5 + (at >> 16));
        std::copy(block.begin(), block.end(), data.begin() + std::ptrdiff_t(at));
      }
      iso = dir.file("big.iso");
      brc_test::make_iso({{"SYSTEM.CNF", brc_test::pattern(57, 1)}, {"DATA.BIN", std::move(data)}}, iso);
      fs::remove_all(dir.file("big.iso.tree"));
      fs::path cue = brc_test::make_bin_cue(iso, dir.file("big.bin"), brc_test::sector_format::mode2_2352);
      raw = dir.file("big.bin");
      chd = dir.file("big.chd");
      brc_test::make_chd_cd(cue, chd);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
};

// Reads every sector of the image; returns the seconds taken, or a negative value on failure.
double read_image(const fs::path& p, uint64_t* bytes_read) {
  const auto start = bench_clock::now();
  disc_image* img = nullptr;
  char msg[512];
  if (disc_image_open(&img, p.c_str(), msg, sizeof msg) != 0) return -1;
  std::vector<uint8_t> buf(std::size_t(kChunk) * 2048);
  const uint32_t n = disc_image_sectors(img);
  for (uint32_t lba = 0; lba < n; lba += kChunk) {
    uint32_t count = std::min(kChunk, n - lba);
    if (disc_image_read(img, lba, count, buf.data()) != 0) {
      disc_image_close(img);
      return -1;
    }
    benchmark::DoNotOptimize(buf.data());
  }
  disc_image_close(img);
  *bytes_read = uint64_t(n) * 2048;
  return seconds_since(start);
}

// Reads the whole file in 512 KB pieces with plain stdio.
double plain_read(const fs::path& p) {
  const auto start = bench_clock::now();
  FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return -1;
  std::vector<uint8_t> buf(std::size_t(kChunk) * 2048);
  while (std::fread(buf.data(), 1, buf.size(), f) == buf.size()) benchmark::DoNotOptimize(buf.data());
  std::fclose(f);
  return seconds_since(start);
}

double chdman_extract(const fs::path& chd, const fs::path& dir) {
  const auto start = bench_clock::now();
  auto r = brc_test::run("chdman extractcd -i " + brc_test::quote(chd) + " -o " +
                         brc_test::quote(dir / "out.cue") + " -ob " + brc_test::quote(dir / "out.bin") + " -f");
  const double t = seconds_since(start);
  std::error_code ec;
  fs::remove(dir / "out.bin", ec);
  return r.ok() ? t : -1;
}

enum class form { iso, raw, chd };

void BM_DiscRead(benchmark::State& state) {
  images& im = brc_bench::made_once<images>();
  if (!im.error.empty()) {
    state.SkipWithError(im.error.c_str());
    return;
  }
  const form f = form(state.range(0));
  const fs::path& p = f == form::iso ? im.iso : f == form::raw ? im.raw : im.chd;
  brc_bench::versus v;
  uint64_t bytes_read = 0;
  for (auto _ : state) {
    double base = f == form::chd ? chdman_extract(p, im.dir.path()) : plain_read(p);
    double ours = read_image(p, &bytes_read);
    if (ours < 0 || base < 0) {
      state.SkipWithError("a read or chdman failed");
      return;
    }
    state.SetIterationTime(ours);
    v.add(ours, base);
  }
  state.SetBytesProcessed(int64_t(bytes_read) * int64_t(state.iterations()));
  state.counters["baseline_s"] = v.base / double(state.iterations());
  state.counters["speed_vs_baseline"] = v.speed();
  state.SetLabel(f == form::iso ? "ISO vs plain read" : f == form::raw ? "raw 2352 vs plain read" : "CHD vs chdman extractcd");
}
BENCHMARK(BM_DiscRead)->Arg(int(form::iso))->Arg(int(form::raw))->Arg(int(form::chd))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
