// JY's works through the characters' kit: the coin's collision callback (the level raised to at most
// 2 with the bar made sure of, only in flight, the bounce), the level bar's 60 fields after each
// change and its "LEVEL n" text, the level marker over JY in the stance, the mist's life, the kill's
// projectile sending JY to its recovery, the second super's cascades spawning by JY's mark bits, and
// the coin gauge's coins left drawn through the drawing pass's own work drawing.
#include <gtest/gtest.h>

#include "game/battle/effects.h"
#include "game/chars/jy_kit.h"
#include "game/chars/object_checks.h"
#include "game/draw/draw_kit.h"
#include "game/draw/text_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/textures.h"
#include "testing/draw_trace.h"

namespace jy_objects_test {

using jy_kit::jy_fight;

void run(jy_fight& f, const char* act, uint32_t w) { call_indirect<ActFn>(f.c, f.addr(act), w); }
bool deleted(jy_fight& f, uint32_t w) { return (f.c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0; }
// An effect of JY (side 0) in kind 63's act `act`, its first field not run yet.
uint32_t effect(jy_fight& f, uint32_t i, int32_t act, uint32_t parent = 0) {
  const uint32_t w = battle_kit::work(battle_kit::kEffects, i);
  f.c.st(w, CharacterWork::status, STATUS_ALIVE);
  f.c.st(w, CharacterWork::idno, JY_KIND_EFFECT);
  f.c.st(w, CharacterWork::side, uint8_t(0));
  f.c.st(w, CharacterWork::parent, parent == 0 ? f.jy() : parent);
  f.give_animes(w, 0);
  SetActNo(f.c, w, act);
  return w;
}
uint32_t count(jy_fight& f, int32_t act, uint32_t except = 0) {
  uint32_t n = 0;
  for (uint32_t w : f.alive())
    n += w != except && f.c.ld(w, CharacterWork::idno) == JY_KIND_EFFECT && f.c.ld(w, CharacterWork::actno) == act;
  return n;
}

TEST(JYObjects, EveryNameIsRegisteredAsAnAct) {
  for (const core_fn_def& def : brc_fns_jy_objects) EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_jy_objects, def.name)) << def.name;
  EXPECT_EQ(brc_fns_jy_objects.size(), 24u);
}

// Only a flying coin reacts: a connection raises the level by one up to 2 and makes sure the bar is
// out (one bar); any mark bounces it back, keeping its speed reversed.
TEST(JYObjects, TheCoinsCollision) {
  struct coin_case {
    const char* what;
    uint16_t act;
    int16_t level;
    uint32_t attackflags;
    uint16_t marks;
    int16_t want_level;
    bool bounced;
  };
  const coin_case cases[] = {
      {"connected at 0", 0, 0, 0x80000, 0x00FF, 1, true},
      {"connected at 2", 0, 2, 0x80000, 0x00FF, 2, true},
      {"struck only", 0, 1, 0, 0x0100, 1, true},
      {"nothing", 0, 1, 0, 0, 1, false},
      {"connected in act 1", 1, 0, 0x80000, 0x00FF, 0, false},
      {"connected in act 2", 2, 0, 0x80000, 0x00FF, 0, false},
  };
  for (const coin_case& k : cases) {
    jy_fight f;
    f.set_level(k.level);
    const uint32_t coin = f.object_of(0, 2, JY_KIND_COIN, k.act, 0, -3000);
    f.c.st(coin, CharacterWork::xspeed, 700);
    f.c.st(coin, CharacterWork::attackflags, k.attackflags);
    f.c.st(coin, CharacterWork::collimarks, k.marks);
    f.c.st(coin, CharacterWork::actword, int32_t(-1));
    JYCO_ColliCheck(f.c, coin);
    EXPECT_EQ(f.level(), k.want_level) << k.what;
    EXPECT_EQ(count(f, JY_ACT_BAR), k.attackflags != 0 && k.act == 0 ? 1u : 0u) << k.what;
    EXPECT_EQ(f.c.ld(coin, CharacterWork::actword), k.bounced ? 0x10001 : -1) << k.what;
    EXPECT_EQ(f.c.ld(coin, CharacterWork::xspeed), k.bounced ? -700 : 700) << k.what;
    if (k.attackflags != 0 && k.act == 0) {
      JYCO_ColliCheck(f.c, coin);
      EXPECT_EQ(f.level(), k.want_level) << k.what << ": bounced into act 1, it raises nothing more";
      EXPECT_EQ(f.c.ld(coin, CharacterWork::xspeed), -700) << k.what;
    }
  }
  jy_fight f;
  const uint32_t coin = f.object_of(0, 2, JY_KIND_COIN, 0);
  f.c.st(coin, CharacterWork::attackflags, 0x80000u);
  effect(f, 7, JY_ACT_BAR);
  JYCO_ColliCheck(f.c, coin);
  EXPECT_EQ(count(f, JY_ACT_BAR), 1u) << "one bar";
}

// The bar restarts its 60 fields only when the level changes, and goes on the field its time passes
// 60; it stands on the screen by its side.
TEST(JYObjects, TheLevelBar) {
  jy_fight f;
  f.set_level(1);
  const uint32_t bar = effect(f, 3, JY_ACT_BAR);
  run(f, "JYEFAct_Bar", bar);
  EXPECT_EQ(f.c.ld(bar, CharacterWork::actwork), 1);
  EXPECT_EQ(f.c.ld(bar, CharacterWork::drawfunc), f.addr("JYEFBARDraw"));
  EXPECT_EQ(f.c.ld(bar, CharacterWork::drawflags) & 1u, 1u);
  EXPECT_EQ(f.c.ld(bar, CharacterWork::posx), 9000);
  EXPECT_EQ(f.c.ld(bar, CharacterWork::posy), 42000);
  f.c.st(bar, CharacterWork::acttime, int16_t(30));
  run(f, "JYEFAct_Bar", bar);
  EXPECT_EQ(f.c.ld(bar, CharacterWork::acttime), 30) << "no change, no restart";
  f.set_level(2);
  run(f, "JYEFAct_Bar", bar);
  EXPECT_EQ(f.c.ld(bar, CharacterWork::acttime), 0) << "restarted";
  EXPECT_EQ(f.c.ld(bar, CharacterWork::actwork), 2);
  f.c.st(bar, CharacterWork::acttime, int16_t(60));
  run(f, "JYEFAct_Bar", bar);
  EXPECT_FALSE(deleted(f, bar)) << "at 60";
  f.c.st(bar, CharacterWork::acttime, int16_t(61));
  run(f, "JYEFAct_Bar", bar);
  EXPECT_TRUE(deleted(f, bar)) << "at 61";
  const uint32_t other = effect(f, 4, JY_ACT_BAR);
  f.c.st(other, CharacterWork::side, uint8_t(1));
  run(f, "JYEFAct_Bar", other);
  EXPECT_EQ(f.c.ld(other, CharacterWork::posx), 55000);
}

// The bar's text: level 0, 1 and 2 or more read 1, 2 and 3, 42 pixels left of the bar's x.
TEST(JYObjects, TheBarsText) {
  jy_fight f;
  f.t.place(brc_sym_ColorState);
  draw_kit::module_data(f.c);
  text_kit::credit_font(f.c, 0x1810000, 340);
  const uint32_t bar = effect(f, 3, JY_ACT_BAR);
  for (const auto& [level, text] : {std::pair<int16_t, const char*>{0, "LEVEL 1"}, {1, "LEVEL 2"}, {2, "LEVEL 3"}, {7, "LEVEL 3"}}) {
    SpriteInit(f.c);
    f.set_level(level);
    run(f, "JYEFAct_Bar", bar);
    run(f, "JYEFBARDraw", bar);
    EXPECT_EQ(text_kit::credit_lines(f.c), (std::vector<text_kit::line>{{text, 90 - 42, 420}})) << level;
  }
}

// Kinds 61 and 63's callback: a work in act 11 whose attack hit goes; in any other act it stays.
TEST(JYObjects, TheEffectsCollision) {
  for (uint16_t act : {uint16_t(11), uint16_t(12)}) {
    jy_fight f;
    const uint32_t w = f.object_of(0, 2, JY_KIND_EFFECT, act);
    f.c.st(w, CharacterWork::hitflag, int8_t(-1));
    JYEF_ColliCheck(f.c, w);
    EXPECT_EQ(deleted(f, w), act == 11) << act;
  }
  jy_fight f;
  const uint32_t w = f.object_of(0, 2, JY_KIND_EFFECT, 11);
  f.c.st(w, CharacterWork::damageflag, uint8_t(1));
  JYEF_ColliCheck(f.c, w);
  EXPECT_FALSE(deleted(f, w)) << "struck, not hit";
}

// The shake: 4 pixels ahead on its first field, then 8 pixels back and forth.
TEST(JYObjects, TheShake) {
  jy_fight f;
  const uint32_t w = effect(f, 3, 10);
  f.at(w, 1000, 0);
  std::vector<int32_t> xs;
  for (int k = 0; k < 4; ++k) {
    run(f, "JYEFAct_S", w);
    xs.push_back(f.c.ld(w, CharacterWork::posx));
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{1400, 600, 1400, 600}));
}

// The marker rides ahead of JY and above it while JY waits or walks in the stance.
TEST(JYObjects, TheLevelMarker) {
  for (uint8_t facing : {uint8_t(0), uint8_t(1)}) {
    jy_fight f;
    f.face(0, facing);
    f.place(0, -10000, -500);
    f.c.st(f.jy(), CharacterWork::actno, uint16_t(JY_ACT_STANCE));
    const uint32_t w = effect(f, 3, JY_ACT_MARKER2);
    run(f, "JYEFAct_Iai3", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), facing == 0 ? -10000 + 6500 : -10000 - 6500);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -500 - 18000);
    EXPECT_FALSE(deleted(f, w));
    for (uint16_t act : {uint16_t(0x5B), uint16_t(0x61)}) {
      f.c.st(f.jy(), CharacterWork::actno, act);
      run(f, "JYEFAct_Iai3", w);
      EXPECT_FALSE(deleted(f, w)) << act;
    }
    f.c.st(f.jy(), CharacterWork::actno, uint16_t(0x5C));
    run(f, "JYEFAct_Iai3", w);
    EXPECT_TRUE(deleted(f, w));
  }
}

// The mist lives as many fields as its mark (a mark of 0: gone in its second field) and marks JY's
// object flag every field.
TEST(JYObjects, TheMistsLife) {
  jy_fight f;
  const uint32_t w = effect(f, 3, 15);
  run(f, "JYEFAct_Mist", w);
  EXPECT_FALSE(deleted(f, w)) << "its first field";
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags) & 1, 1);
  f.c.st(w, CharacterWork::acttime, int16_t(1));
  run(f, "JYEFAct_Mist", w);
  EXPECT_TRUE(deleted(f, w)) << "a mark of 0";
  const uint32_t lasting = effect(f, 4, 15);
  run(f, "JYEFAct_Mist", lasting);
  f.c.st(lasting, CharacterWork::actflags, uint8_t(200));
  f.c.st(lasting, CharacterWork::acttime, int16_t(199));
  run(f, "JYEFAct_Mist", lasting);
  EXPECT_FALSE(deleted(f, lasting)) << "the mark read unsigned";
  f.c.st(lasting, CharacterWork::acttime, int16_t(200));
  run(f, "JYEFAct_Mist", lasting);
  EXPECT_TRUE(deleted(f, lasting));
}

// The projectile: a connection makes JY invincible for 20 fields; ending in any way while JY still
// throws the kill sends JY to its recovery at once.
TEST(JYObjects, TheKillsProjectile) {
  struct shot_case {
    uint32_t attackflags;
    uint16_t jy_act;
    bool gone;
    int32_t jy_after;
    uint8_t invincible;
  };
  for (const shot_case& k : {shot_case{0x80000, 0x7C, true, 0x7E, 20}, shot_case{0x1000, 0x7C, true, 0x7E, 0},
                             shot_case{0x1000, 0x7F, true, 0x7F, 0}, shot_case{0, 0x7C, false, 0x7C, 0}}) {
    jy_fight f;
    f.c.st(f.jy(), CharacterWork::actno, k.jy_act);
    const uint32_t w = f.object_of(0, 2, JY_KIND_EFFECT, 14, 0, -3000);
    const uint32_t param = f.params(w, 2);
    run(f, "JYSMAct_4", w);
    EXPECT_EQ(f.c.ld(param, HitParam::damint), f.addr("JYAct_KILL_Intrpt"));
    f.c.st(w, CharacterWork::attackflags, k.attackflags);
    run(f, "JYSMAct_4", w);
    EXPECT_EQ(deleted(f, w), k.gone) << std::hex << k.attackflags;
    EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actno), k.jy_after) << std::hex << k.attackflags;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::invincible), k.invincible) << std::hex << k.attackflags;
  }
}

// The cascades spawn as JY's mark asks: the first the linked effect on mark 1, else six at its point
// boxes 1..6 on bit 0x04; the third five at its points 1..5 on bit 0x10, unmirrored; each clears what
// it used. The second and third take JY as their parent on their first field, reading their maker's
// mark then, and go once JY has left the cinematic.
TEST(JYObjects, TheCascadesSpawnByTheMarkBits) {
  jy_fight f;
  f.face(0, 1);
  f.c.st(f.jy(), CharacterWork::actno, uint16_t(JY_ACT_SUPER_HOLD));
  f.c.st(f.jy(), CharacterWork::priority, int16_t(50));
  const uint32_t six = effect(f, 3, 6);
  f.at(six, 1000, -2000);
  std::vector<battle_kit::fight::box> points;
  for (int16_t i = 0; i < 8; ++i) points.push_back({int16_t(10 * i), int16_t(-i), 0, 0, battle_kit::fight::kExtraPoint});
  f.boxes(six, points);
  f.c.st(f.jy(), CharacterWork::actflags, uint8_t(0x05));
  run(f, "JYEFAct_6", six);
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actflags), 0x01) << "bit 0x04 used";
  std::vector<std::array<int32_t, 3>> made;
  for (uint32_t w : f.alive())
    if (w != six) made.push_back({f.c.ld(w, CharacterWork::actno), f.c.ld(w, CharacterWork::posx), f.c.ld(w, CharacterWork::posy)});
  const std::vector<std::array<int32_t, 3>> want = {{9, 2000, -2100},  {10, 3000, -2200}, {22, 4000, -2300},
                                                    {23, 5000, -2400}, {24, 6000, -2500}, {25, 7000, -2600}};
  EXPECT_EQ(made, want);
  run(f, "JYEFAct_6", six);
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actflags), 0) << "mark 1: the linked effect";
  EXPECT_EQ(count(f, 7), 1u);

  // The third cascade, made by the first: its first field reads the first's mark, then JY is its parent.
  const uint32_t eight = effect(f, 20, 8, six);
  f.boxes(eight, points);
  f.at(eight, 0, 0);
  f.c.st(six, CharacterWork::actflags, uint8_t(0x10));
  f.c.st(f.jy(), CharacterWork::actflags, uint8_t(0x10));
  run(f, "JYEFAct_8", eight);
  EXPECT_EQ(f.c.ld(eight, CharacterWork::parent), f.jy());
  EXPECT_EQ(f.c.ld(eight, CharacterWork::priority), 49);
  EXPECT_EQ(f.c.ld(six, CharacterWork::actflags), 0) << "its maker's mark used";
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actflags), 0x10);
  for (int32_t act = 33; act <= 37; ++act) EXPECT_EQ(count(f, act), 1u) << act;
  run(f, "JYEFAct_8", eight);
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actflags), 0) << "then JY's";
  EXPECT_FALSE(deleted(f, eight));
  f.c.st(f.jy(), CharacterWork::actno, uint16_t(0xB0));
  run(f, "JYEFAct_8", eight);
  EXPECT_TRUE(deleted(f, eight)) << "JY left the cinematic";
}

// The coin gauge stands under its side's gauge, lowered by the display's vertical offset; it draws
// one coin for each left, 8 pixels apart toward the middle and each one a step further back, then
// puts its place and depth back; nothing while the HUD is off.
TEST(JYObjects, TheCoinGauge) {
  constexpr uint32_t kImage = 0xA00000, kCells = 0xA01000, kGcl = 0xA02000, kGclList = 0xA02100;
  constexpr int32_t kSlot = 12;
  struct gauge_case {
    uint32_t side;
    uint8_t thrown;
    bool hud_off;
    size_t coins;
  };
  const gauge_case cases[] = {
      {0, 7, false, 1}, {0, 0, false, 8}, {1, 5, false, 3}, {0, 8, false, 0}, {0, 0, true, 0},
  };
  for (const gauge_case& k : cases) {
    jy_fight f;
    draw_kit::module_data(f.c);
    draw_kit::place_textures(f.t);
    f.t.place(brc_sym_obj_scale);
    f.t.place(brc_sym_ColorState);
    f.c.st_u32(core_addr(f.c, brc_sym_obj_scale), 0x3F800000u);
    draw_kit::plain_image(f.c, kImage, 6, 5);
    PXF_Entry(f.c, kImage, kSlot, -1, 0);
    f.c.st_u32(kGcl, kGclList);
    f.c.st_u32(kGclList, 0);
    f.c.st_u16(kGclList + 4, 128);
    f.c.st_u16(kGclList + 6, 128);
    f.c.st(brc_sym_userinfo, UserInfo::margin.at(1), 6);
    if (k.hud_off) f.c.st(brc_sym_g_info, GameInfo::flags, uint8_t(GAME_FLAG_NO_HUD));
    f.c.st(f.player(k.side) == f.jy() ? f.data(0) : f.data(1), PlayerData::chr_byte5, k.thrown);
    const uint32_t w = f.object_of(k.side, 3, JY_KIND_COIN, 3);
    f.c.st(w, CharacterWork::side, uint8_t(k.side));
    run(f, "JYEFAct_LeftCoin", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), f.addr("JYEFLeftCoinDraw"));
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), 600 + 44000);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.side == 0 ? 4000 : 60000);
    f.c.st(w, CharacterWork::celltable, kCells);
    f.c.st(w, CharacterWork::gcltable, kGcl);
    f.c.st(w, CharacterWork::cellno, int16_t(0));
    f.c.st(w, CharacterWork::loadedcell, int16_t(0));
    f.c.st(w, CharacterWork::slotno, int16_t(kSlot));
    f.c.st(w, CharacterWork::alpha, uint8_t(255));
    f.c.st(w, CharacterWork::alpha2, uint8_t(255));
    f.c.st(w, CharacterWork::priority, int16_t(40));
    SpriteInit(f.c);
    run(f, "JYEFLeftCoinDraw", w);
    std::vector<float> keys;
    std::vector<float> xs;
    for (const draw_trace::prim& p : draw_trace::trace(f.c)) {
      keys.push_back(p.depth);
      xs.push_back(p.x0());
    }
    ASSERT_EQ(keys.size(), k.coins) << int(k.thrown);
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_EQ(keys[i], keys[0] - float(i)) << "each coin a step further back";
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_EQ(xs[i] - xs[i - 1], k.side == 0 ? 8.0f : -8.0f) << i;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.side == 0 ? 4000 : 60000) << "put back";
    EXPECT_EQ(f.c.ld(w, CharacterWork::priority), 40) << "put back";
  }
}

}  // namespace jy_objects_test
