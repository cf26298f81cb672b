// The functions of game/story/story_pictures.h that built code calls before their module is built, one line each:
// its return type, name and parameter types after the Core. A line's body traps naming its function
// (game/runtime/not_built.h). The module deletes the line of each function it builds (the linker
// refuses both), and this file with the last.

#include "game/runtime/not_built.h"

#include "game/story/story_pictures.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT(void, picture_scene) \
  NOT_BUILT(void, ending_scene) \
  NOT_BUILT(void, draw_ed_message) \
  NOT_BUILT(void, the_end) \

// clang-format on

BRC_NOT_BUILT_MODULE(story, story_pictures, NOT_BUILT_LISTING)
