// The battle camera: the battle screen's work areas, made again at every scene change, the camera's
// reset before a round, and the conversion of world positions to screen pixels through the screen
// rectangle.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void Screen_MemKeep(Core& c);
void ScreenClear(Core& c);
int32_t World2ScreenX(Core& c, int32_t x);  // floor((x - left) / 100)
int32_t World2ScreenY(Core& c, int32_t y);  // floor((y - top) / 100)

extern const std::span<const core_fn_def> brc_fns_screen;

// The camera's start values for a fight, and its per-field step (not built yet).
void Screen_Init(Core& c);
void ScreenExecute(Core& c);
