/*
 * Parses a PNG held in memory, keeping only IHDR's size and the joined IDAT data. It then unwraps
 * stored deflate blocks and strips each row's filter byte, leaving top-down RGB triples. Any
 * layout it does not expect yields an empty picture.
 */
#include "testing/stored_png.h"

#include <cstring>
#include <string>

#include "testing/disc_kit.h"

namespace brc_test {

stored_png read_stored_png(std::span<const uint8_t> f) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (f.size() < 8 || std::memcmp(f.data(), sig, 8) != 0) return {};
  auto be32 = [&](size_t at) {
    return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
  };
  stored_png p;
  bytes z;  // the zlib stream, from every IDAT chunk
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC; the CRC is not
  // checked.
  for (size_t at = 8; at + 12 <= f.size();) {
    const uint32_t len = be32(at);
    if (at + 12 + len > f.size()) return {};
    const std::string type(reinterpret_cast<const char*>(&f[at + 4]), 4);
    const uint8_t* d = &f[at + 8];
    if (type == "IHDR") {
      if (len < 13) return {};
      p.w = be32(at + 8);
      p.h = be32(at + 12);
      // Byte 8 is the bit depth and byte 9 the color type.
      if (d[8] != 8 || d[9] != 2) return {};  // 8-bit RGB only
    } else if (type == "IDAT") {
      z.insert(z.end(), d, d + len);
    }
    at += 12 + len;
  }
  bytes raw;
  size_t at = 2;  // past the zlib header
  for (bool last = false; !last;) {
    // Bits 1-2 of a block's header byte must be 0 (stored). LEN is little-endian, and NLEN is
    // skipped.
    if (at + 5 > z.size() || (z[at] & 6) != 0) return {};  // stored blocks only
    last = z[at] & 1;
    const size_t len = size_t(z[at + 1] | z[at + 2] << 8);
    if (at + 5 + len > z.size()) return {};
    raw.insert(raw.end(), z.begin() + ptrdiff_t(at + 5), z.begin() + ptrdiff_t(at + 5 + len));
    at += 5 + len;
  }
  // For example, a width of 4 gives 13-byte rows: a filter byte followed by 12 colour bytes.
  const size_t row = size_t(p.w) * 3 + 1;
  if (raw.size() % row != 0 || raw.size() / row != p.h) return {};
  for (uint32_t y = 0; y < p.h; ++y) {
    if (raw[y * row] != 0) return {};  // filter None
    p.rgb.insert(p.rgb.end(), raw.begin() + ptrdiff_t(y * row + 1), raw.begin() + ptrdiff_t((y + 1) * row));
  }
  return p;
}

stored_png read_stored_png(const std::filesystem::path& path) { return read_stored_png(read_file(path)); }

}  // namespace brc_test
