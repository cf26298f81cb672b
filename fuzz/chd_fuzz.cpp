// CHD images through libchdr: every input is taken as a CHD (its first eight bytes become the magic,
// so no mutation leaves the format), opened as the user would open it and read sector by sector: the
// first two sectors and the last. Each hunk read is decompressed whole, a CD's with every sector's
// error codes made again, so the seeds have hunks of one sector (three hunks read; chdman's default
// CD hunk is 8 sectors, which made each input decompress and check 16); the hunk map, read whole at
// the open, is where the other hunks' damage shows.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "host/storage/disc_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("image.chd");
  std::vector<uint8_t> file(data, data + size);
  if (file.size() < 8) file.resize(8);
  std::memcpy(file.data(), "MComprHD", 8);
  brc_fuzz::write_file(path, file.data(), file.size());

  disc_image* image = nullptr;
  char msg[512];
  if (disc_image_open(&image, path.c_str(), msg, sizeof msg) != 0) return 0;
  static uint8_t buf[2048];
  const uint32_t n = disc_image_sectors(image);
  for (uint32_t lba = 0; lba < n && lba < 2; ++lba) disc_image_read(image, lba, 1, buf);
  if (n > 2) disc_image_read(image, n - 1, 1, buf);
  disc_image_close(image);
  return 0;
}
