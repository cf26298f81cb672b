// Extraction: copies a release's files out of the user's disc image into the assets folder, checking
// each file's SHA-256 as it streams past, and records the result in manifest.txt, written last.
//
// On disk the folder is either complete (a manifest that is true), or being replaced: the manifest is
// deleted before the first written piece is reported and before any file is moved over one it
// vouches for, so an interrupted run never leaves a manifest vouching for a half-written file. Files
// are written as "<name>.part" and moved into place when verified and on the storage device.
#include "host/storage/assets.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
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

// ---- The copy: reading, hashing and writing side by side ------------------------------------------
//
// The calling thread reads the image in file order, 512 KB a piece, and reports every piece (the
// watch's progress and stop run there, in order). Each piece goes to the hashers, which keep one
// SHA-256 per file (a file's pieces are hashed in order by one thread at a time; different files at
// once), and, for a file being written, to the writer, which writes the ".part" files one after the
// other and hands each finished one to the syncers, which put it on the storage device and close it.
// Once everything read has gone through, the files are accepted in order: a written file is moved
// into place when its digest is right and it is synced, and the folder is synced once for all the
// moves, before the manifest is written. At most kPieces pieces are out at once, so the memory used
// does not grow with the disc.

constexpr int kPieces = 32;
constexpr uint64_t kWriteSoon = uint64_t(8) << 20;
constexpr uint32_t kNone = 0xFFFFFFFFu;

struct piece {
  std::vector<uint8_t> bytes;
  std::size_t size = 0;
  uint32_t item = 0;
  int users = 0;  // the hashers and the writer each let go once; 0: finished
};

enum class failure { none, stopped, read, write, digest, move };

struct item_work {
  bool keep = false;    // already in place: its image bytes are hashed, not written
  char local[65] = "";  // the digest of the file in place, when the build has none to compare with
  sha256_ctx ctx;
  std::deque<piece*> to_hash;
  bool hashing = false;   // a hasher holds the context
  bool all_read = false;  // every piece was handed over
  bool hashed = false;
  char hex[65] = "";
  bool synced = false;  // the .part is whole on the storage device and closed
};

struct write_op {
  enum kind_t { open, data, finish } kind;
  uint32_t item;
  piece* p;
};

class copier {
 public:
  copier(const release* r, std::vector<std::string> parts) : r_(r), parts_(std::move(parts)), items_(r->count) {
    for (item_work& w : items_) sha256_init(&w.ctx);
  }
  copier(const copier&) = delete;
  copier& operator=(const copier&) = delete;
  ~copier() { finish(); }

  item_work& item(uint32_t i) { return items_[i]; }

  // Makes the pieces and starts the threads; false (with nothing left running) when either fails.
  bool start() {
    try {
      pool_.resize(kPieces);
      for (piece& p : pool_) {
        p.bytes.resize(kChunkBytes);
        free_.push_back(&p);
      }
      const unsigned cores = std::thread::hardware_concurrency();
      const unsigned hashers = cores > 4 ? 3 : cores > 2 ? cores - 2 : 1;
      for (unsigned k = 0; k < hashers; ++k) threads_.emplace_back([this] { hash_loop(); });
      threads_.emplace_back([this] { write_loop(); });
      for (int k = 0; k < 2; ++k) threads_.emplace_back([this] { sync_loop(); });
    } catch (const std::exception&) {
      finish();
      return false;
    }
    return true;
  }

  // A free piece to read into, or nullptr while every piece is out.
  piece* take() {
    std::lock_guard lock(m_);
    if (free_.empty()) return nullptr;
    piece* p = free_.back();
    free_.pop_back();
    return p;
  }
  // Back among the free pieces: one read into in vain, or one finished and reported.
  void give_back(piece* p) {
    std::lock_guard lock(m_);
    free_.push_back(p);
  }
  // The oldest piece passed on, once hashed and written, in the order they were passed; nullptr when
  // none is out, or (when `wait` is false) when the oldest is not finished yet.
  piece* finished(bool wait) {
    std::unique_lock lock(m_);
    if (out_.empty()) return nullptr;
    if (wait) main_cv_.wait(lock, [&] { return out_.front()->users == 0; });
    if (out_.front()->users != 0) return nullptr;
    piece* p = out_.front();
    out_.pop_front();
    return p;
  }

  // Item i's next piece, read: to the hashers, and to the writer when the item is written.
  void pass(uint32_t i, piece* p) {
    std::lock_guard lock(m_);
    item_work& w = items_[i];
    p->item = i;
    p->users = w.keep ? 1 : 2;
    out_.push_back(p);
    w.to_hash.push_back(p);
    hash_cv_.notify_one();
    if (!w.keep) {
      writes_.push_back({write_op::data, i, p});
      write_cv_.notify_one();
    }
  }
  void open(uint32_t i) { push_write({write_op::open, i, nullptr}); }
  // Item i was read whole.
  void read_all(uint32_t i) {
    std::lock_guard lock(m_);
    items_[i].all_read = true;
    hash_cv_.notify_one();
    if (!items_[i].keep) {
      writes_.push_back({write_op::finish, i, nullptr});
      write_cv_.notify_one();
    }
  }

  // Records a failure at item i; the one at the earliest item is the one reported.
  void fail(uint32_t i, failure kind, int err = 0) {
    std::lock_guard lock(m_);
    fail_locked(i, kind, err);
  }
  bool failed() {
    std::lock_guard lock(m_);
    return fail_item_ != kNone;
  }
  // Compares the digests of the items hashed so far, in order, so that a wrong file stops the read.
  void check_digests() {
    std::lock_guard lock(m_);
    for (; checked_ < items_.size() && items_[checked_].hashed; ++checked_) {
      const char* want = r_->items[checked_].sha256;
      if (want[0] && std::strcmp(items_[checked_].hex, want) != 0) fail_locked(uint32_t(checked_), failure::digest);
    }
  }

  // Lets every thread finish what it was given and waits for them; afterwards the items before the
  // failure (all of them without one) are hashed and, when written, synced.
  void finish() {
    {
      std::lock_guard lock(m_);
      quit_ = true;
    }
    hash_cv_.notify_all();
    write_cv_.notify_all();
    sync_cv_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

  uint32_t fail_item() const { return fail_item_; }
  failure fail_kind() const { return fail_kind_; }
  int fail_errno() const { return fail_errno_; }

 private:
  void fail_locked(uint32_t i, failure kind, int err = 0) {
    if (i >= fail_item_) return;
    fail_item_ = i;
    fail_kind_ = kind;
    fail_errno_ = err;
  }

  void push_write(write_op op) {
    std::lock_guard lock(m_);
    writes_.push_back(op);
    write_cv_.notify_one();
  }

  // Under the lock: the piece's user is done with it; the calling thread reports it when it is
  // finished and the oldest.
  void let_go(piece* p) {
    if (--p->users == 0) main_cv_.notify_one();
  }

  // The item a hasher can take: pieces waiting, or read whole and ready for its digest.
  item_work* hash_work() {
    for (item_work& w : items_)
      if (!w.hashing && !w.hashed && (!w.to_hash.empty() || w.all_read)) return &w;
    return nullptr;
  }

  void hash_loop() {
    std::unique_lock lock(m_);
    for (;;) {
      item_work* w = nullptr;
      hash_cv_.wait(lock, [&] { return (w = hash_work()) != nullptr || quit_; });
      if (!w) return;
      const bool skip = uint32_t(w - items_.data()) >= fail_item_;
      w->hashing = true;
      // The pieces that are there, in order, then the digest once the item was read whole.
      while (!w->to_hash.empty()) {
        piece* p = w->to_hash.front();
        w->to_hash.pop_front();
        lock.unlock();
        if (!skip) sha256_update(&w->ctx, p->bytes.data(), p->size);
        lock.lock();
        let_go(p);
      }
      if (w->all_read && w->to_hash.empty()) {
        lock.unlock();
        uint8_t digest[32];
        sha256_final(&w->ctx, digest);
        sha256_hex(digest, w->hex);
        lock.lock();
        w->hashed = true;
        main_cv_.notify_one();
      }
      w->hashing = false;
      hash_cv_.notify_one();
    }
  }

  void write_loop() {
    FILE* f = nullptr;
    uint64_t written = 0, handed = 0;  // of the open file: bytes written, and handed to the device
    std::unique_lock lock(m_);
    for (;;) {
      write_cv_.wait(lock, [&] { return !writes_.empty() || quit_; });
      if (writes_.empty()) break;
      const write_op op = writes_.front();
      writes_.pop_front();
      const bool skip = op.item >= fail_item_;
      lock.unlock();
      int err = 0;
      const char* part = parts_[op.item].c_str();
      if (op.kind == write_op::open && !skip) {
        f = fs_open(part, "wb");
        if (!f) err = errno;
        written = handed = 0;
      } else if (op.kind == write_op::data && f && !skip) {
        if (fs_write(f, op.p->bytes.data(), op.p->size) != 0) err = errno;
        written += op.p->size;
        // A large file starts on its way to the device while it is written, so that its sync, and the
        // acceptance that waits for it, come soon after its last byte.
        if (err == 0 && written - handed >= kWriteSoon) {
          fs_write_soon(f, handed, written - handed);
          handed = written;
        }
      }
      if (err != 0 || (skip && f)) {
        if (f) std::fclose(f);
        f = nullptr;
      }
      FILE* finished = nullptr;
      if (op.kind == write_op::finish) std::swap(finished, f);
      lock.lock();
      if (err != 0) fail_locked(op.item, failure::write, err);
      if (op.p) let_go(op.p);
      if (finished) {
        syncs_.push_back({op.item, finished});
        sync_cv_.notify_one();
      }
    }
    writer_done_ = true;
    sync_cv_.notify_all();
    lock.unlock();
    if (f) std::fclose(f);
  }

  void sync_loop() {
    std::unique_lock lock(m_);
    for (;;) {
      sync_cv_.wait(lock, [&] { return !syncs_.empty() || writer_done_; });
      if (syncs_.empty()) return;
      const auto [i, f] = syncs_.front();
      syncs_.pop_front();
      const bool skip = i >= fail_item_;
      lock.unlock();
      int err = 0;
      if (skip)
        std::fclose(f);
      else if (fs_close_synced(f) != 0)
        err = errno;
      lock.lock();
      if (err != 0)
        fail_locked(i, failure::write, err);
      else
        items_[i].synced = !skip;
      main_cv_.notify_one();
    }
  }

  const release* r_;
  std::vector<std::string> parts_;
  std::vector<item_work> items_;
  std::vector<piece> pool_;
  std::vector<std::thread> threads_;

  std::mutex m_;
  std::condition_variable main_cv_, hash_cv_, write_cv_, sync_cv_;
  std::vector<piece*> free_;
  std::deque<piece*> out_;  // passed on and not yet reported, oldest first
  std::deque<write_op> writes_;
  std::deque<std::pair<uint32_t, FILE*>> syncs_;
  bool quit_ = false;
  bool writer_done_ = false;  // the syncers stop once the writer has and nothing is left to sync
  std::size_t checked_ = 0;
  uint32_t fail_item_ = kNone;
  failure fail_kind_ = failure::none;
  int fail_errno_ = 0;
};

// Copies one item the plain way, on this thread: read, hash, write and sync, then move into place.
// Used for a file found in place that the image, in a build without digests, says is not its own.
// 0, or -1 with the failure reported.
int copy_again(disc_image* image, const char* image_path, uint32_t lba, const release_item& item,
               const std::string& part, const std::string& target, uint64_t done, uint64_t total,
               const reporter& out) {
  const assets_watch* watch = out.watch;
  std::vector<uint8_t> buffer(kChunkBytes);
  file_ptr f = open_file(part.c_str(), "wb");
  if (!f) {
    out.report("brc: cannot write %s: %s\n", part.c_str(), fs_reason(errno));
    return -1;
  }
  for (uint64_t at = lba, remaining = item.size; remaining > 0;) {
    const uint32_t sectors = uint32_t(std::min<uint64_t>((remaining + ISO_SECTOR - 1) / ISO_SECTOR, kChunkSectors));
    const std::size_t take = std::size_t(std::min<uint64_t>(remaining, kChunkBytes));
    if (at + sectors > 0xFFFFFFFFu || disc_image_read(image, uint32_t(at), sectors, buffer.data()) != 0) {
      f.reset();
      fs_remove(part.c_str());
      out.report("brc: cannot read %s from %s: the image is damaged or cut short\n", item.name, image_path);
      return -1;
    }
    if (fs_write(f.get(), buffer.data(), take) != 0) {
      const int err = errno;
      f.reset();
      fs_remove(part.c_str());
      out.report("brc: cannot write %s: %s\n", part.c_str(), fs_reason(err));
      return -1;
    }
    done += take;
    if (watch && watch->progress) watch->progress(watch->user, item.name, done, total);
    if (watch && watch->stop && watch->stop(watch->user)) {
      f.reset();
      fs_remove(part.c_str());
      out.report("brc: the extraction was stopped\n");
      return -1;
    }
    at += sectors;
    remaining -= take;
  }
  if (fs_close_synced(f.release()) != 0) {
    const int err = errno;
    fs_remove(part.c_str());
    out.report("brc: cannot write %s: %s\n", part.c_str(), fs_reason(err));
    return -1;
  }
  if (fs_replace(part.c_str(), target.c_str()) != 0) {
    const int err = errno;
    fs_remove(part.c_str());
    out.report("brc: cannot move %s into place: %s\n", part.c_str(), fs_reason(err));
    return -1;
  }
  return 0;
}

// Calls fn(i) for i in [0, n) on up to `threads` threads; on this thread alone when none can start.
template <class Fn>
void for_each_parallel(uint64_t n, unsigned threads, Fn fn) {
  std::atomic<uint64_t> next{0};
  auto run = [&] {
    for (uint64_t i; (i = next.fetch_add(1)) < n;) fn(i);
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned k = 1; k < threads; ++k) helpers.emplace_back(run);
  } catch (const std::exception&) {
  }
  run();
  for (std::thread& t : helpers) t.join();
}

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

  const std::string manifest = joined(folder, "manifest.txt");
  const uint64_t items = r->count;
  std::vector<std::string> targets(items), parts(items);
  for (uint64_t i = 0; i < items; ++i) {
    targets[i] = joined(folder, r->items[i].name);
    parts[i] = targets[i] + ".part";
  }

  copier copy(r, parts);
  if (!copy.start()) {
    out.report("brc: cannot start the extraction: out of memory or threads\n");
    return -1;
  }
  // Which files are already in place, hashed side by side.
  const unsigned cores = std::thread::hardware_concurrency();
  for_each_parallel(items, cores > 4 ? 4 : cores > 0 ? cores : 1, [&](uint64_t i) {
    item_work& w = copy.item(uint32_t(i));
    w.keep = in_place(targets[i].c_str(), r->items[i], w.local);
  });

  bool manifest_gone = false;
  // The manifest goes before the first file it vouches for is replaced.
  auto manifest_goes = [&] {
    if (manifest_gone) return;
    fs_remove(manifest.c_str());
    manifest_gone = true;
  };
  // A piece is reported once hashed and written, in disc order, so that progress counts what is done
  // and a stop asked in the middle of a file comes while that file is being written. No step is
  // reported after a stop or a failure.
  uint64_t done = 0;
  bool stopped = false;
  auto report = [&](piece* p) {
    const release_item& item = r->items[p->item];
    if (!copy.item(p->item).keep) manifest_goes();
    done += p->size;
    if (watch && watch->progress) watch->progress(watch->user, item.name, done, total);
    if (watch && watch->stop && watch->stop(watch->user)) {
      copy.fail(p->item, failure::stopped);
      stopped = true;
    }
    copy.give_back(p);
  };
  for (uint32_t i = 0; i < items && !stopped && !copy.failed(); ++i) {
    const release_item& item = r->items[i];
    if (!copy.item(i).keep) {
      if (std::strchr(item.name, '/')) fs_mkdirs(targets[i].substr(0, targets[i].rfind('/')).c_str());
      copy.open(i);
    }
    uint64_t lba = where[i]->lba;
    uint64_t remaining = item.size;
    while (remaining > 0) {
      piece* p = nullptr;
      while (!stopped && !copy.failed() && !(p = copy.take())) report(copy.finished(true));
      if (!p) break;
      const uint32_t sectors = uint32_t(std::min<uint64_t>((remaining + ISO_SECTOR - 1) / ISO_SECTOR, kChunkSectors));
      if (lba + sectors > 0xFFFFFFFFu || disc_image_read(image.get(), uint32_t(lba), sectors, p->bytes.data()) != 0) {
        copy.give_back(p);
        copy.fail(i, failure::read);
        break;
      }
      p->size = std::size_t(std::min<uint64_t>(remaining, kChunkBytes));
      lba += sectors;
      remaining -= p->size;
      copy.pass(i, p);
      for (piece* f; !stopped && (f = copy.finished(false));) report(f);
      copy.check_digests();
      if (stopped || copy.failed()) break;
    }
    if (remaining == 0) copy.read_all(i);
  }
  for (piece* f; !stopped && !copy.failed() && (f = copy.finished(true));) report(f);
  copy.finish();
  copy.check_digests();

  // The files before the failure (all of them without one) are accepted in order.
  std::vector<std::string> digests(items);
  bool moved = false;
  uint32_t failed_at = copy.fail_item();
  failure cause = copy.fail_kind();
  int why_errno = copy.fail_errno();
  std::vector<bool> accepted(items, false);
  uint64_t item_start = 0;
  for (uint32_t i = 0; i < items && i < failed_at; ++i) {
    const release_item& item = r->items[i];
    item_work& w = copy.item(i);
    bool keep = w.keep;
    // Without a digest in the build, a kept file must at least be what the image holds; one that
    // is not is written again from the image.
    if (!keep) manifest_goes();  // an empty file had no piece to report
    if (keep && !item.sha256[0] && std::strcmp(w.local, w.hex) != 0) {
      manifest_goes();
      if (copy_again(image.get(), image_path, where[i]->lba, item, parts[i], targets[i], item_start, total, out) !=
          0) {
        failed_at = i;
        cause = failure::none;  // reported already
        break;
      }
      keep = w.keep = false;
    } else if (!keep && !w.synced) {
      // Not reached while the threads work as they should; a file not known whole is never moved in.
      failed_at = i;
      cause = failure::write;
      why_errno = EIO;
      break;
    } else if (!keep && fs_replace(parts[i].c_str(), targets[i].c_str()) != 0) {
      failed_at = i;
      cause = failure::move;
      why_errno = errno;
      break;
    }
    moved = moved || !keep;
    item_start += item.size;
    if (!item.sha256[0]) notice_no_digests(r, out);
    // The manifest records the digest the file was checked against; a build without digests records
    // the one the image gave, which the store does not compare.
    digests[i] = item.sha256[0] ? item.sha256 : w.hex;
    accepted[i] = true;
    if (keep)
      ++result->kept;
    else
      ++result->extracted;
    std::snprintf(line, sizeof line, "  %-14s %s\n", item.name, keep ? "kept" : "extracted");
    out.say(line);
  }
  // One sync of the folder keeps every move made above.
  if (moved) {
    std::vector<std::string> synced;
    for (uint64_t i = 0; i < items; ++i) {
      if (!accepted[i] || copy.item(uint32_t(i)).keep) continue;
      const std::string holder = targets[i].substr(0, targets[i].rfind('/') + 1);
      if (std::find(synced.begin(), synced.end(), holder) != synced.end()) continue;
      fs_sync_folder_of(targets[i].c_str());
      synced.push_back(holder);
    }
  }

  if (failed_at != kNone) {
    for (uint64_t i = 0; i < items; ++i)
      if (!accepted[i]) fs_remove(parts[i].c_str());
    const release_item& item = r->items[failed_at];
    const char* part = parts[failed_at].c_str();
    switch (cause) {
      case failure::none:
        break;
      case failure::stopped:
        out.report("brc: the extraction was stopped\n");
        break;
      case failure::read:
        out.report("brc: cannot read %s from %s: the image is damaged or cut short\n", item.name, image_path);
        break;
      case failure::write:
        out.report("brc: cannot write %s: %s\n", part, fs_reason(why_errno));
        break;
      case failure::move:
        out.report("brc: cannot move %s into place: %s\n", part, fs_reason(why_errno));
        break;
      case failure::digest: {
        char list[256];
        release_list(list, sizeof list, table);
        out.report(
            "brc: %s is not a disc this port supports: its %s is not %s's (SHA-256 %s, expected %s), so the image "
            "is modified or a bad dump.\nThe port needs your own copy of one of these, as an ISO, BIN/CUE or CHD "
            "image:\n%s",
            image_path, item.name, r->title, copy.item(failed_at).hex, item.sha256, list);
        break;
      }
    }
    return -1;
  }

  if (write_manifest(folder, r, image_path, disc_image_format(image.get()), digests, out) != 0) return -1;

  for (uint64_t i = 0; i < items; ++i) fs_remove(parts[i].c_str());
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
