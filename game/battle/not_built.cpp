// The functions of game/battle that built code calls before their own module is built: one line each,
// giving its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). The function is declared in its module's header; the line's
// body traps naming it (game/runtime/not_built.h). Delete the line when the module lands: the
// linker refuses both.

#include "game/runtime/not_built.h"
#include "game/runtime/symbols.h"

#include "game/battle/throws.h"
#include "game/battle/key_data.h"
#include "game/battle/objects.h"
#include "game/battle/round.h"
#include "game/battle/player.h"
#include "game/battle/cpu.h"
#include "game/battle/links.h"
#include "game/battle/round_end.h"
#include "game/battle/gcl.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  /* game/battle/throws.h */                                      \
  NOT_BUILT(void, SetThrowDist, int32_t)                          \
  NOT_BUILT_AT(sym(0x14A2D0, 0), int32_t, ThrowDamageInterrupt, uint32_t, uint32_t, int32_t) \
  /* game/battle/key_data.h */                                    \
  NOT_BUILT(void, ioexe_play, int32_t)                            \
  NOT_BUILT(int32_t, get_dekustat, uint32_t)                      \
  /* game/battle/objects.h */                                     \
  NOT_BUILT(uint32_t, ObjectCreateA, uint32_t, int32_t, uint32_t) \
  NOT_BUILT(void, ObjectExecute)                                  \
  NOT_BUILT(uint32_t, ObjectCreate_ActNo, uint32_t, int32_t, uint32_t, int32_t) \
  NOT_BUILT(uint32_t, SearchObjectWork, uint32_t, int32_t)        \
  NOT_BUILT(uint32_t, SearchCockpitObjectWork, uint32_t, int32_t) \
  /* game/battle/round.h */                                       \
  /* game/battle/round_end.h */                                   \
  NOT_BUILT(void, RoundEndMain)                                   \
  NOT_BUILT(void, PerfectDispMain)                                \
  NOT_BUILT(void, WinnerDispMain)                                 \
  NOT_BUILT(void, TimeOverMain)                                   \
  /* game/battle/gcl.h */                                         \
  NOT_BUILT(void, SetExCollision, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t) \
  /* game/battle/player.h */                                      \
  NOT_BUILT(void, PlayerInit)                                     \
  NOT_BUILT(void, PlayerExecute)                                  \
  NOT_BUILT(void, PlayerInfoDisp)                                 \

// clang-format on

BRC_NOT_BUILT_FOLDER(battle, NOT_BUILT_LISTING)
