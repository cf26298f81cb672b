/*
 * Holds the file tables of the two built-in releases and answers lookups on them. Each item's
 * digest is found while compiling, in the configured digest lines, by release id and file name, so
 * an item the build has no digest for carries "". Three static_asserts stop the build when a
 * digest line names no item, gives one file two digests, or is not 64 lower-case hexadecimal
 * digits. The public functions find a release by id or by numeric value, find a disc file within a
 * release, and list the releases as text.
 */
#include "host/storage/release.h"

#include "host/storage/iso9660.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

namespace {

// One configured digest: the release id, the file name spelt as in the item tables, and its
// SHA-256 in hexadecimal.
struct digest_line {
  const char* release;
  const char* name;
  const char* sha256;
};

// The genuine discs' digests, generated from BRC_RELEASE_DIGESTS at configure time (empty without
// one). The closing entry only keeps the array non-empty; it is not part of the table.
constexpr digest_line digest_lines[] = {
#include "release_digests.inc"
    {nullptr, nullptr, nullptr},
};
// The view leaves out the closing null entry, so every loop over it sees only real lines and never
// a null pointer.
constexpr std::span<const digest_line> digests(digest_lines, std::size(digest_lines) - 1);

// Equality of two terminated strings that also works in constant expressions; neither argument may
// be null.
constexpr bool same(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// Linear search by exact, case-sensitive release id and name; it returns "" when the build has no
// digest for that file.
constexpr const char* digest_for(const char* release, const char* name) {
  for (const digest_line& d : digests)
    if (same(d.release, release) && same(d.name, name)) return d.sha256;
  return "";
}

constexpr release_item item(const char* release, const char* name, uint32_t lba, uint32_t size) {
  return {name, lba, size, digest_for(release, name)};
}

constexpr release_item kr_items[] = {
    item("KR", "SNDRV.IRX", 23, 35456),
    item("KR", "MCMAN.IRX", 41, 90533),
    item("KR", "PADMAN.IRX", 86, 43861),
    item("KR", "MCSERV.IRX", 108, 7353),
    item("KR", "SIO2MAN.IRX", 112, 6161),
    item("KR", "LIBSD.IRX", 116, 25317),
    item("KR", "IOPRP250.IMG", 129, 264897),
    item("KR", "CDDATA.TBL", 259, 14324),
    item("KR", "CDDATA.BIN", 266, 506859520),
    item("KR", "SYSTEM.CNF", 247756, 57),
    item("KR", "SLPM_709.13", 247757, 7844099),
};

constexpr release_item jp_items[] = {
    item("JP", "SYSTEM.CNF", 23, 57),
    item("JP", "SLPS_288.46", 24, 5035748),
    item("JP", "IOPRP23.IMG", 2483, 230329),
    item("JP", "SNDRV.IRX", 2596, 35456),
    item("JP", "MCMAN.IRX", 2614, 90533),
    item("JP", "PADMAN.IRX", 2659, 43861),
    item("JP", "MCSERV.IRX", 2681, 7353),
    item("JP", "SIO2MAN.IRX", 2685, 6161),
    item("JP", "LIBSD.IRX", 2689, 25317),
    item("JP", "CDDATA.BIN", 71400, 508162048),
};

// Empty for any id other than KR or JP, so a digest line for an unknown release finds no item and
// fails the first assertion below.
constexpr std::span<const release_item> items_of(const char* release) {
  if (same(release, "KR")) return kr_items;
  if (same(release, "JP")) return jp_items;
  return {};
}

// A digest for a file the table does not have would otherwise be dropped without a word, and the
// build would quietly verify less than its maker meant.
constexpr bool every_digest_names_an_item() {
  for (const digest_line& d : digests) {
    bool found = false;
    for (const release_item& it : items_of(d.release)) found = found || same(it.name, d.name);
    if (!found) return false;
  }
  return true;
}
static_assert(every_digest_names_an_item(),
              "release_digests.inc (from BRC_RELEASE_DIGESTS) has a line whose file is not in its "
              "release's table in release.cpp; names must be spelt exactly as there, e.g. 'KR CDDATA.BIN'");

// Compares every pair of digest lines once; the cost grows with the square of their number but is
// paid only while compiling.
constexpr bool no_item_has_two_digests() {
  for (size_t i = 0; i < digests.size(); ++i)
    for (size_t j = i + 1; j < digests.size(); ++j)
      if (same(digests[i].release, digests[j].release) && same(digests[i].name, digests[j].name)) return false;
  return true;
}
static_assert(no_item_has_two_digests(), "release_digests.inc (from BRC_RELEASE_DIGESTS) gives a file two digests");

constexpr bool digests_are_hex() {
  for (const digest_line& d : digests) {
    size_t n = 0;
    for (; d.sha256[n]; ++n)
      if (!((d.sha256[n] >= '0' && d.sha256[n] <= '9') || (d.sha256[n] >= 'a' && d.sha256[n] <= 'f'))) return false;
    // Counting up to the terminator before comparing with 64 rejects short, long and empty digests
    // alike.
    if (n != 64) return false;
  }
  return true;
}
static_assert(digests_are_hex(),
              "release_digests.inc (from BRC_RELEASE_DIGESTS) has a digest that is not 64 lower-case hexadecimal digits");

}  // namespace

extern const release brc_releases[2] = {
    {.id = "KR",
     .product = "SLPM-709.13",
     .title = "Bramble Circuit (Korea)",
     .language = "Korean",
     .boot = "SLPM_709.13",
     .system_dir = "BKSLPM-70913BRC",
     .items = kr_items,
     .count = std::size(kr_items)},
    {.id = "JP",
     .product = "SLPS-288.46",
     .title = "Bramble Circuit (Japan)",
     .language = "Japanese",
     .boot = "SLPS_288.46",
     .system_dir = "BISLPS-28846BRC",
     .items = jp_items,
     .count = std::size(jp_items)},
};

// The match is exact and case-sensitive, so "kr" and "KR " both give nullptr.
const release* release_by_id(const char* id) {
  if (!id) return nullptr;
  for (const release& r : brc_releases)
    if (std::strcmp(r.id, id) == 0) return &r;
  return nullptr;
}

int release_value(const release* r) {
  if (!r) return 0;
  if (std::strcmp(r->id, "KR") == 0) return 1;
  if (std::strcmp(r->id, "JP") == 0) return 2;
  return 0;
}

// The value != 0 guard keeps a release that release_value maps to 0 from being returned when 0 is
// asked for.
const release* release_by_value(int value) {
  for (const release& r : brc_releases)
    if (value != 0 && release_value(&r) == value) return &r;
  return nullptr;
}

// Items are searched in table order and the first match wins.
const release_item* release_file(const release* r, const char* path) {
  if (!r || !path) return nullptr;
  for (uint64_t i = 0; i < r->count; ++i)
    if (iso_path_eq(r->items[i].name, path)) return &r->items[i];
  return nullptr;
}

// A release with no items counts as having no digests, so an empty table can never pass as
// verifiable.
bool release_has_digests(const release* r) {
  if (!r || r->count == 0) return false;
  for (uint64_t i = 0; i < r->count; ++i)
    if (r->items[i].sha256[0] == '\0') return false;
  return true;
}

void release_list(char* buf, size_t size, release_table table) {
  if (size == 0) return;
  size_t used = 0;
  // used always points at the current terminator, so each new line is written over the previous
  // NUL.
  buf[0] = '\0';
  for (const release& r : table) {
    const int n = std::snprintf(buf + used, size - used, "  %s, %s\n", r.title, r.product);
    // snprintf has already terminated the cut text; e.g. when size equals the first line's length,
    // the buffer holds that line without its newline and the second line is never begun.
    if (n < 0 || size_t(n) >= size - used) return;  // cut: nothing may follow a cut line
    used += size_t(n);
  }
}
