// The textured strips, proved by the chunks and entries they leave in the draw list (every quadword
// worked out from the vertex words by hand), by what a refused call leaves untouched, and by the
// block g_strip_init takes from the work areas.
#include "game/draw/strip_tex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/textures.h"
#include "game/system/heap.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"

namespace strip_tex_test {

using words_t = std::vector<uint64_t>;

constexpr uint32_t kVerts = 0x900000;
constexpr uint32_t kImage = 0xA00000;
constexpr int32_t kSlot = 40;       // a 64 x 32 texture of 32-bit texels
constexpr int32_t kEmptySlot = 41;  // never registered
constexpr uint32_t kKey = 0x42C80000;  // 100.0

// The vertex words a test writes: x, y, z, u, v, colour, offset colour (word +12 is left alone).
struct vertex {
  uint32_t x, y, z, u, v, colour, offset;
};

// Three vertices that exercise every conversion:
//  0: x 2.9 (whole pixels: X 0x6C18), y 16 (the frame's first row), u = v = 1024.0 (U 0x4000 is
//     written 0x3FFF, V 0x4000 stays), white (halved 0x7F, alpha 0x80; dimmed 114).
//  1: x 2.0 (the same X), y -3.5 (-3), u -1.0 (U -16 sign-extends over V), alpha 0x80 red.
//  2: x -1.5 (-1), y 481, u 0.5, v 2.25, a colour whose low bits show the halving.
constexpr vertex kThree[3] = {
    {0x4039999A, 0x41800000, kKey, 0x44800000, 0x44800000, 0xFFFFFFFF, 0x00FF8040},
    {0x40000000, 0xC0600000, 0x40A00000, 0xBF800000, 0x40000000, 0x80FF0000, 0xAB000000},
    {0xBFC00000, 0x43F08000, 0x3F800000, 0x3F000000, 0x40100000, 0x01020304, 0x00FEFDFC},
};
// The same as fractions of the 64 x 32 texture: 16.0 x 64 x 16 = 0x4000 (written 0x3FFF), v 0.5 -> 0x100;
// u 0.25 -> 0x100, v 1.0 -> 0x200; u 1/64 -> 0x10, v 1/32 -> 0x10.
constexpr uint32_t kFractionUV[3][2] = {
    {0x41800000, 0x3F000000}, {0x3E800000, 0x3F800000}, {0x3C800000, 0x3D000000}};

// XYZ2 of the three: X = trunc(x) x 16 + 0x6BF8, Y = trunc(y) x 16 + 0x77F8, Z 1000.
constexpr uint64_t kXYZ[3] = {0x3E878F86C18, 0x3E877C86C18, 0x3E896086BE8};
constexpr uint64_t kTexelUV[3] = {0x40003FFF, 0xFFFFFFFFFFFFFFF0, 0x240008};
constexpr uint64_t kFracUV[3] = {0x01003FFF, 0x02000100, 0x00100010};
constexpr uint64_t kHalved[3] = {0x807F7F7F, 0x4000007F, 0x01020101};
constexpr uint64_t kDimmed[3] = {0x80727272, 0x40000072, 0x01010100};
constexpr uint64_t kFlash[3] = {0x8020407F, 0x40000000, 0x017E7E7F};  // offset colour halved, own alpha

constexpr uint64_t kSubtract = 0x8000000026;  // the blend word the tests set (mode 3)

void put(Core& c, uint32_t at, const vertex& v) {
  const uint32_t w[8] = {v.x, v.y, v.z, 0x5A5A5A5A, v.u, v.v, v.colour, v.offset};
  for (uint32_t i = 0; i < 8; ++i) c.st_u32(at + 4 * i, w[i]);
}

// One chunk of n vertices as the table's columns give it.
words_t chunk(uint64_t tex0, uint64_t alpha, uint64_t prim, const uint64_t* rgba, const uint64_t* uv, int n) {
  words_t w = {0x1000000000000000 | uint64_t(3 * n + 3), 0xE, tex0, 0x06, alpha, 0x42, prim, 0x00};
  for (int i = 0; i < n; ++i) {
    for (uint64_t x : {rgba[i], uint64_t(0x01), uv[i], uint64_t(0x03), kXYZ[i], uint64_t(0x05)}) w.push_back(x);
  }
  return w;
}

class StripTex : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::ready_list(t, c);
    draw_kit::plain_image(c, kImage, 6, 5);  // 64 x 32
    PXF_Entry(c, kImage, kSlot, -1, 0);
    SetBlendingMode(c, 3);
    for (uint32_t i = 0; i < 3; ++i) put(c, kVerts + 32 * i, kThree[i]);
  }
  uint32_t count() { return c.ld_u32(brc_sym_DrawCount); }
  uint32_t used() { return c.ld_u32(brc_sym_ChunkUsed); }
  int16_t uses(int32_t slot) { return c.ld(pxf_slot_at(c, slot), PxfSlot::uses); }
  words_t at_qword(uint32_t first, uint32_t qwords) {
    const uint32_t a = brc_sym_ChunkBuffer + 16 * first;
    return draw_kit::words(c, a, a + 16 * qwords);
  }
  void expect_entry(int32_t i, uint32_t first, uint32_t qwords, const std::string& what) {
    const uint32_t e = brc_sym_DrawList + DrawEntry::bytes * uint32_t(i);
    EXPECT_EQ(c.ld(e, DrawEntry::key).bits, kKey) << what;
    EXPECT_EQ(c.ld(e, DrawEntry::first), first) << what;
    EXPECT_EQ(c.ld(e, DrawEntry::qwords), qwords) << what;
    EXPECT_EQ(c.ld(e, DrawEntry::slot), kSlot) << what;
  }

  brc_test::test_host t;
  Core& c = t.h.core;
};

// Every emitter on the same three vertices, one after the other in one list: chunk words, entries and
// the fill.
TEST_F(StripTex, ChunksAndEntriesOfEveryEmitter) {
  struct row {
    const char* what;
    void (*call)(Core&, int32_t, uint32_t, int32_t);
    bool fractions;
    uint64_t palette_word;  // the next-palette word PXF_SetTexture hands out (0: the slot's own, none)
    std::vector<words_t> chunks;
  };
  // The palette word of palette 1: (8996 + 2) << 37 with the load bits; and one with low bits set,
  // which the flash pass must drop in favour of the white palette's.
  const uint64_t pal1 = 0x300464C000000000, odd = 0x123456789ABCDEF0;
  const row rows[] = {
      {"texels", nlsDispStripTexTrnsl, false, 0, {chunk(0, kSubtract, 0x15C, kHalved, kTexelUV, 3)}},
      {"texels, forwarded", nlsDispStripTex, false, 0, {chunk(0, kSubtract, 0x15C, kHalved, kTexelUV, 3)}},
      {"fractions", nlDispStripTexTrnsl, true, pal1, {chunk(pal1, kSubtract, 0x15C, kHalved, kFracUV, 3)}},
      {"two passes",
       nlsDispStripTexOfsTrnsl,
       false,
       odd,
       {chunk(odd, kSubtract, 0x15C, kDimmed, kTexelUV, 3),
        chunk(0x30146C189ABCDEF0, 0x8000000048, 0x15C, kFlash, kTexelUV, 3)}},
  };
  uint32_t first = 0;
  int32_t entry = 0;
  int16_t want_uses = 0;
  for (const row& r : rows) {
    for (uint32_t i = 0; i < 3; ++i) {
      c.st(kVerts + 32 * i, TexStripVertex::u, ee_f32{r.fractions ? kFractionUV[i][0] : kThree[i].u});
      c.st(kVerts + 32 * i, TexStripVertex::v, ee_f32{r.fractions ? kFractionUV[i][1] : kThree[i].v});
    }
    c.st_u64(core_addr(c, brc_sym_pal_override), r.palette_word);
    r.call(c, 3, kVerts, kSlot);
    ++want_uses;
    for (const words_t& want : r.chunks) {
      EXPECT_EQ(at_qword(first, 13), want) << r.what << ", entry " << entry;
      expect_entry(entry, first, 13, r.what);
      first += 13;
      ++entry;
    }
    EXPECT_EQ(used(), first) << r.what;
    EXPECT_EQ(count(), uint32_t(entry)) << r.what;
    EXPECT_EQ(uses(kSlot), want_uses) << r.what << ": one use a call, also for two passes";
  }
  EXPECT_EQ(c.ld_u32(kVerts + 12), 0x5A5A5A5Au) << "the vertices are only read";
}

// No vertices: the chunk is the four head quadwords, keyed by the z word of the array's first record.
TEST_F(StripTex, NoVerticesGiveTheHeadAlone) {
  nlsDispStripTexTrnsl(c, 0, kVerts, kSlot);
  EXPECT_EQ(at_qword(0, 4), (words_t{0x1000000000000003, 0xE, 0, 0x06, kSubtract, 0x42, 0x15C, 0}));
  expect_entry(0, 0, 4, "n = 0");
  EXPECT_EQ(used(), 4u);
  nlsDispStripTexOfsTrnsl(c, 0, kVerts, kSlot);
  EXPECT_EQ(at_qword(8, 4), (words_t{0x1000000000000003, 0xE, TEX0_WHITE_PALETTE, 0x06, 0x8000000048, 0x42, 0x15C, 0}));
  EXPECT_EQ(used(), 12u);
  EXPECT_EQ(count(), 3u);
}

// Admission and the first vertex's range. A refused call leaves the list, the chunk buffer, the word
// after it and the slot's use count as they were; an accepted one adds its chunks and entries.
TEST_F(StripTex, AdmissionAndRange) {
  constexpr uint32_t k1700 = 0x44D48000, k1700_5 = 0x44D49000, kFar = 0x4E6E6B28;  // 1e9
  struct row {
    const char* what;
    void (*call)(Core&, int32_t, uint32_t, int32_t);
    int32_t n, count, fill;
    uint32_t x, y;
    int32_t slot;
    int32_t added_qwords, added_entries;  // 0, 0: refused
  };
  const auto one = nlsDispStripTexTrnsl, two = nlsDispStripTexOfsTrnsl, frac = nlDispStripTexTrnsl;
  const row rows[] = {
      {"1,199 entries", one, 3, 1199, 0, k1700, k1700, kSlot, 13, 1},
      {"1,200 entries", one, 3, 1200, 0, 0, 0, kSlot, 0, 0},
      {"fractions at 1,200 entries", frac, 3, 1200, 0, 0, 0, kSlot, 0, 0},
      {"fill 15,983 + 16", one, 4, 0, 15983, 0, 0, kSlot, 16, 1},
      {"fill 15,984 + 16", one, 4, 0, 15984, 0, 0, kSlot, 0, 0},
      {"two passes, fill 15,967 + 32", two, 4, 0, 15967, 0, 0, kSlot, 32, 2},
      {"two passes, fill 15,968 + 32", two, 4, 0, 15968, 0, 0, kSlot, 0, 0},
      {"two passes, 1,198 entries", two, 1, 1198, 0, 0, 0, kSlot, 14, 2},
      {"two passes, 1,199 entries: no room for the second entry", two, 1, 1199, 0, 0, 0, kSlot, 0, 0},
      {"x 1700.0, y -1700.0", one, 1, 0, 0, k1700, k1700 | 0x80000000, kSlot, 7, 1},
      {"x 1700.5", one, 1, 0, 0, k1700_5, 0, kSlot, 0, 0},
      {"x -1700.5", one, 1, 0, 0, k1700_5 | 0x80000000, 0, kSlot, 0, 0},
      {"y 1700.5", two, 1, 0, 0, 0, k1700_5, kSlot, 0, 0},
      {"y -1700.5, fractions", frac, 1, 0, 0, 0, k1700_5 | 0x80000000, kSlot, 0, 0},
      {"x a NaN pattern, read as MAX", one, 1, 0, 0, 0x7FC00000, 0, kSlot, 0, 0},
      {"y minus infinity, read as -MAX", one, 1, 0, 0, 0, 0xFF800000, kSlot, 0, 0},
      {"denormals, read as 0", one, 1, 0, 0, 0x80000001, 0x007FFFFF, kSlot, 7, 1},
      {"a negative count", one, -1, 0, 0, 0, 0, kSlot, 0, 0},
      {"a count no buffer holds", two, 0x7FFFFFFF, 0, 0, 0, 0, kSlot, 0, 0},
      {"a slot without texture", one, 3, 0, 0, 0, 0, kEmptySlot, 0, 0},
  };
  // The list, the chunk buffer, the word after.
  constexpr uint32_t kFrom = brc_sym_DrawList, kTo = brc_sym_jobfunc + 16;
  for (const row& r : rows) {
    SpriteInit(c);
    for (uint32_t a = kFrom; a < kTo; a += 4) c.st_u32(a, 0xC0DE0000 + (a >> 4));
    c.st_u32(brc_sym_DrawCount, uint32_t(r.count));
    c.st_u32(brc_sym_ChunkUsed, uint32_t(r.fill));
    put(c, kVerts, {r.x, r.y, kKey, 0, 0, 0xFFFFFFFF, 0});
    put(c, kVerts + 32, {kFar, kFar | 0x80000000, 0, 0, 0, 0, 0});  // only the first vertex is tested
    const int16_t before = uses(kSlot);
    std::vector<uint8_t> was(t.h.mem + kFrom, t.h.mem + kTo);
    r.call(c, r.n, kVerts, r.slot);
    EXPECT_EQ(count(), uint32_t(r.count + r.added_entries)) << r.what;
    EXPECT_EQ(used(), uint32_t(r.fill + r.added_qwords)) << r.what;
    EXPECT_EQ(uses(kSlot), before + (r.added_entries > 0 ? 1 : 0)) << r.what;
    if (r.added_entries == 0) {
      EXPECT_EQ(std::memcmp(was.data(), t.h.mem + kFrom, was.size()), 0) << r.what << ": something was written";
    } else {
      const uint32_t e = brc_sym_DrawList + DrawEntry::bytes * uint32_t(r.count + r.added_entries - 1);
      EXPECT_EQ(c.ld(e, DrawEntry::first), uint32_t(r.fill + r.added_qwords / r.added_entries * (r.added_entries - 1)))
          << r.what;
      EXPECT_EQ(c.ld_u32(brc_sym_jobfunc), 0xC0DE0000u + (brc_sym_jobfunc >> 4))
          << r.what << ": the word after the buffer";
    }
  }
  EXPECT_EQ(c.ld_u64(pxf_slot_at(c, kEmptySlot)), PXF_TEX0_NO_SOURCE) << "the texture manager's own refusal";
}

// g_strip_init takes 1,024 bytes from the scratchpad while it has room, else from the main arena, and
// keeps the address, or 0 when neither has room.
TEST(StripTexInit, Vertex03WorkFromTheWorkAreas) {
  brc_test::test_core t;
  Core& c = t.c;
  const uint32_t state = t.place(brc_sym_HeapState);
  const uint32_t ptr = t.place(brc_sym_Vertex03Work_ptr);
  struct row {
    const char* what;
    uint32_t scratch, current, end;
    uint32_t want, scratch_after, current_after;
  };
  const row rows[] = {
      {"scratchpad room", 0x70000100, 0x800000, 0x830000, 0x70000100, 0x70000500, 0x800000},
      {"exactly the scratchpad's rest", 0x70003C00, 0x800000, 0x830000, 0x70003C00, 0x70004000, 0x800000},
      {"scratchpad full", 0x70003C10, 0x800000, 0x830000, 0x800000, 0x70003C10, 0x800400},
      {"both full", 0x70003C10, 0x82FC10, 0x830000, 0, 0x70003C10, 0x82FC10},
  };
  for (const row& r : rows) {
    c.st(state, HeapState::base, 0x800000u);
    c.st(state, HeapState::current, r.current);
    c.st(state, HeapState::end, r.end);
    c.st(state, HeapState::scratch, r.scratch);
    c.st_u32(ptr, 0xFFFFFFFF);
    g_strip_init(c);
    EXPECT_EQ(c.ld_u32(ptr), r.want) << r.what;
    EXPECT_EQ(c.ld(state, HeapState::scratch), r.scratch_after) << r.what;
    EXPECT_EQ(c.ld(state, HeapState::current), r.current_after) << r.what;
  }
}

}  // namespace strip_tex_test
