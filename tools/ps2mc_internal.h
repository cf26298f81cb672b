// What the card reader and writer share: the image's geometry, FAT lookups, chains and directory
// entries. Every byte offset is computed in 64-bit from cluster numbers already checked against the
// card's cluster count.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/ps2mc.h"

namespace ps2mc_detail {

inline constexpr uint32_t CLUSTER_BYTES = 1024;
inline constexpr uint32_t ENTRY_BYTES = 512;
inline constexpr uint32_t MAX_FAT_CLUSTER = 0x200000;  // what 32 indirect FAT clusters can map
inline constexpr uint32_t FAT_IN_USE = 0x80000000u;
inline constexpr uint32_t FAT_LAST = 0xFFFFFFFFu;
inline constexpr uint32_t FAT_FREE = 0x7FFFFFFFu;
inline constexpr uint32_t MAX_DIR_ENTRIES = 65536;

inline constexpr uint16_t MODE_EXISTS = 0x8000;
inline constexpr uint16_t MODE_DIR = 0x0020;
inline constexpr uint16_t MODE_FILE = 0x0010;
inline constexpr uint16_t MODE_ROOT_PARENT = 0xA426;
// The bits a save directory's mode can carry: exists, hidden, 0x0400 (set on what a PS2 makes),
// directory, copy-protect (0x0008) and the three access bits. The others cannot stand on a directory:
// the file bit, the PS1 and PocketStation save kinds (0x1000, 0x0800), 0x0080 (which files carry)
// and the bits no directory a PS2 makes has.
inline constexpr uint16_t MODE_DIR_BITS = 0xA42F;

// A directory entry's fields.
struct entry {
  uint16_t mode = 0;
  uint32_t length = 0;
  card_time created{};
  uint32_t cluster = 0;
  uint32_t index = 0;
  card_time modified{};
  char name[32] = {};  // always NUL-terminated
};

int parse_superblock(ps2mc* card, char* msg, std::size_t msg_size);
// Byte offset of page p (p below card->pages).
inline uint64_t page_offset(const ps2mc* card, uint64_t page) { return page * (512u + card->spare); }
// Byte offset of FAT entry n, or -1 when the lookup finds no FAT cluster or n is out of range.
int64_t fat_entry_offset(const ps2mc* card, uint32_t n);
// FAT entry n into *value; -1 when the lookup fails.
int fat_get(const ps2mc* card, uint32_t n, uint32_t* value);
// Reads ceil(length / 1024) clusters along the chain from `first` into out (empty for length 0); -1
// when the chain is shorter, leaves the allocatable range, meets a free entry or loops.
int read_chain(const ps2mc* card, uint32_t first, uint64_t length, std::vector<uint8_t>* out);
void entry_decode(const uint8_t* bytes, entry* e);
void entry_encode(uint8_t* bytes, const entry& e);
inline bool exists(const entry& e) { return (e.mode & MODE_EXISTS) != 0; }
// The root directory's entries (its "." first): 0, or -1 when "." is missing, counts other than
// 2..65,536 entries or its chain cannot be read.
int read_root(const ps2mc* card, std::vector<uint8_t>* bytes, entry* dot);
// The index (from 2) of the root entry that exists and has the name, or -1.
int find_in_root(const std::vector<uint8_t>& root, uint32_t count, const char* name, entry* found);
// ceil(n / d) in 64-bit.
inline uint64_t ceil_div(uint64_t n, uint64_t d) { return (n + d - 1) / d; }

}  // namespace ps2mc_detail
