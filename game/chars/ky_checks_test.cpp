// KY's checks through the real dispatchers: the special rows by kind byte, the object flag and the
// height; the command throw and its missed form; the instant kill; the taunts; the guard special; the
// follow-ups once per act. And the contract: every name registered with its type.
#include <gtest/gtest.h>

#include "game/battle/player_main.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/ky_kit.h"
#include "game/chars/object_checks.h"

namespace ky_checks_test {

using ky_kit::ky_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace ky_kit;    // the button bits

// The act list must match the registered names one for one by type, and the last expectation shows
// the lookup compares the type: a name registered as CheckFn is not found as ActFn.
TEST(KYChecks, EveryNameIsRegisteredWithItsType) {
  // The three lists of checks, acts and objects are joined once into a static vector, so names
  // from all three are searched together.
  const auto fns = ky_kit::functions();
  const char* const checks[] = {"KY_SpecialAttackCheck",  "KY_CommandThrowCheck",       "KY_NoCancelAttackCheck",
                                "KY_ExciteCommnadCheck",  "KY_RespectCommnadCheck",     "KY_GuardSpecialAttackCheck",
                                "KYHW3ExCommandCheck",    "KYHW4ExCommandCheck"};
  check_kit::expect_registered_as<CheckFn>(fns, checks);
  const char* const acts[] = {
      "KYAct_RightKick",   "KYAct_LongHair1",      "KYAct_LongHair2",        "KYAct_LongHair3",
      "KYAct_LongHair4",   "KYAct_WinA",           "KYAct_WinB",             "KYAct_WinC",
      "KYAct_HW2_SKYSE",   "KYAct_HW2_SKYSE_HS",   "KYAct_EntryA_1",         "KYAct_EntryB_1",
      "KYAct_EntryC_1",    "KYAct_EntryA_2",       "KYAct_EntryB_2",         "KYAct_EntryC_2",
      "KYAct_HW1_StunEdge", "KYAct_HW4_SD_1",      "KYAct_HW4_SD_2",         "KYAct_OVERKILLMODE",
      "KYAct_ITIGEKI",     "KYAct_HW7_GT",         "KYAct_HW3_VS",           "KYAct_HW3_VS_Jump",
      "KYAct_HW3_VS_Drop", "KYAct_HW3_VS_Land",    "KYAct_SHW1_RL",          "KYAct_HW5_CS",
      "KYAct_HW5_CS_Jump", "KYAct_HW5_CS_Land",    "KYAct_SHW2_LS",          "KYAct_SHW2_LSJump",
      "KYAct_SHW2_LSLand", "KYAct_HW1_StunEdgeLv2", "KYAct_Throw",           "KYAct_Throw2",
      "KYAct_Throw3",      "KYAct_HW3_HVS",        "KYAct_HW3_HVS_Jump",     "KYAct_HW3_SVS",
      "KYAct_HW3_SVS_Jump", "KYAct_StiffLand",     "KYAct_DA1",              "KYAct_HW1_StunEdgeLv2Ex",
      "KYAct_ThrowB",      "KYAct_ThrowB_Miss",    "KYAct_HW3_Add",          "KYAct_HW5_CSX",
      "KYAct_HW5_CSX_Jump", "KYAct_HW5_CSX_Land",  "KYAct_HW4_SDX_S",        "KYAct_HW4_SDX_S_Hit",
      "KYAct_HW4_SDX_S_Jump", "KYAct_Lose",        "KYSEAct_00",             "KYSEAct_Fly",
      "KYSEAct_Hit",       "KYSEAct_10",           "KYSEAct_20",             "KYSEAct_30",
      "KYSEAct_EntryC",    "KYSEAct_CS",           "KYSEAct_RTL",            "KYSEAct_RTLDisappear",
      "KYSEAct_RTLS",      "KYSE_ColliCheck",
  };
  check_kit::expect_registered_as<ActFn>(fns, acts);
  // KY_RTLSPosSet is registered by its own signature, taking work and parent, not as ActFn, so it
  // is looked up with that type.
  EXPECT_TRUE((char_kit::registered_as<void(uint32_t, uint32_t)>(fns, "KY_RTLSPosSet")));
  EXPECT_FALSE(char_kit::registered_as<ActFn>(fns, "KY_SpecialAttackCheck")) << "a check is no act";
}

// check_entry reads KY's entry in the engine's check tables; the ActionTable holds four-byte
// addresses, so act 0x63 sits 0x18C bytes in and holds the rising act.
TEST(KYChecks, TheEnginesEntriesReachKYsChecks) {
  ky_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_KY), f.addr("KY_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_SpecialChecks, CHR_KY), f.addr("KY_SpecialAttackCheck"));
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_KYActionTable) + 4 * 0x63), f.addr("KYAct_HW3_VS_Jump"));
}

// One special-check state, and the act value each kind byte (0, 2, 4, 6) starts; 0 none.
struct row_case {
  // The case's name, printed when an expectation fails.
  const char* what;
  std::vector<table_of> motions;  // the command tables that match
  uint32_t buttons;
  bool air;
  int32_t y;
  // True sets PlayerData::objflags to 1, which every row carrying row_no_object rejects.
  bool object;
  // The super row needs the gauge: 5,000 passes and 4,999 fails.
  int16_t tension;
  // Nonzero turns on instant-kill mode, which fails the tension test even with a full gauge, as
  // the cases at 10,000 show.
  uint8_t itigeki;
  std::array<int32_t, 4> want;
};

// The cases show kind 2 carries the BC bit (0x6F becomes 0xA9) and kind 4 the EX bit (0x5B becomes
// 0xB4). Special rows start 0x208xxxx and the super row 0x408xxxx. At 4,999 the BC kinds' rising
// High Slash row fails bc_pays_tension, so the Hadou row behind it starts 0xA9.
TEST(KYChecks, SpecialRowsByKind) {
  ky_fight f;
  const row_case cases[] = {
      {"super", {FireWheel}, kHighSlash, false, 0, false, 5000, 0, {0x4080066, 0x4080066, 0x4080066, 0x4080066}},
      {"super below the gauge", {FireWheel}, kHighSlash, false, 0, false, 4999, 0, {0, 0, 0, 0}},
      {"super in instant-kill mode", {FireWheel}, kHighSlash, false, 0, false, 10000, 1, {0, 0, 0, 0}},
      {"rising Slash", {Syoryu}, kSlash, false, 0, false, 0, 0, {0x2080062, 0x2080062, 0x2080062, 0x2080062}},
      // Below 5,000 the BC kind's rising High Slash falls through to the next motion's rows.
      {"rising High Slash at 4,999", {Syoryu, Hadou}, kHighSlash, false, 0, false, 4999, 0,
       {0x2080087, 0x20800A9, 0x2080087, 0x20800A9}},
      {"rising High Slash at 5,000", {Syoryu, Hadou}, kHighSlash, false, 0, false, 5000, 0,
       {0x2080087, 0x2080087, 0x2080087, 0x2080087}},
      {"rising High Slash in instant-kill mode", {Syoryu}, kHighSlash, false, 0, false, 10000, 1,
       {0x2080087, 0, 0x2080087, 0}},
      {"edge Slash", {Hadou}, kSlash, false, 0, false, 0, 0, {0x208005A, 0x208005A, 0x208005A, 0x208005A}},
      {"edge Slash, object alive", {Hadou}, kSlash, false, 0, true, 0, 0, {0, 0, 0, 0}},
      {"edge High Slash", {Hadou}, kHighSlash, false, 0, false, 0, 0, {0x208006F, 0x20800A9, 0x208006F, 0x20800A9}},
      {"edge High Slash, object alive", {Hadou}, kHighSlash, false, 0, true, 0, 0, {0, 0, 0, 0}},
      {"edge Kick, object alive", {Hadou}, kKick, false, 0, true, 0, 0, {0x208005B, 0x208005B, 0x20800B4, 0x20800B4}},
      {"spin Kick", {Tatsumaki}, kKick, false, 0, false, 0, 0, {0x2080067, 0x2080067, 0x20800B1, 0x20800B1}},
      {"air rising Slash on the ground line", {Syoryu}, kSlash, true, 0, true, 0, 0,
       {0x2080089, 0x2080089, 0x2080089, 0x2080089}},
      {"air rising High Slash", {Syoryu}, kHighSlash, true, 0, false, 0, 0, {0x2080089, 0x2080089, 0x2080089, 0x2080089}},
      {"air edge High Slash at -5,501", {Hadou}, kHighSlash, true, -5501, false, 0, 0,
       {0x208005E, 0x208005E, 0x208005E, 0x208005E}},
      {"air edge High Slash at -5,500", {Hadou}, kHighSlash, true, -5500, false, 0, 0, {0, 0, 0, 0}},
      {"air edge Slash at -5,501", {Hadou}, kSlash, true, -5501, false, 0, 0, {0x2080055, 0x2080055, 0x2080055, 0x2080055}},
      {"air edge Slash at -5,500", {Hadou}, kSlash, true, -5500, false, 0, 0, {0, 0, 0, 0}},
      {"air edge Slash, object alive", {Hadou}, kSlash, true, -9000, true, 0, 0, {0, 0, 0, 0}},
      {"air spin Kick at -5,501", {Tatsumaki}, kKick, true, -5501, false, 0, 0, {0, 0, 0x20800B2, 0x20800B2}},
      {"air spin Kick at -5,500", {Tatsumaki}, kKick, true, -5500, false, 0, 0, {0, 0, 0, 0}},
      {"air spin Kick, object alive", {Tatsumaki}, kKick, true, -9000, true, 0, 0, {0, 0, 0, 0}},
      {"ground motion, air rows only", {Tatsumaki}, kKick, true, 0, false, 0, 0, {0, 0, 0, 0}},
  };
  // Kind bytes in the same order as each case's want array.
  const uint8_t kinds[] = {0, 2, 4, 6};
  // For each case and kind the setup below runs, then the act started through the special
  // dispatcher is compared with want.
  check_kit::expect_acts_by_kind(f, 0, via::SPECIAL, cases, kinds, [&f](const row_case& k, uint8_t kind) {
    check_kit::special_input(f, check_kit::tables(f.c, k.motions), k.buttons, kind);
    if (k.air) f.status(0, STATUS_AIRBORNE);
    // The height is set on ground cases too. The air projectiles need posy below -5,500, so -5,501
    // passes and -5,500 fails.
    f.place(0, 0, k.y);
    f.c.st(f.data(0), PlayerData::objflags, uint8_t(k.object ? 1 : 0));
    check_kit::gauge(f, k.tension, k.itigeki);
  });
}

// The throw needs the EX kind, the ground, the rising motion and Punch; states 2 to 5 each break
// one condition, the last by rewriting the kind byte in userinfo to KIND_BC.
TEST(KYChecks, TheCommandThrowAndItsMissedForm) {
  ky_fight f(KIND_EX);
  const uint32_t syoryu = core_addr(f.c, brc_sym_CmdTb_Syoryu);
  const std::vector<std::function<void()>> states = {
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kPunch); },
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, 0, 0, kPunch); },  // a release counts too
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kPunch); f.status(0, STATUS_AIRBORNE); },
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kKick); },
      [&] { f.pad_motions(0, {}); f.buttons(0, kPunch); },
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kPunch); f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), KIND_BC); },
  };
  // The throw dispatcher returns the throw number 2 and never sets an act, so each act reads -1.
  const auto thrown = f.check_rows(0, via::THROW, states);
  const std::vector<int32_t> want_throw = {2, 2, 0, 0, 0, 0};
  for (size_t i = 0; i < thrown.size(); ++i) {
    EXPECT_EQ(thrown[i].result, want_throw[i]) << "state " << i;
    EXPECT_EQ(thrown[i].act, -1) << "the throw check starts nothing";
  }
  // Through the no-cancel check the same two states start the missed throw, ACT_SPECIAL_MOVE with
  // 0xAF, and return 1; the rest return 0.
  const auto missed = f.check_rows(0, via::NO_CANCEL, states);
  const std::vector<check_result> want_miss = {
      {1, 0x20800AF, false, 0}, {1, 0x20800AF, false, 0},
      {0, -1, false, 0}, {0, -1, false, 0}, {0, -1, false, 0}, {0, -1, false, 0},
  };
  EXPECT_EQ(missed, want_miss);
}

// KY_NoCancelAttackCheck asks ItigekiCommandCheck before throw_input, so state 0, which also holds
// a valid throw input, starts the kill act 0x60 rather than 0xAF. The airborne state returns 0
// before either check.
TEST(KYChecks, TheInstantKillComesBeforeTheMissedThrow) {
  ky_fight f(KIND_EX, 0, {false, 0, 1});
  const uint32_t syoryu = core_addr(f.c, brc_sym_CmdTb_Syoryu);
  const auto got = f.check_rows(0, via::NO_CANCEL, {
      [&] { f.itigeki_answers(1, 1); f.pad_motions(0, {syoryu}); f.buttons(0, kPunch); },
      // Mode 0: the four buttons together (a computer side counts them newly pressed) arm the mode.
      [&] { f.itigeki_answers(0, 1); f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(0));
            f.cpu_command(0, 0); f.buttons(0, kPunch | kKick | kSlash | kHighSlash); },
      [&] { f.itigeki_answers(1, 1); f.status(0, STATUS_AIRBORNE); },
  });
  // The kill act 0x60 and the mode act 0x5D, each with the special-move flags.
  const std::vector<check_result> want = {
      {1, 0x2080060, false, 0},  // started at once: the new act's flags
      {1, 0x208005D, false, 0},
      {0, -1, false, 0},
  };
  EXPECT_EQ(got, want);
}

// An odd seed picks the first act of each pair: 0x1235 gives 0x50 and 0x1234 gives 0xA2, and
// 0x0F01 gives 0x51 and 0x0F00 gives 0xA3.
TEST(KYChecks, TauntsPickByTheNewSeedsLowBit) {
  ky_fight f;
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1235), 0x2080050);
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1234), 0x20800A2);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x0F01), 0x2080051);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x0F00), 0x20800A3);
}

// The common guard special with act 0x8F starts at a gauge of 5,000 and not at 4,999.
TEST(KYChecks, TheGuardSpecialIsTheCommonOneWithAct143) {
  ky_fight f(0, 0, {true, 5000, 0});
  EXPECT_EQ(f.guard_special_at(0, 5000), (check_result{1, 0x308008F, false, 0}));
  EXPECT_EQ(f.guard_special_at(0, 4999), kNothing);
  // KY's own check in the table is the same call.
  f.guard_input(0, 5000);
  const uint32_t w = f.player(0);
  // Calling through the registered address ties KY's table entry to the same act word as the
  // common call.
  EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr("KY_GuardSpecialAttackCheck"), w), 1);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actword), 0x308008F);
}

// Only the two kinds with the EX bit pass. A pass returns 1, starts no act and sets actwork to 1,
// which makes the next call in the same act return 0.
TEST(KYChecks, FollowUpsAreTheEXKindsAndTakenOncePerAct) {
  struct follow_case {
    const char* check;
    table_of motion;
    uint32_t button;
  };
  const follow_case cases[] = {{"KYHW3ExCommandCheck", Tatsumaki, kKick}, {"KYHW4ExCommandCheck", Syoryu, kSlash}};
  for (const follow_case& k : cases) {
    for (uint8_t kind : {uint8_t(0), uint8_t(KIND_BC), uint8_t(KIND_EX), uint8_t(KIND_EX | KIND_BC)}) {
      ky_fight f(kind);
      // The EX_CHECK dispatcher calls whatever check address is stored in ex_check, so each
      // follow-up is planted here.
      f.c.st(f.data(0), PlayerData::ex_check, f.addr(k.check));
      f.pad_motions(0, {k.motion(f.c)});
      // The button is given as a release, which the trigger-or-release tests accept.
      f.buttons(0, 0, 0, k.button);
      const bool ex = (kind & KIND_EX) != 0;
      const check_result first = f.check(0, via::EX_CHECK);
      EXPECT_EQ(first, (check_result{ex ? 1 : 0, -1, false, 0})) << k.check << " kind " << int(kind);
      EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actwork), ex ? 1 : 0) << k.check << " kind " << int(kind);
      EXPECT_EQ(f.check(0, via::EX_CHECK).result, 0) << k.check << ": once per act";
      // Another button leaves the mark alone.
      f.c.st(f.player(0), CharacterWork::actwork, int16_t(0));
      f.buttons(0, kPunch);
      EXPECT_EQ(f.check(0, via::EX_CHECK).result, 0) << k.check;
      EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actwork), 0) << k.check;
    }
  }
}

}  // namespace ky_checks_test
