#include "host/storage/fs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/storage/platform.h"

FILE* fs_open(const char* path, const char* mode) { return std::fopen(path, mode); }

int fs_seek(FILE* file, uint64_t offset) {
  if (offset > uint64_t(INT64_MAX)) return -1;
  return fseeko(file, off_t(offset), SEEK_SET);
}

int64_t fs_size(FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  off_t end = ftello(file);
  return end < 0 ? -1 : int64_t(end);
}

int fs_stat(const char* path, uint64_t* size, int64_t* mtime) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  if (size) *size = uint64_t(st.st_size);
  if (mtime) *mtime = int64_t(st.st_mtime);
  return 0;
}

int fs_mkdirs(const char* path) {
  std::size_t len = std::strlen(path);
  if (len < 1 || len > 1023) return -1;
  std::string prefix;
  for (std::size_t i = 1; i <= len; ++i) {
    if (i < len && path[i] != '/' && path[i] != '\\') continue;
    if (i == 2 && path[1] == ':') continue;  // a drive letter is not a folder
    prefix.assign(path, i);
    if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST && fs_stat(prefix.c_str(), nullptr, nullptr) != 0)
      return -1;
  }
  return 0;
}

int fs_replace(const char* from, const char* to) { return std::rename(from, to); }

int fs_remove(const char* path) { return std::remove(path); }

int fs_join(char* out, std::size_t room, const char* first, const char* second, const char* third) {
  const char* pieces[3] = {first, second, third};
  std::size_t total = 0;
  for (const char* p : pieces)
    if (p) total += std::strlen(p);
  if (total + 1 > room) {
    if (room) out[0] = 0;
    return -1;
  }
  std::size_t at = 0;
  for (const char* p : pieces) {
    if (!p) continue;
    std::size_t n = std::strlen(p);
    std::memmove(out + at, p, n);
    at += n;
  }
  out[at] = 0;
  return 0;
}

int fs_pref_dir(char* out, std::size_t room) {
  const char* folder = nullptr;
  const char* tail = nullptr;
  if (platform_data_home(&folder, &tail) != 0) {
    if (room) out[0] = 0;
    return -1;
  }
  return fs_join(out, room, folder, tail, "brc-circuit/");
}

int fs_list(const char* folder, void (*callback)(void* user, const char* name), void* user) {
  DIR* dir = opendir(folder);
  if (!dir) return -1;
  char path[4096];
  while (struct dirent* entry = readdir(dir)) {
    if (fs_join(path, sizeof path, folder, "/", entry->d_name) != 0) continue;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    callback(user, entry->d_name);
  }
  closedir(dir);
  return 0;
}
