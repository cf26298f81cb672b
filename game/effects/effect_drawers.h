// The drawers of the common hit effects, the ripple and the clash lightning, which their effects' acts
// install in a work's `drawfunc` and the drawing pass calls in place of the sprite: flat shapes built
// each field around the work's screen point.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void HamonEffectDraw(Core& c, uint32_t work);            // the widening ellipse ring of a ripple
void LightningEffectDraw(Core& c, uint32_t work);        // the branching bolt, in the lightning work area
void LightningCenterEffectDraw(Core& c, uint32_t work);  // the white disc and halo at the bolt's root
void HitEff172Draw(Core& c, uint32_t work);              // a textured blade tapering towards the work
void HitEff172Draw2(Core& c, uint32_t work);             // a textured bar growing, then swelling, by the field
void HitEff173Draw(Core& c, uint32_t work);              // a disc and a textured ring, radius 2t + 30
void HitEff174Draw(Core& c, uint32_t work);              // a thin textured bar at the act's angle
void HitEff175Draw(Core& c, uint32_t work);              // a disc and a textured ring, radius 2t + 25
void HitEffSlashSplashDraw(Core& c, uint32_t work);      // a red dot with a halo, added
void HitEffHandFightSplashDraw(Core& c, uint32_t work);  // a white dot with a halo
void HitEffSDashSplashDraw(Core& c, uint32_t work);      // a blue dot with a halo, added
void HitEffRushCancelDraw(Core& c, uint32_t work);       // the rush cancel's turning red ring
void HitEffItigekiReadyDraw(Core& c, uint32_t work);     // the instant kill's red beam and wings

extern const std::span<const core_fn_def> brc_fns_effect_drawers;
