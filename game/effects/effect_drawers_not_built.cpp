// The functions of game/effects/effect_drawers.h that built code calls before their module is
// built, one line each: its return type, name and parameter types after the Core (NOT_BUILT_AT
// first gives the address its registration documents). A line's body traps naming its function
// (game/runtime/not_built.h). The module deletes the line of each function it builds (the linker
// refuses both), and this file with the last.

#include "game/runtime/not_built.h"
#include "game/runtime/symbols.h"

#include "game/effects/effect_drawers.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT_AT(sym(0x155850, 0), void, LightningEffectDraw, uint32_t) \
  NOT_BUILT_AT(sym(0x1574B0, 0), void, HitEffRushCancelDraw, uint32_t) \
  NOT_BUILT_AT(sym(0x157040, 0), void, HitEffItigekiReadyDraw, uint32_t) \

// clang-format on

BRC_NOT_BUILT_MODULE(effects, effect_drawers, NOT_BUILT_LISTING)
