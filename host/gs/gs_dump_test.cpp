#include "host/gs/gs_dump.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/common/le.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/fs_fault.h"

namespace gs_dump_test {

using brc_test::bytes;
using brc_test::pattern;

constexpr uint64_t MEM_END = GS_MEM_SIZE + 84;  // the GS memory ends 84 bytes before h + n + 8

// A template of header size h and name size n (h + n + 8,200 bytes unless `size` says otherwise),
// its bytes a pattern except for the header words.
bytes make_template(uint32_t h, uint32_t n, uint64_t size = 0, uint32_t magic = 0xFFFFFFFF, uint32_t version = 9) {
  if (!size) size = uint64_t(h) + n + 8200;
  bytes t = pattern(size_t(size), h ^ n);
  if (size >= 16) {
    le_put_u32(&t[0], magic);
    le_put_u32(&t[4], h);
    le_put_u32(&t[8], version);
    le_put_u32(&t[12], n);
  }
  return t;
}

struct gs_memory {
  gs_local gs;
  gs_memory() {
    EXPECT_EQ(gs_mem_init(&gs), 0);
    const bytes p = pattern(GS_MEM_SIZE, 77);
    std::memcpy(gs.bytes.get(), p.data(), p.size());
  }
  ~gs_memory() { gs_mem_free(&gs); }
};

class GsDump : public testing::Test {
 protected:
  brc_test::temp_dir dir;
  gs_memory mem;
  gs_dump d;
  std::string out = dir.file("out.gs").string();
  std::string tmpl = dir.file("template.gs").string();

  void TearDown() override { gsdump_end(&d); }
};

TEST_F(GsDump, WritesTheTemplateWithTheGsMemoryThenTransfersAndFrames) {
  const uint32_t h = 0x400100, n = 0x41;  // GS memory at h + n + 8 - 4,194,388 = 245
  bytes t = make_template(h, n);
  t[t.size() - 8192 + 0x1001] |= 0x20;  // the template's CSR.FIELD is set: the first frame clears it
  brc_test::write_file(tmpl, t);
  d.vsyncs = 7;
  ASSERT_EQ(gsdump_start(&d, out.c_str(), tmpl.c_str(), &mem.gs), 0);
  EXPECT_EQ(d.vsyncs, 0u);

  // The guest's registers of two frames: only PMODE and the four display registers reach the block.
  const bytes block = pattern(64, 5);
  const bytes g1 = pattern(0x100, 9);
  bytes g2 = g1;
  g2[0] ^= 0xFF;     // PMODE
  g2[0x20] ^= 0xFF;  // SMODE2: not taken
  g2[0xA8] ^= 0xFF;  // DISPLAY2
  g2[0xE0] ^= 0xFF;  // BGCOLOR: not taken
  gsdump_tap(&d, block.data(), 4);
  gsdump_frame(&d, g1.data());
  gsdump_frame(&d, g2.data());
  gsdump_tap(&d, block.data(), 1);
  ASSERT_EQ(gsdump_end(&d), 0);
  EXPECT_EQ(d.file, nullptr);
  EXPECT_EQ(d.vsyncs, 2u);

  bytes want = t;
  const size_t at = size_t(uint64_t(h) + n + 8 - MEM_END);
  ASSERT_EQ(at, 245u);
  std::memcpy(&want[at], mem.gs.bytes.get(), GS_MEM_SIZE);
  auto transfer = [&](uint32_t qwc) {
    const uint8_t head[6] = {0, 3, uint8_t(qwc * 16), 0, 0, 0};
    want.insert(want.end(), head, head + 6);
    want.insert(want.end(), block.begin(), block.begin() + qwc * 16);
  };
  bytes regs(t.end() - 8192, t.end());  // the template's own register block
  auto frame = [&](const bytes& guest, uint8_t field) {
    std::memcpy(&regs[0], &guest[0], 8);
    std::memcpy(&regs[0x70], &guest[0x70], 0x40);
    regs[0x1001] = uint8_t((regs[0x1001] & ~0x20) | field << 5);  // CSR.FIELD
    want.push_back(3);
    want.insert(want.end(), regs.begin(), regs.end());
    want.push_back(1);
    want.push_back(field);
  };
  transfer(4);
  frame(g1, 0);
  frame(g2, 1);
  transfer(1);
  const bytes got = brc_test::read_file(out);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
  EXPECT_EQ(got[t.size() + 70 + 1 + 0x1001] & 0x20, 0) << "the first frame's field bit";
  EXPECT_EQ(got[t.size() + 70 + 8195 + 1 + 0x1001] & 0x20, 0x20) << "the second frame's field bit";
  EXPECT_EQ(got[t.size() + 70 + 8195 + 1 + 0x20], t[t.size() - 8192 + 0x20]) << "SMODE2 is the template's";
}

TEST_F(GsDump, RefusesTemplatesThatDoNotDescribeThemselves) {
  const uint32_t big = 0x400100;
  const struct {
    const char* name;
    bytes t;
    const char* why;
  } cases[] = {
      {"16 bytes", make_template(0, 0, 16), "only 16 bytes"},
      {"not starting with 0xFFFFFFFF", make_template(big, 0, 0, 0xFFFFFFFE), "not a GS dump"},
      {"another version", make_template(big, 0, 0, 0xFFFFFFFF, 8), "not a GS dump"},
      {"one byte longer than its sizes say", make_template(big, 4, uint64_t(big) + 4 + 8201), "make"},
      {"one byte shorter than its sizes say", make_template(big, 4, uint64_t(big) + 4 + 8199), "make"},
      // Sizes whose 32-bit sum wraps to 16 describe an 8,216-byte file only in 32-bit arithmetic.
      {"sizes that wrap in 32 bits", make_template(0xFFFFFFF0u, 0x20, 8216), "make"},
      // Self-consistent, but the GS memory would start before the file.
      {"too small for the GS memory", make_template(16, 0), "no room"},
      {"one byte too small for the GS memory", make_template(uint32_t(MEM_END - 8) - 5, 4), "no room"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brc_test::write_file(tmpl, c.t);
    d.vsyncs = 3;
    int result = 0;
    const std::string err = brc_test::stderr_of([&] { result = gsdump_start(&d, out.c_str(), tmpl.c_str(), &mem.gs); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(d.file, nullptr);
    EXPECT_EQ(d.vsyncs, 0u);
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    EXPECT_NE(err.find("brc: cannot start the GS dump " + out + " from " + tmpl + "\n"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // The smallest sizes that hold it: the GS memory starts at the very beginning.
  const bytes t = make_template(uint32_t(MEM_END - 8) - 4, 4);
  brc_test::write_file(tmpl, t);
  ASSERT_EQ(gsdump_start(&d, out.c_str(), tmpl.c_str(), &mem.gs), 0);
  ASSERT_EQ(gsdump_end(&d), 0);
  const bytes got = brc_test::read_file(out);
  ASSERT_EQ(got.size(), t.size());
  EXPECT_EQ(std::memcmp(got.data(), mem.gs.bytes.get(), GS_MEM_SIZE), 0);
  EXPECT_EQ(std::memcmp(got.data() + GS_MEM_SIZE, t.data() + GS_MEM_SIZE, t.size() - GS_MEM_SIZE), 0);
}

TEST_F(GsDump, MissingFilesAndAClosedDump) {
  std::string err = brc_test::stderr_of([&] { EXPECT_EQ(gsdump_start(&d, out.c_str(), tmpl.c_str(), &mem.gs), -1); });
  EXPECT_NE(err.find("cannot be opened"), std::string::npos) << err;
  brc_test::write_file(tmpl, make_template(0x400100, 0));
  const std::string bad_out = dir.file("no/such/folder/out.gs").string();
  err = brc_test::stderr_of([&] { EXPECT_EQ(gsdump_start(&d, bad_out.c_str(), tmpl.c_str(), &mem.gs), -1); });
  EXPECT_NE(err.find("brc: cannot start the GS dump " + bad_out), std::string::npos) << err;
  // Nothing open: the tap and frames write nothing and count nothing.
  const bytes block = pattern(16, 1);
  gsdump_tap(&d, block.data(), 1);
  gsdump_frame(&d, pattern(0x100, 2).data());
  EXPECT_EQ(d.vsyncs, 0u);
  EXPECT_EQ(gsdump_end(&d), 0);
}

// The disk fills while the template is written, or later with the frames: the reason is the disk's,
// said by the start or given by the end, and the dump cut short is not left.
TEST_F(GsDump, AFullDiskLeavesNoDumpAndSaysWhy) {
  brc_test::write_file(tmpl, make_template(0x400100, 0));
  {
    brc_test::full_disk full(1000);
    const std::string err =
        brc_test::stderr_of([&] { EXPECT_EQ(gsdump_start(&d, out.c_str(), tmpl.c_str(), &mem.gs), -1); });
    EXPECT_NE(err.find(std::string("the dump cannot be written: ") + std::strerror(ENOSPC)), std::string::npos) << err;
    EXPECT_FALSE(brc_test::fs::exists(out));
  }
  brc_test::full_disk full(0x400100 + 8200 + 100);
  ASSERT_EQ(gsdump_start(&d, out.c_str(), tmpl.c_str(), &mem.gs), 0);
  const bytes block = pattern(4096, 3);
  for (int i = 0; i < 4; ++i) {
    gsdump_tap(&d, block.data(), 256);
    gsdump_frame(&d, pattern(0x2000, 4).data());
  }
  errno = 0;
  EXPECT_EQ(gsdump_end(&d), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_GE(full.refused(), 1);
  EXPECT_FALSE(brc_test::fs::exists(out));
}

}  // namespace gs_dump_test
