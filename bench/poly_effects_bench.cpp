// The polygon effects' cost in a fight field. Rollback re-runs fields, and these drawers take many
// soft-double and EE single steps: a battle_kit fight field (the players' pass, the effect pass and the
// drawing pass from an empty draw list) with two perfect-guard shells and two sky-dash rings, beside
// the same field without them and beside the floor (the same soft-double operations and EE single
// steps the four drawers take, in their order on varying values, nothing else), all in the same
// iterations; and beside the soft-double operations alone, the first measure of the floor.
// Goal: the effects cost at most as much as the rest of the field (the field with them runs at 0.5 or
// more of the plain field's rate); where the floor alone already costs more than the plain field, 0.5
// cannot be met, and the effects are held within 1.5 times the floor.
//   BM_PolyEffectsField
//   rate_vs_plain          plain field time / field with the effects (goal >= 0.5)
//   floor_vs_plain         the floor's time / the plain field's (above 1: 0.5 is out of reach)
//   effects_vs_floor       (field with the effects - plain field) / the floor (goal <= 1.5 then)
//   effects_vs_soft_floor  the same over the soft-double operations alone (soft_floor_us)
//   soft_ops, single_ops   the soft-double operations and EE single steps of one field's effects
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_util.h"
#include "game/battle/battle_kit.h"
#include "game/battle/anime.h"
#include "game/battle/commands.h"
#include "game/battle/effects.h"
#include "game/battle/player.h"
#include "game/records/battle.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/sine.h"
#include "game/effects/after_image.h"
#include "game/effects/rows/after_image.h"
#include "game/effects/guard_shells.h"
#include "game/effects/poly_effects.h"
#include "game/runtime/soft_double.h"
#include "game/system/heap.h"
#include "game/battle/rows/effects.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/heap.h"

namespace {

using battle_kit::fight;

constexpr uint16_t kKind = 50;  // the effects' kind: its act only restarts them every 20 fields
constexpr int16_t kCycle = 20;
// Away from the kit's own act functions (from 0x1F0000, 0x40 apart).
constexpr uint32_t kCycleCode = 0x1E0000;
constexpr uint32_t kShellCode = 0x1E0040;
constexpr uint32_t kSkyCode = 0x1E0080;

// The effects' act: back to the first field after the 20th (the pass then counts it up to 0).
void BenchCycle(Core& c, uint32_t w) {
  if (c.ld(w, CharacterWork::acttime) >= kCycle - 1) c.st(w, CharacterWork::acttime, int16_t(-1));
}
const core_fn_def kCycleFn = CORE_FN_AS(ActFn, BenchCycle, kCycleCode);

const core_fn_def& listed(std::span<const core_fn_def> fns, void (*fn)(Core&, uint32_t)) {
  for (const core_fn_def& def : fns)
    if (def.fn == reinterpret_cast<void (*)()>(fn)) return def;
  throw std::runtime_error("poly_effects_bench: a drawer is not in its module's list");
}

// A fight whose two fighters idle through the players' pass, with the drawing library ready for the
// effects' strips; with `effects`, two shells (size 40, the second flashing) over the fighters and two
// sky-dash rings facing either way, restarting every 20 fields at staggered fields.
struct poly_field {
  fight f;
  Core& c = f.c;
  explicit poly_field(bool effects) {
    // Both fields record the fighters' poses into their after-image rings alike.
    f.t.place(brc_sym_AfterImages);
    InitAfterImage(c);
    draw_kit::module_data(c);
    f.t.place(brc_sym_ColorState);
    f.t.place(brc_sym_nl_matrix);
    f.t.place(brc_sym_nl_sin);
    f.t.place(brc_sym_nl_cos);
    f.t.place(brc_sym_PolyEffVertex);
    f.t.place(brc_sym_obj_scale);
    f.t.place(brc_sym_EffectLiveCount);
    SinMake(c);
    c.st(core_addr(c, brc_sym_HeapState), HeapState::scratch, SCRATCHPAD_BASE);
    PolyEffInit(c);
    gFadeValSet(c, EE_F32_ONE);
    c.st(fight::kScreenWork, ScreenWork::scale_y, EE_F32_ONE);
    f.t.register_fn(kCycleFn);
    f.t.register_fn(listed(brc_fns_guard_shells, &PerfectGuardEffectDraw), kShellCode);
    f.t.register_fn(listed(brc_fns_poly_effects, &PolySkyDashEffectDraw), kSkyCode);
    c.st_u32(f.t.place(brc_sym_ActTb_50), kCycleCode);
    // The kit's idle acts start no animation: the fighters stand on a finished one, as the effects do.
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) c.st(fight::player(s), CharacterWork::animestate, ANIME_FINISHED);
    // The kit's first field gives the fighters their idle acts and quiets the characters' checks; the
    // timed fields then run the players' pass alone, without the kit's per-field upkeep.
    f.field();
    if (!effects) return;
    const uint32_t drawers[4] = {kShellCode, kShellCode, kSkyCode, kSkyCode};
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t w = battle_kit::work(battle_kit::kEffects, i);
      battle_kit::put_kind(c, w, kKind, 0, 0, STATUS_ALIVE | STATUS_VISIBLE);
      c.st(w, CharacterWork::nextact, -1);
      c.st(w, CharacterWork::landact, -1);
      c.st(w, CharacterWork::animestate, ANIME_FINISHED);  // no animation to step
      f.at(w, i % 2 == 0 ? -8000 : 8000, i < 2 ? -3000 : 0);
      c.st(w, CharacterWork::direction, uint8_t(i % 2));
      c.st(w, CharacterWork::acttime, int16_t(5 * i));
      c.st(w, CharacterWork::actvalue2, 40);
      c.st(w, CharacterWork::actwork, int16_t(i == 1 ? 3 : 0));
      c.st(w, CharacterWork::priority, int16_t(100));
      c.st(w, CharacterWork::alpha, uint8_t(255));
      c.st(w, CharacterWork::drawfunc, drawers[i]);
    }
  }
  void step() {
    SpriteInit(c);
    PlayerExecute(c);
    EffectExecute(c);
    GraphicExecuteRoot(c);
  }
};

// The soft-double operations of one field's effects, each drawer's in its order: a ring's middle
// radius (7) and three band depths (6 each), then per vertex (6 of 32 sectors) the projection and
// depth (16); a shell's twelve circles of 33 points, the depth of each (6).
constexpr uint32_t kSkyVertices = 32 * 6;
constexpr uint32_t kShellPoints = 12 * 33;
constexpr uint32_t kSkyOps = 7 + 3 * 6 + kSkyVertices * 16;
constexpr uint32_t kShellOps = kShellPoints * 6;
constexpr uint32_t kFieldOps = 2 * kSkyOps + 2 * kShellOps;

// The EE single steps of one field's effects (a sine or cosine read counted as one step): the work's
// screen point (per axis two conversions, a difference, the zoom's product, the centre's sum, the sign
// test and the divide by 100, and one difference more left of or above the centre), a matrix turn (a
// sine, a cosine, 16 products and 8 sums), a point through the matrix (9 products and 9 sums). A ring:
// its screen point, two turns, its two outer radii converted, the middle radius's span and the bands'
// offsets (4 differences), and per vertex its sine and cosine, 4 products, the point turned and the
// side test; a shell: its screen point, its size converted and zoomed, two turns a circle, and per
// point its cosine and sine, 2 products, the point turned and the two sums onto the screen point.
constexpr uint32_t kScreenSteps = 2 * 7;
constexpr uint32_t kTurnSteps = 2 + 16 + 8;
constexpr uint32_t kPointSteps = 9 + 9;
constexpr uint32_t kSkySingles = kScreenSteps + 2 * kTurnSteps + 2 + 4 + kSkyVertices * (2 + 4 + kPointSteps + 1);
constexpr uint32_t kShellSingles = kScreenSteps + 2 + 12 * 2 * kTurnSteps + kShellPoints * (2 + 2 + kPointSteps + 2);
constexpr uint32_t kFieldSingles = 2 * kSkySingles + 2 * kShellSingles;

constexpr ee_f64 k500{0x407F400000000000ull}, k20{0x4034000000000000ull}, k02{0x3FC999999999999Aull};
constexpr ee_f64 k8{0x4020000000000000ull}, k10{0x4024000000000000ull}, k60{0x404E000000000000ull};
constexpr ee_f32 k30{0x41F00000u}, k99{0x42C60000u}, k100{0x42C80000u};
constexpr ee_f32 kCentreX{0x46FA0000u}, kCentreY{0x472BE000u};  // 32,000 and 44,000: 1/100 pixel

// The floor: the effects' arithmetic and nothing else, on values that change every field. With
// `singles` it is the fair floor, every soft-double operation and every EE single step of the four
// drawers in their order (the screen points, the matrix turns, each point's sine, cosine, products and
// turn through the matrix, the depths), the matrix kept in a host array and the results folded into
// one word; without, the soft-double operations alone, as the first measure of the goal took them.
// Neither holds the drawers' bookkeeping: no work loads, vertex or point stores, guest frames,
// colours or strips.
struct floor_field {
  brc_test::test_core t;
  Core& c = t.c;
  const bool singles;
  uint32_t n = 0;  // varies the values from field to field
  uint32_t sink = 0;
  ee_f32 m[16];    // rows 0-2 and the translation, as the matrix lies in guest memory

  explicit floor_field(bool with_singles) : singles(with_singles) { SinMake(c); }

  ee_f32 f(uint32_t i) { return ee_fpu_cvt_s_w(int32_t((i * 37 + n) % 200) - 100); }
  ee_f32 zoom() { return ee_f32{0x3F800000u + ((n & 7) << 19)}; }  // 1.0 to 1.44
  void fold(ee_f32 v) { sink ^= v.bits; }

  ee_f32 screen_axis(int32_t pos, int32_t camera, ee_f32 centre) {
    ee_f32 s = (ee_fpu_cvt_s_w(pos) - ee_fpu_cvt_s_w(camera)) * zoom() + centre;
    if (s < EE_F32_ZERO) s = s - k99;
    return s / k100;
  }
  void unit() {
    for (uint32_t i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? EE_F32_ONE : EE_F32_ZERO;
  }
  void turn(uint32_t row_a, uint32_t row_b, int32_t angle) {
    const ee_f32 s = nlSin(c, angle);
    const ee_f32 co = nlCos(c, angle);
    for (uint32_t k = 0; k < 4; ++k) {
      const ee_f32 a = m[4 * row_a + k], b = m[4 * row_b + k];
      m[4 * row_a + k] = a * co + b * s;
      m[4 * row_b + k] = b * co + -(a * s);
    }
  }
  void point(ee_f32 x, ee_f32 y, ee_f32 z, ee_f32 out[3]) {
    for (uint32_t k = 0; k < 3; ++k) out[k] = ((m[k] * x + m[4 + k] * y) + m[8 + k] * z) + m[12 + k];
  }

  void sky(uint32_t side) {
    ee_f32 sx, sy;
    const ee_f32 z = zoom();
    if (!singles) {
      sx = f(3);
      sy = f(4);
    } else {
      sx = screen_axis(int32_t(n * 13 % 16000) - 8000, 500, kCentreX);
      sy = screen_axis(-int32_t(n * 7 % 3000), -200, kCentreY);
      unit();
      turn(1, 2, 0);
      turn(2, 0, side == 0 ? 0xCF00 : 0x3100);
    }
    const int32_t t = int32_t(n % 20);
    ee_f32 r[3];
    if (!singles) {
      r[0] = f(0);
      r[2] = f(2);
    } else {
      r[0] = ee_fpu_cvt_s_w(3 * t);
      r[2] = ee_fpu_cvt_s_w(5 * t + 80);
    }
    const ee_f64 td = ee_soft_litodp(c, t);
    const ee_f64 share = ee_soft_dpdiv(c, td, k20);
    const ee_f64 span = ee_soft_fptodp(c, singles ? r[2] - r[0] : f(1));
    const ee_f64 part = ee_soft_dpmul(c, span, share);
    const ee_f64 ud = ee_soft_fptodp(c, r[0]);
    const ee_f64 a = ee_soft_dpadd(c, ud, part);
    r[1] = ee_soft_dptofp(c, a);
    ee_f32 bz[3];
    for (uint32_t b = 0; b < 3; ++b) {
      const ee_f64 rd = ee_soft_fptodp(c, r[b]);
      const ee_f64 x = ee_soft_dpmul(c, k02, rd);
      const ee_f64 ld = ee_soft_fptodp(c, singles ? r[b] - k30 : f(b + 3));
      const ee_f64 y = ee_soft_dpmul(c, k02, ld);
      const ee_f64 zz = ee_soft_dpadd(c, x, y);
      bz[b] = ee_soft_dptofp(c, zz);
    }
    for (uint32_t v = 0; v < kSkyVertices; ++v) {
      const uint32_t band = v / 2 % 3;
      ee_f32 p[3];
      bool behind;
      if (!singles) {
        p[0] = f(v);
        p[1] = f(v + 1);
        p[2] = f(v + 3);
        behind = (v & 1) != 0;
      } else {
        const int32_t angle = int32_t((v / 6 + (v & 1)) * 2048 & 0xF800);
        const ee_f32 s = G_Sin(c, angle);
        const ee_f32 co = G_Cos(c, angle);
        point(s * z * r[band], co * z * r[band], bz[band], p);
        behind = p[2] < EE_F32_ZERO;
      }
      const ee_f64 zd = ee_soft_fptodp(c, p[2]);
      const ee_f64 away = ee_soft_dpadd(c, zd, k500);
      const ee_f64 k = ee_soft_dpdiv(c, k500, away);
      const ee_f64 xd = ee_soft_fptodp(c, p[0]);
      const ee_f64 xf = ee_soft_dpmul(c, xd, k);
      const ee_f64 sxd = ee_soft_fptodp(c, sx);
      const ee_f64 x = ee_soft_dpadd(c, xf, sxd);
      const ee_f64 yd = ee_soft_fptodp(c, p[1]);
      const ee_f64 yf = ee_soft_dpmul(c, yd, k);
      const ee_f64 syd = ee_soft_fptodp(c, sy);
      const ee_f64 y = ee_soft_dpadd(c, yf, syd);
      const ee_f64 pd = ee_soft_litodp(c, 100);
      const ee_f64 depth = behind ? ee_soft_dpsub(c, pd, k8) : ee_soft_dpadd(c, pd, k60);
      fold(ee_soft_dptofp(c, x));
      fold(ee_soft_dptofp(c, y));
      fold(ee_soft_dptofp(c, depth));
    }
  }
  void shell(uint32_t which) {
    ee_f32 sx = EE_F32_ZERO, sy = EE_F32_ZERO, b = EE_F32_ZERO;
    if (singles) {
      sx = screen_axis(int32_t(n * 11 % 16000) - 8000, 500, kCentreX);
      sy = screen_axis(-int32_t(n * 5 % 3000) - 3000 * int32_t(which), -200, kCentreY);
      b = ee_fpu_cvt_s_w(int32_t(40 + n % 8)) * zoom();
    }
    for (uint32_t i = 0; i < 12; ++i) {
      const uint32_t tilt = i + n + 5 * which;
      if (singles) {
        unit();
        turn(1, 2, int32_t((tilt & 0x7F) * 512));
        turn(2, 0, int32_t((tilt * 5 & 0xFF) * 256));
      }
      for (uint32_t k = 0; k < 33; ++k) {
        ee_f32 z;
        if (!singles) {
          z = f(12 * k + i);
        } else {
          const int32_t a = int32_t(k) * 2048 & 0xF800;
          const ee_f32 co = G_Cos(c, a);
          const ee_f32 s = G_Sin(c, a);
          ee_f32 p[3];
          point(b * co, b * s, EE_F32_ZERO, p);
          fold(p[0] + sx);
          fold(p[1] + sy);
          z = p[2];
        }
        const ee_f64 pd = ee_soft_litodp(c, 100);
        const ee_f64 base = ee_soft_dpsub(c, pd, k8);
        const ee_f64 zd = ee_soft_fptodp(c, z);
        const ee_f64 lift = ee_soft_dpdiv(c, zd, k10);
        const ee_f64 depth = ee_soft_dpadd(c, base, lift);
        fold(ee_soft_dptofp(c, depth));
      }
    }
  }
  // The shells, then the rings, as the effect pool holds them.
  void step() {
    ++n;
    shell(0);
    shell(1);
    sky(0);
    sky(1);
    benchmark::DoNotOptimize(sink);
  }
};

void BM_PolyEffectsField(benchmark::State& state) {
  poly_field with(true), plain(false);
  floor_field floor(true), soft_floor(false);
  double t_with = 0, t_plain = 0, t_floor = 0, t_soft = 0;
  for (auto _ : state) {
    const auto t0 = brc_bench::bench_clock::now();
    with.step();
    const auto t1 = brc_bench::bench_clock::now();
    plain.step();
    const auto t2 = brc_bench::bench_clock::now();
    floor.step();
    const auto t3 = brc_bench::bench_clock::now();
    soft_floor.step();
    const auto t4 = brc_bench::bench_clock::now();
    t_with += brc_bench::seconds(t0, t1);
    t_plain += brc_bench::seconds(t1, t2);
    t_floor += brc_bench::seconds(t2, t3);
    t_soft += brc_bench::seconds(t3, t4);
    state.SetIterationTime(brc_bench::seconds(t0, t1));
  }
  if (with.c.ld_s32(brc_sym_DrawCount) != 2 * (11 + 32)) {
    state.SkipWithError("the effects did not draw their strips");
    return;
  }
  if (plain.c.ld_s32(brc_sym_DrawCount) != 0) {
    state.SkipWithError("the plain field drew something");
    return;
  }
  // A motion table left all zero reads as "any" and walks on through guest memory, which would make
  // the players' pass the plain field's cost: every table holds the kit's one step no idle stick matches.
  for (poly_field* f : {&with, &plain})
    for (uint32_t at : battle_kit::command_tables(f->c))
      if (f->c.ld(at, CommandStep::flags) == 0) {
        state.SkipWithError("a motion command table is empty");
        return;
      }
  const double n = double(state.iterations());
  state.counters["plain_us"] = t_plain / n * 1e6;
  state.counters["floor_us"] = t_floor / n * 1e6;
  state.counters["rate_vs_plain"] = t_plain / t_with;
  state.counters["floor_vs_plain"] = t_floor / t_plain;
  state.counters["effects_vs_floor"] = (t_with - t_plain) / t_floor;
  state.counters["soft_floor_us"] = t_soft / n * 1e6;
  state.counters["effects_vs_soft_floor"] = (t_with - t_plain) / t_soft;
  state.counters["soft_ops"] = kFieldOps;
  state.counters["single_ops"] = kFieldSingles;
}
BENCHMARK(BM_PolyEffectsField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
