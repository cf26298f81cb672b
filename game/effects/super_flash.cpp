// The super moves' start flash; see super_flash.h. The drawers build their shapes in the shared vertex
// list (the beam directly, the disc and the halo through the circles), so without it they draw nothing.
#include "game/effects/super_flash.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/hitstop.h"
#include "game/draw/circles.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/effects/hit_effects.h"
#include "game/object_draw/work_sprites.h"
#include "game/records/battle.h"
#include "game/runtime/frame.h"
#include "game/records/rows/poly_vertex.h"

namespace {

constexpr int32_t kBlendAdd = 1;
constexpr int32_t kDarken = 1;  // SetAnten's type: the stage darkened this field

// The beam: 16 centres, 8 steps before the fighter to 7 after, 80 x zoom a step along the diagonal;
// its half width a tenth of a step at first, narrowing by a twentieth of that each field.
constexpr int32_t kBeamFields = 15;
constexpr int32_t kBeamCentres = 16, kBeamBack = 8;
constexpr int32_t kBeamStep = 80;
constexpr int32_t kBeamVertices = 2 * kBeamCentres;
constexpr ee_f32 kTenth{0x3DCCCCCDu};
constexpr ee_f32 kTwenty{0x41A00000u};
constexpr uint32_t kBeamEdge = 0xC06060F0, kBeamCore = 0xFFFFFFFF;
constexpr uint32_t kGlowOuter = 0x008080F0, kGlowInner = 0x808080F0;
constexpr int32_t kGlowWidth = 4;  // the glow reaches four half widths out

// The disc: radius 3t + 30, its glow out to 1.7 of it; full until field 20, then fading.
constexpr int32_t kDiscFields = 35;
constexpr int32_t kHaloAt = 30;
constexpr int32_t kManySparksUntil = 10, kSparksUntil = 20;
constexpr int32_t kManySparks = 6, kFewSparks = 4;
constexpr uint32_t kDiscAlpha = 250;
constexpr int32_t kFadeFrom = 20, kFastFadeFrom = 28;
constexpr ee_f32 kSlowFade{0x3F79999Au};  // 0.975
constexpr ee_f32 kFastFade{0x3F4CCCCDu};  // 0.8
constexpr ee_f32 kGlowReach{0x3FD9999Au};  // 1.7
constexpr uint32_t kDiscCentre = 0xFFFFFF, kDiscEdge = 0xC0C0FF, kClearBlue = 0x008080FF;

// The halo: radius 5t + 130, bright there and fading to 0.85 of it inside and 1.2 outside; its alpha
// from 120 down by 110 / 40 a field.
constexpr int32_t kHaloFields = 40;
constexpr uint32_t kHaloColour = 0x78CFCFFF;
constexpr ee_f32 kHaloInside{0x3F59999Au};   // 0.85
constexpr ee_f32 kHaloOutside{0x3F99999Au};  // 1.2

ee_f32 single(int32_t i) { return ee_fpu_cvt_s_w(i); }

uint32_t vertex_list(Core& c) { return c.ld_u32(core_addr(c, brc_sym_PolyEffVertex)); }

constexpr field_array<StripVertex, POLY_EFF_VERTICES> kListVertex{0};

void mark_deleted(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

// What every flash effect does each field it runs: its drawer in place and the stage dark.
void flash_field(Core& c, uint32_t work, void (*drawer)(Core&, uint32_t)) {
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, drawer));
  SetAnten(c, work, kDarken);
}

void delete_after(Core& c, uint32_t work, int32_t fields) {
  if (c.ld(work, CharacterWork::acttime) >= fields) mark_deleted(c, work);
}

// The drawers' frame: the work's screen point and the zoom, and a radius record for the circles.
struct flash_frame {
  guest_frame frame;
  uint32_t screen, radii;
  ee_f32 zoom;
  flash_frame(Core& c, uint32_t work)
      : frame(c, 16 + CircleRadii::bytes, true), screen(frame.addr()), radii(frame.addr(16)),
        zoom(ObjWorld2ScreenV(c, work, screen)) {}
};

void ring(Core& c, const flash_frame& f, ee_f32 inner, ee_f32 outer, uint32_t inner_colour, uint32_t outer_colour) {
  c.st(f.radii, CircleRadii::inner, inner);
  c.st(f.radii, CircleRadii::outer, outer);
  CircleDraw(c, f.radii, inner_colour, outer_colour, f.screen);
}

}  // namespace

void KAKUSEI(Core& c, uint32_t work) {
  SetAnten(c, work, kDarken);
  auto w = c.record<CharacterWork>(work);
  const uint16_t stops = uint16_t(w.ld(CharacterWork::actwork));
  const int32_t own = 2 * (stops & 0xFF), other = 2 * (stops >> 8);
  if (w.ld(CharacterWork::side) == 0) SetForceStopTime(c, own, other);
  else SetForceStopTime(c, other, own);
  EffectCreate_ActNo(c, work, SUPER_FLASH_KIND, 0, SUPER_FLASH_BEAM);
  EffectCreate_ActNo(c, work, SUPER_FLASH_KIND, 0, SUPER_FLASH_DISC);
  EffectCreate_ActNo(c, work, EFFECT_HIT_SPARK, 0, SUPER_FLASH_RING);
  mark_deleted(c, work);
}

void KAKUSEI2(Core& c, uint32_t work) {
  flash_field(c, work, KakuseiEffectDraw2);
  delete_after(c, work, kBeamFields);
}

void KAKUSEI3(Core& c, uint32_t work) {
  flash_field(c, work, KakuseiEffectDraw3);
  auto w = c.record<CharacterWork>(work);
  const int16_t t = w.ld(CharacterWork::acttime);
  // Once, whether or not the disc stands in hit stop.
  if (w.ld(CharacterWork::actflags) == 0 && t == kHaloAt) {
    EffectCreate_ActNo(c, work, SUPER_FLASH_KIND, 0, SUPER_FLASH_HALO);
    w.st(CharacterWork::actflags, uint8_t(1));
  }
  if (t >= kDiscFields) {
    mark_deleted(c, work);
    return;
  }
  if (IsHitStop(c, work) != 0) return;
  const int32_t sparks = t <= kManySparksUntil ? kManySparks : t <= kSparksUntil ? kFewSparks : 0;
  for (int32_t i = 0; i < sparks; ++i) EffectCreate_ActNo(c, work, EFFECT_HIT_SPARK, 0, SUPER_FLASH_SPARK);
}

void KAKUSEI4(Core& c, uint32_t work) {
  flash_field(c, work, KakuseiEffectDraw4);
  delete_after(c, work, kHaloFields);
}

void KakuseiEffectDraw2(Core& c, uint32_t work) {
  SetBlendingMode(c, kBlendAdd);
  const uint32_t list = vertex_list(c);
  if (list == 0) return;
  auto w = c.record<CharacterWork>(work);
  const int16_t t = w.ld(CharacterWork::acttime);
  const ee_f32 half = kTenth - single(t) * kTenth / kTwenty;
  guest_frame frame(c, 16, true);
  const ee_f32 zoom = ObjWorld2ScreenV(c, work, frame.addr());
  const ee_f32 x = c.ld(frame.addr(), ProjectedPoint::x);
  const ee_f32 y = c.ld(frame.addr(), ProjectedPoint::y);
  // Down to the right for facing 0, down to the left for facing 1.
  const ee_f32 step_x = single(w.ld(CharacterWork::direction) == 1 ? -kBeamStep : kBeamStep) * zoom;
  const ee_f32 step_y = single(kBeamStep) * zoom;
  const ee_f32 across_x = half * step_y, across_y = half * step_x;  // (P, -Q) is across the beam
  const ee_f32 depth = single(w.ld(CharacterWork::priority));
  const uint32_t faded_edge = gStripGetFadeColor(c, kBeamEdge);
  const uint32_t faded_outer = gStripGetFadeColor(c, kGlowOuter);
  const uint32_t faded_inner = gStripGetFadeColor(c, kGlowInner);
  const ee_f32 glow_x = single(kGlowWidth) * across_x, glow_y = single(kGlowWidth) * across_y;
  // The core's two strips run from an edge in to the centre line, one either side; the glow's from
  // four half widths out in to the core's edge.
  struct strip {
    int32_t side;  // +1: the centre + (P, -Q) side, -1 the other
    bool glow;
    uint32_t out_colour, in_colour;
  };
  const uint32_t edge = RGBConv2(c, faded_edge), core = RGBConv2(c, kBeamCore);
  const uint32_t outer = RGBConv2(c, faded_outer), inner = RGBConv2(c, faded_inner);
  const strip strips[4] = {{1, false, edge, core}, {-1, false, edge, core}, {1, true, outer, inner}, {-1, true, outer, inner}};
  // The vertex `side` times (dx, -dy) off the centre (cx, cy), or the centre itself for side 0.
  auto put = [&](uint32_t v, ee_f32 cx, ee_f32 cy, int32_t side, ee_f32 dx, ee_f32 dy, uint32_t colour) {
    auto r = c.record<StripVertex>(v);
    r.st(StripVertex::x, side == 0 ? cx : side > 0 ? cx + dx : cx - dx);
    r.st(StripVertex::y, side == 0 ? cy : side > 0 ? cy - dy : cy + dy);
    r.st(StripVertex::z, depth);
    r.st(StripVertex::colour, colour);
  };
  for (const strip& s : strips) {
    for (int32_t k = 0; k < kBeamCentres; ++k) {
      const ee_f32 u = single(k - kBeamBack);
      const ee_f32 cx = x + step_x * u;
      const ee_f32 cy = y + step_y * u;
      const uint32_t even = kListVertex.at(uint32_t(2 * k)).in(list);
      const uint32_t odd = kListVertex.at(uint32_t(2 * k + 1)).in(list);
      if (s.glow) {
        put(even, cx, cy, s.side, glow_x, glow_y, s.out_colour);
        put(odd, cx, cy, s.side, across_x, across_y, s.in_colour);
      } else {
        put(even, cx, cy, s.side, across_x, across_y, s.out_colour);
        put(odd, cx, cy, 0, across_x, across_y, s.in_colour);
      }
    }
    nlcDispStripTrnsl(c, kBeamVertices, list);
  }
}

void KakuseiEffectDraw3(Core& c, uint32_t work) {
  SetBlendingMode(c, kBlendAdd);
  if (vertex_list(c) == 0) return;
  const int16_t t = c.ld(work, CharacterWork::acttime);
  uint32_t a = kDiscAlpha;
  for (int32_t n = kFadeFrom; n < t; ++n)
    a = uint32_t(ee_fpu_cvt_w_s(single(int32_t(a)) * (n < kFastFadeFrom ? kSlowFade : kFastFade)));
  const flash_frame f(c, work);
  c.st(f.radii, CircleRadii::z, single(c.ld(work, CharacterWork::priority)) - EE_F32_ONE);
  const ee_f32 r = single(3 * t + 30) * f.zoom;
  const uint32_t centre = gStripGetFadeColor(c, a << 24 | kDiscCentre);
  const uint32_t edge = gStripGetFadeColor(c, (a << 24) + kDiscEdge);
  ring(c, f, EE_F32_ZERO, r, centre, edge);
  const uint32_t clear = gStripGetFadeColor(c, kClearBlue);
  ring(c, f, r, kGlowReach * r, edge, clear);
}

void KakuseiEffectDraw4(Core& c, uint32_t work) {
  SetBlendingMode(c, kBlendAdd);
  if (vertex_list(c) == 0) return;
  const int16_t t = c.ld(work, CharacterWork::acttime);
  const uint32_t fading = uint32_t(core_div_s32(110 * t, 40)) << 24;
  const flash_frame f(c, work);
  c.st(f.radii, CircleRadii::z, single(c.ld(work, CharacterWork::priority)) - single(2));
  const ee_f32 r = single(5 * t + 130) * f.zoom;
  const uint32_t bright = gStripGetFadeColor(c, kHaloColour - fading);
  const uint32_t clear = gStripGetFadeColor(c, kClearBlue);
  ring(c, f, r, kHaloInside * r, bright, clear);
  ring(c, f, r, kHaloOutside * r, bright, clear);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, KAKUSEI, 0x1538D0),
    CORE_FN_AS(ActFn, KAKUSEI2, 0x153998),
    CORE_FN_AS(ActFn, KAKUSEI3, 0x1539E8),
    CORE_FN_AS(ActFn, KAKUSEI4, 0x153B90),
    CORE_FN_AS(ActFn, KakuseiEffectDraw2, 0x1580C8),
    CORE_FN_AS(ActFn, KakuseiEffectDraw3, 0x158480),
    CORE_FN_AS(ActFn, KakuseiEffectDraw4, 0x158680),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_super_flash = kFunctions;
