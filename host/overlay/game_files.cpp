/*
 * Reads a file out of a sector archive whose table lists each file's start sector, optionally
 * unpacks it with game_lz, follows a path of numbered offset tables inside it, and decodes the
 * index picture found there. tl_count_files bounds how many rows are usable, and tl_read_picture
 * chains read_game_file, tl_follow_path and load_picture. Each reading step checks offsets against
 * the buffer length before reading. Returned file buffers and picture pixels come from malloc and
 * are the caller's to free.
 */
#include "host/overlay/game_files.h"

#include <cstdlib>
#include <cstring>
#include <span>

#include "game/system/game_lz.h"
#include "host/common/le.h"
#include "host/gs/dl_tex.h"

namespace {

// The GS keeps a 256-colour palette with bits 3 and 4 of each index exchanged (CSM1).
uint32_t csm1_index(uint32_t j) { return (j & ~0x18u) | (j & 0x08u) << 1 | (j & 0x10u) >> 1; }

// Widens each 5-bit channel by shifting it left 3, and bit 15 becomes alpha 0x80: 0x801F gives
// 0x800000F8.
uint32_t colour16(uint16_t c) {
  const uint32_t r = (c & 31u) << 3, g = (c >> 5 & 31u) << 3, b = (c >> 10 & 31u) << 3;
  const uint32_t a = (c & 0x8000u) ? 0x80u : 0u;
  return r | g << 8 | b << 16 | a << 24;
}

// The pixels after the palette, stored or run-length packed, into `out` of `count` bytes.
bool read_pixels(const uint8_t* file, uint64_t length, uint64_t pos, bool packed, uint8_t* out, uint64_t count) {
  // Stored pixels are copied as they are, provided the rest of the file holds count bytes.
  if (!packed) {
    if (count > length - pos) return false;
    std::memcpy(out, file + pos, count);
    return true;
  }
  // In packed form, a code below 0x40 is followed by code + 1 literal bytes. Any other code
  // repeats the last literal byte code - 61 times, so 0x40 gives 3 copies and 0xFF gives 194. A
  // repeat that comes before any literal writes zeros.
  uint64_t done = 0;
  uint8_t fill = 0;
  while (done < count) {
    if (pos >= length) return false;
    const uint8_t code = file[pos++];
    if (code < 0x40) {
      const uint64_t run = uint64_t(code) + 1;
      if (run > length - pos) return false;
      // A run that goes past count is cut to what remains, but all its literal bytes are still
      // skipped.
      const uint64_t keep = run < count - done ? run : count - done;
      std::memcpy(out + done, file + pos, keep);
      fill = file[pos + run - 1];
      pos += run;
      done += keep;
    } else {
      const uint64_t run = uint64_t(code) - 61;
      const uint64_t keep = run < count - done ? run : count - done;
      std::memset(out + done, fill, keep);
      done += keep;
    }
  }
  return true;
}

}  // namespace

// Row k's file spans from its start to row k + 1's start. The count is therefore the number of
// rows after the first whose starts rise strictly and stay within the archive: starts of 0, 5, 9,
// 9 over 20 sectors give 2.
uint32_t tl_count_files(const tl_file_row* table, uint64_t archive_bytes) {
  const uint64_t sectors = archive_bytes / TL_SECTOR;
  if (table[0].start > sectors) return 0;
  uint32_t count = 0;
  for (uint32_t k = 1; k < TL_TABLE_ROWS; ++k) {
    if (table[k].start <= table[k - 1].start || table[k].start > sectors) break;
    ++count;
  }
  return count;
}

// Row n + 1 is read as the end of file n, so the table must hold it. On failure *out stays null;
// on success the caller frees *out with free.
int read_game_file(tl_sector_reader read, void* user, uint32_t archive_lsn, const tl_file_row* table, uint32_t n,
                   uint8_t** out, std::size_t* out_length) {
  *out = nullptr;
  *out_length = 0;
  const tl_file_row row = table[n];
  const uint32_t next = table[n + 1].start;
  // Empty or oversized spans, and unpacked sizes above TL_MAX_UNPACKED, are refused before
  // anything is allocated.
  if (row.start >= next || next - row.start > TL_MAX_SECTORS || row.unpacked > TL_MAX_UNPACKED) return -1;
  const uint64_t lsn = uint64_t(archive_lsn) + row.start;
  const uint32_t sectors = next - row.start;
  // The last sector read must still have a 32-bit number, because read takes the LSN as uint32_t.
  if (lsn + sectors > uint64_t(UINT32_MAX) + 1) return -1;
  const std::size_t stored = std::size_t(sectors) * TL_SECTOR;
  auto* raw = static_cast<uint8_t*>(std::malloc(stored));
  if (!raw) return -1;
  if (read(user, uint32_t(lsn), sectors, raw) != 0) {
    std::free(raw);
    return -1;
  }
  // An unpacked size of 0 marks a stored file, which is returned as whole sectors, including any
  // padding at the end.
  if (row.unpacked == 0) {
    *out = raw;
    *out_length = stored;
    return 0;
  }
  auto* unpacked = static_cast<uint8_t*>(std::malloc(row.unpacked));
  if (!unpacked || game_lz_unpack(std::span<const uint8_t>(raw, stored), std::span<uint8_t>(unpacked, row.unpacked)) != 0) {
    std::free(raw);
    std::free(unpacked);
    return -1;
  }
  std::free(raw);
  *out = unpacked;
  *out_length = row.unpacked;
  return 0;
}

// A path is groups of three decimal digits joined by '-', such as "003-001". Each group indexes a
// table of little-endian 32-bit offsets at the current position, and the chosen entry is added to
// that position. An empty path gives offset 0.
int tl_follow_path(const uint8_t* file, std::size_t length, const char* path, uint64_t* offset) {
  uint64_t at = 0;
  for (const char* p = path; *p;) {
    uint32_t index = 0;
    for (int d = 0; d < 3; ++d, ++p) {
      if (*p < '0' || *p > '9') return -1;
      index = index * 10 + uint32_t(*p - '0');
    }
    if (*p == '-') {
      ++p;
    } else if (*p) {
      return -1;
    }
    // Entries 0..index of this level's table must all be in the file and none may end it.
    if (uint64_t(index + 1) * 4 > length - at) return -1;
    for (uint32_t k = 0; k <= index; ++k)
      if (le_u32(file + at + 4 * k) == 0xFFFFFFFFu) return -1;
    const uint32_t step = le_u32(file + at + 4 * uint64_t(index));
    // The step must land inside the file, so the next level's table starts before the file's end.
    if (step >= length - at) return -1;
    at += step;
  }
  *offset = at;
  return 0;
}

// The header holds the format byte, the second byte (its low 4 bits are the palette kind, and it
// also carries the RLE flag), then little-endian width and height.
int load_picture(const uint8_t* file, std::size_t length, uint64_t offset, indexed_picture* out) {
  std::memset(out, 0, sizeof *out);
  if (offset > length || TL_PICTURE_HEADER > length - offset) return -1;
  const uint8_t* h = file + offset;
  const uint32_t format = h[0], kind = h[1] & 15u, width = le_u16(h + 2), height = le_u16(h + 4);
  const bool packed = (h[1] & TL_FLAG_RLE) != 0;
  if ((format != TL_PSMT8 && format != TL_PSMT4) || width < 1 || width > TL_MAX_SIDE || height < 1 ||
      height > TL_MAX_SIDE)
    return -1;
  const uint32_t entries = format == TL_PSMT8 ? 256 : 16;
  // Kind 0 stores 32-bit colours and kind 2 stores 16-bit ones; any other kind stores none and
  // gets a grey ramp.
  const uint64_t palette_bytes = kind == 0 ? 4 * entries : kind == 2 ? 2 * entries : 0;
  uint64_t pos = offset + TL_PICTURE_HEADER;
  if (palette_bytes > length - pos) return -1;
  for (uint32_t j = 0; j < entries; ++j) {
    // Only stored 256-colour palettes are put into CSM1 order.
    const uint32_t i = format == TL_PSMT8 && palette_bytes ? csm1_index(j) : j;
    if (kind == 0)
      out->palette[i] = le_u32(file + pos + 4 * j);
    else if (kind == 2)
      out->palette[i] = colour16(le_u16(file + pos + 2 * j));
    else
      out->palette[i] = (j * 255 / (entries - 1)) * 0x010101u | 0x80000000u;
  }
  pos += palette_bytes;
  // PSMT4 packs two pixels into a byte, rounding up: 3 x 3 pixels take 5 bytes.
  const uint64_t count = format == TL_PSMT8 ? uint64_t(width) * height : (uint64_t(width) * height + 1) / 2;
  auto* pixels = static_cast<uint8_t*>(std::malloc(count));
  if (!pixels || !read_pixels(file, length, pos, packed, pixels, count)) {
    std::free(pixels);
    std::memset(out, 0, sizeof *out);
    return -1;
  }
  out->format = format;
  out->width = width;
  out->height = height;
  out->pixels = pixels;
  // The key hashes the pixels with a seed made from format, width and height, so the same bytes at
  // another size are hashed with another seed.
  out->key = dl_hash64(std::span<const uint8_t>(pixels, count), uint64_t(format) << 32 | width << 16 | height);
  return 0;
}

// n must be below file_count, which keeps row n + 1 inside the table that read_game_file reads.
// The file buffer is freed whatever the result.
int tl_read_picture(tl_sector_reader read, void* user, uint32_t archive_lsn, const tl_file_row* table,
                    uint32_t file_count, uint32_t n, const char* path, indexed_picture* out) {
  std::memset(out, 0, sizeof *out);
  if (n >= file_count) return -1;
  uint8_t* file = nullptr;
  std::size_t length = 0;
  if (read_game_file(read, user, archive_lsn, table, n, &file, &length) != 0) return -1;
  uint64_t offset = 0;
  const int result = tl_follow_path(file, length, path, &offset) == 0 ? load_picture(file, length, offset, out) : -1;
  std::free(file);
  return result;
}
