// The in-battle display: gauges and timer, its display objects, the battle messages and the attract
// fight's overlay (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void CockpitInit(Core& c);
void CockpitExecute(Core& c);
void CpObjExecute(Core& c);
void font_execute(Core& c, int32_t mode);
void DrawDemoPlayandLogo(Core& c);
