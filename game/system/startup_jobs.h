// The start-up jobs, the resets and the block loaders.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void CockpitLoadInit(Core& c);
// The credit font's three pictures into slots base + n .. base + n + 2, kept in CreditFontSlots.
void CreditFontLoad(Core& c, int32_t n);
