// DZ's effect works, on a fight: the ring the players' pass makes around DZ (rising, waiting, sinking
// and fading), the counter super's shooters' places, the homing laser's speeds, turn and trail, its
// touch that opens the casket, the feathers' fade, and the casket damage act.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/battle/rows/effects.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/throw_damage_acts.h"
#include "game/battle/random.h"
#include "game/chars/dz_kit.h"
#include "game/draw/sine.h"

namespace dz_objects_test {

using dz_kit::dz_fight;

struct objects_fight : dz_fight {
  // With `sines` the sine table is made (the lasers and shooters aim by it).
  explicit objects_fight(bool sines = false) {
    brc_test::write_data(c, brc_data_dz_bits);
    if (sines) SinMake(c);
  }
  // An effect of DZ's in `act`, its first field to come.
  uint32_t effect(int32_t act) { return EffectCreate_ActNo(c, dz(), DZ_BIT, 0, act); }
  uint32_t object(int32_t act) { return ObjectCreate_ActNo(c, dz(), DZ_BIT, 0, act); }
  void ended(uint32_t w) { c.st(w, CharacterWork::animestate, uint16_t(c.ld(w, CharacterWork::animestate) | ANIME_FINISHED)); }
  bool gone(uint32_t w) const { return (c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0 || (c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0; }
  std::vector<uint32_t> of(uint16_t idno, uint16_t act, bool effects) const {
    std::vector<uint32_t> out;
    for (uint32_t w : alive())
      if (c.ld(w, CharacterWork::idno) == idno && c.ld(w, CharacterWork::actno) == act && (w >= battle_kit::kEffects) == effects)
        out.push_back(w);
    return out;
  }
};

TEST(DZObjects, EveryWorkIsRegisteredAsAnAct) {
  for (const char* name :
       {"DZBTAct_MCCreate", "DZBTAct_MCWait", "DZBTAct_MCDelete", "DZBT_MCPosLink", "DZBTAct_MCExplosion",
        "DZBTAct_MCExplosion2", "DZBTAct_TENCHI_MCExplosion", "DZBTAct_KiraKira", "DZBTAct_IRLine", "DZBTAct_IRSpark",
        "DZBTAct_IRCreaterWait", "DZBTAct_GL", "DZBTAct_GLLOOP", "DZBTAct_GLLaser", "DZBTAct_GLLaser2", "DZBTAct_LBoy",
        "DZBTAct_LBoyJump", "DZBTAct_LBoyShoot", "DZBTAct_TENCHI_LBoyShoot", "DZBTAct_AllowLight",
        "DZBTAct_AllowSplash", "DZBTAct_ShadowL", "DZBTAct_ShadowL2", "DZBTAct_SHW1_GroundCircle",
        "DZBTAct_SHW1_GroundCircle2", "DZBTAct_SHW1_Circle", "DZBTAct_SHW1_Casket", "DZBTAct_SHW1_HomingLaser",
        "DZ16Act_Feather", "DZ16Act_Feather2", "SetDZCADamageActNo"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_dz_objects, name)) << name;
}

// The players' pass makes the ring around a DZ standing on the ground (act 18); it rises 5 pixels a
// field and brightens 25 a field to 250 over ten fields, waits 50 pixels above DZ at full alpha, and
// once DZ leaves the ground sinks and fades 25 a field, going on the ninth (at 30).
TEST(DZObjects, TheRingAroundDZ) {
  objects_fight f;
  f.kind_acts(brc_sym_ActTb_67, {{18, "DZBTAct_MCCreate"}, {19, "DZBTAct_MCWait"}, {20, "DZBTAct_MCDelete"}});
  f.place(0, -10000, 0);
  std::vector<std::array<int32_t, 4>> rows;  // act, alpha, lift, y
  uint32_t ring = 0;
  for (int k = 0; k < 13; ++k) {
    f.step();
    if (ring == 0) {
      for (uint32_t w : f.alive())
        if (f.c.ld(w, CharacterWork::idno) == DZ_BIT) ring = w;
      ASSERT_NE(ring, 0u) << "the pass makes the ring";
    }
    rows.push_back({f.c.ld(ring, CharacterWork::actno), f.c.ld(ring, CharacterWork::alpha), f.c.ld(ring, CharacterWork::linky),
                    f.c.ld(ring, CharacterWork::posy)});
    EXPECT_EQ(f.c.ld(ring, CharacterWork::posx), -10000);
    EXPECT_EQ(f.c.ld(ring, CharacterWork::drawfunc), f.addr("DZBTAct_MCDraw"));
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags) & DZ_OBJ_RING, DZ_OBJ_RING);
  }
  const std::vector<std::array<int32_t, 4>> rising = {
      {18, 25, 0, 0},       {18, 50, 5, -500},    {18, 75, 10, -1000},  {18, 100, 15, -1500}, {18, 125, 20, -2000},
      {18, 150, 25, -2500}, {18, 175, 30, -3000}, {18, 200, 35, -3500}, {18, 225, 40, -4000}, {18, 250, 45, -4500},
      {18, 250, 50, -5000}, {19, 255, 50, -5000}, {19, 255, 50, -5000}};
  EXPECT_EQ(rows, rising);
  EXPECT_EQ(f.alive().size(), 1u) << "one ring";
  f.status(0, STATUS_AIRBORNE);
  std::vector<int32_t> alphas;
  int fields = 0;
  while (fields < 12 && !f.gone(ring)) {
    f.step();
    ++fields;
    if (!f.gone(ring) && f.c.ld(ring, CharacterWork::actno) == 20) alphas.push_back(f.c.ld(ring, CharacterWork::alpha));
  }
  EXPECT_EQ(alphas, (std::vector<int32_t>{230, 205, 180, 155, 130, 105, 80, 55})) << "then 30: gone";
  EXPECT_EQ(fields, 10) << "the sinking act from the second field";
}

// The counter super's shooters stand around the opponent by their act variable, aimed at it.
TEST(DZObjects, TheCountersShootersPlaces) {
  struct place {
    int32_t x, y;
    std::array<uint16_t, 2> angle;  // facing 1, facing 0
  };
  const place table[] = {{0, -36000, {0x8000, 0x8000}},      {-18000, -30000, {0xA000, 0x6000}},
                         {-24000, -12000, {0xC000, 0x4000}}, {-18000, 6000, {0xE000, 0x2000}},
                         {0, 12000, {0x0000, 0x0000}},       {18000, 6000, {0x2000, 0xE000}},
                         {24000, -12000, {0x4000, 0xC000}},  {18000, -30000, {0x6000, 0xA000}},
                         {0, -36000, {0x8000, 0x8000}}};
  objects_fight f(true);
  for (int16_t k = 0; k <= 8; ++k)
    for (uint8_t facing : {uint8_t(1), uint8_t(0)}) {
      f.place(1, 20000, -3000);
      f.face(0, facing);
      const uint32_t w = f.effect(47);
      f.c.st(w, CharacterWork::actwork, k);
      DZBTAct_TENCHI_LBoyShoot(f.c, w);
      const place& p = table[k];
      EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 20000 + p.x) << k << " facing " << int(facing);
      EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -3000 + p.y) << k << " facing " << int(facing);
      EXPECT_EQ(uint16_t(f.c.ld(w, CharacterWork::angle)), p.angle[facing == 1 ? 0 : 1]) << k << " facing " << int(facing);
      f.place(1, 0, 0);
      DZBTAct_TENCHI_LBoyShoot(f.c, w);
      EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 20000 + p.x) << k << ": placed once";
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags) & DZ_OBJ_SHOOTER, DZ_OBJ_SHOOTER);
      f.c.st(w, CharacterWork::status, 0u);
    }
}

// A homing laser straight below the point it aims at: never booted it loses a tenth of its speed
// each field; booted it gains 200 up to 4,000 while aligned.
TEST(DZObjects, TheHomingLasersSpeed) {
  for (bool booted : {false, true}) {
    objects_fight f(true);
    f.place(1, -10000, -5000);
    const uint32_t w = f.object(DZ_BIT_ACT_LASER);
    f.c.st(w, CharacterWork::posy, -5000);
    if (booted) DZ_NecroLaserBoot_Proc(f.c, w);
    std::vector<int32_t> speeds;
    for (int k = 0; k < 10; ++k) {
      DZBTAct_SHW1_HomingLaser(f.c, w);
      speeds.push_back(-f.c.ld(w, CharacterWork::yspeed));
      EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 0);
    }
    const std::vector<int32_t> want =
        booted ? std::vector<int32_t>{2500, 2700, 2900, 3100, 3300, 3500, 3700, 3900, 4000, 4000}
               : std::vector<int32_t>{2500, 2250, 2025, 1822, 1639, 1475, 1327, 1194, 1074, 966};
    EXPECT_EQ(speeds, want) << "booted " << booted;
  }
}

// Off its aim it turns 1,024 a field toward it (a gap of exactly 1,024 counts as aligned), and booted
// it slows while it turns.
TEST(DZObjects, TheHomingLaserTurns) {
  const struct {
    int16_t angle;  // start
    int16_t after;
    int32_t speed;
  } cases[] = {{0, 0, 2700}, {2048, 1024, 2250}, {int16_t(-2048), int16_t(-1024), 2250}, {1024, 1024, 2700},
               {1025, 1, 2250}, {int16_t(-1024), int16_t(-1024), 2700}};
  objects_fight f(true);
  f.place(1, -10000, -5000);
  for (const auto& k : cases) {
    const uint32_t w = f.object(DZ_BIT_ACT_LASER);
    f.c.st(w, CharacterWork::posy, -5000);
    DZ_NecroLaserBoot_Proc(f.c, w);
    DZBTAct_SHW1_HomingLaser(f.c, w);  // the first field: 2,500, aligned
    f.c.st(w, CharacterWork::angle, k.angle);
    f.c.st(w, DZ_LASER_SPEED, int16_t(2500));
    DZBTAct_SHW1_HomingLaser(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::angle), k.after) << k.angle;
    EXPECT_EQ(f.c.ld(w, DZ_LASER_SPEED), k.speed) << k.angle;
    f.c.st(w, CharacterWork::status, 0u);
  }
}

// A trail every field above 999, every other field at or below it; none in hit stop.
TEST(DZObjects, TheHomingLasersTrail) {
  const struct {
    int16_t speed, time;
    uint8_t stop;
    size_t trails;
  } cases[] = {{1000, 1, 0, 1}, {1000, 2, 0, 1}, {999, 1, 0, 0}, {999, 2, 0, 1}, {1000, 2, 3, 0}};
  objects_fight f(true);
  for (const auto& k : cases) {
    const uint32_t w = f.object(DZ_BIT_ACT_LASER);
    f.c.st(w, CharacterWork::posy, -5000);
    DZBTAct_SHW1_HomingLaser(f.c, w);
    const size_t before = f.of(DZ_BIT, 45, true).size();
    f.c.st(w, DZ_LASER_SPEED, k.speed);
    f.c.st(w, CharacterWork::acttime, k.time);
    f.c.st(w, CharacterWork::hitstop, k.stop);
    f.c.st(w, CharacterWork::angle, int16_t(0x1234));
    DZBTAct_SHW1_HomingLaser(f.c, w);
    const auto trails = f.of(DZ_BIT, 45, true);
    ASSERT_EQ(trails.size() - before, k.trails) << k.speed << " at " << k.time << ", stop " << int(k.stop);
    if (k.trails == 1) {
      EXPECT_EQ(f.c.ld(trails.back(), CharacterWork::angle), 0x1234) << "the laser's angle";
    }
    f.c.st(w, CharacterWork::status, 0u);
  }
}

// A laser that touches something speeds up by 100 to 4,000 and stops aiming; with bit 0x100 set it
// shows the opponent and removes the opponent side's caskets.
TEST(DZObjects, TheLasersTouchOpensTheCasket) {
  for (bool opens : {false, true}) {
    objects_fight f(true);
    const uint32_t w = f.object(DZ_BIT_ACT_LASER);
    f.c.st(w, CharacterWork::posy, -5000);
    DZBTAct_SHW1_HomingLaser(f.c, w);
    const uint32_t casket = ObjectCreate_ActNo(f.c, f.foe(), DZ_BIT, 0, DZ_BIT_ACT_CASKET);
    const uint32_t own = f.object(DZ_BIT_ACT_CASKET);
    f.status(1, 0, STATUS_VISIBLE);
    f.c.st(w, CharacterWork::actwork, int16_t(opens ? DZ_LASER_OPENS : 0));
    f.c.st(w, CharacterWork::attackflags, OBJECT_CONNECTED);
    f.c.st(w, DZ_LASER_SPEED, int16_t(3950));
    f.c.st(w, CharacterWork::angle, int16_t(0x4000));
    DZBTAct_SHW1_HomingLaser(f.c, w);
    EXPECT_EQ(f.c.ld(w, DZ_LASER_SPEED), 4050) << "3,950 is at most 3,999";
    EXPECT_EQ(f.c.ld(w, CharacterWork::angle), 0x4000) << "no turn";
    DZBTAct_SHW1_HomingLaser(f.c, w);
    EXPECT_EQ(f.c.ld(w, DZ_LASER_SPEED), 4050) << "not past it";
    EXPECT_EQ(f.gone(casket), opens) << opens;
    EXPECT_FALSE(f.gone(own)) << opens << ": DZ's side's is not the opponent's";
    EXPECT_EQ((f.c.ld(f.foe(), CharacterWork::status) & STATUS_VISIBLE) != 0, opens) << opens;
  }
}

// The casket hides the fighter it holds every field.
TEST(DZObjects, TheCasketHidesItsFighter) {
  objects_fight f;
  const uint32_t casket = ObjectCreate_ActNo(f.c, f.foe(), DZ_BIT, 0, DZ_BIT_ACT_CASKET);
  f.status(1, STATUS_VISIBLE);
  DZBTAct_SHW1_Casket(f.c, casket);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & STATUS_VISIBLE, 0u);
}

// The feather's fall: alpha 255 on its first field, then 5 less each field; it goes once below 20.
TEST(DZObjects, TheFeatherFades) {
  objects_fight f;
  const uint32_t w = f.effect(8);
  f.c.st(w, CharacterWork::yspeed, -203);
  DZ16Act_Feather2(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -50) << "a quarter, toward zero";
  EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 10);
  std::vector<int32_t> tail;
  int passes = 0;
  while (!f.gone(w) && passes < 100) {
    f.c.st(w, CharacterWork::animestate, uint16_t(0));
    DZ16Act_Feather2(f.c, w);
    ++passes;
    const uint8_t a = f.c.ld(w, CharacterWork::alpha);
    if (a <= 30) tail.push_back(a);
  }
  EXPECT_EQ(passes, 48);
  EXPECT_EQ(tail, (std::vector<int32_t>{30, 25, 20, 15}));
}

// The casket damage act: by the caught fighter's id from the throw-victim acts' casket row, unless an
// act is already pending.
TEST(DZObjects, TheCasketDamageAct) {
  objects_fight f;
  const uint32_t rows = f.t.place(brc_sym_ThrowVictimActs);
  for (uint32_t id = 0; id < 19; ++id)
    f.c.st(ThrowVictimActs::row.at(17).in(rows), ThrowVictimRow::by_id.at(id), uint16_t(0x300 + id));
  f.c.st(ThrowVictimActs::row.at(16).in(rows), ThrowVictimRow::by_id.at(CHR_SL), uint16_t(0x99));
  f.c.st(f.foe(), CharacterWork::nextact, -1);
  SetDZCADamageActNo(f.c, f.foe());
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), 0x300 + CHR_SL);
  f.c.st(f.foe(), CharacterWork::nextact, 0x44);
  SetDZCADamageActNo(f.c, f.foe());
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), 0x44) << "a pending act stays";
  f.t.place(brc_sym_DZDebugText);
  SetDZCADamageActNo(f.c, 0);  // no work: only the empty debug print
}

// The circle holding the opponent: it sets the opponent on its x, lifted and held; on the
// animation's marks it raises it 32 pixels; at its end the circle goes, the opponent is thrown up out
// of sight 600 pixels behind into its casket damage act, and the casket closes over it.
TEST(DZObjects, TheCircleSendsTheOpponentIntoTheCasket) {
  objects_fight f;
  const uint32_t rows = f.t.place(brc_sym_ThrowVictimActs);
  f.c.st(ThrowVictimActs::row.at(17).in(rows), ThrowVictimRow::by_id.at(CHR_SL), uint16_t(0x123));
  f.place(1, 10000, 0);
  const uint32_t w = f.effect(43);
  f.c.st(w, CharacterWork::posx, 2000);
  DZBTAct_SHW1_GroundCircle2(f.c, w);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 2000);
  EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & 0x400000u, 0u);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), 0) << "no mark: not raised";
  f.c.st(w, CharacterWork::actflags, uint8_t(1));
  DZBTAct_SHW1_GroundCircle2(f.c, w);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), 3200);
  EXPECT_NE(f.c.ld(f.data(1), PlayerData::stateflags) & 0x1000, 0);
  EXPECT_NE(f.c.ld(f.foe(), CharacterWork::drawflags) & 0x20000u, 0u);
  EXPECT_TRUE(f.of(DZ_BIT, DZ_BIT_ACT_CASKET, false).empty());
  f.c.st(w, CharacterWork::actflags, uint8_t(0));
  f.c.st(f.foe(), CharacterWork::nextact, -1);
  f.ended(w);
  DZBTAct_SHW1_GroundCircle2(f.c, w);
  EXPECT_TRUE(f.gone(w));
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -80000);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 2000 + 60000) << "the opponent faces -x: behind is +x";
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), 1000);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::gravity), 100);
  EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), -1);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), 0x123);
  const auto caskets = f.of(DZ_BIT, DZ_BIT_ACT_CASKET, false);
  ASSERT_EQ(caskets.size(), 1u);
  EXPECT_EQ(f.c.ld(caskets[0], CharacterWork::parent), f.foe());
  EXPECT_EQ(f.c.ld(caskets[0], CharacterWork::side), 1);
}

// The launch: up and forward on its first field; a chain of works while the animation marks it, each
// the next one's parent, the bit keeping the last; then act 9 at act time 30.
TEST(DZObjects, TheLaunchLeavesAChain) {
  objects_fight f;
  const uint32_t bit = f.object(8);
  DZBTAct_Attack4(f.c, bit);
  EXPECT_EQ(f.c.ld(bit, CharacterWork::yspeed), 1000);
  EXPECT_EQ(f.c.ld(bit, CharacterWork::gravity), -100);
  EXPECT_EQ(f.c.ld(bit, CharacterWork::xspeed), 200);
  EXPECT_EQ(f.c.ld(bit, CharacterWork::workword), 0);
  f.c.st(bit, CharacterWork::actflags, uint8_t(1));
  for (int k = 0; k < 3; ++k) DZBTAct_Attack4(f.c, bit);
  const auto links = f.of(DZ_BIT, 41, true);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(f.c.ld(links[0], CharacterWork::parent), 0u);
  EXPECT_EQ(f.c.ld(links[1], CharacterWork::parent), links[0]);
  EXPECT_EQ(f.c.ld(links[2], CharacterWork::parent), links[1]);
  EXPECT_EQ(uint32_t(f.c.ld(bit, CharacterWork::workword)), links[2]);
  EXPECT_EQ(f.c.ld(bit, CharacterWork::nextact), -1);
  f.c.st(bit, CharacterWork::actflags, uint8_t(0));
  f.c.st(bit, CharacterWork::acttime, int16_t(30));
  DZBTAct_Attack4(f.c, bit);
  EXPECT_EQ(f.c.ld(bit, CharacterWork::nextact), 9);
}

// A splash particle: a random angle and speed (two draws), flung from 15 fields back along its path.
TEST(DZObjects, TheSplashParticle) {
  objects_fight f(true);
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  f.c.st_u32(seed, 0x13579);
  const int32_t a = (Random(f.c) & 0xFF) * 256;
  const int32_t step = Random(f.c) & 31;
  const uint32_t after = f.c.ld_u32(seed);
  f.c.st_u32(seed, 0x13579);
  const uint32_t w = f.effect(39);
  DZBTAct_AllowSplash(f.c, w);
  EXPECT_EQ(f.c.ld_u32(seed), after) << "two draws";
  const ee_f32 s = ee_fpu_cvt_s_w(step * 70 + 700);
  const int32_t vx = ee_fpu_cvt_w_s(G_Sin(f.c, a) * s), vy = ee_fpu_cvt_w_s(G_Cos(f.c, a) * s);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), vx) << "DZ faces +x";
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), vy);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), -10000 - 15 * vx);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -15 * vy);
  EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), f.addr("DZBT_AllowSplashDraw"));
}

}  // namespace dz_objects_test
