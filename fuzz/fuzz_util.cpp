/*
 * Makes the fuzz programs' one private temporary folder and writes files into it. temp_dir creates
 * the folder with mkdtemp on its first call and registers its removal at exit, so every path from
 * temp_path lands inside it. write_file replaces a file whole. write_pieces keeps each path's
 * descriptor open in a static map and remembers the ranges it wrote, so the next call zeroes only
 * those. Any failure to create or write ends the process through give_up.
 */
#include "fuzz/fuzz_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace brc_fuzz {

namespace {

// std::_Exit skips atexit handlers, so the folder is not removed after this exit.
[[noreturn]] void give_up(const char* what, const std::string& path) {
  std::fprintf(stderr, "fuzz: cannot %s %s\n", what, path.c_str());
  std::_Exit(2);
}

// Goes depth first. lstat does not follow symlinks, so a link to a folder is unlinked rather than
// entered.
void remove_files(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      remove_files(path);
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }
  closedir(d);
}

void remove_dir() {
  remove_files(temp_dir());
  rmdir(temp_dir().c_str());
}

}  // namespace

const std::string& temp_dir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/brc-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) give_up("make a folder like", pattern);
    return pattern;
  }();
  // Registered once, on the first call, only after the folder exists.
  static const bool cleaned = [] { return std::atexit(remove_dir) == 0; }();
  (void)cleaned;
  return dir;
}

std::string temp_path(const char* name) { return temp_dir() + "/" + name; }

void write_file(const std::string& path, const uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) give_up("create", path);
  // A zero size skips fwrite, so an empty input still leaves an empty file.
  const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
  if (std::fclose(f) != 0 || !ok) give_up("write", path);
}

void write_pieces(const std::string& path, std::initializer_list<piece> pieces, uint64_t length) {
  struct open_file {
    int fd = -1;
    std::vector<std::pair<uint64_t, uint64_t>> written;  // the last call's pieces: [at, end)
  };
  static std::map<std::string, open_file> open_files;
  open_file& file = open_files[path];
  if (file.fd < 0) file.fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (file.fd < 0) give_up("create", path);
  // Everything but the last call's pieces is zeros already: those are zeroed (what lies past the new
  // length is cut off), and the rest of the file, in the page cache, is not touched again.
  if (ftruncate(file.fd, off_t(length)) != 0) give_up("write", path);
  static const uint8_t zeros[65536] = {};
  for (const auto& [at, end] : file.written) {
    for (uint64_t from = at; from < end && from < length;) {
      // Each write is at most 64 KiB and stops at the range's end or the new length. For example,
      // a range [0,100000) with length 70000 writes 65536 bytes, then 4464.
      const uint64_t n = std::min<uint64_t>({end, length, from + sizeof zeros}) - from;
      if (pwrite(file.fd, zeros, n, off_t(from)) != ssize_t(n)) give_up("write", path);
      from += n;
    }
  }
  // Zero-size pieces are recorded too; their empty range zeroes nothing next time.
  file.written.clear();
  for (const piece& p : pieces) {
    if (p.size && pwrite(file.fd, p.data, p.size, off_t(p.at)) != ssize_t(p.size)) give_up("write", path);
    file.written.emplace_back(p.at, p.at + p.size);
  }
}

// The folder itself stays, so temp_dir's path remains valid.
void clear_dir() { remove_files(temp_dir()); }

}  // namespace brc_fuzz
