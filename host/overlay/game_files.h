// Reading the game's pictures from the disc the way the game does: the archive's file table, packed
// files (the game's LZ), nested offset tables, and the indexed-picture header with its palette and
// run-length packed pixels. The key of a picture is the draw layer's key of an image transfer of
// the same pixels, so a picture can be told when the game uploads it whole as one texture.
//
// Every size and position read from a file is checked in 64-bit arithmetic before use; a file or
// picture that breaks any of them is simply not read (-1), with nothing left allocated.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t TL_SECTOR = 2048;
inline constexpr uint32_t TL_TABLE_ROWS = 1023;           // rows of the file table that are looked at
inline constexpr uint32_t TL_MAX_SECTORS = 16384;         // a file spans at most this many (32 MiB)
inline constexpr uint64_t TL_MAX_UNPACKED = uint64_t(32) << 20;
inline constexpr uint32_t TL_PSMT8 = 19;
inline constexpr uint32_t TL_PSMT4 = 20;
inline constexpr uint32_t TL_MAX_SIDE = 1024;  // widest and tallest picture
inline constexpr uint32_t TL_PICTURE_HEADER = 16;
inline constexpr uint8_t TL_FLAG_RLE = 0x40;

// Reads `count` sectors from the disc's own sector `lsn` on into `out`; 0 on success.
using tl_sector_reader = int (*)(void* user, uint32_t lsn, uint32_t count, void* out);

// A row of the game's file table, as the boot executable holds it: the file's first sector relative
// to the archive's first, and its unpacked size (0: stored as it is). File n ends where row n + 1's
// sectors begin.
struct tl_file_row {
  uint32_t start;
  uint32_t unpacked;
};

struct indexed_picture {
  uint32_t format;  // TL_PSMT8 or TL_PSMT4
  uint32_t width, height;
  uint8_t* pixels;        // owned by the caller: width x height bytes, or (width x height + 1) / 2 for PSMT4
  uint32_t palette[256];  // RGBA, red in the low byte, alpha 0x80 opaque; PSMT4 uses 0..15
  uint64_t key;
};

// The number of game files the table describes for an archive of `archive_bytes` bytes: rows 1,
// 2, ... count while each starts after the row before it and within the archive (at most 1,022).
uint32_t tl_count_files(const tl_file_row* table, uint64_t archive_bytes);
// Reads game file n (n below the file count) whole: the stored sectors, or the packed ones unpacked
// into exactly the row's size. 0 with a malloc'd buffer the caller frees, or -1 (a file of more than
// TL_MAX_SECTORS sectors or unpacking to more than TL_MAX_UNPACKED bytes, a failed read, a packed
// stream that does not unpack, no memory).
int read_game_file(tl_sector_reader read, void* user, uint32_t archive_lsn, const tl_file_row* table, uint32_t n,
                   uint8_t** out, std::size_t* out_length);
// Follows a picture path ("000", "019-003", ...) through the file's nested offset tables: 0 with the
// offset of the picture header, or -1.
int tl_follow_path(const uint8_t* file, std::size_t length, const char* path, uint64_t* offset);
// Parses the picture at `offset` into `out` (cleared first): 0, or -1 with nothing allocated.
int load_picture(const uint8_t* file, std::size_t length, uint64_t offset, indexed_picture* out);
// One picture by file number and path, read from the disc: 0, or -1 with `out` cleared.
int tl_read_picture(tl_sector_reader read, void* user, uint32_t archive_lsn, const tl_file_row* table,
                    uint32_t file_count, uint32_t n, const char* path, indexed_picture* out);
