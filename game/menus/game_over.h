// The winner screens' game-over display (an eight-second time-line over the winner screen's sprite
// set), the winner's comment box and the registration of the winner screen's pictures.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

inline constexpr uint32_t WINNER_SPRITES = 13;  // SpriteArg records in the winner screen's set
inline constexpr int32_t GAME_OVER_FIELDS = 460;

// 0 starts the time-line (the sides still on a credit go to game over) and returns 0; 1 plays one
// field and returns 0, or 1 once GAME_OVER_FIELDS fields have been played.
int32_t DispGameOver(Core& c, int32_t flag);
// 0 sets the comment box up (at once in full when the skip word is set) and draws it; 1 draws one
// field of it.
void Comment_Main(Core& c, int32_t flag);
// The winner screen's pictures into their slots: the common block's first picture in 48, the
// winner's pictures from 49, the comments to the beaten characters from 52.
void IstBinLoad(Core& c);

extern const std::span<const core_fn_def> brc_fns_game_over;
extern const std::span<const core_data> brc_data_game_over;
