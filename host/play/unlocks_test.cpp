/*
 * Tests the unlock code on two kinds of host. A bare test_host, whose guest memory the tests plant
 * directly, covers parsing, safe jobs, unlock_apply's writes and log lines, and unlock_state. A
 * booted_host runs one real field between the password hook's two calls. Each apply case matches
 * the returned count against the log, whose first line names the groups and whose last gives the
 * count, and checks that a second apply writes nothing.
 */
#include "host/play/unlocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/menus/rows/password.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "host/core/guest.h"
#include "host/play/play_kit.h"
#include "testing/booted_host.h"
#include "testing/core_module/test_module.h"
#include "testing/host_kit.h"

namespace unlocks_test {

constexpr uint32_t kInfo = brc_sym_userinfo;

// Addresses of single entries in the game's userinfo, used to plant values and check them.
uint32_t gstart(uint32_t j) { return UserInfo::gstart.at(j).in(kInfo); }
uint32_t gcheck(uint32_t j) { return UserInfo::gcheck.at(j).in(kInfo); }
uint32_t usecol(uint32_t i) { return UserInfo::usecol.at(i).in(kInfo); }

using brc_test::log_lines;

std::string change(const std::string& name, uint32_t addr, uint32_t old, uint32_t now) {
  return brc_test::unlock_change(name, addr, old, now);
}

// Colour lines print values as four hex digits, unlike other change lines, so they get their own
// builder.
std::string colour_change(uint32_t i, uint32_t old, uint32_t now) {
  char line[128];
  std::snprintf(line, sizeof line, "unlock: userinfo.usecol[%u] @%08x 0x%04x -> 0x%04x", i, usecol(i), old, now);
  return line;
}

// Names must match exactly, case included, and be joined by single commas. Repeats fold into one
// bit, one trailing comma is allowed, and "all" or "none" cannot be mixed with names.
TEST(Unlocks, ParseAndNames) {
  const struct {
    const char* text;
    int32_t bits;
  } rows[] = {
      {"all", 15},
      {"none", 0},
      {"", 0},
      {"characters", 1},
      {"colours,gallery", 6},
      {"gallery,", 4},
      {"challenges,characters,gallery,colours", 15},
      {"gallery,gallery", 4},
      {",gallery", -1},
      {"gallery,,colours", -1},
      {"gallery,,", -1},
      {",", -1},
      {"Gallery", -1},
      {"galery", -1},
      {"colors", -1},
      {"gallery colours", -1},
      {"gallery, colours", -1},
      {"all,gallery", -1},
      {"none,", -1},
      {"ALL", -1},
      {"charactersx", -1},
  };
  for (const auto& r : rows) EXPECT_EQ(unlock_parse(r.text), r.bits) << '"' << r.text << '"';
  EXPECT_EQ(unlock_parse(nullptr), -1);

  EXPECT_STREQ(unlock_name(1), "characters");
  EXPECT_STREQ(unlock_name(2), "colours");
  EXPECT_STREQ(unlock_name(4), "gallery");
  EXPECT_STREQ(unlock_name(8), "challenges");
  // Any value that is not a single group bit, including 0 and combinations, gives "?".
  for (uint32_t other : {0u, 3u, 15u, 16u, 0x80000000u}) EXPECT_STREQ(unlock_name(other), "?") << other;
}

// Writing brc_sym_JobMode is enough to change what unlock_safe sees; the jobs next to each safe
// range are checked too.
TEST(Unlocks, SafeJobsAreTheTitleAndTheOptions) {
  brc_test::test_host t;
  const struct {
    uint32_t job;
    int safe;
  } rows[] = {{6, 1}, {7, 1}, {8, 1}, {47, 1}, {48, 1}, {5, 0}, {9, 0}, {46, 0}, {49, 0}, {0, 0}};
  for (const auto& r : rows) {
    ee_w32(&t.h, brc_sym_JobMode, r.job);
    EXPECT_EQ(unlock_safe(&t.h), r.safe) << "job " << r.job;
  }
}

// Each group on its own, over game data that is partly open already: the writes counted and logged
// line by line, what the data then shows, and a second apply that finds nothing left to write.
TEST(Unlocks, ApplyWritesAndLogsEachGroup) {
  // Each row gives a group bit, the data planted before, the expected write count, log lines that
  // must appear in order, and checks for after.
  struct row {
    uint32_t bit;
    std::function<void(core_host*)> plant;  // the game's data before
    uint32_t writes;
    std::vector<std::string> some_lines;  // besides the first and the last, in this order
    std::function<void(core_host*)> check;
  };
  // Expected writes: characters 2; colours 17, since character 0 is already full; gallery 98
  // gstart and 58 gcheck entries, less the one planted in each; challenges all 32.
  const row rows[] = {
      {UNLOCK_CHARACTERS,
       [](core_host* h) {
         ee_w8(h, UserInfo::phase.in(kInfo), 3);
         ee_w32(h, brc_sym_LimitStatus, 0xFFFFFFFF);  // -1: read as signed, so below 5
       },
       2,
       {change("userinfo.phase", UserInfo::phase.in(kInfo), 3, 5), change("LimitStatus", brc_sym_LimitStatus, 0xFFFFFFFF, 5)},
       [](core_host* h) {
         EXPECT_EQ(ee_r8(h, UserInfo::phase.in(kInfo)), 5);
         EXPECT_EQ(ee_r32(h, brc_sym_LimitStatus), 5u);
       }},
      {UNLOCK_COLOURS,
       [](core_host* h) {
         ee_w16(h, usecol(0), 0x7FF);  // already all open: not written
         ee_w16(h, usecol(5), 0x800);  // a bit above the colours stays
       },
       17,
       {colour_change(1, 0, 0x7FF), colour_change(5, 0x800, 0xFFF), colour_change(17, 0, 0x7FF)},
       [](core_host* h) {
         EXPECT_EQ(ee_r16(h, usecol(5)), 0xFFF);
         EXPECT_EQ(ee_r16(h, usecol(17)), 0x7FF);
         EXPECT_EQ(ee_r16(h, usecol(17) + 2), 0) << "nothing past the last character";
       }},
      {UNLOCK_GALLERY,
       [](core_host* h) {
         ee_w32(h, gstart(5), 2);   // the game's own value: left alone
         ee_w32(h, gcheck(40), 2);
       },
       98 - 1 + 58 - 1,
       {change("userinfo.gstart[0]", gstart(0), 0, 1), change("userinfo.gstart[39]", gstart(39), 0, 1),
        change("userinfo.gstart[40]", gstart(40), 0, 1), change("userinfo.gstart[41]", gstart(41), 0, 1),
        change("userinfo.gcheck[41]", gcheck(41), 0, 1), change("userinfo.gstart[42]", gstart(42), 0, 1),
        change("userinfo.gcheck[97]", gcheck(97), 0, 1)},
       [](core_host* h) {
         EXPECT_EQ(ee_r32(h, gstart(5)), 2u);
         EXPECT_EQ(ee_r32(h, gcheck(40)), 2u);
         EXPECT_EQ(ee_r32(h, gstart(97)), 1u);
         EXPECT_EQ(ee_r32(h, gstart(98)), 0u);
         EXPECT_EQ(ee_r32(h, gcheck(39)), 0u) << "the challenges are another group";
         EXPECT_EQ(ee_r32(h, gcheck(98)), 0u);
       }},
      {UNLOCK_CHALLENGES, [](core_host*) {}, 32,
       {change("userinfo.gcheck[0]", gcheck(0), 0, 1), change("userinfo.gcheck[31]", gcheck(31), 0, 1)},
       [](core_host* h) {
         EXPECT_EQ(ee_r32(h, gcheck(31)), 1u);
         EXPECT_EQ(ee_r32(h, gcheck(32)), 0u);
       }},
  };
  // Each row gets a fresh host, so no group sees another's writes.
  for (const row& r : rows) {
    SCOPED_TRACE(unlock_name(r.bit));
    brc_test::test_host t;
    r.plant(&t.h);
    // Drops the setup's log, so only apply's lines are counted.
    t.take_log();
    // Partly open data still reads as locked, because a group needs every entry.
    EXPECT_EQ(unlock_state(&t.h), 0u);
    EXPECT_EQ(unlock_apply(&t.h, r.bit, "test"), r.writes);
    const std::vector<std::string> lines = log_lines(t.take_log());
    // One line per write, plus the groups line and the total line.
    ASSERT_EQ(lines.size(), r.writes + 2);
    EXPECT_EQ(lines.front(), std::string("unlock: test: ") + unlock_name(r.bit));
    EXPECT_EQ(lines.back(), "unlock: " + std::to_string(r.writes) + " writes");
    std::size_t from = 1;
    // Each wanted line is searched for after the previous match, so order matters but other lines
    // may sit between.
    for (const std::string& want : r.some_lines) {
      std::size_t at = from;
      while (at < lines.size() && lines[at] != want) ++at;
      EXPECT_LT(at, lines.size()) << "missing or out of order: " << want;
      from = at + 1;
    }
    r.check(&t.h);
    EXPECT_EQ(unlock_state(&t.h), r.bit);

    // Everything is already open, so only the two framing lines appear.
    EXPECT_EQ(unlock_apply(&t.h, r.bit, "again"), 0u);
    EXPECT_EQ(log_lines(t.take_log()),
              (std::vector<std::string>{std::string("unlock: again: ") + unlock_name(r.bit), "unlock: 0 writes"}));
  }
}

// Bits above 8 are ignored, so 0x30 and 0x10 add no groups.
TEST(Unlocks, ApplyNamesEveryGroupInOrderAndNoneForOtherBits) {
  brc_test::test_host t;
  ee_w8(&t.h, UserInfo::phase.in(kInfo), 7);
  ee_w32(&t.h, brc_sym_LimitStatus, 5);
  EXPECT_EQ(unlock_apply(&t.h, UNLOCK_CHARACTERS | 0x30, "asked for"), 0u) << "both already at 5 or more";
  EXPECT_EQ(unlock_apply(&t.h, 0x10, "x"), 0u);
  // Phase 7 and LimitStatus 5 need no writes, so 206 = 18 colours + 156 gallery + 32 challenges.
  EXPECT_EQ(unlock_apply(&t.h, UNLOCK_ALL, "MIREK"), 18u + 156u + 32u);
  const std::vector<std::string> lines = log_lines(t.take_log());
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "unlock: asked for: characters");
  EXPECT_EQ(lines[1], "unlock: 0 writes");
  EXPECT_EQ(lines[2], "unlock: x:");
  EXPECT_EQ(lines[3], "unlock: 0 writes");
  EXPECT_EQ(lines[4], "unlock: MIREK: characters colours gallery challenges");
  EXPECT_EQ(lines.back(), "unlock: 206 writes");
  EXPECT_EQ(unlock_state(&t.h), UNLOCK_ALL);
}

// unlock_state clears a group for the one entry that is still locked, and reads any nonzero flag as open.
TEST(Unlocks, StateNeedsEveryEntry) {
  // Starts fully open, then each row breaks one entry and puts it back.
  brc_test::test_host t;
  unlock_apply(&t.h, UNLOCK_ALL, "test");
  ASSERT_EQ(unlock_state(&t.h), UNLOCK_ALL);
  const struct {
    uint32_t addr, size, value, lost;
  } rows[] = {
      {UserInfo::phase.in(kInfo), 1, 4, UNLOCK_CHARACTERS},
      {usecol(17), 2, 0x7FE, UNLOCK_COLOURS},
      {gstart(97), 4, 0, UNLOCK_GALLERY},
      {gcheck(40), 4, 0, UNLOCK_GALLERY},
      {gcheck(31), 4, 0, UNLOCK_CHALLENGES},
      {gcheck(0), 4, 0, UNLOCK_CHALLENGES},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.addr);
    // Reads the old value at the row's width, so it can be restored exactly.
    const uint32_t old = r.size == 1 ? ee_r8(&t.h, r.addr) : r.size == 2 ? ee_r16(&t.h, r.addr) : ee_r32(&t.h, r.addr);
    auto put = [&](uint32_t v) {
      if (r.size == 1) ee_w8(&t.h, r.addr, uint8_t(v));
      else if (r.size == 2) ee_w16(&t.h, r.addr, uint16_t(v));
      else ee_w32(&t.h, r.addr, v);
    };
    put(r.value);
    // Only the group owning the changed entry is lost: phase 4 is below 5, and 0x7FE lacks colour
    // bit 0.
    EXPECT_EQ(unlock_state(&t.h), UNLOCK_ALL & ~r.lost);
    put(old);
  }
  // A 2 at gcheck(3) still counts as open, because unlock_state tests for nonzero, not for 1.
  ee_w32(&t.h, gcheck(3), 2);
  EXPECT_EQ(unlock_state(&t.h), UNLOCK_ALL) << "any nonzero flag is open";
}

// ---- The password hook, around bare fields of a booted host -------------------------------------

class PasswordHook : public ::testing::Test {
 protected:
  // Only the fifth letter can vary; the passing case gives 11, the K of MIREK.
  void plant(uint32_t job, uint32_t opt, uint32_t mode, uint32_t state, uint32_t fifth_letter) {
    brc_test::plant_password_screen(&b.h, job, opt, mode, state, fifth_letter);
  }
  // The unlock lines of the log since the last call.
  std::vector<std::string> unlock_lines() {
    return log_lines(b.take_log(), "unlock:");
  }

  // A booted host, so b.field() runs a real field between the hook's two calls.
  brc_test::booted_host b;
};

TEST_F(PasswordHook, FiresOnlyWhenTheGameRejectsMirekOnItsPasswordScreen) {
  // Each row breaks one condition: job 47, the page bit cleared, mode 2, passidx 7, a result of
  // 14, or a fifth letter of 12.
  const struct {
    const char* what;
    uint32_t job, opt, mode, before, after, fifth;
  } rows[] = {
      {"another job", 47, 0x40, 1, 8, 15, 11},
      {"the options without their password page", 48, ~0x40u, 1, 8, 15, 11},
      {"another mode word", 48, 0x40, 2, 8, 15, 11},
      {"no entry waiting", 48, 0x40, 1, 7, 15, 11},
      {"the game did not reject it", 48, 0x40, 1, 8, 14, 11},
      {"one letter differs", 48, 0x40, 1, 8, 15, 12},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    plant(r.job, r.opt, r.mode, r.before, r.fifth);
    // The value the hook finds in passidx once the field has run.
    b.command(TM_STORE32, brc_sym_Opt_Password_passidx, r.after);
    unlock_before(&b.h);
    ASSERT_EQ(b.field(), 0) << b.msg;
    // When the hook is not armed or the entry was not rejected, nothing changes, nothing is logged
    // and nothing unlocks.
    EXPECT_EQ(unlock_after(&b.h), 0);
    EXPECT_EQ(ee_r32(&b.h, brc_sym_Opt_Password_passidx), r.after);
    EXPECT_EQ(unlock_lines(), std::vector<std::string>{});
    EXPECT_EQ(unlock_state(&b.h), 0u);
  }

  // The one passing case: every condition is met, and the result is 15, the rejected state.
  plant(48, 0x40, 1, 8, 11);
  b.command(TM_STORE32, brc_sym_Opt_Password_passidx, 15);
  unlock_before(&b.h);
  ASSERT_EQ(b.field(), 0) << b.msg;
  EXPECT_EQ(unlock_after(&b.h), 1);
  EXPECT_EQ(ee_r32(&b.h, brc_sym_Opt_Password_passidx), 13u) << "the screen goes on as after the second extra password";
  EXPECT_EQ(unlock_state(&b.h), UNLOCK_ALL);
  const std::vector<std::string> lines = unlock_lines();
  // Four lines besides the writes: the hook's own line, its passidx change, and apply's first and
  // last. 208 = 2 characters + 18 colours + 156 gallery + 32 challenges on a fresh save.
  ASSERT_EQ(lines.size(), 4u + 208u);
  EXPECT_EQ(lines[0], "unlock: MIREK on the password screen");
  EXPECT_EQ(lines[1], change("Opt_Password.passidx (EX PASSWORD 2 INPUT COMPLETED)", brc_sym_Opt_Password_passidx, 15, 13));
  EXPECT_EQ(lines[2], "unlock: MIREK: characters colours gallery challenges");
  EXPECT_EQ(lines.back(), "unlock: 208 writes");
  EXPECT_EQ(unlock_after(&b.h), 0) << "the flag is used up";
}

}  // namespace unlocks_test
