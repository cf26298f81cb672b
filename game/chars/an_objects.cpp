// AN's objects: the projectile that ends itself in an effect when it touches something or reaches
// the ground, its spinning and falling pieces and the awakened versions (kind 76); the flutterers
// that bob on a sine until they touch, land or their fighter is hurt, and the win pose's effects
// (78); and the invisible box that stands for 600 fields (83). While some of them are out they mark
// AN's object flags, which AN's checks read.
#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/player_colli.h"
#include "game/chars/an.h"
#include "game/chars/char_contract.h"
#include "game/draw/sine.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"

namespace {

constexpr int16_t kSpinStep = 8192;  // an eighth of a turn a field
constexpr int32_t kBobStep = 256;
constexpr ee_f64 kBobReach{0x40977000'00000000u};  // 1500.0
constexpr int32_t kProjectileTouched = 7, kProjectileGrounded = 6;
constexpr int16_t kKakuseiAct = 12, kKakuseiHitAct = 9;
constexpr int32_t kFlutterTouched = 1, kFlutterDone = 3;
constexpr uint8_t kFlutterFlags = 0x3;        // the object flags the flutterers keep set
constexpr uint8_t kFlutterOut = 0x1;
constexpr uint32_t kWinDefStatus = 0x100000;
constexpr int16_t kUnseenLife = 600;
constexpr uint32_t kParentHurt = STATUS_DAMAGED;

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void remove(Core& c, uint32_t work) { or_status(c, work, STATUS_DELETE); }
bool first_field(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
bool has(Core& c, uint32_t work, uint32_t attack) { return (c.ld(work, CharacterWork::attackflags) & attack) != 0; }
bool parent_hurt(Core& c, uint32_t work) {
  const work_addr parent = c.ld(work, CharacterWork::parent);
  return parent != 0 && (c.ld(parent, CharacterWork::status) & kParentHurt) != 0;
}

// An effect of AN's projectile kind in `act` where the work stands (absolute position, start act).
void end_effect(Core& c, uint32_t work, int32_t act) {
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
  c.st(param.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx));
  c.st(param.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::posy));
  c.st(param.addr(), EffectCreateParam::act, uint16_t(act));
  EffectCreate(c, work, AN_KIND_NG, param.addr());
}

void spin(Core& c, uint32_t work, int16_t step) {
  first_field(c, work);
  c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + step));
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

// The bob: base y + 1500 x sin(angle), the sine's table entry over 16,384 taken to a double, the
// product and the sum in double, the result truncated once (so a sum of -4,963.2 gives -4,963).
int32_t bob_y(Core& c, int32_t base, int32_t angle) {
  const ee_f64 sine = ee_soft_fptodp(c, G_Sin(c, angle & 0xFFFF));
  const ee_f64 lift = ee_soft_dpmul(c, sine, kBobReach);
  const ee_f64 from = ee_soft_litodp(c, base);
  const ee_f64 y = ee_soft_dpadd(c, lift, from);
  return ee_soft_dptoli(c, y);
}

}  // namespace

// ---- The projectiles and their pieces (kind 76) ------------------------------------------------

// Touching anything ends it in the act-7 effect, even on the field it reaches the ground; else it
// flies on and ends in the act-6 effect on the ground line.
void ANNGAct_1(Core& c, uint32_t work) {
  first_field(c, work);
  if (has(c, work, AN_TOUCHED)) {
    end_effect(c, work, kProjectileTouched);
    remove(c, work);
    return;
  }
  SetJumpControl(c, work);
  if (c.ld(work, CharacterWork::posy) < 0) return;
  end_effect(c, work, kProjectileGrounded);
  remove(c, work);
}
void ANNGAct_2(Core& c, uint32_t work) { spin(c, work, -kSpinStep); }
void ANNGAct_3(Core& c, uint32_t work) { spin(c, work, kSpinStep); }

// The awakened projectile: its act variable names what follows its animation, 9 once it hit.
void ANNGAct_Kakusei1(Core& c, uint32_t work) {
  if (first_field(c, work)) c.st(work, CharacterWork::actwork, kKakuseiAct);
  if (has(c, work, AN_HIT)) c.st(work, CharacterWork::actwork, kKakuseiHitAct);
  EndtoAction(c, work, c.ld(work, CharacterWork::actwork));
  SetJumpControl(c, work);
  OutSideEliminate(c, work);
}
void ANNGAct_Kakusei2(Core& c, uint32_t work) {
  first_field(c, work);
  c.st(work, CharacterWork::direction, uint8_t(0));
  EndtoEliminate(c, work);
}

void ANNG5Act_1(Core& c, uint32_t work) {
  first_field(c, work);
  if (has(c, work, AN_TOUCHED)) {
    remove(c, work);
    return;
  }
  OutSideEliminate(c, work);
}
void ANNG5Act_2(Core& c, uint32_t work) {
  first_field(c, work);
  if (has(c, work, AN_TOUCHED) || c.ld(work, CharacterWork::posy) >= 0) {
    remove(c, work);
    return;
  }
  SetJumpControl(c, work);
  OutSideEliminate(c, work);
}

// ---- The flutterers (kind 78) ------------------------------------------------------------------

// Bobs 15 pixels up and down about the y it started at, one swing each 256 fields, until it touches
// something (act 1); its fighter hurt, its own hit or a strike on it end it at once (act 3).
void ANBFAct_1(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    c.st(work, AN_BASE_Y, c.ld(work, CharacterWork::posy));
    const work_addr parent = c.ld(work, CharacterWork::parent);
    const player_data_addr pd = parent != 0 ? c.ld(parent, CharacterWork::player) : player_data_addr{0};
    if (pd != 0) c.st(pd, PlayerData::chr_words.at(0), c.ld(pd, PlayerData::chr_words.at(0)) & ~AN_MARKED);
    c.st(work, CharacterWork::actwork, int16_t(0));
  }
  if (parent_hurt(c, work) || has(c, work, AN_HIT | AN_STRUCK)) {
    SetActNoNext(c, work, kFlutterDone);
    return;
  }
  if (has(c, work, AN_TOUCHED)) {
    SetActNoNext(c, work, kFlutterTouched);
    return;
  }
  const int32_t angle = c.ld(work, CharacterWork::actwork) + kBobStep;
  c.st(work, CharacterWork::actwork, int16_t(angle));
  c.st(work, CharacterWork::posy, bob_y(c, c.ld(work, AN_BASE_Y), angle));
  EndtoAction(c, work, kFlutterDone);
  SetObjFlag(c, work, kFlutterOut);
  SetJumpControl(c, work);
  OutSideEliminate(c, work);
}

void ANBFAct_2(Core& c, uint32_t work) {
  first_field(c, work);
  SetJumpControl(c, work);
  SetObjFlag(c, work, kFlutterFlags);
  if (parent_hurt(c, work) || has(c, work, AN_TOUCHED) || IsLand(c, work) != 0) SetActNoNext(c, work, kFlutterDone);
}

void ANBFAct_3(Core& c, uint32_t work) {
  first_field(c, work);
  if (has(c, work, AN_TOUCHED)) {
    SetActNoNext(c, work, kFlutterDone);
  } else {
    SetObjFlag(c, work, kFlutterFlags);
    SetJumpControl(c, work);
    OutSideEliminate(c, work);
  }
  EndtoEliminate(c, work);
}

void ANBFAct_Kakusei3(Core& c, uint32_t work) {
  first_field(c, work);
  EndtoEliminate(c, work);
}

void ANBFAct_WinDef(Core& c, uint32_t work) {
  first_field(c, work);
  SetJumpControl(c, work);
  or_status(c, work, kWinDefStatus);
  EndtoEliminate(c, work);
}

// ---- The invisible box (kind 83) ---------------------------------------------------------------

void ANUPAct_UnvisualObject(Core& c, uint32_t work) {
  if (first_field(c, work)) SetExCollision(c, work, -50, -400, 100, 400, 1);
  TimetoEliminate(c, work, kUnseenLife);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, ANNGAct_1, 0),        CORE_FN_AS(ActFn, ANNGAct_2, 0),
    CORE_FN_AS(ActFn, ANNGAct_3, 0),        CORE_FN_AS(ActFn, ANNGAct_Kakusei1, 0),
    CORE_FN_AS(ActFn, ANNGAct_Kakusei2, 0), CORE_FN_AS(ActFn, ANNG5Act_1, 0),
    CORE_FN_AS(ActFn, ANNG5Act_2, 0),       CORE_FN_AS(ActFn, ANBFAct_1, 0),
    CORE_FN_AS(ActFn, ANBFAct_2, 0),        CORE_FN_AS(ActFn, ANBFAct_3, 0),
    CORE_FN_AS(ActFn, ANBFAct_Kakusei3, 0), CORE_FN_AS(ActFn, ANBFAct_WinDef, 0),
    CORE_FN_AS(ActFn, ANUPAct_UnvisualObject, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_an_objects = kFunctions;
