// The debug text printer, proved by the words it leaves in packet 3 and the sends it makes, and
// set_char2num by the text it writes.
#include "game/draw/debug_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/packet.h"
#include "game/draw/rows/debug_text.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"

namespace debug_text_test {

using words_t = std::vector<uint64_t>;
using brc_test::bytes;

const uint32_t kFonts = brc_test::row_addr(brc_sym_text_fonts), kColour = brc_test::row_addr(brc_sym_text_colour);
constexpr uint64_t kTex0 = 0x301460059D40A301;
constexpr uint64_t kImageTag = 0x0800000000000000 | 0x8000;  // IMAGE with EOP; NLOOP added

// One glyph as the packet holds it, read back into its character and cell.
struct glyph_t {
  int32_t code, column, row;
  bool operator==(const glyph_t&) const = default;
};
void PrintTo(const glyph_t& g, std::ostream* os) { *os << "'" << char(g.code) << "' at (" << g.column << ", " << g.row << ")"; }

class DebugText : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::prepare(c);
    t.place(brc_sym_text_fonts, kFonts);
    t.place(brc_sym_text_colour, kColour);
    PacketInit(c);
    PacketBegin(c);
    t.take_log();
  }
  uint32_t write3() const { return draw_kit::write_of(c, 3); }

  // A print from `at`: checks the cnt tag, the header with this RGBAQ and the glyph tag for n, and
  // returns the glyphs after them, each checked to span 8x8 texels and one 16x16 cell at the depth.
  std::vector<glyph_t> print_at(uint32_t at, uint64_t rgbaq, int32_t n) {
    const words_t head = draw_kit::words(c, at, at + 14 * 8);
    const words_t want = {0x10000000, 0,
                          0x1000000000000004, 0xE,
                          0x156, 0x00,
                          0x8000000044, 0x42,
                          kTex0, 0x06,
                          rgbaq, 0x01,
                          uint64_t(n) | uint64_t(4) << 60 | uint64_t(1) << 58, 0x5353};  // NREG 4, REGLIST
    EXPECT_EQ(head, want) << "the cnt tag, header and glyph tag";
    std::vector<glyph_t> out;
    for (uint32_t a = at + 14 * 8; a < write3(); a += 32) {
      const uint64_t uv0 = c.ld_u64(a), xyz0 = c.ld_u64(a + 8), uv1 = c.ld_u64(a + 16), xyz1 = c.ld_u64(a + 24);
      EXPECT_EQ(uv1 - uv0, 0x800080u) << "8 x 8 texels";
      EXPECT_EQ(xyz1 - xyz0, 0x1000100u) << "16 x 16 pixels";
      EXPECT_EQ(xyz0 >> 32, 0x09F0D17Fu);
      EXPECT_EQ(uv0 & 0xFFFFFFFFF87FF87F, 0u) << "a glyph's corner";
      const int32_t x = int32_t(xyz0 & 0xFFFF), y = int32_t((xyz0 >> 16) & 0xFFFF);
      EXPECT_EQ((x - 0x6C00) % 256, 0);
      EXPECT_EQ((y - 0x7900) % 256, 0);
      out.push_back({int32_t(uv0 & 0xFFFF) / 128 + 16 * (int32_t(uv0 >> 16) / 128), (x - 0x6C00) / 256,
                     (y - 0x7900) / 256});
    }
    return out;
  }

  brc_test::test_host t;
  Core& c = t.h.core;
};

TEST_F(DebugText, ColourWordsAndTheHeaderTheyGive) {
  TextColor(c, 0xAAFF8041);
  EXPECT_EQ(c.ld_s32(kColour), 0xFF) << "red";
  EXPECT_EQ(c.ld_s32(kColour + 4), 0x80) << "green";
  EXPECT_EQ(c.ld_s32(kColour + 8), 0x41) << "blue; the top byte is dropped";
  const uint32_t at = write3();
  TextPutC(c, 0, 0, 'A');  // a glyph without a header: nothing before it
  EXPECT_EQ(draw_kit::words(c, at, write3()), (words_t{0x02000080, 0x09F0D17F79006C00, 0x02800100, 0x09F0D17F7A006D00}))
      << "'A' (0x41): texel (8, 32), cell (0, 0)";
  const uint32_t at2 = write3();
  TextOpen(c, 1);
  EXPECT_EQ(print_at(at2, 0x8020407F, 1), std::vector<glyph_t>{}) << "integer halves, alpha 0x80";
}

TEST_F(DebugText, NumbersAndStringsInCells) {
  constexpr uint32_t kText = 0x100000;
  for (uint32_t i = 0; i < 4; ++i) c.st_u8(kText + i, "Hi!"[i]);
  TextColor(c, 0xFFFFFF);
  struct Case {
    const char* name;
    std::function<void()> print;
    int32_t n;
    std::vector<glyph_t> glyphs;
  };
  const Case cases[] = {
      {"42 in four: spaces at the same cell", [&] { TextPutD(c, 0, 0, 42, 4); }, 4,
       {{'2', 3, 0}, {'4', 2, 0}, {' ', 1, 0}, {' ', 1, 0}}},
      {"-7 in three: the sign and a space at one cell", [&] { TextPutD(c, 0, 0, -7, 3); }, 3,
       {{'7', 2, 0}, {'-', 1, 0}, {' ', 1, 0}}},
      {"12345 in three: the lowest digits", [&] { TextPutD(c, 0, 0, 12345, 3); }, 3,
       {{'5', 2, 0}, {'4', 1, 0}, {'3', 0, 0}}},
      {"0 in one", [&] { TextPutD(c, 6, 1, 0, 1); }, 1, {{'0', 6, 1}}},
      {"-5 in one: only the sign fits", [&] { TextPutD(c, 6, 1, -5, 1); }, 1, {{'-', 6, 1}}},
      {"the job word at column 40, row 5", [&] { TextPutD(c, 40, 5, 3, 4); }, 4,
       {{'3', 43, 5}, {' ', 42, 5}, {' ', 42, 5}, {' ', 42, 5}}},
      {"0x1F in four hexadecimal digits", [&] { TextPutX(c, 0, 0, 0x1F, 4); }, 4,
       {{'F', 3, 0}, {'1', 2, 0}, {'0', 1, 0}, {'0', 0, 0}}},
      {"hexadecimal letters", [&] { TextPutX(c, 10, 3, 0xBEEF, 2); }, 2, {{'F', 11, 3}, {'E', 10, 3}}},
      {"a string left to right", [&] { TextPutS(c, 5, 2, kText); }, 3, {{'H', 5, 2}, {'i', 6, 2}, {'!', 7, 2}}},
      {"an empty string", [&] { TextPutS(c, 5, 2, kText + 3); }, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const uint32_t at = write3();
    k.print();
    EXPECT_EQ(print_at(at, 0x807F7F7F, k.n), k.glyphs);
    // The tag stays open until the next one; closing it counts header, glyph tag and glyphs.
    packetLastCheck(c, draw_kit::record_of(c, 3));
    EXPECT_EQ(c.ld_u64(at), 0x10000000u + 6 + 2 * uint32_t(k.glyphs.size()));
  }
}

// The font list as the boot executable holds it: a record per image, the next at +size with the
// size's lowest bit cleared, a zero size at the end.
bytes font_record(uint32_t size, uint32_t dpsm, uint32_t block, int16_t w, int16_t h, uint32_t image_bytes) {
  bytes b(16 + image_bytes);
  auto put32 = [&](uint32_t at, uint32_t v) {
    for (uint32_t i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  put32(0, size);
  put32(4, dpsm);
  put32(8, block);
  b[12] = uint8_t(w), b[13] = uint8_t(uint16_t(w) >> 8), b[14] = uint8_t(h), b[15] = uint8_t(uint16_t(h) >> 8);
  for (uint32_t i = 0; i < image_bytes; ++i) b[16 + i] = uint8_t(0x10 + i);
  return b;
}
bytes cat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The image bytes font_record writes, as packet words.
words_t image_words(uint32_t n) {
  words_t out;
  for (uint32_t w = 0; w < n / 8; ++w) {
    uint64_t v = 0;
    for (uint32_t i = 0; i < 8; ++i) v |= uint64_t(uint8_t(0x10 + 8 * w + i)) << (8 * i);
    out.push_back(v);
  }
  return out;
}

TEST_F(DebugText, ReadUploadsEveryFontImageInPacket3AndSendsIt) {
  // 32 x 4 4-bit texels (DBW 1 below 64 pixels), then 128 x 1 with an odd size: 33 image bytes, of
  // which whole words are copied, and the next record 48 bytes on; a header without an image last.
  brc_test::boot_image img;
  img.data("text_fonts", kFonts,
           cat({font_record(80, 0x14, 0x1E01, 32, 4, 64), font_record(49, 0x02, 0x20, 128, 1, 32),
                font_record(16, 0x13, 0x100, 64, 2, 0), bytes(16, 0)}));
  img.write(c);
  const uint32_t buf = draw_kit::buffer_of(c, 3, 0);

  TextRead(c);

  words_t want = {0x10000000 | 24, 0};
  for (const words_t& part :
       {words_t{0x1000000000000004, 0xE, 0x1400230100000000 | uint64_t(1) << 48, 0x50, 0, 0x51, 32 | uint64_t(4) << 32,
                0x52, 0, 0x53, kImageTag | 4, 0},
        image_words(64),
        words_t{0x1000000000000004, 0xE, 0x0200052000000000 | uint64_t(2) << 48, 0x50, 0, 0x51, 128 | uint64_t(1) << 32,
                0x52, 0, 0x53, kImageTag | 2, 0},
        image_words(32),
        words_t{0x1000000000000004, 0xE, 0x1300060000000000 | uint64_t(1) << 48, 0x50, 0, 0x51, 64 | uint64_t(2) << 32,
                0x52, 0, 0x53, kImageTag, 0},
        words_t{0x70000001, 0, 0x8000, 0}})
    want.insert(want.end(), part.begin(), part.end());
  EXPECT_EQ(draw_kit::words(c, buf, buf + 8 * uint32_t(want.size())), want);
  EXPECT_EQ(t.take_log(),
            "f000000 sceDmaSync(GIF, 0, 0) = 0\nf000000 FlushCache(0)\nf000000 sceDmaSend(GIF, " + draw_kit::hex(buf) +
                ")\nf000000 sceDmaSync(GIF, 0, 0) = 0\n")
      << "packet 3 alone, waited for";
}

TEST_F(DebugText, ReadBufferWidthFromTheImageWidth) {
  const std::pair<int16_t, uint64_t> cases[] = {{32, 1}, {63, 1}, {64, 1}, {100, 1}, {128, 2}, {200, 3}, {-64, 1}};
  for (auto [w, dbw] : cases) {
    brc_test::boot_image img;
    img.data("text_fonts", kFonts, cat({font_record(16, 0, 0, w, 8, 0), bytes(16, 0)}));
    img.write(c);
    const uint32_t at = draw_kit::buffer_of(c, 3, uint32_t(draw_kit::index_of(c, 3)));
    TextRead(c);
    EXPECT_EQ(c.ld_u64(at + 32) >> 48 & 0x3F, dbw) << "width " << w;
  }
}

// A size below the header would never advance (1) or copy a negative count (2..15); a size larger
// than packet 3 meets the packet's own bound, also one so large that its count reads as negative.
TEST_F(DebugText, ReadTrapsOnASizeThatCannotBeAnImage) {
  struct Case {
    const char* name;
    bytes fonts;
    std::string trap;
  };
  const Case cases[] = {
      {"size 1 after a good record", cat({font_record(80, 0x14, 0, 32, 4, 64), font_record(1, 0, 0, 0, 0, 0)}),
       "TextRead: the font record at " + draw_kit::hex(kFonts + 80) + " gives size 1, less than its header"},
      {"size 15 first", font_record(15, 0, 0, 0, 0, 0),
       "TextRead: the font record at " + draw_kit::hex(kFonts) + " gives size 15, less than its header"},
      {"an image larger than the packet", font_record(16 + 0x10000, 0, 0, 256, 256, 0x10000),
       "packet 3: a write would pass the end of its 65536-byte buffer"},
      {"an image of 2 GiB, a negative count as a signed word", font_record(0x80000010, 0, 0, 256, 256, 0),
       "packet 3: a write would pass the end of its 65536-byte buffer"},
      {"a zero size first: an empty list", bytes(16, 0), ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    brc_test::boot_image img;
    img.data("text_fonts", kFonts, k.fonts);
    img.write(c);
    PacketBegin(c);
    EXPECT_EQ(brc_test::trap_what([&] { TextRead(c); }), k.trap);
  }
}

TEST_F(DebugText, DecimalTextOfANumber) {
  constexpr uint32_t kDest = 0x100000;
  struct Case {
    int32_t value, mode;
    std::string text;
  };
  const Case cases[] = {
      {7, 2, "07"},     {7, 1, "+7"},         {-120, 0, "120"},         {0, 0, "0"},
      {-5, 1, "-5"},    {0, 1, "+0"},         {-120, 2, "120"},         {123, 5, "00123"},
      {123, 2, "123"},  {5, 10, "0000000005"}, {5, 12, "0000000005"},   {1000000000, 0, "1000000000"},
      {2147483647, 0, "2147483647"},           {-2147483647, 1, "-2147483647"}, {100, 0, "100"},
  };
  for (const Case& k : cases) {
    c.fill(kDest, 0xEE, 16);
    set_char2num(c, k.value, kDest, k.mode);
    std::string got;
    for (uint32_t i = 0; i < 16 && c.ld_u8(kDest + i) != 0; ++i) got += char(c.ld_u8(kDest + i));
    EXPECT_EQ(got, k.text) << k.value << " mode " << k.mode;
    EXPECT_EQ(c.ld_u8(kDest + uint32_t(k.text.size()) + 1), 0xEE) << "one zero byte ends it";
  }
}

TEST_F(DebugText, CharacterTable) {
  const std::pair<int32_t, char> cases[] = {{0, ' '}, {1, 'A'}, {26, 'Z'}, {27, ','}, {28, '.'},
                                            {29, '0'}, {38, '9'}, {39, '!'}, {42, 'd'}, {43, '>'}};
  for (auto [i, ch] : cases) EXPECT_EQ(getchardatabycode(c, i), ch) << i;
}

}  // namespace debug_text_test
