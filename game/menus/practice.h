// The training pause's PRACTICE page: the chosen practice item's steps shown as command marks, in the
// pause and during the fight.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// The page function of page 2 (a TrainingPageFn): its rows (the tab, the item, CLEAR) with the chosen
// item's name and marks; `options` is not used.
int32_t pause_training_practice(Core& c, uint32_t page, uint32_t options, int32_t cursor);
// Row 1 back to item 0 and no practice chosen.
void pause_training_practice_init(Core& c, uint32_t page);
// 1 when `row` of the current training page is disabled for the enemy mode, else 0.
int32_t chk_selectok(Core& c, int32_t row);
// The chosen item's input as marks with its condition icons: the pause's layout while the menu is
// shown, else the fight's, lit by the trainee's progress.
void prac_mark_disp(Core& c);

extern const std::span<const core_fn_def> brc_fns_practice;
