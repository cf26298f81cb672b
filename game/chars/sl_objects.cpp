// SL's objects: the TR super's pieces, the GF pieces that follow and spend their attack together, the
// HW2 slashes' trails, the falling effects and the spinning SW piece; and kind 44's collision check.
#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/links.h"
#include "game/battle/objects.h"
#include "game/chars/char_contract.h"
#include "game/chars/object_checks.h"
#include "game/chars/sl.h"

namespace {

constexpr int32_t kSpinTurn = 4096;  // a sixteenth of a turn a field
constexpr int32_t kSpinRise = -2500, kSpinFall = 2500;
constexpr int16_t kTrHitFields = 8;
constexpr uint8_t kTrHitStop = 22;
constexpr uint32_t kGfFollowed = STATUS_SIDES;
constexpr int16_t kGfSpent = 0x200;  // `actwork`: this piece's attack is spent
constexpr int32_t kGfSearch = SEARCH_OBJECTS | SEARCH_IDNO | SEARCH_ACT | SEARCH_EXECUTE;
constexpr int32_t kGfActs[] = {5, 6, 7, 9};

// An object act's first field: the animation of its own act number.
bool first_field(Core& c, uint32_t w) { return SetChangeFrameAnimeSameActno(c, w) != 0; }
// Keeps only the hit-stop link: the object no longer acts for its parent.
void keep_hitstop_link(Core& c, uint32_t w) {
  c.st(w, CharacterWork::linkflags, uint16_t(c.ld(w, CharacterWork::linkflags) & LINK_HITSTOP));
}
void spin(Core& c, uint32_t w, int32_t yspeed) {
  c.st(w, CharacterWork::yspeed, yspeed);
  c.st(w, CharacterWork::angle, int16_t(c.ld(w, CharacterWork::angle) + kSpinTurn));
  SetJumpControl(c, w);
}
void falling_effect(Core& c, uint32_t w) {
  first_field(c, w);
  SetJumpControl(c, w);
  if (!EndtoEliminate(c, w)) LandtoEliminate(c, w);
}

}  // namespace

void SLTRAct_0(Core& c, uint32_t w) {
  first_field(c, w);
  EndtoAction(c, w, 1);
}
void SLTRAct_1(Core& c, uint32_t w) {
  SetAnten(c, w, 1);
  if (first_field(c, w)) keep_hitstop_link(c, w);
  TimetoAction(c, w, 2, kTrHitFields);
  if (IsMaxHit(c, w)) SetActNoNext(c, w, 2);
}
void SLTRAct_2(Core& c, uint32_t w) {
  SetAnten(c, w, 1);
  first_field(c, w);
  EndtoEliminate(c, w);
}

void SLGFAct_1(Core& c, uint32_t w) {
  first_field(c, w);
  EndtoEliminate(c, w);
}
// The GF pieces follow their kind-44 parent's side bits and facing until the parent slot holds
// another kind or side; from then on (`actflags` 1) they go their own way.
void SLGFAct_2(Core& c, uint32_t w) {
  const work_addr parent = c.ld(w, CharacterWork::parent);
  if (first_field(c, w))
    c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | (c.ld(parent, CharacterWork::status) & STATUS_NO_ATTACK));
  if (c.ld(parent, CharacterWork::idno) != IDNO_SL_TR) c.st(w, CharacterWork::actflags, uint8_t(1));
  if (c.ld(parent, CharacterWork::side) == c.ld(w, CharacterWork::side)) {
    if (c.ld(w, CharacterWork::actflags) == 0) {
      const uint32_t status = c.ld(w, CharacterWork::status) & ~kGfFollowed;
      c.st(w, CharacterWork::status, status | (c.ld(parent, CharacterWork::status) & kGfFollowed));
      c.st(w, CharacterWork::direction, c.ld(parent, CharacterWork::direction));
    }
  } else {
    c.st(w, CharacterWork::actflags, uint8_t(1));
  }
  EndtoEliminate(c, w);
}
void SLGFAct_3(Core& c, uint32_t w) { SLGFAct_2(c, w); }
void SLGFAct_4(Core& c, uint32_t w) { SLGFAct_2(c, w); }

void SLVVAct_1(Core& c, uint32_t w) {
  first_field(c, w);
  SetParentPosEx(c, w);
  EndtoEliminate(c, w);
}
void SLVIVVAct_1(Core& c, uint32_t w) { SLVVAct_1(c, w); }
void SLVVAct_2(Core& c, uint32_t w) {
  first_field(c, w);
  SetParentPosEx(c, w);
}
void SLVIVVAct_2(Core& c, uint32_t w) {
  first_field(c, w);
  EndtoAction(c, w, 20);
}
void SLVVAct_3(Core& c, uint32_t w) {
  if (first_field(c, w)) keep_hitstop_link(c, w);
  EndtoEliminate(c, w);
}
void SLVIVVAct_3(Core& c, uint32_t w) { SLVVAct_3(c, w); }

void SLGVEFAct_1(Core& c, uint32_t w) { falling_effect(c, w); }
void SLGFEFAct_1(Core& c, uint32_t w) { falling_effect(c, w); }

void SLSWAct_00(Core& c, uint32_t w) {
  first_field(c, w);
  spin(c, w, kSpinRise);
  EndtoAction(c, w, 1);
}
void SLSWAct_01(Core& c, uint32_t w) {
  first_field(c, w);
  spin(c, w, kSpinFall);
  EndtoEliminate(c, w);
}

void SLGF_NoAttack_Proc(Core& c, uint32_t w) {
  c.st(w, CharacterWork::actwork, int16_t(c.ld(w, CharacterWork::actwork) | kGfSpent));
  c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | STATUS_NO_ATTACK);
}

void SLTR_ColliCheck(Core& c, uint32_t w) {
  const uint16_t act = c.ld(w, CharacterWork::actno);
  if (act == 14) {
    // Leaves once the parent is out of the act that made it.
    if (c.ld(w, CharacterWork::parentact) != int16_t(c.ld(c.ld(w, CharacterWork::parent), CharacterWork::actno)))
      SetActNo(c, w, 15);
    return;
  }
  if (c.ld(w, CharacterWork::hitflag) == 0) return;
  if (act == 1) {
    c.st(w, CharacterWork::hitstop, kTrHitStop);
    return;
  }
  if (act != 5 && act != 6 && act != 7 && act != 9) return;
  // One GF piece's hit spends every other piece's attack.
  for (int32_t k : kGfActs) {
    SetSearchExecProcAddr(c, core_fn_addr(c, SLGF_NoAttack_Proc));
    SearchCharacterExecute(c, w, IDNO_SL_TR, k, kGfSearch);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, SLTRAct_0, 0),   CORE_FN_AS(ActFn, SLTRAct_1, 0),   CORE_FN_AS(ActFn, SLTRAct_2, 0),
    CORE_FN_AS(ActFn, SLGFAct_1, 0),   CORE_FN_AS(ActFn, SLGFAct_2, 0),   CORE_FN_AS(ActFn, SLGFAct_3, 0),
    CORE_FN_AS(ActFn, SLGFAct_4, 0),   CORE_FN_AS(ActFn, SLVVAct_1, 0),   CORE_FN_AS(ActFn, SLVIVVAct_1, 0),
    CORE_FN_AS(ActFn, SLVVAct_2, 0),   CORE_FN_AS(ActFn, SLVIVVAct_2, 0), CORE_FN_AS(ActFn, SLVVAct_3, 0),
    CORE_FN_AS(ActFn, SLVIVVAct_3, 0), CORE_FN_AS(ActFn, SLGVEFAct_1, 0), CORE_FN_AS(ActFn, SLGFEFAct_1, 0),
    CORE_FN_AS(ActFn, SLSWAct_00, 0),  CORE_FN_AS(ActFn, SLSWAct_01, 0),  CORE_FN_AS(ActFn, SLGF_NoAttack_Proc, 0),
    CORE_FN_AS(ActFn, SLTR_ColliCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_sl_objects = kFunctions;
