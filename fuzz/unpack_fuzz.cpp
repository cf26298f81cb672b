// A packed file from the disc as the Core unpacks it in place: the input's first three bytes are the
// unpacked size (little-endian, at most 1 MiB), the rest the packed stream. It is staged as a read
// leaves it (at the start of the last whole sectors of a buffer of the unpacked size + 2,048 bytes)
// and unpacked a field's budget at a time. Output overtaking its own packed data stops the Core with
// a trap, which is a correct outcome; any other fault is the fuzzer's find, and so is a byte of the
// buffer (or the 2,048 bytes before it, where back references read) that differs from what the
// game's byte loop leaves, whether the file completes or stops.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_core.h"
#include "game/system/archive.h"
#include "game/system/rows/archive.h"
#include "testing/game_lz_in_place.h"

namespace {

constexpr uint32_t kDest = 0x1000000;
constexpr uint32_t kMaxUnpacked = 1u << 20;
constexpr uint32_t kRoom = kMaxUnpacked + 2048 + 16;
constexpr uint32_t kRequests = 0x258FC0;  // where the KR executable has the ring
constexpr uint32_t kLoader = brc_sym_FileLoader;  // and the loader's words

// One guest memory for the process, its rows bound where the KR executable has them.
struct guest : brc_fuzz::core_guest {
  guest() {
    brc_fuzz::bind(link, brc_sym_FileRequest, kRequests);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static guest g;
  if (size < 3) return 0;
  const uint32_t unpacked = uint32_t(data[0] | data[1] << 8 | data[2] << 16);
  const std::size_t packed = size - 3;
  if (unpacked == 0 || unpacked > kMaxUnpacked || packed > unpacked + 2048) return 0;
  Core& c = g.c;
  std::memset(c.mem + kDest, 0, kRoom);
  const uint32_t sectors = uint32_t((packed + 2047) / 2048);
  const uint32_t src = kDest + unpacked + 2048 - sectors * 2048;
  std::memcpy(c.mem + src, data + 3, packed);
  const uint32_t e = FileRequestRing::entry.at(0).in(kRequests);
  c.st(e, FileRequest::file, 1);
  c.st(e, FileRequest::dest, kDest);
  c.st(e, FileRequest::src, src);
  c.st(e, FileRequest::out, kDest);
  c.st(e, FileRequest::left, int32_t(unpacked));
  c.st(kLoader, FileLoader::unpack, 0);
  // Input is read at most two bytes for each byte produced, from at most the buffer's end on.
  static brc_test::guest_copy model{kDest - 2048, {}};  // its room kept from input to input
  model.bytes.assign(c.mem + model.base, c.mem + kDest + 3 * unpacked + 4096);
  const bool complete = brc_test::game_lz_unpack_in_place(model, kDest, src, int32_t(unpacked));
  bool trapped = false;
  try {
    // A field's budget is 0x40000 output bytes, so 1 MiB takes five steps at the most.
    for (int step = 0; step < 8 && c.ld(kLoader, FileLoader::unpack) != -1; ++step) FileUncompress(c);
    if (c.ld(kLoader, FileLoader::unpack) != -1) std::abort();  // a file that never ends
  } catch (const core_trap&) {
    trapped = true;
  }
  if (trapped == complete) std::abort();  // a trap exactly where the game gives up
  if (std::memcmp(c.mem + model.base, model.bytes.data(), 2048 + unpacked + 2048) != 0) std::abort();
  c.sp = brc_core_initial_sp;
  return 0;
}
