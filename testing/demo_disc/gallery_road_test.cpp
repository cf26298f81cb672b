// The gallery road over the demo disc (gallery.bcs): the title's mode menu into the gallery, Right to
// picture 1, its challenge fought and won with the first punch that lands, back on the gallery screen
// where the cleared challenge raises the unlock level, then Cross out through the auto-save to card 1
// and the title. In-process (the loop of host/app/run.h, the script played as brc plays it) where a
// check reads guest words; brc as a subprocess for the road's jobs and the save folder through brc-save.
// The KR build only (the arcade road covers JP).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/pool_bases.h"
#include "game/menus/gallery.h"
#include "game/menus/rows/gallery_screen.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "host/app/run.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/demo_disc/demo_gallery.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/disc_kit.h"

namespace gallery_road_test {

namespace fs = std::filesystem;
using brc_test::quote;
using demo_disc::job_change;
using demo_disc::tail;

constexpr uint32_t kCircle = 0x20, kCross = 0x40;
constexpr int32_t kGalleryInit = 27, kGalleryMain = 29, kVsScrInit = 21, kGameMain = 32,
                  kGameEnd = 33, kAutoSaveInit = 45, kAutoSaveMain = 46, kResetJob = 3;
// The gallery screen's steps: the menu, its leaving fade, the challenge's fade.
constexpr int32_t kMenuStep = 1, kLeaveStep = 10, kFightStep = 20;
constexpr int32_t kMenuFade = 20;  // the gallery's fade out
// The picture the road browses to (Right once from picture 0, the next on the browsing list).
constexpr uint32_t kPicture = 1;
constexpr int32_t kPlayerSide = 0, kOpponentSide = 1;
constexpr uint32_t kGalleryMode = 0x8000;
// One challenge of the first 24 cleared: the unlock level rises from the save's 0 to 1, whose content
// limit is 1.
constexpr uint8_t kPhaseBefore = 0, kPhaseAfter = 1;
constexpr int32_t kLimitAfter = 1;
// Past the script's end, short of the title's attract turn.
constexpr const char* kRoadFields = "2400";

class GalleryRoad : public demo_disc::road_test {};

// In-process: Circle on CHALLENGE for picture 1 writes its rules (picture 1's fighter against the
// quiet stage's character, the player at full health and the opponent at one point, the computer's
// level and the time) and the gallery mode for pad 1's side; the menu's fade starts on the next field
// and the VS screen follows the field after it ends. The punch that takes the opponent's one point
// sets picture 1's cleared flag in userinfo, and only that one; the fight hands back to the gallery
// screen, still on picture 1 with CHALLENGE chosen, whose first menu field counts the cleared
// challenge into the unlock level and the content limit. Cross there leaves through the same fade to
// the auto-save (its request byte 255), then job 3; card 1 then holds the flag and the level.
TEST_F(GalleryRoad, TheChallengeWonSetsItsPicturesFlagAndTheAutoSaveKeepsIt) {
  const fs::path log = file("gallery.log");
  const auto r = start({"--script", BRC_GALLERY_SCRIPT, "--fields", kRoadFields, "--log", log.string()});
  ASSERT_TRUE(r);
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode);
  const uint32_t u = core_addr(c, brc_sym_userinfo);
  const uint32_t sel_at = core_addr(c, brc_sym_gallery_sel);
  const uint32_t limit_at = core_addr(c, brc_sym_LimitStatus);
  int64_t chosen = -1, won = -1, left = -1, back = -1;
  uint32_t chosen_pad = 0, left_pad = 0, chosen_mode = 0;
  int32_t won_job = 0, back_pict = -1, back_sel = -1, back_limit = -1, autosave_at_change = -1;
  uint8_t back_phase = 0, chosen_phase = 0xFF;
  int16_t opponent_health = 0;
  struct rules {
    int32_t pict, side, player, opponent, cpu_level, time_limit, boss;
    uint16_t health[2];
  } chosen_rules{};
  for (bool more = true; more;) {
    const int32_t job = c.ld(job_at, JobState::mode), step = c.ld(job_at, JobState::step);
    const uint32_t cleared = c.ld(u, UserInfo::gcheck.at(kPicture));
    const int64_t field = r->host->field;
    more = run_step(r.get());
    const uint32_t pad = r->host->pads[0].buttons;
    const int32_t job_now = c.ld(job_at, JobState::mode), step_now = c.ld(job_at, JobState::step);
    const uint32_t gi = c.ld_u32(core_addr(c, brc_sym_gl_info));
    if (job == kGalleryMain && step == kMenuStep && step_now == kFightStep && chosen < 0) {
      chosen = field, chosen_pad = pad;
      chosen_mode = uint32_t(c.ld(brc_sym_g_info, GameInfo::mode));
      chosen_phase = c.ld(u, UserInfo::phase);
      chosen_rules = {c.ld(gi, GalleryInfo::pict), c.ld(gi, GalleryInfo::side),
                      c.ld(gi, GalleryInfo::chara.at(kPlayerSide)), c.ld(gi, GalleryInfo::chara.at(kOpponentSide)),
                      c.ld(gi, GalleryInfo::cpu_level), c.ld(gi, GalleryInfo::time_limit), c.ld(gi, GalleryInfo::opponent),
                      {c.ld(gi, GalleryInfo::health.at(kPlayerSide)), c.ld(gi, GalleryInfo::health.at(kOpponentSide))}};
    }
    if (job == kGalleryMain && step == kMenuStep && step_now == kLeaveStep && left < 0) left = field, left_pad = pad;
    if (won < 0 && cleared == 0 && c.ld(u, UserInfo::gcheck.at(kPicture)) != 0) {
      won = field, won_job = job;
      opponent_health = c.ld(pool_work(player_works(c), uint32_t(kOpponentSide)), CharacterWork::vital);
    }
    // The gallery's first menu field after the fight.
    if (won >= 0 && back < 0 && job == kGalleryMain && step == kMenuStep) {
      back = field;
      back_pict = c.ld(gi, GalleryInfo::pict), back_sel = c.ld_s32(sel_at);
      back_phase = c.ld(u, UserInfo::phase), back_limit = c.ld_s32(limit_at);
    }
    if (job == kGalleryMain && job_now == kAutoSaveInit) autosave_at_change = c.ld(brc_sym_sc, SystemControl::autosave);
  }
  const uint32_t gi = c.ld_u32(core_addr(c, brc_sym_gl_info));
  const int32_t won_flag = c.ld(gi, GalleryInfo::won);
  uint32_t cleared[UserInfo::gcheck.count];
  for (uint32_t n = 0; n < UserInfo::gcheck.count; ++n) cleared[n] = c.ld(u, UserInfo::gcheck.at(n));
  const int64_t fade = demo_disc::fade_fields(c, kMenuFade, false);
  EXPECT_EQ(run_end(r.get()), 0);
  const std::string core_log = brc_test::read_text(log);
  const std::string why = tail(core_log, 40);
  ASSERT_GE(chosen, 0) << "CHALLENGE was never taken:\n" << why;
  EXPECT_TRUE(chosen_pad & kCircle) << "on the field of the press";

  // The challenge's rules as picture 1's record gives them, for pad 1's side.
  EXPECT_EQ(chosen_rules.pict, int32_t(kPicture));
  EXPECT_EQ(chosen_rules.side, kPlayerSide);
  EXPECT_EQ(chosen_mode, (1u << kPlayerSide) | kGalleryMode);
  EXPECT_EQ(chosen_rules.player, demo_disc::gallery_player(kPicture));
  EXPECT_EQ(chosen_rules.opponent, demo_disc::kGalleryOpponent);
  EXPECT_EQ(chosen_rules.health[kPlayerSide], demo_disc::kFullHealth) << "8 eighths";
  EXPECT_EQ(chosen_rules.health[kOpponentSide], 1) << "a life of 0 starts with one point";
  EXPECT_EQ(chosen_rules.cpu_level, demo_disc::kGalleryCpuLevel);
  EXPECT_EQ(chosen_rules.time_limit, demo_disc::kGalleryTime);
  EXPECT_EQ(chosen_rules.boss, -1) << "a normal opponent";

  const std::vector<job_change> changes = demo_disc::job_changes(core_log);
  const auto first_change = [&changes](int32_t from, int32_t to, int64_t after) -> int64_t {
    for (const job_change& j : changes)
      if (j.from == from && j.to == to && int64_t(j.field) > after) return j.field;
    return -1;
  };
  EXPECT_EQ(first_change(kGalleryMain, kVsScrInit, 0), chosen + 1 + fade) << "the VS screen after the menu's fade:\n" << why;

  ASSERT_GE(won, 0) << "picture 1's flag was never set:\n" << why;
  EXPECT_EQ(won_job, kGameMain) << "the fight sets it";
  EXPECT_LE(opponent_health, 0) << "on the field the opponent's one point went";
  EXPECT_EQ(won_flag, 1);
  for (uint32_t n = 0; n < UserInfo::gcheck.count; ++n) EXPECT_EQ(cleared[n], n == kPicture ? 1u : 0u) << "picture " << n;

  ASSERT_GE(back, 0) << "the gallery's menu never came back:\n" << why;
  EXPECT_EQ(first_change(kGameEnd, kGalleryInit, won), first_change(kGameMain, kGameEnd, won) + 1) << why;
  EXPECT_EQ(back_pict, int32_t(kPicture)) << "the fought picture";
  EXPECT_EQ(back_sel, GALLERY_CHALLENGE);
  EXPECT_EQ(chosen_phase, kPhaseBefore) << "the demo's save";
  EXPECT_EQ(back_phase, kPhaseAfter);
  EXPECT_EQ(back_limit, kLimitAfter);

  ASSERT_GE(left, back) << "Cross never left the gallery:\n" << why;
  EXPECT_TRUE(left_pad & kCross) << "on the field of the press";
  EXPECT_EQ(first_change(kGalleryMain, kAutoSaveInit, left), left + 1 + fade) << why;
  EXPECT_EQ(autosave_at_change, 255) << "the auto-save's request";
  EXPECT_GT(first_change(kAutoSaveMain, kResetJob, left), left) << why;

  // Card 1 holds what the Core held when it saved: picture 1 cleared, the unlock level it raised.
  const std::vector<uint8_t> data = saved_system_data();
  ASSERT_EQ(data.size(), UserInfo::bytes + 1u);
  for (uint32_t n = 0; n < UserInfo::gcheck.count; ++n)
    EXPECT_EQ(data[UserInfo::gcheck.at(n).off], n == kPicture ? 1 : 0) << "picture " << n;
  EXPECT_EQ(data[UserInfo::phase.off], kPhaseAfter);
}

// As a user runs it: brc reaches the title, the gallery, the VS screen, the fight, the gallery again,
// the auto-save and the title, each on its second field as current job, and exits 0; brc-save lists
// card 1's system save with the raised unlock level and the auto-save on.
TEST_F(GalleryRoad, AUsersRunReachesTheRoadsJobsAndSavesTheUnlock) {
  const std::vector<std::string> road = {"TitleMain", "GalleryMain", "VsScrMain", "GameMain",
                                         "GalleryMain", "AutoSaveMain", "TitleMain"};
  std::string until;
  for (const std::string& j : road) until += (until.empty() ? "" : ",") + j;
  const fs::path log = file("gallery.log");
  const auto [code, err] = brc({"--script", BRC_GALLERY_SCRIPT, "--until", until, "--fields", kRoadFields, "--log", log.string()});
  ASSERT_EQ(code, 0) << report(code, err, log);
  const std::string core_log = brc_test::read_text(log);
  EXPECT_EQ(demo_disc::reached_jobs(err, core_log), road) << err;
  EXPECT_EQ(core_log.find("TRAP"), std::string::npos) << tail(core_log, 40);

  const brc_test::run_result listed = demo_disc::list_saves(demo() / "saves");
  ASSERT_EQ(listed.code, 0) << listed.log;
  EXPECT_NE(listed.log.find("progress: phase " + std::to_string(kPhaseAfter) + ","), std::string::npos) << listed.log;
  EXPECT_NE(listed.log.find("autosave on"), std::string::npos) << listed.log;
}

}  // namespace gallery_road_test
