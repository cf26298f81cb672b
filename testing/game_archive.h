// The game's disc archive for tests: a packer for the game's LZ (game/system/game_lz.h) and an
// archive builder that gives CDDATA.BIN's bytes with the seekpos table that addresses them, for a
// fresh guest memory or a synthetic boot executable (boot_image.h).
//
//   brc_test::game_archive a({{stored_bytes, false}, {text, true}});
//   a.tables(img);                                  // seekpos, the IRX prefix and suffix
//   tree.push_back({"CDDATA.BIN", a.cddata});
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/system/rows/archive.h"
#include "testing/boot_image.h"
#include "testing/core_kit.h"
#include "testing/elf_builder.h"

namespace brc_test {

// Packs data with the game's LZ: back references (3 to 18 bytes, up to 2,048 back, overlapping their
// own output where the data repeats) wherever one saves bytes, literal runs of up to 128 bytes
// between them. game_lz_unpack of the result into data.size() bytes gives data back.
bytes game_lz_pack(std::span<const uint8_t> data);

struct archive_file {
  bytes data;
  bool packed = false;  // stored packed, with its unpacked size in its row
};

// Where the boot executable keeps the IRX path's device prefix and suffix: their rows' places
// (row_addr: a JP test binds the prefix's row where the KR executable has it).
inline const uint32_t IRX_PREFIX_AT = row_addr(brc_sym_IrxPrefix);
inline constexpr uint32_t IRX_SUFFIX_AT = brc_sym_IrxSuffix;

class game_archive {
 public:
  explicit game_archive(const std::vector<archive_file>& files);

  // The archive's table: per file its first sector and unpacked size (0 stored), then the row
  // after the last file, which ends it.
  bytes seekpos() const;
  // seekpos, and the IRX path's prefix ("cdrom0:\" by default) and suffix (";1").
  void tables(boot_image& img, const std::string& prefix = "cdrom0:\\", const std::string& suffix = ";1") const;

  bytes cddata;                   // whole sectors, each file from a fresh sector
  std::vector<bytes> stored;      // each file as the archive holds it (packed or not)
  std::vector<uint32_t> sector;   // first sector of each file, and the end
  std::vector<uint32_t> size;     // unpacked size, 0 for a stored file
};

}  // namespace brc_test
