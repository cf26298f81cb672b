// The object drawing pass, proved by the draw list it leaves (each entry's depth key, texture slot,
// blend word and first vertex colour), the palettes it stages, the work fields it changes and the calls
// it makes to the card drawer (a fake); the after-images run over the real history. Every work draws the same 64 x 32
// picture from a slot of its own, so an entry's slot names the work that made it.
#include "game/object_draw/draw_pass.h"

#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <string>
#include <vector>

#include "game/records/battle.h"
#include "game/battle/rows/camera.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/records/rows/screen_scale.h"
#include "game/battle/screen.h"
#include "game/chars/jy_card.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/palettes.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/draw_pass.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/effects/after_image.h"
#include "game/effects/bg_layers.h"
#include "game/effects/chase.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/after_image.h"
#include "game/effects/rows/chase.h"
#include "game/effects/stage_bg.h"
#include "game/system/game_info.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace draw_pass_test {

using brc_test::row_addr;

constexpr uint32_t kImage = 0xA00000;
constexpr uint32_t kCells = 0xA01000;     // a cell table (only tested against 0)
constexpr uint32_t kGcl = 0xA02000;       // image 0: a GCL list without rectangles
constexpr uint32_t kGclList = 0xA02100;
constexpr uint32_t kVertex03 = 0x880000;
constexpr uint32_t kScreen = 0x890000;    // the camera record
constexpr uint32_t kFighters = 0x800000;
constexpr uint32_t kObjects = 0x801000;
constexpr uint32_t kEffects = 0x805000;
constexpr uint32_t kHud = 0x811000;
constexpr uint32_t kPlayers = 0x813000;   // both fighters' PlayerData
constexpr uint32_t kCallback = 0x1F0000;  // the test's draw callback
constexpr uint32_t kCallLog = 0x8A0000;   // what the callback saw: count, then (work, entries so far)
constexpr uint32_t kMarkColour = 0x123456;

constexpr uint32_t kOne = 0x3F800000;  // 1.0

float key_of(uint32_t bits) { return std::bit_cast<float>(bits); }

// The callback: logs the work and the draw-list length, then leaves a colour of its own current.
void TestDraw(Core& c, uint32_t work) {
  const uint32_t n = c.ld_u32(kCallLog);
  c.st_u32(kCallLog + 4 + 8 * n, work);
  c.st_u32(kCallLog + 8 + 8 * n, c.ld_u32(brc_sym_DrawCount));
  c.st_u32(kCallLog, n + 1);
  gColPush(c, kMarkColour);
}
const core_fn_def kTestDraw = CORE_FN_AS(ActFn, TestDraw, kCallback);
// A function of another type where a callback is looked for.
int32_t NotADrawer(Core&, uint32_t, uint32_t) { return 0; }
const core_fn_def kNotADrawer = CORE_FN(NotADrawer, kCallback + 0x100);

// One entry of the draw list as the tests read it.
struct entry {
  float key;
  int32_t slot;
  uint64_t blend;  // the chunk's ALPHA_1 word
  uint32_t rgbaq;  // its first vertex's GS colour
};

class DrawPass : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::ready_list(t, c);
    colour_state = t.place(brc_sym_ColorState);
    t.place(brc_sym_FadeState);
    t.place(brc_sym_PlayerWork_ptr);
    t.place(brc_sym_ObjectWork_ptr);
    t.place(brc_sym_EffectWork_ptr);
    t.place(brc_sym_CockpitWork_ptr);
    t.place(brc_sym_RefereeState);
    t.place(brc_sym_ScreenWork_ptr);
    t.place(brc_sym_obj_scale);
    t.place(brc_sym_rect_anchor);
    t.place(brc_sym_scr_pos);
    t.place(brc_sym_camera_x);
    t.place(brc_sym_camera_y);
    t.place(brc_sym_flash_out);
    t.place(brc_sym_ScreenScaleFlag);
    t.place(brc_sym_AfterImages);
    t.place(brc_sym_AfterImageSave);
    c.table = &t.h.functions;  // the test's own functions only
    t.h.functions.add(kCallback, &kTestDraw);
    t.h.functions.add(kNotADrawer.addr, &kNotADrawer);
    c.st_u32(brc_sym_Vertex03Work_ptr, kVertex03);
    c.st_u32(row_addr(brc_sym_PlayerWork_ptr), kFighters);
    c.st_u32(row_addr(brc_sym_ObjectWork_ptr), kObjects);
    c.st_u32(row_addr(brc_sym_EffectWork_ptr), kEffects);
    c.st_u32(row_addr(brc_sym_CockpitWork_ptr), kHud);
    c.st_u32(row_addr(brc_sym_ScreenWork_ptr), kScreen);
    c.st(kScreen, ScreenWork::scale_y, ee_f32{kOne});
    c.st(colour_state, ColorState::fade_value, ee_f32{kOne});
    c.st_u32(row_addr(brc_sym_obj_scale), kOne);  // obj_scale, for the works drawn without the pass
    gCurrentColorClear(c);
    draw_kit::plain_image(c, kImage, 6, 5);  // 64 x 32
    c.st_u32(kGcl, kGclList);
    c.st_u32(kGclList, 0);  // no entries; the anchor (128, 128) after them
    c.st_u16(kGclList + 4, 128);
    c.st_u16(kGclList + 6, 128);
    InitAfterImage(c);
  }

  uint32_t fighter(uint32_t side) { return kFighters + CharacterWork::bytes * side; }
  uint32_t object(uint32_t i) { return kObjects + CharacterWork::bytes * i; }
  uint32_t effect(uint32_t i) { return kEffects + CharacterWork::bytes * i; }
  uint32_t hud(uint32_t i) { return kHud + CharacterWork::bytes * i; }
  uint32_t player(uint32_t side) { return kPlayers + PlayerData::bytes * side; }
  std::string name(uint32_t w) { return w == fighter(0) ? "f0" : w == fighter(1) ? "f1" : draw_kit::hex(w); }

  // A work drawing the test picture from `slot` at depth `depth`, in use and visible, opaque.
  void work(uint32_t w, int32_t slot, int16_t depth, uint32_t flags, uint16_t id = 40) {
    auto r = c.record<CharacterWork>(w);
    r.st(CharacterWork::status, STATUS_ALIVE | STATUS_VISIBLE);
    r.st(CharacterWork::idno, id);
    r.st(CharacterWork::celltable, kCells);
    r.st(CharacterWork::gcltable, kGcl);
    r.st(CharacterWork::cellno, int16_t(0));
    r.st(CharacterWork::loadedcell, int16_t(0));
    r.st(CharacterWork::slotno, int16_t(slot));
    r.st(CharacterWork::priority, depth);
    r.st(CharacterWork::drawflags, flags);
    r.st(CharacterWork::alpha, uint8_t(255));
    r.st(CharacterWork::alpha2, uint8_t(255));
    r.st(CharacterWork::posx, 32000);
    r.st(CharacterWork::posy, 20000);
    PXF_Entry(c, kImage, slot, -1, 0);
  }
  // A fighter of side s, with its PlayerData.
  void fighter_work(uint32_t s, int32_t slot, int16_t depth, uint32_t flags, uint16_t id = 3) {
    work(fighter(s), slot, depth, flags, id);
    c.st(fighter(s), CharacterWork::side, uint8_t(s));
    c.st(fighter(s), CharacterWork::player, player(s));
  }

  // Image 0 with one 16 x 8 rectangle of the kind at the list's corner, the anchor (128, 128) after it;
  // or none, the anchor right after the count.
  void one_rectangle(uint32_t kind) {
    c.st_u32(kGclList, 1);
    c.st(kGclList + 4, GclEntry::x, int16_t(0));
    c.st(kGclList + 4, GclEntry::y, int16_t(0));
    c.st(kGclList + 4, GclEntry::width, uint16_t(16));
    c.st(kGclList + 4, GclEntry::height, uint16_t(8));
    c.st(kGclList + 4, GclEntry::kind, kind);
    c.st_u16(kGclList + 16, 128);
    c.st_u16(kGclList + 18, 128);
  }
  void no_rectangles() {
    c.st_u32(kGclList, 0);
    c.st_u16(kGclList + 4, 128);
    c.st_u16(kGclList + 6, 128);
  }

  std::vector<entry> entries() {
    std::vector<entry> out;
    const uint32_t n = c.ld_u32(brc_sym_DrawCount);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t at = brc_sym_DrawList + DrawEntry::bytes * i;
      const uint32_t chunk = brc_sym_ChunkBuffer + 16 * c.ld(at, DrawEntry::first);
      out.push_back({key_of(c.ld(at, DrawEntry::key).bits), c.ld(at, DrawEntry::slot), c.ld_u64(chunk + 32),
                     c.ld_u32(chunk + 64)});
    }
    return out;
  }
  std::vector<int32_t> slots() {
    std::vector<int32_t> out;
    for (const entry& e : entries()) out.push_back(e.slot);
    return out;
  }
  // The fighter pass of one field: the list emptied, the counter set.
  void field(int32_t counter) {
    SpriteInit(c);
    c.st_u32(row_addr(brc_sym_field_counter), uint32_t(counter));
    GraphicExecuteRoot(c);
  }

  brc_test::test_host t;
  Core& c = t.h.core;
  uint32_t colour_state = 0;
};

// The GS colour of the current colour 0xRRGGBB with alpha byte a, halved as the textured strips do.
constexpr uint32_t gs(uint32_t rgb, uint32_t a) { return rgb_conv(rgb | a << 24); }

TEST_F(DrawPass, WorksAreDrawnFightersObjectsEffectsHud) {
  fighter_work(0, 10, 50, DRAW_SCREEN);
  fighter_work(1, 11, 50, DRAW_SCREEN);
  work(object(0), 20, 50, DRAW_SCREEN);
  work(object(1), 21, 50, DRAW_SCREEN);
  c.st(object(1), CharacterWork::drawfunc, kCallback);
  work(object(47), 22, 50, DRAW_SCREEN);
  work(effect(0), 30, 50, DRAW_SCREEN);
  work(effect(159), 31, 50, DRAW_SCREEN);
  work(hud(0), 40, 50, DRAW_SCREEN);
  c.st(hud(0), CharacterWork::drawfunc, kCallback);
  work(hud(15), 41, 50, DRAW_SCREEN);
  field(0);

  // One depth for all: the list keeps the pass's order. The callbacks drew nothing of their own.
  EXPECT_EQ(slots(), (std::vector<int32_t>{10, 11, 20, 22, 30, 31, 41}));
  ASSERT_EQ(c.ld_u32(kCallLog), 2u);
  EXPECT_EQ(c.ld_u32(kCallLog + 4), object(1));
  EXPECT_EQ(c.ld_u32(kCallLog + 8), 3u) << "object 1's callback ran after object 0 was drawn";
  EXPECT_EQ(c.ld_u32(kCallLog + 12), hud(0));
  EXPECT_EQ(c.ld_u32(kCallLog + 16), 6u) << "HUD 0's callback ran after the effects";
  const std::vector<entry> e = entries();
  ASSERT_EQ(e.size(), 7u);
  EXPECT_FLOAT_EQ(e[0].key, 51.0f) << "a screen-space work lies one in front of its depth";
  // The colour is cleared after an object's callback, but not after a HUD object's: HUD 15 is drawn
  // in the colour HUD 0's callback left.
  EXPECT_EQ(e[3].rgbaq, gs(0xFFFFFF, 255)) << "object 47";
  EXPECT_EQ(e[6].rgbaq, gs(kMarkColour, 255)) << "HUD 15";
}

TEST_F(DrawPass, StateFlagsAndTheHudSwitches) {
  struct row {
    const char* what;
    uint32_t status;
    uint8_t game_flags, demo;
    std::vector<int32_t> want;
  };
  const row rows[] = {
      {"in use and visible", STATUS_ALIVE | STATUS_VISIBLE, 0, 0, {10, 20, 30, 40}},
      {"in use only: the HUD alone", STATUS_ALIVE, 0, 0, {40}},
      {"visible only: nothing", STATUS_VISIBLE, 0, 0, {}},
      {"HUD hidden by the flags byte", STATUS_ALIVE | STATUS_VISIBLE, GAME_FLAG_NO_HUD, 0, {10, 20, 30}},
      {"HUD hidden in a demo fight", STATUS_ALIVE | STATUS_VISIBLE, 0, 1, {10, 20, 30}},
      {"blackout hides stage objects only", STATUS_ALIVE | STATUS_VISIBLE, 0x08, 0, {10, 20, 30, 40}},
  };
  for (const row& r : rows) {
    fighter_work(0, 10, 50, DRAW_SCREEN);
    work(object(5), 20, 50, DRAW_SCREEN);
    work(effect(7), 30, 50, DRAW_SCREEN);
    work(hud(3), 40, 50, DRAW_SCREEN);
    for (uint32_t w : {fighter(0), object(5), effect(7), hud(3)}) c.st(w, CharacterWork::status, r.status);
    c.st(brc_sym_g_info, GameInfo::flags, r.game_flags);
    c.st(brc_sym_g_info, GameInfo::demo, r.demo);
    field(0);
    EXPECT_EQ(slots(), r.want) << r.what;
  }
}

TEST_F(DrawPass, StandardDrawingOfOneWork) {
  struct row {
    const char* what;
    uint8_t alpha;
    uint32_t flags;
    uint8_t game_flags;
    std::vector<float> keys;
  };
  const row rows[] = {
      {"alpha byte 2 is below 0.01", 2, 0, 0, {}},
      {"alpha byte 3 is drawn", 3, 0, 0, {50.0f}},
      {"a shadow ten behind", 255, DRAW_SHADOW, 0, {50.0f, 60.0f}},
      {"a stage object", 255, DRAW_BG_OBJECT, 0, {50.0f}},
      {"a stage object in a blackout", 255, DRAW_BG_OBJECT, 0x08, {}},
  };
  c.st_u32(t.place(brc_sym_ChaseFadeOn), 0);  // the chase effect off: every class whole
  c.st(t.place(brc_sym_BgBrightness), BgBrightness::depth_class.at(BG_FAR_CLASS), ee_f32{kOne});
  for (const row& r : rows) {
    SpriteInit(c);
    work(object(0), 20, 50, r.flags);
    c.st(object(0), CharacterWork::alpha, r.alpha);
    c.st(brc_sym_g_info, GameInfo::flags, r.game_flags);
    GraphicExecute(c, object(0));
    std::vector<float> keys;
    for (const entry& e : entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, r.keys) << r.what;
    if (r.flags == DRAW_SHADOW) {
      const std::vector<entry> e = entries();
      ASSERT_EQ(e.size(), 2u);
      EXPECT_EQ(e[1].rgbaq, gs(0, 255)) << "the shadow is black";
      EXPECT_EQ(c.ld(colour_state, ColorState::current), 0xFFFFFFu) << "and the colour back";
    }
  }
  // A work without a cell table is not drawn at all.
  SpriteInit(c);
  work(object(0), 20, 50, 0);
  c.st(object(0), CharacterWork::celltable, 0u);
  GraphicExecute(c, object(0));
  EXPECT_TRUE(entries().empty());
}

TEST_F(DrawPass, PulsingAlphaFollowsTheFieldCounter) {
  // The factor rises from 0.1 by 1/32 a field over 16 fields, then falls back; the vertex alpha byte
  // is int(factor x 255).
  struct row {
    int32_t counter;
    uint32_t alpha;
  };
  const row rows[] = {{0, 25}, {4, 57}, {8, 89}, {24, 89}, {31, 33}};
  fighter_work(0, 10, 50, DRAW_SCREEN | DRAW_PULSE);
  for (const row& r : rows) {
    field(r.counter);
    ASSERT_EQ(entries().size(), 1u) << r.counter;
    EXPECT_EQ(c.ld(kVertex03, TexStripVertex::colour) >> 24, r.alpha) << "counter " << r.counter;
    EXPECT_EQ(entries()[0].rgbaq, gs(0xFFFFFF, r.alpha)) << "counter " << r.counter;
  }
}

TEST_F(DrawPass, FirePaletteFillsTheFightersSubPalettes) {
  // Distinct fire and lightning colours; the CLUT stage marked before each pass.
  for (uint32_t i = 0; i < 32; ++i) {
    c.st_u16(row_addr(brc_sym_fire_colours) + 2 * i, uint16_t(0x8000 | i));
    c.st_u16(row_addr(brc_sym_lightning_colours) + 2 * i, uint16_t(0x8000 | i << 5));
  }
  struct row {
    const char* what;
    uint16_t id;
    uint32_t flags;
    uint32_t colours;
    int32_t palettes;
  };
  const row rows[] = {
      {"fire, character 3", 3, DRAW_FIRE, row_addr(brc_sym_fire_colours), 4},
      {"fire, character 11", 11, DRAW_FIRE, row_addr(brc_sym_fire_colours), 2},
      {"lightning, character 3", 3, DRAW_LIGHTNING, row_addr(brc_sym_lightning_colours), 4},
      {"lightning, character 11", 11, DRAW_LIGHTNING, row_addr(brc_sym_lightning_colours), 2},
  };
  constexpr int32_t k = 4;
  constexpr int32_t counter = 21;  // colours 5..19
  const uint32_t stage = row_addr(brc_sym_clut_stage);
  for (const row& r : rows) {
    for (uint32_t i = 0; i < 512; ++i) c.st_u32(stage + 4 * i, 0xEEEEEEEE);
    fighter_work(0, 10, 50, DRAW_SCREEN | r.flags, r.id);
    c.st(fighter(0), CharacterWork::palno, uint8_t(k));
    field(counter);
    // Sub-palette a takes 15 colours from its second entry on; the odd ones begin 32 bytes back.
    std::vector<uint32_t> want(512, 0xEEEEEEEE);
    for (int32_t a = k; a < k + r.palettes; ++a)
      for (uint32_t j = 0; j < 15; ++j)
        want[uint32_t(1 + 16 * a - 8 * (a & 1)) + j] = pal_colour32(c.ld_u16(r.colours + 2 * (5 + j)));
    std::vector<uint32_t> got;
    for (uint32_t i = 0; i < 512; ++i) got.push_back(c.ld_u32(stage + 4 * i));
    EXPECT_EQ(got, want) << r.what;
    EXPECT_EQ(c.ld(fighter(0), CharacterWork::drawflags), DRAW_SCREEN | r.flags | DRAW_PALETTE_CHANGED) << r.what;
  }
  // Without the effect the normal palette comes back once and the mark goes.
  c.st(fighter(0), CharacterWork::drawflags, DRAW_SCREEN | DRAW_PALETTE_CHANGED);
  c.st(fighter(0), CharacterWork::paltable, kImage + 0x1000);  // a palette image of format 0: nothing sent
  field(counter);
  EXPECT_EQ(c.ld(fighter(0), CharacterWork::drawflags), DRAW_SCREEN);
}

TEST_F(DrawPass, AfterImagesLieBehindTheFighter) {
  // The fighter walks 30 pixels a field; from the fourth field on the pose of three fields back is
  // drawn behind it, from the seventh also the one of six back. Each after-image is drawn twice: the
  // picture, then its colour offset added over it.
  struct row {
    std::vector<float> keys;
    std::vector<uint32_t> alphas;  // the GS alpha of each entry
    std::vector<int32_t> fields;   // the field whose pose each entry shows
  };
  const row none = {{100}, {0x80}, {0}};
  const row one = {{100, 112, 112}, {0x80, 112, 112}, {0, -3, -3}};
  const row both = {{100, 112, 112, 114, 114}, {0x80, 112, 112, 98, 98}, {0, -3, -3, -6, -6}};
  const row rows[] = {none, none, none, one, one, one, both, both};
  fighter_work(0, 10, 100, DRAW_NO_SHADOW);
  c.st(player(0), PlayerData::stateflags, int16_t(PLAYER_AFTER_IMAGES));
  std::vector<float> left;  // the fighter's own left edge, field by field
  for (int32_t f = 0; f < int32_t(std::size(rows)); ++f) {
    const row& r = rows[f];
    c.st(fighter(0), CharacterWork::posx, 3000 * f);
    field(0);
    const std::vector<draw_trace::prim> drawn = draw_trace::trace(c);
    ASSERT_EQ(drawn.size(), r.keys.size()) << f;
    left.push_back(drawn[0].x0());
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].depth, r.keys[i]) << f << " " << i;
      EXPECT_EQ(drawn[i].v[0].rgba >> 24, r.alphas[i]) << f << " " << i;
      EXPECT_EQ(drawn[i].x0(), left[size_t(f + r.fields[i])]) << f << " " << i;
    }
    auto w = c.record<CharacterWork>(fighter(0));
    EXPECT_EQ(w.ld(CharacterWork::posx), 3000 * f) << "the fighter's own pose is back";
    EXPECT_EQ(w.ld(CharacterWork::priority), 100) << f;
    EXPECT_EQ(w.ld(CharacterWork::alpha), 255) << f;
    EXPECT_EQ(c.ld(colour_state, ColorState::current), 0xFFFFFFu) << f;
    EXPECT_EQ(c.ld(colour_state, ColorState::offset_flag), 0) << f;
  }
  EXPECT_NE(left[1], left[0]) << "the poses differ";
  // Not wanted: the history is only recorded; in hit stop not even that.
  c.st(player(0), PlayerData::stateflags, int16_t(0));
  const uint8_t newest = c.ld(player(0), PlayerData::afterimage);
  field(0);
  EXPECT_EQ(entries().size(), 1u);
  EXPECT_EQ(c.ld(player(0), PlayerData::afterimage), uint8_t((newest + 1) & 15));
  c.st(fighter(0), CharacterWork::hitstop, uint8_t(1));
  field(0);
  EXPECT_EQ(c.ld(player(0), PlayerData::afterimage), uint8_t((newest + 1) & 15));
}

TEST_F(DrawPass, InstantKillAurasTakeTurnsWhenBothAreReady) {
  fighter_work(0, 10, 100, DRAW_NO_SHADOW);
  fighter_work(1, 11, 150, DRAW_NO_SHADOW);
  c.st_u32(row_addr(brc_sym_RefereeState), 2);
  auto aura_keys = [&] {
    std::vector<float> out;
    for (const entry& e : entries())
      if (e.key == 118.0f || e.key == 168.0f) out.push_back(e.key);
    return out;
  };
  c.st(player(0), PlayerData::itigekimode, uint8_t(1));
  c.st(player(1), PlayerData::itigekimode, uint8_t(1));
  // The aura is drawn twice, picture and colour offset, both added to what lies below.
  for (int32_t f = 0; f < 4; ++f) {
    field(f);
    const float aura = (f & 1) == 0 ? 118.0f : 168.0f;
    EXPECT_EQ(aura_keys(), (std::vector<float>{aura, aura})) << f;
    for (const entry& e : entries()) {
      if (e.key == 118.0f || e.key == 168.0f) {
        EXPECT_EQ(e.blend, 0x8000000048u) << f;
      }
    }
  }
  EXPECT_EQ(c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL) << "the blend mode is put back";
  // Only one ready: every field.
  c.st(player(1), PlayerData::itigekimode, uint8_t(2));
  for (int32_t f = 0; f < 2; ++f) {
    field(f);
    EXPECT_EQ(aura_keys(), (std::vector<float>{118, 118})) << f;
  }
  // Not while the referee is not fighting.
  c.st_u32(row_addr(brc_sym_RefereeState), 3);
  field(0);
  EXPECT_TRUE(aura_keys().empty());
}

TEST_F(DrawPass, AuraGrowsAndBlendsAndPutsTheWorkBack) {
  struct row {
    int32_t counter;
    int16_t scalex;
    uint32_t flags;
    int16_t grown;  // int(scale x (N + 1.03)), N = 0.003 a field up to 16, then back
    uint8_t alpha2;
  };
  const row rows[] = {
      {0, 500, 0, 515, 128},
      {5, 1000, 0, 1044, 128},        // float(0.015) is a little below it
      {21, -1, 0, 1062, 128},         // no scale counts as 1000; 0.048 - 0.015
      {24, 2000, DRAW_AURA_ONE_ALPHA, 2108, 0},
  };
  c.st_u32(row_addr(brc_sym_RefereeState), 2);
  c.st(player(0), PlayerData::itigekimode, uint8_t(1));
  for (const row& r : rows) {
    fighter_work(0, 10, 100, DRAW_NO_SHADOW | r.flags);
    fighter_work(1, 11, 150, DRAW_NO_SHADOW);
    auto w = c.record<CharacterWork>(fighter(0));
    w.st(CharacterWork::scalex, r.scalex);
    w.st(CharacterWork::blendmode, uint8_t(3));
    w.st(CharacterWork::blend2, uint8_t(2));
    w.st(CharacterWork::alpha2, uint8_t(77));
    w.st(CharacterWork::shadowpriority, int16_t(33));
    field(r.counter);
    const std::vector<draw_trace::prim> drawn = draw_trace::trace(c);
    std::vector<draw_trace::prim> aura;
    for (const draw_trace::prim& p : drawn)
      if (p.depth == 118.0f) aura.push_back(p);
    ASSERT_EQ(aura.size(), 2u) << r.counter;
    EXPECT_EQ(w.ld(CharacterWork::scalex), r.scalex) << r.counter << ": the scale put back";
    // The aura covers what the fighter drawn at the grown scale covers.
    c.st(player(0), PlayerData::itigekimode, uint8_t(0));
    w.st(CharacterWork::scalex, r.grown);
    field(r.counter);
    c.st(player(0), PlayerData::itigekimode, uint8_t(1));
    w.st(CharacterWork::scalex, r.scalex);
    const draw_trace::prim grown = draw_trace::trace(c).at(0);
    ASSERT_EQ(grown.depth, 100.0f);
    EXPECT_EQ(aura[0].x0(), grown.x0()) << r.counter;
    EXPECT_EQ(aura[0].x1(), grown.x1()) << r.counter;
    EXPECT_EQ(aura[0].y0(), grown.y0()) << r.counter;
    EXPECT_EQ(aura[0].y1(), grown.y1()) << r.counter;
    field(r.counter);
    EXPECT_EQ(w.ld(CharacterWork::blendmode), 3) << r.counter;
    EXPECT_EQ(w.ld(CharacterWork::blend2), 2) << r.counter;
    EXPECT_EQ(w.ld(CharacterWork::alpha2), 77) << r.counter;
    EXPECT_EQ(w.ld(CharacterWork::shadowpriority), 33) << r.counter;
    // The aura at alpha 128, GS alpha 64, with the additive blend.
    const std::vector<entry> e = entries();
    ASSERT_EQ(e.size(), 4u) << r.counter;
    EXPECT_EQ(e[2].key, 118.0f);
    EXPECT_EQ(e[2].blend, 0x8000000048u);
    EXPECT_EQ(e[2].rgbaq >> 24, 64u);
    // A rectangle of the second kind takes the aura's second alpha: the aura's own, or none with the flag.
    one_rectangle(GCL_VRECT_SECOND);
    field(r.counter);
    std::vector<uint32_t> second;
    for (const draw_trace::prim& p : draw_trace::trace(c))
      if (p.depth == 118.0f) second.push_back(p.v[0].rgba >> 24);
    ASSERT_FALSE(second.empty()) << r.counter;
    EXPECT_EQ(second[0], uint32_t(r.alpha2 / 2)) << r.counter;
    EXPECT_EQ(w.ld(CharacterWork::alpha2), 77) << r.counter;
    no_rectangles();
  }
}

TEST_F(DrawPass, CardModeDrawsTheRectanglesWithTheCardDrawer) {
  // Image 0 with one visible rectangle, drawn by the card drawer as its two pieces at the work's depth.
  one_rectangle(GCL_VRECT);
  fighter_work(0, 10, 100, DRAW_NO_SHADOW);
  c.st(fighter(0), CharacterWork::acttime, int16_t(75));
  c.st(player(0), PlayerData::stateflags, int16_t(PLAYER_CARD_MODE));
  field(0);
  std::vector<float> card_keys;
  for (const entry& e : entries()) card_keys.push_back(e.key);
  EXPECT_EQ(card_keys, (std::vector<float>{100, 100}));
  // Out of card mode the rectangle is drawn; with a shadow, which card mode leaves out.
  c.st(player(0), PlayerData::stateflags, int16_t(0));
  c.st(fighter(0), CharacterWork::drawflags, 0u);
  field(0);
  std::vector<float> keys;
  for (const entry& e : entries()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<float>{100, 110}));
}

TEST_F(DrawPass, FlashFadesOutOverItsLastFields) {
  struct row {
    const char* what;
    int8_t fields;
    uint16_t code;
    int32_t out;  // 0: no fade-out
    float depth;
    std::vector<uint32_t> colours;  // 0xAARRGGBB of each field's box
  };
  const uint32_t W = 0x00FFFFFF, R = 0x00FF0000;
  const row rows[] = {
      {"white, fading over four fields",
       10,
       0x0F01,
       4,
       3.0f,
       {0xFF000000 | W, 0xFF000000 | W, 0xFF000000 | W, 0xFF000000 | W, 0xFF000000 | W, 0xFF000000 | W,
        0xC0000000 | W, 0xAB000000 | W, 0x80000000 | W, W}},
      {"red, no fade-out", 3, 0x0900, 0, 300.0f, {0xFF000000 | R, 0xFF000000 | R, 0xFF000000 | R}},
  };
  for (const row& r : rows) {
    SetFlash(c, r.fields, r.code);
    if (r.out != 0) SetFlashOut(c, r.out);
    for (size_t f = 0; f <= r.colours.size(); ++f) {
      SpriteInit(c);
      FlashExecute(c);
      const std::vector<entry> e = entries();
      if (f == r.colours.size()) {
        EXPECT_TRUE(e.empty()) << r.what << ": the flash is over";
        continue;
      }
      ASSERT_EQ(e.size(), 1u) << r.what << ", field " << f;
      EXPECT_EQ(e[0].key, r.depth) << r.what << ", field " << f;
      EXPECT_EQ(e[0].slot, -1);
      // An untextured strip: its first vertex's colour is the second quadword after the tags.
      const uint32_t chunk = brc_sym_ChunkBuffer + 16 * c.ld(brc_sym_DrawList, DrawEntry::first);
      EXPECT_EQ(c.ld_u32(chunk + 16 * 4), rgb_conv2(r.colours[f])) << r.what << ", field " << f;
    }
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::flash), 0) << r.what;
  }
}

TEST_F(DrawPass, FlashStepCountsTheHitFlashDown) {
  c.st(brc_sym_g_info, GameInfo::hitflash, uint8_t(2));
  std::vector<uint8_t> left;
  for (int f = 0; f < 3; ++f) {
    FlashExecute(c);
    left.push_back(c.ld(brc_sym_g_info, GameInfo::hitflash));
  }
  EXPECT_EQ(left, (std::vector<uint8_t>{1, 0, 0}));
  EXPECT_EQ(c.ld_u32(brc_sym_DrawCount), 0u) << "no flash of its own";
}

TEST_F(DrawPass, CallbackThatIsNoDrawerTraps) {
  for (uint32_t addr : {kCallback + 0x40, kNotADrawer.addr}) {
    SpriteInit(c);
    fighter_work(0, 10, 50, DRAW_SCREEN);
    work(object(2), 20, 50, DRAW_SCREEN);
    c.st(object(2), CharacterWork::drawfunc, addr);
    c.st_u32(row_addr(brc_sym_field_counter), 0);
    EXPECT_EQ(brc_test::trap_of([&] { GraphicExecuteRoot(c); }), WASM_RT_TRAP_CALL_INDIRECT) << draw_kit::hex(addr);
    EXPECT_EQ(slots(), (std::vector<int32_t>{10})) << "the fighter was drawn before";
    t.take_log();
  }
}

TEST_F(DrawPass, BackgroundObjectCount) {
  struct row {
    uint32_t status, flags;
  };
  const row rows[] = {{STATUS_ALIVE, DRAW_BG_OBJECT},  {STATUS_ALIVE | STATUS_VISIBLE, DRAW_BG_OBJECT | DRAW_SHADOW},
                      {STATUS_VISIBLE, DRAW_BG_OBJECT}, {STATUS_ALIVE, DRAW_SHADOW},
                      {0, DRAW_BG_OBJECT}};
  const uint32_t at[] = {0, 3, 80, 158, 159};
  for (size_t i = 0; i < std::size(rows); ++i) {
    c.st(effect(at[i]), CharacterWork::status, rows[i].status);
    c.st(effect(at[i]), CharacterWork::drawflags, rows[i].flags);
  }
  c.st(object(0), CharacterWork::status, STATUS_ALIVE);  // objects do not count
  c.st(object(0), CharacterWork::drawflags, DRAW_BG_OBJECT);
  EXPECT_EQ(GetBGObjCnt(c), 2);
}

TEST_F(DrawPass, FighterColourFlags) {
  // At fade value 0.5 the grey is 0x7F7F7F, the colour a plain fighter is drawn in; the offsets are
  // darkened by it too. Counter 3 picks each cycle's fourth colour.
  c.st(colour_state, ColorState::fade_value, ee_f32{0x3F000000});
  struct row {
    const char* what;
    uint32_t flags;
    uint32_t colour;  // the first entry's vertex colour (GS, halved)
    uint32_t offset;  // the offset pass's vertex colour, 0: no offset pass
  };
  const row rows[] = {
      {"plain", 0, 0x803F3F3F, 0},
      {"white", DRAW_WHITE, 0x807F7F7F, 0},
      {"black", DRAW_BLACK, 0x80000000, 0},
      {"black before white", DRAW_BLACK | DRAW_WHITE, 0x80000000, 0},
      {"cycle A: 0x901818 darkened", DRAW_CYCLE_A, 0, 0x80050523},
      {"cycle A before B", DRAW_CYCLE_A | DRAW_CYCLE_B, 0, 0x80050523},
      {"cycle B: 0x181890", DRAW_CYCLE_B, 0, 0x80230505},
      {"cycle C: 0x901890", DRAW_CYCLE_C, 0, 0x80230523},
      {"grey: 0xC0C0C0", DRAW_GREY, 0, 0x802F2F2F},
      {"fade colour before the cycles", DRAW_FADE_COLOUR | DRAW_CYCLE_C, 0, 0x802F2F2F},
      {"black before the grey", DRAW_BLACK | DRAW_GREY, 0x80000000, 0},
  };
  for (const row& r : rows) {
    fighter_work(0, 10, 50, DRAW_SCREEN | r.flags);
    field(3);
    const std::vector<entry> e = entries();
    ASSERT_EQ(e.size(), r.offset != 0 ? 2u : 1u) << r.what;
    if (r.offset != 0) {
      EXPECT_EQ(e[1].rgbaq, r.offset) << r.what;
    } else {
      EXPECT_EQ(e[0].rgbaq, r.colour) << r.what;
    }
    EXPECT_EQ(c.ld(colour_state, ColorState::current), 0x7F7F7Fu) << r.what;
    EXPECT_EQ(c.ld(colour_state, ColorState::offset_flag), 0) << r.what;
  }
}

TEST_F(DrawPass, ParentDrawnInTheChildsPlace) {
  fighter_work(0, 10, 50, DRAW_SCREEN);
  c.st(fighter(0), CharacterWork::posx, 10000);
  SpriteInit(c);
  GraphicExecute_Player(c, fighter(0));
  const uint32_t own_x = c.ld_u32(kVertex03);
  c.st(fighter(0), CharacterWork::posx, 30000);
  work(object(4), 20, 60, DRAW_SCREEN);
  c.st(object(4), CharacterWork::parent, fighter(0));
  c.st(object(4), CharacterWork::posx, 10000);
  c.st(object(4), CharacterWork::alpha, uint8_t(128));
  SpriteInit(c);
  DrawParent(c, object(4));
  const std::vector<entry> e = entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].slot, 10);
  EXPECT_EQ(e[0].rgbaq >> 24, 64u) << "the child's alpha, 128";
  EXPECT_EQ(c.ld_u32(kVertex03), own_x) << "at the child's x";
  EXPECT_EQ(c.ld(fighter(0), CharacterWork::posx), 30000) << "the parent's place is put back";
  EXPECT_EQ(c.ld(fighter(0), CharacterWork::alpha), 128) << "its alpha is not";
  // Without a parent nothing is drawn.
  c.st(object(4), CharacterWork::parent, 0u);
  SpriteInit(c);
  DrawParent(c, object(4));
  EXPECT_TRUE(entries().empty());
}

}  // namespace draw_pass_test
