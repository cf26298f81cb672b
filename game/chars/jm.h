// Character 12 (JM): its checks and follow-up checks (jm_checks.cpp), its move acts: the kicks, the
// parry, the stance and the charges (jm_kicks.cpp), and its other acts: the supers, the throw, the
// instant kill, the entries and the wins (jm_acts.cpp), and its objects (jm_objects.cpp; the hit
// reaction JMHS_ColliCheck: game/chars/object_checks.h). The engine reaches them through its tables and
// switches; every one is declared here so the modules and the tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// JM's own words in its side's PlayerData: the kick follow-ups left, the power levels of the three
// kick kinds and of High Slash (0-3, raised by the charges, used up by the kicks) and the parry lock
// (fields left in which the instant kill is refused; the player pass counts it down).
inline constexpr auto JM_FOLLOW_UPS = PlayerData::chr_byte2;
inline constexpr auto JM_LEVEL_DK = PlayerData::chr_byte3;
inline constexpr auto JM_LEVEL_TK = PlayerData::chr_byte5;
inline constexpr auto JM_LEVEL_FK = PlayerData::chr_byte6;
inline constexpr auto JM_LEVEL_HS = PlayerData::chr_byte7;
inline constexpr auto JM_PARRY_LOCK = PlayerData::chr_byte8;

// The kick kinds, kept in the work's `actwork` from the check to the kick.
inline constexpr int16_t JM_KICK_DK = 0;
inline constexpr int16_t JM_KICK_FK = 1;
inline constexpr int16_t JM_KICK_TK = 2;

// JM's record among the instant-kill records.
inline constexpr uint32_t JM_ITIGEKI_RECORD = 6;

// The object kinds JM's acts make: the sparkle (in its act 4), the instant kill's scene, and the power
// icons and win poses.
inline constexpr int32_t JM_KIND_SPARKLE = 38;
inline constexpr int32_t JM_SPARKLE_ACT = 4;
inline constexpr int32_t JM_KIND_KILL_SCENE = 39;
inline constexpr int32_t JM_KIND_ICON = 48;

// The act numbers JM's code names across its modules.
inline constexpr int32_t JM_ACT_PARRY_SUCCESS = 0x8F;
inline constexpr int32_t JM_ACT_STANCE_TURN = 123;
inline constexpr int32_t JM_ACT_RUSH = 136;         // the rush super's last hits, also the EX super's finish
inline constexpr int32_t JM_ACT_EX_MISS = 214;
inline constexpr int32_t JM_ACT_EX_REPEAT = 216;
inline constexpr int32_t JM_ACT_KILL_SCENE = 102;   // the instant kill's scene and its finish: the scene's
inline constexpr int32_t JM_ACT_KILL_FINISH = 137;  // objects hold while JM is in either
inline constexpr int32_t JM_ACT_KILL_MISS = 115;

// The busy act shapes JM's acts share: its animation, then `next` (stand by default); its animation
// in the air, landing in `land`.
void jm_ground(Core& c, uint32_t work, int32_t anime, int32_t next = 0);
void jm_drop(Core& c, uint32_t work, int32_t anime, int32_t land);

// One sparkle following the work (kind 38, act 4); and the same only on even act fields outside hit
// stop, as the kicks and the table's emitter put them out.
void jm_sparkle(Core& c, uint32_t work);
void jm_sparkle_on_even_fields(Core& c, uint32_t work);

// Checks (CheckFn). JM_NoCancelAttackCheck and JMWinB_KeyHook: game/chars/checks.h.
int32_t JM_SpecialAttackCheck(Core& c, uint32_t work);
int32_t JM_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t JM_RespectCommnadCheck(Core& c, uint32_t work);
int32_t JM_GuardSpecialAttackCheck(Core& c, uint32_t work);  // reached only through data
int32_t JM_CommandThrowCheck(Core& c, uint32_t work);        // reached only through data
int32_t JM_SHW1_ThrowCheck(Core& c, uint32_t work);          // reached only through data
int32_t JMHW2ExCommandCheck(Core& c, uint32_t work);         // a kick's follow-ups, once it touched
int32_t JMHW4CommandCheck(Core& c, uint32_t work);           // the stance's follow-ups
int32_t JMHW4KCommandCheck(Core& c, uint32_t work);          // the stance kick's follow-up

// The parry's interrupt (InterruptFn): catches the strike, JM takes no damage.
int32_t JMBlocking(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);

// Move acts (ActFn).
void JMAct_HW2_DKFirst(Core& c, uint32_t work);
void JMAct_HW2_FKFirst(Core& c, uint32_t work);
void JMAct_HW2_TKFirst(Core& c, uint32_t work);
void JMAct_HW2_DK(Core& c, uint32_t work);
void JMAct_HW2_SDK(Core& c, uint32_t work);
void JMAct_HW2_VDK(Core& c, uint32_t work);
void JMAct_HW2_FK(Core& c, uint32_t work);
void JMAct_HW2_SFK(Core& c, uint32_t work);
void JMAct_HW2_VFK(Core& c, uint32_t work);
void JMAct_HW2_TK(Core& c, uint32_t work);
void JMAct_HW2_STK(Core& c, uint32_t work);
void JMAct_HW2_VTK(Core& c, uint32_t work);
void JMAct_HW2_DKLand(Core& c, uint32_t work);
void JMAct_HW2_FKLand(Core& c, uint32_t work);
void JMAct_HW2_TKLand(Core& c, uint32_t work);
void JMAct_HW2_MAXDKLand(Core& c, uint32_t work);
void JMAct_HW2_VDKLand(Core& c, uint32_t work);
void JMAct_HW2_MAXVDKLand(Core& c, uint32_t work);
void JMAct_HW2_VFKLand(Core& c, uint32_t work);
void JMAct_HW2_VTKLand(Core& c, uint32_t work);
void JMAct_HW7_Kick(Core& c, uint32_t work);
void JMAct_HW7_KickHit(Core& c, uint32_t work);
void JMAct_HW7_KickLand(Core& c, uint32_t work);
void JMAct_HW3_HARAI(Core& c, uint32_t work);
void JMAct_HW3_HARAISuccess(Core& c, uint32_t work);
void JMAct_HW4_WA(Core& c, uint32_t work);
void JMAct_HW4_WAV(Core& c, uint32_t work);
void JMAct_HW4_WAVH(Core& c, uint32_t work);
void JMAct_HW4_P(Core& c, uint32_t work);
void JMAct_HW4_K(Core& c, uint32_t work);
void JMAct_HW4_S(Core& c, uint32_t work);
void JMAct_HW4_HS(Core& c, uint32_t work);
void JMAct_HW4_WAPowerUP(Core& c, uint32_t work);
void JMAct_HW5_SAKE(Core& c, uint32_t work);
void JMAct_HW6_TAMEDK(Core& c, uint32_t work);
void JMAct_HW6_TAMEFK(Core& c, uint32_t work);
void JMAct_HW6_TAMETK(Core& c, uint32_t work);
void JMAct_HW6_TAMEHS(Core& c, uint32_t work);
void JMAct_HW6_MAXTUKI(Core& c, uint32_t work);
void JMAct_SuperHSlash_1(Core& c, uint32_t work);
void JMAct_SuperHSlash_2(Core& c, uint32_t work);
void JMAct_SuperHSlash_3(Core& c, uint32_t work);

// Acts (ActFn).
void JMAct_SHW1_HAKKEI_1(Core& c, uint32_t work);
void JMAct_SHW1_HAKKEI_2(Core& c, uint32_t work);
void JMAct_SHW1_HAKKEI_3(Core& c, uint32_t work);
void JMAct_SHW2_RANBU_1(Core& c, uint32_t work);
void JMAct_SHW2_RANBU_2(Core& c, uint32_t work);
void JMAct_SHW2_RANBU_3(Core& c, uint32_t work);
void JMAct_SHW2_RANBU_4(Core& c, uint32_t work);
void JMAct_SHW2_RANBU_5(Core& c, uint32_t work);
void JMAct_SHW3_Start(Core& c, uint32_t work);
void JMAct_SHW3_Failed(Core& c, uint32_t work);
void JMAct_SHW3_First(Core& c, uint32_t work);
void JMAct_SHW3_Second(Core& c, uint32_t work);
void JMAct_SHW3_Third(Core& c, uint32_t work);
void JMAct_HWX_Start(Core& c, uint32_t work);
void JMAct_HWX_Hit(Core& c, uint32_t work);
void JMAct_HWX_Failed(Core& c, uint32_t work);
void JMAct_DA1(Core& c, uint32_t work);
void JMAct_Throw(Core& c, uint32_t work);
void JMAct_Throw2(Core& c, uint32_t work);
void JMAct_Throw3(Core& c, uint32_t work);
void JMAct_Throw4(Core& c, uint32_t work);
void JMAct_OVERKILLMODE(Core& c, uint32_t work);
void JMAct_ITIGEKI(Core& c, uint32_t work);
void JMAct_ITIGEKI2(Core& c, uint32_t work);
void JMAct_ITIGEKI_DK(Core& c, uint32_t work);
void JMAct_ITIGEKI_Back(Core& c, uint32_t work);
void JMAct_ITIGEKI_LV2(Core& c, uint32_t work);
void JMAct_ITIGEKI_LV3(Core& c, uint32_t work);
void JMAct_LongHair1(Core& c, uint32_t work);
void JMAct_LongHair2(Core& c, uint32_t work);
void JMAct_WinA_0(Core& c, uint32_t work);
void JMAct_WinA_1(Core& c, uint32_t work);
void JMAct_WinA_2(Core& c, uint32_t work);
void JMAct_WinB(Core& c, uint32_t work);
void JMAct_Lose(Core& c, uint32_t work);
void JMAct_EntryA_1(Core& c, uint32_t work);
void JMAct_EntryA_2(Core& c, uint32_t work);
void JMAct_EntryB_1(Core& c, uint32_t work);
void JMAct_EntryB_2(Core& c, uint32_t work);
void JMAct_EntryB_3(Core& c, uint32_t work);

// Objects (ActFn): the kill-scene hit object (kind 37), the sparkle and its trails (38), the scene's
// effects (39), the particles, sparks and growing object (47), the win poses and power icons (48),
// the emitters and the two drawers.
void JMHSAct_0(Core& c, uint32_t work);
void JMHSAct_1(Core& c, uint32_t work);
void JMHSAct_2(Core& c, uint32_t work);
void JMkirakiraPut(Core& c, uint32_t work);  // reached only through data
void JMHinokoPut(Core& c, uint32_t work);    // reached only through data
void JMFEHinokoPut(Core& c, uint32_t work);  // reached only through data
void JMFKAct_0(Core& c, uint32_t work);
void JMFKAct_1(Core& c, uint32_t work);
void JMFKAct_2(Core& c, uint32_t work);
void JMFKAct_4(Core& c, uint32_t work);
void JMTMAct_0(Core& c, uint32_t work);
void JMTMAct_1(Core& c, uint32_t work);
void JMTMAct_2(Core& c, uint32_t work);
void JMDSAct_0(Core& c, uint32_t work);
void JMDSAct_2ndFall(Core& c, uint32_t work);
void JMDSAct_1(Core& c, uint32_t work);
void JMDSAct_End_1(Core& c, uint32_t work);
void JMDSAct_Jump(Core& c, uint32_t work);
void JMDSAct_End_2(Core& c, uint32_t work);
void JMDSAct_End_3(Core& c, uint32_t work);
void JMDSAct_Icon00(Core& c, uint32_t work);
void JMCpObjFunc(Core& c, uint32_t work);  // the icons' drawer
void JMFEAct_0(Core& c, uint32_t work);
void JMFEAct_1(Core& c, uint32_t work);
void JMFEAct_2(Core& c, uint32_t work);
void JMFEAct_A(Core& c, uint32_t work);
void JMGDAct_1(Core& c, uint32_t work);
void JMFNAct(Core& c, uint32_t work);
void JMBGAct(Core& c, uint32_t work);
void JMSSAct(Core& c, uint32_t work);
void JMSSDraw(Core& c, uint32_t work);  // the letterbox bars' drawer
void JMKRAct_Yuge(Core& c, uint32_t work);
void JMKRAct_0D(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_jm_checks;
extern const std::span<const core_fn_def> brc_fns_jm_kicks;
extern const std::span<const core_act_table> brc_acts_jm_kicks;  // the move acts' numbers
extern const std::span<const core_fn_def> brc_fns_jm_acts;
extern const std::span<const core_act_table> brc_acts_jm_acts;  // the other acts' numbers
extern const std::span<const core_data> brc_data_jm_acts;       // the act-table directory's word
extern const std::span<const core_fn_def> brc_fns_jm_objects;
