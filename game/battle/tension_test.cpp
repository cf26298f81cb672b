// Tension tests over a fight's two player records: the spent gauge and its floor, the penalty time
// each code leaves, the comparison in and out of instant-kill mode, the gains and their single-precision
// sums, and the per-field step (clamp, lock, instant-kill drain, passive play and its penalty).
#include "game/battle/tension.h"

#include <gtest/gtest.h>

#include <set>

#include "game/battle/battle_kit.h"
#include "game/battle/bounds.h"
#include "game/battle/rows/tension.h"
#include "game/draw/play_param.h"
#include "game/effects/cockpit.h"
#include "game/system/game_info.h"
#include "game/system/rows/boot.h"

namespace tension_test {

using battle_kit::fight;

struct SpendCase {
  int16_t tension, penalty;
  uint8_t mode;
  int32_t amount;
  int16_t want_tension, want_penalty;
  bool locked;
};

TEST(Tension, SpendingFloorsAtZeroAndKeepsTheLongerPenalty) {
  const SpendCase cases[] = {
      {5000, 0, 0, 6000, 0, 0, false},      // more than the gauge holds
      {1000, 0, 0, 300, 700, 0, false},     // a plain amount, no penalty
      {100, 0, 0, -7, 107, 0, false},       // a negative amount that names no code gives back
      {10000, 0, 0, 0, 10000, 0, false},
      {7000, 0, 0, -6, 2000, 0, false},     // half the gauge without penalty
      {7000, 0, 0, -4, 2000, 240, false},
      {7000, 300, 0, -5, 2000, 300, false}, // a longer penalty stays
      {4999, 239, 0, -5, 0, 240, false},
      {100, 0, 0, -2, 75, 60, false},
      {100, 61, 0, -2, 75, 61, false},
      {50, 30, 0, -3, 0, 60, false},        // below zero: 0
      {70, 0, 1, -3, 0, 60, false},         // instant-kill mode spends all the same
      {1000, 5, 0, -1, 1, 5, true},         // locked: reads 1 until the per-field step empties it
      {-20, 0, 0, -1, 1, 0, true},
  };
  for (const SpendCase& k : cases) {
    fight f;
    Core& c = f.c;
    const uint32_t pd = fight::data(1);
    c.st(pd, PlayerData::tension, k.tension);
    c.st(pd, PlayerData::tpenalty, k.penalty);
    c.st(pd, PlayerData::itigekimode, k.mode);
    c.st(pd, PlayerData::moveflags, int16_t(0x4003));
    const auto other = battle_kit::bytes(c, fight::data(0), PlayerData::bytes);
    const auto before = battle_kit::bytes(c, pd, PlayerData::bytes);
    Tension_Dec(c, fight::player(1), k.amount);
    const std::string what = std::to_string(k.tension) + " - " + std::to_string(k.amount);
    EXPECT_EQ(c.ld(pd, PlayerData::tension), k.want_tension) << what;
    EXPECT_EQ(c.ld(pd, PlayerData::tpenalty), k.want_penalty) << what;
    EXPECT_EQ(c.ld(pd, PlayerData::moveflags), k.locked ? 0x400B : 0x4003) << what;
    const std::set<uint32_t> may = {PlayerData::tension.off,  PlayerData::tension.off + 1,
                                    PlayerData::tpenalty.off, PlayerData::tpenalty.off + 1,
                                    PlayerData::moveflags.off, PlayerData::moveflags.off + 1};
    for (uint32_t at : battle_kit::differ(battle_kit::bytes(c, pd, PlayerData::bytes), before))
      EXPECT_TRUE(may.count(at)) << what << ": byte " << at << " changed";
    EXPECT_TRUE(battle_kit::differ(battle_kit::bytes(c, fight::data(0), PlayerData::bytes), other).empty()) << what;
  }
}

TEST(Tension, CompareInAndOutOfInstantKillMode) {
  struct Case {
    int16_t tension;
    uint8_t mode;
    int32_t amount, want;
  };
  fight f;
  Core& c = f.c;
  const uint32_t pd = fight::data(1);
  c.st(fight::data(0), PlayerData::tension, int16_t(10000));  // the other side's gauge is not read
  for (const Case& k : {Case{100, 0, 100, 1}, Case{99, 0, 100, 0}, Case{-3, 0, -3, 1}, Case{-3, 0, -2, 0},
                        Case{0, 0, 0, 1}, Case{0, 1, 0, 1}, Case{10000, 1, 1, 0}, Case{0, 2, -5, 1},
                        Case{10000, 2, 5000, 0}}) {
    c.st(pd, PlayerData::tension, k.tension);
    c.st(pd, PlayerData::itigekimode, k.mode);
    EXPECT_EQ(Tension_Cmp(c, fight::player(1), k.amount), k.want)
        << k.tension << " mode " << int(k.mode) << " vs " << k.amount;
  }
}

// Side 0's player at x 0 facing right, side 1's at `other_x`; side 0's tension gain factor and balance
// as given, the reduced-gain time as given.
struct Placed {
  fight f;
  Core& c = f.c;
  Placed(int32_t other_x, int16_t factor, int16_t balance, int16_t penalty_time = 0) {
    f.place(0, 0);
    f.place(1, other_x);
    f.face(0, 1);
    f.set_param(PLAY_PARAM_TENSION_RATE, 0, factor);
    f.set_param(PLAY_PARAM_TENSION_RATE, 1, 99);  // the other side's factor is never read
    c.st(fight::data(0), PlayerData::tbalance, balance);
    c.st(fight::data(0), PlayerData::tpenalty, penalty_time);
    c.st(fight::data(1), PlayerData::tbalance, int16_t(-9000));
  }
};

TEST(Tension, GainCoefficientByDistancePenaltyBalanceAndFactor) {
  struct Case {
    int32_t d;
    int16_t penalty_time, balance, factor;
    uint32_t want;
  };
  const Case cases[] = {
      {49999, 0, 0, 0, 0x3F800000},   {50000, 0, 0, 0, 0x3F19999A},   {-74999, 0, 0, 0, 0x3F19999A},
      {75000, 0, 0, 0, 0x3ECCCCCD},   {40000, 0, -500, 4, 0x3FA00000}, {40000, 0, 500, 4, 0x3FC80000},
      {40000, 0, -501, 0, 0x3F666666}, {40000, 0, 499, 0, 0x3F800000}, {40000, 0, -5001, 0, 0x3E800000},
      {40000, 0, -5000, 0, 0x3F000000}, {40000, 0, -1501, 0, 0x3F400000}, {40000, 0, 1999, 0, 0x3FA00000},
      {40000, 0, 2000, 0, 0x3FC00000}, {40000, 0, 0, -2, 0x3F600000},
      // Each double product rounds back to single before the next: 0.6 x 0.2 x 0.9 x 14/16.
      {60000, 1, -1000, -2, 0x3DC18938}, {-80000, -3, 3000, 5, 0x3E2147AE},
  };
  for (const Case& k : cases) {
    Placed p(k.d, k.factor, k.balance, k.penalty_time);
    EXPECT_EQ(GetCoefficient(p.c, fight::player(0)).bits, k.want)
        << k.d << " " << k.penalty_time << " " << k.balance << " " << k.factor;
  }
}

TEST(Tension, PenaltyCoefficientByDistanceAndBalance) {
  struct Case {
    int32_t d;
    int16_t balance;
    uint32_t want;
  };
  const Case cases[] = {
      {24999, 0, 0x3E99999A},  {25000, 0, 0x3F19999A},     {-49999, 0, 0x3F19999A},   {50000, 0, 0x3F666666},
      {30000, -5001, 0x40400000}, {30000, -5000, 0x40000000}, {30000, -3001, 0x40000000}, {30000, -3000, 0x3F800000},
      {30000, -1501, 0x3F800000}, {30000, -1500, 0x3F4CCCCD}, {30000, -501, 0x3F4CCCCD},  {30000, -500, 0x3F19999A},
      {30000, 499, 0x3F19999A},  {30000, 500, 0x3E99999A},   {60000, -1000, 0x3F99999A}, {10000, 3000, 0x3E19999A},
  };
  for (const Case& k : cases) {
    Placed p(k.d, 0, k.balance, 1);  // the reduced-gain time does not touch the penalty
    EXPECT_EQ(GetNegativeCoefficient(p.c, fight::player(0)).bits, k.want) << k.d << " " << k.balance;
  }
}

// The common acts and their tables: walk 30, jump 40, dash 50, air dash 60.
enum : uint16_t { kWalk = 5, kWalkBack = 6, kCrouch = 7, kJump = 9, kJumpBack = 10, kAirDash = 12,
                  kAirDashBack = 13, kDash = 14, kBackStep = 16 };

struct MoveCase {
  const char* what;
  uint16_t act;
  int16_t time;
  int32_t other_x;
  uint32_t other_status;
  int16_t factor, balance;
  uint8_t retreat, mode;
  // After the step, from tension 1000, pressure 0 and penalty 0.
  int16_t tension, want_balance, pressure, penalty;
  uint8_t want_retreat;
};

TEST(Tension, MovementGainsAndRetreatPenalties) {
  const MoveCase cases[] = {
      {"walk", kWalk, 0, 30000, 0, 0, 0, 7, 0, 1030, 6, -2, 0, 7},
      {"walk, airborne opponent", kWalk, 0, 30000, STATUS_AIRBORNE, 0, 0, 7, 0, 1030, 6, -2, 0, 7},
      {"walk, guarding opponent", kWalk, 0, 30000, STATUS_GUARDING, 0, 0, 7, 0, 1006, 6, -2, 0, 7},
      {"walk, damaged opponent", kWalk, 0, 30000, STATUS_DAMAGED, 0, 0, 7, 0, 1006, 6, -2, 0, 7},
      {"walk, opponent 0x100", kWalk, 0, 30000, 0x100, 0, 0, 7, 0, 1006, 6, -2, 0, 7},
      {"walk, opponent 0x8000", kWalk, 0, 30000, 0x8000, 0, 0, 7, 0, 1006, 6, -2, 0, 7},
      {"walk, factor 8", kWalk, 0, 30000, 0, 8, 0, 7, 0, 1045, 9, -2, 0, 7},
      {"early jump doubles", kJump, 5, 30000, 0, 0, 0, 7, 0, 1080, 10, -2, 0, 7},
      {"jump", kJump, 6, 30000, 0, 0, 0, 7, 0, 1040, 5, -2, 0, 7},
      {"air dash, opponent 150 px behind", kAirDash, 0, -15000, 0, 0, 0, 7, 0, 1000, 0, -2, 0, 7},
      {"air dash, opponent 100 px behind", kAirDash, 0, -10000, 0, 0, 0, 7, 0, 1060, 5, -2, 0, 7},
      {"dash, opponent 150 px behind", kDash, 30, -15000, 0, 0, 0, 7, 0, 1000, 0, -2, 0, 7},
      {"dash at 7", kDash, 7, 30000, 0, 0, 0, 7, 0, 1030, 4, -2, 0, 7},
      {"dash at 8", kDash, 8, 30000, 0, 0, 0, 7, 0, 1050, 8, -2, 0, 7},
      {"dash at 60", kDash, 60, 30000, 0, 0, 0, 7, 0, 1050, 8, -2, 0, 7},
      {"dash at 61", kDash, 61, 30000, 0, 0, 0, 7, 0, 1025, 4, -2, 0, 7},
      {"walk back", kWalkBack, 0, 30000, 0, 0, 0, 7, 0, 1000, -4, 0, 12, 13},
      {"walk back, count above 12", kWalkBack, 0, 30000, 0, 0, 0, 20, 0, 1000, -4, 0, 12, 21},
      {"walk back, far, balance -1000", kWalkBack, 0, 60000, 0, 0, -1000, 7, 0, 1000, -1004, 0, 24, 13},
      {"early back jump", kJumpBack, 5, 30000, 0, 0, 0, 7, 0, 1000, -36, 0, 18, 32},
      {"late back jump", kJumpBack, 6, 30000, 0, 0, 100, 40, 0, 1000, 89, 0, 18, 42},
      {"late back jump, negative balance", kJumpBack, 6, 30000, 0, 0, -100, 7, 0, 1000, -110, 0, 18, 32},
      {"late back air dash", kAirDashBack, 6, 30000, 0, 0, 100, 7, 0, 1000, 88, 0, 24, 32},
      {"back step", kBackStep, 0, 30000, 0, 0, 0, 255, 0, 1000, -40, 0, 36, 1},
      {"another act", kCrouch, 0, 30000, 0, 0, 0, 7, 0, 1000, 0, 0, 0, 7},
      {"instant kill: walk", kWalk, 0, 30000, 0, 0, 0, 7, 1, 1000, 0, 0, 0, 7},
      {"instant kill: walk back", kWalkBack, 0, 30000, 0, 0, 0, 7, 2, 1000, 0, 0, 0, 7},
  };
  for (const MoveCase& k : cases) {
    Placed p(k.other_x, k.factor, k.balance);
    Core& c = p.c;
    const uint32_t w = fight::player(0), pd = fight::data(0);
    p.f.set_param(PLAY_PARAM_TENSION_WALK, 0, 30);
    p.f.set_param(PLAY_PARAM_TENSION_JUMP, 0, 40);
    p.f.set_param(PLAY_PARAM_TENSION_DASH, 0, 50);
    p.f.set_param(PLAY_PARAM_TENSION_AIR_DASH, 0, 60);
    for (uint32_t row : {PLAY_PARAM_TENSION_WALK, PLAY_PARAM_TENSION_JUMP, PLAY_PARAM_TENSION_DASH,
                         PLAY_PARAM_TENSION_AIR_DASH})
      p.f.set_param(row, 1, 7000);  // the other side's tables are never read
    c.st(w, CharacterWork::actno, k.act);
    c.st(w, CharacterWork::acttime, k.time);
    p.f.status(1, k.other_status);
    c.st(pd, PlayerData::tension, int16_t(1000));
    c.st(pd, PlayerData::retreat, k.retreat);
    c.st(pd, PlayerData::itigekimode, k.mode);
    const auto other = battle_kit::bytes(c, fight::data(1), PlayerData::bytes);
    Add_TensionVal_atMove(c, w);
    EXPECT_EQ(c.ld(pd, PlayerData::tension), k.tension) << k.what;
    EXPECT_EQ(c.ld(pd, PlayerData::tbalance), k.want_balance) << k.what;
    EXPECT_EQ(c.ld(pd, PlayerData::negtime), k.pressure) << k.what;
    EXPECT_EQ(c.ld(pd, PlayerData::negative), k.penalty) << k.what;
    EXPECT_EQ(c.ld(pd, PlayerData::retreat), k.want_retreat) << k.what;
    EXPECT_TRUE(battle_kit::differ(battle_kit::bytes(c, fight::data(1), PlayerData::bytes), other).empty()) << k.what;
  }
}

TEST(Tension, HitsAndGuardedHitsMoveBalanceAndPressure) {
  struct Case {
    bool guarded;
    int32_t value;
    int16_t balance, pressure, want_balance, want_pressure;
  };
  const Case cases[] = {
      {false, 25, 10, 501, 22, -50},   {false, 7, -3, -7, 0, -303},  {false, 0, 0, 0, 0, -300},
      {true, 25, 10, 501, 16, 441},    {true, 3, -3, 0, -3, -60},    {true, 255, 0, -32768, 63, 32708},
  };
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    const uint32_t pd = fight::data(1);
    c.st(pd, PlayerData::tbalance, k.balance);
    c.st(pd, PlayerData::negtime, k.pressure);
    const auto before = battle_kit::bytes(c, pd, PlayerData::bytes);
    if (k.guarded)
      Add_TensionVal_atAttackGuard(c, fight::player(1), k.value);
    else
      Add_TensionVal_atAttackHit(c, fight::player(1), k.value);
    EXPECT_EQ(c.ld(pd, PlayerData::tbalance), k.want_balance) << k.guarded << " " << k.value;
    EXPECT_EQ(c.ld(pd, PlayerData::negtime), k.want_pressure) << k.guarded << " " << k.value;
    EXPECT_LE(battle_kit::differ(battle_kit::bytes(c, pd, PlayerData::bytes), before).size(), 4u);
  }
}

// Side 0 at x 0 and side 1 60,000 away: side 0's coefficient is 0.6 x 0.2 (its reduced-gain time
// runs), rounded once to single: 0x3DF5C290, 0.12000000476837158.
struct AtPointTwelve : Placed {
  AtPointTwelve() : Placed(60000, 0, 0, 1) {}
};

TEST(Tension, GainsSumInSingleAndTruncateIntoTheGauge) {
  struct Case {
    int16_t gauge;
    int32_t amount;
    int16_t want;
  };
  const Case cases[] = {
      {0, 50, 6},          // 50 x 0.12000000477 = 6.0000002: a coefficient of exactly 0.12 would give 5
      {500, 1000, 620},    // 120.0000048 truncates to 120
      {0, 8, 0},           // 0.96
      {1, 8, 1},           // the sum 1.96 truncates, not the product alone
      {100, -10, 98},      // 100 - 1.2 = 98.8 truncates towards zero: adding int(-1.2) would give 99
      {-3, 10, -1},        // -3 + 1.2 = -1.8 truncates towards zero
      {10000, 1000, 10120},  // no clamp here
  };
  for (const Case& k : cases) {
    AtPointTwelve p;
    ASSERT_EQ(GetCoefficient(p.c, fight::player(0)).bits, 0x3DF5C290u);
    p.c.st(fight::data(0), PlayerData::tension, k.gauge);
    Tension_Add(p.c, fight::player(0), k.amount);
    EXPECT_EQ(p.c.ld(fight::data(0), PlayerData::tension), k.want) << k.gauge << " + " << k.amount;
  }
  // At coefficient 1 a sum past the 16-bit gauge keeps its low 16 bits; one past the integer range
  // saturates first.
  const struct {
    int16_t gauge;
    int32_t amount;
    int16_t want;
  } wide[] = {{10000, 300000, int16_t(310000 & 0xFFFF)}, {10000, 0x7FFFFFFF, int16_t(-1)},  // 0x7FFFFFFF
              {-10000, -0x7FFFFFFF, int16_t(0)}};                                         // 0x80000000
  for (const auto& k : wide) {
    Placed p(30000, 0, 0);
    p.c.st(fight::data(0), PlayerData::tension, k.gauge);
    Tension_Add(p.c, fight::player(0), k.amount);
    EXPECT_EQ(p.c.ld(fight::data(0), PlayerData::tension), k.want) << k.amount;
  }
}

TEST(Tension, EveryGainSkipsAReceiverInInstantKillMode) {
  // side: whose gauge the call fills; who: the work the call is given. Coefficient 1 on both sides.
  struct Case {
    const char* what;
    void (*call)(Core&, uint32_t);
    uint32_t who, receiver;
    int16_t gain;  // from 1000
  };
  const Case cases[] = {
      {"Add", [](Core& c, uint32_t w) { Tension_Add(c, w, 40); }, 1, 1, 40},
      {"Add_Enemy", [](Core& c, uint32_t w) { Tension_Add_Enemy(c, w, 40); }, 1, 0, 40},
      {"Add_Damage", [](Core& c, uint32_t w) { Tension_Add_Damage(c, w, 10, CharacterWork::hitrec.at(0).in(w)); },
       1, 1, 60},
      {"Add_Guard", [](Core& c, uint32_t w) { Tension_Add_Guard(c, w, 40); }, 1, 1, 80},
      {"Add_ByLongHair", [](Core& c, uint32_t w) { Tension_Add_ByLongHair(c, w); }, 1, 0, 1000},
  };
  for (const Case& k : cases) {
    for (uint32_t mode_side : {0u, 1u}) {
      for (uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        Placed p(30000, 0, 0);
        Core& c = p.c;
        c.st(fight::data(1), PlayerData::tbalance, int16_t(0));
        p.f.set_param(PLAY_PARAM_TENSION_RATE, 1, 0);
        for (uint32_t s : {0u, 1u}) c.st(fight::data(s), PlayerData::tension, int16_t(1000));
        c.st(fight::data(mode_side), PlayerData::itigekimode, mode);
        k.call(c, fight::player(k.who));
        const bool skipped = mode != 0 && mode_side == k.receiver;
        const std::string what = std::string(k.what) + ", mode " + std::to_string(mode) + " on side " +
                                 std::to_string(mode_side);
        EXPECT_EQ(c.ld(fight::data(k.receiver), PlayerData::tension), skipped ? 1000 : 1000 + k.gain) << what;
        EXPECT_EQ(c.ld(fight::data(k.receiver ^ 1), PlayerData::tension), 1000) << what;
      }
    }
  }
  // The just guard's balance, unscaled, also skipped in instant-kill mode.
  for (uint8_t mode : {uint8_t(0), uint8_t(2)}) {
    AtPointTwelve p;
    p.c.st(fight::data(0), PlayerData::tbalance, int16_t(-150));
    p.c.st(fight::data(0), PlayerData::itigekimode, mode);
    Tension_Add_JGuard(p.c, fight::player(0));
    EXPECT_EQ(p.c.ld(fight::data(0), PlayerData::tbalance), mode == 0 ? 50 : -150);
    EXPECT_EQ(p.c.ld(fight::data(0), PlayerData::tension), 0);
  }
}

TEST(Tension, TheAttackerGainsLessTheLongerTheCombo) {
  struct Case {
    bool hit;  // the hit player was hit this field
    uint8_t combo;
    int32_t amount;
    int16_t want;  // the attacker's gain
  };
  const Case cases[] = {
      {true, 0, 100, 69},   // counted as 1: 100 - 500 / 16
      {true, 1, 100, 69},   {true, 5, 100, 44},  {true, 11, 100, 7},  // 100 - 1500 / 16
      {true, 15, 100, 7},   // held at 11
      {true, 16, 100, 0},   {true, 255, 100, 0},
      {false, 16, 100, 100},  // not hit this field: no cut
      {true, 1, 0, 0},      {false, 0, -50, 0},  // nothing for an amount of 0 or less
      {true, 11, 1, 1},     // the cut truncates: 1 - 15 / 16
  };
  for (const Case& k : cases) {
    Placed p(30000, 0, 0);
    Core& c = p.c;
    p.f.status(1, k.hit ? STATUS_DAMAGED : 0, STATUS_DAMAGED);
    c.st(fight::data(1), PlayerData::combo, k.combo);
    c.st(fight::data(1), PlayerData::tension, int16_t(300));
    Tension_Add_Enemy(c, fight::player(1), k.amount);
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::tension), k.want) << k.hit << " combo " << int(k.combo) << " " << k.amount;
    EXPECT_EQ(c.ld(fight::data(1), PlayerData::tension), 300);
  }
}

TEST(Tension, BeingHitGainsByTheAttacksKindAndLevel) {
  struct Case {
    uint32_t flags, level;
    int32_t damage;
    int16_t want;  // at coefficient 0.9 (balance -1,000), from 0
  };
  const Case cases[] = {
      {0, 0, 7, 37},                    // 7 x 6 = 42; 42 x 0.9 = 37.8
      {0, 1, 7, 27},                    // 7 x 4.5 = 31.5 truncated to 31 first; 31 x 0.9 = 27.9 (28.35 untruncated)
      {0, 2, 7, 21},                    // 7 x 3.5 = 24.5 -> 24; 21.6
      {0, 3, 7, 21},
      {ANIMEFLAG_MAX_TENSION, 1, 7, 37},  // a special attack takes 6 whatever its level
      {ANIMEFLAG_TENSION, 0x7D, 7, 27},   // other flag and level bits do not count
      {0, 1, -7, -27},                  // -31.5 truncates towards zero
      {0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    Placed p(30000, 0, -1000);
    Core& c = p.c;
    const uint32_t record = CharacterWork::hitrec.at(0).in(fight::player(0));
    c.st(record, AttackAttr::animeflags, k.flags);
    c.st(record, AttackAttr::animeparam, k.level | 0x00FF0000u);
    Tension_Add_Damage(c, fight::player(0), k.damage, record);
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::tension), k.want) << k.flags << " level " << k.level << " " << k.damage;
  }
  Placed p(30000, 0, 0);
  Tension_Add_Damage(p.c, fight::player(0), 50, 0);  // no record: nothing
  EXPECT_EQ(p.c.ld(fight::data(0), PlayerData::tension), 0);
  // A guarded hit gains twice its amount, and the long-haired grab gives its opponent 1,000, each by
  // the receiver's own coefficient: side 0 at 0.9, side 1 at 1.5 (balance 2,000 and more).
  Placed q(30000, 0, -1000);
  q.c.st(fight::data(1), PlayerData::tbalance, int16_t(2500));
  q.f.set_param(PLAY_PARAM_TENSION_RATE, 1, 0);
  Tension_Add_Guard(q.c, fight::player(0), 7);  // 14 x 0.9 = 12.6
  EXPECT_EQ(q.c.ld(fight::data(0), PlayerData::tension), 12);
  Tension_Add_ByLongHair(q.c, fight::player(0));
  EXPECT_EQ(q.c.ld(fight::data(1), PlayerData::tension), 1500);
  Tension_Add_ByLongHair(q.c, fight::player(1));
  // 0.9 x 1,000 = 899.99998 truncates to 899.99994 in single; with the 12 already there the sum
  // 911.99994 truncates to 911.
  EXPECT_EQ(q.c.ld(fight::data(0), PlayerData::tension), 911);
}

TEST(Tension, TheSpecialMoveMarkPaysOnceWhenArmed) {
  struct Case {
    int16_t flags;
    uint8_t mode;
    int16_t want_tension, want_flags;
  };
  const Case cases[] = {
      {0x4002, 0, 1300, 0x4000},  // 5 x 60 at coefficient 1
      {0x400B, 0, 1300, 0x4008},  // both mark bits go, the lock stays
      {0x0001, 0, 1000, 0x0001},  // not armed: nothing, not even the other bit
      {0x0003, 1, 1000, 0x0000},  // instant-kill mode: disarmed without a gain
  };
  for (const Case& k : cases) {
    Placed p(30000, 0, 0);
    Core& c = p.c;
    c.st(fight::data(0), PlayerData::tension, int16_t(1000));
    c.st(fight::data(0), PlayerData::tensionmark, uint8_t(60));
    c.st(fight::data(0), PlayerData::moveflags, k.flags);
    c.st(fight::data(0), PlayerData::itigekimode, k.mode);
    TensionAddExecute(c, fight::player(0));
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::tension), k.want_tension) << k.flags;
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::moveflags), k.want_flags) << k.flags;
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::tensionmark), 60);
  }
}

// A fight for the per-field step: the field counter placed, the message's text in the module data;
// `messages` reads the battle messages queued.
struct Stepping : Placed {
  explicit Stepping(int32_t other_x = 30000) : Placed(other_x, 0, 0) {
    f.t.place(brc_sym_field_counter);
    brc_test::write_data(c, brc_data_tension);
  }
  std::vector<std::string> messages() { return battle_kit::queued_messages(c); }
  void counter(uint32_t n) { c.st_u32(core_addr(c, brc_sym_field_counter), n); }
  void step() { TensionExecute(c, fight::player(0)); }
  int16_t get(PlayerData::field<int16_t> f0) const { return c.ld(fight::data(0), f0); }
  void set(PlayerData::field<int16_t> f0, int16_t v) { c.st(fight::data(0), f0, v); }
};

TEST(Tension, OutsideTheFightOnlyTheClampRuns) {
  struct Case {
    const char* what;
    int32_t referee;
    uint32_t stop;
  };
  for (const Case& k : {Case{"before the fight", 1, 0}, Case{"after the round", 3, 0},
                        Case{"own time stop", 2, 0x1}, Case{"the other side's time stop", 2, 0x2}}) {
    Stepping s;
    Core& c = s.c;
    c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(k.referee));
    c.st_u32(core_addr(c, brc_sym_BattleTimeStopFlag), k.stop);
    s.set(PlayerData::tension, 12000);
    s.set(PlayerData::moveflags, TENSION_LOCKED);
    s.set(PlayerData::negative, 20000);
    s.set(PlayerData::negtime, 2000);
    s.set(PlayerData::tbalance, -20000);
    c.st(brc_sym_g_info, GameInfo::score_rate.at(0), int16_t(9));
    const auto before = battle_kit::bytes(c, fight::data(0), PlayerData::bytes);
    s.step();
    EXPECT_EQ(s.get(PlayerData::tension), 10000) << k.what;
    const auto changed = battle_kit::differ(battle_kit::bytes(c, fight::data(0), PlayerData::bytes), before);
    EXPECT_EQ(changed, (std::vector<uint32_t>{0, 1})) << k.what;
    for (uint32_t side : {0u, 1u}) {
      EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::score_rate.at(side)), side == 0 ? 9 : 0) << k.what;
      EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::rate_hold.at(side)), 0) << k.what;
    }
    EXPECT_TRUE(s.messages().empty()) << k.what;
  }
  // While fighting the score rate drains too.
  Stepping s;
  s.c.st(brc_sym_g_info, GameInfo::score_rate.at(0), int16_t(9));
  s.step();
  EXPECT_EQ(s.c.ld(brc_sym_g_info, GameInfo::score_rate.at(0)), 8);
  EXPECT_EQ(s.c.ld(brc_sym_g_info, GameInfo::rate_hold.at(0)), 1);
}

TEST(Tension, AGainPastFullHoldsUntilTheStep) {
  Stepping s;
  s.set(PlayerData::tension, 10000);
  Tension_Add(s.c, fight::player(0), 700);
  EXPECT_EQ(s.get(PlayerData::tension), 10700);
  EXPECT_EQ(Tension_Cmp(s.c, fight::player(0), 10700), 1);
  Tension_Dec(s.c, fight::player(0), 200);
  EXPECT_EQ(s.get(PlayerData::tension), 10500);
  s.step();
  EXPECT_EQ(s.get(PlayerData::tension), 10000);
  EXPECT_EQ(Tension_Cmp(s.c, fight::player(0), 10001), 0);
}

TEST(Tension, TheLockEmptiesTheGaugeEveryFieldUntilTheRoundStarts) {
  Stepping s;
  Core& c = s.c;
  const uint32_t w = fight::player(0);
  s.set(PlayerData::tension, 8000);
  Tension_Dec(c, w, TENSION_EMPTY);
  EXPECT_EQ(Tension_Cmp(c, w, 1), 1) << "reads 1 until the step";
  for (int field = 0; field < 3; ++field) {
    s.step();
    EXPECT_EQ(s.get(PlayerData::tension), 0) << field;
    Tension_Add(c, w, 500);
    EXPECT_EQ(s.get(PlayerData::tension), 500) << "a gain shows until the step";
  }
  // Out of the fight the step leaves the gauge alone, lock or not.
  c.st_u32(core_addr(c, brc_sym_RefereeState), 3);
  s.step();
  EXPECT_EQ(s.get(PlayerData::tension), 500);
  PlayerParaInit(c);
  EXPECT_EQ(s.get(PlayerData::moveflags) & TENSION_LOCKED, 0);
  c.st_u32(core_addr(c, brc_sym_RefereeState), 2);
  Tension_Add(c, w, 500);
  const int16_t gained = s.get(PlayerData::tension);
  EXPECT_GT(gained, 0);
  s.step();
  EXPECT_EQ(s.get(PlayerData::tension), gained);
}

TEST(Tension, OneFieldOfBookkeeping) {
  // Side 1 60,000 away: the penalty coefficient is 1.5 x 0.6 = 0.9 (0x3F666666) at balance 0..499,
  // whose products truncate: 0.9 x 20 = 17.9999995 and 0.9 x 15 = 13.4999996.
  struct Case {
    const char* what;
    uint32_t status;
    int16_t negative, negcount, negtime, balance;
    int16_t want_negative, want_negcount, want_negtime, want_balance;
  };
  const Case cases[] = {
      {"quiet", 0, 0, 0, 0, 0, 0, 0, 1, 0},
      {"the negative gauge drains by 10", 0, 105, 0, 0, 0, 95, 0, 1, 0},
      {"to 0", 0, 7, 0, 0, 0, 0, 0, 1, 0},
      {"cornered", STATUS_EDGE, 0, 0, 0, 0, 0, 1, 1, 0},
      {"cornered at the screen edge past 240", STATUS_SCREEN_EDGE, 0, 240, 0, 100, 0, 241, 1, 96},
      {"cornered past 480", STATUS_EDGE, 100, 480, 0, 200, 107, 481, 1, 193},  // 100 + 17, -6, -1
      {"cornered at the cap", STATUS_EDGE, 100, 960, 0, 200, 107, 960, 1, 193},
      {"uncornered counts down", 0, 0, 5, 0, 0, 0, 4, 1, 0},
      {"idle past 360", 0, 0, 0, 360, 100, 0, 0, 361, 95},  // -4, then the drift
      {"idle past 1,080", 0, 100, 0, 1080, 200, 103, 0, 1081, 195},  // 100 + 13 - 10
      {"idle at the cap", 0, 100, 0, 1800, 200, 103, 0, 1800, 195},
      {"a negative idle count", 0, 0, 0, -300, 0, 0, 0, 0, 0},
      {"both", STATUS_EDGE, 100, 600, 1500, 300, 120, 601, 1501, 289},  // 100 + 17 + 13 - 10
      {"hit this field: no counting", STATUS_DAMAGED | STATUS_EDGE, 100, 600, 1500, 300, 90, 600, 1500, 299},
      {"guarding", STATUS_GUARDING, 0, 5, 400, 300, 0, 5, 400, 299},
      {"the balance drifts up", 0, 0, 0, 0, -1, 0, 0, 1, 0},
      {"and is held", 0, 0, 0, 0, 12000, 0, 0, 1, 10000},
      {"from below", 0, 0, 0, 0, -10500, 0, 0, 1, -10000},
  };
  for (const Case& k : cases) {
    Stepping s(60000);
    s.f.status(0, k.status);
    s.set(PlayerData::tension, 400);
    s.set(PlayerData::negative, k.negative);
    s.set(PlayerData::negcount, k.negcount);
    s.set(PlayerData::negtime, k.negtime);
    s.set(PlayerData::tbalance, k.balance);
    s.step();
    EXPECT_EQ(s.get(PlayerData::negative), k.want_negative) << k.what;
    EXPECT_EQ(s.get(PlayerData::negcount), k.want_negcount) << k.what;
    EXPECT_EQ(s.get(PlayerData::negtime), k.want_negtime) << k.what;
    EXPECT_EQ(s.get(PlayerData::tbalance), k.want_balance) << k.what;
    EXPECT_EQ(s.get(PlayerData::tension), 400) << k.what;
    EXPECT_TRUE(s.messages().empty()) << k.what;
  }
}

TEST(Tension, PassivePlayRunsToTheNegativePenalty) {
  // Far apart with a low balance the penalty coefficient is 1.5 x 3 = 4.5: past 1,080 idle fields the
  // negative gauge takes 67 a field and gives back 10.
  Stepping s(60000);
  Core& c = s.c;
  s.set(PlayerData::tension, 5000);
  s.set(PlayerData::tbalance, -9000);
  s.set(PlayerData::negtime, 1000);
  c.st(fight::data(0), PlayerData::faintlimit, uint8_t(100));
  s.set(PlayerData::faintpoint, 8000);
  int fields = 0;
  while (s.messages().empty() && fields < 400) {
    s.step();
    ++fields;
  }
  // 80 fields to pass 1,080; then 57 a field: 9,975 after 175 more, and the 176th adds 67 to 10,042.
  EXPECT_EQ(fields, 80 + 176);
  EXPECT_EQ(s.messages(), std::vector<std::string>{"0 NEGATIVE PENALTY"});
  EXPECT_EQ(s.get(PlayerData::tension), 0);
  EXPECT_EQ(s.get(PlayerData::negative), 0);
  EXPECT_EQ(s.get(PlayerData::tpenalty), 600);
  EXPECT_EQ(s.get(PlayerData::negcount), 0);
  EXPECT_EQ(s.get(PlayerData::negtime), 0);
  // The balance lost 3 a field (4, and 1 back) for 255 fields, 4 more on the last, then half of
  // -9,769 towards zero (-4,884) and 1 back.
  EXPECT_EQ(s.get(PlayerData::tbalance), -9769 + 4884 + 1);
  EXPECT_EQ(c.ld(fight::data(0), PlayerData::faintlimit), 88);
  EXPECT_EQ(s.get(PlayerData::faintpoint), 7920) << "88 x 0.9 x 100 in double; single would give 7919";
}

TEST(Tension, TheNegativePenaltyLowersTheFaintLimit) {
  struct Case {
    int16_t negative;  // before the field: it gains 13 (coefficient 0.9, balance 200..499)
    uint8_t mode;
    uint8_t limit;
    int16_t faintpoint;
    bool penalty;
    int16_t want_negative;
    uint8_t want_limit;
    int16_t want_faintpoint;
  };
  const Case cases[] = {
      {9987, 0, 100, 8000, false, 9990, 100, 8000},  // 10,000: not yet
      {9988, 0, 100, 8000, true, 0, 88, 7920},        // 10,001
      {9988, 0, 100, 500, true, 0, 88, 500},          // the faint meter below the cap stays
      {9988, 0, 100, -1, true, 0, 88, -1},            // fainted stays
      {9988, 0, 45, 9000, true, 0, 40, 3600},         // 45 - 5
      {9988, 0, 44, 9000, true, 0, 40, 3600},         // 39 is raised to 40
      {9988, 0, 255, 30000, true, 0, 224, 20160},
      {9988, 1, 100, 8000, false, 5990, 100, 8000},   // instant-kill mode holds it at 6,000
      {5000, 2, 100, 8000, false, 5003, 100, 8000},
  };
  for (const Case& k : cases) {
    Stepping s(60000);
    Core& c = s.c;
    s.set(PlayerData::tension, 3000);
    s.set(PlayerData::negative, k.negative);
    s.set(PlayerData::negtime, 1080);
    s.set(PlayerData::tbalance, 300);
    s.set(PlayerData::negcount, 7);
    s.counter(1);  // no instant-kill drain this field
    c.st(fight::data(0), PlayerData::itigekimode, k.mode);
    c.st(fight::data(0), PlayerData::faintlimit, k.limit);
    s.set(PlayerData::faintpoint, k.faintpoint);
    s.step();
    const std::string what = std::to_string(k.negative) + " limit " + std::to_string(k.limit);
    EXPECT_EQ(s.messages().size(), k.penalty ? 1u : 0u) << what;
    EXPECT_EQ(s.get(PlayerData::negative), k.want_negative) << what;
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::faintlimit), k.want_limit) << what;
    EXPECT_EQ(s.get(PlayerData::faintpoint), k.want_faintpoint) << what;
    EXPECT_EQ(s.get(PlayerData::tension), k.penalty ? 0 : 3000) << what;
    // 300 - 4, halved towards zero (296 - 148), then the drift.
    EXPECT_EQ(s.get(PlayerData::tbalance), k.penalty ? 147 : 295) << what;
    EXPECT_EQ(s.get(PlayerData::negcount), k.penalty ? 0 : 6) << what;
    EXPECT_EQ(s.get(PlayerData::tpenalty), k.penalty ? 600 : 0) << what;
  }
}

TEST(Tension, InstantKillModeDrainsTheGaugeThenHealth) {
  // Full health 420: steps of 10 above 210, 5 above 105, 2 above 52, else 1, never below 1.
  struct Case {
    uint8_t mode;
    uint32_t counter, status;
    int16_t tension, health;
    int16_t want_tension, want_health;
  };
  const Case cases[] = {
      {1, 32, 0, 500, 300, 340, 300},  {1, 16, 0, 160, 300, 0, 300},   {1, 0, 0, 159, 300, 0, 300},
      {1, 17, 0, 500, 300, 500, 300},  // only every 16th field
      {1, 15, 0, 0, 300, 0, 300},
      {1, 48, 0, 0, 211, 0, 201},      {1, 48, 0, 0, 210, 0, 205},    {1, 48, 0, 0, 106, 0, 101},
      {1, 48, 0, 0, 105, 0, 103},      {1, 48, 0, 0, 53, 0, 51},      {1, 48, 0, 0, 52, 0, 51},
      {1, 48, 0, 0, 2, 0, 1},          {1, 48, 0, 0, 1, 0, 1},        {1, 48, 0, 0, 0, 0, 0},
      {1, 48, 0, 0, -5, 0, 1},          // a health below 0 is raised to 1
      {2, 48, 0, 500, 300, 500, 300},  // a kill in progress does not drain
      {0, 48, 0, 500, 300, 500, 300},
      {1, 48, STATUS_DAMAGED, 500, 300, 500, 300},
      {1, 48, STATUS_GUARDING, 0, 300, 0, 300},
  };
  for (const Case& k : cases) {
    Stepping s;
    Core& c = s.c;
    s.counter(k.counter);
    s.f.status(0, k.status);
    c.st(fight::data(0), PlayerData::itigekimode, k.mode);
    s.set(PlayerData::tension, k.tension);
    c.st(fight::player(0), CharacterWork::vital, k.health);
    const int16_t other = c.ld(fight::player(1), CharacterWork::vital);
    s.step();
    const std::string what = "mode " + std::to_string(k.mode) + " field " + std::to_string(k.counter) + " " +
                             std::to_string(k.tension) + "/" + std::to_string(k.health);
    EXPECT_EQ(s.get(PlayerData::tension), k.want_tension) << what;
    EXPECT_EQ(c.ld(fight::player(0), CharacterWork::vital), k.want_health) << what;
    EXPECT_EQ(c.ld(fight::player(1), CharacterWork::vital), other) << what;
  }
}

}  // namespace tension_test
