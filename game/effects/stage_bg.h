// The stage background: its work areas and files, its set-up after loading, per-field step and
// objects, the brightness its objects are drawn with, its tear-down, and the special-finish
// background (not built yet).
#pragma once

#include "game/runtime/core.h"

ee_f32 GetBGFade(Core& c);  // the background layers' brightness, 1.0 full
void ForeStellBG(Core& c);
void BG_Init(Core& c);
void BG_Execute(Core& c);
void BG_End(Core& c);
void BGObjCreate(Core& c);
void KakuseiFinishInit(Core& c);
void KakuseiBG_Execute(Core& c);
void KakuseiBG_Draw(Core& c);
void KakuseiFinishEnd(Core& c);
// The airship stage's moving parts back home, and its background layers restored (not built yet).
void ZevSHPOrg(Core& c);
void ZevBack(Core& c, int32_t reset);
// The coming fight's stage number (not built yet).
void SetStageNo(Core& c, int32_t stage);
// Chooses the coming fight's stage from the two characters (not built yet).
void Enter_Stage_Bg(Core& c);
