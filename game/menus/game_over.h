// The winner's comment box and the registration of the winner screen's pictures.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// 0 sets the comment box up (at once in full when the skip word is set) and draws it; 1 draws one
// field of it.
void Comment_Main(Core& c, int32_t flag);
// The winner screen's pictures into their slots: the common block's first picture in 48, the
// winner's pictures from 49, the comments to the beaten characters from 52.
void IstBinLoad(Core& c);

extern const std::span<const core_fn_def> brc_fns_game_over;
extern const std::span<const core_data> brc_data_game_over;
