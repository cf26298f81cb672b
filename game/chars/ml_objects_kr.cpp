// ML's objects MLKR and MLRS: the pillar and its drawer, the ground circles that scatter pieces, the
// debris, the instant kill's hitter that holds ML in its kill act, the two pieces that fly in at the
// opponent, the burst of 64 pieces with their speeds and slowing by group, and the piece that lives
// only while ML runs its mash loop.
#include <array>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/char_contract.h"
#include "game/chars/ml.h"
#include "game/chars/rows/ml.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/object_draw/work_sprites.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"

// The bursts' tables of the Core's own data, by group 0-3: the pieces' start speeds and the
// divisors that slow them each field.
struct MLBurstSpeedTable : brc_record<MLBurstSpeedTable> {
  static constexpr field_array<int32_t, 4> speed{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(MLBurstSpeedTable, speed);
struct MLBurstDivisorTable : brc_record<MLBurstDivisorTable> {
  static constexpr field_array<ee_f32, 4> divisor{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(MLBurstDivisorTable, divisor);
// The pillar's half widths for its fields 10-19.
struct MLPillarWidthTable : brc_record<MLPillarWidthTable> {
  static constexpr field_array<uint8_t, 10> width{0};
  static constexpr uint32_t bytes = 10;
};
BRC_RECORD(MLPillarWidthTable, width);

namespace {

// Little-endian words: 1800, 2000, 2400, 2600 and 8.0, 10.0, 12.0, 14.0.
constexpr std::array<uint8_t, 16> kBurstSpeedBytes = {0x08, 0x07, 0, 0, 0xD0, 0x07, 0, 0, 0x60, 0x09, 0, 0, 0x28, 0x0A, 0, 0};
constexpr std::array<uint8_t, 16> kBurstDivisorBytes = {0, 0, 0, 0x41, 0, 0, 0x20, 0x41, 0, 0, 0x40, 0x41, 0, 0, 0x60, 0x41};

constexpr int16_t kLateField = 59;  // the circles' and the landing circle's time

// The scattering circle: what each even phase of 8 fields makes (kind 46), and the spread.
constexpr int32_t kScatterPhases = 8;
constexpr int32_t kScatterSpread = 100, kScatterStep = 200, kScatterLeft = -10000;

// The pillar: its life in fields, its height (screen pixels before scaling) and half widths, and
// the colours of its five columns.
constexpr int16_t kPillarGrown = 10, kPillarWide = 20, kPillarFading = 70, kPillarGone = 79;
constexpr uint32_t kPillarHeight = 1000, kPillarGrowth = 100;
constexpr int16_t kPillarThin = 4, kPillarFull = 160;
constexpr uint8_t kPillarFade = 10;
constexpr uint32_t kPillarEdge = 0x008040FF;  // fully transparent
constexpr uint32_t kPillarInner = 0xE0C0FF, kPillarCore = 0xFFFFFF;
constexpr ee_f32 kTen{0x41200000}, kSixteenth{0x3D800000};

// The debris.
constexpr int32_t kDebrisSpeed = 400;
constexpr ee_f64 kDebrisSlow{0x4024000000000000ull};  // 10.0: a tenth of the speed goes each field

// The burst.
constexpr int32_t kBurstPieces = 16, kBurstGroups = 4, kBurstAngleStep = 4096, kBurstGroupStep = 2048;
constexpr int32_t kBurstAct = 23;
constexpr int16_t kNoRecovery = 20;  // the opponent's down time while the burst lives

// The pieces that fly in.
constexpr int32_t kFlySpeed = 4000;
constexpr int16_t kFlyFields = 15;
constexpr int32_t kFlyAbove = 10000;
constexpr int16_t kFlyTurn21 = 8192, kFlyTurn22 = int16_t(0xE000);

// The hitter.
constexpr uint32_t kAttackHit = 0x80000;
constexpr uint8_t kHitterInvincible = 30;

void kill(Core& c, uint32_t work) { c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE); }
bool first_field(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
bool in_hitstop(Core& c, uint32_t work) { return c.ld(work, CharacterWork::hitstop) != 0; }
bool anime_over(Core& c, uint32_t work) {
  return (c.ld(work, CharacterWork::animestate) & (ANIME_FINISHED | ANIME_ENDS | ANIME_WRAPS)) != 0;
}
// The animation, then deletion at its end.
void plain(Core& c, uint32_t work) {
  first_field(c, work);
  EndtoEliminate(c, work);
}
void to_act(Core& c, uint32_t work, int32_t next) {
  first_field(c, work);
  EndtoAction(c, work, next);
}
// ML's opponent (the parent's enemy).
uint32_t opponent(Core& c, uint32_t work) {
  return c.ld(player_data(c, c.ld(work, CharacterWork::parent)), PlayerData::enemy);
}
void no_recovery(Core& c, uint32_t work) {
  c.st(player_data(c, opponent(c, work)), PlayerData::downtime, kNoRecovery);
}

ee_f32 single(int32_t i) { return ee_fpu_cvt_s_w(i); }

// v - v / 10 in double precision, truncated toward zero.
int32_t debris_slowed(Core& c, int32_t v) {
  const ee_f64 d = ee_soft_litodp(c, v);
  const ee_f64 tenth = ee_soft_dpdiv(c, d, kDebrisSlow);
  const ee_f64 left = ee_soft_dpsub(c, d, tenth);
  return ee_soft_dptoli(c, left);
}
// v - v / divisor in single precision, truncated toward zero.
int32_t burst_slowed(int32_t v, ee_f32 divisor) {
  const ee_f32 f = single(v);
  return ee_fpu_cvt_w_s(f - f / divisor);
}

// `hold_down`: the opponent cannot recover while the piece flies.
void fly_in(Core& c, uint32_t work, int16_t turn, int32_t speed, int32_t next, bool hold_down) {
  SetJumpControl(c, work);
  if (first_field(c, work)) {
    const uint32_t foe = opponent(c, work);
    c.st(foe, CharacterWork::yspeed, 0);
    c.st(foe, CharacterWork::gravity, 0);
    c.st(work, CharacterWork::angle, turn);
    SetXSpeed(c, work, speed);
    SetYSpeed(c, work, kFlySpeed, 0);
    const int32_t xspeed = c.ld(work, CharacterWork::xspeed), yspeed = c.ld(work, CharacterWork::yspeed);
    c.st(work, CharacterWork::posx, c.ld(foe, CharacterWork::posx) - kFlyFields * xspeed);
    c.st(work, CharacterWork::posy, c.ld(foe, CharacterWork::posy) - kFlyFields * yspeed - kFlyAbove);
  }
  if (hold_down) no_recovery(c, work);
  if (c.ld(work, CharacterWork::acttime) >= kFlyFields) {
    c.st(work, CharacterWork::xspeed, 0);
    SetYSpeed(c, work, 0, 0);
    SetActNoNext(c, work, next);
  }
}

// MLRS lives while ML runs the mash loop; at each end of its animation it changes act by ML's
// `actflags`.
void rs_switch(Core& c, uint32_t work, bool to_two) {
  first_field(c, work);
  const work_addr ml = c.ld(work, CharacterWork::parent);
  if (c.ld(ml, CharacterWork::actno) != ML_ACT_HW2_LOOP) kill(c, work);
  if (!anime_over(c, work)) return;
  const uint8_t mark = c.ld(ml, CharacterWork::actflags);
  if (to_two && mark > 1) SetActNoNext(c, work, 2);
  if (!to_two && mark < 3) SetActNoNext(c, work, 1);
}

}  // namespace

void MLKRAct_0(Core& c, uint32_t work) {
  plain(c, work);
  if (!in_hitstop(c, work)) c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + 4096));
}
void MLKRAct_ERR(Core& c, uint32_t work) { plain(c, work); }
void MLKRAct_24(Core& c, uint32_t work) { plain(c, work); }
void MLKRAct_Circle2(Core& c, uint32_t work) { plain(c, work); }
void MLKRAct_Circle5(Core& c, uint32_t work) { plain(c, work); }
void MLKRAct_LandCircle0(Core& c, uint32_t work) {
  if (first_field(c, work)) c.st(work, CharacterWork::posy, 0);
  if (c.ld(work, CharacterWork::acttime) > kLateField) kill(c, work);
}
void MLKRAct_Circle0(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    c.st(work, CharacterWork::posy, 0);
    c.st(work, CharacterWork::posx, c.ld(opponent(c, work), CharacterWork::posx));
  }
  EndtoAction(c, work, 17);
}
void MLKRAct_Circle3(Core& c, uint32_t work) { to_act(c, work, 20); }
void MLKRAct_Circle4(Core& c, uint32_t work) {
  first_field(c, work);
  if (c.ld(work, CharacterWork::acttime) > kLateField) EndtoAction(c, work, 21);
}

// The scattering circle: on the even phases of 8 fields an object or an effect of kind 46 at the
// circle, moved by a random step of the spread and linked as the circle is.
void MLKRAct_Circle1(Core& c, uint32_t work) {
  first_field(c, work);
  if (!in_hitstop(c, work)) {
    uint32_t made = 0;
    switch (core_rem_s32(c.ld(work, CharacterWork::acttime), kScatterPhases)) {
      case 0: made = ObjectCreate_ActNo(c, work, ML_KIND_KR, 0, 6); break;
      case 2: made = EffectCreate_ActNo(c, work, ML_KIND_KR, 0, 4); break;
      case 4: made = ObjectCreate_ActNo(c, work, ML_KIND_KR, 0, 7); break;
      case 6: made = EffectCreate_ActNo(c, work, ML_KIND_KR, 0, 5); break;
      default: break;
    }
    if (made != 0) {
      const int32_t step = core_rem_s32(Random(c), kScatterSpread);
      c.st(made, CharacterWork::posx, c.ld(made, CharacterWork::posx) + step * kScatterStep + kScatterLeft);
      ParentFlagSuccession(c, work, made);
    }
  }
  if (c.ld(work, CharacterWork::acttime) > kLateField) EndtoAction(c, work, 18);
}

void MLKRAct_Pillar(Core& c, uint32_t work) {
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, MLKRAct_PillarDraw));
  first_field(c, work);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  const int16_t half = c.ld(work, CharacterWork::actwork);
  if (t > kPillarGone) {
    kill(c, work);
  } else if (t >= kPillarFading) {
    c.st(work, CharacterWork::alpha, uint8_t(c.ld(work, CharacterWork::alpha) - kPillarFade));
    c.st(work, CharacterWork::actwork, int16_t(core_div_s32(half, 2)));
  } else if (t >= kPillarWide) {
    c.st(work, CharacterWork::alpha, uint8_t(255));
    c.st(work, CharacterWork::actwork, kPillarFull);
  } else if (t >= kPillarGrown) {
    c.st(work, ML_PILLAR_HEIGHT, kPillarHeight);
    const uint8_t width = c.ld(core_addr(c, brc_sym_MLPillarWidths), MLPillarWidthTable::width.at(uint32_t(t - kPillarGrown)));
    c.st(work, CharacterWork::actwork, int16_t(width));
  } else {
    c.st(work, CharacterWork::actwork, kPillarThin);
    c.st(work, ML_PILLAR_HEIGHT, c.ld(work, ML_PILLAR_HEIGHT) + kPillarGrowth);
  }
}

// One untextured strip of five columns, bottom then top, white in the middle and transparent at the
// edges, scaled by the camera.
void MLKRAct_PillarDraw(Core& c, uint32_t work) {
  const ee_f32 sx = ObjWorld2ScreenX(c, single(c.ld(work, CharacterWork::posx)));
  const ee_f32 sy = ObjWorld2ScreenY(c, single(c.ld(work, CharacterWork::posy)));
  const ee_f32 s = c.ld(c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr)), ScreenWork::scale_y);
  const ee_f32 w = s * single(c.ld(work, CharacterWork::actwork));
  const ee_f32 h = s * ee_fpu_cvt_s_wu(c.ld(work, ML_PILLAR_HEIGHT));
  const ee_f32 inner = w * kTen * kSixteenth;
  const ee_f32 depth = single(c.ld(work, CharacterWork::priority));
  const uint32_t alpha = uint32_t(c.ld(work, CharacterWork::alpha)) << 24;
  const ee_f32 xs[5] = {sx + w, sx + inner, sx, sx - inner, sx - w};
  const uint32_t colours[5] = {kPillarEdge, alpha | kPillarInner, alpha | kPillarCore, alpha | kPillarInner, kPillarEdge};
  guest_frame frame(c, 10 * StripVertex::bytes, true);
  for (uint32_t k = 0; k < 10; ++k) {
    const uint32_t v = frame.addr() + k * StripVertex::bytes;
    c.st(v, StripVertex::x, xs[k / 2]);
    c.st(v, StripVertex::y, k % 2 == 0 ? sy : sy - h);
    c.st(v, StripVertex::z, depth);
    c.st(v, StripVertex::colour, colours[k / 2]);
  }
  SetBlendingMode(c, 1);
  nlDispStripTrnsl(c, 10, frame.addr());
  SetBlendingMode(c, 0);
}

// The debris: a random animation of four asked every field (it starts on the first), thrown forward
// and upward at random speeds, losing a tenth of them each field.
void MLKRAct_HW4(Core& c, uint32_t work) {
  const int32_t anime = Random(c) & 3;
  if (SetChangeFrameAnime(c, work, anime)) {
    const int32_t x = (Random(c) & 255) + kDebrisSpeed;
    SetXSpeed(c, work, x);
    const int32_t y = -(Random(c) & 1023);
    SetYSpeed(c, work, y, 0);
  }
  SetJumpControl(c, work);
  c.st(work, CharacterWork::xspeed, debris_slowed(c, c.ld(work, CharacterWork::xspeed)));
  c.st(work, CharacterWork::yspeed, debris_slowed(c, c.ld(work, CharacterWork::yspeed)));
  EndtoEliminate(c, work);
}

void MLKRAct_23(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_ACTWORK));
    for (int32_t g = 0; g < kBurstGroups; ++g)
      for (int32_t i = 0; i < kBurstPieces; ++i) {
        const int32_t angle = (g * kBurstGroupStep + i * kBurstAngleStep) & 0xFFFF;
        c.st(block.addr(), EffectCreateParam::actwork, int16_t(angle));
        const uint32_t piece = EffectCreate_ActNo(c, work, ML_KIND_SPARKLE, block.addr(), kBurstAct);
        if (piece != 0) c.st(piece, CharacterWork::actvalue2, g);
      }
  }
  no_recovery(c, work);
  EndtoEliminate(c, work);
}

void MLKRAct_KILL(Core& c, uint32_t work) {
  const uint32_t g = uint32_t(c.ld(work, CharacterWork::actvalue2));
  if (SetChangeFrameAnime(c, work, kBurstAct)) {
    const ee_f32 speed = single(c.ld(brc_sym_MLBurstSpeeds, MLBurstSpeedTable::speed.at(g)));
    const int16_t angle = c.ld(work, CharacterWork::actwork);
    SetXSpeed(c, work, ee_fpu_cvt_w_s(nlSin(c, angle) * speed));
    SetYSpeed(c, work, ee_fpu_cvt_w_s(nlCos(c, angle) * speed), 0);
  }
  const ee_f32 divisor = c.ld(brc_sym_MLBurstDivisors, MLBurstDivisorTable::divisor.at(g));
  c.st(work, CharacterWork::xspeed, burst_slowed(c.ld(work, CharacterWork::xspeed), divisor));
  const int32_t yspeed = burst_slowed(c.ld(work, CharacterWork::yspeed), divisor);
  c.st(work, CharacterWork::yspeed, yspeed);
  c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + yspeed);
  EndtoEliminate(c, work);
}

void MLKRAct_21(Core& c, uint32_t work) { fly_in(c, work, kFlyTurn21, kFlySpeed, 10, true); }
void MLKRAct_22(Core& c, uint32_t work) { fly_in(c, work, kFlyTurn22, -kFlySpeed, 11, false); }

// The instant kill's hitter: while ML waits in its kill act it keeps ML there, and hands ML its hit.
void MLKRAct_1(Core& c, uint32_t work) {
  first_field(c, work);
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
  const work_addr ml = c.ld(work, CharacterWork::parent);
  if (c.ld(ml, CharacterWork::actno) != ML_ACT_ITIGEKI) return;
  if (c.ld(work, CharacterWork::attackflags) & kAttackHit) {
    c.st(ml, CharacterWork::attackflags, c.ld(ml, CharacterWork::attackflags) | kAttackHit);
    c.st(player_data(c, ml), PlayerData::invincible, kHitterInvincible);
  }
  c.st(ml, CharacterWork::actflags, uint8_t(0));
}

void MLKR_ColliCheck(Core&, uint32_t) {}

void MLRSAct_0(Core& c, uint32_t work) { to_act(c, work, 1); }
void MLRSAct_1(Core& c, uint32_t work) { rs_switch(c, work, true); }
void MLRSAct_2(Core& c, uint32_t work) { rs_switch(c, work, false); }
void MLRSAct_3(Core& c, uint32_t work) {
  first_field(c, work);
  c.st(work, CharacterWork::xspeed, 0);
  EndtoEliminate(c, work);
}
void MLRS_ColliCheck(Core&, uint32_t) {}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, MLKRAct_0, 0),          CORE_FN_AS(ActFn, MLKRAct_1, 0),
    CORE_FN_AS(ActFn, MLKRAct_ERR, 0),        CORE_FN_AS(ActFn, MLKRAct_21, 0),
    CORE_FN_AS(ActFn, MLKRAct_22, 0),         CORE_FN_AS(ActFn, MLKRAct_23, 0),
    CORE_FN_AS(ActFn, MLKRAct_24, 0),         CORE_FN_AS(ActFn, MLKRAct_Circle0, 0),
    CORE_FN_AS(ActFn, MLKRAct_Circle1, 0),    CORE_FN_AS(ActFn, MLKRAct_Circle2, 0),
    CORE_FN_AS(ActFn, MLKRAct_Circle3, 0),    CORE_FN_AS(ActFn, MLKRAct_Circle4, 0),
    CORE_FN_AS(ActFn, MLKRAct_Circle5, 0),    CORE_FN_AS(ActFn, MLKRAct_LandCircle0, 0),
    CORE_FN_AS(ActFn, MLKRAct_Pillar, 0),     CORE_FN_AS(ActFn, MLKRAct_PillarDraw, 0),
    CORE_FN_AS(ActFn, MLKRAct_HW4, 0),        CORE_FN_AS(ActFn, MLKRAct_KILL, 0),
    CORE_FN_AS(ActFn, MLKR_ColliCheck, 0),    CORE_FN_AS(ActFn, MLRSAct_0, 0),
    CORE_FN_AS(ActFn, MLRSAct_1, 0),          CORE_FN_AS(ActFn, MLRSAct_2, 0),
    CORE_FN_AS(ActFn, MLRSAct_3, 0),          CORE_FN_AS(ActFn, MLRS_ColliCheck, 0),
};
const core_data kData[] = {{brc_sym_MLBurstSpeeds, kBurstSpeedBytes.data(), uint32_t(kBurstSpeedBytes.size())}, {brc_sym_MLBurstDivisors, kBurstDivisorBytes.data(), uint32_t(kBurstDivisorBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_ml_objects_kr = kFunctions;
const std::span<const core_data> brc_data_ml_objects_kr = kData;
