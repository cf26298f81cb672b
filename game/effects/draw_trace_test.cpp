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

// DC-font text reads back through the fonts' own cells and advances: font 0 of 32 x 32 cells, 8 a
// row, digits from row 4, a space of 10; font 1 of 20 x 24, 10 a row; font 2 of 16 x 16, 16 a row.
// Font 0 advances A 31, B 30, 1 22; font 2 A 22. Runs join across one to three spaces; a character
// without a glyph moves the pen by another amount and starts a new run.
TEST(DrawTrace, DcFontTextReadsBackThroughTheFontsCells) {
  battle_kit::fight f;
  draw_kit::module_data(f.c);
  f.t.place(brc_sym_ColorState);
  f.t.place(brc_sym_DcFontSlots);
  const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
  text_kit::dc_fonts(f.c, cells, kFontPictures, kFontSlot);
  SpriteInit(f.c);
  auto put = [&](uint32_t at, const char* s) {
    for (uint32_t i = 0; i == 0 || s[i - 1]; ++i) f.c.st_u8(at + i, uint8_t(s[i]));
    return at;
  };
  const ee_f32 z{0x40400000};  // 3.0
  FontDrawDC(f.c, put(kText, "AB 12"), 1, 0, ee_f32{0x42C80000}, ee_f32{0x42200000}, z);         // at 100, 40
  FontDrawDC(f.c, put(kText + 16, "K9(+)"), 160, 1, ee_f32{0x42C80000}, ee_f32{0x42A00000}, z);  // at 100, 80
  FontDrawDC(f.c, put(kText + 32, "A  Z"), 1, 2, ee_f32{0x42C80000}, ee_f32{0x43200000}, z);     // at 100, 160
  FontDrawDC(f.c, put(kText + 48, "AbC"), 1, 0, ee_f32{0x42C80000}, ee_f32{0x43480000}, z);      // at 100, 200
  // 160 x 255 = 40,800: alpha byte 0x60, GS 0x30.
  const std::vector<draw_trace::dc_text> want = {{"AB 12", 0, 100, 40, 0x80, 3},
                                                 {"K9(+)", 1, 100, 80, 0x30, 3},
                                                 {"A  Z", 2, 100, 160, 0x80, 3},
                                                 {"A", 0, 100, 200, 0x80, 3},
                                                 {"C", 0, 156, 200, 0x80, 3}};
  EXPECT_EQ(draw_trace::dc_texts(f.c), want);
  const std::vector<draw_trace::prim> z_glyph = draw_trace::sprites(f.c, kFontSlot + 2);
  ASSERT_EQ(z_glyph.size(), 2u);
  EXPECT_EQ(z_glyph[1].x0(), 138) << "A's 22 and two spaces of 8";
  EXPECT_EQ(z_glyph[1].v.front().u, 9 * 16) << "Z is cell 25: column 9 of row 1";
  EXPECT_TRUE(draw_trace::texts(f.c).empty()) << "no credit-font text";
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
