// Character 3 (MY): its checks and the procedures its acts plant (my_checks.cpp), its common acts
// (my_acts.cpp), its specials and supers (my_specials.cpp) and its objects: the floating piece,
// the walking figures, the dolphin, the summoned figure and the splashes (my_objects.cpp). The
// engine reaches them through its tables and switches; every one is declared here so the modules
// and the tests can name each other's.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/system/module_text.h"

// The act numbers MY's code names across its modules.
inline constexpr int32_t MY_ACT_DIVE_REDIRECT = 0x74;  // the follow-up's act, a plain value
inline constexpr int32_t MY_ACT_DIVE_LAND = 0x75;
inline constexpr int32_t MY_ACT_IRUKA_RETURN = 0x80;   // the dolphin's return
inline constexpr int32_t MY_ACT_KILL = 0xA2;           // the instant kill, a throw
inline constexpr int32_t MY_ACT_KILL_CATCH = 0xA3;
inline constexpr int32_t MY_ACT_KILL_JUMP = 0xA4;
inline constexpr int32_t MY_ACT_OVERKILL_MODE = 0x6C;

// The dive's redirections: the direction code of the held direction bits (KeyState's held word,
// 0x1000 up, 0x2000 right, 0x4000 down, 0x8000 left), the first rule that holds: up+right 5,
// up+left 6, right+down 7, nothing held 0 (no code), left alone 4, right without up or down 3,
// down+left 8, up 1, else (down) 2. ML's recording reads the same codes.
int32_t my_direction_code(uint32_t held);

// MY's texts in its own row (MYTexts): the power count's format. The module that draws it
// (my_specials.cpp) lists MY_TEXT_POOL.data(brc_sym_MYTexts) in its module data.
inline constexpr std::string_view MY_TEXTS[] = {"POWER %d"};
inline constexpr text_pool<std::size(MY_TEXTS)> MY_TEXT_POOL(MY_TEXTS);
inline constexpr uint32_t MY_TEXT_POWER = 0;  // index into MY_TEXT_POOL.off

// Checks (CheckFn). MY_NoCancelAttackCheck, MY_CommandThrowCheck and MY_GuardSpecialAttackCheck:
// game/chars/checks.h.
int32_t MY_SpecialAttackCheck(Core& c, uint32_t work);
int32_t MY_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t MY_RespectCommnadCheck(Core& c, uint32_t work);
int32_t MYHW2_ExCommandCheck(Core& c, uint32_t work);   // the dive's redirection (ex_check)
int32_t MY_ItigekiThrowCheck(Core& c, uint32_t work);   // the instant kill's throw (ex_check)
int32_t MY_InterruptProc(Core& c, uint32_t work);       // the dolphin acts' contact (hitcallback)
int32_t MY_InterruptProcEX(Core& c, uint32_t work);     // reached only through data
int32_t MYHW5_LandInterruptProc(Core& c, uint32_t work);  // the charge move's landing (landcallback)

// Common acts (ActFn).
void MYAct_EntryC_1(Core& c, uint32_t work);
void MYAct_EntryA_1(Core& c, uint32_t work);
void MYAct_EntryB_1(Core& c, uint32_t work);
void MYAct_EntryC_2(Core& c, uint32_t work);
void MYAct_EntryA_2(Core& c, uint32_t work);
void MYAct_EntryB_2(Core& c, uint32_t work);
void MYAct_WinC(Core& c, uint32_t work);
void MYAct_WinB_1(Core& c, uint32_t work);
void MYAct_WinB_2(Core& c, uint32_t work);
void MYAct_Lose(Core& c, uint32_t work);
void MYAct_LongHair1(Core& c, uint32_t work);
void MYAct_LongHair2(Core& c, uint32_t work);
void MYAct_LongHair3(Core& c, uint32_t work);
void MYAct_LongHair4(Core& c, uint32_t work);
void MYAct_LongHair5(Core& c, uint32_t work);
void MYAct_Tokusyu1(Core& c, uint32_t work);
void MYAct_Tokusyu2(Core& c, uint32_t work);
void MYAct_Throw(Core& c, uint32_t work);
void MYAct_ThrowB(Core& c, uint32_t work);
void MYAct_ThrowB_2(Core& c, uint32_t work);
void MYAct_ThrowB_Miss(Core& c, uint32_t work);
void MYAct_DA1(Core& c, uint32_t work);
void MYAct_OVERKILLMODE(Core& c, uint32_t work);
void MYAct_ITIGEKI(Core& c, uint32_t work);
void MYAct_ItigekiThrow(Core& c, uint32_t work);
void MYAct_ItigekiThrowCatch(Core& c, uint32_t work);
void MYAct_ItigekiThrowJump(Core& c, uint32_t work);
void SetMYITThrowDamageActNoJump(Core& c, uint32_t work);  // reached only through data

// Specials and supers (ActFn).
void MYAct_Hissatu2_1a(Core& c, uint32_t work);
void MYAct_Hissatu2_2a(Core& c, uint32_t work);
void MYAct_Hissatu2_1b(Core& c, uint32_t work);
void MYAct_Hissatu2_1c(Core& c, uint32_t work);
void MYAct_Hissatu2_1d(Core& c, uint32_t work);
void MYAct_Hissatu2_Land(Core& c, uint32_t work);
void MYAct_Hissatu3_1(Core& c, uint32_t work);
void MYAct_Hissatu3_2(Core& c, uint32_t work);
void MYAct_Hissatu3_3(Core& c, uint32_t work);
void MYAct_Hissatu3x_1(Core& c, uint32_t work);
void MYAct_Hissatu3x_2(Core& c, uint32_t work);
void MYAct_Hissatu3x_3(Core& c, uint32_t work);
void MYAct_Hissatu3x_4(Core& c, uint32_t work);
void MYAct_Kakusei_1(Core& c, uint32_t work);
void MYAct_Kakusei_2(Core& c, uint32_t work);
void MYAct_Hissatu4_1(Core& c, uint32_t work);
void MYAct_Hissatu5_1(Core& c, uint32_t work);
void MYAct_Hissatu5_2(Core& c, uint32_t work);
void MYAct_Hissatu5H_1(Core& c, uint32_t work);
void MYAct_Hissatu5H_2(Core& c, uint32_t work);
void MYAct_Hissatu6_1(Core& c, uint32_t work);
void MYAct_Hissatu6_2(Core& c, uint32_t work);
void MYAct_Hissatu6H_1(Core& c, uint32_t work);
void MYAct_Hissatu6H_2(Core& c, uint32_t work);
void MYAct_HissatuIruka_modori(Core& c, uint32_t work);
void MYAct_HissatuIruka_modori2(Core& c, uint32_t work);
void MYAct_HissatuEX1_Start(Core& c, uint32_t work);
void MYAct_HissatuEX1_Sky(Core& c, uint32_t work);
void MYAct_HissatuEX2_Start(Core& c, uint32_t work);
void MYAct_HissatuEX2_Sky(Core& c, uint32_t work);
void MYAct_HissatuEXx_End(Core& c, uint32_t work);
void MYAct_HissatuEX1H_Start(Core& c, uint32_t work);
void MYAct_HissatuEX1H_Sky(Core& c, uint32_t work);
void MYAct_HissatuEX2H_Start(Core& c, uint32_t work);
void MYAct_HissatuEX2H_Sky(Core& c, uint32_t work);
void MYAct_HissatuEXxH_End(Core& c, uint32_t work);
// The power count's text for side `side` (plain: no pointer reaches it).
void MYHissatu3LevelDraw(Core& c, int32_t side, int32_t n);

// Objects (ActFn): the floating piece (kind 62), the walking figures (kinds 55 and 75), the dolphin
// (68), MYKU (70) and MYFU (72: the splash pieces and the summoned figure).
void MYEEAct_0(Core& c, uint32_t work);
void MYEEAct_1(Core& c, uint32_t work);
void MYEEAct_3(Core& c, uint32_t work);
void MYEE_ColliCheck(Core& c, uint32_t work);  // reached only through data
void MYIGAct_Def(Core& c, uint32_t work);
void MYIGAct_GAKIWALK(Core& c, uint32_t work);
void MYIGAct_GAKIFALL(Core& c, uint32_t work);
void MYIGAct_GAKILAND(Core& c, uint32_t work);
void MYIGAct_GAKIWIN(Core& c, uint32_t work);
void MYIGAct_april(Core& c, uint32_t work);
void MYIGAct_Pengin(Core& c, uint32_t work);
void MYIGAct_PenginLand(Core& c, uint32_t work);
void MYIBAct_TIN(Core& c, uint32_t work);
void MYIBAct_BABA1(Core& c, uint32_t work);
void MYIBAct_BABA2(Core& c, uint32_t work);
void MYIBAct_BABA3(Core& c, uint32_t work);
void MYIBAct_BABABackWalk(Core& c, uint32_t work);
void MYIBAct_BABAWin(Core& c, uint32_t work);
void MYIKAct_1(Core& c, uint32_t work);
void MYIKAct_a(Core& c, uint32_t work);
void MYIKAct_2(Core& c, uint32_t work);
void MYIKAct_3(Core& c, uint32_t work);
void MYIKAct_4(Core& c, uint32_t work);
void MYIKAct_5(Core& c, uint32_t work);
void MYIKAct_7(Core& c, uint32_t work);
void MYIKAct_Entry(Core& c, uint32_t work);
void MYIKAct_ByHoop(Core& c, uint32_t work);
void MYIKAct_Leave(Core& c, uint32_t work);
void MYKUAct_0(Core& c, uint32_t work);
void MYKUAct_1(Core& c, uint32_t work);
void MYFUAct_0(Core& c, uint32_t work);
void MYFUAct_1(Core& c, uint32_t work);
void MYFUAct_2(Core& c, uint32_t work);
void MYFUAct_3(Core& c, uint32_t work);
void MYFUAct_4(Core& c, uint32_t work);
void MYFUAct_5(Core& c, uint32_t work);
void MYFUAct_6(Core& c, uint32_t work);
void MYFUAct_HoopShoot(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_my_checks;
extern const std::span<const core_fn_def> brc_fns_my_acts;
extern const std::span<const core_act_table> brc_acts_my_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_my_acts;
extern const std::span<const core_fn_def> brc_fns_my_specials;
extern const std::span<const core_data> brc_data_my_specials;  // MY_TEXT_POOL at MYTexts
extern const std::span<const core_fn_def> brc_fns_my_objects;
