// The airship stage and the stage props; see stage_props.h.
#include "game/effects/stage_props.h"

#include <array>

#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/matrix.h"
#include "game/draw/boxes.h"
#include "game/draw/strip.h"
#include "game/runtime/soft_double.h"
#include "game/draw/packet.h"
#include "game/draw/strip_tex.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/chase.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_weather.h"
#include "game/records/battle.h"
#include "game/runtime/frame.h"
#include "game/system/heap.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/stage_props.h"
#include "game/records/rows/pools.h"
#include "game/system/rows/boot.h"

namespace {

constexpr ee_f32 kFull{0x437F0000u};        // 255.0
constexpr ee_f32 kCloudAlpha{0x42A00000u};  // 80.0
constexpr ee_f32 kPropeller{0x43480000u};   // 200.0: the propeller's blade
// Each call adds 6400 to the propeller angle; reaching 10240 takes 26624 off, so an angle in
// -16384..10239 stays in that range, e.g. 6400 goes to 12800 and then to -13824.
constexpr int32_t kPropellerStep = 6400, kPropellerEnd = 10240, kPropellerBack = 26624;
constexpr uint32_t kCloudTurn = 48;         // fields for the cloud texture's scroll to come round
constexpr ee_f32 kCloudTurnF{0x42400000u};  // 48.0
constexpr uint8_t kSlowest = 10;            // a hull part's interval at rest
constexpr int16_t kCrew[] = {3, 14};        // the characters the crowd cheers for
constexpr uint32_t kStunned = 0x20;         // status bit the crowd reacts to
constexpr int32_t kCrowdFirst = 18, kCrowdLast = 25, kCrowdGroup = 4;
// The bar moves layer 3; once the value mybg_addxy returns passes 759 the layer's x is reset to
// -510.
constexpr int32_t kBarLayer = 3, kBarRight = 759, kBarLeft = -510;
// The bar counter is reloaded with 80 and counted down to 0 before the next move, so the bar moves
// once every 81 calls of PoBarExe.
constexpr int16_t kBarWait = 80;
constexpr int32_t kEyeLayer = 30;

// The sky: its gradient's depth and rows, the cloud bands' depth, the horizon's row and the bands'
// perspective (screen row 360 - 1000 / depth, alpha from 1600 / depth).
constexpr ee_f32 kSkyDepth{0x442F0000u};    // 700.0
// Every cloud band vertex is drawn at this depth, whatever its perspective depth.
constexpr ee_f32 kBandDepth{0x442A0000u};   // 680.0
constexpr ee_f32 kScreenWidth{0x44200000u};  // 640.0
constexpr ee_f32 kMidRow{0x43700000u};      // 240.0
constexpr ee_f32 kScreenHeight{0x43F00000u};  // 480.0
constexpr ee_f32 kHorizonRow{0x43B40000u};  // 360.0
constexpr ee_f32 kThousand{0x447A0000u};
constexpr ee_f32 kThree{0x40400000u};
// Subtracted in band_depth, so band 2's near edge sits at depth 2 + 1.78 - 1.3 = 2.48.
constexpr ee_f32 kNear{0x3FA66666u};        // 1.3
constexpr ee_f32 kBandAlpha{0x44C80000u};   // 1600.0
// Bands 2..7 inclusive: six bands per field, all drawn through the same vertex buffer.
constexpr int32_t kFirstBand = 2, kLastBand = 7;
// 16 column pairs per band, at most.
constexpr uint32_t kBandPairs = SKY_BAND_VERTICES / 2;

// The per-part cruise intervals as little-endian bytes; kData registers them under
// brc_sym_CruiseIntervals, which is where sway reads them from guest memory.
constexpr auto kCruiseIntervals = le_bytes(std::array<int16_t, SHIP_PARTS>{2, 4, 6});

uint32_t at(Core& c, auto row) { return core_addr(c, row); }

// Writes position only; callers store u, v and colour themselves.
void put_vertex(Core& c, uint32_t vertex, ee_f32 x, ee_f32 y, ee_f32 z) {
  auto v = c.record<TexStripVertex>(vertex);
  v.st(TexStripVertex::x, x);
  v.st(TexStripVertex::y, y);
  v.st(TexStripVertex::z, z);
}

// The texture scroll of the clouds: the share of 48 fields the field counter stands at.
ee_f32 cloud_scroll(Core& c) {
  const uint32_t fc = c.ld_u32(at(c, brc_sym_field_counter));
  // E.g. field counter 100: 100 % 48 = 4, so the scroll is 4 / 48, about 0.083. It climbs towards
  // 1 and then drops back to 0.
  return ee_fpu_div(ee_fpu_cvt_s_w(int32_t(fc % kCloudTurn)), kCloudTurnF);
}

// The layer part i moves, read from the ShipPartLayers table.
int16_t part_layer(Core& c, uint32_t i) { return c.ld(at(c, brc_sym_ShipPartLayers), ShipPartTable::entry.at(i)); }

// One pixel along the axis, the direction's way, for every live record of the layer.
void move(Core& c, int16_t layer, uint32_t axis, bool grows) {
  const int32_t d = grows ? 1 : -1;
  if (axis == 0) mybg_addxy(c, layer, d, 0);
  else mybg_addxy(c, layer, 0, d);
}

// One field of a part's sway on one axis: speeding up from the slowest interval to the cruise one,
// cruising for the count drawn at the turn, slowing down, then turning.
void sway(Core& c, uint32_t part, uint32_t i, uint32_t axis) {
  auto p = c.record<ShipPart>(part);
  const int16_t layer = part_layer(c, i);
  const uint8_t state = p.ld(ShipPart::state.at(axis));
  // Turning: the interval is reset to 10, a cruise count of 0..31 is drawn and the direction
  // flips. The call does not move the part, and the first call after ZevSHPInit also lands here.
  if (state == 0) {
    p.st(ShipPart::interval.at(axis), kSlowest);
    p.st(ShipPart::cruise.at(axis), int16_t(Random(c) & 0x1F));
    p.st(ShipPart::state.at(axis), uint8_t(1));
    p.st(ShipPart::timer.at(axis), uint8_t(0));
    p.st(ShipPart::direction.at(axis), uint8_t(p.ld(ShipPart::direction.at(axis)) == 0 ? 1 : 0));
    return;
  }
  const uint8_t timer = p.ld(ShipPart::timer.at(axis));
  p.st(ShipPart::timer.at(axis), uint8_t(timer + 1));
  const uint8_t interval = p.ld(ShipPart::interval.at(axis));
  // The timer is compared before its increment, so it runs 0..interval and a move happens once
  // every interval + 1 calls.
  if (timer != interval) return;
  move(c, layer, axis, p.ld(ShipPart::direction.at(axis)) != 0);
  p.st(ShipPart::timer.at(axis), uint8_t(0));
  if (state == 1) {
    const int16_t cruise_at = c.ld(at(c, brc_sym_CruiseIntervals), ShipPartTable::entry.at(i));
    // Speeding up ends at the part's cruise interval, e.g. part 1 goes 10, 9, … 4 and then cruises
    // at 4.
    if (interval == cruise_at) {
      p.st(ShipPart::state.at(axis), uint8_t(2));
    } else {
      p.st(ShipPart::interval.at(axis), uint8_t(interval - 1));
    }
  } else if (state == 2) {
    const int16_t left = p.ld(ShipPart::cruise.at(axis));
    p.st(ShipPart::cruise.at(axis), int16_t(left - 1));
    // The count is tested before its decrement, so a drawn count n gives n + 1 cruising moves.
    if (left == 0) p.st(ShipPart::state.at(axis), uint8_t(3));
  } else if (state == 3) {
    p.st(ShipPart::interval.at(axis), uint8_t(interval + 1));
    // Slowing down stops when the interval had reached 10; it is 11 at that point, and state 0
    // puts it back to 10 on the next call.
    if (interval == kSlowest) p.st(ShipPart::state.at(axis), uint8_t(0));
  }
}

// The mybg block ZevSHPInit stores and ZevSHPEnd zeroes, so ZevSHPExe and ZevSHPOrg only make
// sense between those two calls.
uint32_t parts(Core& c) { return c.ld_u32(at(c, brc_sym_mybg_ptr)); }

// The first live record of the layer, or 0.
uint32_t first_of_layer(Core& c, int32_t layer) {
  const uint32_t pool = c.ld_u32(at(c, brc_sym_BgWork_ptr));
  for (uint32_t i = 0; i < BG_WORKS; ++i) {
    const uint32_t w = pool + BgWork::bytes * i;
    // A record matches when its BG_LIVE flag is set and its object_id equals the layer; the scan
    // takes the lowest-indexed such record in the BgWork pool.
    if ((c.ld(w, BgWork::flags) & BG_LIVE) != 0 && c.ld(w, BgWork::object_id) == layer) return w;
  }
  return 0;
}

// Shows `shown` among the layers first..last and hides the rest (all of them when it is none).
void show_one(Core& c, int32_t first, int32_t last, int32_t shown) {
  for (int32_t l = first; l <= last; ++l) {
    if (l == shown) BGLayerVisualON(c, l);
    else BGLayerVisualOFF(c, l);
  }
}

bool is_crew(int16_t id) { return id == kCrew[0] || id == kCrew[1]; }

// The crowd's reaction to the fighters: a stunned or beaten crew member, or a stunned or beaten
// opponent of theirs; with no crew member fighting, anybody stunned or beaten.
uint8_t crowd_mode(Core& c) {
  const uint32_t pool = c.ld_u32(at(c, brc_sym_PlayerWork_ptr));
  const work_addr side[2] = {pool_work(pool, 0), pool_work(pool, 1)};
  const bool crew0 = is_crew(int16_t(c.ld(side[0], CharacterWork::idno)));
  const bool crew1 = is_crew(int16_t(c.ld(side[1], CharacterWork::idno)));
  auto stunned = [&](uint32_t s) { return (c.ld(side[s], CharacterWork::status) & kStunned) != 0; };
  auto beaten = [&](uint32_t s) { return c.ld(side[s], CharacterWork::vital) == 0; };
  uint8_t mode = 0;
  if (crew0 || crew1) {
    // When both fighters are crew, side 0 is treated as the crew member.
    const uint32_t crew = crew0 ? 0 : 1, other = 1 - crew;
    mode = stunned(crew) ? 3 : stunned(other) ? 1 : 0;
    if (beaten(crew)) mode = 4;
    else if (beaten(other)) mode = 2;
  } else {
    // With no crew fighting, only modes 0, 3 and 4 occur.
    mode = stunned(0) || stunned(1) ? 3 : 0;
    if (beaten(0) || beaten(1)) mode = 4;
  }
  return mode;
}

// A door group's machine: opening or closing one step a call, waiting shut or open for a 1 in 16.
void door(Core& c, uint32_t state_at, uint32_t d) {
  auto s = c.record<JMBackState>(state_at);
  const uint8_t state = s.ld(JMBackState::state.at(d));
  const uint8_t pos = s.ld(JMBackState::position.at(d));
  // Shut (0) and open (2) both wait; a 1-in-16 draw moves to opening (1) or closing (3).
  if (state == 0 || state == 2) {
    if ((Random(c) & 15) == 0) s.st(JMBackState::state.at(d), uint8_t(state + 1));
  } else if (state == 1) {
    s.st(JMBackState::position.at(d), uint8_t(pos + 1));
    // Opening takes two calls from position 0 to 2; closing takes two calls back to 0.
    if (pos + 1 == 2) s.st(JMBackState::state.at(d), uint8_t(2));
  } else if (state == 3) {
    s.st(JMBackState::position.at(d), uint8_t(pos - 1));
    if (pos - 1 == 0) s.st(JMBackState::state.at(d), uint8_t(0));
  }
}

// The gradient's colour at q: 255 alpha, each channel its value x q.
uint32_t sky_colour(ee_f32 q, int32_t r, int32_t g, int32_t b) {
  // E.g. q = 0.5 halves each channel of (40, 80, 255). Alpha is always 0xFF.
  const uint32_t cr = uint32_t(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(r) * q));
  const uint32_t cg = uint32_t(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(g) * q));
  const uint32_t cb = uint32_t(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(b) * q));
  return 0xFF000000u | cr << 16 | cg << 8 | cb;
}

// The depth of a band edge a bands away: it grows faster than a, so the bands crowd towards the horizon.
ee_f32 band_depth(ee_f32 a) {
  // E.g. a = 2: x = 1/3 + 1 = 1.33, giving depth 2 + 1.78 - 1.3 = 2.48. a = 3 gives 3 + 2.78 - 1.3
  // = 4.48, so each band is deeper than the last.
  const ee_f32 x = ee_fpu_div(a - EE_F32_ONE, kThree) + EE_F32_ONE;
  return a + x * x - kNear;
}

// E.g. depth 2.48 gives row 360 - 403 = -43, above the screen; depth 4.48 gives row 137.
ee_f32 band_row(ee_f32 d) { return kHorizonRow - ee_fpu_div(kThousand, d); }

// Near edges are clear, far ones fade in up to 155, scaled by the translucency.
uint32_t band_alpha(Core& c, ee_f32 d, ee_f32 t) {
  uint32_t k = ee_soft_fptoui(c, ee_fpu_div(kBandAlpha, d));
  // 1600 / depth of 100 or less gives 0 and 255 or more gives 155. E.g. depth 2.48 gives 645, so
  // 155; depth 10 gives 160, so 60; band 7's far edge at depth 17.8 gives 89, so 0.
  k = k <= 100 ? 0 : k < 255 ? k - 100 : 155;
  return ee_soft_fptoui(c, ee_fpu_cvt_s_w(int32_t(k)) * t);
}

void sky_gradient(Core& c, ee_f32 q) {
  // Three rows, each with its own colour: top, middle (240) and bottom (480). The strip alternates
  // left and right edges, so vertices 2i and 2i + 1 share row i.
  const uint32_t colours[3] = {sky_colour(q, 40, 80, 255), sky_colour(q, 160, 230, 255), sky_colour(q, 180, 255, 255)};
  const ee_f32 rows[3] = {EE_F32_ZERO, kMidRow, kScreenHeight};
  guest_frame g(c, 6 * StripVertex::bytes, false);
  for (uint32_t i = 0; i < 6; ++i) {
    auto v = c.record<StripVertex>(g.addr(StripVertex::bytes * i));
    v.st(StripVertex::x, i % 2 == 0 ? EE_F32_ZERO : kScreenWidth);
    v.st(StripVertex::y, rows[i / 2]);
    v.st(StripVertex::z, kSkyDepth);
    v.st(StripVertex::colour, colours[i / 2]);
  }
  nlDispStrip(c, 6, g.addr());
}

// One band from its near edge a to a + 1: column pairs until both edges are past the screen's right
// (at most 16); answers the far edge's row.
ee_f32 sky_band(Core& c, uint32_t verts, ee_f32 a, ee_f32 t, uint32_t cur, int16_t sprite) {
  const ee_f32 near = band_depth(a);
  const ee_f32 far = band_depth(a + EE_F32_ONE);
  const ee_f32 near_row = band_row(near), far_row = band_row(far);
  const uint32_t near_alpha = band_alpha(c, near, t);
  const uint32_t far_alpha = band_alpha(c, far, t);
  int32_t n = 0;
  for (uint32_t j = 0; j < kBandPairs; ++j) {
    // Column j sits at j × 640 / depth, so nearer edges spread wider.
    const ee_f32 x = ee_fpu_cvt_s_w(int32_t(j)) * kScreenWidth;
    const ee_f32 near_x = ee_fpu_div(x, near), far_x = ee_fpu_div(x, far);
    // v alternates 1, 0 between columns while u runs 0 near to 1 far, so the cloud texture repeats
    // once per column.
    const ee_f32 v = j % 2 == 0 ? EE_F32_ONE : EE_F32_ZERO;
    const uint32_t p = SkyBandVertices::vertex.at(2 * j).in(verts);
    put_vertex(c, p, near_x, near_row, kBandDepth);
    c.st(p, TexStripVertex::u, EE_F32_ZERO);
    c.st(p, TexStripVertex::v, v);
    // The band's alpha is ORed into the top byte over the current colour.
    c.st(p, TexStripVertex::colour, near_alpha << 24 | cur);
    const uint32_t q = SkyBandVertices::vertex.at(2 * j + 1).in(verts);
    put_vertex(c, q, far_x, far_row, kBandDepth);
    c.st(q, TexStripVertex::u, EE_F32_ONE);
    c.st(q, TexStripVertex::v, v);
    c.st(q, TexStripVertex::colour, far_alpha << 24 | cur);
    n += 2;
    // E.g. band 2 at m = 0: the near edge passes 640 at j = 3 (775), but the far edge only at j =
    // 5 (3200 / 4.48 = 715). So 12 vertices are drawn.
    if (kScreenWidth < near_x && kScreenWidth < far_x) break;
  }
  nlDispStripTex(c, n, verts, sprite);
  return far_row;
}

}  // namespace

void ZevCloud_Execute(Core& c, uint32_t record) {
  const ee_f32 t = GetChaseTrnsl(c, 0);
  // The translucency scaled by the current colour's low byte taken as a share of 255.
  const ee_f32 q = t * ee_fpu_div(ee_fpu_cvt_s_w(int32_t(gCurrentColorGet(c) & 0xFF)), kFull);
  sky_gradient(c, q);
  SetBlendingMode(c, 1);
  const ee_f32 m = cloud_scroll(c);
  gCurrentColorSet(c, EE_F32_ONE);
  const uint32_t cur = gCurrentColorGet(c);
  const int16_t sprite = c.ld(record, BgWork::half_18);
  guest_frame verts(c, SkyBandVertices::bytes, true);
  ee_f32 horizon = EE_F32_ZERO;
  // Subtracting the scroll m in 0..1 slides every band towards the viewer. horizon keeps only the
  // last band's far row, from band 7.
  for (int32_t i = kFirstBand; i <= kLastBand; ++i)
    horizon = sky_band(c, verts.addr(), ee_fpu_cvt_s_w(i) - m, t, cur, sprite);
  // The back colour follows the horizon's row: paler as the far band's edge sinks.
  const ee_f32 r = ee_fpu_div(horizon - kMidRow, kMidRow);
  const uint32_t red = uint32_t(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(40) * r + ee_fpu_cvt_s_w(140)));
  const uint32_t green = uint32_t(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(55) * r + ee_fpu_cvt_s_w(200)));
  gCurrentColorSetARBGFade(c, red << 16 | green << 8 | 0xFF, q);
  // The faded colour is read back from the current colour before gCurrentColorClear runs.
  const uint32_t back = gCurrentColorGet(c);
  nlSetBackColor(c, back, back, back);
  gCurrentColorClear(c);
}

void ZevCloudR_Execute(Core& c, uint32_t record) {
  const ee_f32 s = bg_view_scale(c);
  const ee_f32 m = cloud_scroll(c);
  const ee_f32 m1 = m + EE_F32_ONE;
  const ee_f32 t = GetChaseTrnsl(c, 0);
  // Alpha 80 × translucency goes over the current colour.
  const uint32_t colour = gCurrentColorGet(c) | uint32_t(ee_fpu_cvt_w_s(kCloudAlpha * t)) << 24;
  const bg_effect_place o = bg_effect_place_of(c, record);
  const ee_f32 dx[4] = {EE_F32_ZERO, ee_f32{0x43FA0000u} * s, ee_f32{0x43C80000u} * s, ee_f32{0x44610000u} * s};
  const ee_f32 dy[4] = {EE_F32_ZERO, -(ee_f32{0x42C80000u} * s), ee_f32{0x437A0000u} * s, ee_f32{0x43160000u} * s};
  const ee_f32 u[4] = {EE_F32_ZERO, EE_F32_ONE, EE_F32_ZERO, EE_F32_ONE};
  // The first two vertices take v = m + 1 and the last two take m, so the texture window slides
  // with the field counter.
  const ee_f32 v[4] = {m1, m1, m, m};
  guest_frame verts(c, QuadVertices::bytes, true);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t vx = QuadVertices::vertex.at(i).in(verts.addr());
    put_vertex(c, vx, o.x + dx[i], o.y + dy[i], o.z);
    c.st(vx, TexStripVertex::u, u[i]);
    c.st(vx, TexStripVertex::v, v[i]);
    c.st(vx, TexStripVertex::colour, colour);
  }
  // The quad draws with blending mode 0, where ZevCloud_Execute set mode 1 for its bands.
  SetBlendingMode(c, 0);
  nlDispStripTexTrnsl(c, 4, verts.addr(), c.ld(record, BgWork::half_18));
}

void ZevPropeller_Execute(Core& c, uint32_t record) {
  const uint32_t angle_at = at(c, brc_sym_PropellerAngle);
  int32_t angle = c.ld_s32(angle_at) + kPropellerStep;
  if (angle >= kPropellerEnd) angle -= kPropellerBack;
  c.st_u32(angle_at, uint32_t(angle));
  const ee_f32 t = GetChaseTrnsl(c, 0);
  const uint32_t colour = gCurrentColorGet(c) | uint32_t(ee_fpu_cvt_w_s(kFull * t)) << 24;
  const uint32_t verts = at(c, brc_sym_PropellerVerts);
  // Only the colours of the fixed PropellerVerts quad are rewritten; its u and v are left as
  // stored there.
  for (uint32_t i = 0; i < 4; ++i) c.st(QuadVertices::vertex.at(i).in(verts), TexStripVertex::colour, colour);
  nlUnitMatrix(c);
  // Only the low 16 bits of the angle are used, so negative angles wrap, e.g. -16384 becomes
  // 49152.
  nlRotateAZ(c, uint32_t(angle) & 0xFFFF);
  const ee_f32 b = -(kPropeller * bg_view_scale(c));
  // A square from (b, b) to the origin; its (0, 0) corner is fixed under the rotation, so the quad
  // pivots on that corner at the effect's place.
  const ee_f32 corner[4][2] = {{b, b}, {EE_F32_ZERO, b}, {b, EE_F32_ZERO}, {EE_F32_ZERO, EE_F32_ZERO}};
  const bg_effect_place o = bg_effect_place_of(c, record);
  guest_frame p(c, 2 * Point4::bytes, true);
  const uint32_t from = p.addr(), to = p.addr(Point4::bytes);
  for (uint32_t i = 0; i < 4; ++i) {
    c.st(from, Point4::x, corner[i][0]);
    c.st(from, Point4::y, corner[i][1]);
    // Transforms the corner through the matrix just built from the unit matrix and the Z rotation.
    nlCalcPoint(c, from, to);
    put_vertex(c, QuadVertices::vertex.at(i).in(verts), c.ld(to, Point4::x) + o.x, c.ld(to, Point4::y) + o.y, o.z);
  }
  nlDispStripTexTrnsl(c, 4, verts, c.ld(record, BgWork::half_18));
}

void ZevSHPInit(Core& c) {
  // The block is obtained with dmalloc and passed through bg_block_or_trap, which is also given
  // the function and block names.
  const uint32_t block = bg_block_or_trap(dmalloc(c, ShipParts::bytes, 0), "ZevSHPInit", "mybg");
  c.st_u32(at(c, brc_sym_mybg_ptr), block);
  for (uint32_t i = 0; i < SHIP_PARTS; ++i) {
    auto p = c.record<ShipPart>(ShipParts::part.at(i).in(block));
    for (uint32_t axis = 0; axis < 2; ++axis) {
      p.st(ShipPart::state.at(axis), uint8_t(0));
      // Interval 0 with state 0 means each axis's first ZevSHPExe call only turns, setting the
      // interval to 10.
      p.st(ShipPart::interval.at(axis), uint8_t(0));
      p.st(ShipPart::timer.at(axis), uint8_t(0));
      p.st(ShipPart::cruise.at(axis), int16_t(0));
    }
    const int32_t x = Random(c) & 1;
    p.st(ShipPart::direction.at(0), uint8_t(x));
    const int32_t y = Random(c) & 1;
    // The last part sways up while the others sway down, and the other way round.
    p.st(ShipPart::direction.at(1), uint8_t(i + 1 == SHIP_PARTS ? y ^ 1 : y));
  }
  for (uint32_t i = 0; i < SHIP_PARTS; ++i) {
    // Parts 0..2 take their homes from the first live record of layers 1..3. When a layer has no
    // live record, that part's home is not written.
    const uint32_t first = first_of_layer(c, int32_t(i + 1));
    if (first == 0) continue;
    auto p = c.record<ShipPart>(ShipParts::part.at(i).in(block));
    p.st(ShipPart::home.at(0), c.ld(first, BgWork::x_offset));
    p.st(ShipPart::home.at(1), c.ld(first, BgWork::y_offset));
  }
}

void ZevSHPExe(Core& c) {
  const uint32_t block = parts(c);
  for (uint32_t i = 0; i < SHIP_PARTS; ++i) {
    const uint32_t part = ShipParts::part.at(i).in(block);
    // Both axes advance every call, each on its own state machine.
    sway(c, part, i, 0);
    sway(c, part, i, 1);
  }
}

void ZevSHPOrg(Core& c) {
  const uint32_t block = parts(c);
  for (uint32_t i = 0; i < SHIP_PARTS; ++i) {
    auto p = c.record<ShipPart>(ShipParts::part.at(i).in(block));
    const int16_t layer = part_layer(c, i);
    // Puts each part's layer back at its recorded home, undoing the accumulated sway.
    mybg_setx(c, layer, p.ld(ShipPart::home.at(0)));
    mybg_sety(c, layer, p.ld(ShipPart::home.at(1)));
  }
}

void ZevSHPEnd(Core& c) {
  const uint32_t word = at(c, brc_sym_mybg_ptr);
  dfree(c, c.ld_u32(word));
  // Zeroing the word leaves no stale block address for parts() to read.
  c.st_u32(word, 0);
}

void ZevBack(Core& c, int32_t reset) {
  auto s = c.record<CrowdState>(at(c, brc_sym_CrowdState));
  if (reset != 0) {
    // After a reset, mode 0's four frames play through (busy) before any reaction is chosen.
    s.st(CrowdState::busy, uint8_t(1));
    s.st(CrowdState::mode, uint8_t(0));
    s.st(CrowdState::frame, int16_t(0));
    s.st(CrowdState::timer, int16_t(0));
  } else if (s.ld(CrowdState::busy) == 0) {
    const uint8_t mode = crowd_mode(c);
    s.st(CrowdState::mode, mode);
    // Mode 0 starts nothing: busy stays 0, so a reaction is looked for again on the next call.
    // Meanwhile mode 0's frames keep advancing.
    if (mode != 0) {
      s.st(CrowdState::busy, uint8_t(1));
      s.st(CrowdState::frame, int16_t(0));
    }
  }
  const int16_t timer = int16_t(s.ld(CrowdState::timer) + 1);
  s.st(CrowdState::timer, timer);
  const int16_t frame = s.ld(CrowdState::frame);
  // The row in the layer and duration tables, e.g. mode 2, frame 3 gives 2 × 4 + 3 = 11.
  const uint32_t k = uint32_t(s.ld(CrowdState::mode)) * CROWD_FRAMES + uint32_t(frame);
  const int32_t layer = c.ld(at(c, brc_sym_CrowdLayers), CrowdLayers::layer.at(k));
  // The frame ends when its timer equals its duration exactly. After frame 3 the crowd becomes
  // free to pick a new reaction.
  if (c.ld(at(c, brc_sym_CrowdDurations), CrowdDurations::fields.at(k)) == uint16_t(timer)) {
    s.st(CrowdState::timer, int16_t(0));
    if (frame + 1 > int32_t(CROWD_FRAMES) - 1) {
      s.st(CrowdState::busy, uint8_t(0));
      s.st(CrowdState::frame, int16_t(0));
    } else {
      s.st(CrowdState::frame, int16_t(frame + 1));
    }
  }
  // Two groups of four layers: the named one shown, the other seven hidden.
  show_one(c, kCrowdFirst, kCrowdFirst + kCrowdGroup - 1, layer);
  show_one(c, kCrowdFirst + kCrowdGroup, kCrowdLast, layer);
}

void JMBack(Core& c) {
  const uint32_t state_at = at(c, brc_sym_JMBackState);
  for (uint32_t d = 0; d < JM_DOORS; ++d) door(c, state_at, d);
  auto s = c.record<JMBackState>(state_at);
  // The blink advances only on calls where the counter was even, i.e. every other call.
  const uint8_t calls = s.ld(JMBackState::calls);
  s.st(JMBackState::calls, uint8_t(calls + 1));
  if ((calls & 1) == 0) {
    const uint8_t blink = s.ld(JMBackState::blink);
    static constexpr uint8_t kNext[] = {1, 2, 3, 0, 2};
    uint8_t next = blink < 5 ? kNext[blink] : blink;
    // From blink 0 there is a 1-in-4 chance to go to 4 instead of 1, giving 0, 4, 2, 3, 0 in place
    // of 0, 1, 2, 3, 0.
    if (blink == 0 && (Random(c) & 3) == 0) next = 4;
    s.st(JMBackState::blink, next);
  }
  // Group C is position 2, shown among layers 7..9 through its own table. Group B is position 1,
  // shown among 4..6. Group 0 uses layer 10 + position directly.
  const int32_t c_layer = c.ld(at(c, brc_sym_DoorLayersC), DoorLayers::layer.at(s.ld(JMBackState::position.at(2))));
  show_one(c, 7, 9, c_layer);
  const int32_t b_layer = c.ld(at(c, brc_sym_DoorLayersB), DoorLayers::layer.at(s.ld(JMBackState::position.at(1))));
  show_one(c, 4, 6, b_layer);
  show_one(c, 10, 12, 10 + s.ld(JMBackState::position.at(0)));
  static constexpr int32_t kBlinkLayer[] = {18, 19, 20, 19, 21};
  const uint8_t blink = s.ld(JMBackState::blink);
  // Blink 1 and 3 both show layer 19. A blink of 5 or more stays put and hides all four layers,
  // since 0 is outside 18..21.
  show_one(c, 18, 21, blink < 5 ? kBlinkLayer[blink] : 0);
}

void PoBarExe(Core& c) {
  const uint32_t count_at = at(c, brc_sym_PoBarCount);
  const int16_t count = c.ld_s16(count_at);
  if (count != 0) {
    c.st_u16(count_at, uint16_t(count - 1));
    return;
  }
  c.st_u16(count_at, uint16_t(kBarWait));
  if (mybg_addxy(c, kBarLayer, 1, 0) > kBarRight) mybg_setx(c, kBarLayer, kBarLeft);
}

void PoEyeExe(Core& c) {
  // Acts only on fields whose counter is a multiple of 16, and then only on a 1-in-4 draw.
  if ((c.ld_u32(at(c, brc_sym_field_counter)) & 15) != 0) return;
  if ((Random(c) & 3) != 0) return;
  const uint32_t flag_at = at(c, brc_sym_PoEyeFlag);
  if (c.ld_s16(flag_at) != 0) {
    BGLayerVisualOFF(c, kEyeLayer);
    c.st_u16(flag_at, 0);
  } else {
    BGLayerVisualON(c, kEyeLayer);
    c.st_u16(flag_at, 1);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(ZevCloud_Execute, 0x135CF8),
    CORE_FN(ZevCloudR_Execute, 0x136248),
    CORE_FN(ZevPropeller_Execute, 0x136458),
    CORE_FN(ZevBack, 0x1365F8),
    CORE_FN(ZevSHPInit, 0x136C58),
    CORE_FN(ZevSHPExe, 0x136F40),
    CORE_FN(ZevSHPOrg, 0x1374B8),
    CORE_FN(ZevSHPEnd, 0x137490),
    CORE_FN(JMBack, 0x136958),
    CORE_FN(PoBarExe, 0x137540),
    CORE_FN(PoEyeExe, 0x1375A0),
};
// Puts kCruiseIntervals at brc_sym_CruiseIntervals, the table sway reads its cruise targets from.
const core_data kData[] = {{brc_sym_CruiseIntervals, kCruiseIntervals.data(), uint32_t(kCruiseIntervals.size())}};
}  // namespace
// The registration tables exported for this module.
const std::span<const core_fn_def> brc_fns_stage_props = kFunctions;
const std::span<const core_data> brc_data_stage_props = kData;
