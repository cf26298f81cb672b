// The special-move checks: the action break asks them without knowing the characters; they pick the
// character's own check by idno (the boot executable's excite, respect and special tables, the Core's
// no-cancel table, the guard and command-throw checks of game/chars) and add what every character
// shares: the taunt and respect acts, the "REVERSAL" message, the common guard cancel and the
// instant kill. A check answers non-zero only when it started or asked for an act.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A dispatch table: per idno 0..18 the code address of a CheckFn.
struct CheckTable : brc_record<CheckTable> {
  static constexpr field_table<uint32_t> check{0};
};

// An instant kill's two tests, one record per character in the boot executable; each is called with
// the work and answers non-zero for yes.
struct ItigekiCommand : brc_record<ItigekiCommand> {
  static constexpr field<uint32_t> motion{0};  // code address of a CheckFn
  static constexpr field<uint32_t> button{4};  // code address of a CheckFn
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(ItigekiCommand, motion, button);

// The ItigekiCommands row: each character's record, by its place among them.
struct ItigekiCommands : brc_record<ItigekiCommands> {
  static constexpr field_array<ItigekiCommand, 20> record{0};
  static constexpr uint32_t bytes = 160;
};
BRC_RECORD(ItigekiCommands, record);

// The command throws each throw number can take: bit (idno - 1) of word n.
struct CommandThrowTargets : brc_record<CommandThrowTargets> {
  static constexpr field_table<uint32_t> ids{0};
};

inline constexpr uint16_t CHARACTER_FIRST = 1;
inline constexpr uint16_t CHARACTER_LAST = 18;

inline constexpr int32_t ACT_WORD_GUARD_CANCEL = 0x3080000;  // ORed into the character's act
inline constexpr int32_t ACT_WORD_ITIGEKI = 0x2080000;       // ORed into the kill or the mode act
inline constexpr int32_t GUARD_CANCEL_TENSION = 5000;
inline constexpr int32_t GUARD_CANCEL_SOUND = 49;
inline constexpr int32_t COMMAND_THROW_JM = 14;  // character 12's throw number
inline constexpr uint16_t ACT_JM_THROW_READY = 94;

int32_t SpecialAttackCheck(Core& c, uint32_t work);
int32_t NoCancelAttackCheck(Core& c, uint32_t work);
int32_t ExciteCommnadCheck(Core& c, uint32_t work);
int32_t RespectCommnadCheck(Core& c, uint32_t work);
int32_t GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t CmnGuardSpecialAttackCheck(Core& c, uint32_t work, int32_t act);
// The instant kill: `record` an ItigekiCommand, `kill` and `mode` act words. Answers 1 without
// starting anything when the act's Rush Cancel or kill is already used.
int32_t ItigekiCommandCheck(Core& c, uint32_t work, uint32_t record, int32_t kill, int32_t mode);
int32_t IsCommandThrow(Core& c, uint32_t work);  // the throw number, 0 none
int32_t GetCommandThrowEnableFlag(Core& c, int32_t n, int32_t idno);  // 1 when throw n can take idno
int32_t IsDragonInstall(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_special_checks;
extern const std::span<const core_data> brc_data_special_checks;
