// PO's checks through the real dispatchers: the special rows (ground only, the supers' tension and the
// instant-kill mode), the computer's command numbers, the taunts' seed parity and the replay's seed,
// the guard special, the command grab's number, its miss and the instant kill before it, the grab and
// its miss through the real interrupt pass, and the two follow-up checks.
#include <gtest/gtest.h>

#include "game/battle/interrupts.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/player_main.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/rows/throws.h"
#include "game/battle/throws.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/po_kit.h"
#include "game/records/rows/replay.h"

namespace po_checks_test {

using po_kit::po_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace po_kit;    // the button bits

TEST(POChecks, EveryNameIsRegisteredWithItsType) {
  check_kit::expect_registered_as<CheckFn>(
      brc_fns_po_checks,
      {"PO_SpecialAttackCheck", "PO_ExciteCommnadCheck", "PO_RespectCommnadCheck", "PO_GuardSpecialAttackCheck",
       "PO_CommandThrowCheck", "PO_NoCancelAttackCheck", "POHW2ExCommandCheck", "POSHW2ExCommandCheck"});
  EXPECT_EQ(brc_fns_po_checks.size(), 8u);
}

TEST(POChecks, TheEnginesEntriesReachPOsChecksAndTable) {
  po_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_PO), f.addr("PO_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::directory_table(brc_data_po_acts, CHR_PO), "POActionTable");
}

// One special-check state and the act it starts (0 none).
struct row_case {
  const char* what;
  std::vector<table_of> motions;  // the command tables that match
  uint32_t buttons;
  int16_t tension = 0;
  bool air = false;
  uint8_t itigeki = 0;
  uint32_t attackflags = 0;
  check_result want = kNothing;
};

TEST(POChecks, SpecialRows) {
  const row_case cases[] = {
      {"punch series", {FireWheel}, kHighSlash, 5000, false, 0, 0, {1, 0x408006B, false, 0}},
      {"punch series at 4,999", {FireWheel}, kHighSlash, 4999},
      {"punch series in instant-kill mode", {FireWheel}, kHighSlash, 10000, false, 1},
      {"SPB", {Hadoux2}, kSlash, 5000, false, 0, 0, {1, 0x4080082, false, 0}},
      {"SPB at 4,999", {Hadoux2}, kSlash, 4999},
      {"SPB in instant-kill mode", {Hadoux2}, kSlash, 10000, false, 1},
      {"TAIKU", {Syoryu}, kHighSlash, 0, false, 0, 0, {1, 0x2080072, false, 0}},
      // A super refused for its tension lets the search go on.
      {"punch series short, TAIKU", {FireWheel, Syoryu}, kHighSlash, 4999, false, 0, 0, {1, 0x2080072, false, 0}},
      {"SPB short, Hadou Slash", {Hadoux2, Hadou}, kSlash, 4999, false, 0, 0, {1, 0x2080055, false, 0}},
      {"Hadou Punch", {Hadou}, kPunch, 0, false, 0, 0, {1, 0x2080056, false, 0}},
      {"Hadou Slash", {Hadou}, kSlash, 0, false, 0, 0, {1, 0x2080055, false, 0}},
      {"Hadou both: Punch first", {Hadou}, kPunch | kSlash, 0, false, 0, 0, {1, 0x2080056, false, 0}},
      {"charge", {LeftTAMERight}, kHighSlash, 0, false, 0, 0, {1, 0x2080078, false, 0}},
      {"Tatsumaki", {Tatsumaki}, kPunch, 0, false, 0, 0, {1, 0x2080059, false, 0}},
      {"Tatsumaki Slash", {Tatsumaki}, kSlash},
      {"FireWheel Punch is no special", {FireWheel}, kPunch, 5000},
      // The rows answer 1 when the class rule refused the act.
      {"super after a super", {FireWheel}, kHighSlash, 5000, false, 0, ATTACK_SUPER_TOO_USED,
       {1, -1, false, ATTACK_SUPER_TOO_USED}},
      {"airborne super", {FireWheel}, kHighSlash, 5000, true},
      {"airborne Hadou", {Hadou}, kPunch, 0, true},
      {"airborne charge", {LeftTAMERight}, kHighSlash, 0, true},
  };
  po_fight f;
  check_kit::expect_cases(f, 0, via::SPECIAL, cases, [&f](const row_case& k) {
    f.pad_motions(0, check_kit::tables(f.c, k.motions));
    f.buttons(0, k.buttons);
    check_kit::gauge(f, k.tension, k.itigeki);
    f.c.st(f.me(), CharacterWork::attackflags, k.attackflags);
    if (k.air) f.status(0, STATUS_AIRBORNE);
  });
}

TEST(POChecks, AComputerSidesMotionsAreItsCommandNumbers) {
  const std::tuple<int32_t, uint32_t, int32_t> cases[] = {
      {12, kHighSlash, 0x408006B}, {4, kSlash, 0x4080082}, {2, kHighSlash, 0x2080072}, {1, kPunch, 0x2080056},
      {1, kSlash, 0x2080055},      {15, kHighSlash, 0x2080078}, {3, kPunch, 0x2080059}, {10, kPunch, -1},
  };
  po_fight f({true, 5000, 0});
  std::vector<std::function<void()>> states;
  for (const auto& k : cases) {
    const int32_t number = std::get<0>(k);
    const uint32_t button = std::get<1>(k);
    states.push_back([&f, number, button] {
      f.cpu_command(0, number);
      f.buttons(0, button);
    });
  }
  const auto got = f.check_rows(0, via::SPECIAL, states);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i].act, std::get<2>(cases[i])) << std::get<0>(cases[i]);
}

// The taunts: one step of the generator, the new seed's bit 0 picks.
TEST(POChecks, TauntsByTheNewSeedsParity) {
  struct taunt_case {
    via check;
    uint32_t next_random;
    int32_t want;
  };
  const taunt_case cases[] = {{via::EXCITE, 0x1235, 0x2080050}, {via::EXCITE, 0x1234, 0x20800A0},
                              {via::RESPECT, 0x4321, 0x2080052}, {via::RESPECT, 0x4320, 0x20800A1}};
  for (const taunt_case& k : cases) {
    po_fight f;
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    const uint32_t before = battle_kit::seed_before(k.next_random);
    if (k.check == via::RESPECT) f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
    f.buttons(0, kTaunt);
    f.c.st_u32(seed, before);
    EXPECT_EQ(f.check(0, k.check), (check_result{1, k.want, false, 0})) << std::hex << k.next_random;
    EXPECT_EQ(char_kit::char_fight::seed_steps(before, f.c.ld_u32(seed)), 1) << std::hex << k.next_random;
  }
}

TEST(POChecks, TauntsTakeTheReplaysSeedFirst) {
  for (via check : {via::EXCITE, via::RESPECT}) {
    po_fight f;
    f.replaying(0x2468);
    if (check == via::RESPECT) f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    std::vector<int32_t> acts;
    for (uint32_t junk : {0x1111u, 0x2222u}) {
      f.c.st_u32(seed, junk);
      f.buttons(0, kTaunt);
      acts.push_back(f.check(0, check).act);
      EXPECT_EQ(char_kit::char_fight::seed_steps(0x2468, f.c.ld_u32(seed)), 1) << "the recorded seed, stepped once";
      f.c.st(f.me(), CharacterWork::actno, uint16_t(0));
    }
    EXPECT_EQ(acts[0], acts[1]);
    EXPECT_NE(acts[0], -1);
  }
}

TEST(POChecks, TheGuardSpecialIsTheCommonOneWithAct148) {
  po_fight f({true, 0, 0});
  const std::vector<std::function<void()>> states = {
      [&] { f.cpu_command(0, 0); f.keys(0, KEY_FORWARD, kPunch | kHighSlash); f.c.st(f.data(0), PlayerData::tension, int16_t(5000)); },
      [&] { f.cpu_command(0, 0); f.keys(0, KEY_FORWARD, kPunch | kHighSlash); f.c.st(f.data(0), PlayerData::tension, int16_t(4999)); },
      [&] {
        f.cpu_command(0, 0);
        f.keys(0, KEY_FORWARD, kPunch | kHighSlash);
        f.c.st(f.data(0), PlayerData::tension, int16_t(5000));
        f.status(0, STATUS_AIRBORNE);
      },
  };
  EXPECT_EQ(f.check_rows(0, via::GUARD, states),
            (std::vector<check_result>{{1, 0x3080094, false, 0}, kNothing, kNothing}));
}

// The grab's input: FireWheel and Punch pressed or released; the throw check names 3 and starts
// nothing; the no-cancel check takes the same input as the miss, after the instant kill.
TEST(POChecks, TheCommandGrabItsMissAndTheKillBeforeIt) {
  po_fight f;
  const uint32_t wheel = FireWheel(f.c);
  auto input = [&] { f.pad_motions(0, {wheel}); f.buttons(0, kPunch); };
  const std::vector<std::function<void()>> states = {
      [&] { input(); },
      [&] { f.pad_motions(0, {wheel}); f.buttons(0, 0, 0, kPunch); },  // a release counts too
      [&] { input(); f.status(0, STATUS_AIRBORNE); },
      [&] { f.pad_motions(0, {wheel}); f.buttons(0, kKick); },
      [&] { f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_Hadou)}); f.buttons(0, kPunch); },
  };
  const auto thrown = f.check_rows(0, via::THROW, states);
  const std::vector<int32_t> want_throw = {3, 3, 0, 0, 0};
  for (size_t i = 0; i < thrown.size(); ++i) {
    EXPECT_EQ(thrown[i].result, want_throw[i]) << "state " << i;
    EXPECT_EQ(thrown[i].act, -1) << "the throw check starts nothing";
  }
  f.itigeki_answers(0, 0);
  const auto missed = f.check_rows(0, via::NO_CANCEL, {
      states[0], states[1], states[2], states[3],
      [&] { input(); f.c.st(f.me(), CharacterWork::attackflags, ATTACK_SUPER_TOO_USED); },
      [&] { input(); f.c.st(f.me(), CharacterWork::hitstop, uint8_t(2)); },
      // The instant kill is asked first: its command, or the four buttons, over the grab's input.
      [&] { input(); f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1)); f.itigeki_answers(1, 1); },
      // (A computer side: its FireWheel is command 12, its buttons together are the ones pressed.)
      [&] { f.cpu_command(0, 12); f.buttons(0, kPunch | kKick | kSlash | kHighSlash); },
  });
  const std::vector<check_result> want_miss = {
      {1, 0x208007A, false, 0}, {1, 0x208007A, false, 0}, kNothing, kNothing,
      {1, -1, false, ATTACK_SUPER_TOO_USED},  // taken, nothing started
      {1, 0x208007A, true, ATTACK_SUPER_USED},
      {1, 0x2080096, false, 0},
      {1, 0x2080095, false, 0},
  };
  EXPECT_EQ(missed, want_miss);
}

// Through the real interrupt pass: the grab's input in range takes command throw 3 (PO's act 123, the
// opponent's act from throw row 3), out of range the miss; in a cancel the no-cancel check comes
// before the command throw and gives the miss even in range.
TEST(POChecks, TheGrabThroughTheInterruptPass) {
  struct grab_case {
    const char* what;
    int32_t distance;
    uint32_t attackflags;
    uint16_t po_act, foe_act;
  };
  constexpr int16_t kRange = 3000;
  const grab_case cases[] = {
      {"in range", 1000, 0, 123, uint16_t(victim_act(3, CHR_KY))},
      {"at the range", kRange, 0, 123, uint16_t(victim_act(3, CHR_KY))},
      {"out of range", kRange + 1, 0, 122, 1},
      {"in a cancel", 1000, BREAK_CANCELS, 122, 1},
  };
  for (const grab_case& k : cases) {
    po_fight f;
    for (auto row : {brc_sym_CommandThrowTargets, brc_sym_CommandThrowRanges, brc_sym_ThrowerActs,
                     brc_sym_ThrowerTension, brc_sym_NormalThrowRanges, brc_sym_ThrowFlags, brc_sym_ThrowMiss,
                     brc_sym_CommandThrowNo})
      f.t.place(row);
    const uint32_t targets = core_addr(f.c, brc_sym_CommandThrowTargets);
    f.c.st(targets, CommandThrowTargets::ids.at(3), 1u << (CHR_KY - 1));
    f.c.st(core_addr(f.c, brc_sym_CommandThrowRanges), ThrowWords::value.at(3), kRange);
    f.c.st(core_addr(f.c, brc_sym_ThrowerActs), ThrowWords::value.at(3), int16_t(123));
    for (uint32_t s = 0; s < 2; ++s) {
      f.c.st(f.player(s), CharacterWork::actno, uint16_t(1));
      f.c.st(f.player(s), CharacterWork::cancelflags, CHECK_NO_STAND);
    }
    f.c.st(f.me(), CharacterWork::attackflags, k.attackflags);
    f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_FireWheel)});
    f.buttons(0, kPunch);
    SetThrowDist(f.c, k.distance);
    PlayerThrowFlagSet(f.c);
    PlayerCommandThrowFlagSet(f.c);
    PlayerActionBreak(f.c, f.me());
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actno), k.po_act) << k.what;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actno), k.foe_act) << k.what;
  }
}

// The TAIKU grab's follow-up marks the act and lets the other checks run.
TEST(POChecks, TheTaikuFollowUpMarksTheAct) {
  struct follow_case {
    table_of motion;
    uint32_t pressed, released;
    int16_t actwork;
  };
  const follow_case cases[] = {{GyakuYoga, kHighSlash, 0, 1}, {GyakuYoga, 0, kHighSlash, 1},
                               {GyakuYoga, kSlash, 0, 0}, {Yoga, kHighSlash, 0, 0}};
  for (const follow_case& k : cases) {
    po_fight f;
    f.c.st(f.data(0), PlayerData::ex_check, f.addr("POHW2ExCommandCheck"));
    f.pad_motions(0, {k.motion(f.c)});
    f.buttons(0, k.pressed, 0, k.released);
    EXPECT_EQ(f.check(0, via::EX_CHECK), kNothing);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), k.actwork) << k.pressed << "/" << k.released;
  }
}

// The punch series' follow-up: Yogax2 and Punch store the request; the act 109 starts at once while
// the animation's window is open, else at the first check that sees it open, input or not.
TEST(POChecks, ThePunchFollowUpWaitsForItsWindow) {
  po_fight f;
  const uint32_t pd = f.data(0);
  f.c.st(pd, PlayerData::ex_check, f.addr("POSHW2ExCommandCheck"));
  f.c.st(pd, PlayerData::chr_byte, uint8_t(0));
  f.c.st(f.me(), CharacterWork::actno, uint16_t(107));
  auto window = [&](uint8_t v) { f.c.st(f.me(), CharacterWork::actflags, v); };
  // Punch without the motion, the motion without Punch: nothing.
  f.buttons(0, kPunch);
  window(1);
  EXPECT_EQ(f.check(0, via::EX_CHECK), kNothing);
  f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_Yogax2)});
  f.buttons(0, kKick);
  EXPECT_EQ(f.check(0, via::EX_CHECK), kNothing);
  EXPECT_EQ(f.c.ld(pd, PlayerData::chr_byte), 0);
  // Entered with the window shut: stored, nothing started.
  window(0);
  f.buttons(0, kPunch);
  EXPECT_EQ(f.check(0, via::EX_CHECK), kNothing);
  EXPECT_EQ(f.c.ld(pd, PlayerData::chr_byte), 1);
  f.pad_motions(0, {});
  f.buttons(0, 0);
  EXPECT_EQ(f.check(0, via::EX_CHECK), kNothing) << "still shut";
  window(1);
  EXPECT_EQ(f.check(0, via::EX_CHECK), (check_result{0, PO_ACT_SHW2_PUNCH2, false, 0})) << "opened: act 109";
  // Entered with the window open: at once.
  po_fight g;
  g.c.st(g.data(0), PlayerData::ex_check, g.addr("POSHW2ExCommandCheck"));
  g.c.st(g.me(), CharacterWork::actflags, uint8_t(1));
  g.pad_motions(0, {core_addr(g.c, brc_sym_CmdTb_Yogax2)});
  g.buttons(0, 0, 0, kPunch);
  EXPECT_EQ(g.check(0, via::EX_CHECK), (check_result{0, PO_ACT_SHW2_PUNCH2, false, 0}));
  EXPECT_EQ(g.c.ld(g.data(0), PlayerData::chr_byte), 1);
}

}  // namespace po_checks_test
