#include "host/app/png.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/storage/fs.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kStoredMax = 65535;        // bytes of one stored deflate block
constexpr uint64_t kChunkMax = 0x7FFFFFFFu;   // the largest chunk length the format allows
constexpr uint32_t kSizeMax = 0x7FFFFFFFu;    // the largest width and height

void be_put_u32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// The format's 256-entry table (first row) and seven more derived from it, so the CRC can take
// eight bytes a step; built on first use.
using crc_tables = std::array<std::array<uint32_t, 256>, 8>;

const crc_tables& crc_table() {
  static const crc_tables tables = [] {
    crc_tables t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
      for (int k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
    return t;
  }();
  return tables;
}

bool put(FILE* f, const uint8_t* data, std::size_t n) { return fs_write(f, data, n) == 0; }

// Writes the bytes of one chunk's type and data while keeping its CRC, so the image data can be
// streamed block by block instead of being built whole in memory first.
struct chunk_writer {
  FILE* file;
  uint32_t crc = 0;
  bool ok = true;

  void begin(const char type[4], uint32_t length) {
    uint8_t len[4];
    be_put_u32(len, length);
    ok = put(file, len, 4) && ok;
    write(reinterpret_cast<const uint8_t*>(type), 4);
  }
  void write(const uint8_t* data, std::size_t n) {
    ok = put(file, data, n) && ok;
    crc = png_crc32(crc, data, n);
  }
  void end() {
    uint8_t c[4];
    be_put_u32(c, crc);
    ok = put(file, c, 4) && ok;
  }
};

// The image data (a filter byte 0 and R, G, B per pixel, per row) as a zlib stream of stored blocks,
// in one IDAT chunk of idat_length bytes.
// row and block are scratch buffers of 1 + width x 3 and 5 + 65,535 bytes.
bool write_idat(FILE* f, const uint8_t* rgba, uint32_t width, uint32_t height, uint64_t raw, uint64_t idat_length,
                std::vector<uint8_t>& row, std::vector<uint8_t>& block) {
  chunk_writer w{f};
  w.begin("IDAT", uint32_t(idat_length));
  const uint8_t zlib_header[2] = {0x78, 0x01};
  w.write(zlib_header, 2);

  const std::size_t row_bytes = row.size();
  std::size_t fill = 0;  // data bytes in the current block
  uint64_t left = raw;
  uint32_t adler = 1;

  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = rgba + uint64_t(y) * width * 4;
    row[0] = 0;  // filter None
    uint8_t* dst = row.data() + 1;
    for (uint32_t x = 0; x < width; ++x, src += 4, dst += 3) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
    for (std::size_t pos = 0; pos < row_bytes;) {
      const std::size_t take = std::min<std::size_t>(kStoredMax - fill, row_bytes - pos);
      std::memcpy(block.data() + 5 + fill, row.data() + pos, take);
      fill += take;
      pos += take;
      left -= take;
      if (fill == kStoredMax || left == 0) {
        block[0] = left == 0 ? 1 : 0;
        le_put_u16(block.data() + 1, uint16_t(fill));
        le_put_u16(block.data() + 3, uint16_t(~fill));
        adler = png_adler32(adler, block.data() + 5, fill);
        w.write(block.data(), 5 + fill);
        fill = 0;
      }
    }
  }
  uint8_t trailer[4];
  be_put_u32(trailer, adler);
  w.write(trailer, 4);
  w.end();
  return w.ok;
}

}  // namespace

uint32_t png_crc32(uint32_t crc, const uint8_t* data, std::size_t length) {
  const auto& t = crc_table();
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (; length >= 8; length -= 8, data += 8) {
    const uint32_t lo = c ^ le_u32(data);
    const uint32_t hi = le_u32(data + 4);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  for (std::size_t i = 0; i < length; ++i) c = t[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t png_adler32(uint32_t adler, const uint8_t* data, std::size_t length) {
  constexpr uint32_t kMod = 65521;
  // 5,552 bytes is the most that can be summed before b could pass 2^32.
  constexpr std::size_t kRun = 5552;
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (length > 0) {
    const std::size_t n = std::min(length, kRun);
    for (std::size_t i = 0; i < n; ++i) {
      a += data[i];
      b += a;
    }
    a %= kMod;
    b %= kMod;
    data += n;
    length -= n;
  }
  return b << 16 | a;
}

int png_chunk(FILE* file, const char type[4], const uint8_t* data, uint32_t length) {
  chunk_writer w{file};
  w.begin(type, length);
  w.write(data, length);
  w.end();
  return w.ok ? 0 : -1;
}

int png_write_rgba(const char* path, const uint8_t* rgba, uint32_t width, uint32_t height) {
  if (!path || !rgba || width == 0 || height == 0 || width > kSizeMax || height > kSizeMax) {
    errno = EINVAL;
    return -1;
  }
  const uint64_t row_bytes = 1 + uint64_t(width) * 3;
  const uint64_t raw = row_bytes * height;  // below 2^64: the factors are below 2^33 and 2^31
  const uint64_t blocks = (raw + kStoredMax - 1) / kStoredMax;
  const uint64_t idat_length = 2 + raw + 5 * blocks + 4;
  if (idat_length > kChunkMax) {
    errno = EFBIG;
    return -1;
  }

  std::string tmp;
  std::vector<uint8_t> row, block;
  try {
    tmp = std::string(path) + ".tmp";
    row.resize(row_bytes);
    block.resize(5 + kStoredMax);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  }

  FILE* f = fs_open(tmp.c_str(), "wb");
  if (!f) return -1;
  uint8_t ihdr[13];
  be_put_u32(ihdr, width);
  be_put_u32(ihdr + 4, height);
  ihdr[8] = 8;   // bit depth
  ihdr[9] = 2;   // colour type: RGB
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filtering
  ihdr[12] = 0;  // no interlace
  // The first failure's errno is the one reported; the writes after it fail alike or are skipped.
  int err = 0;
  auto step = [&](bool ok) {
    if (!ok && err == 0) err = errno ? errno : EIO;
    return ok;
  };
  errno = 0;
  bool ok = step(put(f, kSignature, sizeof kSignature));
  ok = ok && step(png_chunk(f, "IHDR", ihdr, sizeof ihdr) == 0);
  ok = ok && step(write_idat(f, rgba, width, height, raw, idat_length, row, block));
  ok = ok && step(png_chunk(f, "IEND", nullptr, 0) == 0);
  errno = 0;
  ok = step(std::fclose(f) == 0) && ok;
  if (ok && step(fs_replace(tmp.c_str(), path) == 0)) return 0;
  fs_remove(tmp.c_str());
  errno = err;
  return -1;
}
