// The functions of the character DZ (declared in game/chars/dz.h) that built code calls before its
// modules are built, one line each: its return type, name and parameter types after the Core
// (NOT_BUILT_AT first gives the address its registration documents). A line's body traps naming its
// function (game/runtime/not_built.h). The module deletes the line of each function it builds (the
// linker refuses both), and this file with the last.

#include "game/runtime/not_built.h"

#include "game/chars/dz.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT(void, DZBTAct_MCDraw, uint32_t) \
  NOT_BUILT(void, DZBTAct_SHW1_CircleDraw, uint32_t) \
  NOT_BUILT(void, DZBTAct_IRLineDraw, uint32_t) \
  NOT_BUILT(void, DZBT_AllowLightDraw, uint32_t) \
  NOT_BUILT(void, DZBT_AllowSplashDraw, uint32_t) \
  NOT_BUILT(void, DZBT_ShadowLDraw, uint32_t) \
  NOT_BUILT(void, DZBT_ShadowLDraw2, uint32_t) \

// clang-format on

BRC_NOT_BUILT_MODULE(chars, dz, NOT_BUILT_LISTING)
