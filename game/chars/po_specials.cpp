// PO's specials and supers: the armoured charge punch, the TAIKU grab with its follow-ups and its
// conversion into the SPB super, the PB command grab, the two Hissatu families, the SPB grab super that
// rises to the ceiling and the punch-series super; and the callbacks they plant: the power armour, the
// grabs' landing and hit procedures, and the setters of the thrown opponent's reaction acts.
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/damage.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/hits.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/screen.h"
#include "game/battle/throw_damage_acts.h"
#include "game/battle/throws.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/po.h"

namespace {

// The charge: the armour bit of `guardflags`, and the attack it turns into once the opponent is near.
constexpr uint16_t kArmour = GUARD_ALL;
// Both the near-opponent switch and the charge's end lead here, so however the charge stops, it
// becomes this attack.
constexpr int32_t kChargeAttack = ACT_KEEP_ATTACK | PO_ACT_CHARGE_ATTACK;  // the armour carries over
// Compared with `<=` against GetThrowDist, so a distance of 16999 (about 170 pixels at 100 units a
// pixel) starts the attack early and 17000 does not.
constexpr int32_t kChargeReach = 16999;
// What the armour reads of a hit record's flags.
constexpr uint32_t kArmourPierced = 0x4000000;
// Cleared from the record's `animeflags` before the damage is dealt, so the hit's show is
// requested without these bits.
constexpr uint32_t kArmourDropped = 0xC0000;

// The TAIKU hold: the opponent held at PO's hold point 1.
constexpr int32_t kHoldPoint = 1;
// Stored on the opponent on each call of POTAIKU_SetEnemyPos, together with the y speed below, so
// the held opponent floats rather than falling.
constexpr int32_t kHoldGravity = 25;
constexpr int32_t kHoldYSpeed = -250;
// ORed into the opponent's status by the hold. Other status bits are kept.
constexpr uint32_t kHoldStatus = 0x400000;
// Cleared from the opponent's `cancelflags` on each hold call.
constexpr uint32_t kHoldNoRecovery = 0x800;
// Added to the hold point's y. With y growing downwards, the opponent sits 160 pixels below the
// point.
constexpr int32_t kHoldBelow = 16000;
constexpr int32_t kTaikuCaught = 0x80000;  // `attackflags`: this act's attack has hit
// Chosen at the end of TAIKU1ST only when no follow-up was entered, the side's boss value is 1 and
// the gauge is at least SUPER_TENSION.
constexpr int32_t kTaikuSuper = ACT_SUPER_MOVE | 0x82;

// The grabs.
constexpr uint32_t kGrabStatus = 0x100000;
constexpr int32_t kGrabScreen = 4;
// Created by landing_dust on every sixth field of the landing window.
constexpr int32_t kDustEffect = 112;
constexpr int16_t kDustEvery = 6;
// The test is `posy < kSpbCeiling`, so a posy of exactly -65000 does not yet stop the rise.
constexpr int32_t kSpbCeiling = -65000;  // PO stops rising above 650 pixels

// A read-modify-write, so the bits already in `status` stay set.
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
// Stores CANCEL_BUSY and replaces every other cancel flag. The acts call it on each field, usually
// before anything else.
void busy(Core& c, uint32_t work) { c.st(work, CharacterWork::cancelflags, CANCEL_BUSY); }
// True when SetChangeFrameAnime returns nonzero. The acts use this for their one-time setup.
bool first_field(Core& c, uint32_t work, int32_t anime) { return SetChangeFrameAnime(c, work, anime) != 0; }
// The opponent is read from PO's player data, not from the caller's work, so the procedures below
// act on PO's current enemy.
work_addr foe_of(Core& c, uint32_t work) { return c.ld(player_data(c, work), PlayerData::enemy); }
// A side's own screen flag: `side0` for side 0, the next for side 1.
int32_t side_flag(Core& c, uint32_t work, int32_t side0) { return c.ld(work, CharacterWork::side) == 0 ? side0 : side0 + 1; }

// Every act of a grab: the screen held and PO's grab status.
void grab_hold(Core& c, uint32_t work) {
  OrScreenFlag(c, kGrabScreen);
  or_status(c, work, kGrabStatus);
}
// A landing's dust while the animation marks it, every sixth field.
void landing_dust(Core& c, uint32_t work) {
  // Outside the window the animation marks (`actflags` zero), no dust is made.
  if (c.ld(work, CharacterWork::actflags) == 0) return;
  // Dust appears only when `acttime` is a multiple of six: 0, 6, 12 and so on.
  if (core_rem_s32(c.ld(work, CharacterWork::acttime), kDustEvery) != 0) return;
  EffectCreate_ActNo(c, work, kDustEffect, 0, 1);
}

// A plain act: busy, its animation, and on to `next` once it ends on the ground.
void plain_end(Core& c, uint32_t work, int32_t anime, int32_t next) {
  busy(c, work);
  act_phase_ground(c, work, anime, next);
}
// Only sets the animation. There is no transition here, so the act lasts until something else
// changes it.
void plain_pose(Core& c, uint32_t work, int32_t anime) {
  busy(c, work);
  first_field(c, work, anime);
}
// Like plain_end, but the act changes to `land` on landing instead of at its end.
void plain_drop(Core& c, uint32_t work, int32_t anime, int32_t land) {
  busy(c, work);
  act_phase_drop(c, work, anime, land);
}
// The punch series: the screen darkened every field.
void punch(Core& c, uint32_t work, int32_t anime, int32_t next) {
  busy(c, work);
  SetAnten(c, work, 0);
  plain_end(c, work, anime, next);
}
// Re-planted on every field of both charge acts, so any hit taken during them goes through
// POPowerArmor.
void armour(Core& c, uint32_t work) {
  c.st(player_data(c, work), PlayerData::interruptcallback, core_fn_addr(c, POPowerArmor));
}

}  // namespace

// ---- The thrown opponent's acts ------------------------------------------------------------------

int32_t po_victim_act(Core& c, uint32_t victim, uint32_t row) {
  // The row's base comes from the placed ThrowVictimActs table, and the victim's `idno` picks the
  // entry. In the kit, row 2 for id 5 gives 0x1000 + 0x40 + 5 = 0x1045.
  const uint32_t at = ThrowVictimActs::row.at(row).in(core_addr(c, brc_sym_ThrowVictimActs));
  return c.ld(at, ThrowVictimRow::by_id.at(c.ld(victim, CharacterWork::idno)));
}

// Queues the act in `nextact` rather than setting it. The victim's act therefore changes when its
// own step takes up `nextact`.
void po_queue_victim(Core& c, uint32_t victim, uint32_t row) {
  if (victim == 0) return;  // the game only prints a debug line
  // Only an empty queue (-1) is filled, so an act already queued is never overwritten by a later
  // call.
  if (c.ld(victim, CharacterWork::nextact) != -1) return;
  const int32_t act = po_victim_act(c, victim, row);
  c.st(victim, CharacterWork::nextact, act);
}

void SetPOEXThrowDamageActNoJump(Core& c, uint32_t work) { po_queue_victim(c, work, PO_ROW_PB_JUMP); }
void SetPOEXThrowDamageActNoLand(Core& c, uint32_t work) { po_queue_victim(c, work, PO_ROW_PB_LAND); }
// Unlike the other setters, this one sets the act at once with SetActNo instead of queueing it.
void SetPOEX2ThrowDamageActNo(Core& c, uint32_t work) {
  if (work == 0) return;
  SetActNo(c, work, po_victim_act(c, work, PO_ROW_SPB_CAUGHT));
}
void SetPOEX2ThrowDamageActNoCeilingLand(Core& c, uint32_t work) { po_queue_victim(c, work, PO_ROW_SPB_CEILING); }
void SetPOEX2ThrowDamageActNoDrop(Core& c, uint32_t work) { po_queue_victim(c, work, PO_ROW_SPB_DROP); }
void SetPOEX2ThrowDamageActNoLand(Core& c, uint32_t work) { po_queue_victim(c, work, PO_ROW_SPB_LAND); }

// ---- The callbacks -------------------------------------------------------------------------------

// The armour takes one hit whole: the damage halved, no faint, no reaction, the hit's show; a
// knock-out or a piercing attack goes on as a normal hit.
int32_t POPowerArmor(Core& c, uint32_t work, uint32_t record, uint32_t, int32_t slot) {
  // A return of 0 hands the hit back to be dealt normally. A return of 1 means the armour took it.
  if ((c.ld(record, AttackAttr::animeflags) & kArmourPierced) != 0) return 0;
  // Clears the faint value in the damage parameters that PO's `damageparam` points to.
  c.st(c.ld(work, CharacterWork::damageparam), HitParam::faint, int16_t(0));
  c.st(record, AttackAttr::animeflags, c.ld(record, AttackAttr::animeflags) & ~kArmourDropped);
  // Half the damage, kept to seven bits: 50 becomes 25, but 300 becomes 150 & 0x7F = 22.
  const int32_t damage = (c.ld(record, AttackAttr::damage) >> 1) & 0x7F;
  // When PlayerDamage reports a knock-out (nonzero), the armour steps aside and the hit proceeds
  // normally.
  if (PlayerDamage(c, work, damage, record) != 0) return 0;
  const uint32_t flags = c.ld(record, AttackAttr::animeflags);
  // The level is the low 16 bits of `animeparam`.
  const int32_t level = int32_t(c.ld(record, AttackAttr::animeparam) & 0xFFFF);
  RequestHit(c, work, flags, level, slot);
  // Clearing the armour bit here means only one hit is taken. The charge sets the bit again only
  // on its first field.
  c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) & ~kArmour));
  return 1;
}

int32_t PO_PB_LandInterruptProc(Core& c, uint32_t work) {
  // Run when PO lands during the PB jump. It queues the landing reaction on the opponent and
  // returns 0.
  po_queue_victim(c, foe_of(c, work), PO_ROW_PB_LAND);
  return 0;
}

int32_t PO_SPB_LandInterruptProc(Core& c, uint32_t work) {
  po_queue_victim(c, foe_of(c, work), PO_ROW_SPB_LAND);
  return 0;
}

// The SPB's catch: both leave their acts at once, without hit stop, bound as a throw.
int32_t PO_SPB_HitInterruptProc(Core& c, uint32_t work) {
  const uint32_t foe = foe_of(c, work);
  // The opponent's caught act comes from the SPB caught row and is set immediately. PO goes
  // straight to the hold.
  SetActNo(c, foe, po_victim_act(c, foe, PO_ROW_SPB_CAUGHT));
  SetActNo(c, work, PO_ACT_SPB_HOLD);
  // Zeroing both hit stops lets the two new acts start on the next field with no pause.
  c.st(foe, CharacterWork::hitstop, uint8_t(0));
  c.st(work, CharacterWork::hitstop, uint8_t(0));
  // Returns whatever PlayerThrowSetSub reports for binding the pair as a throw.
  return int32_t(PlayerThrowSetSub(c, work));
}

// The TAIKU hold: outside the animation's window, with hold point 1 in PO's image, the opponent is put
// at that point, floating and unable to recover.
uint32_t POTAIKU_SetEnemyPos(Core& c, uint32_t work) {
  // Inside the marked window (`actflags` nonzero) the opponent is left alone and 0 is returned.
  if (c.ld(work, CharacterWork::actflags) != 0) return 0;
  const uint32_t point = Get_GCLExNo(c, work, kHoldPoint);
  // A zero address means PO's current image has no hold point 1, so nothing is moved.
  if (point == 0) return 0;
  const uint32_t foe = foe_of(c, work);
  c.st(foe, CharacterWork::gravity, kHoldGravity);
  c.st(foe, CharacterWork::yspeed, kHoldYSpeed);
  or_status(c, foe, kHoldStatus);
  // The downtime in the opponent's player data is set to -1.
  c.st(c.ld(foe, CharacterWork::player), PlayerData::downtime, int16_t(-1));
  c.st(foe, CharacterWork::xspeed, 0);
  c.st(foe, CharacterWork::cancelflags, c.ld(foe, CharacterWork::cancelflags) & ~kHoldNoRecovery);
  const int32_t px = c.ld(point, GclEntry::x);
  const int32_t py = c.ld(point, GclEntry::y);
  // Facing direction 1 mirrors the point's x. With PO at x 1000 and point x 5, the opponent goes
  // to 500 when facing 1 and to 1500 otherwise.
  const int32_t step = c.ld(work, CharacterWork::direction) == 1 ? -100 : 100;
  c.st(foe, CharacterWork::posx, c.ld(work, CharacterWork::posx) + step * px);
  // Point y -10 with PO at -2000 gives -2000 - 1000 + 16000 = 13000.
  c.st(foe, CharacterWork::posy, c.ld(work, CharacterWork::posy) + 100 * py + kHoldBelow);
  // The hold point's address is returned, so callers can tell whether a hold happened.
  return point;
}

// ---- The charge punch ----------------------------------------------------------------------------

void POAct_HW1_CHARGE(Core& c, uint32_t work) {
  busy(c, work);
  armour(c, work);
  // The armour bit is set on the first field only, so once a hit clears it, the rest of the charge
  // is unarmoured.
  if (first_field(c, work, 120))
    c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) | kArmour));
  // Only inside the animation's window, and only with the opponent in reach, does the attack get
  // queued before the charge ends.
  if (c.ld(work, CharacterWork::actflags) != 0 && GetThrowDist(c) <= kChargeReach)
    SetActNoNext(c, work, kChargeAttack);
  EndtoAction(c, work, kChargeAttack);
}

void POAct_HW1_ATTACK(Core& c, uint32_t work) {
  busy(c, work);
  armour(c, work);
  // This act makes no change of its own. It keeps the armour callback planted while the attack's
  // animation plays.
  first_field(c, work, PO_ACT_CHARGE_ATTACK);
}

// ---- The TAIKU grab ------------------------------------------------------------------------------

void POAct_HW2_TAIKU(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, 114);
  int32_t next = PO_ACT_TAIKU_MISS;
  // Checked on every field. If the attack hits on a later field, the hold starts then and the act
  // ends into the first follow-up instead of the miss.
  if ((c.ld(work, CharacterWork::attackflags) & kTaikuCaught) != 0) {
    POTAIKU_SetEnemyPos(c, work);
    next = PO_ACT_TAIKU_1ST;
  }
  EndtoAction(c, work, next);
}

void POAct_HW2_TAIKUMiss(Core& c, uint32_t work) { plain_pose(c, work, PO_ACT_TAIKU_MISS); }

void POAct_HW2_TAIKU1ST(Core& c, uint32_t work) {
  busy(c, work);
  // Planted on every field. The work's `actwork`, cleared on the first field, is what is read at
  // the end to choose between follow-ups.
  c.st(player_data(c, work), PlayerData::ex_check, core_fn_addr(c, POHW2ExCommandCheck));
  if (first_field(c, work, PO_ACT_TAIKU_1ST)) c.st(work, CharacterWork::actwork, int16_t(0));
  POTAIKU_SetEnemyPos(c, work);
  if (IsActEnd(c, work) == 0) return;
  // The follow-up entered goes on to its move; else a boss side with the gauge turns into the super.
  int32_t next = PO_ACT_TAIKU_2ND;
  // An entered follow-up takes precedence over the super. The super is reached only when `actwork`
  // is still zero.
  if (c.ld(work, CharacterWork::actwork) != 0) next = PO_ACT_TAIKU_2ND_MOVE;
  else if (boss_of(c, work) == 1 && GetTensionVal(c, work) >= SUPER_TENSION) next = kTaikuSuper;
  EndtoAction(c, work, next);
}

// The follow-ups only keep the opponent pinned at the hold point on each field. No end transition
// is set in them.
void POAct_HW2_TAIKU2ND(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, PO_ACT_TAIKU_2ND);
  POTAIKU_SetEnemyPos(c, work);
}
void POAct_HW2_TAIKU2NDMOVE(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, PO_ACT_TAIKU_2ND_MOVE);
  POTAIKU_SetEnemyPos(c, work);
}
void POAct_HW2_TAIKU2NDDERIVE(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, 119);
  POTAIKU_SetEnemyPos(c, work);
}

// ---- The PB command grab -------------------------------------------------------------------------

void POAct_HW3_PB_Miss(Core& c, uint32_t work) { plain_end(c, work, 122, ACT_STAND); }

void POAct_HW3_PB(Core& c, uint32_t work) {
  busy(c, work);
  // The side's own flag: 13 on side 0, 14 on side 1.
  OrScreenFlag(c, side_flag(c, work, 13));
  or_status(c, work, kGrabStatus);
  first_field(c, work, 123);
  // EndtoAction returns 1 only on the field the act ends, so the opponent's jump reaction is
  // queued once, in step with PO's jump.
  if (EndtoAction(c, work, 124) == 1) po_queue_victim(c, foe_of(c, work), PO_ROW_PB_JUMP);
}

void POAct_HW3_PB_Jump(Core& c, uint32_t work) {
  busy(c, work);
  grab_hold(c, work);
  // Planted on every jump field, so PO's landing queues the opponent's landing reaction through
  // PO_PB_LandInterruptProc.
  c.st(player_data(c, work), PlayerData::landcallback, core_fn_addr(c, PO_PB_LandInterruptProc));
  first_field(c, work, 124);
  SetLandBreakActno(c, work, 125);
}

void POAct_HW3_PB_Land(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, 125);
  landing_dust(c, work);
  or_status(c, work, kGrabStatus);
  // The grab status is still ORed in on each landing field until PO stands.
  EndtoStand(c, work);
}

// ---- The Hissatu families ------------------------------------------------------------------------

void POAct_Hissatu_5(Core& c, uint32_t work) { plain_end(c, work, 85, ACT_STAND); }
// This family chains a, then b, then c. Anime 86 ends into 87, and 87 drops and lands into 88 with
// its x speed kept. The a2, b2 and c2 acts repeat this with 89 to 91.
void POAct_HISSATU_6_a(Core& c, uint32_t work) { plain_end(c, work, 86, 87); }
void POAct_HISSATU_6_b(Core& c, uint32_t work) { plain_drop(c, work, 87, ACT_KEEP_XSPEED | 88); }
void POAct_HISSATU_6_c(Core& c, uint32_t work) { plain_end(c, work, 88, ACT_STAND); }
void POAct_HISSATU_6_a2(Core& c, uint32_t work) { plain_end(c, work, 89, 90); }
void POAct_HISSATU_6_b2(Core& c, uint32_t work) { plain_drop(c, work, 90, ACT_KEEP_XSPEED | 91); }
void POAct_HISSATU_6_c2(Core& c, uint32_t work) { plain_end(c, work, 91, ACT_STAND); }

// ---- The SPB grab super --------------------------------------------------------------------------

void POAct_SHW1_SPB(Core& c, uint32_t work) { plain_pose(c, work, 130); }

void POAct_SHW1_SPBJump(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  // While this callback is planted, a hit moves PO into the hold through PO_SPB_HitInterruptProc.
  // Otherwise the jump ends into the miss drop (132) with its x speed kept.
  c.st(player_data(c, work), PlayerData::hitcallback, core_fn_addr(c, PO_SPB_HitInterruptProc));
  plain_end(c, work, 131, ACT_KEEP_XSPEED | 132);
}

// The miss drop lands into 133, whose pose has no transition of its own.
void POAct_SHW1_SPBMissDrop(Core& c, uint32_t work) { plain_drop(c, work, 132, 133); }
void POAct_SHW1_SPBMissLand(Core& c, uint32_t work) { plain_pose(c, work, 133); }

void POAct_SHW1_SPBHold(Core& c, uint32_t work) {
  // Only a side with boss value 1 adds its own screen flag: 5 on side 0, 6 on side 1.
  if (boss_of(c, work) == 1) OrScreenFlag(c, side_flag(c, work, 5));
  busy(c, work);
  first_field(c, work, PO_ACT_SPB_HOLD);
  SetJumpControl(c, work);
  OrScreenFlag(c, kGrabScreen);
  // Above the ceiling PO stops in the air and moves on to the ceiling act. The opponent's ceiling
  // reaction is queued, and since po_queue_victim skips a filled queue, a repeat on a later field
  // does not replace it.
  if (c.ld(work, CharacterWork::posy) < kSpbCeiling) {
    c.st(work, CharacterWork::gravity, 0);
    c.st(work, CharacterWork::yspeed, 0);
    SetActNoNext(c, work, PO_ACT_SPB_CEILING);
    po_queue_victim(c, foe_of(c, work), PO_ROW_SPB_CEILING);
  }
  or_status(c, work, kGrabStatus);
}

void POAct_SHW1_SPBHoldCeilingLand(Core& c, uint32_t work) {
  busy(c, work);
  grab_hold(c, work);
  first_field(c, work, PO_ACT_SPB_CEILING);
  // The drop reaction is queued only on the field the ceiling act ends into the drop (136).
  if (EndtoAction(c, work, 136) == 1) po_queue_victim(c, foe_of(c, work), PO_ROW_SPB_DROP);
}

void POAct_SHW1_SPBHoldDrop(Core& c, uint32_t work) {
  busy(c, work);
  grab_hold(c, work);
  // The landing callback queues the opponent's SPB landing reaction when PO touches down. The act
  // itself lands into 143.
  c.st(player_data(c, work), PlayerData::landcallback, core_fn_addr(c, PO_SPB_LandInterruptProc));
  first_field(c, work, 136);
  SetLandBreakActno(c, work, 143);
}

void POAct_SHW1_SPBHoldLand(Core& c, uint32_t work) {
  busy(c, work);
  // The landing has no end transition here. It only plays anime 143 and makes dust in the window.
  first_field(c, work, 143);
  landing_dust(c, work);
}

// ---- The punch-series super ----------------------------------------------------------------------

void POAct_SHW2_Punch1(Core& c, uint32_t work) {
  busy(c, work);
  SetAnten(c, work, 0);
  // Planted on every field. The player data's `chr_byte`, cleared on the first field, starts at
  // zero for the series.
  c.st(player_data(c, work), PlayerData::ex_check, core_fn_addr(c, POSHW2ExCommandCheck));
  if (first_field(c, work, 107)) c.st(player_data(c, work), PlayerData::chr_byte, uint8_t(0));
  // The first punch ends into its recovery (108), which returns to standing.
  EndtoAction(c, work, 108);
}
void POAct_SHW2_Punch1Back(Core& c, uint32_t work) { plain_end(c, work, 108, ACT_STAND); }
// The later punches chain into one another (110, then 111) and then back to standing.
void POAct_SHW2_Punch2(Core& c, uint32_t work) { punch(c, work, PO_ACT_SHW2_PUNCH2, 110); }
void POAct_SHW2_Punch3(Core& c, uint32_t work) { punch(c, work, 110, 111); }
void POAct_SHW2_Punch4(Core& c, uint32_t work) { punch(c, work, 111, ACT_STAND); }

namespace {
// Registers this file's functions by type: the armour as an interrupt, the three procedures as
// checks, POTAIKU_SetEnemyPos untyped, and the rest as acts.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(InterruptFn, POPowerArmor, 0),
    CORE_FN_AS(CheckFn, PO_PB_LandInterruptProc, 0),
    CORE_FN_AS(CheckFn, PO_SPB_LandInterruptProc, 0),
    CORE_FN_AS(CheckFn, PO_SPB_HitInterruptProc, 0),
    CORE_FN_AS(ActFn, SetPOEXThrowDamageActNoJump, 0),
    CORE_FN_AS(ActFn, SetPOEXThrowDamageActNoLand, 0),
    CORE_FN_AS(ActFn, SetPOEX2ThrowDamageActNo, 0),
    CORE_FN_AS(ActFn, SetPOEX2ThrowDamageActNoCeilingLand, 0),
    CORE_FN_AS(ActFn, SetPOEX2ThrowDamageActNoDrop, 0),
    CORE_FN_AS(ActFn, SetPOEX2ThrowDamageActNoLand, 0),
    CORE_FN(POTAIKU_SetEnemyPos, 0),
    CORE_FN_AS(ActFn, POAct_HW1_CHARGE, 0),        CORE_FN_AS(ActFn, POAct_HW1_ATTACK, 0),
    CORE_FN_AS(ActFn, POAct_HW2_TAIKU, 0),         CORE_FN_AS(ActFn, POAct_HW2_TAIKUMiss, 0),
    CORE_FN_AS(ActFn, POAct_HW2_TAIKU1ST, 0),      CORE_FN_AS(ActFn, POAct_HW2_TAIKU2ND, 0),
    CORE_FN_AS(ActFn, POAct_HW2_TAIKU2NDMOVE, 0),  CORE_FN_AS(ActFn, POAct_HW2_TAIKU2NDDERIVE, 0),
    CORE_FN_AS(ActFn, POAct_HW3_PB_Miss, 0),       CORE_FN_AS(ActFn, POAct_HW3_PB, 0),
    CORE_FN_AS(ActFn, POAct_HW3_PB_Jump, 0),       CORE_FN_AS(ActFn, POAct_HW3_PB_Land, 0),
    CORE_FN_AS(ActFn, POAct_Hissatu_5, 0),         CORE_FN_AS(ActFn, POAct_HISSATU_6_a, 0),
    CORE_FN_AS(ActFn, POAct_HISSATU_6_b, 0),       CORE_FN_AS(ActFn, POAct_HISSATU_6_c, 0),
    CORE_FN_AS(ActFn, POAct_HISSATU_6_a2, 0),      CORE_FN_AS(ActFn, POAct_HISSATU_6_b2, 0),
    CORE_FN_AS(ActFn, POAct_HISSATU_6_c2, 0),      CORE_FN_AS(ActFn, POAct_SHW1_SPB, 0),
    CORE_FN_AS(ActFn, POAct_SHW1_SPBJump, 0),      CORE_FN_AS(ActFn, POAct_SHW1_SPBMissDrop, 0),
    CORE_FN_AS(ActFn, POAct_SHW1_SPBMissLand, 0),  CORE_FN_AS(ActFn, POAct_SHW1_SPBHold, 0),
    CORE_FN_AS(ActFn, POAct_SHW1_SPBHoldCeilingLand, 0), CORE_FN_AS(ActFn, POAct_SHW1_SPBHoldDrop, 0),
    CORE_FN_AS(ActFn, POAct_SHW1_SPBHoldLand, 0),  CORE_FN_AS(ActFn, POAct_SHW2_Punch1, 0),
    CORE_FN_AS(ActFn, POAct_SHW2_Punch1Back, 0),   CORE_FN_AS(ActFn, POAct_SHW2_Punch2, 0),
    CORE_FN_AS(ActFn, POAct_SHW2_Punch3, 0),       CORE_FN_AS(ActFn, POAct_SHW2_Punch4, 0),
};
}  // namespace
// This span is one of the four lists that po_kit joins into PO's function list.
const std::span<const core_fn_def> brc_fns_po_specials = kFunctions;
