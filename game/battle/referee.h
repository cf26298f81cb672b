// The fight's referee (the round announcer).
#pragma once

#include "game/runtime/core.h"

void RefereeWorkStop(Core& c);
void RefereeExe(Core& c);  // the referee's per-field step (not built yet)
