// Binding entries to pictures: the three notes, one read for a run of entries of one file, the
// index and its lookups, duplicate keys.
#include "host/overlay/bind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/common/message.h"
#include "host/overlay/picture_kit.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"

namespace bind_test {

using namespace overlay_test;

struct text_deleter {
  void operator()(tl_text* t) const { tl_free(t); }
};
using text_ptr = std::unique_ptr<tl_text, text_deleter>;

// File 0: two pictures (000 a 4x2 PSMT8, 001 a 3x3 PSMT4); file 1: the same 4x2 picture again;
// file 2: zeros, no picture; file 3: past the end of the disc.
class Bind : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes file0 = offset_table({12, 12 + 16 + 8});
    file0.insert(file0.end(), a.begin(), a.end());
    file0.insert(file0.end(), b.begin(), b.end());
    bytes file1 = offset_table({8});
    file1.insert(file1.end(), a.begin(), a.end());
    for (uint32_t k = 0; k < 5; ++k) table[k] = {k, 0};
    disc.put(kArchive, file0);
    disc.put(kArchive + 1, file1);
    disc.size_sectors = kArchive + 3;
  }
  text_ptr load(const std::string& entries) {
    brc_test::write_file(dir.file("main.lang"), "brc-lang 1\nlang en\n[g]\nreleases KR\n" + entries);
    char msg[512] = "";
    text_ptr t(tl_open(TL_RELEASE_KR, dir.file("main.lang").c_str(), nullptr, msg, sizeof msg));
    EXPECT_NE(t, nullptr) << msg;
    return t;
  }
  int bind(tl_text* t, uint32_t file_count = 4) {
    return tl_bind(t, &fake_disc::read, &disc, kArchive, table.data(), file_count, notes.sink());
  }
  uint64_t key_of(const bytes& pic) {
    indexed_picture p;
    EXPECT_EQ(load_picture(pic.data(), pic.size(), 0, &p), 0);
    std::free(p.pixels);
    return p.key;
  }

  static constexpr uint32_t kArchive = 50;
  const bytes a = picture(TL_PSMT8, 0x0F, 4, 2, {}, {0, 1, 2, 3, 4, 5, 6, 7});
  const bytes b = picture(TL_PSMT4, 0x0F, 3, 3, {}, {0x10, 0x32, 0x54, 0x76, 0x08});
  brc_test::temp_dir dir;
  fake_disc disc;
  std::vector<tl_file_row> table = std::vector<tl_file_row>(TL_TABLE_ROWS, tl_file_row{0, 0});
  brc_test::captured_notes notes;
};

TEST_F(Bind, NotesEveryEntryLeftUnbound) {
  auto t = load("0/000 A\n0/001 B\n0/002 C\n9/000 D\n3/000 E\n3/001 F\n0/000 G\n2/000 H\n1/000 I\n");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(bind(t.get()), 4);
  EXPECT_EQ(notes.text(),
            "0/002: not an indexed picture\n"
            "9/000: no such file on this disc\n"
            "3: cannot read the file\n"
            "2/000: not an indexed picture\n");
  // Reads: file 0, file 3 (once for both of its entries), file 0 again, file 2, file 1.
  EXPECT_EQ(disc.calls, 5);
  const bool bound[] = {true, true, false, false, false, false, true, false, true};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(t->entries[i].pixels != nullptr, bound[i]) << i;
  EXPECT_EQ(t->entries[1].format, TL_PSMT4);
  EXPECT_EQ(t->entries[1].width, 3u);
  EXPECT_EQ(t->entries[1].pixels[4], 0x08);
  EXPECT_EQ(t->entries[2].format, 0u);
}

TEST_F(Bind, IndexFindsTheFirstEntryOfAKey) {
  auto t = load("2/000 None\n1/000 Second copy\n0/001 Four-bit\n0/000 First copy\n");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(bind(t.get()), 3);
  EXPECT_EQ(t->index_size, 64u);
  const uint64_t ka = key_of(a), kb = key_of(b);
  EXPECT_EQ(tl_find(t.get(), ka, TL_PSMT8, 4, 2), 1);  // both copies are bound; the first one is found
  EXPECT_EQ(tl_find(t.get(), kb, TL_PSMT4, 3, 3), 2);
  EXPECT_EQ(tl_find(t.get(), ka, TL_PSMT8, 2, 4), -1);  // the key alone is not enough
  EXPECT_EQ(tl_find(t.get(), ka, TL_PSMT4, 4, 2), -1);
  EXPECT_EQ(tl_find(t.get(), ka ^ 1, TL_PSMT8, 4, 2), -1);
  // Binding again drops the earlier pictures; without files nothing is bound and nothing is found.
  EXPECT_EQ(bind(t.get(), 0), 0);
  EXPECT_EQ(t->entries[1].pixels, nullptr);
  EXPECT_EQ(tl_find(t.get(), ka, TL_PSMT8, 4, 2), -1);
}

TEST_F(Bind, IndexGrowsWithTheEntries) {
  std::string entries;
  for (int i = 0; i < 40; ++i) entries += "1/000 Copy " + std::to_string(i) + "\n";
  auto t = load(entries);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(bind(t.get()), 40);
  EXPECT_EQ(t->index_size, 128u);
  EXPECT_EQ(disc.calls, 1);
  EXPECT_EQ(tl_find(t.get(), key_of(a), TL_PSMT8, 4, 2), 0);
}

}  // namespace bind_test
