// The sprite drawers. Each writes vertices 0-3 of Vertex03Work (x, y, z, u, v and colour; the words
// +12 and +28 stay as they are) and hands them to the textured strip emitters in texels; an emitter
// that refuses the quad leaves the vertices written. Vertices 0 and 1 share one row, 2 and 3 the
// other; 0 and 2 lie on the record's x side. All arithmetic is the EE's single precision, in the order
// the game forms it, since truncation makes the order part of the result.
#include "game/draw/sprite_draw.h"

#include "game/draw/colour_state.h"
#include "game/draw/matrix.h"
#include "game/draw/rows/sine.h"
#include "game/draw/rows/sprite_draw.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_quad.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/system/rows/boot.h"

namespace {

using namespace sprite_quad;

// Divisor for the wave strip's row index, so that row 15 of 16 lands exactly on the far edge (15 /
// 15 = 1).
constexpr ee_f32 k15{0x41700000u};
// Scales the wave's 64..128 step count into an amplitude factor: 64 gives 1.0, 122 gives 1.90625.
constexpr ee_f32 kTwoToMinus6{0x3C800000u};
// Scales a raw sine table entry to a float before it is multiplied by the amplitude.
constexpr ee_f32 kTwoToMinus14{0x38800000u};

// With the strip debug word set, the rectangle drawers lay out their debug line: the slot and the
// quad's corners as doubles in an argument block. The game prints nothing; the block stays below
// the stack pointer like every other frame.
void debug_line(Core& c, int32_t slot, const quad& q) {
  // When the debug word is zero, the function returns before any soft-double conversion runs.
  if (c.ld_s32(core_addr(c, brc_sym_strip_debug)) == 0) return;
  // Each corner is widened by the soft-double routine, and the resulting bit pattern goes into the
  // argument block.
  const ee_f64 x0 = ee_soft_fptodp(c, q.x0);
  const ee_f64 y0 = ee_soft_fptodp(c, q.y0);
  const ee_f64 x1 = ee_soft_fptodp(c, q.x1);
  const ee_f64 y1 = ee_soft_fptodp(c, q.y1);
  // The block exists only for this scope, and nothing here reads it back.
  guest_args line(c, {slot, guest_arg::dword(x0.bits), guest_arg::dword(y0.bits), guest_arg::dword(x1.bits),
                      guest_arg::dword(y1.bits)});
}

// The corners of the rectangle drawers: x1 one width along (back when flipped), y1 one height up.
quad rect_corners(Core& c, uint32_t arg, bool flip_x) {
  // size_x and size_y are used as they are, not scaled by the texture. For example, x = 100 and
  // size_x = 32 give x1 = 132, or 68 when flipped.
  auto r = c.record<SpriteArg>(arg);
  quad q;
  q.x0 = r.ld(SpriteArg::x);
  q.y0 = r.ld(SpriteArg::y);
  const ee_f32 w = r.ld(SpriteArg::size_x);
  q.x1 = q.x0 + (flip_x ? -w : w);
  q.y1 = q.y0 + -r.ld(SpriteArg::size_y);
  return q;
}

}  // namespace

// Draws the whole texture of the slot, scaled by the record's size. For example, t.w = 64 and
// size_x = 0.5 give sw = 32, so x = 100 yields x1 = 132, or 68 with SPRITE_FLIP_X.
void gSpriteDraw(Core& c, uint32_t arg) {
  auto r = c.record<SpriteArg>(arg);
  const int32_t slot = r.ld(SpriteArg::slot);
  const uint32_t colour = sprite_colour(c, r.ld(SpriteArg::alpha));
  const tex_size t = slot_size(c, slot);
  const ee_f32 sw = t.w * r.ld(SpriteArg::size_x);
  const ee_f32 sh = t.h * r.ld(SpriteArg::size_y);
  quad q;
  q.x0 = r.ld(SpriteArg::x);
  q.y0 = r.ld(SpriteArg::y);
  q.x1 = q.x0 + ((r.ld(SpriteArg::flags) & SPRITE_FLIP_X) != 0 ? -sw : sw);
  // The sprite extends toward smaller y, and v runs from t.h on the y0 row to 0 on the y1 row.
  q.y1 = q.y0 - sh;
  q.u0 = EE_F32_ZERO;
  q.u1 = t.w;
  q.v0 = t.h;
  q.v1 = EE_F32_ZERO;
  put_quad(c, q, r.ld(SpriteArg::z), colour, colour);
  emit(c, slot, offset_pass_on(c));
}

// The UV fractions are scaled to texels, and the size is taken directly in screen units.
// SPRITE_FLIP_Y moves y1 to y0 + h instead of y0 - h.
void gSpriteDrawUV(Core& c, uint32_t arg) {
  auto r = c.record<SpriteArg>(arg);
  const int32_t slot = r.ld(SpriteArg::slot);
  const uint32_t colour = sprite_colour(c, r.ld(SpriteArg::alpha));
  const tex_size t = slot_size(c, slot);
  const uint16_t flags = r.ld(SpriteArg::flags);
  quad q;
  q.u0 = r.ld(SpriteArg::u0) * t.w;
  // u0 is left unclamped, while u1 is capped at the texture width. For example, u1 = 1.25 with t.w
  // = 64 gives 80, which is capped to 64.
  q.u1 = at_most(r.ld(SpriteArg::u1) * t.w, t.w);
  // The v fractions are negated before scaling. For example, v0 = -0.5 with t.h = 32 gives 16.
  q.v0 = at_most(-r.ld(SpriteArg::v0) * t.h, t.h);
  q.v1 = at_most(-r.ld(SpriteArg::v1) * t.h, t.h);
  q.x0 = r.ld(SpriteArg::x);
  q.y0 = r.ld(SpriteArg::y);
  const ee_f32 w = r.ld(SpriteArg::size_x);
  const ee_f32 h = r.ld(SpriteArg::size_y);
  q.x1 = q.x0 + ((flags & SPRITE_FLIP_X) != 0 ? -w : w);
  q.y1 = q.y0 + ((flags & SPRITE_FLIP_Y) != 0 ? h : -h);
  put_quad(c, q, r.ld(SpriteArg::z), colour, colour);
  debug_line(c, slot, q);
  emit(c, slot, offset_pass_on(c));
}

// Works like gSpriteDrawUV, except that v is scaled without negation and only the x flip is
// honoured.
void gSpriteDrawUVSph(Core& c, uint32_t arg) {
  auto r = c.record<SpriteArg>(arg);
  const int32_t slot = r.ld(SpriteArg::slot);
  const uint32_t colour = sprite_colour(c, r.ld(SpriteArg::alpha));
  const tex_size t = slot_size(c, slot);
  quad q = rect_corners(c, arg, (r.ld(SpriteArg::flags) & SPRITE_FLIP_X) != 0);
  q.u0 = r.ld(SpriteArg::u0) * t.w;
  q.u1 = at_most(r.ld(SpriteArg::u1) * t.w, t.w);
  q.v0 = r.ld(SpriteArg::v0) * t.h;
  q.v1 = at_most(r.ld(SpriteArg::v1) * t.h, t.h);
  put_quad(c, q, r.ld(SpriteArg::z), colour, colour);
  debug_line(c, slot, q);
  emit(c, slot, offset_pass_on(c));
}

// Builds the textured quad and then rotates its corners about the pivot's screen point by the
// given angle.
void gSpriteDrawUVAngle(Core& c, uint32_t arg, uint32_t pivot, uint32_t angle) {
  auto r = c.record<SpriteArg>(arg);
  const int32_t slot = r.ld(SpriteArg::slot);
  const uint32_t colour = sprite_colour(c, r.ld(SpriteArg::alpha));
  const tex_size t = slot_size(c, slot);
  const bool flip = (r.ld(SpriteArg::flags) & SPRITE_FLIP_X) != 0;
  quad q = rect_corners(c, arg, flip);
  q.u0 = r.ld(SpriteArg::u0) * t.w;
  q.u1 = at_most(r.ld(SpriteArg::u1) * t.w, t.w);
  q.v0 = -r.ld(SpriteArg::v0) * t.h;
  q.v1 = at_most(-r.ld(SpriteArg::v1) * t.h, t.h);
  const ee_f32 z = r.ld(SpriteArg::z);
  // put_quad must run before the rotation: it fills u, v and colour, and the loop below then
  // replaces the positions.
  put_quad(c, q, z, colour, colour);

  // The corners about the pivot, as four points (x, y, z, 0) in the frame, turned by the matrix.
  const ee_f32 px = c.ld(pivot, ScreenPoint::x);
  const ee_f32 py = c.ld(pivot, ScreenPoint::y);
  guest_frame points(c, QUAD * Point4::bytes, false);
  // The corners are made relative to the pivot, so that the rotation turns them about that point.
  const ee_f32 xs[2] = {q.x0 + -px, q.x1 + -px};
  const ee_f32 ys[2] = {q.y0 + -py, q.y1 + -py};
  // i & 1 picks the x side and i >> 1 picks the row, giving (x0,y0), (x1,y0), (x0,y1), (x1,y1) in
  // vertex order.
  for (uint32_t i = 0; i < QUAD; ++i) {
    auto p = c.record<Point4>(points.addr(Point4::bytes * i));
    p.st(Point4::x, xs[i & 1]);
    p.st(Point4::y, ys[i >> 1]);
    p.st(Point4::z, z);
    p.st(Point4::w, 0);
  }
  // The matrix is reset first so that the rotation is the only transform applied. When the sprite
  // is flipped, the angle is negated within 16 bits, so 0x1000 becomes 0xF000.
  nlUnitMatrix(c);
  nlRotateAZ(c, flip ? (0u - angle) & 0xFFFF : angle & 0xFFFF);
  for (uint32_t i = 0; i < QUAD; ++i) {
    const uint32_t v = vertex_at(c, i);
    // Each rotated point is written straight into its strip vertex, and the pivot is then added
    // back.
    nlCalcPoint(c, points.addr(Point4::bytes * i), v);
    c.st(v, TexStripVertex::x, c.ld(v, TexStripVertex::x) + px);
    c.st(v, TexStripVertex::y, c.ld(v, TexStripVertex::y) + py);
  }
  // The debug line carries the unrotated corners.
  debug_line(c, slot, q);
  emit(c, slot, offset_pass_on(c));
}

// Draws a rectangle whose UVs are integer texel coordinates and whose screen size is a per-texel
// scale.
void gSpriteDrawWH(Core& c, uint32_t arg) {
  auto r = c.record<SpriteArgWH>(arg);
  const int32_t slot = r.ld(SpriteArgWH::slot);
  const uint32_t current = current_colour(c);
  // The current colour gets the record's alpha ORed into its top byte.
  const uint32_t colour = current | uint32_t(r.ld(SpriteArgWH::alpha)) << 24;
  // With SPRITE_WH_FADE_TOP, the first colour passed to put_quad has its top byte cleared. The
  // other colour keeps the alpha.
  const uint32_t top = (r.ld(SpriteArgWH::flags) & SPRITE_WH_FADE_TOP) != 0 ? (current & 0xFFFFFF) : colour;
  slot_size(c, slot);  // asked for, not used: the rectangle is in texels already
  quad q;
  q.u0 = ee_fpu_cvt_s_w(r.ld(SpriteArgWH::u0));
  q.u1 = ee_fpu_cvt_s_w(r.ld(SpriteArgWH::u1));
  q.v0 = ee_fpu_cvt_s_w(r.ld(SpriteArgWH::v0));
  q.v1 = ee_fpu_cvt_s_w(r.ld(SpriteArgWH::v1));
  q.x0 = r.ld(SpriteArgWH::x);
  q.y0 = r.ld(SpriteArgWH::y);
  // Width is the scale times the texel span. For example, size_x = 2 with u0 = 16 and u1 = 48
  // gives a width of 64.
  q.x1 = q.x0 + r.ld(SpriteArgWH::size_x) * (q.u1 - q.u0);
  q.y1 = q.y0 + r.ld(SpriteArgWH::size_y) * (q.v1 - q.v0);
  put_quad(c, q, r.ld(SpriteArgWH::z), top, colour);
  emit(c, slot, offset_pass_on(c));
}

// Positions the quad with anchor and uses the record's u and v values as they are, without reading
// the slot size. The flips swap the two ends of each axis.
void gSpriteDrawPS(Core& c, uint32_t arg) {
  auto r = c.record<SpriteArg>(arg);
  const int32_t slot = r.ld(SpriteArg::slot);
  const uint32_t colour = sprite_colour(c, r.ld(SpriteArg::alpha));
  const uint16_t flags = r.ld(SpriteArg::flags);
  quad q;
  // Bits 0-1 select the x anchor mode and bits 2-3 the y mode. For example, flags = 6 gives x mode
  // 2 and y mode 1.
  anchor(r.ld(SpriteArg::x), r.ld(SpriteArg::size_x), flags & 3, q.x0, q.x1);
  anchor(r.ld(SpriteArg::y), r.ld(SpriteArg::size_y), flags >> 2 & 3, q.y0, q.y1);
  const ee_f32 u0 = r.ld(SpriteArg::u0), u1 = r.ld(SpriteArg::u1);
  const ee_f32 v0 = r.ld(SpriteArg::v0), v1 = r.ld(SpriteArg::v1);
  const bool fx = (flags & SPRITE_FLIP_X) != 0, fy = (flags & SPRITE_FLIP_Y) != 0;
  q.u0 = fx ? u1 : u0;
  q.u1 = fx ? u0 : u1;
  q.v0 = fy ? v1 : v0;
  q.v1 = fy ? v0 : v1;
  put_quad(c, q, r.ld(SpriteArg::z), colour, colour);
  // The offset is passed on only when it is on globally and the record's offset_switch is nonzero.
  emit(c, slot, offset_pass_on(c) && r.ld(SpriteArg::offset_switch) != 0);
}

// Sizes are scaled by the texture and placed by anchor. The flips choose which stored u or v
// becomes each end, and v is negated before scaling.
void gSpriteDraw_Angle(Core& c, uint32_t arg) {
  auto r = c.record<SpriteArg>(arg);
  const int32_t slot = r.ld(SpriteArg::slot);
  const uint32_t colour = sprite_colour(c, r.ld(SpriteArg::alpha));
  const tex_size t = slot_size(c, slot);
  const uint16_t flags = r.ld(SpriteArg::flags);
  const ee_f32 sw = r.ld(SpriteArg::size_x) * t.w;
  const ee_f32 sh = r.ld(SpriteArg::size_y) * t.h;
  quad q;
  anchor(r.ld(SpriteArg::x), sw, flags & 3, q.x0, q.x1);
  anchor(r.ld(SpriteArg::y), sh, flags >> 2 & 3, q.y0, q.y1);
  const bool fx = (flags & SPRITE_FLIP_X) != 0, fy = (flags & SPRITE_FLIP_Y) != 0;
  q.u0 = r.ld(fx ? SpriteArg::u1 : SpriteArg::u0) * t.w;
  q.u1 = r.ld(fx ? SpriteArg::u0 : SpriteArg::u1) * t.w;
  q.v0 = -r.ld(fy ? SpriteArg::v1 : SpriteArg::v0) * t.h;
  q.v1 = -r.ld(fy ? SpriteArg::v0 : SpriteArg::v1) * t.h;
  put_quad(c, q, r.ld(SpriteArg::z), colour, colour);
  emit(c, slot, offset_pass_on(c));
}

// Draws a 16-row strip whose rows sway sideways on a sine that advances with the field counter.
void gWaveStripDraw(Core& c, uint32_t arg) {
  auto r = c.record<SpriteArg>(arg);
  const int32_t frame = c.ld_s32(core_addr(c, brc_sym_field_counter));
  const int32_t phase = frame & 0x3F;
  // t counts up from 0 to 63, then back down from 64 to 1. For example, frame 70 gives phase 6,
  // and bit 0x40 is set, so t = 58 and the amplitude is 122/64.
  const int32_t t = (frame & 0x40) != 0 ? 64 - phase : phase;
  const ee_f32 amplitude = ee_fpu_cvt_s_w(64 + t) * kTwoToMinus6;  // 1.0 .. 2.0 and back over 128 fields
  const uint32_t colour = sprite_colour(c, r.ld(SpriteArg::alpha));
  // size_x and size_y are used here as the far x and the last row's y, not as a width and height.
  const ee_f32 x0 = r.ld(SpriteArg::x), x1 = r.ld(SpriteArg::size_x);
  const ee_f32 y0 = r.ld(SpriteArg::y), y1 = r.ld(SpriteArg::size_y);
  const ee_f32 z = r.ld(SpriteArg::z);
  const ee_f32 dy = y1 + -y0;
  const uint32_t sines = core_addr(c, brc_sym_SinTable);
  for (int32_t i = 0; i < 16; ++i) {
    // The angle advances 512 per field and 4096 per row, wrapping at 16 bits. Sixteen rows
    // therefore cover the whole 16-bit range once.
    const uint32_t angle = (uint32_t(frame) * 512 + uint32_t(i) * 4096) & 0xFFFF;
    const ee_f32 s = ee_fpu_cvt_s_w(c.ld(sines, SinTable::entry.at(angle))) * kTwoToMinus14;
    const ee_f32 off = s * amplitude;
    const ee_f32 row = ee_fpu_cvt_s_w(i);
    // y is formed as dy times row, then divided by 15. Row 0 sits at y0 and row 15 at y0 + dy.
    const ee_f32 y = y0 + (dy * row) / k15;
    const ee_f32 v = row / k15;
    // Each row writes a left and a right vertex, with u running from 0 to 1 and v equal to row /
    // 15. This overwrites put_quad's layout for the first four vertices.
    put_vertex(c, uint32_t(2 * i), x0 + off, y, z, EE_F32_ZERO, v, colour);
    put_vertex(c, uint32_t(2 * i + 1), x1 + off, y, z, EE_F32_ONE, v, colour);
  }
  nlDispStripTexTrnsl(c, int32_t(VERTEX03_VERTICES), vertex_at(c, 0), r.ld(SpriteArg::slot));
}

// Stores the word that debug_line tests, so any nonzero value enables the debug line.
void StripDebug(Core& c, int32_t on) { c.st_u32(core_addr(c, brc_sym_strip_debug), uint32_t(on)); }

namespace {
// Lists all nine entry points of this file, which are exposed through brc_fns_sprite_draw.
const core_fn_def kFunctions[] = {
    CORE_FN(gSpriteDraw, 0),    CORE_FN(gSpriteDrawUV, 0),      CORE_FN(gSpriteDrawUVSph, 0),
    CORE_FN(gSpriteDrawUVAngle, 0), CORE_FN(gSpriteDrawWH, 0),  CORE_FN(gSpriteDrawPS, 0),
    CORE_FN(gSpriteDraw_Angle, 0),  CORE_FN(gWaveStripDraw, 0), CORE_FN(StripDebug, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_sprite_draw = kFunctions;
