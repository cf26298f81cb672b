// The key configuration's helpers that the key configuration page and the fight use (not built yet).
#pragma once

#include "game/runtime/core.h"

// On row 11 ("DEFAULT") with Circle or R2 newly pressed on the side's pad: the side's defaults back,
// and outside the options into its fighter's buttons too.
void set_default(Core& c, int32_t side, int32_t row);
