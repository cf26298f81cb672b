// The damage reactions and downs (see damage_acts.h).
#include "game/battle/damage_acts.h"

#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/common_attacks.h"
#include "game/battle/damage.h"
#include "game/battle/effects.h"
#include "game/battle/movement.h"
#include "game/battle/screen.h"
#include "game/battle/bounds.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/runtime/frame.h"
#include "game/runtime/link.h"
#include "game/runtime/soft_double.h"
#include "game/battle/sound_effects.h"

namespace {

// The momentum decays, v - v x k in double precision: standing, crouching and in the air.
constexpr ee_f64 kDecayStand{0x3FBEB851EB851EB8};  // 0.12
constexpr ee_f64 kDecaySit{0x3FC3333333333333};    // 0.15
constexpr ee_f64 kDecayAir{0x3FC70A3D70A3D70A};    // 0.18
constexpr ee_f64 kBounceKeep{0x3FECCCCCCCCCCCCD};  // 0.9 of the impact speed, for the floor bounce

constexpr int32_t kRiseAtLeast = -800;   // the wall bounce's and the small hop's least upward speed
constexpr int32_t kHopGravity = 150;
constexpr int32_t kHardImpact = 1800;    // an impact faster than this shakes with strength 2
constexpr int32_t kBounceDownTime = 10;  // a floor bounce adds to the down timer
constexpr int32_t kDropLead = 10;        // a kind-1 drop turns this many fields before the top
constexpr int16_t kGetUpTime = 15;
constexpr int16_t kLongGetUpTime = 60;
constexpr uint8_t kRecoveryHighlight = 8;
constexpr uint16_t kMarkFollows = LINK_NO_HITSTOP;  // a status mark keeps its own hit stop
constexpr int32_t kMarkFlags = 0x600;

// Request flags of the acts' next-act words.
constexpr int32_t kFall = 0x30000;
constexpr int32_t kKeepX = ACT_KEEP_XSPEED;
constexpr int32_t kLand = 0x20000;

constexpr int32_t ACT_DOWN = 49;
constexpr int32_t ACT_WALL_BOUND = 48;
constexpr int32_t ACT_DOWN_LAND = 50;
constexpr int32_t ACT_DOWN2 = 51;
constexpr int32_t ACT_FORWARD_DOWN = 67;
constexpr int32_t ACT_GET_UP = 23;
constexpr int32_t ACT_FORWARD_GET_UP = 69;
constexpr int32_t ACT_DOWN_BOUND = 76;
constexpr int32_t kSpecialFallAnime = 178;
constexpr int32_t kSpecialTumbleAnime = 171;
constexpr int32_t kSpecialBoundAnime = 173;

// The character's own down-land animation, by idno 1..18.
constexpr std::array<int16_t, 18> kDownLandAnimes{179, 151, 155, 146, 123, 155, 170, 143, 137,
                                                  170, 125, 163, 134, 150, 147, 132, 137, 137};

player_data_addr data_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::player); }

int32_t default_gravity(Core& c, uint32_t work) {
  const uint32_t side = c.ld(work, CharacterWork::side);
  return c.ld(core_addr(c, brc_sym_PlayParam), play_param(PLAY_PARAM_GRAVITY, side));
}

void set_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void clear_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~bits);
}

int32_t decay(Core& c, int32_t v, ee_f64 k) {
  const ee_f64 value = ee_soft_litodp(c, v);
  const ee_f64 lost = ee_soft_dpmul(c, value, k);
  const ee_f64 left = ee_soft_dpsub(c, value, lost);
  return ee_soft_dptoli(c, left);
}

void decay_push(Core& c, uint32_t work, ee_f64 k) {
  const int32_t push = decay(c, c.ld(work, CharacterWork::actvalue2), k);
  c.st(work, CharacterWork::actvalue2, push);
}

void decay_xspeed(Core& c, uint32_t work, ee_f64 k) {
  const int32_t x = decay(c, c.ld(work, CharacterWork::xspeed), k);
  c.st(work, CharacterWork::xspeed, x);
}

// A status mark made by a full pool leaves its link bit at EE 0 + the field's offset, where the
// console's store lands too.
void mark(Core& c, uint32_t work, int32_t idno, uint32_t param) {
  const uint32_t effect = EffectCreate(c, work, idno, param);
  c.st(effect, CharacterWork::linkflags, uint16_t(c.ld(effect, CharacterWork::linkflags) | kMarkFollows));
}

// The status marks, at act times 0, 5 and 11 of every 16 (half the hit-stop count while it runs).
void status_marks(Core& c, uint32_t work) {
  const uint8_t stop = c.ld(work, CharacterWork::hitstop);
  const int32_t t = stop != 0 ? (stop >> 1) & 15 : c.ld(work, CharacterWork::acttime) & 15;
  if (t != 0 && t != 5 && t != 11) return;
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, kMarkFlags);
  if (c.ld(work, CharacterWork::drawflags) & DRAW_MARK_FIRE) mark(c, work, EFFECT_MARK_FIRE, param.addr());
  if (c.ld(work, CharacterWork::drawflags) & DRAW_MARK_LIGHTNING) mark(c, work, EFFECT_MARK_LIGHTNING, param.addr());
}

void impact_dust(Core& c, uint32_t work) {
  if ((c.ld(work, CharacterWork::drawflags) & DRAW_NO_IMPACT_DUST) == 0) EffectCreate(c, work, EFFECT_IMPACT_DUST, 0);
}

bool airborne(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0; }

// The start shared by the falls: the damage state, the work moved by its speed, its jump followed.
void fall_start(Core& c, uint32_t work, int32_t animation) {
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  set_status(c, work, STATUS_DAMAGED);
  const uint32_t player = data_of(c, work);
  c.st(player, PlayerData::jumpflags, uint8_t(c.ld(player, PlayerData::jumpflags) & ~JUMP_FREEZE_X));
  SetChangeFrameAnime(c, work, animation);
  JumpControl(c, work);
}

// The falls' momentum outside hit stop; true when an armed wall bounce was requested, which ends the
// call (without status marks).
bool fall_momentum(Core& c, uint32_t work, bool wall_bounce) {
  if (c.ld(work, CharacterWork::hitstop) != 0) return false;
  decay_push(c, work, kDecayAir);
  const uint32_t player = data_of(c, work);
  if (c.ld(player, PlayerData::downtime) == 0) c.st(work, CharacterWork::gravity, default_gravity(c, work));
  if (!wall_bounce) return false;
  if ((c.ld(player, PlayerData::downflags) & DOWN_WALL_BOUNCE) == 0) return false;
  if ((c.ld(work, CharacterWork::status) & (STATUS_EDGE | STATUS_SCREEN_EDGE)) == 0) return false;
  SetActNoNext(c, work, kKeepX | ACT_WALL_BOUND);
  return true;
}

// The ground staggers: the push-back and the xspeed decay outside hit stop, with sliding dust, until
// the animation ends in `end`.
enum class dust_when { sliding, always };
void stagger(Core& c, uint32_t work, int32_t animation, ee_f64 k, dust_when dust, int32_t end) {
  SetChangeFrameAnime(c, work, animation);
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    decay_push(c, work, k);
    decay_xspeed(c, work, k);
    if (dust == dust_when::always || c.ld(work, CharacterWork::xspeed) != 0) RqDmgEff(c, work);
  }
  EndtoAction(c, work, end);
  status_marks(c, work);
}

}  // namespace

void CmnAct_StdDmg_ToStand(Core& c, uint32_t work, int32_t animation) {
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  stagger(c, work, animation, kDecayStand, dust_when::sliding, ACT_STAND);
}

// The crouching stagger makes its dust whether or not the player still slides.
void CmnAct_StdDmg_ToSit(Core& c, uint32_t work, int32_t animation) {
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  set_status(c, work, STATUS_CROUCH);
  stagger(c, work, animation, kDecaySit, dust_when::always, ACT_SIT);
}

// The air tumble keeps its xspeed; only the push-back decays.
void CmnAct_SkyDmg_ToJump(Core& c, uint32_t work, int32_t animation) {
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  set_status(c, work, STATUS_DAMAGED);
  SetChangeFrameAnime(c, work, animation);
  JumpControl(c, work);
  if (c.ld(work, CharacterWork::hitstop) == 0) decay_push(c, work, kDecayAir);
  const uint32_t player = data_of(c, work);
  if (c.ld(player, PlayerData::downkind) == 0) c.st(work, CharacterWork::gravity, default_gravity(c, work));
  if ((c.ld(player, PlayerData::stateflags) & PLAYER_STATE_SPECIAL_FALL) == 0) YSpeedtoAction(c, work, kFall | ACT_DOWN2, 0);
  if (!airborne(c, work)) {
    c.st(player, PlayerData::downtime, int16_t(-1));
    if (c.ld(work, CharacterWork::status) & STATUS_DOWN) set_status(c, work, STATUS_REVERSAL);
    SetActNoNext(c, work, kFall | ACT_DOWN_BOUND);
  }
  status_marks(c, work);
}

// The wall bounce hangs the work at the wall for its animation; the forward fall then moves it with
// the speeds set here.
void CmnAct_SkyDmgBound(Core& c, uint32_t work, int32_t animation) {
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  set_status(c, work, STATUS_DAMAGED);
  const uint32_t player = data_of(c, work);
  c.st(player, PlayerData::jumpflags, uint8_t(c.ld(player, PlayerData::jumpflags) | JUMP_FREEZE_X));
  if (SetChangeFrameAnime(c, work, animation) == 1) {
    const int32_t y = c.ld(work, CharacterWork::yspeed);
    c.st(work, CharacterWork::yspeed, y < kRiseAtLeast ? y : kRiseAtLeast);
    c.st(work, CharacterWork::gravity, default_gravity(c, work));
    c.st(work, CharacterWork::xspeed, -c.ld(work, CharacterWork::xspeed) / 3);
    c.st(player, PlayerData::downflags, uint16_t(c.ld(player, PlayerData::downflags) & ~DOWN_WALL_BOUNCE));
    SetGroundShakeX(c, 2, c.ld(work, CharacterWork::direction));
  }
  EndtoAction(c, work, kKeepX | ACT_FORWARD_DOWN);
  status_marks(c, work);
}

// Kind 0 falls on once it descends and can bounce off a wall; kind 1 turns ten fields before the top
// and never bounces.
void CmnAct_SkyDmg_ToDrop(Core& c, uint32_t work, int32_t animation, int32_t next, int32_t kind) {
  fall_start(c, work, animation);
  if (fall_momentum(c, work, kind == 0)) return;
  if (kind == 0) {
    YSpeedtoAction(c, work, kFall + next, 1);
  } else if (kind == 1) {
    const int32_t lead = -kDropLead * c.ld(work, CharacterWork::gravity);
    if (c.ld(work, CharacterWork::yspeed) > lead && (c.ld(work, CharacterWork::status) & STATUS_SKIP_ANIME) == 0)
      SetActNoNext(c, work, kFall + next);
  }
  status_marks(c, work);
}

void CmnAct_SkyDmg_ToDown(Core& c, uint32_t work, int32_t animation, int32_t next, int32_t kind) {
  fall_start(c, work, animation);
  if (fall_momentum(c, work, true)) return;
  if (!airborne(c, work)) {
    impact_dust(c, work);
    const uint32_t player = data_of(c, work);
    const uint16_t down = c.ld(player, PlayerData::downflags);
    if (kind != 0 || (down & DOWN_FLOOR_BOUNCE) == 0) c.st(player, PlayerData::downtime, int16_t(-1));
    if (down & DOWN_NO_LYING) {
      clear_status(c, work, STATUS_REVERSAL | STATUS_DOWN);
    } else {
      if (c.ld(work, CharacterWork::status) & STATUS_DOWN) set_status(c, work, STATUS_REVERSAL);
      if (down & DOWN_GET_UP) set_status(c, work, STATUS_REVERSAL);
      set_status(c, work, STATUS_DOWN);
    }
    SetActNoNext(c, work, kFall + next);
  }
  status_marks(c, work);
}

// The impact on the floor, then the animation's marks: the bounce point (a pending floor bounce
// leaves in the knock-down with 0.9 of the impact speed, else a small hop) and the bounce's end.
void CmnAct_DownBoundSub(Core& c, uint32_t work, int32_t animation, int32_t next) {
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  c.st(work, CharacterWork::actvalue2, 0);
  set_status(c, work, STATUS_DAMAGED);
  const uint32_t player = data_of(c, work);
  if (SetChangeFrameAnime(c, work, animation) == 1) {
    impact_dust(c, work);
    SetGroundShake(c, c.ld(work, CharacterWork::yspeed) > kHardImpact ? 2 : 1);
    ReqCmnSE_DownLand(c, work);
    c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) & ~(DRAW_MARK_FIRE | DRAW_MARK_LIGHTNING));
    const uint16_t down = c.ld(player, PlayerData::downflags);
    if ((down & DOWN_FLOOR_BOUNCE) == 0) {
      if ((down & DOWN_NO_LYING) == 0) set_status(c, work, STATUS_DOWN);
      c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) / 4);
    } else {
      c.st(player, PlayerData::downtime, int16_t(c.ld(player, PlayerData::downtime) + kBounceDownTime));
      const uint8_t damage = c.ld(player, PlayerData::bounddamage);
      if (damage != 0) {
        clear_status(c, work, STATUS_HALF_DAMAGE);  // the bound damage is dealt in full
        PlayerDamage(c, work, damage, 0);
        set_status(c, work, STATUS_HALF_DAMAGE);
      }
    }
    SetJumpControl(c, work);
  } else if (c.ld(work, CharacterWork::actflags) & ACTFLAG_BOUNCE_END) {
    if (!airborne(c, work)) {
      SetGroundShake(c, 1);
      SetActNoNext(c, work, kLand + next);
      return;
    }
    SetJumpControl(c, work);
  } else if (c.ld(work, CharacterWork::actflags) & ACTFLAG_BOUNCE_POINT) {
    const uint16_t down = c.ld(player, PlayerData::downflags);
    if (down & DOWN_FLOOR_BOUNCE) {
      clear_status(c, work, STATUS_DOWN);
      c.st(player, PlayerData::downflags, uint16_t(down & ~DOWN_FLOOR_BOUNCE));
      const ee_f64 impact = ee_soft_litodp(c, c.ld(work, CharacterWork::yspeed));
      const ee_f64 kept = ee_soft_dpmul(c, impact, kBounceKeep);
      const int32_t rise = ee_soft_dptoli(c, kept);
      c.st(work, CharacterWork::yspeed, -rise);
      SetActNoNext(c, work, kFall | ACT_DOWN);
      return;
    }
    const int32_t hop = -c.ld(work, CharacterWork::yspeed) / 3;
    c.st(work, CharacterWork::yspeed, hop < kRiseAtLeast ? hop : kRiseAtLeast);
    c.st(work, CharacterWork::actflags, ACTFLAG_BOUNCE_END);
    c.st(work, CharacterWork::gravity, kHopGravity);
    SetJumpControl(c, work);
  } else {
    SetJumpControl(c, work);
  }
  status_marks(c, work);
}

// Lying on the floor: a player without health stays down, any other gets up after its down time.
void CmnAct_DownLandSub(Core& c, uint32_t work, int32_t animation, int32_t next) {
  set_status(c, work, STATUS_DAMAGED);
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  const uint32_t player = data_of(c, work);
  if (c.ld(player, PlayerData::downflags) & DOWN_NO_LYING) clear_status(c, work, STATUS_DOWN);
  else set_status(c, work, STATUS_DOWN);
  if (SetChangeFrameAnime(c, work, animation) == 1) ReqCmnSE_DownLand(c, work);
  if (c.ld(work, CharacterWork::vital) <= 0) {
    set_status(c, work, STATUS_DECIDED);
  } else if ((c.ld(player, PlayerData::stateflags) & PLAYER_STATE_SPECIAL_FALL) == 0) {
    const bool long_down = (c.ld(player, PlayerData::downflags) & DOWN_LONG) != 0;
    TimetoAction(c, work, kLand + next, long_down ? kLongGetUpTime : kGetUpTime);
  }
  status_marks(c, work);
}

void CmnAct_StandDamage(Core& c, uint32_t work) { CmnAct_StdDmg_ToStand(c, work, 37); }
void CmnAct_StandDamage2(Core& c, uint32_t work) { CmnAct_StdDmg_ToStand(c, work, 38); }
void CmnAct_StandDamage3(Core& c, uint32_t work) { CmnAct_StdDmg_ToStand(c, work, 39); }
void CmnAct_StandLowDamage(Core& c, uint32_t work) { CmnAct_StdDmg_ToStand(c, work, 40); }
void CmnAct_StandLowDamage2(Core& c, uint32_t work) { CmnAct_StdDmg_ToStand(c, work, 41); }
void CmnAct_StandLowDamage3(Core& c, uint32_t work) { CmnAct_StdDmg_ToStand(c, work, 42); }
void CmnAct_SitDamage(Core& c, uint32_t work) { CmnAct_StdDmg_ToSit(c, work, 43); }
void CmnAct_SitDamage2(Core& c, uint32_t work) { CmnAct_StdDmg_ToSit(c, work, 44); }
void CmnAct_SitDamage3(Core& c, uint32_t work) { CmnAct_StdDmg_ToSit(c, work, 45); }
void CmnAct_SkyDamage(Core& c, uint32_t work) { CmnAct_SkyDmg_ToJump(c, work, 46); }
void CmnAct_SkyDamage2(Core& c, uint32_t work) { CmnAct_SkyDmg_ToJump(c, work, 47); }
void CmnAct_WallBound(Core& c, uint32_t work) { CmnAct_SkyDmgBound(c, work, ACT_WALL_BOUND); }
void CmnAct_Down(Core& c, uint32_t work) { CmnAct_SkyDmg_ToDrop(c, work, ACT_DOWN, ACT_DOWN2, 0); }
void CmnAct_Down2(Core& c, uint32_t work) { CmnAct_SkyDmg_ToDown(c, work, ACT_DOWN2, ACT_DOWN_BOUND, 0); }
void CmnAct_Kirimomi(Core& c, uint32_t work) {
  const bool special = (c.ld(data_of(c, work), PlayerData::stateflags) & PLAYER_STATE_SPECIAL_FALL) != 0;
  CmnAct_SkyDmg_ToJump(c, work, special ? kSpecialTumbleAnime : 52);
}
void CmnAct_ForwardDown(Core& c, uint32_t work) { CmnAct_SkyDmg_ToDown(c, work, ACT_FORWARD_DOWN, 77, 1); }
void CmnAct_VertDown(Core& c, uint32_t work) { CmnAct_SkyDmg_ToDrop(c, work, 68, 73, 1); }
void CmnAct_VertDownDrop(Core& c, uint32_t work) { CmnAct_SkyDmg_ToDown(c, work, 73, 78, 1); }
void CmnAct_DownBound(Core& c, uint32_t work) {
  const bool special = (c.ld(data_of(c, work), PlayerData::stateflags) & PLAYER_STATE_SPECIAL_FALL) != 0;
  CmnAct_DownBoundSub(c, work, special ? kSpecialBoundAnime : ACT_DOWN_BOUND, ACT_DOWN_LAND);
}
void CmnAct_ForwardDownBound(Core& c, uint32_t work) { CmnAct_DownBoundSub(c, work, 77, 72); }
void CmnAct_VertDownBound(Core& c, uint32_t work) { CmnAct_DownBoundSub(c, work, 78, 74); }

// Up to three runs a field: the character's own animation, the special fall's, then the common one.
// Only the first run of the act's first call starts its animation; every run repeats the rest, so
// the status marks can come two or three times in one field.
void CmnAct_DownLand(Core& c, uint32_t work) {
  const uint32_t player = data_of(c, work);
  if (c.ld(player, PlayerData::stateflags) & PLAYER_STATE_OWN_DOWN) {
    const uint16_t idno = c.ld(work, CharacterWork::idno);
    if (idno < 1 || idno > kDownLandAnimes.size())
      core_raise_printf(WASM_RT_TRAP_OOB, "CmnAct_DownLand: a character id %u outside 1-18", unsigned(idno));
    CmnAct_DownLandSub(c, work, kDownLandAnimes[idno - 1u], ACT_GET_UP);
  }
  if (c.ld(player, PlayerData::stateflags) & PLAYER_STATE_SPECIAL_FALL) {
    set_status(c, work, STATUS_SPECIAL_FALL);
    CmnAct_DownLandSub(c, work, kSpecialFallAnime, ACT_GET_UP);
  }
  CmnAct_DownLandSub(c, work, ACT_DOWN_LAND, ACT_GET_UP);
}
void CmnAct_ForwardDownLand(Core& c, uint32_t work) { CmnAct_DownLandSub(c, work, 72, ACT_FORWARD_GET_UP); }
void CmnAct_VertDownLand(Core& c, uint32_t work) { CmnAct_DownLandSub(c, work, 74, ACT_FORWARD_GET_UP); }

void CmnAct_Ukemi(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  if (SetChangeFrameAnime(c, work, 66) == 1) {
    ReqCmnSE_Ukemi(c, work);
    c.st(data_of(c, work), PlayerData::highlight, kRecoveryHighlight);
  }
  SetLandBreakActno(c, work, ACT_JUMP_LAND);
  EndtoAction(c, work, kKeepX | ACT_DROP);
}

// The faint point is cleared on every call, the ending one included.
void CmnAct_Faint(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, CANCEL_COMMON_ACT);
  const uint32_t player = data_of(c, work);
  c.st(player, PlayerData::faintpoint, int16_t(0));
  SetChangeFrameAnime(c, work, 70);
  if (c.ld(player, PlayerData::faint) < 1) SetActNoNext(c, work, ACT_STAND);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, CmnAct_StandDamage, 0),      CORE_FN_AS(ActFn, CmnAct_StandDamage2, 0),
    CORE_FN_AS(ActFn, CmnAct_StandDamage3, 0),     CORE_FN_AS(ActFn, CmnAct_StandLowDamage, 0),
    CORE_FN_AS(ActFn, CmnAct_StandLowDamage2, 0),  CORE_FN_AS(ActFn, CmnAct_StandLowDamage3, 0),
    CORE_FN_AS(ActFn, CmnAct_SitDamage, 0),        CORE_FN_AS(ActFn, CmnAct_SitDamage2, 0),
    CORE_FN_AS(ActFn, CmnAct_SitDamage3, 0),       CORE_FN_AS(ActFn, CmnAct_SkyDamage, 0),
    CORE_FN_AS(ActFn, CmnAct_SkyDamage2, 0),       CORE_FN_AS(ActFn, CmnAct_WallBound, 0),
    CORE_FN_AS(ActFn, CmnAct_Down, 0),             CORE_FN_AS(ActFn, CmnAct_Down2, 0),
    CORE_FN_AS(ActFn, CmnAct_Kirimomi, 0),         CORE_FN_AS(ActFn, CmnAct_ForwardDown, 0),
    CORE_FN_AS(ActFn, CmnAct_VertDown, 0),         CORE_FN_AS(ActFn, CmnAct_VertDownDrop, 0),
    CORE_FN_AS(ActFn, CmnAct_DownBound, 0),        CORE_FN_AS(ActFn, CmnAct_ForwardDownBound, 0),
    CORE_FN_AS(ActFn, CmnAct_VertDownBound, 0),    CORE_FN_AS(ActFn, CmnAct_DownLand, 0),
    CORE_FN_AS(ActFn, CmnAct_ForwardDownLand, 0),  CORE_FN_AS(ActFn, CmnAct_VertDownLand, 0),
    CORE_FN_AS(ActFn, CmnAct_Ukemi, 0),            CORE_FN_AS(ActFn, CmnAct_Faint, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_damage_acts = kFunctions;
