/*
 * Thin wrappers over stdio and POSIX calls that report only through their results and errno. A
 * user's file is read through fs_open_input, which checks the file's kind and size on the opened
 * descriptor, and then fs_read_input. A whole file is written by opening a temporary with fs_open,
 * writing it with fs_write, and then calling fs_commit, which runs fs_close_synced and then
 * fs_replace_synced; fs_discard handles the failure path. fs_write calls a replaceable function
 * held in one atomic pointer. The cleanup steps save and restore errno so the caller still sees
 * the first cause.
 */
#include "host/storage/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "host/storage/platform.h"

FILE* fs_open(const char* path, const char* mode) { return std::fopen(path, mode); }

int fs_seek(FILE* file, uint64_t offset) {
  // off_t is signed, so an offset above INT64_MAX would turn negative in the cast; such an offset
  // is refused first.
  if (offset > uint64_t(INT64_MAX)) return -1;
  return fseeko(file, off_t(offset), SEEK_SET);
}

int64_t fs_size(FILE* file) {
  // The position is left at the end, so a caller that reads next must fs_seek back first.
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

const char* fs_size_text(uint64_t bytes, char out[32]) {
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  if (bytes < 1024) {
    std::snprintf(out, 32, "%llu byte%s", (unsigned long long)bytes, bytes == 1 ? "" : "s");
    return out;
  }
  int unit = 0;
  uint64_t scale = 1024;
  while (unit < 3 && bytes >= scale * 1024) scale *= 1024, ++unit;
  // Ten times the value in the chosen unit, truncated when compared: 1536 bytes gives 15, and 16
  // MiB plus one byte gives 160.
  const double tenths = double(bytes) * 10 / double(scale);
  if (bytes % scale == 0)
    std::snprintf(out, 32, "%llu %s", (unsigned long long)(bytes / scale), kUnits[unit]);
  else if (uint64_t(tenths) % 10 == 0)  // "16.0 MiB" beside a limit of 16 MiB would say nothing
    std::snprintf(out, 32, "%llu bytes", (unsigned long long)bytes);
  else
    std::snprintf(out, 32, "%.1f %s", double(bytes) / double(scale), kUnits[unit]);
  return out;
}

FILE* fs_open_input(const char* path, uint64_t limit, const char* what, uint64_t* size, char* msg, std::size_t msg_size) {
  auto fail = [&](int err, const char* reason) -> FILE* {
    if (msg_size) std::snprintf(msg, msg_size, "cannot read %s: %s", path, reason ? reason : fs_reason(err));
    errno = err;
    return nullptr;
  };
  // Without O_NONBLOCK, opening a named pipe waits until something opens it for writing.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(errno, nullptr);
  struct stat st;
  // fstat on the descriptor examines the very file that was opened, so the checks below apply to
  // the stream that is returned.
  if (fstat(fd, &st) != 0) {
    // errno is saved before close, because close may overwrite it.
    const int err = errno;
    close(fd);
    return fail(err, nullptr);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR, "it is a folder, not a file");
    return fail(ENODEV, S_ISFIFO(st.st_mode)   ? "it is a named pipe, not a regular file"
                        : S_ISSOCK(st.st_mode) ? "it is a socket, not a regular file"
                                               : "it is a device, not a regular file");
  }
  // The file is refused before any byte is read. This message is written here rather than through
  // fail because its wording differs.
  if (uint64_t(st.st_size) > limit) {
    close(fd);
    char have[32], most[32];
    if (msg_size)
      std::snprintf(msg, msg_size, "%s is %s, more than the %s %s may be", path, fs_size_text(uint64_t(st.st_size), have),
                    fs_size_text(limit, most), what);
    errno = EFBIG;
    return nullptr;
  }
  // O_NONBLOCK was needed only for the open. Clearing it makes reads through the returned stream
  // wait for data as usual.
  const int flags = fcntl(fd, F_GETFL);
  FILE* file = flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ? nullptr : fdopen(fd, "rb");
  if (!file) {
    const int err = errno;
    close(fd);
    return fail(err, nullptr);
  }
  *size = uint64_t(st.st_size);
  return file;
}

int fs_read_input(const char* path, uint64_t limit, const char* what, std::vector<uint8_t>* out, char* msg,
                  std::size_t msg_size) {
  uint64_t size = 0;
  // On failure, fs_open_input has already set errno and written msg, so both pass through
  // unchanged.
  FILE* file = fs_open_input(path, limit, what, &size, msg, msg_size);
  if (!file) return -1;
  int err = 0;
  // A size within the limit may still be more memory than is available, so the allocation failure
  // becomes ENOMEM rather than an exception.
  try {
    out->resize(std::size_t(size));
  } catch (const std::bad_alloc&) {
    err = ENOMEM;
  }
  // The file may have changed since its size was read: what is there now is what is read.
  if (err == 0 && size) {
    // errno is cleared so that a stream error that sets no errno is reported as EIO rather than a
    // stale number.
    errno = 0;
    const std::size_t got = std::fread(out->data(), 1, out->size(), file);
    if (std::ferror(file)) err = errno ? errno : EIO;
    // The vector shrinks to what was actually read: a file that got shorter gives fewer bytes, and
    // a file that grew is read only up to the size that was checked against the limit.
    out->resize(got);
  }
  std::fclose(file);
  if (err == 0) return 0;
  out->clear();
  if (msg_size) std::snprintf(msg, msg_size, "cannot read %s: %s", path, fs_reason(err));
  errno = err;
  return -1;
}

int fs_mkdirs(const char* path) {
  std::size_t len = std::strlen(path);
  // An empty path, or one over 1023 characters, is refused before any folder is made.
  if (len < 1 || len > 1023) return -1;
  std::string prefix;
  // Each separator, and the end of the path, ends a prefix to create. Starting at 1 keeps a
  // leading slash from producing an empty prefix. "a/b/c/" yields "a", "a/b", "a/b/c" and then
  // "a/b/c/", which already exists.
  for (std::size_t i = 1; i <= len; ++i) {
    if (i < len && path[i] != '/' && path[i] != '\\') continue;
    if (i == 2 && path[1] == ':') continue;  // a drive letter is not a folder
    prefix.assign(path, i);
    // EEXIST is passed over. So is any other failure when something already stands at that prefix.
    // When that something is a file, the next prefix below it fails with ENOTDIR and cannot be
    // stat'ed, which returns -1.
    if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
      const int err = errno;
      if (fs_stat(prefix.c_str(), nullptr, nullptr) == 0) continue;
      errno = err;
      return -1;
    }
  }
  return 0;
}

int fs_replace(const char* from, const char* to) { return std::rename(from, to); }

int fs_remove(const char* path) { return std::remove(path); }

void fs_remove_unfinished(const char* path) {
  const int err = errno;
  struct stat st;
  // lstat does not follow links, so a symbolic link at path is left alone, and so is a device
  // named as the output.
  if (lstat(path, &st) == 0 && S_ISREG(st.st_mode)) std::remove(path);
  errno = err;
}

namespace {

// The pointer is atomic so that a function swapped in by fs_set_write is seen whole by every
// thread calling fs_write.
std::atomic<fs_write_fn> g_write{nullptr};

// The folder a path's file lives in: what comes before its last slash ("/" for a file at the root,
// "." for a bare name).
std::string folder_of(const char* path) {
  // Only '/' counts as a separator here: "x/y/z" gives "x/y", "/z" gives "/", and "z" gives ".".
  const char* slash = std::strrchr(path, '/');
  if (!slash) return ".";
  if (slash == path) return "/";
  return std::string(path, std::size_t(slash - path));
}

// strerror_r is one of two functions depending on the C library: the XSI one returns a status and
// fills the buffer, the GNU one returns the text (which may or may not be the buffer).
[[maybe_unused]] const char* reason_text(int status, const char* buffer) {
  // With the XSI form, a non-zero status means the buffer holds nothing usable, so fixed text is
  // returned instead.
  return status == 0 ? buffer : "unknown error";
}
[[maybe_unused]] const char* reason_text(const char* text, const char*) { return text; }

}  // namespace

int fs_write(FILE* file, const void* bytes, std::size_t size) {
  // An empty write succeeds without calling the write function at all.
  if (size == 0) return 0;
  const fs_write_fn fn = g_write.load();
  // errno is cleared so that a short write which leaves errno at 0 is reported as EIO below.
  errno = 0;
  const std::size_t n = fn ? fn(bytes, size, file) : std::fwrite(bytes, 1, size, file);
  if (n == size) return 0;
  if (errno == 0) errno = EIO;
  return -1;
}

fs_write_fn fs_set_write(fs_write_fn fn) { return g_write.exchange(fn); }

int fs_close_synced(FILE* file) {
  int err = 0;
  // A failed flush skips the sync. fclose still runs in every case, and err keeps only the first
  // failure.
  if (std::fflush(file) != 0)
    err = errno;
  else if (platform_sync(fileno(file)) != 0)
    err = errno;
  if (std::fclose(file) != 0 && err == 0) err = errno;
  if (err == 0) return 0;
  errno = err;
  return -1;
}

int fs_replace_synced(const char* from, const char* to) {
  if (fs_replace(from, to) != 0) return -1;
  // The folder sync's outcome is ignored and errno is restored, because the move has already
  // happened.
  const int err = errno;
  platform_sync_folder(folder_of(to).c_str());
  errno = err;
  return 0;
}

void fs_write_soon(FILE* file, uint64_t offset, uint64_t length) {
  // The flush moves the stream's buffered bytes into the file first, so the requested range holds
  // them. If the flush fails, nothing is requested.
  if (std::fflush(file) == 0) platform_write_soon(fileno(file), offset, length);
}

int fs_sync_folder_of(const char* path) { return platform_sync_folder(folder_of(path).c_str()); }

int fs_commit(FILE* file, const char* temp, const char* path) {
  // temp is deleted only when the close or the move failed. Once the rename succeeds, the result
  // is 0 even if the folder sync did not.
  if (fs_close_synced(file) == 0 && fs_replace_synced(temp, path) == 0) return 0;
  const int err = errno;
  fs_remove(temp);
  errno = err;
  return -1;
}

void fs_discard(FILE* file, const char* temp) {
  const int err = errno;
  std::fclose(file);
  fs_remove(temp);
  errno = err;
}

int fs_write_through(const char* temp, const char* path, const void* bytes, std::size_t size, const char** failed) {
  // failed names temp until the open succeeds, and names path for every step after that.
  if (failed) *failed = temp;
  FILE* file = fs_open(temp, "wb");
  if (!file) return -1;
  if (failed) *failed = path;
  if (fs_write(file, bytes, size) != 0) {
    fs_discard(file, temp);
    return -1;
  }
  return fs_commit(file, temp, path);
}

const char* fs_reason(int err) {
  // thread_local gives each thread its own text, which stays valid until that thread's next call.
  thread_local char buffer[256];
  buffer[0] = 0;
  return reason_text(strerror_r(err, buffer, sizeof buffer), buffer);
}

int fs_join(char* out, std::size_t room, const char* first, const char* second, const char* third) {
  const char* pieces[3] = {first, second, third};
  std::size_t total = 0;
  for (const char* p : pieces)
    if (p) total += std::strlen(p);
  // The pieces plus the NUL must fit: "ab" + "/" + "cde" is 6 characters, so it needs 7 bytes.
  // With room 0, nothing at all is written.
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
  // folder, tail and the fixed last piece are joined with no separator added between them.
  return fs_join(out, room, folder, tail, "brc-circuit/");
}

int fs_list(const char* folder, void (*callback)(void* user, const char* name), void* user) {
  DIR* dir = opendir(folder);
  if (!dir) return -1;
  char path[4096];
  while (struct dirent* entry = readdir(dir)) {
    // An entry whose full path would not fit in 4096 bytes is skipped rather than ending the
    // listing.
    if (fs_join(path, sizeof path, folder, "/", entry->d_name) != 0) continue;
    struct stat st;
    // stat follows links, so a link to a file is reported. Folders (including "." and ".."), links
    // to folders and dangling links are not reported.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    callback(user, entry->d_name);
  }
  closedir(dir);
  return 0;
}
