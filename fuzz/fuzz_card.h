// What the memory-card targets and their seed generator share: how an input becomes a card image or a
// folder card.
//
// A card image is mostly erased clusters past its used ones, so an input is the image's beginning:
// when it starts with a superblock, the image is as long as that superblock's cluster count asks
// (528-byte pages, or 512-byte pages when bit 0 of byte 0x2E is set), the input's bytes followed by
// zeros; otherwise, or when that length is below the input's or above 1 MiB, the image is the input.
// (A card of about 1,000 clusters has every structure an 8 MB one has; reading and writing 8 MB for
// each input was most of the card targets' time.)
//
// A folder card is a list of files: each record is a path (up to 64 bytes, ended by a NUL: a save
// folder's name, "/", a file name; bytes outside [A-Za-z0-9._-] become "_"), a u32 length and that
// many bytes (cut at the input's end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "tools/ps2mc.h"

namespace brc_fuzz {

inline uint64_t card_image_length(const uint8_t* data, std::size_t size) {
  if (size < 0x34 || std::memcmp(data, "Sony PS2 Memory Card Format ", 28) != 0) return size;
  const uint64_t page = (data[0x2E] & 1) ? 512 : 528;
  const uint64_t length = uint64_t(le_u32(data + 0x30)) * 2 * page;
  return length < size || length > (1u << 20) ? size : length;
}

struct card_file {
  std::string folder, name;
  std::vector<uint8_t> data;
};

inline std::vector<card_file> card_folder_files(const uint8_t* data, std::size_t size) {
  std::vector<card_file> files;
  std::size_t at = 0;
  while (at < size) {
    std::string path;
    while (at < size && data[at] != 0 && path.size() < 64) {
      const char c = char(data[at++]);
      const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '_' || c == '-' || c == '/';
      path += plain ? c : '_';
    }
    ++at;  // the NUL
    uint32_t length = 0;
    if (at + 4 <= size) length = le_u32(data + at);
    at += 4;
    const std::size_t n = at < size ? (length < size - at ? length : size - at) : 0;
    card_file f;
    const std::size_t slash = path.find('/');
    f.folder = path.substr(0, slash);
    f.name = slash == std::string::npos ? "" : path.substr(slash + 1);
    if (n) f.data.assign(data + at, data + at + n);
    at += n;
    files.push_back(std::move(f));
  }
  return files;
}

// The record of one file, for making seeds.
inline std::vector<uint8_t> card_folder_record(const std::string& folder, const std::string& name,
                                               const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out(folder.begin(), folder.end());
  out.push_back('/');
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  uint8_t length[4];
  le_put_u32(length, uint32_t(bytes.size()));
  out.insert(out.end(), length, length + 4);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// Lists the card and reads every directory it lists; the number listed (or -1). A read that
// succeeds with more files than a save holds stops the run.
inline int read_card(const ps2mc* card, char (*names)[32], int capacity) {
  const int count = ps2mc_list(card, names, capacity);
  char msg[512];
  for (int i = 0; i < count; ++i) {
    save_dir dir;
    save_dir_init(&dir, nullptr);
    if (ps2mc_read_dir(card, names[i], &dir, msg, sizeof msg) == 0 && dir.file_count > SAVE_MAX_FILES) __builtin_trap();
    save_dir_free(&dir);
  }
  return count;
}

}  // namespace brc_fuzz
