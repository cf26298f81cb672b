/*
 * Loads a saved machine state from a folder by reading main RAM, scratchpad and, when a stream is
 * given, GS video memory, each copied whole from its own file into host memory. read_exact prints
 * a message and returns -1 on any failure, and load_ps2_state returns -1 at the first file that
 * fails.
 */
#include "host/gs/ps2_state.h"

#include <cstdio>
#include <memory>

#include "host/core/guest.h"
#include "host/storage/fs.h"

namespace {

constexpr size_t kPathRoom = 1024;

struct file_close {
  void operator()(FILE* f) const { std::fclose(f); }
};

int cannot_read(const char* folder, const char* name) {
  std::fprintf(stderr, "brc: cannot read %s/%s\n", folder, name);
  return -1;
}

}  // namespace

int read_exact(const char* folder, const char* name, uint8_t* buffer, size_t length) {
  char path[kPathRoom];
  if (fs_join(path, sizeof path, folder, "/", name) != 0) return cannot_read(folder, name);
  std::unique_ptr<FILE, file_close> in(fs_open(path, "rb"));
  if (!in) return cannot_read(folder, name);
  // The size is checked before anything is read, so a short file leaves the buffer as it was.
  const int64_t size = fs_size(in.get());
  if (size < 0 || fs_seek(in.get(), 0) != 0) return cannot_read(folder, name);
  // A file longer than length is accepted, and only its first length bytes are read.
  if (uint64_t(size) < length) {
    std::fprintf(stderr, "brc: %s/%s is not %zu bytes\n", folder, name, length);
    return -1;
  }
  if (std::fread(buffer, 1, length, in.get()) != length) return cannot_read(folder, name);
  return 0;
}

int load_ps2_state(core_host* host, dl_stream* stream, const char* folder) {
  // Files load in order, so a later failure leaves the earlier ones already copied in.
  if (read_exact(folder, "ee.bin", ee_ptr(host, 0, PS2_STATE_RAM), PS2_STATE_RAM) != 0) return -1;
  if (read_exact(folder, "spr.bin", ee_ptr(host, PS2_STATE_SPR_ADDR, PS2_STATE_SPR), PS2_STATE_SPR) != 0)
    return -1;
  // With a null stream the video memory file is not read at all.
  if (stream && read_exact(folder, "vram.bin", dl_stream_gs_mem(stream)->bytes.get(), GS_MEM_SIZE) != 0)
    return -1;
  return 0;
}
