// The system folder's registered functions: every function of the game's system layer and C library
// that the game can reach through a pointer, gathered into the module's table.
#pragma once

#include <span>

#include "game/runtime/functions.h"

extern const std::span<const core_fn_def> brc_fns_system;

inline std::span<const core_fn_def> brc_fns_system_list() { return brc_fns_system; }
