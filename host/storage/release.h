// The two releases of the game the host can play from, and the files each one's disc must hold:
// where they sit, how long they are and, when the build was given them, their SHA-256 digests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct release_item {
  const char* name;    // as the disc's root directory lists it
  uint32_t lba;        // first sector; the file runs for ceil(size / 2048) sectors
  uint32_t size;       // bytes
  const char* sha256;  // 64 lower-case hexadecimal digits, or "" when this build has no digest
};

struct release {
  const char* id;          // "KR" or "JP"
  const char* product;     // product number, as printed on the case
  const char* title;
  const char* language;    // the release's language as an adjective: "Korean"
  const char* boot;        // the program SYSTEM.CNF starts
  const char* system_dir;  // the game's memory-card directory; its save directories add "RP" and a digit
  const release_item* items;
  uint64_t count;
};

extern const release brc_releases[2];  // KR, then JP

// The releases a caller works from: the built-in two, or a test's own table of synthetic discs.
using release_table = std::span<const release>;
inline release_table release_builtin() { return brc_releases; }

// The release with exactly this id ("KR", "JP"); nullptr for anything else, null included.
const release* release_by_id(const char* id);

// 1 for KR, 2 for JP (the BRC_RELEASE_VALUE a build of that release carries); 0 for null.
int release_value(const release* r);
// The built-in release with that value; nullptr for any other.
const release* release_by_value(int value);

// The first item, in table order, that the disc path names (compared as iso_path_eq does);
// nullptr when none does or either argument is null.
const release_item* release_file(const release* r, const char* path);

// True when every item of the release has a digest. The digests come from genuine discs and are a
// build input (BRC_RELEASE_DIGESTS); a build without them cannot verify a disc's contents.
bool release_has_digests(const release* r);

// One line "  <title>, <product>\n" per release, in table order, for messages that tell the user
// which discs the host knows. Cut to size as snprintf cuts, always terminated; a line is appended only
// when the ones before it fitted whole. Nothing is written when size is 0.
void release_list(char* buf, size_t size, release_table table = release_builtin());
