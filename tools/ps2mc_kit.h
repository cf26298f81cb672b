// Card images for tests, fuzz seeds and benchmarks: a fixed clock, so that made cards are the same
// bytes every run, cards made with given save directories, and raw access to an image's clusters, FAT
// and directory entries for damaging it on purpose.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "tools/ps2mc.h"
#include "tools/ps2mc_internal.h"

namespace ps2mc_kit {

struct card_closer {
  void operator()(ps2mc* card) const { ps2mc_close(card); }
};
using card_ptr = std::unique_ptr<ps2mc, card_closer>;

// 2023-11-14 22:13:20 UTC.
inline constexpr int64_t kFixedSeconds = 1700000000;
inline int64_t fixed_clock() { return kFixedSeconds; }

// Puts the fixed clock in place for its lifetime.
class fixed_time {
 public:
  fixed_time() : old_(ps2mc_set_clock(fixed_clock)) {}
  ~fixed_time() { ps2mc_set_clock(old_); }
  fixed_time(const fixed_time&) = delete;
  fixed_time& operator=(const fixed_time&) = delete;

 private:
  ps2mc_clock_fn old_;
};

// A new card holding the directories, in order; nullptr with the message when a write fails.
inline ps2mc* card_with(const std::vector<const save_dir*>& dirs, std::string* failure = nullptr) {
  fixed_time clock;
  ps2mc* card = nullptr;
  char msg[512] = "";
  if (ps2mc_create(&card, msg, sizeof msg) != 0) {
    if (failure) *failure = msg;
    return nullptr;
  }
  for (const save_dir* d : dirs)
    if (ps2mc_write_dir(card, d, 0, msg, sizeof msg) != 0) {
      if (failure) *failure = msg;
      ps2mc_close(card);
      return nullptr;
    }
  return card;
}

// The bytes of half `half` (0 or 1, one directory entry each) of allocatable cluster n.
inline uint8_t* cluster_half(ps2mc* card, uint32_t n, int half) {
  return card->data.data() + ps2mc_detail::page_offset(card, (uint64_t(card->alloc_offset) + n) * 2 + half);
}

inline uint32_t fat(const ps2mc* card, uint32_t n) {
  uint32_t value = 0;
  ps2mc_detail::fat_get(card, n, &value);
  return value;
}
inline void set_fat(ps2mc* card, uint32_t n, uint32_t value) {
  const int64_t at = ps2mc_detail::fat_entry_offset(card, n);
  if (at >= 0) le_put_u32(card->data.data() + at, value);
}

// The 512 bytes of entry i of the directory whose chain starts at `first` (i within the chain).
inline uint8_t* dir_entry(ps2mc* card, uint32_t first, uint32_t i) {
  uint32_t c = first;
  for (uint32_t k = 0; k < i / 2; ++k) c = fat(card, c) & 0x7FFFFFFF;
  return cluster_half(card, c, int(i % 2));
}
inline uint8_t* root_entry(ps2mc* card, uint32_t i) { return dir_entry(card, card->root_cluster, i); }

// The root entry index of a directory, or -1.
inline int root_index(ps2mc* card, const char* name) {
  const uint32_t count = le_u32(root_entry(card, 0) + 4);
  for (uint32_t i = 2; i < count; ++i) {
    const uint8_t* e = root_entry(card, i);
    if ((le_u16(e) & 0x8000) && std::strncmp(reinterpret_cast<const char*>(e + 0x40), name, 32) == 0) return int(i);
  }
  return -1;
}

// Puts a mode into a save directory's root entry and its "." entry by hand, as other PS2 software may
// leave it; false when the card has no such directory.
inline bool set_dir_mode(ps2mc* card, const char* name, uint16_t mode) {
  const int at = root_index(card, name);
  if (at < 0) return false;
  uint8_t* in_root = root_entry(card, uint32_t(at));
  le_put_u16(in_root, mode);
  le_put_u16(dir_entry(card, le_u32(in_root + 0x10), 0), mode);
  return true;
}

// The first four bytes (the mode, then two zero bytes) of a save directory's root entry, its "." and
// its ".." entries, in hex: "2F840000 2F840000 27840000"; "no directory" when the card has none.
inline std::string dir_modes(ps2mc* card, const char* name) {
  const int at = root_index(card, name);
  if (at < 0) return "no directory";
  uint8_t* in_root = root_entry(card, uint32_t(at));
  const uint32_t first = le_u32(in_root + 0x10);
  std::string out;
  for (const uint8_t* p : {in_root, dir_entry(card, first, 0), dir_entry(card, first, 1)}) {
    char hex[10];
    std::snprintf(hex, sizeof hex, "%s%02X%02X%02X%02X", out.empty() ? "" : " ", p[0], p[1], p[2], p[3]);
    out += hex;
  }
  return out;
}

// The image with its 528-byte pages cut to their 512 data bytes.
inline std::vector<uint8_t> without_spare(const ps2mc* card) {
  std::vector<uint8_t> out;
  for (uint64_t p = 0; p < card->pages; ++p) {
    const uint8_t* page = card->data.data() + ps2mc_detail::page_offset(card, p);
    out.insert(out.end(), page, page + 512);
  }
  return out;
}

}  // namespace ps2mc_kit
