// VE's balls and the other works of his moves: the held ball beside VE and the charged ball it turns
// into (three levels by the charge), the struck ball's flight with its landing and top bounces, the
// formation and ring balls homing to their targets, the instant kill's shot balls turning toward the
// enemy, the near-hand balls, the sparkle ball, the bubbles and the laser part's two glowing rings;
// the targeting steps VE's acts and the victim's reaction call, and the collision callbacks of the
// balls' three kinds.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/effects.h"
#include "game/battle/screen.h"
#include "game/battle/sound_effects.h"
#include "game/battle/throw_damage_acts.h"
#include "game/chars/char_contract.h"
#include "game/chars/object_checks.h"
#include "game/chars/rows/ve.h"
#include "game/chars/ve.h"
#include "game/draw/circles.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/packet.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sine.h"
#include "game/object_draw/work_sprites.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/libm.h"

namespace {

constexpr uint32_t kWaiting = 0x8000;       // attackflags: a waiting ball's attack stays armed
constexpr uint32_t kParentGone = STATUS_LOCKED | STATUS_DAMAGED;  // the parent's status that ends a ball
constexpr uint32_t kKillShot = 0x100000;    // a shot ball's status bit
constexpr int32_t kActWait = 4;
constexpr int32_t kActWaitKeep = ACT_KEEP_XSPEED | kActWait;
constexpr int32_t kActStruck = 1;
constexpr int32_t kActNearHandDrop = 29;
constexpr int32_t kTrailAct = 28;
constexpr uint8_t kChargeLevel1 = 12, kChargeLevel2 = 32, kChargeLevel3 = 64;
constexpr int32_t kChargedAct2 = 2, kChargedAct5 = 5;
constexpr int16_t kHeldLife = 128;
constexpr int16_t kChargedLife = 64, kChargedLife5 = 128;
constexpr int16_t kStruckLife = 299, kShotLife = 299, kStruckChargedLife = 256;
constexpr int32_t kBandNear = 8000, kBandFar = 16000;
constexpr int32_t kDustAbove = -10000;
constexpr int32_t kDustAct = 1;
constexpr int16_t kHomingFrom = 3;
constexpr int16_t kTrailFrom = 4;
constexpr uint8_t kNearHandLast = 60;
constexpr int16_t kStraightDown = 0x40;
constexpr int32_t kSound = 1;

// Normal flight: 100 world units a pixel; the damage by the flags.
constexpr ee_f32 kHundred{0x42C80000u};  // 100.0
constexpr int32_t kDamageBase = 20, kHalfBase = 16, kQuarterBase = 20;

// The kill balls: their start speed, the turn and the window within which they speed up.
constexpr int16_t kKillStart = 4000;
constexpr uint32_t kKillWindow = 0x500;
constexpr int32_t kKillTurn = 0x400;
constexpr int32_t kKillSlowest = 200, kKillSlowestLate = 300, kKillFastest = 3800, kKillGain = 200;
constexpr int32_t kKillTimeStep = 8, kKillTimeBase = 122;
constexpr ee_f64 kNineTenths{0x3FECCCCCCCCCCCCDu};  // 0.9

// Homing: stop within 3 pixels, slow within 16, else speed up to 9 a field.
constexpr ee_f32 kStopWithin{0x43960000u};  // 300.0
constexpr ee_f32 kSlowWithin{0x44C80000u};  // 1600.0
constexpr int32_t kHomingSlow = 100, kHomingFastest = 840, kHomingGain = 60;

// The sparkle ball.
constexpr int32_t kSparkleBusy = 80;     // effects alive above which sparkles come every other field
constexpr int32_t kDustFast = 900, kDustSlow = 400;
constexpr int32_t kDustAhead = 6500;
constexpr int32_t kMarkPush = 10;
constexpr int32_t kSparkleFirst = 3, kSparkleLast = 7;

// The lifted enemy.
constexpr int32_t kLift = -10000;
constexpr int32_t kLiftedGravity = 100;
constexpr int32_t kLiftEndAct = 20;

// The bubble.
constexpr int16_t kBubbleTop = -131;
constexpr int16_t kBubbleRise = 10;
constexpr uint32_t kBubbleShown = STATUS_VISIBLE;  // the bubble's parent's bit it clears
constexpr uint8_t kBubbleClear = 0x1, kBubbleDone = 0x2;

// The struck balls' collision.
constexpr int32_t kCaughtAct = 26, kCaughtHitAct = 27, kNearHandHitAct = 29;
constexpr uint8_t kCaughtMark = 1;
constexpr int16_t kCaughtAngle = 0xC0;
constexpr int32_t kBurstAct = 27, kBurstAct2 = 9;

// The laser part: the two rings' radii in pixels at scale 1000, the outer colour's share of alpha.
constexpr ee_f64 kInnerRadius{0x402C000000000000u};  // 14.0
constexpr ee_f64 kOuterRadius{0x4042000000000000u};  // 36.0
constexpr ee_f64 kPerMille{0x408F400000000000u};     // 1000.0
constexpr ee_f32 kOne{0x3F800000u};                  // 1.0
constexpr uint32_t kGreyPair = 0x10001;

// The module's data: the formations, the ring (the instant kill's piece offsets, which the victim's
// reaction places too), the sparkle acts and the shot balls' start angles.
constexpr auto kFormationBytes = le_bytes(std::array<int32_t, 32>{
    12000, -10000, 24000, -15000, 36000, -20000, 48000, -25000,  // 0: a rising line
    10000, -18000, 18000, -26000, 26000, -18000, 18000, -10000,  // 1: a diamond
    8000,  -10000, 16000, -22000, 24000, -14000, 30000, -6000,   // 2: an arch
    12000, -30000, 20000, -25000, 28000, -20000, 36000, -15000,  // 3: a falling line
});
constexpr std::array<int32_t, 2 * VE_RING_BALLS> kRing = [] {
  std::array<int32_t, 2 * VE_RING_BALLS> out{};
  for (uint32_t i = 0; i < VE_RING_BALLS; ++i) {
    out[2 * i] = kVEPieceOffsets[i].x;
    out[2 * i + 1] = kVEPieceOffsets[i].y;
  }
  return out;
}();
constexpr auto kRingBytes = le_bytes(kRing);
constexpr auto kSparkleBytes = le_bytes(std::array<uint32_t, 8>{3, 4, 5, 6, 7, 3, 4, 5});
constexpr auto kStartAngleBytes =
    le_bytes(std::array<uint16_t, 8>{0x8000, 0xA000, 0x6000, 0xC000, 0x4000, 0xE000, 0x2000, 0x0000});

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void remove(Core& c, uint32_t work) { or_status(c, work, STATUS_DELETE); }
bool removing(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_DELETE) != 0; }
void arm(Core& c, uint32_t work) {
  c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) | kWaiting);
}
bool own_anime(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
bool first_field(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::animestate) & ANIME_NEW_ACT) != 0; }
bool in_hitstop(Core& c, uint32_t work) { return c.ld(work, CharacterWork::hitstop) != 0; }
bool time_stopped(Core& c) { return GetBattleTimeStopFlag(c, -1) != 0; }
work_addr parent_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::parent); }
bool parent_gone(Core& c, uint32_t work) { return (c.ld(parent_of(c, work), CharacterWork::status) & kParentGone) != 0; }
// The held ball's charge of the ball's own side, unsigned: a charge wrapped to 0x80 counts as 128.
uint8_t charge(Core& c, uint32_t work) { return c.ld(c.ld(friend_player(c, work), CharacterWork::player), VE_BALL_CHARGE); }
// The angle mirrored top to bottom (normal flight's 256 steps).
void mirror(Core& c, uint32_t work) {
  c.st(work, VE_BALL_ANGLE, int16_t(-c.ld(work, VE_BALL_ANGLE) & 0xFF));
}
void trail(Core& c, uint32_t work) {
  if (!in_hitstop(c, work)) EffectCreate_ActNo(c, work, VE_KIND_BALL, 0, kTrailAct);
}
void dust(Core& c, uint32_t work, int32_t x) {
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
  c.st(param.addr(), EffectCreateParam::x, x);
  c.st(param.addr(), EffectCreateParam::y, 0);
  c.st(param.addr(), EffectCreateParam::act, uint16_t(kDustAct));
  EffectCreate(c, work, EFFECT_DUST, param.addr());
}
// The place of a target: `from` + the offset by `from`'s facing.
void aim(Core& c, uint32_t ball, uint32_t from, uint32_t offset) {
  const int32_t dx = GetXMove(c, from, c.ld(offset, VEPoint::x));
  c.st(ball, VE_TARGET_X, c.ld(from, CharacterWork::posx) + dx);
  c.st(ball, VE_TARGET_Y, c.ld(from, CharacterWork::posy) + c.ld(offset, VEPoint::y));
}
// The charged ball's life: its parent struck or locked, the time stopped, or its time out.
void charged_ball(Core& c, uint32_t work, int32_t next, uint8_t level, int16_t life) {
  own_anime(c, work);
  arm(c, work);
  SetJumpControl(c, work);
  VEBLSetPosition(c, work);
  if (next != 0 && charge(c, work) > level) SetActNo(c, work, next);
  if (parent_gone(c, work) || time_stopped(c) || c.ld(work, CharacterWork::acttime) >= life) remove(c, work);
}
// The bubble's rise: 10 pixels a field up to its top, where it tells its parent it arrived.
void bubble_rise(Core& c, uint32_t work, uint32_t parent) {
  const int16_t offset = c.ld(work, CharacterWork::linky);
  if (offset > kBubbleTop) {
    SetParentPosY(c, work, offset - kBubbleRise);
  } else if (c.ld(parent, CharacterWork::actwork) == 0) {
    c.st(parent, CharacterWork::actwork, int16_t(1));
  }
}
void hide_parent(Core& c, uint32_t parent) {
  c.st(parent, CharacterWork::status, c.ld(parent, CharacterWork::status) & ~kBubbleShown);
}
uint32_t colour(uint32_t alpha, uint32_t grey) { return alpha << 24 | grey * kGreyPair; }

}  // namespace

void SetVEBallTarget(Core& c, uint32_t work, uint32_t formation) {
  for (uint32_t k = 0; k < VE_FORMATION_BALLS; ++k) {
    const uint32_t ball = SearchObjectWorkActno(c, work, VE_KIND_BALL, VE_BALL_FORMATION_ACT + int32_t(k));
    if (ball != 0) aim(c, ball, work, VEFormation::ball.at(k).in(formation));
  }
}

void SetVEItigekiBallTarget(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  for (uint32_t k = 0; k < VE_RING_BALLS; ++k) {
    const int32_t act = VE_RING_FIRST_ACT + int32_t(k);
    uint32_t ball = SearchObjectWorkActno(c, enemy, VE_KIND_KILL, act);
    if (ball == 0) ball = SearchEffectWorkActno(c, enemy, VE_KIND_KILL, act);
    if (ball != 0) aim(c, ball, work, VERing::ball.at(k).in(brc_sym_VERing));
  }
}

void SetVallSpeed(Core& c, uint32_t work) {
  const int32_t angle = (c.ld(work, VE_BALL_ANGLE) & 0xFF) << 8;
  const int32_t s = c.ld(work, VE_BALL_SPEED);
  const ee_f32 speed = ee_fpu_cvt_s_w(s);
  const ee_f32 cosine = nlCos(c, angle & 0xFFFF);
  const ee_f32 sine = nlSin(c, angle & 0xFFFF);
  const int32_t x = ee_fpu_cvt_w_s(cosine * speed * kHundred);
  c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::direction) == 0 ? -x : x);
  c.st(work, CharacterWork::yspeed, ee_fpu_cvt_w_s(sine * speed * kHundred));
  c.st(work, CharacterWork::gravity, 0);
  const uint32_t flags = c.ld(work, VE_BALL_FLAGS);
  int32_t damage = s + kDamageBase;
  if (flags & VE_BALL_HALF) damage = core_div_s32(s, 2) + kHalfBase;
  if (flags & VE_BALL_QUARTER) damage = core_div_s32(s, 4) + kQuarterBase;
  SetDamage(c, work, damage);
}

void SetItigekiVallSpeed(Core& c, uint32_t work) {
  const int32_t act = c.ld(work, CharacterWork::actno);
  if (first_field(c, work)) {
    const int32_t k = act - VE_SHOT_FIRST_ACT;
    if (k >= 0 && k < int32_t(VE_RING_BALLS))
      c.st(work, VE_BALL_ANGLE, int16_t(c.ld(brc_sym_VEStartAngles, VEStartAngles::angle.at(uint32_t(k)))));
    c.st(work, VE_KILL_SPEED, kKillStart);
  }
  const uint32_t a = uint16_t(c.ld(work, VE_BALL_ANGLE));
  const work_addr enemy = enemy_player(c, work);
  const int32_t dx = c.ld(enemy, CharacterWork::posx) - c.ld(work, CharacterWork::posx);
  const int32_t dy = c.ld(work, CharacterWork::posy) - c.ld(enemy, CharacterWork::posy);
  const uint32_t diff = (GetAngle_xy(c, work, dx, dy) - a) & 0xFFFF;
  if (diff > kKillWindow) c.st(work, VE_BALL_ANGLE, int16_t(a + kKillTurn));
  int32_t s = c.ld(work, VE_KILL_SPEED);
  const bool late = IsActTimeOver(c, work, act * kKillTimeStep - kKillTimeBase) != 0;
  bool slow = false;
  if (!late) {
    slow = s > kKillSlowest;
  } else if (diff <= kKillWindow) {
    s = (s < kKillFastest ? s : kKillFastest) + kKillGain;
  } else {
    slow = s > kKillSlowestLate;
  }
  if (slow) {
    const ee_f64 wide = ee_soft_litodp(c, s);
    const ee_f64 slower = ee_soft_dpmul(c, wide, kNineTenths);
    s = ee_soft_dptoli(c, slower);
  }
  c.st(work, VE_KILL_SPEED, int16_t(s));
  const int32_t angle = uint16_t(c.ld(work, VE_BALL_ANGLE));
  const ee_f32 speed = ee_fpu_cvt_s_w(s);
  const ee_f32 sine = G_Sin(c, angle & 0xFFFF);
  const ee_f32 cosine = G_Cos(c, angle & 0xFFFF);
  const int32_t x = ee_fpu_cvt_w_s(ee_fpu_neg(sine) * speed);
  c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::direction) == 0 ? -x : x);
  c.st(work, CharacterWork::yspeed, ee_fpu_cvt_w_s(ee_fpu_neg(cosine) * speed));
  c.st(work, CharacterWork::gravity, 0);
}

void VEBLHoming(Core& c, uint32_t work) {
  const ee_f32 dx = ee_fpu_cvt_s_w(c.ld(work, VE_TARGET_X) - c.ld(work, CharacterWork::posx));
  const ee_f32 dy = ee_fpu_cvt_s_w(c.ld(work, VE_TARGET_Y) - c.ld(work, CharacterWork::posy));
  const ee_f32 sum = ee_fpu_add(ee_fpu_mul(dx, dx), ee_fpu_mul(dy, dy));
  const ee_f64 wide = ee_soft_fptodp(c, sum);
  const ee_f64 root = clib::sqrt(c, wide);
  const ee_f32 dist = ee_soft_dptofp(c, root);
  int32_t speed = c.ld(work, VE_BALL_SPEED);
  if (dist < kStopWithin) speed = 0;
  else if (dist < kSlowWithin) speed = (speed > kHomingSlow ? speed : kHomingSlow) - kHomingSlow;
  else speed = (speed < kHomingFastest ? speed : kHomingFastest) + kHomingGain;
  c.st(work, VE_BALL_SPEED, int16_t(speed));
  const ee_f32 v = ee_fpu_cvt_s_w(speed);
  c.st(work, CharacterWork::xspeed, ee_fpu_cvt_w_s(dx / dist * v));
  c.st(work, CharacterWork::yspeed, ee_fpu_cvt_w_s(dy / dist * v));
}

void VEBLSetPosition(Core& c, uint32_t work) {
  const work_addr ve = friend_player(c, work);
  const int32_t px = c.ld(ve, CharacterWork::posx);
  const bool right = c.ld(ve, CharacterWork::direction) == 1;
  const int32_t low = right ? px + kBandNear : px - kBandFar;
  const int32_t high = right ? px + kBandFar : px - kBandNear;
  const int32_t x = c.ld(work, CharacterWork::posx);
  if (x > high) c.st(work, CharacterWork::posx, high);
  else if (x < low) c.st(work, CharacterWork::posx, low);
}

// The held ball: beside VE until the charge makes it a charged ball (when the pool has room; else it
// tries again next field) or it has waited long enough.
void VEBLAct_0(Core& c, uint32_t work) {
  own_anime(c, work);
  VEBLSetPosition(c, work);
  arm(c, work);
  SetJumpControl(c, work);
  if (parent_gone(c, work)) {
    remove(c, work);
    return;
  }
  if (charge(c, work) > kChargeLevel1) {
    const uint32_t charged = ObjectCreate(c, work, VE_KIND_CHARGED);
    if (charged != 0) {
      ParentFlagSuccession(c, work, charged);
      remove(c, work);
    }
  }
  if (c.ld(work, CharacterWork::acttime) > kHeldLife) SetActNoNext(c, work, kActWaitKeep);
}

void VEBLAct_1(Core& c, uint32_t work) {
  own_anime(c, work);
  SetJumpControl(c, work);
  const int32_t y = c.ld(work, CharacterWork::posy);
  const int32_t vy = c.ld(work, CharacterWork::yspeed);
  if (y >= 0 && vy > 0) {
    mirror(c, work);
    privatese_request(c, work, kSound);
  }
  const uint32_t flags = c.ld(work, VE_BALL_FLAGS);
  if ((flags & VE_BALL_TOP_BOUNCE) != 0 && ee_fpu_cvt_s_w(y) < ObjScreen2WorldY(c, ee_f32{0}) && vy < 0) {
    c.st(work, VE_BALL_FLAGS, flags & ~VE_BALL_TOP_BOUNCE);
    mirror(c, work);
    privatese_request(c, work, kSound);
  }
  SetVallSpeed(c, work);
  if (time_stopped(c)) {
    or_status(c, work, STATUS_NO_ATTACK);
    SetActNoNext(c, work, kActWait);
  }
  const int16_t t = c.ld(work, CharacterWork::acttime);
  if ((t & 3) == 0 && c.ld(work, CharacterWork::posy) >= kDustAbove) dust(c, work, c.ld(work, CharacterWork::posx));
  if (t > kStruckLife) SetActNoNext(c, work, kActWait);
  OutSideEliminate(c, work);
}

void VEBLAct_Throw(Core& c, uint32_t work) {
  own_anime(c, work);
  arm(c, work);
  if (c.ld(work, CharacterWork::acttime) >= kHomingFrom) VEBLHoming(c, work);
  if (time_stopped(c)) SetActNoNext(c, work, kActWait);
  SetJumpControl(c, work);
  EndtoAction(c, work, kActWait);
}

void VEBLAct_IT(Core& c, uint32_t work) {
  own_anime(c, work);
  arm(c, work);
  if (c.ld(work, CharacterWork::acttime) >= kHomingFrom) VEBLHoming(c, work);
  SetJumpControl(c, work);
}

void VEBLAct_ITShot(Core& c, uint32_t work) {
  SetItigekiVallSpeed(c, work);
  or_status(c, work, kKillShot);
  own_anime(c, work);
  if (c.ld(work, CharacterWork::acttime) >= kTrailFrom) trail(c, work);
  SetJumpControl(c, work);
  if (c.ld(work, CharacterWork::acttime) > kShotLife) remove(c, work);
}

void VEBLAct_ITNearHand(Core& c, uint32_t work) {
  own_anime(c, work);
  arm(c, work);
  SetJumpControl(c, work);
}

void VEBLAct_ITNearHandShot(Core& c, uint32_t work) {
  SetVallSpeed(c, work);
  own_anime(c, work);
  const uint8_t mark = c.ld(work, CharacterWork::actflags);
  if (mark != 0) {
    c.st(work, CharacterWork::actflags, uint8_t(mark + 1));
    if (uint8_t(mark + 1) > kNearHandLast) SetActNoNext(c, work, kActNearHandDrop);
  }
  trail(c, work);
  SetJumpControl(c, work);
}

// Falls straight on the enemy: its x kept over the enemy's, the angle turned straight down after the
// first field's speeds.
void VEBLAct_ITNearHandKillShot(Core& c, uint32_t work) {
  c.st(work, CharacterWork::posx, c.ld(enemy_player(c, work), CharacterWork::posx));
  SetVallSpeed(c, work);
  if (first_field(c, work)) c.st(work, VE_BALL_ANGLE, kStraightDown);
  trail(c, work);
  SetJumpControl(c, work);
}

void VEBLAct_5(Core& c, uint32_t work) {
  own_anime(c, work);
  EndtoAction(c, work, kActWait);
}

void VEBLAct_Def(Core& c, uint32_t work) {
  own_anime(c, work);
  EndtoEliminate(c, work);
}

void VEBLAct_Del(Core& c, uint32_t work) {
  if (own_anime(c, work)) {
    c.st(work, CharacterWork::xspeed, 0);
    SetYSpeed(c, work, 0, 0);
  }
  SetNoAttack(c, work);
  EndtoEliminate(c, work);
}

void VEBLAct_LaserParts(Core& c, uint32_t work) {
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, VEBL_LaserPartsDraw));
  own_anime(c, work);
  EndtoEliminate(c, work);
}

// Two rings round the part's place: a disc out to 14 pixels (at scale 1000) from its alpha to nine
// tenths of it, then a ring out to 36 pixels fading to nothing.
void VEBL_LaserPartsDraw(Core& c, uint32_t work) {
  guest_frame f(c, ProjectedPoint::bytes + 4 + 2 * CircleRadii::bytes, true);
  const uint32_t centre = f.addr();
  const uint32_t radii = centre + ProjectedPoint::bytes + 4;
  const ee_f32 zoom = ObjWorld2ScreenV(c, work, centre);
  SetBlendingMode(c, c.ld(work, CharacterWork::blendmode));
  ClearPoint3(c, radii, 2);
  FillPoint3Z(c, radii, ee_fpu_cvt_s_w(c.ld(work, CharacterWork::priority)) + kOne);
  const uint32_t grey = c.ld(core_addr(c, brc_sym_ColorState), ColorState::current) & 0xFF;
  const ee_f64 scale = ee_soft_litodp(c, c.ld(work, CharacterWork::scalex));
  const ee_f64 wide_zoom = ee_soft_fptodp(c, zoom);
  const ee_f64 inner_zoomed = ee_soft_dpmul(c, wide_zoom, kInnerRadius);
  const ee_f64 inner_scaled = ee_soft_dpmul(c, inner_zoomed, scale);
  const ee_f64 inner_wide = ee_soft_dpdiv(c, inner_scaled, kPerMille);
  const ee_f32 inner = ee_soft_dptofp(c, inner_wide);
  const ee_f64 outer_zoomed = ee_soft_dpmul(c, wide_zoom, kOuterRadius);
  const ee_f64 outer_scaled = ee_soft_dpmul(c, outer_zoomed, scale);
  const ee_f64 outer_wide = ee_soft_dpdiv(c, outer_scaled, kPerMille);
  const ee_f32 outer = ee_soft_dptofp(c, outer_wide);
  const uint32_t alpha = c.ld(work, CharacterWork::alpha);
  const ee_f64 wide_alpha = ee_soft_litodp(c, int32_t(alpha));
  const ee_f64 faded = ee_soft_dpmul(c, wide_alpha, kNineTenths);
  const uint32_t rim = uint32_t(ee_soft_dptoli(c, faded));
  c.st(radii, CircleRadii::inner, ee_f32{0});
  c.st(radii, CircleRadii::outer, inner);
  CircleDrawHalf(c, radii, colour(alpha, grey), colour(rim, grey), centre);
  c.st(radii, CircleRadii::inner, inner);
  c.st(radii, CircleRadii::outer, outer);
  CircleDrawHalf(c, radii, colour(rim, grey), colour(0, grey), centre);
}

void VETBAct_0(Core& c, uint32_t work) { charged_ball(c, work, kChargedAct2, kChargeLevel2, kChargedLife); }
void VETBAct_2(Core& c, uint32_t work) { charged_ball(c, work, kChargedAct5, kChargeLevel3, kChargedLife); }
void VETBAct_5(Core& c, uint32_t work) { charged_ball(c, work, 0, 0, kChargedLife5); }

// The struck charged ball: quarter damage, a second vertical step of its own, mirrored below the
// ground without a sound, gone once it has hit its most.
void VETBAct_1(Core& c, uint32_t work) {
  own_anime(c, work);
  c.st(work, VE_BALL_FLAGS, c.ld(work, VE_BALL_FLAGS) | VE_BALL_QUARTER);
  SetVallSpeed(c, work);
  if (c.ld(work, CharacterWork::acttime) >= kStruckChargedLife) remove(c, work);
  if (!in_hitstop(c, work))
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + c.ld(work, CharacterWork::yspeed));
  OutSideEliminate(c, work);
  if (c.ld(work, CharacterWork::posy) > 0) mirror(c, work);
  if (IsMaxHit(c, work) != 0) remove(c, work);
}

void VETBAct_Def(Core& c, uint32_t work) { VEBLAct_Def(c, work); }
void VETBAct_Del(Core& c, uint32_t work) { VEBLAct_Del(c, work); }

// Holds the victim 100 pixels up while its animation runs, then lets it fall with two bursts.
void VEMCAct_0(Core& c, uint32_t work) {
  const work_addr enemy = c.ld(c.ld(parent_of(c, work), CharacterWork::player), PlayerData::enemy);
  if (own_anime(c, work)) {
    c.st(work, CharacterWork::posy, 0);
    c.st(work, CharacterWork::posx, c.ld(enemy, CharacterWork::posx));
    c.st(enemy, CharacterWork::gravity, 0);
    c.st(enemy, CharacterWork::yspeed, 0);
    c.st(enemy, CharacterWork::posy, kLift);
    c.st(enemy, CharacterWork::xspeed, 0);
  }
  if (IsActEnd(c, work) == 0) return;
  remove(c, work);
  c.st(enemy, CharacterWork::gravity, kLiftedGravity);
  EffectCreate_ActNo(c, work, VE_KIND_KILL, 0, kLiftEndAct);
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_FACE_AWAY));
  EffectCreate_ActNo(c, work, VE_KIND_KILL, param.addr(), kLiftEndAct);
}

// The sparkle ball: sparkles while it flies, dust by its speed, pushed on while marked; its sparkles
// go with it.
void VEMCAct_1(Core& c, uint32_t work) {
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) set_random_seed_abs(c);
  own_anime(c, work);
  OutSideEliminate(c, work);
  if (removing(c, work)) {
    for (int32_t act = kSparkleFirst; act <= kSparkleLast; ++act)
      SearchCharacterExecute(c, work, VE_KIND_KILL, act, SEARCH_IDNO | SEARCH_ACT | SEARCH_DELETE);
    return;
  }
  if (!in_hitstop(c, work)) {
    const int16_t t = c.ld(work, CharacterWork::acttime);
    if (c.ld_s32(core_addr(c, brc_sym_EffectLiveCount)) < kSparkleBusy || (t & 1) != 0) {
      const int32_t pick = Random(c) & 7;
      const int32_t act = int32_t(c.ld(brc_sym_VESparkleActs, VESparkleActs::act.at(uint32_t(pick))));
      EffectCreate_ActNo(c, work, VE_KIND_KILL, 0, act);
    }
    const int32_t vx = c.ld(work, CharacterWork::xspeed);
    const int32_t speed = vx < 0 ? -vx : vx;
    if ((speed > kDustFast && (t & 3) == 0) || (speed <= kDustFast && speed > kDustSlow && (t & 7) == 0)) {
      const int32_t x = c.ld(work, CharacterWork::posx);
      dust(c, work, c.ld(work, CharacterWork::direction) == 0 ? x - kDustAhead : x + kDustAhead);
    }
  }
  if (c.ld(work, CharacterWork::actflags) != 0) AddXSpeed(c, work, kMarkPush);
}

void VEMCAct_2(Core& c, uint32_t work) {
  own_anime(c, work);
  OutSideEliminate(c, work);
}

void VEMCAct_3(Core& c, uint32_t work) {
  c.st(work, CharacterWork::xspeed, c.ld(parent_of(c, work), CharacterWork::xspeed));
  own_anime(c, work);
  EndtoEliminate(c, work);
}

void VEKTAct_Def(Core& c, uint32_t work) {
  own_anime(c, work);
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

void VEKT_ColliCheck(Core&, uint32_t) {}
void VEBB_ColliCheck(Core&, uint32_t) {}

// The bubble: rises over its parent; by its mark it waits to be cleared (bit 1: gone once the parent
// shows again), clears its parent at once (bit 0), or clears it when its animation ends.
void VEBBAct_0(Core& c, uint32_t work) {
  const work_addr parent = parent_of(c, work);
  own_anime(c, work);
  bubble_rise(c, work, parent);
  const uint8_t mark = c.ld(work, CharacterWork::actflags);
  if (mark & kBubbleDone) {
    if (c.ld(parent, CharacterWork::status) & kBubbleShown) remove(c, work);
  } else if (mark & kBubbleClear) {
    hide_parent(c, parent);
    c.st(work, CharacterWork::actflags, uint8_t(0));
  } else if (IsActEnd(c, work) != 0) {
    hide_parent(c, parent);
    c.st(work, CharacterWork::actflags, kBubbleDone);
  }
}

void VEBBAct_1(Core& c, uint32_t work) {
  const work_addr parent = parent_of(c, work);
  own_anime(c, work);
  bubble_rise(c, work, parent);
  if (c.ld(work, CharacterWork::actflags) != 0) {
    hide_parent(c, parent);
    c.st(work, CharacterWork::actflags, uint8_t(0));
  }
  EndtoEliminate(c, work);
}

// Kind 34: the caught ball and the near-hand balls by their acts; any other struck ball bounces back
// or, in an act of the bounce table, flies off struck.
void VEBL_ColliCheck(Core& c, uint32_t work) {
  const int32_t act = c.ld(work, CharacterWork::actno);
  const bool hit = c.ld(work, CharacterWork::hitflag) != 0;
  const bool struck = c.ld(work, CharacterWork::damageflag) != 0;
  if (act == kCaughtAct) {
    if (!struck) return;
    SetActNo(c, work, kCaughtHitAct);
    privatese_request(c, work, kSound);
  } else if (act == kCaughtHitAct) {
    if (!hit) return;
    c.st(work, CharacterWork::actflags, kCaughtMark);
    c.st(work, VE_BALL_ANGLE, kCaughtAngle);
  } else if (act == kNearHandHitAct) {
    if (!hit) return;
    EffectCreate_ActNo(c, work, VE_KIND_KILL, 0, kBurstAct);
    EffectCreate_ActNo(c, work, VE_KIND_KILL, 0, kBurstAct2);
    remove(c, work);
  } else {
    const uint8_t bits = c.ld(core_addr(c, brc_sym_VEBounce), VEBounce::bits.at(uint32_t(act) >> 3));
    if (((bits >> (act & 7)) & 1) == 0) {
      if (!hit && !struck) return;
      c.st(work, CharacterWork::xspeed, core_div_s32(-c.ld(work, CharacterWork::xspeed), 4));
      SetActNo(c, work, kActWaitKeep);
    } else if (struck) {
      SetActNo(c, work, kActStruck);
      privatese_request(c, work, kSound);
    }
  }
}

// Kind 49: struck at its level, the charged ball flies (acts 1, 3, 6); in flight it ends once it has
// hit its most (acts 1 and 3 to 4, act 6 to 7).
void VETB_ColliCheck(Core& c, uint32_t work) {
  const int32_t act = c.ld(work, CharacterWork::actno);
  if (act == 0 || act == kChargedAct2 || act == kChargedAct5) {
    if (c.ld(work, CharacterWork::damageflag) == 0) return;
    SetActNo(c, work, act == 0 ? 1 : act == kChargedAct2 ? 3 : 6);
    privatese_request(c, work, kSound);
    return;
  }
  if (act != 1 && act != 3 && act != 6) return;
  if (c.ld(work, CharacterWork::hitflag) == 0 || IsMaxHit(c, work) == 0) return;
  c.st(work, CharacterWork::hitstop, uint8_t(0));
  SetActNo(c, work, act == 6 ? 7 : 4);
}

// Kind 50: a ring ball struck by VE's finishing shot takes the whole ring away and lets eight shot
// balls go from the enemy; a shot ball that hits is spent.
void VEMC_ColliCheck(Core& c, uint32_t work) {
  const int32_t act = c.ld(work, CharacterWork::actno);
  const int32_t ring_last = VE_RING_FIRST_ACT + int32_t(VE_RING_BALLS) - 1;
  const int32_t shot_last = VE_SHOT_FIRST_ACT + int32_t(VE_RING_BALLS) - 1;
  if (act >= VE_RING_FIRST_ACT && act <= ring_last) {
    if (removing(c, work) || c.ld(work, CharacterWork::damageflag) == 0) return;
    privatese_request(c, work, kSound);
    // The searches pass over the calling work, so the struck ball marks itself: the whole ring goes.
    remove(c, work);
    for (int32_t k = VE_RING_FIRST_ACT; k <= ring_last; ++k)
      SearchCharacterExecute(c, work, VE_KIND_KILL, k, SEARCH_IDNO | SEARCH_ACT | SEARCH_DELETE);
    for (int32_t k = VE_RING_FIRST_ACT; k <= ring_last; ++k)
      SearchCharacterExecute(c, work, VE_KIND_KILL, k, SEARCH_OBJECTS | SEARCH_IDNO | SEARCH_ACT | SEARCH_DELETE);
    const work_addr enemy = enemy_player(c, work);
    guest_frame param(c, EffectCreateParam::bytes, true);
    c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
    c.st(param.addr(), EffectCreateParam::x, c.ld(enemy, CharacterWork::posx));
    c.st(param.addr(), EffectCreateParam::y, c.ld(enemy, CharacterWork::posy));
    for (int32_t k = VE_SHOT_FIRST_ACT; k <= shot_last; ++k) ObjectCreate_ActNo(c, work, VE_KIND_KILL, param.addr(), k);
  } else if (act >= VE_SHOT_FIRST_ACT && act <= shot_last) {
    if (c.ld(work, CharacterWork::hitflag) != 0) remove(c, work);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(SetVEBallTarget, 0),
    CORE_FN_AS(ActFn, SetVEItigekiBallTarget, 0),  CORE_FN_AS(ActFn, SetVallSpeed, 0),
    CORE_FN_AS(ActFn, SetItigekiVallSpeed, 0),     CORE_FN_AS(ActFn, VEBLHoming, 0),
    CORE_FN_AS(ActFn, VEBLSetPosition, 0),         CORE_FN_AS(ActFn, VEBL_ColliCheck, 0),
    CORE_FN_AS(ActFn, VEBLAct_0, 0),               CORE_FN_AS(ActFn, VEBLAct_1, 0),
    CORE_FN_AS(ActFn, VEBLAct_Throw, 0),           CORE_FN_AS(ActFn, VEBLAct_IT, 0),
    CORE_FN_AS(ActFn, VEBLAct_ITShot, 0),          CORE_FN_AS(ActFn, VEBLAct_ITNearHand, 0),
    CORE_FN_AS(ActFn, VEBLAct_ITNearHandShot, 0),  CORE_FN_AS(ActFn, VEBLAct_ITNearHandKillShot, 0),
    CORE_FN_AS(ActFn, VEBLAct_5, 0),               CORE_FN_AS(ActFn, VEBLAct_Def, 0),
    CORE_FN_AS(ActFn, VEBLAct_Del, 0),             CORE_FN_AS(ActFn, VEBLAct_LaserParts, 0),
    CORE_FN_AS(ActFn, VEBL_LaserPartsDraw, 0),     CORE_FN_AS(ActFn, VETB_ColliCheck, 0),
    CORE_FN_AS(ActFn, VETBAct_0, 0),               CORE_FN_AS(ActFn, VETBAct_1, 0),
    CORE_FN_AS(ActFn, VETBAct_2, 0),               CORE_FN_AS(ActFn, VETBAct_5, 0),
    CORE_FN_AS(ActFn, VETBAct_Def, 0),             CORE_FN_AS(ActFn, VETBAct_Del, 0),
    CORE_FN_AS(ActFn, VEMC_ColliCheck, 0),         CORE_FN_AS(ActFn, VEMCAct_0, 0),
    CORE_FN_AS(ActFn, VEMCAct_1, 0),               CORE_FN_AS(ActFn, VEMCAct_2, 0),
    CORE_FN_AS(ActFn, VEMCAct_3, 0),               CORE_FN_AS(ActFn, VEKTAct_Def, 0),
    CORE_FN_AS(ActFn, VEKT_ColliCheck, 0),         CORE_FN_AS(ActFn, VEBB_ColliCheck, 0),
    CORE_FN_AS(ActFn, VEBBAct_0, 0),               CORE_FN_AS(ActFn, VEBBAct_1, 0),
};
const core_data kData[] = {{brc_sym_VEFormations, kFormationBytes.data(), uint32_t(kFormationBytes.size())}, {brc_sym_VERing, kRingBytes.data(), uint32_t(kRingBytes.size())}, {brc_sym_VESparkleActs, kSparkleBytes.data(), uint32_t(kSparkleBytes.size())}, {brc_sym_VEStartAngles, kStartAngleBytes.data(), uint32_t(kStartAngleBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_ve_balls = kFunctions;
const std::span<const core_data> brc_data_ve_balls = kData;
