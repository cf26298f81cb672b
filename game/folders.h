// The game folders' lists gathered into one (folders.cpp): what the Core module holds.
#pragma once

#include <vector>

#include "game/runtime/module.h"

struct brc_game_lists {
  std::vector<core_fn_def> functions;  // every registered function, the not-built listings' too
  std::vector<core_data> data;         // the module-data image
  std::vector<core_fn_def> not_built;  // the not-built listings' functions
};

const brc_game_lists& brc_game_lists_gathered();
