// Single-precision arithmetic as the EE's floating-point unit does it, in integers only, so no result
// depends on the host's rounding mode, flush-to-zero setting or NaN handling.
//
// The EE differs from IEEE 754 in five ways:
// - results are truncated (rounded toward zero);
// - an operand with exponent 255 (an IEEE infinity or NaN) reads as the largest finite value of its
//   sign, EE_F32_MAX;
// - an operand with exponent 0 (zero or denormal) reads as a zero of its sign;
// - a result that overflows clamps to +-EE_F32_MAX, one that underflows becomes a zero of its sign;
// - no operation produces an infinity, a NaN or a denormal, except the pass-through operations
//   (abs, neg, max, min) and the exponent-255 accumulator rule of madda/msuba, which return raw
//   patterns.
//
// Every operation takes and returns 32-bit words in the IEEE single layout (ee_f32 from core.h) and is
// a pure function of them, apart from f2int, which works on guest memory. Everything is inline except
// the adder that add, sub and the multiply-accumulate operations share (add_core), the square roots
// and f2int.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#include "game/runtime/core.h"

inline constexpr uint32_t EE_F32_SIGN = 0x80000000u;
inline constexpr uint32_t EE_F32_MAX_BITS = 0x7F7FFFFFu;  // 3.4028234663852886e38

inline constexpr ee_f32 EE_F32_ZERO{0x00000000u};
inline constexpr ee_f32 EE_F32_NEG_ZERO{0x80000000u};
inline constexpr ee_f32 EE_F32_ONE{0x3F800000u};
inline constexpr ee_f32 EE_F32_MAX{EE_F32_MAX_BITS};

// The fields of the word.
constexpr uint32_t ee_f32_sign(ee_f32 x) { return x.bits & EE_F32_SIGN; }
constexpr uint32_t ee_f32_exp(ee_f32 x) { return (x.bits >> 23) & 0xFFu; }
constexpr uint32_t ee_f32_frac(ee_f32 x) { return x.bits & 0x7FFFFFu; }

// How every arithmetic and compare operation reads an operand: exponent 255 -> sign | MAX,
// exponent 0 -> a zero of its sign, anything else unchanged.
constexpr ee_f32 ee_fpu_normalize(ee_f32 x) {
  uint32_t e = ee_f32_exp(x);
  if (e == 0xFF) return {ee_f32_sign(x) | EE_F32_MAX_BITS};
  if (e == 0) return {ee_f32_sign(x)};
  return x;
}

namespace ee_float_detail {
// sign | MAX when the biased exponent e overflows, a zero of the sign when it underflows, else the
// assembled word.
constexpr ee_f32 pack(uint32_t sign, int32_t e, uint32_t frac) {
  if (e >= 255) return {sign | EE_F32_MAX_BITS};
  if (e <= 0) return {sign};
  return {sign | uint32_t(e) << 23 | (frac & 0x7FFFFFu)};
}
constexpr uint32_t mant(ee_f32 x) { return ee_f32_frac(x) | 0x800000u; }
}  // namespace ee_float_detail

// The shared adder: a + b for operands already normalised (see ee_fpu_normalize); the exact sum
// truncated toward zero, overflow clamped, underflow flushed to a zero of the result's sign. Code that
// expands the adder inline calls this with normalised operands.
ee_f32 add_core(ee_f32 a, ee_f32 b);

// add.s and sub.s. sub flips the sign of the normalised b, so -0 - +0 = -0 and +0 - +0 = +0.
inline ee_f32 ee_fpu_add(ee_f32 a, ee_f32 b) {
  return add_core(ee_fpu_normalize(a), ee_fpu_normalize(b));
}
inline ee_f32 ee_fpu_sub(ee_f32 a, ee_f32 b) {
  return add_core(ee_fpu_normalize(a), {ee_fpu_normalize(b).bits ^ EE_F32_SIGN});
}

// mul.s: truncated product; a zero operand (an infinity times zero included) gives a signed zero.
constexpr ee_f32 ee_fpu_mul(ee_f32 a, ee_f32 b) {
  ee_f32 x = ee_fpu_normalize(a), y = ee_fpu_normalize(b);
  uint32_t s = (x.bits ^ y.bits) & EE_F32_SIGN;
  if (ee_f32_exp(x) == 0 || ee_f32_exp(y) == 0) return {s};
  int32_t m = int32_t(ee_f32_exp(x) + ee_f32_exp(y));
  uint64_t p = uint64_t(ee_float_detail::mant(x)) * ee_float_detail::mant(y);  // 2^46 <= p < 2^48
  if (p >> 47) return ee_float_detail::pack(s, m - 126, uint32_t(p >> 24));
  return ee_float_detail::pack(s, m - 127, uint32_t(p >> 23));
}

namespace ee_float_detail {
// The truncated quotient of two normal operands with sign s (x's exponent may be anything normal).
constexpr ee_f32 quotient(uint32_t s, int32_t d, uint32_t mx, uint32_t my) {
  uint64_t q = (uint64_t(mx) << 40) / my;  // 2^39 < q < 2^41
  if (q >> 40) return pack(s, d + 127, uint32_t(q >> 17));
  return pack(s, d + 126, uint32_t(q >> 16));
}
}  // namespace ee_float_detail

// div.s: a zero or denormal divisor (tested before normalisation) gives MAX with the XOR of the raw
// signs, whatever the dividend, 0 / 0 included.
constexpr ee_f32 ee_fpu_div(ee_f32 a, ee_f32 b) {
  if (ee_f32_exp(b) == 0) return {((a.bits ^ b.bits) & EE_F32_SIGN) | EE_F32_MAX_BITS};
  ee_f32 x = ee_fpu_normalize(a), y = ee_fpu_normalize(b);
  uint32_t s = (x.bits ^ y.bits) & EE_F32_SIGN;
  if (ee_f32_exp(x) == 0) return {s};
  int32_t d = int32_t(ee_f32_exp(x)) - int32_t(ee_f32_exp(y));
  return ee_float_detail::quotient(s, d, ee_float_detail::mant(x), ee_float_detail::mant(y));
}

// sqrt.s: the square root of |a|, truncated, always positive except that -0 (and a negative
// denormal) stays -0; an infinity or NaN reads as +MAX.
ee_f32 ee_fpu_sqrt(ee_f32 a);
// rsqrt.s: a / sqrt(|b|), the root truncated before the division; a zero or denormal b gives MAX with
// b's sign.
ee_f32 ee_fpu_rsqrt(ee_f32 a, ee_f32 b);

// madd.s and msub.s: acc +- b * c, the product truncated and clamped on its own first (not fused),
// so they equal add(acc, mul(b, c)) and sub(acc, mul(b, c)) bit for bit.
inline ee_f32 ee_fpu_madd(ee_f32 acc, ee_f32 b, ee_f32 c) {
  return add_core(ee_fpu_normalize(acc), ee_fpu_mul(b, c));
}
inline ee_f32 ee_fpu_msub(ee_f32 acc, ee_f32 b, ee_f32 c) {
  return add_core(ee_fpu_normalize(acc), {ee_fpu_mul(b, c).bits ^ EE_F32_SIGN});
}

// madda.s and msuba.s: the new accumulator. As madd/msub, except that an accumulator with exponent 255
// comes back without anything added: sign | MAX when its fraction is 0, else itself OR 0x400000.
namespace ee_float_detail {
constexpr ee_f32 kept_acc(ee_f32 acc) {
  return ee_f32_frac(acc) ? ee_f32{acc.bits | 0x400000u} : ee_f32{ee_f32_sign(acc) | EE_F32_MAX_BITS};
}
}  // namespace ee_float_detail
inline ee_f32 ee_fpu_madda(ee_f32 acc, ee_f32 b, ee_f32 c) {
  return ee_f32_exp(acc) == 0xFF ? ee_float_detail::kept_acc(acc) : ee_fpu_madd(acc, b, c);
}
inline ee_f32 ee_fpu_msuba(ee_f32 acc, ee_f32 b, ee_f32 c) {
  return ee_f32_exp(acc) == 0xFF ? ee_float_detail::kept_acc(acc) : ee_fpu_msub(acc, b, c);
}

// Pass-through operations on the raw pattern (no normalisation).
constexpr ee_f32 ee_fpu_abs(ee_f32 a) { return {a.bits & ~EE_F32_SIGN}; }
constexpr ee_f32 ee_fpu_neg(ee_f32 a) { return {a.bits ^ EE_F32_SIGN}; }
// max.s / min.s: the raw patterns compared as signed integers, the order reversed when both are
// negative; one operand comes back unchanged. max(+0, -0) = +0, min(+0, -0) = -0.
constexpr ee_f32 ee_fpu_max(ee_f32 a, ee_f32 b) {
  int32_t x = int32_t(a.bits), y = int32_t(b.bits);
  if (x < 0 && y < 0) return x < y ? a : b;
  return x > y ? a : b;
}
constexpr ee_f32 ee_fpu_min(ee_f32 a, ee_f32 b) {
  int32_t x = int32_t(a.bits), y = int32_t(b.bits);
  if (x < 0 && y < 0) return x > y ? a : b;
  return x < y ? a : b;
}

// c.eq.s, c.lt.s, c.le.s: the condition bit, 0 or 1, on normalised operands (an infinity equals MAX
// of its sign, a denormal equals zero, +0 equals -0).
constexpr uint32_t ee_fpu_c_eq(ee_f32 a, ee_f32 b) {
  ee_f32 x = ee_fpu_normalize(a), y = ee_fpu_normalize(b);
  return ((x.bits | y.bits) & ~EE_F32_SIGN) == 0 || x.bits == y.bits;
}
constexpr uint32_t ee_fpu_c_lt(ee_f32 a, ee_f32 b) {
  ee_f32 x = ee_fpu_normalize(a), y = ee_fpu_normalize(b);
  if (((x.bits | y.bits) & ~EE_F32_SIGN) == 0) return 0;
  uint32_t sx = ee_f32_sign(x), sy = ee_f32_sign(y);
  if (sx != sy) return sx != 0;
  return sx ? x.bits > y.bits : x.bits < y.bits;
}
constexpr uint32_t ee_fpu_c_le(ee_f32 a, ee_f32 b) { return ee_fpu_c_eq(a, b) | ee_fpu_c_lt(a, b); }

// Operators, so game arithmetic reads as the game's source did: each is exactly the EE instruction
// the game's compiler emits for it (a + b is add.s, -a is neg.s, a < b is c.lt.s, a > b is c.lt.s with
// the operands swapped). They are pure functions of their operands, as the ee_fpu_* functions they
// call, so they never hide a guest-memory change inside an expression. Comparisons are the EE's,
// not the bits': +0 == -0, an infinity == MAX of its sign, a denormal == 0; compare `.bits` for the
// word itself. Both operands must be ee_f32: an integer or host value is not converted (ee_f32's
// pattern constructor would silently read 2 as a denormal), so x * 2 does not compile.
template <class T>
concept ee_single = std::same_as<T, ee_f32>;

inline ee_f32 operator+(ee_single auto a, ee_single auto b) { return ee_fpu_add(a, b); }
inline ee_f32 operator-(ee_single auto a, ee_single auto b) { return ee_fpu_sub(a, b); }
constexpr ee_f32 operator*(ee_single auto a, ee_single auto b) { return ee_fpu_mul(a, b); }
constexpr ee_f32 operator/(ee_single auto a, ee_single auto b) { return ee_fpu_div(a, b); }
constexpr ee_f32 operator-(ee_single auto a) { return ee_fpu_neg(a); }

inline ee_f32& operator+=(ee_f32& a, ee_single auto b) { return a = ee_fpu_add(a, b); }
inline ee_f32& operator-=(ee_f32& a, ee_single auto b) { return a = ee_fpu_sub(a, b); }
constexpr ee_f32& operator*=(ee_f32& a, ee_single auto b) { return a = ee_fpu_mul(a, b); }
constexpr ee_f32& operator/=(ee_f32& a, ee_single auto b) { return a = ee_fpu_div(a, b); }

constexpr bool operator==(ee_single auto a, ee_single auto b) { return ee_fpu_c_eq(a, b); }
constexpr bool operator<(ee_single auto a, ee_single auto b) { return ee_fpu_c_lt(a, b); }
constexpr bool operator<=(ee_single auto a, ee_single auto b) { return ee_fpu_c_le(a, b); }
constexpr bool operator>(ee_single auto a, ee_single auto b) { return ee_fpu_c_lt(b, a); }
constexpr bool operator>=(ee_single auto a, ee_single auto b) { return ee_fpu_c_le(b, a); }

// cvt.w.s: truncated toward zero; |a| >= 2^31 (infinities and NaNs included) saturates to
// 0x7FFFFFFF or 0x80000000 by the sign.
constexpr int32_t ee_fpu_cvt_w_s(ee_f32 a) {
  uint32_t e = ee_f32_exp(a);
  if (e >= 158) return ee_f32_sign(a) ? int32_t(0x80000000u) : 0x7FFFFFFF;
  if (e < 127) return 0;
  uint32_t m = ee_float_detail::mant(a);
  uint32_t v = e < 150 ? m >> (150 - e) : m << (e - 150);
  return ee_f32_sign(a) ? -int32_t(v) : int32_t(v);
}

// cvt.s.w: the integer truncated to 24 significant bits.
constexpr ee_f32 ee_fpu_cvt_s_w(int32_t i) {
  if (i == 0) return EE_F32_ZERO;
  uint32_t u = uint32_t(i);
  if (u == 0x80000000u) return {0xCF000000u};
  uint32_t sign = u & EE_F32_SIGN;
  uint32_t k = sign ? 0u - u : u;                  // 1 .. 2^31 - 1
  uint32_t c = uint32_t(std::countl_zero(k)) - 1;  // shifts that bring the top bit to bit 30
  return {sign | (157 - c) << 23 | ((k << c) >> 7 & 0x7FFFFFu)};
}

// The unsigned conversion: from 2^31 up, the float of u / 2 (truncated) doubled by the adder.
inline ee_f32 ee_fpu_cvt_s_wu(uint32_t u) {
  if (u < 0x80000000u) return ee_fpu_cvt_s_w(int32_t(u));
  ee_f32 h{0x4E800000u | u >> 8};
  return add_core(h, h);
}

// Replaces the float at EE address p with its whole-number part: cvt.s.w(cvt.w.s(value)), so a
// result of 0 is written as +0 and magnitudes of 2^31 and more as 0x4EFFFFFF or 0xCF000000.
void f2int(Core& c, uint32_t p);
