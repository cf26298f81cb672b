// The functions of game/modes/title.h that built code calls before their module is built, one line
// each: its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). A line's body traps naming its function
// (game/runtime/not_built.h). The module deletes the line of each function it builds (the linker
// refuses both), and this file with the last.

#include "game/runtime/not_built.h"

#include "game/modes/title.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT(void, TitleInit) \
  NOT_BUILT(void, TitleLoad) \
  NOT_BUILT(void, TitleMain) \

// clang-format on

BRC_NOT_BUILT_MODULE(modes, title, NOT_BUILT_LISTING)
