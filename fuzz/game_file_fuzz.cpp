// The game's pictures on the disc: the input is a file table, a picture path and an archive
// (fuzz/game_file_input.h). The files the table describes are counted, each is read whole (stored or
// unpacked with the game's LZ), and the path is followed through its offset tables to a picture.
#include <cstdint>
#include <cstdlib>

#include "fuzz/game_file_input.h"
#include "host/overlay/game_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  brc_fuzz::game_file_input in;
  if (!in.parse(data, size)) return 0;
  const uint32_t count = tl_count_files(in.table.data(), in.archive_size);
  for (uint32_t n = 0; n < count; ++n) {
    uint8_t* file = nullptr;
    std::size_t length = 0;
    if (read_game_file(&brc_fuzz::game_file_input::read, &in, 0, in.table.data(), n, &file, &length) != 0) continue;
    uint64_t offset = 0;
    indexed_picture p;
    if (tl_follow_path(file, length, in.path.c_str(), &offset) == 0 && load_picture(file, length, offset, &p) == 0)
      std::free(p.pixels);
    std::free(file);
  }
  indexed_picture p;
  if (tl_read_picture(&brc_fuzz::game_file_input::read, &in, 0, in.table.data(), count, 0, in.path.c_str(), &p) == 0)
    std::free(p.pixels);
  return 0;
}
