// The textured strips. A strip is refused whole, before anything is written: first vertex off the
// 1700-pixel margin, no room in the list or the chunk buffer, or a slot without texture (whose own
// refusal is the texture manager's). Only the first vertex is range-tested; the others may lie
// anywhere and spill as draw_xyz2 says.
#include "game/draw/strip_tex.h"

#include <cstring>

#include "game/draw/draw_list.h"
#include "game/draw/frame.h"
#include "game/draw/packet.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/textures.h"
#include "game/draw/vertex_words.h"
#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/system/heap.h"
#include "game/system/rows/heap.h"

namespace {

constexpr uint32_t QWORD = 16;
constexpr uint64_t NO_TEXTURE = ~uint64_t(0);
constexpr ee_f32 kMargin{0x44D48000u};  // 1700.0

// The scale from a vertex's u, v to texels: 1 for texel strips, the slot's size for fractions.
struct uv_scale {
  bool fractions = false;
  ee_f32 w{0}, h{0};
};

uv_scale scale_of(Core& c, int32_t slot, tex_coords coords) {
  uv_scale s;
  if (coords == tex_coords::texels) return s;
  guest_frame out(c, SlotSize::bytes, false);  // below the stack pointer
  PXF_GetSize(c, slot, SlotSize::width.in(out.addr()), SlotSize::height.in(out.addr()));
  s.fractions = true;
  s.w = ee_fpu_cvt_s_w(c.ld(out.addr(), SlotSize::width));
  s.h = ee_fpu_cvt_s_w(c.ld(out.addr(), SlotSize::height));
  return s;
}

// A strip of at most this many vertices in fractions is scaled into a copy for the vertex kernels.
constexpr int32_t kScaledAtMost = 8;

// The single at p (host bytes) times k, stored back.
void scale_word(uint8_t* p, ee_f32 k) {
  ee_f32 f{0};
  std::memcpy(&f.bits, p, 4);
  f = f * k;
  std::memcpy(p, &f.bits, 4);
}

// The quadword count of a strip of n vertices in `passes` chunks, or -1 when n is negative or the
// chunks could never fit (so that no arithmetic wraps).
int32_t strip_qwords(int32_t n, int32_t passes) {
  if (n < 0 || n > CHUNK_QWORDS) return -1;
  return passes * (3 * n + 4);
}

// The chunk goes through one span (one check and one set of page marks): its admission reserved it
// whole. Texel vertices apart from the chunk go through the vertex kernels where the processor has
// them; fractions (an EE multiply each) and arrays in the chunk go vertex by vertex.
void write_chunk(Core& c, uint32_t at, int32_t n, uint32_t vertices, uint64_t tex0, uint64_t alpha, uint64_t prim,
                 vertex_colour colour, const uv_scale& s) {
  core_span out(c, at, QWORD * uint32_t(3 * n + 4));
  out.st_u64s(0, GIF_AD_TAG | uint64_t(3 * n + 3), GIF_REG_AD, tex0, GS_REG_TEX0_1, alpha, GS_REG_ALPHA_1, prim,
              GS_REG_PRIM);
  const uint32_t vertex_bytes = TexStripVertex::bytes * uint32_t(n);
  if (vertex_words_take(c, vertices, vertex_bytes, at, QWORD * uint32_t(3 * n + 4))) {
    guest_byte* words = out.bytes(4 * QWORD, 3 * QWORD * uint32_t(n));
    if (!s.fractions) {
      tex_vertex_words(c.view(vertices, vertex_bytes), uint32_t(n), words, colour);
      return;
    }
    if (n <= kScaledAtMost) {
      // A short strip in fractions (a spark's dot: a field draws up to 320) takes the kernel too, from a
      // copy whose u and v are scaled to texels by the same EE products; the vertex-by-vertex path cost
      // it three times the kernel.
      uint8_t texels[kScaledAtMost * TexStripVertex::bytes];
      std::memcpy(texels, c.view(vertices, vertex_bytes), vertex_bytes);
      for (uint32_t i = 0; i < uint32_t(n); ++i) {
        uint8_t* v = texels + TexStripVertex::bytes * i;
        scale_word(v + TexStripVertex::u.off, s.w);
        scale_word(v + TexStripVertex::v.off, s.h);
      }
      tex_vertex_words(texels, uint32_t(n), words, colour);
      return;
    }
  }
  uint32_t q = 4 * QWORD;
  for (int32_t i = 0; i < n; ++i, q += 3 * QWORD) {
    auto v = c.record<TexStripVertex>(vertices + TexStripVertex::bytes * uint32_t(i));
    const uint32_t rgba = v.ld(TexStripVertex::colour);
    uint32_t gs = 0;
    switch (colour) {
      case vertex_colour::halved: gs = rgb_conv(rgba); break;
      case vertex_colour::dimmed: gs = rgb_conv_g(rgba); break;
      case vertex_colour::flash: gs = rgb_conv_ofs(rgba, v.ld(TexStripVertex::offset_colour)); break;
      case vertex_colour::converted: gs = rgb_conv2(rgba); break;
      case vertex_colour::ready: gs = rgba; break;
    }
    ee_f32 u = v.ld(TexStripVertex::u);
    ee_f32 t = v.ld(TexStripVertex::v);
    if (s.fractions) {
      u = u * s.w;
      t = t * s.h;
    }
    out.st_u64s(q, uint64_t{gs}, GS_REG_RGBAQ, draw_uv(u, t), GS_REG_UV);
    // x and y are read after those stores, as always: a vertex array lying in the chunk reads them.
    out.st_u64s(q + 2 * QWORD, draw_xyz2(v.ld(TexStripVertex::x), v.ld(TexStripVertex::y)), GS_REG_XYZ2);
  }
}

}  // namespace

// -1700 <= x <= 1700 by the EE's comparisons is |x|'s pattern at most 1700.0's: a denormal compares
// as 0 and lies below, an exponent of 255 compares as MAX and lies above.
bool tex_first_in_range(Core& c, uint32_t vertices) {
  auto v = c.record<TexStripVertex>(vertices);
  const uint32_t x = ee_fpu_abs(v.ld(TexStripVertex::x)).bits;
  const uint32_t y = ee_fpu_abs(v.ld(TexStripVertex::y)).bits;
  return x <= kMargin.bits && y <= kMargin.bits;
}

void tex_strip(Core& c, int32_t n, uint32_t vertices, int32_t slot, tex_coords coords) {
  if (!tex_first_in_range(c, vertices)) return;
  const int32_t q = strip_qwords(n, 1);
  if (q < 0) return;
  const uint32_t at = draw_admit(c, q);
  if (at == 0) return;
  const uint64_t tex0 = PXF_SetTexture(c, slot);
  if (tex0 == NO_TEXTURE) return;
  const uv_scale s = scale_of(c, slot, coords);
  write_chunk(c, at, n, vertices, tex0, c.ld_u64(brc_sym_BlendWord), PRIM_STRIP_TEX, vertex_colour::halved, s);
  draw_commit(c, q, c.ld(vertices, TexStripVertex::z), slot);
}

void tex_strip_two_pass(Core& c, int32_t n, uint32_t vertices, int32_t slot, tex_coords coords,
                        uint64_t flash_prim) {
  if (!tex_first_in_range(c, vertices)) return;
  const int32_t q = strip_qwords(n, 2);
  if (q < 0) return;
  // The second entry needs its own place in the list: the entry past the last would be the chunk
  // buffer's first bytes.
  if (c.ld_s32(brc_sym_DrawCount) > DRAW_LIST_ENTRIES - 2) return;
  const uint32_t at = draw_admit(c, q);
  if (at == 0) return;
  const uint64_t tex0 = PXF_SetTexture(c, slot);
  if (tex0 == NO_TEXTURE) return;
  const uv_scale s = scale_of(c, slot, coords);
  const int32_t one = q / 2;
  const ee_f32 key = c.ld(vertices, TexStripVertex::z);
  write_chunk(c, at, n, vertices, tex0, c.ld_u64(brc_sym_BlendWord), PRIM_STRIP_TEX, vertex_colour::dimmed, s);
  draw_commit(c, one, key, slot);
  write_chunk(c, at + QWORD * uint32_t(one), n, vertices, (tex0 & TEX0_PLACEMENT) | TEX0_WHITE_PALETTE,
              ALPHA_ADDITIVE, flash_prim, vertex_colour::flash, s);
  draw_commit(c, one, key, slot);
}

void nlsDispStripTexTrnsl(Core& c, int32_t n, uint32_t vertices, int32_t slot) {
  tex_strip(c, n, vertices, slot, tex_coords::texels);
}

void nlsDispStripTex(Core& c, int32_t n, uint32_t vertices, int32_t slot) { nlsDispStripTexTrnsl(c, n, vertices, slot); }

void nlDispStripTexTrnsl(Core& c, int32_t n, uint32_t vertices, int32_t slot) {
  tex_strip(c, n, vertices, slot, tex_coords::fractions);
}

void nlsDispStripTexOfsTrnsl(Core& c, int32_t n, uint32_t vertices, int32_t slot) {
  tex_strip_two_pass(c, n, vertices, slot, tex_coords::texels, PRIM_STRIP_TEX);
}

void g_strip_init(Core& c) {
  // The label only feeds the allocator's empty debug print.
  const uint32_t block = smalloc(c, VERTEX03_WORK_SIZE, 0);
  c.st_u32(core_addr(c, brc_sym_Vertex03Work_ptr), block);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(nlsDispStripTexTrnsl, 0),    CORE_FN(nlsDispStripTex, 0), CORE_FN(nlDispStripTexTrnsl, 0),
    CORE_FN(nlsDispStripTexOfsTrnsl, 0), CORE_FN(g_strip_init, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_strip_tex = kFunctions;
