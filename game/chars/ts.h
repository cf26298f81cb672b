// Character 11 (TS): its checks (ts_checks.cpp), its acts with the counter stance's interrupt and the
// poison its teleport strike leaves (ts_acts.cpp). The engine reaches them through its tables and
// switches; every one is declared here so the modules and the tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// TS's own word in its side's PlayerData: the order TS's acts and the marker give the companion.
inline constexpr PlayerData::view<int32_t> TS_ORDER{128};

// The companion orders.
inline constexpr int32_t TS_ORDER_NONE = 0;
inline constexpr int32_t TS_ORDER_POST = 1;       // go back to the post
inline constexpr int32_t TS_ORDER_STAND2 = 2;     // TS stands in act 0x91
inline constexpr int32_t TS_ORDER_TAUNT = 3;
inline constexpr int32_t TS_ORDER_ATTACK = 5;     // the marker shows: attack the marked enemy
inline constexpr int32_t TS_ORDER_WIN = 8;        // TS's second win pose
inline constexpr int32_t TS_ORDER_WIN_ANSWER = 9;  // the companion's win act has begun
inline constexpr int32_t TS_ORDER_KILL = 10;      // the instant kill

// TS's kinds of object and effect.
inline constexpr uint16_t TS_MARKER = 79;     // the ground projectile, the marker, the capture effects
inline constexpr uint16_t TS_THROWN = 80;     // the thrown object, the kill's holding effect
inline constexpr uint16_t TS_KR = 82;         // the companion

// TS's object flags (PlayerData::objflags), which its works set every field they run.
inline constexpr uint8_t TS_OBJ_SLASH = 0x01;       // the Slash-version thrown object
inline constexpr uint8_t TS_OBJ_PROJECTILE = 0x02;  // the ground projectile or the marker
inline constexpr uint8_t TS_OBJ_CAPTURE = 0x04;     // a capture effect
inline constexpr uint8_t TS_OBJ_HIGH_SLASH = 0x08;  // the High Slash-version thrown object

// The act numbers other TS code names (each act plays the animation of its number).
inline constexpr int32_t TS_ACT_TAUNT = 0x50;        // 0x50 and 0x51: the excite taunts
inline constexpr int32_t TS_ACT_HW1_LEAD_IN = 0x8F;  // the teleport strike's lead-in (also the counter's answer)
inline constexpr int32_t TS_ACT_STAND2 = 0x91;

// The act the instant kill forces on its victim, by character id (the Core's own data).
struct TSKillActs : brc_record<TSKillActs> {
  static constexpr field_table<uint32_t> act{0};
};

// Checks (CheckFn). TS_NoCancelAttackCheck and TS_GuardSpecialAttackCheck: game/chars/checks.h.
int32_t TS_SpecialAttackCheck(Core& c, uint32_t work);
int32_t TS_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t TS_RespectCommnadCheck(Core& c, uint32_t work);

// Acts (ActFn), one per act of TS's ActionTable.
void TSAct_EntryA_1(Core& c, uint32_t work);
void TSAct_EntryA_2(Core& c, uint32_t work);
void TSAct_EntryB_1(Core& c, uint32_t work);
void TSAct_EntryB_2(Core& c, uint32_t work);
void TSAct_HW2(Core& c, uint32_t work);
void TSAct_HW6(Core& c, uint32_t work);
void TSAct_HW6H(Core& c, uint32_t work);
void TSAct_HW7a(Core& c, uint32_t work);
void TSAct_HW7b(Core& c, uint32_t work);
void TSAct_HW1b(Core& c, uint32_t work);
void TSAct_SHW_1(Core& c, uint32_t work);
void TSAct_ITIGEKI_2(Core& c, uint32_t work);
void TSAct_LongHair1(Core& c, uint32_t work);
void TSAct_LongHair2(Core& c, uint32_t work);
void TSAct_LongHair3(Core& c, uint32_t work);
void TSAct_LongHair4(Core& c, uint32_t work);
void TSAct_WinA(Core& c, uint32_t work);
void TSAct_WinB2(Core& c, uint32_t work);
void TSAct_Lose(Core& c, uint32_t work);
void TSAct_ITIGEKI_L1(Core& c, uint32_t work);
void TSAct_ITIGEKI_L2(Core& c, uint32_t work);
void TSAct_ITIGEKI_L3(Core& c, uint32_t work);
void TSAct_HW3(Core& c, uint32_t work);
void TSAct_Stand2(Core& c, uint32_t work);
void TSAct_DA1(Core& c, uint32_t work);
void TSAct_HW2Jump(Core& c, uint32_t work);
void TSAct_HW2Land(Core& c, uint32_t work);
void TSAct_Throw(Core& c, uint32_t work);
void TSAct_HW1a(Core& c, uint32_t work);
void TSAct_HW1c(Core& c, uint32_t work);
void TSAct_WinB(Core& c, uint32_t work);
void TSAct_OVERKILLMODE(Core& c, uint32_t work);
void TSAct_ITIGEKI(Core& c, uint32_t work);
void TSAct_ITIGEKI_1(Core& c, uint32_t work);

// The acts' callbacks (InterruptFn): the counter stance's (PlayerData::interruptcallback), which
// cancels the strike and answers with the teleport strike, and the poison of the teleport strike's
// hits (HitParam::damint), which sets the defender's poison timer and lets the hit go on.
int32_t TS_HW1InterruptProc(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
int32_t TSDamInt_PoisonHit(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);

extern const std::span<const core_fn_def> brc_fns_ts_checks;
extern const std::span<const core_fn_def> brc_fns_ts_acts;
extern const std::span<const core_act_table> brc_acts_ts_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_ts_acts;
