// The game settings page of the option menu (`Opt_GameSetting`, with the other pages and
// `Setting_Default` in options.h): the computer's level, the round time, the rounds, the short-cut and
// medal modes and, from unlock level 3, each side's BC mode, all kept in userinfo and written back
// from the row under the cursor every field.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

inline constexpr int32_t SETTING_ROWS = 8;
inline constexpr int32_t SETTING_ROW_BC = 5;

// A row table filled from userinfo: the choice lists of rows 0-5 from the table at `choices` (laid
// out as the page's own lists) and their values as the page shows them when it opens.
void Setting_Init(Core& c, uint32_t rows, uint32_t choices);

extern const std::span<const core_fn_def> brc_fns_game_settings;
extern const std::span<const core_data> brc_data_game_settings;
