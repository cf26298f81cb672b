// The battle screen's work areas, made again at every scene change, and the camera's reset before a
// round.
#pragma once

#include "game/runtime/core.h"

void Screen_MemKeep(Core& c);
void ScreenClear(Core& c);
