/*
 * Keeps a PS2 memory card's save directories in a fixed array inside mc_card, along with reserved
 * names of unusable save files and a list of extension stamps. Opening loads the release's system
 * directory and its RP0 to RP9 directories from the save folder. Each game edit checks names,
 * counts and free KB before changing anything, and each accepted edit bumps the change counter.
 * Commit writes or deletes one directory's save file when asked, while clone and assign deep-copy
 * contents between cards. The hash is cached against the change counter, so every change to hashed
 * contents must bump it.
 */
#include "host/storage/mc_card.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "host/common/message.h"
#include "host/common/xxh.h"
#include "host/storage/fs.h"

namespace {

// card->folder holds at most 1023 characters, leaving at least 76 for the separator, the directory
// name and whatever save_store_path adds; when a path does not fit, load skips that name and
// commit returns -1.
constexpr std::size_t kPathRoom = 1100;

// Truncates to room - 1 bytes and always terminates, so room must be at least 1; with room 32, a
// 40-character name keeps its first 31 characters.
void copy_name(char* dst, std::size_t room, const char* src) {
  std::size_t n = std::strlen(src);
  if (n >= room) n = room - 1;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Rounds up to whole KB: 0 bytes gives 0, 1 to 1024 bytes give 1, and 1025 gives 2. The 64-bit sum
// cannot wrap.
uint32_t kb_of(std::size_t bytes) { return uint32_t((uint64_t(bytes) + 1023) / 1024); }

}  // namespace

struct mc_card {
  char folder[1024] = {};
  msg_sink notes;  // the opener's, for the saves it skips and the ones it could not write
  int dir_count = 0;
  // Only dirs[0, dir_count) are live and counted by space, search and hash.
  save_dir dirs[MC_MAX_DIRS] = {};
  int reserved_count = 0;
  // Holds at most 16 names, each cut to 31 characters; mkdir refuses these names and commit leaves
  // their files alone.
  char reserved[MC_MAX_DIRS][32] = {};
  int ext_count = 0;
  char ext_names[MC_MAX_EXTENSIONS][64] = {};
  uint32_t ext_flags[MC_MAX_EXTENSIONS] = {};
  // Bumped for each accepted edit and by assign; refused edits leave it unchanged.
  uint32_t changes = 0;
  bool detached = false;
  // The contents' hash as of change count hash_changes: whatever changes what the hash reads counts
  // a change, so a rollback's session hash every frame reads a card's files only after one.
  mutable uint64_t hash = 0;
  mutable uint32_t hash_changes = 0;
  mutable bool hash_known = false;

  // Space in KB: each directory its entries and "." and ".." at 512 bytes each, each file whole KB.
  uint32_t used_kb() const {
    uint32_t used = 0;
    for (int d = 0; d < dir_count; ++d) {
      const save_dir& dir = dirs[d];
      // One file gives (512 + 2047) / 1024 = 2 KB of entries, and three give (1536 + 2047) / 1024
      // = 3; a 5653-byte file then adds 6 KB.
      used += (uint32_t(dir.file_count) * 512 + 2047) / 1024;
      for (int f = 0; f < dir.file_count; ++f) used += kb_of(dir.files[f].data.size());
    }
    return used;
  }
  uint32_t free_kb() const {
    uint32_t used = used_kb();
    // Clamped at 0 so that loaded saves larger than the card cannot wrap the unsigned result.
    return used >= MC_CARD_KB ? 0 : MC_CARD_KB - used;
  }
  card_time stamp() const {
    card_time t{};
    if (!detached) save_ps2_time(int64_t(std::time(nullptr)), &t);
    return t;
  }
  bool is_reserved(const char* name) const {
    for (int i = 0; i < reserved_count; ++i)
      if (std::strcmp(reserved[i], name) == 0) return true;
    return false;
  }
  void reserve(const char* name) {
    // Silently drops a duplicate or a seventeenth name.
    if (reserved_count < MC_MAX_DIRS && !is_reserved(name)) copy_name(reserved[reserved_count++], 32, name);
  }
  // Everything but the folder, sink and detached flag, from another card. -1 when a copy fails; the
  // directories copied so far stay.
  int take_contents(const mc_card& src) {
    // The destination's own directories are freed first, so after a failed copy its old contents
    // are gone as well.
    for (int d = 0; d < dir_count; ++d) save_dir_free(&dirs[d]);
    dir_count = 0;
    for (int d = 0; d < src.dir_count; ++d) {
      if (save_dir_copy(&dirs[d], &src.dirs[d]) != 0) return -1;
      // Each directory is counted only after its copy succeeds, so dir_count never covers a
      // half-copied slot.
      dir_count = d + 1;
    }
    reserved_count = src.reserved_count;
    std::memcpy(reserved, src.reserved, sizeof reserved);
    ext_count = src.ext_count;
    std::memcpy(ext_names, src.ext_names, sizeof ext_names);
    std::memcpy(ext_flags, src.ext_flags, sizeof ext_flags);
    return 0;
  }
};

namespace {

void load(mc_card* card, int release) {
  // Never null here, because mc_card_open calls load only for a release that has a system
  // directory.
  const char* system = save_system_dir(release);
  // i = -1 tries the system directory's own name, and 0 to 9 try its RP0 to RP9 names.
  for (int i = -1; i <= 9; ++i) {
    char name[40];
    if (i < 0)
      std::snprintf(name, sizeof name, "%s", system);
    else
      std::snprintf(name, sizeof name, "%sRP%d", system, i);
    char path[kPathRoom];
    if (save_store_path(path, sizeof path, card->folder, name) != 0) continue;
    // A missing save file is skipped silently; only files that exist but fail are reported.
    if (fs_stat(path, nullptr, nullptr) != 0) continue;
    if (card->dir_count >= MC_MAX_DIRS) break;

    save_dir& dir = card->dirs[card->dir_count];
    char why[512];
    // Reads straight into the next free slot, which becomes live only when dir_count is bumped
    // below.
    bool usable = save_read(path, &dir, nullptr, why, sizeof why) == 0;
    // A readable file whose contents name another directory or release is refused too, such as a
    // file under the KR name that holds the JP system directory.
    if (usable && (std::strcmp(dir.name, name) != 0 || dir.release != release)) {
      std::snprintf(why, sizeof why, "it holds %s for %s", dir.name, save_release_name(dir.release));
      usable = false;
    }
    if (!usable) {
      // Frees whatever a failed or mismatched read left in the slot, so the next name can reuse
      // it.
      save_dir_free(&dir);
      msg_note(&card->notes, "brc: the save %s can't be used: %s. The game won't see it, and won't overwrite it.\n",
               path, why);
      // Reserving the name stops mkdir from recreating it and stops commit from overwriting or
      // deleting the file.
      card->reserve(name);
      continue;
    }
    ++card->dir_count;
  }
}

save_dir* dir_at(mc_card* card, int index) {
  // Uses the same bounds as mc_card_at but gives the editing functions a mutable pointer.
  return index >= 0 && index < card->dir_count ? &card->dirs[index] : nullptr;
}

}  // namespace

mc_card* mc_card_open(const char* save_folder, int release, const msg_sink* notes) {
  std::unique_ptr<mc_card> card(new (std::nothrow) mc_card);
  if (!card) return nullptr;
  if (notes) card->notes = *notes;
  // Without a folder or a system directory, the folder stays empty, and every later commit returns
  // 0 without touching disk.
  if (save_folder && save_folder[0] && save_system_dir(release)) {
    copy_name(card->folder, sizeof card->folder, save_folder);
    load(card.get(), release);
  }
  return card.release();
}

void mc_card_close(mc_card* card) { delete card; }

void mc_card_set_extensions(mc_card* card, const char* const* names, const uint32_t* flags, int count) {
  // count is clamped to 0..32, and names must hold at least that many strings.
  if (count < 0) count = 0;
  if (count > MC_MAX_EXTENSIONS) count = MC_MAX_EXTENSIONS;
  card->ext_count = count;
  for (int i = 0; i < count; ++i) {
    copy_name(card->ext_names[i], 64, names[i]);
    card->ext_flags[i] = flags ? flags[i] : 0;
  }
}

int mc_card_free_kb(const mc_card* card) { return int(card->free_kb()); }

int mc_card_count(const mc_card* card) { return card->dir_count; }

const save_dir* mc_card_at(const mc_card* card, int index) {
  return index >= 0 && index < card->dir_count ? &card->dirs[index] : nullptr;
}

int mc_card_find(const mc_card* card, const char* name) {
  for (int i = 0; i < card->dir_count; ++i)
    if (std::strcmp(card->dirs[i].name, name) == 0) return i;
  return -1;
}

int mc_card_mkdir(mc_card* card, const char* name) {
  // The duplicate check runs before the limits, so an existing name reports MC_NOT_FOUND even on a
  // full card.
  if (mc_card_find(card, name) >= 0) return MC_NOT_FOUND;
  if (card->is_reserved(name) || std::strlen(name) >= 32) return MC_BAD_NAME;
  // A new directory needs at least 1 KB free.
  if (card->dir_count >= MC_MAX_DIRS || card->free_kb() < 1) return MC_NO_SPACE;
  card_time t = card->stamp();
  ++card->changes;
  save_dir& dir = card->dirs[card->dir_count++];
  save_dir_init(&dir, name);
  dir.created = t;
  dir.modified = t;
  return MC_OK;
}

int mc_card_rmdir(mc_card* card, int index) {
  save_dir* dir = dir_at(card, index);
  if (!dir) return MC_NOT_FOUND;
  // Refused without touching the counter, so the cached hash stays valid.
  if (dir->file_count > 0) return MC_NOT_EMPTY;
  ++card->changes;
  save_dir_free(dir);
  // Moves the freed slot to the end while keeping the others' order: removing index 1 of A, B, C
  // leaves A, C, then the freed slot, which save_dir_init resets.
  for (int i = index; i + 1 < card->dir_count; ++i) std::swap(card->dirs[i], card->dirs[i + 1]);
  save_dir_init(&card->dirs[--card->dir_count], nullptr);
  return MC_OK;
}

int mc_card_create(mc_card* card, int dir_index, const char* file_name) {
  save_dir* dir = dir_at(card, dir_index);
  if (!dir) return MC_NOT_FOUND;
  // The new file holds 0 bytes, but its entry may need another KB of directory space.
  if (dir->file_count >= SAVE_MAX_FILES || card->free_kb() < 1) return MC_NO_SPACE;
  if (std::strlen(file_name) >= 32) return MC_BAD_NAME;
  card_time t = card->stamp();
  ++card->changes;
  if (save_dir_put(dir, file_name, SAVE_FILE_ATTRIBUTE, &t, &t, nullptr, 0) != 0) return MC_NO_SPACE;
  return MC_OK;
}

int mc_card_unlink(mc_card* card, int dir_index, int file) {
  save_dir* dir = dir_at(card, dir_index);
  if (!dir || file < 0 || file >= dir->file_count) return MC_NOT_FOUND;
  ++card->changes;
  save_dir_remove(dir, file);
  // The directory's time moves as the entry goes.
  dir->modified = card->stamp();
  return MC_OK;
}

int mc_card_write(mc_card* card, int dir_index, int file, uint32_t offset, const void* bytes, uint32_t length) {
  save_dir* dir = dir_at(card, dir_index);
  if (!dir || file < 0 || file >= dir->file_count) return MC_NOT_FOUND;
  // Computed in 64 bits, so offset 0xFFFFFFF0 with length 0x20 is refused instead of wrapping.
  uint64_t end = uint64_t(offset) + length;
  if (end > 0xFFFFFFFFu) return MC_NO_SPACE;
  std::vector<uint8_t>& data = dir->files[file].data;
  if (end > data.size()) {
    // Only whole-KB growth counts: a 110-byte file extended to 2000 bytes needs 2 - 1 = 1 KB more,
    // and growth within the same KB costs nothing.
    uint32_t growth = kb_of(std::size_t(end)) - kb_of(data.size());
    if (growth > card->free_kb()) return MC_NO_SPACE;
    try {
      // resize zero-fills any gap before offset; on bad_alloc the data is left unchanged.
      data.resize(std::size_t(end), 0);
    } catch (const std::bad_alloc&) {
      return MC_NO_SPACE;
    }
  }
  // end now lies within data, so the copy stays inside it; a zero length never reads bytes.
  if (length) std::memcpy(data.data() + offset, bytes, length);
  // The counter moves even when the written bytes equal the old ones; the hash is recomputed and
  // comes out the same.
  ++card->changes;
  card_time t = card->stamp();
  dir->files[file].modified = t;
  dir->modified = t;
  return MC_OK;
}

int mc_card_commit(mc_card* card, const char* dir_name) {
  // save_release_of returning 0 marks a name that is not one of the release's directories.
  if (!card->folder[0] || card->detached || save_release_of(dir_name) == 0) return 0;
  // An unusable save file keeps its name reserved: the card neither overwrites nor deletes it.
  if (card->is_reserved(dir_name)) return 0;
  char path[kPathRoom];
  if (save_store_path(path, sizeof path, card->folder, dir_name) != 0) return -1;
  int index = mc_card_find(card, dir_name);
  if (index < 0) {
    // No directory and no file is already the wanted state.
    if (fs_stat(path, nullptr, nullptr) != 0) return 0;
    return fs_remove(path) == 0 ? 0 : -1;
  }
  save_dir& dir = card->dirs[index];
  // Extension stamps are written into the in-memory directory at each commit, so they follow the
  // latest mc_card_set_extensions list.
  for (int i = 0; i < card->ext_count; ++i) save_dir_touch(&dir, card->ext_names[i], card->ext_flags[i]);
  char why[1400];
  // The folder is created on demand, so a card can open on a folder that does not exist yet.
  if (fs_mkdirs(card->folder) != 0) {
    std::snprintf(why, sizeof why, "cannot create the save folder %s: %s", card->folder, fs_reason(errno));
  } else if (save_write(path, &dir, why, sizeof why) == 0) {
    return 0;
  }
  // The card's contents stay as they were, so a later commit can retry.
  msg_note(&card->notes, "brc: could not save %s: %s\n", dir_name, why);
  return -1;
}

void mc_card_detach(mc_card* card) { card->detached = true; }

uint32_t mc_card_changes(const mc_card* card) { return card->changes; }

int mc_card_assign(mc_card* dst, const mc_card* src) {
  // Returns before take_contents, which would free the very directories it copies from.
  if (dst == src) return 0;
  int rc = dst->take_contents(*src);
  // Bumped even when the copy fails, since the destination's contents changed either way.
  ++dst->changes;
  return rc;
}

mc_card* mc_card_clone(const mc_card* card) {
  std::unique_ptr<mc_card> copy(new (std::nothrow) mc_card);
  if (!copy) return nullptr;
  // The folder stays empty, so the copy has nowhere to write.
  copy->notes = card->notes;
  copy->detached = true;
  if (copy->take_contents(*card) != 0) return nullptr;
  // The counter restarts at 1 whatever the source's count is; hash_known starts false, so the
  // first hash is computed.
  copy->changes = 1;
  return copy.release();
}

uint64_t mc_card_hash(const mc_card* card) {
  if (card->hash_known && card->hash_changes == card->changes) return card->hash;
  xxh3_stream h;
  // The count of directories, and each directory's file count and each file's size, go in before
  // the data they cover, so differently split contents hash differently.
  h.update_u32(uint32_t(card->dir_count));
  for (int d = 0; d < card->dir_count; ++d) {
    const save_dir& dir = card->dirs[d];
    // The whole fixed-size name buffer is hashed, not just the bytes up to its terminator.
    h.update(dir.name, sizeof dir.name);
    h.update_u32(dir.attribute);
    h.update_u32(uint32_t(dir.file_count));
    for (int f = 0; f < dir.file_count; ++f) {
      const save_file& file = dir.files[f];
      h.update(file.name, sizeof file.name);
      h.update_u32(file.attribute);
      h.update_u32(uint32_t(file.data.size()));
      h.update(file.data.data(), file.data.size());
    }
  }
  card->hash = h.digest();
  card->hash_changes = card->changes;
  card->hash_known = true;
  return card->hash;
}
