// The story's game over through the story kit, from job 52: the fight ended and the common file
// loaded, the sprite slots from 32 cleared, then the page's timeline counted from game_over_init's
// field (the slow fade-in, the picture appearing, the wait, the slow fade-out, the story's end), the
// auto-save switch, Circle ending the wait at once, and the challenger flag and music.
#include "game/story/story_game_over.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/textures.h"
#include "game/runtime/addresses.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story_kit.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace story_game_over_test {

using screen_kit::field_record;

constexpr int32_t kPicture = 139;

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
uint32_t sprite_alpha(ee_f32 a) { return gs_alpha((uint32_t(ee_fpu_cvt_w_s(a * f(255))) & 0xFF) << 24); }

class GameOver : public story_kit::story_test {
 protected:
  // A story lost at its continue page: job 52 from the next field, with the auto-save switch as given,
  // the challenger flag set, a marked slot past 32 and one below, and the auto-save word at 7.
  void open_game_over(bool autosave) {
    ASSERT_NO_FATAL_FAILURE(open_story(4, 3));
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(autosave ? 1 : 0));
    c().st(brc_sym_sc, SystemControl::autosave, uint8_t(7));
    c().st(brc_sym_g_info, GameInfo::flags, uint8_t(GAME_FLAG_NO_CHALLENGER | 0x01));
    c().st(pxf_slot_at(c(), 40), PxfSlot::source, 0x123450u);
    c().st(pxf_slot_at(c(), 31), PxfSlot::source, 0x123460u);
    start(STORY_GAME_OVER_JOB);
  }
  // Fields until game_over_init has run (its field the last).
  void to_page() {
    const uint32_t init = core_fn_addr(c(), game_over_init);
    run_until([&](const field_record&) { return c().ld_u32(story_kit::row_at("scene")) != init && job() == 54; }, 60);
  }
  field_record field(uint32_t pad0 = 0) {
    field_record r = step({pad0, 0});
    EXPECT_TRUE(r.trap.empty()) << r.trap;
    return r;
  }
  static const draw_trace::prim* picture(const field_record& r) {
    for (const draw_trace::prim& p : r.prims)
      if (p.slot == kPicture) return &p;
    return nullptr;
  }
};

// Jobs 52 and 53: file 36 into the second file slot, the sprite slots from 32 freed (31 kept); then
// game_over_init loads file 36's list from slot 80 and asks for track 26.
TEST_F(GameOver, TheJobsLoadTheCommonFile) {
  ASSERT_NO_FATAL_FAILURE(open_game_over(true));
  trace_draws = false;
  const field_record first = field();
  EXPECT_EQ(first.job, STORY_GAME_OVER_JOB + 1);
  EXPECT_NE(c().ld_u32(story_kit::row_at("common_file")), 0u);
  ASSERT_NO_FATAL_FAILURE(to_page());
  EXPECT_EQ(c().ld(pxf_slot_at(c(), 40), PxfSlot::source), 0u);
  EXPECT_EQ(c().ld(pxf_slot_at(c(), 31), PxfSlot::source), 0x123460u);
  EXPECT_NE(c().ld(pxf_slot_at(c(), 80 + 59), PxfSlot::source), 0u) << "the game-over picture's set";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), 26);
  EXPECT_EQ(c().ld_u32(story_kit::row_at("scene")), core_fn_addr(c(), game_over));
  EXPECT_EQ(sw("intro_timer"), 300);
  EXPECT_EQ(sw("wait"), 300);
}

// Counted from game_over_init's field: the fade-in ends on field 129, the picture shows at alpha 0 on
// field 201 and whole from 301 at (450, 360) moved by the shake, the fade-out starts on 429, and on 558
// the story ends in the auto-save (marked to run), the challenger flag cleared.
TEST_F(GameOver, ThePagesTimeline) {
  ASSERT_NO_FATAL_FAILURE(open_game_over(true));
  trace_draws = false;
  ASSERT_NO_FATAL_FAILURE(to_page());
  int faded_in = -1, fading_out = -1, changed = -1;
  for (int n = 1; n <= 600 && changed < 0; ++n) {
    trace_draws = n == 200 || n == 201 || n == 300 || n == 301 || n == 400;
    const int32_t wait = sw("wait");
    const field_record r = field();
    if (faded_in < 0 && sw("wait") != wait) faded_in = n;
    if (fading_out < 0 && c().ld_u32(story_kit::row_at("step")) == core_fn_addr(c(), fadeout)) fading_out = n;
    if (r.job != 54) changed = n;
    if (!trace_draws) continue;
    const draw_trace::prim* p = picture(r);
    if (n == 200) {
      EXPECT_EQ(p, nullptr) << "nothing before field 201";
    }
    if (n == 201 || n == 300) {
      ASSERT_NE(p, nullptr) << n;
      EXPECT_EQ(p->v[0].rgba >> 24, sprite_alpha(f(n - 201) / f(100))) << n;
    }
    if (n == 301 || n == 400) {
      ASSERT_NE(p, nullptr) << n;
      EXPECT_EQ(p->v[0].rgba >> 24, sprite_alpha(EE_F32_ONE)) << n;
      const int32_t sx = c().ld_s32(story_kit::row_at("op_shift")), sy = c().ld_s32(story_kit::row_at("op_shift") + 4);
      EXPECT_NEAR((p->x0() + p->x1()) / 2, float(450 + sx), 0.5);
      EXPECT_NEAR((p->y0() + p->y1()) / 2, float(360 + sy), 0.5);
    }
  }
  EXPECT_EQ(faded_in, 129);
  EXPECT_EQ(fading_out, 429);
  EXPECT_EQ(changed, 558);
  EXPECT_EQ(job(), 45);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::autosave), 255);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::flags), 0x01) << "only the challenger flag cleared";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), -1) << "the music stopped";
}

// Circle on the field the fade-in ends starts the fade-out at once, so the page is gone 129 fields
// later; with the switch off the story ends in job 3 and the auto-save word keeps its value.
TEST_F(GameOver, CircleEndsTheWaitAndTheSwitchOffResets) {
  ASSERT_NO_FATAL_FAILURE(open_game_over(false));
  trace_draws = false;
  ASSERT_NO_FATAL_FAILURE(to_page());
  for (int n = 1; n < 128; ++n) field();
  field();
  field(STORY_CIRCLE);
  EXPECT_EQ(c().ld_u32(story_kit::row_at("step")), core_fn_addr(c(), fadeout)) << "field 129";
  const std::vector<field_record> out = run_until([&](const field_record& r) { return r.job != 54; }, 200);
  EXPECT_EQ(out.size(), 129u);
  EXPECT_EQ(out.back().job, 3);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::autosave), 7);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::flags), 0x01);
}

}  // namespace story_game_over_test
