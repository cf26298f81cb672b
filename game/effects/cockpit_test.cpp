// The battle display, proved by the boxes, pictures and texts it leaves on the draw list, the slots
// its loaders fill and the places it gives win marks.
#include "game/effects/cockpit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/menus/credit.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/text_kit.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/tension_gauge.h"
#include "game/system/jobs.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/rows/texture_sets.h"
#include "game/effects/rows/cockpit.h"
#include "game/effects/rows/tension_gauge.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/ranking.h"
#include "game/records/rows/player.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "testing/draw_trace.h"

namespace cockpit_test {

// Pictures and slot for the credit font that text_kit sets up for the name and caption texts.
constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kFile = 0x1880000;      // the kit's cockpit file: its table, then its pictures
// Picture n is loaded into slot slot_of(n) = 200 + n, so drawn primitives can be matched to
// pictures by slot.
constexpr uint32_t kPictures = 0x1890000;  // picture n at kPictures + 0x1000 n (64 x 16 texels)
constexpr uint32_t kNames = 0x18F0000;     // the characters' names, 16 bytes apart
// The file table has 96 entries and then a 0 word that ends it.
constexpr uint32_t kImages = 96;
constexpr int32_t kMargin = 22;
// The text x for sides 0 and 1, stored in CockpitTextX; the combo text of one side is placed from
// the other side's anchor.
constexpr int32_t kAnchor[2] = {150, 490};
// The value given to sprite_id_top before CockpitInit; the init test expects the first loaded
// picture at this slot + 4.
constexpr int32_t kFirstSlot = 100;  // the slot counter when CockpitInit runs

// Picture 36 is at slot 236.
int32_t slot_of(int32_t n) { return 200 + n; }

// A fight with the credit font, a cockpit file of 96 64 x 16 pictures loaded (picture n in slot 200 +
// n), the names "C1".."C18", the HUD margin 22, both anchors and full brightness; `draw` runs one
// routine on an empty draw list.
struct cockpit : battle_kit::fight {
  cockpit() {
    draw_kit::module_data(c);
    t.place(brc_sym_ColorState);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x00FFFFFFu);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::fade_value, ee_f32{0x3F800000});  // unfaded
    t.place(brc_sym_FadeState);
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    t.place(brc_sym_CreditState);
    t.place(brc_sym_field_counter);
    t.place(brc_sym_TensionBarX);
    t.place(brc_sym_TensionPhase);
    c.st(brc_sym_userinfo, UserInfo::margin.at(0), kMargin);
    const uint32_t slots = t.place(brc_sym_CockpitImageSlots);
    // Slot entries are int16, so this view starts at image slot 40.
    t.place(brc_sym_CockpitSlots, slots + 2 * 40);
    t.place(brc_sym_sprite_id_top);  // a view of the images' slots from picture 40
    c.st_u32(t.place(brc_sym_CockpitFile), kFile);
    t.place(brc_sym_CockpitFirstSlot);
    // Each picture is both entered into its slot and recorded in the image slot table, which is
    // where the drawers look pictures up.
    for (uint32_t n = 0; n < kImages; ++n) {
      const uint32_t at = kPictures + 0x1000 * n;
      draw_kit::plain_image(c, at, 6, 4);
      c.st_u32(kFile + 4 * n, at);
      PXF_Entry(c, at, slot_of(int32_t(n)), -1, 0);
      c.st(slots, CockpitImageSlots::slot.at(n), int16_t(slot_of(int32_t(n))));
    }
    c.st_u32(kFile + 4 * kImages, 0);
    const uint32_t names = t.place(brc_sym_CharaNameTable);
    const uint32_t lengths = t.place(brc_sym_NameLengths);
    // Name id is stored with its terminating zero at kNames + 16 id; the name table is indexed by
    // id, but the length table by id - 1.
    for (uint32_t id = 1; id <= 18; ++id) {
      const std::string name = "C" + std::to_string(id);
      for (size_t i = 0; i <= name.size(); ++i)
        c.st_u8(kNames + 16 * id + uint32_t(i), i < name.size() ? uint8_t(name[i]) : 0);
      c.st_u32(names + 4 * id, kNames + 16 * id);
      c.st_u8(lengths + id - 1, uint8_t(name.size()));
    }
    for (uint32_t s = 0; s < 2; ++s) c.st(t.place(brc_sym_CockpitTextX), CockpitTextX::x.at(s), kAnchor[s]);
    // 60 fields per second, so 7 * 60 fields shows 7 on the timer.
    c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(60));
    // The full health of 480 maps to a bar of 240 pixels.
    c.st_u32(core_addr(c, brc_sym_FullHealth), 480u);
    health(0, 480, 480);
    health(1, 480, 480);
  }
  void health(uint32_t s, int16_t shown, int16_t trail) {
    c.st(data(s), PlayerData::showvital, shown);
    c.st(data(s), PlayerData::lagvital, trail);
  }
  void counter(uint32_t n) { c.st_u32(core_addr(c, brc_sym_field_counter), n); }
  std::vector<draw_trace::prim> side(uint32_t s) {
    // Clears the draw list first, so the trace holds only what CockpitDrawCmn1p2p's side draw
    // leaves.
    SpriteInit(c);
    CockpitDraw1p2p(c, int32_t(s));
    return draw_trace::trace(c);
  }
  std::vector<draw_trace::prim> execute() {
    SpriteInit(c);
    CockpitExecute(c);
    return draw_trace::trace(c);
  }
};

// An untextured box's corners, bottom colour and depth.
struct box {
  float x0, y0, x1, y1;
  uint32_t top, bottom;
  bool operator==(const box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const box& b) {
  return o << b.x0 << "," << b.y0 << "-" << b.x1 << "," << b.y1 << " " << std::hex << b.top << "/" << b.bottom
           << std::dec;
}
// Keeps untextured quads (negative slot) at one depth, in draw order; the box's top colour is
// vertex 0 and its bottom colour vertex 3.
std::vector<box> boxes_at(const std::vector<draw_trace::prim>& trace, float depth) {
  std::vector<box> out;
  for (const draw_trace::prim& p : trace)
    if (p.slot < 0 && p.depth == depth && p.v.size() == 4)
      out.push_back({p.x0(), p.y0(), p.x1(), p.y1(), p.v[0].rgba, p.v[3].rgba});
  return out;
}

// 0xAARRGGBB as the GS vertex colour of an untextured box (R low, alpha halved rounding up).
uint32_t gs(uint32_t argb) {
  const uint32_t a = argb >> 24;
  // Example: 0x780000FF gives alpha (0x78 + 1) >> 1 = 0x3C, blue 0xFF moved to bits 16..23, and
  // 0x3CFF0000 in all.
  return ((a + 1) >> 1) << 24 | (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF);
}

TEST(Cockpit, HealthBarLengthsAndColours) {
  struct Case {
    int16_t shown, trail;
    float h, t;
    uint32_t colour;
  };
  // Lengths are half the health value, truncated; the trail box runs from the health bar's end to
  // the trail's end.
  const Case cases[] = {
      {480, 480, 240, 240, 0x780000FF},  // full
      {479, 479, 239, 239, 0x7800FF00},
      {240, 288, 120, 143, 0x7880FF00},  // 288 / 480 truncates to 0x3F199999: 143, not 144
      {100, 148, 49, 73, 0x7880FF00},    // 24 red pixels beyond the bar's end
  };
  for (const Case& k : cases) {
    cockpit f;
    f.health(0, k.shown, k.trail);
    f.health(1, k.shown, k.trail);
    const std::vector<box> left = boxes_at(f.side(0), 275);
    ASSERT_GE(left.size(), 2u) << k.shown;
    // Side 0 grows leftwards from x 288; the health bar is the first box at depth 275 and the
    // trail the second.
    EXPECT_EQ(left[0], (box{288 - k.h, 47, 288, 59, gs(0xFFFFFFFF), gs(k.colour)})) << k.shown;
    EXPECT_EQ(left[1].x0, 288 - k.t) << k.shown;
    EXPECT_EQ(left[1].x1, 288 - k.h) << k.shown;
    EXPECT_EQ(left[1].bottom, gs(0x60FF0000)) << k.shown;
    const std::vector<box> right = boxes_at(f.side(1), 275);
    ASSERT_GE(right.size(), 2u);
    // Side 1 mirrors side 0, growing rightwards from x 352.
    EXPECT_EQ(right[0], (box{352, 47, 352 + k.h, 59, gs(0xFFFFFFFF), gs(k.colour)})) << k.shown;
    EXPECT_EQ(right[1].x0, 352 + k.h);
    EXPECT_EQ(right[1].x1, 352 + k.t);
  }
}

TEST(Cockpit, GuardBarAndItsCounterFlash) {
  cockpit f;
  // Guard length is (point * 88 + 11264) / 256: 0 gives 44, 128 gives 88, -128 gives 0.
  for (const auto& [point, length] : {std::pair<int16_t, float>{0, 44}, {128, 88}, {-128, 0}}) {
    f.c.st(f.data(0), PlayerData::guardpoint, point);
    const std::vector<box> b = boxes_at(f.side(0), 275);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[2], (box{288 - length, 66, 288, 70, gs(0xFFFFFFFF), gs(0xC0FF0000)})) << point;
  }
  f.c.st(f.data(1), PlayerData::guardpoint, int16_t(100));  // above 64: countered
  for (const uint32_t counter : {0u, 1u, 2u, 3u, 4u, 6u}) {
    f.counter(counter);
    const std::vector<box> b = boxes_at(f.side(1), 275);
    ASSERT_EQ(b.size(), 3u);
    // 100 gives (8800 + 11264) / 256 = 78 by integer division, so the bar ends at x 430.
    EXPECT_EQ(b[2].x1, 352 + (100 * 88 + 11264) / 256);
    // The flash follows bit 1 of the field counter: white at 2, 3 and 6, red at 0, 1 and 4.
    EXPECT_EQ(b[2].bottom, (counter & 2) != 0 ? gs(0xFFFFFFFF) : gs(0xC0FF0000)) << counter;
  }
}

TEST(Cockpit, FramesPortraitsAndNames) {
  cockpit f;  // characters 1 and 2
  auto at = [&](const std::vector<draw_trace::prim>& trace, int32_t n) {
    for (const draw_trace::prim& p : trace)
      if (p.slot == slot_of(n)) return std::vector<float>{p.x0(), p.y0(), p.x1(), p.y1(), p.depth};
    return std::vector<float>{};
  };
  const std::vector<draw_trace::prim> left = f.side(0);
  EXPECT_EQ(at(left, 36), (std::vector<float>{32, 36, 96, 52, 280}));
  // The portrait is picture 17 + the character id: 18 for character 1, 19 for character 2.
  EXPECT_EQ(at(left, 18), (std::vector<float>{32, 64, 96, 80, 280})) << "portrait of character 1";
  EXPECT_EQ(at(left, 38), (std::vector<float>{160, 63, 224, 79, 280}));
  EXPECT_EQ(draw_trace::texts(f.c, left).back(), (draw_trace::text{"C1", 32, 86, 0x80, 265}));
  const std::vector<draw_trace::prim> right = f.side(1);
  // Mirrored about the screen's width: 544..608 against 32..96.
  EXPECT_EQ(at(right, 36), (std::vector<float>{544, 36, 608, 52, 280})) << "mirrored leftwards";
  EXPECT_EQ(at(right, 19), (std::vector<float>{544, 64, 608, 80, 280}));
  EXPECT_EQ(at(right, 39), (std::vector<float>{352, 63, 416, 79, 280}));
  EXPECT_EQ(draw_trace::texts(f.c, right).back(), (draw_trace::text{"C2", 608 - 24, 86, 0x80, 265}))
      << "right-aligned at 608, 12 pixels a letter";
}

// The timer digits' screen boxes (standing on y = margin + 46) and texels by battle time.
TEST(Cockpit, TimerDigits) {
  struct Case {
    int32_t fields;
    std::vector<std::vector<float>> want;  // x0, y0, x1, y1, u0, v0, u1, v1 per sprite
  };
  // Digit d is read from texel u = 24 d (7 at 168, 9 at 216); from 100 seconds up, and below 0, a
  // single 48 x 28 sprite from texel row 36 replaces the digits.
  const Case cases[] = {
      {7 * 60, {{295, 32, 319, 68, 0, 0, 24, 36}, {319, 32, 343, 68, 168, 0, 192, 36}}},
      {99 * 60 + 59, {{295, 32, 319, 68, 216, 0, 240, 36}, {319, 32, 343, 68, 216, 0, 240, 36}}},
      {100 * 60, {{296, 36, 344, 64, 0, 36, 48, 64}}},
      {-1 * 60, {{296, 36, 344, 64, 0, 36, 48, 64}}},
  };
  for (const Case& k : cases) {
    cockpit f;
    f.c.st_u32(core_addr(f.c, brc_sym_BattleTime), uint32_t(k.fields));
    SpriteInit(f.c);
    CockpitDrawCmn(f.c);
    std::vector<std::vector<float>> got;
    for (const draw_trace::prim& p : draw_trace::sprites(f.c, slot_of(42))) {
      EXPECT_EQ(p.depth, 265);
      // The texel bounds are taken over every vertex, so the test does not depend on the vertices'
      // order.
      float u0 = p.v[0].u, v0 = p.v[0].v, u1 = u0, v1 = v0;
      for (const draw_trace::vertex& v : p.v) {
        u0 = std::min(u0, v.u), v0 = std::min(v0, v.v), u1 = std::max(u1, v.u), v1 = std::max(v1, v.v);
      }
      got.push_back({p.x0(), p.y0(), p.x1(), p.y1(), u0, v0, u1, v1});
    }
    EXPECT_EQ(got, k.want) << k.fields;
  }
}

TEST(Cockpit, ComboCounterRevealsItsDigits) {
  cockpit f;
  // hitdisptime nonzero shows side 0's counter, and a scale of 1.0 draws the digit's full height.
  f.c.st(f.data(0), PlayerData::combo, uint8_t(2));
  f.c.st(f.data(0), PlayerData::hitdisptime, uint8_t(1));
  f.c.st(f.data(0), PlayerData::hitdispscale, ee_f32{0x3F800000});  // revealed
  f.c.st(f.data(1), PlayerData::combo, uint8_t(1));  // one hit is no combo
  f.c.st(f.data(1), PlayerData::hitdisptime, uint8_t(1));
  SpriteInit(f.c);
  CockpitDrawCmn(f.c);
  EXPECT_EQ(draw_trace::texts(f.c), (std::vector<draw_trace::text>{{"BEAT", float(kAnchor[1] - 94), 112, 0x80, 265}}))
      << "side 0's combo over side 1's anchor";
  std::vector<draw_trace::prim> digits = draw_trace::sprites(f.c, slot_of(70));
  ASSERT_EQ(digits.size(), 1u) << "the two blanks of \"  2\" draw nothing";
  // 490 - 98 + 128 = 520: the third digit's place, the only one that is not blank.
  EXPECT_EQ(digits[0].x0(), kAnchor[1] - 98 + 128);
  EXPECT_EQ(digits[0].y0(), 88);
  EXPECT_EQ(digits[0].depth, 266);

  // At half scale the digit is drawn as two sprites: the visible part shifted down by 40, and the
  // hidden 40 texels stretched over 80 pixels above it.
  f.c.st(f.data(0), PlayerData::hitdispscale, ee_f32{0x3F000000});  // half revealed: 40 texels hidden
  SpriteInit(f.c);
  CockpitDrawCmn(f.c);
  digits = draw_trace::sprites(f.c, slot_of(70));
  ASSERT_EQ(digits.size(), 2u) << "the hidden part drawn above, stretched";
  EXPECT_EQ(digits[0].y0(), 88 + 40);
  EXPECT_EQ(digits[0].y1(), 88 + 80);
  EXPECT_EQ(digits[1].y0(), 88 - 40);
  EXPECT_EQ(digits[1].y1(), 88 + 40);

  f.c.st(f.data(0), PlayerData::hitdisptime, uint8_t(0));
  SpriteInit(f.c);
  CockpitDrawCmn(f.c);
  EXPECT_TRUE(draw_trace::sprites(f.c, slot_of(70)).empty()) << "not shown";
}

TEST(Cockpit, ExecuteDrawsBothSidesUnlessOffOrDemo) {
  cockpit f;
  const size_t all = f.execute().size();
  EXPECT_FALSE(draw_trace::sprites(f.c, slot_of(37)).empty()) << "the timer frame";
  // Three boxes per side: health, trail and guard.
  EXPECT_EQ(boxes_at(draw_trace::trace(f.c), 275).size(), 6u) << "both sides' health, trail and guard";
  f.c.st(brc_sym_g_info, GameInfo::flags, uint8_t(GAME_FLAG_NO_HUD));
  EXPECT_TRUE(f.execute().empty()) << "cockpit off";
  f.c.st(brc_sym_g_info, GameInfo::flags, uint8_t(0));
  f.c.st(brc_sym_g_info, GameInfo::demo, uint8_t(1));
  EXPECT_TRUE(f.execute().empty()) << "an attract fight";
  f.c.st(brc_sym_g_info, GameInfo::demo, uint8_t(0));
  // With both the flag and the demo cleared, the draw count returns to that of the first run.
  EXPECT_EQ(f.execute().size(), all);
}

TEST(Cockpit, FadeCockpitFlagKeepsFullColour) {
  cockpit f;
  // Half fade takes the full-health bar's blue from 0xFF to 0x7F.
  f.c.st(core_addr(f.c, brc_sym_ColorState), ColorState::fade_value, ee_f32{0x3F000000});  // half: grey 127
  f.execute();
  EXPECT_EQ(boxes_at(draw_trace::trace(f.c), 275).at(0).bottom, gs(0x7800007F)) << "half faded";
  // Nonzero FadeState::cockpit keeps the cockpit at full colour while the fade still applies.
  f.c.st(core_addr(f.c, brc_sym_FadeState), FadeState::cockpit, 1);
  f.execute();
  EXPECT_EQ(boxes_at(draw_trace::trace(f.c), 275).at(0).bottom, gs(0x780000FF)) << "full colour";
}

TEST(Cockpit, DemoCaptionBlinks) {
  cockpit f;
  const char caption[] = "DEMO";
  // The caption is read from byte 9 of the cockpit texts.
  for (uint32_t i = 0; i < sizeof caption; ++i) f.c.st_u8(brc_sym_CockpitTexts + 9 + i, uint8_t(caption[i]));
  // Shown while bit 5 of the counter is set: at 32, 63 and 96, not at 0, 31 or 64.
  for (const uint32_t counter : {0u, 31u, 32u, 63u, 64u, 96u}) {
    f.counter(counter);
    SpriteInit(f.c);
    DrawDemoPlayandLogo(f.c);
    std::vector<draw_trace::text> want;
    if ((counter & 32) != 0) want.push_back({"DEMO", 266, 288, 0x80, 1});
    EXPECT_EQ(draw_trace::texts(f.c), want) << counter;
  }
}

TEST(Cockpit, InitLoadsTheFightLongPictures) {
  cockpit f;
  const uint32_t slots = core_addr(f.c, brc_sym_CockpitImageSlots);
  // Every slot entry is preset to -7, so entries the init never writes can be told apart.
  for (uint32_t n = 0; n < 128; ++n) f.c.st(slots, CockpitImageSlots::slot.at(n), int16_t(-7));
  // Zeroing entry 92 ends the file after 92 pictures.
  f.c.st_u32(kFile + 4 * 92, 0);  // the file ends after picture 91
  f.c.st(brc_sym_g_info, GameInfo::flags, uint8_t(GAME_FLAG_NO_HUD));
  f.c.st_u16(f.t.place(brc_sym_sprite_id_top), uint16_t(kFirstSlot));
  CockpitInit(f.c);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_CockpitFirstSlot)), kFirstSlot);
  int32_t next = kFirstSlot + 4;
  for (uint32_t n = 0; n < 128; ++n) {
    // Pictures 0..17, 44..66 and 71..88 are not loaded here and keep -7; the rest take consecutive
    // slots from the first slot + 4.
    const bool loaded = n < 92 && !(n <= 17 || (n >= 44 && n <= 66) || (n >= 71 && n <= 88));
    EXPECT_EQ(f.c.ld(slots, CockpitImageSlots::slot.at(n)), loaded ? next++ : -7) << n;
  }
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flags) & GAME_FLAG_NO_HUD, 0) << "the cockpit shows";
  // Pictures 18..39 take the 22 slots before picture 40, so its slot is kFirstSlot + 4 + 22.
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_CockpitSlots), CockpitSlots::slot.at(0)), kFirstSlot + 4 + 22)
      << "picture 40, a tension frame, through the view";

}

// An on-demand picture: loaded into the first slot + k, -1 left in the caller's word, its place in the
// slot table as it was; the textures' least size set to 8 x 8 first.
TEST(Cockpit, ImageLoadPutsAPictureInAFirstSlot) {
  cockpit f;
  f.c.st_u32(core_addr(f.c, brc_sym_CockpitFirstSlot), 320u);
  const uint32_t min_size = f.t.place(brc_sym_pvr_min_size);
  // Preset to 64 so the test can see CockpitImageLoad lower the minimum size to 8.
  f.c.st(min_size, PvrMinSize::width, uint16_t(64));
  f.c.st(min_size, PvrMinSize::height, uint16_t(64));
  constexpr uint32_t kOut = 0x18F8000;
  for (const int32_t k : {0, 3}) {
    SCOPED_TRACE(k);
    const int32_t n = 50 + k;
    f.c.st_u32(kOut, 0x1234u);
    // Picture 50 + k goes to slot 320 + k, and the image slot table keeps slot_of(n), as checked
    // below.
    EXPECT_EQ(CockpitImageLoad(f.c, n, kOut, k), 320 + k);
    EXPECT_EQ(f.c.ld_s32(kOut), -1);
    EXPECT_EQ(f.c.ld(pxf_slot_at(f.c, 320 + k), PxfSlot::source), kPictures + 0x1000 * uint32_t(n));
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_CockpitImageSlots), CockpitImageSlots::slot.at(uint32_t(n))), slot_of(n));
    EXPECT_EQ(f.c.ld(min_size, PvrMinSize::width), 8);
    EXPECT_EQ(f.c.ld(min_size, PvrMinSize::height), 8);
  }
}

TEST(Cockpit, AFileOfMorePicturesThanSlotsTraps) {
  cockpit f;
  // Entries 96..128 give 129 pictures before the terminator at 129, one more than the table's 128
  // entries.
  for (uint32_t n = kImages; n < 129; ++n) f.c.st_u32(kFile + 4 * n, kPictures);
  f.c.st_u32(kFile + 4 * 129, 0);
  const uint32_t messages = core_addr(f.c, brc_sym_CockpitImageSlots) + CockpitImageSlots::bytes;
  // A marker in the word just past the slot table shows that the init stops before writing beyond
  // it.
  f.c.st_u32(messages, 0xABCD);
  const std::string what = brc_test::trap_what([&] { CockpitInit(f.c); });
  EXPECT_NE(what.find("cockpit image 128"), std::string::npos) << what;
  EXPECT_EQ(f.c.ld_u32(messages), 0xABCDu) << "the battle messages untouched";
}

TEST(Cockpit, WinMarkPlaces) {
  cockpit f;
  const uint32_t w = f.object(0);
  // The act variable picks the x place; y is the same for each mark: 22 * 100 + 6800 = 9000.
  for (const auto& [k, x] : {std::pair<int16_t, int32_t>{0, 30400}, {2, 24000}, {-1, 36800}, {-2, 40000}}) {
    f.c.st(w, CharacterWork::actwork, k);
    GetWinMrkPosition(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), x) << k;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), kMargin * 100 + 6800) << k;
  }
}

}  // namespace cockpit_test
