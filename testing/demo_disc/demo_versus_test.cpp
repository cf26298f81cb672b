// The versus road over the demo disc: versus.bcs from the boot through the title's V S, the select
// where both pads choose, one fight that pad 1 wins with stand punches against pad 2 standing still,
// the winner's screen and the way back to the select. In-process (the loop of host/app/run.h) for the
// guest words; then brc as a subprocess reaches the road's jobs as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/pool_bases.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/menus/arcade.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/select.h"
#include "game/menus/select_input.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/runtime/module.h"
#include "game/system/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "host/storage/release.h"
#include "testing/capture.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/demo_disc/demo_run_kit.h"

namespace demo_disc_test {
// The demo run kit's helpers, under the names the arcade road's tests use.
using demo_disc::fade_fields;
using demo_disc::tail;
}  // namespace demo_disc_test

namespace demo_versus_test {

namespace fs = std::filesystem;
using brc_test::quote;
using demo_disc::job_change;
using demo_disc_test::tail;

// The script beside the arcade road's.
const std::string kScript = (fs::path(BRC_ARCADE_SCRIPT).parent_path() / "versus.bcs").string();
constexpr uint32_t kCircle = 0x0020;
constexpr uint32_t kVersusMode = 0x803;  // versus, both sides playing
constexpr int32_t kVsInit = 11, kSelectInit = 12, kSelectLoad = 13, kSelectMain = 14, kGameInit = 30, kGameLoad = 31,
                  kGameMain = 32, kGameEnd = 33, kWinnerInit = 40, kWinnerLoad = 41, kWinnerMain = 42;
// The select's end, as on the arcade road: the flash, the slide-out and the fade's hand-over.
constexpr uint32_t kFlash = 11, kSlideOut = 20 + 1;
// A won fight's winner screen: the presentation runs to its end, the offer, the scene and the
// game-over page pass on without their flag bits, and the last state changes the job.
constexpr uint32_t kWonToNextJob = 472 + 3;
constexpr int16_t kHitDamage = 32;
// Pad 2's character, one right of side 2's cursor start (2), and its home stage, the quiet one.
constexpr int16_t kSecondId = 3;
constexpr int32_t kQuietStage = 5;
constexpr uint32_t kFields = 2600;  // past the road's end

// One versus record's 16 bytes.
using history = std::vector<uint8_t>;
history read_history(Core& c, uint32_t record) {
  history h;
  for (uint32_t k = 0; k < 16; ++k) h.push_back(c.ld(record, VersusRecord::history.at(k)));
  return h;
}
uint32_t ones(const history& h) {
  uint32_t n = 0;
  for (const uint8_t b : h) n += uint32_t(std::popcount(b));
  return n;
}

// The demo made in a temporary folder; brc's arguments over it.
class DemoVersus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!BRC_KR) GTEST_SKIP() << "the roads run in the KR build; the arcade road covers JP";
    if (demo_disc::boot_digest_known())
      GTEST_SKIP() << "this build carries the genuine discs' digests and refuses the demo's boot ELF";
    std::string why;
    ASSERT_EQ(demo_disc::make(demo(), &why), 0) << why;
    fs::create_directories(tmp_.file("home"));
    setenv("HOME", tmp_.file("home").c_str(), 1);
  }
  fs::path demo() const { return tmp_.file("demo"); }
  brc_test::temp_dir tmp_;
};

// What the road left at the points the checks read.
struct road {
  uint32_t mode = 0;        // the g_info mode word as the select begins
  int64_t decided = -1;     // the field pad 2's Circle, the later decision, reached the choosing step
  int16_t ids[2] = {};      // each side's character for the fight
  int32_t stage = 0;
  uint8_t cpu[2] = {0xFF, 0xFF};
  history before, after;    // the pair's versus record at the fight's start and at the winner's screen
  std::vector<int16_t> healths[2];  // each side's health from the round's start, one entry a change
  int8_t winner = -1;
  int32_t winner_flag = -1;
  int16_t cursor[2] = {}, state[2] = {-1, -1};  // the select's cursors and states once back (-1 unread)
};

// The road in-process: the versus record before and after the fight, the fight's healths, the winner
// and the select it returns to, and every job change at the field the screens' timelines give from the
// change before. The versus record of the two characters enters the won round: its history moves one
// place older and the newest bit is the lower id's win; the maker's system save leaves every record
// at the even history, whose oldest result is a loss, so the winner's count goes one up.
TEST_F(DemoVersus, BothPadsChooseOneFightAndTheWinnersScreenLeavesForTheSelect) {
  const fs::path log = tmp_.file("versus.log");
  const auto r = demo_disc::start_brc(demo(), {"--script", kScript, "--fields", std::to_string(kFields), "--log", log.string()});
  ASSERT_TRUE(r);
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode), referee = core_addr(c, brc_sym_RefereeState);
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  road d;
  uint32_t record = 0, selects = 0;
  bool fighting = false;
  for (int32_t was = 0; run_step(r.get());) {
    const int32_t job = c.ld(job_at, JobState::mode), step = c.ld(job_at, JobState::step);
    const uint32_t field = r->host->field - 1;
    if (job == kSelectMain && was != kSelectMain && ++selects == 1) d.mode = c.ld(brc_sym_g_info, GameInfo::mode);
    if (d.decided < 0 && was == kSelectMain && (r->host->pads[1].buttons & kCircle) != 0) d.decided = field;
    if (job == kGameInit && was != kGameInit) {
      for (uint32_t s = 0; s < 2; ++s) d.ids[s] = c.ld(ids, PlayerCharacterId::side.at(s));
      d.stage = c.ld_s32(core_addr(c, brc_sym_StageNumber));
      // The pair's record: the upper triangle of ids a < b, row by row.
      const uint32_t i = uint32_t(std::min(d.ids[0], d.ids[1])) - 1, j = uint32_t(std::max(d.ids[0], d.ids[1])) - 1;
      if (i < j && j < 18) {
        record = core_addr(c, brc_sym_userinfo) + UserInfo::versus.at(17 * i - i * (i - 1) / 2 + (j - i - 1)).off;
        d.before = read_history(c, record);
      }
    }
    if (job == kGameMain && c.ld_s32(referee) == REFEREE_FIGHTING && !fighting) {
      fighting = true;
      for (uint32_t s = 0; s < 2; ++s) d.cpu[s] = c.ld(c.ld(pool_work(player_works(c), s), CharacterWork::player), PlayerData::cpu);
    }
    if (fighting && job == kGameMain)
      for (uint32_t s = 0; s < 2; ++s) {
        const int16_t v = c.ld(pool_work(player_works(c), s), CharacterWork::vital);
        if (d.healths[s].empty() || d.healths[s].back() != v) d.healths[s].push_back(v);
      }
    if (job == kWinnerMain && was != kWinnerMain) {
      fighting = false;
      d.winner = c.ld(brc_sym_g_info, GameInfo::winner);
      if (record != 0) d.after = read_history(c, record);
    }
    // The flag word, set by the screen's first state in the main job's first field.
    if (job == kWinnerMain && was == kWinnerMain && d.winner_flag < 0) d.winner_flag = c.ld_s32(core_addr(c, brc_sym_WinnerFlag));
    if (selects == 2 && step == 4) {  // the second select, once its choosing has begun
      for (int32_t s = 0; s < 2; ++s) {
        d.cursor[s] = select_half(c, brc_sym_sel_chara, s);
        d.state[s] = select_half(c, brc_sym_sel_state, s);
      }
      break;
    }
    was = job;
  }
  const uint32_t n_out = demo_disc_test::fade_fields(c, 20, false);
  EXPECT_EQ(run_end(r.get()), 0);
  const std::string core_log = brc_test::read_text(log), why = tail(core_log, 40);
  ASSERT_EQ(selects, 2u) << "the select never came back:\n" << why;
  ASSERT_NE(d.state[0], -1) << "the second select's choosing never began:\n" << why;
  ASSERT_GE(d.decided, 0) << "pad 2's Circle never reached the select's choosing step:\n" << why;
  EXPECT_EQ(core_log.find("TRAP"), std::string::npos) << why;

  // The menu's V S: both sides playing, versus. Pad 1 chose the character its cursor started on, pad 2
  // the one it walked to; without a stage chosen with L1 the fight is on side 2's character's home
  // stage; both sides are players.
  EXPECT_EQ(d.mode, kVersusMode);
  EXPECT_GE(d.ids[0], 1);
  EXPECT_EQ(d.ids[1], kSecondId);
  EXPECT_NE(d.ids[0], d.ids[1]);
  EXPECT_EQ(d.stage, kQuietStage);
  EXPECT_EQ(d.cpu[0], 0u);
  EXPECT_EQ(d.cpu[1], 0u);

  // Pad 1's punches take side 2 down 32 at a time, 14 hits from the full health; side 1 stays whole.
  std::vector<int16_t> down = {int16_t(demo_disc::kFullHealth)};
  for (int16_t h = demo_disc::kFullHealth - kHitDamage; h > 0; h -= kHitDamage) down.push_back(h);
  down.push_back(0);
  EXPECT_EQ(d.healths[1], down) << "side 2's health";
  EXPECT_EQ(d.healths[0], std::vector<int16_t>{int16_t(demo_disc::kFullHealth)}) << "side 1's health";
  EXPECT_EQ(d.winner, 0);
  EXPECT_EQ(d.winner_flag, WINNER_GOES_ON) << "a fight between two humans books the stage: the won path";

  // The versus record: the pair's history, one place older, the won round as its newest bit.
  ASSERT_EQ(d.before.size(), 16u) << "the pair has no record";
  ASSERT_EQ(d.after.size(), 16u);
  EXPECT_EQ(d.before, history(16, 0xAA)) << "the maker's save: the even history";
  const bool lower_won = d.ids[0] < d.ids[1];
  history shifted(16);
  for (uint32_t k = 0; k < 15; ++k) shifted[k] = uint8_t((d.before[k + 1] << 7) | (d.before[k] >> 1));
  shifted[15] = uint8_t((d.before[15] >> 1) | (lower_won ? 0x80 : 0));
  EXPECT_EQ(d.after, shifted);
  const uint32_t wins_before = lower_won ? ones(d.before) : 128 - ones(d.before);
  const uint32_t wins_after = lower_won ? ones(d.after) : 128 - ones(d.after);
  EXPECT_EQ(wins_after, wins_before + 1) << "the winner's count of the pair's last 128 fights";

  // Back at the select, each side's cursor on the character it fought with, both choosing again.
  for (int32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(d.cursor[s], d.ids[s]) << "side " << s;
    EXPECT_EQ(d.state[s], 0) << "side " << s;
  }

  // The job changes from the choice on: the select's end straight into the fight (two humans in
  // versus), the fight's end to the winner's set-up and load a field apart, the load waiting for its
  // files; the winner's screen leaves for versus's re-entry (job 11), which hands over to the select's
  // set-up in its field, and the set-up to the select's load in its own.
  std::vector<job_change> after;
  for (const job_change& j : demo_disc::job_changes(core_log))
    if (j.field > uint32_t(d.decided)) after.push_back(j);
  ASSERT_GE(after.size(), 11u) << why;
  const auto at = [&after](std::size_t k) { return after[k].field; };
  const std::vector<job_change> want = {
      {uint32_t(d.decided + 1 + kFlash + kSlideOut + n_out + 1), kSelectMain, kGameInit},
      {at(0) + 1, kGameInit, kGameLoad},
      {at(2), kGameLoad, kGameMain},
      {at(3), kGameMain, kGameEnd},
      {at(3) + 1, kGameEnd, kWinnerInit},
      {at(3) + 2, kWinnerInit, kWinnerLoad},
      {at(6), kWinnerLoad, kWinnerMain},
      {at(6) + kWonToNextJob, kWinnerMain, kVsInit},
      {at(7) + 1, kVsInit, kSelectInit},
      {at(8) + 1, kSelectInit, kSelectLoad},
      {at(10), kSelectLoad, kSelectMain},
  };
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(after[k], want[k]) << "change " << k << ":\n" << why;
}

// brc over the same script as a user runs it, --until naming the road's jobs: each reached on its
// second field as current job, in order, exit 0; the save folder as it was.
TEST_F(DemoVersus, BrcReachesTheVersusRoadsJobsInOrder) {
  const std::vector<std::string> jobs = {"TitleMain", "SelectMain", "GameMain", "WinnerMain", "SelectMain"};
  std::string until;
  for (const std::string& j : jobs) until += (until.empty() ? "" : ",") + j;
  const fs::path log = tmp_.file("brc_versus.log");
  std::vector<fs::path> saves;  // card 1's folder as the maker left it, and each file's bytes
  for (const fs::directory_entry& e : fs::directory_iterator(demo() / "saves")) saves.push_back(e.path());
  std::sort(saves.begin(), saves.end());
  ASSERT_FALSE(saves.empty()) << "the maker writes a system save";
  std::vector<std::string> saved;
  for (const fs::path& p : saves) saved.push_back(brc_test::read_text(p));
  const auto [code, err] = demo_disc::run_brc(
      tmp_.path(), demo_disc::brc_args(demo(), {"--script", kScript, "--until", until, "--fields", std::to_string(kFields),
                                                "--log", log.string()}));
  const std::string core_log = fs::exists(log) ? brc_test::read_text(log) : std::string();
  ASSERT_EQ(code, 0) << "exit " << code << "; brc's last line: " << tail(err, 1) << "the Core log ends:\n"
                     << tail(core_log, 40);
  EXPECT_EQ(demo_disc::reached_jobs(err, core_log), jobs) << err;
  // The won fight's versus record stays in memory: the winner's screen saves only after a game
  // over, so card 1's folder holds the maker's system save as it was, byte for byte.
  std::vector<fs::path> after_run;
  for (const fs::directory_entry& e : fs::directory_iterator(demo() / "saves")) after_run.push_back(e.path());
  std::sort(after_run.begin(), after_run.end());
  EXPECT_EQ(after_run, saves) << "a file came or went";
  for (std::size_t k = 0; k < saves.size() && k < after_run.size(); ++k)
    EXPECT_TRUE(brc_test::read_text(saves[k]) == saved[k]) << saves[k] << " changed";
}

}  // namespace demo_versus_test
