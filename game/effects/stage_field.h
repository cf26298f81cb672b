// The stage's per-field driver: the brightness ramps of the three depth classes by the fight's
// darkening requests and the stage objects each stage spawns on its timers (BGObjCreate, before the
// objects run), and the background's drawing (BG_Execute): the layer animations, every shown layer
// through its depth class, chase translucency, blending and drawing variant, the stage-effect layers
// 50 to 54 handed to their effects, and stage 1's rain; with the shake step of a shake record. Both
// per-field calls are declared in stage_bg.h.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// Layer 54's translucency by its phase (the Core's own data).
inline constexpr uint32_t LAYER54_PHASES = 3;
struct Layer54Trnsl : brc_record<Layer54Trnsl> {
  static constexpr field_array<ee_f32, LAYER54_PHASES> phase{0};
  static constexpr uint32_t bytes = 4 * LAYER54_PHASES;
};
BRC_RECORD(Layer54Trnsl, phase);

// The layers that stage effects draw themselves, and the one whose translucency pulses.
inline constexpr int32_t BG_LAYER_MAGIC = 50;
inline constexpr int32_t BG_LAYER_CLOUDS = 51;
inline constexpr int32_t BG_LAYER_PROPELLER = 52;
inline constexpr int32_t BG_LAYER_SPACE = 53;
inline constexpr int32_t BG_LAYER_PULSE = 54;

// One step of a shake record (a ScreenShake): the pattern's next signed byte as its offset, negated
// unless mirrored, until the pattern's end byte stills it.
void GroundShakeExe(Core& c, uint32_t shake);

extern const std::span<const core_fn_def> brc_fns_stage_field;
extern const std::span<const core_data> brc_data_stage_field;
