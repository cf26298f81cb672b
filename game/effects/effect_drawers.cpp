// The common hit effects' drawers: flat shapes built each field around the work's screen point in
// place of its sprite (a tapered blade, a thin bar and a growing bar of the work's picture, glowing
// discs with a textured ring, splash dots with a halo, the lightning's centre and the ripple's
// ellipse). Apart from the blend mode they leave, they change nothing but the draw list.
#include "game/effects/effect_drawers.h"

#include "game/draw/circles.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/cells.h"
#include "game/draw/matrix.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/object_draw/work_sprites.h"
#include "game/records/battle.h"
#include "game/runtime/frame.h"
#include "game/effects/rows/effect_drawers.h"
#include "game/records/rows/poly_vertex.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlendPlain = 0, kBlendAdd = 1;
constexpr ee_f32 kRippleInner{0x3F333333u};  // 0.7: the ripple's inner ellipse against its outer
constexpr ee_f32 kRippleDepth{0x43480000u};  // 200.0, whatever the work's depth
constexpr ee_f32 kCentreAlphaStep{0x43C80000u};  // 400.0, then a sixteenth: 25 a field
constexpr ee_f32 kSixteenth{0x3D800000u};
constexpr ee_f32 kTenth{0x3DCCCCCDu};       // 0.1
constexpr ee_f32 kTwentieth{0x3D4CCCCDu};   // 0.05
constexpr ee_f32 kQuarter{0x3E800000u};     // 0.25
constexpr ee_f32 kThreeQuarters{0x3F400000u};
constexpr ee_f32 kOneAndAHalf{0x3FC00000u};  // the sky dash splash's dot, 1.5 pixels before the zoom
constexpr int32_t kBladeVertices = 10;
constexpr int32_t kBarVertices = 4;
constexpr int16_t kBarGrowthFields = 20;     // the growing bar's fields before it swells
constexpr ee_f32 kFourFifths{0x3F4CCCCDu};  // 0.8
constexpr ee_f32 kSwellNear{0x403F5C29u};   // 2.99
constexpr ee_f32 kSwellPull{0x402CCCCDu};   // 2.7
constexpr ee_f32 kBarAlphaStep{0x40CCCCCDu};  // 6.4

ee_f32 single(int32_t i) { return ee_fpu_cvt_s_w(i); }

// The shapes draw into the shared vertex list; with none there is nothing to draw.
bool has_vertex_list(Core& c) { return c.ld_u32(core_addr(c, brc_sym_PolyEffVertex)) != 0; }

// The drawers' frame: the work's screen point (a shape's centre) and the zoom, and the radius record.
struct shape_frame {
  guest_frame frame;
  uint32_t screen, radii;
  ee_f32 zoom;
  shape_frame(Core& c, uint32_t work)
      : frame(c, 16 + CircleRadii::bytes, true), screen(frame.addr()), radii(screen + 16),
        zoom(ObjWorld2ScreenV(c, work, screen)) {}
};

ee_f32 depth_of(Core& c, uint32_t work, int32_t offset) {
  return single(c.ld(work, CharacterWork::priority)) + single(offset);
}

void radii(Core& c, uint32_t record, ee_f32 inner, ee_f32 outer) {
  c.st(record, CircleRadii::inner, inner);
  c.st(record, CircleRadii::outer, outer);
}

// A disc of radius (2t + r0) x zoom and a ring of the work's picture round it, w x zoom wide, both in
// white at the alpha the table gives for the act's field.
void disc_with_ring(Core& c, uint32_t work, uint32_t alphas, int32_t r0, int32_t w) {
  if (!has_vertex_list(c)) return;
  const int16_t t = c.ld(work, CharacterWork::acttime);
  const uint32_t a = c.ld_u8(alphas + uint32_t(t));
  const uint32_t colour = gStripGetFadeColor(c, a << 24 | kWhite);
  const shape_frame f(c, work);
  SetBlendingMode(c, kBlendAdd);
  c.st(f.radii, CircleRadii::z, depth_of(c, work, -2));
  const ee_f32 r = single(2 * t + r0) * f.zoom;
  radii(c, f.radii, EE_F32_ZERO, r);
  CircleDraw(c, f.radii, colour, colour, f.screen);
  radii(c, f.radii, r, r + single(w) * f.zoom);
  CircleDrawTex(c, f.radii, colour, f.screen, c.ld(work, CharacterWork::cellbase));
  SetBlendingMode(c, kBlendPlain);
}

// A splash dot: a small disc of radius rc x zoom from `centre` to `edge`, and a halo out to 10 x zoom
// from `inner` to `outer`, one depth behind the work.
struct splash_colours {
  uint32_t centre, edge, inner, outer;
};
void splash(Core& c, uint32_t work, int32_t blend, ee_f32 rc, const splash_colours& k) {
  if (!has_vertex_list(c)) return;
  const shape_frame f(c, work);
  SetBlendingMode(c, blend);
  c.st(f.radii, CircleRadii::z, depth_of(c, work, 1));
  const ee_f32 core = rc * f.zoom;
  radii(c, f.radii, EE_F32_ZERO, core);
  const uint32_t centre = gStripGetFadeColor(c, k.centre);
  const uint32_t edge = gStripGetFadeColor(c, k.edge);
  CircleDrawHalf(c, f.radii, centre, edge, f.screen);
  radii(c, f.radii, core, single(10) * f.zoom);
  const uint32_t inner = gStripGetFadeColor(c, k.inner);
  const uint32_t outer = gStripGetFadeColor(c, k.outer);
  CircleDrawHalf(c, f.radii, inner, outer, f.screen);
}

// The shapes turned about Z: a local point through the current matrix into a vertex, then moved to
// the screen point.
void turned_vertex(Core& c, uint32_t point, uint32_t vertex, ee_f32 x, ee_f32 y, ee_f32 sx, ee_f32 sy) {
  c.st(point, Point4::x, x);
  c.st(point, Point4::y, y);
  c.st(point, Point4::z, EE_F32_ZERO);
  nlCalcPoint(c, point, vertex);
  auto v = c.record<TexStripVertex>(vertex);
  v.st(TexStripVertex::x, v.ld(TexStripVertex::x) + sx);
  v.st(TexStripVertex::y, v.ld(TexStripVertex::y) + sy);
}

}  // namespace

void HitEff172Draw(Core& c, uint32_t work) {
  CellMain(c, work);
  const shape_frame f(c, work);
  guest_frame frame(c, Point4::bytes, true);
  const uint32_t point = frame.addr();
  auto w = c.record<CharacterWork>(work);
  const uint32_t a = w.ld(CharacterWork::alpha);
  const uint32_t colour = gStripGetFadeColor(c, a << 24 | kWhite);
  // The raw y scale: 0 makes a point, a negative scale a blade pointing the other way.
  const ee_f32 ys = single(w.ld(CharacterWork::scaley));
  const ee_f32 thousand = single(1000);
  const ee_f32 g = single(160) * f.zoom * ys / thousand;
  const ee_f32 h = single(32) * f.zoom * ys / thousand;
  const ee_f32 across[5] = {kTenth, kTwentieth, EE_F32_ZERO, -kTwentieth, -kTenth};
  nlUnitMatrix(c);
  nlRotateAZ(c, uint32_t(int32_t(w.ld(CharacterWork::angle))));
  const uint32_t blade = core_addr(c, brc_sym_BladeVerts);
  const ee_f32 sx = c.ld(f.screen, ProjectedPoint::x);
  const ee_f32 sy = c.ld(f.screen, ProjectedPoint::y);
  const ee_f32 depth = depth_of(c, work, 0);
  for (int32_t k = 0; k < kBladeVertices; ++k) {
    const ee_f32 length = (k & 1) == 0 ? g : h;
    const uint32_t v = TexStripVertex::bytes * uint32_t(k) + blade;
    turned_vertex(c, point, v, across[k / 2] * length, length, sx, sy);
    c.st(v, TexStripVertex::colour, colour);
    c.st(v, TexStripVertex::z, depth);
  }
  SetBlendingMode(c, kBlendAdd);
  nlDispStripTexTrnsl(c, kBladeVertices, blade, w.ld(CharacterWork::slotno));
}

void HitEff174Draw(Core& c, uint32_t work) {
  const shape_frame f(c, work);
  constexpr uint32_t size_room = 16;  // the texture's size, the point and the vertices 16-byte aligned
  static_assert(SlotSize::bytes <= size_room);
  guest_frame frame(c, size_room + Point4::bytes + kBarVertices * TexStripVertex::bytes, true);
  const uint32_t size = frame.addr();
  const uint32_t point = frame.addr(size_room);
  const uint32_t bar = frame.addr(size_room + Point4::bytes);
  auto w = c.record<CharacterWork>(work);
  const int16_t slot = w.ld(CharacterWork::cellbase);
  PXF_GetSize(c, slot, SlotSize::width.in(size), SlotSize::height.in(size));
  const ee_f32 tw = single(c.ld(size, SlotSize::width));
  const ee_f32 th = single(c.ld(size, SlotSize::height));
  const int16_t t = w.ld(CharacterWork::acttime);
  // The x scale is the bar's length in pixels here, not thousandths.
  const ee_f32 s = kQuarter * single(t) + single(2);
  const ee_f32 length = f.zoom * single(w.ld(CharacterWork::scalex));
  const ee_f32 near = kTenth * s * length;
  const ee_f32 far = s * length;
  const ee_f32 half = single(3) * f.zoom;
  nlUnitMatrix(c);
  nlRotateAZ(c, uint32_t(w.ld(CharacterWork::actwork) & 0xFF) * 256);
  const ee_f32 sx = c.ld(f.screen, ProjectedPoint::x);
  const ee_f32 sy = c.ld(f.screen, ProjectedPoint::y);
  const ee_f32 depth = depth_of(c, work, -2);
  const uint32_t colour = gStripGetFadeColor(c, kWhite);
  const ee_f32 ends[kBarVertices] = {near, near, far, far};
  const ee_f32 sides[kBarVertices] = {half, -half, half, -half};
  const ee_f32 us[kBarVertices] = {EE_F32_ZERO, kThreeQuarters * tw, EE_F32_ZERO, kThreeQuarters * tw};
  const ee_f32 vs[kBarVertices] = {th, th, kQuarter * th, kQuarter * th};
  for (uint32_t k = 0; k < uint32_t(kBarVertices); ++k) {
    const uint32_t v = bar + TexStripVertex::bytes * k;
    turned_vertex(c, point, v, ends[k], sides[k], sx, sy);
    auto r = c.record<TexStripVertex>(v);
    r.st(TexStripVertex::z, depth);
    r.st(TexStripVertex::u, us[k]);
    r.st(TexStripVertex::v, vs[k]);
    r.st(TexStripVertex::colour, colour);
  }
  SetBlendingMode(c, kBlendAdd);
  nlsDispStripTexTrnsl(c, kBarVertices, bar, slot);
  SetBlendingMode(c, kBlendPlain);
}

// No act installs it; a work whose draw function the game's data sets to it draws this. Up to field 20
// the bar runs from (2t + 20) to (40t + 150) x zoom x (x scale / 1000), 10 x zoom either side; then
// it swells to k (u + 12) x zoom either side, u = t - 10, k = 0.8u + 1, reaching from
// (2.99 - 2.7 / k^2) to 3 times zoom x (x scale). White, its alpha falling by 6.4 a field, unfaded.
void HitEff172Draw2(Core& c, uint32_t work) {
  CellMain(c, work);
  const shape_frame f(c, work);
  guest_frame frame(c, Point4::bytes + kBarVertices * TexStripVertex::bytes, true);
  const uint32_t point = frame.addr();
  const uint32_t bar = frame.addr(Point4::bytes);
  auto w = c.record<CharacterWork>(work);
  const int16_t t = w.ld(CharacterWork::acttime);
  const ee_f32 length = f.zoom * single(w.ld(CharacterWork::scalex));
  ee_f32 near, far, half;
  if (t <= kBarGrowthFields) {
    const ee_f32 unit = length / single(1000);
    near = single(2 * t + 20) * unit;
    far = single(40 * t + 150) * unit;
    half = single(10) * f.zoom;
  } else {
    const int32_t u = t - 10;
    const ee_f32 k = kFourFifths * single(u) + single(1);
    half = k * single(u + 12) * f.zoom;
    near = (kSwellNear - kSwellPull / (k * k)) * length;
    far = single(3) * length;
  }
  nlUnitMatrix(c);
  nlRotateAZ(c, uint32_t(int32_t(w.ld(CharacterWork::angle))));
  const ee_f32 sx = c.ld(f.screen, ProjectedPoint::x);
  const ee_f32 sy = c.ld(f.screen, ProjectedPoint::y);
  const ee_f32 depth = depth_of(c, work, -2);
  const uint32_t fall = uint32_t(ee_fpu_cvt_w_s(kBarAlphaStep * single(t)));
  const uint32_t colour = (255 - fall) << 24 | kWhite;
  const ee_f32 ends[kBarVertices] = {near, near, far, far};
  const ee_f32 sides[kBarVertices] = {half, -half, half, -half};
  const ee_f32 us[kBarVertices] = {EE_F32_ZERO, kThreeQuarters, EE_F32_ZERO, kThreeQuarters};
  const ee_f32 vs[kBarVertices] = {EE_F32_ONE, EE_F32_ONE, kQuarter, kQuarter};
  for (uint32_t i = 0; i < uint32_t(kBarVertices); ++i) {
    const uint32_t v = bar + TexStripVertex::bytes * i;
    turned_vertex(c, point, v, ends[i], sides[i], sx, sy);
    auto r = c.record<TexStripVertex>(v);
    r.st(TexStripVertex::z, depth);
    r.st(TexStripVertex::u, us[i]);
    r.st(TexStripVertex::v, vs[i]);
    r.st(TexStripVertex::colour, colour);
  }
  SetBlendingMode(c, kBlendAdd);
  nlDispStripTexTrnsl(c, kBarVertices, bar, w.ld(CharacterWork::cellbase));
  SetBlendingMode(c, kBlendPlain);
}

void HitEff173Draw(Core& c, uint32_t work) { disc_with_ring(c, work, core_addr(c, brc_sym_DiscAlpha173), 30, 70); }

void HitEff175Draw(Core& c, uint32_t work) { disc_with_ring(c, work, core_addr(c, brc_sym_DiscAlpha175), 25, 40); }

void HitEffSlashSplashDraw(Core& c, uint32_t work) {
  const uint32_t a = c.ld(work, CharacterWork::alpha);
  splash(c, work, kBlendAdd, single(2), {a << 24 | 0xFF8080, a << 24 | 0xFF0000, (a >> 1) << 24 | 0xFF0000, 0xFF0000});
}

void HitEffHandFightSplashDraw(Core& c, uint32_t work) {
  const uint32_t a = c.ld(work, CharacterWork::alpha);
  splash(c, work, kBlendPlain, single(1), {a << 24 | kWhite, a << 24 | kWhite, (a >> 1) << 24 | kWhite, kWhite});
}

// No act installs it; a work whose draw function the game's data sets to it draws this.
void HitEffSDashSplashDraw(Core& c, uint32_t work) {
  const uint32_t a = c.ld(work, CharacterWork::alpha);
  splash(c, work, kBlendAdd, kOneAndAHalf,
         {a << 24 | 0xC0C0FF, (a >> 1) << 24 | 0x8080FF, (a >> 1) << 24 | 0x4040FF, 0x0000FF});
}

void LightningCenterEffectDraw(Core& c, uint32_t work) {
  if (!has_vertex_list(c)) return;
  const int16_t t = c.ld(work, CharacterWork::acttime);
  const uint32_t fading = uint32_t(ee_fpu_cvt_w_s(single(16 - t) * kCentreAlphaStep * kSixteenth));
  const uint32_t a = fading < 255 ? fading : 255;
  const uint32_t colour = gStripGetFadeColor(c, a << 24 | kWhite);
  const shape_frame f(c, work);
  SetBlendingMode(c, kBlendAdd);
  c.st(f.radii, CircleRadii::z, depth_of(c, work, -3));
  const ee_f32 core = single(60) * f.zoom;
  radii(c, f.radii, EE_F32_ZERO, core);
  CircleDrawHalf(c, f.radii, colour, colour, f.screen);
  radii(c, f.radii, core, single(120) * f.zoom);
  const uint32_t blue = gStripGetFadeColor(c, 0x0000FF);
  CircleDrawHalf(c, f.radii, colour, blue, f.screen);
}

void HamonEffectDraw(Core& c, uint32_t work) {
  if (!has_vertex_list(c)) return;
  const int16_t t = c.ld(work, CharacterWork::acttime);
  const shape_frame f(c, work);
  const ee_f32 rx = single(12 * t + 60) * f.zoom;
  const ee_f32 ry = single(3 * t + 15) * f.zoom;
  auto r = c.record<CircleRadii>(f.radii);
  r.st(CircleRadii::inner_x, rx * kRippleInner);
  r.st(CircleRadii::inner, ry * kRippleInner);
  r.st(CircleRadii::z, kRippleDepth);
  r.st(CircleRadii::outer_x, rx);
  r.st(CircleRadii::outer, ry);
  SetBlendingMode(c, kBlendPlain);
  const uint32_t u = uint32_t(core_div_s32(255 * t, 32));
  const uint32_t inner = gStripGetFadeColor(c, ((255 - u) / 4) << 24 | 0xFF0000);
  const uint32_t outer = gStripGetFadeColor(c, (255 - u) << 24 | 0xFFFF00);
  EllipseDraw(c, f.radii, inner, outer, f.screen);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, HitEff172Draw, 0x156000),
    CORE_FN_AS(ActFn, HitEff172Draw2, 0x1561C0),
    CORE_FN_AS(ActFn, HitEff173Draw, 0x156458),
    CORE_FN_AS(ActFn, HitEff174Draw, 0x1565B8),
    CORE_FN_AS(ActFn, HitEff175Draw, 0x1567F0),
    CORE_FN_AS(ActFn, HitEffSlashSplashDraw, 0x156950),
    CORE_FN_AS(ActFn, HitEffHandFightSplashDraw, 0x156A70),
    CORE_FN_AS(ActFn, HitEffSDashSplashDraw, 0x1577B8),
    CORE_FN_AS(ActFn, LightningCenterEffectDraw, 0x155E88),
    CORE_FN_AS(ActFn, HamonEffectDraw, 0x154F48),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_effect_drawers = kFunctions;
