// Sprite records and screen projection, proved by the records, screen points and counters they leave,
// the blend word they set, the draw-list entries they add, and the effect values they read (fakes).
// Every expected float is worked out from the EE's truncating arithmetic; most cases keep to values
// that are exact in single precision so that the arithmetic shows in whole pixels.
#include "game/draw/sprite_arg.h"
#include "game/object_draw/work_sprites.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "game/records/battle.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/effects/bg_layers.h"
#include "game/effects/chase.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/chase.h"
#include "game/effects/stage_bg.h"
#include "game/system/game_info.h"
#include "game/draw/meter.h"
#include "game/system/rows/game_info.h"
#include "testing/host_kit.h"

namespace sprite_arg_test {

constexpr uint32_t b(float v) { return std::bit_cast<uint32_t>(v); }
constexpr ee_f32 f(float v) { return ee_f32{b(v)}; }

constexpr uint32_t kScreen = 0x700000;   // the camera record
constexpr uint32_t kWork = 0x710000;     // the CharacterWork
constexpr uint32_t kPlayer = 0x711000;   // its PlayerData when linked
constexpr uint32_t kGcls = 0x712000;     // its GCL table (image 0)
constexpr uint32_t kList = 0x712100;     // image 0's GCL list
constexpr uint32_t kArg = 0x720000;      // the SpriteArg
constexpr uint32_t kImage = 0x730000;    // a 64 x 32 PXF image for the draws
constexpr int32_t kSlotTop = 100;
constexpr int32_t kSlot = 101;           // slottop + slotno
constexpr uint32_t kSentinel = 0x7F000001;  // a word no builder writes
constexpr uint64_t kBlendOld = 0x0123456789ABCDEF;
constexpr uint64_t kBlendNormal = 0x8000000044, kBlendAdd = 0x8000000048, kBlendSub = 0x8000000026;

class SpriteRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::prepare(c);
    draw_kit::place_textures(t);
    t.place(brc_sym_obj_scale);
    t.place(brc_sym_rect_anchor);
    t.place(brc_sym_scr_pos);
    t.place(brc_sym_sprite_id_top);
    t.place(brc_sym_sprite_id_top_bg);
    t.place(brc_sym_camera_x);
    t.place(brc_sym_camera_y);
    t.place(brc_sym_ScreenWork_ptr);
    t.place(brc_sym_ColorState);
    c.st_u32(core_addr(c, brc_sym_ScreenWork_ptr), kScreen);
    camera(0, 0, f(1.0f));
    c.st_f32(core_addr(c, brc_sym_obj_scale), f(3.0f));
    c.st(core_addr(c, brc_sym_ColorState), ColorState::fade_value, f(1.0f));
    c.st_u64(brc_sym_BlendWord, kBlendOld);
    // Slot 101: a 64 x 128 texture.
    auto s = c.record<PxfSlot>(pxf_slot_at(c, kSlot));
    s.st(PxfSlot::width, uint16_t(64));
    s.st(PxfSlot::height, uint16_t(128));
    work_at_rest();
    no_rectangles();
    for (auto row : {brc_sym_ChaseFadeOn, brc_sym_ChaseLevel, brc_sym_ChaseTrnsl}) t.place(row);
    chase(f(1.0f));
    t.place(brc_sym_BgBrightness);
    bg_fade(f(1.0f));
  }

  void camera(int32_t x, int32_t y, ee_f32 zoom) {
    c.st_u32(core_addr(c, brc_sym_camera_x), uint32_t(x));
    c.st_u32(core_addr(c, brc_sym_camera_y), uint32_t(y));
    c.st(kScreen, ScreenWork::scale_y, zoom);
  }

  // World (10000, -6000), anchor offsets (-30, -120), depths 20 and 18, opaque, facing right, no
  // scales, slot 100 + 1 of its own ring, blend modes 3 (first) and 1 (second).
  void work_at_rest() {
    auto w = c.record<CharacterWork>(kWork);
    w.st(CharacterWork::posx, 10000);
    w.st(CharacterWork::posy, -6000);
    w.st(CharacterWork::celloffsetx, int16_t(-30));
    w.st(CharacterWork::celloffsety, int16_t(-120));
    w.st(CharacterWork::priority, int16_t(20));
    w.st(CharacterWork::shadowpriority, int16_t(18));
    w.st(CharacterWork::alpha, uint8_t(255));
    w.st(CharacterWork::alpha2, uint8_t(0));
    w.st(CharacterWork::slottop, int16_t(kSlotTop));
    w.st(CharacterWork::cellbase, int16_t(0));
    w.st(CharacterWork::slotno, int16_t(kSlot - kSlotTop));
    w.st(CharacterWork::cellheight, int16_t(100));
    w.st(CharacterWork::blendmode, uint8_t(3));
    w.st(CharacterWork::blend2, uint8_t(1));
    w.st(CharacterWork::gcltable, kGcls);
    w.st(CharacterWork::imageno, uint16_t(0));
    c.st_u32(kGcls, kList);
  }
  void no_rectangles() { c.st_u32(kList, 0); }
  // One GCL entry: a rectangle of the texture and its place in 8-pixel units.
  void rectangle(int16_t x, int16_t y, uint16_t w, uint16_t h, uint8_t type, int8_t column, int8_t row) {
    c.st_u32(kList, 1);
    const uint32_t e = kList + 4;
    c.st(e, GclEntry::x, x);
    c.st(e, GclEntry::y, y);
    c.st(e, GclEntry::width, w);
    c.st(e, GclEntry::height, h);
    c.st(e, GclEntry::kind, uint32_t(type) | uint32_t(uint8_t(column)) << 16 | uint32_t(uint8_t(row)) << 24);
  }
  // The record filled with a word no builder writes.
  void blank_record() {
    for (uint32_t i = 0; i < SpriteArg::bytes; i += 4) c.st_u32(kArg + i, kSentinel);
  }

  struct record_bits {
    uint32_t slot, x, y, z, sx, sy, u0, v0, u1, v1, angle, alpha;
    uint16_t offset_switch, flags;
  };
  record_bits record() {
    auto r = c.record<SpriteArg>(kArg);
    return {uint32_t(r.ld(SpriteArg::slot)), r.ld(SpriteArg::x).bits,  r.ld(SpriteArg::y).bits,
            r.ld(SpriteArg::z).bits,         r.ld(SpriteArg::size_x).bits, r.ld(SpriteArg::size_y).bits,
            r.ld(SpriteArg::u0).bits,        r.ld(SpriteArg::v0).bits, r.ld(SpriteArg::u1).bits,
            r.ld(SpriteArg::v1).bits,        uint32_t(r.ld(SpriteArg::angle)), r.ld(SpriteArg::alpha).bits,
            uint16_t(r.ld(SpriteArg::offset_switch)), r.ld(SpriteArg::flags)};
  }
  template <class Row>
  uint32_t point(Row row, const field<ee_f32>& which) {
    return c.ld(core_addr(c, row), which).bits;
  }
  template <class Row>
  void set_point(Row row, ee_f32 x, ee_f32 y) {
    c.st(core_addr(c, row), ScreenPoint::x, x);
    c.st(core_addr(c, row), ScreenPoint::y, y);
  }

  brc_test::test_host t;
  Core& c = t.h.core;
  // The stage's far layers' brightness, which stage objects take as their colour.
  void bg_fade(ee_f32 v) {
    c.st(core_addr(c, brc_sym_BgBrightness), BgBrightness::depth_class.at(BG_FAR_CLASS), v);
  }
  // The chase effect fading depth class 2 (the one stage objects take) to `v`; the classes below gone.
  void chase(ee_f32 v) {
    c.st_u32(core_addr(c, brc_sym_ChaseFadeOn), 1);
    c.st_u32(core_addr(c, brc_sym_ChaseLevel), 2);
    c.st_f32(core_addr(c, brc_sym_ChaseTrnsl), v);
  }
};

// Projection: 320 pixels at the camera, rounding toward the left below it, the zoom about the
// centre, and the ground line 440 pixels down.
TEST_F(SpriteRecords, ProjectsWorldPositionsUnderTheCamera) {
  struct projection_case {
    const char* what;
    int32_t camera;
    ee_f32 zoom, world;
    bool vertical;
    uint32_t screen;
  };
  const projection_case cases[] = {
      {"x at the camera", 5000, f(1.0f), f(5000.0f), false, b(320.0f)},
      // -100 becomes -199 before the division, and 199 / 100 truncates.
      {"x 32,100 below the camera", 5000, f(1.0f), f(5000.0f - 32100.0f), false, 0xBFFEB851},
      {"x one unit past the left edge is pixel -1", 0, f(1.0f), f(-32001.0f), false, b(-1.0f)},
      {"x at the left edge is pixel 0", 0, f(1.0f), f(-32000.0f), false, b(0.0f)},
      {"x zoomed about the centre", 1000, f(2.0f), f(2000.0f), false, b(340.0f)},
      {"y at the camera", -5000, f(1.0f), f(-5000.0f), true, b(440.0f)},
      {"y zoomed out", -5000, f(0.5f), f(-25000.0f), true, b(340.0f)},
      {"y above the screen", 0, f(1.0f), f(-44100.0f), true, 0xBFFEB851},
  };
  for (const projection_case& k : cases) {
    camera(k.vertical ? 0 : k.camera, k.vertical ? k.camera : 0, k.zoom);
    const ee_f32 got = k.vertical ? ObjWorld2ScreenY(c, k.world) : ObjWorld2ScreenX(c, k.world);
    EXPECT_EQ(got.bits, k.screen) << k.what;
  }
}

// The vector form projects the work's own position, without a fighter's drawing offset, and hands
// the zoom back both ways.
TEST_F(SpriteRecords, ProjectsAWorkIntoThreeWords) {
  camera(2000, -1000, f(0.5f));
  c.st(kWork, CharacterWork::player, kPlayer);
  c.st(kPlayer, PlayerData::drawoffsetx, 4000);
  constexpr uint32_t kOut = 0x740000;
  c.st_u32(kOut + 12, kSentinel);
  const ee_f32 got = ObjWorld2ScreenV(c, kWork, kOut);
  EXPECT_EQ(got.bits, b(0.5f));
  EXPECT_EQ(GetObjScale(c).bits, b(0.5f));
  EXPECT_EQ(c.ld_u32(kOut), b(360.0f)) << "(8000 x 0.5 + 32000) / 100";
  EXPECT_EQ(c.ld_u32(kOut + 4), b(415.0f)) << "(-5000 x 0.5 + 44000) / 100";
  EXPECT_EQ(c.ld_u32(kOut + 8), b(0.5f));
  EXPECT_EQ(c.ld_u32(kOut + 12), kSentinel);
}

// The picture and shadow builders over facing, screen space, the y switch, per-mille scales, a
// fighter's drawing offset and the zoom, for a cell without a visible rectangle: the whole texture.
TEST_F(SpriteRecords, BuildsPicturesAndShadows) {
  struct build_case {
    const char* what;
    bool shadow;
    uint32_t drawflags;
    uint8_t direction;
    int16_t fx, fy;
    ee_f32 scale, zoom;
    int32_t link;  // the fighter's drawing offset, 0: no PlayerData
    uint16_t flags;
    uint32_t x, y, z, sx, sy;
  };
  // The world work projects to (420, 380) at zoom 1.0 and (520, 320) at zoom 2.0; its shadow's feet
  // (6000 / 6 below the ground line) to 450. Offsets (-30, -120) times the scale factors.
  const build_case cases[] = {
      {"world, facing right", false, 0, 0, 0, 0, f(3.0f), f(1.0f), 0, 13, b(330.0f), b(20.0f), b(20.0f), b(3.0f),
       b(3.0f)},
      {"world, facing left: mirrored, offset subtracted", false, 0, 1, 0, 0, f(3.0f), f(1.0f), 0, 31, b(510.0f),
       b(20.0f), b(20.0f), b(3.0f), b(3.0f)},
      {"facing byte 2 is not left", false, 0, 2, 0, 0, f(3.0f), f(1.0f), 0, 13, b(330.0f), b(20.0f), b(20.0f),
       b(3.0f), b(3.0f)},
      {"shadow, facing right: a sixth as high, below the feet", true, 0, 0, 0, 0, f(3.0f), f(1.0f), 0, 37,
       b(330.0f), b(510.0f), b(30.0f), b(3.0f), b(0.5f)},
      {"shadow, facing left", true, 0, 1, 0, 0, f(3.0f), f(1.0f), 0, 55, b(510.0f), b(510.0f), b(30.0f), b(3.0f),
       b(0.5f)},
      {"y not projected", false, DRAW_SCREEN_Y, 0, 0, 0, f(3.0f), f(1.0f), 0, 13, b(330.0f), b(-420.0f), b(20.0f),
       b(3.0f), b(3.0f)},
      {"screen space: 1.0 whatever scale and zoom", false, DRAW_SCREEN, 0, 0, 0, f(3.0f), f(2.0f), 0, 13, b(70.0f),
       b(-180.0f), b(21.0f), b(1.0f), b(1.0f)},
      {"screen space ignores facing", false, DRAW_SCREEN, 1, 0, 0, f(3.0f), f(2.0f), 0, 13, b(70.0f), b(-180.0f),
       b(21.0f), b(1.0f), b(1.0f)},
      {"screen-space shadow keeps the picture's y and z", true, DRAW_SCREEN, 1, 0, 3000, f(3.0f), f(1.0f), 0, 13,
       b(70.0f), b(-420.0f), b(21.0f), b(1.0f), b(0.5f)},
      {"per-mille scales", false, 0, 0, 500, 250, f(3.0f), f(1.0f), 0, 13, b(375.0f), b(290.0f), b(20.0f), b(1.5f),
       b(0.75f)},
      // 1.25 x (600 / 1000) truncates twice, (1.25 x 600) / 1000 once.
      {"the two scale orders differ in the last bit", false, 0, 0, 600, 600, f(1.25f), f(1.0f), 0, 13, b(397.5f),
       b(290.0f), b(20.0f), 0x3F3FFFFF, b(0.75f)},
      {"a fighter's drawing offset", false, 0, 0, 0, 0, f(3.0f), f(1.0f), 2000, 13, b(350.0f), b(20.0f), b(20.0f),
       b(3.0f), b(3.0f)},
      {"the zoom places, the scale sizes", false, 0, 0, 0, 0, f(3.0f), f(2.0f), 0, 13, b(430.0f), b(-40.0f),
       b(20.0f), b(3.0f), b(3.0f)},
  };
  for (const build_case& k : cases) {
    work_at_rest();
    auto w = c.record<CharacterWork>(kWork);
    w.st(CharacterWork::drawflags, k.drawflags);
    w.st(CharacterWork::direction, k.direction);
    w.st(CharacterWork::scalex, k.fx);
    w.st(CharacterWork::scaley, k.fy);
    w.st(CharacterWork::player, k.link ? kPlayer : 0u);
    c.st(kPlayer, PlayerData::drawoffsetx, k.link);
    c.st_f32(core_addr(c, brc_sym_obj_scale), k.scale);
    camera(0, 0, k.zoom);
    blank_record();
    k.shadow ? SetSpriteStructShadow(c, kWork, kArg) : SetSpriteStruct(c, kWork, kArg);
    const record_bits r = record();
    EXPECT_EQ(r.flags, k.flags) << k.what;
    EXPECT_EQ(r.x, k.x) << k.what;
    EXPECT_EQ(r.y, k.y) << k.what;
    EXPECT_EQ(r.z, k.z) << k.what;
    EXPECT_EQ(r.sx, k.sx) << k.what;
    EXPECT_EQ(r.sy, k.sy) << k.what;
    EXPECT_EQ(r.slot, uint32_t(kSlot)) << k.what;
    EXPECT_EQ(r.u0, 0u) << k.what;
    EXPECT_EQ(r.v0, 0u) << k.what;
    EXPECT_EQ(r.u1, b(1.0f)) << k.what;
    EXPECT_EQ(r.v1, b(1.0f)) << k.what;
    EXPECT_EQ(r.angle, 0u) << k.what;
    EXPECT_EQ(r.alpha, b(1.0f)) << k.what;
    EXPECT_EQ(r.offset_switch, 1) << k.what;
    EXPECT_EQ(c.ld_u32(kArg + 52), kSentinel) << k.what << ": the colour words are the caller's";
    EXPECT_EQ(c.ld(kWork, CharacterWork::vrectno), -1) << k.what << ": the rectangle walk ran";
  }
}

// A world picture leaves its projected point for the turned rectangles; a screen-space one does not.
TEST_F(SpriteRecords, LeavesTheProjectedPoint) {
  set_point(brc_sym_scr_pos, f(-7.0f), f(-7.0f));
  c.st(kWork, CharacterWork::drawflags, DRAW_SCREEN);
  SetSpriteStruct(c, kWork, kArg);
  EXPECT_EQ(point(brc_sym_scr_pos, ScreenPoint::x), b(-7.0f));
  EXPECT_EQ(point(brc_sym_scr_pos, ScreenPoint::y), b(-7.0f));
  c.st(kWork, CharacterWork::drawflags, 0u);
  c.st(kWork, CharacterWork::direction, uint8_t(1));
  SetSpriteStruct(c, kWork, kArg);
  EXPECT_EQ(point(brc_sym_scr_pos, ScreenPoint::x), b(420.0f));
  EXPECT_EQ(point(brc_sym_scr_pos, ScreenPoint::y), b(380.0f));
}

// The slot: the ring's base is added only to a work without a fixed cell base.
TEST_F(SpriteRecords, TakesTheCurrentSlot) {
  c.st(kWork, CharacterWork::cellbase, int16_t(7));
  SetSpriteStruct(c, kWork, kArg);
  EXPECT_EQ(record().slot, 1u);
  c.st(kWork, CharacterWork::cellbase, int16_t(0));
  SetSpriteStructShadow(c, kWork, kArg);
  EXPECT_EQ(record().slot, uint32_t(kSlot));
}

// With a visible rectangle the picture builders leave the texture rectangle and sizes to the
// rectangle builders (a shadow still squashes the size it finds) and anchor them at the picture's
// place; the rectangle then lands relative to it.
TEST_F(SpriteRecords, PictureWithARectangleAnchorsIt) {
  rectangle(16, 32, 32, 64, GCL_VRECT, 2, 1);
  blank_record();
  c.st(kArg, SpriteArg::size_y, f(3.0f));
  SetSpriteStructShadow(c, kWork, kArg);
  record_bits r = record();
  EXPECT_EQ(r.sy, b(0.5f));
  EXPECT_EQ(r.sx, kSentinel);
  EXPECT_EQ(r.u0, kSentinel);
  EXPECT_EQ(r.v1, kSentinel);
  EXPECT_EQ(point(brc_sym_rect_anchor, ScreenPoint::x), b(330.0f));
  EXPECT_EQ(point(brc_sym_rect_anchor, ScreenPoint::y), b(510.0f));

  blank_record();
  SetSpriteStruct(c, kWork, kArg);
  EXPECT_EQ(record().sy, kSentinel);
  EXPECT_EQ(c.ld(kWork, CharacterWork::vrectno), 0);
  EXPECT_EQ(point(brc_sym_rect_anchor, ScreenPoint::x), b(330.0f));
  EXPECT_EQ(point(brc_sym_rect_anchor, ScreenPoint::y), b(20.0f));
  SetSpriteStructByVRect(c, kWork, kArg);
  r = record();
  EXPECT_EQ(r.x, b(426.0f)) << "330 + (8 x 2 + 16) x 3";
  EXPECT_EQ(r.y, b(32.0f)) << "20 + (8 + 32 + 64 - 100) x 3";
  EXPECT_EQ(r.flags, 13);
  EXPECT_EQ(r.slot, uint32_t(kSlot));
}

// Background objects: the chase effect's translucency of depth class 2 while the game flags allow
// it, the background's brightness as the colour, and nothing visible when either gives 0.
TEST_F(SpriteRecords, BackgroundObjectsFadeWithTheStage) {
  struct bg_case {
    const char* what;
    uint8_t game_flags;
    ee_f32 chase, fade;
    uint32_t alpha, colour;
  };
  const bg_case cases[] = {
      {"translucent and dimmed", 0, f(0.5f), f(0.5f), b(0.5f), 0x7F7F7F},
      {"the chase effect gives 0", 0, f(0.0f), f(1.0f), 0, 0xFFFFFF},
      {"the background is dark", 63, f(1.0f), f(0.0f), 0, 0},
      {"game flags 64 hide it", 64, f(1.0f), f(1.0f), 0, 0xFFFFFF},
  };
  for (const bg_case& k : cases) {
    c.st(core_addr(c, brc_sym_g_info), GameInfo::flags, k.game_flags);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x12345678u);
    chase(k.chase);
    bg_fade(k.fade);
    for (bool shadow : {false, true}) {
      c.st(kWork, CharacterWork::drawflags, DRAW_BG_OBJECT);
      shadow ? SetSpriteStructShadow(c, kWork, kArg) : SetSpriteStruct(c, kWork, kArg);
      EXPECT_EQ(record().alpha, k.alpha) << k.what << (shadow ? ", shadow" : "");
      EXPECT_EQ(c.ld(core_addr(c, brc_sym_ColorState), ColorState::current), k.colour) << k.what;
    }
  }
  // An ordinary work reads neither.
  chase(f(0.0f));
  bg_fade(f(0.0f));
  c.st(kWork, CharacterWork::drawflags, 0u);
  c.st(kWork, CharacterWork::alpha, uint8_t(0));
  SetSpriteStruct(c, kWork, kArg);
  EXPECT_EQ(record().alpha, 0u) << "alpha 0 / 255";
  c.st(kWork, CharacterWork::alpha, uint8_t(255));
  SetSpriteStruct(c, kWork, kArg);
  EXPECT_EQ(record().alpha, b(1.0f));
}

// The rectangle builders over the two entry kinds, facing, screen space, the second rectangles'
// flip, a rectangle reaching left of the texture, and the blend word each kind chooses.
TEST_F(SpriteRecords, BuildsVisibleRectangles) {
  struct rect_case {
    const char* what;
    bool shadow;
    int16_t ex;
    uint8_t type;
    uint32_t drawflags;
    uint8_t direction;
    int16_t fx, fy;
    uint32_t x, y, z, sx, sy, u0, v0, u1, v1, alpha;
    uint64_t blend;
  };
  // Anchor (100, 200); the rectangle (ex, 32) 32 x 64 at column 2, row 1 of a cell 100 high, in a
  // 64 x 128 texture; scale 3.0. Across: (16 + ex) x g; down: (8 + 32 + 64 - 100) x l.
  const rect_case cases[] = {
      {"first kind", false, 16, GCL_VRECT, 0, 0, 0, 0, b(196.0f), b(212.0f), b(20.0f), b(96.0f), b(192.0f),
       b(0.25f), b(-0.75f), b(0.75f), b(-0.25f), b(1.0f), kBlendSub},
      {"first kind, facing left", false, 16, GCL_VRECT, 0, 1, 0, 0, b(4.0f), b(212.0f), b(20.0f), b(96.0f),
       b(192.0f), b(0.25f), b(-0.75f), b(0.75f), b(-0.25f), b(1.0f), kBlendSub},
      {"the flip leaves the first kind alone", false, 16, GCL_VRECT, DRAW_FLIP_SECOND_Y, 0, 0, 0, b(196.0f),
       b(212.0f), b(20.0f), b(96.0f), b(192.0f), b(0.25f), b(-0.75f), b(0.75f), b(-0.25f), b(1.0f), kBlendSub},
      {"second kind: its depth, alpha and blend", false, 16, GCL_VRECT_SECOND, 0, 0, 0, 0, b(196.0f), b(212.0f),
       b(18.0f), b(96.0f), b(192.0f), b(0.25f), b(-0.75f), b(0.75f), b(-0.25f), 0, kBlendAdd},
      {"second kind flipped", false, 16, GCL_VRECT_SECOND, DRAW_FLIP_SECOND_Y, 0, 0, 0, b(196.0f), b(212.0f),
       b(18.0f), b(96.0f), b(192.0f), b(0.25f), b(-0.25f), b(0.75f), b(-0.75f), 0, kBlendAdd},
      {"left of the texture: u from 0, its width kept", false, -16, GCL_VRECT, 0, 0, 0, 0, b(100.0f), b(212.0f),
       b(20.0f), b(96.0f), b(192.0f), 0, b(-0.75f), b(0.5f), b(-0.25f), b(1.0f), kBlendSub},
      // Across from 1.0 x 0.5, down from the scale 3.0 x 0.5; facing left still adds.
      {"screen space", false, 16, GCL_VRECT, DRAW_SCREEN, 1, 500, 500, b(116.0f), b(206.0f), b(20.0f), b(16.0f),
       b(96.0f), b(0.25f), b(-0.75f), b(0.75f), b(-0.25f), b(1.0f), kBlendSub},
      {"screen space without a y scale takes the x factor", false, 16, GCL_VRECT, DRAW_SCREEN, 0, 500, 0,
       b(116.0f), b(202.0f), b(20.0f), b(16.0f), b(32.0f), b(0.25f), b(-0.75f), b(0.75f), b(-0.25f), b(1.0f),
       kBlendSub},
      {"shadow: a sixth as high, upwards", true, 16, GCL_VRECT, 0, 0, 0, 0, b(196.0f), b(198.0f), b(30.0f),
       b(96.0f), b(32.0f), b(0.25f), b(-0.75f), b(0.75f), b(-0.25f), b(1.0f), kBlendSub},
      {"shadow of the second kind: the shadow's depth", true, 16, GCL_VRECT_SECOND, DRAW_FLIP_SECOND_Y, 1, 0, 0,
       b(4.0f), b(198.0f), b(30.0f), b(96.0f), b(32.0f), b(0.25f), b(-0.25f), b(0.75f), b(-0.75f), 0, kBlendAdd},
  };
  for (const rect_case& k : cases) {
    rectangle(k.ex, 32, 32, 64, k.type, 2, 1);
    auto w = c.record<CharacterWork>(kWork);
    w.st(CharacterWork::drawflags, k.drawflags);
    w.st(CharacterWork::direction, k.direction);
    w.st(CharacterWork::scalex, k.fx);
    w.st(CharacterWork::scaley, k.fy);
    w.st(CharacterWork::vrect, kList + 4);
    w.st(CharacterWork::vrectno, int8_t(0));
    set_point(brc_sym_rect_anchor, f(100.0f), f(200.0f));
    blank_record();
    c.st(kArg, SpriteArg::slot, kSlot);
    c.st(kArg, SpriteArg::flags, uint16_t(31));
    c.st_u64(brc_sym_BlendWord, kBlendOld);
    k.shadow ? SetSpriteStructByVRectShadow(c, kWork, kArg) : SetSpriteStructByVRect(c, kWork, kArg);
    const record_bits r = record();
    EXPECT_EQ(r.x, k.x) << k.what;
    EXPECT_EQ(r.y, k.y) << k.what;
    EXPECT_EQ(r.z, k.z) << k.what;
    EXPECT_EQ(r.sx, k.sx) << k.what;
    EXPECT_EQ(r.sy, k.sy) << k.what;
    EXPECT_EQ(r.u0, k.u0) << k.what;
    EXPECT_EQ(r.v0, k.v0) << k.what;
    EXPECT_EQ(r.u1, k.u1) << k.what;
    EXPECT_EQ(r.v1, k.v1) << k.what;
    EXPECT_EQ(r.alpha, k.alpha) << k.what;
    EXPECT_EQ(c.ld_u64(brc_sym_BlendWord), k.blend) << k.what;
    EXPECT_EQ(r.slot, uint32_t(kSlot)) << k.what << ": kept";
    EXPECT_EQ(r.flags, 31) << k.what << ": kept";
    EXPECT_EQ(r.angle, kSentinel) << k.what << ": kept";
  }
}

// The blend byte is a SetBlendingMode mode: 1..3 pick the table, anything else is the normal word.
TEST_F(SpriteRecords, RectangleBlendModes) {
  const std::pair<uint8_t, uint64_t> cases[] = {
      {0, kBlendNormal}, {1, kBlendAdd}, {2, 0x8000000022}, {3, kBlendSub}, {4, kBlendNormal}, {255, kBlendNormal}};
  rectangle(16, 32, 32, 64, GCL_VRECT, 2, 1);
  c.st(kWork, CharacterWork::vrect, kList + 4);
  c.st(kWork, CharacterWork::vrectno, int8_t(0));
  c.st(kArg, SpriteArg::slot, kSlot);
  for (const auto& [mode, word] : cases) {
    c.st(kWork, CharacterWork::blendmode, mode);
    c.st_u64(brc_sym_BlendWord, kBlendOld);
    SetSpriteStructByVRect(c, kWork, kArg);
    EXPECT_EQ(c.ld_u64(brc_sym_BlendWord), word) << "mode " << int(mode);
  }
}

// The texture rectangle in texels of the record's 64 x 128 slot; any negative argument changes
// nothing.
TEST_F(SpriteRecords, SetsTheTextureRectangleInTexels) {
  blank_record();
  c.st(kArg, SpriteArg::slot, kSlot);
  SetUVZ(c, kArg, 16, 32, 32, 96);
  const record_bits r = record();
  EXPECT_EQ(r.u0, b(0.25f));
  EXPECT_EQ(r.u1, b(0.75f));
  EXPECT_EQ(r.v0, b(0.25f));
  EXPECT_EQ(r.v1, b(1.0f));
  EXPECT_EQ(r.sx, b(0.5f));
  EXPECT_EQ(r.sy, b(0.75f));
  EXPECT_EQ(r.x, kSentinel);
  EXPECT_EQ(r.z, kSentinel);

  const int32_t negatives[][4] = {{-1, 0, 8, 8}, {0, -1, 8, 8}, {0, 0, -8, 8}, {0, 0, 8, -8}};
  for (const auto& a : negatives) {
    blank_record();
    c.st(kArg, SpriteArg::slot, kSlot);
    SetUVZ(c, kArg, a[0], a[1], a[2], a[3]);
    for (uint32_t i = 4; i < SpriteArg::bytes; i += 4)
      EXPECT_EQ(c.ld_u32(kArg + i), kSentinel) << a[0] << " " << a[1] << " " << a[2] << " " << a[3] << " at " << i;
  }
}

// Copies take a record's first 60 bytes into 80-byte elements; the tail of each element stays.
TEST_F(SpriteRecords, CopiesRecordsIntoArrays) {
  constexpr uint32_t kFrom = 0x750000, kTo = 0x760000;
  for (uint32_t i = 0; i < 4 * SpriteArg::bytes; ++i) {
    c.st_u8(kFrom + i, uint8_t(i * 7 + 1));
    c.st_u8(kTo + i, 0xEE);
  }
  auto expect_element = [&](uint32_t n, bool copied, uint32_t from, const char* what) {
    for (uint32_t i = 0; i < SpriteArg::bytes; ++i) {
      const uint8_t want = copied && i < 60 ? c.ld_u8(from + i) : 0xEE;
      ASSERT_EQ(c.ld_u8(kTo + SpriteArg::bytes * n + i), want) << what << ": element " << n << " byte " << i;
    }
  };
  SprArgSetOne(c, 2, kFrom + SpriteArg::bytes, kTo);
  for (uint32_t n = 0; n < 4; ++n) expect_element(n, n == 2, kFrom + SpriteArg::bytes, "one into element 2");

  for (uint32_t i = 0; i < 4 * SpriteArg::bytes; ++i) c.st_u8(kTo + i, 0xEE);
  SprArgSet(c, 3, kFrom, kTo);
  for (uint32_t n = 0; n < 4; ++n) expect_element(n, n < 3, kFrom + SpriteArg::bytes * n, "three");
  SprArgSet(c, 0, kFrom + SpriteArg::bytes * 3, kTo + SpriteArg::bytes * 3);
  expect_element(3, false, 0, "none");
}

// The slot counters hand out the next slot and move on by the count asked.
TEST_F(SpriteRecords, HandsOutSlots) {
  c.st_u16(core_addr(c, brc_sym_sprite_id_top), 100);
  c.st_u16(core_addr(c, brc_sym_sprite_id_top_bg), 7);
  EXPECT_EQ(GetSpriteIdTop(c, 3), 100);
  EXPECT_EQ(GetSpriteIdTop(c, 3), 103);
  EXPECT_EQ(c.ld_s16(core_addr(c, brc_sym_sprite_id_top)), 106);
  InitSpriteIdBG(c);
  EXPECT_EQ(GetSpriteIdTopBG(c, 10), 384);
  EXPECT_EQ(GetSpriteIdTopBG(c, 0), 394);
  EXPECT_EQ(c.ld_s16(core_addr(c, brc_sym_sprite_id_top)), 106) << "the two counters are apart";
  // The counters are 16-bit: they wrap.
  c.st_u16(core_addr(c, brc_sym_sprite_id_top), 32767);
  EXPECT_EQ(GetSpriteIdTop(c, 1), 32767);
  EXPECT_EQ(GetSpriteIdTop(c, 0), -32768);
}

// The ring step: the current slot takes the next index, which wraps at the ring's length.
TEST_F(SpriteRecords, StepsTheSlotRing) {
  struct ring_case {
    uint8_t next;
    int16_t length;
    int16_t slot;
    uint8_t after;
  };
  const ring_case cases[] = {{0, 3, 0, 1}, {1, 3, 1, 2}, {2, 3, 2, 0}, {0, 1, 0, 0}, {5, 3, 5, 0}};
  for (const ring_case& k : cases) {
    c.st(kWork, CharacterWork::nextslot, k.next);
    c.st(kWork, CharacterWork::slotcount, k.length);
    c.st(kWork, CharacterWork::slotno, int16_t(-1));
    SpriteIDInc(c, kWork);
    EXPECT_EQ(c.ld(kWork, CharacterWork::slotno), k.slot) << int(k.next) << " of " << k.length;
    EXPECT_EQ(c.ld(kWork, CharacterWork::nextslot), k.after) << int(k.next) << " of " << k.length;
  }
}

// The draw entry points and the reversal, proved by the draw list.
class SpriteRecordDraws : public SpriteRecords {
 protected:
  void SetUp() override {
    SpriteRecords::SetUp();
    MeterReset(c);
    PacketInit(c);
    PacketBegin(c);
    SpriteInit(c);
    draw_kit::pxf_header_32(c, kImage, 64, 32, 6, 5);
    PXF_Entry(c, kImage, kSlot, -1, 0);
  }
  uint32_t count() { return c.ld_u32(brc_sym_DrawCount); }
  uint32_t entry(uint32_t i) { return brc_sym_DrawList + DrawEntry::bytes * i; }
  void sprite(uint16_t flags) {
    auto r = c.record<SpriteArg>(kArg);
    r.st(SpriteArg::slot, kSlot);
    r.st(SpriteArg::x, f(100.0f));
    r.st(SpriteArg::y, f(100.0f));
    r.st(SpriteArg::z, f(50.0f));
    r.st(SpriteArg::size_x, f(1.0f));
    r.st(SpriteArg::size_y, f(1.0f));
    r.st(SpriteArg::u0, f(0.0f));
    r.st(SpriteArg::v0, f(0.0f));
    r.st(SpriteArg::u1, f(1.0f));
    r.st(SpriteArg::v1, f(1.0f));
    r.st(SpriteArg::angle, 0);
    r.st(SpriteArg::alpha, f(1.0f));
    r.st(SpriteArg::offset_switch, int16_t(0));
    r.st(SpriteArg::flags, flags);
  }
};

// SpriteDraw puts the record as one GS sprite (9 quadwords), SpriteDrawSph as a four-vertex strip
// (16); a hidden record draws nothing either way.
TEST_F(SpriteRecordDraws, DrawsUnlessHidden) {
  struct draw_case {
    const char* what;
    void (*draw)(Core&, uint32_t);
    uint16_t flags;
    uint32_t qwords;  // 0: nothing drawn
  };
  const draw_case cases[] = {
      {"SpriteDraw", SpriteDraw, 13, 9},
      {"SpriteDraw, hidden", SpriteDraw, SPRITE_HIDDEN, 0},
      {"SpriteDrawSph", SpriteDrawSph, 13, 16},
      {"SpriteDrawSph, hidden", SpriteDrawSph, SPRITE_HIDDEN, 0},
  };
  for (const draw_case& k : cases) {
    SpriteInit(c);
    sprite(k.flags);
    const uint32_t used = c.ld_u32(brc_sym_ChunkUsed);
    k.draw(c, kArg);
    EXPECT_EQ(count(), k.qwords ? 1u : 0u) << k.what;
    EXPECT_EQ(c.ld_u32(brc_sym_ChunkUsed), used + k.qwords) << k.what;
    if (k.qwords) {
      EXPECT_EQ(c.ld(entry(0), DrawEntry::qwords), k.qwords) << k.what;
      EXPECT_EQ(c.ld(entry(0), DrawEntry::slot), kSlot) << k.what;
      EXPECT_EQ(c.ld(entry(0), DrawEntry::key).bits, b(50.0f)) << k.what;
    }
  }
}

// The reversal: a white full-screen strip at depth 1 subtracted from the picture, then the normal
// blend word again, from both names.
TEST_F(SpriteRecordDraws, ReversesTheWholePicture) {
  // The GS colour of 0xFEFFFFFF: channels kept, alpha (0xFE + 1) >> 1.
  constexpr uint64_t kWhiteGs = 0x7FFFFFFF;
  auto px = [](int64_t x, int64_t y) {
    return uint64_t(1000) << 32 | uint64_t(0x77F8 + 16 * y) << 16 | uint64_t(0x6BF8 + 16 * x);
  };
  const std::vector<uint64_t> want = {0x1000000000000002, 0xE, kBlendSub, 0x42, 0x14C, 0, 0x2400000000000004, 0x51,
                                      kWhiteGs, px(0, 0), kWhiteGs, px(640, 0), kWhiteGs, px(0, 480),
                                      kWhiteGs, px(640, 480)};
  for (void (*reverse)(Core&, uint32_t) : {ReversDraw, ReversColor}) {
    SpriteInit(c);
    c.st_u64(brc_sym_BlendWord, kBlendOld);
    reverse(c, 0);
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(c.ld(entry(0), DrawEntry::key).bits, b(1.0f));
    EXPECT_EQ(c.ld(entry(0), DrawEntry::slot), -1);
    const uint32_t first = c.ld(entry(0), DrawEntry::first);
    ASSERT_EQ(c.ld(entry(0), DrawEntry::qwords), 8u);
    EXPECT_EQ(draw_kit::words(c, brc_sym_ChunkBuffer + 16 * first, brc_sym_ChunkBuffer + 16 * (first + 8)), want);
    EXPECT_EQ(c.ld_u64(brc_sym_BlendWord), kBlendNormal);
  }
}

}  // namespace sprite_arg_test
