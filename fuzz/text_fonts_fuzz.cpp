// The debug text's font list as the Core reads it at start-up (TextRead): the input is the list as the
// boot executable holds it at text_fonts, with zeros after it. Every record's image is copied into
// packet 3, which is then sent. A record whose size is below its header stops the Core with a trap
// naming it, and a list packet 3 cannot hold stops it with the packet's own line; a walk over the
// input predicts which of these (or neither) while the records stay inside the input's window. Any
// other outcome is the fuzzer's find: another trap or fault, a send other than packet 3's one, a
// write just outside packet 3's buffer, or a change to the list itself.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/draw/debug_text.h"
#include "game/draw/packet.h"
#include "game/runtime/module.h"
#include "game/system/libc.h"
#include "host/core/core_host.h"
#include "fuzz/fuzz_core.h"
#include "game/draw/rows/debug_text.h"
#include "game/draw/rows/packets.h"

namespace {

constexpr uint32_t kFonts = 0x216A80;      // where the KR executable has the list
constexpr uint32_t kWindow = 0x20000;      // the input and its zeros
constexpr uint32_t kMaxInput = 0x11000;    // packet 3 and a little more
constexpr uint32_t kRecords = 0x5C0000;    // the four packet records, 0x20 apart
constexpr uint32_t kReent = 0x5B0000;      // the C library's re-entrancy record
constexpr uint32_t kBreak = 0x640000;      // where its heap starts
constexpr uint32_t kGuard = 256;           // bytes each side of packet 3's buffer that stay as they were
constexpr uint8_t kGuardByte = 0xA5;
constexpr uint64_t kPacket3Bytes = 65536;
constexpr const char* kOverflow = "packet 3: a write would pass the end of its 65536-byte buffer";

// One guest memory for the process, with a Core host whose imports log nothing and whose GIF
// callback counts the sends.
struct guest {
  core_host h;
  uint32_t sends = 0, sent = 0;
  guest() {
    void* m = mmap(nullptr, CORE_MEM_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) std::abort();
    h.env = &h;
    h.mem = static_cast<uint8_t*>(m);
    h.mem_size = CORE_MEM_SIZE;
    h.core.mem = h.mem;
    h.core.mem_size = CORE_MEM_SIZE;
    h.core.env = reinterpret_cast<w2c_env*>(&h.env);
    h.core.sp = brc_core_initial_sp;
    h.core.link = &h.link;
    h.gif_user = this;
    h.gif_cb = [](void* user, uint32_t tag) {
      auto* g = static_cast<guest*>(user);
      ++g->sends;
      g->sent = tag;
    };
    brc_fuzz::bind(h.link, brc_sym_text_fonts, kFonts);
    // The module's data (the packet sizes among it), as the host writes it at instantiation.
    // Tables of references stay zero: nothing the fonts read lies in them.
    for (const core_data& d : core_module_linked().data) {
      if (d.bytes != nullptr) std::memcpy(h.mem + d.addr, d.bytes, d.size);
    }
  }
};

enum class outcome { none, header, overflow, none_or_overflow, any };

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The walk over the list: what TextRead must end in, and (for a short record) where that record is.
// Each record puts 96 bytes of registers and tags and its image's whole 8-byte words into packet 3,
// after the 16-byte DMA tag that opens it; closing the packet adds at most 8 bytes of padding and 32
// of end tag.
outcome predict(const uint8_t* window, uint32_t* short_at, uint32_t* short_size) {
  uint64_t used = 16;
  uint32_t at = 0;
  for (;;) {
    if (at > kWindow - 16) return outcome::any;  // the walk left the window (forwards or, wrapping, back)
    const uint32_t size = le32(window + at);
    if (size == 0) {
      if (used + 40 <= kPacket3Bytes) return outcome::none;
      return used + 32 > kPacket3Bytes ? outcome::overflow : outcome::none_or_overflow;
    }
    if (size < 16) {
      *short_at = kFonts + at;
      *short_size = size;
      return outcome::header;
    }
    used += 96 + uint64_t(size - 16) / 8 * 8;
    if (used > kPacket3Bytes) return outcome::overflow;
    at += size & ~1u;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static guest g;
  if (size > kMaxInput) return 0;
  Core& c = g.h.core;
  uint8_t* window = g.h.mem + kFonts;
  std::memset(window, 0, kWindow);
  std::memcpy(window, data, size);
  uint32_t short_at = 0, short_size = 0;
  const outcome want = predict(window, &short_at, &short_size);

  // The packets as the boot leaves them: the C library's heap, the four records and their buffers.
  clib_initial_data(c, kReent, kBreak);
  std::memset(g.h.mem + kRecords, 0, 0x20 * PACKET_COUNT);
  for (uint32_t k = 0; k < PACKET_COUNT; ++k) c.st(brc_sym_packet_records, HandleList::packet.at(k), kRecords + 0x20 * k);
  PacketInit(c);
  const uint32_t buffer = c.ld(kRecords + 0x20 * 3, PacketBuffer::buffer.at(0));
  std::memset(g.h.mem + buffer - kGuard, kGuardByte, kGuard);
  std::memset(g.h.mem + buffer + kPacket3Bytes, kGuardByte, kGuard);
  g.sends = 0;

  outcome got = outcome::none;
  bool other_trap = false;
  try {
    TextRead(c);
  } catch (const core_trap& t) {
    char line[96];
    std::snprintf(line, sizeof line, "TextRead: the font record at 0x%08x gives size %u, less than its header", short_at,
                  short_size);
    if (t.what && std::strcmp(t.what, kOverflow) == 0)
      got = outcome::overflow;
    else if (t.what && want == outcome::header && std::strcmp(t.what, line) == 0)
      got = outcome::header;
    else
      other_trap = true;  // a record beyond guest memory, or a fault
  }
  c.sp = brc_core_initial_sp;

  switch (want) {
    case outcome::none:
    case outcome::header:
    case outcome::overflow:
      if (other_trap || got != want) std::abort();
      break;
    case outcome::none_or_overflow:
      if (other_trap || got == outcome::header) std::abort();
      break;
    case outcome::any:
      break;  // the walk went where the input does not reach
  }
  // One send, packet 3's, when the list was read; none when the Core stopped.
  const bool read = got == outcome::none && !other_trap;
  if (g.sends != (read ? 1u : 0u) || (read && g.sent != buffer)) std::abort();
  for (uint32_t i = 0; i < kGuard; ++i)
    if (g.h.mem[buffer - kGuard + i] != kGuardByte || g.h.mem[buffer + kPacket3Bytes + i] != kGuardByte) std::abort();
  if (std::memcmp(window, data, size) != 0) std::abort();
  for (uint32_t i = uint32_t(size); i < kWindow; ++i)
    if (window[i] != 0) std::abort();
  return 0;
}
