// The battle screen's work areas, made again at every scene change.
#pragma once

#include "game/runtime/core.h"

void Screen_MemKeep(Core& c);
