// Watch mode over the demo disc (watch.bcs): in the KR build, L1+R1 held on pad 1 at the moment the
// title would start its demo fight starts watch mode instead. The watch job enters two computer
// players and hands over to the VS screen, and their fight runs under watch mode's rules: one round at
// game point for both, the battle time of 99 counts. The demo's computers only punch within reach and
// never walk in, so a round runs to its time over, a drawn round; the road follows the fight into its
// second round. Run as a user runs it (brc as a subprocess: its lines, its exit code and the Core
// log's job changes) and in-process (the loop of host/app/run.h) where a check reads guest words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/modes/rows/title.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "testing/core_kit.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/draw_trace.h"

namespace watch_road_test {

using demo_disc::job_change;
using demo_disc::change_at;

constexpr int32_t kTitleLoad = 7, kTitleMain = 8, kVsScrInit = 21, kVsScrLoad = 22, kVsScrMain = 23, kWatchJob = 24,
                  kGameInit = 30, kGameLoad = 31, kGameMain = 32;
// What the title writes at the demo's moment with L1+R1 held: the mode word watch alone (no side
// playing), the choice watch; the demo's unlock level (0) leaves both opponent-version words 0.
constexpr uint32_t kWatchMode = 0x400;
constexpr int32_t kWatchChoice = 5;
constexpr uint16_t kL1R1 = 0x0004 | 0x0008;
// The title: its fades' length, the idle fields to the demo's moment (the count rises by two a field
// past 1,200), the fields its leave countdown runs.
constexpr int32_t kTitleFade = 15;
constexpr uint32_t kIdleFields = 601, kLeaveCountdown = 20;
// The VS screen's steps 0, 1 and 2; the first field of step 3 starts the fight (no fade runs).
constexpr uint32_t kVsFields = 108 + 60 + 190;
// A watch fight's round time: 99 counts of the demo's time unit (60 fields).
constexpr int32_t kWatchTime = 99 * 60;
// A drawn round with both sides at game point (watch mode plays one round): the first draw.
constexpr int32_t kFirstDraw = 1;
// The credit line of a side that does not play: the coin text while the field counter has this bit,
// which in watch mode is "WATCH" centred on the side's half (12 pixels a glyph), else nothing.
constexpr uint32_t kBlinkBit = 0x40;
constexpr float kWatchX[2] = {160 - 30, 480 - 30};
constexpr const char* kJobs = "TitleMain,VsScrMain,GameMain";
// Past the first round's time over and into the second round (the in-process run).
constexpr const char* kFightFields = "8200";

class WatchRoad : public demo_disc::road_test {
 protected:
  // The road's arguments: to the fight's job (brc ends the run once it is reached), or, without
  // `until`, for `fields` fields.
  std::vector<std::string> road(const std::string& log, bool until, const char* fields = "2000") const {
    std::vector<std::string> a = {"--script", BRC_WATCH_SCRIPT, "--fields", fields, "--log", log};
    if (until) a.insert(a.end(), {"--until", kJobs});
    return a;
  }
};

// In-process. At the field the title leaves for the watch job (job 24), pad 1 holds L1+R1, the choice
// is watch and the mode word watch alone, and the opponent-version words are 0; the field after, the
// watch job's set-up has entered both sides as computer players and changed to the VS screen; from
// there to the road's end the mode word stays watch, both sides computer and no demo flag. The credit
// line, drawn in the fight's job only (nothing on the VS screen), shows "WATCH" on both halves in the
// fields whose counter has the blink bit and nothing in the others, never "FREE PLAY". The round time is
// watch mode's 99 counts; the first round runs out (neither side reaches the other), a draw with both
// at game point, and the second round starts with the time full again.
TEST_F(WatchRoad, LOneAndROneAtTheDemosMomentStartWatchModeWithTwoComputerPlayers) {
  const std::filesystem::path log = file("watch.log");
  const auto r = start(road(log.string(), false, kFightFields));
  ASSERT_TRUE(r);
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode);
  const uint32_t g = core_addr(c, brc_sym_g_info);
  const uint32_t counter_at = core_addr(c, brc_sym_field_counter), time_at = core_addr(c, brc_sym_BattleTime);
  const uint32_t draws_at = core_addr(c, brc_sym_AiuchiCount);
  int64_t to_watch = -1, set_up = -1, first_off = -1, time_out = -1, second_round = -1;
  uint32_t held = 0, mode = 0;
  int32_t choice = 0, versions[2] = {-1, -1}, first_time = -1, second_time = -1, draws = -1;
  uint8_t computer[2] = {0, 0}, round = 0, first_round = 0;
  std::string off_what;
  uint32_t vs_fields = 0, vs_texts = 0, fight_watch = 0, fight_blank = 0, free_play = 0;
  std::vector<std::string> fight_wrong;
  while (true) {
    const int32_t before = c.ld(job_at, JobState::mode), time_before = c.ld_s32(time_at);
    const int64_t field = r->host->field;
    if (!run_step(r.get())) break;
    const int32_t after = c.ld(job_at, JobState::mode), time = c.ld_s32(time_at);
    if (before == kTitleMain && after == kWatchJob && to_watch < 0) {
      to_watch = field;
      held = r->host->pads[0].buttons;
      choice = c.ld_s32(core_addr(c, brc_sym_TitleChoice));
      mode = c.ld(g, GameInfo::mode);
      versions[0] = c.ld(g, GameInfo::watch);
      versions[1] = c.ld(g, GameInfo::kind_mode);
    }
    if (before == kWatchJob && after == kVsScrInit && set_up < 0) {
      set_up = field;
      computer[0] = c.ld(g, GameInfo::over.at(0));
      computer[1] = c.ld(g, GameInfo::over.at(1));
    }
    if (set_up < 0) continue;
    if (first_off < 0) {
      if (c.ld(g, GameInfo::mode) != kWatchMode) off_what = "the mode word " + std::to_string(c.ld(g, GameInfo::mode));
      else if (c.ld(g, GameInfo::over_both) != 0x0101) off_what = "the computer bytes " + std::to_string(c.ld(g, GameInfo::over_both));
      else if (c.ld(g, GameInfo::demo) != 0) off_what = "the demo flag";
      if (!off_what.empty()) first_off = field;
    }
    // The round's time as the fight set it up, then again once the first round ran out.
    if (after == kGameMain && time_before != time && time_before == 0 && time_out >= 0 && second_round < 0)
      second_round = field, second_time = time;
    if (after == kGameMain && first_time < 0 && time > 0) first_time = time;
    if (after == kGameMain && time_out < 0 && time_before > 0 && time == 0)
      time_out = field, first_round = c.ld(g, GameInfo::round);
    if (time_out >= 0 && second_round < 0) draws = c.ld_s32(draws_at);
    const std::vector<draw_trace::text> texts = draw_trace::texts(c);
    const auto shown = [&](const char* s) {
      return std::count_if(texts.begin(), texts.end(), [&](const draw_trace::text& t) { return t.s == s; });
    };
    // The credit line draws only in the fight's job: nothing on the VS screen.
    if (before == kVsScrMain && after == kVsScrMain) {
      ++vs_fields;
      vs_texts += uint32_t(texts.size());
    }
    if (before == kGameMain && after == kGameMain) {
      // The counter as the field's credit line read it: the field counts it up last.
      const bool blink = ((c.ld_u32(counter_at) - 1) & kBlinkBit) != 0;
      std::vector<float> xs;
      for (const draw_trace::text& t : texts)
        if (t.s == "WATCH") xs.push_back(t.x);
      if (blink && xs == std::vector<float>{kWatchX[0], kWatchX[1]}) ++fight_watch;
      else if (!blink && xs.empty()) ++fight_blank;
      else if (fight_wrong.size() < 4) {
        std::string line = "field " + std::to_string(field) + (blink ? " (blink):" : ":");
        for (const draw_trace::text& t : texts) line += " \"" + t.s + "\" at " + std::to_string(t.x);
        fight_wrong.push_back(line);
      }
    }
    free_play += uint32_t(shown("FREE PLAY"));
    round = c.ld(g, GameInfo::round);
  }
  EXPECT_EQ(run_end(r.get()), 0);
  const std::string why = demo_disc::tail(brc_test::read_text(log), 40);

  ASSERT_GE(to_watch, 0) << "the title never left for the watch job:\n" << why;
  EXPECT_EQ(held & kL1R1, kL1R1) << "pad 1 holds L1+R1 on that field";
  EXPECT_EQ(choice, kWatchChoice);
  EXPECT_EQ(mode, kWatchMode);
  EXPECT_EQ(versions[0], 0) << "the opponent palette version";
  EXPECT_EQ(versions[1], 0) << "the opponent kind version";
  ASSERT_EQ(set_up, to_watch + 1) << "the watch job runs one field:\n" << why;
  EXPECT_EQ(computer[0], 1) << "side 0 a computer player";
  EXPECT_EQ(computer[1], 1) << "side 1 a computer player";
  EXPECT_LT(first_off, 0) << "field " << first_off << ": " << off_what;
  EXPECT_EQ(vs_fields, kVsFields) << why;
  EXPECT_EQ(vs_texts, 0u) << "no credit line on the VS screen";
  // The fight's fields in both blink phases, and nothing else.
  EXPECT_GE(fight_watch, 64u);
  EXPECT_GE(fight_blank, 64u);
  for (const std::string& w : fight_wrong) ADD_FAILURE() << "the fight's credit line: " << w;
  EXPECT_EQ(free_play, 0u) << "no \"FREE PLAY\" in watch mode";
  // The fight.
  EXPECT_EQ(first_time, kWatchTime) << "the round time of watch mode";
  ASSERT_GE(time_out, 0) << "the first round's time never ran out:\n" << why;
  EXPECT_EQ(draws, kFirstDraw) << "the time over drew the round, both sides at game point";
  ASSERT_GE(second_round, 0) << "no second round:\n" << why;
  EXPECT_EQ(second_time, kWatchTime);
  // Each round's intro counts the round number up: 1 in the first round, 2 in the second.
  EXPECT_EQ(first_round, 1) << "the round number at the first round's time over";
  EXPECT_EQ(round, 2) << "the round number at the road's end, in the second round";
}

// As a user runs it: brc reaches the title, the VS screen and the fight, each on its second field as
// current job, and exits 0. The Core log's changes: the title into the watch job at the field its
// timeline gives (not into the demo's VS screen), the watch job into the VS screen on the next field,
// the VS screen's 358 fields into the fight's jobs.
TEST_F(WatchRoad, AUsersRunGoesFromTheTitleThroughTheWatchJobToTheComputersFight) {
  const std::filesystem::path log = file("watch.log");
  const auto [code, err] = brc(road(log.string(), true));
  ASSERT_EQ(code, 0) << report(code, err, log);
  const std::string core_log = brc_test::read_text(log);
  const std::string why = demo_disc::tail(core_log, 40);
  const std::vector<job_change> changes = demo_disc::job_changes(core_log);

  const int64_t title = change_at(changes, kTitleLoad, kTitleMain, 1), to_watch = change_at(changes, kTitleMain, kWatchJob);
  const int64_t vs = change_at(changes, kWatchJob, kVsScrInit), vs_main = change_at(changes, kVsScrLoad, kVsScrMain);
  const int64_t fight = change_at(changes, kVsScrMain, kGameInit), fighting = change_at(changes, kGameLoad, kGameMain);
  for (const int64_t f : {title, to_watch, vs, vs_main, fight, fighting})
    ASSERT_GE(f, 0) << "a change of the road is missing:\n" << why;
  EXPECT_EQ(change_at(changes, kTitleMain, kVsScrInit), -1) << "no demo fight";

  brc_test::test_core core;
  const uint32_t fade_in = demo_disc::fade_fields(core.c, kTitleFade, true);
  const uint32_t fade_out = demo_disc::fade_fields(core.c, kTitleFade, false);
  // The title: its first main field starts the fade in; the idle count runs from the field that sees
  // the fade's end, its 601st field picks the demo, turned into watch, and sets the countdown, whose
  // 20th field starts the fade out; the field that sees that fade's end steps on, the next leaves.
  EXPECT_EQ(to_watch, title + 1 + fade_in + (kIdleFields - 1) + kLeaveCountdown + fade_out + 1)
      << "fades " << fade_in << ", " << fade_out;
  EXPECT_EQ(vs, to_watch + 1) << "the watch job's one field";
  EXPECT_EQ(fight, vs_main + kVsFields + 1);
  EXPECT_EQ(change_at(changes, kGameInit, kGameLoad), fight + 1);

  const std::pair<const char*, int64_t> reached[] = {{"TitleMain", title}, {"VsScrMain", vs_main}, {"GameMain", fighting}};
  for (const auto& [job, at] : reached)
    EXPECT_NE(err.find("brc: field " + std::to_string(at + 2) + ": reached " + std::string(job) + "\n"), std::string::npos)
        << job << " current from field " << at << ":\n" << err;
}

}  // namespace watch_road_test
