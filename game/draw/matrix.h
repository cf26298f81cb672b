// The drawing library's current 4x4 matrix: reset to the identity, turned about the X, Y or Z axis by
// 16-bit angles (65,536 to a turn), then used to transform the corners of what a drawer draws. Row 0
// is the image of the x axis, row 1 of y, row 2 of z, row 3 the translation; all arithmetic is the
// EE's single precision.
#pragma once

#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The current matrix (nl_matrix): four rows of four.
struct Matrix : brc_record<Matrix> {
  static constexpr field_array<ee_f32, 16> element{0};
  static constexpr field<ee_f32> at(uint32_t row, uint32_t k) { return element.at(4 * row + k); }
  static constexpr uint32_t row(uint32_t r) { return 16 * r; }  // a row's offset
  static constexpr uint32_t bytes = 64;
};
BRC_RECORD(Matrix, element);

// A point: three singles; a fourth word after them is neither read nor written.
struct Point3 : brc_record<Point3> {
  static constexpr field<ee_f32> x{0};
  static constexpr field<ee_f32> y{4};
  static constexpr field<ee_f32> z{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(Point3, x, y, z);

// A point in a 16-byte slot, as arrays of points handed to nlCalcPoint lie: a Point3 and a fourth word.
struct Point4 : brc_record<Point4> {
  static constexpr field<ee_f32> x{0};
  static constexpr field<ee_f32> y{4};
  static constexpr field<ee_f32> z{8};
  static constexpr field<uint32_t> w{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(Point4, x, y, z, w);
static_assert(Point4::x.off == Point3::x.off && Point4::y.off == Point3::y.off && Point4::z.off == Point3::z.off);

void nlUnitMatrix(Core& c);
void nlRotateAX(Core& c, uint32_t angle);  // rows 1 and 2
void nlRotateAY(Core& c, uint32_t angle);  // rows 2 and 0
void nlRotateAZ(Core& c, uint32_t angle);  // rows 0 and 1
void nlCalcPoint(Core& c, uint32_t source, uint32_t destination);
// Turns rows A and B (EE addresses of four singles each) by the angle whose sine and cosine are s, c.
// The port's own routine: it has no EE address and no pointer reaches it.
void brc_port_vu0_rotate(Core& c, uint32_t row_a, uint32_t row_b, ee_f32 s, ee_f32 co);

extern const std::span<const core_fn_def> brc_fns_matrix;
