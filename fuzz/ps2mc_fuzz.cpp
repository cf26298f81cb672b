// PS2 memory-card images: the input is the image's beginning (fuzz/fuzz_card.h), opened from a file,
// listed, every directory read, its free space counted, and a small save directory written into it
// (the writer walks the same chains, the root's included) and read back.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_card.h"
#include "fuzz/fuzz_util.h"
#include "tools/ps2mc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("card.ps2");
  brc_fuzz::write_pieces(path, {{0, data, size}}, brc_fuzz::card_image_length(data, size));
  ps2mc* card = nullptr;
  char msg[512];
  if (ps2mc_open(&card, path.c_str(), msg, sizeof msg) != 0) return 0;
  static char names[512][32];
  const int count = brc_fuzz::read_card(card, names, 512);
  ps2mc_free_kb(card);

  save_dir small;
  save_dir_init(&small, count > 0 ? names[0] : "BKSLPM-70913BRC");
  const uint8_t bytes[1500] = {1};
  save_dir_put(&small, "icon.sys", SAVE_FILE_ATTRIBUTE, nullptr, nullptr, bytes, sizeof bytes);
  save_dir_put(&small, "empty", SAVE_FILE_ATTRIBUTE, nullptr, nullptr, nullptr, 0);
  if (ps2mc_write_dir(card, &small, 1, msg, sizeof msg) == 0) {
    // Read back, for the chains the writer made. (On a card whose chains were cross-linked the
    // writer may have overwritten what another chain still held, so it need not read.)
    save_dir back;
    save_dir_init(&back, nullptr);
    ps2mc_read_dir(card, small.name, &back, msg, sizeof msg);
    save_dir_free(&back);
  }
  save_dir_free(&small);
  ps2mc_close(card);
  return 0;
}
