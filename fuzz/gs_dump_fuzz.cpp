// GS dump templates: the input is a template's start. A template is mostly its 4 MiB of GS memory,
// which nothing checks, so the file written is the input followed by zeros up to the length its
// header names (when that is more than the input and at most 8 MiB). A dump is started from it into
// /dev/null, one frame and one transfer written, and ended.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/common/le.h"
#include "host/gs/gs_dump.h"

namespace {

void write_template(const std::string& path, const uint8_t* data, std::size_t size) {
  uint64_t length = size;
  if (size >= 16) {
    const uint64_t named = uint64_t(le_u32(data + 4)) + le_u32(data + 12) + GSDUMP_PRIV_SIZE + 8;
    if (named > size && named <= (uint64_t(8) << 20)) length = named;
  }
  brc_fuzz::write_pieces(path, {{0, data, size}}, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("template.gs");
  static gs_local gs;
  static const bool ready = gs_mem_init(&gs) == 0;
  if (!ready) __builtin_trap();
  static gs_dump dump;
  write_template(path, data, size);
  if (gsdump_start(&dump, "/dev/null", path.c_str(), &gs) == 0) {
    static const uint8_t priv[0xB0] = {1, 2, 3};
    static const uint8_t qw[32] = {};
    gsdump_tap(&dump, qw, 2);
    gsdump_frame(&dump, priv);
    if (gsdump_end(&dump) != 0) __builtin_trap();
  }
  return 0;
}
