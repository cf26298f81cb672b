// The game's compressed PXF pictures as the Core expands them: the input is one image (its 16-byte
// header, then its palette and texel stream), expanded 64 KiB before the end of the texture work
// area. A picture that would be written past the area stops the Core with a trap, which is a correct
// outcome; any other fault is the fuzzer's find.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_core.h"
#include "game/draw/pxf_expand.h"
#include "game/draw/rows/pxf_expand.h"
#include "game/draw/meter.h"
#include "game/system/rows/meter.h"

namespace {

constexpr uint32_t kSource = 0x100000;
constexpr uint32_t kMaxInput = 0x100000;
constexpr uint32_t kStage = 0x2595A0;  // where the KR executable has the work area
constexpr uint32_t kMarks = 0x217AE0;  // and the meter's marks
constexpr uint32_t kRoom = 0x10000;
constexpr uint32_t kDest = kStage + PXF_AREA_BYTES - kRoom;

// One guest memory for the process, its rows bound where the KR executable has them.
struct guest : brc_fuzz::core_guest {
  guest() {
    brc_fuzz::bind(link, brc_sym_pxf_area, kStage);
    brc_fuzz::bind(link, brc_sym_meter_marks, kMarks);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static guest g;
  if (size > kMaxInput) return 0;
  Core& c = g.c;
  std::memset(c.mem + kSource, 0, kMaxInput + PxfHeader::bytes);
  std::memset(c.mem + kDest, 0, kRoom);  // the only bytes an expansion can write
  std::memcpy(c.mem + kSource, data, size);
  MeterReset(c);
  try {
    PXF_Uncompress(c, kDest, kSource);
  } catch (const core_trap&) {
  }
  c.sp = brc_core_initial_sp;
  return 0;
}
