// Character AX's checks. The specials are rows over the shared interpreter; the follow-up and the
// catch stay code since they store.

#include "game/chars/ax_checks.h"

#include <array>

#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/relations.h"
#include "game/battle/special_checks.h"
#include "game/battle/throws.h"
#include "game/draw/packet.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/battle/rows/special_checks.h"
#include "game/chars/rows/ax.h"

namespace {

// Either bit in the opponent's status makes opponent_catchable fail, so the charge High Slash row
// is passed over.
constexpr uint32_t kLyingDown = 0x100, kReversalWindow = 0x8000;
constexpr int32_t kAirLine = -2000;  // the air AXB needs AX higher than 20 px
constexpr uint32_t kItigekiRecord = 1;  // AX's record among the instant-kill records
constexpr int32_t kKillAct = 129, kModeAct = 126;
// kRespectA is used when the new seed's taunt bit is 1, and kRespectB otherwise.
constexpr int32_t kExcite = 0x2080050, kRespectA = 0x2080051, kRespectB = 0x20800A2;
constexpr int32_t kGuardSpecialAct = 114;
// The actflags bit that opens Benten H's follow-up window; a catch clears it.
constexpr uint8_t kFollowUpWindow = 0x1;
// The guardflags bits cleared when an object's attack reaches the catch; for example, 0xA03
// becomes 0xA00.
constexpr uint16_t kWindowBits = 0x3;
constexpr uint8_t kCatchStop = 60;

// Indexed by the attacker's idno and stored little-endian as the AXCaughtActs data registered in
// kData.
constexpr std::array<uint16_t, 19> kCaughtActs = {0,    0xB7, 0x9B, 0x9F, 0x96, 0x9A, 0x9F, 0xAE, 0x93, 0x91,
                                                  0xB1, 0x82, 0xAA, 0x8B, 0x9A, 0x9A, 0x88, 0x8D, 0x8D};
constexpr auto kCaughtActBytes = le_bytes(kCaughtActs);

// The comparison is strict: y -2001 qualifies and -2000 does not.
bool above_air_line(Core& c, uint32_t work) { return c.ld(work, CharacterWork::posy) < kAirLine; }
bool opponent_catchable(Core& c, uint32_t work) {
  return (c.ld(enemy_player(c, work), CharacterWork::status) & (kLyingDown | kReversalWindow)) == 0;
}

// Each row gives the state, motion check, button check and act, optionally extra predicates, and a
// kind with its replacement act. For the Kaen row, an EX kind takes 0x40800B6 in place of
// 0x408009D.
constexpr special_row kRows[] = {
    {row_state::GROUND, IsKaen, IsTrgAndOffHighSlash, 0x408009D, {row_has_tension}, KIND_EX, 0x40800B6},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffSlash, 0x2080082},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffHighSlash, 0x2080083},
    {row_state::GROUND, IsLeftTAMERight, IsTrgAndOffSlash, 0x2080088},
    {row_state::GROUND, IsLeftTAMERight, IsTrgAndOffHighSlash, 0x208008C, {opponent_catchable}},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffPunch, 0x208008E},
    {row_state::GROUND, IsGyakuYoga, IsTrgAndOffSlash, 0x2080091},
    {row_state::GROUND, IsGyakuYoga, IsTrgAndOffHighSlash, 0x2080094},
    {row_state::AIR, IsSyoryu, IsTrgAndOffHighSlash, 0x2080056, {above_air_line}},
};

}  // namespace

int32_t AX_SpecialAttackCheck(Core& c, uint32_t work) { return special_rows(c, work, kRows); }

// Never fires in the air. On the ground it reads AX's record among the instant-kill commands and
// reduces any nonzero check result to 1.
int32_t AX_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(kItigekiRecord).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0 ? 1 : 0;
}

int32_t AX_ExciteCommnadCheck(Core& c, uint32_t work) { return SetAttackActNo(c, work, kExcite); }

int32_t AX_RespectCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, bit == 1 ? kRespectA : kRespectB);
}

int32_t AX_GuardSpecialAttackCheck(Core& c, uint32_t work) { return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct); }

// All three conditions must hold. Its only effect is actwork 1, and it answers 0 either way.
int32_t AXBenAXBCommandCheck(Core& c, uint32_t work) {
  if ((c.ld(work, CharacterWork::actflags) & kFollowUpWindow) == 0) return 0;
  if (IsSyoryu(c, work) == 0) return 0;
  if (IsTrgAndOffHighSlash(c, work) == 0) return 0;
  c.st(work, CharacterWork::actwork, int16_t(1));
  return 0;
}

// An attacker with player 0 is an object: only the window bits go. A fighter is caught: both get
// their next acts and a 60-field stop, the follow-up bit is cleared, and the throw set-up runs.
int32_t AX_InterruptProc(Core& c, uint32_t work, uint32_t, uint32_t attacker, int32_t) {
  if (c.ld(attacker, CharacterWork::player) == 0) {
    c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) & ~kWindowBits));
    return 0;
  }
  SetActNoNext(c, work, AX_ACT_TENHOUSEKI_CATCH);
  const uint16_t id = c.ld(attacker, CharacterWork::idno);
  const uint16_t caught = c.ld(brc_sym_AXCaughtActs, AXCaughtActs::act.at(id));
  SetActNoNext(c, attacker, caught);
  c.st(work, CharacterWork::hitstop, kCatchStop);
  c.st(work, CharacterWork::actflags, uint8_t(c.ld(work, CharacterWork::actflags) & ~kFollowUpWindow));
  c.st(attacker, CharacterWork::hitstop, kCatchStop);
  PlayerThrowSetSub(c, work);
  return 1;
}

namespace {
// Registers the checks and the interrupt under their own names, for the Core to call by address.
const core_fn_def kFunctions[] = {CORE_FN_AS(CheckFn, AX_SpecialAttackCheck, 0), CORE_FN_AS(CheckFn, AX_NoCancelAttackCheck, 0), CORE_FN_AS(CheckFn, AX_ExciteCommnadCheck, 0), CORE_FN_AS(CheckFn, AX_RespectCommnadCheck, 0), CORE_FN_AS(CheckFn, AX_GuardSpecialAttackCheck, 0), CORE_FN_AS(CheckFn, AXBenAXBCommandCheck, 0), CORE_FN_AS(InterruptFn, AX_InterruptProc, 0)};
const core_data kData[] = {{brc_sym_AXCaughtActs, kCaughtActBytes.data(), uint32_t(kCaughtActBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_ax_checks = kFunctions;
const std::span<const core_data> brc_data_ax_checks = kData;
