// The stage: its work areas and files, its set-up after loading, per-field step and objects, its
// tear-down, and the special-finish background (not built yet).
#pragma once

#include "game/runtime/core.h"

void ForeStellBG(Core& c);
void BG_Init(Core& c);
void BG_Execute(Core& c);
void BG_End(Core& c);
void BGObjCreate(Core& c);
void KakuseiFinishInit(Core& c);
void KakuseiBG_Execute(Core& c);
void KakuseiBG_Draw(Core& c);
void KakuseiFinishEnd(Core& c);
