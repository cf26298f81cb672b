// The drawers of the ripple, the clash lightning and the common hit effects, which their effects'
// acts install in a work's `drawfunc` and the drawing pass calls in place of the sprite (not built
// yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void HamonEffectDraw(Core& c, uint32_t work);            // the widening ellipse ring of a ripple
void LightningEffectDraw(Core& c, uint32_t work);        // the branching bolt, in the lightning work area
void LightningCenterEffectDraw(Core& c, uint32_t work);  // the white disc and halo at the bolt's root
// The common hit effects' drawers, which their acts install.
void HitEff172Draw(Core& c, uint32_t work);              // the textured tapered blade
void HitEff173Draw(Core& c, uint32_t work);
void HitEff174Draw(Core& c, uint32_t work);
void HitEff175Draw(Core& c, uint32_t work);
void HitEffSlashSplashDraw(Core& c, uint32_t work);      // a red dot with a halo
void HitEffHandFightSplashDraw(Core& c, uint32_t work);
void HitEffRushCancelDraw(Core& c, uint32_t work);
void HitEffItigekiReadyDraw(Core& c, uint32_t work);
