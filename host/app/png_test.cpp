#include "host/app/png.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/disc_kit.h"
#include "testing/fs_fault.h"

namespace png_test {

namespace fs = std::filesystem;
using brc_test::bytes;
using brc_test::pattern;
using brc_test::python_with_pil;
using brc_test::quote;
using brc_test::read_file;
using brc_test::run;
using brc_test::temp_dir;

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Checks every chunk's CRC with zlib's, then decodes the picture with PIL (whose zlib checks the
// Adler-32) and writes its RGB bytes to out.
constexpr const char* kDecoder = R"(
import struct, sys, zlib
from PIL import Image
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
pos = 8
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    (crc,) = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
    assert crc == zlib.crc32(kind + body), 'CRC of ' + kind.decode()
    pos += 12 + length
image = Image.open(sys.argv[1])
image.load()
assert image.mode == 'RGB', image.mode
open(sys.argv[2], 'wb').write(image.tobytes())
print(image.size[0], image.size[1])
)";

// The stored deflate blocks of a written file, as the format lays them out.
struct layout {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colour = 0, compression = 0, filter = 0, interlace = 0;
  uint32_t idat_length = 0;
  int idat_count = 0;
  std::vector<uint32_t> blocks;  // each block's length
  bool finals_ok = true;         // only the last block is marked final, every length's complement matches
  bytes image;                   // the concatenated block data
  bool ends_with_iend = false;
};

layout parse(const bytes& file) {
  layout out;
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_EQ(std::memcmp(file.data(), sig, 8), 0);
  size_t pos = 8;
  while (pos + 12 <= file.size()) {
    const uint32_t length = be32(&file[pos]);
    const std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
    const uint8_t* data = &file[pos + 8];
    if (pos + 12 + length > file.size()) break;
    if (type == "IHDR" && length == 13) {
      out.width = be32(data);
      out.height = be32(data + 4);
      out.depth = data[8];
      out.colour = data[9];
      out.compression = data[10];
      out.filter = data[11];
      out.interlace = data[12];
    } else if (type == "IDAT") {
      ++out.idat_count;
      out.idat_length = length;
      EXPECT_EQ(data[0], 0x78);
      EXPECT_EQ(data[1], 0x01);
      size_t at = 2;
      while (at + 5 <= length - 4) {
        const uint8_t final_flag = data[at];
        const uint32_t len = data[at + 1] | data[at + 2] << 8;
        const uint32_t nlen = data[at + 3] | data[at + 4] << 8;
        if ((len ^ 0xFFFF) != nlen) out.finals_ok = false;
        out.blocks.push_back(len);
        out.image.insert(out.image.end(), data + at + 5, data + at + 5 + len);
        at += 5 + len;
        if (final_flag != (at == length - 4 ? 1 : 0)) out.finals_ok = false;
      }
      EXPECT_EQ(at, length - 4u) << "the Adler-32 follows the last block";
    } else if (type == "IEND") {
      out.ends_with_iend = length == 0 && pos + 12 == file.size();
    }
    pos += 12 + length;
  }
  return out;
}

// The RGB bytes of RGBA pixels.
bytes rgb_of(const bytes& rgba) {
  bytes rgb;
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);
  return rgb;
}

TEST(PngWrite, DecodesToTheInputAndLaysOutStoredBlocks) {
  struct size_case {
    uint32_t width, height;
    std::vector<uint32_t> blocks;  // expected stored-block lengths
  };
  std::vector<uint32_t> vga(13, 65535);
  vga.push_back(8653);  // 448 rows of 1,921 bytes = 860,608
  const size_case cases[] = {
      {1, 1, {4}},
      {7, 3, {66}},
      {640, 448, vga},
      {23000, 3, {65535, 65535, 65535, 10398}},  // rows of 69,001 bytes cross the blocks
  };
  const std::string python = python_with_pil();
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::to_string(tc.width) + "x" + std::to_string(tc.height));
    temp_dir dir;
    const fs::path path = dir.file("frame.png");
    const bytes rgba = pattern(size_t(tc.width) * tc.height * 4, tc.width * 31 + tc.height);
    ASSERT_EQ(png_write_rgba(path.c_str(), rgba.data(), tc.width, tc.height), 0);
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));

    const layout l = parse(read_file(path));
    EXPECT_EQ(l.width, tc.width);
    EXPECT_EQ(l.height, tc.height);
    EXPECT_EQ((std::vector<int>{l.depth, l.colour, l.compression, l.filter, l.interlace}),
              (std::vector<int>{8, 2, 0, 0, 0}));
    EXPECT_EQ(l.idat_count, 1);
    EXPECT_EQ(l.blocks, tc.blocks);
    EXPECT_TRUE(l.finals_ok);
    EXPECT_TRUE(l.ends_with_iend);
    uint64_t total = 0;
    for (uint32_t b : tc.blocks) total += b;
    EXPECT_EQ(l.idat_length, 2 + total + 5 * tc.blocks.size() + 4);
    // Each row: filter byte 0, then R, G, B.
    const size_t row = 1 + size_t(tc.width) * 3;
    ASSERT_EQ(l.image.size(), row * tc.height);
    const bytes rgb = rgb_of(rgba);
    for (uint32_t y = 0; y < tc.height; ++y) {
      ASSERT_EQ(l.image[y * row], 0) << "row " << y;
      ASSERT_EQ(std::memcmp(&l.image[y * row + 1], &rgb[y * (row - 1)], row - 1), 0) << "row " << y;
    }

    if (python.empty()) continue;
    const fs::path script = dir.file("decode.py"), out = dir.file("pixels.rgb");
    brc_test::write_file(script, kDecoder);
    const auto r = run(python + " " + quote(script) + " " + quote(path) + " " + quote(out));
    ASSERT_TRUE(r.ok()) << r.log;
    EXPECT_EQ(r.log, std::to_string(tc.width) + " " + std::to_string(tc.height) + "\n");
    EXPECT_TRUE(read_file(out) == rgb) << "PIL decodes other pixels";
  }
  if (python.empty()) {
    if (brc_test::tools_required()) FAIL() << "no python3 with PIL: the pictures were not decoded (python3-pil)";
    GTEST_SKIP() << "no python3 with PIL: the pictures were not decoded (python3-pil)";
  }
}

TEST(PngWrite, Failures) {
  temp_dir dir;
  const bytes px = pattern(16, 1);
  // No folder.
  EXPECT_EQ(png_write_rgba(dir.file("absent/f.png").c_str(), px.data(), 2, 2), -1);
  EXPECT_FALSE(fs::exists(dir.file("absent")));
  // No pixels to write, or more than one IDAT chunk can hold: refused before a pixel is read.
  EXPECT_EQ(png_write_rgba(dir.file("z.png").c_str(), px.data(), 0, 2), -1);
  EXPECT_EQ(png_write_rgba(dir.file("z.png").c_str(), px.data(), 2, 0), -1);
  EXPECT_EQ(png_write_rgba(dir.file("z.png").c_str(), px.data(), 1u << 20, 1u << 10), -1);
  EXPECT_EQ(png_write_rgba(dir.file("z.png").c_str(), px.data(), 0x80000000u, 1), -1);
  EXPECT_FALSE(fs::exists(dir.file("z.png")));
  // A picture already there stays whole when the new one cannot be written.
  const fs::path kept = dir.file("kept.png");
  ASSERT_EQ(png_write_rgba(kept.c_str(), px.data(), 2, 2), 0);
  const bytes before = read_file(kept);
  fs::create_directory(kept.string() + ".tmp");
  const bytes other = pattern(16, 2);
  EXPECT_EQ(png_write_rgba(kept.c_str(), other.data(), 2, 2), -1);
  EXPECT_EQ(read_file(kept), before);
  fs::remove(kept.string() + ".tmp");
  // A full disk at the signature, in the image data or at the last chunk: the reason is the disk's,
  // and neither the picture nor its temporary file is left.
  const bytes big = pattern(64 * 48 * 4, 3);
  for (uint64_t room : {uint64_t(0), uint64_t(100), uint64_t(64 * 48 * 3 + 60)}) {
    brc_test::full_disk full(room);
    errno = 0;
    EXPECT_EQ(png_write_rgba(dir.file("full.png").c_str(), big.data(), 64, 48), -1) << room;
    EXPECT_EQ(errno, ENOSPC) << room;
    EXPECT_GE(full.refused(), 1) << room;
    EXPECT_FALSE(fs::exists(dir.file("full.png"))) << room;
    EXPECT_FALSE(fs::exists(dir.file("full.png.tmp"))) << room;
  }
}

TEST(PngChecksums, KnownValuesChainingAndLongRuns) {
  const auto text = [](const char* s) { return reinterpret_cast<const uint8_t*>(s); };
  // The check values of the CRC-32 and Adler-32 definitions.
  EXPECT_EQ(png_crc32(0, text("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(png_crc32(0, nullptr, 0), 0u);
  EXPECT_EQ(png_crc32(png_crc32(0, text("1234"), 4), text("56789"), 5), 0xCBF43926u);
  EXPECT_EQ(png_adler32(1, text("Wikipedia"), 9), 0x11E60398u);
  EXPECT_EQ(png_adler32(png_adler32(1, text("Wiki"), 4), text("pedia"), 5), 0x11E60398u);
  // The IEND chunk's CRC as every PNG file ends with it.
  EXPECT_EQ(png_crc32(0, text("IEND"), 4), 0xAE426082u);

  // Long runs of the largest bytes, against the sums taken modulo at every byte.
  for (size_t n : {size_t(5551), size_t(5552), size_t(5553), size_t(1) << 20}) {
    SCOPED_TRACE(n);
    bytes data(n, 0xFF);
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
      a = (a + byte) % 65521;
      b = (b + a) % 65521;
    }
    EXPECT_EQ(png_adler32(1, data.data(), n), b << 16 | a);
  }
}

TEST(PngChunk, LengthTypeDataCrc) {
  temp_dir dir;
  const fs::path path = dir.file("chunk");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const uint8_t data[3] = {1, 2, 3};
  EXPECT_EQ(png_chunk(f, "tEXt", data, 3), 0);
  EXPECT_EQ(png_chunk(f, "IEND", nullptr, 0), 0);
  std::fclose(f);
  const bytes expected = {0, 0, 0, 3, 't', 'E', 'X', 't', 1, 2, 3, 0x9C, 0x1D, 0x5A, 0x57,
                          0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_EQ(read_file(path), expected);
}

}  // namespace png_test
