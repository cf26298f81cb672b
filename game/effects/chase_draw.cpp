// The chase effect's streak and waterfall drawers; see chase_draw.h.
#include "game/effects/chase_draw.h"

#include "game/battle/random.h"
#include "game/draw/draw_list.h"
#include "game/effects/bg_routines.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/effects/rows/chase_draw.h"

namespace {

// Draws the chase effect's pieces as untextured translucent strips with additive blending, and
// both drawers set plain blending again before returning. TokorotenDraw builds one four-vertex
// strip in a frame buffer and draws it twice, moving only the tip vertex between the draws.
// WaterFallDraw fills two 64-vertex strips per band and draws them as the core. It then rewrites
// their even vertices and draws them again as a fading border. Every band reads its ripple
// amplitudes from the first WaterFall record's ring.
constexpr int32_t BLEND_ADD = 1;
constexpr int32_t BLEND_PLAIN = 0;

constexpr ee_f32 kStreakZ{0x43960000u};  // 300.0
constexpr ee_f32 kFallZ{0x43A00000u};    // 320.0

constexpr int32_t kRows = 32;
constexpr uint32_t kVertices = 2 * kRows;
constexpr uint32_t kRingMask = 63;
constexpr int32_t kWrap = 1200;          // the band's base repeats every 1200 pixels
constexpr uint32_t kBorderColour = 0xFF0000;  // red at alpha 0: the border fades to nothing

// The ripple's reach per row: amp x (0.7 - i x 0.02) for the core, amp x (1.5 - i x 0.04) for the
// border, in the game's doubles.
constexpr ee_f64 kCoreWidth{0x3FE6666666666666u};   // 0.7
constexpr ee_f64 kCoreNarrow{0x3F947AE147AE147Bu};  // 0.02
constexpr ee_f64 kEdgeWidth{0x3FF8000000000000u};   // 1.5
constexpr ee_f64 kEdgeNarrow{0x3FA47AE147AE147Bu};  // 0.04

// Works out amp x (width - row x narrow) in doubles and truncates it. Example: amp 100 at row 10
// for the core gives 100 x (0.7 - 0.2) = 50.
int32_t reach(Core& c, int32_t amp, int32_t row, ee_f64 width, ee_f64 narrow) {
  const ee_f64 r = ee_soft_litodp(c, row);
  const ee_f64 less = ee_soft_dpmul(c, r, narrow);
  const ee_f64 factor = ee_soft_dpsub(c, width, less);
  const ee_f64 a = ee_soft_litodp(c, amp);
  const ee_f64 w = ee_soft_dpmul(c, a, factor);
  return ee_soft_dptoli(c, w);
}

void vertex(Core& c, uint32_t at, ee_f32 x, ee_f32 y, ee_f32 z, uint32_t colour) {
  auto v = c.record<StripVertex>(at);
  v.st(StripVertex::x, x);
  v.st(StripVertex::y, y);
  v.st(StripVertex::z, z);
  v.st(StripVertex::colour, colour);
}

}  // namespace

void TokorotenDraw(Core& c, int32_t x, int32_t y, int32_t size, uint32_t centre, uint32_t edge) {
  guest_frame strip(c, 4 * StripVertex::bytes);
  const uint32_t v = strip.addr();
  SetBlendingMode(c, BLEND_ADD);
  // The half width and both heights are integer divisions done before conversion, so size 300
  // gives half 1, up 3 and down 60.
  const int32_t half = core_div_s32(size, 200);
  const ee_f32 fx = ee_fpu_cvt_s_w(x);
  const ee_f32 fy = ee_fpu_cvt_s_w(y);
  vertex(c, v, ee_fpu_cvt_s_w(x - half), fy, kStreakZ, edge);
  vertex(c, v + StripVertex::bytes, fx, ee_fpu_cvt_s_w(y - core_div_s32(size, 100)), kStreakZ, edge);
  vertex(c, v + 2 * StripVertex::bytes, fx, fy, kStreakZ, centre);
  vertex(c, v + 3 * StripVertex::bytes, ee_fpu_cvt_s_w(x + half), fy, kStreakZ, edge);
  nlDispStripTrnsl(c, 4, v);
  // The second strip reuses the buffer and moves only the tip to y + size / 5, so both strips
  // share the side and centre vertices.
  const uint32_t tip = v + StripVertex::bytes;
  c.st(tip, StripVertex::x, fx);
  c.st(tip, StripVertex::y, ee_fpu_cvt_s_w(y + core_div_s32(size, 5)));
  nlDispStripTrnsl(c, 4, v);
  SetBlendingMode(c, BLEND_PLAIN);
}

void WaterFallDraw(Core& c, uint32_t fall) {
  guest_frame buffers(c, 2 * kVertices * StripVertex::bytes, true);
  const uint32_t a_buf = buffers.addr();
  const uint32_t b_buf = a_buf + kVertices * StripVertex::bytes;
  SetBlendingMode(c, BLEND_ADD);

  const int32_t x0 = c.ld(fall, WaterFall::x);
  const int32_t dx = c.ld(fall, WaterFall::x_step);
  bgprecalc(c, 1000);
  const int32_t ground = BGWorld2ScreenY(c, 0);
  // The base is the scroll, plus the screen y of world 0, plus the band's own offset.
  int32_t base = c.ld_s32(core_addr(c, brc_sym_ChaseScroll)) + ground + c.ld(fall, WaterFall::y_offset);

  // Every band ripples with the first band's ring.
  const uint32_t first = core_addr(c, brc_sym_WaterFalls);
  // Each call refills the first band's ring at the first band's index with a value in 64..191.
  // Bands 1-5 therefore all write where band 0 left its index.
  const int32_t index = c.ld(first, WaterFall::ring_index);
  const int32_t r = Random(c);
  c.st(first, WaterFall::ring.at(uint32_t(index)), uint8_t((r & 127) + 64));

  // Bases of 1200 or more wrap into 1..1200, so 2150 becomes 950. Smaller bases are kept as they
  // are.
  if (base >= kWrap) base = core_rem_s32(base - 1, kWrap) + 1;
  // Row y is in 1/32 pixel: c0 + i x step, divided by 32. Example: base 100 gives c0 -8320 and
  // step 333, so row 0 is at -260 and row 31 at 62.
  const int32_t c0 = base * 32 - 11520;
  const int32_t step = core_div_s32(2 * base - kWrap, -3);
  const int32_t strength = c.ld_s32(core_addr(c, brc_sym_ChaseStrength));
  auto row_y = [&](int32_t i) { return core_div_s32(c0 + i * step, 32); };
  auto amp_of = [&](int32_t i) {
    // Row i reads ring entry (index + i) mod 64, so the rows wrap round the ring.
    return int32_t(c.ld(first, WaterFall::ring.at(uint32_t(index + i) & kRingMask)));
  };

  for (int32_t i = 0; i < kRows; ++i) {
    const int32_t w = reach(c, amp_of(i), i, kCoreWidth, kCoreNarrow);
    // Alpha falls by 8 a row from 255 and is scaled by strength / 100, so with strength 100 row 31
    // has 7.
    const uint32_t alpha = uint32_t(core_div_s32(strength * (255 - 8 * i), 100));
    const uint32_t ca = RGBConv2(c, alpha << 24 | 0xFFFFFF);
    const uint32_t cb = RGBConv2(c, alpha << 24 | 0xFF0000 | uint32_t(0xF0 - 3 * i) << 8);
    const ee_f32 x = ee_fpu_cvt_s_w(x0 + i * dx);
    const int32_t y = row_y(i);
    // a_buf holds the core reaching down to y + w, and b_buf the core reaching up to y - w. Even
    // vertices lie on the centre line in white, odd ones at the core's edge in cb.
    const uint32_t at = StripVertex::bytes * uint32_t(2 * i);
    vertex(c, a_buf + at, x, ee_fpu_cvt_s_w(y), kFallZ, ca);
    vertex(c, a_buf + at + StripVertex::bytes, x, ee_fpu_cvt_s_w(y + w), kFallZ, cb);
    vertex(c, b_buf + at, x, ee_fpu_cvt_s_w(y), kFallZ, ca);
    vertex(c, b_buf + at + StripVertex::bytes, x, ee_fpu_cvt_s_w(y - w), kFallZ, cb);
  }
  nlcDispStripTrnsl(c, int32_t(kVertices), a_buf);
  nlcDispStripTrnsl(c, int32_t(kVertices), b_buf);

  // The border pass overwrites only the even vertices, with y ± w2 and the alpha-0 border colour.
  // The odd vertices stay at the core's edge, so each border strip fades out from there.
  for (int32_t j = 0; j < kRows; ++j) {
    const int32_t w2 = reach(c, amp_of(j), j, kEdgeWidth, kEdgeNarrow);
    const uint32_t edge = RGBConv2(c, kBorderColour);
    const int32_t y = row_y(j);
    const uint32_t at = StripVertex::bytes * uint32_t(2 * j);
    c.st(a_buf + at, StripVertex::y, ee_fpu_cvt_s_w(y + w2));
    c.st(a_buf + at, StripVertex::colour, edge);
    c.st(b_buf + at, StripVertex::y, ee_fpu_cvt_s_w(y - w2));
    c.st(b_buf + at, StripVertex::colour, edge);
  }
  nlcDispStripTrnsl(c, int32_t(kVertices), a_buf);
  nlcDispStripTrnsl(c, int32_t(kVertices), b_buf);

  // Only this band's own index counts down, wrapping from 0 to 63.
  c.st(fall, WaterFall::ring_index, int32_t(uint32_t(c.ld(fall, WaterFall::ring_index) - 1) & kRingMask));
  SetBlendingMode(c, BLEND_PLAIN);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(TokorotenDraw, 0x15D240),
    CORE_FN(WaterFallDraw, 0x15CE20),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_chase_draw = kFunctions;
