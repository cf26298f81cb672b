// The functions of game/chars that built code calls before their own module is built: one line each,
// giving its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). The function is declared in its module's header; the line's
// body traps naming it (game/runtime/not_built.h). Delete the line when the module lands: the
// linker refuses both.

#include "game/runtime/not_built.h"

#include "game/chars/js_tokoroten.h"
#include "game/chars/jy_card.h"
#include "game/chars/checks.h"
#include "game/chars/object_checks.h"
#include "game/chars/ve_actions.h"
#include "game/chars/zt_shadow.h"
#include "game/runtime/symbols.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  /* game/chars/zt_shadow.h */                      \
  NOT_BUILT(void, ZTED_Time_Dec, uint32_t, int32_t) \
  /* game/chars/js_tokoroten.h */                   \
  NOT_BUILT(void, JSTokorotenExecute, int32_t)      \
  /* game/chars/jy_card.h */                        \
  NOT_BUILT(void, JY_CradDraw, uint32_t, int32_t)   \
  /* game/chars/ve_actions.h */                     \
  NOT_BUILT_AT(sym(0x14A528, 0), int32_t, VEItigekiDamageInterrupt, uint32_t, uint32_t, int32_t) \
  /* game/chars/checks.h */                         \
  NOT_BUILT(int32_t, ZT_CommandThrowCheck, uint32_t) \
  NOT_BUILT(int32_t, ZT_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, FA_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, TS_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, JM_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, AN_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, JY_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, VE_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, DZ_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, KR_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, JS_NoCancelAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, ZT_GuardSpecialAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, FA_GuardSpecialAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, TS_GuardSpecialAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, AN_GuardSpecialAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, VE_GuardSpecialAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, DZ_GuardSpecialAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, KR_GuardSpecialAttackCheck, uint32_t) \
  NOT_BUILT(int32_t, JS_GuardSpecialAttackCheck, uint32_t) \
  NOT_BUILT_AT(sym(0x178788, 0), int32_t, AN_GuardMotionAttackCheck, uint32_t) \
  NOT_BUILT_AT(sym(0x18A040, 0), int32_t, JMWinB_KeyHook, uint32_t) \
  /* game/chars/object_checks.h */                 \
  NOT_BUILT(void, DZSW_ColliCheck, uint32_t)       \
  NOT_BUILT(void, VEBL_ColliCheck, uint32_t)       \
  NOT_BUILT(void, ZTED_ColliCheck, uint32_t)       \
  NOT_BUILT(void, JMHS_ColliCheck, uint32_t)       \
  NOT_BUILT(void, FANG_ColliCheck, uint32_t)       \
  NOT_BUILT(void, VETB_ColliCheck, uint32_t)       \
  NOT_BUILT(void, VEMC_ColliCheck, uint32_t)       \
  NOT_BUILT(void, JYEF_ColliCheck, uint32_t)       \
  NOT_BUILT(void, DZBT_ColliCheck, uint32_t)       \
  NOT_BUILT(void, JYCO_ColliCheck, uint32_t)       \
  NOT_BUILT(void, KREF_ColliCheck, uint32_t)       \
  NOT_BUILT(void, JSEX_ColliCheck, uint32_t)       \
  NOT_BUILT(int32_t, ZTED_CommandCheck, uint32_t) \

// clang-format on

BRC_NOT_BUILT_FOLDER(chars, NOT_BUILT_LISTING)
