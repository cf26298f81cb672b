// Hit stop, hit and guard reactions, the hit and guard presentation and the score medal.
#include "game/battle/hits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/hit_sounds.h"
#include "game/battle/rows/hits.h"
#include "game/battle/tension.h"
#include "game/draw/play_param.h"
#include "game/effects/cockpit.h"
#include "game/effects/hit_effects.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_effects.h"
#include "game/battle/sound_effects.h"

namespace hits_test {

using battle_kit::fight;
using battle_kit::sound_rig;

// The fixed address where attr() writes the AttackAttr the calls read.
constexpr uint32_t kAttr = 0x870000;  // the hit's AttackAttr copy when a test gives its own
constexpr uint32_t kObjectIdno = 40;

// Writes consecutive bytes starting at `at`.
void bytes(Core& c, uint32_t at, std::initializer_list<int32_t> values) {
  for (int32_t v : values) c.st_u8(at++, uint8_t(v));
}
// Writes consecutive 16-bit values, two bytes apart.
void halves(Core& c, uint32_t at, std::initializer_list<int32_t> values) {
  for (int32_t v : values) {
    c.st_u16(at, uint16_t(v));
    at += 2;
  }
}

// Side 0 is hit by side 1, facing +x; the tables hold values that tell their entries apart.
struct hit_fight {
  fight f;
  Core& c = f.c;
  uint32_t p = fight::player(0), e = fight::player(1);
  uint32_t pd = fight::data(0), ed = fight::data(1);
  // Reaction act entries are 100 + 10 * row + hit level, so 112 means row 1 (standing low) at hit
  // level 2. The guard times are 1-8, 11-18 and 21-28 for the tension guard, plain guard and just
  // guard arrays, with the air entries in the last four of each.
  explicit hit_fight(int16_t character0 = 1) : f(character0) {
    // Places the hit module's data, including the COUNTER HIT text, so the queued message can be
    // read back.
    brc_test::write_data(c, brc_data_hits);
    f.params(p, 0);
    c.st(pd, PlayerData::enemy, e);
    c.st(ed, PlayerData::enemy, p);
    c.st(p, CharacterWork::direction, uint8_t(1));
    c.st(p, CharacterWork::damageworks.at(0), e);
    bytes(c, core_addr(c, brc_sym_HitStopTable), {3, 11, 12, 9});
    bytes(c, core_addr(c, brc_sym_CounterHitStopTable), {20, 21, 22, 23});
    const uint32_t react = core_addr(c, brc_sym_HitReactTable);
    for (int32_t row = 0; row < 4; ++row)
      halves(c, react + 8 * uint32_t(row), {100 + 10 * row, 101 + 10 * row, 102 + 10 * row, 103 + 10 * row});
    halves(c, core_addr(c, brc_sym_HitBackTable), {1000, -800, 1234, 7});
    bytes(c, core_addr(c, brc_sym_GuardTimeTable), {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18,
                                                    21, 22, 23, 24, 25, 26, 27, 28});
    halves(c, core_addr(c, brc_sym_GuardBackTable), {600, 700, 800, 901});
    attr(0, 0, 0);
  }
  void attr(uint32_t flags, uint16_t level, uint8_t damage) {
    c.st(kAttr, AttackAttr::animeflags, flags);
    // The level fills the low 16 bits and the damage byte the next 8. The expectations read that
    // damage back through AttackAttr::damage, for example a tension gain of damage / 2.
    c.st(kAttr, AttackAttr::animeparam, uint32_t(level) | uint32_t(damage) << 16);
  }
};

TEST(Hits, HitStopByLevelCounterHitAndHalving) {
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t level, check;
    uint16_t guard;
    bool counter;
    uint8_t side, before, after;
    bool announced;
  };
  // Traces: level 7 is hit level 3, which reads 9. Half of 11 is 4, and half of 23 is 10. A
  // counter hit at level 1 gives 21, which loses to a running 30.
  const Case cases[] = {
      {"0x100000 keeps the hit stop", 0x100000, 3, 1, 0, true, 0, 2, 2, false},
      {"never shortened", 0, 0, 0, 0, false, 0, 5, 5, false},
      {"by the hit level", 0, 7, 0, 0, false, 0, 0, 9, false},
      {"halved 11 is 4", 0x200000, 1, 0, 0, false, 0, 0, 4, false},
      {"halved 12 is 6", 0x200000, 2, 0, 0, false, 0, 0, 6, false},
      {"a counter hit", 0, 2, 1, 0, true, 0, 0, 22, true},
      {"a counter hit halved (23 is 10)", 0x200000, 3, 1, 0, true, 0, 3, 10, true},
      {"a counter hit never shortens", 0, 1, 1, 0, true, 0, 30, 30, true},
      {"a counter hit of level 0 is silent", 0, 0, 1, 0, true, 0, 0, 20, false},
      {"on side 1 the message is side 0's", 0, 1, 1, 0, true, 1, 0, 21, true},
      {"no counter check", 0, 2, 0, 0, true, 0, 0, 12, false},
      {"an attack that never counters", 0x200, 2, 1, 0, true, 0, 0, 12, false},
      {"a guard that blocks everything", 0, 2, 1, GUARD_ALL, true, 0, 0, 12, false},
      {"a stance held without its check", 0, 2, 1, GUARD_CROUCHING | GUARD_NO_CHECK, true, 0, 0, 12, false},
      {"the check off without a stance", 0, 2, 1, GUARD_NO_CHECK | GUARD_AIR, true, 0, 0, 22, true},
      {"a stance with its check", 0, 2, 1, GUARD_STANDING, true, 0, 0, 22, true},
      {"no counter mark", 0, 2, 1, 0, false, 0, 0, 12, false},
  };
  for (const Case& k : cases) {
    hit_fight h;
    sound_rig sounds(h.f.t);
    Core& c = h.c;
    c.st(h.p, CharacterWork::side, k.side);
    c.st(h.p, CharacterWork::guardflags, k.guard);
    c.st(h.pd, PlayerData::downflags, uint16_t(k.counter ? DOWN_COUNTER_HIT : 0));
    c.st(h.p, CharacterWork::hitstop, k.before);
    SetHitStop(c, h.p, k.flags, k.level, k.check);
    EXPECT_EQ(c.ld(h.p, CharacterWork::hitstop), k.after) << k.what;
    const std::vector<std::string> five(5, "93");
    EXPECT_EQ(sounds.sent(), k.announced ? five : std::vector<std::string>{}) << k.what;
    // Format of the queued message: the opposite side's number, then the text.
    const std::string message = std::to_string(k.side == 0 ? 1 : 0) + " COUNTER HIT";
    EXPECT_EQ(battle_kit::queued_messages(c), k.announced ? std::vector<std::string>{message} : std::vector<std::string>{})
        << k.what;
  }
}

TEST(Hits, TheReactionActByTypeAndContactHeight) {
  struct Case {
    const char* what;
    int32_t type, contact_y;
    uint8_t downkind;
    int32_t act;       // -1: no reaction act
    int16_t downtime;  // 0 untouched (the test's -5 stays)
  };
  // Hit level 2 picks each row's third act, 102, 112, 122 or 132. The down timer is 10 + 4 * 2 =
  // 18, or 28 with downkind set. A throw leaves the -1 act, the pushtime of 0 and the -5 timer
  // untouched.
  const Case cases[] = {
      {"standing, contact below 100 pixels", HIT_REACT_STANDING, -9999, 0, 112, -5},
      {"standing, contact at 100 pixels", HIT_REACT_STANDING, -10000, 0, 102, -5},
      {"crouching", HIT_REACT_CROUCHING, -20000, 0, 122, -5},
      {"down: the down timer from base 10", HIT_REACT_DOWN, 0, 0, 132, 18},
      {"down with its own gravity: base 20", HIT_REACT_DOWN, 0, 1, 132, 28},
      {"any other type counts as down", 7, 0, 0, 132, 18},
      {"throw damage: no act", HIT_REACT_THROW, 0, 0, -1, -5},
  };
  for (const Case& k : cases) {
    hit_fight h;
    Core& c = h.c;
    h.attr(0, 0x6, 30);  // hit level 2
    // hitpos entry 1 is slot 0's y, the point the standing rows are chosen by.
    c.st(h.p, CharacterWork::hitpos.at(1), k.contact_y);
    c.st(h.pd, PlayerData::downkind, k.downkind);
    c.st(h.pd, PlayerData::downtime, int16_t(-5));
    // A down_time of -1 lets the computed base through.
    c.st(c.ld(h.p, CharacterWork::damageparam), HitParam::down_time, int16_t(-1));
    c.st(h.p, CharacterWork::actword, -1);
    c.st(h.pd, PlayerData::pushtime, uint8_t(0));
    SetHitParam(c, h.p, k.type, kAttr);
    if (k.act < 0) {
      EXPECT_EQ(c.ld(h.p, CharacterWork::actword), -1) << k.what;
      EXPECT_EQ(c.ld(h.pd, PlayerData::pushtime), 0) << k.what;
    } else {
      EXPECT_EQ(c.ld(h.p, CharacterWork::actword), k.act | 0x400000) << k.what;
      EXPECT_EQ(c.ld(h.pd, PlayerData::pushtime), 12) << k.what;
    }
    EXPECT_EQ(c.ld(h.pd, PlayerData::downtime), k.downtime) << k.what;
  }
}

TEST(Hits, HitBackByTheAttacksBitsAndOnlyFromPlayers) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint16_t level;
    uint8_t dir;
    int32_t xspeed;
  };
  // Traces by table entry: level 2 is 1234, halved to 617. Level 3 is 7, halved to 3 or scaled
  // x1.5 to 10. Level 1 is -800, scaled x1.5 to -1200, and facing -x makes that +1200.
  const Case cases[] = {
      {"the table", 0, 0, 1, 1000},
      {"facing -x", 0, 0, 0, -1000},
      {"0x10000 halves towards zero", 0x10000, 2, 1, 617},
      {"0x10000 on 7", 0x10000, 3, 1, 3},
      {"0x20000 takes it away", 0x20000, 1, 1, 0},
      {"both: x1.5 truncated", 0x30000, 3, 1, 10},
      {"both on a negative entry", 0x30000, 1, 0, 1200},
  };
  for (const Case& k : cases) {
    hit_fight h;
    Core& c = h.c;
    h.attr(k.flags, k.level, 10);
    c.st(h.p, CharacterWork::direction, k.dir);
    SetHitParam(c, h.p, HIT_REACT_CROUCHING, kAttr);
    EXPECT_EQ(c.ld(h.p, CharacterWork::xspeed), k.xspeed) << k.what;
    // SetHitBackXSpeed at no growth: the speed, signed by the facing.
    EXPECT_EQ(c.ld(h.p, CharacterWork::actvalue2), k.xspeed) << k.what;
  }
  struct From {
    const char* what;
    bool object, parent_player, follows;
    bool applied;
  };
  const From froms[] = {
      {"a player", false, false, false, true},
      {"an object acting for a player", true, true, true, true},
      {"an object that does not follow", true, true, false, false},
      {"an object without a parent", true, false, true, false},
  };
  for (const From& k : froms) {
    hit_fight h;
    Core& c = h.c;
    h.attr(0, 0, 10);
    if (k.object) {
      // The object is side 0's with idno 40. Its parent is side 1 or none, and its link flags are
      // LINK_FOLLOW or 0.
      const uint32_t o = h.f.make_object(0, kObjectIdno, 1, k.parent_player ? h.e : 0u, k.follows ? LINK_FOLLOW : 0);
      c.st(h.p, CharacterWork::damageworks.at(0), o);
    }
    // 77 is a sentinel. After SetHitParam the word is either 0 or the hit-back speed.
    c.st(h.p, CharacterWork::actvalue2, 77);
    SetHitParam(c, h.p, HIT_REACT_STANDING, kAttr);
    // The reaction act's start clears the word; only a hit-back from a player writes it again.
    EXPECT_EQ(c.ld(h.p, CharacterWork::actvalue2), k.applied ? 1000 : 0) << k.what;
    EXPECT_EQ(c.ld(h.p, CharacterWork::xspeed), 1000) << k.what;
    // The other way in: SetHitBack answers whether it applied the speed (taken as s16).
    c.st(h.p, CharacterWork::actvalue2, 77);
    // SetHitBack reads the same damage work as SetHitParam, so the two must agree on the object
    // cases.
    EXPECT_EQ(SetHitBack(c, h.p, c.ld(h.p, CharacterWork::damageworks.at(0)), 0x10000 + 300), k.applied ? 1 : 0)
        << k.what;
    EXPECT_EQ(c.ld(h.p, CharacterWork::actvalue2), k.applied ? 300 : 77) << k.what;
  }
}

TEST(Hits, EveryHitLeavesTheSameMarks) {
  // Character 1 and character 7 both pass, so only the chr_word2 check can tell them apart.
  for (const int16_t idno : {int16_t(1), int16_t(7)}) {
    hit_fight h(idno);
    Core& c = h.c;
    h.attr(0, 0, 40);
    c.st(h.p, CharacterWork::guardflags, uint16_t(GUARD_PERFECT | GUARD_STANDING));
    c.st(h.pd, PlayerData::downflags, uint16_t(0xFFFF));
    c.st(h.pd, PlayerData::bounddamage, uint8_t(9));
    c.st(h.pd, PlayerData::jumpflags, uint8_t(0xFF));
    c.st(h.pd, PlayerData::chr_word2, int16_t(55));
    c.st(h.ed, PlayerData::poison, uint8_t(3));
    c.st(h.ed, PlayerData::tbalance, int16_t(100));
    // Throw damage skips the reaction, so everything checked below comes from the marks shared by
    // every hit type.
    SetHitParam(c, h.p, HIT_REACT_THROW, kAttr);
    EXPECT_EQ(c.ld(h.p, CharacterWork::guardflags), GUARD_STANDING) << "the tension guard ends";
    EXPECT_EQ(c.ld(h.pd, PlayerData::downflags), 0xFFFF & ~0x213) << idno;
    EXPECT_EQ(c.ld(h.pd, PlayerData::bounddamage), 0);
    // 0xFF with bit 0x2 cleared gives 0xFD.
    EXPECT_EQ(c.ld(h.pd, PlayerData::jumpflags), 0xFD);
    EXPECT_NE(c.ld(h.p, CharacterWork::status) & STATUS_DAMAGED, 0u);
    EXPECT_EQ(c.ld(h.ed, PlayerData::poison), 0);
    EXPECT_EQ(c.ld(h.ed, PlayerData::tbalance), 120) << "the attacker's balance gains damage / 2";
    EXPECT_EQ(c.ld(h.pd, PlayerData::combo), 1) << "the hit display counted it";
    EXPECT_EQ(c.ld(h.pd, PlayerData::chr_word2), idno == 7 ? 0 : 55) << "only character 7 loses its word";
  }
}

TEST(Hits, JustGuardOnlyInsideItsWindow) {
  struct Case {
    uint8_t jguard;
    bool tension;
    bool air;
    uint8_t guardtime, jguard_after;
    bool just;
  };
  // Guard level 2 (level byte 0x9): index 2, 6 in the air.
  const Case cases[] = {
      {0, false, false, 13, 0, false},   {1, false, false, 23, 255, true}, {8, false, false, 23, 255, true},
      {9, false, false, 13, 9, false},   {255, false, false, 13, 255, false}, {4, false, true, 27, 255, true},
      {0, false, true, 17, 0, false},    {3, true, false, 3, 3, false},  {0, true, true, 7, 0, false},
  };
  for (const Case& k : cases) {
    hit_fight h;
    Core& c = h.c;
    c.st(h.pd, PlayerData::tbalance, int16_t(0));
    c.st(h.pd, PlayerData::jguard, k.jguard);
    c.st(h.p, CharacterWork::guardflags, uint16_t(k.tension ? GUARD_PERFECT : 0));
    c.st(h.p, CharacterWork::status, STATUS_ALIVE | (k.air ? STATUS_AIRBORNE : 0u));
    // The preset decides the flash check. A just guard must set 0x800000 from 0, a plain guard
    // must clear it from 0x800001 to 0x1, and a tension guard leaves 0x800001.
    c.st(h.p, CharacterWork::drawflags, k.just ? 0u : 0x800001u);
    SetGuardParam(c, h.p, 0x9, kAttr);
    const std::string what = std::to_string(k.jguard) + (k.tension ? " tension" : "") + (k.air ? " air" : "");
    EXPECT_EQ(c.ld(h.p, CharacterWork::guardtime), k.guardtime) << what;
    EXPECT_EQ(c.ld(h.pd, PlayerData::jguard), k.jguard_after) << what;
    // A just guard adds 200 to tbalance from 0, and any other guard adds nothing.
    EXPECT_EQ(c.ld(h.pd, PlayerData::tbalance), k.just ? 200 : 0) << what << ": the just guard's tension gain";
    EXPECT_EQ(c.ld(h.pd, PlayerData::jguardmark), k.just ? 5 : 0) << what;
    const uint32_t flash = k.tension ? 0x800001u : k.just ? 0x800000u : 0x1u;
    EXPECT_EQ(c.ld(h.p, CharacterWork::drawflags), flash) << what << ": the just guard's flash";
    EXPECT_EQ(c.ld(h.pd, PlayerData::pushtime), 12) << what;
    EXPECT_NE(c.ld(h.p, CharacterWork::guardflags) & 0x20, 0) << what;
    EXPECT_NE(c.ld(h.p, CharacterWork::status) & STATUS_GUARDING, 0u) << what;
  }
}

TEST(Hits, GuardHitBackAndTheTensionGuardsPushBack) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool tension, object, wall;
    int32_t distance;
    uint8_t enemy_dir;
    int32_t xspeed, hitback, push;  // hitback 77: not applied; push 0: the attacker's slide untouched
  };
  // Level 0xC is guard level 3, whose back entry is 901. A tension guard writes the scaled 450 to
  // xspeed but gives SetHitBackXSpeed the unscaled 901. The push signs by the enemy's facing: at
  // distance 22000 and facing 0 it is -500. At the wall, 900 and 500 become 1169 and 649.
  const Case cases[] = {
      {"a guard", 0, false, false, false, 10000, 1, 901, 901, 0},
      {"x0.5 in single precision", 0x10000, false, false, false, 10000, 1, 450, 450, 0},
      {"x1.5", 0x30000, false, false, false, 10000, 1, 1351, 1351, 0},
      {"none", 0x20000, false, false, false, 10000, 1, 0, 0, 0},
      {"a tension guard: the unscaled hit-back, 900 near", 0x10000, true, false, false, 21999, 1, 450, 901, 900},
      {"far from 22,000", 0, true, false, false, 22000, 0, 901, 901, -500},
      {"at the wall x1.3, truncated", 0, true, false, true, 100, 1, 901, 901, 1169},
      {"far at the wall", 0, true, false, true, 30000, 1, 901, 901, 649},
      {"an object's attack: no hit-back, no push", 0, true, true, false, 100, 1, 901, 77, 0},
  };
  for (const Case& k : cases) {
    hit_fight h;
    Core& c = h.c;
    h.attr(k.flags, 0xC, 20);
    c.st(h.p, CharacterWork::guardflags, uint16_t(k.tension ? GUARD_PERFECT : 0));
    c.st(h.p, CharacterWork::status, STATUS_ALIVE | (k.wall ? STATUS_EDGE : 0u));
    h.f.at(h.p, 0);
    h.f.at(h.e, k.distance);
    c.st(h.e, CharacterWork::direction, k.enemy_dir);
    c.st(h.e, CharacterWork::slidex, 0);
    c.st(h.p, CharacterWork::actvalue2, 77);
    // This object has no LINK_FOLLOW, so from_player fails. The hit-back sentinel 77 and the zero
    // slide both survive.
    if (k.object) c.st(h.p, CharacterWork::damageworks.at(0), h.f.make_object(0, kObjectIdno, 1, h.e, 0));
    SetGuardParam(c, h.p, 0xC, kAttr);
    EXPECT_EQ(c.ld(h.p, CharacterWork::xspeed), k.xspeed) << k.what;
    EXPECT_EQ(c.ld(h.p, CharacterWork::actvalue2), k.hitback) << k.what;
    EXPECT_EQ(c.ld(h.e, CharacterWork::slidex), k.push) << k.what;
    // The 0x10 flag follows the tension guard, even in the object case.
    EXPECT_EQ((c.ld(h.p, CharacterWork::guardflags) & 0x10) != 0, k.tension) << k.what;
  }
}

TEST(Hits, AGuardRefillsTheAirCountsAndTheAttackersBalance) {
  hit_fight h;
  Core& c = h.c;
  // Side 0's air dash and air jump limits. A guard must refill the counts from 0 up to these.
  h.f.set_param(PLAY_PARAM_AIR_DASHES, 0, 3);
  h.f.set_param(PLAY_PARAM_AIR_JUMPS, 0, 2);
  c.st(h.pd, PlayerData::airactions, int8_t(0));
  c.st(h.pd, PlayerData::airjumps, int8_t(0));
  c.st(h.ed, PlayerData::tbalance, int16_t(0));
  h.attr(0, 0, 40);
  SetGuardParam(c, h.p, 0, kAttr);
  EXPECT_EQ(c.ld(h.pd, PlayerData::airactions), 3);
  EXPECT_EQ(c.ld(h.pd, PlayerData::airjumps), 2);
  EXPECT_EQ(c.ld(h.ed, PlayerData::tbalance), 10) << "damage / 4";
}

// One step of the linear congruential seed update with the Random constants, so the cases can
// predict the single draw.
uint32_t next_seed(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }

TEST(Hits, TheGuardVoiceDrawsItsChanceEvenWithNone) {
  constexpr uint32_t kSeed = 0x1234567;
  // The guard voice's draw is this seed step's low byte, and the chance cases are placed on either
  // side of it.
  const int32_t r = int32_t(next_seed(kSeed) & 0xFF);
  struct Case {
    const char* what;
    uint8_t chance, kind, voice;
    bool speaks;
  };
  // Traces: a chance equal to the drawn byte speaks, and one below it stays silent. Kind 7 is
  // clamped to row 2. Voice 255 is treated as none. In every case, chance 0 included, the seed
  // advances exactly once.
  const Case cases[] = {
      {"chance 0: silent", 0, 0, 3, false},
      {"chance 255: always", 255, 0, 3, true},
      {"the drawn byte equal to the chance", uint8_t(r), 1, 13, true},
      {"the drawn byte above the chance", uint8_t(r - 1), 1, 13, false},
      {"kind 2 and above share the last table", 255, 7, 23, true},
      {"voice 255 is none", 255, 0, 255, false},
  };
  for (const Case& k : cases) {
    hit_fight h;
    sound_rig sounds(h.f.t);
    Core& c = h.c;
    const uint32_t table = SeTables::guard.at(0).in(core_addr(c, brc_sym_se_tables));
    const uint32_t row = k.kind < 2 ? k.kind : 2u;
    // The column is the character's idno, and hit_fight gives side 0 character 1.
    c.st_u8(table + row * SE_TABLE_STRIDE + 1, k.voice);  // character 1 is side 0's
    const uint32_t damage = c.ld(h.p, CharacterWork::damageparam);
    c.st(damage, HitParam::guardvoice, k.kind);
    c.st(damage, HitParam::guardvoice_chance, k.chance);
    c.st_u32(core_addr(c, brc_sym_RandomSeed), kSeed);
    RequestGuard(c, h.p, 0x1, 0, 0);  // a light guard: a spark and no sound (the tables hold 0)
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_RandomSeed)), next_seed(kSeed)) << k.what;
    const std::vector<std::string> voice = {"v0:" + std::to_string(k.voice)};
    EXPECT_EQ(sounds.sent(), k.speaks ? voice : std::vector<std::string>{}) << k.what;
  }
}

// The live effects of a kind: parent, act word and position.
struct made {
  uint32_t parent;
  int32_t act, x, y;
  bool operator==(const made&) const = default;
};
std::ostream& operator<<(std::ostream& o, const made& m) {
  return o << "{" << m.parent << ", " << m.act << ", " << m.x << ", " << m.y << "}";
}
// Like kinds_in_order, but filtered to one idno and recording each effect's parent, act and
// position.
std::vector<made> effects_of(Core& c, uint16_t idno) {
  std::vector<made> out;
  for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS)) {
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0 || c.ld(w, CharacterWork::idno) != idno) continue;
    out.push_back({c.ld(w, CharacterWork::parent), c.ld(w, CharacterWork::actword), c.ld(w, CharacterWork::posx),
                   c.ld(w, CharacterWork::posy)});
  }
  return out;
}

constexpr uint16_t kMedal = 98;

// The kinds of the live effects in pool order.
std::vector<int16_t> kinds_in_order(Core& c) {
  std::vector<int16_t> out;
  for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0) out.push_back(c.ld(w, CharacterWork::idno));
  return out;
}

// A fight where a medal may be placed: side 0's hit byte and side 1's rate byte set.
struct medal_fight : hit_fight {
  // Sets both bytes that MedalPut requires, empties the medal count, and places the player at
  // (2000, -3000). A medal without a contact point therefore lands at (2000, -18000).
  medal_fight() {
    c.st(brc_sym_g_info, GameInfo::over.at(0), uint8_t(1));
    c.st(brc_sym_g_info, GameInfo::rate_on.at(1), uint8_t(1));
    c.st_u32(core_addr(c, brc_sym_EffectCount98), 0);
    f.at(p, 2000, -3000);
  }
  int32_t rank_of(uint32_t flags, uint8_t damage, int8_t grade, bool counter, uint8_t combo) {
    // The same grade goes into all three grade bytes, so the special, overdrive and normal paths
    // each see it.
    const uint32_t grades[] = {GameInfo::combo_special.at(0).in(brc_sym_g_info),
                               GameInfo::combo_overdrive.at(0).in(brc_sym_g_info),
                               GameInfo::combo_normal.at(0).in(brc_sym_g_info)};
    for (uint32_t g : grades) c.st_u8(g, uint8_t(grade));
    c.st(pd, PlayerData::downflags, uint16_t(counter ? DOWN_COUNTER_HIT : 0));
    c.st(pd, PlayerData::combo, combo);
    attr(flags, 0, damage);
    MedalPut(c, p, 0, kAttr);
    const std::vector<made> m = effects_of(c, kMedal);
    // The result is the medal's act (its rank), or -1 when no medal or more than one was made.
    return m.size() == 1 ? m[0].act : -1;
  }
};

TEST(Hits, MedalPointsAndRank) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint8_t damage;
    int8_t grade;
    bool counter;
    uint8_t combo;
    int32_t rank;
  };
  // More traces: combo 17 is past the table and adds 5, so with a counter the total is 25 and the
  // rank 2. Special grade 2 on damage 30 gives 3 + 6 = 9, rank 0. Overdrive at damage 255 and
  // grade 0 gives 63 + 25 + 20 + 18 = 126, clamped to rank 5.
  const Case cases[] = {
      {"a counter hit of 40 at grade 3, combo 3: 46", 0, 40, 3, true, 3, 4},
      {"the same without the counter: 26", 0, 40, 3, false, 3, 2},
      {"grade 4 base 5: 5 + 6 + 20 + 10 = 41", 0, 40, 4, true, 3, 4},
      {"grade 1 base 0 + 7, combo 4 adds 2: 9", 0, 45, 1, false, 4, 0},
      {"grade 2 base 5 + 7, combo 4: 14", 0, 45, 2, false, 4, 1},
      {"combo 6 adds 12", 0, 0, 0, false, 6, 1},
      {"combo 9 adds 3", 0, 0, 0, false, 9, 0},
      {"combo 10 adds 15", 0, 0, 0, false, 10, 1},
      {"combo 16 adds 18, with a counter 38", 0, 0, 0, true, 16, 3},
      {"combo 17 adds 5", 0, 0, 0, true, 17, 2},
      {"special grade 0: 10 + 20", 0x4, 100, 0, false, 0, 3},
      {"special grade 1: 5 + 20", 0x4, 100, 1, false, 0, 2},
      {"special grade 2: 3 + 6 = 9", 0x4, 30, 2, false, 0, 0},
      {"overdrive grade 0: 25 + 25", HIT_OVERDRIVE | 0x4, 100, 0, false, 0, 5},
      {"overdrive grade 1: 28.75 truncated", HIT_OVERDRIVE, 100, 1, false, 0, 2},
      {"overdrive grade 2: 9.25 truncated", HIT_OVERDRIVE, 100, 2, false, 0, 0},
      {"the rank stops at 5", HIT_OVERDRIVE, 255, 0, true, 16, 5},
  };
  for (const Case& k : cases) {
    medal_fight m;
    EXPECT_EQ(m.rank_of(k.flags, k.damage, k.grade, k.counter, k.combo), k.rank) << k.what;
  }
}

TEST(Hits, MedalPlacedByTheAttackerAtTheContactPoint) {
  medal_fight m;
  Core& c = m.c;
  m.attr(0, 0, 40);
  c.st(m.p, CharacterWork::hitpos.at(2), 500);
  c.st(m.p, CharacterWork::hitpos.at(3), -7000);
  // The first medal uses slot 1's contact point, and the second passes 0 and lands 15000 above the
  // player.
  MedalPut(c, m.p, CharacterWork::hitpos.at(2).in(m.p), kAttr);
  MedalPut(c, m.p, 0, kAttr);
  EXPECT_EQ(effects_of(c, kMedal), (std::vector<made>{{m.e, 0, 500, -7000}, {m.e, 0, 2000, -18000}}));
}

TEST(Hits, MedalRefusals) {
  struct Case {
    const char* what;
    std::function<void(medal_fight&)> set;
    bool placed;
  };
  // Each case changes one condition of a fight that would otherwise place a medal. Training mode
  // lifts only the hit side's over byte check.
  const Case cases[] = {
      {"placed", [](medal_fight&) {}, true},
      {"no player data", [](medal_fight& m) { m.c.st(m.p, CharacterWork::player, 0u); }, false},
      {"a demo battle", [](medal_fight& m) { m.c.st(brc_sym_g_info, GameInfo::demo, uint8_t(1)); }, false},
      {"the hit side's byte 0", [](medal_fight& m) { m.c.st(brc_sym_g_info, GameInfo::over.at(0), uint8_t(0)); }, false},
      {"the hit side's byte 0 in training",
       [](medal_fight& m) {
         m.c.st(brc_sym_g_info, GameInfo::over.at(0), uint8_t(0));
         m.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_TRAINING);
       },
       true},
      {"the attacker's byte 0", [](medal_fight& m) { m.c.st(brc_sym_g_info, GameInfo::rate_on.at(1), uint8_t(0)); }, false},
      {"the battle decided", [](medal_fight& m) { m.c.st_u32(core_addr(m.c, brc_sym_ResultFlag), RESULT_DECIDED); }, false},
      {"ten medals out", [](medal_fight& m) { m.c.st_u32(core_addr(m.c, brc_sym_EffectCount98), 10); }, true},
      {"eleven medals out", [](medal_fight& m) { m.c.st_u32(core_addr(m.c, brc_sym_EffectCount98), 11); }, false},
  };
  for (const Case& k : cases) {
    medal_fight m;
    k.set(m);
    m.attr(0, 0, 40);
    MedalPut(m.c, m.p, 0, kAttr);
    EXPECT_EQ(effects_of(m.c, kMedal).size(), k.placed ? 1u : 0u) << k.what;
  }
}

TEST(Hits, RequestHitInOrderOrNothingWith0x40) {
  for (const bool quiet : {false, true}) {
    medal_fight m;
    sound_rig sounds(m.f.t);
    Core& c = m.c;
    c.st_u8(core_addr(c, brc_sym_HitSoundsOther) + 1, 44);
    // The overdrive attack with damage 200 is copied into slot 2's record, and then attr is reset.
    // The medal must therefore read the slot's record: 200 / 4 + 25 = 75 → 7, clamped to rank 5.
    m.attr(HIT_OVERDRIVE, 1, 200);  // slot 2's record: 50 + 25 points, rank 5
    c.st(m.p, CharacterWork::damageworks.at(2), m.e);  // slot 2's attacker, for the sparks and marks
    c.st(m.p, CharacterWork::hitpos.at(4), 321);
    c.st(m.p, CharacterWork::hitpos.at(5), -654);
    c.copy(CharacterWork::hitrec.at(4).in(m.p), kAttr, AttackAttr::bytes);
    m.attr(0, 0, 0);
    const uint32_t seed = c.ld_u32(core_addr(c, brc_sym_RandomSeed));
    // 0x41 carries the 0x40 no-presentation bit. 0x1000 sets neither 0x1 nor 0x2, so the hit sound
    // comes from HitSoundsOther at hit level 1, which is the 44 written above.
    const uint32_t flags = quiet ? 0x41u : 0x1000u;
    RequestHit(c, m.p, flags, 0x301, 2);  // the sparks get the level's low byte
    if (quiet) {
      EXPECT_TRUE(kinds_in_order(c).empty());
      EXPECT_TRUE(sounds.sent().empty());
      // The no-presentation return happens before any random draw, so the seed is unchanged.
      EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_RandomSeed)), seed);
      continue;
    }
    // A plain hit of level byte 1 (0x301's low byte): slash marks 3, 4, 4 at slot 2's point, taken
    // after the medal, between the slash spark and the act-6 ones.
    const std::vector<made> marks = {{m.p, 3, 321, -654}, {m.p, 4, 321, -654}, {m.p, 4, 321, -654}};
    EXPECT_EQ(effects_of(c, EFFECT_SLASH_MARK), marks);
    const std::vector<int16_t> kinds = kinds_in_order(c);
    ASSERT_GE(kinds.size(), 6u);
    EXPECT_EQ(std::vector<int16_t>(kinds.begin(), kinds.begin() + 6),
              (std::vector<int16_t>{kMedal, EFFECT_HIT_SPARK, EFFECT_SLASH_MARK, EFFECT_SLASH_MARK, EFFECT_SLASH_MARK,
                                    EFFECT_HIT_SPARK}));
    EXPECT_EQ(effects_of(c, kMedal), (std::vector<made>{{m.e, 5, 321, -654}})) << "slot 2's point and record";
    EXPECT_EQ(sounds.sent(), std::vector<std::string>{"44"}) << "the hit sound after the spark";
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_RandomSeed)), next_seed(seed)) << "the damage voice's draw";
  }
}

}  // namespace hits_test
