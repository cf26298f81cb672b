// Test fixtures for the overlay: game files built byte by byte (offset tables, picture headers) and
// a disc of sectors behind a sector reader that counts its calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

#include "host/overlay/game_files.h"

namespace overlay_test {

using bytes = std::vector<uint8_t>;

inline void put32(bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void put16(bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// An offset table of `offsets` ended by 0xFFFFFFFF.
inline bytes offset_table(std::initializer_list<uint32_t> offsets) {
  bytes b;
  for (uint32_t o : offsets) put32(b, o);
  put32(b, 0xFFFFFFFFu);
  return b;
}

inline bytes picture(uint8_t format, uint8_t flags, uint16_t w, uint16_t h, const bytes& palette, const bytes& pixels) {
  bytes b = {format, flags};
  put16(b, w);
  put16(b, h);
  b.resize(TL_PICTURE_HEADER, 0xEE);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// A disc of sectors the reader hands out, counting its calls; sectors nobody wrote read as zeros.
struct fake_disc {
  std::map<uint32_t, bytes> sectors;
  uint32_t size_sectors = 0;  // reads past this fail
  int calls = 0;
  void put(uint32_t lsn, const bytes& data) {
    for (std::size_t at = 0; at < data.size(); at += TL_SECTOR) {
      bytes s(TL_SECTOR, 0);
      std::memcpy(s.data(), data.data() + at, std::min<std::size_t>(TL_SECTOR, data.size() - at));
      sectors[lsn + uint32_t(at / TL_SECTOR)] = s;
    }
  }
  static int read(void* user, uint32_t lsn, uint32_t count, void* out) {
    auto* d = static_cast<fake_disc*>(user);
    ++d->calls;
    if (uint64_t(lsn) + count > d->size_sectors) return -1;
    for (uint32_t k = 0; k < count; ++k) {
      auto it = d->sectors.find(lsn + k);
      uint8_t* to = static_cast<uint8_t*>(out) + std::size_t(k) * TL_SECTOR;
      if (it == d->sectors.end())
        std::memset(to, 0, TL_SECTOR);
      else
        std::memcpy(to, it->second.data(), TL_SECTOR);
    }
    return 0;
  }
};

}  // namespace overlay_test
