// The strip and fan primitives, proved by the chunks and entries they leave (every word worked out
// from the chunk format by hand), by what the full list and buffer refuse, and by the send step.
#include "game/draw/strip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/frame.h"
#include "game/draw/palettes.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/strip.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/draw/meter.h"
#include "game/system/rows/game_info.h"
#include "testing/host_kit.h"

namespace strip_test {

using brc_test::row_addr;

using words_t = std::vector<uint64_t>;

constexpr uint32_t kVerts = 0x900000;   // the vertex arrays the tests pass
constexpr uint32_t kImages = 0xA00000;  // PXF images, 0x4000 apart
constexpr uint32_t kJobfunc = brc_sym_jobfunc; // the first byte after the chunk buffer
constexpr int32_t kSlot = 40;           // holds a 64 x 32 texture
constexpr int32_t kEmptySlot = 41;      // holds none

constexpr ee_f32 f(uint32_t bits) { return ee_f32{bits}; }
constexpr uint32_t k0 = 0, kHalf = 0x3F000000, k1 = 0x3F800000, k2 = 0x40000000, k3 = 0x40400000;
constexpr uint32_t k7 = 0x40E00000, k10 = 0x41200000, k16 = 0x41800000, k48 = 0x42400000, k74 = 0x42940000;
constexpr uint32_t k2_9 = 0x4039999A, kMinus3 = 0xC0400000, k481 = 0x43F08000;
constexpr uint32_t k1700 = 0x44D48000, k1700_5 = 0x44D49000, k1700_1 = 0x44D48333, kNeg = 0x80000000;

// XYZ2 words: X = trunc(x)·16 + 0x6BF8, Y = trunc(y)·16 + 0x77F8, Z 1000 (0x3E8) above.
constexpr uint64_t kXyz10_16 = 0x3E878F86C98;   // (10, 16)
constexpr uint64_t kXyz74_48 = 0x3E87AF87098;   // (74, 48)
constexpr uint64_t kXyzM3_481 = 0x3E896086BC8;  // (-3, 481)
constexpr uint64_t kXyz2_9 = 0x3E877F86C18;     // (2.9, 0.5)

constexpr uint64_t kBlendMode2 = 0x8000000022;
// The palette override PXF_SetNextPalette(1) leaves: (8996 + 2) << 37 | CLD 3.
constexpr uint64_t kOverride1 = 0x300464C000000000;
// The TEX0 PXF_SendTexture gives the 64 x 32 texture at the first texture block: TBP0 0x2362, TBW 1,
// PSM 0, TW 6, TH 5, TCC 1.
constexpr uint64_t kTex0 = 0x558006362;

uint32_t entry(int32_t i) { return brc_sym_DrawList + DrawEntry::bytes * uint32_t(i); }
uint32_t qword(uint32_t q) { return brc_sym_ChunkBuffer + 16 * q; }
uint32_t count(const Core& c) { return c.ld_u32(brc_sym_DrawCount); }
uint32_t used(const Core& c) { return c.ld_u32(brc_sym_ChunkUsed); }

struct strip_vertex {
  uint32_t x, y, z, colour;
};
void put(Core& c, uint32_t at, std::initializer_list<strip_vertex> vs) {
  for (const strip_vertex& v : vs) {
    c.st(at, StripVertex::x, f(v.x));
    c.st(at, StripVertex::y, f(v.y));
    c.st(at, StripVertex::z, f(v.z));
    c.st(at, StripVertex::colour, v.colour);
    at += StripVertex::bytes;
  }
}

struct tex_vertex {
  uint32_t x, y, z, u, v, colour, offset;
};
void put(Core& c, uint32_t at, std::initializer_list<tex_vertex> vs) {
  for (const tex_vertex& v : vs) {
    c.st(at, TexStripVertex::x, f(v.x));
    c.st(at, TexStripVertex::y, f(v.y));
    c.st(at, TexStripVertex::z, f(v.z));
    c.st(at, TexStripVertex::u, f(v.u));
    c.st(at, TexStripVertex::v, f(v.v));
    c.st(at, TexStripVertex::colour, v.colour);
    c.st(at, TexStripVertex::offset_colour, v.offset);
    at += TexStripVertex::bytes;
  }
}

class Strip : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::prepare(c);
    draw_kit::place_textures(t);
    t.place(brc_sym_OpenStripCount);
    t.place(brc_sym_OpenStripWrite);
    MeterReset(c);
    PacketInit(c);
    PacketBegin(c);
    SpriteInit(c);
    // A 64 x 32 texture: TW 6 with a 64-texel buffer (TBW 1), TH 5.
    draw_kit::pxf_header_32(c, kImages, 64, 32, 6, 5);
    for (uint32_t i = 0; i < 64 * 32 * 4; ++i) c.st_u8(kImages + 16 + i, uint8_t(i * 7));
    PXF_Entry(c, kImages, kSlot, -1, 0);
  }
  int16_t uses(int32_t slot) { return c.ld(pxf_slot_at(c, slot), PxfSlot::uses); }
  void expect_entry(int32_t i, uint32_t key, uint32_t first, uint32_t qwords, int32_t slot) {
    const uint32_t e = entry(i);
    EXPECT_EQ(c.ld(e, DrawEntry::key).bits, key) << "entry " << i;
    EXPECT_EQ(c.ld(e, DrawEntry::first), first) << "entry " << i;
    EXPECT_EQ(c.ld(e, DrawEntry::qwords), qwords) << "entry " << i;
    EXPECT_EQ(c.ld(e, DrawEntry::slot), slot) << "entry " << i;
  }

  brc_test::test_host t;
  Core& c = t.h.core;
};

// ---- Conversions ------------------------------------------------------------------------------------

TEST_F(Strip, ConversionRoutines) {
  struct xy_row {
    uint32_t x, y;
    uint64_t xyz2;
    int32_t off_range;
  } xy[] = {
      {k0, k16, 0x3E878F86BF8, 0},            // game (0, 16): the frame's first row
      {k2_9, k16, 0x3E878F86C18, 0},          // 2.9 and 2.0 land on the same pixel
      {k2, k16, 0x3E878F86C18, 0},
      {0xC4D80000, k16, 0xFFFFFFFFFFFFFFF8, 1},  // -1728: X = -8 sign-extends over Y and Z
      {k1700, k1700 | kNeg, 0x3E80DB8D638, 0},  // exactly +-1700 pass: X 0xD638, Y 0x0DB8
      {k0, k1700_1, 0x3E8E2386BF8, 1},
      {k1700_5, k0, 0x3E877F8D638, 1},
      {k1700_5 | kNeg, k0, 0, 1},
      {k0, k1700_5 | kNeg, 0, 1},
      {0x00000005, 0x80000005, 0x3E877F86BF8, 0},  // denormals read as zero
      {0x7FC00000, k0, 0, 1},                      // exponent 255 reads as the largest float
  };
  for (const xy_row& r : xy) {
    const std::string what = std::to_string(r.x) + ", " + std::to_string(r.y);
    EXPECT_EQ(XYCheck(c, f(r.x), f(r.y)), r.off_range) << what;
    if (r.xyz2 == 0) continue;
    c.st_u32(kVerts, r.x);
    c.st_u32(kVerts + 4, r.y);
    EXPECT_EQ(XYConv(c, f(r.x), f(r.y)), r.xyz2) << what;
    EXPECT_EQ(XYConvP(c, kVerts), r.xyz2) << what;
    EXPECT_EQ(nlSprPut_XYConv(c, f(r.x), f(r.y)), r.xyz2) << what;
    EXPECT_EQ(nlsSprPut_XYConv(c, f(r.x), f(r.y)), r.xyz2) << what;
    EXPECT_EQ(nl2DispStripTrnsl_XYConvP(c, kVerts), r.xyz2) << what;
  }
  struct uv_row {
    uint32_t u, v;
    uint64_t uv;
  } uv[] = {
      {0x44800000, 0x44800000, 0x40003FFF},          // U 0x4000 written 0x3FFF, V kept
      {0x44800200, 0x44800200, 0x40014001},          // 1024.0625: only exactly 0x4000 is moved
      {0x3FC00000, 0xBF800000, 0xFFFFFFFFFFF00018},  // (1.5, -1): V -16 sign-extends
      {0xBF800000, k1, 0xFFFFFFFFFFFFFFF0},          // U -16 sign-extends over V's field
  };
  for (const uv_row& r : uv) {
    c.st_u32(kVerts, r.u);
    c.st_u32(kVerts + 4, r.v);
    EXPECT_EQ(UVConv(c, f(r.u), f(r.v)), r.uv) << std::hex << r.u;
    EXPECT_EQ(UVConvP(c, kVerts), r.uv) << std::hex << r.u;
  }
}

// ---- Untextured strips and fans ---------------------------------------------------------------------

// The four vertices every row draws from: (10, 16) z 3, (74, 48), (-3, 481), (2.9, 0.5).
void four_strip_vertices(Core& c) {
  put(c, kVerts, {strip_vertex{k10, k16, k3, 0x80FF0000}, strip_vertex{k74, k48, k7, 0xFFFFFFFF},
                  strip_vertex{kMinus3, k481, k0, 0x01020304}, strip_vertex{k2_9, kHalf, k1, 0x00123456}});
}

TEST_F(Strip, UntexturedStripsAndFans) {
  four_strip_vertices(c);
  SetBlendingMode(c, 2);
  // Converted colours: R and B exchanged, alpha (A + 1) >> 1; ready colours as they are.
  struct row {
    const char* name;
    std::function<void()> call;
    words_t chunk;
  } rows[] = {
      {"nlDispStrip 4", [&] { nlDispStrip(c, 4, kVerts); },
       {0x1000000000000002, 0xE, 0x88, 0x42, 0x14C, 0, 0x2400000000000004, 0x51,  //
        0x400000FF, kXyz10_16, 0x80FFFFFF, kXyz74_48, 0x01040302, kXyzM3_481, 0x00563412, kXyz2_9}},
      {"nlcDispStrip 4", [&] { nlcDispStrip(c, 4, kVerts); },
       {0x1000000000000002, 0xE, 0x88, 0x42, 0x14C, 0, 0x2400000000000004, 0x51,  //
        0x80FF0000, kXyz10_16, 0xFFFFFFFF, kXyz74_48, 0x01020304, kXyzM3_481, 0x00123456, kXyz2_9}},
      {"nlDispStripTrnsl 2", [&] { nlDispStripTrnsl(c, 2, kVerts); },
       {0x1000000000000002, 0xE, kBlendMode2, 0x42, 0x14C, 0, 0x2400000000000002, 0x51,  //
        0x400000FF, kXyz10_16, 0x80FFFFFF, kXyz74_48}},
      {"nlcDispStripTrnsl 1", [&] { nlcDispStripTrnsl(c, 1, kVerts); },
       {0x1000000000000002, 0xE, kBlendMode2, 0x42, 0x14C, 0, 0x2400000000000001, 0x51, 0x80FF0000, kXyz10_16}},
      {"nlDispStrip 0", [&] { nlDispStrip(c, 0, kVerts); },
       {0x1000000000000002, 0xE, 0x88, 0x42, 0x14C, 0, 0x2400000000000000, 0x51}},
      // A fan: the centre's colour, then the first rim vertex's for the whole rim.
      {"nlcDispFan 3", [&] { nlcDispFan(c, 3, kVerts); },
       {0x1000000000000007, 0xE, 0x88, 0x42, 0x14D, 0, 0x80FF0000, 0x01, kXyz10_16, 0x05,  //
        0xFFFFFFFF, 0x01, kXyz74_48, 0x05, kXyzM3_481, 0x05}},
      {"nlcDispFanTrnsl 4", [&] { nlcDispFanTrnsl(c, 4, kVerts); },
       {0x1000000000000008, 0xE, kBlendMode2, 0x42, 0x14D, 0, 0x80FF0000, 0x01, kXyz10_16, 0x05,  //
        0xFFFFFFFF, 0x01, kXyz74_48, 0x05, kXyzM3_481, 0x05, kXyz2_9, 0x05}},
      {"nlcDispFan 2", [&] { nlcDispFan(c, 2, kVerts); },
       {0x1000000000000006, 0xE, 0x88, 0x42, 0x14D, 0, 0x80FF0000, 0x01, kXyz10_16, 0x05,  //
        0xFFFFFFFF, 0x01, kXyz74_48, 0x05}},
  };
  uint32_t fill = 0;
  int32_t n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    r.call();
    const uint32_t q = uint32_t(r.chunk.size() / 2);
    EXPECT_EQ(draw_kit::words(c, qword(fill), qword(fill + q)), r.chunk);
    expect_entry(n, k3, fill, q, -1);
    fill += q;
    ++n;
    EXPECT_EQ(used(c), fill);
    EXPECT_EQ(count(c), uint32_t(n));
  }
}

// The open strip: one chunk of 2 + 7 + 9 quadwords and one entry, keyed by the opening call's key.
TEST_F(Strip, OpenStripInThreeCalls) {
  four_strip_vertices(c);
  put(c, kVerts + 0x100, {strip_vertex{k0, k16, k1, 0xAA}, strip_vertex{k2, k16, k1, 0xBB}});
  SetBlendingMode(c, 2);
  nlcDispStrip(c, 1, kVerts);  // the open strip starts behind this 5-quadword chunk
  nl1DispStripTrnsl(c, f(k2));
  EXPECT_EQ(c.ld_s32(row_addr(brc_sym_OpenStripCount)), 2);
  EXPECT_EQ(c.ld_u32(row_addr(brc_sym_OpenStripWrite)), qword(7));
  EXPECT_EQ(count(c), 1u) << "the entry is not counted before the chunk closes";
  nl2DispStripTrnsl(c, 4, kVerts);
  // Six vertices: the four, then the two at +0x100.
  put(c, kVerts + 0x200, {strip_vertex{k10, k16, k1, 0x80FF0000}, strip_vertex{k74, k48, k1, 0xFFFFFFFF},
                          strip_vertex{kMinus3, k481, k1, 0x01020304}, strip_vertex{k2_9, kHalf, k1, 0x00123456},
                          strip_vertex{k0, k16, k1, 0xAA}, strip_vertex{k2, k16, k1, 0xBB}});
  nl2DispStripTrnsl(c, 6, kVerts + 0x200);
  EXPECT_EQ(used(c), 5u) << "the fill grows when the chunk closes";
  nl3DispStripTrnsl(c);

  const words_t strip4 = {0x1000000000000001, 0xE, 0x14C, 0, 0x2400000000000004, 0x51,  //
                          0x80FF0000, kXyz10_16, 0xFFFFFFFF, kXyz74_48, 0x01020304, kXyzM3_481, 0x00123456, kXyz2_9};
  const words_t strip6 = {0x1000000000000001, 0xE, 0x14C, 0, 0x2400000000000006, 0x51,  //
                          0x80FF0000, kXyz10_16, 0xFFFFFFFF, kXyz74_48, 0x01020304, kXyzM3_481, 0x00123456, kXyz2_9,
                          0xAA, 0x3E878F86BF8, 0xBB, 0x3E878F86C18};
  words_t want = {0x1000000000000001, 0xE, kBlendMode2, 0x42};
  want.insert(want.end(), strip4.begin(), strip4.end());
  want.insert(want.end(), strip6.begin(), strip6.end());
  EXPECT_EQ(draw_kit::words(c, qword(5), qword(5 + 18)), want);
  expect_entry(1, k2, 5, 18, -1);
  EXPECT_EQ(count(c), 2u);
  EXPECT_EQ(used(c), 23u);
  EXPECT_EQ(c.ld_s32(row_addr(brc_sym_OpenStripCount)), 18);
  EXPECT_EQ(c.ld_u32(row_addr(brc_sym_OpenStripWrite)), qword(23));
}

// ---- Textured two-pass strips and the background sprite ---------------------------------------------

// Two vertices: (10, 16) z 3 at texel (0, 0) in white with a flash of 0xFF8040, and (74, 48) at
// (1.0, 0.5) in 0x80FF8040 with a flash of 0x102030 (its alpha byte not used).
void two_tex_vertices(Core& c) {
  put(c, kVerts, {tex_vertex{k10, k16, k3, k0, k0, 0xFFFFFFFF, 0x00FF8040},
                  tex_vertex{k74, k48, k7, k1, kHalf, 0x80FF8040, 0xFF102030}});
}

TEST_F(Strip, TwoPassStripsWriteBothPasses) {
  two_tex_vertices(c);
  SetBlendingMode(c, 2);
  // u, v as texels: (1.0, 0.5) -> (16, 8) in 1/16 texel; as fractions of 64 x 32: (64, 16) -> (0x400, 0x100).
  constexpr uint64_t kTexels = 0x00080010, kFractions = 0x01000400;
  struct row {
    const char* name;
    void (*call)(Core&, int32_t, uint32_t, int32_t);
    uint64_t palette;  // the override in force, the palette part of the first pass's TEX0
    uint64_t uv1, prim2;
  } rows[] = {
      {"nlDispStripTexOfs", nlDispStripTexOfs, 0, kFractions, 0x14C},
      {"nlDispStripTexOfsTrnsl", nlDispStripTexOfsTrnsl, 0, kFractions, 0x15C},
      {"nlsDispStripTexOfs", nlsDispStripTexOfs, kOverride1, kTexels, 0x14C},
  };
  uint32_t fill = 0;
  int32_t n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    c.st_u64(brc_sym_pal_override, r.palette);
    const int16_t before = uses(kSlot);
    r.call(c, 2, kVerts, kSlot);
    // Dimmed: each channel x 29493 >> 16 (255 -> 114, 0x80 -> 57, 0x40 -> 28).
    const words_t first = {0x1000000000000009, 0xE, r.palette, 0x06, kBlendMode2, 0x42, 0x15C, 0,  //
                           0x80727272, 0x01, 0, 0x03, kXyz10_16, 0x05,                                 //
                           0x401C3972, 0x01, r.uv1, 0x03, kXyz74_48, 0x05};
    // The flash: the offset colour's channels halved with the colour's alpha, added through the
    // white palette.
    const words_t second = {0x1000000000000009, 0xE, 0x30146C0000000000, 0x06, 0x8000000048, 0x42, r.prim2, 0,  //
                            0x8020407F, 0x01, 0, 0x03, kXyz10_16, 0x05,                                       //
                            0x40181008, 0x01, r.uv1, 0x03, kXyz74_48, 0x05};
    EXPECT_EQ(draw_kit::words(c, qword(fill), qword(fill + 10)), first);
    EXPECT_EQ(draw_kit::words(c, qword(fill + 10), qword(fill + 20)), second);
    expect_entry(n, k3, fill, 10, kSlot);
    expect_entry(n + 1, k3, fill + 10, 10, kSlot);
    fill += 20;
    n += 2;
    EXPECT_EQ(used(c), fill);
    EXPECT_EQ(count(c), uint32_t(n));
    EXPECT_EQ(uses(kSlot), before + 1) << "one texture request for both passes";
  }
}

// nlDispStripTex is the one-pass strip with u, v as fractions: channels halved, the call's blend word.
TEST_F(Strip, TexturedStripForwarder) {
  two_tex_vertices(c);
  SetBlendingMode(c, 2);
  nlDispStripTex(c, 2, kVerts, kSlot);
  const words_t want = {0x1000000000000009, 0xE, 0, 0x06, kBlendMode2, 0x42, 0x15C, 0,  //
                        0x807F7F7F, 0x01, 0, 0x03, kXyz10_16, 0x05,                      //
                        0x4020407F, 0x01, 0x01000400, 0x03, kXyz74_48, 0x05};
  EXPECT_EQ(draw_kit::words(c, qword(0), qword(10)), want);
  expect_entry(0, k3, 0, 10, kSlot);
  EXPECT_EQ(used(c), 10u);
}

// One GS sprite from vertex 0 to vertex 3; vertices 1 and 2 are never read.
TEST_F(Strip, BackgroundSpriteFromTheFirstToTheLastCorner) {
  put(c, kVerts, {tex_vertex{0x42C80000, 0x42480000, k3, k2, 0x40800000, 0xFFFFFFFF, 0x123},  // (100, 50) texel (2, 4)
                  tex_vertex{0x45FA0000, 0x45FA0000, k1, 0x44800000, 0x44800000, 0x11111111, 0},  // 8000: not read
                  tex_vertex{0xC5FA0000, 0xC5FA0000, k1, 0x44800000, 0x44800000, 0x22222222, 0},
                  tex_vertex{0x43240000, 0x42A40000, k7, 0x42800000, 0x42000000, 0x33333333, 0}});  // (164, 82) (64, 32)
  SetBlendingMode(c, 2);
  struct row {
    const char* name;
    void (*call)(Core&, uint32_t, int32_t);
    uint64_t palette;
  } rows[] = {
      {"nlsDispStripTexTrnslBG", nlsDispStripTexTrnslBG, 0},
      {"nlsDispStripTexBG", nlsDispStripTexBG, kOverride1},
  };
  uint32_t fill = 0;
  int32_t n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    c.st_u64(brc_sym_pal_override, r.palette);
    r.call(c, kVerts, kSlot);
    const words_t want = {0x1000000000000008, 0xE, r.palette, 0x06, kBlendMode2, 0x42, 0x15E, 0,
                          0x807F7F7F, 0x01,                  // channels halved, alpha 0x80
                          0x00400020, 0x03, 0x3E87B187238, 0x05,  // (2, 4) at (100, 50)
                          0x02000400, 0x03, 0x3E87D187638, 0x05};  // (64, 32) at (164, 82)
    EXPECT_EQ(draw_kit::words(c, qword(fill), qword(fill + 9)), want);
    expect_entry(n, k3, fill, 9, kSlot);
    fill += 9;
    ++n;
    EXPECT_EQ(used(c), fill);
  }
  EXPECT_EQ(uses(kSlot), 2);
}

// ---- The send step ----------------------------------------------------------------------------------

// A 4-quadword chunk with `own` as its TEX0 word, entered with `slot`.
void chunk_with_tex0(Core& c, int32_t slot, uint64_t own) {
  const uint32_t at = draw_admit(c, 4);
  ASSERT_NE(at, 0u);
  for (uint32_t q = 0; q < 4; ++q) {
    c.st_u64(at + 16 * q, q == 1 ? own : 0xD00 + q);
    c.st_u64(at + 16 * q + 8, q == 1 ? 0x06 : 0);
  }
  draw_commit(c, 4, f(k1), slot);
}

// The send step: the key goes to 0; a textured chunk's TEX0 word takes the placement from the slot
// (whole when it was 0) and the chunk is referenced from packet 2; a slot that cannot be drawn leaves
// the chunk unsent.
TEST_F(Strip, SpriteTransSetSendsOneEntry) {
  chunk_with_tex0(c, kSlot, 0);
  chunk_with_tex0(c, kSlot, kOverride1 | 0x7);
  chunk_with_tex0(c, -1, 0x1234);
  chunk_with_tex0(c, kEmptySlot, 0x5678);
  PXF_SetTexture(c, kSlot);
  PXF_Transfer(c);
  struct row {
    int32_t entry;
    uint64_t tex0;  // the chunk's TEX0 word afterwards
    bool sent;
  } rows[] = {
      {0, kTex0, true},
      {1, kOverride1 | kTex0 | 0x7, true},
      {2, 0x1234, true},
      {3, 0x5678, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("entry " + std::to_string(r.entry));
    const uint32_t write = draw_kit::write_of(c, 2);
    sprite_trans_set(c, entry(r.entry));
    EXPECT_EQ(c.ld(entry(r.entry), DrawEntry::key).bits, 0u);
    EXPECT_EQ(c.ld_u64(qword(4 * uint32_t(r.entry) + 1)), r.tex0);
    const uint32_t now = draw_kit::write_of(c, 2);
    if (!r.sent) {
      EXPECT_EQ(now, write) << "nothing appended";
      continue;
    }
    ASSERT_GT(now, write);
    // The last tag: REFS of the chunk's 4 quadwords.
    EXPECT_EQ(c.ld_u64(now - 16), 4 | 0x40000000 | uint64_t(qword(4 * uint32_t(r.entry))) << 32);
  }
}

// ---- Admission and range ----------------------------------------------------------------------------

// A call is taken while the list has the entries it adds free and the fill stays at 15,999 or less;
// a textured call also needs its first vertex within +-1700 and a texture in its slot. A refused call
// writes nothing.
TEST_F(Strip, AdmissionAndRange) {
  four_strip_vertices(c);
  put(c, kVerts + 0x800, {tex_vertex{k10, k16, k3, k0, k0, 0xFFFFFFFF, 0}, tex_vertex{k74, k48, k3, k1, k1, 0, 0},
                          tex_vertex{k74, k48, k3, k1, k1, 0, 0}, tex_vertex{k74, k48, k3, k1, k1, 0, 0}});
  const uint32_t tex = kVerts + 0x800;
  // The first vertex of the textured array moved to (x, y); the rest stay.
  auto first_at = [&](uint32_t x, uint32_t y) {
    c.st(tex, TexStripVertex::x, f(x));
    c.st(tex, TexStripVertex::y, f(y));
  };
  const uint32_t far = 0x45FA0000;  // 8000.0
  struct row {
    const char* name;
    std::function<void()> call;
    uint32_t entries, fill;
    uint32_t added, qwords;  // entries and quadwords when taken; 0 entries: refused
  } rows[] = {
      {"strip 4 at 1,199", [&] { nlDispStrip(c, 4, kVerts); }, 1199, 0, 1, 8},
      {"strip 4 at 1,200", [&] { nlDispStrip(c, 4, kVerts); }, 1200, 0, 0, 0},
      {"strip 4 at 15,991", [&] { nlDispStrip(c, 4, kVerts); }, 0, 15991, 1, 8},
      {"strip 4 at 15,992", [&] { nlcDispStrip(c, 4, kVerts); }, 0, 15992, 0, 0},
      {"strip -1", [&] { nlDispStrip(c, -1, kVerts); }, 0, 0, 0, 0},
      {"fan 3 at 15,991", [&] { nlcDispFan(c, 3, kVerts); }, 0, 15991, 1, 8},
      {"fan 3 at 15,992", [&] { nlcDispFanTrnsl(c, 3, kVerts); }, 0, 15992, 0, 0},
      {"fan 11 at 15,983", [&] { nlcDispFan(c, 11, kVerts); }, 0, 15983, 1, 16},
      {"fan 11 at 15,984", [&] { nlcDispFan(c, 11, kVerts); }, 0, 15984, 0, 0},
      {"fan 3 at 1,200", [&] { nlcDispFan(c, 3, kVerts); }, 1200, 0, 0, 0},
      {"fan 1", [&] { nlcDispFan(c, 1, kVerts); }, 0, 0, 0, 0},
      {"fan 0", [&] { nlcDispFanTrnsl(c, 0, kVerts); }, 0, 0, 0, 0},
      {"fan -3", [&] { nlcDispFan(c, -3, kVerts); }, 0, 0, 0, 0},
      {"sprite at 15,990", [&] { nlsDispStripTexTrnslBG(c, tex, kSlot); }, 0, 15990, 1, 9},
      {"sprite at 15,991", [&] { nlsDispStripTexTrnslBG(c, tex, kSlot); }, 0, 15991, 0, 0},
      {"sprite at 1,199", [&] { nlsDispStripTexTrnslBG(c, tex, kSlot); }, 1199, 0, 1, 9},
      {"sprite at 1,200", [&] { nlsDispStripTexTrnslBG(c, tex, kSlot); }, 1200, 0, 0, 0},
      {"sprite, empty slot", [&] { nlsDispStripTexTrnslBG(c, tex, kEmptySlot); }, 0, 0, 0, 0},
      {"two-pass 2 at 15,979", [&] { nlsDispStripTexOfs(c, 2, tex, kSlot); }, 0, 15979, 2, 20},
      {"two-pass 2 at 15,980", [&] { nlsDispStripTexOfs(c, 2, tex, kSlot); }, 0, 15980, 0, 0},
      {"two-pass 2 at 1,198", [&] { nlDispStripTexOfs(c, 2, tex, kSlot); }, 1198, 0, 2, 20},
      {"two-pass 2 at 1,199", [&] { nlDispStripTexOfsTrnsl(c, 2, tex, kSlot); }, 1199, 0, 0, 0},
      {"two-pass -1", [&] { nlDispStripTexOfsTrnsl(c, -1, tex, kSlot); }, 0, 0, 0, 0},
      {"two-pass, empty slot", [&] { nlDispStripTexOfs(c, 2, tex, kEmptySlot); }, 0, 0, 0, 0},
      // The range test reads the first vertex only.
      {"x 1700.0", [&] { first_at(k1700, k16); nlsDispStripTexTrnslBG(c, tex, kSlot); }, 0, 0, 1, 9},
      {"x -1700.0, y 1700.0", [&] { first_at(k1700 | kNeg, k1700); nlsDispStripTexOfs(c, 2, tex, kSlot); }, 0, 0, 2, 20},
      {"x 1700.5", [&] { first_at(k1700_5, k16); nlsDispStripTexTrnslBG(c, tex, kSlot); }, 0, 0, 0, 0},
      {"x -1700.5", [&] { first_at(k1700_5 | kNeg, k16); nlsDispStripTexOfs(c, 2, tex, kSlot); }, 0, 0, 0, 0},
      {"y -1700.5", [&] { first_at(k10, k1700_5 | kNeg); nlsDispStripTexBG(c, tex, kSlot); }, 0, 0, 0, 0},
      {"y 1700.5", [&] { first_at(k10, k1700_5); nlDispStripTexOfsTrnsl(c, 2, tex, kSlot); }, 0, 0, 0, 0},
      {"the last vertex far", [&] {
         first_at(k10, k16);
         c.st(tex + 3 * TexStripVertex::bytes, TexStripVertex::x, f(far));
         nlsDispStripTexTrnslBG(c, tex, kSlot);
       }, 0, 0, 1, 9},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    c.st_u32(brc_sym_DrawCount, r.entries);
    c.st_u32(brc_sym_ChunkUsed, r.fill);
    // Marks where the chunk and the next entry would go (at 1,200 entries that entry is the chunk
    // buffer's first quadword).
    const uint64_t mark = 0x5A5A5A5A00000000 | r.fill;
    c.st_u64(qword(r.fill), mark);
    c.st_u64(entry(int32_t(r.entries)), mark);
    c.st_u32(entry(int32_t(r.entries)) + 8, 0x77);
    const int16_t before = uses(kSlot);
    r.call();
    if (r.added != 0) {
      EXPECT_EQ(count(c), r.entries + r.added);
      EXPECT_EQ(used(c), r.fill + r.qwords);
      EXPECT_NE(c.ld_u64(qword(r.fill)), mark);
      EXPECT_EQ(c.ld(entry(int32_t(r.entries)), DrawEntry::first), r.fill);
      continue;
    }
    EXPECT_EQ(count(c), r.entries);
    EXPECT_EQ(used(c), r.fill);
    if (r.entries == 1200) {
      EXPECT_EQ(c.ld_u64(entry(1200)), mark) << "the chunk buffer's first quadword";
    } else {
      EXPECT_EQ(c.ld_u64(qword(r.fill)), mark);
      EXPECT_EQ(c.ld_u64(entry(int32_t(r.entries))), mark);
      EXPECT_EQ(c.ld_u32(entry(int32_t(r.entries)) + 8), 0x77u);
    }
    EXPECT_EQ(uses(kSlot), before) << "no texture asked for";
  }
}

// The open strip is opened only where its first two quadwords fit; a strip that would pass the
// buffer's last quadword is skipped, and nothing is written past the buffer.
TEST_F(Strip, OpenStripStaysInsideTheListAndBuffer) {
  four_strip_vertices(c);
  put(c, kVerts + 0x100, {strip_vertex{k0, k16, k1, 0xAA}, strip_vertex{k0, k16, k1, 0xAA},
                          strip_vertex{k0, k16, k1, 0xAA}, strip_vertex{k0, k16, k1, 0xAA},
                          strip_vertex{k0, k16, k1, 0xAA}, strip_vertex{k0, k16, k1, 0xAA},
                          strip_vertex{k0, k16, k1, 0xAA}, strip_vertex{k0, k16, k1, 0xAA},
                          strip_vertex{k0, k16, k1, 0xAA}, strip_vertex{k0, k16, k1, 0xAA}});
  c.st_u64(kJobfunc, 0x0B0B0B0B0B0B0B0B);
  const uint32_t refused[][2] = {{1200, 0}, {0, 15998}, {1200, 15998}};
  for (const auto& r : refused) {
    SCOPED_TRACE(std::to_string(r[0]) + " entries, fill " + std::to_string(r[1]));
    c.st_u32(brc_sym_DrawCount, r[0]);
    c.st_u32(brc_sym_ChunkUsed, r[1]);
    c.st_u32(row_addr(brc_sym_OpenStripCount), 99);
    c.st_u32(row_addr(brc_sym_OpenStripWrite), qword(5));
    const words_t buffer_before = draw_kit::words(c, qword(15990), kJobfunc + 8);
    const words_t head_before = draw_kit::words(c, qword(0), qword(2));
    nl1DispStripTrnsl(c, f(k1));
    EXPECT_EQ(c.ld_s32(row_addr(brc_sym_OpenStripCount)), 0) << "refused: no strip open";
    nl2DispStripTrnsl(c, 4, kVerts);
    nl3DispStripTrnsl(c);
    EXPECT_EQ(count(c), r[0]);
    EXPECT_EQ(used(c), r[1]);
    EXPECT_EQ(draw_kit::words(c, qword(15990), kJobfunc + 8), buffer_before);
    EXPECT_EQ(draw_kit::words(c, qword(0), qword(2)), head_before);
    EXPECT_EQ(c.ld_u32(row_addr(brc_sym_OpenStripWrite)), qword(5));
  }

  // From 15,980: 2 + 7 fit, a strip of 8 (11 quadwords) would reach 16,000 and is skipped, one of 7
  // (10 quadwords) ends the chunk at the last quadword.
  c.st_u32(brc_sym_DrawCount, 3);
  c.st_u32(brc_sym_ChunkUsed, 15980);
  nl1DispStripTrnsl(c, f(k2));
  nl2DispStripTrnsl(c, 4, kVerts);
  nl2DispStripTrnsl(c, 8, kVerts + 0x100);
  EXPECT_EQ(c.ld_s32(row_addr(brc_sym_OpenStripCount)), 9);
  nl2DispStripTrnsl(c, 7, kVerts + 0x100);
  nl3DispStripTrnsl(c);
  EXPECT_EQ(used(c), 15999u);
  expect_entry(3, k2, 15980, 19, -1);
  EXPECT_EQ(c.ld_u64(qword(15980 + 9)), 0x1000000000000001u) << "the third strip follows the first";
  EXPECT_EQ(c.ld_u64(qword(15980 + 11)), 0x2400000000000007u);
  EXPECT_EQ(c.ld_u64(kJobfunc), 0x0B0B0B0B0B0B0B0Bu);

  // Without an opening call nothing is appended or entered.
  SpriteInit(c);
  c.st_u32(row_addr(brc_sym_OpenStripCount), 0);
  nl2DispStripTrnsl(c, 4, kVerts);
  nl3DispStripTrnsl(c);
  EXPECT_EQ(count(c), 0u);
  EXPECT_EQ(used(c), 0u);
}

// ---- Palette forwarders -----------------------------------------------------------------------------

TEST_F(Strip, PaletteForwarders) {
  struct row {
    int32_t palette;
    uint64_t word;
  } rows[] = {
      {1, kOverride1},                // 8996 + 2
      {16, 0x3004680000000000},       // 8992 + 32
      {512, 0x3004E40000000000},      // 8992 + 1024
      {513, 0},
  };
  for (const row& r : rows) {
    nlDispStripSetPalette(c, r.palette);
    EXPECT_EQ(c.ld_u64(brc_sym_pal_override), r.word) << r.palette;
  }
  // Palette 3's entries start at 4 + 64 x 3 - 32 bytes into the CLUT staging; each 16-bit colour
  // (A1 R5 G5 B5) becomes a GS colour: each channel << 3, R in the low byte, A 0xFF.
  const uint32_t stage = row_addr(brc_sym_clut_stage);
  c.st_u16(kVerts, 0x801F);
  c.st_u16(kVerts + 2, 0x7C00);
  c.st_u32(stage + 172, 0xCAFE);
  nlSetPaletteData(c, 3, kVerts, 2);
  EXPECT_EQ(c.ld_u32(stage + 164), 0xFFF80000u);
  EXPECT_EQ(c.ld_u32(stage + 168), 0x000000F8u);
  EXPECT_EQ(c.ld_u32(stage + 172), 0xCAFEu);
}

}  // namespace strip_test
