// The super finish; see super_finish.h.
#include "game/effects/super_finish.h"

#include <array>

#include "game/battle/random.h"
#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/draw/circles.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/packet.h"
#include "game/draw/sine.h"
#include "game/draw/strip_tex.h"
#include "game/effects/bg_layers.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_weather.h"
#include "game/effects/super_darken.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/draw/rows/cells.h"
#include "game/effects/rows/super_darken.h"
#include "game/effects/rows/super_finish.h"
#include "game/system/rows/game_info.h"

namespace {

// The animation cells' base slots (boot data): the dot's texture is four slots after entry 111's.
struct CellBases : brc_record<CellBases> {
  // 144 two-byte entries make the 288 bytes; only entry kDotCell is read, by DrawParticle.
  static constexpr field_array<uint16_t, 144> base{0};
  static constexpr uint32_t bytes = 288;
};
BRC_RECORD(CellBases, base);
constexpr uint32_t kDotCell = 111;
constexpr int32_t kDotSlotAfter = 4;

constexpr uint32_t kTrailBytes = TrailPoints::bytes;
// Each value is passed to smalloc by KakuseiFinishInit and must be nonzero there, or
// bg_block_or_trap traps.
constexpr uint32_t kLineBytes = 1060, kStreakBytes = 228;  // what the game asks for the darkening's arrays
// KakuseiFinishInit clears all of these bits at once, so no darkening or finish request left from
// before survives into a new run.
constexpr uint32_t kRequests = 0xF1;  // the darkening requests and the finish's and darkened bits

// The first frame queues sound kSound kSounds times in a row.
constexpr int32_t kSound = 51, kSounds = 5;
// A ribbon starts at 16000 + 50 x (0 to 255), so 16000 to 28750, and comes 800 nearer a frame;
// from 16000 it reaches -4000 after 25 frames, which is not below kRespawnBelow, and respawns on
// the 26th at -4800.
constexpr int32_t kDistanceFrom = 16000, kDistanceStep = 50, kApproach = 800, kRespawnBelow = -4000;
// Radius runs from 1000 to 2023, since ribbon_start adds Random's low ten bits.
constexpr int32_t kRadiusFrom = 1000;
// x starts as 5 x (0 to 255) - 640, so -640 to 635, and is then pushed 100 away from zero: -1
// becomes -101 and 0 becomes 100, leaving a 200-wide gap round the centre column.
constexpr int32_t kSparkNear = -2000, kSparkApproach = 400, kSparkSpread = 5, kSparkFromLeft = -640;
// With bit 7 of the Random set, the byte is 128 to 255, so y = 640..1275 - 540 = 100..735; with it
// clear, y = 0..635 - 740 = -740..-105, so no spark starts with y between -104 and 99.
constexpr int32_t kSparkBelow = -540, kSparkAbove = -740, kSparkGap = 100, kSparkDepthStep = 100;
// The first frame's sparks start 400 nearer than respawned ones, at 9600 to 22300 instead of 10000
// to 22700.
constexpr int32_t kSparkFirstBase = 9600, kSparkBase = 10000;
// The dots behind a spark are 150 apart in depth; any dot nearer than 0 or farther than 10000 is
// skipped.
constexpr int32_t kDotSpacing = 150, kDots = 5, kDotFarthest = 10000;
// With at most ten plus one segments, the core alpha in KakuseiFinishDrawSub falls from 200 to
// exactly 0 and never wraps below it.
constexpr int32_t kSegmentsAtMost = 10;
// A ring's step w runs 1 to 18 and never reaches 20, so ring_radius never divides by zero: at w =
// 1 the radii are 400 / 9.5 = 42.1 and 400 / 11.5 = 34.8, at w = 18 they are 400 and 133.3.
constexpr int32_t kRingSteps = 18, kRingInner = 20, kRingOuter = 24;
constexpr int32_t kDiscFrom = 80, kDiscCentre = 115, kCoverFrom = 110, kCoverSolidTill = 150;

// Double-precision constants as bit patterns for the ee_soft_* routines; the single-precision ones
// below feed the ee_fpu arithmetic.
constexpr ee_f64 k512d{0x4080000000000000u};
constexpr ee_f64 k320d{0x4074000000000000u};
constexpr ee_f64 k240d{0x406E000000000000u};
constexpr ee_f64 k400d{0x4079000000000000u};
constexpr ee_f64 kHalfD{0x3FE0000000000000u};
constexpr ee_f64 k10d{0x4024000000000000u};
constexpr ee_f64 k255d{0x406FE00000000000u};

constexpr ee_f32 kHalf{0x3F000000u};
constexpr ee_f32 k9{0x41100000u};
constexpr ee_f32 k10{0x41200000u};
constexpr ee_f32 k32{0x42000000u};
constexpr ee_f32 k100{0x42C80000u};
constexpr ee_f32 k150{0x43160000u};
constexpr ee_f32 k160{0x43200000u};
constexpr ee_f32 k240{0x43700000u};
constexpr ee_f32 k255{0x437F0000u};
constexpr ee_f32 k320{0x43A00000u};
constexpr ee_f32 k400{0x43C80000u};
constexpr ee_f32 k480{0x43F00000u};
constexpr ee_f32 k640{0x44200000u};
constexpr ee_f32 kRingFrom{0x3F8CCCCDu};   // 1.1: the disc's ring shows while B is at least this
constexpr ee_f32 kRingWidth{0x3FB33333u};  // 1.4
constexpr ee_f32 kRibbonDepth{0x44160000u};  // 600.0
constexpr ee_f32 kRingDepth{0x44188000u};    // 610.0
constexpr ee_f32 kCoverDepth{0x40000000u};   // 2.0

// Colours carry alpha in the top byte, as white_cover builds them with alpha << 24.
constexpr uint32_t kRingInnerColour = 0xE0B0B0FFu, kRingOuterColour = 0x00C0C0FFu, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kWhiteRgb = 0x00FFFFFFu, kDotRgb = 0x008080FFu;
// The core's alpha starts at 200 and falls by 20 a segment: 200, 180, ... 0 for segments 0 to 10.
constexpr uint32_t kCoreColour = 0xC8FFFFFFu, kCoreStep = 0x14000000u;

// Indexed by a ribbon's spin (0 to 3): the amount its 16-bit angle turns each frame. kData places
// these bytes at FinishSpinSteps.
constexpr auto kSpinSteps = le_bytes(std::array<int16_t, 4>{512, 256, -512, -256});
// Indexed by a ribbon's colour_type (a remainder of 3); placed at FinishEdgeColours by kData.
constexpr auto kEdgeColours = le_bytes(std::array<uint32_t, 3>{0x000000FF, 0x00FF0000, 0x0000FF00});

uint32_t ribbon_at(Core& c, uint32_t k) { return FinishRibbons::ribbon.at(k).in(core_addr(c, brc_sym_FinishRibbons)); }
uint32_t spark_at(Core& c, uint32_t k) { return FinishSparks::spark.at(k).in(core_addr(c, brc_sym_FinishSparks)); }
uint32_t flags(Core& c) { return c.ld(brc_sym_g_info, GameInfo::flag_word); }
void set_flags(Core& c, uint32_t f) { c.st(brc_sym_g_info, GameInfo::flag_word, f); }

// A ribbon's start values, five Random steps in this order.
void ribbon_start(Core& c, uint32_t ribbon) {
  auto r = c.record<FinishRibbon>(ribbon);
  const int32_t far = Random(c);
  r.st(FinishRibbon::distance, int16_t((far & 0xFF) * kDistanceStep + kDistanceFrom));
  const int32_t angle = Random(c);
  // Shifting by 11 into 16 bits keeps only Random's low five bits, so a ribbon starts at one of 32
  // angles, 2048 apart.
  r.st(FinishRibbon::angle, uint16_t(angle << 11));
  const int32_t type = Random(c);
  r.st(FinishRibbon::colour_type, uint8_t(core_rem_s32(type, 3)));
  const int32_t radius = Random(c);
  r.st(FinishRibbon::radius, uint16_t((radius & 0x3FF) + kRadiusFrom));
  const int32_t spin = Random(c);
  r.st(FinishRibbon::spin, uint8_t(spin & 3));
}

// A spark's start values: x and y clear of the band round the centre, depth from `base`.
void spark_start(Core& c, uint32_t spark, int32_t base) {
  auto s = c.record<FinishSpark>(spark);
  const int32_t r1 = Random(c);
  // The three Random calls in this function run in a fixed order (x, y, depth), so each consumes
  // the seed the same way.
  int32_t x = (r1 & 0xFF) * kSparkSpread + kSparkFromLeft;
  const int32_t r2 = Random(c);
  const int32_t y = (r2 & 0xFF) * kSparkSpread + ((r2 & 0x80) != 0 ? kSparkBelow : kSparkAbove);
  x = x < 0 ? x - kSparkGap : x + kSparkGap;
  s.st(FinishSpark::x, int16_t(x));
  s.st(FinishSpark::y, int16_t(y));
  const int32_t r3 = Random(c);
  // Depth is base plus 100 x (0 to 127), a spread of 12700.
  s.st(FinishSpark::z, int16_t((r3 & 0x7F) * kSparkDepthStep + base));
}

// 512 / (depth + 512) in double precision, then single: the perspective scale of a depth.
ee_f32 perspective(Core& c, int32_t depth) {
  // Callers clamp or skip negative depths, so the divisor is at least 512 and the scale at most 1:
  // depth 0 gives 1, depth 512 gives 0.5, depth 16000 gives about 0.031.
  const ee_f64 d = ee_soft_litodp(c, depth + 512);
  return ee_soft_dptofp(c, ee_soft_dpdiv(c, k512d, d));
}

// v + centre in double precision, truncated.
int32_t placed(Core& c, ee_f32 v, ee_f64 centre) {
  // The float is widened before the centre is added, so the sum and its truncation are done in
  // double precision.
  const ee_f64 wide = ee_soft_fptodp(c, v);
  return ee_soft_dptoli(c, ee_soft_dpadd(c, wide, centre));
}

void spark_move(Core& c, uint32_t spark) {
  // From 10000 a spark reaches -2000 after 30 frames, not below kSparkNear, and respawns on the
  // 31st at -2400.
  const int32_t z = c.ld(spark, FinishSpark::z) - kSparkApproach;
  c.st(spark, FinishSpark::z, int16_t(z));
  if (z < kSparkNear) spark_start(c, spark, kSparkBase);
}

// 400 / ((from - w) x 0.5), in double precision.
ee_f32 ring_radius(Core& c, int32_t from, int32_t w) {
  // The step w is a ring's frame number since it started; as w grows, (from - w) x 0.5 shrinks and
  // the radius grows.
  const ee_f64 half = ee_soft_dpmul(c, ee_soft_litodp(c, from - w), kHalfD);
  return ee_soft_dptofp(c, ee_soft_dpdiv(c, k400d, half));
}

void circle(Core& c, ee_f32 inner, ee_f32 outer, uint32_t inner_colour, uint32_t outer_colour) {
  // The radii and the centre share one guest frame, radii first and the point right after, so
  // CircleDraw gets both addresses.
  guest_frame f(c, CircleRadii::bytes + CirclePoint::bytes, true);
  const uint32_t radii = f.addr(), centre = f.addr(CircleRadii::bytes);
  c.st(radii, CircleRadii::inner, inner);
  c.st(radii, CircleRadii::outer, outer);
  c.st(radii, CircleRadii::z, kRingDepth);
  c.st(centre, CirclePoint::x, k320);
  c.st(centre, CirclePoint::y, k240);
  CircleDraw(c, radii, inner_colour, outer_colour, centre);
}

void white_cover(Core& c, uint32_t alpha) {
  // The alpha goes through the current fade before drawing, and the box spans the whole 640 x 480
  // screen at depth 2.0.
  const uint32_t colour = gStripGetFadeColor(c, alpha << 24 | kWhiteRgb);
  polydraw_FBox(c, colour, EE_F32_ZERO, EE_F32_ZERO, k640, k480, kCoverDepth);
}

void backdrop(Core& c, int32_t v) {
  // A triangle wave of period 64: b climbs 0 to 31 over frames with bit 5 clear and falls from 32
  // to 1 while it is set.
  int32_t b = v & 31;
  if ((v & 32) != 0) b = 32 - b;
  const ee_f32 e = ee_fpu_cvt_s_w(b) / k32;
  // At v = 16, b = 16 and e = 0.5, giving red 175 and green 80; red runs 100 to 250 and green 0 to
  // 160.
  const uint32_t red = uint32_t(ee_fpu_cvt_w_s(e * k150 + k100));
  const uint32_t green = uint32_t(ee_fpu_cvt_w_s(e * k160));
  const uint32_t colour = 0xFF000000u | red << 16 | green << 8;
  // The same colour is passed for all three back colours.
  nlSetBackColor(c, colour, colour, colour);
}

void rings(Core& c) {
  const uint32_t slots = core_addr(c, brc_sym_FinishRings);
  for (uint32_t n = 0; n < FINISH_RINGS; ++n) {
    const uint32_t at = FinishRings::step.at(n).in(slots);
    // A slot holding 0 is idle; KakuseiFinish sets 1 on a trigger frame, so a ring drawn first at
    // w = 1 shows for 18 frames before its slot returns to 0.
    const int32_t w = c.ld_s32(at);
    if (w == 0) continue;
    const ee_f32 inner = ring_radius(c, kRingInner, w);
    const ee_f32 outer = ring_radius(c, kRingOuter, w);
    circle(c, inner, outer, kRingInnerColour, kRingOuterColour);
    c.st_u32(at, uint32_t(w < kRingSteps ? w + 1 : 0));
  }
}

void disc(Core& c, int32_t v) {
  // b shrinks by 0.5 a frame: at v = 80 it is 17.5 and the disc's radius 400 / 17.5 = 22.9; from v
  // = 113 it is held at 1, a radius of 400.
  ee_f32 b = ee_fpu_cvt_s_w(kDiscCentre - v) * kHalf;
  if (b < EE_F32_ONE) b = EE_F32_ONE;
  const ee_f32 d = k400 / b;
  circle(c, EE_F32_ZERO, d, kWhite, kWhite);
  // At v = 112, b = 1.5 and the ring shows, 1.4 times the disc's radius; from v = 113, b = 1.0 is
  // below 1.1 and it does not.
  if (kRingFrom <= b) circle(c, d, kRingWidth * d, kWhite, kRingOuterColour);
}

// Frames 120 on: the stage is back under a white cover, opaque to 149, then fading out.
int32_t closing(Core& c, int32_t v) {
  // Every earlier frame from FINISH_COVER_FROM gets a black back colour and an opaque cover.
  if (v < kCoverSolidTill) {
    nlSetBackColor(c, 0, 0, 0);
    white_cover(c, 0xFF);
  } else if (v < FINISH_END) {
    // The alpha is (FINISH_END - v) / 10 of 255, so it is 255 ten frames before FINISH_END and
    // falls toward 0 as v reaches it.
    const ee_f64 left = ee_soft_dpdiv(c, ee_soft_litodp(c, FINISH_END - v), k10d);
    white_cover(c, uint32_t(ee_soft_dptoli(c, ee_soft_dpmul(c, left, k255d))));
  } else {
    // Clearing the finish bits here is the only point in this code where the running state ends.
    set_flags(c, flags(c) & ~BATTLE_FINISH);
  }
  // Unlike the drawing frames, which return 1, closing frames return 0.
  return 0;
}

void store_block(Core& c, uint32_t word, uint32_t block) { c.st_u32(word, block); }

// A ribbon segment's vertex as two doublewords: x and y, then the depth and the colour.
static_assert(StripVertex::x.off == 0 && StripVertex::y.off == 4 && StripVertex::z.off == 8 &&
              StripVertex::colour.off == 12 && StripVertex::bytes == 16);
// The dot's quad: each corner's x and y as one doubleword.
static_assert(TexStripVertex::y.off == TexStripVertex::x.off + 4);
// Six vertices of 16 bytes, 96 bytes: the frame KakuseiFinishDrawSub fills for each segment.
constexpr uint32_t kSegmentBytes = 6 * StripVertex::bytes;
// x's float bits go in the low word and y's in the high, matching x at offset 0 and y at 4 on a
// little-endian store.
uint64_t point(int32_t x, int32_t y) {
  return uint64_t(ee_fpu_cvt_s_w(x).bits) | uint64_t(ee_fpu_cvt_s_w(y).bits) << 32;
}
// Depth 600.0 lands at offset 8 and the colour at 12, as the static_assert above requires.
uint64_t depth_and(uint32_t colour) { return uint64_t(kRibbonDepth.bits) | uint64_t(colour) << 32; }

}  // namespace

// Resetting trail_index to 0 means the next KakuseiFinishCalc writes the new start at TRAIL_POINTS
// - 1 after its decrement.
void KakuseiFinishPointClear(Core& c, uint32_t ribbon, int32_t life) {
  c.st(ribbon, FinishRibbon::life, int16_t(life));
  c.st(ribbon, FinishRibbon::trail_index, int16_t(0));
  ribbon_start(c, ribbon);
}

void KakuseiFinishParticlePointClear(Core& c, uint32_t spark) { spark_start(c, spark, kSparkBase); }

void KakuseiFinishParticleCalc(Core& c, uint32_t spark) { spark_move(c, spark); }

void KakuseiFinishCalc(Core& c, uint32_t ribbon) {
  auto r = c.record<FinishRibbon>(ribbon);
  const int32_t distance = r.ld(FinishRibbon::distance) - kApproach;
  r.st(FinishRibbon::distance, int16_t(distance));
  // Respawning here sets life to 0 before the increment below, so the ribbon's life is 1 after
  // this call and it is not drawn this frame.
  if (distance < kRespawnBelow) KakuseiFinishPointClear(c, ribbon, 0);
  // The newest point moves one slot back each frame, so reading forward from trail_index walks
  // from newest to oldest; the mask below wraps only because TRAIL_POINTS - 1 is used as a bit
  // mask.
  r.st(FinishRibbon::trail_index, int16_t(r.ld(FinishRibbon::trail_index) - 1));
  const int16_t life = r.ld(FinishRibbon::life);
  r.st(FinishRibbon::life, int16_t(life + 1));
  // life is read before its increment: a ribbon at -1 becomes active now and gets a fresh start
  // with life 1, as one respawned by distance does; from life L the trail holds L points since
  // that start.
  if (life == -1) KakuseiFinishPointClear(c, ribbon, 1);
  const uint32_t index = uint32_t(r.ld(FinishRibbon::trail_index)) & (TRAIL_POINTS - 1);
  r.st(FinishRibbon::trail_index, int16_t(index));
  const int16_t step = c.ld(core_addr(c, brc_sym_FinishSpinSteps), FinishSpinSteps::step.at(r.ld(FinishRibbon::spin)));
  const uint16_t angle = uint16_t(r.ld(FinishRibbon::angle) + step);
  r.st(FinishRibbon::angle, angle);
  const int16_t now = r.ld(FinishRibbon::distance);
  // Negative distances, down to -4000, are drawn at scale 1; far away the point sits near the
  // centre, at 16000 a 1000 radius is only 31 pixels out.
  const ee_f32 k = perspective(c, now > 0 ? now : 0);
  const ee_f32 sin = G_Sin(c, angle), cos = G_Cos(c, angle);
  const ee_f32 radius = ee_fpu_cvt_s_w(r.ld(FinishRibbon::radius));
  auto p = c.record<TrailPoint>(TrailPoints::point.at(index).in(r.ld(FinishRibbon::trail)));
  p.st(TrailPoint::x, int16_t(placed(c, sin * radius * k, k320d)));
  p.st(TrailPoint::y, int16_t(placed(c, cos * radius * k, k240d)));
  // (cos, -sin) is at right angles to the point's offset (sin, cos), so the ribbon's half-width of
  // 150 x scale lies across its path.
  p.st(TrailPoint::dx, int16_t(ee_fpu_cvt_w_s(cos * k150 * k)));
  p.st(TrailPoint::dy, int16_t(ee_fpu_cvt_w_s(-sin * k150 * k)));
}

void KakuseiFinishCalcMain(Core& c) {
  // All ribbons are moved before any spark.
  for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) KakuseiFinishCalc(c, ribbon_at(c, k));
  for (uint32_t k = 0; k < FINISH_SPARKS; ++k) spark_move(c, spark_at(c, k));
}

void KakuseiFinishFirstFrame(Core& c) {
  // The counter starts at 0 so that KakuseiFinish's increment right after makes the first frame 1.
  c.st_u16(core_addr(c, brc_sym_FinishFrame), 0);
  for (int32_t i = 0; i < kSounds; ++i) sound_request(c, kSound);
  for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) {
    const uint32_t ribbon = ribbon_at(c, k);
    // Ribbon k starts with life -k, so ribbon 0 has life 1 after this Calc, ribbon 1 hits -1 and
    // gets a fresh start, and the rest become active one frame apart; KakuseiFinish then runs
    // KakuseiFinishCalcMain in the same call, a second step this frame.
    KakuseiFinishPointClear(c, ribbon, -int32_t(k));
    KakuseiFinishCalc(c, ribbon);
  }
  for (uint32_t k = 0; k < FINISH_SPARKS; ++k) spark_start(c, spark_at(c, k), kSparkFirstBase);
}

void DrawParticle(Core& c, int32_t x, int32_t y, ee_f32 size, ee_f32 alpha) {
  // The quad's half-width is 32 x size; corners go left-top, left-bottom, right-top, right-bottom
  // in strip order.
  const ee_f32 h = size * k32;
  const ee_f32 fx = ee_fpu_cvt_s_w(x), fy = ee_fpu_cvt_s_w(y);
  const ee_f32 corners[4][2] = {{fx - h, fy - h}, {fx - h, fy + h}, {fx + h, fy - h}, {fx + h, fy + h}};
  // Alpha 0 to 1 becomes the top byte (0 to 255) over the fixed blue-grey rgb.
  const uint32_t colour = uint32_t(ee_fpu_cvt_w_s(alpha * k255)) << 24 | kDotRgb;
  // A field draws up to 320 dots: the quad's twelve words go through one span (one check and one set
  // of page marks for the quad), each corner's x and y as one doubleword.
  core_span quad(c, core_addr(c, brc_sym_SparkQuad), QuadVertices::bytes);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = TexStripVertex::bytes * i;
    quad.st_u64(v + TexStripVertex::x.off, uint64_t(corners[i][0].bits) | uint64_t(corners[i][1].bits) << 32);
    quad.st_u32(v + TexStripVertex::colour.off, colour);
  }
  SetBlendingMode(c, 1);
  // The shared SparkQuad buffer is drawn at once, so each call may overwrite the last dot's
  // corners.
  const int32_t slot = c.ld(core_addr(c, brc_sym_cell_base), CellBases::base.at(kDotCell)) + kDotSlotAfter;
  nlDispStripTexTrnsl(c, 4, core_addr(c, brc_sym_SparkQuad), slot);
}

void KakuseiFinishParticleDrawSub(Core& c, uint32_t spark) {
  auto s = c.record<FinishSpark>(spark);
  const int32_t z0 = s.ld(FinishSpark::z);
  const ee_f32 x = ee_fpu_cvt_s_w(s.ld(FinishSpark::x)), y = ee_fpu_cvt_s_w(s.ld(FinishSpark::y));
  // Dot i trails 150 x i deeper, sized scale x (i + 3)^2 / 9 (1 at i = 0, about 5.4 at i = 4) with
  // alpha 1 / (i + 1).
  for (int32_t i = 0; i < kDots; ++i) {
    const int32_t z = z0 + kDotSpacing * i;
    if (z < 0 || z > kDotFarthest) continue;
    const ee_f32 k = perspective(c, z);
    const ee_f32 size = k * ee_fpu_cvt_s_w((i + 3) * (i + 3)) / k9;
    const ee_f32 alpha = EE_F32_ONE / ee_fpu_cvt_s_w(i + 1);
    // Screen position is the spark's x and y scaled by the perspective and moved to the centre
    // (320, 240).
    DrawParticle(c, ee_fpu_cvt_w_s(x * k + k320), ee_fpu_cvt_w_s(y * k + k240), size, alpha);
  }
}

// Segment i joins trail points i and i + 1 from the newest: a white core whose alpha falls by 20 a
// point behind the head (the head itself clear), between edges in the ribbon's colour.
void KakuseiFinishDrawSub(Core& c, uint32_t ribbon) {
  auto r = c.record<FinishRibbon>(ribbon);
  const int32_t life = r.ld(FinishRibbon::life);
  // life 2 yields one segment joining the two points written since the start; life L yields min(L
  // - 2, 10) + 1 segments, never more than the L points written.
  if (life <= 1) return;
  const int32_t n = (life - 2 < kSegmentsAtMost ? life - 2 : kSegmentsAtMost) + 1;
  const uint32_t trail = r.ld(FinishRibbon::trail);
  const uint32_t first = uint32_t(r.ld(FinishRibbon::trail_index));
  const uint32_t edge = c.ld(core_addr(c, brc_sym_FinishEdgeColours), FinishEdgeColours::colour.at(r.ld(FinishRibbon::colour_type)));
  // One 96-byte frame is reused for every segment, since each is drawn before the next is stored.
  guest_frame verts(c, kSegmentBytes, true);
  // A field stores up to 264 segments: their vertices go through one span over the frame (one check
  // and one set of page marks a ribbon), each vertex as two doublewords.
  core_span out(c, verts.addr(), kSegmentBytes);
  for (int32_t i = 0; i < n; ++i) {
    auto p = c.record<TrailPoint>(TrailPoints::point.at((first + uint32_t(i)) & (TRAIL_POINTS - 1)).in(trail));
    auto q = c.record<TrailPoint>(TrailPoints::point.at((first + uint32_t(i) + 1) & (TRAIL_POINTS - 1)).in(trail));
    const int32_t px = p.ld(TrailPoint::x), py = p.ld(TrailPoint::y), pdx = p.ld(TrailPoint::dx), pdy = p.ld(TrailPoint::dy);
    const int32_t qx = q.ld(TrailPoint::x), qy = q.ld(TrailPoint::y), qdx = q.ld(TrailPoint::dx), qdy = q.ld(TrailPoint::dy);
    const uint32_t core = kCoreColour - uint32_t(i) * kCoreStep;
    // Except on segment 0, whose head is clear, a segment's head takes the previous segment's core
    // alpha, so neighbours meet in one colour: segment 1 runs from 180 to 160.
    const uint32_t head = i == 0 ? kWhiteRgb : core + kCoreStep;
    // The six vertices run edge, core, edge across the ribbon: p and q pushed by +d, then p and q
    // themselves, then pushed by -d, giving two strips of quads.
    out.st_u64s(0, point(px + pdx, py + pdy), depth_and(edge), point(qx + qdx, qy + qdy), depth_and(edge),
                point(px, py), depth_and(head), point(qx, qy), depth_and(core), point(px - pdx, py - pdy),
                depth_and(edge), point(qx - qdx, qy - qdy), depth_and(edge));
    nlDispStripTrnsl(c, 6, verts.addr());
  }
}

void KakuseiFinishDrawMain(Core& c) {
  // Ribbons share this mode; DrawParticle sets the same mode again for each dot.
  SetBlendingMode(c, 1);
  for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) KakuseiFinishDrawSub(c, ribbon_at(c, k));
  for (uint32_t k = 0; k < FINISH_SPARKS; ++k) KakuseiFinishParticleDrawSub(c, spark_at(c, k));
}

int32_t KakuseiFinish(Core& c) {
  const uint32_t f = flags(c);
  const uint32_t rings_at = core_addr(c, brc_sym_FinishRings);
  if ((f & BATTLE_FINISH_REQUEST) != 0) {
    // The request becomes the running bit, and the frame counter, ribbons, sparks and all ring
    // slots restart.
    set_flags(c, (f & ~BATTLE_FINISH_REQUEST) | BATTLE_FINISH_RUNNING);
    KakuseiFinishFirstFrame(c);
    for (uint32_t n = 0; n < FINISH_RINGS; ++n) c.st(rings_at, FinishRings::step.at(n), 0);
  }
  const uint32_t frame_at = core_addr(c, brc_sym_FinishFrame);
  // The counter is read as signed 16 bits and incremented before anything is calculated, so frame
  // v is 1 on the request's call.
  const int32_t v = int16_t(c.ld_s16(frame_at) + 1);
  c.st_u16(frame_at, uint16_t(v));
  KakuseiFinishCalcMain(c);
  struct trigger {
    int32_t a, b;
  };
  // Each ring slot starts twice, at frame a and frame b; since a ring lasts 18 frames, slot 0's
  // run from frame 2 has ended before frame 30.
  constexpr trigger kTriggers[FINISH_RINGS] = {{2, 30}, {6, 44}, {12, 60}, {20, 80}};
  for (uint32_t n = 0; n < FINISH_RINGS; ++n)
    if (v == kTriggers[n].a || v == kTriggers[n].b) c.st(rings_at, FinishRings::step.at(n), 1);
  // From FINISH_COVER_FROM on, ribbons and sparks still move but only the cover is drawn.
  if (v >= FINISH_COVER_FROM) return closing(c, v);
  backdrop(c, v);
  rings(c);
  if (v >= kDiscFrom) {
    disc(c, v);
    if (v > kCoverFrom) {
      // The cover's alpha climbs from frame 111: (v - 110) / 10 of 255, half at v = 115 and all of
      // it at v = 120.
      const ee_f32 share = ee_fpu_cvt_s_w(v - kCoverFrom) / k10;
      white_cover(c, uint32_t(ee_fpu_cvt_w_s(share * k255)));
    }
  }
  KakuseiFinishDrawMain(c);
  return 1;
}

// A zero from the arenas would leave the buffers at the bottom of memory, where the ribbons' trails
// and the darkening's lines would be written.
void KakuseiFinishInit(Core& c) {
  // Each trail's label goes into the trap message if its smalloc returns zero.
  static constexpr const char* kTrails[FINISH_RIBBONS] = {
      "ribbon 0's trail",  "ribbon 1's trail",  "ribbon 2's trail",  "ribbon 3's trail",  "ribbon 4's trail",
      "ribbon 5's trail",  "ribbon 6's trail",  "ribbon 7's trail",  "ribbon 8's trail",  "ribbon 9's trail",
      "ribbon 10's trail", "ribbon 11's trail", "ribbon 12's trail", "ribbon 13's trail", "ribbon 14's trail",
      "ribbon 15's trail", "ribbon 16's trail", "ribbon 17's trail", "ribbon 18's trail", "ribbon 19's trail",
      "ribbon 20's trail", "ribbon 21's trail", "ribbon 22's trail", "ribbon 23's trail"};
  for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) {
    const uint32_t block = bg_block_or_trap(smalloc(c, kTrailBytes, 0), "KakuseiFinishInit", kTrails[k]);
    c.st(ribbon_at(c, k), FinishRibbon::trail, block);
  }
  // A darkening value of 0 means the next darkening request draws fresh lines.
  c.st_f32(core_addr(c, brc_sym_DarkenValue), EE_F32_ZERO);
  // Tells KakuseiFinishEnd the trail blocks are held; they are freed only while this is nonzero.
  c.st_u32(core_addr(c, brc_sym_FinishBuffersHeld), 1);
  store_block(c, core_addr(c, brc_sym_DarkenLines_ptr),
              bg_block_or_trap(smalloc(c, kLineBytes, 0), "KakuseiFinishInit", "table"));
  store_block(c, core_addr(c, brc_sym_DarkenStreaks_ptr),
              bg_block_or_trap(smalloc(c, kStreakBytes, 0), "KakuseiFinishInit", "the darkening's streaks"));
  // Done last, once every buffer is allocated.
  set_flags(c, flags(c) & ~kRequests);
}

void KakuseiFinishEnd(Core& c) {
  const uint32_t held = core_addr(c, brc_sym_FinishBuffersHeld);
  // Clearing the flag and each trail pointer makes a second call free nothing more.
  if (c.ld_s32(held) != 0) {
    for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) {
      const uint32_t ribbon = ribbon_at(c, k);
      dfree(c, c.ld(ribbon, FinishRibbon::trail));
      c.st(ribbon, FinishRibbon::trail, 0u);
    }
    c.st_u32(held, 0);
  }
  for (auto row : {brc_sym_DarkenLines_ptr, brc_sym_DarkenStreaks_ptr}) {
    const uint32_t word = core_addr(c, row);
    // A zero pointer is skipped and each freed pointer is zeroed, so repeated calls do not free
    // the same block twice.
    if (c.ld_u32(word) == 0) continue;
    dfree(c, c.ld_u32(word));
    c.st_u32(word, 0);
  }
}

namespace {
using RibbonFn = void(uint32_t ribbon);
using RibbonClearFn = void(uint32_t ribbon, int32_t life);
// Each entry binds a function to a guest entry point; the RibbonFn and RibbonClearFn aliases give
// the guest signatures of those taking a record address.
const core_fn_def kFunctions[] = {
    CORE_FN(KakuseiFinishInit, 0x171768),
    CORE_FN(KakuseiFinishEnd, 0x171828),
    CORE_FN_AS(int32_t(), KakuseiFinish, 0x170B50),
    CORE_FN(KakuseiFinishFirstFrame, 0x1704C8),
    CORE_FN(KakuseiFinishCalcMain, 0x170570),
    CORE_FN_AS(RibbonFn, KakuseiFinishCalc, 0x1702D8),
    CORE_FN(KakuseiFinishDrawMain, 0x1709B8),
    CORE_FN_AS(RibbonFn, KakuseiFinishDrawSub, 0x170778),
    CORE_FN_AS(RibbonFn, KakuseiFinishParticleDrawSub, 0x1705D8),
    CORE_FN_AS(RibbonClearFn, KakuseiFinishPointClear, 0x170248),
    CORE_FN_AS(RibbonFn, KakuseiFinishParticlePointClear, 0x170178),
    CORE_FN_AS(RibbonFn, KakuseiFinishParticleCalc, 0x170218),
    CORE_FN(DrawParticle, 0),
};
// The spin steps and edge colours are copied into guest memory at these symbols, where
// KakuseiFinishCalc and KakuseiFinishDrawSub read them.
const core_data kData[] = {{brc_sym_FinishSpinSteps, kSpinSteps.data(), uint32_t(kSpinSteps.size())},
                           {brc_sym_FinishEdgeColours, kEdgeColours.data(), uint32_t(kEdgeColours.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_super_finish = kFunctions;
const std::span<const core_data> brc_data_super_finish = kData;
