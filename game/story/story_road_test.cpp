// A whole story without its fights, through the story kit from job 49: the opening with its caption
// into the first talk and the VS screen; then, as the fight's end leaves a won fight (won 1, the next
// scene set up), a talk that ends in an ending of two pictures with a line each, the closing page,
// Start, and the auto-save job. The job changes fall on the fields the scenes' timings give.
#include <gtest/gtest.h>

#include <vector>

#include "game/runtime/addresses.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/story/story_opening.h"
#include "game/story/story_pictures.h"
#include "game/story/talk.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace story_road_test {

using screen_kit::field_record;

constexpr uint32_t kStart = STORY_START;
constexpr int32_t kVsJob = 21, kAutoSaveJob = 45;

class StoryRoad : public story_kit::story_test {
 protected:
  uint32_t word(const char* name) { return uint32_t(sw(name)); }
  // Fields until the scene function is `fn` (that field included); their count.
  size_t until_scene(uint32_t fn, uint32_t limit) {
    return run_until([&](const field_record&) { return word("scene") == fn; }, limit).size();
  }
  size_t until_job(int32_t job_number, uint32_t limit, screen_kit::held h = {}) {
    return run_until([&](const field_record& r) { return r.job == job_number; }, limit, h).size();
  }
};

TEST_F(StoryRoad, FromTheOpeningToTheAutoSave) {
  ASSERT_NO_FATAL_FAILURE(open_story(4, 3));
  c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(1));
  trace_draws = false;
  const uint32_t opening = story_kit::plant_messages(c(), 0, {{1}, {0}});
  story_kit::plant_scene(c(), 4, 1, 1, {.kind = STORY_OPENING, .messages = opening});
  const uint32_t talk = story_kit::plant_messages(c(), 1, {{1}, {0}});
  story_kit::plant_scene(c(), 4, 1, 2, {.kind = 5, .stage = 6, .messages = talk});
  const uint32_t last = story_kit::plant_messages(c(), 2, {{1}, {-41, 0, 0, 0, 3}, {5}, {-44, 0, 0, 0, 3}, {6}, {0}});
  story_kit::plant_scene(c(), 4, 1, 3, {.kind = 7, .stage = 2, .messages = last});
  start(STORY_INIT_JOB);

  // The opening: a 129-field fade-in, the 158-field reveal, the caption's 100-field change and
  // 300-field stand, then the 129-field closing fade-out into the first talk.
  EXPECT_EQ(step().job, STORY_LOAD_JOB);
  until_scene(core_fn_addr(c(), opening_scene), 60);
  EXPECT_EQ(until_scene(core_fn_addr(c(), talk_scene), 1000), 158u + 100 + 300 + 129);
  EXPECT_EQ(c().ld(brc_sym_story, StoryProgress::scene), 2);
  // Start ends the talk at once; its 33-field fade-out leads into the VS screen.
  step();
  EXPECT_EQ(step({kStart, 0}).job, STORY_MAIN_JOB);
  EXPECT_EQ(word("scene"), core_fn_addr(c(), go_vs));
  EXPECT_EQ(until_job(kVsJob, 40), 33u);

  // The fight won: the story moves along its win exit and the story job starts again.
  c().st(brc_sym_story, StoryProgress::won, 1);
  init_story_battle(c());
  EXPECT_EQ(c().ld(brc_sym_story, StoryProgress::scene), 3);
  start(STORY_INIT_JOB);
  until_scene(core_fn_addr(c(), talk_scene), 60);
  step();
  step({kStart, 0});
  EXPECT_EQ(word("scene"), core_fn_addr(c(), ending_scene));
  // The talk's fade-out (33 fields) shows picture 40 with its fast fade-in.
  EXPECT_EQ(run_until([&](const field_record&) { return sw("picture") == 40; }, 40).size(), 33u);
  run_until([&](const field_record&) { return sw("picture") == 43; }, 1500);
  EXPECT_EQ(sw("line_index"), 3);
  until_scene(core_fn_addr(c(), the_end), 1500);
  EXPECT_EQ(sw("line_index"), 5);
  // The closing page stays; Start fades it out over 129 fields into the auto-save.
  for (int n = 0; n < 600; ++n) ASSERT_EQ(step().job, STORY_MAIN_JOB);
  step({kStart, 0});
  EXPECT_EQ(until_job(kAutoSaveJob, 200), 129u);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::autosave), 255);
}

}  // namespace story_road_test
