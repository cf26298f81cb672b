// ML's objects: the MLRG attack pieces in their start, active and fade acts with the reaction to
// their first contact; the spiral ring MLRASEN and its drawer; the bowl MLSBOWL that flies one leg
// for each direction ML recorded; and the sparkle put out through the function table.
#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/movement.h"
#include "game/chars/char_contract.h"
#include "game/chars/ml.h"
#include "game/chars/object_checks.h"
#include "game/chars/rows/ml.h"
#include "game/draw/cells.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/matrix.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/object_draw/work_sprites.h"
#include "game/draw/strip_tex.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"

// The bowl's speeds by direction code 0-8 (the x speed forward).
struct MLBowlSpeed : brc_record<MLBowlSpeed> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(MLBowlSpeed, x, y);
struct MLBowlSpeeds : brc_record<MLBowlSpeeds> {
  static constexpr field_table<MLBowlSpeed> code{0};
};

namespace {

// MLRG: the acts whose first contact sends the piece into its fade act (the next act number).
constexpr uint16_t kRgActive[] = {1, 4, 7, 10, 17, 20, 23};
constexpr uint8_t kRgKLength = 20;  // the K variants' active acts end once acttime passes this

// The bowl.
constexpr int32_t kBowlMove = 14;
constexpr int32_t kBowlBreak = 15;
constexpr int32_t kBowlFirstCode = 3;  // the first leg flies forward whatever was recorded
constexpr int16_t kBowlLastLeg = 4;
constexpr int16_t kBowlTurn = 2048, kBowlBreakTurn = 1024;

// The ring: 32 segments of 2048 steps, each a textured quad; it widens by 6 a field from 50-65 and
// turns by one segment a field, starting over every 32 fields.
constexpr uint32_t kRingSegments = 32;
constexpr int32_t kRingStep = 2048;
constexpr int32_t kRingTilt = 0xC000;
constexpr int32_t kRingInner = 50, kRingOuter = 65, kRingGrowth = 6;
constexpr int32_t kRingRise = 1536;  // one unit of z every this many steps makes the spiral
constexpr int32_t kRingOuterRise = 16;
constexpr int32_t kRingBack = -8, kRingFront = 60;  // depth from `priority` behind and in front
constexpr ee_f64 kRingEye{0x407F400000000000ull};   // 500.0
constexpr ee_f32 kHalfTurn{0x47000000};             // 32768.0
constexpr ee_f32 kHalf{0x3F000000};

void set_obj_flag(Core& c, uint32_t work) { SetObjFlag(c, work, 1); }

// In the EX kind's HW5 the pieces keep to ML's x.
void rg_follow(Core& c, uint32_t work) {
  const work_addr ml = c.ld(work, CharacterWork::parent);
  if (is_ex_kind(c, ml) && c.ld(ml, CharacterWork::actno) == ML_ACT_HW5)
    c.st(work, CharacterWork::posx, c.ld(ml, CharacterWork::posx));
}
void rg_start(Core& c, uint32_t work, int32_t next) {
  set_obj_flag(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoAction(c, work, next);
  rg_follow(c, work);
}
// The plain and S pieces last as long as the animation's `actflags` says.
void rg_active(Core& c, uint32_t work, int32_t next) {
  set_obj_flag(c, work);
  if (!SetChangeFrameAnimeSameActno(c, work)) TimetoAction(c, work, next, c.ld(work, CharacterWork::actflags));
  rg_follow(c, work);
}
void rg_active_k(Core& c, uint32_t work, int32_t next) {
  set_obj_flag(c, work);
  if (SetChangeFrameAnimeSameActno(c, work)) c.st(work, CharacterWork::actflags, kRgKLength);
  if (c.ld(work, CharacterWork::actflags) < c.ld(work, CharacterWork::acttime)) SetActNoNext(c, work, next);
  rg_follow(c, work);
}
void rg_fade(Core& c, uint32_t work) {
  set_obj_flag(c, work);
  c.st(work, CharacterWork::animestate, uint16_t(c.ld(work, CharacterWork::animestate) | ANIME_KEEP_SCALE));
  SetNoAttack(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
  rg_follow(c, work);
}

void turn(Core& c, uint32_t work, int16_t by) {
  if (c.ld(work, CharacterWork::hitstop) != 0) return;
  c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + by));
}

// The direction code of the bowl's leg: the first flies forward, the next four the recorded slots.
int32_t leg_code(Core& c, uint32_t work, int16_t leg) {
  if (leg == 0) return kBowlFirstCode;
  if (leg < 1 || leg > kBowlLastLeg) return 0;
  const work_addr ml = c.ld(work, CharacterWork::parent);
  return c.ld(player_data(c, ml), ML_SLOTS.at(uint32_t(leg - 1)));
}

ee_f32 single(int32_t i) { return ee_fpu_cvt_s_w(i); }

// One point of the ring through the current matrix to a strip vertex: the perspective by 500 / (Z +
// 500), mirrored unless facing 1, the depth behind or in front of the work's priority.
void ring_vertex(Core& c, uint32_t work, uint32_t point, uint32_t vertex, const uint32_t screen, ee_f32 u, ee_f32 v,
                 uint32_t colour) {
  nlCalcPoint(c, point, point);
  const ee_f32 z = c.ld(point, Point4::z);
  const ee_f64 zd = ee_soft_fptodp(c, z);
  const ee_f64 eye = ee_soft_dpadd(c, zd, kRingEye);
  const ee_f64 w = ee_soft_dpdiv(c, kRingEye, eye);
  const ee_f64 xd = ee_soft_fptodp(c, c.ld(point, Point4::x));
  ee_f64 xw = ee_soft_dpmul(c, xd, w);
  if (c.ld(work, CharacterWork::direction) != 1) xw = ee_f64_words(ee_f64_hi(xw) ^ EE_F32_SIGN, ee_f64_lo(xw));
  const ee_f64 sx = ee_soft_fptodp(c, c.ld(screen, ProjectedPoint::x));
  const ee_f64 x = ee_soft_dpadd(c, xw, sx);
  const ee_f64 yd = ee_soft_fptodp(c, c.ld(point, Point4::y));
  const ee_f64 yw = ee_soft_dpmul(c, yd, w);
  const ee_f64 sy = ee_soft_fptodp(c, c.ld(screen, ProjectedPoint::y));
  const ee_f64 y = ee_soft_dpadd(c, yw, sy);
  const ee_f64 prio = ee_soft_litodp(c, c.ld(work, CharacterWork::priority));
  const ee_f64 shift = ee_soft_litodp(c, z < EE_F32_ZERO ? kRingBack : kRingFront);
  const ee_f64 depth = ee_soft_dpadd(c, prio, shift);
  c.st(vertex, TexStripVertex::x, ee_soft_dptofp(c, x));
  c.st(vertex, TexStripVertex::y, ee_soft_dptofp(c, y));
  c.st(vertex, TexStripVertex::z, ee_soft_dptofp(c, depth));
  c.st(vertex, TexStripVertex::u, u);
  c.st(vertex, TexStripVertex::v, v);
  c.st(vertex, TexStripVertex::colour, colour);
}

}  // namespace

void MLRGAct_0(Core& c, uint32_t work) { rg_start(c, work, 1); }
void MLRGAct_1(Core& c, uint32_t work) { rg_active(c, work, 2); }
void MLRGAct_2(Core& c, uint32_t work) { rg_fade(c, work); }
void MLRGAct_0S(Core& c, uint32_t work) { rg_start(c, work, 4); }
void MLRGAct_1S(Core& c, uint32_t work) { rg_active(c, work, 5); }
void MLRGAct_2S(Core& c, uint32_t work) { rg_fade(c, work); }
void MLRGAct_0K(Core& c, uint32_t work) { rg_start(c, work, 17); }
void MLRGAct_1K(Core& c, uint32_t work) { rg_active_k(c, work, 18); }
void MLRGAct_2K(Core& c, uint32_t work) { rg_fade(c, work); }
void MLRGAct_0K2(Core& c, uint32_t work) { rg_start(c, work, 20); }
void MLRGAct_1K2(Core& c, uint32_t work) { rg_active_k(c, work, 21); }
void MLRGAct_2K2(Core& c, uint32_t work) { rg_fade(c, work); }
void MLRGAct_0K3(Core& c, uint32_t work) { rg_start(c, work, 23); }
void MLRGAct_1K3(Core& c, uint32_t work) { rg_active_k(c, work, 24); }
void MLRGAct_2K3(Core& c, uint32_t work) { rg_fade(c, work); }

void MLRG_ColliCheck(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::collimarks) == 0) return;
  const uint16_t act = c.ld(work, CharacterWork::actno);
  for (uint16_t active : kRgActive)
    if (act == active) {
      SetActNo(c, work, act + 1);
      return;
    }
}

void MLRASENAct(Core& c, uint32_t work) {
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, MLRASENDraw));
  SetChangeFrameAnimeSameActno(c, work);
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

void MLRASENDraw(Core& c, uint32_t work) {
  CellMain(c, work);
  guest_frame frame(c, ProjectedPoint::bytes + 4 * Point4::bytes + 4 * TexStripVertex::bytes, true);
  const uint32_t screen = frame.addr();
  const uint32_t points = screen + 16;  // four points, then four vertices
  const uint32_t vertices = points + 4 * Point4::bytes;
  const ee_f32 zoom = ObjWorld2ScreenV(c, work, screen);
  SetBlendingMode(c, c.ld(work, CharacterWork::blendmode));
  const int16_t t = c.ld(work, CharacterWork::acttime);
  nlUnitMatrix(c);
  nlRotateAX(c, kRingTilt);
  nlRotateAZ(c, uint32_t(core_rem_s32(t, int32_t(kRingSegments)) * kRingStep));
  const uint32_t colour = uint32_t(c.ld(work, CharacterWork::alpha)) << 24 | (gCurrentColorGet(c) & 0xFFFFFF);
  const ee_f32 r1 = single(kRingGrowth * t + kRingInner), r2 = single(kRingGrowth * t + kRingOuter);
  const int16_t slot = c.ld(work, CharacterWork::slotno);
  for (uint32_t k = 0; k < kRingSegments; ++k) {
    const int32_t a = int32_t(k) * kRingStep, b = a + kRingStep;
    const ee_f32 sa = nlSin(c, a) * zoom, ca = nlCos(c, a) * zoom;
    const ee_f32 sb = nlSin(c, b) * zoom, cb = nlCos(c, b) * zoom;
    const ee_f32 za = single(core_div_s32(a, kRingRise)), zb = single(core_div_s32(b, kRingRise));
    const ee_f32 rise = single(kRingOuterRise);
    const ee_f32 p[4][3] = {{sa * r1, ca * r1, za}, {sb * r1, cb * r1, zb}, {sa * r2, ca * r2, za + rise},
                            {sb * r2, cb * r2, zb + rise}};
    const bool first_half = a < 32768;
    const ee_f32 ua = single(a) / kHalfTurn, ub = single(b) / kHalfTurn;
    const ee_f32 inner = first_half ? EE_F32_ONE : kHalf, outer = first_half ? kHalf : EE_F32_ZERO;
    const ee_f32 uv[4][2] = {{ua, inner}, {ub, inner}, {ua, outer}, {ub, outer}};
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t point = points + i * Point4::bytes;
      c.st(point, Point4::x, p[i][0]);
      c.st(point, Point4::y, p[i][1]);
      c.st(point, Point4::z, p[i][2]);
      ring_vertex(c, work, point, vertices + i * TexStripVertex::bytes, screen, uv[i][0], uv[i][1], colour);
    }
    nlDispStripTexTrnsl(c, 4, vertices, slot);
  }
  gCurrentColorClear(c);
}

void MLSBOWL(Core& c, uint32_t work) {
  set_obj_flag(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoAction(c, work, kBowlMove);
  SetJumpControl(c, work);
  turn(c, work, kBowlTurn);
}

// One leg a pass through the act: on its first field the leg's speeds; at its end the next leg while
// its code is set and legs remain, else the break. An empty slot flies row 0 as the last leg.
void MLSBOWLMove(Core& c, uint32_t work) {
  set_obj_flag(c, work);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    const int16_t leg = c.ld(work, CharacterWork::actwork);
    c.st(work, CharacterWork::actwork, int16_t(leg + 1));
    const uint32_t row = MLBowlSpeeds::code.at(uint32_t(leg_code(c, work, leg))).in(core_addr(c, brc_sym_MLBowlSpeeds));
    SetXSpeed(c, work, c.ld(row, MLBowlSpeed::x));
    SetYSpeed(c, work, c.ld(row, MLBowlSpeed::y), 0);
  }
  const int16_t legs = c.ld(work, CharacterWork::actwork);
  const int32_t code = leg_code(c, work, int16_t(legs - 1));
  EndtoAction(c, work, code != 0 && legs <= kBowlLastLeg ? kBowlMove : kBowlBreak);
  SetLandBreakActno(c, work, kBowlBreak);
  turn(c, work, kBowlTurn);
}

void MLSBOWLBreak(Core& c, uint32_t work) {
  set_obj_flag(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
  SetJumpControl(c, work);
  turn(c, work, kBowlBreakTurn);
}

void MLkirakiraPut(Core& c, uint32_t work) { ml_sparkle_step(c, work); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, MLRGAct_0, 0),    CORE_FN_AS(ActFn, MLRGAct_1, 0),     CORE_FN_AS(ActFn, MLRGAct_2, 0),
    CORE_FN_AS(ActFn, MLRGAct_0S, 0),   CORE_FN_AS(ActFn, MLRGAct_1S, 0),    CORE_FN_AS(ActFn, MLRGAct_2S, 0),
    CORE_FN_AS(ActFn, MLRGAct_0K, 0),   CORE_FN_AS(ActFn, MLRGAct_1K, 0),    CORE_FN_AS(ActFn, MLRGAct_2K, 0),
    CORE_FN_AS(ActFn, MLRGAct_0K2, 0),  CORE_FN_AS(ActFn, MLRGAct_1K2, 0),   CORE_FN_AS(ActFn, MLRGAct_2K2, 0),
    CORE_FN_AS(ActFn, MLRGAct_0K3, 0),  CORE_FN_AS(ActFn, MLRGAct_1K3, 0),   CORE_FN_AS(ActFn, MLRGAct_2K3, 0),
    CORE_FN_AS(ActFn, MLRG_ColliCheck, 0), CORE_FN_AS(ActFn, MLRASENAct, 0), CORE_FN_AS(ActFn, MLRASENDraw, 0),
    CORE_FN_AS(ActFn, MLSBOWL, 0),      CORE_FN_AS(ActFn, MLSBOWLMove, 0),   CORE_FN_AS(ActFn, MLSBOWLBreak, 0),
    CORE_FN_AS(ActFn, MLkirakiraPut, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_ml_objects = kFunctions;
