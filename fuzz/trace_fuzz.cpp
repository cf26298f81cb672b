// Lockstep traces: the input is the trace file, plain or zstd-compressed, opened as the main program
// opens one given with --trace; every record then decoded as its field would be, with its calls and
// their outputs walked. The product's own size limit applies: a frame's claimed content size no
// longer sizes the output, which grows only as far as the input can really expand.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/play/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("input.brct");
  brc_fuzz::write_file(path, data, size);
  char msg[512];
  lockstep_trace* t = trace_open(path.c_str(), msg, sizeof msg);
  if (!t) return 0;
  uint64_t sum = trace_header(t).release;
  trace_call calls[16];
  for (uint32_t i = 0; i < trace_fields(t); ++i) {
    const uint32_t n = trace_field_calls(t, i, calls, 16);
    sum += trace_field_vblanks(t, i) + t->masks.size() + t->state_hash;
    for (uint32_t c = 0; c < n && c < 16; ++c) {
      uint64_t at = calls[c].output_pos;
      for (uint32_t j = 0; j < calls[c].outputs; ++j) {
        const uint8_t len = t->data[at];
        if (len) sum += t->data[at + len];  // the output's last byte
        at += 1 + len;
      }
    }
  }
  trace_free(t);
  [[maybe_unused]] static volatile uint64_t kept;
  kept = sum;  // so that the walk over the outputs is not left out
  return 0;
}
