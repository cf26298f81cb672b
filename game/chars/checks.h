// The characters' own checks the battle engine calls by character id: each takes the
// fighter's work and answers non-zero when it started an act (CheckFn); a command-throw check answers
// the throw's number.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The command throws of characters 1, 2, 3, 6, 7 and 8: the throw number of the input, 0 none.
int32_t SL_CommandThrowCheck(Core& c, uint32_t work);
int32_t KY_CommandThrowCheck(Core& c, uint32_t work);
int32_t MY_CommandThrowCheck(Core& c, uint32_t work);
int32_t PO_CommandThrowCheck(Core& c, uint32_t work);
int32_t CH_CommandThrowCheck(Core& c, uint32_t work);
int32_t ZT_CommandThrowCheck(Core& c, uint32_t work);

// The moves outside a cancel (the Core's no-cancel table, by id): most try the instant kill.
int32_t SL_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t KY_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t MY_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t ML_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t AX_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t PO_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t CH_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t ZT_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t BK_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t FA_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t TS_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t JM_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t AN_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t JY_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t VE_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t DZ_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t KR_NoCancelAttackCheck(Core& c, uint32_t work);
int32_t JS_NoCancelAttackCheck(Core& c, uint32_t work);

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

// JM's key hook during its win pose 93 (a CheckFn stored in PlayerData::key_hook): 1 lets the keys act,
// 0 after it has started the pose's end.
int32_t JMWinB_KeyHook(Core& c, uint32_t work);
