/*
 * Checks the accessors' windows, the fatal report, page marking by narrow writes, string copying
 * and quoting, and log folding. The fixture maps CORE_MEM_SIZE anonymously, so untouched guest
 * memory reads as zero. It sets own_end and field 7, which every expected report uses.
 * Out-of-range cases run in a forked child, because the accessor ends the whole process.
 */
#include "host/core/guest.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "testing/disc_kit.h"
#include "testing/host_kit.h"

namespace guest_test {

// A host record over a lazily mapped guest memory, without a Core module: enough for the accessors
// and the log.
class Guest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.mem = static_cast<uint8_t*>(
        mmap(nullptr, CORE_MEM_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    ASSERT_NE(host.mem, MAP_FAILED);
    host.mem_size = CORE_MEM_SIZE;
    // The word at 0x70131000 - 4 is the last in range; 0x70131000 itself is out of range.
    host.own_end = 0x70131000;
    host.field = 7;
  }
  void TearDown() override {
    munmap(host.mem, CORE_MEM_SIZE);
    if (log) std::fclose(log);
    std::free(log_buf);
  }
  // open_memstream grows log_buf as lines arrive; log_buf and log_len are valid only after a
  // flush.
  void open_log() { log = open_memstream(&log_buf, &log_len); host.log = log; }
  std::string log_text() {
    std::fflush(log);
    return std::string(log_buf, log_len);
  }

  // Runs an access in a child process; gives its exit code, standard error and log file.
  struct death {
    int code;
    std::string err, log;
  };
  // The child gets its own copy of host, so its log file and any writes never reach the parent's
  // fixture.
  template <class F>
  death in_child(F access) {
    brc_test::temp_dir tmp;
    const std::string err_path = tmp.file("err").string(), log_path = tmp.file("log").string();
    // Pending stdio output is flushed before fork; otherwise both processes would write it.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      std::freopen(err_path.c_str(), "w", stderr);
      host.log = std::fopen(log_path.c_str(), "w");
      access();
      // Reached only if the access returned, so exit code 0 means nothing was reported. _Exit
      // skips the runner's exit handlers.
      std::_Exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1 rather than a code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, brc_test::read_text(err_path), brc_test::read_text(log_path)};
  }

  core_host host;
  FILE* log = nullptr;
  char* log_buf = nullptr;
  std::size_t log_len = 0;
};

TEST_F(Guest, AllowedRanges) {
  // 0x1FFFFFC + 4 ends exactly at 0x2000000, the end of RAM.
  ee_w32(&host, 0x1FFFFFC, 0xDEADBEEF);
  EXPECT_EQ(ee_r32(&host, 0x1FFFFFC), 0xDEADBEEFu);
  EXPECT_NE(ee_rptr(&host, 0x70000000, 0x4000), nullptr);
  EXPECT_NE(ee_ptr(&host, 0x70010000, 16), nullptr);
  EXPECT_EQ(ee_r32(&host, 0x70131000 - 4), 0u);
  // The eight bytes span 0xFFC..0x1003 little-endian, so 0x1002 holds 0x02 and 0x1003 holds 0x01,
  // and the half-word reads 0x0102.
  ee_w64(&host, 0xFFC, 0x0102030405060708ull);
  EXPECT_EQ(ee_r16(&host, 0x1002), 0x0102);
  EXPECT_EQ(host.mem[0xFFC], 0x08);
}

TEST_F(Guest, OutOfRangeEndsTheProgram) {
  struct row {
    const char* what;
    std::function<void(core_host*)> access;
    uint32_t addr, length;
  };
  const row rows[] = {
      {"past RAM", [](core_host* h) { ee_r32(h, 0x1FFFFFD); }, 0x1FFFFFD, 4},
      {"past the scratchpad", [](core_host* h) { ee_rptr(h, 0x70000000, 0x4001); }, 0x70000000, 0x4001},
      {"after the scratchpad", [](core_host* h) { ee_r16(h, 0x70004000); }, 0x70004000, 2},
      {"at own_end", [](core_host* h) { ee_r32(h, 0x70131000); }, 0x70131000, 4},
      {"EE I/O", [](core_host* h) { ee_w32(h, 0x10000000, 1); }, 0x10000000, 4},
      {"VU memory", [](core_host* h) { ee_ptr(h, 0x11000000, 8); }, 0x11000000, 8},
      {"a wrapping span", [](core_host* h) { ee_rptr(h, 0xFFFFFFF0, 0x20); }, 0xFFFFFFF0, 0x20},
      {"a byte past RAM", [](core_host* h) { ee_w8(h, 0x2000000, 1); }, 0x2000000, 1},
      {"a half-word across RAM's end", [](core_host* h) { ee_w16(h, 0x1FFFFFF, 1); }, 0x1FFFFFF, 2},
      {"a byte read after the scratchpad", [](core_host* h) { ee_r8(h, 0x70004000); }, 0x70004000, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    death d = in_child([&] { r.access(&host); });
    char want[128];
    // The report must carry the address and length as the accessor received them; a wrapping span
    // is printed unwrapped.
    std::snprintf(want, sizeof want, "brc: field 7: EE access out of range: 0x%08x+%u\n", r.addr, r.length);
    EXPECT_EQ(d.code, 3);
    EXPECT_EQ(d.err, want);
    std::snprintf(want, sizeof want, "f000007 FATAL EE access out of range: 0x%08x+%u\n", r.addr, r.length);
    EXPECT_EQ(d.log, want);
  }
  // A string read reports the first byte that failed, with length 1.
  std::memcpy(host.mem + 0x1FFFFFC, "abcd", 4);
  death d = in_child([&] {
    char buf[16];
    ee_str(&host, 0x1FFFFFC, buf, sizeof buf);
  });
  EXPECT_EQ(d.code, 3);
  EXPECT_EQ(d.err, "brc: field 7: EE access out of range: 0x02000000+1\n");
}

// The narrow writes are little-endian and mark every page they touch, as the wide ones do.
TEST(GuestWrites, NarrowWritesMarkTheirPages) {
  brc_test::test_host t;
  core_host* h = &t.h;
  core_hash(h);
  // Pages written after this call carry the new epoch; untouched ones stay lower.
  const uint32_t epoch = core_state_next_epoch(h->state);
  ee_w8(h, 0x3000, 0xAB);
  ee_w16(h, 0x1FFF, 0x1234);  // the last byte of page 1 and the first of page 2
  EXPECT_EQ(h->mem[0x3000], 0xAB);
  EXPECT_EQ(h->mem[0x1FFF], 0x34);
  EXPECT_EQ(h->mem[0x2000], 0x12);
  EXPECT_EQ(ee_r8(h, 0x3000), 0xAB);
  EXPECT_EQ(ee_r16(h, 0x1FFF), 0x1234);
  // Taking 4 KiB pages, the writes hit pages 1 and 2 (0x1FFF, 0x2000) and page 3 (0x3000); pages 0
  // and 4 stay older.
  const uint32_t* pages = &h->state->page_epoch[h->state->first_page[0]];
  EXPECT_LT(pages[0], epoch);
  EXPECT_EQ(pages[1], epoch);
  EXPECT_EQ(pages[2], epoch);
  EXPECT_EQ(pages[3], epoch);
  EXPECT_LT(pages[4], epoch);
}

TEST_F(Guest, Strings) {
  std::memcpy(host.mem + 0x1000, "abcdefghijklmnopqrst", 21);
  char buf[16];
  // Twenty characters into 16 bytes keep 15 plus the NUL.
  EXPECT_STREQ(ee_str(&host, 0x1000, buf, sizeof buf), "abcdefghijklmno");
  char one[1];
  EXPECT_STREQ(ee_str(&host, 0x1000, one, 1), "");

  std::memcpy(host.mem + 0x2000, "a\tb\"c\\d", 8);
  char out[64];
  // Tab, quote and backslash become \x09, \x22 and \x5c.
  EXPECT_STREQ(log_str(&host, 0x2000, out, sizeof out), "\"a\\x09b\\x22c\\x5cd\"");
  EXPECT_STREQ(log_str(&host, 0, out, sizeof out), "NULL");
  EXPECT_STREQ(log_str(&host, 0x1000, out, 12), "\"abcde\"") << "cut without a mark";
  host.mem[0x3000] = 0;
  EXPECT_STREQ(log_str(&host, 0x3000, out, sizeof out), "\"\"");

  char addr[16];
  EXPECT_STREQ(log_addr(0x70130000, addr), "core");
  EXPECT_STREQ(log_addr(0x70010000, addr), "core");
  EXPECT_STREQ(log_addr(0x7000FFFF, addr), "0x7000ffff");
  EXPECT_STREQ(log_addr(0x1d4950, addr), "0x001d4950");
}

TEST_F(Guest, LogFoldsRepeats) {
  shim_log(&host, "nothing without a log %d", 1);  // no stream: no effect
  open_log();
  for (int i = 0; i < 3; ++i) shim_log(&host, "sceCdSync(%u) = 0", 0u);
  shim_log(&host, "sceCdGetError() = 0");
  // The field number changes between lines; a folded run prints under the field of its first line.
  host.field = 8;
  shim_log(&host, "same");
  shim_log(&host, "same");
  shim_log_flush(&host);
  // The second flush writes nothing, because the first reset the count.
  shim_log_flush(&host);
  EXPECT_EQ(log_text(),
            "f000007 sceCdSync(0) = 0\n  x3\nf000007 sceCdGetError() = 0\nf000008 same\n  x2\n");

  std::string long_line(600, 'z');
  shim_log(&host, "%s", long_line.c_str());
  // vsnprintf keeps 511 of the 600 characters; with "f000008 " and the newline, the line is 8 +
  // 511 + 1 = 520 characters long.
  EXPECT_EQ(log_text().substr(log_text().size() - 520), "f000008 " + std::string(511, 'z') + "\n") << "cut at 511 characters";
}

}  // namespace guest_test
