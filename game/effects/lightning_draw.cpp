// The clash lightning's bolt, the rush cancel's ring and the instant kill's beam; see lightning_draw.h.
// All three write their vertices into the shared vertex list, so without it they draw nothing; the
// bolt also needs the lightning work area.
#include "game/effects/lightning_draw.h"

#include "game/battle/random.h"
#include "game/draw/cells.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/matrix.h"
#include "game/draw/sine.h"
#include "game/object_draw/work_sprites.h"
#include "game/records/battle.h"
#include "game/runtime/frame.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/effects/rows/lightning_draw.h"
#include "game/effects/rows/poly_eff.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr int32_t kBlendPlain = 0, kBlendAdd = 1;
constexpr uint32_t kRed = 0xFF0000;
constexpr int32_t kTurn = 0x10000;
constexpr ee_f32 kSixteenth{0x3D800000u};
constexpr ee_f32 kTwoAndAHalf{0x40200000u};
constexpr ee_f32 kTen{0x41200000u};
constexpr ee_f32 kNear{0x41000000u};   // 8.0: the near half in front of the work
constexpr ee_f32 kFar{0x42700000u};    // 60.0: the far half behind it
constexpr ee_f32 kThousand{0x447A0000u};

// The bolt's life is 16 fields: its column alphas fall from full to nothing over them.
constexpr int32_t kBoltFields = 16;
constexpr int32_t kEdgeAlpha = 120, kCentreAlpha = 255;
constexpr int32_t kBoltVertices = 2 * int32_t(LIGHTNING_COLUMNS);
constexpr int32_t kRootTurns = 0x60000;     // six whole turns, which the angle's reading drops
constexpr int32_t kBranchSpread = 4096;     // a child leans up to an eighth of a turn from its parent
constexpr int32_t kJitterSpread = 2048;

// The ring: 32 segments from 130 to 150, seen from 500 units through a screen at 400.
constexpr int32_t kRingStep = 2048;
constexpr int32_t kRingInner = 130, kRingOuter = 150;
constexpr ee_f32 kRingEye{0x43FA0000u};     // 500.0
constexpr ee_f32 kRingScreen{0x43C80000u};  // 400.0

// The beam: tilted about X, seen from 1024 units; 6 either side of its axis at 150 out, the wings to 12.
constexpr uint32_t kBeamTilt = 0x4200;
constexpr ee_f32 kBeamEye{0x44800000u};     // 1024.0
constexpr int32_t kBeamHalf = 6, kWingEdge = 12, kBeamReach = 150;
constexpr int32_t kBeamVertices = 6, kWingVertices = 4;

ee_f32 single(int32_t i) { return ee_fpu_cvt_s_w(i); }

uint32_t vertex_list(Core& c) { return c.ld_u32(core_addr(c, brc_sym_PolyEffVertex)); }

constexpr field_array<StripVertex, POLY_EFF_VERTEX_BYTES / StripVertex::bytes> kListVertex{0};
uint32_t vertex_at(uint32_t list, int32_t i) { return kListVertex.at(uint32_t(i)).in(list); }

constexpr field_array<uint32_t, LIGHTNING_COLUMNS> kColumnColour{0};  // LightningColours

// The sine and cosine of a bolt angle, which runs past a turn either way: the table's word over 16,384.
// (The exponent-only scaling gives the same single as the division for every word of the table.)
ee_f32 bolt_sin(Core& c, int32_t angle) { return nlSin(c, angle & (kTurn - 1)); }
ee_f32 bolt_cos(Core& c, int32_t angle) { return nlCos(c, angle); }

rec_addr<LightningNode> node(uint32_t area, uint32_t i) { return LightningArea::node.at(i).in(area); }

uint32_t parent_of(Core& c, uint32_t area, uint32_t i) { return c.ld(node(area, i), LightningNode::link) & LIGHTNING_PARENT; }

// The end `length` pixels from (x, y) at `angle`, truncated, into node i's centre column.
void centre_from(Core& c, rec_addr<LightningNode> n, ee_f32 s, ee_f32 co, int16_t length, int16_t x, int16_t y) {
  c.st(n, LightningNode::y.at(LIGHTNING_CENTRE), int16_t(ee_fpu_cvt_w_s(s * single(length) + single(y))));
  c.st(n, LightningNode::x.at(LIGHTNING_CENTRE), int16_t(ee_fpu_cvt_w_s(co * single(length) + single(x))));
}

// Nine roots at the work's screen point with angles wound on from a random start, then every new node
// grown in index order into one child, or two when rand's low nibble is 0, at the first free nodes;
// children always lie above their parent, so they grow in the same pass, until the area is full.
void build_bolt(Core& c, uint32_t work, uint32_t area) {
  c.st_u32(core_addr(c, brc_sym_LightningPass), 0);
  for (uint32_t i = 0; i < LIGHTNING_NODES; ++i) c.st(node(area, i), LightningNode::link, LIGHTNING_FREE);
  guest_frame frame(c, ProjectedPoint::bytes, true);
  ObjWorld2ScreenV(c, work, frame.addr());
  const int16_t cx = int16_t(ee_fpu_cvt_w_s(c.ld(frame.addr(), ProjectedPoint::x)));
  const int16_t cy = int16_t(ee_fpu_cvt_w_s(c.ld(frame.addr(), ProjectedPoint::y)));
  int32_t a = (Random(c) & 0xFF) * 256;
  for (uint32_t i = 1; i <= LIGHTNING_ROOTS; ++i) {
    auto n = c.record(node(area, i));
    n.st(LightningNode::link, LIGHTNING_NEW);
    for (uint32_t k = 0; k < LIGHTNING_COLUMNS; ++k) {
      n.st(LightningNode::x.at(k), cx);
      n.st(LightningNode::y.at(k), cy);
    }
    const int32_t r = Random(c);
    a = (a + (r & 0xFF)) * 32 + kRootTurns;
    n.st(LightningNode::angle, a);
  }
  for (uint32_t i = 1; i < LIGHTNING_NODES; ++i) {
    auto n = c.record(node(area, i));
    const uint16_t link = n.ld(LightningNode::link);
    if ((link & LIGHTNING_NEW) == 0) continue;
    n.st(LightningNode::link, uint16_t(link & ~LIGHTNING_NEW));
    const int32_t children = (clib::rand(c) & 0xF) == 0 ? 2 : 1;
    for (int32_t k = 0; k < children; ++k) {
      uint32_t j = i;
      while (j < LIGHTNING_NODES && c.ld(node(area, j), LightningNode::link) != LIGHTNING_FREE) ++j;
      if (j == LIGHTNING_NODES) break;
      auto child = c.record(node(area, j));
      child.st(LightningNode::link, uint16_t(i | LIGHTNING_NEW));
      const int32_t turn = Random(c);
      const int32_t stretch = Random(c);
      const int16_t length = int16_t((stretch & 0x3F) + 32);
      const int32_t angle = n.ld(LightningNode::angle) + (turn & 0xFF) * 32 - kBranchSpread;
      child.st(LightningNode::length, length);
      child.st(LightningNode::angle, angle);
      const ee_f32 s = bolt_sin(c, angle);
      const ee_f32 co = bolt_cos(c, angle);
      centre_from(c, node(area, j), s, co, length, n.ld(LightningNode::x.at(LIGHTNING_CENTRE)),
                  n.ld(LightningNode::y.at(LIGHTNING_CENTRE)));
    }
  }
}

// Every segment turned and stretched a little about its parent's end, parents first so the bolt moves
// whole, and its ribbon's columns laid across it: 2.5 and 10 pixels either side of the centre line.
void jitter_bolt(Core& c, uint32_t area) {
  for (uint32_t i = 1; i < LIGHTNING_NODES; ++i) {
    const uint32_t p = parent_of(c, area, i);
    if (p == 0) continue;
    auto n = c.record(node(area, i));
    const int32_t turn = Random(c);
    const int32_t angle = n.ld(LightningNode::angle) + (turn & 0xFF) * 16 - kJitterSpread;
    n.st(LightningNode::angle, angle);
    const int32_t q = Random(c) & 3;
    if (q != 0) n.st(LightningNode::length, int16_t(n.ld(LightningNode::length) + q - 2));
    const ee_f32 s = bolt_sin(c, angle);
    const ee_f32 co = bolt_cos(c, angle);
    const rec_addr<LightningNode> from = node(area, p);
    centre_from(c, node(area, i), s, co, n.ld(LightningNode::length), c.ld(from, LightningNode::x.at(LIGHTNING_CENTRE)),
                c.ld(from, LightningNode::y.at(LIGHTNING_CENTRE)));
    const ee_f32 x = single(n.ld(LightningNode::x.at(LIGHTNING_CENTRE)));
    const ee_f32 y = single(n.ld(LightningNode::y.at(LIGHTNING_CENTRE)));
    struct column {
      uint32_t k;
      ee_f32 across;
    };
    for (const column col : {column{1, kTwoAndAHalf}, column{3, -kTwoAndAHalf}, column{0, kTen}, column{4, -kTen}}) {
      n.st(LightningNode::y.at(col.k), int16_t(ee_fpu_cvt_w_s(col.across * co + y)));
      n.st(LightningNode::x.at(col.k), int16_t(ee_fpu_cvt_w_s(-col.across * s + x)));
    }
  }
}

// The ring's and the beam's frame: the work's screen point and the zoom, and room for a point to turn.
struct turned_frame {
  guest_frame frame;
  uint32_t screen, point;
  ee_f32 zoom, sx, sy;
  turned_frame(Core& c, uint32_t work)
      : frame(c, 16 + Point4::bytes, true), screen(frame.addr()), point(frame.addr(16)),
        zoom(ObjWorld2ScreenV(c, work, screen)), sx(c.ld(screen, ProjectedPoint::x)),
        sy(c.ld(screen, ProjectedPoint::y)) {}
};

// The near half (turned towards the viewer) in front of the work, the far half behind it.
ee_f32 facing_depth(int16_t priority, ee_f32 z) { return z < EE_F32_ZERO ? single(priority) - kNear : single(priority) + kFar; }

// A local point through the current matrix, seen from `eye` through a screen `screen` away and moved to
// the work's screen point: its vertex and the perspective factor.
struct projected {
  ee_f32 x, y, depth, u;
};
projected project(Core& c, uint32_t point, ee_f32 px, ee_f32 py, ee_f32 screen, ee_f32 eye, ee_f32 sx, ee_f32 sy,
                  int16_t priority) {
  c.st(point, Point4::x, px);
  c.st(point, Point4::y, py);
  c.st(point, Point4::z, EE_F32_ZERO);
  nlCalcPoint(c, point, point);
  const ee_f32 z = c.ld(point, Point4::z);
  const ee_f32 u = screen / (z + eye);
  return {c.ld(point, Point4::x) * u + sx, c.ld(point, Point4::y) * u + sy, facing_depth(priority, z), u};
}

void put_vertex(Core& c, uint32_t v, ee_f32 x, ee_f32 y, ee_f32 depth, uint32_t colour) {
  auto r = c.record<StripVertex>(v);
  r.st(StripVertex::x, x);
  r.st(StripVertex::y, y);
  r.st(StripVertex::z, depth);
  r.st(StripVertex::colour, colour);
}

}  // namespace

void LightningEffectDraw(Core& c, uint32_t work) {
  // In the game's replay playback the bolt draws from the replay's own seed, every field.
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) != 0) set_random_seed_abs(c);
  const uint32_t list = vertex_list(c);
  const uint32_t area = c.ld_u32(core_addr(c, brc_sym_LightningWork_ptr));
  if (list == 0 || area == 0) return;
  auto w = c.record<CharacterWork>(work);
  const int16_t t = w.ld(CharacterWork::acttime);
  const ee_f32 left = single(kBoltFields - t);
  const uint32_t edge = uint32_t(ee_fpu_cvt_w_s(left * single(kEdgeAlpha) * kSixteenth));
  const uint32_t centre = uint32_t(ee_fpu_cvt_w_s(left * single(kCentreAlpha) * kSixteenth));
  const uint32_t alphas[LIGHTNING_COLUMNS] = {0, edge, centre, edge, 0};
  if (w.ld(CharacterWork::actflags) == 0) {
    w.st(CharacterWork::actflags, uint8_t(1));
    build_bolt(c, work, area);
  }
  // Once per act field: in hit stop the bolt stands still and draws no random number.
  const uint32_t pass = core_addr(c, brc_sym_LightningPass);
  if (t != c.ld_s32(pass)) {
    c.st_u32(pass, uint32_t(int32_t(t)));
    jitter_bolt(c, area);
  }
  SetBlendingMode(c, kBlendAdd);
  const uint32_t colours = core_addr(c, brc_sym_LightningColours);
  const ee_f32 depth = kTen;
  for (uint32_t i = 1; i < LIGHTNING_NODES; ++i) {
    const uint32_t p = parent_of(c, area, i);
    if (p == 0) continue;
    const rec_addr<LightningNode> ends[2] = {node(area, p), node(area, i)};
    for (uint32_t k = 0; k < LIGHTNING_COLUMNS; ++k) {
      const uint32_t colour = alphas[k] << 24 | c.ld(colours, kColumnColour.at(k));
      for (uint32_t e = 0; e < 2; ++e)
        put_vertex(c, vertex_at(list, int32_t(2 * k + e)), single(c.ld(ends[e], LightningNode::x.at(k))),
                   single(c.ld(ends[e], LightningNode::y.at(k))), depth, colour);
    }
    nlDispStripTrnsl(c, kBoltVertices, list);
  }
}

void HitEffRushCancelDraw(Core& c, uint32_t work) {
  CellMain(c, work);
  const uint32_t list = vertex_list(c);
  if (list == 0) return;
  const turned_frame f(c, work);
  SetBlendingMode(c, kBlendPlain);
  auto w = c.record<CharacterWork>(work);
  nlUnitMatrix(c);
  nlRotateAX(c, uint16_t(w.ld(CharacterWork::actvalue2)));
  const uint16_t about_y = uint16_t(w.ld(CharacterWork::pushx));
  nlRotateAY(c, w.ld(CharacterWork::direction) == 1 ? uint16_t(-about_y) : about_y);
  const uint32_t alpha = w.ld(CharacterWork::alpha);
  const uint32_t faded = gStripGetFadeColor(c, alpha << 24 | kRed);
  const uint32_t colour = RGBConv2(c, faded);
  // The raw x scale: 0 is a ring of no size, the -1 an animation start leaves one under a pixel.
  const ee_f32 k = single(w.ld(CharacterWork::scalex)) / kThousand * f.zoom;
  const int16_t priority = w.ld(CharacterWork::priority);
  // The inner and outer corners at angle a; each quad's far corners are the next one's near ones, so
  // every angle's pair is worked once.
  struct corners {
    projected inner, outer;
  };
  auto at_angle = [&](int32_t a) {
    const ee_f32 s = nlSin(c, a) * k;
    const ee_f32 co = nlCos(c, a) * k;
    const projected inner = project(c, f.point, single(kRingInner) * s, single(kRingInner) * co, kRingScreen, kRingEye,
                                    f.sx, f.sy, priority);
    const projected outer = project(c, f.point, single(kRingOuter) * s, single(kRingOuter) * co, kRingScreen, kRingEye,
                                    f.sx, f.sy, priority);
    return corners{inner, outer};
  };
  corners near = at_angle(0);
  for (int32_t theta = 0; theta < kTurn; theta += kRingStep) {
    const corners far = at_angle((theta + kRingStep) & (kTurn - 1));
    const projected quad[4] = {near.inner, near.outer, far.inner, far.outer};
    for (int32_t i = 0; i < 4; ++i) put_vertex(c, vertex_at(list, i), quad[i].x, quad[i].y, quad[i].depth, colour);
    nlcDispStripTrnsl(c, 4, list);
    near = far;
  }
}

void HitEffItigekiReadyDraw(Core& c, uint32_t work) {
  CellMain(c, work);
  const uint32_t list = vertex_list(c);
  if (list == 0) return;
  const turned_frame f(c, work);
  SetBlendingMode(c, kBlendAdd);
  auto w = c.record<CharacterWork>(work);
  nlUnitMatrix(c);
  nlRotateAX(c, kBeamTilt);
  nlRotateAZ(c, uint16_t(w.ld(CharacterWork::angle)));
  const int16_t priority = w.ld(CharacterWork::priority);
  // The x scale is the beam's full height in pixels, the y scale the lit part's in thousandths of it.
  const ee_f32 xs = single(w.ld(CharacterWork::scalex));
  const ee_f32 lit = xs * single(w.ld(CharacterWork::scaley)) / kThousand;
  const uint32_t alpha = w.ld(CharacterWork::alpha);
  const uint32_t faded_clear = gStripGetFadeColor(c, kRed);
  const uint32_t clear = RGBConv2(c, faded_clear);
  const uint32_t faded_lit = gStripGetFadeColor(c, alpha << 24 | kRed);
  const uint32_t bright = RGBConv2(c, faded_lit);
  const ee_f32 reach = single(kBeamReach) * f.zoom;
  auto at = [&](int32_t across) {
    return project(c, f.point, single(across) * f.zoom, reach, kBeamEye, kBeamEye, f.sx, f.sy, priority);
  };
  // Raised: screen y grows downwards.
  auto put = [&](int32_t i, const projected& p, ee_f32 rise, uint32_t colour) {
    put_vertex(c, vertex_at(list, i), p.x, p.y - rise, p.depth, colour);
  };

  const projected b0 = at(kBeamHalf);
  const projected b1 = at(-kBeamHalf);
  put(0, b0, EE_F32_ZERO, clear);
  put(1, b1, EE_F32_ZERO, clear);
  put(2, b0, lit * b0.u, bright);
  put(3, b1, lit * b1.u, bright);
  put(4, b0, xs * b0.u, clear);
  put(5, b1, xs * b1.u, clear);
  nlcDispStripTrnsl(c, kBeamVertices, list);

  for (int32_t sign : {1, -1}) {
    const projected inner = at(kBeamHalf * sign);
    const projected outer = at(kWingEdge * sign);
    put(0, inner, EE_F32_ZERO, clear);
    put(1, outer, lit * outer.u, clear);
    put(2, inner, lit * inner.u, bright);
    put(3, inner, xs * inner.u, clear);
    nlcDispStripTrnsl(c, kWingVertices, list);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, LightningEffectDraw, 0x155850),
    CORE_FN_AS(ActFn, HitEffRushCancelDraw, 0x1574B0),
    CORE_FN_AS(ActFn, HitEffItigekiReadyDraw, 0x157040),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_lightning_draw = kFunctions;
