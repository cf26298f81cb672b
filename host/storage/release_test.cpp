/*
 * Tests the release tables and their lookups against fixed expectations: lookup by id and by
 * value, disc-path matching, that each release lists its boot program and SYSTEM.CNF, that no two
 * items share a sector or a name, that digests are well formed, and that the list text is cut and
 * terminated as release.h promises. Several tests loop over brc_releases, so they also check any
 * edit made to the tables in release.cpp.
 */
#include "host/storage/release.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace release_test {

// These pointers depend on the table's KR-then-JP order.
const release* const kr = &brc_releases[0];
const release* const jp = &brc_releases[1];

TEST(Release, ById) {
  struct Case {
    const char* id;
    const release* expected;
  };
  // Lower case, a prefix, a trailing space, the empty string and null must all miss, because the
  // lookup is exact.
  const Case cases[] = {
      {"KR", kr}, {"JP", jp}, {"kr", nullptr}, {"jp", nullptr}, {"K", nullptr}, {"KR ", nullptr}, {"", nullptr}, {nullptr, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(release_by_id(c.id), c.expected) << (c.id ? c.id : "(null)");
}

TEST(Release, Value) {
  EXPECT_EQ(release_value(kr), 1);
  EXPECT_EQ(release_value(jp), 2);
  EXPECT_EQ(release_value(nullptr), 0);
  // The release this build was configured for carries the value the build defines for it.
  EXPECT_EQ(release_value(release_by_id(BRC_RELEASE_ID)), BRC_RELEASE_VALUE);
  for (int value : {1, 2}) EXPECT_EQ(release_value(release_by_value(value)), value);
  for (int value : {0, 3, -1}) EXPECT_EQ(release_by_value(value), nullptr) << value;
}

TEST(Release, NamesOfEachRelease) {
  EXPECT_STREQ(kr->language, "Korean");
  EXPECT_STREQ(jp->language, "Japanese");
  EXPECT_STREQ(kr->system_dir, "BKSLPM-70913BRC");
  EXPECT_STREQ(jp->system_dir, "BISLPS-28846BRC");
}

TEST(Release, FileByDiscPath) {
  struct Case {
    const release* r;
    const char* path;
    int index;  // into r->items, or -1 for none (KR's CDDATA.BIN is its ninth item, index 8)
  };
  // The matches show paths compared as iso_path_eq does: ignoring case, leading slashes or
  // backslashes, a ";1" version and a trailing dot. A name without its extension, or one from the
  // other release, misses.
  const Case cases[] = {
      {kr, "/cddata.bin;1", 8},
      {kr, "\\CDDATA.BIN.", 8},
      {kr, "CDDATA.TBL", 7},
      {kr, "SLPM_709.13", 10},
      {kr, "CDDATA", -1},
      {kr, "", -1},
      {jp, "SLPM_709.13", -1},
      {jp, "slps_288.46;1", 1},
      {jp, "CDDATA.TBL", -1},
      {jp, "//cddata.bin", 9},
  };
  for (const Case& c : cases) {
    // The expected value is the table entry's own address, so a different item that happens to
    // have the same name would not pass.
    const release_item* expected = c.index < 0 ? nullptr : &c.r->items[c.index];
    EXPECT_EQ(release_file(c.r, c.path), expected) << c.r->id << " " << c.path;
  }
  EXPECT_EQ(release_file(nullptr, "SYSTEM.CNF"), nullptr);
  EXPECT_EQ(release_file(kr, nullptr), nullptr);
}

TEST(Release, BootProgramAndSystemCnfAreItems) {
  for (const release& r : brc_releases) {
    EXPECT_NE(release_file(&r, r.boot), nullptr) << r.id;
    EXPECT_NE(release_file(&r, "SYSTEM.CNF"), nullptr) << r.id;
  }
}

// The index of the first item whose sectors run into another's, or -1.
int first_overlap(const release_item* items, uint64_t count) {
  std::vector<const release_item*> order;
  for (uint64_t i = 0; i < count; ++i) order.push_back(&items[i]);
  // With the pointers sorted by first sector, each file needs checking only against the one that
  // follows it.
  std::sort(order.begin(), order.end(), [](auto a, auto b) { return a->lba < b->lba; });
  for (size_t i = 1; i < order.size(); ++i) {
    // The end sector is the start plus the size rounded up to whole 2048-byte sectors; e.g. lba 10
    // and 2049 bytes give 10 + 2 = 12, past B's sector 11.
    const uint64_t end = uint64_t(order[i - 1]->lba) + (uint64_t(order[i - 1]->size) + 2047) / 2048;
    // Pointer difference turns the sorted entry back into its index in the caller's array.
    if (end > order[i]->lba) return int(order[i] - items);
  }
  return -1;
}

TEST(Release, NoTwoItemsShareASector) {
  // The check itself: a file of 2,049 bytes takes two sectors, one of 2,048 bytes only one.
  const release_item fits[] = {{"A", 10, 2048, ""}, {"B", 11, 1, ""}};
  const release_item spills[] = {{"A", 10, 2049, ""}, {"B", 11, 1, ""}};
  const release_item same_start[] = {{"A", 10, 1, ""}, {"B", 10, 1, ""}};
  ASSERT_EQ(first_overlap(fits, 2), -1);
  ASSERT_EQ(first_overlap(spills, 2), 1);
  // Only inequality is asserted: std::sort is not stable, so which of two items starting at sector
  // 10 gets reported can vary.
  ASSERT_NE(first_overlap(same_start, 2), -1);

  for (const release& r : brc_releases) {
    EXPECT_EQ(first_overlap(r.items, r.count), -1) << r.id;
    // A zero-size item would take no sectors and so could never fail the overlap check.
    for (uint64_t i = 0; i < r.count; ++i) EXPECT_GT(r.items[i].size, 0u) << r.id << " " << r.items[i].name;
  }
}

// Because release_file returns the first match, an item whose name also matched an earlier one
// would come back as the earlier pointer.
TEST(Release, NoTwoItemsNameTheSameFile) {
  for (const release& r : brc_releases)
    for (uint64_t i = 0; i < r.count; ++i)
      EXPECT_EQ(release_file(&r, r.items[i].name), &r.items[i]) << r.id << " " << r.items[i].name;
}

// Whatever digests this build was given, each is well formed, and the release says it has them
// exactly when no item lacks one.
TEST(Release, Digests) {
  for (const release& r : brc_releases) {
    bool all = true;
    for (uint64_t i = 0; i < r.count; ++i) {
      const std::string hex = r.items[i].sha256;
      all = all && !hex.empty();
      if (hex.empty()) continue;
      EXPECT_EQ(hex.size(), 64u) << r.id << " " << r.items[i].name;
      EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << r.id << " " << r.items[i].name;
    }
    // This holds for a build with or without digests: release_has_digests must be true exactly
    // when no item's digest is empty.
    EXPECT_EQ(release_has_digests(&r), all) << r.id;
  }
  EXPECT_FALSE(release_has_digests(nullptr));
}

TEST(Release, List) {
  const std::string line1 = "  Bramble Circuit (Korea), SLPM-709.13\n";
  const std::string line2 = "  Bramble Circuit (Japan), SLPS-288.46\n";
  struct Case {
    size_t size;
    std::string expected;
  };
  // The sizes sit around each line's length: one byte more than the text keeps it whole, exactly
  // its length loses the newline, and size 1 leaves only the terminator.
  const Case cases[] = {
      {256, line1 + line2},
      {line1.size() + line2.size() + 1, line1 + line2},
      {line1.size() + line2.size(), line1 + line2.substr(0, line2.size() - 1)},  // the second line is cut
      {line1.size() + 1, line1},
      {line1.size(), line1.substr(0, line1.size() - 1)},  // the first is cut, the second not begun
      {10, line1.substr(0, 9)},
      {1, ""},
  };
  for (const Case& c : cases) {
    // Eight guard bytes past the stated size reveal any write beyond it.
    std::vector<char> buf(c.size + 8, '#');
    release_list(buf.data(), c.size);
    const auto end = std::find(buf.begin(), buf.begin() + long(c.size), '\0');
    ASSERT_NE(end, buf.begin() + long(c.size)) << "size " << c.size << ": not terminated";
    EXPECT_EQ(std::string(buf.begin(), end), c.expected) << "size " << c.size;
    EXPECT_EQ(std::count(buf.begin() + long(c.size), buf.end(), '#'), 8) << "size " << c.size << ": wrote past the end";
  }

  char untouched[4] = {'#', '#', '#', '#'};
  // With size 0 not even a terminator may be written.
  release_list(untouched, 0);
  EXPECT_EQ(std::string(untouched, 4), "####");

  // Any table can be listed, a test's own included.
  const release mine[] = {{.id = "T1", .product = "TEST-001", .title = "Test Disc", .language = "Test",
                           .boot = "TEST_001.00", .system_dir = "BTTEST-001BRC", .items = nullptr, .count = 0}};
  // A table with no items can still be listed, since only the title and product are read.
  char out[64];
  release_list(out, sizeof out, mine);
  EXPECT_STREQ(out, "  Test Disc, TEST-001\n");
}

}  // namespace release_test
