// FA's acts: the grab and its chain of follow-ups, the item tosses, the waiting state with its own
// exits, the dives, the teleports, the loop move, the air attack, the guard special, the two throws,
// the super with its catch, its box roulette and its four outcomes, the instant kill with its damage
// interrupt, the entries (the swaying one), the wins, the loss, the taunts and the two walks.
#include <algorithm>
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/common_moves.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/hits.h"
#include "game/battle/objects.h"
#include "game/battle/player_main.h"
#include "game/battle/random.h"
#include "game/battle/round.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/screen.h"
#include "game/battle/throw_damage_acts.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/fa.h"
#include "game/chars/rows/fa.h"
#include "game/draw/packet.h"
#include "game/draw/sine.h"
#include "game/object_draw/draw_pass.h"
#include "game/runtime/frame.h"
#include "game/system/rows/boot.h"

namespace {

// The attack-flag bit FAAct_SP1 ORs into its own attackflags on every field it runs.
constexpr uint32_t ATTACK_SP1 = 0x1;
// FAAct_HW1 carries the opponent only while neither bit is set in its status. Either bit makes the
// grab fall through to its miss act, HW1b.
constexpr uint32_t kFoeNoCarry = STATUS_AIRBORNE | STATUS_DOWN;
// Set on the opponent by the super's catch and on the victim by FADamInt_Die, so a caught side is
// both locked and marked damaged.
constexpr uint32_t kCaughtStatus = STATUS_LOCKED | STATUS_DAMAGED;
// The screen-flag bits passed to OrScreenFlag. The super's bit is set by every super act and twice
// by the catch, the entry bit by the three B entry acts, and the last bit by WinB.
constexpr int32_t kScreenSuper = 0x1000;
constexpr int32_t kScreenEntry = 0xE0;
constexpr int32_t kScreenWinB = 0x2000;
// The RefereeState value that makes FAAct_HW6_2 drop to its down act on the same field, without
// waiting out kWaitFields.
constexpr int32_t kRefereeDecided = 3;
// Passed to SetFlash with a length of kCatchFlash at the super's catch and with 1 when the instant
// kill hits.
constexpr uint16_t kFlashCode = 0xF01;

// Written to the carried opponent's y speed on every field HW1 holds it, together with posy 0 and
// x speed 0.
constexpr int32_t kCarryYSpeed = -1400;
// Negative y is up here: posy -25000 passes this test and -15000 does not.
constexpr int32_t kLaunchHeight = -20000;   // the launch's follow-up needs the opponent this high
// The number of fields FAAct_HW6_2 waits before TimetoAction moves it into FA_ACT_HW6_DOWN.
constexpr int16_t kWaitFields = 180;
// The distance from the stored opponent x at which the teleports place FA. The sign depends on
// facing and differs between HW8a1 and HW8b1.
constexpr int32_t kTeleportGap = 20000;
// The height set by HW8c1 at its animation's end and by ITIGEKI_1 on its first field, above the
// opponent's x.
constexpr int32_t kAboveHeight = -65000;
// EntryB_1 gives this y speed only on its first field. After that it zeroes both speeds and
// gravity, so FA hangs wherever the first field's rise left it.
constexpr int32_t kEntryRise = -68000;
// EntryB_3 sets posx to +14400 when facing 0 and to -14400 when facing 1, on its first field.
constexpr int32_t kEntryThirdX = 14400;
// The sway angle moves this much per field. With the 16-bit turn read by nlSin, one full sway
// takes 65536 / 384, about 171 fields.
constexpr int32_t kSwayStep = 384;
constexpr ee_f32 kSwayReach{0x463B8000u};   // 12000.0
// Once acttime passes this value, FAAct_SHW1_2 stops waiting for the opponent and draws a box
// itself on each field.
constexpr int16_t kRouletteFields = 120;
// The y of all four boxes, and the x of the first box relative to camera x. Box k sits at camera +
// kBoxFirst + FA_BOX_GAP * k.
constexpr int32_t kBoxY = -20000;
constexpr int32_t kBoxFirst = -22000;
// Each catch of a downed opponent lowers its guardpoint by 64, clamped at -128. For example 0
// becomes -64, then -128, and then stays at -128.
constexpr int32_t kGuardCounterStep = 64;
constexpr int16_t kGuardCounterFloor = -128;
constexpr int8_t kCatchFlash = 6;
// Added to the int16 angle by ITIGEKI_2. Four additions wrap it back to its start: 0, 16384,
// -32768, -16384, 0.
constexpr int16_t kKillTurn = 0x4000;
// Written to FA's invincible byte the moment the instant kill connects.
constexpr uint8_t kInvincible = 255;
// On a marked field the throw rises by 20 × lift, capped at 100 × lift. With lift 50, posy goes 0,
// -1000, ... -5000 over five marked fields and then holds.
constexpr int32_t kLiftStep = 20;
constexpr int32_t kLiftTop = 100;

// The acts that follow.
constexpr int32_t kHW1Pin = ACT_PLAYER_ATTACK | 0x82;
// HW1d switches to this act (HW1e in kActs) once the opponent stops rising. Unlike its neighbours
// it carries no ACT_PLAYER_ATTACK bit.
constexpr int32_t kHW1Launched = 0x84;
constexpr int32_t kHW1Chase = ACT_PLAYER_ATTACK | 0x85;
constexpr int32_t kHW1Air = ACT_PLAYER_ATTACK | 0x86;
// The waiting state's act number, HW6_2 in kActs. Every side move of the waiting state returns
// here.
constexpr int32_t kHW6Wait = 0xA4;
// kKillDive is ITIGEKI_2 and kKillMiss is KILL_Back in kActs. ITIGEKI_1 dives on a hit, and
// ITIGEKI goes to KILL_Back at its end when nothing was hit.
constexpr int32_t kKillHit = FA_ACT_KILL_HIT;
constexpr int32_t kKillDive = 0x64;
constexpr int32_t kKillMiss = 0x67;
// SHW1_RTNa's number in kActs. Every outcome act moves here at its animation's end.
constexpr int32_t kOutcomeEnd = 0x6B;
// The start acts given to the box objects and to the hit effects made by the super.
constexpr uint16_t kBoxAct = 6;
constexpr uint16_t kEffectAct = 6;
// The start acts of the items. kItemOnFoe is made by the opponent in outcome 3. Of the two kill
// items, kItemKillFA is made by the opponent at FA's place and kItemKillFoe is made by FA at the
// opponent's place.
constexpr int32_t kItemOnFoe = 9;
constexpr int32_t kItemKillFA = 11;
constexpr int32_t kItemKillFoe = 10;
constexpr uint32_t kSecondThrowRow = 11;  // the throw victims' row of FA's second throw

// The Core's own tables.
constexpr field_array<uint16_t, 19> kCatchAct{0};
// These views read the two tables back from core memory. kCatchAct is indexed by the opponent's
// idno (19 entries, ids 0 to 18), and kOutcomeAct is indexed by FA_OUTCOME (0 to 3).
constexpr field_array<int32_t, 4> kOutcomeAct{0};
constexpr AttackAttr::view<int16_t> kHitLevel{4};  // the hit record's level word, read as the game reads it

// The act each opponent id is put into when the super catches it. For example, id 1 gets act 152;
// id 0's entry is 0.
constexpr std::array<uint16_t, 19> kCatchActs = {0,   152, 139, 145, 137, 108, 146, 160, 133, 122,
                                                  148, 115, 154, 120, 138, 138, 120, 128, 128};
// Outcome index to act: 0 → 0x6A SHW1_3a, 1 → 0x98 SHW1_3b, 2 → 0x99 SHW1_3c, 3 → 0x9B SHW1_3d.
constexpr std::array<int32_t, 4> kOutcomeActs = {0x6A, 0x98, 0x99, 0x9B};
// Both tables are stored as little-endian bytes and handed out through kData at the bottom. The ld
// calls on brc_sym_FACatchActs and brc_sym_FAOutcomeActs read these bytes.
constexpr auto kCatchActBytes = le_bytes(kCatchActs);
constexpr auto kOutcomeActBytes = le_bytes(kOutcomeActs);

// Read-modify-write of the status word. Bits other than `bits` are kept as they are.
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void clear_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~bits);
}
// The act functions treat a nonzero result as their first field and do their one-time setup under
// it. Some, such as loop_pass, call it only to start the animation.
bool first_field(Core& c, uint32_t work, int32_t anime) { return SetChangeFrameAnime(c, work, anime) != 0; }
bool has(Core& c, uint32_t work, uint32_t attack) { return (c.ld(work, CharacterWork::attackflags) & attack) != 0; }
// ACT_STAND goes through EndtoStand and any other act through EndtoAction, both with the same
// end-of-animation rule.
void end_to(Core& c, uint32_t work, int32_t next) {
  if (next == ACT_STAND) EndtoStand(c, work);
  else EndtoAction(c, work, next);
}
// The opponent's work address, read from FA's player data rather than from FA's work.
work_addr foe_of(Core& c, uint32_t work) { return c.ld(player_data(c, work), PlayerData::enemy); }
void set_ex_check(Core& c, uint32_t work, uint32_t fn) { c.st(player_data(c, work), PlayerData::ex_check, fn); }
uint8_t follow_up(Core& c, uint32_t work) { return c.ld(player_data(c, work), FA_FOLLOW_UP); }
void clear_follow_up(Core& c, uint32_t work) { c.st(player_data(c, work), FA_FOLLOW_UP, uint8_t(0)); }
bool fighting(Core& c) { return c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING; }
// Only in replay mode. The super acts call this on every field before anything else, ahead of any
// Random draw they make.
void replay_reseed(Core& c) {
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) set_random_seed_abs(c);
}
// Reads the int16 entry of a by-id table at the column for the given work's idno.
int16_t by_id(Core& c, uint32_t table, uint32_t work) {
  return c.ld(table, FAByIdActs::by_id.at(c.ld(work, CharacterWork::idno)));
}

// A busy act that plays its animation and goes on to `next` at its end.
void plain(Core& c, uint32_t work, int32_t anime, int32_t next) {
  // The busy prelude runs first and the ground phase second, on every field.
  act_prelude(c, work, false);
  act_phase_ground(c, work, anime, next);
}
// The same, airborne all along (the waiting state's side moves) or back on the ground.
void airborne_plain(Core& c, uint32_t work, int32_t anime, int32_t next) {
  act_prelude(c, work, false);
  // The airborne bit is set on every field before the phase runs, so the side moves never count as
  // grounded.
  or_status(c, work, STATUS_AIRBORNE);
  act_phase_ground(c, work, anime, next);
}
void grounded_plain(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  // Cleared on every field, so this act always lands FA back on the ground before standing.
  clear_status(c, work, STATUS_AIRBORNE);
  act_phase_ground(c, work, anime, ACT_STAND);
}
// A busy act that plays its animation and lands into `land`.
void landing(Core& c, uint32_t work, int32_t anime, int32_t land) {
  act_prelude(c, work, false);
  act_phase_drop(c, work, anime, land);
}
// A grab-chain act that only clears the follow-up flag on its first field.
void chain_end(Core& c, uint32_t work, int32_t anime, int32_t next) {
  act_prelude(c, work, false);
  // The follow-up flag is wiped once on the first field. Only a set made after that can steer the
  // chain, while the exit check runs on every field.
  if (first_field(c, work, anime)) clear_follow_up(c, work);
  end_to(c, work, next);
}
// The animation by facing (the entry B acts have a mirrored drawing of their own).
int32_t by_facing(Core& c, uint32_t work, int32_t facing0, int32_t facing1) {
  // Direction 0 picks the first animation and any other value picks the mirrored one.
  return c.ld(work, CharacterWork::direction) == 0 ? facing0 : facing1;
}
bool anime_ended(Core& c, uint32_t work) { return IsActEnd(c, work) != 0; }

// An object (kind 43) in `act` at (x, y) made by `parent` (absolute position, start act).
void item_at(Core& c, uint32_t parent, int32_t act, int32_t x, int32_t y) {
  // A parameter block reserved for this one create call. EFFECT_AT with EFFECT_ACT makes x and y
  // absolute and starts the object in `act`.
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
  c.st(param.addr(), EffectCreateParam::x, x);
  c.st(param.addr(), EffectCreateParam::y, y);
  c.st(param.addr(), EffectCreateParam::act, uint16_t(act));
  // The parent decides whose object the item is: outcome 3 passes the opponent, while the kill
  // passes each side in turn.
  ObjectCreateA(c, parent, FA_KIND_ITEM, param.addr());
}

// The teleports' first field: the opponent's x kept.
void store_foe_x(Core& c, uint32_t work) {
  // Kept only on the first field. The teleports then place FA against where the opponent stood
  // when the act began, not where it is at the end.
  c.st(player_data(c, work), FA_STORED_X, c.ld(foe_of(c, work), CharacterWork::posx));
}
int32_t stored_x(Core& c, uint32_t work) { return c.ld(player_data(c, work), FA_STORED_X); }

// The loop move's first act: the budget of passes and the Kick presses counted.
void loop_start(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  if (first_field(c, work, anime)) {
    // The press count starts at 0 and the budget at 2. After that, Kick presses during this act
    // add to the count that the first pass reads, since loop_pass does not reset it.
    c.st(work, CharacterWork::actwork, int16_t(0));
    c.st(player_data(c, work), FA_LOOP_BUDGET, 2);
  } else if (IsTrgKick(c, work) != 0) {
    c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actwork) + 1));
  }
  // EndtoStand with the standing act as the next one. The pass itself is entered through the act
  // table.
  EndtoStand(c, work);
}
// One pass of the loop: Slash presses counted; at its end a mashed pass runs again for free (three
// or more presses carry two into the next pass), an unmashed one spends the budget or stands.
void loop_pass(Core& c, uint32_t work, int32_t act) {
  act_prelude(c, work, false);
  first_field(c, work, act);
  // Slash presses are counted on every field, including the field the animation ends on.
  if (IsTrgSlash(c, work) != 0) c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actwork) + 1));
  if (!anime_ended(c, work)) return;
  // Only read when the animation has ended. Each end chooses between running the pass again and
  // standing.
  const int16_t presses = c.ld(work, CharacterWork::actwork);
  const player_data_addr pd = player_data(c, work);
  const int32_t budget = c.ld(pd, FA_LOOP_BUDGET);
  if (presses != 0) {
    // Any press repeats the pass. With 1 or 2 presses the next pass starts at 0; with 3 or more it
    // starts at 2, so that pass repeats too even with no press. For example 5 presses carry 2, and
    // the pass after that restarts from 0.
    c.st(work, CharacterWork::actwork, int16_t(presses >= 3 ? 2 : 0));
    SetActNoNext(c, work, act);
  } else if (budget < 1) {
    SetActNoNext(c, work, ACT_STAND);
  } else {
    SetActNoNext(c, work, act);
    c.st(pd, FA_LOOP_BUDGET, budget - 1);
  }
}

// The super's darkening and the screen bit every super act keeps.
void super_screen(Core& c, uint32_t work) {
  // SetAnten darkens with 0. The super bit is ORed again on every field of every super act that
  // calls this.
  SetAnten(c, work, 0);
  OrScreenFlag(c, kScreenSuper);
}

// Outcomes 0 to 2: both sides held; each hit makes one effect (kind 74) on FA.
void outcome_act(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  super_screen(c, work);
  // Both sides are locked and the opponent's speeds zeroed on every field, so neither moves for
  // the whole outcome.
  or_status(c, work, STATUS_LOCKED);
  const work_addr foe = foe_of(c, work);
  c.st(foe, CharacterWork::xspeed, 0);
  c.st(foe, CharacterWork::yspeed, 0);
  or_status(c, foe, STATUS_LOCKED);
  if (first_field(c, work, anime)) {
    // On the first field only, bit 0x100 is ORed into the hit parameter's downflag, skipped when
    // FA has no hitparam.
    const uint32_t param = c.ld(work, CharacterWork::hitparam);
    if (param != 0) c.st(param, HitParam::downflag, uint16_t(c.ld(param, HitParam::downflag) | 0x100));
  }
  if (has(c, work, FA_HIT)) {
    guest_frame param(c, EffectCreateParam::bytes, true);
    c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_FIRST_POINT | EFFECT_ACT));
    c.st(param.addr(), EffectCreateParam::act, kEffectAct);
    EffectCreate(c, work, FA_KIND_EFFECT, param.addr());
    // FA_HIT is cleared right after its effect is made, so one hit yields one effect even if the
    // flag would otherwise stay set.
    c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) & ~FA_HIT);
  }
  // Every outcome using this helper ends into SHW1_RTNa.
  EndtoAction(c, work, kOutcomeEnd);
}

}  // namespace

// ---- The grab and its chain -----------------------------------------------------------------------

void FAAct_HW1(Core& c, uint32_t work) {
  // Animation 121, whose number is this act's number 0x79 in kActs.
  act_prelude(c, work, false);
  if (first_field(c, work, 121)) clear_follow_up(c, work);
  const work_addr foe = foe_of(c, work);
  // The carry runs only while the hit is on and the opponent is neither airborne nor down.
  // Otherwise the act falls through to HW1b at its end.
  if (has(c, work, FA_HIT) && (c.ld(foe, CharacterWork::status) & kFoeNoCarry) == 0) {
    set_ex_check(c, work, core_fn_addr(c, FAHW1CommandCheck));
    // Exit point 1 of the animation's GCL. When it is 0, the opponent's x is left where it was.
    const uint32_t point = Get_GCLExNo(c, work, 1);
    c.st(foe, CharacterWork::yspeed, kCarryYSpeed);
    c.st(foe, CharacterWork::posy, 0);
    c.st(foe, CharacterWork::xspeed, 0);
    or_status(c, foe, STATUS_SKIP_ANIME);
    if (point != 0) {
      // The point's x is scaled by 100 to position units. For example, with point x 30 and FA at
      // 50000, the opponent goes to 53000 facing 0 and to 47000 facing 1.
      const int32_t offset = 100 * c.ld(point, GclEntry::x);
      const int32_t x = c.ld(work, CharacterWork::posx);
      c.st(foe, CharacterWork::posx, c.ld(work, CharacterWork::direction) == 1 ? x - offset : x + offset);
    }
    // EndtoAction is not reached while the carry holds, so the animation's end cannot send the
    // grab to HW1b.
    return;
  }
  EndtoAction(c, work, FA_ACT_HW1B);
}

// The miss of the grab, which stands at its end.
void FAAct_HW1b(Core& c, uint32_t work) { chain_end(c, work, 131, ACT_STAND); }

void FAAct_HW1c(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // Animation 129 (0x81). The exit check is set on every field, not only on the first.
  if (first_field(c, work, 129)) clear_follow_up(c, work);
  set_ex_check(c, work, core_fn_addr(c, FAHW1cCommandCheck));
  const work_addr foe = foe_of(c, work);
  // Only a grounded opponent is pinned. The skip-animation bit is added only while the act's mark
  // byte is still 0.
  if ((c.ld(foe, CharacterWork::status) & STATUS_AIRBORNE) == 0) {
    c.st(foe, CharacterWork::yspeed, 0);
    c.st(foe, CharacterWork::posy, 0);
    c.st(foe, CharacterWork::xspeed, 0);
    if (c.ld(work, CharacterWork::actflags) == 0) or_status(c, foe, STATUS_SKIP_ANIME);
  }
  // kHW1Pin is HW1d (0x82). The chain goes on only if the follow-up flag was set after the first
  // field cleared it.
  end_to(c, work, follow_up(c, work) != 0 ? kHW1Pin : ACT_STAND);
}

void FAAct_HW1d(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // The first field only clears the flag. The hit and launch checks start on the next field.
  if (first_field(c, work, 130)) {
    clear_follow_up(c, work);
    return;
  }
  if (!has(c, work, FA_HIT)) {
    // Without a hit the exit check is removed before standing, so it cannot act on a later act.
    set_ex_check(c, work, 0);
    EndtoStand(c, work);
    return;
  }
  const work_addr foe = foe_of(c, work);
  // A y speed of 0 or more means the opponent is no longer rising, so the chase window is over and
  // HW1e plays.
  if (c.ld(foe, CharacterWork::yspeed) >= 0) {
    set_ex_check(c, work, 0);
    SetActNoNext(c, work, kHW1Launched);
    return;
  }
  set_ex_check(c, work, core_fn_addr(c, FAHW1dCommandCheck));
  // The chase needs both the follow-up flag and height. With posy -25000 it goes on; with -15000
  // it waits for more height or for the rise to end.
  if (follow_up(c, work) != 0 && c.ld(foe, CharacterWork::posy) <= kLaunchHeight) SetActNoNext(c, work, kHW1Chase);
}

void FAAct_HW1e(Core& c, uint32_t work) { chain_end(c, work, 132, ACT_STAND); }

void FAAct_HW1f(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // Animation 133 (0x85). The exit check is installed from the second field on.
  if (first_field(c, work, 133)) {
    clear_follow_up(c, work);
  } else {
    set_ex_check(c, work, core_fn_addr(c, FAHW1fCommandCheck));
    // Once FA's own y speed turns positive, the rise is over. The check is removed and FA goes to
    // HW1g with the follow-up flag set, or drops without it.
    if (c.ld(work, CharacterWork::yspeed) >= 1) {
      set_ex_check(c, work, 0);
      EndtoAction(c, work, follow_up(c, work) != 0 ? kHW1Air : ACT_DROP);
    }
  }
  // Jump control runs on every field, including the first and the field of the switch.
  SetJumpControl(c, work);
}

void FAAct_HW1g(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // The last link: it clears the flag on its first field and drops at its animation's end.
  if (first_field(c, work, 134)) clear_follow_up(c, work);
  SetJumpControl(c, work);
  EndtoAction(c, work, ACT_DROP);
}

// ---- Item tosses, the waiting state, the dives ----------------------------------------------------

// The item comes from a create command of the animation (SetActFANG picks it).
void FAAct_HW5_IROIRONAGE(Core& c, uint32_t work) { plain(c, work, 96, ACT_STAND); }
// Animation 200 (0xC8), standing at its end like HW5.
void FAAct_SHW2_IROIRONAGE(Core& c, uint32_t work) { plain(c, work, 200, ACT_STAND); }

// The way into the waiting state, kept airborne until it reaches HW6_2.
void FAAct_HW6(Core& c, uint32_t work) { airborne_plain(c, work, 86, kHW6Wait); }

// Airborne to the ordinary checks, with exits of its own; down after 180 fields, or at once while the
// round is decided.
void FAAct_HW6_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  or_status(c, work, STATUS_AIRBORNE);
  first_field(c, work, 164);
  // The waiting state's own exit check, reinstalled on every field.
  set_ex_check(c, work, core_fn_addr(c, FAHW6CommandCheck));
  // The referee check comes after the timer, so a decided round overrides the wait on any field.
  TimetoAction(c, work, FA_ACT_HW6_DOWN, kWaitFields);
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) == kRefereeDecided) SetActNoNext(c, work, FA_ACT_HW6_DOWN);
}

// These side moves stay airborne and return to the waiting state; HW6_5 leaves it grounded and
// stands.
void FAAct_HW6_3(Core& c, uint32_t work) { airborne_plain(c, work, 165, kHW6Wait); }
void FAAct_HW6_4(Core& c, uint32_t work) { airborne_plain(c, work, 166, kHW6Wait); }
void FAAct_HW6_5(Core& c, uint32_t work) { grounded_plain(c, work, 167); }
void FAAct_HW6_KubiNobashi(Core& c, uint32_t work) { plain(c, work, 197, kHW6Wait); }
void FAAct_HW6_Flower(Core& c, uint32_t work) { plain(c, work, 198, kHW6Wait); }

// GMW1 plays into 0x5A, which is GMW2.
void FAAct_HW7_GMW1(Core& c, uint32_t work) { plain(c, work, 89, 0x5A); }
void FAAct_HW7_GMW2(Core& c, uint32_t work) {
  // GMW2 moves on to 0x5B (GMW3) once 40 fields have passed, by TimetoAction.
  landing(c, work, 90, -1);
  TimetoAction(c, work, 0x5B, 40);
}
// GMW3 and SGMW land into their landing acts' numbers (0x5C, 0x5F) with the ACT_ENTRY bit added.
void FAAct_HW7_GMW3(Core& c, uint32_t work) { landing(c, work, 91, ACT_ENTRY | 0x5C); }
void FAAct_HW7_GMWLand(Core& c, uint32_t work) { plain(c, work, 92, ACT_STAND); }
void FAAct_HW7_SGMW(Core& c, uint32_t work) { landing(c, work, 94, ACT_ENTRY | 0x5F); }
void FAAct_HW7_SGMWLand(Core& c, uint32_t work) { plain(c, work, 95, ACT_STAND); }

// ---- Teleports ------------------------------------------------------------------------------------

void FAAct_HW8a1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // Animation 123. The opponent's x is kept on the first field.
  if (first_field(c, work, 123)) store_foe_x(c, work);
  if (anime_ended(c, work)) {
    // HW8a1 lands in front: with the opponent at 100000, FA goes to 120000 facing 0 and to 80000
    // facing 1. It then goes on to 0x7C (HW8a2).
    const int32_t gap = c.ld(work, CharacterWork::direction) == 0 ? kTeleportGap : -kTeleportGap;
    c.st(work, CharacterWork::posx, stored_x(c, work) + gap);
  }
  EndtoAction(c, work, 0x7C);
}

// To the other side, turning round once: the mark keeps a second end of the animation from turning
// again.
void FAAct_HW8b1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (first_field(c, work, 123)) store_foe_x(c, work);
  if (anime_ended(c, work)) {
    // The gap has the opposite sign to HW8a1. Facing 0 with the opponent at 100000, FA goes to
    // 80000 and then turns to facing 1.
    const int32_t gap = c.ld(work, CharacterWork::direction) == 0 ? -kTeleportGap : kTeleportGap;
    c.st(work, CharacterWork::posx, stored_x(c, work) + gap);
    if (c.ld(work, CharacterWork::actflags) == 0) {
      c.st(work, CharacterWork::actflags, uint8_t(1));
      c.st(work, CharacterWork::direction, uint8_t(c.ld(work, CharacterWork::direction) ^ 1));
    }
  }
  EndtoAction(c, work, 0x7C);
}

void FAAct_HW8a2(Core& c, uint32_t work) { plain(c, work, 124, ACT_STAND); }

void FAAct_HW8c1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (first_field(c, work, 125)) store_foe_x(c, work);
  if (anime_ended(c, work)) {
    // At the end FA is put at height -65000 straight over the stored x and goes on to 0x7E
    // (HW8c2).
    c.st(work, CharacterWork::posy, kAboveHeight);
    c.st(work, CharacterWork::posx, stored_x(c, work));
  }
  EndtoAction(c, work, 0x7E);
}

void FAAct_HW8c2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  first_field(c, work, 126);
  // Touching the opponent, or landing through SetLandBreakActno, both lead to 0x7F (HW8c3).
  if (has(c, work, FA_TOUCHED)) SetActNoNext(c, work, 0x7F);
  SetLandBreakActno(c, work, 0x7F);
}
// HW8c3 lands into 0xC7, which is HW8cLand.
void FAAct_HW8c3(Core& c, uint32_t work) { landing(c, work, 127, 0xC7); }
void FAAct_HW8cLand(Core& c, uint32_t work) { plain(c, work, 199, ACT_STAND); }

// ---- The loop move, the air attack, the guard special -------------------------------------------

void FAAct_HW9(Core& c, uint32_t work) { loop_start(c, work, 122); }
// The Kick-counting start and the Slash-counting pass share one actwork count; each pass is its
// own act (0x80, 0xCE).
void FAAct_HW9_LOOP(Core& c, uint32_t work) { loop_pass(c, work, 128); }
void FAAct_HW9X(Core& c, uint32_t work) { loop_start(c, work, 205); }
void FAAct_HW9X_LOOP(Core& c, uint32_t work) { loop_pass(c, work, 206); }

// The loop move's failure act, grounded and standing at its end.
void FAAct_HW9Sippai(Core& c, uint32_t work) { grounded_plain(c, work, 190); }

void FAAct_SP1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  first_field(c, work, 109);
  // The bit is ORed in on every field, after the animation has been started.
  c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) | ATTACK_SP1);
  SetNormalBegin(c, work);
  const player_data_addr pd = player_data(c, work);
  // airkeep and glide are zeroed on every field. On landing the act turns into 0xBD, SP1Land.
  c.st(pd, PlayerData::airkeep, uint8_t(0));
  c.st(pd, PlayerData::glide, uint8_t(0));
  SetLandBreakActno(c, work, 0xBD);
}
void FAAct_SP1Land(Core& c, uint32_t work) { plain(c, work, 189, ACT_STAND); }

void FAAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // The shared guard-special act with FA's animation 156.
  act_guard_special(c, work, 156);
}

// ---- Throws -----------------------------------------------------------------------------------------

// While the mark is set FA rises by a fifth of its lift a field, up to the whole lift.
void FAAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // FA cannot be attacked, or attack, for the whole throw; the bit is ORed on every field.
  or_status(c, work, STATUS_NO_ATTACK);
  first_field(c, work, 142);
  if (c.ld(work, CharacterWork::actflags) != 0) {
    // The lift is read from FAThrowLifts at FA's own id column, not at the opponent's.
    const int32_t lift = c.ld(core_addr(c, brc_sym_FAThrowLifts), FAByIdActs::by_id.at(CHR_FA));
    const int32_t y = c.ld(work, CharacterWork::posy) - kLiftStep * lift;
    // Both values are negative, so max keeps the lower rise. posy never goes above -100 × lift.
    c.st(work, CharacterWork::posy, std::max(y, -kLiftTop * lift));
  }
  EndtoAction(c, work, 0x8F);
}

void FAAct_ThrowNAME(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  or_status(c, work, STATUS_NO_ATTACK);
  first_field(c, work, 143);
  if (c.ld(work, CharacterWork::actflags) != 0) {
    // The opponent's act is set once per mark: the mark is cleared right away, so later fields
    // skip this unless the animation marks again.
    SetFAThrowNAMEDamageActNo(c, foe_of(c, work));
    c.st(work, CharacterWork::actflags, uint8_t(0));
  }
  // Throw, then ThrowNAME (0x8F), then ThrowJUMP (0x90), then ThrowKETSU (0x91) on landing.
  EndtoAction(c, work, 0x90);
}

void FAAct_ThrowJUMP(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  or_status(c, work, STATUS_NO_ATTACK);
  first_field(c, work, 144);
  SetLandBreakActno(c, work, 0x91);
}

// Only starts animation 145. No exit of its own is called here.
void FAAct_ThrowKETSU(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  first_field(c, work, 145);
}

void SetFAThrowNAMEDamageActNo(Core& c, uint32_t work) {
  // A zero work address does nothing, so a missing opponent leaves no act set.
  if (work == 0) return;
  // Row 11 of the throw victims' table, read at the column of the victim's idno.
  const uint32_t row = ThrowVictimActs::row.at(kSecondThrowRow).in(core_addr(c, brc_sym_ThrowVictimActs));
  const int16_t act = int16_t(c.ld(row, ThrowVictimRow::by_id.at(c.ld(work, CharacterWork::idno))));
  SetActNoNext(c, work, act);
}

// ---- The super -----------------------------------------------------------------------------------

void FAActSHWCheck(Core& c, uint32_t work) {
  // Installs the catch interrupt as FA's hit callback, the same one SHW1_1 reinstalls on every
  // field.
  c.st(player_data(c, work), PlayerData::hitcallback, core_fn_addr(c, FA_SHW_InterruptProc));
}

// The outcome is drawn on the first field, before anything is caught.
void FAAct_SHW1_1(Core& c, uint32_t work) {
  // The reseed comes first, so in a replay the draw below uses the reseeded generator.
  replay_reseed(c);
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  c.st(player_data(c, work), PlayerData::hitcallback, core_fn_addr(c, FA_SHW_InterruptProc));
  if (first_field(c, work, 105)) {
    c.st(work, CharacterWork::stopkind, uint8_t(0));
    const int32_t draw = Random(c);
    // draw & 3 gives 0 to 3, the index into kOutcomeActs. For example a draw of 0x1F gives 3,
    // which is 0x9B, SHW1_3d.
    c.st(player_data(c, work), FA_OUTCOME, uint8_t(draw & 3));
  }
  // A touch without a catch means no lock was set, so the super goes to its return act. At the
  // animation's end it goes there too.
  if (has(c, work, FA_TOUCHED) && (c.ld(work, CharacterWork::status) & STATUS_LOCKED) == 0)
    SetActNoNext(c, work, FA_ACT_SUPER_RETURN);
  EndtoAction(c, work, FA_ACT_SUPER_RETURN);
}

int32_t FA_SHW_InterruptProc(Core& c, uint32_t work) {
  // Returning 0 turns the catch down: outside the fighting state, or when the opponent's status is
  // already decided.
  if (!fighting(c)) return 0;
  const work_addr foe = foe_of(c, work);
  if (c.ld(foe, CharacterWork::status) & STATUS_DECIDED) return 0;
  if (c.ld(foe, CharacterWork::status) & STATUS_DOWN) {
    const player_data_addr fpd = c.ld(foe, CharacterWork::player);
    // Only a downed opponent loses guardpoint, in steps of 64 down to -128.
    const int32_t counter = c.ld(fpd, PlayerData::guardpoint) - kGuardCounterStep;
    c.st(fpd, PlayerData::guardpoint, int16_t(std::max<int32_t>(counter, kGuardCounterFloor)));
  }
  // The caught act comes from kCatchActs at the opponent's idno. For example, an opponent with id
  // 3 is put into act 145.
  const uint16_t caught = c.ld(brc_sym_FACatchActs, kCatchAct.at(c.ld(foe, CharacterWork::idno)));
  // The opponent's speeds, hit stop and damage flag are cleared with the act change, so the catch
  // starts from rest.
  SetActNo(c, foe, caught);
  c.st(foe, CharacterWork::hitstop, uint8_t(0));
  c.st(foe, CharacterWork::xspeed, 0);
  c.st(foe, CharacterWork::yspeed, 0);
  c.st(foe, CharacterWork::damageflag, uint8_t(0));
  or_status(c, foe, kCaughtStatus);
  OrScreenFlag(c, kScreenSuper);
  SetFlash(c, kCatchFlash, kFlashCode);
  // FA jumps straight into its catch act with no hit stop and stays locked. Returning 1 tells the
  // caller the catch was taken.
  SetActNo(c, work, FA_ACT_CATCH);
  OrScreenFlag(c, kScreenSuper);
  c.st(work, CharacterWork::hitstop, uint8_t(0));
  or_status(c, work, STATUS_LOCKED);
  return 1;
}

// Four boxes for the opponent to pick from; past 120 fields the generator picks, every field, and the
// outcome becomes 1.
void FAAct_SHW1_2(Core& c, uint32_t work) {
  replay_reseed(c);
  act_prelude(c, work, false);
  super_screen(c, work);
  const player_data_addr pd = player_data(c, work);
  // Animation 137 (0x89). The choice starts at 0 and four boxes are made once.
  if (first_field(c, work, 137)) {
    c.st(pd, FA_BOX_CHOICE, uint8_t(0));
    const int32_t camera = c.ld_s32(core_addr(c, brc_sym_camera_x));
    guest_frame param(c, EffectCreateParam::bytes, true);
    for (int16_t k = 0; k < 4; ++k) {
      c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT | EFFECT_ACTWORK));
      // Box k sits at camera - 22000 + FA_BOX_GAP × k and has k in its actwork, so each box knows
      // its slot.
      c.st(param.addr(), EffectCreateParam::x, camera + kBoxFirst + FA_BOX_GAP * k);
      c.st(param.addr(), EffectCreateParam::y, kBoxY);
      c.st(param.addr(), EffectCreateParam::act, kBoxAct);
      c.st(param.addr(), EffectCreateParam::actwork, k);
      EffectCreate(c, work, FA_KIND_BOX, param.addr());
    }
  } else {
    if (c.ld(work, CharacterWork::acttime) > kRouletteFields) {
      const int32_t draw = Random(c);
      // draw & 3 + 1 gives a choice of 1 to 4. The outcome is forced to 1 (SHW1_3b) whatever
      // SHW1_1 drew.
      c.st(pd, FA_BOX_CHOICE, uint8_t((draw & 3) + 1));
      c.st(pd, FA_OUTCOME, uint8_t(1));
    }
    if (c.ld(pd, FA_BOX_CHOICE) != 0) {
      // Which box was picked does not change the act; only FA_OUTCOME picks it. A pick made on one
      // field is acted on at the next one.
      EndtoAction(c, work, c.ld(brc_sym_FAOutcomeActs, kOutcomeAct.at(c.ld(pd, FA_OUTCOME))));
    } else {
      const work_addr foe = foe_of(c, work);
      // The opponent's presses pick the boxes 1 to 4. When several buttons trigger on one field,
      // the later one in this order wins.
      constexpr row_test kPicks[] = {IsTrgAndOffPunch, IsTrgAndOffKick, IsTrgAndOffSlash, IsTrgAndOffHighSlash};
      for (uint8_t k = 0; k < 4; ++k)
        if (kPicks[k](c, foe) != 0) c.st(pd, FA_BOX_CHOICE, uint8_t(k + 1));
    }
  }
  // FA is locked on every field of the roulette, including the first.
  or_status(c, work, STATUS_LOCKED);
}

// Outcomes 0 to 2 differ only in their animation.
void FAAct_SHW1_3a(Core& c, uint32_t work) { outcome_act(c, work, 106); }
void FAAct_SHW1_3b(Core& c, uint32_t work) { outcome_act(c, work, 152); }
void FAAct_SHW1_3c(Core& c, uint32_t work) { outcome_act(c, work, 153); }

// Outcome 3: on each marked field an item falls on the opponent, and the opponent is let go.
void FAAct_SHW1_3d(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  super_screen(c, work);
  first_field(c, work, 155);
  if (c.ld(work, CharacterWork::actflags) != 0) {
    const work_addr foe = foe_of(c, work);
    // Each marked field makes another item at FA's place with the opponent as its parent. The
    // opponent's next act becomes stand and its airborne bit is dropped.
    item_at(c, foe, kItemOnFoe, c.ld(work, CharacterWork::posx), c.ld(work, CharacterWork::posy));
    c.st(foe, CharacterWork::nextact, ACT_STAND);
    clear_status(c, foe, STATUS_AIRBORNE);
    clear_status(c, work, STATUS_LOCKED);
  } else {
    // Between marks FA stays locked. The lock is only dropped on marked fields.
    or_status(c, work, STATUS_LOCKED);
  }
  EndtoStand(c, work);
}

// RTNa goes on to FA_ACT_SUPER_RETURN, while RTNb stands.
void FAAct_SHW1_RTNa(Core& c, uint32_t work) { plain(c, work, 107, FA_ACT_SUPER_RETURN); }
void FAAct_SHW1_RTNb(Core& c, uint32_t work) { plain(c, work, 108, ACT_STAND); }

// ---- The instant kill ----------------------------------------------------------------------------

void FAAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // The shared overkill-mode act with animation 99.
  act_overkill_mode(c, work, 99, 0);
}

void FAAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // The stop kind is zeroed only when the start helper reports its start.
  if (act_itigeki_start(c, work, 102)) c.st(work, CharacterWork::stopkind, uint8_t(0));
  if (has(c, work, FA_HIT)) {
    SetFlash(c, 1, kFlashCode);
    // On a hit FA turns invincible and is sent on to the kill hit. The opponent's next act comes
    // from DmpByFAEndActs at its idno.
    c.st(player_data(c, work), PlayerData::invincible, kInvincible);
    SetActNoNext(c, work, kKillHit);
    const work_addr foe = foe_of(c, work);
    const uint32_t victims = core_addr(c, brc_sym_DmpByFAEndActs);
    SetActNoNext(c, foe, int16_t(c.ld(victims, DmpByFAEndActs::act.at(c.ld(foe, CharacterWork::idno)))));
  }
  // Without a hit the animation's end leads to 0x67, KILL_Back.
  EndtoAction(c, work, kKillMiss);
}

void FAAct_ITIGEKI_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  super_screen(c, work);
  const work_addr foe = foe_of(c, work);
  or_status(c, foe, STATUS_LOCKED);
  // FA's x is snapped to the opponent's on every field, so the dive stays over it.
  c.st(work, CharacterWork::posx, c.ld(foe, CharacterWork::posx));
  SetJumpControl(c, work);
  if (first_field(c, work, 104)) {
    c.st(work, CharacterWork::posy, kAboveHeight);
    const uint32_t param = c.ld(work, CharacterWork::hitparam);
    // The hit record gets FADamInt_Die as its damage interrupt, once on the first field and only
    // when a hitparam exists.
    if (param != 0) c.st(param, HitParam::damint, core_fn_addr(c, FADamInt_Die));
  }
  // A hit moves FA on to 0x64, ITIGEKI_2.
  if (has(c, work, FA_HIT)) SetActNoNext(c, work, kKillDive);
}

// Turns a quarter turn on three fields in four.
void FAAct_ITIGEKI_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  super_screen(c, work);
  or_status(c, foe_of(c, work), STATUS_LOCKED);
  or_status(c, work, STATUS_LOCKED);
  first_field(c, work, 100);
  // The low two bits of the field counter are zero on one field in four. With counter values 4 to
  // 7, the turn happens on 5, 6 and 7.
  if ((c.ld_u32(core_addr(c, brc_sym_field_counter)) & 3) != 0)
    c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + kKillTurn));
  // Landing leads to 0x65, ITIGEKI_3.
  SetLandBreakActno(c, work, 0x65);
}

void FAAct_ITIGEKI_3(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  const work_addr foe = foe_of(c, work);
  c.st(foe, CharacterWork::yspeed, 0);
  // The opponent is stopped vertically and held with its animation skipped until ITIGEKI_4 (0xA1).
  or_status(c, foe, STATUS_SKIP_ANIME | STATUS_LOCKED);
  first_field(c, work, 101);
  EndtoAction(c, work, 0xA1);
}

// When the mark arrives, two items: one on FA's place for the opponent, one on the opponent's place
// for FA; then both sides are free again.
void FAAct_ITIGEKI_4(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  const work_addr foe = foe_of(c, work);
  c.st(foe, CharacterWork::yspeed, 0);
  or_status(c, foe, STATUS_SKIP_ANIME);
  first_field(c, work, 161);
  // Mark 1 makes the items once and sets the mark to 2, so later fields skip it. Mark 0 keeps both
  // sides locked. A mark of 2 leaves both statuses as they are.
  const uint8_t mark = c.ld(work, CharacterWork::actflags);
  if (mark == 1) {
    c.st(work, CharacterWork::actflags, uint8_t(2));
    // The opponent is the parent of the item at FA's place, and FA is the parent of the item at
    // the opponent's place.
    item_at(c, foe, kItemKillFA, c.ld(work, CharacterWork::posx), c.ld(work, CharacterWork::posy));
    item_at(c, work, kItemKillFoe, c.ld(foe, CharacterWork::posx), c.ld(foe, CharacterWork::posy));
    clear_status(c, work, STATUS_LOCKED);
    clear_status(c, foe, STATUS_LOCKED);
  } else if (mark == 0) {
    or_status(c, work, STATUS_LOCKED);
    or_status(c, foe, STATUS_LOCKED);
  }
  EndtoStand(c, work);
}

void FAAct_KILL_Back(Core& c, uint32_t work) { plain(c, work, 103, ACT_STAND); }

int32_t FADamInt_Die(Core& c, uint32_t work, uint32_t record, uint32_t, int32_t) {
  // Runs on the side hit by the kill dive: the side is locked, damaged, and sent to its by-id act
  // from FAKillHitActs with ACT_KEEP_DAMAGED.
  or_status(c, work, kCaughtStatus);
  const int16_t act = by_id(c, core_addr(c, brc_sym_FAKillHitActs), work);
  SetActNoNext(c, work, act | ACT_KEEP_DAMAGED);
  const uint32_t flags = c.ld(record, AttackAttr::animeflags);
  // The hit is requested with the record's animation flags and level word. The damage flag is then
  // cleared, and 1 is returned.
  const int16_t level = c.ld(record, kHitLevel);
  RequestHit(c, work, flags, level, 0);
  c.st(work, CharacterWork::damageflag, uint8_t(0));
  return 1;
}

// ---- Entries, wins, the loss, taunts, walks --------------------------------------------------------

void FAAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // The shared entry pose with animation 84; EntryA_2 ends the entry with 85.
  act_entry_pose(c, work, 84);
}
void FAAct_EntryA_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 85);
}

// Rises out of the screen on its first field and hangs there.
void FAAct_EntryB_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  OrScreenFlag(c, kScreenEntry);
  SetJumpControl(c, work);
  // By facing, animation 87 or its mirrored drawing 193 is used, as for each B entry act.
  if (first_field(c, work, by_facing(c, work, 87, 193))) {
    c.st(work, CharacterWork::yspeed, kEntryRise);
  } else {
    c.st(work, CharacterWork::xspeed, 0);
    c.st(work, CharacterWork::yspeed, 0);
  }
  // Gravity is zeroed on every field, so once the speeds are cleared FA hangs in place.
  c.st(work, CharacterWork::gravity, 0);
}

// Sways about the x it began at, 120 pixels either way. The angle runs below 0 at once facing 1
// (and past 65535 in time facing 0): the sine is read at the angle's low 16 bits, the same turn.
void FAAct_EntryB_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  OrScreenFlag(c, kScreenEntry);
  if (first_field(c, work, by_facing(c, work, 88, 194)))
    c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::posx)));
  const int32_t angle = c.ld(work, FA_SWAY_ANGLE);
  // The sway offset is the sine of the angle's low 16 bits times kSwayReach. The x is the centre
  // plus that offset.
  const ee_f32 sway = nlSin(c, angle & 0xFFFF) * kSwayReach;
  const ee_f32 x = ee_fpu_cvt_s_w(c.ld(work, CharacterWork::actwork)) + sway;
  c.st(work, CharacterWork::posx, ee_fpu_cvt_w_s(x));
  // Facing 0 turns forward and facing 1 turns back. Landing ends the act into 0x6E, EntryB_3.
  c.st(work, FA_SWAY_ANGLE, angle + (c.ld(work, CharacterWork::direction) == 0 ? kSwayStep : -kSwayStep));
  SetLandBreakActno(c, work, 0x6E);
}

void FAAct_EntryB_3(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  OrScreenFlag(c, kScreenEntry);
  if (first_field(c, work, by_facing(c, work, 110, 195)))
    c.st(work, CharacterWork::posx, by_facing(c, work, kEntryThirdX, -kEntryThirdX));
  EndtoStand(c, work);
}

void FAAct_WinA(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 83);
}
void FAAct_WinB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // WinB sets its own screen bit and the win flag on every field, keeps jump control and ends into
  // the demo.
  OrScreenFlag(c, kScreenWinB);
  SetWinActFlag(c, work);
  SetJumpControl(c, work);
  first_field(c, work, 154);
  EndtoDemo(c, work);
}
void FAAct_WinC(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 187);
}
void FAAct_AFR_Win(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 172);
}
void FAAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}

// Taunts 1 and 4 are EXCITE and 2 and 3 are RESPECT, each with its own animation.
void FAAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 80, taunt_kind::EXCITE); }
void FAAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 82, taunt_kind::EXCITE); }
void FAAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 81, taunt_kind::RESPECT); }
void FAAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 186, taunt_kind::RESPECT); }

// The crouched walks use the common acts unchanged.
void FAAct_SitForwardWalk(Core& c, uint32_t work) { CmnAct_SitForwardWalk(c, work); }
void FAAct_SitBackWalk(Core& c, uint32_t work) { CmnAct_SitBackWalk(c, work); }

namespace {
// FA's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_FA, {"FAActionTable"}};
// Each function is registered under its kind: the acts as ActFn, the catch as CheckFn and
// FADamInt_Die as InterruptFn. The core_fn_addr calls above resolve through this list.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, FAAct_HW1, 0),             CORE_FN_AS(ActFn, FAAct_HW1b, 0),
    CORE_FN_AS(ActFn, FAAct_HW1c, 0),            CORE_FN_AS(ActFn, FAAct_HW1d, 0),
    CORE_FN_AS(ActFn, FAAct_HW1e, 0),            CORE_FN_AS(ActFn, FAAct_HW1f, 0),
    CORE_FN_AS(ActFn, FAAct_HW1g, 0),            CORE_FN_AS(ActFn, FAAct_HW5_IROIRONAGE, 0),
    CORE_FN_AS(ActFn, FAAct_SHW2_IROIRONAGE, 0), CORE_FN_AS(ActFn, FAAct_HW6, 0),
    CORE_FN_AS(ActFn, FAAct_HW6_2, 0),           CORE_FN_AS(ActFn, FAAct_HW6_3, 0),
    CORE_FN_AS(ActFn, FAAct_HW6_4, 0),           CORE_FN_AS(ActFn, FAAct_HW6_5, 0),
    CORE_FN_AS(ActFn, FAAct_HW6_KubiNobashi, 0), CORE_FN_AS(ActFn, FAAct_HW6_Flower, 0),
    CORE_FN_AS(ActFn, FAAct_HW7_GMW1, 0),        CORE_FN_AS(ActFn, FAAct_HW7_GMW2, 0),
    CORE_FN_AS(ActFn, FAAct_HW7_GMW3, 0),        CORE_FN_AS(ActFn, FAAct_HW7_GMWLand, 0),
    CORE_FN_AS(ActFn, FAAct_HW7_SGMW, 0),        CORE_FN_AS(ActFn, FAAct_HW7_SGMWLand, 0),
    CORE_FN_AS(ActFn, FAAct_HW8a1, 0),           CORE_FN_AS(ActFn, FAAct_HW8b1, 0),
    CORE_FN_AS(ActFn, FAAct_HW8a2, 0),           CORE_FN_AS(ActFn, FAAct_HW8c1, 0),
    CORE_FN_AS(ActFn, FAAct_HW8c2, 0),           CORE_FN_AS(ActFn, FAAct_HW8c3, 0),
    CORE_FN_AS(ActFn, FAAct_HW8cLand, 0),        CORE_FN_AS(ActFn, FAAct_HW9, 0),
    CORE_FN_AS(ActFn, FAAct_HW9_LOOP, 0),        CORE_FN_AS(ActFn, FAAct_HW9X, 0),
    CORE_FN_AS(ActFn, FAAct_HW9X_LOOP, 0),       CORE_FN_AS(ActFn, FAAct_HW9Sippai, 0),
    CORE_FN_AS(ActFn, FAAct_SP1, 0),             CORE_FN_AS(ActFn, FAAct_SP1Land, 0),
    CORE_FN_AS(ActFn, FAAct_DA1, 0),             CORE_FN_AS(ActFn, FAAct_Throw, 0),
    CORE_FN_AS(ActFn, FAAct_ThrowNAME, 0),       CORE_FN_AS(ActFn, FAAct_ThrowJUMP, 0),
    CORE_FN_AS(ActFn, FAAct_ThrowKETSU, 0),      CORE_FN_AS(ActFn, FAActSHWCheck, 0),
    CORE_FN_AS(ActFn, FAAct_SHW1_1, 0),          CORE_FN_AS(ActFn, FAAct_SHW1_2, 0),
    CORE_FN_AS(ActFn, FAAct_SHW1_3a, 0),         CORE_FN_AS(ActFn, FAAct_SHW1_3b, 0),
    CORE_FN_AS(ActFn, FAAct_SHW1_3c, 0),         CORE_FN_AS(ActFn, FAAct_SHW1_3d, 0),
    CORE_FN_AS(ActFn, FAAct_SHW1_RTNa, 0),       CORE_FN_AS(ActFn, FAAct_SHW1_RTNb, 0),
    CORE_FN_AS(CheckFn, FA_SHW_InterruptProc, 0), CORE_FN_AS(ActFn, FAAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, FAAct_ITIGEKI, 0),         CORE_FN_AS(ActFn, FAAct_ITIGEKI_1, 0),
    CORE_FN_AS(ActFn, FAAct_ITIGEKI_2, 0),       CORE_FN_AS(ActFn, FAAct_ITIGEKI_3, 0),
    CORE_FN_AS(ActFn, FAAct_ITIGEKI_4, 0),       CORE_FN_AS(ActFn, FAAct_KILL_Back, 0),
    CORE_FN_AS(InterruptFn, FADamInt_Die, 0),    CORE_FN_AS(ActFn, SetFAThrowNAMEDamageActNo, 0),
    CORE_FN_AS(ActFn, FAAct_EntryA_1, 0),        CORE_FN_AS(ActFn, FAAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, FAAct_EntryB_1, 0),        CORE_FN_AS(ActFn, FAAct_EntryB_2, 0),
    CORE_FN_AS(ActFn, FAAct_EntryB_3, 0),        CORE_FN_AS(ActFn, FAAct_WinA, 0),
    CORE_FN_AS(ActFn, FAAct_WinB, 0),            CORE_FN_AS(ActFn, FAAct_WinC, 0),
    CORE_FN_AS(ActFn, FAAct_AFR_Win, 0),         CORE_FN_AS(ActFn, FAAct_Lose, 0),
    CORE_FN_AS(ActFn, FAAct_LongHair1, 0),       CORE_FN_AS(ActFn, FAAct_LongHair2, 0),
    CORE_FN_AS(ActFn, FAAct_LongHair3, 0),       CORE_FN_AS(ActFn, FAAct_LongHair4, 0),
    CORE_FN_AS(ActFn, FAAct_SitForwardWalk, 0),  CORE_FN_AS(ActFn, FAAct_SitBackWalk, 0),
};
// The entries of FA's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits. Each
// act plays the animation of its number.
constexpr core_act kActs[] = {
    {0x50, FAAct_LongHair1},      {0x51, FAAct_LongHair2},      {0x52, FAAct_LongHair4},
    {0x53, FAAct_WinA},           {0x54, FAAct_EntryA_1},       {0x55, FAAct_EntryA_2},
    {0x56, FAAct_HW6},            {0x57, FAAct_EntryB_1},       {0x58, FAAct_EntryB_2},
    {0x59, FAAct_HW7_GMW1},       {0x5A, FAAct_HW7_GMW2},       {0x5B, FAAct_HW7_GMW3},
    {0x5C, FAAct_HW7_GMWLand},    {0x5E, FAAct_HW7_SGMW},       {0x5F, FAAct_HW7_SGMWLand},
    {0x60, FAAct_HW5_IROIRONAGE}, {0x63, FAAct_OVERKILLMODE},   {0x64, FAAct_ITIGEKI_2},
    {0x65, FAAct_ITIGEKI_3},      {0x66, FAAct_ITIGEKI},        {0x67, FAAct_KILL_Back},
    {0x68, FAAct_ITIGEKI_1},      {0x69, FAAct_SHW1_1},         {0x6A, FAAct_SHW1_3a},
    {0x6B, FAAct_SHW1_RTNa},      {0x6C, FAAct_SHW1_RTNb},      {0x6D, FAAct_SP1},
    {0x6E, FAAct_EntryB_3},       {0x79, FAAct_HW1},            {0x7A, FAAct_HW9},
    {0x7B, FAAct_HW8a1},          {0x7C, FAAct_HW8a2},          {0x7D, FAAct_HW8c1},
    {0x7E, FAAct_HW8c2},          {0x7F, FAAct_HW8c3},          {0x80, FAAct_HW9_LOOP},
    {0x81, FAAct_HW1c},           {0x82, FAAct_HW1d},           {0x83, FAAct_HW1b},
    {0x84, FAAct_HW1e},           {0x85, FAAct_HW1f},           {0x86, FAAct_HW1g},
    {0x89, FAAct_SHW1_2},         {0x8E, FAAct_Throw},          {0x8F, FAAct_ThrowNAME},
    {0x90, FAAct_ThrowJUMP},      {0x91, FAAct_ThrowKETSU},     {0x98, FAAct_SHW1_3b},
    {0x99, FAAct_SHW1_3c},        {0x9A, FAAct_WinB},           {0x9B, FAAct_SHW1_3d},
    {0x9C, FAAct_DA1},            {0xA1, FAAct_ITIGEKI_4},      {0xA4, FAAct_HW6_2},
    {0xA5, FAAct_HW6_3},          {0xA6, FAAct_HW6_4},          {0xA7, FAAct_HW6_5},
    {0xA8, FAAct_HW8b1},          {0xAC, FAAct_AFR_Win},        {0xBA, FAAct_LongHair3},
    {0xBB, FAAct_WinC},           {0xBD, FAAct_SP1Land},        {0xBE, FAAct_HW9Sippai},
    {0xC5, FAAct_HW6_KubiNobashi}, {0xC6, FAAct_HW6_Flower},    {0xC7, FAAct_HW8cLand},
    {0xC8, FAAct_SHW2_IROIRONAGE}, {0xCD, FAAct_HW9X},          {0xCE, FAAct_HW9X_LOOP},
};
// A single act table under the name used in FA's directory word.
const core_act_table kActTables[] = {{"FAActionTable", kActs}};
// Besides the directory word, the two byte tables are placed at the symbols the super reads them
// from.
const core_data kData[] = {kActDirectoryWord.data(), {brc_sym_FACatchActs, kCatchActBytes.data(), uint32_t(kCatchActBytes.size())}, {brc_sym_FAOutcomeActs, kOutcomeActBytes.data(), uint32_t(kOutcomeActBytes.size())}};
}  // namespace
// The exported views of the functions, act tables and data, for the engine's loaders.
const std::span<const core_fn_def> brc_fns_fa_acts = kFunctions;
const std::span<const core_act_table> brc_acts_fa_acts = kActTables;
const std::span<const core_data> brc_data_fa_acts = kData;
