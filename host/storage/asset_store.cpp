/*
 * Checks a release's extracted assets against their manifest, then serves disc sector reads from
 * those files at the sectors the release table assigns them. asset_store_open parses manifest.txt
 * in the release's assets folder. It requires the exact header, the release's own id and a
 * matching file line for every item. It then stats each file and rehashes only those whose
 * modification time differs from the recorded one. asset_store_read maps each run of sectors onto
 * the item whose extent covers it, opening that item's file on first use and keeping the handle
 * until asset_store_close.
 */
#include "host/storage/asset_store.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/storage/assets.h"
#include "host/storage/fs.h"
#include "host/storage/iso9660.h"

namespace {

// The item count is capped because open file handles live in a fixed array indexed by item
// position.
constexpr uint64_t kMaxItems = 32;

// Whole sectors a file spans, rounded up: 5000 bytes gives (5000 + 2047) / 2048 = 3, and a
// zero-length file spans none, so no sector ever maps to it.
uint64_t sectors_of(uint32_t size) { return (uint64_t(size) + ISO_SECTOR - 1) / ISO_SECTOR; }

}  // namespace

struct asset_store {
  const release* rel = nullptr;
  char folder[1024] = {};
  // One handle per release item, at the same index as rel->items; each stays null until that item
  // is first read.
  std::array<FILE*, kMaxItems> files{};

  asset_store() = default;
  asset_store(const asset_store&) = delete;
  asset_store& operator=(const asset_store&) = delete;
  ~asset_store() {
    for (FILE* f : files)
      if (f) std::fclose(f);
  }
};

int asset_store_open(asset_store** out, const char* data_dir, const release* r, const msg_sink* notes) {
  *out = nullptr;
  if (!r) return -1;
  if (r->count > kMaxItems) {
    msg_note(notes, "brc: %s has %llu files, more than the %llu the extracted-file store serves\n", r->title,
             static_cast<unsigned long long>(r->count), static_cast<unsigned long long>(kMaxItems));
    return -1;
  }
  std::unique_ptr<asset_store> store(new (std::nothrow) asset_store);
  if (!store) {
    msg_note(notes, "brc: out of memory opening the extracted files\n");
    return -1;
  }
  store->rel = r;
  if (assets_dir(store->folder, sizeof store->folder, data_dir, r) != 0) {
    msg_note(notes, "brc: the assets folder under %s is too long a path\n", data_dir);
    return -1;
  }
  const std::string folder = store->folder;

  auto no_assets = [&] {
    msg_note(notes,
             "brc: no extracted %s assets in %s; extract them from your disc first: %s --first-run <your %s disc "
             "image>\n",
             r->title, folder.c_str(), msg_command(BRC_PROGRAM), r->product);
    return -1;
  };
  auto damaged = [&](const std::string& path) {
    msg_note(notes,
             "brc: the extracted %s is missing or damaged; extract the assets again to repair them: %s --first-run "
             "<your %s disc image>\n",
             path.c_str(), msg_command(BRC_PROGRAM), r->product);
    return -1;
  };

  std::unique_ptr<FILE, int (*)(FILE*)> manifest(fs_open((folder + "manifest.txt").c_str(), "rb"), &std::fclose);
  if (!manifest) return no_assets();
  bool header = false, same_release = false, any_line = false;
  std::array<bool, kMaxItems> listed{};
  std::array<long long, kMaxItems> mtimes{};
  char line[512];
  // Line kinds may come in any order and unknown lines are skipped. An item counts as listed once
  // any file line matches its name, LBA, size and digest; a later matching line replaces the
  // recorded time.
  while (std::fgets(line, sizeof line, manifest.get())) {
    any_line = true;
    char word[8];
    unsigned lba = 0, size = 0;
    long long mtime = 0;
    char digest[65], name[128];
    // Only an exact match passes, so a header ending in CRLF or naming another version leaves
    // header false.
    if (std::strcmp(line, "brc-assets 1\n") == 0) {
      header = true;
    } else if (std::sscanf(line, "release %7s", word) == 1) {
      same_release = std::strcmp(word, r->id) == 0;
    } else if (std::sscanf(line, "file %u %u %lld %64s %127s", &lba, &size, &mtime, digest, name) == 5) {
      for (uint64_t i = 0; i < r->count; ++i) {
        const release_item& item = r->items[i];
        // A build without digests recorded the image's own; there is nothing to compare it with.
        bool digest_ok = !item.sha256[0] || std::strcmp(item.sha256, digest) == 0;
        if (std::strcmp(item.name, name) == 0 && item.lba == lba && item.size == size && digest_ok) {
          listed[i] = true;
          mtimes[i] = mtime;
        }
      }
    }
  }
  // Every manifest failure is reported as absent assets, never as damage.
  if (!any_line || !header || !same_release) return no_assets();
  for (uint64_t i = 0; i < r->count; ++i)
    if (!listed[i]) return no_assets();

  for (uint64_t i = 0; i < r->count; ++i) {
    const release_item& item = r->items[i];
    const std::string path = folder + item.name;
    uint64_t size = 0;
    int64_t mtime = 0;
    // A failed stat or a size mismatch counts as damage without any hashing.
    if (fs_stat(path.c_str(), &size, &mtime) != 0 || size != item.size) return damaged(path);
    if (mtime == mtimes[i]) continue;  // untouched since it was verified
    char hex[65];
    // Hashing still runs when the release records no digest, so an unreadable file is caught; only
    // the comparison is skipped.
    if (assets_hash_file(path.c_str(), hex) != 0) return damaged(path);
    if (item.sha256[0] && std::strcmp(hex, item.sha256) != 0) return damaged(path);
  }
  *out = store.release();
  return 0;
}

int asset_store_find(asset_store* store, const char* path, uint32_t* lba, uint32_t* size) {
  const release_item* item = release_file(store->rel, path);
  if (!item) return -1;
  *lba = item->lba;
  *size = item->size;
  return 0;
}

int asset_store_read(asset_store* store, uint32_t lba, uint32_t count, void* out) {
  auto* dst = static_cast<uint8_t*>(out);
  const release* r = store->rel;
  uint64_t at = lba;
  uint64_t left = count;
  while (left > 0) {
    uint64_t i = 0;
    // Linear search for the item whose extent, lba up to lba plus its sector count, contains the
    // current sector.
    for (; i < r->count; ++i)
      if (at >= r->items[i].lba && at - r->items[i].lba < sectors_of(r->items[i].size)) break;
    if (i == r->count) return -1;
    const release_item& item = r->items[i];
    FILE*& f = store->files[i];
    if (!f) {
      f = fs_open((std::string(store->folder) + item.name).c_str(), "rb");
      if (!f) return -1;
    }
    uint64_t first = at - item.lba;
    // Reading 3 sectors from A.BIN's lba + 1 with A.BIN at 5000 bytes: first = 1, n = min(3, 3 -
    // 1) = 2, offset = 2048, want = min(2952, 4096) = 2952. Then 1144 zero bytes pad the last
    // sector, and the loop continues at the next file's first sector.
    uint64_t n = std::min(left, sectors_of(item.size) - first);
    uint64_t offset = first * ISO_SECTOR;
    std::size_t want = std::size_t(std::min<uint64_t>(item.size - offset, n * ISO_SECTOR));
    if (fs_seek(f, offset) != 0 || std::fread(dst, 1, want, f) != want) return -1;
    std::memset(dst + want, 0, std::size_t(n * ISO_SECTOR) - want);
    dst += n * ISO_SECTOR;
    at += n;
    left -= n;
  }
  return 0;
}

void asset_store_close(asset_store* store) { delete store; }
