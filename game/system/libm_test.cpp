// The math functions against the host's IEEE results where they must agree (sqrt, the helpers), and
// against two independent references built or run at test time: musl's libm (whose sin and atan2
// descend from the same published algorithms, partly rewritten) and the JDK's StrictMath (defined to
// give fdlibm's results). Every difference from a reference is explained, case by case.
#include "game/system/libm.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/runtime/ee_float.h"
#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/system/rows/libc.h"
#include "testing/core_kit.h"
#include "testing/disc_kit.h"

namespace libm_test {

namespace fs = std::filesystem;

uint64_t bits_of(double d) { return std::bit_cast<uint64_t>(d); }
double double_of(uint64_t b) { return std::bit_cast<double>(b); }
std::string hex(uint64_t v) {
  char s[24];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
  return s;
}

constexpr uint32_t kRecord = 0x600000;  // the C library's re-entrancy record in these tests
constexpr uint64_t kPi = 0x400921FB54442D18u;
constexpr uint64_t kNan = 0x7FF8000000000000u;
constexpr uint64_t kInf = 0x7FF0000000000000u;

class Libm : public ::testing::Test {
 protected:
  void SetUp() override {
    c.st_u32(brc_sym_impure_ptr, kRecord);
    set_mode(MATH_MODE_IEEE);
  }
  void set_mode(int32_t mode) { c.st_u32(brc_sym_fdlib_version, uint32_t(mode)); }
  uint32_t error() { return c.ld(kRecord, ReentRecord::error); }
  void clear_error() { c.st(kRecord, ReentRecord::error, 0); }

  // SinMake's argument for table entry i: float(i) / 32768 as an EE single, widened, times pi.
  ee_f64 sinmake_arg(int32_t i) {
    ee_f32 t = ee_fpu_div(ee_fpu_cvt_s_w(i), ee_f32{0x47000000u});
    return ee_soft_dpmul(c, ee_soft_fptodp(c, t), kPi);
  }
  // Its table entry: sin(x) x 16384.0, truncated toward zero.
  int32_t sinmake_entry(int32_t i) {
    return ee_soft_dptoli(c, ee_soft_dpmul(c, clib::sin(c, sinmake_arg(i)), 0x40D0000000000000u));
  }

  brc_test::test_core t;
  Core& c = t.c;
  std::mt19937_64 rng{0x5EED0002};
};

// Sends the queries to a reference program (one line each), returns its answer lines.
std::vector<std::string> ask(const brc_test::temp_dir& dir, const std::string& command,
                             const std::vector<std::string>& queries) {
  std::string in;
  for (const std::string& q : queries) in += q + "\n";
  brc_test::write_file(dir.file("queries.txt"), in);
  brc_test::run_result r = brc_test::run(command + " < " + brc_test::quote(dir.file("queries.txt")) + " > " +
                                         brc_test::quote(dir.file("answers.txt")));
  if (!r.ok()) throw std::runtime_error("reference failed: " + r.log);
  std::vector<std::string> lines;
  std::istringstream answers(brc_test::read_text(dir.file("answers.txt")));
  for (std::string line; std::getline(answers, line);) lines.push_back(line);
  if (lines.size() != queries.size()) throw std::runtime_error("reference gave " + std::to_string(lines.size()) + " answers");
  return lines;
}

uint64_t word(const std::string& s) { return std::stoull(s, nullptr, 16); }

fs::path here() { return fs::path(__FILE__).parent_path(); }

TEST_F(Libm, SineAtTheQuadrantPoints) {
  EXPECT_EQ(clib::sin(c, 0x3FF921FB54442D18u).bits, 0x3FF0000000000000u) << "the double nearest pi/2";
  EXPECT_EQ(clib::sin(c, 0x4012D97C7F3321D2u).bits, 0xBFF0000000000000u) << "the double nearest 3pi/2";
  // The double nearest pi lies below pi by 1.2246467991473532e-16, whose sine is itself.
  EXPECT_EQ(clib::sin(c, kPi).bits, bits_of(1.2246467991473532e-16));

  // The table entries at those angles, through SinMake's own arithmetic.
  EXPECT_EQ(sinmake_arg(16384).bits, 0x3FF921FB54442D18u);
  EXPECT_EQ(sinmake_entry(16384), 16384);
  EXPECT_EQ(sinmake_entry(49152), -16384);
  EXPECT_EQ(sinmake_entry(32768), 0);
  EXPECT_EQ(sinmake_entry(0), 0);
  EXPECT_EQ(sinmake_entry(8192), 11585);  // sin(pi/4) x 16384 = 11585.24

  // Infinities and NaNs give NaN (x - x); -0 stays -0.
  EXPECT_EQ(clib::sin(c, kInf).bits, kNan);
  EXPECT_EQ(clib::sin(c, 0x8000000000000000u).bits, 0x8000000000000000u);
}

TEST_F(Libm, SqrtIsTheCorrectlyRoundedRoot) {
  EXPECT_EQ(clib::sqrt(c, 0x4000000000000000u).bits, 0x3FF6A09E667F3BCDu);
  int failures = 0;
  for (int i = 0; i < 100000; ++i) {
    // Positive normal arguments over the whole range, and positive denormals, which the root takes
    // bit by bit as they are.
    uint64_t x = (i % 10 == 9) ? (rng() >> (12 + rng() % 52)) | 1 : (rng() & 0x7FFFFFFFFFFFFFFFu) % 0x7FE0000000000000u + 0x0010000000000000u;
    uint64_t want = bits_of(std::sqrt(double_of(x)));
    uint64_t got = clib::sqrt(c, x).bits;
    if (got != want && ++failures <= 5) ADD_FAILURE() << "sqrt(0x" << hex(x) << ") = 0x" << hex(got) << ", want 0x" << hex(want);
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(clib::sqrt(c, 0).bits, 0u);
  EXPECT_EQ(clib::sqrt(c, 0x8000000000000000u).bits, 0x8000000000000000u);
  EXPECT_EQ(clib::sqrt(c, kInf).bits, kInf);
  // A negative denormal is no error for the wrapper (it compares equal to 0), but the root of a
  // negative number is NaN.
  set_mode(MATH_MODE_XOPEN);
  EXPECT_EQ(clib::sqrt(c, 0x8000000000000001u).bits, kNan);
  EXPECT_EQ(error(), 0u);
}

// pow(2, n) is exact over the normal range in every mode. Below it the result would be a denormal,
// which the final multiplication by the sign (+1.0) reads as zero: +0, which the wrapper outside the
// IEEE mode reports as an underflow.
TEST_F(Libm, PowOfTwoIsExact) {
  for (int32_t mode : {MATH_MODE_IEEE, MATH_MODE_SVID, MATH_MODE_XOPEN}) {
    set_mode(mode);
    for (int n = -1074; n <= 1023; ++n) {
      clear_error();
      uint64_t got = clib::pow(c, 0x4000000000000000u, bits_of(double(n))).bits;
      if (n >= -1022) {
        ASSERT_EQ(got, bits_of(std::ldexp(1.0, n))) << "mode " << mode << ", n " << n;
        ASSERT_EQ(error(), 0u) << "mode " << mode << ", n " << n;
      } else {
        ASSERT_EQ(got, 0u) << "mode " << mode << ", n " << n;
        ASSERT_EQ(error(), mode == MATH_MODE_IEEE ? 0u : CLIB_ERANGE) << "mode " << mode << ", n " << n;
      }
    }
  }
}

// The three error cases in each mode: result, error number and the record left on the guest stack.
TEST_F(Libm, ErrorCasesFollowTheModeWord) {
  const uint64_t minus_one = bits_of(-1.0), two = bits_of(2.0), big = bits_of(1024.0);
  const uint64_t neg_zero = 0x8000000000000000u;
  struct row {
    const char* what;
    int32_t mode;
    uint64_t want;
    uint32_t error;  // 0: none, and no record
    int32_t type;
    uint64_t arg1, arg2;
  };
  const row rows[] = {
      {"sqrt(-1)", MATH_MODE_IEEE, kNan, 0, 0, 0, 0},
      {"sqrt(-1)", MATH_MODE_SVID, 0, CLIB_EDOM, MATH_DOMAIN, minus_one, minus_one},
      {"sqrt(-1)", MATH_MODE_XOPEN, kNan, CLIB_EDOM, MATH_DOMAIN, minus_one, minus_one},
      {"atan2(+0,-0)", MATH_MODE_IEEE, kPi, 0, 0, 0, 0},
      {"atan2(+0,-0)", MATH_MODE_SVID, 0, CLIB_EDOM, MATH_DOMAIN, 0, neg_zero},
      {"atan2(+0,-0)", MATH_MODE_XOPEN, 0, CLIB_EDOM, MATH_DOMAIN, 0, neg_zero},
      {"pow(2,1024)", MATH_MODE_IEEE, kInf, 0, 0, 0, 0},
      {"pow(2,1024)", MATH_MODE_SVID, 0x47EFFFFFE0000000u, CLIB_ERANGE, MATH_OVERFLOW, two, big},
      {"pow(2,1024)", MATH_MODE_XOPEN, kInf, CLIB_ERANGE, MATH_OVERFLOW, two, big},
  };
  for (const row& r : rows) {
    set_mode(r.mode);
    clear_error();
    const uint32_t record = c.sp - 48;  // the record's 40 bytes, in a 16-byte-aligned frame
    c.fill(record, 0xEE, 48);
    const uint32_t sp = c.sp;
    std::string what = r.what;
    uint64_t got = what[0] == 's'   ? clib::sqrt(c, minus_one).bits
                   : what[0] == 'a' ? clib::atan2(c, 0, neg_zero).bits
                                    : clib::pow(c, two, big).bits;
    SCOPED_TRACE(what + " in mode " + std::to_string(r.mode));
    EXPECT_EQ(got, r.want);
    EXPECT_EQ(error(), r.error);
    EXPECT_EQ(c.sp, sp);
    if (r.error == 0) continue;
    EXPECT_EQ(c.ld_s32(record + MathException::type), r.type);
    EXPECT_EQ(c.ld_u64(record + MathException::arg1), r.arg1);
    EXPECT_EQ(c.ld_u64(record + MathException::arg2), r.arg2);
    EXPECT_EQ(c.ld_u64(record + MathException::retval), r.want);
    EXPECT_EQ(c.ld_s32(record + MathException::err), 0);
  }

  // Outside the IEEE mode: a NaN argument returns the raw result without an error; atan2 of two
  // denormals is atan2 of two zeros; a negative number to an odd power overflows to -HUGE.
  set_mode(MATH_MODE_SVID);
  clear_error();
  EXPECT_EQ(clib::sqrt(c, 0xFFF8000000000000u).bits, kNan) << "x * x + x: the product's NaN takes the XOR sign";
  EXPECT_EQ(clib::pow(c, kNan, bits_of(-1.0)).bits, kNan);
  EXPECT_EQ(error(), 0u);
  EXPECT_EQ(clib::atan2(c, 1, 0x8000000000000001u).bits, 0u);
  EXPECT_EQ(error(), CLIB_EDOM);
  clear_error();
  EXPECT_EQ(clib::pow(c, bits_of(-2.0), bits_of(1025.0)).bits, 0xC7EFFFFFE0000000u);
  EXPECT_EQ(clib::pow(c, bits_of(-2.0), bits_of(1026.0)).bits, 0x47EFFFFFE0000000u);
  EXPECT_EQ(error(), CLIB_ERANGE);
  clear_error();
  EXPECT_EQ(clib::pow(c, bits_of(-2.0), bits_of(0.5)).bits, 0u) << "negative to a non-integer";
  EXPECT_EQ(clib::pow(c, 0, bits_of(-3.0)).bits, 0u) << "zero to a negative power";
  EXPECT_EQ(error(), CLIB_EDOM);
  set_mode(MATH_MODE_XOPEN);
  EXPECT_EQ(clib::pow(c, 0, bits_of(-3.0)).bits, 0xFFF0000000000000u);
  EXPECT_EQ(clib::pow(c, bits_of(-2.0), bits_of(0.5)).bits, kNan);
}

TEST_F(Libm, HelpersMatchTheHost) {
  for (int i = 0; i < 50000; ++i) {
    // Values with a few fraction bits below the binary point, around every rounding case.
    double x = std::ldexp(double(int64_t(rng() % 2000001) - 1000000), -int(rng() % 8));
    if (i % 4 == 0) x = double_of((rng() & 0x800FFFFFFFFFFFFFu) | uint64_t(1023 + rng() % 60) << 52);
    ASSERT_EQ(clib::floor(c, bits_of(x)).bits, bits_of(std::floor(x))) << x;
    ASSERT_EQ(clib::rint(c, bits_of(x)).bits, bits_of(std::nearbyint(x))) << x;
    int n = int(rng() % 200) - 100;
    double y = double_of((rng() & 0x800FFFFFFFFFFFFFu) | uint64_t(1 + rng() % 2046) << 52);
    double s = std::scalbn(y, n);
    if (std::isnormal(s) || std::isinf(s)) {
      ASSERT_EQ(clib::scalbn(c, bits_of(y), n).bits, bits_of(s)) << y << " " << n;
    }
  }
  EXPECT_EQ(clib::floor(c, bits_of(-0.5)).bits, bits_of(-1.0));
  EXPECT_EQ(clib::floor(c, bits_of(-0.0)).bits, bits_of(-0.0));
  EXPECT_EQ(clib::rint(c, bits_of(-0.5)).bits, bits_of(-0.0));
  EXPECT_EQ(clib::rint(c, bits_of(2.5)).bits, bits_of(2.0));
  EXPECT_EQ(clib::isnan(c, 0x7FF0000000000001u), 1);
  EXPECT_EQ(clib::isnan(c, kInf), 0);
  EXPECT_EQ(clib::isinf(c, 0xFFF0000000000000u), 1);
  EXPECT_EQ(clib::isinf(c, 0x7FEFFFFFFFFFFFFFu), 0);
  EXPECT_EQ(clib::finite(c, 0x7FEFFFFFFFFFFFFFu), 1);
  EXPECT_EQ(clib::finite(c, kNan), 0);
}

// pow within one unit of the host's (nearly correctly rounded) pow, over the arguments whose results
// are normal: a coarse check with no oracle of its own, for any argument the reference tests miss.
TEST_F(Libm, PowStaysWithinAUnitOfTheHost) {
  for (int i = 0; i < 50000; ++i) {
    double x = std::ldexp(1.0 + double(rng() >> 11) * 0x1p-53, int(rng() % 200) - 100);
    double y = std::ldexp(1.0 + double(rng() >> 11) * 0x1p-53, int(rng() % 12) - 6) * ((i & 1) ? -1 : 1);
    if (i % 5 == 0) {
      x = -x;
      y = double(int(rng() % 41) - 20);
    }
    double want = std::pow(x, y);
    if (!std::isnormal(want)) continue;
    int64_t got = int64_t(clib::pow(c, bits_of(x), bits_of(y)).bits);
    ASSERT_LE(std::llabs(got - int64_t(bits_of(want))), 1) << "pow(" << x << ", " << y << ")";
  }
}

// musl's libm as the reference for all of SinMake's arguments and a grid of atan2 arguments. Its
// sin and atan2 come from the same published algorithms, partly rewritten, and it computes in IEEE
// arithmetic; every difference must be one of these:
// - sin, kernel: the reductions agree bit for bit and musl's own kernel on that reduced argument
//   gives musl's result, one unit away from ours: musl groups the kernel polynomials differently;
// - atan2 far off the axis: for |y/x| > 2^64 and x < 0 musl returns +-pi/2 at once, where fdlibm
//   forms pi - (pi/2 - pi_lo), which rounds one unit up;
// - atan2 of a quotient y/x below the normal range: atan gives such a tiny argument back unchanged,
//   and the soft doubles truncate the quotient where IEEE rounds it.
TEST_F(Libm, AgreesWithMuslOrExplainsWhy) {
  BRC_REQUIRE_TOOL("musl-gcc");
  brc_test::temp_dir dir;
  brc_test::run_result built = brc_test::run("musl-gcc -static -O1 -ffp-contract=off -x c " +
                                             brc_test::quote(here() / "libm_oracle.c.in") + " -o " +
                                             brc_test::quote(dir.file("oracle")) + " -lm");
  ASSERT_TRUE(built.ok()) << built.log;
  const std::string oracle = brc_test::quote(dir.file("oracle"));

  // ---- sin over SinMake's arguments.
  std::vector<uint64_t> args;
  std::vector<std::string> queries;
  for (int32_t i = 0; i < 65536; ++i) {
    args.push_back(sinmake_arg(i).bits);
    queries.push_back("sin " + hex(args.back()) + " 0");
  }
  std::vector<std::string> theirs = ask(dir, oracle, queries);
  std::vector<size_t> differ;
  for (size_t i = 0; i < args.size(); ++i)
    if (clib::sin(c, args[i]).bits != word(theirs[i])) differ.push_back(i);

  // Our reductions and theirs for the arguments that differ (musl reduces only above pi/4).
  auto reduces = [](uint64_t x) { return ((x >> 32) & 0x7FFFFFFF) > 0x3FE921FB; };
  struct reduced {
    int32_t n;
    ee_f64 y[2];
  };
  std::vector<reduced> ours_reduced;
  queries.clear();
  for (size_t i : differ) {
    reduced r{0, {args[i], 0}};
    if (reduces(args[i])) r.n = clib::ieee754_rem_pio2(c, args[i], r.y);
    ours_reduced.push_back(r);
    queries.push_back("rem " + hex(args[i]) + " 0");
  }
  std::vector<std::string> rems = ask(dir, oracle, queries);
  // Where the reductions agree: their kernel on the shared reduced argument.
  std::vector<bool> same(differ.size());
  queries.clear();
  for (size_t k = 0; k < differ.size(); ++k) {
    const uint64_t x = args[differ[k]];
    const reduced& r = ours_reduced[k];
    std::istringstream rem(rems[k]);
    std::string mn, my0, my1;
    rem >> mn >> my0 >> my1;
    same[k] = !reduces(x) || ((r.n & 3) == (int32_t(word(mn)) & 3) && r.y[0].bits == word(my0) && r.y[1].bits == word(my1));
    std::string kernel = !reduces(x) ? "ksin0 " : (r.n & 1) ? "kcos " : "ksin ";
    queries.push_back(kernel + hex(r.y[0].bits) + " " + hex(r.y[1].bits));
  }
  std::vector<std::string> kernels = ask(dir, oracle, queries);

  for (size_t k = 0; k < differ.size(); ++k) {
    const uint64_t x = args[differ[k]];
    const uint64_t ours = clib::sin(c, x).bits, musl = word(theirs[differ[k]]);
    SCOPED_TRACE("SinMake entry " + std::to_string(differ[k]) + ", x 0x" + hex(x) + ": ours 0x" + hex(ours) +
                 ", musl 0x" + hex(musl));
    ASSERT_EQ(std::llabs(int64_t(ours) - int64_t(musl)), 1) << "more than the last bit";
    const reduced& r = ours_reduced[k];
    ASSERT_TRUE(same[k]) << "the reductions differ: n " << r.n << ", musl " << rems[k];
    uint64_t their_kernel = word(kernels[k]);
    if (r.n & 2) their_kernel ^= 0x8000000000000000u;  // quadrants 2 and 3 negate
    ASSERT_EQ(their_kernel, musl) << "the reductions agree, so the kernels must make the difference";
  }
  std::printf("SinMake: %zu of 65536 differ from musl, each in the kernel\n", differ.size());

  // ---- atan2 over a grid of signs, magnitudes around the thresholds, zeros and infinities.
  std::vector<uint64_t> grid = {0, 0x8000000000000000u, kInf, 0xFFF0000000000000u};
  for (int e : {-1022, -600, -80, -65, -64, -61, -60, -59, -30, -3, -1, 0, 1, 3, 30, 59, 60, 61, 64, 65, 80, 600, 1023})
    for (double m : {1.0, 1.1, 1.5, 1.9999999999})
      for (double s : {1.0, -1.0}) grid.push_back(bits_of(s * std::ldexp(m, e)));
  std::vector<std::pair<uint64_t, uint64_t>> pairs;
  queries.clear();
  for (uint64_t y : grid)
    for (uint64_t x : grid) {
      pairs.emplace_back(y, x);
      queries.push_back("atan2 " + hex(y) + " " + hex(x));
    }
  theirs = ask(dir, oracle, queries);
  int far = 0, tiny = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    auto [y, x] = pairs[i];
    uint64_t ours = clib::atan2(c, y, x).bits, musl = word(theirs[i]);
    if (ours == musl) continue;
    SCOPED_TRACE("atan2(0x" + hex(y) + ", 0x" + hex(x) + "): ours 0x" + hex(ours) + ", musl 0x" + hex(musl));
    uint32_t iy = uint32_t(y >> 32) & 0x7FFFFFFF, ix = uint32_t(x >> 32) & 0x7FFFFFFF;
    if ((musl & 0x7FF0000000000000u) == 0) {
      // A denormal result: ours is the truncated quotient, at most one unit nearer zero.
      uint64_t quotient = ee_soft_dpdiv(c, y & 0x7FFFFFFFFFFFFFFFu, x & 0x7FFFFFFFFFFFFFFFu).bits;
      ASSERT_EQ(ours & 0x7FFFFFFFFFFFFFFFu, quotient);
      ASSERT_EQ(ours, musl - 1);
      ++tiny;
      continue;
    }
    ASSERT_TRUE((x >> 63) != 0 && iy < 0x7FF00000 && ix + (64u << 20) < iy) << "not far off the axis with x < 0";
    ASSERT_EQ(musl & 0x7FFFFFFFFFFFFFFFu, 0x3FF921FB54442D18u);
    ASSERT_EQ(ours, musl + 1);
    ++far;
  }
  std::printf("atan2: %zu pairs, %d differ far off the axis, %d below the normal range\n", pairs.size(), far, tiny);
}

// The JDK's StrictMath, defined as fdlibm's results in IEEE arithmetic: equal bit for bit wherever
// the soft doubles' rules do not apply. They apply to pow results below the normal range: the final
// multiplication by the sign reads the denormal as zero.
TEST_F(Libm, AgreesWithTheFdlibmReference) {
  BRC_REQUIRE_TOOL("java");
  brc_test::temp_dir dir;
  fs::copy_file(here() / "libm_fdlibm_oracle.java.in", dir.file("Oracle.java"));
  const std::string oracle = "java " + brc_test::quote(dir.file("Oracle.java"));

  std::vector<std::string> queries;
  std::vector<std::pair<uint64_t, uint64_t>> args;
  auto add = [&](const char* op, uint64_t a, uint64_t b) {
    queries.push_back(std::string(op) + " " + hex(a) + " " + hex(b));
    args.emplace_back(a, b);
  };
  auto any = [&](int lo, int hi) {  // a random normal double with a binary exponent in [lo, hi]
    return (rng() & 0x800FFFFFFFFFFFFFu) | uint64_t(1023 + lo + int(rng() % uint64_t(hi - lo + 1))) << 52;
  };
  for (int32_t i = 0; i < 65536; ++i) add("sin", sinmake_arg(i).bits, 0);
  for (int i = 0; i < 40000; ++i) add("sin", any(-30, 30), 0);
  for (int i = 0; i < 5000; ++i) add("sin", any(19, 1023), 0);  // the large-argument reduction
  for (int i = 0; i < 40000; ++i) add("atan2", any(-80, 80), any(-80, 80));
  for (int i = 0; i < 40000; ++i) add("pow", any(-40, 40) & ~0x8000000000000000u, any(-6, 6));
  for (int i = 0; i < 10000; ++i) add("pow", any(-4, 4) | 0x8000000000000000u, bits_of(double(int(rng() % 121) - 60)));
  for (int i = 0; i < 10000; ++i) add("pow", bits_of(1.0 + std::ldexp(double(int(rng() % 2001) - 1000), -30)), any(31, 40));
  std::vector<std::string> theirs = ask(dir, oracle, queries);

  int denormal = 0, failures = 0;
  for (size_t i = 0; i < queries.size(); ++i) {
    auto [a, b] = args[i];
    const char op = queries[i][0];
    uint64_t ours = op == 's' ? clib::sin(c, a).bits : op == 'a' ? clib::atan2(c, a, b).bits : clib::pow(c, a, b).bits;
    uint64_t ref = word(theirs[i]);
    if (ours == ref) continue;
    bool ref_denormal = (ref & 0x7FF0000000000000u) == 0 && (ref & 0x000FFFFFFFFFFFFFu) != 0;
    if (op == 'p' && ref_denormal && ours == (ref & 0x8000000000000000u)) {
      ++denormal;
      continue;
    }
    if (++failures <= 10) ADD_FAILURE() << queries[i] << ": ours 0x" << hex(ours) << ", fdlibm 0x" << hex(ref);
  }
  EXPECT_EQ(failures, 0);
  std::printf("%zu calls, %d pow results below the normal range read as zero\n", queries.size(), denormal);
}

}  // namespace libm_test
