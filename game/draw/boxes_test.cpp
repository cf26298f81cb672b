// Boxes, frames and lines, proved by the chunks and entries they leave in the draw list: every vertex's
// GS colour and position in strip order, the blend word of the moment, and one entry per strip.
#include "game/draw/boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/frame.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/frame.h"
#include "testing/core_kit.h"

namespace boxes_test {

using words_t = std::vector<uint64_t>;

// Whole-pixel singles the tests place boxes at.
constexpr ee_f32 k0{0x00000000}, k1{0x3F800000}, k2{0x40000000}, k3{0x40400000}, k4{0x40800000};
constexpr ee_f32 k5{0x40A00000}, k6{0x40C00000}, k7{0x40E00000}, k8{0x41000000}, k10{0x41200000};
constexpr ee_f32 k20{0x41A00000}, k30{0x41F00000}, k40{0x42200000};
constexpr ee_f32 kDepth{0x42C80000};  // 100.0
constexpr uint64_t kBlend = 0x8000000026;  // the subtractive mode, so the word cannot be a default

// The XYZ2 word of a whole game pixel: X = 16x + 0x6BF8, Y = 16y + 0x77F8, Z = 1000 in bits 32-63.
constexpr uint64_t px(int64_t x, int64_t y) {
  return uint64_t(1000) << 32 | uint64_t(0x77F8 + 16 * y) << 16 | uint64_t(0x6BF8 + 16 * x);
}

struct vtx {
  uint32_t rgbaq;  // the GS colour word
  uint64_t xyz2;
};

// The 8-quadword chunk of a 4-vertex untextured strip with this ALPHA_1 word.
words_t strip_chunk(uint64_t alpha, const std::vector<vtx>& v) {
  words_t w = {0x1000000000000002, 0xE, alpha, 0x42, 0x14C, 0, 0x2400000000000004, 0x51};
  for (const vtx& x : v) {
    w.push_back(x.rgbaq);
    w.push_back(x.xyz2);
  }
  return w;
}

class Boxes : public ::testing::Test {
 protected:
  void SetUp() override {
    c.st_u32(brc_sym_DrawCount, 0);
    c.st_u32(brc_sym_ChunkUsed, 0);
    c.st_u64(brc_sym_BlendWord, kBlend);
  }
  uint32_t count() { return c.ld_u32(brc_sym_DrawCount); }
  uint32_t used() { return c.ld_u32(brc_sym_ChunkUsed); }
  uint32_t entry(uint32_t i) { return brc_sym_DrawList + DrawEntry::bytes * i; }
  words_t chunk(uint32_t first, uint32_t qwords) {
    words_t out;
    for (uint32_t a = brc_sym_ChunkBuffer + 16 * first; a < brc_sym_ChunkBuffer + 16 * (first + qwords); a += 8)
      out.push_back(c.ld_u64(a));
    return out;
  }
  // Entry i holds a 4-vertex strip keyed by `key` at quadword 8i.
  void expect_entry(uint32_t i, uint32_t key) {
    EXPECT_EQ(c.ld(entry(i), DrawEntry::key).bits, key) << "entry " << i;
    EXPECT_EQ(c.ld(entry(i), DrawEntry::first), 8 * i) << "entry " << i;
    EXPECT_EQ(c.ld(entry(i), DrawEntry::qwords), 8u) << "entry " << i;
    EXPECT_EQ(c.ld(entry(i), DrawEntry::slot), -1) << "entry " << i;
  }

  brc_test::test_core t;
  Core& c = t.c;
};

// Each single-strip shape: its four vertices in strip order with their GS colours, one entry keyed by
// the depth. Colours: 0x80FF8040 is GS 0x404080FF (red and blue exchanged, alpha (0x80 + 1) >> 1).
TEST_F(Boxes, OneStripShapes) {
  constexpr uint32_t kC = 0x80FF8040, kGs = 0x404080FF;
  // Gouraud corner colours and their conversions, worked out channel by channel.
  constexpr uint32_t kC0 = 0x11223344, kC1 = 0x55667788, kC2 = 0x99AABBCC, kC3 = 0xDDEEFF00;
  constexpr uint32_t kG0 = 0x09443322, kG1 = 0x2B887766, kG2 = 0x4DCCBBAA, kG3 = 0x6F00FFEE;
  struct shape_case {
    const char* what;
    std::function<void(Core&)> call;
    uint64_t alpha;
    std::vector<vtx> want;
  };
  const shape_case cases[] = {
      {"FBox", [](Core& c) { polydraw_FBox(c, kC, k10, k20, k30, k40, kDepth); }, kBlend,
       {{kGs, px(10, 20)}, {kGs, px(30, 20)}, {kGs, px(10, 40)}, {kGs, px(30, 40)}}},
      // Opaque black is drawn translucent: GS alpha 0x80 under the current blend word.
      {"FBox black", [](Core& c) { polydraw_FBox(c, 0xFF000000, k0, k0, k1, k1, kDepth); }, kBlend,
       {{0x80000000, 0x3E877F86BF8}, {0x80000000, 0x3E877F86C08}, {0x80000000, 0x3E878086BF8},
        {0x80000000, 0x3E878086C08}}},
      // The opaque box: the same corners, drawn with the source alpha only whatever the blend word.
      {"FBoxOPQ", [](Core& c) { polydraw_FBoxOPQ(c, kC, k10, k20, k30, k40, kDepth); }, 0x88,
       {{kGs, px(10, 20)}, {kGs, px(30, 20)}, {kGs, px(10, 40)}, {kGs, px(30, 40)}}},
      {"PBox", [](Core& c) { polydraw_PBox(c, kC, k1, k2, k3, k4, k5, k6, k7, k8, kDepth); }, kBlend,
       {{kGs, px(1, 2)}, {kGs, px(3, 4)}, {kGs, px(5, 6)}, {kGs, px(7, 8)}}},
      {"FLine", [](Core& c) { polydraw_FLine(c, kC, k10, k20, k30, k40, kDepth); }, kBlend,
       {{kGs, px(10, 20)}, {kGs, px(30, 40)}, {kGs, px(11, 21)}, {kGs, px(31, 41)}}},
      {"WLine", [](Core& c) { polydraw_WLine(c, kC, k10, k20, k30, k40, kDepth); }, kBlend,
       {{kGs, px(10, 20)}, {kGs, px(30, 40)}, {kGs, px(12, 22)}, {kGs, px(32, 42)}}},
      // Top-left c0, top-right c1, bottom-left c2, bottom-right c3, in the order TL, BL, TR, BR.
      {"GBox", [](Core& c) { polydraw_GBox(c, kC0, kC1, kC2, kC3, k10, k20, k30, k40, kDepth); }, kBlend,
       {{kG0, px(10, 20)}, {kG2, px(10, 40)}, {kG1, px(30, 20)}, {kG3, px(30, 40)}}},
      // The same box drawn with the source alpha only, whatever the blend word.
      {"GBoxOPQ", [](Core& c) { polydraw_GBoxOPQ(c, kC0, kC1, kC2, kC3, k10, k20, k30, k40, kDepth); }, 0x88,
       {{kG0, px(10, 20)}, {kG2, px(10, 40)}, {kG1, px(30, 20)}, {kG3, px(30, 40)}}},
      {"EX", [](Core& c) { polydraw_EX(c, kC0, kC1, kC2, kC3, k1, k2, k3, k4, k5, k6, k7, k8, kDepth); }, kBlend,
       {{kG0, px(1, 2)}, {kG2, px(3, 4)}, {kG1, px(5, 6)}, {kG3, px(7, 8)}}},
  };
  uint32_t i = 0;
  for (const shape_case& s : cases) {
    s.call(c);
    EXPECT_EQ(count(), i + 1) << s.what;
    EXPECT_EQ(used(), 8 * (i + 1)) << s.what;
    EXPECT_EQ(chunk(8 * i, 8), strip_chunk(s.alpha, s.want)) << s.what;
    expect_entry(i, kDepth.bits);
    ++i;
  }
}

// The vertices are built in the caller's frame below the stack pointer and stay there: x, y, the box's
// depth on every vertex, the colour as handed to the strip.
TEST_F(Boxes, VerticesAreLeftBelowTheStackPointer) {
  const uint32_t sp = c.sp;
  polydraw_FBox(c, 0xFF000000, k10, k20, k30, k40, kDepth);
  EXPECT_EQ(c.sp, sp);
  const uint32_t want[4][4] = {{k10.bits, k20.bits, kDepth.bits, 0x80000000},
                               {k30.bits, k20.bits, kDepth.bits, 0x80000000},
                               {k10.bits, k40.bits, kDepth.bits, 0x80000000},
                               {k30.bits, k40.bits, kDepth.bits, 0x80000000}};
  for (uint32_t v = 0; v < 4; ++v)
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(c.ld_u32(sp - 64 + 16 * v + 4 * w), want[v][w]) << v << " " << w;
}

// The outline box: top, right, bottom, left, each a one-pixel band; the top runs to x1 + 1.
TEST_F(Boxes, OutlineBoxIsFourLines) {
  constexpr uint32_t kGs = 0x20C0B0A0;  // 0x40A0B0C0 converted: alpha (0x40 + 1) >> 1
  polydraw_LBox(c, 0x40A0B0C0, k10, k20, k30, k40, kDepth);
  const std::vector<vtx> lines[4] = {
      {{kGs, px(10, 20)}, {kGs, px(31, 20)}, {kGs, px(11, 21)}, {kGs, px(32, 21)}},
      {{kGs, px(30, 20)}, {kGs, px(30, 40)}, {kGs, px(31, 21)}, {kGs, px(31, 41)}},
      {{kGs, px(10, 40)}, {kGs, px(30, 40)}, {kGs, px(11, 41)}, {kGs, px(31, 41)}},
      {{kGs, px(10, 20)}, {kGs, px(10, 40)}, {kGs, px(11, 21)}, {kGs, px(11, 41)}},
  };
  ASSERT_EQ(count(), 4u);
  EXPECT_EQ(used(), 32u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(chunk(8 * i, 8), strip_chunk(kBlend, lines[i])) << "line " << i;
    expect_entry(i, kDepth.bits);
  }
}

// The frame: four Gouraud strips, A at the top-left and bottom-right corners, B at the other two.
TEST_F(Boxes, FrameStripsAndCornerColours) {
  constexpr uint32_t kA = 0xFF102030, kB = 0x40A0B0C0;
  constexpr uint32_t kGa = 0x80302010, kGb = 0x20C0B0A0;
  polydraw_Frm(c, kA, kB, k10, k20, k30, k40, k2, kDepth);  // outer corners (8, 18) and (32, 42)
  const std::vector<vtx> strips[4] = {
      {{kGa, px(8, 18)}, {kGb, px(32, 18)}, {kGa, px(10, 20)}, {kGb, px(30, 20)}},
      {{kGb, px(30, 20)}, {kGb, px(32, 18)}, {kGa, px(30, 40)}, {kGa, px(32, 42)}},
      {{kGb, px(10, 40)}, {kGa, px(30, 40)}, {kGb, px(8, 42)}, {kGa, px(32, 42)}},
      {{kGa, px(8, 18)}, {kGa, px(10, 20)}, {kGb, px(8, 42)}, {kGb, px(10, 40)}},
  };
  ASSERT_EQ(count(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(chunk(8 * i, 8), strip_chunk(kBlend, strips[i])) << "strip " << i;
    expect_entry(i, kDepth.bits);
  }
}

// A zero-width frame still adds its four strips, each of zero area.
TEST_F(Boxes, ZeroWidthFrameStillAddsFourEntries) {
  polydraw_Frm(c, 0xFF102030, 0x40A0B0C0, k10, k20, k30, k40, k0, kDepth);
  ASSERT_EQ(count(), 4u);
  EXPECT_EQ(used(), 32u);
  // The top strip's outer edge lies on its inner edge.
  EXPECT_EQ(c.ld_u64(brc_sym_ChunkBuffer + 16 * 4 + 8), px(10, 20));
  EXPECT_EQ(c.ld_u64(brc_sym_ChunkBuffer + 16 * 6 + 8), px(10, 20));
}

// A full list cuts the four-call shapes short after whichever side still had room.
TEST_F(Boxes, FullListCutsFramesAndOutlinesShort) {
  struct cut_case {
    const char* what;
    std::function<void(Core&)> call;
    uint32_t start, drawn;
  };
  const cut_case cases[] = {
      {"LBox, two free", [](Core& c) { polydraw_LBox(c, 0xFFFFFFFF, k10, k20, k30, k40, kDepth); }, 1198, 2},
      {"Frm, one free", [](Core& c) { polydraw_Frm(c, 0xFFFFFFFF, 0, k10, k20, k30, k40, k2, kDepth); }, 1199, 1},
      {"FBox, none free", [](Core& c) { polydraw_FBox(c, 0xFFFFFFFF, k10, k20, k30, k40, kDepth); }, 1200, 0},
  };
  for (const cut_case& k : cases) {
    c.st_u32(brc_sym_DrawCount, k.start);
    c.st_u32(brc_sym_ChunkUsed, 0);
    k.call(c);
    EXPECT_EQ(count(), k.start + k.drawn) << k.what;
    EXPECT_EQ(used(), 8 * k.drawn) << k.what;
  }
}

// The back colour: the clear colour from the last colour with red and blue exchanged and no alpha, and a
// full-screen Gouraud box at depth 1000 (a top left, b top right and bottom left, c bottom right).
TEST_F(Boxes, SetBackColor) {
  constexpr uint32_t kDepth1000 = 0x447A0000;
  struct back_case {
    uint32_t a, b, colour;
    uint64_t clear;
    uint32_t ga, gb, gc;  // the GS colours of the three
  } cases[] = {
      {0x80123456, 0x80123456, 0x80123456, 0x563412, 0x40563412, 0x40563412, 0x40563412},
      {0x00FF0000, 0xFF00FF00, 0x010000FF, 0xFF0000, 0x000000FF, 0x8000FF00, 0x01FF0000},
  };
  for (const back_case& k : cases) {
    SetUp();
    c.st_u64(brc_sym_graph_back_color, 0xFFFFFFFFFFFFFFFF);
    nlSetBackColor(c, k.a, k.b, k.colour);
    EXPECT_EQ(c.ld_u64(brc_sym_graph_back_color), k.clear) << std::hex << k.colour;
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(chunk(0, 8), strip_chunk(kBlend, {{k.ga, 0x3E877F86BF8},    // (0, 0)
                                                {k.gb, 0x3E895F86BF8},    // (0, 480)
                                                {k.gb, 0x3E877F893F8},    // (640, 0)
                                                {k.gc, 0x3E895F893F8}}))  // (640, 480)
        << std::hex << k.colour;
    expect_entry(0, kDepth1000);
  }
}

}  // namespace boxes_test
