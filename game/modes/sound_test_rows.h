// The sound test page's row handlers and drawers and its music player (not built yet): each takes the
// address of the page's work record for the cursor row (the player the cursor row itself) and may
// ignore it.
#pragma once

#include "game/runtime/core.h"

void stst_mode(Core& c, uint32_t row);
void stst_bgm_vol(Core& c, uint32_t row);
void stst_bgm(Core& c, uint32_t row);
void stst_se(Core& c, uint32_t row);
void stst_voice(Core& c, uint32_t row);
void stst_exit(Core& c, uint32_t row);
void stst_font_mode(Core& c, uint32_t row);
void stst_font_bgm_vol(Core& c, uint32_t row);
void stst_font_bgm(Core& c, uint32_t row);
void stst_font_se(Core& c, uint32_t row);
void stst_font_voice(Core& c, uint32_t row);
void stst_font_exit(Core& c, uint32_t row);
// While no music plays: the next track of a medley, or the chosen track once the loader is idle.
void play_nextsnd(Core& c, uint32_t row);
