// The draw list, proved by the chunks and entries the draw calls leave and the chain SpriteDisplay
// sends in packet 2.
#include "game/draw/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/frame.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/frame.h"
#include "game/draw/rows/textures.h"
#include "game/draw/textures.h"
#include "game/draw/meter.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/meter.h"
#include "game/system/userinfo.h"
#include "testing/host_kit.h"

namespace draw_list_test {

using words_t = std::vector<uint64_t>;

constexpr uint32_t kVerts = 0x900000;   // vertex arrays the tests pass
constexpr uint32_t kImages = 0xA00000;  // PXF images, 0x1000 apart
const uint32_t kSlots = brc_test::row_addr(brc_sym_pxf_slots);
constexpr uint64_t kNoTexture = ~uint64_t(0);

// EE singles by their bits.
constexpr ee_f32 f(uint32_t bits) { return ee_f32{bits}; }
constexpr uint32_t k1 = 0x3F800000, k2 = 0x40000000, k5 = 0x40A00000, k9 = 0x41100000, k16 = 0x41800000;
constexpr uint32_t kMinus1 = 0xBF800000, kNegZero = 0x80000000, kDenormal = 0x00000005;
constexpr uint32_t kMax = 0x7F7FFFFF, kInf = 0x7F800000, kNaN = 0x7FC00000;

// A Core with the packets, the meter and the texture manager ready, and an empty draw list.
void ready(brc_test::test_host& t) {
  Core& c = t.h.core;
  draw_kit::prepare(c);
  draw_kit::place_textures(t);
  MeterReset(c);
  PacketInit(c);
  PacketBegin(c);
  SpriteInit(c);
}

// A 32-bit 8x8 PXF image at kImages + 0x1000 k registered in `slot` and asked for once this field.
void texture(Core& c, int k, int32_t slot) {
  const uint32_t at = kImages + 0x1000 * uint32_t(k);
  c.st_u16(at, 0x0000);                // 32 bits a pixel, stored plain
  c.st_u16(at + 2, 8);
  c.st_u16(at + 4, 8);
  c.st_u16(at + 6, 3 << 12 | 64);      // TW 3, TBW 1
  c.st_u16(at + 8, 3 << 12 | 8);       // TH 3
  for (uint32_t i = 0; i < 256; ++i) c.st_u8(at + 16 + i, uint8_t(i * 7 + k));
  PXF_Entry(c, at, slot, -1, 0);
  PXF_SetTexture(c, slot);
}
// The TEX0 word PXF_SendTexture gives such a texture at GS block b: TBW 1, TW 3, TH 3, TCC.
constexpr uint64_t tex0_at(uint64_t b) { return b | 1 << 14 | 3 << 26 | uint64_t(3) << 30 | uint64_t(1) << 34; }

// One chain element of a sent packet.
struct chain_link {
  uint32_t id;  // the DMA tag's ID: 1 cnt, 4 refs, 7 end
  uint32_t addr;
  uint32_t qwc;
  bool operator==(const chain_link&) const = default;
};

// The chain packet 2 sent last, walked from its buffer's start to the end tag; `end` is where its
// closing quadwords end.
std::vector<chain_link> sent_chain(const Core& c, uint32_t* end = nullptr) {
  const uint32_t start = draw_kit::buffer_of(c, 2, uint32_t(draw_kit::index_of(c, 2) ^ 1));
  std::vector<chain_link> out;
  uint32_t p = start;
  for (;;) {
    const uint64_t tag = c.ld_u64(p);
    const chain_link l{uint32_t(tag >> 28 & 7), uint32_t(tag >> 32), uint32_t(tag & 0xFFFF)};
    out.push_back(l);
    if (l.id == 7 || out.size() > 20000) break;
    p += 16 + (l.id == 1 ? 16 * l.qwc : 0);
  }
  if (end) *end = p + 32;
  return out;
}
// The sent packet's words.
words_t sent_words(const Core& c) {
  uint32_t end = 0;
  sent_chain(c, &end);
  const uint32_t start = draw_kit::buffer_of(c, 2, uint32_t(draw_kit::index_of(c, 2) ^ 1));
  return draw_kit::words(c, start, end);
}
// Only the references into the chunk buffer, as (first quadword, quadwords).
std::vector<std::pair<uint32_t, uint32_t>> chunk_refs(const Core& c) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const chain_link& l : sent_chain(c))
    if (l.id == 4 && l.addr >= brc_sym_ChunkBuffer && l.addr < brc_sym_ChunkBuffer + 16 * CHUNK_QWORDS)
      out.push_back({(l.addr - brc_sym_ChunkBuffer) / 16, l.qwc});
  return out;
}

uint32_t entry(int32_t i) { return brc_sym_DrawList + DrawEntry::bytes * uint32_t(i); }
uint32_t count(const Core& c) { return c.ld_u32(brc_sym_DrawCount); }
uint32_t used(const Core& c) { return c.ld_u32(brc_sym_ChunkUsed); }

// One untextured one-vertex strip keyed by `key` (its chunk is 5 quadwords).
void keyed(Core& c, uint32_t key) {
  c.st(kVerts, StripVertex::z, f(key));
  nlcDispStripTrnsl(c, 1, kVerts);
}
// A textured chunk of 4 quadwords keyed by `key` whose TEX0 word was written as `own`, built the way
// the textured writers build theirs.
void textured(Core& c, uint32_t key, int32_t slot, uint64_t own) {
  const uint32_t at = draw_admit(c, 4);
  ASSERT_NE(at, 0u);
  for (uint32_t q = 0; q < 4; ++q) {
    c.st_u64(at + 16 * q, q == 1 ? own : 0xD00 + q);
    c.st_u64(at + 16 * q + 8, q == 1 ? GS_REG_TEX0_1 : 0);
  }
  draw_commit(c, 4, f(key), slot);
}

class DrawList : public ::testing::Test {
 protected:
  void SetUp() override { ready(t); }
  brc_test::test_host t;
  Core& c = t.h.core;
};

TEST_F(DrawList, SpriteInitEmptiesTheListAndSetsTheFieldsDefaults) {
  keyed(c, k1);
  SetBlendingMode(c, 1);
  c.st(kSlots + 40 * PxfSlot::bytes, PxfSlot::uses, int16_t(3));
  c.st(brc_sym_userinfo, UserInfo::picture_offset.at(0), 8);
  c.st(brc_sym_userinfo, UserInfo::picture_offset.at(1), -4);
  SpriteInit(c);
  EXPECT_EQ(count(c), 0u);
  EXPECT_EQ(used(c), 0u);
  EXPECT_EQ(c.ld_u64(brc_sym_BlendWord), 0x8000000044u);
  EXPECT_EQ(c.ld(kSlots + 40 * PxfSlot::bytes, PxfSlot::uses), 0) << "the texture manager's field starts";
  EXPECT_EQ(c.ld(brc_sym_graph_offset, ScreenOffset::x), 8);
  EXPECT_EQ(c.ld(brc_sym_graph_offset, ScreenOffset::y), -4);
  EXPECT_EQ(c.ld(brc_sym_graph_offset, ScreenOffset::dh), 443);
}

// Every vertex's colour and position, the blend word of the moment, the entry and the fill.
TEST_F(DrawList, TranslucentStripsWriteTheirChunkAndEntry) {
  keyed(c, k1);  // the next chunk starts at quadword 5
  SetBlendingMode(c, 1);
  const uint32_t v[3][4] = {{0x41200000, 0x41800000, 0x42C80000, 0x80FF8040},   // (10, 16) z 100
                            {0xC0400000, 0x43F08000, 0x3F800000, 0xFF000080},   // (-3, 481)
                            {0x3F7FFFFF, 0x41880000, 0x00000000, 0x01020304}};  // (0.99.., 17)
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t w = 0; w < 4; ++w) c.st_u32(kVerts + 16 * i + 4 * w, v[i][w]);

  // X = trunc(x)·16 + 0x6BF8, Y = trunc(y)·16 + 0x77F8, Z 1000.
  const uint64_t xyz0 = 0x3E800000000 | 0x78F8 << 16 | 0x6C98;
  const uint64_t xyz1 = 0x3E800000000 | uint64_t(0x77F8 + 481 * 16) << 16 | (0x6BF8 - 48);
  const uint64_t xyz2 = 0x3E800000000 | uint64_t(0x77F8 + 17 * 16) << 16 | 0x6BF8;
  const words_t head = {0x1000000000000002, 0xE, 0x8000000048, 0x42, 0x14C, 0, 0x2400000000000003, 0x51};
  struct row {
    void (*call)(Core&, int32_t, uint32_t);
    words_t colours;
  } rows[] = {
      {nlDispStripTrnsl, {0x404080FF, 0x80800000, 0x01040302}},  // R and B swapped, alpha (A + 1) >> 1
      {nlcDispStripTrnsl, {0x80FF8040, 0xFF000080, 0x01020304}},
  };
  uint32_t first = 5;
  for (const row& r : rows) {
    r.call(c, 3, kVerts);
    words_t want = head;
    const uint64_t xyz[3] = {xyz0, xyz1, xyz2};
    for (int i = 0; i < 3; ++i) {
      want.push_back(r.colours[i]);
      want.push_back(xyz[i]);
    }
    const uint32_t at = brc_sym_ChunkBuffer + 16 * first;
    EXPECT_EQ(draw_kit::words(c, at, at + 16 * 7), want);
    const uint32_t e = entry(int32_t(count(c) - 1));
    EXPECT_EQ(c.ld(e, DrawEntry::key).bits, 0x42C80000u) << "the first vertex's z";
    EXPECT_EQ(c.ld(e, DrawEntry::first), first);
    EXPECT_EQ(c.ld(e, DrawEntry::qwords), 7u);
    EXPECT_EQ(c.ld(e, DrawEntry::slot), -1);
    first += 7;
    EXPECT_EQ(used(c), first);
  }
  EXPECT_EQ(count(c), 3u);
}

TEST_F(DrawList, XYZ2WordsAreWholePixelsSignExtended) {
  struct row {
    uint32_t x, y;
    uint64_t want;
  } rows[] = {
      {0x00000000, k16, 0x3E878F86BF8},         // game (0, 16): the frame's first row
      {0x3F7FFFFF, 0x4185FFFF, 0x3E878F86BF8},  // (0.99.., 16.7..) truncate to the same pixel
      {0xBF7FFFFF, k16, 0x3E878F86BF8},         // -0.99.. truncates towards zero
      {0xC4D80000, k16, 0xFFFFFFFFFFFFFFF8},    // -1728: X = -8 covers the Y and Z fields
      {0x44200000, 0x43F00000, 0x3E895F893F8},  // (640, 480)
      {0x4F32D05E, 0x00000001, 0x3E877F86BE8},  // 3e9 saturates to 0x7FFFFFFF; a denormal y is 0
  };
  for (const row& r : rows)
    EXPECT_EQ(draw_xyz2(f(r.x), f(r.y)), r.want) << std::hex << r.x << ", " << r.y;
  // UV: 1/16 texel, U of exactly 0x4000 kept inside the texture, V not.
  EXPECT_EQ(draw_uv(f(0x44800000), f(0x44800000)), 0x40003FFFu);  // (1024, 1024)
  EXPECT_EQ(draw_uv(f(0x3FC00000), f(0xBF800000)), 0xFFFFFFFFFFF00018u);  // (1.5, -1): V -16 extends
}

// The UV conversion scales by 16 without a multiply: for every sign and exponent (zeros, denormals,
// exponent 255, the saturation edge), the same integer as the EE's multiply then convert.
TEST(DrawUv, SixteenthsAsTheEEMultiplyGivesThem) {
  const uint32_t fractions[] = {0, 1, 0x400000, 0x7FFFFF, 0x2AAAAA, 0x555555};
  for (uint32_t sign : {0u, 0x80000000u})
    for (uint32_t e = 0; e < 256; ++e)
      for (uint32_t m : fractions) {
        const ee_f32 x{sign | e << 23 | m};
        ASSERT_EQ(draw_cvt_times16(x), ee_fpu_cvt_w_s(x * ee_f32{0x41800000})) << std::hex << x.bits;
      }
  EXPECT_EQ(draw_uv(ee_f32{0x4CFFFFFF}, ee_f32{0x4D000000}), 0x7FFFFFFFFF80u)
      << "u just under 2^27 gives 0x7FFFFF80, v of 2^27 saturates to 0x7FFFFFFF";
}

TEST_F(DrawList, ColourConversions) {
  struct row {
    uint32_t in, conv, conv2, conv_g;
  } rows[] = {
      {0x80FF8040, 0x4020407F, 0x404080FF, 0x401C3972},
      {0xFFFFFFFF, 0x807F7F7F, 0x80FFFFFF, 0x80727272},  // alpha 255 gives 128, channels at most 114
      {0xFE010203, 0x7F010100, 0x7F030201, 0x7F010000},
      {0x01000000, 0x01000000, 0x01000000, 0x01000000},  // alpha 1 gives 1: the half taken upwards
      {0x00000000, 0, 0, 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(RGBConv(c, r.in), r.conv) << std::hex << r.in;
    EXPECT_EQ(RGBConv2(c, r.in), r.conv2) << std::hex << r.in;
    EXPECT_EQ(RGBConvG(c, r.in), r.conv_g) << std::hex << r.in;
  }
  EXPECT_EQ(RGBConvOfs(c, 0xFF000000, 0x00FF8040), 0x8020407Fu) << "the second word's channels halved";
  EXPECT_EQ(RGBConvOfs(c, 0x00123456, 0xFFFFFFFF), 0x007F7F7Fu) << "the first word's alpha";
}

TEST_F(DrawList, BlendingModes) {
  struct row {
    int32_t mode;
    uint64_t word;
  } rows[] = {
      {0, 0x8000000044}, {1, 0x8000000048}, {2, 0x8000000022}, {3, 0x8000000026}, {4, 0x8000000044},
      {-1, 0x8000000044}, {0x10001, 0x8000000048}, {0x10002, 0x8000000022}, {0x10000, 0x8000000044},
  };
  for (const row& r : rows) {
    SetBlendingMode(c, 2);
    SetBlendingMode(c, r.mode);
    EXPECT_EQ(c.ld_u64(brc_sym_BlendWord), r.word) << "mode " << r.mode;
  }
}

// A call is taken while the list has an entry free and the fill stays at 15,999 or less; a refused
// call writes nothing at all.
TEST_F(DrawList, AdmissionLimits) {
  struct row {
    uint32_t entries, fill;
    int32_t n;
    bool taken;
  } rows[] = {
      {1199, 0, 4, true},     {1200, 0, 4, false},     {1200, 0, 0, false},
      {0, 15991, 4, true},    {0, 15992, 4, false},    {0, 15995, 0, true},
      {0, 15996, 0, false},   {1199, 15991, 4, true},  {0, 0, 15995, true},
      {0, 0, 15996, false},   {0, 0, 0x7FFFFFFE, false},
  };
  for (const row& r : rows) {
    for (auto call : {nlDispStripTrnsl, nlcDispStripTrnsl}) {
      c.st_u32(brc_sym_DrawCount, r.entries);
      c.st_u32(brc_sym_ChunkUsed, r.fill);
      const uint32_t at = brc_sym_ChunkBuffer + 16 * r.fill;
      const uint64_t mark = 0x5A5A5A5A00000000 | r.fill;
      c.st_u64(at, mark);
      const int32_t next = int32_t(r.entries < 1200 ? r.entries : 1199);
      c.st(entry(next), DrawEntry::slot, 77);
      const uint32_t q = uint32_t(r.n) + 4;
      call(c, r.n, kVerts);
      const std::string what = std::to_string(r.entries) + " entries, fill " + std::to_string(r.fill);
      if (r.taken) {
        EXPECT_EQ(count(c), r.entries + 1) << what;
        EXPECT_EQ(used(c), r.fill + q) << what;
        EXPECT_EQ(c.ld_u64(at), 0x1000000000000002u) << what;
        EXPECT_EQ(c.ld(entry(int32_t(r.entries)), DrawEntry::slot), -1) << what;
      } else {
        EXPECT_EQ(count(c), r.entries) << what;
        EXPECT_EQ(used(c), r.fill) << what;
        EXPECT_EQ(c.ld_u64(at), mark) << what;
        EXPECT_EQ(c.ld(entry(next), DrawEntry::slot), 77) << what;
      }
    }
    // CheckSpriteBuffer asks the same of a chunk of n + 4 quadwords.
    c.st_u32(brc_sym_DrawCount, r.entries);
    c.st_u32(brc_sym_ChunkUsed, r.fill);
    if (r.n < 20000) {
      EXPECT_EQ(CheckSpriteBuffer(c, r.n + 4), r.taken ? 0 : 1) << r.entries << ", " << r.fill;
    }
  }
}

// Keys 5, 9, 9 draw the second, the third, then the first; keys not above 0.0 (zero, negative, a
// denormal) are never drawn but keep their place; exponent 255 is MAX, whatever its fraction.
TEST_F(DrawList, SendsByFallingKeyEqualKeysInListOrder) {
  struct row {
    std::vector<uint32_t> keys;
    std::vector<uint32_t> order;
  } rows[] = {
      {{k5, k9, k9}, {1, 2, 0}},
      {{0, k2, kMinus1, kNegZero, kDenormal, k1}, {1, 5}},
      {{k1, kMax, kInf, k9, kNaN}, {1, 2, 4, 3, 0}},
      {{k1, k1, k2, k1}, {2, 0, 1, 3}},
  };
  for (const row& r : rows) {
    SpriteInit(c);
    for (uint32_t k : r.keys) keyed(c, k);
    EXPECT_EQ(used(c), 5 * r.keys.size()) << "every call holds its space";
    SpriteDisplay(c);
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t i : r.order) want.push_back({5 * i, 5});
    EXPECT_EQ(chunk_refs(c), want);
    for (size_t i = 0; i < r.keys.size(); ++i) {
      const bool drawn = std::find(r.order.begin(), r.order.end(), i) != r.order.end();
      EXPECT_EQ(c.ld(entry(int32_t(i)), DrawEntry::key).bits, drawn ? 0u : r.keys[i]) << "entry " << i;
    }
    EXPECT_EQ(count(c), r.keys.size()) << "the list stays until the next field";
  }
}

TEST_F(DrawList, MarksTheMeterAroundTheUploadsAndTheSend) {
  MeterColorChange(c, 0x00FF00);
  keyed(c, k1);
  SpriteDisplay(c);
  const uint32_t marks = core_addr(c, brc_sym_meter_marks);
  EXPECT_EQ(c.ld_s32(brc_sym_meter_count), 4);
  EXPECT_EQ(c.ld(marks, MeterMarks::colour.at(2)), 0xFF0000u);
  EXPECT_EQ(c.ld(marks, MeterMarks::colour.at(3)), 0xFFFFFFu);
  EXPECT_EQ(c.ld(marks, MeterMarks::colour.at(4)), 0x00FF00u) << "the colour before comes back";
}

TEST_F(DrawList, AnEmptyListSendsMarksAndUploadsNothing) {
  texture(c, 0, 40);
  const uint32_t write = draw_kit::write_of(c, 2);
  const int32_t index = draw_kit::index_of(c, 2);
  SpriteDisplay(c);
  EXPECT_EQ(draw_kit::write_of(c, 2), write);
  EXPECT_EQ(draw_kit::index_of(c, 2), index) << "packet 2 was not sent";
  EXPECT_EQ(c.ld_s32(brc_sym_meter_count), 0);
  EXPECT_EQ(c.ld(kSlots + 40 * PxfSlot::bytes, PxfSlot::uses), 1) << "no texture transfer ran";
  EXPECT_EQ(c.ld(kSlots + 40 * PxfSlot::bytes, PxfSlot::area_offset), -1);
}

// A textured chunk's TEX0 word: 0 takes the slot's value whole; a palette's fields written into it
// (bits 37..63) stay and gain the slot's bits 0..36. A slot that cannot be drawn leaves its entry
// unsent (its key still 0) and its chunk as it was.
TEST_F(DrawList, TexturedChunksGetTheirSlotsTexture) {
  texture(c, 0, 40);
  texture(c, 1, 41);
  const uint64_t clut = uint64_t(0x3F) << 37 | 0x3000000000000000;
  textured(c, k2, 40, 0);
  textured(c, k1, 41, clut | 0x7);
  textured(c, k5, 42, 0x1234);  // slot 42 holds no texture
  textured(c, k9, 40, clut);    // drawn first: uploads slot 40
  SpriteDisplay(c);

  const uint64_t t40 = tex0_at(PXF_GS_FIRST), t41 = tex0_at(PXF_GS_FIRST + 8);  // after 8 blocks
  EXPECT_EQ(c.ld_u64(brc_sym_ChunkBuffer + 16 * 1), t40);
  EXPECT_EQ(c.ld_u64(brc_sym_ChunkBuffer + 16 * 5), clut | t41 | 0x7);
  EXPECT_EQ(c.ld_u64(brc_sym_ChunkBuffer + 16 * 9), 0x1234u);
  EXPECT_EQ(c.ld_u64(brc_sym_ChunkBuffer + 16 * 13), clut | t40);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(c.ld(entry(i), DrawEntry::key).bits, 0u) << "entry " << i;

  // Each slot's upload (a cnt tag of the transfer, the texels, the flush) before its first chunk.
  const uint32_t texels40 = kImages + 16, texels41 = kImages + 0x1000 + 16;
  const std::vector<chain_link> want = {
      {1, 0, 6}, {4, texels40, 16}, {1, 0, 2}, {4, brc_sym_ChunkBuffer + 16 * 12, 4},
      {4, brc_sym_ChunkBuffer, 4},
      {1, 0, 6}, {4, texels41, 16}, {1, 0, 2}, {4, brc_sym_ChunkBuffer + 16 * 4, 4},
      {7, 0, 1},
  };
  EXPECT_EQ(sent_chain(c), want);
}

// ---- The sort against the scan ---------------------------------------------------------------------

// SpriteDisplay's order as its description gives it: scan for the first largest key above 0.0, draw
// it and every later entry of an equal key, again until none is left.
void scan_draw(Core& c, uint32_t e) {
  c.st(e, DrawEntry::key, f(0));
  const uint32_t chunk = brc_sym_ChunkBuffer + 16 * uint32_t(c.ld(e, DrawEntry::first));
  const int32_t bytes = 16 * int32_t(c.ld(e, DrawEntry::qwords));
  const int32_t slot = c.ld(e, DrawEntry::slot);
  if (slot >= 0) {
    const uint64_t r = PXF_SendTexture(c, slot);
    if (r == kNoTexture) return;
    const uint64_t t = c.ld_u64(chunk + 16);
    c.st_u64(chunk + 16, t == 0 ? r : t | (r & 0x1FFFFFFFFF));
  }
  PacketDmaTagRefs(c, 2, chunk, bytes);
}
void scan_display(Core& c) {
  const int32_t n = c.ld_s32(brc_sym_DrawCount);
  if (n == 0) return;
  const uint32_t before = MeterColorChange(c, 0xFF0000);
  PXF_Transfer(c);
  MeterColorChange(c, 0xFFFFFF);
  for (int32_t round = 0; round < n; ++round) {
    int32_t best = -1;
    ee_f32 best_key = f(0);
    for (int32_t i = 0; i < n; ++i)
      if (c.ld(entry(i), DrawEntry::key) > best_key) best = i, best_key = c.ld(entry(i), DrawEntry::key);
    if (best < 0) break;
    scan_draw(c, entry(best));
    for (int32_t i = best + 1; i < n; ++i)
      if (c.ld(entry(i), DrawEntry::key) == best_key) scan_draw(c, entry(i));
  }
  PacketSendNow(c, 2);
  MeterColorChange(c, before);
}

TEST(DrawListOrder, AFullListWithRepeatedKeysSendsWhatTheScanSends) {
  brc_test::test_host a, b;
  ready(a);
  ready(b);
  // Few distinct keys, so that most repeat, with every kind a key can be; a quarter textured, some
  // of their slots without a texture.
  const uint32_t keys[] = {k1, k2, k5, k9, 0x3F800001, kMax, kInf, kNaN, 0x7F800001, 0, kNegZero, kMinus1, kDenormal,
                           0x00800000};
  for (brc_test::test_host* t : {&a, &b}) {
    Core& c = t->h.core;
    texture(c, 0, 40);
    texture(c, 1, 41);
    std::mt19937 rng(35);
    for (int i = 0; i < DRAW_LIST_ENTRIES; ++i) {
      const uint32_t key = keys[rng() % std::size(keys)];
      if (rng() % 4 == 0) {
        const int32_t slot = 40 + int32_t(rng() % 3);
        textured(c, key, slot, rng() % 2 ? 0 : uint64_t(rng()) << 37 | rng() % 16);
      } else {
        keyed(c, key);
      }
    }
    ASSERT_EQ(count(c), uint32_t(DRAW_LIST_ENTRIES));
  }
  SpriteDisplay(a.h.core);
  scan_display(b.h.core);
  const Core& x = a.h.core;
  const Core& y = b.h.core;
  EXPECT_GT(chunk_refs(x).size(), 600u);
  EXPECT_EQ(sent_chain(x), sent_chain(y));
  EXPECT_EQ(sent_words(x), sent_words(y)) << "the sent packet's bytes";
  EXPECT_EQ(draw_kit::words(x, brc_sym_DrawList, brc_sym_DrawList + 12 * 1200),
            draw_kit::words(y, brc_sym_DrawList, brc_sym_DrawList + 12 * 1200))
      << "the keys left";
  EXPECT_EQ(draw_kit::words(x, brc_sym_ChunkBuffer, brc_sym_ChunkBuffer + 16 * used(x)),
            draw_kit::words(y, brc_sym_ChunkBuffer, brc_sym_ChunkBuffer + 16 * used(y)))
      << "the TEX0 words completed";
  EXPECT_EQ(draw_kit::words(x, kSlots, kSlots + 48 * PxfSlot::bytes),
            draw_kit::words(y, kSlots, kSlots + 48 * PxfSlot::bytes))
      << "the slots";
  const uint32_t m = core_addr(a.h.core, brc_sym_meter_marks);
  EXPECT_EQ(draw_kit::words(x, m, m + 0x800), draw_kit::words(y, m, m + 0x800));
}

}  // namespace draw_list_test
