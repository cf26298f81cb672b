// The drawers of DZ's effect works: the textured ring bands of the ring around DZ and of the
// full-gauge super's rising circles (the back half 80 deeper than the front), the one-pixel ray line to
// the parent's point, the light and splash bursts as two rings each, and the two shadow lines that run
// to the screen's edge.
#include "game/battle/gcl.h"
#include "game/chars/char_contract.h"
#include "game/chars/dz.h"
#include "game/draw/cells.h"
#include "game/draw/circles.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/sine.h"
#include "game/draw/strip_tex.h"
#include "game/object_draw/work_sprites.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"

namespace {

// Band edges as fractions of the cosine term p. With radius 120, zoom 1 and a cosine of 1, p is
// 120: the lower edge is sy + 16.8 and the upper edge is sy + 12 - 20, which is sy - 8.
constexpr ee_f32 kBandLow{0x3E0F5C29u};      // 0.14: the band's lower edge, of the radius
constexpr ee_f32 kBandHigh{0x3DCCCCCDu};     // 0.1: its upper edge
constexpr ee_f32 kBandRise{0x41A00000u};     // 20.0 pixels
// Double-precision copies, used only when band.wide is set; the edges then go through wide_edge.
constexpr ee_f64 kBandLowD{0x3FC1EB851EB851ECull};   // 0.14
constexpr ee_f64 kBandHighD{0x3FB999999999999Aull};  // 0.1
constexpr ee_f64 kBandRiseD{0x4034000000000000ull};  // 20.0
constexpr ee_f32 kQuarter{0x3E800000u};      // 0.25: a segment's share of the texture
constexpr ee_f32 kScroll{0x3D000000u};       // 0.03125: the texture's scroll a field
// 16 segments of 2048 make 32768, half of the 0x10000 turn, so each half spans half the ring. The
// back half runs from 0x4000 to 0xC000, and the front half from 0xC000 round to 0x4000.
constexpr int32_t kSegments = 16, kSegmentTurn = 2048;
constexpr int32_t kBackStart = 0x4000, kFrontStart = 0xC000;
// The back half sits at priority + 80 and the front half at the work's own priority.
constexpr int16_t kBackDepth = 80;

struct band {
  ee_f32 radius;
  ee_f32 v;       // the texture's height used
  bool wide;      // the edges' products widened to ee_f64
};
// The ring around DZ uses single-precision edges and an eighth of the texture's height. The
// super's circles use a radius of 140, a quarter of the height and double-precision edges.
constexpr band kRingBand{ee_f32{0x42F00000u}, ee_f32{0x3E000000u}, false};    // 120.0, 0.125
constexpr band kCircleBand{ee_f32{0x430C0000u}, ee_f32{0x3E800000u}, true};   // 140.0, 0.25

constexpr uint32_t kLineColour = 0xFFFF0000;
constexpr int16_t kLineDepth = 20;
constexpr ee_f32 kPixel = EE_F32_ONE;
constexpr ee_f32 kScreenRight{0x44200000u};  // 640.0

constexpr ee_f64 kHundredD{0x4059000000000000ull};   // 100.0
constexpr ee_f64 kFiftyD{0x4049000000000000ull};     // 50.0
constexpr ee_f64 kThousandD{0x408F400000000000ull};  // 1000.0
constexpr ee_f64 kFiveD{0x4014000000000000ull};      // 5.0
constexpr ee_f64 kTwentyTwoD{0x4036000000000000ull}; // 22.0
constexpr ee_f64 kEightD{0x4020000000000000ull};     // 8.0
constexpr ee_f64 kNineTenthsD{0x3FECCCCCCCCCCCCDull};  // 0.9
constexpr ee_f64 kSixTenthsD{0x3FE3333333333333ull};   // 0.6
constexpr ee_f64 kHalfD{0x3FE0000000000000ull};        // 0.5
constexpr uint32_t kWhite = 0xFFFFFF, kPale = 0xFFFFC0, kLightRim = 0x00C0C0C0, kSplashRim = 0x00C0C0FF;
// Shadow quads are skipped below alpha 10. Blue rises by 40 a field for the first seven fields (0,
// 40 … 240) and then holds at 0xFF.
constexpr uint8_t kShadowAlphaLeast = 10;
constexpr int16_t kShadowRampFields = 7;
constexpr int32_t kShadowRampStep = 40;

ee_f32 single(int32_t v) { return ee_fpu_cvt_s_w(v); }
ee_f32 depth_of(Core& c, uint32_t work, int16_t more = 0) { return single(c.ld(work, CharacterWork::priority) + more); }
// Scales an alpha in soft double: 200 x 0.9 gives 180.
int32_t wide_alpha(Core& c, uint8_t alpha, ee_f64 factor) {
  const ee_f64 a = ee_soft_litodp(c, alpha);
  const ee_f64 product = ee_soft_dpmul(c, a, factor);
  return ee_soft_dptoli(c, product);
}
uint32_t fade(Core& c, uint32_t colour) { return gStripGetFadeColor(c, colour); }

// sy + p x f - zoom x rise in double precision, in single at the end (rise 0 for the lower edge).
ee_f32 wide_edge(Core& c, ee_f32 sy, ee_f32 p, ee_f64 f, ee_f32 zoom, bool rise) {
  const ee_f64 y = ee_soft_fptodp(c, sy);
  const ee_f64 wp = ee_soft_fptodp(c, p);
  const ee_f64 part = ee_soft_dpmul(c, wp, f);
  ee_f64 sum = ee_soft_dpadd(c, y, part);
  // Only the upper edge is lifted by zoom x 20; the lower edge passes rise false.
  if (rise) {
    const ee_f64 wz = ee_soft_fptodp(c, zoom);
    const ee_f64 lift = ee_soft_dpmul(c, wz, kBandRiseD);
    sum = ee_soft_dpsub(c, sum, lift);
  }
  return ee_soft_dptofp(c, sum);
}

// One half of a ring band: sixteen segments from `start`, each a 4-vertex textured strip.
void band_half(Core& c, uint32_t work, const band& b, uint32_t screen, uint32_t vertices, int32_t start, ee_f32 z,
               uint32_t colour, ee_f32 scroll) {
  const ee_f32 sx = c.ld(screen, ProjectedPoint::x), sy = c.ld(screen, ProjectedPoint::y);
  const ee_f32 zoom = c.ld(screen, ProjectedPoint::zoom);
  const int16_t slot = c.ld(work, CharacterWork::slotno);
  for (int32_t k = 0; k < kSegments; ++k) {
    // Both ends of segment k, wrapped to 16 bits: for the back half, k = 15 runs from 0xA000 to
    // 0xC000.
    const int32_t angles[2] = {(start + kSegmentTurn * k) & 0xFFFF, (start + kSegmentTurn * (k + 1)) & 0xFFFF};
    // k & 3 picks a quarter of the texture, so the texture repeats every four segments, shifted by
    // the scroll.
    const ee_f32 us[2] = {single(k & 3) * kQuarter + scroll, single((k & 3) + 1) * kQuarter + scroll};
    for (int32_t e = 0; e < 2; ++e) {
      // x follows the sine at the full radius; y only gets the cosine term scaled by 0.14 or 0.1,
      // which draws the ring flattened.
      const ee_f32 x = sx + zoom * (G_Sin(c, angles[e]) * b.radius);
      const ee_f32 p = zoom * (G_Cos(c, angles[e]) * b.radius);
      ee_f32 lower, upper;
      if (b.wide) {
        lower = wide_edge(c, sy, p, kBandLowD, zoom, false);
        upper = wide_edge(c, sy, p, kBandHighD, zoom, true);
      } else {
        lower = sy + p * kBandLow;
        upper = sy + p * kBandHigh - zoom * kBandRise;
      }
      for (int32_t edge = 0; edge < 2; ++edge) {
        // Vertex order is lower then upper at end 0, then lower then upper at end 1, making a
        // four-vertex strip.
        const uint32_t v = vertices + uint32_t(2 * e + edge) * TexStripVertex::bytes;
        c.st(v, TexStripVertex::x, x);
        c.st(v, TexStripVertex::y, edge == 0 ? lower : upper);
        c.st(v, TexStripVertex::z, z);
        c.st(v, TexStripVertex::u, us[e]);
        c.st(v, TexStripVertex::v, edge == 0 ? EE_F32_ZERO : b.v);
        c.st(v, TexStripVertex::colour, colour);
      }
    }
    // Each segment is sent on its own, so the same four vertices are rewritten sixteen times.
    nlDispStripTexTrnsl(c, 4, vertices, slot);
  }
}

void ring_band(Core& c, uint32_t work, const band& b, int32_t blend) {
  CellMain(c, work);
  guest_frame frame(c, ProjectedPoint::bytes + 4 + 4 * TexStripVertex::bytes, true);
  const uint32_t screen = frame.addr();
  // The vertices start 16 bytes after the projected point that ObjWorld2ScreenV fills.
  const uint32_t vertices = screen + 16;
  ObjWorld2ScreenV(c, work, screen);
  SetBlendingMode(c, blend);
  // The work's alpha goes in the top byte, over the current colour's RGB.
  const uint32_t colour = uint32_t(c.ld(work, CharacterWork::alpha)) << 24 | gCurrentColorGet(c);
  // acttime & 31 times 1/32 moves the texture 1/32 a field and repeats every 32 fields.
  const ee_f32 scroll = single(c.ld(work, CharacterWork::acttime) & 31) * kScroll;
  // The back half is drawn first, at the deeper value.
  band_half(c, work, b, screen, vertices, kBackStart, depth_of(c, work, kBackDepth), colour, scroll);
  band_half(c, work, b, screen, vertices, kFrontStart, depth_of(c, work), colour, scroll);
}

// Two rings about the work: the first from the centre, the second from its edge out.
struct burst {
  ee_f32 inner_edge, outer_edge;
  uint32_t colours[4];
};
void draw_burst(Core& c, uint32_t work, const burst& b) {
  guest_frame frame(c, 2 * ProjectedPoint::bytes + CircleRadii::bytes + CirclePoint::bytes, true);
  const uint32_t screen = frame.addr();
  const uint32_t radii = screen + 16;
  const uint32_t centre = radii + CircleRadii::bytes;
  ObjWorld2ScreenV(c, work, screen);
  SetBlendingMode(c, 0);
  c.st(centre, CirclePoint::x, c.ld(screen, ProjectedPoint::x));
  c.st(centre, CirclePoint::y, c.ld(screen, ProjectedPoint::y));
  // At priority + 1, shared by both rings.
  c.st(radii, CircleRadii::z, depth_of(c, work, 1));
  c.st(radii, CircleRadii::inner, EE_F32_ZERO);
  c.st(radii, CircleRadii::outer, b.inner_edge);
  // The first ring runs from 0 to inner_edge with colours 0 and 1; the second runs from inner_edge
  // to outer_edge with colours 2 and 3.
  CircleDrawHalf(c, radii, b.colours[0], b.colours[1], centre);
  c.st(radii, CircleRadii::inner, b.inner_edge);
  c.st(radii, CircleRadii::outer, b.outer_edge);
  CircleDrawHalf(c, radii, b.colours[2], b.colours[3], centre);
}
// zoom x r (x scale / 1000 when given) in double precision.
ee_f32 burst_radius(Core& c, ee_f32 zoom, ee_f64 r, int32_t scale = -1) {
  const ee_f64 z = ee_soft_fptodp(c, zoom);
  ee_f64 out = ee_soft_dpmul(c, z, r);
  // A negative scale means no scaling: zoom 1, r 50 and scale 500 give 50 x 500 / 1000 = 25.
  if (scale >= 0) {
    const ee_f64 s = ee_soft_litodp(c, scale);
    const ee_f64 scaled = ee_soft_dpmul(c, out, s);
    out = ee_soft_dpdiv(c, scaled, kThousandD);
  }
  return ee_soft_dptofp(c, out);
}

void set_vertex(Core& c, uint32_t v, ee_f32 x, ee_f32 y, ee_f32 z, uint32_t colour) {
  c.st(v, StripVertex::x, x);
  c.st(v, StripVertex::y, y);
  c.st(v, StripVertex::z, z);
  c.st(v, StripVertex::colour, colour);
}
// Direction 1 runs to x = 640; any other value runs to x = 0.
ee_f32 screen_edge(Core& c, uint32_t work) { return c.ld(work, CharacterWork::direction) == 1 ? kScreenRight : EE_F32_ZERO; }
uint32_t shadow_colour(Core& c, uint32_t w) {
  const int16_t t = c.ld(w, CharacterWork::acttime);
  const uint32_t blue = t < kShadowRampFields ? uint32_t(t * kShadowRampStep) & 0xFF : 0xFF;
  return fade(c, uint32_t(c.ld(w, CharacterWork::alpha)) << 24 | blue << 16);
}

}  // namespace

void DZBTAct_MCDraw(Core& c, uint32_t work) { ring_band(c, work, kRingBand, 1); }
void DZBTAct_SHW1_CircleDraw(Core& c, uint32_t work) { ring_band(c, work, kCircleBand, c.ld(work, CharacterWork::blendmode)); }

// A one-pixel red line from the work to its parent's point. Without a point box the end is read from
// guest address 0, as the console does.
void DZBTAct_IRLineDraw(Core& c, uint32_t work) {
  const ee_f32 sx = ObjWorld2ScreenX(c, single(c.ld(work, CharacterWork::posx)));
  const ee_f32 sy = ObjWorld2ScreenY(c, single(c.ld(work, CharacterWork::posy)));
  const work_addr parent = c.ld(work, CharacterWork::parent);
  const uint32_t box = Get_GCLEx(c, parent);
  // The parent's box point is multiplied by 100 before use in world units. Direction 1 mirrors it
  // by subtracting from posx.
  const int32_t bx = 100 * c.ld(box, GclEntry::x), by = 100 * c.ld(box, GclEntry::y);
  const int32_t px = c.ld(parent, CharacterWork::posx);
  const int32_t end_x = c.ld(work, CharacterWork::direction) == 1 ? px - bx : px + bx;
  const ee_f32 ex = ObjWorld2ScreenX(c, single(end_x));
  const ee_f32 ey = ObjWorld2ScreenY(c, single(c.ld(parent, CharacterWork::posy) + by));
  const ee_f32 z = depth_of(c, work, kLineDepth);
  guest_frame frame(c, 4 * StripVertex::bytes, true);
  const uint32_t v = frame.addr();
  set_vertex(c, v, sx, sy, z, kLineColour);
  set_vertex(c, v + StripVertex::bytes, ex, ey, z, kLineColour);
  // The same two ends one pixel to the right, so the strip is a line one pixel wide.
  set_vertex(c, v + 2 * StripVertex::bytes, sx + kPixel, sy, z, kLineColour);
  set_vertex(c, v + 3 * StripVertex::bytes, ex + kPixel, ey, z, kLineColour);
  SetBlendingMode(c, 1);
  nlDispStripTrnsl(c, 4, v);
}

void DZBT_AllowLightDraw(Core& c, uint32_t work) {
  const uint8_t a = c.ld(work, CharacterWork::alpha);
  const int16_t scale = c.ld(work, CharacterWork::scalex);
  guest_frame screen(c, ProjectedPoint::bytes, true);
  const ee_f32 zoom = ObjWorld2ScreenV(c, work, screen.addr());
  // At zoom 1 and scalex 1000 the radii are 50 and 100; scalex 500 halves them.
  const ee_f32 r1 = burst_radius(c, zoom, kFiftyD, scale);
  const ee_f32 r2 = burst_radius(c, zoom, kHundredD, scale);
  // 0.9 of the alpha, shared by colours 1 and 2 so both rings match at their seam. The rim's top
  // byte is 0, so the outer edge is fully clear.
  const uint32_t mid = uint32_t(wide_alpha(c, a, kNineTenthsD)) << 24 | kPale;
  const uint32_t c0 = fade(c, uint32_t(a) << 24 | kWhite);
  const uint32_t c1 = fade(c, mid);
  const uint32_t c2 = fade(c, mid);
  const uint32_t c3 = fade(c, kLightRim);
  draw_burst(c, work, {r1, r2, {c0, c1, c2, c3}});
}

void DZBT_AllowSplashDraw(Core& c, uint32_t work) {
  const uint8_t a = c.ld(work, CharacterWork::alpha);
  guest_frame screen(c, ProjectedPoint::bytes, true);
  const ee_f32 zoom = ObjWorld2ScreenV(c, work, screen.addr());
  const ee_f32 r1 = burst_radius(c, zoom, kFiveD);
  // Fixed radii of 5 and 22 x zoom, with no scalex.
  const ee_f32 r2 = burst_radius(c, zoom, kTwentyTwoD);
  const uint32_t c0 = fade(c, uint32_t(a) << 24 | kWhite);
  // The inner ring ends at 0.6 of the alpha, while the outer ring starts at 0.5.
  const uint32_t c1 = fade(c, uint32_t(wide_alpha(c, a, kSixTenthsD)) << 24 | kPale);
  const uint32_t c2 = fade(c, uint32_t(wide_alpha(c, a, kHalfD)) << 24 | kPale);
  const uint32_t c3 = fade(c, kSplashRim);
  draw_burst(c, work, {r1, r2, {c0, c1, c2, c3}});
}

// A band 16 x zoom pixels tall from the work to the screen's edge ahead, dark along its middle.
void DZBT_ShadowLDraw(Core& c, uint32_t work) {
  guest_frame frame(c, ProjectedPoint::bytes + 4 + 6 * StripVertex::bytes, true);
  const uint32_t screen = frame.addr();
  const uint32_t v = screen + 16;
  const ee_f32 zoom = ObjWorld2ScreenV(c, work, screen);
  SetBlendingMode(c, 0);
  const ee_f32 sx = c.ld(screen, ProjectedPoint::x), sy = c.ld(screen, ProjectedPoint::y);
  const ee_f32 e = screen_edge(c, work);
  const ee_f64 wz = ee_soft_fptodp(c, zoom);
  // The half-height is 8 x zoom, so the band runs from sy - 8z to sy + 8z.
  const ee_f64 h = ee_soft_dpmul(c, wz, kEightD);
  const ee_f64 wy = ee_soft_fptodp(c, sy);
  const ee_f64 top_d = ee_soft_dpsub(c, wy, h);
  const ee_f64 bottom_d = ee_soft_dpadd(c, wy, h);
  const ee_f32 top = ee_soft_dptofp(c, top_d), bottom = ee_soft_dptofp(c, bottom_d);
  const ee_f32 z = depth_of(c, work);
  // Clear is fade(0); dark has only the work's alpha, with zero RGB.
  const uint32_t clear = fade(c, 0);
  const uint32_t dark = fade(c, uint32_t(c.ld(work, CharacterWork::alpha)) << 24);
  const ee_f32 ys[3] = {top, sy, bottom};
  const uint32_t colours[3] = {clear, dark, clear};
  // Three rows of two vertices (top, middle, bottom) make a six-vertex strip that is dark along sy
  // and clear at both edges.
  for (uint32_t row = 0; row < 3; ++row) {
    set_vertex(c, v + (2 * row) * StripVertex::bytes, sx, ys[row], z, colours[row]);
    set_vertex(c, v + (2 * row + 1) * StripVertex::bytes, e, ys[row], z, colours[row]);
  }
  nlDispStripTrnsl(c, 6, v);
}

// A quad from the work's row and its parent's to the screen's edge, bluer as each grows older.
void DZBT_ShadowLDraw2(Core& c, uint32_t work) {
  const work_addr parent = c.ld(work, CharacterWork::parent);
  if (c.ld(work, CharacterWork::alpha) < kShadowAlphaLeast || parent == 0) return;
  guest_frame frame(c, 2 * ProjectedPoint::bytes + 8 + 4 * StripVertex::bytes, true);
  const uint32_t own = frame.addr();
  const uint32_t theirs = own + 16;
  const uint32_t v = theirs + 16;
  ObjWorld2ScreenV(c, work, own);
  ObjWorld2ScreenV(c, parent, theirs);
  SetBlendingMode(c, 0);
  const ee_f32 e = screen_edge(c, work);
  const ee_f32 z = depth_of(c, work);
  const uint32_t mine = shadow_colour(c, work);
  // Each end takes its colour from its own acttime and alpha, so the quad shades from one to the
  // other.
  const uint32_t its = shadow_colour(c, parent);
  // The work's point and the point at the screen's edge on its row, then the parent's, form a
  // four-vertex strip.
  set_vertex(c, v, c.ld(own, ProjectedPoint::x), c.ld(own, ProjectedPoint::y), z, mine);
  set_vertex(c, v + StripVertex::bytes, e, c.ld(own, ProjectedPoint::y), z, mine);
  set_vertex(c, v + 2 * StripVertex::bytes, c.ld(theirs, ProjectedPoint::x), c.ld(theirs, ProjectedPoint::y), z, its);
  set_vertex(c, v + 3 * StripVertex::bytes, e, c.ld(theirs, ProjectedPoint::y), z, its);
  nlDispStripTrnsl(c, 4, v);
}

namespace {
// The seven drawers are registered as ActFn under their own names.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, DZBTAct_MCDraw, 0),      CORE_FN_AS(ActFn, DZBTAct_SHW1_CircleDraw, 0),
    CORE_FN_AS(ActFn, DZBTAct_IRLineDraw, 0),  CORE_FN_AS(ActFn, DZBT_AllowLightDraw, 0),
    CORE_FN_AS(ActFn, DZBT_AllowSplashDraw, 0), CORE_FN_AS(ActFn, DZBT_ShadowLDraw, 0),
    CORE_FN_AS(ActFn, DZBT_ShadowLDraw2, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_dz_draw = kFunctions;
