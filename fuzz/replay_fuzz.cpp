// .brcreplay files: the input is a replay file whose trailing hash is set to match the rest (a
// mutation that only broke the hash would stop at the first check), read as the main program and the
// replay tool read one (rp_open), then walked through the read side and encoded again: a decoded
// replay must encode to a file that decodes and encodes to the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/play/play_kit.h"
#include "host/play/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("input.brcreplay");
  std::vector<uint8_t> file(data, data + size);
  if (file.size() >= 16) le_put_u64(file.data() + file.size() - 8, xxh3_64(file.data(), file.size() - 8));
  brc_fuzz::write_file(path, file.data(), file.size());
  char msg[512];
  replay_data* r = rp_open(path.c_str(), msg, sizeof msg);
  if (!r) return 0;

  // Every run's first and last field, in order and then from the end (a run may hold 2^32 - 1 fields).
  uint64_t seen = 0;
  for (uint32_t i = 0; i < r->run_count; ++i) {
    const replay_run& run = r->runs[i];
    if (rp_input(r, run.first) != &run.input || rp_input(r, run.first + run.count - 1) != &run.input) __builtin_trap();
    seen += run.count;
  }
  if (seen != rp_fields(r) || rp_input(r, rp_fields(r)) != nullptr) __builtin_trap();
  for (uint32_t i = r->run_count; i-- > 0;)
    if (rp_input(r, r->runs[i].first) != &r->runs[i].input) __builtin_trap();
  for (uint32_t i = 0; i < r->check_count; ++i) rp_check(r, r->checks[i].field, r->checks[i].hash + 1, msg, sizeof msg);
  for (uint32_t i = 0; i < rp_marks(r); ++i) {
    uint32_t field = 0, kind = 0;
    rp_mark_at(r, i, &field, &kind);
  }
  replay_build own{};
  rp_compatible(rp_build(r), own, msg, sizeof msg);

  const std::vector<uint8_t> once = brc_test::replay_image(r);
  if (!once.empty()) {
    replay_data* again = rp_decode(once.data(), once.size(), msg, sizeof msg);
    if (!again || rp_fields(again) != rp_fields(r)) __builtin_trap();
    if (brc_test::replay_image(again) != once) __builtin_trap();
    rp_free(again);
  }
  rp_free(r);
  return 0;
}
