// The functions of game/modes/select_parts.h that built code calls before their module is built,
// one line each: its return type, name and parameter types after the Core (NOT_BUILT_AT first gives
// the address its registration documents). A line's body traps naming its function
// (game/runtime/not_built.h). The module deletes the line of each function it builds (the linker
// refuses both), and this file with the last.

#include "game/runtime/not_built.h"

#include "game/modes/select_parts.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT(void, disp_hande, int32_t, int32_t) \
  NOT_BUILT(void, qselect_init, uint32_t) \
  NOT_BUILT(void, qsel_operate, int32_t, uint32_t, uint32_t) \
  NOT_BUILT(void, qsel_disp_cursol, int32_t, uint32_t) \
  NOT_BUILT(int32_t, chk_selectplayer_quick, uint32_t) \
  NOT_BUILT(void, select_push_chk) \
  NOT_BUILT(void, change_extra_color) \
  NOT_BUILT(void, disp_icon, int32_t) \
  NOT_BUILT(void, disp_tag, int32_t) \
  NOT_BUILT(void, disp_bust, int32_t, int32_t) \
  NOT_BUILT(void, disp_bgtag) \

// clang-format on

BRC_NOT_BUILT_MODULE(modes, select_parts, NOT_BUILT_LISTING)
