/*
 * Checks load_ps2_state and read_exact against files written into a temporary folder, each filled
 * with a seeded pattern so that every file's content can be told apart. The fixture owns a test
 * host whose guest memory receives ee.bin and spr.bin, and a draw stream whose GS memory receives
 * vram.bin. load() runs the loader with standard error captured, so each failure message can be
 * compared word for word.
 */
#include "host/gs/ps2_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/gs/dl_kit.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/host_kit.h"

namespace ps2_state_test {

using brc_test::bytes;
using brc_test::pattern;
using dl_test::stream_ptr;

// The sizes the loader demands: 32 MiB of RAM, 16 KiB of scratchpad and 4 MiB of GS memory.
constexpr size_t RAM = 0x2000000, SPR = 0x4000, VRAM = 0x400000;

class Ps2State : public testing::Test {
 protected:
  brc_test::temp_dir dir;
  brc_test::test_host t;
  stream_ptr s{dl_stream_new()};
  std::string folder = dir.path().string();

  void file(const char* name, size_t size, uint32_t seed) { brc_test::write_file(dir.file(name), pattern(size, seed)); }
  // Each check compares the whole region with the pattern of that seed, so a partial or shifted
  // load fails.
  bool ram_is(uint32_t seed) { return std::memcmp(t.h.mem, pattern(RAM, seed).data(), RAM) == 0; }
  bool spr_is(uint32_t seed) { return std::memcmp(t.h.mem + PS2_STATE_SPR_ADDR, pattern(SPR, seed).data(), SPR) == 0; }
  bool vram_is(uint32_t seed) { return std::memcmp(s->gs.bytes.get(), pattern(VRAM, seed).data(), VRAM) == 0; }
  int load(dl_stream* stream, std::string* err) {
    int result = 0;
    *err = brc_test::stderr_of([&] { result = load_ps2_state(&t.h, stream, folder.c_str()); });
    return result;
  }
};

TEST_F(Ps2State, LoadsTheThreeFilesReadingLongerOnesUpToTheirSize) {
  file("ee.bin", RAM + 1, 1);
  file("spr.bin", SPR, 2);
  file("vram.bin", VRAM + 100, 3);
  std::string err;
  ASSERT_EQ(load(s.get(), &err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_TRUE(ram_is(1));
  EXPECT_TRUE(spr_is(2));
  EXPECT_TRUE(vram_is(3));
}

TEST_F(Ps2State, WithoutAStreamTheGsMemoryIsNotRead) {
  file("ee.bin", RAM, 1);
  file("spr.bin", SPR, 2);
  std::string err;
  EXPECT_EQ(load(nullptr, &err), 0) << err;
  EXPECT_TRUE(spr_is(2));
}

// Each failure names the file; the files before it stay loaded, and a short file is not loaded at all.
TEST_F(Ps2State, StopsAtTheFirstFileThatFails) {
  const std::string f = folder;
  const struct {
    const char* name;
    size_t ee, spr, vram;  // 0: no such file
    std::string message;
    bool ram_loaded, spr_loaded;
  } cases[] = {
      {"ee.bin one byte short", RAM - 1, SPR, VRAM, "brc: " + f + "/ee.bin is not 33554432 bytes\n", false, false},
      {"no ee.bin", 0, SPR, VRAM, "brc: cannot read " + f + "/ee.bin\n", false, false},
      {"spr.bin one byte short", RAM, SPR - 1, VRAM, "brc: " + f + "/spr.bin is not 16384 bytes\n", true, false},
      {"vram.bin empty", RAM, SPR, 1, "brc: " + f + "/vram.bin is not 4194304 bytes\n", true, true},
      {"no vram.bin", RAM, SPR, 0, "brc: cannot read " + f + "/vram.bin\n", true, true},
  };
  // The seed moves by three per case, so memory left from an earlier case cannot match the current
  // case's patterns.
  uint32_t seed = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied so that a file from the previous case cannot stand in for one this
    // case leaves out.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    // Only the first 64 bytes are marked; a file that was not loaded leaves these marks in place.
    std::memset(t.h.mem, 0xEE, 64);
    std::memset(t.h.mem + PS2_STATE_SPR_ADDR, 0xEE, 64);
    if (c.ee) file("ee.bin", c.ee, seed);
    if (c.spr) file("spr.bin", c.spr, seed + 1);
    if (c.vram) file("vram.bin", c.vram, seed + 2);
    std::string err;
    EXPECT_EQ(load(s.get(), &err), -1);
    EXPECT_EQ(err, c.message);
    const bytes marks(64, 0xEE);
    EXPECT_TRUE(c.ram_loaded ? ram_is(seed) : std::memcmp(t.h.mem, marks.data(), 64) == 0);
    EXPECT_TRUE(c.spr_loaded ? spr_is(seed + 1) : std::memcmp(t.h.mem + PS2_STATE_SPR_ADDR, marks.data(), 64) == 0);
    seed += 3;
  }
}

// A folder name of 1100 characters makes the path too long, and this is reported with the same
// cannot-read message as a missing file.
TEST(ReadExact, APathTooLongIsNotRead) {
  const std::string folder(1100, 'a');
  uint8_t b = 0;
  const std::string err = brc_test::stderr_of([&] { EXPECT_EQ(read_exact(folder.c_str(), "x.bin", &b, 1), -1); });
  EXPECT_EQ(err, "brc: cannot read " + folder + "/x.bin\n");
}

}  // namespace ps2_state_test
