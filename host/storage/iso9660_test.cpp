/*
 * Tests the ISO 9660 reader on images built by make_iso and held in memory. mem_read serves their
 * sectors through the same callback shape a disc image uses. It can refuse every sector from a
 * chosen one on, and it counts the sectors asked for, so tests can cause read failures and bound
 * the work done. record_of finds the kit's directory records so tests can check extents or corrupt
 * single fields. The cases cover the path rule, the volume descriptor, finding paths, listing
 * order and capacity, the depth and path length limits, damaged records, and directories reached
 * twice.
 */
#include "host/storage/iso9660.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "testing/disc_kit.h"

namespace iso9660_test {

using brc_test::bytes;
using brc_test::disc_tree;
using brc_test::pattern;

// An image held in memory, read through the same callback shape as a disc image; reads from
// fail_from on fail, to show what a damaged or cut-short image does.
struct mem_disc {
  // The whole image, one 2,048-byte sector after another.
  bytes data;
  // The first sector that cannot be read. UINT64_MAX lets every read succeed.
  uint64_t fail_from = UINT64_MAX;
  // Counts sectors asked for, including reads that fail.
  uint64_t reads = 0;  // sectors asked for
};

// Fails when the range passes the data's end or reaches fail_from. With fail_from 20, reading
// sector 19 succeeds (end 20) and sector 20 fails (end 21).
int mem_read(void* handle, uint32_t lba, uint32_t count, void* buf) {
  auto* d = static_cast<mem_disc*>(handle);
  d->reads += count;
  // Computed in 64 bits, so lba plus count cannot wrap.
  uint64_t end = uint64_t(lba) + count;
  if (end * ISO_SECTOR > d->data.size() || end > d->fail_from) return -1;
  std::memcpy(buf, d->data.data() + uint64_t(lba) * ISO_SECTOR, std::size_t(count) * ISO_SECTOR);
  return 0;
}

mem_disc make_disc(const disc_tree& tree, const brc_test::iso_options& options = {}) {
  brc_test::temp_dir tmp;
  brc_test::make_iso(tree, tmp.file("disc.iso"), options);
  return {brc_test::read_file(tmp.file("disc.iso"))};
}

// The static vector keeps the returned reference valid after the return. The next call refills it,
// so copy any record you still need before calling again.
const brc_test::iso_record& record_of(const mem_disc& d, const std::string& path) {
  static std::vector<brc_test::iso_record> records;
  records = brc_test::iso_records(d.data);
  for (const auto& r : records)
    if (r.path == path) return r;
  // Throws so that a wrong path fails the test instead of returning a dangling reference.
  throw std::runtime_error("no record " + path);
}

std::vector<iso_entry> list_all(mem_disc& d, int* count, int capacity = 64) {
  // Holds at least one entry, so data() points at storage even when capacity is 0 or less.
  std::vector<iso_entry> entries(std::size_t(capacity > 0 ? capacity : 1));
  *count = iso_list(mem_read, &d, entries.data(), capacity);
  return entries;
}

TEST(IsoPathEq, DiscPathRule) {
  struct row {
    const char* a;
    const char* b;
    int eq;
  };
  // A trailing separator is ignored. A non-empty path never equals an empty one, and a path of
  // separators alone equals the empty path.
  const row rows[] = {
      {"SYSTEM.CNF", "SYSTEM.CNF", 1},
      {"SYSTEM.CNF", "system.cnf", 1},
      {"SYSTEM.CNF;1", "SYSTEM.CNF", 1},
      {"\\SYSTEM.CNF;1", "/system.cnf", 1},
      {"//\\SYSTEM.CNF", "SYSTEM.CNF", 1},
      {"README.", "README", 1},
      {"README.;1", "readme", 1},
      {"DATA\\SUB/FILE.BIN;1", "data/sub\\file.bin", 1},
      {"DATA/FILE.BIN/", "DATA/FILE.BIN", 1},
      {"README..", "README", 0},  // only one trailing point goes
      {"SYSTEM.CNF", "SYSTEM.CN", 0},
      {"DATA/FILE.BIN", "FILE.BIN", 0},
      {"DATA/FILE.BIN", "DATA/FILE.BIN/MORE", 0},
      {"A", "", 0},
      {"", "/", 1},
  };
  for (const row& r : rows) {
    // Each pair is checked in both orders, so the rule must be symmetric.
    EXPECT_EQ(iso_path_eq(r.a, r.b), r.eq) << r.a << " vs " << r.b;
    EXPECT_EQ(iso_path_eq(r.b, r.a), r.eq) << r.b << " vs " << r.a;
  }
}

TEST(IsoVolume, NameSizeAndRefusals) {
  // The identifier is padded with blanks and has two inner runs of blanks, so the test can show
  // only the trailing blanks are removed.
  mem_disc d = make_disc({{"SYSTEM.CNF", pattern(57, 1)}}, {.volume_id = "BRC TEST  DISC   "});
  char name[33];
  uint32_t sectors = 0;
  ASSERT_EQ(iso_volume(mem_read, &d, name, &sectors), 0);
  EXPECT_STREQ(name, "BRC TEST  DISC") << "trailing blanks go, inner ones stay";
  // The volume space size times 2,048 equals the length of the image make_iso wrote.
  EXPECT_EQ(uint64_t(sectors) * ISO_SECTOR, d.data.size());
  // Both outputs may be null. The descriptor is still checked.
  EXPECT_EQ(iso_volume(mem_read, &d, nullptr, nullptr), 0);

  mem_disc blank = d;
  // Offset 40 of sector 16 is the 32-byte volume identifier. When it is all blanks, the name is
  // empty.
  std::memset(blank.data.data() + 16 * ISO_SECTOR + 40, ' ', 32);
  ASSERT_EQ(iso_volume(mem_read, &blank, name, nullptr), 0);
  EXPECT_STREQ(name, "");

  mem_disc type2 = d;
  // A descriptor type other than 1 is refused.
  type2.data[16 * ISO_SECTOR] = 2;
  EXPECT_EQ(iso_volume(mem_read, &type2, name, nullptr), -1);
  mem_disc misspelt = d;
  // Offset 5 is the last character of "CD001", so the signature no longer matches.
  misspelt.data[16 * ISO_SECTOR + 5] = '2';
  EXPECT_EQ(iso_volume(mem_read, &misspelt, name, nullptr), -1);
  // Only the 16 sectors before the descriptor remain, so reading sector 16 fails.
  mem_disc short_disc{bytes(d.data.begin(), d.data.begin() + 16 * ISO_SECTOR)};
  EXPECT_EQ(iso_volume(mem_read, &short_disc, name, nullptr), -1);
}

TEST(IsoFind, FindsFilesAndFoldersByDiscPath) {
  const bytes cnf = pattern(57, 2);
  const bytes deep = pattern(5000, 3);
  mem_disc d = make_disc({{"SYSTEM.CNF", cnf}, {"SLPM_709.13", pattern(9000, 4)}, {"DATA/SUB/DEEP.BIN", deep}});

  // Every spelling must reach the same extent and the 57-byte length.
  for (const char* path : {"SYSTEM.CNF", "\\SYSTEM.CNF;1", "/system.cnf", "SYSTEM.CNF."}) {
    uint32_t lba = 0, size = 0;
    ASSERT_EQ(iso_find(mem_read, &d, path, &lba, &size), 0) << path;
    EXPECT_EQ(lba, record_of(d, "SYSTEM.CNF;1").extent) << path;
    EXPECT_EQ(size, 57u) << path;
    // The bytes at the returned extent are the file's own contents.
    EXPECT_EQ(bytes(d.data.begin() + uint64_t(lba) * ISO_SECTOR, d.data.begin() + uint64_t(lba) * ISO_SECTOR + size),
              cnf);
  }
  uint32_t lba = 0, size = 0;
  ASSERT_EQ(iso_find(mem_read, &d, "data\\sub/deep.bin;1", &lba, &size), 0);
  EXPECT_EQ(size, deep.size());
  EXPECT_EQ(0, std::memcmp(d.data.data() + uint64_t(lba) * ISO_SECTOR, deep.data(), deep.size()));

  // A folder's path gives the directory's extent, not a file's.
  ASSERT_EQ(iso_find(mem_read, &d, "DATA/SUB", &lba, &size), 0);
  EXPECT_EQ(lba, record_of(d, "DATA/SUB").extent);
  ASSERT_EQ(iso_find(mem_read, &d, "", &lba, &size), 0);
  // The root record sits at offset 156 of the descriptor, and its extent is 2 bytes into it.
  EXPECT_EQ(lba, le_u32(d.data.data() + 16 * ISO_SECTOR + 156 + 2)) << "an empty path is the root";

  // A prefix of a name does not match, and a path that continues past a file fails.
  for (const char* missing : {"NOPE.BIN", "DATA/NOPE.BIN", "DATA/SUB/DEEP.BIN/MORE", "SYSTEM.CN"})
    EXPECT_EQ(iso_find(mem_read, &d, missing, &lba, &size), -1) << missing;
}

TEST(IsoFind, EmptyFolderOnTheWayOrFailedRead) {
  mem_disc d = make_disc({{"DATA/FILE.BIN", pattern(100, 5)}, {"Z.BIN", pattern(10, 6)}});
  uint32_t lba = 0, size = 0;
  mem_disc empty_dir = d;
  // Offset 10 of a record is the data length. Setting DATA's to 0 makes any path through it fail,
  // while a root file is still found.
  le_put_u32(empty_dir.data.data() + record_of(d, "DATA").record_offset + 10, 0);
  EXPECT_EQ(iso_find(mem_read, &empty_dir, "DATA/FILE.BIN", &lba, &size), -1);
  EXPECT_EQ(iso_find(mem_read, &empty_dir, "Z.BIN", &lba, &size), 0);

  mem_disc cut = d;
  // Reads fail from the folder's first sector onwards, so its listing cannot be read.
  cut.fail_from = record_of(d, "DATA").extent;  // the folder's sector cannot be read
  EXPECT_EQ(iso_find(mem_read, &cut, "DATA/FILE.BIN", &lba, &size), -1);
}

TEST(IsoList, ListsEveryFileInDiscOrder) {
  // The tree holds a folder with no files and a 0-byte file. The expected list is the kit's record
  // order, without folders, version or trailing point.
  disc_tree tree = {{"SYSTEM.CNF", pattern(57, 7)},     {"A/ONE.BIN", pattern(3000, 8)},
                    {"A/B/TWO.BIN", pattern(10, 9)},    {"README.", pattern(5, 10)},
                    {"EMPTY/", {}},                     {"ZZZ.DAT", pattern(0, 11)}};
  mem_disc d = make_disc(tree);
  int count = 0;
  auto entries = list_all(d, &count);
  std::vector<std::string> want;
  for (const auto& r : brc_test::iso_records(d.data)) {
    if (r.is_dir) continue;
    std::string p = r.path.substr(0, r.path.find(';'));
    if (!p.empty() && p.back() == '.') p.pop_back();
    want.push_back(p);
  }
  ASSERT_EQ(count, int(want.size()));
  // EMPTY adds no entry, the 0-byte ZZZ.DAT still counts, and "README." is listed as README.
  ASSERT_EQ(count, 5);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(entries[std::size_t(i)].path, want[std::size_t(i)]);
    uint32_t lba = 0, size = 0;
    ASSERT_EQ(iso_find(mem_read, &d, entries[std::size_t(i)].path, &lba, &size), 0);
    EXPECT_EQ(entries[std::size_t(i)].lba, lba);
    EXPECT_EQ(entries[std::size_t(i)].size, size);
  }
  // A file inside a folder is listed where the folder's record stands.
  EXPECT_STREQ(entries[0].path, "A/B/TWO.BIN");
  // Every file under A, including those in A/B, comes before README, because they are listed where
  // A's record stands.
  EXPECT_STREQ(entries[1].path, "A/ONE.BIN");
  EXPECT_STREQ(entries[2].path, "README");
}

TEST(IsoList, CountsBeyondCapacity) {
  // Capacity 64 with 64 files and then 65, to show the count goes past what is stored.
  for (int files : {64, 65}) {
    disc_tree tree;
    for (int i = 0; i < files; ++i) tree.push_back({"F" + std::to_string(100 + i) + ".BIN", pattern(16, uint32_t(i))});
    mem_disc d = make_disc(tree);
    std::vector<iso_entry> entries(65);
    // The 0x5A fill marks entries that iso_list never wrote.
    std::memset(entries.data(), 0x5A, entries.size() * sizeof(iso_entry));
    EXPECT_EQ(iso_list(mem_read, &d, entries.data(), 64), files);
    // F100 plus 63 gives F163, the 64th file and the last one stored.
    EXPECT_STREQ(entries[63].path, "F163.BIN");
    EXPECT_EQ(entries[64].lba, 0x5A5A5A5Au) << "nothing stored beyond the capacity";
    // With null entries and max 0, files are only counted.
    EXPECT_EQ(iso_list(mem_read, &d, nullptr, 0), files) << "a count with no room at all";
  }
}

TEST(IsoList, DepthLimit) {
  std::string eight;
  for (int i = 1; i <= 8; ++i) eight += "D" + std::to_string(i) + "/";
  // D1 is walked at depth 1 and D8 at depth 8, the deepest level allowed.
  mem_disc ok = make_disc({{eight + "IN.BIN", pattern(10, 1)}});
  int count = 0;
  auto entries = list_all(ok, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(entries[0].path, eight + "IN.BIN");

  mem_disc too_deep = make_disc({{eight + "D9/IN.BIN", pattern(10, 1)}});
  list_all(too_deep, &count);
  EXPECT_EQ(count, -1);
  // The depth check comes before the empty-directory return in the walk, so an empty D9 still
  // fails.
  mem_disc empty_ninth = make_disc({{eight + "D9/", {}}});
  list_all(empty_ninth, &count);
  EXPECT_EQ(count, -1) << "a ninth level fails even when it holds nothing";
}

TEST(IsoList, PathLengthLimit) {
  std::string dirs;
  // Four 25-character folders with their separators take 104 characters.
  for (char c : {'A', 'B', 'C', 'D'}) dirs += std::string(25, c) + "/";
  for (int len : {126, 127}) {
    // With len 126, 22 F characters fill the name after the 104-character prefix.
    std::string path = dirs + std::string(std::size_t(len) - dirs.size(), 'F');
    ASSERT_EQ(path.size(), std::size_t(len));
    mem_disc d = make_disc({{path, pattern(10, 1)}});
    int count = 0;
    auto entries = list_all(d, &count);
    if (len == 126) {
      ASSERT_EQ(count, 1);
      EXPECT_EQ(entries[0].path, path);
    } else {
      EXPECT_EQ(count, -1);
    }
  }
}

TEST(IsoList, DamagedRecordsFailTheWholeListing) {
  mem_disc d = make_disc({{"A.BIN", pattern(10, 1)}, {"DIR/B.BIN", pattern(10, 2)}, {"C.BIN", pattern(10, 3)}});
  const auto& rec = record_of(d, "DIR/B.BIN;1");
  int count = 0;
  uint32_t lba = 0, size = 0;

  mem_disc short_record = d;
  // 20 is below the 34-byte fixed part of a directory record.
  short_record.data[rec.record_offset] = 20;
  list_all(short_record, &count);
  EXPECT_EQ(count, -1) << "a record of 20 bytes";
  EXPECT_EQ(iso_find(mem_read, &short_record, "DIR/B.BIN", &lba, &size), -1);

  // The name runs past its record: never read beyond it.
  mem_disc overrun = d;
  uint8_t* r = overrun.data.data() + rec.record_offset;
  // Gives a name one byte longer than the record holds. A 44-byte record gets a length of 12,
  // which needs 45 bytes.
  r[32] = uint8_t(r[0] - 33 + 1);
  list_all(overrun, &count);
  EXPECT_EQ(count, -1) << "a name past its record";
  EXPECT_EQ(iso_find(mem_read, &overrun, "DIR/B.BIN", &lba, &size), -1);

  // A record running past the end of its sector: fill the rest of the folder's sector with
  // records of 255 bytes until the last one cannot fit.
  mem_disc past_end = d;
  // Rounds the record offset down to the start of its sector.
  std::size_t sector = rec.record_offset / ISO_SECTOR * ISO_SECTOR;
  std::size_t at = rec.record_offset;
  while (past_end.data[at] != 0) at += past_end.data[at];
  // Each slot is overwritten with a 255-byte record named X. The loop stops after writing a record
  // that runs past the end of the sector, so that record is left in place.
  for (;;) {
    uint8_t* p = past_end.data.data() + at;
    std::memset(p, 0, 34);
    p[0] = 255;
    p[32] = 1;
    p[33] = 'X';
    if (at + 255 > sector + ISO_SECTOR) break;
    at += 255;
  }
  list_all(past_end, &count);
  EXPECT_EQ(count, -1) << "a record past its sector";

  mem_disc unreadable = d;
  // The folder's sectors fail to read, so the listing fails even though the root was read.
  unreadable.fail_from = record_of(d, "DIR").extent;
  list_all(unreadable, &count);
  EXPECT_EQ(count, -1) << "a folder that cannot be read";
}

// Directory records that lead to a directory already walked, or into its sectors, make the walk
// repeat itself; 40 records per level all leading back to the root would take 40^8 walks of it
// before the depth limit. Such a file system is damaged: refused, with each directory sector read
// at most once. Finding a path does not walk the tree and still works.
TEST(IsoList, DirectoriesReachedTwiceAreRefused) {
  mem_disc d = make_disc({{"A/X.BIN", pattern(10, 1)}, {"B/Y.BIN", pattern(10, 2)}, {"C.BIN", pattern(10, 3)}},
                         {.pad = false});
  // Copied, since the next record_of call refills the vector the reference points into.
  const auto a = record_of(d, "A");
  const auto b = record_of(d, "B");
  int count = 0;
  list_all(d, &count);
  ASSERT_EQ(count, 3);

  struct row {
    const char* name;
    uint32_t extent;
    uint32_t size;
  };
  const row rows[] = {
      {"B shares A's sectors", a.extent, a.size},
      {"B starts where A does and runs on", a.extent, a.size + ISO_SECTOR},
      {"B runs into A's first sector", a.extent - 1, 2 * ISO_SECTOR},
      {"B is the root", le_u32(d.data.data() + 16 * ISO_SECTOR + 156 + 2), b.size},
  };
  for (const row& r : rows) {
    mem_disc bad = d;
    // Offset 2 is the record's extent and offset 10 its data length. Both are rewritten as
    // little-endian values.
    le_put_u32(bad.data.data() + b.record_offset + 2, r.extent);
    le_put_u32(bad.data.data() + b.record_offset + 10, r.size);
    list_all(bad, &count);
    EXPECT_EQ(count, -1) << r.name;
    uint32_t lba = 0, size = 0;
    // Finding a path keeps no record of sectors already seen, so A/X.BIN is still found.
    EXPECT_EQ(iso_find(mem_read, &bad, "A/X.BIN", &lba, &size), 0) << r.name;
  }

  // Every root record a folder, each leading back to the root.
  brc_test::disc_tree many;
  // Forty empty folders in the root.
  for (int i = 0; i < 40; ++i) many.push_back({"S" + std::to_string(10 + i) + "/", {}});
  mem_disc loop = make_disc(many, {.pad = false});
  const uint32_t root_lba = le_u32(loop.data.data() + 16 * ISO_SECTOR + 156 + 2);
  const uint32_t root_size = le_u32(loop.data.data() + 16 * ISO_SECTOR + 156 + 10);
  // Every record the kit reports is a folder here, and each one is pointed back at the root.
  for (const auto& r : brc_test::iso_records(loop.data)) {
    le_put_u32(loop.data.data() + r.record_offset + 2, root_lba);
    le_put_u32(loop.data.data() + r.record_offset + 10, root_size);
  }
  list_all(loop, &count);
  EXPECT_EQ(count, -1);
  // One sector for the descriptor plus at most the root's sectors. The root is claimed once, and
  // the first record leading back to it stops the walk.
  EXPECT_LE(loop.reads, 1 + uint64_t(root_size) / ISO_SECTOR + 1) << "the volume descriptor and the root, once";
}

}  // namespace iso9660_test
