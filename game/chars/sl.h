// SL (character 1): its checks (sl_checks.cpp), its acts (sl_acts.cpp) and its objects
// (sl_objects.cpp). The engine reaches the checks by character id and the acts through SL's
// ActionTable and the object kinds' act tables; the functions it calls directly are declared in
// checks.h and object_checks.h. The lists register every function SL's modules name.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// SL's own words of PlayerData: the DI mode's timer (the s16 `chr_timer`) and HW3 GV's mash counter
// (the s16 `chr_word`).
inline constexpr int16_t SL_DI_TIME = 360;     // what the DI super keeps its timer at
inline constexpr int16_t SL_GV_MASH_CAP = 120;

// SL's record among the instant-kill records.
inline constexpr uint32_t SL_ITIGEKI_RECORD = 13;

// SL's object kind whose collision check is SL's own.
inline constexpr uint16_t IDNO_SL_TR = 44;  // the TR super's and the GF pieces' kind

// The checks the id's tables reach (the others are in checks.h).
int32_t SL_SpecialAttackCheck(Core& c, uint32_t work);
int32_t SL_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t SL_RespectCommnadCheck(Core& c, uint32_t work);
// The HW2 jumps' follow-up (an ex_check): Tatsumaki + Kick once per act marks `actwork` 1.
int32_t SLHW2ExCommandCheck(Core& c, uint32_t work);
// The search procedure that spends a GF piece's attack.
void SLGF_NoAttack_Proc(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_sl_checks;
extern const std::span<const core_fn_def> brc_fns_sl_acts;
extern const std::span<const core_act_table> brc_acts_sl_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_sl_acts;
extern const std::span<const core_fn_def> brc_fns_sl_objects;
