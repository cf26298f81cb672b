// KR's acts over a fight, field by field through the engine's pass: the mash special's length, the
// drinking follow-up's window, the taunt's throws by act time and facing with its rare draw, the
// round's lock and the hit stop, the second super's rain (also in a replay, the same drop for the same
// act time), and the instant kill's hit, miss and scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "game/battle/player_main.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/chars/kr_kit.h"
#include "game/records/rows/replay.h"

namespace kr_acts_test {

using kr_kit::kr_fight;
using namespace kr_kit;  // the button bits

constexpr uint32_t kAttackHit = 0x80000;

// KR on side 0 in `act` (animation `act` one long frame, so only the act's own rules end it).
struct acts_fight : kr_fight {
  explicit acts_fight(int32_t act) {
    anime(0, int16_t(act), {{255}, {255}});
    enter(0, act);
    c.st(kr(), CharacterWork::nextact, -1);
  }
  // The objects of kind 87 made over n fields, by the act time KR's act had in that field.
  std::vector<std::pair<int32_t, char_kit::spawn>> throws(uint32_t n, const std::function<void(uint32_t)>& before = {}) {
    std::vector<std::pair<int32_t, char_kit::spawn>> out;
    for (uint32_t k = 0; k < n; ++k) {
      if (before) before(k);
      const int32_t t = c.ld(kr(), CharacterWork::acttime);  // the act time the act sees this field
      for (const auto& s : spawn_log(1))
        if (s.kind == KR_KIND) out.push_back({t, s});
    }
    return out;
  }
};

// The mash special asks for its end at act time 16 with no press; a press every field carries it to
// 300.
TEST(KRActs, TheMashLoopRunsOnPresses) {
  for (const bool pressing : {false, true}) {
    acts_fight f(KR_ACT_MASH);
    f.acts_only = true;
    int32_t asked = -1;
    std::vector<int32_t> lengths;
    for (int32_t k = 0; k < 320 && asked < 0; ++k) {
      f.buttons(0, pressing ? kSlash : 0);
      const int32_t t = f.c.ld(f.kr(), CharacterWork::acttime);
      f.step();
      lengths.push_back(f.c.ld(f.data(0), KR_MASH));
      if (f.c.ld(f.kr(), CharacterWork::nextact) == 0x65 || f.c.ld(f.kr(), CharacterWork::actno) == 0x65) asked = t;
    }
    EXPECT_EQ(asked, pressing ? 300 : 16) << pressing;
    EXPECT_EQ(lengths.front(), pressing ? 30 : 16) << "the first field: 16, a press 15 more but 30 ahead at most";
    EXPECT_EQ(lengths.back(), pressing ? 300 : 16);
  }
}

// The pairs of the mash special: every eighth act time, one thrown each way.
TEST(KRActs, TheMashThrowsPairs) {
  acts_fight f(KR_ACT_MASH);
  const auto made = f.throws(17);
  std::vector<int32_t> when;
  for (const auto& [t, s] : made) {
    when.push_back(t);
    EXPECT_EQ(s.act, 3);
  }
  const int32_t first = made.empty() ? -1 : made.front().first;
  EXPECT_EQ(when, (std::vector<int32_t>{first, first, first + 8, first + 8, first + 16, first + 16}));
  EXPECT_EQ(first % 8, 0);
}

// The drinking move takes its follow-up on a new Punch press at act times 9 to 20 only.
TEST(KRActs, TheDrinkingFollowUpsWindow) {
  std::map<int32_t, bool> took;
  for (int32_t at : {8, 9, 20, 21}) {
    acts_fight f(KR_ACT_DRINK);
    f.acts_only = true;
    while (f.c.ld(f.kr(), CharacterWork::acttime) < at) f.step();
    f.buttons(0, kPunch);
    f.step();
    took[at] = f.c.ld(f.kr(), CharacterWork::actno) == KR_ACT_DRINK_ATTACK;
  }
  EXPECT_EQ(took, (std::map<int32_t, bool>{{8, false}, {9, true}, {20, true}, {21, false}}));
}

// The excite taunt throws at act times 6, 18, 30 and 42, acts base + 0, 3, 6, 9 (base 12 facing 0, 27
// facing 1); the second throw is base + 12 when its draw's low four bits are 0.
TEST(KRActs, TheTauntThrowsByActTimeAndFacing) {
  struct taunt_case {
    uint8_t facing;
    uint32_t draw;  // the second throw's draw
    std::vector<int32_t> acts;
  };
  const taunt_case cases[] = {
      {0, 1, {12, 15, 18, 21}},
      {0, 0x1230, {12, 24, 18, 21}},
      {1, 0x1231, {27, 30, 33, 36}},
      {1, 0x10, {27, 39, 33, 36}},
  };
  for (const taunt_case& k : cases) {
    acts_fight f(0x50);
    f.face(0, k.facing);
    std::vector<int32_t> times, acts, steps;
    const auto made = f.throws(50, [&](uint32_t) {
      if (f.c.ld(f.kr(), CharacterWork::acttime) == 17) f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), battle_kit::seed_before(k.draw));
    });
    for (const auto& [t, s] : made) {
      times.push_back(t);
      acts.push_back(s.act);
    }
    EXPECT_EQ(times, (std::vector<int32_t>{6, 18, 30, 42})) << int(k.facing);
    EXPECT_EQ(acts, k.acts) << int(k.facing) << " draw " << k.draw;
  }
}

// The round's lock (set by the first object) leaves a later taunt throwing nothing, the copy marking
// it; hit stop on the first throw's field ends that pass; on a later throw's field it skips that throw
// and its draw.
TEST(KRActs, TheTauntsLockAndHitStop) {
  {
    acts_fight f(0x50);
    f.c.st(f.data(0), PlayerData::chr_byte5, uint8_t(0xFF));
    EXPECT_TRUE(f.throws(50).empty());
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte6), 1);
  }
  // Hit stop, by direct calls at set act times: on the first throw's field the pass ends there; on a
  // later one that throw and its draw are skipped.
  acts_fight f(0x50);
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  std::vector<int32_t> times;
  for (int16_t t = 0; t <= 50; ++t) {
    f.c.st(f.kr(), CharacterWork::acttime, t);
    f.c.st(f.kr(), CharacterWork::hitstop, uint8_t(t == 6 || t == 18 ? 1 : 0));
    const uint32_t before = f.c.ld_u32(seed);
    const std::vector<uint32_t> was = f.alive();
    KRAct_LongHair1(f.c, f.kr());
    if (f.alive().size() > was.size()) times.push_back(t);
    if (t == 18) {
      EXPECT_EQ(f.c.ld_u32(seed), before) << "no draw in hit stop";
    }
  }
  EXPECT_EQ(times, (std::vector<int32_t>{30, 42}));
}

// The second super: 22 drops on act times 64, 68, ..., 148, each act 4 or 5; in replay mode the
// generator starts from the recorded seed and skips by the act time, so a drop depends only on it.
TEST(KRActs, TheSuperRainsTwentyTwoDrops) {
  acts_fight f(0x66);
  f.acts_only = true;
  const auto made = f.throws(160);
  ASSERT_EQ(made.size(), 22u);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].first, int32_t(64 + 4 * i));
    EXPECT_TRUE(made[i].second.act == 4 || made[i].second.act == 5) << made[i].second;
  }
}

// The next draw after the seed word `seed`.
uint32_t next_seed(uint32_t seed) { return seed * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }

TEST(KRActs, TheRainsPlaceAndKindFromTheDraws) {
  // r = draw % 320: up to 70 always act 4, from 154 always 5 (one draw); between them a second draw's
  // bit 2 picks (set: 4).
  for (const uint32_t draw : {70u, 71u, 100u, 153u, 154u, 319u, 320u + 70u, 0xFFFFu}) {
    acts_fight f(0x66);
    f.acts_only = true;
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    const uint32_t before = battle_kit::seed_before(draw);
    std::vector<std::pair<int32_t, char_kit::spawn>> made;
    while (made.empty()) {
      if (f.c.ld(f.kr(), CharacterWork::acttime) == 63) f.c.st_u32(seed, before);
      made = f.throws(1);
    }
    const int32_t r = int32_t(draw % 320);
    const bool between = r > 70 && r < 154;
    const int32_t want = between ? ((next_seed(draw) & 4) != 0 ? 4 : 5) : (r <= 70 ? 4 : 5);
    EXPECT_EQ(made[0].second.act, want) << draw;
    EXPECT_EQ(char_kit::char_fight::seed_steps(before, f.c.ld_u32(seed)), between ? 2 : 1) << draw;
    // KR stands at -10,000 facing +x: the drop is r pixels plus 96 in front.
    EXPECT_EQ(made[0].second.x, -10000 + r * 100 + 9600) << draw;
  }
}

TEST(KRActs, InAReplayTheSameActTimeDropsTheSame) {
  std::vector<char_kit::spawn> runs[2];
  for (int run = 0; run < 2; ++run) {
    acts_fight f(0x66);
    f.acts_only = true;
    f.replaying(0x5151);
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    for (uint32_t k = 0; k < 160; ++k) {
      f.c.st_u32(seed, 0x1000u * (k + 1) * (run + 1));  // a different stream before every field
      for (const auto& [t, s] : f.throws(1)) {
        runs[run].push_back(s);
        // From the recorded seed: the skipped draws, then one or two.
        const int64_t skipped = (t - 60) / 4 + 1;
        const int64_t steps = char_kit::char_fight::seed_steps(0x5151, f.c.ld_u32(seed));
        EXPECT_TRUE(steps == skipped + 1 || steps == skipped + 2) << t << ": " << steps;
      }
    }
    EXPECT_EQ(runs[run].size(), 22u);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// The kill: a hit while the fight runs turns KR to the caught player, makes it invincible for 8 and
// goes on to 0x59; outside referee state 2, or without the hit, the animation's end goes to 0x58.
TEST(KRActs, TheKillsHitAndMiss) {
  struct kill_case {
    const char* what;
    bool hit;
    int32_t referee;
    int32_t next;
    uint8_t facing;
    uint8_t foe_invincible;
  };
  const kill_case cases[] = {
      {"hit while fighting", true, REFEREE_FIGHTING, 0x59, 0, 8},
      {"hit after the decision", true, 3, 0x58, 1, 0},
      {"whiff", false, REFEREE_FIGHTING, 0x58, 1, 0},
  };
  for (const kill_case& k : cases) {
    acts_fight f(0x57);
    f.acts_only = true;
    f.place(1, -20000);  // behind KR, which faces +x
    f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), uint32_t(k.referee));
    f.step();
    f.c.st(f.kr(), CharacterWork::attackflags, k.hit ? kAttackHit : 0u);
    f.c.st(f.kr(), CharacterWork::animestate, uint16_t(f.c.ld(f.kr(), CharacterWork::animestate) | ANIME_FINISHED));
    KRAct_ITIGEKI(f.c, f.kr());
    EXPECT_EQ(f.c.ld(f.kr(), CharacterWork::nextact), k.next) << k.what;
    EXPECT_EQ(f.c.ld(f.kr(), CharacterWork::direction), k.facing) << k.what;
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::invincible), k.foe_invincible) << k.what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2) << k.what;
  }
}

// The scene drops a fall above the caught player at act time 8 and one below it at 68.
TEST(KRActs, TheKillsSceneDropsOnTheCaughtPlayer) {
  acts_fight f(0x59);
  f.acts_only = true;
  f.place(1, 23000);
  const auto made = f.throws(80);
  ASSERT_EQ(made.size() >= 2, true);
  std::vector<std::pair<int32_t, int32_t>> kill_falls;
  for (const auto& [t, s] : made)
    if (s.act == 6 || s.act == 7) kill_falls.push_back({t, s.act});
  EXPECT_EQ(kill_falls, (std::vector<std::pair<int32_t, int32_t>>{{8, 6}, {68, 7}}));
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::invincible) > 0, true);
}

}  // namespace kr_acts_test
