/*
 * Tests the extracted-file store against a synthetic three-file release that assets_extract writes
 * into a temporary data folder, comparing served sectors with the image's own bytes. Fixture
 * helpers build the exact messages the store must print and rewrite the manifest in place, and
 * each test starts from a freshly extracted folder. Further tests cover accepted and refused
 * manifest forms, the stat-then-hash check of extracted files, lazy opening, the built-in KR table
 * served from sparse files, and the limits on folder length and item count.
 */
#include "host/storage/asset_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "host/storage/assets.h"
#include "host/storage/fs.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/test_release.h"

namespace asset_store_test {

using brc_test::bytes;
using brc_test::fs::path;
using brc_test::pattern;

// Lets store_ptr release stores through asset_store_close.
struct store_deleter {
  void operator()(asset_store* s) const { asset_store_close(s); }
};
using store_ptr = std::unique_ptr<asset_store, store_deleter>;

// Opens a store, capturing the lines it reports.
struct opened {
  int rc;
  store_ptr store;
  std::string log;
};

opened open_store(const path& data, const release* r) {
  brc_test::captured_notes notes;
  asset_store* s = reinterpret_cast<asset_store*>(&notes);  // anything but null: open must clear it
  int rc = asset_store_open(&s, data.c_str(), r, notes.sink());
  opened o{rc, store_ptr(s), notes.text()};
  // A failing open must leave the out pointer null, not the sentinel it started as.
  if (rc != 0) {
    EXPECT_EQ(s, nullptr);
  }
  return o;
}

bytes read_store(asset_store* s, uint32_t lba, uint32_t count) {
  // Filling with 0xEE makes any byte the read leaves unwritten, such as missing zero padding, show
  // up in comparisons.
  bytes out(std::size_t(count) * 2048, 0xEE);
  EXPECT_EQ(asset_store_read(s, lba, count, out.data()), 0) << "lba " << lba << " count " << count;
  return out;
}

void set_mtime(const path& p, time_t t) {
  struct utimbuf times{t, t};
  ASSERT_EQ(utime(p.c_str(), &times), 0);
}

// A synthetic release extracted into a data folder, as the first run leaves it.
class Store : public ::testing::Test {
 protected:
  // folder_ names the folder the store will read, and iso_ holds the whole image as the reference.
  Store() : release_(tmp_.file("disc.iso"), options()) {
    assets_result result;
    EXPECT_EQ(assets_extract(release_.iso().c_str(), data_.c_str(), &result, nullptr, release_.table()), 0);
    folder_ = data_ / "assets" / "ts";
    iso_ = brc_test::read_file(release_.iso());
  }
  static brc_test::test_release_options options() {
    brc_test::test_release_options s;
    // 5000 bytes ends in a partial third sector, 4096 fills exactly two, and one byte leaves a
    // sector of almost all padding.
    s.files = {{"A.BIN", pattern(5000, 1)}, {"B.BIN", pattern(4096, 2)}, {"C.BIN", pattern(1, 3)}};
    return s;
  }
  bytes disc(uint32_t lba, uint32_t count) const {
    return bytes(iso_.begin() + std::ptrdiff_t(lba) * 2048, iso_.begin() + std::ptrdiff_t(lba + count) * 2048);
  }
  std::string no_assets() const {
    // The folder the store reports ends in a slash, hence the "/" written after folder_.
    return "brc: no extracted Test Circuit (Test) assets in " + folder_.string() +
           "/; extract them from your disc first: " BRC_PROGRAM " --first-run <your TEST-000.01 disc image>\n";
  }
  std::string damaged(const char* name) const {
    return "brc: the extracted " + (folder_ / name).string() +
           " is missing or damaged; extract the assets again to repair them: " BRC_PROGRAM
           " --first-run <your TEST-000.01 disc image>\n";
  }
  void rewrite_manifest(const std::function<std::string(const std::string&)>& edit) {
    path m = folder_ / "manifest.txt";
    brc_test::write_file(m, edit(brc_test::read_text(m)));
  }

  brc_test::temp_dir tmp_;
  brc_test::test_release release_;
  path data_ = tmp_.file("data dir");
  path folder_;
  bytes iso_;
};

TEST_F(Store, ServesSectorsAsTheDiscDoes) {
  opened o = open_store(data_, release_.get());
  ASSERT_EQ(o.rc, 0) << o.log;
  EXPECT_EQ(o.log, "");
  for (uint64_t i = 0; i < release_.get()->count; ++i) {
    const release_item& item = release_.get()->items[i];
    // Sectors each file spans, rounded up as the store does.
    uint32_t n = uint32_t((uint64_t(item.size) + 2047) / 2048);
    SCOPED_TRACE(item.name);
    EXPECT_EQ(read_store(o.store.get(), item.lba, n), disc(item.lba, n));
    uint32_t lba = 0, size = 0;
    // A path with a leading slash and a ;1 suffix is expected to resolve to the bare item name.
    ASSERT_EQ(asset_store_find(o.store.get(), (std::string("/") + item.name + ";1").c_str(), &lba, &size), 0);
    EXPECT_EQ(lba, item.lba);
    EXPECT_EQ(size, item.size);
  }
  // One call across files that follow each other on the disc: A.BIN's tail, then B.BIN.
  const release_item* a = release_file(release_.get(), "A.BIN");
  const release_item* b = release_file(release_.get(), "B.BIN");
  // A.BIN's 5000 bytes take three sectors, so B.BIN follows at once. The read below gets A.BIN's
  // last two sectors, the second zero-padded, then B.BIN's first.
  ASSERT_EQ(b->lba, a->lba + 3);
  EXPECT_EQ(read_store(o.store.get(), a->lba + 1, 3), disc(a->lba + 1, 3));
  bytes empty;
  // A zero-count read succeeds without touching the buffer, even through an empty vector's data
  // pointer.
  EXPECT_EQ(asset_store_read(o.store.get(), a->lba, 0, empty.data()), 0);

  bytes buf(2048 * 4);
  EXPECT_EQ(asset_store_read(o.store.get(), 16, 1, buf.data()), -1) << "the volume descriptor is no file's";
  const release_item* last = &release_.get()->items[0];
  for (uint64_t i = 0; i < release_.get()->count; ++i)
    if (release_.get()->items[i].lba > last->lba) last = &release_.get()->items[i];
  uint32_t last_sectors = (last->size + 2047) / 2048;
  // One sector past the highest-placed file must fail the whole call even though the earlier
  // sectors map.
  EXPECT_EQ(asset_store_read(o.store.get(), last->lba, last_sectors + 1, buf.data()), -1)
      << "runs past the last file on the disc";
  uint32_t lba = 0, size = 0;
  EXPECT_EQ(asset_store_find(o.store.get(), "NOPE.BIN", &lba, &size), -1);
}

TEST_F(Store, ManifestVariantsAccepted) {
  rewrite_manifest([](const std::string& text) {
    // Items in reverse order, lines of other kinds, and a file line for a file the release lacks.
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Splits the text into lines, each keeping its newline, so concatenation reproduces the
    // original.
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at + 1));
      at = end + 1;
    }
    std::string out = lines[0] + "# a comment\n" + lines[1] + "image somewhere else\n";
    // File lines start at index 3 and are appended last to first; lines[2] is left out.
    for (std::size_t i = lines.size(); i-- > 3;) out += lines[i];
    // This line matches no item, so the store ignores it rather than refusing the manifest.
    out += "file 9 9 9 " + std::string(64, 'a') + " EXTRA.BIN\n";
    return out;
  });
  opened o = open_store(data_, release_.get());
  EXPECT_EQ(o.rc, 0) << o.log;
}

TEST_F(Store, ManifestRefusals) {
  struct row {
    const char* what;
    std::function<std::string(const std::string&)> edit;
  };
  // Replaces the first occurrence of from, and fails the test when it is absent, so no row can
  // pass by editing nothing.
  auto replace = [](std::string from, std::string to) {
    return [=](const std::string& text) {
      std::string t = text;
      std::size_t at = t.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) t.replace(at, from.size(), to);
      return t;
    };
  };
  const release_item* a = release_file(release_.get(), "A.BIN");
  const std::string a_lba = std::to_string(a->lba);
  // Each row breaks one rule the store checks: the exact header, the release id, or an item's
  // name, LBA or digest. Every one must be reported as missing assets.
  const row rows[] = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"CRLF header", replace("brc-assets 1\n", "brc-assets 1\r\n")},
      {"other version", replace("brc-assets 1\n", "brc-assets 2\n")},
      {"no release line", replace("release TS", "releases TS")},
      {"another release", replace("release TS", "release KR")},
      {"an item's line missing", replace("file " + a_lba, "fil " + a_lba)},
      {"an item at another LBA", replace("file " + a_lba, "file " + std::to_string(a->lba + 1))},
      {"an item with another digest", replace(a->sha256, std::string(64, '0'))},
  };
  // Each row edits the untouched text, so no change carries over into the next row.
  const std::string original = brc_test::read_text(folder_ / "manifest.txt");
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    brc_test::write_file(folder_ / "manifest.txt", r.edit(original));
    opened o = open_store(data_, release_.get());
    EXPECT_EQ(o.rc, -1);
    EXPECT_EQ(o.log, no_assets());
  }
  // A manifest that is gone entirely gets the same message.
  brc_test::fs::remove(folder_ / "manifest.txt");
  opened o = open_store(data_, release_.get());
  EXPECT_EQ(o.rc, -1);
  EXPECT_EQ(o.log, no_assets());
}

TEST_F(Store, ExtractedFilesChecked) {
  const path a = folder_ / "A.BIN";
  struct stat before;
  ASSERT_EQ(stat(a.c_str(), &before), 0);

  // Touched, same bytes: hashed again and accepted.
  set_mtime(a, before.st_mtime + 100);
  EXPECT_EQ(open_store(data_, release_.get()).rc, 0);

  // One byte changed, time moved: refused, naming the file.
  bytes changed = release_.data("A.BIN");
  // Flips one bit in A.BIN's third sector; the size stays 5000, so only the hash can catch it.
  changed[4321] ^= 1;
  brc_test::write_file(a, changed);
  // The time now differs from the recorded one, so the store hashes the file and finds the
  // mismatch.
  set_mtime(a, before.st_mtime + 200);
  opened o = open_store(data_, release_.get());
  EXPECT_EQ(o.rc, -1);
  EXPECT_EQ(o.log, damaged("A.BIN"));

  // The same change with the recorded time put back is not read at all: one stat per file.
  set_mtime(a, before.st_mtime);
  EXPECT_EQ(open_store(data_, release_.get()).rc, 0);

  // Wrong size, or gone.
  brc_test::write_file(a, bytes(10, 0));
  o = open_store(data_, release_.get());
  EXPECT_EQ(o.log, damaged("A.BIN"));
  brc_test::fs::remove(a);
  o = open_store(data_, release_.get());
  EXPECT_EQ(o.rc, -1);
  EXPECT_EQ(o.log, damaged("A.BIN"));
}

TEST_F(Store, OpensFilesLazilyAndFailsWhenOneVanishes) {
  opened o = open_store(data_, release_.get());
  ASSERT_EQ(o.rc, 0);
  const release_item* c = release_file(release_.get(), "C.BIN");
  const release_item* a = release_file(release_.get(), "A.BIN");
  // A.BIN is read once (and stays open), then C.BIN disappears before its first read.
  read_store(o.store.get(), a->lba, 1);
  brc_test::fs::remove(folder_ / "A.BIN");
  brc_test::fs::remove(folder_ / "C.BIN");
  // The handle opened by the earlier read keeps serving after the name is removed, as POSIX keeps
  // an unlinked open file readable.
  EXPECT_EQ(read_store(o.store.get(), a->lba, 1), disc(a->lba, 1)) << "an open file keeps serving";
  bytes buf(2048);
  // C.BIN was never read, so its first open fails and the read returns -1.
  EXPECT_EQ(asset_store_read(o.store.get(), c->lba, 1, buf.data()), -1);
}

// The built-in KR table over sparse files made with truncate: what the game's disc reads look like.
TEST(StoreKr, SparseFilesServeTheKrLayout) {
  BRC_REQUIRE_TOOL("truncate");
  const release* kr = release_by_id("KR");
  ASSERT_NE(kr, nullptr);
  brc_test::temp_dir tmp;
  const path folder = tmp.path() / "assets" / "kr";
  brc_test::fs::create_directories(folder);
  const bytes cnf = pattern(57, 10);
  // 14324 bytes take seven sectors; offset 10240 is the start of the sixth, so the written tail
  // fills the last two sectors apart from their final padding.
  const bytes tbl_tail = pattern(14324 - 10240, 11);  // CDDATA.TBL's last two sectors, 264 and 265
  const bytes bin_head = pattern(4096, 12);
  // Only the word after release is checked, so the rest of that line and the image line do not
  // matter to the store.
  std::string manifest = "brc-assets 1\nrelease KR SLPM-709.13 Bramble Circuit (Korea)\nimage ISO /nowhere.iso\n";
  for (uint64_t i = 0; i < kr->count; ++i) {
    const release_item& item = kr->items[i];
    const path p = folder / item.name;
    auto r = brc_test::run("truncate -s " + std::to_string(item.size) + " " + brc_test::quote(p));
    ASSERT_TRUE(r.ok()) << r.log;
    auto put = [&](uint64_t at, const bytes& b) {
      FILE* f = std::fopen(p.c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(fs_seek(f, at), 0);
      ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
      std::fclose(f);
    };
    // Only these three files get real bytes, at the offsets the reads below check; everything else
    // reads as zeros.
    if (std::strcmp(item.name, "SYSTEM.CNF") == 0) put(0, cnf);
    if (std::strcmp(item.name, "CDDATA.TBL") == 0) put(10240, tbl_tail);
    if (std::strcmp(item.name, "CDDATA.BIN") == 0) put(0, bin_head);
    int64_t mtime = 0;
    // The recorded time is the file's own, so open stats these large files without hashing them.
    ASSERT_EQ(fs_stat(p.c_str(), nullptr, &mtime), 0);
    // A build with digests compares them; the times match, so the sparse files are not hashed.
    std::string digest = item.sha256[0] ? item.sha256 : std::string(64, 'f');
    manifest += "file " + std::to_string(item.lba) + " " + std::to_string(item.size) + " " + std::to_string(mtime) +
                " " + digest + " " + item.name + "\n";
  }
  brc_test::write_file(folder / "manifest.txt", manifest);

  opened o = open_store(tmp.path(), kr);
  ASSERT_EQ(o.rc, 0) << o.log;
  bytes want(2048, 0);
  std::copy(cnf.begin(), cnf.end(), want.begin());
  // SYSTEM.CNF's 57 bytes start its one sector and zeros fill the rest.
  EXPECT_EQ(read_store(o.store.get(), 247756, 1), want) << "SYSTEM.CNF, then zeros";

  // One four-sector read crosses from CDDATA.TBL's end into CDDATA.BIN's start.
  bytes span = read_store(o.store.get(), 264, 4);
  bytes expect(2048 * 4, 0);
  std::copy(tbl_tail.begin(), tbl_tail.end(), expect.begin());   // sectors 264 and 265: the table's end
  std::copy(bin_head.begin(), bin_head.end(), expect.begin() + 4096);  // 266 and 267: CDDATA.BIN's start
  EXPECT_EQ(span, expect);

  bytes buf(2048);
  // Sectors 0, 16 and 22 belong to no file in the KR table.
  for (uint32_t lba : {0u, 16u, 22u}) EXPECT_EQ(asset_store_read(o.store.get(), lba, 1, buf.data()), -1) << lba;
  uint32_t lba = 0, size = 0;
  // Lowercase with a leading slash is expected to find CDDATA.BIN.
  ASSERT_EQ(asset_store_find(o.store.get(), "/cddata.bin", &lba, &size), 0);
  EXPECT_EQ(lba, 266u);
  EXPECT_EQ(size, 506859520u);
  EXPECT_EQ(asset_store_find(o.store.get(), "SLPS_288.46", &lba, &size), -1);

  // The message names the release and tells the user how to extract.
  brc_test::fs::remove(folder / "manifest.txt");
  // Without the manifest, the message names the KR title and product code.
  opened none = open_store(tmp.path(), kr);
  EXPECT_EQ(none.log, "brc: no extracted Bramble Circuit (Korea) assets in " + folder.string() +
                          "/; extract them from your disc first: " BRC_PROGRAM
                          " --first-run <your SLPM-709.13 disc image>\n");
}

TEST(StoreLimits, FolderTooLongOrTooManyItems) {
  // Refused with the reason said, like missing or damaged assets.
  brc_test::temp_dir tmp;
  // A 1000-character data path makes the folder too long for the store.
  std::string long_data(1000, 'd');
  opened too_long = open_store(long_data, release_by_id("KR"));
  EXPECT_EQ(too_long.rc, -1);
  EXPECT_EQ(too_long.log, "brc: the assets folder under " + long_data + " is too long a path\n");
  // Thirty-three items, one past the limit; the count is checked before any file is touched, so
  // the item contents never matter.
  std::vector<release_item> items(33, release_item{"X", 0, 1, ""});
  const release big{.id = "TS", .product = "P", .title = "T", .language = "L", .boot = "B", .system_dir = "S",
                    .items = items.data(), .count = items.size()};
  opened too_many = open_store(tmp.path(), &big);
  EXPECT_EQ(too_many.rc, -1);
  EXPECT_EQ(too_many.log, "brc: T has 33 files, more than the 32 the extracted-file store serves\n");
}

}  // namespace asset_store_test
