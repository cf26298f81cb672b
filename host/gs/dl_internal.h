// What the draw layer's files share among themselves: register writes, primitives, frames, surfaces,
// texture lookup and the image-transfer side. Not for use outside host/gs (tests and benchmarks
// excepted).
#pragma once

#include <cstdint>
#include <span>

#include "host/gs/dl_stream.h"

namespace dl_detail {

// PRIM attribute bits.
inline constexpr uint32_t PRIM_IIP = 1u << 3;
inline constexpr uint32_t PRIM_TME = 1u << 4;
inline constexpr uint32_t PRIM_FGE = 1u << 5;
inline constexpr uint32_t PRIM_ABE = 1u << 6;
inline constexpr uint32_t PRIM_FST = 1u << 8;
inline constexpr uint32_t PRIM_CTXT = 1u << 9;

enum : uint32_t {
  PRIM_POINT = 0,
  PRIM_LINE = 1,
  PRIM_LINE_STRIP = 2,
  PRIM_TRIANGLE = 3,
  PRIM_TRI_STRIP = 4,
  PRIM_TRI_FAN = 5,
  PRIM_SPRITE = 6,
  PRIM_NONE = 7,
};

constexpr uint64_t bits(uint64_t v, unsigned lo, unsigned n) { return (v >> lo) & ((uint64_t(1) << n) - 1); }

// ---- registers (gs_regs.cpp) ----
void write_reg(dl_stream& s, uint32_t reg, uint64_t value);
// The GIF path into the stream: one DMA chain, or GIF packet data without one.
dma_result walk_chain(dl_stream& s, const dma_view& view, uint32_t addr);
void walk_gif(dl_stream& s, std::span<const uint8_t> data);
// The surface at `base` (block), or a new one when `create` and the rules allow it; -1 otherwise.
int32_t surface_of(dl_stream& s, uint32_t base, uint32_t width, uint32_t psm, bool create);
// unsupported += 1, and outside the draw-list packet gs_unsupported += 1.
void count_unsupported(dl_stream& s);
// Whether the blocks first..last (inclusive) overlap a framebuffer surface's blocks.
bool blocks_in_surface(const dl_stream& s, uint64_t first, uint64_t last);

// ---- primitives (dl_prim.cpp) ----
// Vertices each primitive type takes (PRIM bits 0..2); type 7 draws nothing.
inline constexpr uint32_t PRIM_VERTICES[8] = {1, 2, 2, 3, 3, 3, 2, 0};

// The queue holds the vertices of a whole primitive of `type` after a vertex write `reg`: it is drawn
// (XYZF2, XYZ2) and the queue moves on as the type keeps vertices for the next.
[[gnu::noinline]] void vertex_kick_full(dl_stream& s, uint32_t reg, uint32_t type);

// A vertex write (XYZF2, XYZ2, XYZF3, XYZ3). Most only queue their vertex; the primitive's last one
// goes on to the drawing, out of line, so that queueing stays a few stores in the register file.
inline void vertex_kick(dl_stream& s, uint32_t reg, uint64_t v) {
  const uint32_t type = uint32_t(s.regs.prim & 7);
  if (type == PRIM_NONE) {
    s.queue_count = 0;
    return;
  }
  // The queue never holds a full primitive between writes (it is drawn and advanced at once), so
  // there is always room; the guard keeps a broken invariant from writing past it.
  if (s.queue_count >= 3) s.queue_count = 0;
  dl_qvertex& q = s.queue[s.queue_count++];
  q.x = uint16_t(v);
  q.y = uint16_t(v >> 16);
  q.u = uint16_t(s.regs.uv & 0x3FFF);
  q.v = uint16_t((s.regs.uv >> 16) & 0x3FFF);
  q.colour = uint32_t(s.regs.rgbaq);
  if (s.queue_count >= PRIM_VERTICES[type]) vertex_kick_full(s, reg, type);
}
// Appends the six vertices of an axis-aligned quad from corner 0 to corner 1.
void out_sprite(dl_array<dl_vertex>& out, float x0, float y0, float x1, float y1, float u0, float v0,
                float u1, float v1, uint32_t colour);
// The alpha a primitive can reach after texturing: J from its vertices, t the texture's largest
// alpha, by TCC and TFX.
uint32_t alpha_estimate(uint32_t vertex_alpha, uint32_t tex_alpha, uint32_t tcc, uint32_t tfx);

// ---- frames (dl_stream.cpp) ----
void frame_begin(dl_stream& s);
void frame_end(dl_stream& s);
void resolve_display(dl_stream& s, dl_frame& f);

// ---- textures (dl_tex.cpp) ----
struct tex_ref {
  int32_t entry;
  uint8_t mode;
  uint16_t width, height;
  uint8_t max_alpha;
  int32_t clut_row;  // -1 for direct colour
};
// Finds or makes the texture of context `ctx` for a primitive whose first vertex is (x, y) (1/16
// pixel, offset not removed). false: the primitive is not drawn (unsupported texture format).
bool tex_lookup(dl_stream& s, uint32_t ctx, uint32_t x, uint32_t y, tex_ref& out);
// The frame's palette row for TEX0 (loaded CLUT, CPSM, CSA) and TEXA; its largest alpha.
int32_t clut_row(dl_stream& s, uint64_t tex0, uint8_t& max_alpha);

// ---- uploads and image transfers (dl_xfer.cpp) ----
// Writes the pending upload data of every block the rectangle touches into GS memory.
void ensure(dl_stream& s, uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y, uint32_t w,
            uint32_t h);
void write_pending(dl_stream& s, uint32_t block);
// Frame begin: the other upload list becomes current; its pending blocks are written, then it is
// emptied. A transfer still open keeps its place in the new current list.
void uploads_recycle(dl_stream& s);
// TRXDIR 0: opens a host-to-local transfer (BITBLTBUF's destination, TRXPOS, TRXREG).
void xfer_open(dl_stream& s);
// IMAGE data for the open transfer; what goes beyond its size, or comes with none open, is dropped.
void xfer_image(dl_stream& s, std::span<const uint8_t> data);
// A register write while a transfer has received part of its data: the rest is taken from GS memory.
void xfer_complete_from_memory(dl_stream& s);
// TRXDIR 2 whose source is not a surface: a copy within GS memory, recorded as an upload.
void local_copy(dl_stream& s);
// Records the open transfer, whose data is complete, as an upload of the current list.
void transfer_done(dl_stream& s);
// Makes `u` the owner of every block its rectangle touches: pending data of blocks it covers only in
// part is written first, earlier owners are superseded, and with `lazy` the blocks are left pending.
void claim_blocks(dl_stream& s, dl_upload& u, bool lazy);

}  // namespace dl_detail
