// The functions of game/effects/cockpit.h that built code calls before their module is built, one
// line each: its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). A line's body traps naming its function
// (game/runtime/not_built.h). The module deletes the line of each function it builds (the linker
// refuses both), and this file with the last.

#include "game/runtime/not_built.h"
#include "game/runtime/symbols.h"

#include "game/effects/cockpit.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT_AT(sym(0x158848, 0), int32_t, CockpitImageLoad, int32_t, uint32_t, int32_t) \

// clang-format on

BRC_NOT_BUILT_MODULE(effects, cockpit, NOT_BUILT_LISTING)
