// The story job and its scene driver through the story kit: jobs 49-51 from the files to the first
// scene function, which picks the opening, a talk or an ending; the fades under a probe page; the
// wait rule; the scene changes' start values; the story's random numbers; the start of a story; and
// a scene word that holds no function.
#include "game/story/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/textures.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_game_over.h"
#include "game/story/story_kit.h"
#include "game/story/story_opening.h"
#include "game/story/story_pictures.h"
#include "game/story/talk.h"
#include "game/story/talk_draw.h"
#include "game/system/pads.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace driver_test {

using screen_kit::field_record;
using story_kit::kProbePages;
using story_kit::kProbeResult;

class StoryDriver : public story_kit::story_test {
 protected:
  void press(int32_t side, uint32_t bits) {
    c().st(PadPorts::port.at(uint32_t(side)).in(core_addr(c(), brc_sym_PadWork)), PadWork::pressed, bits);
  }
  uint32_t word(const char* name) { return uint32_t(sw(name)); }
  // The story job from job 49 up to the end of the field in which the scene word changes.
  std::vector<field_record> to_first_scene() {
    start(STORY_INIT_JOB);
    const uint32_t first = core_fn_addr(c(), story_main_init);
    return run_until([&](const field_record& r) { return r.job == STORY_MAIN_JOB && word("scene") != first; }, 60);
  }
};

struct first_scene {
  uint8_t kind, music;
  int32_t stage;
  const char* name;
};
class FirstScene : public StoryDriver, public ::testing::WithParamInterface<first_scene> {};

// Job 49 asks for the three files and sets the first scene function, job 50 waits for them, and job
// 51's first field picks the scene by its kind: the opening (254), an ending (255; music 31 for a
// music byte of 0) or a talk (any other). The common file's textures go to slots 80 on, the story
// file's to 144 on.
TEST_P(FirstScene, PicksTheSceneByItsKind) {
  const first_scene k = GetParam();
  ASSERT_NO_FATAL_FAILURE(open_story(4));
  story_kit::plant_scene(c(), 4, 1, 1, {.kind = k.kind, .stage = k.stage, .music = k.music});
  c().st(brc_sym_userinfo, UserInfo::music_volume, int8_t(9));
  c().st_u32(core_addr(c(), brc_sym_BgmTrack), 0);
  for (const char* w : {"intro_timer", "dim", "picture", "scroll", "ed_line", "fade_level", "fade_speed"}) set_sw(w, 77);
  const std::vector<field_record> fields = to_first_scene();
  ASSERT_FALSE(fields.empty());
  EXPECT_EQ(fields[0].job, STORY_LOAD_JOB) << "job 49 hands over at once";
  EXPECT_NE(word("story_file"), 0u);
  EXPECT_NE(word("common_file"), 0u);
  EXPECT_NE(word("bg_file"), 0u);
  for (const int32_t slot : {80, 80 + 63, 144, 144 + int32_t(story_kit::kStorySets) - 1})
    EXPECT_NE(c().ld(pxf_slot_at(c(), slot), PxfSlot::source), 0u) << "slot " << slot;
  EXPECT_EQ(c().ld(pxf_slot_at(c(), 144 + int32_t(story_kit::kStorySets)), PxfSlot::source), 0u)
      << "the story file's list ends with its last set";
  for (uint32_t b = 0; b < 3; ++b) {
    EXPECT_EQ(c().ld_s32(story_kit::row_at("box_msg") + 4 * b), -1);
    EXPECT_EQ(c().ld_s32(story_kit::row_at("box_prev_msg") + 4 * b), -1);
  }
  EXPECT_EQ(sw("msg_index"), -1);
  EXPECT_EQ(sw("line_index"), -1);
  EXPECT_EQ(sw("face_x"), 740);
  EXPECT_EQ(c().ld(StoryProgress::face_motion.at(31).in(brc_sym_story), FaceMotion::x), 800);
  const int32_t track = c().ld_s32(core_addr(c(), brc_sym_BgmTrack));
  const std::string name = k.name;
  if (name == "opening") {
    EXPECT_EQ(word("scene"), core_fn_addr(c(), opening_scene));
    EXPECT_EQ(word("step"), core_fn_addr(c(), fadein));
    EXPECT_EQ(word("draw"), core_fn_addr(c(), draw_op_message));
    EXPECT_EQ(sw("intro_timer"), 158);
    EXPECT_EQ(sw("dim"), 30);
    EXPECT_EQ(sw("fade_level"), 255);
    EXPECT_EQ(sw("fade_speed"), 2);
    EXPECT_EQ(track, 22);
    EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::music_current), 9) << "the option volume plays";
  } else if (name == "ending") {
    EXPECT_EQ(word("scene"), core_fn_addr(c(), ending_scene));
    EXPECT_EQ(word("draw"), core_fn_addr(c(), draw_ed_message));
    EXPECT_EQ(word("step"), core_fn_addr(c(), fadein));
    EXPECT_EQ(sw("picture"), k.stage - 1);
    EXPECT_EQ(sw("scroll"), 640);
    EXPECT_EQ(sw("ed_line"), 0);
    EXPECT_EQ(sw("fade_speed"), 8);
    EXPECT_EQ(track, k.music == 0 ? 31 : k.music);
  } else {
    EXPECT_EQ(word("scene"), core_fn_addr(c(), talk_scene));
    EXPECT_EQ(sw("intro_timer"), 160);
    EXPECT_EQ(sw("dim"), 10);
    EXPECT_EQ(sw("picture"), 77) << "a talk leaves the picture words";
    EXPECT_EQ(sw("fade_level"), 77);
  }
}
INSTANTIATE_TEST_SUITE_P(Kinds, FirstScene,
                         ::testing::Values(first_scene{254, 0, 0, "opening"}, first_scene{255, 0, 3, "ending"},
                                           first_scene{255, 12, 2, "ending"}, first_scene{9, 40, 5, "talk"}),
                         [](const auto& info) { return std::string(info.param.name) + std::to_string(info.index); });

// The fades under a probe page, each field's overlay alpha read back from the draw list: a fast
// fade-out draws the page under 0, 8, ... 248 and returns 1 on its 33rd field, drawing nothing; a fast
// fade-in draws under 255, 247, ... 7 and returns 2 on its 33rd field after the page; a slow fade-out
// runs 129 fields.
TEST_F(StoryDriver, FadesStepTheOverlayAndEndOnTheirField) {
  ASSERT_NO_FATAL_FAILURE(open_story(4));
  use_probes();
  struct fade {
    int32_t kind, first, delta, fields, result;
  };
  for (const fade k : {fade{FADE_OUT_FAST, 0, 8, 33, 1}, fade{FADE_IN_FAST, 255, -8, 33, 2},
                       fade{FADE_OUT_SLOW, 0, 2, 129, 1}, fade{FADE_IN_SLOW, 255, -2, 129, 2}}) {
    SCOPED_TRACE(k.kind);
    start(STORY_MAIN_JOB);
    c().st_u32(story_kit::row_at("scene"), probe_at(0));
    fade_init(c(), probe_at(1), k.kind);
    c().st_u32(kProbePages, 0);
    for (int32_t n = 1; n <= k.fields; ++n) {
      const field_record r = step();
      ASSERT_TRUE(r.trap.empty()) << r.trap;
      std::vector<uint32_t> overlay;
      int pages = 0;
      for (const draw_trace::prim& p : r.prims) {
        if (p.v.empty()) continue;
        if (p.x0() == 0 && p.y0() == 0 && p.x1() == 640 && p.y1() == 480) overlay.push_back(p.v[0].rgba);
        if (p.x0() == 10 && p.x1() == 20) ++pages;
      }
      const int32_t result = c().ld_s32(kProbeResult);
      if (n < k.fields) {
        const uint32_t level = uint32_t(k.first + k.delta * (n - 1));
        ASSERT_EQ(overlay, std::vector<uint32_t>{rgb_conv2(level << 24)}) << "field " << n;
        EXPECT_EQ(pages, 1) << "field " << n;
        ASSERT_EQ(result, 0) << "field " << n;
      } else {
        EXPECT_TRUE(overlay.empty());
        EXPECT_EQ(pages, k.result == 2 ? 1 : 0) << "a fade-in still draws the page, a fade-out nothing";
        EXPECT_EQ(result, k.result);
      }
    }
  }
}

// fade_init with a kind above 3 changes only the draw function.
TEST_F(StoryDriver, FadeKindFourSetsOnlyTheDraw) {
  ASSERT_NO_FATAL_FAILURE(open_story(4));
  set_sw("step", 0x1234);
  set_sw("fade_level", 100);
  set_sw("fade_speed", 3);
  fade_init(c(), 0x5678, 4);
  EXPECT_EQ(sw("draw"), 0x5678);
  EXPECT_EQ(sw("step"), 0x1234);
  EXPECT_EQ(sw("fade_level"), 100);
  EXPECT_EQ(sw("fade_speed"), 3);
}

// WAIT counts a page's 300 fields down (300, 299, ... 1, then 0 and 0); Circle on the story side's pad
// ends it at once, and the other side's Circle does not.
TEST_F(StoryDriver, WaitCountsDownAndCircleEndsIt) {
  ASSERT_NO_FATAL_FAILURE(open_story(4, 3, 1));
  set_sw("wait", STORY_PAGE_WAIT);
  for (int32_t n = 300; n >= 1; --n) ASSERT_EQ(WAIT(c()), n);
  EXPECT_EQ(WAIT(c()), 0);
  EXPECT_EQ(WAIT(c()), 0);
  set_sw("wait", 120);
  press(0, STORY_CIRCLE);
  EXPECT_EQ(WAIT(c()), 120) << "pad 0 does not play a story of side 1";
  press(1, STORY_CIRCLE);
  EXPECT_EQ(WAIT(c()), 0);
  EXPECT_EQ(sw("wait"), 0);
}

// The story's random numbers: a 64-bit seed times 1103515245 plus 12345, wrapping, its low 31 bits.
TEST_F(StoryDriver, RandomNumbersFromAZeroSeed) {
  ASSERT_NO_FATAL_FAILURE(open_story(4));
  c().st_u64(story_kit::row_at("rand_seed"), 0);
  EXPECT_EQ(my_rand(c()), 12345);
  EXPECT_EQ(my_rand(c()), 1406932606);
  EXPECT_EQ(c().ld_u64(story_kit::row_at("rand_seed")), 12345ull * 1103515245ull + 12345ull);
  const uint32_t seed = story_kit::kRows - 0x100;
  c().st_u64(seed, 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(do_rand(c(), seed), int32_t((0xFFFFFFFFFFFFFFFFull * 1103515245ull + 12345ull) & 0x7FFFFFFF));
}

// change_subjob: each scene function's start values, then the scene word; another function only the
// scene word.
TEST_F(StoryDriver, SceneChangesInstallTheirStartValues) {
  ASSERT_NO_FATAL_FAILURE(open_story(4));
  struct row {
    uint32_t fn;
    std::vector<std::pair<const char*, int32_t>> set;
    int32_t track;
  };
  const row rows[] = {
      {core_fn_addr(c(), opening_scene), {{"dim", 30}, {"intro_timer", 158}}, 22},
      {core_fn_addr(c(), ending_scene), {{"scroll", 640}, {"ed_line", 0}}, -1},
      {core_fn_addr(c(), talk_scene), {{"dim", 10}, {"intro_timer", 160}, {"active_box", 0}, {"wait", 0}}, 0},
      {core_fn_addr(c(), picture_scene), {{"wait", 300}}, -1},
      {core_fn_addr(c(), the_end), {{"intro_timer", 400}}, -1},
      {core_fn_addr(c(), game_over), {{"wait", 300}, {"intro_timer", 300}}, -1},
      {core_fn_addr(c(), go_vs), {}, -1},
  };
  const char* const words[] = {"dim", "intro_timer", "scroll", "ed_line", "active_box", "wait"};
  for (const row& k : rows) {
    for (const char* w : words) set_sw(w, 77);
    for (uint32_t b = 0; b < 3; ++b) c().st_u32(story_kit::row_at("box_anim") + 4 * b, 5);
    c().st_u32(core_addr(c(), brc_sym_BgmTrack), 0xABC);
    change_subjob(c(), k.fn);
    EXPECT_EQ(word("scene"), k.fn);
    for (const char* w : words) {
      int32_t want = 77;
      for (const auto& [n, v] : k.set)
        if (std::string(n) == w) want = v;
      EXPECT_EQ(sw(w), want) << w << " for " << std::hex << k.fn;
    }
    const bool talk = k.fn == core_fn_addr(c(), talk_scene);
    EXPECT_EQ(c().ld_s32(story_kit::row_at("box_anim") + 8), talk ? 0 : 5);
    const int32_t track = c().ld_s32(core_addr(c(), brc_sym_BgmTrack));
    EXPECT_EQ(track, k.track == -1 ? 0xABC : k.track == 0 ? -1 : k.track) << "music: the opening's, the talk's stop, or none";
  }
}

// init_storymode: a new story from chapter 1, scene 1, with the win flag that takes the opening's win
// exit; the words it does not list keep their values.
TEST_F(StoryDriver, StartingAStoryKeepsTheOtherWords) {
  ASSERT_NO_FATAL_FAILURE(open_story(4));
  const uint32_t s = brc_sym_story;
  c().fill(s, 0x55, StoryProgress::bytes);
  init_storymode(c(), 1);
  EXPECT_EQ(c().ld(s, StoryProgress::side), 1);
  EXPECT_EQ(c().ld(s, StoryProgress::losses), 0);
  EXPECT_EQ(c().ld(s, StoryProgress::won), 1);
  EXPECT_EQ(c().ld(s, StoryProgress::entry_running), 0);
  EXPECT_EQ(c().ld(s, StoryProgress::list_index.at(0)), 0);
  EXPECT_EQ(c().ld(s, StoryProgress::list_index.at(1)), 1);
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(c().ld(s, StoryProgress::words_18.at(k)), 0);
    EXPECT_EQ(c().ld(s, StoryProgress::direction_value.at(k)), 0);
  }
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(c().ld(s, StoryProgress::branch_flag.at(k)), 0);
  EXPECT_EQ(c().ld(s, StoryProgress::chapter), 1);
  EXPECT_EQ(c().ld(s, StoryProgress::scene), 1);
  EXPECT_EQ(c().ld(s, StoryProgress::branch_kind), 0);
  EXPECT_EQ(c().ld(s, StoryProgress::alt_chapter), 0);
  EXPECT_EQ(c().ld(s, StoryProgress::alt_scene), 0);
  const int32_t kept = 0x55555555;
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(c().ld(s, StoryProgress::words_20.at(k)), kept);
    EXPECT_EQ(c().ld(s, StoryProgress::direction.at(k)), kept);
    EXPECT_EQ(c().ld(s, StoryProgress::kind.at(k)), kept);
    EXPECT_EQ(c().ld(StoryProgress::start.at(k).in(s), StoryStart::x), kept);
  }
  EXPECT_EQ(c().ld(StoryProgress::face_motion.at(0).in(s), FaceMotion::x), kept);
}

// A data address in the scene word stops the Core with the indirect-call trap.
TEST_F(StoryDriver, ASceneWordWithoutAFunctionTraps) {
  ASSERT_NO_FATAL_FAILURE(open_story(4));
  start(STORY_MAIN_JOB);
  c().st_u32(story_kit::row_at("scene"), brc_sym_story);
  const field_record r = step();
  EXPECT_NE(r.trap.find("call_indirect"), std::string::npos) << r.trap;
  EXPECT_TRUE(r.logged("no function there")) << ::testing::PrintToString(r.log);
}

// A story picture's gallery number: the picture counts of the smaller ids, the index, less the
// character's first picture.
TEST_F(StoryDriver, PictureNumbersCountTheSmallerIdsPictures) {
  ASSERT_NO_FATAL_FAILURE(open_story(4));
  EXPECT_EQ(story_picture_number(c(), 41), 3 * story_kit::kPicturesPerStory + 41 - 40);
}

}  // namespace driver_test
