// The current matrix, proved by the words it leaves in guest memory: exact singles, signed zeros
// included, as the EE's truncating arithmetic gives them.
#include "game/draw/matrix.h"

#include <gtest/gtest.h>

#include <array>

#include "game/draw/rows/matrix.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "testing/core_kit.h"

namespace matrix_test {

using brc_test::row_addr;

const uint32_t kMatrix = row_addr(brc_sym_nl_matrix);
const uint32_t kSin = row_addr(brc_sym_nl_sin), kCos = row_addr(brc_sym_nl_cos);
constexpr uint32_t kPoint = 0x100000;

// Single-precision words.
constexpr uint32_t P0 = 0x00000000, N0 = 0x80000000, ONE = 0x3F800000, NEG1 = 0xBF800000;

using rows_t = std::array<uint32_t, 16>;
constexpr rows_t kIdentity = {ONE, P0, P0, P0, P0, ONE, P0, P0, P0, P0, ONE, P0, P0, P0, P0, ONE};

class MatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.place(brc_sym_nl_matrix);
    t.place(brc_sym_nl_sin, kSin);
    t.place(brc_sym_nl_cos, kCos);
    // The table's entries at the quarter points, as SinMake leaves them.
    const std::pair<uint32_t, int32_t> entries[] = {{0, 0}, {0x4000, 16384}, {0x8000, 0}, {0xC000, -16384}};
    for (auto [i, v] : entries) c.st_u32(brc_sym_SinTable + 4 * i, uint32_t(v));
  }
  rows_t matrix() const {
    rows_t m;
    for (uint32_t i = 0; i < 16; ++i) m[i] = c.ld_u32(kMatrix + 4 * i);
    return m;
  }
  void set_matrix(const rows_t& m) {
    for (uint32_t i = 0; i < 16; ++i) c.st_u32(kMatrix + 4 * i, m[i]);
  }
  void point(uint32_t at, uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    c.st_u32(at, x);
    c.st_u32(at + 4, y);
    c.st_u32(at + 8, z);
    c.st_u32(at + 12, w);
  }
  std::array<uint32_t, 4> point_at(uint32_t at) const {
    return {c.ld_u32(at), c.ld_u32(at + 4), c.ld_u32(at + 8), c.ld_u32(at + 12)};
  }

  brc_test::test_core t;
  Core& c = t.c;
};

TEST_F(MatrixTest, UnitMatrixWritesTheIdentityOverAnything) {
  c.fill(kMatrix, 0xA5, 64);
  nlUnitMatrix(c);
  EXPECT_EQ(matrix(), kIdentity);
}

// Each rotation turns its two rows of the identity; row 3 (here a marker) is never touched.
TEST_F(MatrixTest, QuarterTurnsAboutEachAxis) {
  constexpr uint32_t M = 0x40A00000;  // 5.0
  struct Case {
    const char* name;
    void (*rotate)(Core&, uint32_t);
    std::initializer_list<uint32_t> angles;
    rows_t want;
    uint32_t sin, cos;
  };
  const Case cases[] = {
      {"Z by a quarter: x goes to y", nlRotateAZ, {0x4000},
       {P0, ONE, P0, P0, NEG1, P0, P0, P0, P0, P0, ONE, P0, M, M, M, M}, ONE, P0},
      {"Z by three quarters", nlRotateAZ, {0xC000},
       {P0, NEG1, P0, P0, ONE, P0, P0, P0, P0, P0, ONE, P0, M, M, M, M}, NEG1, P0},
      // The second turn's zero products of -1 and +0 leave a negative zero.
      {"Z by two quarters", nlRotateAZ, {0x4000, 0x4000},
       {NEG1, P0, P0, P0, N0, NEG1, P0, P0, P0, P0, ONE, P0, M, M, M, M}, ONE, P0},
      {"X by a quarter: rows 1 and 2", nlRotateAX, {0x4000},
       {ONE, P0, P0, P0, P0, P0, ONE, P0, P0, NEG1, P0, P0, M, M, M, M}, ONE, P0},
      {"Y by a quarter: row 2 turns into row 0", nlRotateAY, {0x4000},
       {P0, P0, NEG1, P0, P0, ONE, P0, P0, ONE, P0, P0, P0, M, M, M, M}, ONE, P0},
      {"a zero angle keeps the identity", nlRotateAZ, {0},
       {ONE, P0, P0, P0, P0, ONE, P0, P0, P0, P0, ONE, P0, M, M, M, M}, P0, ONE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    nlUnitMatrix(c);
    for (uint32_t i = 0; i < 4; ++i) c.st_u32(kMatrix + 48 + 4 * i, M);
    c.st_u32(kSin, 0xDEAD);
    c.st_u32(kCos, 0xDEAD);
    for (uint32_t a : k.angles) k.rotate(c, a);
    EXPECT_EQ(matrix(), k.want);
    EXPECT_EQ(c.ld_u32(kSin), k.sin);
    EXPECT_EQ(c.ld_u32(kCos), k.cos);
  }
}

// A := a c + b s and B := b c - a s, element by element with the a read before A is written, each
// product and sum truncated.
TEST_F(MatrixTest, RowRotationUsesTheOldRowAAndTruncates) {
  constexpr uint32_t kA = 0x200000, kB = 0x200010;
  struct Case {
    const char* name;
    std::array<uint32_t, 4> a, b;
    uint32_t s, co;
    std::array<uint32_t, 4> want_a, want_b;
  };
  const Case cases[] = {
      // s 0.5, c 0.75: A (2, 4, -8, 1), B (6, 1, 2, -4).
      {"exact values",
       {0x40000000, 0x40800000, 0xC1000000, ONE},
       {0x40C00000, ONE, 0x40000000, 0xC0800000},
       0x3F000000,
       0x3F400000,
       {0x40900000, 0x40600000, 0xC0A00000, 0xBFA00000},   // 4.5, 3.5, -5, -1.25
       {0x40600000, 0xBFA00000, 0x40B00000, 0xC0600000}},  // 3.5, -1.25, 5.5, -3.5
      // 1 + 0.75 ulp truncates to 1 (round-to-nearest would give the next single).
      {"a sum truncated",
       {ONE, P0, P0, P0},
       {0x33C00000, P0, P0, P0},
       ONE,
       ONE,
       {ONE, P0, P0, P0},
       {0xBF7FFFFE, P0, P0, P0}},  // 0.75 ulp - 1 = -(1 - 1.5 ulp below 1), truncated
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (uint32_t i = 0; i < 4; ++i) {
      c.st_u32(kA + 4 * i, k.a[i]);
      c.st_u32(kB + 4 * i, k.b[i]);
    }
    c.st_u32(kB + 16, 0x5E5E5E5E);
    brc_port_vu0_rotate(c, kA, kB, ee_f32{k.s}, ee_f32{k.co});
    EXPECT_EQ(point_at(kA), k.want_a);
    EXPECT_EQ(point_at(kB), k.want_b);
    EXPECT_EQ(c.ld_u32(kB + 16), 0x5E5E5E5Eu) << "the word after row B";
  }
}

TEST_F(MatrixTest, CalcPointTransformsByTheMatrix) {
  constexpr uint32_t X = 0x7FC00000;  // column 3: never read, or every result would show it
  struct Case {
    const char* name;
    rows_t m;
    std::array<uint32_t, 3> in, out;
  };
  const Case cases[] = {
      {"the identity keeps the point", kIdentity, {0x3FC00000, 0xC0100000, 0x447A0000},
       {0x3FC00000, 0xC0100000, 0x447A0000}},
      // Rows (2,0,0) (0,3,0) (0,0,1), translation (10, 20, 30); the point (1, 2, 3).
      {"scale and translation",
       {0x40000000, P0, P0, X, P0, 0x40400000, P0, X, P0, P0, ONE, X, 0x41200000, 0x41A00000, 0x41F00000, X},
       {ONE, 0x40000000, 0x40400000},
       {0x41400000, 0x41D00000, 0x42040000}},  // 12, 26, 33
      // Column 0 is (1, 2^-24, 2^-24): ((1 + 2^-24) + 2^-24) stays 1 when each sum is truncated left
      // to right; (2^-24 + 2^-24) first would give 1 + 1 ulp.
      {"sums taken left to right",
       {ONE, P0, P0, X, 0x33800000, P0, P0, X, 0x33800000, P0, P0, X, P0, P0, P0, X},
       {ONE, ONE, ONE},
       {ONE, P0, P0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    set_matrix(k.m);
    point(kPoint, k.in[0], k.in[1], k.in[2], 0x5E5E5E5E);
    nlCalcPoint(c, kPoint, kPoint + 16);
    EXPECT_EQ(point_at(kPoint + 16), (std::array<uint32_t, 4>{k.out[0], k.out[1], k.out[2], 0}));
    EXPECT_EQ(c.ld_u32(kPoint + 12), 0x5E5E5E5Eu);
  }
}

// Source and destination the same point: every coordinate is read before x' is stored.
TEST_F(MatrixTest, CalcPointInPlaceAfterAQuarterTurn) {
  nlUnitMatrix(c);
  nlRotateAZ(c, 0x4000);
  point(kPoint, ONE, 0x40000000, 0x40400000, 0x5E5E5E5E);  // (1, 2, 3)
  nlCalcPoint(c, kPoint, kPoint);
  EXPECT_EQ(point_at(kPoint), (std::array<uint32_t, 4>{0xC0000000, ONE, 0x40400000, 0x5E5E5E5E}))
      << "(-2, 1, 3): turned a quarter about z";
}

}  // namespace matrix_test
