// The soft doubles against the host's IEEE binary64 arithmetic (round to nearest for normal results,
// round toward zero for the truncated denormals), plus the cases where the runtime's rules differ
// from IEEE.
#include "game/runtime/soft_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "testing/core_kit.h"

namespace soft_double_test {

uint64_t bits_of(double d) { return std::bit_cast<uint64_t>(d); }
double double_of(uint64_t b) { return std::bit_cast<double>(b); }
uint32_t bits_of(float f) { return std::bit_cast<uint32_t>(f); }
float float_of(uint32_t b) { return std::bit_cast<float>(b); }

enum class op { add, sub, mul, div };
const char* op_name(op o) { return o == op::add ? "add" : o == op::sub ? "sub" : o == op::mul ? "mul" : "div"; }

ee_f64 soft(Core& c, op o, uint64_t a, uint64_t b) {
  switch (o) {
    case op::add:
      return ee_soft_dpadd(c, a, b);
    case op::sub:
      return ee_soft_dpsub(c, a, b);
    case op::mul:
      return ee_soft_dpmul(c, a, b);
    default:
      return ee_soft_dpdiv(c, a, b);
  }
}

// The host's result in the given rounding mode. The operands are read and the result written through
// volatile variables between the mode switches, so the compiler cannot move the operation across them.
__attribute__((noinline)) uint64_t host(op o, uint64_t a, uint64_t b, int mode) {
  volatile double x = double_of(a), y = double_of(b), r;
  std::fesetround(mode);
  double vx = x, vy = y;
  switch (o) {
    case op::add:
      r = vx + vy;
      break;
    case op::sub:
      r = vx - vy;
      break;
    case op::mul:
      r = vx * vy;
      break;
    default:
      r = vx / vy;
      break;
  }
  double out = r;
  std::fesetround(FE_TONEAREST);
  return bits_of(out);
}

__attribute__((noinline)) uint32_t host_narrow(uint64_t a, int mode) {
  volatile double x = double_of(a);
  volatile float r;
  std::fesetround(mode);
  r = float(x);
  float out = r;
  std::fesetround(FE_TONEAREST);
  return bits_of(out);
}

// What the runtime gives for normal operands: the IEEE result when its exact value is in the normal
// range or overflows, the truncated value (round toward zero) when it lies below the normal range.
uint64_t expected(op o, uint64_t a, uint64_t b) {
  uint64_t toward_zero = host(o, a, b, FE_TOWARDZERO);
  if ((toward_zero & 0x7FF0000000000000u) == 0) return toward_zero;
  return host(o, a, b, FE_TONEAREST);
}

class SoftDouble : public ::testing::Test {
 protected:
  brc_test::test_core t;
  Core& c = t.c;
  std::mt19937_64 rng{0x5EED0001};

  uint64_t random_normal(int min_exp = 1, int max_exp = 2046) {
    std::uniform_int_distribution<int> e(min_exp, max_exp);
    return (rng() & 0x800FFFFFFFFFFFFFu) | uint64_t(e(rng)) << 52;
  }
};

TEST_F(SoftDouble, EdgeCasesOfTheRuntime) {
  const uint64_t one = bits_of(1.0), inf = 0x7FF0000000000000u, nan = 0x7FF8000000000000u;
  struct row {
    op o;
    uint64_t a, b, want;
  };
  const row rows[] = {
      // Exponent-0 operands are zeros: a denormal plus +0 is +0, minus -0 too.
      {op::add, 0x0000000000000001u, 0, 0},
      {op::sub, 0x0000000000000001u, 0x8000000000000000u, 0},
      {op::sub, 0x0010000000000000u, 0x000FFFFFFFFFFFFFu, 0x0010000000000000u},
      // A result below the normal range: exact here, truncated where IEEE would round.
      {op::add, 0x0010000000000000u, 0x8018000000000000u, 0x8008000000000000u},
      {op::div, 0x802506BF8B21D071u, 0x402C4B23E8316CE3u, 0x8002F8FC9F5326E0u},
      // NaN and infinity rules.
      {op::add, inf, inf | 0x8000000000000000u, nan},
      {op::mul, 0, inf, nan},
      {op::mul, inf, 0x8000000000000000u, nan},
      {op::mul, nan, bits_of(-1.0), 0xFFF8000000000000u},
      {op::add, 0x7FF0000000000009u, bits_of(-1.0), 0x7FF8000000000009u},
      {op::add, one, 0xFFF0000000000009u, 0xFFF8000000000009u},
      {op::sub, one, 0xFFF8000000000000u, 0x7FF8000000000000u},
      {op::div, one, 0x8000000000000000u, 0xFFF0000000000000u},
      {op::div, 0, 0, nan},
      {op::div, inf, inf, nan},
      {op::div, one, inf, 0},
      {op::div, 0x8000000000000000u, inf, 0x8000000000000000u},
      {op::div, 0xFFF0000000000000u, 0, 0xFFF0000000000000u},
      {op::div, 0x7FF4000000000001u, 0x7FF8000000000002u, 0x7FFC000000000001u},
      // Zeros: the sign of a sum of zeros is the AND of the signs; equal magnitudes cancel to +0.
      {op::add, 0, 0x8000000000000000u, 0},
      {op::add, 0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u},
      {op::sub, bits_of(-3.0), bits_of(-3.0), 0},
      // Overflow gives an infinity, a product far below the denormals a zero of its sign.
      {op::mul, bits_of(1e300), bits_of(1e300), inf},
      {op::mul, bits_of(1e-300), bits_of(1e-300), 0},
      {op::mul, bits_of(-1e-300), bits_of(1e-300), 0x8000000000000000u},
      {op::add, 0x7FEFFFFFFFFFFFFFu, 0x7C90000000000000u, inf},  // rounding carries past the top
  };
  for (const row& r : rows) {
    EXPECT_EQ(soft(c, r.o, r.a, r.b).bits, r.want)
        << std::hex << op_name(r.o) << "(0x" << r.a << ", 0x" << r.b << ")";
  }
}

TEST_F(SoftDouble, ArithmeticMatchesBinary64OnNormalOperands) {
  std::vector<std::pair<uint64_t, uint64_t>> pairs;
  // Products and quotients over the whole exponent range: normal results, overflows and results
  // that fall into or below the denormal range.
  for (int i = 0; i < 200000; ++i) pairs.emplace_back(random_normal(), random_normal());
  // Sums whose exponents lie close together, with cancellation, alignment past the guard bits and
  // exact halfway cases (fractions with few bits set).
  for (int i = 0; i < 200000; ++i) {
    uint64_t a = random_normal(3, 2040);
    int e = int((a >> 52) & 0x7FF) - int(rng() % 70);
    if (e < 1) e = 1;
    uint64_t frac = rng() & EE_F64_FRAC;
    if (i % 3 == 0) frac &= 0x000F00000000000Fu;  // sparse fractions make ties
    uint64_t b = (rng() & EE_F64_SIGN) | uint64_t(e) << 52 | frac;
    if (i % 5 == 0) b = (b & EE_F64_SIGN) | ((a & ~EE_F64_SIGN) ^ (rng() & 0xFF));  // nearly equal magnitudes
    pairs.emplace_back(a, b);
  }
  // Near the bottom of the normal range, where sums and differences become denormal.
  for (int i = 0; i < 50000; ++i) pairs.emplace_back(random_normal(1, 3), random_normal(1, 3));

  int failures = 0;
  for (op o : {op::add, op::sub, op::mul, op::div}) {
    for (auto [a, b] : pairs) {
      uint64_t want = expected(o, a, b);
      uint64_t got = soft(c, o, a, b).bits;
      if (got != want && ++failures <= 10)
        ADD_FAILURE() << std::hex << op_name(o) << "(0x" << a << ", 0x" << b << ") = 0x" << got << ", want 0x" << want;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(SoftDouble, CompareIsThreeWay) {
  const uint64_t nan = 0x7FF8000000000000u, inf = 0x7FF0000000000000u;
  struct row {
    uint64_t a, b;
    int32_t want;
  };
  const row rows[] = {
      {nan, bits_of(1.0), 1},        {0xFFF0000000000000u, nan, 1},  {bits_of(1.0), 0x7FF0000000000001u, 1},
      {inf, inf, 0},                 {0xFFF0000000000000u, inf, -1}, {inf, 0x7FEFFFFFFFFFFFFFu, 1},
      {0x0000000000000001u, 0, 0},   {0x8000000000000000u, 0, 0},   {0x800FFFFFFFFFFFFFu, 0x0000000000000001u, 0},
      {bits_of(-2.0), bits_of(-1.0), -1}, {bits_of(-1.0), bits_of(0.5), -1}, {bits_of(3.0), bits_of(3.0), 0},
  };
  for (const row& r : rows) EXPECT_EQ(ee_soft_dpcmp(c, r.a, r.b), r.want) << std::hex << r.a << " " << r.b;

  for (int i = 0; i < 100000; ++i) {
    uint64_t a = random_normal(), b = (i & 1) ? random_normal() : a ^ (rng() & 3);
    double x = double_of(a), y = double_of(b);
    int32_t want = x < y ? -1 : x > y ? 1 : 0;
    ASSERT_EQ(ee_soft_dpcmp(c, a, b), want) << std::hex << a << " " << b;
  }
}

TEST_F(SoftDouble, IntegerConversions) {
  const uint64_t nan = 0x7FF8000000000000u;
  struct to_int {
    uint64_t d;
    int32_t li;
    uint32_t ul;
  };
  const to_int rows[] = {
      {bits_of(2147483647.9), 0x7FFFFFFF, 2147483647u},
      {bits_of(2147483648.0), 0x7FFFFFFF, 2147483648u},
      {bits_of(-2147483648.9), int32_t(0x80000000u), 0},
      {bits_of(-2147483648.0), int32_t(0x80000000u), 0},
      {bits_of(-0.5), 0, 0},
      {bits_of(0.999), 0, 0},
      {nan, 0, 0},
      {0xFFF8000000000001u, 0, 0},
      {bits_of(4294967295.9), 0x7FFFFFFF, 0xFFFFFFFFu},
      {bits_of(4294967296.0), 0x7FFFFFFF, 0xFFFFFFFFu},
      {bits_of(-1.0), -1, 0},
      {0xFFF0000000000000u, int32_t(0x80000000u), 0},
      {0x7FF0000000000000u, 0x7FFFFFFF, 0xFFFFFFFFu},
      {0x000FFFFFFFFFFFFFu, 0, 0},
      {bits_of(-7.75), -7, 0},
  };
  for (const to_int& r : rows) {
    EXPECT_EQ(ee_soft_dptoli(c, r.d), r.li) << std::hex << r.d;
    EXPECT_EQ(ee_soft_dptoul(c, r.d), r.ul) << std::hex << r.d;
  }

  // Every 32-bit integer is a double exactly; in-range doubles truncate toward zero as the host does.
  for (int i = 0; i < 200000; ++i) {
    uint32_t w = uint32_t(rng());
    if (i % 4 == 0) w >>= rng() % 32;
    ASSERT_EQ(ee_soft_litodp(c, int32_t(w)).bits, bits_of(double(int32_t(w))));
    ASSERT_EQ(ee_soft_litodp_u(c, w).bits, bits_of(double(w)));
    double d = std::ldexp(double_of(random_normal(1023, 1023)), int(rng() % 34)) * ((i & 1) ? -1 : 1);
    if (std::fabs(d) < 2147483648.0) {
      ASSERT_EQ(ee_soft_dptoli(c, bits_of(d)), int32_t(d)) << d;
    }
    if (d >= 0 && d < 4294967296.0) {
      ASSERT_EQ(ee_soft_dptoul(c, bits_of(d)), uint32_t(d)) << d;
    }
  }
  EXPECT_EQ(ee_soft_litodp(c, int32_t(0x80000000u)).bits, bits_of(-2147483648.0));
  EXPECT_EQ(ee_soft_litodp(c, 0).bits, 0u);
}

TEST_F(SoftDouble, FloatConversions) {
  // Float to unsigned.
  EXPECT_EQ(ee_soft_fptoui(c, 0x7F800000u), 0xFFFFFFFFu);
  EXPECT_EQ(ee_soft_fptoui(c, 0xBF800000u), 0u);
  EXPECT_EQ(ee_soft_fptoui(c, 0x4F000000u), 0x80000000u);
  EXPECT_EQ(ee_soft_fptoui(c, 0x4F7FFFFFu), 0xFFFFFF00u);
  EXPECT_EQ(ee_soft_fptoui(c, 0x4F800000u), 0xFFFFFFFFu);  // 2^32
  EXPECT_EQ(ee_soft_fptoui(c, 0x7FC00000u), 0u);
  EXPECT_EQ(ee_soft_fptoui(c, 0x3F7FFFFFu), 0u);
  EXPECT_EQ(ee_soft_fptoui(c, 0x40F00000u), 7u);  // 7.5
  EXPECT_EQ(ee_soft_fptoui(c, 0x00400000u), 0u);

  // Float to double: NaNs keep their fraction but the top bit, exponent 0 is a signed zero.
  EXPECT_EQ(ee_soft_fptodp(c, 0x7F800001u).bits, 0x7FF8000040000000u);
  EXPECT_EQ(ee_soft_fptodp(c, 0x7FC00000u).bits, 0x7FF8000000000000u);
  EXPECT_EQ(ee_soft_fptodp(c, 0xFFFFFFFFu).bits, 0xFFFFFFFFC0000000u);
  EXPECT_EQ(ee_soft_fptodp(c, 0x80000001u).bits, 0x8000000000000000u);
  EXPECT_EQ(ee_soft_fptodp(c, 0xFF800000u).bits, 0xFFF0000000000000u);

  // Double to float: round to nearest, truncated float denormals, NaN patterns, infinities above.
  const uint64_t nan = 0x7FF8000000000000u;
  EXPECT_EQ(ee_soft_dptofp(c, bits_of(1e39)).bits, 0x7F800000u);
  EXPECT_EQ(ee_soft_dptofp(c, nan).bits, 0x7FB00000u);
  EXPECT_EQ(ee_soft_dptofp(c, 0xFFF0000040000001u).bits, 0xFF900001u);
  EXPECT_EQ(ee_soft_dptofp(c, 0x7FF0000000000000u).bits, 0x7F800000u);
  EXPECT_EQ(ee_soft_dptofp(c, bits_of(std::ldexp(1.0, -149))).bits, 0x00000001u);
  EXPECT_EQ(ee_soft_dptofp(c, bits_of(std::ldexp(1.5, -149))).bits, 0x00000001u);
  EXPECT_EQ(ee_soft_dptofp(c, bits_of(std::ldexp(1.0, -150))).bits, 0x00000000u);
  EXPECT_EQ(ee_soft_dptofp(c, bits_of(-std::ldexp(1.0, -160))).bits, 0x80000000u);
  EXPECT_EQ(ee_soft_dptofp(c, 0x800FFFFFFFFFFFFFu).bits, 0x80000000u);
  EXPECT_EQ(ee_soft_dptofp(c, bits_of(std::ldexp(double((1 << 25) - 1), 103))).bits, 0x7F800000u);  // rounds past MAX

  for (int i = 0; i < 200000; ++i) {
    // Every normal float widens exactly.
    uint32_t f = uint32_t(rng());
    if (((f >> 23) & 0xFF) != 0 && ((f >> 23) & 0xFF) != 0xFF) {
      ASSERT_EQ(ee_soft_fptodp(c, f).bits, bits_of(double(float_of(f)))) << std::hex << f;
    }
    // Narrowing doubles around the float range: nearest for normal floats, toward zero below.
    uint64_t d = random_normal(1023 - 160, 1023 + 130);
    uint32_t toward_zero = host_narrow(d, FE_TOWARDZERO);
    uint32_t want = (toward_zero & 0x7F800000u) == 0 ? toward_zero : host_narrow(d, FE_TONEAREST);
    ASSERT_EQ(ee_soft_dptofp(c, d).bits, want) << std::hex << d;
    // Float to unsigned truncates as the host does in range.
    float x = float_of(f & 0x7FFFFFFF);
    if (x < 4294967296.0f) {
      ASSERT_EQ(ee_soft_fptoui(c, f & 0x7FFFFFFF), uint32_t(x)) << std::hex << f;
    }
  }
}

TEST_F(SoftDouble, SixtyFourBitIntegersToFloat) {
  // 2^60 + 2^36 + 1 lies just above a float halfway point; through a double without the sticky bit it
  // would land exactly on it and round down to even. Its negative needs the low bits cleared before the
  // sticky bit is set: in two's complement bit 11 is already set there.
  const int64_t v = (int64_t(1) << 60) + (int64_t(1) << 36) + 1;
  EXPECT_EQ(ee_soft_floatdisf(c, v).bits, bits_of(float(v)));
  EXPECT_EQ(ee_soft_floatdisf(c, v).bits, 0x5D800001u);
  EXPECT_EQ(ee_soft_floatdisf(c, -v).bits, 0xDD800001u);
  EXPECT_EQ(ee_soft_floatdisf(c, std::numeric_limits<int64_t>::min()).bits, 0xDF000000u);
  EXPECT_EQ(ee_soft_floatdisf(c, 0).bits, 0u);
  EXPECT_EQ(ee_soft_floatdisf_u(c, ~uint64_t(0)).bits, 0x5F800000u);  // 2^64
  EXPECT_EQ(ee_soft_floatdisf_u(c, uint64_t(1) << 63).bits, 0x5F000000u);

  for (int i = 0; i < 200000; ++i) {
    uint64_t u = rng() >> (rng() % 64);
    if (i % 3 == 0) u &= ~((uint64_t(1) << (rng() % 40)) - 1) | 1;  // halfway cases with a low bit
    ASSERT_EQ(ee_soft_floatdisf(c, int64_t(u)).bits, bits_of(float(int64_t(u)))) << std::hex << u;
    ASSERT_EQ(ee_soft_floatdisf(c, -int64_t(u)).bits, bits_of(float(-int64_t(u)))) << std::hex << u;
    ASSERT_EQ(ee_soft_floatdisf_u(c, u).bits, bits_of(float(u))) << std::hex << u;
  }
}

// The entries build their records below the guest stack pointer and give the room back: the bytes
// below change, the stack pointer and everything from it up do not.
TEST_F(SoftDouble, EntriesLeaveTheirFrameBelowTheStackPointer) {
  const uint32_t sp = c.sp;
  std::vector<uint8_t> above(256), below_before(256);
  std::memcpy(above.data(), c.mem + sp, above.size());
  c.fill(sp - 256, 0xEE, 256);

  ee_f64 r = ee_soft_dpadd(c, 0x3FF0000000000000u, 0xC008000000000000u);  // 1 + -3
  EXPECT_EQ(r.bits, 0xC000000000000000u);
  EXPECT_EQ(c.sp, sp);
  EXPECT_EQ(std::memcmp(above.data(), c.mem + sp, above.size()), 0);
  const uint32_t f = sp - SoftFpFrame::binary_size;
  EXPECT_EQ(c.ld_u64(f + SoftFpFrame::a), 0x3FF0000000000000u);
  EXPECT_EQ(c.ld_u64(f + SoftFpFrame::b), 0xC008000000000000u);
  // The records: 1.0 and -3.0 unpacked, and the unrounded result -2.0.
  EXPECT_EQ(c.ld_u32(f + SoftFpFrame::rec_a + SoftFpRecord::cls), SOFT_FP_NUMBER);
  EXPECT_EQ(c.ld_u64(f + SoftFpFrame::rec_a + SoftFpRecord::frac), uint64_t(1) << 60);
  EXPECT_EQ(c.ld_u32(f + SoftFpFrame::rec_b + SoftFpRecord::sign), 1u);
  EXPECT_EQ(c.ld_s32(f + SoftFpFrame::rec_b + SoftFpRecord::exp), 1);
  EXPECT_EQ(c.ld_u64(f + SoftFpFrame::rec_b + SoftFpRecord::frac), uint64_t(3) << 59);
  EXPECT_EQ(c.ld_u32(f + SoftFpFrame::rec_result + SoftFpRecord::sign), 1u);
  EXPECT_EQ(c.ld_s32(f + SoftFpFrame::rec_result + SoftFpRecord::exp), 1);
  EXPECT_EQ(c.ld_u8(f - 1), 0xEE) << "nothing below the frame";
  // The words the entry writes nothing into are zeros over the 0xEE left there: each record's word
  // between its exponent and its significand, and the frame's last doubleword.
  for (uint32_t rec : {SoftFpFrame::rec_a, SoftFpFrame::rec_b, SoftFpFrame::rec_result})
    EXPECT_EQ(c.ld_u32(f + rec + SoftFpRecord::exp + 4), 0u) << rec;
  EXPECT_EQ(c.ld_u64(f + SoftFpFrame::binary_size - 8), 0u);

  // A conversion leaves its smaller frame, and the same call leaves the same bytes.
  c.fill(sp - 256, 0xEE, 256);
  EXPECT_EQ(ee_soft_dptoli(c, 0xC01E000000000000u), -7);  // -7.5
  std::memcpy(below_before.data(), c.mem + sp - 256, 256);
  EXPECT_EQ(c.ld_u64(sp - SoftFpFrame::convert_size + SoftFpFrame::a), 0xC01E000000000000u);
  EXPECT_EQ(c.ld_u8(sp - SoftFpFrame::convert_size - 1), 0xEE);
  c.fill(sp - 256, 0xEE, 256);
  ee_soft_dptoli(c, 0xC01E000000000000u);
  EXPECT_EQ(std::memcmp(below_before.data(), c.mem + sp - 256, 256), 0);

  // floatdisf's nested calls run below its own frame.
  c.fill(sp - 256, 0xEE, 256);
  ee_soft_floatdisf(c, 0x123456789ABCDEFll);
  EXPECT_EQ(c.sp, sp);
  EXPECT_EQ(c.ld_u64(sp - SoftFpFrame::int64_size), 0x123456789ABCDEFull);
  EXPECT_EQ(c.ld_u64(sp - SoftFpFrame::int64_size - SoftFpFrame::binary_size + SoftFpFrame::b),
            0x41E1357900000000u)
      << "the last addition's second operand: the low word 0x89ABCDEF with the sticky bit, 0x89ABC800";
}

TEST_F(SoftDouble, StepRoundsTheDoubleSumToASingleOnce) {
  const ee_f64 twelfth{bits_of(1.0 / 12)};
  EXPECT_EQ(soft_step(c, ee_f32{0u}, twelfth).bits, 0x3DAAAAABu)
      << "1/12 rounds up to nearest; a truncating single add would keep 0x3DAAAAAA";
  // A walk of many steps stays with the host's double sum rounded to float at every step, and so
  // drifts apart from a sum kept in double precision.
  const struct {
    uint32_t start;
    double step;
    int count;
  } walks[] = {{0x00000000u, 1.0 / 12, 12}, {0x3F800000u, -1.0 / 22, 40}, {0x43A00000u, 1.0 / 34, 300}};
  for (const auto& w : walks) {
    uint32_t soft_bits = w.start;
    float host = float_of(w.start);
    for (int i = 0; i < w.count; ++i) {
      soft_bits = soft_step(c, ee_f32{soft_bits}, ee_f64{bits_of(w.step)}).bits;
      host = float(double(host) + w.step);
      ASSERT_EQ(soft_bits, bits_of(host)) << "start " << std::hex << w.start << std::dec << ", step " << i;
    }
  }
}

}  // namespace soft_double_test
