// The hit and guard sounds, the guard sparks and the down timer.
#include "game/battle/hit_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/pools.h"
#include "game/battle/rows/hit_sounds.h"

namespace hit_sounds_test {

using battle_kit::fight;
using battle_kit::sound_rig;

// Default tables with ids that tell them apart: hits by flag 0x1 1-4, others 5-8, flag 0x2 9-12;
// guards by flag 0x1 13-16, others 17-20.
void default_tables(Core& c) {
  // The rows are filled in this order, four bytes each with one per level, so every default sound
  // id names its table and entry. For example, id 3 is HitSounds1 at level 2, and id 18 is
  // GuardSoundsOther at guard level 1.
  const uint32_t rows[] = {core_addr(c, brc_sym_HitSounds1), core_addr(c, brc_sym_HitSoundsOther),
                           core_addr(c, brc_sym_HitSounds2), core_addr(c, brc_sym_GuardSounds1),
                           core_addr(c, brc_sym_GuardSoundsOther)};
  // The id keeps counting across rows instead of restarting, which gives the twenty entries twenty
  // different ids.
  uint8_t id = 1;
  for (uint32_t row : rows)
    for (uint32_t k = 0; k < 4; ++k) c.st_u8(row + k, id++);
}

// Two (id, mode) pairs written into the damage record's hitse/hitsemode or guardse/guardsemode
// slots 0 and 1. An all-zero value ({}) leaves the record without sounds of its own, and the cases
// then expect the default tables.
struct own_sounds {
  uint8_t id0, mode0, id1, mode1;
};

// Side 0 is struck by side 1; its damage record carries `hit` and `guard` as its own sounds.
struct rig {
  fight f;
  sound_rig sounds{f.t};
  uint32_t p = fight::player(0);
  uint32_t damage = 0;
  rig(own_sounds hit, own_sounds guard) {
    default_tables(f.c);
    // The second HitParam of side 0's params block. The expectations below only hold if this is
    // the record the work's damageparam points at, because ReqHitSE and ReqGuardSE read their own
    // sounds from there.
    damage = f.params(p, 0) + HitParam::bytes;
    Core& c = f.c;
    // The enemy link names side 1 as the attacker. That is why a sound played from the attacker's
    // own bank comes back as "p1:<id>".
    c.st(fight::data(0), PlayerData::enemy, fight::player(1));
    c.st(damage, HitParam::hitse.at(0), hit.id0);
    c.st(damage, HitParam::hitsemode.at(0), hit.mode0);
    c.st(damage, HitParam::hitse.at(1), hit.id1);
    c.st(damage, HitParam::hitsemode.at(1), hit.mode1);
    c.st(damage, HitParam::guardse.at(0), guard.id0);
    c.st(damage, HitParam::guardsemode.at(0), guard.mode0);
    c.st(damage, HitParam::guardse.at(1), guard.id1);
    c.st(damage, HitParam::guardsemode.at(1), guard.mode1);
  }
};

TEST(HitSounds, HitSoundsByTheRecordOrTheAttack) {
  struct Case {
    const char* what;
    own_sounds own;
    bool no_record;
    uint32_t flags, level;
    std::vector<std::string> sent;
  };
  // Modes 1 and 3 play the id as a common sound, while modes 2 and 4 play it from the attacker's
  // bank. A second mode of 0 plays nothing more. Flags 0x40000 and 0x80000 add 31 and 32, and the
  // last case traces as 0x80000 giving 32, then the other table at level 0 giving id 5.
  const Case cases[] = {
      {"own common sound, then the attacker's own (side 1's bank), no extras", {40, 1, 7, 2}, false, 0xC0001, 2, {"40", "p1:7"}},
      {"own sound alone when the second mode is 0", {40, 3, 7, 0}, false, 0x4, 0, {"40"}},
      {"a mode without the common bit plays the attacker's own", {12, 4, 0, 0}, false, 0, 0, {"p1:12"}},
      {"extras 31 and 32 before a special's 27", {0, 0, 40, 1}, false, 0xC0004, 3, {"31", "32", "27"}},
      {"flag 0x1 table at the hit level", {}, false, 0x1, 2, {"3"}},
      {"flag 0x1 wins over 0x2", {}, false, 0x3, 1, {"2"}},
      {"flag 0x2 table", {}, false, 0x2, 3, {"12"}},
      {"other table, level bits 0-1 only", {}, false, 0x40000, 0xD, {"31", "6"}},
      {"no damage record: the defaults", {}, true, 0x80000, 0, {"32", "5"}},
  };
  for (const Case& k : cases) {
    rig r(k.own, {});
    // A zero damageparam means there is no record, so only the flag- and level-driven defaults can
    // sound.
    if (k.no_record) r.f.c.st(r.p, CharacterWork::damageparam, 0u);
    ReqHitSE(r.f.c, r.p, k.flags, k.level);
    EXPECT_EQ(r.sounds.sent(), k.sent) << k.what;
  }
}

// Only bits 2-3 of the level choose the guard entry. For example, 0x8 gives guard level 2, which
// is GuardSounds1 id 13 + 2 = 15. 0x3 gives guard level 0, which is id 13. Flag 0x2 has no guard
// table of its own and uses GuardSoundsOther.
TEST(HitSounds, GuardSoundsByTheRecordOrTheGuardLevel) {
  struct Case {
    const char* what;
    own_sounds own;
    uint32_t flags, level;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"own guard sounds", {50, 1, 9, 2}, 0x5, 0xF, {"50", "p1:9"}},
      {"guard level is bits 2-3", {}, 0x1, 0x8, {"15"}},
      {"hit level bits do not count", {}, 0x1, 0x3, {"13"}},
      {"a special adds 24 first", {}, 0x4, 0xC, {"24", "20"}},
      {"other table", {}, 0x2, 0x4, {"18"}},
  };
  for (const Case& k : cases) {
    rig r({}, k.own);
    ReqGuardSE(r.f.c, r.p, k.flags, k.level);
    EXPECT_EQ(r.sounds.sent(), k.sent) << k.what;
  }
}

// The live effects, in pool order: idno, act word and position.
struct spark {
  uint16_t idno;
  int32_t act, x, y;
  bool operator==(const spark&) const = default;
};
std::ostream& operator<<(std::ostream& o, const spark& s) {
  return o << "{" << s.idno << ", " << s.act << ", " << s.x << ", " << s.y << "}";
}
// Walks the effect pool from its first work and keeps only works with STATUS_ALIVE set, so the
// result follows creation order as the pool hands out works.
std::vector<spark> sparks(Core& c) {
  std::vector<spark> out;
  for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS)) {
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    out.push_back({c.ld(w, CharacterWork::idno), c.ld(w, CharacterWork::actword), c.ld(w, CharacterWork::posx),
                   c.ld(w, CharacterWork::posy)});
  }
  return out;
}

TEST(HitSounds, ATensionGuardSoundsThenMakesFifteenSparksInOrder) {
  // The attacker is present in slot 1 in the first pass and absent in the second. The sound must
  // be the same either way, and only the sparks depend on the slot having an attacker.
  for (const bool attacker : {true, false}) {
    rig r({}, {});
    Core& c = r.f.c;
    c.st(r.p, CharacterWork::guardflags, GUARD_PERFECT);
    c.st(r.p, CharacterWork::damageworks.at(1), attacker ? fight::player(1) : 0u);
    // Slot 1's contact point sits at hitpos entries 2 (x) and 3 (y), since each slot takes two
    // entries.
    c.st(r.p, CharacterWork::hitpos.at(2), 1200);
    c.st(r.p, CharacterWork::hitpos.at(3), -8000);
    ReqGuardEffect(c, r.p, 0x5, 0, 1);
    EXPECT_EQ(r.sounds.sent(), std::vector<std::string>{"24"});
    std::vector<spark> want;
    if (attacker) {
      // Pairs of {count, act}: 6 + 4 + 3 + 2 = 15 sparks of idno 99, all at the contact point.
      const int32_t runs[][2] = {{6, 0}, {4, 1}, {3, 2}, {2, 3}};
      for (const auto& run : runs)
        for (int32_t i = 0; i < run[0]; ++i) want.push_back({99, run[1], 1200, -8000});
    }
    EXPECT_EQ(sparks(c), want) << (attacker ? "in order, and no mark" : "no attacker in the slot: no sparks");
  }
}

// The spark kind is chosen by the attack. A special gives 100. With flag 0x1 set, guard level 1 or
// more gives 104 and guard level 0 gives 105. With flag 0x1 clear, it gives 104 followed by the
// guard mark.
TEST(HitSounds, GuardSparksByTheAttack) {
  struct Case {
    const char* what;
    uint32_t flags, level;
    uint16_t idno;
    bool mark;
  };
  const Case cases[] = {
      {"special", 0x5, 0, 100, false},
      {"flag 0x1 clear: the spark and the guard mark", 0x2, 0xC, 104, true},
      {"flag 0x1 with a guard level", 0x1, 0x4, 104, false},
      {"flag 0x1 at guard level 0", 0x1, 0x3, 105, false},
  };
  for (const Case& k : cases) {
    rig r({}, {});
    Core& c = r.f.c;
    // Slot 2 reads damageworks entry 2 and hitpos entries 4 and 5.
    c.st(r.p, CharacterWork::damageworks.at(2), fight::player(1));
    c.st(r.p, CharacterWork::hitpos.at(4), -300);
    c.st(r.p, CharacterWork::hitpos.at(5), -4500);
    ReqGuardEffect(c, r.p, k.flags, k.level, 2);
    // With no GUARD_PERFECT on the work, ReqGuardEffect by itself requests no sound at all.
    EXPECT_TRUE(r.sounds.sent().empty()) << k.what;
    std::vector<spark> want = {{k.idno, 0, -300, -4500}};
    if (k.mark) {
      // The guard mark after the spark, at the same point: three works in act 0, three in act 1.
      for (int i = 0; i < 3; ++i) want.push_back({114, 0, -300, -4500});
      for (int i = 0; i < 3; ++i) want.push_back({114, 1, -300, -4500});
    }
    EXPECT_EQ(sparks(c), want) << k.what;
  }
}

// The spark finds no room and neither does the guard mark after it: the pool keeps its bytes.
TEST(HitSounds, AGuardInAFullEffectPoolLeavesItAsItWas) {
  rig r({}, {});
  Core& c = r.f.c;
  // Marking every effect work alive leaves no free work for either effect.
  for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS)) c.st(w, CharacterWork::status, STATUS_ALIVE);
  c.st(r.p, CharacterWork::damageworks.at(0), fight::player(1));
  const auto before = battle_kit::bytes(c, battle_kit::kEffects, EFFECT_WORKS * CharacterWork::bytes);
  // The guest stack pointer must come back unchanged as well, so any frame the call allocates is
  // released on both failed creations.
  const uint32_t sp = c.sp;
  ReqGuardEffect(c, r.p, 0, 0, 0);
  EXPECT_EQ(battle_kit::bytes(c, battle_kit::kEffects, EFFECT_WORKS * CharacterWork::bytes), before);
  EXPECT_EQ(c.sp, sp);
}

// Values -1 and 0 take different paths. Value -1 takes the base, while 0 is a real value that
// stays 0 even when doubled.
TEST(HitSounds, TheDownTimerDoublesOnACounterHitAndShrinksWithTimeSpentDamaged) {
  struct Case {
    int32_t base, value;
    bool counter;
    uint16_t spent;
    int16_t want;
  };
  // The spent time scales the timer in steps: below 300 it stays x1, 300-419 gives x0.9, 420-599
  // gives x0.8, 600-839 gives x0.6, and 840 and up gives x0.4. The first case is 48 doubled to 96,
  // and 96 x 0.6 = 57.6 truncates to 57.
  const Case cases[] = {
      {48, -1, true, 600, 57},    // 96 x 0.6
      {48, -1, false, 0, 48},     {10, 30, false, 0, 30},  // a value other than -1 wins over the base
      {100, -1, false, 299, 100}, {100, -1, false, 300, 89},  // 0.9 in single precision truncates
      {100, -1, false, 419, 89},  {100, -1, false, 420, 80},
      {100, -1, false, 599, 80},  {100, -1, false, 839, 60},  {100, -1, false, 840, 40},
      {20, 0, true, 960, 0},
  };
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    const uint32_t pd = fight::data(0);
    c.st(pd, PlayerData::downflags, uint16_t(k.counter ? DOWN_COUNTER_HIT | DOWN_LONG : DOWN_LONG));
    c.st(pd, PlayerData::damagetime, k.spent);
    // A preset of -7 shows that downtime is overwritten, not adjusted.
    c.st(pd, PlayerData::downtime, int16_t(-7));
    SetDownTimer(c, fight::player(0), k.base, k.value);
    EXPECT_EQ(c.ld(pd, PlayerData::downtime), k.want) << k.base << " " << k.value << " after " << k.spent;
  }
}

}  // namespace hit_sounds_test
