// The functions of game/menus that built code calls before their own module is built: one line each,
// giving its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). The function is declared in its module's header; the line's
// body traps naming it (game/runtime/not_built.h). Delete the line when the module lands: the
// linker refuses both.

#include "game/runtime/not_built.h"

#include "game/menus/options.h"
#include "game/menus/pause.h"
#include "game/menus/gallery.h"
#include "game/menus/practice.h"
#include "game/menus/training_pause.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  /* game/menus/options.h */                                   \
  /* game/menus/pause.h */                                     \
  /* game/menus/gallery.h */                                   \
  /* game/menus/training_pause.h */                            \
  /* game/menus/practice.h */                                  \

// clang-format on

BRC_NOT_BUILT_FOLDER(menus, NOT_BUILT_LISTING)
