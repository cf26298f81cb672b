// Talk scenes, the control side, through the story kit over the whole talk (its backdrop, faces and
// boxes drawn as they are): the first message once the intro counters are out, Circle inert while
// anything moves, the boxes each kind fills, the ways out, the face-change entries, Start's skip, and
// the face change's effect by story.
#include "game/story/talk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/rows/select_draw.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/story/story_pictures.h"
#include "game/story/talk_draw.h"
#include "game/system/rows/game_info.h"

namespace talk_test {

using story_kit::message_def;

class Talk : public story_kit::story_test {
 protected:
  // A story of character `me` whose current scene (chapter `chapter`, scene 1) is a talk against
  // `opponent` over the message list, at the talk's start: no message yet, the intro counters out.
  void open_talk(const std::vector<message_def>& list, int32_t me = 4, int32_t opponent = 3, uint8_t chapter = 1) {
    ASSERT_NO_FATAL_FAILURE(open_story(me, opponent));
    story_kit::plant_scene(c(), me, 1, 1, {.kind = uint8_t(opponent), .messages = story_kit::kMessages});
    story_kit::plant_messages(c(), 0, {{0}});
    start(STORY_INIT_JOB);
    const uint32_t talk = core_fn_addr(c(), talk_scene);
    run_until([&](const screen_kit::field_record&) { return c().ld_u32(story_kit::row_at("scene")) == talk; }, 30);
    talk_at(list, me, opponent, chapter);
  }
  void talk_at(const std::vector<message_def>& list, int32_t me = 4, int32_t opponent = 3, uint8_t chapter = 1) {
    c().st(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), int16_t(me));
    const uint32_t messages = story_kit::plant_messages(c(), 0, list);
    story_kit::plant_scene(c(), me, chapter, 1, {.kind = uint8_t(opponent), .messages = messages});
    c().st(brc_sym_story, StoryProgress::chapter, chapter);
    for (uint32_t s = 0; s < 2; ++s) init_face_motion(c(), int32_t(s));
    for (uint32_t b = 0; b < 3; ++b) {
      box("box_msg", b, -1);
      box("box_prev_msg", b, -1);
      box("box_anim", b, 0);
    }
    set_sw("msg_index", -1);
    for (uint32_t s = 0; s < 2; ++s) slot("face_next", s, 0);
    set_sw("intro_timer", 0);
    set_sw("wait", 0);
    c().st_u32(story_kit::row_at("scene"), core_fn_addr(c(), talk_scene));
  }
  void box(const char* w, uint32_t b, int32_t v) { c().st_u32(story_kit::row_at(w) + 4 * b, uint32_t(v)); }
  int32_t box(const char* w, uint32_t b) { return c().ld_s32(story_kit::row_at(w) + 4 * b); }
  void slot(const char* w, uint32_t s, int32_t v) { c().st_u32(story_kit::row_at(w) + 4 * s, uint32_t(v)); }
  int32_t slot(const char* w, uint32_t s) { return c().ld_s32(story_kit::row_at(w) + 4 * s); }
  void still() {
    for (uint32_t b = 0; b < 3; ++b) box("box_anim", b, 0);
  }
  // A button pressed anew: a field without it, then a field with it.
  void tap(uint32_t pad0) {
    field();
    field(pad0);
  }
  void field(uint32_t pad0 = 0) {
    const screen_kit::field_record r = step({pad0, 0});
    ASSERT_TRUE(r.trap.empty()) << r.trap;
  }
  uint32_t word(const char* name) { return uint32_t(sw(name)); }
};

constexpr uint32_t kCircle = STORY_CIRCLE, kStart = STORY_START;

// The messages of each kind into their boxes, one a press once nothing moves: kind 0 box 0, kind 1 box
// 1 (type 4 also sends box 0's line out), kind 2 box 2, kind 3 no box; Circle does nothing while the
// intro counter or a box's counter runs; the list's end closes the faces and boxes into the fight.
TEST_F(Talk, MessagesGoToTheirBoxesOnePressAtATime) {
  ASSERT_NO_FATAL_FAILURE(open_talk({{1, 0}, {2, 1, 0, 0, 4}, {3, 2}, {4, 3, 50, 60}, {0}}));
  set_sw("intro_timer", 2);
  field(kCircle);
  EXPECT_EQ(sw("msg_index"), -1) << "the intro counter runs";
  set_sw("intro_timer", 0);
  field();
  EXPECT_EQ(sw("msg_index"), 0) << "the first message comes as soon as the counters are out";
  EXPECT_EQ(box("box_msg", 0), 0);
  EXPECT_EQ(box("box_anim", 0), 100);
  EXPECT_EQ(sw("active_box"), 1);
  EXPECT_EQ(sw("speaker"), 0);
  EXPECT_EQ(sw("wait"), 300);
  tap(kCircle);
  EXPECT_EQ(sw("msg_index"), 0) << "Circle is inert while box 0 moves";
  still();
  tap(kCircle);
  EXPECT_EQ(sw("msg_index"), 1);
  EXPECT_EQ(box("box_msg", 1), 1);
  EXPECT_EQ(box("box_anim", 1), 100);
  EXPECT_EQ(box("box_anim", 0), 100) << "a lone message sends the other side's line out";
  EXPECT_EQ(sw("both_boxes"), 1);
  EXPECT_EQ(sw("active_box"), 2);
  EXPECT_EQ(sw("speaker"), 1);
  still();
  tap(kCircle);
  EXPECT_EQ(box("box_msg", 2), 2);
  EXPECT_EQ(box("box_prev_msg", 2), -1);
  EXPECT_EQ(box("box_anim", 2), 100);
  EXPECT_EQ(box("box_anim", 0), 0);
  EXPECT_EQ(sw("active_box"), 3);
  EXPECT_EQ(sw("both_boxes"), 0);
  still();
  tap(kCircle);
  EXPECT_EQ(sw("msg_index"), 3) << "kind 3 moves the cursor";
  for (uint32_t b = 0; b < 3; ++b) EXPECT_EQ(box("box_anim", b), 0) << "and fills no box";
  EXPECT_EQ(box("box_msg", 2), 2);
  tap(kCircle);
  EXPECT_EQ(word("scene"), core_fn_addr(c(), go_vs));
  EXPECT_EQ(word("step"), core_fn_addr(c(), fadeout));
  EXPECT_EQ(word("draw"), core_fn_addr(c(), draw_talk_scene));
  EXPECT_EQ(sw("fade_level"), 0);
  EXPECT_EQ(sw("fade_speed"), 8);
  for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(slot("face_next", s), 22) << "both faces close";
  for (uint32_t b = 0; b < 3; ++b) EXPECT_EQ(box("box_msg", b), -1);
}

// Without Circle a message stands its 300 fields and the next one comes on the 301st.
TEST_F(Talk, AMessageStandsThreeHundredFields) {
  ASSERT_NO_FATAL_FAILURE(open_talk({{1, 0}, {2, 0}, {0}}));
  field();
  still();
  for (int n = 0; n < 300; ++n) field();
  EXPECT_EQ(sw("msg_index"), 0);
  field();
  EXPECT_EQ(sw("msg_index"), 1);
}

// The ways out: a type-2 entry stops the talk though messages follow, the scan runs to the list's
// end, whose negative id leads to a picture, or with type 3 to an ending.
TEST_F(Talk, TheListsEndChoosesTheWayOut) {
  ASSERT_NO_FATAL_FAILURE(open_talk({{1, 0}, {2, 1, 0, 0, 2}, {3, 0}, {-3}, {-5, 0, 0, 0, 3}}));
  field();
  still();
  tap(kCircle);
  EXPECT_EQ(sw("msg_index"), 2) << "the scan stops before the end entry";
  EXPECT_EQ(word("scene"), core_fn_addr(c(), picture_scene));
  EXPECT_EQ(sw("wait"), 300);
  // The same list's fourth entry an ending: the cursor is kept for the ending's lines.
  story_kit::plant_messages(c(), 0, {{1, 0}, {2, 1, 0, 0, 2}, {3, 0}, {-5, 0, 0, 0, 3}});
  set_sw("msg_index", 0);
  set_sw("scroll", 1);
  set_sw("ed_line", 1);
  close_talk_scene(c());
  EXPECT_EQ(word("scene"), core_fn_addr(c(), ending_scene));
  EXPECT_EQ(sw("line_index"), 2);
  EXPECT_EQ(sw("scroll"), 640);
  EXPECT_EQ(sw("ed_line"), 0);
}

// Face-change entries are taken one a field even while the talk is busy: kind 0 changes slot 1,
// another kind slot 0; a list that starts at its end goes straight to the fight.
TEST_F(Talk, FaceChangesTakeAFieldEachAlsoWhileBusy) {
  ASSERT_NO_FATAL_FAILURE(open_talk({{5, 0, 0, 0, 1}, {9, 2, 0, 0, 1}, {1, 0}, {0}}));
  set_sw("intro_timer", 7);
  field();
  EXPECT_EQ(slot("face_next", 1), 5);
  EXPECT_EQ(slot("face_next", 0), 0);
  EXPECT_EQ(sw("msg_index"), 0);
  field();
  EXPECT_EQ(slot("face_next", 0), 9);
  EXPECT_EQ(sw("msg_index"), 1);
  field();
  EXPECT_EQ(sw("msg_index"), 1) << "a message waits for the talk";

  story_kit::plant_messages(c(), 0, {{0}});
  set_sw("msg_index", -1);
  set_sw("intro_timer", 0);
  for (uint32_t s = 0; s < 2; ++s) slot("face_next", s, 0);
  field();
  EXPECT_EQ(word("scene"), core_fn_addr(c(), go_vs));
}

// Start ends the talk at once, while busy or waiting, without closing the faces or the boxes.
TEST_F(Talk, StartSkipsToTheEndKeepingFacesAndBoxes) {
  ASSERT_NO_FATAL_FAILURE(open_talk({{0}}));
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy);
    talk_at({{1, 0}, {2, 1}, {3, 2}, {0}});
    field();
    if (!busy) still();
    tap(kStart);
    EXPECT_EQ(word("scene"), core_fn_addr(c(), go_vs));
    EXPECT_EQ(sw("msg_index"), 2);
    EXPECT_EQ(box("box_msg", 0), 0) << "the boxes stand";
    EXPECT_EQ(slot("face_next", 0), 0) << "the faces stand";
    EXPECT_EQ(slot("face_next", 1), 0);
    EXPECT_EQ(word("step"), core_fn_addr(c(), fadeout));
  }
}

// set_fchange: the slot's after-images cleared, the pending face set, then the effect: the general
// cross-change for a new face on a slot standing on screen (face_x 640 or less), else the slide; and
// the three stories' own changes.
TEST_F(Talk, FaceChangeEffectsByStory) {
  struct row {
    const char* what;
    int32_t me, opponent;
    uint8_t chapter;
    int32_t box0, face_id, face_x, face;
    int32_t kind, timer, next, id_after;
  };
  const row rows[] = {
      {"on screen", 4, 3, 1, -1, 3, 640, 5, 1, 45, 5, 3},
      {"off screen", 4, 3, 1, -1, 3, 641, 5, 0, 0, 5, 3},
      {"the closing face", 4, 3, 1, -1, 3, 0, 22, 0, 0, 22, 3},
      {"from the closing face", 4, 3, 1, -1, 22, 0, 5, 0, 0, 5, 22},
      {"10 against 15, closing", 10, 15, 1, -1, 3, 0, 22, 0, 0, 22, 3},
      {"10 against 15, 21 over 8", 10, 15, 1, -1, 8, 0, 21, 2, 0, 8, 21},
      {"10 against 15, 21 over 10", 10, 15, 1, -1, 10, 0, 21, 2, 0, 10, 21},
      {"10 against 15, 21 over 3", 10, 15, 1, -1, 3, 0, 21, 1, 45, 21, 3},
      {"13 against 1 at message 7", 13, 1, 1, 7, 3, 0, 22, 3, 0, 22, 3},
      {"13 against 1 at message 6", 13, 1, 1, 6, 3, 0, 5, 1, 45, 5, 3},
      {"15 against 8, chapter 2, from 21", 15, 8, 2, -1, 21, 0, 22, 4, 0, 22, 21},
      {"15 against 8, chapter 2", 15, 8, 2, -1, 3, 0, 22, 0, 0, 22, 3},
      {"15 against 8, chapter 2, a new face", 15, 8, 2, -1, 3, 0, 5, 1, 45, 5, 3},
  };
  ASSERT_NO_FATAL_FAILURE(open_talk({{0}}));
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    talk_at({{0}}, r.me, r.opponent, r.chapter);
    const uint32_t faces = core_addr(c(), brc_sym_StoryFaceTable);
    c().st_u32(faces + 4, uint32_t(r.face_id));
    box("box_msg", 0, r.box0);
    slot("face_x", 1, r.face_x);
    set_sw("fchange_timer", 9);
    for (uint32_t k = 0; k < FACE_TRAIL; ++k)
      c().st(StoryProgress::face_motion.at(FACE_TRAIL + k).in(brc_sym_story), FaceMotion::alpha, EE_F32_ONE);
    set_fchange(c(), 1, r.face);
    EXPECT_EQ(sw("fchange_kind"), r.kind);
    EXPECT_EQ(sw("fchange_timer"), r.timer);
    EXPECT_EQ(slot("face_next", 1), r.next);
    EXPECT_EQ(c().ld_s32(faces + 4), r.id_after);
    EXPECT_EQ(c().ld_u32(story_kit::row_at("face_fade") + 4), 0x3C23D70Au) << "0.01";
    for (uint32_t k = 0; k < FACE_TRAIL; ++k)
      ASSERT_EQ(c().ld(StoryProgress::face_motion.at(FACE_TRAIL + k).in(brc_sym_story), FaceMotion::alpha).bits, 0u);
    EXPECT_EQ(c().ld(StoryProgress::face_motion.at(0).in(brc_sym_story), FaceMotion::alpha).bits, 0u);
    EXPECT_EQ(slot("face_next", 0), 0) << "the other slot stays";
  }
}

// set_msgid puts a message into its box as the talk does, leaving the cursor and the wait.
TEST_F(Talk, SetMsgidFillsTheBoxOnly) {
  ASSERT_NO_FATAL_FAILURE(open_talk({{1, 0}, {2, 2, 0, 0, 4}, {0}}));
  set_sw("wait", 12);
  EXPECT_EQ(set_msgid(c(), 1), -1);
  EXPECT_EQ(box("box_msg", 2), 1);
  EXPECT_EQ(box("box_anim", 0), 100);
  EXPECT_EQ(box("box_anim", 1), 100);
  EXPECT_EQ(sw("both_boxes"), 1);
  EXPECT_EQ(sw("msg_index"), -1);
  EXPECT_EQ(sw("wait"), 12);
}

}  // namespace talk_test
