// Throw set-up: the command throw's acts by throw number and victim, the faint cleared before the
// victim's act, the binding's state on both fighters and the victim's chain pieces; the held state;
// the throw's damage callback.
#include "game/battle/throws.h"

#include <gtest/gtest.h>

#include "game/battle/acts.h"
#include "game/battle/guard.h"
#include "game/battle/hits.h"
#include "game/battle/key_data.h"
#include "game/battle/battle_kit.h"
#include "game/battle/objects.h"
#include "game/battle/throw_damage_acts.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/rows/throws.h"

namespace throws_test {

using battle_kit::fight;

// The tables are filled for throw numbers 0 to 9 only, so every case must use n below 10.
constexpr uint32_t kThrows = 10;   // throw numbers the tables are filled for
// Victim idno 0 to 18; the case with victim id 18 reaches the last column.
constexpr uint16_t kIds = 19;      // victim columns

// Throw 3 gives thrower act 303.
constexpr uint16_t thrower_act(uint32_t n) { return uint16_t(300 + n); }
// Each pair gets its own act because id < 19: throw 3 against id 2 is 400 + 57 + 2 = 459, and
// throw 1 against id 18 is 400 + 19 + 18 = 437.
constexpr uint16_t victim_act(uint32_t n, uint16_t id) { return uint16_t(400 + kIds * n + id); }
// Never 0, so a missing gain always shows: throw 7 gives 80.
constexpr int16_t tension(uint32_t n) { return int16_t(10 * (n + 1)); }

// A fight of the given characters with the command-throw tables filled with distinct values and each
// work's side set.
struct throw_set : fight {
  throw_set(int16_t c0, int16_t c1) : fight(c0, c1) {
    const uint32_t acts = t.place(brc_sym_ThrowerActs);
    const uint32_t gains = t.place(brc_sym_ThrowerTension);
    const uint32_t victims = t.place(brc_sym_ThrowVictimActs);
    for (uint32_t n = 0; n < kThrows; ++n) {
      c.st(acts, ThrowWords::value.at(n), int16_t(thrower_act(n)));
      c.st(gains, ThrowWords::value.at(n), tension(n));
      for (uint16_t id = 0; id < kIds; ++id)
        c.st(ThrowVictimActs::row.at(n).in(victims), ThrowVictimRow::by_id.at(id), victim_act(n, id));
    }
    // Each work's side equals its index, so the code's side lookup picks that work's own
    // CommandThrowNo slot.
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(player(s), CharacterWork::side, uint8_t(s));
      params(player(s), s);
    }
    // Clearing a faint searches for its stars with their procedure.
    for (const core_fn_def& d : brc_fns_key_data)
      if (d.fn == reinterpret_cast<void (*)()>(&PIYODeadProc)) t.register_fn(d);
  }
  void throw_no(uint32_t s, int32_t n) { c.st(core_addr(c, brc_sym_CommandThrowNo), ThrowSides::side.at(s), n); }
  uint16_t act(uint32_t s) const { return c.ld(player(s), CharacterWork::actno); }
  int16_t gauge(uint32_t s) const { return c.ld(data(s), PlayerData::tension); }
};

TEST(Throws, CommandThrowActsComeFromTheThrowsRowAndTheVictimsColumn) {
  struct Case {
    uint32_t thrower;
    int16_t thrower_id, victim_id;
    // other_n differs from n, so reading the wrong side's throw number would produce the wrong
    // acts.
    int32_t n, other_n;  // the thrower's side's number and the other side's
  } cases[] = {
      {0, 1, 2, 3, 5},
      {0, 1, 9, 3, 0},
      {1, 4, 9, 7, 2},
      {1, 6, 18, 1, 9},
  };
  for (const Case& k : cases) {
    const uint32_t v = 1 - k.thrower;
    // The fight takes side 0's id first, so the ids are swapped when side 1 throws, keeping the
    // thrower's id on the thrower's side.
    throw_set f(k.thrower == 0 ? k.thrower_id : k.victim_id, k.thrower == 0 ? k.victim_id : k.thrower_id);
    f.throw_no(k.thrower, k.n);
    f.throw_no(v, k.other_n);
    // Captured because the gauge need not start at 0; only the gain from the throw is checked.
    const int16_t before = f.gauge(k.thrower);
    PlayerCommandThrowSet(f.c, fight::player(k.thrower));
    const std::string what = "thrower " + std::to_string(k.thrower) + " throw " + std::to_string(k.n);
    EXPECT_EQ(f.act(k.thrower), thrower_act(uint32_t(k.n))) << what;
    EXPECT_EQ(f.act(v), victim_act(uint32_t(k.n), uint16_t(k.victim_id))) << what;
    EXPECT_EQ(f.gauge(k.thrower), before + tension(uint32_t(k.n))) << what;
    // The victim gains no tension from the throw.
    EXPECT_EQ(f.gauge(v), 0) << what;
    // The binding ran: both locked out of the checks, the victim in its damage state.
    EXPECT_NE(f.c.ld(fight::player(k.thrower), CharacterWork::status) & STATUS_LOCKED, 0u) << what;
    EXPECT_EQ(f.c.ld(fight::player(v), CharacterWork::status) & THROWN_STATUS, THROWN_STATUS) << what;
  }
}

TEST(Throws, CommandThrowFacesTheVictimAndClearsAFaintFirst) {
  // A fainted victim against one in an ordinary act 5, which must keep its faint.
  for (uint16_t victim_actno : {uint16_t(ACT_FAINT), uint16_t(5)}) {
    throw_set f(1, 2);
    f.throw_no(0, 2);
    // Thrower at 10000 faces right while the victim stands at -10000 on its left, so turning
    // toward the victim should leave direction 0.
    f.place(0, 10000);
    f.place(1, -10000);
    f.face(0, 1);
    f.c.st(fight::player(1), CharacterWork::actno, victim_actno);
    // A nonzero faint, so its clearing can be seen.
    f.c.st(fight::data(1), PlayerData::faint, int16_t(50));
    PlayerCommandThrowSet(f.c, fight::player(0));
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::direction), 0) << "turned toward the victim on its left";
    EXPECT_EQ(f.act(1), victim_act(2, 2));
    EXPECT_EQ(f.c.ld(fight::data(1), PlayerData::faint), victim_actno == ACT_FAINT ? 0 : 50)
        << "the faint goes only when the victim was fainted, seen before its act changes";
  }
}

TEST(Throws, TheBindingsStateOnBothFighters) {
  // IDNO_CH checks that the victim's chr_word2 is cleared, and id 2 checks that it is kept.
  for (int16_t victim_id : {int16_t(IDNO_CH), int16_t(2)}) {
    throw_set f(1, victim_id);
    const uint32_t p0 = fight::player(0), p1 = fight::player(1);
    const uint32_t d0 = fight::data(0), d1 = fight::data(1);
    // Both sides get the same values, so every difference after the binding shows which fighter
    // the code touched.
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t d = fight::data(s);
      f.c.st(d, PlayerData::poison, uint8_t(5));
      f.c.st(d, PlayerData::chr_word2, int16_t(123));
      f.c.st(d, PlayerData::inertia, 300);
      f.c.st(d, PlayerData::jumpflags, uint8_t(0xFF));
      f.c.st(d, PlayerData::guardpoint, int16_t(10));
      f.c.st(d, PlayerData::combo, uint8_t(4));
      f.c.st(d, PlayerData::invincible, uint8_t(9));
      f.c.st(fight::player(s), CharacterWork::guardflags, uint16_t(0xFFFF));
      // Status starts with other bits set, so the expectations below prove the lock bits are ORed
      // in, not stored over them.
      f.c.st(fight::player(s), CharacterWork::status, STATUS_ALIVE | STATUS_AIRBORNE);
      const uint32_t dp = f.c.ld(fight::player(s), CharacterWork::damageparam);
      f.c.st(dp, HitParam::faint, int16_t(16));
      f.c.st(dp, HitParam::hosei, int16_t(3));
    }
    PlayerThrowSetSub(f.c, p0);
    const std::string what = "victim id " + std::to_string(victim_id);
    EXPECT_EQ(f.c.ld(d0, PlayerData::poison), 0) << what;
    EXPECT_EQ(f.c.ld(d1, PlayerData::poison), 5) << what << ": only the thrower's";
    EXPECT_EQ(f.c.ld(d0, PlayerData::chr_word2), 123) << what;
    EXPECT_EQ(f.c.ld(d1, PlayerData::chr_word2), victim_id == IDNO_CH ? 0 : 123) << what;
    EXPECT_EQ(f.c.ld(p0, CharacterWork::status), STATUS_ALIVE | STATUS_AIRBORNE | STATUS_LOCKED) << what;
    EXPECT_EQ(f.c.ld(p1, CharacterWork::status), STATUS_ALIVE | STATUS_AIRBORNE | STATUS_LOCKED | STATUS_DAMAGED)
        << what;
    for (uint32_t d : {d0, d1}) {
      EXPECT_EQ(f.c.ld(d, PlayerData::inertia), 0) << what;
      // Only bit 0x2 of the full byte is expected to be cleared on both fighters, leaving 0xFD.
      EXPECT_EQ(f.c.ld(d, PlayerData::jumpflags), 0xFF & ~0x2) << what;
    }
    EXPECT_EQ(f.c.ld(d0, PlayerData::guardpoint), 10) << what;
    // 10 minus THROW_GUARD_LOSS of 6.
    EXPECT_EQ(f.c.ld(d1, PlayerData::guardpoint), 4) << what;
    EXPECT_EQ(f.c.ld(d0, PlayerData::combo), 4) << what;
    EXPECT_EQ(f.c.ld(d0, PlayerData::invincible), 9) << what;
    EXPECT_EQ(f.c.ld(d1, PlayerData::combo), 0) << what;
    EXPECT_EQ(f.c.ld(d1, PlayerData::invincible), 0) << what;
    EXPECT_EQ(f.c.ld(p0, CharacterWork::guardflags), 0) << what;
    EXPECT_EQ(f.c.ld(p1, CharacterWork::guardflags), 0) << what;
    const uint32_t mine = f.c.ld(p0, CharacterWork::damageparam), theirs = f.c.ld(p1, CharacterWork::damageparam);
    EXPECT_EQ(f.c.ld(theirs, HitParam::faint), THROW_FAINT) << what;
    EXPECT_EQ(f.c.ld(theirs, HitParam::hosei), -1) << what;
    // The thrower's damage parameters are left as they were.
    EXPECT_EQ(f.c.ld(mine, HitParam::faint), 16) << what;
    EXPECT_EQ(f.c.ld(mine, HitParam::hosei), 3) << what;
  }
}

TEST(Throws, TheBindingRemovesOnlyTheVictimsChainPieces) {
  // Both fighters have the same id, so the only thing separating their pieces is the side.
  throw_set f(5, 5);
  struct Piece {
    uint32_t pool;
    uint32_t i;
    uint16_t idno, actno;
    uint8_t side;
    bool removed;
  } pieces[] = {
      {battle_kit::kEffects, 0, IDNO_CHAIN, 0, 1, true},
      {battle_kit::kEffects, 1, IDNO_CHAIN, 1, 1, false},   // an effect past act 0 stays
      {battle_kit::kEffects, 2, IDNO_CHAIN, 0, 0, false},   // the thrower's own
      {battle_kit::kEffects, 3, 76, 0, 1, false},
      {battle_kit::kObjects, 0, IDNO_CHAIN, 3, 1, true},    // objects go in any act
      {battle_kit::kObjects, 1, IDNO_CHAIN, 0, 0, false},
      {battle_kit::kObjects, 2, 78, 0, 1, false},
  };
  for (const Piece& p : pieces)
    battle_kit::put_kind(f.c, battle_kit::work(p.pool, p.i), p.idno, p.actno, p.side,
                         STATUS_ALIVE | (p.side == 0 ? STATUS_SIDE0 : STATUS_SIDE1));
  PlayerThrowSetSub(f.c, fight::player(0));
  for (const Piece& p : pieces) {
    const uint32_t status = f.c.ld(battle_kit::work(p.pool, p.i), CharacterWork::status);
    // Removal shows as STATUS_DELETE set on the piece.
    EXPECT_EQ((status & STATUS_DELETE) != 0, p.removed)
        << (p.pool == battle_kit::kEffects ? "effect " : "object ") << p.i;
  }
}

TEST(Throws, HeldStateWithAndWithoutTheCamerasFollow) {
  for (bool screen : {true, false}) {
    throw_set f(1, 2);
    const uint32_t w = fight::player(1);
    // Camera flag 0x1 is set in advance, so an ORed screen flag gives 0x81 instead of wiping it.
    f.camera_flags(0x1);
    f.c.st(fight::data(1), PlayerData::jumpflags, uint8_t(0xFF));
    f.c.st(w, CharacterWork::cancelflags, 0x3u);
    const uint32_t before = f.c.ld(w, CharacterWork::status);
    if (screen) SetThrowDamageStatus(f.c, w);
    else SetThrowDamageStatusWithOutScreen(f.c, w);
    EXPECT_EQ(f.c.ld(fight::kScreenWork, ScreenWork::flags), screen ? 0x81 : 0x1);
    EXPECT_EQ(f.c.ld(w, CharacterWork::cancelflags), HELD_CANCEL) << "replaced, not ORed";
    EXPECT_EQ(f.c.ld(w, CharacterWork::status), before | HELD_STATUS);
    // Only bit 0x4 is expected to be cleared, leaving 0xFB.
    EXPECT_EQ(f.c.ld(fight::data(1), PlayerData::jumpflags), 0xFF & ~0x4);
  }
}

TEST(Throws, SetThrowDistStoresTheWord) {
  fight f;
  // A negative, a zero and a large distance all round-trip through the signed read.
  for (int32_t d : {-2500, 0, 123456}) {
    SetThrowDist(f.c, d);
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_ThrowDist)), d);
  }
}

// The damage callback: the hit's damage taken at the guard balance the hit found (the bookkeeping's
// guard loss comes after it), the combo counted, actwork 100 for the throw act, and 1.
TEST(Throws, DamageInterruptDealsTheDamageBeforeTheBookkeeping) {
  throw_set f(1, 2);
  f.plain_damage();
  f.c.st(fight::data(0), PlayerData::enemy, fight::player(1));
  f.c.st(fight::data(1), PlayerData::enemy, fight::player(0));
  const uint32_t w = fight::player(0);
  f.c.st(w, CharacterWork::vital, int16_t(fight::kFullHealth));
  f.c.st(w, CharacterWork::status, STATUS_ALIVE | HELD_STATUS);
  f.c.st(w, CharacterWork::actwork, int16_t(7));
  f.c.st(fight::data(0), PlayerData::combo, uint8_t(2));
  // Guard balance 0 when the hit arrives, so the full 30 is taken before the bookkeeping lowers
  // it.
  f.c.st(fight::data(0), PlayerData::guardpoint, int16_t(0));
  const uint32_t dp = f.c.ld(w, CharacterWork::damageparam);
  // Hosei 20 is what the bookkeeping takes from the guard balance, leaving -20.
  f.c.st(dp, HitParam::hosei, int16_t(20));
  // The record in the work's first hit slot: no presentation, level 1, damage 30.
  const uint32_t record = CharacterWork::hitrec.at(0).in(w);
  f.c.st(record, AttackAttr::animeflags, HIT_NO_PRESENTATION);
  // Level 1 sits in the low half; the damage value 30 sits in the high half.
  f.c.st(record, AttackAttr::animeparam, (30u << 16) | 1u);
  EXPECT_EQ(ThrowDamageInterrupt(f.c, w, record, 0), 1);
  EXPECT_EQ(f.damage_taken(0), 30) << "the full damage: the guard balance was still 0";
  EXPECT_EQ(f.c.ld(w, CharacterWork::vital), fight::kFullHealth - 30);
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::guardpoint), -20) << "the bookkeeping's guard loss by hosei";
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::combo), 3) << "still in a hit: the combo goes on";
  EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 0) << "no reaction act";
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), THROW_STRUCK);
}

}  // namespace throws_test
