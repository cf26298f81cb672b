// Small routines of the stage background: the parallax view of a layer, the layers' show and hide
// bits and the screen y of a background world y, stage 7's moving eyes, moves of the background
// objects by id, the ML stage's side test and the airship stage's empty hook.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The layer view record (its address is the word at BgView_ptr): what the layer drawing and
// BGWorld2ScreenY take the camera to be.
struct BgView : brc_record<BgView> {
  static constexpr field<ee_f32> x_scroll{0};
  static constexpr field<ee_f32> y_scroll{4};
  static constexpr field<ee_f32> scale{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(BgView, x_scroll, y_scroll, scale);

// The background layers' words (their address is the word at BgLayers_ptr), one per layer number;
// bit 31 shows the layer.
struct BgLayerWords : brc_record<BgLayerWords> {
  static constexpr field_table<uint32_t> word{0};
};
inline constexpr uint32_t BG_LAYER_SHOWN = 0x80000000u;

// Stage 7's eyes are layers 11 to 30.
inline constexpr int32_t VE_EYE_FIRST_LAYER = 11;
inline constexpr int32_t VE_EYE_LAST_LAYER = 30;

// The types the game's tables call these through.
using BgLayerMoveFn = int32_t(int32_t id, int32_t dx, int32_t dy);
using BgLayerSetFn = void(int32_t id, int32_t value);
using WorkSideFn = int32_t(uint32_t work);

// Writes the view of a layer whose parallax factor is `factor` thousandths of the camera's: the
// camera's scroll and its distance from scale 1, each times the factor, over 1000.
void bgprecalc(Core& c, int32_t factor);
// Layer n's word gets the shown bit when it is not 0; hiding keeps its low 12 bits.
void BGLayerVisualON(Core& c, int32_t n);
void BGLayerVisualOFF(Core& c, int32_t n);
// The screen y (pixels) of background world y (1/100 pixel) through the current layer view.
int32_t BGWorld2ScreenY(Core& c, int32_t y);
// The same from a world y already in single precision (a sum the caller formed as a float).
int32_t bg_screen_y(Core& c, ee_f32 y);
// One step of stage 7's eyes: an idle pattern draws the next (0 to 10), a running one shows its next
// layer and hides the other eye layers.
void VEEye_Execute(Core& c);
// Add (dx, dy), or set x or y, on the live background objects of object id `id`, then recompute every
// record's world place from its base and offset; mybg_addxy answers the last match's x offset before
// the move (0 when none).
int32_t mybg_addxy(Core& c, int32_t id, int32_t dx, int32_t dy);
void mybg_setx(Core& c, int32_t id, int32_t value);
void mybg_sety(Core& c, int32_t id, int32_t value);
// 1 when a work facing +x stands at -19999 or right of it, or one facing -x at 19999 or left of it.
int32_t mlstageside(Core& c, uint32_t work);
void zev_backgirl_init(Core& c);

extern const std::span<const core_fn_def> brc_fns_bg_routines;
