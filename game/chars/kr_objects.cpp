// KR's small objects, all of kind 87: the taunt's triples (thrown, bouncing twice, struck), which the
// collision reaction rebuilds at the same spot as their struck act; plain falls that vanish with
// their animation; the instant kill's falls that drop pieces under themselves; and the entry's
// pieces, which move on when KR's mark is set.
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/battle/relations.h"
#include "game/chars/char_contract.h"
#include "game/chars/kr.h"
#include "game/chars/object_checks.h"
#include "game/runtime/frame.h"

namespace {

constexpr uint32_t kFallingAway = 0x100000;  // status: the object no longer lands
constexpr int16_t kLastBounce = 2;           // bounce counts up to this land into the same act again
constexpr int32_t kGoneBelow = 20001;        // a falling object is gone from this y
constexpr int32_t kEntryGround = -3200;      // the entry's falling piece is gone from this y
constexpr int32_t kPieceEvery = 8, kLatePieces = 24, kEarlyPieces = 23;
constexpr int32_t kPieceAct = 10, kPieceAct2 = 11;
constexpr int32_t kEntryNext = 42, kEntryStep = 4;
constexpr uint32_t kRebuild = EFFECT_AT | EFFECT_GRANDPARENT;  // 0x801: in place, the creator's parent

// The first kind of taunt object: its first two acts in either facing.
bool first_kind(int32_t e) { return e == 12 || e == 13 || e == 27 || e == 28; }
// A thrown or bouncing act of a triple.
bool in_flight(int32_t e) {
  const int32_t p = kr_triple_place(e);
  return p == 0 || p == 1;
}
int32_t act_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::actno); }

void set_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void delete_now(Core& c, uint32_t work) { set_status(c, work, STATUS_DELETE); }

// An object of kind 87 at (x, 0) made by `creator`.
void drop(Core& c, uint32_t creator, int32_t x, int32_t act) {
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
  c.st(block.addr(), EffectCreateParam::x, x);
  c.st(block.addr(), EffectCreateParam::y, 0);
  ObjectCreate_ActNo(c, creator, KR_KIND, block.addr(), act);
}

// The kill's falls: two pieces under the object on the act times `when` allows.
void falling_pieces(Core& c, uint32_t work, bool (*when)(int32_t t)) {
  SetJumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  const int32_t t = c.ld(work, CharacterWork::acttime);
  if (t % kPieceEvery == 0 && when(t)) {
    const int32_t x = c.ld(work, CharacterWork::posx);
    drop(c, work, x, kPieceAct);
    drop(c, work, x, kPieceAct2);
  }
  EndtoEliminate(c, work);
}

void entry_vanish(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  set_status(c, work, kFallingAway);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
}

// The entry's waiting pieces: `next` at once when KR's mark is set.
void entry_wait(Core& c, uint32_t work, int32_t next) {
  SetJumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  if (c.ld(friend_player(c, work), CharacterWork::actflags) != 0) SetActNo(c, work, next);
  EndtoEliminate(c, work);
}

}  // namespace

// A taunt object struck in its thrown or bouncing act makes way for its triple's struck act, made by
// KR at the same spot.
void KREF_ColliCheck(Core& c, uint32_t work) {
  const int32_t e = act_of(c, work);
  const int32_t p = kr_triple_place(e);
  if (c.ld(work, CharacterWork::collimarks) == 0 || (p != 0 && p != 1)) return;
  c.st(work, CharacterWork::actwork, int16_t(0));
  const int32_t next = p == 0 ? e + 2 : e + 1;
  delete_now(c, work);
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(kRebuild));
  c.st(block.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx));
  c.st(block.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::posy));
  ObjectCreate_ActNo(c, friend_player(c, work), KR_KIND, block.addr(), next);
}

// Thrown: the bounce count starts at 1; the first kind locks KR's taunt for the round.
void KREFAct_BAKAMON_Strat(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  const int32_t e = act_of(c, work);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    if (first_kind(e)) {
      c.st(work, CharacterWork::actwork, int16_t(1));
      c.st(player_data(c, friend_player(c, work)), PlayerData::chr_byte5, uint8_t(0xFF));
    } else if (in_flight(e)) {
      c.st(work, CharacterWork::actwork, int16_t(1));
    }
  }
  SetLandBreakActno(c, work, e + 1);
}

// Bouncing: every landing restarts the act and counts; from the third count it falls through the
// floor and is gone below it or when its animation ends.
void KREFAct_BAKAMON_Jump(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  const int32_t e = act_of(c, work);
  const bool first = SetChangeFrameAnimeSameActno(c, work) != 0;
  if (!in_flight(e)) {
    SetLandBreakActno(c, work, e);
    return;
  }
  if (first) c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actwork) + 1));
  if (c.ld(work, CharacterWork::actwork) <= kLastBounce) {
    SetLandBreakActno(c, work, e);
    return;
  }
  set_status(c, work, kFallingAway);
  if (c.ld(work, CharacterWork::posy) >= kGoneBelow) {
    c.st(work, CharacterWork::actwork, int16_t(0));
    delete_now(c, work);
  }
  EndtoEliminate(c, work);
}

void KREFAct_BAKAMON_Hit(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  set_status(c, work, kFallingAway);
  if (in_flight(act_of(c, work))) c.st(work, CharacterWork::actwork, int16_t(0));
  EndtoEliminate(c, work);
}

void KREFAct_KAKUSEI(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
}

void KREFAct_ITIGEKI2(Core& c, uint32_t work) {
  falling_pieces(c, work, [](int32_t t) { return t > kLatePieces; });
}
void KREFAct_ITIGEKI3(Core& c, uint32_t work) {
  falling_pieces(c, work, [](int32_t t) { return t <= kEarlyPieces; });
}

void KREFAct_EntryA_1(Core& c, uint32_t work) { entry_vanish(c, work); }
void KREFAct_EntryA_5(Core& c, uint32_t work) { entry_vanish(c, work); }

void KREFAct_EntryA_2(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  if (c.ld(work, CharacterWork::posy) >= kEntryGround) delete_now(c, work);
  EndtoEliminate(c, work);
}

void KREFAct_EntryA_3(Core& c, uint32_t work) { entry_wait(c, work, kEntryNext); }
void KREFAct_EntryA_4(Core& c, uint32_t work) { entry_wait(c, work, act_of(c, work) + kEntryStep); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, KREF_ColliCheck, 0),       CORE_FN_AS(ActFn, KREFAct_BAKAMON_Strat, 0),
    CORE_FN_AS(ActFn, KREFAct_BAKAMON_Jump, 0),  CORE_FN_AS(ActFn, KREFAct_BAKAMON_Hit, 0),
    CORE_FN_AS(ActFn, KREFAct_KAKUSEI, 0),       CORE_FN_AS(ActFn, KREFAct_ITIGEKI2, 0),
    CORE_FN_AS(ActFn, KREFAct_ITIGEKI3, 0),      CORE_FN_AS(ActFn, KREFAct_EntryA_1, 0),
    CORE_FN_AS(ActFn, KREFAct_EntryA_2, 0),      CORE_FN_AS(ActFn, KREFAct_EntryA_3, 0),
    CORE_FN_AS(ActFn, KREFAct_EntryA_4, 0),      CORE_FN_AS(ActFn, KREFAct_EntryA_5, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_kr_objects = kFunctions;
