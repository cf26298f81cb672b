// The general sprite drawer and the easy drawers, proved by the quad they leave in Vertex03Work (worked
// out by hand from the record and a 64 x 32 texture) and by the draw-list entries and chunks of the
// strip call they chose: one entry for the plain strip, two with the colour-offset pass.
#include "game/draw/sprite_drawers.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/menus/gallery.h"
#include "game/records/rows/gallery.h"
#include "game/records/rows/info.h"
#include "game/system/rows/heap.h"
#include "testing/host_kit.h"

namespace sprite_drawers_test {

constexpr uint32_t kImage = 0xA00000;
constexpr uint32_t kVertex03 = 0x880000;
constexpr uint32_t kArg = 0x900000;
constexpr uint32_t kPos = 0x900100;
constexpr uint32_t kSize = 0x900110;
constexpr uint32_t kGallery = 0x910000;
constexpr int32_t kSlot = 40;       // a 64 x 32 texture
constexpr int32_t kZeroSlot = 41;  // a texture whose size reads 0
constexpr uint32_t kCurrent = 0x00336699;
constexpr float kZ = 100.0f;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
ee_f32 f32(float f) { return ee_f32{bits(f)}; }
constexpr uint32_t C(uint32_t alpha) { return kCurrent | alpha << 24; }

// One expected vertex: position, texture coordinates (texels) and colour.
struct vert {
  float x, y, u, v;
  uint32_t colour;
};

// A SpriteArg's words as a test gives them.
struct arg_words {
  float x, y, size_x, size_y, ua, va, ub, vb, alpha;
  uint16_t flags;
  int16_t offset_switch = 0;
};

// One vertex of a chunk in the chunk buffer, as the GS will read it: whole pixels, 1/16 texels, RGBA.
struct chunk_vertex {
  int32_t x, y, u16, v16;
  uint32_t rgba;
};

class SpriteDrawersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::ready_list(t, c);
    colour_state = t.place(brc_sym_ColorState);
    gl_info = t.place(brc_sym_gl_info);
    slide = t.place(brc_sym_gallery_slide);
    zoom = t.place(brc_sym_gallery_zoom);
    pos_x = t.place(brc_sym_gallery_pos_x);
    pos_y = t.place(brc_sym_gallery_pos_y);
    c.st_u32(brc_sym_Vertex03Work_ptr, kVertex03);
    draw_kit::plain_image(c, kImage, 6, 5);  // 64 x 32
    PXF_Entry(c, kImage, kSlot, -1, 0);
    c.st(colour_state, ColorState::current, kCurrent);
    // The words the drawers never write, marked.
    for (uint32_t i = 0; i < VERTEX03_VERTICES; ++i) {
      c.st_u32(kVertex03 + 32 * i + 12, 0xAAAA0000 + i);
      c.st(kVertex03 + 32 * i, TexStripVertex::offset_colour, 0xBBBB0000 + i);
    }
  }
  void record(const arg_words& a, int32_t slot = kSlot) {
    auto r = c.record<SpriteArg>(kArg);
    r.st(SpriteArg::slot, slot);
    r.st(SpriteArg::x, f32(a.x));
    r.st(SpriteArg::y, f32(a.y));
    r.st(SpriteArg::z, f32(kZ));
    r.st(SpriteArg::size_x, f32(a.size_x));
    r.st(SpriteArg::size_y, f32(a.size_y));
    r.st(SpriteArg::u0, f32(a.ua));
    r.st(SpriteArg::v0, f32(a.va));
    r.st(SpriteArg::u1, f32(a.ub));
    r.st(SpriteArg::v1, f32(a.vb));
    r.st(SpriteArg::alpha, f32(a.alpha));
    r.st(SpriteArg::offset_switch, a.offset_switch);
    r.st(SpriteArg::flags, a.flags);
  }
  void offset_flag(bool on) { c.st(colour_state, ColorState::offset_flag, on ? 1 : 0); }
  void expect_vertex(uint32_t i, const vert& w, const std::string& what, float z = kZ) {
    const uint32_t at = kVertex03 + 32 * i;
    const std::string where = what + ", vertex " + std::to_string(i);
    EXPECT_EQ(c.ld(at, TexStripVertex::x).bits, bits(w.x)) << where << " x";
    EXPECT_EQ(c.ld(at, TexStripVertex::y).bits, bits(w.y)) << where << " y";
    EXPECT_EQ(c.ld(at, TexStripVertex::z).bits, bits(z)) << where << " z";
    EXPECT_EQ(c.ld(at, TexStripVertex::u).bits, bits(w.u)) << where << " u";
    EXPECT_EQ(c.ld(at, TexStripVertex::v).bits, bits(w.v)) << where << " v";
    EXPECT_EQ(c.ld(at, TexStripVertex::colour), w.colour) << where << " colour";
    EXPECT_EQ(c.ld_u32(at + 12), 0xAAAA0000 + i) << where;
    EXPECT_EQ(c.ld(at, TexStripVertex::offset_colour), 0xBBBB0000 + i) << where;
  }
  void expect_quad(const vert (&want)[4], const std::string& what, float z = kZ) {
    for (uint32_t i = 0; i < 4; ++i) expect_vertex(i, want[i], what, z);
  }
  uint32_t entries() { return c.ld_u32(brc_sym_DrawCount); }
  uint32_t entry(uint32_t e) { return brc_sym_DrawList + DrawEntry::bytes * e; }
  chunk_vertex in_chunk(uint32_t e, uint32_t i) {
    const uint32_t q = brc_sym_ChunkBuffer + 16 * (c.ld(entry(e), DrawEntry::first) + 4 + 3 * i);
    const uint64_t uv = c.ld_u64(q + 16), xyz = c.ld_u64(q + 32);
    return {(int32_t(xyz & 0xFFFF) - 0x6BF8) / 16, (int32_t(xyz >> 16 & 0xFFFF) - 0x77F8) / 16,
            int16_t(uv & 0xFFFF), int16_t(uv >> 16 & 0xFFFF), c.ld_u32(q)};
  }

  brc_test::test_host t;
  Core& c = t.h.core;
  uint32_t colour_state = 0, gl_info = 0, slide = 0, zoom = 0, pos_x = 0, pos_y = 0;
};

// The record at (100, 200) over the 64 x 32 texture: anchors, flips, the upper limit of the texture
// rectangle, the alpha byte and the choice of strip call.
TEST_F(SpriteDrawersTest, GeneralDrawerQuads) {
  struct row {
    const char* what;
    arg_words arg;
    bool offset_flag;
    vert want[4];
    uint32_t entries;
  };
  const uint32_t F = C(0xFF);
  const row rows[] = {
      {"anchors 1 and 1: right of and below the point",
       {100, 200, 0.5f, 0.5f, 0, 0, 1, 1, 1.0f, 0x05},
       false,
       {{100, 200, 0, 0, F}, {132, 200, 64, 0, F}, {100, 216, 0, 32, F}, {132, 216, 64, 32, F}},
       1},
      {"anchors 0 and 0: left of and above the point",
       {100, 200, 0.5f, 0.5f, 0, 0, 1, 1, 1.0f, 0x00},
       false,
       {{68, 184, 0, 0, F}, {100, 184, 64, 0, F}, {68, 200, 0, 32, F}, {100, 200, 64, 32, F}},
       1},
      {"anchors 3 and 3, as 0",
       {100, 200, 0.5f, 0.5f, 0, 0, 1, 1, 1.0f, 0x0F},
       false,
       {{68, 184, 0, 0, F}, {100, 184, 64, 0, F}, {68, 200, 0, 32, F}, {100, 200, 64, 32, F}},
       1},
      {"anchors 2 and 2: centred, scale 1",
       {100, 200, 1, 1, 0, 0, 1, 1, 1.0f, 0x0A},
       false,
       {{68, 184, 0, 0, F}, {132, 184, 64, 0, F}, {68, 216, 0, 32, F}, {132, 216, 64, 32, F}},
       1},
      {"anchors 2 and 1, scale 1.5 x 0.25",
       {100, 200, 1.5f, 0.25f, 0, 0, 1, 1, 1.0f, 0x06},
       false,
       {{52, 200, 0, 0, F}, {148, 200, 64, 0, F}, {52, 208, 0, 32, F}, {148, 208, 64, 32, F}},
       1},
      {"mirror u: the columns of the rectangle exchanged",
       {100, 200, 0.5f, 0.5f, 0.25f, 0, 0.75f, 1, 1.0f, 0x15},
       false,
       {{100, 200, 48, 0, F}, {132, 200, 16, 0, F}, {100, 216, 48, 32, F}, {132, 216, 16, 32, F}},
       1},
      {"mirror v: the rows exchanged",
       {100, 200, 0.5f, 0.5f, 0, 0.25f, 1, 0.75f, 1.0f, 0x25},
       false,
       {{100, 200, 0, 24, F}, {132, 200, 64, 24, F}, {100, 216, 0, 8, F}, {132, 216, 64, 8, F}},
       1},
      {"ub 1.5 and vb 2.0 limited to the texture, ua and va -0.5 not",
       {100, 200, 0.5f, 0.5f, -0.5f, -0.5f, 1.5f, 2.0f, 1.0f, 0x05},
       false,
       {{100, 200, -32, -16, F}, {132, 200, 64, -16, F}, {100, 216, -32, 32, F}, {132, 216, 64, 32, F}},
       1},
      {"mirror u, then the limit on the exchanged column",
       {100, 200, 0.5f, 0.5f, -0.5f, 0, 1.5f, 1, 1.0f, 0x15},
       false,
       {{100, 200, 64, 0, F}, {132, 200, -32, 0, F}, {100, 216, 64, 32, F}, {132, 216, -32, 32, F}},
       1},
      {"alpha 160.0: 40,800, low byte 0x60",
       {100, 200, 0.5f, 0.5f, 0, 0, 1, 1, 160.0f, 0x05},
       false,
       {{100, 200, 0, 0, C(0x60)}, {132, 200, 64, 0, C(0x60)}, {100, 216, 0, 32, C(0x60)}, {132, 216, 64, 32, C(0x60)}},
       1},
      {"alpha 0.5: 127.5 truncated",
       {100, 200, 0.5f, 0.5f, 0, 0, 1, 1, 0.5f, 0x05},
       false,
       {{100, 200, 0, 0, C(0x7F)}, {132, 200, 64, 0, C(0x7F)}, {100, 216, 0, 32, C(0x7F)}, {132, 216, 64, 32, C(0x7F)}},
       1},
      {"the offset flag and the record's switch: the offset pass",
       {100, 200, 0.5f, 0.5f, 0, 0, 1, 1, 1.0f, 0x05, 1},
       true,
       {{100, 200, 0, 0, F}, {132, 200, 64, 0, F}, {100, 216, 0, 32, F}, {132, 216, 64, 32, F}},
       2},
      {"the offset flag without the switch: plain",
       {100, 200, 0.5f, 0.5f, 0, 0, 1, 1, 1.0f, 0x05, 0},
       true,
       {{100, 200, 0, 0, F}, {132, 200, 64, 0, F}, {100, 216, 0, 32, F}, {132, 216, 64, 32, F}},
       1},
      {"the switch without the offset flag: plain",
       {100, 200, 0.5f, 0.5f, 0, 0, 1, 1, 1.0f, 0x05, 1},
       false,
       {{100, 200, 0, 0, F}, {132, 200, 64, 0, F}, {100, 216, 0, 32, F}, {132, 216, 64, 32, F}},
       1},
  };
  for (const row& r : rows) {
    SpriteInit(c);
    record(r.arg);
    offset_flag(r.offset_flag);
    const uint32_t sp = c.sp;
    gSpriteDraw_LibVersion(c, kArg);
    EXPECT_EQ(c.sp, sp) << r.what;
    expect_quad(r.want, r.what);
    ASSERT_EQ(entries(), r.entries) << r.what;
    for (uint32_t e = 0; e < r.entries; ++e) {
      EXPECT_EQ(c.ld(entry(e), DrawEntry::qwords), 16u) << r.what;
      EXPECT_EQ(c.ld(entry(e), DrawEntry::slot), kSlot) << r.what;
      EXPECT_EQ(c.ld(entry(e), DrawEntry::key).bits, bits(kZ)) << r.what;
    }
    // The texel strip call: the chunk holds the last vertex's coordinates in 1/16 texel (a negative
    // U spreads its sign over V's bits).
    const uint32_t uv = brc_sym_ChunkBuffer + 16 * (c.ld(entry(0), DrawEntry::first) + 4 + 3 * 3 + 1);
    EXPECT_EQ(c.ld_u64(uv), uint64_t(int64_t(r.want[3].u * 16)) | uint64_t(int64_t(r.want[3].v * 16)) << 16)
        << r.what;
  }
}

// A slot of size 0: the quad shrinks to the anchor point whatever the anchor and scale, and still
// takes its entry.
TEST_F(SpriteDrawersTest, SlotOfSizeZeroStillTakesItsEntry) {
  PXF_Entry(c, kImage, kZeroSlot, -1, 0);
  c.st(pxf_slot_at(c, kZeroSlot), PxfSlot::width, uint16_t(0));
  c.st(pxf_slot_at(c, kZeroSlot), PxfSlot::height, uint16_t(0));
  for (uint16_t flags : {uint16_t(0x0A), uint16_t(0x00)}) {
    SpriteInit(c);
    record({100, 200, 3.0f, 2.0f, 0, 0, 1, 1, 1.0f, flags}, kZeroSlot);
    gSpriteDraw_LibVersion(c, kArg);
    const std::string what = "flags " + std::to_string(flags);
    const vert p = {100, 200, 0, 0, C(0xFF)};
    expect_quad({p, p, p, p}, what);
    ASSERT_EQ(entries(), 1u) << what;
    EXPECT_EQ(c.ld(entry(0), DrawEntry::slot), kZeroSlot) << what;
  }
}

// The cockpit's stretched picture: from (x, y + h) at the bottom-left, the whole texture, opaque in
// the current colour. Mirrored it extends left of x; a negative height draws it upwards from y.
TEST_F(SpriteDrawersTest, StripDrawTopStretchesTheWholePicture) {
  struct row {
    const char* what;
    int16_t w, h;
    int32_t mirror;
    bool offset_flag;
    vert want[4];
    uint32_t entries;
  };
  const uint32_t F = C(0xFF);
  const row rows[] = {
      {"40 x 20",
       40, 20, 0, false,
       {{100, 220, 0, 32, F}, {140, 220, 64, 32, F}, {100, 200, 0, 0, F}, {140, 200, 64, 0, F}},
       1},
      {"mirrored: left of x",
       40, 20, 1, false,
       {{100, 220, 0, 32, F}, {60, 220, 64, 32, F}, {100, 200, 0, 0, F}, {60, 200, 64, 0, F}},
       1},
      {"a negative height: upwards from y, with the offset pass",
       40, -20, 0, true,
       {{100, 180, 0, 32, F}, {140, 180, 64, 32, F}, {100, 200, 0, 0, F}, {140, 200, 64, 0, F}},
       2},
  };
  for (const row& r : rows) {
    SpriteInit(c);
    c.st(kPos, StripTopPos::x, f32(100));
    c.st(kPos, StripTopPos::y, f32(200));
    c.st(kPos, StripTopPos::z, f32(kZ));
    c.st(kSize, StripTopSize::width, r.w);
    c.st(kSize, StripTopSize::height, r.h);
    c.st(colour_state, ColorState::current, 0x12336699u);  // its alpha byte is replaced
    offset_flag(r.offset_flag);
    gStripDrawTop(c, kPos, kSize, kSlot, r.mirror);
    expect_quad(r.want, r.what);
    ASSERT_EQ(entries(), r.entries) << r.what;
    EXPECT_EQ(c.ld(entry(0), DrawEntry::slot), kSlot) << r.what;
  }
}

// Two digits from a strip of ten 6-texel cells in the 64-texel texture: the tens, then the ones 6
// pixels further right, each with its left edge at x and its bottom at y; nothing from 100 (taken
// unsigned, so -1 too).
TEST_F(SpriteDrawersTest, NumberDrawsItsTwoDigitCells) {
  struct row {
    uint32_t number;
    std::vector<int32_t> cells;
  };
  const row rows[] = {{7, {0, 7}}, {42, {4, 2}}, {99, {9, 9}}, {100, {}}, {0xFFFFFFFFu, {}}};
  for (const row& r : rows) {
    SpriteInit(c);
    offset_flag(false);
    EasySpriteDrawNum(c, kSlot, 50, 300, 6, r.number, f32(kZ));
    const std::string what = "number " + std::to_string(r.number);
    ASSERT_EQ(entries(), r.cells.size()) << what;
    for (uint32_t e = 0; e < r.cells.size(); ++e) {
      const int32_t left = 50 + 6 * int32_t(e), u0 = r.cells[e] * 6 * 16;
      const chunk_vertex tl = in_chunk(e, 0), br = in_chunk(e, 3);
      EXPECT_EQ(tl.x, left) << what << ", digit " << e;
      EXPECT_EQ(tl.y, 268) << what << ", digit " << e;
      EXPECT_EQ(tl.u16, u0) << what << ", digit " << e;
      EXPECT_EQ(tl.v16, 0) << what << ", digit " << e;
      EXPECT_EQ(br.x, left + 6) << what << ", digit " << e;
      EXPECT_EQ(br.y, 300) << what << ", digit " << e;
      EXPECT_EQ(br.u16, u0 + 6 * 16) << what << ", digit " << e;
      EXPECT_EQ(br.v16, 32 * 16) << what << ", digit " << e;
    }
  }
}

// The easy drawers' records, seen in the quad they leave: each sets the offset switch, so with the
// offset flag on every one draws the offset pass too.
TEST_F(SpriteDrawersTest, EasyDrawersQuads) {
  struct row {
    const char* what;
    std::function<void(Core&)> call;
    float z;
    vert want[4];
  };
  const uint32_t F = C(0xFF);
  // ub = float(double(0.1f) + 0.5): 0.600000001490116 rounds to 0x3F19999A (a single sum would
  // truncate to 0x3F199999); x 64 is exact.
  const float ub_m = std::bit_cast<float>(0x4219999Au);
  const float ua_m = std::bit_cast<float>(0x3DCCCCCDu) * 64;
  const row rows[] = {
      {"EX: whole texture, the flags and alpha given",
       [](Core& c) { EasySpriteDrawEX(c, kSlot, 100, 200, 0x05, f32(kZ), f32(0.5f)); },
       kZ,
       {{100, 200, 0, 0, C(0x7F)}, {164, 200, 64, 0, C(0x7F)}, {100, 232, 0, 32, C(0x7F)}, {164, 232, 64, 32, C(0x7F)}}},
      {"EX, 0x20D: left edge at x, bottom at y",
       [](Core& c) { EasySpriteDrawEX(c, kSlot, 0, 480, 0x20D, f32(kZ), f32(1.0f)); },
       kZ,
       {{0, 448, 0, 0, F}, {64, 448, 64, 0, F}, {0, 480, 0, 32, F}, {64, 480, 64, 32, F}}},
      {"TR: centred on x, top at y, scale x given",
       [](Core& c) { EasySpriteDrawTR(c, kSlot, 100, 200, f32(kZ), f32(0.5f)); },
       kZ,
       {{84, 200, 0, 0, F}, {116, 200, 64, 0, F}, {84, 232, 0, 32, F}, {116, 232, 64, 32, F}}},
      {"M: half the width from ua",
       [](Core& c) { EasySpriteDrawM(c, kSlot, 100, 200, 0x05, f32(kZ), f32(0.25f)); },
       kZ,
       {{100, 200, 16, 0, F}, {132, 200, 48, 0, F}, {100, 232, 16, 32, F}, {132, 232, 48, 32, F}}},
      {"M: ua + 0.5 beyond the texture is limited",
       [](Core& c) { EasySpriteDrawM(c, kSlot, 100, 200, 0x05, f32(kZ), f32(0.75f)); },
       kZ,
       {{100, 200, 48, 0, F}, {132, 200, 64, 0, F}, {100, 232, 48, 32, F}, {132, 232, 64, 32, F}}},
      {"M: ua + 0.5 formed in double precision",
       [](Core& c) { EasySpriteDrawM(c, kSlot, 100, 200, 0x05, f32(kZ), ee_f32{0x3DCCCCCDu}); },
       kZ,
       {{100, 200, ua_m, 0, F}, {132, 200, ub_m, 0, F}, {100, 232, ua_m, 32, F}, {132, 232, ub_m, 32, F}}},
      {"FullScreen: depth 1, centred both ways, scale both ways",
       [](Core& c) { EasySpriteDrawFullScreen(c, kSlot, 320, 240, f32(2.0f), f32(1.0f)); },
       1.0f,
       {{256, 208, 0, 0, F}, {384, 208, 64, 0, F}, {256, 272, 0, 32, F}, {384, 272, 64, 32, F}}},
      {"BustUp: pixels and texels, centred on x, bottom at y",
       [](Core& c) { EasySpriteDrawBustUp(c, kSlot, 320, 400, 8, 40, 4, 28, f32(kZ)); },
       kZ,
       {{304, 376, 8, 4, F}, {336, 376, 40, 4, F}, {304, 400, 8, 28, F}, {336, 400, 40, 28, F}}},
      {"VS: 160 x 424 pixels of texels 104..264 x 0..424",
       [](Core& c) { EasySpriteDrawVS(c, kSlot, 320, 450, f32(kZ)); },
       kZ,
       {{240, 26, 104, 0, F}, {400, 26, 264, 0, F}, {240, 450, 104, 424, F}, {400, 450, 264, 424, F}}},
  };
  for (const row& r : rows) {
    SpriteInit(c);
    offset_flag(true);
    const uint32_t sp = c.sp;
    r.call(c);
    EXPECT_EQ(c.sp, sp) << r.what;
    expect_quad(r.want, r.what, r.z);
    EXPECT_EQ(entries(), 2u) << r.what << ": the switch is set";
  }
}

// The gallery viewer: the background, then eight copies of picture 237 at the centre, each one's
// zoom the base times (1000 + 0 + 1 + ... + its counter) / 1000 and its alpha (8 - i) / 8; every
// non-zero counter steps down by one.
TEST_F(SpriteDrawersTest, FullScreenViewerTrail) {
  constexpr int32_t kTrail = 237;
  for (int32_t slot : {228, 230, 236, kTrail}) PXF_Entry(c, kImage, slot, -1, 0);
  c.st_u32(gl_info, kGallery);
  c.st_f32(zoom, f32(10.0f));
  c.st_u32(pos_x, 320);
  c.st_u32(pos_y, 240);
  // Per copy: its counter, the counter after, and the corners in whole pixels. At zoom 10 x e / 1000
  // the 64 x 32 texture is 640 x 320 at e = 1000; e = 1006 gives 643.84 x 321.92 (left -1.92, top
  // 79.04), e = 1001 320.32 high (top 79.84), e = 1015 649.6 x 324.8 (left -4.8, top 77.6).
  struct copy {
    int32_t counter, after;
    int32_t left, top, right, bottom;
  };
  const copy copies[8] = {
      {3, 2, -1, 79, 641, 400},  {0, 0, 0, 80, 640, 400},   {-2, -3, 0, 80, 640, 400}, {1, 0, 0, 79, 640, 400},
      {0, 0, 0, 80, 640, 400},   {0, 0, 0, 80, 640, 400},   {0, 0, 0, 80, 640, 400},   {5, 4, -4, 77, 644, 402},
  };
  struct row {
    const char* what;
    int32_t pict;
    int32_t background;
    bool box;
  };
  const row rows[] = {
      {"picture 5: background 228", 5, 228, false},
      {"picture 33: its own darkened picture and a box", 33, 230, true},
      {"picture 39", 39, 236, true},
      {"picture 40", 40, 228, false},
  };
  for (const row& r : rows) {
    SpriteInit(c);
    offset_flag(false);
    c.st(kGallery, GalleryInfo::pict, r.pict);
    for (uint32_t i = 0; i < 8; ++i) c.st_u32(slide + 4 * i, uint32_t(copies[i].counter));
    EasySpriteDrawFullScreenEX(c);
    const uint32_t first = r.box ? 2 : 1;
    ASSERT_EQ(entries(), first + 8) << r.what;
    EXPECT_EQ(c.ld(entry(0), DrawEntry::slot), r.background) << r.what;
    EXPECT_EQ(c.ld(entry(0), DrawEntry::key).bits, bits(20.0f)) << r.what;
    if (r.box) {
      EXPECT_EQ(c.ld(entry(1), DrawEntry::slot), -1) << r.what;
      EXPECT_EQ(c.ld(entry(1), DrawEntry::key).bits, bits(19.0f)) << r.what;
    }
    for (uint32_t i = 0; i < 8; ++i) {
      const std::string what = std::string(r.what) + ", copy " + std::to_string(i);
      const uint32_t e = first + i;
      EXPECT_EQ(c.ld(entry(e), DrawEntry::slot), kTrail) << what;
      EXPECT_EQ(c.ld(entry(e), DrawEntry::key).bits, bits(1.0f)) << what;
      const chunk_vertex tl = in_chunk(e, 0), br = in_chunk(e, 3);
      EXPECT_EQ(tl.x, copies[i].left) << what;
      EXPECT_EQ(tl.y, copies[i].top) << what;
      EXPECT_EQ(br.x, copies[i].right) << what;
      EXPECT_EQ(br.y, copies[i].bottom) << what;
      const uint32_t alpha = 255 * (8 - i) / 8;  // 255, 223, ... 31: alpha x 255 truncated
      EXPECT_EQ(tl.rgba >> 24, gs_alpha(alpha << 24)) << what;
      EXPECT_EQ(c.ld_s32(slide + 4 * i), copies[i].after) << what;
    }
    EXPECT_EQ(c.ld(kVertex03, TexStripVertex::colour), C(31)) << r.what << ": the last copy, alpha 0.125";
  }
}

// The bare strip calls on what the caller left in Vertex03Work: four or five vertices, with the
// offset pass when the colour-offset flag is on.
TEST_F(SpriteDrawersTest, BareStripCallsUseTheVerticesLeft) {
  struct row {
    const char* what;
    void (*call)(Core&, int32_t);
    bool offset_flag;
    uint32_t qwords, entries;
    int32_t u16;  // u 0.5 in 1/16 texel: texels, or a fraction of the 64-texel width
  };
  const row rows[] = {
      {"four", DrawStripSubS, false, 16, 1, 8},
      {"four, offset pass", DrawStripSubS, true, 16, 2, 8},
      {"five", DrawStripSub5, false, 19, 1, 512},
      {"five, offset pass", DrawStripSub5, true, 19, 2, 512},
  };
  for (const row& r : rows) {
    SpriteInit(c);
    for (uint32_t i = 0; i < 5; ++i) {
      const uint32_t v = kVertex03 + 32 * i;
      c.st(v, TexStripVertex::x, f32(float(10 * i)));
      c.st(v, TexStripVertex::y, f32(float(20 + i)));
      c.st(v, TexStripVertex::z, f32(kZ));
      c.st(v, TexStripVertex::u, f32(0.5f));
      c.st(v, TexStripVertex::v, f32(0.25f));
      c.st(v, TexStripVertex::colour, 0xFF000000u);
    }
    offset_flag(r.offset_flag);
    r.call(c, kSlot);
    ASSERT_EQ(entries(), r.entries) << r.what;
    EXPECT_EQ(c.ld(entry(0), DrawEntry::qwords), r.qwords) << r.what;
    EXPECT_EQ(c.ld(entry(0), DrawEntry::slot), kSlot) << r.what;
    const chunk_vertex last = in_chunk(0, r.qwords == 16 ? 3 : 4);
    EXPECT_EQ(last.x, r.qwords == 16 ? 30 : 40) << r.what;
    EXPECT_EQ(last.u16, r.u16) << r.what;
  }
}

}  // namespace sprite_drawers_test
