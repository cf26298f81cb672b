// Character 4 (ML): its checks (ml_checks.cpp), its acts (ml_acts.cpp), its objects MLRG, MLRASEN,
// MLSBOWL and the sparkle (ml_objects.cpp) and its objects MLKR and MLRS (ml_objects_kr.cpp). The
// engine reaches them through its tables and switches; every one is declared here so the modules and
// the tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// ML's own words in its side's PlayerData: the mash charge's length in fields, and the four direction
// codes its recording acts store (0 empty, 1-8 as my_direction_code gives them), read by the bowl.
inline constexpr PlayerData::view<int32_t> ML_CHARGE{128};
inline constexpr PlayerData::view_array<uint8_t, 4> ML_SLOTS{132};

// The pillar's height in screen pixels before scaling (an object's word that is `attackflags`
// elsewhere); its half width is `actwork`, a burst piece's group `actvalue2`.
inline constexpr CharacterWork::view<uint32_t> ML_PILLAR_HEIGHT{44};

// The act numbers ML's code names across its modules.
inline constexpr int32_t ML_ACT_HW5 = 0x5C;       // the EX kind's MLRG follow ML in this act
inline constexpr int32_t ML_ACT_HW2_LOOP = 0x62;  // MLRS lives while ML runs it
inline constexpr int32_t ML_ACT_ITIGEKI = 0x71;   // the instant kill, held by MLKR's hitter

// The object kinds and the sparkle.
inline constexpr uint16_t ML_KIND_RG = 33;
inline constexpr uint16_t ML_KIND_KR = 46;
inline constexpr uint16_t ML_KIND_SPARKLE = 52;

// Puts out one sparkle from the work (idno 52, act 1-3 by the generator) the way the super jump does:
// in a replay the seed is first taken again; in hit stop nothing is drawn or made.
void ml_sparkle_step(Core& c, uint32_t work);

// Checks (CheckFn). ML_NoCancelAttackCheck: game/chars/checks.h.
int32_t ML_SpecialAttackCheck(Core& c, uint32_t work);
int32_t ML_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t ML_RespectCommnadCheck(Core& c, uint32_t work);
int32_t ML_GuardSpecialAttackCheck(Core& c, uint32_t work);  // reached only through data

// Acts (ActFn), by act number.
void MLAct_LongHair1(Core& c, uint32_t work);
void MLAct_LongHair2(Core& c, uint32_t work);
void MLAct_LongHair3(Core& c, uint32_t work);
void MLAct_LongHair4(Core& c, uint32_t work);
void MLAct_Throw(Core& c, uint32_t work);
void MLAct_WinA(Core& c, uint32_t work);
void MLAct_WinB(Core& c, uint32_t work);
void MLAct_WinC(Core& c, uint32_t work);
void MLAct_WinD(Core& c, uint32_t work);
void MLAct_HW3_1(Core& c, uint32_t work);
void MLAct_HW3_2(Core& c, uint32_t work);
void MLAct_HW1(Core& c, uint32_t work);
void MLAct_HW6(Core& c, uint32_t work);
void MLAct_HW1S(Core& c, uint32_t work);
void MLAct_SHW2_TT(Core& c, uint32_t work);
void MLAct_HW4_IS(Core& c, uint32_t work);
void MLAct_HW5(Core& c, uint32_t work);
void MLAct_EntryA_1(Core& c, uint32_t work);
void MLAct_EntryB_1(Core& c, uint32_t work);
void MLAct_EntryA_2(Core& c, uint32_t work);
void MLAct_EntryB_2(Core& c, uint32_t work);
void MLAct_HW2(Core& c, uint32_t work);
void MLAct_HW2_LOOP(Core& c, uint32_t work);
void MLAct_HW2_END(Core& c, uint32_t work);
void MLAct_SHW1_FXFirst(Core& c, uint32_t work);
void MLAct_SHW1_FXJump(Core& c, uint32_t work);
void MLAct_SHW1_FXDrop(Core& c, uint32_t work);
void MLAct_SHW1_FXLand(Core& c, uint32_t work);
void MLAct_DA1(Core& c, uint32_t work);
void MLAct_OVERKILLMODE(Core& c, uint32_t work);
void MLAct_KILL_1_LV2(Core& c, uint32_t work);
void MLAct_ITIGEKIHit(Core& c, uint32_t work);
void MLAct_ITIGEKI(Core& c, uint32_t work);
void MLAct_ITIGEKIBack(Core& c, uint32_t work);
void MLAct_HW4_ISRide(Core& c, uint32_t work);
void MLAct_HW4_ISDrop(Core& c, uint32_t work);
void MLAct_HW4_ISLand(Core& c, uint32_t work);
void MLAct_EntryC_1(Core& c, uint32_t work);
void MLAct_EntryC_2(Core& c, uint32_t work);
void MLAct_EntryC_3(Core& c, uint32_t work);
void MLAct_HW5H(Core& c, uint32_t work);
void MLAct_HW5Land(Core& c, uint32_t work);
void MLAct_HW5PF(Core& c, uint32_t work);
void MLAct_HW5PFLand(Core& c, uint32_t work);
void MLAct_HW7BW(Core& c, uint32_t work);
void MLAct_Lose(Core& c, uint32_t work);
// The entry act 0x84's damage procedure (OnDamageFn): guard sparks, and the hit's damage skipped.
int32_t MLAct_EntryC_Damage(Core& c, uint32_t work, uint32_t record, int32_t slot);

// Objects MLRG (kind 33), MLRASEN, MLSBOWL and the sparkle (ActFn; MLRG_ColliCheck:
// game/chars/object_checks.h).
void MLRGAct_0(Core& c, uint32_t work);
void MLRGAct_1(Core& c, uint32_t work);
void MLRGAct_2(Core& c, uint32_t work);
void MLRGAct_0S(Core& c, uint32_t work);
void MLRGAct_1S(Core& c, uint32_t work);
void MLRGAct_2S(Core& c, uint32_t work);
void MLRGAct_0K(Core& c, uint32_t work);
void MLRGAct_1K(Core& c, uint32_t work);
void MLRGAct_2K(Core& c, uint32_t work);
void MLRGAct_0K2(Core& c, uint32_t work);
void MLRGAct_1K2(Core& c, uint32_t work);
void MLRGAct_2K2(Core& c, uint32_t work);
void MLRGAct_0K3(Core& c, uint32_t work);
void MLRGAct_1K3(Core& c, uint32_t work);
void MLRGAct_2K3(Core& c, uint32_t work);
void MLRASENAct(Core& c, uint32_t work);
void MLRASENDraw(Core& c, uint32_t work);
void MLSBOWL(Core& c, uint32_t work);
void MLSBOWLMove(Core& c, uint32_t work);
void MLSBOWLBreak(Core& c, uint32_t work);
void MLkirakiraPut(Core& c, uint32_t work);  // reached only through data

// Objects MLKR and MLRS (ActFn).
void MLKRAct_0(Core& c, uint32_t work);
void MLKRAct_1(Core& c, uint32_t work);
void MLKRAct_ERR(Core& c, uint32_t work);
void MLKRAct_21(Core& c, uint32_t work);
void MLKRAct_22(Core& c, uint32_t work);
void MLKRAct_23(Core& c, uint32_t work);
void MLKRAct_24(Core& c, uint32_t work);
void MLKRAct_Circle0(Core& c, uint32_t work);
void MLKRAct_Circle1(Core& c, uint32_t work);
void MLKRAct_Circle2(Core& c, uint32_t work);
void MLKRAct_Circle3(Core& c, uint32_t work);
void MLKRAct_Circle4(Core& c, uint32_t work);
void MLKRAct_Circle5(Core& c, uint32_t work);
void MLKRAct_LandCircle0(Core& c, uint32_t work);
void MLKRAct_Pillar(Core& c, uint32_t work);
void MLKRAct_PillarDraw(Core& c, uint32_t work);
void MLKRAct_HW4(Core& c, uint32_t work);
void MLKRAct_KILL(Core& c, uint32_t work);
void MLKR_ColliCheck(Core& c, uint32_t work);  // reached only through data
void MLRSAct_0(Core& c, uint32_t work);
void MLRSAct_1(Core& c, uint32_t work);
void MLRSAct_2(Core& c, uint32_t work);
void MLRSAct_3(Core& c, uint32_t work);
void MLRS_ColliCheck(Core& c, uint32_t work);  // reached only through data

extern const std::span<const core_fn_def> brc_fns_ml_checks;
extern const std::span<const core_fn_def> brc_fns_ml_acts;
extern const std::span<const core_act_table> brc_acts_ml_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_ml_acts;
extern const std::span<const core_fn_def> brc_fns_ml_objects;
extern const std::span<const core_fn_def> brc_fns_ml_objects_kr;
extern const std::span<const core_data> brc_data_ml_objects_kr;  // the bursts' speeds and divisors
