// Card folders: the input is one save file (its trailing hash set to match, as for save_fuzz), stored
// under the name of the release's system directory in an otherwise empty save folder; a card is
// opened on the folder, hashed, copied, and its directory read back.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/storage/mc_card.h"
#include "host/storage/save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr int kRelease = 1;
  static const std::string folder = brc_fuzz::temp_dir();
  static const std::string path = [] {
    char p[1100];
    if (save_store_path(p, sizeof p, folder.c_str(), save_system_dir(kRelease)) != 0) __builtin_trap();
    return std::string(p);
  }();
  std::vector<uint8_t> file(data, data + size);
  if (file.size() >= 16) le_put_u64(file.data() + file.size() - 8, xxh3_64(file.data(), file.size() - 8));
  brc_fuzz::write_file(path, file.data(), file.size());

  mc_card* card = mc_card_open(folder.c_str(), kRelease, nullptr);
  if (!card) return 0;
  mc_card_hash(card);
  mc_card_free_kb(card);
  for (int i = 0; i < mc_card_count(card); ++i) {
    const save_dir* dir = mc_card_at(card, i);
    for (int f = 0; f < dir->file_count; ++f) mc_card_find(card, dir->name);
  }
  mc_card* copy = mc_card_clone(card);
  if (copy && mc_card_hash(copy) != mc_card_hash(card)) __builtin_trap();
  mc_card_close(copy);
  mc_card_close(card);
  return 0;
}
