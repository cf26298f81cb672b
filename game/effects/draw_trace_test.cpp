#include "testing/draw_trace.h"

#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/battle/random.h"
#include "game/draw/draw_list.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fades.h"
#include "game/draw/text_kit.h"

namespace draw_trace_test {

constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kText = 0x1840000;  // room for a test's strings, clear of the pictures

// Text the credit font drew reads back as one run at its place, with the glyphs' alpha (GS order)
// and depth; two runs apart stay two.
TEST(DrawTrace, CreditFontTextReadsBackAsRuns) {
  battle_kit::fight f;
  draw_kit::module_data(f.c);
  f.t.place(brc_sym_ColorState);
  text_kit::credit_font(f.c, kFontPictures, kFontSlot);
  SpriteInit(f.c);
  for (uint32_t i = 0; i < 3; ++i) f.c.st_u8(kText + i, uint8_t("AB"[i]));
  FontDraw(f.c, kText, 100, 50, 200, ee_f32{0x43848000});  // 265.0
  FontDraw(f.c, kText, 100, 90, 255, ee_f32{0x43848000});
  const std::vector<draw_trace::text> want = {{"AB", 100, 50, 100, 265}, {"AB", 100, 90, 128, 265}};
  EXPECT_EQ(draw_trace::texts(f.c), want);
  const std::vector<draw_trace::prim> glyphs = draw_trace::sprites(f.c, kFontSlot);
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_EQ(glyphs[1].x0(), 112);
  EXPECT_EQ(glyphs[1].x1(), 124) << "12 pixels a glyph";
  EXPECT_EQ(glyphs[1].y1(), 66);
  EXPECT_TRUE(draw_trace::boxes(f.c).empty());
}

TEST(DrawTrace, SeedStepsCountsRandomDraws) {
  battle_kit::fight f;
  const uint32_t seed_at = core_addr(f.c, brc_sym_RandomSeed);
  const uint32_t before = f.c.ld_u32(seed_at);
  for (int i = 0; i < 3; ++i) Random(f.c);
  EXPECT_EQ(draw_trace::seed_steps(before, f.c.ld_u32(seed_at)), 3);
  EXPECT_EQ(draw_trace::seed_steps(before, before), 0);
  uint32_t far = before;
  for (int i = 0; i < (1 << 20); ++i) far = far * 5497u + 32681u;
  EXPECT_EQ(draw_trace::seed_steps(before, far), 1 << 20) << "the bound itself";
  EXPECT_EQ(draw_trace::seed_steps(before, far * 5497u + 32681u), -1) << "one step past the bound";
}

}  // namespace draw_trace_test
