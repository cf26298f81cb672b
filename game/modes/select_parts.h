// The select screens' per-side parts that the modes batch builds: the handicap setting and its
// "VITAL" display.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// R1 without L1 on the side's pad lowers its handicap (below 1 back to 8) into g_info, and draws
// "VITAL" with the value: screen 0 the full select, 1 the quick select (not built yet).
void disp_hande(Core& c, int32_t side, int32_t screen);
