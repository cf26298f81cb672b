// The loader's in-place unpacking. BM_FileUncompress unpacks a packed 4 MiB sprite-like file through
// FileUncompress field step after field step, beside game_lz_unpack of the same bytes on host memory
// and a memcpy of the output, in the same iterations: slower_than_lz = ours / game_lz_unpack (the goal
// is at most 3), slower_than_memcpy = ours / memcpy. BM_FileUncompressStep times one field's step (a
// little over 0x40000 bytes) beside a memcpy of 0x40000 bytes: slower_than_memcpy (goal at most 40,
// so that fields that load keep the draw layer's 2,000 a second). Each runs on two kinds of sprite:
// /0 flat (shapes of few colours, packed to about 17%) and /1 shaded (ramps, denser dithering and
// rows that repeat shifted, about 33%: more and shorter tokens for the same output).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_util.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/game_lz.h"
#include "game/system/rows/archive.h"
#include "testing/core_kit.h"
#include "testing/game_archive.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

constexpr uint32_t kDest = 0x800000;
constexpr uint32_t kSize = 4u << 20;

// Pictures as the game's files hold them: 256-pixel rows of palette indices, transparent runs around
// shapes of a few colours, rows that repeat the one above, a little dithering noise. Shaded ones ramp
// within each colour band, dither one pixel in four and repeat rows shifted by a pixel.
std::vector<uint8_t> sprites(uint32_t n, bool shaded) {
  std::vector<uint8_t> out(n);
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (uint32_t row = 0; row * 256 < n; ++row) {
    uint8_t* r = &out[row * 256];
    const uint32_t left = n - row * 256 < 256 ? n - row * 256 : 256;
    if (row > 0 && next() % 3 == 0) {
      if (shaded) {
        std::memmove(r + 1, r - 256, left - 1);
        r[0] = 0;
      } else {
        std::memcpy(r, r - 256, left);
      }
      continue;
    }
    const uint32_t start = next() % 96, end = 160 + next() % 96;
    for (uint32_t x = 0; x < left; ++x) {
      if (x < start || x >= end) {
        r[x] = 0;
      } else {
        const uint32_t v = next();
        const uint32_t band = 16 + (x - start) / 24 * 8;
        if (shaded)
          r[x] = uint8_t(band + (x - start) % 8 / 3 + ((v & 3) == 0 ? v >> 4 & 7 : 0));
        else
          r[x] = uint8_t(band + ((v & 15) == 0 ? v >> 4 & 7 : 0));
      }
    }
  }
  return out;
}

template <bool Shaded>
struct packed_file {
  std::vector<uint8_t> data = sprites(kSize, Shaded);
  std::vector<uint8_t> packed = brc_test::game_lz_pack(data);
};
const packed_file<false>& flat() { return brc_bench::made_once<packed_file<false>>(); }
const packed_file<true>& shaded() { return brc_bench::made_once<packed_file<true>>(); }
// The file of the benchmark's argument: 0 flat, 1 shaded.
struct file_view {
  const std::vector<uint8_t>& data;
  const std::vector<uint8_t>& packed;
};
file_view file_of(const benchmark::State& state) {
  if (state.range(0) == 0) return {flat().data, flat().packed};
  return {shaded().data, shaded().packed};
}

// A Core with the loader's rows and the packed file placed as the read leaves it, set up to unpack.
struct staged {
  brc_test::test_core t;
  staged() { t.place(brc_sym_FileRequest); }
  void stage(const std::vector<uint8_t>& packed, uint32_t unpacked) {
    Core& c = t.c;
    const uint32_t sectors = uint32_t((packed.size() + 2047) / 2048);
    const uint32_t src = kDest + unpacked + 2048 - sectors * 2048;
    std::memcpy(c.mem + src, packed.data(), packed.size());
    const uint32_t e = FileRequestRing::entry.at(0).in(core_addr(c, brc_sym_FileRequest));
    c.st(e, FileRequest::file, 1);
    c.st(e, FileRequest::dest, kDest);
    c.st(e, FileRequest::src, src);
    c.st(e, FileRequest::out, kDest);
    c.st(e, FileRequest::left, int32_t(unpacked));
    c.st(core_addr(c, brc_sym_FileLoader), FileLoader::unpack, 0);
  }
  bool unpacking() { return t.c.ld(core_addr(t.c, brc_sym_FileLoader), FileLoader::unpack) != -1; }
};

void BM_FileUncompress(benchmark::State& state) {
  const file_view f = file_of(state);
  staged s;
  std::vector<uint8_t> host(kSize), copy(kSize);
  brc_bench::versus lz, mem;
  int steps = 0;
  for (auto _ : state) {
    s.stage(f.packed, kSize);
    const auto t0 = bench_clock::now();
    steps = 0;
    while (s.unpacking()) {
      FileUncompress(s.t.c);
      ++steps;
    }
    const auto t1 = bench_clock::now();
    benchmark::DoNotOptimize(game_lz_unpack(f.packed, host));
    benchmark::ClobberMemory();
    const auto t2 = bench_clock::now();
    std::memcpy(copy.data(), s.t.c.mem + kDest, kSize);
    benchmark::ClobberMemory();
    const auto t3 = bench_clock::now();
    lz.add(seconds(t0, t1), seconds(t1, t2));
    mem.add(seconds(t0, t1), seconds(t2, t3));
    state.SetIterationTime(seconds(t0, t1));
  }
  if (std::memcmp(s.t.c.mem + kDest, f.data.data(), kSize) != 0 || host != f.data)
    state.SkipWithError("the unpacked bytes differ from the file");
  state.counters["slower_than_lz"] = lz.ratio();
  state.counters["slower_than_memcpy"] = mem.ratio();
  state.counters["packed_share"] = double(f.packed.size()) / kSize;
  state.counters["field_steps"] = steps;
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_FileUncompress)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FileUncompressStep(benchmark::State& state) {
  const file_view f = file_of(state);
  staged s;
  std::vector<uint8_t> copy(UNPACK_BUDGET);
  brc_bench::versus mem;
  for (auto _ : state) {
    s.stage(f.packed, kSize);
    const auto t0 = bench_clock::now();
    FileUncompress(s.t.c);
    const auto t1 = bench_clock::now();
    std::memcpy(copy.data(), s.t.c.mem + kDest, UNPACK_BUDGET);
    benchmark::ClobberMemory();
    const auto t2 = bench_clock::now();
    mem.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["slower_than_memcpy"] = mem.ratio();
  state.counters["best_slower_than_memcpy"] = mem.ratio_best();  // the fastest of each: steadier under load
  state.counters["packed_share"] = double(f.packed.size()) / kSize;
  state.counters["field_share"] = brc_bench::field_share();
}
BENCHMARK(BM_FileUncompressStep)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
