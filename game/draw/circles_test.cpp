// Circles, the ellipse and the textured ring, proved by the vertices they leave in the polygon effects'
// vertex area (worked out by hand from the sine table; radii that are powers of two keep every product
// and sum exact, so host arithmetic gives the same bits), by which words of the area they leave alone,
// and by the chunk and entry of the strip or fan call they chose.
#include "game/draw/circles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/records/rows/poly_vertex.h"
#include "testing/host_kit.h"

namespace circles_test {

constexpr uint32_t kArea = 0x880000;
constexpr uint32_t kRadii = 0x900000;
constexpr uint32_t kCentre = 0x900040;
constexpr uint32_t kImage = 0xA00000;
constexpr int32_t kSlot = 40;         // a 64 x 32 texture
constexpr uint32_t kDepth = 0x42C80000;  // 100.0
constexpr uint64_t kSubtract = 0x8000000026;  // the blend word the tests set (mode 3)

// The inner colour is opaque: the GS still gets alpha 0x80 and the shape is still translucent.
constexpr uint32_t kInner = 0xFF112233, kInnerGs = 0x80332211;
constexpr uint32_t kOuter = 0x40A0B0C0, kOuterGs = 0x20C0B0A0;

// sin(k x 2pi / 32) x 16384 truncated toward zero, the table's entries at the 32 segment edges.
constexpr int32_t kSines[32] = {0,     3196,   6269,   9102,   11585,  13622,  15136,  16069,
                                16384, 16069,  15136,  13622,  11585,  9102,   6269,   3196,
                                0,     -3196,  -6269,  -9102,  -11585, -13622, -15136, -16069,
                                -16384, -16069, -15136, -13622, -11585, -9102,  -6269,  -3196};

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
float sin_of(int32_t k) { return float(kSines[k % 32]) / 16384.0f; }
float cos_of(int32_t k) { return float(kSines[(k + 8) % 32]) / 16384.0f; }
uint32_t marker(uint32_t word) { return 0xEE000000 + word; }

// The XYZ2 word of a whole game pixel: X = 16x + 0x6BF8, Y = 16y + 0x77F8, Z 1000.
constexpr uint64_t px(int64_t x, int64_t y) {
  return uint64_t(1000) << 32 | uint64_t(0x77F8 + 16 * y) << 16 | uint64_t(0x6BF8 + 16 * x);
}

struct xy {
  uint32_t x, y;
};

class Circles : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::ready_list(t, c);
    c.st_u32(t.place(brc_sym_PolyEffVertex), kArea);
    SetBlendingMode(c, 3);
    for (uint32_t k = 0; k < 32; ++k) c.st(brc_sym_SinTable, SinTable::entry.at(0x800 * k), kSines[k]);
    for (uint32_t w = 0; w < 4 * POLY_EFF_VERTICES; ++w) c.st_u32(kArea + 4 * w, marker(w));
  }
  void radii(float inner_x, float inner, float outer_x, float outer) {
    auto r = c.record<CircleRadii>(kRadii);
    r.st(CircleRadii::inner_x, ee_f32{bits(inner_x)});
    r.st(CircleRadii::inner, ee_f32{bits(inner)});
    r.st(CircleRadii::z, ee_f32{kDepth});
    r.st(CircleRadii::outer_x, ee_f32{bits(outer_x)});
    r.st(CircleRadii::outer, ee_f32{bits(outer)});
  }
  void centre(float x, float y) {
    c.st(kCentre, CirclePoint::x, ee_f32{bits(x)});
    c.st(kCentre, CirclePoint::y, ee_f32{bits(y)});
  }
  uint32_t word(uint32_t vertex, uint32_t w) { return c.ld_u32(kArea + 16 * vertex + 4 * w); }
  // Vertex i's position and colour; z is the depth on vertex 0 and left alone on the others.
  void expect_vertex(uint32_t i, xy p, uint32_t colour, const std::string& what) {
    const std::string where = what + ", vertex " + std::to_string(i);
    EXPECT_EQ(word(i, 0), p.x) << where << " x";
    EXPECT_EQ(word(i, 1), p.y) << where << " y";
    EXPECT_EQ(word(i, 2), i == 0 ? kDepth : marker(4 * i + 2)) << where << " z";
    EXPECT_EQ(word(i, 3), colour) << where << " colour";
  }
  void expect_untouched_from(uint32_t first, const std::string& what) {
    for (uint32_t i = first; i < POLY_EFF_VERTICES; ++i)
      for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(word(i, w), marker(4 * i + w)) << what << ", vertex " << i;
  }
  uint64_t chunk_word(uint32_t w) { return c.ld_u64(brc_sym_ChunkBuffer + 8 * w); }
  // One entry keyed by the depth, untextured or of the slot, the chunk at the buffer's start.
  void expect_one_entry(uint32_t qwords, int32_t slot, const std::string& what) {
    ASSERT_EQ(c.ld_u32(brc_sym_DrawCount), 1u) << what;
    EXPECT_EQ(c.ld_u32(brc_sym_ChunkUsed), qwords) << what;
    EXPECT_EQ(c.ld(brc_sym_DrawList, DrawEntry::key).bits, kDepth) << what;
    EXPECT_EQ(c.ld(brc_sym_DrawList, DrawEntry::first), 0u) << what;
    EXPECT_EQ(c.ld(brc_sym_DrawList, DrawEntry::qwords), qwords) << what;
    EXPECT_EQ(c.ld(brc_sym_DrawList, DrawEntry::slot), slot) << what;
  }

  brc_test::test_host t;
  Core& c = t.h.core;
};

// An inner radius that the EE reads as zero makes a disc: a 34-vertex fan whose centre is the centre
// itself, whose rim runs from angle 0 round to 65,536 (angle 0 again), and which writes colours on
// vertices 0 and 1 only: the fan call takes vertex 1's for the whole rim.
TEST_F(Circles, ZeroInnerRadiusDrawsAFanOf34) {
  const uint32_t zeros[] = {0x00000000, 0x80000000, 0x00000001};  // +0, -0, a denormal
  for (uint32_t zero : zeros) {
    SetUp();
    const std::string what = "inner radius " + draw_kit::hex(zero);
    radii(8.0f, std::bit_cast<float>(zero), 256.0f, 64.0f);
    centre(100.0f, 200.0f);
    CircleDraw(c, kRadii, kInner, kOuter, kCentre);
    expect_vertex(0, {bits(100.0f), bits(200.0f)}, kInnerGs, what);
    for (uint32_t k = 0; k <= 32; ++k) {
      const xy p{bits(64.0f * sin_of(k) + 100.0f), bits(64.0f * cos_of(k) + 200.0f)};
      expect_vertex(k + 1, p, k == 0 ? kOuterGs : marker(4 * (k + 1) + 3), what);
    }
    EXPECT_EQ(word(33, 0), word(1, 0)) << what << ": the rim closes";
    EXPECT_EQ(word(33, 1), word(1, 1)) << what << ": the rim closes";
    expect_untouched_from(34, what);
    // The translucent fan: n + 5 quadwords, the blend word, the fan PRIM, vertices 0 and 1 coloured.
    expect_one_entry(39, -1, what);
    EXPECT_EQ(chunk_word(2), kSubtract) << what;
    EXPECT_EQ(chunk_word(4), PRIM_FAN) << what;
    EXPECT_EQ(chunk_word(6), kInnerGs) << what;
    EXPECT_EQ(chunk_word(8), px(100, 200)) << what;
    EXPECT_EQ(chunk_word(10), kOuterGs) << what;
    EXPECT_EQ(chunk_word(12), px(100, 264)) << what << ": angle 0 lies below the centre";
    EXPECT_EQ(chunk_word(2 * 38), px(100, 264)) << what << ": the last rim point";
  }
}

// The 32-segment rings: vertex 2k on the inner edge in the inner colour, 2k + 1 on the outer edge in the
// outer colour, 66 vertices whose last pair repeats angle 0. The circle reads the y radii for both
// axes (the x radii of its record are different, so reading them would show); the ellipse reads both,
// and stays a ring with inner radii of 0.
TEST_F(Circles, RingsOf66CloseAtAngleZero) {
  struct row {
    const char* what;
    void (*call)(Core&, uint32_t, uint32_t, uint32_t, uint32_t);
    float record[4];  // inner x, inner, outer x, outer
    float used[4];    // the radii the vertices show: inner x, inner y, outer x, outer y
  };
  const row rows[] = {
      {"circle", CircleDraw, {8.0f, 32.0f, 256.0f, 128.0f}, {32.0f, 32.0f, 128.0f, 128.0f}},
      {"ellipse", EllipseDraw, {16.0f, 32.0f, 64.0f, 128.0f}, {16.0f, 32.0f, 64.0f, 128.0f}},
      {"ellipse, inner radii 0", EllipseDraw, {0.0f, 0.0f, 64.0f, 32.0f}, {0.0f, 0.0f, 64.0f, 32.0f}},
  };
  for (const row& r : rows) {
    SetUp();
    radii(r.record[0], r.record[1], r.record[2], r.record[3]);
    centre(100.0f, 200.0f);
    r.call(c, kRadii, kInner, kOuter, kCentre);
    for (uint32_t k = 0; k <= 32; ++k) {
      const float s = sin_of(k), co = cos_of(k);
      expect_vertex(2 * k, {bits(r.used[0] * s + 100.0f), bits(r.used[1] * co + 200.0f)}, kInnerGs, r.what);
      expect_vertex(2 * k + 1, {bits(r.used[2] * s + 100.0f), bits(r.used[3] * co + 200.0f)}, kOuterGs, r.what);
    }
    for (uint32_t w = 0; w < 2; ++w) {
      EXPECT_EQ(word(64, w), word(0, w)) << r.what << ": the ring closes";
      EXPECT_EQ(word(65, w), word(1, w)) << r.what << ": the ring closes";
    }
    expect_untouched_from(66, r.what);
    // The translucent strip of 66: the blend word, the strip PRIM, the first and last vertices.
    expect_one_entry(70, -1, r.what);
    EXPECT_EQ(chunk_word(2), kSubtract) << r.what;
    EXPECT_EQ(chunk_word(4), PRIM_STRIP) << r.what;
    EXPECT_EQ(chunk_word(6), GIF_REGLIST_2 | 66) << r.what;
    EXPECT_EQ(chunk_word(8), kInnerGs) << r.what;
    EXPECT_EQ(chunk_word(9), px(100, 200 + int64_t(r.used[1]))) << r.what;
    EXPECT_EQ(chunk_word(8 + 2 * 65), kOuterGs) << r.what;
    EXPECT_EQ(chunk_word(9 + 2 * 65), px(100, 200 + int64_t(r.used[3]))) << r.what;
  }
}

// The half-detail circle's points every 45 degrees, written out with the sine of 45 degrees
// (0x3F3504F7). With the centre at (-0, -0) every sum is exact: 0 + (-0) is +0, r x s45 + (-0) is
// r x s45 (r a power of two: s45 with its exponent raised), (-r) + (-0) is -r.
TEST_F(Circles, HalfCirclePointsEvery45Degrees) {
  constexpr uint32_t kZero = 0x00000000;
  // r = 2: s = 2 x s45, R = 64: S = 64 x s45.
  constexpr uint32_t r = 0x40000000, nr = 0xC0000000, s = 0x3FB504F7, ns = 0xBFB504F7;
  constexpr uint32_t R = 0x42800000, nR = 0xC2800000, S = 0x423504F7, nS = 0xC23504F7;
  const xy inner[9] = {{kZero, r}, {s, s}, {r, kZero}, {s, ns}, {kZero, nr}, {ns, ns}, {nr, kZero}, {ns, s}, {kZero, r}};
  const xy outer[9] = {{kZero, R}, {S, S}, {R, kZero}, {S, nS}, {kZero, nR}, {nS, nS}, {nR, kZero}, {nS, S}, {kZero, R}};
  const float minus_zero = std::bit_cast<float>(0x80000000u);

  // A ring strip of 18: inner and outer point of each angle in turn.
  radii(999.0f, 2.0f, 999.0f, 64.0f);
  centre(minus_zero, minus_zero);
  const uint32_t sp = c.sp;
  CircleDrawHalf(c, kRadii, kInner, kOuter, kCentre);
  for (uint32_t j = 0; j < 9; ++j) {
    expect_vertex(2 * j, inner[j], kInnerGs, "half ring");
    expect_vertex(2 * j + 1, outer[j], kOuterGs, "half ring");
  }
  expect_untouched_from(18, "half ring");
  expect_one_entry(22, -1, "half ring");
  EXPECT_EQ(chunk_word(2), kSubtract);
  EXPECT_EQ(chunk_word(4), PRIM_STRIP);
  // The inner radius was compared as a double: the compare's operands stay below the stack pointer.
  EXPECT_EQ(c.ld_u64(sp - 64), 0x4000000000000000u) << "2.0";
  EXPECT_EQ(c.ld_u64(sp - 56), 0u) << "0.0";

  // A fan of 10: the centre (0 + cx, 0 + cy) is +0, +0; only vertex 1 of the rim gets a colour.
  SetUp();
  radii(999.0f, minus_zero, 999.0f, 64.0f);
  centre(minus_zero, minus_zero);
  CircleDrawHalf(c, kRadii, kInner, kOuter, kCentre);
  expect_vertex(0, {kZero, kZero}, kInnerGs, "half disc");
  for (uint32_t j = 0; j < 9; ++j) expect_vertex(j + 1, outer[j], j == 0 ? kOuterGs : marker(4 * (j + 1) + 3), "half disc");
  expect_untouched_from(10, "half disc");
  expect_one_entry(15, -1, "half disc");
  EXPECT_EQ(chunk_word(2), kSubtract);
  EXPECT_EQ(chunk_word(4), PRIM_FAN);
  EXPECT_EQ(c.ld_u64(sp - 64), 0x8000000000000000u) << "-0.0 widened keeps its sign";

  // Off the origin the sums truncate: 64 x s45 + 100 = 145.25484... is 0x4311413D (nearest would give
  // ...3E), + 200 is 0x4375413D.
  SetUp();
  radii(999.0f, 0.0f, 999.0f, 64.0f);
  centre(100.0f, 200.0f);
  CircleDrawHalf(c, kRadii, kInner, kOuter, kCentre);
  expect_vertex(0, {bits(100.0f), bits(200.0f)}, kInnerGs, "half disc off the origin");
  expect_vertex(2, {0x4311413D, 0x4375413D}, marker(11), "half disc off the origin");
}

// The textured ring: the slot's 64 x 32 picture laid along each segment forwards (u = 64 on even
// edges) and backwards (u = 0 on odd ones), v = 32 on the inner edge and 0 on the outer; the colour
// goes in unconverted and the textured strip halves it. Always the one-pass strip, even with the
// colour offset on.
TEST_F(Circles, TexturedRingCoordinates) {
  const uint32_t colour_state = t.place(brc_sym_ColorState);
  draw_kit::plain_image(c, kImage, 6, 5);
  PXF_Entry(c, kImage, kSlot, -1, 0);
  c.st(colour_state, ColorState::offset_flag, 1);
  radii(999.0f, 32.0f, 999.0f, 64.0f);
  centre(320.0f, 240.0f);
  CircleDrawTex(c, kRadii, 0x80FF8040, kCentre, kSlot);
  expect_one_entry(3 * 66 + 4, kSlot, "textured ring");
  EXPECT_EQ(chunk_word(4), kSubtract);
  EXPECT_EQ(chunk_word(6), PRIM_STRIP_TEX);
  for (uint32_t k = 0; k <= 32; ++k) {
    const uint64_t u = k % 2 == 0 ? 64 * 16 : 0;
    const float s = sin_of(k), co = cos_of(k);
    const struct {
      float radius;
      uint64_t v;
    } edges[2] = {{32.0f, 32 * 16}, {64.0f, 0}};
    for (uint32_t e = 0; e < 2; ++e) {
      const uint32_t i = 2 * k + e;
      const std::string where = "vertex " + std::to_string(i);
      // Both positions are above zero, so truncation is the floor.
      const auto x = int64_t(std::floor(edges[e].radius * s + 320.0f));
      const auto y = int64_t(std::floor(edges[e].radius * co + 240.0f));
      EXPECT_EQ(chunk_word(8 + 6 * i), 0x4020407Fu) << where << ": 0x80FF8040 halved";
      EXPECT_EQ(chunk_word(10 + 6 * i), u | edges[e].v << 16) << where << " UV";
      EXPECT_EQ(chunk_word(12 + 6 * i), px(x, y)) << where << " XYZ2";
    }
  }
}

// The point operations: x, y and z of n vertices cleared with the colours kept, one z set.
TEST_F(Circles, ClearAndFillPoints) {
  constexpr uint32_t kZ = 0x43480000;  // 200.0
  struct row {
    const char* what;
    uint32_t clear_n;
    int32_t fill;              // the vertex FillPoint3Z is given, or -1
    uint32_t want[4][4];       // the four vertices' words afterwards
  };
  auto m = [](uint32_t i, uint32_t w) { return marker(4 * i + w); };
  const row rows[] = {
      {"clear 2", 2, -1, {{0, 0, 0, m(0, 3)}, {0, 0, 0, m(1, 3)}, {m(2, 0), m(2, 1), m(2, 2), m(2, 3)},
                          {m(3, 0), m(3, 1), m(3, 2), m(3, 3)}}},
      {"clear 0", 0, -1, {{m(0, 0), m(0, 1), m(0, 2), m(0, 3)}, {m(1, 0), m(1, 1), m(1, 2), m(1, 3)},
                          {m(2, 0), m(2, 1), m(2, 2), m(2, 3)}, {m(3, 0), m(3, 1), m(3, 2), m(3, 3)}}},
      {"clear 1, fill 1", 1, 1, {{0, 0, 0, m(0, 3)}, {m(1, 0), m(1, 1), kZ, m(1, 3)},
                                 {m(2, 0), m(2, 1), m(2, 2), m(2, 3)}, {m(3, 0), m(3, 1), m(3, 2), m(3, 3)}}},
  };
  for (const row& r : rows) {
    SetUp();
    ClearPoint3(c, kArea, r.clear_n);
    if (r.fill >= 0) FillPoint3Z(c, kArea + 16 * uint32_t(r.fill), ee_f32{kZ});
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(word(i, w), r.want[i][w]) << r.what << ", vertex " << i << " word " << w;
    EXPECT_EQ(c.ld_u32(brc_sym_DrawCount), 0u) << r.what;
  }
}

}  // namespace circles_test
