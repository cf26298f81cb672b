// The round flow of a fight: the intros, the round start, the knock-out and draw displays, the time-out
// and the end of the fight, driven by the round-flow state word (EnterFightState).
#pragma once

#include "game/runtime/core.h"

void EnterFight_Clear(Core& c);  // the round-flow state back to 0
