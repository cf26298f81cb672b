// DZ's bits and sword, one work at a time on a fight: the orders the bits take as their animations
// end (normal and boss version), the hover flight's push and brake, the attack flights' bite, the
// collision step's hit stop and way home, and the sword's end.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/rows/round.h"
#include "game/battle/hits.h"
#include "game/battle/screen.h"
#include "game/chars/dz_kit.h"
#include "game/chars/object_checks.h"
#include "game/draw/sine.h"

namespace dz_bits_test {

using dz_kit::dz_fight;

// DZ on side 0 at -10,000 facing +x, the opponent at 10,000, the fight running; bits made by `bit`
// (their act's first field run).
struct bits_fight : dz_fight {
  explicit bits_fight(int32_t boss = 0) : dz_fight(0, boss) {
    brc_test::write_data(c, brc_data_dz_bits);
    t.place(brc_sym_RefereeState);
    referee(REFEREE_FIGHTING);
    t.place(brc_sym_BattleTimeStopFlag);
    c.st_u32(core_addr(c, brc_sym_BattleTimeStopFlag), 0);
  }
  void referee(int32_t state) { c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(state)); }
  uint32_t bit(uint32_t i, uint16_t act, void (*fn)(Core&, uint32_t), int32_t x = -10000, int32_t y = 0) {
    const uint32_t w = object_of(0, i, DZ_BIT, act, x, y);
    fn(c, w);
    c.st(w, CharacterWork::nextact, -1);
    return w;
  }
  void ended(uint32_t w) { c.st(w, CharacterWork::animestate, uint16_t(c.ld(w, CharacterWork::animestate) | ANIME_FINISHED)); }
  int32_t next(uint32_t w) const { return c.ld(w, CharacterWork::nextact); }
  std::array<uint8_t, 4> all_orders() { return {order(0), order(1), order(2), order(3)}; }
};

TEST(DZBits, EveryFunctionIsRegisteredWithItsType) {
  for (const char* name : {"DZSWAct_0", "DZSWAct_1", "DZSWAct_2", "DZSWAct_Def", "DZSW_ColliCheck", "DZBT_ColliCheck",
                           "DZBTAct_Create", "DZBTAct_Wait", "DZBTAct_Attack1", "DZBTAct_Bite1", "DZBTAct_Attack2",
                           "DZBTAct_Bite2", "DZBTAct_Attack3", "DZBTAct_Bite3", "DZBTAct_Attack4", "DZBTAct_Bite4",
                           "DZBTAct_Delete", "DZBTAct_Back", "DZBTAct_Back2", "DZBTSetActNext"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_dz_bits, name)) << name;
  EXPECT_TRUE(char_kit::registered_as<int32_t(uint32_t)>(brc_fns_dz_bits, "DZBitHoming"));
  EXPECT_TRUE((char_kit::registered_as<int32_t(uint32_t, int32_t)>(brc_fns_dz_bits, "DZBTEnemySearch")));
  bits_fight f;
  EXPECT_EQ(f.c.ld(brc_sym_DZOrderActs, DZOrderActs::act.at(0)), 2);
  EXPECT_EQ(f.c.ld(brc_sym_DZOrderActs, DZOrderActs::act.at(4)), 1);
}

// A normal DZ's bits take one order each as their creation ends, in slot order; without one they go
// home. Orders 6 and above are dropped.
TEST(DZBits, EachBitTakesTheNextOrder) {
  const struct {
    const char* what;
    std::array<uint8_t, 4> orders;
    std::vector<int32_t> acts;  // of three bits ending one after another
    std::array<uint8_t, 4> left;
  } cases[] = {
      {"5, 5", {5, 5, 0, 0}, {1, 1, 10}, {0, 0, 0, 0}},
      {"1, 1, 1", {1, 1, 1, 0}, {2, 2, 2}, {0, 0, 0, 0}},
      {"2, 3, 4", {2, 3, 4, 0}, {4, 6, 8}, {0, 0, 0, 0}},
      {"a 7 is dropped", {7, 2, 0, 0}, {4, 10, 10}, {0, 0, 0, 0}},
      {"a 6 is dropped, the last slot read", {6, 0, 0, 3}, {6, 10, 10}, {0, 0, 0, 0}},
  };
  for (const auto& k : cases) {
    bits_fight f;
    std::vector<int32_t> got;
    f.orders(k.orders);
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t w = f.bit(i, 0, DZBTAct_Create);
      EXPECT_EQ(f.next(w), -1) << k.what << ": the animation runs";
      f.ended(w);
      DZBTAct_Create(f.c, w);
      got.push_back(f.next(w));
    }
    EXPECT_EQ(got, k.acts) << k.what;
    EXPECT_EQ(f.all_orders(), k.left) << k.what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags) & DZ_OBJ_BIT, DZ_OBJ_BIT) << k.what;
  }
}

// While DZ holds the grab or runs the counter's answer the bits go home and the orders wait.
TEST(DZBits, TheSupersSendTheBitsHome) {
  for (uint16_t act : {uint16_t(0x62), uint16_t(0x9C), uint16_t(0x9F), uint16_t(0x61), uint16_t(0xA0)}) {
    bits_fight f;
    f.orders({1, 0, 0, 0});
    f.c.st(f.dz(), CharacterWork::actno, act);
    const uint32_t w = f.bit(0, 0, DZBTAct_Create);
    f.ended(w);
    DZBTAct_Create(f.c, w);
    const bool home = act == 0x62 || (act >= 0x9C && act <= 0x9F);
    EXPECT_EQ(f.next(w), home ? 10 : 2) << std::hex << act;
    EXPECT_EQ(f.order(0), home ? 1 : 0) << std::hex << act;
  }
}

// The boss's bit hovers again without an order, takes an attack order 1-4 at once while it hovers
// (a 5 waits for an animation's end), and leaves when the fight stops or it strays off the screen. Any
// hovering bit takes the third attack when the players come close.
TEST(DZBits, TheBossBits) {
  {
    bits_fight f(1);
    const uint32_t w = f.bit(0, 0, DZBTAct_Create);
    f.ended(w);
    DZBTAct_Create(f.c, w);
    EXPECT_EQ(f.next(w), 1) << "hover again";
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), 1) << "facing the opponent";
  }
  {
    bits_fight f(1);
    f.place(1, 30000);
    const uint32_t w = f.bit(0, 1, DZBTAct_Wait);
    f.orders({5, 0, 3, 4});
    DZBTAct_Wait(f.c, w);
    EXPECT_EQ(f.next(w), 6) << "order 3 at once";
    EXPECT_EQ(f.all_orders(), (std::array<uint8_t, 4>{5, 0, 0, 4}));
  }
  {
    bits_fight f(1);
    f.place(1, 30000);
    const uint32_t w = f.bit(0, 1, DZBTAct_Wait);
    f.orders({5, 0, 0, 0});
    DZBTAct_Wait(f.c, w);
    EXPECT_EQ(f.next(w), -1);
    EXPECT_EQ(f.order(0), 5);
    f.referee(3);
    DZBTAct_Wait(f.c, w);
    EXPECT_EQ(f.next(w), 10) << "the fight stopped";
  }
  {
    bits_fight f(0);
    f.place(1, 30000);
    const uint32_t w = f.bit(0, 1, DZBTAct_Wait);
    f.orders({1, 0, 0, 0});
    DZBTAct_Wait(f.c, w);
    EXPECT_EQ(f.next(w), -1) << "a normal DZ's hovering bit takes no order";
    f.place(1, 19999);
    DZBTAct_Wait(f.c, w);
    EXPECT_EQ(f.next(w), 6) << "the players closer than 30,000: the third attack";
  }
}

TEST(DZBits, TheBossBitsStrayingOffTheScreen) {
  const struct {
    int32_t x, y;
    bool home;
  } cases[] = {{0, 0, false}, {-10000 + 64000 + 9999, 0, false}, {64000 + 10000 - 10000, 0, true},
               {-10000 - 9999, 0, false}, {-20000, 0, true}, {0, -30000 - 9999, false}, {0, -40000, true}};
  for (const auto& k : cases) {
    bits_fight f(1);
    const uint32_t rect = f.t.place(brc_sym_ScreenRect);
    f.c.st(rect, ScreenRect::left, -10000);
    f.c.st(rect, ScreenRect::top, -30000);
    f.c.st(rect, ScreenRect::width, 64000);
    f.orders({1, 0, 0, 0});
    const uint32_t w = f.bit(0, 0, DZBTAct_Create, k.x, k.y);
    f.ended(w);
    DZBTAct_Create(f.c, w);
    EXPECT_EQ(f.next(w), k.home ? 10 : 2) << k.x << ", " << k.y;
    EXPECT_EQ(f.order(0), k.home ? 1 : 0) << k.x << ", " << k.y;
  }
}

// The hover point 70 pixels ahead of DZ and 150 above it, bobbing 80 pixels; outside 400 the bit is
// pushed toward it, inside only braked, and a braked speed under 20 stops.
TEST(DZBits, TheHoverFlight) {
  bits_fight f;
  SinMake(f.c);
  const uint32_t w = f.bit(0, 1, DZBTAct_Create, 0, 0);
  auto homing = [&](int32_t x, int32_t y, int32_t vx, int32_t vy, int16_t time) {
    f.c.st(w, CharacterWork::posx, x);
    f.c.st(w, CharacterWork::posy, y);
    f.c.st(w, CharacterWork::xspeed, vx);
    f.c.st(w, CharacterWork::yspeed, vy);
    f.c.st(w, CharacterWork::acttime, time);
    return DZBitHoming(f.c, w);
  };
  // DZ at (-10,000, 0) facing +x: the point at (-3,000, -15,000) on the bob's first field.
  EXPECT_EQ(homing(-3000 - 400, -15000, 0, 0, 0), 400);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 0) << "400: braked only";
  EXPECT_EQ(homing(-3000 - 401, -15000, 0, 0, 0), 401);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 90) << "401: pushed, then a tenth off";
  EXPECT_EQ(homing(-3000 + 401, -15000, 0, 0, 0), 401);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), -90);
  homing(-3000, -15000, 22, 21, 0);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 20) << "22 braked to 20 and kept";
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), 0) << "21 braked to 19 and stopped";
  homing(-3000, -15000, -25, 0, 0);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), -23) << "a tenth off, toward zero";
  // The bob: float(-15,000 - y + 15,000 ... ) + sin x 80 x 100, in single precision, truncated.
  for (int16_t time : {int16_t(32), int16_t(16), int16_t(100), int16_t(128 + 16)}) {
    const int32_t phase = (time & 127) * 512;
    const ee_f32 bob = G_Sin(f.c, phase) * ee_f32{0x42A00000u} * ee_f32{0x42C80000u};
    const int32_t dy = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(-15000 + 12345) + bob);
    EXPECT_EQ(homing(-3000, -12345, 0, 0, time), dy < 0 ? -dy : dy) << time;
  }
  f.c.st(w, CharacterWork::direction, uint8_t(0));
  EXPECT_EQ(homing(-17000, -15000, 0, 0, 0), 0) << "facing -x: 70 pixels behind DZ";
}

// The first attack flight bites when the opponent is nearer than 4,000, or at act time 14.
TEST(DZBits, TheFirstAttackBites) {
  const struct {
    int32_t gap;
    int16_t time;
    int32_t next;
  } cases[] = {{3999, 0, 3}, {-3999, 0, 3}, {4000, 0, -1}, {4000, 13, -1}, {4000, 14, 3}};
  for (const auto& k : cases) {
    bits_fight f;
    const uint32_t w = f.bit(0, 2, DZBTAct_Attack1, 10000 - k.gap);
    f.c.st(w, CharacterWork::nextact, -1);
    f.c.st(w, CharacterWork::acttime, k.time);
    DZBTAct_Attack1(f.c, w);
    EXPECT_EQ(f.next(w), k.next) << k.gap << " at " << k.time;
  }
}

// The flight's speeds: pushed forward (not in hit stop), a tenth off, climbing toward 200 pixels
// above DZ.
TEST(DZBits, TheFirstAttacksFlight) {
  bits_fight f;
  const uint32_t w = f.bit(0, 2, DZBTAct_Attack1, -10000, 0);
  f.c.st(w, CharacterWork::xspeed, 1000);
  f.c.st(w, CharacterWork::yspeed, 0);
  DZBTAct_Attack1(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 1300 - 130);
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -80 + 8) << "below the height: it climbs";
  f.c.st(w, CharacterWork::posy, -30000);
  f.c.st(w, CharacterWork::xspeed, 1000);
  f.c.st(w, CharacterWork::yspeed, 0);
  f.c.st(w, CharacterWork::hitstop, uint8_t(2));
  DZBTAct_Attack1(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 900) << "no push in hit stop";
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), 80 - 8) << "above it: it sinks";
}

// Any bit goes home when the battle's time stops or DZ falls.
TEST(DZBits, TimeStopAndDZsFallSendThemHome) {
  bits_fight f;
  const uint32_t w = f.bit(0, 2, DZBTAct_Attack1, 30000);
  f.c.st_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag), 4);
  DZBTAct_Attack1(f.c, w);
  EXPECT_EQ(f.next(w), 10);
  f.c.st_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag), 0);
  f.c.st(w, CharacterWork::nextact, -1);
  f.c.st(f.dz(), CharacterWork::vital, int16_t(0));
  DZBTAct_Attack1(f.c, w);
  EXPECT_EQ(f.next(w), 10);
}

// A bit that hits and is hit in one field: hit stop 26, and act 10 waits for it to pass. (The hits
// here ask for no sparks or sounds.)
TEST(DZBits, TheCollisionStep) {
  {
    bits_fight f;
    const uint32_t w = f.bit(0, 2, DZBTAct_Attack1, 30000);
    f.c.st(w, CharacterWork::hitflag, int8_t(1));
    f.c.st(w, CharacterWork::hitrec.at(0), HIT_NO_PRESENTATION);
    f.c.st(w, CharacterWork::damageflag, uint8_t(1));
    DZBT_ColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::hitstop), 26);
    EXPECT_EQ(f.next(w), 10);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 2) << "not at once";
  }
  {
    bits_fight f;
    const uint32_t w = f.bit(0, 2, DZBTAct_Attack1, 30000);
    f.c.st(w, CharacterWork::hitrec.at(0), HIT_NO_PRESENTATION);
    f.c.st(w, CharacterWork::damageflag, uint8_t(1));
    DZBT_ColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 10) << "struck outside hit stop: home at once";
  }
  {
    bits_fight f;
    const uint32_t w = f.bit(0, 12, DZBTAct_Attack1, 30000);
    f.c.st(w, CharacterWork::hitflag, int8_t(1));
    DZBT_ColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::hitstop), 0) << "acts past 11 are not the bits'";
  }
  {
    bits_fight f(1);
    const uint32_t w = f.bit(0, 2, DZBTAct_Attack1, 30000);
    f.status(0, STATUS_DAMAGED);
    f.c.st(w, CharacterWork::hitflag, int8_t(1));
    DZBT_ColliCheck(f.c, w);
    EXPECT_EQ(f.next(w), 10) << "the boss was struck";
    EXPECT_EQ(f.c.ld(w, CharacterWork::hitstop), 0) << "and nothing else";
  }
}

// The sword strikes until act time 45 or, for a normal DZ, its hit limit; touched while withdrawing
// it withdraws again.
TEST(DZBits, TheSword) {
  for (int32_t boss : {0, 1}) {
    bits_fight f(boss);
    const uint32_t w = f.object_of(0, 0, DZ_SWORD, 1);
    DZSWAct_1(f.c, w);
    f.c.st(w, CharacterWork::hitlimit, uint8_t(1));
    f.c.st(w, CharacterWork::hitcount, uint8_t(1));
    f.c.st(w, CharacterWork::acttime, int16_t(44));
    DZSWAct_1(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), boss == 1 ? -1 : 0x10002) << boss;
    EXPECT_EQ(f.c.ld(w, CharacterWork::hitcount), boss == 1 ? 0 : 1) << boss;
    f.c.st(w, CharacterWork::acttime, int16_t(45));
    DZSWAct_1(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 0x10002) << boss;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags) & DZ_OBJ_SWORD, DZ_OBJ_SWORD);
  }
  bits_fight f;
  const uint32_t w = f.object_of(0, 0, DZ_SWORD, 2);
  DZSWAct_2(f.c, w);
  f.c.st(w, CharacterWork::acttime, int16_t(9));
  DZSW_ColliCheck(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::acttime), 9) << "untouched";
  f.c.st(w, CharacterWork::damageflag, uint8_t(1));
  DZSW_ColliCheck(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::acttime), 0) << "act 2 again";
  DZSWAct_2(f.c, w);
  f.ended(w);
  DZSWAct_2(f.c, w);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
}

}  // namespace dz_bits_test
