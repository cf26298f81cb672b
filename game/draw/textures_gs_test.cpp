// PXF images and palettes through the host's GS emulation: what the uploads in packet 2 leave in GS
// memory, found where the TEX0 values and CLUT selections the library hands out point.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "game/draw/palettes.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/texture_kit.h"
#include "game/draw/textures.h"
#include "game/draw/meter.h"
#include "host/gs/dl_stream.h"
#include "host/gs/gif_hook.h"

namespace textures_gs_test {

using bytes_t = std::vector<uint8_t>;

constexpr uint32_t kImages = 0x900000;  // one image every 0x1000 bytes
constexpr uint32_t kW = 16, kH = 8, kN = kW * kH;

struct stream_free {
  void operator()(dl_stream* s) const { dl_stream_free(s); }
};

class OnTheGs : public draw_kit::texture_fixture {
 protected:
  void SetUp() override {
    texture_fixture::SetUp();
    MeterReset(c);
    PXF_Init(c);
    ASSERT_NE(s, nullptr);
    t.h.gif_cb = on_gif;
    t.h.gif_user = &hook;
  }
  // A w x h rectangle of GS memory at (0, 0) of the buffer at `base`, as gs_read_rect gives it.
  bytes_t rect(uint32_t psm, uint32_t base, uint32_t width, uint32_t w, uint32_t h) {
    bytes_t out(size_t(w) * h * gs_read_bytes(psm));
    EXPECT_EQ(gs_read_rect(dl_stream_gs_mem(s.get()), psm, base, width, 0, 0, w, h, out), 0);
    return out;
  }
  void put(uint32_t at, const bytes_t& b) {
    for (size_t i = 0; i < b.size(); ++i) c.st_u8(at + uint32_t(i), b[i]);
  }

  std::unique_ptr<dl_stream, stream_free> s{dl_stream_new()};
  gif_hook hook{&t.h, s.get(), nullptr};
};

void le(bytes_t& out, uint32_t v, uint32_t n) {
  for (uint32_t b = 0; b < n; ++b) out.push_back(uint8_t(v >> (8 * b)));
}

// A stored palette: `entries` words of 32 or 16 bits, each different.
bytes_t palette(uint32_t entries, bool half) {
  bytes_t out;
  for (uint32_t e = 0; e < entries; ++e) {
    if (half)
      le(out, 0x8000 | ((e * 0x111 + 5) & 0x7FFF), 2);
    else
      le(out, (e & 0x7F) << 24 | e << 16 | (255 - e) << 8 | (e * 3 & 0xFF), 4);
  }
  return out;
}

// One image: what follows its header, and the texels GS memory must hold for it (one
// gs_read_bytes-sized pixel each).
struct image {
  uint16_t format;
  bytes_t pal, data, texels;
};

image colour32(bool compressed) {
  image m{uint16_t(compressed ? 0x1000 : 0x0000), {}, {}, {}};
  for (uint32_t i = 0; i < kN; ++i) {
    const uint32_t r = i, g = i + 1, b = 2 * i;
    if (compressed) {
      le(m.data, r | g << 8 | b << 16, 3);  // R, G, B; the expansion sets alpha 0x80
      le(m.texels, r | g << 8 | b << 16 | 0x80000000u, 4);
    } else {
      le(m.data, r | g << 8 | b << 16 | (i & 0x7F) << 24, 4);
      m.texels = m.data;
    }
  }
  return m;
}

image colour16(bool compressed) {
  image m{uint16_t(compressed ? 0x1002 : 0x0002), {}, {}, {}};
  for (uint32_t i = 0; i < kN; ++i) {
    const uint32_t v = (i * 0x0101) & 0x7F7F;
    le(m.data, compressed ? v : v | 0x8000, 2);
    le(m.texels, compressed ? v | 0x0080 : v | 0x8000, 2);  // the expansion sets bit 7
  }
  return m;
}

// Index images: 8-bit (one byte a texel) or 4-bit (two texels a byte, the even one low).
image indexed(uint16_t format) {
  const bool eight = (format & 0xFF) == 0x13;
  const uint32_t q = format & 0xF00;
  image m{format, {}, {}, {}};
  if (q == 0 || q == 0x200) m.pal = palette(eight ? 256 : 16, q == 0x200);
  bytes_t index;  // the index bytes once expanded
  const uint32_t k = eight ? kN : kN / 2;
  if (format & 0x4000) {
    // Run-length coded: literals, a run of the last literal, literals.
    const uint32_t first = eight ? 32 : 16, run = eight ? 66 : 3;
    m.data.push_back(uint8_t(first - 1));
    for (uint32_t j = 0; j < first; ++j) m.data.push_back(uint8_t(0xA0 + j));
    m.data.push_back(uint8_t(run + 61));
    const uint32_t rest = k - first - run;
    m.data.push_back(uint8_t(rest - 1));
    for (uint32_t j = 0; j < rest; ++j) m.data.push_back(uint8_t(j * 3 + 1));
    for (uint32_t j = 0; j < first; ++j) index.push_back(uint8_t(0xA0 + j));
    for (uint32_t j = 0; j < run; ++j) index.push_back(uint8_t(0xA0 + first - 1));
    for (uint32_t j = 0; j < rest; ++j) index.push_back(uint8_t(j * 3 + 1));
  } else {
    for (uint32_t j = 0; j < k; ++j) index.push_back(uint8_t(j * 37 + 11));
    m.data = index;
  }
  for (uint8_t b : index) {
    if (eight) {
      m.texels.push_back(b);
    } else {
      m.texels.push_back(b & 0xF);
      m.texels.push_back(b >> 4);
    }
  }
  return m;
}

TEST_F(OnTheGs, EachFormatLiesInGsMemoryUnderItsTex0) {
  const std::vector<image> images = {
      colour32(false), colour32(true),   colour16(false),  colour16(true),
      indexed(0x0013), indexed(0x0213),  indexed(0x0313),  indexed(0x4013),
      indexed(0x0014), indexed(0x0214),  indexed(0x0F14),  indexed(0x4214),
  };
  // Every image registered, drawn once in the field, made ready and uploaded in packet 2.
  for (uint32_t k = 0; k < images.size(); ++k) {
    const image& m = images[k];
    const uint32_t at = kImages + 0x1000 * k;
    c.st_u16(at, m.format);
    c.st_u16(at + 2, kW);
    c.st_u16(at + 4, kH);
    c.st_u16(at + 6, 0x4000 | 128);  // TW 4, a buffer 128 pixels wide
    c.st_u16(at + 8, 0x3000 | kH);   // TH 3
    put(at + 16, m.pal);
    put(at + 16 + uint32_t(m.pal.size()), m.data);
    PXF_Entry(c, at, 40 + int32_t(k), -1, 0);
    PXF_SetTexture(c, 40 + int32_t(k));
  }
  PXF_Transfer(c);
  std::vector<uint64_t> tex0;
  for (uint32_t k = 0; k < images.size(); ++k) tex0.push_back(PXF_SendTexture(c, 40 + int32_t(k)));
  PacketSendNow(c, 2);
  const dl_stats* st = dl_stream_stats(s.get());
  EXPECT_EQ(st->dma_errors, 0u);
  EXPECT_EQ(st->short_uploads, 0u);

  // Read back only after every upload: one overlapping another would show.
  for (uint32_t k = 0; k < images.size(); ++k) {
    const image& m = images[k];
    const uint64_t t0 = tex0[k];
    SCOPED_TRACE(testing::Message() << std::hex << "format 0x" << m.format << " tex0 0x" << t0);
    const uint32_t tbp = t0 & 0x3FFF, tbw = (t0 >> 14) & 0x3F, psm = (t0 >> 20) & 0x3F;
    EXPECT_EQ(psm, m.format & 0xFFu);
    EXPECT_EQ(tbw, 2u);
    EXPECT_EQ((t0 >> 26) & 0xF, 4u) << "TW";
    EXPECT_EQ((t0 >> 30) & 0xF, 3u) << "TH";
    EXPECT_EQ(rect(psm, tbp, tbw, kW, kH), m.texels);
    const uint32_t cbp = (t0 >> 37) & 0x3FFF, cpsm = (t0 >> 51) & 0xF, cld = (t0 >> 61) & 0x7;
    if (m.pal.empty()) {
      EXPECT_EQ(cld, 0u) << "no palette to load";
      continue;
    }
    EXPECT_EQ(cld, 1u);
    EXPECT_EQ((t0 >> 55) & 1, 0u) << "CSM1";
    EXPECT_EQ(cpsm, (m.format & 0xF00) == 0x200 ? 2u : 0u);
    const bool eight = psm == 0x13;
    EXPECT_EQ(rect(cpsm, cbp, 1, eight ? 16 : 8, eight ? 16 : 2), m.pal);
  }
}

// Palette bytes as entries of `unit` bytes.
std::vector<uint32_t> words_of(const bytes_t& b, uint32_t unit) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < b.size(); i += unit) {
    uint32_t w = 0;
    for (uint32_t k = 0; k < unit; ++k) w |= uint32_t(b[i + k]) << (8 * k);
    out.push_back(w);
  }
  return out;
}

TEST_F(OnTheGs, AWidePaletteAndItsSubPalettesWithEntryZeroTransparent) {
  struct row {
    uint16_t format;
    int32_t slot;
    uint32_t clut;  // the whole CLUT's block
  } rows[] = {{0x0013, 16, 0x2340}, {0x0213, 0, 0x2320}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << "format 0x" << r.format);
    const bool half = r.format & 0x200;
    const uint32_t unit = half ? 2 : 4, psm = half ? 2 : 0;
    const bytes_t pal = palette(256, half);
    // The staging bytes the sub-palettes are cut from: the palette, then the fresh memory after it.
    bytes_t all = pal;
    all.resize(2048, 0);
    c.st_u16(kImages, r.format);
    put(kImages + 16, pal);
    EXPECT_EQ(PXF_SendPalette(c, kImages, r.slot), (half ? 0x1808000u : 0x1800000u) | r.clut);

    EXPECT_EQ(rect(psm, r.clut, 1, 16, 16), pal) << "the whole palette";
    for (uint32_t i = 0; i < 12; ++i) {
      // Sub-palette i: four zero bytes (entry 0 of 32 bits, entries 0 and 1 of 16 bits: transparent
      // black), then the rest of the 8 x 2 block at column 8(i mod 2), rows 2(i div 2) and the next,
      // of the CLUT image as 32-bit rows of 64 bytes lay it out: the bytes after J = 128(i div 2) +
      // 32(i mod 2) up to the block's width, and as many from the next 64-byte row, which for
      // 16-bit entries is the one after J + 32.
      const uint32_t J = 128 * (i / 2) + 32 * (i % 2);
      bytes_t want(4, 0);
      want.insert(want.end(), all.begin() + J + 4, all.begin() + J + 8 * unit);
      const uint32_t next = J + (half ? 32 : 64);
      want.insert(want.end(), all.begin() + next, all.begin() + next + 8 * unit);
      EXPECT_EQ(rect(psm, r.clut + 4 + 2 * i, 1, 8, 2), want) << "sub-palette " << i;
    }
  }

  // A draw selecting sub-palette 3 of slot 16 loads, through the override's CLUT fields, a palette
  // whose entry 0 is transparent black.
  PXF_SetNextPalette(c, 16 + 3);
  const uint64_t o = c.ld_u64(brc_sym_pal_override);
  const uint32_t cbp = (o >> 37) & 0x3FFF, cpsm = (o >> 51) & 0xF, csa = (o >> 56) & 0x1F;
  EXPECT_EQ(cbp, 0x234Au) << "sub-palette block 3 of slot 16";
  std::array<uint16_t, GS_CLUT_SIZE> clut{};
  gs_clut_load(clut, dl_stream_gs_mem(s.get()), GS_PSMT4, cpsm, cbp, csa);
  std::array<uint32_t, 256> rgba{};
  rgba.fill(0xDEADBEEF);
  gs_clut_read(clut, GS_PSMT4, cpsm, csa, 0, rgba);
  const std::vector<uint32_t> e = words_of(palette(256, false), 4);
  EXPECT_EQ(rgba[0], 0u) << "transparent black";
  // Block 3: entries 40.. and 56.. of the CLUT image.
  for (uint32_t k = 1; k < 8; ++k) EXPECT_EQ(rgba[k], e[40 + k]) << k;
  for (uint32_t k = 8; k < 16; ++k) EXPECT_EQ(rgba[k], e[56 + k - 8]) << k;
}

TEST_F(OnTheGs, SmallWhiteAndStagedPalettes) {
  // A 16-entry palette of each width in its slot's two blocks.
  for (uint16_t f : {uint16_t(0x0014), uint16_t(0x0214)}) {
    const bool half = f & 0x200;
    const bytes_t pal = palette(16, half);
    c.st_u16(kImages, f);
    put(kImages + 16, pal);
    EXPECT_NE(PXF_SendPalette(c, kImages, 5), 0u);
    EXPECT_EQ(rect(half ? 2 : 0, 0x232A, 1, 8, 2), pal) << std::hex << f;
  }

  // The white palette: entry 0 clear, the other 255 opaque white.
  PXF_WhiteSet(c);
  std::vector<uint32_t> white(256, 0xFFFF);
  white[0] = 0;
  EXPECT_EQ(words_of(rect(2, 0x2360, 1, 16, 16), 2), white);

  // A one-colour fill of the second buffer's sub-palette 1 reaches the GS with the buffers.
  const bytes_t pal = palette(256, false);
  put(brc_test::row_addr(brc_sym_clut_stage), pal);
  put(brc_test::row_addr(brc_sym_clut_stage) + 1024, pal);
  ColorPalette_Load(c, 0x83E0, 1);  // opaque green
  PXF_SetPaletteMain(c);
  std::vector<uint32_t> want = words_of(pal, 4);
  EXPECT_EQ(words_of(rect(0, 0x2320, 1, 16, 16), 4), want) << "the first buffer as staged";
  for (uint32_t k = 0; k < 15; ++k) want[9 + k] = 0xFF00F800;  // words 9..23: sub-palette 1's entry 1 on
  EXPECT_EQ(words_of(rect(0, 0x2340, 1, 16, 16), 4), want);
}

}  // namespace textures_gs_test
