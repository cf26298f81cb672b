// MY's specials and supers through the characters' kit: the dive's redirections from the speed
// table, the counted super's power text and finishing repeats, the supers' hit and miss endings, the
// dolphin moves' callbacks and contact mark, the return's dolphin and splash, and the chains of the
// other acts.
#include <gtest/gtest.h>

#include "game/battle/anime.h"
#include "game/battle/rows/round.h"
#include "game/chars/char_kit.h"
#include "game/chars/my.h"
#include "game/chars/rows/my.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/system/libc.h"

namespace my_specials_test {

using char_kit::char_fight;

constexpr uint32_t kHighSlash = 0x8;
constexpr uint32_t kAttackHit = 0x80000;

// The acts MY's specials lead to that other modules give: a plain pose stands in for each.
void MYTest_Pose(Core& c, uint32_t w) { SetChangeFrameAnimeSameActno(c, w); }
const core_fn_def kTestFns[] = {CORE_FN_AS(ActFn, MYTest_Pose, 0)};

// MY on side 0 with every special act at its number, the kind 68 dolphin's acts by number, and the
// dive speeds of code d: x 100 d + 10, y -50 d.
struct my_fight : char_fight {
  std::vector<core_fn_def> fns;
  uint32_t speeds = 0;
  explicit my_fight(uint8_t kind = 0) {
    fns.assign(brc_fns_my_specials.begin(), brc_fns_my_specials.end());
    fns.insert(fns.end(), brc_fns_my_objects.begin(), brc_fns_my_objects.end());
    fns.insert(fns.end(), brc_fns_my_checks.begin(), brc_fns_my_checks.end());  // the procedures the acts plant
    fns.insert(fns.end(), std::begin(kTestFns), std::end(kTestFns));
    as_character(0, CHR_MY, kind, 0, {"MY", fns, -1, t.place(brc_sym_MYActionTable)});
    acts(0, {{0, "MYTest_Pose"},         {1, "MYTest_Pose"},          {21, "MYTest_Pose"},
             {0x67, "MYAct_Hissatu2_1a"}, {0x68, "MYAct_Hissatu2_1b"}, {0x69, "MYAct_Hissatu2_1c"},
             {0x74, "MYAct_Hissatu2_1d"}, {0x75, "MYAct_Hissatu2_Land"}, {0x99, "MYAct_Hissatu2_2a"},
             {0x6F, "MYAct_Hissatu3_1"},  {0x70, "MYAct_Hissatu3_2"},  {0x71, "MYAct_Hissatu3_3"},
             {0xB3, "MYAct_Hissatu3x_1"}, {0xB4, "MYAct_Hissatu3x_2"}, {0xB5, "MYAct_Hissatu3x_3"},
             {0xB6, "MYAct_Hissatu3x_4"}, {0x72, "MYAct_Hissatu4_1"},  {0x83, "MYAct_Hissatu5_1"},
             {0x84, "MYAct_Hissatu5_2"},  {0x85, "MYAct_Hissatu5H_1"}, {0x86, "MYAct_Hissatu5H_2"},
             {0x7E, "MYAct_Hissatu6_1"},  {0x7F, "MYAct_Hissatu6_2"},  {0x81, "MYAct_Hissatu6H_1"},
             {0x82, "MYAct_Hissatu6H_2"}, {0x80, "MYAct_HissatuIruka_modori"},
             {0x73, "MYAct_HissatuIruka_modori2"}, {0x87, "MYAct_Kakusei_1"}, {0x88, "MYAct_Kakusei_2"},
             {0xB7, "MYAct_HissatuEX1_Start"}, {0xB8, "MYAct_HissatuEX1_Sky"}, {0xB9, "MYAct_HissatuEX2_Start"},
             {0xBA, "MYAct_HissatuEX2_Sky"}, {0xBB, "MYAct_HissatuEXx_End"}, {0xBC, "MYAct_HissatuEX1H_Start"},
             {0xBD, "MYAct_HissatuEX1H_Sky"}, {0xBE, "MYAct_HissatuEX2H_Start"}, {0xBF, "MYAct_HissatuEX2H_Sky"},
             {0xC0, "MYAct_HissatuEXxH_End"}});
    kind_acts(brc_sym_ActTb_68, {{0, "MYTest_Pose"}, {3, "MYTest_Pose"}, {4, "MYTest_Pose"}, {5, "MYTest_Pose"}});
    speeds = t.place(brc_sym_MYDiveSpeeds);
    for (int32_t d = 0; d <= 8; ++d) {
      c.st_u32(speeds + 8u * uint32_t(d), uint32_t(100 * d + 10));
      c.st_u32(speeds + 8u * uint32_t(d) + 4, uint32_t(-50 * d));
    }
  }
  uint32_t me() const { return player(0); }
  void dive_state(int16_t code, uint8_t left) {
    c.st(data(0), PlayerData::chr_word, code);
    c.st(data(0), PlayerData::chr_byte, left);
  }
  // Where the act stood after each field, and the act numbers seen in order (repeats of an act
  // counted where it restarted).
  static std::vector<int64_t> act_runs(const char_kit::trace& tr) {
    std::vector<int64_t> out;
    const auto acts = tr["act"], times = tr["acttime"];
    for (size_t k = 0; k < acts.size(); ++k)
      if (k == 0 || acts[k] != acts[k - 1] || times[k] <= times[k - 1]) out.push_back(acts[k]);
    return out;
  }
};

TEST(MYSpecials, EveryActIsRegisteredAsAnActAndTheDrawerPlainly) {
  for (const char* name : {"MYAct_Hissatu2_1a", "MYAct_Hissatu2_1d", "MYAct_Hissatu3x_1", "MYAct_Hissatu5H_1",
                           "MYAct_HissatuIruka_modori", "MYAct_HissatuEXxH_End", "MYAct_Kakusei_2"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_my_specials, name)) << name;
  EXPECT_EQ(brc_fns_my_specials.size(), 37u) << "36 acts and the power drawer";
  EXPECT_FALSE(char_kit::registered_as<ActFn>(brc_fns_my_specials, "MYHissatu3LevelDraw"));
  EXPECT_TRUE(char_kit::registered_as<void(int32_t, int32_t)>(brc_fns_my_specials, "MYHissatu3LevelDraw"));
}

// A redirection takes its speeds from the table by the direction code, the x speed negated facing
// left, only on the fields whose window bit 0x01 is set; it lowers the redirections left once.
TEST(MYSpecials, TheRedirectionFliesByTheSpeedTableWhileItsWindowIsOpen) {
  struct dive_case {
    uint8_t dir;
    int16_t code;
    int32_t xspeed, yspeed;
  };
  const dive_case cases[] = {{1, 5, 510, -250}, {0, 5, -510, -250}, {1, 1, 110, -50}, {0, 8, -810, -400}};
  for (const dive_case& k : cases) {
    my_fight f;
    f.anime(0, 116, {{20}});
    f.face(0, k.dir);
    f.place(0, 0, -40000);
    f.status(0, STATUS_AIRBORNE);
    f.dive_state(k.code, 2);
    f.enter(0, 0x74);
    f.speed(0, 7, -900);
    f.c.st(f.me(), CharacterWork::gravity, 30);
    const auto tr = f.act_trace(f.me(), 4, {"xspeed", "yspeed", "gravity", "excheck"}, [&](uint32_t n) {
      const uint8_t window[] = {0x00, 0x01, 0x02, 0x01};
      if (n > 0) f.c.st(f.me(), CharacterWork::actflags, window[n]);
      if (n == 2) {  // speeds of its own, which a closed window leaves alone
        f.c.st(f.me(), CharacterWork::xspeed, 7);
        f.c.st(f.me(), CharacterWork::gravity, 30);
      }
    });
    const std::string at = "dir " + std::to_string(k.dir) + " code " + std::to_string(k.code);
    EXPECT_EQ(tr["xspeed"], (std::vector<int64_t>{7, k.xspeed, 7, k.xspeed})) << at;
    EXPECT_EQ(tr["gravity"], (std::vector<int64_t>{30, 0, 30, 0})) << at;
    EXPECT_EQ(tr["yspeed"][1], k.yspeed) << at;
    EXPECT_EQ(tr["yspeed"][3], k.yspeed) << at << ": set again, no gravity added while redirected";
    EXPECT_EQ(tr["excheck"], (std::vector<int64_t>{1, 1, 1, 1})) << at << ": the follow-up stays offered";
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte), 1) << at << ": one redirection used";
  }
}

// The dive from the ground: three redirections, falls at the start animation's end, and any landing
// ends it in 0x75 and then stand.
TEST(MYSpecials, TheDiveFallsAndEndsInItsLandingAct) {
  my_fight f;
  f.anime(0, 103, {{2}});
  f.anime(0, 104, {{2}});
  f.anime(0, 105, {{40}});
  f.anime(0, 117, {{3}});
  f.dive_state(6, 0);
  f.place(0, 0, -3000);
  f.status(0, STATUS_AIRBORNE);
  f.enter(0, 0x67);
  const auto tr = f.act_trace(f.me(), 20, {"act", "acttime", "y", "land"});
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte), 3);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word), 0) << "no direction chosen yet";
  EXPECT_EQ(my_fight::act_runs(tr), (std::vector<int64_t>{0x67, 0x68, 0x69, 0x75, 0}));
  const auto acts = tr["act"];
  const size_t landed = size_t(std::find(acts.begin(), acts.end(), 0x75) - acts.begin());
  ASSERT_LT(landed, acts.size());
  EXPECT_EQ(tr["y"][landed - 1], 0) << "on the ground the field before";
  EXPECT_EQ(tr["land"][landed - 1], 0x75);

  // A redirection that lands ends the dive at once; one that does not returns to the fall.
  my_fight g;
  g.anime(0, 116, {{3}});
  g.anime(0, 105, {{40}});
  g.dive_state(2, 1);
  g.place(0, 0, -30000);
  g.status(0, STATUS_AIRBORNE);
  g.enter(0, 0x74);
  EXPECT_EQ(my_fight::act_runs(g.act_trace(g.me(), 6, {"act", "acttime"})), (std::vector<int64_t>{0x74, 0x69}));
  g.place(0, 0, -100);
  g.speed(0, 0, 300);
  g.enter(0, 0x74);
  EXPECT_EQ(my_fight::act_runs(g.act_trace(g.me(), 3, {"act", "acttime"})), (std::vector<int64_t>{0x74, 0x75}));
}

// The supers' endings: the hit or the miss act at the animation's end, unless an act is pending.
TEST(MYSpecials, TheSuperEndsByItsHitUnlessAnActIsPending) {
  struct end_case {
    uint32_t flags;
    int32_t pending;
    int32_t want;
  };
  const end_case cases[] = {{kAttackHit, -1, 0x70}, {0, -1, 0x71}, {kAttackHit, 0x45, 0x45}};
  for (const end_case& k : cases) {
    my_fight f;
    f.anime(0, 111, {{2}});
    f.enter(0, 0x6F);
    f.c.st(f.me(), CharacterWork::attackflags, k.flags);
    f.step();
    f.step();
    f.c.st(f.me(), CharacterWork::nextact, k.pending);
    MYAct_Hissatu3_1(f.c, f.me());
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::nextact), k.want) << std::hex << k.flags << " " << k.pending;
  }
}

// The counted super on a drawing host: each High Slash press or release counts (up to 24), the power
// shows count / 3 + 1 at the side's corner on every field, and after a hit the repeat act runs
// count / 3 times.
struct MYCountedSuper : ::testing::Test {
  my_fight f{KIND_EX};
  void SetUp() override {
    draw_kit::module_data(f.c);
    f.t.place(brc_sym_ColorState);
    text_kit::credit_font(f.c, 0x1810000, 340);
    brc_test::write_data(f.c, brc_data_my_specials);
    f.anime(0, 179, {{30}});
    for (int16_t n : {180, 181, 182}) f.anime(0, n, {{2}});
  }
  // Runs the super with `presses` High Slash presses and releases, a hit, and its ending; answers
  // the acts in order and the text of the first and the last field of the counting act.
  struct seen {
    std::vector<int64_t> runs;
    std::vector<text_kit::line> first, counted;
  };
  seen run(int32_t presses) {
    seen out;
    f.enter(0, 0xB3);
    for (uint32_t k = 0; k < 70; ++k) {
      SpriteInit(f.c);
      const bool press = int32_t(k) < presses;
      const uint32_t side = f.c.ld(f.me(), CharacterWork::side);  // the keys the work reads
      f.buttons(side, press && k % 2 == 0 ? kHighSlash : 0, 0, press && k % 2 == 1 ? kHighSlash : 0);
      if (k == 29) f.c.st(f.me(), CharacterWork::attackflags, kAttackHit);
      const auto tr = f.act_trace(f.me(), 1, {"act", "acttime"});
      if (out.runs.empty() || tr["act"][0] != out.runs.back() || tr["acttime"][0] == 1) out.runs.push_back(tr["act"][0]);
      if (k == 0) out.first = text_kit::credit_lines(f.c);
      if (k == 29) out.counted = text_kit::credit_lines(f.c);
    }
    return out;
  }
};

TEST_F(MYCountedSuper, NoPressShowsPowerOneAndEndsAtOnce) {
  const seen s = run(0);
  EXPECT_EQ(s.first, (std::vector<text_kit::line>{{"POWER 1", 42, 420}}));
  EXPECT_EQ(s.counted, (std::vector<text_kit::line>{{"POWER 1", 42, 420}}));
  EXPECT_EQ(s.runs, (std::vector<int64_t>{0xB3, 0xB4, 0xB6, 0}));
}

TEST_F(MYCountedSuper, TwentyFourOrMorePressesShowPowerNineAndRepeatEightTimes) {
  f.c.st(f.me(), CharacterWork::side, uint8_t(1));  // the power shows at side 1's corner
  const seen s = run(28);
  EXPECT_EQ(s.first, (std::vector<text_kit::line>{{"POWER 1", 502, 420}})) << "one press: still power 1";
  EXPECT_EQ(s.counted, (std::vector<text_kit::line>{{"POWER 9", 502, 420}}));
  std::vector<int64_t> want = {0xB3, 0xB4};
  want.insert(want.end(), 8, 0xB5);
  want.insert(want.end(), {0xB6, 0});
  EXPECT_EQ(s.runs, want);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word), 24) << "the count stops at 24";
}

TEST_F(MYCountedSuper, ElevenPressesShowPowerFourAndAMissEndsInTheMissAct) {
  f.anime(0, 179, {{20}});
  f.enter(0, 0xB3);
  for (uint32_t k = 0; k < 11; ++k) {
    f.buttons(0, kHighSlash);
    f.step();
  }
  SpriteInit(f.c);
  f.buttons(0, 0);
  f.step();
  EXPECT_EQ(text_kit::credit_lines(f.c), (std::vector<text_kit::line>{{"POWER 4", 42, 420}}));
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), 11);
  for (uint32_t k = 0; k < 10; ++k) f.step();
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actno), 0x71) << "no hit";

  SpriteInit(f.c);
  MYHissatu3LevelDraw(f.c, 1, 7);
  EXPECT_EQ(text_kit::credit_lines(f.c), (std::vector<text_kit::line>{{"POWER 7", 502, 420}}));
}

// The dolphin moves: the first acts clear the contact mark except the High Slash charge's, the
// flying acts plant their callbacks every field, and each lands in act 21.
TEST(MYSpecials, TheDolphinMovesKeepTheirMarkAndPlantTheirCallbacks) {
  struct move_case {
    int32_t first, second;
    int16_t mark_after;
    bool land_callback;
  };
  const move_case cases[] = {
      {0x83, 0x84, 0, false}, {0x85, 0x86, 9, false}, {0x7E, 0x7F, 0, true}, {0x81, 0x82, 0, true}};
  for (const move_case& k : cases) {
    my_fight f;
    f.c.st(f.me(), CharacterWork::actwork, int16_t(9));
    f.enter(0, k.first);
    f.step();
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), k.mark_after) << std::hex << k.first;
    for (uint32_t n = 0; n < 10 && f.c.ld(f.me(), CharacterWork::actno) != k.second; ++n) f.step();
    ASSERT_EQ(f.c.ld(f.me(), CharacterWork::actno), k.second) << std::hex << k.first;
    const uint32_t pd = f.data(0);
    EXPECT_EQ(f.c.ld(pd, PlayerData::hitcallback), f.addr("MY_InterruptProc"));
    EXPECT_EQ(f.c.ld(pd, PlayerData::on_guard), f.addr("MY_InterruptProc"));
    EXPECT_EQ(f.c.ld(pd, PlayerData::landcallback), k.land_callback ? f.addr("MYHW5_LandInterruptProc") : 0u);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), 21);
  }
}

// The return: the contact mark picks the dolphin's act (and becomes it), 4 leaves none; the return
// lands in 0x73, whose splash depends on the stage and the position.
TEST(MYSpecials, TheReturnLeavesTheDolphinTheMarkNames) {
  struct mark_case {
    int16_t mark;
    int32_t act;  // -1 no dolphin
    int16_t mark_after;
  };
  const mark_case cases[] = {{1, 3, 3}, {2, 4, 4}, {3, 5, 5}, {4, -1, 4}, {0, 0, 0}, {7, 0, 7}};
  for (const mark_case& k : cases) {
    my_fight f;
    f.place(0, 1500, -20000);
    f.status(0, STATUS_AIRBORNE);
    f.c.st(f.me(), CharacterWork::actwork, k.mark);
    f.enter(0, 0x80);
    const auto made = f.spawn_log(2);
    if (k.act < 0) {
      EXPECT_TRUE(made.empty()) << k.mark;
    } else {
      ASSERT_EQ(made.size(), 1u) << k.mark;
      EXPECT_EQ(made[0].field, 0u);
      EXPECT_EQ(made[0].kind, 68);
      EXPECT_EQ(made[0].act, k.act) << k.mark;
      EXPECT_EQ(f.c.ld(made[0].work, CharacterWork::parent), f.me());
    }
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), k.mark_after) << k.mark;
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), 0x73);
  }
}

TEST(MYSpecials, TheReturnsLandingSplashesInTheWaterOfStageThree) {
  struct splash_case {
    int32_t stage, x;
    std::vector<std::pair<uint16_t, uint16_t>> made;  // kind, act
  };
  const splash_case cases[] = {
      {3, -22600, {{129, 1}, {129, 2}}},
      {3, -22599, {{97, 2}}},
      {2, -30000, {{97, 2}}},
  };
  for (const splash_case& k : cases) {
    my_fight f;
    f.c.st_u32(core_addr(f.c, brc_sym_StageNumber), uint32_t(k.stage));
    f.place(0, k.x);
    f.enter(0, 0x73);
    const std::vector<uint32_t> before = f.alive();
    MYAct_HissatuIruka_modori2(f.c, f.me());
    std::vector<std::pair<uint16_t, uint16_t>> got;
    for (uint32_t w : f.alive())
      if (std::find(before.begin(), before.end(), w) == before.end())
        got.push_back({f.c.ld(w, CharacterWork::idno), f.c.ld(w, CharacterWork::actno)});
    EXPECT_EQ(got, k.made) << "stage " << k.stage << " x " << k.x;
    MYAct_HissatuIruka_modori2(f.c, f.me());
    EXPECT_EQ(f.alive().size(), before.size() + k.made.size()) << "on the first field only";
  }
}

// The acts that only chain: each start goes on to its next act at its animation's end, each flight
// lands in its end act, each end act stands or crouches.
TEST(MYSpecials, TheChainsOfTheOtherActs) {
  struct chain_case {
    int32_t act;
    int32_t y;  // below 0: in the air, falling 200 a field
    std::vector<int64_t> runs;
    uint32_t held = 0;  // down keeps the crouch an act ends in
  };
  const chain_case cases[] = {
      {0x99, -20000, {0x99, 0x68, 0x69}}, {0x87, 0, {0x87, 0}},          {0x88, 0, {0x88, 0x80}},
      {0x72, 0, {0x72, 1}, KEY_DOWN},           {0x70, 0, {0x70, 0}},          {0xB7, 0, {0xB7, 0xB8}},
      {0xB9, 0, {0xB9, 0xBA}},            {0xBC, 0, {0xBC, 0xBD}},       {0xBE, 0, {0xBE, 0xBF}},
      {0xB8, -600, {0xB8, 0xBB, 0}},      {0xBA, -600, {0xBA, 0xBB, 0}}, {0xBD, -600, {0xBD, 0xC0, 0}},
      {0xBF, -600, {0xBF, 0xC0, 0}},
  };
  for (const chain_case& k : cases) {
    my_fight f;
    f.anime(0, 136, {{2}});
    f.anime(0, 184, {{60}});
    f.anime(0, 186, {{60}});
    f.anime(0, 189, {{60}});
    f.anime(0, 191, {{60}});
    f.anime(0, 105, {{60}});
    f.anime(0, 128, {{60}});
    if (k.y < 0) {
      f.place(0, 0, k.y);
      f.speed(0, 0, 200);
      f.status(0, STATUS_AIRBORNE);
    }
    f.enter(0, k.act);
    f.keys(0, k.held);
    const auto tr = f.act_trace(f.me(), 14, {"act", "acttime"});
    std::vector<int64_t> runs = my_fight::act_runs(tr);
    runs.resize(std::min(runs.size(), k.runs.size()));
    EXPECT_EQ(runs, k.runs) << std::hex << k.act;
  }
}

}  // namespace my_specials_test
