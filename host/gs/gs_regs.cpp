// GS register writes: the registers the draw layer keeps, CLUT loads on TEX0, framebuffer surfaces
// and copies between them.
#include <algorithm>
#include <cstring>

#include "host/gs/dl_dma_walk.h"
#include "host/gs/dl_internal.h"

namespace dl_detail {
namespace {

// Registers the draw-list packet is expected to write; any other write there is counted, as a sign
// of a packet the layer was not written for.
bool list2_expected(uint32_t reg) {
  switch (reg) {
    case GS_PRIM:
    case GS_RGBAQ:
    case GS_UV:
    case GS_XYZ2:
    case GS_TEX0_1:
    case GS_TEXFLUSH:
    case GS_ALPHA_1:
    case GS_BITBLTBUF:
    case GS_TRXPOS:
    case GS_TRXREG:
    case GS_TRXDIR: return true;
    default: return false;
  }
}

void clut_load(dl_stream& s, uint64_t tex0, uint32_t psm, uint32_t cbp) {
  const uint32_t cpsm = uint32_t(bits(tex0, 51, 4));
  const uint32_t csa = uint32_t(bits(tex0, 56, 5));
  const bool t8 = psm == GS_PSMT8;
  // CSM is not looked at: the game only uses the CSM1 arrangement.
  ensure(s, cpsm, cbp, 1, 0, 0, t8 ? 16 : 8, t8 ? 16 : 2);
  gs_clut_load(s.clut, &s.gs, psm, cpsm, cbp, csa);
  ++s.clut_loads;
}

void set_tex0(dl_stream& s, uint32_t ctx, uint64_t v) {
  s.regs.tex0[ctx] = v;
  const uint32_t psm = uint32_t(bits(v, 20, 6));
  if (psm != GS_PSMT8 && psm != GS_PSMT4) return;
  const uint32_t cbp = uint32_t(bits(v, 37, 14));
  switch (v >> 61) {  // CLD
    case 1: clut_load(s, v, psm, cbp); break;
    case 2:
      s.cbp0 = cbp;
      clut_load(s, v, psm, cbp);
      break;
    case 3:
      s.cbp1 = cbp;
      clut_load(s, v, psm, cbp);
      break;
    case 4:
      if (s.cbp0 != cbp) {
        s.cbp0 = cbp;
        clut_load(s, v, psm, cbp);
      }
      break;
    case 5:
      if (s.cbp1 != cbp) {
        s.cbp1 = cbp;
        clut_load(s, v, psm, cbp);
      }
      break;
    default: break;  // 0, 6, 7: no load
  }
}

// TEX2 replaces the CLUT fields of TEX0 and keeps TBP0, TBW, TW, TH, TCC and TFX.
void set_tex2(dl_stream& s, uint32_t ctx, uint64_t v) {
  constexpr uint64_t keep = 0xFFFFFull | (uint64_t(0x7FF) << 26);
  set_tex0(s, ctx, (s.regs.tex0[ctx] & keep) | (v & ~keep));
}

int32_t find_surface(const dl_stream& s, uint32_t base) {
  for (uint32_t i = 0; i < s.surface_count; ++i)
    if (s.surfaces[i].base == base) return int32_t(i);
  return -1;
}

// TRXDIR 2: a local-to-local transfer. Between framebuffer surfaces it is a copy the renderer makes;
// within other memory it is the image side's. In the text packet (or a replay) it ends the frame.
void trxdir_local(dl_stream& s) {
  const uint64_t bb = s.regs.bitbltbuf;
  const uint32_t sbp = uint32_t(bits(bb, 0, 14)), sbw = uint32_t(bits(bb, 16, 6));
  const uint32_t spsm = uint32_t(bits(bb, 24, 6));
  const uint32_t dbp = uint32_t(bits(bb, 32, 14)), dbw = uint32_t(bits(bb, 48, 6));
  const uint32_t dpsm = uint32_t(bits(bb, 56, 6));
  const uint64_t tp = s.regs.trxpos;
  const uint32_t ssax = uint32_t(bits(tp, 0, 11)), ssay = uint32_t(bits(tp, 16, 11));
  const uint32_t dsax = uint32_t(bits(tp, 32, 11)), dsay = uint32_t(bits(tp, 48, 11));
  const uint32_t rrw = uint32_t(bits(s.regs.trxreg, 0, 12));
  const uint32_t rrh = uint32_t(bits(s.regs.trxreg, 32, 12));

  int32_t src = find_surface(s, sbp);
  if (src >= 0 && (spsm > GS_PSMCT24 || s.surfaces[src].width != sbw)) src = -1;

  if (rrw != 0 && rrh != 0) {
    if (src < 0) {
      local_copy(s);
    } else {
      const int32_t dst = surface_of(s, dbp, dbw, dpsm, true);
      if (dst < 0 || dpsm != spsm) {
        count_unsupported(s);
      } else {
        if (!s.begun) frame_begin(s);
        dl_frame& f = s.frames[s.cur];
        if (f.copy_count >= DL_COPIES) {
          count_unsupported(s);
        } else {
          const bool outside =
              ssax >= DL_SCREEN_W || dsax >= DL_SCREEN_W || ssay >= DL_SCREEN_H || dsay >= DL_SCREEN_H;
          const uint32_t w = outside ? 0 : std::min({rrw, DL_SCREEN_W - ssax, DL_SCREEN_W - dsax});
          const uint32_t h = outside ? 0 : std::min({rrh, DL_SCREEN_H - ssay, DL_SCREEN_H - dsay});
          if (w != 0 && h != 0) {
            const uint32_t index = f.copy_count++;
            f.copies[index] = {uint8_t(src),   uint8_t(dst),   uint16_t(ssax), uint16_t(ssay),
                               uint16_t(dsax), uint16_t(dsay), uint16_t(w),    uint16_t(h)};
            dl_batch* marker = f.batches.append(1);
            *marker = {};
            marker->first = f.vertices.count;
            marker->texture = -1;
            marker->clut_row = -1;
            marker->target = uint8_t(dst);
            marker->copy = int16_t(index);
            ++s.stats.blits;
          }
        }
      }
    }
  }
  // Whatever became of the copy: it is the game's end of frame.
  if (s.tag == DL_TAG_TEXT || s.tag == DL_TAG_REPLAY) frame_end(s);
}

}  // namespace

void count_unsupported(dl_stream& s) {
  ++s.stats.unsupported;
  if (s.tag != DL_TAG_LIST) ++s.stats.gs_unsupported;
}

bool blocks_in_surface(const dl_stream& s, uint64_t first, uint64_t last) {
  for (uint32_t i = 0; i < s.surface_count; ++i) {
    const uint64_t lo = s.surfaces[i].base, hi = lo + uint64_t(s.surfaces[i].width) * DL_SCREEN_H;
    if (first < hi && lo <= last) return true;
  }
  return false;
}

int32_t surface_of(dl_stream& s, uint32_t base, uint32_t width, uint32_t psm, bool create) {
  const int32_t found = find_surface(s, base);
  if (found >= 0) return psm <= GS_PSMCT24 && width == s.surfaces[found].width ? found : -1;
  if (width != DL_SURFACE_WIDTH || !create || psm > GS_PSMCT24 || s.surface_count >= DL_SURFACES) return -1;
  const uint64_t lo = base, hi = uint64_t(base) + DL_SURFACE_BLOCKS;
  for (uint32_t i = 0; i < s.surface_count; ++i) {
    const uint64_t olo = s.surfaces[i].base;
    const uint64_t ohi = olo + uint64_t(s.surfaces[i].width) * DL_SCREEN_H;
    if (lo < ohi && olo < hi) return -1;
  }

  constexpr size_t bytes = size_t(DL_SCREEN_W) * DL_SCREEN_H * 4;
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]);
  if (!pixels) std::abort();
  ensure(s, psm, base, width, 0, 0, DL_SCREEN_W, DL_SCREEN_H);
  // The screen's pages are DL_SURFACE_BLOCKS blocks in a row from the base: over zeroed memory (a
  // stream's first frames, before anything was drawn there) the pixels are zero without the read,
  // and so is their alpha unless the framebuffer has none (opaque).
  static_assert(DL_SURFACE_BLOCKS == DL_SCREEN_H / 32 * DL_SURFACE_WIDTH * GS_PAGE_BLOCKS);
  const bool zero = gs_blocks_zero(&s.gs, base, DL_SURFACE_BLOCKS);
  if (zero)
    std::memset(pixels.get(), 0, bytes);
  else
    gs_read_rect(&s.gs, psm, base, width, 0, 0, DL_SCREEN_W, DL_SCREEN_H, {pixels.get(), bytes});
  if (!zero || psm == GS_PSMCT24) gs_alpha_to_unorm(pixels.get(), bytes / 4, psm);
  const uint32_t index = s.surface_count++;
  s.surfaces[index] = {base, uint8_t(width), uint8_t(psm), pixels.get()};
  s.surface_pixels[index] = std::move(pixels);
  return int32_t(index);
}

[[gnu::always_inline]] inline void write_reg_here(dl_stream& s, uint32_t reg, uint64_t v) {
  if (s.tag == DL_TAG_LIST && reg < 256 && !list2_expected(reg)) ++s.stats.list2_writes[reg];
  if (s.transfer.active && s.transfer.received > 0) xfer_complete_from_memory(s);

  gs_regs& r = s.regs;
  switch (reg) {
    case GS_PRIM:
      r.prim = v & 0x7FF;
      s.queue_count = 0;
      break;
    case GS_RGBAQ: r.rgbaq = v; break;
    case GS_UV: r.uv = v; break;
    case GS_XYZF2:
    case GS_XYZ2:
    case GS_XYZF3:
    case GS_XYZ3: vertex_kick(s, reg, v); break;
    case GS_TEX0_1:
    case GS_TEX0_2: set_tex0(s, reg - GS_TEX0_1, v); break;
    case GS_TEX2_1:
    case GS_TEX2_2: set_tex2(s, reg - GS_TEX2_1, v); break;
    case GS_CLAMP_1:
    case GS_CLAMP_2: r.clamp[reg - GS_CLAMP_1] = v; break;  // kept, not applied
    case GS_XYOFFSET_1:
    case GS_XYOFFSET_2: r.xyoffset[reg - GS_XYOFFSET_1] = v; break;
    case GS_PRMODECONT: r.prmodecont = v & 1; break;
    case GS_PRMODE: r.prmode = v & 0x7FF; break;
    case GS_TEXA: r.texa = v; break;
    case GS_SCISSOR_1:
    case GS_SCISSOR_2: r.scissor[reg - GS_SCISSOR_1] = v; break;
    case GS_ALPHA_1:
    case GS_ALPHA_2: r.alpha[reg - GS_ALPHA_1] = v; break;
    case GS_COLCLAMP: r.colclamp = v; break;
    case GS_TEST_1:
    case GS_TEST_2: r.test[reg - GS_TEST_1] = v; break;
    case GS_PABE: r.pabe = v; break;
    case GS_FBA_1:
    case GS_FBA_2: r.fba[reg - GS_FBA_1] = v; break;
    case GS_FRAME_1:
    case GS_FRAME_2: r.frame[reg - GS_FRAME_1] = v; break;
    case GS_BITBLTBUF: r.bitbltbuf = v; break;
    case GS_TRXPOS: r.trxpos = v; break;
    case GS_TRXREG: r.trxreg = v; break;
    case GS_TRXDIR:
      // Any TRXDIR ends the open transfer; one that has received nothing is dropped unrecorded.
      s.transfer.active = 0;
      switch (v & 3) {
        case 0: xfer_open(s); break;
        case 2: trxdir_local(s); break;
        default: break;  // local-to-host and deactivated transfers: nothing to reproduce
      }
      break;
    default: break;  // ST, FOG, TEX1, TEXCLUT, ZBUF, DTHE, DIMX, TEXFLUSH, ...: no effect here
  }
}

void write_reg(dl_stream& s, uint32_t reg, uint64_t v) { write_reg_here(s, reg, v); }

namespace {

// Where the packets' contents go: register writes to the register file, IMAGE data to the open
// transfer, every DMA block to the tap first. The GIF path's walk is instantiated for this class
// here, beside the register file, so that a write whose register the packet's format names (RGBAQ,
// UV, XYZ2 ...) goes straight to its case.
struct stream_sink final : dl_sink {
  dl_stream& s;
  explicit stream_sink(dl_stream& stream) : s(stream) {}
  void dma_block(std::span<const uint8_t> data) override {
    if (s.tap) s.tap(s.tap_user, data.data(), uint32_t(data.size() / DMA_QW));
  }
  void write_reg(uint32_t reg, uint64_t value) override { write_reg_here(s, reg, value); }
  void image(std::span<const uint8_t> data) override { xfer_image(s, data); }
};

}  // namespace

dma_result walk_chain(dl_stream& s, const dma_view& view, uint32_t addr) {
  stream_sink sink(s);
  return dl_dma_detail::dma_walk_to(view, addr, s.gif, sink);
}

void walk_gif(dl_stream& s, std::span<const uint8_t> data) {
  stream_sink sink(s);
  dl_dma_detail::gif_data_to(s.gif, data, sink);
}

}  // namespace dl_detail
