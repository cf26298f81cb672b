// Guard, the guard counter and faint: the guard decision of the action checks with its scan for
// nearby attacks, the guard counter (a per-player gauge of -128..128 that grows with guarding,
// shrinks with hits, drifts back to its resting value and scales the damage taken), faint (points
// gathered from damage, the stunned time, mashing out of it and its stars) and the common guard
// reaction.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr uint16_t IDNO_FAINT_STAR = 110;
inline constexpr int32_t SEARCH_STARS = 0x26;  // the side's effects of an idno in an act, each given to the procedure
inline constexpr uint32_t FAINT_STARS = 8;     // stars a faint shows, actwork 0..7
inline constexpr int16_t FAINT_TIME = 256;     // a faint's time when it begins
inline constexpr int16_t FAINTED = -1;         // PlayerData::faintpoint while the player is fainted
inline constexpr uint8_t FAINT_LIMIT_MAX = 120;  // in hundreds of faint points
inline constexpr int32_t ACT_FAINT = 70;
inline constexpr int16_t GUARD_POINT_MAX = 128;
inline constexpr int16_t GUARD_POINT_MIN = -128;
inline constexpr int16_t GUARD_RECOVERY_HOLD = 30;  // fields the gauge waits after a guard
inline constexpr int32_t GUARD_DAMAGE_UNIT = 256;   // GetGuardCounterDamage's factor for 1.0

// The guard acts' words (act number with SetActNo's options).
inline constexpr int32_t ACT_GUARD_STAND_HIGH = 0x140035;
inline constexpr int32_t ACT_GUARD_STAND_LOW = 0x140037;
inline constexpr int32_t ACT_GUARD_CROUCH = 0x140039;
inline constexpr int32_t ACT_GUARD_AIR = 0x15003B;

// What the attack scans answer: the type bits of the attacks near the work (bits 11 and 12 of their
// animeflags as 0x2 and 0x4, bit 10 as 0x1) and SCAN_LOW for a bit-10 attack that also has bit 5.
inline constexpr int32_t SCAN_TYPE10 = 0x1;
inline constexpr int32_t SCAN_LOW = 0x100;
inline constexpr int32_t SCAN_BEHIND = -10000;  // how far behind the work an attack still counts
inline constexpr int32_t SCAN_FAR = 40000;
inline constexpr int32_t SCAN_FAR_G = 60000;

// `stateflags` while fainted: the player mashed this faint.
inline constexpr int16_t PLAYER_STATE_MASHED = 0x400;

// The boot executable's guard tables: the guard level of an attack level, the guard value of a guard
// level, and the guard counter's damage factors (in 1/256) at nine points of the negative range.
struct GuardLevels : brc_record<GuardLevels> {
  static constexpr field_table<int8_t> level{0};
};
struct GuardValues : brc_record<GuardValues> {
  static constexpr field_table<int8_t> value{0};
};
struct GuardCounterDamage : brc_record<GuardCounterDamage> {
  static constexpr field_table<int16_t> factor{0};
};
inline constexpr uint32_t GUARD_DAMAGE_POINTS = 9;

int32_t GuardCheck(Core& c, uint32_t work, int32_t flag);
void PerfectGuardEnableCheck(Core& c, uint32_t work);
// The type bits of the live attacks from SCAN_BEHIND to SCAN_FAR in front of the work (NoDist: no far
// limit; G: up to SCAN_FAR_G and also from works whose attack is spent, STATUS_NO_ATTACK).
int32_t GetOtherAttackFlag(Core& c, uint32_t work);
int32_t GetOtherAttackFlagNoDist(Core& c, uint32_t work);
int32_t GetOtherAttackGFlag(Core& c, uint32_t work);
void AddGuardPoint(Core& c, uint32_t work, int32_t level, uint32_t attr);
void DecGuardPoint(Core& c, uint32_t work, int32_t level);
void GuardPointExecute(Core& c, uint32_t work);
int32_t GetGuardCounterDamage(Core& c, uint32_t work, uint32_t attr);
int32_t IsCounterHitByGuardCounter(Core& c, uint32_t work);
int32_t GetGuardCounterAddLV(Core& c, uint32_t work);
void AddFaintPoint(Core& c, uint32_t work, int32_t damage);
int32_t FaintCheck(Core& c, uint32_t work);
int32_t IsFaint(Core& c, uint32_t work);
void FaintClear(Core& c, uint32_t work);
// The guard reaction a guarding player's damage interrupt runs (InterruptFn): `attr` is the
// attacker's attribute copy, the third word is not read, `extra` goes to the guard spark. -1 when the
// guard damage finished the player, else 1.
int32_t CmnGuardAct(Core& c, uint32_t work, uint32_t attr, uint32_t unused, int32_t extra);
int32_t CounterCheck(Core& c);
int32_t BAKAMON_Check(Core& c, int32_t act);  // a fixed answer for acts 12..40, -1 for any other

extern const std::span<const core_fn_def> brc_fns_guard;
extern const std::span<const core_data> brc_data_guard;
