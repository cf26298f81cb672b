// Tension tests over a fight's two player records: the spent gauge and its floor, the penalty time
// each code leaves, and the comparison in and out of instant-kill mode.
#include "game/battle/tension.h"

#include <gtest/gtest.h>

#include <set>

#include "game/battle/battle_kit.h"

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

}  // namespace tension_test
