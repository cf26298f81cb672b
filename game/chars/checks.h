// The characters' own checks the battle engine calls by character id (not built yet): each takes the
// fighter's work and answers non-zero when it started an act (CheckFn).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The guard specials: tried while the fighter guards. Characters 2, 4, 12 and 14 use the common
// guard cancel instead and have none.
int32_t SL_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t MY_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t AX_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t PO_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t CH_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t ZT_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t BK_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t FA_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t TS_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t AN_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t VE_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t DZ_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t KR_GuardSpecialAttackCheck(Core& c, uint32_t work);
int32_t JS_GuardSpecialAttackCheck(Core& c, uint32_t work);

// Character 13's check while its guard motion runs: a guard reaction stores its address in the
// fighter's PlayerData::ex_check for the player step to call.
int32_t AN_GuardMotionAttackCheck(Core& c, uint32_t work);
