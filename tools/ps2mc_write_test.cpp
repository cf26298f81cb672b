// Writing card images: a new formatted card byte by byte, writing and replacing save directories,
// space accounting and saving the image.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/storage/fs.h"
#include "testing/disc_kit.h"
#include "testing/save_kit.h"
#include "tools/ps2mc.h"
#include "tools/ps2mc_kit.h"

namespace {

using brc_test::bytes;
using brc_test::pattern;
using namespace ps2mc_kit;

constexpr char kKR[] = "BKSLPM-70913BRC";

// Every test's save directory name; the writer's error messages quote it verbatim.
card_ptr new_card() {
  fixed_time clock;
  ps2mc* card = nullptr;
  char msg[256] = "";
  EXPECT_EQ(ps2mc_create(&card, msg, sizeof msg), 0) << msg;
  return card_ptr(card);
}

// Returns "ok" on success or the writer's own error text, so tests compare messages directly; a
// nonzero replace lets a directory of the same name be overwritten instead of refused.
std::string write(ps2mc* card, const save_dir& dir, int replace = 0) {
  fixed_time clock;
  char msg[512] = "";
  return ps2mc_write_dir(card, &dir, replace, msg, sizeof msg) == 0 ? "ok" : msg;
}

// The Hamming code straight from its definition, one bit at a time: the reference for the pages.
void reference_ecc(const uint8_t* chunk, uint8_t out[3]) {
  // Per byte, column gathers the parities of six bit groups into bits 0–2 and 4–6, and a byte of
  // odd parity flips line0 by its inverted index and line1 by its index. For an all-zero chunk no
  // parity is set, so the result is the start values 0x77, 0x7F, 0x7F.
  int column = 0x77, line0 = 0x7F, line1 = 0x7F;
  for (int i = 0; i < 128; ++i) {
    const int b = chunk[i];
    auto par = [&](int mask) {
      int p = 0;
      for (int bit = 0; bit < 8; ++bit) p ^= (b & mask) >> bit & 1;
      return p;
    };
    column ^= par(0x55) | par(0x33) << 1 | par(0x0F) << 2 | par(0xAA) << 4 | par(0xCC) << 5 | par(0xF0) << 6;
    if (par(0xFF)) {
      // Since i < 128, ~i & 0xFF always has bit 7 set; out[1] keeps only the low 7 bits.
      line0 ^= ~i & 0xFF;
      line1 ^= i;
    }
  }
  out[0] = uint8_t(column);
  out[1] = uint8_t(line0 & 0x7F);
  out[2] = uint8_t(line1);
}

// Every page's spare bytes: the code of its four chunks, then 0xFF; the first page that is wrong.
int64_t first_bad_ecc_page(const ps2mc* card) {
  for (uint64_t p = 0; p < card->pages; ++p) {
    // A page is 528 bytes: 512 data bytes, then 16 spare bytes. The 12 code bytes of its four
    // 128-byte chunks come first, and the last 4 must stay 0xFF.
    const uint8_t* page = card->data.data() + p * 528;
    uint8_t want[16];
    std::memset(want, 0xFF, sizeof want);
    for (int k = 0; k < 4; ++k) reference_ecc(page + 128 * k, want + 3 * k);
    if (std::memcmp(page + 512, want, 16) != 0) return int64_t(p);
  }
  return -1;
}

TEST(Ps2mcCreate, FormattedCard) {
  card_ptr card = new_card();
  ASSERT_NE(card, nullptr);
  // 8192 clusters of two 528-byte pages give 16384 × 528 = 8650752 bytes.
  EXPECT_EQ(card->data.size(), 8650752u);
  const uint8_t* sb = card->data.data();
  struct field {
    uint32_t at;
    bytes value;
  };
  auto u32 = [](uint32_t v) { return bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; };
  auto str = [](const char* s, std::size_t n) {
    bytes b(n, 0);
    std::memcpy(b.data(), s, std::strlen(s));
    return b;
  };
  bytes ifc = u32(8);
  ifc.resize(128, 0);
  // The field sizes must add up to exactly 512, the data part of page 0. The covered check below
  // makes sure no superblock byte goes unchecked.
  const field fields[] = {
      {0x00, str("Sony PS2 Memory Card Format ", 28)},
      {0x1C, str("1.2.0.0", 12)},
      {0x28, {0x00, 0x02, 0x02, 0x00, 0x10, 0x00, 0x00, 0xFF}},
      {0x30, u32(8192)},
      {0x34, u32(41)},
      {0x38, u32(8135)},
      {0x3C, u32(0)},
      {0x40, u32(1023)},
      {0x44, u32(1022)},
      {0x48, bytes(8, 0)},
      {0x50, ifc},
      {0xD0, bytes(128, 0xFF)},
      {0x150, {0x02, 0x2B, 0x00, 0x00}},
      {0x154, u32(1024)},
      {0x158, u32(256)},
      {0x15C, u32(8)},
      {0x160, u32(0xFFFFFFFF)},
      {0x164, bytes(12, 0)},
      {0x170, u32(8001)},
      {0x174, bytes(12, 0)},
      {0x180, u32(0xFFFFFFFF)},
      {0x184, u32(0)},
      {0x188, bytes(120, 0xFF)},
  };
  uint32_t covered = 0;
  for (const field& f : fields) {
    EXPECT_EQ(bytes(sb + f.at, sb + f.at + f.value.size()), f.value) << std::hex << f.at;
    covered += uint32_t(f.value.size());
  }
  EXPECT_EQ(covered, 512u) << "the table covers the page";

  // The indirect FAT (physical cluster 8) and the FAT (9..40), read as the card's geometry gives them.
  auto word = [&](uint32_t cluster, uint32_t k) {
    // Cluster c starts at page 2c, and a page holds 128 words, so word k sits at page 2c + k/128,
    // byte (k%128)*4. For example, cluster 8 with k = 130 is page 17, byte 8.
    return le_u32(card->data.data() + (uint64_t(cluster) * 2 + k / 128) * 528 + (k % 128) * 4);
  };
  // Only the first 32 indirect entries are used, naming FAT clusters 9..40; 32 clusters of 256
  // words cover all 8192 FAT entries.
  for (uint32_t k = 0; k < 256; ++k) ASSERT_EQ(word(8, k), k < 32 ? 9 + k : 0xFFFFFFFFu) << k;
  // Entry 0 (the root) and entries from 8135 (the 0x38 field) upward hold 0xFFFFFFFF. The 8134
  // entries 1..8134 hold 0x7FFFFFFF, matching the 8134 KB that ps2mc_free_kb reports below.
  for (uint32_t n = 0; n < 8192; ++n)
    ASSERT_EQ(word(9 + n / 256, n % 256), n == 0 || n >= 8135 ? 0xFFFFFFFFu : 0x7FFFFFFFu) << n;

  card_time now;
  save_ps2_time(kFixedSeconds, &now);
  // The root is allocatable cluster 0, which is physical cluster 41 (the 0x34 field). Its two
  // entries are therefore pages 82 and 83, one 512-byte entry per page.
  const uint8_t* dot = card->data.data() + 82 * 528;
  const uint8_t* dotdot = card->data.data() + 83 * 528;
  for (const uint8_t* e : {dot, dotdot}) {
    EXPECT_EQ(std::memcmp(e + 0x08, &now, 8), 0);
    EXPECT_EQ(std::memcmp(e + 0x18, &now, 8), 0);
    EXPECT_EQ(le_u32(e + 0x10), 0u);
    EXPECT_EQ(le_u32(e + 0x14), 0u);
  }
  EXPECT_EQ(le_u16(dot), 0x8427);
  // A length of 2 means the root holds only "." and "..".
  EXPECT_EQ(le_u32(dot + 4), 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(dot + 0x40), ".");
  EXPECT_EQ(le_u16(dotdot), 0xA426);
  EXPECT_EQ(le_u32(dotdot + 4), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(dotdot + 0x40), "..");
  EXPECT_EQ(bytes(dot + 0x60, dot + 512), bytes(416, 0));
  EXPECT_EQ(card->data[84 * 528], 0xFF) << "clusters past the root are erased";

  EXPECT_EQ(first_bad_ecc_page(card.get()), -1);
  EXPECT_EQ(ps2mc_free_kb(card.get()), 8134);
  EXPECT_EQ(card->spare, 16u);
  EXPECT_EQ(card->alloc_end, 8135u);
  char names[4][32];
  EXPECT_EQ(ps2mc_list(card.get(), names, 4), 0);
  // A second card made separately must match byte for byte, timestamps included.
  card_ptr again = new_card();
  EXPECT_EQ(again->data, card->data) << "the same clock makes the same card";
}

// A directory whose files and the directory itself carry times.
save_dir timed_dir(const char* name, const std::vector<std::size_t>& sizes) {
  save_dir dir;
  save_dir_init(&dir, name);
  const card_time t{0, 1, 2, 3, 4, 5, 2001};
  dir.created = dir.modified = t;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // Each file's pattern is seeded by its position plus one, so files of equal size still differ
    // and a swapped file fails the comparison.
    const bytes data = pattern(sizes[i], uint32_t(i + 1));
    EXPECT_EQ(save_dir_put(&dir, ("file" + std::to_string(i)).c_str(), SAVE_FILE_ATTRIBUTE, &t, &t, data.data(),
                           uint32_t(data.size())),
              0);
  }
  return dir;
}

TEST(Ps2mcWrite, SixKilobyteExample) {
  card_ptr card = new_card();
  // Sizes 100, 2048 and 0 take 1, 2 and 0 clusters. The directory's five entries (".", "..", three
  // files) take three more at two per cluster, giving 6. The root's third entry needs its second
  // cluster, so 7 KB in all.
  save_dir dir = timed_dir(kKR, {100, 2048, 0});
  ASSERT_EQ(write(card.get(), dir), "ok");
  // 6 KB, and the root's second cluster for its third entry.
  EXPECT_EQ(ps2mc_free_kb(card.get()), 8134 - 6 - 1);
  EXPECT_EQ(first_bad_ecc_page(card.get()), -1);
  // After "." and "..", the new directory becomes the root's entry 2.
  ASSERT_EQ(root_index(card.get(), kKR), 2);
  const uint8_t* in_root = root_entry(card.get(), 2);
  EXPECT_EQ(le_u16(in_root), 0x8427);
  EXPECT_EQ(le_u32(in_root + 4), 5u);
  EXPECT_EQ(le_u32(root_entry(card.get(), 0) + 4), 3u) << "the root grew by one entry";
  const uint32_t first = le_u32(in_root + 0x10);
  // first is the directory's first cluster; its entry 0 is the directory's "." entry, which points
  // back to the root.
  const uint8_t* self = dir_entry(card.get(), first, 0);
  EXPECT_EQ(le_u32(self + 0x10), 0u) << "the root's cluster";
  EXPECT_EQ(le_u32(self + 0x14), 2u) << "its index in the root";
  EXPECT_EQ(le_u32(dir_entry(card.get(), first, 4) + 0x10), 0xFFFFFFFFu) << "the empty file has no cluster";
  EXPECT_EQ(le_u32(dir_entry(card.get(), first, 4) + 4), 0u);
  // Five entries in three clusters: the second half of the last one is padding.
  EXPECT_EQ(dir_entry(card.get(), first, 5)[0], 0xFF);

  {
    save_dir back;
    save_dir_init(&back, nullptr);
    char msg[256] = "";
    // Reading back must return the same bytes and times that went in, in the same file order.
    ASSERT_EQ(ps2mc_read_dir(card.get(), kKR, &back, msg, sizeof msg), 0) << msg;
    ASSERT_EQ(back.file_count, 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(back.files[i].data, dir.files[i].data);
      EXPECT_EQ(std::memcmp(&back.files[i].created, &dir.files[i].created, 8), 0);
    }
    EXPECT_EQ(std::memcmp(&back.modified, &dir.modified, 8), 0);
    save_dir_free(&back);
  }
  save_dir_free(&dir);
}

TEST(Ps2mcWrite, ExactlyTheNeededSpaceRefuses) {
  save_dir dir = timed_dir(kKR, {100, 2048, 0});
  for (int spare_kb : {0, 1}) {
    card_ptr card = new_card();
    // Take clusters from the top until 6 (+1) remain free.
    for (uint32_t n = 7 + uint32_t(spare_kb); n <= 8134; ++n) set_fat(card.get(), n, 0xFFFFFFFF);
    ASSERT_EQ(ps2mc_free_kb(card.get()), 6 + spare_kb);
    // Six free clusters are one short, because the root also needs its second cluster. Only the 7
    // KB case succeeds, while the refusal message quotes 6 KB for both figures.
    if (spare_kb)
      EXPECT_EQ(write(card.get(), dir), "ok");
    else
      EXPECT_EQ(write(card.get(), dir), std::string("the card has 6 KB free, and ") + kKR + " needs 6 KB");
  }
  save_dir_free(&dir);
}

TEST(Ps2mcWrite, ReplacingFreesTheOldChains) {
  card_ptr card = new_card();
  auto big = brc_test::perfect_save(kKR);
  save_dir small = timed_dir(kKR, {100, 2048, 0});
  ASSERT_EQ(write(card.get(), *big), "ok");
  const int after_big = ps2mc_free_kb(card.get());
  // 3 + 1 + 61 + 6 = 71 clusters for the save, plus the root's second cluster, leaves 8134 − 72 =
  // 8062.
  EXPECT_EQ(after_big, 8134 - (3 + 1 + 61 + 6) - 1);
  // Without replace the write is refused and allocates nothing, so free space is unchanged.
  EXPECT_EQ(write(card.get(), small), std::string("the card already holds ") + kKR + " (replace it to overwrite it)");
  EXPECT_EQ(ps2mc_free_kb(card.get()), after_big);
  // Replacing with the same save frees its old chains and takes equally long ones, so the free
  // count ends where it was.
  ASSERT_EQ(write(card.get(), *big, 1), "ok");
  EXPECT_EQ(ps2mc_free_kb(card.get()), after_big);
  // Replacing with the smaller save returns free space to the figure of a fresh card holding only
  // that save.
  ASSERT_EQ(write(card.get(), small, 1), "ok");
  EXPECT_EQ(ps2mc_free_kb(card.get()), 8134 - 6 - 1);
  EXPECT_EQ(le_u32(root_entry(card.get(), 0) + 4), 3u) << "replaced in its own slot";
  EXPECT_EQ(first_bad_ecc_page(card.get()), -1);
  save_dir_free(&small);
}

TEST(Ps2mcWrite, FreeSlotKeepsTheRootLength) {
  card_ptr card = new_card();
  std::vector<save_dir> dirs;
  for (const char* name : {"A", "B", "C", "D", "E"}) dirs.push_back(timed_dir(name, {10}));
  // A, B and C land at root slots 2, 3 and 4, making the root length 5.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(write(card.get(), dirs[i]), "ok");
  EXPECT_EQ(le_u32(root_entry(card.get(), 0) + 4), 5u);
  // B is deleted the way a PS2 deletes: its entry loses the exists bit.
  uint8_t* b = root_entry(card.get(), 3);
  le_put_u16(b, le_u16(b) & 0x7FFF);
  // D takes B's freed slot 3 instead of appending, so the length stays 5. E then finds no free
  // slot and appends at 5, making the length 6.
  ASSERT_EQ(write(card.get(), dirs[3]), "ok");
  EXPECT_EQ(root_index(card.get(), "D"), 3);
  EXPECT_EQ(le_u32(root_entry(card.get(), 0) + 4), 5u);
  ASSERT_EQ(write(card.get(), dirs[4]), "ok");
  EXPECT_EQ(root_index(card.get(), "E"), 5);
  EXPECT_EQ(le_u32(root_entry(card.get(), 0) + 4), 6u);
  char names[8][32];
  // Listing follows slot order, giving A, D, C and E, so D comes second.
  ASSERT_EQ(ps2mc_list(card.get(), names, 8), 4);
  EXPECT_STREQ(names[1], "D");
  EXPECT_EQ(first_bad_ecc_page(card.get()), -1);
  for (save_dir& d : dirs) save_dir_free(&d);
}

TEST(Ps2mcWrite, TimesAndModesFilledIn) {
  card_ptr card = new_card();
  save_dir dir;
  save_dir_init(&dir, kKR);
  const bytes data = pattern(5, 1);
  // Attribute 0 and null times leave the writer to fill them in: times come from the clock, and
  // the file gets mode 0x8497.
  ASSERT_EQ(save_dir_put(&dir, "x", 0, nullptr, nullptr, data.data(), 5), 0);
  ASSERT_EQ(write(card.get(), dir), "ok");
  card_time now;
  save_ps2_time(kFixedSeconds, &now);
  const uint32_t first = le_u32(root_entry(card.get(), 2) + 0x10);
  // The root's entry, the directory's "." and its first file (entry 2) must all carry the clock's
  // time in both time fields.
  for (const uint8_t* e : {root_entry(card.get(), 2), dir_entry(card.get(), first, 0), dir_entry(card.get(), first, 2)}) {
    EXPECT_EQ(std::memcmp(e + 0x08, &now, 8), 0);
    EXPECT_EQ(std::memcmp(e + 0x18, &now, 8), 0);
  }
  EXPECT_EQ(le_u16(dir_entry(card.get(), first, 2)), 0x8497);
  save_dir_free(&dir);
}

// Saves the card to a file and opens the file: what another program would read.
card_ptr saved_and_opened(const ps2mc* card, const brc_test::temp_dir& tmp, const char* name) {
  const std::string path = tmp.file(name).string();
  char msg[512] = "";
  EXPECT_EQ(ps2mc_save(card, path.c_str(), msg, sizeof msg), 0) << msg;
  ps2mc* opened = nullptr;
  EXPECT_EQ(ps2mc_open(&opened, path.c_str(), msg, sizeof msg), 0) << msg;
  return card_ptr(opened);
}

// What dir_modes gives for a directory of that mode.
std::string modes(uint16_t mode) {
  char hex[32];
  // Each mode is printed low byte first, so 0x8427 gives "27840000 27840000 27840000". The third
  // group is the "..", which is always 0x8427.
  std::snprintf(hex, sizeof hex, "%02X%02X0000 %02X%02X0000 27840000", mode & 0xFF, mode >> 8, mode & 0xFF, mode >> 8);
  return hex;
}

// Directories another PS2 program left with modes of their own: each is read as the bits a directory
// can carry, written so to a new card, and read back the same. ".." stays the root's plain 0x8427.
TEST(Ps2mcWrite, DirectoryModesGoThroughARoundTrip) {
  struct row {
    const char* name;
    uint16_t on_card, kept;
  };
  const row rows[] = {
      {"plain", 0x8427, 0x8427},
      {"copy-protected", 0x842F, 0x842F},
      {"protected with the file bit", 0x843F, 0x842F},
      {"hidden", 0xA427, 0xA427},
      {"PS1 and PocketStation kinds, 0x0040 and 0x0080", 0x9CE7, 0x8427},
      {"no access bits", 0x8020, 0x8020},
  };
  std::vector<save_dir> dirs;
  std::vector<const save_dir*> listed;
  // listed takes addresses only after dirs has stopped growing, so no reallocation can move them.
  dirs.reserve(std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) dirs.push_back(timed_dir(("D" + std::to_string(i)).c_str(), {700}));
  for (const save_dir& d : dirs) listed.push_back(&d);
  // card_with builds a card holding all six directories; each directory's mode is then overwritten
  // on the card with its on_card value.
  card_ptr made(card_with(listed));
  ASSERT_NE(made, nullptr);
  for (std::size_t i = 0; i < std::size(rows); ++i)
    ASSERT_TRUE(set_dir_mode(made.get(), dirs[i].name, rows[i].on_card));
  brc_test::temp_dir tmp;
  card_ptr first = saved_and_opened(made.get(), tmp, "first.ps2");
  ASSERT_NE(first, nullptr);
  card_ptr fresh = new_card();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    save_dir read;
    save_dir_init(&read, nullptr);
    char msg[512] = "";
    ASSERT_EQ(ps2mc_read_dir(first.get(), dirs[i].name, &read, msg, sizeof msg), 0) << msg;
    // Reading maps on_card to kept. For example, 0x843F reads as 0x842F and 0x9CE7 as 0x8427,
    // while the plain, hidden and no-access modes come back unchanged.
    EXPECT_EQ(read.attribute, rows[i].kept);
    // The record read back is written to a fresh card, which is saved and reopened, so the checks
    // read what another program would.
    EXPECT_EQ(write(fresh.get(), read), "ok");
    save_dir_free(&read);
  }
  card_ptr again = saved_and_opened(fresh.get(), tmp, "again.ps2");
  ASSERT_NE(again, nullptr);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(dir_modes(again.get(), dirs[i].name), modes(rows[i].kept));
    save_dir back;
    save_dir_init(&back, nullptr);
    char msg[512] = "";
    ASSERT_EQ(ps2mc_read_dir(again.get(), dirs[i].name, &back, msg, sizeof msg), 0) << msg;
    EXPECT_EQ(back.attribute, rows[i].kept);
    save_dir_free(&back);
  }
  for (save_dir& d : dirs) save_dir_free(&d);
}

// A record's attribute as the writer puts it on a card: the same bits, with exists and directory
// always set; an attribute left 0 is a new directory's.
TEST(Ps2mcWrite, RecordAttributesBecomeDirectoryModes) {
  const struct {
    uint16_t attribute, mode;
  } rows[] = {{0, 0x8427}, {0x842F, 0x842F}, {0x0008, 0x8028}, {0xFFFF, 0xA42F}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.attribute);
    card_ptr card = new_card();
    save_dir dir = timed_dir(kKR, {10});
    dir.attribute = r.attribute;
    ASSERT_EQ(write(card.get(), dir), "ok");
    EXPECT_EQ(dir_modes(card.get(), kKR), modes(r.mode));
    save_dir_free(&dir);
  }
}

TEST(Ps2mcWrite, RefusedWrites) {
  card_ptr card = new_card();
  save_dir unnamed;
  save_dir_init(&unnamed, nullptr);
  EXPECT_EQ(write(card.get(), unnamed), "the directory has no name");
  // Setting the root's length to 1, fewer than its own two entries, makes the next write report
  // the root as damaged.
  le_put_u32(root_entry(card.get(), 0) + 4, 1);
  save_dir dir = timed_dir(kKR, {1});
  EXPECT_EQ(write(card.get(), dir), "the card's root directory is damaged");

  brc_test::temp_dir tmp;
  ps2mc* folder = nullptr;
  char msg[256] = "";
  // Opening a directory path gives a folder card, which can be read but refuses both writing a
  // save and saving an image.
  ASSERT_EQ(ps2mc_open(&folder, tmp.path().c_str(), msg, sizeof msg), 0) << msg;
  card_ptr folder_card(folder);
  EXPECT_EQ(write(folder, dir), "export writes card images (.ps2, .mcd); a folder memory card is read only here");
  EXPECT_EQ(ps2mc_save(folder, tmp.file("x.ps2").c_str(), msg, sizeof msg), -1);
  EXPECT_STREQ(msg, "a folder memory card is read only here");
  save_dir_free(&dir);
}

// Has fwrite's shape; it writes nothing and sets ENOSPC as a full disk would.
std::size_t fail_writes(const void*, std::size_t, FILE*) {
  errno = ENOSPC;
  return 0;
}

TEST(Ps2mcSave, WholeFileOrNothing) {
  card_ptr card = new_card();
  save_dir dir = timed_dir(kKR, {3000});
  ASSERT_EQ(write(card.get(), dir), "ok");
  brc_test::temp_dir tmp;
  const auto path = tmp.file("card.ps2");
  char msg[512] = "";
  ASSERT_EQ(ps2mc_save(card.get(), path.c_str(), msg, sizeof msg), 0) << msg;
  EXPECT_EQ(brc_test::read_file(path), card->data);
  // A successful save leaves no ".tmp" file beside the image.
  EXPECT_FALSE(brc_test::fs::exists(path.string() + ".tmp"));

  card_ptr other = new_card();
  // The previous hook is kept and restored right after the failing save, so later writes go
  // through.
  fs_write_fn old = fs_set_write(fail_writes);
  EXPECT_EQ(ps2mc_save(other.get(), path.c_str(), msg, sizeof msg), -1);
  fs_set_write(old);
  EXPECT_EQ(std::string(msg), "cannot write " + path.string() + ": " + std::strerror(ENOSPC));
  // The failed save leaves the earlier image intact, and its temporary file is gone.
  EXPECT_EQ(brc_test::read_file(path), card->data) << "the old card stays";
  EXPECT_FALSE(brc_test::fs::exists(path.string() + ".tmp"));
  save_dir_free(&dir);
}

}  // namespace
