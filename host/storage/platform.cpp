/*
 * Gives the storage code its platform calls: where per-user data lives, flushing a file or folder
 * to disk, starting write-back early and prefaulting mapped pages, with macOS and Linux branches
 * and no-ops elsewhere.
 */
#include "host/storage/platform.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// Yields a folder and a tail to append to it; returns -1 with both null when HOME is needed but
// unset or empty.
int platform_data_home(const char** folder, const char** tail) {
  *folder = nullptr;
  *tail = nullptr;
  const char* home = std::getenv("HOME");
#if defined(__APPLE__)
  if (!home || !*home) return -1;
  *folder = home;
  *tail = "/Library/Application Support/";
#else
  // XDG: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    *folder = xdg;
    *tail = "/";
    return 0;
  }
  if (!home || !*home) return -1;
  *folder = home;
  *tail = "/.local/share/";
#endif
  return 0;
}

int platform_sync(int fd) {
#if defined(__APPLE__)
  // F_FULLFSYNC asks the drive to flush its own cache; if that fails, plain fsync is tried.
  if (fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
  return fsync(fd);
}

int platform_sync_folder(const char* folder) {
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int rc = platform_sync(fd);
  // Keeps the sync's errno so that close cannot overwrite it.
  int err = errno;
  close(fd);
  errno = err;
  return rc;
}

void platform_write_soon(int fd, uint64_t offset, uint64_t length) {
#if defined(__linux__)
  // Starts write-back of the range without waiting, and ignores the result.
  sync_file_range(fd, int64_t(offset), int64_t(length), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)length;
#endif
}

void platform_map_zero_pages(void* addr, std::size_t length) {
#if defined(__linux__) && defined(MADV_POPULATE_READ)
  // Prefaults the pages for reading; the result is ignored.
  madvise(addr, length, MADV_POPULATE_READ);
#else
  (void)addr;
  (void)length;
#endif
}
