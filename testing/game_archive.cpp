/*
 * Packs bytes into the game's LZ tokens by hash-chain matching and lays files out as
 * sector-aligned CDDATA bytes with a seekpos table. The constructor packs each file when asked,
 * pads it to whole 2048-byte sectors and records its first sector and unpacked size. seekpos
 * serializes those rows, and tables writes them, with the IRX prefix and suffix, into a boot
 * image.
 */
#include "testing/game_archive.h"

#include <stdexcept>

#include "game/runtime/symbols.h"
#include "game/system/rows/archive.h"
#include "host/common/le.h"

namespace brc_test {

namespace {

constexpr size_t kWindow = 2048;
constexpr size_t kMaxMatch = 18;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxLiteral = 128;
constexpr size_t kChain = 64;  // candidates tried per position

// Multiplies the three bytes by an odd constant and keeps the top 14 bits, an index into head's
// 2^14 buckets.
uint32_t hash3(const uint8_t* p) { return (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 2654435761u >> 18; }

}  // namespace

bytes game_lz_pack(std::span<const uint8_t> data) {
  bytes out;
  // head holds the latest position per bucket and prev links each position to the previous one in
  // its bucket; -1 ends a chain.
  std::vector<int64_t> head(1u << 14, -1);
  std::vector<int64_t> prev(data.size(), -1);
  size_t literal_start = 0;
  auto flush = [&](size_t end) {
    while (literal_start < end) {
      const size_t n = end - literal_start < kMaxLiteral ? end - literal_start : kMaxLiteral;
      // A literal token is n-1 (0 to 127, top bit clear) followed by n bytes; a 300-byte run
      // becomes runs of 128, 128 and 44.
      out.push_back(uint8_t(n - 1));
      out.insert(out.end(), data.begin() + ptrdiff_t(literal_start), data.begin() + ptrdiff_t(literal_start + n));
      literal_start += n;
    }
  };
  auto insert = [&](size_t at) {
    // The last two positions are never chained because hash3 reads three bytes.
    if (at + kMinMatch > data.size()) return;
    const uint32_t h = hash3(&data[at]);
    prev[at] = head[h];
    head[h] = int64_t(at);
  };
  size_t i = 0;
  while (i < data.size()) {
    size_t best = 0, best_distance = 0;
    if (i + kMinMatch <= data.size()) {
      int64_t cand = head[hash3(&data[i])];
      for (size_t tries = 0; cand >= 0 && tries < kChain; ++tries, cand = prev[size_t(cand)]) {
        const size_t distance = i - size_t(cand);
        // Chains run newest to oldest, so once one candidate is too far, every later one is too.
        if (distance > kWindow) break;
        size_t n = 0;
        // The copy may run into bytes it writes itself: the source is read as the output grows.
        while (n < kMaxMatch && i + n < data.size() && data[size_t(cand) + n] == data[i + n]) ++n;
        // Strictly greater keeps the nearest candidate among equal lengths.
        if (n > best) {
          best = n;
          best_distance = distance;
        }
      }
    }
    if (best >= kMinMatch) {
      flush(i);
      // Bit 7 set, bits 6-3 the length minus 3, bits 2-0 the top of distance minus 1; length 5 at
      // distance 300 gives 0x91 then 0x2B.
      out.push_back(uint8_t(0x80 | (best - 3) << 3 | (best_distance - 1) >> 8));
      out.push_back(uint8_t(best_distance - 1));
      // Every matched position is chained so later matches can reach into it.
      for (size_t k = 0; k < best; ++k) insert(i + k);
      i += best;
      literal_start = i;
    } else {
      insert(i);
      ++i;
    }
  }
  flush(data.size());
  return out;
}

game_archive::game_archive(const std::vector<archive_file>& files) {
  uint32_t at = 0;
  for (const archive_file& f : files) {
    stored.push_back(f.packed ? game_lz_pack(f.data) : f.data);
    size.push_back(f.packed ? uint32_t(f.data.size()) : 0);
    sector.push_back(at);
    // A 5000-byte file takes 3 sectors, and cddata is zero-padded to the end of the third.
    const uint32_t sectors = uint32_t((stored.back().size() + 2047) / 2048);
    cddata.insert(cddata.end(), stored.back().begin(), stored.back().end());
    cddata.resize(size_t(at + sectors) * 2048, 0);
    at += sectors;
  }
  // The closing row gives the end sector with size 0.
  sector.push_back(at);
  size.push_back(0);
}

bytes game_archive::seekpos() const {
  bytes rows(sector.size() * 8);
  for (size_t n = 0; n < sector.size(); ++n) {
    le_put_u32(&rows[n * 8], sector[n]);
    le_put_u32(&rows[n * 8 + 4], size[n]);
  }
  return rows;
}

void game_archive::tables(boot_image& img, const std::string& prefix, const std::string& suffix) const {
  // Padding to 9 and 4 bytes leaves at least one terminating zero after each string.
  if (prefix.size() > 8 || suffix.size() > 3) throw std::invalid_argument("game_archive: prefix or suffix too long");
  bytes p(prefix.begin(), prefix.end());
  p.resize(9, 0);
  bytes s(suffix.begin(), suffix.end());
  s.resize(4, 0);
  img.data("seekpos", brc_sym_seekpos, seekpos()).data("IrxPrefix", IRX_PREFIX_AT, p).data("IrxSuffix", IRX_SUFFIX_AT, s);
}

}  // namespace brc_test
