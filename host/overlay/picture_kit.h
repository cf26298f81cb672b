// Test fixtures for the overlay: game files built byte by byte (offset tables, picture headers) and
// a disc of sectors behind a sector reader that counts its calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "host/overlay/bind.h"
#include "host/overlay/game_files.h"
#include "host/overlay/text_file.h"
#include "testing/disc_kit.h"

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

// A text of `entries` (after the header, `lang en` and a group for KR) read with the faces in `fonts`
// (none: nullptr), and bound to game file 0 of a fake disc: an offset table over `pictures`, which
// are paths 000, 001 ... of it. `text` is null when the text does not read (the test has failed).
struct bound_text {
  brc_test::temp_dir dir;
  tl_text* text = nullptr;
  bound_text(const std::string& entries, const std::vector<bytes>& pictures, const char* fonts) {
    bytes file;
    uint32_t at = uint32_t(4 * pictures.size() + 4);
    for (const bytes& p : pictures) {
      put32(file, at);
      at += uint32_t(p.size());
    }
    put32(file, 0xFFFFFFFFu);
    for (const bytes& p : pictures) file.insert(file.end(), p.begin(), p.end());
    fake_disc disc;
    disc.size_sectors = uint32_t(file.size() / TL_SECTOR + 2);
    disc.put(0, file);
    std::vector<tl_file_row> table(TL_TABLE_ROWS, tl_file_row{0, 0});
    table[1] = {disc.size_sectors - 1, 0};
    brc_test::write_file(dir.file("main.lang"), "brc-lang 1\nlang en\n[g]\nreleases KR\n" + entries);
    char msg[512] = "";
    text = tl_open(TL_RELEASE_KR, dir.file("main.lang").c_str(), fonts, msg, sizeof msg);
    EXPECT_NE(text, nullptr) << msg;
    if (text) tl_bind(text, &fake_disc::read, &disc, 0, table.data(), 1, nullptr);
  }
  ~bound_text() { tl_free(text); }
  bound_text(const bound_text&) = delete;
  bound_text& operator=(const bound_text&) = delete;
};

}  // namespace overlay_test
