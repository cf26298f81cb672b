// Reading card images and folder cards: the Hamming code, the two page sizes, damaged images one
// fault at a time, and folder cards.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "testing/disc_kit.h"
#include "testing/save_kit.h"
#include "tools/ps2mc.h"
#include "tools/ps2mc_kit.h"

namespace {

using brc_test::bytes;
using brc_test::pattern;
using namespace ps2mc_kit;

// The system directory's name used across the image tests; game_card makes the replay directory by
// adding "RP0" to it, and the damage messages below are built from it.
constexpr char kKR[] = "BKSLPM-70913BRC";

// Opens the bytes as an image file; the message when it fails.
card_ptr open_bytes(const bytes& image, std::string* failure) {
  // ps2mc_open takes a path, so the bytes are written to a file in a scratch directory first.
  // Unlike open_folder, failure is written through without a null check, so every caller passes
  // one.
  brc_test::temp_dir dir;
  const auto path = dir.file("card.ps2");
  brc_test::write_file(path, image);
  ps2mc* card = nullptr;
  char msg[512] = "";
  if (ps2mc_open(&card, path.c_str(), msg, sizeof msg) != 0) *failure = msg;
  return card_ptr(card);
}

// One read's return code, message and directory together, so a test can check all three after a
// single call; dir must go to save_dir_free afterwards, even when the read failed.
struct read_result {
  int rc;
  std::string msg;
  save_dir dir;
};

read_result read_dir(const ps2mc* card, const char* name) {
  // Initialising the directory before the read lets the caller free it whether ps2mc_read_dir
  // succeeds or fails, as DamagedImages does on every row.
  read_result r{};
  save_dir_init(&r.dir, nullptr);
  char msg[512] = "";
  r.rc = ps2mc_read_dir(card, name, &r.dir, msg, sizeof msg);
  r.msg = msg;
  return r;
}

// Each row builds a 128-byte chunk with at most one 0x01 byte, at the chunk's first or last
// position, and compares the three code bytes ps2mc_ecc returns with fixed values.
TEST(Ps2mcEcc, DefinitionVectors) {
  struct row {
    int index;  // where a single 0x01 goes; -1 for all zeros
    uint8_t want[3];
  };
  const row rows[] = {{-1, {0x77, 0x7F, 0x7F}}, {0, {0x70, 0x00, 0x7F}}, {127, {0x70, 0x7F, 0x00}}};
  for (const row& r : rows) {
    uint8_t chunk[128] = {};
    if (r.index >= 0) chunk[r.index] = 0x01;
    uint8_t got[3];
    ps2mc_ecc(chunk, got);
    EXPECT_EQ(bytes(got, got + 3), bytes(r.want, r.want + 3)) << r.index;
  }
}

// A card with the game's system directory and a replay directory on it.
card_ptr game_card() {
  auto sys = brc_test::perfect_save(kKR, 1);
  auto rp = brc_test::perfect_save(std::string(kKR) + "RP0", 2);
  std::string failure;
  // card_with writes into an empty root whose "." counts two entries, so the system directory
  // takes root entry 2 and the replay directory entry 3; DamagedImages reads root entry 2 as the
  // system directory.
  card_ptr card(card_with({sys.get(), rp.get()}, &failure));
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and this one
  // returns a value; callers ASSERT on the result.
  EXPECT_NE(card, nullptr) << failure;
  return card;
}

TEST(Ps2mcOpen, BothPageSizesAndNoOther) {
  card_ptr made = game_card();
  ASSERT_NE(made, nullptr);
  std::string failure;
  card_ptr with_spare = open_bytes(made->data, &failure);
  ASSERT_NE(with_spare, nullptr) << failure;
  // 8192 clusters of two pages each are 16,384 pages, and with 528 bytes a page that is 16,384 ×
  // 528 = 8,650,752 bytes; spare is the 16 bytes after each page's 512.
  EXPECT_EQ(with_spare->length, 8650752u);
  EXPECT_EQ(with_spare->spare, 16u);
  card_ptr plain = open_bytes(without_spare(made.get()), &failure);
  ASSERT_NE(plain, nullptr) << failure;
  // The same 16,384 pages cut to 512 bytes give 16,384 × 512 = 8,388,608 bytes, and spare becomes
  // 0.
  EXPECT_EQ(plain->length, 8388608u);
  EXPECT_EQ(plain->spare, 0u);
  // Free space and file contents are compared across the two images, so the page size must change
  // only where the bytes sit, not what is read.
  EXPECT_EQ(ps2mc_free_kb(plain.get()), ps2mc_free_kb(with_spare.get()));
  read_result a = read_dir(with_spare.get(), kKR), b = read_dir(plain.get(), kKR);
  ASSERT_EQ(a.rc, 0) << a.msg;
  ASSERT_EQ(b.rc, 0) << b.msg;
  ASSERT_EQ(a.dir.file_count, 3);
  ASSERT_EQ(b.dir.file_count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.dir.files[i].data, b.dir.files[i].data);
  save_dir_free(&a.dir);
  save_dir_free(&b.dir);

  // One byte either way, and one whole 528-byte page either way: an image whose size is off by
  // whole pages is refused as well as one that isn't a multiple of the page size.
  for (long delta : {1L, -1L, -528L, 528L}) {
    bytes image = made->data;
    image.resize(std::size_t(long(image.size()) + delta), 0xFF);
    failure.clear();
    EXPECT_EQ(open_bytes(image, &failure), nullptr) << delta;
    EXPECT_EQ(failure, "its size (" + std::to_string(image.size()) +
                           " bytes) doesn't match the 8192 clusters its superblock describes");
  }
  failure.clear();
  // An empty image has no superblock to read, so its refusal carries a different message from the
  // size mismatch above.
  EXPECT_EQ(open_bytes({}, &failure), nullptr);
  EXPECT_NE(failure.find("is not a memory card image"), std::string::npos) << failure;
}

TEST(Ps2mcRead, DirectoriesAsWritten) {
  card_ptr card = game_card();
  ASSERT_NE(card, nullptr);
  char names[8][32];
  // The list follows root order, which is the order card_with wrote the directories.
  ASSERT_EQ(ps2mc_list(card.get(), names, 8), 2);
  EXPECT_STREQ(names[0], kKR);
  EXPECT_STREQ(names[1], (std::string(kKR) + "RP0").c_str());
  int left_out = -1;
  // With room for one name, the second directory is not copied but is counted in left_out.
  EXPECT_EQ(ps2mc_list(card.get(), names, 1, &left_out), 1);
  EXPECT_EQ(left_out, 1) << "the second directory is counted";

  auto want = brc_test::perfect_save(std::string(kKR) + "RP0", 2);
  read_result r = read_dir(card.get(), want->name);
  ASSERT_EQ(r.rc, 0) << r.msg;
  EXPECT_EQ(r.dir.attribute, 0x8427);
  EXPECT_EQ(r.dir.release, 1);
  card_time now;
  save_ps2_time(kFixedSeconds, &now);
  // The created time is expected to equal the fixed clock, which card_with puts in place for the
  // whole time it writes.
  EXPECT_EQ(std::memcmp(&r.dir.created, &now, sizeof now), 0);
  ASSERT_EQ(r.dir.file_count, want->file_count);
  for (int i = 0; i < want->file_count; ++i) {
    EXPECT_STREQ(r.dir.files[i].name, want->files[i].name);
    EXPECT_EQ(r.dir.files[i].attribute, SAVE_FILE_ATTRIBUTE);
    EXPECT_EQ(r.dir.files[i].data, want->files[i].data) << i;
  }
  save_dir_free(&r.dir);

  // A name the card doesn't hold gives -1, apart from the -2 that damaged or oversized directories
  // give below.
  EXPECT_EQ(read_dir(card.get(), "BKSLPM-70913BRCRP1").rc, -1);
  // A root entry of the name that is a file is no save directory.
  le_put_u16(root_entry(card.get(), 2), 0x8497);
  // Root entry 2 now carries a file's mode, so reading kKR finds nothing and the list keeps only
  // the replay directory.
  EXPECT_EQ(read_dir(card.get(), kKR).rc, -1);
  EXPECT_EQ(ps2mc_list(card.get(), names, 8), 1);
  // Nor is a directory without a name, which nothing could name to read it or write it back (it was
  // listed as "" and read, and the card it was copied to refused it).
  root_entry(card.get(), 3)[0x40] = 0;
  // 0x40 is where an entry's name starts (root_index compares from there), so one zero byte
  // empties the replay directory's name; with entry 2 already a file, nothing is listed.
  EXPECT_EQ(ps2mc_list(card.get(), names, 8), 0);
  EXPECT_EQ(read_dir(card.get(), "").rc, -1);
}

// Appends an existing, empty file entry to a directory's chain by hand (a 17th file, say).
void append_file(ps2mc* card, const char* dir, const char* file) {
  // The root entry gives the directory's entry count at offset 4 and its first cluster at 0x10.
  const int at = root_index(card, dir);
  ASSERT_GE(at, 0);
  uint8_t* in_root = root_entry(card, uint32_t(at));
  const uint32_t count = le_u32(in_root + 4), first = le_u32(in_root + 0x10);
  uint8_t* slot;
  // Two entries fill a cluster, so an odd count leaves the second half of the last cluster free.
  // With 16 files the count is 18, nine full clusters, and entry 18 needs a new cluster.
  if (count % 2 == 1) {
    slot = dir_entry(card, first, count);
  } else {
    uint32_t last = first;
    while (fat(card, last) != 0xFFFFFFFF) last = fat(card, last) & 0x7FFFFFFF;
    // The last allocatable cluster is taken by hand and asserted free first, so the new link
    // cannot land on a cluster some chain already uses.
    const uint32_t added = card->alloc_end - 1;
    ASSERT_EQ(fat(card, added), 0x7FFFFFFFu);
    set_fat(card, last, added | 0x80000000u);
    set_fat(card, added, 0xFFFFFFFF);
    slot = cluster_half(card, added, 0);
  }
  // A zeroed entry with the file mode, length 0 and chain start 0xFFFFFFFF is an empty file, as
  // write_chain leaves one.
  std::memset(slot, 0, 512);
  le_put_u16(slot, 0x8497);
  le_put_u32(slot + 0x10, 0xFFFFFFFF);
  std::strcpy(reinterpret_cast<char*>(slot + 0x40), file);
  // Only the root entry's count is raised; readers go by that count, so the new entry becomes the
  // 17th file.
  le_put_u32(in_root + 4, count + 1);
}

TEST(Ps2mcRead, SixteenFilesReadSeventeenFail) {
  save_dir dir;
  save_dir_init(&dir, kKR);
  // File i holds i × 50 bytes, so f0 is empty and f15 holds 750 bytes, checked below.
  for (int i = 0; i < 16; ++i) brc_test::put_file(&dir, "f" + std::to_string(i), pattern(std::size_t(i * 50), i));
  card_ptr card(card_with({&dir}));
  ASSERT_NE(card, nullptr);
  read_result r = read_dir(card.get(), kKR);
  ASSERT_EQ(r.rc, 0) << r.msg;
  EXPECT_EQ(r.dir.file_count, 16);
  EXPECT_TRUE(r.dir.files[0].data.empty());
  EXPECT_EQ(r.dir.files[15].data, dir.files[15].data);
  save_dir_free(&r.dir);
  append_file(card.get(), kKR, "f16");
  r = read_dir(card.get(), kKR);
  // Seventeen files make the read fail with -2 and leave the directory with no files, not the
  // first sixteen.
  EXPECT_EQ(r.rc, -2);
  EXPECT_EQ(r.msg, std::string("the directory ") + kKR + " holds more than a save does");
  EXPECT_EQ(r.dir.file_count, 0);
  save_dir_free(&dir);
}

// One fault a row: the image's bytes are changed, then opened, listed and read.
TEST(Ps2mcRead, DamagedImages) {
  card_ptr good = game_card();
  ASSERT_NE(good, nullptr);
  // The system directory is root entry 2 (see game_card); its first cluster is at offset 0x10.
  const uint32_t sys_first = le_u32(root_entry(good.get(), 2) + 0x10);
  // The icon: the system directory's entry 3, 61 clusters.
  const uint32_t icon_first = le_u32(dir_entry(good.get(), sys_first, 3) + 0x10);
  // Makes a damage function that overwrites one 32-bit field of the superblock in page 0.
  auto superblock = [](uint32_t at, uint32_t value) {
    return [=](ps2mc* c) { le_put_u32(c->data.data() + at, value); };
  };
  // Faults inside one directory's or file's chain: the root still reads, so both directories are
  // listed (2) while reading the system directory fails with -2.
  const std::string dir_damaged = std::string("the directory ") + kKR + " is damaged";
  const std::string icon_damaged = std::string("the file ") + kKR + "/brc.ico is damaged";
  struct row {
    const char* what;
    std::function<void(ps2mc*)> damage;
    std::string open_msg;  // when opening fails
    int list;              // ps2mc_list's result otherwise
    std::string read_msg;  // reading the system directory: its message ("" when it reads)
  };
  // Worked numbers: 0x50 holds the first indirect FAT cluster, and 16 × 528 is the start of page
  // 16, cluster 8's first page; alloc_end 8152 is one past the 8151 clusters after alloc_offset
  // 41; root cluster 8135 equals alloc_end; the icon's 61,913 bytes fill 61 clusters, so 1024 more
  // asks for a 62nd; 0xFFFFFC01 plus 1023 would wrap to 0 in 32 bits.
  const row rows[] = {
      {"no magic", [](ps2mc* c) { c->data[3] ^= 0x20; }, "it is not a formatted PS2 memory card (no superblock)", 0, ""},
      {"1,024-byte pages", [](ps2mc* c) { le_put_u16(c->data.data() + 0x28, 1024); },
       "it has 1024-byte pages and 2 pages a cluster; only 512 and 2 are supported", 0, ""},
      {"no clusters", superblock(0x30, 0), "its size (8650752 bytes) doesn't match the 0 clusters its superblock describes",
       0, ""},
      {"alloc_end past the card", superblock(0x38, 8192 - 41 + 1), "its superblock is damaged", 0, ""},
      {"alloc_offset past the card", superblock(0x34, 8192), "its superblock is damaged", 0, ""},
      {"root cluster past alloc_end", superblock(0x3C, 8135), "", -1, "its root directory is damaged"},
      // The root holds four entries, two clusters: its chain needs the FAT too.
      {"ifc entry 0", superblock(0x50, 0), "", -1, "its root directory is damaged"},
      {"ifc entry past clusters", superblock(0x50, 8192), "", -1, "its root directory is damaged"},
      {"indirect FAT entry 0", [](ps2mc* c) { le_put_u32(c->data.data() + 16 * 528, 0); }, "", -1,
       "its root directory is damaged"},
      {"indirect FAT entry past clusters", [](ps2mc* c) { le_put_u32(c->data.data() + 16 * 528, 8192); }, "", -1,
       "its root directory is damaged"},
      {"looped chain", [&](ps2mc* c) { set_fat(c, icon_first + 5, icon_first | 0x80000000u); }, "", 2, icon_damaged},
      {"chain looping on itself", [&](ps2mc* c) { set_fat(c, icon_first, icon_first | 0x80000000u); }, "", 2,
       icon_damaged},
      {"free entry inside a chain", [&](ps2mc* c) { set_fat(c, icon_first + 10, 0x7FFFFFFF); }, "", 2, icon_damaged},
      {"chain ending early", [&](ps2mc* c) { set_fat(c, icon_first + 10, 0xFFFFFFFF); }, "", 2, icon_damaged},
      {"file length wrapping", [&](ps2mc* c) { le_put_u32(dir_entry(c, sys_first, 3) + 4, 0xFFFFFC01); }, "", 2,
       icon_damaged},
      {"file length one cluster past its chain",
       [&](ps2mc* c) { le_put_u32(dir_entry(c, sys_first, 3) + 4, 61913 + 1024); }, "", 2, icon_damaged},
      {"directory length 0", [](ps2mc* c) { le_put_u32(root_entry(c, 2) + 4, 0); }, "", 2, dir_damaged},
      {"directory length past 65,536", [](ps2mc* c) { le_put_u32(root_entry(c, 2) + 4, 65537); }, "", 2, dir_damaged},
      {"a directory in a save directory", [&](ps2mc* c) { le_put_u16(dir_entry(c, sys_first, 2), 0x8427); }, "", 2,
       std::string("the directory ") + kKR + " holds more than a save does"},
      {"root \".\" of length 1", [](ps2mc* c) { le_put_u32(root_entry(c, 0) + 4, 1); }, "", -1,
       "its root directory is damaged"},
      {"root \".\" missing", [](ps2mc* c) { le_put_u16(root_entry(c, 0), 0x0427); }, "", -1,
       "its root directory is damaged"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    bytes image = good->data;
    {
      // The damage goes into a copy of the opened card, whose data is copied with it, so good
      // stays whole for the next row; the kit's helpers need a ps2mc to find FAT entries and
      // clusters.
      ps2mc copy = *good;
      r.damage(&copy);
      image = copy.data;
    }
    std::string failure;
    // The damaged bytes are opened afresh, so the superblock and root checks run on them as on any
    // image.
    card_ptr card = open_bytes(image, &failure);
    if (!r.open_msg.empty()) {
      EXPECT_EQ(card, nullptr);
      EXPECT_EQ(failure, r.open_msg);
      continue;
    }
    ASSERT_NE(card, nullptr) << failure;
    char names[4][32];
    EXPECT_EQ(ps2mc_list(card.get(), names, 4), r.list);
    read_result got = read_dir(card.get(), kKR);
    // -2 marks a directory that exists but cannot be read, apart from the -1 of a missing one.
    EXPECT_EQ(got.rc, r.read_msg.empty() ? 0 : -2);
    EXPECT_EQ(got.msg, r.read_msg);
    EXPECT_EQ(got.dir.file_count, 0) << "a failed read keeps no files";
    save_dir_free(&got.dir);
    // The free-space count also walks each damaged FAT; its result is not checked.
    ps2mc_free_kb(card.get());
  }
}

// ---- Folder cards ----------------------------------------------------------------------------------

void set_mtime(const brc_test::fs::path& p, int64_t seconds) {
  // utime sets the access and modification times to the same seconds.
  utimbuf t{time_t(seconds), time_t(seconds)};
  ASSERT_EQ(utime(p.c_str(), &t), 0) << p;
}

// Unlike open_bytes, failure may be null here, when the test needs only the result.
card_ptr open_folder(const brc_test::fs::path& p, std::string* failure = nullptr) {
  ps2mc* card = nullptr;
  char msg[512] = "";
  if (ps2mc_open(&card, p.c_str(), msg, sizeof msg) != 0 && failure) *failure = msg;
  return card_ptr(card);
}

TEST(Ps2mcFolder, ListsSaveFoldersOnly) {
  brc_test::temp_dir tmp;
  const std::string n31(31, 'n'), n32(32, 'n');
  for (const std::string& d : {std::string(kKR), std::string("BISLPS-28846BRC"), std::string("ABC"), n31, n32,
                               std::string(".hidden"), std::string("_pcsx2_superblock"), std::string("_pcsx2"),
                               std::string("x_pcsx2")})
    brc_test::fs::create_directories(tmp.path() / d);
  brc_test::write_file(tmp.file("loose.bin"), bytes{1});
  card_ptr card = open_folder(tmp.path());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(ps2mc_is_folder(card.get()), 1);
  // A folder card reports no free space.
  EXPECT_EQ(ps2mc_free_kb(card.get()), 0);
  char names[16][32];
  const int count = ps2mc_list(card.get(), names, 16);
  // count is clamped at 0, so a failing list gives an empty vector rather than a negative range.
  std::vector<std::string> got(names, names + std::max(count, 0));
  // Listed in name order: the 32-character name, the dot-prefixed name, the two names starting
  // with an underscore and the loose file are left out, while "x_pcsx2" is kept.
  EXPECT_EQ(got, (std::vector<std::string>{"ABC", "BISLPS-28846BRC", kKR, n31, "x_pcsx2"}));

  // Fewer room than folders: the first by name are kept, whatever order the system lists them in,
  // and the rest are counted.
  int left_out = -1;
  char two[2][32];
  // Five folders qualify and two are returned, so left_out is 5 − 2 = 3.
  ASSERT_EQ(ps2mc_list(card.get(), two, 2, &left_out), 2);
  EXPECT_STREQ(two[0], "ABC");
  EXPECT_STREQ(two[1], "BISLPS-28846BRC");
  EXPECT_EQ(left_out, 3);
}

TEST(Ps2mcFolder, ReadsSortedFilesWithTheirTimes) {
  brc_test::temp_dir tmp;
  const auto dir = tmp.path() / kKR;
  brc_test::write_file(dir / "b.bin", pattern(3000, 1));
  brc_test::write_file(dir / "a.bin", pattern(0, 2));
  brc_test::write_file(dir / "c.bin", pattern(10, 3));
  brc_test::write_file(dir / ".hidden", pattern(10, 4));
  brc_test::fs::create_directories(dir / "sub");
  set_mtime(dir / "a.bin", 54000);  // 1970-01-02 00:00:00 in Japan
  set_mtime(dir / "b.bin", 1700000000);
  card_ptr card = open_folder(tmp.path());
  ASSERT_NE(card, nullptr);
  read_result r = read_dir(card.get(), kKR);
  ASSERT_EQ(r.rc, 0) << r.msg;
  // The hidden file and the subdirectory are not counted as save files, and the rest come back
  // sorted by name, not in the order written.
  ASSERT_EQ(r.dir.file_count, 3);
  EXPECT_STREQ(r.dir.files[0].name, "a.bin");
  EXPECT_STREQ(r.dir.files[1].name, "b.bin");
  EXPECT_STREQ(r.dir.files[2].name, "c.bin");
  EXPECT_TRUE(r.dir.files[0].data.empty());
  EXPECT_EQ(r.dir.files[1].data, pattern(3000, 1));
  // Folder files get the same file mode append_file writes by hand.
  EXPECT_EQ(r.dir.files[1].attribute, 0x8497);
  EXPECT_EQ(r.dir.attribute, 0x8427);
  const card_time want_a{0, 0, 0, 0, 2, 1, 1970};
  card_time want_b;
  save_ps2_time(1700000000, &want_b);
  EXPECT_EQ(std::memcmp(&r.dir.files[0].created, &want_a, sizeof want_a), 0);
  EXPECT_EQ(std::memcmp(&r.dir.files[0].modified, &want_a, sizeof want_a), 0);
  EXPECT_EQ(std::memcmp(&r.dir.files[1].modified, &want_b, sizeof want_b), 0);
  // a.bin sorts first, so the directory takes its time for both created and modified.
  EXPECT_EQ(std::memcmp(&r.dir.created, &want_a, sizeof want_a), 0) << "the first file's time";
  EXPECT_EQ(std::memcmp(&r.dir.modified, &want_a, sizeof want_a), 0);
  save_dir_free(&r.dir);
  // Only the folder kKR exists under the card's path, so another name gives -1.
  EXPECT_EQ(read_dir(card.get(), "BKSLPM-70913BRCRP0").rc, -1);
  brc_test::write_file(tmp.file("plain"), bytes{1});
  // A plain file at the card's top level is no save directory, so it reads as missing too.
  EXPECT_EQ(read_dir(card.get(), "plain").rc, -1);
}

TEST(Ps2mcFolder, TooManyFilesOrTooLarge) {
  brc_test::temp_dir tmp;
  const auto dir = tmp.path() / kKR;
  for (int i = 0; i < 16; ++i) brc_test::write_file(dir / ("f" + std::to_string(i + 10)), bytes{uint8_t(i)});
  card_ptr card = open_folder(tmp.path());
  ASSERT_NE(card, nullptr);
  read_result r = read_dir(card.get(), kKR);
  ASSERT_EQ(r.rc, 0) << r.msg;
  EXPECT_EQ(r.dir.file_count, 16);
  save_dir_free(&r.dir);

  brc_test::write_file(dir / "f99", bytes{1});
  r = read_dir(card.get(), kKR);
  // A 17th file fails the listing of the folder itself, not just the count, and no files are kept.
  EXPECT_EQ(r.rc, -2);
  EXPECT_EQ(r.msg, "cannot list " + dir.string());
  EXPECT_EQ(r.dir.file_count, 0);

  brc_test::fs::remove(dir / "f99");
  // (16 << 20) + 1 = 16,777,217 bytes, one past 16 MiB; the resize back to exactly 16,777,216
  // bytes then reads.
  brc_test::fs::resize_file(dir / "f10", (16u << 20) + 1);
  r = read_dir(card.get(), kKR);
  EXPECT_EQ(r.rc, -2);
  EXPECT_EQ(r.msg, (dir / "f10").string() + " is 16777217 bytes, more than the 16 MiB a saved file may be");
  EXPECT_EQ(r.dir.file_count, 0);
  brc_test::fs::resize_file(dir / "f10", 16u << 20);
  r = read_dir(card.get(), kKR);
  EXPECT_EQ(r.rc, 0) << r.msg;
  save_dir_free(&r.dir);
}

TEST(Ps2mcFolder, LongPathRefusedNotCut) {
  brc_test::temp_dir tmp;
  brc_test::fs::path p = tmp.path();
  while (1023 - p.string().size() > 250) p /= std::string(200, 'd');
  // The extra 1 leaves room for the separator that /= adds: from a 900-byte path, 1023 − 900 − 1 =
  // 122 letters plus "/" give 1,023 bytes.
  p /= std::string(1023 - p.string().size() - 1, 'd');
  brc_test::fs::create_directories(p);
  ASSERT_EQ(p.string().size(), 1023u);
  EXPECT_NE(open_folder(p), nullptr) << "1,023 bytes fit";
  // Adding "/e" makes 1,025 bytes, which must be refused with a message rather than opened under a
  // shortened path.
  p /= "e";
  brc_test::fs::create_directories(p);
  std::string failure;
  EXPECT_EQ(open_folder(p, &failure), nullptr);
  EXPECT_EQ(failure, "the path is too long");
}

}  // namespace
