// Reading PS2 memory cards: images (superblock, FAT chains, directories) and folder cards.
#include "tools/ps2mc.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "host/common/le.h"
#include "host/common/message.h"
#include "host/storage/fs.h"
#include "tools/ps2mc_internal.h"

using namespace ps2mc_detail;

namespace {

// Compared over its 28 characters only, with no terminator, against the image's first bytes;
// parse_superblock does this only once the image is at least 512 bytes long.
constexpr char kMagic[] = "Sony PS2 Memory Card Format ";
// Largest image ps2mc_open will read into memory: 256 MiB.
constexpr uint64_t kMaxImage = 256ull << 20;
// Largest single file a folder card may hold: 16 MiB. A larger file fails the whole directory
// read.
constexpr uint64_t kMaxFolderFile = 16ull << 20;
// A folder card's file whose full path is this long or longer is refused before any read. The
// 1600-byte message buffer in read_folder_dir still has room for such a path.
constexpr std::size_t kFolderFilePath = 1400;

int64_t system_clock() { return int64_t(std::time(nullptr)); }
// Read through ps2mc_now. ps2mc_set_clock replaces it, and a null argument puts system_clock back,
// so it is never null.
ps2mc_clock_fn g_clock = system_clock;

bool is_folder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int name_cmp(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// The folder's entries that are folders (want_folders) or not, leaving out names that begin with "."
// or "_pcsx2" (other software's own files) and names of 32 characters or more. At most `capacity`;
// -1 when the folder cannot be opened.
int list_folder(const char* folder, bool want_folders, char (*names)[32], int capacity) {
  DIR* d = opendir(folder);
  if (!d) return -1;
  int count = 0;
  std::string path;
  while (count < capacity) {
    const dirent* e = readdir(d);
    if (!e) break;
    const char* name = e->d_name;
    // A name of 32 characters or more would leave no room for the terminator in a 32-byte slot.
    if (name[0] == '.' || std::strncmp(name, "_pcsx2", 6) == 0 || std::strlen(name) >= 32) continue;
    path.assign(folder).append("/").append(name);
    if (is_folder(path.c_str()) != want_folders) continue;
    // The slot is zeroed first, so the name is terminated and every byte after it is zero.
    std::memset(names[count], 0, 32);
    std::memcpy(names[count], name, std::strlen(name));
    ++count;
  }
  closedir(d);
  return count;
}

// Returns -1 when the card has no such subfolder, without a message, and -2 with a message for any
// other failure. Asking for one more name than SAVE_MAX_FILES shows whether the folder holds too
// many files. The files are sorted by name, so the order they are put in does not depend on the
// system. The directory takes its created and modified times from the first file by name.
int read_folder_dir(const ps2mc* card, const char* name, save_dir* dir, char* msg, std::size_t msg_size) {
  const std::string folder = std::string(card->path) + "/" + name;
  if (!is_folder(folder.c_str())) return -1;
  char files[SAVE_MAX_FILES + 1][32];
  const int count = list_folder(folder.c_str(), false, files, SAVE_MAX_FILES + 1);
  if (count < 0 || count > SAVE_MAX_FILES) {
    msg_fail(msg, msg_size, "cannot list %s", folder.c_str());
    return -2;
  }
  std::qsort(files, std::size_t(count), sizeof files[0], name_cmp);
  save_dir_init(dir, name);
  // Reused for every file. fs_read_input refills it each time.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    const std::string path = folder + "/" + files[i];
    bool ok = path.size() < kFolderFilePath;
    int64_t mtime = 0;
    char why[1600] = "";
    if (!ok) std::snprintf(why, sizeof why, "cannot read %s: the path is too long", path.c_str());
    if (ok) {
      ok = fs_read_input(path.c_str(), kMaxFolderFile, "a saved file", &bytes, why, sizeof why) == 0;
      if (ok && fs_stat(path.c_str(), nullptr, &mtime) != 0) {
        ok = false;
        std::snprintf(why, sizeof why, "cannot read %s: %s", path.c_str(), fs_reason(errno));
      }
    }
    card_time t{};
    if (ok) save_ps2_time(mtime, &t);
    if (ok && save_dir_put(dir, files[i], SAVE_FILE_ATTRIBUTE, &t, &t, bytes.data(), uint32_t(bytes.size())) != 0) {
      ok = false;
      std::snprintf(why, sizeof why, "cannot read %s", path.c_str());
    }
    if (!ok) {
      // Files already put are released, so a failed read leaves nothing allocated in dir.
      save_dir_free(dir);
      msg_fail(msg, msg_size, "%s", why);
      return -2;
    }
    if (i == 0) dir->created = dir->modified = t;
  }
  return 0;
}

int read_image_dir(const ps2mc* card, const char* name, save_dir* dir, char* msg, std::size_t msg_size) {
  std::vector<uint8_t> root;
  entry dot;
  if (read_root(card, &root, &dot) != 0) {
    msg_fail(msg, msg_size, "its root directory is damaged");
    return -2;
  }
  entry found;
  // A missing name and a name that is a file both give -1, the result for a card that has no such
  // directory.
  if (find_in_root(root, dot.length, name, &found) < 0 || !(found.mode & MODE_DIR)) return -1;
  std::vector<uint8_t> entries;
  // found.length counts 512-byte entries, not bytes, so the chain read is length × ENTRY_BYTES
  // long.
  if (found.length < 1 || found.length > MAX_DIR_ENTRIES ||
      read_chain(card, found.cluster, uint64_t(found.length) * ENTRY_BYTES, &entries) != 0) {
    msg_fail(msg, msg_size, "the directory %s is damaged", found.name);
    return -2;
  }
  save_dir_init(dir, found.name);
  dir->attribute = ps2mc_dir_mode(found.mode);
  dir->created = found.created;
  dir->modified = found.modified;
  std::vector<uint8_t> data;
  // Entries 0 and 1 are skipped here, as they are in find_in_root and ps2mc_list.
  for (uint32_t i = 2; i < found.length; ++i) {
    entry e;
    entry_decode(entries.data() + uint64_t(i) * ENTRY_BYTES, &e);
    if (!exists(e)) continue;
    // A subdirectory, or a file beyond SAVE_MAX_FILES, cannot be kept in a save_dir, so the whole
    // read fails rather than dropping it.
    if ((e.mode & MODE_DIR) || dir->file_count == SAVE_MAX_FILES) {
      save_dir_free(dir);
      msg_fail(msg, msg_size, "the directory %s holds more than a save does", found.name);
      return -2;
    }
    // An empty file reads no chain; save_dir_put is then given a length of 0.
    if (e.length > 0 && read_chain(card, e.cluster, e.length, &data) != 0) {
      save_dir_free(dir);
      msg_fail(msg, msg_size, "the file %s/%s is damaged", found.name, e.name);
      return -2;
    }
    if (save_dir_put(dir, e.name, e.mode, &e.created, &e.modified, data.data(), e.length) != 0) {
      save_dir_free(dir);
      msg_fail(msg, msg_size, "out of memory");
      return -2;
    }
  }
  return 0;
}

}  // namespace

namespace ps2mc_detail {

int parse_superblock(ps2mc* card, char* msg, std::size_t msg_size) {
  const uint8_t* sb = card->data.data();
  // The 512-byte minimum also covers every field read below, the last of which ends at 0xD0.
  if (card->length < 512 || std::memcmp(sb, kMagic, 28) != 0)
    return msg_fail(msg, msg_size, "it is not a formatted PS2 memory card (no superblock)");
  const unsigned page_bytes = le_u16(sb + 0x28), cluster_pages = le_u16(sb + 0x2A);
  if (page_bytes != 512 || cluster_pages != 2)
    return msg_fail(msg, msg_size, "it has %u-byte pages and %u pages a cluster; only 512 and 2 are supported",
                    page_bytes, cluster_pages);
  const uint32_t clusters = le_u32(sb + 0x30);
  const uint64_t pages = uint64_t(clusters) * 2;
  // The size must match the cluster count exactly. For example, 8192 clusters give 16384 pages:
  // 16384 × 528 = 8650752 bytes sets 16 spare bytes, and 16384 × 512 = 8388608 bytes sets none.
  if (card->length == pages * 528)
    card->spare = 16;
  else if (card->length == pages * 512)
    card->spare = 0;
  else
    return msg_fail(msg, msg_size, "its size (%zu bytes) doesn't match the %u clusters its superblock describes",
                    std::size_t(card->length), clusters);
  card->clusters = clusters;
  card->pages = uint32_t(pages);
  card->alloc_offset = le_u32(sb + 0x34);
  card->alloc_end = le_u32(sb + 0x38);
  card->root_cluster = le_u32(sb + 0x3C);
  for (int i = 0; i < 32; ++i) card->ifc_list[i] = le_u32(sb + 0x50 + 4 * i);
  // alloc_end is compared with clusters − alloc_offset, not the sum with alloc_offset, so a large
  // alloc_offset cannot wrap the check.
  if (clusters == 0 || card->alloc_offset >= clusters || card->alloc_end > clusters - card->alloc_offset)
    return msg_fail(msg, msg_size, "its superblock is damaged");
  return 0;
}

// Finds the FAT entry of allocatable cluster n in two steps. First, ifc_list[n / 65536] names an
// indirect cluster, whose entry ((n >> 8) & 0xFF) names a FAT cluster. Then that FAT cluster's
// entry (n & 0xFF) is the answer. Each 512-byte page holds 128 entries, so bit 7 of an index picks
// the page of the cluster. For n = 300: ifc_list[0], indirect page 0 at byte 4; then FAT page 0 at
// byte 176. Returns -1 for any index or cluster out of range.
int64_t fat_entry_offset(const ps2mc* card, uint32_t n) {
  if (n >= card->alloc_end || n >= MAX_FAT_CLUSTER) return -1;
  const uint32_t ifc = card->ifc_list[n / 65536];
  if (ifc == 0 || ifc >= card->clusters) return -1;
  // The indirect and FAT clusters are physical cluster numbers, so alloc_offset is not added here
  // as it is for data clusters.
  const uint64_t at = page_offset(card, 2ull * ifc + ((n >> 15) & 1)) + ((n >> 8) & 0x7F) * 4ull;
  const uint32_t fat = le_u32(card->data.data() + at);
  if (fat == 0 || fat >= card->clusters) return -1;
  return int64_t(page_offset(card, 2ull * fat + ((n >> 7) & 1)) + (n & 0x7F) * 4ull);
}

int fat_get(const ps2mc* card, uint32_t n, uint32_t* value) {
  const int64_t at = fat_entry_offset(card, n);
  if (at < 0) return -1;
  *value = le_u32(card->data.data() + at);
  return 0;
}

// Copies whole clusters, so out is padded up to a multiple of CLUSTER_BYTES. For example, a length
// of 1500 reads 2 clusters into 2048 bytes. The count is checked against alloc_end before the
// resize, so a huge length fails without allocating.
int read_chain(const ps2mc* card, uint32_t first, uint64_t length, std::vector<uint8_t>* out) {
  out->clear();
  if (length == 0) return 0;
  const uint64_t count = ceil_div(length, CLUSTER_BYTES);
  if (count > card->alloc_end) return -1;
  out->resize(count * CLUSTER_BYTES);
  // A chain that comes back to a cluster it has passed is damaged, however long the length asked.
  std::vector<uint8_t> seen(card->alloc_end, 0);
  uint32_t c = first;
  for (uint64_t k = 0; k < count; ++k) {
    if (c >= card->alloc_end || c >= MAX_FAT_CLUSTER || seen[c]) return -1;
    seen[c] = 1;
    const uint64_t physical = uint64_t(card->alloc_offset) + c;
    for (int half = 0; half < 2; ++half)
      std::memcpy(out->data() + k * CLUSTER_BYTES + half * 512u,
                  card->data.data() + page_offset(card, physical * 2 + half), 512);
    // The last cluster's FAT entry is not read, so a chain that is long enough passes whatever
    // that entry holds.
    if (k + 1 == count) break;
    uint32_t next;
    // Every cluster before the last must point on with its in-use bit set. An end mark reached
    // early means the chain is shorter than the length asked.
    if (fat_get(card, c, &next) != 0 || !(next & FAT_IN_USE) || next == FAT_LAST) return -1;
    // The in-use flag is cleared, leaving the allocatable cluster number.
    c = next & ~FAT_IN_USE;
  }
  return 0;
}

void entry_decode(const uint8_t* b, entry* e) {
  e->mode = le_u16(b);
  e->length = le_u32(b + 0x04);
  e->created = save_time_get(b + 0x08);
  e->cluster = le_u32(b + 0x10);
  e->index = le_u32(b + 0x14);
  e->modified = save_time_get(b + 0x18);
  std::memcpy(e->name, b + 0x40, 31);
  e->name[31] = 0;
}

void entry_encode(uint8_t* b, const entry& e) {
  // Zeroed first, so the fields and name bytes not written are zero.
  std::memset(b, 0, ENTRY_BYTES);
  le_put_u16(b, e.mode);
  le_put_u32(b + 0x04, e.length);
  save_time_put(b + 0x08, e.created);
  le_put_u32(b + 0x10, e.cluster);
  le_put_u32(b + 0x14, e.index);
  save_time_put(b + 0x18, e.modified);
  std::memcpy(b + 0x40, e.name, strnlen(e.name, 32));
}

// The root's first entry, read straight from the first page of its cluster, gives the entry count
// used to read the whole chain. That count must be at least 2 for the two leading entries.
int read_root(const ps2mc* card, std::vector<uint8_t>* bytes, entry* dot) {
  if (card->root_cluster >= card->alloc_end) return -1;
  const uint64_t physical = uint64_t(card->alloc_offset) + card->root_cluster;
  entry_decode(card->data.data() + page_offset(card, physical * 2), dot);
  if (!exists(*dot) || dot->length < 2 || dot->length > MAX_DIR_ENTRIES) return -1;
  return read_chain(card, card->root_cluster, uint64_t(dot->length) * ENTRY_BYTES, bytes);
}

// Returns the index of the match, leaving the matching entry in *found. On a miss *found is left
// holding the last entry decoded.
int find_in_root(const std::vector<uint8_t>& root, uint32_t count, const char* name, entry* found) {
  for (uint32_t i = 2; i < count; ++i) {
    entry_decode(root.data() + uint64_t(i) * ENTRY_BYTES, found);
    // An entry without a name is no directory a name could reach.
    if (exists(*found) && found->name[0] != '\0' && std::strcmp(found->name, name) == 0) return int(i);
  }
  return -1;
}

}  // namespace ps2mc_detail

ps2mc_clock_fn ps2mc_set_clock(ps2mc_clock_fn fn) {
  ps2mc_clock_fn old = g_clock;
  g_clock = fn ? fn : system_clock;
  return old;
}

int64_t ps2mc_now() { return g_clock(); }

int ps2mc_open(ps2mc** out, const char* path, char* msg, std::size_t msg_size) {
  *out = nullptr;
  // Value-initialised, so every field is zero until it is set.
  ps2mc* card = new (std::nothrow) ps2mc{};
  if (!card) return msg_fail(msg, msg_size, "out of memory");
  if (is_folder(path)) {
    // A cut path would name another folder.
    if (std::strlen(path) >= sizeof card->path) {
      delete card;
      return msg_fail(msg, msg_size, "the path is too long");
    }
    card->folder = 1;
    std::strcpy(card->path, path);
    *out = card;
    return 0;
  }
  uint64_t file_size = 0;
  FILE* f = fs_open_input(path, kMaxImage, "a memory card image", &file_size, msg, msg_size);
  if (!f) {
    delete card;
    return -1;
  }
  const int64_t size = int64_t(file_size);
  // An empty file cannot hold a superblock.
  if (size < 1) {
    std::fclose(f);
    delete card;
    return msg_fail(msg, msg_size, "%s is not a memory card image", path);
  }
  bool ok = true;
  try {
    card->data.resize(std::size_t(size));
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // A short read fails the open just as a failed allocation does.
  ok = ok && std::fread(card->data.data(), 1, card->data.size(), f) == card->data.size();
  std::fclose(f);
  if (!ok) {
    delete card;
    return msg_fail(msg, msg_size, "cannot read %s", path);
  }
  // Set before parse_superblock, which checks the length before it reads the superblock.
  card->length = uint64_t(size);
  if (parse_superblock(card, msg, msg_size) != 0) {
    delete card;
    return -1;
  }
  *out = card;
  return 0;
}

void ps2mc_close(ps2mc* card) { delete card; }

int ps2mc_is_folder(const ps2mc* card) { return card->folder ? 1 : 0; }

int ps2mc_list(const ps2mc* card, char (*names)[32], int capacity, int* left_out) {
  if (left_out) *left_out = 0;
  if (card->folder) {
    // Every subfolder is listed and sorted first, so the ones kept are the first by name whatever
    // order the system gives them in, and the ones beyond capacity are counted.
    std::vector<std::array<char, 32>> all;
    DIR* d = opendir(card->path);
    if (!d) return -1;
    std::string path;
    try {
      while (const dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.' || std::strncmp(name, "_pcsx2", 6) == 0 || std::strlen(name) >= 32) continue;
        path.assign(card->path).append("/").append(name);
        if (!is_folder(path.c_str())) continue;
        std::array<char, 32> n{};
        std::memcpy(n.data(), name, std::strlen(name));
        all.push_back(n);
      }
    } catch (const std::bad_alloc&) {
      closedir(d);
      return -1;
    }
    closedir(d);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return std::strcmp(a.data(), b.data()) < 0; });
    // A negative capacity is treated as 0, so every subfolder is counted in *left_out.
    const int count = int(std::min<std::size_t>(all.size(), std::size_t(std::max(capacity, 0))));
    for (int i = 0; i < count; ++i) std::memcpy(names[i], all[std::size_t(i)].data(), 32);
    if (left_out) *left_out = int(all.size() - std::size_t(count));
    return count;
  }
  std::vector<uint8_t> root;
  entry dot;
  // The image's root directories are listed in entry order, not sorted.
  if (read_root(card, &root, &dot) != 0) return -1;
  int count = 0;
  for (uint32_t i = 2; i < dot.length; ++i) {
    entry e;
    entry_decode(root.data() + uint64_t(i) * ENTRY_BYTES, &e);
    if (!exists(e) || !(e.mode & MODE_DIR) || e.name[0] == '\0') continue;
    // Names beyond capacity are counted only when left_out is given.
    if (count < capacity)
      std::memcpy(names[count++], e.name, 32);
    else if (left_out)
      ++*left_out;
  }
  return count;
}

int ps2mc_read_dir(const ps2mc* card, const char* name, save_dir* dir, char* msg, std::size_t msg_size) {
  return card->folder ? read_folder_dir(card, name, dir, msg, msg_size) : read_image_dir(card, name, dir, msg, msg_size);
}

uint16_t ps2mc_dir_mode(uint16_t attribute) {
  // 0 gives SAVE_DIR_ATTRIBUTE. Any other value keeps only its MODE_DIR_BITS and adds the exists
  // and directory bits.
  if (attribute == 0) return SAVE_DIR_ATTRIBUTE;
  return uint16_t((attribute & MODE_DIR_BITS) | MODE_EXISTS | MODE_DIR);
}

int ps2mc_free_kb(const ps2mc* card) {
  // A folder card has no FAT, so it reports 0.
  if (card->folder) return 0;
  int free = 0;
  for (uint32_t n = 0; n < card->alloc_end && n < MAX_FAT_CLUSTER; ++n) {
    uint32_t value;
    // A cluster whose FAT entry cannot be found counts as in use. Each free cluster is 1 KB, so
    // the count is the free space in KB.
    if (fat_get(card, n, &value) == 0 && !(value & FAT_IN_USE)) ++free;
  }
  return free;
}

// Worked examples: an all-zero chunk gives {0x77, 0x7F, 0x7F}. A chunk that is zero except for
// byte 5 = 0x01 gives {0x70, 0x05, 0x7A}. In that second case the table value is 0x87, so the
// column loses 0x07, line0 is 0x7F ^ ~5, masked to 0x05, and line1 is 0x7F ^ 5.
void ps2mc_ecc(const uint8_t* chunk, uint8_t out[3]) {
  // Per byte value: its column-parity bits (0-2, 4-6), and bit 7 set when the byte has odd parity.
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    auto parity = [](unsigned v) { return unsigned(__builtin_parity(v)); };
    for (unsigned b = 0; b < 256; ++b)
      t[b] = uint8_t(parity(b & 0x55) | parity(b & 0x33) << 1 | parity(b & 0x0F) << 2 | parity(b & 0xAA) << 4 |
                     parity(b & 0xCC) << 5 | parity(b & 0xF0) << 6 | parity(b) << 7);
    return t;
  }();
  // These starting values are XORed into the three outputs. An all-zero chunk returns them
  // unchanged.
  uint8_t column = 0x77, line0 = 0x7F, line1 = 0x7F;
  for (int i = 0; i < 128; ++i) {
    const uint8_t bits = table[chunk[i]];
    column ^= bits & 0x77;
    if (bits & 0x80) {
      // Only bytes of odd parity change the line bytes: line0 takes the complement of the byte's
      // index and line1 the index itself. As i < 128, the index fits in 7 bits.
      line0 ^= uint8_t(~i);
      line1 ^= uint8_t(i);
    }
  }
  out[0] = column;
  // ~i also sets bit 7, so line0 is masked back to 7 bits; line1 never gains bit 7.
  out[1] = line0 & 0x7F;
  out[2] = line1;
}
