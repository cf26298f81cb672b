// Act control: what a record is doing and how an act is entered. An act word carries the act number in
// bits 0-15 and options above (ACT_*); SetActNo enters it at once, SetActNoNext leaves it in `nextact`
// for the record's next run (the first request of a field wins), SetAttackActNo gates attacks. Also the
// entry pose chosen before a fight, the draw priority an act change sets, and the small tests and
// setters act functions use to end acts, react to landing and mark states.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// The priority base of a kind (side 1's records add PRIORITY_SIDE1).
inline constexpr int16_t PRIORITY_FIGHTER = 180;  // idno below 32
inline constexpr int16_t PRIORITY_OBJECT = 160;   // 32..96
inline constexpr int16_t PRIORITY_LATE = 135;     // 97..125
inline constexpr int16_t PRIORITY_COCKPIT = 260;  // 126 and above
inline constexpr int16_t PRIORITY_SIDE1 = 7;

// The option bits of an act word.
inline constexpr int32_t ACT_NUMBER = 0xFFFF;
inline constexpr int32_t ACT_KEEP_XSPEED = 0x10000;
inline constexpr int32_t ACT_KEEP_STATUS_200 = 0x40000;
inline constexpr int32_t ACT_PLAYER_ATTACK = 0x80000;
inline constexpr int32_t ACT_NO_RESTART = 0x100000;
inline constexpr int32_t ACT_ENTRY = 0x200000;  // entry or special act: cancelflags 0xC05F
inline constexpr int32_t ACT_KEEP_DAMAGED = 0x400000;
inline constexpr int32_t ACT_ATTACK_2000 = 0x800000;
inline constexpr int32_t ACT_FADE_COLOUR = 0x1000000;
inline constexpr int32_t ACT_SUPER = 0x2000000;     // the first restricted class; airkeep := 0
inline constexpr int32_t ACT_SUPER_TOO = 0x4000000;  // the second restricted class
inline constexpr int32_t ACT_KEEP_ATTACK = 0x8000000;
inline constexpr int32_t ACT_KEEP_PRIORITY = 0x10000000;
inline constexpr int32_t ACT_TURN = 0x20000000;
inline constexpr int32_t ACT_CUT_CHAIN = 0x40000000;  // removes the side's chain pieces (kind 77)

// `attackflags` bits the gate uses.
inline constexpr uint32_t ATTACK_NORMAL_BEGIN = 0x200;
inline constexpr uint32_t ATTACK_SUPER_USED = 0x10000;      // also set by an instant-kill input
inline constexpr uint32_t ATTACK_SUPER_TOO_USED = 0x20000;  // also the act's Rush Cancel or kill, used
inline constexpr uint32_t ATTACK_LOCKED_BEGIN = 0x200000;  // no normal or dust begin while set
inline constexpr uint32_t ATTACK_DUST_BEGIN = 0x400000;

// The common acts act control gives a role.
inline constexpr int32_t ACT_STAND = 0;
inline constexpr int32_t ACT_SIT = 1;
inline constexpr int32_t ACT_DROP = 8;
inline constexpr int32_t ACT_FA_DEFAULT_ITEM = 5;
inline constexpr uint16_t IDNO_CHAIN = 77;  // AX's chain pieces

// The entry tables: per character id, eight u16 entries (EnterChoiceTb, EnterActTb).
inline constexpr uint32_t ENTRY_RECORD_BYTES = 16;
inline constexpr uint32_t ENTRY_ORDINARY = 4;  // entries 0..3; 4..7 name an opponent in their top 6 bits

// The battle-settings list of a story scene: 12-byte entries.
inline constexpr int32_t STORY_SET_DIRECTION = 0;
inline constexpr int32_t STORY_SET_POSITION = 4;
inline constexpr int32_t STORY_SET_SKIP = 5;

int16_t priority_base(Core& c, uint32_t work);  // the kind's base, with side 1's step

int32_t SetActNo(Core& c, uint32_t work, int32_t act);
void SetActNoNext(Core& c, uint32_t work, int32_t act);
int32_t SetAttackActNo(Core& c, uint32_t work, int32_t act);
void SetActFANG(Core& c, uint32_t creator, uint32_t work);
int32_t PreEnterActionSet(Core& c, uint32_t work);
int32_t EnterActionSet(Core& c, uint32_t work);
void SetPriority(Core& c, uint32_t work, int32_t value);
void SetPriorityMain(Core& c, uint32_t work, int32_t value, int32_t which);
int32_t IsActEnd(Core& c, uint32_t work);
int32_t IsActTimeOver(Core& c, uint32_t work, int32_t n);
int32_t IsLand(Core& c, uint32_t work);
int32_t IsMaxHit(Core& c, uint32_t work);
int32_t IsDead(Core& c, uint32_t work);
int32_t EndtoStand(Core& c, uint32_t work);
int32_t EndtoSit(Core& c, uint32_t work);
int32_t EndtoDrop(Core& c, uint32_t work);
int32_t EndtoAction(Core& c, uint32_t work, int32_t act);
int32_t EndtoDemo(Core& c, uint32_t work);
int32_t EndtoEliminate(Core& c, uint32_t work);
int32_t LandtoAction(Core& c, uint32_t work, int32_t act);
int32_t LandtoEliminate(Core& c, uint32_t work);
int32_t ParentDamagetoAction(Core& c, uint32_t work, int32_t act);
int32_t ParentActChangetoAction(Core& c, uint32_t work, int32_t act);
void SetLandBreakActno(Core& c, uint32_t work, int32_t act);
void SetJumpControl(Core& c, uint32_t work);
void SetYSpeed(Core& c, uint32_t work, int32_t speed, int32_t gravity);
void SetNoAttack(Core& c, uint32_t work);
void SetStand(Core& c, uint32_t work);
void SetSit(Core& c, uint32_t work);
void SetWinActFlag(Core& c, uint32_t work);
void SetRespectCommnadFlag(Core& c, uint32_t work);
void SetExciteCommnadFlag(Core& c, uint32_t work);
void SetNormalBegin(Core& c, uint32_t work);
void SetDustBegin(Core& c, uint32_t work);
void SetInertia(Core& c, uint32_t work);
int32_t PerfectGuardOnCheck(Core& c, uint32_t work);
void SetBgObj(Core& c, uint32_t work);
void SetObjFlag(Core& c, uint32_t work, int32_t bits);
void SetAnten(Core& c, uint32_t work, int32_t type);
void PlayerPoisonClear(Core& c, uint32_t work);

extern const std::span<const core_data> brc_data_acts;
extern const std::span<const core_fn_def> brc_fns_acts;
