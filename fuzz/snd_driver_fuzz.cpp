// "BRCSND" sound-command logs fed to the sound driver, as a replay of the log does: each command and
// disc read queued in order, and at each field's end samples rendered. The disc gives every sector
// the same made-up bytes. Kept short per input: at most 256 records and 16 fields of at most 2
// vblanks each, and each vblank renders an eighth of its 801 samples: the driver takes the queued
// commands whenever it is not busy, at any sample, and what the chip does with more samples of the
// same voices is only more of the same (a whole field's samples were most of the time an input took,
// with the same coverage of the seeds).
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/sound/snd_log.h"
#include "host/sound/sndrv.h"

namespace {

constexpr uint32_t kSamplesPerVblank = 100;

int read_disc(void*, uint32_t lsn, uint32_t sectors, uint8_t* dest) {
  for (uint64_t i = 0; i < uint64_t(sectors) * 2048; ++i) dest[i] = uint8_t((i * 31 + lsn) >> 3);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("sound.brcsnd");
  brc_fuzz::write_file(path, data, size);
  char msg[256];
  snd_reader* r = snd_read_open(path.c_str(), nullptr, msg, sizeof msg);
  if (!r) return 0;
  // Every input starts from the same booted driver: one booted once (booting clears the chip's
  // memory, which would cost more than most inputs), put back into the driver the inputs use after
  // each input that changed it. The driver tracks the pages of its 11 MB of state it writes, so
  // putting it back copies only those (a whole copy was most of an input's time); done after the
  // input rather than before, what the input's commands took is given back within its run, which is
  // how libFuzzer tells a leak.
  static sndrv* const booted = sndrv_create(read_disc, nullptr);
  static sndrv* const driver = [] {
    sndrv* d = sndrv_create(read_disc, nullptr);
    if (!booted || !d || sndrv_track_writes(d) != 0 || sndrv_restore(d, booted) != 0) __builtin_trap();
    return d;
  }();
  static int16_t out[2 * 2 * kSamplesPerVblank];
  snd_record rec;
  int records = 0, fields = 0;
  bool changed = false;
  while (records++ < 256 && fields < 16 && snd_read_next(r, &rec) == 1) {
    if (rec.kind == SND_REC_CMD) {
      sndrv_command(driver, rec.id, rec.payload, rec.length);
      changed = true;
    } else if (rec.kind == SND_REC_DISC) {
      sndrv_game_read(driver, rec.lsn, rec.sectors);
      changed = true;
    } else if (rec.kind == SND_REC_FIELD) {
      ++fields;
      const uint32_t vblanks = rec.vblanks < 2 ? rec.vblanks : 2;
      sndrv_render(driver, out, vblanks * kSamplesPerVblank);
      changed = true;
    }
  }
  if (changed && sndrv_restore(driver, booted) != 0) __builtin_trap();
  snd_read_close(r);
  return 0;
}
