// The game-information record's set-ups (a new game, a side's game over) and the tests the scenes ask
// of the pads and the credits: a cancel, a challenger joining, a story skip.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

void Init_Game_Info(Core& c);
void InitGameinfo_ByGameOver(Core& c, int32_t side);
int32_t IsCancel(Core& c);
int32_t IsCancelFlag(Core& c);
int32_t IsRannyuu(Core& c);  // 0, or the joining side + 1
uint32_t IS_SKIP(Core& c);

extern const std::span<const core_fn_def> brc_fns_game_state;
