// Every function that built code calls but whose module is not built yet: one line each, giving its
// return type, name and parameter types after the Core, in the order of the module that will define
// it. The function is declared in that module's header; the line's body traps naming it (see
// game/runtime/not_built.h). Delete the line when the module lands: the linker refuses both.
#include "game/not_built.h"

#include "game/runtime/not_built.h"
#include "game/battle/screen.h"
#include "game/effects/poly_effects.h"
#include "game/system/boot.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT) \
  /* game/system/boot.h */           \
  NOT_BUILT(void, GameBoot)          \
  NOT_BUILT(void, GameField)         \
  /* game/effects/poly_effects.h */  \
  NOT_BUILT(void, PolyEffInit)       \
  /* game/battle/screen.h */         \
  NOT_BUILT(void, Screen_MemKeep)
// clang-format on

NOT_BUILT_LISTING(BRC_NOT_BUILT_DEFINE)

namespace {
const core_fn_def kNotBuilt[] = {NOT_BUILT_LISTING(BRC_NOT_BUILT_ENTRY)};
}  // namespace

std::span<const core_fn_def> brc_not_built_list() { return kNotBuilt; }
