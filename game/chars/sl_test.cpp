// SL through the characters' kit: its names and types, its checks through the real dispatchers, its
// acts field by field and its objects through the engine's object pass.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/player_main.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/char_kit.h"
#include "game/chars/checks.h"
#include "game/chars/object_checks.h"
#include "game/chars/rows/sl_acts.h"
#include "game/chars/sl.h"
#include "game/draw/play_param.h"
#include "game/modes/training.h"
#include "game/records/rows/replay.h"
#include "testing/core_kit.h"

// The release's address rows (generated beside the row table), for binding the module data's
// references as the host does.
extern const core_addr_row brc_address_rows[];
// Length of brc_address_rows; the directory test passes both together to core_bind_data_refs so
// the act module's data words hold real addresses.
extern const uint32_t brc_address_row_count;

namespace sl_test {

using char_kit::char_fight;
using char_kit::check_result;
using char_kit::trace;
using char_kit::via;

// Each button is its own bit, so cases can or them with each other and with KEY_BACK or
// KEY_FORWARD, as the GV cases do with KEY_BACK | kPunch.
constexpr uint32_t kPunch = 0x1, kKick = 0x2, kSlash = 0x4, kHighSlash = 0x8, kTaunt = 0x10;

// Stand-ins for the engine's common acts the moves end in (stand, crouch, the common landing).
void SLT_Common(Core& c, uint32_t w) { SetChangeFrameAnimeSameActno(c, w); }

// Joins SL's three registered tables (checks, acts, objects) in that order and puts SLT_Common
// after them, so SLT_Common is always the final entry.
std::vector<core_fn_def> sl_functions() {
  std::vector<core_fn_def> out;
  for (auto list : {brc_fns_sl_checks, brc_fns_sl_acts, brc_fns_sl_objects}) out.insert(out.end(), list.begin(), list.end());
  // Must stay last: EveryNameIsRegisteredWithItsType drops exactly one entry from the end to get
  // SL's own registrations.
  out.push_back(CORE_FN_AS(ActFn, SLT_Common, 0));
  return out;
}

using act_list = char_fight::act_list;
// SL's known acts (sl_acts.cpp) over the stand-ins at the common acts the moves end in.
const act_list& sl_acts() {
  // Built once, on first use, and shared by every fixture; acts 0, 1 and 21 go to SLT_Common so
  // moves that end in the stand, crouch or common landing have an act to enter.
  static const act_list list =
      char_kit::known_acts(brc_acts_sl_acts, sl_functions(), {{0, "SLT_Common"}, {1, "SLT_Common"}, {21, "SLT_Common"}});
  return list;
}

// SL on side 0 (a human side whose motions come from the kit's command tables), the other side idle.
struct sl_fight : char_fight {
  // The fixture's own copy of the function list, which the constructor hands to both sides.
  std::vector<core_fn_def> fns = sl_functions();
  // Initialised after the char_fight base is built, so player(0) can be read here; every
  // CharacterWork load and store on SL goes through w.
  uint32_t w = player(0);
  // Places SLActionTable, makes side 0 SL with its itigeki record and side 1 KY with record -1,
  // gives side 1 only SLT_Common at act 0, and leaves both sides with no matched motion until a
  // case sets one.
  explicit sl_fight(int16_t tension = 0, uint8_t itigeki = 0) : char_fight(CHR_SL, CHR_KY) {
    const uint32_t table = t.place(brc_sym_SLActionTable);
    // SL_ITIGEKI_RECORD is the same record SL_NoCancelAttackCheck reads; tension and itigeki come
    // from the constructor's arguments, both 0 by default.
    as_character(0, CHR_SL, 0, 0, {"SL", fns, int32_t(SL_ITIGEKI_RECORD), table}, {false, tension, itigeki});
    as_character(1, CHR_KY, 0, 0, {"KYT", fns, -1});
    acts(0, sl_acts());
    acts(1, {{0, "SLT_Common"}});
    // Empty lists, so no check sees a matched command until pad_motions names some tables.
    pad_motions(0, {});
    pad_motions(1, {});
  }
  // The side's motion tables by name.
  uint32_t hadou() { return core_addr(c, brc_sym_CmdTb_Hadou); }
  // Each returns a command table's address; pad_motions takes these addresses to report that
  // motion as entered.
  uint32_t syoryu() { return core_addr(c, brc_sym_CmdTb_Syoryu); }
  uint32_t tatsumaki() { return core_addr(c, brc_sym_CmdTb_Tatsumaki); }
  uint32_t tatsumaki2() { return core_addr(c, brc_sym_CmdTb_Tatsumakix2); }
  uint32_t fire_wheel() { return core_addr(c, brc_sym_CmdTb_FireWheel); }
  // Writes the tension the super rows test; the SpecialRows cases show the threshold: at 4999,
  // FireWheel + Syoryu + High Slash falls through to VV2 (0x2080068), while at 5000 it starts
  // 0x4080060.
  void tension(int16_t v) { c.st(data(0), PlayerData::tension, v); }
  // Enters act on side 0, then traces SL's work for n fields, calling before with each field's
  // index ahead of that field and keeping the named values.
  trace run(int32_t act, uint32_t n, const std::vector<std::string>& names,
            const std::function<void(uint32_t)>& before = {}) {
    enter(0, act);
    return act_trace(w, n, names, before);
  }
};

// Copies at most n leading values; min keeps a short trace in range, so n 4 on a two-entry vector
// gives both entries.
std::vector<int64_t> first(const std::vector<int64_t>& v, size_t n) { return {v.begin(), v.begin() + std::min(n, v.size())}; }
// How many entries equal x, e.g. the fields a trace spent in one act.
int64_t count(const std::vector<int64_t>& v, int64_t x) { return std::count(v.begin(), v.end(), x); }

// ---- The contract ------------------------------------------------------------------------------

TEST(SLContract, EveryNameIsRegisteredWithItsType) {
  const std::vector<core_fn_def> all = sl_functions();
  // SLT_Common is the last entry (see sl_functions), so size() - 1 leaves only what SL's tables
  // register.
  const std::span<const core_fn_def> list(all.data(), all.size() - 1);  // without the test's stand-in
  // The seven checks that the checks file's kFunctions registers; each must be a CheckFn and must
  // not also be registered as an ActFn.
  const char* const checks[] = {"SL_SpecialAttackCheck", "SL_NoCancelAttackCheck", "SL_CommandThrowCheck",
                                "SL_ExciteCommnadCheck", "SL_RespectCommnadCheck", "SL_GuardSpecialAttackCheck",
                                "SLHW2ExCommandCheck"};
  for (const char* name : checks) {
    EXPECT_TRUE(char_kit::registered_as<CheckFn>(list, name)) << name;
    EXPECT_FALSE(char_kit::registered_as<ActFn>(list, name)) << name;
  }
  // Counts each known act except the SLT_Common ones, so the size check below can account for the
  // acts list.
  size_t acts = 0;
  for (const auto& [act, name] : sl_acts()) {
    if (name == "SLT_Common") continue;
    EXPECT_TRUE(char_kit::registered_as<ActFn>(list, name)) << name;
    ++acts;
  }
  // ActFns that the known-acts list does not name: the throw, entries, wins, loss, two extra acts,
  // and every object act and collision routine of the objects file.
  const char* const more[] = {"SLAct_Throw", "SLAct_EntryA_1", "SLAct_EntryB_1", "SLAct_EntryC_1", "SLAct_EntryD_1",
                              "SLAct_EntryA_2", "SLAct_EntryB_2", "SLAct_EntryC_2", "SLAct_EntryD_2", "SLAct_WinA",
                              "SLAct_WinB", "SLAct_WinC", "SLAct_Lose", "SLAct_HW4_VRH_1", "SLAct_ITIGEKI_L2",
                              "SLAct_ITIGEKI_L3", "SLTRAct_0", "SLTRAct_1", "SLTRAct_2", "SLGFAct_1", "SLGFAct_2",
                              "SLGFAct_3", "SLGFAct_4", "SLVVAct_1", "SLVVAct_2", "SLVVAct_3", "SLVIVVAct_1",
                              "SLVIVVAct_2", "SLVIVVAct_3", "SLGVEFAct_1", "SLGFEFAct_1", "SLSWAct_00", "SLSWAct_01",
                              "SLGF_NoAttack_Proc", "SLTR_ColliCheck"};
  for (const char* name : more) EXPECT_TRUE(char_kit::registered_as<ActFn>(list, name)) << name;
  // The sum has to match exactly, so a registered name that none of the three groups lists fails
  // here.
  EXPECT_EQ(list.size(), std::size(checks) + acts + std::size(more)) << "a name the table above does not know";
}

TEST(SLContract, TheDirectoryAndTheNoCancelEntryReachSL) {
  sl_fight f;
  // Binds the act module's data references the way the host does, so the directory, action table
  // and no-cancel table hold function addresses.
  core_bind_data_refs(f.c, brc_data_sl_acts, {brc_address_rows, brc_address_row_count});
  EXPECT_EQ(f.c.ld(brc_sym_ActDirectory, ActDirectory::table.at(CHR_SL)), core_addr(f.c, brc_sym_SLActionTable));
  // Entries are 4 bytes, so 4 * 0x64 reaches act 0x64's entry, which must be SLAct_HW2_VV.
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_SLActionTable) + 4 * 0x64), f.addr("SLAct_HW2_VV"));
  // The no-cancel table is indexed by character, and SL's entry must be SL_NoCancelAttackCheck.
  EXPECT_EQ(f.c.ld(brc_sym_NoCancelChecks, CheckTable::check.at(CHR_SL)), f.addr("SL_NoCancelAttackCheck"));
  EXPECT_EQ(core_fn_addr(f.c, SLTR_ColliCheck), f.addr("SLTR_ColliCheck"));
}

// ---- The checks --------------------------------------------------------------------------------

TEST(SLChecks, SpecialRows) {
  // Tension 4999 is one short of the 5000 that the second case sets, so the first case shows the
  // super row refusing and the Syoryu row winning.
  sl_fight f(4999);
  // Sets the matched motions, then presses the buttons in pressed and releases the buttons in
  // released.
  auto pad = [&](std::initializer_list<uint32_t> m, uint32_t pressed, uint32_t released = 0) {
    f.pad_motions(0, m);
    f.buttons(0, pressed, 0, released);
  };
  // Each lambda sets up one case; check_rows runs SL through the SPECIAL dispatcher once per
  // lambda and returns the results in the same order as want.
  const auto got = f.check_rows(0, via::SPECIAL, {
      [&] { pad({f.fire_wheel(), f.syoryu()}, kHighSlash); },                    // 4,999: on to VV2
      [&] { pad({f.fire_wheel(), f.syoryu()}, kHighSlash); f.tension(5000); },  // the super
      [&] { pad({f.tatsumaki2()}, kSlash); f.tension(5000); },
      [&] { pad({f.fire_wheel()}, kHighSlash); f.tension(10000); f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1)); },
      [&] { pad({f.tatsumaki2()}, kSlash); f.tension(10000); f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1)); },
      [&] { pad({f.syoryu()}, kHighSlash); f.c.st(f.data(0), PlayerData::chr_timer, int16_t(1)); },
      [&] { pad({f.syoryu()}, kHighSlash); f.c.st(f.data(0), PlayerData::chr_timer, int16_t(0)); },
      [&] { pad({f.syoryu()}, 0, kSlash); },                                    // a release fires
      [&] { pad({f.hadou()}, 0, kPunch); },
      [&] { pad({f.hadou()}, kKick); },
      [&] { pad({f.tatsumaki()}, kKick); },
      [&] { pad({f.tatsumaki()}, kSlash); },
      [&] { pad({f.hadou(), f.tatsumaki()}, kSlash); },                         // Hadou matched, no button: on
      [&] { pad({f.hadou()}, kPunch); f.status(0, STATUS_AIRBORNE); },          // a ground row in the air
      [&] { pad({f.syoryu()}, kSlash); f.status(0, STATUS_AIRBORNE); },
      [&] { pad({f.syoryu()}, kHighSlash); f.status(0, STATUS_AIRBORNE); },
      [&] { pad({f.hadou()}, kKick); f.status(0, STATUS_AIRBORNE); },
      [&] { pad({f.hadou()}, kKick); f.c.st(f.w, CharacterWork::hitstop, uint8_t(4)); },
  });
  // An act started at once begins with fresh attack flags; a pending one leaves the special's mark.
  const std::vector<check_result> want = {
      {1, 0x2080068, false, 0}, {1, 0x4080060, false, 0},
      {1, 0x408005F, false, 0}, {0, -1, false, 0}, {0, -1, false, 0},
      {1, 0x2080080, false, 0}, {1, 0x2080068, false, 0},
      {1, 0x2080064, false, 0}, {1, 0x2080062, false, 0},
      {1, 0x208005B, false, 0}, {1, 0x208005E, false, 0},
      {1, 0x208006A, false, 0}, {1, 0x208006A, false, 0},
      {0, -1, false, 0}, {1, 0x208006E, false, 0}, {1, 0x2080070, false, 0},
      {1, 0x2080084, false, 0}, {1, 0x208005B, true, ATTACK_SUPER_USED},
  };
  // Worth tracing in want: with itigekimode 1, even 10000 tension starts neither super (the fourth
  // and fifth results are 0); chr_timer 1 versus 0 picks VS or VV2; Hadou + Tatsumaki with Slash
  // skips the Hadou rows, which need Punch or Kick, and reaches HW3 GV; in the air only the AIR
  // rows match; the last case, in hit stop, leaves 0x208005B pending with ATTACK_SUPER_USED.
  EXPECT_EQ(got, want);
}

TEST(SLChecks, TheComputerMatchesByItsCommandNumber) {
  // Tension 5000 lets the two super rows (commands 6 and 12) start.
  sl_fight f(5000);
  struct cpu_case {
    int32_t number;
    uint32_t button;
    int32_t act;
  };
  // The computer side names a command number instead of motions; command 4 with Slash matches no
  // row, so its act is -1 and its result 0.
  const cpu_case cases[] = {{2, kSlash, 0x2080064}, {1, kPunch, 0x2080062}, {3, kKick, 0x208005E},
                            {6, kSlash, 0x408005F}, {12, kHighSlash, 0x4080060}, {4, kSlash, -1}};
  for (const cpu_case& k : cases) {
    const auto got = f.check_rows(0, via::SPECIAL, {[&] { f.cpu_command(0, k.number); f.buttons(0, k.button); }});
    EXPECT_EQ(got[0].act, k.act) << "command " << k.number;
    EXPECT_EQ(got[0].result, k.act == -1 ? 0 : 1) << "command " << k.number;
  }
}

TEST(SLChecks, TheThrowInputOutsideACancel) {
  sl_fight f;
  // Syoryu + Kick is the input that throw_input tests, used by both the no-cancel check and the
  // command throw.
  auto input = [&] {
    f.pad_motions(0, {f.syoryu()});
    f.buttons(0, kKick);
  };
  const auto no_cancel = f.check_rows(0, via::NO_CANCEL, {
      input,
      [&] { input(); f.c.st(f.w, CharacterWork::attackflags, ATTACK_SUPER_TOO_USED); },  // refused, still 1
      [&] { input(); f.c.st(f.w, CharacterWork::hitstop, uint8_t(2)); f.c.st(f.w, CharacterWork::nextact, 0x77); },
      [&] { input(); f.status(0, STATUS_AIRBORNE); },
      [&] { f.pad_motions(0, {f.syoryu()}); f.buttons(0, kPunch); },
      [&] { f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1)); f.itigeki_answers(1, 1); input(); },
  });
  // In order: a plain input starts the miss 0x2080088; ATTACK_SUPER_TOO_USED refuses the start,
  // yet the result is still 1; in hit stop the miss is left pending over 0x77 with
  // ATTACK_SUPER_USED; airborne gives 0; Punch is not the throw input; a matched itigeki command
  // wins before the throw input is looked at, giving act 126.
  const std::vector<check_result> want = {
      {1, 0x2080088, false, 0},
      {1, -1, false, ATTACK_SUPER_TOO_USED},
      {1, 0x2080088, true, ATTACK_SUPER_USED},  // over what was pending
      {0, -1, false, 0},
      {0, -1, false, 0},
      {1, 0x2080000 | 126, false, 0},
  };
  EXPECT_EQ(no_cancel, want);

  // The same input is command throw 1, on the ground only; the engine asks SL's own check by id.
  const auto throws = f.check_rows(0, via::THROW, {input, [&] { input(); f.status(0, STATUS_AIRBORNE); },
                                                   [&] { f.pad_motions(0, {f.hadou()}); f.buttons(0, kKick); }});
  // 1 is kCommandThrow; the airborne case and Hadou + Kick both give 0.
  EXPECT_EQ(throws[0].result, 1);
  EXPECT_EQ(throws[1].result, 0);
  EXPECT_EQ(throws[2].result, 0);
}

TEST(SLChecks, TauntsAndTheReplayReseed) {
  sl_fight f;
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  // The two seeds differ in bit 0. SL_ExciteCommnadCheck starts 0x2080051 ^ bit, so the seed whose
  // taunt bit is 1 gives 0x2080050 and the other gives 0x2080051.
  const auto got = f.check_rows(0, via::EXCITE, {
      [&] { f.buttons(0, kTaunt); f.c.st_u32(seed, battle_kit::seed_before(0x12345)); },
      [&] { f.buttons(0, kTaunt); f.c.st_u32(seed, battle_kit::seed_before(0x12344)); },
  });
  EXPECT_EQ(got, (std::vector<check_result>{{1, 0x2080050, false, 0}, {1, 0x2080051, false, 0}}));
  // The respect taunt starts 0x2080052; under ATTACK_SUPER_TOO_USED it still reports 1, but no act
  // starts.
  const auto respect = f.check_rows(0, via::RESPECT, {
      [&] { f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)}); f.buttons(0, kTaunt); },
      [&] {
        f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
        f.buttons(0, kTaunt);
        f.c.st(f.w, CharacterWork::attackflags, ATTACK_SUPER_TOO_USED);
      },
  });
  EXPECT_EQ(respect, (std::vector<check_result>{{1, 0x2080052, false, 0}, {1, -1, false, ATTACK_SUPER_TOO_USED}}));

  // Outside a replay each taunt steps on from the last, so two in a row pick both acts (the step
  // flips the seed's bit 0); in a replay each first takes the recorded seed again.
  f.t.place(brc_sym_ReplayRecord);
  // The seed a replay takes again before each taunt, per the comment above.
  f.c.st_u32(core_addr(f.c, brc_sym_ReplayRecord), 0x2468);
  for (bool replay : {false, true}) {
    SCOPED_TRACE(replay);
    f.c.st(brc_sym_g_info, GameInfo::mode, replay ? GAME_MODE_REPLAY : 0u);
    std::vector<int32_t> picks;
    for (int k = 0; k < 2; ++k) {
      // Attack flags are cleared before each press, since set flags can refuse a start, as the
      // respect case shows.
      f.c.st(f.w, CharacterWork::attackflags, 0u);
      f.buttons(0, kTaunt);
      picks.push_back(f.check(0, via::EXCITE).act);
      // Every press must start one of the two taunts, or the comparison below means nothing.
      ASSERT_NE(picks.back(), -1);
    }
    // Outside a replay the seed steps, so the two picks differ; in a replay both start from
    // 0x2468, so they match.
    EXPECT_EQ(picks[0] == picks[1], replay);
  }
}

TEST(SLChecks, TheFollowUpOncePerAct) {
  sl_fight f;
  // The check is stored where the EX_CHECK dispatcher finds it, as the HW2 jump does in the act
  // tests.
  f.c.st(f.data(0), PlayerData::ex_check, f.addr("SLHW2ExCommandCheck"));
  f.pad_motions(0, {f.tatsumaki()});
  // Kick is only released here, and the release is enough for the follow-up to match.
  f.buttons(0, 0, 0, kKick);
  // The follow-up starts no act (-1); it only sets actwork to 1, which the drop turns into the
  // kick later.
  EXPECT_EQ(f.check(0, via::EX_CHECK), (check_result{1, -1, false, 0}));
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actwork), 1);
  f.buttons(0, kKick);
  // With actwork already 1, a second input in the same act is refused.
  EXPECT_EQ(f.check(0, via::EX_CHECK).result, 0) << "a second Tatsumaki + Kick in the same jump";
  f.c.st(f.w, CharacterWork::actwork, int16_t(0));
  f.pad_motions(0, {f.hadou()});
  // After actwork is cleared, Hadou is not the Tatsumaki motion, so nothing matches and actwork
  // stays 0.
  EXPECT_EQ(f.check(0, via::EX_CHECK).result, 0);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::actwork), 0);
}

// ---- The acts ----------------------------------------------------------------------------------

TEST(SLActs, TheInstantKillMarksItsModeAndTraining) {
  sl_fight f;
  // Training mode, so the kill also marks the training byte checked below.
  f.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_TRAINING);
  f.anime(0, 126, {{2}});
  f.anime(0, 127, {{2}});
  f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1));
  // Act 126 plays its two-field animation and then moves on to 127 on the third field.
  const trace tr = f.run(126, 3, {"act"});
  EXPECT_EQ(tr["act"], (std::vector<int64_t>{126, 126, 127}));
  // The act moves itigekimode from 1 to 2.
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  EXPECT_EQ(f.c.ld(char_fight::kTraining, TrainingInfo::byte_06), 1);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & 0x1u, 0x1u);
}

TEST(SLActs, GVMashingLengthensTheMove) {
  // The counter over the fields, and the field the move asks for its second part.
  struct gv_case {
    const char* what;
    uint32_t fields_pressed;
    bool hitstop;
    int16_t counter;
  };
  // Worked numbers from the next test: a field with a direction and a button adds 6 + 6 = 12, so
  // ten fields reach the 120 cap; in hit stop the 12 becomes 2, so five fields give 10.
  const gv_case cases[] = {
      {"bare", 0, false, 0},
      {"ten fields of a direction and a button reach the cap", 10, false, 120},
      {"presses in hit stop count a sixth", 5, true, 10},
  };
  for (const gv_case& k : cases) {
    SCOPED_TRACE(k.what);
    sl_fight f;
    f.anime(0, 106, {{90}});
    f.anime(0, 177, {{90}});
    // Nonzero at the start, so a result of 0 in the bare case shows that the first field cleared
    // it.
    f.c.st(f.data(0), PlayerData::chr_word, int16_t(77));  // the first field clears it
    const trace tr = f.run(0x6A, 60, {"act", "next"}, [&](uint32_t field) {
      const bool on = field < k.fields_pressed;
      f.keys(0, 0, on ? KEY_BACK | kPunch : 0);
      f.c.st(f.w, CharacterWork::hitstop, uint8_t(on && k.hitstop ? 1 : 0));
    });
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word), k.counter);
    // The fields the act ran outside hit stop before it asked for GV2.
    const std::vector<int64_t> next = tr["next"];
    const auto at = std::find(next.begin(), next.end(), 0x300B1);
    ASSERT_NE(at, next.end());
    const int64_t stopped = k.hitstop ? k.fields_pressed : 0;
    // The act asks for GV2 after counter / 6 + 20 fields outside hit stop: 20 bare, 40 at the cap,
    // and 21 plus the 5 stopped fields in the hit-stop case.
    EXPECT_EQ((at - next.begin()) - stopped, k.counter / 6 + 20);
    EXPECT_GT(count(tr["act"], 0xB1), 0);
  }
}

TEST(SLActs, GVCountsOneStepPerKindOfPressAndCapsAt120) {
  sl_fight g;
  g.anime(0, 106, {{90}});
  std::vector<int16_t> counter;
  g.enter(0, 0x6A);
  // One direction plus two buttons adds 12, a single direction adds 6, a single button adds 6, and
  // a direction plus a button adds 12 again: 12, 18, 24, 36.
  const uint32_t presses[] = {KEY_FORWARD | KEY_BACK | kPunch | kKick, KEY_FORWARD, kHighSlash, KEY_BACK | kSlash};
  for (uint32_t p : presses) {
    g.keys(0, 0, p);
    g.step();
    counter.push_back(g.c.ld(g.data(0), PlayerData::chr_word));
  }
  EXPECT_EQ(counter, (std::vector<int16_t>{12, 18, 24, 36}));
  // The last keys (KEY_BACK | kSlash) would take 115 to 127; the act holds it at 120.
  g.c.st(g.data(0), PlayerData::chr_word, int16_t(115));
  g.step();
  EXPECT_EQ(g.c.ld(g.data(0), PlayerData::chr_word), 120) << "capped";
}

TEST(SLActs, VRChargesWhileKickIsHeld) {
  struct vr_case {
    const char* what;
    uint32_t held_first, held_later;
    int64_t next;
  };
  // The first field decides: once Kick is released on it, holding Kick again later still ends in
  // 0x5C.
  const vr_case cases[] = {
      {"released on the first field", 0, kKick, 0x5C},
      {"held throughout", kKick, kKick, 0xBB},
      {"released later", kKick, 0, 0x5C},
  };
  for (const vr_case& k : cases) {
    SCOPED_TRACE(k.what);
    sl_fight f;
    f.anime(0, 91, {{4}});
    f.anime(0, 92, {{30}});
    // Set beforehand, so the check at the end shows the act clearing it.
    f.c.st(f.data(0), PlayerData::jumpflags, uint8_t(JUMP_FREEZE_X));
    f.status(0, STATUS_AIRBORNE);  // the drop phases then hold
    const trace tr = f.run(0x5B, 6, {"act"}, [&](uint32_t field) { f.keys(0, field == 0 ? k.held_first : k.held_later); });
    // Act 91's animation lasts four fields, so the move stays in 0x5B for all four whatever the
    // keys are.
    EXPECT_EQ(first(tr["act"], 4), (std::vector<int64_t>{0x5B, 0x5B, 0x5B, 0x5B}));
    EXPECT_EQ(tr["act"][5], k.next);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::jumpflags) & JUMP_FREEZE_X, 0) << "SL moves by its speed";
  }
}

TEST(SLActs, VRInTrainingReadsTheRawPadWhileTheRecorderRuns) {
  sl_fight f;
  // The act's own reading of the pad words, which the players' pass would make anew each field.
  f.acts_only = true;
  f.anime(0, 91, {{3}});
  f.anime(0, 92, {{30}});
  f.anime(0, 187, {{30}});
  f.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_TRAINING);
  // Record state 2 makes the act read the pad's held words instead of the game keys.
  f.c.st(char_fight::kTraining, TrainingInfo::record_state, uint8_t(2));
  f.status(0, STATUS_AIRBORNE);
  // The game keys say released; the pad's previous word still holds Kick on the first field.
  const uint32_t pad = PadPorts::port.at(0).in(core_addr(f.c, brc_sym_PadWork));
  const trace tr = f.run(0x5B, 5, {"act", "actvar"}, [&](uint32_t field) {
    f.keys(0, 0);
    f.c.st(pad, PadWork::held, 0u);
    f.c.st(pad, PadWork::prev_held, field == 0 ? kKick : 0u);
  });
  // The first field finds Kick only in the previous pad word, so actvar goes to 1 and the move
  // ends in 0x5C.
  EXPECT_EQ(first(tr["actvar"], 2), (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(tr["act"][4], 0x5C);
  f.c.st(char_fight::kTraining, TrainingInfo::record_state, uint8_t(0));
  // With the recorder off, the game keys hold Kick while the pad says nothing, and the charge goes
  // on to 0xBB.
  const trace keys = f.run(0x5B, 5, {"act"}, [&](uint32_t) { f.keys(0, kKick); f.c.st(pad, PadWork::held, 0u); });
  EXPECT_EQ(keys["act"][4], 0xBB) << "with the recorder off the game keys count";
}

TEST(SLActs, RSJumpTakesTheWallOnlyAboveFortyPixels) {
  struct rs_case {
    int32_t y;
    uint32_t wall;
    int64_t next;
  };
  // The wall is taken only below -4000: -4001 with either wall bit asks for 0x30053, -4000 does
  // not, and -9000 without a wall bit does not either.
  const rs_case cases[] = {{-4001, STATUS_EDGE, 0x30053}, {-4001, 0x2000, 0x30053}, {-4000, STATUS_EDGE, -1},
                           {-9000, 0, -1}};
  for (const rs_case& k : cases) {
    SCOPED_TRACE(k.y);
    sl_fight f;
    f.anime(0, 94, {{30}});
    f.enter(0, 0x5E);
    f.place(0, 0, k.y);
    f.status(0, k.wall | STATUS_AIRBORNE);
    // No gravity, so the single traced field runs at the placed height.
    f.c.st(f.w, CharacterWork::gravity, 0);
    const trace tr = f.act_trace(f.w, 1, {"next", "land"});
    EXPECT_EQ(tr["next"][0], k.next);
    // Every case sets the landing act to 21, the common landing.
    EXPECT_EQ(tr["land"][0], 21);
    // The act sets SCREEN_KEEP_DISTANCE whether or not it takes the wall.
    EXPECT_NE(f.c.ld(f.c.ld_u32(core_addr(f.c, brc_sym_ScreenWork_ptr)), ScreenWork::flags) & SCREEN_KEEP_DISTANCE, 0);
  }
}

TEST(SLActs, RSAttackLeavesTheWall) {
  struct leave_case {
    const char* what;
    std::function<void(sl_fight&, uint32_t)> before;
    int64_t leaves_on;  // the field whose act asked for the drop, -1 none in 12 fields
  };
  // touchtime is k + 6 from field 1, so it reaches 11 on field 5; the last case holds it at 10 and
  // never leaves, so 11 is where pushing leaves the wall.
  const leave_case cases[] = {
      {"its attack connects", [](sl_fight& f, uint32_t k) { if (k == 3) f.c.st(f.w, CharacterWork::attackflags, 0x1000u); }, 3},
      {"a wall from the start", [](sl_fight& f, uint32_t) { f.status(0, STATUS_EDGE); }, 6},
      {"pushing for 11 fields", [](sl_fight& f, uint32_t k) { if (k >= 1) f.c.st(f.data(0), PlayerData::touchtime, uint8_t(k + 6)); }, 5},
      {"none of them", [](sl_fight& f, uint32_t) { f.c.st(f.data(0), PlayerData::touchtime, uint8_t(10)); }, -1},
  };
  for (const leave_case& k : cases) {
    SCOPED_TRACE(k.what);
    sl_fight f;
    f.anime(0, 85, {{40}});
    f.anime(0, 130, {{40}});
    // The acts are set again so 0x82, the act the drop leads into, can be entered.
    f.acts(0, sl_acts());
    f.face(0, 0);
    f.c.st(f.data(0), PlayerData::touchtime, uint8_t(30));  // cleared on the first field
    f.enter(0, 0x54);
    f.place(0, 0, -6000);
    f.status(0, STATUS_AIRBORNE);
    const trace tr = f.act_trace(f.w, 12, {"act", "next", "xspeed", "gravity"}, [&](uint32_t n) { k.before(f, n); });
    const std::vector<int64_t> next = tr["next"];
    // The act asks for the drop through this request, and the field index where it first appears
    // is compared with leaves_on.
    const auto at = std::find(next.begin(), next.end(), 0x20082);
    if (k.leaves_on < 0) {
      EXPECT_EQ(at, next.end());
      EXPECT_EQ(count(tr["act"], 0x54), 12);
      continue;
    }
    ASSERT_NE(at, next.end());
    const size_t n = size_t(at - next.begin());
    EXPECT_EQ(int64_t(n), k.leaves_on);
    // Facing 0 sends SL backwards at -300, and gravity comes from param(9, 0).
    EXPECT_EQ(tr["xspeed"][n], -300) << "backwards when facing 0";
    EXPECT_EQ(tr["gravity"][n], f.param(9, 0));
    EXPECT_EQ(tr["act"][n + 1], 0x82);
  }
}

TEST(SLActs, RSAttackClimbsByItsHeightAndKeepsAPendingAct) {
  sl_fight f;
  f.anime(0, 85, {{40}});
  f.face(0, 1);
  f.enter(0, 0x54);
  f.place(0, 0, -8000);
  // Set nonzero so that the step can show the act's first field clearing it.
  f.c.st(f.w, CharacterWork::gravity, 77);
  f.step();
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::gravity), 0);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::touchtime), 0);
  struct climb_case {
    int32_t y, yspeed;
  };
  // The rise depends on the height: 400 at -8000, 100 down to -2000, and 50 from -1999 on,
  // including the ground.
  for (const climb_case& k : {climb_case{-8000, 400}, {-2000, 100}, {-1999, 50}, {0, 50}}) {
    f.place(0, 0, k.y);
    // Runs the act once without the players' pass, so only its own writes change the work.
    call_indirect<ActFn>(f.c, f.addr("SLAct_RSAttack"), f.w);
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::yspeed), k.yspeed) << k.y;
  }
  // Leaving asks through the pending word, which keeps an earlier request.
  f.c.st(f.w, CharacterWork::nextact, 0x99);
  f.c.st(f.w, CharacterWork::attackflags, 0x1000u);
  call_indirect<ActFn>(f.c, f.addr("SLAct_RSAttack"), f.w);
  // The earlier request 0x99 survives the leave, while the speed below still changes.
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::nextact), 0x99);
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::xspeed), 300) << "forward when facing 1";
}

TEST(SLActs, TheKickFollowUpsSpeed) {
  struct vvk_case {
    int32_t from, to;
  };
  // The cases fit a rise faster than -400 being halved (-1000 to -500, and -401 to -200 with the
  // halving truncating toward zero), and anything else, whether -399 or a fall of 300, becoming
  // -400.
  for (const vvk_case& k : {vvk_case{-1000, -500}, {-399, -400}, {-401, -200}, {300, -400}}) {
    SCOPED_TRACE(k.from);
    sl_fight f;
    f.anime(0, 117, {{20}});
    f.enter(0, 0x75);
    f.place(0, 0, -10000);
    f.status(0, STATUS_AIRBORNE);
    f.speed(0, 0, k.from);
    f.c.st(f.w, CharacterWork::gravity, 0);
    const trace tr = f.act_trace(f.w, 2, {"yspeed", "land"});
    // The second field keeps the first field's speed, since gravity is 0 and the act does not set
    // it again.
    EXPECT_EQ(tr["yspeed"], (std::vector<int64_t>{k.to, k.to})) << "set on the first field only";
    // The landing act is set to 0x30067 on the first field.
    EXPECT_EQ(tr["land"][0], 0x30067);
  }
}

TEST(SLActs, TheDropTakesTheFollowUpOnlyInItsWindow) {
  struct drop_case {
    const char* what;
    int16_t actwork;
    uint8_t window;
    uint32_t attackflags;
    int64_t act;  // the act on the second field
  };
  const drop_case cases[] = {
      {"kick in the window", 1, 1, 0, 0x75},
      {"kick after the window", 1, 0, 0, 0x66},
      {"kick after a super", 1, 1, ATTACK_SUPER_TOO_USED, 0x66},
      {"the drop follow-up", 2, 1, 0, 0x76},
  };
  for (const drop_case& k : cases) {
    SCOPED_TRACE(k.what);
    sl_fight f;
    f.anime(0, 102, {{20}});
    f.anime(0, 117, {{20}});
    f.anime(0, 118, {{20}});
    f.enter(0, 0x66);
    f.place(0, 0, -10000);
    f.status(0, STATUS_AIRBORNE);
    f.c.st(f.w, CharacterWork::attackflags, k.attackflags);
    // Field 0 is skipped, since its animation start clears actwork and actflags; from field 1 on
    // they carry the case's mark and window.
    const trace tr = f.act_trace(f.w, 2, {"act", "excheck"}, [&](uint32_t n) {
      if (n == 0) return;
      f.c.st(f.w, CharacterWork::actwork, k.actwork);
      f.c.st(f.w, CharacterWork::actflags, k.window);
    });
    EXPECT_EQ(tr["excheck"][0], 1) << "the drop offers the follow-up check";
    const trace after = f.act_trace(f.w, 1, {"act"});
    // Only actwork 1 with the window open and no ATTACK_SUPER_TOO_USED gives the kick 0x75;
    // actwork 2 leads to 0x76.
    EXPECT_EQ(after["act"][0], k.act);
  }
}

// The DI mode through the players' pass: the super holds the timer at 360 (the step's own count
// takes it to 359 each field); afterwards the step counts it down one a field with the drawing bit
// on, and the field that finds it at 1 with SL free clears it and the bit and starts DI's end (175).
// While it runs Syoryu + High Slash is VS; after it, VV2.
TEST(SLActs, TheDIModeRunsOutThroughThePlayersStep) {
  sl_fight f;
  f.anime(0, 95, {{2}});
  f.anime(0, 175, {{3}});
  // A long stand animation keeps SL in act 0 once the super ends, so DI's end is the only way out.
  f.anime(0, 0, {{200}});
  f.enter(0, 0x5F);
  std::vector<int16_t> timer;
  std::vector<int64_t> acts;
  std::vector<bool> shown;
  // At most 400 fields; the loop stops on the field that first shows act 175.
  for (uint32_t k = 0; k < 400; ++k) {
    f.step();
    acts.push_back(f.c.ld(f.w, CharacterWork::actno));
    timer.push_back(f.c.ld(f.data(0), PlayerData::chr_timer));
    shown.push_back((f.c.ld(f.w, CharacterWork::drawflags) & DRAW_SL_INSTALL) != 0);
    if (acts.back() == 175) break;
  }
  ASSERT_EQ(acts.back(), 175) << "the mode ran out";
  const size_t end = acts.size() - 1;
  size_t k = 0;
  for (; k < end && acts[k] == 0x5F; ++k) {
    // During the super the timer reads 359 after every step, per the comment above.
    EXPECT_EQ(timer[k], 359) << k;
    EXPECT_TRUE(shown[k]) << k;
  }
  ASSERT_GT(k, 0u);
  // The super ran for at least one field and ended before act 175.
  ASSERT_LT(k, end) << "the super ended";
  for (; k < end; ++k) {
    EXPECT_NE(acts[k], 175) << k;
    // After the super, each field the timer is one below the field before, and the drawing bit
    // stays on.
    EXPECT_EQ(timer[k], timer[k - 1] - 1) << k;
    EXPECT_TRUE(shown[k]) << k;
  }
  EXPECT_EQ(timer[end - 1], 1) << "DI's end comes on the field after the count reached 1";
  EXPECT_EQ(timer[end], 0);
  EXPECT_FALSE(shown[end]);

  // The Syoryu + High Slash row while the mode runs and after it, from the stand.
  for (int16_t left : {int16_t(200), int16_t(0)}) {
    sl_fight g;
    g.anime(0, 0, {{200}});
    g.enter(0, 0);
    g.step();
    g.c.st(g.w, CharacterWork::cancelflags, 0u);  // a free stand
    g.c.st(g.data(0), PlayerData::chr_timer, left);
    g.pad_motions(0, {g.syoryu()});
    g.buttons(0, kHighSlash);
    g.step();
    EXPECT_EQ(g.c.ld(g.w, CharacterWork::actno), left ? 0x80 : 0x68) << left;
  }
}

// The HW2 jump's stored follow-up check through the pass: the jump stores it every field; Tatsumaki
// + Kick on a jump field marks actwork, and the drop turns the mark into the kick (0x75) once its
// window opens. Without the input the drop goes on.
TEST(SLActs, TheJumpsStoredFollowUpCheckLeadsToTheKick) {
  for (bool press : {true, false}) {
    SCOPED_TRACE(press);
    sl_fight f;
    f.anime(0, 101, {{60}});
    f.anime(0, 102, {{60}});
    f.anime(0, 117, {{60}});
    f.enter(0, 0x65);
    f.place(0, 0, -20000);
    f.status(0, STATUS_AIRBORNE);
    f.speed(0, 0, -900);
    // A rise of -900 with gravity 100 slows each field until the jump turns into the drop 0x66
    // within the fourteen traced fields.
    f.c.st(f.w, CharacterWork::gravity, 100);
    bool dropped = false;
    const trace tr = f.act_trace(f.w, 14, {"act", "actwork", "excheck"}, [&](uint32_t k) {
      if (k == 1 && press) {
        f.pad_motions(0, {f.tatsumaki()});
        f.buttons(0, kKick);
      } else {
        f.pad_motions(0, {});
        f.keys(0, 0);
      }
      // The drop's window, from its second field on (its first field's animation start clears it).
      if (f.c.ld(f.w, CharacterWork::actno) == 0x66) {
        if (dropped) f.c.st(f.w, CharacterWork::actflags, uint8_t(1));
        dropped = true;
      }
    });
    const std::vector<int64_t> acts = tr["act"];
    EXPECT_EQ(acts[0], 0x65);
    EXPECT_EQ(tr["excheck"][0], 1) << "the jump stores the check";
    EXPECT_EQ(tr["actwork"][0], 0);
    // Only the press on field 1 marks actwork; field 0 shows the jump storing the check before any
    // input.
    EXPECT_EQ(tr["actwork"][1], press ? 1 : 0);
    ASSERT_NE(std::find(acts.begin(), acts.end(), 0x66), acts.end()) << "the rise slowed into the drop " << testing::PrintToString(acts);
    // The kick appears only when the mark was set and the drop's window had opened.
    EXPECT_EQ(std::find(acts.begin(), acts.end(), 0x75) != acts.end(), press);
  }
}

// ---- The objects -------------------------------------------------------------------------------

struct sl_objects : sl_fight {
  sl_objects() {
    // Acts 5, 6, 7 and 9 all run SLGFAct_2's code, and these are exactly the acts in kGfActs; act
    // 8 runs SLGFAct_1, which follows no parent.
    kind_acts(brc_sym_ActTb_44, {{1, "SLTRAct_1"}, {2, "SLTRAct_2"}, {5, "SLGFAct_2"}, {6, "SLGFAct_3"},
                                 {7, "SLGFAct_4"}, {8, "SLGFAct_1"}, {9, "SLGFAct_2"}});
    for (int16_t a : {1, 2, 5, 6, 7, 8, 9}) anime(0, a, {{30}});
  }
};

TEST(SLObjects, AGFHitSpendsTheOtherPiecesAttacks) {
  sl_objects f;
  // The piece whose hit is checked, in object slot 0 on side 0 with act 6.
  const uint32_t hitter = f.object_of(0, 0, IDNO_SL_TR, 6);
  struct piece {
    uint32_t work;
    bool spent;
  };
  // Each side-0 piece in acts 5, 6, 7 or 9 is spent; the act-8 piece and the side-1 piece with act
  // 5 are not.
  const piece pieces[] = {
      {f.object_of(0, 1, IDNO_SL_TR, 5), true},  {f.object_of(0, 2, IDNO_SL_TR, 6), true},
      {f.object_of(0, 3, IDNO_SL_TR, 7), true},  {f.object_of(0, 4, IDNO_SL_TR, 9), true},
      {f.object_of(0, 5, IDNO_SL_TR, 8), false}, {f.object_of(1, 6, IDNO_SL_TR, 5), false},
  };
  // Any nonzero hitflag counts as a hit in SLTR_ColliCheck.
  f.c.st(hitter, CharacterWork::hitflag, int8_t(-1));
  SLTR_ColliCheck(f.c, hitter);
  for (const piece& p : pieces) {
    SCOPED_TRACE(p.work);
    EXPECT_EQ((f.c.ld(p.work, CharacterWork::status) & STATUS_NO_ATTACK) != 0, p.spent);
    EXPECT_EQ((f.c.ld(p.work, CharacterWork::actwork) & 0x200) != 0, p.spent);
  }
  // The hitter itself keeps its attack; only the other pieces are spent.
  EXPECT_EQ(f.c.ld(hitter, CharacterWork::status) & STATUS_NO_ATTACK, 0u) << "the search skips the caller";

  // Without a hit, or from a piece of another act, nothing is spent.
  sl_objects g;
  const uint32_t quiet = g.object_of(0, 0, IDNO_SL_TR, 6);
  const uint32_t other = g.object_of(0, 1, IDNO_SL_TR, 5);
  // No hit, so SLTR_ColliCheck returns before any search.
  SLTR_ColliCheck(g.c, quiet);
  const uint32_t eight = g.object_of(0, 2, IDNO_SL_TR, 8);
  g.c.st(eight, CharacterWork::hitflag, int8_t(-1));
  // Act 8 is neither 1, 14 nor one of kGfActs, so even with a hit it returns without spending
  // anything.
  SLTR_ColliCheck(g.c, eight);
  EXPECT_EQ(g.c.ld(other, CharacterWork::status) & STATUS_NO_ATTACK, 0u);
}

TEST(SLObjects, TheTRPieceStopsOnItsHitAndLeavesAfterEightFields) {
  sl_objects f;
  const uint32_t tr = f.object_of(0, 0, IDNO_SL_TR, 1);
  f.c.st(tr, CharacterWork::hitflag, int8_t(-1));
  ObjectColliCheck(f.c, tr);  // the engine's switch by kind reaches SL's check
  // 22 is kTrHitStop, written by the act-1 branch of SLTR_ColliCheck.
  EXPECT_EQ(f.c.ld(tr, CharacterWork::hitstop), 22);

  struct leave_case {
    const char* what;
    uint8_t hitcount;  // set after the first field (SetAnimeNo gives hitlimit 32)
    int64_t pending;   // -1: none before the act runs
    int64_t next_after_first;
  };
  // A hitcount at the hit limit makes IsMaxHit true, so act 2 is asked for next, unless a request
  // is already pending, which is kept.
  const leave_case cases[] = {
      {"no hit", 0, -1, -1},
      {"the hit limit reached", 32, -1, 2},
      {"a pending act kept", 32, 0x9, 0x9},
  };
  for (const leave_case& k : cases) {
    SCOPED_TRACE(k.what);
    sl_objects g;
    const uint32_t w = g.object_of(0, 0, IDNO_SL_TR, 1);
    // All bits set, so the first field's keep_hitstop_link can be seen leaving only LINK_HITSTOP.
    g.c.st(w, CharacterWork::linkflags, uint16_t(0xFFFF));
    call_indirect<ActFn>(g.c, g.addr("SLTRAct_1"), w);
    EXPECT_EQ(g.c.ld(w, CharacterWork::linkflags), LINK_HITSTOP);
    EXPECT_EQ(g.c.ld(brc_sym_g_info, GameInfo::flag_word) & 0x1u, 0x1u);
    g.c.st(w, CharacterWork::hitcount, k.hitcount);
    g.c.st(w, CharacterWork::nextact, int32_t(k.pending));
    // An act time of 1 is below kTrHitFields (8), so any nextact seen after the second call comes
    // from the hit limit.
    g.c.st(w, CharacterWork::acttime, int16_t(1));
    call_indirect<ActFn>(g.c, g.addr("SLTRAct_1"), w);
    EXPECT_EQ(g.c.ld(w, CharacterWork::nextact), k.next_after_first);
  }
  // Through the object pass: act 2 follows once eight fields have passed.
  sl_objects h;
  const uint32_t w = h.object_of(0, 0, IDNO_SL_TR, 1);
  std::vector<int64_t> acts;
  for (int k = 0; k < 11; ++k) {
    h.step();
    acts.push_back(h.c.ld(w, CharacterWork::actno));
  }
  const auto two = std::find(acts.begin(), acts.end(), 2);
  ASSERT_NE(two, acts.end());
  // kTrHitFields is 8, so act 1 runs at act times 0 to 8, nine fields, before act 2.
  EXPECT_EQ(count(acts, 1), 9) << "act times 0 to 8 in act 1";
}

TEST(SLObjects, TheGFPieceFollowsItsParentUntilTheSlotChanges) {
  sl_objects f;
  const uint32_t parent = f.object_of(0, 0, IDNO_SL_TR, 8);
  const uint32_t gf = f.object_of(0, 1, IDNO_SL_TR, 5);
  f.c.st(gf, CharacterWork::parent, parent);
  // The parent's spent attack is copied on the piece's first field only.
  f.c.st(parent, CharacterWork::status, f.c.ld(parent, CharacterWork::status) | STATUS_NO_ATTACK);
  f.c.st(parent, CharacterWork::direction, uint8_t(1));
  call_indirect<ActFn>(f.c, f.addr("SLGFAct_2"), gf);
  EXPECT_NE(f.c.ld(gf, CharacterWork::status) & STATUS_NO_ATTACK, 0u) << "the parent's spent attack on the first field";
  EXPECT_EQ(f.c.ld(gf, CharacterWork::direction), 1);
  EXPECT_EQ(f.c.ld(gf, CharacterWork::actflags), 0);

  // The slot reused by another kind: detached for good, the facing no longer followed.
  f.c.st(parent, CharacterWork::idno, uint16_t(45));
  f.c.st(parent, CharacterWork::direction, uint8_t(0));
  call_indirect<ActFn>(f.c, f.addr("SLGFAct_2"), gf);
  EXPECT_EQ(f.c.ld(gf, CharacterWork::actflags), 1);
  EXPECT_EQ(f.c.ld(gf, CharacterWork::direction), 1);
  // Restoring the idno does not clear actflags, so the piece stays detached.
  f.c.st(parent, CharacterWork::idno, IDNO_SL_TR);
  call_indirect<ActFn>(f.c, f.addr("SLGFAct_2"), gf);
  EXPECT_EQ(f.c.ld(gf, CharacterWork::direction), 1) << "still detached";
}

TEST(SLObjects, TheSWPieceTurnsASixteenthAFieldEitherWay) {
  sl_objects f;
  f.anime(0, 20, {{30}});
  f.anime(0, 21, {{30}});
  for (auto [act, yspeed] : {std::pair{20, -2500}, {21, 2500}}) {
    // Slots 0 and 1 on side 0, one object per act.
    const uint32_t w = f.object_of(0, uint32_t(act - 20), IDNO_SL_TR, uint16_t(act));
    call_indirect<ActFn>(f.c, f.addr(act == 20 ? "SLSWAct_00" : "SLSWAct_01"), w);
    call_indirect<ActFn>(f.c, f.addr(act == 20 ? "SLSWAct_00" : "SLSWAct_01"), w);
    // Two calls turn the piece two sixteenths: 2 * 4096 = 8192, in either act.
    EXPECT_EQ(f.c.ld(w, CharacterWork::angle), 8192);
    // Act 20 rises at kSpinRise (-2500) and act 21 falls at kSpinFall (2500).
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), yspeed);
  }
}

}  // namespace sl_test
