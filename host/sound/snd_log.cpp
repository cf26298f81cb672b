/*
 * Writes and reads a binary log of sound records. The file starts with a 16-byte header: 8 magic
 * bytes, then the version and the release as little-endian u32. After that each record is a kind
 * byte followed by little-endian u32 fields, and an END record closes the log. On the write side,
 * the first failed write's errno is kept in log->error, later writes still go ahead, and
 * snd_log_close reports the error and removes the unfinished file. On the read side, snd_read_open
 * checks the header and takes the file size. snd_read_next then decodes one record per call into a
 * snd_record whose payload points into the reader's buffer. snd_record_describe renders one record
 * as text.
 */
#include "host/sound/snd_log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "host/common/le.h"
#include "host/common/message.h"
#include "host/sound/sndrv.h"
#include "host/storage/fs.h"

namespace {

constexpr char kMagic[8] = {'B', 'R', 'C', 'S', 'N', 'D', 0, 0};
// 8 magic bytes + version u32 + release u32.
constexpr uint64_t kHeader = 16;
constexpr uint32_t kChunk = 1u << 20;  // payload bytes read at a time when the file's size is unknown

void put(snd_log* log, const void* data, std::size_t n) {
  // Only the first error is kept, so close reports the errno that started the failure.
  if (fs_write(log->file, data, n) != 0 && log->error == 0) log->error = errno;
}
void put_u8(snd_log* log, uint8_t v) { put(log, &v, 1); }
void put_u32(snd_log* log, uint32_t v) {
  uint8_t b[4];
  le_put_u32(b, v);
  put(log, b, 4);
}

// Reads n bytes; false on a short read.
bool get(snd_reader* r, void* out, std::size_t n) {
  // pos advances only on a full read, so it counts the bytes consumed, which get_payload bounds
  // against the size.
  if (std::fread(out, 1, n, r->file) != n) return false;
  r->pos += n;
  return true;
}
bool get_u32s(snd_reader* r, uint32_t* out, int count) {
  // Room for up to three u32s, the most any record kind reads.
  uint8_t b[12];
  if (!get(r, b, 4 * std::size_t(count))) return false;
  for (int i = 0; i < count; ++i) out[i] = le_u32(b + 4 * i);
  return true;
}

// The payload of a command, into the reader's buffer. The length comes from the file: it is held
// against what the file has left, and where the size is unknown the buffer grows only as bytes
// actually arrive, so a damaged length cannot ask for more memory than the file holds.
bool get_payload(snd_reader* r, uint32_t length) {
  // Remaining = size − min(pos, size). With size 100 and pos 40, a length of 60 passes and 61
  // fails; the min keeps the subtraction from wrapping.
  if (r->size >= 0 && uint64_t(length) > uint64_t(r->size) - std::min<uint64_t>(r->pos, uint64_t(r->size)))
    return false;
  uint64_t filled = 0;
  while (filled < length) {
    // The buffer grows by at most kChunk per pass, so a 3 MiB length on a pipe is read in three
    // steps and stops at the first short read. The buffer never shrinks between records.
    const uint64_t want = std::min<uint64_t>(length, filled + kChunk);
    try {
      if (r->buf.size() < want) r->buf.resize(want);
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (!get(r, r->buf.data() + filled, want - filled)) return false;
    filled = want;
  }
  return true;
}

}  // namespace

snd_log* snd_log_create(const char* path, uint32_t release) {
  FILE* f = fs_open(path, "wb");
  if (!f) return nullptr;
  std::unique_ptr<snd_log> log(new (std::nothrow) snd_log);
  if (!log) {
    std::fclose(f);
    return nullptr;
  }
  log->file = f;
  try {
    // The path is kept so that close can remove the file if writing failed.
    log->path = path;
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    // ENOMEM is set so the caller sees an errno like any other failure to create.
    errno = ENOMEM;
    return nullptr;
  }
  // Header write errors are only recorded here and surface at snd_log_close.
  put(log.get(), kMagic, sizeof kMagic);
  put_u32(log.get(), SND_LOG_VERSION);
  put_u32(log.get(), release);
  return log.release();
}

// Layout: kind byte, field, id and length u32s, then length payload bytes.
void snd_log_cmd(snd_log* log, uint32_t field, uint32_t id, const void* data, uint32_t length) {
  // A null data pointer is logged as an empty payload, so the length always matches the bytes
  // written.
  if (!data) length = 0;
  put_u8(log, SND_REC_CMD);
  put_u32(log, field);
  put_u32(log, id);
  put_u32(log, length);
  put(log, data, length);
}

void snd_log_disc(snd_log* log, uint32_t field, uint32_t lsn, uint32_t sectors) {
  put_u8(log, SND_REC_DISC);
  put_u32(log, field);
  put_u32(log, lsn);
  put_u32(log, sectors);
}

void snd_log_field(snd_log* log, uint32_t field, uint32_t vblanks) {
  put_u8(log, SND_REC_FIELD);
  put_u32(log, field);
  put_u32(log, vblanks);
}

int snd_log_close(snd_log* log) {
  if (!log) return 0;
  std::unique_ptr<snd_log> owned(log);
  put_u8(log, SND_REC_END);
  // errno is cleared first, so an fclose failure that sets no errno falls back to EIO.
  errno = 0;
  if (std::fclose(log->file) != 0 && log->error == 0) log->error = errno ? errno : EIO;
  if (log->error == 0) return 0;
  fs_remove_unfinished(log->path.c_str());
  // errno is restored after fs_remove_unfinished, which may change it.
  errno = log->error;
  return -1;
}

snd_reader* snd_read_open(const char* path, uint32_t* release, char* msg, std::size_t size) {
  FILE* f = fs_open(path, "rb");
  if (!f) {
    msg_fail(msg, size, "cannot read %s", path);
    return nullptr;
  }
  std::unique_ptr<snd_reader> r(new (std::nothrow) snd_reader);
  if (!r) {
    std::fclose(f);
    msg_fail(msg, size, "cannot read %s", path);
    return nullptr;
  }
  r->file = f;
  uint8_t head[kHeader];
  if (!get(r.get(), head, sizeof head) || std::memcmp(head, kMagic, sizeof kMagic) != 0) {
    snd_read_close(r.release());
    msg_fail(msg, size, "%s is not a sound command stream", path);
    return nullptr;
  }
  const uint32_t version = le_u32(head + 8);
  // The release is stored before the version check, so the caller gets it even for a mismatched
  // version.
  if (release) *release = le_u32(head + 12);
  if (version != SND_LOG_VERSION) {
    snd_read_close(r.release());
    msg_fail(msg, size, "%s is stream version %u; this reads version %u", path, version, SND_LOG_VERSION);
    return nullptr;
  }
  // The size bounds every payload length read later; a stream that cannot seek (a pipe) has none.
  const int64_t total = fs_size(f);
  // After the size is taken, the stream is put back at the first record, and a file whose size is
  // known but cannot be repositioned is rejected. A negative size leaves r->size untouched, so
  // payloads are bounded only by what arrives.
  if (total >= 0 && fs_seek(f, kHeader) == 0) {
    r->size = total;
  } else if (total >= 0) {
    snd_read_close(r.release());
    msg_fail(msg, size, "cannot read %s", path);
    return nullptr;
  }
  return r.release();
}

int snd_read_next(snd_reader* r, snd_record* rec) {
  *rec = snd_record{};
  uint8_t kind;
  // The return is −1 for end of file without an END record, a short record or an unknown kind; 0
  // for END; 1 for any other record.
  if (!get(r, &kind, 1)) return -1;
  uint32_t w[3];
  switch (kind) {
    case SND_REC_END:
      rec->kind = kind;
      return 0;
    case SND_REC_CMD:
      if (!get_u32s(r, w, 3) || !get_payload(r, w[2])) return -1;
      rec->field = w[0];
      rec->id = w[1];
      rec->length = w[2];
      // The payload points into r->buf and is only valid until the next read resizes it; it is
      // null for a zero length.
      rec->payload = w[2] ? r->buf.data() : nullptr;
      break;
    case SND_REC_DISC:
      if (!get_u32s(r, w, 3)) return -1;
      rec->field = w[0];
      rec->lsn = w[1];
      rec->sectors = w[2];
      break;
    case SND_REC_FIELD:
      if (!get_u32s(r, w, 2)) return -1;
      rec->field = w[0];
      rec->vblanks = w[1];
      break;
    default:
      return -1;
  }
  rec->kind = kind;
  return 1;
}

void snd_read_close(snd_reader* r) {
  if (!r) return;
  std::unique_ptr<snd_reader> owned(r);
  if (r->file) std::fclose(r->file);
}

int snd_record_describe(const snd_record& rec, char* buf, std::size_t size) {
  switch (rec.kind) {
    case SND_REC_CMD: {
      const int head = std::snprintf(buf, size, "field %u: ", rec.field);
      // used is clamped so buf + used stays inside the buffer when the head was truncated. For
      // example, with size 5 and the 10-character "field 12: ", used is 4 and the rest gets 1
      // byte. The returned length adds both full lengths, as snprintf would.
      const std::size_t used = std::min<std::size_t>(std::size_t(head), size ? size - 1 : 0);
      return head + snd_cmd_describe(rec.id, rec.payload, rec.length, buf + used, size - used);
    }
    case SND_REC_DISC:
      return std::snprintf(buf, size, "field %u: disc read lsn %u, %u sectors", rec.field, rec.lsn, rec.sectors);
    case SND_REC_FIELD:
      return std::snprintf(buf, size, "field %u: end of field, %u vblanks", rec.field, rec.vblanks);
    case SND_REC_END:
      return std::snprintf(buf, size, "end of stream");
    default:
      return std::snprintf(buf, size, "unknown record 0x%02x", rec.kind);
  }
}
