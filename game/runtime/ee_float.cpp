#include "game/runtime/ee_float.h"

ee_f32 add_core(ee_f32 a, ee_f32 b) {
  if (ee_f32_exp(a) == 0) return ee_f32_exp(b) != 0 ? b : ee_f32{a.bits & b.bits & EE_F32_SIGN};
  if (ee_f32_exp(b) == 0) return a;

  // L has the larger magnitude (a on a tie), S the other.
  bool swap = (b.bits & ~EE_F32_SIGN) > (a.bits & ~EE_F32_SIGN);
  ee_f32 l = swap ? b : a, s = swap ? a : b;
  uint32_t d = ee_f32_exp(l) - ee_f32_exp(s);
  uint64_t ml = uint64_t(ee_float_detail::mant(l)) << 32;  // leading bit at 55
  uint64_t ms = uint64_t(ee_float_detail::mant(s)) << 32;

  // Align S, keeping a sticky bit for whatever is shifted out: the sum stays on the correct side of
  // every truncation boundary.
  uint64_t sa;
  if (d == 0) {
    sa = ms;
  } else if (d > 63) {
    sa = 1;
  } else {
    sa = (ms >> d) | uint64_t((ms << (64 - d)) != 0);
  }

  int32_t n = int32_t(ee_f32_exp(l));
  uint64_t v;
  if (ee_f32_sign(a) == ee_f32_sign(b)) {
    v = ml + sa;
    if (v >> 56) {
      v >>= 1;
      n += 1;
    }
  } else {
    v = ml - sa;
    if (v == 0) return EE_F32_ZERO;
    int shift = std::countl_zero(v) - 8;  // bring the leading bit to bit 55
    v <<= shift;
    n -= shift;
  }
  return ee_float_detail::pack(ee_f32_sign(l), n, uint32_t(v >> 32));
}

namespace {

// floor(sqrt(x)) for x < 2^48, bit by bit.
uint32_t isqrt(uint64_t x) {
  uint64_t r = 0;
  for (uint64_t bit = uint64_t(1) << 46; bit != 0; bit >>= 2) {
    if (x >= r + bit) {
      x -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
  }
  return uint32_t(r);
}

// The truncated square root of a normal magnitude with biased exponent e and mantissa m.
ee_f32 sqrt_normal(uint32_t e, uint32_t m) {
  uint32_t p = e & 1;
  uint32_t r = isqrt(uint64_t(m) << (24 - p));  // 2^23 <= r < 2^24
  return {((e + p) / 2 + 63) << 23 | (r & 0x7FFFFFu)};
}

}  // namespace

ee_f32 ee_fpu_sqrt(ee_f32 a) {
  uint32_t e = ee_f32_exp(a);
  if (e == 0) return {ee_f32_sign(a)};
  if (e == 0xFF) return sqrt_normal(0xFE, ee_float_detail::mant(EE_F32_MAX));
  return sqrt_normal(e, ee_float_detail::mant(a));
}

ee_f32 ee_fpu_rsqrt(ee_f32 a, ee_f32 b) {
  if (ee_f32_exp(b) == 0) return {ee_f32_sign(b) | EE_F32_MAX_BITS};
  ee_f32 x = ee_fpu_normalize(a);
  ee_f32 root = ee_fpu_sqrt(b);  // positive and normal
  if (ee_f32_exp(x) == 0) return {ee_f32_sign(x)};
  return ee_float_detail::quotient(ee_f32_sign(x), int32_t(ee_f32_exp(x)) - int32_t(ee_f32_exp(root)),
                                   ee_float_detail::mant(x), ee_float_detail::mant(root));
}

void f2int(Core& c, uint32_t p) { c.st_f32(p, ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(c.ld_f32(p)))); }
