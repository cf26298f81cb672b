// The opening film's heaviest background fields. Each iteration draws one field of the background
// from the same planted state, then copies the chunk and entry bytes it wrote (memcpy); then, on the
// same list, the strip emitter alone draws the same strips from ready vertex arrays, and the same copy
// follows. Goal: the field's ratio to its memcpy within 1.5 times the emitter's own (vs_strips).
//   BM_OpeningStreakField  the up-left streaks with every row on screen: 864 strips and the box, 96
//                          random steps
//   BM_OpeningSideField    the side lines at phase 0: 450 strips and the box
//   ratio, ratio_best      the field's time over the memcpy's: totals, fastest of each
//   strips_ratio(_best)    the same for the emitter alone
//   vs_strips              ratio_best / strips_ratio_best
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>

#include "bench/bench_util.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/packet.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/player_effects.h"
#include "game/menus/opening_bg.h"
#include "game/menus/rows/opening.h"
#include "game/draw/meter.h"
#include "game/system/rows/jobs.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

// The three background areas and the emitter's vertex arrays (one per strip, 0x40 apart).
constexpr uint32_t kLines = 0x900000, kStreakX = 0x900200, kStreakY = 0x900400;
constexpr uint32_t kArrays = 0x910000;
constexpr uint32_t kSeed = 0x12345;

struct opening_field {
  brc_test::test_host t;
  Core& c = t.h.core;
  std::function<void(Core&)> draw;
  std::vector<uint8_t> lines, xs, ys;  // the planted areas, put back before every field
  int32_t strips = 0;                  // the field's strips after its box

  opening_field() {
    clib_initial_data(c, draw_kit::kReent, draw_kit::kBreak);
    brc_test::write_data(c, brc_data_packets);
    brc_test::write_data(c, brc_data_opening_bg);
    draw_kit::executable().write(c);
    draw_kit::place_textures(t);
    for (auto row : {brc_sym_op_bgwork, brc_sym_op_bgworkx, brc_sym_op_bgworky, brc_sym_op_bgset, brc_sym_op_bgcolor})
      t.place(row);
    t.place(brc_sym_FadeState);
    MeterReset(c);
    PacketInit(c);
    PacketBegin(c);
    SpriteInit(c);
    c.st_u32(core_addr(c, brc_sym_op_bgwork), kLines);
    c.st_u32(core_addr(c, brc_sym_op_bgworkx), kStreakX);
    c.st_u32(core_addr(c, brc_sym_op_bgworky), kStreakY);
    opening_bg_set(c, 1);
  }
  void keep() {
    lines.assign(t.h.mem + kLines, t.h.mem + kLines + OpeningBgArea::bytes);
    xs.assign(t.h.mem + kStreakX, t.h.mem + kStreakX + OpeningBgArea::bytes);
    ys.assign(t.h.mem + kStreakY, t.h.mem + kStreakY + OpeningBgArea::bytes);
  }
  void restore() {
    for (uint32_t i = 0; i < OpeningBgArea::bytes; ++i) {
      c.st_u8(kLines + i, lines[i]);
      c.st_u8(kStreakX + i, xs[i]);
      c.st_u8(kStreakY + i, ys[i]);
    }
    c.st_u32(core_addr(c, brc_sym_RandomSeed), kSeed);
  }
  void empty_list() {
    c.st_u32(brc_sym_DrawCount, 0);
    c.st_u32(brc_sym_ChunkUsed, 0);
  }
  // One field drawn and read back: the strips after the box become the emitter's vertex arrays
  // (colours back from GS order: red and blue swapped, alpha doubled).
  void arrays() {
    restore();
    empty_list();
    draw(c);
    const std::vector<draw_trace::prim> prims = draw_trace::trace(c);
    strips = int32_t(prims.size()) - 1;
    for (int32_t k = 0; k < strips; ++k)
      for (uint32_t i = 0; i < 4; ++i) {
        const draw_trace::vertex& v = prims[size_t(k) + 1].v[i];
        const uint32_t at = kArrays + 0x40 * uint32_t(k) + StripVertex::bytes * i;
        c.st(at, StripVertex::x, ee_fpu_cvt_s_w(int32_t(v.x)));
        c.st(at, StripVertex::y, ee_fpu_cvt_s_w(int32_t(v.y)));
        c.st(at, StripVertex::z, ee_f32{0x43F98000u});
        const uint32_t g = v.rgba;
        c.st(at, StripVertex::colour, (g >> 16 & 0xFF) | (g & 0xFF00) | (g & 0xFF) << 16 | (g >> 24) << 25);
      }
  }
};

void field_beside_strips(benchmark::State& state, opening_field& f) {
  Core& c = f.c;
  f.arrays();
  const int32_t entries = c.ld_s32(brc_sym_DrawCount);
  const int32_t qwords = c.ld_s32(brc_sym_ChunkUsed);
  std::vector<uint8_t> chunks(size_t(qwords) * 16), list(size_t(entries) * DrawEntry::bytes);
  auto copy = [&] {
    std::memcpy(chunks.data(), f.t.h.mem + brc_sym_ChunkBuffer, chunks.size());
    std::memcpy(list.data(), f.t.h.mem + brc_sym_DrawList, list.size());
    benchmark::DoNotOptimize(chunks.data());
    benchmark::DoNotOptimize(list.data());
    benchmark::ClobberMemory();
  };
  brc_bench::versus field, strips;
  for (auto _ : state) {
    f.restore();
    f.empty_list();
    const auto t0 = bench_clock::now();
    f.draw(c);
    const auto t1 = bench_clock::now();
    copy();
    const auto t2 = bench_clock::now();
    field.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
    f.empty_list();
    const auto t3 = bench_clock::now();
    for (int32_t k = 0; k < f.strips; ++k) nlDispStripTrnsl(c, 4, kArrays + 0x40 * uint32_t(k));
    const auto t4 = bench_clock::now();
    copy();
    const auto t5 = bench_clock::now();
    strips.add(seconds(t3, t4), seconds(t4, t5));
  }
  if (f.strips + 1 != entries) {
    state.SkipWithError("the field did not draw every strip");
    return;
  }
  state.counters["strips"] = f.strips;
  state.counters["ratio"] = field.ratio();
  state.counters["ratio_best"] = field.ratio_best();
  state.counters["strips_ratio"] = strips.ratio();
  state.counters["strips_ratio_best"] = strips.ratio_best();
  state.counters["vs_strips"] = field.ratio_best() / strips.ratio_best();
  state.counters["field_best_us"] = field.ours_best * 1e6;
  state.counters["strips_best_us"] = strips.ours_best * 1e6;
  state.counters["memcpy_best_us"] = field.base_best * 1e6;
}

void BM_OpeningStreakField(benchmark::State& state) {
  opening_field f;
  // Every row at (940, 400): all nine bands of each on screen.
  for (uint32_t i = 0; i < OPENING_BG_ROWS; ++i) {
    f.c.st(kStreakX, OpeningBgArea::row.at(i), 940);
    f.c.st(kStreakY, OpeningBgArea::row.at(i), 400);
  }
  f.keep();
  f.draw = [](Core& c) { OpeningBgDrawLU(c, 255); };
  field_beside_strips(state, f);
  if (f.strips != 864) state.SkipWithError("not 864 strips");
}
BENCHMARK(BM_OpeningStreakField)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_OpeningSideField(benchmark::State& state) {
  opening_field f;
  f.keep();  // every phase 0: ten segments on each of the 45 rows
  f.draw = [](Core& c) { OpeningBgSideDraw(c, 1, 255); };
  field_beside_strips(state, f);
  if (f.strips != 450) state.SkipWithError("not 450 strips");
}
BENCHMARK(BM_OpeningSideField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
