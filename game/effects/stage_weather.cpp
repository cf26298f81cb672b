// Stage weather and magic effects; see stage_weather.h.
#include "game/effects/stage_weather.h"

#include <array>

#include "game/battle/pools.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/matrix.h"
#include "game/draw/sine.h"
#include "game/battle/random.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/chase.h"
#include "game/effects/creatures.h"
#include "game/effects/stage_bg.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/stage_bg.h"
#include "game/effects/rows/stage_weather.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"

namespace {

// Ored under the drops' alpha byte, so a drop's colour starts as white at that alpha before the
// strip fade is applied.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr ee_f32 kRainAlpha{0x42400000u};   // 48.0: the drops' alpha at full brightness
constexpr ee_f32 kRainDepth{0x41000000u};   // 8.0
constexpr int32_t kRainFloor = 481;         // a drop whose lower end reaches it has left the screen
constexpr int32_t kRightEdge = 680;         // a seed's x beyond it folds into 0..511
constexpr ee_f32 kCircleAlpha{0x437A0000u};  // 250.0
constexpr ee_f32 kRimShare{0x3F733333u};     // 0.95: the rim inside the texture's edge
constexpr ee_f32 kCircleRadius{0x43AA0000u};  // 340.0
constexpr ee_f32 kHalf{0x3F000000u};
constexpr ee_f32 kSquareHalf{0x44610000u};   // 900.0
constexpr int32_t kMagicStep = 96, kSpaceStep = 240;
// Sixteen sectors of 4096 cover the whole 16-bit angle range (16 x 4096 = 65536), so the last
// sector's far edge masks back to 0 and closes the circle.
constexpr uint32_t kSectors = 16, kSectorAngle = 4096;
constexpr int32_t kGrayLayer = 20;

// The drops by depth: ten short slow ones in front, twenty of middle length, fifty long fast ones.
struct drop_class {
  uint32_t below;  // the first drop of the next class
  int32_t length, speed;
};
// A drop takes the first class whose `below` exceeds its index: drop 5 is short and slow (50, 24),
// drop 10 middle (65, 30), drop 30 onward long (80, 38).
constexpr drop_class kDropClasses[] = {{10, 50, 24}, {30, 65, 30}, {RAIN_DROPS, 80, 38}};

constexpr ee_f32 kTexSize{0x44000000u};  // 512.0
// Built at compile time: each vertex gets only its texture corner, (0,0), (0,512), (512,0) or
// (512,512), as little-endian float bits, with v written four bytes after u; all other bytes stay
// zero.
constexpr auto template_bytes() {
  std::array<uint8_t, QuadVertices::bytes> out{};
  const uint32_t uv[4][2] = {{0, 0}, {0, kTexSize.bits}, {kTexSize.bits, 0}, {kTexSize.bits, kTexSize.bits}};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t k = 0; k < 2; ++k)
      for (uint32_t b = 0; b < 4; ++b)
        out[TexStripVertex::bytes * i + TexStripVertex::u.off + 4 * k + b] = uint8_t(uv[i][k] >> (8 * b));
  return out;
}
// Placed in guest memory through kData as the SpaceTemplate row.
constexpr auto kSpaceTemplate = template_bytes();

uint32_t at(Core& c, auto row) { return core_addr(c, row); }

// Respawns one drop above the screen from a single seed step; `before`, the seed ahead of that
// step, chooses which way it leans.
void seed_drop(Core& c, uint32_t drop, uint32_t i) {
  const uint32_t before = c.ld_u32(at(c, brc_sym_RandomSeed));
  const uint32_t g = creature_seed_step(c);
  // h in 0..63 puts the lower end above the top edge, so the drop enters from off-screen.
  const int32_t h = int32_t(g & 63);
  // Example: g & 0x3FF = 700 is past 680, so x0 = 700 & 0x1FF = 188; a value of 600 stays 600.
  const int32_t x0 = int32_t((g & 0x3FF) > kRightEdge ? g & 0x1FF : g & 0x3FF);
  // An odd prior seed moves the upper end left by 0 or 2, an even one right by 0 to 3.
  const int32_t x1 = (before & 1) != 0 ? x0 - int32_t(g & 2) : x0 + int32_t(g & 3);
  drop_class k = kDropClasses[0];
  for (const drop_class& d : kDropClasses)
    if (i < d.below) {
      k = d;
      break;
    }
  auto d = c.record<RainDrop>(drop);
  d.st(RainDrop::y0, -h);
  d.st(RainDrop::x0, x0);
  d.st(RainDrop::x1, x1);
  d.st(RainDrop::y1, -h - k.length);
  d.st(RainDrop::speed, k.speed);
}

// Draws the drop where it stands, then moves it, so each call shows its position before that
// call's step.
void fall(Core& c, uint32_t drop) {
  auto d = c.record<RainDrop>(drop);
  // Alpha is 48 x the background fade, truncated: fade 0.5 gives 24.
  const uint32_t colour = gStripGetFadeColor(c, uint32_t(ee_fpu_cvt_w_s(GetBGFade(c) * kRainAlpha)) << 24 | kWhite);
  d.st(RainDrop::colour, colour);
  int32_t x0 = d.ld(RainDrop::x0), x1 = d.ld(RainDrop::x1);
  const int32_t y0 = d.ld(RainDrop::y0), y1 = d.ld(RainDrop::y1);
  polydraw_FLine(c, colour, ee_fpu_cvt_s_w(x0), ee_fpu_cvt_s_w(y0), ee_fpu_cvt_s_w(x1), ee_fpu_cvt_s_w(y1),
                 kRainDepth);
  const int32_t speed = d.ld(RainDrop::speed);
  d.st(RainDrop::y0, y0 + speed);
  d.st(RainDrop::y1, y1 + speed);
  // The drop drifts towards the side its lower end leans to.
  const int32_t drift = x0 < x1 ? -1 : x1 < x0 ? 1 : 0;
  d.st(RainDrop::x0, x0 + drift);
  d.st(RainDrop::x1, x1 + drift);
  // Speed 0 marks the drop spent; RainExecute reseeds it on the next call rather than drawing it.
  if (y0 + speed >= kRainFloor) d.st(RainDrop::speed, 0);
}

// Adds `step` to a spin word; its low 16 bits are the angle.
uint32_t spin(Core& c, auto row, int32_t step) {
  // The full 32-bit word keeps counting and wraps; only its low 16 bits are returned as the angle.
  const uint32_t a = at(c, row);
  const uint32_t angle = c.ld_u32(a) + uint32_t(step);
  c.st_u32(a, angle);
  return angle & 0xFFFF;
}

// Leaves the current matrix as the 16-bit tilt about X followed by the spin about Z, which place
// then applies through nlCalcPoint.
void tilted(Core& c, auto tilt_row, uint32_t angle) {
  nlUnitMatrix(c);
  nlRotateAX(c, c.ld_u16(at(c, tilt_row)));
  nlRotateAZ(c, angle);
}

// The point (x, y, 0) through the current matrix, placed at the centre as `vertex`.
void place(Core& c, uint32_t vertex, ee_f32 x, ee_f32 y, const bg_effect_place& o) {
  guest_frame p(c, 2 * Point4::bytes, true);
  const uint32_t from = p.addr(), to = p.addr(Point4::bytes);
  c.st(from, Point4::x, x);
  c.st(from, Point4::y, y);
  nlCalcPoint(c, from, to);
  auto v = c.record<TexStripVertex>(vertex);
  v.st(TexStripVertex::x, o.x + c.ld(to, Point4::x));
  // Only the rotated x and y are kept; depth is the record's own z.
  v.st(TexStripVertex::y, o.y + c.ld(to, Point4::y));
  v.st(TexStripVertex::z, o.z);
}

// A rim point of the circle at `angle`, with its place in the texture.
void rim(Core& c, uint32_t vertex, uint32_t angle, ee_f32 scale, const bg_effect_place& o) {
  // The 0.95 share pulls rim and texture point in together: at angle 0, sin 0 and cos 1 give the
  // point (0, 323 x scale) from the centre and uv (0.5, 0.975).
  const ee_f32 sn = G_Sin(c, int32_t(angle)) * kRimShare;
  const ee_f32 cs = G_Cos(c, int32_t(angle)) * kRimShare;
  place(c, vertex, sn * kCircleRadius * scale, cs * kCircleRadius * scale, o);
  // Maps -1..1 onto 0..1, the texture's middle being 0.5.
  c.st(vertex, TexStripVertex::u, sn * kHalf + kHalf);
  c.st(vertex, TexStripVertex::v, cs * kHalf + kHalf);
}

}  // namespace

// World x and y go through the view's screen conversion; z is copied; all three become floats.
bg_effect_place bg_effect_place_of(Core& c, uint32_t record) {
  auto r = c.record<BgWork>(record);
  const int32_t sx = BGWorld2ScreenX(c, r.ld(BgWork::world_x));
  const int32_t sy = BGWorld2ScreenY(c, r.ld(BgWork::world_y));
  return {ee_fpu_cvt_s_w(sx), ee_fpu_cvt_s_w(sy), ee_fpu_cvt_s_w(r.ld(BgWork::z))};
}

ee_f32 bg_view_scale(Core& c) { return c.ld(c.ld_u32(at(c, brc_sym_BgView_ptr)), BgView::scale); }

void RainInit(Core& c) {
  // The routine and block names are handed over for the case where dmalloc finds no room; the
  // block's address is kept for RainExecute and RainEnd.
  const uint32_t rain = bg_block_or_trap(dmalloc(c, RainDrops::bytes, 0), "RainInit", "the rain buffer");
  c.st_u32(at(c, brc_sym_RainBuffer_ptr), rain);
}

void RainEnd(Core& c) {
  const uint32_t rain_at = at(c, brc_sym_RainBuffer_ptr);
  // Nothing to free; because the pointer is cleared below, a repeated call also returns here.
  if (c.ld_u32(rain_at) == 0) return;
  dfree(c, c.ld_u32(rain_at));
  c.st_u32(rain_at, 0);
}

void RainExecute(Core& c) {
  // No rain while the chase effect draws or the HUD is switched off.
  if (IsChaseEffectDraw(c) != 0) return;
  if ((c.ld(at(c, brc_sym_g_info), GameInfo::flags) & GAME_FLAG_NO_HUD) != 0) return;
  const uint32_t rain = c.ld_u32(at(c, brc_sym_RainBuffer_ptr));
  // Relies on RainInit having set RainBuffer_ptr.
  for (uint32_t i = 0; i < RAIN_DROPS; ++i) {
    const uint32_t drop = RainDrops::drop.at(i).in(rain);
    if (c.ld(drop, RainDrop::speed) != 0) fall(c, drop);
    else seed_drop(c, drop, i);
  }
}

// Draws a textured disc as sixteen triangles fanned from the record's place, turning 96 units a
// call and tilted by MagicTilt.
void MagicSquare_Execute(Core& c, uint32_t record) {
  const uint32_t angle = spin(c, brc_sym_MagicSpin, kMagicStep);
  const ee_f32 t = GetChaseTrnsl(c, 0);
  // Example: translucency 0.5 gives alpha 125 over the current colour.
  const uint32_t colour = gCurrentColorGet(c) | uint32_t(ee_fpu_cvt_w_s(t * kCircleAlpha)) << 24;
  const uint32_t verts = at(c, brc_sym_MagicCircleVerts);
  // All four colours are set, though each sector draws only vertices 0 to 2.
  for (uint32_t i = 0; i < 4; ++i) c.st(QuadVertices::vertex.at(i).in(verts), TexStripVertex::colour, colour);
  tilted(c, brc_sym_MagicTilt, angle);
  const bg_effect_place o = bg_effect_place_of(c, record);
  const int16_t sprite = c.ld(record, BgWork::half_18);
  gStripSetPalette(c);
  SetBlendingMode(c, 1);
  // Vertex 0 stays the fan's centre, at the texture's middle, for every sector.
  const uint32_t v0 = QuadVertices::vertex.at(0).in(verts);
  c.st(v0, TexStripVertex::x, o.x);
  c.st(v0, TexStripVertex::y, o.y);
  c.st(v0, TexStripVertex::z, o.z);
  c.st(v0, TexStripVertex::u, kHalf);
  c.st(v0, TexStripVertex::v, kHalf);
  // Each pass rewrites vertices 1 and 2, so sector k spans angles 4096k to 4096(k + 1).
  for (uint32_t k = 0; k < kSectors; ++k) {
    const ee_f32 scale = bg_view_scale(c);
    rim(c, QuadVertices::vertex.at(1).in(verts), (kSectorAngle * k) & 0xFFFF, scale, o);
    rim(c, QuadVertices::vertex.at(2).in(verts), (kSectorAngle * (k + 1)) & 0xFFFF, scale, o);
    nlDispStripTexTrnsl(c, 3, verts, sprite);
  }
  SetBlendingMode(c, 0);
}

// Draws a square 1800 wide at scale 1, spinning 240 units a call about the record's place.
void AnotherSpace_Execute(Core& c, uint32_t record) {
  const uint32_t angle = spin(c, brc_sym_SpaceSpin, kSpaceStep);
  const ee_f32 half = kSquareHalf * bg_view_scale(c);
  const ee_f32 corners[4][2] = {{-half, -half}, {-half, half}, {half, -half}, {half, half}};
  const ee_f32 t = GetChaseTrnsl(c, 0);
  // Grey level from the current colour's low byte times the translucency: 0x80 x 0.5 gives 64.
  const uint32_t q = ee_soft_fptoui(c, ee_fpu_cvt_s_w(int32_t(gCurrentColorGet(c) & 0xFF)) * t);
  // The spin has already advanced even when nothing is drawn.
  if (q == 0) return;
  guest_frame verts(c, QuadVertices::bytes, false);
  // Working on a stack copy gives fresh corners each call and leaves SpaceTemplate unchanged.
  c.copy(verts.addr(), at(c, brc_sym_SpaceTemplate), QuadVertices::bytes);
  const uint32_t colour = 0xFF000000u | q << 16 | q << 8 | q;
  for (uint32_t i = 0; i < 4; ++i) c.st(QuadVertices::vertex.at(i).in(verts.addr()), TexStripVertex::colour, colour);
  tilted(c, brc_sym_SpaceTilt, angle);
  const bg_effect_place o = bg_effect_place_of(c, record);
  // Corner i pairs with template vertex i: (-half, -half) takes uv (0, 0), (half, half) takes
  // (512, 512).
  for (uint32_t i = 0; i < 4; ++i) place(c, QuadVertices::vertex.at(i).in(verts.addr()), corners[i][0], corners[i][1], o);
  SetBlendingMode(c, 0);
  nlsDispStripTex(c, 4, verts.addr(), c.ld(record, BgWork::half_18));
}

void Gray_Exe(Core& c) {
  // Layer 20 shows only when the draw's low seven bits are all zero, about one call in 128, until
  // a later call hides it.
  if ((Random(c) & 0x7F) != 0) BGLayerVisualOFF(c, kGrayLayer);
  else BGLayerVisualON(c, kGrayLayer);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(RainInit, 0x133B68),
    CORE_FN(RainExecute, 0x133970),
    CORE_FN(RainEnd, 0x133B90),
    CORE_FN(MagicSquare_Execute, 0x1357A0),
    CORE_FN(AnotherSpace_Execute, 0x135AA0),
    CORE_FN(Gray_Exe, 0x137600),
};
const core_data kData[] = {{brc_sym_SpaceTemplate, kSpaceTemplate.data(), uint32_t(kSpaceTemplate.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_stage_weather = kFunctions;
const std::span<const core_data> brc_data_stage_weather = kData;
