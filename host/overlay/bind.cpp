#include "host/overlay/bind.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/system/addresses.h"
#include "host/common/le.h"
#include "host/common/message.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"

namespace {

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

int read_disc(void* user, uint32_t lsn, uint32_t count, void* out) {
  return core_host_disc_read(static_cast<core_host*>(user), lsn, count, out);
}

// The archive's first sector and its file table with the number of files; false without an archive.
bool host_archive(core_host* host, uint32_t* lsn, std::vector<tl_file_row>* table, uint32_t* count) {
  uint32_t size = 0;
  if (core_host_disc_find(host, TL_ARCHIVE, lsn, &size) != 0) return false;
  const uint8_t* rows = ee_rptr(host, brc_sym_seekpos, TL_TABLE_ROWS * 8);
  table->resize(TL_TABLE_ROWS);
  for (uint32_t k = 0; k < TL_TABLE_ROWS; ++k) (*table)[k] = {le_u32(rows + 8 * k), le_u32(rows + 8 * k + 4)};
  *count = tl_count_files(table->data(), size);
  return true;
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
  text->index = nullptr;
  text->index_size = 0;
  uint32_t size = 64;
  while (size < 2 * uint64_t(text->count)) size *= 2;
  text->index = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size));
  if (!text->index) return -1;
  text->index_size = size;
  for (uint32_t s = 0; s < size; ++s) text->index[s] = -1;
  for (uint32_t i = 0; i < text->count; ++i) {
    const tl_entry& e = text->entries[i];
    if (!e.pixels) continue;
    uint32_t s = slot_of(e.key, size);
    bool taken = false;
    for (; text->index[s] >= 0; s = (s + 1) & (size - 1))
      if (text->entries[text->index[s]].key == e.key) taken = true;
    if (!taken) text->index[s] = int32_t(i);
  }
  return bound;
}

int32_t tl_find(const tl_text* text, uint64_t key, uint32_t format, uint32_t width, uint32_t height) {
  if (!text || !text->index) return -1;
  const uint32_t mask = text->index_size - 1;
  for (uint32_t s = slot_of(key, text->index_size); text->index[s] >= 0; s = (s + 1) & mask) {
    const tl_entry& e = text->entries[text->index[s]];
    if (e.key != key) continue;
    return e.format == format && e.width == width && e.height == height ? text->index[s] : -1;
  }
  return -1;
}

int tl_bind_host(tl_text* text, core_host* host, const msg_sink* notes, char* msg, std::size_t msg_size) {
  uint32_t lsn = 0, count = 0;
  std::vector<tl_file_row> table;
  if (!host_archive(host, &lsn, &table, &count)) return msg_fail(msg, msg_size, "the disc has no CDDATA.BIN");
  const int bound = tl_bind(text, &read_disc, host, lsn, table.data(), count, notes);
  if (bound < 0) return msg_fail(msg, msg_size, "out of memory");
  return bound;
}

int tl_host_picture(core_host* host, uint32_t n, const char* path, indexed_picture* out) {
  std::memset(out, 0, sizeof *out);
  uint32_t lsn = 0, count = 0;
  std::vector<tl_file_row> table;
  if (!host_archive(host, &lsn, &table, &count)) return -1;
  return tl_read_picture(&read_disc, host, lsn, table.data(), count, n, path, out);
}
