// Every function that built code calls but whose module is not built yet: one line each, giving its
// return type, name and parameter types after the Core, in the order of the module that will define
// it. The function is declared in that module's header; the line's body traps naming it (see
// game/runtime/not_built.h). Delete the line when the module lands: the linker refuses both.
#include "game/not_built.h"

#include "game/runtime/not_built.h"
#include "game/battle/screen.h"
#include "game/effects/poly_effects.h"
#include "game/menus/memcard_mes.h"
#include "game/system/fight.h"
#include "game/system/jobs.h"
#include "game/menus/credit.h"
#include "game/battle/referee.h"
#include "game/modes/replay.h"
#include "game/battle/collision.h"
#include "game/battle/relations.h"
#include "game/draw/play_param.h"
#include "game/chars/ax_chain.h"
#include "game/battle/buttons.h"
#include "game/battle/key_data.h"
#include "game/story/story.h"
#include "game/battle/objects.h"
#include "game/battle/player.h"
#include "game/battle/round.h"
#include "game/chars/js_tokoroten.h"
#include "game/draw/draw_pass.h"
#include "game/draw/sprite_arg.h"
#include "game/effects/chase.h"
#include "game/effects/cockpit.h"
#include "game/menus/gallery.h"
#include "game/menus/pause.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/menus/options.h"
#include "game/modes/sound_mode.h"
#include "game/effects/stage_bg.h"
// The object drawing pass's neighbours.
#include "game/effects/after_image.h"
#include "game/chars/jy_card.h"

// clang-format off
#define NOT_BUILT_LISTING(NOT_BUILT) \
  /* game/effects/poly_effects.h */  \
  NOT_BUILT(void, PolyEffInit)       \
  /* game/battle/screen.h */         \
  NOT_BUILT(void, Screen_MemKeep)                                   \
  /* game/menus/memcard_mes.h */                                     \
  NOT_BUILT(void, slot_display_ex, int32_t, uint32_t, int32_t)       \
  NOT_BUILT(void, vm_error, int32_t, int32_t, int32_t)               \
  NOT_BUILT(int32_t, load_err_mes)                                   \
  NOT_BUILT(int32_t, load_err_mes_ex, uint32_t)                      \
  NOT_BUILT(int32_t, save_err_mes, uint32_t)                         \
  NOT_BUILT(int32_t, save_err_mes_ex, uint32_t)                      \
  NOT_BUILT(int32_t, save_format_mes, uint32_t)                      \
  /* called by the jobs and g_info (game/system/jobs.cpp) */          \
  /* game/menus/credit.h */                                          \
  NOT_BUILT(void, ClearScore, int32_t)                               \
  NOT_BUILT(int32_t, Cr_IsStartWait, int32_t)                        \
  NOT_BUILT(int32_t, Cr_IsContenue, int32_t)                         \
  NOT_BUILT(void, Cr_Request_Start, int32_t)                         \
  /* game/battle/referee.h */                                        \
  NOT_BUILT(void, RefereeWorkStop)                                   \
  /* called by the round start (game/battle/player.cpp) */           \
  /* game/battle/screen.h */                                         \
  NOT_BUILT(void, ScreenClear)                                       \
  /* game/modes/replay.h */                                          \
  NOT_BUILT(int32_t, get_player)                                     \
  /* called by the sound effects and the cells (game/system/sound_effects.cpp, game/draw/cells.cpp) */ \
  /* game/battle/collision.h */                                      \
  NOT_BUILT(int32_t, IsBattleDecision)                               \
  /* game/battle/relations.h */                                      \
  NOT_BUILT(uint32_t, GetEnemyPlayer, uint32_t)                      \
  /* game/draw/play_param.h */                                       \
  NOT_BUILT(void, set_PlayDat, int32_t, uint32_t)                    \
  /* called by act control and the faint (game/battle/acts.cpp, guard.cpp) */ \
  /* game/battle/buttons.h */                                        \
  NOT_BUILT(int32_t, IsPG, uint32_t)                                 \
  /* game/battle/key_data.h */                                       \
  NOT_BUILT(void, PIYODeadProc, uint32_t)                            \
  /* game/story/story.h */                                           \
  NOT_BUILT(uint32_t, get_act)                                       \
  NOT_BUILT(int32_t, change_dirLR, int32_t)                          \
  NOT_BUILT(int32_t, change_posLR, int32_t)                          \
  /* called by the field step (game/system/boot.cpp) */              \
  /* game/menus/credit.h */                                          \
  NOT_BUILT(void, CreditExecute)                                     \
  /* called by the animation script's create command (game/battle/anime.cpp) */ \
  /* game/battle/objects.h */                                        \
  NOT_BUILT(uint32_t, ObjectCreateA, uint32_t, int32_t, uint32_t)    \
  /* called by the effect pass (game/battle/effects.cpp) */          \
  /* game/chars/ax_chain.h */                                        \
  NOT_BUILT(void, AXCHCalc, uint32_t, uint32_t)                      \
  NOT_BUILT(void, AXCHCalcHook, uint32_t, uint32_t)                 \
  /* called by the start-up jobs and the resets (game/system/startup_jobs.cpp) */ \
  /* game/battle/round.h */                                         \
  NOT_BUILT(void, EnterFight_Clear)                                  \
  /* game/menus/options.h */                                         \
  NOT_BUILT(void, Setting_Default, uint32_t)                         \
  /* game/modes/sound_mode.h */                                      \
  NOT_BUILT(void, set_soundmode, int32_t)                            \
  /* called by the sprite records' builders (game/draw/sprite_arg.cpp) */ \
  /* game/effects/chase.h */                                         \
  NOT_BUILT(ee_f32, GetChaseTrnsl, int32_t)                          \
  /* game/effects/stage_bg.h */                                      \
  NOT_BUILT(ee_f32, GetBGFade)                                       \
  /* called by the fight jobs and the BUILD UP label (game/system/fight_jobs.cpp, build_label.cpp) */ \
  /* game/battle/screen.h */                                         \
  NOT_BUILT(void, Screen_Init)                                       \
  NOT_BUILT(void, ScreenExecute)                                     \
  /* game/battle/player.h */                                         \
  NOT_BUILT(void, PlayerInit)                                        \
  NOT_BUILT(void, PlayerExecute)                                     \
  NOT_BUILT(void, PlayerInfoDisp)                                    \
  /* game/battle/objects.h */                                        \
  NOT_BUILT(void, ObjectExecute)                                     \
  /* game/battle/collision.h */                                      \
  NOT_BUILT(void, CollisionExecute)                                  \
  NOT_BUILT(void, HitStopTimeExeRoot)                                \
  /* game/battle/referee.h */                                        \
  NOT_BUILT(void, RefereeExe)                                        \
  /* game/battle/round.h */                                          \
  NOT_BUILT(void, EnterFight_Init)                                   \
  NOT_BUILT(void, EnterFight_Main)                                   \
  NOT_BUILT(void, ResultInitial)                                     \
  NOT_BUILT(void, chk_boss_stat)                                     \
  NOT_BUILT(void, ExitDemo_Main)                                     \
  /* game/battle/key_data.h */                                       \
  NOT_BUILT(void, ioexe_play, int32_t)                               \
  /* game/effects/poly_effects.h */                                  \
  NOT_BUILT(void, Poly_Effect_Initial)                               \
  /* game/effects/stage_bg.h */                                      \
  NOT_BUILT(void, ForeStellBG)                                       \
  NOT_BUILT(void, BG_Init)                                           \
  NOT_BUILT(void, BG_Execute)                                        \
  NOT_BUILT(void, BG_End)                                            \
  NOT_BUILT(void, BGObjCreate)                                       \
  NOT_BUILT(void, KakuseiFinishInit)                                 \
  NOT_BUILT(void, KakuseiBG_Execute)                                 \
  NOT_BUILT(void, KakuseiBG_Draw)                                    \
  NOT_BUILT(void, KakuseiFinishEnd)                                  \
  /* game/effects/chase.h */                                         \
  NOT_BUILT(void, ChaseInit)                                         \
  NOT_BUILT(void, ChaseFadeOutExe)                                   \
  NOT_BUILT(void, ChaseEffectExe)                                    \
  NOT_BUILT(void, ChaseEnd)                                          \
  /* game/effects/cockpit.h */                                       \
  NOT_BUILT(void, CockpitInit)                                       \
  NOT_BUILT(void, CockpitExecute)                                    \
  NOT_BUILT(void, CpObjExecute)                                      \
  NOT_BUILT(void, font_execute, int32_t)                             \
  NOT_BUILT(void, DrawDemoPlayandLogo)                               \
  /* game/chars/js_tokoroten.h */                                    \
  NOT_BUILT(void, JSTokorotenExecute, int32_t)                       \
  /* game/menus/pause.h */                                           \
  NOT_BUILT(void, Pause_Execute)                                     \
  /* game/menus/credit.h */                                          \
  NOT_BUILT(void, Credit_Init)                                       \
  /* game/menus/gallery.h */                                         \
  NOT_BUILT(void, gallery_status_chk)                                \
  /* game/modes/replay.h */                                          \
  NOT_BUILT(void, set_random_seed)                                   \
  NOT_BUILT(int32_t, get_bcmode, int32_t)                            \
  NOT_BUILT(void, replay_playback)                                   \
  NOT_BUILT(void, replay_status_chk)                                 \
  /* game/modes/survival.h */                                        \
  NOT_BUILT(int32_t, InitSurvivalBattle)                             \
  NOT_BUILT(void, chk_survival_stat)                                 \
  NOT_BUILT(void, sv_save_enemystatus, int32_t)                      \
  NOT_BUILT(void, sv_set_enemy_status, int32_t)                      \
  /* game/modes/training.h */                                        \
  NOT_BUILT(void, TranningStat_chk)                                  \
  NOT_BUILT(void, set_activebtn, int32_t)                            \
  /* game/story/story.h */                                           \
  NOT_BUILT(int32_t, init_story_battle)                              \
  /* called by the object drawing pass (game/draw/draw_pass.cpp) */   \
  /* game/effects/after_image.h */                                   \
  NOT_BUILT(void, InitAfterImage)                                    \
  NOT_BUILT(void, SaveAfterImage, uint32_t)                          \
  NOT_BUILT(void, PushAfterImage, uint32_t)                          \
  NOT_BUILT(void, PopAfterImage, uint32_t)                           \
  NOT_BUILT(int32_t, SetAfterImage, uint32_t, int32_t)               \
  /* game/chars/jy_card.h */                                         \
  NOT_BUILT(void, JY_CradDraw, uint32_t, int32_t)
// clang-format on

NOT_BUILT_LISTING(BRC_NOT_BUILT_DEFINE)

namespace {
// Each listing line is expanded a second time, now through BRC_NOT_BUILT_ENTRY, so the table's
// entries follow the listing's order and come from the same lines that gave the trap bodies above.
// A line added to or removed from the listing changes both the definitions and this table.
const core_fn_def kNotBuilt[] = {NOT_BUILT_LISTING(BRC_NOT_BUILT_ENTRY)};
}  // namespace

// The span covers the whole array, its length taken from the array itself. The array has static
// storage, so the span stays valid for as long as the program runs.
std::span<const core_fn_def> brc_not_built_list() { return kNotBuilt; }
