// The chase (after-image) effects of a fight: the fade of the stage's depth classes while a fighter
// is chased, the effects' set-up, per-field fade-out and drawing, tear-down, and the after-image
// history's reset (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The translucency of depth class d: 1.0 while the effect is off, 0.0 below its level, its fade value
// at the level and 1.0 above it.
ee_f32 GetChaseTrnsl(Core& c, int32_t d);
void ChaseInit(Core& c);
void ChaseFadeOutExe(Core& c);
void ChaseEffectExe(Core& c);
void ChaseEnd(Core& c);
void InitAfterImage(Core& c);
