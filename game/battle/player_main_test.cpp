// A player's act through the Core's directory and the empty entries that trap; the upkeep after the
// act: timers inside and outside hit stop, the just-guard window, the odd-field seals and drain, throw
// protection, the damaged time, ZT's shadow gauge and the hit ripple last; the speed magnitude.
#include "game/battle/player_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/af_attack.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/battle/pool_bases.h"
#include "game/effects/common_effects.h"
#include "game/battle/guard.h"
#include "game/battle/interrupts.h"
#include "game/modes/survival.h"
#include "game/system/game_info.h"
#include "game/records/rows/info.h"
#include "game/system/rows/game_info.h"
#include "game/battle/rows/player_main.h"
#include "game/records/rows/pools.h"
#include "game/system/rows/boot.h"

namespace player_main_test {

using battle_kit::fight;

// A non-zero act number, so the tests show that actno, and not word 0, picks the table entry.
constexpr uint16_t kAct = 7;
constexpr uint32_t kTable = fight::kActTables;  // the test's act table for side 0's character

// The directory as the game module writes it: 0 but for the words the characters' modules give, each
// bound through the test's table (a row it lacks getting the stand-in that traps naming it).
void write_directory(Core& c) {
  // Collects the linked module's data entries that fall inside the directory's 76 bytes, zeroes
  // all 19 words, then writes those entries. Any word that no module gives stays 0.
  std::vector<core_data> words;
  for (const core_data& d : core_module_linked().data)
    if (d.addr >= brc_sym_ActDirectory && d.addr < brc_sym_ActDirectory + ActDirectory::bytes) words.push_back(d);
  for (uint32_t id = 0; id < ActDirectory::table.count; ++id)
    c.st(brc_sym_ActDirectory, ActDirectory::table.at(id), 0u);
  brc_test::write_data(c, words);
}

// A fight whose side 0 (character `id`) runs kit act 0 as act kAct through a table the test puts in
// the directory, with the field counter placed.
struct upkeep : fight {
  // The directory is written before the test's own table word is stored, so the word at `id` ends
  // up pointing at kTable whatever the modules give.
  explicit upkeep(int16_t id = 3) : fight(id, 2) {
    t.place(brc_sym_field_counter);
    write_directory(c);
    test_fns();
    // The test's table maps kAct to kit act 0, which logs "act0(p0)" when it runs.
    c.st(kTable, ActionTable::act.at(kAct), battle_kit::test_act_addr(0));
    c.st(brc_sym_ActDirectory, ActDirectory::table.at(uint32_t(id)), kTable);
    c.st(player(0), CharacterWork::actno, kAct);
  }
  uint32_t pd() const { return data(0); }
  void counter(int32_t n) { c.st_u32(core_addr(c, brc_sym_field_counter), uint32_t(n)); }
  void run() { PlayerMain(c, player(0)); }
  // Runs field after field with the counter counting from `from` (the kit's call log keeps only the
  // last field's calls, so long runs do not fill it).
  void run_fields(int32_t from, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
      c.st_u32(battle_kit::kTestLog, 0);
      counter(from + k);
      run();
    }
  }
  uint32_t drawflags() const { return c.ld(player(0), CharacterWork::drawflags); }
  uint32_t status_word() const { return c.ld(player(0), CharacterWork::status); }
};

TEST(PlayerMain, RunsTheActOfTheDirectorysTable) {
  upkeep f;
  // The object mark is set before the first field, so the test shows PlayerMain clearing it.
  f.c.st(f.pd(), PlayerData::objflags, uint8_t(1));
  f.run();
  f.run();
  EXPECT_EQ(f.test_calls(), (std::vector<std::string>{"act0(p0)", "act0(p0)"}));
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::objflags), 0) << "the object marks cleared";
  // acttime goes up by one on each of the two fields outside hit stop.
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::acttime), 2);

  // Another act number reads another word of the same table.
  f.c.st(kTable, ActionTable::act.at(kAct + 1), battle_kit::test_act_addr(2));
  f.c.st(fight::player(0), CharacterWork::actno, uint16_t(kAct + 1));
  f.run();
  EXPECT_EQ(f.test_calls().back(), "act2(p0)");
}

// Each field ends with the ripple: in the water of stage 3, a grounded player gets the splash's ripple
// (acts 1 and 2) unless its side's ripple still runs.
TEST(PlayerMain, TheRippleUnderAGroundedPlayerInTheWater) {
  struct Case {
    const char* what;
    int32_t stage;
    uint32_t airborne;
    int want;
  };
  // Each case gives the ripple count expected after one field and again after a second: 2 under a
  // grounded player in stage WATER_STAGE, and 0 when airborne or on stage 2.
  const Case cases[] = {{"in the water", WATER_STAGE, 0, 2}, {"airborne", WATER_STAGE, STATUS_AIRBORNE, 0}, {"stage 2", 2, 0, 0}};
  for (const Case& k : cases) {
    upkeep f;
    f.c.st_u32(core_addr(f.c, brc_sym_StageNumber), uint32_t(k.stage));
    f.place(0, WATER_EDGE - 100);
    auto ripples = [&] {
      int n = 0;
      for (work_addr w : pool_works(effect_works(f.c), EFFECT_WORKS))
        if ((f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && f.c.ld(w, CharacterWork::idno) == EFFECT_SPLASH) ++n;
      return n;
    };
    f.c.st(fight::player(0), CharacterWork::status, f.c.ld(fight::player(0), CharacterWork::status) | k.airborne);
    f.run();
    EXPECT_EQ(ripples(), k.want) << k.what;
    // The second field adds no ripples while the first ones still run.
    f.run();
    EXPECT_EQ(ripples(), k.want) << k.what << ": none while its ripple runs";
  }
}

// Every idno from 1 to 18 must trap on a bare directory. A word that a module gives but this test
// leaves unbound traps with the row's name. A word that no module gives traps in run_act with the
// character's code.
TEST(PlayerMain, AnEmptyDirectoryWordTrapsNamingTheCharacter) {
  const char* const codes[] = {"SL", "KY", "MY", "ML", "AX", "PO", "CH", "ZT", "BK",
                               "FA", "TS", "JM", "AN", "JY", "VE", "DZ", "KR", "JS"};
  // The directory's reference names: a declared table this test leaves unbound traps naming its row.
  const std::vector<const char*> names =
      core_data_ref_names(core_module_linked().data, brc_sym_ActDirectory, ActDirectory::table.count);
  // Word 0 belongs to no character, so the linked data gives it no reference name.
  EXPECT_EQ(names[0], nullptr) << "word 0 is no character's";
  for (uint32_t id = 1; id <= 18; ++id) {
    // A character's module gives the word at its own idno: the row named after its code.
    if (names[id] != nullptr) {
      EXPECT_EQ(std::string(names[id]), std::string(codes[id - 1]) + "ActionTable") << "character " << id;
    }
    upkeep f{int16_t(id)};
    write_directory(f.c);  // the modules' words, no table bound
    const std::string what = brc_test::trap_what([&] { f.run(); });
    const std::string want = names[id] != nullptr
                                 ? std::string(names[id]) + " has no address in this release"
                                 : std::string(codes[id - 1]) + " (character " + std::to_string(id) + ") has no act table";
    EXPECT_NE(what.find(want), std::string::npos) << what;
    // The trap comes before call_indirect, so no act is logged.
    EXPECT_EQ(f.test_calls().size(), 0u);
  }
}

TEST(PlayerMain, TimersRunOutsideHitStopAndSomeInsideIt) {
  // Each counter below starts at a known value. With hit stop 5, the gated ones keep their value
  // and the others still lose one.
  for (uint8_t hitstop : {uint8_t(0), uint8_t(5)}) {
    SCOPED_TRACE(hitstop);
    upkeep f;
    Core& c = f.c;
    const uint32_t w = fight::player(0);
    const uint32_t pd = f.pd();
    c.st(w, CharacterWork::hitstop, hitstop);
    c.st(w, CharacterWork::acttime, int16_t(10));
    f.status(0, STATUS_FORCE_STOP);
    c.st(pd, PlayerData::tpenalty, int16_t(2));
    c.st(pd, PlayerData::retreat, uint8_t(2));
    c.st(pd, PlayerData::downkind, uint8_t(2));
    c.st(pd, PlayerData::throwguard, int16_t(4));
    c.st(pd, PlayerData::invincible, uint8_t(3));
    c.st(pd, PlayerData::atkwindow, int8_t(3));
    c.st(pd, PlayerData::nobackstep, uint8_t(3));
    c.st(pd, PlayerData::pushtime, uint8_t(3));
    c.st(pd, PlayerData::nojump, uint8_t(3));
    // Counter 1 is an odd field, so the nojump seal also steps on this run.
    f.counter(1);
    f.run();
    const bool runs = hitstop == 0;
    EXPECT_EQ(c.ld(w, CharacterWork::acttime), runs ? 11 : 10);
    EXPECT_EQ((f.status_word() & STATUS_FORCE_STOP) != 0, !runs);
    EXPECT_EQ(c.ld(pd, PlayerData::tpenalty), runs ? 1 : 2);
    EXPECT_EQ(c.ld(pd, PlayerData::retreat), runs ? 1 : 2);
    EXPECT_EQ(c.ld(pd, PlayerData::downkind), runs ? 1 : 2);
    EXPECT_EQ(c.ld(pd, PlayerData::throwguard), runs ? 3 : 4);
    EXPECT_EQ(c.ld(pd, PlayerData::invincible), runs ? 2 : 3);
    // NO_HIT follows the invincibility value, not its countdown, so it is set in both runs.
    EXPECT_NE(f.status_word() & STATUS_NO_HIT, 0u) << "invincible either way";
    // These run in hit stop too.
    EXPECT_EQ(c.ld(pd, PlayerData::atkwindow), 2);
    EXPECT_EQ(c.ld(pd, PlayerData::nobackstep), 2);
    EXPECT_EQ(c.ld(pd, PlayerData::pushtime), 2);
    EXPECT_EQ(c.ld(pd, PlayerData::nojump), 2);
    EXPECT_EQ(c.ld(pd, PlayerData::drawoffsetx), -100) << "facing +x with an odd push time";
  }
}

TEST(PlayerMain, RecoveryDelayAndItsReadyBit) {
  struct Case {
    int16_t wait;
    uint32_t status;
    uint8_t hitstop;
    uint32_t mask_before;
    int16_t wait_after;
    bool ready;
  };
  // Rows read as wait, status, hit stop, mask before, wait after and ready bit. A wait of 3 drops
  // to 2 and clears the bit. A wait of 1 or 0 ends at 0 and sets the bit. A wait of -2 stays and
  // clears it. A locked player, or one in hit stop, keeps the wait and the mask.
  const Case cases[] = {
      {3, 0, 0, CHECK_RECOVERY, 2, false},
      {1, 0, 0, 0, 0, true},
      {0, 0, 0, 0, 0, true},
      {-2, 0, 0, CHECK_RECOVERY, -2, false},
      {1, STATUS_LOCKED, 0, 0, 1, false},
      {1, 0, 4, 0, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.wait << " status " << k.status << " hitstop " << int(k.hitstop));
    upkeep f;
    f.c.st(f.pd(), PlayerData::downtime, k.wait);
    f.status(0, k.status);
    f.c.st(fight::player(0), CharacterWork::hitstop, k.hitstop);
    f.c.st(fight::player(0), CharacterWork::cancelflags, k.mask_before);
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::downtime), k.wait_after);
    EXPECT_EQ((f.c.ld(fight::player(0), CharacterWork::cancelflags) & CHECK_RECOVERY) != 0, k.ready);
  }
}

TEST(PlayerMain, JustGuardWindowCountsTheBackHoldWithALock) {
  upkeep f;
  struct Step {
    bool back;
    uint8_t jguard, lock;
  };
  std::vector<Step> steps;
  // The first held field sets the lock to 30, which the same call lowers to 29. After that the
  // count rises and the lock falls by one each field: n and 30 - n.
  for (uint8_t n = 1; n <= 20; ++n) steps.push_back({true, n, uint8_t(30 - n)});  // the lock set at 1
  steps.push_back({true, 20, 9});   // stays at 20
  steps.push_back({false, 0, 8});   // released: the window closes
  // Held again while the lock still runs from 7 down to 0, the count stays 0.
  for (int lock = 7; lock >= 0; --lock) steps.push_back({true, 0, uint8_t(lock)});  // held again: locked
  // The field after the lock reaches 0 opens a new window with the lock back at 29.
  steps.push_back({true, 1, 29});   // the lock ran out: a new window
  for (const Step& s : steps) {
    f.keys(0, s.back ? KEY_BACK : 0);
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::jguard), s.jguard);
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::jguard_lock), s.lock);
  }
  // After a just guard (255, or anything from 128) the lock is cleared while back stays held.
  for (uint8_t done : {uint8_t(128), uint8_t(255)}) {
    f.c.st(f.pd(), PlayerData::jguard, done);
    f.c.st(f.pd(), PlayerData::jguard_lock, uint8_t(12));
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::jguard), done);
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::jguard_lock), 0) << int(done);
  }
  f.keys(0, 0);
  f.run();
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::jguard), 0);
  f.keys(0, KEY_BACK);
  f.run();
  // With the lock at 0, a release then a hold opens the window on the very next field.
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::jguard), 1) << "no lock left: a new hold starts at once";
}

TEST(PlayerMain, SealsAndTheDrainRunOnOddFieldsOnly) {
  const PlayerData::field<uint8_t> seals[] = {PlayerData::halfdamage, PlayerData::dmgup, PlayerData::nojump,
                                              PlayerData::nocommand};
  for (auto seal : seals) {
    SCOPED_TRACE(seal.off);
    upkeep f;
    // 240 is the longest seal the test checks. On odd fields only, it needs 480 fields to run out.
    f.c.st(f.pd(), seal, uint8_t(240));
    // Fields 0 and 1 include one odd field, so the seal drops from 240 to 239.
    f.run_fields(0, 2);
    EXPECT_EQ(f.c.ld(f.pd(), seal), 239);
    EXPECT_NE(f.drawflags() & DRAW_SEALED, 0u);
    // Fields 2 to 478 include 238 odd fields, taking the seal from 239 to 1.
    f.run_fields(2, 477);
    EXPECT_EQ(f.c.ld(f.pd(), seal), 1) << "one field short of 480";
    f.run_fields(479, 1);
    EXPECT_EQ(f.c.ld(f.pd(), seal), 0) << "240 lasts 480 fields";
    EXPECT_NE(f.drawflags() & DRAW_SEALED, 0u) << "the last step still marks";
    f.run_fields(480, 2);
    // Field 481 is odd, finds no seal and clears the bit. Field 480, which is even, left the bit
    // as field 479 set it.
    EXPECT_EQ(f.drawflags() & DRAW_SEALED, 0u) << "no seal left on an odd field";
  }
  upkeep f;
  f.c.st(f.pd(), PlayerData::poison, uint8_t(2));
  // Health 300 with a drain running checks that none of fields 1, 2, 3 or 5 is a drain field: none
  // has its low five bits clear.
  f.c.st(fight::player(0), CharacterWork::vital, int16_t(300));
  f.run_fields(1, 1);
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::poison), 1);
  EXPECT_NE(f.drawflags() & DRAW_DRAINED, 0u);
  f.run_fields(2, 1);
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::poison), 1) << "even field";
  f.run_fields(3, 1);
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::poison), 0);
  EXPECT_NE(f.drawflags() & DRAW_DRAINED, 0u) << "the field that lowers it to 0 still marks";
  f.run_fields(5, 1);
  EXPECT_EQ(f.drawflags() & DRAW_DRAINED, 0u);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::vital), 300) << "no drain field among these";
}

TEST(PlayerMain, OutsideTheFightTheSealsAreCleared) {
  upkeep f;
  // Referee state 3 is not the fighting state, so the run clears the seals.
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 3);
  for (auto field : {PlayerData::attack_lock, PlayerData::halfdamage, PlayerData::dmgup, PlayerData::nojump,
                     PlayerData::nocommand, PlayerData::poison, PlayerData::fxtime})
    f.c.st(f.pd(), field, uint8_t(9));
  // touchtime is written with the same 9 to show that the clearing list skips it.
  f.c.st(f.pd(), PlayerData::touchtime, uint8_t(9));
  f.run_fields(1, 1);
  for (auto field : {PlayerData::attack_lock, PlayerData::halfdamage, PlayerData::dmgup, PlayerData::nojump,
                     PlayerData::nocommand, PlayerData::poison, PlayerData::fxtime})
    EXPECT_EQ(f.c.ld(f.pd(), field), 0) << field.off;
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::touchtime), 9) << "the byte between them is not a seal";
}

TEST(PlayerMain, DrainLowersHealthEvery32ndFieldNeverBelowOne) {
  struct Case {
    int32_t counter;
    int16_t health, want;
  };
  // Counters 0, 64 and 96 are drain fields, while 65 and 48 are not (48 & 31 is 16). Health 4 or 2
  // clamps to 1, and 0 stays 0.
  const Case cases[] = {
      {64, 300, 296}, {64, 6, 2}, {64, 5, 1}, {64, 4, 1}, {64, 2, 1}, {64, 1, 1}, {64, 0, 0},
      {0, 300, 296},  {65, 300, 300}, {48, 300, 300}, {96, 300, 296},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.counter << " " << k.health);
    upkeep f;
    f.c.st(f.pd(), PlayerData::poison, uint8_t(50));
    f.c.st(fight::player(0), CharacterWork::vital, k.health);
    f.counter(k.counter);
    f.run();
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::vital), k.want);
  }
}

TEST(PlayerMain, EffectTimerScattersOneEffectOnFieldsWithBothLowBits) {
  struct Case {
    int32_t counter;
    uint8_t fx_after;
    bool effect;
  };
  // Counter 3 or 7 is odd with bit 1 set, so fxtime drops and one effect is made. Counter 1 drops
  // fxtime without an effect. Counter 2 is even and changes nothing.
  const Case cases[] = {{3, 4, true}, {7, 4, true}, {1, 4, false}, {2, 5, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.counter);
    upkeep f;
    Core& c = f.c;
    f.place(0, 1000, -2000);
    c.st(f.pd(), PlayerData::fxtime, uint8_t(5));
    const uint32_t seed_word = core_addr(c, brc_sym_RandomSeed);
    constexpr uint32_t kAfter = 0x2468ACB3;  // the draw's low byte 0xB3 = 179
    // seed_before gives the seed from which one Random step reaches kAfter. If the seed then
    // equals kAfter, exactly one draw happened.
    c.st_u32(seed_word, battle_kit::seed_before(kAfter));
    f.counter(k.counter);
    f.run();
    EXPECT_EQ(c.ld(f.pd(), PlayerData::fxtime), k.fx_after);
    EXPECT_EQ(c.ld_u32(seed_word) == kAfter, k.effect) << "one Random step exactly when an effect is made";
    uint32_t made = 0;
    for (uint32_t e : pool_works(battle_kit::kEffects, EFFECT_WORKS)) {
      if ((c.ld(e, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
      ++made;
      EXPECT_EQ(c.ld(e, CharacterWork::idno), FX_EFFECT);
      EXPECT_EQ(c.ld(e, CharacterWork::actno), FX_EFFECT_ACT);
      EXPECT_EQ(c.ld(e, CharacterWork::parent), fight::player(0));
      EXPECT_EQ(c.ld(e, CharacterWork::posx), 1000);
      // The effect sits 100 times the seed's low byte above the parent's y, which is -2000.
      EXPECT_EQ(c.ld(e, CharacterWork::posy), -2000 - 100 * 179);
    }
    EXPECT_EQ(made, k.effect ? 1u : 0u);
  }
}

TEST(PlayerMain, ThrowProtectionByStatusTheLaterRuleWinning) {
  struct Case {
    uint32_t status;
    int16_t before;
    uint8_t hitstop;
    int16_t want;
  };
  // Damaged stores 7, guarding 6 and reversal 10. Outside hit stop each then loses one in the same
  // call, and with several bits set the last one stored wins. A value of 3 counts to 2, while 0
  // and -3 stay as they are.
  const Case cases[] = {
      {STATUS_DAMAGED, 0, 0, 6},
      {STATUS_DAMAGED, 0, 3, 7},
      {STATUS_GUARDING, 0, 0, 5},
      {STATUS_GUARDING, 0, 3, 6},
      {STATUS_REVERSAL, 0, 0, 9},
      {STATUS_REVERSAL, 0, 3, 10},
      {STATUS_DAMAGED | STATUS_GUARDING, 0, 0, 5},
      {STATUS_DAMAGED | STATUS_REVERSAL, 0, 0, 9},
      {STATUS_DAMAGED | STATUS_GUARDING | STATUS_REVERSAL, 0, 3, 10},
      {0, 3, 0, 2},
      {0, 0, 0, 0},
      {0, -3, 0, -3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.status << std::dec << " from " << k.before << " hitstop "
                                    << int(k.hitstop));
    upkeep f;
    f.status(0, k.status);
    f.c.st(f.pd(), PlayerData::throwguard, k.before);
    f.c.st(fight::player(0), CharacterWork::hitstop, k.hitstop);
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::throwguard), k.want);
    // STATUS_WIN is set on exactly the runs whose status has STATUS_REVERSAL.
    EXPECT_EQ((f.status_word() & STATUS_WIN) != 0, (k.status & STATUS_REVERSAL) != 0)
        << "the reversal window cannot be hit either";
  }
}

TEST(PlayerMain, DamagedTimeCountsToNineSixtyUnlessHeld) {
  upkeep f;
  f.status(0, STATUS_DAMAGED);
  f.c.st(f.pd(), PlayerData::damagetime, uint16_t(958));
  // The damaged time counts in hit stop too, so hit stop 2 does not stop it.
  f.c.st(fight::player(0), CharacterWork::hitstop, uint8_t(2));  // counts in hit stop too
  std::vector<int> seen;
  for (int k = 0; k < 3; ++k) {
    f.run();
    seen.push_back(f.c.ld(f.pd(), PlayerData::damagetime));
  }
  // 958 climbs to the 960 cap and then stays there.
  EXPECT_EQ(seen, (std::vector<int>{959, 960, 960}));
  f.c.st(f.pd(), PlayerData::damagetime, uint16_t(5));
  // 0x400 is the hold bit. DOWN_LONG stands in for the other downflags, which leaving the hit must
  // keep.
  f.c.st(f.pd(), PlayerData::downflags, uint16_t(0x400 | DOWN_LONG));
  f.run();
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::damagetime), 5) << "held";
  f.status(0, 0, STATUS_DAMAGED);
  f.run();
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::damagetime), 0);
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::downflags), DOWN_LONG) << "out of the hit: the hold goes too";
}

TEST(PlayerMain, ShadowGaugeRefillsByTwoUntilFullOnceThenByFour) {
  // Character 8 is ZT, the one whose upkeep refills the shadow gauge.
  upkeep f(8);
  const uint32_t pd = f.pd();
  f.c.st(pd, PlayerData::chr_word2, int16_t(593));
  std::vector<int> gauge;
  for (int k = 0; k < 5; ++k) {
    f.run();
    gauge.push_back(f.c.ld(pd, PlayerData::chr_word2));
  }
  // Steps of 2 until the clamp at 600 sets the once-full flag.
  EXPECT_EQ(gauge, (std::vector<int>{595, 597, 599, 600, 600}));
  EXPECT_EQ(f.c.ld(pd, PlayerData::chr_byte2), 1);
  f.c.st(pd, PlayerData::chr_word2, int16_t(0));
  f.run();
  EXPECT_EQ(f.c.ld(pd, PlayerData::chr_word2), 4) << "full once: the faster refill stays";
  // A shadow object for the other side must not stop side 0's refill; the next one is side 0's own
  // and does stop it.
  f.make_object(0, 35, 1);
  f.run();
  EXPECT_EQ(f.c.ld(pd, PlayerData::chr_word2), 8) << "the other side's shadow does not count";
  f.make_object(1, 35, 0);
  f.run();
  EXPECT_EQ(f.c.ld(pd, PlayerData::chr_word2), 8) << "no refill while the shadow is out";
}

// Where the guard-point test places the common guard act.
constexpr uint32_t kGuardActCode = 0x1F3000;

TEST(PlayerMain, GuardPointHandsHitsToTheCommonGuardAct) {
  for (bool point : {false, true}) {
    upkeep f;
    for (const core_fn_def& d : brc_fns_guard)
      if (d.fn == reinterpret_cast<void (*)()>(&CmnGuardAct)) f.t.register_fn(d, kGuardActCode);
    const uint32_t w = fight::player(0);
    // With the guard-stance bit, the field hands the hit to the common guard act, sets the guard
    // stance flags and drops ATTACK_NORMAL_BEGIN. Without it, the attack flags stay as written.
    f.c.st(w, CharacterWork::attackflags, (point ? ATTACK_GUARD_STANCE : 0u) | ATTACK_NORMAL_BEGIN | 0x1u);
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::interruptcallback), point ? kGuardActCode : 0u);
    EXPECT_EQ(f.c.ld(w, CharacterWork::guardflags) & GUARD_STANCE_FLAGS, point ? GUARD_STANCE_FLAGS : 0u);
    EXPECT_EQ(f.c.ld(w, CharacterWork::attackflags),
              (point ? ATTACK_GUARD_STANCE : ATTACK_NORMAL_BEGIN) | 0x1u);
  }
}

// The display bits timed by PlayerData bytes: the colour fade by `highlight`, the just-guard mark
// (a signed byte), invincibility.
TEST(PlayerMain, DisplayBitsFollowTheirTimers) {
  struct Case {
    const char* what;
    uint32_t draw_before;
    uint8_t highlight, mark, muteki;
    uint32_t draw_after;
    uint8_t highlight_after, mark_after;
    bool no_hit;
  };
  // Each row lists the draw bits, highlight, mark and invincibility before the field, the draw
  // bits, highlight and mark after, and whether NO_HIT stands. Note the fade bit cleared with no
  // time left, and a mark of 0x80 read as negative: the bit is cleared and the byte kept.
  const Case cases[] = {
      {"fade running", DRAW_FADE_COLOUR, 2, 0, 0, DRAW_FADE_COLOUR, 1, 0, false},
      {"fade runs out", DRAW_FADE_COLOUR, 1, 0, 0, 0, 0, 0, false},
      {"fade with no time", DRAW_FADE_COLOUR, 0, 0, 0, 0, 0, 0, false},
      {"no fade: the timer is dropped", 0, 7, 0, 0, 0, 0, 0, false},
      {"mark running", DRAW_JUST_GUARD, 0, 2, 0, DRAW_JUST_GUARD, 0, 1, false},
      {"mark at its last field", DRAW_JUST_GUARD, 0, 1, 0, DRAW_JUST_GUARD, 0, 0, false},
      {"mark out", DRAW_JUST_GUARD, 0, 0, 0, 0, 0, 0, false},
      {"mark negative as a signed byte", DRAW_JUST_GUARD, 0, 0x80, 0, 0, 0, 0x80, false},
      {"invincible", 0, 0, 0, 1, 0, 0, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    upkeep f;
    f.c.st(fight::player(0), CharacterWork::drawflags, k.draw_before);
    f.c.st(f.pd(), PlayerData::highlight, k.highlight);
    f.c.st(f.pd(), PlayerData::jguardmark, k.mark);
    f.c.st(f.pd(), PlayerData::invincible, k.muteki);
    // NO_HIT is set beforehand, so the rows with no invincibility show the upkeep clearing it.
    f.status(0, STATUS_NO_HIT);
    f.run();
    EXPECT_EQ(f.drawflags(), k.draw_after);
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::highlight), k.highlight_after);
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::jguardmark), k.mark_after);
    EXPECT_EQ((f.status_word() & STATUS_NO_HIT) != 0, k.no_hit);
  }
}

TEST(PlayerMain, PushSpeedAlternatesWithThePushTimeByFacing) {
  struct Case {
    uint8_t facing, push;
    int32_t want;
  };
  // Direction 0 gives -100 at even push times and +100 at odd ones, and direction 1 the reverse. A
  // push time of 0 leaves the prior 55.
  const Case cases[] = {{0, 4, -100}, {0, 3, 100}, {1, 4, 100}, {1, 3, -100}, {1, 0, 55}};
  for (const Case& k : cases) {
    upkeep f;
    f.face(0, k.facing);
    f.c.st(f.pd(), PlayerData::pushtime, k.push);
    f.c.st(f.pd(), PlayerData::drawoffsetx, 55);
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::drawoffsetx), k.want) << int(k.facing) << " " << int(k.push);
  }
}

TEST(PlayerMain, SlsInstallRunsOutAndStandsStillForTheSurvivalOpponent) {
  struct Case {
    const char* what;
    int16_t time, health;
    uint32_t mode;
    int32_t survivor;
    uint8_t own_rules;
    int16_t after;
    bool shown;
  };
  // Player 0 is on side 0, so a survivor side of 0 makes it the survival player. On the opponent's
  // side, the time stands still only when the rule byte is non-zero.
  const Case cases[] = {
      {"runs", 5, 300, 0, 0, 0, 4, true},
      {"at 1 it stays", 1, 300, 0, 0, 0, 1, true},
      {"out", 0, 300, 0, 0, 0, 0, false},
      {"knocked out: ends", 5, 0, 0, 0, 0, 0, false},
      {"survival player's side", 5, 300, GAME_MODE_SURVIVAL, 0, 1, 4, true},
      {"survival opponent with own rules", 5, 300, GAME_MODE_SURVIVAL, 1, 1, 5, true},
      {"survival opponent, common rules", 5, 300, GAME_MODE_SURVIVAL, 1, 0, 4, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    upkeep f(1);
    f.c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    const uint32_t sv = f.c.ld_u32(core_addr(f.c, brc_sym_sv_info));
    f.c.st(sv, SvInfo::side, k.survivor);
    f.c.st(sv, SvInfo::opponent_rule, k.own_rules);
    f.c.st(fight::player(0), CharacterWork::side, uint8_t(0));
    f.c.st(fight::player(0), CharacterWork::vital, k.health);
    f.c.st(f.pd(), PlayerData::chr_timer, k.time);
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::chr_timer), k.after);
    EXPECT_EQ((f.drawflags() & DRAW_SL_INSTALL) != 0, k.shown);
  }
}

// The upkeep shows SL's install in the bit the action break clears when the install ends.
TEST(PlayerMain, SLInstallShownByTheUpkeepIsClearedByTheBreakThatEndsIt) {
  // The timer starts at 2, so after one field it reads 1, the value that then stays while shown.
  upkeep f(1);
  f.c.st(f.pd(), PlayerData::chr_timer, int16_t(2));
  f.run();
  EXPECT_EQ(f.c.ld(f.pd(), PlayerData::chr_timer), 1);
  EXPECT_NE(f.drawflags() & DRAW_SL_INSTALL, 0u);
  // The break ends the install with ACT_SL_INSTALL_END and clears the draw bit. The next field,
  // with the timer no longer positive, must not set the bit again.
  PlayerActionBreak(f.c, fight::player(0));
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::actno), ACT_SL_INSTALL_END);
  EXPECT_EQ(f.drawflags() & DRAW_SL_INSTALL, 0u);
  f.c.st(fight::player(0), CharacterWork::actno, kAct);
  f.run();
  EXPECT_EQ(f.drawflags() & DRAW_SL_INSTALL, 0u) << "the install is over";
}

TEST(PlayerMain, CharactersOwnTimers) {
  {
    // Character 7 is CH. From 2, its timer goes 1 then 0 while still shown, and the third field
    // clears the bit.
    upkeep f(7);
    f.c.st(f.pd(), PlayerData::chr_word2, int16_t(2));
    std::vector<std::pair<int, bool>> seen;
    for (int k = 0; k < 3; ++k) {
      f.run();
      seen.push_back({f.c.ld(f.pd(), PlayerData::chr_word2), (f.drawflags() & DRAW_CH_TIMER) != 0});
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}, {0, true}, {0, false}}));
  }
  {
    // Character 12 is JM. Its byte stops at 0 rather than wrapping.
    upkeep f(12);
    f.c.st(f.pd(), PlayerData::chr_byte8, uint8_t(1));
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::chr_byte8), 0);
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::chr_byte8), 0);
  }
  {
    // Another character leaves the same bytes alone.
    upkeep f(3);
    f.c.st(f.pd(), PlayerData::chr_byte8, uint8_t(1));
    f.c.st(f.pd(), PlayerData::chr_word2, int16_t(2));
    f.c.st(f.pd(), PlayerData::chr_timer, int16_t(5));
    f.run();
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::chr_byte8), 1);
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::chr_word2), 2);
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::chr_timer), 5);
  }
}

TEST(PlayerMain, TsKeepsItsCompanionOut) {
  struct Case {
    const char* what;
    uint32_t status;
    bool out;
    uint8_t facing;
    bool made;
    int32_t x;
  };
  // Direction 0 places the companion at +40000 and direction 1 at -40000. One already out, or a
  // locked or damaged player, leads to none being made.
  const Case cases[] = {
      {"made facing left", 0, false, 0, true, 40000},
      {"made facing right", 0, false, 1, true, -40000},
      {"already out", 0, true, 0, false, 0},
      {"locked", STATUS_LOCKED, false, 0, false, 0},
      {"damaged", STATUS_DAMAGED, false, 0, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    upkeep f(11);
    if (k.out) f.make_object(5, TS_COMPANION, 0);
    f.face(0, k.facing);
    f.status(0, k.status);
    f.run();
    std::vector<uint32_t> companions;
    for (uint32_t w : pool_works(battle_kit::kObjects, OBJECT_WORKS))
      if ((f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) && f.c.ld(w, CharacterWork::idno) == TS_COMPANION)
        companions.push_back(w);
    // An existing companion counts as one, so "already out" must not reach two.
    ASSERT_EQ(companions.size(), k.made || k.out ? 1u : 0u);
    if (!k.made) continue;
    const uint32_t w = companions[0];
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -50000);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::side), 0);
  }
}

// JY's effect is made while none of its side is in act 3; DZ's trail every field on the ground,
// unhurt, without the object mark.
TEST(PlayerMain, JyAndDzEffects) {
  auto made = [](Core& c, int32_t idno, uint16_t act) {
    uint32_t n = 0;
    for (uint32_t e : pool_works(battle_kit::kEffects, EFFECT_WORKS))
      if ((c.ld(e, CharacterWork::status) & STATUS_ALIVE) && c.ld(e, CharacterWork::idno) == idno &&
          c.ld(e, CharacterWork::actno) == act)
        ++n;
    return n;
  };
  {
    upkeep f(14);
    // A non-zero SearchProc before the run shows that the search clears it when it finds no JY
    // effect.
    f.c.st_u32(core_addr(f.c, brc_sym_SearchProc), 0x1234u);
    f.run();
    EXPECT_EQ(made(f.c, JY_COMPANION, JY_COMPANION_ACT), 1u);
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_SearchProc)), 0u);
    f.run();
    // On the second field the search finds the first effect, so no second one is made.
    EXPECT_EQ(made(f.c, JY_COMPANION, JY_COMPANION_ACT), 1u) << "one is out";
  }
  struct Case {
    const char* what;
    uint8_t objflags;
    uint32_t mask, status;
    uint32_t want;
  };
  // Only the grounded, unhurt case without the mark or mask bit leaves a trail.
  const Case cases[] = {
      {"on the ground", 0, 0, 0, 1},
      {"object mark", 1, 0, 0, 0},
      {"mask 0x40", 0, 0x40, 0, 0},
      {"airborne", 0, 0, STATUS_AIRBORNE, 0},
      {"damaged", 0, 0, STATUS_DAMAGED, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    upkeep f(16);
    f.c.st(f.pd(), PlayerData::objflags, k.objflags);
    f.c.st(fight::player(0), CharacterWork::cancelflags, k.mask);
    f.status(0, k.status);
    f.run();
    EXPECT_EQ(made(f.c, DZ_TRAIL, DZ_TRAIL_ACT), k.want);
    EXPECT_EQ(f.c.ld(f.pd(), PlayerData::objflags), 0) << "the mark lasts one field";
  }
}

TEST(PlayerSpeedCalc, SpeedMagnitudeWithInertiaAndTheAirFactor) {
  struct Case {
    int32_t xspeed, inertia;
    uint8_t inertiaflags;
    uint32_t status;
    int32_t yspeed;
    int16_t want;
  };
  // Rows give xspeed, inertia, flags, status, yspeed and the magnitude. Airborne, x 300 is scaled
  // to 450: y -1000 halved gives 672, and y 1000 quartered gives 514. x 1 scaled gives 1.5, stored
  // as 1.
  const Case cases[] = {
      {300, 400, 0, 0, 5000, 700},                            // ground: y ignored
      {300, 400, INERTIA_SKIP_ONE, 0, 0, 300},                // inertia left out
      {-300, -400, 0, 0, 0, 700},
      {300, 0, 0, STATUS_AIRBORNE, -1000, 672},               // 450 and -500: 672.68
      {300, 0, 0, STATUS_AIRBORNE, 1000, 514},                // 450 and 250: 514.78
      {300, 0, 0, STATUS_AIRBORNE, -3, 450},                  // -3 / 2 is -1: 450.001
      {0, 0, 0, STATUS_AIRBORNE, 7, 1},                       // 7 / 4 is 1
      {1, 0, 0, STATUS_AIRBORNE, 0, 1},                       // 1.5
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.xspeed << " " << k.yspeed << " " << k.status);
    // A plain fight is enough here, since PlayerSpeedCalc does not run an act through the
    // directory.
    fight f;
    const uint32_t w = fight::player(0);
    f.speed(0, k.xspeed, k.yspeed);
    f.c.st(fight::data(0), PlayerData::inertia, k.inertia);
    f.c.st(fight::data(0), PlayerData::inertiaflags, k.inertiaflags);
    f.status(0, k.status);
    PlayerSpeedCalc(f.c, w);
    EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::speed), k.want);
  }
}

}  // namespace player_main_test
