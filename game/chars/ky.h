// Character 2 (KY): its checks (ky_checks.cpp), its acts (ky_acts.cpp) and its objects, the KYSE
// family of kinds 41 and 86 (ky_objects.cpp). The engine reaches them through its tables and
// switches; the few named here are those other code or the tests call by name.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// The act numbers other KY code names.
inline constexpr int32_t KY_ACT_DROP = 0x64;         // the shared drop of the rising specials
inline constexpr int32_t KY_ACT_ADD = 0xB0;          // the follow-up attack at the top of a rise
inline constexpr int32_t KY_ACT_STIFF_LAND = 0x8E;   // the landing after an air projectile

int32_t KY_SpecialAttackCheck(Core& c, uint32_t work);
int32_t KY_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t KY_RespectCommnadCheck(Core& c, uint32_t work);
int32_t KY_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t KYHW3ExCommandCheck(Core& c, uint32_t work);
int32_t KYHW4ExCommandCheck(Core& c, uint32_t work);
// (KY_NoCancelAttackCheck and KY_CommandThrowCheck: game/chars/checks.h; KYSE_ColliCheck:
// game/chars/object_checks.h.)

// Places a spiral piece for this field around its parent (KY's work).
void KY_RTLSPosSet(Core& c, uint32_t work, uint32_t parent);

extern const std::span<const core_fn_def> brc_fns_ky_checks;
extern const std::span<const core_fn_def> brc_fns_ky_acts;
extern const std::span<const core_act_table> brc_acts_ky_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_ky_acts;
extern const std::span<const core_fn_def> brc_fns_ky_objects;
