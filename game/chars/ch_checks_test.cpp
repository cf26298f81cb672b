// CH's checks through the real dispatchers: the special rows by kind byte, tension and instant-kill
// mode; the instant kill before Meisai and Meisai's wait through the real per-field count-down, a
// hit and a throw; the taunts; the guard special; the leaf throw's number and its ex_check through
// the real command-throw set-up; Sanren's follow-ups; the X selector and its lookup.
#include <gtest/gtest.h>

#include "game/battle/hits.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/rows/throws.h"
#include "game/battle/throw_damage_acts.h"
#include "game/battle/throws.h"
#include "game/chars/ch_kit.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/runtime/frame.h"

namespace ch_checks_test {

using ch_kit::ch_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace ch_kit;    // the button bits

// Every name must be registered in brc_fns_ch_checks as a CheckFn. The no-cancel and special
// dispatch tables' CHR_CH entries must also hold the addresses of CH's own checks, so the real
// dispatchers reach them.
TEST(CHChecks, EveryCheckIsRegisteredWithItsType) {
  const char* const checks[] = {"CH_SpecialAttackCheck",  "CH_NoCancelAttackCheck", "CH_ExciteCommnadCheck",
                                "CH_RespectCommnadCheck", "CH_GuardSpecialAttackCheck", "CH_CommandThrowCheck",
                                "CH_HW4_ThrowCheck",      "CHHW8_1ExCommandCheck",  "CHHW8_2ExCommandCheck",
                                "CHHWXCommandCheck",      "CHHWXEndCheck"};
  check_kit::expect_registered_as<CheckFn>(brc_fns_ch_checks, checks);
  ch_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_CH), f.addr("CH_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_SpecialChecks, CHR_CH), f.addr("CH_SpecialAttackCheck"));
}

// One special-check state and the act value each kind byte (0, 2, 4, 6) starts; 0 none.
struct row_case {
  const char* what;
  // Each table_of is called with f.c to build one pad motion; the set-up uses one or two of them.
  std::vector<table_of> motions;  // the command tables that match
  uint32_t buttons;
  bool air;
  int16_t tension;
  // The instant-kill mode byte, passed to check_kit::gauge with the tension.
  uint8_t itigeki;
  // One act per kind, in the order 0, 2, 4, 6; 0 means the check started nothing.
  std::array<int32_t, 4> want;
};

// SKYRANBU and RANBU need at least 5,000 tension: at 4,999 every kind refuses. SKYRANBU is refused
// in instant-kill mode even at 10,000. CB and BB switch act between kinds 0/2 and 4/6: CB gives
// 0x2080068 for 0 and 2, and 0x20800CB for 4 and 6.
TEST(CHChecks, SpecialRowsByKind) {
  ch_fight f;
  const row_case cases[] = {
      {"SKYRANBU at 5,000", {FireWheel}, kHighSlash, false, 5000, 0, {0x408005F, 0x408005F, 0x408005F, 0x408005F}},
      {"SKYRANBU at 4,999", {FireWheel}, kHighSlash, false, 4999, 0, {0, 0, 0, 0}},
      {"SKYRANBU in instant-kill mode", {FireWheel}, kHighSlash, false, 10000, 1, {0, 0, 0, 0}},
      {"RANBU at 5,000", {Hadoux2}, kKick, false, 5000, 0, {0x408008A, 0x408008A, 0x408008A, 0x408008A}},
      {"RANBU at 4,999", {Hadoux2}, kKick, false, 4999, 0, {0, 0, 0, 0}},
      {"CB", {Yoga}, kHighSlash, false, 0, 0, {0x2080068, 0x2080068, 0x20800CB, 0x20800CB}},
      {"KONOHA", {Yoga}, kKick, false, 0, 0, {0x208008E, 0x208008E, 0x208008E, 0x208008E}},
      {"BB", {Syoryu}, kSlash, false, 0, 0, {0x2080054, 0x2080054, 0x20800C8, 0x20800C8}},
      {"Sanren", {Hadou}, kSlash, false, 0, 0, {0x20800B1, 0x20800B1, 0, 0}},
      // The EX kind skips Sanren: the search goes on to the Punch row and the next motion's rows.
      {"Sanren's input with Punch too", {Hadou}, kSlash | kPunch, false, 0, 0,
       {0x20800B1, 0x20800B1, 0x20800D0, 0x20800D0}},
      {"Sanren's input with TS2's motion", {Hadou, SitaSita}, kSlash, false, 0, 0,
       {0x20800B1, 0x20800B1, 0x20800B7, 0x20800B7}},
      {"AB", {Hadou}, kPunch, false, 0, 0, {0x2080071, 0x2080071, 0x20800D0, 0x20800D0}},
      {"TL", {SitaSita}, kPunch, false, 0, 0, {0x2080075, 0x2080075, 0x2080075, 0x2080075}},
      {"TL2", {SitaSita}, kKick, false, 0, 0, {0x20800B9, 0x20800B9, 0x20800B9, 0x20800B9}},
      {"TS2", {SitaSita}, kSlash, false, 0, 0, {0x20800B7, 0x20800B7, 0x20800B7, 0x20800B7}},
      {"TS", {SitaSita}, kHighSlash, false, 0, 0, {0x2080073, 0x2080073, 0x2080073, 0x2080073}},
      {"air SBB", {Syoryu}, kSlash, true, 0, 0, {0x208006A, 0x208006A, 0x20800CD, 0x20800CD}},
      {"air SAB", {Hadou}, kPunch, true, 0, 0, {0x2080085, 0x2080085, 0x20800D2, 0x20800D2}},
      {"air Sanren's input", {Hadou}, kSlash, true, 0, 0, {0, 0, 0, 0}},
      {"air SKYRANBU's input", {FireWheel}, kHighSlash, true, 10000, 0, {0, 0, 0, 0}},
      {"air TL's input", {SitaSita}, kPunch, true, 0, 0, {0, 0, 0, 0}},
      {"Meisai's input is no special", {Tatsumaki}, kKick, false, 0, 0, {0, 0, 0, 0}},
  };
  for (const row_case& k : cases) {
    // The lambda builds one state, and special_by_kind answers with the four acts, checked against
    // want.
    const auto got = f.special_by_kind(0, [&] {
      // A case names one or two motions; a second motion lets the search go on to that motion's
      // rows.
      if (k.motions.size() == 1) f.pad_motions(0, {k.motions[0](f.c)});
      else f.pad_motions(0, {k.motions[0](f.c), k.motions[1](f.c)});
      f.buttons(0, k.buttons);
      // Airborne states switch to the air rows (SBB, SAB). The Sanren, SKYRANBU and TL inputs then
      // start nothing.
      if (k.air) f.status(0, STATUS_AIRBORNE);
      check_kit::gauge(f, k.tension, k.itigeki);
    });
    EXPECT_EQ(got, k.want) << k.what << " (kinds 0, 2, 4, 6)";
  }
}

// check_rows runs each lambda's state through the SPECIAL dispatcher and returns one check_result
// per state: result, act, a flag and attackflags.
TEST(CHChecks, ARowAnswersOneWhenItsActIsRefused) {
  ch_fight f;
  const auto got = f.check_rows(0, via::SPECIAL, {
      // A special after a super in the same act: refused, yet the field is taken.
      [&] { f.pad_motions(0, {Hadou(f.c)}); f.buttons(0, kPunch);
            // ATTACK_SUPER_TOO_USED set before the check gives result 1 with act -1: the field is
            // taken, but no act starts.
            f.c.st(f.player(0), CharacterWork::attackflags, ATTACK_SUPER_TOO_USED); },
      // A special after a special is started.
      [&] { f.pad_motions(0, {Hadou(f.c)}); f.buttons(0, kPunch);
            f.c.st(f.player(0), CharacterWork::attackflags, ATTACK_SUPER_USED); },
      // In hit stop the act waits in nextact.
      [&] { f.pad_motions(0, {Hadou(f.c)}); f.buttons(0, 0, 0, kPunch);
            f.c.st(f.player(0), CharacterWork::hitstop, uint8_t(3)); },
  });
  EXPECT_EQ(got[0], (check_result{1, -1, false, ATTACK_SUPER_TOO_USED}));
  // Only result and act are pinned here; the flag and attackflags are left unchecked.
  EXPECT_EQ(got[1].result, 1);
  EXPECT_EQ(got[1].act, 0x2080071);
  EXPECT_EQ(got[2], (check_result{1, 0x2080071, true, ATTACK_SUPER_USED}));
}

// The nine states run through the NO_CANCEL dispatcher in order, and are compared one by one with
// want_act and want_result.
TEST(CHChecks, NoCancelTriesTheInstantKillThenMeisai) {
  ch_fight f;
  const auto meisai_input = [&] { f.pad_motions(0, {Tatsumaki(f.c)}); f.buttons(0, kKick); };
  // chr_word2 in PlayerData is Meisai's wait word; any nonzero value refuses Meisai.
  const auto word = [&](int16_t v) { f.c.st(f.data(0), PlayerData::chr_word2, v); };
  const auto got = f.check_rows(0, via::NO_CANCEL, {
      [&] { meisai_input(); },
      [&] { meisai_input(); word(1); },
      [&] { meisai_input(); word(480); },
      [&] { meisai_input(); word(-1); },  // any nonzero word refuses
      // The instant kill comes first, also while Meisai waits.
      [&] { meisai_input(); word(480); f.itigeki_answers(1, 1);
            f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1)); },
      // Mode 0: the four buttons together (a computer side counts them newly pressed) start the mode act.
      [&] { word(480); f.cpu_command(0, 0); f.buttons(0, kPunch | kKick | kSlash | kHighSlash); },
      [&] { meisai_input(); f.status(0, STATUS_AIRBORNE); },
      [&] { f.pad_motions(0, {Tatsumaki(f.c)}); f.buttons(0, kSlash); },
      [&] { f.pad_motions(0, {Hadou(f.c)}); f.buttons(0, kKick); },
  });
  // Trace: state 0 starts Meisai (0x2080077) and states 1–3 are refused by the word. State 4
  // starts the instant kill, state 5 the mode act (0x2080096). States 6–8 fail on the air, the
  // button and the motion.
  const std::vector<int32_t> want_act = {0x2080077, -1, -1, -1, 0x2080097, 0x2080096, -1, -1, -1};
  const std::vector<int32_t> want_result = {1, 0, 0, 0, 1, 1, 0, 0, 0};
  // The sizes must match before the loop indexes want_act and want_result.
  ASSERT_EQ(got.size(), want_act.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].act, want_act[i]) << "state " << i;
    EXPECT_EQ(got[i].result, want_result[i]) << "state " << i;
  }
}

// Meisai's word after its window closed: the players' pass lowers it a field and keeps CH's timer bit
// on meanwhile (off the field after it reached 0); Meisai is refused until it reaches 0, 480 fields on,
// or a hit or a throw clears it.
TEST(CHChecks, MeisaiWaitsForTheCountDownOrAHitOrAThrow) {
  // The check probe sets Tatsumaki and Kick on side 0 and runs NO_CANCEL, so each probe changes
  // the pad state.
  ch_fight f;
  const auto meisai = [&] {
    f.pad_motions(0, {Tatsumaki(f.c)});
    f.buttons(0, kKick);
    return f.check(0, via::NO_CANCEL);
  };
  f.c.st(f.data(0), PlayerData::chr_word2, CH_MEISAI_TIME);
  // Starting from CH_MEISAI_TIME, each field lowers the word by one. CH_MEISAI_TIME − 1 fields
  // therefore leave it at exactly 1.
  for (int k = 1; k < CH_MEISAI_TIME; ++k) f.field();
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word2), 1);
  EXPECT_NE(f.c.ld(f.player(0), CharacterWork::drawflags) & DRAW_CH_TIMER, 0u);
  // The snapshot lets the probe at one field before the end run without its pad input reaching the
  // field that follows.
  const auto kept = f.keep();
  EXPECT_EQ(meisai().result, 0) << "one field before the end";
  f.restore(kept);
  f.field();
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word2), 0);
  EXPECT_NE(f.c.ld(f.player(0), CharacterWork::drawflags) & DRAW_CH_TIMER, 0u) << "still on the field it reached 0";
  // The inputs are cleared so that the next field runs with no Meisai input pending.
  f.buttons(0, 0);
  f.pad_motions(0, {});
  f.field();
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::drawflags) & DRAW_CH_TIMER, 0u) << "the bit goes once it is 0";
  // attackflags is read back from the work rather than pinned, so only the result, the act and the
  // flag are fixed here.
  EXPECT_EQ(meisai(), (check_result{1, 0x2080077, false, f.c.ld(f.player(0), CharacterWork::attackflags)}));

  // A hit clears the word at once.
  ch_fight hit;
  hit.c.st(hit.data(0), PlayerData::chr_word2, CH_MEISAI_TIME);
  // Side 1 is recorded as side 0's attacker in damageworks[0] before the hit is set up.
  hit.c.st(hit.player(0), CharacterWork::damageworks.at(0), hit.player(1));
  {
    // The frame is scoped so that it lives only while SetHitParam reads it through attack.addr().
    guest_frame attack(hit.c, 8, true);  // a hit of damage 0 and level 0
    SetHitParam(hit.c, hit.player(0), HIT_REACT_THROW, attack.addr());
  }
  EXPECT_EQ(hit.c.ld(hit.data(0), PlayerData::chr_word2), 0) << "hit";
  // So does being thrown.
  ch_fight thrown;
  thrown.c.st(thrown.data(0), PlayerData::chr_word2, CH_MEISAI_TIME);
  // Called with side 1's work, the throw set-up clears side 0's wait word.
  PlayerThrowSetSub(thrown.c, thrown.player(1));
  EXPECT_EQ(thrown.c.ld(thrown.data(0), PlayerData::chr_word2), 0) << "thrown";
}

// The low bit of the seed picks the act: odd gives the lower act of each pair. EXCITE gives 0x50
// for 0x4321 and 0x52 for 0x4320; RESPECT gives 0x51 for 1 and 0x53 for 0xFFFE.
TEST(CHChecks, TauntsPickByTheNewSeedsLowBit) {
  ch_fight f;
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x4321), 0x2080050);
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x4320), 0x2080052);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x0001), 0x2080051);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0xFFFE), 0x2080053);
}

// At 5,000 tension the common guard special is taken with act 0x30800A2. At 4,999 the whole result
// is zero apart from act -1.
TEST(CHChecks, TheGuardSpecialIsTheCommonOneWithActA2) {
  ch_fight f;
  const check_result paid = f.guard_special_at(0, 5000);
  EXPECT_EQ(paid.result, 1);
  EXPECT_EQ(paid.act, 0x30800A2);
  EXPECT_EQ(f.guard_special_at(0, 4999), (check_result{0, -1, false, 0}));
}

TEST(CHChecks, ThrowSixIsNamedOnlyInTheLeafJump) {
  ch_fight f;
  // act is captured by value because the parameter is gone once in_act returns; f stays by
  // reference.
  auto in_act = [&](uint16_t act) { return [&, act] { f.c.st(f.player(0), CharacterWork::actno, act); }; };
  // Only act 0x8F answers 6. The neighbouring acts 0x8E, 0x90, 0x91 and act 0 answer 0, and no
  // state starts an act.
  const auto got = f.check_rows(0, via::THROW, {in_act(0x8F), in_act(0x8E), in_act(0x90), in_act(0x91), in_act(0)});
  const std::vector<int32_t> want = {6, 0, 0, 0, 0};
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].result, want[i]) << "state " << i;
    EXPECT_EQ(got[i].act, -1) << "the throw check starts nothing";
  }
}

// The leaf throw's ex_check takes under its side's command-throw bit only, through the real set-up:
// CH into throw 6's thrower act, the opponent into its victim act for KY.
TEST(CHChecks, TheLeafThrowTakesUnderItsSidesBit) {
  struct throw_case {
    uint32_t side;
    uint32_t flags;
    bool taken;
  };
  // Side 0 takes only under THROW_FLAG_COMMAND, and side 1 only under the next bit up. Every other
  // bit of the low five, without side 0's bit, refuses. Both bits set still let side 0 take.
  const throw_case cases[] = {{0, THROW_FLAG_COMMAND, true},      {0, THROW_FLAG_COMMAND << 1, false},
                              {0, 0x1F & ~THROW_FLAG_COMMAND, false}, {1, THROW_FLAG_COMMAND << 1, true},
                              {1, THROW_FLAG_COMMAND, false},     {0, THROW_FLAG_COMMAND | THROW_FLAG_COMMAND << 1, true}};
  constexpr uint16_t kThrowerAct = 0x91, kVictimAct = 0x3C;
  for (const throw_case& k : cases) {
    ch_fight f;
    const uint32_t s = k.side, foe = 1 - k.side;
    // For side 1 the characters are swapped, so CH throws from side 1 against KY on side 0.
    if (s == 1) {
      f.as_character(0, CHR_KY, 0, 0, {"KY", {}, -1, 0});
      f.as_character(1, CHR_CH, 0, 0, {"CH", ch_kit::functions(), -1, 0});
    }
    // The four throw rows are placed first, so that core_addr gives each of them an address to
    // write.
    for (auto row : {brc_sym_CommandThrowNo, brc_sym_ThrowerActs, brc_sym_ThrowerTension, brc_sym_ThrowVictimActs})
      f.t.place(row);
    // Side s's entry names CH's command throw. Its thrower act is 0x91, and KY's entry in that
    // throw's victim row is 0x3C.
    f.c.st(core_addr(f.c, brc_sym_CommandThrowNo), ThrowSides::side.at(s), CH_COMMAND_THROW);
    f.c.st(core_addr(f.c, brc_sym_ThrowerActs), ThrowWords::value.at(CH_COMMAND_THROW), int16_t(kThrowerAct));
    const uint32_t victims = ThrowVictimActs::row.at(CH_COMMAND_THROW).in(core_addr(f.c, brc_sym_ThrowVictimActs));
    f.c.st(victims, ThrowVictimRow::by_id.at(CHR_KY), kVictimAct);
    f.c.st_u32(core_addr(f.c, brc_sym_ThrowFlags), k.flags);
    // CH stands in the leaf jump, the act the throw check answers in.
    f.c.st(f.player(s), CharacterWork::actno, uint16_t(CH_ACT_KONOHA_JUMP));
    f.c.st(f.player(foe), CharacterWork::actno, uint16_t(0));
    const int32_t got = CH_HW4_ThrowCheck(f.c, f.player(s));
    const std::string what = "side " + std::to_string(s) + " flags " + std::to_string(k.flags);
    EXPECT_EQ(got, k.taken ? 1 : 0) << what;
    // When the throw is taken, both acts change and the victim gets every THROWN_STATUS bit. When
    // it is refused, CH stays in the leaf jump and the opponent stays in act 0.
    EXPECT_EQ(f.c.ld(f.player(s), CharacterWork::actno), k.taken ? kThrowerAct : CH_ACT_KONOHA_JUMP) << what;
    EXPECT_EQ(f.c.ld(f.player(foe), CharacterWork::actno), k.taken ? kVictimAct : 0) << what;
    EXPECT_EQ((f.c.ld(f.player(foe), CharacterWork::status) & THROWN_STATUS) == THROWN_STATUS, k.taken) << what;
  }
}

TEST(CHChecks, SanrenFollowUpsRunOnAnyFieldOfTheWindow) {
  struct sanren_case {
    const char* check;
    uint8_t window;
    uint32_t pressed, released;
    bool motion;
    int32_t want;  // the act started, 0 none
  };
  // Window 1 takes a pressed Slash (0x20800B2) or Kick (0x20800B3), with Slash winning when both
  // are pressed. Window 0x80 takes a released Slash. The second check takes only Kick, here
  // released, and no check takes anything in window 0 or without the motion.
  const sanren_case cases[] = {
      {"CHHW8_1ExCommandCheck", 0, kSlash, 0, true, 0},
      {"CHHW8_1ExCommandCheck", 1, kSlash, 0, true, 0x20800B2},
      {"CHHW8_1ExCommandCheck", 0x80, 0, kSlash, true, 0x20800B2},
      {"CHHW8_1ExCommandCheck", 1, kKick, 0, true, 0x20800B3},
      {"CHHW8_1ExCommandCheck", 1, kSlash | kKick, 0, true, 0x20800B2},
      {"CHHW8_1ExCommandCheck", 1, kPunch, 0, true, 0},
      {"CHHW8_1ExCommandCheck", 1, kSlash, 0, false, 0},
      {"CHHW8_2ExCommandCheck", 1, kSlash, 0, true, 0},
      {"CHHW8_2ExCommandCheck", 1, 0, kKick, true, 0x20800B3},
      {"CHHW8_2ExCommandCheck", 0, kKick, 0, true, 0},
  };
  for (const sanren_case& k : cases) {
    ch_fight f;
    const uint32_t w = f.player(0);
    // Each case runs with actwork 0 and 1 and must give the same answer both times.
    for (int16_t actwork : {int16_t(0), int16_t(1)}) {  // a follow-up taken before does not stop another
      // The act is set again before each pass, so the second pass starts from the same Sanren act.
      SetActNo(f.c, w, ACT_SPECIAL_MOVE | CH_ACT_SANREN_1);
      f.c.st(w, CharacterWork::actflags, k.window);
      f.c.st(w, CharacterWork::actwork, actwork);
      // ex_check holds the address of the check under test; the EX_CHECK dispatcher calls through
      // it.
      f.c.st(f.data(0), PlayerData::ex_check, f.addr(k.check));
      if (k.motion) f.pad_motions(0, {Hadou(f.c)});
      else f.pad_motions(0, {});
      f.buttons(0, k.pressed, 0, k.released);
      const check_result got = f.check(0, via::EX_CHECK);
      const std::string what = std::string(k.check) + " window " + std::to_string(k.window) + " buttons " +
                               std::to_string(k.pressed | k.released) + " actwork " + std::to_string(actwork);
      // Result 1 goes with a started act, and result 0 with act -1.
      EXPECT_EQ(got.result, k.want != 0 ? 1 : 0) << what;
      EXPECT_EQ(got.act, k.want != 0 ? k.want : -1) << what;
    }
  }
}

// The X selector: a selection by button and state, one follow-up for the act's first selection only.
TEST(CHChecks, TheXSelectorRecordsAndCounts) {
  struct pick_case {
    const char* what;
    bool air;
    uint32_t pressed, released;
    int16_t actwork;
    uint8_t left;
    int32_t result;
    int16_t actwork_after;
    uint8_t left_after;
  };
  // The ground selections are Punch 1, Slash 2, High Slash 3; the air selections are Punch 4,
  // Slash 5. Priority runs Punch, then Slash, then High Slash. A first selection lowers chr_byte2
  // by one, a second press changes the selection without lowering it, and a count of 0 refuses.
  const pick_case cases[] = {
      {"ground Punch", false, kPunch, 0, 0, 2, 1, 1, 1},
      {"ground Slash", false, kSlash, 0, 0, 2, 1, 2, 1},
      {"ground High Slash", false, kHighSlash, 0, 0, 2, 1, 3, 1},
      {"ground Punch before Slash", false, kPunch | kSlash | kHighSlash, 0, 0, 2, 1, 1, 1},
      {"ground Slash before High Slash", false, kSlash | kHighSlash, 0, 0, 1, 1, 2, 0},
      {"ground Kick", false, kKick, 0, 0, 2, 0, 0, 2},
      {"a release is no press", false, 0, kPunch, 0, 2, 0, 0, 2},
      {"air Punch", true, kPunch, 0, 0, 2, 1, 4, 1},
      {"air Slash", true, kSlash, 0, 0, 2, 1, 5, 1},
      {"air Punch before Slash", true, kPunch | kSlash, 0, 0, 2, 1, 4, 1},
      {"air High Slash ignored", true, kHighSlash, 0, 0, 2, 0, 0, 2},
      {"none left", false, kPunch, 0, 0, 0, 0, 0, 0},
      {"none left, a selection made", true, kSlash, 0, 4, 0, 0, 4, 0},
      {"a second press changes the selection for free", false, kSlash, 0, 1, 1, 1, 2, 1},
      {"the last follow-up", false, kHighSlash, 0, 0, 1, 1, 3, 0},
  };
  for (const pick_case& k : cases) {
    // The X selector cases run CH with kind KIND_EX.
    ch_fight f(KIND_EX);
    const uint32_t w = f.player(0);
    f.c.st(f.data(0), PlayerData::ex_check, f.addr("CHHWXCommandCheck"));
    if (k.air) f.status(0, STATUS_AIRBORNE);
    f.buttons(0, k.pressed, 0, k.released);
    f.c.st(w, CharacterWork::actwork, k.actwork);
    // chr_byte2 holds the follow-ups left; actwork holds the selection, 0 for none.
    f.c.st(f.data(0), PlayerData::chr_byte2, k.left);
    const check_result got = f.check(0, via::EX_CHECK);
    EXPECT_EQ(got.result, k.result) << k.what;
    EXPECT_EQ(got.act, -1) << k.what << ": no act started";
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), k.actwork_after) << k.what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte2), k.left_after) << k.what;
  }
}

TEST(CHChecks, TheXEndNamesTheTablesFollowUp) {
  ch_fight f(KIND_EX);
  const uint32_t w = f.player(0);
  // Indexed by selection + 1. Selections 1–5 name 0xD1, 0xC9, 0xCC, 0xD3 and 0xCE, and -1, 0 and 6
  // name nothing.
  const int32_t want[] = {0, 0, 0xD1, 0xC9, 0xCC, 0xD3, 0xCE, 0};  // selections -1 to 6
  for (int16_t pick = -1; pick <= 6; ++pick) {
    f.c.st(w, CharacterWork::actwork, pick);
    // The end check is reached through its registered address, as the game would call it.
    EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr("CHHWXEndCheck"), w), want[pick + 1]) << "selection " << pick;
  }
  // The byte after the table is left 0.
  EXPECT_EQ(f.c.ld_u8(brc_sym_CHXFollowUps + 5), 0);
}

}  // namespace ch_checks_test
