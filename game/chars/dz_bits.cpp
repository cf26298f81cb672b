// DZ's bits and sword. The bits (idno 67) hover beside DZ, take the side's orders one each as their
// animations end, fly at the opponent and bite, launch a chain, and go home; the boss version's bits
// also take orders while they hover and leave when the fight stops or they stray off the screen. The
// sword (idno 32) strikes once and goes.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/hits.h"
#include "game/battle/movement.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/char_contract.h"
#include "game/chars/dz.h"
#include "game/chars/object_checks.h"
#include "game/chars/rows/dz.h"
#include "game/draw/sine.h"
#include "game/runtime/ee_float.h"

namespace {

constexpr std::array<uint8_t, 5> kOrderActs = {2, 4, 6, 8, 1};
constexpr uint8_t kOrderLast = 5;
constexpr uint8_t kBossWaitLast = 4;      // the orders a hovering boss bit takes at once
constexpr int32_t kBossIdleAct = 1;       // a boss bit without an order hovers again
// The bits' acts.
constexpr int32_t kActClose = 6;          // the players are close: the third attack
constexpr int32_t kActLaunched = 9, kActBite3Next = 11, kActChain = 41, kActBackHome = 48;
constexpr int16_t kLaunchFields = 30;
constexpr int32_t kCloseDistance = 30000;
constexpr int32_t kBiteReach = 4000;
constexpr int32_t kHomeNear = 4000;
constexpr int32_t kOffScreen = 10000;     // how far past the screen a boss bit may stray
// The hover point beside DZ and its bob.
constexpr int32_t kHoverX = 7000, kHoverY = 15000;
constexpr int32_t kBobFields = 127, kBobStep = 512;
constexpr ee_f32 kBobPixels{0x42A00000u};  // 80.0
constexpr ee_f32 kHundred{0x42C80000u};    // 100.0
constexpr int32_t kHomeBand = 400;          // within it the bit only brakes
constexpr int32_t kHomeStill = 20;          // a braked speed below it stops
constexpr int32_t kHomeStepX = 100, kHomeStepY = 75;
constexpr int32_t kDamping = 10;            // a speed loses a tenth a field
constexpr int32_t kClimb = 80;
constexpr uint8_t kBitHitStop = 26;
// The launch.
constexpr int32_t kLaunchY = 1000, kLaunchGravity = -100, kLaunchX = 200;
// The sword.
constexpr int16_t kSwordFields = 44;
constexpr int32_t kSwordEnd = ACT_KEEP_XSPEED | 2;

struct flight {
  int32_t push;
  int32_t height;
  int32_t bite;
  int32_t fields;
};
constexpr flight kAttack1{300, 20000, 3, 14};
constexpr flight kAttack2{450, 10000, 5, 18};
constexpr flight kAttack3{300, 10000, 7, 14};

int32_t abs32(int32_t v) { return v < 0 ? -v : v; }
bool is_boss(Core& c, uint32_t work) { return boss_of(c, work) == 1; }
bool fighting(Core& c) { return c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING; }
work_addr dz_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::parent); }
work_addr opponent_of(Core& c, uint32_t work) { return c.ld(player_data(c, dz_of(c, work)), PlayerData::enemy); }
void request(Core& c, uint32_t work, int32_t act) { SetActNoNext(c, work, act); }
void still(Core& c, uint32_t work) {
  c.st(work, CharacterWork::xspeed, 0);
  SetYSpeed(c, work, 0, 0);
}
void delete_work(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

// What every bit does first each field; true on its act's first field.
bool bit_step(Core& c, uint32_t work) {
  SetObjFlag(c, work, DZ_OBJ_BIT);
  c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actwork) + 1));
  if (c.ld(work, CharacterWork::actno) != DZ_BIT_ACT_HOME &&
      (GetBattleTimeStopFlag(c, -1) != 0 || c.ld(dz_of(c, work), CharacterWork::vital) < 1))
    request(c, work, DZ_BIT_ACT_HOME);
  return SetChangeFrameAnimeSameActno(c, work) != 0;
}

// One axis of the hover flight: a push toward the point outside the band, a tenth off always, and
// inside the band a slow speed stops.
int32_t home_axis(int32_t v, int32_t d, int32_t step) {
  if (abs32(d) > kHomeBand) {
    v += d >= 0 ? step : -step;
    return v - core_div_s32(v, kDamping);
  }
  v -= core_div_s32(v, kDamping);
  return abs32(v) < kHomeStill ? 0 : v;
}

// The attack flights: pushed forward (not in hit stop), held at a height over DZ, and the bite when
// the opponent is near or the time is up.
void attack_flight(Core& c, uint32_t work, const flight& f) {
  bit_step(c, work);
  int32_t vx = c.ld(work, CharacterWork::xspeed);
  if (c.ld(work, CharacterWork::hitstop) == 0) vx += c.ld(work, CharacterWork::direction) == 1 ? f.push : -f.push;
  c.st(work, CharacterWork::xspeed, vx - core_div_s32(vx, kDamping));
  const int32_t rise = c.ld(dz_of(c, work), CharacterWork::posy) - f.height - c.ld(work, CharacterWork::posy);
  int32_t vy = c.ld(work, CharacterWork::yspeed) + (rise >= 0 ? kClimb : -kClimb);
  c.st(work, CharacterWork::yspeed, vy - core_div_s32(vy, kDamping));
  SetJumpControl(c, work);
  if (DZBTEnemySearch(c, work, f.bite) == 0) TimetoAction(c, work, f.bite, f.fields);
}

}  // namespace

// ---- The sword ------------------------------------------------------------------------------------

void DZSWAct_0(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 0);
  SetObjFlag(c, work, DZ_OBJ_SWORD);
  EndtoAction(c, work, 1);
}

// The strike: it ends after its time or, for a normal DZ, at its hit limit; the boss's never counts
// its hits.
void DZSWAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 1);
  SetJumpControl(c, work);
  SetObjFlag(c, work, DZ_OBJ_SWORD);
  const bool boss = is_boss(c, work);
  if (boss) c.st(work, CharacterWork::hitcount, uint8_t(0));
  if (c.ld(work, CharacterWork::acttime) > kSwordFields || (!boss && IsMaxHit(c, work) != 0)) request(c, work, kSwordEnd);
}

void DZSWAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 2);
  SetObjFlag(c, work, DZ_OBJ_SWORD);
  SetNoAttack(c, work);
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

void DZSWAct_Def(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  SetObjFlag(c, work, DZ_OBJ_SWORD);
  EndtoEliminate(c, work);
}

// The sword's withdrawal starts again whenever it touches something.
void DZSW_ColliCheck(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::actno) != 2) return;
  if (c.ld(work, CharacterWork::hitflag) != 0 || c.ld(work, CharacterWork::damageflag) != 0) SetActNo(c, work, 2);
}

// ---- The bits -------------------------------------------------------------------------------------

void DZBTSetActNext(Core& c, uint32_t work) {
  if (IsActEnd(c, work) == 0) return;
  const work_addr dz = dz_of(c, work);
  if (is_boss(c, work)) {
    const int32_t x = c.ld(work, CharacterWork::posx);
    c.st(work, CharacterWork::direction, uint8_t(c.ld(opponent_of(c, work), CharacterWork::posx) >= x ? 1 : 0));
    if (!fighting(c)) request(c, work, DZ_BIT_ACT_HOME);
    const uint32_t rect = GetScreenRect(c);
    const int32_t left = c.ld(rect, ScreenRect::left);
    if (x >= left + c.ld(rect, ScreenRect::width) + kOffScreen || x <= left - kOffScreen ||
        c.ld(work, CharacterWork::posy) <= c.ld(rect, ScreenRect::top) - kOffScreen) {
      request(c, work, DZ_BIT_ACT_HOME);
      return;
    }
  }
  const uint16_t dz_act = c.ld(dz, CharacterWork::actno);
  int32_t next = is_boss(c, work) ? kBossIdleAct : DZ_BIT_ACT_HOME;
  if (dz_act == DZ_ACT_NEC || (dz_act >= DZ_ACT_TENCHI_START && dz_act <= DZ_ACT_TENCHI_LAST)) {
    next = DZ_BIT_ACT_HOME;
  } else {
    // Each slot read is cleared; the first order 1-5 is taken, anything else dropped.
    const player_data_addr pd = player_data(c, dz);
    for (int32_t k = 0; k < DZ_ORDER_SLOTS; ++k) {
      const uint8_t order = c.ld(pd, DZ_ORDERS.at(k));
      c.st(pd, DZ_ORDERS.at(k), uint8_t(0));
      if (order >= 1 && order <= kOrderLast) {
        next = c.ld(brc_sym_DZOrderActs, DZOrderActs::act.at(order - 1));
        break;
      }
    }
  }
  request(c, work, next);
}

int32_t DZBitHoming(Core& c, uint32_t work) {
  const work_addr dz = dz_of(c, work);
  const int32_t dz_x = c.ld(dz, CharacterWork::posx);
  const int32_t hover_x = c.ld(work, CharacterWork::direction) == 1 ? dz_x + kHoverX : dz_x - kHoverX;
  const int32_t dx = hover_x - c.ld(work, CharacterWork::posx);
  const int32_t phase = (c.ld(work, CharacterWork::acttime) & kBobFields) * kBobStep;
  const ee_f32 rise = ee_fpu_cvt_s_w(c.ld(dz, CharacterWork::posy) - c.ld(work, CharacterWork::posy) - kHoverY);
  const ee_f32 bob = G_Sin(c, phase) * kBobPixels * kHundred;
  const int32_t dy = ee_fpu_cvt_w_s(rise + bob);
  c.st(work, CharacterWork::xspeed, home_axis(c.ld(work, CharacterWork::xspeed), dx, kHomeStepX));
  c.st(work, CharacterWork::yspeed, home_axis(c.ld(work, CharacterWork::yspeed), dy, kHomeStepY));
  return abs32(dx) + abs32(dy);
}

int32_t DZBTEnemySearch(Core& c, uint32_t work, int32_t act) {
  if (abs32(c.ld(opponent_of(c, work), CharacterWork::posx) - c.ld(work, CharacterWork::posx)) >= kBiteReach) return 0;
  request(c, work, act);
  return 1;
}

void DZBTAct_Create(Core& c, uint32_t work) {
  bit_step(c, work);
  DZBTSetActNext(c, work);
}

// Hovering beside DZ. The boss's bit takes an attack order at once; close players draw the third
// attack.
void DZBTAct_Wait(Core& c, uint32_t work) {
  bit_step(c, work);
  const work_addr dz = dz_of(c, work);
  c.st(work, CharacterWork::direction, c.ld(dz, CharacterWork::direction));
  DZBitHoming(c, work);
  if (is_boss(c, work)) {
    if (fighting(c)) {
      const player_data_addr pd = player_data(c, dz);
      for (int32_t k = 0; k < DZ_ORDER_SLOTS; ++k) {
        const uint8_t order = c.ld(pd, DZ_ORDERS.at(k));
        if (order < 1 || order > kBossWaitLast) continue;
        request(c, work, 2 * order);
        c.st(pd, DZ_ORDERS.at(k), uint8_t(0));
        break;
      }
    } else {
      request(c, work, DZ_BIT_ACT_HOME);
    }
  }
  SetJumpControl(c, work);
  if (GetPlayerDist(c) < kCloseDistance) request(c, work, kActClose);
}

void DZBTAct_Attack1(Core& c, uint32_t work) { attack_flight(c, work, kAttack1); }
void DZBTAct_Attack2(Core& c, uint32_t work) { attack_flight(c, work, kAttack2); }
void DZBTAct_Attack3(Core& c, uint32_t work) { attack_flight(c, work, kAttack3); }

void DZBTAct_Bite1(Core& c, uint32_t work) {
  bit_step(c, work);
  still(c, work);
  DZBTSetActNext(c, work);
}
void DZBTAct_Bite2(Core& c, uint32_t work) {
  bit_step(c, work);
  SetYSpeed(c, work, 0, 0);
  DZBTSetActNext(c, work);
}
void DZBTAct_Bite3(Core& c, uint32_t work) {
  bit_step(c, work);
  still(c, work);
  request(c, work, kActBite3Next);
}
void DZBTAct_Bite4(Core& c, uint32_t work) {
  bit_step(c, work);
  still(c, work);
  DZBTSetActNext(c, work);
}

// The launch: up and forward, leaving a chain of works while the animation marks it, each the next
// one's parent.
void DZBTAct_Attack4(Core& c, uint32_t work) {
  if (bit_step(c, work)) {
    c.st(work, CharacterWork::workword, 0);
    SetYSpeed(c, work, kLaunchY, kLaunchGravity);
    SetXSpeed(c, work, kLaunchX);
  }
  SetJumpControl(c, work);
  if (c.ld(work, CharacterWork::actflags) != 0) {
    const uint32_t link = EffectCreate_ActNo(c, work, DZ_BIT, 0, kActChain);
    if (link != 0) {
      c.st(link, CharacterWork::parent, uint32_t(c.ld(work, CharacterWork::workword)));
      c.st(work, CharacterWork::workword, int32_t(link));
    }
  }
  TimetoAction(c, work, kActLaunched, kLaunchFields);
}

void DZBTAct_Delete(Core& c, uint32_t work) {
  bit_step(c, work);
  still(c, work);
  if (is_boss(c, work) && (c.ld(work, CharacterWork::status) & STATUS_VISIBLE) == 0) delete_work(c, work);
  EndtoEliminate(c, work);
}

void DZBTAct_Back(Core& c, uint32_t work) {
  bit_step(c, work);
  if (DZBitHoming(c, work) < kHomeNear) request(c, work, kActBackHome);
  SetJumpControl(c, work);
}

void DZBTAct_Back2(Core& c, uint32_t work) {
  bit_step(c, work);
  DZBTSetActNext(c, work);
  SetJumpControl(c, work);
  still(c, work);
}

// A bit's collision step: the boss's bits leave when DZ is struck or the fight stops; a bit whose
// attack hit stops a while; a struck bit takes the hit and goes home.
void DZBT_ColliCheck(Core& c, uint32_t work) {
  const uint16_t act = c.ld(work, CharacterWork::actno);
  if (act > kActBite3Next) return;
  if (act != DZ_BIT_ACT_HOME && is_boss(c, work) &&
      ((c.ld(dz_of(c, work), CharacterWork::status) & STATUS_DAMAGED) != 0 || !fighting(c))) {
    request(c, work, DZ_BIT_ACT_HOME);
    return;
  }
  if (c.ld(work, CharacterWork::hitflag) != 0) c.st(work, CharacterWork::hitstop, kBitHitStop);
  if (c.ld(work, CharacterWork::damageflag) != 0) {
    const uint32_t flags = c.ld(work, CharacterWork::hitrec.at(0));
    const int16_t level = int16_t(c.ld(work, CharacterWork::hitrec.at(1)));
    RequestHit(c, work, flags, level, 0);
    SetAttackActNo(c, work, DZ_BIT_ACT_HOME);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, DZSWAct_0, 0),         CORE_FN_AS(ActFn, DZSWAct_1, 0),
    CORE_FN_AS(ActFn, DZSWAct_2, 0),         CORE_FN_AS(ActFn, DZSWAct_Def, 0),
    CORE_FN_AS(ActFn, DZSW_ColliCheck, 0),   CORE_FN_AS(ActFn, DZBT_ColliCheck, 0),
    CORE_FN_AS(ActFn, DZBTAct_Create, 0),    CORE_FN_AS(ActFn, DZBTAct_Wait, 0),
    CORE_FN_AS(ActFn, DZBTAct_Attack1, 0),   CORE_FN_AS(ActFn, DZBTAct_Bite1, 0),
    CORE_FN_AS(ActFn, DZBTAct_Attack2, 0),   CORE_FN_AS(ActFn, DZBTAct_Bite2, 0),
    CORE_FN_AS(ActFn, DZBTAct_Attack3, 0),   CORE_FN_AS(ActFn, DZBTAct_Bite3, 0),
    CORE_FN_AS(ActFn, DZBTAct_Attack4, 0),   CORE_FN_AS(ActFn, DZBTAct_Bite4, 0),
    CORE_FN_AS(ActFn, DZBTAct_Delete, 0),    CORE_FN_AS(ActFn, DZBTAct_Back, 0),
    CORE_FN_AS(ActFn, DZBTAct_Back2, 0),     CORE_FN_AS(ActFn, DZBTSetActNext, 0),
    CORE_FN(DZBitHoming, 0),                 CORE_FN(DZBTEnemySearch, 0),
};
const core_data kData[] = {{brc_sym_DZOrderActs, kOrderActs.data(), uint32_t(kOrderActs.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_dz_bits = kFunctions;
const std::span<const core_data> brc_data_dz_bits = kData;
