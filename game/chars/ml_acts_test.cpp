// ML's acts through the characters' kit: the mash charge's end by its presses, the direction
// recording with its sound, the instant kill's wait and return, the guarded dive, the ride's exits,
// the entries, and the super jump's sparkles with their random acts.
#include <gtest/gtest.h>

#include "game/chars/ml_kit.h"
#include "game/records/rows/replay.h"

namespace ml_acts_test {

using ml_kit::ml_fight;
using namespace ml_kit;  // the button bits

constexpr uint32_t kUp = 0x1000, kForward = 0x2000, kDown = 0x4000, kBack = 0x8000;

TEST(MLActs, EveryActIsRegisteredWithItsType) {
  const auto fns = ml_kit::functions();
  for (const auto& [act, name] : ml_kit::acts()) EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  for (const char* name : {"MLAct_Lose"}) EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  EXPECT_TRUE(char_kit::registered_as<OnDamageFn>(fns, "MLAct_EntryC_Damage"));
}

// The mash move: presses in its start act (by field) and in the loop (by the loop's acttime); the
// acttime of the loop at which it names its end.
TEST(MLActs, TheMashChargeEndsByItsPresses) {
  struct charge_case {
    const char* what;
    std::vector<uint32_t> start_presses;  // fields of the start act (0 its first)
    std::vector<int32_t> loop_presses;    // -1: every field
    int32_t end;
  };
  const charge_case cases[] = {
      {"bare", {}, {}, 16},
      {"a press on the start's first field counts nothing", {0}, {}, 16},
      {"one press in the start", {1}, {}, 26},
      {"two: 36 cut to 30 ahead on the loop's first field", {1, 2}, {}, 30},
      {"one loop press", {}, {5}, 21},
      {"three start presses then one in the loop", {1, 2, 3}, {0}, 30},
      {"a press every loop field stops at 120", {}, {-1}, 120},
  };
  for (const charge_case& k : cases) {
    ml_fight f;
    f.acts_only = true;
    f.anime(0, 0x5F, {{4}});
    f.anime(0, ML_ACT_HW2_LOOP, {{250}});
    const uint32_t w = f.player(0);
    f.enter(0, 0x5F);
    int32_t end = -1;
    for (uint32_t field = 0; field < 200 && end < 0; ++field) {
      const bool in_loop = f.c.ld(w, CharacterWork::actno) == ML_ACT_HW2_LOOP ||
                           f.c.ld(w, CharacterWork::nextact) == ML_ACT_HW2_LOOP;
      const int32_t loop_time = f.c.ld(w, CharacterWork::nextact) == ML_ACT_HW2_LOOP ? 0 : f.c.ld(w, CharacterWork::acttime);
      bool press = false;
      if (!in_loop) for (uint32_t p : k.start_presses) press = press || p == field;
      else for (int32_t p : k.loop_presses) press = press || p == -1 || p == loop_time;
      f.keys(0, 0, press ? kSlash : 0);
      const int16_t t = f.c.ld(w, CharacterWork::acttime);
      f.step();
      if (f.c.ld(w, CharacterWork::actno) == ML_ACT_HW2_LOOP && f.c.ld(w, CharacterWork::nextact) == 0x63) end = t;
    }
    EXPECT_EQ(end, k.end) << k.what;
    EXPECT_LE(f.c.ld(f.data(0), ML_CHARGE), 120) << k.what;
  }
}

// HW5H (Slash or High Slash) and HW7BW (High Slash only): with the window open, a press stores the
// code of the held directions in the first empty slot with sound 57.
TEST(MLActs, TheRecordingStoresDirectionCodesWithASound) {
  struct held_case {
    uint32_t held;
    uint8_t code;
  };
  const held_case held[] = {{kUp | kForward, 5}, {kUp | kBack, 6}, {kForward | kDown, 7}, {0, 0}, {kBack, 4},
                            {kForward, 3},       {kDown | kBack, 8}, {kUp, 1},          {kDown, 2}};
  for (const held_case& k : held) {
    ml_fight f;
    battle_kit::sound_rig sounds(f.t);
    f.acts_only = true;
    f.anime(0, 0x97, {{60}});
    f.c.st(f.data(0), ML_SLOTS.at(0), uint8_t(9));  // left by an earlier act: the first field clears it
    f.enter(0, 0x97);
    f.step();
    EXPECT_EQ(f.c.ld(f.data(0), ML_SLOTS.at(0)), 0);
    f.c.st(f.player(0), CharacterWork::actflags, uint8_t(1));
    f.keys(0, k.held, kSlash);
    f.step();
    EXPECT_EQ(f.c.ld(f.data(0), ML_SLOTS.at(0)), k.code) << std::hex << k.held;
    EXPECT_EQ(sounds.sent(), k.code != 0 ? std::vector<std::string>{"57"} : std::vector<std::string>{}) << std::hex << k.held;
  }
  struct press_case {
    const char* what;
    uint16_t act;
    uint32_t button;
    uint8_t window;
    bool stores;
  };
  const press_case presses[] = {
      {"HW5H, Slash", 0x97, kSlash, 1, true},          {"HW5H, High Slash", 0x97, kHighSlash, 1, true},
      {"HW5H, window closed", 0x97, kSlash, 0, false}, {"HW5H, Kick", 0x97, kKick, 1, false},
      {"HW7BW, High Slash", 0xA1, kHighSlash, 1, true}, {"HW7BW, Slash", 0xA1, kSlash, 1, false},
  };
  for (const press_case& k : presses) {
    ml_fight f;
    battle_kit::sound_rig sounds(f.t);
    f.acts_only = true;
    f.anime(0, int16_t(k.act), {{60}});
    f.enter(0, k.act);
    f.step();
    // Five presses: four codes fill the slots in order, the fifth stores nothing and is silent.
    const uint32_t dirs[] = {kUp, kDown, kBack, kForward, kUp | kForward};
    for (uint32_t held : dirs) {
      f.c.st(f.player(0), CharacterWork::actflags, k.window);
      f.keys(0, held, k.button);
      f.step();
    }
    const std::vector<uint8_t> want = k.stores ? std::vector<uint8_t>{1, 2, 4, 3} : std::vector<uint8_t>{0, 0, 0, 0};
    std::vector<uint8_t> got;
    for (uint32_t s = 0; s < 4; ++s) got.push_back(f.c.ld(f.data(0), ML_SLOTS.at(s)));
    EXPECT_EQ(got, want) << k.what;
    EXPECT_EQ(sounds.sent().size(), k.stores ? 4u : 0u) << k.what;
  }
}

// The kill returns through 0x72 once 90 fields have passed and nothing cleared its mark in the field
// before; a kill that hit returns through 0x70 with 255 fields of invincibility.
TEST(MLActs, TheInstantKillWaitsForItsHitter) {
  struct kill_case {
    bool hit;
    int32_t held_until;  // the hitter clears the mark before each field up to this one
    size_t returns;      // the field that names the return
    int32_t next;
  };
  const kill_case cases[] = {{false, -1, 90, 0x72}, {false, 99, 100, 0x72}, {true, -1, 90, 0x70}};
  for (const kill_case& k : cases) {
    ml_fight f(0, {false, 0, 1});
    f.acts_only = true;
    f.anime(0, ML_ACT_ITIGEKI, {{250}});
    const uint32_t w = f.player(0);
    f.enter(0, ML_ACT_ITIGEKI);
    const char_kit::trace tr = f.act_trace(w, 101, {"next", "actvar"}, [&](uint32_t field) {
      if (int32_t(field) <= k.held_until) f.c.st(w, CharacterWork::actflags, uint8_t(0));
      if (k.hit && field == 50) f.c.st(w, CharacterWork::attackflags, f.c.ld(w, CharacterWork::attackflags) | 0x80000);
    });
    const auto next = tr["next"];
    const size_t named = size_t(std::find(next.begin(), next.end(), k.next) - next.begin());
    EXPECT_EQ(named, k.returns) << k.held_until;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::invincible), k.hit ? 255 : 0);
    EXPECT_EQ(tr["actvar"][0], 1) << "the act sets its mark every field";
  }
}

TEST(MLActs, AGuardedDiveNamesItsSecondHalfAtOnce) {
  for (uint32_t flags : {0x1000u, 0x81000u, 0u}) {
    ml_fight f;
    f.acts_only = true;
    f.anime(0, 0x57, {{60}});
    const uint32_t w = f.player(0);
    f.place(0, 0, -9000);
    f.status(0, STATUS_AIRBORNE);
    f.c.st(w, CharacterWork::stopkind, uint8_t(3));
    f.enter(0, 0x57);
    const char_kit::trace tr = f.act_trace(w, 3, {"next", "land"}, [&](uint32_t field) {
      if (field == 2) f.c.st(w, CharacterWork::attackflags, f.c.ld(w, CharacterWork::attackflags) | flags);
    });
    EXPECT_EQ(tr["land"][0], 0x58);
    EXPECT_EQ(tr["next"][1], -1);
    EXPECT_EQ(tr["next"][2], flags == 0x1000u ? 0x58 : -1) << std::hex << flags;
    EXPECT_EQ(f.c.ld(w, CharacterWork::stopkind), 0) << "the first field clears the last hit";
  }
}

TEST(MLActs, TheRideEndsOnContactAtAWallOrAfterElevenFieldsOfPushing) {
  struct ride_case {
    const char* what;
    uint32_t flags, status;
    uint8_t window, dir, touch;
    int32_t x;
    bool ends;
  };
  const ride_case cases[] = {
      {"contact", 0x1000, 0, 0, 1, 0, 0, true},
      {"wall, facing 1, at -19,999", 0, STATUS_EDGE, 1, 1, 0, -19999, true},
      {"wall, facing 1, at -20,000", 0, STATUS_EDGE, 1, 1, 0, -20000, false},
      {"wall, facing 0, at 19,999", 0, STATUS_EDGE, 1, 0, 0, 19999, true},
      {"wall, facing 0, at 20,000", 0, STATUS_EDGE, 1, 0, 0, 20000, false},
      {"the other wall bit", 0, 0x2000, 1, 1, 0, 0, true},
      {"wall, window shut", 0, STATUS_EDGE, 0, 1, 0, 0, false},
      {"pushed 11 fields", 0, 0, 0, 1, 11, 0, true},
      {"pushed 10 fields", 0, 0, 0, 1, 10, 0, false},
  };
  for (const ride_case& k : cases) {
    ml_fight f;
    f.acts_only = true;
    f.anime(0, 0x75, {{60}});
    const uint32_t w = f.player(0);
    f.c.st(f.data(0), PlayerData::touchtime, uint8_t(30));
    f.enter(0, 0x75);
    const char_kit::trace tr = f.act_trace(w, 2, {"next"}, [&](uint32_t field) {
      if (field == 0) return;
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::touchtime), 0) << k.what << ": cleared on the first field";
      f.c.st(w, CharacterWork::attackflags, f.c.ld(w, CharacterWork::attackflags) | k.flags);
      f.status(0, k.status);
      f.c.st(w, CharacterWork::actflags, k.window);
      f.face(0, k.dir);
      f.place(0, k.x);
      f.c.st(f.data(0), PlayerData::touchtime, k.touch);
    });
    EXPECT_EQ(tr["next"][0], -1) << k.what;
    EXPECT_EQ(tr["next"][1], k.ends ? 0x76 : -1) << k.what;
  }
}

TEST(MLActs, TheThirdEntryPlacesMLByFacingAndTakesNoDamage) {
  for (uint8_t dir : {uint8_t(0), uint8_t(1)}) {
    ml_fight f;
    f.acts_only = true;
    f.face(0, dir);
    f.place(0, 1234);
    f.enter(0, 0x82);
    f.step();
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::posx), dir != 0 ? -8000 : 8000);
    f.step();
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::posx), dir != 0 ? -8000 : 8000) << "placed on its first field only";
  }
  ml_fight f;
  f.acts_only = true;
  const uint32_t w = f.player(0);
  f.enter(0, 0x84);
  f.step();
  const uint32_t procedure = f.c.ld(f.data(0), PlayerData::damagecallback);
  EXPECT_EQ(procedure, f.addr("MLAct_EntryC_Damage"));
  // The procedure: the guard sparks of a plain attack at the contact (an effect of kind 104, then the
  // guard mark's six works of kind 114), and 1: the hit's damage is skipped.
  f.c.st(w, CharacterWork::damageworks.at(0), f.player(1));
  const auto before = f.alive();
  EXPECT_EQ(call_indirect<OnDamageFn>(f.c, procedure, w, 0u, 0), 1);
  std::vector<uint16_t> made;
  for (uint32_t e : f.alive())
    if (std::find(before.begin(), before.end(), e) == before.end()) {
      made.push_back(f.c.ld(e, CharacterWork::idno));
      EXPECT_EQ(f.c.ld(e, CharacterWork::parent), w);
    }
  EXPECT_EQ(made, (std::vector<uint16_t>{104, 114, 114, 114, 114, 114, 114}));
}

// The super jump puts out three sparkles a field (kind 52, act (seed AND 0xFFFF) mod 3 + 1 from the
// new seed of each step); none in hit stop, where the seed stays; in a replay the seed is taken
// again before each, so all three get the same act.
TEST(MLActs, TheSuperJumpThrowsThreeSparklesAField) {
  struct sparkle_case {
    const char* what;
    uint16_t act;
    bool hitstop, replay;
  };
  const sparkle_case cases[] = {
      {"jump", 0x65, false, false}, {"drop", 0x66, false, false},
      {"hit stop", 0x65, true, false}, {"replay", 0x66, false, true},
  };
  for (const sparkle_case& k : cases) {
    ml_fight f;
    f.acts_only = true;
    f.kind_acts(brc_sym_ActTb_52, {{1, "MLTestObj_Pose"}, {2, "MLTestObj_Pose"}, {3, "MLTestObj_Pose"}});
    f.anime(0, int16_t(k.act), {{60}});
    const uint32_t w = f.player(0);
    f.place(0, 0, -9000);
    f.status(0, STATUS_AIRBORNE);
    f.enter(0, k.act);
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    const uint32_t record = f.t.place(brc_sym_ReplayRecord);
    f.c.st_u32(record, 0x13572468);
    if (k.replay) f.c.st(brc_sym_g_info, GameInfo::mode, f.c.ld(brc_sym_g_info, GameInfo::mode) | GAME_MODE_REPLAY);
    if (k.hitstop) f.c.st(w, CharacterWork::hitstop, uint8_t(5));
    f.c.st_u32(seed, 0x2468ACE1);
    // The acts the Random steps give.
    uint32_t s = k.replay ? 0x13572468u : 0x2468ACE1u;
    std::vector<uint16_t> want;
    for (int i = 0; i < 3 && !k.hitstop; ++i) {
      if (k.replay) s = 0x13572468u;
      s = s * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
      want.push_back(uint16_t((s & 0xFFFF) % 3 + 1));
    }
    std::vector<uint16_t> got;
    for (const char_kit::spawn& e : f.spawn_log(1)) {
      EXPECT_TRUE(e.effect) << k.what;
      EXPECT_EQ(e.kind, ML_KIND_SPARKLE) << k.what;
      EXPECT_EQ(f.c.ld(e.work, CharacterWork::parent), w) << k.what;
      got.push_back(e.act);
    }
    EXPECT_EQ(got, want) << k.what;
    EXPECT_EQ(f.c.ld_u32(seed), k.hitstop ? 0x2468ACE1u : s) << k.what;
    if (k.replay) { EXPECT_TRUE(want[0] == want[1] && want[1] == want[2]); }
  }
}

}  // namespace ml_acts_test
