// The few facts that differ between the systems the port runs on. This layer sits below the
// file-system helpers (fs) and uses none of them.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the user's data folder lives, as two pieces whose concatenation is the folder that holds it:
// the home folder and "/Library/Application Support/" on macOS; elsewhere $XDG_DATA_HOME and "/" when
// that is an absolute path, else the home folder and "/.local/share/". -1 (both pieces null) when
// the home folder is needed but unset or empty.
int platform_data_home(const char** folder, const char** tail);

// Asks the system to put what was written to the open file descriptor on the storage device, so it
// outlives a power loss: fsync, and on macOS fcntl(F_FULLFSYNC) first (its fsync leaves the data in
// the drive's cache), falling back to fsync where the file system refuses it. 0, or -1 with errno.
int platform_sync(int fd);
// The same for a folder's entries (a rename into it); 0, or -1 with errno.
int platform_sync_folder(const char* folder);
// Asks the system to start putting the bytes [offset, offset + length) of the open file on the storage
// device now, without waiting, so that a later platform_sync finds less to do (sync_file_range on
// Linux; nothing elsewhere). It promises nothing about durability.
void platform_write_soon(int fd, uint64_t offset, uint64_t length);

// Maps every page of [addr, addr + length), a private anonymous mapping, that has no page yet as the
// system's shared zero page, in one call and without reading or allocating anything (madvise with
// MADV_POPULATE_READ on Linux 5.14 and later; nothing elsewhere or where the system refuses it).
void platform_map_zero_pages(void* addr, std::size_t length);
