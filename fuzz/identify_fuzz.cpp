// Identification of a disc image: the input is the image file (an ISO, as a first run is given),
// opened as the user's would be and identified against the built-in releases and against a small
// release of the seeds' own (fuzz_release.h).
#include <cstdint>
#include <string>

#include "fuzz/fuzz_release.h"
#include "fuzz/fuzz_image.h"
#include "host/storage/assets.h"
#include "host/storage/disc_image.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  disc_image* image = brc_fuzz::open_disc(data, size);
  if (!image) return 0;
  const char* path = brc_fuzz::disc_path().c_str();
  char msg[2048];
  assets_identify(image, path, msg, sizeof msg);
  assets_identify(image, path, msg, sizeof msg, {&brc_fuzz::kSeedRelease, 1});
  disc_image_close(image);
  return 0;
}
