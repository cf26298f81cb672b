// The chase effect's two drawers: a rising light streak (two glowing triangles about a bright
// centre) and one rippling waterfall band, both untextured strips drawn additively.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// One waterfall band (six from WaterFalls). Every band draws with the first band's ring and index;
// each band counts its own index down.
struct WaterFall : brc_record<WaterFall> {
  static constexpr field<int32_t> x{0};       // screen x of the first row
  static constexpr field<int32_t> x_step{4};  // x added per row
  static constexpr field<int32_t> y_offset{8};
  static constexpr field<int32_t> word_12{12};             // cleared at the fight's load
  static constexpr field<int32_t> ring_index{20};          // 0 to 63
  static constexpr field_array<uint8_t, 64> ring{24};      // ripple amplitudes
  static constexpr uint32_t bytes = 88;
};
BRC_RECORD(WaterFall, x, x_step, y_offset, word_12, ring_index, ring);
inline constexpr uint32_t WATER_FALLS = 6;

// A streak at screen (x, y): an upper triangle size / 100 high and a lower one size / 5 deep, each
// size / 100 wide, edges in `edge` and the centre in `centre` (0xAARRGGBB).
void TokorotenDraw(Core& c, int32_t x, int32_t y, int32_t size, uint32_t centre, uint32_t edge);
// One band of 32 rows from the record at `fall`: its core out to each row's ripple and a soft border
// beyond it, faded by the chase's waterfall strength; one Random draw refills the shared ring.
void WaterFallDraw(Core& c, uint32_t fall);

extern const std::span<const core_fn_def> brc_fns_chase_draw;
