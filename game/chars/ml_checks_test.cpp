// ML's checks through the real dispatchers: the special rows by kind byte, the object flag and the
// height; the mash move on a Slash press with its mash count; the instant kill; the taunts; the guard
// special. And the contract: every name registered with its type.
#include <gtest/gtest.h>

#include "game/battle/player_main.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/ml_kit.h"

namespace ml_checks_test {

using ml_kit::ml_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace ml_kit;    // the button bits

TEST(MLChecks, TheEnginesEntriesReachMLsChecks) {
  ml_fight f;
  const auto fns = ml_kit::functions();
  check_kit::expect_registered_as<CheckFn>(
      fns, {"ML_SpecialAttackCheck", "ML_NoCancelAttackCheck", "ML_ExciteCommnadCheck", "ML_RespectCommnadCheck",
            "ML_GuardSpecialAttackCheck"});
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_ML), f.addr("ML_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_SpecialChecks, CHR_ML), f.addr("ML_SpecialAttackCheck"));
}

// One special-check state, and the act value each kind byte (0, 2, 4, 6) starts; 0 none.
struct row_case {
  const char* what;
  table_of motion;  // the command table that matches
  uint32_t buttons;
  bool air;
  int32_t y;
  bool object;
  int16_t tension;
  uint8_t itigeki;
  std::array<int32_t, 4> want;
};

TEST(MLChecks, SpecialRowsByKind) {
  ml_fight f;
  const row_case cases[] = {
      {"super", Geiza, kHighSlash, false, 0, false, 5000, 0, {0x4080064, 0x4080064, 0x4080064, 0x4080064}},
      {"super below the gauge", Geiza, kHighSlash, false, 0, false, 4999, 0, {0, 0, 0, 0}},
      {"super in instant-kill mode", Geiza, kHighSlash, false, 0, false, 10000, 1, {0, 0, 0, 0}},
      {"double Slash", Hadoux2, kSlash, false, 0, true, 5000, 0, {0x20800A6, 0x20800A6, 0x20800A6, 0x20800A6}},
      {"double Slash in instant-kill mode", Hadoux2, kSlash, false, 0, false, 10000, 1, {0, 0, 0, 0}},
      {"Slash", Hadou, kSlash, false, 0, false, 0, 0, {0x2080059, 0x2080059, 0x209005C, 0x209005C}},
      {"Slash, object alive", Hadou, kSlash, false, 0, true, 0, 0, {0, 0, 0, 0}},
      {"High Slash", Hadou, kHighSlash, false, 0, false, 0, 0, {0x2080073, 0x2080073, 0x2090097, 0x2090097}},
      {"High Slash, object alive", Hadou, kHighSlash, false, 0, true, 0, 0, {0, 0, 0, 0}},
      {"Punch on the ground", Hadou, kPunch, false, 0, false, 0, 0, {0, 0, 0, 0}},
      {"spin Punch, object alive", Tatsumaki, kPunch, false, 0, true, 0, 0, {0x208005A, 0x208005A, 0x208005A, 0x208005A}},
      {"spin Kick, object alive", Tatsumaki, kKick, false, 0, true, 0, 0, {0x208005B, 0x208005B, 0x208005B, 0x208005B}},
      {"spin High Slash", Tatsumaki, kHighSlash, false, 0, false, 0, 0, {0x20800A1, 0x20800A1, 0, 0}},
      {"spin High Slash, object alive", Tatsumaki, kHighSlash, false, 0, true, 0, 0, {0, 0, 0, 0}},
      {"air Punch at -5,501, object alive", Hadou, kPunch, true, -5501, true, 0, 0, {0x2090057, 0x2090057, 0x2090057, 0x2090057}},
      {"air Punch at -5,500", Hadou, kPunch, true, -5500, false, 0, 0, {0, 0, 0, 0}},
      {"air Kick at -5,501, object alive", Hadou, kKick, true, -5501, true, 0, 0, {0x209009F, 0x209009F, 0x209009F, 0x209009F}},
      {"air Slash at -5,501", Hadou, kSlash, true, -5501, false, 0, 0, {0, 0, 0x209005C, 0x209005C}},
      {"air Slash at -5,500", Hadou, kSlash, true, -5500, false, 0, 0, {0, 0, 0, 0}},
      {"air Slash, object alive", Hadou, kSlash, true, -9000, true, 0, 0, {0, 0, 0, 0}},
      {"air High Slash at -5,501", Hadou, kHighSlash, true, -5501, false, 0, 0, {0, 0, 0x2090097, 0x2090097}},
      {"air High Slash, object alive", Hadou, kHighSlash, true, -9000, true, 0, 0, {0, 0, 0, 0}},
      {"air spin Punch", Tatsumaki, kPunch, true, -9000, false, 0, 0, {0, 0, 0, 0}},
      {"air super", Geiza, kHighSlash, true, -9000, false, 5000, 0, {0, 0, 0, 0}},
  };
  const uint8_t kinds[] = {0, 2, 4, 6};
  check_kit::expect_acts_by_kind(f, 0, via::SPECIAL, cases, kinds, [&f](const row_case& k, uint8_t kind) {
    check_kit::special_input(f, {k.motion(f.c)}, k.buttons, kind);
    if (k.air) f.status(0, STATUS_AIRBORNE);
    f.place(0, 0, k.y);
    f.c.st(f.data(0), PlayerData::objflags, uint8_t(k.object ? 1 : 0));
    check_kit::gauge(f, k.tension, k.itigeki);
  });
}

// The mash move: a Slash pressed this field, and five presses in the mash history (a computer side:
// its command byte 22); a release or a count of four starts nothing.
TEST(MLChecks, TheMashMoveNeedsAPressThisFieldOnTopOfTheCount) {
  ml_fight f;
  auto human = [&](uint32_t presses, uint32_t pressed, uint32_t released) {
    return [&, presses, pressed, released] {
      f.pad_motions(0, {});
      f.mash(0, {0, 0, presses, 0});
      f.buttons(0, pressed, 0, released);
    };
  };
  auto cpu = [&](int32_t command, uint32_t pressed, uint32_t released) {
    return [&, command, pressed, released] {
      f.cpu_command(0, command);
      f.buttons(0, pressed, 0, released);
    };
  };
  const auto got = f.check_rows(0, via::SPECIAL, {
      human(0x1F, kSlash, 0),   // five presses
      human(0x0F, kSlash, 0),   // four
      human(0x1F, 0, kSlash),   // a release alone
      human(0x1F, kHighSlash, 0),
      cpu(22, kSlash, 0),
      cpu(22, 0, kSlash),
      cpu(21, kSlash, 0),
  });
  const std::vector<int32_t> want = {0x208005F, -1, -1, -1, 0x208005F, -1, -1};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].act, want[i]) << "state " << i;
}

TEST(MLChecks, TheInstantKillByMLsRecord) {
  ml_fight f(0, {false, 0, 1});
  const auto got = f.check_rows(0, via::NO_CANCEL, {
      [&] { f.itigeki_answers(1, 1); },
      [&] { f.itigeki_answers(1, 0); },
      // Mode 0: the four buttons together (a computer side counts them newly pressed) arm the mode.
      [&] { f.itigeki_answers(1, 1); f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(0));
            f.cpu_command(0, 0); f.buttons(0, kPunch | kKick | kSlash | kHighSlash); },
      [&] { f.itigeki_answers(1, 1); f.status(0, STATUS_AIRBORNE); },
      // Mode 2: the kill under way answers nothing.
      [&] { f.itigeki_answers(1, 1); f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(2)); },
  });
  const std::vector<check_result> want = {
      {1, 0x2080071, false, 0},  // started at once: the new act's flags
      {0, -1, false, 0},
      {1, 0x208006E, false, 0},
      {0, -1, false, 0},
      {0, -1, false, 0},
  };
  EXPECT_EQ(got, want);
}

TEST(MLChecks, TauntsPickByTheNewSeedsLowBit) {
  ml_fight f;
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  const uint32_t forward = core_addr(f.c, brc_sym_CmdTb_StdRight);
  auto taunt = [&](uint32_t next_random, bool respect, bool replay = false) {
    return [&, next_random, respect, replay] {
      f.pad_motions(0, respect ? std::initializer_list<uint32_t>{forward} : std::initializer_list<uint32_t>{});
      f.buttons(0, kTaunt);
      f.c.st_u32(seed, battle_kit::seed_before(next_random));
      if (replay) f.c.st(brc_sym_g_info, GameInfo::mode, f.c.ld(brc_sym_g_info, GameInfo::mode) | GAME_MODE_REPLAY);
    };
  };
  const auto excite = f.check_rows(0, via::EXCITE, {taunt(0x1235, false), taunt(0x1234, false)});
  EXPECT_EQ(excite[0].act, 0x2080050);
  EXPECT_EQ(excite[1].act, 0x2080051);
  const auto respect = f.check_rows(0, via::RESPECT, {taunt(0x0F01, true), taunt(0x0F00, true)});
  EXPECT_EQ(respect[0].act, 0x2080052);
  EXPECT_EQ(respect[1].act, 0x2080053);
  // Each took one step of the generator.
  taunt(0x1235, false)();
  f.check(0, via::EXCITE);
  EXPECT_EQ(f.c.ld_u32(seed) & 0xFFFF, 0x1235u);
}

TEST(MLChecks, TheGuardSpecialIsTheCommonOneWithAct104) {
  ml_fight f(0, {true, 5000, 0});
  EXPECT_EQ(f.guard_special_at(0, 5000), (check_result{1, 0x3080068, false, 0}));
  EXPECT_EQ(f.guard_special_at(0, 4999), kNothing);
  // ML's own check in the table is the same call.
  f.guard_input(0, 5000);
  const uint32_t w = f.player(0);
  EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr("ML_GuardSpecialAttackCheck"), w), 1);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actword), 0x3080068);
}

}  // namespace ml_checks_test
