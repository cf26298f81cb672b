// The draw layer's front end: walking a DMA chain sent on the GIF channel and interpreting the GIF
// packets it carries.
//
// The game sends its GS packets as DMA chains in EE memory (RAM or scratchpad). `dma_walk` follows
// the chain tag by tag and hands each data block to `gif_data`, which turns GIF tags and their
// PACKED, REGLIST and IMAGE data into register writes and image data for a `dl_sink`. The sink is
// whatever carries the writes out (the stream's register file, vertex queue and image transfer);
// this layer keeps no GS state of its own besides the GIF path.
//
// Everything read from guest memory is bounded: tag and data addresses are masked to their memory
// as the DMA controller does, checked in 64-bit arithmetic against the end of that memory (and of
// the span the caller gave, when it is shorter), and a chain ends after at most DMA_MAX_TAGS tags,
// so a damaged or looping chain ends the walk and is never read past.
#pragma once

#include <cstdint>
#include <span>

inline constexpr uint64_t DMA_RAM_SIZE = 0x2000000;  // 32 MiB of EE RAM
inline constexpr uint64_t DMA_SPR_SIZE = 0x4000;     // 16 KiB of scratchpad
inline constexpr uint32_t DMA_RAM_MASK = 0x1FFFFF0;  // quadword offsets within each memory
inline constexpr uint32_t DMA_SPR_MASK = 0x3FF0;
inline constexpr uint32_t DMA_SPR_BIT = 0x80000000u;  // an address with this bit names the scratchpad
inline constexpr uint32_t DMA_PRIV_SIZE = 240;       // GS privileged registers PMODE..BGCOLOR
inline constexpr uint32_t DMA_MAX_TAGS = 1u << 20;   // tags one send reads at most
inline constexpr uint32_t DMA_STACK_DEPTH = 2;       // return addresses that call can push
inline constexpr uint32_t DMA_QW = 16;               // bytes a quadword

// DMA tag IDs (bits 28..30 of a tag).
enum : uint32_t {
  DMA_REFE = 0,  // data at ADDR, then the chain ends
  DMA_CNT = 1,   // data after the tag, then the tag after the data
  DMA_NEXT = 2,  // data after the tag, then the tag at ADDR
  DMA_REF = 3,   // data at ADDR, then the tag after this one
  DMA_REFS = 4,  // as ref (the stall control it adds means nothing here)
  DMA_CALL = 5,  // data after the tag; push the address after the data, go on at ADDR
  DMA_RET = 6,   // data after the tag; go on at the popped address, or end when none
  DMA_END = 7,   // data after the tag, then the chain ends
};

// GIF data formats (FLG); 3 is read as IMAGE.
enum : uint32_t { GIF_PACKED = 0, GIF_REGLIST = 1, GIF_IMAGE = 2 };

// Register descriptors of a GIF tag that PACKED data treats specially; every other descriptor is the
// number of the GS register the quadword's low half is written to.
enum : uint32_t {
  GIF_PRIM = 0x0,
  GIF_RGBAQ = 0x1,
  GIF_ST = 0x2,
  GIF_UV = 0x3,
  GIF_XYZF2 = 0x4,
  GIF_XYZ2 = 0x5,
  GIF_FOG = 0xA,
  GIF_AD = 0xE,  // address + data: the high half names the register
  GIF_NOP = 0xF,
};
// A PACKED XYZF2/XYZ2 with ADC set goes to the register 8 higher: XYZF3/XYZ3, a vertex without a
// drawing kick.
inline constexpr uint32_t GIF_ADC_SHIFT = 8;

// What a send reads: guest RAM (32 MiB in a run), the scratchpad (16 KiB) and the privileged-register
// block (240 bytes) or none. An empty span is a missing memory; a span shorter than its memory ends
// where the span ends. The walk itself does not read `priv`: the stream copies it before the walk.
struct dma_view {
  std::span<const uint8_t> ram;
  std::span<const uint8_t> spr;
  const uint8_t* priv = nullptr;
};

// The GIF path between quadwords: what the current GIF tag still expects.
struct dl_gif {
  uint32_t nloop = 0;      // loops left; 0: the next quadword is a GIF tag
  uint32_t nreg = 0;       // register descriptors a loop (1..16)
  uint32_t reg_index = 0;  // the descriptor the next value is for
  uint32_t flg = 0;        // GIF_PACKED, GIF_REGLIST or GIF_IMAGE
  uint64_t regs = 0;       // the tag's register descriptors, descriptor i in bits 4i..4i+3
};

// Receives what the packets carry. The later stages (register writes, image transfers, the GIF
// hook's tap) implement it.
class dl_sink {
 public:
  // Every DMA data block of QWC > 0, before it is interpreted (whole quadwords).
  virtual void dma_block(std::span<const uint8_t> data) = 0;
  // One GS register write.
  virtual void write_reg(uint32_t reg, uint64_t value) = 0;
  // IMAGE data for the open image transfer (whole quadwords, at least one).
  virtual void image(std::span<const uint8_t> data) = 0;

 protected:
  ~dl_sink() = default;
};

// Why a walk ended. The first two end a chain normally; the others are DMA errors, after which what
// was interpreted before stays.
enum class dma_end : uint8_t {
  end_tag,       // a refe or end tag
  ret_empty,     // a ret with no return address
  out_of_range,  // a tag or data block past the end of its memory
  no_memory,     // the memory a tag or block lies in is missing from the view
  call_depth,    // a call with two return addresses already pushed
  too_long,      // DMA_MAX_TAGS tags handled without the chain ending
};

struct dma_result {
  dma_end end;
  uint32_t tags;  // tags read, the one that ended the walk included
};

inline bool dma_end_is_error(dma_end e) { return e != dma_end::end_tag && e != dma_end::ret_empty; }

// Every send starts with a GIF tag: clears the path state.
void gif_reset(dl_gif& gif);

// Interprets the whole quadwords of `data` as GIF packet data, carrying on from the path state (a
// packet may span DMA blocks and sends made with `dl_stream_gif`). Trailing bytes short of a
// quadword are ignored.
void gif_data(dl_gif& gif, std::span<const uint8_t> data, dl_sink& sink);

// Walks the DMA chain at `addr` (bit 31: in the scratchpad), giving each data block to the sink's
// dma_block and then to gif_data. Does not reset the GIF path.
dma_result dma_walk(const dma_view& view, uint32_t addr, dl_gif& gif, dl_sink& sink);
