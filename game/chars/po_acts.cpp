// PO's acts of the common families: its own dash and braking, the four taunts, the entries, the throw,
// the wins and the loss, the guard special, the instant-kill mode, the kill and its finishing punch
// (with the setter the kill plants to start it when the first blow connects).
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/movement.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/battle/screen.h"
#include "game/battle/tension.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/po.h"
#include "game/draw/play_param.h"
#include "game/system/rows/sound_effects.h"
#include "game/battle/sound_effects.h"

namespace {

// Stored into `cancelflags` on every dash field, so the mask holds for the whole run rather than
// only the first field.
constexpr uint32_t kCancelDash = 0xE04F;
// The braking's mask while `acttime` is below kBrakeHeld: at acttime 0, 1 and 2 PO keeps this one,
// and from 3 on kCancelBraked replaces it.
constexpr uint32_t kCancelBrake = 0xE00F;
constexpr uint32_t kCancelBraked = 0xC00F;
constexpr int16_t kBrakeHeld = 3;      // fields the braking keeps the dash's mask
constexpr int16_t kBrakeFields = 9;    // the braking stands once `acttime` is past this
// ORed into the screen flags on every field of each of the three first-entry acts.
constexpr int32_t kEntryScreen = 0xE0;
constexpr int32_t kEntryLeap = 50000;  // the first entry's one-field jump, back and up
// The second entry's speed on both axes each field: x through GetXMove, so it follows PO's facing,
// and y downward, with gravity held at 0 so the drift stays constant.
constexpr int32_t kEntryDrift = 2000;
// Both the act the drift breaks into on landing and the number passed to act_entry_end; kActs maps
// 104 to POAct_EntryA_3, so the landing enters that act.
constexpr int32_t kEntryLand = 104;
// The constants below pin the opponent during the finishing punch and mark PO's status and
// invincibility once the punch starts.
constexpr int32_t kPunchScreen = 0x400C;
constexpr int32_t kPunchFoeY = -103000;
constexpr int32_t kPunchFoeYSpeed = 4000;
constexpr int32_t kPunchFoeAhead = 40000;
constexpr uint32_t kPunchStatus = 0x40000000;
constexpr uint8_t kPunchInvincible = 255;

// Reads the status and ORs `bits` into it, so any bits already set stay set.
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
// True when SetChangeFrameAnime answers nonzero; callers use it to run one-time work such as the
// dash sound and the entry leap.
bool first_field(Core& c, uint32_t work, int32_t anime) { return SetChangeFrameAnime(c, work, anime) != 0; }

void win_pose(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_win(c, work, anime);
}

}  // namespace

// Each field this sets the cancel mask, adds the no-attack bit, and takes the dash speed from the
// play parameter again, so a changed parameter applies mid-dash.
void POAct_Dash(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, kCancelDash);
  or_status(c, work, STATUS_NO_ATTACK);
  if (first_field(c, work, 14)) ReqCmnSE_Dash(c, work);
  const int32_t speed = work_play_value(c, work, PLAY_PARAM_DASH);
  SetDashXSpeed(c, work, speed);
  Add_TensionVal_atMove(c, work);
  // Ends in the first interrupt pass that finds PO on the ground.
  SetLandBreakActno(c, work, PO_ACT_REDUCE);
}

// Example: at acttime 0 to 2 the mask is kCancelBrake, then kCancelBraked; xspeed is zeroed each
// field, and at acttime 10 (past kBrakeFields) the act moves to standing.
void POAct_Reduce(Core& c, uint32_t work) {
  const bool held = c.ld(work, CharacterWork::acttime) < kBrakeHeld;
  c.st(work, CharacterWork::cancelflags, held ? kCancelBrake : kCancelBraked);
  if (first_field(c, work, PO_ACT_REDUCE)) {
    const uint16_t idno = c.ld(work, CharacterWork::idno);
    // The back-step sound comes from the shared table row for this idno; a 0 entry plays nothing.
    const uint8_t sound = c.ld(core_addr(c, brc_sym_se_tables), SeTables::back_step.at(idno));
    if (sound != 0) sound_request(c, sound);
  }
  c.st(work, CharacterWork::xspeed, 0);
  if (c.ld(work, CharacterWork::acttime) > kBrakeFields) SetActNoNext(c, work, ACT_STAND);
}

void POAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 80, taunt_kind::EXCITE); }
void POAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 82, taunt_kind::RESPECT); }
void POAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 160, taunt_kind::EXCITE); }
void POAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 161, taunt_kind::RESPECT); }

// The first entry leaps 500 pixels back and up in its first field and hangs there.
void POAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  OrScreenFlag(c, kEntryScreen);
  // GetXMove is evaluated on every field, but its result is used only on the first; on later
  // fields both speeds and gravity are zero.
  SetJumpControl(c, work);
  const bool first = first_field(c, work, 81);
  const int32_t back = GetXMove(c, work, -kEntryLeap);
  c.st(work, CharacterWork::xspeed, first ? back : 0);
  c.st(work, CharacterWork::yspeed, first ? -kEntryLeap : 0);
  c.st(work, CharacterWork::gravity, 0);
}
// The drift has no end of its own; only the landing break leaves it.
void POAct_EntryA_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  OrScreenFlag(c, kEntryScreen);
  first_field(c, work, 83);
  c.st(work, CharacterWork::xspeed, GetXMove(c, work, kEntryDrift));
  c.st(work, CharacterWork::yspeed, kEntryDrift);
  c.st(work, CharacterWork::gravity, 0);
  SetLandBreakActno(c, work, kEntryLand);
}
void POAct_EntryA_3(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  OrScreenFlag(c, kEntryScreen);
  act_entry_end(c, work, kEntryLand);
}
// Like every act in this file, these call act_prelude(false) before the shared helper does the
// act's work.
void POAct_EntryB_1(Core& c, uint32_t work) { act_prelude(c, work, false); act_entry_pose(c, work, 105); }
void POAct_EntryB_2(Core& c, uint32_t work) { act_prelude(c, work, false); act_entry_end(c, work, 106); }

void POAct_Throw(Core& c, uint32_t work) { act_prelude(c, work, false); act_throw(c, work, 84); }

void POAct_WinA(Core& c, uint32_t work) { win_pose(c, work, 112); }
void POAct_WinB(Core& c, uint32_t work) { win_pose(c, work, 113); }
void POAct_WinC(Core& c, uint32_t work) { win_pose(c, work, 168); }
void POAct_Lose(Core& c, uint32_t work) { act_prelude(c, work, false); act_lose(c, work); }

void POAct_DA1(Core& c, uint32_t work) { act_prelude(c, work, false); act_guard_special(c, work, 148); }

void POAct_OVERKILLMODE(Core& c, uint32_t work) { act_prelude(c, work, false); act_overkill_mode(c, work, 149, 0); }

// `first` is captured before act_itigeki runs, so anything that call does to `animestate` cannot
// change whether the callback is planted.
void POAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  const bool first = (c.ld(work, CharacterWork::animestate) & ANIME_NEW_ACT) != 0;
  act_itigeki(c, work, PO_ACT_ITIGEKI, 0, ACT_STAND);
  // The blow's connection starts the finishing punch.
  if (first) c.st(player_data(c, work), PlayerData::hitcallback, core_fn_addr(c, SetPOITIGEKIPunch));
}

void POAct_ITIGEKIPunch(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  const work_addr foe = c.ld(player_data(c, work), PlayerData::enemy);
  // Until the animation ends, every field raises the punch's screen flags and calls SetAnten
  // again.
  if (IsActEnd(c, work) == 0) {
    OrScreenFlag(c, kPunchScreen);
    SetAnten(c, work, 0);
  }
  first_field(c, work, PO_ACT_ITIGEKI_PUNCH);
  // While the animation marks the blow the opponent hangs in front of PO, unable to recover.
  if (c.ld(work, CharacterWork::actflags) != 0) {
    // These stores repeat on every field the animation's flags are nonzero, so the opponent is
    // reset to y -103000 and 40000 ahead of PO (facing-adjusted) each field, and its yspeed of
    // 4000 never carries it away.
    c.st(foe, CharacterWork::yspeed, kPunchFoeYSpeed);
    c.st(foe, CharacterWork::posy, kPunchFoeY);
    c.st(foe, CharacterWork::gravity, 0);
    c.st(foe, CharacterWork::xspeed, 0);
    const int32_t ahead = GetXMove(c, work, kPunchFoeAhead);
    c.st(foe, CharacterWork::posx, c.ld(work, CharacterWork::posx) + ahead);
    // A downtime of -1 on the opponent's player data keeps it from recovering while held.
    c.st(c.ld(foe, CharacterWork::player), PlayerData::downtime, int16_t(-1));
  }
  EndtoDemo(c, work);
  or_status(c, work, kPunchStatus);
}

// If neither super-used flag is set, the punch is queued in `nextact` during hitstop and started
// at once otherwise; the invincibility of 255 is set in every case, and the answer is always 0.
int32_t SetPOITIGEKIPunch(Core& c, uint32_t work) {
  if ((c.ld(work, CharacterWork::attackflags) & (ATTACK_SUPER_USED | ATTACK_SUPER_TOO_USED)) == 0) {
    if (c.ld(work, CharacterWork::hitstop) != 0) c.st(work, CharacterWork::nextact, PO_ACT_ITIGEKI_PUNCH);
    else SetActNo(c, work, PO_ACT_ITIGEKI_PUNCH);
  }
  c.st(player_data(c, work), PlayerData::invincible, kPunchInvincible);
  return 0;
}

namespace {
// PO's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_PO, {"POActionTable"}};
// Registers each function defined in this file: twenty acts as ActFn and the punch setter as
// CheckFn, because it is planted as a hit callback.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, POAct_Dash, 0),          CORE_FN_AS(ActFn, POAct_Reduce, 0),
    CORE_FN_AS(ActFn, POAct_LongHair1, 0),     CORE_FN_AS(ActFn, POAct_LongHair2, 0),
    CORE_FN_AS(ActFn, POAct_LongHair3, 0),     CORE_FN_AS(ActFn, POAct_LongHair4, 0),
    CORE_FN_AS(ActFn, POAct_EntryA_1, 0),      CORE_FN_AS(ActFn, POAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, POAct_EntryA_3, 0),      CORE_FN_AS(ActFn, POAct_EntryB_1, 0),
    CORE_FN_AS(ActFn, POAct_EntryB_2, 0),      CORE_FN_AS(ActFn, POAct_Throw, 0),
    CORE_FN_AS(ActFn, POAct_WinA, 0),          CORE_FN_AS(ActFn, POAct_WinB, 0),
    CORE_FN_AS(ActFn, POAct_WinC, 0),          CORE_FN_AS(ActFn, POAct_Lose, 0),
    CORE_FN_AS(ActFn, POAct_DA1, 0),           CORE_FN_AS(ActFn, POAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, POAct_ITIGEKI, 0),       CORE_FN_AS(ActFn, POAct_ITIGEKIPunch, 0),
    CORE_FN_AS(CheckFn, SetPOITIGEKIPunch, 0),
};
// The entries of PO's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {14, POAct_Dash}, {15, POAct_Reduce}, {80, POAct_LongHair1}, {81, POAct_EntryA_1}, {82, POAct_LongHair2},
    {83, POAct_EntryA_2}, {84, POAct_Throw}, {85, POAct_Hissatu_5}, {86, POAct_HISSATU_6_a},
    {87, POAct_HISSATU_6_b}, {88, POAct_HISSATU_6_c}, {89, POAct_HISSATU_6_a2}, {90, POAct_HISSATU_6_b2},
    {91, POAct_HISSATU_6_c2}, {104, POAct_EntryA_3}, {105, POAct_EntryB_1}, {106, POAct_EntryB_2},
    {107, POAct_SHW2_Punch1}, {108, POAct_SHW2_Punch1Back}, {109, POAct_SHW2_Punch2},
    {110, POAct_SHW2_Punch3}, {111, POAct_SHW2_Punch4}, {112, POAct_WinA}, {113, POAct_WinB},
    {114, POAct_HW2_TAIKU}, {115, POAct_HW2_TAIKUMiss}, {116, POAct_HW2_TAIKU1ST}, {117, POAct_HW2_TAIKU2ND},
    {118, POAct_HW2_TAIKU2NDMOVE}, {119, POAct_HW2_TAIKU2NDDERIVE}, {120, POAct_HW1_CHARGE},
    {121, POAct_HW1_ATTACK}, {122, POAct_HW3_PB_Miss}, {123, POAct_HW3_PB}, {124, POAct_HW3_PB_Jump},
    {125, POAct_HW3_PB_Land}, {130, POAct_SHW1_SPB}, {131, POAct_SHW1_SPBJump}, {132, POAct_SHW1_SPBMissDrop},
    {133, POAct_SHW1_SPBMissLand}, {134, POAct_SHW1_SPBHold}, {135, POAct_SHW1_SPBHoldCeilingLand},
    {136, POAct_SHW1_SPBHoldDrop}, {143, POAct_SHW1_SPBHoldLand}, {148, POAct_DA1}, {149, POAct_OVERKILLMODE},
    {150, POAct_ITIGEKI}, {151, POAct_ITIGEKIPunch}, {160, POAct_LongHair3}, {161, POAct_LongHair4},
    {168, POAct_WinC},
};
// The table's name matches the directory word above, so both refer to the same ActionTable.
const core_act_table kActTables[] = {{"POActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
// These spans export the registrations, the known act numbers and the directory word for the
// engine and the tests.
const std::span<const core_fn_def> brc_fns_po_acts = kFunctions;
const std::span<const core_act_table> brc_acts_po_acts = kActTables;
const std::span<const core_data> brc_data_po_acts = kData;
