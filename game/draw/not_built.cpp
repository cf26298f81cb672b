// The functions of game/draw that built code calls before their own module is built: one line each,
// giving its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). The function is declared in its module's header; the line's
// body traps naming it (game/runtime/not_built.h). Delete the line when the module lands: the
// linker refuses both.

#include "game/runtime/not_built.h"

#include "game/draw/play_param.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  /* game/draw/play_param.h */                    \
  NOT_BUILT(void, set_PlayDat, int32_t, uint32_t) \

// clang-format on

BRC_NOT_BUILT_FOLDER(draw, NOT_BUILT_LISTING)
