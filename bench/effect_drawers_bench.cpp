// The effect drawers in a fight field. Rollback re-runs these drawers every field: one drawing pass
// (GraphicExecuteRoot from an empty draw list) over one clash lightning jittered anew (118 segments), 40
// hit-effect drawers (blades, discs, splash dots, rush-cancel rings, kill beams) and both fighters with
// their after-images; then, in the same iteration and on the same list, the landed emitters alone draw
// the same primitives from ready arrays (the emitters' floor, as the opening's benchmark does), and
// the fair floor: the drawers' EE single-precision steps (the same count and kind a field takes, on
// ready inputs) followed by the same emitters. Goal: the pass within 1.5 times the fair floor.
//   BM_EffectDrawersField
//   vs_fair, vs_fair_best    the pass's time over the fair floor's: totals, fastest of each (goal <= 1.5)
//   vs_floor, vs_floor_best  the same over the emitters' floor
//   field_best_us, floor_best_us, fair_best_us
//   prims                     the primitives a field draws
//   float_steps               the fair floor's float steps a field (sines and cosines counted one each)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench/bench_util.h"
#include "bench/draw_floor.h"
#include "bench/fight_drawing.h"
#include "game/battle/battle_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/effects/after_image.h"
#include "game/effects/effect_drawers.h"
#include "game/effects/lightning_draw.h"
#include "game/effects/poly_effects.h"
#include "game/object_draw/draw_pass.h"
#include "game/object_draw/work_sprites.h"
#include "game/records/battle.h"
#include "game/runtime/soft_double.h"
#include "game/system/heap.h"
#include "game/system/libc.h"
#include "game/battle/rows/camera.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/effects/rows/after_image.h"
#include "game/effects/rows/effect_drawers.h"
#include "game/effects/rows/lightning_draw.h"
#include "game/effects/rows/poly_eff.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/heap.h"
#include "testing/draw_trace.h"

namespace {

using battle_kit::fight;
using brc_bench::bench_clock;
using brc_bench::seconds;

// Away from the kit's own act functions (from 0x1F0000) and the other benchmarks' (0x1E0000).
constexpr uint32_t kDrawerCode = 0x1E2000;
constexpr uint32_t kPicture = 0x1700000;  // a 64 x 32 picture every textured drawer and fighter shows
constexpr uint32_t kCells = 0x1710000;    // the fighters' cell table (only tested against 0)
constexpr uint32_t kGcl = 0x1711000;      // their image 0: no rectangles, the anchor (128, 128)
constexpr uint32_t kGclList = 0x1711100;
constexpr uint32_t kArrays = 0x1780000;   // the floor's vertex arrays
constexpr uint32_t kReent = 0x1760000;    // the C library's record (rand), and its heap
constexpr uint32_t kBreak = 0x1770000;
constexpr int16_t kEffectSlot = 77, kFighterSlot = 78;
constexpr int32_t kWarmFields = 20;  // the fighters' after-image rings filled

using drawer_fn = void (*)(Core&, uint32_t);

const core_fn_def& listed(drawer_fn fn) {
  for (auto fns : {brc_fns_effect_drawers, brc_fns_lightning_draw})
    for (const core_fn_def& def : fns)
      if (def.fn == reinterpret_cast<void (*)()>(fn)) return def;
  throw std::runtime_error("effect_drawers_bench: a drawer is not in its module's list");
}

struct drawers_field {
  fight f;
  Core& c = f.c;
  uint32_t lightning = 0;
  int32_t n = 0;
  bool registered[8] = {};  // the drawers, by kind
  std::vector<std::pair<uint32_t, drawer_fn>> drawn;  // the effects and their drawers, by slot
  std::vector<draw_trace::prim> prims;  // one field's, the floor's to draw

  drawers_field() {
    draw_kit::module_data(c);
    for (auto row : {brc_sym_LightningWork_ptr, brc_sym_AfterImages, brc_sym_AfterImageSave}) f.t.place(row);
    f.t.place(brc_sym_LightningPass);
    const uint32_t colours = f.t.place(brc_sym_LightningColours);
    for (uint32_t k = 0; k < 5; ++k) c.st_u32(colours + 4 * k, k == 2 ? 0xF0F0FFu : 0x4060FFu);
    brc_bench::fight_drawing(f, kReent, kBreak);
    InitAfterImage(c);
    draw_kit::plain_image(c, kPicture, 6, 5);
    PXF_Entry(c, kPicture, kEffectSlot, -1, 0);
    c.st_u32(kGcl, kGclList);
    c.st_u32(kGclList, 0);
    c.st_u16(kGclList + 4, 128);
    c.st_u16(kGclList + 6, 128);
    for (uint32_t s = 0; s < 2; ++s) fighter(s);

    const drawer_fn kinds[] = {&HitEff172Draw,         &HitEff173Draw,         &HitEff175Draw,
                               &HitEffSlashSplashDraw, &HitEffHandFightSplashDraw, &HitEffRushCancelDraw,
                               &HitEffItigekiReadyDraw};
    const uint32_t counts[] = {6, 6, 6, 6, 6, 5, 5};  // 40
    lightning = effect(0, &LightningEffectDraw, 0);
    c.st(lightning, CharacterWork::posy, -12000);
    uint32_t i = 1;
    for (uint32_t k = 0; k < std::size(kinds); ++k)
      for (uint32_t m = 0; m < counts[k]; ++m, ++i) effect(i, kinds[k], k + 1);
    for (int32_t w = 0; w < kWarmFields; ++w) step();
    prims = draw_trace::trace(c);
  }
  // A fighter showing the picture from a slot of its own, its after-images wanted.
  void fighter(uint32_t s) {
    const uint32_t w = fight::player(s);
    auto r = c.record<CharacterWork>(w);
    r.st(CharacterWork::status, r.ld(CharacterWork::status) | STATUS_ALIVE | STATUS_VISIBLE);
    r.st(CharacterWork::celltable, kCells);
    r.st(CharacterWork::gcltable, kGcl);
    r.st(CharacterWork::cellno, int16_t(0));
    r.st(CharacterWork::loadedcell, int16_t(0));
    r.st(CharacterWork::slotno, int16_t(kFighterSlot + int16_t(s)));
    r.st(CharacterWork::vrectno, int8_t(-1));
    r.st(CharacterWork::priority, int16_t(50));
    r.st(CharacterWork::drawflags, DRAW_NO_SHADOW);
    r.st(CharacterWork::alpha, uint8_t(255));
    r.st(CharacterWork::alpha2, uint8_t(255));
    r.st(CharacterWork::hitstop, uint8_t(0));
    f.at(w, s == 0 ? -9000 : 9000, 0);
    const player_data_addr player = r.ld(CharacterWork::player);
    c.st(player, PlayerData::stateflags, int16_t(c.ld(player, PlayerData::stateflags) | PLAYER_AFTER_IMAGES));
    PXF_Entry(c, kPicture, kFighterSlot + int32_t(s), -1, 0);
  }
  // Effect i drawn by `fn`, spread along the stage.
  uint32_t effect(uint32_t i, drawer_fn fn, uint32_t kind) {
    const uint32_t w = battle_kit::work(battle_kit::kEffects, i);
    battle_kit::put_kind(c, w, 115, 0, 0, STATUS_ALIVE | STATUS_VISIBLE);
    f.at(w, -20000 + 1000 * int32_t(i), -5000 - 500 * int32_t(kind));
    auto r = c.record<CharacterWork>(w);
    r.st(CharacterWork::priority, int16_t(100));
    r.st(CharacterWork::alpha, uint8_t(200));
    r.st(CharacterWork::acttime, int16_t(i % 12));
    r.st(CharacterWork::cellbase, kEffectSlot);
    r.st(CharacterWork::cellno, int16_t(0));
    r.st(CharacterWork::loadedcell, int16_t(-1));
    r.st(CharacterWork::scalex, int16_t(fn == &HitEffItigekiReadyDraw ? 300 : 1000));
    r.st(CharacterWork::scaley, int16_t(fn == &HitEffItigekiReadyDraw ? 400 : 1000));
    r.st(CharacterWork::angle, int16_t(0x1800 * int32_t(i)));
    r.st(CharacterWork::actvalue2, int32_t(0x900 * i));
    r.st(CharacterWork::pushx, int32_t(0x500 * i));
    r.st(CharacterWork::direction, uint8_t(i & 1));
    const uint32_t code = kDrawerCode + 0x40 * kind;
    if (!registered[kind]) f.t.register_fn(listed(fn), code);
    registered[kind] = true;
    r.st(CharacterWork::drawfunc, code);
    drawn.emplace_back(w, fn);
    return w;
  }
  // One field: the bolt a new act field (so jittered), the whole drawing pass.
  void step() {
    c.st(lightning, CharacterWork::acttime, int16_t(1 + n % 15));
    ++n;
    SpriteInit(c);
    GraphicExecuteRoot(c);
  }
};

// What the fair floor's arithmetic starts from, read once from the traced field: each drawn work's
// fields the drawers compute with, the camera and zoom, and the bolt's segments.
struct drawn_inputs {
  struct work {
    drawer_fn fn;
    int32_t x, y, about_x, about_y;
    int16_t priority, t, xs, ys, angle, offset_x, offset_y;
    uint8_t facing, alpha;
  };
  struct segment {
    int32_t angle;
    int16_t length, from_x, from_y;
    int16_t columns[2][LIGHTNING_COLUMNS][2];  // the parent's and the node's (x, y) per column
  };
  std::vector<work> fighters, effects;
  std::vector<segment> bolt;
  int32_t camera_x = 0, camera_y = 0;
  ee_f32 zoom{0};

  drawn_inputs(Core& c, uint32_t area, const std::vector<std::pair<uint32_t, drawer_fn>>& drawn) {
    camera_x = c.ld_s32(core_addr(c, brc_sym_camera_x));
    camera_y = c.ld_s32(core_addr(c, brc_sym_camera_y));
    zoom = GetObjScale(c);
    for (uint32_t s = 0; s < 2; ++s) {
      work f = of(c, fight::player(s), nullptr);
      f.x += c.ld(c.ld(fight::player(s), CharacterWork::player), PlayerData::drawoffsetx);
      fighters.push_back(f);
    }
    for (const auto& [w, fn] : drawn) effects.push_back(of(c, w, fn));
    for (uint32_t i = 1; i < LIGHTNING_NODES; ++i) {
      const auto n = LightningArea::node.at(i).in(area);
      const uint32_t p = c.ld(n, LightningNode::link) & LIGHTNING_PARENT;
      if (p == 0) continue;
      const auto from = LightningArea::node.at(p).in(area);
      segment g{c.ld(n, LightningNode::angle), c.ld(n, LightningNode::length),
                c.ld(from, LightningNode::x.at(LIGHTNING_CENTRE)), c.ld(from, LightningNode::y.at(LIGHTNING_CENTRE)), {}};
      for (uint32_t k = 0; k < LIGHTNING_COLUMNS; ++k)
        for (uint32_t e = 0; e < 2; ++e) {
          g.columns[e][k][0] = c.ld(e == 0 ? from : n, LightningNode::x.at(k));
          g.columns[e][k][1] = c.ld(e == 0 ? from : n, LightningNode::y.at(k));
        }
      bolt.push_back(g);
    }
  }
  static work of(Core& c, uint32_t w, drawer_fn fn) {
    auto r = c.record<CharacterWork>(w);
    using W = CharacterWork;
    return {fn, r.ld(W::posx), r.ld(W::posy), r.ld(W::actvalue2), r.ld(W::pushx), r.ld(W::priority),
            r.ld(W::acttime), r.ld(W::scalex), r.ld(W::scaley), r.ld(W::angle), r.ld(W::celloffsetx),
            r.ld(W::celloffsety), r.ld(W::direction), r.ld(W::alpha)};
  }
};

// The fair floor's arithmetic: every EE single-precision step the pass's drawers take for one field,
// drawer by drawer (the screen point, the matrix turns, each vertex's products and sums, the divides,
// the conversions, the sines and cosines read from the Core's table), on the drawn field's own inputs
// held in host arrays (the bolt's angles turned anew each field, as its jitter turns them); none of
// the drawers' own bookkeeping (work loads, vertex stores, frames, colours, random numbers, cells).
// The floor's sines are the table word scaled by 2^-14, the one form that gives the table's singles.
// With kCount, each step is counted instead of timed.
template <bool kCount>
struct float_steps {
  using work = drawn_inputs::work;
  Core& c;
  const drawn_inputs& in;
  uint32_t n = 0, sink = 0, steps = 0;
  ee_f32 m[4][4] = {};
  float_steps(Core& core, const drawn_inputs& inputs) : c(core), in(inputs) {}
  void count(uint32_t k = 1) {
    if constexpr (kCount) steps += k;
  }
  ee_f32 add(ee_f32 a, ee_f32 b) { count(); return ee_fpu_add(a, b); }
  ee_f32 sub(ee_f32 a, ee_f32 b) { count(); return ee_fpu_sub(a, b); }
  ee_f32 mul(ee_f32 a, ee_f32 b) { count(); return ee_fpu_mul(a, b); }
  ee_f32 div(ee_f32 a, ee_f32 b) { count(); return ee_fpu_div(a, b); }
  ee_f32 neg(ee_f32 a) { count(); return ee_fpu_neg(a); }
  bool lt(ee_f32 a, ee_f32 b) { count(); return ee_fpu_c_lt(a, b) != 0; }
  ee_f32 cvt(int32_t i) { count(); return ee_fpu_cvt_s_w(i); }
  int32_t trunc(ee_f32 a) { count(); return ee_fpu_cvt_w_s(a); }
  ee_f32 sin(int32_t a) { count(); return nlSin(c, a & 0xFFFF); }
  ee_f32 cos(int32_t a) { count(); return nlCos(c, a); }
  void keep(ee_f32 a) { sink ^= a.bits; }

  static constexpr ee_f32 k99{0x42C60000u}, k100{0x42C80000u}, k1000{0x447A0000u}, kZero{0};
  static constexpr ee_f32 kCentreX{0x46FA0000u}, kCentreY{0x472BE000u};
  struct point {
    ee_f32 x, y, zoom;
  };
  // A world coordinate to the screen, as the drawing pass's projection does.
  ee_f32 axis(int32_t v, int32_t camera, ee_f32 centre) {
    ee_f32 s = add(mul(sub(cvt(v), cvt(camera)), in.zoom), centre);
    if (lt(s, kZero)) s = sub(s, k99);
    return div(s, k100);
  }
  point screen(const work& w) { return {axis(w.x, in.camera_x, kCentreX), axis(w.y, in.camera_y, kCentreY), in.zoom}; }
  ee_f32 depth(const work& w, int32_t offset) { return add(cvt(w.priority), cvt(offset)); }
  void unit() {
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t k = 0; k < 4; ++k) m[r][k] = r == k ? EE_F32_ONE : kZero;
  }
  void rotate(int32_t angle, uint32_t ra, uint32_t rb) {
    const ee_f32 s = sin(angle), co = cos(angle);
    for (uint32_t k = 0; k < 4; ++k) {
      const ee_f32 a = m[ra][k], b = m[rb][k];
      m[ra][k] = add(mul(a, co), mul(b, s));
      m[rb][k] = add(mul(b, co), neg(mul(a, s)));
    }
  }
  void calc(ee_f32 x, ee_f32 y, ee_f32 z, ee_f32 out[3]) {
    for (uint32_t k = 0; k < 3; ++k) out[k] = add(add(add(mul(m[0][k], x), mul(m[1][k], y)), mul(m[2][k], z)), m[3][k]);
  }

  // The blade: ten turned points.
  void blade(const work& w) {
    static constexpr ee_f32 kTenth{0x3DCCCCCDu}, kTwentieth{0x3D4CCCCDu};
    static constexpr ee_f32 across[5] = {kTenth, kTwentieth, kZero, -kTwentieth, -kTenth};
    const point p = screen(w);
    const ee_f32 ys = cvt(w.ys);
    const ee_f32 thousand = cvt(1000);
    const ee_f32 g = div(mul(mul(cvt(160), p.zoom), ys), thousand);
    const ee_f32 h = div(mul(mul(cvt(32), p.zoom), ys), thousand);
    unit();
    rotate(w.angle, 0, 1);
    keep(depth(w, 0));
    for (uint32_t k = 0; k < 10; ++k) {
      const ee_f32 length = (k & 1) == 0 ? g : h;
      ee_f32 out[3];
      calc(mul(across[k / 2], length), length, kZero, out);
      keep(add(out[0], p.x));
      keep(add(out[1], p.y));
    }
  }
  // The landed circles' points: 33 angles, a product and a sum per coordinate of each radius.
  void circle(ee_f32 r0, ee_f32 r1, bool two, const point& p) {
    for (int32_t k = 0; k <= 32; ++k) {
      const ee_f32 s = sin(k * 0x800), co = cos(k * 0x800);
      keep(add(mul(r0, s), p.x));
      keep(add(mul(r0, co), p.y));
      if (!two) continue;
      keep(add(mul(r1, s), p.x));
      keep(add(mul(r1, co), p.y));
    }
  }
  void disc(const work& w, int32_t r0, int32_t width) {
    const point p = screen(w);
    keep(depth(w, -2));
    const ee_f32 r = mul(cvt(2 * w.t + r0), p.zoom);
    sink ^= uint32_t(lt(r, kZero));  // the disc's inner radius against 0
    circle(r, r, false, p);
    const ee_f32 outer = add(r, mul(cvt(width), p.zoom));
    keep(cvt(64));  // the texture's size
    keep(cvt(32));
    circle(r, outer, true, p);
  }
  // The half-detail circle's point j at radius r: sums only on the axes, products on the diagonals.
  void half_point(uint32_t j, ee_f32 r, const point& p) {
    static constexpr ee_f32 kS45{0x3F3504F7u}, kNegS45{0xBF3504F7u};
    switch (j % 8) {
      case 0: keep(add(kZero, p.x)); keep(add(r, p.y)); return;
      case 2: keep(add(r, p.x)); keep(add(kZero, p.y)); return;
      case 4: keep(add(kZero, p.x)); keep(add(neg(r), p.y)); return;
      case 6: keep(add(neg(r), p.x)); keep(add(kZero, p.y)); return;
      case 1: keep(add(mul(r, kS45), p.x)); keep(add(mul(r, kS45), p.y)); return;
      case 3: keep(add(mul(r, kS45), p.x)); keep(add(mul(r, kNegS45), p.y)); return;
      case 5: keep(add(mul(r, kNegS45), p.x)); keep(add(mul(r, kNegS45), p.y)); return;
      default: keep(add(mul(r, kNegS45), p.x)); keep(add(mul(r, kS45), p.y)); return;
    }
  }
  void half(ee_f32 inner, ee_f32 outer, bool ring, const point& p) {
    const ee_f64 wide = ee_soft_fptodp(c, inner);  // the half circle tests its inner radius in double
    count(2);
    sink ^= uint32_t(ee_soft_dpcmp(c, wide, ee_f64{0}));
    if (!ring) {
      keep(add(kZero, p.x));
      keep(add(kZero, p.y));
    }
    for (uint32_t j = 0; j < 9; ++j) {
      if (ring) half_point(j, inner, p);
      half_point(j, outer, p);
    }
  }
  void splash(const work& w, int32_t rc) {
    const point p = screen(w);
    keep(depth(w, 1));
    const ee_f32 core = mul(cvt(rc), p.zoom);
    half(kZero, core, false, p);
    half(core, mul(cvt(10), p.zoom), true, p);
  }
  // A local point through the matrix, seen from `eye` through a screen `at` away.
  struct projected {
    ee_f32 x, y, depth, u;
  };
  projected project(ee_f32 px, ee_f32 py, ee_f32 at, ee_f32 eye, const point& p, const work& w) {
    ee_f32 out[3];
    calc(px, py, kZero, out);
    const ee_f32 u = div(at, add(out[2], eye));
    const ee_f32 x = add(mul(out[0], u), p.x);
    const ee_f32 y = add(mul(out[1], u), p.y);
    const ee_f32 d = lt(out[2], kZero) ? sub(cvt(w.priority), cvt(8)) : add(cvt(w.priority), cvt(60));
    return {x, y, d, u};
  }
  void ring(const work& w) {
    static constexpr ee_f32 kEye{0x43FA0000u}, kScreen{0x43C80000u};
    const point p = screen(w);
    unit();
    rotate(uint16_t(w.about_x), 1, 2);
    rotate(w.facing == 1 ? uint16_t(-uint16_t(w.about_y)) : uint16_t(w.about_y), 2, 0);
    const ee_f32 k = mul(div(cvt(w.xs), k1000), p.zoom);
    for (int32_t a = 0; a <= 0x10000; a += 0x800) {
      const ee_f32 s = mul(sin(a), k), co = mul(cos(a), k);
      for (int32_t r : {130, 150}) {
        const projected q = project(mul(cvt(r), s), mul(cvt(r), co), kScreen, kEye, p, w);
        keep(q.x);
        keep(q.y);
        keep(q.depth);
      }
    }
  }
  void beam(const work& w) {
    static constexpr ee_f32 kEye{0x44800000u};
    const point p = screen(w);
    unit();
    rotate(0x4200, 1, 2);
    rotate(uint16_t(w.angle), 0, 1);
    const ee_f32 xs = cvt(w.xs);
    const ee_f32 lit = div(mul(xs, cvt(w.ys)), k1000);
    const ee_f32 reach = mul(cvt(150), p.zoom);
    auto at = [&](int32_t across) { return project(mul(cvt(across), p.zoom), reach, kEye, kEye, p, w); };
    auto put = [&](const projected& q, ee_f32 rise) {
      keep(q.x);
      keep(sub(q.y, rise));
      keep(q.depth);
    };
    const projected b0 = at(6), b1 = at(-6);
    put(b0, kZero);
    put(b1, kZero);
    put(b0, mul(lit, b0.u));
    put(b1, mul(lit, b1.u));
    put(b0, mul(xs, b0.u));
    put(b1, mul(xs, b1.u));
    for (int32_t sign : {1, -1}) {
      const projected inner = at(6 * sign), outer = at(12 * sign);
      put(inner, kZero);
      put(outer, mul(lit, outer.u));
      put(inner, mul(lit, inner.u));
      put(inner, mul(xs, inner.u));
    }
  }
  // The bolt: its column alphas, each segment jittered (a sine, a cosine, the centre end and four side
  // columns truncated to pixels), then every vertex's pixels back to singles.
  void bolt() {
    static constexpr ee_f32 kSixteenth{0x3D800000u}, kTwoAndAHalf{0x40200000u}, kTen{0x41200000u};
    static constexpr ee_f32 across[4] = {kTwoAndAHalf, -kTwoAndAHalf, kTen, -kTen};
    const ee_f32 left = cvt(16 - int32_t(1 + n % 15));
    sink ^= uint32_t(trunc(mul(mul(left, cvt(120)), kSixteenth)));
    sink ^= uint32_t(trunc(mul(mul(left, cvt(255)), kSixteenth)));
    uint32_t i = 0;
    for (const drawn_inputs::segment& g : in.bolt) {
      const int32_t angle = g.angle + int32_t((n * 29 + ++i * 7) & 0xFF) * 16 - 2048;
      const ee_f32 s = sin(angle), co = cos(angle);
      const int16_t cy = int16_t(trunc(add(mul(s, cvt(g.length)), cvt(g.from_y))));
      const int16_t cx = int16_t(trunc(add(mul(co, cvt(g.length)), cvt(g.from_x))));
      const ee_f32 x = cvt(cx), y = cvt(cy);
      for (const ee_f32 a : across) {
        sink ^= uint32_t(trunc(add(mul(a, co), y)));
        sink ^= uint32_t(trunc(add(mul(neg(a), s), x)));
      }
    }
    for (const drawn_inputs::segment& g : in.bolt)
      for (uint32_t k = 0; k < LIGHTNING_COLUMNS; ++k)
        for (uint32_t e = 0; e < 2; ++e) {
          keep(cvt(g.columns[e][k][0]));
          keep(cvt(g.columns[e][k][1]));
        }
  }
  // A fighter's picture (the fighter or one of its after-images): its place on the screen, its cell's
  // offsets, its depth and its alpha.
  void picture(const work& w) {
    static constexpr ee_f32 k255{0x437F0000u};
    const ee_f32 sx = axis(w.x, in.camera_x, kCentreX);
    const ee_f32 sy = axis(w.y, in.camera_y, kCentreY);
    const ee_f32 ox = cvt(w.offset_x), oy = cvt(w.offset_y);
    keep(cvt(w.priority));
    keep(add(sx, mul(ox, in.zoom)));
    keep(add(sy, mul(oy, in.zoom)));
    keep(div(cvt(w.alpha), k255));
  }
  // One field's steps: the fighters with two after-images each, then the effects by slot.
  void field() {
    ++n;
    for (const work& f : in.fighters)
      for (uint32_t copy = 0; copy < 3; ++copy) picture(f);
    for (const work& w : in.effects) {
      if (w.fn == &LightningEffectDraw) bolt();
      else if (w.fn == &HitEff172Draw) blade(w);
      else if (w.fn == &HitEff173Draw) disc(w, 30, 70);
      else if (w.fn == &HitEff175Draw) disc(w, 25, 40);
      else if (w.fn == &HitEffSlashSplashDraw) splash(w, 2);
      else if (w.fn == &HitEffHandFightSplashDraw) splash(w, 1);
      else if (w.fn == &HitEffRushCancelDraw) ring(w);
      else beam(w);
    }
    benchmark::DoNotOptimize(sink);
  }
};

void BM_EffectDrawersField(benchmark::State& state) {
  drawers_field field;
  Core& c = field.c;
  const brc_bench::draw_floor floor(c, field.prims, kArrays, "effect_drawers_bench");
  const drawn_inputs inputs(c, c.ld_u32(core_addr(c, brc_sym_LightningWork_ptr)), field.drawn);
  float_steps<false> steps(c, inputs);
  float_steps<true> counted(c, inputs);
  counted.field();
  double best_field = 0, best_floor = 0, best_fair = 0, total_field = 0, total_floor = 0, total_fair = 0;
  auto best = [](double& b, double t) {
    if (b == 0 || t < b) b = t;
  };
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    field.step();
    const auto t1 = bench_clock::now();
    SpriteInit(c);
    const auto t2 = bench_clock::now();
    floor.draw(c);
    const auto t3 = bench_clock::now();
    SpriteInit(c);
    const auto t4 = bench_clock::now();
    steps.field();
    floor.draw(c);
    const auto t5 = bench_clock::now();
    const double a = seconds(t0, t1), b = seconds(t2, t3), f = seconds(t4, t5);
    total_field += a;
    total_floor += b;
    total_fair += f;
    best(best_field, a);
    best(best_floor, b);
    best(best_fair, f);
    state.SetIterationTime(a);
  }
  if (c.ld_s32(brc_sym_DrawCount) != int32_t(field.prims.size())) {
    state.SkipWithError("the floor did not draw every primitive");
    return;
  }
  state.counters["prims"] = double(field.prims.size());
  state.counters["float_steps"] = double(counted.steps);
  state.counters["vs_floor"] = total_field / total_floor;
  state.counters["vs_floor_best"] = best_field / best_floor;
  state.counters["vs_fair"] = total_field / total_fair;
  state.counters["vs_fair_best"] = best_field / best_fair;
  state.counters["field_best_us"] = best_field * 1e6;
  state.counters["floor_best_us"] = best_floor * 1e6;
  state.counters["fair_best_us"] = best_fair * 1e6;
}
BENCHMARK(BM_EffectDrawersField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
