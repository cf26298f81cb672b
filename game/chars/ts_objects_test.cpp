// TS's objects and effects, each act run on works of a fight: the thrown object's versions, the
// wave's swing worked in EE single precision and the projectile's ends, the marker's ten rings in the
// draw trace and its orders, the companion's post, attacks, charge, win hover and kill hold, the
// capture effects, the super's effect, the poison through the real player pass, and the companion's
// kill interrupt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/player_main.h"
#include "game/battle/round.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/round.h"
#include "game/chars/ts_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "game/object_draw/work_sprites.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/boot.h"
#include "testing/draw_trace.h"

namespace ts_objects_test {

using ts_kit::ts_fight;

constexpr uint32_t kContact = 0x1000, kHit = 0x80000;
constexpr uint32_t kRingVertices = 0x870000;  // the polygon effects' vertex area the tests give

// TS on side 0 at -10,000 facing +x, the opponent at 10,000; the kinds' tables the tests give
// (the game's come with its data); the module's tables written.
struct objects_fight : ts_fight {
  explicit objects_fight(int32_t boss = 0, uint8_t kind = 0) : ts_fight(kind, boss) {
    brc_test::write_data(c, brc_data_ts_objects);
    // The marker's rings go into the polygon effects' vertex list (a row the JP release binds by name).
    c.st_u32(t.place(brc_sym_PolyEffVertex), kRingVertices);
    kind_acts(brc_sym_ActTb_79, {{1, "TSPH_Act1"}, {2, "TSPH_Act2"}, {3, "TsKitPose"}, {4, "TsKitPose"},
                                 {9, "TSPH_Act3"}, {12, "TsKitPose"}});
  }
  uint32_t object(uint32_t i, uint16_t idno, uint16_t act, int32_t x = 0, int32_t y = 0) {
    return object_of(0, i, idno, act, x, y);
  }
  // The companion at its post behind TS (TS faces +x: 120 pixels to TS's left, 300 above).
  uint32_t companion(uint16_t act = 0) {
    const uint32_t w = object(5, TS_KR, act, -22000, -30000);
    c.st(w, CharacterWork::nextact, -1);
    return w;
  }
  int32_t order() const { return c.ld(data(0), TS_ORDER); }
  void set_order(int32_t v) { c.st(data(0), TS_ORDER, v); }
  int32_t next(uint32_t w) const { return c.ld(w, CharacterWork::nextact); }
  void no_next(uint32_t w) { c.st(w, CharacterWork::nextact, -1); }
  bool deleted(uint32_t w) const { return (c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0; }
  void ended(uint32_t w) { c.st(w, CharacterWork::animestate, uint16_t(c.ld(w, CharacterWork::animestate) | ANIME_FINISHED)); }
  void referee(int32_t state) { c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(state)); }
  void time_stop(uint32_t bits) { c.st_u32(core_addr(c, brc_sym_BattleTimeStopFlag), bits); }
};

TEST(TSObjects, EveryNameIsRegisteredWithItsTypeAndTheTablesStand) {
  const auto fns = brc_fns_ts_objects;
  for (const char* name : {"TSEX_Act1", "TSEX_Act2", "TSEX_Act3", "TSEX_ActK1", "TSEX_Act_Itigeki", "TSPH_Act1",
                           "TSPH_Act2", "TSPH_Act3", "TSKR_Act_Norm", "TSKR_Act_Chase", "TSKR_Act_Stand2",
                           "TSKR_Act_LH1", "TSKR_Act_LH2", "TSKR_Act_Atack1", "TSKR_Act_Atack2", "TSKR_Act_Atack3",
                           "TSKR_Act_Win", "TSKR_Act_Atack4a", "TSKR_Act_Itigeki", "TSKR_Act_Leave",
                           "TSKR_Act_Atack4b", "TSSL_Act1", "TSSL_Act2", "TSSL_Act2B", "TSKK_Kakusei"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  EXPECT_TRUE(char_kit::registered_as<InterruptFn>(fns, "TSKRDamInt_Die"));
  EXPECT_TRUE((char_kit::registered_as<int32_t(uint32_t)>(fns, "TSKR_IsChase")));
  objects_fight f;
  EXPECT_EQ(f.c.ld(brc_sym_TSTargetHeights, TSTargetHeights::height.at(0)), 0u);
  for (uint32_t id = 1; id <= 18; ++id) EXPECT_EQ(f.c.ld(brc_sym_TSTargetHeights, TSTargetHeights::height.at(id)), 15000u);
  const uint8_t attacks[] = {5, 6, 7, 9};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f.c.ld(brc_sym_TSCompanionActs, TSCompanionActs::act.at(k)), attacks[k]);
}

// ---- The ground projectile -----------------------------------------------------------------------

// base + 40 x 100 x sin, in EE single precision, truncated once.
int32_t swung(Core& c, int32_t base, int32_t index, uint32_t height) {
  const ee_f32 s = ee_fpu_cvt_s_w(c.ld(brc_sym_SinTable, SinTable::entry.at(uint32_t(index) & 0xFFFF))) / ee_f32{0x46800000};
  const ee_f32 units = s * ee_f32{height} * ee_f32{0x42C80000};
  return ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(base) + units);
}

TEST(TSObjects, TheWaveSwingsFortyPixelsAboutItsLine) {
  objects_fight f;
  SinMake(f.c);
  const uint32_t w = f.object(0, TS_MARKER, 2, 0, -5000);
  std::vector<int32_t> got, want;
  for (int32_t field = 1; field <= 130; ++field) {
    TSPH_Act2(f.c, w);
    got.push_back(f.c.ld(w, CharacterWork::posy));
    want.push_back(swung(f.c, -5000, 0x4000 + 0x4000 + 256 * field, 0x42200000));
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(got[0], -5098) << "field 1";
  EXPECT_EQ(got[128], -4901) << "field 129: truncated toward zero, not -4,902";
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags) & TS_OBJ_PROJECTILE, TS_OBJ_PROJECTILE);
  // Hit stop holds the swing.
  f.c.st(w, CharacterWork::hitstop, uint8_t(3));
  const int16_t angle = f.c.ld(w, CharacterWork::actwork);
  TSPH_Act2(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), angle);
}

TEST(TSObjects, TheWavesEnds) {
  const struct {
    const char* what;
    uint32_t flags;
    int16_t time;
    int32_t referee;
    int32_t next;
    bool deleted;
  } cases[] = {
      {"a hit makes it the marker", kHit | kContact, 0, REFEREE_FIGHTING, 9, false},
      {"a contact alone", kContact, 0, REFEREE_FIGHTING, 4, false},
      {"199 fields", 0, 199, REFEREE_FIGHTING, -1, false},
      {"200 fields", 0, 200, REFEREE_FIGHTING, 4, false},
      {"the fight stopped", kHit, 0, REFEREE_DECIDED, -1, true},
  };
  for (const auto& k : cases) {
    objects_fight f;
    const uint32_t w = f.object(0, TS_MARKER, 2, 0, -5000);
    TSPH_Act2(f.c, w);
    f.no_next(w);
    f.c.st(w, CharacterWork::attackflags, k.flags);
    f.c.st(w, CharacterWork::acttime, k.time);
    f.referee(k.referee);
    TSPH_Act2(f.c, w);
    EXPECT_EQ(f.next(w), k.next) << k.what;
    EXPECT_EQ(f.deleted(w), k.deleted) << k.what;
  }
}

// ---- The marker --------------------------------------------------------------------------------

TEST(TSObjects, TheMarkerDrawsTenRingsThenShowsAndOrdersTheAttack) {
  objects_fight f;
  draw_kit::module_data(f.c);
  f.c.st_u32(f.t.place(brc_sym_PolyEffVertex), kRingVertices);
  SinMake(f.c);
  SpriteInit(f.c);
  const uint32_t kr = f.companion();
  const uint32_t w = f.object(0, TS_MARKER, 9, 3000, -9000);
  std::vector<int32_t> orders;
  for (int field = 0; field < 10; ++field) {
    TSPH_Act3(f.c, w);
    orders.push_back(f.order());
    EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_VISIBLE, 0u) << "hidden while the rings run, field " << field;
  }
  EXPECT_EQ(f.c.ld(kr, CharacterWork::actwork), 120) << "the companion's count preloaded";
  EXPECT_EQ(orders, std::vector<int32_t>(10, 0));
  const std::vector<draw_trace::prim> rings = draw_trace::trace(f.c);
  ASSERT_EQ(rings.size(), 10u);
  const ee_f32 sx = ObjWorld2ScreenX(f.c, ee_fpu_cvt_s_w(3000));
  const ee_f32 sy = ObjWorld2ScreenY(f.c, ee_fpu_cvt_s_w(-9000));
  const float cx = std::bit_cast<float>(sx.bits), cy = std::bit_cast<float>(sy.bits);
  for (size_t k = 0; k < rings.size(); ++k) {
    const draw_trace::prim& p = rings[k];
    ASSERT_EQ(p.v.size(), 66u) << k;
    EXPECT_EQ(p.depth, 1) << k;
    EXPECT_EQ(p.v[0].rgba, rgb_conv2(0xFFFF0000)) << k;
    EXPECT_EQ(p.v[1].rgba, rgb_conv2(0x55FFFF00)) << k;
    // Angle 0 lies below the centre: the inner radius shrinks by 60 a ring, the outer is the screen y.
    EXPECT_NEAR(p.v[0].x, cx, 0.0625) << k;
    EXPECT_NEAR(p.v[0].y - cy, float(600 - 60 * int(k)), 0.125) << k;
    EXPECT_NEAR(p.v[1].y - cy, cy, 0.125) << k;
    EXPECT_EQ(p.alpha, rings[0].alpha) << k;
  }
  TSPH_Act3(f.c, w);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_VISIBLE, 0u);
  EXPECT_EQ(f.order(), TS_ORDER_ATTACK);
  f.set_order(0);
  TSPH_Act3(f.c, w);
  EXPECT_EQ(f.order(), TS_ORDER_ATTACK) << "every field";
  EXPECT_EQ(draw_trace::trace(f.c).size(), 10u) << "no more rings";
}

TEST(TSObjects, TheMarkerFollowsTheEnemysHead) {
  objects_fight f;
  const uint32_t w = f.object(0, TS_MARKER, 9, 0, 0);
  f.place(1, 10000, -700);
  TSPH_Act3(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 1250);
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -2242) << "(-700 - 15,000) / 7, toward zero";
  EXPECT_EQ(f.c.ld(w, CharacterWork::angle), 256);
  EXPECT_NE(f.c.ld(w, CharacterWork::linkflags) & 0x2, 0);
}

TEST(TSObjects, TheMarkersEnds) {
  const struct {
    const char* what;
    int32_t boss;
    int16_t time;
    int32_t referee;
    uint32_t stop;
    int32_t next;
    bool deleted;
  } cases[] = {
      {"719 fields", 0, 719, REFEREE_FIGHTING, 0, -1, false},
      {"720 fields", 0, 720, REFEREE_FIGHTING, 0, 12, false},
      {"the boss's stays", 1, 5000, REFEREE_FIGHTING, 0, -1, false},
      {"the fight stopped", 1, 0, REFEREE_DECIDED, 0, 12, false},
      {"side 0's time stop", 0, 0, REFEREE_FIGHTING, 0x1, -1, true},
      {"side 1's time stop", 1, 0, REFEREE_FIGHTING, 0x2, -1, true},
  };
  for (const auto& k : cases) {
    objects_fight f(k.boss);
    const uint32_t w = f.object(0, TS_MARKER, 9, 0, 0);
    TSPH_Act3(f.c, w);
    f.no_next(w);
    f.c.st(w, CharacterWork::acttime, k.time);
    f.referee(k.referee);
    f.time_stop(k.stop);
    TSPH_Act3(f.c, w);
    EXPECT_EQ(f.next(w), k.next) << k.what;
    EXPECT_EQ(f.deleted(w), k.deleted) << k.what;
  }
}

// ---- The companion -----------------------------------------------------------------------------

TEST(TSObjects, TheCompanionsPost) {
  const struct {
    uint8_t facing;
    int32_t dx, dy;
    int32_t off;
  } cases[] = {{1, 500, 0, 0}, {1, 501, 0, 1}, {1, -501, 0, 1}, {1, 0, 500, 0}, {1, 0, -501, 1},
               {0, 500, -500, 0}, {0, 0, 501, 1}};
  for (const auto& k : cases) {
    objects_fight f;
    const uint32_t kr = f.companion();
    f.c.st(kr, CharacterWork::direction, k.facing);
    const int32_t px = k.facing == 1 ? -10000 - 12000 : -10000 + 12000;
    f.at(kr, px + k.dx, -30000 + k.dy);
    EXPECT_EQ(TSKR_IsChase(f.c, kr), k.off) << int(k.facing) << " " << k.dx << " " << k.dy;
    EXPECT_EQ(f.c.ld(kr, CharacterWork::actvalue2), px);
    EXPECT_EQ(f.c.ld(kr, CharacterWork::pushx), -30000);
  }
}

// Idle, it copies TS's facing, so its post changes side with TS.
TEST(TSObjects, TheCompanionFollowsTSsFacing) {
  objects_fight f;
  const uint32_t kr = f.companion();
  TSKR_Act_Norm(f.c, kr);
  EXPECT_EQ(f.next(kr), -1) << "at its post";
  f.face(0, 0);
  TSKR_Act_Norm(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::direction), 0);
  EXPECT_EQ(f.next(kr), 1) << "its post is now on TS's other side";
  EXPECT_EQ(f.order(), TS_ORDER_POST);
}

// The marker's orders: the first attack at once after the preload, then one each 120 orders (30 for
// the boss); the attack by the low two bits of a random draw.
TEST(TSObjects, TheCompanionAttacksOnTheMarkersOrders) {
  for (int32_t boss : {0, 1}) {
    objects_fight f(boss);
    const uint32_t kr = f.companion();
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    TSKR_Act_Norm(f.c, kr);
    f.c.st(kr, CharacterWork::actwork, int16_t(120));
    for (uint32_t pick = 0; pick < 4; ++pick) {
      f.no_next(kr);
      f.c.st_u32(seed, battle_kit::seed_before(0x1230 + pick));
      f.set_order(TS_ORDER_ATTACK);
      f.c.st(kr, CharacterWork::actwork, int16_t(boss == 1 ? 30 : 120));
      TSKR_Act_Norm(f.c, kr);
      const int32_t attacks[] = {5, 6, 7, 9};
      EXPECT_EQ(f.next(kr), attacks[pick]) << "boss " << boss << " pick " << pick;
      EXPECT_EQ(f.c.ld(kr, CharacterWork::actwork), 0);
      EXPECT_EQ(f.order(), 0);
    }
    f.no_next(kr);
    int fields = 0;
    while (f.next(kr) == -1 && fields < 200) {
      f.set_order(TS_ORDER_ATTACK);
      TSKR_Act_Norm(f.c, kr);
      ++fields;
    }
    EXPECT_EQ(fields, boss == 1 ? 31 : 121) << "the orders counted before the next attack, boss " << boss;
    // Without orders the count stands still.
    f.no_next(kr);
    f.c.st(kr, CharacterWork::actwork, int16_t(7));
    TSKR_Act_Norm(f.c, kr);
    EXPECT_EQ(f.c.ld(kr, CharacterWork::actwork), 7);
  }
}

TEST(TSObjects, TheCompanionTakesTSsOrdersAndLeavesOnTheOtherSidesTimeStop) {
  objects_fight f;
  const uint32_t kr = f.companion();
  TSKR_Act_Norm(f.c, kr);
  for (int32_t order : {1, 2, 3, 8, 10, 12}) {
    f.no_next(kr);
    f.set_order(order);
    TSKR_Act_Norm(f.c, kr);
    EXPECT_EQ(f.next(kr), order);
  }
  f.no_next(kr);
  f.set_order(13);
  TSKR_Act_Norm(f.c, kr);
  EXPECT_EQ(f.next(kr), -1);
  f.time_stop(0x1);
  TSKR_Act_Norm(f.c, kr);
  EXPECT_EQ(f.next(kr), -1) << "its own side's stop";
  f.time_stop(0x2);
  TSKR_Act_Norm(f.c, kr);
  EXPECT_EQ(f.next(kr), 11);
}

TEST(TSObjects, TheCompanionsWinHover) {
  objects_fight f;
  SinMake(f.c);
  const uint32_t kr = f.companion(8);
  std::vector<int32_t> got, want;
  for (int32_t field = 1; field <= 130; ++field) {
    TSKR_Act_Win(f.c, kr);
    got.push_back(f.c.ld(kr, CharacterWork::posy));
    want.push_back(swung(f.c, -30000, 512 * field, 0x41A00000));
  }
  EXPECT_EQ(f.order(), TS_ORDER_WIN_ANSWER);
  EXPECT_EQ(got, want);
  EXPECT_EQ(got[127], -30000) << "one cycle each 128 fields";
}

TEST(TSObjects, TheCompanionsKillWithoutTheHoldingEffect) {
  objects_fight f;
  const uint32_t kr = f.companion(10);
  const uint32_t param = f.params(kr, 2);
  TSKR_Act_Itigeki(f.c, kr);
  EXPECT_EQ(f.c.ld(param, HitParam::damint), f.addr("TSKRDamInt_Die"));
  EXPECT_EQ(f.c.ld(kr, CharacterWork::posx), -22000) << "x left alone";
  EXPECT_EQ(f.c.ld(kr, CharacterWork::posy), 0);
  EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & STATUS_LOCKED, 0u);
  EXPECT_NE(f.c.ld(f.ts(), CharacterWork::status) & STATUS_LOCKED, 0u);
  EXPECT_NE(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & 0x100, 0u);
  f.c.st(kr, CharacterWork::actflags, uint8_t(1));
  f.ended(kr);
  TSKR_Act_Itigeki(f.c, kr);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & STATUS_LOCKED, 0u);
  EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::status) & STATUS_LOCKED, 0u);
  EXPECT_EQ(f.next(kr), 1);
  EXPECT_EQ(f.order(), TS_ORDER_POST);
}

// ---- The capture effects -------------------------------------------------------------------------

TEST(TSObjects, TheCaptureLeadersStageClamp) {
  const struct {
    uint8_t facing;
    int32_t x, want;
  } cases[] = {{0, -80000, -72000}, {0, -72000, -72000}, {0, -71999, -71999}, {0, 80000, 80000},
               {1, 80000, 72000},   {1, 72000, 72000},   {1, 71999, 71999},   {1, -80000, -80000}};
  for (const auto& k : cases) {
    for (void (*fn)(Core&, uint32_t) : {TSSL_Act1, TSSL_Act2B}) {
      objects_fight f;
      const uint32_t w = EffectCreate_ActNo(f.c, f.ts(), TS_MARKER, 0, 30);
      f.c.st(w, CharacterWork::direction, k.facing);
      f.at(w, k.x);
      fn(f.c, w);
      EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.want) << int(k.facing) << " " << k.x;
      f.at(w, 123);
      fn(f.c, w);
      EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 123) << "the first field only";
    }
  }
}

TEST(TSObjects, TheCaptureLeaderLeadsItsFollowers) {
  objects_fight f;
  const uint32_t w = EffectCreate_ActNo(f.c, f.ts(), TS_MARKER, 0, 30);
  std::vector<uint32_t> followers;
  for (int32_t act : {16, 14, 15}) followers.push_back(EffectCreate_ActNo(f.c, f.ts(), TS_MARKER, 0, act));
  f.at(w, 4000, -100);
  f.c.st(w, CharacterWork::priority, int16_t(50));
  f.c.st(f.data(0), PlayerData::objflags, uint8_t(0));
  TSSL_Act1(f.c, w);
  EXPECT_EQ(f.c.ld(followers[0], CharacterWork::priority), 47);
  EXPECT_EQ(f.c.ld(followers[1], CharacterWork::priority), 49);
  EXPECT_EQ(f.c.ld(followers[2], CharacterWork::priority), 48);
  for (uint32_t fw : followers) EXPECT_EQ(f.c.ld(fw, CharacterWork::posx), 4000);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags), TS_OBJ_CAPTURE);
  f.ended(w);
  TSSL_Act1(f.c, w);
  EXPECT_TRUE(f.deleted(w));
}

// The holding capture: the enemy put in act 0 on the first field (not once the round is decided), at
// y 0, then held at the effect's place with its attacks locked; 0x4120 in its status ends both.
TEST(TSObjects, TheCaptureHoldsTheEnemy) {
  for (int32_t referee : {REFEREE_FIGHTING, REFEREE_DECIDED}) {
    objects_fight f;
    f.enter(1, 0x44);
    f.place(1, 10000, -3000);
    f.referee(referee);
    const uint32_t w = EffectCreate_ActNo(f.c, f.ts(), TS_MARKER, 0, 31);
    std::vector<uint32_t> followers;
    for (int32_t act : {17, 18, 19}) followers.push_back(EffectCreate_ActNo(f.c, f.ts(), TS_MARKER, 0, act));
    f.at(w, 2000, -6000);
    f.c.st(w, CharacterWork::priority, int16_t(20));
    f.speed(1, 700);
    TSSL_Act2(f.c, w);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actno), referee == REFEREE_FIGHTING ? 0 : 0x44) << referee;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 2000);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -6000);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), 0);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::attack_lock) & 1, 1);
    for (size_t i = 0; i < followers.size(); ++i)
      EXPECT_EQ(f.c.ld(followers[i], CharacterWork::priority), 19 - int32_t(i));
    f.no_next(w);
    f.status(1, STATUS_DAMAGED);
    TSSL_Act2(f.c, w);
    EXPECT_EQ(f.next(w), 7);
    for (size_t i = 0; i < followers.size(); ++i) EXPECT_EQ(f.next(followers[i]), 20 + int32_t(i));
  }
}

// ---- The poison ---------------------------------------------------------------------------------

// The poison through the engine's player pass: the timer runs on odd fields (480 fields), 4 health
// a field whose counter is a multiple of 32, never below 1.
struct poison_fight : objects_fight {
  poison_fight() { kind_acts(brc_sym_ActTb_82, {{0, "TsKitPose"}}); }  // the companion the pass makes
  void poison_at(int32_t counter) {
    c.st_u32(core_addr(c, brc_sym_field_counter), uint32_t(counter));
    call_indirect<InterruptFn>(c, addr("TSDamInt_PoisonHit"), foe(), 0u, ts(), 0);
  }
  // Health taken over the fields until the timer is out.
  int32_t run_out() {
    const int16_t before = c.ld(foe(), CharacterWork::vital);
    for (int n = 0; n < 600 && c.ld(data(1), PlayerData::poison) != 0; ++n) {
      step();
      c.st_u32(core_addr(c, brc_sym_field_counter), c.ld_u32(core_addr(c, brc_sym_field_counter)) + 1);
    }
    return before - c.ld(foe(), CharacterWork::vital);
  }
};

TEST(TSObjects, ThePoisonTakesHealthToOne) {
  {
    poison_fight f;
    f.poison_at(64);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::poison), 240);
    EXPECT_EQ(f.run_out(), 60) << "set on a multiple of 32";
  }
  {
    poison_fight f;
    f.poison_at(65);
    EXPECT_EQ(f.run_out(), 56) << "set a field later";
  }
  {
    poison_fight f;
    f.c.st(f.foe(), CharacterWork::vital, int16_t(3));
    f.poison_at(64);
    EXPECT_EQ(f.run_out(), 2);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::vital), 1);
  }
  {
    poison_fight f;
    f.poison_at(65);
    for (int n = 0; n < 100; ++n) f.step();
    f.poison_at(65);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::poison), 240) << "a second poison starts afresh";
  }
}

// ---- The companion's kill -----------------------------------------------------------------------

TEST(TSObjects, TheCompanionsKillTakesTheVictim) {
  objects_fight f;
  battle_kit::sound_rig sounds(f.t);
  f.plain_damage();
  const uint32_t victims = f.t.place(brc_sym_TSVictimActs);
  f.c.st(victims, TSVictimActs::act.at(CHR_SL), uint16_t(0x1F3));
  const uint32_t record = CharacterWork::hitrec.in(f.foe());
  f.c.st(record, AttackAttr::animeflags, 0x40004u);  // the extra sound A and the special hit's
  f.c.st(record, AttackAttr::animeparam, 1u);
  f.c.st(f.foe(), CharacterWork::hitpos.at(2), 7000);
  f.c.st(f.foe(), CharacterWork::hitpos.at(3), -8000);
  f.c.st(f.foe(), CharacterWork::damageflag, uint8_t(1));
  const int16_t health = f.c.ld(f.foe(), CharacterWork::vital);
  const uint32_t kr = f.companion(10);
  const uint32_t seed = f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed));
  EXPECT_EQ(call_indirect<InterruptFn>(f.c, f.addr("TSKRDamInt_Die"), f.foe(), record, kr, 1), 1);
  EXPECT_EQ(char_kit::char_fight::seed_steps(seed, f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed))), 1)
      << "the damage voice's draw";
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), 0x1F3);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::damageflag), 0);
  EXPECT_LT(f.c.ld(f.foe(), CharacterWork::vital), health);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flash), 2);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flash_code), 0x0901);
  EXPECT_EQ(sounds.sent(), (std::vector<std::string>{"31", "27"})) << "the hit record's sounds";
  bool burst = false;
  for (uint32_t w : f.alive()) {
    if (f.c.ld(w, CharacterWork::idno) != 103) continue;
    burst = true;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 7000);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -8000);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 9);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), 0x56);
  }
  EXPECT_TRUE(burst);
}


// ---- The thrown object ---------------------------------------------------------------------------

// The Slash version (act variable 0) turns and jumps to the screen edge it faced; with a non-zero act
// variable it only faces the enemy. Both go back (act 2) on a contact or at their animation's end.
TEST(TSObjects, TheThrownObjectsFirstField) {
  const struct {
    const char* what;
    void (*fn)(Core&, uint32_t);
    int16_t version;
    uint8_t facing;
    int32_t x;
    uint8_t want_facing;
    int32_t want_x;
    int16_t want_version;
    uint8_t flag;
  } cases[] = {
      {"Slash version facing +x", TSEX_Act1, 0, 1, 500, 0, 1000 + 32000, 0, TS_OBJ_SLASH},
      {"Slash version facing -x", TSEX_Act1, 0, 0, 500, 1, 1000 - 32000, 0, TS_OBJ_SLASH},
      {"Slash version, act variable 1: faces the enemy", TSEX_Act1, 1, 0, 500, 1, 500, 1, TS_OBJ_SLASH},
      {"Slash version beyond the enemy", TSEX_Act1, 1, 1, 20000, 0, 20000, 1, TS_OBJ_SLASH},
      {"High Slash version: version 1", TSEX_Act2, 0, 0, 500, 0, 500, 1, TS_OBJ_HIGH_SLASH},
      {"High Slash version, act variable 1: faces the enemy", TSEX_Act2, 1, 0, 500, 1, 500, 1, TS_OBJ_HIGH_SLASH},
  };
  for (const auto& k : cases) {
    objects_fight f;
    f.c.st_u32(core_addr(f.c, brc_sym_camera_x), 1000u);
    f.c.st_u32(core_addr(f.c, brc_sym_ScreenWidthCopy2), 64001u);  // half of it, toward zero: 32,000
    const uint32_t w = f.object(0, TS_THROWN, 1, k.x, -4000);
    f.no_next(w);
    f.c.st(w, CharacterWork::direction, k.facing);
    f.c.st(w, CharacterWork::actwork, k.version);
    f.c.st(f.data(0), PlayerData::objflags, uint8_t(0));
    k.fn(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), k.want_facing) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.want_x) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), k.want_version) << k.what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags), k.flag) << k.what;
    EXPECT_EQ(f.next(w), -1) << k.what;
    f.c.st(w, CharacterWork::attackflags, kContact);
    k.fn(f.c, w);
    EXPECT_EQ(f.next(w), 2) << k.what << ": back on a contact";
    f.no_next(w);
    f.c.st(w, CharacterWork::attackflags, 0u);
    f.ended(w);
    k.fn(f.c, w);
    EXPECT_EQ(f.next(w), 2) << k.what << ": back at the end";
  }
}

// The vanishing act keeps the version in bit 0 of the act variable and the version's flag.
TEST(TSObjects, TheThrownObjectVanishes) {
  for (int16_t version : {0, 1}) {
    objects_fight f;
    const uint32_t w = f.object(0, TS_THROWN, 3);
    f.c.st(w, CharacterWork::actwork, version);
    f.c.st(f.data(0), PlayerData::objflags, uint8_t(0));
    TSEX_Act3(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), version + 2);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags), version == 1 ? TS_OBJ_HIGH_SLASH : TS_OBJ_SLASH);
    EXPECT_FALSE(f.deleted(w));
    f.ended(w);
    TSEX_Act3(f.c, w);
    EXPECT_TRUE(f.deleted(w));
  }
}

// ---- The companion's charge and the super's effect ------------------------------------------------

TEST(TSObjects, TheBossChargeStopsShortOfTheEnemy) {
  const struct {
    int32_t boss;
    uint8_t facing;
    int32_t x;
    int32_t want_x, want_xspeed, next;
  } cases[] = {
      {1, 1, 0, 0, 3200, -1},          {1, 1, 6800, 6800, 3200, 12},    {1, 1, 7500, 6800, 3200, 12},
      {1, 0, 20000, 20000, -3200, -1}, {1, 0, 13200, 13200, -3200, 12},
      {0, 1, 9999, 9999, 777, -1},     {0, 1, 10001, 10001, 777, 12},   {0, 0, 9999, 9999, 777, 12},
  };
  for (const auto& k : cases) {
    objects_fight f(k.boss);
    const uint32_t kr = f.companion(9);
    f.c.st(kr, CharacterWork::direction, k.facing);
    f.at(kr, k.x, -5000);
    f.c.st(kr, CharacterWork::xspeed, 777);
    TSKR_Act_Atack4a(f.c, kr);
    EXPECT_EQ(f.c.ld(kr, CharacterWork::posx), k.want_x) << k.boss << " " << int(k.facing) << " " << k.x;
    EXPECT_EQ(f.c.ld(kr, CharacterWork::xspeed), k.want_xspeed) << k.boss << " " << int(k.facing) << " " << k.x;
    EXPECT_EQ(f.next(kr), k.next) << k.boss << " " << int(k.facing) << " " << k.x;
  }
}

TEST(TSObjects, TheSupersEffectPoisonsAndHoldsTheCompanion) {
  objects_fight f;
  const uint32_t kr = f.companion();
  const uint32_t w = EffectCreate_ActNo(f.c, f.ts(), 84, 0, 0);
  const uint32_t param = f.params(w, 3);
  for (int field = 0; field < 2; ++field) {
    f.c.st(kr, CharacterWork::hitstop, uint8_t(0));
    f.c.st(param, HitParam::damint, 0u);
    TSKK_Kakusei(f.c, w);
    EXPECT_EQ(f.c.ld(kr, CharacterWork::hitstop), 10) << field;
    EXPECT_EQ(f.c.ld(param, HitParam::damint), f.addr("TSDamInt_PoisonHit")) << field;
  }
  f.ended(w);
  TSKK_Kakusei(f.c, w);
  EXPECT_TRUE(f.deleted(w));
}

// The return to the post: speeds a sixteenth of the way in x and a fourteenth in y toward the post by its
// facing before it turns, TS's facing copied; arrival within 500 snaps it there and ends an order
// of 1 or 5.
TEST(TSObjects, TheCompanionReturnsToItsPost) {
  objects_fight f;
  const uint32_t kr = f.companion(1);
  f.at(kr, -22000 + 3200, -30000 - 1400);
  f.c.st(kr, CharacterWork::direction, 0);  // its post by its own facing: 120 pixels to TS's right
  f.set_order(TS_ORDER_POST);
  TSKR_Act_Chase(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::xspeed), (2000 - (-18800)) / 16);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::yspeed), 1400 / 14);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::direction), 1) << "TS's facing copied";
  EXPECT_EQ(f.next(kr), -1);
  f.at(kr, -22000 + 499, -30000 - 499);
  TSKR_Act_Chase(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::posx), -22000);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::posy), -30000);
  EXPECT_EQ(f.next(kr), 0);
  EXPECT_EQ(f.order(), 0);
  // Orders met on the way: 8 waits, another is taken as the next act, 5 counts to 180 (30 boss).
  for (int32_t order : {8, 3}) {
    f.no_next(kr);
    f.at(kr, 0, 0);
    f.set_order(order);
    TSKR_Act_Chase(f.c, kr);
    EXPECT_EQ(f.next(kr), order == 8 ? -1 : 3) << order;
  }
  for (int32_t boss : {0, 1}) {
    objects_fight g(boss);
    const uint32_t w = g.companion(1);
    g.at(w, 0, 0);
    int fields = 0;
    while (g.next(w) == -1 && fields < 300) {
      g.set_order(TS_ORDER_ATTACK);
      TSKR_Act_Chase(g.c, w);
      ++fields;
    }
    EXPECT_EQ(fields, boss == 1 ? 30 : 180) << boss;
    EXPECT_EQ(g.next(w), 0);
    EXPECT_EQ(g.order(), 0);
  }
}

// The taunt: the companion moves a quarter of the way a field to TS's cell point 0 (1,600 above it),
// goes to act 4 at once on TS's mark 1, sits on the point there, leaves on TS's mark 2 or once TS
// stops taunting.
TEST(TSObjects, TheCompanionJoinsTheTaunt) {
  objects_fight f;
  f.boxes(f.ts(), {{30, -40, 0, 0, battle_kit::fight::kExtraPoint}});
  f.enter(0, 0x50);
  const uint32_t kr = f.companion(3);
  f.set_order(TS_ORDER_TAUNT);
  TSKR_Act_LH1(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::xspeed), (-10000 - 3000 - (-22000)) / 4) << "the point mirrored: TS faces +x";
  EXPECT_EQ(f.c.ld(kr, CharacterWork::yspeed), (-4000 - 1600 - (-30000)) / 4);
  f.c.st(f.ts(), CharacterWork::actflags, uint8_t(1));
  TSKR_Act_LH1(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::actno), 4);
  TSKR_Act_LH2(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::posx), -13000);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::posy), -4000);
  f.c.st(f.ts(), CharacterWork::actflags, uint8_t(2));
  TSKR_Act_LH2(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::actno), 1);
  EXPECT_EQ(f.order(), TS_ORDER_POST);
  // TS done taunting: idle at once, the order cleared.
  SetActNo(f.c, kr, 3);
  f.set_order(TS_ORDER_TAUNT);
  f.enter(0, 0);
  TSKR_Act_LH1(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::actno), 0);
  EXPECT_EQ(f.order(), 0);
}

// The dive: at the enemy from 140 pixels above its feet, an eighth of the way a field; back to the
// post on a contact, on passing the enemy or at the end; at once when the fight stops.
TEST(TSObjects, TheCompanionsDive) {
  objects_fight f;
  const uint32_t kr = f.companion(5);
  f.c.st(kr, CharacterWork::direction, 0);
  TSKR_Act_Atack1(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::xspeed), (10000 - (-22000)) / 8);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::yspeed), (0 - (-30000) - 14000) / 8);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::direction), 1) << "facing the enemy";
  EXPECT_EQ(f.next(kr), -1);
  f.at(kr, 10001, -5000);
  TSKR_Act_Atack1(f.c, kr);
  EXPECT_EQ(f.next(kr), 1) << "past the enemy";
  f.no_next(kr);
  f.at(kr, 0, -5000);
  f.c.st(kr, CharacterWork::attackflags, kContact);
  TSKR_Act_Atack1(f.c, kr);
  EXPECT_EQ(f.next(kr), 1) << "a contact";
  f.no_next(kr);
  f.c.st(kr, CharacterWork::attackflags, 0u);
  f.referee(REFEREE_DECIDED);
  TSKR_Act_Atack1(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::actno), 1) << "the fight stopped";
}

// The kill's holding effect carries the victim at its point 0 from its second field, and the
// companion rides its point 1.
TEST(TSObjects, TheKillsHoldCarriesTheVictim) {
  objects_fight f;
  f.kind_acts(brc_sym_ActTb_80, {{9, "TSEX_Act_Itigeki"}});
  const uint32_t hold = EffectCreate_ActNo(f.c, f.ts(), TS_THROWN, 0, 9);
  f.at(hold, 5000, -2000);
  f.c.st(hold, CharacterWork::direction, 1);
  f.boxes(hold, {{10, -20, 0, 0, battle_kit::fight::kExtraPoint}, {-5, -60, 0, 0, battle_kit::fight::kExtraPoint}});
  TSEX_Act_Itigeki(f.c, hold);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 10000) << "not on the first field";
  TSEX_Act_Itigeki(f.c, hold);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 5000 - 1000);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -2000 - 2000);
  const uint32_t kr = f.companion(10);
  f.c.st(kr, CharacterWork::direction, 0);
  TSKR_Act_Itigeki(f.c, kr);
  EXPECT_EQ(f.c.ld(kr, CharacterWork::posx), 5000 - 500) << "by the companion's own facing";
  EXPECT_EQ(f.c.ld(kr, CharacterWork::posy), -2000 - 6000);
}

}  // namespace ts_objects_test
