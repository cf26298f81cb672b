// SL's checks: the special moves as rows, the instant kill and the throw-miss move outside a cancel,
// the command throw, the two taunts, the guard special and the HW2 jumps' kick follow-up.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/sl.h"

namespace {

constexpr int32_t kThrowMiss = 0x2080088;
constexpr int32_t kItigekiKill = 126, kItigekiMode = 123;
constexpr int32_t kGuardSpecialAct = 99;
constexpr int32_t kCommandThrow = 1;

// The DI mode swaps the Syoryu + High Slash special.
bool di_on(Core& c, uint32_t work) { return c.ld(player_data(c, work), PlayerData::chr_timer) != 0; }
bool di_off(Core& c, uint32_t work) { return !di_on(c, work); }

constexpr special_row kRows[] = {
    {row_state::GROUND, IsFireWheel, IsTrgAndOffHighSlash, 0x4080060, {row_has_tension}},    // SHW2 TR
    {row_state::GROUND, IsTatsumakix2, IsTrgAndOffSlash, 0x408005F, {row_has_tension}},      // SHW1 DI
    {row_state::GROUND, IsSyoryu, IsTrgAndOffSlash, 0x2080064},                              // HW2 VV
    {row_state::GROUND, IsSyoryu, IsTrgAndOffHighSlash, 0x2080080, {di_on}},                 // HW2 VS
    {row_state::GROUND, IsSyoryu, IsTrgAndOffHighSlash, 0x2080068, {di_off}},                // HW2 VV2
    {row_state::GROUND, IsHadou, IsTrgAndOffPunch, 0x2080062},                               // HW1 GF
    {row_state::GROUND, IsHadou, IsTrgAndOffKick, 0x208005B},                                // HW4 VR
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffKick, 0x208005E},                            // RS
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffSlash, 0x208006A},                           // HW3 GV
    {row_state::AIR, IsSyoryu, IsTrgAndOffSlash, 0x208006E},                                 // HW2 SVV
    {row_state::AIR, IsSyoryu, IsTrgAndOffHighSlash, 0x2080070},                             // HW2 SVV2
    {row_state::AIR, IsHadou, IsTrgAndOffKick, 0x2080084},                                   // HW4 VRA
};

bool throw_input(Core& c, uint32_t work) { return IsSyoryu(c, work) != 0 && IsTrgAndOffKick(c, work) != 0; }

}  // namespace

int32_t SL_SpecialAttackCheck(Core& c, uint32_t work) { return special_rows(c, work, kRows); }

int32_t SL_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(SL_ITIGEKI_RECORD).in(core_addr(c, brc_sym_ItigekiCommands));
  if (ItigekiCommandCheck(c, work, record, kItigekiKill, kItigekiMode) != 0) return 1;
  if (!throw_input(c, work)) return 0;
  // The command throw's input when the throw itself did not happen: the miss, reported as handled
  // even when a super earlier in the act refused it.
  start_special(c, work, kThrowMiss);
  return 1;
}

int32_t SL_CommandThrowCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  return throw_input(c, work) ? kCommandThrow : 0;
}

int32_t SL_ExciteCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, 0x2080051 ^ bit);
}

int32_t SL_RespectCommnadCheck(Core& c, uint32_t work) { return start_special(c, work, 0x2080052); }

int32_t SL_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
}

int32_t SLHW2ExCommandCheck(Core& c, uint32_t work) { return follow_up_check(c, work, IsTatsumaki, IsTrgAndOffKick); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, SL_SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, SL_NoCancelAttackCheck, 0),
    CORE_FN_AS(CheckFn, SL_CommandThrowCheck, 0),   CORE_FN_AS(CheckFn, SL_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, SL_RespectCommnadCheck, 0), CORE_FN_AS(CheckFn, SL_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, SLHW2ExCommandCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_sl_checks = kFunctions;
