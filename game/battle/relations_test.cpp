// Player relations and battle entry, proved on a fight in progress by what the functions answer and
// leave in guest memory.
#include "game/battle/relations.h"

#include <gtest/gtest.h>

#include <string>

#include "game/battle/battle_kit.h"
#include "game/battle/player.h"
#include "game/battle/random.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/relations.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace relations_test {

using battle_kit::fight;

// An object of the pool, owned by a side or by none.
constexpr uint32_t kObject = battle_kit::kObjects;

// In these cases GetOtherPlayer goes by the status bits alone: it answers player 1 when the side-0
// bit is set and player 0 otherwise, even for an object of neither side. GetEnemyPlayer answers
// the player opposite the side byte, and GetFriendPlayer answers the side byte's own player. The
// last case, where bit and byte disagree, is the one that tells the two rules apart.
TEST(Relations, OtherPlayerGoesByTheStatusBitEnemyPlayerByTheSideByte) {
  fight f;
  struct Case {
    const char* what;
    uint32_t status;
    uint8_t side;
    uint32_t other;  // GetOtherPlayer's side
    uint32_t enemy;  // GetEnemyPlayer's side
  } cases[] = {
      {"side 0's object", STATUS_SIDE0, 0, 1, 1},
      {"side 1's object", STATUS_SIDE1, 1, 0, 0},
      {"an object of neither side", 0, 0, 0, 1},
      {"a side-0 bit on a side-1 byte", STATUS_SIDE0, 1, 1, 0},
  };
  for (const Case& k : cases) {
    // The same pool object is rewritten on each pass with the case's side byte and status, always
    // with STATUS_ALIVE added, so no case inherits anything from the one before.
    battle_kit::put_kind(f.c, kObject, 40, 0, k.side, k.status | STATUS_ALIVE);
    EXPECT_EQ(GetOtherPlayer(f.c, kObject), fight::player(k.other)) << k.what;
    EXPECT_EQ(GetEnemyPlayer(f.c, kObject), fight::player(k.enemy)) << k.what;
    EXPECT_EQ(GetFriendPlayer(f.c, kObject), fight::player(k.side)) << k.what;
  }
  // The round start linked each fighter to the other.
  EXPECT_EQ(GetEnemyPlayer(f.c, fight::player(0)), fight::player(1));
  EXPECT_EQ(GetEnemyPlayer(f.c, fight::player(1)), fight::player(0));
  for (uint32_t s = 0; s < 2; ++s) {
    const work_addr w = friend_player(f.c, fight::player(s));
    // enemy_player is checked against the two loads done by hand: first the work's PlayerData
    // address, then that record's enemy field.
    EXPECT_EQ(enemy_player(f.c, w), f.c.ld(f.c.ld(w, CharacterWork::player), PlayerData::enemy)) << s;
    // For side s's friend work, other_player gives the opposite fighter, 1 - s.
    EXPECT_EQ(other_player(f.c, w), fight::player(1 - s)) << s;
  }
}

// The pool walk and the player look-ups give typed addresses: a work's take CharacterWork's fields,
// a PlayerData's take PlayerData's, and the other record's field at either does not compile.
template <class F, class A>
concept loads_at = requires(Core& c, A a, F f) { c.ld(a, f); };
static_assert(std::is_same_v<decltype(pool_work(0, 1)), work_addr>);
static_assert(std::is_same_v<decltype(*pool_works(0, 2).begin()), work_addr>);
static_assert(std::is_same_v<decltype(enemy_player(std::declval<Core&>(), 0)), work_addr>);
// Loads keep their types along a chain: a work's player field gives a player_data_addr, and that
// record's enemy field gives a work_addr again, so the two-step load in the test above
// type-checks.
static_assert(std::is_same_v<decltype(std::declval<Core&>().ld(0u, CharacterWork::player)), player_data_addr>);
static_assert(std::is_same_v<decltype(std::declval<Core&>().ld(0u, PlayerData::enemy)), work_addr>);
static_assert(std::is_same_v<decltype(std::declval<Core&>().ld(0u, CharacterWork::parent)), work_addr>);
static_assert(std::is_same_v<decltype(GameInfo::players.at(0).in(0u)), player_data_addr>);
static_assert(loads_at<decltype(CharacterWork::vital), work_addr> && !loads_at<decltype(PlayerData::jguard), work_addr>);
static_assert(loads_at<decltype(PlayerData::jguard), player_data_addr> && !loads_at<decltype(CharacterWork::vital), player_data_addr>);
// Only typed addresses are checked. A raw uint32_t still accepts either record's field, so the
// check starts only once an address comes from pool_work, a player look-up or a typed load.
static_assert(loads_at<decltype(PlayerData::jguard), uint32_t>, "a plain address still takes any record's field");

TEST(Relations, DistancesAreMeasuredFromTheWorksOwnPlayerByItsFacing) {
  fight f;
  f.place(0, -3000, -500);
  f.place(1, 7000, -2500);
  // Side 0 at x -3000 and side 1 at 7000 give 7000 - (-3000) = 10000; the y values -500 and -2500
  // give 2000.
  EXPECT_EQ(GetPlayerDist(f.c), 10000);
  EXPECT_EQ(GetPlayerDisty(f.c), 2000);
  struct Case {
    uint8_t side;
    uint8_t direction;
    int32_t off;   // GetPlayerDistOff
    int32_t offy;  // GetPlayerDistyOff
  } cases[] = {
      {0, 1, 10000, -2000},   // side 0 faces its opponent on its right
      {0, 0, -10000, -2000},  // and turned away
      {1, 0, 10000, 2000},    // side 1 faces its opponent on its left
      {1, 1, -10000, 2000},
  };
  for (const Case& k : cases) {
    // An object of the side measures from its side's player, not from where it stands.
    battle_kit::put_kind(f.c, kObject, 40, 0, k.side, STATUS_ALIVE);
    // The object is put far from both fighters, at 90000, -90000, so any answer taken from its own
    // position would show up as a different number.
    f.c.st(kObject, CharacterWork::posx, 90000);
    f.c.st(kObject, CharacterWork::posy, -90000);
    f.c.st(kObject, CharacterWork::direction, k.direction);
    // The y offset is the opponent's y minus the own player's, -2500 - (-500) = -2000 for side 0,
    // and it ignores facing. The x offset is the opponent's x minus the own player's, negated for
    // direction 0, so side 1 facing 0 gets -3000 - 7000 = -10000, negated to 10000.
    EXPECT_EQ(GetPlayerDistOff(f.c, kObject), k.off) << int(k.side) << "/" << int(k.direction);
    EXPECT_EQ(GetPlayerDistyOff(f.c, kObject), k.offy) << int(k.side) << "/" << int(k.direction);
    // GetXMove signs the step by the object's own direction byte: +250 for 1 and -250 for 0.
    EXPECT_EQ(GetXMove(f.c, kObject, 250), k.direction ? 250 : -250);
  }
  // With the players swapped over, the facing toward the opponent still measures positive.
  f.place(0, 7000);
  f.place(1, -3000);
  f.face(0, 0);
  // Side 0 is now at 7000 with its opponent at -3000, facing 0: -3000 - 7000 = -10000, negated for
  // direction 0, gives 10000.
  EXPECT_EQ(GetPlayerDistOff(f.c, fight::player(0)), 10000);
}

TEST(Relations, CenterXIsHowFarBeyondTheMiddleBand) {
  fight f;
  // Inside the band, -46000 to 46000 inclusive, the answer is 0. Outside it the answer is the
  // overshoot with its sign turned, so 50000 gives 46000 - 50000 = -4000 and 74000 gives -28000.
  const std::pair<int32_t, int32_t> cases[] = {{-50000, 4000}, {-46000, 0}, {-45999, 0}, {0, 0},
                                               {45999, 0},     {46000, 0},  {50000, -4000}, {74000, -28000}};
  for (auto [x, want] : cases) {
    f.place(0, x);
    EXPECT_EQ(GetCenterX(f.c, fight::player(0)), want) << x;
  }
}

TEST(Relations, AnglesTurnWithTheFacingAndDistancesAreSingles) {
  fight f;
  struct Case {
    int32_t dx, dy;
    uint32_t facing_left;   // direction 0
    uint32_t facing_right;  // direction 1: the angle negated
  } cases[] = {
      {100, 0, 16384, 49152}, {-100, 0, 49152, 16384}, {0, 100, 0, 0}, {0, -100, 32768, 32768},
  };
  // A half turn is 32768 here, so +x facing left is the quarter turn 16384, and its negation wraps
  // to 65536 - 16384 = 49152. The two y-axis angles, 0 and 32768, are their own negatives and so
  // do not change with facing.
  for (const Case& k : cases) {
    f.face(0, 0);
    EXPECT_EQ(GetAngle_xy(f.c, fight::player(0), k.dx, k.dy), k.facing_left) << k.dx << "," << k.dy;
    f.face(0, 1);
    EXPECT_EQ(GetAngle_xy(f.c, fight::player(0), k.dx, k.dy), k.facing_right) << k.dx << "," << k.dy;
  }
  EXPECT_EQ(G_GetDist(f.c, ee_f32{0x40400000}, ee_f32{0xC0800000}).bits, 0x40A00000u) << "3, -4: 5";
  // Both arguments zero give the bits of +0.0.
  EXPECT_EQ(G_GetDist(f.c, ee_f32{0}, ee_f32{0}).bits, 0u);
}

TEST(Relations, AChildGoesToItsParentsCentre) {
  fight f;  // side 1 plays character 2
  // The centre height table is indexed by character id, so byte 2 is side 1's.
  f.c.st_u8(core_addr(f.c, brc_sym_CenterHeights) + 2, 75);
  f.place(1, 12345, -600);
  battle_kit::put_kind(f.c, kObject, 40, 0, 1, STATUS_ALIVE);
  LinkParentCenter(f.c, kObject, fight::player(1));
  EXPECT_EQ(f.c.ld(kObject, CharacterWork::posx), 12345);
  // The child takes the parent's x as it is and rises by the height byte times 100: -600 - 75 *
  // 100 = -8100.
  EXPECT_EQ(f.c.ld(kObject, CharacterWork::posy), -600 - 7500);
}

TEST(Relations, ChaseWhileEitherPlayerHomes) {
  fight f;
  EXPECT_EQ(IsChase(f.c), 0);
  for (uint32_t s = 0; s < 2; ++s) {
    f.c.st(fight::data(s), PlayerData::chase, -5);
    // A negative chase value does not count as homing. Each side is set back to 0 after its turn,
    // so only one side homes at a time, and either side alone gives 1.
    EXPECT_EQ(IsChase(f.c), 0) << s;
    f.c.st(fight::data(s), PlayerData::chase, 1);
    EXPECT_EQ(IsChase(f.c), 1) << s;
    f.c.st(fight::data(s), PlayerData::chase, 0);
  }
}

TEST(Relations, BattleEndNeedsAnEndBitNoHitAndNoKeyHook) {
  fight f;
  struct Case {
    const char* what;
    uint8_t damageflag;
    uint32_t status;
    int32_t key_hook;
    int32_t end;
  } cases[] = {
      {"decided", 0, 0x10000, 0, 1},
      {"lost", 0, 0x40000, 0, 1},
      {"over", 0, 0x40000000, 0, 1},
      {"no end bit", 0, 0xBFFAFFFF, 0, 0},
      {"struck this field", 1, 0x10000, 0, 0},
      {"a key hook", 0, 0x40000, 1, 0},
  };
  for (const Case& k : cases) {
    f.c.st(fight::player(1), CharacterWork::damageflag, k.damageflag);
    f.c.st(fight::player(1), CharacterWork::status, k.status);
    f.c.st(fight::data(1), PlayerData::key_hook, k.key_hook);
    // Each of the three end cases sets a single bit, and the no-end case sets every bit except
    // those three, so no other status bit ends the battle. A nonzero damage flag or key hook
    // blocks the end even when an end bit is set.
    EXPECT_EQ(IsBattleEnd(f.c, fight::player(1)), k.end) << k.what;
  }
}

TEST(Relations, EntryOrderByTheTablesPairs) {
  fight f(4, 9);  // side 0 plays 4, side 1 plays 9
  const uint32_t pairs = core_addr(f.c, brc_sym_EntryPairs);
  // With the pair table left as the fight set it up, the answer is 0.
  EXPECT_EQ(GetEntryOrder(f.c), 0);
  f.c.st(EntryPairs::pair.at(5).in(pairs), EntryPair::side.at(0), int8_t(9));
  f.c.st(EntryPairs::pair.at(5).in(pairs), EntryPair::side.at(1), int8_t(4));
  // Pair 5 holding 9 then 4 has the fighters' characters in reverse side order and does not count.
  // Only side 0's 4 in slot 0 with side 1's 9 in slot 1 gives 1.
  EXPECT_EQ(GetEntryOrder(f.c), 0) << "the pair is ordered";
  f.c.st(EntryPairs::pair.at(5).in(pairs), EntryPair::side.at(0), int8_t(4));
  f.c.st(EntryPairs::pair.at(5).in(pairs), EntryPair::side.at(1), int8_t(9));
  EXPECT_EQ(GetEntryOrder(f.c), 1) << "the last pair";
}

TEST(Relations, TheLoseActIsRequestedOnlyWhenNoneIsPending) {
  fight f(3, 5);
  // The lose act table is indexed by character, so entry 5 belongs to side 1 in this fight.
  f.c.st(core_addr(f.c, brc_sym_LoseActs), LoseActs::act.at(5), uint16_t(0x123));
  const uint32_t w = fight::player(1);
  struct Case {
    const char* what;
    uint32_t status;
    int32_t nextact;
    int32_t result;
    int32_t nextact_after;
  } cases[] = {
      {"lost, nothing pending", 0x40000, -1, 0x123, 0x123},
      {"lost, an act pending", 0x40000, 7, 0x123, 7},
      {"lost and decided", 0x50000, -1, 0, -1},
      {"not lost", 0x10000, -1, 0, -1},
  };
  for (const Case& k : cases) {
    f.c.st(w, CharacterWork::status, k.status);
    f.c.st(w, CharacterWork::nextact, k.nextact);
    // LoseActionSet answers the table's act whenever the lost bit is set without the decided one,
    // but it writes the act to nextact only when nothing is pending (-1). The 0x50000 case has
    // both bits, answers 0 and leaves nextact alone.
    EXPECT_EQ(LoseActionSet(f.c, w), k.result) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.nextact_after) << k.what;
  }
}

TEST(Relations, ThrowProofByEachStatusBitOrTheThrowGuard) {
  fight f;
  const uint32_t w = fight::player(0);
  for (uint32_t bit = 0; bit < 32; ++bit) {
    f.c.st(w, CharacterWork::status, 1u << bit);
    // Each of the 32 bits is tried alone, and the answer is 1 exactly for the bits set in the mask
    // 0x808330.
    EXPECT_EQ(EnemyThrowCheck(f.c, w), (0x808330u >> bit) & 1) << "bit " << bit;
  }
  f.c.st(w, CharacterWork::status, ~0x808330u);
  // With every bit outside that mask set at once, the answer is still 0.
  EXPECT_EQ(EnemyThrowCheck(f.c, w), 0);
  f.c.st(fight::data(0), PlayerData::throwguard, int16_t(1));
  // A nonzero throw guard in the player's record gives 1 whatever the status.
  EXPECT_EQ(EnemyThrowCheck(f.c, w), 1);
  EnemyThrowResDisp(f.c, w);  // registered for the act tables; it does nothing
}

// Entering a fighter: its character, entry and palette bytes, and the entry variant, drawn again only
// when it repeats the other side's on the same character.
TEST(Relations, EntryVariantsOfOneCharacterDiffer) {
  fight f;
  const uint32_t g = brc_sym_g_info;
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  uint32_t second_draws = 0;
  // 60 seeds times 3 variants for side 0 times 2 characters for side 0 make 360 entries; 6 is the
  // character side 1 enters and 7 is one it does not.
  for (uint32_t start = 0; start < 60; ++start) {
    for (int32_t other_variant = 0; other_variant < 3; ++other_variant) {
      for (int16_t other_character : {int16_t(6), int16_t(7)}) {
        f.c.st(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), other_character);
        f.c.st(g, GameInfo::voice.at(0), uint8_t(other_variant));
        // The draws from this seed, taken on the side and the seed put back.
        f.c.st_u32(seed, start * 7919);
        const int32_t first = Random(f.c);
        const uint32_t after_one = f.c.ld_u32(seed);
        Random(f.c);
        const uint32_t after_two = f.c.ld_u32(seed);
        f.c.st_u32(seed, start * 7919);
        // Side 1 enters character 6 with side state 3 and flag 0.
        EntrySelectCharacter(f.c, 1, 6, 3, 0);
        const int32_t variant = f.c.ld(g, GameInfo::voice.at(1));
        // A repeat means side 0 plays the same character 6 and the first draw's variant, first %
        // 3, equals side 0's own. The seed check below tells whether a second draw was taken by
        // comparing against the seed after one draw and after two.
        const bool repeat = other_character == 6 && first % 3 == other_variant;
        EXPECT_EQ(f.c.ld_u32(seed), repeat ? after_two : after_one) << start << " " << other_variant;
        if (!repeat) {
          // Without a repeat, the first draw's variant stands. After a repeat, only the new
          // variant's difference from side 0's and its range are checked.
          EXPECT_EQ(variant, first % 3);
        }
        if (other_character == 6) {
          EXPECT_NE(variant, other_variant) << start;
        }
        EXPECT_LE(variant, 2);
        second_draws += repeat;
      }
    }
  }
  // More than 20 of the 360 entries must take the second draw, so the redraw path is actually
  // exercised.
  EXPECT_GT(second_draws, 20u) << "the table reaches the repeat";
}

TEST(Relations, EnteringMarksTheSidesCharacterPaletteAndChange) {
  struct Case {
    const char* what;
    int8_t previous;
    int32_t flag;
    uint8_t changed;
    uint8_t entered;  // the entered character and entry mark, with flag 0
  } cases[] = {
      {"first entry", 0, 0, 0, 1},
      {"the same character again", 12, 0, 0, 1},
      {"another character", 5, 0, 1, 1},
      {"another character, not entered", 5, 1, 1, 0},
  };
  for (const Case& k : cases) {
    // A fresh fight for each case keeps one case's marks out of the next.
    fight f;
    const uint32_t g = brc_sym_g_info;
    // The change mark compares against side 1's previous half_06 byte: in these cases 0 and 12
    // give no change and 5 gives one.
    f.c.st(brc_sym_sc, SystemControl::half_06.at(1), k.previous);
    f.c.st(brc_sym_sc, SystemControl::half_06.at(0), int8_t(3));  // side 0's does not count
    // The fourth argument lands in side_state. The last argument, when 1, leaves over_mark and
    // byte_34 unset, while the character and the change mark are still written.
    EntrySelectCharacter(f.c, 1, 12, 4, k.flag);
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)), 12) << k.what;
    EXPECT_EQ(f.c.ld(g, GameInfo::side_state.at(1)), 4u) << k.what;
    EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::half_0a.at(1)), k.changed) << k.what;
    EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::half_0a.at(0)), 0u) << k.what;
    EXPECT_EQ(f.c.ld(g, GameInfo::over_mark.at(1)), k.entered ? 12u : 0u) << k.what;
    EXPECT_EQ(f.c.ld(g, GameInfo::byte_34.at(1)), k.entered) << k.what;
    EXPECT_EQ(f.c.ld(g, GameInfo::over_mark.at(0)), 0u) << k.what;
  }
  fight f;
  // Any side other than 0 or 1 traps with this message.
  EXPECT_EQ(brc_test::trap_what([&] { EntrySelectCharacter(f.c, 2, 1, 0, 0); }),
            "EntrySelectCharacter: side 2 is neither 0 nor 1");
}

}  // namespace relations_test
