// The story's stage screen through the story kit, as the backdrop of a real talk scene: its timeline in the first talk of a job run and in a
// later one, the strips' and lines' motion, the film's wrap, the stage it corrects, its music, its
// Start skip beside the talk's own, and an arena without room.
#include "game/story/stage_backdrop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/draw/sprite_arg.h"
#include "game/menus/stage_select.h"
#include "game/menus/rows/stage_select.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/story/talk.h"
#include "game/story/talk_draw.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_requests.h"

namespace stage_backdrop_test {

using screen_kit::field_record;

class StoryStage : public story_kit::story_test {
 protected:
  // A story of character 4 at a talk against `opponent` on `stage`, run from job 49 to the talk's
  // first field.
  void open_talk(int32_t opponent = 3, int32_t stage = 5, story_kit::exit_def win = {}, uint8_t music = 0) {
    ASSERT_NO_FATAL_FAILURE(open_story(4, opponent));
    const uint32_t messages = story_kit::plant_messages(c(), 0, {{1, 0}, {2, 1}, {0}});
    story_kit::plant_scene(c(), 4, 1, 1,
                           {.kind = uint8_t(opponent), .stage = stage, .music = music, .messages = messages, .win = win});
    c().st_u32(core_addr(c(), brc_sym_StageNumber), uint32_t(stage));
    for (uint32_t k = 0; k < 4; ++k) c().st_u32(core_addr(c(), brc_sym_StgFlipTable) + 4 * k, 0x10u * (k + 1));
    start(STORY_INIT_JOB);
    const uint32_t talk = core_fn_addr(c(), talk_scene);
    run_until([&](const field_record&) { return c().ld_u32(story_kit::row_at("scene")) == talk; }, 30);
  }
  int32_t step_word() { return c().ld(core_addr(c(), brc_sym_JobMode), JobState::step); }
  uint32_t sprite(uint32_t i) { return StgSprites::rec.at(i).in(uint32_t(sw("spr_block"))); }
  uint32_t line(uint32_t i) { return StgBoxes::box.at(i).in(uint32_t(sw("rect_block"))); }
};

// The first talk of a job run: nothing on fields 1 and 2 (music, set-up), the opening on fields 3 to
// 98, the borders on 99 to 130, then the intro counts down and the first message comes on field 290. A
// later talk of the same run finds the screen steady: its first message comes on field 160.
TEST_F(StoryStage, FirstTalkTimelineAndALaterOne) {
  ASSERT_NO_FATAL_FAILURE(open_talk());
  trace_draws = true;
  std::vector<int32_t> steps;
  int32_t first_message = 0;
  for (int32_t n = 1; n <= 300 && first_message == 0; ++n) {
    const field_record r = step();
    ASSERT_TRUE(r.trap.empty()) << r.trap;
    if (n <= 3 || n == 98 || n == 99 || n == 130) {
      EXPECT_EQ(r.prims.empty(), n <= 2) << "field " << n;
    }
    steps.push_back(step_word());
    if (sw("msg_index") == 0) first_message = n;
  }
  EXPECT_EQ(steps[0], 1);
  EXPECT_EQ(steps[1], 2);
  EXPECT_EQ(steps[96], 2) << "field 97";
  EXPECT_EQ(steps[97], 3) << "field 98 ends the opening";
  EXPECT_EQ(steps[128], 3);
  EXPECT_EQ(steps[129], 4) << "field 130 ends the borders";
  EXPECT_EQ(first_message, 290);

  // A later talk: the screen stays steady, the intro counts from the talk's first field.
  set_sw("msg_index", -1);
  set_sw("intro_timer", 160);
  set_sw("wait", 0);
  for (uint32_t b = 0; b < 3; ++b) c().st_u32(story_kit::row_at("box_anim") + 4 * b, 0);
  trace_draws = false;
  int32_t later = 0;
  for (int32_t n = 1; n <= 200 && later == 0; ++n) {
    step();
    EXPECT_EQ(step_word(), 4);
    if (sw("msg_index") == 0) later = n;
  }
  EXPECT_EQ(later, 160);
}

// The opening's motion: strip A slides in by 320/7 a field, stored single (0x4236DB7B on P 14), and
// stands at 0 from P 15; the lower lines close by 10.875 to 393 and snap to 391 at P 30; the strips
// part to 140 and 360.
TEST_F(StoryStage, TheOpeningsStripsAndLinesMove) {
  ASSERT_NO_FATAL_FAILURE(open_talk());
  trace_draws = false;
  run(2);
  ASSERT_EQ(step_word(), 2);
  std::vector<uint32_t> xa;
  std::vector<float> y5;
  for (int32_t p = 0; p <= 95; ++p) {
    step();
    xa.push_back(c().ld(sprite(5), SpriteArg::x).bits);
    y5.push_back(draw_trace::as_float(c().ld(line(5), StgRect::y).bits));
  }
  EXPECT_EQ(xa[14], 0x4236DB7Bu);
  EXPECT_EQ(xa[15], 0u);
  EXPECT_EQ(y5[20], 480.f);
  EXPECT_EQ(y5[28], 393.f);
  EXPECT_EQ(y5[29], 393.f);
  EXPECT_EQ(y5[30], 391.f);
  EXPECT_EQ(draw_trace::as_float(c().ld(sprite(5), SpriteArg::y).bits), 140.f);
  EXPECT_EQ(draw_trace::as_float(c().ld(sprite(7), SpriteArg::y).bits), 360.f);
}

// The film scrolls by 32/11 a field: strip A's copy reaches -640 after 220 fields and comes back at
// 636, strip B's reaches 640 and comes back at -636.
TEST_F(StoryStage, TheFilmWrapsSixThirtySixAway) {
  ASSERT_NO_FATAL_FAILURE(open_talk());
  trace_draws = false;
  run(2 + 96);
  ASSERT_EQ(step_word(), 3);
  const uint32_t a = sprite(5), b = sprite(7);
  EXPECT_EQ(c().ld(a, SpriteArg::x).bits, 0u);
  std::vector<float> ax, bx;
  for (int n = 1; n <= 221; ++n) {
    step();
    ax.push_back(draw_trace::as_float(c().ld(a, SpriteArg::x).bits));
    bx.push_back(draw_trace::as_float(c().ld(b, SpriteArg::x).bits));
  }
  EXPECT_GT(ax[218], -640.f);
  EXPECT_EQ(ax[219], 636.f) << "field 220";
  EXPECT_LT(bx[218], 640.f);
  EXPECT_EQ(bx[219], -636.f);
  EXPECT_EQ(c().ld(sprite(6), SpriteArg::y).bits, c().ld(a, SpriteArg::y).bits) << "the copy keeps its strip's height";
}

// A stage number of 0 is taken as stage 1 and written back.
TEST_F(StoryStage, StageZeroIsStoredAsOne) {
  ASSERT_NO_FATAL_FAILURE(open_talk(3, 0));
  run(2);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_StageNumber)), 1);
  EXPECT_EQ(sw("stage_index"), 0);
}

// The music: 29 against character 11, 30 against 16, else 24; the story's last scene its own byte.
TEST_F(StoryStage, MusicByOpponentOrTheLastScenesOwn) {
  struct row {
    int32_t opponent;
    story_kit::exit_def win;
    uint8_t music;
    int32_t track;
  };
  ASSERT_NO_FATAL_FAILURE(open_talk());
  for (const row& r : {row{11, {}, 40, 29}, row{16, {}, 40, 30}, row{3, {}, 40, 24}, row{3, {0, 0}, 40, 40},
                       row{11, {0, 0}, 41, 41}, row{3, {0, 0, 0, 0, 0}, 42, 42}}) {
    SCOPED_TRACE(r.opponent);
    story_kit::plant_scene(c(), 4, 1, 1, {.kind = uint8_t(r.opponent), .music = r.music, .messages = story_kit::kMessages, .win = r.win, .lose = {}});
    start(STORY_MAIN_JOB, 0, 0);
    c().st_u32(core_addr(c(), brc_sym_BgmTrack), 0);
    step();
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), r.track);
  }
}

// Start in the steady screen: the screen's skip and the talk's own both fire in one field and choose
// the same way out, with the faces and boxes left standing.
TEST_F(StoryStage, BothStartTestsInOneFieldLeaveOneWayOut) {
  ASSERT_NO_FATAL_FAILURE(open_talk());
  trace_draws = false;
  run(2 + 96 + 32 + 5);
  ASSERT_EQ(step_word(), 4);
  const field_record r = step({STORY_START, 0});
  ASSERT_TRUE(r.trap.empty()) << r.trap;
  EXPECT_EQ(c().ld_u32(story_kit::row_at("scene")), core_fn_addr(c(), go_vs));
  EXPECT_EQ(sw("msg_index"), 1);
  EXPECT_EQ(sw("fade_level"), 0);
  EXPECT_EQ(c().ld_u32(story_kit::row_at("step")), core_fn_addr(c(), fadeout));
  step();
  EXPECT_EQ(sw("fade_level"), 8) << "one fade-out runs";
}

// The work arena without room for the sprites' block stops the Core naming it.
TEST_F(StoryStage, AFullArenaTraps) {
  ASSERT_NO_FATAL_FAILURE(open_talk());
  step();
  const uint32_t heap = core_addr(c(), brc_sym_HeapState);
  c().st(heap, HeapState::current, c().ld(heap, HeapState::end));
  const field_record r = step();
  EXPECT_NE(r.trap.find("StgSelMain_story: the work arena has no room for \"StgSpr\""), std::string::npos)
      << r.trap << ::testing::PrintToString(r.log);
}

}  // namespace stage_backdrop_test
