// Writing PS2 memory-card images: formatting a new 8 MB card, writing and replacing save directories
// with the FAT and every touched page's Hamming code kept right, and saving the image.
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "host/common/le.h"
#include "host/common/message.h"
#include "host/storage/fs.h"
#include "tools/ps2mc.h"
#include "tools/ps2mc_internal.h"

using namespace ps2mc_detail;

namespace {

// Two entries a cluster, so the root can grow to 4096 × 2 = 8192 entries; put_root_entry refuses
// index / 2 of 4096 or more.
constexpr uint32_t kMaxRootClusters = 4096;

// A new card's superblock numbers (the rest of page 0 is zero but where ps2mc_create says).
struct superblock_field {
  // Offset within page 0, width in bytes (2 or 4) and value, written little-endian by
  // ps2mc_create.
  uint16_t at;
  uint8_t size;
  uint32_t value;
};
// alloc_offset 41 puts allocatable cluster 0, the root, at physical cluster 41, where ps2mc_create
// writes it; 41 + 8135 = 8176 of the 8192 clusters can be allocated.
constexpr superblock_field kSuperblock[] = {
    {0x28, 2, 512},         // bytes a page
    {0x2A, 2, 2},           // pages a cluster
    {0x2C, 2, 16},          // pages an erase block
    {0x2E, 2, 0xFF00},
    {0x30, 4, 8192},        // clusters
    {0x34, 4, 41},          // alloc_offset
    {0x38, 4, 8135},        // alloc_end
    {0x3C, 4, 0},           // root cluster
    {0x40, 4, 1023},        // backup block 1
    {0x44, 4, 1022},        // backup block 2
    {0x50, 4, 8},           // ifc_list[0]
    {0x154, 4, 1024},       // bytes a cluster
    {0x158, 4, 256},        // FAT entries a cluster
    {0x15C, 4, 8},          // clusters an erase block
    {0x160, 4, 0xFFFFFFFF},
    {0x170, 4, 8001},
    {0x180, 4, 0xFFFFFFFF},
};

// The Hamming code of a page's four 128-byte chunks into its spare bytes 0-11.
void page_ecc(ps2mc* card, uint64_t page) {
  // An image without spare bytes has nowhere to keep the code.
  if (!card->spare) return;
  uint8_t* p = card->data.data() + page_offset(card, page);
  // Three code bytes for each 128-byte chunk: chunk k's go to spare bytes 3k..3k+2, so bytes 0–11
  // for the four chunks.
  for (int k = 0; k < 4; ++k) ps2mc_ecc(p + 128 * k, p + 512 + 3 * k);
}

void write_cluster(ps2mc* card, uint64_t physical, const uint8_t* bytes) {
  for (int half = 0; half < 2; ++half) {
    // A cluster is pages 2c and 2c + 1; each page's code is redone right after its bytes change.
    std::memcpy(card->data.data() + page_offset(card, physical * 2 + half), bytes + 512 * half, 512);
    page_ecc(card, physical * 2 + half);
  }
}

void read_cluster(const ps2mc* card, uint64_t physical, uint8_t* bytes) {
  for (int half = 0; half < 2; ++half)
    std::memcpy(bytes + 512 * half, card->data.data() + page_offset(card, physical * 2 + half), 512);
}

// Out-of-range entries are skipped without a write; otherwise the page holding the entry gets its
// code redone.
void fat_set(ps2mc* card, uint32_t n, uint32_t value) {
  const int64_t at = fat_entry_offset(card, n);
  if (at < 0) return;
  le_put_u32(card->data.data() + at, value);
  // The byte offset divided by the page size gives the page: an entry at offset 16 × 528 + 4 lies
  // in page 16.
  page_ecc(card, uint64_t(at) / (512u + card->spare));
}

// The lowest free allocatable cluster from *from on, marked the last of a chain. Nothing below
// *from is free while one directory is written, so the search goes on from where it stopped.
int alloc_cluster(ps2mc* card, uint32_t* out, uint32_t* from) {
  // Entries past MAX_FAT_CLUSTER cannot be mapped by the FAT, so the search stops there even when
  // alloc_end is larger.
  for (uint32_t n = *from; n < card->alloc_end && n < MAX_FAT_CLUSTER; ++n) {
    uint32_t value;
    // A free entry has the in-use bit clear; an entry whose lookup fails is skipped as if used.
    if (fat_get(card, n, &value) == 0 && !(value & FAT_IN_USE)) {
      // Marking the cluster at once keeps a later call from returning it again and ends the chain
      // even if the caller links nothing after it.
      fat_set(card, n, FAT_LAST);
      *out = n;
      *from = n + 1;
      return 0;
    }
  }
  *from = card->alloc_end;
  return -1;
}

void free_chain(ps2mc* card, uint32_t first) {
  uint32_t c = first;
  // The step bound stops a looped chain after alloc_end links.
  for (uint32_t step = 0; step < card->alloc_end && c < card->alloc_end; ++step) {
    uint32_t value;
    // A lookup failure or an unused entry means the chain is already broken; freeing stops there.
    if (fat_get(card, c, &value) != 0 || !(value & FAT_IN_USE)) return;
    fat_set(card, c, FAT_FREE);
    // The end marker also has the in-use bit, so it is tested before its low bits could be taken
    // as the next cluster.
    if (value == FAT_LAST) return;
    c = value & ~FAT_IN_USE;
  }
}

int write_chain(ps2mc* card, const uint8_t* data, uint64_t length, uint32_t* first, uint32_t* from) {
  *first = FAT_LAST;
  uint32_t previous = 0;
  uint8_t cluster[CLUSTER_BYTES];
  for (uint64_t at = 0; at < length; at += CLUSTER_BYTES) {
    uint32_t c;
    if (alloc_cluster(card, &c, from) != 0) return -1;
    if (at == 0)
      *first = c;
    else
      fat_set(card, previous, c | FAT_IN_USE);
    // The last cluster takes what remains: 3000 bytes fill two clusters and put 952 bytes in a
    // third.
    const uint64_t n = length - at < CLUSTER_BYTES ? length - at : CLUSTER_BYTES;
    // The rest of a partial cluster is padded with 0xFF.
    std::memset(cluster, 0xFF, sizeof cluster);
    std::memcpy(cluster, data + at, n);
    write_cluster(card, uint64_t(card->alloc_offset) + c, cluster);
    previous = c;
  }
  return 0;
}

// Puts a 512-byte entry at `index` of the root directory, growing its chain with zeroed clusters.
int put_root_entry(ps2mc* card, uint32_t index, const uint8_t* bytes, uint32_t* from) {
  // Entry index lies in cluster index / 2 of the root chain, half index % 2.
  const uint32_t target = index / 2;
  if (target >= kMaxRootClusters) return -1;
  uint32_t c = card->root_cluster;
  uint8_t cluster[CLUSTER_BYTES];
  // A chain that comes back to a cluster would have the entry written over another one.
  std::vector<uint8_t> seen(card->alloc_end, 0);
  if (c >= card->alloc_end) return -1;
  seen[c] = 1;
  for (uint32_t k = 0; k < target; ++k) {
    uint32_t value;
    if (fat_get(card, c, &value) != 0) return -1;
    // Where the chain ends before the target, a zeroed cluster is added; zeroed entries lack the
    // exists bit, so they read as empty slots.
    if (value == FAT_LAST) {
      uint32_t added;
      if (alloc_cluster(card, &added, from) != 0) return -1;
      std::memset(cluster, 0, sizeof cluster);
      write_cluster(card, uint64_t(card->alloc_offset) + added, cluster);
      fat_set(card, c, added | FAT_IN_USE);
      c = added;
    } else if (!(value & FAT_IN_USE)) {
      return -1;
    } else {
      c = value & ~FAT_IN_USE;
    }
    if (c >= card->alloc_end || seen[c]) return -1;
    seen[c] = 1;
  }
  const uint64_t physical = uint64_t(card->alloc_offset) + c;
  // The cluster is read and written back whole so the other entry in it is kept.
  read_cluster(card, physical, cluster);
  std::memcpy(cluster + (index % 2) * ENTRY_BYTES, bytes, ENTRY_BYTES);
  write_cluster(card, physical, cluster);
  return 0;
}

// An all-zero time means none was given; the caller puts the current time in its place.
bool no_time(const card_time& t) {
  static const card_time zero{};
  return std::memcmp(&t, &zero, sizeof t) == 0;
}

void set_name(entry* e, const char* name) {
  std::memset(e->name, 0, sizeof e->name);
  // At most 31 bytes are copied and the rest is zeroed, so the name stays NUL-terminated.
  std::memcpy(e->name, name, strnlen(name, 31));
}

// The clusters an old directory's chains hold: its own and those of its entries that exist. Only a
// chain that reads is counted, as only such a chain is freed whole.
uint64_t old_clusters(const ps2mc* card, const entry& old, std::vector<uint8_t>* entries) {
  // length counts entries, so the chain holds length × 512 bytes; a chain that doesn't read counts
  // 0 and yields no entries.
  if (read_chain(card, old.cluster, uint64_t(old.length) * ENTRY_BYTES, entries) != 0) {
    entries->clear();
    return 0;
  }
  // Five entries take 2560 bytes, three clusters, before each existing file's own clusters are
  // added.
  uint64_t total = ceil_div(uint64_t(old.length) * ENTRY_BYTES, CLUSTER_BYTES);
  for (uint32_t i = 2; i < old.length; ++i) {
    entry e;
    entry_decode(entries->data() + uint64_t(i) * ENTRY_BYTES, &e);
    if (exists(e)) total += ceil_div(e.length, CLUSTER_BYTES);
  }
  return total;
}

}  // namespace

int ps2mc_create(ps2mc** out, char* msg, std::size_t msg_size) {
  *out = nullptr;
  ps2mc* card = new (std::nothrow) ps2mc{};
  if (!card) return msg_fail(msg, msg_size, "out of memory");
  try {
    // Every byte starts at 0xFF; the superblock page is then zeroed and filled, and each other
    // cluster the card needs is written over it.
    card->data.assign(PS2MC_CARD_BYTES, 0xFF);
  } catch (const std::bad_alloc&) {
    delete card;
    return msg_fail(msg, msg_size, "out of memory");
  }
  card->length = PS2MC_CARD_BYTES;
  card->spare = 16;
  uint8_t* sb = card->data.data();
  std::memset(sb, 0, 512);
  std::memcpy(sb, "Sony PS2 Memory Card Format ", 28);
  std::memcpy(sb + 0x1C, "1.2.0.0", 7);
  for (const superblock_field& f : kSuperblock) {
    if (f.size == 2)
      le_put_u16(sb + f.at, uint16_t(f.value));
    else
      le_put_u32(sb + f.at, f.value);
  }
  sb[0x150] = 2;     // card type
  sb[0x151] = 0x2B;  // card flags
  std::memset(sb + 0xD0, 0xFF, 128);   // no bad blocks
  std::memset(sb + 0x188, 0xFF, 120);

  uint8_t cluster[CLUSTER_BYTES];
  // Cluster 8 lists the 32 FAT clusters 9..40; its other entries are FAT_LAST.
  for (uint32_t k = 0; k < 256; ++k) le_put_u32(cluster + 4 * k, k < 32 ? 9 + k : FAT_LAST);
  write_cluster(card, 8, cluster);
  // 32 FAT clusters × 256 entries cover all 8192 clusters. Entry 0, the root, ends its chain, and
  // entries from alloc_end 8135 on are marked used, so alloc_cluster never hands them out.
  for (uint32_t f = 0; f < 32; ++f) {
    for (uint32_t k = 0; k < 256; ++k) {
      const uint32_t n = f * 256 + k;
      le_put_u32(cluster + 4 * k, n == 0 || n >= 8135 ? FAT_LAST : FAT_FREE);
    }
    write_cluster(card, 9 + f, cluster);
  }
  card_time now;
  save_ps2_time(ps2mc_now(), &now);
  entry dot;
  dot.mode = SAVE_DIR_ATTRIBUTE;
  // The root holds its own "." and "..".
  dot.length = 2;
  dot.created = dot.modified = now;
  set_name(&dot, ".");
  entry parent = dot;
  parent.mode = MODE_ROOT_PARENT;
  parent.length = 0;
  set_name(&parent, "..");
  entry_encode(cluster, dot);
  entry_encode(cluster + ENTRY_BYTES, parent);
  // Physical cluster 41 is alloc_offset plus root cluster 0.
  write_cluster(card, 41, cluster);
  // The code is redone for all 16,384 pages, including those left at 0xFF.
  for (uint64_t page = 0; page < PS2MC_CARD_BYTES / 528; ++page) page_ecc(card, page);
  // The card reads its own new superblock, so its geometry fields come from the bytes as for an
  // opened image.
  if (parse_superblock(card, msg, msg_size) != 0) {
    delete card;
    return -1;
  }
  *out = card;
  return 0;
}

int ps2mc_write_dir(ps2mc* card, const save_dir* dir, int replace, char* msg, std::size_t msg_size) {
  if (card->folder)
    return msg_fail(msg, msg_size, "export writes card images (.ps2, .mcd); a folder memory card is read only here");
  const std::size_t name_length = strnlen(dir->name, 32);
  // Names of 1 to 31 bytes fit an entry's 32 bytes with a NUL.
  if (name_length < 1 || name_length > 31) return msg_fail(msg, msg_size, "the directory has no name");
  std::vector<uint8_t> root;
  entry dot;
  if (read_root(card, &root, &dot) != 0) return msg_fail(msg, msg_size, "the card's root directory is damaged");
  entry old;
  const int old_index = find_in_root(root, dot.length, dir->name, &old);
  if (old_index >= 0 && !replace)
    return msg_fail(msg, msg_size, "the card already holds %s (replace it to overwrite it)", dir->name);

  // The file count is clamped to 0..SAVE_MAX_FILES; files past the limit are not written.
  const int files = dir->file_count < 0 ? 0 : dir->file_count > SAVE_MAX_FILES ? SAVE_MAX_FILES : dir->file_count;
  // Two entries more than files for "." and "..": three files make 5 × 512 = 2560 bytes, three
  // clusters.
  const uint64_t dir_bytes = uint64_t(files + 2) * ENTRY_BYTES;
  uint64_t needed = ceil_div(dir_bytes, CLUSTER_BYTES);
  for (int i = 0; i < files; ++i) needed += ceil_div(dir->files[i].data.size(), CLUSTER_BYTES);
  uint64_t free = uint64_t(ps2mc_free_kb(card));
  std::vector<uint8_t> old_entries;
  // A replaced directory's clusters will be freed, so they count as free space.
  if (old_index >= 0) free += old_clusters(card, old, &old_entries);
  // A cluster is 1 KB, so clusters compare directly with the free KB; needing exactly the free
  // amount is also refused.
  if (needed >= free)
    return msg_fail(msg, msg_size, "the card has %llu KB free, and %s needs %llu KB", (unsigned long long)free,
                    dir->name, (unsigned long long)needed);

  uint32_t index = dot.length;
  if (old_index >= 0) {
    // A replacement takes its predecessor's slot in the root.
    index = uint32_t(old_index);
    // old_entries is empty when the old chain didn't read, and then only the directory's own chain
    // is freed.
    for (uint32_t i = 2; i < old_entries.size() / ENTRY_BYTES && i < old.length; ++i) {
      entry e;
      entry_decode(old_entries.data() + uint64_t(i) * ENTRY_BYTES, &e);
      // An empty file has no chain to free.
      if (exists(e) && e.length > 0) free_chain(card, e.cluster);
    }
    free_chain(card, old.cluster);
  } else {
    // Otherwise the first slot without the exists bit is reused, and when there is none the entry
    // goes after the last one.
    for (uint32_t i = 2; i < dot.length; ++i) {
      entry e;
      entry_decode(root.data() + uint64_t(i) * ENTRY_BYTES, &e);
      if (!exists(e)) {
        index = i;
        break;
      }
    }
  }

  card_time now{};
  const bool need_now = no_time(dir->created) || no_time(dir->modified);
  // The clock is read only when a time is missing.
  if (need_now) save_ps2_time(ps2mc_now(), &now);
  const card_time created = no_time(dir->created) ? now : dir->created;
  const card_time modified = no_time(dir->modified) ? now : dir->modified;

  std::vector<uint8_t> entries;
  try {
    entries.assign(dir_bytes, 0);
  } catch (const std::bad_alloc&) {
    return msg_fail(msg, msg_size, "out of memory");
  }
  // One search position serves every chain and the root's growth, so each allocation continues
  // where the last stopped.
  uint32_t from = 0;
  for (int i = 0; i < files; ++i) {
    const save_file& f = dir->files[i];
    entry e;
    // An attribute of 0 gets the default file mode.
    e.mode = f.attribute ? f.attribute : SAVE_FILE_ATTRIBUTE;
    e.length = uint32_t(f.data.size());
    e.created = no_time(f.created) ? created : f.created;
    e.modified = no_time(f.modified) ? modified : f.modified;
    set_name(&e, f.name);
    if (write_chain(card, f.data.data(), f.data.size(), &e.cluster, &from) != 0)
      return msg_fail(msg, msg_size, "the card is full");
    entry_encode(entries.data() + uint64_t(i + 2) * ENTRY_BYTES, e);
  }
  // The directory's own entries carry its attribute; ".." describes the root, a plain directory.
  const uint16_t mode = ps2mc_dir_mode(dir->attribute);
  entry self;
  self.mode = mode;
  self.created = self.modified = created;
  // The "." entry points back at the root cluster and at its own slot in the root.
  self.cluster = card->root_cluster;
  self.index = index;
  set_name(&self, ".");
  entry_encode(entries.data(), self);
  entry parent;
  parent.mode = SAVE_DIR_ATTRIBUTE;
  parent.created = parent.modified = dot.created;
  set_name(&parent, "..");
  entry_encode(entries.data() + ENTRY_BYTES, parent);
  entry in_root;
  in_root.mode = mode;
  // The entry count includes "." and "..".
  in_root.length = uint32_t(files + 2);
  in_root.created = created;
  in_root.modified = modified;
  set_name(&in_root, dir->name);
  // The directory's own chain is written after the files' chains, so the file entries it holds
  // already carry their first clusters.
  if (write_chain(card, entries.data(), entries.size(), &in_root.cluster, &from) != 0)
    return msg_fail(msg, msg_size, "the card is full");
  uint8_t bytes[ENTRY_BYTES];
  entry_encode(bytes, in_root);
  if (put_root_entry(card, index, bytes, &from) != 0) return msg_fail(msg, msg_size, "the card's root directory is full");
  // An entry appended past the root's end raises the count kept at offset 4 of the root's "."
  // entry, in the first page of the root cluster: an empty root's first directory at index 2 makes
  // the count 3.
  if (index >= dot.length) {
    const uint64_t page = (uint64_t(card->alloc_offset) + card->root_cluster) * 2;
    le_put_u32(card->data.data() + page_offset(card, page) + 4, index + 1);
    page_ecc(card, page);
  }
  return 0;
}

int ps2mc_save(const ps2mc* card, const char* path, char* msg, std::size_t msg_size) {
  if (card->folder) return msg_fail(msg, msg_size, "a folder memory card is read only here");
  // The image is written under path plus ".tmp" and then takes the place of path; failed names
  // whichever of the two could not be written.
  const std::string temp = std::string(path) + ".tmp";
  const char* failed = path;
  if (fs_write_through(temp.c_str(), path, card->data.data(), card->data.size(), &failed) != 0)
    return msg_fail(msg, msg_size, "cannot write %s: %s", failed, fs_reason(errno));
  return 0;
}
