// Character 14 (JY): its checks with the stance's follow-up checks and the iai level's helpers
// (jy_checks.cpp), its acts with the super's hit callback and the instant kill's two damage
// interrupts (jy_acts.cpp), and its works: the coin (kind 85) and the coin gauge, the effects and
// objects of kind 63 (the level marker and bar, the mist, the kill's projectile, the second super's
// cascades) and their collision callbacks (jy_objects.cpp); the card its instant kill's victim is
// drawn as is jy_card.cpp's (game/chars/jy_card.h). The engine reaches them through its tables and
// switches; every one is declared here so the modules and the tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// JY's iai level (0 to 2) in its side's PlayerData; the coins thrown this round are chr_byte5.
inline constexpr PlayerData::view<int16_t> JY_IAI_LEVEL{128};
inline constexpr int8_t JY_COINS = 8;  // a round's coins

// The stance's button codes (the act variable while the stance lasts), also the level-0 strikes' and
// the cancel's act numbers.
inline constexpr int16_t JY_CODE_PUNCH = 0x5C;
inline constexpr int16_t JY_CODE_KICK = 0x62;
inline constexpr int16_t JY_CODE_SLASH = 0x5D;
inline constexpr int16_t JY_CODE_CANCEL = 0xAB;

// The act numbers JY's code names across its modules.
inline constexpr int32_t JY_ACT_STANCE_START = 0x59;
inline constexpr int32_t JY_ACT_STANCE = 0x5A;
inline constexpr int32_t JY_ACT_WALK_FORWARD = 0x5B;
inline constexpr int32_t JY_ACT_WALK_BACK = 0x61;
inline constexpr int32_t JY_ACT_STANCE_RETURN = 0x60;
inline constexpr int32_t JY_ACT_CANCEL = 0xAB;
inline constexpr int32_t JY_ACT_SUPER_HOLD = 0x7A;
inline constexpr int32_t JY_ACT_KILL = 0x7C;
inline constexpr int32_t JY_ACT_KILL_RETURN = 0x7E;

// The kinds of JY's works.
inline constexpr uint16_t JY_KIND_EFFECT = 63;  // the marker, bar, gauge, mist, projectile and cascades
inline constexpr uint16_t JY_KIND_COIN = 85;

// The level marker's acts (levels 1 and 2) and the level bar's.
inline constexpr int32_t JY_ACT_MARKER1 = 39;
inline constexpr int32_t JY_ACT_MARKER2 = 40;
inline constexpr int32_t JY_ACT_BAR = 41;
inline constexpr int32_t JY_ACT_PROJECTILE = 14;

// The act a fighter takes when the kill's blow or projectile catches it, by idno (the Core's own
// data and the boot executable's).
struct JYByIdActs : brc_record<JYByIdActs> {
  static constexpr field_table<uint32_t> act{0};
};
// The five respect taunts' act words (the Core's own data).
struct JYRespectActs : brc_record<JYRespectActs> {
  static constexpr field_array<int32_t, 5> act{0};
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(JYRespectActs, act);

// Checks (CheckFn). JY_NoCancelAttackCheck: game/chars/checks.h.
int32_t JY_SpecialAttackCheck(Core& c, uint32_t work);
int32_t JY_GuardSpecialAttackCheck(Core& c, uint32_t work);  // reached only through data
int32_t JY_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t JY_RespectCommnadCheck(Core& c, uint32_t work);
int32_t JYSP2ExCommandCheck2(Core& c, uint32_t work);   // the stance's start
int32_t JYSP2ExCommandCheck(Core& c, uint32_t work);    // the stance, normal kind
int32_t JYSP2ExCommandCheckEX(Core& c, uint32_t work);  // the stance, EX kind
int32_t JYSP2ExCommandCheckEX2(Core& c, uint32_t work); // the stance's walks, EX kind
int32_t JY_HW7_CmdChk(Core& c, uint32_t work);          // the HW7 move's second act

// The iai level (0, 1 or 2 for 2 and above) and the marker and bar the stance keeps alive.
int32_t JYGetIaiLevel(Core& c, uint32_t work);
void HW1_LevelChk(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_jy_checks;
extern const std::span<const core_data> brc_data_jy_checks;  // the respect taunts' acts

// The super's hit callback (CheckFn) and the instant kill's two damage interrupts (InterruptFn: the
// cinematic's blow and the projectile's catch).
int32_t JY_SHW_InterruptProc(Core& c, uint32_t work);
int32_t JYDamInt_KILL2(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
int32_t JYAct_KILL_Intrpt(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);

// Acts (ActFn).
void JYAct_Dash(Core& c, uint32_t work);
void JYAct_Reduce(Core& c, uint32_t work);
void JYAct_DA1(Core& c, uint32_t work);
void JYAct_Throw(Core& c, uint32_t work);
void JYAct_EntryA_1(Core& c, uint32_t work);
void JYAct_EntryB_1(Core& c, uint32_t work);
void JYAct_EntryC_1(Core& c, uint32_t work);
void JYAct_EntryA_2(Core& c, uint32_t work);
void JYAct_EntryB_2(Core& c, uint32_t work);
void JYAct_EntryC_2(Core& c, uint32_t work);
void JYAct_WinA(Core& c, uint32_t work);
void JYAct_WinB(Core& c, uint32_t work);
void JYAct_Lose(Core& c, uint32_t work);
void JYAct_LongHair1(Core& c, uint32_t work);
void JYAct_LongHair2(Core& c, uint32_t work);
void JYAct_Respect1(Core& c, uint32_t work);
void JYAct_Respect2(Core& c, uint32_t work);
void JYAct_Respect3(Core& c, uint32_t work);
void JYAct_Respect4(Core& c, uint32_t work);
void JYAct_Respect5(Core& c, uint32_t work);
void JYAct_HW6(Core& c, uint32_t work);
void JYAct_SP2_KAM(Core& c, uint32_t work);
void JYAct_SP2_WAT(Core& c, uint32_t work);
void JYAct_SP2_FWLK(Core& c, uint32_t work);
void JYAct_SP2_BWLK(Core& c, uint32_t work);
void JYAct_SP2_RTN(Core& c, uint32_t work);
void JYAct_SP2_Cancel(Core& c, uint32_t work);
void JYAct_HW1_UP(Core& c, uint32_t work);
void JYAct_HW1_UP1(Core& c, uint32_t work);
void JYAct_HW1_UP2(Core& c, uint32_t work);
void JYAct_HW2_MD(Core& c, uint32_t work);
void JYAct_HW2_MD1(Core& c, uint32_t work);
void JYAct_HW2_MD2(Core& c, uint32_t work);
void JYAct_HW3_DO(Core& c, uint32_t work);
void JYAct_HW3_DO1(Core& c, uint32_t work);
void JYAct_HW3_DO2(Core& c, uint32_t work);
void JYAct_HW4_1(Core& c, uint32_t work);
void JYAct_HW4_2(Core& c, uint32_t work);
void JYAct_HW4_3(Core& c, uint32_t work);
void JYAct_HW5_DB(Core& c, uint32_t work);
void JYAct_HW5_DBLand(Core& c, uint32_t work);
void JYAct_HW7_1(Core& c, uint32_t work);
void JYAct_HW7_2(Core& c, uint32_t work);
void JYAct_HW7_S(Core& c, uint32_t work);
void JYAct_HW7_3a(Core& c, uint32_t work);
void JYAct_HW7_4a(Core& c, uint32_t work);
void JYAct_HW7_3b(Core& c, uint32_t work);
void JYAct_HW7_4b(Core& c, uint32_t work);
void JYAct_HW8_Coin(Core& c, uint32_t work);
void JYAct_SHW1(Core& c, uint32_t work);
void JYAct_SHW3(Core& c, uint32_t work);
void JYAct_SHW4(Core& c, uint32_t work);
void JYAct_OVERKILLMODE(Core& c, uint32_t work);
void JYAct_ITIGEKI(Core& c, uint32_t work);
void JYAct_KILL_RTN(Core& c, uint32_t work);
void JYAct_KILL2(Core& c, uint32_t work);

// Objects and effects (ActFn; JYCO_ColliCheck and JYEF_ColliCheck: game/chars/object_checks.h).
void JYCOAct_Create(Core& c, uint32_t work);
void JYCOAct_Bound(Core& c, uint32_t work);
void JYCOAct_Dead(Core& c, uint32_t work);
void JYSMAct_1(Core& c, uint32_t work);
void JYSMAct_2(Core& c, uint32_t work);
void JYSMAct_3(Core& c, uint32_t work);
void JYSMAct_4(Core& c, uint32_t work);
void JYEFAct_1(Core& c, uint32_t work);
void JYEFAct_2(Core& c, uint32_t work);
void JYEFAct_3(Core& c, uint32_t work);
void JYEFAct_S(Core& c, uint32_t work);
void JYKLAct(Core& c, uint32_t work);
void JYEFAct_Mist(Core& c, uint32_t work);
void JYEFAct_Iai2(Core& c, uint32_t work);
void JYEFAct_Iai3(Core& c, uint32_t work);
void JYEFAct_Bar(Core& c, uint32_t work);
void JYEFBARDraw(Core& c, uint32_t work);
void JYEFAct_LeftCoin(Core& c, uint32_t work);
void JYEFLeftCoinDraw(Core& c, uint32_t work);
void JYEFAct_6(Core& c, uint32_t work);
void JYEFAct_7(Core& c, uint32_t work);
void JYEFAct_8(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_jy_acts;
extern const std::span<const core_act_table> brc_acts_jy_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_jy_acts;       // the cinematic's reactions
extern const std::span<const core_fn_def> brc_fns_jy_objects;
extern const std::span<const core_data> brc_data_jy_objects;    // the texts
