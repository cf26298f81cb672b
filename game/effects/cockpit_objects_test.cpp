// The cockpit objects, from the pool they leave: what a new work holds, which works the per-field
// pass runs and in which round, the works it frees undrawn, and the trap for a pass that never ends.
#include "game/effects/cockpit_objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/acts.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/effects/cockpit.h"
#include "game/effects/win_marks.h"
#include "game/battle/rows/effects.h"
#include "testing/core_kit.h"

namespace cockpit_objects_test {

// Act number i runs the function registered at kActCode + 0x40 i, because the fixture writes these
// same addresses into both act tables in enum order.
constexpr uint32_t kActCode = 0x1FC000;  // the test's acts, 0x40 apart
// runs() reads this log back and sets the count to 0, so each call returns only the acts run since
// the previous call.
constexpr uint32_t kLog = 0x1A00000;     // count, then (work index, act time) per act run
constexpr uint32_t kParam = 0x1A10000;

// The values double as act numbers and as positions in kActs and in the act tables, so a work in
// act kBreed (3) runs Breed.
enum act : uint16_t { kRecord, kDelete, kMakeOne, kBreed };

// Record index relative to the pool's base: a work at kCockpit + 2 * CharacterWork::bytes gives 2.
uint32_t index_of(uint32_t w) { return (w - battle_kit::kCockpit) / CharacterWork::bytes; }

// Appends entry n at kLog + 4 + 8 n and only then raises the count, so entries stay contiguous;
// the act time is the value the act sees, 0 on a work's first pass.
void log_run(Core& c, uint32_t w) {
  const uint32_t n = c.ld_u32(kLog);
  c.st_u32(kLog + 4 + 8 * n, index_of(w));
  c.st_u32(kLog + 8 + 8 * n, uint32_t(c.ld(w, CharacterWork::acttime)));
  c.st_u32(kLog, n + 1);
}
void Record(Core& c, uint32_t w) { log_run(c, w); }
void Delete(Core& c, uint32_t w) {
  log_run(c, w);
  // Only flags the work; the pass then drops STATUS_ALIVE, so the work is neither run nor drawn
  // again.
  c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | STATUS_DELETE);
}
// Makes one recording work, once.
void MakeOne(Core& c, uint32_t w) {
  log_run(c, w);
  // Creating only at act time 0 makes one work in all; with no parameter block the new work starts
  // in act 0, kRecord, and only logs.
  if (c.ld(w, CharacterWork::acttime) == 0) CpObjCreate(c, w, IDNO_WIN_MARK, 0);
}
// Makes another of its kind and goes: each one made at the lowest free record.
void Breed(Core& c, uint32_t w) {
  // Its own record stays taken until the pass frees it after the act, so the copy lands at a free
  // record elsewhere; each pass that finds a new work restarts, until the trap after 16 restarts.
  c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | STATUS_DELETE);
  // Without EFFECT_ACT the copy would start in act 0 (kRecord) and the chain would end.
  c.st(kParam, EffectCreateParam::flags, int32_t(EFFECT_ACT));
  c.st(kParam, EffectCreateParam::act, uint16_t(kBreed));
  CpObjCreate(c, w, IDNO_WIN_MARK, kParam);
}
// The order must match the enum, because the fixture fills the act tables by position.
const core_fn_def kActs[] = {CORE_FN_AS(ActFn, Record, kActCode), CORE_FN_AS(ActFn, Delete, kActCode + 0x40),
                             CORE_FN_AS(ActFn, MakeOne, kActCode + 0x80), CORE_FN_AS(ActFn, Breed, kActCode + 0xC0)};

// Registers the test acts, points the act tables for idno 126 and 127 at them, and zeroes the
// status of all 16 records so the pool starts empty.
struct cockpit : battle_kit::fight {
  cockpit() {
    for (const core_fn_def& d : kActs) t.register_fn(d);
    const uint32_t marks = t.place(brc_sym_ActTb_126);
    const uint32_t after = t.place(brc_sym_ActTb_127);
    for (uint32_t i = 0; i < 4; ++i) {
      c.st_u32(marks + 4 * i, kActCode + 0x40 * i);
      c.st_u32(after + 4 * i, kActCode + 0x40 * i);
    }
    // Sixteen records: the pool size, which is why the seventeenth create returns 0.
    for (uint32_t i = 0; i < 16; ++i) c.st(pool_work(battle_kit::kCockpit, i), CharacterWork::status, 0u);
  }
  uint32_t at(uint32_t i) { return pool_work(battle_kit::kCockpit, i); }
  // A live work at record i in act a.
  uint32_t put(uint32_t i, act a, uint16_t idno = IDNO_WIN_MARK) {
    const uint32_t w = at(i);
    // Alive and visible is what the pass needs to run a work; the next test shows that visible
    // alone is skipped.
    battle_kit::put_kind(c, w, idno, 0, 0, STATUS_ALIVE | STATUS_VISIBLE);
    // -1 means no pending act; any other value replaces the act before the act function runs.
    c.st(w, CharacterWork::nextact, -1);
    c.st(w, CharacterWork::actno, uint16_t(a));
    return w;
  }
  std::vector<std::pair<uint32_t, uint32_t>> runs() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t n = 0; n < c.ld_u32(kLog); ++n) out.push_back({c.ld_u32(kLog + 4 + 8 * n), c.ld_u32(kLog + 8 + 8 * n)});
    c.st_u32(kLog, 0);
    return out;
  }
};

TEST(CockpitObjects, CreateTakesTheFirstFreeWorkUntilThePoolIsFull) {
  cockpit f;
  f.put(0, kRecord);
  // EFFECT_ACT and EFFECT_ACTWORK make the create take the act and the act variable from the
  // parameter block.
  f.c.st(kParam, EffectCreateParam::flags, int32_t(EFFECT_ACT | EFFECT_ACTWORK));
  f.c.st(kParam, EffectCreateParam::act, uint16_t(kDelete));
  f.c.st(kParam, EffectCreateParam::actwork, int16_t(-3));
  const uint32_t w = CpObjCreate(f.c, f.at(0), IDNO_WIN_MARK, kParam);
  // Record 0 is already live, so the first free record is 1.
  ASSERT_EQ(w, f.at(1));
  auto r = f.c.record<CharacterWork>(w);
  EXPECT_EQ(r.ld(CharacterWork::parent), f.at(0));
  EXPECT_EQ(r.ld(CharacterWork::status) & (STATUS_ALIVE | STATUS_VISIBLE), STATUS_ALIVE | STATUS_VISIBLE);
  EXPECT_EQ(r.ld(CharacterWork::actno), kDelete);
  EXPECT_EQ(r.ld(CharacterWork::actwork), -3);
  EXPECT_EQ(r.ld(CharacterWork::priority), PRIORITY_COCKPIT - 2) << "trunc(260 - 1.1)";
  EXPECT_EQ(r.ld(CharacterWork::alpha), 255);
  EXPECT_NE(r.ld(CharacterWork::animestate) & ANIME_NEW_ACT, 0);
  // Flags 0: act 0 as the work was set up, the act variable left; the after-fight object invisible.
  f.c.st(kParam, EffectCreateParam::flags, 0);
  // A maker of 0 leaves the parent at 0; idno 127 starts at alpha 0.
  const uint32_t after = CpObjCreate(f.c, 0, 127, kParam);
  ASSERT_EQ(after, f.at(2));
  EXPECT_EQ(f.c.ld(after, CharacterWork::actno), 0);
  EXPECT_EQ(f.c.ld(after, CharacterWork::actwork), 0);
  EXPECT_EQ(f.c.ld(after, CharacterWork::alpha), 0);
  EXPECT_EQ(f.c.ld(after, CharacterWork::parent), 0u);
  // Records 3 to 15 fill in ascending order.
  for (uint32_t i = 3; i < 16; ++i) EXPECT_EQ(CpObjCreate(f.c, 0, IDNO_WIN_MARK, 0), f.at(i)) << i;
  EXPECT_EQ(CpObjCreate(f.c, 0, IDNO_WIN_MARK, 0), 0u) << "the seventeenth";
}

TEST(CockpitObjects, ThePassRunsEachWorkOnceAndMovesIt) {
  cockpit f;
  const uint32_t a = f.put(3, kRecord);
  f.c.st(a, CharacterWork::xspeed, 250);
  f.c.st(a, CharacterWork::posx, 1000);
  const uint32_t b = f.put(7, kDelete, 127);
  // The pending kRecord replaces kDelete before the act runs, so b logs instead of deleting itself
  // and survives both passes.
  f.c.st(b, CharacterWork::nextact, int32_t(kRecord));  // the pending act first
  f.put(9, kRecord);
  f.c.st(f.at(9), CharacterWork::status, STATUS_VISIBLE);  // not in use
  CpObjExecute(f.c);
  EXPECT_EQ(f.runs(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 0}, {7, 0}}));
  // x speed 250 is added once per pass: 1000, then 1250, then 1500.
  EXPECT_EQ(f.c.ld(a, CharacterWork::posx), 1250);
  EXPECT_EQ(f.c.ld(b, CharacterWork::nextact), -1);
  EXPECT_EQ(f.c.ld(b, CharacterWork::actno), kRecord);
  // The act timer advances after the act, so the second pass logs 1.
  EXPECT_EQ(f.c.ld(a, CharacterWork::acttime), 1);
  EXPECT_EQ(f.c.ld(a, CharacterWork::status) & STATUS_RUN, 0u) << "cleared for the next field";
  CpObjExecute(f.c);
  EXPECT_EQ(f.runs(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 1}, {7, 1}}));
  EXPECT_EQ(f.c.ld(a, CharacterWork::posx), 1500);
}

TEST(CockpitObjects, AWorkMadeBelowItsMakerRunsInASecondRound) {
  using runs = std::vector<std::pair<uint32_t, uint32_t>>;
  struct Case {
    // With free_at 2 the new work sits below its maker, record 5, which the first round has
    // already passed, so it runs after record 9 in a restart; at 9 the same round reaches it.
    uint32_t free_at;  // the one free record below 10, where record 5's act makes its work
    runs expected;
  };
  const Case cases[] = {
      {2, {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {2, 0}}},
      {9, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
  };
  for (const Case& k : cases) {
    cockpit f;
    for (uint32_t i = 0; i < 10; ++i)
      if (i != k.free_at) f.put(i, i == 5 ? kMakeOne : kRecord);
    if (k.free_at == 2) f.put(9, kRecord);
    CpObjExecute(f.c);
    EXPECT_EQ(f.runs(), k.expected) << k.free_at;
  }
}

TEST(CockpitObjects, ADeletedWorkIsFreedAfterItsActUndrawn) {
  cockpit f;
  const uint32_t w = f.put(4, kDelete);
  CpObjExecute(f.c);
  // The act runs and logs once; the same pass then clears STATUS_ALIVE, so the next pass logs
  // nothing.
  EXPECT_EQ(f.runs(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 0}}));
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_ALIVE, 0u);
  CpObjExecute(f.c);
  EXPECT_TRUE(f.runs().empty());
}

TEST(CockpitObjects, APassThatNeverEndsTraps) {
  cockpit f;
  f.put(2, kBreed);
  // The trap message names the idno and the act of a still-new work.
  const std::string what = brc_test::trap_what([&] { CpObjExecute(f.c); });
  EXPECT_NE(what.find("CpObjExecute: still new cockpit objects after 16 restarts"), std::string::npos) << what;
  EXPECT_NE(what.find("(idno 126) in act 3"), std::string::npos) << what;
}

}  // namespace cockpit_objects_test
