// The polygon effects' work areas, the spark trails and the sky-dash ring; see poly_effects.h.
#include "game/effects/poly_effects.h"

#include "game/battle/pools.h"
#include "game/records/battle.h"
#include "game/draw/cells.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/matrix.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/object_draw/work_sprites.h"
#include "game/draw/staging.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/heap.h"
#include "game/draw/rows/draw_list.h"
#include "game/effects/rows/poly_eff.h"
#include "game/records/rows/poly_vertex.h"

namespace {

// The sky-dash ring: 32 sectors of 2048 steps; the inner radius 3t, the outer 5t + 80 and the middle
// between them by t / 20; each band's depth 0.4 r - 6; seen from 500 units.
constexpr int32_t kSectors = 32;
constexpr int32_t kSectorStep = 2048;
constexpr int32_t kSectorMask = 0xF800;
constexpr uint32_t kTurnFacingPlus = 0xCF00;  // about Y, a work facing +x
constexpr uint32_t kTurnFacingMinus = 0x3100;
constexpr int32_t kInnerGrowth = 3;
constexpr int32_t kOuterGrowth = 5;
constexpr int32_t kOuterStart = 80;
constexpr uint32_t kBlue = 0x0080FF;       // the inner and outer bands
constexpr uint32_t kPaleBlue = 0xD0E0FF;   // the middle band
constexpr ee_f32 kDepthOffset{0x41F00000u};  // 30.0
constexpr ee_f64 kGrowthFields{0x4034000000000000ull};  // 20.0
constexpr ee_f64 kDepthShare{0x3FC999999999999Aull};    // 0.2
constexpr ee_f64 kEye{0x407F400000000000ull};           // 500.0
constexpr ee_f64 kNear{0x4020000000000000ull};          // 8.0: in front of the work
constexpr ee_f64 kFar{0x404E000000000000ull};           // 60.0: behind it
constexpr uint32_t kBands = 3;
constexpr uint32_t kStripVertices = 2 * kBands;

ee_f32 single(int32_t i) { return ee_fpu_cvt_s_w(i); }

// 0xRRGGBB as the current colour gives it back (through the fade), in GS order with the GS alpha.
uint32_t faded_gs(Core& c, uint32_t rgb, uint32_t alpha) {
  gCurrentColorSetARBG(c, rgb);
  const uint32_t got = gCurrentColorGet(c);
  return alpha << 24 | (got & 0xFF) << 16 | (got & 0xFF00) | (got >> 16 & 0xFF);
}

// One band's depth: 0.2 r + 0.2 (r - 30), in doubles.
ee_f32 band_depth(Core& c, ee_f32 r) {
  const ee_f64 rd = ee_soft_fptodp(c, r);
  const ee_f64 a = ee_soft_dpmul(c, kDepthShare, rd);
  const ee_f32 less = r - kDepthOffset;
  const ee_f64 ld = ee_soft_fptodp(c, less);
  const ee_f64 b = ee_soft_dpmul(c, kDepthShare, ld);
  const ee_f64 z = ee_soft_dpadd(c, a, b);
  return ee_soft_dptofp(c, z);
}

// The middle radius u + (v - u) x (t / 20.0), in doubles.
ee_f32 middle_radius(Core& c, ee_f32 u, ee_f32 v, int32_t t) {
  const ee_f64 td = ee_soft_litodp(c, t);
  const ee_f64 share = ee_soft_dpdiv(c, td, kGrowthFields);
  const ee_f64 span = ee_soft_fptodp(c, v - u);
  const ee_f64 part = ee_soft_dpmul(c, span, share);
  const ee_f64 ud = ee_soft_fptodp(c, u);
  const ee_f64 a = ee_soft_dpadd(c, ud, part);
  return ee_soft_dptofp(c, a);
}

struct sky_band {
  ee_f32 r, z;
  uint32_t colour;
};

// The drawer's scratch point (its record opened once for all the ring's vertices) and the work's
// screen point, read once: the vertices write only the scratch point, the strip vertices and, below
// the stack pointer, the soft doubles' frames, never the screen point.
struct sky_frame {
  record_ref<Point4> point;
  ee_f32 zoom, sx, sy;
  int16_t priority;
};

// The point at angle a on band b through the matrix, seen from the eye onto the screen: the strip
// vertex at `vertex`, its depth before or behind the work's priority by the turned point's side.
void sky_vertex(Core& c, sky_frame& f, uint32_t vertex, const sky_band& b, int32_t a) {
  const ee_f32 s = G_Sin(c, a);
  const ee_f32 co = G_Cos(c, a);
  f.point.st(Point4::x, s * f.zoom * b.r);
  f.point.st(Point4::y, co * f.zoom * b.r);
  f.point.st(Point4::z, b.z);
  nlCalcPoint(c, f.point.addr(), f.point.addr());
  const ee_f32 z = f.point.ld(Point4::z);
  const ee_f64 zd = ee_soft_fptodp(c, z);
  const ee_f64 away = ee_soft_dpadd(c, zd, kEye);
  const ee_f64 k = ee_soft_dpdiv(c, kEye, away);
  const ee_f64 xd = ee_soft_fptodp(c, f.point.ld(Point4::x));
  const ee_f64 xf = ee_soft_dpmul(c, xd, k);
  const ee_f64 sx = ee_soft_fptodp(c, f.sx);
  const ee_f64 x = ee_soft_dpadd(c, xf, sx);
  const ee_f64 yd = ee_soft_fptodp(c, f.point.ld(Point4::y));
  const ee_f64 yf = ee_soft_dpmul(c, yd, k);
  const ee_f64 sy = ee_soft_fptodp(c, f.sy);
  const ee_f64 y = ee_soft_dpadd(c, yf, sy);
  const ee_f64 pd = ee_soft_litodp(c, f.priority);
  const ee_f64 depth = z < EE_F32_ZERO ? ee_soft_dpsub(c, pd, kNear) : ee_soft_dpadd(c, pd, kFar);
  auto v = c.record<StripVertex>(vertex);
  v.st(StripVertex::x, ee_soft_dptofp(c, x));
  v.st(StripVertex::y, ee_soft_dptofp(c, y));
  v.st(StripVertex::z, ee_soft_dptofp(c, depth));
  v.st(StripVertex::colour, b.colour);
}

}  // namespace

// The blocks' labels are only for the game's empty debug print; the traps name them. The game would
// keep a 0 and draw its vertices and lightning nodes over the bottom of memory.
uint32_t PolyEffInit(Core& c) {
  const uint32_t area = smalloc(c, POLY_EFF_VERTEX_BYTES, 0);
  if (area == 0)
    core_raise_what(WASM_RT_TRAP_UNREACHABLE, "PolyEffInit: the work arena has no room for \"NLVERTEX00\"");
  c.st_u32(core_addr(c, brc_sym_PolyEffVertex), area);
  return area;
}

uint32_t Poly_Effect_Initial(Core& c) {
  const uint32_t area = smalloc(c, LIGHTNING_WORK_BYTES, 0);
  if (area == 0)
    core_raise_what(WASM_RT_TRAP_UNREACHABLE, "Poly_Effect_Initial: the work arena has no room for \"lwork\"");
  c.st_u32(core_addr(c, brc_sym_LightningWork_ptr), area);
  return area;
}

void SetHibanaVertex(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const int16_t slot = w.ld(CharacterWork::actwork);
  // The game writes past the 16 trails for any other slot; the port stops there.
  if (slot < SPARK_TRAIL_FIRST_SLOT || slot > SPARK_TRAIL_LAST_SLOT)
    core_raise_printf(WASM_RT_TRAP_OOB, "SetHibanaVertex: work 0x%08x has trail slot %d, outside 1-16", work, slot);
  const uint32_t trail = GetWorkPointer(c, slot);
  const int32_t k = w.ld(CharacterWork::actvalue2);
  const int32_t next = (k + 1) & int32_t(SPARK_TRAIL_POINTS - 1);
  w.st(CharacterWork::actvalue2, next);
  const int32_t x = w.ld(CharacterWork::posx);
  const int32_t y = w.ld(CharacterWork::posy);
  const uint32_t e = SparkTrailRing::point.at(uint32_t(next)).in(trail);
  c.st(e, SparkTrailEntry::x, x);
  c.st(e, SparkTrailEntry::y, y);
  const uint32_t before = SparkTrailRing::point.at(uint32_t(k)).in(trail);
  const ee_f32 dx = single(x - c.ld(before, SparkTrailEntry::x));
  const ee_f32 dy = single(y - c.ld(before, SparkTrailEntry::y));
  const ee_f32 length = nlSqrt(c, dx * dx + dy * dy);
  c.st(e, SparkTrailEntry::nx, dy / length);
  c.st(e, SparkTrailEntry::ny, -dx / length);
}

void PolySkyDashEffectDraw(Core& c, uint32_t work) {
  CellMain(c, work);
  guest_frame frame(c, ProjectedPoint::bytes + 4 + Point4::bytes + kStripVertices * StripVertex::bytes, true);
  const uint32_t screen = frame.addr();
  const uint32_t point = screen + 16;
  const uint32_t vertices = point + Point4::bytes;
  const ee_f32 zoom = ObjWorld2ScreenV(c, work, screen);
  c.st_u64(brc_sym_BlendWord, BLEND_NORMAL);
  nlUnitMatrix(c);
  nlRotateAX(c, 0);
  nlRotateAY(c, c.ld(work, CharacterWork::direction) == 1 ? kTurnFacingPlus : kTurnFacingMinus);

  const uint32_t opacity = c.ld(work, CharacterWork::alpha);
  sky_band bands[kBands];
  bands[0].colour = faded_gs(c, kBlue, 0);
  bands[1].colour = faded_gs(c, kPaleBlue, (opacity + 1) / 2);
  bands[2].colour = faded_gs(c, kBlue, ((opacity >> 3) + 1) / 2);

  const int16_t t = c.ld(work, CharacterWork::acttime);
  bands[0].r = single(kInnerGrowth * t);
  bands[2].r = single(kOuterGrowth * t + kOuterStart);
  bands[1].r = middle_radius(c, bands[0].r, bands[2].r, t);
  for (sky_band& b : bands) b.z = band_depth(c, b.r);

  sky_frame f{c.record<Point4>(point), zoom, c.ld(screen, ProjectedPoint::x), c.ld(screen, ProjectedPoint::y),
              c.ld(work, CharacterWork::priority)};
  for (int32_t k = 0; k < kSectors; ++k) {
    const int32_t a = k * kSectorStep;
    const int32_t end = (a + kSectorStep) & kSectorMask;
    for (uint32_t i = 0; i < kBands; ++i) {
      const uint32_t pair = vertices + 2 * i * StripVertex::bytes;
      sky_vertex(c, f, pair, bands[i], a);
      sky_vertex(c, f, pair + StripVertex::bytes, bands[i], end);
    }
    nlcDispStripTrnsl(c, int32_t(kStripVertices), vertices);
  }
  gCurrentColorClear(c);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(PolyEffInit, 0),
    CORE_FN(Poly_Effect_Initial, 0),
    CORE_FN(SetHibanaVertex, 0),
    CORE_FN_AS(ActFn, PolySkyDashEffectDraw, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_poly_effects = kFunctions;
