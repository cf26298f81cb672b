// Circles, the ellipse and the textured ring: vertices from the sine table (or, for the half-detail
// circle, from the sine of 45 degrees), each coordinate a product and then a sum in EE singles. The
// table's word over 16,384 is taken by its exponent alone (nlSin, nlCos), which gives the divide's
// single for every word, without the divide.
#include "game/draw/circles.h"

#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/records/rows/poly_vertex.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"

namespace {

constexpr int32_t kSegments = 32;
constexpr int32_t kStep = 0x800;                  // 65,536 / 32
constexpr ee_f32 kS45{0x3F3504F7u};              // sine of 45 degrees
constexpr ee_f32 kNegS45{0xBF3504F7u};
constexpr ee_f64 kZeroD{0};
constexpr uint32_t kRingVertices = 2 * (kSegments + 1);  // 66
constexpr uint32_t kFanVertices = kSegments + 2;         // 34
constexpr uint32_t kHalfPoints = 9;                      // 0, 45, ... 360 degrees

// The angle of segment edge k as the game's 16-bit counter holds it: 65,536 wraps to 0.
int32_t edge_angle(int32_t k) { return (k * kStep) & 0xFFFF; }

void put_xy(Core& c, uint32_t v, ee_f32 x, ee_f32 y) {
  auto s = c.record<StripVertex>(v);
  s.st(StripVertex::x, x);
  s.st(StripVertex::y, y);
}

// The point at radii (rx, ry) and the angle whose sine and cosine are given: product, then sum.
struct point {
  ee_f32 x, y;
};
point on_edge(ee_f32 rx, ee_f32 ry, ee_f32 sin, ee_f32 cos, point centre) {
  const ee_f32 px = rx * sin;
  const ee_f32 py = ry * cos;
  return {px + centre.x, py + centre.y};
}

point centre_of(Core& c, uint32_t centre) {
  auto p = c.record<CirclePoint>(centre);
  return {p.ld(CirclePoint::x), p.ld(CirclePoint::y)};
}

// What every untextured shape starts from: both colours converted, the radii and the centre read,
// and the shape's depth on the first vertex of the area.
struct shape {
  uint32_t ci, co;
  ee_f32 inner_x, inner, outer_x, outer;
  point centre;
  uint32_t area;
};
shape begin_shape(Core& c, uint32_t radii, uint32_t inner, uint32_t outer, uint32_t centre) {
  shape s;
  s.ci = rgb_conv2(inner);
  s.co = rgb_conv2(outer);
  auto rr = c.record<CircleRadii>(radii);
  s.inner_x = rr.ld(CircleRadii::inner_x);
  s.inner = rr.ld(CircleRadii::inner);
  s.outer_x = rr.ld(CircleRadii::outer_x);
  s.outer = rr.ld(CircleRadii::outer);
  s.centre = centre_of(c, centre);
  s.area = c.ld_u32(core_addr(c, brc_sym_PolyEffVertex));
  c.st(s.area, StripVertex::z, rr.ld(CircleRadii::z));
  return s;
}

// Ring vertices 2j and 2j + 1: the inner point in the inner colour, the outer in the outer.
void put_pair(Core& c, const shape& s, uint32_t j, point in, point out) {
  const uint32_t v = s.area + StripVertex::bytes * 2 * j;
  put_xy(c, v, in.x, in.y);
  c.st(v, StripVertex::colour, s.ci);
  put_xy(c, v + StripVertex::bytes, out.x, out.y);
  c.st(v + StripVertex::bytes, StripVertex::colour, s.co);
}

// A fan's centre in the inner colour; the outer colour on vertex 1 alone, which the fan call takes
// for the whole rim.
void fan_centre(Core& c, const shape& s, point centre) {
  put_xy(c, s.area, centre.x, centre.y);
  c.st(s.area, StripVertex::colour, s.ci);
  c.st(s.area + StripVertex::bytes, StripVertex::colour, s.co);
}

// The 66-vertex ring strip of 32 segments between the inner radii (ix, iy) and the outer (ox, oy).
void ring(Core& c, const shape& s, ee_f32 ix, ee_f32 iy, ee_f32 ox, ee_f32 oy) {
  for (int32_t k = 0; k <= kSegments; ++k) {
    const ee_f32 sin = nlSin(c, edge_angle(k));
    const ee_f32 cos = nlCos(c, edge_angle(k));
    put_pair(c, s, uint32_t(k), on_edge(ix, iy, sin, cos, s.centre), on_edge(ox, oy, sin, cos, s.centre));
  }
  nlcDispStripTrnsl(c, int32_t(kRingVertices), s.area);
}

// The half-detail circle's point j (0..8, every 45 degrees) at radius r, written out as the game does:
// the zero offsets are EE sums too, so a centre of -0 comes out +0.
point half_point(uint32_t j, ee_f32 r, point centre) {
  const ee_f32 zero = EE_F32_ZERO;
  const ee_f32 neg = -r;
  switch (j % 8) {
    case 0: return {zero + centre.x, r + centre.y};
    case 1: return {r * kS45 + centre.x, r * kS45 + centre.y};
    case 2: return {r + centre.x, zero + centre.y};
    case 3: return {r * kS45 + centre.x, r * kNegS45 + centre.y};
    case 4: return {zero + centre.x, neg + centre.y};
    case 5: return {r * kNegS45 + centre.x, r * kNegS45 + centre.y};
    case 6: return {neg + centre.x, zero + centre.y};
    default: return {r * kNegS45 + centre.x, r * kS45 + centre.y};
  }
}

}  // namespace

void CircleDraw(Core& c, uint32_t radii, uint32_t inner, uint32_t outer, uint32_t centre) {
  const shape s = begin_shape(c, radii, inner, outer, centre);
  if (!(s.inner == EE_F32_ZERO)) {
    ring(c, s, s.inner, s.inner, s.outer, s.outer);
    return;
  }
  fan_centre(c, s, s.centre);
  for (int32_t k = 0; k <= kSegments; ++k) {
    const ee_f32 sin = nlSin(c, edge_angle(k));
    const ee_f32 cos = nlCos(c, edge_angle(k));
    const point q = on_edge(s.outer, s.outer, sin, cos, s.centre);
    put_xy(c, s.area + StripVertex::bytes * uint32_t(k + 1), q.x, q.y);
  }
  nlcDispFanTrnsl(c, int32_t(kFanVertices), s.area);
}

void CircleDrawHalf(Core& c, uint32_t radii, uint32_t inner, uint32_t outer, uint32_t centre) {
  const shape s = begin_shape(c, radii, inner, outer, centre);
  const ee_f64 wide = ee_soft_fptodp(c, s.inner);
  if (ee_soft_dpcmp(c, wide, kZeroD) != 0) {
    for (uint32_t j = 0; j < kHalfPoints; ++j)
      put_pair(c, s, j, half_point(j, s.inner, s.centre), half_point(j, s.outer, s.centre));
    nlcDispStripTrnsl(c, int32_t(2 * kHalfPoints), s.area);
    return;
  }
  fan_centre(c, s, {EE_F32_ZERO + s.centre.x, EE_F32_ZERO + s.centre.y});
  for (uint32_t j = 0; j < kHalfPoints; ++j) {
    const point q = half_point(j, s.outer, s.centre);
    put_xy(c, s.area + StripVertex::bytes * (j + 1), q.x, q.y);
  }
  nlcDispFanTrnsl(c, int32_t(kHalfPoints + 1), s.area);
}

void EllipseDraw(Core& c, uint32_t radii, uint32_t inner, uint32_t outer, uint32_t centre) {
  const shape s = begin_shape(c, radii, inner, outer, centre);
  ring(c, s, s.inner_x, s.inner, s.outer_x, s.outer);
}

void CircleDrawTex(Core& c, uint32_t radii, uint32_t colour, uint32_t centre, int32_t slot) {
  // The texture's size below the vertices, both words 0 until PXF_GetSize fills them.
  constexpr uint32_t size_room = (SlotSize::bytes + 15) / 16 * 16;  // the vertices stay 16-byte aligned
  guest_frame f(c, size_room + kRingVertices * TexStripVertex::bytes, true);
  const uint32_t size = f.addr();
  const uint32_t area = f.addr(size_room);
  PXF_GetSize(c, slot, SlotSize::width.in(size), SlotSize::height.in(size));
  const ee_f32 tw = ee_fpu_cvt_s_w(c.ld(size, SlotSize::width));
  const ee_f32 th = ee_fpu_cvt_s_w(c.ld(size, SlotSize::height));
  auto rr = c.record<CircleRadii>(radii);
  const ee_f32 r = rr.ld(CircleRadii::inner);
  const ee_f32 big = rr.ld(CircleRadii::outer);
  const point p = centre_of(c, centre);
  c.st(area, TexStripVertex::z, rr.ld(CircleRadii::z));
  for (int32_t k = 0; k <= kSegments; ++k) {
    const ee_f32 sin = nlSin(c, edge_angle(k));
    const ee_f32 cos = nlCos(c, edge_angle(k));
    const ee_f32 u = (k & 1) == 0 ? tw : EE_F32_ZERO;
    const point in = on_edge(r, r, sin, cos, p);
    const point out = on_edge(big, big, sin, cos, p);
    auto vi = c.record<TexStripVertex>(area + TexStripVertex::bytes * uint32_t(2 * k));
    vi.st(TexStripVertex::x, in.x);
    vi.st(TexStripVertex::y, in.y);
    vi.st(TexStripVertex::u, u);
    vi.st(TexStripVertex::v, th);
    vi.st(TexStripVertex::colour, colour);
    auto vo = c.record<TexStripVertex>(area + TexStripVertex::bytes * uint32_t(2 * k + 1));
    vo.st(TexStripVertex::x, out.x);
    vo.st(TexStripVertex::y, out.y);
    vo.st(TexStripVertex::u, u);
    vo.st(TexStripVertex::v, EE_F32_ZERO);
    vo.st(TexStripVertex::colour, colour);
  }
  nlsDispStripTexTrnsl(c, int32_t(kRingVertices), area, slot);
}

void ClearPoint3(Core& c, uint32_t points, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    auto s = c.record<StripVertex>(points + StripVertex::bytes * i);
    s.st(StripVertex::x, EE_F32_ZERO);
    s.st(StripVertex::y, EE_F32_ZERO);
    s.st(StripVertex::z, EE_F32_ZERO);
  }
}

void FillPoint3Z(Core& c, uint32_t point, ee_f32 z) { c.st(point, StripVertex::z, z); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(CircleDraw, 0),    CORE_FN(CircleDrawHalf, 0), CORE_FN(EllipseDraw, 0),
    CORE_FN(CircleDrawTex, 0), CORE_FN(ClearPoint3, 0),    CORE_FN(FillPoint3Z, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_circles = kFunctions;
