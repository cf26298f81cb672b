// The survival road over the demo disc: the mode menu's survival, the select, two fights won by pad 1's
// stand punches with the next opponent's VS screen between, a third fight lost to the computer's
// punches, the result page, the auto-save and the title. In-process (the loop of host/app/run.h, the
// script played as brc plays it) for each punch's and fight's experience and level and the run's
// time, against values worked out from the survival rules; then brc as a subprocess reaches the
// road's jobs and saves the run's record with those values. The KR build only (the arcade road
// covers JP).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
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
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "host/common/le.h"
#include "host/core/core_host.h"
#include "host/core/pad.h"
#include "host/play/script.h"
#include "testing/capture.h"
#include "testing/core_kit.h"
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
// demo's damage tables: both sides land only that punch, 14 to a knock-out of the 420 health.
constexpr int32_t kHitDamage = 32;
constexpr int32_t kHitsToKnockOut = 14;
// A punch lands every 16 fields, inside the reaction of the one before (its hit stop and stagger), so
// the opponent's combo count runs 1, 2 ... 14 over a fight's punches.
constexpr uint32_t kHitEvery = 16;

// The level and experience the rules give, by hand: the levels need 110, 120 ... 230; fight 1's
// punches at levels 1-7 do 32 and earn 64 and the combo count before them (0 ... 13), leaving level 8
// with 7; fight 2's at levels 9-13 do 31 (level / 2 percent off) and earn 62, the level's tenth from
// 10 and the combo, leaving level 13 with 185. Each won fight is a perfect (the computer never hits)
// and its display adds the level + 200: 7 + 208 reaches level 9 with 35, 185 + 213 level 14 with 168.
// Fight 3's 14 punches taken cost trunc(32 x 0.05) = 1 each: level 14 with 154.
struct level_exp {
  int32_t level, exp;
  bool operator==(const level_exp&) const = default;
};
std::ostream& operator<<(std::ostream& o, const level_exp& v) {
  return o << "level " << v.level << ", experience " << v.exp;
}
constexpr level_exp kAtKnockOut[] = {{8, 7}, {13, 185}};
constexpr level_exp kAtNextFight[] = {{9, 35}, {14, 168}};
constexpr level_exp kAtResult = {14, 154};
// The play time the result shows and the record keeps, by hand from the fights' fighting fields (374,
// 374 and 378: the first punch 166, 166 and 170 fields into the fighting, then 13 more 16 apart):
// section 0 holds fight 1's 374, rounded down to whole seconds (360) after it, then fight 2's first 197
// fields, up to the field of its third punch, which reaches level 10: 557, rounded to 540; section 1
// fight 2's other 177 fields, rounded to 120, then fight 3's 378: 498, rounded to 480. 540 + 480 = 1020.
constexpr int32_t kFightFields[] = {374, 374, 378};
constexpr int32_t kSections[] = {540, 480};
constexpr int32_t kResultTime = 1020;
constexpr int16_t kResultStage = 3;  // two fights won

int32_t need(int32_t L) {
  if (L < 20) return 10 * L + 100;
  if (L < 50) return L + 300;
  if (L < 70) return L + L / 2 + 300;
  return 2 * L + 300;
}

// The survival rules over the road, worked out on a Core of its own (the EE double products' frames go
// below its stack pointer, not the game's).
struct run_model {
  brc_test::test_core calc;
  level_exp now{1, 0};
  int32_t time = 0;
  int32_t sections[10] = {};

  // trunc(value x p / 100) as the game's doubles give it: value and p as singles widened to doubles,
  // p / 100.0 times the value.
  int32_t percent(int32_t value, int32_t p) {
    Core& c = calc.c;
    const ee_f64 v = ee_soft_fptodp(c, ee_fpu_cvt_s_w(value));
    const ee_f64 pd = ee_soft_fptodp(c, ee_fpu_cvt_s_w(p));
    const ee_f64 hundred = ee_soft_litodp(c, 100);
    const ee_f64 q = ee_soft_dpdiv(c, pd, hundred);
    return ee_soft_dptoli(c, ee_soft_dpmul(c, q, v));
  }
  // The punch landed at the level: the damage less the level's half in percent.
  int32_t landed_damage() { return kHitDamage - percent(kHitDamage, std::min(now.level / 2, 50)); }
  // The k-th punch of a fight (from 0): its damage, the level's tenth, the damage again as the bonus
  // against an opponent of no special kind, and the combo count before it (the hit's own count comes
  // after the damage).
  void landed(int32_t k) {
    const int32_t r = landed_damage();
    now.exp += r + now.level / 10 + r + (k < 20 ? k : k / 20 * (k + 1));
  }
  // A punch taken (the demo's level table adds nothing to it) costs a twentieth of its damage.
  void taken() {
    Core& c = calc.c;
    constexpr ee_f64 kTwentieth{0x3FA999999999999AULL};
    const int32_t loss = ee_soft_dptoli(c, ee_soft_dpmul(c, ee_soft_fptodp(c, ee_fpu_cvt_s_w(kHitDamage)), kTwentieth));
    now.exp = std::max(0, now.exp - loss);
  }
  void perfect() { now.exp += now.level + 200; }
  // The level rule after a field: one level a field once the experience covers the need.
  void level_rule() {
    if (now.exp < need(now.level)) return;
    now.exp -= need(now.level);
    ++now.level;
  }
  // The time: the fighting fields count, and each level band's section is rounded down to whole
  // seconds between the fighting.
  void fight_field(bool fighting) {
    if (!fighting) {
      time = 0;
      for (int32_t& s : sections) time += s = s / 60 * 60;
      return;
    }
    ++time;
    const int32_t band = now.level / 10;
    int32_t before = 0;
    for (int32_t i = 0; i < band; ++i) before += sections[i];
    sections[band] = time - before;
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
// before each field): every punch of the three fights does the worked-out damage 16 fields after the
// one before, and leaves the experience and level the rules give; each won fight leaves the level and
// experience worked out above at its knock-out and, after its perfect, at the next fight; the fights
// fight for the fields worked out; at the result page the run holds the level, experience, section
// times and time worked out, and the character's survival record holds them with the stage after two
// wins.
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

  run_model model;
  int32_t fights = 0, hits = 0, taken = 0;  // this fight's punches landed and taken
  uint32_t fight_from = 0, last_hit = 0;   // the field its fighting began, its last punch's
  std::vector<int32_t> fight_fields;
  std::vector<level_exp> at_knock_out, at_next_fight;
  int16_t health[2] = {0, 0};
  bool fighting = false;  // the referee state the last field left: the next field's input counts
  int32_t last_job = 0;
  for (uint32_t n = 0; n < 6000 && int32_t(core_host_job_mode(&h.host)) != kResultMain; ++n) {
    pad_state pads[2];
    pad_clear(&pads[0]);
    pad_clear(&pads[1]);
    bcs_play_to(script.get(), uint64_t(h.host.vblank) + 1, &pads[0], &pads[1]);
    h.host.pads[0] = pads[0];
    h.host.pads[1] = pads[1];
    const uint32_t field = h.host.field;
    ASSERT_EQ(core_host_field(&h.host, msg, sizeof msg), 0) << "field " << field << ": " << msg;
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
    const level_exp seen{c.ld(sv, SvInfo::level), c.ld(sv, SvInfo::points)};
    const bool fighting_now = c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING;
    if (last_job != kGameMain) {
      // A new fight: the last one's perfect display has added its bonus, and the level rule run.
      if (fights > 0 && taken == 0) {
        model.perfect();
        model.level_rule();
        at_next_fight.push_back(seen);
      }
      ++fights;
      hits = taken = 0;
    } else if (now[kOpponent] < health[kOpponent] || now[kPlayer] < health[kPlayer]) {
      const bool landed = now[kOpponent] < health[kOpponent];
      const int32_t n_hits = landed ? hits++ : taken++;
      if (n_hits > 0) {
        EXPECT_EQ(field - last_hit, kHitEvery) << "field " << field;
      }
      last_hit = field;
      const uint32_t hit = landed ? kOpponent : kPlayer;
      // The last punch takes what health is left.
      if (n_hits + 1 < kHitsToKnockOut) {
        EXPECT_EQ(health[hit] - now[hit], landed ? model.landed_damage() : kHitDamage) << "field " << field;
      }
      if (landed) {
        model.landed(n_hits);
      } else {
        model.taken();
      }
      model.level_rule();
      EXPECT_EQ(seen, model.now) << "field " << field;
      if (n_hits + 1 == kHitsToKnockOut) {
        fight_fields.push_back(int32_t(field - fight_from));
        if (landed) at_knock_out.push_back(seen);
      }
    }
    if (fighting_now && !fighting) fight_from = field;
    model.fight_field(fighting);
    fighting = fighting_now;
    health[kPlayer] = now[kPlayer];
    health[kOpponent] = now[kOpponent];
    last_job = job;
  }
  ASSERT_EQ(int32_t(core_host_job_mode(&h.host)), kResultMain) << "the result page never came";
  EXPECT_EQ(fights, 3);
  EXPECT_EQ(fight_fields, std::vector<int32_t>(std::begin(kFightFields), std::end(kFightFields)));
  EXPECT_EQ(at_knock_out, std::vector<level_exp>(std::begin(kAtKnockOut), std::end(kAtKnockOut)));
  EXPECT_EQ(at_next_fight, std::vector<level_exp>(std::begin(kAtNextFight), std::end(kAtNextFight)));
  EXPECT_EQ(taken, kHitsToKnockOut) << "the computer's punches end the run";
  const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
  EXPECT_EQ(c.ld(sv, SvInfo::keep_health), 2) << "the fights won";
  EXPECT_EQ((level_exp{c.ld(sv, SvInfo::level), c.ld(sv, SvInfo::points)}), kAtResult);
  EXPECT_EQ(model.now, kAtResult);
  // The page's level, its "LAST STAGE" (the wins + 1) and no "(ALL)".
  EXPECT_EQ(c.ld(sv, SvInfo::result_level), kAtResult.level);
  EXPECT_EQ(c.ld(sv, SvInfo::result_wins) + 1, kResultStage);
  EXPECT_EQ(c.ld(sv, SvInfo::byte_54), 0);
  EXPECT_EQ(model.time, kResultTime);
  EXPECT_EQ(c.ld(sv, SvInfo::time), kResultTime);
  for (uint32_t i = 0; i < 10; ++i) {
    const int32_t want = i < std::size(kSections) ? kSections[i] : 0;
    EXPECT_EQ(model.sections[i], want) << "section " << i;
    EXPECT_EQ(c.ld(sv, SvInfo::fight_times.at(i)), want) << "section " << i;
  }
  const int16_t id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(kPlayer));
  ASSERT_GE(id, 1);
  const uint32_t record = UserInfo::characters.at(uint32_t(id - 1)).in(brc_sym_userinfo);
  EXPECT_EQ(c.ld(record, CharacterSave::level), kAtResult.level);
  EXPECT_EQ(c.ld(record, CharacterSave::stage), kResultStage);
  EXPECT_EQ(c.ld(record, CharacterSave::total_time), uint32_t(kResultTime));
}

// brc runs the road as a user would, --until naming its jobs in order: each "reached" line on the
// second field after the Core log's change to that job, the run ending at the title after the
// auto-save with exit 0, the save holding the run's record.
TEST_F(SurvivalRoad, BrcReachesTheRoadsJobsInOrderAndSavesTheRunsRecord) {
  const std::vector<std::string> road = {"TitleMain", "SelectMain", "VsScrMain", "GameMain",  "VsScrMain",    "GameMain",
                                         "VsScrMain", "GameMain",   "SvResultMain", "AutoSaveMain", "TitleMain"};
  std::string until;
  for (const std::string& j : road) until += (until.empty() ? "" : ",") + j;
  const fs::path log = tmp_.file("survival.log");
  const auto [code, err] = demo_disc::run_brc(
      tmp_.path(), demo_disc::brc_args(demo(), {"--script", BRC_SURVIVAL_SCRIPT, "--until", until, "--fields", "6000",
                                                "--log", log.string()}));
  const std::string core_log = brc_test::read_text(log);
  ASSERT_EQ(code, 0) << "exit " << code << "; brc's last line: " << tail(err, 1) << "the Core log ends:\n"
                     << tail(core_log, 40);
  EXPECT_EQ(demo_disc::reached_jobs(err, core_log), road) << err;
  EXPECT_FALSE(core_log.find("TRAP") != std::string::npos) << tail(core_log, 40);
  // The run's end: the three fights, the last one lost into the result page.
  EXPECT_TRUE(std::regex_search(core_log, std::regex("job 33 -> 38 SvResultInit\n"))) << tail(core_log, 40);

  // The auto-save wrote the run to card 1: brc-save lists the system save, its unlock level still 0
  // (no boss met, the level below 100), and the one survival record it holds is the run's, with the
  // level, stage, section times and time worked out above.
  const brc_test::run_result listed = demo_disc::list_saves(demo() / "saves");
  ASSERT_EQ(listed.code, 0) << listed.log;
  EXPECT_NE(listed.log.find("progress: phase 0, clear 0x0000, medal 0, autosave on"), std::string::npos) << listed.log;
  const std::vector<uint8_t> data = demo_disc::saved_system_data(demo() / "saves");
  ASSERT_EQ(data.size(), UserInfo::bytes + 1u);
  uint32_t records = 0;
  for (uint32_t k = 0; k < SAVE_CHARACTERS; ++k) {
    const uint8_t* r = &data[UserInfo::characters.at(k).off];
    if (le_u16(r + CharacterSave::level.off) == 0) continue;
    ++records;
    EXPECT_EQ(le_u32(r + CharacterSave::id.off), k + 1);
    EXPECT_EQ(int16_t(le_u16(r + CharacterSave::level.off)), kAtResult.level);
    EXPECT_EQ(int16_t(le_u16(r + CharacterSave::stage.off)), kResultStage);
    for (uint32_t i = 0; i < 10; ++i)
      EXPECT_EQ(le_u32(r + CharacterSave::sections.at(i).off), uint32_t(i < std::size(kSections) ? kSections[i] : 0))
          << "section " << i;
    EXPECT_EQ(le_u32(r + CharacterSave::total_time.off), uint32_t(kResultTime));
  }
  EXPECT_EQ(records, 1u) << "the run's character's record alone";
}

}  // namespace survival_road_test
