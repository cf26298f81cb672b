// The DMA chain walk and the GIF packet interpreter of dl_dma.h as templates over their sink, so that
// a sink whose type is known where they are called (the stream's own, a final class) takes each
// register write as a direct call instead of one through the vtable: a field sends some thousand of
// them. dl_dma.cpp instantiates them for dl_sink; only a caller with a sink of its own needs this.
#pragma once

#include <algorithm>

#include "host/common/le.h"
#include "host/gs/dl_dma.h"

namespace dl_dma_detail {


// One of the two memories a chain reads: its bytes and how many of them may be read (the smaller of
// the memory's size and the span the caller gave). `size` 0 means missing.
struct dma_mem {
  const uint8_t* bytes;
  uint64_t size;
};

inline dma_mem mem_of(const dma_view& view, bool spr) {
  const std::span<const uint8_t> s = spr ? view.spr : view.ram;
  const uint64_t limit = spr ? DMA_SPR_SIZE : DMA_RAM_SIZE;
  if (s.data() == nullptr) return {nullptr, 0};
  return {s.data(), std::min<uint64_t>(s.size(), limit)};
}

inline uint64_t offset_in(uint64_t addr, bool spr) { return addr & (spr ? DMA_SPR_MASK : DMA_RAM_MASK); }

// Moves to the next descriptor; after the last one of a loop the loop is done.
inline void gif_advance(dl_gif& g) {
  if (++g.reg_index >= g.nreg) {
    g.reg_index = 0;
    --g.nloop;
  }
}

// The register descriptor the next value is for.
inline uint32_t gif_desc(const dl_gif& g) { return uint32_t(g.regs >> (4 * g.reg_index)) & 0xF; }

template <class Sink>
void gif_tag(dl_gif& g, uint64_t lo, uint64_t hi, Sink& sink) {
  g.nloop = uint32_t(lo & 0x7FFF);
  g.flg = uint32_t((lo >> 58) & 3);
  if (g.flg == 3) g.flg = GIF_IMAGE;
  g.nreg = uint32_t((lo >> 60) & 0xF);
  if (g.nreg == 0) g.nreg = 16;
  g.regs = hi;
  g.reg_index = 0;
  // EOP (bit 15) is not looked at: the chain, not the packet, says where a send ends.
  if (g.flg == GIF_PACKED && ((lo >> 46) & 1)) sink.write_reg(GIF_PRIM, (lo >> 47) & 0x7FF);
}

template <class Sink>
void gif_packed(uint32_t desc, uint64_t lo, uint64_t hi, Sink& sink) {
  switch (desc) {
    case GIF_PRIM: sink.write_reg(GIF_PRIM, lo); break;
    case GIF_RGBAQ:  // one byte from each 32-bit lane; Q is not used downstream
      sink.write_reg(GIF_RGBAQ, (lo & 0xFF) | ((lo >> 32) & 0xFF) << 8 | (hi & 0xFF) << 16 |
                                    ((hi >> 32) & 0xFF) << 24);
      break;
    case GIF_UV: sink.write_reg(GIF_UV, (lo & 0x3FFF) | ((lo >> 32) & 0x3FFF) << 16); break;
    case GIF_XYZF2:
    case GIF_XYZ2: {  // Z and F are not used downstream
      const uint32_t reg = ((hi >> 47) & 1) ? desc + GIF_ADC_SHIFT : desc;
      sink.write_reg(reg, (lo & 0xFFFF) | ((lo >> 32) & 0xFFFF) << 16);
      break;
    }
    case GIF_ST:
    case GIF_FOG:
    case 0xB:
    case GIF_NOP: break;
    case GIF_AD: sink.write_reg(uint32_t(hi & 0xFF), lo); break;
    default: sink.write_reg(desc, lo); break;
  }
}

template <class Sink>
void gif_reglist_half(dl_gif& g, uint64_t value, Sink& sink) {
  const uint32_t desc = gif_desc(g);
  if (desc < GIF_AD) sink.write_reg(desc, value);
  gif_advance(g);
}

template <class Sink>
void gif_data_to(dl_gif& g, std::span<const uint8_t> data, Sink& sink) {
  const size_t n = data.size() / DMA_QW;
  size_t i = 0;
  while (i < n) {
    const uint8_t* q = data.data() + i * DMA_QW;
    const uint64_t lo = le_u64(q);
    const uint64_t hi = le_u64(q + 8);
    if (g.nloop == 0) {  // a tag with NLOOP 0 leaves nloop 0: another tag follows
      gif_tag(g, lo, hi, sink);
      ++i;
      continue;
    }
    switch (g.flg) {
      case GIF_PACKED:
        if (g.nreg == 1 && (g.regs & 0xF) == GIF_AD) {
          // A tag of A+D writes alone, the form nearly every packet takes: each quadword is one
          // register write, so the run up to the tag's end (or the block's) needs no descriptor walk.
          const size_t take = std::min<size_t>(g.nloop, n - i);
          sink.write_reg(uint32_t(hi & 0xFF), lo);
          for (size_t k = 1; k < take; ++k) {
            const uint8_t* a = q + k * DMA_QW;
            sink.write_reg(uint32_t(le_u64(a + 8) & 0xFF), le_u64(a));
          }
          g.nloop -= uint32_t(take);
          i += take;
          break;
        }
        gif_packed(gif_desc(g), lo, hi, sink);
        gif_advance(g);
        ++i;
        break;
      case GIF_REGLIST:
        gif_reglist_half(g, lo, sink);
        if (g.nloop != 0) gif_reglist_half(g, hi, sink);  // else the high half is padding
        ++i;
        break;
      default: {  // IMAGE: as many quadwords as the tag still wants and the block holds
        const size_t take = std::min<size_t>(g.nloop, n - i);
        sink.image(data.subspan(i * DMA_QW, take * DMA_QW));
        g.nloop -= uint32_t(take);
        i += take;
        break;
      }
    }
  }
}

template <class Sink>
dma_result dma_walk_to(const dma_view& view, uint32_t addr, dl_gif& gif, Sink& sink) {
  bool spr = (addr & DMA_SPR_BIT) != 0;
  // Addresses are kept unmasked (a cnt can step past the end of its memory) and masked at each read,
  // so the next tag wraps within its memory as the DMA controller's address does.
  uint64_t tag_addr = addr;
  uint64_t stack[DMA_STACK_DEPTH] = {};
  uint32_t depth = 0;

  for (uint32_t tags = 1;; ++tags) {
    const dma_mem m = mem_of(view, spr);
    if (m.size == 0) return {dma_end::no_memory, tags};
    const uint64_t off = offset_in(tag_addr, spr);
    if (off + DMA_QW > m.size) return {dma_end::out_of_range, tags};
    const uint64_t tag = le_u64(m.bytes + off);
    const uint64_t qwc = tag & 0xFFFF;
    const uint32_t id = uint32_t((tag >> 28) & 7);
    const uint32_t taddr = uint32_t(tag >> 32);
    const uint64_t size = qwc * DMA_QW;

    const uint8_t* data;
    if (id == DMA_REFE || id == DMA_REF || id == DMA_REFS) {
      const bool data_spr = (taddr & DMA_SPR_BIT) != 0;
      const dma_mem dm = mem_of(view, data_spr);
      if (dm.size == 0) return {dma_end::no_memory, tags};
      const uint64_t doff = offset_in(taddr, data_spr);
      if (doff + size > dm.size) return {dma_end::out_of_range, tags};
      data = dm.bytes + doff;
    } else {
      if (off + DMA_QW + size > m.size) return {dma_end::out_of_range, tags};
      data = m.bytes + off + DMA_QW;
    }

    if (qwc != 0) {
      const std::span<const uint8_t> block(data, size_t(size));
      sink.dma_block(block);
      gif_data_to(gif, block, sink);
    }

    const uint64_t after_data = off + DMA_QW + size;
    switch (id) {
      case DMA_REFE:
      case DMA_END: return {dma_end::end_tag, tags};
      case DMA_CNT: tag_addr = after_data; break;
      case DMA_NEXT:
        tag_addr = taddr;
        spr = (taddr & DMA_SPR_BIT) != 0;
        break;
      case DMA_REF:
      case DMA_REFS: tag_addr = off + DMA_QW; break;
      case DMA_CALL:
        if (depth == DMA_STACK_DEPTH) return {dma_end::call_depth, tags};
        stack[depth++] = after_data;
        tag_addr = taddr;
        spr = (taddr & DMA_SPR_BIT) != 0;
        break;
      default:  // DMA_RET: the memory stays the one the chain is in
        if (depth == 0) return {dma_end::ret_empty, tags};
        tag_addr = stack[--depth];
        break;
    }
    if (tags == DMA_MAX_TAGS) return {dma_end::too_long, tags};
  }
}

}  // namespace dl_dma_detail
