// The characters' kit proved on two tiny test characters, TA and TB: the id's table entries reach
// their checks through the real dispatchers, the instant-kill record answers through the kit's
// scripted checks, act tables run by name through the kit's step, frame commands reach their
// handlers, and the three runners report what the fields did.
#include "game/chars/char_kit.h"

#include <gtest/gtest.h>

#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/commands.h"

namespace char_kit_test {

using char_kit::char_fight;
using char_kit::check_result;
using char_kit::frame;
using char_kit::via;

constexpr uint16_t kIdA = 15, kIdB = 13;  // two ids the players' pass keeps no per-character upkeep for
// TA's row in the engine's ItigekiCommands table, passed to as_character; TA_NoCancelAttackCheck
// finds it at the table base plus 3 × ItigekiCommand::bytes.
constexpr int32_t kItigekiRecord = 3;
// Separate bits, so a case can OR them: the instant-kill case presses kPunch | kKick | kSlash |
// kHighSlash, which is 0xF.
constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;
constexpr uint16_t kBallKind = 66;  // a kind without a collision callback
// TB's own ActionTable; the first test expects its first word to be TBAct_Stand, the same word as
// side 1's act table.
constexpr uint32_t kActionTableB = 0x958000;  // TB's ActionTable, clear of the battle kit's areas

// Rows for special_rows, each giving the state it needs, a motion test, a button test and the act
// it starts. In the dispatcher test, Syoryu with Slash starts 0x4080060 at tension 5,000 but
// nothing at 4,999, and only the AIR row answers while STATUS_AIRBORNE is set.
constexpr special_row kRowsA[] = {
    {row_state::GROUND, IsHadou, IsTrgAndOffPunch, 0x2080062},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffSlash, 0x4080060, {row_has_tension}},
    {row_state::AIR, IsHadou, IsTrgAndOffKick, 0x2080084},
};
int32_t TA_SpecialAttackCheck(Core& c, uint32_t w) { return special_rows(c, w, kRowsA); }
// TA's no-cancel check; an airborne fighter gets 0 before the instant-kill record is read.
int32_t TA_NoCancelAttackCheck(Core& c, uint32_t w) {
  if (airborne(c, w)) return 0;
  const uint32_t record = core_addr(c, brc_sym_ItigekiCommands) + kItigekiRecord * ItigekiCommand::bytes;
  // Any non-zero answer is folded to 1. The tests see act 0x2080000 | 126 when both record answers
  // are 1, and 0x2080000 | 123 when the motion answer is 0 but all four buttons are pressed.
  return ItigekiCommandCheck(c, w, record, 126, 123) != 0 ? 1 : 0;
}
// The taunt picks its act by XOR with the seed's bit: a bit of 1 gives 0x2080051 ^ 1 = 0x2080050,
// and a bit of 0 leaves 0x2080051. The taunt test expects exactly these two acts.
int32_t TA_ExciteCommnadCheck(Core& c, uint32_t w) {
  return SetAttackActNo(c, w, 0x2080051 ^ taunt_bit(c, taunt_form::NEW_SEED));
}
int32_t TA_RespectCommnadCheck(Core& c, uint32_t w) { return start_special(c, w, 0x2080052); }
// The check TAAct_Rise stores in ex_check. In the follow-up test it answers 1 with no act for
// Tatsumaki and Kick, and 0 once actwork is 1.
int32_t TAFollowUpCheck(Core& c, uint32_t w) { return follow_up_check(c, w, IsTatsumaki, IsTrgAndOffKick); }

void TAAct_Stand(Core& c, uint32_t w) {
  // Re-stored on every field, so the stand always leaves the fighter free to cancel.
  c.st(w, CharacterWork::cancelflags, CANCEL_FREE);
  SetChangeFrameAnime(c, w, 0);
}
// A rise: -1,000 a field against gravity 100, then the drop once the rise slowed to -500.
void TAAct_Rise(Core& c, uint32_t w) {
  // Busy while rising, so normal cancels stay closed and only the stored follow-up check can act.
  c.st(w, CharacterWork::cancelflags, CANCEL_BUSY);
  // Written on every field of the rise; the act change clears it, and the trace sees 0 from field
  // 6 onward.
  c.st(player_data(c, w), PlayerData::ex_check, core_fn_addr(c, TAFollowUpCheck));
  // The launch branch runs on the field where SetChangeFrameAnime answers non-zero. The trace
  // reads -900 after the first field, which is -1,000 plus gravity 100.
  if (SetChangeFrameAnime(c, w, 100)) {
    c.st(w, CharacterWork::yspeed, -1000);
    c.st(w, CharacterWork::gravity, 100);
  } else {
    // On later fields the act asks for 0x30066 once the speed reaches -500. That happens on field
    // 5, so the drop act 0x66 runs from field 6.
    YSpeedtoAction(c, w, 0x30066, -500);
  }
  // Called on both branches, every field of the rise.
  SetJumpControl(c, w);
}
void TAAct_Drop(Core& c, uint32_t w) {
  SetChangeFrameAnime(c, w, 102);
  // Sets up landing: the trace reaches act 0x67 with y back at 0.
  SetLandBreakActno(c, w, 0x30067);
}
void TAAct_Land(Core& c, uint32_t w) {
  SetChangeFrameAnime(c, w, 103);
  // Hands over to the stand when the landing animation ends, so the rise trace finishes in act 0.
  EndtoStand(c, w);
}
// A taunt that picks with the seed read before its step, on its first field only.
void TAAct_Taunt(Core& c, uint32_t w) {
  // actwork keeps the bit taken on the first field only; later fields leave it unchanged.
  if (SetChangeFrameAnime(c, w, 80)) c.st(w, CharacterWork::actwork, int16_t(taunt_bit(c, taunt_form::SEED_BEFORE)));
  EndtoStand(c, w);
}
// Throws its ball from the first frame of its animation.
void TAAct_Throw(Core& c, uint32_t w) {
  SetChangeFrameAnime(c, w, 98);
  EndtoStand(c, w);
}
void TABallAct_1(Core& c, uint32_t w) {
  // The ball's speed is set once, on its first field, and kept on the fields after.
  if (SetChangeFrameAnimeSameActno(c, w)) c.st(w, CharacterWork::xspeed, 500);
  // The spawn test expects STATUS_ALIVE cleared within its five fields, once the act time reaches
  // 3.
  TimetoEliminate(c, w, 3);
}
// A frame command: sets the work's x speed from its s16 at +2.
void TA_SetXSpeed(Core& c, uint32_t w, uint32_t command) { c.st(w, CharacterWork::xspeed, int32_t(c.ld_s16(command + 2))); }

// TB has a single ground Hadou-and-Punch row; side 1's case expects it to start 0x2080070.
constexpr special_row kRowsB[] = {{row_state::GROUND, IsHadou, IsTrgAndOffPunch, 0x2080070}};
int32_t TB_SpecialAttackCheck(Core& c, uint32_t w) { return special_rows(c, w, kRowsB); }
void TBAct_Stand(Core& c, uint32_t w) { SetChangeFrameAnime(c, w, 0); }

// The names the kit resolves; each is registered with its function type, and registered_as checks
// both the name and the type.
const core_fn_def kFunctionsA[] = {
    CORE_FN_AS(CheckFn, TA_SpecialAttackCheck, 0), CORE_FN_AS(CheckFn, TA_NoCancelAttackCheck, 0),
    CORE_FN_AS(CheckFn, TA_ExciteCommnadCheck, 0), CORE_FN_AS(CheckFn, TA_RespectCommnadCheck, 0),
    CORE_FN_AS(CheckFn, TAFollowUpCheck, 0),       CORE_FN_AS(ActFn, TAAct_Stand, 0),
    CORE_FN_AS(ActFn, TAAct_Rise, 0),              CORE_FN_AS(ActFn, TAAct_Drop, 0),
    CORE_FN_AS(ActFn, TAAct_Land, 0),              CORE_FN_AS(ActFn, TAAct_Taunt, 0),
    CORE_FN_AS(ActFn, TAAct_Throw, 0),             CORE_FN_AS(ActFn, TABallAct_1, 0),
};
// TB lists no excite check, so its ExciteChecks entry stays 0.
const core_fn_def kFunctionsB[] = {CORE_FN_AS(CheckFn, TB_SpecialAttackCheck, 0), CORE_FN_AS(ActFn, TBAct_Stand, 0)};
const core_fn_def kSetXSpeed = CORE_FN_AS(AfHandlerFn, TA_SetXSpeed, 0);

// TA on side 0 (a human side whose motions come from the kit's command tables), TB on side 1.
struct two_characters : char_fight {
  // The three parameters reach only side 0: the kind byte, the starting tension and the
  // instant-kill mode.
  two_characters(uint8_t kind = 0, int16_t tension = 0, uint8_t itigeki = 0) {
    as_character(0, kIdA, kind, 0, {"TA", kFunctionsA, kItigekiRecord}, {false, tension, itigeki});
    // -1 gives TB no instant-kill record; kActionTableB places TB's own ActionTable.
    char_kit::as_character(*this, 1, kIdB, 0, 1, {"TB", kFunctionsB, -1, kActionTableB});
    // Both taunt outcomes, 0x50 and 0x51, run TAAct_Taunt. An act missing from this list, such as
    // 0x99, makes step throw an error naming act 153.
    acts(0, {{0, "TAAct_Stand"}, {0x50, "TAAct_Taunt"}, {0x51, "TAAct_Taunt"}, {0x62, "TAAct_Throw"},
             {0x64, "TAAct_Rise"}, {0x66, "TAAct_Drop"}, {0x67, "TAAct_Land"}});
    acts(1, {{0, "TBAct_Stand"}});
    // Empty motion lists, so no command table matches until a case sets one.
    pad_motions(0, {});
    pad_motions(1, {});
  }
};

TEST(CharKit, TheIdsEntriesReachTheCharactersFunctionsByName) {
  two_characters f;
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_SpecialChecks), CheckTable::check.at(kIdA)), f.addr("TA_SpecialAttackCheck"));
  EXPECT_EQ(f.c.ld(brc_sym_NoCancelChecks, CheckTable::check.at(kIdA)), f.addr("TA_NoCancelAttackCheck"));
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_SpecialChecks), CheckTable::check.at(kIdB)), f.addr("TB_SpecialAttackCheck"));
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_ExciteChecks), CheckTable::check.at(kIdB)), 0u) << "TB has none";
  EXPECT_EQ(core_fn_addr(f.c, TAFollowUpCheck), f.addr("TAFollowUpCheck"));
  EXPECT_NE(f.addr("TAAct_Rise"), f.addr("TAAct_Drop"));
  // Side 1 is set up as a boss, which this reads back as 1.
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::boss.at(1)), 1);
  EXPECT_EQ(f.c.ld_u32(kActionTableB), f.addr("TBAct_Stand")) << "the character's own ActionTable too";
  EXPECT_EQ(f.c.ld_u32(char_fight::act_table(1)), f.addr("TBAct_Stand"));
  // Looking up an unknown name throws an error instead of answering 0.
  EXPECT_THROW(f.addr("TAAct_Missing"), std::runtime_error);
}

TEST(CharKit, NamesAreRegisteredWithTheirTypes) {
  struct name_case {
    const char* name;
    bool as_check, as_act;
  };
  const name_case cases[] = {
      {"TA_SpecialAttackCheck", true, false}, {"TAFollowUpCheck", true, false}, {"TAAct_Rise", false, true},
      {"TABallAct_1", false, true},           {"TAAct_Missing", false, false},
  };
  for (const name_case& k : cases) {
    EXPECT_EQ(char_kit::registered_as<CheckFn>(kFunctionsA, k.name), k.as_check) << k.name;
    EXPECT_EQ(char_kit::registered_as<ActFn>(kFunctionsA, k.name), k.as_act) << k.name;
  }
  const core_fn_def twice[] = {CORE_FN_AS(ActFn, TAAct_Rise, 0), CORE_FN_AS(ActFn, TAAct_Rise, 0)};
  // registered_as answers false for a name that appears more than once, even when its type
  // matches.
  EXPECT_FALSE(char_kit::registered_as<ActFn>(twice, "TAAct_Rise")) << "a name listed twice";
}

TEST(CharKit, CheckRowsGoThroughTheRealDispatchers) {
  // A tension of 4,999 keeps the tension row shut until the third case raises it to 5,000.
  two_characters f(0, 4999);
  const uint32_t syoryu = core_addr(f.c, brc_sym_CmdTb_Syoryu), hadou = core_addr(f.c, brc_sym_CmdTb_Hadou);
  const auto got = f.check_rows(0, via::SPECIAL, {
      [&] { f.pad_motions(0, {hadou}); f.buttons(0, kPunch); },
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, 0, 0, kSlash); },  // 4,999: no super, no later row
      [&] { f.pad_motions(0, {syoryu}); f.buttons(0, kSlash); f.c.st(f.data(0), PlayerData::tension, int16_t(5000)); },
      [&] { f.pad_motions(0, {hadou}); f.buttons(0, kKick); f.status(0, STATUS_AIRBORNE); },
      [&] { f.pad_motions(0, {hadou}); f.buttons(0, kPunch); f.c.st(f.player(0), CharacterWork::hitstop, uint8_t(9)); },
      [&] { f.pad_motions(0, {hadou}); f.buttons(0, kPunch); f.c.st(f.player(0), CharacterWork::attackflags, ATTACK_SUPER_TOO_USED); },
      [&] { f.cpu_command(0, 1); f.buttons(0, kPunch); },  // the computer's Hadou: its command number
      [&] { f.cpu_command(0, 2); f.buttons(0, kPunch); },
  });
  // Fields are the answer, the act, a flag and the attack flags. The hitstop case also sets the
  // flag and ATTACK_SUPER_USED. With ATTACK_SUPER_TOO_USED set, the check still answers 1 but
  // starts no act.
  const std::vector<check_result> want = {
      {1, 0x2080062, false, 0},
      {0, -1, false, 0},
      {1, 0x4080060, false, 0},
      {1, 0x2080084, false, 0},
      {1, 0x2080062, true, ATTACK_SUPER_USED},
      {1, -1, false, ATTACK_SUPER_TOO_USED},
      {1, 0x2080062, false, 0},
      {0, -1, false, 0},
  };
  EXPECT_EQ(got, want);
  // check_rows puts the fight back after the cases, so side 0 is in act 0 again.
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actno), 0) << "the fight is put back after the rows";

  // Side 1's id reaches TB's check.
  const auto b = f.check_rows(1, via::SPECIAL, {[&] { f.pad_motions(1, {hadou}); f.buttons(1, kPunch); }});
  EXPECT_EQ(b, (std::vector<check_result>{{1, 0x2080070, false, 0}}));
}

TEST(CharKit, TheInstantKillRecordAnswersThroughTheScriptedChecks) {
  // Instant-kill mode 1 on side 0.
  two_characters f(0, 0, 1);
  const auto got = f.check_rows(0, via::NO_CANCEL, {
      [&] { f.itigeki_answers(1, 1); },
      [&] { f.itigeki_answers(1, 0); },
      [&] { f.itigeki_answers(0, 1); f.cpu_command(0, 0); f.buttons(0, kPunch | kKick | kSlash | kHighSlash); },
      [&] { f.itigeki_answers(1, 1); f.status(0, STATUS_AIRBORNE); },
  });
  const std::vector<check_result> want = {
      {1, 0x2080000 | 126, false, 0},
      {0, -1, false, 0},
      {1, 0x2080000 | 123, false, 0},
      {0, -1, false, 0},
  };
  EXPECT_EQ(got, want);
}

TEST(CharKit, TauntsAndFollowUpsThroughTheirDispatchers) {
  two_characters f;
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  const auto got = f.check_rows(0, via::SPECIAL, {
      [&] { f.buttons(0, kTaunt); f.c.st_u32(seed, battle_kit::seed_before(0x11)); },
      [&] { f.buttons(0, kTaunt); f.c.st_u32(seed, battle_kit::seed_before(0x10)); },
  });
  EXPECT_EQ(got, (std::vector<check_result>{{1, 0x2080050, false, 0}, {1, 0x2080051, false, 0}}));

  f.c.st(f.data(0), PlayerData::ex_check, f.addr("TAFollowUpCheck"));
  const uint32_t tatsumaki = core_addr(f.c, brc_sym_CmdTb_Tatsumaki);
  const auto follow = f.check_rows(0, via::EX_CHECK, {
      [&] { f.pad_motions(0, {tatsumaki}); f.buttons(0, 0, 0, kKick); },
      [&] { f.pad_motions(0, {tatsumaki}); f.buttons(0, kKick); f.c.st(f.player(0), CharacterWork::actwork, int16_t(1)); },
  });
  EXPECT_EQ(follow, (std::vector<check_result>{{1, -1, false, 0}, {0, -1, false, 0}}));
}

TEST(CharKit, ActTraceRunsTheActsByNameWithNamedColumns) {
  two_characters f;
  // A single 30-field frame, so the rise's animation cannot end during the trace.
  f.anime(0, 100, {{30}});
  f.enter(0, 0x64);
  const char_kit::trace tr = f.act_trace(f.player(0), 30, {"act", "yspeed", "y", "excheck"});
  // Rise: the first field sets the speed, then each field moves by it and gravity adds 100; the act
  // sees -500 on field 5 and asks for the drop, which starts on field 6; landing gives the landing act, then stand.
  const std::vector<int64_t> acts = tr["act"];
  const std::vector<int64_t> ys = tr["yspeed"];
  // Each field adds gravity 100 to -1,000: -900, -800, and so on, reaching -400 on field 6.
  EXPECT_EQ(std::vector<int64_t>(ys.begin(), ys.begin() + 6), (std::vector<int64_t>{-900, -800, -700, -600, -500, -400}));
  EXPECT_EQ(std::vector<int64_t>(acts.begin(), acts.begin() + 7), (std::vector<int64_t>{0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x66}));
  EXPECT_EQ(tr["excheck"][0], 1) << "the rise stores its follow-up check";
  EXPECT_EQ(tr["excheck"][6], 0) << "the act change drops it";
  const auto land = std::find(acts.begin(), acts.end(), 0x67);
  ASSERT_NE(land, acts.end());
  EXPECT_EQ(tr["y"][size_t(land - acts.begin())], 0);
  EXPECT_EQ(acts.back(), 0) << "the landing ends in stand";
  EXPECT_THROW((void)tr["nothing"], std::runtime_error);
}

TEST(CharKit, SeedStepsAndAWrongActNamed) {
  two_characters f;
  f.enter(0, 0x50);
  const char_kit::trace tr = f.act_trace(f.player(0), 3, {"act", "seed"});
  // The seed column over the taunt's first three fields.
  EXPECT_EQ(tr["seed"], (std::vector<int64_t>{1, 0, 0}));

  f.enter(0, 0x99);
  try {
    f.step();
    FAIL() << "an act the table does not hold must stop the step";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("(TA) entered act 153"), std::string::npos) << e.what();
  }
}

TEST(CharKit, FrameCommandsAndTheSpawnLog) {
  two_characters f;
  // AF_CREATE rows are AfCreate::bytes long; row 60 is routed to TA_SetXSpeed.
  f.command_row(AF_CREATE, nullptr, AfCreate::bytes);
  f.command_row(60, &kSetXSpeed, 4);
  // The throw's first frame makes a ball of kind 44 in act 1 and sets the thrower's x speed to 120.
  f.anime(0, 98, {{2, {{AF_CREATE, {0, 1, 0, uint8_t(kBallKind), 0}}, {60, {0, 120, 0}}}}, {2}});
  // Kind 66's act table runs TABallAct_1 as act 1.
  f.kind_acts(brc_sym_ActTb_66, {{1, "TABallAct_1"}});
  f.place(0, 1000);
  f.face(0, 1);
  f.enter(0, 0x62);
  int32_t xspeed_after_first = 0;
  // The callback runs after each field k; after field 1 it reads the thrower's x speed.
  const std::vector<char_kit::spawn> got = f.spawn_log(5, [&](uint32_t k) {
    if (k == 1) xspeed_after_first = f.c.ld(f.player(0), CharacterWork::xspeed);
  });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].field, 0u);
  EXPECT_FALSE(got[0].effect);
  EXPECT_EQ(got[0].kind, kBallKind);
  EXPECT_EQ(got[0].act, 1);
  EXPECT_EQ(got[0].x, 1000) << "made where its parent stood: the move comes before the act gives it its speed";
  EXPECT_EQ(xspeed_after_first, 120) << "the frame command reached its handler";
  EXPECT_EQ(f.c.ld(got[0].work, CharacterWork::status) & STATUS_ALIVE, 0u) << "released once its act time reached 3";
}

}  // namespace char_kit_test
