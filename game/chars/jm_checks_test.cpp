// JM's checks through the real dispatchers: the specials and supers with the kick kind they note, the
// EX kind's grab by reach, the air kicks' height and press, the act gate's refusal still answering, the
// kick and stance follow-ups, the instant kill under the parry lock, the throw super's command throw
// and grab, and the win pose's key hook through the players' check pass.
#include <gtest/gtest.h>

#include "game/battle/interrupts.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/rows/throws.h"
#include "game/battle/throw_damage_acts.h"
#include "game/battle/throws.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/jm_kit.h"

namespace jm_checks_test {

using jm_kit::jm_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace jm_kit;    // the button bits

// run writes this into actwork before the case's state, so an outcome that still holds it shows
// that neither the state nor the check wrote a kick kind.
constexpr int16_t kUnnoted = -7;  // the kick kind a test leaves before a check that notes none

// What a check left: its result and the kick kind in `actwork`.
struct outcome {
  check_result r;
  int16_t kind;
  // The defaulted comparison covers both the result and the kind, so an expectation fails when
  // either part differs.
  bool operator==(const outcome&) const = default;
};
// Lets gtest print both parts of an outcome when an expectation fails.
std::ostream& operator<<(std::ostream& o, const outcome& x) { return o << x.r << " kind " << x.kind; }

// Runs one check after `state`; `after` reads what else it left before the fight is put back.
outcome run(jm_fight& f, via v, const std::function<void()>& state, const std::function<void()>& after = {}) {
  // The snapshot is restored at the end so that every case starts from the same fight, even when
  // one jm_fight is reused across a whole table of cases.
  const auto kept = f.keep();
  // This is written before state() runs, so a state may overwrite it (the follow-up test puts the
  // kick's own kind there) and the check sees that value.
  f.c.st(f.me(), CharacterWork::actwork, kUnnoted);
  state();
  // Runs player 0's check through the dispatcher chosen by `v`, not by calling the check function
  // directly.
  const check_result r = f.check(0, v);
  // The kind is read after the check, so it is whatever the check noted, or the value the state or
  // run left if the check noted none.
  const outcome o{r, f.c.ld(f.me(), CharacterWork::actwork)};
  // `after` runs before restore because restoring the snapshot would erase the values it reads,
  // such as the follow-up count.
  if (after) after();
  f.restore(kept);
  return o;
}

// Builds the command tables of the named motions and feeds them to player 0's pad as its motions;
// an empty list gives no motion at all.
void motions(jm_fight& f, std::initializer_list<table_of> tables) { f.pad_motions(0, check_kit::tables(f.c, tables)); }

TEST(JMChecks, EveryNameIsRegisteredWithItsType) {
  check_kit::expect_registered_as<CheckFn>(
      brc_fns_jm_checks,
      {"JM_SpecialAttackCheck", "JM_ExciteCommnadCheck", "JM_RespectCommnadCheck", "JM_GuardSpecialAttackCheck",
       "JM_NoCancelAttackCheck", "JM_CommandThrowCheck", "JM_SHW1_ThrowCheck", "JMHW2ExCommandCheck",
       "JMHW4CommandCheck", "JMHW4KCommandCheck", "JMWinB_KeyHook"});
  // The count equals the eleven names above, so an extra registered check with another name would
  // fail here.
  EXPECT_EQ(brc_fns_jm_checks.size(), 11u);
  jm_fight f;
  // The NoCancelChecks table's entry for CHR_JM has to resolve to the address of
  // JM_NoCancelAttackCheck.
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_JM), f.addr("JM_NoCancelAttackCheck"));
}

// A case's defaults are no buttons, the normal kind 0, no tension, on the ground at distance 0, a
// throwable opponent and no attack flags, with the expected outcome being nothing and no kick kind
// noted.
struct special_case {
  const char* what;
  std::initializer_list<table_of> motions;
  uint32_t pressed = 0;
  uint32_t released = 0;
  uint8_t kind = 0;
  int16_t tension = 0;
  uint8_t itigeki = 0;
  int32_t y = 0;  // below 0: in the air at this height
  int32_t distance = 0;
  // When set, this writes 1 into player 1's throwguard, the opponent's data, not JM's.
  bool unthrowable = false;
  uint32_t attackflags = 0;
  outcome want = {kNothing, kUnnoted};
};

// A started act as the cases expect it: result 1 and the act word, with the fourth slot 0; the
// refused cases put the refusing attack flags in that slot instead.
constexpr check_result started(int32_t word) { return {1, word, false, 0}; }

// The special check after the case's state (y below 0: in the air at that height).
outcome special(jm_fight& f, const special_case& k) {
  return run(f, via::SPECIAL, [&] {
    motions(f, k.motions);
    f.buttons(0, k.pressed, 0, k.released);
    // The kind goes into slot 0 of the user info's character kinds, which is player 0's entry.
    f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind);
    check_kit::gauge(f, k.tension, k.itigeki);
    // Always written, so an earlier case's throwguard cannot carry over, even though run also
    // restores the snapshot.
    f.c.st(f.data(1), PlayerData::throwguard, int16_t(k.unthrowable ? 1 : 0));
    f.c.st(f.me(), CharacterWork::attackflags, k.attackflags);
    // SetThrowDist decides which of the two EX grab acts starts: in the cases below, 9,999 gives
    // 0xDB and 10,000 gives 0xDC.
    SetThrowDist(f.c, k.distance);
    // Only negative heights leave the ground; the fighter is then put at x -10,000 and marked
    // airborne, so 0 keeps every ground case standing.
    if (k.y < 0) {
      f.place(0, -10000, k.y);
      f.status(0, STATUS_AIRBORNE);
    }
  });
}

TEST(JMChecks, SpecialsAndSupersOnTheGround) {
  // Each case's tension is tested at its bound: 5,000 starts the throw super and 4,999 does not.
  // With Hadou also in the motions, that same input at 4,999 starts the stance 0x2080061. The
  // lead-ins note their kick kind in actwork, and a refused special still answers with result 1,
  // act -1 and the refusing flag, after noting DK.
  const special_case cases[] = {
      {.what = "throw super", .motions = {FireWheel}, .pressed = kHighSlash, .tension = 5000,
       .want = {started(0x408005E), kUnnoted}},
      {.what = "throw super at 4,999 falls through", .motions = {FireWheel}, .pressed = kHighSlash, .tension = 4999},
      {.what = "throw super in kill mode", .motions = {FireWheel}, .pressed = kHighSlash, .tension = 10000,
       .itigeki = 1},
      {.what = "rush super", .motions = {FireWheel}, .released = kSlash, .tension = 5000,
       .want = {started(0x4080085), kUnnoted}},
      {.what = "EX super", .motions = {FireWheel}, .pressed = kSlash, .kind = KIND_EX, .tension = 5000,
       .want = {started(0x40800D5), kUnnoted}},
      {.what = "super short of tension: the stance of the same input", .motions = {FireWheel, Hadou},
       .pressed = kSlash, .tension = 4999, .want = {started(0x2080061), kUnnoted}},
      {.what = "EX GyakuSyoryu Kick", .motions = {GyakuSyoryu}, .pressed = kKick, .kind = KIND_EX,
       .want = {started(0x2080061), kUnnoted}},
      {.what = "GyakuSyoryu Kick, normal kind", .motions = {GyakuSyoryu}, .pressed = kKick},
      {.what = "TK lead-in", .motions = {Syoryu}, .pressed = kKick, .want = {started(0x20800BD), JM_KICK_TK}},
      {.what = "EX grab at 9,999", .motions = {Syoryu}, .pressed = kPunch, .kind = KIND_EX, .distance = 9999,
       .want = {started(0x20800DB), kUnnoted}},
      {.what = "EX grab at 10,000", .motions = {Syoryu}, .pressed = kPunch, .kind = KIND_EX, .distance = 10000,
       .want = {started(0x20800DC), kUnnoted}},
      {.what = "EX grab, unthrowable", .motions = {Syoryu}, .pressed = kPunch, .kind = KIND_EX,
       .unthrowable = true, .want = {started(0x20800DC), kUnnoted}},
      {.what = "Syoryu Punch, normal kind", .motions = {Syoryu}, .pressed = kPunch},
      {.what = "DK lead-in", .motions = {Hadou}, .pressed = kKick, .want = {started(0x2080067), JM_KICK_DK}},
      {.what = "stance", .motions = {Hadou}, .pressed = kSlash, .want = {started(0x2080061), kUnnoted}},
      {.what = "EX Hadou Slash", .motions = {Hadou}, .pressed = kSlash, .kind = KIND_EX,
       .want = {started(0x2080062), kUnnoted}},
      {.what = "EX Hadou Punch before Slash", .motions = {Hadou}, .pressed = kPunch | kSlash, .kind = KIND_EX,
       .want = {started(0x2080074), kUnnoted}},
      {.what = "EX Hadou High Slash", .motions = {Hadou}, .pressed = kHighSlash, .kind = KIND_EX,
       .want = {started(0x208007A), kUnnoted}},
      {.what = "Hadou High Slash, normal kind", .motions = {Hadou}, .pressed = kHighSlash},
      {.what = "EX Tatsumaki Punch", .motions = {Tatsumaki}, .pressed = kPunch | kKick, .kind = KIND_EX,
       .want = {started(0x20800C6), kUnnoted}},
      {.what = "FK lead-in", .motions = {Tatsumaki}, .pressed = kPunch | kKick, .want = {started(0x20800B6), JM_KICK_FK}},
      {.what = "parry", .motions = {Tatsumaki}, .released = kSlash, .want = {started(0x208005C), kUnnoted}},
      {.what = "DK charge", .motions = {SitaSita}, .pressed = kKick | kSlash, .want = {started(0x2080056), kUnnoted}},
      {.what = "FK charge", .motions = {SitaSita}, .pressed = kSlash, .want = {started(0x2080071), kUnnoted}},
      {.what = "TK charge", .motions = {SitaSita}, .pressed = kHighSlash, .want = {started(0x2080072), kUnnoted}},
      {.what = "a refused special still answers", .motions = {Hadou}, .pressed = kKick,
       .attackflags = ATTACK_SUPER_TOO_USED, .want = {{1, -1, false, ATTACK_SUPER_TOO_USED}, JM_KICK_DK}},
      {.what = "no motion", .motions = {}, .pressed = kKick | kSlash | kHighSlash},
  };
  jm_fight f;
  // One fight serves all the cases because run puts it back after each one.
  for (const special_case& k : cases) {
    const outcome got = special(f, k);
    EXPECT_EQ(got, k.want) << k.what;
  }
}

TEST(JMChecks, AirKicksNeedHeightAndANewKickPress) {
  // The air kicks start only when y is below -2,000: -2,001 starts, -2,000 does not. They also
  // need a new Kick press, since a release alone does nothing. Hadou is tried before Sita, and the
  // EX kind gets only the dive. The air acts are the lead forms 0xCC, 0xCE and 0xD0, not the
  // ground lead-ins.
  const special_case cases[] = {
      {.what = "DK at -2,001", .motions = {Hadou}, .pressed = kKick, .y = -2001,
       .want = {started(0x800CC), JM_KICK_DK}},
      {.what = "DK at -2,000", .motions = {Hadou}, .pressed = kKick, .y = -2000},
      {.what = "a Kick released only", .motions = {Hadou}, .released = kKick, .y = -5000},
      {.what = "FK", .motions = {Tatsumaki}, .pressed = kKick, .y = -5000, .want = {started(0x800CE), JM_KICK_FK}},
      {.what = "TK", .motions = {Syoryu}, .pressed = kKick, .y = -5000, .want = {started(0x800D0), JM_KICK_TK}},
      {.what = "DK before the dive", .motions = {Hadou, Sita}, .pressed = kKick, .y = -5000,
       .want = {started(0x800CC), JM_KICK_DK}},
      {.what = "dive", .motions = {Sita}, .pressed = kKick, .y = -5000, .want = {started(0x800B3), kUnnoted}},
      {.what = "EX: no Hadou kick", .motions = {Hadou}, .pressed = kKick, .kind = KIND_EX, .y = -5000},
      {.what = "EX: the dive only", .motions = {Hadou, Sita}, .pressed = kKick, .kind = KIND_EX, .y = -5000,
       .want = {started(0x800B3), kUnnoted}},
      {.what = "no ground move in the air", .motions = {Hadou}, .pressed = kSlash, .y = -5000},
      {.what = "the dive after a special is refused but answers", .motions = {Sita}, .pressed = kKick, .y = -5000,
       .attackflags = ATTACK_SUPER_USED, .want = {{1, -1, false, ATTACK_SUPER_USED}, kUnnoted}},
  };
  jm_fight f;
  for (const special_case& k : cases) {
    const outcome got = special(f, k);
    EXPECT_EQ(got, k.want) << k.what;
  }
}

TEST(JMChecks, AComputerSidesMotionsAreItsCommandNumbers) {
  struct cpu_case {
    int32_t number;
    uint32_t button;
    bool air;
    int32_t want;
  };
  // Commands 7 on the ground and 4 in the air answer -1. Command 17 gives the FK charge 0x2080071
  // on the ground with Slash, but the dive 0x800B3 in the air with Kick.
  const cpu_case cases[] = {
      {12, kHighSlash, false, 0x408005E}, {2, kKick, false, 0x20800BD}, {1, kKick, false, 0x2080067},
      {3, kSlash, false, 0x208005C},      {17, kSlash, false, 0x2080071}, {7, kKick, false, -1},
      {17, kKick, true, 0x800B3},         {1, kKick, true, 0x800CC},    {4, kKick, true, -1},
  };
  // Built with the computer-side option set and 5,000 in the second slot, the tension the throw
  // super's command 12 needs.
  jm_fight f(0, 0, {true, 5000, 0});
  for (const cpu_case& k : cases) {
    const outcome got = run(f, via::SPECIAL, [&] {
      // The computer side's command number takes the place of pad motions, so no motion tables are
      // fed here.
      f.cpu_command(0, k.number);
      f.buttons(0, k.button);
      if (k.air) {
        f.place(0, -10000, -5000);
        f.status(0, STATUS_AIRBORNE);
      }
    });
    // Only the act word is compared; the kick kind is not checked for the computer cases.
    EXPECT_EQ(got.r.act, k.want) << "command " << k.number << " button " << k.button;
  }
}

TEST(JMChecks, TauntsAndGuardSpecial) {
  jm_fight f;
  // One act each, whatever the generator would give.
  for (uint32_t next : {0x1234u, 0x1235u}) {
    EXPECT_EQ(f.taunt_act(0, via::EXCITE, next), 0x2080050);
    EXPECT_EQ(f.taunt_act(0, via::RESPECT, next), 0x2080051);
  }
  // The guard special needs 5,000 tension: 4,999 answers act -1.
  EXPECT_EQ(f.guard_special_at(0, 5000).act, 0x3080063);
  EXPECT_EQ(f.guard_special_at(0, 4999).act, -1);
}

// The kick follow-ups once a kick touched: a Kick pressed this field, no act pending, another kind
// than the kick's own unless the side plays the boss; one follow-up fewer each time.
TEST(JMChecks, KickFollowUps) {
  // The defaults are a Kick pressed this field, nextact -1 (no act pending), the normal kind, not
  // the boss, and an expected outcome of nothing with kind 0.
  struct follow_case {
    const char* what;
    std::initializer_list<table_of> motions;
    int16_t kick;
    uint8_t left;
    uint32_t pressed = kKick;
    uint32_t released = 0;
    int32_t boss = 0;
    uint8_t kind = 0;
    int32_t pending = -1;
    outcome want = {kNothing, 0};
    uint8_t left_after = 0;
  };
  // The follow-up count drops only when a follow-up starts (2 to 1, 1 to 0). Without the boss, the
  // kick's own kind is skipped, so TK with Syoryu and Hadou takes Hadou. With the boss, the same
  // kind is allowed and Syoryu is tried before Hadou. The EX kind zeroes the count without
  // starting anything, while a pending act or a bare release leaves it at 2.
  const follow_case cases[] = {
      {.what = "DK then Hadou: the same kind", .motions = {Hadou}, .kick = JM_KICK_DK, .left = 2,
       .want = {kNothing, JM_KICK_DK}, .left_after = 2},
      {.what = "DK then Syoryu", .motions = {Syoryu}, .kick = JM_KICK_DK, .left = 2,
       .want = {started(0x800C2), JM_KICK_TK}, .left_after = 1},
      {.what = "DK then Tatsumaki", .motions = {Tatsumaki}, .kick = JM_KICK_DK, .left = 1,
       .want = {started(0x800BB), JM_KICK_FK}, .left_after = 0},
      {.what = "TK then Syoryu and Hadou: Hadou", .motions = {Syoryu, Hadou}, .kick = JM_KICK_TK, .left = 2,
       .want = {started(0x8006C), JM_KICK_DK}, .left_after = 1},
      {.what = "boss: the same kind", .motions = {Hadou}, .kick = JM_KICK_DK, .left = 2, .boss = 1,
       .want = {started(0x8006C), JM_KICK_DK}, .left_after = 1},
      {.what = "boss: Syoryu first", .motions = {Hadou, Syoryu}, .kick = JM_KICK_TK, .left = 2, .boss = 1,
       .want = {started(0x800C2), JM_KICK_TK}, .left_after = 1},
      {.what = "none left", .motions = {Syoryu}, .kick = JM_KICK_DK, .left = 0, .want = {kNothing, JM_KICK_DK}},
      {.what = "EX kind: none at all", .motions = {Syoryu}, .kick = JM_KICK_DK, .left = 2, .kind = KIND_EX,
       .want = {kNothing, JM_KICK_DK}, .left_after = 0},
      {.what = "an act pending", .motions = {Syoryu}, .kick = JM_KICK_DK, .left = 2, .pending = 0x20,
       .want = {kNothing, JM_KICK_DK}, .left_after = 2},
      {.what = "a Kick released only", .motions = {Syoryu}, .kick = JM_KICK_DK, .left = 2, .pressed = 0,
       .released = kKick, .want = {kNothing, JM_KICK_DK}, .left_after = 2},
  };
  jm_fight f;
  for (const follow_case& k : cases) {
    // 0xFF cannot be a count these cases leave, so a failure to read the count shows up as a
    // mismatch.
    uint8_t left_after = 0xFF;
    const outcome got = run(f, via::EX_CHECK, [&] {
      // Installing JMHW2ExCommandCheck as player 0's ex_check is what makes the via::EX_CHECK
      // dispatch reach the kick follow-up check.
      f.c.st(f.data(0), PlayerData::ex_check, f.addr("JMHW2ExCommandCheck"));
      motions(f, k.motions);
      f.buttons(0, k.pressed, 0, k.released);
      // The boss flag is slot 0 of the game info's boss entries, player 0's side.
      f.c.st(brc_sym_g_info, GameInfo::boss.at(0), k.boss);
      f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind);
      // -1 means no act pending; any other value, such as 0x20, makes the check refuse.
      f.c.st(f.me(), CharacterWork::nextact, k.pending);
      // This is the follow-up count the check reads and lowers, and the one the after callback
      // reads back.
      f.c.st(f.data(0), JM_FOLLOW_UPS, k.left);
      // The check runs after this state is set: the kick's own kind is in actwork.
      f.c.st(f.me(), CharacterWork::actwork, k.kick);
    }, [&] { left_after = f.c.ld(f.data(0), JM_FOLLOW_UPS); });
    // The outcome is compared before the count, so a case reports both a wrong act and a wrong
    // count.
    EXPECT_EQ(got, k.want) << k.what;
    EXPECT_EQ(left_after, k.left_after) << k.what;
  }
}

// The stance's follow-ups go in as the next act: the EX kind's kick at once, else the first button
// (Slash only when pressed this field).
TEST(JMChecks, StanceFollowUps) {
  struct stance_case {
    uint8_t kind;
    uint32_t pressed, released;
    check_result want;
  };
  // The EX kind gets the kick 0x800C7 with no button at all. With every button pressed, Punch wins
  // (0x800C6). Kick and High Slash count when only released, but Slash counts only when pressed.
  // So released Slash with High Slash falls to High Slash's 0x8007A, and released Slash alone
  // gives nothing.
  const stance_case cases[] = {
      {KIND_EX, 0, 0, {1, 0x800C7, true, 0}},
      {0, kPunch | kKick | kSlash | kHighSlash, 0, {1, 0x800C6, true, 0}},
      {0, 0, kKick | kHighSlash, {1, 0x800C7, true, 0}},
      {0, kSlash | kHighSlash, 0, {1, 0x800C8, true, 0}},
      {0, 0, kSlash | kHighSlash, {1, 0x8007A, true, 0}},
      {0, 0, kSlash, kNothing},
      {0, 0, 0, kNothing},
  };
  jm_fight f;
  for (const stance_case& k : cases) {
    const outcome got = run(f, via::EX_CHECK, [&] {
      // The stance follow-up check is reached through ex_check, as the stance act installs it
      // during its window.
      f.c.st(f.data(0), PlayerData::ex_check, f.addr("JMHW4CommandCheck"));
      f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind);
      f.buttons(0, k.pressed, 0, k.released);
    });
    // Only the result is compared, since the kind in actwork is not part of this test's claim.
    EXPECT_EQ(got.r, k.want) << int(k.kind) << " " << k.pressed << "/" << k.released;
  }
}

// The stance kick's follow-up: any kind, Hadou first, and one follow-up left after it.
TEST(JMChecks, TheStanceKickLeavesOneFollowUp) {
  struct stance_kick_case {
    std::initializer_list<table_of> motions;
    uint32_t pressed, released;
    outcome want;
    uint8_t left_after;
  };
  // Hadou is tried before Tatsumaki, and Tatsumaki before Syoryu, for any kind. Each start leaves
  // the count at 1, while a released Kick or no motion starts nothing and leaves the count at 0 in
  // this fight.
  const stance_kick_case cases[] = {
      {{Hadou, Tatsumaki, Syoryu}, kKick, 0, {started(0x8006C), JM_KICK_DK}, 1},
      {{Tatsumaki, Syoryu}, kKick, 0, {started(0x800BB), JM_KICK_FK}, 1},
      {{Syoryu}, kKick, 0, {started(0x800C2), JM_KICK_TK}, 1},
      {{Syoryu}, 0, kKick, {kNothing, kUnnoted}, 0},
      {{}, kKick, 0, {kNothing, kUnnoted}, 0},
  };
  jm_fight f;
  for (const stance_kick_case& k : cases) {
    uint8_t left_after = 0xFF;
    const outcome got = run(
        f, via::EX_CHECK,
        [&] {
          // JMAct_HW4_K installs this same check during the stance kick, so setting it directly
          // reproduces that state without playing the act.
          f.c.st(f.data(0), PlayerData::ex_check, f.addr("JMHW4KCommandCheck"));
          motions(f, k.motions);
          f.buttons(0, k.pressed, 0, k.released);
        },
        [&] { left_after = f.c.ld(f.data(0), JM_FOLLOW_UPS); });
    EXPECT_EQ(got, k.want);
    EXPECT_EQ(left_after, k.left_after);
  }
}

// The instant kill: the record's motion and button start the kill act in mode 1; the parry lock and
// the air refuse it.
TEST(JMChecks, TheInstantKillWaitsForTheParryLock) {
  // Set up in mode 1 with no tension, as the comment above names for the kill act.
  jm_fight f(0, 0, {false, 0, 1});
  f.itigeki_answers(1, 1);
  // One check per row: the plain state, then with JM_PARRY_LOCK set to 1, then airborne at -5,000.
  // Each row is measured on its own.
  const auto got = f.check_rows(0, via::NO_CANCEL,
                                {{},
                                 [&] { f.c.st(f.data(0), JM_PARRY_LOCK, uint8_t(1)); },
                                 [&] {
                                   f.place(0, -10000, -5000);
                                   f.status(0, STATUS_AIRBORNE);
                                 }});
  EXPECT_EQ(got[0].result, 1);
  // Only the low 16 bits are compared, which hold the act number 0x65; the upper bits of the word
  // are left unchecked here.
  EXPECT_EQ(got[0].act & 0xFFFF, 0x65);
  EXPECT_EQ(got[1], kNothing);
  EXPECT_EQ(got[2], kNothing);
}

// Command throw 14 answers only in the throw super's act with its mark; the engine's own case agrees.
TEST(JMChecks, TheCommandThrowIsTheThrowSupersMark) {
  struct throw_case {
    uint16_t act;
    uint8_t mark;
    int32_t want;
  };
  // Only act 0x5E with mark 1 answers 14. Mark 0 in that act, act 0x5F with the mark, and the rush
  // super's act 0x85 with mark 4 all answer 0.
  const throw_case cases[] = {{0x5E, 1, 14}, {0x5E, 0, 0}, {0x5F, 1, 0}, {0x85, 4, 0}};
  jm_fight f;
  for (const throw_case& k : cases) {
    f.c.st(f.me(), CharacterWork::actno, k.act);
    f.c.st(f.me(), CharacterWork::actflags, k.mark);
    EXPECT_EQ(JM_CommandThrowCheck(f.c, f.me()), k.want) << k.act << "/" << int(k.mark);
    // The engine's IsCommandThrow is required to give the same answer as JM's own check in each
    // case.
    EXPECT_EQ(IsCommandThrow(f.c, f.me()), k.want) << k.act << "/" << int(k.mark);
  }
}

// The throw super's grab takes the throw only when the engine granted this side its command throw.
TEST(JMChecks, TheGrabNeedsThisSidesThrowBit) {
  // The three flag values are none, the command bit shifted to the next side's position, and this
  // side's command bit; only the last one grants the grab.
  for (uint32_t flags : {0u, THROW_FLAG_COMMAND << 1, THROW_FLAG_COMMAND}) {
    jm_fight f;
    // The throw rows are placed so that the lookups below read the values written into them.
    for (auto row : {brc_sym_ThrowFlags, brc_sym_CommandThrowNo, brc_sym_ThrowerActs, brc_sym_ThrowerTension,
                     brc_sym_ThrowVictimActs})
      f.t.place(row);
    f.c.st(core_addr(f.c, brc_sym_CommandThrowNo), ThrowSides::side.at(0), COMMAND_THROW_JM);
    // This act, 0x5F, is what JM takes when the grab succeeds.
    f.c.st(core_addr(f.c, brc_sym_ThrowerActs), ThrowWords::value.at(COMMAND_THROW_JM), int16_t(0x5F));
    // The victim act 0x77 is stored under CHR_KY's row for JM's command throw; the opponent ends
    // in it only when the grab is granted.
    f.c.st(ThrowVictimActs::row.at(COMMAND_THROW_JM).in(core_addr(f.c, brc_sym_ThrowVictimActs)),
           ThrowVictimRow::by_id.at(CHR_KY), uint16_t(0x77));
    // Written last, so the flags are the only thing that differs between the loop's cases.
    f.c.st_u32(core_addr(f.c, brc_sym_ThrowFlags), flags);
    const bool granted = flags == THROW_FLAG_COMMAND;
    EXPECT_EQ(JM_SHW1_ThrowCheck(f.c, f.me()), granted ? 1 : 0) << flags;
    // When the grab is not granted, both acts must stay at 0, so a refused grab changes neither
    // fighter.
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actno), granted ? 0x5F : 0) << flags;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actno), granted ? 0x77 : 0) << flags;
  }
}

// The win pose's key hook in the players' check pass: farther apart than 14,000 it ends the pose
// (act 5) and holds the keys back; at 14,000 it lets go and the checks run.
TEST(JMChecks, TheWinHookHoldsTheKeysUntilTheFightersStandApart) {
  struct hook_case {
    int32_t gap;
    uint16_t act;
    bool hook_kept;
  };
  // Both 14,001 and -14,001 hold the keys, so the hook goes by the distance between the fighters
  // and not by which side the opponent stands on; exactly 14,000 lets go.
  for (const hook_case& k : {hook_case{14001, 5, true}, hook_case{-14001, 5, true}, hook_case{14000, 0x67, false}}) {
    jm_fight f;
    f.place(0, 0);
    f.place(1, k.gap);
    // The cancel flags allow the no-attack and special checks, so once the hook lets go, the Hadou
    // Kick can start the DK lead-in 0x67.
    f.c.st(f.me(), CharacterWork::cancelflags, CHECK_NO_ATTACK | CHECK_SPECIALS);
    f.c.st(f.data(0), PlayerData::key_hook, int32_t(f.addr("JMWinB_KeyHook")));
    motions(f, {Hadou});
    f.buttons(0, kKick);
    // Runs the players' check pass, which calls the key hook before the checks.
    PlayerActionBreak(f.c, f.me());
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actno), k.act) << k.gap;
    // The hook stays installed while it holds the keys, and the pass clears it once it lets go.
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::key_hook) != 0, k.hook_kept) << k.gap;
  }
}

}  // namespace jm_checks_test
