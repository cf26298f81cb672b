// Identification: is this image a genuine disc of one of the releases? Decided by its ISO 9660 file
// system, the boot file its SYSTEM.CNF names, and its exact set of files with their sizes. No digest
// is computed here; the extraction checks them as it copies.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/message.h"
#include "host/storage/assets.h"
#include "host/storage/iso9660.h"

namespace {

constexpr int kMaxFiles = 64;

struct reason {
  char text[512] = {};
  void set(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
  }
};

const release* refuse(const char* image_path, const reason& why, char* msg, std::size_t size, release_table table) {
  char list[256];
  release_list(list, sizeof list, table);
  const std::size_t n = std::strlen(list);
  if (n && list[n - 1] == '\n') list[n - 1] = 0;  // a message ends without a line break
  msg_fail(msg, size,
           "%s is not a disc this port supports: %s\nThe port needs your own copy of one of these, as an ISO, "
           "BIN/CUE or CHD image:\n%s",
           image_path, why.text, list);
  return nullptr;
}

// The boot file's name in SYSTEM.CNF: after "cdrom0:" and any separators, up to the first NUL,
// line end, blank or semicolon; at most 63 characters.
bool boot_name(const char* text, std::string& out) {
  const char* p = std::strstr(text, "cdrom0:");
  if (!p) return false;
  p += 7;
  while (*p == '/' || *p == '\\') ++p;
  out.clear();
  while (*p && *p != '\n' && *p != '\r' && *p != ' ' && *p != ';' && out.size() < 63) out += *p++;
  return true;
}

}  // namespace

const release* assets_identify(disc_image* image, const char* image_path, char* msg, std::size_t size,
                               release_table table) {
  reason why;
  char volume[33] = {};
  if (iso_volume(disc_image_read_cb, image, volume, nullptr) != 0) {
    why.set("it has no ISO 9660 file system, so it is not a PS2 game disc.");
    return refuse(image_path, why, msg, size, table);
  }
  std::vector<iso_entry> entries(kMaxFiles);
  int count = iso_list(disc_image_read_cb, image, entries.data(), kMaxFiles);
  if (count < 0) {
    why.set("its file system can't be read; the image is damaged or cut short.");
    return refuse(image_path, why, msg, size, table);
  }
  if (count > kMaxFiles) {
    why.set("it has far more files than Bramble Circuit.");
    return refuse(image_path, why, msg, size, table);
  }
  entries.resize(std::size_t(count));

  // SYSTEM.CNF names the boot file.
  std::string boot;
  bool have_boot = false;
  for (const iso_entry& e : entries) {
    if (!iso_path_eq(e.path, "SYSTEM.CNF")) continue;
    char sector[ISO_SECTOR + 1] = {};
    if (disc_image_read(image, e.lba, 1, sector) == 0) {
      sector[e.size < ISO_SECTOR ? e.size : ISO_SECTOR] = 0;
      have_boot = boot_name(sector, boot);
    }
    break;
  }
  if (!have_boot) {
    why.set("it is \"%s\", which has no PS2 boot file (SYSTEM.CNF).", volume);
    return refuse(image_path, why, msg, size, table);
  }

  const release* found = nullptr;
  for (const release& r : table)
    if (iso_path_eq(r.boot, boot.c_str())) {
      found = &r;
      break;
    }
  if (!found) {
    if (volume[0])
      why.set("it is \"%s\", which boots %s: another game.", volume, boot.c_str());
    else
      why.set("it boots %s: another game.", boot.c_str());
    return refuse(image_path, why, msg, size, table);
  }

  // The disc's files must be exactly the release's, with the same sizes.
  char difference[400] = {};
  for (uint64_t i = 0; i < found->count && !difference[0]; ++i) {
    const release_item& item = found->items[i];
    const iso_entry* match = nullptr;
    for (const iso_entry& e : entries)
      if (iso_path_eq(e.path, item.name)) {
        match = &e;
        break;
      }
    if (!match)
      std::snprintf(difference, sizeof difference, "%s is missing", item.name);
    else if (match->size != item.size)
      std::snprintf(difference, sizeof difference, "%s is %u bytes, not %u", match->path, match->size, item.size);
  }
  for (std::size_t i = 0; i < entries.size() && !difference[0]; ++i)
    if (!release_file(found, entries[i].path))
      std::snprintf(difference, sizeof difference, "it has a file the release doesn't, %s", entries[i].path);
  if (difference[0]) {
    why.set("it boots %s, as %s does, but its files differ: %s. It is modified or another version.", boot.c_str(),
            found->title, difference);
    return refuse(image_path, why, msg, size, table);
  }
  return found;
}
