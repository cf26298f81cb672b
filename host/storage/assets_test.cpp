#include "host/storage/assets.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/storage/asset_store.h"
#include "host/storage/disc_image.h"
#include "host/storage/sha256.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/fs_fault.h"
#include "testing/test_release.h"

namespace assets_test {

namespace fs = std::filesystem;
using brc_test::bytes;
using brc_test::pattern;
using brc_test::temp_dir;
using brc_test::test_release;
using brc_test::test_release_options;

constexpr uint64_t kChunk = 524288;                    // the most one progress step may cover
constexpr std::size_t kBigSize = 3 * 1048576 + 1000;  // seven chunks, the last one short
const char* const kNames[] = {"DATA.BIN", "MUSIC.BIN", "SYSTEM.CNF", "TEST_000.01", "ZERO.DAT"};
constexpr int kItems = 5;
const char* const kList = "  Test Circuit (Test), TEST-000.01\n";  // the synthetic release table as listed

// A disc with a small file before a large one, SYSTEM.CNF and the boot file after it, and an empty
// file last (table order is the disc's name order).
test_release_options standard_disc() {
  test_release_options s;
  s.files = {{"DATA.BIN", pattern(70000, 11)}, {"MUSIC.BIN", pattern(kBigSize, 12)}, {"ZERO.DAT", {}}};
  return s;
}

std::string hex_of(const bytes& data) {
  uint8_t digest[32];
  char hex[65];
  sha256(data.data(), data.size(), digest);
  sha256_hex(digest, hex);
  return hex;
}

bool exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

// The identity of a file on disk: replaced files get a new inode, rewritten ones a new time.
struct file_id {
  ino_t ino = 0;
  timespec mtime{};
  bool operator==(const file_id& o) const {
    return ino == o.ino && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};
file_id id_of(const std::string& p) {
  struct stat st {};
  EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
  return {st.st_ino, st.st_mtim};
}
long long mtime_of(const std::string& p) {
  struct stat st {};
  EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
  return static_cast<long long>(st.st_mtime);
}

// The whole file, read in large pieces (the fixture's reader goes byte by byte, which is slow under
// the sanitizers for files of megabytes); empty when it cannot be opened.
bytes slurp(const std::string& p) {
  bytes out;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(p.c_str(), "rb"), &std::fclose);
  if (!f) return out;
  uint8_t buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) out.insert(out.end(), buf, buf + n);
  return out;
}

// Flips one byte in the middle of a file: same size, other content.
void damage(const std::string& p) {
  bytes b = slurp(p);
  ASSERT_FALSE(b.empty());
  b[b.size() / 2] ^= 0x5A;
  brc_test::write_file(p, b);
}

// The names in a folder, sub-folders included.
std::set<std::string> listing(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}
std::set<std::string> all_items_and_manifest() {
  std::set<std::string> s(std::begin(kNames), std::end(kNames));
  s.insert("manifest.txt");
  return s;
}

using brc_test::captured_notes;

// Records every callback of one extraction; optionally asks it to stop after an item's n-th chunk
// and notes, at each step, whether a manifest exists.
struct watcher {
  struct step {
    std::string name;
    uint64_t done;
    bool operator==(const step&) const = default;
  };
  int begins = 0;
  const release* begun = nullptr;
  uint64_t begun_total = 0;
  std::vector<step> steps;
  std::vector<uint64_t> totals;
  std::vector<bool> manifest_there;
  std::string manifest;  // path probed at every step when not empty
  int stops = 0;
  std::string stop_in;  // the item to stop in
  int stop_at = 0;      // after its chunk number stop_at (1-based)
  int chunks_in_stop_item = 0;
  char error[1024];
  assets_watch w;

  watcher() {
    std::strcpy(error, "untouched");
    w.user = this;
    w.begin = [](void* u, const release* r, uint64_t total) {
      auto* self = static_cast<watcher*>(u);
      ++self->begins;
      self->begun = r;
      self->begun_total = total;
    };
    w.progress = [](void* u, const char* name, uint64_t done, uint64_t total) {
      auto* self = static_cast<watcher*>(u);
      self->steps.push_back({name, done});
      self->totals.push_back(total);
      if (!self->manifest.empty()) self->manifest_there.push_back(exists(self->manifest));
      if (self->stop_in == name) ++self->chunks_in_stop_item;
    };
    w.stop = [](void* u) {
      auto* self = static_cast<watcher*>(u);
      ++self->stops;
      return !self->stop_in.empty() && self->chunks_in_stop_item == self->stop_at ? 1 : 0;
    };
    w.error = error;
    w.error_size = sizeof error;
  }
  watcher(const watcher&) = delete;
  watcher& operator=(const watcher&) = delete;
};

struct outcome {
  int rc;
  assets_result result;
  std::string log;
};

outcome extract(const std::string& image, const std::string& data, release_table table,
                const assets_watch* watch = nullptr) {
  static const release stale{};
  captured_notes log;
  assets_result result;
  result.release = &stale;  // whatever the caller left there must not survive
  result.kept = result.extracted = 77;
  int rc = assets_extract_watched(image.c_str(), data.c_str(), &result, log.sink(), watch, table);
  return {rc, result, log.text()};
}

// The (item, bytes done) steps a whole run reports: each item in table order, read in 512 KB pieces.
std::vector<watcher::step> expected_steps(const release* r) {
  std::vector<watcher::step> steps;
  uint64_t done = 0;
  for (uint64_t i = 0; i < r->count; ++i)
    for (uint64_t left = r->items[i].size; left > 0;) {
      uint64_t take = std::min(left, kChunk);
      done += take;
      left -= take;
      steps.push_back({r->items[i].name, done});
    }
  return steps;
}

uint64_t total_of(const release* r) {
  uint64_t total = 0;
  for (uint64_t i = 0; i < r->count; ++i) total += r->items[i].size;
  return total;
}

std::string header_line(const std::string& image, const std::string& format) {
  return "brc: " + image + " (" + format +
         ") has the files of Test Circuit (Test) (TEST-000.01); checking them against its hashes\n";
}
std::string item_line(const std::string& name, const char* word) {
  return "  " + name + std::string(name.size() < 14 ? 14 - name.size() : 0, ' ') + " " + word + "\n";
}
std::string summary_line(const std::string& folder, int extracted, int kept) {
  return "brc: TS assets in " + folder + ": " + std::to_string(extracted) + " extracted, " + std::to_string(kept) +
         " already in place\n";
}

// manifest.txt as it must read, with each file's digest and its current modification time.
std::string expected_manifest(const test_release& tr, const std::string& folder, const std::string& format,
                              const std::string& image) {
  const release* r = tr.get();
  std::string s = std::string("brc-assets 1\nrelease ") + r->id + " " + r->product + " " + r->title + "\nimage " +
                  format + " " + image + "\n";
  for (uint64_t i = 0; i < r->count; ++i) {
    const std::string name = r->items[i].name;
    s += "file " + std::to_string(r->items[i].lba) + " " + std::to_string(r->items[i].size) + " " +
         std::to_string(mtime_of(folder + name)) + " " + hex_of(tr.data(name)) + " " + name + "\n";
  }
  return s;
}

// Every item in the folder holds exactly the disc's bytes.
void expect_files_equal_disc(const std::string& folder, const test_release& tr) {
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(exists(folder + name));
    EXPECT_TRUE(slurp(folder + name) == tr.data(name));
  }
}

bool store_opens(const std::string& data, const release* r) {
  asset_store* store = nullptr;
  int rc = asset_store_open(&store, data.c_str(), r, nullptr);
  asset_store_close(store);
  return rc == 0;
}

// ---- A synthetic release, its disc as an ISO and an empty data folder ------------------------------

// Discs that live as long as the process, made on first use: tests only read them. The notice of a
// build without digests is remembered per release, so that release must have an address no release
// of another test ever had.
struct disc_holder {
  temp_dir dir;
  test_release tr;
  explicit disc_holder(test_release_options what) : tr(dir.file("disc.iso"), std::move(what)) {}
};
const test_release& the_disc() {
  static disc_holder h(standard_disc());
  return h.tr;
}
const test_release& no_digest_release() {
  static disc_holder h([] {
    test_release_options s = standard_disc();
    s.title = "Plain Circuit";
    s.digests = false;
    return s;
  }());
  return h.tr;
}

class ExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BRC_REQUIRE_TOOL("xorriso");
    tr_ = &the_disc();
    const release* r = tr_->get();
    ASSERT_EQ(r->count, uint64_t(kItems));
    for (int i = 0; i < kItems; ++i) ASSERT_STREQ(r->items[i].name, kNames[i]);
    iso_ = tr_->iso().string();
    data_ = dir_.file("data").string();
    folder_ = data_ + "/assets/ts/";
  }

  // A complete folder from a first run; stops the test when that fails.
  void extract_all() {
    outcome o = extract(iso_, data_, tr_->table());
    ASSERT_EQ(o.rc, 0) << o.log;
  }

  temp_dir dir_;
  const test_release* tr_ = nullptr;
  std::string iso_, data_, folder_;
};

// ---- First run, from each form of image ------------------------------------------------------------

enum class form { iso, bin_cue, chd };
struct form_case {
  const char* label;
  form kind;
  const char* format;  // as the log and the manifest show it
};
void PrintTo(const form_case& c, std::ostream* os) { *os << c.label; }

class FirstRun : public ExtractTest, public ::testing::WithParamInterface<form_case> {};

TEST_P(FirstRun, ExtractsEveryFileAndRecordsThem) {
  const form_case& c = GetParam();
  std::string image = iso_;
  if (c.kind != form::iso) {
    fs::path cue = brc_test::make_bin_cue(tr_->iso(), dir_.file("disc.bin"), brc_test::sector_format::mode2_2352);
    image = cue.string();
    if (c.kind == form::chd) {
      BRC_REQUIRE_TOOL("chdman");
      brc_test::make_chd_cd(cue, dir_.file("disc.chd"));
      image = dir_.file("disc.chd").string();
    }
  }

  watcher w;
  outcome o = extract(image, data_, tr_->table(), &w.w);
  ASSERT_EQ(o.rc, 0) << o.log;
  EXPECT_EQ(o.result.release, tr_->get());
  EXPECT_EQ(o.result.extracted, uint32_t(kItems));
  EXPECT_EQ(o.result.kept, 0u);

  std::string log = header_line(image, c.format);
  for (const char* name : kNames) log += item_line(name, "extracted");
  log += summary_line(folder_, kItems, 0);
  EXPECT_EQ(o.log, log);

  expect_files_equal_disc(folder_, *tr_);
  EXPECT_EQ(listing(folder_), all_items_and_manifest()) << "nothing but the files and the manifest";
  EXPECT_EQ(brc_test::read_text(folder_ + "manifest.txt"), expected_manifest(*tr_, folder_, c.format, image));
  EXPECT_TRUE(store_opens(data_, tr_->get()));

  const uint64_t total = total_of(tr_->get());
  EXPECT_EQ(w.begins, 1);
  EXPECT_EQ(w.begun, tr_->get());
  EXPECT_EQ(w.begun_total, total);
  EXPECT_EQ(w.steps, expected_steps(tr_->get()));
  EXPECT_EQ(w.totals, std::vector<uint64_t>(w.steps.size(), total));
  EXPECT_EQ(w.stops, int(w.steps.size())) << "stop is asked after every chunk";
  EXPECT_STREQ(w.error, "untouched");
}

INSTANTIATE_TEST_SUITE_P(Extract, FirstRun,
                         ::testing::Values(form_case{"Iso", form::iso, "ISO"},
                                           form_case{"BinCue", form::bin_cue, "BIN (MODE2/2352)"},
                                           form_case{"Chd", form::chd, "CHD (CD, MODE2_RAW)"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Progress counts what is done: at every step of the large file, its .part already holds the bytes
// reported (but for what the stream may still buffer), however far the reading has gone ahead.
TEST_F(ExtractTest, ProgressCountsTheBytesWritten) {
  struct seen {
    std::string part;
    uint64_t start = 0;  // the bytes of the items before the large file
    std::vector<std::pair<uint64_t, uint64_t>> steps;  // (reported in the file, on disk)
  } s{folder_ + "MUSIC.BIN.part", 70000, {}};
  assets_watch w;
  w.user = &s;
  w.progress = [](void* u, const char* name, uint64_t done, uint64_t) {
    auto* self = static_cast<seen*>(u);
    if (std::strcmp(name, "MUSIC.BIN") != 0) return;
    struct stat st {};
    const uint64_t size = stat(self->part.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
    self->steps.emplace_back(done - self->start, size);
  };
  const fs_write_fn before = fs_set_write([](const void* bytes, std::size_t size, FILE* file) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the writer well behind the reading
    return std::fwrite(bytes, 1, size, file);
  });
  const int rc = assets_extract_watched(iso_.c_str(), data_.c_str(), nullptr, nullptr, &w, tr_->table());
  fs_set_write(before);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(s.steps.size(), 7u);
  for (const auto& [reported, on_disk] : s.steps) EXPECT_GE(on_disk + 4096, reported) << "reported " << reported;
  expect_files_equal_disc(folder_, *tr_);
}

// ---- Later runs over a folder that is complete or damaged --------------------------------------------

using ExtractAgain = ExtractTest;

TEST_F(ExtractAgain, CompleteFolderIsKeptVerifiedAndItsManifestRewritten) {
  extract_all();
  std::vector<file_id> before;
  for (const char* name : kNames) before.push_back(id_of(folder_ + name));
  const file_id manifest_before = id_of(folder_ + "manifest.txt");
  brc_test::write_file(folder_ + "MUSIC.BIN.part", pattern(1000, 3));  // left by an interrupted run

  watcher w;
  outcome o = extract(iso_, data_, tr_->table(), &w.w);
  ASSERT_EQ(o.rc, 0) << o.log;
  EXPECT_EQ(o.result.kept, uint32_t(kItems));
  EXPECT_EQ(o.result.extracted, 0u);
  std::string log = header_line(iso_, "ISO");
  for (const char* name : kNames) log += item_line(name, "kept");
  log += summary_line(folder_, 0, kItems);
  EXPECT_EQ(o.log, log);

  // The image is still read through, so a damaged image is noticed even when nothing is written.
  EXPECT_EQ(w.steps, expected_steps(tr_->get()));
  for (int i = 0; i < kItems; ++i) EXPECT_EQ(id_of(folder_ + kNames[i]), before[i]) << kNames[i];
  EXPECT_NE(id_of(folder_ + "manifest.txt").ino, manifest_before.ino) << "the manifest is written anew";
  EXPECT_EQ(brc_test::read_text(folder_ + "manifest.txt"), expected_manifest(*tr_, folder_, "ISO", iso_));
  EXPECT_EQ(listing(folder_), all_items_and_manifest()) << "the stale .part is gone";
}

TEST_F(ExtractAgain, DamagedFileAloneIsRewrittenAfterTheManifestIsDeleted) {
  extract_all();
  damage(folder_ + "MUSIC.BIN");
  std::vector<file_id> before;
  for (const char* name : kNames) before.push_back(id_of(folder_ + name));

  watcher w;
  w.manifest = folder_ + "manifest.txt";
  outcome o = extract(iso_, data_, tr_->table(), &w.w);
  ASSERT_EQ(o.rc, 0) << o.log;
  EXPECT_EQ(o.result.kept, uint32_t(kItems - 1));
  EXPECT_EQ(o.result.extracted, 1u);
  std::string log = header_line(iso_, "ISO");
  for (const char* name : kNames) log += item_line(name, std::strcmp(name, "MUSIC.BIN") == 0 ? "extracted" : "kept");
  log += summary_line(folder_, 1, kItems - 1);
  EXPECT_EQ(o.log, log);

  expect_files_equal_disc(folder_, *tr_);
  for (int i = 0; i < kItems; ++i) {
    if (std::strcmp(kNames[i], "MUSIC.BIN") == 0)
      EXPECT_NE(id_of(folder_ + kNames[i]).ino, before[i].ino) << "replaced by the verified copy";
    else
      EXPECT_EQ(id_of(folder_ + kNames[i]), before[i]) << kNames[i] << " was touched";
  }

  // The manifest stays while the files before the damaged one are found in place, and is gone from
  // the damaged file's first chunk until the run ends.
  ASSERT_EQ(w.manifest_there.size(), w.steps.size());
  bool reached = false;
  for (std::size_t i = 0; i < w.steps.size(); ++i) {
    reached = reached || w.steps[i].name == "MUSIC.BIN";
    EXPECT_EQ(w.manifest_there[i], !reached) << "step " << i << " in " << w.steps[i].name;
  }
  EXPECT_EQ(brc_test::read_text(folder_ + "manifest.txt"), expected_manifest(*tr_, folder_, "ISO", iso_));
  EXPECT_TRUE(store_opens(data_, tr_->get()));
}

TEST_F(ExtractAgain, StopDuringTheLargeFile) {
  struct stop_case {
    const char* label;
    bool complete_before;  // the folder held a finished extraction
  };
  for (const stop_case& c : {stop_case{"first run", false}, stop_case{"complete folder", true}}) {
    SCOPED_TRACE(c.label);
    std::error_code ec;
    fs::remove_all(data_, ec);
    if (c.complete_before) extract_all();

    watcher w;
    w.stop_in = "MUSIC.BIN";
    w.stop_at = 3;
    outcome o = extract(iso_, data_, tr_->table(), &w.w);
    EXPECT_EQ(o.rc, -1);
    EXPECT_EQ(o.result.release, tr_->get());
    EXPECT_EQ(o.result.extracted, c.complete_before ? 0u : 1u);
    EXPECT_EQ(o.result.kept, c.complete_before ? 1u : 0u);
    EXPECT_EQ(o.log, header_line(iso_, "ISO") + item_line("DATA.BIN", c.complete_before ? "kept" : "extracted") +
                         "brc: the extraction was stopped\n");
    EXPECT_STREQ(w.error, "the extraction was stopped");
    ASSERT_FALSE(w.steps.empty());
    EXPECT_EQ(w.steps.back(), (watcher::step{"MUSIC.BIN", 70000 + 3 * kChunk})) << "no step after the stop";

    if (c.complete_before) {
      // Nothing was out of place: the stop leaves the finished extraction as it was.
      EXPECT_EQ(listing(folder_), all_items_and_manifest());
      expect_files_equal_disc(folder_, *tr_);
      EXPECT_TRUE(store_opens(data_, tr_->get()));
    } else {
      EXPECT_EQ(listing(folder_), std::set<std::string>{"DATA.BIN"});
      EXPECT_TRUE(slurp(folder_ + "DATA.BIN") == tr_->data("DATA.BIN"));
    }
  }
}

// An image laid out exactly as the release but with one byte of the large file changed: it passes
// identification (names and sizes) and must fail on the digest.
TEST_F(ExtractAgain, ModifiedImageFailsOnTheDigestAndKeepsWhatWasThere) {
  brc_test::disc_tree tree = tr_->tree();
  bytes* music = nullptr;
  for (auto& e : tree)
    if (e.path == "MUSIC.BIN") music = &e.data;
  ASSERT_NE(music, nullptr);
  (*music)[kBigSize - 5] ^= 0x01;
  const std::string modified = dir_.file("modified.iso").string();
  brc_test::make_iso(tree, modified, {.volume_id = "TEST_DISC"});
  {
    auto a = brc_test::iso_records(slurp(iso_));
    auto b = brc_test::iso_records(slurp(modified));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      ASSERT_TRUE(a[i].path == b[i].path && a[i].extent == b[i].extent && a[i].size == b[i].size) << a[i].path;
  }
  const std::string message = "is not a disc this port supports: its MUSIC.BIN is not Test Circuit (Test)'s (SHA-256 " +
                              hex_of(*music) + ", expected " + hex_of(tr_->data("MUSIC.BIN")) +
                              "), so the image is modified or a bad dump.\nThe port needs your own copy of one of "
                              "these, as an ISO, BIN/CUE or CHD image:\n" +
                              kList;

  for (bool complete_before : {false, true}) {
    SCOPED_TRACE(complete_before ? "complete folder" : "first run");
    std::error_code ec;
    fs::remove_all(data_, ec);
    if (complete_before) extract_all();

    watcher w;
    outcome o = extract(modified, data_, tr_->table(), &w.w);
    EXPECT_EQ(o.rc, -1);
    EXPECT_EQ(o.result.release, tr_->get());
    EXPECT_EQ(o.result.extracted, complete_before ? 0u : 1u);
    EXPECT_EQ(o.result.kept, complete_before ? 1u : 0u);
    EXPECT_EQ(o.log, header_line(modified, "ISO") + item_line("DATA.BIN", complete_before ? "kept" : "extracted") +
                         "brc: " + modified + " " + message);
    EXPECT_EQ(w.error + std::string("\n"), modified + " " + message);

    if (complete_before) {
      // The genuine files and their manifest survive a run against a bad image.
      EXPECT_EQ(listing(folder_), all_items_and_manifest());
      expect_files_equal_disc(folder_, *tr_);
      EXPECT_TRUE(store_opens(data_, tr_->get()));
    } else {
      EXPECT_EQ(listing(folder_), std::set<std::string>{"DATA.BIN"});
      EXPECT_TRUE(slurp(folder_ + "DATA.BIN") == tr_->data("DATA.BIN"));
    }
  }
}

// ---- Many files at once ----------------------------------------------------------------------------------

// Twenty-eight files of odd sizes (as many as the store serves), some longer than a piece, so that several files are hashed, written and
// synced at once: each comes out whole (no byte left in a buffer), every line and count is in disc
// order, and a re-run over two damaged files far apart rewrites those two alone.
TEST(ExtractManyFiles, EveryFileWholeAndOnlyTheDamagedOnesRewritten) {
  BRC_REQUIRE_TOOL("xorriso");
  test_release_options layout;
  for (int i = 0; i < 28; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.BIN", i);
    const std::size_t size = i % 7 == 3 ? kChunk * 2 + 4097 * std::size_t(i) : 1 + 3001 * std::size_t(i * i % 97);
    layout.files.push_back({name, pattern(size, uint32_t(100 + i))});
  }
  temp_dir dir;
  const test_release tr(dir.file("many.iso"), std::move(layout));
  const release* r = tr.get();
  const std::string data = dir.file("data").string(), folder = data + "/assets/ts/";
  auto expect_whole = [&] {
    for (uint64_t i = 0; i < r->count; ++i)
      EXPECT_TRUE(slurp(folder + r->items[i].name) == tr.data(r->items[i].name)) << r->items[i].name;
    EXPECT_EQ(brc_test::read_text(folder + "manifest.txt"), expected_manifest(tr, folder, "ISO", tr.iso().string()));
    EXPECT_EQ(listing(folder).size(), r->count + 1) << "the files and the manifest, no .part left";
    EXPECT_TRUE(store_opens(data, r));
  };
  auto lines = [&](const std::set<std::string>& extracted) {
    std::string log = header_line(tr.iso().string(), "ISO");
    for (uint64_t i = 0; i < r->count; ++i)
      log += item_line(r->items[i].name, extracted.count(r->items[i].name) ? "extracted" : "kept");
    return log + summary_line(folder, int(extracted.size()), int(r->count - extracted.size()));
  };

  watcher w;
  outcome o = extract(tr.iso().string(), data, tr.table(), &w.w);
  ASSERT_EQ(o.rc, 0) << o.log;
  std::set<std::string> all;
  for (uint64_t i = 0; i < r->count; ++i) all.insert(r->items[i].name);
  EXPECT_EQ(o.log, lines(all));
  EXPECT_EQ(w.steps, expected_steps(r));
  expect_whole();

  damage(folder + "F03.BIN");
  damage(folder + "F26.BIN");
  o = extract(tr.iso().string(), data, tr.table());
  ASSERT_EQ(o.rc, 0) << o.log;
  EXPECT_EQ(o.log, lines({"F03.BIN", "F26.BIN"}));
  expect_whole();
}

// ---- Where the assets go -------------------------------------------------------------------------------

using ExtractPaths = ExtractTest;

TEST_F(ExtractPaths, DataFolderWithBlanksOrEndingInASlash) {
  struct path_case {
    std::string data, folder;  // below the test's folder
  };
  for (const path_case& c : {path_case{"my data/brc files", "my data/brc files/assets/ts/"},
                             path_case{"data end/", "data end/assets/ts/"}}) {
    SCOPED_TRACE(c.data);
    const std::string data = dir_.path().string() + "/" + c.data;
    const std::string folder = dir_.path().string() + "/" + c.folder;
    outcome o = extract(iso_, data, tr_->table());
    ASSERT_EQ(o.rc, 0) << o.log;
    EXPECT_EQ(o.log.substr(o.log.rfind("brc: ")), summary_line(folder, kItems, 0));
    expect_files_equal_disc(folder, *tr_);
    EXPECT_EQ(brc_test::read_text(folder + "manifest.txt"), expected_manifest(*tr_, folder, "ISO", iso_));
    EXPECT_TRUE(store_opens(data, tr_->get()));
  }
}

TEST(AssetsDir, JoinsLowerCasesAndKeepsRoomForAName) {
  const release kr = *release_by_id("KR");
  release mixed = kr;
  mixed.id = "Ab9-Z";
  struct dir_case {
    const char* data;
    const release* r;
    std::size_t room;
    int rc;
    const char* out;
  };
  // "/d/assets/kr/" is 13 characters: with its NUL and 64 bytes spare it needs a room of 78.
  const dir_case cases[] = {
      {"/d", &kr, 1024, 0, "/d/assets/kr/"},
      {"/d/", &kr, 1024, 0, "/d/assets/kr/"},
      {"C:\\d\\", &kr, 1024, 0, "C:\\d\\assets/kr/"},
      {"", &kr, 1024, 0, "/assets/kr/"},
      {"x", &mixed, 1024, 0, "x/assets/ab9-z/"},
      {"/d", &kr, 78, 0, "/d/assets/kr/"},
      {"/d", &kr, 77, -1, ""},
      {"", &kr, 65, -1, ""},
      {"", &kr, 64, -1, ""},
      {"/d", nullptr, 1024, -1, ""},
  };
  for (const dir_case& c : cases) {
    SCOPED_TRACE(std::string("data \"") + c.data + "\", room " + std::to_string(c.room));
    std::vector<char> out(c.room, 'x');
    EXPECT_EQ(assets_dir(out.data(), c.room, c.data, c.r), c.rc);
    EXPECT_STREQ(out.data(), c.out);
  }
  char untouched = 'x';
  EXPECT_EQ(assets_dir(&untouched, 0, "/d", &kr), -1);
  EXPECT_EQ(untouched, 'x') << "nothing is written to a room of 0";
}

// ---- The image path the manifest records -------------------------------------------------------------

using ManifestImage = ExtractTest;

TEST_F(ManifestImage, PathWithBlanksFoundUntilTheImageMoves) {
  const fs::path discs = dir_.file("my discs");
  fs::create_directories(discs);
  fs::copy_file(tr_->iso(), discs / "the disc.iso");
  const std::string cue =
      brc_test::make_bin_cue(discs / "the disc.iso", discs / "the disc.bin", brc_test::sector_format::mode2_2352)
          .string();
  struct image_case {
    std::string image;
    const char* format;
  };
  for (const image_case& c : {image_case{(discs / "the disc.iso").string(), "ISO"}, image_case{cue, "BIN (MODE2/2352)"}}) {
    SCOPED_TRACE(c.image);
    outcome o = extract(c.image, data_, tr_->table());
    ASSERT_EQ(o.rc, 0) << o.log;
    ASSERT_EQ(brc_test::read_text(folder_ + "manifest.txt"), expected_manifest(*tr_, folder_, c.format, c.image));

    char out[1024] = "garbage";
    EXPECT_EQ(assets_manifest_image(data_.c_str(), tr_->get(), out, sizeof out), 0);
    EXPECT_STREQ(out, c.image.c_str());
    // A room that holds the path and its NUL exactly, and one byte less.
    std::vector<char> exact(c.image.size() + 1, 'x');
    EXPECT_EQ(assets_manifest_image(data_.c_str(), tr_->get(), exact.data(), exact.size()), 0);
    EXPECT_STREQ(exact.data(), c.image.c_str());
    std::vector<char> short_room(c.image.size(), 'x');
    EXPECT_EQ(assets_manifest_image(data_.c_str(), tr_->get(), short_room.data(), short_room.size()), 0);
    EXPECT_STREQ(short_room.data(), "");
  }

  fs::rename(discs, dir_.file("moved"));
  char out[1024] = "garbage";
  EXPECT_EQ(assets_manifest_image(data_.c_str(), tr_->get(), out, sizeof out), 0);
  EXPECT_STREQ(out, "") << "the image moved away";
}

TEST_F(ManifestImage, NoManifestIsMinusOne) {
  char out[256] = "garbage";
  EXPECT_EQ(assets_manifest_image(data_.c_str(), tr_->get(), out, sizeof out), -1);
  EXPECT_STREQ(out, "");

  // A file by that name that is not a manifest counts as none.
  fs::create_directories(folder_);
  brc_test::write_file(folder_ + "manifest.txt", "image ISO " + iso_ + "\n");
  std::strcpy(out, "garbage");
  EXPECT_EQ(assets_manifest_image(data_.c_str(), tr_->get(), out, sizeof out), -1);
  EXPECT_STREQ(out, "");
}

// ---- A build without digests -------------------------------------------------------------------------

TEST(ExtractNoDigests, ChecksSizesAndSaysSoOnce) {
  BRC_REQUIRE_TOOL("xorriso");
  const test_release& tr = no_digest_release();
  ASSERT_FALSE(release_has_digests(tr.get()));
  temp_dir dir;
  const std::string notice =
      "brc: this build has no SHA-256 digests for Plain Circuit; its files were checked by name and size only\n";
  int said = 0;
  for (const char* sub : {"one", "two"}) {
    SCOPED_TRACE(sub);
    const std::string data = dir.file(sub).string();
    const std::string folder = data + "/assets/ts/";
    outcome o = extract(tr.iso().string(), data, tr.table());
    ASSERT_EQ(o.rc, 0) << o.log;
    EXPECT_EQ(o.result.extracted, uint32_t(kItems));
    for (std::size_t at = o.log.find(notice); at != std::string::npos; at = o.log.find(notice, at + 1)) ++said;
    expect_files_equal_disc(folder, tr);
    // The manifest holds the digests the image gave.
    EXPECT_EQ(brc_test::read_text(folder + "manifest.txt"), expected_manifest(tr, folder, "ISO", tr.iso().string()));
    EXPECT_TRUE(store_opens(data, tr.get()));
  }

  // Sizes are still compared: a cut file is extracted again, the others are kept.
  const std::string data = dir.file("one").string();
  const std::string folder = data + "/assets/ts/";
  fs::resize_file(folder + "DATA.BIN", 1000);
  outcome o = extract(tr.iso().string(), data, tr.table());
  ASSERT_EQ(o.rc, 0) << o.log;
  EXPECT_EQ(o.result.extracted, 1u);
  EXPECT_EQ(o.result.kept, uint32_t(kItems - 1));
  EXPECT_NE(o.log.find(item_line("DATA.BIN", "extracted")), std::string::npos) << o.log;
  expect_files_equal_disc(folder, tr);
  EXPECT_EQ(o.log.find(notice), std::string::npos);
  EXPECT_EQ(said, 1) << "the notice is given once per process";

  // Same size, other bytes: with no digest to go by, the file is compared with the image and written
  // again, so the manifest never vouches for a damaged file.
  bytes damaged = brc_test::read_file(folder + "DATA.BIN");
  damaged[1234] ^= 0x40;
  brc_test::write_file(folder + "DATA.BIN", damaged);
  o = extract(tr.iso().string(), data, tr.table());
  ASSERT_EQ(o.rc, 0) << o.log;
  EXPECT_EQ(o.result.extracted, 1u);
  EXPECT_NE(o.log.find(item_line("DATA.BIN", "extracted")), std::string::npos) << o.log;
  expect_files_equal_disc(folder, tr);
  EXPECT_TRUE(store_opens(data, tr.get()));
}

// ---- Refusals ------------------------------------------------------------------------------------------

using ExtractRefusals = ExtractTest;

TEST_F(ExtractRefusals, NotAnImage) {
  const std::string missing = dir_.file("missing.iso").string();
  watcher w;
  outcome o = extract(missing, data_, tr_->table(), &w.w);
  EXPECT_EQ(o.rc, -1);
  const std::string text = missing + " is not a disc image the port can read: cannot read " + missing +
                           ": No such file or directory\nThe port needs your own copy of one of these, as an ISO, BIN/CUE or CHD image:\n" + kList;
  EXPECT_EQ(o.log, "brc: " + text);
  EXPECT_EQ(w.error + std::string("\n"), text);
  EXPECT_EQ(o.result.release, nullptr);
  EXPECT_EQ(o.result.kept + o.result.extracted, 0u);
  EXPECT_EQ(w.begins, 0);
  EXPECT_FALSE(exists(data_));
}

TEST_F(ExtractRefusals, AnotherGame) {
  const std::string cnf = "BOOT2 = cdrom0:\\OTHR_999.99;1\r\nVER = 1.00\r\n";
  const std::string other = dir_.file("other.iso").string();
  brc_test::make_iso({{"SYSTEM.CNF", bytes(cnf.begin(), cnf.end())}, {"OTHR_999.99", pattern(3000, 5)}}, other,
                     {.volume_id = "OTHER_GAME"});
  // The identification's own sentence, framed as the log frames every failure.
  disc_image* img = nullptr;
  char msg[2048] = "";
  ASSERT_EQ(disc_image_open(&img, other.c_str(), msg, sizeof msg), 0) << msg;
  EXPECT_EQ(assets_identify(img, other.c_str(), msg, sizeof msg, tr_->table()), nullptr);
  disc_image_close(img);
  ASSERT_NE(std::string(msg).find("OTHR_999.99"), std::string::npos) << msg;

  watcher w;
  outcome o = extract(other, data_, tr_->table(), &w.w);
  EXPECT_EQ(o.rc, -1);
  EXPECT_EQ(o.log, std::string("brc: ") + msg + "\n");
  EXPECT_STREQ(w.error, msg);
  EXPECT_EQ(o.result.release, nullptr);
  EXPECT_EQ(w.begins, 0);
  EXPECT_FALSE(exists(data_));
}

TEST_F(ExtractRefusals, FolderCannotBeCreated) {
  brc_test::write_file(data_, "a file where the data folder should be");
  watcher w;
  outcome o = extract(iso_, data_, tr_->table(), &w.w);
  EXPECT_EQ(o.rc, -1);
  const std::string cannot = "cannot create " + folder_ + ": " + std::strerror(ENOTDIR);
  EXPECT_EQ(o.log, header_line(iso_, "ISO") + "brc: " + cannot + "\n");
  EXPECT_EQ(w.error, cannot);
  EXPECT_EQ(o.result.release, tr_->get()) << "the release stays known after the failure";
  EXPECT_EQ(w.begins, 1);
  EXPECT_TRUE(w.steps.empty());
}

TEST_F(ExtractRefusals, FullDiskSaysSo) {
  // Full at once: the first file cannot be written. Full inside the large file, while the files
  // after it are being read: it is the one named. Full once every file is in place: the manifest
  // cannot be, so the store does not take the folder.
  const release* r = tr_->get();
  struct row {
    uint64_t room;
    std::string failed;
    std::string temp;
  };
  const std::string first = folder_ + r->items[0].name + ".part";
  const std::string manifest = folder_ + "manifest.txt";
  const std::string music = folder_ + "MUSIC.BIN.part";  // full in the large file's second piece
  for (const row& c : {row{0, first, first}, row{70000 + kChunk + 1000, music, music},
                       row{total_of(r), manifest, manifest + ".part"}}) {
    SCOPED_TRACE(c.failed);
    fs::remove_all(data_);
    outcome o{};
    {
      brc_test::full_disk full(c.room);
      o = extract(iso_, data_, tr_->table());
      EXPECT_EQ(full.refused(), 1);
    }
    EXPECT_EQ(o.rc, -1);
    const std::string line = "brc: cannot write " + c.failed + ": " + std::strerror(ENOSPC) + "\n";
    ASSERT_GE(o.log.size(), line.size()) << o.log;
    EXPECT_EQ(o.log.substr(o.log.size() - line.size()), line) << o.log;
    EXPECT_FALSE(exists(c.temp));
    EXPECT_FALSE(exists(manifest));
    EXPECT_FALSE(store_opens(data_, r));
  }
}

// ---- Killed at any point, the folder never holds a manifest that is false --------------------------
//
// A child process runs the extraction and kills itself after its k-th chunk, for every k of a first
// run and of a re-run over a damaged file. Whatever it leaves, a manifest the store accepts comes
// with every file equal to the disc's, and the next run repairs the folder.

int g_kill_after = 0;
int g_chunks = 0;

// Runs an extraction in a child process that kills itself after its k-th chunk; the wait status.
int extract_killed_after(const std::string& image, const std::string& data, release_table table, int k) {
  pid_t pid = fork();
  if (pid == 0) {
    g_chunks = 0;
    g_kill_after = k;
    assets_watch w;
    w.progress = [](void*, const char*, uint64_t, uint64_t) {
      if (++g_chunks == g_kill_after) raise(SIGKILL);
    };
    int rc = assets_extract_watched(image.c_str(), data.c_str(), nullptr, nullptr, &w, table);
    _exit(rc == 0 ? 0 : 1);
  }
  int status = 0;
  EXPECT_GT(pid, 0);
  if (pid > 0) {
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
  }
  return status;
}

int thread_count() {
  std::error_code ec;
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/task", ec)) {
    (void)e;
    ++n;
  }
  return n;
}

using ExtractKilled = ExtractTest;

TEST_F(ExtractKilled, ManifestNeverVouchesForAPartialFile) {
  ASSERT_EQ(thread_count(), 1) << "fork needs a single-threaded process";
  const std::vector<watcher::step> steps = expected_steps(tr_->get());
  const int chunks = int(steps.size());
  int chunks_before_damage = 0;  // the steps of the files the re-run finds in place
  while (steps[std::size_t(chunks_before_damage)].name != "MUSIC.BIN") ++chunks_before_damage;
  for (bool rerun : {false, true}) {
    for (int k = 1; k <= chunks + 1; ++k) {
      SCOPED_TRACE((rerun ? "re-run over a damaged file, killed after chunk " : "first run, killed after chunk ") +
                   std::to_string(k));
      std::error_code ec;
      fs::remove_all(data_, ec);
      bytes damaged;
      if (rerun) {
        extract_all();
        damage(folder_ + "MUSIC.BIN");
        damaged = slurp(folder_ + "MUSIC.BIN");
        // The damage comes later than the extraction, as a user's would: its time differs from the
        // one the manifest recorded even at a resolution of whole seconds.
        fs::last_write_time(folder_ + "MUSIC.BIN", fs::last_write_time(folder_ + "MUSIC.BIN") + std::chrono::hours(1));
      }

      int status = extract_killed_after(iso_, data_, tr_->table(), k);
      if (k <= chunks) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      }

      if (exists(folder_ + "manifest.txt")) {
        if (store_opens(data_, tr_->get())) {
          expect_files_equal_disc(folder_, *tr_);
        } else {
          // Only the damage the test made may be refused, and only while the run had not reached it.
          ASSERT_TRUE(rerun) << "a first run left a manifest the store refuses";
          EXPECT_LE(k, chunks_before_damage) << "the manifest outlived the start of the damaged file's copy";
          EXPECT_TRUE(slurp(folder_ + "MUSIC.BIN") == damaged);
          for (const char* name : kNames) {
            if (std::strcmp(name, "MUSIC.BIN") == 0) continue;
            EXPECT_TRUE(slurp(folder_ + name) == tr_->data(name)) << name;
          }
        }
      }

      // And the next run repairs whatever the killed one left.
      outcome o = extract(iso_, data_, tr_->table());
      ASSERT_EQ(o.rc, 0) << o.log;
      expect_files_equal_disc(folder_, *tr_);
      EXPECT_EQ(listing(folder_), all_items_and_manifest());
      EXPECT_TRUE(store_opens(data_, tr_->get()));
    }
  }
}

}  // namespace assets_test
