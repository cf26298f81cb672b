// Character 9 (BK): its checks with the guard and seal procedures (bk_checks.cpp), its acts
// (bk_acts.cpp) and its objects and effects of kinds 57 and 58 (bk_objects.cpp). The engine reaches
// them through its tables and switches; the few named here are those other code or the tests call by
// name.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The act numbers other BK code names.
inline constexpr int32_t BK_ACT_ITIGEKI_DASH = 0x65;  // the instant kill's dash
inline constexpr int32_t BK_ACT_ITIGEKI_MISS = 0x66;
inline constexpr int32_t BK_ACT_ITIGEKI = 0x67;       // the finish once the dash connected
inline constexpr int32_t BK_ACT_STIFF_LAND = 0x8F;
inline constexpr uint16_t BK_EFFECT_KIND = 58;         // the TTT pieces and the kill's effects
inline constexpr uint8_t BK_SEAL_FIELDS = 240;         // a seal's count, lowered on odd fields

// The act the opponent is put into when the kill dash connects, by its character id (the Core's own
// data).
struct BKVictimActs : brc_record<BKVictimActs> {
  static constexpr field_table<uint16_t> act{0};
};

int32_t BK_SpecialAttackCheck(Core& c, uint32_t work);
int32_t BK_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t BK_RespectCommnadCheck(Core& c, uint32_t work);
// (BK_NoCancelAttackCheck and BK_GuardSpecialAttackCheck: game/chars/checks.h.)

// The guard procedures BK's acts plant in `interruptcallback`: the guard dash's guard with its chip
// damage (-1 when the chip leaves BK at 1 or less), and HW3's free guard; both answer 1 otherwise.
int32_t BKGuardDash(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
int32_t BKGuardHW3(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
// The seal procedures the seal acts leave as their attack's damage interrupt: each seals one ability
// of the struck fighter for BK_SEAL_FIELDS and lets the hit go on (0).
int32_t BKDamInt_JumpSeal(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
int32_t BKDamInt_ArtsSeal(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
int32_t BKDamInt_AtkDown(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
int32_t BKDamInt_DefDown(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);

// BK's acts (its ActionTable's entries, by act number in bk_acts.cpp).
void BKAct_LongHair1(Core& c, uint32_t work);
void BKAct_LongHair2(Core& c, uint32_t work);
void BKAct_LongHair3(Core& c, uint32_t work);
void BKAct_LongHair4(Core& c, uint32_t work);
void BKAct_HW4_1(Core& c, uint32_t work);
void BKAct_HW3(Core& c, uint32_t work);
void BKAct_WinA(Core& c, uint32_t work);
void BKAct_WinB(Core& c, uint32_t work);
void BKAct_WinC(Core& c, uint32_t work);
void BKAct_HW2_RZ(Core& c, uint32_t work);
void BKAct_SHW1_TTT(Core& c, uint32_t work);
void BKAct_HW1_Tatami(Core& c, uint32_t work);
void BKAct_HW5(Core& c, uint32_t work);
void BKAct_EntryA_2(Core& c, uint32_t work);
void BKAct_EntryB_2(Core& c, uint32_t work);
void BKAct_EntryC_2(Core& c, uint32_t work);
void BKAct_EntryA_1(Core& c, uint32_t work);
void BKAct_EntryB_1(Core& c, uint32_t work);
void BKAct_EntryC_1(Core& c, uint32_t work);
void BKAct_KakuseiNo2(Core& c, uint32_t work);
void BKAct_OVERKILLMODE(Core& c, uint32_t work);
void BKAct_ITIGEKI_DASH(Core& c, uint32_t work);
void BKAct_ITIGEKI_MISS(Core& c, uint32_t work);
void BKAct_ITIGEKI(Core& c, uint32_t work);
void BKAct_DA1(Core& c, uint32_t work);
void BKAct_Throw(Core& c, uint32_t work);
void BKAct_HW6_GuardDash(Core& c, uint32_t work);
void BKAct_StiffLand(Core& c, uint32_t work);
void BKAct_SHW2_Jump(Core& c, uint32_t work);
void BKAct_SHW2_Arts(Core& c, uint32_t work);
void BKAct_SHW2_Attack(Core& c, uint32_t work);
void BKAct_SHW2_Defense(Core& c, uint32_t work);
void BKAct_HW1_STatami(Core& c, uint32_t work);
void BKAct_HW1_STatamiLand(Core& c, uint32_t work);
void BKAct_HW1_Tatami2(Core& c, uint32_t work);
void BKAct_Lose(Core& c, uint32_t work);

// The white board of the kill: one flat box over the whole screen in the fade colour.
void BK_WhiteBoardDraw(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_bk_checks;
extern const std::span<const core_fn_def> brc_fns_bk_acts;
extern const std::span<const core_data> brc_data_bk_acts;
extern const std::span<const core_fn_def> brc_fns_bk_objects;
