// The ending credits. On a menu Core over a synthetic font sheet, glyph extents and credit list: the
// font's cells, a text's glyphs and pen (14 pixels for a character outside the font), its width for
// the right and centred lines (half an odd width cut toward zero), the lines drawn inside -24..480 with
// their shadows, the scroll stepped by the release's step each field (bit patterns), the shading bands
// and the logo's stop line. Through the job system from the arcade's cleared tenth stage: jobs 43 and
// 44, the end card's 240 fields, the fade and job 40 with the result word 2; the skip by a playing
// side's Start only; the characters without an ending picture.
#include "game/menus/ending_credits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/draw/draw_kit.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/textures.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/ending_credits.h"
#include "game/records/rows/scenes.h"
#include "game/modes/modes_kit.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"
#include "testing/screen_kit.h"

namespace ending_credits_test {

constexpr bool kKR = BRC_RELEASE_VALUE == 1;
// The release's list: its lines, and the scroll a field and the final line's offset as f32 bits.
constexpr int32_t kLines = kKR ? 788 : 689;
constexpr uint32_t kStepBits = kKR ? 0x3FD241BAu : 0x3FB638F6u;  // 1.6426308, 1.4236133
constexpr int32_t kFinalOffset = 23 * (kLines - 1);              // 18101 or 15824

constexpr uint32_t kSheet = 0x1880000;  // the font sheet's picture (256 x 256)
constexpr uint32_t kTexts = 0x1C80000;  // the list's texts
constexpr int32_t kFontSlot = 48;

// The synthetic extents: cell (column, row) from 25 x column + 1, (column + row) % 7 + 5 texels wide;
// the cell of "B" (1, 1) from 30.5 to 37.75, a fractional width.
float glyph_left(int32_t col, int32_t row) { return col == 1 && row == 1 ? 30.5f : float(25 * col + 1); }
float glyph_right(int32_t col, int32_t row) {
  return col == 1 && row == 1 ? 37.75f : glyph_left(col, row) + float((col + row) % 7 + 5);
}
ee_f32 f32_of(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return ee_f32{b};
}
void write_glyphs(Core& c) {
  const uint32_t at = core_addr(c, brc_sym_EndingGlyphs);
  for (int32_t r = 0; r < ENDING_FONT_ROWS; ++r)
    for (int32_t col = 0; col < ENDING_FONT_COLUMNS; ++col) {
      const uint32_t g = at + EndingGlyph::bytes * uint32_t(ENDING_FONT_COLUMNS * r + col);
      c.st(g, EndingGlyph::left, f32_of(glyph_left(col, r)));
      c.st(g, EndingGlyph::right, f32_of(glyph_right(col, r)));
    }
}

// A synthetic list: the given lines' texts (others empty), texts from kTexts.
struct line {
  int32_t index;
  std::string text;
  int32_t align;
};
void write_list(Core& c, const std::vector<line>& lines) {
  const uint32_t list = core_addr(c, brc_sym_EndingList);
  c.fill(list, 0, EndingLine::bytes * uint32_t(kLines));
  uint32_t at = kTexts;
  for (const line& l : lines) {
    const uint32_t row = list + EndingLine::bytes * uint32_t(l.index);
    c.st(row, EndingLine::align, l.align);
    if (l.text.empty()) continue;  // an empty line: no text address
    c.st(row, EndingLine::text, at);
    c.st(row, EndingLine::align, l.align);
    for (size_t i = 0; i <= l.text.size(); ++i) c.st_u8(at++, uint8_t(l.text.c_str()[i]));
  }
}

// A glyph drawn: its box and its texels.
struct glyph {
  float x0, y0, x1, y1, u0, v0, u1, v1;
  uint32_t rgba;
};
std::vector<glyph> glyphs(const std::vector<draw_trace::prim>& prims) {
  std::vector<glyph> out;
  for (const draw_trace::prim& p : prims) {
    if (p.slot != kFontSlot || p.v.empty()) continue;
    float u0 = p.v[0].u, u1 = u0, v0 = p.v[0].v, v1 = v0;
    for (const draw_trace::vertex& v : p.v) {
      u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
      v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
    }
    out.push_back({p.x0(), p.y0(), p.x1(), p.y1(), u0, v0, u1, v1, p.v[0].rgba});
  }
  return out;
}

class EndingFont : public ::testing::Test {
 protected:
  EndingFont() {
    brc_test::write_data(c, brc_data_ending_credits);
    draw_kit::plain_image(c, kSheet, 8, 8);
    PXF_Entry(c, kSheet, kFontSlot, -1, 0);
    write_glyphs(c);
  }
  std::vector<glyph> drawn() { return glyphs(draw_trace::trace(c)); }
  uint32_t text(const std::string& s) {
    for (size_t i = 0; i <= s.size(); ++i) c.st_u8(kTexts + uint32_t(i), uint8_t(s.c_str()[i]));
    return kTexts;
  }

  menu_kit::menu_core m;
  Core& c = m.c;
};

// The font's cells: digits on row 0, capitals on rows 1-3 and small letters on rows 5-7, ten a row;
// the signs of row 4 and row 8; anything else (a space, a colon, a bracket, a byte above 127) none.
TEST_F(EndingFont, CellsOfTheCharacters) {
  struct cell_case {
    char ch;
    int32_t column, row;
  };
  const cell_case cases[] = {{'0', 0, 0},  {'9', 9, 0},  {'A', 0, 1},  {'J', 9, 1},  {'K', 0, 2},  {'T', 9, 2},
                             {'U', 0, 3},  {'Z', 5, 3},  {'a', 0, 5},  {'k', 0, 6},  {'z', 5, 7},  {'-', 0, 4},
                             {'+', 1, 4},  {'.', 2, 4},  {'!', 3, 4},  {'?', 4, 4},  {'/', 5, 4},  {'(', 6, 4},
                             {')', 7, 4},  {'@', 8, 4},  {'"', 9, 4},  {'&', 0, 8},  {'\'', 1, 8}, {',', 2, 8},
                             {' ', -1, -1}, {':', -1, -1}, {'#', -1, -1}, {'[', -1, -1}, {'~', -1, -1},
                             {char(0xC1), -1, -1}};
  constexpr uint32_t kWords = 0x1C90000;
  for (const cell_case& k : cases) {
    c.st_u8(kTexts, uint8_t(k.ch));
    c.st_u32(kWords, 0x5A5A5A5A);
    c.st_u32(kWords + 4, 0x5A5A5A5A);
    GetEdFont_UV(c, kTexts, kWords, kWords + 4);
    EXPECT_EQ(c.ld_s32(kWords), k.column) << "'" << k.ch << "'";
    EXPECT_EQ(c.ld_s32(kWords + 4), k.row) << "'" << k.ch << "'";
  }
}

// A text's glyphs from the pen at x, their tops at y (whole pixels on screen): each the cell's texels
// (v 24 a row), as wide as its extents, the pen moving on by the width + 2 with its fraction kept
// ("B" is 7.25 wide: five of them land 9.25 apart), 14 over a character outside the font; factor 1.0
// draws opaque, 0.7 fainter.
TEST_F(EndingFont, GlyphsAndThePen) {
  EndFontDraw(c, text("AB C:a"), 100, 200, 4, EE_F32_ONE);
  const std::vector<glyph> g = drawn();
  ASSERT_EQ(g.size(), 4u);
  struct want {
    int32_t col, row;
  };
  const want cells[] = {{0, 1}, {1, 1}, {2, 1}, {0, 5}};
  const float wa = glyph_right(0, 1) - glyph_left(0, 1), wb = 7.25f, wc = glyph_right(2, 1) - glyph_left(2, 1);
  const float xs[] = {100, 100 + wa + 2, 100 + wa + 2 + wb + 2 + 14, 100 + wa + 2 + wb + 2 + 14 + wc + 2 + 14};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(draw_trace::in_pixel(g[i].x0, xs[i]));
    EXPECT_EQ(g[i].y0, 200.0f);
    EXPECT_EQ(g[i].y1 - g[i].y0, 24.0f);
    EXPECT_EQ(g[i].u0, glyph_left(cells[i].col, cells[i].row));
    EXPECT_EQ(g[i].u1, glyph_right(cells[i].col, cells[i].row));
    EXPECT_TRUE(draw_trace::in_pixel(g[i].x1, xs[i] + g[i].u1 - g[i].u0));
    EXPECT_EQ(g[i].v0, 24.0f * float(cells[i].row));
    EXPECT_EQ(g[i].v1, 24.0f * float(cells[i].row) + 24);
  }
  m.clear_list();
  EndFontDraw(c, text("A"), 100, 200, 5, ee_f32{0x3F333333u});
  const std::vector<glyph> shadow = drawn();
  ASSERT_EQ(shadow.size(), 1u);
  EXPECT_LT(shadow[0].rgba >> 24, g[0].rgba >> 24) << "the shadow fainter";

  m.clear_list();
  EndFontDraw(c, text("BBBBB"), 100, 0, 4, EE_F32_ONE);
  const std::vector<glyph> bs = drawn();
  ASSERT_EQ(bs.size(), 5u);
  const float bx[] = {100, 109, 118, 127, 137};  // 100 + 9.25 k, cut to the pixel (whole steps of 9 end at 136)
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bs[i].x0, bx[i]) << i;
}

// The width for the aligned lines: each glyph's width + 2 cut to a whole number (B's 9.25 gives 9),
// 14 for a character outside the font.
TEST_F(EndingFont, WidthForTheAlignedLines) {
  const int32_t wa = int32_t(glyph_right(0, 1) - glyph_left(0, 1)) + 2;
  EXPECT_EQ(SetRightPosPr(c, text("B"), 560), 560 - 9);
  EXPECT_EQ(SetRightPosPr(c, text("A B"), 560), 560 - (wa + 14 + 9));
  EXPECT_EQ(SetRightPosPr(c, text(""), 0), 0);
  EXPECT_EQ(SetRightPosPr(c, text("  "), 0), -28);
}

class EndingList : public EndingFont {
 protected:
  EndingList() {
    m.t.place(brc_sym_EndingScroll);
    m.t.place(brc_sym_EndingStopLine);
  }
  uint32_t scroll() { return core_addr(c, brc_sym_EndingScroll); }
  void set_scroll(ee_f32 v) { c.st_f32(scroll(), v); }
  float stop_line() { return draw_trace::as_float(c.ld_f32(core_addr(c, brc_sym_EndingStopLine)).bits); }
  // The field's glyphs at one depth (4 the lines, 5 their shadows), top to bottom, left to right.
  std::vector<glyph> at_depth(float depth) {
    std::vector<glyph> out;
    const std::vector<draw_trace::prim> prims = draw_trace::trace(c);
    for (const draw_trace::prim& p : prims)
      if (p.depth == depth)
        for (const glyph& g : glyphs({p})) out.push_back(g);
    std::sort(out.begin(), out.end(), [](const glyph& a, const glyph& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
    return out;
  }
  int32_t exe(int32_t freeze = 0) {
    m.clear_list();
    return EndingCreditExe(c, core_addr(c, brc_sym_EndingList), scroll(), freeze);
  }
};

// Line i stands at int(23 i + scroll), cut toward zero, and is drawn from -24 to 480 with its shadow 6
// lower right; left lines at x 80, right ones ending at 560, centred ones at 320 + half their
// (negative) width cut toward zero (width 31: 305, not 304). The last drawn line is returned (0 when
// none), an empty line is never drawn.
TEST_F(EndingList, LinesPlacedAndDrawnOnScreen) {
  const int32_t wa = SetRightPosPr(c, text("A"), 0), wab = SetRightPosPr(c, text("AB "), 0);
  ASSERT_EQ(wab, -31) << "an odd width";
  write_list(c, {{0, "A", 0}, {1, "A", 2}, {2, "AB ", 2}, {3, "B", 3}, {4, "", 2}, {20, "A", 1}});
  set_scroll(ee_fpu_cvt_s_w(100));
  EXPECT_EQ(exe(), 3);
  const std::vector<glyph> g = at_depth(4), sh = at_depth(5);
  ASSERT_EQ(g.size(), 5u);
  ASSERT_EQ(sh.size(), 5u);
  const float xs[] = {80, float(320 + wa / 2), 305, 305 + 8, 560 - 9};
  const float ys[] = {100, 123, 146, 146, 169};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g[i].x0, xs[i]);
    EXPECT_EQ(g[i].y0, ys[i]);
    EXPECT_EQ(sh[i].x0, xs[i] + 6);
    EXPECT_EQ(sh[i].y0, ys[i] + 6);
  }

  struct edge_case {
    const char* what;
    uint32_t scroll_bits;
    int32_t last;
    size_t glyphs;
  };
  // Lines 0-3 hold five glyphs between them, line 20 (460 below line 0) one.
  const edge_case edges[] = {
      {"line 0 at -24.9 stands at -24", f32_of(-24.9f).bits, 20, 2 * 6},
      {"line 0 at -25 is off", f32_of(-25.0f).bits, 20, 2 * 5},
      {"line 20 at 480 is on", f32_of(20.0f).bits, 20, 2 * 6},
      {"line 20 at 481 is off", f32_of(21.0f).bits, 3, 2 * 5},
      {"nothing on screen", f32_of(600.0f).bits, 0, 0},
  };
  for (const edge_case& k : edges) {
    SCOPED_TRACE(k.what);
    set_scroll(ee_f32{k.scroll_bits});
    EXPECT_EQ(exe(1), k.last);
    EXPECT_EQ(drawn().size(), k.glyphs);
  }
}

// Each field the scroll word loses the release's step in single precision (from 480.0, bit for bit),
// a frozen field keeps it; the bands are drawn either way: black at the top fading down to (0, 64),
// and from (0, 416) down to black at the bottom, both at depth 3.
TEST_F(EndingList, ScrollStepsAndBands) {
  write_list(c, {{0, "A", 0}});
  set_scroll(ee_f32{0x43F00000u});
  ee_f32 want{0x43F00000u};
  for (int32_t f = 0; f < 400; ++f) {
    exe();
    want = ee_fpu_sub(want, ee_f32{kStepBits});
    ASSERT_EQ(c.ld_f32(scroll()).bits, want.bits) << "field " << f;
  }
  exe(1);
  EXPECT_EQ(c.ld_f32(scroll()).bits, want.bits) << "frozen";
  const std::vector<draw_trace::prim> boxes = m.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].y0(), 0.0f);
  EXPECT_EQ(boxes[0].y1(), 64.0f);
  EXPECT_EQ(boxes[1].y0(), 416.0f);
  EXPECT_EQ(boxes[1].y1(), 480.0f);
  for (const draw_trace::prim& b : boxes) {
    EXPECT_EQ(b.x0(), 0.0f);
    EXPECT_EQ(b.x1(), 640.0f);
    EXPECT_EQ(b.depth, 3.0f);
    for (const draw_trace::vertex& v : b.v) {
      EXPECT_EQ(v.rgba & 0xFFFFFF, 0u) << "black";
      const bool dark = (v.y == 0 && b.y0() == 0) || (v.y == 480 && b.y1() == 480);
      EXPECT_EQ(v.rgba >> 24, dark ? 0x80u : 0u) << v.y;
    }
  }
}

// The logo's stop line: 480 while the final line is not drawn, 24 below it once it is.
TEST_F(EndingList, StopLineFollowsTheFinalLine) {
  write_list(c, {{0, "A", 0}, {kLines - 1, "Z", 0}});
  set_scroll(ee_fpu_cvt_s_w(481 - kFinalOffset));
  EXPECT_EQ(exe(1), 0);
  EXPECT_EQ(stop_line(), 480.0f);
  set_scroll(ee_fpu_cvt_s_w(300 - kFinalOffset));
  EXPECT_EQ(exe(1), kLines - 1);
  EXPECT_EQ(stop_line(), 324.0f);
  set_scroll(f32_of(float(200 - kFinalOffset) - 0.5f));
  EXPECT_EQ(exe(1), kLines - 1);
  EXPECT_EQ(stop_line(), 223.0f) << "the line's y cut toward zero, 199";
}

// ---- Through the job system --------------------------------------------------------------------

// The logo in a field: its glyph box (the font sheet's u 82-226, v 208-256) and its shadow's, found
// among the field's sprites of the font slot by their texels.
struct logo_seen {
  bool shown = false;
  float x0 = 0, y0 = 0, shadow_y0 = 0;
};
logo_seen logo_of(const screen_kit::field_record& r) {
  logo_seen out;
  std::vector<glyph> logos;
  for (const glyph& g : glyphs(r.prims))
    if (g.u0 == 82 && g.u1 == 226 && g.v0 == 208 && g.v1 == 256) logos.push_back(g);
  if (logos.size() != 2) return out;
  std::sort(logos.begin(), logos.end(), [](const glyph& a, const glyph& b) { return a.y0 < b.y0; });
  return {true, logos[0].x0, logos[0].y0, logos[1].y0};
}

class EndingRoad : public screen_kit::screen_test {
 protected:
  // The screens' files (the option screen's background at its entry 139, sixteen ending pictures, the
  // ending font's two sheets), the host at the title, then the game's data: the glyph extents and a
  // list of a centred first line, a left second one and the final line; side 0 playing; the cleared
  // character `who`.
  void open(int32_t who) {
    name_job(43, "EndingCreditInit");
    name_job(44, "EndingCreditMain");
    add_file(161, screen_kit::screen_file(140, 2, 2));
    add_file(185, screen_kit::screen_file(16));
    add_file(186, screen_kit::screen_file(2, 8, 8));
    ASSERT_NO_FATAL_FAILURE(open_screen());
    write_glyphs(c());
    write_list(c(), {{0, "STAFF", 2}, {1, "Team", 0}, {kLines - 1, "END", 2}});
    c().st(brc_sym_g_info, GameInfo::winner_kind, uint8_t(who));
    const uint32_t credits = core_addr(c(), brc_sym_CreditState);
    c().st(CreditStates::side.at(0).in(credits), CreditState::state, CREDIT_PLAYING);
    c().st(CreditStates::side.at(1).in(credits), CreditState::state, CREDIT_WAITING);
    watch("scroll", core_addr(c(), brc_sym_EndingScroll));
    watch("factor", core_addr(c(), brc_sym_EndingFactor));
    watch("last_y", core_addr(c(), brc_sym_EndingLastY));
    watch("skip", core_addr(c(), brc_sym_EndingSkip));
    watch("result", core_addr(c(), brc_sym_AiuchiCount));
    watch("flags", brc_sym_g_info, GameInfo::flags);
    watch("music", core_addr(c(), brc_sym_BgmTrack));
    watch("fade_end", core_addr(c(), brc_sym_FadeState), FadeState::end_flag);
    watch("pictures", core_addr(c(), brc_sym_EndingPictureBlock));
    watch("font", core_addr(c(), brc_sym_EndingFontBlock));
  }
  // Jobs 43 and 44 to the first scrolling field, then the scroll moved on so that the final line
  // stands at `final_y` (the fields between would only scroll).
  std::vector<screen_kit::field_record> to_scrolling(float final_y) {
    auto fields = run_until([](const screen_kit::field_record& r) { return r.job == 44 && r.step == 1; }, 60);
    c().st_f32(core_addr(c(), brc_sym_EndingScroll), f32_of(final_y - float(kFinalOffset)));
    return fields;
  }
  uint32_t gcheck(uint32_t n) { return c().ld(brc_sym_userinfo, UserInfo::gcheck.at(n)); }
};

// The arcade's tenth stage won names job 43; the credits load, set up (the ending picture marked
// seen, the music by character, the join-blocked flag), scroll until the final line's y falls below
// 193 with the logo at 480 until that line is drawn and 24 under it after; the end card keeps the
// picture still for 240 fields more, then fades; job 40 follows with the result word 2, the flag
// cleared and both blocks given back.
TEST_F(EndingRoad, AClearedArcadePlaysItsCreditsIntoTheWinnerJob) {
  ASSERT_NO_FATAL_FAILURE(open(5));
  c().st_u32(core_addr(c(), brc_sym_AiuchiCount), 0);
  c().st(brc_sym_g_info, GameInfo::winner, int8_t(0));
  c().st(brc_sym_g_info, GameInfo::player_side, uint8_t(0));
  c().st(brc_sym_g_info, GameInfo::over.at(0), uint8_t(0));
  c().st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(1));
  c().st(brc_sym_g_info, GameInfo::byte_66.at(0), uint8_t(ARCADE_STAGES - 1));
  SetWinnerFlag(c());
  const int32_t next = GetWinnerNextMode(c());
  ASSERT_EQ(next, 43);
  c().st(brc_sym_g_info, GameInfo::winner_kind, uint8_t(5));
  start(next);

  const auto loading = to_scrolling(490);
  ASSERT_FALSE(loading.empty());
  const screen_kit::field_record& set_up = loading.back();
  EXPECT_EQ(gcheck(81 + 5), 1u) << "the ending picture seen";
  EXPECT_EQ(set_up.word("music"), 31);
  EXPECT_NE(set_up.word("flags") & GAME_FLAG_NO_CHALLENGER, 0);

  // Scrolling: the final line enters at 480 and the logo leaves 480 for 24 under it; the scroll stops
  // in the field whose final-line y falls below 193.
  const auto scrolling = run_until([](const screen_kit::field_record& r) { return r.step == 2; }, 400);
  ASSERT_GT(scrolling.size(), 100u);
  bool seen_final = false;
  int32_t final_fields = 0;
  int64_t factor = 0x3F800000;
  ee_f32 scroll = f32_of(490.0f - float(kFinalOffset));
  for (const screen_kit::field_record& r : scrolling) {
    SCOPED_TRACE(r.field);
    const int32_t final_y = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(kFinalOffset) + scroll);
    scroll = ee_fpu_sub(scroll, ee_f32{kStepBits});
    ASSERT_EQ(uint32_t(r.word("scroll")), scroll.bits) << "the step in single precision";
    const logo_seen logo = logo_of(r);
    ASSERT_TRUE(logo.shown);
    EXPECT_EQ(logo.x0, 320.0f - 72.0f) << "centred on 320";
    EXPECT_EQ(logo.shadow_y0, logo.y0 + 6);
    seen_final = seen_final || final_y <= 480;
    EXPECT_EQ(logo.y0, seen_final ? float(final_y + 24) : 480.0f);
    // The picture and the background fade from 1.0 to 0 over the first 20 fields the final line is drawn.
    if (r.step == 1) {
      if (!seen_final) {
        EXPECT_EQ(r.word("factor"), 0x3F800000);
      } else if (++final_fields < 20) {
        EXPECT_TRUE(r.word("factor") < factor && r.word("factor") > 0) << final_fields;
      } else if (final_fields > 20) {
        EXPECT_EQ(r.word("factor"), 0) << final_fields;
      }
      factor = r.word("factor");
    }
    const int32_t last_y = ee_fpu_cvt_w_s(scroll + ee_fpu_cvt_s_w(kFinalOffset));
    EXPECT_EQ(r.word("last_y"), last_y);
    EXPECT_EQ(r.step == 2, last_y < 193);
  }
  EXPECT_LT(scrolling.back().word("last_y"), 193);
  EXPECT_GE(scrolling[scrolling.size() - 2].word("last_y"), 193);

    // The end card: still, the logo under the final line, 240 fields before the fade-out starts.
  const auto card = run_until([](const screen_kit::field_record& r) { return r.job == 40; }, 400);
  const int64_t still = scrolling.back().word("scroll");
  // The card places the logo from the scroll as it stopped (one step past the last scrolling field).
  const float logo_y = float(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(kFinalOffset) + ee_f32{uint32_t(still)}) + 24);
  size_t fading_from = 0;
  for (size_t i = 0; i + 2 < card.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(card[i].step, 2);
    EXPECT_EQ(card[i].word("scroll"), still);
    EXPECT_EQ(logo_of(card[i]).y0, logo_y);
    if (fading_from == 0 && card[i].word("fade_end") == 0) fading_from = i;
  }
  EXPECT_EQ(fading_from, 240u) << "the end card's 240 fields, then the fade";
  ASSERT_GE(card.size(), 3u);
  EXPECT_EQ(card[card.size() - 2].step, 3);
  const screen_kit::field_record& last = card.back();
  EXPECT_EQ(last.job, 40);
  EXPECT_EQ(last.word("result"), 2);
  EXPECT_EQ(last.word("flags") & GAME_FLAG_NO_CHALLENGER, 0);
  EXPECT_EQ(last.word("pictures"), 0);
  EXPECT_EQ(last.word("font"), 0);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::byte_66.at(0)), ARCADE_STAGES) << "the tenth stage booked";
}

// Start on pad 1 while side 2 does not play changes nothing; on pad 0 (side 1 playing) the skip flag
// is set, the fade-out runs and the credits end at once for job 40.
TEST_F(EndingRoad, OnlyAPlayingSidesStartSkips) {
  ASSERT_NO_FATAL_FAILURE(open(3));
  start(43);
  to_scrolling(2000);
  auto fields = run(60);
  fields = run({{0, 0x800}, {}, {}});
  for (const auto& r : fields) EXPECT_EQ(r.word("skip"), 0);
  fields = run({{0x800, 0}});
  EXPECT_EQ(fields[0].word("skip"), 1);
  EXPECT_EQ(fields[0].word("fade_end"), 0);
  const auto rest = run_until([](const screen_kit::field_record& r) { return r.job == 40; }, 200);
  ASSERT_GE(rest.size(), 2u);
  EXPECT_EQ(rest[rest.size() - 2].step, 3);
  EXPECT_EQ(rest.back().word("result"), 2);
  for (size_t i = 0; i + 2 < rest.size(); ++i) EXPECT_EQ(rest[i].step, 1) << "still scrolling while it fades";
}

// The set-up and a scrolling field for the cleared character `who`: its music, the gallery's ending
// pictures marked (81 + who, only with a picture), and what the field drew under the list: the picture
// (slot 0) with its two black frame boxes only with a picture, the background (slot 49) always.
class EndingPictures : public EndingRoad {
 protected:
  void check(int32_t who, int32_t music, bool picture) {
    ASSERT_NO_FATAL_FAILURE(open(who));
    start(43);
    const auto loading = to_scrolling(2000);
    EXPECT_EQ(loading.back().word("music"), music);
    for (uint32_t n = 81; n < 100; ++n) EXPECT_EQ(gcheck(n), n == uint32_t(81 + who) && picture ? 1u : 0u) << n;
    const screen_kit::field_record r = step();
    size_t pictures = 0, backgrounds = 0, frames = 0;
    for (const draw_trace::prim& p : r.prims) {
      if (p.slot == 0) ++pictures;
      if (p.slot == 49) ++backgrounds;
      if (p.slot < 0 && p.v.size() == 4 && p.y1() - p.y0() == 240) ++frames;
    }
    EXPECT_EQ(pictures, picture ? 1u : 0u);
    EXPECT_EQ(backgrounds, 1u);
    EXPECT_EQ(frames, picture ? 2u : 0u);
  }
};

// Characters 17 and 18 have no ending picture: background only, no frame, no picture marked, music 34.
TEST_F(EndingPictures, Character17) { check(17, 34, false); }
TEST_F(EndingPictures, Character18) { check(18, 34, false); }
// Character 8's picture with its frame; its music is 33.
TEST_F(EndingPictures, Character8) { check(8, 33, true); }

}  // namespace ending_credits_test
