// Character 11 (TS): its checks (ts_checks.cpp), its acts with the counter stance's interrupt and the
// poison its teleport strike leaves (ts_acts.cpp), and its objects: the thrown object, the ground
// projectile and the marker, the companion, the capture effects and the super's effect
// (ts_objects.cpp). The engine reaches them through its tables and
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

// The marker's lift above the enemy's feet by character id (the Core's own data).
struct TSTargetHeights : brc_record<TSTargetHeights> {
  static constexpr field_table<uint32_t> height{0};
};
// The companion's four attack acts, picked by a random draw (the Core's own data).
struct TSCompanionActs : brc_record<TSCompanionActs> {
  static constexpr field_array<uint8_t, 4> act{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(TSCompanionActs, act);
// The act the companion's instant kill puts its victim in, by character id (boot data).
struct TSVictimActs : brc_record<TSVictimActs> {
  static constexpr field_table<uint16_t> act{0};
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

// Objects and effects (ActFn), by the kinds' act tables: the thrown object (idno 80) and the kill's
// holding effect (its act 9); the ground projectile and the marker (idno 79 objects); the companion
// (idno 82, acts 0-12); the capture effects (idno 79 effects) and the super's effect.
void TSEX_Act1(Core& c, uint32_t work);
void TSEX_Act2(Core& c, uint32_t work);
void TSEX_Act3(Core& c, uint32_t work);
void TSEX_ActK1(Core& c, uint32_t work);
void TSEX_Act_Itigeki(Core& c, uint32_t work);
void TSPH_Act1(Core& c, uint32_t work);
void TSPH_Act2(Core& c, uint32_t work);
void TSPH_Act3(Core& c, uint32_t work);
void TSKR_Act_Norm(Core& c, uint32_t work);
void TSKR_Act_Chase(Core& c, uint32_t work);
void TSKR_Act_Stand2(Core& c, uint32_t work);
void TSKR_Act_LH1(Core& c, uint32_t work);
void TSKR_Act_LH2(Core& c, uint32_t work);
void TSKR_Act_Atack1(Core& c, uint32_t work);
void TSKR_Act_Atack2(Core& c, uint32_t work);
void TSKR_Act_Atack3(Core& c, uint32_t work);
void TSKR_Act_Win(Core& c, uint32_t work);
void TSKR_Act_Atack4a(Core& c, uint32_t work);
void TSKR_Act_Itigeki(Core& c, uint32_t work);
void TSKR_Act_Leave(Core& c, uint32_t work);
void TSKR_Act_Atack4b(Core& c, uint32_t work);
void TSSL_Act1(Core& c, uint32_t work);
void TSSL_Act2(Core& c, uint32_t work);
void TSSL_Act2B(Core& c, uint32_t work);
void TSKK_Kakusei(Core& c, uint32_t work);
// The companion off its post (its post kept in `actvalue2` and `pushx`): 1 off, 0 on.
int32_t TSKR_IsChase(Core& c, uint32_t work);
// The companion's kill's damage interrupt (InterruptFn, HitParam::damint): the victim taken.
int32_t TSKRDamInt_Die(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t box);

extern const std::span<const core_fn_def> brc_fns_ts_checks;
extern const std::span<const core_fn_def> brc_fns_ts_acts;
extern const std::span<const core_act_table> brc_acts_ts_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_ts_acts;
extern const std::span<const core_fn_def> brc_fns_ts_objects;
extern const std::span<const core_data> brc_data_ts_objects;
