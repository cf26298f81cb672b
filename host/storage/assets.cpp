// Extraction: copies a release's files out of the user's disc image into the assets folder, checking
// each file's SHA-256 as it streams past, and records the result in manifest.txt, written last.
//
// On disk the folder is either complete (a manifest that is true), or being replaced: the manifest is
// deleted before the first byte is written, so an interrupted run never leaves a manifest vouching
// for a half-written file. Files are written as "<name>.part" and moved into place when verified.
#include "host/storage/assets.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/storage/fs.h"
#include "host/storage/iso9660.h"
#include "host/storage/sha256.h"

namespace {

constexpr std::size_t kChunkBytes = 524288;  // image reads and file hashing, 512 KB a piece
constexpr uint32_t kChunkSectors = kChunkBytes / ISO_SECTOR;
constexpr int kMaxFiles = 64;
constexpr std::size_t kRoom = 1024;

using file_ptr = std::unique_ptr<FILE, int (*)(FILE*)>;

file_ptr open_file(const char* path, const char* mode) { return file_ptr(fs_open(path, mode), &std::fclose); }

struct reporter {
  const msg_sink* notes;
  const assets_watch* watch;

  // Hands one message to the sink and, without its leading "brc: " and final line break, to the
  // watch's error buffer.
  void report(const char* fmt, ...) const __attribute__((format(printf, 2, 3))) {
    char text[2048];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    say(text);
    if (watch && watch->error && watch->error_size > 0) msg_fail_line(watch->error, watch->error_size, text);
  }
  // A line of progress for the sink only.
  void say(const char* text) const { msg_note(notes, "%s", text); }
};

// "brc: this build has no SHA-256 digests ..." is said once per run and release.
void notice_no_digests(const release* r, const reporter& out) {
  static std::atomic<const release*> said[4];
  for (auto& slot : said) {
    const release* cur = slot.load();
    if (cur == r) return;
    if (cur == nullptr) {
      const release* expected = nullptr;
      if (!slot.compare_exchange_strong(expected, r)) {
        if (expected == r) return;
        continue;
      }
      break;
    }
  }
  char text[512];
  std::snprintf(text, sizeof text,
                "brc: this build has no SHA-256 digests for %s; its files were checked by name and size only\n",
                r->title);
  out.say(text);
}

std::string joined(const char* folder, const char* name, const char* suffix = nullptr) {
  std::string s = folder;
  s += name;
  if (suffix) s += suffix;
  return s;
}

int write_manifest(const char* folder, const release* r, const char* image_path, const char* format,
                   const std::vector<std::string>& digests, const reporter& out) {
  const std::string path = joined(folder, "manifest.txt");
  const std::string part = path + ".part";
  std::string text = std::string("brc-assets 1\nrelease ") + r->id + " " + r->product + " " + r->title + "\nimage " +
                     format + " " + image_path + "\n";
  for (uint64_t i = 0; i < r->count; ++i) {
    const release_item& item = r->items[i];
    const std::string file = joined(folder, item.name);
    int64_t mtime = 0;
    if (fs_stat(file.c_str(), nullptr, &mtime) != 0) {
      out.report("brc: %s vanished during extraction\n", file.c_str());
      return -1;
    }
    text += "file " + std::to_string(item.lba) + " " + std::to_string(item.size) + " " + std::to_string(mtime) + " " +
            digests[i] + " " + item.name + "\n";
  }
  const char* failed = path.c_str();
  if (fs_write_through(part.c_str(), path.c_str(), text.data(), text.size(), &failed) != 0) {
    out.report("brc: cannot write %s: %s\n", failed, fs_reason(errno));
    return -1;
  }
  return 0;
}

// Whether the extracted file is already the item: the right size and, when the build knows the
// item's digest, the right SHA-256. A build without the digest can only compare the file with what
// the image gives, so it hashes the file into `local` for the caller to compare after streaming.
bool in_place(const char* path, const release_item& item, char local[65]) {
  local[0] = 0;
  uint64_t size = 0;
  if (fs_stat(path, &size, nullptr) != 0 || size != item.size) return false;
  if (!item.sha256[0]) return assets_hash_file(path, local) == 0;
  char hex[65];
  return assets_hash_file(path, hex) == 0 && std::strcmp(hex, item.sha256) == 0;
}

enum class chunk_error { none, stopped, write, read };

int extract(const char* image_path, const char* data_dir, assets_result* result, const reporter& out,
            release_table table) {
  const assets_watch* watch = out.watch;
  *result = assets_result{};

  char msg[1024];
  disc_image* raw_image = nullptr;
  if (disc_image_open(&raw_image, image_path, msg, sizeof msg) != 0) {
    char list[256];
    release_list(list, sizeof list, table);
    out.report(
        "brc: %s is not a disc image the port can read: %s\nThe port needs your own copy of one of these, as an "
        "ISO, BIN/CUE or CHD image:\n%s",
        image_path, msg, list);
    return -1;
  }
  std::unique_ptr<disc_image, void (*)(disc_image*)> image(raw_image, &disc_image_close);

  char why[2048];
  const release* r = assets_identify(image.get(), image_path, why, sizeof why, table);
  if (!r) {
    out.report("brc: %s\n", why);
    return -1;
  }
  result->release = r;

  uint64_t total = 0;
  for (uint64_t i = 0; i < r->count; ++i) total += r->items[i].size;
  if (watch && watch->begin) watch->begin(watch->user, r, total);
  char line[2048];
  std::snprintf(line, sizeof line, "brc: %s (%s) has the files of %s (%s); checking them against its hashes\n",
                image_path, disc_image_format(image.get()), r->title, r->product);
  out.say(line);

  std::vector<iso_entry> entries(kMaxFiles);
  int count = iso_list(disc_image_read_cb, image.get(), entries.data(), kMaxFiles);
  bool listed = count >= 0 && count <= kMaxFiles;
  if (listed) entries.resize(std::size_t(count));
  std::vector<const iso_entry*> where(r->count, nullptr);
  for (uint64_t i = 0; listed && i < r->count; ++i) {
    for (const iso_entry& e : entries)
      if (iso_path_eq(e.path, r->items[i].name)) {
        where[i] = &e;
        break;
      }
    listed = where[i] != nullptr;
  }
  if (!listed) {
    out.report("brc: cannot list %s again: the image changed or became unreadable\n", image_path);
    return -1;
  }

  char folder[kRoom];
  if (assets_dir(folder, sizeof folder, data_dir, r) != 0) {
    out.report("brc: cannot create %s\n", folder[0] ? folder : data_dir);
    return -1;
  }
  if (fs_mkdirs(folder) != 0) {
    out.report("brc: cannot create %s: %s\n", folder, fs_reason(errno));
    return -1;
  }

  std::vector<uint8_t> buffer;
  try {
    buffer.resize(kChunkBytes);
  } catch (const std::bad_alloc&) {
    out.report("brc: out of memory\n");
    return -1;
  }
  const std::string manifest = joined(folder, "manifest.txt");
  bool manifest_gone = false;
  std::vector<std::string> digests(r->count);
  uint64_t done = 0;

  for (uint64_t i = 0; i < r->count; ++i) {
    const release_item& item = r->items[i];
    const std::string target = joined(folder, item.name);
    const std::string part = target + ".part";
    char local[65];
    bool keep = in_place(target.c_str(), item, local);
    const uint64_t item_start = done;
    char hex[65];
    for (;;) {
      if (!keep && !manifest_gone) {
        fs_remove(manifest.c_str());
        manifest_gone = true;
      }
      if (std::strchr(item.name, '/')) {
        std::string parent = target.substr(0, target.rfind('/'));
        fs_mkdirs(parent.c_str());
      }
      file_ptr f(nullptr, &std::fclose);
      if (!keep) {
        f = open_file(part.c_str(), "wb");
        if (!f) {
          out.report("brc: cannot write %s: %s\n", part.c_str(), fs_reason(errno));
          return -1;
        }
      }

      sha256_ctx ctx;
      sha256_init(&ctx);
      chunk_error err = chunk_error::none;
      int write_errno = 0;
      uint64_t lba = where[i]->lba;
      uint64_t remaining = item.size;
      while (remaining > 0) {
        uint32_t sectors = uint32_t(std::min<uint64_t>((remaining + ISO_SECTOR - 1) / ISO_SECTOR, kChunkSectors));
        if (lba + sectors > 0xFFFFFFFFu || disc_image_read(image.get(), uint32_t(lba), sectors, buffer.data()) != 0) {
          err = chunk_error::read;
          break;
        }
        std::size_t take = std::size_t(std::min<uint64_t>(remaining, kChunkBytes));
        sha256_update(&ctx, buffer.data(), take);
        if (f && fs_write(f.get(), buffer.data(), take) != 0) {
          write_errno = errno;
          err = chunk_error::write;
          break;
        }
        done += take;
        if (watch && watch->progress) watch->progress(watch->user, item.name, done, total);
        if (watch && watch->stop && watch->stop(watch->user)) {
          err = chunk_error::stopped;
          break;
        }
        lba += sectors;
        remaining -= take;
      }
      // The verified file is renamed into place later: it goes to the storage device first.
      if (f && err == chunk_error::none && fs_close_synced(f.release()) != 0) {
        const int close_errno = errno;
        fs_remove(part.c_str());
        out.report("brc: cannot write %s: %s\n", part.c_str(), fs_reason(close_errno));
        return -1;
      }
      if (err != chunk_error::none) {
        f.reset();
        if (!keep) fs_remove(part.c_str());
        if (err == chunk_error::stopped)
          out.report("brc: the extraction was stopped\n");
        else if (err == chunk_error::write)
          out.report("brc: cannot write %s: %s\n", part.c_str(), fs_reason(write_errno));
        else
          out.report("brc: cannot read %s from %s: the image is damaged or cut short\n", item.name, image_path);
        return -1;
      }

      uint8_t digest[32];
      sha256_final(&ctx, digest);
      sha256_hex(digest, hex);
      // Without a digest in the build, a kept file must at least be what the image holds; one that
      // is not is written again from the image.
      if (keep && !item.sha256[0] && std::strcmp(local, hex) != 0) {
        keep = false;
        done = item_start;
        continue;
      }
      break;
    }
    if (item.sha256[0] && std::strcmp(hex, item.sha256) != 0) {
      if (!keep) fs_remove(part.c_str());
      char list[256];
      release_list(list, sizeof list, table);
      out.report(
          "brc: %s is not a disc this port supports: its %s is not %s's (SHA-256 %s, expected %s), so the image is "
          "modified or a bad dump.\nThe port needs your own copy of one of these, as an ISO, BIN/CUE or CHD "
          "image:\n%s",
          image_path, item.name, r->title, hex, item.sha256, list);
      return -1;
    }
    if (!item.sha256[0]) notice_no_digests(r, out);
    // The manifest records the digest the file was checked against; a build without digests records
    // the one the image gave, which the store does not compare.
    digests[i] = item.sha256[0] ? item.sha256 : hex;

    if (!keep && fs_replace_synced(part.c_str(), target.c_str()) != 0) {
      const int move_errno = errno;
      fs_remove(part.c_str());
      out.report("brc: cannot move %s into place: %s\n", part.c_str(), fs_reason(move_errno));
      return -1;
    }
    if (keep)
      ++result->kept;
    else
      ++result->extracted;
    std::snprintf(line, sizeof line, "  %-14s %s\n", item.name, keep ? "kept" : "extracted");
    out.say(line);
  }

  if (write_manifest(folder, r, image_path, disc_image_format(image.get()), digests, out) != 0) return -1;

  for (uint64_t i = 0; i < r->count; ++i) fs_remove(joined(folder, r->items[i].name, ".part").c_str());
  std::snprintf(line, sizeof line, "brc: %s assets in %s: %u extracted, %u already in place\n", r->id, folder,
                result->extracted, result->kept);
  out.say(line);
  return 0;
}

}  // namespace

int assets_dir(char* out, std::size_t room, const char* data_dir, const release* r) {
  if (room == 0) return -1;
  out[0] = 0;
  if (room <= 64 || !r) return -1;
  std::string path = data_dir;
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  path += "assets/";
  for (const char* c = r->id; *c; ++c) path += char(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
  path += '/';
  return fs_join(out, room - 64, path.c_str(), nullptr, nullptr);
}

int assets_hash_file(const char* path, char hex[65]) {
  file_ptr f = open_file(path, "rb");
  if (!f) return -1;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(kChunkBytes);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  sha256_ctx ctx;
  sha256_init(&ctx);
  for (;;) {
    std::size_t n = std::fread(buffer.data(), 1, buffer.size(), f.get());
    sha256_update(&ctx, buffer.data(), n);
    if (n < buffer.size()) break;
  }
  if (std::ferror(f.get())) return -1;
  uint8_t digest[32];
  sha256_final(&ctx, digest);
  sha256_hex(digest, hex);
  return 0;
}

int assets_extract(const char* image_path, const char* data_dir, assets_result* result, const msg_sink* notes,
                   release_table table) {
  return assets_extract_watched(image_path, data_dir, result, notes, nullptr, table);
}

int assets_extract_watched(const char* image_path, const char* data_dir, assets_result* result,
                           const msg_sink* notes, const assets_watch* watch, release_table table) {
  assets_result local;
  return extract(image_path, data_dir, result ? result : &local, reporter{notes, watch}, table);
}

int assets_manifest_image(const char* data_dir, const release* r, char* out, std::size_t room) {
  if (room) out[0] = 0;
  char folder[kRoom];
  if (assets_dir(folder, sizeof folder, data_dir, r) != 0) return -1;
  file_ptr f = open_file(joined(folder, "manifest.txt").c_str(), "rb");
  if (!f) return -1;
  char line[2048];
  if (!std::fgets(line, sizeof line, f.get()) || std::strncmp(line, "brc-assets ", 11) != 0) return -1;
  while (std::fgets(line, sizeof line, f.get())) {
    if (std::strncmp(line, "image ", 6) != 0) continue;
    std::size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
    // The format text before the path can hold blanks: try the text after each blank in turn.
    for (char* blank = std::strchr(line + 6, ' '); blank; blank = std::strchr(blank + 1, ' ')) {
      const char* candidate = blank + 1;
      if (fs_stat(candidate, nullptr, nullptr) == 0 && std::strlen(candidate) < room) {
        std::snprintf(out, room, "%s", candidate);
        return 0;
      }
    }
    break;
  }
  return 0;
}
