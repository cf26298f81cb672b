// The training pause's PRACTICE page: the chosen practice item's steps shown as command marks, in the
// pause and during the fight.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The page function of page 2 (a TrainingPageFn) (not built yet).
int32_t pause_training_practice(Core& c, uint32_t page, uint32_t options, int32_t cursor);
void pause_training_practice_init(Core& c, uint32_t page);  // (not built yet)
// 1 when `row` of the current training page is disabled for the enemy mode, else 0 (not built yet).
int32_t chk_selectok(Core& c, int32_t row);
