// The ranking page of the option menu (`Opt_UserRanking`, declared with the other pages in
// options.h): two tabs, ARCADE and SURVIVAL, switched with the shoulder buttons; each tab's table is
// drawn by its drawer in the game modes, called through the page's table of two function addresses.
#pragma once

#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// A tab's drawer: no argument, no result.
using RankPageFn = void();

inline constexpr int32_t RANKING_TABS = 2;

extern const std::span<const core_fn_def> brc_fns_ranking_page;
extern const std::span<const core_data> brc_data_ranking_page;
