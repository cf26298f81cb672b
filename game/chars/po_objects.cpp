// PO's objects: POBM (kind 61), the effect pieces of PO's moves (a piece spread at random about its
// place, pieces that follow the parent's hold points, plain animations, and the debris that spins
// away, bounces once and is gone), with its hit reaction; and POGB (kind 73), which appears behind and
// above its place and lands into its second act.
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/links.h"
#include "game/battle/objects.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/chars/char_contract.h"
#include "game/chars/object_checks.h"
#include "game/chars/po.h"
#include "game/battle/sound_effects.h"

namespace {

constexpr int32_t kSpreadMask = 0x7F;   // -64..+63 pixels about the piece's place
constexpr int32_t kSpreadBase = 6400;
constexpr int16_t kSpin = 8192;         // an eighth of a turn a field
constexpr int32_t kDebrisGravity = 50;
constexpr int32_t kDebrisLand = ACT_KEEP_XSPEED | 13;  // the bounce keeps the speed it halves
constexpr int32_t kBounceSound = 6;
constexpr int32_t kGBBack = 20000, kGBUp = 60000;
constexpr int32_t kGBLand = 1;

bool first_field(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
bool marked(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_DELETE) != 0; }
void spin(Core& c, uint32_t work) { c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + kSpin)); }

// A debris piece's throw: backwards by base + the first draw's bits, up by up + the second's.
void throw_debris(Core& c, uint32_t work, int32_t base, int32_t mask, int32_t up) {
  const int32_t x = Random(c) & mask;
  const int32_t y = Random(c) & mask;
  c.st(work, CharacterWork::xspeed, GetXMove(c, work, -(base + x)));
  c.st(work, CharacterWork::yspeed, -up - y);
  c.st(work, CharacterWork::gravity, kDebrisGravity);
}

void debris(Core& c, uint32_t work, int32_t base, int32_t mask, int32_t up) {
  if (first_field(c, work)) throw_debris(c, work, base, mask, up);
  spin(c, work);
  SetLandBreakActno(c, work, kDebrisLand);
}

void follow(Core& c, uint32_t work, int32_t point, bool until_marked) {
  first_field(c, work);
  if (until_marked && marked(c, work)) return;
  SetParentPosExNo(c, work, point);
}

}  // namespace

void POBMAct_1(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    const int32_t dx = Random(c) & kSpreadMask;
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + dx * 100 - kSpreadBase);
    const int32_t dy = Random(c) & kSpreadMask;
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + dy * 100 - kSpreadBase);
  }
  EndtoEliminate(c, work);
}

void POBMAct_PBFire1(Core& c, uint32_t work) { follow(c, work, 0, false); }
void POBMAct_PBFire2(Core& c, uint32_t work) { follow(c, work, 1, false); }
void POBMAct_SHW2_Fire(Core& c, uint32_t work) { follow(c, work, 0, true); }
void POBMAct_SHW2_Ice(Core& c, uint32_t work) { follow(c, work, 1, true); }

void POBMAct_POE2_1(Core& c, uint32_t work) {
  first_field(c, work);
  SetAnten(c, work, 0);
  EndtoEliminate(c, work);
}
void POBMAct_POE2_2(Core& c, uint32_t work) {
  first_field(c, work);
  EndtoEliminate(c, work);
}
void POBMAct_POE2_3(Core& c, uint32_t work) { first_field(c, work); }

void POBMAct_POED_1(Core& c, uint32_t work) { debris(c, work, 400, 0x1FF, 600); }
void POBMAct_POED_3(Core& c, uint32_t work) { debris(c, work, 300, 0xFF, 0); }

// The bounce: half the speed, turned upwards, a knock, and gone at the next landing.
void POBMAct_POED_2(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    c.st(work, CharacterWork::xspeed, core_div_s32(c.ld(work, CharacterWork::xspeed), 2));
    c.st(work, CharacterWork::yspeed, -core_div_s32(c.ld(work, CharacterWork::yspeed), 2));
    privatese_request(c, work, kBounceSound);
  }
  spin(c, work);
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
  LandtoEliminate(c, work);
}

void POGBAct_0(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    const int32_t back = GetXMove(c, work, -kGBBack);
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + back);
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) - kGBUp);
  }
  SetLandBreakActno(c, work, kGBLand);
}
void POGBAct_1(Core& c, uint32_t work) { first_field(c, work); }

// A piece in its flight act that hit something bursts, keeping its speed.
void POBM_ColliCheck(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::actno) != PO_BOMB_FLIGHT || c.ld(work, CharacterWork::hitflag) == 0) return;
  SetActNo(c, work, ACT_KEEP_XSPEED | PO_BOMB_BURST);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, POBMAct_1, 0),         CORE_FN_AS(ActFn, POBMAct_PBFire1, 0),
    CORE_FN_AS(ActFn, POBMAct_PBFire2, 0),   CORE_FN_AS(ActFn, POBMAct_SHW2_Fire, 0),
    CORE_FN_AS(ActFn, POBMAct_SHW2_Ice, 0),  CORE_FN_AS(ActFn, POBMAct_POE2_1, 0),
    CORE_FN_AS(ActFn, POBMAct_POE2_2, 0),    CORE_FN_AS(ActFn, POBMAct_POE2_3, 0),
    CORE_FN_AS(ActFn, POBMAct_POED_1, 0),    CORE_FN_AS(ActFn, POBMAct_POED_2, 0),
    CORE_FN_AS(ActFn, POBMAct_POED_3, 0),    CORE_FN_AS(ActFn, POGBAct_0, 0),
    CORE_FN_AS(ActFn, POGBAct_1, 0),         CORE_FN_AS(ActFn, POBM_ColliCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_po_objects = kFunctions;
