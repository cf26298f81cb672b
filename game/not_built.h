// The functions built code calls whose own module is not built yet (game/not_built.cpp): the table
// tests check fakes against, and the module registers so that a call through a pointer names them.
#pragma once

#include <span>

#include "game/runtime/functions.h"

std::span<const core_fn_def> brc_not_built_list();
