// The game's pictures as the disc holds them: the file table and its counts, stored and packed files
// behind a counting sector reader, offset paths, palettes, run-length pixels and the picture key.
#include "host/overlay/game_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "host/common/le.h"
#include "host/gs/dl_kit.h"
#include "host/overlay/picture_kit.h"

namespace game_files_test {

using namespace overlay_test;

constexpr uint32_t kArchive = 100;  // the archive's first sector

class GameFiles : public ::testing::Test {
 protected:
  fake_disc disc;
  std::vector<tl_file_row> table = std::vector<tl_file_row>(TL_TABLE_ROWS, tl_file_row{0, 0});

  // Places file n (the table's rows must already say where) on the disc.
  void place(uint32_t n, const bytes& data) { disc.put(kArchive + table[n].start, data); }
  int read(uint32_t n, bytes* out) {
    uint8_t* data = nullptr;
    std::size_t length = 0;
    const int r = read_game_file(&fake_disc::read, &disc, kArchive, table.data(), n, &data, &length);
    if (r == 0) out->assign(data, data + length);
    std::free(data);
    return r;
  }
};

TEST_F(GameFiles, CountsFilesFromTheTable) {
  const uint64_t archive = 10 * TL_SECTOR + 5;  // 10 whole sectors; the tail does not count
  table[0] = {1, 0};
  table[1] = {3, 0};
  table[2] = {4, 0};
  table[3] = {10, 0};
  table[4] = {11, 0};  // past the archive
  EXPECT_EQ(tl_count_files(table.data(), archive), 3u);
  table[2] = {3, 0};  // not after the row before
  EXPECT_EQ(tl_count_files(table.data(), archive), 1u);
  table[1] = {1, 0};
  EXPECT_EQ(tl_count_files(table.data(), archive), 0u);
  table[0] = {11, 0};
  table[1] = {12, 0};
  EXPECT_EQ(tl_count_files(table.data(), archive), 0u);  // first row past the archive
  EXPECT_EQ(tl_count_files(table.data(), archive + 2 * TL_SECTOR), 1u);
  for (uint32_t k = 0; k < TL_TABLE_ROWS; ++k) table[k] = {k, 0};
  EXPECT_EQ(tl_count_files(table.data(), uint64_t(5000) * TL_SECTOR), TL_TABLE_ROWS - 1);
}

TEST_F(GameFiles, ReadsStoredAndPackedFiles) {
  disc.size_sectors = 1000;
  table[0] = {0, 0};
  table[1] = {2, 8};
  table[2] = {3, 8};
  table[3] = {4, 0};
  bytes stored = dl_test::pattern(3000, 7);
  place(0, stored);
  place(1, {0x03, 'A', 'B', 'C', 'D', 0x88, 0x03});
  place(2, {0x03, 'A', 'B', 'C', 'D', 0xB8, 0x03});  // a copy past the output's end is cut
  bytes out;
  ASSERT_EQ(read(0, &out), 0);
  ASSERT_EQ(out.size(), 2u * TL_SECTOR);  // whole sectors
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), out.begin()));
  ASSERT_EQ(read(1, &out), 0);
  EXPECT_EQ(std::string(out.begin(), out.end()), "ABCDABCD");
  ASSERT_EQ(read(2, &out), 0);
  EXPECT_EQ(std::string(out.begin(), out.end()), "ABCDABCD");
  EXPECT_EQ(disc.calls, 3);
  // A packed file that ends early; a file whose sectors are not on the disc.
  table[1] = {2, 2 * TL_SECTOR + 1};
  EXPECT_EQ(read(1, &out), -1);
  disc.size_sectors = kArchive + 3;
  EXPECT_EQ(read(2, &out), -1);
}

TEST_F(GameFiles, SizeCaps) {
  disc.size_sectors = UINT32_MAX;
  table[0] = {0, 0};
  table[1] = {TL_MAX_SECTORS + 1, 0};
  bytes out;
  EXPECT_EQ(read(0, &out), -1);
  table[0] = {0, uint32_t(TL_MAX_UNPACKED + 1)};
  table[1] = {1, 0};
  EXPECT_EQ(read(0, &out), -1);
  EXPECT_EQ(disc.calls, 0);
  table[0] = {0, 0};
  table[1] = {TL_MAX_SECTORS, 0};  // the largest file is read
  ASSERT_EQ(read(0, &out), 0);
  EXPECT_EQ(out.size(), std::size_t(TL_MAX_SECTORS) * TL_SECTOR);
  table[0] = {0, uint32_t(TL_MAX_UNPACKED)};  // and the largest packed one is unpacked
  table[1] = {1, 0};
  bytes stream = {0x00, 0x5A};
  while (stream.size() < TL_SECTOR) stream.insert(stream.end(), {0xF8, 0x00});
  place(0, stream);
  EXPECT_EQ(read(0, &out), -1);  // one sector of copies is far short of 32 MiB
  EXPECT_EQ(disc.calls, 2);
  table[1] = {2048, 0};  // 4 MiB of 18-byte copies make more than 32 MiB
  while (stream.size() < std::size_t(2048) * TL_SECTOR) stream.insert(stream.end(), {0xF8, 0x00});
  place(0, stream);
  ASSERT_EQ(read(0, &out), 0);
  EXPECT_EQ(out.size(), TL_MAX_UNPACKED);
  EXPECT_EQ(out.back(), 0x5A);
}

TEST_F(GameFiles, FollowsOffsetPaths) {
  // Level 0 at 0: {16, 40}; level 1 at 40: {8, 20}; level 2 at 60: {12, 4}; the picture at 64.
  bytes file(64, 0);
  auto set = [&](std::size_t at, std::initializer_list<uint32_t> v) {
    for (uint32_t x : v) {
      le_put_u32(&file[at], x);
      at += 4;
    }
  };
  set(0, {16, 40, 0xFFFFFFFFu});
  set(40, {8, 20, 0xFFFFFFFFu});
  set(60, {4});
  file.resize(72, 0);
  set(64, {0xFFFFFFFFu});
  uint64_t at = 0;
  ASSERT_EQ(tl_follow_path(file.data(), file.size(), "001-001-000", &at), 0);
  EXPECT_EQ(at, 64u);
  ASSERT_EQ(tl_follow_path(file.data(), file.size(), "000", &at), 0);
  EXPECT_EQ(at, 16u);
  const char* refused[] = {
      "002",          // the end mark itself
      "003",          // past the end mark
      "001-001-001",  // entry 1 of the last table runs past the file
      "001-001-000-000",
  };
  for (const char* p : refused) EXPECT_EQ(tl_follow_path(file.data(), file.size(), p, &at), -1) << p;
  // An end mark before the wanted index refuses it even when the entry after it is a good offset.
  set(40, {0xFFFFFFFFu, 20});
  EXPECT_EQ(tl_follow_path(file.data(), file.size(), "001-001-000", &at), -1);
  // An offset that would wrap.
  set(0, {0xFFFFFFF0u});
  EXPECT_EQ(tl_follow_path(file.data(), file.size(), "000", &at), -1);
  EXPECT_EQ(tl_follow_path(file.data(), 3, "000", &at), -1);
}

TEST_F(GameFiles, ReadsAPictureFromTheDisc) {
  disc.size_sectors = 1000;
  table[0] = {0, 0};
  table[1] = {1, 0};
  table[2] = {2, 0};
  bytes file = offset_table({12, 0});
  file[4] = 0xFF;  // entry 1: not needed for path 000
  bytes pic = picture(TL_PSMT4, 0x0F, 3, 3, {}, {0x21, 0x43, 0x65, 0x87, 0x09});
  file.insert(file.end(), pic.begin(), pic.end());
  place(1, file);
  indexed_picture p;
  ASSERT_EQ(tl_read_picture(&fake_disc::read, &disc, kArchive, table.data(), 2, 1, "000", &p), 0);
  EXPECT_EQ(p.width, 3u);
  ASSERT_NE(p.pixels, nullptr);
  EXPECT_EQ(p.pixels[4], 0x09);
  std::free(p.pixels);
  EXPECT_EQ(tl_read_picture(&fake_disc::read, &disc, kArchive, table.data(), 2, 2, "000", &p), -1);  // no such file
  EXPECT_EQ(tl_read_picture(&fake_disc::read, &disc, kArchive, table.data(), 2, 1, "001", &p), -1);
  EXPECT_EQ(p.pixels, nullptr);
}

uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

TEST_F(GameFiles, PalettesBecomeRgba) {
  const bytes pixels(4, 1);
  // 256 32-bit colours: stored entry j goes to index j with bits 3 and 4 exchanged.
  bytes pal32;
  for (uint32_t j = 0; j < 256; ++j) put32(pal32, j * 0x01000001u);
  bytes file = picture(TL_PSMT8, 0x00, 2, 2, pal32, pixels);
  indexed_picture p;
  ASSERT_EQ(load_picture(file.data(), file.size(), 0, &p), 0);
  EXPECT_EQ(p.palette[0x08], 0x10000010u);
  EXPECT_EQ(p.palette[0x10], 0x08000008u);
  EXPECT_EQ(p.palette[0x0B], 0x13000013u);
  EXPECT_EQ(p.palette[0x1B], 0x1B00001Bu);
  EXPECT_EQ(p.palette[0x07], 0x07000007u);
  std::free(p.pixels);
  // 256 16-bit colours: five bits each, alpha from bit 15; swapped the same way.
  bytes pal16;
  for (uint32_t j = 0; j < 256; ++j) put16(pal16, j == 8 ? uint16_t(0x8000 | 31 | 1 << 5 | 16 << 10) : uint16_t(j == 0 ? 0x7FFF : 0));
  file = picture(TL_PSMT8, 0x02, 2, 2, pal16, pixels);
  ASSERT_EQ(load_picture(file.data(), file.size(), 0, &p), 0);
  EXPECT_EQ(p.palette[0x10], rgba(248, 8, 128, 0x80));
  EXPECT_EQ(p.palette[0], rgba(248, 248, 248, 0));
  std::free(p.pixels);
  // No stored palette: a grey ramp, 256 steps or 16.
  file = picture(TL_PSMT8, 0x05, 2, 2, {}, pixels);
  ASSERT_EQ(load_picture(file.data(), file.size(), 0, &p), 0);
  EXPECT_EQ(p.palette[255], rgba(255, 255, 255, 0x80));
  EXPECT_EQ(p.palette[100], rgba(100, 100, 100, 0x80));
  std::free(p.pixels);
  file = picture(TL_PSMT4, 0x01, 2, 2, {}, pixels);
  ASSERT_EQ(load_picture(file.data(), file.size(), 0, &p), 0);
  EXPECT_EQ(p.palette[3], rgba(51, 51, 51, 0x80));
  EXPECT_EQ(p.palette[16], 0u);
  std::free(p.pixels);
  // PSMT4's 16 colours are taken in order.
  bytes pal4;
  for (uint32_t j = 0; j < 16; ++j) put32(pal4, j + 1);
  file = picture(TL_PSMT4, 0x00, 3, 3, pal4, {1, 2, 3, 4, 5});
  ASSERT_EQ(load_picture(file.data(), file.size(), 0, &p), 0);
  EXPECT_EQ(p.palette[8], 9u);
  EXPECT_EQ(p.palette[15], 16u);
  std::free(p.pixels);
  // The palette must fit in the file.
  file = picture(TL_PSMT8, 0x00, 1, 1, bytes(1023, 0), {});
  EXPECT_EQ(load_picture(file.data(), file.size(), 0, &p), -1);
  EXPECT_EQ(p.pixels, nullptr);
}

struct header_case {
  const char* name;
  bytes file;
  int result;
};

TEST_F(GameFiles, HeadersAndStoredPixels) {
  const header_case cases[] = {
      {"PSMT8 2x3", picture(TL_PSMT8, 0x0F, 2, 3, {}, bytes(6, 9)), 0},
      {"PSMT4 3x3 takes five bytes", picture(TL_PSMT4, 0x0F, 3, 3, {}, bytes(5, 9)), 0},
      {"PSMT4 3x3 short a byte", picture(TL_PSMT4, 0x0F, 3, 3, {}, bytes(4, 9)), -1},
      {"1024 wide", picture(TL_PSMT8, 0x0F, 1024, 1, {}, bytes(1024, 9)), 0},
      {"1025 wide", picture(TL_PSMT8, 0x0F, 1025, 1, {}, bytes(1025, 9)), -1},
      {"no height", picture(TL_PSMT8, 0x0F, 4, 0, {}, {}), -1},
      {"a 32-bit format", picture(0, 0x0F, 1, 1, {}, bytes(4, 9)), -1},
      {"header cut", bytes{TL_PSMT8, 0x0F, 1, 0, 1, 0}, -1},
  };
  for (const header_case& c : cases) {
    indexed_picture p;
    EXPECT_EQ(load_picture(c.file.data(), c.file.size(), 0, &p), c.result) << c.name;
    std::free(p.pixels);
  }
  bytes file = picture(TL_PSMT8, 0x0F, 1, 1, {}, {7});
  indexed_picture p;
  EXPECT_EQ(load_picture(file.data(), file.size(), file.size(), &p), -1);
  EXPECT_EQ(load_picture(file.data(), file.size(), uint64_t(1) << 63, &p), -1);
}

struct rle_case {
  const char* name;
  bytes codes;
  uint16_t w, h;
  int result;
  bytes pixels;
};

TEST_F(GameFiles, RunLengthPixels) {
  const rle_case cases[] = {
      {"fill starts as zero", {0x40, 0x00, 0x07}, 4, 1, 0, {0, 0, 0, 7}},
      {"the last literal is the fill", {0x01, 5, 6, 0x41}, 6, 1, 0, {5, 6, 6, 6, 6, 6}},
      {"fill carried across runs", {0x00, 9, 0x40, 0x40}, 7, 1, 0, {9, 9, 9, 9, 9, 9, 9}},
      {"longest run, 194", {0x00, 3, 0xFF}, 195, 1, 0, bytes(195, 3)},
      {"a run cut at the end", {0x00, 4, 0xFF}, 10, 1, 0, bytes(10, 4)},
      {"a literal cut at the end", {0x03, 1, 2, 3, 4}, 2, 1, 0, {1, 2}},
      {"codes left over", {0x00, 8, 0x33, 1}, 1, 1, 0, {8}},
      {"a literal past the file", {0x03, 1, 2}, 4, 1, -1, {}},
      {"the file ends first", {0x00, 1}, 2, 1, -1, {}},
      {"PSMT8 2x2 from one run", {0x41}, 2, 2, 0, {0, 0, 0, 0}},
  };
  for (const rle_case& c : cases) {
    const bytes file = picture(TL_PSMT8, 0x4F, c.w, c.h, {}, c.codes);
    indexed_picture p;
    ASSERT_EQ(load_picture(file.data(), file.size(), 0, &p), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(bytes(p.pixels, p.pixels + c.pixels.size()), c.pixels) << c.name;
    } else {
      EXPECT_EQ(p.pixels, nullptr) << c.name;
      EXPECT_EQ(p.format, 0u) << c.name;
    }
    std::free(p.pixels);
  }
}

// The key is what the draw layer computes for an image transfer of the same pixels.
class PictureKey : public dl_test::DlStream {};

TEST_F(PictureKey, MatchesTheUploadHash) {
  struct key_case {
    uint8_t format;
    uint16_t w, h;
  } cases[] = {{TL_PSMT8, 16, 8}, {TL_PSMT4, 32, 16}, {TL_PSMT4, 8, 2}};
  for (const key_case& c : cases) {
    const bytes pixels = dl_test::pattern(dl_test::packed_bytes(c.format, c.w, c.h), c.w);
    const bytes file = picture(c.format, 0x0F, c.w, c.h, {}, pixels);
    indexed_picture p;
    ASSERT_EQ(load_picture(file.data(), file.size(), 0, &p), 0);
    std::free(p.pixels);
    const upload_list& list = s->uploads[s->upload_cur];
    const uint32_t before = list.records.count;
    send_upload({c.format, 0x2000, 1, 0, 0, c.w, c.h}, pixels);
    ASSERT_EQ(list.records.count, before + 1);
    EXPECT_EQ(p.key, list.records.view()[before].hash) << int(c.format) << " " << c.w << "x" << c.h;
  }
}

}  // namespace game_files_test
