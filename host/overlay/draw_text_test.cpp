// Drawing English into pictures with the real faces: font loading, plotting, what the picture tells
// (background, ink, bands), alignment, fitting, missing glyphs, bold, and the hook's lookups.
#include "host/overlay/draw_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/overlay/bind.h"
#include "host/overlay/fonts.h"
#include "host/overlay/picture_kit.h"
#include "testing/disc_kit.h"

namespace draw_text_test {

using overlay_test::bytes;

// An entry over a picture of its own, filled with one index.
struct test_entry {
  tl_entry e{};
  bytes px;
  std::string english;
  test_entry(uint32_t format, uint32_t w, uint32_t h, uint8_t fill, const std::string& text, int32_t layout = 0)
      : english(text) {
    e.format = format;
    e.width = w;
    e.height = h;
    px.assign(format == TL_PSMT8 ? std::size_t(w) * h : (std::size_t(w) * h + 1) / 2,
              format == TL_PSMT8 ? fill : uint8_t(fill | fill << 4));
    e.pixels = px.data();
    e.english = english.data();
    e.layout = layout;
    e.x1 = e.y1 = -1;
  }
  void rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t v) {
    tl_plot_target t{px.data(), e.format, e.width, e.height, v};
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) tl_plot(&t, x, y);
  }
};

uint32_t value(const tl_entry& e, const uint8_t* p, uint32_t x, uint32_t y) {
  const uint32_t n = y * e.width + x;
  return e.format == TL_PSMT8 ? p[n] : (n % 2 == 0 ? p[n / 2] & 15u : p[n / 2] >> 4);
}

struct drawn_free {
  void operator()(uint8_t* p) const { std::free(p); }
};
using drawn_ptr = std::unique_ptr<uint8_t, drawn_free>;

class DrawText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char msg[512] = "";
    fonts = tl_fonts_load(BRC_TEST_FONTS, msg, sizeof msg);
    ASSERT_NE(fonts, nullptr) << msg;
  }
  static void TearDownTestSuite() {
    tl_fonts_free(fonts);
    fonts = nullptr;
  }
  // Draws and returns the pixels; the ink's bounding columns and rows in *ink_box (x0, y0, x1, y1;
  // x0 = -1 without ink).
  drawn_ptr draw(test_entry& t, uint32_t font = TL_FONT_SANS, int32_t* ink_box = nullptr, uint32_t ink = 1) {
    drawn_ptr d(tl_draw(fonts, &t.e, font));
    EXPECT_NE(d, nullptr);
    if (ink_box && d) {
      ink_box[0] = ink_box[1] = -1;
      ink_box[2] = ink_box[3] = -1;
      for (uint32_t y = 0; y < t.e.height; ++y)
        for (uint32_t x = 0; x < t.e.width; ++x)
          if (value(t.e, d.get(), x, y) == ink) {
            if (ink_box[0] < 0 || int32_t(x) < ink_box[0]) ink_box[0] = int32_t(x);
            if (ink_box[1] < 0) ink_box[1] = int32_t(y);
            ink_box[2] = std::max(ink_box[2], int32_t(x));
            ink_box[3] = int32_t(y);
          }
    }
    return d;
  }
  static tl_fonts* fonts;
};
tl_fonts* DrawText::fonts = nullptr;

TEST_F(DrawText, FontsLoadOrSayWhy) {
  brc_test::temp_dir dir;
  const std::string folder = dir.path().string();
  char msg[512] = "";
  EXPECT_EQ(tl_fonts_load(folder.c_str(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), "cannot read the font " + folder + "/DejaVuSerif.ttf");
  brc_test::write_file(dir.file("DejaVuSerif.ttf"), std::string());
  EXPECT_EQ(tl_fonts_load(folder.c_str(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), folder + "/DejaVuSerif.ttf is not a TrueType font");
  brc_test::write_file(dir.file("DejaVuSerif.ttf"), brc_test::read_file(std::string(BRC_TEST_FONTS) + "/DejaVuSerif.ttf"));
  brc_test::write_file(dir.file("NotoSans-Regular.ttf"), std::string("not a font at all"));
  EXPECT_EQ(tl_fonts_load(folder.c_str(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), folder + "/NotoSans-Regular.ttf is not a TrueType font");
}

TEST_F(DrawText, PlotWritesNibblesLowFirst) {
  bytes px(4, 0);
  tl_plot_target t{px.data(), TL_PSMT4, 4, 2, 0x9};
  tl_plot(&t, 1, 0);
  tl_plot(&t, 2, 1);
  for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 2}, {0, -1}}) tl_plot(&t, x, y);
  EXPECT_EQ(px, (bytes{0x90, 0x00, 0x00, 0x09}));
  bytes px8(8, 0);
  tl_plot_target t8{px8.data(), TL_PSMT8, 4, 2, 0xC8};
  tl_plot(&t8, 3, 1);
  tl_plot(&t8, 4, 1);
  EXPECT_EQ(px8, (bytes{0, 0, 0, 0, 0, 0, 0, 0xC8}));
}

TEST_F(DrawText, BackgroundAndInkTies) {
  test_entry t(TL_PSMT8, 10, 2, 5, "");
  t.rect(0, 0, 9, 0, 3);  // 10 of index 3, 10 of 5: the lower is the background
  tl_analysis a;
  tl_analyse(&t.e, &a);
  EXPECT_EQ(a.background, 3u);
  EXPECT_EQ(a.ink, 5u);
  t.rect(0, 1, 3, 1, 7);  // 3: 10, 5: 2, 6: 4, 7: 4: the ink is 6
  t.rect(4, 1, 7, 1, 6);
  tl_analyse(&t.e, &a);
  EXPECT_EQ(a.background, 3u);
  EXPECT_EQ(a.ink, 6u);
}

TEST_F(DrawText, BandsJoinAcrossOneEmptyRow) {
  test_entry t(TL_PSMT8, 40, 120, 0, "");
  t.rect(5, 2, 9, 3, 1);    // band 1: rows 2-3 ...
  t.rect(3, 5, 6, 5, 1);    // ... and 5 after one empty row
  t.rect(8, 8, 20, 9, 1);   // two empty rows: band 2
  tl_analysis a;
  tl_analyse(&t.e, &a);
  ASSERT_EQ(a.bands, 2);
  EXPECT_EQ(a.band[0].top, 2);
  EXPECT_EQ(a.band[0].bottom, 5);
  EXPECT_EQ(a.band[0].left, 3);
  EXPECT_EQ(a.band[0].right, 9);
  EXPECT_EQ(a.band[1].top, 8);
  // 33 bands three rows apart: the 33rd row is left out, the row right after it joins band 32.
  test_entry many(TL_PSMT8, 40, 120, 0, "");
  for (int k = 0; k < 33; ++k) many.rect(k, 3 * k, k + 1, 3 * k, 1);
  many.rect(30, 97, 39, 97, 1);
  tl_analyse(&many.e, &a);
  ASSERT_EQ(a.bands, 32);
  EXPECT_EQ(a.band[31].top, 93);
  EXPECT_EQ(a.band[31].bottom, 97);
  EXPECT_EQ(a.band[31].right, 39);
  EXPECT_EQ(a.band[31].left, 30 + 1 - 1);
  // The area limits what is looked at, clipped to the picture.
  many.e.x0 = 35;
  many.e.y0 = 90;
  many.e.x1 = 100;
  many.e.y1 = 500;
  tl_analyse(&many.e, &a);
  EXPECT_EQ(a.x1, 39);
  EXPECT_EQ(a.y1, 119);
  ASSERT_EQ(a.bands, 1);
  EXPECT_EQ(a.band[0].top, 97);
}

// One band between margins: auto alignment centres when they differ by at most 8.
TEST_F(DrawText, AutoAlignmentFromMargins) {
  const struct {
    int32_t left, right_margin;
    bool centred;
  } cases[] = {{10, 18, true}, {10, 19, false}};
  for (const auto& c : cases) {
    test_entry t(TL_PSMT8, 200, 60, 0, "Hi");
    t.rect(c.left, 20, 199 - c.right_margin, 29, 1);
    int32_t box[4];
    auto d = draw(t, TL_FONT_SANS, box);
    ASSERT_GE(box[0], 0);
    if (c.centred) {
      EXPECT_GT(box[0], 60) << c.right_margin;
      EXPECT_LT(box[2], 140) << c.right_margin;
    } else {
      EXPECT_LT(box[0], 16) << c.right_margin;
    }
    EXPECT_EQ(t.e.fit, 0);
  }
}

TEST_F(DrawText, AutoAlignmentFromBandLefts) {
  const struct {
    int32_t second_left;
    bool centred;
  } cases[] = {{12, false}, {13, true}};
  for (const auto& c : cases) {
    test_entry t(TL_PSMT8, 200, 80, 0, "Hi");
    t.rect(10, 10, 150, 25, 1);
    t.rect(c.second_left, 40, 150, 55, 1);
    int32_t box[4];
    auto d = draw(t, TL_FONT_SANS, box);
    ASSERT_GE(box[0], 0);
    if (c.centred)
      EXPECT_GT(box[0], 50) << c.second_left;
    else
      EXPECT_LT(box[0], 16) << c.second_left;
  }
}

TEST_F(DrawText, RowsFitStatus) {
  // Pitch 20 in 50 rows: two slots; a third part is not drawn.
  test_entry three(TL_PSMT8, 200, 50, 0, "A|B|C", 20);
  int32_t box[4];
  auto d = draw(three, TL_FONT_SANS, box);
  EXPECT_EQ(three.e.fit, 2);
  bool ink_in_slot[3] = {};
  for (uint32_t y = 0; y < 50; ++y)
    for (uint32_t x = 0; x < 200; ++x)
      if (value(three.e, d.get(), x, y) == 1) ink_in_slot[y / 20] = true;
  EXPECT_TRUE(ink_in_slot[0]);
  EXPECT_TRUE(ink_in_slot[1]);
  EXPECT_FALSE(ink_in_slot[2]);
  // A part that fits, one that fits smaller, one that fits at no size.
  const struct {
    int count;
    int fit;
  } widths[] = {{1, 0}, {20, 1}, {40, 2}};
  for (const auto& w : widths) {
    test_entry t(TL_PSMT8, 200, 20, 0, std::string(std::size_t(w.count), 'W'), 20);
    auto dd = draw(t);
    EXPECT_EQ(t.e.fit, w.fit) << w.count;
  }
  // A pitch of 2 leaves no size: the area is only cleared.
  test_entry tiny(TL_PSMT8, 20, 20, 0, "A", 2);
  tiny.rect(3, 3, 5, 5, 1);
  auto dt = draw(tiny, TL_FONT_SANS, box);
  EXPECT_EQ(tiny.e.fit, 2);
  EXPECT_EQ(box[0], -1);
}

TEST_F(DrawText, BlockWithoutRoomDrawsNothing) {
  test_entry t(TL_PSMT8, 60, 40, 0, "Unbreakablewordthatistoolong");
  t.rect(10, 10, 50, 30, 1);
  int32_t box[4];
  auto d = draw(t, TL_FONT_SANS, box);
  EXPECT_EQ(t.e.fit, 2);
  EXPECT_EQ(box[0], -1);  // the old text is gone and nothing replaces it
  test_entry none(TL_PSMT8, 60, 40, 0, "Hi");  // no bands at all
  d = draw(none, TL_FONT_SANS, box);
  EXPECT_EQ(none.e.fit, 2);
}

TEST_F(DrawText, MissingGlyphIsAQuestionMark) {
  test_entry q(TL_PSMT8, 120, 40, 0, "a?b");
  q.rect(5, 5, 110, 34, 1);
  test_entry cjk(TL_PSMT8, 120, 40, 0, "a\xE4\xB8\x80" "b");
  cjk.rect(5, 5, 110, 34, 1);
  auto dq = draw(q), dc = draw(cjk);
  EXPECT_EQ(std::memcmp(dq.get(), dc.get(), q.px.size()), 0);
}

TEST_F(DrawText, BoldIsOnePixelWider) {
  tl_metrics m;
  tl_font_metrics(fonts, TL_FONT_SERIF, 20.0f, &m);
  for (uint32_t code : {uint32_t('I'), uint32_t('m')})
    EXPECT_FLOAT_EQ(tl_font_advance(fonts, TL_FONT_SERIF_BOLD, code, 0, m.scale),
                    tl_font_advance(fonts, TL_FONT_SERIF, code, 0, m.scale) + 1.0f);
  // A single 'l' drawn at one place: bold adds the column right of its ink.
  int32_t plain[4], bold[4];
  test_entry a(TL_PSMT8, 60, 40, 0, "l"), b(TL_PSMT8, 60, 40, 0, "l");
  a.rect(10, 5, 20, 34, 1);
  b.rect(10, 5, 20, 34, 1);
  a.e.align = b.e.align = TL_ALIGN_LEFT;
  auto da = draw(a, TL_FONT_SERIF, plain), db = draw(b, TL_FONT_SERIF_BOLD, bold);
  ASSERT_GE(plain[0], 0);
  EXPECT_EQ(bold[0], plain[0]);
  EXPECT_EQ(bold[2], plain[2] + 1);
}

TEST_F(DrawText, Psmt4DrawsWhatPsmt8Draws) {
  test_entry p8(TL_PSMT8, 101, 31, 2, "Press Start"), p4(TL_PSMT4, 101, 31, 2, "Press Start");
  p8.rect(20, 8, 80, 22, 9);
  p4.rect(20, 8, 80, 22, 9);
  auto d8 = draw(p8), d4 = draw(p4);
  int inked = 0;
  for (uint32_t y = 0; y < 31; ++y)
    for (uint32_t x = 0; x < 101; ++x) {
      ASSERT_EQ(value(p4.e, d4.get(), x, y), value(p8.e, d8.get(), x, y)) << x << "," << y;
      inked += value(p8.e, d8.get(), x, y) == 9;
    }
  EXPECT_GT(inked, 20);
}

// A 64 x 16 PSMT8 picture with a bar of "text", file 0's picture 000, bound to the entries given.
struct bar_text {
  overlay_test::bytes pixels = overlay_test::bytes(64 * 16, 0);
  std::unique_ptr<overlay_test::bound_text> bound;
  tl_text* text = nullptr;
  explicit bar_text(const std::string& entries) {
    for (uint32_t y = 4; y < 12; ++y)
      for (uint32_t x = 8; x < 56; ++x) pixels[y * 64 + x] = 1;
    bound = std::make_unique<overlay_test::bound_text>(
        entries, std::vector<overlay_test::bytes>{overlay_test::picture(TL_PSMT8, 0x0F, 64, 16, {}, pixels)},
        BRC_TEST_FONTS);
    text = bound->text;
  }
};

// The hook: a bound entry's drawing is made once and kept; other uploads and English off get none.
TEST_F(DrawText, SubstFindsAndKeepsTheDrawing) {
  bar_text b("0/000 Go\n");
  ASSERT_NE(b.text, nullptr);
  tl_text* text = b.text;
  ASSERT_NE(text->entries[0].pixels, nullptr);
  const uint64_t key = text->entries[0].key;
  const uint8_t* first = tl_subst(text, key, TL_PSMT8, 64, 16);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tl_subst(text, key, TL_PSMT8, 64, 16), first);
  EXPECT_EQ(tl_subst(text, key ^ 1, TL_PSMT8, 64, 16), nullptr);
  text_subst s{nullptr, text, false};
  EXPECT_EQ(subst_both(&s, key, TL_PSMT8, 64, 16, b.pixels.data(), 0), nullptr);
  s.english = true;
  EXPECT_EQ(subst_both(&s, key, TL_PSMT8, 64, 16, b.pixels.data(), 0), first);
}

// The view of a bound entry draws it on the spot, once, and tells what the entry holds; numbers past
// the end and entries that are not bound have no view.
TEST_F(DrawText, PictureViewOfABoundEntry) {
  bar_text b("?0/000 Go on\n0/001 Nowhere\n");
  ASSERT_NE(b.text, nullptr);
  tl_picture_view v{};
  ASSERT_EQ(tl_picture(b.text, 0, &v), 0);
  EXPECT_EQ(v.file_id, 0u);
  EXPECT_STREQ(v.path, "000");
  EXPECT_EQ(v.format, TL_PSMT8);
  EXPECT_EQ(v.width, 64u);
  EXPECT_EQ(v.height, 16u);
  EXPECT_EQ(v.optional, 1u);
  EXPECT_STREQ(v.english, "Go on");
  EXPECT_EQ(v.fit, b.text->entries[0].fit);
  EXPECT_EQ(v.palette[1], b.text->entries[0].palette[1]);
  ASSERT_NE(v.drawn, nullptr);
  EXPECT_EQ(std::memcmp(v.pixels, b.pixels.data(), b.pixels.size()), 0);
  EXPECT_NE(std::memcmp(v.drawn, v.pixels, b.pixels.size()), 0) << "the English replaced the bar";
  EXPECT_EQ(tl_subst(b.text, b.text->entries[0].key, TL_PSMT8, 64, 16), v.drawn) << "drawn once, kept";
  tl_picture_view again{};
  ASSERT_EQ(tl_picture(b.text, 0, &again), 0);
  EXPECT_EQ(again.drawn, v.drawn);
  EXPECT_EQ(tl_picture(b.text, 1, &again), -1) << "not bound";
  EXPECT_EQ(tl_picture(b.text, 2, &again), -1) << "out of range";
  EXPECT_EQ(tl_picture(nullptr, 0, &again), -1);
}

// Only the first 512 code points are laid out: a text whose 513th code point onwards is another word
// draws exactly what its first 512 draw, for one-byte and two-byte characters alike.
TEST_F(DrawText, EnglishIsCutAt512CodePoints) {
  for (const char* ch : {"i", "\xC3\xA9"}) {
    // Words of four characters and a blank: 512 code points end with a blank.
    std::string head;
    for (int n = 0; n < 512; ++n) head += n % 5 == 4 || n == 511 ? std::string(" ") : ch;
    test_entry cut(TL_PSMT8, 1000, 400, 0, head + "WWWWWWWW"), same(TL_PSMT8, 1000, 400, 0, head),
        longer(TL_PSMT8, 1000, 400, 0, head.substr(0, head.size() - 1) + "WWWWWWWW");
    for (test_entry* t : {&cut, &same, &longer}) {
      t->rect(8, 8, 990, 390, 1);
      t->e.size = 10;
    }
    int32_t box[4];
    auto dc = draw(cut), ds = draw(same, TL_FONT_SANS, box), dl = draw(longer);
    ASSERT_GE(box[0], 0) << "the 512 code points are drawn";
    EXPECT_EQ(std::memcmp(dc.get(), ds.get(), cut.px.size()), 0);
    EXPECT_NE(std::memcmp(dl.get(), ds.get(), cut.px.size()), 0) << "the 512th code point is drawn";
  }
}

}  // namespace draw_text_test
