#include "host/gs/gs_mem.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "host/common/le.h"

namespace gs_mem_test {

using bytes = std::vector<uint8_t>;

constexpr uint32_t SUPPORTED[] = {GS_PSMCT32, GS_PSMCT24, GS_PSMCT16, GS_PSMT8, GS_PSMT4};

bytes random_bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  bytes out(n);
  for (auto& b : out) b = uint8_t(rng());
  return out;
}

// Packed bytes of n pixels.
size_t packed_size(uint32_t psm, uint64_t n) {
  return psm == GS_PSMT4 ? size_t((n + 1) / 2) : size_t(n * (gs_psm_bits(psm) / 8));
}

uint8_t nibble(const bytes& packed, uint64_t i) { return uint8_t((packed[i / 2] >> (4 * (i % 2))) & 0xF); }

// Read-out bytes (as gs_read_rect gives them) back into the packed form a write takes.
bytes pack(uint32_t psm, const bytes& readout, uint64_t n) {
  bytes out(packed_size(psm, n), 0);
  for (uint64_t i = 0; i < n; ++i) {
    switch (psm) {
      case GS_PSMCT24: std::memcpy(&out[3 * i], &readout[4 * i], 3); break;
      case GS_PSMT4: out[i / 2] |= uint8_t((readout[i] & 0xF) << (4 * (i % 2))); break;
      default: {
        const uint32_t b = gs_read_bytes(psm);
        std::memcpy(&out[b * i], &readout[b * i], b);
      }
    }
  }
  return out;
}

class GsMem : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(gs_mem_init(&g), 0); }
  void TearDown() override { gs_mem_free(&g); }

  uint8_t* mem() { return g.bytes.get(); }
  bytes snapshot() { return bytes(mem(), mem() + GS_MEM_SIZE); }
  void fill_random(uint32_t seed) { ASSERT_EQ(gs_mem_load(&g, random_bytes(GS_MEM_SIZE, seed)), 0); }
  bytes read(uint32_t psm, uint32_t base, uint32_t bw, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    bytes out(size_t(w) * h * gs_read_bytes(psm), 0xEE);
    EXPECT_EQ(gs_read_rect(&g, psm, base, bw, x, y, w, h, out), 0);
    return out;
  }

  gs_local g;
};

// ---- formats ------------------------------------------------------------------------------------

TEST(GsPsm, SupportedFormatsAndTheirSizes) {
  struct row {
    uint32_t psm;
    int supported;
    uint32_t bits, read_bytes;
  };
  const row rows[] = {
      {GS_PSMCT32, 1, 32, 4}, {GS_PSMCT24, 1, 24, 4}, {GS_PSMCT16, 1, 16, 2}, {GS_PSMT8, 1, 8, 1},
      {GS_PSMT4, 1, 4, 1},    {3, 0, 0, 0},           {10, 0, 0, 0},          {18, 0, 0, 0},
      {21, 0, 0, 0},          {27, 0, 0, 0},          {0x30, 0, 0, 0},        {0xFFFFFFFF, 0, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.psm);
    EXPECT_EQ(gs_psm_supported(r.psm), r.supported);
    EXPECT_EQ(gs_psm_bits(r.psm), r.bits);
    EXPECT_EQ(gs_read_bytes(r.psm), r.read_bytes);
    EXPECT_EQ(gs_layout_of(r.psm) != nullptr, r.supported == 1);
  }
}

TEST(GsLayout, PagesAndBlockSizes) {
  struct row {
    uint32_t psm, page_w, page_h, units_per_block, mem_units;
  };
  const row rows[] = {
      {GS_PSMCT32, 64, 32, 64, 1048576}, {GS_PSMCT24, 64, 32, 64, 1048576}, {GS_PSMCT16, 64, 64, 128, 2097152},
      {GS_PSMT8, 128, 64, 256, 4194304}, {GS_PSMT4, 128, 128, 512, 8388608},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.psm);
    const gs_layout* L = gs_layout_of(r.psm);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->page_w, r.page_w);
    EXPECT_EQ(L->page_h, r.page_h);
    EXPECT_EQ(L->units_per_block, r.units_per_block);
    EXPECT_EQ(L->mem_units, r.mem_units);
    // A page is 8 KiB whatever the format.
    EXPECT_EQ(uint64_t(r.page_w) * r.page_h * gs_psm_bits(r.psm == GS_PSMCT24 ? GS_PSMCT32 : r.psm) / 8, 8192u);
  }
  EXPECT_EQ(gs_layout_of(GS_PSMCT24), gs_layout_of(GS_PSMCT32));
}

// Every pixel of a page has its own unit, and together they fill the page.
TEST(GsLayout, EachPageTableIsAPermutation) {
  for (uint32_t psm : {GS_PSMCT32, GS_PSMCT16, GS_PSMT8, GS_PSMT4}) {
    SCOPED_TRACE(psm);
    const gs_layout* L = gs_layout_of(psm);
    const uint32_t n = L->page_w * L->page_h;
    ASSERT_EQ(n, 32 * L->units_per_block);
    std::vector<int> seen(n, 0);
    for (uint32_t i = 0; i < n; ++i) {
      ASSERT_LT(L->table[i], n) << "pixel " << i;
      ++seen[L->table[i]];
    }
    for (uint32_t u = 0; u < n; ++u) ASSERT_EQ(seen[u], 1) << "unit " << u;
  }
}

// ---- addressing ---------------------------------------------------------------------------------

TEST(GsAddress, BlockOfHandComputedPixels) {
  struct row {
    uint32_t psm, base, bw, x, y, block;
  };
  const row rows[] = {
      // 32-bit: 8 x 8 pixel blocks, numbered 0 1 4 5 16 17 20 21 / 2 3 6 7 ... across a 64 x 32 page.
      {GS_PSMCT32, 0, 1, 8, 0, 1},
      {GS_PSMCT32, 0, 1, 0, 8, 2},
      {GS_PSMCT32, 0, 2, 64, 0, 32},
      {GS_PSMCT32, 0, 1, 16, 0, 4},
      {GS_PSMCT32, 0, 1, 0, 16, 8},
      {GS_PSMCT32, 0, 1, 32, 0, 16},
      {GS_PSMCT32, 0, 1, 63, 31, 31},
      {GS_PSMCT32, 0, 1, 0, 32, 32},  // one page a row: the next page row is the next page
      {GS_PSMCT32, 0, 3, 0, 32, 96},
      {GS_PSMCT32, 0, 3, 130, 40, 96 + 64 + 2},
      {GS_PSMCT32, 5, 1, 0, 0, 5},
      {GS_PSMCT32, 16383, 1, 8, 0, 0},  // the address wraps at the end of memory
      {GS_PSMCT32, 0, 1, 2048 + 8, 0, 1},
      {GS_PSMCT32, 0, 1, 0, 2048 + 8, 2},
      {GS_PSMCT24, 0, 1, 8, 0, 1},
      {GS_PSMCT24, 0, 2, 64, 0, 32},
      // 16-bit: 16 x 8 pixel blocks, 0 2 8 10 / 1 3 9 11 / 4 6 12 14 ... across a 64 x 64 page.
      {GS_PSMCT16, 0, 1, 16, 0, 2},
      {GS_PSMCT16, 0, 1, 0, 8, 1},
      {GS_PSMCT16, 0, 1, 32, 0, 8},
      {GS_PSMCT16, 0, 1, 0, 16, 4},
      {GS_PSMCT16, 0, 1, 0, 32, 16},
      {GS_PSMCT16, 0, 1, 63, 63, 31},
      {GS_PSMCT16, 0, 1, 0, 64, 32},
      {GS_PSMCT16, 0, 2, 64, 0, 32},
      {GS_PSMCT16, 0, 2, 0, 64, 64},
      // 8-bit: 16 x 16 pixel blocks in the 32-bit order across a 128 x 64 page, two width units a page.
      {GS_PSMT8, 0, 2, 16, 0, 1},
      {GS_PSMT8, 0, 2, 0, 16, 2},
      {GS_PSMT8, 0, 2, 127, 63, 31},
      {GS_PSMT8, 0, 4, 128, 0, 32},
      {GS_PSMT8, 0, 2, 0, 64, 32},
      {GS_PSMT8, 0, 4, 0, 64, 64},
      {GS_PSMT8, 0, 1, 0, 64, 0},  // width 1 is half a page: no pages a row
      // 4-bit: 32 x 16 pixel blocks in the 16-bit order across a 128 x 128 page.
      {GS_PSMT4, 0, 2, 32, 0, 2},
      {GS_PSMT4, 0, 2, 0, 16, 1},
      {GS_PSMT4, 0, 2, 127, 127, 31},
      {GS_PSMT4, 0, 2, 0, 128, 32},
      {GS_PSMT4, 0, 4, 128, 0, 32},
      {GS_PSMT4, 100, 4, 0, 128, 164},
      // Unsupported formats.
      {GS_PSMT4 + 1, 100, 1, 0, 0, 0},
      {3, 7, 1, 8, 8, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "psm " << r.psm << " base " << r.base << " bw " << r.bw << " (" << r.x
                                    << ", " << r.y << ")");
    EXPECT_EQ(gs_block_of(r.psm, r.base, r.bw, r.x, r.y), r.block);
  }
}

// Where one pixel lands inside its block: the column order of each format, checked by the bytes a
// one-pixel write changes in zeroed memory.
TEST_F(GsMem, OnePixelLandsInItsColumnSlot) {
  struct row {
    uint32_t psm, x, y;
    uint32_t byte;  // first byte written
    int high;       // PSMT4: 1 when the pixel is the high nibble
  };
  const row rows[] = {
      {GS_PSMCT32, 0, 0, 0, 0},   {GS_PSMCT32, 1, 0, 4, 0},    {GS_PSMCT32, 2, 0, 16, 0},
      {GS_PSMCT32, 0, 1, 8, 0},   {GS_PSMCT32, 1, 1, 12, 0},   {GS_PSMCT32, 0, 2, 64, 0},
      {GS_PSMCT32, 0, 4, 128, 0}, {GS_PSMCT32, 7, 7, 252, 0},  {GS_PSMCT32, 8, 0, 256, 0},
      {GS_PSMCT24, 2, 0, 16, 0},  {GS_PSMCT24, 0, 2, 64, 0},   {GS_PSMCT16, 1, 0, 4, 0},
      {GS_PSMCT16, 8, 0, 2, 0},   {GS_PSMCT16, 2, 0, 16, 0},   {GS_PSMCT16, 0, 1, 8, 0},
      {GS_PSMCT16, 0, 2, 64, 0},  {GS_PSMCT16, 15, 7, 254, 0}, {GS_PSMCT16, 16, 0, 512, 0},
      {GS_PSMT8, 1, 0, 4, 0},     {GS_PSMT8, 2, 0, 16, 0},     {GS_PSMT8, 4, 0, 32, 0},
      {GS_PSMT8, 8, 0, 2, 0},     {GS_PSMT8, 0, 1, 8, 0},      {GS_PSMT8, 0, 2, 33, 0},
      {GS_PSMT8, 4, 2, 1, 0},     {GS_PSMT8, 0, 4, 96, 0},     {GS_PSMT8, 4, 4, 64, 0},
      {GS_PSMT8, 15, 15, 255, 0}, {GS_PSMT8, 16, 0, 256, 0},   {GS_PSMT4, 0, 0, 0, 0},
      {GS_PSMT4, 1, 0, 4, 0},     {GS_PSMT4, 8, 0, 1, 0},      {GS_PSMT4, 16, 0, 2, 0},
      {GS_PSMT4, 2, 0, 16, 0},    {GS_PSMT4, 4, 0, 32, 0},     {GS_PSMT4, 0, 1, 8, 0},
      {GS_PSMT4, 0, 2, 32, 1},    {GS_PSMT4, 31, 15, 255, 1},  {GS_PSMT4, 32, 0, 512, 0},
  };
  const uint8_t value[4] = {0xA1, 0xB2, 0xC3, 0xD4};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "psm " << r.psm << " (" << r.x << ", " << r.y << ")");
    std::memset(mem(), 0, 2048);
    const uint8_t t4 = 0x09;  // the first packed PSMT4 pixel is the low nibble
    const std::span<const uint8_t> src = r.psm == GS_PSMT4 ? std::span<const uint8_t>(&t4, 1)
                                                           : std::span<const uint8_t>(value, gs_psm_bits(r.psm) / 8);
    ASSERT_EQ(gs_write_rect(&g, r.psm, 0, 1, r.x, r.y, 1, 1, src), 0);
    bytes expect(2048, 0);
    if (r.psm == GS_PSMT4)
      expect[r.byte] = r.high ? 0x90 : 0x09;
    else
      std::memcpy(&expect[r.byte], src.data(), src.size());
    EXPECT_EQ(bytes(mem(), mem() + 2048), expect);
  }
}

// A whole page written pixel by pixel with distinct values fills exactly its 8 KiB.
TEST_F(GsMem, FullPageFillsExactlyOnePage) {
  for (uint32_t psm : {GS_PSMCT32, GS_PSMCT16}) {
    SCOPED_TRACE(psm);
    const gs_layout* L = gs_layout_of(psm);
    const uint32_t n = L->page_w * L->page_h, b = gs_psm_bits(psm) / 8;
    bytes src(size_t(n) * b);
    for (uint32_t i = 0; i < n; ++i) {
      // 1-based so that no pixel's value is zero.
      if (b == 4) le_put_u32(&src[4 * i], i + 1);
      else le_put_u16(&src[2 * i], uint16_t(i + 1));
    }
    std::memset(mem(), 0, 3 * 8192);
    ASSERT_EQ(gs_write_rect(&g, psm, 32, 1, 0, 0, L->page_w, L->page_h, src), 0);  // page 1
    std::vector<int> seen(n + 1, 0);
    for (uint32_t u = 0; u < n; ++u) ++seen[b == 4 ? le_u32(mem() + 8192 + 4 * u) : le_u16(mem() + 8192 + 2 * u)];
    EXPECT_EQ(seen[0], 0);
    for (uint32_t v = 1; v <= n; ++v) ASSERT_EQ(seen[v], 1) << v;
    EXPECT_EQ(bytes(mem(), mem() + 8192), bytes(8192, 0));
    EXPECT_EQ(bytes(mem() + 16384, mem() + 24576), bytes(8192, 0));
  }
}

// ---- writes and reads ---------------------------------------------------------------------------

// Writes a random image, reads it back, then writes the old pixels back: memory must be as before,
// which it is not if the write reached outside its rectangle.
TEST_F(GsMem, RoundTripsAtOddSizesAndOffsets) {
  struct rect {
    uint32_t base, bw, x, y, w, h;
  };
  const rect rects[] = {
      {0, 1, 0, 0, 1, 1},          {0, 1, 3, 5, 7, 3},         {17, 3, 13, 7, 37, 19},
      {100, 5, 61, 30, 71, 41},    {16380, 2, 120, 60, 9, 70},  // past the end of memory
      {0, 10, 2040, 2043, 17, 11},                             // both coordinates wrap
      {31, 1, 1, 1, 63, 1},        {64, 2, 127, 0, 1, 129},     {250, 4, 5, 9, 255, 3},
  };
  fill_random(1);
  const bytes before = snapshot();  // every case puts memory back to this
  uint32_t seed = 2;
  for (uint32_t psm : SUPPORTED) {
    for (const rect& r : rects) {
      SCOPED_TRACE(testing::Message() << "psm " << psm << " base " << r.base << " bw " << r.bw << " at (" << r.x
                                      << ", " << r.y << ") " << r.w << "x" << r.h);
      const uint64_t n = uint64_t(r.w) * r.h;
      const bytes old = read(psm, r.base, r.bw, r.x, r.y, r.w, r.h);
      const bytes src = random_bytes(packed_size(psm, n), seed++);
      ASSERT_EQ(gs_write_rect(&g, psm, r.base, r.bw, r.x, r.y, r.w, r.h, src), 0);
      const bytes got = read(psm, r.base, r.bw, r.x, r.y, r.w, r.h);
      for (uint64_t i = 0; i < n; ++i) {
        switch (psm) {
          case GS_PSMCT24:
            ASSERT_EQ(std::memcmp(&got[4 * i], &src[3 * i], 3), 0) << i;
            ASSERT_EQ(got[4 * i + 3], old[4 * i + 3]) << "alpha of pixel " << i;
            break;
          case GS_PSMT4: ASSERT_EQ(got[i], nibble(src, i)) << i; break;
          default: {
            const uint32_t b = gs_read_bytes(psm);
            ASSERT_EQ(std::memcmp(&got[b * i], &src[b * i], b), 0) << i;
          }
        }
      }
      ASSERT_EQ(gs_write_rect(&g, psm, r.base, r.bw, r.x, r.y, r.w, r.h, pack(psm, old, n)), 0);
      ASSERT_EQ(std::memcmp(mem(), before.data(), GS_MEM_SIZE), 0);
    }
  }
}

TEST_F(GsMem, Ct24KeepsTheAlphaByte) {
  ASSERT_EQ(gs_write_rect(&g, GS_PSMCT32, 0, 1, 3, 2, 1, 1, bytes{0x11, 0x22, 0x33, 0x44}), 0);
  ASSERT_EQ(gs_write_rect(&g, GS_PSMCT24, 0, 1, 3, 2, 1, 1, bytes{0xAA, 0xBB, 0xCC}), 0);
  EXPECT_EQ(read(GS_PSMCT32, 0, 1, 3, 2, 1, 1), (bytes{0xAA, 0xBB, 0xCC, 0x44}));
  EXPECT_EQ(read(GS_PSMCT24, 0, 1, 3, 2, 1, 1), (bytes{0xAA, 0xBB, 0xCC, 0x44}));
}

// GS alpha 0..128 (128 and above opaque) as the GPU's 0..255, rounded to nearest; PSMCT24 has no
// alpha and comes out opaque. Colour bytes stay.
TEST(GsAlpha, TurnsGsAlphaIntoTheGpusRange) {
  const struct {
    uint8_t gs, gpu;
  } cases[] = {{0, 0}, {1, 2}, {2, 4}, {63, 126}, {64, 128}, {65, 129}, {127, 253}, {128, 255}, {129, 255}, {255, 255}};
  bytes pixels;
  for (const auto& c : cases) pixels.insert(pixels.end(), {0x12, 0x34, 0x56, c.gs});
  for (const uint32_t psm : {GS_PSMCT32, GS_PSMCT24}) {
    bytes got = pixels;
    gs_alpha_to_unorm(got.data(), std::size(cases), psm);
    for (size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(got[4 * i + 3], psm == GS_PSMCT24 ? 255 : cases[i].gpu) << "psm " << psm << " alpha " << int(cases[i].gs);
      EXPECT_EQ(std::memcmp(&got[4 * i], &pixels[4 * i], 3), 0) << i;
    }
  }
}

TEST_F(GsMem, T4WriteChangesOnlyItsNibble) {
  // Pixels (0, 0) and (1, 0) are nibble units 0 and 8: different bytes.
  std::memset(mem(), 0x5A, 8);
  ASSERT_EQ(gs_write_rect(&g, GS_PSMT4, 0, 1, 0, 0, 2, 1, bytes{0xC3}), 0);
  EXPECT_EQ(bytes(mem(), mem() + 8), (bytes{0x53, 0x5A, 0x5A, 0x5A, 0x5C, 0x5A, 0x5A, 0x5A}));
  // (0, 2) is nibble unit 65, the high half of byte 32.
  mem()[32] = 0x5A;
  ASSERT_EQ(gs_write_rect(&g, GS_PSMT4, 0, 1, 0, 2, 1, 1, bytes{0x07}), 0);
  EXPECT_EQ(mem()[32], 0x7A);
}

TEST_F(GsMem, CoordinatesWrapAt2048) {
  ASSERT_EQ(gs_write_rect(&g, GS_PSMCT32, 0, 4, 2048, 2048 + 5, 1, 1, bytes{1, 2, 3, 4}), 0);
  EXPECT_EQ(read(GS_PSMCT32, 0, 4, 0, 5, 1, 1), (bytes{1, 2, 3, 4}));
  ASSERT_EQ(gs_write_rect(&g, GS_PSMT8, 0, 4, 4096 + 7, 1, 1, 1, bytes{0x42}), 0);
  EXPECT_EQ(read(GS_PSMT8, 0, 4, 7, 1, 1, 1), bytes{0x42});
  // A row running past x = 2047 continues at x = 0 of the same row.
  ASSERT_EQ(gs_write_rect(&g, GS_PSMCT16, 0, 4, 2047, 9, 2, 1, bytes{1, 2, 3, 4}), 0);
  EXPECT_EQ(read(GS_PSMCT16, 0, 4, 0, 9, 1, 1), (bytes{3, 4}));
}

// Sub-images: the pixels come from (src_x, src_row) of a larger source image.
TEST_F(GsMem, WriteSubTakesAWindowOfTheSource) {
  const uint32_t stride = 41, rows = 9, w = 7, h = 5, sx = 3, sr = 2;
  for (uint32_t psm : SUPPORTED) {
    for (uint32_t src_x : {sx, sx + 1}) {  // an odd source start reads high PSMT4 nibbles first
      SCOPED_TRACE(testing::Message() << "psm " << psm << " source x " << src_x);
      const bytes src = random_bytes(packed_size(psm, uint64_t(stride) * rows), psm * 7 + src_x);
      ASSERT_EQ(gs_write_sub(&g, psm, 40, 2, 11, 3, w, h, src, stride, src_x, sr), 0);
      const bytes got = read(psm, 40, 2, 11, 3, w, h);
      const uint32_t rb = gs_read_bytes(psm);
      for (uint32_t r = 0; r < h; ++r) {
        for (uint32_t c = 0; c < w; ++c) {
          const uint64_t i = src_x + uint64_t(stride) * (sr + r) + c, o = uint64_t(r) * w + c;
          if (psm == GS_PSMT4) {
            ASSERT_EQ(got[o], nibble(src, i)) << r << "," << c;
          } else {
            const uint32_t b = gs_psm_bits(psm) / 8;
            ASSERT_EQ(std::memcmp(&got[rb * o], &src[b * i], b), 0) << r << "," << c;
          }
        }
      }
    }
  }
}

// Calls that must do nothing: the whole memory and the destination stay as they were.
TEST_F(GsMem, RejectedCallsChangeNothing) {
  fill_random(99);
  const bytes before = snapshot();
  const bytes big(64 * 1024, 0x77);
  struct row {
    const char* what;
    uint32_t psm, w, h;
    size_t src_len;
    uint32_t stride, src_x, src_row;
    int result;
  };
  const row rows[] = {
      {"unsupported format", 3, 4, 4, big.size(), 4, 0, 0, -1},
      {"wider than 2048", GS_PSMT8, 2049, 1, big.size(), 2049, 0, 0, -1},
      {"height 0", GS_PSMCT32, 4, 0, big.size(), 4, 0, 0, 0},
      {"width 0", GS_PSMCT32, 0, 4, big.size(), 0, 0, 0, 0},
      {"source a byte short", GS_PSMCT24, 5, 3, 44, 5, 0, 0, -1},
      {"PSMT4 source a byte short", GS_PSMT4, 3, 3, 4, 3, 0, 0, -1},
      {"source window past the end", GS_PSMCT16, 4, 4, 32, 8, 5, 0, -1},
      {"source index past 2^64", GS_PSMT8, 1, 3, big.size(), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(gs_write_sub(&g, r.psm, 0, 2, 0, 0, r.w, r.h, std::span(big.data(), r.src_len), r.stride,
                           r.src_x, r.src_row),
              r.result);
    ASSERT_TRUE(snapshot() == before);
  }
  // One byte more and the short sources are accepted.
  EXPECT_EQ(gs_write_rect(&g, GS_PSMCT24, 0, 1, 0, 0, 5, 3, std::span(big.data(), 45)), 0);
  EXPECT_EQ(gs_write_rect(&g, GS_PSMT4, 0, 1, 0, 0, 3, 3, std::span(big.data(), 5)), 0);

  bytes dst(64, 0xEE);
  EXPECT_EQ(gs_read_rect(&g, 3, 0, 1, 0, 0, 2, 2, dst), -1);
  EXPECT_EQ(gs_read_rect(&g, GS_PSMT8, 0, 1, 0, 0, 2049, 1, dst), -1);
  EXPECT_EQ(gs_read_rect(&g, GS_PSMCT24, 0, 1, 0, 0, 4, 4, dst), 0);        // exactly 64 bytes
  std::fill(dst.begin(), dst.end(), 0xEE);
  EXPECT_EQ(gs_read_rect(&g, GS_PSMCT32, 0, 1, 0, 0, 5, 4, dst), -1);       // 80 bytes needed
  EXPECT_EQ(gs_read_rect(&g, GS_PSMCT16, 0, 1, 0, 0, 5, 0, dst), 0);
  EXPECT_EQ(dst, bytes(64, 0xEE));
}

TEST(GsMemLife, InitZeroesLoadChecksSizeFreeReleases) {
  gs_local g;
  const bytes img = random_bytes(GS_MEM_SIZE, 5);
  bytes dst(4);
  EXPECT_EQ(gs_mem_load(&g, img), -1);  // not initialised
  EXPECT_EQ(gs_write_rect(&g, GS_PSMCT32, 0, 1, 0, 0, 1, 1, img), -1);
  EXPECT_EQ(gs_read_rect(&g, GS_PSMCT32, 0, 1, 0, 0, 1, 1, dst), -1);
  ASSERT_EQ(gs_mem_init(&g), 0);
  ASSERT_NE(g.bytes, nullptr);
  EXPECT_EQ(bytes(g.bytes.get(), g.bytes.get() + GS_MEM_SIZE), bytes(GS_MEM_SIZE, 0));
  EXPECT_EQ(gs_mem_load(&g, std::span(img.data(), GS_MEM_SIZE - 1)), -1);
  EXPECT_EQ(g.bytes[0], 0);
  ASSERT_EQ(gs_mem_load(&g, img), 0);
  EXPECT_EQ(std::memcmp(g.bytes.get(), img.data(), GS_MEM_SIZE), 0);
  ASSERT_EQ(gs_mem_init(&g), 0);  // again: fresh zeroed memory
  EXPECT_EQ(g.bytes[GS_MEM_SIZE - 1], 0);
  gs_mem_free(&g);
  EXPECT_EQ(g.bytes, nullptr);
  gs_mem_free(&g);
  gs_mem_free(nullptr);
  EXPECT_EQ(gs_mem_init(nullptr), -1);
}

// ---- colours and palettes -----------------------------------------------------------------------

TEST(GsColour, Ct16ToRgba) {
  struct row {
    uint16_t c;
    uint8_t ta0, ta1;
    uint32_t rgba;
  };
  const row rows[] = {
      {0x0000, 0x11, 0x99, 0x11000000}, {0x801F, 0x00, 0x80, 0x800000F8}, {0x7FFF, 0x40, 0x80, 0x40F8F8F8},
      {0x03E0, 0x00, 0x80, 0x0000F800}, {0x7C00, 0x00, 0x80, 0x00F80000}, {0x8421, 0x00, 0xA0, 0xA0080808},
      {0xFFFF, 0x12, 0x34, 0x34F8F8F8},
  };
  for (const row& r : rows) EXPECT_EQ(gs_ct16_rgba(r.c, r.ta0, r.ta1), r.rgba) << std::hex << r.c;
}

class GsClut : public GsMem {
 protected:
  void SetUp() override {
    GsMem::SetUp();
    clut.fill(0xEEEE);
  }
  // A palette rectangle at cbp (buffer width 1) whose pixel p holds a value made from p.
  static uint32_t word_of(uint32_t p) { return (p * 7 + 1) << 16 | (p + 0x100); }
  static uint16_t half_of(uint32_t p) { return uint16_t(p * 0x101 + 3); }
  void put_palette(uint32_t cpsm, uint32_t cbp, uint32_t w, uint32_t h) {
    bytes src(size_t(w) * h * 4);
    for (uint32_t p = 0; p < w * h; ++p) {
      if (cpsm == GS_PSMCT16) le_put_u16(&src[2 * p], half_of(p));
      else le_put_u32(&src[4 * p], word_of(p));
    }
    ASSERT_EQ(gs_write_rect(&g, cpsm == GS_PSMCT16 ? GS_PSMCT16 : GS_PSMCT32, cbp, 1, 0, 0, w, h, src), 0);
  }
  std::array<uint16_t, GS_CLUT_SIZE> clut;
};

// Entry k of a 256-entry palette is the rectangle's pixel k with bits 3 and 4 swapped.
TEST_F(GsClut, T8PaletteSwapsBits3And4) {
  put_palette(GS_PSMCT32, 300, 16, 16);
  gs_clut_load(clut, &g, GS_PSMT8, GS_PSMCT32, 300, 0);
  const std::pair<uint32_t, uint32_t> entry_pixel[] = {{0, 0},    {7, 7},     {8, 16},    {15, 23},  {16, 8},
                                                       {24, 24},  {40, 48},   {48, 40},   {200, 208}, {255, 255}};
  for (auto [k, p] : entry_pixel) {
    EXPECT_EQ(clut[k], uint16_t(word_of(p))) << k;
    EXPECT_EQ(clut[256 + k], uint16_t(word_of(p) >> 16)) << k;
  }
  std::array<uint32_t, 256> rgba{};
  gs_clut_read(clut, GS_PSMT8, GS_PSMCT32, 0, 0, rgba);
  EXPECT_EQ(rgba[8], word_of(16));
  EXPECT_EQ(rgba[16], word_of(8));
  EXPECT_EQ(rgba[255], word_of(255));
}

// A 16-entry palette is an 8 x 2 rectangle in plain order; the GS's column order places pixel
// (0, 1), entry 8, in the palette block's third word.
TEST_F(GsClut, T4PaletteFromRawBlockBytes) {
  const uint32_t cbp = 77;
  le_put_u32(mem() + cbp * 256 + 0, 0xA0A0A0A0);   // pixel (0, 0)
  le_put_u32(mem() + cbp * 256 + 4, 0xA1A1A1A1);   // pixel (1, 0)
  le_put_u32(mem() + cbp * 256 + 8, 0xA8A8A8A8);   // pixel (0, 1)
  le_put_u32(mem() + cbp * 256 + 16, 0xA2A2A2A2);  // pixel (2, 0)
  gs_clut_load(clut, &g, GS_PSMT4, GS_PSMCT32, cbp, 1);
  // CSA 1 fills clut[16..31] and clut[272..287]; nothing else.
  for (uint32_t i = 0; i < GS_CLUT_SIZE; ++i) {
    if ((i >= 16 && i < 32) || (i >= 272 && i < 288)) continue;
    ASSERT_EQ(clut[i], 0xEEEE) << i;
  }
  EXPECT_EQ(clut[16], 0xA0A0);
  EXPECT_EQ(clut[17], 0xA1A1);
  EXPECT_EQ(clut[18], 0xA2A2);
  EXPECT_EQ(clut[24], 0xA8A8);
  EXPECT_EQ(clut[272 + 8], 0xA8A8);
  EXPECT_EQ(clut[19], 0);

  std::array<uint32_t, 256> rgba;
  rgba.fill(0xDEADBEEF);
  gs_clut_read(clut, GS_PSMT4, GS_PSMCT32, 1, 0, rgba);
  EXPECT_EQ(rgba[0], 0xA0A0A0A0u);
  EXPECT_EQ(rgba[8], 0xA8A8A8A8u);
  for (uint32_t k = 16; k < 256; ++k) ASSERT_EQ(rgba[k], 0xDEADBEEFu) << "entry " << k << " written";
}

TEST_F(GsClut, SixteenBitPalettesAndTheirWrap) {
  // A 16-entry 16-bit palette at CSA 3 fills clut[48..63].
  put_palette(GS_PSMCT16, 500, 8, 2);
  gs_clut_load(clut, &g, GS_PSMT4, GS_PSMCT16, 500, 3);
  for (uint32_t i = 0; i < GS_CLUT_SIZE; ++i) {
    if (i >= 48 && i < 64) {
      EXPECT_EQ(clut[i], half_of(i - 48)) << i;
    }
    else ASSERT_EQ(clut[i], 0xEEEE) << i;
  }
  // A 256-entry one at CSA 20 starts at 320 and wraps round to clut[0..63].
  put_palette(GS_PSMCT16, 600, 16, 16);
  gs_clut_load(clut, &g, GS_PSMT8, GS_PSMCT16, 600, 20);
  EXPECT_EQ(clut[320], half_of(0));
  EXPECT_EQ(clut[320 + 8], half_of(16));
  EXPECT_EQ(clut[511], half_of(191));  // both bits set: entry 191 is pixel 191
  EXPECT_EQ(clut[0], half_of(192));
  EXPECT_EQ(clut[63], half_of(255));
  EXPECT_EQ(clut[64], 0xEEEE);
}

TEST_F(GsClut, ThirtyTwoBitCsaCountsModulo16) {
  put_palette(GS_PSMCT32, 40, 16, 16);
  std::array<uint16_t, GS_CLUT_SIZE> other;
  gs_clut_load(clut, &g, GS_PSMT8, GS_PSMCT32, 40, 0);
  other.fill(0xEEEE);
  gs_clut_load(other, &g, GS_PSMT8, GS_PSMCT32, 40, 16);
  EXPECT_EQ(clut, other);
  // A 24-bit palette reads the same words as a 32-bit one.
  other.fill(0xEEEE);
  gs_clut_load(other, &g, GS_PSMT8, GS_PSMCT24, 40, 0);
  EXPECT_EQ(clut, other);
  // 32-bit CSA 15 with 256 entries: the low halves wrap inside 0..255, the high inside 256..511.
  clut.fill(0xEEEE);
  gs_clut_load(clut, &g, GS_PSMT8, GS_PSMCT32, 40, 15);
  EXPECT_EQ(clut[240], uint16_t(word_of(0)));
  EXPECT_EQ(clut[496], uint16_t(word_of(0) >> 16));
  EXPECT_EQ(clut[0], uint16_t(word_of(16 ^ 0x18)));  // entry 16 = pixel 8
  EXPECT_EQ(clut[256], uint16_t(word_of(8) >> 16));
}

TEST_F(GsClut, ReadPicksTheRightSlots) {
  for (uint32_t i = 0; i < GS_CLUT_SIZE; ++i) clut[i] = uint16_t(i * 3 + 1);
  std::array<uint32_t, 256> rgba;

  // 32-bit, 16 entries at CSA 3: clut[48..63] with clut[304..319] above them.
  rgba.fill(0);
  gs_clut_read(clut, GS_PSMT4, GS_PSMCT32, 3, 0, rgba);
  EXPECT_EQ(rgba[0], uint32_t(48 * 3 + 1) | uint32_t(304 * 3 + 1) << 16);
  EXPECT_EQ(rgba[15], uint32_t(63 * 3 + 1) | uint32_t(319 * 3 + 1) << 16);
  EXPECT_EQ(rgba[16], 0u);

  // 16-bit: through gs_ct16_rgba with TA0 from bits 0..7 and TA1 from bits 32..39 only; CSA 31 of a
  // 256-entry palette wraps to the start of the buffer.
  clut[496] = 0x0000;
  clut[497] = 0x801F;
  clut[0] = 0x7C00;
  const uint64_t texa = 0xFF0000A000008030ull;  // AEM (bit 15) set, and ignored
  rgba.fill(0);
  gs_clut_read(clut, GS_PSMT8, GS_PSMCT16, 31, texa, rgba);
  EXPECT_EQ(rgba[0], 0x30000000u);
  EXPECT_EQ(rgba[1], 0xA00000F8u);
  EXPECT_EQ(rgba[16], 0x30F80000u);
  EXPECT_EQ(rgba[255], gs_ct16_rgba(clut[239], 0x30, 0xA0));
}

}  // namespace gs_mem_test
