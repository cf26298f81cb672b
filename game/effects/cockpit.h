// The in-battle display: gauges and timer, its display objects, the battle messages and the attract
// fight's overlay (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void CockpitInit(Core& c);
void CockpitExecute(Core& c);
void CpObjExecute(Core& c);
void font_execute(Core& c, int32_t mode);
// Shows the battle message at `text` (a NUL-ended string's EE address) for the side; (-1, 0) clears
// every battle message.
void font_entry(Core& c, int32_t side, uint32_t text);
void DrawDemoPlayandLogo(Core& c);
// Loads cockpit image n into the slot CockpitFirstSlot + k on demand, -1 into the word at out; the
// slot (not built yet).
int32_t CockpitImageLoad(Core& c, int32_t n, uint32_t out, int32_t k);
// A cockpit object of idno for parent (or 0) from the parameter block at param; 0 when the pool is
// full (not built yet).
uint32_t CpObjCreate(Core& c, uint32_t parent, int32_t idno, uint32_t param);
