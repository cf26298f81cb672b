/*
 * Reads a GS recording, checks its header and GS memory image, then walks its records:
 * privileged-register records and path-3 GIF records are fed into the draw-layer stream, and every
 * other record type is handed to a per-vsync callback. A small reader keeps the position against
 * the file size, so each length can be checked against what remains before anything is read or
 * allocated. play_records holds the shared logic. replay_records and replay_records_held differ
 * only in whether the GS memory is read into the stream or passed over. replay adds a callback
 * that renders the stream's last finished frame to a numbered PNG.
 */
#include "host/app/gs_replay.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "host/app/png.h"
#include "host/common/le.h"
#include "host/storage/fs.h"

namespace {

// Room for the joined output path; fs_join fails when folder, separator and name do not fit, which
// write_vsync reports as a path that is too long.
constexpr size_t kPathRoom = 1024;

// Deleter for unique_ptr, so the recording is closed on every return path of play_records.
struct file_close {
  void operator()(FILE* f) const { std::fclose(f); }
};

// The recording being read, with what is left of it.
struct reader {
  FILE* file;
  // File size from fs_open_input; callers compare against left() before read and skip, so size -
  // at stays meaningful.
  uint64_t size;
  uint64_t at = 0;

  uint64_t left() const { return size - at; }
  // Reads n bytes; the count actually read.
  uint64_t read(void* out, uint64_t n) {
    // The position moves by what fread reports, so a short read shows up as a smaller count rather
    // than a wrong position.
    const uint64_t got = n ? std::fread(out, 1, size_t(n), file) : 0;
    at += got;
    return got;
  }
  // Passes over n bytes, which the caller checked are there.
  bool skip(uint64_t n) {
    // fseek takes a long, so a count above LONG_MAX fails instead of being truncated; the position
    // changes only when the seek succeeds.
    if (n > uint64_t(LONG_MAX) || std::fseek(file, long(n), SEEK_CUR) != 0) return false;
    at += n;
    return true;
  }
};

// Returns 1, so callers can end with return not_a_replay(path).
int not_a_replay(const char* path) {
  std::fprintf(stderr, "brc: %s is not a replay file\n", path);
  return 1;
}

// Returns 1 for direct use; for a record header cut short the caller ignores it and still ends
// with 0.
int stops_inside(const char* path, const char* field, uint64_t got, uint64_t want) {
  std::fprintf(stderr, "brc: %s: the recording stops inside %s (%llu of %llu bytes)\n", path, field,
               (unsigned long long)got, (unsigned long long)want);
  return 1;
}

// Renders the last finished frame (if any) as picture n. 0, or 1 when it cannot be written.
int write_vsync(dl_stream* stream, dl_gpu* gpu, const char* folder, uint8_t* pixels, uint32_t n) {
  // With no finished frame yet nothing is written and 0 is returned, so that vsync's number simply
  // has no picture.
  const dl_frame* frame = dl_stream_frame(stream);
  if (!frame) return 0;
  // A partial render is only reported; the picture is still written.
  if (dl_gpu_render_read(gpu, frame, dl_stream_textures(stream), pixels) != 0)
    std::fprintf(stderr, "brc: vsync %u: the frame did not render completely\n", n);
  uint32_t width = 0, height = 0;
  dl_gpu_output(gpu, &width, &height);
  char name[32], path[kPathRoom];
  // A 32-byte name fits any 32-bit number, e.g. n = 2 gives "v000002.png".
  std::snprintf(name, sizeof name, "v%06u.png", n);
  if (fs_join(path, sizeof path, folder, "/", name) != 0) {
    std::fprintf(stderr, "brc: cannot write %s in %s: the path is too long\n", name, folder);
    return 1;
  }
  if (png_write_rgba(path, pixels, width, height) != 0) {
    std::fprintf(stderr, "brc: cannot write %s: %s\n", path, fs_reason(errno));
    return 1;
  }
  return 0;
}

}  // namespace

namespace {

// replay_records, reading the recording's GS memory into the stream unless the stream holds it.
int play_records(const char* path, dl_stream* stream, replay_vsync_fn vsync, void* user, bool held) {
  uint64_t size = 0;
  char why[1200];
  // On failure why holds the reason, which is printed before the generic rejection.
  std::unique_ptr<FILE, file_close> file(fs_open_input(path, UINT64_MAX, "a GS recording", &size, why, sizeof why));
  if (!file) {
    std::fprintf(stderr, "brc: %s\n", why);
    return not_a_replay(path);
  }
  reader in{file.get(), size};

  uint8_t head[BRCR_HEADER];
  if (const uint64_t got = in.read(head, sizeof head); got != sizeof head) {
    stops_inside(path, "its header", got, sizeof head);
    return not_a_replay(path);
  }
  // Beyond the four magic bytes, only versions 1 and 2 with three zero padding bytes are accepted;
  // the two versions are read alike.
  if (std::memcmp(head, "BRCR", 4) != 0 || (head[4] != 1 && head[4] != 2) || head[5] || head[6] || head[7])
    return not_a_replay(path);
  gs_local* gs = dl_stream_gs_mem(stream);
  // The length is checked first so a short file gives the same message as the reading path; only
  // then is the memory passed over.
  if (held) {
    if (in.left() < GS_MEM_SIZE) {
      stops_inside(path, "its GS memory", in.left(), GS_MEM_SIZE);
      return not_a_replay(path);
    }
    if (!in.skip(GS_MEM_SIZE)) {
      std::fprintf(stderr, "brc: cannot read %s\n", path);
      return 1;
    }
  } else if (const uint64_t got = in.read(gs->bytes.get(), GS_MEM_SIZE); got != GS_MEM_SIZE) {
    stops_inside(path, "its GS memory", got, GS_MEM_SIZE);
    return not_a_replay(path);
  }

  // Reused for every record and only grown, so the allocation tracks the largest record seen.
  std::vector<uint8_t> data;  // grows to the largest record
  uint32_t n = 0;             // vsyncs so far
  for (;;) {
    // Zero bytes left is a clean end. One to seven bytes left is reported, but the play still
    // returns 0.
    if (in.left() < BRCR_RECORD_HEADER) {
      // The end. A record header cut short is reported, but everything before it has played.
      if (in.left() > 0) {
        char field[64];
        std::snprintf(field, sizeof field, "a record header after vsync %u", n);
        stops_inside(path, field, in.left(), BRCR_RECORD_HEADER);
      }
      return 0;
    }
    uint8_t rec[BRCR_RECORD_HEADER];
    if (in.read(rec, sizeof rec) != sizeof rec) {
      std::fprintf(stderr, "brc: cannot read %s\n", path);
      return 1;
    }
    const uint8_t type = rec[0], gif_path = rec[1];
    // Bytes 2 and 3 of the record header are never read.
    const uint32_t bytes = le_u32(rec + 4);

    // Only these two types carry data; every other type is a vsync, and its size field is ignored,
    // even 0xFFFFFFFF.
    if (type == BRCR_GIF || type == BRCR_REGS) {
      // The size is checked against the file before any memory is taken for it.
      if (bytes > in.left()) {
        char field[96];
        std::snprintf(field, sizeof field, "the data of a type-%u record after vsync %u", type, n);
        return stops_inside(path, field, in.left(), bytes);
      }
      if (bytes > data.size()) {
        try {
          data.resize(bytes);
        } catch (const std::bad_alloc&) {
          std::fprintf(stderr, "brc: %s: no memory for a record of %u bytes\n", path, bytes);
          return 1;
        }
      }
      if (in.read(data.data(), bytes) != bytes) {
        std::fprintf(stderr, "brc: cannot read %s\n", path);  // the file changed, or the disk failed
        return 1;
      }
      // Registers are taken only from a record of exactly BRCR_REGS_SIZE bytes, and only the first
      // DMA_PRIV_SIZE of them. GIF data goes in only on path 3, as bytes / DMA_QW quadwords. Other
      // records are consumed and dropped.
      if (type == BRCR_REGS && bytes == BRCR_REGS_SIZE)
        dl_stream_priv(stream, std::span<const uint8_t, DMA_PRIV_SIZE>(data.data(), DMA_PRIV_SIZE));
      else if (type == BRCR_GIF && gif_path == BRCR_PATH3)
        dl_stream_gif(stream, {data.data(), bytes}, bytes / DMA_QW, DL_TAG_REPLAY);
      continue;
    }

    // Vsyncs are numbered from 1; a non-zero callback result stops the play with 1.
    n += 1;
    if (vsync(user, stream, n) != 0) return 1;
  }
}

}  // namespace

int replay_records(const char* path, dl_stream* stream, replay_vsync_fn vsync, void* user) {
  return play_records(path, stream, vsync, user, false);
}

int replay_records_held(const char* path, dl_stream* stream, replay_vsync_fn vsync, void* user) {
  return play_records(path, stream, vsync, user, true);
}

// target bundles the render arguments so the capture-free lambda, which converts to
// replay_vsync_fn, can reach them through user.
int replay(const char* path, dl_stream* stream, dl_gpu* gpu, const char* folder, uint8_t* pixels) {
  struct target {
    dl_gpu* gpu;
    const char* folder;
    uint8_t* pixels;
  } to{gpu, folder, pixels};
  auto vsync = [](void* user, dl_stream* s, uint32_t n) {
    const target* t = static_cast<const target*>(user);
    return write_vsync(s, t->gpu, t->folder, t->pixels, n);
  };
  return replay_records(path, stream, vsync, &to);
}
