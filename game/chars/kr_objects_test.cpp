// KR's objects of kind 87: the collision reaction that rebuilds a struck taunt object as its triple's
// struck act at the same spot (thrown and bouncing acts only, the last triple into 41), the thrown
// act's bounce count and the round's lock (first kind only), the bouncing act's two bounces and its
// fall through the floor, and the kill's falls dropping their pieces.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/acts.h"
#include "game/battle/objects.h"
#include "game/chars/kr_kit.h"
#include "game/chars/object_checks.h"

namespace kr_objects_test {

using kr_kit::kr_fight;

constexpr uint32_t kFallingAway = 0x100000;

// An object of kind 87 of KR's side in act `act` at (x, y), in pool slot 0.
uint32_t object_in(kr_fight& f, uint16_t act, int32_t x = 3000, int32_t y = -4000) {
  return f.object_of(0, 0, KR_KIND, act, x, y);
}

// A struck object in a thrown act (p 0) becomes e + 2, one in a bouncing act (p 1) e + 1, both made by
// KR at the old spot; a struck act, an act outside the triples, or no mark, stays as it is.
TEST(KRObjects, AStruckObjectIsRebuiltAsItsStruckAct) {
  struct colli_case {
    uint16_t act;
    uint16_t marks;
    int32_t rebuilt;  // -1 none
  };
  const colli_case cases[] = {
      {12, 0x0100, 14}, {13, 0x0001, 14}, {14, 0x0101, -1}, {27, 0x0100, 29}, {39, 0x0100, 41},
      {40, 0x0001, 41}, {41, 0x0100, -1}, {3, 0x0100, -1},  {12, 0, -1},       {13, 0, -1},
  };
  for (const colli_case& k : cases) {
    kr_fight f;
    const uint32_t w = object_in(f, k.act);
    f.c.st(w, CharacterWork::actwork, int16_t(2));
    f.c.st(w, CharacterWork::collimarks, k.marks);
    const std::vector<uint32_t> before = f.alive();
    KREF_ColliCheck(f.c, w);
    std::vector<uint32_t> made;
    for (uint32_t x : f.alive())
      if (std::find(before.begin(), before.end(), x) == before.end()) made.push_back(x);
    const bool deleted = (f.c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0;
    if (k.rebuilt < 0) {
      EXPECT_TRUE(made.empty()) << k.act;
      EXPECT_FALSE(deleted) << k.act;
      EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), 2) << k.act;
      continue;
    }
    ASSERT_EQ(made.size(), 1u) << k.act;
    EXPECT_TRUE(deleted) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), 0) << k.act << ": the count cleared";
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::idno), KR_KIND);
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::actno), k.rebuilt) << k.act;
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::posx), 3000) << k.act;
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::posy), -4000) << k.act;
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::side), 0) << k.act;
  }
}

// The thrown act: the count starts at 1 for a thrown or bouncing act; the first kind (12, 13, 27, 28)
// also sets the round's lock; it lands into its act + 1.
TEST(KRObjects, TheThrownActCountsAndOnlyTheFirstKindLocks) {
  struct strat_case {
    uint16_t act;
    int16_t count;
    uint8_t lock;
  };
  const strat_case cases[] = {{12, 1, 0xFF}, {13, 1, 0xFF}, {27, 1, 0xFF}, {28, 1, 0xFF}, {15, 1, 0},
                              {30, 1, 0},    {24, 1, 0},    {14, 7, 0},    {41, 7, 0},    {3, 7, 0}};
  for (const strat_case& k : cases) {
    kr_fight f;
    const uint32_t w = object_in(f, k.act);
    f.c.st(w, CharacterWork::actwork, int16_t(7));
    KREFAct_BAKAMON_Strat(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), k.count) << k.act;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte5), k.lock) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::landact), k.act + 1) << k.act;
  }
}

// The bouncing act: arriving with a count of 1 (the first landing) it lands into itself once more (the
// second), then falls through the floor with no landing act and is gone from y 20,001.
TEST(KRObjects, TwoBouncesThenGoneBelowTheFloor) {
  kr_fight f;
  const uint32_t w = object_in(f, 12);
  KREFAct_BAKAMON_Strat(f.c, w);
  std::vector<int32_t> lands;
  for (int landing = 0; landing < 2; ++landing) {
    SetActNo(f.c, w, 13);  // the landing restarts the act
    f.c.st(w, CharacterWork::landact, -1);
    KREFAct_BAKAMON_Jump(f.c, w);
    lands.push_back(f.c.ld(w, CharacterWork::landact));
  }
  EXPECT_EQ(lands, (std::vector<int32_t>{13, -1})) << "the thrown act's landing and one more";
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), 3);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & kFallingAway, 0u);
  f.c.st(w, CharacterWork::posy, 20000);
  KREFAct_BAKAMON_Jump(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u) << "still above 20,001";
  f.c.st(w, CharacterWork::posy, 20001);
  KREFAct_BAKAMON_Jump(f.c, w);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), 0);
}

// The kill's falls drop a pair of pieces (acts 10 and 11) under themselves: the early one on act
// times 0, 8 and 16, the late one every eighth act time from 32.
TEST(KRObjects, TheKillsFallsDropPieces) {
  for (const bool late : {false, true}) {
    kr_fight f;
    f.anime(0, late ? 7 : 6, {{255}});
    const uint32_t w = object_in(f, late ? 7 : 6, -5000, -90000);
    std::vector<int32_t> times;
    for (uint32_t k = 0; k < 50; ++k) {
      const int32_t t = f.c.ld(w, CharacterWork::acttime);
      for (const char_kit::spawn& s : f.spawn_log(1))
        if (s.act == 10 || s.act == 11) {
          times.push_back(t);
          EXPECT_EQ(s.x, f.c.ld(w, CharacterWork::posx));
          EXPECT_EQ(s.y, 0);
        }
    }
    const std::vector<int32_t> want = late ? std::vector<int32_t>{32, 32, 40, 40, 48, 48} : std::vector<int32_t>{0, 0, 8, 8, 16, 16};
    EXPECT_EQ(times, want) << late;
  }
}

}  // namespace kr_objects_test
