// The demo's fight data: the executable's act, check and stage tables name functions the Core
// registers, and a fight set up as the VS screen hands it over runs on the demo's own files with
// both fighters standing at the demo's full health and walking on their pads' presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/results.h"
#include "game/folders.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/player_main.h"
#include "game/battle/special_checks.h"
#include "game/battle/rows/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/jy.h"
#include "game/flow/fight.h"
#include "game/modes/game_state.h"
#include "game/records/anime_commands.h"
#include "game/records/rows/anime_commands.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/runtime/module.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "host/core/core_host.h"
#include "host/core/pad.h"
#include "testing/core_kit.h"
#include "testing/demo_disc/demo_chars.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/disc_kit.h"

namespace demo_fight_test {

namespace fs = std::filesystem;

constexpr uint32_t kRight = 0x2000, kLeft = 0x8000;
constexpr uint16_t kStandAct = 0, kForwardWalkAct = 5, kBackWalkAct = 6;
constexpr int32_t kTitleMain = 8;
constexpr uint32_t kVersusBothPlaying = 0x803;

// The characters the act directory names a table for, by id.
std::vector<uint32_t> characters() {
  const uint32_t ids = ActDirectory::table.count;
  const std::vector<const char*> tables = core_data_ref_names(core_module_linked().data, brc_sym_ActDirectory, ids);
  std::vector<uint32_t> out;
  for (uint32_t id = 0; id < ids; ++id)
    if (tables[id]) out.push_back(id);
  return out;
}

class DemoFight : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_EQ(demo_disc::make(tmp_.file("demo"), &why), 0) << why;
    log_ = std::fopen(tmp_.file("core.log").c_str(), "w");
    ASSERT_NE(log_, nullptr);
    char msg[512] = "";
    ASSERT_EQ(h_.open(tmp_.file("demo"), msg, sizeof msg, log_), 0) << msg;
    ASSERT_EQ(core_host_boot(&h_.host, msg, sizeof msg), 0) << msg;
  }
  void TearDown() override {
    if (log_) std::fclose(log_);
  }
  Core& c() { return h_.host.core; }
  uint32_t player(uint32_t s) { return pool_work(player_works(c()), s); }

  // One field with these pads' words; false (and a failure naming the trap) when the Core trapped.
  bool field(uint32_t pad0 = 0, uint32_t pad1 = 0) {
    pad_clear(&h_.host.pads[0]);
    pad_clear(&h_.host.pads[1]);
    h_.host.pads[0].buttons = uint16_t(pad0);
    h_.host.pads[1].buttons = uint16_t(pad1);
    char msg[512] = "";
    if (core_host_field(&h_.host, msg, sizeof msg) == 0) return true;
    ADD_FAILURE() << "field " << h_.host.field << ": " << msg;
    return false;
  }

  // The boot to the title's main job; then what the title's versus choice, the select and the VS
  // screen leave for two humans: the mode's set-up of the game words (rounds, full health), versus
  // with both sides playing at full handicap, the two characters, the stage without creatures, and
  // the fight's set-up as the next job.
  void plant_fight(int16_t id0, int16_t id1) {
    for (uint32_t n = 0; core_host_job_mode(&h_.host) != uint32_t(kTitleMain); ++n) {
      ASSERT_LT(n, 600u) << "the boot did not reach the title";
      ASSERT_TRUE(field());
    }
    Init_Game_Info(c());
    c().st(brc_sym_g_info, GameInfo::mode, kVersusBothPlaying);
    c().st(brc_sym_g_info, GameInfo::running, uint8_t(1));  // the title's choice routes the game's end
    for (uint32_t s = 0; s < 2; ++s) c().st(brc_sym_g_info, GameInfo::handicap.at(s), 8);
    const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
    c().st(ids, PlayerCharacterId::side.at(0), id0);
    c().st(ids, PlayerCharacterId::side.at(1), id1);
    c().st_u32(core_addr(c(), brc_sym_StageNumber), 0);
    const uint32_t job = core_addr(c(), brc_sym_JobMode);
    c().st(job, JobState::mode, JOB_GAME_INIT);
    c().st(job, JobState::step, 0);
    c().st(job, JobState::timer, 0);
  }

  // Runs the fight's set-up, load and round intro until the referee lets the fighters fight.
  void to_the_fight() {
    const uint32_t referee = core_addr(c(), brc_sym_RefereeState);
    for (uint32_t n = 0; c().ld_s32(referee) != REFEREE_FIGHTING; ++n) {
      ASSERT_LT(n, 900u) << "the round never began";
      ASSERT_TRUE(field());
    }
    ASSERT_EQ(core_host_job_mode(&h_.host), uint32_t(JOB_GAME_MAIN));
  }

  brc_test::temp_dir tmp_;
  FILE* log_ = nullptr;
  demo_disc::demo_host h_;
};

// Every word of each character's act table is a registered act, and each character's special,
// excite and respect entries registered checks; every stage object's, cockpit object's and shared
// effect's act table a registered act; every frame command's handler a registered handler.
TEST_F(DemoFight, EveryFightTableNamesRegisteredFunctionsOfItsKind) {
  const core_functions& fns = h_.host.functions;
  const auto expect_fn = [&fns](uint32_t word, core_sig sig, const std::string& where) {
    const core_fn_def* def = fns.find(word);
    ASSERT_NE(def, nullptr) << where << ": no function at 0x" << std::hex << word;
    EXPECT_EQ(def->sig, sig) << where << ": " << def->name;
  };
  const std::vector<uint32_t> ids = characters();
  ASSERT_FALSE(ids.empty());
  const std::vector<const char*> tables =
      core_data_ref_names(core_module_linked().data, brc_sym_ActDirectory, ActDirectory::table.count);
  for (const uint32_t id : ids) {
    const uint32_t table = c().ld(brc_sym_ActDirectory, ActDirectory::table.at(id));
    // As long as its row, or its highest common or known act.
    uint32_t words = brc_test::row_named(tables[id]).size / 4;
    for (const auto& [act, def] : battle_kit::fight::common_acts()) words = std::max<uint32_t>(words, act + 1u);
    for (const core_act_table& t : brc_game_lists_gathered().act_tables)
      if (std::string_view(t.row) == tables[id])
        for (const core_act& a : t.acts) words = std::max<uint32_t>(words, a.act + 1u);
    for (uint32_t n = 0; n < words; ++n)
      expect_fn(c().ld_u32(table + 4 * n), core_sig_of<void(Core&, uint32_t)>(), std::string(tables[id]) + " act " + std::to_string(n));
    const struct {
      decltype(brc_sym_SpecialChecks) row;
      const char* name;
    } checks[] = {
        {brc_sym_SpecialChecks, "SpecialChecks"}, {brc_sym_ExciteChecks, "ExciteChecks"}, {brc_sym_RespectChecks, "RespectChecks"}};
    for (const auto& [row, name] : checks)
      expect_fn(c().ld(core_addr(c(), row), CheckTable::check.at(id)), core_sig_of<int32_t(Core&, uint32_t)>(),
                std::string(name) + " id " + std::to_string(id));
  }
  for (const brc_test::row_both& r : brc_test::rows_both()) {
    if (std::string_view(r.name).substr(0, 11) != "StageActTb_") continue;
    for (uint32_t i = 0; i + 4 <= r.size; i += 4) expect_fn(c().ld_u32(r.at() + i), core_sig_of<void(Core&, uint32_t)>(), r.name);
  }
  // The round-win marks', the after-fight object's and the shared effects' act tables.
  for (const char* name : {"ActTb_126", "ActTb_127", "ActTbCommon"}) {
    const brc_test::row_both& r = brc_test::row_named(name);
    for (uint32_t i = 0; i + 4 <= r.size; i += 4) expect_fn(c().ld_u32(r.at() + i), core_sig_of<void(Core&, uint32_t)>(), name);
  }
  // Every frame command with a handler names a registered handler, and every length a command's
  // walk can step over is a whole number of words of at least one.
  const uint32_t commands = core_addr(c(), brc_sym_AfCommandTable);
  uint32_t handlers = 0;
  for (uint32_t id = 0; 8 * (id + 1) <= brc_test::row_named("AfCommandTable").size; ++id) {
    const uint32_t handler = c().ld(AfCommandTable::command.at(id).in(commands), AfCommand::handler);
    if (handler == 0) continue;
    ++handlers;
    expect_fn(handler, core_sig_of<void(Core&, uint32_t, uint32_t)>(), "AfCommandTable id " + std::to_string(id));
    EXPECT_GE(c().ld(AfCommandTable::command.at(id).in(commands), AfCommand::length) & ~3u, 4u) << "command " << id;
  }
  EXPECT_GT(handlers, 0u);
}

// The fight set up as the VS screen leaves it runs on the demo's files to its round without a trap:
// both fighters stand at the executable's full health; held toward each other the pads walk them
// forward, held away back, released they stand again; nothing presses an attack, so the health
// stays whole through a few hundred fields more.
TEST_F(DemoFight, BothFightersStandAtFullHealthAndWalkOnTheirPresses) {
  const std::vector<uint32_t> ids = characters();
  ASSERT_GE(ids.size(), 2u);
  ASSERT_NO_FATAL_FAILURE(plant_fight(int16_t(ids.front()), int16_t(ids.back())));
  ASSERT_NO_FATAL_FAILURE(to_the_fight());
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_FullHealth)), demo_disc::kFullHealth);
  for (uint32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(c().ld(player(s), CharacterWork::idno), s == 0 ? ids.front() : ids.back());
    EXPECT_EQ(c().ld(player(s), CharacterWork::vital), demo_disc::kFullHealth) << "side " << s;
    EXPECT_EQ(c().ld(player(s), CharacterWork::actno), kStandAct) << "side " << s;
  }
  // Side 0 starts on the left, facing right; side 1 on the right.
  ASSERT_LT(c().ld(player(0), CharacterWork::posx), c().ld(player(1), CharacterWork::posx));
  const struct {
    const char* name;
    uint32_t pad0, pad1;
    uint16_t act;
  } kSteps[] = {
      {"toward each other", kRight, kLeft, kForwardWalkAct},
      {"away from each other", kLeft, kRight, kBackWalkAct},
      {"released", 0, 0, kStandAct},
  };
  for (const auto& k : kSteps) {
    for (uint32_t n = 0; n < 20; ++n) ASSERT_TRUE(field(k.pad0, k.pad1)) << k.name;
    for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(c().ld(player(s), CharacterWork::actno), k.act) << k.name << ", side " << s;
  }
  for (uint32_t n = 0; n < 300; ++n) ASSERT_TRUE(field());
  for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(c().ld(player(s), CharacterWork::vital), demo_disc::kFullHealth) << "side " << s;
  EXPECT_EQ(core_host_job_mode(&h_.host), uint32_t(JOB_GAME_MAIN));
}

// JY keeps a companion beside him from the round's first field, an effect of its own kind whose acts
// the executable's kind table names: an arcade that draws JY fights on the demo's files, the companion
// alive and running its acts through the round's start.
TEST_F(DemoFight, JysCompanionRunsItsActsFromTheRoundsStart) {
  const std::vector<uint32_t> ids = characters();
  ASSERT_NE(std::find(ids.begin(), ids.end(), uint32_t(CHR_JY)), ids.end());
  ASSERT_NO_FATAL_FAILURE(plant_fight(int16_t(ids.front()), int16_t(CHR_JY)));
  ASSERT_NO_FATAL_FAILURE(to_the_fight());
  for (uint32_t n = 0; n < 60; ++n) ASSERT_TRUE(field());
  uint32_t companions = 0;
  for (work_addr w : pool_works(effect_works(c()), EFFECT_WORKS))
    if ((c().ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && c().ld(w, CharacterWork::idno) == JY_KIND_COIN) ++companions;
  EXPECT_EQ(companions, 1u);
  EXPECT_EQ(core_host_job_mode(&h_.host), uint32_t(JOB_GAME_MAIN));
}

// The demo's attack, worked out from its data: the damage 30 its attack frame gives, the guard
// balance neutral (256), the attacker's attack power 0 and the defender's defence 64: (0 + 16) x
// (64 + 256) / 16 = 320, by the guts factor 224 of every health class: 320 x 224 / 256 = 280, so
// 30 x 280 / 256 = 32 (truncated) a hit. Hit level 1: 11 fields of hit stop on both sides, which the
// field's timers take down by 2 at its end; the standing reaction to a low contact at level 1.
static_assert(demo_disc::kAttackDamage == 30 && demo_disc::kDefence == 64 && demo_disc::kGuts == 224 &&
                  demo_disc::kGuardBalance == 256 && demo_disc::kAttackLevel == 1 && demo_disc::kHitStop[1] == 11 &&
                  demo_disc::kHitReacts[1][1] == 41,
              "the worked-out values below follow from this data");
constexpr int16_t kHitDamage = 32;
constexpr uint8_t kHitStopAtFieldEnd = 11 - 2;
constexpr uint16_t kLowHitReactionLevel1 = 41;
constexpr uint16_t kFinishingKnockDown = 0x31;
constexpr uint32_t kSquare = 0x80;
// The press's field, then the start-up frame's 3 fields; the attack frame starts in the 4th field
// after the press and the collision passes at its end record the hit, which the defender's check
// turns into damage in the next field.
constexpr uint32_t kPressToDamage = 1 + demo_disc::kAttackStartup;

uint32_t distance_px(Core& c, uint32_t a, uint32_t b) {
  const int32_t d = c.ld(b, CharacterWork::posx) - c.ld(a, CharacterWork::posx);
  return uint32_t(d < 0 ? -d : d) / 100;
}

// Out of the attack box's reach the press misses; walked in, the press hits side 1 for the worked-out
// damage in the field worked out, starts its reaction act and both sides' hit stop; the reaction
// ends in standing once the hit stop and the stagger have run.
TEST_F(DemoFight, APressInReachHitsForTheWorkedOutDamage) {
  const std::vector<uint32_t> ids = characters();
  ASSERT_NO_FATAL_FAILURE(plant_fight(int16_t(ids.front()), int16_t(ids.back())));
  ASSERT_NO_FATAL_FAILURE(to_the_fight());
  // The attack box reaches from 20 to 80 pixels in front and the hurt box is 20 pixels either side
  // of a fighter, so a fighter 100 pixels away or more is out of reach.
  const int32_t x0 = c().ld(player(0), CharacterWork::posx);
  c().st(player(1), CharacterWork::posx, x0 + 13000);
  ASSERT_TRUE(field(kSquare));
  EXPECT_EQ(c().ld(player(0), CharacterWork::actno), demo_disc::kAttackAct);
  for (uint32_t n = 0; n < 20; ++n) ASSERT_TRUE(field());
  EXPECT_EQ(c().ld(player(0), CharacterWork::actno), kStandAct) << "the attack ends in standing";
  EXPECT_EQ(c().ld(player(1), CharacterWork::vital), demo_disc::kFullHealth) << "a miss out of reach";
  // Walked in by pad 0 to within reach.
  for (uint32_t n = 0; n < 12; ++n) ASSERT_TRUE(field(kRight));
  ASSERT_TRUE(field());
  const uint32_t d = distance_px(c(), player(0), player(1));
  ASSERT_GT(d, 0u);
  ASSERT_LT(d, 100u) << "the walk did not bring side 0 within reach";
  ASSERT_TRUE(field(kSquare));
  for (uint32_t n = 1; n < kPressToDamage; ++n) {
    ASSERT_TRUE(field());
    ASSERT_EQ(c().ld(player(1), CharacterWork::vital), demo_disc::kFullHealth) << "field " << n << " after the press";
  }
  ASSERT_TRUE(field());
  EXPECT_EQ(c().ld(player(1), CharacterWork::vital), demo_disc::kFullHealth - kHitDamage);
  EXPECT_EQ(c().ld(player(0), CharacterWork::vital), demo_disc::kFullHealth);
  EXPECT_EQ(c().ld(player(1), CharacterWork::actno), kLowHitReactionLevel1);
  EXPECT_EQ(c().ld(player(0), CharacterWork::hitstop), kHitStopAtFieldEnd);
  EXPECT_EQ(c().ld(player(1), CharacterWork::hitstop), kHitStopAtFieldEnd);
  // The stagger's frame timer stands while the hit stop is non-zero at its animation's step (the hit
  // field and the 5 after it: 11, 9, 7, 5, 3, 1), then runs its kStaggerFields; the act sees the
  // animation finished in the next field and stands side 1 up again.
  constexpr uint32_t kStandsAgain = 6 + demo_disc::kStaggerFields;
  for (uint32_t n = 1; n < kStandsAgain; ++n) {
    ASSERT_TRUE(field());
    ASSERT_EQ(c().ld(player(1), CharacterWork::actno), kLowHitReactionLevel1) << "field " << n << " after the hit";
  }
  ASSERT_TRUE(field());
  EXPECT_EQ(c().ld(player(1), CharacterWork::actno), kStandAct);
}

// Pressed again whenever side 0 stands clear of hit stop, the attack takes side 1's health down by
// the same damage a hit (every guts factor alike) to 0 at the 14th hit (420 = 13 x 32 + 4, and at 4
// health, below a sixth of the full health, no blow is softened): side 1 falls in the finishing
// knock-down and the round is decided for side 0. The demo's save gives the fewest rounds, one to
// win, so the match is over: the fight ends and hands over to the winner's jobs with side 0 the
// winner, its health whole, side 1's at 0, and one round won by side 0 alone.
TEST_F(DemoFight, RepeatedHitsEndTheRoundAndTheFightHandsOverToTheWinner) {
  const std::vector<uint32_t> ids = characters();
  ASSERT_NO_FATAL_FAILURE(plant_fight(int16_t(ids.front()), int16_t(ids.back())));
  ASSERT_NO_FATAL_FAILURE(to_the_fight());
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::rounds_copy), demo_disc::kRoundCounts[demo_disc::kRoundsSetting]);
  c().st(player(1), CharacterWork::posx, c().ld(player(0), CharacterWork::posx) + 6000);
  std::vector<int16_t> healths;
  int16_t last = demo_disc::kFullHealth;
  for (uint32_t n = 0; n < 600 && last > 0; ++n) {
    const bool ready = c().ld(player(0), CharacterWork::actno) == kStandAct && c().ld(player(0), CharacterWork::hitstop) == 0;
    ASSERT_TRUE(field(ready && n % 2 == 0 ? kSquare : 0));
    const int16_t v = c().ld(player(1), CharacterWork::vital);
    if (v != last) healths.push_back(last = v);
  }
  std::vector<int16_t> expected;
  for (int16_t h = demo_disc::kFullHealth - kHitDamage; h > 0; h -= kHitDamage) expected.push_back(h);
  expected.push_back(0);
  ASSERT_EQ(expected.size(), 14u);
  ASSERT_EQ(healths, expected);
  EXPECT_EQ(c().ld(player(1), CharacterWork::actno), kFinishingKnockDown);
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_ResultFlag)), RESULT_DECIDED | RESULT_SIDE0_WON);

  // The round's end plays out with nothing pressed; the last field of the fight leaves the healths.
  int16_t vital[2] = {};
  for (uint32_t n = 0; core_host_job_mode(&h_.host) == uint32_t(JOB_GAME_MAIN); ++n) {
    ASSERT_LT(n, 1500u) << "the fight never ended";
    for (uint32_t s = 0; s < 2; ++s) vital[s] = c().ld(player(s), CharacterWork::vital);
    ASSERT_TRUE(field());
  }
  EXPECT_EQ(vital[0], demo_disc::kFullHealth);
  EXPECT_EQ(vital[1], 0);
  constexpr int32_t kWinnerMain = 42;
  for (uint32_t n = 0; core_host_job_mode(&h_.host) != uint32_t(kWinnerMain); ++n) {
    ASSERT_LT(n, 60u) << "the winner's screen never began";
    ASSERT_TRUE(field());
  }
  std::fflush(log_);
  std::vector<std::string> jobs;
  {
    std::FILE* f = std::fopen(tmp_.file("core.log").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      const std::string_view l(line);
      const std::size_t at = l.find(" job ");
      if (at != std::string_view::npos) jobs.emplace_back(l.substr(at + 1, l.find('\n') - at - 1));
    }
    std::fclose(f);
  }
  ASSERT_GE(jobs.size(), 4u);
  const std::vector<std::string> tail(jobs.end() - 4, jobs.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"job 32 -> 33 GameEnd", "job 33 -> 40 WinnerInit", "job 40 -> 41 WinnerLoad",
                                            "job 41 -> 42 WinnerMain"}));
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::winner), 0);
  // Each side's row of round marks fills from its first entry; a free entry is 0xFF.
  const uint32_t marks = core_addr(c(), brc_sym_RoundMarks);
  EXPECT_EQ(c().ld_u8(marks), 0u) << "side 0's first round";
  EXPECT_EQ(c().ld_u8(marks + 1), 0xFFu) << "side 0 won one round";
  EXPECT_EQ(c().ld_u8(marks + 8), 0xFFu) << "side 1 won none";
}

}  // namespace demo_fight_test
