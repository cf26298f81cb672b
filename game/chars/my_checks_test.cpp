// MY's checks through the real dispatchers: the special rows by kind, with the summon's button and
// the object flag; the computer's command numbers; the taunts against character 14 and the others;
// the two instant-kill records, the missed command throw, the command throw's numbers and the guard
// special; the dive's redirection; the instant kill's throw and the procedures the acts plant.
#include <gtest/gtest.h>

#include "game/battle/player_main.h"
#include "game/battle/rows/player_main.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/rows/throws.h"
#include "game/battle/round.h"
#include "game/battle/throw_damage_acts.h"
#include "game/battle/throws.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/my_kit.h"
#include "game/records/rows/replay.h"

namespace my_checks_test {

using my_kit::my_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace my_kit;    // the button bits

TEST(MYChecks, EveryNameIsRegisteredWithItsType) {
  const auto fns = my_kit::functions();
  const char* const checks[] = {
      "MY_SpecialAttackCheck", "MY_ExciteCommnadCheck", "MY_RespectCommnadCheck", "MY_NoCancelAttackCheck",
      "MY_CommandThrowCheck",  "MY_GuardSpecialAttackCheck", "MYHW2_ExCommandCheck", "MY_ItigekiThrowCheck",
      "MY_InterruptProc",      "MY_InterruptProcEX",     "MYHW5_LandInterruptProc",
  };
  check_kit::expect_registered_as<CheckFn>(fns, checks);
  const char* const acts[] = {
      "MYAct_EntryC_1",   "MYAct_EntryA_1",     "MYAct_EntryB_1",          "MYAct_EntryC_2",
      "MYAct_EntryA_2",   "MYAct_EntryB_2",     "MYAct_WinC",              "MYAct_WinB_1",
      "MYAct_WinB_2",     "MYAct_Lose",         "MYAct_LongHair1",         "MYAct_LongHair2",
      "MYAct_LongHair3",  "MYAct_LongHair4",    "MYAct_LongHair5",         "MYAct_Tokusyu1",
      "MYAct_Tokusyu2",   "MYAct_Throw",        "MYAct_ThrowB",            "MYAct_ThrowB_2",
      "MYAct_ThrowB_Miss", "MYAct_DA1",         "MYAct_OVERKILLMODE",      "MYAct_ITIGEKI",
      "MYAct_ItigekiThrow", "MYAct_ItigekiThrowCatch", "MYAct_ItigekiThrowJump", "SetMYITThrowDamageActNoJump",
  };
  check_kit::expect_registered_as<ActFn>(fns, acts);
  EXPECT_FALSE(char_kit::registered_as<ActFn>(fns, "MY_InterruptProc")) << "a procedure is no act";
}

TEST(MYChecks, TheEnginesEntriesReachMYsChecksAndTable) {
  my_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_MY), f.addr("MY_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_SpecialChecks, CHR_MY), f.addr("MY_SpecialAttackCheck"));
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_MYActionTable) + 4 * MY_ACT_KILL), f.addr("MYAct_ItigekiThrow"));
  // The act-table directory's word for character 3 is a reference to MY's row.
  EXPECT_EQ(check_kit::directory_table(brc_data_my_acts, CHR_MY), "MYActionTable");
}

// One special-check state and what a normal-kind and an EX-kind MY start (0 none).
struct row_case {
  const char* what;
  std::vector<table_of> motions;  // the command tables that match
  uint32_t buttons;
  bool air = false;
  bool object = false;
  int16_t tension = 0;
  uint8_t itigeki = 0;
  std::array<int32_t, 2> want = {};  // kind 0, kind EX
};

TEST(MYChecks, SpecialRowsByKind) {
  const row_case cases[] = {
      {"super", {Hadoux2}, kSlash, false, false, 5000, 0, {0x4080087, 0x4080087}},
      {"super at 4,999", {Hadoux2}, kSlash, false, false, 4999, 0, {0, 0}},
      {"super in instant-kill mode 1", {Hadoux2}, kSlash, false, false, 10000, 1, {0, 0}},
      {"dive", {Syoryu}, kSlash, false, false, 0, 0, {0x2080067, 0x2080067}},
      {"reverse Yoga High Slash", {GyakuYoga}, kHighSlash, false, false, 5000, 0, {0x208006F, 0x20800B3}},
      {"reverse Yoga High Slash at 4,999", {GyakuYoga}, kHighSlash, false, false, 4999, 0, {0, 0}},
      {"reverse Yoga High Slash in mode 1", {GyakuYoga}, kHighSlash, false, false, 10000, 1, {0, 0}},
      {"summon by Punch", {Yoga}, kPunch, false, false, 0, 0, {0x2080072, 0x2080072}},
      {"summon by High Slash", {Yoga}, kHighSlash, false, false, 0, 0, {0x2080072, 0x2080072}},
      {"summon while a figure lives", {Yoga}, kHighSlash, false, true, 0, 0, {0, 0}},
      // The search goes on past a refused summon to the charge rows with the same button.
      {"summon refused, charge Slash", {Yoga, DownTAMEUp}, kSlash, false, true, 0, 0, {0x208007E, 0x20800B9}},
      {"charge up Slash", {DownTAMEUp}, kSlash, false, false, 0, 0, {0x208007E, 0x20800B9}},
      {"charge up High Slash", {DownTAMEUp}, kHighSlash, false, false, 0, 0, {0x2080081, 0x20800BE}},
      {"charge up both: Slash first", {DownTAMEUp}, kSlash | kHighSlash, false, false, 0, 0, {0x208007E, 0x20800B9}},
      {"charge forward Slash", {LeftTAMERight}, kSlash, false, false, 0, 0, {0x2080083, 0x20800B7}},
      {"charge forward High Slash", {LeftTAMERight}, kHighSlash, false, false, 0, 0, {0x2080085, 0x20800BC}},
      {"charge forward both: Slash first", {LeftTAMERight}, kSlash | kHighSlash, false, false, 0, 0,
       {0x2080083, 0x20800B7}},
      {"charge forward Kick", {LeftTAMERight}, kKick, false, false, 0, 0, {0, 0}},
      {"air dive", {Syoryu}, kSlash, true, false, 0, 0, {0x2080099, 0x2080099}},
      {"air: no ground row", {Hadoux2, DownTAMEUp, Yoga}, kSlash, true, false, 5000, 0, {0, 0}},
      {"air dive with High Slash", {Syoryu}, kHighSlash, true, false, 0, 0, {0, 0}},
  };
  my_fight f;
  const uint8_t kinds[] = {0, KIND_EX};
  check_kit::expect_acts_by_kind(f, 0, via::SPECIAL, cases, kinds, [&f](const row_case& k, uint8_t kind) {
    check_kit::special_input(f, check_kit::tables(f.c, k.motions), k.buttons, kind);
    if (k.air) f.status(0, STATUS_AIRBORNE);
    f.c.st(f.data(0), PlayerData::objflags, uint8_t(k.object ? 1 : 0));
    check_kit::gauge(f, k.tension, k.itigeki);
  });
}

// The summon keeps the first of Punch, Kick, Slash and High Slash pressed or released for its figure.
TEST(MYChecks, TheSummonStoresItsButton) {
  struct button_case {
    uint32_t pressed, released;
    int16_t want;
  };
  const button_case cases[] = {
      {kPunch | kKick | kSlash | kHighSlash, 0, 0}, {kKick | kHighSlash, 0, 1}, {kSlash | kHighSlash, 0, 2},
      {kHighSlash, 0, 3}, {0, kSlash, 2}, {kHighSlash, kKick, 1},
  };
  for (const button_case& k : cases) {
    my_fight f;
    f.c.st(f.data(0), PlayerData::chr_word2, int16_t(-7));
    f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_Yoga)});
    f.buttons(0, k.pressed, 0, k.released);
    EXPECT_EQ(f.check(0, via::SPECIAL), (check_result{1, 0x2080072, false, 0})) << k.pressed << "/" << k.released;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word2), k.want) << k.pressed << "/" << k.released;
  }
  // A refused summon leaves the word as it was.
  my_fight f;
  f.c.st(f.data(0), PlayerData::chr_word2, int16_t(-7));
  f.c.st(f.data(0), PlayerData::objflags, uint8_t(1));
  f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_Yoga)});
  f.buttons(0, kKick);
  EXPECT_EQ(f.check(0, via::SPECIAL), kNothing);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word2), -7);
}

TEST(MYChecks, AComputerSidesMotionsAreItsCommandNumbers) {
  struct cpu_case {
    int32_t number;
    uint32_t button;
    int32_t want;
  };
  const cpu_case cases[] = {{4, kSlash, 0x4080087}, {2, kSlash, 0x2080067}, {9, kHighSlash, 0x208006F},
                            {8, kKick, 0x2080072},  {16, kSlash, 0x208007E}, {15, kHighSlash, 0x2080085},
                            {3, kSlash, 0}};
  my_fight f(0, {true, 5000, 0});
  std::vector<std::function<void()>> states;
  for (const cpu_case& k : cases)
    states.push_back([&f, k] {
      f.cpu_command(0, k.number);
      f.buttons(0, k.button);
    });
  const auto got = f.check_rows(0, via::SPECIAL, states);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(got[i].act, cases[i].want != 0 ? cases[i].want : -1) << "command " << cases[i].number;
}

// The taunts: against character 14 the excite taunt is fixed and steps no seed; the respect taunt
// with the first colour starts its act by hand; otherwise the new seed's bit 0 picks.
TEST(MYChecks, TauntsAgainstCharacter14AndTheOthers) {
  struct taunt_case {
    const char* what;
    int16_t opponent;
    via check;
    uint8_t palette;
    uint32_t next_random;  // the generator's next value
    uint32_t attackflags = 0;
    uint8_t hitstop = 0;
    check_result want = {};
    bool seed_steps = true;
  };
  const taunt_case cases[] = {
      {"excite vs 14", CHR_JY, via::EXCITE, 0, 0x1235, 0, 0, {1, 0x2080064, false, 0}, false},
      {"excite vs 14, even", CHR_JY, via::EXCITE, 2, 0x1234, 0, 0, {1, 0x2080064, false, 0}, false},
      {"excite, odd", CHR_KY, via::EXCITE, 0, 0x1235, 0, 0, {1, 0x2080050, false, 0}},
      {"excite, even", CHR_KY, via::EXCITE, 0, 0x1234, 0, 0, {1, 0x20800A9, false, 0}},
      // Started at once: the new act's flags.
      {"respect vs 14, colour 0", CHR_JY, via::RESPECT, 0, 0x1235, 0, 0, {1, 0x2080053, false, 0}, false},
      // The dispatcher answers 1 whatever the check did.
      {"respect vs 14, colour 0, super used", CHR_JY, via::RESPECT, 0, 0x1235, ATTACK_SUPER_TOO_USED, 0,
       {1, -1, false, ATTACK_SUPER_TOO_USED}, false},
      {"respect vs 14, colour 0, hit stop", CHR_JY, via::RESPECT, 0, 0x1235, 0, 3,
       {1, 0x2080053, true, ATTACK_SUPER_USED}, false},
      {"respect vs 14, colour 1, odd", CHR_JY, via::RESPECT, 1, 0x1235, 0, 0, {1, 0x2080051, false, 0}},
      {"respect vs 14, colour 2, even", CHR_JY, via::RESPECT, 2, 0x1234, 0, 0, {1, 0x2080053, false, 0}},
      {"respect, colour 0, odd", CHR_KY, via::RESPECT, 0, 0x1235, 0, 0, {1, 0x2080051, false, 0}},
      {"respect, colour 0, even", CHR_KY, via::RESPECT, 0, 0x1234, 0, 0, {1, 0x2080053, false, 0}},
  };
  for (const taunt_case& k : cases) {
    my_fight f(0, {}, k.opponent);
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    const uint32_t before = battle_kit::seed_before(k.next_random);
    if (k.check == via::RESPECT) f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
    f.buttons(0, kTaunt);
    f.c.st_u32(seed, before);
    f.c.st(brc_sym_g_info, GameInfo::voice.at(0), k.palette);
    f.c.st(f.player(0), CharacterWork::attackflags, k.attackflags);
    f.c.st(f.player(0), CharacterWork::hitstop, k.hitstop);
    EXPECT_EQ(f.check(0, k.check), k.want) << k.what;
    EXPECT_EQ(f.c.ld_u32(seed) != before, k.seed_steps) << k.what;
  }
}

TEST(MYChecks, TauntsTakeTheReplaysSeedFirst) {
  for (int16_t opponent : {CHR_KY, CHR_JY}) {
    my_fight f(0, {}, opponent);
    f.replaying(0x2468);
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    std::vector<int32_t> acts;
    std::vector<uint32_t> seeds;
    for (uint32_t junk : {0x1111u, 0x2222u}) {
      f.c.st_u32(seed, junk);
      f.buttons(0, kTaunt);
      acts.push_back(f.check(0, via::EXCITE).act);
      seeds.push_back(f.c.ld_u32(seed));
    }
    EXPECT_EQ(acts[0], acts[1]) << opponent;
    EXPECT_EQ(seeds[0], seeds[1]) << opponent << ": the recorded seed, whatever stood before";
    EXPECT_NE(seeds[0], 0x1111u) << opponent;
  }
}

// In mode 1 the first record's kill is asked, then the four buttons (the mode act), then the second
// record's kill; each command starts the kill act 0xA2.
TEST(MYChecks, TheTwoInstantKillRecordsAndTheButtonsBetween) {
  my_fight f(0, {false, 0, 1});
  struct kill_case {
    const char* what;
    int32_t first, second;  // each record's motion and button answer
    uint32_t buttons;
    int32_t want;
    std::vector<std::string> asked;
  };
  const std::string m1 = "check2", b1 = "check3", m2 = "check0", b2 = "check1";
  const kill_case cases[] = {
      {"first record", 1, 1, 0, 0x20800A2, {m1, b1}},
      // The second record would kill too, but is never asked.
      {"four buttons before the second record", 0, 1, kPunch | kKick | kSlash | kHighSlash, 0x208006C, {m1}},
      {"second record", 0, 1, 0, 0x20800A2, {m1, m2, b2}},
      {"neither", 0, 0, 0, -1, {m1, m2}},
  };
  for (const kill_case& k : cases) {
    f.itigeki_answers(k.first, 1);
    f.second_answers(k.second, 1);
    f.cpu_command(0, 0);
    f.buttons(0, k.buttons);
    f.c.st_u32(battle_kit::kTestLog, 0);
    const check_result got = f.check(0, via::NO_CANCEL);
    EXPECT_EQ(got.act, k.want) << k.what;
    EXPECT_EQ(got.result, k.want != -1 ? 1 : 0) << k.what;
    std::vector<std::string> asked;
    for (const std::string& call : f.test_calls()) asked.push_back(call.substr(0, call.find('(')));
    EXPECT_EQ(asked, k.asked) << k.what;
    f.c.st(f.player(0), CharacterWork::attackflags, 0u);
  }
}

// The command throw's input: the throw check names 4 on the ground, 15 in the kill's grab window and
// nothing in the catch; a throw not taken is the missed act through the no-cancel check.
TEST(MYChecks, TheCommandThrowItsMissAndTheKillsThrow) {
  my_fight f;
  const uint32_t gyaku = core_addr(f.c, brc_sym_CmdTb_GyakuYoga);
  auto input = [&] { f.pad_motions(0, {gyaku}); f.buttons(0, kKick); };
  auto in_act = [&](int32_t act, uint8_t window) {
    f.c.st(f.player(0), CharacterWork::actno, uint16_t(act));
    f.c.st(f.player(0), CharacterWork::actflags, window);
  };
  const std::vector<std::function<void()>> states = {
      [&] { input(); },
      [&] { f.pad_motions(0, {gyaku}); f.buttons(0, 0, 0, kKick); },  // a release counts too
      [&] { input(); f.status(0, STATUS_AIRBORNE); },
      [&] { f.pad_motions(0, {gyaku}); f.buttons(0, kSlash); },
      [&] { input(); in_act(MY_ACT_KILL, 1); },        // the grab window
      [&] { in_act(MY_ACT_KILL, 1); },                 // no input needed
      [&] { input(); in_act(MY_ACT_KILL, 0); },        // window shut: not the command throw either
      [&] { input(); in_act(MY_ACT_KILL_CATCH, 1); },
  };
  const auto thrown = f.check_rows(0, via::THROW, states);
  const std::vector<int32_t> want_throw = {4, 4, 0, 0, 15, 15, 0, 0};
  for (size_t i = 0; i < thrown.size(); ++i) {
    EXPECT_EQ(thrown[i].result, want_throw[i]) << "state " << i;
    EXPECT_EQ(thrown[i].act, -1) << "the throw check starts nothing";
  }
  const auto missed = f.check_rows(0, via::NO_CANCEL, {
      states[0], states[1], states[2], states[3],
      [&] { input(); f.c.st(f.player(0), CharacterWork::attackflags, ATTACK_SUPER_TOO_USED); },
      [&] { input(); f.c.st(f.player(0), CharacterWork::hitstop, uint8_t(2)); },
  });
  const std::vector<check_result> want_miss = {
      {1, 0x208006B, false, 0}, {1, 0x208006B, false, 0}, kNothing, kNothing,
      {1, -1, false, ATTACK_SUPER_TOO_USED},  // taken, nothing started
      {1, 0x208006B, true, ATTACK_SUPER_USED},
  };
  EXPECT_EQ(missed, want_miss);
}

TEST(MYChecks, TheGuardSpecialNeedsTensionTwoButtonsAndForward) {
  struct guard_case {
    const char* what;
    int16_t tension;
    uint32_t held, pressed;
    bool air = false;
    uint32_t attackflags = 0;
    uint8_t hitstop = 0;
    check_result want = {};
    bool marks = false;  // status bit 0x80 left set (an act started at once starts with its own status)
  };
  const guard_case cases[] = {
      {"forward", 5000, KEY_FORWARD, kPunch | kHighSlash, false, 0, 0, {1, 0x308006A, false, 0}},
      {"down-forward", 5000, KEY_FORWARD | KEY_DOWN, kKick | kSlash, false, 0, 0, {1, 0x308006A, false, 0}},
      {"in hit stop", 5000, KEY_FORWARD, kPunch | kHighSlash, false, 0, 2, {1, 0x308006A, true, ATTACK_SUPER_USED},
       true},
      {"refused: taken all the same", 5000, KEY_FORWARD, kPunch | kHighSlash, false, ATTACK_SUPER_TOO_USED, 0,
       {1, -1, false, ATTACK_SUPER_TOO_USED}, true},
      {"at 4,999", 4999, KEY_FORWARD, kPunch | kHighSlash, false, 0, 0, kNothing},
      {"one button", 5000, KEY_FORWARD, kPunch, false, 0, 0, kNothing},
      {"back", 5000, KEY_BACK, kPunch | kHighSlash, false, 0, 0, kNothing},
      {"in the air", 5000, KEY_FORWARD, kPunch | kHighSlash, true, 0, 0, kNothing},
  };
  my_fight f(0, {true, 0, 0});
  battle_kit::sound_rig sounds(f.t);
  for (const guard_case& k : cases) {
    f.cpu_command(0, 0);
    f.keys(0, k.held, k.pressed);
    f.c.st(f.data(0), PlayerData::tension, k.tension);
    f.status(0, k.air ? STATUS_AIRBORNE : 0, k.air ? STATUS_WIN : STATUS_AIRBORNE | STATUS_WIN);
    f.c.st(f.player(0), CharacterWork::attackflags, k.attackflags);
    f.c.st(f.player(0), CharacterWork::hitstop, k.hitstop);
    f.c.st(f.player(0), CharacterWork::nextact, int32_t(-1));
    EXPECT_EQ(f.check(0, via::GUARD), k.want) << k.what;
    EXPECT_EQ((f.c.ld(f.player(0), CharacterWork::status) & STATUS_WIN) != 0, k.marks) << k.what;
    EXPECT_EQ(sounds.sent(), std::vector<std::string>{}) << k.what << ": no sound";
    f.c.st(f.player(0), CharacterWork::actword, int32_t(0));
  }
}

TEST(MYChecks, TheDirectionCodes) {
  constexpr uint32_t U = KEY_UP, R = KEY_FORWARD, D = KEY_DOWN, L = KEY_BACK;
  const std::pair<uint32_t, int32_t> cases[] = {
      {0, 0},          {U, 1},          {D, 2},          {R, 3},          {L, 4},
      {U | R, 5},      {U | L, 6},      {R | D, 7},      {D | L, 8},      {U | D, 1},
      {R | L, 3},      {U | R | D, 5},  {U | R | L, 5},  {U | L | D, 6},  {R | D | L, 7},
      {U | R | D | L, 5},
      {0x0FFF, 0},  // the buttons are no direction
  };
  for (auto [held, code] : cases) EXPECT_EQ(my_direction_code(held), code) << std::hex << held;
}

// The redirection: a redirection left, the window bit, Slash, a direction; it stores the code and
// starts the plain act 0x74 unless a special or super was started in the act.
TEST(MYChecks, TheDivesRedirection) {
  struct redirect_case {
    const char* what;
    uint8_t left;
    uint8_t window;
    uint32_t held, pressed, released;
    uint32_t attackflags = 0;
    uint8_t hitstop = 0;
    check_result want = {};
    int16_t code = -1;  // the stored code (-1: left as it was)
  };
  constexpr uint32_t U = KEY_UP, R = KEY_FORWARD;
  const redirect_case cases[] = {
      {"up-forward", 3, 0x02, U | R, kSlash, 0, 0, 0, {1, 0x74, false, 0}, 5},
      {"released", 1, 0x03, KEY_DOWN, 0, kSlash, 0, 0, {1, 0x74, false, 0}, 2},
      {"in hit stop", 2, 0x02, U, kSlash, 0, 0, 4, {1, 0x74, true, 0}, 1},
      {"super used: taken, nothing started", 2, 0x02, R, kSlash, 0, ATTACK_SUPER_USED | ATTACK_SUPER_TOO_USED, 0,
       {1, -1, false, ATTACK_SUPER_USED | ATTACK_SUPER_TOO_USED}, 3},
      {"special used", 2, 0x02, R, kSlash, 0, ATTACK_SUPER_USED, 0, {1, -1, false, ATTACK_SUPER_USED}, 3},
      {"none left", 0, 0x02, U | R, kSlash, 0, 0, 0, kNothing, -1},
      {"window shut", 3, 0x01, U | R, kSlash, 0, 0, 0, kNothing, -1},
      {"no Slash", 3, 0x02, U | R, kHighSlash, 0, 0, 0, kNothing, -1},
      {"no direction", 3, 0x02, 0, kSlash, 0, 0, 0, kNothing, -1},
  };
  for (const redirect_case& k : cases) {
    my_fight f;
    f.c.st(f.data(0), PlayerData::ex_check, f.addr("MYHW2_ExCommandCheck"));
    f.c.st(f.data(0), PlayerData::chr_byte, k.left);
    f.c.st(f.data(0), PlayerData::chr_word, int16_t(-1));
    f.c.st(f.player(0), CharacterWork::actflags, k.window);
    f.c.st(f.player(0), CharacterWork::attackflags, k.attackflags);
    f.c.st(f.player(0), CharacterWork::hitstop, k.hitstop);
    f.keys(0, k.held | k.pressed, k.pressed, k.released);
    EXPECT_EQ(f.check(0, via::EX_CHECK), k.want) << k.what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word), k.code) << k.what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte), k.left) << k.what << ": the act counts the redirections";
  }
}

// The kill's throw: with the side's command-throw bit and the referee fighting, the engine's command
// throw is performed (throw 15 from the boot tables) and the battle timer stops for the side.
TEST(MYChecks, TheKillsThrowIsTheEnginesCommandThrow) {
  struct throw_case {
    uint32_t flags;
    int32_t referee;
    bool taken;
  };
  const throw_case cases[] = {{THROW_FLAG_COMMAND, REFEREE_FIGHTING, true},
                              {THROW_FLAG_COMMAND | THROW_FLAG_COMMAND << 1, REFEREE_FIGHTING, true},
                              {THROW_FLAG_COMMAND << 1, REFEREE_FIGHTING, false},
                              {THROW_FLAG_THROWS | THROW_FLAG_MAY_COMMAND, REFEREE_FIGHTING, false},
                              {THROW_FLAG_COMMAND, REFEREE_WAITING, false},
                              {THROW_FLAG_COMMAND, REFEREE_DECIDED, false}};
  constexpr uint16_t kVictimAct = 0x33;
  for (const throw_case& k : cases) {
    my_fight f;
    for (auto row : {brc_sym_CommandThrowNo, brc_sym_ThrowerActs, brc_sym_ThrowerTension, brc_sym_ThrowVictimActs})
      f.t.place(row);
    f.c.st(core_addr(f.c, brc_sym_CommandThrowNo), ThrowSides::side.at(0), 15);
    f.c.st(core_addr(f.c, brc_sym_ThrowerActs), ThrowWords::value.at(15), int16_t(MY_ACT_KILL_CATCH));
    const uint32_t victims = ThrowVictimActs::row.at(15).in(core_addr(f.c, brc_sym_ThrowVictimActs));
    f.c.st(victims, ThrowVictimRow::by_id.at(CHR_KY), kVictimAct);
    f.c.st_u32(core_addr(f.c, brc_sym_ThrowFlags), k.flags);
    f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), uint32_t(k.referee));
    f.c.st_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag), 0x4);
    f.c.st(f.data(0), PlayerData::ex_check, f.addr("MY_ItigekiThrowCheck"));
    const uint16_t foe_act = f.c.ld(f.player(1), CharacterWork::actno);
    const check_result got = f.check(0, via::EX_CHECK);
    EXPECT_EQ(got.result, k.taken ? 1 : 0) << k.flags << " " << k.referee;
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actno), k.taken ? MY_ACT_KILL_CATCH : 0) << k.flags;
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::actno), k.taken ? kVictimAct : foe_act) << k.flags;
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag)), k.taken ? 0x5u : 0x4u) << k.flags;
  }
  // Side 1's throw stops the timer by its own bit.
  my_fight f;
  f.as_character(1, CHR_MY, 0, 0, {"MY", my_kit::functions(), -1, 0});
  for (auto row : {brc_sym_CommandThrowNo, brc_sym_ThrowerActs, brc_sym_ThrowerTension, brc_sym_ThrowVictimActs})
    f.t.place(row);
  f.c.st_u32(core_addr(f.c, brc_sym_ThrowFlags), THROW_FLAG_COMMAND << 1);
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), uint32_t(REFEREE_FIGHTING));
  EXPECT_EQ(MY_ItigekiThrowCheck(f.c, f.player(1)), 1);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag)), 0x2u);
}

// The dolphin's contact: the return act only into an empty pending act, MY's hit stop ended always.
TEST(MYChecks, TheContactProceduresEndTheHitStop) {
  struct contact_case {
    const char* fn;
    int32_t next;
    int32_t want_next;
  };
  const contact_case cases[] = {{"MY_InterruptProc", -1, 0x80080},
                                {"MY_InterruptProc", 0x2080053, 0x2080053},
                                {"MY_InterruptProcEX", -1, -1}};
  for (const contact_case& k : cases) {
    my_fight f;
    f.c.st(f.player(0), CharacterWork::nextact, k.next);
    f.c.st(f.player(0), CharacterWork::hitstop, uint8_t(9));
    EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr(k.fn), f.player(0)), 0) << k.fn;
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::nextact), k.want_next) << k.fn;
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::hitstop), 0) << k.fn;
  }
}

// The charge move's landing brings a dolphin (kind 68) in act 13 at MY's place.
TEST(MYChecks, TheLandingProcedureMakesADolphin) {
  my_fight f;
  f.place(0, -12000, 0);
  const uint32_t sp = f.c.sp;
  ASSERT_TRUE(f.alive().empty());
  EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr("MYHW5_LandInterruptProc"), f.player(0)), 0);
  EXPECT_EQ(f.c.sp, sp);
  const std::vector<uint32_t> made = f.alive();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(f.c.ld(made[0], CharacterWork::idno), 68);
  EXPECT_EQ(f.c.ld(made[0], CharacterWork::actno), 13);
  EXPECT_EQ(f.c.ld(made[0], CharacterWork::parent), f.player(0));
  EXPECT_EQ(f.c.ld(made[0], CharacterWork::posx), -12000);
}

}  // namespace my_checks_test
