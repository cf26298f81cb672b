// Talk scenes, the drawing of the message boxes, through the story kit over a real talk whose page
// wait is held long: an entering message's timeline in an empty box, the slide's places, the steady
// alphas by the speaker's light, a previous line's fade, a lone message emptying the other side's
// box, the narration box, and a box emptied mid-way.
#include "game/story/talk_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/menus/rows/select_draw.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/story/talk.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"

namespace talk_draw_test {

using screen_kit::field_record;

// Message pictures: id n is PXF slot 143 + n.
constexpr int32_t kFirst = 144;

class TalkDraw : public story_kit::story_test {
 protected:
  // A talk at its steady backdrop with the messages {1 kind 0}, {2 kind 1}, {3 kind 2}, {4 kind 1,
  // alone}; the talk never pages on (its wait is long) and the boxes are set by the test.
  void open_boxes() {
    ASSERT_NO_FATAL_FAILURE(open_story(4, 3));
    const uint32_t messages = story_kit::plant_messages(c(), 0, {{1, 0}, {2, 1}, {3, 2}, {4, 1, 0, 0, 4}, {0}});
    story_kit::plant_scene(c(), 4, 1, 1, {.kind = 3, .stage = 4, .messages = messages});
    start(STORY_INIT_JOB);
    trace_draws = false;
    const uint32_t jobs = core_addr(c(), brc_sym_JobMode);
    run_until([&](const field_record&) { return c().ld(jobs, JobState::step) == 4 && sw("intro_timer") < 150; }, 200);
    set_sw("intro_timer", 0);
    set_sw("msg_index", 3);
    set_sw("wait", 100000);
    trace_draws = true;
  }
  void set_box(uint32_t b, int32_t msg, int32_t prev, int32_t anim) {
    c().st_u32(story_kit::row_at("box_msg") + 4 * b, uint32_t(msg));
    c().st_u32(story_kit::row_at("box_prev_msg") + 4 * b, uint32_t(prev));
    c().st_u32(story_kit::row_at("box_anim") + 4 * b, uint32_t(anim));
  }
  int32_t anim(uint32_t b) { return c().ld_s32(story_kit::row_at("box_anim") + 4 * b); }
  int32_t word(const char* w, uint32_t b) { return c().ld_s32(story_kit::row_at(w) + 4 * b); }
  struct seen {
    float x, y;
    uint32_t alpha;  // GS alpha, 0x80 opaque
  };
  // The field's sprites of message id n, in drawing order.
  static std::vector<seen> of(const field_record& r, int32_t id) {
    std::vector<seen> out;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot == kFirst - 1 + id) out.push_back({(p.x0() + p.x1()) / 2, (p.y0() + p.y1()) / 2, p.v[0].rgba >> 24});
    return out;
  }
};

// A message entering an empty box: field 1 skips the leave phase (100 to 69) and draws nothing,
// fields 2 to 40 are empty, the slide-in runs on 41 to 70 with its ghost, and from 71 it stands.
TEST_F(TalkDraw, AnEmptyBoxsMessageTimeline) {
  ASSERT_NO_FATAL_FAILURE(open_boxes());
  set_box(0, 0, -1, 100);
  std::vector<size_t> drawn;
  std::vector<int32_t> counter;
  for (int n = 1; n <= 72; ++n) {
    const field_record r = step();
    ASSERT_TRUE(r.trap.empty()) << r.trap;
    drawn.push_back(of(r, 1).size());
    counter.push_back(anim(0));
  }
  EXPECT_EQ(counter[0], 69);
  EXPECT_EQ(drawn[0], 0u);
  for (int n = 2; n <= 40; ++n) EXPECT_EQ(drawn[size_t(n - 1)], 0u) << "field " << n;
  for (int n = 41; n <= 70; ++n) EXPECT_EQ(drawn[size_t(n - 1)], 2u) << "field " << n;
  EXPECT_EQ(drawn[70], 1u);
  EXPECT_EQ(counter[70], 0);
  EXPECT_EQ(word("box_prev_msg", 0), 0) << "the pause makes the line the box's previous one";
}

// At c 30 box 0's ghost stands at 783 and its line at 48 (416 +- 900 / 2.45, truncated); box 1's
// line at 591 and its ghost at -143; the ghost at 0.2, the line at (30 - c) / 40.
TEST_F(TalkDraw, TheSlidesPlaces) {
  ASSERT_NO_FATAL_FAILURE(open_boxes());
  set_sw("both_boxes", 0);
  set_box(0, 0, 0, 30);
  set_box(1, 1, 1, 30);
  const field_record r = step();
  const std::vector<seen> line0 = of(r, 1), line1 = of(r, 2);
  ASSERT_EQ(line0.size(), 2u);
  ASSERT_EQ(line1.size(), 2u);
  EXPECT_EQ(line0[0].x, 783.f);
  EXPECT_EQ(line0[1].x, 48.f);
  EXPECT_EQ(line0[0].y, 130.f);
  EXPECT_EQ(line1[0].x, -143.f);
  EXPECT_EQ(line1[1].x, 591.f);
  EXPECT_EQ(line1[0].y, 350.f);
  EXPECT_EQ(line0[0].alpha, gs_alpha(51u << 24)) << "the ghost at 0.2";
  EXPECT_EQ(line0[1].alpha, 0u) << "the line at 0";
}

// Steady lines: a side box at 0.25 + its face's light / 2 (0.75 lit, 0x3E999996 under a light that
// has fallen to 0x3DCCCCB5); the narration box at 0.75 whoever speaks.
TEST_F(TalkDraw, SteadyAlphasFollowTheSpeakersLight) {
  ASSERT_NO_FATAL_FAILURE(open_boxes());
  set_sw("both_boxes", 0);
  set_box(0, 0, 0, 0);
  set_box(2, 2, 2, 0);
  const uint32_t light = story_kit::row_at("face_light");
  for (int n = 0; n < 40; ++n) step();  // the faces slide in and settle
  EXPECT_EQ(c().ld_u32(light), 0x3F800000u);
  EXPECT_EQ(of(step(), 1)[0].alpha, 0x60u) << "0.75 under a lit face";
  set_sw("speaker", 1);
  set_sw("active_box", 2);
  for (int n = 0; n < 12; ++n) step();
  EXPECT_EQ(c().ld_u32(light), 0x3DCCCCB5u);
  const field_record r = step();
  ASSERT_EQ(of(r, 1).size(), 1u) << "the other side's last line stays";
  ASSERT_EQ(of(r, 3).size(), 1u) << "narration stands whoever speaks";
  EXPECT_EQ(of(r, 3)[0].alpha, 0x60u) << "0.75";
  EXPECT_EQ(of(r, 1)[0].alpha, 0x26u) << "0x3E999996, about 0.3";
}

// A previous line fades out over fields 1 to 30 from 1.0 at its own place; then the pause.
TEST_F(TalkDraw, APreviousLineFadesOut) {
  ASSERT_NO_FATAL_FAILURE(open_boxes());
  set_sw("speaker", 1);
  set_sw("both_boxes", 0);
  set_box(1, 3, 1, 100);
  std::vector<uint32_t> alphas;
  for (int n = 1; n <= 31; ++n) {
    const field_record r = step();
    const std::vector<seen> old = of(r, 2);
    if (n <= 30) {
      ASSERT_EQ(old.size(), 1u) << "field " << n;
      EXPECT_EQ(old[0].x, 224.f);
      alphas.push_back(old[0].alpha);
    } else {
      EXPECT_TRUE(old.empty());
    }
  }
  EXPECT_EQ(alphas.front(), 0x80u);
  EXPECT_GT(alphas[10], alphas[20]);
}

// A lone message (both_boxes 1, speaker 1): box 0's line leaves and box 0 is emptied when its
// counter passes 70; box 2 is shown all the same; a box whose message is -1 resets its counter.
TEST_F(TalkDraw, ALoneMessageEmptiesTheOtherBox) {
  ASSERT_NO_FATAL_FAILURE(open_boxes());
  set_sw("speaker", 1);
  set_sw("both_boxes", 1);
  set_box(0, 0, 0, 100);
  set_box(1, 3, -1, 100);
  set_box(2, 2, 2, 0);
  for (int n = 0; n < 31; ++n) step();
  EXPECT_EQ(word("box_msg", 0), -1);
  EXPECT_EQ(word("box_prev_msg", 0), -1);
  const field_record r = step();
  EXPECT_EQ(anim(0), 0) << "an empty box's counter is reset";
  EXPECT_EQ(of(r, 3).size(), 1u);
  set_box(1, -1, -1, 55);
  step();
  EXPECT_EQ(anim(1), 0);
}

}  // namespace talk_draw_test
