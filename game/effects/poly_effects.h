// Polygon effects: their work areas, made again at every scene change.
#pragma once

#include "game/runtime/core.h"

void PolyEffInit(Core& c);
