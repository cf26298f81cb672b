// Character AX's acts, one field each through its act table: the common acts, the specials with the
// chain throw and the dives, the supers and the instant kill.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// Each act takes the core and the address of AX's character work, and runs once per field while
// that act is current. The first field starts its animation, and later fields queue what follows.
void AXAct_LongHair1(Core& c, uint32_t work);
void AXAct_LongHair2(Core& c, uint32_t work);
void AXAct_LongHair3(Core& c, uint32_t work);
void AXAct_WinA(Core& c, uint32_t work);
void AXAct_WinB(Core& c, uint32_t work);
void AXAct_WinC(Core& c, uint32_t work);
void AXAct_Lose(Core& c, uint32_t work);
void AXAct_EntryA_1(Core& c, uint32_t work);
void AXAct_EntryA_2(Core& c, uint32_t work);
void AXAct_EntryB_1(Core& c, uint32_t work);
void AXAct_EntryB_2(Core& c, uint32_t work);
void AXAct_EntryC_1(Core& c, uint32_t work);
void AXAct_EntryC_2(Core& c, uint32_t work);
void AXAct_Throw(Core& c, uint32_t work);
void AXAct_DA1(Core& c, uint32_t work);
// The super runs in three phases: the start, the airborne phase that lands into 85, and the
// landing.
void AXAct_SuperHSlash_1(Core& c, uint32_t work);
void AXAct_SuperHSlash_2(Core& c, uint32_t work);
void AXAct_SuperHSlash_3(Core& c, uint32_t work);
void AXAct_AXB_1(Core& c, uint32_t work);
void AXAct_AXB_Land(Core& c, uint32_t work);
void AXAct_Benten_L(Core& c, uint32_t work);
void AXAct_Benten_H(Core& c, uint32_t work);
void AXAct_Benten_H_End(Core& c, uint32_t work);
void AXAct_Benten_AXB(Core& c, uint32_t work);
void AXAct_Benten_AXB_End(Core& c, uint32_t work);
void AXAct_Tenhouseki(Core& c, uint32_t work);
void AXAct_Tenhouseki_Act(Core& c, uint32_t work);
void AXAct_SHW1(Core& c, uint32_t work);
void AXAct_SHW2(Core& c, uint32_t work);
void AXAct_SHW2_Jump(Core& c, uint32_t work);
void AXAct_SHW2_Land(Core& c, uint32_t work);
// Rensen reads the held directions only when its animation ends. The End and Type acts are its
// follow-ups.
void AXAct_Rensen(Core& c, uint32_t work);
void AXAct_Rensen_End(Core& c, uint32_t work);
void AXAct_Rensen_Type1(Core& c, uint32_t work);
void AXAct_Rensen_Type2(Core& c, uint32_t work);
void AXAct_Rasyousen(Core& c, uint32_t work);
void AXAct_RasyousenBack(Core& c, uint32_t work);
// The Rasyousen steps run dash, jump ready, jump, jump hit, drop and land. Each of them ORs in the
// throw screen flags.
void AXAct_Rasyousen_SD(Core& c, uint32_t work);
void AXAct_Rasyousen_JumpReady(Core& c, uint32_t work);
void AXAct_Rasyousen_Jump(Core& c, uint32_t work);
void AXAct_Rasyousen_JumpHit(Core& c, uint32_t work);
void AXAct_Rasyousen_Drop(Core& c, uint32_t work);
void AXAct_Rasyousen_Land(Core& c, uint32_t work);
void AXAct_Raieisageki_L(Core& c, uint32_t work);
void AXAct_Raieisageki_L_Sky(Core& c, uint32_t work);
void AXAct_Raieisageki_L_Land(Core& c, uint32_t work);
// The H dive runs start, sky, drop, bound and land. The bound and the land each make an impact on
// their first field.
void AXAct_Raieisageki_H(Core& c, uint32_t work);
void AXAct_Raieisageki_H_Sky(Core& c, uint32_t work);
void AXAct_Raieisageki_H_Drop(Core& c, uint32_t work);
void AXAct_Raieisageki_H_Bound(Core& c, uint32_t work);
void AXAct_Raieisageki_H_Land(Core& c, uint32_t work);
void AXAct_OVERKILLMODE(Core& c, uint32_t work);
void AXAct_ITIGEKI_L2(Core& c, uint32_t work);
void AXAct_ITIGEKI(Core& c, uint32_t work);
void AXAct_ITIGEKIHIT(Core& c, uint32_t work);

// The act registrations and the act-table directory data for AX, which the fight setup reads
// together with the checks' and the chain's lists.
extern const std::span<const core_fn_def> brc_fns_ax_acts;
extern const std::span<const core_data> brc_data_ax_acts;
