// JS's input checks: the supers and specials as rows (the top super at full tension, two specials
// refused while the thrown object lives), the two motion tests the supers name, the taunts that
// always start (the replay's seed first), JS's own silent guard special and the instant kill.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/cpu.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/js.h"

namespace {

constexpr int32_t kKillAct = 0x5D;
constexpr int32_t kModeAct = 0x55;
constexpr int32_t kFullTension = 10000;  // the top super empties a full gauge
constexpr uint8_t kCpuGray2 = 23, kCpuHaouSyoko = 13;

bool full_tension(Core& c, uint32_t work) { return GetTensionVal(c, work) >= kFullTension; }

// The supers take the special class, not the super one.
constexpr special_row kRows[] = {
    {row_state::GROUND, IsGRAY2, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x5C, {full_tension}},
    {row_state::GROUND, IsHaouSyoko, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5B, {row_has_tension}},
    {row_state::GROUND, IsYoga, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x59},
    {row_state::GROUND, IsGyakuSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x63, {row_no_object}},
    {row_state::GROUND, IsGyakuSyoryu, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x5A},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x62, {row_no_object}},
    {row_state::GROUND, IsHadou, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x57},
};

int32_t motion(Core& c, uint32_t work, uint8_t number, uint32_t table) {
  if (side_is_cpu(c, work)) return c.ld(cpu_state_of(c, work), CpuState::command_number) == number ? -1 : 0;
  return IsCommand(c, work, table);
}

}  // namespace

int32_t IsGRAY2(Core& c, uint32_t work) { return motion(c, work, kCpuGray2, core_addr(c, brc_sym_CmdTb_GRAY2)); }
int32_t IsHaouSyoko(Core& c, uint32_t work) {
  return motion(c, work, kCpuHaouSyoko, core_addr(c, brc_sym_CmdTb_HaouSyoko));
}

int32_t JS_SpecialAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  return special_rows(c, work, kRows);
}

int32_t JS_ExciteCommnadCheck(Core& c, uint32_t work) { return plain_taunt(c, work, 0x50); }
int32_t JS_RespectCommnadCheck(Core& c, uint32_t work) { return plain_taunt(c, work, 0x51); }

int32_t JS_GuardSpecialAttackCheck(Core& c, uint32_t work) { return silent_guard_special(c, work, 0x60); }

int32_t JS_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record =
      ItigekiCommands::record.at(JS_ITIGEKI_RECORD).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0 ? 1 : 0;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, JS_SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, JS_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, JS_RespectCommnadCheck, 0), CORE_FN_AS(CheckFn, JS_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, JS_NoCancelAttackCheck, 0), CORE_FN_AS(CheckFn, IsGRAY2, 0),
    CORE_FN_AS(CheckFn, IsHaouSyoko, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_js_checks = kFunctions;
