// The story's opening through the story kit: the old-film frame's shake, grain and marks from the
// story's random numbers and the field counter; the title reveal's strips, squeezed backdrop and title
// copies; the caption band's height; a caption's timeline; and the scene's ways on (Circle, Start,
// the list's end, the fade-out into the first talk and fight).
#include "game/story/story_opening.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw_list.h"
#include "game/runtime/addresses.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/story/talk.h"
#include "game/system/rows/boot.h"
#include "testing/draw_trace.h"

namespace story_opening_test {

using screen_kit::field_record;
using story_kit::message_def;

constexpr uint32_t kCircle = STORY_CIRCLE, kStart = STORY_START;
constexpr int32_t kStrip = 131, kBackdrop = 130, kTitle = 132, kCaption1 = 144;

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
// The GS alpha a sprite of this alpha draws with.
uint32_t sprite_alpha(ee_f32 a) { return gs_alpha((uint32_t(ee_fpu_cvt_w_s(a * f(255))) & 0xFF) << 24); }
// A 16-texel sprite's edges about its centre at a scale: whole pixels, cut.
struct edges {
  float lo, hi;
};
edges span_of(int32_t centre, ee_f32 scale) {
  const ee_f32 half = scale * f(8);
  return {float(ee_fpu_cvt_w_s(f(centre) - half)), float(ee_fpu_cvt_w_s(f(centre) + half))};
}

class Opening : public story_kit::story_test {
 protected:
  // Character 4's story: scene 1 the opening over `captions`, scene 2 a talk; job 49 started.
  void open_opening(const std::vector<message_def>& captions) {
    ASSERT_NO_FATAL_FAILURE(open_story(4, 3));
    const uint32_t list = story_kit::plant_messages(c(), 0, captions);
    story_kit::plant_scene(c(), 4, 1, 1, {.kind = STORY_OPENING, .messages = list});
    const uint32_t talk = story_kit::plant_messages(c(), 1, {{1}, {0}});
    story_kit::plant_scene(c(), 4, 1, 2, {.kind = 5, .stage = 6, .messages = talk});
    start(STORY_INIT_JOB);
  }
  // Fields of job 51 until the opening's scene function stands (its first field done).
  void to_opening() {
    const uint32_t opening = core_fn_addr(c(), opening_scene);
    run_until([&](const field_record&) { return c().ld_u32(story_kit::row_at("scene")) == opening; }, 30);
  }
  void put(const char* w, uint32_t k, int32_t v) { c().st_u32(story_kit::row_at(w) + 4 * k, uint32_t(v)); }
  int32_t get(const char* w, uint32_t k) { return c().ld_s32(story_kit::row_at(w) + 4 * k); }
  uint64_t seed() { return c().ld_u64(story_kit::row_at("rand_seed")); }
  void set_seed(uint64_t s) { c().st_u64(story_kit::row_at("rand_seed"), s); }
  void set_field_counter(uint32_t n) { c().st_u32(core_addr(c(), brc_sym_field_counter), n); }
  template <class Draw>
  std::vector<draw_trace::prim> drawn(Draw draw) {
    const size_t before = draw_trace::trace(c()).size();
    draw();
    std::vector<draw_trace::prim> all = draw_trace::trace(c());
    return {all.begin() + std::ptrdiff_t(before), all.end()};
  }
  static std::vector<draw_trace::prim> of(const std::vector<draw_trace::prim>& p, int32_t slot) {
    std::vector<draw_trace::prim> out;
    for (const draw_trace::prim& q : p)
      if (q.slot == slot) out.push_back(q);
    return out;
  }
};

// The grain from seed 0 with both grain frames 0: the first step (seed 12345) counts 4 tests, lands
// on frame 0 again and so moves to 1, and draws the overlay (12345 is a multiple of 3) as three
// film frames; the second (seed 13622895711870) counts 6 to frame 3 and draws none. The dim flash
// counts 1, 2: clear, then 0x1F.
TEST_F(Opening, TheGrainFollowsTheSeedsBits) {
  ASSERT_NO_FATAL_FAILURE(open_opening({{0}}));
  ASSERT_NO_FATAL_FAILURE(to_opening());
  set_seed(0);
  set_sw("grain_frame", 0);
  set_sw("grain_prev", 0);
  set_sw("dim_flash", 0);
  put("op_shift", 0, 0);
  put("op_shift", 1, 0);
  std::vector<draw_trace::prim> p = drawn([&] { draw_op_bg_end(c(), OP_BG_OPENING); });
  EXPECT_EQ(seed(), 12345u);
  EXPECT_EQ(sw("grain_frame"), 1);
  EXPECT_EQ(sw("grain_prev"), 1);
  const std::vector<draw_trace::prim> grain = of(p, 127);
  ASSERT_EQ(grain.size(), 3u);
  EXPECT_EQ((grain[0].y0() + grain[0].y1()) / 2, -105.f);
  EXPECT_EQ((grain[1].y0() + grain[1].y1()) / 2, 240.f);
  EXPECT_EQ((grain[2].y0() + grain[2].y1()) / 2, 585.f);
  EXPECT_EQ(grain[0].v[0].rgba >> 24, sprite_alpha(ee_f32{0x3F000000}));
  EXPECT_EQ(grain[1].v[0].rgba >> 24, sprite_alpha(EE_F32_ONE));
  ASSERT_EQ(p.back().slot, -1);
  EXPECT_EQ(p.back().x1(), 640.f);
  EXPECT_EQ(p.back().v[0].rgba >> 24, 0u) << "flash count 1: clear";

  p = drawn([&] { draw_op_bg_end(c(), OP_BG_OPENING); });
  EXPECT_EQ(seed(), 13622895711870u);
  EXPECT_EQ(sw("grain_frame"), 3);
  for (int32_t s = 126; s <= 129; ++s) EXPECT_TRUE(of(p, s).empty()) << "no grain overlay: slot " << s;
  EXPECT_EQ(p.back().v[0].rgba >> 24, gs_alpha(0x1F000000u)) << "flash count 2";
  // The game-over form takes the same steps and never draws the grain.
  set_seed(0);
  set_sw("grain_frame", 0);
  set_sw("grain_prev", 0);
  p = drawn([&] { draw_op_bg_end(c(), OP_BG_GAME_OVER); });
  EXPECT_EQ(sw("grain_frame"), 1);
  EXPECT_TRUE(of(p, 127).empty());
}

// The shake after 1, 2, 64 and 128 random steps from seed 0: (0, -1), (0, 0), (-1, 0), (1, 0); on a
// field counter of 360 the frame jumps to y -16. The frame's window picture follows the shake.
TEST_F(Opening, TheShakeFollowsTheRandomStepAndTheFieldCounter) {
  ASSERT_NO_FATAL_FAILURE(open_opening({{0}}));
  ASSERT_NO_FATAL_FAILURE(to_opening());
  struct row {
    int steps, x, y;
  };
  set_field_counter(7);
  for (const row& r : {row{1, 0, -1}, row{2, 0, 0}, row{64, -1, 0}, row{128, 1, 0}}) {
    set_seed(0);
    for (int k = 1; k < r.steps; ++k) my_rand(c());
    const std::vector<draw_trace::prim> p = drawn([&] { draw_op_bg_begin(c(), OP_BG_GAME_OVER); });
    EXPECT_EQ(get("op_shift", 0), r.x) << r.steps << " steps";
    EXPECT_EQ(get("op_shift", 1), r.y) << r.steps << " steps";
    const std::vector<draw_trace::prim> frame = of(p, 140);
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_EQ((frame[1].x0() + frame[1].x1()) / 2, float(320 + r.x));
    EXPECT_EQ((frame[1].y0() + frame[1].y1()) / 2, float(240 + r.y));
  }
  set_seed(1);
  set_field_counter(360);
  draw_op_bg_begin(c(), OP_BG_GAME_OVER);
  EXPECT_EQ(get("op_shift", 1), -16);
}

// The title reveal: the strips at counters 128, 28, 27, 1; at 28 the backdrop squeezed to x scale
// 0x3C4CCCCC in four layers of y scale 0.90234375, 0.8046875, 0.609375, 0.21875 (alphas g / 3.5,
// g / 3, g / 2.5, g / 2); at 27 and 1 the title at 1.13 h, its copies at y 224 and 255 (27) and
// -55 and 535 (1) with alpha h / 2 and the middle one at h. Nothing outside 1-128.
TEST_F(Opening, TheTitleRevealsBetweenTheStrips) {
  ASSERT_NO_FATAL_FAILURE(open_opening({{0}}));
  ASSERT_NO_FATAL_FAILURE(to_opening());
  put("op_shift", 0, 0);
  auto reveal = [&](int32_t t) {
    set_sw("intro_timer", t);
    return drawn([&] { draw_pre_op(c(), 8); });
  };
  struct strips {
    int32_t t, left, right;
  };
  for (const strips& s : {strips{128, -676, 1316}, strips{28, 324, 316}, strips{27, 334, 306}, strips{1, 594, 46}}) {
    const std::vector<draw_trace::prim> p = of(reveal(s.t), kStrip);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ((p[0].x0() + p[0].x1()) / 2, float(s.left)) << "counter " << s.t;
    EXPECT_EQ((p[1].x0() + p[1].x1()) / 2, float(s.right)) << "counter " << s.t;
    EXPECT_EQ((p[0].y0() + p[0].y1()) / 2, 242.f);
  }
  EXPECT_TRUE(reveal(0).empty());
  EXPECT_TRUE(reveal(129).empty());

  const ee_f32 h28{0x3C4CCCCC};
  EXPECT_EQ(ee_fpu_abs(f(20 * 28 - 568) / f(640)).bits, h28.bits);
  const std::vector<draw_trace::prim> back = of(reveal(28), kBackdrop);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0].x1() - back[0].x0(), 16.f) << "the whole backdrop at half alpha first";
  EXPECT_EQ(back[0].v[0].rgba >> 24, sprite_alpha(ee_f32{0x3F000000}));
  const ee_f32 g = f(28) / f(128);
  const ee_f32 y_scales[4] = {ee_f32{0x3F670000}, ee_f32{0x3F4E0000}, ee_f32{0x3F1C0000}, ee_f32{0x3E600000}};
  const ee_f32 alphas[4] = {g / ee_f32{0x40600000}, g / f(3), g / ee_f32{0x40200000}, g / f(2)};
  for (int k = 0; k < 4; ++k) {
    const draw_trace::prim& l = back[size_t(k) + 1];
    EXPECT_EQ(l.x0(), span_of(320, h28).lo) << "layer " << k;
    EXPECT_EQ(l.x1(), span_of(320, h28).hi) << "layer " << k;
    EXPECT_EQ(l.y0(), span_of(240, y_scales[k]).lo) << "layer " << k;
    EXPECT_EQ(l.y1(), span_of(240, y_scales[k]).hi) << "layer " << k;
    EXPECT_EQ(l.v[0].rgba >> 24, sprite_alpha(alphas[k])) << "layer " << k;
  }
  EXPECT_TRUE(of(reveal(28), kTitle).empty());

  struct titles {
    int32_t t, top, bottom;
    uint32_t scale;
  };
  const ee_f32 h27 = f(28) / f(640);
  EXPECT_EQ((ee_f32{0x3F90A3D7} * h27).bits, 0x3D4A7EF9u);
  for (const titles& s : {titles{27, 224, 255, 0x3D4A7EF9}, titles{1, -55, 535, 0}}) {
    const std::vector<draw_trace::prim> all = reveal(s.t);
    EXPECT_EQ(of(all, kBackdrop).size(), 1u) << "only the half-alpha backdrop";
    const std::vector<draw_trace::prim> p = of(all, kTitle);
    ASSERT_EQ(p.size(), 3u);
    const ee_f32 h = ee_fpu_abs(f(20 * s.t - 568) / f(640));
    const ee_f32 scale = ee_f32{0x3F90A3D7} * h;
    if (s.scale != 0) {
      EXPECT_EQ(scale.bits, s.scale);
    }
    const int32_t ys[3] = {s.top, s.bottom, 240};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(p[size_t(k)].y0(), span_of(ys[k], scale).lo) << "counter " << s.t << " copy " << k;
      EXPECT_EQ(p[size_t(k)].y1(), span_of(ys[k], scale).hi) << "counter " << s.t << " copy " << k;
      EXPECT_EQ(p[size_t(k)].x1(), span_of(320, scale).hi);
    }
    EXPECT_EQ(p[0].v[0].rgba >> 24, sprite_alpha(h / f(2)));
    EXPECT_EQ(p[2].v[0].rgba >> 24, sprite_alpha(h));
  }
}

// The caption band opens with `dim`: half height 0 at 30, 64 from 15 down; the closing form shuts
// as `dim` falls (64 down to 15, 0 at 0). Each page takes one off `dim`.
TEST_F(Opening, TheBandOpensAndCloses) {
  ASSERT_NO_FATAL_FAILURE(open_opening({{0}}));
  ASSERT_NO_FATAL_FAILURE(to_opening());
  set_sw("intro_timer", 0);
  set_sw("line_index", -1);
  auto band = [&](int32_t dim, bool closing) {
    set_sw("dim", dim);
    const std::vector<draw_trace::prim> p = drawn([&] { closing ? fade_op_message(c()) : draw_op_message(c()); });
    EXPECT_EQ(sw("dim"), dim > 0 ? dim - 1 : 0);
    for (const draw_trace::prim& q : p)
      if (q.slot == -1 && q.x0() == 90 && q.x1() == 550) {
        EXPECT_EQ(q.v[0].rgba >> 24, gs_alpha(0x8F000000u));
        return q.y1() - q.y0();
      }
    ADD_FAILURE() << "no band at dim " << dim;
    return -1.f;
  };
  EXPECT_EQ(band(30, false), 0.f);
  EXPECT_EQ(band(20, false), float(2 * (20 * 32 / 15)));
  EXPECT_EQ(band(15, false), 128.f);
  EXPECT_EQ(band(0, false), 128.f);
  EXPECT_EQ(band(30, true), 128.f);
  EXPECT_EQ(band(10, true), float(2 * (20 * 32 / 15)));
  EXPECT_EQ(band(0, true), 0.f);
}

// A caption's change: with the second caption just chosen (counter 100) the first leaves at (g - 70)
// / 30 for 30 fields, 40 fields stand empty, the second slides in as two copies (right by g at 0.2,
// left by g at (30 - g) / 40), then stands at 0.75. Circle does nothing while it moves.
TEST_F(Opening, ACaptionsChange) {
  ASSERT_NO_FATAL_FAILURE(open_opening({{1}, {2, 1}, {0}}));
  ASSERT_NO_FATAL_FAILURE(to_opening());
  run_until([&](const field_record&) { return sw("intro_timer") == 0 && sw("fade_level") < 0; }, 200);
  set_sw("line_index", 1);
  put("box_anim", 0, 100);
  set_sw("wait", 300);
  for (int32_t g = 100; g >= 0; --g) {
    // Circle anew on every other field, and on the last, where the caption stands.
    const field_record r = step({g % 2 == 0 ? kCircle : 0u, 0});
    ASSERT_TRUE(r.trap.empty()) << r.trap;
    const int32_t sx = get("op_shift", 0), sy = get("op_shift", 1);
    const std::vector<draw_trace::prim> first = of(r.prims, kCaption1), second = of(r.prims, kCaption1 + 1);
    if (g > 70) {
      ASSERT_EQ(first.size(), 1u) << g;
      EXPECT_TRUE(second.empty()) << g;
      EXPECT_EQ((first[0].x0() + first[0].x1()) / 2, float(416 + sx)) << g;
      EXPECT_EQ((first[0].y0() + first[0].y1()) / 2, float(130 + sy)) << g;
      EXPECT_EQ(first[0].v[0].rgba >> 24, sprite_alpha(f(g - 70) / f(30))) << g;
    } else if (g > 30) {
      EXPECT_TRUE(first.empty() && second.empty()) << g;
    } else if (g > 0) {
      ASSERT_EQ(second.size(), 2u) << g;
      EXPECT_EQ((second[0].x0() + second[0].x1()) / 2, float(224 + sx + g)) << g;
      EXPECT_EQ((second[1].x0() + second[1].x1()) / 2, float(224 + sx - g)) << g;
      EXPECT_EQ((second[0].y0() + second[0].y1()) / 2, float(350 + sy)) << g;
      EXPECT_EQ(second[0].v[0].rgba >> 24, sprite_alpha(ee_f32{0x3E4CCCCD})) << g;
      EXPECT_EQ(second[1].v[0].rgba >> 24, sprite_alpha(f(30 - g) / f(40))) << g;
    } else {
      ASSERT_EQ(second.size(), 1u);
      EXPECT_EQ(second[0].v[0].rgba >> 24, sprite_alpha(ee_f32{0x3F400000}));
    }
    // The wait starts on the field the counter reaches 0.
    if (g >= 1) {
      EXPECT_EQ(sw("wait"), g >= 2 ? 300 : 299) << "Circle is not read while the caption moves: " << g;
    }
    EXPECT_EQ(sw("line_index"), 1);
  }
  // Standing, Circle ended the wait, and the list's end started the closing fade-out.
  EXPECT_EQ(c().ld_u32(story_kit::row_at("draw")), core_fn_addr(c(), fade_op_message));
  EXPECT_EQ(c().ld_u32(story_kit::row_at("step")), core_fn_addr(c(), fadeout));
  EXPECT_EQ(sw("fade_speed"), 2);
  EXPECT_EQ(sw("dim"), 30);
  EXPECT_EQ(get("box_anim", 0), 100);
}

// The whole opening of two captions without a press: the 129-field fade-in under the 158-field
// reveal, the first caption chosen as the fade-in ends and moving once the reveal is over, each
// caption standing 300 fields, the closing fade-out of 129 fields, then the first talk with the win
// exit taken (scene 2) and the fight set up.
TEST_F(Opening, TheOpeningRunsItsCaptionsIntoTheFirstTalk) {
  ASSERT_NO_FATAL_FAILURE(open_opening({{1}, {2}, {0}}));
  trace_draws = false;
  ASSERT_NO_FATAL_FAILURE(to_opening());
  int fields = 0;            // the opening's own fields, after the first scene function's
  std::vector<int> chosen;  // the field each caption was chosen on
  int closing = -1;
  const uint32_t talk = core_fn_addr(c(), talk_scene);
  while (c().ld_u32(story_kit::row_at("scene")) != talk && fields < 2000) {
    const int32_t before = sw("line_index");
    const uint32_t draw = c().ld_u32(story_kit::row_at("draw"));
    ASSERT_TRUE(step().trap.empty());
    ++fields;
    if (sw("line_index") != before) chosen.push_back(fields);
    if (closing < 0 && draw != c().ld_u32(story_kit::row_at("draw"))) closing = fields;
  }
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0], 129) << "as the fade-in ends";
  // The reveal ends on field 158; the caption moves 100 fields from 159 (the wait counting from the
  // last of them) and stands 300.
  EXPECT_EQ(chosen[1], 158 + 100 + 300);
  EXPECT_EQ(closing, chosen[1] + 100 + 300);
  EXPECT_EQ(fields, closing + 129);
  EXPECT_EQ(c().ld(brc_sym_story, StoryProgress::scene), 2) << "the win exit";
  EXPECT_EQ(sw("intro_timer"), 160);
  EXPECT_EQ(sw("dim"), 10);
  EXPECT_EQ(job(), STORY_MAIN_JOB);
}

// Start during a caption fades out fast (33 fields) with the band left open; a list that begins with
// its end closes as soon as the fade-in has ended.
TEST_F(Opening, StartAndAnEmptyListEndTheOpening) {
  ASSERT_NO_FATAL_FAILURE(open_opening({{1}, {2}, {0}}));
  trace_draws = false;
  ASSERT_NO_FATAL_FAILURE(to_opening());
  run_until([&](const field_record&) { return sw("line_index") == 0 && get("box_anim", 0) == 0; }, 400);
  ASSERT_TRUE(step({0, 0}).trap.empty());
  ASSERT_TRUE(step({kStart, 0}).trap.empty());
  EXPECT_EQ(c().ld_u32(story_kit::row_at("draw")), core_fn_addr(c(), draw_op_message));
  EXPECT_EQ(sw("fade_speed"), 8);
  const uint32_t talk = core_fn_addr(c(), talk_scene);
  const std::vector<field_record> out =
      run_until([&](const field_record&) { return c().ld_u32(story_kit::row_at("scene")) == talk; }, 40);
  EXPECT_EQ(out.size(), 33u);
  EXPECT_EQ(c().ld(brc_sym_story, StoryProgress::scene), 2);
}

TEST_F(Opening, AListStartingWithItsEndClosesAtOnce) {
  ASSERT_NO_FATAL_FAILURE(open_opening({{0}}));
  trace_draws = false;
  ASSERT_NO_FATAL_FAILURE(to_opening());
  const uint32_t closing = core_fn_addr(c(), fade_op_message);
  const std::vector<field_record> out =
      run_until([&](const field_record&) { return c().ld_u32(story_kit::row_at("draw")) == closing; }, 200);
  EXPECT_EQ(out.size(), 129u) << "on the field the fade-in ends";
  EXPECT_EQ(sw("line_index"), -1);
  trace_draws = true;
  const field_record r = step();
  ASSERT_TRUE(r.trap.empty()) << r.trap;
  for (int32_t s = 144; s < 144 + 32; ++s) EXPECT_TRUE(of(r.prims, s).empty()) << "no caption: slot " << s;
}

}  // namespace story_opening_test
