// The displays after a decided round that the round flow steps once a field: the after-fight pause
// (state 10), the attract fight's exit (11), the fight's exit (12), the draw (21), lose (23) and
// double knock-out (24) displays and the two instant-kill displays (26, 27) (not built yet).
#pragma once

#include "game/runtime/core.h"

void AfterFightMain(Core& c);
void ExitDemoMain(Core& c);
void ExitFightMain(Core& c);
void DrawDispMain(Core& c);
void LoseDispMain(Core& c);
void DKODispMain(Core& c);
void DestroyMain(Core& c);
void DestroyZevMain(Core& c);
