// Circles, half-detail circles, ellipses and a textured ring for effects and menus, built from the sine
// table, and two small operations on strip-vertex coordinates.
//
// A point at angle a (65,536 to a turn) and radius r is (r x sin a + cx, r x cos a + cy): angle 0 lies
// below the centre (+y). The untextured shapes write their vertices into the polygon effects' vertex
// area (68 strip vertices, its address in the word PolyEffVertex) and always draw translucent, with
// the colours converted as RGBConv2 does; the textured ring builds its vertices in its own stack frame.
// Each shape is keyed by the depth in its radius record, stored on its first vertex only.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The radius record: two 16-byte points, of which the drawers read the first 24 bytes.
struct CircleRadii : brc_record<CircleRadii> {
  static constexpr field<ee_f32> inner_x{0};  // the ellipse's inner x radius
  static constexpr field<ee_f32> inner{4};    // the circles' inner radius, the ellipse's inner y radius
  static constexpr field<ee_f32> z{8};        // the shape's depth
  static constexpr field<ee_f32> outer_x{16};  // the ellipse's outer x radius
  static constexpr field<ee_f32> outer{20};    // the circles' outer radius, the ellipse's outer y radius
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(CircleRadii, inner_x, inner, z, outer_x, outer);

// A shape's centre.
struct CirclePoint : brc_record<CirclePoint> {
  static constexpr field<ee_f32> x{0};
  static constexpr field<ee_f32> y{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(CirclePoint, x, y);

inline constexpr uint32_t POLY_EFF_VERTICES = 68;  // the vertex area's size in strip vertices

// 32 segments. An inner radius of 0 (an EE comparison: -0 and denormals too) makes a disc: a fan of 34
// vertices whose rim takes the outer colour from vertex 1 alone; otherwise a ring strip of 66.
void CircleDraw(Core& c, uint32_t radii, uint32_t inner, uint32_t outer, uint32_t centre);
// 8 segments, the points at every 45 degrees written out: a fan of 10 or a ring strip of 18. The
// inner radius is compared with 0 as a double.
void CircleDrawHalf(Core& c, uint32_t radii, uint32_t inner, uint32_t outer, uint32_t centre);
// Always a ring strip of 66, the x and y radii of each edge apart.
void EllipseDraw(Core& c, uint32_t radii, uint32_t inner, uint32_t outer, uint32_t centre);
// A ring strip of 66 textured with the slot's picture: its width laid along each segment, forwards and
// backwards in turn, its height across the ring (v = height at the inner edge, 0 at the outer). The
// colour goes to the textured strip unconverted.
void CircleDrawTex(Core& c, uint32_t radii, uint32_t colour, uint32_t centre, int32_t slot);
// x, y and z of n strip vertices := 0; their colours stay.
void ClearPoint3(Core& c, uint32_t points, uint32_t n);
// The one point's z := z.
void FillPoint3Z(Core& c, uint32_t point, ee_f32 z);

extern const std::span<const core_fn_def> brc_fns_circles;
