/*
 * Writes a GS dump. gsdump_start checks the template's header and size, builds it in memory with
 * our GS memory patched in, writes it out and keeps its trailing register block in d->priv.
 * gsdump_tap and gsdump_frame then append records, and gsdump_end closes the file. put latches
 * write errors in failed and err instead of returning them, so only gsdump_end reports them and
 * then deletes the partial file. While file is null, none of these writes anything.
 */
#include "host/gs/gs_dump.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "host/common/le.h"
#include "host/common/message.h"
#include "host/storage/fs.h"

namespace {

constexpr uint64_t kHeaderSize = 16;
constexpr uint64_t kTemplateTail = GSDUMP_PRIV_SIZE + 8;  // size = h + n + 8 + the register block
constexpr uint64_t kMemEnd = uint64_t(GS_MEM_SIZE) + GSDUMP_MEM_END_GAP;  // 4,194,388
constexpr uint32_t kDisplayRegs = 0x70;                  // DISPFB1 .. DISPLAY2
constexpr uint32_t kDisplayBytes = 0x40;
constexpr uint8_t kCsrFieldBit = 1u << 5;                // CSR.FIELD is bit 13: byte 0x1001, bit 5

enum : uint8_t { kTransfer = 0, kVsync = 1, kRegisters = 3 };
constexpr uint8_t kPath3 = 3;

struct file_close {
  void operator()(FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<FILE, file_close>;

// Writing goes on after a failure, but only the first failure's errno is kept.
void put(gs_dump* d, const void* data, size_t n) {
  if (fs_write(d->file, data, n) != 0 && !d->failed) {
    d->failed = true;
    d->err = errno;
  }
}

// Reads the template whole and puts the GS memory into it. 0, or -1 with the reason in msg.
int patch_template(const char* tmpl, const gs_local* gs, std::unique_ptr<uint8_t[]>& out, uint64_t& size,
                   char* msg, size_t msg_size) {
  file_ptr in(fs_open(tmpl, "rb"));
  if (!in) return msg_fail(msg, msg_size, "the template cannot be opened");
  const int64_t length = fs_size(in.get());
  if (length < 0 || fs_seek(in.get(), 0) != 0) return msg_fail(msg, msg_size, "the template cannot be read");
  // A file of 16 bytes or fewer has no room past the header.
  if (uint64_t(length) <= kHeaderSize) return msg_fail(msg, msg_size, "the template is only %lld bytes", (long long)length);
  uint8_t head[kHeaderSize];
  if (std::fread(head, 1, sizeof head, in.get()) != sizeof head)
    return msg_fail(msg, msg_size, "the template cannot be read");
  if (le_u32(head) != 0xFFFFFFFFu || le_u32(head + 8) != GSDUMP_VERSION)
    return msg_fail(msg, msg_size, "the template is not a GS dump of version %u", GSDUMP_VERSION);
  // The sizes are summed in 64 bits, so h = 0xFFFFFFF0 and n = 0x20 make 4,294,975,512 rather than
  // wrapping, and an 8,216-byte file is refused.
  const uint64_t h = le_u32(head + 4), n = le_u32(head + 12);
  if (uint64_t(length) != h + n + kTemplateTail)
    return msg_fail(msg, msg_size, "the template is %lld bytes where its header and name sizes (%llu + %llu) make %llu",
                    (long long)length, (unsigned long long)h, (unsigned long long)n,
                    (unsigned long long)(h + n + kTemplateTail));
  // The GS memory ends 84 bytes before h + n + 8, so those sizes must leave room for all of it.
  if (h + n + 8 < kMemEnd)
    return msg_fail(msg, msg_size,
                    "the template's header and name sizes (%llu + %llu) leave no room for the 4 MiB of GS memory",
                    (unsigned long long)h, (unsigned long long)n);
  if (!gs->bytes) return msg_fail(msg, msg_size, "there is no GS memory");
  size = uint64_t(length);
  if (size > SIZE_MAX) return msg_fail(msg, msg_size, "the template is too large");
  // With nothrow, a template too large for memory gives a message instead of an exception.
  out.reset(new (std::nothrow) uint8_t[size_t(size)]);
  if (!out) return msg_fail(msg, msg_size, "the template does not fit in memory");
  std::memcpy(out.get(), head, sizeof head);
  const size_t rest = size_t(size - kHeaderSize);
  if (std::fread(out.get() + kHeaderSize, 1, rest, in.get()) != rest)
    return msg_fail(msg, msg_size, "the template cannot be read");
  // With h = 0x400100 and n = 0x41, the GS memory starts at 4,194,633 − 4,194,388 = 245.
  std::memcpy(out.get() + (h + n + 8 - kMemEnd), gs->bytes.get(), GS_MEM_SIZE);
  return 0;
}

}  // namespace

int gsdump_start(gs_dump* d, const char* out, const char* tmpl, const gs_local* gs) {
  // The previous dump's result is discarded.
  gsdump_end(d);
  d->vsyncs = 0;
  d->failed = false;
  d->err = 0;
  std::unique_ptr<uint8_t[]> bytes;
  uint64_t size = 0;
  char why[256];
  file_ptr file;
  // Every failure, in the template or the output, falls through to the two lines printed on
  // stderr.
  if (patch_template(tmpl, gs, bytes, size, why, sizeof why) == 0) {
    file.reset(fs_open(out, "wb"));
    if (!file) {
      std::snprintf(why, sizeof why, "the dump cannot be created: %s", fs_reason(errno));
    } else if (fs_write(file.get(), bytes.get(), size_t(size)) != 0) {
      std::snprintf(why, sizeof why, "the dump cannot be written: %s", fs_reason(errno));
      file.reset();
      // The stream is closed before the partly written output is removed.
      fs_remove_unfinished(out);
    } else {
      // Since size is h + n + 8,200, this takes the template's register block as the starting
      // registers for every frame.
      std::memcpy(d->priv, bytes.get() + (size - GSDUMP_PRIV_SIZE), GSDUMP_PRIV_SIZE);
      try {
        d->path = out;
      } catch (const std::bad_alloc&) {
        d->path.clear();
      }
      // The dump now owns the stream until gsdump_end closes it.
      d->file = file.release();
      return 0;
    }
  }
  std::fprintf(stderr, "brc: %s: %s\n", tmpl, why);
  std::fprintf(stderr, "brc: cannot start the GS dump %s from %s\n", out, tmpl);
  return -1;
}

void gsdump_tap(void* user, const uint8_t* data, uint32_t qwc) {
  gs_dump* d = static_cast<gs_dump*>(user);
  if (!d->file) return;
  uint8_t head[6] = {kTransfer, kPath3};
  // A quadword is 16 bytes.
  const uint64_t bytes = uint64_t(qwc) * 16;
  le_put_u32(head + 2, uint32_t(bytes));
  put(d, head, sizeof head);
  put(d, data, size_t(bytes));
}

void gsdump_frame(gs_dump* d, const uint8_t* guest_priv) {
  if (!d->file) return;
  std::memcpy(d->priv, guest_priv, 8);  // PMODE
  std::memcpy(d->priv + kDisplayRegs, guest_priv + kDisplayRegs, kDisplayBytes);
  // The parity is taken before the count goes up, so the first frame gets field 0 and the second
  // gets field 1.
  const uint8_t field = uint8_t(d->vsyncs & 1);
  // CSR bits 8–15 sit in byte 0x1001, where FIELD (bit 13) is bit 5.
  uint8_t& csr = d->priv[GSDUMP_CSR + 1];
  csr = uint8_t((csr & ~kCsrFieldBit) | (field ? kCsrFieldBit : 0));
  const uint8_t regs = kRegisters;
  put(d, &regs, 1);
  // d->priv persists between frames, so registers not copied from the guest keep the template's
  // values.
  put(d, d->priv, sizeof d->priv);
  const uint8_t vsync[2] = {kVsync, field};
  put(d, vsync, sizeof vsync);
  d->vsyncs += 1;
}

int gsdump_end(gs_dump* d) {
  if (!d->file) return 0;
  // A latched write errno takes precedence; a stream error without one becomes EIO.
  int err = d->failed ? d->err : std::ferror(d->file) ? EIO : 0;
  // Cleared so that a close that fails without setting errno maps to EIO.
  errno = 0;
  if (std::fclose(d->file) != 0 && err == 0) err = errno ? errno : EIO;
  d->file = nullptr;
  if (err == 0) return 0;
  // A dump cut short would replay as a shorter run than was asked for.
  if (!d->path.empty()) fs_remove_unfinished(d->path.c_str());
  // Set after the removal so the caller sees the dump's error, not the removal's.
  errno = err;
  return -1;
}
