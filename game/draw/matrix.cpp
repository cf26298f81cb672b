// The current matrix and its rotations.
#include "game/draw/matrix.h"

#include "game/draw/rows/matrix.h"
#include "game/draw/sine.h"
#include "game/runtime/addresses.h"

namespace {

// The address is looked up through core_addr on every use rather than held.
uint32_t matrix(Core& c) { return core_addr(c, brc_sym_nl_matrix); }

// The sine and cosine of the angle (exact: the table's integers scaled by 2^-14), kept in their
// words, then the two rows turned.
void rotate(Core& c, uint32_t angle, uint32_t row_a, uint32_t row_b) {
  const ee_f32 s = nlSin(c, int32_t(angle));
  const ee_f32 co = nlCos(c, int32_t(angle));
  c.st_f32(core_addr(c, brc_sym_nl_sin), s);
  c.st_f32(core_addr(c, brc_sym_nl_cos), co);
  const uint32_t m = matrix(c);
  // Rows are 16 bytes apart, so row r starts at m + 16 r.
  brc_port_vu0_rotate(c, m + Matrix::row(row_a), m + Matrix::row(row_b), s, co);
}

}  // namespace

// Every element is written, row 3 included, so whatever the matrix held before is gone.
void nlUnitMatrix(Core& c) {
  auto m = c.record<Matrix>(matrix(c));
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t k = 0; k < 4; ++k) m.st(Matrix::at(r, k), r == k ? EE_F32_ONE : EE_F32_ZERO);
}

void nlRotateAX(Core& c, uint32_t angle) { rotate(c, angle, 1, 2); }
void nlRotateAY(Core& c, uint32_t angle) { rotate(c, angle, 2, 0); }
// The row order sets the direction of the turn. For example, nlRotateAZ by 0x4000 (s 1, c 0) makes
// row 0 (1,0,0,0) into (0,1,0,0) and row 1 into (-1,0,0,0), so x goes to y.
void nlRotateAZ(Core& c, uint32_t angle) { rotate(c, angle, 0, 1); }

void brc_port_vu0_rotate(Core& c, uint32_t row_a, uint32_t row_b, ee_f32 s, ee_f32 co) {
  // Both rows' elements are loaded before either is stored, so B is computed from the old A. For
  // example, with s 0.5, c 0.75, a 2 and b 6, A becomes 1.5 + 3 = 4.5 and B becomes 4.5 - 1 = 3.5.
  for (uint32_t k = 0; k < 4; ++k) {
    const ee_f32 a = c.ld_f32(row_a + 4 * k);
    const ee_f32 b = c.ld_f32(row_b + 4 * k);
    c.st_f32(row_a + 4 * k, a * co + b * s);
    c.st_f32(row_b + 4 * k, b * co + -(a * s));
  }
}

void nlCalcPoint(Core& c, uint32_t source, uint32_t destination) {
  auto m = c.record<Matrix>(matrix(c));
  auto p = c.record<Point3>(source);
  const ee_f32 x = p.ld(Point3::x);
  const ee_f32 y = p.ld(Point3::y);
  // All three coordinates are read before any store, so source and destination may be the same
  // point.
  const ee_f32 z = p.ld(Point3::z);
  ee_f32 out[3];
  for (uint32_t k = 0; k < 3; ++k)
    out[k] = ((m.ld(Matrix::at(0, k)) * x + m.ld(Matrix::at(1, k)) * y) + m.ld(Matrix::at(2, k)) * z) +
             m.ld(Matrix::at(3, k));
  auto d = c.record<Point3>(destination);
  d.st(Point3::x, out[0]);
  d.st(Point3::y, out[1]);
  d.st(Point3::z, out[2]);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(nlUnitMatrix, 0), CORE_FN(nlRotateAX, 0), CORE_FN(nlRotateAY, 0),
    CORE_FN(nlRotateAZ, 0),   CORE_FN(nlCalcPoint, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_matrix = kFunctions;
