#include "host/storage/disc_image.h"

#include <gtest/gtest.h>
#include <libchdr/chd.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/storage/iso9660.h"
#include "testing/disc_kit.h"

namespace disc_image_test {

using brc_test::bytes;
using brc_test::fs::path;
using brc_test::pattern;
using brc_test::quote;
using brc_test::sector_format;

struct image_deleter {
  void operator()(disc_image* i) const { disc_image_close(i); }
};
using image_ptr = std::unique_ptr<disc_image, image_deleter>;

// Opens an image, or fails the test with the message the open gave.
image_ptr open_ok(const path& p) {
  disc_image* img = nullptr;
  char msg[512] = "untouched";
  int rc = disc_image_open(&img, p.c_str(), msg, sizeof msg);
  EXPECT_EQ(rc, 0) << msg;
  return image_ptr(img);
}

// The sentence an open that must fail gives.
std::string open_fails(const path& p) {
  disc_image* img = reinterpret_cast<disc_image*>(&img);
  char msg[2048] = "";
  EXPECT_EQ(disc_image_open(&img, p.c_str(), msg, sizeof msg), -1);
  EXPECT_EQ(img, nullptr);
  return msg;
}

bytes read_sectors(disc_image* img, uint32_t lba, uint32_t count) {
  bytes out(std::size_t(count) * 2048);
  EXPECT_EQ(disc_image_read(img, lba, count, out.data()), 0) << "lba " << lba << " count " << count;
  return out;
}

bytes iso_sector(const bytes& iso, uint32_t lba) {
  return bytes(iso.begin() + std::ptrdiff_t(lba) * 2048, iso.begin() + std::ptrdiff_t(lba + 1) * 2048);
}

void run_ok(const std::string& cmd) {
  auto r = brc_test::run(cmd);
  ASSERT_TRUE(r.ok()) << cmd << "\n" << r.log;
}

// ---- Every form of one disc ------------------------------------------------------------------------

class DiscForms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new brc_test::temp_dir;
    brc_test::make_iso({{"SYSTEM.CNF", pattern(57, 1)},
                        {"DATA/BIG.BIN", pattern(300 * 1024 + 77, 2)},
                        {"SLPM_709.13", pattern(70000, 3)}},
                       dir_->file("disc.iso"));
    iso_ = new bytes(brc_test::read_file(dir_->file("disc.iso")));
  }
  static void TearDownTestSuite() {
    delete iso_;
    delete dir_;
  }

  // Every sector of the image equals the ISO's, read in pieces of several sizes.
  static void expect_same_sectors(disc_image* img) {
    const uint32_t n = uint32_t(iso_->size() / 2048);
    ASSERT_EQ(disc_image_sectors(img), n);
    for (uint32_t piece : {1u, 63u, 64u, 65u, n}) {
      bytes all;
      for (uint32_t lba = 0; lba < n; lba += piece) {
        uint32_t count = std::min(piece, n - lba);
        bytes got = read_sectors(img, lba, count);
        all.insert(all.end(), got.begin(), got.end());
      }
      ASSERT_TRUE(all == *iso_) << "pieces of " << piece;
    }
    // The file system reads the same through the image.
    iso_entry entries[8];
    ASSERT_EQ(iso_list(disc_image_read_cb, img, entries, 8), 3);
    EXPECT_STREQ(entries[0].path, "DATA/BIG.BIN");
    EXPECT_EQ(entries[0].size, 300u * 1024 + 77);
  }

  static path raw_file(sector_format f, const char* name, uint32_t pregap = 0) {
    path p = dir_->file(name);
    brc_test::write_file(p, brc_test::to_raw(*iso_, f, pregap));
    return p;
  }

  static brc_test::temp_dir* dir_;
  static bytes* iso_;
};
brc_test::temp_dir* DiscForms::dir_ = nullptr;
bytes* DiscForms::iso_ = nullptr;

TEST_F(DiscForms, PlainAndRawImages) {
  struct row {
    path file;
    const char* format;
  };
  for (const row& r : {row{dir_->file("disc.iso"), "ISO"},
                       row{raw_file(sector_format::mode1_2352, "m1.raw"), "BIN (MODE1/2352)"},
                       row{raw_file(sector_format::mode2_2352, "m2.raw"), "BIN (MODE2/2352)"}}) {
    SCOPED_TRACE(r.file.string());
    image_ptr img = open_ok(r.file);
    ASSERT_TRUE(img);
    EXPECT_STREQ(disc_image_format(img.get()), r.format);
    expect_same_sectors(img.get());
  }
}

TEST_F(DiscForms, BinCueSheets) {
  struct row {
    sector_format format;
    uint32_t pregap;
    const char* text;
  };
  const row rows[] = {
      {sector_format::mode1_2048, 0, "BIN (MODE1/2048)"}, {sector_format::mode1_2352, 0, "BIN (MODE1/2352)"},
      {sector_format::mode2_2352, 0, "BIN (MODE2/2352)"}, {sector_format::mode2_2336, 0, "BIN (MODE2/2336)"},
      {sector_format::mode2_2352, 150, "BIN (MODE2/2352)"},
  };
  int i = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.text + std::string(" pregap ") + std::to_string(r.pregap));
    path cue = brc_test::make_bin_cue(dir_->file("disc.iso"), dir_->file("cue" + std::to_string(i++) + ".bin"),
                                      r.format, r.pregap);
    image_ptr img = open_ok(cue);
    ASSERT_TRUE(img);
    EXPECT_STREQ(disc_image_format(img.get()), r.text);
    expect_same_sectors(img.get());
  }
}

TEST_F(DiscForms, ChdOfCdAndDvd) {
  BRC_REQUIRE_TOOL("chdman");
  struct row {
    sector_format format;
    uint32_t pregap;
    const char* text;
  };
  const row rows[] = {
      {sector_format::mode1_2048, 0, "CHD (CD, MODE1)"},     {sector_format::mode1_2352, 0, "CHD (CD, MODE1_RAW)"},
      {sector_format::mode2_2352, 0, "CHD (CD, MODE2_RAW)"}, {sector_format::mode2_2336, 0, "CHD (CD, MODE2)"},
      {sector_format::mode2_2352, 150, "CHD (CD, MODE2_RAW)"},
  };
  int i = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.text + std::string(" pregap ") + std::to_string(r.pregap));
    std::string stem = "chd" + std::to_string(i++);
    path cue = brc_test::make_bin_cue(dir_->file("disc.iso"), dir_->file(stem + ".bin"), r.format, r.pregap);
    path chd = dir_->file(stem + ".chd");
    brc_test::make_chd_cd(cue, chd);
    image_ptr img = open_ok(chd);
    ASSERT_TRUE(img);
    EXPECT_STREQ(disc_image_format(img.get()), r.text);
    expect_same_sectors(img.get());
  }
  path dvd = dir_->file("dvd.chd");
  brc_test::make_chd_dvd(dir_->file("disc.iso"), dvd);
  image_ptr img = open_ok(dvd);
  ASSERT_TRUE(img);
  EXPECT_STREQ(disc_image_format(img.get()), "CHD (DVD)");
  expect_same_sectors(img.get());
}

// A CD codec's hunk begins with a bit a frame and the length of its sector data's part; libchdr
// took that length as given and decompressed past the hunk's data. A hunk whose length runs past
// its data fails to read; the image stays usable for the other hunks.
TEST_F(DiscForms, ChdHunkWithAnInnerLengthPastItsDataFailsToRead) {
  BRC_REQUIRE_TOOL("chdman");
  path cue = brc_test::make_bin_cue(dir_->file("disc.iso"), dir_->file("inner.bin"), sector_format::mode1_2352);
  path chd = dir_->file("inner.chd");
  brc_test::make_chd_cd(cue, chd);

  // The first hunk libchdr's map says is compressed with cdlz or cdzl: its data's place in the file.
  chd_file* raw = nullptr;
  ASSERT_EQ(chd_open(chd.c_str(), CHD_OPEN_READ, nullptr, &raw), CHDERR_NONE);
  const chd_header* h = chd_get_header(raw);
  ASSERT_EQ(h->mapentrybytes, 12u);
  uint32_t hunk = 0;
  uint64_t offset = 0;
  for (; hunk < h->hunkcount; ++hunk) {
    const uint8_t* e = h->rawmap + 12 * std::size_t(hunk);
    if (e[0] < 4 && (h->compression[e[0]] == CHD_CODEC_CD_LZMA || h->compression[e[0]] == CHD_CODEC_CD_ZLIB)) {
      for (int i = 4; i < 10; ++i) offset = offset << 8 | e[i];
      break;
    }
  }
  const uint32_t hunks = h->hunkcount, units = h->hunkbytes / h->unitbytes;
  chd_close(raw);
  ASSERT_LT(hunk, hunks) << "no hunk of a CD codec";

  bytes damaged = brc_test::read_file(chd);
  const std::size_t at = std::size_t(offset) + 1;  // after the frames' bits: 8 frames, one byte
  damaged[at] = 0xFF;
  damaged[at + 1] = 0xFF;
  path bad = dir_->file("inner_bad.chd");
  brc_test::write_file(bad, damaged);
  image_ptr img = open_ok(bad);
  ASSERT_TRUE(img);
  bytes buf(2048);
  EXPECT_EQ(disc_image_read(img.get(), hunk * units, 1, buf.data()), -1);
  const uint32_t other = hunk == 0 ? units : 0;
  EXPECT_EQ(read_sectors(img.get(), other, 1), iso_sector(*iso_, other));
}

// ---- Plain files ----------------------------------------------------------------------------------

TEST(DiscImage, EmptyFileIsAnEmptyIso) {
  brc_test::temp_dir tmp;
  brc_test::write_file(tmp.file("empty.iso"), bytes{});
  image_ptr img = open_ok(tmp.file("empty.iso"));
  ASSERT_TRUE(img);
  EXPECT_STREQ(disc_image_format(img.get()), "ISO");
  EXPECT_EQ(disc_image_sectors(img.get()), 0u);
  bytes buf(2048);
  EXPECT_EQ(disc_image_read(img.get(), 0, 1, buf.data()), -1);
  EXPECT_EQ(disc_image_read(img.get(), 0, 0, buf.data()), 0);
}

TEST(DiscImage, RawSizeWithoutSyncIsAnIso) {
  brc_test::temp_dir tmp;
  bytes data = pattern(2352 * 20, 4);
  brc_test::write_file(tmp.file("odd.iso"), data);
  image_ptr img = open_ok(tmp.file("odd.iso"));
  ASSERT_TRUE(img);
  EXPECT_STREQ(disc_image_format(img.get()), "ISO");
  EXPECT_EQ(disc_image_sectors(img.get()), 2352u * 20 / 2048);
  EXPECT_EQ(read_sectors(img.get(), 1, 1), bytes(data.begin() + 2048, data.begin() + 4096));
}

TEST(DiscImage, RangeChecksAndRecovery) {
  brc_test::temp_dir tmp;
  bytes iso = pattern(2048 * 40, 5);
  bytes raw = brc_test::to_raw(iso, sector_format::mode1_2352);
  // Sector 16 of a raw image must carry the sync pattern, which to_raw gives every sector.
  brc_test::write_file(tmp.file("a.iso"), iso);
  brc_test::write_file(tmp.file("a.raw"), raw);
  for (const char* name : {"a.iso", "a.raw"}) {
    SCOPED_TRACE(name);
    image_ptr img = open_ok(tmp.file(name));
    ASSERT_TRUE(img);
    ASSERT_EQ(disc_image_sectors(img.get()), 40u);
    bytes buf(2048 * 41, 0xEE);
    EXPECT_EQ(disc_image_read(img.get(), 30, 10, buf.data()), 0) << "up to the last sector";
    EXPECT_EQ(disc_image_read(img.get(), 30, 11, buf.data()), -1) << "one sector more";
    EXPECT_EQ(disc_image_read(img.get(), 0xFFFFFFFFu, 2, buf.data()), -1) << "a range that wraps in 32 bits";
    EXPECT_EQ(disc_image_read(img.get(), 40, 0, buf.data()), 0);
    EXPECT_EQ(read_sectors(img.get(), 39, 1), iso_sector(iso, 39)) << "still usable";
  }
  // The file shrinks under an open image: the read fails, the image stays usable for what is left.
  image_ptr img = open_ok(tmp.file("a.raw"));
  ASSERT_TRUE(img);
  ASSERT_EQ(truncate(tmp.file("a.raw").c_str(), 2352 * 30), 0);
  bytes buf(2048 * 40);
  EXPECT_EQ(disc_image_read(img.get(), 0, 40, buf.data()), -1);
  EXPECT_EQ(read_sectors(img.get(), 29, 1), iso_sector(iso, 29));
}

TEST(DiscImage, MissingFile) {
  brc_test::temp_dir tmp;
  path p = tmp.file("none.iso");
  EXPECT_EQ(open_fails(p), "cannot read " + p.string() + ": No such file or directory");
}

// ---- CUE sheets -----------------------------------------------------------------------------------

class CueSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    iso_ = pattern(2048 * 40, 6);
    // A BIN that stores a 2-second pregap of filler before the Mode 2 data track.
    bin_ = brc_test::to_raw(iso_, sector_format::mode2_2352, 150);
    brc_test::write_file(tmp_.file("my game.bin"), bin_);
  }
  path sheet(const std::string& text, const char* name = "game.cue") {
    path p = tmp_.file(name);
    brc_test::write_file(p, text);
    return p;
  }
  brc_test::temp_dir tmp_;
  bytes iso_;
  bytes bin_;
};

TEST_F(CueSheets, BomRemQuotedNameAndIndex) {
  path cue = sheet(
      "\xEF\xBB\xBFREM GENRE Fighting\r\nREM COMMENT \"made here\"\r\n"
      "FILE \"my game.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n");
  image_ptr img = open_ok(cue);
  ASSERT_TRUE(img);
  EXPECT_STREQ(disc_image_format(img.get()), "BIN (MODE2/2352)");
  EXPECT_EQ(disc_image_sectors(img.get()), 40u);  // 352,800 bytes of pregap are not counted
  EXPECT_EQ(read_sectors(img.get(), 0, 1), iso_sector(iso_, 0));
  EXPECT_EQ(read_sectors(img.get(), 39, 1), iso_sector(iso_, 39));
}

TEST_F(CueSheets, OnlyTheFirstTrackCounts) {
  // Track 02 as the first track is fine; the FILE after it and the second track's INDEX are not read.
  path cue = sheet(
      "FILE \"my game.bin\" BINARY\n  TRACK 02 MODE2/2352\n    INDEX 01 00:02:00\n"
      "FILE \"other.bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n");
  image_ptr img = open_ok(cue);
  ASSERT_TRUE(img);
  EXPECT_EQ(read_sectors(img.get(), 0, 1), iso_sector(iso_, 0));

  // A later FILE before the first TRACK replaces the name; a later INDEX 01 replaces the start.
  path cue2 = sheet(
      "FILE \"nothing.bin\" BINARY\nFILE \"my game.bin\" BINARY\nTRACK 01 MODE2/2352\n"
      "INDEX 01 00:00:00\nINDEX 02 00:01:00\nINDEX 01 00:02:00\nPREGAP 00:02:00\n",
      "second.cue");
  image_ptr img2 = open_ok(cue2);
  ASSERT_TRUE(img2);
  EXPECT_EQ(read_sectors(img2.get(), 0, 1), iso_sector(iso_, 0));
}

TEST_F(CueSheets, AbsoluteBinPath) {
  path cue = sheet("FILE \"" + tmp_.file("my game.bin").string() + "\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:02:00\n");
  // Opened from another folder, the sheet still finds its BIN by the absolute name.
  brc_test::temp_dir elsewhere;
  brc_test::fs::copy(cue, elsewhere.file("moved.cue"));
  image_ptr img = open_ok(elsewhere.file("moved.cue"));
  ASSERT_TRUE(img);
  EXPECT_EQ(read_sectors(img.get(), 5, 1), iso_sector(iso_, 5));
}

TEST_F(CueSheets, Refusals) {
  const std::string dir = tmp_.path().string() + "/";
  struct row {
    std::string text;
    std::string message;  // after the sheet's path
  };
  const row rows[] = {
      {"FILE \"my game.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
       ": track 1 is AUDIO, not a data track the port reads (MODE1/2048, MODE1/2352, MODE2/2336 or MODE2/2352)"},
      {"FILE \"my game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 0:2\n", ": bad INDEX 01 \"0:2\""},
      {"REM only a remark\n", " names no FILE and TRACK"},
      {"FILE \"my game.bin\" BINARY\n", " names no FILE and TRACK"},
      {"FILE \"\" BINARY\n  TRACK 01 MODE1/2048\n", " names no FILE and TRACK"},
      {"TITLE \"x\"\n  TRACK 01 MODE1/2048\n", " names no FILE and TRACK"},
  };
  for (const row& r : rows) {
    path cue = sheet(r.text, "bad.cue");
    EXPECT_EQ(open_fails(cue), cue.string() + r.message) << r.text;
  }
  // A BIN path of 1,024 characters or more is refused before anything is opened.
  std::string deep = dir + std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f');
  ASSERT_EQ(brc_test::fs::create_directories(deep), true);
  path cue = deep + "/x.cue";
  brc_test::write_file(cue, "FILE \"" + std::string(500, 'b') + ".bin\" BINARY\nTRACK 01 MODE1/2048\n");
  EXPECT_EQ(open_fails(cue), cue.string() + ": the path of its BIN is too long");
}

TEST_F(CueSheets, BinProblems) {
  path missing = sheet("FILE \"gone.bin\" BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", "a.cue");
  EXPECT_EQ(open_fails(missing), "cannot read " + tmp_.file("gone.bin").string() + ": No such file or directory");

  brc_test::write_file(tmp_.file("plain.bin"), pattern(2048 * 40, 7));
  path no_sync = sheet("FILE plain.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", "b.cue");
  EXPECT_EQ(open_fails(no_sync), tmp_.file("plain.bin").string() + " has no raw CD sectors where its CUE sheet says");

  path too_far = sheet("FILE plain.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 10:00:00\n", "c.cue");
  EXPECT_EQ(open_fails(too_far), tmp_.file("plain.bin").string() + " is shorter than its CUE sheet says");

  // A sheet-looking file too large to be a sheet.
  path huge = sheet("REM " + std::string(70000, 'x') + "\n", "d.cue");
  EXPECT_EQ(open_fails(huge), huge.string() + " is 68.4 KiB, more than the 64 KiB a CUE sheet may be");
}

// ---- CHD images made by hand (metadata chdman's createcd never writes) ----------------------------

class HandMadeChd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!brc_test::have_tool("chdman")) GTEST_SKIP() << "chdman is not installed";
  }
  // An uncompressed (so chdman can add metadata to it) raw CHD of `units` units of `unit_bytes`, each unit's bytes at offset `data_offset` holding
  // pattern(2048, unit number), with the given metadata (none when empty).
  path make(uint32_t units, uint32_t unit_bytes, uint32_t hunk_units, uint32_t data_offset, const char* tag,
            const std::string& meta, bool compressed = false) {
    bytes raw(std::size_t(units) * unit_bytes);
    for (uint32_t u = 0; u < units; ++u) {
      bytes d = pattern(2048, 1000 + u);
      std::memcpy(raw.data() + std::size_t(u) * unit_bytes + data_offset, d.data(), 2048);
    }
    path in = tmp_.file("units.raw");
    path chd = tmp_.file("hand" + std::to_string(n_++) + ".chd");
    brc_test::write_file(in, raw);
    run_ok("chdman createraw -i " + quote(in) + " -o " + quote(chd) + " -us " + std::to_string(unit_bytes) +
           " -hs " + std::to_string(unit_bytes * hunk_units) + (compressed ? "" : " -c none") + " -f");
    if (!meta.empty()) run_ok("chdman addmeta -i " + quote(chd) + " -t " + tag + " -vt " + quote(meta));
    return chd;
  }
  brc_test::temp_dir tmp_;
  int n_ = 0;
};

TEST_F(HandMadeChd, StoredPregapComesBeforeLbaZero) {
  path chd = make(1000, 2448, 8, 16, "CHT2",
                  "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:1000 PREGAP:150 PGTYPE:VMODE1_RAW PGSUB:RW POSTGAP:0");
  image_ptr img = open_ok(chd);
  ASSERT_TRUE(img);
  EXPECT_STREQ(disc_image_format(img.get()), "CHD (CD, MODE1_RAW)");
  EXPECT_EQ(disc_image_sectors(img.get()), 850u);
  EXPECT_EQ(read_sectors(img.get(), 0, 1), pattern(2048, 1000 + 150));
  EXPECT_EQ(read_sectors(img.get(), 849, 1), pattern(2048, 1000 + 999));
  bytes buf(2048);
  EXPECT_EQ(disc_image_read(img.get(), 850, 1, buf.data()), -1);
  // A pregap that is not stored shifts nothing.
  path flat = make(1000, 2448, 8, 24, "CHT2",
                   "TRACK:1 TYPE:MODE2_RAW SUBTYPE:NONE FRAMES:1000 PREGAP:150 PGTYPE:MODE2_RAW PGSUB:RW POSTGAP:0");
  image_ptr img2 = open_ok(flat);
  ASSERT_TRUE(img2);
  EXPECT_EQ(disc_image_sectors(img2.get()), 1000u);
  EXPECT_EQ(read_sectors(img2.get(), 3, 1), pattern(2048, 1003));
}

TEST_F(HandMadeChd, OldTrackMetadata) {
  path chd = make(64, 2448, 8, 16, "CHTR", "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:64");
  image_ptr img = open_ok(chd);
  ASSERT_TRUE(img);
  EXPECT_STREQ(disc_image_format(img.get()), "CHD (CD, MODE1_RAW)");
  EXPECT_EQ(disc_image_sectors(img.get()), 64u);
  bytes want = pattern(2048, 1017);
  bytes next = pattern(2048, 1018);
  want.insert(want.end(), next.begin(), next.end());
  EXPECT_EQ(read_sectors(img.get(), 17, 2), want);
}

TEST_F(HandMadeChd, Refusals) {
  struct row {
    uint32_t unit_bytes;
    const char* tag;
    std::string meta;
    std::string message;  // after the CHD's path
  };
  const row rows[] = {
      {2448, "CHT2", "TRACK:1 TYPE:AUDIO SUBTYPE:NONE FRAMES:64 PREGAP:0 PGTYPE:MODE1 PGSUB:RW POSTGAP:0",
       ": track 1 is AUDIO, not a data track the port reads"},
      {2448, "CHT2", "TRACK:2 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:64 PREGAP:0 PGTYPE:MODE1 PGSUB:RW POSTGAP:0",
       ": track 2 is MODE1_RAW, not a data track the port reads"},
      {2448, "CHT2", "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:64", ": unreadable track metadata"},
      {2448, "CHTR", "TRACK:1 TYPE:MODE1_RAW", ": unreadable track metadata"},
      {2448, "", "", " is a CHD, but not of a CD or DVD"},
      {2048, "CHT2", "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:64 PREGAP:0 PGTYPE:MODE1 PGSUB:RW POSTGAP:0",
       ": unsupported CHD layout (16384-byte hunks of 2048-byte units)"},
  };
  for (const row& r : rows) {
    path chd = make(64, r.unit_bytes, 8, 0, r.tag, r.meta);
    EXPECT_EQ(open_fails(chd), chd.string() + r.message) << r.meta;
  }
}

TEST_F(HandMadeChd, DamagedHeaderAndHunk) {
  path chd = make(64, 2048, 8, 0, "", "");
  bytes data = brc_test::read_file(chd);
  // A file that starts like a CHD but whose header is cut short.
  path cut = tmp_.file("cut.chd");
  brc_test::write_file(cut, bytes(data.begin(), data.begin() + 40));
  EXPECT_EQ(open_fails(cut), cut.string() + ": damaged CHD header: cut short or of the wrong length");

  // Damage in the middle of a compressed image's hunk data: reading that hunk fails its check, the
  // image stays usable for the others.
  path packed = make(400, 2048, 8, 0, "", "", true);
  bytes damaged = brc_test::read_file(packed);
  for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) damaged[i] ^= 0xFF;
  path bad = tmp_.file("bad.chd");
  brc_test::write_file(bad, damaged);
  image_ptr img = open_ok(bad);
  ASSERT_TRUE(img);
  bytes buf(2048 * 400);
  EXPECT_EQ(disc_image_read(img.get(), 0, 400, buf.data()), -1);
  EXPECT_EQ(read_sectors(img.get(), 0, 1), pattern(2048, 1000));
  EXPECT_EQ(read_sectors(img.get(), 399, 1), pattern(2048, 1399));
}

void put_be32(bytes& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = uint8_t(v >> (24 - 8 * i));
}
void put_be64(bytes& b, std::size_t at, uint64_t v) {
  put_be32(b, at, uint32_t(v >> 32));
  put_be32(b, at + 4, uint32_t(v));
}
uint64_t be64_at(const bytes& b, std::size_t at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | b[at + std::size_t(i)];
  return v;
}

// libchdr trusts the header: a hunk count whose map size overflows its int arithmetic wrote past the
// map it allocated, a hunk size of gigabytes was allocated and zero-filled, a metadata chain that
// leads back to itself was followed for ever, a codec named twice was freed twice. Every such header
// is refused, naming the file and what is wrong, before libchdr reads it.
TEST_F(HandMadeChd, HeaderIsCheckedBeforeLibchdrReadsIt) {
  const path plain = make(64, 2448, 8, 16, "CHT2",
                          "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:64 PREGAP:0 PGTYPE:MODE1 PGSUB:RW POSTGAP:0");
  const path packed = make(64, 2048, 8, 0, "", "", true);
  const bytes good = brc_test::read_file(plain);
  const bytes good_packed = brc_test::read_file(packed);
  ASSERT_TRUE(open_ok(plain));
  ASSERT_TRUE(open_ok(packed));
  const uint64_t meta = be64_at(good, 48), map = be64_at(good_packed, 40);

  struct row {
    const char* name;
    bool compressed;
    std::size_t at;  // a big-endian field of the header (or of the first metadata entry's head)
    int width;       // 4 or 8 bytes
    uint64_t value;
    std::string message;  // after "<path>: "
  };
  const row rows[] = {
      {"2^46 bytes", false, 32, 8, uint64_t(1) << 46, "damaged CHD header: 70368744177664 bytes are more than a disc holds"},
      {"3 GB hunks", false, 56, 4, 3000000000u, "damaged CHD header: 3000000000-byte hunks"},
      {"no hunk size", false, 56, 4, 0, "damaged CHD header: 0-byte hunks"},
      {"units larger than hunks", false, 60, 4, 2448 * 9, "damaged CHD header: 22032-byte units in 19584-byte hunks"},
      {"version 6", false, 12, 4, 6, "unsupported CHD version 6"},
      {"version 2", false, 12, 4, 2, "unsupported CHD version 2"},
      {"version 4, whose hunk map is not checked", false, 12, 4, 4, "unsupported CHD version 4"},
      {"a header length that is not version 5's", false, 8, 4, 120,
       "damaged CHD header: cut short or of the wrong length"},
      {"the map past the end", false, 40, 8, good.size() - 16, "damaged CHD header: its hunk map lies outside the file"},
      {"the map at 2^64 - 1", false, 40, 8, ~uint64_t(0), "damaged CHD header: its hunk map lies outside the file"},
      {"a codec named twice (freed twice)", true, 20, 4, be64_at(good_packed, 12) & 0xFFFFFFFFu,
       "damaged CHD header: it names a codec twice"},
      {"a compressed map longer than the file", true, map, 4, 0xFFFFFFF0u,
       "damaged CHD header: its hunk map lies outside the file"},
      {"metadata past the end", false, 48, 8, good.size(), "damaged CHD header: its metadata lies outside the file"},
      {"metadata longer than the file", false, meta + 4, 4, 0x00FFFFFFu,
       "damaged CHD header: its metadata lies outside the file"},
      {"metadata leading back to itself", false, meta + 8, 8, meta, "damaged CHD header: its metadata does not end"},
  };
  for (const row& r : rows) {
    bytes b = r.compressed ? good_packed : good;
    if (r.width == 8)
      put_be64(b, r.at, r.value);
    else
      put_be32(b, r.at, uint32_t(r.value));
    const path bad = tmp_.file("bad.chd");
    brc_test::write_file(bad, b);
    EXPECT_EQ(open_fails(bad), bad.string() + ": " + r.message) << r.name;
  }
}

}  // namespace disc_image_test
