// The hit sparks: glowing streaks thrown out of a hit that fall, bounce and fade. Each keeps a trail of
// its last 16 points in one of 16 trail slots, drawn as additive ribbons from the boot data's ribbon
// table. The sparks draw the C library's rand, never the battle's Random.
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/draw_list.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// One record of the ribbon table: a ribbon is `count` records from its first (whose count is read;
// the others' are not), each a trail point, a colour (0xAARRGGBB) and how far along the point's normal
// its vertex lies. A first record of count 0 ends the table.
struct SparkRibbon : brc_record<SparkRibbon> {
  static constexpr field<uint16_t> point{0};
  static constexpr field<uint16_t> count{2};
  static constexpr field<uint32_t> colour{4};
  static constexpr field<ee_f32> width{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(SparkRibbon, point, count, colour, width);

// The ribbon table as the drawer walks it.
struct SparkRibbons : brc_record<SparkRibbons> {
  static constexpr field_table<SparkRibbon> record{0};
};

// A trail point on the screen: its place and its normal scaled by the camera's zoom.
struct SparkScratchPoint : brc_record<SparkScratchPoint> {
  static constexpr field<ee_f32> x{0};
  static constexpr field<ee_f32> y{4};
  static constexpr field<ee_f32> nx{8};
  static constexpr field<ee_f32> ny{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(SparkScratchPoint, x, y, nx, ny);

// The drawer's 16 screen points, the newest first.
struct SparkScratch : brc_record<SparkScratch> {
  static constexpr field_array<SparkScratchPoint, 16> point{0};
  static constexpr uint32_t bytes = 256;
};
BRC_RECORD(SparkScratch, point);

// The strip buffer's vertices.
struct StripVertices : brc_record<StripVertices> {
  static constexpr field_table<StripVertex> vertex{0};
};

// The spark acts: thrown evenly in all directions and living 16 fields, or thrown forwards (towards
// -x when the work faces 1) and living 32. A spark that finds no trail slot deletes itself at once.
void HibanaCnt(Core& c, uint32_t work);
void HibanaCnt2(Core& c, uint32_t work);
// Takes the first trail slot (1..16) no live effect of the work's kind holds, into its actwork: 1, or
// 0 with all 16 taken.
int32_t InitHibanaVertex(Core& c, uint32_t work);
// Draws the trail as the ribbon table's additive strips. A ribbon of more points than the strip
// buffer holds traps naming its record before anything is written.
void HibanaDraw(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_spark_trails;
