// The alpha module's listing: Waiting's module is still to come, Left's has landed.
#include "game/runtime/not_built.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  /* game/alpha/alpha.h */ \
  NOT_BUILT_AT(sym(0x140C08, 0), void, Waiting, uint32_t) \
  NOT_BUILT(void, Left) \

// clang-format on

BRC_NOT_BUILT_MODULE(alpha, alpha, NOT_BUILT_LISTING)
