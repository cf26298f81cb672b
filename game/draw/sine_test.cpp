// The sine table against an independent double sine, and its lookups.
#include "game/draw/sine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/draw/rows/sine.h"
#include "game/runtime/symbols.h"
#include "testing/core_kit.h"
#include "testing/disc_kit.h"

namespace sine_test {

namespace fs = std::filesystem;

class Sine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test needs the table; it is made once per test on a fresh memory.
    const uint32_t sp = c.sp;
    SinMake(c);
    ASSERT_EQ(c.sp, sp);
  }
  int32_t entry(uint32_t i) { return c.ld_s32(brc_sym_SinTable + 4 * i); }

  brc_test::test_core t;
  Core& c = t.c;
};

TEST_F(Sine, TheQuarterPoints) {
  EXPECT_EQ(entry(0), 0);
  EXPECT_EQ(entry(16384), 16384);
  EXPECT_EQ(entry(32768), 0);
  EXPECT_EQ(entry(49152), -16384);
  EXPECT_EQ(entry(8192), 11585) << "sin(pi/4) x 16384 = 11585.2, truncated";
  EXPECT_EQ(entry(8192 + 32768), -11585) << "toward zero";
}

TEST_F(Sine, IntegerLookups) {
  struct lookup_case {
    int32_t angle;
    int32_t sin, cos;
  };
  const lookup_case cases[] = {
      {0, 0, 16384}, {0x4000, 16384, 0}, {0xC000, -16384, 0}, {0x8000, 0, -16384}, {0x2000, 11585, 11585},
  };
  for (const lookup_case& k : cases) {
    EXPECT_EQ(Sin(c, k.angle), k.sin) << k.angle;
    EXPECT_EQ(Cos(c, k.angle), k.cos) << k.angle;
  }
  EXPECT_EQ(Cos(c, -0x4000), 0) << "reduced to 0xC000 + 0x4000: entry 0";
  EXPECT_EQ(Cos(c, 0x12000), 11585);
  // Sin takes the angle as it is: one turn on reads the word after the table.
  c.st_u32(brc_sym_SinTable + 4 * SIN_ENTRIES, 77);
  EXPECT_EQ(Sin(c, 0x10000), 77);
}

TEST_F(Sine, SinglesAreTheEntryOver16384) {
  EXPECT_EQ(G_Sin(c, 0x4000).bits, 0x3F800000u);
  EXPECT_EQ(nlSin(c, 0xC000).bits, 0xBF800000u);
  EXPECT_EQ(G_Cos(c, 0x14000).bits, G_Cos(c, 0x4000).bits);
  EXPECT_EQ(G_Cos(c, 0x11234).bits, G_Cos(c, 0x1234).bits);
  EXPECT_EQ(nlCos(c, -0x10000).bits, 0x3F800000u);
  EXPECT_EQ(nlSin(c, 0).bits, 0u);
  for (uint32_t i = 0; i < SIN_ENTRIES; ++i) {
    const uint32_t want = std::bit_cast<uint32_t>(float(entry(i)) / 16384.0f);
    ASSERT_EQ(G_Sin(c, int32_t(i)).bits, want) << i;
    ASSERT_EQ(nlSin(c, int32_t(i)).bits, want) << i;
    const uint32_t ci = (i + 0x4000) & 0xFFFF;
    ASSERT_EQ(G_Cos(c, int32_t(i)).bits, std::bit_cast<uint32_t>(float(entry(ci)) / 16384.0f)) << i;
    ASSERT_EQ(nlCos(c, int32_t(i)).bits, G_Cos(c, int32_t(i)).bits) << i;
  }
}

// G_Sin and G_Cos read the word at the unreduced angle, which past the table may be any word: each
// must still be the EE's divide of its single by 16384.0, at the extremes of the word's range too.
TEST_F(Sine, SinglesOfAnyWordAreTheEEDivide) {
  const ee_f32 k16384{0x46800000u};
  const int32_t words[] = {1, -1, 2, 16383, -16385, 0x00FFFFFF, 0x01000001, -0x01000001,
                           0x7FFFFFFF, int32_t(0x80000000u), int32_t(0x80000001u), 0};
  const uint32_t past = brc_sym_SinTable + 4 * SIN_ENTRIES;
  for (int32_t w : words) {
    c.st_u32(past, uint32_t(w));
    const uint32_t want = ee_fpu_div(ee_fpu_cvt_s_w(w), k16384).bits;
    EXPECT_EQ(G_Sin(c, 0x10000).bits, want) << w;
  }
  // The conversion truncates a word of more than 24 bits before the scaling: 2^24 + 1 reads as 2^24.
  c.st_u32(past, 0x01000001u);
  EXPECT_EQ(G_Sin(c, 0x10000).bits, 0x44800000u) << "2^10";
  c.st_u32(past, 0x80000000u);
  EXPECT_EQ(G_Sin(c, 0x10000).bits, 0xC8000000u) << "-2^17";
}

TEST_F(Sine, SqrtGoesThroughASingle) {
  const std::pair<uint64_t, int64_t> cases[] = {
      {17, 4},
      {16, 4},
      {0, 0},
      {1ull << 40, 1 << 20},
      {99999999, 10000},                  // the single rounds it to 1e8
      {0xFFFFFFFFFFFFFFFFull, 0x7FFFFFFF},  // 2^32 saturates the conversion
  };
  for (auto [a, root] : cases) EXPECT_EQ(Sqrt(c, a), root) << a;
}

// The JDK's StrictMath gives fdlibm's sine in IEEE doubles: the table is its sine of i x pi / 32768,
// times 16384, truncated.
TEST_F(Sine, EveryEntryMatchesTheReferenceSine) {
  BRC_REQUIRE_TOOL("java");
  brc_test::temp_dir dir;
  const fs::path here = fs::path(__FILE__).parent_path();
  fs::copy_file(here / ".." / "system" / "libm_fdlibm_oracle.java.in", dir.file("Oracle.java"));
  std::string queries;
  char line[64];
  for (uint32_t i = 0; i < SIN_ENTRIES; ++i) {
    const double x = double(i) / 32768.0 * 3.141592653589793;
    std::snprintf(line, sizeof line, "sin %016llx 0\n", static_cast<unsigned long long>(std::bit_cast<uint64_t>(x)));
    queries += line;
  }
  brc_test::write_file(dir.file("queries.txt"), queries);
  const brc_test::run_result r = brc_test::run("java " + brc_test::quote(dir.file("Oracle.java")) + " < " +
                                               brc_test::quote(dir.file("queries.txt")) + " > " +
                                               brc_test::quote(dir.file("answers.txt")));
  ASSERT_TRUE(r.ok()) << r.log;
  std::istringstream answers(brc_test::read_text(dir.file("answers.txt")));
  uint32_t i = 0, differ = 0;
  for (std::string a; std::getline(answers, a); ++i) {
    const double s = std::bit_cast<double>(std::stoull(a, nullptr, 16));
    const int32_t want = int32_t(std::trunc(s * 16384.0));
    if (entry(i) != want && ++differ <= 10) ADD_FAILURE() << "entry " << i << ": " << entry(i) << ", reference " << want;
  }
  EXPECT_EQ(i, SIN_ENTRIES);
  EXPECT_EQ(differ, 0u);
}

}  // namespace sine_test
