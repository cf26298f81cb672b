#include "game/menus/select_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/player.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/textures.h"
#include "game/menus/select_input.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/select_draw.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/battle/rows/boss.h"
#include "game/records/rows/player.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/frame.h"
#include "game/story/rows/story.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"

namespace select_draw_test {

constexpr uint32_t kPictures = 0x1900000;  // the icons' and arrows' pictures, 0x1000 apart
constexpr uint32_t kChapters = 0x1980000;  // a story chapter list and its scenes

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
float host(ee_f32 v) { return draw_trace::as_float(v.bits); }

// The select's memory on a fight kit: the grid's tables (icon i at x 30 i, y 100, wide every third,
// its f32 2.0; rising box k from (10 + 100 k, y0 60) to (+20, 200) whose top starts at 190; falling
// box k from (15 + 90 k, 20) to (+20, y1 300) whose bottom starts at 30; nine fixed boxes), 16 x 16
// pictures in the icon slots and the arrow slot, full brightness, an empty draw list.
struct grid : battle_kit::fight {
  explicit grid(uint32_t mode = 1) {
    for (auto row : {brc_sym_CharIcon_loop, brc_sym_CharIcon_max, brc_sym_CharIcon_count, brc_sym_CharIcon_next,
                     brc_sym_CharIcon_shown, brc_sym_CharIcon_curtain, brc_sym_CharIcon_phase, brc_sym_CharIcon_offset,
                     brc_sym_Ebbs_phase, brc_sym_Ebbs_swap, brc_sym_Ebbs_count, brc_sym_Ebbs_centre, brc_sym_Ebbs_gap,
                     brc_sym_Ebbs_upper, brc_sym_Ebbs_lower, brc_sym_sel_icons, brc_sym_sel_rising, brc_sym_sel_falling,
                     brc_sym_sel_fixed, brc_sym_sel_icon_shown, brc_sym_sel_rising_y, brc_sym_sel_falling_y,
                     brc_sym_StoryFaceTable, brc_sym_sel_chara, brc_sym_sel_state, brc_sym_sel_zoom, brc_sym_sel_ready})
      t.place(row);
    t.place(brc_sym_sel_mode);
    draw_kit::module_data(c);
    t.place(brc_sym_ColorState);
    t.place(brc_sym_graph_back_color);
    grey(255);
    for (int32_t s = SELECT_ICON_SLOT; s <= SELECT_ARROW_SLOT; ++s) {
      const uint32_t at = kPictures + 0x1000 * uint32_t(s - SELECT_ICON_SLOT);
      draw_kit::plain_image(c, at, 4, 4);
      PXF_Entry(c, at, s, -1, 0);
    }
    const uint32_t icons = core_addr(c, brc_sym_sel_icons);
    for (uint32_t i = 0; i < SELECT_ICONS; ++i) {
      const uint32_t at = icons + SelectIcon::bytes * i;
      c.st(at, SelectIcon::x, int32_t(30 * i));
      c.st(at, SelectIcon::y, 100);
      c.st(at, SelectIcon::wide, i % 3 == 0 ? 1 : 0);
      c.st(at, SelectIcon::scale, ee_f32{0x40000000});
    }
    for (uint32_t i = 0; i < 6 * SELECT_ICONS; ++i) c.st_u8(core_addr(c, brc_sym_sel_icon_shown) + i, 1);
    for (uint32_t k = 0; k < SELECT_RISING; ++k) {
      put_box(core_addr(c, brc_sym_sel_rising), k, int16_t(10 + 100 * k), 60, int16_t(30 + 100 * k), 200);
      c.st_u32(core_addr(c, brc_sym_sel_rising_y) + 4 * k, f(190).bits);
    }
    for (uint32_t k = 0; k < SELECT_FALLING; ++k) {
      put_box(core_addr(c, brc_sym_sel_falling), k, int16_t(15 + 90 * k), 20, int16_t(35 + 90 * k), 300);
      c.st_u32(core_addr(c, brc_sym_sel_falling_y) + 4 * k, f(30).bits);
    }
    for (uint32_t k = 0; k < SELECT_FIXED; ++k)
      put_box(core_addr(c, brc_sym_sel_fixed), k, int16_t(5 * k), 400, int16_t(5 * k + 3), 410);
    c.st(brc_sym_g_info, GameInfo::mode, mode);
    c.st_u32(core_addr(c, brc_sym_sel_mode), mode);
    c.st_u32(brc_sym_LimitStatus, 0);
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(core_addr(c, brc_sym_sel_chara), SelectHalves::side.at(s), int16_t(s + 1));
      c.st(core_addr(c, brc_sym_sel_zoom), SelectWords::side.at(s), 100);
    }
  }
  void put_box(uint32_t table, uint32_t k, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    const uint32_t b = table + SelectBox::bytes * k;
    c.st(b, SelectBox::x0, x0);
    c.st(b, SelectBox::y0, y0);
    c.st(b, SelectBox::x1, x1);
    c.st(b, SelectBox::y1, y1);
  }
  void grey(uint32_t g) { c.st(core_addr(c, brc_sym_ColorState), ColorState::current, g * 0x010101u); }
  template <class Row>
  int32_t word(Row row) { return c.ld_s32(core_addr(c, row)); }
  // One field of CharIcon(1) on an empty draw list, read back.
  std::vector<draw_trace::prim> field() {
    SpriteInit(c);
    CharIcon(c, 1);
    return draw_trace::trace(c);
  }
  // The icons drawn, as "i@x" (the picture's left edge; 16 wide, centred), in list order.
  static std::vector<std::string> icons(const std::vector<draw_trace::prim>& prims) {
    std::vector<std::string> out;
    for (const draw_trace::prim& p : prims)
      if (p.slot >= SELECT_ICON_SLOT && p.slot < SELECT_ICON_SLOT + int32_t(SELECT_ICONS))
        out.push_back(std::to_string(p.slot - SELECT_ICON_SLOT) + "@" + std::to_string(int(p.x0())));
    return out;
  }
  static std::vector<draw_trace::prim> boxes_at(const std::vector<draw_trace::prim>& prims, float depth) {
    std::vector<draw_trace::prim> out;
    for (const draw_trace::prim& p : prims)
      if (p.slot < 0 && p.v.size() == 4 && p.depth == depth) out.push_back(p);
    return out;
  }
};

// The opening: 40 fields of boxes and curtain, then 45 fields of icons appearing one every 2 fields,
// then the live grid; the curtain's two black halves open by 8.533334 a field until it stands at 320.
TEST(SelectDraw, CharIconPhases) {
  grid g(3);
  CharIcon(g.c, 0);
  std::vector<int32_t> phases, shown;
  ee_f32 w{0};
  for (int32_t field = 1; field <= 90; ++field) {
    const std::vector<draw_trace::prim> prims = g.field();
    phases.push_back(g.word(brc_sym_CharIcon_phase));
    shown.push_back(int32_t(grid::icons(prims).size()));
    if (field <= 40) {
      w = w + ee_f32{0x41088889};
      if (w > f(320)) w = f(320);
      const std::vector<draw_trace::prim> curtain = grid::boxes_at(prims, 15);
      ASSERT_EQ(curtain.size(), 2u) << field;
      const int32_t wi = ee_fpu_cvt_w_s(w);
      EXPECT_EQ(curtain[0].x1(), 320 - wi) << field;
      EXPECT_EQ(curtain[1].x0(), 320 + wi) << field;
      EXPECT_EQ(curtain[0].v[0].rgba, 0x80000000u) << "black";
      if (field == 38) { EXPECT_EQ(wi, 320) << "open in 38 fields"; }
      EXPECT_EQ(grid::boxes_at(prims, 23).size(), field >= 4 ? 6u : 0u) << "rising boxes from counter 3";
      EXPECT_EQ(grid::boxes_at(prims, 21).size(), field >= 6 ? 7u : 0u) << "falling boxes from counter 5";
      EXPECT_EQ(grid::boxes_at(prims, 19).size(), 9u);
    } else {
      EXPECT_TRUE(grid::boxes_at(prims, 15).empty()) << "no curtain after the opening";
      EXPECT_EQ(grid::boxes_at(prims, 23).size(), 6u);
    }
  }
  for (int32_t field = 1; field <= 90; ++field)
    EXPECT_EQ(phases[size_t(field - 1)], field <= 40 ? 0 : field <= 85 ? 1 : 2) << field;
  // Icons: none in fields 41 and 42, then one more every 2 fields from field 43, all 19 from field 79.
  for (int32_t field = 41; field <= 85; ++field) {
    const int32_t want = field < 43 ? 0 : std::min((field - 41) / 2, 19);
    EXPECT_EQ(shown[size_t(field - 1)], want) << field;
  }
  EXPECT_EQ(shown[78], 19);
  EXPECT_EQ(g.word(brc_sym_sel_ready), 2) << "the live grid stands at its target (0 with both sides)";
  // Icon 0 is wide: x 0 + 49, drawn centred (16 wide); icon 1 at 30 + 37.
  const std::vector<std::string> last = grid::icons(g.field());
  ASSERT_EQ(last.size(), 19u);
  EXPECT_EQ(last[0], "0@41");
  EXPECT_EQ(last[1], "1@59");
}

// The rising tops and falling bottoms move by 38.6 and 34.666668 a field from where they stand and
// stop on their final place; a later select finds them there and draws them in place at once.
TEST(SelectDraw, BoxesMoveIntoPlaceAndStayThere) {
  grid g;
  CharIcon(g.c, 0);
  ee_f32 top = f(190), bottom = f(30);
  const uint32_t tops = core_addr(g.c, brc_sym_sel_rising_y);
  const uint32_t bottoms = core_addr(g.c, brc_sym_sel_falling_y);
  for (int32_t field = 1; field <= 40; ++field) {
    const std::vector<draw_trace::prim> prims = g.field();
    if (field >= 4) {
      const std::vector<draw_trace::prim> rising = grid::boxes_at(prims, 23);
      ASSERT_EQ(rising.size(), 6u);
      EXPECT_NEAR(rising[5].y0(), host(top), 1) << field;
      EXPECT_EQ(rising[5].y1(), 200);
      top = top - ee_f32{0x421A6666};
      if (ee_fpu_cvt_w_s(top) < 60) top = f(60);
    }
    EXPECT_EQ(g.c.ld_u32(tops + 20), top.bits) << "field " << field << ": the last rising top";
    if (field >= 6) {
      const std::vector<draw_trace::prim> falling = grid::boxes_at(prims, 21);
      ASSERT_EQ(falling.size(), 7u);
      EXPECT_NEAR(falling[0].y1(), host(bottom), 1) << field;
      bottom = bottom + ee_f32{0x420AAAAB};
      if (ee_fpu_cvt_w_s(bottom) > 300) bottom = f(300);
    }
    EXPECT_EQ(g.c.ld_u32(bottoms), bottom.bits) << "field " << field << ": the first falling bottom";
  }
  EXPECT_EQ(g.c.ld_u32(core_addr(g.c, brc_sym_sel_rising_y)), f(60).bits);
  EXPECT_EQ(g.c.ld_u32(core_addr(g.c, brc_sym_sel_falling_y)), f(300).bits);
  CharIcon(g.c, 0);
  const std::vector<draw_trace::prim> again = grid::boxes_at(g.field(), 23);
  ASSERT_EQ(again.size(), 0u) << "counter 0";
  g.field();
  g.field();
  const std::vector<draw_trace::prim> rising = grid::boxes_at(g.field(), 23);
  ASSERT_EQ(rising.size(), 6u);
  EXPECT_EQ(rising[0].y0(), 60) << "in place from its first field";
}

// The live grid: a lone side-1 player's grid stands 100 to the right; a join slides it to the
// centre in 7 fields (16 a field, the last stopping on 0), the gate 1 while it moves and 2 on it.
TEST(SelectDraw, GridSlidesToTheCentreOnAJoin) {
  grid g(1);
  g.c.st_u32(core_addr(g.c, brc_sym_CharIcon_phase), CHARICON_LIVE);
  g.c.st_u32(core_addr(g.c, brc_sym_CharIcon_shown), 19);
  std::vector<int32_t> offsets, ready;
  for (int i = 0; i < 8; ++i) {
    g.field();
    offsets.push_back(g.word(brc_sym_CharIcon_offset));
    ready.push_back(g.word(brc_sym_sel_ready));
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{16, 32, 48, 64, 80, 96, 100, 100}));
  EXPECT_EQ(ready, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 2, 2}));
  g.c.st_u32(core_addr(g.c, brc_sym_sel_mode), 3);
  offsets.clear();
  std::vector<draw_trace::prim> prims;
  for (int i = 0; i < 7; ++i) {
    prims = g.field();
    offsets.push_back(g.word(brc_sym_CharIcon_offset));
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{84, 68, 52, 36, 20, 4, 0}));
  EXPECT_EQ(g.word(brc_sym_sel_ready), 2);
  EXPECT_EQ(grid::icons(prims)[1], "1@59");
  // The frame moves with the grid and is scaled by the fade: rising box 0 at x 10 + offset.
  g.c.st_u32(core_addr(g.c, brc_sym_sel_mode), 2);
  g.grey(0x80);
  const std::vector<draw_trace::prim> left = g.field();
  EXPECT_EQ(g.word(brc_sym_CharIcon_offset), -16);
  EXPECT_EQ(grid::boxes_at(left, 23)[0].x0(), -6);
  EXPECT_EQ(grid::boxes_at(left, 23)[0].v[0].rgba, 0x80808080u) << "white at grey 0x80 (alpha halved)";
  // Training with one side: the centre.
  grid t(GAME_MODE_TRAINING | 1);
  t.c.st_u32(core_addr(t.c, brc_sym_CharIcon_phase), CHARICON_LIVE);
  t.field();
  EXPECT_EQ(t.word(brc_sym_CharIcon_offset), 0);
  EXPECT_EQ(t.word(brc_sym_sel_ready), 2);
}

// The icon under a playing side's cursor is left out while that side chooses and a highlight grows;
// a decided side's, an idle side's, or any with both highlights full, is drawn.
TEST(SelectDraw, TheChoosingCursorsIconIsLeftToItsHighlight) {
  grid g(1);
  g.c.st_u32(core_addr(g.c, brc_sym_CharIcon_phase), CHARICON_LIVE);
  g.c.st_u32(core_addr(g.c, brc_sym_CharIcon_shown), 19);
  g.c.st_u32(core_addr(g.c, brc_sym_CharIcon_offset), 100);
  g.c.st(core_addr(g.c, brc_sym_sel_chara), SelectHalves::side.at(0), int16_t(5));
  g.c.st(core_addr(g.c, brc_sym_sel_chara), SelectHalves::side.at(1), int16_t(7));
  auto drawn = [&](int32_t icon) {
    for (const std::string& s : grid::icons(g.field()))
      if (s.rfind(std::to_string(icon) + "@", 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(drawn(4)) << "both highlights full";
  g.c.st(core_addr(g.c, brc_sym_sel_zoom), SelectWords::side.at(1), 30);
  EXPECT_FALSE(drawn(4)) << "either highlight growing";
  EXPECT_TRUE(drawn(6)) << "side 2 is not playing";
  g.c.st(core_addr(g.c, brc_sym_sel_state), SelectHalves::side.at(0), int16_t(4));
  EXPECT_TRUE(drawn(4)) << "decided";
}

// The icon row: the unlock status; story mode shows row 2 at levels above 2.
TEST(SelectDraw, IconRowsByStatusAndStory) {
  struct Case {
    uint32_t status, mode, row;
  };
  for (const Case& k : {Case{5, 1, 5}, Case{5, GAME_MODE_STORY | 1, 2}, Case{1, GAME_MODE_STORY | 1, 1}, Case{3, 1, 3}}) {
    grid g(k.mode);
    g.c.st_u32(brc_sym_LimitStatus, k.status);
    for (uint32_t row = 0; row < 6; ++row)
      for (uint32_t i = 0; i < SELECT_ICONS; ++i)
        g.c.st_u8(core_addr(g.c, brc_sym_sel_icon_shown) + SELECT_ICONS * row + i, uint8_t(i == row + 10 ? 1 : 0));
    g.c.st_u32(core_addr(g.c, brc_sym_CharIcon_phase), CHARICON_LIVE);
    g.c.st_u32(core_addr(g.c, brc_sym_CharIcon_shown), 19);
    const std::vector<std::string> icons = grid::icons(g.field());
    ASSERT_EQ(icons.size(), 1u) << k.status << " " << k.mode;
    EXPECT_EQ(icons[0].substr(0, 3), std::to_string(k.row + 10) + "@") << k.status << " " << k.mode;
  }
}

// The mode's background colour, scaled by the fade, as the frame's clear colour (red and blue
// exchanged); SelectBGDraw also lays it as a strip at depth 1000.
TEST(SelectDraw, ModeBackgroundColours) {
  struct Case {
    uint32_t mode, colour;
  };
  for (const Case& k : {Case{GAME_MODE_TRAINING | 1, 0xFF003A46u}, Case{GAME_MODE_SURVIVAL | 1, 0xFF30493Eu},
                        Case{GAME_MODE_STORY | 1, 0xFF643232u}, Case{GAME_MODE_VERSUS | 3, 0xFF362C1Eu},
                        Case{GAME_MODE_TRAINING | GAME_MODE_STORY, 0xFF003A46u}}) {
    grid g(k.mode);
    CharIcon(g.c, 0);
    g.field();
    const uint32_t swapped = (k.colour >> 16 & 0xFF) | (k.colour & 0xFF00) | (k.colour & 0xFF) << 16;
    EXPECT_EQ(g.c.ld_u64(brc_sym_graph_back_color), swapped) << k.mode;
    SpriteInit(g.c);
    g.grey(0);
    SelectBGDraw(g.c);
    EXPECT_EQ(g.c.ld_u64(brc_sym_graph_back_color), 0u) << "faded to black";
    g.grey(255);
    SpriteInit(g.c);
    SelectBGDraw(g.c);
    const std::vector<draw_trace::prim> prims = draw_trace::trace(g.c);
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].depth, 1000);
    EXPECT_EQ(prims[0].x1(), 640);
    EXPECT_EQ(prims[0].y1(), 480);
    EXPECT_EQ(prims[0].v[0].rgba, 0x80000000u | swapped) << "GS order, alpha halved";
  }
}

// Ebbs: a cycle of 392 fields of arrows, 8 closing the gap, 24 crossing the lines, one opening and
// one starting again, the arrow rows swapping places each start; every field the zipper's 640 teeth.
TEST(SelectDraw, EbbsCycleWithTheRowSwap) {
  grid g;
  std::vector<int32_t> phases;
  std::vector<int32_t> arrow_y;
  for (int32_t t = 0; t < 428; ++t) {
    SpriteInit(g.c);
    Ebbs(g.c, t);
    phases.push_back(g.word(brc_sym_Ebbs_phase));
    const std::vector<draw_trace::prim> arrows = draw_trace::sprites(g.c, SELECT_ARROW_SLOT);
    if (t == 1 || t == 427) {
      ASSERT_EQ(arrows.size(), 8u);
      arrow_y.push_back(int32_t(arrows[0].y0()));
    }
    if (t == 0) {
      EXPECT_TRUE(arrows.empty()) << "the start draws no arrows";
      EXPECT_EQ(draw_trace::boxes(g.c).size(), 640u) << "160 x 2 centres x 2 teeth";
    }
  }
  // The phase after each call: the start leaves 1; 392 fields of arrows end in 2, ...
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t p : phases) {
    if (runs.empty() || runs.back().first != p) runs.push_back({p, 0});
    ++runs.back().second;
  }
  const std::vector<std::pair<int32_t, int32_t>> want = {{1, 392}, {2, 8}, {3, 24}, {4, 1}, {0, 1}, {1, 2}};
  EXPECT_EQ(runs, want);
  ASSERT_EQ(arrow_y.size(), 2u);
  EXPECT_NE(arrow_y[0], arrow_y[1]) << "the rows changed places";
  EXPECT_EQ(g.word(brc_sym_Ebbs_swap), 0) << "the first start sets the flag, the next clears it";
  EXPECT_EQ(g.c.ld_u32(core_addr(g.c, brc_sym_Ebbs_gap)), f(10).bits);
}

// The arrows: drawn at their integer x, then moved by 1.44 in double steps; the upper row wraps to
// 648 at -216 or less, the lower to 0 at 864 or more. The zipper's teeth stand at the centres minus
// and plus the gap.
TEST(SelectDraw, ArrowsAndZipperPlaces) {
  grid g;
  SpriteInit(g.c);
  Ebbs(g.c, 0);
  const uint32_t upper = core_addr(g.c, brc_sym_Ebbs_upper);
  const uint32_t lower = core_addr(g.c, brc_sym_Ebbs_lower);
  EXPECT_EQ(g.c.ld_u32(upper + 12), f(648).bits);
  std::vector<draw_trace::prim> teeth = draw_trace::boxes(g.c);
  ASSERT_EQ(teeth.size(), 640u);
  EXPECT_EQ(teeth[0].y0(), 38) << "48 - 10";
  EXPECT_EQ(teeth[1].y0(), 58) << "48 + 10";
  EXPECT_EQ(teeth[1].x0(), 2);
  EXPECT_EQ(teeth[2].y0(), 418) << "428 - 10";
  g.c.st_u32(upper, f(-215).bits);
  g.c.st_u32(lower + 4, f(863).bits);
  SpriteInit(g.c);
  Ebbs(g.c, 1);
  const std::vector<draw_trace::prim> arrows = draw_trace::sprites(g.c, SELECT_ARROW_SLOT);
  ASSERT_EQ(arrows.size(), 8u);
  EXPECT_EQ(arrows[0].y1(), 58) << "the upper row at the top once swapped (its bottom at y)";
  EXPECT_EQ(arrows[1].y1(), 438);
  EXPECT_EQ(g.c.ld_u32(upper), f(648).bits) << "-216.44: wrapped";
  EXPECT_EQ(g.c.ld_u32(lower + 4), f(0).bits) << "864.44: wrapped";
  EXPECT_EQ(host(g.c.ld(upper + 4, field<ee_f32>{0})), 216 - 1.44f);
}

// FACE_ID's rules, in order, for entries other than 0: SL's scenes against JS show 16, CH's own face
// 20, the other branch's word turns face 2 into 17; a table word above 16 returned is one more.
TEST(SelectDraw, FaceIdRules) {
  struct Case {
    int32_t n, word, side;
    int16_t player;
    uint8_t scene_kind;
    int32_t branch;
    int32_t want;
  };
  const Case cases[] = {
      {0, 7, 0, 7, 18, 1, 7},     // entry 0: the word as it is
      {0, 17, 0, 7, 18, 1, 18},   // ... above 16 one more
      {3, 7, 0, 7, 0, 0, 20},     // CH's face of CH
      {3, 7, 1, 3, 0, 0, 7},
      {3, 5, 0, 1, 18, 0, 16},    // SL in a scene of kind 18
      {3, 5, 0, 1, 17, 0, 5},
      {3, 2, 0, 4, 0, 1, 17},     // the other branch's word set
      {3, 2, 1, 4, 0, 1, 17},
      {3, 2, 0, 4, 0, 0, 2},
      {3, 20, 0, 4, 0, 1, 21},
  };
  for (const Case& k : cases) {
    grid g;
    const uint32_t faces = core_addr(g.c, brc_sym_StoryFaceTable);
    g.c.st_u32(faces + 4 * uint32_t(k.n), uint32_t(k.word));
    g.c.st(brc_sym_story, StoryProgress::side, k.side);
    g.c.st(brc_sym_story, StoryProgress::chapter, uint8_t(2));
    g.c.st(brc_sym_story, StoryProgress::scene, uint8_t(3));
    g.c.st(brc_sym_story, StoryProgress::kind.at(uint32_t(k.side ^ 1)), k.branch);
    g.c.st(core_addr(g.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(k.side)), k.player);
    // SL's chapter list: chapter 2's scenes at kChapters + 0x100, scene 3 the third record.
    g.c.st_u32(core_addr(g.c, brc_sym_ChapterTables) + 4, kChapters);
    g.c.st_u32(kChapters + 4, kChapters + 0x100);
    g.c.st_u8(kChapters + 0x100 + 2 * StoryScene::bytes, k.scene_kind);
    EXPECT_EQ(FACE_ID(g.c, k.n), k.want) << "entry " << k.n << " word " << k.word << " player " << k.player;
  }
}

// The table-only functions answer through the function table with their own signatures.
TEST(SelectDraw, TableOnlyFunctionsAnswerThroughTheTable) {
  grid g;
  constexpr uint32_t kAt = 0x1FE000;
  for (uint32_t i = 0; i < brc_fns_select_draw.size(); ++i) g.t.register_fn(brc_fns_select_draw[i], kAt + 0x40 * i);
  g.c.st_u32(core_addr(g.c, brc_sym_StoryFaceTable), 9);
  EXPECT_EQ(call_indirect<int32_t(int32_t)>(g.c, core_fn_addr(g.c, FACE_ID), 0), 9);
  SpriteInit(g.c);
  EXPECT_EQ(brc_test::trap_of([&] { call_indirect<void()>(g.c, core_fn_addr(g.c, SelectBGDraw)); }),
            WASM_RT_TRAP_NONE);
  EXPECT_EQ(draw_trace::trace(g.c).size(), 1u) << "the background strip";
}

}  // namespace select_draw_test
