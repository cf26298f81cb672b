#include "host/gs/gs_mem.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "host/common/le.h"

namespace {

constexpr uint32_t bit(uint32_t v, int n) { return (v >> n) & 1; }

// Where a block sits in a page, by the block's column x and row y in the page: 8 x 4 blocks for the
// 32-bit arrangement (also used by the 8-bit layout), 4 x 8 for the 16-bit one (also 4-bit).
constexpr uint32_t BLOCK32(uint32_t x, uint32_t y) {
  return bit(x, 0) + 2 * bit(y, 0) + 4 * bit(x, 1) + 8 * bit(y, 1) + 16 * bit(x, 2);
}
constexpr uint32_t BLOCK16(uint32_t x, uint32_t y) {
  return bit(y, 0) + 2 * bit(x, 0) + 4 * bit(y, 1) + 8 * bit(x, 1) + 16 * bit(y, 2);
}

// Where a pixel sits inside its block, in units, by its position in the block: 8 x 8 pixels for
// 32-bit, 16 x 8 for 16-bit, 16 x 16 for 8-bit, 32 x 16 for 4-bit. The blocks hold four columns of
// 64 bytes each; the 8- and 4-bit formats interleave pairs of rows and swap halves every other
// column, which is what the exclusive-or expresses.
constexpr uint32_t COL32(uint32_t x, uint32_t y) {
  return 32 * (y >> 2) + 16 * bit(y, 1) + 2 * bit(y, 0) + bit(x, 0) + 4 * (x >> 1);
}
constexpr uint32_t COL16(uint32_t x, uint32_t y) {
  return 32 * (y >> 1) + 4 * bit(y, 0) + bit(x, 3) + 2 * bit(x, 0) + 8 * ((x >> 1) & 3);
}
constexpr uint32_t COL8(uint32_t x, uint32_t y) {
  return 64 * (y >> 2) + 32 * (bit(x, 2) ^ bit(y, 1) ^ bit(y, 2)) + 16 * bit(x, 1) + 8 * bit(y, 0) +
         4 * bit(x, 0) + 2 * bit(x, 3) + bit(y, 1);
}
constexpr uint32_t COL4(uint32_t x, uint32_t y) {
  return 128 * (y >> 2) + 64 * (bit(x, 2) ^ bit(y, 1) ^ bit(y, 2)) + 32 * bit(x, 1) + 16 * bit(y, 0) +
         8 * bit(x, 0) + 2 * ((x >> 3) & 3) + bit(y, 1);
}

struct page_tables {
  std::array<uint16_t, 64 * 32> t32{};
  std::array<uint16_t, 64 * 64> t16{};
  std::array<uint16_t, 128 * 64> t8{};
  std::array<uint16_t, 128 * 128> t4{};
};

// The unit offset of every pixel of a page, for each of the four layouts. Evaluated by the compiler,
// so every process (and every stream in it) shares one read-only copy.
constexpr page_tables layouts_init() {
  page_tables t;
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 64; ++x)
      t.t32[y * 64 + x] = uint16_t(COL32(x % 8, y % 8) + BLOCK32(x / 8, y / 8) * 64);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x)
      t.t16[y * 64 + x] = uint16_t(COL16(x % 16, y % 8) + BLOCK16(x / 16, y / 8) * 128);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 128; ++x)
      t.t8[y * 128 + x] = uint16_t(COL8(x % 16, y % 16) + BLOCK32(x / 16, y / 16) * 256);
  for (uint32_t y = 0; y < 128; ++y)
    for (uint32_t x = 0; x < 128; ++x)
      t.t4[y * 128 + x] = uint16_t(COL4(x % 32, y % 16) + BLOCK16(x / 32, y / 16) * 512);
  return t;
}

constexpr page_tables TABLES = layouts_init();

constexpr gs_layout LAYOUT32{64, 32, 64, GS_MEM_SIZE / 4, TABLES.t32.data()};
constexpr gs_layout LAYOUT16{64, 64, 128, GS_MEM_SIZE / 2, TABLES.t16.data()};
constexpr gs_layout LAYOUT8{128, 64, 256, GS_MEM_SIZE, TABLES.t8.data()};
constexpr gs_layout LAYOUT4{128, 128, 512, GS_MEM_SIZE * 2, TABLES.t4.data()};
// Palettes are read from the first page after their base block.
static_assert(LAYOUT32.page_w >= 16 && LAYOUT32.page_h >= 16 && LAYOUT16.page_w >= 16 &&
              LAYOUT16.page_h >= 16);

// The unit offset, from the palette's base block, of each palette entry in load order: 256 entries
// of a 16 x 16 rectangle for PSMT8 textures (entries 8..15 and 16..23 of every 32 swapped, as the
// GS stores them), 16 of an 8 x 2 rectangle otherwise; in the 32-bit and the 16-bit layout.
struct clut_offsets {
  std::array<uint16_t, 256> t8_32{}, t8_16{};
  std::array<uint16_t, 16> t4_32{}, t4_16{};
};
constexpr clut_offsets clut_offsets_init() {
  clut_offsets o;
  for (uint32_t k = 0; k < 256; ++k) {
    const uint32_t p = (k & ~0x18u) | (k & 0x08) << 1 | (k & 0x10) >> 1;
    o.t8_32[k] = TABLES.t32[(p / 16) * 64 + p % 16];
    o.t8_16[k] = TABLES.t16[(p / 16) * 64 + p % 16];
  }
  for (uint32_t k = 0; k < 16; ++k) {
    o.t4_32[k] = TABLES.t32[(k / 8) * 64 + k % 8];
    o.t4_16[k] = TABLES.t16[(k / 8) * 64 + k % 8];
  }
  return o;
}
constexpr clut_offsets CLUT_OFFSETS = clut_offsets_init();

// Calls f(row, column, unit) for every pixel of the w x h rectangle at (x, y), row after row. One
// table lookup a pixel: the row's table slice and the page row's first unit are taken once a row.
template <class F>
inline void walk_rect(const gs_layout& L, uint32_t base, uint32_t width, uint32_t x, uint32_t y,
                      uint32_t w, uint32_t h, F&& f) {
  // Buffer width counts 64 pixels; a 128-pixel-wide page takes two of them.
  const uint64_t pages_row = L.page_w == 64 ? width : width >> 1;
  const uint64_t page_units = uint64_t(L.units_per_block) * GS_PAGE_BLOCKS;
  const uint64_t base_units = uint64_t(base) * L.units_per_block;
  const uint64_t mask = L.mem_units - 1;
  const int w_shift = std::countr_zero(L.page_w);
  const int h_shift = std::countr_zero(L.page_h);
  for (uint32_t r = 0; r < h; ++r) {
    const uint32_t yy = (y + r) & GS_COORD_MASK;
    const uint16_t* row = L.table + uint64_t(yy & (L.page_h - 1)) * L.page_w;
    const uint64_t row_units = base_units + uint64_t(yy >> h_shift) * pages_row * page_units;
    // The row in runs that stay within one page (and do not wrap at 2048): one page offset a run.
    for (uint32_t c = 0; c < w;) {
      const uint32_t xx = (x + c) & GS_COORD_MASK;
      const uint32_t in_page = xx & (L.page_w - 1);
      const uint32_t run = std::min(w - c, L.page_w - in_page);
      const uint64_t page = row_units + uint64_t(xx >> w_shift) * page_units;
      const uint16_t* t = row + in_page;
      for (uint32_t i = 0; i < run; ++i) f(r, c + i, (page + t[i]) & mask);
      c += run;
    }
  }
}

// Packed source bytes a pixel, in half bytes (PSMT4 packs two pixels a byte).
uint32_t packed_nibbles(uint32_t psm) {
  switch (psm) {
    case GS_PSMCT32: return 8;
    case GS_PSMCT24: return 6;
    case GS_PSMCT16: return 4;
    case GS_PSMT8: return 2;
    case GS_PSMT4: return 1;
    default: return 0;
  }
}

template <uint32_t PSM>
void write_pixels(uint8_t* mem, const gs_layout& L, uint32_t base, uint32_t width, uint32_t x, uint32_t y,
                  uint32_t w, uint32_t h, const uint8_t* src, uint64_t stride, uint64_t first) {
  walk_rect(L, base, width, x, y, w, h, [&](uint32_t r, uint32_t c, uint64_t u) {
    const uint64_t i = first + stride * r + c;
    if constexpr (PSM == GS_PSMCT32) {
      std::memcpy(mem + 4 * u, src + 4 * i, 4);
    } else if constexpr (PSM == GS_PSMCT24) {
      std::memcpy(mem + 4 * u, src + 3 * i, 3);  // the top byte (alpha) stays
    } else if constexpr (PSM == GS_PSMCT16) {
      std::memcpy(mem + 2 * u, src + 2 * i, 2);
    } else if constexpr (PSM == GS_PSMT8) {
      mem[u] = src[i];
    } else {
      const uint8_t nib = uint8_t((src[i >> 1] >> (4 * (i & 1))) & 0xF);
      uint8_t& b = mem[u >> 1];
      b = (u & 1) ? uint8_t((b & 0x0F) | nib << 4) : uint8_t((b & 0xF0) | nib);
    }
  });
}

template <uint32_t PSM>
void read_pixels(const uint8_t* mem, const gs_layout& L, uint32_t base, uint32_t width, uint32_t x,
                 uint32_t y, uint32_t w, uint32_t h, uint8_t* dst) {
  walk_rect(L, base, width, x, y, w, h, [&](uint32_t r, uint32_t c, uint64_t u) {
    const uint64_t i = uint64_t(r) * w + c;
    if constexpr (PSM == GS_PSMCT32 || PSM == GS_PSMCT24) {
      std::memcpy(dst + 4 * i, mem + 4 * u, 4);
    } else if constexpr (PSM == GS_PSMCT16) {
      std::memcpy(dst + 2 * i, mem + 2 * u, 2);
    } else if constexpr (PSM == GS_PSMT8) {
      dst[i] = mem[u];
    } else {
      dst[i] = uint8_t((mem[u >> 1] >> (4 * (u & 1))) & 0xF);
    }
  });
}

}  // namespace

const gs_layout* gs_layout_of(uint32_t psm) {
  switch (psm) {
    case GS_PSMCT32:
    case GS_PSMCT24: return &LAYOUT32;
    case GS_PSMCT16: return &LAYOUT16;
    case GS_PSMT8: return &LAYOUT8;
    case GS_PSMT4: return &LAYOUT4;
    default: return nullptr;
  }
}

int gs_mem_init(gs_local* gs) {
  if (!gs) return -1;
  gs->bytes.reset(static_cast<uint8_t*>(std::calloc(GS_MEM_SIZE, 1)));
  return gs->bytes ? 0 : -1;
}

void gs_mem_free(gs_local* gs) {
  if (gs) gs->bytes.reset();
}

int gs_mem_load(gs_local* gs, std::span<const uint8_t> source) {
  if (!gs || !gs->bytes || source.size() != GS_MEM_SIZE) return -1;
  std::memcpy(gs->bytes.get(), source.data(), GS_MEM_SIZE);
  return 0;
}

int gs_psm_supported(uint32_t psm) { return gs_layout_of(psm) ? 1 : 0; }

uint32_t gs_psm_bits(uint32_t psm) { return packed_nibbles(psm) * 4; }

uint32_t gs_block_of(uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y) {
  const gs_layout* L = gs_layout_of(psm);
  return L ? gs_block_in(*L, base, width, x, y) : 0;
}

int gs_write_sub(gs_local* gs, uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y,
                 uint32_t w, uint32_t h, std::span<const uint8_t> src, uint32_t stride, uint32_t src_x,
                 uint32_t src_row) {
  const gs_layout* L = gs_layout_of(psm);
  if (!gs || !gs->bytes || !L || w > GS_MAX_RECT_W) return -1;
  if (w == 0 || h == 0) return 0;
  // The last source pixel read is src_x + stride * (src_row + h - 1) + w - 1, which can pass 2^64;
  // the first one, src_x + stride * src_row, cannot (each factor is below 2^32).
  const uint64_t first = uint64_t(src_x) + uint64_t(stride) * src_row;
  uint64_t last = 0;
  if (__builtin_mul_overflow(uint64_t(stride), uint64_t(src_row) + h - 1, &last) ||
      __builtin_add_overflow(last, uint64_t(src_x) + w - 1, &last))
    return -1;
  const uint64_t nibbles = packed_nibbles(psm);
  if (last >= (UINT64_MAX - 1) / nibbles) return -1;
  const uint64_t need = ((last + 1) * nibbles + 1) / 2;
  if (need > src.size()) return -1;

  uint8_t* mem = gs->bytes.get();
  const uint8_t* s = src.data();
  switch (psm) {
    case GS_PSMCT32: write_pixels<GS_PSMCT32>(mem, *L, base, width, x, y, w, h, s, stride, first); break;
    case GS_PSMCT24: write_pixels<GS_PSMCT24>(mem, *L, base, width, x, y, w, h, s, stride, first); break;
    case GS_PSMCT16: write_pixels<GS_PSMCT16>(mem, *L, base, width, x, y, w, h, s, stride, first); break;
    case GS_PSMT8: write_pixels<GS_PSMT8>(mem, *L, base, width, x, y, w, h, s, stride, first); break;
    default: write_pixels<GS_PSMT4>(mem, *L, base, width, x, y, w, h, s, stride, first); break;
  }
  return 0;
}

int gs_write_rect(gs_local* gs, uint32_t psm, uint32_t base, uint32_t width, uint32_t x, uint32_t y,
                  uint32_t w, uint32_t h, std::span<const uint8_t> src) {
  return gs_write_sub(gs, psm, base, width, x, y, w, h, src, w, 0, 0);
}

uint32_t gs_read_bytes(uint32_t psm) {
  switch (psm) {
    case GS_PSMCT32:
    case GS_PSMCT24: return 4;
    case GS_PSMCT16: return 2;
    case GS_PSMT8:
    case GS_PSMT4: return 1;
    default: return 0;
  }
}

int gs_read_rect(const gs_local* gs, uint32_t psm, uint32_t base, uint32_t width, uint32_t x,
                 uint32_t y, uint32_t w, uint32_t h, std::span<uint8_t> dst) {
  const gs_layout* L = gs_layout_of(psm);
  if (!gs || !gs->bytes || !L || w > GS_MAX_RECT_W) return -1;
  if (w == 0 || h == 0) return 0;
  // w < 2^12 and h < 2^32, so the product fits.
  if (uint64_t(w) * h * gs_read_bytes(psm) > dst.size()) return -1;

  const uint8_t* mem = gs->bytes.get();
  uint8_t* d = dst.data();
  switch (psm) {
    case GS_PSMCT32:
    case GS_PSMCT24: read_pixels<GS_PSMCT32>(mem, *L, base, width, x, y, w, h, d); break;
    case GS_PSMCT16: read_pixels<GS_PSMCT16>(mem, *L, base, width, x, y, w, h, d); break;
    case GS_PSMT8: read_pixels<GS_PSMT8>(mem, *L, base, width, x, y, w, h, d); break;
    default: read_pixels<GS_PSMT4>(mem, *L, base, width, x, y, w, h, d); break;
  }
  return 0;
}

uint32_t gs_ct16_rgba(uint16_t colour, uint8_t ta0, uint8_t ta1) {
  const uint32_t r = (colour & 0x1Fu) << 3;
  const uint32_t g = ((colour >> 5) & 0x1Fu) << 3;
  const uint32_t b = ((colour >> 10) & 0x1Fu) << 3;
  const uint32_t a = (colour & 0x8000) ? ta1 : ta0;
  return r | g << 8 | b << 16 | a << 24;
}

void gs_clut_load(std::span<uint16_t, GS_CLUT_SIZE> clut, const gs_local* gs, uint32_t psm,
                  uint32_t cpsm, uint32_t cbp, uint32_t csa) {
  if (!gs || !gs->bytes) return;
  const uint8_t* mem = gs->bytes.get();
  const bool t8 = psm == GS_PSMT8;
  const bool half = cpsm == GS_PSMCT16;
  const gs_layout& L = half ? LAYOUT16 : LAYOUT32;
  const uint16_t* offsets = t8 ? (half ? CLUT_OFFSETS.t8_16 : CLUT_OFFSETS.t8_32).data()
                               : (half ? CLUT_OFFSETS.t4_16 : CLUT_OFFSETS.t4_32).data();
  const uint32_t count = t8 ? 256 : 16;
  // The palette rectangle lies within the first page from its base block: one offset an entry.
  const uint64_t base_units = uint64_t(cbp) * L.units_per_block;
  const uint64_t mask = L.mem_units - 1;
  if (half) {
    const uint64_t first = uint64_t(csa) * 16;
    for (uint32_t k = 0; k < count; ++k)
      clut[(first + k) % GS_CLUT_SIZE] = le_u16(mem + 2 * ((base_units + offsets[k]) & mask));
  } else {
    const uint64_t first = (uint64_t(csa) % 16) * 16;
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t word = le_u32(mem + 4 * ((base_units + offsets[k]) & mask));
      const uint64_t j = (first + k) % 256;
      clut[j] = uint16_t(word);
      clut[256 + j] = uint16_t(word >> 16);
    }
  }
}

void gs_clut_read(std::span<const uint16_t, GS_CLUT_SIZE> clut, uint32_t psm, uint32_t cpsm,
                  uint32_t csa, uint64_t texa, std::span<uint32_t, 256> dst) {
  const uint32_t count = psm == GS_PSMT8 ? 256 : 16;
  const uint8_t ta0 = uint8_t(texa);
  const uint8_t ta1 = uint8_t(texa >> 32);
  for (uint32_t k = 0; k < count; ++k) {
    if (cpsm == GS_PSMCT16) {
      dst[k] = gs_ct16_rgba(clut[(uint64_t(csa) * 16 + k) % GS_CLUT_SIZE], ta0, ta1);
    } else {
      const uint64_t j = ((uint64_t(csa) % 16) * 16 + k) % 256;
      dst[k] = uint32_t(clut[j]) | uint32_t(clut[256 + j]) << 16;
    }
  }
}

void gs_alpha_to_unorm(uint8_t* rgba, size_t pixels, uint32_t psm) {
  // Word by word without a branch, so that the loop runs in vector lanes: a whole screen a surface.
  // 128 * 255 + 64 >> 7 is 255, so clamping at 128 makes every opaque alpha 255.
  const uint32_t opaque = psm == GS_PSMCT24 ? 0xFF000000u : 0;
  for (size_t i = 0; i < pixels; ++i) {
    const uint32_t w = le_u32(rgba + 4 * i);
    const uint32_t a = std::min(w >> 24, 128u);
    le_put_u32(rgba + 4 * i, (w & 0x00FFFFFFu) | ((a * 255 + 64) >> 7) << 24 | opaque);
  }
}

bool gs_blocks_zero(const gs_local* gs, uint32_t first, uint32_t count) {
  if (!gs || !gs->bytes) return false;
  const uint8_t* mem = gs->bytes.get();
  for (uint32_t i = 0; i < std::min(count, GS_BLOCKS); ++i) {
    const uint8_t* block = mem + size_t((first + i) & (GS_BLOCKS - 1)) * GS_BLOCK_SIZE;
    uint64_t any = 0;
    for (uint32_t k = 0; k < GS_BLOCK_SIZE; k += 8) {
      uint64_t word;
      std::memcpy(&word, block + k, 8);
      any |= word;
    }
    if (any) return false;
  }
  return true;
}
