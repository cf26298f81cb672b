// Identification of a disc image: the input is the image file (an ISO, as a first run is given),
// opened as the user's would be and identified against the built-in releases and against a small
// release of the seeds' own (fuzz_release.h).
#include <cstdint>
#include <string>

#include "fuzz/fuzz_release.h"
#include "fuzz/fuzz_util.h"
#include "host/storage/assets.h"
#include "host/storage/disc_image.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("disc.iso");
  brc_fuzz::write_file(path, data, size);
  disc_image* image = nullptr;
  char msg[2048];
  if (disc_image_open(&image, path.c_str(), msg, sizeof msg) != 0) return 0;
  assets_identify(image, path.c_str(), msg, sizeof msg);
  assets_identify(image, path.c_str(), msg, sizeof msg, {&brc_fuzz::kSeedRelease, 1});
  disc_image_close(image);
  return 0;
}
