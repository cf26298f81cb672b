// The select screens' helpers that the quick select owns (not built yet).
#pragma once

#include "game/runtime/core.h"

// The side's versus handicap: R1 without L1 lowers it, and "VITAL" with its value is drawn; screen 0
// is the full select, 1 the quick select.
void disp_hande(Core& c, int32_t side, int32_t screen);
