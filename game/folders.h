// The game folders' lists gathered into one (folders.cpp): what the Core module holds, and the act
// tables the function index shows (programs/function_index).
#pragma once

#include <vector>

#include "game/runtime/module.h"

struct brc_game_lists {
  std::vector<core_fn_def> functions;      // every registered function
  std::vector<core_data> data;             // the module-data image
  std::vector<core_act_table> act_tables;  // the act tables as far as known (the Core reads none)
};

const brc_game_lists& brc_game_lists_gathered();
