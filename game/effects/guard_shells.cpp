// The perfect-guard shells and the recovery ring; see guard_shells.h.
#include "game/effects/guard_shells.h"

#include <array>

#include "game/records/battle.h"
#include "game/draw/circles.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/matrix.h"
#include "game/draw/packet.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/object_draw/work_sprites.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/guard_shells.h"
#include "game/records/rows/poly_vertex.h"

namespace {

// The band record the circles take, whole as these routines write it: two points whose second and
// third words are a radius and a depth (the first band edge, then the second).
struct ShellBand : brc_record<ShellBand> {
  static constexpr field<ee_f32> radius1{4};
  static constexpr field<ee_f32> depth1{8};
  static constexpr field<ee_f32> radius2{20};
  static constexpr field<ee_f32> depth2{24};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(ShellBand, radius1, depth1, radius2, depth2);
static_assert(ShellBand::radius1.off == CircleRadii::inner.off && ShellBand::radius2.off == CircleRadii::outer.off &&
              ShellBand::depth1.off == CircleRadii::z.off);

constexpr std::array<uint32_t, SHELL_COLOURS> kShellColours = {
    0x20FF00, 0x00FF00, 0x00FF20, 0x00FF40, 0x00FF60, 0x00FF80, 0x00FF60, 0x00FF40,
    0x00FF20, 0x00FF00, 0x20FF00, 0x40FF00, 0x60FF00, 0x80FF00, 0x60FF00, 0x40FF00,
};
constexpr auto kShellColourBytes = le_bytes(kShellColours);

// The spinning shell: twelve circles of 33 points (a point every 2048 steps, the last on the first),
// each turned by (i + t) about X and five times that about Y; circle i fills the vertex list's slots of
// its parity, so after each circle but the first the list is the strip between it and the one before.
constexpr uint32_t kRings = 12;
constexpr uint32_t kRingPoints = 33;
constexpr uint32_t kRingVertices = 2 * kRingPoints;
constexpr int32_t kPointStep = 2048;
constexpr int32_t kPointMask = 0xF800;
constexpr uint32_t kTiltMask = 0x7F, kTiltStep = 512;
constexpr uint32_t kSpinFactor = 5, kSpinMask = 0xFF, kSpinStep = 256;
constexpr uint32_t kLastRing = kRings - 1;
constexpr uint32_t kGreen = 0x60FF60;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLastRingAlpha = 0x70;  // GS scale
constexpr uint32_t kRingAlphaStep = 3, kFlashAlphaStep = 6;
constexpr ee_f64 kShellNear{0x4020000000000000ull};   // 8.0
constexpr ee_f64 kShellDepthScale{0x4024000000000000ull};  // 10.0

// The disappearing ring: 5 % of the size wider a field, its inner edge at 35, 50, 65, 80 and then 95
// % of the outer, its green alpha 12 less a field.
constexpr int32_t kSpreadDivisor = 20;
constexpr int32_t kInnerStart = 35, kInnerStep = 15, kInnerLastGrowing = 3, kInnerLate = 95;
constexpr int32_t kPercent = 100;
constexpr uint32_t kFadeAlphaStart = 0xC0, kFadeAlphaStep = 12;
constexpr ee_f32 kVanishDepth{0x41400000u};  // 12.0

// The recovery ring: D = 60 + 6t pixels, a band from 0.95 D to D and a rim from D + 2 back to D.
constexpr int32_t kRecoveryStart = 60, kRecoveryGrowth = 6, kRimWidth = 2;
constexpr ee_f64 kRecoveryInner{0x3FEE666666666666ull};  // 0.95
constexpr ee_f32 kRecoveryDepth{0x41200000u};            // 10.0

// The flat shell: four pairs a fifth of a turn's fiftieth apart, sweeping with the animation counter;
// while it flashes, seventeen pairs over half a turn.
constexpr int32_t kSweepTurn = 65536, kSweepStart = 131072, kSweepSteps = 40;
constexpr uint32_t kSweepMask = 15;
constexpr int32_t kSweepGap = 0x666;
constexpr uint32_t kSweepPairs = 4;
constexpr uint32_t kSweepAlpha[kSweepPairs] = {0x00, 0x60, 0x30, 0x00};
constexpr uint32_t kFlashPairs = 17;
constexpr uint32_t kFlatFlashAlpha = 0x40, kFlatFlashStep = 4;
constexpr ee_f32 kFlatDepth{0x41200000u};  // 10.0

ee_f32 single(int32_t i) { return ee_fpu_cvt_s_w(i); }

uint32_t vertex_list(Core& c) { return c.ld_u32(core_addr(c, brc_sym_PolyEffVertex)); }

// 0x00RRGGBB into GS order with a GS alpha.
uint32_t gs(uint32_t rgb, uint32_t alpha) {
  return alpha << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

uint32_t ring_colour(Core& c, uint32_t table, uint32_t i, uint32_t k, int16_t flash) {
  if (i == kLastRing) return gs(flash < 1 ? kGreen : kWhite, kLastRingAlpha);
  if (flash >= 1) return gs(kWhite, kFlashAlphaStep * i);
  return gs(c.ld(table, ShellColours::colour.at((i + k) & (SHELL_COLOURS - 1))), kRingAlphaStep * i);
}

// The depth of a turned shell point: the priority 8 nearer, then a tenth of its z, in doubles.
ee_f32 shell_depth(Core& c, int16_t priority, ee_f32 z) {
  const ee_f64 p = ee_soft_litodp(c, priority);
  const ee_f64 base = ee_soft_dpsub(c, p, kShellNear);
  const ee_f64 zd = ee_soft_fptodp(c, z);
  const ee_f64 lift = ee_soft_dpdiv(c, zd, kShellDepthScale);
  const ee_f64 depth = ee_soft_dpadd(c, base, lift);
  return ee_soft_dptofp(c, depth);
}

// The frame of the band routines: the work's screen point (the bands' centre, and the zoom) and the
// band record after it.
struct band_frame {
  guest_frame frame;
  uint32_t screen, record;
  ee_f32 zoom;
  band_frame(Core& c, uint32_t work)
      : frame(c, ProjectedPoint::bytes + 4 + ShellBand::bytes, true),
        screen(frame.addr()),
        record(screen + 16),
        zoom(ObjWorld2ScreenV(c, work, screen)) {}
};

// A band between two radii around the screen point, both edges at one depth.
void band(Core& c, uint32_t record, ee_f32 r1, ee_f32 r2, ee_f32 depth, uint32_t colour1, uint32_t colour2,
          uint32_t centre) {
  auto b = c.record<ShellBand>(record);
  b.st(ShellBand::radius1, r1);
  b.st(ShellBand::depth1, depth);
  b.st(ShellBand::radius2, r2);
  b.st(ShellBand::depth2, depth);
  CircleDraw(c, record, colour1, colour2, centre);
}

// One pair of the flat shell: (x + dx, y - dy) and (x + dx, y + dy), dx mirrored facing -x.
void flat_pair(Core& c, uint32_t v, ee_f32 x, ee_f32 y, ee_f32 r, int32_t a, bool mirrored, uint32_t colour) {
  const ee_f32 co = G_Cos(c, a);
  const ee_f32 s = G_Sin(c, a);
  const ee_f32 along = r * co;
  const ee_f32 dx = mirrored ? -along : along;
  const ee_f32 dy = r * s;
  auto up = c.record<StripVertex>(v);
  up.st(StripVertex::x, x + dx);
  up.st(StripVertex::y, y - dy);
  up.st(StripVertex::colour, colour);
  auto down = c.record<StripVertex>(v + StripVertex::bytes);
  down.st(StripVertex::x, x + dx);
  down.st(StripVertex::y, y + dy);
  down.st(StripVertex::colour, colour);
}

}  // namespace

void PerfectGuardEffectDraw(Core& c, uint32_t work) {
  const uint32_t list = vertex_list(c);
  if (list == 0) return;
  guest_frame frame(c, ProjectedPoint::bytes + 4 + Point4::bytes, true);
  const uint32_t screen = frame.addr();
  const uint32_t point = screen + 16;
  const ee_f32 zoom = ObjWorld2ScreenV(c, work, screen);
  const ee_f32 sx = c.ld(screen, ProjectedPoint::x);
  const ee_f32 sy = c.ld(screen, ProjectedPoint::y);
  c.st_u64(brc_sym_BlendWord, c.ld_u64(brc_sym_BlendModes));  // the first mode: additive
  auto w = c.record<CharacterWork>(work);
  const ee_f32 b = single(w.ld(CharacterWork::actvalue2)) * zoom;
  const uint32_t t = uint32_t(w.ld(CharacterWork::acttime));
  const int16_t flash = w.ld(CharacterWork::actwork);
  const int16_t priority = w.ld(CharacterWork::priority);
  const uint32_t colours = core_addr(c, brc_sym_ShellColours);
  auto p = c.record<Point4>(point);  // the frame's scratch point, opened once for every point
  for (uint32_t i = 0; i < kRings; ++i) {
    nlUnitMatrix(c);
    nlRotateAX(c, ((i + t) & kTiltMask) * kTiltStep);
    nlRotateAY(c, ((i + t) * kSpinFactor & kSpinMask) * kSpinStep);
    for (uint32_t k = 0; k < kRingPoints; ++k) {
      const int32_t a = int32_t(k) * kPointStep & kPointMask;
      const ee_f32 co = G_Cos(c, a);
      const ee_f32 s = G_Sin(c, a);
      p.st(Point4::x, b * co);
      p.st(Point4::y, b * s);
      p.st(Point4::z, EE_F32_ZERO);
      const uint32_t v = list + StripVertex::bytes * (2 * k + (i & 1));
      nlCalcPoint(c, point, v);
      auto out = c.record<StripVertex>(v);
      out.st(StripVertex::x, out.ld(StripVertex::x) + sx);
      out.st(StripVertex::y, out.ld(StripVertex::y) + sy);
      const ee_f32 depth = shell_depth(c, priority, out.ld(StripVertex::z));
      out.st(StripVertex::z, depth);
      out.st(StripVertex::colour, ring_colour(c, colours, i, k, flash));
    }
    if (i >= 1) nlcDispStripTrnsl(c, int32_t(kRingVertices), list);
  }
}

void PerfectGuardDisaappearEffectDraw(Core& c, uint32_t work) {
  if (vertex_list(c) == 0) return;
  const band_frame f(c, work);
  const int32_t size = c.ld(work, CharacterWork::actvalue2);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  const ee_f32 outer = single(size + core_div_s32(size, kSpreadDivisor) * t) * f.zoom;
  const int32_t share = t <= kInnerLastGrowing ? kInnerStart + kInnerStep * t : kInnerLate;
  const ee_f32 inner = outer * single(share) / single(kPercent);
  c.st_u64(brc_sym_BlendWord, BLEND_NORMAL);
  const uint32_t alpha = kFadeAlphaStart - kFadeAlphaStep * uint32_t(t);
  const uint32_t green = gStripGetFadeColor(c, alpha << 24 | kGreen);
  const uint32_t clear = gStripGetFadeColor(c, kWhite);
  band(c, f.record, outer, inner, kVanishDepth, green, clear, f.screen);
}

void UkemiEffectDraw(Core& c, uint32_t work) {
  if (vertex_list(c) == 0) return;
  const band_frame f(c, work);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  const int32_t d = kRecoveryStart + kRecoveryGrowth * t;
  const uint32_t m = uint32_t(255 - (255 * t >> 5));
  const uint32_t g = c.ld(core_addr(c, brc_sym_ColorState), ColorState::current) & 0xFF;
  const uint32_t grey = g << 16 | g << 8 | g;
  const ee_f64 dd = ee_soft_litodp(c, d);
  const ee_f64 inner_d = ee_soft_dpmul(c, dd, kRecoveryInner);
  const ee_f32 inner = ee_soft_dptofp(c, inner_d);
  band(c, f.record, inner, single(d), kRecoveryDepth, g, m << 24 | grey, f.screen);
  band(c, f.record, single(d + kRimWidth), single(d), kRecoveryDepth, grey, m << 24 | grey, f.screen);
}

void PerfectGuardEffectDraw2(Core& c, uint32_t work) {
  const uint32_t list = vertex_list(c);
  if (list == 0) return;
  auto w = c.record<CharacterWork>(work);
  const ee_f32 x = ObjWorld2ScreenX(c, single(w.ld(CharacterWork::posx)));
  const ee_f32 y = ObjWorld2ScreenY(c, single(w.ld(CharacterWork::posy)));
  const ee_f32 scale = GetObjScale(c);
  const ee_f32 r = single(w.ld(CharacterWork::actvalue2)) * scale;
  c.st_u64(brc_sym_BlendWord, BLEND_NORMAL);
  const bool mirrored = w.ld(CharacterWork::direction) != 1;
  const int16_t flash = w.ld(CharacterWork::actwork);
  uint32_t pairs = 0;
  if (flash < 1) {
    const uint32_t phase = w.ld(CharacterWork::attackflags) & kSweepMask;
    const int32_t a0 = core_div_s32(int32_t(phase) * kSweepTurn + kSweepStart, kSweepSteps);
    for (; pairs < kSweepPairs; ++pairs)
      flat_pair(c, list + 2 * StripVertex::bytes * pairs, x, y, r, a0 + int32_t(pairs) * kSweepGap, mirrored,
                gs(kWhite, kSweepAlpha[pairs]));
  } else {
    const uint32_t colour = gs(kWhite, kFlatFlashAlpha + kFlatFlashStep * uint32_t(flash));
    for (; pairs < kFlashPairs; ++pairs)
      flat_pair(c, list + 2 * StripVertex::bytes * pairs, x, y, r, int32_t(pairs) * kPointStep, mirrored, colour);
  }
  c.st(list, StripVertex::z, kFlatDepth);
  nlcDispStripTrnsl(c, int32_t(2 * pairs), list);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, PerfectGuardEffectDraw, 0),
    CORE_FN_AS(ActFn, PerfectGuardDisaappearEffectDraw, 0),
    CORE_FN_AS(ActFn, UkemiEffectDraw, 0),
    CORE_FN_AS(ActFn, PerfectGuardEffectDraw2, 0),
};
const core_data kData[] = {{brc_sym_ShellColours, kShellColourBytes.data(), uint32_t(kShellColourBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_guard_shells = kFunctions;
const std::span<const core_data> brc_data_guard_shells = kData;
