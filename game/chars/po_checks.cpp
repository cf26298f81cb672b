// PO's input checks: the specials and supers (ground only), the taunts, the guard special, the command
// grab's number and its miss, the instant kill, and the two follow-up checks its grab and its punch
// series plant.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/special_checks.h"
#include "game/battle/rows/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/po.h"

namespace {

constexpr int32_t kThrowMiss = ACT_SPECIAL_MOVE | 0x7A;
constexpr int32_t kGuardSpecialAct = 148;
constexpr int32_t kOverkillModeAct = 149;
constexpr int32_t kCommandThrowNo = 3;

// The tension row comes after the motion and before the button in the game; both tests change
// nothing, so the row form's order answers the same.
constexpr special_row kRows[] = {
    {row_state::GROUND, IsFireWheel, IsTrgAndOffHighSlash, ACT_SUPER_MOVE | 0x6B, {row_has_tension}},
    {row_state::GROUND, IsHadoux2, IsTrgAndOffSlash, ACT_SUPER_MOVE | 0x82, {row_has_tension}},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x72},
    {row_state::GROUND, IsHadou, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x56},
    {row_state::GROUND, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x55},
    {row_state::GROUND, IsLeftTAMERight, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x78},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x59},
};

// The command grab's input: the FireWheel motion and Punch.
bool grab_input(Core& c, uint32_t work) { return IsFireWheel(c, work) != 0 && IsTrgAndOffPunch(c, work) != 0; }

int32_t taunt(Core& c, uint32_t work, int32_t odd, int32_t even) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | (bit != 0 ? odd : even));
}

// The punch series' follow-up act, a plain act started at once.
void punch_follow_up(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::actflags) != 0) SetActNo(c, work, PO_ACT_SHW2_PUNCH2);
}

}  // namespace

int32_t PO_SpecialAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  return special_rows(c, work, kRows);
}

int32_t PO_ExciteCommnadCheck(Core& c, uint32_t work) { return taunt(c, work, 0x50, 0xA0); }
int32_t PO_RespectCommnadCheck(Core& c, uint32_t work) { return taunt(c, work, 0x52, 0xA1); }

int32_t PO_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
}

int32_t PO_CommandThrowCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  return grab_input(c, work) ? kCommandThrowNo : 0;
}

int32_t PO_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  // The instant kill first, as every character's; then the grab's input with no throw taken: the miss.
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(uint32_t(PO_ITIGEKI_RECORD)).in(core_addr(c, brc_sym_ItigekiCommands));
  if (ItigekiCommandCheck(c, work, record, PO_ACT_ITIGEKI, kOverkillModeAct) != 0) return 1;
  if (!grab_input(c, work)) return 0;
  start_special(c, work, kThrowMiss);
  return 1;
}

int32_t POHW2ExCommandCheck(Core& c, uint32_t work) {
  if (IsGyakuYoga(c, work) != 0 && IsTrgAndOffHighSlash(c, work) != 0)
    c.st(work, CharacterWork::actwork, int16_t(1));
  return 0;
}

int32_t POSHW2ExCommandCheck(Core& c, uint32_t work) {
  const player_data_addr pd = player_data(c, work);
  // Entered before the animation opened its window, the follow-up fires once the window opens.
  if (c.ld(pd, PlayerData::chr_byte) != 0) punch_follow_up(c, work);
  if (IsYogax2(c, work) == 0) return 0;
  if (IsTrgAndOffPunch(c, work) != 0) {
    c.st(pd, PlayerData::chr_byte, uint8_t(1));
    punch_follow_up(c, work);
  }
  return 0;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, PO_SpecialAttackCheck, 0),   CORE_FN_AS(CheckFn, PO_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, PO_RespectCommnadCheck, 0),  CORE_FN_AS(CheckFn, PO_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, PO_CommandThrowCheck, 0),    CORE_FN_AS(CheckFn, PO_NoCancelAttackCheck, 0),
    CORE_FN_AS(CheckFn, POHW2ExCommandCheck, 0),     CORE_FN_AS(CheckFn, POSHW2ExCommandCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_po_checks = kFunctions;
