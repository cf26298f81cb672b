// "BRCSND" sound-command logs read alone: the input is the log file, read record by record and each
// record described as the log viewer does.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/sound/snd_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("sound.brcsnd");
  brc_fuzz::write_file(path, data, size);
  uint32_t release = 0;
  char msg[256];
  snd_reader* r = snd_read_open(path.c_str(), &release, msg, sizeof msg);
  if (!r) return 0;
  snd_record rec;
  char line[256];
  while (snd_read_next(r, &rec) == 1) snd_record_describe(rec, line, sizeof line);
  snd_read_close(r);
  return 0;
}
