// The tension gauge at the bottom of the screen: one side's frame, its bar of shimmering segments,
// the warning while the negative penalty runs high, and the plain red bar of the instant-kill mode.
// The cockpit draws both sides' once a field.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// Each side's bar base x.
struct TensionBarX : brc_record<TensionBarX> {
  static constexpr field_array<int16_t, 2> x{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(TensionBarX, x);

// Each side's shimmer phase: the colour wave's offset along the bar, 0.0 while the bar is empty.
struct TensionPhase : brc_record<TensionPhase> {
  static constexpr field_array<ee_f32, 2> phase{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(TensionPhase, phase);

// Draws the gauge of side `side` (0 left, growing right; 1 right, growing left) for its player work.
void TensionDraw(Core& c, uint32_t work, int32_t side);

extern const std::span<const core_fn_def> brc_fns_tension_gauge;
extern const std::span<const core_data> brc_data_tension_gauge;
