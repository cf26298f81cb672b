// JY's acts, one function per act of its ActionTable, each showing the animation of its own act
// number: the common moves (dash and its slowdown, the guard special, the throw, entries, wins,
// loss, taunts), the stance with its walks and its nine strikes, the other specials (the mist move,
// the air slash, the rise and its slash, the coin throw), the super with the hit callback that pins
// the opponent for the second part, and the instant kill with its cinematic and its two damage
// interrupts.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/collision.h"
#include "game/battle/effects.h"
#include "game/battle/hits.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/player_main.h"
#include "game/battle/pool_bases.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/battle/sound_effects.h"
#include "game/battle/tension.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/jy.h"
#include "game/chars/rows/jy.h"
#include "game/draw/packet.h"
#include "game/draw/play_param.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/rows/play_param.h"

namespace {

constexpr uint32_t kDashCancel = 0xE04F;
// Reduce's two cancel masks: the first applies while acttime is below kReduceEarlyFields and the
// second after that.
constexpr uint32_t kReduceCancelEarly = 0xE00F, kReduceCancel = 0xC00F;
// With these values, acttime 0, 1 and 2 use the early mask, and TimetoAction sends the reduce back
// to standing after ten fields.
constexpr int16_t kReduceEarlyFields = 3, kReduceFields = 10;
// decided() compares the RefereeState word against this value, and the stance then forces the
// cancel in the EX kind.
constexpr int32_t kRefereeDecided = 3;
// The super writes this downtime into the opponent's PlayerData on the hit and again on every
// field of the held cinematic.
constexpr int16_t kPinnedTimer = 120;
constexpr int8_t kSuperFlashFields = 16;
constexpr uint16_t kFlashCode = 0x0F01;
// Screen flag ORed in by the super and the kill; the super's hit callback follows it with
// ScreenExecute so the camera moves in the same field.
constexpr int32_t kScreenSnap = 0x1000;
constexpr int32_t kPinGap = 14000;            // the pinned opponent stands 140 pixels ahead
// The pin's status, set on the opponent by the hit callback and by the projectile's catch.
constexpr uint32_t kPinStatus = STATUS_LOCKED | STATUS_DAMAGED;
// The held cinematic adds STATUS_SKIP_ANIME to the pin's bits, so the opponent's own animation
// stops advancing while it is held.
constexpr uint32_t kHeldStatus = STATUS_SKIP_ANIME | STATUS_LOCKED | STATUS_DAMAGED;
// Cleared from the opponent's cancelflags on every field of the held cinematic.
constexpr uint32_t kOpponentCancelBit = 0x800;
// When the held cinematic ends, these are passed to SetYSpeed to throw the opponent up into its
// fall.
constexpr int32_t kReleaseSpeed = -1800, kReleaseGravity = 210;
// The opponent's next act on release; kReleasedDraw is ORed into its drawflags at the same moment.
constexpr int32_t kReleaseAct = 0x30031;
constexpr uint32_t kReleasedDraw = 0x1000;
// The act the hit callback puts the opponent into as the pin begins.
constexpr int32_t kPinnedAct = 0x400028;
// An absolute posx, not an offset: the kill's cinematic writes it on every field.
constexpr int32_t kKillX = -12000;
// The miss counter in actflags is incremented before the test, so the kill gives up on the field
// where the count goes from 4 to 5.
constexpr uint8_t kKillMisses = 4;
// The attackflags bit that JYAct_ITIGEKI reads to learn that the kill connected.
constexpr uint32_t kAttackHit = 0x80000;
// ORed into the caught act read from the table before SetActNo is called on the defender.
constexpr uint32_t kKeepDamaged = 0x400000;
constexpr AttackAttr::view<int16_t> kHitLevel{4};  // the hit record's level word

// The HW4 chain's next acts: act 105 goes to 106, 106 goes to 107, and 107 goes to standing. Each
// act plays the animation of its own number.
constexpr int32_t kActHW4b = 106, kActHW4c = 107;
// The HW7 move's second act (0xA7), where JY_HW7_CmdChk is installed.
constexpr int32_t kActHW7b = 167;
// The cinematic act (JYAct_KILL2) that a connecting kill switches to.
constexpr int32_t kActKillHit = 0x7F;
// The super's recovery (JYAct_SHW4), reached when the held cinematic's animation ends.
constexpr int32_t kActSuperEnd = 0xB0;

// The act a defender takes when the cinematic's blow lands, by idno (the module's data).
constexpr std::array<uint32_t, 19> kKillReactions = {0,    0xB9, 0x9D, 0xA1, 0x9A, 0x9C, 0xA3, 0xB6, 0x96, 0x94,
                                                     0xB4, 0x84, 0xAC, 0x8D, 0x9C, 0x9D, 0x8A, 0x8F, 0x8F};
// The little-endian byte image that kData registers under brc_sym_JYKillReactions. JYDamInt_KILL2
// reads it as a JYByIdActs table indexed by the defender's idno, and entry 0 holds 0.
constexpr auto kKillReactionBytes = le_bytes(kKillReactions);

// Read-modify-write of the status word, so any bits other than `bits` are kept.
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void clear_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~bits);
}
// ACT_STAND goes through EndtoStand and every other act through EndtoAction; both run only once
// the animation ends.
void end_to(Core& c, uint32_t work, int32_t next) {
  if (next == ACT_STAND) EndtoStand(c, work);
  else EndtoAction(c, work, next);
}
// Stores a function address as the side's extra check, which the stance's acts swap field by
// field; 0 removes it, as the return and the cancel do.
void set_ex_check(Core& c, uint32_t work, uint32_t fn) { c.st(player_data(c, work), PlayerData::ex_check, fn); }
// Reads RefereeState as a signed word.
bool decided(Core& c) { return c.ld_s32(core_addr(c, brc_sym_RefereeState)) == kRefereeDecided; }
bool ex(Core& c, uint32_t work) { return is_ex_kind(c, work); }

// A busy act that plays its animation, then `next`.
void plain(Core& c, uint32_t work, int32_t anime, int32_t next = ACT_STAND) {
  // Every act built on plain runs the shared prelude with false first, before its phase.
  act_prelude(c, work, false);
  act_phase_ground(c, work, anime, next);
}
// An act that writes no mask: the second crouch bit cleared, its animation, then `next`.
void unmasked(Core& c, uint32_t work, int32_t anime, int32_t next) {
  // Only the second crouch bit is cleared. Unlike plain, there is no prelude and no phase helper,
  // just the animation and the end transition.
  clear_status(c, work, STATUS_CROUCH_TOO);
  SetChangeFrameAnime(c, work, anime);
  end_to(c, work, next);
}
// Airborne acts: act_phase_drop plays `anime` and moves to `land` on landing.
void landing(Core& c, uint32_t work, int32_t anime, int32_t land) {
  act_prelude(c, work, false);
  act_phase_drop(c, work, anime, land);
}
// A strike of the stance: back into the stance in the EX kind, to the stance's return otherwise.
void strike(Core& c, uint32_t work, int32_t anime) {
  // Example: JYAct_HW1_UP in the EX kind returns to the stance (0x5A) so another strike can
  // follow; in the normal kind it goes to 0x60, which plays 96 and stands.
  plain(c, work, anime, ex(c, work) ? JY_ACT_STANCE : JY_ACT_STANCE_RETURN);
}
// The stance's walks: back to the stance when the direction is let go (or, normal kind, every
// button); High Slash cancels; the first request of a field wins.
void stance_walk(Core& c, uint32_t work, int32_t anime, bool forward) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, anime);
  const bool kind_ex = ex(c, work);
  // The EX kind installs the walk check on every field, so the check set by JYAct_SP2_WAT is
  // replaced while walking.
  if (kind_ex) set_ex_check(c, work, core_fn_addr(c, JYSP2ExCommandCheckEX2));
  // The forward walk tests the right direction and the back walk tests the left; releasing it
  // requests the stance.
  if ((forward ? IsRight(c, work) : IsLeft(c, work)) == 0) SetActNoNext(c, work, JY_ACT_STANCE);
  if (!kind_ex && IsHoldPunch(c, work) == 0 && IsHoldKick(c, work) == 0 && IsHoldSlash(c, work) == 0)
    SetActNoNext(c, work, JY_ACT_STANCE);
  // A High Slash trigger requests the cancel (0xAB). It comes after the earlier requests, so it
  // takes effect only when neither of them was made this field.
  if (IsTrgAndOffHighSlash(c, work) != 0) SetActNoNext(c, work, JY_ACT_CANCEL);
  // The iai level's marker and bar are kept alive during the walks as they are in the stance.
  HW1_LevelChk(c, work);
  // Once the referee has decided the round, the EX kind turns any further attack into the cancel.
  if (kind_ex && decided(c)) SetAttackActNo(c, work, JY_ACT_CANCEL);
}
// The other player work of the pool: the second when JY is side 0, else the first.
work_addr other_player(Core& c, uint32_t work) {
  // The two player works sit next to each other in the pool. Side 0 takes the one at pool +
  // CharacterWork::bytes, and any other side takes the first.
  const uint32_t pool = player_works(c);
  return work_addr{c.ld(work, CharacterWork::side) == 0 ? pool + CharacterWork::bytes : pool};
}
// Grounds the opponent: posy set to 0, the airborne bit cleared, and posx set to JY's posx plus
// kPinGap regardless of facing.
void pin(Core& c, uint32_t work, uint32_t foe) {
  c.st(foe, CharacterWork::posy, 0);
  clear_status(c, foe, STATUS_AIRBORNE);
  c.st(foe, CharacterWork::posx, c.ld(work, CharacterWork::posx) + kPinGap);
}

}  // namespace

// ---- Common moves ------------------------------------------------------------------------------

void JYAct_Dash(Core& c, uint32_t work) {
  // The cancel mask and STATUS_NO_ATTACK are rewritten on every field of the dash.
  c.st(work, CharacterWork::cancelflags, kDashCancel);
  or_status(c, work, STATUS_NO_ATTACK);
  // The dash sound is requested only when SetChangeFrameAnime reports that the animation was set,
  // not on every field.
  if (SetChangeFrameAnime(c, work, 14)) ReqCmnSE_Dash(c, work);
  const uint32_t side = c.ld(work, CharacterWork::side);
  // The dash speed is the PlayParam value for this side, so each side can carry its own dash
  // setting.
  SetDashXSpeed(c, work, c.ld(core_addr(c, brc_sym_PlayParam), play_param(PLAY_PARAM_DASH, side)));
  Add_TensionVal_atMove(c, work);
  // If the dash is broken by landing, it goes to act 15, the reduce.
  SetLandBreakActno(c, work, 15);
}

void JYAct_Reduce(Core& c, uint32_t work) {
  // acttime is the field count of the current act; it chooses which cancel mask this field writes.
  const bool early = c.ld(work, CharacterWork::acttime) < kReduceEarlyFields;
  c.st(work, CharacterWork::cancelflags, early ? kReduceCancelEarly : kReduceCancel);
  if (SetChangeFrameAnime(c, work, 15)) ReqCmnSE_Reduce(c, work);
  // The slowdown stops horizontal motion outright on every field.
  c.st(work, CharacterWork::xspeed, 0);
  TimetoAction(c, work, ACT_STAND, kReduceFields);
}

void JYAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // The guard special's shared body, with animation 140.
  act_guard_special(c, work, 140);
}
void JYAct_Throw(Core& c, uint32_t work) {
  // The throw clears the crouch bit itself and does not run the prelude.
  clear_status(c, work, STATUS_CROUCH);
  SetChangeFrameAnime(c, work, 118);
  EndtoStand(c, work);
}
void JYAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 84);
}
void JYAct_EntryB_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 94);
}
void JYAct_EntryC_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 141);
}
void JYAct_EntryA_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 85);
}
void JYAct_EntryB_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 95);
}
void JYAct_EntryC_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 142);
}
void JYAct_WinA(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 86);
}
void JYAct_WinB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 87);
}
void JYAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}
void JYAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 80, taunt_kind::EXCITE); }
void JYAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 81, taunt_kind::EXCITE); }
void JYAct_Respect1(Core& c, uint32_t work) { act_long_hair(c, work, 82, taunt_kind::RESPECT); }
void JYAct_Respect2(Core& c, uint32_t work) { act_long_hair(c, work, 83, taunt_kind::RESPECT); }
void JYAct_Respect3(Core& c, uint32_t work) { act_long_hair(c, work, 159, taunt_kind::RESPECT); }
void JYAct_Respect4(Core& c, uint32_t work) { act_long_hair(c, work, 160, taunt_kind::RESPECT); }
void JYAct_Respect5(Core& c, uint32_t work) { act_long_hair(c, work, 161, taunt_kind::RESPECT); }
void JYAct_HW6(Core&, uint32_t) {}

// ---- The stance --------------------------------------------------------------------------------

void JYAct_SP2_KAM(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  set_ex_check(c, work, core_fn_addr(c, JYSP2ExCommandCheck2));
  SetChangeFrameAnime(c, work, 89);
  // The stance's start goes to the cancel when the act variable holds JY_CODE_CANCEL, and to the
  // stance otherwise.
  EndtoAction(c, work, c.ld(work, CharacterWork::actwork) == JY_CODE_CANCEL ? JY_ACT_CANCEL : JY_ACT_STANCE);
}

void JYAct_SP2_WAT(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  const bool kind_ex = ex(c, work);
  // The stance's check follows the kind on every field: JYSP2ExCommandCheckEX for EX and
  // JYSP2ExCommandCheck for normal.
  set_ex_check(c, work, kind_ex ? core_fn_addr(c, JYSP2ExCommandCheckEX) : core_fn_addr(c, JYSP2ExCommandCheck));
  SetChangeFrameAnime(c, work, 90);
  // This uses the same referee test as the walks: after the decision, the EX stance can only
  // cancel.
  if (kind_ex && decided(c)) SetAttackActNo(c, work, JY_ACT_CANCEL);
  HW1_LevelChk(c, work);
}

void JYAct_SP2_FWLK(Core& c, uint32_t work) { stance_walk(c, work, 91, true); }
void JYAct_SP2_BWLK(Core& c, uint32_t work) { stance_walk(c, work, 97, false); }
void JYAct_SP2_RTN(Core& c, uint32_t work) {
  // The return and the cancel clear the extra check so that the stance's checks stop with them.
  set_ex_check(c, work, 0);
  plain(c, work, 96);
}
void JYAct_SP2_Cancel(Core& c, uint32_t work) {
  set_ex_check(c, work, 0);
  plain(c, work, 171);
}

void JYAct_HW1_UP(Core& c, uint32_t work) { strike(c, work, 92); }
void JYAct_HW1_UP1(Core& c, uint32_t work) { strike(c, work, 99); }
void JYAct_HW1_UP2(Core& c, uint32_t work) { strike(c, work, 100); }
void JYAct_HW2_MD(Core& c, uint32_t work) { strike(c, work, 98); }
void JYAct_HW2_MD1(Core& c, uint32_t work) { strike(c, work, 101); }
void JYAct_HW2_MD2(Core& c, uint32_t work) { strike(c, work, 102); }
void JYAct_HW3_DO(Core& c, uint32_t work) { strike(c, work, 93); }
void JYAct_HW3_DO1(Core& c, uint32_t work) { strike(c, work, 103); }
void JYAct_HW3_DO2(Core& c, uint32_t work) { strike(c, work, 104); }

// ---- Other specials ----------------------------------------------------------------------------

void JYAct_HW4_1(Core& c, uint32_t work) { unmasked(c, work, 105, kActHW4b); }
void JYAct_HW4_2(Core& c, uint32_t work) { unmasked(c, work, 106, kActHW4c); }
void JYAct_HW4_3(Core& c, uint32_t work) { unmasked(c, work, 107, ACT_STAND); }
void JYAct_HW5_DB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  clear_status(c, work, STATUS_CROUCH_TOO);
  // On landing, the air move goes to act 0xB2 (JYAct_HW5_DBLand), entered through ACT_ENTRY.
  act_phase_drop(c, work, 88, ACT_ENTRY | 0xB2);
}
void JYAct_HW5_DBLand(Core& c, uint32_t work) { unmasked(c, work, 178, ACT_STAND); }
// HW7's first act plays 166, then goes to its second act (167).
void JYAct_HW7_1(Core& c, uint32_t work) { plain(c, work, 166, kActHW7b); }
void JYAct_HW7_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // The second act's own check is installed on every field while the act runs.
  set_ex_check(c, work, core_fn_addr(c, JY_HW7_CmdChk));
  SetChangeFrameAnime(c, work, 167);
  // At the end it moves to 0xAD (JYAct_HW7_3b) and keeps the x speed; landing early breaks to 0xAC
  // (JYAct_HW7_4b).
  EndtoAction(c, work, ACT_KEEP_XSPEED | 0xAD);
  SetLandBreakActno(c, work, ACT_ENTRY | 0xAC);
}
void JYAct_HW7_S(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 168);
  // SetJumpControl keeps the act under jump control; at its end it moves to 0xA9 (JYAct_HW7_3a)
  // and keeps the x speed.
  SetJumpControl(c, work);
  EndtoAction(c, work, ACT_KEEP_XSPEED | 0xA9);
}
// Each falling branch lands into its own recovery: 3a into 0xAA (4a), and 3b into 0xAC (4b).
void JYAct_HW7_3a(Core& c, uint32_t work) { landing(c, work, 169, ACT_ENTRY | ACT_KEEP_XSPEED | 0xAA); }
void JYAct_HW7_4a(Core& c, uint32_t work) { plain(c, work, 170); }
void JYAct_HW7_3b(Core& c, uint32_t work) { landing(c, work, 173, ACT_ENTRY | ACT_KEEP_XSPEED | 0xAC); }
void JYAct_HW7_4b(Core& c, uint32_t work) { plain(c, work, 172); }

void JYAct_HW8_Coin(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  clear_status(c, work, STATUS_CROUCH_TOO);
  // The round's coin count in chr_byte5 goes up once per throw, on the field the animation is set.
  // The uint8_t cast wraps it at 256.
  if (SetChangeFrameAnime(c, work, 179)) {
    const player_data_addr pd = player_data(c, work);
    c.st(pd, PlayerData::chr_byte5, uint8_t(c.ld(pd, PlayerData::chr_byte5) + 1));
  }
  EndtoStand(c, work);
}

// ---- The super ---------------------------------------------------------------------------------

void JYAct_SHW1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  clear_status(c, work, STATUS_CROUCH_TOO);
  // The super's opening has no darkening: SetAnten with 0, as in the super's other acts and the
  // kill.
  SetAnten(c, work, 0);
  if (SetChangeFrameAnime(c, work, 120)) c.st(work, CharacterWork::stopkind, uint8_t(0));
  // Installs the hit callback on every field, so JY_SHW_InterruptProc runs when the opening
  // connects.
  c.st(player_data(c, work), PlayerData::hitcallback, core_fn_addr(c, JY_SHW_InterruptProc));
  EndtoStand(c, work);
}

// The opening's hit: both held for the second part, the opponent on the ground 140 pixels ahead of
// JY, its hit stop handed over, the camera moved at once.
int32_t JY_SHW_InterruptProc(Core& c, uint32_t work) {
  // The callback finds the opponent through PlayerData::enemy, while JYAct_SHW3 uses the pool's
  // other work.
  const work_addr foe = c.ld(player_data(c, work), PlayerData::enemy);
  c.st(player_data(c, foe), PlayerData::downtime, kPinnedTimer);
  SetFlash(c, kSuperFlashFields, kFlashCode);
  or_status(c, work, STATUS_LOCKED);
  or_status(c, foe, kPinStatus);
  // JY goes to the held act (0x7A, JYAct_SHW3) and the opponent into the pin act, both immediately
  // through SetActNo.
  SetActNo(c, work, JY_ACT_SUPER_HOLD);
  SetActNo(c, foe, kPinnedAct);
  pin(c, work, foe);
  // The hit stop is handed over: the opponent takes JY's value and JY's is zeroed, so only the
  // opponent stays frozen.
  c.st(foe, CharacterWork::hitstop, c.ld(work, CharacterWork::hitstop));
  c.st(work, CharacterWork::hitstop, uint8_t(0));
  OrScreenFlag(c, kScreenSnap);
  ScreenExecute(c);
  // The callback always reports 1.
  return 1;
}

// The held cinematic: JY faces right and the opponent left (when JY faced left), the opponent kept
// pinned, then released upward into its fall as JY recovers.
void JYAct_SHW3(Core& c, uint32_t work) {
  const work_addr foe = other_player(c, work);
  act_prelude(c, work, false);
  clear_status(c, work, STATUS_CROUCH_TOO);
  OrScreenFlag(c, kScreenSnap);
  SetAnten(c, work, 0);
  // Only a direction of 0 is changed: JY is set to 1 and the opponent to 0. Any other direction is
  // left as it is.
  if (c.ld(work, CharacterWork::direction) == 0) {
    c.st(work, CharacterWork::direction, uint8_t(1));
    c.st(foe, CharacterWork::direction, uint8_t(0));
  }
  c.st(player_data(c, foe), PlayerData::downtime, kPinnedTimer);
  // Clears kOpponentCancelBit from the opponent's cancel mask on every field of the cinematic.
  c.st(foe, CharacterWork::cancelflags, c.ld(foe, CharacterWork::cancelflags) & ~kOpponentCancelBit);
  // On the field the animation is set, the opponent is stopped, frozen with STATUS_SKIP_ANIME and
  // pinned.
  if (SetChangeFrameAnime(c, work, 122)) {
    c.st(foe, CharacterWork::xspeed, 0);
    c.st(foe, CharacterWork::yspeed, 0);
    or_status(c, foe, STATUS_SKIP_ANIME);
    pin(c, work, foe);
  }
  // The pin is written again on every later field, so nothing the opponent's own act does can move
  // it out of place.
  c.st(foe, CharacterWork::xspeed, 0);
  c.st(foe, CharacterWork::yspeed, 0);
  or_status(c, work, STATUS_LOCKED);
  c.st(foe, CharacterWork::posy, 0);
  c.st(foe, CharacterWork::posx, c.ld(work, CharacterWork::posx) + kPinGap);
  // Clears airborne and damaged, then sets the held bits. Since kHeldStatus includes
  // STATUS_DAMAGED, the net effect is that airborne is cleared and the held bits are set.
  c.st(foe, CharacterWork::status, (c.ld(foe, CharacterWork::status) & ~(STATUS_AIRBORNE | STATUS_DAMAGED)) | kHeldStatus);
  // EndtoAction reports nonzero on the field the animation ends; only then is the opponent
  // released, with vertical speed and the release act.
  if (EndtoAction(c, work, kActSuperEnd) != 0) {
    c.st(foe, CharacterWork::xspeed, 0);
    SetYSpeed(c, foe, kReleaseSpeed, kReleaseGravity);
    SetActNoNext(c, foe, kReleaseAct);
    c.st(foe, CharacterWork::drawflags, c.ld(foe, CharacterWork::drawflags) | kReleasedDraw);
  }
}

void JYAct_SHW4(Core& c, uint32_t work) { plain(c, work, 176); }

// ---- The instant kill --------------------------------------------------------------------------

void JYAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_overkill_mode(c, work, 123, 0);
}

// The kill connects into the cinematic; without a hit it waits for its projectile, counting the
// fields past its animation's end with no projectile out, and gives up past four.
void JYAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  act_itigeki_start(c, work, 124);
  // On a connecting hit: a one-field flash, the cinematic act (0x7F) requested, and effects
  // removed by DeleteEffectByItigeki.
  if ((c.ld(work, CharacterWork::attackflags) & kAttackHit) != 0) {
    SetFlash(c, 1, kFlashCode);
    SetActNoNext(c, work, kActKillHit);
    DeleteEffectByItigeki(c, work);
  }
  // A miss is counted only on fields where the animation has ended and no kind-63 work with act 14
  // (the projectile) can be found.
  if (IsActEnd(c, work) != 0 && SearchObjectWorkActno(c, work, JY_KIND_EFFECT, JY_ACT_PROJECTILE) == 0) {
    const uint8_t misses = uint8_t(c.ld(work, CharacterWork::actflags) + 1);
    c.st(work, CharacterWork::actflags, misses);
    if (misses > kKillMisses) SetActNoNext(c, work, JY_ACT_KILL_RETURN);
  }
}

void JYAct_KILL_RTN(Core& c, uint32_t work) { plain(c, work, 126); }

void JYAct_KILL2(Core& c, uint32_t work) {
  SetAnten(c, work, 0);
  // The cinematic places JY at a fixed x and facing 1 on every field, with the busy cancel mask
  // and the locked bit.
  c.st(work, CharacterWork::posx, kKillX);
  c.st(work, CharacterWork::cancelflags, CANCEL_BUSY);
  or_status(c, work, STATUS_LOCKED);
  OrScreenFlag(c, kScreenSnap);
  c.st(work, CharacterWork::direction, uint8_t(1));
  // On the first field, if the hit parameter record exists, its damage interrupt is pointed at
  // JYDamInt_KILL2. With no record, nothing is installed.
  if (SetChangeFrameAnime(c, work, 127)) {
    const uint32_t param = c.ld(work, CharacterWork::hitparam);
    if (param != 0) c.st(param, HitParam::damint, core_fn_addr(c, JYDamInt_KILL2));
  }
  EndtoAction(c, work, JY_ACT_KILL_RETURN);
}

// The cinematic's blow: the defender's own reaction by idno, and none of the normal damage.
int32_t JYDamInt_KILL2(Core& c, uint32_t work, uint32_t, uint32_t, int32_t) {
  // `work` is the defender. Its next act comes from the reaction table by its idno, and clearing
  // damageflag drops the normal damage.
  SetActNoNext(c, work, int32_t(c.ld(brc_sym_JYKillReactions, JYByIdActs::act.at(c.ld(work, CharacterWork::idno)))));
  c.st(work, CharacterWork::damageflag, uint8_t(0));
  return 1;
}

// The projectile's catch: only while the round is open and JY still throws the kill; the defender
// is held in its caught act and the hit shown where it landed.
int32_t JYAct_KILL_Intrpt(Core& c, uint32_t work, uint32_t record, uint32_t, int32_t slot) {
  // `work` is the caught defender, and JY is its enemy. Each guard returns 0 before anything is
  // written.
  const work_addr jy = c.ld(player_data(c, work), PlayerData::enemy);
  if (IsBattleDecision(c) != 0) return 0;
  // A JY that has itself taken damage does not catch.
  if (c.ld(jy, CharacterWork::damageflag) != 0) return 0;
  if (c.ld(jy, CharacterWork::idno) != CHR_JY || c.ld(jy, CharacterWork::actno) != JY_ACT_KILL) return 0;
  // The slot's hit position is a pair of words, with x at index 2·slot. It is rewritten as an
  // offset from the defender's posx, so a hit at 30000 on a defender at 25000 becomes 5000.
  const auto hit_x = CharacterWork::hitpos.at(2 * uint32_t(slot));
  c.st(work, hit_x, c.ld(work, hit_x) - c.ld(work, CharacterWork::posx));
  or_status(c, work, kPinStatus);
  // The caught act comes from JYKillActs by the defender's idno, with kKeepDamaged ORed in.
  const uint32_t caught = c.ld(core_addr(c, brc_sym_JYKillActs), JYByIdActs::act.at(c.ld(work, CharacterWork::idno)));
  SetActNo(c, work, int32_t(caught | kKeepDamaged));
  // The hit effect uses the attack record's anime flags and its level word, at the caught slot.
  const uint32_t flags = c.ld(record, AttackAttr::animeflags);
  const int16_t level = c.ld(record, kHitLevel);
  RequestHit(c, work, flags, level, slot);
  c.st(work, CharacterWork::damageflag, uint8_t(0));
  return 1;
}

namespace {
// JY's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_JY, {"JYActionTable"}};
// The CORE_FN_AS type must match how each function is reached: ActFn for the act table, CheckFn
// for the super's hit callback, and InterruptFn for the two damage interrupts.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, JYAct_Dash, 0),          CORE_FN_AS(ActFn, JYAct_Reduce, 0),
    CORE_FN_AS(ActFn, JYAct_DA1, 0),           CORE_FN_AS(ActFn, JYAct_Throw, 0),
    CORE_FN_AS(ActFn, JYAct_EntryA_1, 0),      CORE_FN_AS(ActFn, JYAct_EntryB_1, 0),
    CORE_FN_AS(ActFn, JYAct_EntryC_1, 0),      CORE_FN_AS(ActFn, JYAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, JYAct_EntryB_2, 0),      CORE_FN_AS(ActFn, JYAct_EntryC_2, 0),
    CORE_FN_AS(ActFn, JYAct_WinA, 0),          CORE_FN_AS(ActFn, JYAct_WinB, 0),
    CORE_FN_AS(ActFn, JYAct_Lose, 0),          CORE_FN_AS(ActFn, JYAct_LongHair1, 0),
    CORE_FN_AS(ActFn, JYAct_LongHair2, 0),     CORE_FN_AS(ActFn, JYAct_Respect1, 0),
    CORE_FN_AS(ActFn, JYAct_Respect2, 0),      CORE_FN_AS(ActFn, JYAct_Respect3, 0),
    CORE_FN_AS(ActFn, JYAct_Respect4, 0),      CORE_FN_AS(ActFn, JYAct_Respect5, 0),
    CORE_FN_AS(ActFn, JYAct_HW6, 0),           CORE_FN_AS(ActFn, JYAct_SP2_KAM, 0),
    CORE_FN_AS(ActFn, JYAct_SP2_WAT, 0),       CORE_FN_AS(ActFn, JYAct_SP2_FWLK, 0),
    CORE_FN_AS(ActFn, JYAct_SP2_BWLK, 0),      CORE_FN_AS(ActFn, JYAct_SP2_RTN, 0),
    CORE_FN_AS(ActFn, JYAct_SP2_Cancel, 0),    CORE_FN_AS(ActFn, JYAct_HW1_UP, 0),
    CORE_FN_AS(ActFn, JYAct_HW1_UP1, 0),       CORE_FN_AS(ActFn, JYAct_HW1_UP2, 0),
    CORE_FN_AS(ActFn, JYAct_HW2_MD, 0),        CORE_FN_AS(ActFn, JYAct_HW2_MD1, 0),
    CORE_FN_AS(ActFn, JYAct_HW2_MD2, 0),       CORE_FN_AS(ActFn, JYAct_HW3_DO, 0),
    CORE_FN_AS(ActFn, JYAct_HW3_DO1, 0),       CORE_FN_AS(ActFn, JYAct_HW3_DO2, 0),
    CORE_FN_AS(ActFn, JYAct_HW4_1, 0),         CORE_FN_AS(ActFn, JYAct_HW4_2, 0),
    CORE_FN_AS(ActFn, JYAct_HW4_3, 0),         CORE_FN_AS(ActFn, JYAct_HW5_DB, 0),
    CORE_FN_AS(ActFn, JYAct_HW5_DBLand, 0),    CORE_FN_AS(ActFn, JYAct_HW7_1, 0),
    CORE_FN_AS(ActFn, JYAct_HW7_2, 0),         CORE_FN_AS(ActFn, JYAct_HW7_S, 0),
    CORE_FN_AS(ActFn, JYAct_HW7_3a, 0),        CORE_FN_AS(ActFn, JYAct_HW7_4a, 0),
    CORE_FN_AS(ActFn, JYAct_HW7_3b, 0),        CORE_FN_AS(ActFn, JYAct_HW7_4b, 0),
    CORE_FN_AS(ActFn, JYAct_HW8_Coin, 0),      CORE_FN_AS(ActFn, JYAct_SHW1, 0),
    CORE_FN_AS(CheckFn, JY_SHW_InterruptProc, 0), CORE_FN_AS(ActFn, JYAct_SHW3, 0),
    CORE_FN_AS(ActFn, JYAct_SHW4, 0),          CORE_FN_AS(ActFn, JYAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, JYAct_ITIGEKI, 0),       CORE_FN_AS(ActFn, JYAct_KILL_RTN, 0),
    CORE_FN_AS(ActFn, JYAct_KILL2, 0),         CORE_FN_AS(InterruptFn, JYDamInt_KILL2, 0),
    CORE_FN_AS(InterruptFn, JYAct_KILL_Intrpt, 0),
};
// The entries of JY's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits. Each
// act plays the animation of its number; the loss's number is the table's alone.
constexpr core_act kActs[] = {
    {0x0E, JYAct_Dash},      {0x0F, JYAct_Reduce},      {0x50, JYAct_LongHair1},   {0x51, JYAct_LongHair2},
    {0x52, JYAct_Respect1},  {0x53, JYAct_Respect2},    {0x54, JYAct_EntryA_1},    {0x55, JYAct_EntryA_2},
    {0x56, JYAct_WinA},      {0x57, JYAct_WinB},        {0x58, JYAct_HW5_DB},      {0x59, JYAct_SP2_KAM},
    {0x5A, JYAct_SP2_WAT},   {0x5B, JYAct_SP2_FWLK},    {0x5C, JYAct_HW1_UP},      {0x5D, JYAct_HW3_DO},
    {0x5E, JYAct_EntryB_1},  {0x5F, JYAct_EntryB_2},    {0x60, JYAct_SP2_RTN},     {0x61, JYAct_SP2_BWLK},
    {0x62, JYAct_HW2_MD},    {0x63, JYAct_HW1_UP1},     {0x64, JYAct_HW1_UP2},     {0x65, JYAct_HW2_MD1},
    {0x66, JYAct_HW2_MD2},   {0x67, JYAct_HW3_DO1},     {0x68, JYAct_HW3_DO2},     {0x69, JYAct_HW4_1},
    {0x6A, JYAct_HW4_2},     {0x6B, JYAct_HW4_3},       {0x76, JYAct_Throw},       {0x78, JYAct_SHW1},
    {0x7A, JYAct_SHW3},      {0x7B, JYAct_OVERKILLMODE}, {0x7C, JYAct_ITIGEKI},    {0x7E, JYAct_KILL_RTN},
    {0x7F, JYAct_KILL2},     {0x8C, JYAct_DA1},         {0x8D, JYAct_EntryC_1},    {0x8E, JYAct_EntryC_2},
    {0x9F, JYAct_Respect3},  {0xA0, JYAct_Respect4},    {0xA1, JYAct_Respect5},    {0xA6, JYAct_HW7_1},
    {0xA7, JYAct_HW7_2},     {0xA8, JYAct_HW7_S},       {0xA9, JYAct_HW7_3a},      {0xAA, JYAct_HW7_4a},
    {0xAB, JYAct_SP2_Cancel}, {0xAC, JYAct_HW7_4b},     {0xAD, JYAct_HW7_3b},      {0xB0, JYAct_SHW4},
    {0xB2, JYAct_HW5_DBLand}, {0xB3, JYAct_HW8_Coin},
};
// A single table, named JYActionTable as in the directory word.
const core_act_table kActTables[] = {{"JYActionTable", kActs}};
// The directory word and the kill's reaction bytes, the second registered under the symbol
// JYDamInt_KILL2 reads.
const core_data kData[] = {kActDirectoryWord.data(), {brc_sym_JYKillReactions, kKillReactionBytes.data(), uint32_t(kKillReactionBytes.size())}};
}  // namespace
// The spans the module loader gathers, matching the header's declarations.
const std::span<const core_fn_def> brc_fns_jy_acts = kFunctions;
const std::span<const core_act_table> brc_acts_jy_acts = kActTables;
const std::span<const core_data> brc_data_jy_acts = kData;
