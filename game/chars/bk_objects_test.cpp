// BK's objects and effects through the real object pass: the entry effects that only their parent
// ends, the kill's pieces (backgrounds, blood, final hit with its box, the darkening), the thrown
// pieces' landings, and the white board drawn as one box over the screen in the fade colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/gcl.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/gcl.h"
#include "game/chars/bk_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/draw_list.h"
#include "testing/draw_trace.h"

namespace bk_objects_test {

using bk_kit::bk_fight;

// BK's kinds with the acts these tests give them (the disc's tables number them their own way).
enum : uint16_t {
  kEntryB1 = 1, kEntryC0, kEntryB3, kMurder, kBlood, kBoard, kBG1, kBG2, kObj1, kObjDef, kMJ, kSky, kSA, kEntryC1,
};

// BK on side 0, the opponent at (20,000, -3,000) facing -x; BK's kind 58 holds every act above, the
// players take their act step alone.
struct objects_fight : bk_fight {
  objects_fight() {
    kind_acts(brc_sym_ActTb_58, {{kEntryB1, "BKEntryB_EF1"},  {kEntryC0, "BKEntryC_EF0"}, {kEntryB3, "BKEntryB_EF3"},
                                 {kMurder, "BKItigeki_Murder"}, {kBlood, "BKItigeki_Blood"},
                                 {kBoard, "BKItigeki_WhiteBoard"}, {kBG1, "BKITI_BG1"}, {kBG2, "BKITI_BG2"},
                                 {kObj1, "BKItigeki_obj1"},   {kObjDef, "BKItigeki_objDef"}, {kMJ, "BKMJ_Def"},
                                 {kSky, "BKTAAct_Sky"},       {kSA, "BKSA_Act"},         {kEntryC1, "BKEntryC_EF1"}});
    place(1, 20000, -3000);
    acts_only = true;
  }
  uint32_t make(uint32_t i, uint16_t act, int32_t x = 1000, int32_t y = -2000) {
    return object_of(0, i, BK_EFFECT_KIND, act, x, y);
  }
  bool alive(uint32_t w) const { return (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0; }
  void steps(uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) step();
  }
};

// Every object act, both collision callbacks and the drawer are ActFns.
TEST(BKObjects, EveryNameIsAnActFn) {
  for (const char* name : {"BKTAAct_Sky", "BKSA_Act", "BKEntryB_EF1", "BKEntryB_EF2", "BKEntryB_EF3", "BKEntryC_EF0",
                           "BKEntryC_EF1", "BKITI_BG1", "BKITI_BG2", "BKItigeki_obj1", "BKItigeki_objDef",
                           "BKItigeki_Blood", "BKItigeki_WhiteBoard", "BKItigeki_Murder", "BKMJ_Def", "BKTA_ColliCheck",
                           "BKSA_ColliCheck", "BK_WhiteBoardDraw"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_bk_objects, name)) << name;
}

// The entry effects outlive their animation and end on the field their parent's mark bit 0x1 is
// set; the third entry effect ends with its animation.
TEST(BKObjects, EntryEffectsEndOnlyByTheirParentsBit) {
  objects_fight f;
  const uint32_t b1 = f.make(0, kEntryB1), c0 = f.make(1, kEntryC0), b3 = f.make(2, kEntryB3);
  f.c.st(f.bk(), CharacterWork::actflags, uint8_t(0x2));
  f.steps(12);
  EXPECT_TRUE(f.alive(b1));
  EXPECT_TRUE(f.alive(c0));
  EXPECT_FALSE(f.alive(b3)) << "gone at its animation's end";
  EXPECT_NE(f.c.ld(b1, CharacterWork::animestate) & ANIME_FINISHED, 0) << "its animation long over";
  f.c.st(f.bk(), CharacterWork::actflags, uint8_t(0x1));
  f.step();
  EXPECT_FALSE(f.alive(b1));
  EXPECT_FALSE(f.alive(c0));
}

// The final hit stands on the opponent every field with its 400 x 400 box centred on it, and ends
// with its animation; the blood takes the opponent's place and the other facing once.
TEST(BKObjects, MurderFollowsWithItsBoxBloodStays) {
  objects_fight f;
  f.anime(0, kMurder, {{6}});
  const uint32_t murder = f.make(0, kMurder), blood = f.make(1, kBlood);
  const auto box = [&] {
    const uint32_t e = f.c.ld(murder, CharacterWork::excollision);
    if (e == 0) return std::vector<int64_t>{};
    return std::vector<int64_t>{f.c.ld(e, GclEntry::x), f.c.ld(e, GclEntry::y), f.c.ld(e, GclEntry::width),
                                f.c.ld(e, GclEntry::height), f.c.ld(e, GclEntry::kind)};
  };
  const std::vector<int64_t> want_box = {-200, -200, 400, 400, 1};
  f.step();
  EXPECT_EQ(f.c.ld(murder, CharacterWork::posx), 20000);
  EXPECT_EQ(f.c.ld(murder, CharacterWork::posy), -3000);
  EXPECT_EQ(box(), want_box);
  EXPECT_EQ(f.c.ld(blood, CharacterWork::posx), 20000);
  EXPECT_EQ(f.c.ld(blood, CharacterWork::posy), -3000);
  EXPECT_EQ(f.c.ld(blood, CharacterWork::direction), 1) << "away from the opponent's facing";
  f.place(1, -5000, 0);
  f.step();
  EXPECT_EQ(f.c.ld(murder, CharacterWork::posx), -5000);
  EXPECT_EQ(f.c.ld(murder, CharacterWork::posy), 0);
  EXPECT_EQ(box(), want_box);
  EXPECT_EQ(f.c.ld(blood, CharacterWork::posx), 20000) << "placed once";
  f.steps(6);
  EXPECT_FALSE(f.alive(murder));
  EXPECT_TRUE(f.alive(blood));
}

// The kill's pieces: the backgrounds side by side at scale 1.0, the first piece white and gone with
// its animation, the second staying, the darkening piece gone with its.
TEST(BKObjects, KillPiecesPlaceFlagAndEnd) {
  const struct {
    uint16_t act;
    int32_t x;
    uint32_t flags;
    bool stays;
    bool darkens = false;
  } cases[] = {
      {kBG1, 0, DRAW_SCREEN, true},      {kBG2, 51200, DRAW_SCREEN, true},
      {kObj1, 1000, 0x8001, false},      {kObjDef, 1000, DRAW_SCREEN, true},
      {kMJ, 1000, 0, false, true},
  };
  for (const auto& k : cases) {
    objects_fight f;
    const uint32_t w = f.make(0, k.act);
    f.step();
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.act == kBG1 || k.act == kBG2 ? 0 : -2000) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::drawflags), k.flags) << k.act;
    EXPECT_EQ((f.c.ld(brc_sym_g_info, GameInfo::flag_word) & 0x10) != 0, k.darkens) << k.act;
    f.steps(8);
    EXPECT_EQ(f.alive(w), k.stays) << k.act;
  }
}

// The thrown pieces: the sky piece names act 4 for its landing, the other one and the entry's
// falling effect go once on the ground and falling.
TEST(BKObjects, ThrownPiecesLand) {
  objects_fight f;
  f.anime(0, kSA, {{60}});
  f.anime(0, kEntryC1, {{60}});
  const uint32_t sky = f.make(0, kSky), sa = f.make(1, kSA), c1 = f.make(2, kEntryC1);
  f.step();
  EXPECT_EQ(f.c.ld(sky, CharacterWork::landact), 4);
  EXPECT_NE(f.c.ld(sa, CharacterWork::status) & STATUS_JUMP_CONTROL, 0u);
  EXPECT_TRUE(f.alive(sa));
  EXPECT_TRUE(f.alive(c1));
  for (uint32_t w : {sa, c1}) {
    f.at(w, 0, 0);
    f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) & ~STATUS_AIRBORNE);
    f.c.st(w, CharacterWork::yspeed, 1);
  }
  f.step();
  EXPECT_FALSE(f.alive(sa));
  EXPECT_FALSE(f.alive(c1));
}

// The white board names its drawer, which draws one untextured box over the 640 x 480 screen at the
// work's depth, in 0x808080 darkened by the fade's grey and opaque.
TEST(BKObjects, WhiteBoardDrawsTheScreenInTheFadeColour) {
  for (uint32_t grey : {255u, 0x40u}) {
    objects_fight f;
    draw_kit::module_data(f.c);
    f.t.place(brc_sym_ColorState);
    f.c.st(core_addr(f.c, brc_sym_ColorState), ColorState::current, grey * 0x010101u);
    const uint32_t board = f.make(0, kBoard);
    f.step();
    ASSERT_EQ(f.c.ld(board, CharacterWork::drawfunc), f.addr("BK_WhiteBoardDraw"));
    f.c.st(board, CharacterWork::priority, int16_t(150));
    f.c.st(board, CharacterWork::loadedcell, int16_t(7));  // no cell to load
    SpriteInit(f.c);
    call_indirect<ActFn>(f.c, f.c.ld(board, CharacterWork::drawfunc), board);
    const std::vector<draw_trace::prim> boxes = draw_trace::boxes(f.c);
    ASSERT_EQ(boxes.size(), 1u) << grey;
    const draw_trace::prim& b = boxes[0];
    EXPECT_EQ(b.x0(), 0.0f);
    EXPECT_EQ(b.y0(), 0.0f);
    EXPECT_EQ(b.x1(), 640.0f);
    EXPECT_EQ(b.y1(), 480.0f);
    EXPECT_EQ(b.depth, 150.0f);
    const uint32_t channel = 0x80 * grey / 255;
    for (const draw_trace::vertex& v : b.v)
      EXPECT_EQ(v.rgba, 0x80000000u | channel << 16 | channel << 8 | channel) << std::hex << v.rgba;
  }
}

}  // namespace bk_objects_test
