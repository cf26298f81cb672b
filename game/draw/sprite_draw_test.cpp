// The sprite drawers, proved by the four vertices they leave in Vertex03Work (worked out by hand from
// the record and a 64 x 32 texture) and by the entries of the emitter they chose: one for the plain
// strip, two for the colour-offset pass.
#include "game/draw/sprite_draw.h"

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
#include "game/draw/rows/matrix.h"
#include "game/draw/rows/sine.h"
#include "game/draw/rows/sprite_draw.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/heap.h"
#include "testing/host_kit.h"

namespace sprite_draw_test {

constexpr uint32_t kImage = 0xA00000;
constexpr uint32_t kVertex03 = 0x880000;
constexpr uint32_t kArg = 0x900000;
constexpr uint32_t kPivot = 0x900100;
constexpr int32_t kSlot = 40;  // a 64 x 32 texture
constexpr uint32_t kCurrent = 0x00336699;
constexpr uint32_t kZ = 0x42C80000;  // 100.0

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// One expected vertex: position, texture coordinates (texels) and colour.
struct vert {
  float x, y, u, v;
  uint32_t colour;
};

// A SpriteArg's words as a test gives them.
struct arg_words {
  float x, y, size_x, size_y, u0, v0, u1, v1, alpha;
  uint16_t flags;
  int16_t offset_switch = 0;
};

class SpriteDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::ready_list(t, c);
    colour_state = t.place(brc_sym_ColorState);
    field_counter = t.place(brc_sym_field_counter);
    t.place(brc_sym_nl_matrix);
    t.place(brc_sym_nl_sin);
    t.place(brc_sym_nl_cos);
    c.st_u32(brc_sym_Vertex03Work_ptr, kVertex03);
    draw_kit::plain_image(c, kImage, 6, 5);  // 64 x 32
    PXF_Entry(c, kImage, kSlot, -1, 0);
    c.st(colour_state, ColorState::current, kCurrent);
    // The sine table at the sixteenths of a turn, as SinMake leaves it (sin x 16384, truncated).
    const int32_t sixteenths[16] = {0,     6269,   11585,  15136,  16384,  15136,  11585,  6269,
                                    0,     -6269,  -11585, -15136, -16384, -15136, -11585, -6269};
    for (uint32_t i = 0; i < 16; ++i) c.st_u32(brc_sym_SinTable + 4 * 4096 * i, uint32_t(sixteenths[i]));
    // The words the drawers never write, marked.
    for (uint32_t i = 0; i < VERTEX03_VERTICES; ++i) {
      c.st_u32(kVertex03 + 32 * i + 12, 0xAAAA0000 + i);
      c.st(kVertex03 + 32 * i, TexStripVertex::offset_colour, 0xBBBB0000 + i);
    }
  }
  void record(const arg_words& a) {
    auto r = c.record<SpriteArg>(kArg);
    r.st(SpriteArg::slot, kSlot);
    r.st(SpriteArg::x, ee_f32{bits(a.x)});
    r.st(SpriteArg::y, ee_f32{bits(a.y)});
    r.st(SpriteArg::z, ee_f32{kZ});
    r.st(SpriteArg::size_x, ee_f32{bits(a.size_x)});
    r.st(SpriteArg::size_y, ee_f32{bits(a.size_y)});
    r.st(SpriteArg::u0, ee_f32{bits(a.u0)});
    r.st(SpriteArg::v0, ee_f32{bits(a.v0)});
    r.st(SpriteArg::u1, ee_f32{bits(a.u1)});
    r.st(SpriteArg::v1, ee_f32{bits(a.v1)});
    r.st(SpriteArg::alpha, ee_f32{bits(a.alpha)});
    r.st(SpriteArg::offset_switch, a.offset_switch);
    r.st(SpriteArg::flags, a.flags);
  }
  void expect_vertex(uint32_t i, const vert& w, const std::string& what) {
    const uint32_t at = kVertex03 + 32 * i;
    const std::string where = what + ", vertex " + std::to_string(i);
    EXPECT_EQ(c.ld(at, TexStripVertex::x).bits, bits(w.x)) << where << " x";
    EXPECT_EQ(c.ld(at, TexStripVertex::y).bits, bits(w.y)) << where << " y";
    EXPECT_EQ(c.ld(at, TexStripVertex::z).bits, kZ) << where << " z";
    EXPECT_EQ(c.ld(at, TexStripVertex::u).bits, bits(w.u)) << where << " u";
    EXPECT_EQ(c.ld(at, TexStripVertex::v).bits, bits(w.v)) << where << " v";
    EXPECT_EQ(c.ld(at, TexStripVertex::colour), w.colour) << where << " colour";
    EXPECT_EQ(c.ld_u32(at + 12), 0xAAAA0000 + i) << where;
    EXPECT_EQ(c.ld(at, TexStripVertex::offset_colour), 0xBBBB0000 + i) << where;
  }
  // The entries the call added, each a 4-vertex textured chunk of the slot keyed by z.
  void expect_entries(uint32_t n, const std::string& what) {
    ASSERT_EQ(c.ld_u32(brc_sym_DrawCount), n) << what;
    for (uint32_t e = 0; e < n; ++e) {
      const uint32_t at = brc_sym_DrawList + DrawEntry::bytes * e;
      EXPECT_EQ(c.ld(at, DrawEntry::qwords), 16u) << what;
      EXPECT_EQ(c.ld(at, DrawEntry::slot), kSlot) << what;
      EXPECT_EQ(c.ld(at, DrawEntry::key).bits, kZ) << what;
    }
  }

  brc_test::test_host t;
  Core& c = t.h.core;
  uint32_t colour_state = 0, field_counter = 0;
};

constexpr uint32_t C(uint32_t alpha) { return kCurrent | alpha << 24; }

TEST_F(SpriteDrawTest, MembersTable) {
  struct row {
    const char* what;
    std::function<void(Core&)> call;
    arg_words arg;
    bool offset_flag;
    vert want[4];
    uint32_t entries;  // 1 plain, 2 with the colour-offset pass
  };
  auto plain = [](void (*f)(Core&, uint32_t)) { return [f](Core& c) { f(c, kArg); }; };
  auto turned = [](uint32_t angle) {
    return [angle](Core& c) {
      c.st_u32(kPivot, bits(110.0f));
      c.st_u32(kPivot + 4, bits(190.0f));
      gSpriteDrawUVAngle(c, kArg, kPivot, angle);
    };
  };
  const row rows[] = {
      // The whole texture at scale 1: (x, y) is the bottom-left corner, v runs from H at the bottom.
      {"gSpriteDraw, scale 1",
       plain(gSpriteDraw),
       {100, 200, 1, 1, 0, 0, 0, 0, 1.0f, 0},
       false,
       {{100, 200, 0, 32, C(0xFF)}, {164, 200, 64, 32, C(0xFF)}, {100, 168, 0, 0, C(0xFF)}, {164, 168, 64, 0, C(0xFF)}},
       1},
      {"gSpriteDraw, half scale, flipped, alpha 0.5, offset pass",
       plain(gSpriteDraw),
       {100, 200, 0.5f, 0.5f, 0, 0, 0, 0, 0.5f, 0x30},
       true,
       {{100, 200, 0, 32, C(0x7F)}, {68, 200, 64, 32, C(0x7F)}, {100, 184, 0, 0, C(0x7F)}, {68, 184, 64, 0, C(0x7F)}},
       2},
      // Sizes in pixels; uR 1.5 x 64 clamps to 64, vB -(-2.0) x 32 to 32; vT -(-0.25) x 32 = 8.
      {"gSpriteDrawUV, clamps, alpha 0",
       plain(gSpriteDrawUV),
       {100, 200, 40, 20, 0.25f, -0.25f, 1.5f, -2.0f, 0.0f, 0},
       false,
       {{100, 200, 16, 8, C(0)}, {140, 200, 64, 8, C(0)}, {100, 180, 16, 32, C(0)}, {140, 180, 64, 32, C(0)}},
       1},
      // Both flips: x1 back, y1 down. Alpha 2.0 gives 510, whose low byte is used.
      {"gSpriteDrawUV, both flips, alpha 2.0",
       plain(gSpriteDrawUV),
       {100, 200, 40, 20, 0.25f, 0.5f, 0.75f, -0.5f, 2.0f, 0x30},
       true,
       {{100, 200, 16, -16, C(0xFE)}, {60, 200, 48, -16, C(0xFE)}, {100, 220, 16, 16, C(0xFE)},
        {60, 220, 48, 16, C(0xFE)}},
       2},
      // v not negated; vT 2.0 x 32 is not clamped, vB is; only the horizontal flip counts.
      {"gSpriteDrawUVSph, flips",
       plain(gSpriteDrawUVSph),
       {100, 200, 40, 20, 0, 2.0f, 0.5f, 2.0f, 1.0f, 0x30},
       false,
       {{100, 200, 0, 64, C(0xFF)}, {60, 200, 32, 64, C(0xFF)}, {100, 180, 0, 32, C(0xFF)}, {60, 180, 32, 32, C(0xFF)}},
       1},
      // Anchor 0 on both axes: left of and above (x, y). The offset flag alone does not draw the
      // offset pass while +48 is 0.
      {"gSpriteDrawPS, anchors 0, offset flag without +48",
       plain(gSpriteDrawPS),
       {100, 200, 40, 20, 1, 2, 9, 7, 1.0f, 0},
       true,
       {{60, 180, 1, 2, C(0xFF)}, {100, 180, 9, 2, C(0xFF)}, {60, 200, 1, 7, C(0xFF)}, {100, 200, 9, 7, C(0xFF)}},
       1},
      {"gSpriteDrawPS, anchors 1 and 1, both flips, offset pass",
       plain(gSpriteDrawPS),
       {100, 200, 40, 20, 1, 2, 9, 7, 1.0f, 0x35, 1},
       true,
       {{100, 200, 9, 7, C(0xFF)}, {140, 200, 1, 7, C(0xFF)}, {100, 220, 9, 2, C(0xFF)}, {140, 220, 1, 2, C(0xFF)}},
       2},
      {"gSpriteDrawPS, centred",
       plain(gSpriteDrawPS),
       {100, 200, 40, 20, 1, 2, 9, 7, 1.0f, 0x0A, 1},
       false,
       {{80, 190, 1, 2, C(0xFF)}, {120, 190, 9, 2, C(0xFF)}, {80, 210, 1, 7, C(0xFF)}, {120, 210, 9, 7, C(0xFF)}},
       1},
      // Scaled by the texture: 32 x 16 from (100, 200) right and down; the u fields swapped by 0x10,
      // v negated and not clamped.
      {"gSpriteDraw_Angle, anchors 1 and 1, horizontal flip",
       plain(gSpriteDraw_Angle),
       {100, 200, 0.5f, 0.5f, 0.25f, -0.5f, 0.75f, -1.5f, 1.0f, 0x15},
       false,
       {{100, 200, 48, 16, C(0xFF)}, {132, 200, 16, 16, C(0xFF)}, {100, 216, 48, 48, C(0xFF)},
        {132, 216, 16, 48, C(0xFF)}},
       1},
      // The corners 100 / 140 and 200 / 180, about (110, 190), a quarter turn: (dx, dy) -> (-dy, dx).
      // vT -(-2.0) x 32 = 64 is not clamped, vB is.
      {"gSpriteDrawUVAngle, 0x4000",
       turned(0x4000),
       {100, 200, 40, 20, 0, -2.0f, 1.0f, -2.0f, 1.0f, 0},
       false,
       {{100, 180, 0, 64, C(0xFF)}, {100, 220, 64, 64, C(0xFF)}, {120, 180, 0, 32, C(0xFF)},
        {120, 220, 64, 32, C(0xFF)}},
       1},
      // Flipped: the corners 100 / 60, and the angle negated: (dx, dy) -> (dy, -dx).
      {"gSpriteDrawUVAngle, 0x4000 flipped, offset pass",
       turned(0x4000),
       {100, 200, 40, 20, 0, -2.0f, 1.0f, -2.0f, 1.0f, 0x10},
       true,
       {{120, 200, 0, 64, C(0xFF)}, {120, 240, 64, 64, C(0xFF)}, {100, 200, 0, 32, C(0xFF)},
        {100, 240, 64, 32, C(0xFF)}},
       2},
  };
  for (const row& r : rows) {
    SpriteInit(c);
    record(r.arg);
    c.st(colour_state, ColorState::offset_flag, r.offset_flag ? 1 : 0);
    r.call(c);
    for (uint32_t i = 0; i < 4; ++i) expect_vertex(i, r.want[i], r.what);
    expect_entries(r.entries, r.what);
    // The chunk holds the first vertex's texture coordinates in 1/16 texel: the texel emitters.
    const uint64_t uv = c.ld_u64(brc_sym_ChunkBuffer + 16 * 5);
    EXPECT_EQ(uv, uint64_t(int64_t(r.want[0].u * 16)) | uint64_t(int64_t(r.want[0].v * 16)) << 16) << r.what;
  }
}

// The texel record: corners from the rectangle's size times the scale; with bit 0 of the flag word the
// top row takes the current colour without alpha, a vertical ramp down to +40 at the bottom. Only
// the alpha's low byte reaches the colour.
TEST_F(SpriteDrawTest, TexelRecordAndItsAlphaRamp) {
  struct row {
    const char* what;
    int32_t alpha;
    uint32_t flags;
    bool offset_flag;
    uint32_t top, bottom;
    uint32_t entries;
  };
  const row rows[] = {
      {"ramp", 0x60, 1, false, kCurrent, C(0x60), 1},
      {"no ramp, alpha 0x180, offset pass", 0x180, 0xFFFFFFFE, true, C(0x80), C(0x80), 2},
  };
  for (const row& r : rows) {
    SpriteInit(c);
    auto w = c.record<SpriteArgWH>(kArg);
    w.st(SpriteArgWH::slot, kSlot);
    w.st(SpriteArgWH::x, ee_f32{bits(100)});
    w.st(SpriteArgWH::y, ee_f32{bits(200)});
    w.st(SpriteArgWH::z, ee_f32{kZ});
    w.st(SpriteArgWH::size_x, ee_f32{bits(2.0f)});
    w.st(SpriteArgWH::size_y, ee_f32{bits(1.0f)});
    w.st(SpriteArgWH::u0, 8);
    w.st(SpriteArgWH::v0, 4);
    w.st(SpriteArgWH::u1, 24);
    w.st(SpriteArgWH::v1, 12);
    w.st(SpriteArgWH::alpha, r.alpha);
    w.st(SpriteArgWH::flags, r.flags);
    c.st(colour_state, ColorState::offset_flag, r.offset_flag ? 1 : 0);
    gSpriteDrawWH(c, kArg);
    expect_vertex(0, {100, 200, 8, 4, r.top}, r.what);
    expect_vertex(1, {132, 200, 24, 4, r.top}, r.what);
    expect_vertex(2, {100, 208, 8, 12, r.bottom}, r.what);
    expect_vertex(3, {132, 208, 24, 12, r.bottom}, r.what);
    expect_entries(r.entries, r.what);
  }
}

// The waving strip: 16 rows from y to the bottom edge, each shifted by sin(T x 512 + row x 4096) times
// an amplitude that runs from 1.0 to 2.0 and back over 128 fields; u 0 and 1 (fractions) at the edges.
TEST_F(SpriteDrawTest, WaveStripRows) {
  struct row_want {
    uint32_t row;
    float left, y, v;
  };
  struct frame_case {
    int32_t frame;
    std::vector<row_want> rows;
  };
  // v = row / 15 truncated: 4/15 -> 0x3E888888, 12/15 -> 0x3F4CCCCC.
  const float v4 = std::bit_cast<float>(0x3E888888u), v12 = std::bit_cast<float>(0x3F4CCCCCu);
  const frame_case cases[] = {
      // T = 0: amplitude 1.0; row 0 angle 0, row 4 0x4000 (+1 pixel), row 12 0xC000 (-1 pixel).
      {0, {{0, 200, 100, 0}, {4, 201, 108, v4}, {12, 199, 124, v12}}},
      // T = 0x60: 0x40 set, 64 - 0x20 = 32: amplitude 1.5; row 0 angle 0xC000, row 4 0, row 12 0x8000.
      {0x60, {{0, 198.5f, 100, 0}, {4, 200, 108, v4}, {12, 200, 124, v12}}},
  };
  for (const frame_case& k : cases) {
    SpriteInit(c);
    c.st_u32(field_counter, uint32_t(k.frame));
    record({200, 100, 264, 130, 0, 0, 0, 0, 0.5f, 0});
    gWaveStripDraw(c, kArg);
    const std::string what = "T = " + std::to_string(k.frame);
    for (const row_want& r : k.rows) {
      const float right = r.left + 64;
      expect_vertex(2 * r.row, {r.left, r.y, 0, r.v, C(0x7F)}, what);
      expect_vertex(2 * r.row + 1, {right, r.y, 1, r.v, C(0x7F)}, what);
    }
    ASSERT_EQ(c.ld_u32(brc_sym_DrawCount), 1u) << what;
    EXPECT_EQ(c.ld(brc_sym_DrawList, DrawEntry::qwords), 100u) << what << ": 32 vertices";
    // The last vertex's u of 1.0 is the texture's width in 1/16 texel: the fraction emitter.
    EXPECT_EQ(c.ld_u64(brc_sym_ChunkBuffer + 16 * (4 + 3 * 31 + 1)) & 0xFFFF, 64u * 16) << what;
  }
}

// With the strip debug word set the rectangle drawers lay out their debug line below the stack
// pointer (the slot, then x, y, x1, y1 as doubles); the drawing is the same either way.
TEST_F(SpriteDrawTest, DebugLineLaidOutBelowTheStack) {
  record({100, 200, 40, 20, 0, -1.0f, 1.0f, 0, 1.0f, 0});
  const uint32_t sp = c.sp;
  struct row {
    int32_t debug;
    uint32_t slot_word;           // at sp - 48
    std::vector<uint64_t> below;  // the doublewords at sp - 40 .. sp - 16
  };
  const uint64_t mark = 0xEEEEEEEEEEEEEEEE;
  const row rows[] = {
      {0, 0xEEEEEEEE, {mark, mark, mark}},
      {1, uint32_t(kSlot), {0x4059000000000000, 0x4069000000000000, 0x4061800000000000}},  // 100, 200, 140
  };
  for (const row& r : rows) {
    SpriteInit(c);
    StripDebug(c, r.debug);
    EXPECT_EQ(c.ld_s32(brc_sym_strip_debug), r.debug);
    c.fill(sp - 64, 0xEE, 64);
    gSpriteDrawUV(c, kArg);
    EXPECT_EQ(c.sp, sp);
    EXPECT_EQ(c.ld_u32(sp - 48), r.slot_word) << "debug " << r.debug;
    EXPECT_EQ(draw_kit::words(c, sp - 40, sp - 16), r.below) << "debug " << r.debug;
    expect_vertex(0, {100, 200, 0, 32, C(0xFF)}, "debug");
    expect_vertex(3, {140, 180, 64, -0.0f, C(0xFF)}, "debug: v -(0.0) x 32");
    expect_entries(1, "debug");
  }
}

}  // namespace sprite_draw_test
