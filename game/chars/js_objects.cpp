// JS's objects: pieces that ride points of JS's current cell, the turning beam and its chain of
// collision pieces swept from behind and below JS to straight up, the thrown object that bursts on
// the owner's Punch (and keeps two of JS's specials blocked while it lives), the kill's fragments, and
// the hit reaction of kind 96.
#include <algorithm>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/relations.h"
#include "game/chars/char_contract.h"
#include "game/chars/js.h"
#include "game/chars/object_checks.h"
#include "game/draw/sine.h"
#include "game/runtime/ee_float.h"

namespace {

constexpr int32_t kNearPriority = 0x37, kFarPriority = -10;
constexpr int16_t kBeamScaleX = 12000, kBeamBuild = 16;
constexpr uint16_t kBeamStart = 0xA000, kBeamTop = 0x4000, kBeamStep = 0x400;
constexpr uint16_t kPieceFirst = 0xD000, kPieceGone = 0x6000;
constexpr int32_t kPieceGap = 20000;
constexpr int16_t kPieceScaleFirst = 1500, kPieceScale = 1000;
constexpr ee_f32 kSineUnit{0x46800000u};  // 16,384.0
constexpr int32_t kStruckActs[] = {6, 7};

void delete_now(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}
uint16_t angle_of(Core& c, uint32_t work) { return uint16_t(c.ld(work, CharacterWork::angle)); }
void set_angle(Core& c, uint32_t work, uint32_t a) { c.st(work, CharacterWork::angle, int16_t(uint16_t(a))); }

// Puts the object on the owner's point n of its current cell; no such point leaves it where it is.
void ride(Core& c, uint32_t work, int32_t n) {
  const work_addr owner = friend_player(c, work);
  const uint32_t p = Get_GCLExNo(c, owner, n);
  if (p == 0) return;
  const int32_t s = c.ld(owner, CharacterWork::direction) == 1 ? -100 : 100;
  c.st(work, CharacterWork::posx, c.ld(owner, CharacterWork::posx) + c.ld(p, GclEntry::x) * s);
  c.st(work, CharacterWork::posy, c.ld(owner, CharacterWork::posy) + 100 * c.ld(p, GclEntry::y));
}

// d x (the table's entry / 16,384) in single precision, truncated.
int32_t along(Core& c, int32_t d, uint32_t i) {
  const ee_f32 unit = ee_fpu_cvt_s_w(Sin(c, int32_t(i & 0xFFFF))) / kSineUnit;
  return ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(d) * unit);
}

}  // namespace

void JSEX_ColliCheck(Core& c, uint32_t work) {
  const int32_t act = c.ld(work, CharacterWork::actno);
  if (act != kStruckActs[0] && act != kStruckActs[1]) return;
  if (c.ld(work, CharacterWork::collimarks) != 0) SetActNo(c, work, JS_BURST_ACT);
}

void JSEXAct_ITHahen(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  SetJumpControl(c, work);
  if (!airborne(c, work) && c.ld(work, CharacterWork::yspeed) > 0) delete_now(c, work);
}

// The riding piece's act variable: its low four bits the point (2 and 3 also face away from JS), bit
// 0x20 the neighbouring point instead, bit 0x10 drawn in front.
void JSEFAct_MoveEXColli(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  const int32_t v = c.ld(work, CharacterWork::actwork);
  const int32_t k = v & 0xF;
  const int32_t priority = (v & 0x10) != 0 ? kNearPriority : kFarPriority;
  if (k == 2 || k == 3) {
    ride(c, work, (v & 0x20) != 0 ? k - 1 : k);
    SetPriorityMain(c, work, priority, 1);
    c.st(work, CharacterWork::direction, uint8_t(c.ld(friend_player(c, work), CharacterWork::direction) == 1 ? 0 : 1));
  } else if (k < 2) {
    ride(c, work, (v & 0x20) != 0 ? k + 1 : k);
    SetPriorityMain(c, work, priority, 1);
  } else {
    ride(c, work, 0);
    SetPriorityMain(c, work, kNearPriority, 1);
  }
  EndtoEliminate(c, work);
}

void JSEFAct_Hissatu4_Start(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  ride(c, work, t < 6 ? 0 : t < 8 ? 1 : 2);
  EndtoEliminate(c, work);
}

void JSEFAct_Hissatu4_Effect(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
}

// The beam grows for 16 fields pointing behind and below, then turns to straight up in 40 and thins.
void JSEFAct_IRay_Beam(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    c.st(work, CharacterWork::scalex, kBeamScaleX);
    c.st(work, CharacterWork::scaley, int16_t(1));
    set_angle(c, work, kBeamStart);
  }
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    SetPriorityMain(c, work, kFarPriority, 1);
    ride(c, work, 0);
    if (c.ld(work, CharacterWork::acttime) < kBeamBuild) {
      set_angle(c, work, kBeamStart);
      c.st(work, CharacterWork::scaley, int16_t(c.ld(work, CharacterWork::scaley) + 100));
    } else if (angle_of(c, work) != kBeamTop) {
      set_angle(c, work, angle_of(c, work) + kBeamStep);
    } else {
      c.st(work, CharacterWork::scaley, int16_t(std::max(c.ld(work, CharacterWork::scaley) - 100, 1)));
    }
  }
  EndtoEliminate(c, work);
}

// A collision piece 20,000 x its act variable along the beam from JS's point 0; past straight up it
// keeps the top's place while its angle runs on, and it goes at 0x6000.
void JSEFAct_IRay_Colli(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) set_angle(c, work, kPieceFirst);
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    if (angle_of(c, work) == kPieceGone) delete_now(c, work);
    SetPriorityMain(c, work, kFarPriority, 1);
    ride(c, work, 0);
    const uint32_t a =
        c.ld(work, CharacterWork::acttime) < kBeamBuild ? uint32_t(kBeamStart) : (angle_of(c, work) + kBeamStep) & 0xFFFF;
    set_angle(c, work, a);
    const int16_t k = c.ld(work, CharacterWork::actwork);
    c.st(work, CharacterWork::scalex, k == 0 ? kPieceScaleFirst : kPieceScale);
    uint32_t i;
    int32_t sx, sy;  // the signs of the offsets for an owner facing 1
    if (a >= 0x8000 && a < 0xC000) {
      i = 0xC000 - a, sx = -1, sy = 1;
    } else if (a >= 0xC000) {
      i = a - 0xC000, sx = 1, sy = 1;
    } else if (a <= 0x4000) {
      i = 0x4000 - a, sx = 1, sy = -1;
    } else {
      i = 0, sx = 1, sy = -1;
    }
    const int32_t d = kPieceGap * k;
    const int32_t dx = along(c, d, i);
    const int32_t dy = along(c, d, i + 0x4000);
    if (c.ld(friend_player(c, work), CharacterWork::direction) != 1) sx = -sx;
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + sx * dx);
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + sy * dy);
    if (a == kPieceGone) delete_now(c, work);
  }
  EndtoEliminate(c, work);
}

// The thrown object: armed by its mark, it bursts when the owner presses or releases Punch outside its
// hit stop.
void JSEFAct_Hissatu5_Start(Core& c, uint32_t work) {
  SetLandBreakActno(c, work, JS_BURST_ACT);
  SetObjFlag(c, work, 1);
  SetChangeFrameAnimeSameActno(c, work);
  const work_addr owner = friend_player(c, work);
  if (c.ld(work, CharacterWork::actflags) != 0 && IsTrgAndOffPunch(c, owner) != 0 &&
      c.ld(owner, CharacterWork::hitstop) == 0)
    SetActNo(c, work, JS_BURST_ACT);
  OutSideEliminate(c, work);
  EndtoEliminate(c, work);
}

void JSEFAct_Hissatu5_Burst(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  SetObjFlag(c, work, 1);
  if (SetChangeFrameAnimeSameActno(c, work) && (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) != 0)
    set_random_seed_abs(c);
  EndtoEliminate(c, work);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, JSEX_ColliCheck, 0),         CORE_FN_AS(ActFn, JSEXAct_ITHahen, 0),
    CORE_FN_AS(ActFn, JSEFAct_MoveEXColli, 0),     CORE_FN_AS(ActFn, JSEFAct_Hissatu4_Start, 0),
    CORE_FN_AS(ActFn, JSEFAct_Hissatu4_Effect, 0), CORE_FN_AS(ActFn, JSEFAct_IRay_Beam, 0),
    CORE_FN_AS(ActFn, JSEFAct_IRay_Colli, 0),      CORE_FN_AS(ActFn, JSEFAct_Hissatu5_Start, 0),
    CORE_FN_AS(ActFn, JSEFAct_Hissatu5_Burst, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_js_objects = kFunctions;
