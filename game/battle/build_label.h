// The "BUILD UP" label one character's action draws above a work, and the players' kind bit (a
// per-player game variant) chosen from the mode, the recorded replay or the player's option.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

void Print_Build(Core& c, uint32_t work);  // a work's draw callback
void Read_Playdat(Core& c);

extern const std::span<const core_data> brc_data_build_label;
extern const std::span<const core_fn_def> brc_fns_build_label;
