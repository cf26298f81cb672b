// Textures and palettes: the calls other modules make.
#pragma once

#include "game/runtime/core.h"

void PXF_PaletteClear(Core& c);
