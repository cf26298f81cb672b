// The functions of game/effects that built code calls before their own module is built: one line each,
// giving its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). The function is declared in its module's header; the line's
// body traps naming it (game/runtime/not_built.h). Delete the line when the module lands: the
// linker refuses both.

#include "game/runtime/not_built.h"
#include "game/runtime/symbols.h"

#include "game/effects/chase.h"
#include "game/effects/stage_bg.h"
#include "game/effects/cockpit.h"
#include "game/effects/after_image.h"
#include "game/effects/common_effects.h"
#include "game/effects/hit_effects.h"
#include "game/effects/effect_drawers.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  /* game/effects/chase.h */                           \
  NOT_BUILT(ee_f32, GetChaseTrnsl, int32_t)            \
  NOT_BUILT(void, ChaseInit)                           \
  NOT_BUILT(void, ChaseFadeOutExe)                     \
  NOT_BUILT(void, ChaseEffectExe)                      \
  NOT_BUILT(void, ChaseEnd)                            \
  /* game/effects/stage_bg.h */                        \
  NOT_BUILT(ee_f32, GetBGFade)                         \
  NOT_BUILT(void, ForeStellBG)                         \
  NOT_BUILT(void, BG_Init)                             \
  NOT_BUILT(void, BG_Execute)                          \
  NOT_BUILT(void, BG_End)                              \
  NOT_BUILT(void, BGObjCreate)                         \
  NOT_BUILT(void, KakuseiFinishInit)                   \
  NOT_BUILT(void, KakuseiBG_Execute)                   \
  NOT_BUILT(void, KakuseiBG_Draw)                      \
  NOT_BUILT(void, KakuseiFinishEnd)                    \
  NOT_BUILT(void, ZevSHPOrg)                           \
  NOT_BUILT(void, ZevBack, int32_t)                    \
  NOT_BUILT(void, Enter_Stage_Bg)                      \
  NOT_BUILT(void, SetStageNo, int32_t)                 \
  /* game/effects/cockpit.h */                         \
  NOT_BUILT(void, CockpitInit)                         \
  NOT_BUILT(void, CockpitExecute)                      \
  NOT_BUILT_AT(sym(0x158848, 0), int32_t, CockpitImageLoad, int32_t, uint32_t, int32_t) \
  NOT_BUILT(uint32_t, CpObjCreate, uint32_t, int32_t, uint32_t) \
  NOT_BUILT(void, CpObjExecute)                        \
  NOT_BUILT(void, DrawDemoPlayandLogo)                 \
  NOT_BUILT(void, DispCreditMsg)                       \
  /* game/effects/after_image.h */                     \
  NOT_BUILT(void, InitAfterImage)                      \
  NOT_BUILT(void, SaveAfterImage, uint32_t)            \
  NOT_BUILT(void, PushAfterImage, uint32_t)            \
  NOT_BUILT(void, PopAfterImage, uint32_t)             \
  NOT_BUILT(int32_t, SetAfterImage, uint32_t, int32_t) \
  /* game/effects/common_effects.h */                  \
  NOT_BUILT(void, CreatePerfectGuardEffect, uint32_t)  \
  NOT_BUILT(void, HitMarkPut, uint32_t, int32_t, int32_t, int32_t) \
  /* game/effects/hit_effects.h */                     \
  NOT_BUILT_AT(sym(0x15DFF0, 0), void, HamonCreate, uint32_t) \
  /* game/effects/effect_drawers.h */                  \
  NOT_BUILT_AT(sym(0x154F48, 0), void, HamonEffectDraw, uint32_t) \
  NOT_BUILT_AT(sym(0x155850, 0), void, LightningEffectDraw, uint32_t) \
  NOT_BUILT_AT(sym(0x155E88, 0), void, LightningCenterEffectDraw, uint32_t) \

// clang-format on

BRC_NOT_BUILT_FOLDER(effects, NOT_BUILT_LISTING)
