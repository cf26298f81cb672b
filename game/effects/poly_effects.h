// Polygon effects: their work areas, made again at every scene change.
#pragma once

#include "game/runtime/core.h"

void PolyEffInit(Core& c);
void Poly_Effect_Initial(Core& c);  // resets a fight's polygon effects
