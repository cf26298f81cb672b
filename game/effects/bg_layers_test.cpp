#include "game/effects/bg_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/pools.h"
#include "game/battle/screen.h"
#include "game/draw/bg_strip.h"
#include "game/draw/draw_kit.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/effects/bg_routines.h"
#include "game/effects/stage_bg.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/bg_strip.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"
#include "game/records/rows/pools.h"
#include "game/system/heap.h"
#include "game/system/rows/heap.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace bg_layers_test {

// The test's own room, clear of the rows.
constexpr uint32_t kScreen = 0x1800000;
constexpr uint32_t kView = 0x1800100;
constexpr uint32_t kStrip = 0x1800200;   // the strip record
constexpr uint32_t kLayers = 0x1800400;  // 256 layer words
constexpr uint32_t kScript = 0x1800800;
constexpr uint32_t kBlock = 0x1800900;
constexpr uint32_t kPool = 0x1810000;    // 640 background records
constexpr uint32_t kBuffer = 0x1820000;  // the shared strip vertices
constexpr uint32_t kImages = 0x1830000;
constexpr int32_t kSprite = 400;         // 64 x 32
constexpr int32_t kTall = 401;           // 64 x 512

constexpr ee_f32 f(uint32_t bits) { return ee_f32{bits}; }
constexpr uint32_t kOne = 0x3F800000;

// A memory ready for background draws: two stage textures, a layer view at (0, 0) scale 1, so a
// record at world (x, y) lands at screen ((x + 32000) / 100, y / 100).
struct bg {
  brc_test::test_host t;
  Core& c = t.h.core;
  bg() {
    draw_kit::ready_list(t, c);
    t.place(brc_sym_BgQuad);
    t.place(brc_sym_ColorState);
    c.st_u32(t.place(brc_sym_Vertex03Work_ptr), kBuffer);
    c.st_u32(t.place(brc_sym_ScreenWork_ptr), kScreen);
    c.st(kScreen, ScreenWork::scale_x, f(kOne));
    c.st_u32(t.place(brc_sym_BgView_ptr), kView);
    view(f(0), f(0), f(kOne));
    c.st_u32(t.place(brc_sym_BgLayers_ptr), kLayers);
    c.st_u32(t.place(brc_sym_BgWork_ptr), kPool);
    t.place(brc_sym_BgOffsetY);
    t.place(brc_sym_ScrollY);
    for (auto row : {brc_sym_BgLastRowY, brc_sym_BgRowHidden, brc_sym_BgRowStart}) t.place(row);
    t.place(brc_sym_LayerAnimSlots);
    t.place(brc_sym_BgSpriteSetTable);
    texture(kImages, kSprite, 64, 32, 6, 5);
    texture(kImages + 0x100, kTall, 64, 512, 6, 9);
    gStripDraw_Init(c);
    c.st_u32(core_addr(c, brc_sym_BgLastRowY), 1);
  }
  void texture(uint32_t at, int32_t slot, uint32_t w, uint32_t h, uint32_t tw, uint32_t th) {
    draw_kit::pxf_header_32(c, at, w, h, tw, th);
    PXF_Entry(c, at, slot, -1, 0);
  }
  void view(ee_f32 x, ee_f32 y, ee_f32 scale) {
    c.st(kView, BgView::x_scroll, x);
    c.st(kView, BgView::y_scroll, y);
    c.st(kView, BgView::scale, scale);
  }
  static uint32_t rec(uint32_t i) { return kPool + BgWork::bytes * i; }
  void record(uint32_t i, int32_t x, int32_t y, int16_t translucent = 0, int16_t sprite = kSprite) {
    auto w = c.record<BgWork>(rec(i));
    w.st(BgWork::flag_word, BG_MADE);
    w.st(BgWork::half_18, sprite);
    w.st(BgWork::world_x, x);
    w.st(BgWork::world_y, y);
    w.st(BgWork::translucent, translucent);
  }
  uint32_t flag(auto row) { return c.ld_u32(core_addr(c, row)); }
};

std::vector<std::string> boxes(const Core& c) {
  std::vector<std::string> out;
  for (const draw_trace::prim& p : draw_trace::trace(c)) {
    char b[96];
    std::snprintf(b, sizeof b, "%s %d (%g,%g)-(%g,%g)", draw_trace::kind_name(p.k), p.slot, double(p.x0()),
                  double(p.y0()), double(p.x1()), double(p.y1()));
    out.push_back(b);
  }
  return out;
}

// World to screen, each step truncated: world x 0 against a camera at 1.0 and scale 0.8 is -0.8,
// truncated to 0 before the centre is added (the unstepped product gives 319).
TEST(BgLayers, WorldToScreenTruncatesEachStep) {
  struct Case {
    int32_t x;
    uint32_t camera, scale;
    int32_t want;
  };
  const Case cases[] = {
      {0, kOne, 0x3F4CCCCD, 320},            // camera 1.0, scale 0.8
      {12345, 0, kOne, 443},                 // (12345 + 32000) / 100
      {-100050, 0, 0x3F000000, -180},        // -50025 + 32000, toward zero
      {500, 0x43FA0000, kOne, 320},          // world x at the camera (500.0)
  };
  for (const Case& k : cases) {
    bg b;
    b.view(f(k.camera), f(0), f(k.scale));
    EXPECT_EQ(BGWorld2ScreenX(b.c, k.x), k.want) << k.x;
  }
}

// A row is culled whole: its first record above the screen hides it, and the second record of the
// row is skipped without being placed (the strip keeps the first's left edge).
TEST(BgLayers, ARowAboveTheScreenSkipsItsOtherRecords) {
  bg b;
  b.record(0, 0, -10000);   // top -100, bottom -68
  b.record(1, 10000, -10000);
  b.record(2, 0, 0);        // the next row
  BG_SpriteSet(b.c, bg::rec(0), kStrip, 2);
  EXPECT_EQ(b.flag(brc_sym_BgRowHidden), 1u);
  EXPECT_EQ(b.c.ld(kStrip, SpriteArg::y).bits, 0xC2C80000u) << "top -100";
  EXPECT_EQ(b.c.ld(kStrip, SpriteArg::size_y).bits, 0xC2880000u) << "bottom -68";
  EXPECT_EQ(b.c.ld(kStrip, SpriteArg::x).bits, 0u) << "neither record placed across";
  EXPECT_TRUE(boxes(b.c).empty());
  BG_SpriteSet(b.c, bg::rec(2), kStrip, 1);
  EXPECT_EQ(boxes(b.c), std::vector<std::string>{"sprite 400 (320,0)-(384,32)"});
  EXPECT_EQ(b.flag(brc_sym_BgRowHidden), 0u);
}

// Left of the screen or right of it skips the record alone: the row stays shown and its later
// records draw with the row's y.
TEST(BgLayers, ARecordOffToTheSideKeepsItsRow) {
  bg b;
  b.record(0, -100000, 5000);  // right edge -616
  b.record(1, 0, 5000);
  b.record(2, 70000, 5000);    // left edge 1020
  b.record(3, 10000, 5000);
  BG_SpriteSet(b.c, bg::rec(0), kStrip, 4);
  EXPECT_EQ(boxes(b.c), (std::vector<std::string>{"sprite 400 (320,50)-(384,82)", "sprite 400 (420,50)-(484,82)"}));
  EXPECT_EQ(b.flag(brc_sym_BgRowHidden), 0u);
  EXPECT_EQ(b.flag(brc_sym_BgRowStart), 0u) << "the row's first draw took the flag";

  // A tall texture whose foot reaches below the top is on screen; the same one 2 pixels higher is not.
  for (int32_t y : {-51100, -51300}) {
    bg t;
    t.record(0, 0, y, 0, kTall);
    BG_SpriteSet(t.c, bg::rec(0), kStrip, 1);
    EXPECT_EQ(boxes(t.c).size(), y == -51100 ? 1u : 0u) << y;
  }
}

// The setters through the boot table by drawing variant: which drawer each record takes and what the
// strip's translucent flag (+48) holds afterwards. Row start is record 0 (translucent 2), then record
// 1 (opaque) on the same row.
TEST(BgLayers, TheSettersByVariant) {
  struct Case {
    uint32_t variant;
    void (*setter)(Core&, uint32_t, uint32_t, int32_t);
    const char* kind;
    bool mirrored;
    int16_t flag;
  };
  const Case cases[] = {
      {0, BG_SpriteSet, "sprite", false, 2},   {1, BG_SpriteSetR, "sprite", true, 0},
      {2, BG_SpriteSetW, "strip", false, 0},   {4, BG_SpriteSetC, "sprite", false, 1},
      {5, BG_SpriteSetCR, "sprite", true, 1},  {6, BG_SpriteSetCW, "strip", false, 1},
  };
  for (const Case& k : cases) {
    bg b;
    b.c.table = &b.t.h.functions;  // the setters at their documented addresses
    for (const core_fn_def& d : brc_fns_bg_layers) b.t.h.functions.add(d.addr, &d);
    const uint32_t table = core_addr(b.c, brc_sym_BgSpriteSetTable);
    b.c.st(table, BgSpriteSetTable::setter.at(k.variant), core_fn_addr(b.c, k.setter));
    b.record(0, 0, 0, 2);
    b.record(1, 10000, 0, 0);
    b.c.st(kStrip, SpriteArg::offset_switch, int16_t(7));
    call_indirect<BgSpriteSetFn>(b.c, b.c.ld(table, BgSpriteSetTable::setter.at(k.variant)), bg::rec(0), kStrip, 2);
    const std::vector<draw_trace::prim> drawn = draw_trace::trace(b.c);
    ASSERT_EQ(drawn.size(), 2u) << k.variant;
    for (size_t i = 0; i < 2; ++i) {
      const draw_trace::prim& p = drawn[i];
      EXPECT_STREQ(draw_trace::kind_name(p.k), k.kind) << k.variant;
      EXPECT_EQ(p.x0(), 320.0f + 100.0f * float(i)) << k.variant;
      EXPECT_EQ(p.y1(), 32.0f) << k.variant;
      if (p.k == draw_trace::kind::sprite) {
        EXPECT_EQ(p.v[0].x > p.v[1].x, k.mirrored) << k.variant;
      }
    }
    EXPECT_EQ(b.c.ld(kStrip, SpriteArg::offset_switch), k.flag) << k.variant;
  }
}

// A layer animation of 7 (30), 8 (layer 5), 7 (30), 9 (layer 5), then another command: layer 5 shows
// on the first field, hides 30 fields later, shows again 30 after that; a free slot does nothing.
TEST(BgLayers, LayerAnimationPlaysItsGroupsInALoop) {
  bg b;
  const uint8_t commands[][2] = {{6, 0}, {7, 30}, {8, 5}, {7, 30}, {9, 5}, {0xFF, 0}};
  for (uint32_t i = 0; i < std::size(commands); ++i) {
    b.c.st(kScript + 4 * i, BgScriptCommand::command, commands[i][0]);
    b.c.st(kScript + 4 * i, BgScriptCommand::arg, int16_t(commands[i][1]));
  }
  const uint32_t slots = core_addr(b.c, brc_sym_LayerAnimSlots);
  b.c.fill(slots, 0, LayerAnimSlots::bytes);
  const uint32_t slot = LayerAnimSlots::slot.at(3).in(slots);
  b.c.st(slot, LayerAnimSlot::start, kScript);
  b.c.st(slot, LayerAnimSlot::cursor, kScript + 4);
  b.c.st_u32(kLayers + 4 * 5, 3);  // three records, hidden
  std::vector<std::string> changes;
  uint32_t last = 3;
  for (int field = 1; field <= 125; ++field) {
    BGLayerAnimetion(b.c);
    const uint32_t now = b.c.ld_u32(kLayers + 4 * 5);
    if (now != last) changes.push_back(std::to_string(field) + (now == (BG_LAYER_SHOWN | 3) ? " shown" : " hidden"));
    last = now;
  }
  EXPECT_EQ(changes, (std::vector<std::string>{"1 shown", "31 hidden", "61 shown", "91 hidden", "121 shown"}));
  EXPECT_EQ(b.c.ld(slot, LayerAnimSlot::cursor), kScript + 12) << "waiting at the second command 7";
  EXPECT_EQ(b.c.ld(slot, LayerAnimSlot::timer), 4);
  EXPECT_EQ(b.c.ld(slot, LayerAnimSlot::wait), 30);
}

// A record is the pool's first not in use, made from its block; +46..+56 keep what the pool held.
// With all 640 in use the call answers 0 and changes nothing.
TEST(BgLayers, RecordsComeFromTheFirstFreeEntry) {
  bg b;
  b.c.fill(kPool, 0xA5, BgWork::bytes * BG_WORKS);
  for (uint32_t i = 0; i < 2; ++i) b.c.st(bg::rec(i), BgWork::flags, uint8_t(0x81));
  b.c.st(bg::rec(2), BgWork::flags, uint8_t(0xA4));  // bit 0 clear
  auto block = b.c.record<BgCreateBlock>(kBlock);
  block.st(BgCreateBlock::creation, 0x1234u);
  block.st(BgCreateBlock::sprite, int16_t(388));
  block.st(BgCreateBlock::x, -5000);
  block.st(BgCreateBlock::y, -7000);
  block.st(BgCreateBlock::z, 610);
  block.st(BgCreateBlock::parallax, 900);
  const uint32_t made = BgWork_Initial(b.c, 17, kBlock);
  ASSERT_EQ(made, bg::rec(2));
  const std::vector<uint32_t> words = {9, 0x1234, 0, 0, 388u << 16 | 17, uint32_t(-5000), uint32_t(-7000), 610, 900,
                                       0, 0, 0xA5A50000u, 0xA5A5A5A5u, 0xA5A5A5A5u, 0xA5A5A5A5u};
  for (uint32_t i = 0; i < words.size(); ++i) EXPECT_EQ(b.c.ld_u32(made + 4 * i), words[i]) << "+" << 4 * i;

  for (uint32_t i = 0; i < BG_WORKS; ++i) b.c.st(bg::rec(i), BgWork::flags, uint8_t(1));
  const std::vector<uint64_t> before = draw_kit::words(b.c, kPool, kPool + BgWork::bytes * BG_WORKS);
  EXPECT_EQ(BgWork_Initial(b.c, 17, kBlock), 0u) << "a 641st record";
  EXPECT_EQ(draw_kit::words(b.c, kPool, kPool + BgWork::bytes * BG_WORKS), before);
}

// The view from the scratchpad, the texture tables from the arena, the set-up words; a full arena
// traps naming the block it could not make.
TEST(BgLayers, WorkInitAllocatesOrTrapsNamingTheBlock) {
  struct Case {
    uint32_t room;  // bytes left in the arena
    const char* trap;
  };
  constexpr uint32_t kArena = 0x800000;
  const Case cases[] = {{0x2000, nullptr}, {0x200, "BGWorkInit: the work arena has no room for \"IsVQ\""},
                        {0x1000, "BGWorkInit: the work arena has no room for \"Size\""}};
  for (const Case& k : cases) {
    bg b;
    const uint32_t heap = b.t.place(brc_sym_HeapState);
    b.c.st(heap, HeapState::base, kArena);
    b.c.st(heap, HeapState::current, kArena);
    b.c.st(heap, HeapState::end, kArena + k.room);
    b.c.st(heap, HeapState::scratch, SCRATCHPAD_BASE + 0x100);
    for (auto row : {brc_sym_BgIsVQ_ptr, brc_sym_BgHeights_ptr, brc_sym_BgSizes_ptr, brc_sym_BgTexWord,
                     brc_sym_BgFirstSprite, brc_sym_BgTexCursor, brc_sym_BgFileLinked})
      b.c.st_u32(b.t.place(row), 0x5A5A);
    if (k.trap) {
      EXPECT_EQ(brc_test::trap_what([&] { BGWorkInit(b.c); }), k.trap);
      continue;
    }
    BGWorkInit(b.c);
    EXPECT_EQ(b.flag(brc_sym_BgView_ptr), SCRATCHPAD_BASE + 0x100);
    EXPECT_EQ(b.flag(brc_sym_BgIsVQ_ptr), kArena);
    EXPECT_EQ(b.flag(brc_sym_BgHeights_ptr), kArena + 640);
    EXPECT_EQ(b.flag(brc_sym_BgSizes_ptr), kArena + 640 + 2560);
    EXPECT_EQ(b.flag(brc_sym_BgFirstSprite), uint32_t(-1));
    for (auto row : {brc_sym_BgTexWord, brc_sym_BgTexCursor, brc_sym_BgFileLinked}) EXPECT_EQ(b.flag(row), 0u);
  }
}

// The brightness stage objects take is the far depth class's.
TEST(BgLayers, FadeIsTheFarClass) {
  bg b;
  const uint32_t at = b.t.place(brc_sym_BgBrightness);
  b.c.st(at, BgBrightness::depth_class.at(0), f(0x3E800000));
  b.c.st(at, BgBrightness::depth_class.at(1), f(0x3F000000));
  b.c.st(at, BgBrightness::depth_class.at(2), f(0x3F400000));
  EXPECT_EQ(GetBGFade(b.c).bits, 0x3F400000u);
}

}  // namespace bg_layers_test
