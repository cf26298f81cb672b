// Disc images as the user gives them: the input is the file handed to disc_image_open (an ISO, a raw
// image, a CUE sheet or a CHD), then every sector it reports is read. A CUE sheet's BIN is the fixed
// raw image "track.bin" beside it, made once.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "host/storage/disc_image.h"

namespace {

// A small MODE1/2352 image: 20 sectors, the sync pattern and mode byte in each.
void write_track_bin() {
  std::vector<uint8_t> bin(20 * 2352);
  for (std::size_t s = 0; s < 20; ++s) {
    uint8_t* p = bin.data() + s * 2352;
    for (int i = 1; i < 11; ++i) p[i] = 0xFF;
    p[15] = 1;
    for (int i = 16; i < 16 + 2048; ++i) p[i] = uint8_t(s * 7 + i);
  }
  brc_fuzz::write_file(brc_fuzz::temp_path("track.bin"), bin.data(), bin.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = (write_track_bin(), true);
  (void)ready;
  static const std::string path = brc_fuzz::temp_path("image");
  brc_fuzz::write_file(path, data, size);

  disc_image* image = nullptr;
  char msg[512];
  if (disc_image_open(&image, path.c_str(), msg, sizeof msg) != 0) return 0;
  // Every sector, but a damaged image can claim millions: the first and last few show the mapping.
  static uint8_t buf[4 * 2048];
  const uint32_t n = disc_image_sectors(image);
  for (uint32_t lba = 0; lba < n && lba < 64; lba += 4) disc_image_read(image, lba, n - lba < 4 ? n - lba : 4, buf);
  if (n > 64) disc_image_read(image, n - 1, 1, buf);
  disc_image_read(image, n, 1, buf);  // past the end: refused
  disc_image_close(image);
  return 0;
}
