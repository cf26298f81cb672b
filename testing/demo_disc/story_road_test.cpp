// The story road over the demo disc (story.bcs): the title's mode menu into story mode, the select, and
// the demo's story of chapter 1 (demo_story.h): the opening with its caption, the talk, its picture,
// the fight won by pad 1's stand punches, the ending scene with its line, the closing page left with
// Start, the auto-save to card 1 and the title. Run as a user runs it (brc as a subprocess: its lines,
// exit code and the save folder through brc-save) and in-process (the loop of host/app/run.h) where a
// check reads guest words. The KR build only (the arcade road covers JP).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/gallery.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/runtime/symbols.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_opening.h"
#include "game/story/story_pictures.h"
#include "game/story/talk.h"
#include "game/system/rows/jobs.h"
#include "game/system/jobs.h"
#include "game/system/userinfo.h"
#include "host/app/run.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/demo_disc/demo_story.h"

namespace story_road_test {

using brc_test::quote;
using demo_disc::job_change;

constexpr uint32_t kStart = STORY_START;
constexpr int32_t kSelectMain = 14, kVsScrInit = 21, kGameEnd = 33, kAutoSaveInit = 45, kStoryGameOver = 52;
// The gallery's first story picture entry: story picture number n is entry 40 + n.
constexpr uint32_t kStoryEntries = 40, kLastEntry = 97;
// The story character: the select's cursor starts side 0 on id 1, and pad 1 takes it. No id lies below
// it, so a picture's gallery number is its index less the header's first picture index: the talk's
// picture 11 is entry 41, the ending's picture 13 entry 43.
constexpr int32_t kStoryCharacter = 1;
constexpr uint32_t kTalkEntry = kStoryEntries + uint32_t(demo_disc::kTalkPicture - demo_disc::kFirstPicture);
constexpr uint32_t kEndingEntry = kStoryEntries + uint32_t(demo_disc::kEndingPicture - demo_disc::kFirstPicture);
// One seen story picture raises the unlock level to 2; the demo's save starts from 0.
constexpr int8_t kStoryPhase = 2;
// Past the script's end, short of the title's attract turn.
constexpr const char* kRoadFields = "5700";

// The fades of the story scenes: a fast one steps 8 from 0 (out) or 255 (in), a slow one 2; the step
// draws while the level is in 0..255 and ends on the next field.
constexpr int64_t kFastFade = 33, kSlowFade = 129;
constexpr int64_t kPageWait = 300;
// The opening without a press: the 158-field reveal (the fade-in's 129 run inside it), the caption's
// 100-field change and 300-field stand, the slow closing fade-out.
constexpr int64_t kOpening = 158 + 100 + kPageWait + kSlowFade;
// The first talk of a story job run: its backdrop's music and set-up (a field each), opening
// animation (96) and film borders (32) before the 160-field intro counts; then for each line into an
// empty box the 70 fields of its change (100 falls to 69 on its first field, nothing to see off) and
// its 300-field stand.
constexpr int64_t kBackdropOpening = 1 + 1 + 96 + 32, kTalkIntro = 160, kLineIn = 70;
// An ending's picture: the 80-field entrance (640 by 8), then its first line's 30-field slide, whose
// counter starts at 29 on the entrance's last field, the line's stand counting from the slide's last.
constexpr int64_t kEntrance = 80, kFirstLineSlide = 29;

class DemoStoryRoad : public demo_disc::road_test {};

// A scene function's first field: the field whose step stored it.
struct scene_change {
  int64_t field;
  uint32_t fn;
};

TEST_F(DemoStoryRoad, TheStoryRunsThroughItsScenesAndAWonFightAndMarksItsPictures) {
  const std::filesystem::path log = file("story.log");
  const auto r = start({"--script", BRC_STORY_SCRIPT, "--fields", kRoadFields, "--log", log.string()});
  ASSERT_TRUE(r);
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode);
  const uint32_t u = core_addr(c, brc_sym_userinfo);
  const uint32_t scene_at = core_addr(c, brc_sym_scene);
  std::vector<scene_change> scenes;
  int64_t talk_picture_seen = -1, ending_picture_seen = -1, closing_start = -1;
  int32_t won_after_fight = -1, losses_after_fight = -1;
  int32_t chapter_at_ending = 0, scene_at_ending = 0, character = 0;
  for (bool more = true; more;) {
    const int32_t job = c.ld(job_at, JobState::mode);
    const uint32_t scene = job == STORY_MAIN_JOB ? c.ld_u32(scene_at) : 0;
    const int64_t field = r->host->field;
    more = run_step(r.get());
    const int32_t now = c.ld(job_at, JobState::mode);
    if (now == STORY_MAIN_JOB && c.ld_u32(scene_at) != scene && (scenes.empty() || scenes.back().fn != c.ld_u32(scene_at)))
      scenes.push_back({field, c.ld_u32(scene_at)});
    if (talk_picture_seen < 0 && c.ld(u, UserInfo::gcheck.at(kTalkEntry)) != 0) talk_picture_seen = field;
    if (ending_picture_seen < 0 && c.ld(u, UserInfo::gcheck.at(kEndingEntry)) != 0) ending_picture_seen = field;
    if (closing_start < 0 && job == STORY_MAIN_JOB && scene == core_fn_addr(c, the_end) &&
        (r->host->pads[0].buttons & kStart) != 0)
      closing_start = field;
    if (character == 0 && now == STORY_MAIN_JOB)
      character = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0));
    if (job == kGameEnd && now == STORY_INIT_JOB) {
      won_after_fight = c.ld(brc_sym_story, StoryProgress::won);
      losses_after_fight = c.ld(brc_sym_story, StoryProgress::losses);
    }
    if (job == STORY_MAIN_JOB && now == kAutoSaveInit) {
      chapter_at_ending = c.ld(brc_sym_story, StoryProgress::chapter);
      scene_at_ending = c.ld(brc_sym_story, StoryProgress::scene);
    }
  }
  const std::string core_log = brc_test::read_text(log);
  const std::string why = demo_disc::tail(core_log, 40);
  const std::vector<job_change> jobs = demo_disc::job_changes(core_log);
  const auto change = [&jobs](int32_t from, int32_t to) {
    std::vector<uint32_t> out;
    for (const job_change& j : jobs)
      if (j.from == from && j.to == to) out.push_back(j.field);
    return out;
  };
  EXPECT_EQ(character, kStoryCharacter) << "the story character the gallery numbers count from";

  // Story mode from the select; into the fight through the VS screen once; back into the story job
  // after the fight; out of it to the auto-save once; never the story's game over.
  EXPECT_EQ(change(kSelectMain, STORY_INIT_JOB).size(), 1u) << why;
  const std::vector<uint32_t> to_vs = change(STORY_MAIN_JOB, kVsScrInit);
  ASSERT_EQ(to_vs.size(), 1u) << why;
  EXPECT_EQ(change(kGameEnd, STORY_INIT_JOB).size(), 1u) << why;
  const std::vector<uint32_t> to_save = change(STORY_MAIN_JOB, kAutoSaveInit);
  ASSERT_EQ(to_save.size(), 1u) << why;
  for (const job_change& j : jobs) EXPECT_NE(j.to, kStoryGameOver) << j;

  // The scene functions in turn: the opening (chosen by the first scene's kind), its talk, the talk's
  // picture, the way into the fight; after the fight the ending scene (its kind), the closing page and
  // its fade-out.
  const std::vector<uint32_t> expected = {
      core_fn_addr(c, story_main_init), core_fn_addr(c, opening_scene), core_fn_addr(c, talk_scene),
      core_fn_addr(c, picture_scene),   core_fn_addr(c, go_vs),         core_fn_addr(c, story_main_init),
      core_fn_addr(c, ending_scene),    core_fn_addr(c, the_end),       core_fn_addr(c, the_end_is_the_begin)};
  std::vector<uint32_t> seen;
  for (const scene_change& s : scenes) seen.push_back(s.fn);
  ASSERT_EQ(seen, expected) << why;
  const int64_t opening = scenes[1].field, talk = scenes[2].field, picture = scenes[3].field;
  const int64_t vs = scenes[4].field, ending = scenes[5].field, closing = scenes[7].field;
  EXPECT_EQ(talk - opening, kOpening) << why;
  EXPECT_EQ(picture - talk, kBackdropOpening + kTalkIntro + 2 * (kLineIn + kPageWait)) << why;
  // The picture: the talk's fast fade-out, the picture's fast fade-in and stand, its strip exit under
  // the fast fade-out; then the way into the fight changes the job on the next field.
  EXPECT_EQ(talk_picture_seen, picture + kFastFade) << why;
  EXPECT_EQ(vs, picture + kFastFade + kFastFade + kPageWait + kFastFade) << why;
  EXPECT_EQ(int64_t(to_vs[0]), vs + 1) << why;
  // The ending scene is chosen on the story job's first field after the fight, and marks its picture
  // there; the closing page follows the entrance, the line and its stand.
  EXPECT_EQ(scenes[6].field, ending + 1) << why;
  EXPECT_EQ(ending_picture_seen, scenes[6].field) << why;
  EXPECT_EQ(closing, scenes[6].field + kEntrance + kFirstLineSlide + kPageWait) << why;

  // The talk's picture is marked when it starts, after the talk's fast fade-out; the ending's when
  // the ending scene is chosen. Only those two of the gallery's story and ending entries are set, and
  // the first raised the unlock level.
  EXPECT_GE(talk_picture_seen, 0) << why;
  EXPECT_GE(ending_picture_seen, 0) << why;
  for (uint32_t e = kStoryEntries; e <= kLastEntry; ++e)
    EXPECT_EQ(c.ld(u, UserInfo::gcheck.at(e)), e == kTalkEntry || e == kEndingEntry ? 1u : 0u) << "entry " << e;
  EXPECT_EQ(int8_t(c.ld(u, UserInfo::phase)), kStoryPhase);

  // The fight was won: no loss counted, and the won fight's exit took the story to the ending scene.
  EXPECT_EQ(won_after_fight, 1) << why;
  EXPECT_EQ(losses_after_fight, 0) << why;
  EXPECT_EQ(chapter_at_ending, 1);
  EXPECT_EQ(scene_at_ending, 3);

  // Start on the closing page: the slow fade-out, then the auto-save.
  ASSERT_GE(closing_start, 0) << "Start never came on the closing page:\n" << why;
  EXPECT_EQ(int64_t(to_save[0]), closing_start + kSlowFade) << why;
  EXPECT_EQ(run_end(r.get()), 0);
}

// As a user runs it: brc reaches the story job, the VS screen, the fight, the story job again, the
// auto-save and the title, each on its second field as current job, and exits 0; card 1's system save
// holds the two pictures' gallery entries and the unlock level they raised, as brc-save lists it.
TEST_F(DemoStoryRoad, AUsersRunReachesTheAutoSaveAndTheSaveHoldsTheStorysPictures) {
  const std::filesystem::path log = file("story.log");
  const auto [code, err] = brc({"--script", BRC_STORY_SCRIPT, "--until",
                                "StoryMain,VsScrMain,GameMain,StoryMain,AutoSaveMain,TitleMain", "--fields", kRoadFields,
                                "--log", log.string()});
  ASSERT_EQ(code, 0) << report(code, err, log);
  const std::vector<job_change> jobs = demo_disc::job_changes(brc_test::read_text(log));
  // The change into each listed job that the run reached, in the list's order.
  const std::vector<std::pair<std::string, job_change>> reached = {
      {"StoryMain", {0, STORY_LOAD_JOB, STORY_MAIN_JOB}}, {"VsScrMain", {0, 22, 23}},
      {"GameMain", {0, 31, 32}},                          {"StoryMain", {0, STORY_LOAD_JOB, STORY_MAIN_JOB}},
      {"AutoSaveMain", {0, kAutoSaveInit, 46}},          {"TitleMain", {0, 7, 8}}};
  std::size_t at = 0;
  for (const auto& [name, want] : reached) {
    while (at < jobs.size() && (jobs[at].from != want.from || jobs[at].to != want.to)) ++at;
    ASSERT_LT(at, jobs.size()) << name << " was never changed to:\n" << err;
    EXPECT_NE(err.find("brc: field " + std::to_string(jobs[at].field + 2) + ": reached " + name + "\n"),
              std::string::npos)
        << name << ":\n" << err;
    ++at;
  }

  const brc_test::run_result listed = demo_disc::list_saves(demo() / "saves");
  ASSERT_EQ(listed.code, 0) << listed.log;
  EXPECT_NE(listed.log.find("progress: phase " + std::to_string(kStoryPhase) + ","), std::string::npos) << listed.log;
  EXPECT_NE(listed.log.find("autosave on"), std::string::npos) << listed.log;
  const std::vector<uint8_t> data = saved_system_data();
  ASSERT_EQ(data.size(), UserInfo::bytes + 1u);
  for (uint32_t e = kStoryEntries; e <= kLastEntry; ++e)
    EXPECT_EQ(data[UserInfo::gcheck.at(e).off], e == kTalkEntry || e == kEndingEntry ? 1 : 0) << "entry " << e;
}

}  // namespace story_road_test
