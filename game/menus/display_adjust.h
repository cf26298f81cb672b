// The display adjust page of the option menu (`Opt_DispAdjust`, declared with the other pages in
// options.h): the picture's vertical and horizontal offsets on the television, -15 to 15 each, kept in
// userinfo, which the drawing library applies every field.
#pragma once

#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

inline constexpr int32_t ADJUST_ROWS = 4;
inline constexpr int32_t ADJUST_LIMIT = 15;

extern const std::span<const core_fn_def> brc_fns_display_adjust;
extern const std::span<const core_data> brc_data_display_adjust;
