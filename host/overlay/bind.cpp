/*
 * Reads each entry's picture from the disc into the entry, then builds an open-addressed table
 * from picture key to entry number, which tl_find probes. Consecutive entries of one file share a
 * read, and entries that cannot be bound stay zeroed and stay out of the table.
 */
#include "host/overlay/bind.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/common/message.h"

namespace {

// Folds the 64-bit key to 32 bits and masks it to a slot, so size must be a power of two. Example:
// key 0x0000000100000002 in 64 slots gives (2 ^ 1) & 63 = 3.
uint32_t slot_of(uint64_t key, uint32_t size) { return (uint32_t(key) ^ uint32_t(key >> 32)) & (size - 1); }

void unbind(tl_entry* e) {
  std::free(e->pixels);
  std::free(e->drawn);
  e->pixels = nullptr;
  e->drawn = nullptr;
  e->format = e->width = e->height = 0;
  e->key = 0;
  e->fit = 0;
  std::memset(e->palette, 0, sizeof e->palette);
}

}  // namespace

int tl_bind(tl_text* text, tl_sector_reader read, void* user, uint32_t archive_lsn, const tl_file_row* table,
            uint32_t file_count, const msg_sink* notes) {
  uint8_t* file = nullptr;
  std::size_t length = 0;
  bool have_file = false, file_failed = false;
  uint32_t file_id = 0;
  int bound = 0;
  for (uint32_t i = 0; i < text->count; ++i) {
    tl_entry* e = &text->entries[i];
    unbind(e);
    if (e->file_id >= file_count) {
      msg_note(notes, "%u/%s: no such file on this disc\n", e->file_id, e->path);
      continue;
    }
    // Only a change of file triggers a read, so a file that comes back after another file is read
    // again.
    if (!have_file || file_id != e->file_id) {
      std::free(file);
      file = nullptr;
      have_file = true;
      file_id = e->file_id;
      file_failed = read_game_file(read, user, archive_lsn, table, e->file_id, &file, &length) != 0;
      if (file_failed) msg_note(notes, "%u: cannot read the file\n", e->file_id);
    }
    if (file_failed) continue;
    uint64_t offset = 0;
    indexed_picture p;
    if (tl_follow_path(file, length, e->path, &offset) != 0 || load_picture(file, length, offset, &p) != 0) {
      msg_note(notes, "%u/%s: not an indexed picture\n", e->file_id, e->path);
      continue;
    }
    e->format = p.format;
    e->width = p.width;
    e->height = p.height;
    e->pixels = p.pixels;
    std::memcpy(e->palette, p.palette, sizeof e->palette);
    e->key = p.key;
    ++bound;
  }
  std::free(file);

  std::free(text->index);
  std::free(text->index_keys);
  text->index = nullptr;
  text->index_keys = nullptr;
  text->index_size = 0;
  uint32_t size = 64;
  while (size < 2 * uint64_t(text->count)) size *= 2;
  text->index = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size));
  text->index_keys = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * size));
  if (!text->index || !text->index_keys) {
    std::free(text->index);
    std::free(text->index_keys);
    text->index = nullptr;
    text->index_keys = nullptr;
    return -1;
  }
  text->index_size = size;
  for (uint32_t s = 0; s < size; ++s) {
    text->index[s] = -1;
    text->index_keys[s] = 0;
  }
  for (uint32_t i = 0; i < text->count; ++i) {
    const tl_entry& e = text->entries[i];
    if (!e.pixels) continue;
    uint32_t s = slot_of(e.key, size);
    bool taken = false;
    // Linear probing runs to the first empty slot; a key already present keeps its earlier entry,
    // so the table holds the first bound entry of each key.
    for (; text->index[s] >= 0; s = (s + 1) & (size - 1))
      if (text->index_keys[s] == e.key) taken = true;
    if (!taken) {
      text->index[s] = int32_t(i);
      text->index_keys[s] = e.key;
    }
  }
  return bound;
}

int32_t tl_find(const tl_text* text, uint64_t key, uint32_t format, uint32_t width, uint32_t height) {
  if (!text || !text->index) return -1;
  const uint32_t mask = text->index_size - 1;
  for (uint32_t s = slot_of(key, text->index_size); text->index[s] >= 0; s = (s + 1) & mask) {
    if (text->index_keys[s] != key) continue;
    const tl_entry& e = text->entries[text->index[s]];
    // The first slot with the key decides: a differing format or size gives -1 without probing
    // further.
    return e.format == format && e.width == width && e.height == height ? text->index[s] : -1;
  }
  return -1;
}

