// The input of game_file_fuzz, shared with its seed generator: a row count R (1..8), R file-table
// rows of 8 bytes (first sector, unpacked size; little-endian), a picture path's length and its
// characters, then the archive's bytes from its first sector on (the sector reader serves them; a
// read past them fails).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/overlay/game_files.h"

namespace brc_fuzz {

struct game_file_input {
  std::vector<tl_file_row> table = std::vector<tl_file_row>(TL_TABLE_ROWS, tl_file_row{0, 0});
  std::string path;
  const uint8_t* archive = nullptr;
  std::size_t archive_size = 0;

  // False when the input is too short for its own counts.
  bool parse(const uint8_t* data, std::size_t size) {
    if (size < 1) return false;
    const std::size_t rows = std::size_t(data[0] % 8) + 1;
    std::size_t at = 1;
    if (size - at < rows * 8 + 1) return false;
    for (std::size_t r = 0; r < rows; ++r, at += 8) table[r] = {le_u32(data + at), le_u32(data + at + 4)};
    const std::size_t n = data[at++];
    if (size - at < n) return false;
    path.assign(reinterpret_cast<const char*>(data + at), n);
    at += n;
    archive = data + at;
    archive_size = size - at;
    return true;
  }
  static int read(void* user, uint32_t lsn, uint32_t count, void* out) {
    const auto* in = static_cast<const game_file_input*>(user);
    const uint64_t from = uint64_t(lsn) * TL_SECTOR, bytes = uint64_t(count) * TL_SECTOR;
    if (from > in->archive_size || bytes > in->archive_size - from) return -1;
    std::memcpy(out, in->archive + from, bytes);
    return 0;
  }
};

// The bytes of such an input.
inline std::vector<uint8_t> game_file_bytes(const std::vector<tl_file_row>& rows, const std::string& path,
                                            const std::vector<uint8_t>& archive) {
  std::vector<uint8_t> b = {uint8_t(rows.size() - 1)};
  for (const tl_file_row& r : rows) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(r.start >> (8 * i)));
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(r.unpacked >> (8 * i)));
  }
  b.push_back(uint8_t(path.size()));
  b.insert(b.end(), path.begin(), path.end());
  b.insert(b.end(), archive.begin(), archive.end());
  return b;
}

}  // namespace brc_fuzz
