// ZT's checks through the real dispatchers: the special rows by the objects ZT has out (drills, the
// shadow), its kind byte, tension and instant-kill mode; the summon's stored command; the command
// throw and its missed form after the instant kill; the taunts; the guard special; the HW6 follow-ups.
#include <gtest/gtest.h>

#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/zt_kit.h"

namespace zt_checks_test {

using zt_kit::zt_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace zt_kit;    // the button and direction bits

// The engine's no-cancel and special check tables, looked up at ZT's character number, must hold
// the addresses of ZT's own checks. All eight checks must be registered with the check signature.
TEST(ZTChecks, TheEnginesEntriesReachZTsChecks) {
  zt_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_ZT), f.addr("ZT_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_SpecialChecks, CHR_ZT), f.addr("ZT_SpecialAttackCheck"));
  const auto fns = zt_kit::functions();
  check_kit::expect_registered_as<CheckFn>(
      fns, {"ZT_SpecialAttackCheck", "ZT_CommandThrowCheck", "ZT_NoCancelAttackCheck", "ZT_ExciteCommnadCheck",
            "ZT_RespectCommnadCheck", "ZT_GuardSpecialAttackCheck", "ZTHW6ExCommandCheck", "ZTHW6ExCommandCheck2"});
}

// One special-check state and the act value it starts (0 none) for the kinds 0, 2, 4 and 6.
struct row_case {
  // One input state for the special check, run once per kind, with the act it should start for
  // kinds 0, 2, 4 and 6 (0 when no act starts).
  const char* what;
  std::vector<table_of> motions;
  uint32_t buttons;  // pressed this field
  bool air;
  uint8_t objects;   // objflags: drill kinds 0x1 and 0x2, the shadow 0x4
  uint8_t ready;     // chr_byte2
  int16_t tension;
  uint8_t itigeki;
  std::array<int32_t, 4> want;
};

// These are the full act values the rows start; their low bytes are those in ZT's special rows.
TEST(ZTChecks, SpecialRowsByObjectsKindAndGauge) {
  zt_fight f;
  constexpr int32_t kDR = 0x2080057, kDR2 = 0x2080071, kSHW = 0x408006A, kSHW3 = 0x408009D, kBack = 0x2080056,
                    kSummon = 0x2080055, kHW6 = 0x2080065, kHW4 = 0x2080062, kFall = 0x2080058, kSky = 0x20800A1,
                    kSky2 = 0x20800A2;
  // Most rows do not depend on the kind, so one act fills all four places.
  auto all = [](int32_t v) { return std::array<int32_t, 4>{v, v, v, v}; };
  // A drill is blocked only by its own kind's drill (0x1 for Slash, 0x2 for High Slash). The
  // supers and the dive need 5000 tension, so 4999 fails, and they fail in kill mode even at
  // 10000. The recall takes any button once the shadow is out, ready or not. The summon needs
  // chr_byte2 set. The air drills start only for kinds 2 and 6, the second and fourth places.
  const row_case cases[] = {
      {"drill Slash", {SitaSita}, kSlash, false, 0, 0, 0, 0, all(kDR)},
      {"drill Slash, its own kind out", {SitaSita}, kSlash, false, 0x1, 0, 0, 0, all(0)},
      {"drill Slash, the other kind out", {SitaSita}, kSlash, false, 0x2, 0, 0, 0, all(kDR)},
      {"drill High Slash", {SitaSita}, kHighSlash, false, 0x1, 0, 0, 0, all(kDR2)},
      {"drill High Slash, its own kind out", {SitaSita}, kHighSlash, false, 0x2, 0, 0, 0, all(0)},
      {"super", {FireWheel}, kHighSlash, false, 0, 0, 5000, 0, all(kSHW)},
      {"super at 4,999", {FireWheel}, kHighSlash, false, 0, 0, 4999, 0, all(0)},
      {"super in kill mode", {FireWheel}, kHighSlash, false, 0, 0, 10000, 1, all(0)},
      {"shadow super", {FireWheel}, kSlash, false, 0x4, 0, 5000, 0, all(kSHW3)},
      {"shadow super without the shadow", {FireWheel}, kSlash, false, 0, 1, 5000, 0, all(0)},
      {"shadow super in kill mode", {FireWheel}, kSlash, false, 0x4, 0, 10000, 1, all(0)},
      {"recall by Kick", {Hadou}, kKick, false, 0x4, 1, 0, 0, all(kBack)},
      {"recall by High Slash, not ready", {Hadou}, kHighSlash, false, 0x4, 0, 0, 0, all(kBack)},
      {"summon by Slash", {Hadou}, kSlash, false, 0, 1, 0, 0, all(kSummon)},
      {"summon, not ready", {Hadou}, kSlash, false, 0, 0, 0, 0, all(0)},
      // Not ready: the edge motion's rows give nothing and the spin rows need their own motion.
      {"summon not ready, the spin's motion too", {Hadou, Tatsumaki}, kKick, false, 0, 0, 0, 0, all(kHW6)},
      {"spin Kick", {Tatsumaki}, kKick, false, 0, 0, 0, 0, all(kHW6)},
      {"spin Slash", {Tatsumaki}, kSlash, false, 0, 0, 0, 0, all(kHW4)},
      {"ground rows in the air", {Tatsumaki}, kKick, true, 0, 0, 0, 0, all(0)},
      {"dive", {Hadoux2}, kSlash, true, 0, 0, 5000, 0, all(kFall)},
      {"dive at 4,999", {Hadoux2}, kSlash, true, 0, 0, 4999, 0, all(0)},
      {"dive in kill mode", {Hadoux2}, kSlash, true, 0, 0, 10000, 1, all(0)},
      {"dive on the ground", {Hadoux2}, kSlash, false, 0, 0, 5000, 0, all(0)},
      {"air drill Slash", {SitaSita}, kSlash, true, 0x2, 0, 0, 0, {0, kSky, 0, kSky}},
      {"air drill Slash, its own kind out", {SitaSita}, kSlash, true, 0x1, 0, 0, 0, all(0)},
      {"air drill High Slash", {SitaSita}, kHighSlash, true, 0x1, 0, 0, 0, {0, kSky2, 0, kSky2}},
      {"air drill High Slash, its own kind out", {SitaSita}, kHighSlash, true, 0x2, 0, 0, 0, all(0)},
  };
  const uint8_t kinds[] = {0, 2, 4, 6};
  // For each case and kind, the lambda builds the state and the helper compares the act the
  // special dispatcher starts with the case's place for that kind.
  check_kit::expect_acts_by_kind(f, 0, via::SPECIAL, cases, kinds, [&f](const row_case& k, uint8_t kind) {
    check_kit::special_input(f, check_kit::tables(f.c, k.motions), k.buttons, kind);
    if (k.air) f.status(0, STATUS_AIRBORNE);
    f.c.st(f.data(0), PlayerData::objflags, k.objects);
    f.c.st(f.data(0), PlayerData::chr_byte2, k.ready);
    check_kit::gauge(f, k.tension, k.itigeki);
  });
}

// When a super has already been used in the current act, the check still returns 1 but starts no
// act, and chr_byte keeps its 7. With no button pressed or released, nothing matches and the check
// returns 0.
TEST(ZTChecks, TheSummonStoresItsButtonOnlyWhenTheActStarts) {
  struct summon_case {
    uint32_t pressed, released;
    bool refused;  // a super was started in the current act
    int32_t result;
    int32_t act;
    uint8_t command;  // chr_byte after the check (7 before it)
  };
  // The stored commands are Punch 1, Kick 2, Slash 3 and High Slash 0; a release counts the same
  // as a press.
  const summon_case cases[] = {
      {kPunch, 0, false, 1, 0x2080055, 1},
      {0, kKick, false, 1, 0x2080055, 2},  // a release counts too
      {kSlash, 0, false, 1, 0x2080055, 3},
      {kHighSlash, 0, false, 1, 0x2080055, 0},
      {kHighSlash | kKick, 0, false, 1, 0x2080055, 2},  // Punch, Kick, Slash, High Slash in that order
      {kSlash | kPunch, 0, false, 1, 0x2080055, 1},
      {kPunch, 0, true, 1, -1, 7},
      {0, 0, false, 0, -1, 7},
  };
  for (const summon_case& k : cases) {
    zt_fight f;
    f.pad_motions(0, {Hadou(f.c)});
    f.buttons(0, k.pressed, 0, k.released);
    f.c.st(f.data(0), PlayerData::chr_byte2, uint8_t(1));
    f.c.st(f.data(0), PlayerData::chr_byte, uint8_t(7));
    if (k.refused) f.c.st(f.player(0), CharacterWork::attackflags, ATTACK_SUPER_TOO_USED);
    const check_result got = f.check(0, via::SPECIAL);
    EXPECT_EQ(got.result, k.result) << k.pressed << "/" << k.released << (k.refused ? " refused" : "");
    EXPECT_EQ(got.act, k.act) << k.pressed << "/" << k.released;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte), k.command) << k.pressed << "/" << k.released;
  }
}

// The same six states go through the throw check and the no-cancel check.
TEST(ZTChecks, TheCommandThrowAndItsMissedFormAfterTheInstantKill) {
  zt_fight f;
  const uint32_t syoryu = Syoryu(f.c);
  const std::vector<std::function<void()>> states = {
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kSlash); },
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, 0, 0, kSlash); },
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kSlash); f.status(0, STATUS_AIRBORNE); },
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kHighSlash); },
      [&] { f.pad_motions(0, {}); f.buttons(0, kSlash); },
      // The instant kill first: in mode 1 its command wins over the throw's input.
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kSlash); f.itigeki_answers(1, 1);
            f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1)); },
  };
  const auto thrown = f.check_rows(0, via::THROW, states);
  // Slash pressed or released after the motion gives throw 5 on the ground only. High Slash, no
  // motion, or being in the air gives 0. Kill mode does not change the throw check's answer.
  const std::vector<int32_t> want_throw = {5, 5, 0, 0, 0, 5};
  for (size_t i = 0; i < thrown.size(); ++i) {
    EXPECT_EQ(thrown[i].result, want_throw[i]) << "state " << i;
    // The throw check returns only the throw's number and never sets an act.
    EXPECT_EQ(thrown[i].act, -1) << "the throw check starts nothing";
  }
  // In the no-cancel check, the throw's input starts the missed form 0x208007C. In kill mode the
  // instant kill's act, low byte 0x5F (95), wins over it.
  const auto missed = f.check_rows(0, via::NO_CANCEL, states);
  const std::vector<check_result> want_miss = {
      {1, 0x208007C, false, 0}, {1, 0x208007C, false, 0}, {0, -1, false, 0},
      {0, -1, false, 0},        {0, -1, false, 0},        {1, 0x208005F, false, 0},
  };
  EXPECT_EQ(missed, want_miss);
}

// The new seed's low bit is XORed into the base act, so an even seed keeps 0x51 or 0x53 and an odd
// seed lowers it by one.
TEST(ZTChecks, TauntsFlipTheirBaseByTheNewSeedsLowBit) {
  zt_fight f;
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1234), 0x2080051) << "even";
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1235), 0x2080050) << "odd";
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x0F00), 0x2080053) << "even";
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x0F01), 0x2080052) << "odd";
}

// The common guard special starts ZT's act 135 (low byte 0x87) at 5000 tension and nothing at
// 4999.
TEST(ZTChecks, TheGuardSpecialIsTheCommonOneWithAct135) {
  zt_fight f(0, 0, {true, 5000, 0});
  EXPECT_EQ(f.guard_special_at(0, 5000), (check_result{1, 0x3080087, false, 0}));
  EXPECT_EQ(f.guard_special_at(0, 4999), kNothing);
}

// With Kick held, the first check turns back (105) or forward (104), with back tested first, or
// returns 0 when Kick is held with no lean. With Kick let go it finishes (103). The second check
// only finishes, and only when Kick is let go.
TEST(ZTChecks, TheHW6FollowUpsByKickAndDirection) {
  struct hold_case {
    const char* check;
    uint32_t held;
    check_result want;
  };
  const hold_case cases[] = {
      {"ZTHW6ExCommandCheck", 0, {1, 103, false, 0}},
      {"ZTHW6ExCommandCheck", kBack, {1, 103, false, 0}},  // released: the finish whatever the lean
      {"ZTHW6ExCommandCheck", kKick | kBack, {1, 105, false, 0}},
      {"ZTHW6ExCommandCheck", kKick | kForward, {1, 104, false, 0}},
      {"ZTHW6ExCommandCheck", kKick | kBack | kForward, {1, 105, false, 0}},  // back is asked first
      {"ZTHW6ExCommandCheck", kKick, {0, -1, false, 0}},
      {"ZTHW6ExCommandCheck2", 0, {1, 103, false, 0}},
      {"ZTHW6ExCommandCheck2", kForward, {1, 103, false, 0}},
      {"ZTHW6ExCommandCheck2", kKick, {0, -1, false, 0}},
      {"ZTHW6ExCommandCheck2", kKick | kBack, {0, -1, false, 0}},
  };
  for (const hold_case& k : cases) {
    zt_fight f;
    // Storing a check's address as the follow-up makes the EX_CHECK dispatch call that check.
    f.c.st(f.data(0), PlayerData::ex_check, f.addr(k.check));
    // The keys go in as held, not pressed, since both checks read only what is held.
    f.buttons(0, 0, k.held);
    EXPECT_EQ(f.check(0, via::EX_CHECK), k.want) << k.check << " holding 0x" << std::hex << k.held;
  }
}

}  // namespace zt_checks_test
