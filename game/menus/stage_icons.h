// The stage screens' small drawers: the column of the arcade run's opponents on the film strips
// (the beaten ones as icons, the coming one as its picture), one such icon, and a stage's 640 x 200
// preview stored as two 320 x 200 halves of one texture.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"

// The opponents up to the arcade side's stage counter, every icon raised by `offset` pixels.
void DrawIcon(Core& c, int32_t offset);
// One icon: the coming opponent's picture (slot 20) when `current` is non-zero, else slot n + 38;
// its left edge at x, its bottom edge at y - 74.
void DrawIconSub(Core& c, int32_t n, int32_t x, int32_t y, int32_t current);
// The preview in texture `slot` with its top-left corner at (x, y); its right half at x + 320.
void DrawBG(Core& c, int32_t slot, ee_f32 x, ee_f32 y, ee_f32 depth);

extern const std::span<const core_fn_def> brc_fns_stage_icons;
