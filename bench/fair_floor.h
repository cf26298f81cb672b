// The drawing benchmarks' fair floor: the emitters-only floor (bench/draw_floor.h) plus the EE
// arithmetic a field's primitives need to be worked out, run from ready inputs. The emitters-only
// floor is handed finished vertices, so a field that must place every vertex through the EE's single
// precision, its soft doubles, sines and divides can never come near it; the fair floor does the same
// count of each of those steps the field's drawing code does for its primitives, on operands read
// from guest memory and results written back, and none of the game's bookkeeping (its records,
// timers, movement, tables and calls). What a field costs over this one is what its own code adds.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_util.h"
#include "bench/draw_floor.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/staging.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/draw/rows/draw_list.h"

namespace brc_bench {

// Counts of EE arithmetic steps by kind.
struct ee_steps {
  uint32_t add = 0;        // ee_fpu_add or ee_fpu_sub
  uint32_t mul = 0;        // ee_fpu_mul
  uint32_t div = 0;        // ee_fpu_div
  uint32_t to_single = 0;  // ee_fpu_cvt_s_w
  uint32_t to_word = 0;    // ee_fpu_cvt_w_s
  uint32_t int_div = 0;    // core_div_s32
  uint32_t g_sine = 0;     // G_Sin or G_Cos (a table word converted and divided)
  uint32_t nl_sine = 0;    // nlSin or nlCos (the exponent-only scaling)
  uint32_t sqrt = 0;       // nlSqrt
  uint32_t d_from_int = 0, d_from_single = 0, d_to_single = 0, d_to_int = 0;  // the soft doubles' conversions
  uint32_t d_add = 0, d_mul = 0, d_div = 0;                                     // and their arithmetic

  constexpr ee_steps& operator+=(const ee_steps& o) {
    add += o.add, mul += o.mul, div += o.div, to_single += o.to_single, to_word += o.to_word;
    int_div += o.int_div, g_sine += o.g_sine, nl_sine += o.nl_sine, sqrt += o.sqrt;
    d_from_int += o.d_from_int, d_from_single += o.d_from_single, d_to_single += o.d_to_single;
    d_to_int += o.d_to_int, d_add += o.d_add, d_mul += o.d_mul, d_div += o.d_div;
    return *this;
  }
  friend constexpr ee_steps operator*(uint32_t n, ee_steps s) {
    ee_steps out;
    for (uint32_t i = 0; i < n; ++i) out += s;
    return out;
  }
  friend constexpr ee_steps operator+(ee_steps a, const ee_steps& b) { return a += b; }
  constexpr uint32_t total() const {
    return add + mul + div + to_single + to_word + int_div + g_sine + nl_sine + sqrt + d_from_int + d_from_single +
           d_to_single + d_to_int + d_add + d_mul + d_div;
  }
};

// A point through the current matrix (three rows of three products summed, plus the translation).
inline constexpr ee_steps kCalcPoint{.add = 9, .mul = 9};

// The steps of `steps` run over 64 ready operands of each form at `area` (singles 1.5 to 64.5, words,
// angles, doubles 1.5 to 64.5), each kind's results folded into one of the words after them; then the
// floor's emitters.
struct fair_floor {
  static constexpr uint32_t kOperands = 64;
  const draw_floor& floor;
  ee_steps steps;
  uint32_t inputs, results;

  fair_floor(Core& c, const draw_floor& f, const ee_steps& s, uint32_t area)
      : floor(f), steps(s), inputs(area), results(area + 20 * kOperands) {
    for (uint32_t i = 0; i < kOperands; ++i) {
      c.st_f32(single_at(i), ee_fpu_add(ee_fpu_cvt_s_w(int32_t(i + 1)), ee_f32{0x3F000000u}));
      c.st_u32(word_at(i), 317u * i + 1000u);
      c.st_u32(angle_at(i), (2053u * i) & 0xFFFFu);
      st_f64(c, double_at(i), ee_soft_fptodp(c, c.ld_f32(single_at(i))));
    }
  }
  uint32_t single_at(uint32_t i) const { return inputs + 4 * (i % kOperands); }
  uint32_t word_at(uint32_t i) const { return inputs + 4 * kOperands + 4 * (i % kOperands); }
  uint32_t angle_at(uint32_t i) const { return inputs + 8 * kOperands + 4 * (i % kOperands); }
  uint32_t double_at(uint32_t i) const { return inputs + 12 * kOperands + 8 * (i % kOperands); }
  uint32_t result_at(uint32_t i) const { return results + 4 * (i % kOperands); }

  // The results are folded together and stored once a kind, so the steps cost what the arithmetic and
  // the reading of its operands cost, not a store each.
  template <class Step>
  void each(Core& c, uint32_t kind, uint32_t n, Step step) const {
    uint32_t folded = 0;
    for (uint32_t i = 0; i < n; ++i) folded ^= step(i);
    c.st_u32(result_at(kind), folded);
  }
  void arithmetic(Core& c) const {
    const auto f = [&](uint32_t i) { return c.ld_f32(single_at(i)); };
    const auto w = [&](uint32_t i) { return c.ld_s32(word_at(i)); };
    const auto a = [&](uint32_t i) { return c.ld_s32(angle_at(i)); };
    const auto d = [&](uint32_t i) { return ld_f64(c, double_at(i)); };
    each(c, 0, steps.add, [&](uint32_t i) { return ee_fpu_add(f(i), f(i + 1)).bits; });
    each(c, 1, steps.mul, [&](uint32_t i) { return ee_fpu_mul(f(i), f(i + 1)).bits; });
    each(c, 2, steps.div, [&](uint32_t i) { return ee_fpu_div(f(i), f(i + 1)).bits; });
    each(c, 3, steps.to_single, [&](uint32_t i) { return ee_fpu_cvt_s_w(w(i)).bits; });
    each(c, 4, steps.to_word, [&](uint32_t i) { return uint32_t(ee_fpu_cvt_w_s(f(i))); });
    each(c, 5, steps.int_div, [&](uint32_t i) { return uint32_t(core_div_s32(w(i), 100)); });
    each(c, 6, steps.g_sine, [&](uint32_t i) { return G_Sin(c, a(i)).bits; });
    each(c, 7, steps.nl_sine, [&](uint32_t i) { return nlSin(c, a(i)).bits; });
    each(c, 8, steps.sqrt, [&](uint32_t i) { return nlSqrt(c, f(i)).bits; });
    each(c, 9, steps.d_from_int, [&](uint32_t i) { return ee_f64_hi(ee_soft_litodp(c, w(i))); });
    each(c, 10, steps.d_from_single, [&](uint32_t i) { return ee_f64_hi(ee_soft_fptodp(c, f(i))); });
    each(c, 11, steps.d_to_single, [&](uint32_t i) { return ee_soft_dptofp(c, d(i)).bits; });
    each(c, 12, steps.d_to_int, [&](uint32_t i) { return uint32_t(ee_soft_dptoli(c, d(i))); });
    each(c, 13, steps.d_add, [&](uint32_t i) { return ee_f64_hi(ee_soft_dpadd(c, d(i), d(i + 1))); });
    each(c, 14, steps.d_mul, [&](uint32_t i) { return ee_f64_hi(ee_soft_dpmul(c, d(i), d(i + 1))); });
    each(c, 15, steps.d_div, [&](uint32_t i) { return ee_f64_hi(ee_soft_dpdiv(c, d(i), d(i + 1))); });
  }
  void draw(Core& c) const {
    arithmetic(c);
    floor.draw(c);
  }
};

// A field beside both floors in the same iterations: `field()` draws one field on an empty list, the
// emitters-only floor draws the same primitives on an emptied list, then the fair floor (its
// arithmetic, then the same emitters) on an emptied list; `between()` runs untimed after each trio.
// The counters: vs_floor and vs_floor_best (the field's time over the emitters-only floor's, totals
// and fastest of each), vs_fair and vs_fair_best (the same over the fair floor's), field_best_us,
// floor_best_us, fair_best_us, prims and steps (the fair floor's arithmetic steps). False, with the
// benchmark stopped by an error, when a floor's last pass did not draw every primitive.
template <class Field, class Between>
bool time_beside_floors(benchmark::State& state, Core& c, const fair_floor& fair, Field field, Between between) {
  const draw_floor& floor = fair.floor;
  const int32_t prims = int32_t(floor.items.size());
  double best[3] = {0, 0, 0}, total[3] = {0, 0, 0};
  bool complete = true;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    field();
    const auto t1 = bench_clock::now();
    SpriteInit(c);
    const auto t2 = bench_clock::now();
    floor.draw(c);
    const auto t3 = bench_clock::now();
    complete = complete && c.ld_s32(brc_sym_DrawCount) == prims;
    SpriteInit(c);
    const auto t4 = bench_clock::now();
    fair.draw(c);
    const auto t5 = bench_clock::now();
    complete = complete && c.ld_s32(brc_sym_DrawCount) == prims;
    const double times[3] = {seconds(t0, t1), seconds(t2, t3), seconds(t4, t5)};
    for (int i = 0; i < 3; ++i) {
      total[i] += times[i];
      if (best[i] == 0 || times[i] < best[i]) best[i] = times[i];
    }
    state.SetIterationTime(times[0]);
    between();
  }
  if (!complete) {
    state.SkipWithError("a floor did not draw every primitive");
    return false;
  }
  state.counters["prims"] = double(prims);
  state.counters["steps"] = double(fair.steps.total());
  state.counters["vs_floor"] = total[0] / total[1];
  state.counters["vs_floor_best"] = best[0] / best[1];
  state.counters["vs_fair"] = total[0] / total[2];
  state.counters["vs_fair_best"] = best[0] / best[2];
  state.counters["field_best_us"] = best[0] * 1e6;
  state.counters["floor_best_us"] = best[1] * 1e6;
  state.counters["fair_best_us"] = best[2] * 1e6;
  return true;
}

}  // namespace brc_bench
