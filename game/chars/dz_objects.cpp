// DZ's effect works besides the bits (idno 67 unless said): the ring that rises around DZ, waits and
// sinks when it leaves the ground; explosions and sparkles; the ray line; the shooters that aim at the
// opponent or stand around it in the counter super; the light burst and splash particles; the shadow
// lines; the full-gauge super's ground circle that lifts the opponent into the casket, the rising
// circles, the casket and the homing lasers that open it; the feathers; and the call that puts a
// caught fighter into its casket damage act.
#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/player_colli.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/screen.h"
#include "game/battle/throw_damage_acts.h"
#include "game/chars/char_contract.h"
#include "game/chars/dz.h"
#include "game/chars/rows/dz.h"
#include "game/draw/sine.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/libc.h"

namespace {

constexpr ee_f32 kHundred{0x42C80000u};      // 100.0: pixels to units
constexpr ee_f32 kMinusHundred{0xC2C80000u};  // -100.0
constexpr ee_f64 kLaserSlow{0x3FECCCCCCCCCCCCDull};  // 0.9: a tenth of a laser's speed goes

// The ring around DZ.
constexpr int32_t kRingWaitAct = 19, kRingSinkAct = 20;
constexpr int16_t kRingRiseFields = 10;
constexpr int16_t kRingLift = 50, kRingLiftStep = 5;  // pixels above DZ
constexpr uint8_t kRingAlphaStart = 25, kRingAlphaTop = 250, kRingAlphaStep = 25, kRingAlphaFull = 255;
constexpr uint8_t kRingAlphaGone = 30;
constexpr int32_t kRingSink = 500;
// Explosions, sparkles, rays.
constexpr int32_t kExplosionNext = 24;
constexpr int32_t kSparkleSpread = 31, kSparkleStep = 100, kSparkleBack = 1600;
constexpr int32_t kRayStart = 1200, kRayPush = 300;
constexpr int16_t kRayFields = 20;
constexpr int16_t kGlowFields = 60;
// Shooters.
constexpr int32_t kShooterJumpAct = 34, kShooterShootAct = 35;
constexpr int32_t kAimAbove = 18000;         // 180 pixels above the opponent's feet
constexpr int32_t kShooterBox = 40, kShooterBoxHalf = 20;
constexpr uint32_t kBoxKind = 1;
constexpr int16_t kRingShotFree = 32;         // the counter's shooters may land from this act time
constexpr int32_t kAngleStep = 8192;          // an eighth of a turn
// Bursts and shadows.
constexpr int16_t kLightGrow = 50;
constexpr uint32_t kSplashStatus = 0x100000;
constexpr int32_t kSplashBack = 15;           // the particle starts this many fields back
constexpr int32_t kSplashSpeedStep = 70, kSplashSpeedBase = 700;
constexpr int32_t kShadowStart = 200, kShadowPush = 100;
// The ground circle and the casket.
constexpr int32_t kCircleHitAct = 42;
constexpr uint32_t kHitBit = 0x80000;           // attackflags: the work's attack has hit
constexpr int32_t kCasketScreen = 0x4004;
constexpr uint32_t kLifted = 0x400000;
constexpr int32_t kLiftStep = 3200;
constexpr int16_t kHiddenState = 0x1000;
constexpr uint32_t kHiddenDraw = 0x20000;
constexpr int32_t kCasketY = -80000, kCasketBack = -60000, kCasketRise = 1000, kCasketGravity = 100;
constexpr int32_t kRisingStep = -500;
constexpr int32_t kCasketSearch = SEARCH_OBJECTS | SEARCH_IDNO | SEARCH_ACT | SEARCH_DELETE;
constexpr int32_t kCasketRow = 17;           // the casket's row of the throw-victim acts
// The homing laser.
constexpr int16_t kLaserStart = 2500, kLaserAligned = 3800, kLaserGain = 200;  // at most 4,000 aligned
constexpr int16_t kLaserTouchTop = 3999, kLaserTouchGain = 100;
constexpr int16_t kLaserTrail = 999;
constexpr int16_t kLaserKeepBooted = 300, kLaserKeep = 200;  // at or below these the speed is kept
constexpr int32_t kLaserTurn = 1024;
constexpr int32_t kLaserAngleStep = 256;
constexpr int16_t kLaserLowFields = 7;
constexpr int32_t kGroundAim = -18000, kCasketAim = 18000, kBodyAim = 10000;
constexpr int32_t kTrailAct = 45;
// Feathers.
constexpr int16_t kFeatherFall = 10;
constexpr int32_t kFeatherGravity = 10;
constexpr int32_t kFeatherSpread = 0x1FF, kFeatherSpreadHalf = 256, kFeatherLift = 0xFF, kFeatherLiftBase = 64;
constexpr int32_t kFeatherAct7 = 7, kFeatherFrom7 = ACT_KEEP_XSPEED | 8, kFeatherOther = ACT_KEEP_XSPEED | 10;
constexpr uint8_t kFeatherAlphaStep = 5, kFeatherAlphaGone = 20;
constexpr int32_t kFeatherSlow = 4;

// The act's first field: the animation of its own act number starts then.
bool first_pass(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
bool anime_over(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::animestate) & ANIME_FINISHED) != 0; }
void delete_work(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
work_addr parent_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::parent); }
// The opponent of the work's side, as its side's player record names it (effects have no record of
// their own).
work_addr opponent_of(Core& c, uint32_t work) { return c.ld(player_data(c, friend_player(c, work)), PlayerData::enemy); }
void draw_with(Core& c, uint32_t work, void (*drawer)(Core&, uint32_t)) {
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, drawer));
}
int32_t forward(Core& c, uint32_t work, int32_t v) { return c.ld(work, CharacterWork::direction) == 1 ? v : -v; }
bool outside(Core& c, uint32_t work) {
  const int32_t x = c.ld(work, CharacterWork::posx);
  return x < -95000 || x > 95000;
}
// The animation of the work's own act, then deleted at its end.
void play_then_go(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
}
// The animation's end: deleted, and a new work in the follow-up explosion.
void explode_on(Core& c, uint32_t work) {
  if (!anime_over(c, work)) return;
  delete_work(c, work);
  EffectCreate_ActNo(c, work, DZ_BIT, 0, kExplosionNext);
}
// A shooter's box: 40 pixels square, centred a hundred pixels along its angle.
void shooter_box(Core& c, uint32_t work) {
  const int32_t angle = c.ld(work, CharacterWork::angle) & 0xFFFF;
  const int32_t x = ee_fpu_cvt_w_s(nlSin(c, angle) * kHundred);
  const int32_t y = ee_fpu_cvt_w_s(nlCos(c, angle) * kMinusHundred);
  SetExCollision(c, work, x - kShooterBoxHalf, y - kShooterBoxHalf, kShooterBox, kShooterBox, kBoxKind);
}
// Shot down or off the stage.
void shot_end(Core& c, uint32_t work) {
  if (LandtoEliminate(c, work) == 0 && outside(c, work)) delete_work(c, work);
}
int32_t angle_diff(int32_t a, int32_t b) { return (a - b) & 0xFFFF; }

}  // namespace

// ---- The ring around DZ -----------------------------------------------------------------------------

void DZBT_MCPosLink(Core& c, uint32_t work) {
  SetObjFlag(c, work, DZ_OBJ_RING);
  const work_addr dz = parent_of(c, work);
  c.st(work, CharacterWork::posx, c.ld(dz, CharacterWork::posx));
  c.st(work, CharacterWork::posy, c.ld(dz, CharacterWork::posy) - 100 * c.ld(work, CharacterWork::linky));
}

// Rising in over ten fields; it sinks when DZ leaves the ground.
void DZBTAct_MCCreate(Core& c, uint32_t work) {
  draw_with(c, work, DZBTAct_MCDraw);
  if (first_pass(c, work)) {
    c.st(work, CharacterWork::alpha, kRingAlphaStart);
    c.st(work, CharacterWork::linky, int16_t(0));
  } else {
    const int16_t lift = c.ld(work, CharacterWork::linky);
    if (lift < kRingLift) c.st(work, CharacterWork::linky, int16_t(lift + kRingLiftStep));
    const uint8_t alpha = c.ld(work, CharacterWork::alpha);
    if (alpha < kRingAlphaTop) c.st(work, CharacterWork::alpha, uint8_t(alpha + kRingAlphaStep));
  }
  DZBT_MCPosLink(c, work);
  const work_addr dz = parent_of(c, work);
  TimetoAction(c, work, kRingWaitAct, kRingRiseFields);
  if (airborne(c, dz) || c.ld(dz, CharacterWork::posy) < 0) SetActNoNext(c, work, kRingSinkAct);
}

void DZBTAct_MCWait(Core& c, uint32_t work) {
  draw_with(c, work, DZBTAct_MCDraw);
  if (first_pass(c, work)) {
    c.st(work, CharacterWork::alpha, kRingAlphaFull);
    c.st(work, CharacterWork::linky, kRingLift);
  }
  DZBT_MCPosLink(c, work);
  const work_addr dz = parent_of(c, work);
  if ((c.ld(dz, CharacterWork::status) & (STATUS_AIRBORNE | STATUS_DAMAGED)) != 0 || c.ld(dz, CharacterWork::posy) < 0)
    SetActNoNext(c, work, kRingSinkAct);
}

void DZBTAct_MCDelete(Core& c, uint32_t work) {
  SetObjFlag(c, work, DZ_OBJ_RING);
  draw_with(c, work, DZBTAct_MCDraw);
  const uint8_t alpha = uint8_t(c.ld(work, CharacterWork::alpha) - kRingAlphaStep);
  c.st(work, CharacterWork::alpha, alpha);
  SetYSpeed(c, work, kRingSink, 0);
  SetJumpControl(c, work);
  if (alpha <= kRingAlphaGone) delete_work(c, work);
}

// ---- Explosions, sparkles, rays, glows -------------------------------------------------------------

void DZBTAct_MCExplosion(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  explode_on(c, work);
}
void DZBTAct_MCExplosion2(Core& c, uint32_t work) { play_then_go(c, work); }
void DZBTAct_TENCHI_MCExplosion(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) c.st(work, CharacterWork::posx, c.ld(opponent_of(c, work), CharacterWork::posx));
  explode_on(c, work);
}

void DZBTAct_KiraKira(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    const int32_t dx = (Random(c) & kSparkleSpread) * kSparkleStep - kSparkleBack;
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + dx);
    const int32_t dy = (Random(c) & kSparkleSpread) * kSparkleStep - kSparkleBack;
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + dy);
  }
  EndtoEliminate(c, work);
}

void DZBTAct_IRLine(Core& c, uint32_t work) {
  draw_with(c, work, DZBTAct_IRLineDraw);
  if (first_pass(c, work)) {
    c.st(work, CharacterWork::posy, 0);
    SetXSpeed(c, work, kRayStart);
  }
  if (c.ld(work, CharacterWork::hitstop) == 0)
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) + forward(c, work, kRayPush));
  if (c.ld(work, CharacterWork::acttime) >= kRayFields) delete_work(c, work);
}
void DZBTAct_IRSpark(Core& c, uint32_t work) { play_then_go(c, work); }
void DZBTAct_IRCreaterWait(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  OutSideEliminate(c, work);
}
void DZBTAct_GL(Core& c, uint32_t work) { play_then_go(c, work); }
void DZBTAct_GLLOOP(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  if (c.ld(work, CharacterWork::acttime) >= kGlowFields) delete_work(c, work);
}
void DZBTAct_GLLaser(Core& c, uint32_t work) { play_then_go(c, work); }
void DZBTAct_GLLaser2(Core& c, uint32_t work) { play_then_go(c, work); }

// ---- Shooters ----------------------------------------------------------------------------------------

void DZBTAct_LBoy(Core& c, uint32_t work) {
  SetObjFlag(c, work, DZ_OBJ_SHOOTER);
  SetChangeFrameAnimeSameActno(c, work);
  if (anime_over(c, work)) SetActNoNext(c, work, kShooterJumpAct);
}
void DZBTAct_LBoyJump(Core& c, uint32_t work) {
  SetObjFlag(c, work, DZ_OBJ_SHOOTER);
  SetChangeFrameAnimeSameActno(c, work);
  SetJumpControl(c, work);
  if (anime_over(c, work)) SetActNoNext(c, work, kShooterShootAct);
}

// Aims once, at a point 180 pixels above the opponent's feet.
void DZBTAct_LBoyShoot(Core& c, uint32_t work) {
  SetObjFlag(c, work, DZ_OBJ_SHOOTER);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    const work_addr opponent = opponent_of(c, work);
    const int32_t dx = c.ld(opponent, CharacterWork::posx) - c.ld(work, CharacterWork::posx);
    const int32_t dy = c.ld(work, CharacterWork::posy) - c.ld(opponent, CharacterWork::posy) + kAimAbove;
    c.st(work, CharacterWork::angle, int16_t(GetAngle_xy(c, work, dx, dy)));
  }
  shooter_box(c, work);
  SetJumpControl(c, work);
  shot_end(c, work);
}

// The counter super's shooters, each put at its place around the opponent (its act variable k) and
// aimed at it.
void DZBTAct_TENCHI_LBoyShoot(Core& c, uint32_t work) {
  struct place {
    int32_t x, y;
  };
  static constexpr place kPlaces[] = {{-18000, -30000}, {-24000, -12000}, {-18000, 6000}, {0, 12000},
                                      {18000, 6000},    {24000, -12000},  {18000, -30000}};
  static constexpr place kElsewhere = {0, -36000};
  SetObjFlag(c, work, DZ_OBJ_SHOOTER);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    const int32_t k = c.ld(work, CharacterWork::actwork);
    const place p = k >= 1 && k <= 7 ? kPlaces[k - 1] : kElsewhere;
    const work_addr opponent = opponent_of(c, work);
    c.st(work, CharacterWork::posx, c.ld(opponent, CharacterWork::posx) + p.x);
    c.st(work, CharacterWork::posy, c.ld(opponent, CharacterWork::posy) + p.y);
    const int32_t turn = k * kAngleStep;
    const int32_t angle = c.ld(work, CharacterWork::direction) == 1 ? turn - 0x8000 : (turn - kAngleStep) ^ 0x6000;
    c.st(work, CharacterWork::angle, int16_t(angle));
  }
  shooter_box(c, work);
  SetJumpControl(c, work);
  if (c.ld(work, CharacterWork::acttime) >= kRingShotFree) shot_end(c, work);
  EndtoEliminate(c, work);
}

// ---- Bursts and shadows --------------------------------------------------------------------------

void DZBTAct_AllowLight(Core& c, uint32_t work) {
  draw_with(c, work, DZBT_AllowLightDraw);
  if (c.ld(work, CharacterWork::hitstop) == 0)
    c.st(work, CharacterWork::scalex, int16_t(c.ld(work, CharacterWork::scalex) + kLightGrow));
  play_then_go(c, work);
}

// A particle flung at a random angle and speed, started fifteen fields back along its path.
void DZBTAct_AllowSplash(Core& c, uint32_t work) {
  draw_with(c, work, DZBT_AllowSplashDraw);
  SetJumpControl(c, work);
  or_status(c, work, kSplashStatus);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    const int32_t a = (Random(c) & 0xFF) * 256;
    const int32_t step = Random(c) & 31;
    const ee_f32 s = ee_fpu_cvt_s_w(step * kSplashSpeedStep + kSplashSpeedBase);
    SetXSpeed(c, work, ee_fpu_cvt_w_s(G_Sin(c, a) * s));
    SetYSpeed(c, work, ee_fpu_cvt_w_s(G_Cos(c, a) * s), 0);
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) - kSplashBack * c.ld(work, CharacterWork::xspeed));
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) - kSplashBack * c.ld(work, CharacterWork::yspeed));
  }
  EndtoEliminate(c, work);
}

void DZBTAct_ShadowL(Core& c, uint32_t work) {
  draw_with(c, work, DZBT_ShadowLDraw);
  SetChangeFrameAnimeSameActno(c, work);
  SetExCollision(c, work, -1200, -16, 1200, 32, kBoxKind);
  ParentPosLink(c, work, parent_of(c, work));
}

void DZBTAct_ShadowL2(Core& c, uint32_t work) {
  draw_with(c, work, DZBT_ShadowLDraw2);
  if (first_pass(c, work)) SetXSpeed(c, work, kShadowStart);
  if (c.ld(work, CharacterWork::hitstop) == 0)
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) + forward(c, work, kShadowPush));
  play_then_go(c, work);
}

// ---- The full-gauge super ----------------------------------------------------------------------------

// The circle's hit counts as DZ's.
void DZBTAct_SHW1_GroundCircle(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  if (c.ld(work, CharacterWork::attackflags) & kHitBit) {
    const work_addr dz = parent_of(c, work);
    c.st(dz, CharacterWork::attackflags, c.ld(dz, CharacterWork::attackflags) | kHitBit);
    SetActNoNext(c, work, kCircleHitAct);
  }
  EndtoEliminate(c, work);
}

// The circle holds the opponent, lifting it on the animation's marks; at its end the opponent is sent
// up out of sight behind, into its casket damage act, and the casket closes over it.
void DZBTAct_SHW1_GroundCircle2(Core& c, uint32_t work) {
  const work_addr opponent = opponent_of(c, work);
  c.st(opponent, CharacterWork::posx, c.ld(work, CharacterWork::posx));
  or_status(c, opponent, kLifted);
  OrScreenFlag(c, kCasketScreen);
  SetChangeFrameAnimeSameActno(c, work);
  const player_data_addr pd = player_data(c, opponent);
  if (c.ld(work, CharacterWork::actflags) != 0) {
    c.st(opponent, CharacterWork::posy, c.ld(opponent, CharacterWork::posy) + kLiftStep);
    c.st(pd, PlayerData::stateflags, int16_t(c.ld(pd, PlayerData::stateflags) | kHiddenState));
    c.st(opponent, CharacterWork::drawflags, c.ld(opponent, CharacterWork::drawflags) | kHiddenDraw);
  }
  if (!anime_over(c, work)) return;
  delete_work(c, work);
  c.st(pd, PlayerData::downtime, int16_t(-1));
  c.st(opponent, CharacterWork::posy, kCasketY);
  MovePosX(c, opponent, kCasketBack);
  c.st(opponent, CharacterWork::xspeed, 0);
  SetYSpeed(c, opponent, kCasketRise, kCasketGravity);
  SetDZCADamageActNo(c, opponent);
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_FOLLOW));
  ObjectCreate_ActNo(c, opponent, DZ_BIT, block.addr(), DZ_BIT_ACT_CASKET);
}

void DZBTAct_SHW1_Circle(Core& c, uint32_t work) {
  draw_with(c, work, DZBTAct_SHW1_CircleDraw);
  if (first_pass(c, work)) SetYSpeed(c, work, kRisingStep * c.ld(work, CharacterWork::actwork), 0);
  else LandtoEliminate(c, work);
  SetJumpControl(c, work);
}

// The casket hides the fighter it holds.
void DZBTAct_SHW1_Casket(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  const work_addr held = parent_of(c, work);
  c.st(held, CharacterWork::status, c.ld(held, CharacterWork::status) & ~STATUS_VISIBLE);
}

// A homing laser: it turns a quarter of a sixteenth of a turn a field toward the opponent (toward the
// ground line at first), slows while it is not booted, and once booted speeds up when aligned. Its
// touch opens the casket when its act variable says so.
void DZBTAct_SHW1_HomingLaser(Core& c, uint32_t work) {
  if (first_pass(c, work)) {
    c.st(work, DZ_LASER_SPEED, kLaserStart);
    c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::actwork) * kLaserAngleStep));
  }
  int32_t s = c.ld(work, DZ_LASER_SPEED);
  int32_t a = c.ld(work, CharacterWork::angle) & 0xFFFF;
  SetJumpControl(c, work);
  LandtoEliminate(c, work);
  const ee_f32 speed = ee_fpu_cvt_s_w(s);
  SetXSpeed(c, work, ee_fpu_cvt_w_s(-G_Sin(c, a) * speed));
  SetYSpeed(c, work, ee_fpu_cvt_w_s(-G_Cos(c, a) * speed), 0);
  if (c.ld(work, CharacterWork::hitstop) == 0 && (s > kLaserTrail || (c.ld(work, CharacterWork::acttime) & 1) == 0)) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_ANGLE));
    c.st(block.addr(), EffectCreateParam::angle, int16_t(a));
    EffectCreate_ActNo(c, work, DZ_BIT, block.addr(), kTrailAct);
  }
  const work_addr opponent = opponent_of(c, work);
  const int16_t var = c.ld(work, CharacterWork::actwork);
  if (c.ld(work, CharacterWork::attackflags) & OBJECT_CONNECTED) {
    if (s <= kLaserTouchTop) c.st(work, DZ_LASER_SPEED, int16_t(s + kLaserTouchGain));
    if (outside(c, work)) delete_work(c, work);
    if (var & DZ_LASER_OPENS) {
      or_status(c, opponent, STATUS_VISIBLE);
      SearchCharacterExecute(c, opponent, DZ_BIT, DZ_BIT_ACT_CASKET, kCasketSearch);
    }
    return;
  }
  const int32_t target_x = c.ld(opponent, CharacterWork::posx);
  int32_t target_y = kGroundAim;
  if (c.ld(work, CharacterWork::acttime) > kLaserLowFields) {
    const bool casket = SearchObjectWorkActno(c, opponent, DZ_BIT, DZ_BIT_ACT_CASKET) != 0;
    target_y = c.ld(opponent, CharacterWork::posy) - (casket ? kCasketAim : kBodyAim);
  }
  const int32_t t = int32_t(GetAngle_xy(c, work, target_x - c.ld(work, CharacterWork::posx),
                                        c.ld(work, CharacterWork::posy) - target_y));
  const int32_t up = angle_diff(t, a), down = angle_diff(a, t);
  bool aligned = false;
  if (up < down) {
    if (up > kLaserTurn) a += kLaserTurn;
    else aligned = true;
  } else {
    if (down > kLaserTurn) a -= kLaserTurn;
    else aligned = true;
  }
  c.st(work, CharacterWork::angle, int16_t(a));
  const bool booted = (var & DZ_LASER_BOOTED) != 0;
  if (booted && aligned) {
    s = (s < kLaserAligned ? s : kLaserAligned) + kLaserGain;
  } else if (s > (booted ? kLaserKeepBooted : kLaserKeep)) {
    const ee_f64 wide = ee_soft_litodp(c, s);
    const ee_f64 slowed = ee_soft_dpmul(c, wide, kLaserSlow);
    s = ee_soft_dptoli(c, slowed);
  }
  c.st(work, DZ_LASER_SPEED, int16_t(s));
}

// ---- Feathers --------------------------------------------------------------------------------------

void DZ16Act_Feather(Core& c, uint32_t work) {
  if (first_pass(c, work)) {
    c.st(work, CharacterWork::xspeed, (Random(c) & kFeatherSpread) - kFeatherSpreadHalf);
    const int32_t lift = Random(c) & kFeatherLift;
    SetYSpeed(c, work, -lift - kFeatherLiftBase, kFeatherGravity);
  }
  SetJumpControl(c, work);
  const int32_t next = c.ld(work, CharacterWork::actno) == kFeatherAct7 ? kFeatherFrom7 : kFeatherOther;
  if (c.ld(work, CharacterWork::acttime) == kFeatherFall) SetActNoNext(c, work, next);
}

void DZ16Act_Feather2(Core& c, uint32_t work) {
  if (first_pass(c, work)) {
    c.st(work, CharacterWork::alpha, uint8_t(255));
    SetYSpeed(c, work, core_div_s32(c.ld(work, CharacterWork::yspeed), kFeatherSlow), kFeatherGravity);
  } else {
    const int32_t alpha = c.ld(work, CharacterWork::alpha) - kFeatherAlphaStep;
    c.st(work, CharacterWork::alpha, uint8_t(alpha));
    if (alpha < kFeatherAlphaGone) delete_work(c, work);
  }
  SetJumpControl(c, work);
}

// ---- The casket's damage act -----------------------------------------------------------------------

void SetDZCADamageActNo(Core& c, uint32_t work) {
  if (work == 0) {
    guest_args ap(c, {});
    clib::debugf(c, core_addr(c, brc_sym_DZDebugText), ap.addr());
    return;
  }
  if (c.ld(work, CharacterWork::nextact) != -1) return;
  const uint32_t rows = core_addr(c, brc_sym_ThrowVictimActs);
  const uint16_t act = c.ld(ThrowVictimActs::row.at(kCasketRow).in(rows), ThrowVictimRow::by_id.at(c.ld(work, CharacterWork::idno)));
  SetActNoNext(c, work, act);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, DZBTAct_MCCreate, 0),          CORE_FN_AS(ActFn, DZBTAct_MCWait, 0),
    CORE_FN_AS(ActFn, DZBTAct_MCDelete, 0),          CORE_FN_AS(ActFn, DZBT_MCPosLink, 0),
    CORE_FN_AS(ActFn, DZBTAct_MCExplosion, 0),       CORE_FN_AS(ActFn, DZBTAct_MCExplosion2, 0),
    CORE_FN_AS(ActFn, DZBTAct_TENCHI_MCExplosion, 0), CORE_FN_AS(ActFn, DZBTAct_KiraKira, 0),
    CORE_FN_AS(ActFn, DZBTAct_IRLine, 0),            CORE_FN_AS(ActFn, DZBTAct_IRSpark, 0),
    CORE_FN_AS(ActFn, DZBTAct_IRCreaterWait, 0),     CORE_FN_AS(ActFn, DZBTAct_GL, 0),
    CORE_FN_AS(ActFn, DZBTAct_GLLOOP, 0),            CORE_FN_AS(ActFn, DZBTAct_GLLaser, 0),
    CORE_FN_AS(ActFn, DZBTAct_GLLaser2, 0),          CORE_FN_AS(ActFn, DZBTAct_LBoy, 0),
    CORE_FN_AS(ActFn, DZBTAct_LBoyJump, 0),          CORE_FN_AS(ActFn, DZBTAct_LBoyShoot, 0),
    CORE_FN_AS(ActFn, DZBTAct_TENCHI_LBoyShoot, 0),  CORE_FN_AS(ActFn, DZBTAct_AllowLight, 0),
    CORE_FN_AS(ActFn, DZBTAct_AllowSplash, 0),       CORE_FN_AS(ActFn, DZBTAct_ShadowL, 0),
    CORE_FN_AS(ActFn, DZBTAct_ShadowL2, 0),          CORE_FN_AS(ActFn, DZBTAct_SHW1_GroundCircle, 0),
    CORE_FN_AS(ActFn, DZBTAct_SHW1_GroundCircle2, 0), CORE_FN_AS(ActFn, DZBTAct_SHW1_Circle, 0),
    CORE_FN_AS(ActFn, DZBTAct_SHW1_Casket, 0),       CORE_FN_AS(ActFn, DZBTAct_SHW1_HomingLaser, 0),
    CORE_FN_AS(ActFn, DZ16Act_Feather, 0),           CORE_FN_AS(ActFn, DZ16Act_Feather2, 0),
    CORE_FN_AS(ActFn, SetDZCADamageActNo, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_dz_objects = kFunctions;
