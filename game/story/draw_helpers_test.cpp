// The story's drawing helpers by what they draw, over a story job whose textures are loaded (16 x 16
// texel sets): the quad's place, size, texture rectangle, depth and alpha for each helper, and the
// black boxes' corners and alphas.
#include "game/story/draw_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw_list.h"
#include "game/runtime/addresses.h"
#include "game/story/driver.h"
#include "game/story/story_kit.h"
#include "game/story/talk.h"
#include "testing/draw_trace.h"

namespace draw_helpers_test {

constexpr int32_t kSlot = 130;  // a set of the common file: 16 x 16 texels
constexpr float kTexels = 16;

float host(ee_f32 v) { return draw_trace::as_float(v.bits); }
// The GS alpha a sprite of this alpha draws with.
uint32_t sprite_alpha(ee_f32 a) {
  const uint32_t byte = uint32_t(ee_fpu_cvt_w_s(a * ee_fpu_cvt_s_w(255))) & 0xFF;
  return gs_alpha(byte << 24);
}

class DrawHelpers : public story_kit::story_test {
 protected:
  // A talk's story job past its first scene function, so the story's textures stand in their slots.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_story(4, 3));
    story_kit::plant_scene(c(), 4, 1, 1, {.kind = 3, .messages = story_kit::plant_messages(c(), 0, {{0}})});
    start(STORY_INIT_JOB);
    trace_draws = false;
    const uint32_t talk = core_fn_addr(c(), talk_scene);
    run_until([&](const screen_kit::field_record&) { return c().ld_u32(story_kit::row_at("scene")) == talk; }, 30);
  }
  // What `draw` adds to the draw list.
  template <class Draw>
  std::vector<draw_trace::prim> drawn(Draw draw) {
    const size_t before = draw_trace::trace(c()).size();
    draw();
    std::vector<draw_trace::prim> all = draw_trace::trace(c());
    return {all.begin() + std::ptrdiff_t(before), all.end()};
  }
  static void expect_box(const draw_trace::prim& p, float x0, float y0, float x1, float y1, uint32_t alpha) {
    EXPECT_EQ(p.slot, -1);
    EXPECT_EQ(p.x0(), x0);
    EXPECT_EQ(p.y0(), y0);
    EXPECT_EQ(p.x1(), x1);
    EXPECT_EQ(p.y1(), y1);
    EXPECT_EQ(p.v[0].rgba >> 24, gs_alpha(alpha << 24));
    EXPECT_EQ(p.v[0].rgba & 0xFFFFFF, 0u) << "black";
  }
};

// The y-corrected sprite: scale 1.0 gives a y scale of 0x3F6EEEEE (448 / 480), 1.5 gives 0x3FB33333;
// the x scale stays the scale.
TEST_F(DrawHelpers, TheYCorrectedSpriteIsShorter) {
  struct row {
    uint32_t scale, y_scale;
  };
  for (const row& r : {row{0x3F800000, 0x3F6EEEEE}, row{0x3FC00000, 0x3FB33333}}) {
    const ee_f32 scale{r.scale};
    const std::vector<draw_trace::prim> p = drawn([&] { draw_sprite_y(c(), kSlot, 100, 200, scale, EE_F32_ONE); });
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].slot, kSlot);
    EXPECT_EQ(p[0].x1() - p[0].x0(), kTexels * host(scale));
    // The drawing puts the quad's edges on whole pixels: the centre less and plus half the height, cut.
    const ee_f32 half = ee_f32{r.y_scale} * ee_fpu_cvt_s_w(16) * ee_f32{0x3F000000};
    EXPECT_EQ(p[0].y0(), float(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(200) - half))) << std::hex << r.scale;
    EXPECT_EQ(p[0].y1(), float(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(200) + half)));
    EXPECT_EQ((p[0].x0() + p[0].x1()) / 2, 100.f);
  }
  EXPECT_EQ((ee_f32{0x3F800000} * ee_fpu_cvt_s_w(448) / ee_fpu_cvt_s_w(480)).bits, 0x3F6EEEEEu);
}

// The family's records: the plain sprite whole at its scale and depth 1.0, the z sprite at its
// depth, the rectangle sprite showing only its part of the texture at two scales.
TEST_F(DrawHelpers, TheSpriteFamilyFillsItsRecords) {
  const ee_f32 half{0x3F000000}, two{0x40000000}, quarter{0x3E800000}, three_q{0x3F400000};
  std::vector<draw_trace::prim> p = drawn([&] {
    draw_sprite(c(), kSlot, 320, 240, two, half);
    draw_sprite_z(c(), kSlot + 1, 40, 60, ee_fpu_cvt_s_w(5), EE_F32_ONE, EE_F32_ONE);
    draw_sprite_uv(c(), kSlot + 2, 300, 100, half, two, three_q, quarter, three_q, EE_F32_ZERO, half);
  });
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].x0(), 320 - kTexels);
  EXPECT_EQ(p[0].x1(), 320 + kTexels);
  EXPECT_EQ(p[0].y0(), 240 - kTexels);
  EXPECT_EQ(p[0].v[0].rgba >> 24, sprite_alpha(half));
  EXPECT_EQ(p[0].v[0].u + p[0].v[1].u + p[0].v[2].u + p[0].v[3].u, 2 * kTexels) << "u 0 to 1";
  EXPECT_EQ(p[1].slot, kSlot + 1);
  EXPECT_EQ(p[1].x0(), 32.f);
  EXPECT_EQ(p[1].y1(), 68.f);
  EXPECT_EQ(p[2].x1() - p[2].x0(), kTexels / 2);
  EXPECT_EQ(p[2].y1() - p[2].y0(), 2 * kTexels);
  float u_lo = 99, u_hi = -1, v_hi = -1;
  for (const draw_trace::vertex& v : p[2].v) {
    u_lo = std::min(u_lo, v.u);
    u_hi = std::max(u_hi, v.u);
    v_hi = std::max(v_hi, v.v);
  }
  EXPECT_EQ(u_lo, kTexels / 4);
  EXPECT_EQ(u_hi, kTexels * 3 / 4);
  EXPECT_EQ(v_hi, kTexels / 2);
  EXPECT_EQ(p[2].v[0].rgba >> 24, sprite_alpha(three_q));
  // Depth 1.0 for all but the z sprite, which sorts apart: its key is 5.
  EXPECT_EQ(p[0].depth, 1.f);
  EXPECT_EQ(p[1].depth, 5.f);
  EXPECT_EQ(p[2].depth, 1.f);
}

// The black boxes: 460 x 128 about (x, y) at 0x8F; of a given alpha's low byte (0x123 draws as
// 0x23); of a fractional half height, its edges in single precision.
TEST_F(DrawHelpers, BlackBoxes) {
  const ee_f32 h = ee_fpu_cvt_s_w(63) / ee_fpu_cvt_s_w(4);  // 15.75
  const std::vector<draw_trace::prim> p = drawn([&] {
    draw_blackbox(c(), 320, 130);
    draw_blackbox_trnsl(c(), 300, 200, 0x123);
    draw_blackbox_trnsl(c(), 300, 200, 0x23);
    draw_blackbox_move(c(), 224, 350, h);
  });
  ASSERT_EQ(p.size(), 4u);
  expect_box(p[0], 90, 66, 550, 194, 0x8F);
  expect_box(p[1], 70, 136, 530, 264, 0x23);
  EXPECT_EQ(p[1].v, p[2].v) << "only the low byte of the alpha counts";
  // 350 -/+ 15.75 is 334.25 and 365.75, cut to whole pixels by the drawing (a half height cut
  // first would give 335).
  expect_box(p[3], -6, 334, 454, 365, 0x8F);
}

}  // namespace draw_helpers_test
