// Folder memory cards: the input is a list of files (fuzz/fuzz_card.h) made in a fresh folder, which
// is opened as a card, listed and every directory read.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_card.h"
#include "fuzz/fuzz_util.h"
#include "tools/ps2mc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path root = brc_fuzz::temp_path("card");
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root, ec);
  for (const brc_fuzz::card_file& f : brc_fuzz::card_folder_files(data, size)) {
    if (f.folder.empty() || f.folder == "." || f.folder == "..") continue;
    fs::create_directories(root / f.folder, ec);
    if (f.name.empty() || f.name == "." || f.name == ".." || f.name.find('/') != std::string::npos) continue;
    brc_fuzz::write_file((root / f.folder / f.name).string(), f.data.data(), f.data.size());
  }
  ps2mc* card = nullptr;
  char msg[512];
  if (ps2mc_open(&card, root.c_str(), msg, sizeof msg) != 0) __builtin_trap();
  static char names[512][32];
  brc_fuzz::read_card(card, names, 512);
  ps2mc_close(card);
  return 0;
}
