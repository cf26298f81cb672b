// Talk scenes, the faces, through the story kit over a real talk, its backdrop and boxes: the dimming overlay, the slide in with its settling, the lights,
// the cross-change's swing, the drop change's sound and flash, the pictures by face id, and a change
// on one slot beside the other's steady draw.
#include "game/story/faces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/menus/menu_core_kit.h"
#include "game/menus/rows/select_draw.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/stage_backdrop.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/story/talk.h"
#include "game/story/talk_draw.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"

namespace faces_test {

using screen_kit::field_record;

class Faces : public story_kit::story_test {
 protected:
  // A talk of character `me` against `opponent` whose backdrop is steady and whose intro is out: the
  // next field is the faces' first.
  void open_faces(int32_t me = 4, int32_t opponent = 3) {
    ASSERT_NO_FATAL_FAILURE(open_story(me, opponent));
    const uint32_t messages = story_kit::plant_messages(c(), 0, {{1, 3}, {0}});
    story_kit::plant_scene(c(), me, 1, 1, {.kind = uint8_t(opponent), .stage = 4, .messages = messages});
    c().st_u32(core_addr(c(), brc_sym_StoryFaceTable), uint32_t(me));
    c().st_u32(core_addr(c(), brc_sym_StoryFaceTable) + 4, uint32_t(opponent));
    start(STORY_INIT_JOB);
    trace_draws = false;
    const uint32_t jobs = core_addr(c(), brc_sym_JobMode);
    run_until([&](const field_record&) { return c().ld(jobs, JobState::step) == 4 && sw("intro_timer") < 150; }, 200);
    set_sw("intro_timer", 0);
    trace_draws = true;
  }
  int32_t slot(const char* w, uint32_t s) { return c().ld_s32(story_kit::row_at(w) + 4 * s); }
  void set_slot(const char* w, uint32_t s, int32_t v) { c().st_u32(story_kit::row_at(w) + 4 * s, uint32_t(v)); }
  uint32_t light(uint32_t s) { return c().ld_u32(story_kit::row_at("face_light") + 4 * s); }
  // The field's sprites of one picture, and its full-screen boxes.
  static std::vector<draw_trace::prim> of(const field_record& r, int32_t picture) {
    std::vector<draw_trace::prim> out;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot == picture) out.push_back(p);
    return out;
  }
  static std::vector<uint32_t> screens(const field_record& r) {
    std::vector<uint32_t> out;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot < 0 && !p.v.empty() && p.x0() == 0 && p.y0() == 0 && p.x1() == 640 && p.y1() == 480)
        out.push_back(p.v[0].rgba);
    return out;
  }
};

// The overlay darkens from 0 to 191 over ten fields and stays; the faces slide in 36 a field from 740
// to 20 in 20 fields, snap to their base, trail until record 15 has caught up, and then stand: slot 0
// at (100, 130) in picture 79 + id, slot 1 at (540, 350) in 102 + id, a dim copy and a lit one.
TEST_F(Faces, OverlayAndTheSlideIn) {
  ASSERT_NO_FATAL_FAILURE(open_faces());
  std::vector<field_record> fields;
  std::vector<int32_t> xs;
  for (int n = 0; n < 40; ++n) {
    fields.push_back(step());
    ASSERT_TRUE(fields.back().trap.empty()) << fields.back().trap;
    xs.push_back(slot("face_x", 0));
  }
  EXPECT_EQ(screens(fields[0]), std::vector<uint32_t>{rgb_conv2(0u << 24)});
  EXPECT_EQ(screens(fields[9]), std::vector<uint32_t>{rgb_conv2(171u << 24)});
  EXPECT_EQ(screens(fields[10]), std::vector<uint32_t>{rgb_conv2(191u << 24)});
  EXPECT_EQ(screens(fields[39]), std::vector<uint32_t>{rgb_conv2(191u << 24)});
  EXPECT_EQ(sw("dim"), 0);
  EXPECT_EQ(xs[0], 704);
  EXPECT_EQ(xs[19], 20);
  EXPECT_EQ(xs[20], 0) << "snapped";
  EXPECT_EQ(of(fields[0], 79 + 4).size(), 16u) << "a sliding face draws its trail";
  EXPECT_EQ(of(fields[35], 79 + 4).size(), 16u) << "still settling";
  ASSERT_EQ(of(fields[36], 79 + 4).size(), 2u) << "the trail has caught up: dim and lit copies";
  ASSERT_EQ(of(fields[36], 102 + 3).size(), 2u);
  const draw_trace::prim face0 = of(fields[36], 83)[0], face1 = of(fields[36], 105)[0];
  EXPECT_EQ((face0.x0() + face0.x1()) / 2, 100.f);
  EXPECT_EQ((face0.y0() + face0.y1()) / 2, 130.f);
  EXPECT_EQ((face1.x0() + face1.x1()) / 2, 540.f);
  EXPECT_EQ((face1.y0() + face1.y1()) / 2, 350.f);
}

// The lights: a slot whose side does not speak loses 0.1 a field in single precision, nine steps to
// just under 0.1 (0x3DCCCCB5), and then draws its lit copy at 0; lit again it climbs to 0x3F7FFFFA
// and then draws at 1.0 without storing it. Narration (box 3) dims both; no message lights both.
TEST_F(Faces, LightsFallAndRiseInSingles) {
  ASSERT_NO_FATAL_FAILURE(open_faces());
  trace_draws = false;
  run(40);
  set_sw("active_box", 2);
  std::vector<uint32_t> down;
  for (int n = 0; n < 11; ++n) {
    step();
    down.push_back(light(0));
  }
  EXPECT_EQ(down[8], 0x3DCCCCB5u);
  EXPECT_EQ(down[9], 0x3DCCCCB5u) << "stops just under 0.1";
  EXPECT_EQ(light(1), 0x3F800000u) << "the speaking side stays lit";
  trace_draws = true;
  const field_record dark = step();
  const auto dim0 = of(dark, 83);
  ASSERT_EQ(dim0.size(), 2u);
  EXPECT_EQ(dim0[1].v[0].rgba >> 24, 0u) << "the lit copy at alpha 0";
  set_sw("active_box", 1);
  std::vector<uint32_t> up;
  for (int n = 0; n < 10; ++n) {
    step();
    up.push_back(light(0));
  }
  EXPECT_EQ(up[8], 0x3F7FFFFAu);
  EXPECT_EQ(up[9], 0x3F7FFFFAu) << "at 0.9 or more the light is not stored";
  const field_record lit = step();
  EXPECT_EQ(of(lit, 83)[1].v[0].rgba >> 24, 0x80u) << "drawn at 1.0";
  set_sw("active_box", 3);
  step();
  EXPECT_LT(light(0), 0x3F7FFFFAu);
  EXPECT_LT(light(1), 0x3F800000u);
}

// A cross-change: the swing half a sine over 45 fields, (7, 4) at t 44, (109, 59) at t 23, (7, 4) at
// t 1; then the trail settles and the new face is taken, lit. The other slot stands steady meanwhile.
TEST_F(Faces, CrossChangeSwingsAndTakesTheFace) {
  ASSERT_NO_FATAL_FAILURE(open_faces());
  trace_draws = false;
  run(40);
  set_fchange(c(), 1, 9);
  ASSERT_EQ(sw("fchange_kind"), FCHANGE_CROSS);
  std::vector<std::pair<int32_t, int32_t>> swing;
  std::vector<int32_t> other;
  for (int n = 0; n < 45; ++n) {
    const int32_t t = sw("fchange_timer");
    step();
    if (t == 44 || t == 23 || t == 1) swing.push_back({slot("face_x", 1), slot("face_y", 1)});
  }
  EXPECT_EQ(swing, (std::vector<std::pair<int32_t, int32_t>>{{7, 4}, {109, 59}, {7, 4}}));
  trace_draws = true;
  const field_record mid = step();
  EXPECT_EQ(of(mid, 83).size(), 2u) << "slot 0 stands steady beside the change";
  int n = 0;
  while (slot("face_next", 1) != 0 && n < 20) {
    step();
    ++n;
  }
  EXPECT_LE(n, 16);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_StoryFaceTable) + 4), 9);
  EXPECT_EQ(light(1), 0x3F800000u);
}

// Character 13's story against 1 at message 7: the face creeps 18 a field, sounds effect 25 once as
// it passes from 594 to 612, and flashes the screen white at 612, 630 and 648.
TEST_F(Faces, DropChangeSoundsOnceAndFlashesThreeFields) {
  ASSERT_NO_FATAL_FAILURE(open_faces(13, 1));
  trace_draws = false;
  run(40);
  c().st_u32(story_kit::row_at("box_msg"), 7);
  set_fchange(c(), 0, 5);
  ASSERT_EQ(sw("fchange_kind"), FCHANGE_DROP);
  menu_kit::sound_ear ear(c());
  trace_draws = true;
  std::vector<int32_t> flashes;
  std::vector<int32_t> heard_at;
  for (int n = 0; n < 45; ++n) {
    const field_record r = step();
    for (const uint32_t rgba : screens(r))
      if ((rgba & 0xFFFFFF) == 0xFFFFFF) flashes.push_back(slot("face_x", 0));
    for (const int32_t id : ear.heard())
      if (id == 25) heard_at.push_back(slot("face_x", 0));
  }
  EXPECT_EQ(flashes, (std::vector<int32_t>{612, 630, 648}));
  EXPECT_EQ(heard_at, std::vector<int32_t>{612});
}

// Face ids above 16 skip a picture (17: 97 on slot 0, 120 on slot 1); the special pictures: 122 for
// face 7 in character 7's story, 118 in character 1's story against 18, 119 for face 2 in its other look.
TEST_F(Faces, PicturesByFaceId) {
  ASSERT_NO_FATAL_FAILURE(open_faces());
  EXPECT_EQ(face_picture(c(), 0, 16), 95);
  EXPECT_EQ(face_picture(c(), 0, 17), 97);
  EXPECT_EQ(face_picture(c(), 1, 16), 118);
  EXPECT_EQ(face_picture(c(), 1, 17), 120);
  const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
  c().st(ids, PlayerCharacterId::side.at(0), int16_t(7));
  story_kit::plant_scene(c(), 7, 1, 1, {.kind = 7});
  EXPECT_EQ(face_picture(c(), 1, 7), 122);
  EXPECT_EQ(face_picture(c(), 0, 7), 86);
  c().st(ids, PlayerCharacterId::side.at(0), int16_t(1));
  story_kit::plant_scene(c(), 1, 1, 1, {.kind = 18});
  EXPECT_EQ(face_picture(c(), 1, 4), 118);
  story_kit::plant_scene(c(), 1, 1, 1, {.kind = 2});
  EXPECT_EQ(face_picture(c(), 1, 2), 104);
  c().st(brc_sym_story, StoryProgress::kind.at(1), 1);
  EXPECT_EQ(face_picture(c(), 1, 2), 119);
}

}  // namespace faces_test
