// The common hit effects' drawers: flat shapes built each field around the work's screen point in
// place of its sprite (glowing discs with a textured ring, splash dots with a halo, the lightning's
// centre and the ripple's ellipse). Apart from the blend mode they leave, they change nothing but the
// draw list.
#include "game/effects/effect_drawers.h"

#include "game/draw/circles.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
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

}  // namespace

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
    CORE_FN_AS(ActFn, HitEff173Draw, 0x156458),
    CORE_FN_AS(ActFn, HitEff175Draw, 0x1567F0),
    CORE_FN_AS(ActFn, HitEffSlashSplashDraw, 0x156950),
    CORE_FN_AS(ActFn, HitEffHandFightSplashDraw, 0x156A70),
    CORE_FN_AS(ActFn, LightningCenterEffectDraw, 0x155E88),
    CORE_FN_AS(ActFn, HamonEffectDraw, 0x154F48),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_effect_drawers = kFunctions;
