// The functions of game/modes/training.h that built code calls before their module is built, one
// line each: its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). A line's body traps naming its function
// (game/runtime/not_built.h). The module deletes the line of each function it builds (the linker
// refuses both), and this file with the last.

#include "game/runtime/not_built.h"

#include "game/modes/training.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT(void, TranningStat_chk) \
  NOT_BUILT(void, tranning_plykey_save, int32_t) \
  NOT_BUILT(void, Tranning_init) \

// clang-format on

BRC_NOT_BUILT_MODULE(modes, training, NOT_BUILT_LISTING)
