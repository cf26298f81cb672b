// The fight's pause menu: keeps Pause nonzero while the fight is held (not built yet).
#pragma once

#include "game/runtime/core.h"

void Pause_Execute(Core& c);
