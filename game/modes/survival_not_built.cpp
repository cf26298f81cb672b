// The functions of game/modes/survival.h that built code calls before their module is built, one
// line each: its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). A line's body traps naming its function
// (game/runtime/not_built.h). The module deletes the line of each function it builds (the linker
// refuses both), and this file with the last.

#include "game/runtime/not_built.h"

#include "game/modes/survival.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  NOT_BUILT(int32_t, InitSurvivalBattle) \
  NOT_BUILT(void, chk_survival_stat) \
  NOT_BUILT(void, sv_save_enemystatus, int32_t) \
  NOT_BUILT(void, sv_set_enemy_status, int32_t) \
  NOT_BUILT(void, sv_IntIrqMain) \
  NOT_BUILT(void, sv_levelup_info, int32_t) \
  NOT_BUILT(int32_t, sv_damage_hosei, uint32_t, int32_t) \
  NOT_BUILT(void, sv_hoimi_set) \
  NOT_BUILT(void, time_convert, uint32_t, int32_t, int32_t) \
  NOT_BUILT(void, init_survival, int32_t) \

// clang-format on

BRC_NOT_BUILT_MODULE(modes, survival, NOT_BUILT_LISTING)
