// The drawers of the ripple and the clash lightning, which their effects' acts install in a work's
// `drawfunc` and the drawing pass calls in place of the sprite (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void HamonEffectDraw(Core& c, uint32_t work);            // the widening ellipse ring of a ripple
void LightningEffectDraw(Core& c, uint32_t work);        // the branching bolt, in the lightning work area
void LightningCenterEffectDraw(Core& c, uint32_t work);  // the white disc and halo at the bolt's root
