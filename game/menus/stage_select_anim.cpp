// The stage select screen's pictures, field by field; see stage_select_anim.h.
#include "game/menus/stage_select_anim.h"

#include "game/battle/rows/round.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/sprite_put.h"
#include "game/menus/rows/stage_select.h"
#include "game/menus/stage_icons.h"
#include "game/menus/stage_select.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

// The motions' steps, in doubles: the bands slide in by 320/7 a field, the rules close up by
// 10.875, the shutter opens by 6.25, the name fades in by 1/16, the wheels by 1/32 and 0.01875, the
// film drops by 17.1875, the red lines part by 20, the bands scroll by 32/11, the film runs by
// 6.875, the strips leave by 28, the shutter closes by 25/3 and the bands leave by 40.
constexpr ee_f64 kSlideIn{0x4046DB6DB6DB6DB7ULL};
constexpr ee_f64 kRulesIn{0x4025C00000000000ULL};
constexpr ee_f64 kOpen{0x4019000000000000ULL};
constexpr ee_f64 kNameIn{0x3FB0000000000000ULL};
constexpr ee_f64 kWheelAIn{0x3FA0000000000000ULL};
constexpr ee_f64 kWheelBIn{0x3F93333333333333ULL};
constexpr ee_f64 kDrop{0x4031300000000000ULL};
constexpr ee_f64 kRedApart{0x4034000000000000ULL};
constexpr ee_f64 kScroll{0x400745D1745D1746ULL};
constexpr ee_f64 kFilmRun{0x401B800000000000ULL};
constexpr ee_f64 kStripsOut{0x403C000000000000ULL};
constexpr ee_f64 kClose{0x4020AAAAAAAAAAABULL};
constexpr ee_f64 kBandsOut{0x4044000000000000ULL};
constexpr ee_f64 kPanelRows{0x4067E00000000000ULL};  // 191: the panel picture's rows
constexpr ee_f64 kGrainRows{0x4070000000000000ULL};  // 256
constexpr ee_f64 kGrainTop{0x4050400000000000ULL};   // 65

constexpr ee_f32 kFilmAlpha{0x3F19999Au};    // 0.6
constexpr ee_f32 kMarkerAlpha{0x3F4CCCCDu};  // 0.8
constexpr ee_f32 kUpperV{0x3D800000u};        // 0.0625: the upper band's picture starts there
constexpr ee_f32 kLowerV{0x3F700000u};       // 0.9375: the lower band's ends there

constexpr int32_t kRotation = 60;
constexpr uint16_t kAnchorTopLeft = 5;
constexpr uint16_t kAnchorBottomLeft = 0xd;
constexpr uint16_t kAnchorCentre = 0x20a;
constexpr uint16_t kMirrored = 0x1d;

constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kDarkBlue = 0xff000838;
constexpr uint32_t kRed = 0xffc02030;
constexpr uint32_t kBacking = 0x99000000;
constexpr uint32_t kBlack = 0xff000000;

constexpr int32_t kUpperRules[5] = {-37, -31, -24, -14, 0};
constexpr int32_t kLowerRules[5] = {480, 494, 504, 511, 517};
constexpr int32_t kUpperRest[5] = {50, 56, 63, 73, 87};
constexpr int32_t kLowerRest[5] = {391, 405, 415, 422, 428};

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }

uint32_t sprites(Core& c) { return c.ld_u32(core_addr(c, brc_sym_StgSelSpr)); }
uint32_t boxes(Core& c) { return c.ld_u32(core_addr(c, brc_sym_StgSelPoly)); }
uint32_t film(Core& c) { return c.ld_u32(core_addr(c, brc_sym_StgSelFilm)); }
uint32_t rec(uint32_t spr, uint32_t i) { return StgSprites::rec.at(i).in(spr); }
uint32_t box(uint32_t poly, uint32_t i) { return StgBoxes::box.at(i).in(poly); }
uint32_t frame(uint32_t block, uint32_t i) { return StgFilm::frame.at(i).in(block); }

int32_t stage_number(Core& c) { return c.ld_s32(core_addr(c, brc_sym_StageNumber)); }

// A stored single moved by a double step (back: subtracted), stored back single.
template <class Field>
void nudge(Core& c, uint32_t at, Field field, ee_f64 step, bool back = false) {
  // The step is added or subtracted in doubles and only the result is narrowed back to a single,
  // so each field's value rounds once from the double sum; with back set the step is subtracted.
  const ee_f64 v = ee_soft_fptodp(c, c.ld(at, field));
  const ee_f64 moved = back ? ee_soft_dpsub(c, v, step) : ee_soft_dpadd(c, v, step);
  c.st(at, field, ee_soft_dptofp(c, moved));
}
template <class Field>
void nudge_back(Core& c, uint32_t at, Field field, ee_f64 step) {
  nudge(c, at, field, step, true);
}
// A word of its own (the strips' x, the film's drop and frames).
constexpr field<ee_f32> kWord{0};
// A single over a double divisor, stored single.
ee_f32 over(Core& c, ee_f32 v, ee_f64 divisor) {
  // v / divisor is worked in doubles and narrowed once. For example, an upper gap of 90 over the
  // 191 panel rows gives about 0.471.
  const ee_f64 d = ee_soft_fptodp(c, v);
  const ee_f64 q = ee_soft_dpdiv(c, d, divisor);
  return ee_soft_dptofp(c, q);
}
// (rows - d) / divisor in doubles, d a single.
ee_f32 rows_over(Core& c, ee_f32 d, ee_f64 divisor) {
  // The part of the panel's 191 rows left over after d, divided in doubles. A gap of 90 over 191
  // gives 101/191.
  const ee_f64 v = ee_soft_fptodp(c, d);
  const ee_f64 rest = ee_soft_dpsub(c, kPanelRows, v);
  const ee_f64 q = ee_soft_dpdiv(c, rest, divisor);
  return ee_soft_dptofp(c, q);
}

// Only the slot and the position are written; the integers become singles. Size, texture window,
// alpha and flags keep whatever the record held.
void place(Core& c, uint32_t r, int32_t slot, int32_t x, int32_t y, int32_t z) {
  c.st(r, SpriteArg::slot, slot);
  c.st(r, SpriteArg::x, f(x));
  c.st(r, SpriteArg::y, f(y));
  c.st(r, SpriteArg::z, f(z));
}
void set_box(Core& c, uint32_t b, int32_t width, int32_t height, int32_t x, int32_t y) {
  c.st(b, StgRect::width, width);
  c.st(b, StgRect::height, height);
  c.st(b, StgRect::x, f(x));
  c.st(b, StgRect::y, f(y));
}

// A box from its truncated corner to its truncated far corner, `width` wide.
void draw_box(Core& c, uint32_t b, int32_t width, uint32_t colour, ee_f32 z) {
  // The right and bottom edges are summed as singles before conversion, so a fractional x moves
  // both edges by the same sum rather than by their separately converted values.
  const ee_f32 x = c.ld(b, StgRect::x);
  const ee_f32 y = c.ld(b, StgRect::y);
  const ee_f32 right = x + f(width);
  const ee_f32 bottom = y + f(c.ld(b, StgRect::height));
  polydraw_FBox(c, colour, f(ee_fpu_cvt_w_s(x)), f(ee_fpu_cvt_w_s(y)), f(ee_fpu_cvt_w_s(right)),
                f(ee_fpu_cvt_w_s(bottom)), z);
}
// The width stored in the box is used; the other overload lets a caller draw a box with another
// box's width.
void draw_box(Core& c, uint32_t b, uint32_t colour, ee_f32 z) { draw_box(c, b, c.ld(b, StgRect::width), colour, z); }

void rules(Core& c, uint32_t poly) {
  // Boxes 0..9 are the upper and lower rules. The fade colour is asked for again for every box, so
  // each call to gStripGetFadeColor sees the same white.
  for (uint32_t i = 0; i < STG_RULES; ++i) {
    const uint32_t colour = gStripGetFadeColor(c, kWhite);
    draw_box(c, box(poly, i), colour, f(19));
  }
}
void bars(Core& c, uint32_t poly) {
  // Boxes 10 and 11 are drawn dark blue at the same depth, 19, as the rules.
  for (const uint32_t i : {STG_TOP_BAR, STG_BOTTOM_BAR}) {
    const uint32_t colour = gStripGetFadeColor(c, kDarkBlue);
    draw_box(c, box(poly, i), colour, f(19));
  }
}
void frame_rules(Core& c, uint32_t poly) {
  // With no boxes block, neither the rules nor the bars are drawn.
  if (poly == 0) return;
  rules(c, poly);
  bars(c, poly);
}

// The texture slot is the stage number itself. The preview's top edge is at y 140 and its depth is
// 27, in both its halves.
void preview(Core& c) { DrawBG(c, stage_number(c), EE_F32_ZERO, f(140), f(27)); }

// Most records go through gSpriteDraw_LibVersion; the two wheels alone go through nlSprPut.
void draw(Core& c, uint32_t spr, uint32_t i) { gSpriteDraw_LibVersion(c, rec(spr, i)); }
void wheels(Core& c, uint32_t spr) {
  nlSprPut(c, rec(spr, STG_WHEEL_A));
  nlSprPut(c, rec(spr, STG_WHEEL_B));
}

// The four scrolling bands, the stage's preview, the grain panels and the stage's name (steps 3, 4).
void scrolling_bands_to_name(Core& c, uint32_t spr) {
  // The preview is drawn even when the sprites block is 0; only the bands, panels and name need
  // the block.
  if (spr != 0)
    for (const uint32_t i : {STG_BAND_UP, STG_BAND_UP_COPY, STG_BAND_DOWN, STG_BAND_DOWN_COPY}) draw(c, spr, i);
  preview(c);
  if (spr == 0) return;
  draw(c, spr, STG_PANEL_UP);
  draw(c, spr, STG_PANEL_DOWN);
  draw(c, spr, STG_NAME);
}

// The two film strips, row i's sprites with their bottom edge at y[i], then each strip's dark
// backing down to `bottom`.
void strips(Core& c, const int32_t (&y)[STG_FRAMES], ee_f32 bottom) {
  // Both strip x words are converted to integers once, so every row on a strip shares one left
  // edge. The second sprite of each row sits 80 to the right.
  const ee_f32 left_x = c.ld_f32(core_addr(c, brc_sym_StgFilmLeft));
  const ee_f32 right_x = c.ld_f32(core_addr(c, brc_sym_StgFilmRight));
  const int32_t left = ee_fpu_cvt_w_s(left_x);
  const int32_t right = ee_fpu_cvt_w_s(right_x);
  for (uint32_t i = 0; i < STG_FRAMES; ++i) {
    // Slot 56 is used for the first sprite of rows 2 and 7 and the second sprite of rows 4 and 9;
    // every other sprite uses slot 57.
    const int32_t first = i == 2 || i == 7 ? 56 : 57;
    EasySpriteDrawEX(c, first, left, y[i], kAnchorBottomLeft, f(11), kFilmAlpha);
    EasySpriteDrawEX(c, first, right, y[i], kAnchorBottomLeft, f(11), kFilmAlpha);
    const int32_t second = i == 4 || i == 9 ? 56 : 57;
    EasySpriteDrawEX(c, second, left + 80, y[i], kMirrored, f(11), kFilmAlpha);
    EasySpriteDrawEX(c, second, right + 80, y[i], kMirrored, f(11), kFilmAlpha);
  }
  // Each backing box runs from 20 to 92 right of its strip's x and from the top of the screen down
  // to bottom, at the strips' depth of 11.
  for (const ee_f32 x : {left_x, right_x}) {
    const uint32_t colour = gStripGetFadeColor(c, kBacking);
    polydraw_FBox(c, colour, x + f(20), EE_F32_ZERO, x + f(92), bottom, f(11));
  }
}
// The strips with their rows where the frames are (steps 4 and 5).
void strips_at_frames(Core& c) {
  const uint32_t block = film(c);
  if (block == 0) return;
  int32_t y[STG_FRAMES];
  // Frame positions are converted to integers here, while the frames themselves keep their
  // fractions between fields.
  for (uint32_t i = 0; i < STG_FRAMES; ++i) y[i] = ee_fpu_cvt_w_s(c.ld_f32(frame(block, i)));
  strips(c, y, f(480));
}

// The counter byte is read for the arcade's side and sign-extended, so a counter of -1 stays
// negative.
uint32_t arcade_side(Core& c) { return c.ld(brc_sym_g_info, GameInfo::player_side); }
int32_t stage_counter(Core& c) { return int8_t(c.ld(brc_sym_g_info, GameInfo::byte_66.at(arcade_side(c)))); }

// The marker on the strip of the current stage, at its row.
void marker(Core& c) {
  // Counters 0..4 mark the left strip and 5 and up mark the right strip. The row is n mod 5, 62
  // pixels apart from 86. For example, n = 7 gives the right strip at 2 × 62 + 86 = 210.
  const int32_t n = stage_counter(c);
  const uint32_t strip = core_addr(c, n > 4 ? brc_sym_StgFilmRight : brc_sym_StgFilmLeft);
  const int32_t x = ee_fpu_cvt_w_s(c.ld_f32(strip) + f(20));
  EasySpriteDrawEX(c, 17, x, core_rem_s32(n, 5) * 62 + 86, kAnchorBottomLeft, f(5), kMarkerAlpha);
}

// Both bands and their copies scroll sideways; a piece that has left the screen comes back beside
// the other (636 away, not 640); each copy keeps its band's height.
void band_scroll(Core& c, uint32_t spr) {
  // The upper band and its copy move left, and the lower pair move right, each by 32/11 a field.
  nudge_back(c, rec(spr, STG_BAND_UP), SpriteArg::x, kScroll);
  nudge_back(c, rec(spr, STG_BAND_UP_COPY), SpriteArg::x, kScroll);
  nudge(c, rec(spr, STG_BAND_DOWN), SpriteArg::x, kScroll);
  nudge(c, rec(spr, STG_BAND_DOWN_COPY), SpriteArg::x, kScroll);
  // The wrap is checked after the move, so a piece at -640 or beyond is set to 636 in the same
  // field it passes the edge.
  for (const uint32_t i : {STG_BAND_UP, STG_BAND_UP_COPY})
    if (c.ld(rec(spr, i), SpriteArg::x) <= f(-640)) c.st(rec(spr, i), SpriteArg::x, f(636));
  for (const uint32_t i : {STG_BAND_DOWN, STG_BAND_DOWN_COPY})
    if (c.ld(rec(spr, i), SpriteArg::x) >= f(640)) c.st(rec(spr, i), SpriteArg::x, f(-636));
  // The copies are given their band's y after the wrap, so a band that moves up or down in a field
  // carries its copy along.
  c.st(rec(spr, STG_BAND_UP_COPY), SpriteArg::y, c.ld(rec(spr, STG_BAND_UP), SpriteArg::y));
  c.st(rec(spr, STG_BAND_DOWN_COPY), SpriteArg::y, c.ld(rec(spr, STG_BAND_DOWN), SpriteArg::y));
}

void spin(Core& c, uint32_t spr) {
  // Both wheels gain 60 in angle each call. The sum is stored without any wrap, so the angle keeps
  // growing for as long as the screen runs.
  for (const uint32_t i : {STG_WHEEL_A, STG_WHEEL_B})
    c.st(rec(spr, i), SpriteArg::angle, c.ld(rec(spr, i), SpriteArg::angle) + kRotation);
}

// The grain panels take the next flip of the table.
void grain_flip(Core& c, uint32_t spr) {
  const uint32_t counter_at = core_addr(c, brc_sym_StgFlipCount);
  // Only the counter's low two bits pick the table word, so calls 0..5 use entries 0, 1, 2, 3, 0,
  // 1. The counter is zeroed in stgsel_arrival_start.
  const int32_t n = c.ld_s32(counter_at);
  const field_table<uint32_t> entries{0};
  const uint16_t w = uint16_t(c.ld(core_addr(c, brc_sym_StgFlipTable), entries.at(uint32_t(n & 3))));
  // The same table word goes to both panels; each panel keeps its own anchor bits ORed in,
  // bottom-left for the lower panel and top-left for the upper.
  c.st(rec(spr, STG_PANEL_DOWN), SpriteArg::flags, uint16_t(w | kAnchorBottomLeft));
  c.st_u32(counter_at, uint32_t(n + 1));
  c.st(rec(spr, STG_PANEL_UP), SpriteArg::flags, uint16_t(w | kAnchorTopLeft));
}

// How far each band is from its panel's edge: the upper band below y 50, the lower above y 428.
ee_f32 upper_gap(Core& c, uint32_t spr) { return c.ld(rec(spr, STG_BAND_UP), SpriteArg::y) - f(50); }
ee_f32 lower_gap(Core& c, uint32_t spr) { return f(428) - c.ld(rec(spr, STG_BAND_DOWN), SpriteArg::y); }

}  // namespace

// This wrapper is the only way out of this file for the band scroll; the other steps call
// band_scroll directly.
void stgsel_band_scroll(Core& c, uint32_t sprites) { band_scroll(c, sprites); }

void stgsel_setup(Core& c) {
  const uint32_t spr = sprites(c);
  if (spr != 0) {
    // Every record starts at unit size, with the whole texture, no angle, alpha 0, offset switch 1
    // and a bottom-left anchor. The wheels and panels stay invisible until later steps set their
    // alpha.
    for (uint32_t i = 0; i < 9; ++i) {
      const uint32_t r = rec(spr, i);
      c.st(r, SpriteArg::size_x, EE_F32_ONE);
      c.st(r, SpriteArg::size_y, EE_F32_ONE);
      c.st(r, SpriteArg::u0, EE_F32_ZERO);
      c.st(r, SpriteArg::v0, EE_F32_ZERO);
      c.st(r, SpriteArg::u1, EE_F32_ONE);
      c.st(r, SpriteArg::v1, EE_F32_ONE);
      c.st(r, SpriteArg::angle, 0);
      c.st(r, SpriteArg::alpha, EE_F32_ZERO);
      c.st(r, SpriteArg::offset_switch, int16_t(1));
      c.st(r, SpriteArg::flags, kAnchorBottomLeft);
    }
    // The name is centred on x 320 by its half width, from the table entry at StgSelStage. set_up
    // stores the stage number minus one there, and the name's slot is 60 plus the stage number.
    const int32_t index = c.ld_s32(core_addr(c, brc_sym_StgSelStage));
    const field_table<int16_t> half_widths{0};
    const int16_t half = c.ld(core_addr(c, brc_sym_StgNameHalfWidths), half_widths.at(uint32_t(index)));
    place(c, rec(spr, STG_NAME), 60 + stage_number(c), 320 - half, 272, 13);
    const struct {
      uint32_t i;
      int32_t slot, x, y;
    } bands[4] = {{STG_BAND_UP, 14, -640, 240}, {STG_BAND_UP_COPY, 14, 0, 50},
                  {STG_BAND_DOWN, 15, 640, 260}, {STG_BAND_DOWN_COPY, 15, 0, 50}};
    // Each band starts a whole screen off to its side. The copies at 0, 50 are moved beside their
    // bands by stgsel_arrival_start. The upper band is cut to start at v 0.0625 and the lower to
    // end at v 0.9375.
    for (const auto& b : bands) {
      const uint32_t r = rec(spr, b.i);
      place(c, r, b.slot, b.x, b.y, 21);
      if (b.slot == 14)
        c.st(r, SpriteArg::v0, kUpperV);
      else
        c.st(r, SpriteArg::v1, kLowerV);
      c.st(r, SpriteArg::alpha, EE_F32_ONE);
      c.st(r, SpriteArg::offset_switch, int16_t(0));
    }
  }
  const uint32_t poly = boxes(c);
  if (poly != 0) {
    // The rules span the whole 640 width, 2 high. The upper ones start above the screen and the
    // lower ones below it.
    for (uint32_t i = 0; i < 5; ++i) {
      set_box(c, box(poly, i), 640, 2, 0, kUpperRules[i]);
      set_box(c, box(poly, 5 + i), 640, 2, 0, kLowerRules[i]);
    }
    // The bars start a screen's width off either side, 25 high. The top bar sits at the first
    // margin, and the bottom bar at 455 plus the second margin.
    const int32_t top = c.ld(brc_sym_userinfo, UserInfo::margin.at(0));
    const int32_t bottom = c.ld(brc_sym_userinfo, UserInfo::margin.at(1));
    set_box(c, box(poly, STG_TOP_BAR), 640, 25, -640, top);
    set_box(c, box(poly, STG_BOTTOM_BAR), 640, 25, 640, 455 + bottom);
  }
  const uint32_t block = film(c);
  // Frames are spaced 55 apart, at 0, 55, ... 495.
  if (block != 0)
    for (uint32_t i = 0; i < STG_FRAMES; ++i) c.st_f32(frame(block, i), f(55 * int32_t(i)));
}

void stgsel_opening(Core& c, int32_t t) {
  const uint32_t spr = sprites(c);
  const uint32_t poly = boxes(c);
  // The bands slide in and overshoot; the rules close up; the shutter opens.
  if (spr != 0) {
    const uint32_t up = rec(spr, STG_BAND_UP);
    const uint32_t down = rec(spr, STG_BAND_DOWN);
    // Fields 0..14 move the bands 15 × 320/7 ≈ 686, so the upper band passes x 0 to about 46. From
    // field 15 to field 75 both bands are held at 0.
    if (t <= 14) {
      nudge(c, up, SpriteArg::x, kSlideIn);
      nudge_back(c, down, SpriteArg::x, kSlideIn);
    } else if (t <= 75) {
      c.st(up, SpriteArg::x, EE_F32_ZERO);
      c.st(down, SpriteArg::x, EE_F32_ZERO);
    } else {
      // Field 76 leaves the bands where they are. Fields 77..90 open them by 14 × 6.25 = 87.5, the
      // upper to 152.5 and the lower to 347.5, and field 91 snaps them to 140 and 360.
      if (t >= 77 && t <= 90) {
        nudge_back(c, up, SpriteArg::y, kOpen);
        nudge(c, down, SpriteArg::y, kOpen);
      }
      if (t >= 91) {
        c.st(up, SpriteArg::y, f(140));
        c.st(down, SpriteArg::y, f(360));
      }
    }
  }
  // Eight fields of 10.875 move each rule 87; upper rule 0 goes from -37 to 50, its resting y.
  if (poly != 0 && t >= 21 && t <= 28)
    for (uint32_t i = 0; i < 5; ++i) {
      nudge(c, box(poly, i), StgRect::y, kRulesIn);
      nudge_back(c, box(poly, 5 + i), StgRect::y, kRulesIn);
    }
  // From field 30 the rules rest, the bars come in, the name fades in.
  if (t >= 30) {
    if (poly != 0) {
      for (uint32_t i = 0; i < 5; ++i) {
        c.st(box(poly, i), StgRect::y, f(kUpperRest[i]));
        c.st(box(poly, 5 + i), StgRect::y, f(kLowerRest[i]));
      }
      // Fourteen fields of 320/7 bring the bars the whole 640 in. Field 46 then pins them at x 0,
      // after a field of 45 in which they do not move.
      if (t >= 31 && t <= 44) {
        nudge(c, box(poly, STG_TOP_BAR), StgRect::x, kSlideIn);
        nudge_back(c, box(poly, STG_BOTTOM_BAR), StgRect::x, kSlideIn);
      }
    }
    if (spr != 0) {
      // Fifteen fields of 1/16 take the name to 0.9375. Field 60 leaves it there, and field 61
      // sets it to full.
      if (t >= 45 && t <= 59) nudge(c, rec(spr, STG_NAME), SpriteArg::alpha, kNameIn);
      if (t >= 61) c.st(rec(spr, STG_NAME), SpriteArg::alpha, EE_F32_ONE);
    }
    if (poly != 0 && t >= 46) {
      c.st(box(poly, STG_TOP_BAR), StgRect::x, EE_F32_ZERO);
      c.st(box(poly, STG_BOTTOM_BAR), StgRect::x, EE_F32_ZERO);
    }
  }

  // The rules are drawn from field 20, a field before they start to move; the bars are drawn from
  // field 31 and the preview from field 21.
  if (poly != 0) {
    if (t > 19) rules(c, poly);
    if (t > 30) bars(c, poly);
  }
  if (spr != 0) {
    draw(c, spr, STG_BAND_UP);
    draw(c, spr, STG_BAND_DOWN);
  }
  if (t > 20) preview(c);
  if (spr == 0) return;
  if (t > 44) draw(c, spr, STG_NAME);
  // The black boxes cover the space between the rules and the bands. Once the bands rest at 140
  // and 360, they run from y 87 to 120 and from 350 to 391.
  const ee_f32 upper_edge = c.ld(rec(spr, STG_BAND_UP), SpriteArg::y) - f(20);
  polydraw_FBox(c, kBlack, EE_F32_ZERO, f(87), f(640), upper_edge, f(25));
  const ee_f32 lower_edge = c.ld(rec(spr, STG_BAND_DOWN), SpriteArg::y) - f(10);
  polydraw_FBox(c, kBlack, EE_F32_ZERO, lower_edge, f(640), f(391), f(25));
}

void stgsel_arrival_start(Core& c) {
  const uint32_t spr = sprites(c);
  if (spr != 0) {
    for (const uint32_t i : {STG_WHEEL_A, STG_WHEEL_B}) {
      // Both wheels are centred on the screen with a centre anchor. They keep alpha 0 from
      // stgsel_setup until stgsel_arrival fades them in.
      place(c, rec(spr, i), i == STG_WHEEL_A ? 18 : 19, 320, 240, i == STG_WHEEL_A ? 15 : 17);
      c.st(rec(spr, i), SpriteArg::flags, kAnchorCentre);
    }
    for (const uint32_t i : {STG_PANEL_UP, STG_PANEL_DOWN}) {
      const uint32_t r = rec(spr, i);
      // Both panels use slot 59 at full alpha. The upper hangs from y 50 and the lower stands on y
      // 428.
      place(c, r, 59, 0, i == STG_PANEL_UP ? 50 : 428, 23);
      c.st(r, SpriteArg::alpha, EE_F32_ONE);
      c.st(r, SpriteArg::offset_switch, int16_t(0));
      c.st(r, SpriteArg::flags, i == STG_PANEL_UP ? kAnchorTopLeft : kAnchorBottomLeft);
    }
    // Each panel's height and texture start are its band's gap over 191. With the bands at 140 and
    // 360, that gives 90/191 for the upper panel and 68/191 for the lower.
    const ee_f32 up = over(c, upper_gap(c, spr), kPanelRows);
    c.st(rec(spr, STG_PANEL_UP), SpriteArg::size_y, up);
    c.st(rec(spr, STG_PANEL_UP), SpriteArg::v0, up);
    const ee_f32 down = over(c, lower_gap(c, spr), kPanelRows);
    c.st(rec(spr, STG_PANEL_DOWN), SpriteArg::size_y, down);
    c.st(rec(spr, STG_PANEL_DOWN), SpriteArg::v0, down);
    // The band copies are set a screen's width beyond their bands, which stgsel_opening left at x
    // 0, so the pair scrolls as one seamless strip.
    c.st(rec(spr, STG_BAND_UP_COPY), SpriteArg::x, f(640));
    c.st(rec(spr, STG_BAND_DOWN_COPY), SpriteArg::x, f(-640));
    c.st(rec(spr, STG_BAND_UP_COPY), SpriteArg::y, c.ld(rec(spr, STG_BAND_UP), SpriteArg::y));
    c.st(rec(spr, STG_BAND_DOWN_COPY), SpriteArg::y, c.ld(rec(spr, STG_BAND_DOWN), SpriteArg::y));
  }
  const uint32_t poly = boxes(c);
  if (poly != 0) {
    set_box(c, box(poly, STG_RED_LEFT), 320, 1, 0, 240);
    set_box(c, box(poly, STG_RED_RIGHT), 320, 1, 320, 240);
  }
  // The film starts dropped 550 above its resting place. stgsel_arrival lifts it away over the
  // arrival's 32 fields.
  c.st_f32(core_addr(c, brc_sym_StgFilmLeft), f(20));
  c.st_f32(core_addr(c, brc_sym_StgFilmRight), f(507));
  c.st_f32(core_addr(c, brc_sym_StgFilmDrop), f(550));
  c.st_u32(core_addr(c, brc_sym_StgFlipCount), 0);
}

void stgsel_arrival(Core& c, int32_t t) {
  const uint32_t spr = sprites(c);
  const uint32_t poly = boxes(c);
  const uint32_t drop_at = core_addr(c, brc_sym_StgFilmDrop);
  if (spr != 0) {
    // Over fields 0..31, wheel A fades to 32 × 1/32 = 1 and wheel B to 32 × 0.01875 = 0.6. The
    // grain panels flip on odd fields.
    band_scroll(c, spr);
    nudge(c, rec(spr, STG_WHEEL_A), SpriteArg::alpha, kWheelAIn);
    nudge(c, rec(spr, STG_WHEEL_B), SpriteArg::alpha, kWheelBIn);
    spin(c, spr);
    if (t & 1) grain_flip(c, spr);
  }
  // After 32 steps of 17.1875 the drop is exactly 0, so the strips and icons end where the hold
  // draws them.
  nudge_back(c, drop_at, kWord, kDrop);
  // From field 10 to field 31, 22 steps of 20 part the red lines: the left one moves from x 0 to
  // -440 and the right from 320 to 760. They are drawn from field 9.
  if (poly != 0 && t >= 10) {
    nudge_back(c, box(poly, STG_RED_LEFT), StgRect::x, kRedApart);
    nudge(c, box(poly, STG_RED_RIGHT), StgRect::x, kRedApart);
  }

  if (spr != 0) wheels(c, spr);
  if (poly != 0) {
    rules(c, poly);
    bars(c, poly);
    if (t >= 9) {
      const uint32_t left = gStripGetFadeColor(c, kRed);
      draw_box(c, box(poly, STG_RED_LEFT), left, f(13));
      // The right line is as wide as the bottom bar, so it runs on past the screen's edge.
      const uint32_t right = gStripGetFadeColor(c, kRed);
      draw_box(c, box(poly, STG_RED_RIGHT), c.ld(box(poly, STG_BOTTOM_BAR), StgRect::width), right, f(19));
    }
  }
  scrolling_bands_to_name(c, spr);
  const ee_f32 drop = c.ld_f32(drop_at);
  const uint32_t block = film(c);
  if (block != 0) {
    int32_t y[STG_FRAMES];
    // Each row's y is its converted frame position minus the drop, converted again. The backing
    // ends at the last frame, 495, minus the drop.
    for (uint32_t i = 0; i < STG_FRAMES; ++i) y[i] = ee_fpu_cvt_w_s(f(ee_fpu_cvt_w_s(c.ld_f32(frame(block, i)))) - drop);
    strips(c, y, c.ld_f32(frame(block, STG_FRAMES - 1)) - drop);
  }
  // The same drop lifts the opponents' icons, so they fall in with the strips.
  DrawIcon(c, ee_fpu_cvt_w_s(drop));
}

void stgsel_hold_start(Core& c) {
  const uint32_t spr = sprites(c);
  if (spr == 0) return;
  // The hold starts wheel A at the film's alpha of 0.6 and forces the name to full, whatever the
  // opening reached.
  c.st(rec(spr, STG_WHEEL_A), SpriteArg::alpha, kFilmAlpha);
  c.st(rec(spr, STG_NAME), SpriteArg::alpha, EE_F32_ONE);
}

void stgsel_hold_motion(Core& c, int32_t t) {
  const uint32_t spr = sprites(c);
  if (spr != 0) {
    band_scroll(c, spr);
    spin(c, spr);
    // On odd fields only, t & 3 is 1 or 3. The panel's v0 is (191 − gap + 65 + t & 3) / 256; an
    // upper gap of 90 on field 1 gives 167/256.
    if (t & 1) {
      // The panels' pictures creep by the low bits of the field counter.
      const ee_f32 d3 = upper_gap(c, spr);
      const ee_f32 d4 = lower_gap(c, spr);
      for (const uint32_t i : {STG_PANEL_UP, STG_PANEL_DOWN}) {
        const ee_f32 d = i == STG_PANEL_UP ? d3 : d4;
        const ee_f64 dd = ee_soft_fptodp(c, d);
        const ee_f64 rest = ee_soft_dpsub(c, kPanelRows, dd);
        const ee_f64 shifted = ee_soft_dpadd(c, rest, kGrainTop);
        const ee_f64 creep = ee_soft_litodp(c, t & 3);
        const ee_f64 top = ee_soft_dpadd(c, shifted, creep);
        const ee_f64 v = ee_soft_dpdiv(c, top, kGrainRows);
        c.st(rec(spr, i), SpriteArg::v0, ee_soft_dptofp(c, v));
        // The upper panel's height is its gap over 256, and the lower panel's is its gap over 191.
        c.st(rec(spr, i), SpriteArg::size_y, over(c, d, i == STG_PANEL_UP ? kGrainRows : kPanelRows));
      }
      grain_flip(c, spr);
    }
  }
  const uint32_t block = film(c);
  if (block == 0) return;
  // Each frame moves 6.875 a field. 55 is exactly eight such steps, so every frame lands on 550
  // and restarts at 0, keeping the 55 spacing.
  for (uint32_t i = 0; i < STG_FRAMES; ++i) {
    const uint32_t at = frame(block, i);
    nudge(c, at, kWord, kFilmRun);
    if (c.ld_f32(at) >= f(550)) c.st_f32(at, EE_F32_ZERO);
  }
}

void stgsel_hold_draw(Core& c, int32_t t) {
  const uint32_t spr = sprites(c);
  if (spr != 0) wheels(c, spr);
  frame_rules(c, boxes(c));
  scrolling_bands_to_name(c, spr);
  strips_at_frames(c);
  // The icons are drawn unraised, and the marker shows on odd fields only, so it blinks.
  DrawIcon(c, 0);
  if (t & 1) marker(c);
}

void stgsel_departure(Core& c, int32_t t) {
  const uint32_t spr = sprites(c);
  const uint32_t left_at = core_addr(c, brc_sym_StgFilmLeft);
  const uint32_t right_at = core_addr(c, brc_sym_StgFilmRight);
  if (spr != 0) {
    const uint32_t up = rec(spr, STG_BAND_UP);
    const uint32_t down = rec(spr, STG_BAND_DOWN);
    // The bands' sideways scroll is undone at the first departure field by putting both bands back
    // at x 0.
    if (t == 276) {
      c.st(up, SpriteArg::x, EE_F32_ZERO);
      c.st(down, SpriteArg::x, EE_F32_ZERO);
    }
    if (t & 1) grain_flip(c, spr);
    // The panels follow the bands as they were at the start of the field.
    const ee_f32 d3 = upper_gap(c, spr);
    const ee_f32 d4 = lower_gap(c, spr);
    const uint32_t panel_up = rec(spr, STG_PANEL_UP);
    const uint32_t panel_down = rec(spr, STG_PANEL_DOWN);
    // The panels' v0 is the share of the 191 rows left over after the gap. The lower panel's
    // height reaches 10 beyond its gap, down to the band's y − 10.
    c.st(panel_up, SpriteArg::v0, rows_over(c, d3, kPanelRows));
    c.st(panel_up, SpriteArg::size_y, over(c, d3, kPanelRows));
    c.st(panel_down, SpriteArg::v0, rows_over(c, d4, kPanelRows));
    const ee_f32 lower_reach = f(428) - (c.ld(down, SpriteArg::y) - f(10));
    c.st(panel_down, SpriteArg::size_y, over(c, lower_reach, kPanelRows));
  }
  // Four fields of 28 take the left strip from 20 to -92 and the right from 507 to 619. Field 280
  // leaves them there, and field 281 pins them to -120 and 641.
  if (t >= 276 && t <= 279) {
    nudge_back(c, left_at, kWord, kStripsOut);
    nudge(c, right_at, kWord, kStripsOut);
  } else if (t >= 281) {
    c.st_f32(left_at, f(-120));
    c.st_f32(right_at, f(641));
  }
  if (spr != 0) {
    const uint32_t up = rec(spr, STG_BAND_UP);
    const uint32_t down = rec(spr, STG_BAND_DOWN);
    // Twelve fields of 25/3 close the bands by 100, from 140 and 360 to 240 and 260. Fields 288
    // and 296 hold them still. From 297 on they leave by 40 a field, which continues each field
    // while the timer is held at 307.
    if (t >= 276 && t <= 287) {
      nudge(c, up, SpriteArg::y, kClose);
      nudge_back(c, down, SpriteArg::y, kClose);
    } else if (t >= 289 && t <= 295) {
      c.st(up, SpriteArg::y, f(240));
      c.st(down, SpriteArg::y, f(260));
    } else if (t >= 297) {
      nudge_back(c, up, SpriteArg::y, kBandsOut);
      nudge(c, down, SpriteArg::y, kBandsOut);
    }
  }

  if (spr != 0) wheels(c, spr);
  frame_rules(c, boxes(c));
  if (spr != 0) {
    draw(c, spr, STG_BAND_UP);
    draw(c, spr, STG_BAND_DOWN);
  }
  preview(c);
  if (spr != 0) {
    draw(c, spr, STG_PANEL_UP);
    draw(c, spr, STG_PANEL_DOWN);
  }
  strips_at_frames(c);
  // From field 297 a black box fills the space between the departing bands, from the upper band's
  // y to 20 above the lower band's y.
  if (spr != 0 && t > 296) {
    const ee_f32 top = c.ld(rec(spr, STG_BAND_UP), SpriteArg::y);
    const ee_f32 bottom = c.ld(rec(spr, STG_BAND_DOWN), SpriteArg::y) - f(20);
    polydraw_FBox(c, kBlack, EE_F32_ZERO, top, f(640), bottom, f(3));
  }
}
