// Reads the ISO 9660 file system of a disc: the primary volume descriptor, one file by path, and the
// listing of every file. Sectors come through a read callback, so any disc image form works.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills buf with count 2,048-byte sectors from lba on; 0, or non-zero on failure.
using iso_read_fn = int (*)(void* handle, uint32_t lba, uint32_t count, void* buf);

inline constexpr uint32_t ISO_SECTOR = 2048;
inline constexpr int ISO_MAX_PATH = 126;  // characters of a listed path
inline constexpr int ISO_MAX_DEPTH = 8;   // directory levels below the root

struct iso_entry {
  char path[128];  // from the root, "/"-joined, no version, no trailing point, no leading separator
  uint32_t lba;
  uint32_t size;
};

// 0 when sector 16 is a primary volume descriptor (type 1, "CD001"); the volume identifier (trailing
// blanks removed; name needs 33 bytes) and the volume space size go to the outputs given. -1 when the
// read fails or the descriptor is not one.
int iso_volume(iso_read_fn read, void* handle, char* name, uint32_t* volume_sectors);

// 1 when the two disc paths name the same file: leading separators skipped, slash and backslash
// alike, letters compared without case, a ";version" and one trailing point ignored. Else 0.
int iso_path_eq(const char* a, const char* b);

// 0 with the extent and data length of the file or directory the path names (the root for an empty
// path); -1 when a read fails, a component is missing, or a directory on the way is empty or damaged.
int iso_find(iso_read_fn read, void* handle, const char* path, uint32_t* lba, uint32_t* size);

// Walks the whole tree and stores the first max files in disc order. Gives the number of files found,
// which can exceed max, or -1 on any failure (damage, too deep, a path too long, a directory record
// leading to a directory already walked or into its sectors). Each directory sector is read at most
// once.
int iso_list(iso_read_fn read, void* handle, iso_entry* entries, int max);
