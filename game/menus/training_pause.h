// The training mode's pause: a frame of three pages (CONFIG, ENEMY SETTING, PRACTICE) switched with L1
// and R1, each page drawn and worked by its own page function through the module table tr_page_func.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// A page function: the EE addresses of the page's TrainingPage and of tr_option_tbl, and the cursor row;
// it answers the new cursor row.
using TrainingPageFn = int32_t(uint32_t page, uint32_t options, int32_t cursor);

// One field of a training pause: the cursor row in, the new cursor row out (not built yet).
int32_t pause_training(Core& c, int32_t cursor);
