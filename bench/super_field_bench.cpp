// A super's field. Every fight field and every rollback runs it while a super plays: the darkening's
// step and drawing (KakuseiBG_Execute, KakuseiBG_Draw: 240 lines of wedges and 16 streaks over the
// black backdrop) and the stage's drawing handing the field to the super finish (BG_Execute into
// KakuseiFinish at frame 40: the backdrop, a shock ring, 24 ribbons of eleven segments and 64 sparks
// of up to five dots), as in the round a super won while its darkening still fades. Each iteration
// starts from the same saved state; then, in the same iteration and on the same list, the landed
// emitters alone draw the same primitives from ready arrays (the floor, bench/draw_floor.h), and the
// fair floor: the EE steps, single and double, that work out those primitives' vertices, from ready
// operands, then the same emitters (bench/fair_floor.h). Goal: the field within 1.5 times the fair
// floor.
//   BM_SuperField
//   vs_fair, vs_fair_best    the field's time over the fair floor's: totals, fastest of each (goal <= 1.5)
//   vs_floor, vs_floor_best  the same over the emitters-only floor's
//   field_best_us, floor_best_us, fair_best_us
//   prims, steps              the primitives a field draws, the fair floor's arithmetic steps
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bench/bench_util.h"
#include "bench/draw_floor.h"
#include "bench/fair_floor.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/sine.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_weather.h"
#include "game/effects/super_darken.h"
#include "game/effects/super_finish.h"
#include "game/system/game_info.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/effects/rows/super_darken.h"
#include "game/effects/rows/super_finish.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace {

constexpr uint32_t kTrails = 0x1800000;    // the ribbons' 24 trail buffers, 256 bytes apart
constexpr uint32_t kLines = 0x1802000;     // the darkening's lines and streaks
constexpr uint32_t kStreaks = 0x1802400;
constexpr uint32_t kPolyArea = 0x1803000;  // the circles' vertex area
constexpr uint32_t kDot = 0x1830000;       // the spark dot's 8 x 8 picture
constexpr uint32_t kSaved = 0x1840000;     // the state a field starts from, copied
constexpr uint32_t kArrays = 0x1900000;    // the floor's vertex arrays
constexpr uint16_t kDotBase = 300;         // cell 111's base slot: the dot is slot 304
constexpr int32_t kDotSlot = 304;
constexpr int16_t kFinishFrame = 40;       // every ribbon at its eleven segments, ring 0 running
constexpr int32_t kDarkenFields = 12;      // the value at 1.0, each line one wedge long

struct super_field {
  brc_test::test_host t;
  Core& c = t.h.core;
  std::vector<draw_trace::prim> prims;
  brc_bench::kept_state kept;  // what a field changes

  super_field() {
    draw_kit::module_data(c);
    for (auto data : {brc_data_super_darken, brc_data_super_finish})
      brc_test::write_data(c, data);  // the line colours, spin steps and edge colours
    draw_kit::ready_list(t, c);
    for (auto row : {brc_sym_ColorState, brc_sym_nl_sin, brc_sym_nl_cos, brc_sym_cell_base}) t.place(row);
    SinMake(c);
    gFadeValSet(c, EE_F32_ONE);
    for (auto row : {brc_sym_SparkQuad, brc_sym_FinishSparks, brc_sym_FinishRibbons, brc_sym_FinishFrame,
                     brc_sym_FinishBuffersHeld, brc_sym_FinishRings, brc_sym_DarkenValue, brc_sym_HeapState})
      t.place(row);
    // The finish's first sounds, held in the queue.
    for (auto row : {brc_sym_se_packs, brc_sym_se_bank_a_map, brc_sym_se_channel, brc_sym_se_channel_owner,
                     brc_sym_SoundRequest, brc_sym_IOPLockFlag, brc_sym_SoundDriver, brc_sym_SoundQueue})
      t.place(row);
    c.st_u32(t.place(brc_sym_PolyEffVertex), kPolyArea);
    c.st_u32(t.place(brc_sym_DarkenLines_ptr), kLines);
    c.st_u32(t.place(brc_sym_DarkenStreaks_ptr), kStreaks);
    c.fill(kLines, 0, DarkenLines::bytes);
    c.fill(kStreaks, 0, DarkenStreaks::bytes);
    // The dot's quad before the backdrop, its texels the picture's, as the boot data gives them.
    c.st_u16(core_addr(c, brc_sym_cell_base) + 2 * 111, kDotBase);
    const uint32_t quad = core_addr(c, brc_sym_SparkQuad);
    for (uint32_t i = 0; i < 4; ++i) {
      auto v = c.record<TexStripVertex>(QuadVertices::vertex.at(i).in(quad));
      v.st(TexStripVertex::z, ee_f32{0x41200000u});
      v.st(TexStripVertex::u, ee_f32{(i & 2) != 0 ? 0x3F800000u : 0u});
      v.st(TexStripVertex::v, ee_f32{(i & 1) != 0 ? 0x3F800000u : 0u});
    }
    draw_kit::pxf_header_32(c, kDot, 8, 8, 3, 3);
    PXF_Entry(c, kDot, kDotSlot, -1, 0);
    for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) c.st(ribbon(k), FinishRibbon::trail, kTrails + 256 * k);
    c.fill(kTrails, 0, 256 * FINISH_RIBBONS);
    c.st_u32(brc_sym_RandomSeed, 12345);

    // The finish up to its frame 39, then the darkening requested until each line has moved 12 times.
    flags(BATTLE_FINISH_REQUEST);
    for (int16_t v = 1; v < kFinishFrame; ++v) {
      SpriteInit(c);
      KakuseiFinish(c);
    }
    for (int32_t n = 0; n < kDarkenFields; ++n) {
      flags(BATTLE_DARKENED);
      KakuseiBG_Execute(c);
    }
    // The round won by the super: the finish running while the darkening fades.
    flags(BATTLE_FINISH_RUNNING | BATTLE_DARKENED);
    kept = {kSaved, {{kTrails, 256 * FINISH_RIBBONS},
            {kLines, DarkenLines::bytes},
            {kStreaks, DarkenStreaks::bytes},
            {core_addr(c, brc_sym_FinishRibbons), FinishRibbons::bytes},
            {core_addr(c, brc_sym_FinishSparks), FinishSparks::bytes},
            {core_addr(c, brc_sym_FinishRings), FinishRings::bytes},
            {core_addr(c, brc_sym_FinishFrame), 2},
            {core_addr(c, brc_sym_DarkenValue), 4},
            {GameInfo::flag_word.in(brc_sym_g_info), 4},
            {brc_sym_RandomSeed, 4}}};
    kept.keep(c);
    step();
    prims = draw_trace::trace(c);
    restore();
  }
  uint32_t ribbon(uint32_t k) const { return FinishRibbons::ribbon.at(k).in(core_addr(c, brc_sym_FinishRibbons)); }
  void flags(uint32_t f) { c.st(brc_sym_g_info, GameInfo::flag_word, f); }
  // One field: the darkening's step, the stage's drawing (the finish's frame), the darkening drawn.
  void step() {
    SpriteInit(c);
    KakuseiBG_Execute(c);
    BG_Execute(c);
    KakuseiBG_Draw(c);
  }
  void restore() { kept.restore(c); }
};

// The EE steps the field's primitives need, by their forms in the traced field. A spark's dot: its
// perspective 512 / (z + 512) in double precision, its size and alpha (two divides), its place (a
// scale and a sum for each axis, truncated), its four corners and its alpha's word, and the products
// that turn its corners' u and v, fractions of the texture, into texels: the floors' emitter is handed
// texels, while the game's dot call must scale them (two products a corner). A darkening wedge
// and streak: their vertices' coordinates converted; a ribbon segment likewise. The shock ring: its
// two radii in double precision, then for each of its 33 angles a sine and a cosine and both points
// (a product and a sum for each axis). Each spark's place converted, its dots drawn or not; the
// backdrop's colour once.
brc_bench::ee_steps super_steps(const std::vector<draw_trace::prim>& prims) {
  using brc_bench::ee_steps;
  const ee_steps dot{.add = 6, .mul = 5 + 8, .div = 2, .to_single = 4, .to_word = 3, .d_from_int = 1, .d_to_single = 1, .d_div = 1};
  const ee_steps radius{.d_from_int = 1, .d_to_single = 1, .d_mul = 1, .d_div = 1};
  const ee_steps ring = 2 * radius + 33 * ee_steps{.add = 4, .mul = 4, .g_sine = 2};
  ee_steps s = ee_steps{.add = 1, .mul = 2, .div = 1, .to_single = 1, .to_word = 2} +
               FINISH_SPARKS * ee_steps{.to_single = 2};
  for (const draw_trace::prim& p : prims) {
    const uint32_t n = uint32_t(p.v.size());
    if (p.k != draw_trace::kind::strip) continue;
    if (p.slot >= 0) s += n == 4 ? dot : ee_steps{};
    else if (n == 66) s += ring;
    else s += ee_steps{.to_single = 2 * n};  // wedges (3), streaks (4), ribbon segments (6)
  }
  return s;
}

void BM_SuperField(benchmark::State& state) {
  super_field field;
  const brc_bench::draw_floor floor(field.c, field.prims, kArrays, "super_field_bench");
  const brc_bench::fair_floor fair(field.c, floor, super_steps(field.prims), floor.end);
  brc_bench::time_beside_floors(state, field.c, fair, [&] { field.step(); }, [&] { field.restore(); });
}
BENCHMARK(BM_SuperField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
