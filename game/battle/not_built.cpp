// The functions of game/battle that built code calls before their own module is built: one line each,
// giving its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). The function is declared in its module's header; the line's
// body traps naming it (game/runtime/not_built.h). Delete the line when the module lands: the
// linker refuses both.

#include "game/runtime/not_built.h"
#include "game/runtime/symbols.h"

#include "game/battle/player.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \

// clang-format on

BRC_NOT_BUILT_FOLDER(battle, NOT_BUILT_LISTING)
