// The sine table, built once at start-up from the C library's double sine, and its lookups.
#include "game/draw/sine.h"

#include "game/draw/rows/sine.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/libm.h"

namespace {

constexpr ee_f32 k32768{0x47000000u};
constexpr ee_f64 kPi{0x400921FB54442D18u};
constexpr ee_f64 kScale{0x40D0000000000000u};  // 16384.0
constexpr uint32_t kQuarter = 0x4000;

int32_t entry(Core& c, uint32_t i) { return c.ld(brc_sym_SinTable, SinTable::entry.at(i)); }
uint32_t cos_index(int32_t angle) { return ((uint32_t(angle) & 0xFFFF) + kQuarter) & 0xFFFF; }

// The value scaled by 2^-14 through its exponent alone; too small a result is a zero of its sign.
ee_f32 scaled_down(int32_t v) {
  const ee_f32 f = ee_fpu_cvt_s_w(v);
  if (ee_f32_exp(f) <= 14) return {ee_f32_sign(f)};
  return {f.bits - (14u << 23)};
}

}  // namespace

void SinMake(Core& c) {
  for (uint32_t i = 0; i < SIN_ENTRIES; ++i) {
    const ee_f32 t = ee_fpu_div(ee_fpu_cvt_s_w(int32_t(i)), k32768);
    const ee_f64 wide = ee_soft_fptodp(c, t);
    const ee_f64 x = ee_soft_dpmul(c, wide, kPi);
    const ee_f64 s = clib::sin(c, x);
    const ee_f64 scaled = ee_soft_dpmul(c, s, kScale);
    c.st(brc_sym_SinTable, SinTable::entry.at(i), ee_soft_dptoli(c, scaled));
  }
}

int32_t Sin(Core& c, int32_t angle) { return entry(c, uint32_t(angle)); }
int32_t Cos(Core& c, int32_t angle) { return entry(c, cos_index(angle)); }
// The game divides the entry's single by 16384.0. The quotient of a converted word by a power of two
// is exact and never leaves the normal range (a nonzero word's single has an exponent of 127 or more),
// so the exponent scaling gives the divide's word for every entry, without the divide.
ee_f32 G_Sin(Core& c, int32_t angle) { return scaled_down(entry(c, uint32_t(angle))); }
ee_f32 G_Cos(Core& c, int32_t angle) { return scaled_down(entry(c, cos_index(angle))); }
ee_f32 nlSin(Core& c, int32_t angle) { return scaled_down(entry(c, uint32_t(angle))); }
ee_f32 nlCos(Core& c, int32_t angle) { return scaled_down(entry(c, cos_index(angle))); }

int64_t Sqrt(Core& c, uint64_t a) {
  const ee_f32 f = ee_soft_floatdisf_u(c, a);
  const ee_f64 wide = ee_soft_fptodp(c, f);
  const ee_f64 root = clib::sqrt(c, wide);
  return ee_soft_dptoli(c, root);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(SinMake, 0), CORE_FN(Sin, 0),   CORE_FN(Cos, 0),   CORE_FN(G_Sin, 0), CORE_FN(G_Cos, 0),
    CORE_FN(nlSin, 0),   CORE_FN(nlCos, 0), CORE_FN(Sqrt, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_sine = kFunctions;
