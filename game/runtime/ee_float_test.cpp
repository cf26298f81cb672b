// The EE float operations, checked three ways: patterns worked out by hand, large random
// cross-checks against the host's IEEE arithmetic in round-toward-zero mode (with the EE's
// flushing applied to the host's result), and rules that must hold for every input pattern.
// This file is built with -frounding-math, so the compiler honours the rounding mode set here.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "game/runtime/ee_float.h"
#include "testing/core_kit.h"
#include "testing/disc_kit.h"

namespace ee_float_test {

// Raw words used as operands and expected results: MAX is the largest finite single, INF the
// infinity pattern, QNAN the usual quiet NaN, and each NEG_ form is the same word with the sign
// bit set.
constexpr uint32_t MAX = 0x7F7FFFFFu, NEG_MAX = 0xFF7FFFFFu, INF = 0x7F800000u, NEG_INF = 0xFF800000u;
constexpr uint32_t QNAN = 0x7FC00000u, NEG_ZERO = 0x80000000u;

// The word type lets no host float in or out, and it is the 4 bytes that guest memory holds.
static_assert(!std::is_constructible_v<ee_f32, float> && !std::is_constructible_v<ee_f32, double> &&
              !std::is_constructible_v<ee_f32, long double>);
// Nothing converts an ee_f32 back to a host float either, so a host value can neither enter nor
// leave the word type without an explicit bit_cast.
static_assert(!std::is_convertible_v<ee_f32, float> && !std::is_constructible_v<double, ee_f32>);
static_assert(sizeof(ee_f32) == 4 && std::is_trivially_copyable_v<ee_f32>);

// These three work on raw words, with no normalisation: bits and value reinterpret the 32 bits
// unchanged, and exp_of takes the biased exponent, 0 to 255.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
float value(uint32_t b) { return std::bit_cast<float>(b); }
uint32_t exp_of(uint32_t b) { return (b >> 23) & 0xFF; }

// ---- Patterns worked out by hand -----------------------------------------------------------------

using op3 = uint32_t (*)(uint32_t, uint32_t, uint32_t);
// One hand-worked case. Every operation is adapted to three word operands, so unary, binary,
// ternary and compare operations share one table; operands an operation does not read are written
// as 0.
struct pattern_case {
  const char* what;
  op3 op;
  uint32_t a, b, c;
  uint32_t want;
};

// Each macro wraps an ee_fpu_* function in a captureless lambda, which converts to the op3
// pointer; the unnamed parameters are the operands that function does not take.
#define UNARY(fn) [](uint32_t a, uint32_t, uint32_t) -> uint32_t { return fn(ee_f32{a}).bits; }
#define BINARY(fn) [](uint32_t a, uint32_t b, uint32_t) -> uint32_t { return fn(ee_f32{a}, ee_f32{b}).bits; }
#define TERNARY(fn) \
  [](uint32_t a, uint32_t b, uint32_t c) -> uint32_t { return fn(ee_f32{a}, ee_f32{b}, ee_f32{c}).bits; }
// A compare gives its condition bit, 0 or 1, as the whole result word.
#define COMPARE(fn) [](uint32_t a, uint32_t b, uint32_t) -> uint32_t { return fn(ee_f32{a}, ee_f32{b}); }

// EXPECT rather than ASSERT, so every failing case in a table is reported, each with its operands
// in hex.
void check_cases(const std::vector<pattern_case>& cases) {
  for (const pattern_case& t : cases) {
    EXPECT_EQ(t.op(t.a, t.b, t.c), t.want)
        << t.what << std::hex << " (operands 0x" << t.a << ", 0x" << t.b << ", 0x" << t.c << ")";
  }
}

// Traced through add_core: with exponents 1 and 157, d = 156 > 63, so the smaller operand becomes
// the sticky value 1; ml - 1 borrows through the low 32 bits, fraction 0x6876D4 becomes 0x6876D3
// and truncation keeps it, while ml + 1 truncates back to the unchanged word. 3 - 3 gives v == 0,
// which returns +0 whatever the signs.
TEST(EeFloat, AddAndSubTruncateAndFlush) {
  auto add = BINARY(ee_fpu_add);
  auto sub = BINARY(ee_fpu_sub);
  check_cases({
      {"1 + -2^-30 truncates (round-to-nearest gives 1.0)", add, bits(1.0f), bits(-0x1p-30f), 0, 0x3F7FFFFF},
      {"0.1 + 0.2", add, 0x3DCCCCCD, 0x3E4CCCCD, 0, 0x3E999999},
      {"MAX + MAX clamps", add, MAX, MAX, 0, MAX},
      {"-MAX + -MAX clamps", add, NEG_MAX, NEG_MAX, 0, NEG_MAX},
      {"infinity + 1 reads infinity as MAX", add, INF, bits(1.0f), 0, MAX},
      {"+0 + -0", add, 0, NEG_ZERO, 0, 0},
      {"-0 + -0", add, NEG_ZERO, NEG_ZERO, 0, NEG_ZERO},
      {"denormal + 1 reads the denormal as zero", add, 0x00000001, bits(1.0f), 0, bits(1.0f)},
      {"two negative denormals give -0", add, 0x80000001, 0x80000005, 0, NEG_ZERO},
      {"exponents 156 apart, signs differ: one unit toward zero", add, 0x00800000, 0xCEE876D4, 0, 0xCEE876D3},
      {"exponents 156 apart, same signs: unchanged", add, 0x00800000, 0x4EE876D4, 0, 0x4EE876D4},
      // 1.5 * 2^-126 - 2^-126 is 2^-127, a denormal in IEEE; the EE flushes it to a zero of the
      // larger operand's sign.
      {"difference below the normal range", add, 0x00C00000, 0x80800000, 0, 0},
      {"negative difference below the normal range", add, 0x80C00000, 0x00800000, 0, NEG_ZERO},
      {"3 - 3 is +0", sub, bits(3.0f), bits(3.0f), 0, 0},
      {"-3 - -3 is +0", sub, bits(-3.0f), bits(-3.0f), 0, 0},
      {"-0 - +0 is -0", sub, NEG_ZERO, 0, 0, NEG_ZERO},
      {"+0 - +0 is +0", sub, 0, 0, 0, 0},
      // 1 - MAX lies just inside -MAX; truncation takes it one unit toward zero.
      {"1 - NaN reads the NaN as MAX", sub, bits(1.0f), QNAN, 0, 0xFF7FFFFE},
  });
}

// For (1 + 2^-23)^2 the mantissa product is 2^46 + 2^24 + 1; bit 47 is clear, so the fraction is p
// >> 23 = 2^23 + 2 and the exponent 254 - 127 = 127, giving 0x3F800002. For 1 / 3, d = 127 - 128 =
// -1, q = floor(2^41 / 3) is below 2^40, so the exponent is 125 and the fraction 0x2AAAAA.
TEST(EeFloat, MulAndDivTruncateClampAndFlush) {
  auto mul = BINARY(ee_fpu_mul);
  auto div = BINARY(ee_fpu_div);
  check_cases({
      {"MAX * 2 clamps", mul, MAX, bits(2.0f), 0, MAX},
      {"1e-20 squared underflows to +0", mul, 0x1E3CE508, 0x1E3CE508, 0, 0},
      {"-1e-20 * 1e-20 underflows to -0", mul, 0x9E3CE508, 0x1E3CE508, 0, NEG_ZERO},
      {"-1 * 0", mul, bits(-1.0f), 0, 0, NEG_ZERO},
      {"infinity * 0 is a zero", mul, INF, 0, 0, 0},
      {"-infinity * 2 reads as -MAX and clamps", mul, NEG_INF, bits(2.0f), 0, NEG_MAX},
      {"NaN * 0.5 reads the NaN as MAX", mul, QNAN, bits(0.5f), 0, 0x7EFFFFFF},
      {"(1 + 2^-23)^2 drops its low bits", mul, 0x3F800001, 0x3F800001, 0, 0x3F800002},
      {"1 / 3 truncates", div, bits(1.0f), bits(3.0f), 0, 0x3EAAAAAA},
      {"-1 / 3 truncates toward zero", div, bits(-1.0f), bits(3.0f), 0, 0xBEAAAAAA},
      {"1 / 0", div, bits(1.0f), 0, 0, MAX},
      {"-1 / 0", div, bits(-1.0f), 0, 0, NEG_MAX},
      {"0 / 0", div, 0, 0, 0, MAX},
      {"-0 / +0", div, NEG_ZERO, 0, 0, NEG_MAX},
      {"+0 / -0", div, 0, NEG_ZERO, 0, NEG_MAX},
      {"5 / a negative denormal", div, bits(5.0f), 0x80000001, 0, NEG_MAX},
      {"-0 / 2", div, NEG_ZERO, bits(2.0f), 0, NEG_ZERO},
      {"0 / -2", div, 0, bits(-2.0f), 0, NEG_ZERO},
      {"infinity / 2 reads as MAX", div, INF, bits(2.0f), 0, 0x7EFFFFFF},
      {"1 / infinity is 1 / MAX, below the normal range", div, bits(1.0f), INF, 0, 0},
      {"2^100 / -infinity is 2^100 / -MAX", div, bits(0x1p100f), NEG_INF, 0, bits(-0x1p-28f)},
      {"MAX / 0.5 clamps", div, MAX, bits(0.5f), 0, MAX},
      {"2^-126 / 4 underflows", div, 0x00800000, bits(4.0f), 0, 0},
  });
}

// sqrt 2: e = 128 is even, so isqrt(2^23 << 24) = floor(2^23.5) = 0xB504F3 and the exponent is 128
// / 2 + 63 = 127, giving 0x3FB504F3. An infinity reads as MAX: isqrt((2^24 - 1) << 24) = 2^24 - 1
// and the exponent is 190, giving 0x5F7FFFFF.
TEST(EeFloat, SquareRoots) {
  auto sqrt = UNARY(ee_fpu_sqrt);
  auto rsqrt = BINARY(ee_fpu_rsqrt);
  check_cases({
      {"sqrt 2 truncates", sqrt, bits(2.0f), 0, 0, 0x3FB504F3},
      {"sqrt -4 takes the magnitude", sqrt, bits(-4.0f), 0, 0, bits(2.0f)},
      {"sqrt -0 stays -0", sqrt, NEG_ZERO, 0, 0, NEG_ZERO},
      {"sqrt of a negative denormal is -0", sqrt, 0x80000001, 0, 0, NEG_ZERO},
      {"sqrt infinity is sqrt MAX", sqrt, INF, 0, 0, 0x5F7FFFFF},
      {"sqrt -infinity is sqrt MAX too", sqrt, NEG_INF, 0, 0, 0x5F7FFFFF},
      {"sqrt of an odd exponent", sqrt, bits(0.5f), 0, 0, 0x3F3504F3},
      {"rsqrt(1, 4)", rsqrt, bits(1.0f), bits(4.0f), 0, bits(0.5f)},
      {"rsqrt(1, +0) takes b's sign", rsqrt, bits(1.0f), 0, 0, MAX},
      {"rsqrt(1, -0) takes b's sign", rsqrt, bits(1.0f), NEG_ZERO, 0, NEG_MAX},
      {"rsqrt(-1, -4)", rsqrt, bits(-1.0f), bits(-4.0f), 0, bits(-0.5f)},
      {"rsqrt(0, 4)", rsqrt, NEG_ZERO, bits(4.0f), 0, NEG_ZERO},
      // The root of 5 is truncated before the division: 1 / 0x400F1BBC truncates to 0x3EE4F92F,
      // one unit above the truncation of the exact 1 / sqrt(5).
      {"rsqrt(1, 5) divides by the truncated root", rsqrt, bits(1.0f), bits(5.0f), 0, 0x3EE4F92F},
  });
}

// "The product clamps before the add": MAX * 2 becomes MAX, and -MAX + MAX cancels to v == 0, so
// +0. The madda NaN case keeps 0xFF800001 because its fraction is nonzero, and ORs in 0x400000.
TEST(EeFloat, MultiplyAccumulate) {
  auto madd = TERNARY(ee_fpu_madd);
  auto msub = TERNARY(ee_fpu_msub);
  auto madda = TERNARY(ee_fpu_madda);
  auto msuba = TERNARY(ee_fpu_msuba);
  check_cases({
      // (1 + 2^-23)^2 = 1 + 2^-22 + 2^-46: the product is truncated before the add, so -1 + it is
      // exactly 2^-22 (a fused operation would keep the 2^-46).
      {"madd is not fused", madd, bits(-1.0f), 0x3F800001, 0x3F800001, bits(0x1p-22f)},
      {"msub is not fused", msub, bits(1.0f), 0x3F800001, 0x3F800001, bits(-0x1p-22f)},
      {"madd: the product clamps before the add", madd, NEG_MAX, MAX, bits(2.0f), 0},
      {"madd reads an infinite accumulator as MAX", madd, INF, bits(1.0f), bits(1.0f), MAX},
      {"madda", madda, bits(1.0f), bits(2.0f), bits(3.0f), bits(7.0f)},
      {"msuba", msuba, bits(1.0f), bits(2.0f), bits(3.0f), bits(-5.0f)},
      {"madda keeps an infinite accumulator as MAX", madda, INF, bits(-1.0f), bits(1.0f), MAX},
      {"msuba keeps a -infinite accumulator as -MAX", msuba, NEG_INF, bits(-1.0f), bits(1.0f), NEG_MAX},
      {"madda returns a NaN accumulator quieted", madda, 0xFF800001, bits(1.0f), bits(1.0f), 0xFFC00001},
      {"msuba returns a quiet NaN accumulator as it is", msuba, QNAN, bits(1.0f), bits(1.0f), QNAN},
      {"madda: a denormal accumulator reads as zero", madda, 0x00000001, bits(2.0f), bits(3.0f), bits(6.0f)},
  });
}

// Negative words compare in reverse as signed integers: -1 is 0xBF800000 and -2 is 0xC0000000, and
// as int32 the first is smaller, so max takes it. For +0 and -0 only one operand is negative, so
// plain signed order picks +0 for max.
TEST(EeFloat, PassThroughOperationsKeepRawPatterns) {
  auto abs = UNARY(ee_fpu_abs);
  auto neg = UNARY(ee_fpu_neg);
  auto max = BINARY(ee_fpu_max);
  auto min = BINARY(ee_fpu_min);
  check_cases({
      {"neg infinity", neg, INF, 0, 0, NEG_INF},
      {"neg +0", neg, 0, 0, 0, NEG_ZERO},
      {"abs of a negative NaN", abs, 0xFFC00001, 0, 0, 0x7FC00001},
      {"abs of a negative denormal", abs, 0x80000001, 0, 0, 0x00000001},
      {"max(-1, -2)", max, bits(-1.0f), bits(-2.0f), 0, bits(-1.0f)},
      {"min(-1, -2)", min, bits(-1.0f), bits(-2.0f), 0, bits(-2.0f)},
      {"max(1, 2)", max, bits(1.0f), bits(2.0f), 0, bits(2.0f)},
      {"min(+0, -0)", min, 0, NEG_ZERO, 0, NEG_ZERO},
      {"max(+0, -0)", max, 0, NEG_ZERO, 0, 0},
      {"max(-0, +0)", max, NEG_ZERO, 0, 0, 0},
      {"max returns an infinity unchanged", max, INF, MAX, 0, INF},
      {"min returns a denormal unchanged", min, 0x00000001, bits(1.0f), 0, 0x00000001},
      {"max(NaN, 1) returns the NaN", max, QNAN, bits(1.0f), 0, QNAN},
  });
}

// Both NaN patterns read as +MAX and so have equal words; both zeros of lt(-0, +0) make the early
// return give 0, and le then gets its 1 from eq.
TEST(EeFloat, Compares) {
  auto eq = COMPARE(ee_fpu_c_eq);
  auto lt = COMPARE(ee_fpu_c_lt);
  auto le = COMPARE(ee_fpu_c_le);
  check_cases({
      {"eq(+0, -0)", eq, 0, NEG_ZERO, 0, 1},
      {"eq(infinity, MAX)", eq, INF, MAX, 0, 1},
      {"eq(NaN, MAX)", eq, QNAN, MAX, 0, 1},
      {"eq(NaN, NaN)", eq, 0x7FC00001, 0x7F800001, 0, 1},
      {"eq(denormal, 0)", eq, 0x00000001, 0, 0, 1},
      {"eq(-infinity, infinity)", eq, NEG_INF, INF, 0, 0},
      {"eq(1, 1 + 2^-23)", eq, bits(1.0f), 0x3F800001, 0, 0},
      {"lt(-0, +0)", lt, NEG_ZERO, 0, 0, 0},
      {"le(-0, +0)", le, NEG_ZERO, 0, 0, 1},
      {"lt(MAX, infinity)", lt, MAX, INF, 0, 0},
      {"le(MAX, infinity)", le, MAX, INF, 0, 1},
      {"lt(-infinity, -MAX)", lt, NEG_INF, NEG_MAX, 0, 0},
      {"lt(-2, -1)", lt, bits(-2.0f), bits(-1.0f), 0, 1},
      {"lt(-1, -2)", lt, bits(-1.0f), bits(-2.0f), 0, 0},
      {"lt(-1, +0)", lt, bits(-1.0f), 0, 0, 1},
      {"lt(-denormal, 1)", lt, 0x80000001, bits(1.0f), 0, 1},
      {"lt(+0, denormal)", lt, 0, 0x00000001, 0, 0},
      {"lt(1, 2)", lt, bits(1.0f), bits(2.0f), 0, 1},
      {"le(2, 1)", le, bits(2.0f), bits(1.0f), 0, 0},
  });
}

// ---- Operators ---------------------------------------------------------------------------------

// Operators take ee_f32 on both sides and nothing else: an integer would be read as a bit pattern.
template <class A, class B>
concept addable = requires(A a, B b) { a + b; };
template <class A, class B>
concept comparable = requires(A a, B b) { a < b; };
// The concepts test only that an expression compiles, so the negative asserts show that no
// operator accepts a host or integer operand on either side.
static_assert(addable<ee_f32, ee_f32> && comparable<ee_f32, ee_f32>);
static_assert(!addable<ee_f32, int> && !addable<uint32_t, ee_f32> && !addable<ee_f32, float>);
static_assert(!comparable<ee_f32, uint32_t> && !comparable<double, ee_f32>);
static_assert(!std::equality_comparable_with<ee_f32, uint32_t>);
// The operators are constexpr, so EE equality (+0 equals -0) is checked at compile time, not as a
// comparison of the words.
static_assert(EE_F32_ZERO == EE_F32_NEG_ZERO && !(EE_F32_ZERO < EE_F32_NEG_ZERO), "EE compares, not bits");

// Each operator is compared with the ee_fpu_* function it stands for, over every ordered pair of
// the 22 patterns: 16 forms times 484 pairs.
TEST(EeFloat, OperatorsAreTheEeOperations) {
  // Every class of operand the EE treats apart: zeros, denormals, infinities and NaNs of both signs,
  // MAX, the smallest normal, and ordinary values whose results truncate, cancel, clamp or flush.
  const uint32_t patterns[] = {
      0,          NEG_ZERO,   0x00000001, 0x807FFFFF, 0x00800000, 0x80800000, bits(1.0f), bits(-1.0f),
      0x3F800001, bits(2.0f), bits(-3.0f), 0x3DCCCCCD, 0x1E3CE508, 0x9E3CE508, bits(0x1p100f),
      MAX,        NEG_MAX,    0x7F7FFFFE, INF,        NEG_INF,    QNAN,       0xFF800001,
  };
  using op = uint32_t (*)(ee_f32, ee_f32);
  struct op_case {
    const char* written;
    op by_operator, by_function;
  };
// The lambda parameters are copies, so a compound assignment changes only the copy and its result
// is the new value; b is unused only for -a.
#define AB(expr) [](ee_f32 a, [[maybe_unused]] ee_f32 b) -> uint32_t { return expr; }
  // a != b has no operator of its own: C++20 rewrites it as !(a == b), so it is checked against 1
  // - c.eq.
  const op_case cases[] = {
      {"a + b", AB((a + b).bits), AB(ee_fpu_add(a, b).bits)},
      {"a - b", AB((a - b).bits), AB(ee_fpu_sub(a, b).bits)},
      {"a * b", AB((a * b).bits), AB(ee_fpu_mul(a, b).bits)},
      {"a / b", AB((a / b).bits), AB(ee_fpu_div(a, b).bits)},
      {"-a", AB((-a).bits), AB(ee_fpu_neg(a).bits)},
      {"a += b", AB((a += b).bits), AB(ee_fpu_add(a, b).bits)},
      {"a -= b", AB((a -= b).bits), AB(ee_fpu_sub(a, b).bits)},
      {"a *= b", AB((a *= b).bits), AB(ee_fpu_mul(a, b).bits)},
      {"a /= b", AB((a /= b).bits), AB(ee_fpu_div(a, b).bits)},
      // The product is truncated on its own before the add, so the plain expression is madd.s.
      {"a * b + a", AB((a * b + a).bits), AB(ee_fpu_madd(a, a, b).bits)},
      {"a == b", AB(a == b), AB(ee_fpu_c_eq(a, b))},
      {"a != b", AB(a != b), AB(1 - ee_fpu_c_eq(a, b))},
      {"a < b", AB(a < b), AB(ee_fpu_c_lt(a, b))},
      {"a <= b", AB(a <= b), AB(ee_fpu_c_le(a, b))},
      {"a > b", AB(a > b), AB(ee_fpu_c_lt(b, a))},
      {"a >= b", AB(a >= b), AB(ee_fpu_c_le(b, a))},
  };
#undef AB
  // Loops run in full rather than stopping at the first miss, so one run shows every operator,
  // pattern pair and result that differ.
  for (const op_case& t : cases) {
    for (uint32_t a : patterns) {
      for (uint32_t b : patterns) {
        EXPECT_EQ(t.by_operator(ee_f32{a}, ee_f32{b}), t.by_function(ee_f32{a}, ee_f32{b}))
            << t.written << std::hex << " with a = 0x" << a << ", b = 0x" << b;
      }
    }
  }
}

// 2^31 - 128 is exponent 157, whose mantissa 0xFFFFFF shifted left by 7 is 0x7FFFFF80. For
// 16777217 = 2^24 + 1, c is 6, the exponent 151 and (k << 6) >> 7 drops the low 1, giving
// 0x4B800000. For cvt.s.wu 0xFFFFFFFF, h = 0x4EFFFFFF and doubling it by the adder gives
// 0x4F7FFFFF.
TEST(EeFloat, Conversions) {
  auto w_s = [](uint32_t a, uint32_t, uint32_t) { return uint32_t(ee_fpu_cvt_w_s(ee_f32{a})); };
  auto s_w = [](uint32_t a, uint32_t, uint32_t) { return ee_fpu_cvt_s_w(int32_t(a)).bits; };
  auto s_wu = [](uint32_t a, uint32_t, uint32_t) { return ee_fpu_cvt_s_wu(a).bits; };
  check_cases({
      {"cvt.w.s 2.9", w_s, bits(2.9f), 0, 0, 2},
      {"cvt.w.s -2.9", w_s, bits(-2.9f), 0, 0, uint32_t(-2)},
      {"cvt.w.s 3e9 saturates", w_s, bits(3e9f), 0, 0, 0x7FFFFFFF},
      {"cvt.w.s -3e9 saturates", w_s, bits(-3e9f), 0, 0, 0x80000000},
      {"cvt.w.s NaN", w_s, QNAN, 0, 0, 0x7FFFFFFF},
      {"cvt.w.s -NaN", w_s, 0xFFC00000, 0, 0, 0x80000000},
      {"cvt.w.s -2^31", w_s, 0xCF000000, 0, 0, 0x80000000},
      {"cvt.w.s 2^31 - 128", w_s, 0x4EFFFFFF, 0, 0, 0x7FFFFF80},
      {"cvt.w.s just below 1", w_s, 0x3F7FFFFF, 0, 0, 0},
      {"cvt.w.s a denormal", w_s, 0x807FFFFF, 0, 0, 0},
      {"cvt.s.w 0x7FFFFFFF truncates", s_w, 0x7FFFFFFF, 0, 0, 0x4EFFFFFF},
      {"cvt.s.w 16777217 truncates", s_w, 16777217, 0, 0, 0x4B800000},
      {"cvt.s.w -16777217 truncates", s_w, uint32_t(-16777217), 0, 0, 0xCB800000},
      {"cvt.s.w -2^31", s_w, 0x80000000, 0, 0, 0xCF000000},
      {"cvt.s.w 0", s_w, 0, 0, 0, 0},
      {"cvt.s.w -1", s_w, 0xFFFFFFFF, 0, 0, bits(-1.0f)},
      {"cvt.s.wu 0xFFFFFFFF truncates", s_wu, 0xFFFFFFFF, 0, 0, 0x4F7FFFFF},
      {"cvt.s.wu 0x80000001 truncates", s_wu, 0x80000001, 0, 0, 0x4F000000},
      {"cvt.s.wu 0x7FFFFFFF", s_wu, 0x7FFFFFFF, 0, 0, 0x4EFFFFFF},
      {"cvt.s.wu 0", s_wu, 0, 0, 0, 0},
  });
}

// ---- The host's IEEE arithmetic as the reference ----------------------------------------------
//
// For normal operands, IEEE 754 single precision rounded toward zero gives the EE's result with
// one difference: a result below 2^-126 is an IEEE denormal (or zero), where the EE gives a zero of
// the result's sign. ee_result() applies that. Everything else agrees, and the checks below show it:
// - the EE's adder keeps a sticky bit while aligning the smaller operand, so its truncation is that
//   of the exact sum, as IEEE's is; the two never differ in guard-bit cases;
// - overflow rounded toward zero is MAX in IEEE as well.

class rtz_mode {
 public:
  // Saves the current mode and switches to round-toward-zero until the object goes out of scope;
  // copying is deleted, so the saved mode is restored exactly once.
  rtz_mode() : old_(std::fegetround()) { std::fesetround(FE_TOWARDZERO); }
  ~rtz_mode() { std::fesetround(old_); }
  rtz_mode(const rtz_mode&) = delete;
  rtz_mode& operator=(const rtz_mode&) = delete;

 private:
  int old_;
};

// Flushes a host zero or denormal to a zero of its sign, as the EE does; round-toward-zero turns
// overflow into MAX, so exponent 255 from normal operands is reported as a failure.
uint32_t ee_result(float host) {
  uint32_t b = bits(host);
  EXPECT_NE(exp_of(b), 0xFFu) << "the host made an infinity or NaN from normal operands";
  return exp_of(b) == 0 ? (b & 0x80000000u) : b;
}

// Every operation computed by the host under round-toward-zero. The operands go through volatile
// variables so that nothing is evaluated before the mode is set.
enum class host_op { add, sub, mul, div, sqrt, rsqrt, madd, msub };
// The EE operation as truncating IEEE arithmetic: rsqrt rounds the root to a single before
// dividing, and madd and msub flush the product through ee_result before the add, matching the
// EE's separately truncated product.
uint32_t host_reference(host_op op, uint32_t a, uint32_t b, uint32_t c) {
  rtz_mode rtz;
  volatile float x = value(a), y = value(b), z = value(c);
  float r = 0;
  switch (op) {
    case host_op::add: r = x + y; break;
    case host_op::sub: r = x - y; break;
    case host_op::mul: r = x * y; break;
    case host_op::div: r = x / y; break;
    case host_op::sqrt: r = std::sqrt(std::fabs(x)); break;
    case host_op::rsqrt: {
      volatile float root = std::sqrt(std::fabs(y));
      r = x / root;
      break;
    }
    case host_op::madd:
    case host_op::msub: {
      volatile float p = value(ee_result(y * z));
      r = op == host_op::madd ? x + p : x - p;
      break;
    }
  }
  return ee_result(r);
}

// The EE side of each cross-check; the final return 0 is reached by no listed enumerator.
uint32_t ee_compute(host_op op, uint32_t a, uint32_t b, uint32_t c) {
  switch (op) {
    case host_op::add: return ee_fpu_add(ee_f32{a}, ee_f32{b}).bits;
    case host_op::sub: return ee_fpu_sub(ee_f32{a}, ee_f32{b}).bits;
    case host_op::mul: return ee_fpu_mul(ee_f32{a}, ee_f32{b}).bits;
    case host_op::div: return ee_fpu_div(ee_f32{a}, ee_f32{b}).bits;
    case host_op::sqrt: return ee_fpu_sqrt(ee_f32{a}).bits;
    case host_op::rsqrt: return ee_fpu_rsqrt(ee_f32{a}, ee_f32{b}).bits;
    case host_op::madd: return ee_fpu_madd(ee_f32{a}, ee_f32{b}, ee_f32{c}).bits;
    case host_op::msub: return ee_fpu_msub(ee_f32{a}, ee_f32{b}, ee_f32{c}).bits;
  }
  return 0;
}

// Random operands that reach every path: any normal value; a partner with an exponent close to the
// first (cancellation, carries and every alignment distance); fractions with runs of ones and zeros.
class operands {
 public:
  // A fixed seed gives every run the same operand stream, so a reported miss can be reproduced
  // from its printed operands.
  explicit operands(uint32_t seed) : g_(seed) {}

  // The four shapes are uniform, a run of low ones 0x7FFFFF >> k, a run of high ones, and the AND
  // of two draws with about a quarter of the bits set; runs test carries and borrows across the
  // whole fraction.
  uint32_t fraction() {
    switch (g_() % 4) {
      case 0: return g_() & 0x7FFFFF;
      case 1: return 0x7FFFFF >> (g_() % 24);                 // low ones
      case 2: return (0x7FFFFF << (g_() % 24)) & 0x7FFFFF;   // high ones
      default: return (g_() & 0x7FFFFF) & (g_() & 0x7FFFFF);  // sparse
    }
  }
  uint32_t sign() { return g_() & 0x80000000u; }
  // Exponent 1 to 254 only, so the value is always normal.
  uint32_t normal() { return sign() | (1 + g_() % 254) << 23 | fraction(); }
  // A partner for x: the same magnitude, a neighbour, or an exponent up to 40 away, sometimes any.
  uint32_t near(uint32_t x) {
    switch (g_() % 5) {
      case 0: return (x ^ 0x80000000u);
      // The same magnitude within two units, with either sign; near the smallest normal or MAX
      // this can step into exponent 0 or 255, which callers that need normal operands filter out.
      case 1: return sign() | ((x & 0x7FFFFFFF) + (g_() % 5) - 2);
      case 4: return normal();
      default: {
        // An exponent up to 40 away, clamped to 1..254 so the partner stays normal, covering
        // alignment distances from 0 past the 24 fraction bits.
        int e = int(exp_of(x)) + int(g_() % 81) - 40;
        e = e < 1 ? 1 : e > 254 ? 254 : e;
        return sign() | uint32_t(e) << 23 | fraction();
      }
    }
  }
  // Any 32-bit pattern, exponents 0 and 255 and their neighbours often.
  uint32_t any() {
    // 0 and 255 appear twice, so they are drawn more often than their neighbours 1 and 254 or the
    // exponent 127 of 1.0.
    static constexpr uint32_t exps[] = {0, 0, 255, 255, 1, 254, 127};
    // Half of the draws come from the table and half are uniform over all 256 exponents; a third
    // of the fractions are 0, giving exact zeros and infinities.
    uint32_t e = g_() % 2 ? exps[g_() % 7] : g_() % 256;
    return sign() | e << 23 | (g_() % 3 ? fraction() : 0);
  }
  uint32_t word() {
    uint32_t w = g_();
    // Shifting right by a random 0..31 gives integers of every bit length, not mostly near 2^31.
    return w >> (g_() % 32);
  }

 private:
  std::mt19937 g_;
};

bool is_normal(uint32_t x) { return exp_of(x) != 0 && exp_of(x) != 255; }

// Compares the EE operation with the host for `count` operand sets; reports the first few misses.
void cross_check(host_op op, int count, uint32_t seed) {
  operands r(seed);
  int misses = 0;
  std::ostringstream report;
  for (int i = 0; i < count; ++i) {
    uint32_t a = r.normal();
    uint32_t b = r.near(a);
    uint32_t c = r.near(b);
    // The same filter skips partners pushed past MAX into exponent 255, since the host reference
    // needs normal operands.
    if (!is_normal(b) || !is_normal(c)) continue;  // a neighbour of the smallest normal
    uint32_t want = host_reference(op, a, b, c), got = ee_compute(op, a, b, c);
    // Every miss is counted, but only the first five are described, to keep the report short.
    if (want != got && ++misses <= 5) {
      report << std::hex << "\n  operands 0x" << a << " 0x" << b << " 0x" << c << ": host 0x" << want
             << ", ours 0x" << got;
    }
  }
  EXPECT_EQ(misses, 0) << report.str();
}

// Each operation gets its own seed, and with it its own operand stream.
TEST(EeFloatHost, AddSubMulDivMatchTruncatingIeee) {
  cross_check(host_op::add, 200000, 1);
  cross_check(host_op::sub, 200000, 2);
  cross_check(host_op::mul, 200000, 3);
  cross_check(host_op::div, 200000, 4);
}

TEST(EeFloatHost, SqrtAndRsqrtMatchTruncatingIeee) {
  cross_check(host_op::sqrt, 100000, 5);
  cross_check(host_op::rsqrt, 100000, 6);
}

TEST(EeFloatHost, MultiplyAccumulateIsTruncatedProductThenSum) {
  cross_check(host_op::madd, 100000, 7);
  cross_check(host_op::msub, 100000, 8);
}

// a is a normal value or a signed zero; b is skipped when it is a NaN, an infinity or a denormal,
// since there the EE reads operands differently from IEEE. The loop stops after five misses.
TEST(EeFloatHost, ComparesAndMinMaxMatchIeeeForNumbers) {
  operands r(9);
  int misses = 0;
  for (int i = 0; i < 100000 && misses < 5; ++i) {
    uint32_t a = i % 7 ? r.normal() : r.sign();  // zeros of both signs too
    uint32_t b = i % 5 ? r.near(a) : r.sign();
    if (exp_of(b) == 255 || (exp_of(b) == 0 && (b & 0x7FFFFF))) continue;  // numbers only
    float x = value(a), y = value(b);
    ee_f32 p{a}, q{b};
    bool ok = ee_fpu_c_eq(p, q) == uint32_t(x == y) && ee_fpu_c_lt(p, q) == uint32_t(x < y) &&
              ee_fpu_c_le(p, q) == uint32_t(x <= y);
    // fmax and fmin are compared only for unequal values: for +0 and -0 the library may return
    // either zero, while the EE order is fixed.
    if (x != y) {
      ok = ok && ee_fpu_max(p, q).bits == bits(std::fmax(x, y)) && ee_fpu_min(p, q).bits == bits(std::fmin(x, y));
    }
    if (!ok) {
      ++misses;
      ADD_FAILURE() << std::hex << "operands 0x" << a << " 0x" << b;
    }
  }
}

// Both sides are checked on every iteration, and ASSERT stops at the first difference.
TEST(EeFloatHost, ConversionsMatchTruncatingHostConversions) {
  operands r(10);
  for (int i = 0; i < 100000; ++i) {
    // Float to integer: C++'s conversion truncates; out of range and exponent 255 saturate.
    uint32_t f = r.any();
    int32_t want;
    // The host's float-to-int conversion is undefined out of range, so those inputs and exponent
    // 255 get the saturated value by sign directly; otherwise the C++ conversion truncates, and a
    // denormal gives 0.
    if (exp_of(f) == 255 || std::fabs(value(f)) >= 0x1p31f) {
      want = (f >> 31) ? INT32_MIN : INT32_MAX;
    } else {
      want = int32_t(value(f));
    }
    ASSERT_EQ(ee_fpu_cvt_w_s(ee_f32{f}), want) << std::hex << "float 0x" << f;

    // Integer to float, rounded toward zero by the host.
    uint32_t w = r.word();
    // Every odd iteration negates the word, so negative integers of every length are tested too;
    // negation wraps for 0x80000000.
    if (i % 2) w = uint32_t(-int32_t(w));
    uint32_t want_s, want_u;
    {
      rtz_mode rtz;
      volatile int32_t s = int32_t(w);
      volatile uint32_t u = w;
      // volatile keeps both conversions from being folded at compile time, so they happen under
      // the round-toward-zero mode.
      want_s = bits(float(s));
      want_u = bits(float(u));
    }
    ASSERT_EQ(ee_fpu_cvt_s_w(int32_t(w)).bits, want_s) << std::hex << "int 0x" << w;
    ASSERT_EQ(ee_fpu_cvt_s_wu(w).bits, want_u) << std::hex << "unsigned 0x" << w;
  }
}

// ---- Rules for every input pattern ---------------------------------------------------------------

uint32_t read_as(uint32_t x) {
  if (exp_of(x) == 255) return (x & 0x80000000u) | MAX;
  if (exp_of(x) == 0) return x & 0x80000000u;
  return x;
}

// For each non-normal pattern, every operation must give the same word with the pattern and with
// its reading, in each operand position.
TEST(EeFloat, Exponent255ReadsAsMaxAndExponent0AsZero) {
  operands r(11);
  using bin = ee_f32 (*)(ee_f32, ee_f32);
  const std::pair<const char*, bin> ops[] = {
      {"add", ee_fpu_add}, {"sub", ee_fpu_sub}, {"mul", ee_fpu_mul},
      {"c.eq", [](ee_f32 a, ee_f32 b) { return ee_f32{ee_fpu_c_eq(a, b)}; }},
      {"c.lt", [](ee_f32 a, ee_f32 b) { return ee_f32{ee_fpu_c_lt(a, b)}; }},
      {"c.le", [](ee_f32 a, ee_f32 b) { return ee_f32{ee_fpu_c_le(a, b)}; }},
  };
  for (int i = 0; i < 20000; ++i) {
    uint32_t odd = r.any(), y = i % 3 ? r.normal() : r.any();
    // Only patterns with exponent 0 or 255 are tested; a normal pattern reads as itself.
    if (is_normal(odd)) continue;
    uint32_t plain = read_as(odd);
    for (const auto& [name, op] : ops) {
      ASSERT_EQ(op(ee_f32{odd}, ee_f32{y}).bits, op(ee_f32{plain}, ee_f32{y}).bits)
          << name << std::hex << " 0x" << odd << ", 0x" << y;
      ASSERT_EQ(op(ee_f32{y}, ee_f32{odd}).bits, op(ee_f32{y}, ee_f32{plain}).bits)
          << name << std::hex << " 0x" << y << ", 0x" << odd;
    }
    // div as dividend goes through the same reading as every other operation.
    ASSERT_EQ(ee_fpu_div(ee_f32{odd}, ee_f32{y}).bits, ee_fpu_div(ee_f32{plain}, ee_f32{y}).bits)
        << std::hex << "div 0x" << odd << ", 0x" << y;
    // A divisor with exponent 0 gives MAX with the raw signs' XOR, whatever the dividend.
    uint32_t div_want = exp_of(odd) == 0 ? ((y ^ odd) & 0x80000000u) | MAX
                                         : ee_fpu_div(ee_f32{y}, ee_f32{plain}).bits;
    // As divisor, an exponent-0 pattern goes to div's first test before normalisation, so the
    // expected word is built from the raw signs.
    ASSERT_EQ(ee_fpu_div(ee_f32{y}, ee_f32{odd}).bits, div_want) << std::hex << "div 0x" << y << ", 0x" << odd;
    // The accumulator goes through the same reading; madda and msuba are not checked here, since
    // they keep an exponent-255 accumulator as a raw word.
    ASSERT_EQ(ee_fpu_madd(ee_f32{odd}, ee_f32{y}, ee_f32{y}).bits,
              ee_fpu_madd(ee_f32{plain}, ee_f32{y}, ee_f32{y}).bits)
        << std::hex << "madd 0x" << odd << ", 0x" << y;
  }
}

// madda, msuba and the pass-through operations are not listed, since they may return raw patterns.
TEST(EeFloat, NoArithmeticResultIsInfiniteNanOrDenormal) {
  operands r(12);
  // Proper means exponent below 255, and with exponent 0 only a zero of either sign, not a
  // denormal.
  auto proper = [](ee_f32 v) { return exp_of(v.bits) != 255 && (exp_of(v.bits) != 0 || (v.bits & 0x7FFFFF) == 0); };
  for (int i = 0; i < 100000; ++i) {
    // b is either any pattern or a partner of a, so cancellation and flushing are reached besides
    // the special values.
    ee_f32 a{r.any()}, b{i % 2 ? r.any() : r.near(a.bits)}, c{r.any()};
    uint32_t w = r.word();
    const std::pair<const char*, ee_f32> results[] = {
        {"add", ee_fpu_add(a, b)},          {"sub", ee_fpu_sub(a, b)},        {"mul", ee_fpu_mul(a, b)},
        {"div", ee_fpu_div(a, b)},          {"sqrt", ee_fpu_sqrt(a)},         {"rsqrt", ee_fpu_rsqrt(a, b)},
        {"madd", ee_fpu_madd(a, b, c)},     {"msub", ee_fpu_msub(a, b, c)},   {"cvt.s.w", ee_fpu_cvt_s_w(int32_t(w))},
        {"cvt.s.wu", ee_fpu_cvt_s_wu(w)},
    };
    for (const auto& [name, v] : results) {
      ASSERT_TRUE(proper(v)) << name << std::hex << " gave 0x" << v.bits << " from 0x" << a.bits << ", 0x"
                             << b.bits << ", 0x" << c.bits << ", 0x" << w;
    }
  }
}

// ---- f2int on guest memory -------------------------------------------------------------------------

TEST(EeFloat, F2intWritesTheWholeNumberPart) {
  // A test core whose guest memory f2int reads and writes; 0x100000 is a guest address used for
  // every case.
  brc_test::test_core t;
  const uint32_t at = 0x100000;
  struct {
    uint32_t in, want;
  } cases[] = {
      {bits(-0.5f), 0x00000000},   {bits(3e9f), 0x4EFFFFFF}, {bits(-3e9f), 0xCF000000},
      {bits(2.9f), bits(2.0f)},    {bits(-2.9f), bits(-2.0f)}, {QNAN, 0x4EFFFFFF},
      {0xFF800000, 0xCF000000},    {0x80000001, 0},            {bits(-0x1p31f), 0xCF000000},
      {bits(8388607.5f), bits(8388607.0f)},
  };
  // -0.5 truncates to 0, and cvt.s.w(0) writes +0, not -0; 8388607.5 shows a fraction below one
  // unit dropped exactly.
  for (const auto& k : cases) {
    t.c.st_u32(at, k.in);
    // The next word holds a sentinel, so a write wider than 4 bytes would show.
    t.c.st_u32(at + 4, 0xA5A5A5A5);
    f2int(t.c, at);
    EXPECT_EQ(t.c.ld_u32(at), k.want) << std::hex << "from 0x" << k.in;
    EXPECT_EQ(t.c.ld_u32(at + 4), 0xA5A5A5A5u) << "only the float's own word changes";
  }

  // Against the host's truncation, for any pattern: a zero comes back as +0, and 2^31 and more
  // saturate.
  operands r(13);
  // trunc gives -0 for a negative value above -1, and the expected word is then +0, since f2int
  // goes through an integer; exponent 255 and magnitudes of 2^31 and more saturate by sign.
  for (int i = 0; i < 20000; ++i) {
    uint32_t in = r.any();
    float v = value(in);
    uint32_t want;
    if (exp_of(in) == 255 || std::fabs(v) >= 0x1p31f) {
      want = (in >> 31) ? 0xCF000000u : 0x4EFFFFFFu;
    } else {
      float whole = std::trunc(v);
      want = whole == 0 ? 0 : bits(whole);
    }
    t.c.st_u32(at, in);
    f2int(t.c, at);
    ASSERT_EQ(t.c.ld_u32(at), want) << std::hex << "from 0x" << in;
  }

  // It is an ordinary guest access: outside the linear memory it traps.
  EXPECT_THROW(f2int(t.c, uint32_t(CORE_MEM_SIZE - 2)), core_trap);
}

// ---- The host floating-point check of game/ ------------------------------------------------------

struct check_case {
  // One run of the host floating-point check: the file's path under the root and its contents,
  // then the text the check's log must contain.
  const char* what;
  const char* file;
  const char* text;
  const char* finding;  // nullptr: the folder passes
};

// Comments, strings, character literals, digit separators, hexadecimal integers and look-alike
// names must pass, and a _test.cpp file may use host floats; each failing case names the file, and
// often the line, that the log must report.
TEST(HostFloatCheck, FindsHostFloatingPointAndNothingElse) {
  const check_case cases[] = {
      {"prose, texts and look-alike names", "a.cpp",
       "// a float, a double, 1.5 and <cmath> in a comment\n"
       "/* float\n   double 2.5 */\n"
       "const char* s = \"float double 0.5 // /*\";\n"
       "char q = '\"'; char r = '\\''; uint32_t k = 0x1E5 + 0x3F800000 + 1'000'000 + 0xFF'FF;\n"
       "ee_f32 floaty{0}; int is_floating_point = arr[0].x; // */\n"
       "#include <cstdint>\n#include \"game/runtime/ee_float.h\"\n",
       nullptr},
      {"a test file may use host floats", "a_test.cpp", "#include <cmath>\nfloat x = 1.5;\n", nullptr},
      {"float", "a.cpp", "int a;\nfloat x;\n", "a.cpp:2: names a host floating-point type: 'float'"},
      {"long double in a header", "x/y.h", "long double x;\n", "x/y.h:1: names a host floating-point type: 'double'"},
      {"a cast", "a.cpp", "auto v = static_cast<double>(w);", "a.cpp:1: names a host floating-point type: 'double'"},
      {"an extended type", "a.cpp", "std::float32_t v;", "names a host floating-point type: 'float32_t'"},
      {"<cmath>", "a.cpp", "#include <cstdint>\n#include <cmath>\n",
       "a.cpp:2: includes a host floating-point header: '#include <cmath>'"},
      {"math.h in quotes", "a.cpp", "  # include \"math.h\"\n",
       "includes a host floating-point header: '# include \"math.h\"'"},
      {"<cfloat>", "a.cpp", "#include <cfloat>\n", "includes a host floating-point header"},
      {"a decimal literal", "a.cpp", "auto k = 0.5 * n;", "writes a floating-point literal: '0.5'"},
      {"a literal without digits before the point", "a.cpp", "auto k = .5f;", "writes a floating-point literal: '.5f'"},
      {"an exponent without a point", "a.cpp", "auto k = 1e3;", "writes a floating-point literal: '1e3'"},
      {"a hexadecimal literal", "a.cpp", "auto k = 0x1p-3;", "writes a floating-point literal: '0x1p-3'"},
      {"text to float", "a.cpp", "auto k = std::strtod(p, nullptr);", "converts text to a host float: 'strtod'"},
      {"after a multi-line comment, on its own line", "a.cpp", "/*\n\n\n*/ int a;\ndouble b;",
       "a.cpp:5: names a host floating-point type: 'double'"},
      {"a comment opener inside a string opens nothing", "a.cpp", "const char* s = \"/*\"; float x; // */",
       "a.cpp:1: names a host floating-point type: 'float'"},
      {"a quote inside a character literal", "a.cpp", "char q = '\"'; float x; char r = '\"';",
       "names a host floating-point type: 'float'"},
      {"in a folder below", "sub/deeper/b.hpp", "inline float f();",
       "sub/deeper/b.hpp:1: names a host floating-point type"},
  };
  // Each case gets a numbered folder of its own under one temporary directory, so no case's files
  // reach another's check.
  brc_test::temp_dir tmp;
  int n = 0;
  for (const check_case& k : cases) {
    brc_test::fs::path root = tmp.path() / std::to_string(n++);
    brc_test::write_file(root / k.file, std::string_view(k.text));
    // The check is a CMake script run with -P, given the folder as ROOT; its exit code and log are
    // the results.
    brc_test::run_result res = brc_test::run(std::string(BRC_CMAKE_COMMAND) + " -DROOT=" + brc_test::quote(root) +
                                             " -P " + brc_test::quote(BRC_HOST_FLOAT_CHECK));
    // A case with a finding must fail and mention it; a case without one must exit with 0.
    if (k.finding) {
      EXPECT_NE(res.code, 0) << k.what << ":\n" << res.log;
      EXPECT_NE(res.log.find(k.finding), std::string::npos) << k.what << ":\n" << res.log;
    } else {
      EXPECT_EQ(res.code, 0) << k.what << ":\n" << res.log;
    }
  }
}

}  // namespace ee_float_test
