// SpriteDisplay of a full draw list: 1,200 untextured strips of 13 quadwords whose keys repeat (64
// values), the texture transfer of an idle field, the refs chain in packet 2 and its send. Beside it,
// in the same iterations, a memcpy of the 256,000 bytes of the chunk buffer the list references.
// Goal: SpriteDisplay within 15 times the memcpy (ratio_best). Scanning for the largest key again
// for every group, as the list's order is described, would read 1,200 x 1,200 keys.
//   ratio       SpriteDisplay's total time over the memcpy's
//   ratio_best  the fastest SpriteDisplay over the fastest memcpy
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_util.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/packet.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/meter.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

constexpr uint32_t kVerts = 0x900000;
constexpr uint32_t kSaved = 0xA00000;  // the filled list, put back before each run

void BM_SpriteDisplayFullList(benchmark::State& state) {
  brc_test::test_host t;
  Core& c = t.h.core;
  // The packet set-up on a fresh memory (this program links the test module, not the game's data).
  clib_initial_data(c, draw_kit::kReent, draw_kit::kBreak);
  brc_test::write_data(c, brc_data_packets);
  draw_kit::executable().write(c);
  draw_kit::place_textures(t);
  PacketInit(c);
  PacketBegin(c);
  SpriteInit(c);
  std::mt19937 rng(1200);
  for (int i = 0; i < DRAW_LIST_ENTRIES; ++i) {
    for (uint32_t v = 0; v < 9; ++v) {
      const uint32_t at = kVerts + StripVertex::bytes * v;
      c.st(at, StripVertex::x, ee_fpu_cvt_s_w(int32_t(rng() % 640)));
      c.st(at, StripVertex::y, ee_fpu_cvt_s_w(int32_t(rng() % 480)));
      c.st(at, StripVertex::z, ee_fpu_cvt_s_w(1 + int32_t(rng() % 64)));
      c.st(at, StripVertex::colour, uint32_t(rng()));
    }
    nlDispStripTrnsl(c, 9, kVerts);
  }
  if (c.ld_s32(brc_sym_DrawCount) != DRAW_LIST_ENTRIES) {
    state.SkipWithError("the list did not fill");
    return;
  }
  constexpr uint32_t kListBytes = DRAW_LIST_ENTRIES * DrawEntry::bytes;
  c.copy(kSaved, brc_sym_DrawList, kListBytes);
  std::vector<uint8_t> copy(size_t(CHUNK_QWORDS) * 16);

  brc_bench::versus v;
  for (auto _ : state) {
    c.copy(brc_sym_DrawList, kSaved, kListBytes);
    MeterReset(c);
    PacketBegin(c);
    const auto t0 = bench_clock::now();
    SpriteDisplay(c);
    const auto t1 = bench_clock::now();
    std::memcpy(copy.data(), t.h.mem + brc_sym_ChunkBuffer, copy.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const auto t2 = bench_clock::now();
    v.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["ratio"] = v.ratio();
  state.counters["ratio_best"] = v.ratio_best();
}
BENCHMARK(BM_SpriteDisplayFullList)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
