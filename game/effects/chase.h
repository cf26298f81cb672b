// The chase (after-image) effects of a fight: set-up, per-field fade-out and drawing, tear-down, and
// the after-image history's reset (not built yet).
#pragma once

#include "game/runtime/core.h"

void ChaseInit(Core& c);
void ChaseFadeOutExe(Core& c);
void ChaseEffectExe(Core& c);
void ChaseEnd(Core& c);
void InitAfterImage(Core& c);
