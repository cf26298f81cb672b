// The guard acts over the fight kit's stepper: their returns by guard time and crouch bit, the air
// stagger's countdown and time limit, the push-back decays, hit stop, and the perfect guard's drain.
#include "game/battle/guard_acts.h"

#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/battle/interrupts.h"
#include "game/battle/tension.h"
#include "game/effects/common_effects.h"

namespace guard_acts_test {

using battle_kit::fight;

constexpr int32_t kFallRequest = 0x30000 | ACT_DROP;

// A fight whose side 0 has the eight guard acts, the perfect-guard flash counted.
struct guard_fight : fight {
  guard_fight() {
    acts(0, {{ACT_GUARD_V, CORE_FN_AS(ActFn, CmnAct_StdGuardV, 0)},
             {ACT_GUARD_V2, CORE_FN_AS(ActFn, CmnAct_StdGuardV2, 0)},
             {ACT_GUARD_H, CORE_FN_AS(ActFn, CmnAct_StdGuardH, 0)},
             {ACT_GUARD_H2, CORE_FN_AS(ActFn, CmnAct_StdGuardH2, 0)},
             {ACT_GUARD_SIT, CORE_FN_AS(ActFn, CmnAct_SitGuard, 0)},
             {ACT_GUARD_SIT2, CORE_FN_AS(ActFn, CmnAct_SitGuard2, 0)},
             {ACT_GUARD_SKY, CORE_FN_AS(ActFn, CmnAct_SkyGuard, 0)},
             {ACT_GUARD_SKY2, CORE_FN_AS(ActFn, CmnAct_SkyGuard2, 0)}});
  }
  // The perfect-guard flashes alive (effect 115).
  int flashes() const {
    int n = 0;
    for (work_addr w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
      if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && c.ld(w, CharacterWork::idno) == 115) ++n;
    return n;
  }
  uint32_t me() const { return player(0); }
  // Side 0 in an act with this guard time; in the air far above the floor for the air acts.
  void start(int32_t act, uint8_t guardtime, bool air = false) {
    if (air) {
      place(0, 0, -50000);
      status(0, STATUS_AIRBORNE);
    }
    enter(0, act);
    c.st(me(), CharacterWork::guardtime, guardtime);
  }
  int32_t nextact() const { return c.ld(me(), CharacterWork::nextact); }
};

// The stagger acts last their guard time (act time reaching it) and return by the crouch bit; the
// standing ones clear it even when it was set, the crouching one sets it.
TEST(GuardActs, GroundStaggerEndsAtItsGuardTimeByTheCrouchBit) {
  struct row {
    int32_t act;
    uint8_t guardtime;
    bool crouching_before;
    int calls;  // the call that posts the return
    int32_t back;
  };
  const row rows[] = {
      {ACT_GUARD_V2, 0, false, 1, ACT_STAND},  {ACT_GUARD_V2, 1, false, 2, ACT_STAND},
      {ACT_GUARD_H2, 3, true, 4, ACT_STAND},   {ACT_GUARD_SIT2, 0, false, 1, ACT_SIT},
      {ACT_GUARD_SIT2, 2, false, 3, ACT_SIT},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "act " << r.act << " guard time " << int(r.guardtime));
    guard_fight f;
    if (r.crouching_before) f.status(0, STATUS_CROUCH);
    f.start(r.act, r.guardtime);
    for (int call = 1; call < r.calls; ++call) {
      const auto s = f.field()[0];
      EXPECT_EQ(s.nextact, -1) << "call " << call;
      EXPECT_EQ(s.mask & ~CHECK_RECOVERY, GUARD_STAGGER_CANCEL) << "the upkeep opens the recovery check at down time 0";
      EXPECT_NE(s.status & STATUS_GUARDING, 0u);
    }
    const auto s = f.field()[0];
    EXPECT_EQ(s.act, r.act);
    EXPECT_EQ(s.anime, r.act);
    EXPECT_EQ(s.nextact, r.back);
    EXPECT_EQ((s.status & STATUS_CROUCH) != 0, r.back == ACT_SIT);
  }
}

// The ground stagger's x speed and push-back speed lose a tenth a field (double precision,
// truncated), the air stagger's push-back speed 15 hundredths; none of it while in hit stop.
TEST(GuardActs, PushBackDecaysOutsideHitStop) {
  struct row {
    int32_t act;
    bool air;
    int32_t start;
    uint8_t hitstop;
    std::array<int32_t, 3> push;   // actvalue2 after each field
    std::array<int32_t, 3> xspeed;  // the ground stagger's xspeed after each field
  };
  const row rows[] = {
      {ACT_GUARD_V2, false, 1000, 0, {900, 810, 729}, {900, 810, 729}},
      {ACT_GUARD_SIT2, false, -1000, 0, {-900, -810, -729}, {-900, -810, -729}},
      {ACT_GUARD_V2, false, 1000, 3, {1000, 1000, 1000}, {1000, 1000, 1000}},
      {ACT_GUARD_SKY2, true, 1000, 0, {850, 722, 613}, {0, 0, 0}},
      {ACT_GUARD_SKY2, true, 1000, 3, {1000, 1000, 1000}, {0, 0, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "act " << r.act << " hit stop " << int(r.hitstop));
    guard_fight f;
    f.start(r.act, 40, r.air);
    f.c.st(f.me(), CharacterWork::actvalue2, r.start);
    f.c.st(f.me(), CharacterWork::xspeed, r.air ? 0 : r.start);
    f.c.st(f.me(), CharacterWork::hitstop, r.hitstop);
    for (int k = 0; k < 3; ++k) {
      const auto s = f.field()[0];
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actvalue2), r.push[k]) << "field " << k;
      EXPECT_EQ(s.xspeed, r.xspeed[k]) << "field " << k;
    }
    // The air countdown stands still in hit stop too.
    if (r.air) {
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::guardtime), r.hitstop ? 40 : 37);
    }
  }
}

// The air stagger counts its guard time down (never below 0) and falls once less than 4 is left or
// after act time 23, turning into the standing stagger on landing.
TEST(GuardActs, AirStaggerCountsDownAndFalls) {
  struct row {
    uint8_t guardtime;
    std::vector<int> left;  // guard time after each call; the fall is posted by the last
  };
  const row rows[] = {
      {5, {4, 3}},
      {0, {0}},
      {1, {0}},
      {40, {39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "guard time " << int(r.guardtime));
    guard_fight f;
    f.start(ACT_GUARD_SKY2, r.guardtime, true);
    for (size_t k = 0; k < r.left.size(); ++k) {
      const auto s = f.field()[0];
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::guardtime), r.left[k]) << "call " << k + 1;
      EXPECT_EQ(s.nextact, k + 1 == r.left.size() ? kFallRequest : -1) << "call " << k + 1;
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), ACT_GUARD_V2);
      EXPECT_NE(s.status & (STATUS_GUARDING | STATUS_JUMP_CONTROL), 0u);
    }
  }
}

// The poses last while an enemy attack is near or a perfect guard is held; with neither they return
// at once by the crouch bit (the air pose falls and lands into the standing pose).
TEST(GuardActs, PosesReturnWithNothingNear) {
  struct row {
    int32_t act;
    bool air;
    int32_t back;
  };
  const row rows[] = {{ACT_GUARD_V, false, ACT_STAND},
                      {ACT_GUARD_H, false, ACT_STAND},
                      {ACT_GUARD_SIT, false, ACT_SIT},
                      {ACT_GUARD_SKY, true, kFallRequest}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "act " << r.act);
    guard_fight f;
    f.start(r.act, 0, r.air);
    const auto s = f.acts_only_field()[0];
    EXPECT_EQ(s.mask & ~CHECK_RECOVERY, r.air ? GUARD_SKY_CANCEL : GUARD_POSE_CANCEL);
    EXPECT_EQ(s.nextact, r.back);
    EXPECT_EQ(f.flashes(), 0) << "no perfect guard, no flash";
    if (r.air) {
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), ACT_GUARD_V);
    }
  }
}

// A perfect guard held with nothing near keeps the pose and drains 25 tension a ground field (70 in
// the air) outside hit stop, until the gauge is empty and the enable check clears the bits.
TEST(GuardActs, PerfectGuardDrainsUntilTheEnableCheckClearsIt) {
  struct row {
    int32_t act;
    bool air;
    uint8_t hitstop;
    int16_t tension;
    std::vector<int16_t> left;  // tension after each field that keeps the pose
  };
  const row rows[] = {
      {ACT_GUARD_V, false, 0, 60, {35, 10, 0}},
      {ACT_GUARD_SIT, false, 0, 26, {1, 0}},
      {ACT_GUARD_SKY, true, 0, 150, {80, 10, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "act " << r.act);
    guard_fight f;
    f.c.st(fight::data(0), PlayerData::tension, r.tension);
    f.start(r.act, 0, r.air);
    f.c.st(f.me(), CharacterWork::guardflags, uint16_t(GUARD_PERFECT | (r.air ? GUARD_AIR : GUARD_STANDING)));
    for (size_t k = 0; k < r.left.size(); ++k) {
      const auto s = f.acts_only_field()[0];
      EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::tension), r.left[k]) << "field " << k;
      EXPECT_EQ(s.nextact, -1) << "field " << k;
      EXPECT_GE(f.c.ld(fight::data(0), PlayerData::tpenalty), 60);
    }
    const auto s = f.acts_only_field()[0];
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::guardflags) & (GUARD_PERFECT | GUARD_PERFECT_ON), 0);
    EXPECT_NE(s.nextact, -1) << "the pose ends once the perfect guard is gone";
  }
}

TEST(GuardActs, PerfectGuardCostsNothingInHitStop) {
  guard_fight f;
  f.c.st(fight::data(0), PlayerData::tension, int16_t(500));
  f.start(ACT_GUARD_V, 0);
  f.c.st(f.me(), CharacterWork::guardflags, uint16_t(GUARD_PERFECT | GUARD_STANDING));
  f.c.st(f.me(), CharacterWork::hitstop, uint8_t(2));
  for (int k = 0; k < 3; ++k) {
    const auto s = f.acts_only_field()[0];
    EXPECT_EQ(s.nextact, -1);
  }
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::tension), 500);
  EXPECT_EQ(f.flashes(), 1) << "each field's flash is the live one again";
}

}  // namespace guard_acts_test
