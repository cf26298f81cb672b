// Input scripts: the input is the script file, loaded as the main program loads one given with
// --script, then played as the main program plays it: field by field into two pads, the shot list read
// after each, until it quits, ends or has played a bounded number of frames (a hold may last 2^32).
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/core/pad.h"
#include "host/play/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("input.bcs");
  brc_fuzz::write_file(path, data, size);
  char msg[512];
  bcs_script* s = bcs_load(path.c_str(), msg, sizeof msg);
  if (!s) return 0;
  pad_state pads[2] = {};
  std::size_t names = 0;
  for (uint64_t field = 0; field < 4096; ++field) {
    const int state = bcs_play_to(s, field + 1, &pads[0], &pads[1]);
    for (const char* p = bcs_shots(s); *p; p += std::strlen(p) + 1) names += std::strlen(p);
    if (state != BCS_PLAYING) break;
  }
  bcs_frames(s);
  bcs_line(s);
  bcs_free(s);
  static volatile std::size_t kept;
  kept = names;  // so that the walk over the shot lists is not left out
  return 0;
}
