// The displays after a decided round that the round flow steps once a field: the after-fight pause
// (state 10), the attract fight's exit (11), the fight's exit (12), the draw (21), lose (23) and
// double knock-out (24) displays and the two instant-kill displays (26, 27). The *Init functions enter
// their state at step 0; nothing calls them by name, they are reached through their code addresses.
// The attract fight's watchdog, ExitDemo_Main, is declared in round.h.
#pragma once

#include <span>

#include "game/runtime/functions.h"

void AfterFightInit(Core& c);
void AfterFightMain(Core& c);
void ExitDemo_Init(Core& c);
void ExitDemoMain(Core& c);
void ExitFightMain(Core& c);
void DrawDispMain(Core& c);
void LoseDispMain(Core& c);
void DKODispMain(Core& c);
void DestroyInit(Core& c);
void DestroyMain(Core& c);
void DestroyZevInit(Core& c);
void DestroyZevMain(Core& c);
void ClearReduceLimitTime(Core& c);  // the camera's zoom delay := 0

extern const std::span<const core_fn_def> brc_fns_result_displays;
