// The functions of game/modes/sound_test_rows.h that built code calls before their module is built,
// one line each: its return type, name and parameter types after the Core (NOT_BUILT_AT first gives
// the address its registration documents). A line's body traps naming its function
// (game/runtime/not_built.h). The module deletes the line of each function it builds (the linker
// refuses both), and this file with the last.

#include "game/runtime/not_built.h"

#include "game/modes/sound_test_rows.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT(void, stst_mode, uint32_t) \
  NOT_BUILT(void, stst_bgm_vol, uint32_t) \
  NOT_BUILT(void, stst_bgm, uint32_t) \
  NOT_BUILT(void, stst_se, uint32_t) \
  NOT_BUILT(void, stst_voice, uint32_t) \
  NOT_BUILT(void, stst_exit, uint32_t) \
  NOT_BUILT(void, stst_font_mode, uint32_t) \
  NOT_BUILT(void, stst_font_bgm_vol, uint32_t) \
  NOT_BUILT(void, stst_font_bgm, uint32_t) \
  NOT_BUILT(void, stst_font_se, uint32_t) \
  NOT_BUILT(void, stst_font_voice, uint32_t) \
  NOT_BUILT(void, stst_font_exit, uint32_t) \
  NOT_BUILT(void, play_nextsnd, uint32_t) \

// clang-format on

BRC_NOT_BUILT_MODULE(modes, sound_test_rows, NOT_BUILT_LISTING)
