#include "host/storage/iso9660.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "host/common/le.h"

namespace {

bool is_sep(char c) { return c == '/' || c == '\\'; }

// One path component as the disc names it: the part before the first ';', less one trailing '.'.
std::string_view normalise(std::string_view part) {
  if (auto semi = part.find(';'); semi != std::string_view::npos) part = part.substr(0, semi);
  if (!part.empty() && part.back() == '.') part.remove_suffix(1);
  return part;
}

bool part_eq(std::string_view a, std::string_view b) {
  a = normalise(a);
  b = normalise(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

int iso_path_eq(const char* a, const char* b) {
  while (is_sep(*a)) ++a;
  while (is_sep(*b)) ++b;
  while (*a || *b) {
    const char* ea = a;
    const char* eb = b;
    while (*ea && !is_sep(*ea)) ++ea;
    while (*eb && !is_sep(*eb)) ++eb;
    if (!part_eq(std::string_view(a, std::size_t(ea - a)), std::string_view(b, std::size_t(eb - b)))) return 0;
    a = *ea ? ea + 1 : ea;
    b = *eb ? eb + 1 : eb;
  }
  return 1;
}

namespace {

constexpr uint32_t kPvdSector = 16;

struct dir_ref {
  uint32_t lba;
  uint32_t size;
};

int read_pvd(iso_read_fn read, void* handle, uint8_t* sector) { return read(handle, kPvdSector, 1, sector) == 0 ? 0 : -1; }

dir_ref root_of(const uint8_t* pvd) { return {le_u32(pvd + 156 + 2), le_u32(pvd + 156 + 10)}; }

// One directory record, checked against its sector: shorter than the fixed part, running past the
// sector, or a name running past the record all mean the directory is damaged.
struct record {
  uint32_t lba;
  uint32_t size;
  bool is_dir;
  std::string_view name;
};
enum class rec_result { ok, end_of_sector, skip, damaged };

rec_result next_record(const uint8_t* sector, std::size_t& at, record& r) {
  if (at >= ISO_SECTOR) return rec_result::end_of_sector;
  uint8_t len = sector[at];
  if (len == 0) return rec_result::end_of_sector;
  if (len < 34 || at + len > ISO_SECTOR) return rec_result::damaged;
  const uint8_t* p = sector + at;
  uint8_t name_len = p[32];
  if (33u + name_len > len) return rec_result::damaged;
  at += len;
  if (name_len == 0 || (name_len == 1 && (p[33] == 0 || p[33] == 1))) return rec_result::skip;  // "." and ".."
  r.lba = le_u32(p + 2);
  r.size = le_u32(p + 10);
  r.is_dir = (p[25] & 2) != 0;
  r.name = std::string_view(reinterpret_cast<const char*>(p + 33), name_len);
  return rec_result::ok;
}

uint32_t sectors_of(uint32_t size) { return uint32_t((uint64_t(size) + ISO_SECTOR - 1) / ISO_SECTOR); }

bool read_dir_sector(iso_read_fn read, void* handle, dir_ref dir, uint32_t i, uint8_t* sector) {
  uint64_t lba = uint64_t(dir.lba) + i;
  return lba <= 0xFFFFFFFFu && read(handle, uint32_t(lba), 1, sector) == 0;
}

// The sectors of the directories a walk has read, as [first, end) ranges keyed by first. A genuine
// file system stores every directory once, in sectors of its own; records that lead to a directory
// already walked, or into its sectors, would make the walk repeat itself (exponentially, when many
// records share one directory), so they mark the file system as damaged. Each directory sector is
// thus read at most once per walk, and the walk's work is bounded by the image's size.
using sector_ranges = std::map<uint64_t, uint64_t>;

bool claim(sector_ranges& seen, dir_ref dir) {
  const uint64_t first = dir.lba, end = first + sectors_of(dir.size);
  auto next = seen.lower_bound(first);
  if (next != seen.end() && next->first < end) return false;
  if (next != seen.begin() && std::prev(next)->second > first) return false;
  seen.emplace(first, end);
  return true;
}

int walk(iso_read_fn read, void* handle, dir_ref dir, const std::string& prefix, int depth, iso_entry* entries,
         int capacity, int count, sector_ranges& seen) {
  if (depth > ISO_MAX_DEPTH) return -1;
  if (dir.size == 0) return count;
  if (!claim(seen, dir)) return -1;
  uint8_t sector[ISO_SECTOR];
  for (uint32_t i = 0, n = sectors_of(dir.size); i < n; ++i) {
    if (!read_dir_sector(read, handle, dir, i, sector)) return -1;
    std::size_t at = 0;
    for (;;) {
      record r;
      rec_result res = next_record(sector, at, r);
      if (res == rec_result::end_of_sector) break;
      if (res == rec_result::damaged) return -1;
      if (res == rec_result::skip) continue;
      std::string path = prefix;
      path += normalise(r.name);
      if (path.size() > std::size_t(ISO_MAX_PATH)) return -1;
      if (r.is_dir) {
        count = walk(read, handle, {r.lba, r.size}, path + "/", depth + 1, entries, capacity, count, seen);
        if (count < 0) return -1;
      } else {
        if (count == INT32_MAX) return -1;
        if (count < capacity) {
          iso_entry& e = entries[count];
          std::memcpy(e.path, path.c_str(), path.size() + 1);
          e.lba = r.lba;
          e.size = r.size;
        }
        ++count;
      }
    }
  }
  return count;
}

}  // namespace

int iso_volume(iso_read_fn read, void* handle, char* name, uint32_t* volume_sectors) {
  uint8_t pvd[ISO_SECTOR];
  if (read_pvd(read, handle, pvd) != 0) return -1;
  if (pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0) return -1;
  if (name) {
    int n = 32;
    while (n > 0 && pvd[40 + n - 1] == ' ') --n;
    std::memcpy(name, pvd + 40, std::size_t(n));
    name[n] = 0;
  }
  if (volume_sectors) *volume_sectors = le_u32(pvd + 80);
  return 0;
}

int iso_find(iso_read_fn read, void* handle, const char* path, uint32_t* lba, uint32_t* size) {
  uint8_t sector[ISO_SECTOR];
  if (read_pvd(read, handle, sector) != 0) return -1;
  dir_ref cur = root_of(sector);
  while (is_sep(*path)) ++path;
  while (*path) {
    const char* end = path;
    while (*end && !is_sep(*end)) ++end;
    std::string_view want(path, std::size_t(end - path));
    path = *end ? end + 1 : end;
    if (cur.size == 0) return -1;
    bool found = false;
    for (uint32_t i = 0, n = sectors_of(cur.size); i < n && !found; ++i) {
      if (!read_dir_sector(read, handle, cur, i, sector)) return -1;
      std::size_t at = 0;
      for (;;) {
        record r;
        rec_result res = next_record(sector, at, r);
        if (res == rec_result::end_of_sector) break;
        if (res == rec_result::damaged) return -1;
        if (res == rec_result::skip) continue;
        if (part_eq(r.name, want)) {
          cur = {r.lba, r.size};
          found = true;
          break;
        }
      }
    }
    if (!found) return -1;
  }
  *lba = cur.lba;
  *size = cur.size;
  return 0;
}

int iso_list(iso_read_fn read, void* handle, iso_entry* entries, int max) {
  uint8_t pvd[ISO_SECTOR];
  if (read_pvd(read, handle, pvd) != 0) return -1;
  sector_ranges seen;
  return walk(read, handle, root_of(pvd), std::string(), 0, entries, max < 0 ? 0 : max, 0, seen);
}
