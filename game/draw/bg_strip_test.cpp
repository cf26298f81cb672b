// Background strips, proved by BgQuad and the strip buffer they leave and the sprite chunks they
// write (worked out by hand from the chunk format).
#include "game/draw/bg_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/bg_strip.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/draw/meter.h"
#include "game/system/rows/heap.h"
#include "testing/host_kit.h"

namespace bg_strip_test {

using words_t = std::vector<uint64_t>;

const uint32_t kQuad = brc_test::row_addr(brc_sym_BgQuad);
constexpr uint32_t kBuffer = 0x700000;  // Vertex03Work
constexpr uint32_t kRecord = 0x900000;
constexpr uint32_t kImages = 0xA00000;
constexpr int32_t kSlot256 = 40;   // 256 x 256
constexpr int32_t kSlot1024 = 42;  // 1024 x 8

constexpr ee_f32 f(uint32_t bits) { return ee_f32{bits}; }
constexpr uint32_t k0 = 0, kQuarter = 0x3E800000, kHalf = 0x3F000000, k3Quarters = 0x3F400000, k1 = 0x3F800000;
constexpr uint32_t k2 = 0x40000000, k3 = 0x40400000, k10 = 0x41200000, k20 = 0x41A00000, k50 = 0x42480000;
constexpr uint32_t k74 = 0x42940000, k82 = 0x42A40000, k84 = 0x42A80000, k100 = 0x42C80000, k164 = 0x43240000;
constexpr uint32_t k480 = 0x43F00000, k640 = 0x44200000, k999 = 0x4479C000, k1280 = 0x44A00000;
constexpr uint32_t k1700_5 = 0x44D49000, kNeg = 0x80000000;

uint32_t qword(uint32_t q) { return brc_sym_ChunkBuffer + 16 * q; }
uint32_t vertex(uint32_t base, uint32_t i) { return base + TexStripVertex::bytes * i; }

// A 32-bit texture's header, w x h, registered in `slot`.
void texture(Core& c, uint32_t at, int32_t slot, uint32_t w, uint32_t h, uint32_t tw, uint32_t th) {
  draw_kit::pxf_header_32(c, at, w, h, tw, th);
  PXF_Entry(c, at, slot, -1, 0);
}

// The sprite chunk of the fast drawers at depth 2, colour 0xFF7F7F7F (channels halved 0x3F, alpha
// 0x80), the normal blend word: from `xyz0` to `xyz3`, texels 0 to `uv3`.
words_t fast_chunk(uint64_t xyz0, uint64_t uv3, uint64_t xyz3) {
  return {0x1000000000000008, 0xE, 0, 0x06, 0x8000000044, 0x42, 0x15E, 0, 0x803F3F3F, 0x01,  //
          0, 0x03, xyz0, 0x05, uv3, 0x03, xyz3, 0x05};
}

// A background record: slot, the corners, the depth.
void record(Core& c, int32_t slot, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t z = k0) {
  c.st(kRecord, SpriteArg::slot, slot);
  c.st(kRecord, SpriteArg::x, f(left));
  c.st(kRecord, SpriteArg::y, f(top));
  c.st(kRecord, SpriteArg::z, f(z));
  c.st(kRecord, SpriteArg::size_x, f(right));
  c.st(kRecord, SpriteArg::size_y, f(bottom));
}

class BgStrip : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::prepare(c);
    draw_kit::place_textures(t);
    t.place(brc_sym_BgQuad);
    t.place(brc_sym_ColorState);
    const uint32_t ptr = t.place(brc_sym_Vertex03Work_ptr);
    c.st_u32(ptr, kBuffer);
    MeterReset(c);
    PacketInit(c);
    PacketBegin(c);
    SpriteInit(c);
    texture(c, kImages, kSlot256, 256, 256, 8, 8);
    texture(c, kImages + 0x1000, kSlot1024, 1024, 8, 10, 3);
    gFadeValSet(c, f(kHalf));  // the current colour: grey 127 (0x7F7F7F)
  }
  // The chunk at quadword q and the entry it has.
  void expect_chunk(uint32_t q, const words_t& want, uint32_t key, int32_t slot) {
    EXPECT_EQ(draw_kit::words(c, qword(q), qword(q + 9)), want);
    const int32_t n = c.ld_s32(brc_sym_DrawCount) - 1;
    const uint32_t e = brc_sym_DrawList + DrawEntry::bytes * uint32_t(n);
    EXPECT_EQ(c.ld(e, DrawEntry::key).bits, key);
    EXPECT_EQ(c.ld(e, DrawEntry::first), q);
    EXPECT_EQ(c.ld(e, DrawEntry::qwords), 9u);
    EXPECT_EQ(c.ld(e, DrawEntry::slot), slot);
  }

  brc_test::test_host t;
  Core& c = t.h.core;
};

// gStripDraw_Init: BgQuad's texture corners, the strip buffer's offset colours cleared, the current
// colour back to the fade grey; then the per-field depth and alpha.
TEST_F(BgStrip, InitAndDepthAndAlpha) {
  c.fill(kQuad, 0xEE, 128);
  c.fill(kBuffer, 0xEE, 1024);
  gCurrentColorSetARBG(c, 0xFF0000);
  gStripDraw_Init(c);
  EXPECT_EQ(gCurrentColorGet(c), 0x7F7F7Fu);
  const uint32_t uv[4][2] = {{k0, k0}, {k1, k0}, {k0, k1}, {k1, k1}};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c.ld(vertex(kQuad, i), TexStripVertex::u).bits, uv[i][0]) << i;
    EXPECT_EQ(c.ld(vertex(kQuad, i), TexStripVertex::v).bits, uv[i][1]) << i;
    EXPECT_EQ(c.ld_u32(vertex(kQuad, i)), 0xEEEEEEEEu) << "x is the drawers'";
  }
  for (uint32_t i = 0; i < 32; ++i) {
    EXPECT_EQ(c.ld(vertex(kBuffer, i), TexStripVertex::offset_colour), 0u) << i;
    EXPECT_EQ(c.ld(vertex(kBuffer, i), TexStripVertex::colour), 0xEEEEEEEEu) << i;
  }
  EXPECT_EQ(c.ld_u32(kBuffer + 1024), 0u) << "nothing past the buffer";

  // The alpha byte: the low 8 bits of alpha x 255 in double precision, truncated; from 2^31 up all ones.
  struct row {
    uint32_t alpha;
    uint32_t byte;
  } rows[] = {
      {k1, 0xFF}, {kHalf, 0x7F}, {k2, 0xFE}, {k0, 0x00},
      {0xBF800000, 0x00},  // -1.0: below 1
      {0x4B40C0C0, 0xFF},  // 12,632,256 x 255 = 0xC0000040, past 2^31
      {0x7FC00000, 0x00},  // a NaN
  };
  for (const row& r : rows) {
    c.st(vertex(kQuad, 2), TexStripVertex::offset_colour, 0x1234u);
    gStripDraw_Set_z_transl(c, f(0x40A00000), f(r.alpha));  // z 5.0
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(c.ld(vertex(kQuad, i), TexStripVertex::z).bits, 0x40A00000u) << i;
      EXPECT_EQ(c.ld(vertex(kQuad, i), TexStripVertex::colour), r.byte << 24 | 0x7F7F7F) << std::hex << r.alpha;
      EXPECT_EQ(c.ld(vertex(kQuad, i), TexStripVertex::offset_colour), 0u) << i;
      EXPECT_EQ(c.ld(vertex(kQuad, i), TexStripVertex::u).bits, uv[i][0]) << i;
    }
  }
}

// The fast drawers: the whole texture between the record's corners, at BgQuad's depth and colour.
TEST_F(BgStrip, FastDrawersMoveTheQuadsCorners) {
  gStripDraw_Init(c);
  gStripDraw_Set_z_transl(c, f(k2), f(k1));  // colour 0xFF7F7F7F
  // (0, 0) to (640, 480) over the 256 x 256 texture: UV 0x1000 each way.
  record(c, kSlot256, k0, k0, k640, k480);
  gStripDraw_BGFast(c, kRecord);
  expect_chunk(0, fast_chunk(0x3E877F86BF8, 0x10001000, 0x3E895F893F8), k2, kSlot256);
  // SkipY: x from the record, y as the last call left it; the 1024-wide texture's U 0x4000 is 0x3FFF.
  using drawer = void (*)(Core&, uint32_t);
  const drawer skips[] = {gStripDraw_BGFastSkipY, gStripDraw_BGFastSkipY_TRS, gStripDraw_BGFastSkipY_OPQ};
  uint32_t q = 9;
  for (drawer d : skips) {
    record(c, kSlot1024, k640, k999, k1280, k999);
    d(c, kRecord);
    expect_chunk(q, fast_chunk(0x3E877F893F8, 0x00803FFF, 0x3E895F8BBF8), k2, kSlot1024);
    q += 9;
  }
  const int32_t y[4] = {0, 0, 480, 480};
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(c.ld(vertex(kQuad, i), TexStripVertex::y), ee_fpu_cvt_s_w(y[i])) << i;

  // Reverse: from the right edge to the left one, so the texture shows mirrored; BgQuad is not moved.
  const words_t quad_before = draw_kit::words(c, kQuad, kQuad + 128);
  record(c, kSlot256, k100, k50, k164, k82);
  gStripDraw_BGFastReverse(c, kRecord);
  expect_chunk(q, fast_chunk(0x3E87B187638, 0x10001000, 0x3E87D187238), k2, kSlot256);
  EXPECT_EQ(draw_kit::words(c, kQuad, kQuad + 128), quad_before);
}

// gStripDraw_BG: the record's depth, rectangle and alpha go into the strip buffer; the sprite still
// maps the whole texture.
TEST_F(BgStrip, GeneralDrawerFillsTheStripBuffer) {
  c.fill(kBuffer, 0x99, 1024);
  struct row {
    uint32_t alpha, byte;
    uint64_t rgbaq;  // the colour (byte << 24 | 0x7F7F7F) with its channels halved
  } rows[] = {
      {kHalf, 0x7F, 0x403F3F3F},  // 127.5 truncates to 127
      {k1, 0xFF, 0x803F3F3F},
      {k2, 0xFE, 0x7F3F3F3F},     // 510: its low byte
  };
  uint32_t q = 0;
  for (const row& r : rows) {
    record(c, kSlot256, k10, k20, k74, k84, k3);
    c.st(kRecord, SpriteArg::u0, f(kQuarter));
    c.st(kRecord, SpriteArg::v0, f(kHalf));
    c.st(kRecord, SpriteArg::u1, f(k3Quarters));
    c.st(kRecord, SpriteArg::v1, f(k1));
    c.st(kRecord, SpriteArg::alpha, f(r.alpha));
    gStripDraw_BG(c, kRecord);
    const uint32_t want[4][6] = {
        {k10, k20, k3, kQuarter, kHalf | kNeg, r.byte << 24 | 0x7F7F7F},
        {k74, k20, k3, k3Quarters, kHalf | kNeg, r.byte << 24 | 0x7F7F7F},
        {k10, k84, k3, kQuarter, k1 | kNeg, r.byte << 24 | 0x7F7F7F},
        {k74, k84, k3, k3Quarters, k1 | kNeg, r.byte << 24 | 0x7F7F7F},
    };
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t v = vertex(kBuffer, i);
      const uint32_t got[6] = {c.ld_u32(v), c.ld_u32(v + 4), c.ld_u32(v + 8), c.ld_u32(v + 16), c.ld_u32(v + 20),
                               c.ld_u32(v + 24)};
      EXPECT_EQ(std::vector<uint32_t>(got, got + 6), std::vector<uint32_t>(want[i], want[i] + 6)) << i;
      EXPECT_EQ(c.ld(v, TexStripVertex::offset_colour), 0x99999999u) << "not written";
    }
    expect_chunk(q,
                 {0x1000000000000008, 0xE, 0, 0x06, 0x8000000044, 0x42, 0x15E, 0, r.rgbaq, 0x01,  //
                  0, 0x03, 0x3E879386C98, 0x05, 0x10001000, 0x03, 0x3E87D387098, 0x05},
                 k3, kSlot256);
    q += 9;
  }
}

// A background sprite is 9 quadwords: it fits with 15,990 used and not with 15,991; a far first
// corner or an empty slot draws nothing.
TEST_F(BgStrip, AdmissionAndRange) {
  gStripDraw_Init(c);
  gStripDraw_Set_z_transl(c, f(k1), f(k1));
  struct row {
    uint32_t fill, left, top;
    int32_t slot;
    bool taken;
  } rows[] = {
      {15990, k0, k0, kSlot256, true},       {15991, k0, k0, kSlot256, false},
      {0, k1700_5, k0, kSlot256, false},     {0, k0, k1700_5 | kNeg, kSlot256, false},
      {0, k0, k0, 41, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("fill " + std::to_string(r.fill));
    c.st_u32(brc_sym_DrawCount, 7);
    c.st_u32(brc_sym_ChunkUsed, r.fill);
    c.st_u64(qword(r.fill), 0xABCD);
    record(c, r.slot, r.left, r.top, k640, k480);
    gStripDraw_BGFast(c, kRecord);
    EXPECT_EQ(c.ld_s32(brc_sym_DrawCount), r.taken ? 8 : 7);
    EXPECT_EQ(c.ld_u32(brc_sym_ChunkUsed), r.taken ? r.fill + 9 : r.fill);
    EXPECT_EQ(c.ld_u64(qword(r.fill)), r.taken ? 0x1000000000000008u : 0xABCDu);
  }
}

}  // namespace bg_strip_test
