// The functions of game/story that built code calls before their own module is built: one line each,
// giving its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). The function is declared in its module's header; the line's
// body traps naming it (game/runtime/not_built.h). Delete the line when the module lands: the
// linker refuses both.

#include "game/runtime/not_built.h"

#include "game/story/story.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  /* game/story/story.h */                  \
  NOT_BUILT(uint32_t, get_act)              \
  NOT_BUILT(int32_t, change_dirLR, int32_t) \
  NOT_BUILT(int32_t, change_posLR, int32_t) \
  NOT_BUILT(int32_t, init_story_battle)     \
  NOT_BUILT(int32_t, EnterActionSet_story, uint32_t, int32_t) \
  NOT_BUILT(void, clr_preaction)            \
  NOT_BUILT(int32_t, is_retry)              \
  NOT_BUILT(void, next_scene, int32_t)      \
  NOT_BUILT(void, init_storymode, int32_t)  \

// clang-format on

BRC_NOT_BUILT_FOLDER(story, NOT_BUILT_LISTING)
