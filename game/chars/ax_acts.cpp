// Character AX's acts. Each keeps the busy interrupt mask every field (the taunts and wins keep
// theirs), starts its animation on its first field and queues what follows when it ends.

#include "game/chars/ax_acts.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/effects.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/battle/screen.h"
#include "game/chars/act_common.h"
#include "game/chars/ax_chain.h"
#include "game/chars/ax_checks.h"
#include "game/chars/char_contract.h"
#include "game/modes/training.h"
#include "game/battle/sound_effects.h"
#include "game/battle/rows/keys.h"
#include "game/records/rows/info.h"
#include "game/system/rows/game_info.h"

namespace {

// Bit of actflags that, together with a nonzero actwork, lets Benten H queue the AXB follow-up.
// The tests show 0x1 with actwork 1 queues nothing.
constexpr uint8_t kFollowUpTaken = 0x2;
// Benten H queues kBentenAXB as its follow-up and kBentenHEnd once its animation finishes. When
// neither condition holds, nothing is queued.
constexpr int32_t kBentenAXB = 0x10085, kBentenHEnd = 0x10084;
// Written to guardflags by Tenhouseki on each field its window is open. It is cleared on closed
// fields, along with the interrupt callback.
constexpr uint16_t kCatchWindow = 0xA01;
// Status bit that Tenhouseki_Act ORs in on every field. It is set again each field, so it cannot
// lapse while the catch animation plays.
constexpr uint32_t kNoInterrupts = 0x4000;
// Rensen's end queues the up or down follow-up, then kRensenEnd. The tests show a queued direction
// is what remains, and kRensenEnd results only with back held or neither direction held.
constexpr int32_t kRensenUp = 0x8008A, kRensenDown = 0x8008B, kRensenEnd = 137;
// Bit of attackflags. At Rasyousen's end it picks 151 over 141, and in ITIGEKI it turns the act
// into its hit act.
constexpr uint32_t kChainHit = 0x80000;
// Screen flags ORed in on every field: kThrowScreen by the Rasyousen dash and jump phases,
// kHitScreen by the kill's hit.
constexpr int32_t kThrowScreen = 0x4004, kHitScreen = 4;
// Horizontal distance, compared strictly (below, not at). A gap of 2,999 queues the jump; 3,000
// does not.
constexpr int32_t kNear = 3000;
// y grows downward, so this is 700 px up. Only a y strictly below -70,000 asks for the drop;
// -70,000 itself does not.
constexpr int32_t kJumpTop = -70000;
// Rise cap for H's sky phase when it is not hovering. At -120,001 the y is snapped to -120,000 and
// the speed is zeroed. At exactly -120,000 the speed -700 and gravity 90 are left as they are.
constexpr int32_t kDiveTop = -120000;
// Indexed by side, so side 0 ORs in 0x20000 and side 1 ORs in 0x10000.
constexpr int32_t kDiveScreen[2] = {0x20000, 0x10000};
constexpr int32_t kImpactKind = 108;
// Act number passed to SetAttackActNo when the kill's attack carries kChainHit.
constexpr int32_t kItigekiHit = 128;

// The dives' steering: while the animation gives a strength and out of hit-stop, forward adds it to
// the x speed in the facing direction and back takes it off; both held cancel.
void steer(Core& c, uint32_t w) {
  // Runs on every field of the dives. With x speed 100 and strength 30, forward while facing 1
  // gives 130 and while facing 0 gives 70. Back gives 70. With both held, both branches run and
  // the speed stays 100.
  const int32_t strength = c.ld(w, CharacterWork::actflags);
  if (strength == 0 || c.ld(w, CharacterWork::hitstop) != 0) return;
  if (IsRight(c, w)) c.st(w, CharacterWork::xspeed, c.ld(w, CharacterWork::xspeed) + GetXMove(c, w, strength));
  if (IsLeft(c, w)) c.st(w, CharacterWork::xspeed, c.ld(w, CharacterWork::xspeed) - GetXMove(c, w, strength));
}

// A phase that only plays its animation, busy, then goes on to `next`.
void busy_phase(Core& c, uint32_t w, int32_t anime, int32_t next) {
  // Every phase calls act_prelude first on every field, before its animation or queueing logic.
  act_prelude(c, w, false);
  act_phase_ground(c, w, anime, next);
}

// side & 1 keeps the index within the two-entry table.
void dive_screen(Core& c, uint32_t w) { OrScreenFlag(c, kDiveScreen[c.ld(w, CharacterWork::side) & 1]); }

// Called only on the first field of H's bound (shake 2) and of its landing (shake 1). It makes
// effect kind 108, act 0, at AX.
void impact(Core& c, uint32_t w, int32_t shake) {
  EffectCreate(c, w, kImpactKind, 0);
  SetGroundShake(c, shake);
  ReqCmnSE_DownLand(c, w);
}

}  // namespace

// The taunts and wins pass their animation (and the taunt's kind) straight to the shared helpers.
// Unlike every other act here, they do not call act_prelude.
void AXAct_LongHair1(Core& c, uint32_t w) {
  act_long_hair(c, w, 80, taunt_kind::EXCITE);
}

void AXAct_LongHair2(Core& c, uint32_t w) {
  act_long_hair(c, w, 81, taunt_kind::RESPECT);
}

void AXAct_LongHair3(Core& c, uint32_t w) {
  act_long_hair(c, w, 162, taunt_kind::RESPECT);
}

void AXAct_WinA(Core& c, uint32_t w) {
  act_win(c, w, 82);
}

void AXAct_WinB(Core& c, uint32_t w) {
  act_win(c, w, 83);
}

void AXAct_WinC(Core& c, uint32_t w) {
  act_win(c, w, 163);
}

void AXAct_Lose(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_lose(c, w);
}

// Each entry comes in two acts: the pose (_1) and the end (_2). Their animations run in pairs from
// 164 to 169.
void AXAct_EntryA_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_pose(c, w, 164);
}

void AXAct_EntryA_2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_end(c, w, 165);
}

void AXAct_EntryB_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_pose(c, w, 166);
}

void AXAct_EntryB_2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_end(c, w, 167);
}

void AXAct_EntryC_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_pose(c, w, 168);
}

void AXAct_EntryC_2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_end(c, w, 169);
}

void AXAct_Throw(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_throw(c, w, 120);
}

void AXAct_DA1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_guard_special(c, w, 114);
}

// At its end it goes to act 84, whose phase _2 plays animation 84 and breaks into 85 on landing.
// Phase _3 then plays 85 and returns to standing.
void AXAct_SuperHSlash_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 65);
  SetNormalBegin(c, w);
  EndtoAction(c, w, 84);
}

void AXAct_SuperHSlash_2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 84);
  SetLandBreakActno(c, w, 85);
}

void AXAct_SuperHSlash_3(Core& c, uint32_t w) {
  busy_phase(c, w, 85, ACT_STAND);
}

// AXB's landing act 87 is also where SHW2's jump lands.
void AXAct_AXB_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 86);
  SetLandBreakActno(c, w, 87);
}

void AXAct_AXB_Land(Core& c, uint32_t w) {
  busy_phase(c, w, 87, ACT_STAND);
}

void AXAct_Benten_L(Core& c, uint32_t w) {
  busy_phase(c, w, 130, ACT_STAND);
}

// SetChangeFrameAnime is true on the first field, so actwork is reset there; a leftover 7 becomes
// 0. The follow-up test runs before EndtoAction on the same field. With bit 0x2 and actwork 1, the
// result is 0x10085 even mid-animation. With actwork 0 at the end, the result is kBentenHEnd.
void AXAct_Benten_H(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  if (SetChangeFrameAnime(c, w, 131)) c.st(w, CharacterWork::actwork, int16_t(0));
  // Stored on every field, so AXBenAXBCommandCheck stays the player's extra command check for the
  // whole act.
  c.st(player_data(c, w), PlayerData::ex_check, core_fn_addr(c, AXBenAXBCommandCheck));
  if ((c.ld(w, CharacterWork::actflags) & kFollowUpTaken) && c.ld(w, CharacterWork::actwork) != 0) SetActNoNext(c, w, kBentenAXB);
  EndtoAction(c, w, kBentenHEnd);
}

void AXAct_Benten_H_End(Core& c, uint32_t w) {
  busy_phase(c, w, 132, ACT_STAND);
}

void AXAct_Benten_AXB(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 133);
  SetLandBreakActno(c, w, 134);
}

void AXAct_Benten_AXB_End(Core& c, uint32_t w) {
  busy_phase(c, w, 134, ACT_STAND);
}

void AXAct_Tenhouseki(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 142);
  // Runs on every field, so the window follows actflags field by field. The first field's
  // animation start clears actflags, so the window is shut on that field. While open, the callback
  // is AX_InterruptProc and guardflags is 0xA01.
  act_interrupt_window(c, w, c.ld(w, CharacterWork::actflags) != 0, core_fn_addr(c, AX_InterruptProc), kCatchWindow);
  EndtoStand(c, w);
}

void AXAct_Tenhouseki_Act(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  // The bit is ORed in before the animation call and renewed on every field.
  c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | kNoInterrupts);
  SetChangeFrameAnime(c, w, 143);
  EndtoStand(c, w);
}

void AXAct_SHW1(Core& c, uint32_t w) {
  busy_phase(c, w, 157, ACT_STAND);
}

void AXAct_SHW2(Core& c, uint32_t w) {
  busy_phase(c, w, 182, 0x40800B7);
}

void AXAct_SHW2_Jump(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 183);
  // Jump control runs on every field until the landing breaks into 87.
  SetJumpControl(c, w);
  SetLandBreakActno(c, w, 87);
}

void AXAct_SHW2_Land(Core& c, uint32_t w) {
  busy_phase(c, w, 184, ACT_STAND);
}

void AXAct_Rensen(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 136);
  // Nothing is read or queued until the animation ends.
  if (!IsActEnd(c, w)) return;
  // The held keys of AX's own side, taken from the key-state table entry for CharacterWork::side.
  const uint32_t held = c.ld(KeyStates::side.at(c.ld(w, CharacterWork::side)).in(core_addr(c, brc_sym_KeyState)), KeyState::held);
  if ((held & KEY_BACK) == 0) {
    if (held & KEY_UP) SetActNoNext(c, w, kRensenUp);
    else if (held & KEY_DOWN) SetActNoNext(c, w, kRensenDown);
  }
  SetActNoNext(c, w, kRensenEnd);
}

void AXAct_Rensen_End(Core& c, uint32_t w) {
  busy_phase(c, w, 137, ACT_STAND);
}

void AXAct_Rensen_Type1(Core& c, uint32_t w) {
  busy_phase(c, w, 138, ACT_STAND);
}

void AXAct_Rensen_Type2(Core& c, uint32_t w) {
  busy_phase(c, w, 139, ACT_STAND);
}

void AXAct_Rasyousen(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 140);
  // kChainHit set gives 151 (the dash); clear gives 141 (the recoil back).
  if (IsActEnd(c, w)) SetActNoNext(c, w, (c.ld(w, CharacterWork::attackflags) & kChainHit) ? 151 : 141);
}

void AXAct_RasyousenBack(Core& c, uint32_t w) {
  busy_phase(c, w, 141, ACT_STAND);
}

void AXAct_Rasyousen_SD(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  OrScreenFlag(c, kThrowScreen);
  SetChangeFrameAnime(c, w, 151);
  // The distance is checked on every field, including the first. So the dash can queue 152 at
  // once, and it goes to 152 at its end anyway.
  const int32_t dx = c.ld(w, CharacterWork::posx) - c.ld(enemy_player(c, w), CharacterWork::posx);
  if ((dx < 0 ? -dx : dx) < kNear) SetActNoNext(c, w, 152);
  EndtoAction(c, w, 152);
}

void AXAct_Rasyousen_JumpReady(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  OrScreenFlag(c, kThrowScreen);
  // Only on the first field is AX's x set to the opponent's x.
  if (SetChangeFrameAnime(c, w, 152)) c.st(w, CharacterWork::posx, c.ld(enemy_player(c, w), CharacterWork::posx));
  EndtoAction(c, w, 153);
}

void AXAct_Rasyousen_Jump(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  OrScreenFlag(c, kThrowScreen);
  SetChangeFrameAnime(c, w, 153);
  SetJumpControl(c, w);
  EndtoAction(c, w, 173);
  // Predicts the next y. At y -5,000 with speed -100, the result -5,100 is above the opponent's
  // -5,050, so 172 is queued. With speed 5,000 the result is 0 and nothing is queued.
  const int32_t next_y = c.ld(w, CharacterWork::posy) + c.ld(w, CharacterWork::yspeed);
  if (next_y < c.ld(enemy_player(c, w), CharacterWork::posy)) SetActNoNext(c, w, 172);
}

void AXAct_Rasyousen_JumpHit(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  OrScreenFlag(c, kThrowScreen);
  // The chain piece (act 6) is made on the first field only.
  if (SetChangeFrameAnime(c, w, 172)) EffectCreate_ActNo(c, w, AX_CHAIN_KIND, 0, 6);
  // The check reads y as it stands when the act runs, before this call's SetJumpControl.
  if (c.ld(w, CharacterWork::posy) < kJumpTop) SetActNoNext(c, w, 173);
  EndtoAction(c, w, 173);
  SetJumpControl(c, w);
}

// The drop breaks into 174 on landing, which then returns to standing.
void AXAct_Rasyousen_Drop(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  OrScreenFlag(c, kThrowScreen);
  SetChangeFrameAnime(c, w, 173);
  SetLandBreakActno(c, w, 174);
}

void AXAct_Rasyousen_Land(Core& c, uint32_t w) {
  busy_phase(c, w, 174, ACT_STAND);
}

void AXAct_Raieisageki_L(Core& c, uint32_t w) {
  busy_phase(c, w, 145, 146);
}

// Steering applies throughout the rising sky phase. Landing breaks into 147, and that phase ends
// crouching.
void AXAct_Raieisageki_L_Sky(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 146);
  steer(c, w);
  SetLandBreakActno(c, w, 147);
}

void AXAct_Raieisageki_L_Land(Core& c, uint32_t w) {
  busy_phase(c, w, 147, ACT_SIT);
}

void AXAct_Raieisageki_H(Core& c, uint32_t w) {
  busy_phase(c, w, 148, 149);
}

// The dive flag is set on every field. A strength in actflags means hover: the y speed and, per
// the tests, the gravity go to 0, and AX steers. Without a strength only the cap applies. In the
// hover case at -150,000, the position is kept.
void AXAct_Raieisageki_H_Sky(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 149);
  SetJumpControl(c, w);
  dive_screen(c, w);
  if (c.ld(w, CharacterWork::actflags) != 0) {
    SetYSpeed(c, w, 0, 0);
    steer(c, w);
  } else if (c.ld(w, CharacterWork::posy) < kDiveTop) {
    SetYSpeed(c, w, 0, 0);
    c.st(w, CharacterWork::posy, kDiveTop);
  }
  EndtoAction(c, w, 150);
}

void AXAct_Raieisageki_H_Drop(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  // The drop keeps the dive flag and steering until its landing breaks into the bound, 88.
  SetChangeFrameAnime(c, w, 150);
  dive_screen(c, w);
  steer(c, w);
  SetLandBreakActno(c, w, 88);
}

void AXAct_Raieisageki_H_Bound(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  // The bound's own landing breaks into 89, whose first field makes the second impact.
  if (SetChangeFrameAnime(c, w, 88)) impact(c, w, 2);
  SetLandBreakActno(c, w, 89);
}

void AXAct_Raieisageki_H_Land(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  if (SetChangeFrameAnime(c, w, 89)) impact(c, w, 1);
  EndtoStand(c, w);
}

void AXAct_OVERKILLMODE(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_overkill_mode(c, w, 126, 0);
}

void AXAct_ITIGEKI_L2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  // The L2 phase plays 127 and then goes on to ITIGEKI's act 129.
  SetAnten(c, w, 0);
  SetChangeFrameAnime(c, w, 127);
  EndtoAction(c, w, 129);
}

void AXAct_ITIGEKI(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetAnten(c, w, 1);
  // On the first field only, itigekimode is set to 2. In training mode, byte 6 of the training
  // info is also set to 1.
  if (SetChangeFrameAnime(c, w, 129)) {
    c.st(player_data(c, w), PlayerData::itigekimode, uint8_t(2));
    if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING)
      c.st(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::byte_06, uint8_t(1));
  }
  // Checked on every field. The tests show the act number becomes 128 within the same call.
  if (c.ld(w, CharacterWork::attackflags) & kChainHit) SetAttackActNo(c, w, kItigekiHit);
  EndtoStand(c, w);
}

void AXAct_ITIGEKIHIT(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  OrScreenFlag(c, kHitScreen);
  SetAnten(c, w, 0);
  SetChangeFrameAnime(c, w, 128);
  EndtoStand(c, w);
}

namespace {
// AX's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_AX, {"AXActionTable"}};
// Every act defined above is listed here as an ActFn. The tests resolve acts by these names, so a
// new act must be added here as well.
const core_fn_def kFunctions[] = {CORE_FN_AS(ActFn, AXAct_LongHair1, 0), CORE_FN_AS(ActFn, AXAct_LongHair2, 0), CORE_FN_AS(ActFn, AXAct_LongHair3, 0), CORE_FN_AS(ActFn, AXAct_WinA, 0), CORE_FN_AS(ActFn, AXAct_WinB, 0), CORE_FN_AS(ActFn, AXAct_WinC, 0), CORE_FN_AS(ActFn, AXAct_Lose, 0), CORE_FN_AS(ActFn, AXAct_EntryA_1, 0), CORE_FN_AS(ActFn, AXAct_EntryA_2, 0), CORE_FN_AS(ActFn, AXAct_EntryB_1, 0), CORE_FN_AS(ActFn, AXAct_EntryB_2, 0), CORE_FN_AS(ActFn, AXAct_EntryC_1, 0), CORE_FN_AS(ActFn, AXAct_EntryC_2, 0), CORE_FN_AS(ActFn, AXAct_Throw, 0), CORE_FN_AS(ActFn, AXAct_DA1, 0), CORE_FN_AS(ActFn, AXAct_SuperHSlash_1, 0), CORE_FN_AS(ActFn, AXAct_SuperHSlash_2, 0), CORE_FN_AS(ActFn, AXAct_SuperHSlash_3, 0), CORE_FN_AS(ActFn, AXAct_AXB_1, 0), CORE_FN_AS(ActFn, AXAct_AXB_Land, 0), CORE_FN_AS(ActFn, AXAct_Benten_L, 0), CORE_FN_AS(ActFn, AXAct_Benten_H, 0), CORE_FN_AS(ActFn, AXAct_Benten_H_End, 0), CORE_FN_AS(ActFn, AXAct_Benten_AXB, 0), CORE_FN_AS(ActFn, AXAct_Benten_AXB_End, 0), CORE_FN_AS(ActFn, AXAct_Tenhouseki, 0), CORE_FN_AS(ActFn, AXAct_Tenhouseki_Act, 0), CORE_FN_AS(ActFn, AXAct_SHW1, 0), CORE_FN_AS(ActFn, AXAct_SHW2, 0), CORE_FN_AS(ActFn, AXAct_SHW2_Jump, 0), CORE_FN_AS(ActFn, AXAct_SHW2_Land, 0), CORE_FN_AS(ActFn, AXAct_Rensen, 0), CORE_FN_AS(ActFn, AXAct_Rensen_End, 0), CORE_FN_AS(ActFn, AXAct_Rensen_Type1, 0), CORE_FN_AS(ActFn, AXAct_Rensen_Type2, 0), CORE_FN_AS(ActFn, AXAct_Rasyousen, 0), CORE_FN_AS(ActFn, AXAct_RasyousenBack, 0), CORE_FN_AS(ActFn, AXAct_Rasyousen_SD, 0), CORE_FN_AS(ActFn, AXAct_Rasyousen_JumpReady, 0), CORE_FN_AS(ActFn, AXAct_Rasyousen_Jump, 0), CORE_FN_AS(ActFn, AXAct_Rasyousen_JumpHit, 0), CORE_FN_AS(ActFn, AXAct_Rasyousen_Drop, 0), CORE_FN_AS(ActFn, AXAct_Rasyousen_Land, 0), CORE_FN_AS(ActFn, AXAct_Raieisageki_L, 0), CORE_FN_AS(ActFn, AXAct_Raieisageki_L_Sky, 0), CORE_FN_AS(ActFn, AXAct_Raieisageki_L_Land, 0), CORE_FN_AS(ActFn, AXAct_Raieisageki_H, 0), CORE_FN_AS(ActFn, AXAct_Raieisageki_H_Sky, 0), CORE_FN_AS(ActFn, AXAct_Raieisageki_H_Drop, 0), CORE_FN_AS(ActFn, AXAct_Raieisageki_H_Bound, 0), CORE_FN_AS(ActFn, AXAct_Raieisageki_H_Land, 0), CORE_FN_AS(ActFn, AXAct_OVERKILLMODE, 0), CORE_FN_AS(ActFn, AXAct_ITIGEKI_L2, 0), CORE_FN_AS(ActFn, AXAct_ITIGEKI, 0), CORE_FN_AS(ActFn, AXAct_ITIGEKIHIT, 0)};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
// Exported lists; the tests join them with the checks' and the chain's lists when they register
// AX.
const std::span<const core_fn_def> brc_fns_ax_acts = kFunctions;
const std::span<const core_data> brc_data_ax_acts = kData;
