// Double precision as the game's compiler runtime computes it: the EE has no double-precision
// hardware, so every double operation and every conversion the FPU cannot do in one instruction is a
// call into a software floating-point library. The ee_soft_* entries compute exactly what that
// library computes, in integers only.
//
// For normal operands and normal results every operation equals IEEE 754 binary64 with
// round-to-nearest, ties to even (overflow gives an infinity). It differs in four ways:
// - an operand with exponent 0 (zero or denormal) reads as a zero of its sign;
// - a result below the normal range is truncated to a denormal, not rounded (more than 56 places
//   below the normal range it is a zero of its sign);
// - NaNs follow the rules of each operation below; a NaN that comes back has its quiet bit (bit 51)
//   set, the default NaN is 0x7FF8000000000000;
// - the compare returns a three-way integer.
//
// The library unpacks its operands into records on the guest stack (SoftFpRecord) and packs the
// result from one, so every entry lowers the guest stack pointer by a frame of up to 96 bytes while it
// runs and leaves those bytes written below the stack pointer, as the game's runtime does. The frame
// of each entry is listed with it (SoftFpFrame).
#pragma once

#include <cstdint>
#include <type_traits>

#include "game/runtime/core.h"

// An 8-byte double in the IEEE binary64 layout, as it travels in a 64-bit register or a guest
// doubleword. Made from its bit pattern only (ee_f64{0x3FF0000000000000} is 1.0); only the ee_soft_*
// operations interpret it.
struct ee_f64 {
  uint64_t bits;

  ee_f64() = default;
  constexpr ee_f64(uint64_t pattern) : bits(pattern) {}
  template <class T>
    requires std::is_floating_point_v<T>
  ee_f64(T) = delete;
};

inline constexpr uint64_t EE_F64_SIGN = 0x8000000000000000u;
inline constexpr uint64_t EE_F64_FRAC = 0x000FFFFFFFFFFFFFu;
inline constexpr uint64_t EE_F64_QUIET = 0x0008000000000000u;  // the quiet bit of a NaN
inline constexpr ee_f64 EE_F64_DEFAULT_NAN{0x7FF8000000000000u};

// The two 32-bit halves, as the math library reads and writes them.
constexpr uint32_t ee_f64_hi(ee_f64 x) { return uint32_t(x.bits >> 32); }
constexpr uint32_t ee_f64_lo(ee_f64 x) { return uint32_t(x.bits); }
constexpr ee_f64 ee_f64_words(uint32_t hi, uint32_t lo) { return {uint64_t(hi) << 32 | lo}; }

// Guest-memory doublewords.
inline ee_f64 ld_f64(const Core& c, uint32_t a) { return {c.ld_u64(a)}; }
inline void st_f64(Core& c, uint32_t a, ee_f64 v) { c.st_u64(a, v.bits); }

// The unpacked record the runtime builds for an operand or a result: class, sign, unbiased exponent
// and significand. For a double the significand has its leading one at bit 60 and 8 guard bits
// below the 52 fraction bits (24 bytes); for a float, the leading one at bit 30 and 7 guard bits
// (16 bytes). Zeros and infinities carry exponent and significand 0, a NaN its fraction in the
// significand's place.
struct SoftFpRecord {
  static constexpr uint32_t cls = 0;    // u32 class, SOFT_FP_*
  static constexpr uint32_t sign = 4;   // u32 0 or 1
  static constexpr uint32_t exp = 8;    // s32 unbiased exponent of a number
  static constexpr uint32_t frac = 16;  // u64 significand (a single's record: u32 at +12)
  static constexpr uint32_t frac_single = 12;
  static constexpr uint32_t size = 24;
  static constexpr uint32_t size_single = 16;
};
inline constexpr uint32_t SOFT_FP_SNAN = 0;
inline constexpr uint32_t SOFT_FP_QNAN = 1;
inline constexpr uint32_t SOFT_FP_ZERO = 2;
inline constexpr uint32_t SOFT_FP_NUMBER = 3;
inline constexpr uint32_t SOFT_FP_INF = 4;

// Where each entry's frame puts things, from the lowered stack pointer up:
// - dpadd, dpsub, dpmul, dpdiv (96 bytes): a, b, the records of a and b (dpsub: b with its sign
//   flipped), the record of the result before it is packed (a number's significand with its guard
//   bits and sticky bit, before rounding);
// - dpcmp (64): a, b and their records;
// - litodp, litodp_u (32): the integer word, the result's record;
// - dptoli, dptoul (32): the operand and its record;
// - fptodp (48): the float word, its float record, the result's record;
// - dptofp (48): the operand, its record, the result's float record before it is packed;
// - fptoui (32): the float word and its float record;
// - floatdisf, floatdisf_u (16): the 64-bit integer; the conversions and arithmetic they call run
//   below it with frames of their own.
struct SoftFpFrame {
  static constexpr uint32_t a = 0;  // the first operand, or the only one (u64, or u32 for words)
  static constexpr uint32_t b = 8;
  static constexpr uint32_t rec_a = 16;
  static constexpr uint32_t rec_b = 40;
  static constexpr uint32_t rec_result = 64;
  static constexpr uint32_t binary_size = 96;
  static constexpr uint32_t compare_size = 64;
  static constexpr uint32_t rec_single = 8;   // a conversion's record after its operand
  static constexpr uint32_t rec_after_single = 24;  // fptodp: the 64-bit result after the single's record
  static constexpr uint32_t rec_after_double = 32;  // dptofp: the single result after the 64-bit record
  static constexpr uint32_t convert_size = 32;
  static constexpr uint32_t convert_wide_size = 48;
  static constexpr uint32_t int64_size = 16;
};

// Arithmetic. add: a NaN a is the result, else a NaN b; infinities of opposite signs give the default
// NaN, otherwise an infinity operand is the result; two zeros give a zero whose sign is the AND of
// theirs; a zero operand gives the other operand. sub flips b's sign and adds. mul: the first NaN
// with the XOR of the signs; infinity x zero gives the default NaN. div: a NaN a, else a NaN b;
// infinity / infinity and zero / zero give the default NaN; an infinity or zero dividend comes back
// with the XOR sign; an infinite divisor gives a zero, a zero divisor an infinity.
ee_f64 ee_soft_dpadd(Core& c, ee_f64 a, ee_f64 b);
ee_f64 ee_soft_dpsub(Core& c, ee_f64 a, ee_f64 b);
ee_f64 ee_soft_dpmul(Core& c, ee_f64 a, ee_f64 b);
ee_f64 ee_soft_dpdiv(Core& c, ee_f64 a, ee_f64 b);

// -1, 0 or 1 by the order of the values (a denormal equals zero, +0 equals -0, infinities compare by
// sign); 1 when either is a NaN, so with a NaN the game's tests for greater and greater-or-equal
// succeed and the others fail.
int32_t ee_soft_dpcmp(Core& c, ee_f64 a, ee_f64 b);

// Integer to double, exact.
ee_f64 ee_soft_litodp(Core& c, int32_t i);
ee_f64 ee_soft_litodp_u(Core& c, uint32_t u);

// Double to integer, truncated toward zero. dptoli: exponent 0, a NaN and |x| < 1 give 0; 2^31 and
// more, infinities included, saturate to 0x7FFFFFFF or 0x80000000 by the sign. dptoul: exponent 0, a
// NaN, any negative value and x < 1 give 0; 2^32 and more and +infinity give 0xFFFFFFFF.
int32_t ee_soft_dptoli(Core& c, ee_f64 a);
uint32_t ee_soft_dptoul(Core& c, ee_f64 a);

// Float to double: exact for exponents 1-254; exponent 0 gives a zero of its sign, an infinity the
// infinity; a NaN gives sign | 0x7FF8000000000000 | ((fraction << 30) AND 0x000FFFFFFFFFFFFF) (the
// float fraction's top bit is lost).
ee_f64 ee_soft_fptodp(Core& c, ee_f32 f);
// Double to float, rounded to 24 significant bits to nearest, ties to even: exponent 0 gives a zero
// of its sign; above 2^127 after rounding (infinities included) sign | 0x7F800000; below 2^-126 a
// float denormal by truncation (a zero below 2^-151); a NaN gives sign | 0x7F800000 | 0x100000 |
// (fraction >> 30), bit 0 set when any of the low 30 fraction bits is. The result is not normalised
// by the EE float rules; that happens when it is next used.
ee_f32 ee_soft_dptofp(Core& c, ee_f64 a);
// Float to unsigned integer, truncated toward zero: exponent 0, a NaN, any negative value and x < 1
// give 0; 2^32 and more and +infinity give 0xFFFFFFFF.
uint32_t ee_soft_fptoui(Core& c, ee_f32 f);

// 64-bit integer to float, rounded to nearest, ties to even: a value outside (-2^53, 2^53) with any of
// its low 11 bits set has them cleared and bit 11 set (a sticky bit that survives the way through a
// double; clearing them makes it work for negative values too), then
// d = (high word as signed) x 65536.0 x 65536.0 + (low word as unsigned) in the arithmetic above, and
// the result is dptofp(d). The unsigned form converts values from 2^63 up as floatdisf of half the
// value (its low bit kept as a sticky bit) and doubles the float with the EE adder.
ee_f32 ee_soft_floatdisf(Core& c, int64_t v);
ee_f32 ee_soft_floatdisf_u(Core& c, uint64_t v);

// A single stepped by a double constant, the way the game writes `x += 1.0 / 12` on a float
// variable: x widened, the constant added in double precision and the sum rounded back to a single
// once. The step rounds to nearest, where an EE single add would truncate.
ee_f32 soft_step(Core& c, ee_f32 x, ee_f64 k);
