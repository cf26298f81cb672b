// The sprite put, proved by the chunk and entry it leaves: a 64 x 32 texture registered through the
// texture manager, sprites placed by their anchors, flipped, turned and refused.
#include "game/draw/sprite_put.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/draw/meter.h"
#include "testing/host_kit.h"

namespace sprite_put_test {

using words_t = std::vector<uint64_t>;

constexpr uint32_t kArg = 0x900000;    // the sprite record
constexpr uint32_t kImage = 0xA00000;  // the 64 x 32 PXF image
constexpr int32_t kSlot = 40;
constexpr int32_t kEmptySlot = 41;
constexpr uint64_t kBlend = 0x8000000048;  // the additive mode, so the word cannot be a default

constexpr uint32_t k0 = 0, kHalf = 0x3F000000, k1 = 0x3F800000, k2 = 0x40000000, k8 = 0x41000000;
constexpr uint32_t k4 = 0x40800000, k20 = 0x41A00000, k40 = 0x42200000, k1024 = 0x44800000;
constexpr uint32_t kQuarter = 0x3E800000, kThreeQuarters = 0x3F400000, k6p25 = 0x40C80000;
constexpr uint32_t k100 = 0x42C80000, k50 = 0x42480000, kDepth = 0x43480000;  // depth 200.0

// The XYZ2 word of a whole game pixel: X = 16x + 0x6BF8, Y = 16y + 0x77F8, Z = 1000 in bits 32-63.
constexpr uint64_t px(int64_t x, int64_t y) {
  return uint64_t(1000) << 32 | uint64_t(0x77F8 + 16 * y) << 16 | uint64_t(0x6BF8 + 16 * x);
}
// A UV word from coordinates in 1/16 texel.
constexpr uint64_t uv(uint64_t u, uint64_t v) { return v << 16 | u; }

struct sprite {
  uint32_t x = k100, y = k50, sx = k1, sy = k1;
  uint32_t u0 = k0, v0 = k0, u1 = k1, v1 = k1;
  int32_t angle = 0;
  uint16_t flags = 1 | 1 << 2;  // left and top edges on the position
  int32_t slot = kSlot;
};

// The chunk of an axis-aligned sprite: tag, TEX0, ALPHA, PRIM, RGBAQ, then UV/XYZ2 of two corners.
words_t axis_chunk(uint64_t tex0, uint64_t uv_a, uint64_t xyz_a, uint64_t uv_b, uint64_t xyz_b) {
  return {0x1000000000000008, 0xE, tex0, 0x06, kBlend, 0x42, 0x1D6, 0x00, 0x807F7F7F, 0x01,
          uv_a, 0x03, xyz_a, 0x05, uv_b, 0x03, xyz_b, 0x05};
}
// The chunk of a turned sprite: the four corners in strip order top-left, top-right, bottom-left,
// bottom-right, each with its UV.
words_t turned_chunk(const uint64_t (&uvs)[4], const uint64_t (&xyz)[4]) {
  words_t w = {0x100000000000000C, 0xE, 0, 0x06, kBlend, 0x42, 0x1D4, 0x00, 0x807F7F7F, 0x01};
  for (int i = 0; i < 4; ++i) {
    w.insert(w.end(), {uvs[i], 0x03, xyz[i], 0x05});
  }
  return w;
}

class SpritePut : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::prepare(c);
    draw_kit::place_textures(t);
    MeterReset(c);
    PacketInit(c);
    PacketBegin(c);
    SpriteInit(c);
    c.st_u64(brc_sym_BlendWord, kBlend);
    // A 64 x 32 image of 32-bit pixels: TW 6 with a 64-pixel buffer, TH 5.
    c.st_u16(kImage, 0x0000);
    c.st_u16(kImage + 2, 64);
    c.st_u16(kImage + 4, 32);
    c.st_u16(kImage + 6, 6 << 12 | 64);
    c.st_u16(kImage + 8, 5 << 12 | 32);
    PXF_Entry(c, kImage, kSlot, -1, 0);
    // The sines the turned sprites read: entry 0x4000 is sin(pi / 2) x 16384, 0x2000 and 0x6000
    // are trunc(sin(pi / 4) x 16384); the others stay 0.
    c.st(brc_sym_SinTable, SinTable::entry.at(0x4000), 16384);
    c.st(brc_sym_SinTable, SinTable::entry.at(0x2000), 11585);
    c.st(brc_sym_SinTable, SinTable::entry.at(0x6000), 11585);
  }
  void write(const sprite& s) {
    const uint32_t w[] = {uint32_t(s.slot), s.x, s.y, kDepth, s.sx, s.sy, s.u0, s.v0, s.u1, s.v1, uint32_t(s.angle)};
    for (uint32_t i = 0; i < std::size(w); ++i) c.st_u32(kArg + 4 * i, w[i]);
    c.st_u16(kArg + 50, s.flags);
  }
  uint32_t count() { return c.ld_u32(brc_sym_DrawCount); }
  // The newest entry: the record's depth as its key, the chunk at `first`, the sprite's slot.
  void expect_last_entry(const char* what, uint32_t first, uint32_t qwords) {
    const uint32_t e = brc_sym_DrawList + DrawEntry::bytes * (count() - 1);
    EXPECT_EQ(c.ld(e, DrawEntry::key).bits, kDepth) << what;
    EXPECT_EQ(c.ld(e, DrawEntry::first), first) << what;
    EXPECT_EQ(c.ld(e, DrawEntry::qwords), qwords) << what;
    EXPECT_EQ(c.ld(e, DrawEntry::slot), kSlot) << what;
  }
  uint32_t used() { return c.ld_u32(brc_sym_ChunkUsed); }
  int16_t uses(int32_t slot) { return c.ld(pxf_slot_at(c, slot), PxfSlot::uses); }
  words_t chunk(uint32_t first, uint32_t qwords) {
    return draw_kit::words(c, brc_sym_ChunkBuffer + 16 * first, brc_sym_ChunkBuffer + 16 * (first + qwords));
  }

  brc_test::test_host t;
  Core& c = t.h.core;
};

// Axis-aligned sprites: edges by anchor and scale, the texture rectangle in fractions (nlSprPut) or
// texels (nlsSprPut), the flips exchanging its edges.
TEST_F(SpritePut, AxisAlignedSprites) {
  struct axis_case {
    const char* what;
    sprite s;
    bool texels;
    uint64_t uv_a, xyz_a, uv_b, xyz_b;
  };
  auto with = [](auto change) {
    sprite s;
    change(s);
    return s;
  };
  const axis_case cases[] = {
      {"64 x 32 at (100, 50)", sprite{}, false, uv(0, 0), px(100, 50), uv(1024, 512), px(164, 82)},
      {"flip u", with([](sprite& s) { s.flags |= 0x10; }), false, uv(1024, 0), px(100, 50), uv(0, 512), px(164, 82)},
      {"flip v", with([](sprite& s) { s.flags |= 0x20; }), false, uv(0, 512), px(100, 50), uv(1024, 0), px(164, 82)},
      {"centred", with([](sprite& s) { s.flags = 2 | 2 << 2; }), false, uv(0, 0), px(68, 34), uv(1024, 512),
       px(132, 66)},
      {"right and bottom", with([](sprite& s) { s.flags = 3 | 3 << 2; }), false, uv(0, 0), px(36, 18),
       uv(1024, 512), px(100, 50)},
      // No horizontal anchor: both x edges at 0.0, still a chunk and an entry.
      {"no horizontal extent", with([](sprite& s) { s.flags = 1 << 2; }), false, uv(0, 0), px(0, 50),
       uv(1024, 512), px(0, 82)},
      // Half as wide, twice as high; a quarter to three quarters of the width, half to all the height.
      {"scaled part", with([](sprite& s) {
         s.sx = kHalf, s.sy = k2, s.u0 = kQuarter, s.u1 = kThreeQuarters, s.v0 = kHalf;
       }),
       false, uv(256, 256), px(100, 50), uv(768, 512), px(132, 114)},
      {"texels", with([](sprite& s) { s.u0 = k8, s.v0 = k4, s.u1 = k40, s.v1 = k20; }), true, uv(128, 64),
       px(100, 50), uv(640, 320), px(164, 82)},
      // 1024 texels is 0x4000 sixteenths: U is held to 0x3FFF, V is not.
      {"texel edge", with([](sprite& s) { s.u1 = k1024, s.v1 = k1024; }), true, uv(0, 0), px(100, 50),
       uv(0x3FFF, 0x4000), px(164, 82)},
  };
  uint32_t first = 0;
  for (const axis_case& k : cases) {
    write(k.s);
    (k.texels ? nlsSprPut : nlSprPut)(c, kArg);
    EXPECT_EQ(chunk(first, 9), axis_chunk(0, k.uv_a, k.xyz_a, k.uv_b, k.xyz_b)) << k.what;
    expect_last_entry(k.what, first, 9);
    first += 9;
    EXPECT_EQ(used(), first) << k.what;
  }
  EXPECT_EQ(count(), std::size(cases));
  EXPECT_EQ(uses(kSlot), int16_t(std::size(cases)));
}

// The texture word is what the texture manager gives for the slot (here its palette override).
TEST_F(SpritePut, TakesTheSlotsTextureWord) {
  c.st_u64(core_addr(c, brc_sym_pal_override), 0x2468000000000000);
  write(sprite{});
  nlSprPut(c, kArg);
  EXPECT_EQ(chunk(0, 9), axis_chunk(0x2468000000000000, uv(0, 0), px(100, 50), uv(1024, 512), px(164, 82)));
}

// Turned sprites: each corner (dx, dy) at (x + dx cos + dy sin, y + dy cos - dx sin).
TEST_F(SpritePut, TurnedSprites) {
  struct turned_case {
    const char* what;
    int32_t angle;
    uint16_t flags;
    uint64_t xyz[4];
  };
  constexpr uint64_t kFull[4] = {uv(0, 0), uv(1024, 0), uv(0, 512), uv(1024, 512)};
  const turned_case cases[] = {
      // A quarter turn: (w, 0) goes to (x, y - w), (0, h) to (x + h, y).
      {"quarter turn", 0x4000, 1 | 1 << 2, {px(100, 50), px(100, -14), px(132, 50), px(132, -14)}},
      // Only the low 16 bits choose the sine: a whole turn is the turned form of angle 0.
      {"whole turn", 0x10000, 1 | 1 << 2, {px(100, 50), px(164, 50), px(100, 82), px(164, 82)}},
      // An eighth of a turn about the centre; sine and cosine 11585 / 16384, every sum exact:
      // top-left (66.06, 61.31), top-right (111.31, 16.06), bottom-left (88.69, 83.94),
      // bottom-right (133.94, 38.69).
      {"eighth turn centred", 0x2000, 2 | 2 << 2, {px(66, 61), px(111, 16), px(88, 83), px(133, 38)}},
  };
  uint32_t first = 0;
  for (const turned_case& k : cases) {
    sprite s;
    s.angle = k.angle;
    s.flags = k.flags;
    write(s);
    nlSprPut(c, kArg);
    EXPECT_EQ(chunk(first, 13), turned_chunk(kFull, k.xyz)) << k.what;
    expect_last_entry(k.what, first, 13);
    first += 13;
    EXPECT_EQ(used(), first) << k.what;
  }
}

// Refusals write nothing; the slot's use is counted first, so only a slot without texture is not.
TEST_F(SpritePut, RefusalsWriteNothing) {
  struct refusal_case {
    const char* what;
    sprite s;
    int32_t entries, fill;
    bool drawn;
    int16_t uses_after;
  };
  auto at = [](uint32_t x, uint32_t y, uint16_t flags, uint32_t sx = k1) {
    sprite s;
    s.x = x, s.y = y, s.flags = flags, s.sx = sx;
    return s;
  };
  constexpr uint32_t k1800 = 0x44E10000, kMinus1650 = 0xC4CE4000, k1700 = 0x44D48000, k1700p5 = 0x44D49000;
  auto turned = [](uint32_t x) {
    sprite s;
    s.x = x, s.angle = 0x4000;
    return s;
  };
  auto with_slot = [](int32_t slot) {
    sprite s;
    s.slot = slot;
    return s;
  };
  const refusal_case cases[] = {
      {"list full", sprite{}, 1200, 0, false, 1},
      {"list one short", sprite{}, 1199, 0, true, 1},
      {"buffer full for 9", sprite{}, 0, 15991, false, 1},
      {"buffer fits 9", sprite{}, 0, 15990, true, 1},
      {"turned, buffer full for 13", turned(k100), 0, 15987, false, 1},
      {"turned, buffer fits 13", turned(k100), 0, 15986, true, 1},
      // 400 wide centred on 1800: the left edge 1600 is drawn; left-anchored the edge is 1800.
      {"centred far right", at(k1800, k50, 2 | 1 << 2, k6p25), 0, 0, true, 1},
      {"left edge far right", at(k1800, k50, 1 | 1 << 2, k6p25), 0, 0, false, 1},
      // Only the first corner counts: the right edge -1650 is in range, the left one -1714 is not.
      {"right-anchored far left", at(kMinus1650, k50, 3 | 1 << 2), 0, 0, false, 1},
      {"top at 1700.0", at(k100, k1700, 1 | 1 << 2), 0, 0, true, 1},
      {"top at 1700.5", at(k100, k1700p5, 1 | 1 << 2), 0, 0, false, 1},
      // A quarter turn puts the first corner on the position: x 1800 is refused.
      {"turned far right", turned(k1800), 0, 0, false, 1},
      {"no texture", with_slot(kEmptySlot), 0, 0, false, 0},
  };
  for (const refusal_case& k : cases) {
    SpriteInit(c);  // an empty list and no slot used yet
    c.st_u64(brc_sym_BlendWord, kBlend);
    c.st_u32(brc_sym_DrawCount, uint32_t(k.entries));
    c.st_u32(brc_sym_ChunkUsed, uint32_t(k.fill));
    const uint32_t at_fill = brc_sym_ChunkBuffer + 16 * uint32_t(k.fill);
    c.st_u64(at_fill, 0x5A5A5A5A5A5A5A5A);
    write(k.s);
    nlSprPut(c, kArg);
    EXPECT_EQ(count(), uint32_t(k.entries + (k.drawn ? 1 : 0))) << k.what;
    EXPECT_EQ(used(), uint32_t(k.fill + (k.drawn ? (k.s.angle ? 13 : 9) : 0))) << k.what;
    if (!k.drawn) {
      EXPECT_EQ(c.ld_u64(at_fill), 0x5A5A5A5A5A5A5A5Au) << k.what << ": the buffer is untouched";
    }
    EXPECT_EQ(uses(k.s.slot), k.uses_after) << k.what;
  }
}

}  // namespace sprite_put_test
