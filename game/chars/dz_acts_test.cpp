// DZ's acts, one field at a time on a fight: the bit specials' orders, the guard special's price, the
// grab super's hit, the lasers' boot at and away from the stage's edge, and the counter super through
// the real collision check with its chain of acts, the opponent's hit stops and the bursts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/player_colli.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/anime.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/player_colli.h"
#include "game/battle/rows/player_main.h"
#include "game/battle/throws.h"
#include "game/chars/dz_kit.h"

namespace dz_acts_test {

using dz_kit::dz_fight;

constexpr uint32_t kAttackHit = 0x80000;
constexpr uint32_t kBoth = 0x400 | 0x800;  // a strike guardable standing and crouching

// DZ on side 0 at -10,000 facing +x with a hit-parameter record, the opponent at 10,000; DZ's acts
// started afresh by `start` (the first field next, nothing queued).
struct acts_fight : dz_fight {
  explicit acts_fight(int32_t boss = 0) : dz_fight(0, boss) {
    brc_test::write_data(c, brc_data_dz_acts);
    params(dz(), 0);
    params(foe(), 1);
  }
  void start(int32_t act) {
    enter(0, act);
    c.st(dz(), CharacterWork::nextact, -1);
  }
  void run(void (*act)(Core&, uint32_t)) { act(c, dz()); }
  void ended() { c.st(dz(), CharacterWork::animestate, uint16_t(c.ld(dz(), CharacterWork::animestate) | ANIME_FINISHED)); }
  int32_t next() const { return c.ld(dz(), CharacterWork::nextact); }
  void mark(uint8_t m) { c.st(dz(), CharacterWork::actflags, m); }
  // The alive works of a kind, objects or effects, in pool order.
  std::vector<uint32_t> of_kind(uint16_t idno, bool effects) const {
    std::vector<uint32_t> out;
    for (uint32_t w : alive())
      if (c.ld(w, CharacterWork::idno) == idno && (w >= battle_kit::kEffects) == effects) out.push_back(w);
    return out;
  }
};

TEST(DZActs, EveryActIsRegisteredAndTheDirectoryNamesTheTable) {
  for (const char* act : {"DA1", "LongHair1", "LongHair3", "LongHair4", "WinA", "WinB", "WinC", "Lose", "EntryA_1",
                          "EntryA_2", "EntryB_1", "EntryB_2", "Throw", "HW1_IRAY", "HW1_IRAYBC", "HW2_TAXI",
                          "HW3_Sword", "HW4_ICE", "HW5_BitP", "HW5_BitK", "HW5_BitS", "HW5_BitHS", "SHW1_GANMARAY",
                          "SHW1_GANMARAYEnd", "SHW1_GANMARAYEndSky", "SHW2_DI", "SHW2_NEC", "SHW2_TENCHI_Wait",
                          "SHW2_TENCHI_Start", "SHW2_TENCHI_1", "SHW2_TENCHI_2", "SHW2_TENCHI_3"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_dz_acts, std::string("DZAct_") + act)) << act;
  EXPECT_TRUE(char_kit::registered_as<InterruptFn>(brc_fns_dz_acts, "DZ_InterruptProc"));
  EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_dz_acts, "DZ_NecroLaserBoot_Proc"));
  const auto names = core_data_ref_names(brc_data_dz_acts, brc_sym_ActDirectory, ActDirectory::table.count);
  ASSERT_NE(names[CHR_DZ], nullptr);
  EXPECT_STREQ(names[CHR_DZ], "DZActionTable");
}

// The four bit specials replace every order on their first field only; the High Slash version shows
// the Kick version's animation.
TEST(DZActs, TheBitSpecialsGiveTheirOrdersOnce) {
  const struct {
    int32_t act;
    void (*fn)(Core&, uint32_t);
    int16_t anime;
    std::array<uint8_t, 4> orders;
  } cases[] = {{0x56, DZAct_HW5_BitP, 0x56, {1, 1, 1, 0}},
               {0x94, DZAct_HW5_BitK, 0x94, {2, 2, 2, 0}},
               {0x95, DZAct_HW5_BitS, 0x95, {5, 5, 0, 0}},
               {0x96, DZAct_HW5_BitHS, 0x94, {1, 4, 0, 0}}};
  for (const auto& k : cases) {
    acts_fight f;
    f.orders({9, 9, 9, 9});
    f.start(k.act);
    f.status(0, STATUS_CROUCH_TOO);
    f.run(k.fn);
    const std::array<uint8_t, 4> first = {f.order(0), f.order(1), f.order(2), f.order(3)};
    EXPECT_EQ(first, k.orders) << std::hex << k.act;
    EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::animeno), k.anime) << std::hex << k.act;
    EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::status) & STATUS_CROUCH_TOO, 0u) << std::hex << k.act;
    EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::cancelflags), CANCEL_BUSY) << std::hex << k.act;
    f.orders({7, 7, 0, 0});
    f.run(k.fn);
    const std::array<uint8_t, 4> later = {f.order(0), f.order(1), f.order(2), f.order(3)};
    EXPECT_EQ(later, (std::array<uint8_t, 4>{7, 7, 0, 0})) << std::hex << k.act << ": not again";
  }
}

TEST(DZActs, TheGuardSpecialTakesHalfTheGaugeOnce) {
  for (int16_t tension : {int16_t(7000), int16_t(3000)}) {
    acts_fight f;
    f.c.st(f.data(0), PlayerData::tension, tension);
    f.start(0x7A);
    f.run(DZAct_DA1);
    const int16_t after = f.c.ld(f.data(0), PlayerData::tension);
    EXPECT_EQ(after, tension > 5000 ? tension - 5000 : 0) << tension;
    EXPECT_GE(f.c.ld(f.data(0), PlayerData::tpenalty), 240) << tension;
    f.run(DZAct_DA1);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::tension), after) << tension << ": once";
  }
}

// The grab super goes on to its hold when it hits, unless its animation ends in the same field.
TEST(DZActs, TheGrabSupersHit) {
  const struct {
    bool hit, ended;
    int32_t next;
  } cases[] = {{false, false, -1}, {true, false, 0x62}, {false, true, 0}, {true, true, 0}};
  for (const auto& k : cases) {
    acts_fight f;
    f.start(0x61);
    f.run(DZAct_SHW2_DI);
    if (k.hit) f.c.st(f.dz(), CharacterWork::attackflags, kAttackHit);
    if (k.ended) f.ended();
    f.run(DZAct_SHW2_DI);
    EXPECT_EQ(f.next(), k.next) << "hit " << k.hit << ", ended " << k.ended;
  }
}

// The plain acts: each shows its animation (busy), the specials drop the crouch mark, and at the
// animation's end each stands, waits for the round flow (the entries' first halves) or marks the demo
// end (the wins, which also cannot be hit).
TEST(DZActs, ThePlainActs) {
  enum class end { stand, none, demo };
  const struct {
    int32_t act;
    void (*fn)(Core&, uint32_t);
    int16_t anime;
    end last;
  } cases[] = {{0x5B, DZAct_EntryA_1, 0x5B, end::none},   {0x5C, DZAct_EntryA_2, 0x5C, end::stand},
               {0x58, DZAct_EntryB_1, 0x58, end::none},   {0x59, DZAct_EntryB_2, 0x59, end::stand},
               {0x5A, DZAct_WinA, 0x5A, end::demo},       {0x5D, DZAct_WinB, 0x5D, end::demo},
               {0x54, DZAct_WinC, 0x54, end::demo},       {0x73, DZAct_Throw, 0x73, end::stand},
               {0x5E, DZAct_HW1_IRAY, 0x5E, end::stand},  {0x97, DZAct_HW1_IRAYBC, 0x97, end::stand},
               {0x5F, DZAct_HW2_TAXI, 0x5F, end::stand},  {0x55, DZAct_HW3_Sword, 0x55, end::stand},
               {0x57, DZAct_HW4_ICE, 0x57, end::stand}};
  for (const auto& k : cases) {
    acts_fight f;
    f.start(k.act);
    f.status(0, STATUS_CROUCH_TOO);
    f.run(k.fn);
    EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::animeno), k.anime) << std::hex << k.act;
    EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::cancelflags), CANCEL_BUSY) << std::hex << k.act;
    const bool special = k.act == 0x5E || k.act == 0x97 || k.act == 0x5F || k.act == 0x55 || k.act == 0x57;
    if (special) {
      EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::status) & STATUS_CROUCH_TOO, 0u) << std::hex << k.act;
    }
    if (k.last == end::demo) {
      EXPECT_NE(f.c.ld(f.dz(), CharacterWork::status) & STATUS_WIN, 0u) << std::hex << k.act;
    }
    EXPECT_EQ(f.next(), -1) << std::hex << k.act;
    f.ended();
    f.run(k.fn);
    EXPECT_EQ(f.next(), k.last == end::stand ? 0 : -1) << std::hex << k.act;
    EXPECT_EQ((f.c.ld(f.dz(), CharacterWork::status) & STATUS_DEMO_END) != 0, k.last == end::demo) << std::hex << k.act;
  }
}

// The entry with the animal makes it on its first field only: the stage creature kind 128 in act 15,
// DZ's child at its place (the effects' DZ animal tests follow it in her hand).
TEST(DZActs, TheEntryMakesTheAnimal) {
  acts_fight f;
  f.start(0x5B);
  f.run(DZAct_EntryA_1);
  f.run(DZAct_EntryA_1);
  const auto animals = f.of_kind(128, true);
  ASSERT_EQ(animals.size(), 1u);
  EXPECT_EQ(f.c.ld(animals[0], CharacterWork::actno), 15);
  EXPECT_EQ(f.c.ld(animals[0], CharacterWork::parent), f.dz());
  EXPECT_EQ(f.c.ld(animals[0], CharacterWork::posx), -10000);
}

// ---- The lasers' boot ---------------------------------------------------------------------------

// DZ in the grab super's hold with its animation over and marked; laser-like works about.
struct boot_fight : acts_fight {
  uint32_t laser, other_act, other_kind, their_laser, effect_laser;
  boot_fight() {
    start(0x62);
    run(DZAct_SHW2_NEC);
    laser = make_object(2, DZ_BIT, 0, dz());
    other_act = make_object(3, DZ_BIT, 0, dz());
    other_kind = make_object(4, DZ_SWORD, 0, dz());
    their_laser = make_object(5, DZ_BIT, 1, foe());
    effect_laser = EffectCreate_ActNo(c, dz(), DZ_BIT, 0, DZ_BIT_ACT_LASER);
    for (uint32_t w : {laser, other_kind, their_laser}) c.st(w, CharacterWork::actno, uint16_t(DZ_BIT_ACT_LASER));
    c.st(other_act, CharacterWork::actno, uint16_t(45));
    for (uint32_t w : {laser, other_act, other_kind, their_laser, effect_laser}) c.st(w, CharacterWork::actwork, int16_t(1));
    mark(1);
    ended();
  }
  std::vector<int16_t> words() const {
    std::vector<int16_t> out;
    for (uint32_t w : {laser, other_act, other_kind, their_laser, effect_laser}) out.push_back(c.ld(w, CharacterWork::actwork));
    return out;
  }
};

TEST(DZActs, TheHoldBootsOnlyItsSidesLaserObjects) {
  boot_fight f;
  f.place(0, 32000);
  f.run(DZAct_SHW2_NEC);
  EXPECT_EQ(f.words(), (std::vector<int16_t>{0x201, 1, 1, 1, 1}));
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::xspeed), 0);
  EXPECT_EQ(f.next(), 0);
  f.c.st(f.laser, CharacterWork::actwork, int16_t(1));
  f.mark(0);
  f.run(DZAct_SHW2_NEC);
  EXPECT_EQ(f.words()[0], 1) << "no mark, no boot";
}

// At the stage's edge DZ slides back in and does nothing else that field.
TEST(DZActs, AtTheEdgeTheHoldSlidesBackIn) {
  const struct {
    int32_t x;
    uint8_t facing;
    int32_t xspeed;
  } cases[] = {{32001, 1, -800}, {-32001, 0, 800}};
  for (const auto& k : cases) {
    boot_fight f;
    f.place(0, k.x);
    f.face(0, k.facing);
    f.run(DZAct_SHW2_NEC);
    EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::xspeed), k.xspeed) << k.x;
    EXPECT_EQ(f.words(), (std::vector<int16_t>{1, 1, 1, 1, 1})) << k.x << ": no boot";
    EXPECT_EQ(f.next(), -1) << k.x << ": no end";
  }
  boot_fight f;
  f.place(0, 32001);
  f.face(0, 0);
  f.run(DZAct_SHW2_NEC);
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::xspeed), 0) << "facing away from that edge";
  EXPECT_EQ(f.words()[0], 0x201);
}

// ---- The counter super --------------------------------------------------------------------------

// DZ in the counter stance with its first field run; strikes reach it in slot 0 from `attacker`.
struct counter_fight : acts_fight {
  battle_kit::sound_rig sounds{t};
  counter_fight() {
    brc_test::write_data(c, brc_data_player_colli);
    plain_damage();
    // The bursts' flashes and spark (kinds 119 and 111) stand still.
    kind_acts(brc_sym_ActTb_119, {{1, "DzKitPose"}, {2, "DzKitPose"}});
    kind_acts(brc_sym_ActTb_111, {{9, "DzKitPose"}});
    start(0x9B);
    run(DZAct_SHW2_TENCHI_Wait);
  }
  void window(bool open) {
    mark(open ? 1 : 0);
    run(DZAct_SHW2_TENCHI_Wait);
  }
  void strike(uint32_t attacker) {
    c.st(dz(), CharacterWork::damageworks.at(0), attacker);
    c.st(dz(), CharacterWork::hitrec.at(0), kBoth);
    c.st(dz(), CharacterWork::hitrec.at(1), uint32_t(40) << 16);
    c.st(dz(), CharacterWork::damageflag, uint8_t(1));
    PlayerColliCheck(c, dz());
  }
  int16_t health() const { return c.ld(dz(), CharacterWork::vital); }
  uint8_t foe_stop() const { return c.ld(foe(), CharacterWork::hitstop); }
};

TEST(DZActs, TheCounterWindowOpensAndCloses) {
  counter_fight f;
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), 0u);
  f.window(true);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), f.addr("DZ_InterruptProc"));
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::guardflags), 0x0A03);
  f.window(false);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), 0u);
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::guardflags), 0);
  f.strike(f.foe());
  EXPECT_EQ(f.health(), battle_kit::fight::kFullHealth - 40) << "outside the window the strike lands";
  EXPECT_NE(f.next(), DZ_ACT_TENCHI_START);
}

// Through the players' pass: the stance's window holds the callback while the mark is set, the
// guard word left at 0x803 after the pass's own upkeep; a field with the mark clear closes it.
TEST(DZActs, TheCounterWindowThroughThePass) {
  acts_fight f;
  f.enter(0, 0x9B);
  f.step();
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::actno), 0x9B);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), 0u);
  f.mark(1);
  f.step();
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), f.addr("DZ_InterruptProc"));
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::guardflags), 0x803);
  f.mark(0);
  f.step();
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), 0u);
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::guardflags), 0);
}

TEST(DZActs, TheCounterLetsAnObjectsStrikeThrough) {
  counter_fight f;
  f.window(true);
  const uint32_t shot = f.make_object(3, 40, 1, f.foe());
  f.c.st(shot, CharacterWork::player, 0u);
  f.strike(shot);
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::guardflags) & 3, 0) << "the window lets go";
  EXPECT_EQ(f.health(), battle_kit::fight::kFullHealth - 40) << "the hit goes on";
  EXPECT_NE(f.next(), DZ_ACT_TENCHI_START);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), -1);
}

TEST(DZActs, TheCounterTakesAPlayersStrike) {
  for (bool air : {false, true}) {
    counter_fight f;
    f.window(true);
    if (air) f.status(1, STATUS_AIRBORNE);
    f.c.st(f.dz(), CharacterWork::hitstop, uint8_t(3));
    f.strike(f.foe());
    EXPECT_EQ(f.health(), battle_kit::fight::kFullHealth) << "air " << air << ": no damage";
    EXPECT_EQ(f.next(), DZ_ACT_TENCHI_START) << air;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), air ? 47 : 39) << air;
    EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::hitstop), 0) << air;
    EXPECT_EQ(f.foe_stop(), 60) << air;
    EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::actflags) & 1, 0) << air << ": the mark's window bit goes";
    EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::status) & THROWER_STATUS, THROWER_STATUS) << air << ": a throw now";
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & THROWN_STATUS, THROWN_STATUS) << air;
  }
}

// The counter's chain: the opponent frozen 60, then 36 with the forced stop cleared, then 30 while a
// shooter lives; both sides busy; each act ends into the next.
TEST(DZActs, TheCounterChainHoldsTheOpponent) {
  counter_fight f;
  f.start(0x9C);
  f.c.st(f.foe(), CharacterWork::cancelflags, 0u);
  f.run(DZAct_SHW2_TENCHI_Start);
  EXPECT_EQ(f.foe_stop(), 60);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::cancelflags), CANCEL_BUSY);
  EXPECT_EQ(f.next(), -1);
  f.ended();
  f.run(DZAct_SHW2_TENCHI_Start);
  EXPECT_EQ(f.next(), 0x9D);

  f.start(0x9D);
  f.c.st_u32(core_addr(f.c, brc_sym_ForceStopTime), 0x00050007);
  f.run(DZAct_SHW2_TENCHI_1);
  EXPECT_EQ(f.foe_stop(), 36);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_ForceStopTime)), 0u) << "the forced stop is cleared";
  f.c.st(f.foe(), CharacterWork::hitstop, uint8_t(5));
  f.run(DZAct_SHW2_TENCHI_1);
  EXPECT_EQ(f.foe_stop(), 5) << "first field only";
  f.ended();
  f.run(DZAct_SHW2_TENCHI_1);
  EXPECT_EQ(f.next(), 0x9E);

  f.start(0x9E);
  f.run(DZAct_SHW2_TENCHI_2);
  f.c.st(f.foe(), CharacterWork::hitstop, uint8_t(5));
  f.run(DZAct_SHW2_TENCHI_2);
  EXPECT_EQ(f.foe_stop(), 5) << "no shooter";
  f.c.st(f.data(0), PlayerData::objflags, DZ_OBJ_SHOOTER);
  f.run(DZAct_SHW2_TENCHI_2);
  EXPECT_EQ(f.foe_stop(), 30) << "a shooter";
  f.ended();
  f.run(DZAct_SHW2_TENCHI_2);
  EXPECT_EQ(f.next(), 0x9F);
}

// The burst: two super flashes and a hit spark 80 pixels above DZ, and sound 50; on the third act's
// first field, and at the last act's act time 16 unless DZ is in hit stop.
TEST(DZActs, TheCounterBursts) {
  struct burst {
    uint16_t kind, act;
    int32_t x, y;
    bool operator==(const burst&) const = default;
  };
  auto bursts = [](acts_fight& f) {
    std::vector<burst> out;
    for (uint16_t kind : {uint16_t(119), uint16_t(111)})
      for (uint32_t w : f.of_kind(kind, true))
        out.push_back({kind, f.c.ld(w, CharacterWork::actno), f.c.ld(w, CharacterWork::posx), f.c.ld(w, CharacterWork::posy)});
    return out;
  };
  const std::vector<burst> one = {{119, 1, -10000, -8000}, {119, 2, -10000, -8000}, {111, 9, -10000, -8000}};
  {
    counter_fight f;
    f.sounds.sent();
    f.start(0x9E);
    f.run(DZAct_SHW2_TENCHI_2);
    EXPECT_EQ(bursts(f), one);
    EXPECT_EQ(f.sounds.sent(), std::vector<std::string>{"50"});
    f.run(DZAct_SHW2_TENCHI_2);
    EXPECT_EQ(bursts(f).size(), 3u) << "first field only";
  }
  const struct {
    int16_t time;
    uint8_t stop;
    bool burst;
  } last[] = {{16, 0, true}, {15, 0, false}, {17, 0, false}, {16, 2, false}};
  for (const auto& k : last) {
    counter_fight f;
    f.sounds.sent();
    f.start(0x9F);
    f.run(DZAct_SHW2_TENCHI_3);
    f.c.st(f.dz(), CharacterWork::acttime, k.time);
    f.c.st(f.dz(), CharacterWork::hitstop, k.stop);
    f.run(DZAct_SHW2_TENCHI_3);
    EXPECT_EQ(bursts(f), k.burst ? one : std::vector<burst>{}) << k.time << ", stop " << int(k.stop);
    EXPECT_EQ(f.sounds.sent().size(), k.burst ? 1u : 0u) << k.time << ", stop " << int(k.stop);
  }
}

// The last act pushes harder at the edge and boots the lasers elsewhere.
TEST(DZActs, TheCountersLastActAtTheEdge) {
  counter_fight f;
  f.start(0x9F);
  f.run(DZAct_SHW2_TENCHI_3);
  f.place(0, 32001);
  f.ended();
  f.run(DZAct_SHW2_TENCHI_3);
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::xspeed), -3200);
  EXPECT_EQ(f.next(), -1);
  f.place(0, 0);
  f.run(DZAct_SHW2_TENCHI_3);
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::xspeed), 0);
  EXPECT_EQ(f.next(), 0);
}

TEST(DZActs, TheSupersChainAndTheLanding) {
  const struct {
    int32_t act;
    void (*fn)(Core&, uint32_t);
    int32_t next;
  } chain[] = {{0x60, DZAct_SHW1_GANMARAY, 0x81}, {0x81, DZAct_SHW1_GANMARAYEnd, 0x82}};
  acts_fight f;
  for (const auto& k : chain) {
    f.start(k.act);
    f.run(k.fn);
    EXPECT_EQ(f.next(), -1) << std::hex << k.act;
    f.ended();
    f.run(k.fn);
    EXPECT_EQ(f.next(), k.next) << std::hex << k.act;
  }
  f.start(0x82);
  f.run(DZAct_SHW1_GANMARAYEndSky);
  f.ended();
  f.run(DZAct_SHW1_GANMARAYEndSky);
  EXPECT_EQ(f.next(), -1) << "it waits for the ground";
  EXPECT_EQ(f.c.ld(f.dz(), CharacterWork::landact), 0x4E);
}

}  // namespace dz_acts_test
