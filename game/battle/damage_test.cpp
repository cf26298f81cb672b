// Damage, proved by the health, last-damage words, result bits, gauges and speeds a hit leaves, the
// defender's tension gains among them.
#include "game/battle/damage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/guard.h"
#include "game/battle/hitstop.h"
#include "game/battle/rows/guard.h"
#include "game/records/battle.h"
#include "game/battle/results.h"
#include "game/battle/rows/hitstop.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/battle/tension.h"
#include "game/draw/play_param.h"
#include "game/menus/gallery.h"
#include "game/modes/rows/survival.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace damage_test {

using battle_kit::fight;

constexpr uint32_t kAttr = 0x870000;  // the attack's attribute copy
constexpr uint32_t kDefender = 1;
constexpr uint32_t kOverdriveFinish = 0x40;

// A fight whose formula is neutral for hits on side 1 (guard balance 0, attack 16 against defence 0
// with guts 128 at every class: C = 256), both players' damage parameters bound (kezuri 16, no faint
// factor), the defender at `health`.
struct hit {
  fight f;
  Core& c = f.c;
  uint32_t w = fight::player(kDefender);
  uint32_t pd = fight::data(kDefender);
  uint32_t dp = 0;

  explicit hit(int16_t health = 300) {
    const uint32_t guts = core_addr(c, brc_sym_GutsTable);
    for (uint32_t k = 0; k < 8; ++k) c.st(guts, GutsRow::by_class.at(k), uint8_t(128));
    for (uint32_t s = 0; s < 2; ++s) {
      f.set_param(PLAY_PARAM_ATTACK, s, 16);
      f.set_param(PLAY_PARAM_DEFENCE, s, 0);
      f.set_param(PLAY_PARAM_GUTS, s, 0);
      f.params(fight::player(s), s);
    }
    dp = c.ld(w, CharacterWork::damageparam);
    c.st(dp, DamageParam::kezuri, int16_t(16));
    c.st(w, CharacterWork::vital, health);
    c.st(brc_sym_sc, SystemControl::last_damage.at(kDefender), int16_t(-7));
  }
  // The attack copy: flags and the damage byte (level word 0).
  uint32_t attack(uint32_t flags, uint8_t damage = 0, uint16_t level = 0) {
    c.st(kAttr, AttackAttr::animeflags, flags);
    c.st(kAttr, AttackAttr::animeparam, uint32_t(damage) << 16 | level);
    return kAttr;
  }
  int16_t health() const { return c.ld(w, CharacterWork::vital); }
  int16_t last() const { return c.ld(brc_sym_sc, SystemControl::last_damage.at(kDefender)); }
  uint32_t result() const { return c.ld_u32(core_addr(c, brc_sym_ResultFlag)); }
  uint32_t battle_flags() const { return c.ld(brc_sym_g_info, GameInfo::flag_word); }
  // The defender's tension word, as the gains leave it.
  int16_t tension() const { return c.ld(pd, PlayerData::tension); }
};

TEST(PlayerDamage, SofteningOfRoundEndingBlows) {
  struct Case {
    int16_t health;
    int32_t damage;
    int16_t left, last;
    int32_t result;
  };
  // Full health 420: above 105 a blow keeps 84 in hand, above 70 one keeps 52, else none.
  const Case cases[] = {
      {200, 250, 17, 183, 0},   // 250 - (250 - 200 + 84) / 2
      {106, 200, 0, 111, 1},    // 200 - (200 - 106 + 84) / 2: more than the health still
      {105, 150, 3, 102, 0},    // a quarter is not above it: 150 - (150 - 105 + 52) / 2
      {100, 150, 1, 99, 0},     // 150 - (150 - 100 + 52) / 2
      {71, 300, 0, 160, 1},
      {70, 150, 0, 150, 1},     // a sixth of full health: no softening, the round ends
      {300, 100, 200, 100, 0},  // below the health: untouched
      {100, 100, 26, 74, 0},    // equal counts as reaching it: 100 - (0 + 52) / 2
  };
  for (const Case& k : cases) {
    hit h(k.health);
    const int32_t got = PlayerDamage(h.c, h.w, k.damage, 0);
    EXPECT_EQ(h.health(), k.left) << k.health << " " << k.damage;
    EXPECT_EQ(h.last(), k.last) << k.health << " " << k.damage;
    EXPECT_EQ(got, k.result) << k.health << " " << k.damage;
    EXPECT_EQ((h.result() & RESULT_SIDE0_WON) != 0, k.result == 1) << "the knock-out asks for side 0's win";
  }
}

TEST(PlayerDamage, ScalingToTheFloorOfOne) {
  struct Case {
    int32_t damage;
    uint32_t status;
    uint8_t dmgup;
    int16_t guardpoint, defence;
    int16_t want;
  };
  const Case cases[] = {
      {40, 0, 0, 0, 0, 40},
      {1, STATUS_HALF_DAMAGE, 0, 0, 0, 1},  // 1 x 256 / 512 = 0 becomes 1
      {41, STATUS_HALF_DAMAGE, 0, 0, 0, 20},
      {7, 0, 1, 0, 0, 10},                  // 10.5 truncated
      {41, STATUS_HALF_DAMAGE, 1, 0, 0, 30},
      {40, 0, 0, 64, 0, 42},                // guard balance 256 + 64 / 4: 40 x 272 / 256
      {40, 0, 0, -16, 0, 20},               // the guard-counter table's first entry, 128
      {40, 0, 0, 0, 256, 80},               // defence doubles the factor
      {3, 0, 0, 0, -250, 1},                // C = 32 x 6 / 16 x 128 / 256 = 6: 3 x 6 / 256 = 0
  };
  for (const Case& k : cases) {
    hit h;
    const uint32_t counter = core_addr(h.c, brc_sym_GuardCounterDamage);
    for (uint32_t i = 0; i < 2; ++i) h.c.st(counter, GuardCounterDamage::factor.at(i), int16_t(128));
    h.f.status(kDefender, k.status);
    h.c.st(h.pd, PlayerData::dmgup, k.dmgup);
    h.c.st(h.pd, PlayerData::guardpoint, k.guardpoint);
    h.f.set_param(PLAY_PARAM_DEFENCE, kDefender, k.defence);
    EXPECT_EQ(PlayerDamage(h.c, h.w, k.damage, 0), 0);
    EXPECT_EQ(h.last(), k.want) << k.damage << " " << k.guardpoint << " " << k.defence;
    EXPECT_EQ(h.health(), 300 - k.want) << k.damage;
  }
}

TEST(PlayerDamage, GutsColumnFollowsTheHealthClass) {
  // Guts by class 0..7: 128, 130, ... 142, so C = 2 x guts (full health 420: class 1 below 236, class 6
  // below 39, class 7 below 19).
  struct Case {
    int16_t health;
    int16_t want;
  };
  const Case cases[] = {{420, 100}, {236, 100}, {235, 101}, {19, 109}, {18, 110}};
  for (const Case& k : cases) {
    hit h(k.health);
    const uint32_t guts = core_addr(h.c, brc_sym_GutsTable);
    for (uint32_t col = 0; col < 8; ++col) h.c.st(guts, GutsRow::by_class.at(col), uint8_t(128 + 2 * col));
    PlayerDamage(h.c, h.w, 100, 0);
    EXPECT_EQ(h.last(), k.want) << k.health;
  }
}

TEST(PlayerDamage, ZeroDamageAndTheTimeStoppersHarmlessHits) {
  {
    hit h;
    EXPECT_EQ(PlayerDamage(h.c, h.w, 0, h.attack(0x2000000)), 0);
    EXPECT_EQ(h.health(), 300);
    EXPECT_EQ(h.last(), -7) << "nothing at all is written";
    EXPECT_EQ(h.result(), 0u);
  }
  // Character 11 attacking in its own time stop with battle-flag bit 0: every one of the three
  // conditions is needed.
  struct Case {
    int16_t attacker;
    uint32_t stop_bits, flags;
    bool harmless;
  };
  for (const Case& k : {Case{11, 1, 1, true}, Case{10, 1, 1, false}, Case{11, 2, 1, false}, Case{11, 1, 2, false}}) {
    hit h;
    h.c.st(core_addr(h.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), k.attacker);
    h.c.st_u32(core_addr(h.c, brc_sym_BattleTimeStopFlag), k.stop_bits);
    h.c.st(brc_sym_g_info, GameInfo::flag_word, k.flags);
    PlayerDamage(h.c, h.w, 30, 0);
    EXPECT_EQ(h.health(), k.harmless ? 300 : 270) << k.attacker << " " << k.stop_bits << " " << k.flags;
  }
}

TEST(PlayerDamage, DecidedBattleRecordsDamageAndFaintOnly) {
  hit h;
  h.c.st_u32(core_addr(h.c, brc_sym_ResultFlag), RESULT_DECIDED);
  h.c.st(h.dp, DamageParam::faint, int16_t(16));
  h.c.st(h.pd, PlayerData::faintlimit, uint8_t(50));
  EXPECT_EQ(PlayerDamage(h.c, h.w, 60, h.attack(0x2000000, 60)), 0);
  EXPECT_EQ(h.health(), 300);
  EXPECT_EQ(h.last(), 60);
  EXPECT_GT(h.c.ld(h.pd, PlayerData::faintpoint), 0) << "faint points still come";
  EXPECT_EQ(h.result(), RESULT_DECIDED) << "no instant kill once decided";

  // Already down in a decided battle: the knock-out path answers 1 again, health stays 0.
  h.c.st(h.w, CharacterWork::vital, int16_t(0));
  EXPECT_EQ(PlayerDamage(h.c, h.w, 10, 0), 1);
  EXPECT_EQ(h.health(), 0);
}

TEST(PlayerDamage, CannotKillAndTheGalleryFloorSubtractTwice) {
  struct Case {
    int32_t damage;
    bool cannot_kill, gallery_floor;
    int16_t want;
  };
  const Case cases[] = {
      {60, true, false, 1},   // 40 - 60 is not above 0
      {30, true, false, 70},  // 70 - 30 is
      {50, true, false, 1},   // 50 - 50: 0 is not above 0
      {60, false, true, 1},
      {30, false, true, 70},
      {60, false, false, 40},
  };
  for (const Case& k : cases) {
    hit h(100);
    if (k.gallery_floor) {
      h.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_GALLERY);
      h.c.st(fight::kGallery, GalleryInfo::cannot_die.at(kDefender), 1);
    }
    const uint32_t attr = h.attack(k.cannot_kill ? 0x1000000 : 0, uint8_t(k.damage));
    const int16_t before = h.tension();
    EXPECT_EQ(PlayerDamage(h.c, h.w, k.damage, attr), 0);
    EXPECT_EQ(h.health(), k.want) << k.damage << " " << k.cannot_kill << " " << k.gallery_floor;
    EXPECT_NE(h.tension(), before) << k.damage << ": the defender gains tension from the blow";
  }
}

TEST(PlayerDamage, InstantKill) {
  for (const bool training : {false, true}) {
    hit h(400);
    if (training) h.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_TRAINING);
    const uint32_t attr = h.attack(0x2000000, 5);
    EXPECT_EQ(PlayerDamage(h.c, h.w, 5, attr), 1);
    EXPECT_EQ(h.health(), 0);
    EXPECT_EQ(h.last(), 5);
    EXPECT_EQ(h.result(), RESULT_INSTANT_KILL | RESULT_SIDE0_WON);
    EXPECT_EQ(h.c.ld_u32(core_addr(h.c, brc_sym_RefereeTimer)), 0u) << "an instant kill waits no countdown";
    EXPECT_EQ(h.c.ld(fight::kTraining, TrainingInfo::byte_06), training ? 3 : 0);
    EXPECT_EQ(h.battle_flags() & kOverdriveFinish, 0u);
  }
}

TEST(PlayerDamage, OverdriveKnockOutMarksTheBattleFlags) {
  struct Case {
    uint32_t mode;
    uint8_t recorder;    // TrainingInfo::life_regain
    int32_t survivor;    // SvInfo::side
    uint32_t flags;
    bool marked;
    int32_t points;      // SvInfo::points after (from 1,000 at level 7)
  };
  const Case cases[] = {
      {fight::kMode, 0, 0, 0x4000000, true, 1000},
      {fight::kMode, 0, 0, 0x4, false, 1000},
      {GAME_MODE_TRAINING, 0, 0, 0x4000000, true, 1000},
      {GAME_MODE_TRAINING, 1, 0, 0x4000000, false, 1000},
      // The survivor knocked out the other side: the hit's 49 (50 less 3 percent at level 7) and as
      // much again for a plain opponent, then the finish's level + 100.
      {GAME_MODE_SURVIVAL, 0, 0, 0x4000000, true, 1000 + 49 + 49 + 107},
      // The survivor knocked out: a twentieth of the 50 taken off.
      {GAME_MODE_SURVIVAL, 0, 1, 0x4000000, true, 1000 - 2},
  };
  for (const Case& k : cases) {
    hit h(10);
    h.c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    h.c.st(fight::kTraining, TrainingInfo::life_regain, k.recorder);
    h.c.st(fight::kSurvival, SvInfo::side, k.survivor);
    h.c.st(fight::kSurvival, SvInfo::points, 1000);
    h.c.st(fight::kSurvival, SvInfo::level, int16_t(7));
    h.f.t.place(brc_sym_SvLevelDamage);  // no percentage added at level 7
    EXPECT_EQ(PlayerDamage(h.c, h.w, 50, h.attack(k.flags, 50)), 1) << k.mode;
    EXPECT_EQ((h.battle_flags() & kOverdriveFinish) != 0, k.marked) << k.mode << " " << int(k.recorder);
    EXPECT_EQ(h.c.ld(fight::kSurvival, SvInfo::points), k.points) << k.mode << " " << k.survivor;
    EXPECT_EQ(h.health(), 0);
  }
  // Without a record there is no kind to finish with.
  hit h(10);
  EXPECT_EQ(PlayerDamage(h.c, h.w, 50, 0), 1);
  EXPECT_EQ(h.battle_flags() & kOverdriveFinish, 0u);
}

TEST(PlayerDamage, SurvivalCorrectsInsteadOfTheBossRule) {
  hit h;
  h.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_SURVIVAL);
  // A boss defender would take 1 from any hit; survival's own correction is used instead: the
  // defender is the survivor at level 29, whose level adds 29 percent.
  h.c.st(brc_sym_g_info, GameInfo::boss.at(kDefender), 1);
  h.c.st(fight::kSurvival, SvInfo::side, int32_t(kDefender));
  h.c.st(fight::kSurvival, SvInfo::level, int16_t(29));
  h.c.st_u16(h.f.t.place(brc_sym_SvLevelDamage) + 2 * 28, 29);
  PlayerDamage(h.c, h.w, 100, 0);
  EXPECT_EQ(h.last(), 128) << "100 and 0.29 x 100 truncated";
}

TEST(PlayerDamage, GallerySwitchesRefuseKindsOfAttacks) {
  struct Case {
    int32_t human;  // GalleryInfo::side: the switches read are the second set when it is 0
    int32_t normal, special, overdrive;
    bool record;
    uint32_t flags;
    int16_t want;   // from 300, a hit of 20
  };
  const Case cases[] = {
      {1, 0, 1, 1, false, 0, 300},           // normal attacks off: no record is refused
      {1, 0, 1, 1, true, 0x20, 300},
      {1, 0, 1, 1, true, 0x4, 280},
      {1, 0, 1, 1, true, 0x2000000, 0},      // an instant kill is not a normal attack
      {1, 1, 0, 1, true, 0x4, 300},
      {1, 1, 0, 1, true, 0x4000004, 280},    // special with overdrive is not special alone
      {1, 1, 1, 0, true, 0x4000000, 300},
      {1, 1, 1, 0, true, 0x6000000, 0},      // with the instant-kill bit it is not overdrive alone
      {1, 1, 1, 1, false, 0, 280},
      {0, 0, 1, 1, false, 0, 300},
      {0, 1, 1, 1, false, 0, 280},
  };
  for (const Case& k : cases) {
    hit h;
    h.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_GALLERY);
    h.c.st(h.pd, PlayerData::cpu, uint8_t(1));
    h.c.st(fight::kGallery, GalleryInfo::side, k.human);
    // The set the rule reads, and the other one opposite, so reading the wrong one shows.
    const uint32_t set = GalleryInfo::switches.at(k.human == 0 ? 1 : 0).in(fight::kGallery);
    const uint32_t other = GalleryInfo::switches.at(k.human == 0 ? 0 : 1).in(fight::kGallery);
    h.c.st(set, GallerySwitches::normal, k.normal);
    h.c.st(set, GallerySwitches::special, k.special);
    h.c.st(set, GallerySwitches::overdrive, k.overdrive);
    h.c.st(other, GallerySwitches::normal, 1 - k.normal);
    h.c.st(other, GallerySwitches::special, 1 - k.special);
    h.c.st(other, GallerySwitches::overdrive, 1 - k.overdrive);
    PlayerDamage(h.c, h.w, 20, k.record ? h.attack(k.flags, 20) : 0);
    EXPECT_EQ(h.health(), k.want) << k.human << " " << k.normal << k.special << k.overdrive << " " << std::hex
                                  << k.flags;
  }
  // A human defender is never refused.
  hit h;
  h.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_GALLERY);
  PlayerDamage(h.c, h.w, 20, 0);
  EXPECT_EQ(h.health(), 280);
}

TEST(PlayerDamage, FaintPointsExceptInTheGalleryWithoutThem) {
  for (const bool no_faint : {false, true}) {
    hit h;
    h.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_GALLERY);
    h.c.st(fight::kGallery, GalleryInfo::no_faint, no_faint ? 1 : 0);
    h.c.st(h.dp, DamageParam::faint, int16_t(16));
    h.c.st(h.pd, PlayerData::faintlimit, uint8_t(50));
    PlayerDamage(h.c, h.w, 60, 0);
    EXPECT_EQ(h.health(), 240);
    EXPECT_EQ(h.c.ld(h.pd, PlayerData::faintpoint) > 0, !no_faint);
  }
}

TEST(PlayerGuardDamage, ChipDamageNeverTakesTheLastPoint) {
  struct Case {
    int16_t health;
    int32_t damage;
    int16_t kezuri;
    uint32_t flags;
    int16_t want;
    int32_t result;
  };
  const Case cases[] = {
      {300, 20, 16, 0x4, 298, 0},        // 20 x 16 >> 7
      {300, 3, 16, 0x4, 299, 0},         // 0 becomes 1
      {5, 72, 16, 0x4, 1, 0},            // chip 9 on 5
      {2, 8, 16, 0x4, 1, 0},
      {1, 8, 16, 0x4, 0, 1},             // only a guard at 1 ends the round
      {0, 8, 16, 0x4, 0, 1},
      {300, 20, 16, 0x400004, 300, 0},   // no chip
      {300, 20, 16, 0x0, 300, 0},        // not special
      {300, 20, -64, 0x4, 299, 0},       // a negative chip is taken as 1
  };
  for (const Case& k : cases) {
    hit h(k.health);
    h.c.st(h.dp, DamageParam::kezuri, k.kezuri);
    EXPECT_EQ(PlayerGuardDamage(h.c, h.w, k.damage, h.attack(k.flags, uint8_t(k.damage))), k.result)
        << k.health << " " << k.damage;
    EXPECT_EQ(h.health(), k.want) << k.health << " " << k.damage;
    EXPECT_EQ((h.result() & RESULT_SIDE0_WON) != 0, k.result == 1);
  }
}

TEST(PlayerGuardDamage, GainsGuardPointsAndTension) {
  struct Case {
    uint32_t flags;
    int32_t damage;
    std::string gain;  // the Tension_Add_Guard amount
  };
  for (const Case& k : {Case{0x0, 20, "6"}, Case{0x4, 20, "30"}, Case{0x4, 0, ""}, Case{0x400004, 20, ""}}) {
    hit h;
    // Guard level 2 (level-word bits 2-3) is guard value 40; with gain 32 on the ground against an
    // attack of neither type bit: 40 - 10.
    h.c.st(core_addr(h.c, brc_sym_GuardLevels), GuardLevels::level.at(2), int8_t(3));
    h.c.st(core_addr(h.c, brc_sym_GuardValues), GuardValues::value.at(3), int8_t(40));
    h.f.set_param(PLAY_PARAM_GUARD_GAIN, kDefender, 32);
    const int16_t before = h.tension();
    PlayerGuardDamage(h.c, h.w, k.damage, h.attack(k.flags, uint8_t(k.damage), 0x8));
    EXPECT_EQ(h.c.ld(h.pd, PlayerData::guardpoint), 30) << std::hex << k.flags;
    EXPECT_EQ(h.tension() != before, !k.gain.empty()) << std::hex << k.flags << ": the guard's tension gain";
  }
}

TEST(PlayerGuardDamage, TensionGuardCostsTheGaugeInstead) {
  struct Case {
    uint32_t flags;
    int32_t damage;
    int16_t left;
  };
  // From 5,000: a normal attack costs d x 25 + 250, a special one c x 80 + 240 (chip c = d x 16 >> 7).
  for (const Case& k : {Case{0x0, 10, 4500}, Case{0x0, 0, 4750}, Case{0x4, 20, 4600}, Case{0x4, 3, 4680},
                        Case{0x400004, 20, 5000}, Case{0x0, 400, 0}}) {
    hit h(1);
    h.c.st(h.w, CharacterWork::guardflags, GUARD_PERFECT);
    h.c.st(h.pd, PlayerData::tension, int16_t(5000));
    EXPECT_EQ(PlayerGuardDamage(h.c, h.w, k.damage, h.attack(k.flags, 0, 0x8)), 0);
    EXPECT_EQ(h.c.ld(h.pd, PlayerData::tension), k.left) << std::hex << k.flags << std::dec << " " << k.damage;
    EXPECT_EQ(h.c.ld(h.pd, PlayerData::guardpoint), 0) << "a tension guard gains no guard points";
    EXPECT_EQ(h.health(), 1) << "and loses no health, even at 1";
  }
}

TEST(PlayerGuardDamage, GalleryRulesAtTheLastPoint) {
  {
    // The floor keeps the player at 1 and still answers 1.
    hit h(1);
    h.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_GALLERY);
    h.c.st(fight::kGallery, GalleryInfo::cannot_die.at(kDefender), 1);
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t set = GalleryInfo::switches.at(s).in(fight::kGallery);
      h.c.st(set, GallerySwitches::normal, 1);
      h.c.st(set, GallerySwitches::special, 1);
    }
    EXPECT_EQ(PlayerGuardDamage(h.c, h.w, 20, h.attack(0x4000004, 20)), 1);
    EXPECT_EQ(h.health(), 1);
    EXPECT_EQ(h.result(), 0u);
    EXPECT_EQ(h.battle_flags() & kOverdriveFinish, 0u);
  }
  {
    // A refused attack goes on with damage 0: no chip at all.
    hit h(1);
    h.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_GALLERY);
    h.c.st(h.pd, PlayerData::cpu, uint8_t(1));
    EXPECT_EQ(PlayerGuardDamage(h.c, h.w, 20, h.attack(0x4, 20)), 0);
    EXPECT_EQ(h.health(), 1);
  }
  {
    // An overdrive-kind chip knock-out marks the flags, without survival points.
    hit h(1);
    h.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_SURVIVAL);
    h.c.st(fight::kSurvival, SvInfo::side, 0);
    EXPECT_EQ(PlayerGuardDamage(h.c, h.w, 20, h.attack(0x4000004, 20)), 1);
    EXPECT_EQ(h.battle_flags() & kOverdriveFinish, kOverdriveFinish);
    EXPECT_EQ(h.c.ld(fight::kSurvival, SvInfo::points), 0);
    EXPECT_EQ(h.health(), 0);
  }
}

// SetDownPower with a HitParam and without one.
struct launch {
  hit h;
  uint32_t param;
  launch() {
    param = h.dp;
    h.c.st(param, DamageParam::down_x, int16_t(-1));
    h.c.st(param, DamageParam::down_y, int16_t(-1));
    h.c.st(param, DamageParam::down_grav, int16_t(-1));
    h.f.face(kDefender, 1);
    h.f.place(kDefender, 0, 0);
  }
  int32_t xspeed() const { return h.c.ld(h.w, CharacterWork::xspeed); }
  int32_t yspeed() const { return h.c.ld(h.w, CharacterWork::yspeed); }
  int32_t gravity() const { return h.c.ld(h.w, CharacterWork::gravity); }
};

TEST(SetDownPower, ComboWeakensTheRise) {
  struct Case {
    uint8_t combo;
    int32_t want;
  };
  // y0 - R x y0 / 60 with R = 0 below 5, n - 5 up to 30.
  for (const Case& k : {Case{4, -1200}, Case{5, -1200}, Case{6, -1180}, Case{34, -620}, Case{35, -600}, Case{200, -600}}) {
    for (const bool with_param : {true, false}) {
      launch l;
      l.h.c.st(l.h.pd, PlayerData::combo, k.combo);
      l.h.f.speed(kDefender, 0, 100);
      SetDownPower(l.h.c, l.h.w, 300, -1200, 90, 12345, with_param ? l.param : 0);
      EXPECT_EQ(l.yspeed(), 100 + k.want) << int(k.combo) << " " << with_param;
      EXPECT_EQ(l.gravity(), 90);
      EXPECT_EQ(l.xspeed(), 300) << "facing +x";
    }
  }
}

TEST(SetDownPower, ParamOverridesTheArguments) {
  struct Case {
    int16_t down_x, down_y, down_grav;
    uint8_t dir;
    int32_t xspeed, yspeed, gravity;
  };
  const Case cases[] = {
      {-1, -1, -1, 1, 300, -1200, 90},  {-1, -1, -1, 0, -300, -1200, 90},
      {250, -800, 70, 1, -250, -800, 70}, {250, -800, 70, 0, 250, -800, 70},
  };
  for (const Case& k : cases) {
    launch l;
    l.h.c.st(l.param, DamageParam::down_x, k.down_x);
    l.h.c.st(l.param, DamageParam::down_y, k.down_y);
    l.h.c.st(l.param, DamageParam::down_grav, k.down_grav);
    l.h.c.st(l.param, DamageParam::downflag, uint16_t(0x21));
    l.h.c.st(l.h.pd, PlayerData::downflags, uint16_t(0x402));
    l.h.f.face(kDefender, k.dir);
    SetDownPower(l.h.c, l.h.w, 300, -1200, 0x10000 + 90, 0, l.param);
    EXPECT_EQ(l.xspeed(), k.xspeed) << k.down_x << " " << int(k.dir);
    EXPECT_EQ(l.yspeed(), k.yspeed);
    EXPECT_EQ(l.gravity(), k.gravity) << "the gravity argument taken as s16";
    EXPECT_EQ(l.h.c.ld(l.h.pd, PlayerData::downflags), 0x23) << "0x400 cleared, downflag added";
  }
  // Without a param the gravity is taken whole and the flags stay.
  launch l;
  l.h.c.st(l.h.pd, PlayerData::downflags, uint16_t(0x402));
  l.h.f.face(kDefender, 0);
  SetDownPower(l.h.c, l.h.w, 300, -1200, 0x10000 + 90, 0, 0);
  EXPECT_EQ(l.gravity(), 0x10000 + 90);
  EXPECT_EQ(l.xspeed(), -300);
  EXPECT_EQ(l.h.c.ld(l.h.pd, PlayerData::downflags), 0x402);
}

TEST(SetDownPower, HighLaunchAndTheAimAtTheCentre) {
  struct Case {
    uint32_t first;  // the first hit slot's flags
    int32_t x, y, yspeed, gravity;
    int32_t want_x, want_y;
    bool noted;
  };
  const Case cases[] = {
      {0x40000000, 0, 0, -1200, 100, 300, -3000, false},
      {0x40000000, 0, -5000, -1200, 100, 300, -5000, false},
      {0x8, 50000, 0, -1200, 100, -166, 0, false},   // centre -4,000 over 2400 / 100 = 24 fields
      {0x8, -56000, 0, -1200, 100, 416, 0, false},   // 10,000 / 24
      {0x8, 0, 0, -1200, 100, 300, 0, false},        // near the centre: not aimed
      {0x8, 50000, 0, 1200, 100, 300, 0, false},     // falling: not aimed
      {0x8, 50000, 0, -1200, 0, 300, 0, true},       // no gravity
      {0x8, 50000, 0, -40, 100, 300, 0, true},       // airtime 80 / 100 truncates to 0
  };
  for (const Case& k : cases) {
    launch l;
    l.h.f.place(kDefender, k.x, k.y);
    l.h.c.st(l.h.w, CharacterWork::hitrec.at(0), k.first);
    SetDownPower(l.h.c, l.h.w, 300, k.yspeed, k.gravity, 0, l.param);
    EXPECT_EQ(l.xspeed(), k.want_x) << std::hex << k.first << std::dec << " " << k.x << " " << k.gravity;
    EXPECT_EQ(l.h.c.ld(l.h.w, CharacterWork::posy), k.want_y);
    EXPECT_EQ(!l.h.f.notes.empty(), k.noted) << k.gravity << " " << k.yspeed;
  }
  // The quotient the divide refuses: y speed INT_MIN / 2 doubled is INT_MIN, over gravity -1.
  launch l;
  l.h.f.place(kDefender, 50000, 0);
  l.h.c.st(l.h.w, CharacterWork::hitrec.at(0), 0x8u);
  l.h.c.st(l.param, DamageParam::down_y, int16_t(-1));
  l.h.f.speed(kDefender, 0, -0x40000000 - 1);  // after += -1 the doubled negation wraps to INT_MIN
  SetDownPower(l.h.c, l.h.w, 300, 1, -1, 0, l.param);
  EXPECT_EQ(l.xspeed(), 300);
  EXPECT_EQ(l.h.f.notes.size(), 1u);
}

TEST(SetDownDir, TurnsByTheDownFlags) {
  struct Case {
    uint32_t flags;
    uint8_t want;
  };
  // The other player faces 0; the defender starts at 2. Both bits: the reverse first, then the same.
  for (const Case& k : {Case{0, 2}, Case{0x1000, 1}, Case{0x800, 0}, Case{0x1800, 0}, Case{0x7FF, 2}}) {
    hit h;
    h.f.face(0, 0);
    h.f.face(kDefender, 2);
    SetDownDir(h.c, h.w, k.flags);
    EXPECT_EQ(h.c.ld(h.w, CharacterWork::direction), k.want) << std::hex << k.flags;
  }
}

}  // namespace damage_test
