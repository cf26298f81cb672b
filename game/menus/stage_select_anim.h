// The stage select screen's pictures, field by field: the bands that slide in and open like a shutter
// over the stage's preview, the rules and bars that frame it, the stage's name, the wheels, the grain
// panels, the red line, the film strips with the opponents' icons, the marker and the closing black.
// The screen's job (stage_select.h) calls one step's motion and drawing a field, t its job timer.
//
// Each function works only on the blocks the screen got: a block the work arena could not give (its
// word 0) leaves what lives in it unmoved and undrawn.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The film bands' scroll of one field over a sprites block (StgSprites): the story's stage screen
// scrolls its strips the same way.
void stgsel_band_scroll(Core& c, uint32_t sprites);
// Step 1: every element at its starting place (the stage index already set).
void stgsel_setup(Core& c);
// Step 2: the bands slide in, the rules and bars come in, the shutter opens, the name fades in.
void stgsel_opening(Core& c, int32_t t);
// Step 3: its first field's settings, then the wheels, panels, red line and film arrive.
void stgsel_arrival_start(Core& c);
void stgsel_arrival(Core& c, int32_t t);
// Step 4: its first field's settings; the motion (also on the field that ends the step, which draws
// nothing), then the drawing with the icon column and the marker.
void stgsel_hold_start(Core& c);
void stgsel_hold_motion(Core& c, int32_t t);
void stgsel_hold_draw(Core& c, int32_t t);
// Step 5 (t 276..307): the strips leave, the bands close and the black comes down.
void stgsel_departure(Core& c, int32_t t);
