// Guard, the guard counter and faint. Built so far: ending a faint at once.
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

inline constexpr uint16_t IDNO_FAINT_STAR = 110;
inline constexpr int32_t SEARCH_STARS = 0x26;  // the side's effects of an idno in an act, each given to the procedure

void FaintClear(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_guard;
