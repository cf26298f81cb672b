// Character 10 (FA): its checks and follow-up checks (fa_checks.cpp), its acts with the super's
// catch, the instant kill's damage interrupt and the second throw's victim setter (fa_acts.cpp), and
// its objects: the thrown items (kind 43), the super's boxes (64) and its moves' effects (74)
// (fa_objects.cpp). The engine reaches them through its tables and switches; every one is declared
// here so the modules and the tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// FA's own words in its side's PlayerData: the HW1 acts' follow-up flag (set by their follow-up
// checks), the super's box choice (0 none, 1-4) and outcome (0-3), the loop move's budget of passes
// (over the follow-up flag: the two never run together) and the teleports' stored x.
inline constexpr PlayerData::view<uint8_t> FA_FOLLOW_UP{128};
inline constexpr PlayerData::view<uint8_t> FA_BOX_CHOICE{129};
inline constexpr PlayerData::view<uint8_t> FA_OUTCOME{130};
inline constexpr PlayerData::view<int32_t> FA_LOOP_BUDGET{128};
inline constexpr PlayerData::view<int32_t> FA_STORED_X{132};

// A floating item's base x (an object's word that is `actvalue2` elsewhere).
inline constexpr CharacterWork::view<int32_t> FA_BASE_X{216};
// The entry sway's angle (FA's word that is `actvalue2` elsewhere).
inline constexpr CharacterWork::view<int32_t> FA_SWAY_ANGLE{216};

// The boot executable's per-opponent tables FA's acts read (FAKillHitActs, FAThrowLifts): an s16 by
// character id 0..19.
struct FAByIdActs : brc_record<FAByIdActs> {
  static constexpr field_array<int16_t, 20> by_id{0};
  static constexpr uint32_t bytes = 40;
};
BRC_RECORD(FAByIdActs, by_id);

// The attack flags FA's acts and items read: the attack touched, the attack hit.
inline constexpr uint32_t FA_TOUCHED = 0x1000;
inline constexpr uint32_t FA_HIT = 0x80000;

// FA's record among the instant-kill records.
inline constexpr uint32_t FA_ITIGEKI_RECORD = 4;

// The object kinds.
inline constexpr uint16_t FA_KIND_ITEM = 43;
inline constexpr uint16_t FA_KIND_BOX = 64;
inline constexpr uint16_t FA_KIND_EFFECT = 74;

// The super's four boxes stand this far apart.
inline constexpr int32_t FA_BOX_GAP = 16000;

// The act numbers FA's code names across its modules.
inline constexpr int32_t FA_ACT_HW1B = 0x83;
inline constexpr int32_t FA_ACT_CATCH = 0x89;        // the roulette, after the super's catch
inline constexpr int32_t FA_ACT_SUPER_RETURN = 0x6C;
inline constexpr int32_t FA_ACT_HW6_DOWN = 0xA7;
inline constexpr int32_t FA_ACT_KILL_HIT = 0x68;

// Checks (CheckFn). FA_NoCancelAttackCheck and FA_GuardSpecialAttackCheck: game/chars/checks.h.
int32_t FA_SpecialAttackCheck(Core& c, uint32_t work);
int32_t FA_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t FA_RespectCommnadCheck(Core& c, uint32_t work);
int32_t FAHW1CommandCheck(Core& c, uint32_t work);   // after the grab hits
int32_t FAHW1cCommandCheck(Core& c, uint32_t work);  // the three follow-ups of the grab's chain
int32_t FAHW1dCommandCheck(Core& c, uint32_t work);
int32_t FAHW1fCommandCheck(Core& c, uint32_t work);
int32_t FAHW6CommandCheck(Core& c, uint32_t work);   // the waiting state's exits

// The callbacks: the super's catch (on_hit), the instant kill's damage interrupt (HitParam's damint),
// the act that plants the catch and the second throw's victim setter (ActFn, reached only through
// data).
int32_t FA_SHW_InterruptProc(Core& c, uint32_t work);
int32_t FADamInt_Die(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
void FAActSHWCheck(Core& c, uint32_t work);
void SetFAThrowNAMEDamageActNo(Core& c, uint32_t work);

// Acts (ActFn).
void FAAct_HW1(Core& c, uint32_t work);
void FAAct_HW1b(Core& c, uint32_t work);
void FAAct_HW1c(Core& c, uint32_t work);
void FAAct_HW1d(Core& c, uint32_t work);
void FAAct_HW1e(Core& c, uint32_t work);
void FAAct_HW1f(Core& c, uint32_t work);
void FAAct_HW1g(Core& c, uint32_t work);
void FAAct_HW5_IROIRONAGE(Core& c, uint32_t work);
void FAAct_SHW2_IROIRONAGE(Core& c, uint32_t work);
void FAAct_HW6(Core& c, uint32_t work);
void FAAct_HW6_2(Core& c, uint32_t work);
void FAAct_HW6_3(Core& c, uint32_t work);
void FAAct_HW6_4(Core& c, uint32_t work);
void FAAct_HW6_5(Core& c, uint32_t work);
void FAAct_HW6_KubiNobashi(Core& c, uint32_t work);
void FAAct_HW6_Flower(Core& c, uint32_t work);
void FAAct_HW7_GMW1(Core& c, uint32_t work);
void FAAct_HW7_GMW2(Core& c, uint32_t work);
void FAAct_HW7_GMW3(Core& c, uint32_t work);
void FAAct_HW7_GMWLand(Core& c, uint32_t work);
void FAAct_HW7_SGMW(Core& c, uint32_t work);
void FAAct_HW7_SGMWLand(Core& c, uint32_t work);
void FAAct_HW8a1(Core& c, uint32_t work);
void FAAct_HW8b1(Core& c, uint32_t work);
void FAAct_HW8a2(Core& c, uint32_t work);
void FAAct_HW8c1(Core& c, uint32_t work);
void FAAct_HW8c2(Core& c, uint32_t work);
void FAAct_HW8c3(Core& c, uint32_t work);
void FAAct_HW8cLand(Core& c, uint32_t work);
void FAAct_HW9(Core& c, uint32_t work);
void FAAct_HW9_LOOP(Core& c, uint32_t work);
void FAAct_HW9X(Core& c, uint32_t work);
void FAAct_HW9X_LOOP(Core& c, uint32_t work);
void FAAct_HW9Sippai(Core& c, uint32_t work);
void FAAct_SP1(Core& c, uint32_t work);
void FAAct_SP1Land(Core& c, uint32_t work);
void FAAct_DA1(Core& c, uint32_t work);
void FAAct_Throw(Core& c, uint32_t work);
void FAAct_ThrowNAME(Core& c, uint32_t work);
void FAAct_ThrowJUMP(Core& c, uint32_t work);
void FAAct_ThrowKETSU(Core& c, uint32_t work);
void FAAct_SHW1_1(Core& c, uint32_t work);
void FAAct_SHW1_2(Core& c, uint32_t work);
void FAAct_SHW1_3a(Core& c, uint32_t work);
void FAAct_SHW1_3b(Core& c, uint32_t work);
void FAAct_SHW1_3c(Core& c, uint32_t work);
void FAAct_SHW1_3d(Core& c, uint32_t work);
void FAAct_SHW1_RTNa(Core& c, uint32_t work);
void FAAct_SHW1_RTNb(Core& c, uint32_t work);
void FAAct_OVERKILLMODE(Core& c, uint32_t work);
void FAAct_ITIGEKI(Core& c, uint32_t work);
void FAAct_ITIGEKI_1(Core& c, uint32_t work);
void FAAct_ITIGEKI_2(Core& c, uint32_t work);
void FAAct_ITIGEKI_3(Core& c, uint32_t work);
void FAAct_ITIGEKI_4(Core& c, uint32_t work);
void FAAct_KILL_Back(Core& c, uint32_t work);
void FAAct_EntryA_1(Core& c, uint32_t work);
void FAAct_EntryA_2(Core& c, uint32_t work);
void FAAct_EntryB_1(Core& c, uint32_t work);
void FAAct_EntryB_2(Core& c, uint32_t work);
void FAAct_EntryB_3(Core& c, uint32_t work);
void FAAct_WinA(Core& c, uint32_t work);
void FAAct_WinB(Core& c, uint32_t work);
void FAAct_WinC(Core& c, uint32_t work);
void FAAct_AFR_Win(Core& c, uint32_t work);
void FAAct_Lose(Core& c, uint32_t work);
void FAAct_LongHair1(Core& c, uint32_t work);
void FAAct_LongHair2(Core& c, uint32_t work);
void FAAct_LongHair3(Core& c, uint32_t work);
void FAAct_LongHair4(Core& c, uint32_t work);
void FAAct_SitForwardWalk(Core& c, uint32_t work);
void FAAct_SitBackWalk(Core& c, uint32_t work);

// Objects (ActFn): the thrown items (kind 43; FANG_ColliCheck: game/chars/object_checks.h), the
// super's boxes and their contents (64) and the moves' effects (74).
void FANGAct_Def(Core& c, uint32_t work);
void FANGAct_Choco(Core& c, uint32_t work);
void FANGAct_Build(Core& c, uint32_t work);
void FANG_MiniFA_Throw(Core& c, uint32_t work);
void FANG_MiniFA_Fall(Core& c, uint32_t work);
void FANGAct_MiniFA(Core& c, uint32_t work);
void FANG_MiniFA_Ballon(Core& c, uint32_t work);
void FANG_MiniFADie(Core& c, uint32_t work);
void FANGAct_Hammer(Core& c, uint32_t work);
void FANGAct_HammerEnd(Core& c, uint32_t work);
void FANGAct_Meteo(Core& c, uint32_t work);
void FANGAct_MeteoFall(Core& c, uint32_t work);
void FANGAct_MeteoBreak(Core& c, uint32_t work);
void FANGAct_Egg(Core& c, uint32_t work);
void FANGAct_Dyna(Core& c, uint32_t work);
void FANGAct_Que(Core& c, uint32_t work);
void FANGAct_Bed(Core& c, uint32_t work);
void FANGAct_Efe(Core& c, uint32_t work);
void FANGAct_Self(Core& c, uint32_t work);
void FANGAct_Bom(Core& c, uint32_t work);
void FANGAct_Swc(Core& c, uint32_t work);
void FANGAct_Atomic(Core& c, uint32_t work);
void FANGAct_NegaPogi(Core& c, uint32_t work);
void FASHWBoxAct_1(Core& c, uint32_t work);
void FASHWBoxAct_2(Core& c, uint32_t work);
void FASHWBoxAct_3(Core& c, uint32_t work);
void FASHWEngAct(Core& c, uint32_t work);
void FASHWDetAct(Core& c, uint32_t work);
void FALHAct(Core& c, uint32_t work);
void FALHAct_Metta(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_fa_checks;
extern const std::span<const core_fn_def> brc_fns_fa_acts;
extern const std::span<const core_act_table> brc_acts_fa_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_fa_acts;  // the catch's and the outcomes' acts
extern const std::span<const core_fn_def> brc_fns_fa_objects;
extern const std::span<const core_data> brc_data_fa_objects;  // the items' landing acts, the texts
