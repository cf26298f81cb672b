// The act timers on their own (the threshold, and a request that loses to one already pending), and
// in a player's field: a test act that walks until its timer posts a hop, the hop's jump control, the
// landing act, and a field in hit stop, stepped through the battle kit's act tables.
#include "game/battle/act_timers.h"

#include <gtest/gtest.h>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"

namespace act_timers_test {

using battle_kit::fight;

enum class timer { time_action, yspeed_action, eliminate };

TEST(ActTimers, FireFromTheirThresholdOnAndAFirstRequestWins) {
  struct Case {
    const char* what;
    timer kind;
    int16_t acttime;
    int32_t yspeed;
    int32_t limit;
    int32_t pending;  // nextact before the call
    int32_t result;
    int32_t nextact;  // after
    bool deleted;
  };
  const Case cases[] = {
      {"time below the limit", timer::time_action, 4, 0, 5, -1, 0, -1, false},
      {"time at the limit", timer::time_action, 5, 0, 5, -1, 1, 0x30008, false},
      {"time past the limit", timer::time_action, 9, 0, 5, -1, 1, 0x30008, false},
      {"a limit of 0 on the first call", timer::time_action, 0, 0, 0, -1, 1, 0x30008, false},
      {"an earlier request stays", timer::time_action, 5, 0, 5, 0x10, 1, 0x10, false},
      {"rising", timer::yspeed_action, 0, -1, 0, -1, 0, -1, false},
      {"speed at the limit", timer::yspeed_action, 0, 0, 0, -1, 1, 0x30008, false},
      {"a negative limit", timer::yspeed_action, 0, -300, -300, -1, 1, 0x30008, false},
      {"below a negative limit", timer::yspeed_action, 0, -301, -300, -1, 0, -1, false},
      {"young", timer::eliminate, 2, 0, 3, -1, 0, -1, false},
      {"old enough", timer::eliminate, 3, 0, 3, -1, 1, -1, true},
  };
  for (const Case& k : cases) {
    fight f;
    const uint32_t w = fight::object(0);
    f.make_object(0, 40, 0);
    f.c.st(w, CharacterWork::acttime, k.acttime);
    f.c.st(w, CharacterWork::yspeed, k.yspeed);
    f.c.st(w, CharacterWork::nextact, k.pending);
    int32_t r = 0;
    if (k.kind == timer::time_action) r = TimetoAction(f.c, w, 0x30008, k.limit);
    if (k.kind == timer::yspeed_action) r = YSpeedtoAction(f.c, w, 0x30008, k.limit);
    if (k.kind == timer::eliminate) r = TimetoEliminate(f.c, w, k.limit);
    EXPECT_EQ(r, k.result) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.nextact) << k.what;
    EXPECT_EQ((f.c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0, k.deleted) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::status) & ~STATUS_DELETE, STATUS_ALIVE | STATUS_SIDE0) << k.what;
  }
}

// Test acts: 100 walks at 250 and posts act 101 once it is 3 fields old; 101 hops (-300, gravity 100)
// and lands back into act 100.
void TimedWalk(Core& c, uint32_t w) {
  c.st(w, CharacterWork::cancelflags, 0x102u);
  SetChangeFrameAnime(c, w, 100);
  c.st(w, CharacterWork::xspeed, 250);
  TimetoAction(c, w, 101, 3);
}
void Hop(Core& c, uint32_t w) {
  c.st(w, CharacterWork::cancelflags, 0xC53Fu);
  if (SetChangeFrameAnime(c, w, 101)) {
    c.st(w, CharacterWork::yspeed, -300);
    c.st(w, CharacterWork::gravity, 100);
  }
  SetLandBreakActno(c, w, 100);
}

TEST(ActTimers, AWalkTimesOutIntoAHopThatLandsBack) {
  fight f;
  f.acts(0, {{100, CORE_FN_AS(ActFn, TimedWalk, 0)}, {101, CORE_FN_AS(ActFn, Hop, 0)}});
  f.place(0, 0);
  f.enter(0, 100);
  struct Row {
    uint16_t act;
    uint32_t mask;
    int16_t anime;
    int32_t x, y, yspeed, nextact;
    bool airborne;
  };
  const Row rows[] = {
      {100, 0x102, 100, 250, 0, 0, -1, false},
      {100, 0x102, 100, 500, 0, 0, -1, false},
      {100, 0x102, 100, 750, 0, 0, -1, false},
      {100, 0x102, 100, 1000, 0, 0, 101, false},     // 3 fields old: the hop is asked for
      {101, 0xC53F, 101, 1000, -300, -200, -1, true},  // the act change stopped the walk
      {101, 0xC53F, 101, 1000, -500, -100, -1, true},
      {101, 0xC53F, 101, 1000, -600, 0, -1, true},
      {101, 0xC53F, 101, 1000, -600, 100, -1, true},
      {101, 0xC53F, 101, 1000, -500, 200, -1, true},
      {101, 0xC53F, 101, 1000, -300, 300, -1, true},
      {101, 0xC57F, 101, 1000, 0, 300, -1, false},   // landed: the landed cancel bit
      {100, 0x102, 100, 1250, 0, 300, -1, false},    // the landing act, walking again
  };
  const uint32_t seed = f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed));
  for (uint32_t i = 0; i < std::size(rows); ++i) {
    const fight::step s = f.acts_only_field()[0];  // the timers as the act alone runs them: no interrupts
    const Row& r = rows[i];
    EXPECT_EQ(s.act, r.act) << "field " << i;
    EXPECT_EQ(s.mask, r.mask) << "field " << i;
    EXPECT_EQ(s.anime, r.anime) << "field " << i;
    EXPECT_EQ(s.x, r.x) << "field " << i;
    EXPECT_EQ(s.y, r.y) << "field " << i;
    EXPECT_EQ(s.yspeed, r.yspeed) << "field " << i;
    EXPECT_EQ(s.nextact, r.nextact) << "field " << i;
    EXPECT_EQ((s.status & STATUS_AIRBORNE) != 0, r.airborne) << "field " << i;
    EXPECT_EQ(s.seed, seed) << "no act here draws a random number";
  }
  // In hit stop the act still runs but its time stands and nothing moves it.
  const int16_t age = f.c.ld(fight::player(0), CharacterWork::acttime);
  f.c.st(fight::player(0), CharacterWork::hitstop, uint8_t(1));
  const fight::step held = f.acts_only_field()[0];
  EXPECT_EQ(held.x, 1250);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::acttime), age);
}

}  // namespace act_timers_test
