// CH's supers and the instant kill. SKYRANBU is a run of straight dives across the screen that turn
// at the screen's edges and aim at the opponent's height: twice forth and back, once more forth, and
// after a contact a last dive that homes in on the opponent and finishes. RANBU is a close rush that
// in the EX kind goes on into the dives. The kill sends CH up with its stars out; a star that hits
// pulls the opponent into CH's hands, and CH lands with the final object at its hold point.
#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/bounds.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/relations.h"
#include "game/battle/screen.h"
#include "game/chars/act_common.h"
#include "game/chars/ch.h"
#include "game/chars/char_contract.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"

namespace {

constexpr int32_t kDiveSpeed = 6000;
constexpr ee_f32 kAimScale{0x45BB8000u};  // 6000.0
constexpr int32_t kAimLow = -300;         // the dives always climb at least this fast
constexpr int32_t kAimHigh = -1000;       // and at most this fast
constexpr int32_t kFinalAim = -20000;     // the last dive aims 200 px above the opponent
constexpr int32_t kFinishReach = 6000;    // within this of the opponent the last dive finishes
constexpr int16_t kDiveTurnFrom = 3;      // a dive turns at an edge only from its fourth field
constexpr uint32_t kDiving = 0x100000;    // status while CH flies through the opponent
constexpr uint32_t kAtAnEdge = STATUS_EDGE | STATUS_SCREEN_EDGE;  // a world wall or the edge of the screen
constexpr uint32_t kContact = 0x1000;     // attackflags: the act's attack made contact
constexpr int32_t kFallGravity = 100;
constexpr int32_t kFinishFlags[2] = {0x2D, 0x2E};        // by side
constexpr int32_t kFinishLandFlags[2] = {0x1025, 0x1026};  // by side

constexpr int32_t kBeatReach = 9999, kBeatHeight = 19999;
constexpr int32_t kRushTime = 30;

constexpr uint32_t kStarHit = 0x80000;  // attackflags: a star connected
constexpr int16_t kStarsDisarm = 190;   // without a connection the stars stop hitting from here
constexpr int16_t kStarsRecall = 192;   // and come back from here
constexpr int32_t kPull = 500;          // the pull's speed and its hold distance
constexpr uint32_t kPulled = 0x400000;  // status of the opponent while the kill pulls it
constexpr int32_t kPixel = 100;

uint32_t side_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::side) & 1; }
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
bool first_field(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
work_addr enemy_of(Core& c, uint32_t work) { return c.ld(player_data(c, work), PlayerData::enemy); }

// What a dive names when it reaches an edge (the act's own choice).
using edge_fn = void (*)(Core& c, uint32_t work);

// One field of a dive: straight across at 6,000 `forward` or back, aimed on its first field; from
// its fourth field an edge ends it.
void dive(Core& c, uint32_t work, bool forward, int32_t dy, edge_fn at_edge, bool finish_near = false) {
  act_prelude(c, work, false);
  SetAnten(c, work, 1);
  if (first_field(c, work)) {
    SetXSpeed(c, work, forward ? kDiveSpeed : -kDiveSpeed);
    CHSKYRANBUSetYSpeed(c, work, dy);
  }
  or_status(c, work, kDiving);
  OrScreenFlag(c, SCREEN_KEEP_DISTANCE);
  JumpControl(c, work);
  if (finish_near && GetPlayerDist(c) < kFinishReach) SetActNoNext(c, work, 0x63);
  if (IsActTimeOver(c, work, kDiveTurnFrom) != 0 && (c.ld(work, CharacterWork::status) & kAtAnEdge) != 0)
    at_edge(c, work);
}

void first_return(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::actwork) != 0) {
    SetActNoNext(c, work, 0x62);
    return;
  }
  c.st(work, CharacterWork::actwork, int16_t(1));
  SetActNoNext(c, work, 0x60);
}

// The kill's stars still out (flying out or back): the jump decides nothing meanwhile.
bool stars_out(Core& c, uint32_t work) {
  return SearchObjectWorkActno(c, work, CH_KIND_STAR, CH_STAR_OUT) != 0 ||
         SearchObjectWorkActno(c, work, CH_KIND_STAR, CH_STAR_BACK) != 0;
}
void on_flying_stars(Core& c, uint32_t work, uint32_t fn) {
  SearchObjectWorkActnowithFuncExec(c, work, CH_KIND_STAR, CH_STAR_OUT, fn);
}

// The pull on one axis: toward CH at kPull a field, held on CH once within kPull.
template <class Pos, class Speed>
void pull_axis(Core& c, uint32_t work, uint32_t foe, Pos pos, Speed speed) {
  const int32_t own = c.ld(work, pos);
  const int32_t at = c.ld(foe, pos);
  const int32_t d = own - at;
  if ((d < 0 ? -d : d) < kPull) {
    c.st(foe, speed, 0);
    c.st(foe, pos, own);
  } else {
    c.st(foe, speed, own < at ? -kPull : kPull);
  }
}

}  // namespace

void CHSKYRANBUSetYSpeed(Core& c, uint32_t work, int32_t dy) {
  const int32_t rise = GetPlayerDistyOff(c, work) + dy;
  const int32_t dist = GetPlayerDist(c);
  // Singles all through: at one x the quotient is the largest single of its sign, which the limits
  // turn into the slowest or the fastest climb.
  const ee_f32 slope = ee_fpu_cvt_s_w(rise) / ee_fpu_cvt_s_w(dist);
  int32_t v = ee_fpu_cvt_w_s(slope * kAimScale);
  if (v > kAimLow) v = kAimLow;
  if (v < kAimHigh) v = kAimHigh;
  SetYSpeed(c, work, v, 0);
}

void CHITIGEKI_SetEnemyPos(Core& c, uint32_t work) {
  const uint32_t foe = enemy_of(c, work);
  or_status(c, foe, kPulled);
  pull_axis(c, work, foe, CharacterWork::posx, CharacterWork::xspeed);
  pull_axis(c, work, foe, CharacterWork::posy, CharacterWork::yspeed);
  c.st(foe, CharacterWork::hitstop, uint8_t(0));
  c.st(c.ld(foe, CharacterWork::player), PlayerData::downtime, int16_t(-1));
  c.st(foe, CharacterWork::gravity, 0);
}

void CHITIGEKIClearAttack(Core& c, uint32_t work) { or_status(c, work, STATUS_NO_ATTACK); }
void CHITIGEKISetNext(Core& c, uint32_t work) { SetActNoNext(c, work, CH_STAR_BACK); }

void CHAct_SHW1_SKYRANBU_First(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (first_field(c, work)) c.st(work, CharacterWork::actwork, int16_t(0));
  EndtoAction(c, work, 0x60);
}
void CHAct_SHW1_SKYRANBU_1(Core& c, uint32_t work) {
  dive(c, work, true, 0, [](Core& c, uint32_t work) { SetActNoNext(c, work, 0x61); });
}
void CHAct_SHW1_SKYRANBU_2(Core& c, uint32_t work) { dive(c, work, false, 0, first_return); }
void CHAct_SHW1_SKYRANBU_3(Core& c, uint32_t work) {
  dive(c, work, true, 0, [](Core& c, uint32_t work) {
    SetActNoNext(c, work, (c.ld(work, CharacterWork::attackflags) & kContact) != 0 ? 0x67 : 0x65);
  });
}
void CHAct_SHW1_SKYRANBU_7(Core& c, uint32_t work) {
  dive(c, work, false, kFinalAim, [](Core& c, uint32_t work) { SetActNoNext(c, work, 0x65); }, true);
}
void CHAct_SHW1_SKYRANBU_4(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  OrScreenFlag(c, kFinishFlags[side_of(c, work)]);
  SetAnten(c, work, 1);
  or_status(c, work, kDiving);
  JumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoAction(c, work, 0x64);
}
void CHAct_SHW1_SKYRANBU_5(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  OrScreenFlag(c, kFinishLandFlags[side_of(c, work)]);
  SetAnten(c, work, 1);
  or_status(c, work, kDiving);
  JumpControl(c, work);
  if (first_field(c, work)) c.st(work, CharacterWork::stopkind, uint8_t(0));
  LandtoAction(c, work, 0x66);
}
void CHAct_SHW1_SKYRANBU_Land(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 1);
  OrScreenFlag(c, kFinishLandFlags[side_of(c, work)]);
  SetChangeFrameAnimeSameActno(c, work);
}
void CHAct_SHW1_SKYRANBU_6(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (first_field(c, work)) c.st(work, CharacterWork::gravity, kFallGravity);
  JumpControl(c, work);
  LandtoAction(c, work, 0x95);
}
void CHAct_SHW1_SKYRANBU_Land2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
}

void CHAct_SHW2_RANBU_First(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (is_ex_kind(c, work)) SetAnten(c, work, 1);
  SetChangeFrameAnimeSameActno(c, work);
  if (GetPlayerDist(c) <= kBeatReach && GetPlayerDisty(c) <= kBeatHeight && IsActEnd(c, work))
    SetActNoNext(c, work, 0x8B);
  TimetoAction(c, work, 0x8D, kRushTime);
}
void CHAct_SHW2_RANBU_Beat(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
  if (!is_ex_kind(c, work)) {
    EndtoAction(c, work, 0x8C);
    return;
  }
  // The EX kind dives on, its first return already behind it.
  SetAnten(c, work, 1);
  c.st(work, CharacterWork::actwork, int16_t(1));
  EndtoAction(c, work, 0x60);
}
void CHAct_SHW2_RANBU_BB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
  SetLandBreakActno(c, work, 0x57);
}
void CHAct_SHW2_RANBU_Back(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
}

void CHAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_overkill_mode(c, work, CH_ACT_OVERKILL_MODE, 0);
}
void CHAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  const bool first = (c.ld(work, CharacterWork::animestate) & ANIME_NEW_ACT) != 0;
  act_itigeki(c, work, CH_ACT_KILL, 0, 0x98);
  if (first) c.st(work, CharacterWork::stopkind, uint8_t(0));
}
void CHAct_ITIGEKIJump(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  if (first_field(c, work)) or_status(c, work, kDiving);
  JumpControl(c, work);
  const uint32_t point = Get_GCLEx(c, work);
  if (point != 0) {
    const player_data_addr pd = player_data(c, work);
    const int32_t px = c.ld(point, GclEntry::x) * kPixel;
    const int32_t py = c.ld(point, GclEntry::y) * kPixel;
    const bool mirrored = c.ld(work, CharacterWork::direction) == 1;
    c.st(pd, PlayerData::hold_x, c.ld(work, CharacterWork::posx) + (mirrored ? -px : px));
    c.st(pd, PlayerData::hold_y, c.ld(work, CharacterWork::posy) + py);
  }
  const bool connected = (c.ld(work, CharacterWork::attackflags) & kStarHit) != 0;
  if (!stars_out(c, work)) {
    if (connected) {
      const uint32_t foe = enemy_of(c, work);
      const bool stopped = c.ld(foe, CharacterWork::xspeed) == 0 && c.ld(foe, CharacterWork::yspeed) == 0;
      if (stopped && IsActEnd(c, work)) SetActNoNext(c, work, 0x9B);
    } else if (IsActEnd(c, work)) {
      SetActNoNext(c, work, 0x99);
    }
  }
  if (!connected) {
    const int16_t t = c.ld(work, CharacterWork::acttime);
    if (t >= kStarsDisarm) on_flying_stars(c, work, core_fn_addr(c, CHITIGEKIClearAttack));
    if (t >= kStarsRecall) on_flying_stars(c, work, core_fn_addr(c, CHITIGEKISetNext));
    return;
  }
  CHITIGEKI_SetEnemyPos(c, work);
  on_flying_stars(c, work, core_fn_addr(c, CHITIGEKIClearAttack));
}
void CHAct_ITIGEKIMissDrop(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  SetChangeFrameAnimeSameActno(c, work);
  SetLandBreakActno(c, work, 0x9A);
}
void CHAct_ITIGEKIMissLand(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  SetChangeFrameAnimeSameActno(c, work);
}
void CHAct_ITIGEKIDrop(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  or_status(c, work, kDiving);
  SetChangeFrameAnimeSameActno(c, work);
  SetLandBreakActno(c, work, 0x9C);
}
void CHAct_ITIGEKILand(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  SetChangeFrameAnimeSameActno(c, work);
  if (c.ld(work, CharacterWork::actflags) == 0) return;
  {
    const player_data_addr pd = player_data(c, work);
    guest_frame param(c, EffectCreateParam::bytes, true);
    c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
    c.st(param.addr(), EffectCreateParam::x, c.ld(pd, PlayerData::hold_x));
    c.st(param.addr(), EffectCreateParam::y, c.ld(pd, PlayerData::hold_y));
    ObjectCreate_ActNo(c, work, CH_KIND_STAR, param.addr(), CH_STAR_FINAL);
  }
  c.st(work, CharacterWork::actflags, uint8_t(0));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_First, 0), CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_1, 0),
    CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_2, 0),     CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_3, 0),
    CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_4, 0),     CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_5, 0),
    CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_6, 0),     CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_7, 0),
    CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_Land, 0),  CORE_FN_AS(ActFn, CHAct_SHW1_SKYRANBU_Land2, 0),
    CORE_FN_AS(ActFn, CHAct_SHW2_RANBU_First, 0),    CORE_FN_AS(ActFn, CHAct_SHW2_RANBU_Beat, 0),
    CORE_FN_AS(ActFn, CHAct_SHW2_RANBU_BB, 0),       CORE_FN_AS(ActFn, CHAct_SHW2_RANBU_Back, 0),
    CORE_FN_AS(ActFn, CHAct_OVERKILLMODE, 0),        CORE_FN_AS(ActFn, CHAct_ITIGEKI, 0),
    CORE_FN_AS(ActFn, CHAct_ITIGEKIJump, 0),         CORE_FN_AS(ActFn, CHAct_ITIGEKIMissDrop, 0),
    CORE_FN_AS(ActFn, CHAct_ITIGEKIMissLand, 0),     CORE_FN_AS(ActFn, CHAct_ITIGEKIDrop, 0),
    CORE_FN_AS(ActFn, CHAct_ITIGEKILand, 0),         CORE_FN_AS(ActFn, CHITIGEKIClearAttack, 0),
    CORE_FN_AS(ActFn, CHITIGEKISetNext, 0),          CORE_FN(CHITIGEKI_SetEnemyPos, 0),
    CORE_FN(CHSKYRANBUSetYSpeed, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_ch_supers = kFunctions;
