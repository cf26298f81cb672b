// The special-move checks: dispatch to the character's own check, then the rules all characters share.
#include "game/battle/special_checks.h"

#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/rows/special_checks.h"
#include "game/chars/checks.h"
#include "game/effects/cockpit.h"
#include "game/runtime/symbols.h"
#include "game/system/module_text.h"
#include "game/battle/sound_effects.h"

namespace {

constexpr std::string_view kTexts[] = {"REVERSAL"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/battle/special_checks.rows");

// The Core's own table of the characters' no-cancel checks, by idno (0 names none).
const char* const kNoCancelChecks[] = {
    nullptr,
    "SL_NoCancelAttackCheck", "KY_NoCancelAttackCheck", "MY_NoCancelAttackCheck", "ML_NoCancelAttackCheck",
    "AX_NoCancelAttackCheck", "PO_NoCancelAttackCheck", "CH_NoCancelAttackCheck", "ZT_NoCancelAttackCheck",
    "BK_NoCancelAttackCheck", "FA_NoCancelAttackCheck", "TS_NoCancelAttackCheck", "JM_NoCancelAttackCheck",
    "AN_NoCancelAttackCheck", "JY_NoCancelAttackCheck", "VE_NoCancelAttackCheck", "DZ_NoCancelAttackCheck",
    "KR_NoCancelAttackCheck", "JS_NoCancelAttackCheck",
};
// NoCancelAttackCheck reaches this table through dispatch by raw idno. Slot 0 stays empty, so
// there are exactly nineteen entries.
static_assert(std::size(kNoCancelChecks) == CHARACTER_LAST + 1);

using OwnCheck = int32_t (*)(Core&, uint32_t);

// The characters with a guard cancel of their own; the other four share the common one with their act.
constexpr OwnCheck kGuardChecks[CHARACTER_LAST + 1] = {
    nullptr,
    SL_GuardSpecialAttackCheck, nullptr, MY_GuardSpecialAttackCheck, nullptr,
    AX_GuardSpecialAttackCheck, PO_GuardSpecialAttackCheck, CH_GuardSpecialAttackCheck, ZT_GuardSpecialAttackCheck,
    BK_GuardSpecialAttackCheck, FA_GuardSpecialAttackCheck, TS_GuardSpecialAttackCheck, nullptr,
    AN_GuardSpecialAttackCheck, nullptr, VE_GuardSpecialAttackCheck, DZ_GuardSpecialAttackCheck,
    KR_GuardSpecialAttackCheck, JS_GuardSpecialAttackCheck,
};
// Read only for idnos 2, 4, 12 and 14, whose kGuardChecks entry is null. For example, idno 2
// passes 0x8F, which becomes act word 0x308008F.
constexpr int32_t kGuardCancelActs[CHARACTER_LAST + 1] = {0, 0, 0x8F, 0, 0x68, 0, 0, 0, 0, 0,
                                                          0, 0, 0x63, 0, 0x8C, 0, 0, 0, 0};

// Only nine initialisers are given, so idnos 4, 5 and 9..18 hold nullptr and have no throw check.
constexpr OwnCheck kThrowChecks[CHARACTER_LAST + 1] = {
    nullptr, SL_CommandThrowCheck, KY_CommandThrowCheck, MY_CommandThrowCheck, nullptr, nullptr,
    PO_CommandThrowCheck, CH_CommandThrowCheck, ZT_CommandThrowCheck,
};

// This idno's throw is recognised by its current act in IsCommandThrow, before the throw table is
// consulted.
constexpr uint16_t kJM = 12;

uint16_t idno_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::idno); }
bool airborne(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0; }
// The nocommand flag is in the player data that the work's player field points to, not in the work
// itself.
bool no_command(Core& c, uint32_t work) {
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::nocommand) != 0;
}

// Calls the character's entry of a dispatch table.
int32_t dispatch(Core& c, uint32_t table, uint32_t work) {
  // The idno indexes the table with no range check. An entry naming no function, such as the
  // no-cancel table's slot 0, traps at the indirect call.
  const uint32_t fn = c.ld(table, CheckTable::check.at(idno_of(c, work)));
  return call_indirect<CheckFn>(c, fn, work);
}

// Both helpers discard the taunt's or respect's own answer. ExciteCommnadCheck and
// RespectCommnadCheck answer 1 whatever it is.
void excite(Core& c, uint32_t work) { dispatch(c, core_addr(c, brc_sym_ExciteChecks), work); }
void respect(Core& c, uint32_t work) { dispatch(c, core_addr(c, brc_sym_RespectChecks), work); }

}  // namespace

// A non-zero special answer, such as -1 or 7, is returned unchanged. A zero answer, or locked
// commands, falls through to the taunt, so nocommand still lets the fifth button taunt.
int32_t SpecialAttackCheck(Core& c, uint32_t work) {
  if (!no_command(c, work)) {
    const int32_t r = dispatch(c, core_addr(c, brc_sym_SpecialChecks), work);
    if (r != 0) {
      // The message is only queued when a move actually started while the reversal status was set.
      if (c.ld(work, CharacterWork::status) & STATUS_REVERSAL)
        font_entry(c, c.ld(work, CharacterWork::side), brc_sym_SpecialCheckTexts + kPool.off[0]);
      return r;
    }
  }
  return ExciteCommnadCheck(c, work);
}

int32_t NoCancelAttackCheck(Core& c, uint32_t work) {
  // Any non-zero answer from the character, such as 3, collapses to 1. Respect is only tried when
  // the character's check declines or commands are locked.
  if (!no_command(c, work) && dispatch(c, brc_sym_NoCancelChecks, work) != 0) return 1;
  return RespectCommnadCheck(c, work);
}

int32_t ExciteCommnadCheck(Core& c, uint32_t work) {
  // Being airborne short-circuits, so IsTrgFuckin is not even read in the air.
  if (airborne(c, work) || IsTrgFuckin(c, work) == 0) return 0;
  excite(c, work);
  return 1;
}

int32_t RespectCommnadCheck(Core& c, uint32_t work) {
  if (airborne(c, work) || IsTrgFuckin(c, work) == 0 || IsStdRight(c, work) == 0) return 0;
  respect(c, work);
  return 1;
}

int32_t GuardSpecialAttackCheck(Core& c, uint32_t work) {
  const uint16_t id = idno_of(c, work);
  // Out-of-range idnos answer 0 before either 19-slot table is indexed.
  if (no_command(c, work) || id < CHARACTER_FIRST || id > CHARACTER_LAST) return 0;
  if (kGuardChecks[id] == nullptr) return CmnGuardSpecialAttackCheck(c, work, kGuardCancelActs[id]);
  return kGuardChecks[id](c, work);
}

int32_t CmnGuardSpecialAttackCheck(Core& c, uint32_t work, int32_t act) {
  // Tension is only compared, never spent. A gauge of 4,999 fails and 5,000 passes.
  if (no_command(c, work) || GetTensionVal(c, work) < GUARD_CANCEL_TENSION || airborne(c, work)) return 0;
  if (IsDouji(c, work, DOUJI_PUNCH | DOUJI_KICK | DOUJI_SLASH | DOUJI_HIGH_SLASH, 2, 2) == 0) return 0;
  // Either standing or crouching direction input passes. Per the test, this is forward or
  // down-forward.
  if (IsStdRight(c, work) == 0 && IsSitRight(c, work) == 0) return 0;
  // The guard cancel cannot be hit, as a win act cannot.
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_WIN);
  // The sound is only queued once every gate has passed, so a failed check leaves the sound queue
  // untouched.
  sound_request(c, GUARD_CANCEL_SOUND);
  SetAttackActNo(c, work, act | ACT_WORD_GUARD_CANCEL);
  return 1;
}

int32_t ItigekiCommandCheck(Core& c, uint32_t work, uint32_t record, int32_t kill, int32_t mode) {
  // In mode 0 only the four-button press arms the mode. Mode 1 first tries the kill through the
  // record's two tests. Any mode above 1 answers 0 without calling anything.
  const uint8_t m = c.ld(c.ld(work, CharacterWork::player), PlayerData::itigekimode);
  if (m > 1) return 0;
  bool killing = false;
  // The button test only runs when the motion test passes.
  if (m == 1 && call_indirect<CheckFn>(c, c.ld(record, ItigekiCommand::motion), work) != 0)
    killing = call_indirect<CheckFn>(c, c.ld(record, ItigekiCommand::button), work) != 0;
  // When no kill is recognised, both modes need the four-button IsDouji test. With only three
  // buttons pressed in mode 1, the check answers 0.
  if (!killing && IsDouji(c, work, DOUJI_PUNCH | DOUJI_KICK | DOUJI_SLASH | DOUJI_HIGH_SLASH, 4, 2) == 0) return 0;
  const int32_t given = killing ? kill : mode;
  // With kill 0x1000077 this gives 0x3080077. With mode 0x66 it gives 0x2080066.
  const int32_t act = given | ACT_WORD_ITIGEKI;
  // The fade is set before the used-flag test, so it stays even when the check then answers 1
  // without starting anything.
  if (given & ACT_FADE_COLOUR)
    c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_FADE_COLOUR);
  const uint32_t flags = c.ld(work, CharacterWork::attackflags);
  // Once this flag is set, attackflags and the act are left as they are, yet the answer is still
  // 1.
  if (flags & ATTACK_SUPER_TOO_USED) return 1;
  c.st(work, CharacterWork::attackflags, flags | ATTACK_SUPER_USED);
  // During hit stop the act is parked in nextact rather than started.
  if (c.ld(work, CharacterWork::hitstop) == 0) SetActNo(c, work, act);
  else c.st(work, CharacterWork::nextact, act);
  return 1;
}

int32_t IsCommandThrow(Core& c, uint32_t work) {
  if (no_command(c, work)) return 0;
  const uint16_t id = idno_of(c, work);
  if (id == kJM) {
    // Any non-zero actflags counts, but only while in act 94. The answer is throw 14.
    const bool ready = c.ld(work, CharacterWork::actno) == ACT_JM_THROW_READY && c.ld(work, CharacterWork::actflags) != 0;
    return ready ? COMMAND_THROW_JM : 0;
  }
  if (id > CHARACTER_LAST || kThrowChecks[id] == nullptr) return 0;
  return kThrowChecks[id](c, work);
}

int32_t GetCommandThrowEnableFlag(Core& c, int32_t n, int32_t idno) {
  const uint32_t ids = c.ld(core_addr(c, brc_sym_CommandThrowTargets), CommandThrowTargets::ids.at(uint32_t(n)));
  // With word 3 = 0x20001, idno 1 reads bit 0 and idno 18 reads bit 17, both giving 1, while idno
  // 2 gives 0. Idno 0 wraps to bit 31, and n is not range-checked.
  return int32_t((ids >> ((idno - 1) & 31)) & 1);
}

int32_t IsDragonInstall(Core& c, uint32_t work) {
  if (idno_of(c, work) != 1) return 0;
  // A timer of 0 or below, including negative values, counts as off.
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::chr_timer) > 0 ? 1 : 0;
}

namespace {
// The single-work checks are exported as CheckFn, the type dispatch's call_indirect uses. The
// three with extra parameters keep their own signatures.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, NoCancelAttackCheck, 0),
    CORE_FN_AS(CheckFn, ExciteCommnadCheck, 0),  CORE_FN_AS(CheckFn, RespectCommnadCheck, 0),
    CORE_FN_AS(CheckFn, GuardSpecialAttackCheck, 0), CORE_FN(CmnGuardSpecialAttackCheck, 0),
    CORE_FN(ItigekiCommandCheck, 0),             CORE_FN_AS(CheckFn, IsCommandThrow, 0),
    CORE_FN(GetCommandThrowEnableFlag, 0),       CORE_FN_AS(CheckFn, IsDragonInstall, 0),
};
// The NoCancelChecks row gets 0 for slot 0 and each name's function address in idno order. The
// SpecialCheckTexts row receives the pooled "REVERSAL".
const core_data kData[] = {kPool.data(brc_sym_SpecialCheckTexts), core_data_refs(brc_sym_NoCancelChecks, kNoCancelChecks)};
}  // namespace
const std::span<const core_fn_def> brc_fns_special_checks = kFunctions;
const std::span<const core_data> brc_data_special_checks = kData;
