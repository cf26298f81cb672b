// AN's acts through the characters' kit: the chains' next and landing acts, the acts that plant the
// follow-up checks, the two grabs taken through the real collision step, the instant kill's run,
// turn and landing, the win pose's fifteen effects at the frame's points and the idle variation's
// own end test.
#include <gtest/gtest.h>

#include "game/battle/player_colli.h"
#include "game/battle/rows/hits.h"
#include "game/battle/rows/player_colli.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/an_kit.h"

namespace an_acts_test {

using an_kit::an_fight;

void run(an_fight& f, const char* act, uint32_t w = 0) { call_indirect<ActFn>(f.c, f.addr(act), w == 0 ? f.an() : w); }
void start(an_fight& f, int32_t act, const char* name) {
  f.enter(0, act);
  run(f, name);
}
void ended(an_fight& f, uint16_t bits = ANIME_FINISHED) {
  f.c.st(f.an(), CharacterWork::animestate, uint16_t(f.c.ld(f.an(), CharacterWork::animestate) | bits));
}
int32_t next(an_fight& f, uint32_t w = 0) { return f.c.ld(w == 0 ? f.an() : w, CharacterWork::nextact); }

TEST(ANActs, EveryNameIsRegisteredWithItsType) {
  for (const auto& [act, name] : an_kit::acts()) {
    if (name == "AnKitPose") continue;
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_an_acts, name)) << name;
  }
  EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_an_acts, "ANAct_Lose"));
  for (const char* name : {"AN_HW3_HitInterruptProc", "AN_HW8Xc_HitInterruptProc"})
    EXPECT_TRUE(char_kit::registered_as<CheckFn>(brc_fns_an_acts, name)) << name;
  EXPECT_EQ(brc_fns_an_acts.size(), 67u) << "each name once";
  for (const core_fn_def& def : brc_fns_an_objects) EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_an_objects, def.name));
}

// Each chain act, run to its animation's end: the act it names next, the act it lands into (-1:
// none), and the busy mask it writes.
TEST(ANActs, TheChainsNameTheirNextActs) {
  struct chain_case {
    int32_t act;
    const char* name;
    int32_t next;
    int32_t land;
  };
  const chain_case cases[] = {
      {0x5A, "ANAct_HW2", 0, -1},          {0x5D, "ANAct_HW5b", 0, -1},
      {0x93, "ANAct_HW5c_0", 0x30094, -1}, {0x94, "ANAct_HW5c_1", 0x20095, -1},
      {0x95, "ANAct_HW5c_2", 0x30096, -1}, {0x96, "ANAct_HW5c_3", -1, 0x200097},
      {0x97, "ANAct_HW5c_4", 0, -1},       {0x98, "ANAct_HW5d_0", 0x30099, -1},
      {0x99, "ANAct_HW5d_1", 0x2009A, -1}, {0x9A, "ANAct_HW5d_2", 0x3009B, -1},
      {0x9B, "ANAct_HW5d_3", -1, 0x20009C}, {0x9C, "ANAct_HW5d_4", 0, -1},
      {0xB4, "ANAct_HW5Xc_0", 0x300B5, -1}, {0xB5, "ANAct_HW5Xc_1", 0x200B6, -1},
      {0xB6, "ANAct_HW5Xc_2", 0x300B7, -1}, {0xB7, "ANAct_HW5Xc_3", -1, 0x2000B8},
      {0xB8, "ANAct_HW5Xc_4", 0, -1},      {0xAA, "ANAct_HW3_Sub", 0x21009D, -1},
      {0x9D, "ANAct_HW3_Jump", -1, 0x20009F}, {0x9E, "ANAct_HW3_Hold", 0x2000A1, -1},
      {0xA1, "ANAct_HW3_Vart", -1, 0x20009F}, {0x9F, "ANAct_HW3_Land", 0, -1},
      {0xBD, "ANAct_HW8Xc_Sub", 0x2100BE, -1}, {0xBE, "ANAct_HW8Xc_Jump", -1, 0x2000C0},
      {0xBF, "ANAct_HW8Xc_Hold", 0x2000C1, -1}, {0xC1, "ANAct_HW8Xc_Vart", -1, 0x2000C0},
      {0xC0, "ANAct_HW8Xc_Land", 0, -1},    {0x5E, "ANAct_HW4G", 0x3005F, -1},
      {0x5F, "ANAct_HW4S", -1, 0xA7},       {0xA7, "ANAct_HW4Land", 0, -1},
      {0x66, "ANAct_HW6_0", 0x30060, -1},   {0x60, "ANAct_HW6G", -1, 0x20008F},
      {0x8F, "ANAct_HW6Land", 0, -1},       {0x90, "ANAct_HW6Sky_Shot", 0x30091, 0x200092},
      {0x91, "ANAct_HW6Sky_Drop", -1, 0x200092}, {0x92, "ANAct_HW6Sky_Land", 0, -1},
      {0xAC, "ANAct_HW7", 0x300AD, -1},     {0xAD, "ANAct_HW7_Jump", -1, 0x2000AE},
      {0xAE, "ANAct_HW7_Land", 0, -1},      {0xBA, "ANAct_HW8Xa_0", 0x300BB, -1},
      {0xBB, "ANAct_HW8Xa_1", -1, 0xA7},    {0xBC, "ANAct_HW8Xb_0", 0, -1},
      {0x59, "ANAct_SHW1", 0, -1},          {0x6E, "ANAct_ITIGEKI_Land", 0, -1},
      {0x58, "ANAct_EntryA_2", 0, -1},      {0x56, "ANAct_EntryB_2", 0, -1},
  };
  for (const chain_case& k : cases) {
    an_fight f;
    f.c.st(f.an(), CharacterWork::landact, -1);
    start(f, k.act, k.name);
    EXPECT_EQ(next(f), -1) << k.name << ": nothing on its first field";
    EXPECT_EQ(f.c.ld(f.an(), CharacterWork::animeno), k.act) << k.name << " plays the animation of its number";
    EXPECT_EQ(f.c.ld(f.an(), CharacterWork::cancelflags), CANCEL_BUSY) << k.name;
    ended(f);
    run(f, k.name);
    EXPECT_EQ(next(f), k.next) << k.name;
    EXPECT_EQ(f.c.ld(f.an(), CharacterWork::landact), k.land) << k.name;
  }
}

// The first High Slash move marks AN's word on the field its animation marks, and clears the mark.
TEST(ANActs, TheFirstMoveMarksTheWordForTheFlutterer) {
  an_fight f;
  start(f, 0x5B, "ANAct_HW1");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_words.at(0)), 0u);
  f.c.st(f.an(), CharacterWork::actflags, uint8_t(0x3));
  run(f, "ANAct_HW1");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_words.at(0)), AN_MARKED);
  EXPECT_EQ(f.c.ld(f.an(), CharacterWork::actflags), 0x2) << "only bit 0 is cleared";
}

// The chains that take follow-ups plant their check every field and clear the contact code when
// they start.
TEST(ANActs, TheFollowUpActsPlantTheirChecks) {
  const std::pair<const char*, const char*> cases[] = {{"ANAct_HW5", "ANHW5ExCommandCheck"},
                                                       {"ANAct_HW8", "ANHW5ExCommandCheck"},
                                                       {"ANAct_HW8X", "ANHW8XExCommandCheck"}};
  for (const auto& [act, check] : cases) {
    an_fight f;
    f.c.st(f.an(), CharacterWork::stopkind, uint8_t(7));
    start(f, 0x5C, act);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), f.addr(check)) << act;
    EXPECT_EQ(f.c.ld(f.an(), CharacterWork::stopkind), 0) << act;
    f.c.st(f.data(0), PlayerData::ex_check, 0u);
    f.c.st(f.an(), CharacterWork::stopkind, uint8_t(7));
    run(f, act);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), f.addr(check)) << act << ": every field";
    EXPECT_EQ(f.c.ld(f.an(), CharacterWork::stopkind), 7) << act << ": only the first field";
  }
}

// A grab's jump in flight, its hit callback planted; then the collision step with AN's attack landing
// (or guarded) on the opponent.
struct grab_fight : an_fight {
  explicit grab_fight(int32_t act, const char* jump, int16_t opponent = CHR_SL) : an_fight(0, 0, {}, opponent) {
    brc_test::write_data(c, brc_data_player_colli);
    t.place(brc_sym_HitStopTable);
    enter(0, act);
    run(*this, jump);
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(data(s), PlayerData::inertia, 0x1234);
      c.st(data(s), PlayerData::jumpflags, uint8_t(0x3));
      c.st(player(s), CharacterWork::hitstop, uint8_t(9));
    }
  }
  void connect(uint8_t result) {
    c.st(an(), CharacterWork::hitflag, int8_t(result));
    PlayerColliCheck(c, an());
  }
};

TEST(ANActs, AGrabHoldsTheOpponent) {
  struct grab_case {
    int32_t jump_act;
    const char* jump;
    int16_t opponent;
    int32_t hold;
    int32_t held;
  };
  const grab_case cases[] = {
      {0x9D, "ANAct_HW3_Jump", CHR_SL, 0x9E, 0xBF},
      {0x9D, "ANAct_HW3_Jump", CHR_JY, 0x9E, 0xA2},
      {0xBE, "ANAct_HW8Xc_Jump", CHR_ML, 0xBF, 0x9E},
  };
  for (const grab_case& k : cases) {
    grab_fight f(k.jump_act, k.jump, k.opponent);
    f.connect(HIT_RESULT_HIT);
    EXPECT_EQ(f.c.ld(f.an(), CharacterWork::actno), k.hold) << k.jump;
    EXPECT_EQ(next(f, f.foe()), k.held) << k.jump << " against " << k.opponent;
    for (uint32_t s = 0; s < 2; ++s) {
      EXPECT_EQ(f.c.ld(f.player(s), CharacterWork::hitstop), 0) << k.jump << ", side " << s;
      EXPECT_EQ(f.c.ld(f.data(s), PlayerData::inertia), 0) << k.jump << ", side " << s;
      EXPECT_NE(f.c.ld(f.player(s), CharacterWork::status) & STATUS_LOCKED, 0u) << k.jump << ", side " << s;
      EXPECT_EQ(f.c.ld(f.data(s), PlayerData::jumpflags), 0x1) << k.jump << ", side " << s;
    }
  }
}

TEST(ANActs, AGrabKeepsTheOpponentsPendingActAndAGuardedOneJustLands) {
  {
    grab_fight f(0x9D, "ANAct_HW3_Jump");
    f.c.st(f.foe(), CharacterWork::nextact, 0x77);
    f.connect(HIT_RESULT_HIT);
    EXPECT_EQ(next(f, f.foe()), 0x77);
  }
  grab_fight f(0x9D, "ANAct_HW3_Jump");
  f.connect(HIT_RESULT_GUARDED);
  EXPECT_EQ(f.c.ld(f.an(), CharacterWork::actno), 0x9D) << "no hold";
  EXPECT_EQ(f.c.ld(f.an(), CharacterWork::landact), 0x20009F);
  EXPECT_EQ(next(f, f.foe()), -1);
  EXPECT_EQ(f.c.ld(f.an(), CharacterWork::status) & STATUS_LOCKED, 0u);
  EXPECT_EQ(f.c.ld(f.data(1), PlayerData::jumpflags), 0x3);
}

// The screen 640 pixels wide from x -30,000.
struct kill_fight : an_fight {
  static constexpr int32_t kLeft = -30000, kWidth = 64000, kRight = kLeft + kWidth;
  kill_fight() {
    const uint32_t rect = t.place(brc_sym_ScreenRect);
    c.st(rect, ScreenRect::left, kLeft);
    c.st(rect, ScreenRect::width, kWidth);
  }
  int32_t screen_flags() { return c.ld(battle_kit::fight::kScreenWork, ScreenWork::flags); }
};

TEST(ANActs, TheInstantKillSetsItsModeAndRunsOn) {
  kill_fight f;
  start(f, 0x65, "ANAct_ITIGEKI");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  EXPECT_EQ(f.screen_flags() & 0x340, 0x140) << "side 0's screen bits";
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::stateflags) & 0x1000, 0x1000);
  ended(f);
  run(f, "ANAct_ITIGEKI");
  EXPECT_EQ(next(f), 0x63);
}

// The run starts beyond the edge behind AN and ends only once AN is 1,520 pixels past the other.
TEST(ANActs, TheKillsRunEndsOnDistance) {
  struct run_case {
    uint8_t facing;
    int32_t start_x;
    int32_t last_x_held;  // the farthest x at which the run goes on
    int32_t first_x_over;
  };
  const run_case cases[] = {
      {1, kill_fight::kLeft - 32000, kill_fight::kRight + 152000, kill_fight::kRight + 152001},
      {0, kill_fight::kRight + 32000, kill_fight::kLeft - 152000, kill_fight::kLeft - 152001},
  };
  for (const run_case& k : cases) {
    kill_fight f;
    f.face(0, k.facing);
    f.place(0, 0);
    start(f, 0x63, "ANAct_ITIGEKI_Attack");
    EXPECT_EQ(f.c.ld(f.an(), CharacterWork::posx), k.start_x) << int(k.facing);
    EXPECT_EQ(next(f), -1) << int(k.facing);
    ended(f);
    f.place(0, k.last_x_held);
    run(f, "ANAct_ITIGEKI_Attack");
    EXPECT_EQ(next(f), -1) << int(k.facing) << ": the animation's end does not stop the run";
    f.place(0, k.first_x_over);
    run(f, "ANAct_ITIGEKI_Attack");
    EXPECT_EQ(next(f), 0x64) << int(k.facing);
  }
}

// The drop turns AN and puts it beyond the edge it ran out of; it lands once the touch count passes 5.
TEST(ANActs, TheKillsDropTurnsAndLands) {
  for (uint8_t facing : {uint8_t(0), uint8_t(1)}) {
    kill_fight f;
    f.face(0, facing);
    start(f, 0x64, "ANAct_ITIGEKI_Drop");
    EXPECT_EQ(f.c.ld(f.an(), CharacterWork::direction), facing == 1 ? 0 : 1);
    EXPECT_EQ(f.c.ld(f.an(), CharacterWork::posx), facing == 1 ? kill_fight::kRight + 32000 : kill_fight::kLeft - 32000);
    f.c.st(f.data(0), PlayerData::touchtime, uint8_t(5));
    run(f, "ANAct_ITIGEKI_Drop");
    EXPECT_EQ(next(f), -1) << "5 touches";
    f.c.st(f.data(0), PlayerData::touchtime, uint8_t(6));
    run(f, "ANAct_ITIGEKI_Drop");
    EXPECT_EQ(next(f), 0x6E) << "6 touches";
  }
  kill_fight f;
  start(f, 0x64, "ANAct_ITIGEKI_Drop");
  ended(f);
  run(f, "ANAct_ITIGEKI_Drop");
  EXPECT_EQ(next(f), 0x6E) << "the animation's end";
}

// On the marked field: fifteen effects of kind 78 at the frame's points 0..14 (not mirrored for AN
// facing 1), in acts 9..23 with their index as act variable; then the mark is cleared and AN is
// marked airborne.
TEST(ANActs, TheWinPosesFifteenEffects) {
  an_fight f;
  f.face(0, 1);
  f.place(0, -10000, -300);
  start(f, 0x53, "ANAct_WinA");
  std::vector<battle_kit::fight::box> points;
  for (int16_t i = 0; i < 15; ++i)
    points.push_back({int16_t(3 * i - 20), int16_t(-2 * i), 0, 0, battle_kit::fight::kExtraPoint});
  f.boxes(f.an(), points);
  EXPECT_TRUE(f.alive().empty()) << "nothing before the mark";
  f.c.st(f.an(), CharacterWork::actflags, uint8_t(1));
  run(f, "ANAct_WinA");
  const std::vector<uint32_t> made = f.alive();
  ASSERT_EQ(made.size(), 15u);
  for (uint32_t i = 0; i < 15; ++i) {
    const uint32_t w = made[i];
    EXPECT_EQ(f.c.ld(w, CharacterWork::idno), AN_KIND_BF) << i;
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 9 + i) << i;
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), int16_t(i)) << i;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), -10000 + 100 * (3 * int32_t(i) - 20)) << i;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -300 - 200 * int32_t(i)) << i;
  }
  EXPECT_EQ(f.c.ld(f.an(), CharacterWork::actflags), 0);
  EXPECT_NE(f.c.ld(f.an(), CharacterWork::status) & STATUS_AIRBORNE, 0u);
  EXPECT_EQ(f.c.ld(f.an(), CharacterWork::status) & STATUS_DEMO_END, 0u);
  ended(f);
  run(f, "ANAct_WinA");
  EXPECT_EQ(f.alive().size(), 15u) << "the mark is spent";
  EXPECT_NE(f.c.ld(f.an(), CharacterWork::status) & STATUS_DEMO_END, 0u);
}

// The idle variation writes its own mask, clears the second crouch bit, and stands on the animation's
// end flag 0x40 alone.
TEST(ANActs, TheIdleVariationStandsOnItsOwnEndFlag) {
  an_fight f;
  f.status(0, STATUS_CROUCH_TOO);
  start(f, 0x52, "ANAct_Stand3");
  EXPECT_EQ(f.c.ld(f.an(), CharacterWork::cancelflags), 0x101u);
  EXPECT_EQ(f.c.ld(f.an(), CharacterWork::status) & STATUS_CROUCH_TOO, 0u);
  ended(f, ANIME_FINISHED | ANIME_WRAPS);
  run(f, "ANAct_Stand3");
  EXPECT_EQ(next(f), -1) << "0x88 is not its end";
  ended(f, ANIME_ENDS);
  run(f, "ANAct_Stand3");
  EXPECT_EQ(next(f), 0);
}

}  // namespace an_acts_test
