// Character 7 (CH): its checks and the follow-up procedures its acts plant (ch_checks.cpp), its acts
// with the EX kind's X chain (ch_acts.cpp), its two supers and the instant kill (ch_supers.cpp) and
// its objects: the CB projectile, the kill's stars and the small effects (ch_objects.cpp). The engine
// reaches them through its tables and switches; every one is declared here so the modules and the
// tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The X chain's follow-up act by selection 1..5 (the Core's own data, CHXFollowUps).
struct CHXFollowUps : brc_record<CHXFollowUps> {
  static constexpr field_table<uint8_t> act{0};
};
// The instant kill's star angles by local id 0..4 (the Core's own data, CHStarAngles).
struct CHStarAngles : brc_record<CHStarAngles> {
  static constexpr field_table<int16_t> angle{0};
};

// The act numbers CH's code names across its modules.
inline constexpr int32_t CH_ACT_CB = 0x68;               // the plain CB, whose object tells it
inline constexpr int32_t CH_ACT_CB_BACK = 0x69;
inline constexpr int32_t CH_ACT_AB_BACK = 0x72;
inline constexpr int32_t CH_ACT_MEISAI = 0x77;
inline constexpr int32_t CH_ACT_SAB_BACK = 0x86;
inline constexpr int32_t CH_ACT_KONOHA_JUMP = 0x8F;      // the leaf jump, where throw 6 can take
inline constexpr int32_t CH_ACT_KONOHA_LAND = 0x90;
inline constexpr int32_t CH_ACT_STIFF_LAND = 0xAF;       // what the landing bit turns a landing into
inline constexpr int32_t CH_ACT_SANREN_1 = 0xB1;
inline constexpr int32_t CH_ACT_SANREN_2 = 0xB2;
inline constexpr int32_t CH_ACT_SANREN_3 = 0xB3;
inline constexpr int32_t CH_ACT_X_CB = 0xCB;
inline constexpr int32_t CH_ACT_X_CB2 = 0xCC;
inline constexpr int32_t CH_ACT_KILL = 0x97;
inline constexpr int32_t CH_ACT_OVERKILL_MODE = 0x96;

inline constexpr int16_t CH_MEISAI_TIME = 480;       // PlayerData::chr_word2 while Meisai's window is open
inline constexpr uint8_t CH_FOLLOW_UPS = 2;          // PlayerData::chr_byte2 on the first act of an X move
inline constexpr int32_t CH_COMMAND_THROW = 6;       // the leaf throw's throw number
inline constexpr uint16_t CH_KIND_CB = 40;           // the CB projectile
inline constexpr uint16_t CH_KIND_STAR = 59;         // the instant kill's stars and its final object
inline constexpr uint16_t CH_STAR_OUT = 7;           // a star flying out
inline constexpr uint16_t CH_STAR_HIT = 8;           // a star that hit, or that follows one
inline constexpr uint16_t CH_STAR_FINAL = 12;        // the kill's final object
inline constexpr uint16_t CH_STAR_BACK = 13;         // a star flying back

// Checks (CheckFn). CH_NoCancelAttackCheck, CH_CommandThrowCheck and CH_GuardSpecialAttackCheck:
// game/chars/checks.h.
int32_t CH_SpecialAttackCheck(Core& c, uint32_t work);
int32_t CH_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t CH_RespectCommnadCheck(Core& c, uint32_t work);
int32_t CH_HW4_ThrowCheck(Core& c, uint32_t work);       // the leaf throw (ex_check)
int32_t CHHW8_1ExCommandCheck(Core& c, uint32_t work);   // Sanren's second and third parts (ex_check)
int32_t CHHW8_2ExCommandCheck(Core& c, uint32_t work);   // Sanren's third part (ex_check)
int32_t CHHWXCommandCheck(Core& c, uint32_t work);       // the X chain's selector (ex_check)
int32_t CHHWXEndCheck(Core& c, uint32_t work);           // the selected follow-up's act, 0 none

// Acts (ActFn), ch_acts.cpp.
void CHAct_FK_First(Core& c, uint32_t work);
void CHAct_LongHair1(Core& c, uint32_t work);
void CHAct_LongHair2(Core& c, uint32_t work);
void CHAct_LongHair3(Core& c, uint32_t work);
void CHAct_LongHair4(Core& c, uint32_t work);
void CHAct_HW2_BB(Core& c, uint32_t work);
void CHAct_HW2_BBSky(Core& c, uint32_t work);
void CHAct_HW2_BBDrop(Core& c, uint32_t work);
void CHAct_HW2_BBLand(Core& c, uint32_t work);
void CHAct_WinA(Core& c, uint32_t work);
void CHAct_WinB(Core& c, uint32_t work);
void CHAct_WinC(Core& c, uint32_t work);
void CHAct_EntryA_1(Core& c, uint32_t work);
void CHAct_EntryA_2(Core& c, uint32_t work);
void CHAct_EntryB_1(Core& c, uint32_t work);
void CHAct_EntryB_2(Core& c, uint32_t work);
void CHAct_HW3_CB(Core& c, uint32_t work);
void CHAct_HW3_CBBack(Core& c, uint32_t work);
void CHAct_HW2_SBB(Core& c, uint32_t work);
void CHAct_HW2_SBBSky(Core& c, uint32_t work);
void CHAct_HW2_SBBDrop(Core& c, uint32_t work);
void CHAct_HW2_SBBLand(Core& c, uint32_t work);
void CHAct_FK_Sky(Core& c, uint32_t work);
void CHAct_FK_Land(Core& c, uint32_t work);
void CHAct_Sakugan(Core& c, uint32_t work);
void CHAct_HW1_AB(Core& c, uint32_t work);
void CHAct_HW1_ABBack(Core& c, uint32_t work);
void CHAct_HW5_TS(Core& c, uint32_t work);
void CHAct_HW5_TSAppear(Core& c, uint32_t work);
void CHAct_HW6_TL(Core& c, uint32_t work);
void CHAct_HW6_TLAppear(Core& c, uint32_t work);
void CHAct_HW7_Meisai(Core& c, uint32_t work);
void CHAct_Throw(Core& c, uint32_t work);
void CHAct_HW1_SAB(Core& c, uint32_t work);
void CHAct_HW1_SABBack(Core& c, uint32_t work);
void CHAct_HW4_KONOHA(Core& c, uint32_t work);
void CHAct_HW4_KONOHAJump(Core& c, uint32_t work);
void CHAct_HW4_KONOHALand(Core& c, uint32_t work);
void CHAct_HW4_KONOHAThrow(Core& c, uint32_t work);
void CHAct_HW4_KONOHAThrowBack(Core& c, uint32_t work);
void CHAct_DA1(Core& c, uint32_t work);
void CHAct_StiffLand(Core& c, uint32_t work);
void CHAct_HW8_Sanren_1(Core& c, uint32_t work);
void CHAct_HW8_Sanren_2(Core& c, uint32_t work);
void CHAct_HW8_Sanren_3(Core& c, uint32_t work);
void CHAct_HW8_Sanren_3Jump(Core& c, uint32_t work);
void CHAct_HW8_Sanren_3Land(Core& c, uint32_t work);
void CHAct_HW5_TS2(Core& c, uint32_t work);
void CHAct_HW5_TS2Appear(Core& c, uint32_t work);
void CHAct_HW6_TL2(Core& c, uint32_t work);
void CHAct_HW6_TL2Appear(Core& c, uint32_t work);
void CHAct_Lose(Core& c, uint32_t work);
// The X acts.
void CHAct_HW2X_BB(Core& c, uint32_t work);
void CHAct_HW2X_BB2(Core& c, uint32_t work);
void CHAct_HW2X_BBSky(Core& c, uint32_t work);
void CHAct_HW3X_CB(Core& c, uint32_t work);
void CHAct_HW3X_CB2(Core& c, uint32_t work);
void CHAct_HW2X_SBB(Core& c, uint32_t work);
void CHAct_HW2X_SBB2(Core& c, uint32_t work);
void CHAct_HW2X_SBBSky(Core& c, uint32_t work);
void CHAct_HW1X_AB(Core& c, uint32_t work);
void CHAct_HW1X_AB2(Core& c, uint32_t work);
void CHAct_HW1X_SAB(Core& c, uint32_t work);
void CHAct_HW1X_SAB2(Core& c, uint32_t work);

// Supers and the instant kill (ActFn), ch_supers.cpp.
void CHAct_SHW1_SKYRANBU_First(Core& c, uint32_t work);
void CHAct_SHW1_SKYRANBU_1(Core& c, uint32_t work);
void CHAct_SHW1_SKYRANBU_2(Core& c, uint32_t work);
void CHAct_SHW1_SKYRANBU_3(Core& c, uint32_t work);
void CHAct_SHW1_SKYRANBU_4(Core& c, uint32_t work);
void CHAct_SHW1_SKYRANBU_5(Core& c, uint32_t work);
void CHAct_SHW1_SKYRANBU_6(Core& c, uint32_t work);
void CHAct_SHW1_SKYRANBU_7(Core& c, uint32_t work);
void CHAct_SHW1_SKYRANBU_Land(Core& c, uint32_t work);
void CHAct_SHW1_SKYRANBU_Land2(Core& c, uint32_t work);
void CHAct_SHW2_RANBU_First(Core& c, uint32_t work);
void CHAct_SHW2_RANBU_Beat(Core& c, uint32_t work);
void CHAct_SHW2_RANBU_BB(Core& c, uint32_t work);
void CHAct_SHW2_RANBU_Back(Core& c, uint32_t work);
void CHAct_OVERKILLMODE(Core& c, uint32_t work);
void CHAct_ITIGEKI(Core& c, uint32_t work);
void CHAct_ITIGEKIJump(Core& c, uint32_t work);
void CHAct_ITIGEKIMissDrop(Core& c, uint32_t work);
void CHAct_ITIGEKIMissLand(Core& c, uint32_t work);
void CHAct_ITIGEKIDrop(Core& c, uint32_t work);
void CHAct_ITIGEKILand(Core& c, uint32_t work);
// The dive's aim: the y speed toward the opponent's height + dy, gravity 0.
void CHSKYRANBUSetYSpeed(Core& c, uint32_t work, int32_t dy);
// The kill's pull of the opponent toward CH.
void CHITIGEKI_SetEnemyPos(Core& c, uint32_t work);
// Search procedures for the kill's stars (ActFn, one star each).
void CHITIGEKIClearAttack(Core& c, uint32_t work);
void CHITIGEKISetNext(Core& c, uint32_t work);

// Objects (ActFn), ch_objects.cpp. CHCB_ColliCheck: game/chars/object_checks.h.
void CHCBAct_0(Core& c, uint32_t work);
void CHCBAct_1(Core& c, uint32_t work);
void CHCBAct_2(Core& c, uint32_t work);
void CHITAct_7(Core& c, uint32_t work);
void CHITAct_8(Core& c, uint32_t work);
void CHITAct_d(Core& c, uint32_t work);
void CHITAct_Moji(Core& c, uint32_t work);
void CHBBAct_1(Core& c, uint32_t work);
void CHBBAct_2(Core& c, uint32_t work);
void CHBBAct_5(Core& c, uint32_t work);
void CHSRAct_1(Core& c, uint32_t work);
void CHLFAct_0(Core& c, uint32_t work);
void CHLFAct_Circle(Core& c, uint32_t work);
void CHLFAct_2(Core& c, uint32_t work);
void CHLFAct_3(Core& c, uint32_t work);
void CHKHAct_1(Core& c, uint32_t work);
void CHTUAct_1(Core& c, uint32_t work);
void CHTUAct_2(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_ch_checks;
extern const std::span<const core_data> brc_data_ch_checks;
extern const std::span<const core_fn_def> brc_fns_ch_acts;
extern const std::span<const core_act_table> brc_acts_ch_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_ch_acts;
extern const std::span<const core_fn_def> brc_fns_ch_supers;
extern const std::span<const core_fn_def> brc_fns_ch_objects;
extern const std::span<const core_data> brc_data_ch_objects;
