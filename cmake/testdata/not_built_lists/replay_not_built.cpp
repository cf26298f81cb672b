// A listing whose module is not its file's: the gathering must refuse it, since listings named apart
// from their files could share a name.
#include "game/runtime/not_built.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT(void, replay_init) \

// clang-format on

BRC_NOT_BUILT_MODULE(modes, replays, NOT_BUILT_LISTING)
