// The extraction manifest: the input is manifest.txt of a release's assets folder whose files are in
// place. Both of its readers run over it: the store's check of the header and file lines before the
// first disc read (and, when it passes, a read through the store), and the lookup of the image path
// it records.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_release.h"
#include "fuzz/fuzz_util.h"
#include "host/storage/asset_store.h"
#include "host/storage/assets.h"
#include "host/storage/fs.h"

namespace {

const release& kRelease = brc_fuzz::kSeedRelease;

// The release's files in <data>/assets/ts/, made once; returns that folder.
std::string make_assets() {
  const std::string data = brc_fuzz::temp_dir();
  char folder[1024];
  if (assets_dir(folder, sizeof folder, data.c_str(), &kRelease) != 0) __builtin_trap();
  if (fs_mkdirs(folder) != 0) __builtin_trap();
  for (const release_item& item : brc_fuzz::kSeedItems) {
    std::vector<uint8_t> bytes(item.size, uint8_t(item.lba));
    brc_fuzz::write_file(std::string(folder) + item.name, bytes.data(), bytes.size());
  }
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string folder = make_assets();
  brc_fuzz::write_file(folder + "manifest.txt", data, size);
  const char* data_dir = brc_fuzz::temp_dir().c_str();

  asset_store* store = nullptr;
  if (asset_store_open(&store, data_dir, &kRelease, nullptr) == 0) {
    static uint8_t sector[2048];
    for (const release_item& item : brc_fuzz::kSeedItems) asset_store_read(store, item.lba, 1, sector);
    asset_store_close(store);
  }
  char image[256];
  assets_manifest_image(data_dir, &kRelease, image, sizeof image);
  return 0;
}
