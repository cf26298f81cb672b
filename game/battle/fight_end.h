// The end of a fight's resources: GameKill releases the works and the fighters' blocks, g_main_End is
// the common tear-down the fight's end and other scenes use when a game ends.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

void GameKill(Core& c);
void g_main_End(Core& c);
int32_t FTO_Exe(Core& c);

extern const std::span<const core_fn_def> brc_fns_fight_end;
