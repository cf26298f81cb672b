// The in-battle display: gauges and timer, its display objects, the battle messages and the attract
// fight's overlay (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void CockpitInit(Core& c);
void CockpitExecute(Core& c);
void CpObjExecute(Core& c);
void font_execute(Core& c, int32_t mode);
// Shows the battle message at `text` (a NUL-ended string's EE address) for the side; (-1, 0) clears
// every battle message.
void font_entry(Core& c, int32_t side, uint32_t text);
void DrawDemoPlayandLogo(Core& c);
