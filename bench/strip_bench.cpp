// The strip primitives filling one field's draw list. Beside each, in the same iterations, a memcpy of
// the chunk and entry bytes the calls write. Goal: within 10 times the memcpy (ratio_best).
//   BM_StripTexturedField    1,200 textured strips of 3 vertices, u and v in texels (15,600 quadwords)
//   BM_StripUntexturedField  1,200 converted-colour strips of 4 vertices (9,600 quadwords)
//   ratio       the calls' total time over the memcpy's
//   ratio_best  the fastest field over the fastest memcpy
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "bench/bench_util.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/packet.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/draw/meter.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

constexpr uint32_t kVerts = 0x900000;  // one vertex array per call, 0x80 apart
constexpr uint32_t kImage = 0xA00000;
constexpr int32_t kSlot = 40;

// A Core with the packets and the texture manager ready and a 64 x 32 texture in kSlot.
void prepare(brc_test::test_host& t) {
  Core& c = t.h.core;
  clib_initial_data(c, draw_kit::kReent, draw_kit::kBreak);
  brc_test::write_data(c, brc_data_packets);
  draw_kit::executable().write(c);
  draw_kit::place_textures(t);
  PacketInit(c);
  PacketBegin(c);
  SpriteInit(c);
  draw_kit::pxf_header_32(c, kImage, 64, 32, 6, 5);
  PXF_Entry(c, kImage, kSlot, -1, 0);
}

ee_f32 random_px(std::mt19937& rng, int32_t range) { return ee_fpu_cvt_s_w(int32_t(rng() % uint32_t(range))); }

// 1,200 vertex arrays of n vertices, 0x80 apart, on screen, keys over 64 values; textured ones with
// texels inside the 64 x 32 texture and offset colours. (Both vertex kinds keep x, y, z first.)
void random_arrays(Core& c, uint32_t n, bool textured) {
  std::mt19937 rng(1200);
  const uint32_t bytes = textured ? TexStripVertex::bytes : StripVertex::bytes;
  for (uint32_t k = 0; k < 1200; ++k)
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t at = kVerts + 0x80 * k + bytes * i;
      c.st(at, StripVertex::x, random_px(rng, 640));
      c.st(at, StripVertex::y, random_px(rng, 480));
      c.st(at, StripVertex::z, ee_fpu_cvt_s_w(1 + int32_t(rng() % 64)));
      if (!textured) {
        c.st(at, StripVertex::colour, uint32_t(rng()));
        continue;
      }
      c.st(at, TexStripVertex::u, random_px(rng, 64));
      c.st(at, TexStripVertex::v, random_px(rng, 32));
      c.st(at, TexStripVertex::colour, uint32_t(rng()));
      c.st(at, TexStripVertex::offset_colour, uint32_t(rng()));
    }
}

// Times `calls` draws of a field (the list emptied first) beside a memcpy of what they wrote.
void field_beside_memcpy(benchmark::State& state, brc_test::test_host& t, int32_t calls, int32_t entries,
                         int32_t qwords, const std::function<void(Core&, int32_t)>& draw) {
  Core& c = t.h.core;
  std::vector<uint8_t> chunks(size_t(qwords) * 16), list(size_t(entries) * DrawEntry::bytes);
  brc_bench::versus v;
  for (auto _ : state) {
    c.st_u32(brc_sym_DrawCount, 0);
    c.st_u32(brc_sym_ChunkUsed, 0);
    c.st(pxf_slot_at(c, kSlot), PxfSlot::uses, int16_t(0));
    const auto t0 = bench_clock::now();
    for (int32_t i = 0; i < calls; ++i) draw(c, i);
    const auto t1 = bench_clock::now();
    std::memcpy(chunks.data(), t.h.mem + brc_sym_ChunkBuffer, chunks.size());
    std::memcpy(list.data(), t.h.mem + brc_sym_DrawList, list.size());
    benchmark::DoNotOptimize(chunks.data());
    benchmark::DoNotOptimize(list.data());
    benchmark::ClobberMemory();
    const auto t2 = bench_clock::now();
    v.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
  }
  if (c.ld_s32(brc_sym_DrawCount) != entries || c.ld_s32(brc_sym_ChunkUsed) != qwords) {
    state.SkipWithError("the field did not take every call");
    return;
  }
  state.counters["ratio"] = v.ratio();
  state.counters["ratio_best"] = v.ratio_best();
}

void BM_StripTexturedField(benchmark::State& state) {
  brc_test::test_host t;
  prepare(t);
  random_arrays(t.h.core, 3, true);
  field_beside_memcpy(state, t, 1200, 1200, 15600,
                      [](Core& c, int32_t k) { nlsDispStripTexTrnsl(c, 3, kVerts + 0x80 * uint32_t(k), kSlot); });
}
BENCHMARK(BM_StripTexturedField)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StripUntexturedField(benchmark::State& state) {
  brc_test::test_host t;
  prepare(t);
  random_arrays(t.h.core, 4, false);
  field_beside_memcpy(state, t, 1200, 1200, 9600,
                      [](Core& c, int32_t k) { nlDispStrip(c, 4, kVerts + 0x80 * uint32_t(k)); });
}
BENCHMARK(BM_StripUntexturedField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
