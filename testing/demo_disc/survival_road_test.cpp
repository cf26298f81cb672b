// The survival road over the demo disc: the mode menu's survival, the select, two fights won by pad 1's
// stand punches with the next opponent's VS screen between, a third fight lost to the computer's
// punches, the result page, the auto-save and the title. In-process (the loop of host/app/run.h, the
// script played as brc plays it) for the run's level and time; then brc as a subprocess reaches the
// road's jobs. The KR build only (the arcade road covers JP).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game/battle/pool_bases.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/modes/survival.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "host/core/core_host.h"
#include "host/core/pad.h"
#include "host/play/script.h"
#include "testing/capture.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/demo_disc/demo_run_kit.h"

namespace demo_disc_test {
using demo_disc::tail;
}  // namespace demo_disc_test

namespace survival_road_test {

namespace fs = std::filesystem;
using brc_test::quote;
using demo_disc_test::tail;

constexpr int32_t kGameMain = 32, kResultMain = 39;
constexpr uint32_t kPlayer = 0, kOpponent = 1;
// The stand punch's damage before survival's corrections, as the arcade road works it out from the
// demo's damage tables: both sides land only that punch.
constexpr int32_t kHitDamage = 32;

// The survival rules over what each fight field left. The experience a punch earns: pad 1's punch
// does its damage less the level's half in percent (truncated) and earns that damage, the level's
// tenth, the same damage again as the bonus against an opponent of no special kind, and the hits of
// the opponent's combo before it; a punch taken (the demo's level table adds nothing) costs a
// twentieth of the damage. The level rises in the same field once the experience covers the level's
// need. The time: the fighting fields count, and each level band's section is rounded down to whole
// seconds between the fighting.
int32_t need(int32_t L) {
  if (L < 20) return 10 * L + 100;
  if (L < 50) return L + 300;
  if (L < 70) return L + L / 2 + 300;
  return 2 * L + 300;
}
// 32 x q / 100 is never whole below q 25, so the integer quotient is the double product's truncation.
int32_t landed_damage(int32_t L) { return kHitDamage - kHitDamage * std::min(L / 2, 50) / 100; }
int32_t landed_exp(int32_t L, int32_t combo_before) {
  const int32_t r = landed_damage(L);
  return r + L / 10 + r + (combo_before < 20 ? combo_before : combo_before / 20 * (combo_before + 1));
}

struct time_model {
  int32_t time = 0;
  int32_t sections[10] = {};
  void fight_field(bool fighting, int32_t level) {
    if (!fighting) {
      time = 0;
      for (int32_t& s : sections) time += s = s / 60 * 60;
      return;
    }
    ++time;
    if (level < 10) {
      sections[0] = time;
    } else {
      int32_t before = 0;
      for (int32_t i = 0; i < level / 10; ++i) before += sections[i];
      sections[level / 10] = time - before;
    }
  }
};

class SurvivalRoad : public demo_disc::demo_run {
 protected:
  void SetUp() override {
    if (!BRC_KR) GTEST_SKIP() << "the survival road runs in the KR build (the arcade road covers JP)";
    demo_disc::demo_run::SetUp();
  }
};

// The road in-process, the script played as brc plays it (its frames up to one past the vblank count
// before each field): every punch of the three fights does the damage and moves the experience and
// level as the rules give at the level it lands on; at the result page the run has two wins, its time
// is the fighting fields' as the rules round them, and the character's survival record holds its
// level, the stage after the two wins and the time.
TEST(SurvivalRoadRun, TheResultPageShowsTheLevelAndTimeTheFightsEarned) {
  if (!BRC_KR) GTEST_SKIP() << "the survival road runs in the KR build (the arcade road covers JP)";
  brc_test::temp_dir tmp;
  std::string why;
  ASSERT_EQ(demo_disc::make(tmp.file("demo"), &why), 0) << why;
  demo_disc::demo_host h;
  char msg[512] = "";
  ASSERT_EQ(h.open(tmp.file("demo"), msg, sizeof msg), 0) << msg;
  std::unique_ptr<bcs_script, void (*)(bcs_script*)> script(bcs_load(BRC_SURVIVAL_SCRIPT, msg, sizeof msg), bcs_free);
  ASSERT_TRUE(script) << msg;
  ASSERT_EQ(core_host_boot(&h.host, msg, sizeof msg), 0) << msg;
  Core& c = h.host.core;

  time_model model;
  int32_t fights = 0, wins_seen = 0, punches_landed = 0, punches_taken = 0;
  int16_t health[2] = {0, 0};
  int32_t level = 1, exp = 0;  // the record's, as the last field left them
  bool fighting = false;       // the referee state the last field left: the next field's input counts
  int32_t last_job = 0;
  for (uint32_t n = 0; n < 6000 && int32_t(core_host_job_mode(&h.host)) != kResultMain; ++n) {
    pad_state pads[2];
    pad_clear(&pads[0]);
    pad_clear(&pads[1]);
    bcs_play_to(script.get(), uint64_t(h.host.vblank) + 1, &pads[0], &pads[1]);
    h.host.pads[0] = pads[0];
    h.host.pads[1] = pads[1];
    ASSERT_EQ(core_host_field(&h.host, msg, sizeof msg), 0) << "field " << h.host.field << ": " << msg;
    const int32_t job = int32_t(core_host_job_mode(&h.host));
    if (job != kGameMain) {
      fighting = false;
      last_job = job;
      continue;
    }
    const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
    const uint32_t works = player_works(c);
    int16_t now[2];
    for (uint32_t s : {kPlayer, kOpponent}) now[s] = c.ld(pool_work(works, s), CharacterWork::vital);
    const int32_t level_now = c.ld(sv, SvInfo::level), exp_now = c.ld(sv, SvInfo::points);
    if (last_job != kGameMain) {
      ++fights;
    } else if (now[kOpponent] < health[kOpponent]) {
      // A punch's drop in health is its damage, but for the last, which takes what health is left.
      if (now[kOpponent] > 0) {
        EXPECT_EQ(health[kOpponent] - now[kOpponent], landed_damage(level)) << "field " << h.host.field;
      }
      if (now[kOpponent] <= 0) ++wins_seen;
      ++punches_landed;
      // The combo count already holds this hit.
      int32_t want = exp + landed_exp(level, c.ld(GameInfo::players.at(kOpponent).in(brc_sym_g_info), PlayerData::combo) - 1);
      int32_t want_level = level;
      if (want >= need(level)) want -= need(want_level++);
      EXPECT_EQ(exp_now, want) << "field " << h.host.field << ", level " << level;
      EXPECT_EQ(level_now, want_level) << "field " << h.host.field;
    } else if (now[kPlayer] < health[kPlayer]) {
      if (now[kPlayer] > 0) {
        EXPECT_EQ(health[kPlayer] - now[kPlayer], kHitDamage) << "field " << h.host.field;
      }
      ++punches_taken;
      EXPECT_EQ(exp_now, std::max(0, exp - kHitDamage / 20)) << "field " << h.host.field;
    }
    model.fight_field(fighting, level_now);
    fighting = c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING;
    health[kPlayer] = now[kPlayer];
    health[kOpponent] = now[kOpponent];
    level = level_now;
    exp = exp_now;
    last_job = job;
  }
  ASSERT_EQ(int32_t(core_host_job_mode(&h.host)), kResultMain) << "the result page never came";
  EXPECT_EQ(fights, 3);
  EXPECT_EQ(wins_seen, 2) << "two opponents punched out";
  const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
  EXPECT_EQ(c.ld(sv, SvInfo::keep_health), 2) << "the fights won";
  EXPECT_EQ(punches_landed, 28) << "14 punches an opponent";
  EXPECT_GE(punches_taken, 14) << "the computer's punches end the run";
  EXPECT_GT(c.ld(sv, SvInfo::level), 9) << "the wins raised the level past the first band";
  EXPECT_EQ(c.ld(sv, SvInfo::time), model.time);
  EXPECT_EQ(model.time % 60, 0);
  EXPECT_GT(model.time, 0);
  const int16_t id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(kPlayer));
  ASSERT_GE(id, 1);
  const uint32_t record = UserInfo::characters.at(uint32_t(id - 1)).in(brc_sym_userinfo);
  EXPECT_EQ(c.ld(record, CharacterSave::level), c.ld(sv, SvInfo::level));
  EXPECT_EQ(c.ld(record, CharacterSave::stage), 3) << "the stage after two wins";
  EXPECT_EQ(c.ld(record, CharacterSave::total_time), uint32_t(model.time));
}

// brc runs the road as a user would, --until naming its jobs in order: each "reached" line on the
// second field after the Core log's change to that job, the run ending at the title after the
// auto-save with exit 0.
TEST_F(SurvivalRoad, BrcReachesTheRoadsJobsInOrder) {
  const std::vector<std::string> road = {"TitleMain", "SelectMain", "VsScrMain", "GameMain",  "VsScrMain",    "GameMain",
                                         "VsScrMain", "GameMain",   "SvResultMain", "AutoSaveMain", "TitleMain"};
  std::string until;
  for (const std::string& j : road) until += (until.empty() ? "" : ",") + j;
  const fs::path log = tmp_.file("survival.log");
  std::string cmd = "cd " + quote(tmp_.path()) + " && " + quote(BRC_GAME_PROGRAM) + " --no-render --data-dir " +
                    quote((demo() / "data").string()) + " --elf " + quote((demo() / "boot.elf").string()) +
                    " --save-dir " + quote((demo() / "saves").string()) + " --script " + quote(BRC_SURVIVAL_SCRIPT) +
                    " --until " + until + " --fields 6000 --log " + quote(log.string()) + " >out.txt 2>err.txt";
  const int code = brc_test::run(cmd).code;
  const std::string err = brc_test::read_text(tmp_.file("err.txt"));
  const std::string core_log = brc_test::read_text(log);
  ASSERT_EQ(code, 0) << "exit " << code << "; brc's last line: " << tail(err, 1) << "the Core log ends:\n"
                     << tail(core_log, 40);
  EXPECT_EQ(demo_disc::reached_jobs(err, core_log), road) << err;
  EXPECT_FALSE(core_log.find("TRAP") != std::string::npos) << tail(core_log, 40);
  // The run's end: the three fights, the last one lost into the result page.
  EXPECT_TRUE(std::regex_search(core_log, std::regex("job 33 -> 38 SvResultInit\n"))) << tail(core_log, 40);
}

}  // namespace survival_road_test
