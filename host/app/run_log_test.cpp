/*
 * Tests the three run logs. The hash log is checked for its line shape, for which hash follows
 * which guest write, and against printf's own text for edge field and hash values. The frame-times
 * and pacing logs are checked byte for byte, with full rows and all-zero rows. Each open call is
 * also checked to give nullptr in a folder that does not exist.
 */
#include "host/app/run_log.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "host/core/guest.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/host_kit.h"

namespace run_log_test {

using brc_test::captured_log;
using brc_test::read_text;
using brc_test::temp_dir;

// Splits at newlines; the final newline adds no empty last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A boot line and three fields, as main writes them. Between the lines the host changes RAM, then
// only the Core's own area, then the scratchpad: the State Hash follows every change, the ram+spr hash only the
// changes of its two regions.
TEST(HashLog, ALineAfterTheBootAndEachField) {
  brc_test::test_host host;
  captured_log log;
  // The call before any write stands for the boot line, at field 0.
  log_hashes(log.file(), &host.h);
  const struct {
    uint32_t addr;
    bool in_ram_or_spr;
  } writes[] = {{0x00100000u, true}, {CORE_OWN_BASE + 0x10u, false}, {0x70000020u, true}};
  for (const auto& w : writes) {
    // XOR with the address gives each write its own value.
    ee_w32(&host.h, w.addr, 0xDEADBEEFu ^ w.addr);
    ++host.h.field;
    log_hashes(log.file(), &host.h);
  }

  const std::vector<std::string> lines = lines_of(log.text());
  ASSERT_EQ(lines.size(), 4u);
  const std::regex form("f(\\d{6}) ([0-9a-f]{16}) ram\\+spr ([0-9a-f]{16})");
  std::vector<std::string> all, ram_spr;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, form)) << lines[i];
    // The field is raised before each later line, so line i carries field i.
    EXPECT_EQ(std::stoul(m[1]), i);
    all.push_back(m[2]);
    ram_spr.push_back(m[3]);
  }
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(all[i + 1], all[i]);
    // The ram+spr hash changes exactly when the write fell in its regions, while the State Hash
    // changes on every write.
    EXPECT_EQ(ram_spr[i + 1] != ram_spr[i], writes[i].in_ram_or_spr);
  }
  // Even at the boot the two hashes differ, so the second is not just a copy of the first.
  EXPECT_NE(all[0], ram_spr[0]);
}

// The line as printf's format gives it: the field at least six digits, every hash sixteen.
TEST(HashLog, LineIsTheFormatsText) {
  const struct {
    uint32_t field;
    uint64_t all, ram_spr;
  } rows[] = {
      {0, 0, 0},
      {7, 0x00000000000000A1ull, 0x0F00000000000000ull},
      {999999, 0x123456789ABCDEF0ull, ~0ull},
      {1000000, 0xFEDCBA9876543210ull, 1},
      {0xFFFFFFFFu, ~0ull, 0x8000000000000000ull},
  };
  for (const auto& r : rows) {
    char want[HASH_LOG_LINE_MAX];
    // The expected text comes from snprintf with PRIx64, the format the header names.
    std::snprintf(want, sizeof want, "f%06u %016" PRIx64 " ram+spr %016" PRIx64 "\n", r.field, r.all, r.ram_spr);
    char got[HASH_LOG_LINE_MAX];
    EXPECT_EQ(std::string(got, hash_log_line(got, r.field, r.all, r.ram_spr)), want);
  }
}

TEST(FrameTimes, HeaderAndRowColumns) {
  temp_dir dir;
  const auto path = dir.file("times.csv");
  FILE* f = frame_times_open(path.c_str());
  ASSERT_NE(f, nullptr);
  frame_times_row row;  // every column its own value, so a swap shows
  row.field = 41;
  row.job = "GameMain";
  row.vblanks = 2;
  row.start_us = 700000;
  row.wait_us = 16000;
  row.core_us = 3000;
  row.sound_us = 400;
  row.render_us = 5000;
  row.present_us = 600;
  row.tex_new = 7;
  row.tex_texels = 65536;
  row.batches = 9;
  row.gs_blend = 11;
  // The largest uint64 checks that start_pc is not cut short on its way to %llu.
  row.start_pc = 18446744073709551615ull;
  row.paced = 2;
  row.frame = 1;
  // A value above INT_MAX checks that behind is printed unsigned.
  row.behind = 4000000000u;
  frame_times_write(f, row);
  // A default row leaves job null, so "?" must appear.
  frame_times_row empty;  // a field before any job is known
  frame_times_write(f, empty);
  std::fclose(f);
  EXPECT_EQ(read_text(path),
            "field,job,vblanks,start_us,wait_us,core_us,sound_us,render_us,present_us,tex_new,tex_texels,batches,"
            "gs_blend,start_pc,paced,frame,behind\n"
            "41,GameMain,2,700000,16000,3000,400,5000,600,7,65536,9,11,18446744073709551615,2,1,4000000000\n"
            "0,?,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n");
  // The missing folder makes the open fail, and no header is written.
  EXPECT_EQ(frame_times_open(dir.file("absent/times.csv").c_str()), nullptr);
}

TEST(VblankLog, HeaderFieldAndFrameRows) {
  temp_dir dir;
  const auto path = dir.file("vblank.csv");
  FILE* f = vblank_log_open(path.c_str(), 1000000000);
  ASSERT_NE(f, nullptr);
  // The values keep start_at = target - lead (5016683 - 6683 = 5010000). late is 0 because the
  // target is not before now + lead / 2 (5000000 + 3341).
  vblank_field_row paced{12, 5000000, 4990000, 16683350, 5016683, 5010000, 6683, 0, 1};
  vblank_log_field(f, paced);
  // Only field and now are set, as for a field the display did not pace, so every later column
  // prints 0.
  vblank_field_row clock;
  clock.field = 13;
  clock.now = 5020000;
  vblank_log_field(f, clock);
  // The hold is target - done, 5016683 - 5012000 = 4683.
  vblank_log_frame(f, 12, 5016683, 5012000, 4683);
  std::fclose(f);
  EXPECT_EQ(read_text(path),
            "# brc --vblank-log: the performance counter at 1000000000 ticks a second\n"
            "# wake,<counter>: a WaitForVBlank return\n"
            "# field,<field>,<now>,<grid vblank>,<grid period>,<target>,<start at>,<lead>,<late>,<paced k>\n"
            "# frame,<field>,<target>,<its GPU work done>,<held before presenting>\n"
            "field,12,5000000,4990000,16683350,5016683,5010000,6683,0,1\n"
            "field,13,5020000,0,0,0,0,0,0,0\n"
            "frame,12,5016683,5012000,4683\n");
  EXPECT_EQ(vblank_log_open(dir.file("absent/v.csv").c_str(), 1), nullptr);
}

}  // namespace run_log_test
