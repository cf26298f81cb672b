// The functions of game/modes that built code calls before their own module is built: one line each,
// giving its return type, name and parameter types after the Core (NOT_BUILT_AT first gives the
// address its registration documents). The function is declared in its module's header; the line's
// body traps naming it (game/runtime/not_built.h). Delete the line when the module lands: the
// linker refuses both.

#include "game/runtime/not_built.h"

#include "game/modes/arcade_flow.h"
#include "game/modes/card_slots.h"
#include "game/modes/key_config.h"
#include "game/modes/move_list_page.h"
#include "game/modes/rank_pages.h"
#include "game/modes/replay.h"
#include "game/modes/select_parts.h"
#include "game/modes/sound_mode.h"
#include "game/modes/sound_test_rows.h"
#include "game/modes/title.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/modes/winner.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT) \
  /* game/modes/arcade_flow.h */                \
  NOT_BUILT(int32_t, WinnerNexstep)             \
  NOT_BUILT(int32_t, VsCpuCtrl)                 \
  /* game/modes/key_config.h */                 \
  NOT_BUILT(void, set_default, int32_t, int32_t) \
  /* game/modes/move_list_page.h */             \
  NOT_BUILT(void, skillref_disp, int32_t)       \
  /* game/modes/rank_pages.h */                 \
  NOT_BUILT(void, rank_normal)                  \
  NOT_BUILT(void, rank_survival)                \
  /* game/modes/replay.h */                     \
  NOT_BUILT(int32_t, get_player)                \
  NOT_BUILT(void, set_random_seed)              \
  NOT_BUILT(int32_t, get_bcmode, int32_t)       \
  NOT_BUILT(void, replay_playback)              \
  NOT_BUILT(void, replay_status_chk)            \
  NOT_BUILT(void, ReplaySaveInit)               \
  NOT_BUILT(int32_t, ReplaySaveMain)            \
  NOT_BUILT(void, set_replay_info)              \
  NOT_BUILT(void, rep_select_mode)              \
  NOT_BUILT(int32_t, replay_chk_connect_all)    \
  NOT_BUILT(void, disp_replayfile)              \
  NOT_BUILT(void, replay_select_file)           \
  NOT_BUILT(int32_t, rep_id_get, int32_t, int32_t) \
  NOT_BUILT(void, replay_init)                  \
  NOT_BUILT(void, get_replay_info)              \
  /* game/modes/sound_mode.h */                 \
  NOT_BUILT(void, set_soundmode, int32_t)       \
  NOT_BUILT(void, sound_request_main, int32_t, int32_t) \
  NOT_BUILT(void, set_bgmvol)                   \
  /* game/modes/sound_test_rows.h */            \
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
  /* game/modes/survival.h */                   \
  NOT_BUILT(int32_t, InitSurvivalBattle)        \
  NOT_BUILT(void, chk_survival_stat)            \
  NOT_BUILT(void, sv_save_enemystatus, int32_t) \
  NOT_BUILT(void, sv_set_enemy_status, int32_t) \
  NOT_BUILT(void, sv_IntIrqMain)                \
  NOT_BUILT(void, sv_levelup_info, int32_t)     \
  NOT_BUILT(int32_t, sv_damage_hosei, uint32_t, int32_t) \
  NOT_BUILT(void, sv_hoimi_set)                 \
  /* game/modes/training.h */                   \
  NOT_BUILT(void, TranningStat_chk)             \
  NOT_BUILT(void, set_activebtn, int32_t)       \
  NOT_BUILT(void, tranning_plykey_save, int32_t) \
  /* game/modes/select_parts.h */                \
  NOT_BUILT(void, disp_hande, int32_t, int32_t) \
  NOT_BUILT(int32_t, get_select_color, int32_t) \
  NOT_BUILT(void, qselect_init, uint32_t)       \
  NOT_BUILT(void, qsel_operate, int32_t, uint32_t, uint32_t) \
  NOT_BUILT(void, qsel_disp_cursol, int32_t, uint32_t) \
  NOT_BUILT(int32_t, chk_selectplayer_quick, uint32_t) \
  NOT_BUILT(void, select_push_chk)              \
  NOT_BUILT(void, change_extra_color)           \
  NOT_BUILT(void, disp_icon, int32_t)           \
  NOT_BUILT(void, disp_tag, int32_t)            \
  NOT_BUILT(void, disp_bust, int32_t, int32_t)  \
  NOT_BUILT(void, disp_bgtag)                   \
  /* game/modes/winner.h */                     \
  NOT_BUILT(void, WinnerMainGameOver)           \
  NOT_BUILT(void, operate_quickconti, uint32_t, uint32_t) \
  /* game/modes/card_slots.h */                 \
  NOT_BUILT(void, vm_disp, uint32_t)            \
  NOT_BUILT(void, disp_freeblock, uint32_t)     \
  NOT_BUILT(void, slot_execute, int32_t)        \
  /* w-75c: the title menu's set-up calls and the title's jobs */ \
  /* game/modes/title.h */                      \
  NOT_BUILT(void, TitleInit)                    \
  NOT_BUILT(void, TitleLoad)                    \
  NOT_BUILT(void, TitleMain)                    \
  NOT_BUILT(void, chk_kakusicmd, int32_t)       \
  /* game/modes/training.h */                   \
  NOT_BUILT(void, Tranning_init)                \
  /* game/modes/survival.h */                   \
  NOT_BUILT(void, init_survival, int32_t)       \

// clang-format on

BRC_NOT_BUILT_FOLDER(modes, NOT_BUILT_LISTING)
