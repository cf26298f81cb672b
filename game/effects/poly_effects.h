// Polygon effects: the two work areas the untextured effects share (made again at every scene change
// and at every fight's load), the spark trails, and the sky-dash ring drawn around a dashing player.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// One point of a spark's trail: where the spark was and the unit normal of the step that ended there.
struct SparkTrailEntry : brc_record<SparkTrailEntry> {
  static constexpr field<int32_t> x{0};     // 1/100 pixel, battle world
  static constexpr field<int32_t> y{4};
  static constexpr field<ee_f32> nx{8};     // dy / length
  static constexpr field<ee_f32> ny{12};    // -dx / length
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(SparkTrailEntry, x, y, nx, ny);

// A spark's trail (GetWorkPointer of its slot): a ring of 16 points whose newest index the spark keeps
// in its actvalue2. The index is read as the spark left it, so the table has no bound of its own.
inline constexpr uint32_t SPARK_TRAIL_POINTS = 16;
inline constexpr int32_t SPARK_TRAIL_FIRST_SLOT = 1;
inline constexpr int32_t SPARK_TRAIL_LAST_SLOT = 16;
struct SparkTrailRing : brc_record<SparkTrailRing> {
  static constexpr field_table<SparkTrailEntry> point{0};
  static constexpr uint32_t bytes = SPARK_TRAIL_POINTS * SparkTrailEntry::bytes;
};

inline constexpr uint32_t POLY_EFF_VERTEX_BYTES = 1088;  // 68 strip vertices
inline constexpr uint32_t LIGHTNING_WORK_BYTES = 3584;

// The shared vertex list (its address into PolyEffVertex) and the lightning's work area (into
// LightningWork_ptr), each from smalloc; the result is the address. When neither arena has room the
// call traps naming the block ("NLVERTEX00", "lwork") and leaves the word as it was.
uint32_t PolyEffInit(Core& c);
uint32_t Poly_Effect_Initial(Core& c);

// Appends the spark's position to its trail (slot actwork, 1..16; another slot traps) with the unit
// normal of the step from the point before.
void SetHibanaVertex(Core& c, uint32_t work);

// The draw routine of the sky-dash effect: a ring of 32 sectors in three bands that widens over 20
// fields, tilted by the work's facing, its near half in front of the work's priority and its far half
// behind.
void PolySkyDashEffectDraw(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_poly_effects;
