// PXF expansion, proved by the bytes it leaves in the texture work area and its load-meter marks.
#include "game/draw/pxf_expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/rows/pxf_expand.h"
#include "game/draw/meter.h"
#include "game/system/rows/meter.h"
#include "testing/core_kit.h"

namespace pxf_expand_test {

using bytes = std::vector<uint8_t>;

// The image is built here: the header fields at +0, +2 and +4, and the data after the 16-byte
// header.
constexpr uint32_t kSource = 0x100000;
const uint32_t kStage = brc_test::row_addr(brc_sym_pxf_area);
const uint32_t kStageEnd = kStage + 0x300000;
// Starting 0x1000 into the work area leaves room for every case's output without reaching the
// area's end.
const uint32_t kDest = kStage + 0x1000;

bytes cat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Byte i is seed + 7i, wrapping at 256, so neighbouring bytes differ and a misplaced copy shows.
bytes pattern(uint32_t n, uint8_t seed) {
  bytes out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = uint8_t(seed + 7 * i);
  return out;
}
bytes zeros(uint32_t n) { return bytes(n, 0); }
bytes le32(std::initializer_list<uint32_t> words) {
  bytes out;
  for (uint32_t w : words)
    for (int b = 0; b < 4; ++b) out.push_back(uint8_t(w >> (8 * b)));
  return out;
}
bytes le16(std::initializer_list<uint16_t> values) {
  bytes out;
  for (uint16_t v : values) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  }
  return out;
}

class Pxf : public ::testing::Test {
 protected:
  // Both rows are placed before the meter is reset, so each test starts with no marks.
  void SetUp() override {
    t.place(brc_sym_pxf_area);
    t.place(brc_sym_meter_marks);
    MeterReset(c);
  }
  void image(uint16_t format, uint16_t w, uint16_t h, const bytes& data) {
    c.st_u16(kSource, format);
    c.st_u16(kSource + 2, w);
    c.st_u16(kSource + 4, h);
    for (uint32_t i = 0; i < data.size(); ++i) c.st_u8(kSource + 16 + i, data[i]);
  }
  bytes read(uint32_t at, uint32_t n) {
    bytes out(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = c.ld_u8(at + i);
    return out;
  }

  brc_test::test_core t;
  Core& c = t.c;
};

// A format's low byte is the pixel format, bits 8-11 are the palette, bits 12-13 the scheme and
// bit 14 run-length. For example, 0x4113 is a run-length 8-bit image with palette 0x100, which
// copies no palette bytes.
TEST_F(Pxf, EverySchemeExpandsToItsTexels) {
  const bytes pal512 = pattern(512, 3), pal1024 = pattern(1024, 5), pal64 = pattern(64, 9), pal32 = pattern(32, 11);
  struct Case {
    const char* name;
    uint16_t format, w, h;
    bytes data, out;  // out: every byte written; the byte after it keeps what the area held
  };
  const Case cases[] = {
      {"width 0", 0x1000, 0, 4, {1, 2, 3}, {}},
      {"height 0", 0x1000, 4, 0, {1, 2, 3}, {}},
      {"32-bit copy", 0x0000, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"32-bit RGB", 0x1000, 2, 1, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, le32({0x80302010, 0x80605040})},
      {"32-bit bitmap", 0x2000, 8, 1, {0xA0, 1, 2, 3, 4, 5, 6}, le32({0x80030201, 0, 0x80060504, 0, 0, 0, 0, 0})},
      {"32-bit bitmap of 4 texels: a whole group, colours right after n / 8 = 0 bytes", 0x2000, 4, 1,
       {0x80, 0x11, 0x22}, le32({0x80221180, 0, 0, 0, 0, 0, 0, 0})},
      {"32-bit alpha plane", 0x3000, 2, 1, {0x00, 0x40, 7, 8, 9}, le32({0, 0x40090807})},
      {"16-bit copy", 0x0002, 2, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"16-bit scheme 3 copies", 0x3002, 2, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"16-bit bit 7 set", 0x1002, 2, 1, {0x00, 0x7C, 0x01, 0x80}, le16({0x7C80, 0x8081})},
      {"16-bit bitmap", 0x2002, 4, 2, cat({{0x81}, le16({0x1234, 0x0001})}), le16({0x9234, 0, 0, 0, 0, 0, 0, 0x8001})},
      {"8-bit, 32-bit palette, plain", 0x0013, 4, 1, cat({pal1024, {1, 2, 3, 4}}), cat({pal1024, {1, 2, 3, 4}})},
      {"8-bit, 16-bit palette, plain", 0x0213, 4, 1, cat({pal512, {1, 2, 3, 4}}), cat({pal512, {1, 2, 3, 4}})},
      {"8-bit n = 6 without run-length: one whole word", 0x0113, 3, 2, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
      {"8-bit n = 3: no whole word", 0x0113, 3, 1, {1, 2, 3}, {}},
      {"run-length 0x41 at the start: four zeros", 0x4113, 4, 1, {0x41}, zeros(4)},
      {"run-length literals", 0x4113, 3, 1, {0x02, 0xA, 0xB, 0xC}, {0xA, 0xB, 0xC}},
      {"run-length repeat of the last literal", 0x4113, 7, 1, {0x00, 0x55, 0x43}, bytes(7, 0x55)},
      {"run-length last run written whole", 0x4113, 3, 1, {0x01, 0xA, 0xB, 0x40}, {0xA, 0xB, 0xB, 0xB, 0xB}},
      {"4-bit, 32-bit palette", 0x0014, 4, 2, cat({pal64, {1, 2, 3, 4}}), cat({pal64, {1, 2, 3, 4}})},
      {"4-bit, 16-bit palette, one index byte", 0x0214, 2, 1, cat({pal32, {1}}), pal32},
      {"4-bit run-length after the palette", 0x4214, 4, 1, cat({pal32, {0x01, 0xA, 0xB}}), cat({pal32, {0xA, 0xB}})},
      {"another pixel format", 0x1001, 4, 4, {1, 2, 3, 4}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Fills 0x800 bytes with 0xEE, enough to cover the largest expected output, so the byte just
    // after it shows whether anything more was written.
    c.fill(kDest, 0xEE, 0x800);
    image(k.format, k.w, k.h, k.data);
    PXF_Uncompress(c, kDest, kSource);
    EXPECT_EQ(read(kDest, uint32_t(k.out.size())), k.out);
    EXPECT_EQ(c.ld_u8(kDest + uint32_t(k.out.size())), 0xEE) << "nothing more written";
  }
}

// The bytes read_pix8 writes and the end it returns: whole words of a plain image, runs of a
// run-length one (a repeat takes the last literal byte, 0 before any; the last run is written whole).
TEST_F(Pxf, ReadPix8WritesRunsOrWholeWords) {
  constexpr uint8_t A = 0xA1, B = 0xB2, C = 0xC3;
  struct Case {
    const char* name;
    uint32_t format;
    int32_t count;
    bytes data;
    bytes out;
  };
  const Case cases[] = {
      {"ten plain bytes: two words", 0x0000, 10, pattern(10, 1), pattern(8, 1)},
      {"three plain bytes: none", 0x0000, 3, pattern(3, 1), {}},
      {"a literal run of three, then the last one three times", 0x4000, 6, {0x02, A, B, C, 0x40}, {A, B, C, C, C, C}},
      {"a repeat before any literal repeats 0", 0x4000, 3, {0x40}, {0, 0, 0}},
      {"nothing asked", 0x4000, 0, {0x02, A, B, C}, {}},
      {"the last run whole", 0x4000, 1, {0x02, A, B, C}, {A, B, C}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.fill(kDest, 0xEE, 16);
    for (uint32_t i = 0; i < k.data.size(); ++i) c.st_u8(kSource + i, k.data[i]);
    // read_pix8 returns the address just past its last byte written.
    EXPECT_EQ(read_pix8(c, kDest, kSource, k.format, k.count), kDest + uint32_t(k.out.size()));
    EXPECT_EQ(read(kDest, uint32_t(k.out.size())), k.out);
    EXPECT_EQ(c.ld_u8(kDest + uint32_t(k.out.size())), 0xEE) << "nothing more written";
  }
}

TEST_F(Pxf, TheExpansionIsOneMarkOnTheLoadMeter) {
  // The counter stands in for the clock. The first colour change opens mark 1 at 10, and the
  // expansion closes it at 20.
  c.st_u32(brc_sym_T0_COUNT, 10);
  MeterColorChange(c, 0xFFFF00);  // mark 1 open, yellow
  c.st_u32(brc_sym_T0_COUNT, 20);
  image(0x1000, 1, 1, {1, 2, 3});
  PXF_Uncompress(c, kDest, kSource);
  const uint32_t marks = brc_test::row_addr(brc_sym_meter_marks);
  // Three marks: the interrupted one, the expansion's green one, and the yellow one that restoring
  // the old colour reopens. The clock does not move during the expansion, so mark 2 also ends at
  // 20.
  EXPECT_EQ(c.ld_s32(brc_sym_meter_count), 3);
  EXPECT_EQ(c.ld(marks, MeterMarks::colour.at(2)), 0x00FF00u) << "the expansion's own mark";
  EXPECT_EQ(c.ld(marks, MeterMarks::colour.at(3)), 0xFFFF00u) << "the mark it interrupted goes on";
  EXPECT_EQ(c.ld(marks, MeterMarks::end.at(1)), 20u);
  EXPECT_EQ(c.ld(marks, MeterMarks::end.at(2)), 20u);
}

TEST_F(Pxf, AWritePastTheWorkAreaTraps) {
  struct Case {
    const char* name;
    uint32_t dest;
    uint16_t format, w, h;
    bytes data;
    const char* trap;
  };
  const char* past = "PXF_Uncompress: an image would be written past the texture work area";
  // A bitmap of 4 texels still writes a whole group of 8 × 4 = 32 bytes, so it fits at end - 32
  // but traps at end - 16. A case with no trap text expects the call to finish without trapping.
  const Case cases[] = {
      {"a copy ending at the end", kStageEnd - 8, 0x0000, 2, 1, pattern(8, 1), ""},
      {"a copy one texel longer", kStageEnd - 8, 0x0000, 3, 1, pattern(12, 1), past},
      {"a bitmap's whole group past the end", kStageEnd - 16, 0x2000, 4, 1, {0, 0}, past},
      {"a bitmap's whole group ending at the end", kStageEnd - 32, 0x2000, 4, 1, {0, 0}, ""},
      {"index bytes past the end", kStageEnd - 4, 0x0113, 8, 1, pattern(8, 1),
       "read_pix8: index bytes would be written past the texture work area"},
      {"a last run past the end", kStageEnd - 2, 0x4113, 2, 1, {0x40},
       "read_pix8: index bytes would be written past the texture work area"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A word just past the area whose survival shows that a trapping write stores nothing beyond
    // the end.
    c.st_u32(kStageEnd, 0x5E5E5E5E);
    image(k.format, k.w, k.h, k.data);
    EXPECT_EQ(brc_test::trap_what([&] { PXF_Uncompress(c, k.dest, kSource); }), k.trap);
    EXPECT_EQ(c.ld_u32(kStageEnd), 0x5E5E5E5Eu) << "the palette staging after the area is untouched";
  }
}

}  // namespace pxf_expand_test
