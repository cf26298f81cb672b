// Stage weather and magic effects: stage 1's rain (80 line drops falling over the stage), the magic
// circle and the spinning square drawn at their layers' first records in a tilted plane, and stage 3's
// one-off choice of layer 20.
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/strip_tex.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One drop: its lower end (x0, y0) and upper end (x1, y1) in screen pixels, its colour of the last
// field drawn and its fall in pixels a field (0: seeded again next field).
struct RainDrop : brc_record<RainDrop> {
  static constexpr field<int32_t> x0{0};
  static constexpr field<int32_t> y0{4};
  static constexpr field<int32_t> x1{8};
  static constexpr field<int32_t> y1{12};
  static constexpr field<uint32_t> colour{16};
  static constexpr field<int32_t> speed{20};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(RainDrop, x0, y0, x1, y1, colour, speed);
inline constexpr uint32_t RAIN_DROPS = 80;
// The rain buffer (its address is the word at RainBuffer_ptr).
struct RainDrops : brc_record<RainDrops> {
  static constexpr field_array<RainDrop, RAIN_DROPS> drop{0};
  static constexpr uint32_t bytes = RainDrop::bytes * RAIN_DROPS;
};
BRC_RECORD(RainDrops, drop);

// Four textured strip vertices: the magic circle's buffer (it draws the first three, and colours all
// four) and the spinning square's template.
struct QuadVertices : brc_record<QuadVertices> {
  static constexpr field_array<TexStripVertex, 4> vertex{0};
  static constexpr uint32_t bytes = TexStripVertex::bytes * 4;
};
BRC_RECORD(QuadVertices, vertex);

// Where a layer effect draws: its record's screen point and depth, as singles, and the scale of the
// layer view it is drawn through.
struct bg_effect_place {
  ee_f32 x, y, z;
};
bg_effect_place bg_effect_place_of(Core& c, uint32_t record);
ee_f32 bg_view_scale(Core& c);

// Allocates the rain buffer (left as the scene's arena held it: every drop with a fall of 0 is
// seeded on the first field).
void RainInit(Core& c);
// One field of rain: the falling drops drawn and moved, the fallen ones seeded again above the top.
void RainExecute(Core& c);
void RainEnd(Core& c);
// The magic circle, 16 textured sectors spinning in a tilted plane at the record's screen place.
void MagicSquare_Execute(Core& c, uint32_t record);
// The spinning square at the record's screen place, grey by the current colour and the chase fade.
void AnotherSpace_Execute(Core& c, uint32_t record);
// Shows layer 20 with chance 1 in 128, else hides it.
void Gray_Exe(Core& c);

extern const std::span<const core_fn_def> brc_fns_stage_weather;
extern const std::span<const core_data> brc_data_stage_weather;
