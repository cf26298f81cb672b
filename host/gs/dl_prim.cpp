// Primitives: the vertex queue, the drawing kick, draw batches and the vertices the renderer takes.
#include <algorithm>

#include "host/gs/dl_internal.h"

namespace dl_detail {
namespace {

// Pixel centres lie at .5: a GS coordinate on a pixel's edge becomes the GPU position of that
// edge. Exact in f32 (|v| < 2^17 sixteenths).
float pos(uint32_t v, uint32_t offset) { return float(int32_t(v) - int32_t(offset)) / 16.0f + 0.5f; }
float tc(uint32_t v) { return float(v) / 16.0f; }

dl_vertex vertex(float x, float y, float u, float v, uint32_t colour) {
  return {x, y, u, v, uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
}

// vertex(pos(x, ofx), pos(y, ofy), tc(u), tc(v), colour) of a queued vertex, its four coordinates
// side by side (one conversion of four lanes where the compiler vectorises it); the same floats.
void put_vertex(dl_vertex& out, const dl_qvertex& q, uint32_t ofx, uint32_t ofy, uint32_t colour) {
  const int32_t in[4] = {int32_t(q.x) - int32_t(ofx), int32_t(q.y) - int32_t(ofy), int32_t(q.u), int32_t(q.v)};
  constexpr float centre[4] = {0.5f, 0.5f, 0.0f, 0.0f};  // u and v are never negative: + 0 keeps them
  float f[4];
  for (uint32_t k = 0; k < 4; ++k) f[k] = float(in[k]) / 16.0f + centre[k];
  out.x = f[0];
  out.y = f[1];
  out.u = f[2];
  out.v = f[3];
  out.r = uint8_t(colour);
  out.g = uint8_t(colour >> 8);
  out.b = uint8_t(colour >> 16);
  out.a = uint8_t(colour >> 24);
}

bool same_state(const dl_batch& a, const dl_batch& b) {
  return a.target == b.target && a.blend == b.blend && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d &&
         a.fix == b.fix && a.texture == b.texture && a.clut_row == b.clut_row && a.mode == b.mode &&
         a.tcc == b.tcc && a.tfx == b.tfx && a.tw == b.tw && a.th == b.th && a.x0 == b.x0 && a.y0 == b.y0 &&
         a.x1 == b.x1 && a.y1 == b.y1;
}

// The game's full-screen clear as a GS recording carries it: an untextured sprite with the clear's
// blend word that covers the whole scissor of context 1.
bool is_clear_sprite(const dl_stream& s, uint32_t prim) {
  if ((prim & 0x17) != PRIM_SPRITE || (s.regs.alpha[0] & 0xFF) != 0xA8) return false;
  const int64_t ofx = int64_t(bits(s.regs.xyoffset[0], 0, 16));
  const int64_t ofy = int64_t(bits(s.regs.xyoffset[0], 32, 16));
  const uint64_t sc = s.regs.scissor[0];
  // In sixteenths, so that "divided by 16" stays exact.
  const int64_t x0 = s.queue[0].x - ofx, y0 = s.queue[0].y - ofy;
  const int64_t x1 = s.queue[1].x - ofx, y1 = s.queue[1].y - ofy;
  return x0 <= int64_t(bits(sc, 0, 11)) * 16 && y0 <= int64_t(bits(sc, 32, 11)) * 16 &&
         int64_t(bits(sc, 16, 11)) * 16 < x1 && int64_t(bits(sc, 48, 11)) * 16 < y1;
}

// GS state the renderer does not reproduce; the primitive is drawn without it.
bool state_lost(const dl_stream& s, uint32_t prim, uint32_t ctx) {
  const uint64_t test = s.regs.test[ctx];
  const bool date = bits(test, 14, 1) != 0;
  const bool ate = bits(test, 0, 1) != 0 && bits(test, 1, 3) != 1;    // ATST other than ALWAYS
  const bool zte = bits(test, 16, 1) != 0 && bits(test, 17, 2) != 1;  // ZTST other than ALWAYS
  return date || ate || zte || (s.regs.pabe & 1) || (s.regs.fba[ctx] & 1) ||
         bits(s.regs.frame[ctx], 32, 32) != 0 || !(s.regs.colclamp & 1) || (prim & PRIM_FGE);
}

void draw(dl_stream& s, uint32_t type, uint32_t n) {
  uint32_t prim = uint32_t(s.regs.prim);
  if (!(s.regs.prmodecont & 1)) prim = (prim & 7) | (uint32_t(s.regs.prmode) & 0x7F8);
  const uint32_t ctx = (prim & PRIM_CTXT) ? 1 : 0;

  if (s.tag == DL_TAG_SETUP || (s.tag == DL_TAG_REPLAY && is_clear_sprite(s, prim))) {
    frame_begin(s);
    ++s.stats.frame_clears;
  } else if (!s.begun) {
    frame_begin(s);
  }

  if ((prim & PRIM_TME) && !(prim & PRIM_FST)) {  // ST (perspective) coordinates
    count_unsupported(s);
    return;
  }
  const uint64_t frame = s.regs.frame[ctx];
  auto& drawn = s.draw_target[ctx];
  if (drawn.frame != frame || drawn.surfaces != s.surface_count) {
    drawn.target = surface_of(s, uint32_t(bits(frame, 0, 9)) * 32, uint32_t(bits(frame, 16, 6)),
                              uint32_t(bits(frame, 24, 6)), true);
    drawn.frame = frame;
    drawn.surfaces = s.surface_count;
  }
  const int32_t target = drawn.target;
  if (target < 0) {
    count_unsupported(s);
    return;
  }

  const uint32_t ofx = uint32_t(bits(s.regs.xyoffset[ctx], 0, 16));
  const uint32_t ofy = uint32_t(bits(s.regs.xyoffset[ctx], 32, 16));
  const uint64_t sc = s.regs.scissor[ctx];
  const int32_t scax0 = int32_t(bits(sc, 0, 11)), scax1 = int32_t(bits(sc, 16, 11));
  const int32_t scay0 = int32_t(bits(sc, 32, 11)), scay1 = int32_t(bits(sc, 48, 11));
  {
    int32_t min_x = INT32_MAX, max_x = INT32_MIN, min_y = INT32_MAX, max_y = INT32_MIN;
    for (uint32_t i = 0; i < n; ++i) {
      const int32_t x = int32_t(s.queue[i].x) - int32_t(ofx), y = int32_t(s.queue[i].y) - int32_t(ofy);
      min_x = std::min(min_x, x), max_x = std::max(max_x, x);
      min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
    // Points and lines reach half a pixel beyond their vertices.
    const int32_t m = type <= PRIM_LINE_STRIP ? 16 : 0;
    if (max_x + m <= scax0 * 16 || scax1 * 16 < min_x - m || max_y + m <= scay0 * 16 ||
        scay1 * 16 < min_y - m) {
      ++s.stats.outside_scissor;
      return;
    }
  }

  dl_frame& f = s.frames[s.cur];
  if (f.vertices.count > DL_MAX_VERTICES - 6) {
    count_unsupported(s);
    return;
  }

  if (state_lost(s, prim, ctx)) ++s.stats.state_not_reproduced;

  const uint64_t alpha = s.regs.alpha[ctx];
  dl_batch st = {};
  st.blend = (prim & PRIM_ABE) ? 1 : 0;
  st.a = uint8_t(bits(alpha, 0, 2));
  st.b = uint8_t(bits(alpha, 2, 2));
  st.c = uint8_t(bits(alpha, 4, 2));
  st.d = uint8_t(bits(alpha, 6, 2));
  st.fix = uint8_t(bits(alpha, 32, 8));
  st.x0 = uint16_t(scax0), st.y0 = uint16_t(scay0), st.x1 = uint16_t(scax1), st.y1 = uint16_t(scay1);
  st.target = uint8_t(target);
  st.copy = -1;
  st.texture = -1;
  st.clut_row = -1;

  uint32_t j = 0;
  for (uint32_t i = 0; i < n; ++i) j = std::max(j, s.queue[i].colour >> 24);
  if (prim & PRIM_TME) {
    tex_ref t;
    if (!tex_lookup(s, ctx, s.queue[0].x, s.queue[0].y, t)) return;
    const uint64_t tex0 = s.regs.tex0[ctx];
    st.texture = t.entry;
    st.clut_row = t.clut_row;
    st.mode = t.mode;
    st.tex_w = t.width;
    st.tex_h = t.height;
    st.tcc = uint8_t(bits(tex0, 34, 1));
    st.tfx = uint8_t(bits(tex0, 35, 2));
    st.tw = uint8_t(bits(tex0, 26, 4));
    st.th = uint8_t(bits(tex0, 30, 4));
    j = alpha_estimate(j, t.max_alpha, st.tcc, st.tfx);
  }
  // Fixed-function blending clamps the source alpha to 1.0; a GS alpha above 128 as blend factor
  // (C = As) needs the shader.
  st.shader_blend = st.blend && st.c == 0 && j > 128 ? 1 : 0;
  if (st.shader_blend) ++s.stats.gs_blend;

  dl_batch* batch = f.batches.count ? &f.batches.data[f.batches.count - 1] : nullptr;
  if (!batch || batch->shader_blend || st.shader_blend || batch->copy >= 0 || !same_state(*batch, st) ||
      batch->first + batch->count != f.vertices.count) {
    batch = f.batches.append(1);
    *batch = st;
    batch->first = f.vertices.count;
    batch->count = 0;
    ++s.stats.batches;
  }
  ++s.stats.prims;
  if (s.tag == DL_TAG_TEXT) ++s.stats.text_prims;
  if (st.blend)
    ++s.stats.blended[alpha & 0xFF];
  else
    ++s.stats.not_blended;

  const uint32_t before = f.vertices.count;
  const dl_qvertex* q = s.queue;
  const bool gouraud = (prim & PRIM_IIP) != 0;
  const uint32_t flat = q[n - 1].colour;
  switch (type) {
    case PRIM_TRIANGLE:
    case PRIM_TRI_STRIP:
    case PRIM_TRI_FAN: {
      dl_vertex* out = f.vertices.append(3);
      for (uint32_t i = 0; i < 3; ++i) put_vertex(out[i], q[i], ofx, ofy, gouraud ? q[i].colour : flat);
      ++s.stats.triangles;
      break;
    }
    case PRIM_SPRITE:
      out_sprite(f.vertices, pos(q[0].x, ofx), pos(q[0].y, ofy), pos(q[1].x, ofx), pos(q[1].y, ofy),
                 tc(q[0].u), tc(q[0].v), tc(q[1].u), tc(q[1].v), q[1].colour);
      ++s.stats.sprites;
      break;
    case PRIM_POINT: {
      // A one-pixel sprite on the pixel whose centre is nearest.
      const uint32_t x = (uint32_t(q[0].x) + 8) & ~15u, y = (uint32_t(q[0].y) + 8) & ~15u;
      const float u = tc(q[0].u), v = tc(q[0].v);
      out_sprite(f.vertices, pos(x, ofx), pos(y, ofy), pos(x + 16, ofx), pos(y + 16, ofy), u, v, u, v,
                 q[0].colour);
      ++s.stats.points;
      break;
    }
    default: {  // line, line strip: a quad one pixel wide across the line's main direction
      const int64_t dx = int64_t(q[1].x) - q[0].x, dy = int64_t(q[1].y) - q[0].y;
      const bool mostly_x = dy * dy <= dx * dx;
      const float ox = mostly_x ? 0.0f : 0.5f, oy = mostly_x ? 0.5f : 0.0f;
      const float x0 = pos(q[0].x, ofx), y0 = pos(q[0].y, ofy), x1 = pos(q[1].x, ofx), y1 = pos(q[1].y, ofy);
      const float u0 = tc(q[0].u), v0 = tc(q[0].v), u1 = tc(q[1].u), v1 = tc(q[1].v);
      const uint32_t c0 = gouraud ? q[0].colour : q[1].colour, c1 = q[1].colour;
      dl_vertex* out = f.vertices.append(6);
      out[0] = vertex(x0 - ox, y0 - oy, u0, v0, c0);
      out[1] = vertex(x1 - ox, y1 - oy, u1, v1, c1);
      out[2] = vertex(x0 + ox, y0 + oy, u0, v0, c0);
      out[3] = vertex(x1 - ox, y1 - oy, u1, v1, c1);
      out[4] = vertex(x1 + ox, y1 + oy, u1, v1, c1);
      out[5] = vertex(x0 + ox, y0 + oy, u0, v0, c0);
      ++s.stats.lines;
      break;
    }
  }
  batch->count += f.vertices.count - before;
}

}  // namespace

uint32_t alpha_estimate(uint32_t j, uint32_t t, uint32_t tcc, uint32_t tfx) {
  if (!tcc) return j;
  switch (tfx) {
    case 0: return j * t >> 7;  // modulate
    case 2: return j + t;       // highlight
    default: return t;          // decal, highlight2
  }
}

void out_sprite(dl_array<dl_vertex>& out, float x0, float y0, float x1, float y1, float u0, float v0,
                float u1, float v1, uint32_t colour) {
  dl_vertex* o = out.append(6);
  o[0] = vertex(x0, y0, u0, v0, colour);
  o[1] = vertex(x1, y0, u1, v0, colour);
  o[2] = vertex(x0, y1, u0, v1, colour);
  o[3] = vertex(x1, y0, u1, v0, colour);
  o[4] = vertex(x1, y1, u1, v1, colour);
  o[5] = vertex(x0, y1, u0, v1, colour);
}

void vertex_kick_full(dl_stream& s, uint32_t reg, uint32_t type) {
  if (reg == GS_XYZF2 || reg == GS_XYZ2) draw(s, type, PRIM_VERTICES[type]);

  switch (type) {
    case PRIM_TRI_FAN:
      s.queue[1] = s.queue[2];
      s.queue_count = 2;
      break;
    case PRIM_TRI_STRIP:
      s.queue[0] = s.queue[1];
      s.queue[1] = s.queue[2];
      s.queue_count = 2;
      break;
    case PRIM_LINE_STRIP:
      s.queue[0] = s.queue[1];
      s.queue_count = 1;
      break;
    default: s.queue_count = 0; break;
  }
}

}  // namespace dl_detail
