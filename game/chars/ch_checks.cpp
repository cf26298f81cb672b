// CH's input checks: the specials as rows (the EX kind swaps several for their X versions and has no
// Sanren), the instant kill before Meisai, the taunts, the guard special, the leaf throw's number and
// its ex_check, Sanren's two follow-ups and the X chain's selector with its lookup.
#include <array>

#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/rows/throws.h"
#include "game/battle/special_checks.h"
#include "game/battle/throws.h"
#include "game/chars/ch.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/rows/ch.h"

namespace {

// CH's record among the instant-kill records, its guard special.
constexpr uint32_t kItigekiRecord = 3;
// Passed to the common guard special check as the act to start; in the acts' tests this act costs
// 5,000 tension once, out of 10,000.
constexpr int32_t kGuardSpecialAct = 0xA2;
// Each act number here is ORed with the special-move flag, the form SetAttackActNo is given
// throughout this file.
constexpr int32_t kMeisai = ACT_SPECIAL_MOVE | CH_ACT_MEISAI;
constexpr int32_t kSanren2 = ACT_SPECIAL_MOVE | CH_ACT_SANREN_2;
constexpr int32_t kSanren3 = ACT_SPECIAL_MOVE | CH_ACT_SANREN_3;

// The X selections: ground Punch, Slash, High Slash; air Punch, Slash.
constexpr int16_t kPickGroundPunch = 1, kPickGroundSlash = 2, kPickGroundHighSlash = 3;
constexpr int16_t kPickAirPunch = 4, kPickAirSlash = 5;
// The upper bound CHHWXEndCheck tests a stored pick against; 0 means nothing was picked.
constexpr int16_t kPickLast = 5;

// Indexed by pick - 1, so the order must match the pick numbers: ground Punch 1 gives 0xD1, ground
// Slash 2 gives 0xC9, ground High Slash 3 gives 0xCC, air Punch 4 gives 0xD3, air Slash 5 gives
// 0xCE.
constexpr std::array<uint8_t, 5> kXFollowUps = {0xD1, 0xC9, 0xCC, 0xD3, 0xCE};

// Used as a row condition so the Sanren row only applies when CH is not the EX kind.
bool not_ex_kind(Core& c, uint32_t work) { return !is_ex_kind(c, work); }

// Each row pairs a state, a motion test, a button test and the act to start, with optional extra
// conditions; rows naming KIND_EX also give the act that kind gets instead. The two super rows
// also require row_has_tension.
constexpr special_row kRows[] = {
    {row_state::GROUND, IsFireWheel, IsTrgAndOffHighSlash, ACT_SUPER_MOVE | 0x5F, {row_has_tension}},
    {row_state::GROUND, IsHadoux2, IsTrgAndOffKick, ACT_SUPER_MOVE | 0x8A, {row_has_tension}},
    {row_state::GROUND, IsYoga, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | CH_ACT_CB, {}, KIND_EX,
     ACT_SPECIAL_MOVE | CH_ACT_X_CB},
    {row_state::GROUND, IsYoga, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x8E},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x54, {}, KIND_EX, ACT_SPECIAL_MOVE | 0xC8},
    {row_state::GROUND, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | CH_ACT_SANREN_1, {not_ex_kind}},
    {row_state::GROUND, IsHadou, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x71, {}, KIND_EX, ACT_SPECIAL_MOVE | 0xD0},
    {row_state::GROUND, IsSitaSita, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x75},
    {row_state::GROUND, IsSitaSita, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0xB9},
    {row_state::GROUND, IsSitaSita, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0xB7},
    {row_state::GROUND, IsSitaSita, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x73},
    {row_state::AIR, IsSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x6A, {}, KIND_EX, ACT_SPECIAL_MOVE | 0xCD},
    {row_state::AIR, IsHadou, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x85, {}, KIND_EX, ACT_SPECIAL_MOVE | 0xD2},
};

// Sanren's follow-ups run only while the attack's window is open, on any field of it.
bool sanren_window(Core& c, uint32_t work) { return c.ld(work, CharacterWork::actflags) != 0; }
// Both the motion and the given button test must be nonzero.
bool hadou_with(Core& c, uint32_t work, row_test button) { return IsHadou(c, work) != 0 && button(c, work) != 0; }

}  // namespace

int32_t CH_SpecialAttackCheck(Core& c, uint32_t work) { return special_rows(c, work, kRows); }

// Nothing here applies in the air, so neither the instant kill nor Meisai can start while
// airborne.
int32_t CH_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  // CH's own entry among the instant-kill records, located in core memory.
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(kItigekiRecord).in(core_addr(c, brc_sym_ItigekiCommands));
  // Tried before Meisai, so a successful instant-kill input wins over a Meisai input.
  if (ItigekiCommandCheck(c, work, record, CH_ACT_KILL, CH_ACT_OVERKILL_MODE) != 0) return 1;
  // Meisai's word counts down after its window: no second Meisai meanwhile.
  if (c.ld(player_data(c, work), PlayerData::chr_word2) != 0) return 0;
  // Meisai needs the Tatsumaki motion together with a Kick press.
  if (IsTatsumaki(c, work) == 0 || IsTrgAndOffKick(c, work) == 0) return 0;
  SetAttackActNo(c, work, kMeisai);
  return 1;
}

// The taunt form picks between two act numbers; the result of SetAttackActNo is returned as it
// stands, not a fixed 1.
int32_t CH_ExciteCommnadCheck(Core& c, uint32_t work) {
  const int32_t value = taunt_bit(c, taunt_form::NEW_SEED) ? 0x50 : 0x52;
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | value);
}

int32_t CH_RespectCommnadCheck(Core& c, uint32_t work) {
  const int32_t value = taunt_bit(c, taunt_form::NEW_SEED) ? 0x51 : 0x53;
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | value);
}

int32_t CH_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
}

// Only the leaf jump reports the command throw; every other act gives 0.
int32_t CH_CommandThrowCheck(Core& c, uint32_t work) {
  return c.ld(work, CharacterWork::actno) == CH_ACT_KONOHA_JUMP ? CH_COMMAND_THROW : 0;
}

int32_t CH_HW4_ThrowCheck(Core& c, uint32_t work) {
  const uint32_t flags = c.ld_u32(core_addr(c, brc_sym_ThrowFlags));
  // The throw flags hold one bit per side, so for side 1 the flags are shifted right by one before
  // THROW_FLAG_COMMAND is tested.
  if (((flags >> c.ld(work, CharacterWork::side)) & THROW_FLAG_COMMAND) == 0) return 0;
  PlayerCommandThrowSet(c, work);
  return 1;
}

// Slash is tested before Kick, so with both pressed Sanren 2 is chosen.
int32_t CHHW8_1ExCommandCheck(Core& c, uint32_t work) {
  if (!sanren_window(c, work)) return 0;
  if (hadou_with(c, work, IsTrgAndOffSlash)) {
    SetAttackActNo(c, work, kSanren2);
    return 1;
  }
  if (hadou_with(c, work, IsTrgAndOffKick)) {
    SetAttackActNo(c, work, kSanren3);
    return 1;
  }
  return 0;
}

// Sanren 2 has only the Kick follow-up to Sanren 3.
int32_t CHHW8_2ExCommandCheck(Core& c, uint32_t work) {
  if (!sanren_window(c, work)) return 0;
  if (!hadou_with(c, work, IsTrgAndOffKick)) return 0;
  SetAttackActNo(c, work, kSanren3);
  return 1;
}

// chr_byte2 counts the X follow-ups left; actwork holds the current pick, with 0 meaning none yet
// this act. Example: with 2 left, a Punch on the ground makes left 1 and the pick 1; a later Slash
// in the same act only changes the pick to 2.
int32_t CHHWXCommandCheck(Core& c, uint32_t work) {
  const player_data_addr pd = player_data(c, work);
  const uint8_t left = c.ld(pd, PlayerData::chr_byte2);
  if (left == 0) return 0;
  const bool punch = IsTrgPunch(c, work) != 0;
  int16_t pick = 0;
  // In the air only Punch and Slash select, giving picks 4 and 5; on the ground the order of
  // preference is Punch, Slash, High Slash.
  if (airborne(c, work)) {
    if (punch) pick = kPickAirPunch;
    else if (IsTrgSlash(c, work) != 0) pick = kPickAirSlash;
    else return 0;
  } else {
    if (punch) pick = kPickGroundPunch;
    else if (IsTrgSlash(c, work) != 0) pick = kPickGroundSlash;
    else if (IsTrgHighSlash(c, work) != 0) pick = kPickGroundHighSlash;
    else return 0;
  }
  // Only the act's first selection costs a follow-up; a later press just changes it.
  if (c.ld(work, CharacterWork::actwork) == 0) c.st(pd, PlayerData::chr_byte2, uint8_t(left - 1));
  c.st(work, CharacterWork::actwork, pick);
  return 1;
}

// A pick of 3 reads index 2 of the follow-up table, 0xCC; any pick outside 1 to 5 returns 0,
// meaning no follow-up.
int32_t CHHWXEndCheck(Core& c, uint32_t work) {
  const int16_t pick = c.ld(work, CharacterWork::actwork);
  if (pick < 1 || pick > kPickLast) return 0;
  return c.ld(brc_sym_CHXFollowUps, CHXFollowUps::act.at(uint32_t(pick - 1)));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, CH_SpecialAttackCheck, 0),      CORE_FN_AS(CheckFn, CH_NoCancelAttackCheck, 0),
    CORE_FN_AS(CheckFn, CH_ExciteCommnadCheck, 0),      CORE_FN_AS(CheckFn, CH_RespectCommnadCheck, 0),
    CORE_FN_AS(CheckFn, CH_GuardSpecialAttackCheck, 0), CORE_FN_AS(CheckFn, CH_CommandThrowCheck, 0),
    CORE_FN_AS(CheckFn, CH_HW4_ThrowCheck, 0),          CORE_FN_AS(CheckFn, CHHW8_1ExCommandCheck, 0),
    CORE_FN_AS(CheckFn, CHHW8_2ExCommandCheck, 0),      CORE_FN_AS(CheckFn, CHHWXCommandCheck, 0),
    CORE_FN_AS(CheckFn, CHHWXEndCheck, 0),
};
// Copies the follow-up table into core memory under its symbol, where CHHWXEndCheck reads it back.
const core_data kData[] = {{brc_sym_CHXFollowUps, kXFollowUps.data(), uint32_t(kXFollowUps.size())}};
}  // namespace
// The check functions and the table are exported as spans for registration.
const std::span<const core_fn_def> brc_fns_ch_checks = kFunctions;
const std::span<const core_data> brc_data_ch_checks = kData;
