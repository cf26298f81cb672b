// What the sprite drawers share: the quad they build in Vertex03Work and the steps every one of them
// takes (the current colour with the record's alpha, the slot's texture size, the anchors, the upper
// limit of a texture coordinate, the choice of textured strip call). Vertices 0 and 1 share one row,
// 2 and 3 the other; 0 and 2 lie on the x0 side. The words +12 and +28 of a vertex stay as they are.
#pragma once

#include <cstdint>

#include "game/draw/colour_state.h"
#include "game/draw/rows/fades.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/system/rows/heap.h"

namespace sprite_quad {

inline constexpr ee_f32 k255{0x437F0000u};
inline constexpr ee_f32 kHalf{0x3F000000u};
inline constexpr uint32_t QUAD = 4;

inline uint32_t vertex_at(Core& c, uint32_t i) {
  return c.ld_u32(core_addr(c, brc_sym_Vertex03Work_ptr)) + TexStripVertex::bytes * i;
}

inline uint32_t current_colour(Core& c) { return c.ld(core_addr(c, brc_sym_ColorState), ColorState::current); }
inline bool offset_pass_on(Core& c) {
  return c.ld(core_addr(c, brc_sym_ColorState), ColorState::offset_flag) != 0;
}

// The current colour with the record's alpha (1.0 opaque) as its alpha byte: the low 8 bits of the
// truncated alpha x 255, so 2.0 gives 510 and 0xFE.
inline uint32_t sprite_colour(Core& c, ee_f32 alpha) {
  const uint32_t a = uint32_t(ee_fpu_cvt_w_s(alpha * k255)) & 0xFF;
  return current_colour(c) | a << 24;
}

// The slot's texture size as floats, through PXF_GetSize's out words below the stack pointer.
struct tex_size {
  ee_f32 w{0}, h{0};
};
inline tex_size slot_size(Core& c, int32_t slot) {
  guest_frame out(c, SlotSize::bytes, false);
  PXF_GetSize(c, slot, SlotSize::width.in(out.addr()), SlotSize::height.in(out.addr()));
  return {ee_fpu_cvt_s_w(c.ld(out.addr(), SlotSize::width)), ee_fpu_cvt_s_w(c.ld(out.addr(), SlotSize::height))};
}

// A quad: the two columns (x0 on the record's side), the two rows, and their texture coordinates.
struct quad {
  ee_f32 x0{0}, x1{0}, y0{0}, y1{0};
  ee_f32 u0{0}, u1{0}, v0{0}, v1{0};
};

inline void put_vertex(Core& c, uint32_t i, ee_f32 x, ee_f32 y, ee_f32 z, ee_f32 u, ee_f32 v, uint32_t colour) {
  auto w = c.record<TexStripVertex>(vertex_at(c, i));
  w.st(TexStripVertex::x, x);
  w.st(TexStripVertex::y, y);
  w.st(TexStripVertex::z, z);
  w.st(TexStripVertex::u, u);
  w.st(TexStripVertex::v, v);
  w.st(TexStripVertex::colour, colour);
}

// The quad's four vertices; the top row (0 and 1) may take its own colour.
inline void put_quad(Core& c, const quad& q, ee_f32 z, uint32_t top_colour, uint32_t colour) {
  put_vertex(c, 0, q.x0, q.y0, z, q.u0, q.v0, top_colour);
  put_vertex(c, 1, q.x1, q.y0, z, q.u1, q.v0, top_colour);
  put_vertex(c, 2, q.x0, q.y1, z, q.u0, q.v1, colour);
  put_vertex(c, 3, q.x1, q.y1, z, q.u1, q.v1, colour);
}

// The four vertices as a strip in texels: with the colour-offset pass, or the plain one.
inline void emit(Core& c, int32_t slot, bool offset_pass) {
  const uint32_t v = vertex_at(c, 0);
  if (offset_pass) {
    nlsDispStripTexOfsTrnsl(c, QUAD, v, slot);
  } else {
    nlsDispStripTexTrnsl(c, QUAD, v, slot);
  }
}

// The product stands unless the limit is strictly smaller (EE comparison); there is no lower limit.
inline ee_f32 at_most(ee_f32 a, ee_f32 limit) { return a <= limit ? a : limit; }

// One axis of an anchored quad: 1 the position is the low edge, 2 the centre, 0 and 3 the high edge.
// The half is the EE product by 0.5, so a half that would be denormal is zero.
inline void anchor(ee_f32 p, ee_f32 size, uint32_t mode, ee_f32& lo, ee_f32& hi) {
  switch (mode) {
    case 1:
      lo = p;
      hi = p + size;
      break;
    case 2: {
      const ee_f32 half = size * kHalf;
      lo = p - half;
      hi = p + half;
      break;
    }
    default:
      lo = p - size;
      hi = p;
      break;
  }
}

}  // namespace sprite_quad
