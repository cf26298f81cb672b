// Stage weather and magic effects: stage 1's rain, the magic circle and the spinning square drawn at
// their layers' first records, and stage 3's one-off choice of layer 20 (not built yet).
#pragma once

#include "game/runtime/core.h"

// Shows layer 20 with chance 1 in 128, else hides it.
void Gray_Exe(Core& c);
