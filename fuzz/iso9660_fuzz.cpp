// The ISO 9660 walk over sectors held in memory. The input is the image from sector 16 (the volume
// descriptor) on, since the 16 sectors before it are never read: they read as zeros. A sector past
// the input fails to read, as past the end of a disc; a last partial sector ends in zeros.
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/storage/iso9660.h"

namespace {

struct image {
  const uint8_t* data;
  std::size_t size;
};

constexpr uint64_t kSkipped = 16;

int read_sectors(void* handle, uint32_t lba, uint32_t count, void* out) {
  const image* img = static_cast<const image*>(handle);
  auto* dst = static_cast<uint8_t*>(out);
  for (uint64_t i = 0; i < count; ++i, dst += ISO_SECTOR) {
    const uint64_t sector = uint64_t(lba) + i;
    std::memset(dst, 0, ISO_SECTOR);
    if (sector < kSkipped) continue;
    const uint64_t at = (sector - kSkipped) * ISO_SECTOR;
    if (at >= img->size) return -1;
    const uint64_t n = img->size - at < ISO_SECTOR ? img->size - at : ISO_SECTOR;
    std::memcpy(dst, img->data + at, std::size_t(n));
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  image img{data, size};
  char name[33];
  uint32_t volume_sectors = 0;
  if (iso_volume(read_sectors, &img, name, &volume_sectors) != 0) return 0;

  constexpr int kMax = 64;
  std::vector<iso_entry> entries(kMax);
  const int count = iso_list(read_sectors, &img, entries.data(), kMax);
  for (int i = 0; i < count && i < kMax; ++i) {
    if (std::strlen(entries[i].path) > std::size_t(ISO_MAX_PATH)) __builtin_trap();
    uint32_t lba = 0, bytes = 0;
    iso_find(read_sectors, &img, entries[i].path, &lba, &bytes);
  }
  uint32_t lba = 0, bytes = 0;
  iso_find(read_sectors, &img, "SYSTEM.CNF;1", &lba, &bytes);
  iso_find(read_sectors, &img, "DATA/SUB/FILE.BIN", &lba, &bytes);
  return 0;
}
