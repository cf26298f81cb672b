// Tension tests over a fight's two player records: the spent gauge and its floor, the penalty time
// each code leaves, and the comparison in and out of instant-kill mode.
#include "game/battle/tension.h"

#include <gtest/gtest.h>

#include <set>

#include "game/battle/battle_kit.h"
#include "game/draw/play_param.h"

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

}  // namespace tension_test
