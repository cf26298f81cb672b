// The GS's 4 MiB local memory, byte for byte as the GS lays it out, and the pixel formats the draw
// layer understands.
//
// Every pixel format stores its pixels swizzled: the memory is cut into 8 KiB pages of 32 blocks of
// 256 bytes, a block is cut into columns, and where a pixel lands inside its page depends on the
// format. Uploads are written in here, textures, palettes and framebuffers read back out, and GS
// dumps and PS2 state files hold exactly these 4 MiB, so the layout has to be the GS's own.
//
// Coordinates wrap at 2048 and addresses wrap at the end of memory, as on the GS. A write or read
// with an unsupported pixel format, a rectangle wider than 2048 pixels, or a buffer too small for
// what it names changes nothing and gives -1.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

inline constexpr uint32_t GS_MEM_SIZE = 4u << 20;   // bytes
inline constexpr uint32_t GS_BLOCK_SIZE = 256;      // bytes
inline constexpr uint32_t GS_BLOCKS = GS_MEM_SIZE / GS_BLOCK_SIZE;
inline constexpr uint32_t GS_PAGE_BLOCKS = 32;      // 8 KiB pages
inline constexpr uint32_t GS_CLUT_SIZE = 512;       // u16 entries of the CLUT buffer
inline constexpr uint32_t GS_MAX_RECT_W = 2048;     // widest rectangle a write or read takes
inline constexpr uint32_t GS_COORD_MASK = 0x7FF;    // coordinates wrap at 2048

// Pixel formats (PSM values as the GS numbers them); every other value is unsupported.
inline constexpr uint32_t GS_PSMCT32 = 0;
inline constexpr uint32_t GS_PSMCT24 = 1;
inline constexpr uint32_t GS_PSMCT16 = 2;
inline constexpr uint32_t GS_PSMT8 = 19;
inline constexpr uint32_t GS_PSMT4 = 20;

// One swizzle layout: 32-bit (shared by PSMCT32 and PSMCT24), 16-bit, 8-bit or 4-bit. A unit is the
// layout's addressable piece (word, halfword, byte, nibble). `table` gives, for each pixel of a page
// in row-major order (page_w entries a row), its unit offset inside the page.
struct gs_layout {
  uint32_t page_w;           // pixels; a power of two
  uint32_t page_h;           // pixels; a power of two
  uint32_t units_per_block;  // 64, 128, 256 or 512
  uint32_t mem_units;        // units in the whole memory; a power of two
  const uint16_t* table;     // page_w * page_h entries, each below 32 * units_per_block
};

// The layout a PSM is stored in; nullptr when the PSM is unsupported. The four layouts are built at
// compile time, so there is nothing to set up and nothing that can fail.
const gs_layout* gs_layout_of(uint32_t psm);

struct gs_mem_release {
  void operator()(uint8_t* p) const { std::free(p); }
};

// The GS local memory (the first member of the draw layer's stream).
struct gs_local {
  std::unique_ptr<uint8_t[], gs_mem_release> bytes;  // GS_MEM_SIZE bytes once initialised
};

// Allocates the zeroed 4 MiB (replacing any memory held): 0, or -1 when the allocation fails.
int gs_mem_init(gs_local* gs);
void gs_mem_free(gs_local* gs);  // null or never initialised is fine
// Copies a whole memory image (a GS dump, a state's vram.bin) in: 0, or -1 unless the source is
// exactly GS_MEM_SIZE bytes and the memory is initialised.
int gs_mem_load(gs_local* gs, std::span<const uint8_t> source);

int gs_psm_supported(uint32_t psm);  // 1 for the five formats above, else 0
uint32_t gs_psm_bits(uint32_t psm);  // 32, 24, 16, 8, 4; 0 when unsupported

// The block (0 .. GS_BLOCKS - 1) holding pixel (x, y) of the buffer at base block `base` that is
// `width` x 64 pixels wide; 0 for an unsupported PSM.
uint32_t gs_block_of(uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y);
// The same with the PSM's layout already found, for a caller that walks many blocks of one buffer:
// the page's first block, then the block in the page (the pixel's unit offset in its page over the
// units of a block); memory wraps at a whole block. Every size in a layout is a power of two, so its
// divisions are shifts.
inline uint32_t gs_block_in(const gs_layout& L, uint32_t base, uint32_t width, uint32_t x, uint32_t y) {
  const uint32_t xx = x & GS_COORD_MASK, yy = y & GS_COORD_MASK;
  const uint64_t pages_row = L.page_w == 64 ? width : width >> 1;  // a 128-pixel page takes two units
  const int w_shift = std::countr_zero(L.page_w), h_shift = std::countr_zero(L.page_h);
  const uint64_t page = uint64_t(yy >> h_shift) * pages_row + (xx >> w_shift);
  const uint32_t unit = L.table[(yy & (L.page_h - 1)) * L.page_w + (xx & (L.page_w - 1))];
  const uint32_t in_page = unit >> std::countr_zero(L.units_per_block);
  return uint32_t((base + page * GS_PAGE_BLOCKS + in_page) & (GS_BLOCKS - 1));
}

// Writes w x h pixels at (x, y) taken from a packed source image `stride` pixels wide, starting at
// its pixel (src_x, src_row). Packed pixels are 4 (PSMCT32), 3 (PSMCT24, the alpha byte in memory
// is kept), 2 (PSMCT16) or 1 (PSMT8) bytes, or half a byte (PSMT4, the even pixel in the low
// nibble). 0 when written (or nothing to write: w or h 0); -1 when nothing was written because the
// PSM is unsupported, w > 2048, the source is too short or the memory is missing.
int gs_write_sub(gs_local* gs, uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y,
                 uint32_t w, uint32_t h, std::span<const uint8_t> src, uint32_t stride, uint32_t src_x,
                 uint32_t src_row);
// gs_write_sub of a w x h packed image without row padding.
int gs_write_rect(gs_local* gs, uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y,
                  uint32_t w, uint32_t h, std::span<const uint8_t> src);

// Bytes a pixel that gs_read_rect gives: 4 for PSMCT32 and PSMCT24 (the whole word), 2 for
// PSMCT16, 1 for PSMT8 and PSMT4 (the nibble as 0..15); 0 when unsupported.
uint32_t gs_read_bytes(uint32_t psm);
// Reads w x h pixels at (x, y) into dst, row after row, gs_read_bytes(psm) bytes a pixel: 0, or -1
// (dst untouched) for the same reasons as a write, dst too small among them.
int gs_read_rect(const gs_local* gs, uint32_t psm, uint32_t base, uint32_t width, uint32_t x,
                 uint32_t y, uint32_t w, uint32_t h, std::span<uint8_t> dst);
// Whether the `count` blocks from block `first` on (wrapping at the end of GS memory) are all zero
// bytes; false when the memory is missing.
bool gs_blocks_zero(const gs_local* gs, uint32_t first, uint32_t count);
// Makes the alpha bytes of `pixels` 32-bit pixels read from GS memory, where alpha runs 0..128 with
// 128 (and above) opaque, run 0..255 with 255 opaque, as the GPU takes them; every alpha becomes 255
// for PSMCT24, which has none. RGB stays.
void gs_alpha_to_unorm(uint8_t* rgba, size_t pixels, uint32_t psm);

// A 16-bit colour as RGBA (R in the low byte): the 5-bit channels shifted up by 3 (low bits 0),
// alpha TA1 when bit 15 is set, else TA0.
uint32_t gs_ct16_rgba(uint16_t colour, uint8_t ta0, uint8_t ta1);

// Loads a palette (CSM1) from GS memory into the CLUT buffer: 256 entries for a PSMT8 texture (a
// 16 x 16 rectangle at cbp, buffer width 1, entries k with bits 3 and 4 swapped), 16 for any other
// (8 x 2). 16-bit entries (cpsm 2) go to clut[(csa * 16 + k) mod 512]; 32-bit ones (any other cpsm)
// split into clut[((csa mod 16) * 16 + k) mod 256] (low half) and the same index + 256 (high half).
void gs_clut_load(std::span<uint16_t, GS_CLUT_SIZE> clut, const gs_local* gs, uint32_t psm,
                  uint32_t cpsm, uint32_t cbp, uint32_t csa);
// Reads the palette that gs_clut_load placed at csa as RGBA entries: 256 for PSMT8, 16 otherwise;
// the rest of dst is left alone. texa holds TA0 in bits 0..7 and TA1 in bits 32..39 (used for
// 16-bit entries only).
void gs_clut_read(std::span<const uint16_t, GS_CLUT_SIZE> clut, uint32_t psm, uint32_t cpsm,
                  uint32_t csa, uint64_t texa, std::span<uint32_t, 256> dst);
