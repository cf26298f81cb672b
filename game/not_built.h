// The functions built code calls whose own module is not built yet (the listings,
// game/<folder>/*_not_built.cpp), gathered from the module's table: the list tests check fakes
// against. The module registers them too, so that a call through a pointer names them and code can
// store their addresses.
#pragma once

#include <span>

#include "game/runtime/functions.h"

std::span<const core_fn_def> brc_not_built_list();
