// The stage select screen's pictures step by step on a fresh memory: the bands' slide and shutter in
// the opening, the bands' scroll and its 636 wrap, the panels on the hold's first odd field, and the
// departure's table of strips and bands. Expected positions are worked with the EE float library
// from the screen's figures (a single read, the double step added, the single stored).
#include "game/menus/stage_select_anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/draw/draw_kit.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/stage_select.h"
#include "game/menus/stage_select.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"

namespace stage_select_anim_test {

// The screen's three blocks, clear of the rows and of the menus kit's pictures.
constexpr uint32_t kBlocks = 0x1A00000;
constexpr uint32_t kSpr = kBlocks, kPoly = kBlocks + 0x400, kFilm = kBlocks + 0x600;
constexpr uint32_t kMarkerPicture = kBlocks + 0x10000;  // a 16 x 16 picture for the marker's slot 17
// The grain flip table's first halfwords (the second halves are noise the panels never take).
constexpr uint16_t kFlips[4] = {0x10, 0x20, 0x30, 0x00};

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
float host(ee_f32 v) { return draw_trace::as_float(v.bits); }

// The EE library on a memory of its own: a / b in doubles, and a single moved n times by a double
// step as the screen moves its elements.
struct ee_math {
  brc_test::test_core t;
  ee_f64 ratio(int32_t a, int32_t b) {
    const ee_f64 x = ee_soft_litodp(t.c, a);
    const ee_f64 y = ee_soft_litodp(t.c, b);
    return ee_soft_dpdiv(t.c, x, y);
  }
  ee_f32 moved(ee_f32 v, ee_f64 step, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      const ee_f64 d = ee_soft_fptodp(t.c, v);
      const ee_f64 s = ee_soft_dpadd(t.c, d, step);
      v = ee_soft_dptofp(t.c, s);
    }
    return v;
  }
  ee_f64 neg(ee_f64 v) { return {v.bits ^ EE_F64_SIGN}; }
  ee_f32 quotient(int32_t a, int32_t b) { return ee_soft_dptofp(t.c, ratio(a, b)); }
};

// The screen's memory after its set-up: stage 3, arcade side 0 at stage counter `counter`, the
// default margins, the blocks at kBlocks, the flip table; each step run field by field from a fresh
// draw list.
struct screen : menu_kit::menu_core {
  explicit screen(int32_t counter = 2) {
    c.st_u32(core_addr(c, brc_sym_StgSelSpr), kSpr);
    c.st_u32(core_addr(c, brc_sym_StgSelPoly), kPoly);
    c.st_u32(core_addr(c, brc_sym_StgSelFilm), kFilm);
    c.st_u32(core_addr(c, brc_sym_StageNumber), 3);
    c.st_u32(core_addr(c, brc_sym_StgSelStage), 2);
    for (uint32_t k = 0; k < 16; ++k) c.st_u16(core_addr(c, brc_sym_StgNameHalfWidths) + 2 * k, uint16_t(40 + k));
    for (uint32_t k = 0; k < 4; ++k) c.st_u32(core_addr(c, brc_sym_StgFlipTable) + 4 * k, 0xBEEF0000u | kFlips[k]);
    c.st(brc_sym_userinfo, UserInfo::margin.at(0), 22);
    c.st(brc_sym_userinfo, UserInfo::margin.at(1), -22);
    c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(0));
    c.st(brc_sym_g_info, GameInfo::byte_66.at(0), uint8_t(counter));
    draw_kit::plain_image(c, kMarkerPicture, 4, 4);
    PXF_Entry(c, kMarkerPicture, 17, -1, 0);
    stgsel_setup(c);
  }
  uint32_t rec(uint32_t i) { return StgSprites::rec.at(i).in(kSpr); }
  ee_f32 x(uint32_t i) { return c.ld(rec(i), SpriteArg::x); }
  ee_f32 y(uint32_t i) { return c.ld(rec(i), SpriteArg::y); }
  template <class Row>
  ee_f32 word(Row row) { return c.ld_f32(core_addr(c, row)); }

  void opening(int32_t from, int32_t to) {
    for (int32_t t = from; t <= to; ++t) {
      clear_list();
      stgsel_opening(c, t);
    }
  }
  void arrival() {
    stgsel_arrival_start(c);
    for (int32_t t = 0; t <= 31; ++t) {
      clear_list();
      stgsel_arrival(c, t);
    }
  }
  void hold_field(int32_t t) {
    clear_list();
    stgsel_hold_motion(c, t);
    if (t < 300) stgsel_hold_draw(c, t);
  }
  // Steps 2 and 3 whole, and step 4's first field settings.
  void to_hold() {
    opening(0, 95);
    arrival();
    stgsel_hold_start(c);
  }
};

// Fifteen slides of 320/7 leave the upper band at 45.71 and the lower one at -45.71 on field 14;
// field 15 pins both to 0.
TEST(StageSelectAnimation, BandsOvershootThenPin) {
  screen s;
  ee_math m;
  EXPECT_EQ(s.x(STG_BAND_UP).bits, f(-640).bits);
  EXPECT_EQ(s.x(STG_BAND_DOWN).bits, f(640).bits);
  s.opening(0, 14);
  const ee_f32 over = m.moved(f(-640), m.ratio(320, 7), 15);
  EXPECT_EQ(s.x(STG_BAND_UP).bits, over.bits);
  EXPECT_EQ(s.x(STG_BAND_DOWN).bits, m.moved(f(640), m.neg(m.ratio(320, 7)), 15).bits);
  EXPECT_EQ(ee_fpu_cvt_w_s(over * f(100)), 4571) << host(over);
  s.opening(15, 15);
  EXPECT_EQ(s.x(STG_BAND_UP).bits, 0u);
  EXPECT_EQ(s.x(STG_BAND_DOWN).bits, 0u);
}

// The shutter opens by 6.25 a field over fields 77..90 (to 152.5 and 347.5, the black boxes
// following the bands, on whole pixels) and jumps to 140 and 360 on field 91.
TEST(StageSelectAnimation, ShutterOpensThenJumps) {
  screen s;
  s.opening(0, 76);
  EXPECT_EQ(s.y(STG_BAND_UP).bits, f(240).bits);
  EXPECT_EQ(s.y(STG_BAND_DOWN).bits, f(260).bits);
  s.opening(77, 90);
  EXPECT_EQ(host(s.y(STG_BAND_UP)), 152.5f);
  EXPECT_EQ(host(s.y(STG_BAND_DOWN)), 347.5f);
  std::vector<std::vector<float>> black;
  for (const draw_trace::prim& p : s.boxes())
    if (p.v[0].rgba == 0x80000000u) black.push_back({p.x0(), p.y0(), p.x1(), p.y1(), p.depth});
  EXPECT_EQ(black, (std::vector<std::vector<float>>{{0, 87, 640, 132, 25}, {0, 337, 640, 391, 25}}));
  s.opening(91, 91);
  EXPECT_EQ(s.y(STG_BAND_UP).bits, f(140).bits);
  EXPECT_EQ(s.y(STG_BAND_DOWN).bits, f(360).bits);
}

// The bands scroll by 32/11 a field from step 3 on; the field a band reaches -640 it reappears at
// 636 while its copy is near 0, so the two are 636 apart from then on (the lower ones likewise).
TEST(StageSelectAnimation, ScrollWrapsAt636) {
  screen s;
  ee_math m;
  const ee_f64 scroll = m.ratio(32, 11);
  // The field on which the upper band, from 0, first reaches -640.
  int32_t n = 1;
  while (!(m.moved(EE_F32_ZERO, m.neg(scroll), n) <= f(-640))) ++n;
  ASSERT_GT(n, 32) << "the wrap falls in the hold";
  s.opening(0, 95);
  s.arrival();
  stgsel_hold_start(s.c);
  for (int32_t t = 0; t < n - 32 - 1; ++t) s.hold_field(t);
  EXPECT_GT(host(s.x(STG_BAND_UP)), -640.f);
  EXPECT_EQ(s.x(STG_BAND_UP).bits, m.moved(EE_F32_ZERO, m.neg(scroll), n - 1).bits);
  s.hold_field(n - 32 - 1);
  EXPECT_EQ(s.x(STG_BAND_UP).bits, f(636).bits);
  EXPECT_EQ(s.x(STG_BAND_DOWN).bits, f(-636).bits);
  const ee_f32 copy = s.x(STG_BAND_UP_COPY);
  EXPECT_EQ(copy.bits, m.moved(f(640), m.neg(scroll), n).bits);
  EXPECT_LT(std::abs(host(copy)), 3.f) << host(copy);
  EXPECT_EQ(s.x(STG_BAND_DOWN_COPY).bits, m.moved(f(-640), scroll, n).bits);
  s.hold_field(n - 32);
  EXPECT_EQ(s.x(STG_BAND_UP).bits, m.moved(f(636), m.neg(scroll), 1).bits);
  EXPECT_EQ(s.y(STG_BAND_UP_COPY).bits, f(140).bits) << "the copy keeps its band's height";
  EXPECT_EQ(s.y(STG_BAND_DOWN_COPY).bits, f(360).bits);
}

// The hold's first field keeps the panels the arrival left: (140 - 50) / 191 and (428 - 360) / 191
// for both the height and the picture's top. On its first odd field the picture creeps: v_top (191 -
// d + 65 + 1) / 256, the upper height d3 / 256, the lower d4 / 191; then the next flip of the table
// (the arrival flipped 16 times: entry 0) with the panels' anchors.
TEST(StageSelectAnimation, PanelsOnTheHoldsFirstOddField) {
  screen s;
  ee_math m;
  s.to_hold();
  const uint32_t up = s.rec(STG_PANEL_UP), down = s.rec(STG_PANEL_DOWN);
  s.hold_field(0);
  EXPECT_EQ(s.c.ld(up, SpriteArg::v0).bits, m.quotient(90, 191).bits);
  EXPECT_EQ(s.c.ld(up, SpriteArg::size_y).bits, m.quotient(90, 191).bits);
  EXPECT_EQ(s.c.ld(down, SpriteArg::v0).bits, m.quotient(68, 191).bits);
  EXPECT_EQ(s.c.ld(down, SpriteArg::size_y).bits, m.quotient(68, 191).bits);
  EXPECT_EQ(s.c.ld(up, SpriteArg::flags), uint16_t(kFlips[3] | 5)) << "the arrival's last flip";
  EXPECT_EQ(s.c.ld(down, SpriteArg::flags), uint16_t(kFlips[3] | 0xd));
  s.hold_field(1);
  EXPECT_EQ(s.c.ld(up, SpriteArg::v0).bits, m.quotient(191 - 90 + 65 + 1, 256).bits);
  EXPECT_EQ(s.c.ld(up, SpriteArg::size_y).bits, m.quotient(90, 256).bits);
  EXPECT_EQ(s.c.ld(down, SpriteArg::v0).bits, m.quotient(191 - 68 + 65 + 1, 256).bits);
  EXPECT_EQ(s.c.ld(down, SpriteArg::size_y).bits, m.quotient(68, 191).bits);
  EXPECT_EQ(s.c.ld(up, SpriteArg::flags), uint16_t(kFlips[0] | 5));
  EXPECT_EQ(s.c.ld(down, SpriteArg::flags), uint16_t(kFlips[0] | 0xd));
  EXPECT_EQ(s.c.ld_s32(core_addr(s.c, brc_sym_StgFlipCount)), 17);
  s.hold_field(3);
  EXPECT_EQ(s.c.ld(up, SpriteArg::v0).bits, m.quotient(191 - 90 + 65 + 3, 256).bits) << "t & 3";
}

// The departure from the hold (t 276..307): the strips leave by 28 a field for four fields, rest
// on 280, then stand at -120 and 641; the bands close by 25/3 for twelve fields, rest on 288, stand
// at 240 and 260 over 289..295, rest on 296, then leave by 40 a field, and the black box between
// them is drawn from 297 on.
TEST(StageSelectAnimation, DepartureTable) {
  screen s;
  ee_math m;
  s.to_hold();
  for (int32_t t = 0; t <= 300; ++t) s.hold_field(t);
  struct row {
    ee_f32 left, right, up, down;
    bool black;
  };
  std::vector<row> rows;
  for (int32_t t = 276; t <= 307; ++t) {
    s.clear_list();
    stgsel_departure(s.c, t);
    bool black = false;
    for (const draw_trace::prim& p : s.boxes()) black = black || (p.v[0].rgba == 0x80000000u && p.depth == 3);
    rows.push_back({s.word(brc_sym_StgFilmLeft), s.word(brc_sym_StgFilmRight), s.y(STG_BAND_UP),
                     s.y(STG_BAND_DOWN), black});
  }
  const auto at = [&](int32_t t) { return rows[size_t(t - 276)]; };
  const ee_f64 close = m.ratio(25, 3);
  EXPECT_EQ(at(279).left.bits, m.moved(f(20), m.neg(m.ratio(28, 1)), 4).bits);
  EXPECT_EQ(at(279).right.bits, m.moved(f(507), m.ratio(28, 1), 4).bits);
  EXPECT_EQ(at(280).left.bits, at(279).left.bits);
  EXPECT_EQ(at(281).left.bits, f(-120).bits);
  EXPECT_EQ(at(281).right.bits, f(641).bits);
  EXPECT_EQ(at(281).up.bits, m.moved(f(140), close, 6).bits);
  EXPECT_EQ(at(281).down.bits, m.moved(f(360), m.neg(close), 6).bits);
  EXPECT_EQ(at(288).up.bits, at(287).up.bits);
  EXPECT_EQ(at(287).up.bits, m.moved(f(140), close, 12).bits);
  EXPECT_EQ(at(289).up.bits, f(240).bits);
  EXPECT_EQ(at(289).down.bits, f(260).bits);
  EXPECT_EQ(at(296).up.bits, f(240).bits);
  EXPECT_EQ(at(296).down.bits, f(260).bits);
  EXPECT_EQ(at(297).up.bits, f(200).bits);
  EXPECT_EQ(at(297).down.bits, f(300).bits);
  EXPECT_EQ(at(307).up.bits, f(240 - 40 * 11).bits);
  for (int32_t t = 276; t <= 307; ++t) EXPECT_EQ(at(t).black, t > 296) << t;
}

// The marker blinks on the hold's odd fields at the current stage's row of its strip: counter 7 on
// the right strip (x 507 + 20) at y 210, counter 4 on the left one (x 20 + 20) at y 334.
TEST(StageSelectAnimation, MarkerOnTheCurrentStage) {
  for (const auto& [counter, x, y] : std::vector<std::tuple<int32_t, float, float>>{{7, 527, 210}, {4, 40, 334}}) {
    screen s(counter);
    s.to_hold();
    s.hold_field(0);
    EXPECT_TRUE(draw_trace::sprites(s.c, 17).empty()) << counter;
    s.hold_field(1);
    const std::vector<draw_trace::prim> marker = draw_trace::sprites(s.c, 17);
    ASSERT_EQ(marker.size(), 1u) << counter;
    EXPECT_EQ(marker[0].x0(), x) << counter;
    EXPECT_EQ(marker[0].y1(), y) << counter;
  }
}

}  // namespace stage_select_anim_test
