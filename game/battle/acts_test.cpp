// Act control, proved by the words it leaves in the records, the player records, the seed and the
// story record.
#include "game/battle/acts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/buttons.h"
#include "game/battle/cpu.h"
#include "game/battle/key_data.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/keys.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/play_param.h"
#include "game/modes/replay.h"
#include "game/records/rows/info.h"
#include "game/records/rows/replay.h"
#include "game/modes/survival.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "testing/boot_image.h"

namespace acts_test {

using battle_kit::work;

// Fixture for the act tests: each test gets a fresh test core with the battle rows, draw state and
// pools placed, and two player records built on top, so cases within one test share state only
// through what they write themselves.
class Acts : public ::testing::Test {
 protected:
  // Both players are zeroed together with their player data, then given what act control reads:
  // idno 3 and 5, side, alive and side status, facing, a link to their player data, and no pending
  // requests.
  void SetUp() override {
    battle_kit::place_rows(t);
    draw_kit::prepare(c);
    battle_kit::place_pools(c);
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t w = player(s);
      // Zeroing the whole record and player block means any field a case does not set starts at 0,
      // so an expected value of 0 in a case really is what the call left.
      c.fill(w, 0, CharacterWork::bytes);
      c.fill(pd(s), 0, PlayerData::bytes);
      // Both idnos are below 32, so both players take the fighter base 180; the entry tests also
      // rely on player(1)'s idno 5 being read as player(0)'s opponent.
      c.st(w, CharacterWork::idno, uint16_t(s == 0 ? 3 : 5));
      c.st(w, CharacterWork::side, uint8_t(s));
      c.st(w, CharacterWork::status, STATUS_ALIVE | (s == 0 ? STATUS_SIDE0 : STATUS_SIDE1));
      c.st(w, CharacterWork::direction, uint8_t(s == 0 ? 1 : 0));
      c.st(w, CharacterWork::player, pd(s));
      // -1 marks an empty request slot: SetActNoNext and the End/Land tests only write into
      // nextact while it holds -1, so without this the first request of a test would be dropped.
      c.st(w, CharacterWork::nextact, -1);
      c.st(w, CharacterWork::landact, -1);
    }
  }
  // Record s of the players pool; s is 0 or 1.
  static uint32_t player(uint32_t s) { return work(battle_kit::kPlayers, s); }
  // The player data block of side s, which lives inside g_info rather than next to the record.
  static uint32_t pd(uint32_t s) { return GameInfo::players.at(s).in(brc_sym_g_info); }
  // The entry and FA tests compare the seed before and after to tell a draw from no draw: each
  // draw steps it once, as seed * 5497 + 32681.
  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  void set_seed(uint32_t v) { c.st_u32(core_addr(c, brc_sym_RandomSeed), v); }
  void set_mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }

  // `t` is declared before `c` so it is built first and `c` can bind to its core; swapping the two
  // would bind the reference to an unconstructed member.
  brc_test::test_core t;
  Core& c = t.c;
};

// Bases by idno: below 32 180, 32..96 160, 97..125 135, 126 and above 260; side 1's records add 7.
TEST_F(Acts, SetPriorityAddsTheKindsBaseUnlessThePriorityIsAbsolute) {
  // One priority case: the record's idno, status and drawflags, the value passed, and the priority
  // expected.
  struct Case {
    uint16_t idno;
    uint32_t status;
    uint32_t drawflags;
    int32_t value;
    int16_t priority;
  };
  // Worked: {1, 4, 0, -3} gives 180 + 7 - 3 = 184, since status 4 marks side 1; {32, 2, 0, 5}
  // gives 160 + 5 = 165, as status 2 adds no step; {97, 4, 0, -200} gives 135 + 7 - 200 = -58;
  // drawflags bit 2 makes the value absolute, so {32, 4, 2, -3} stores -3.
  const Case cases[] = {
      {31, 1, 0, 0, 180},  {32, 1, 0, 0, 160},   {96, 1, 0, 0, 160},  {97, 1, 0, 0, 135},
      {125, 1, 0, 0, 135}, {126, 1, 0, 0, 260},  {300, 1, 0, 0, 260}, {32, 1 | 4, 0, 0, 167},
      {1, 4, 0, -3, 184},  {32, 2, 0, 5, 165},   {32, 4, 2, -3, -3},  {126, 0, 2 | 1, 40, 40},
      {97, 4, 0, -200, -58},
  };
  // Filling the record with 0xA5 before each case shows any byte the call writes beyond priority
  // and shadowpriority.
  const uint32_t w = work(battle_kit::kObjects, 3);
  for (const Case& k : cases) {
    c.fill(w, 0xA5, CharacterWork::bytes);
    c.st(w, CharacterWork::idno, k.idno);
    c.st(w, CharacterWork::status, k.status);
    c.st(w, CharacterWork::drawflags, k.drawflags);
    SetPriority(c, w, k.value);
    EXPECT_EQ(c.ld(w, CharacterWork::priority), k.priority) << k.idno << " " << k.status << " " << k.value;
    // The shadow layer is always written two below the priority, absolute or not.
    EXPECT_EQ(c.ld(w, CharacterWork::shadowpriority), int16_t(k.priority - 2)) << k.idno;
    EXPECT_EQ(c.ld_u8(w + 164), 0xA5) << "nothing beyond the two";
  }
}

// `which` picks the layers: 0 writes neither, 1 the priority, 2 the shadow alone (without the step
// of 2), 3 both, with the shadow two below.
TEST_F(Acts, SetPriorityMainWritesTheLayersItIsAskedFor) {
  struct Case {
    int32_t which;
    int16_t priority, shadow;
  };
  // A side-1 object (base 167) given 10: 177 for the first layer, 175 for the second after it, 177
  // for the second alone.
  const Case cases[] = {{0, 1, 2}, {1, 177, 2}, {2, 1, 177}, {3, 177, 175}};
  // Reset each case to priority 1 and shadow 2, so a layer left alone shows 1 or 2.
  const uint32_t w = work(battle_kit::kObjects, 0);
  for (const Case& k : cases) {
    c.st(w, CharacterWork::idno, uint16_t(40));
    c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_SIDE1);
    c.st(w, CharacterWork::priority, int16_t(1));
    c.st(w, CharacterWork::shadowpriority, int16_t(2));
    SetPriorityMain(c, w, 10, k.which);
    EXPECT_EQ(c.ld(w, CharacterWork::priority), k.priority) << k.which;
    EXPECT_EQ(c.ld(w, CharacterWork::shadowpriority), k.shadow) << k.which;
  }
}

// SetBgObj only ORs 0x800 into drawflags: bit 31 and bit 0 survive, and a second call changes
// nothing.
TEST_F(Acts, SetBgObjSetsOnlyTheStageObjectBit) {
  const uint32_t w = work(battle_kit::kObjects, 0);
  c.st(w, CharacterWork::drawflags, 0x80000001u);
  SetBgObj(c, w);
  EXPECT_EQ(c.ld(w, CharacterWork::drawflags), 0x80000801u);
  SetBgObj(c, w);
  EXPECT_EQ(c.ld(w, CharacterWork::drawflags), 0x80000801u);
}

// A crouching player in the middle of things enters each kind of act: the neutral acts reset the
// movement state, every act clears the last act's callbacks.
TEST_F(Acts, SetActNoEntersThePlayersCommonActs) {
  // One common-act case: the act word, SetActNo's result, and the status, cancel, drawflags and
  // player-data words expected after it.
  struct Case {
    int32_t act;
    int32_t result;
    uint32_t status, cancel, drawflags;
    int16_t moveflags, downtime;
    int32_t chase;
    uint8_t jumpflags;
    int16_t stateflags;
  };
  // Neutral acts 0, 1, 5, 7, 10 and 21 reset moveflags to 4, downtime to -1 and chase to 0 and
  // leave jumpflags 0x04; acts 24 and 11 keep 7, 5 and 9 and leave 0x06. Cancel flags come out
  // 0x101 for act 0, 0x108 for act 1, 0x8100 for the other neutral acts, and the old 0x8000 for 24
  // and 11; only an ACT_ENTRY word returns 1.
  const Case cases[] = {
      // Act 0: cancel 1 then | 0x100; crouch, 0x100 and half damage go; stateflags lose bits 0, 1, 12, 13.
      {0, 0, 0xB, 0x101, 0x200, 4, -1, 0, 0x04, 0},
      {1, 0, 0x40B, 0x108, 0x200, 4, -1, 0, 0x04, 0},
      // In the air bit 0 of stateflags stays.
      {7, 0, 0x1B, 0x8100, 0x200, 4, -1, 0, 0x04, 1},
      {10, 0, 0x1B, 0x8100, 0x200, 4, -1, 0, 0x04, 1},
      {5, 0, 0x40B, 0x8100, 0x200, 4, -1, 0, 0x04, 0},
      {21, 0, 0x40B, 0x8100, 0x200, 4, -1, 0, 0x04, 0},
      // Not a neutral act: only what every act clears.
      {24, 0, 0x200050B, 0x8000, 0x3200, 7, 5, 9, 0x06, 0},
      {11, 0, 0x200050B, 0x8000, 0x3200, 7, 5, 9, 0x06, 0},
      {ACT_ENTRY | 0, 1, 0xB, 0xC05F, 0x200, 4, -1, 0, 0x04, 0},
  };
  // Player 0: idno 3 on side 0, so the priority after each change is 180 and the shadow 178.
  const uint32_t w = player(0), p = pd(0);
  for (const Case& k : cases) {
    // Every case starts from the same crowded status, so the expected status shows exactly which
    // bits each act drops or keeps.
    c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_SIDE0 | STATUS_CROUCH | 0x100u | STATUS_HALF_DAMAGE |
                                       STATUS_NO_ATTACK | STATUS_WIN | STATUS_GUARDING);
    c.st(w, CharacterWork::cancelflags, 0x8000u);
    c.st(w, CharacterWork::drawflags, DRAW_WIN_BITS | DRAW_CAUGHT | DRAW_FADE_COLOUR);
    c.st(w, CharacterWork::angle, int16_t(30));
    c.st(w, CharacterWork::xspeed, 500);
    c.st(w, CharacterWork::actvalue2, 77);
    c.st(w, CharacterWork::acttime, int16_t(12));
    c.st(w, CharacterWork::actno, uint16_t(99));
    // The animation state keeps its old bits and gains ANIME_NEW_ACT, which the expectation below
    // checks.
    c.st(w, CharacterWork::animestate, uint16_t(ANIME_LAST_FRAME));
    // Pending requests 40 and 41 must both come back as -1: an act change drops any request made
    // before it.
    c.st(w, CharacterWork::nextact, 40);
    c.st(w, CharacterWork::landact, 41);
    c.st(p, PlayerData::moveflags, int16_t(7));
    c.st(p, PlayerData::downtime, int16_t(5));
    c.st(p, PlayerData::chase, 9);
    c.st(p, PlayerData::jumpflags, uint8_t(0x16));
    c.st(p, PlayerData::stateflags, int16_t(0x3003));
    // All six player callbacks are set nonzero so the check below can show that every act change
    // clears each one.
    for (auto f : {PlayerData::ex_check, PlayerData::hitcallback, PlayerData::on_guard, PlayerData::damagecallback,
                   PlayerData::landcallback, PlayerData::interruptcallback})
      c.st(p, f, 0x111u);
    c.st(p, PlayerData::chainmask2, 0x222);
    EXPECT_EQ(SetActNo(c, w, k.act), k.result) << k.act;
    // actword keeps the whole word with its option bits, while actno keeps only the low 16 bits.
    EXPECT_EQ(c.ld(w, CharacterWork::actword), k.act);
    EXPECT_EQ(c.ld(w, CharacterWork::actno), uint16_t(k.act & 0xFFFF));
    EXPECT_EQ(c.ld(w, CharacterWork::status), k.status) << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::cancelflags), k.cancel) << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::drawflags), k.drawflags) << k.act;
    EXPECT_EQ(c.ld(p, PlayerData::moveflags), k.moveflags) << k.act;
    EXPECT_EQ(c.ld(p, PlayerData::downtime), k.downtime) << k.act;
    EXPECT_EQ(c.ld(p, PlayerData::chase), k.chase) << k.act;
    EXPECT_EQ(c.ld(p, PlayerData::jumpflags), k.jumpflags) << k.act;
    EXPECT_EQ(c.ld(p, PlayerData::stateflags), k.stateflags) << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::acttime), 0);
    EXPECT_EQ(c.ld(w, CharacterWork::animestate), ANIME_LAST_FRAME | ANIME_NEW_ACT);
    EXPECT_EQ(c.ld(w, CharacterWork::angle), 0);
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed), 0);
    EXPECT_EQ(c.ld(w, CharacterWork::actvalue2), 0);
    EXPECT_EQ(c.ld(w, CharacterWork::priority), 180);
    EXPECT_EQ(c.ld(w, CharacterWork::shadowpriority), 178);
    EXPECT_EQ(c.ld(w, CharacterWork::nextact), -1);
    EXPECT_EQ(c.ld(w, CharacterWork::landact), -1);
    EXPECT_EQ(c.ld(p, PlayerData::chainmask2), 0);
    for (auto f : {PlayerData::ex_check, PlayerData::hitcallback, PlayerData::on_guard, PlayerData::damagecallback,
                   PlayerData::landcallback, PlayerData::interruptcallback})
      EXPECT_EQ(c.ld(p, f), 0u) << k.act << " at " << f.off;
  }
}

// The option bits, each on act 24 of a player standing in a damage state and guarding.
TEST_F(Acts, SetActNoOptionBitsKeepWhatTheyName) {
  // One option-bit case: the act word and the status, attack, guard, priority, speed and facing
  // words expected.
  struct Case {
    int32_t act;
    uint32_t status, attackflags;
    uint16_t guardflags;
    int16_t priority;
    int32_t xspeed, actvalue2;
    uint8_t direction;
  };
  // Traced: ACT_KEEP_DAMAGED leaves 0x2B instead of 0xB; ACT_ATTACK_2000 sets attackflags to
  // 0x2000 instead of 0; ACT_KEEP_ATTACK keeps 0x30 and guardflags 0x1C08, which otherwise drop to
  // 0x0008; ACT_KEEP_PRIORITY leaves 55 and 53; ACT_KEEP_XSPEED keeps xspeed 500 and actvalue2 77,
  // and with ACT_TURN the facing goes 1 to 0 and the speed becomes -500.
  const Case cases[] = {
      {24, 0xB, 0, 0x0008, 180, 0, 0, 1},
      {24 | 0x20000, 0xB, 0, 0x0008, 180, 0, 0, 1},  // bit 17 only rides along in actword
      {24 | ACT_KEEP_DAMAGED, 0x2B, 0, 0x0008, 180, 0, 0, 1},
      {24 | ACT_KEEP_STATUS_200, 0x20B, 0, 0x0008, 180, 0, 0, 1},
      {24 | ACT_ATTACK_2000, 0xB, 0x2000, 0x0008, 180, 0, 0, 1},
      {24 | ACT_KEEP_ATTACK, 0xB, 0x30, 0x1C08, 180, 0, 0, 1},
      {24 | ACT_KEEP_PRIORITY, 0xB, 0, 0x0008, 55, 0, 0, 1},
      {24 | ACT_KEEP_XSPEED, 0xB, 0, 0x0008, 180, 500, 77, 1},
      {24 | ACT_KEEP_XSPEED | ACT_TURN, 0xB, 0, 0x0008, 180, -500, 77, 0},
      {24 | ACT_TURN, 0xB, 0, 0x0008, 180, 0, 0, 0},
  };
  const uint32_t w = player(0);
  for (const Case& k : cases) {
    // Restored each case because each SetActNo rewrites these fields.
    c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_SIDE0 | STATUS_DAMAGED | STATUS_GUARDING);
    c.st(w, CharacterWork::attackflags, 0x30u);
    c.st(w, CharacterWork::guardflags, uint16_t(0x1C08));
    c.st(w, CharacterWork::priority, int16_t(55));
    c.st(w, CharacterWork::shadowpriority, int16_t(53));
    c.st(w, CharacterWork::xspeed, 500);
    c.st(w, CharacterWork::actvalue2, 77);
    c.st(w, CharacterWork::direction, uint8_t(1));
    EXPECT_EQ(SetActNo(c, w, k.act), 0) << std::hex << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::status), k.status) << std::hex << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::attackflags), k.attackflags) << std::hex << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::guardflags), k.guardflags) << std::hex << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::priority), k.priority) << std::hex << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::shadowpriority), int16_t(k.priority - 2)) << std::hex << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed), k.xspeed) << std::hex << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::actvalue2), k.actvalue2) << std::hex << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::direction), k.direction) << std::hex << k.act;
  }
}

// With ACT_NO_RESTART and the same act number, only actword may change: every other byte of the
// record and of the player data must match the snapshot, and the result is 0 even with
// ACT_PLAYER_ATTACK set.
TEST_F(Acts, SetActNoDoesNotRestartTheSameActWithBit20) {
  const uint32_t w = player(0);
  c.st(w, CharacterWork::actno, uint16_t(24));
  c.st(w, CharacterWork::acttime, int16_t(9));
  c.st(w, CharacterWork::xspeed, 300);
  c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_SIDE0 | STATUS_WIN);
  // Snapshots of the record and its player data, taken before the call and compared byte by byte
  // after it.
  const std::vector<uint8_t> record = battle_kit::bytes(c, w, CharacterWork::bytes);
  const std::vector<uint8_t> pdata = battle_kit::bytes(c, pd(0), PlayerData::bytes);
  EXPECT_EQ(SetActNo(c, w, ACT_NO_RESTART | ACT_PLAYER_ATTACK | 24), 0);
  // The expected record is the snapshot with only the four actword bytes overwritten by the new
  // word.
  std::vector<uint8_t> want = record;
  const int32_t word = ACT_NO_RESTART | ACT_PLAYER_ATTACK | 24;
  std::memcpy(want.data() + CharacterWork::actword.off, &word, 4);
  // `differ` lists the offsets where the two byte vectors disagree; an empty list means the call
  // wrote actword alone.
  EXPECT_EQ(battle_kit::differ(battle_kit::bytes(c, w, CharacterWork::bytes), want), std::vector<uint32_t>{});
  EXPECT_EQ(battle_kit::bytes(c, pd(0), PlayerData::bytes), pdata);
  // Another act goes through.
  EXPECT_EQ(SetActNo(c, w, ACT_NO_RESTART | 25), 0);
  // Act 25 is not the current act, so the restart happens: acttime and xspeed are both reset to 0.
  EXPECT_EQ(c.ld(w, CharacterWork::actno), 25);
  EXPECT_EQ(c.ld(w, CharacterWork::acttime), 0);
  EXPECT_EQ(c.ld(w, CharacterWork::xspeed), 0);
}

// An attack act cuts the speed carried on the floor by the inertia level: 1-4 to an eighth, 5-9 to a
// half, 10 and above kept; in the air nothing.
TEST_F(Acts, AnAttackActCutsTheCarriedSpeedByItsLevel) {
  // One inertia case: the player's inertia level, whether it is in the air, and the carried speed
  // expected after an attack act.
  struct Case {
    uint8_t level;
    bool airborne;
    int32_t inertia;
  };
  // Worked from -100: level 1 to 4 gives -100 / 8 = -12.5, kept as -12, so the cut rounds toward
  // zero; level 5 to 9 gives -50; level 0, 10 and above, and any level in the air leave -100.
  const Case cases[] = {{0, false, -100}, {1, false, -12}, {4, false, -12}, {5, false, -50},
                        {9, false, -50},  {10, false, -100}, {200, false, -100}, {3, true, -100}};
  const uint32_t w = player(0), p = pd(0);
  for (const Case& k : cases) {
    c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_SIDE0 | (k.airborne ? STATUS_AIRBORNE : 0u));
    c.st(p, PlayerData::inertia, -100);
    c.st(p, PlayerData::inertialevel, k.level);
    // An act word with ACT_PLAYER_ATTACK makes SetActNo return 1.
    EXPECT_EQ(SetActNo(c, w, ACT_PLAYER_ATTACK | 24), 1);
    EXPECT_EQ(c.ld(p, PlayerData::inertia), k.inertia) << int(k.level) << " " << k.airborne;
  }
}

// Cases: a computer player on either side gets 0x4 ORed into its own side's CpuState status (0x10
// to 0x14) and has airkeep cut to 60 (90 to 60, while 30 stays 30); a human of character kind 1
// keeps 90, one of kind 2 is cut to 60. Attack acts clear bit 1 of jumpflags (0x7 to 0x5) and zero
// atkwindow.
TEST_F(Acts, AnAttackActMarksTheComputerAndLimitsTheAirHang) {
  struct Case {
    uint32_t side;
    uint8_t cpu, kind, airkeep;
    int32_t act;
    uint8_t airkeep_after;
    uint32_t cpu_status[2];
    uint32_t drawflags;
  };
  const Case cases[] = {
      {0, 1, 0, 90, ACT_PLAYER_ATTACK | 30, 60, {0x14, 0x10}, 0x1},
      {1, 1, 0, 30, ACT_PLAYER_ATTACK | 30, 30, {0x10, 0x14}, 0x1},
      {0, 0, 1, 90, ACT_PLAYER_ATTACK | 30, 90, {0x10, 0x10}, 0x1},
      {1, 0, 2, 90, ACT_PLAYER_ATTACK | ACT_FADE_COLOUR | 30, 60, {0x10, 0x10}, 0x201},
      // Bit 25 without 19 only clears the hang.
      {0, 1, 0, 90, ACT_SUPER | 30, 0, {0x10, 0x10}, 0x201},
  };
  // The two CpuState records sit back to back: side 1's starts CpuState::bytes after side 0's.
  const uint32_t cpu = core_addr(c, brc_sym_CpuState);
  for (const Case& k : cases) {
    const uint32_t w = player(k.side), p = pd(k.side);
    c.st(cpu, CpuState::status, 0x10u);
    c.st(cpu + CpuState::bytes, CpuState::status, 0x10u);
    // Character kind is read per side from userinfo, which is why kind 2 cuts the hang and kind 1
    // does not.
    c.st_u8(UserInfo::character_kind.at(k.side).in(brc_sym_userinfo), k.kind);
    c.st(p, PlayerData::cpu, k.cpu);
    c.st(p, PlayerData::airkeep, k.airkeep);
    c.st(p, PlayerData::jumpflags, uint8_t(0x7));
    c.st(p, PlayerData::atkwindow, int8_t(5));
    c.st(w, CharacterWork::drawflags, DRAW_FADE_COLOUR | DRAW_SCREEN);
    SetActNo(c, w, k.act);
    EXPECT_EQ(c.ld(p, PlayerData::airkeep), k.airkeep_after) << k.side << " " << int(k.kind);
    EXPECT_EQ(c.ld(cpu, CpuState::status), k.cpu_status[0]) << k.side;
    EXPECT_EQ(c.ld(cpu + CpuState::bytes, CpuState::status), k.cpu_status[1]) << k.side;
    EXPECT_EQ(c.ld(w, CharacterWork::drawflags), k.drawflags) << k.side;
    const bool attack = (k.act & ACT_PLAYER_ATTACK) != 0;
    EXPECT_EQ(c.ld(p, PlayerData::jumpflags), attack ? 0x5 : 0x7);
    EXPECT_EQ(c.ld(p, PlayerData::atkwindow), attack ? 0 : 5);
  }
}

// Bits 25 and 26 stand the player up and turn it to the opponent's player (side 0's records look at
// side 1's player and the rest at side 0's), unless it is in the air or level.
TEST_F(Acts, ASuperTurnsThePlayerToFaceTheOpponent) {
  // One super-turn case: the side, both players' x positions, the air bit, the act word and the
  // facing expected.
  struct Case {
    uint32_t side;
    int32_t x, other_x;
    bool airborne;
    int32_t act;
    uint8_t direction;
  };
  // Traced: side 0 at 1000 with the other at 5000 faces 1 and with it at -3000 faces 0; equal
  // positions or being airborne leave the marker 2. Side 1 reads player(0)'s x, so at 9000 against
  // 5000 it faces 0. Only the super bits clear both crouch bits and zero chase (12 to 0).
  const Case cases[] = {
      {0, 1000, 5000, false, ACT_SUPER | 30, 1},     {0, 1000, -3000, false, ACT_SUPER | 30, 0},
      {0, 1000, 1000, false, ACT_SUPER_TOO | 30, 2}, {0, 1000, -3000, true, ACT_SUPER | 30, 2},
      {1, 1000, 5000, false, ACT_SUPER_TOO | 30, 1}, {1, 9000, 5000, false, ACT_SUPER | 30, 0},
      {0, 1000, -3000, false, 30, 2},
  };
  for (const Case& k : cases) {
    // `other` is the opposing player record, whose posx the turn reads.
    const uint32_t w = player(k.side), other = player(k.side ^ 1);
    c.st(w, CharacterWork::status, STATUS_ALIVE | (k.side == 0 ? STATUS_SIDE0 : STATUS_SIDE1) | STATUS_CROUCH |
                                       STATUS_CROUCH_TOO | (k.airborne ? STATUS_AIRBORNE : 0u));
    c.st(w, CharacterWork::posx, k.x);
    c.st(other, CharacterWork::posx, k.other_x);
    c.st(w, CharacterWork::direction, uint8_t(2));  // neither facing: shows when it is left alone
    c.st(pd(k.side), PlayerData::chase, 12);
    SetActNo(c, w, k.act);
    EXPECT_EQ(c.ld(w, CharacterWork::direction), k.direction) << k.side << " " << k.x << " " << k.other_x;
    const bool super = (k.act & (ACT_SUPER | ACT_SUPER_TOO)) != 0;
    EXPECT_EQ(c.ld(w, CharacterWork::status) & (STATUS_CROUCH | STATUS_CROUCH_TOO), super ? 0u : STATUS_CROUCH | STATUS_CROUCH_TOO);
    EXPECT_EQ(c.ld(pd(k.side), PlayerData::chase), super ? 0 : 12);
  }
}

// A record that is not a player: its priority by kind and side, and none of a player's resets.
TEST_F(Acts, AnObjectsActChangeLeavesThePlayerStepsOut) {
  // An object of idno 40 on side 1 gets 160 + 7 = 167 and shadow 165, but keeps cancel flags
  // 0x8000, its crouch bit and angle 30, unlike a player.
  const uint32_t w = work(battle_kit::kObjects, 2);
  c.st(w, CharacterWork::idno, uint16_t(40));
  c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_SIDE1 | STATUS_CROUCH);
  c.st(w, CharacterWork::cancelflags, 0x8000u);
  c.st(w, CharacterWork::angle, int16_t(30));
  EXPECT_EQ(SetActNo(c, w, 0), 0);
  EXPECT_EQ(c.ld(w, CharacterWork::priority), 167);
  EXPECT_EQ(c.ld(w, CharacterWork::shadowpriority), 165);
  EXPECT_EQ(c.ld(w, CharacterWork::cancelflags), 0x8000u);
  EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | STATUS_SIDE1 | STATUS_CROUCH);
  EXPECT_EQ(c.ld(w, CharacterWork::angle), 30);
  // ACT_ENTRY applies to objects too: cancel flags become 0xC05F and the result is 1.
  EXPECT_EQ(SetActNo(c, w, ACT_ENTRY | 3), 1);
  EXPECT_EQ(c.ld(w, CharacterWork::cancelflags), 0xC05Fu);
}

// Bit 30 removes the side's chain pieces: its effects of kind 77 in act 0 and its objects of kind 77.
TEST_F(Acts, CuttingTheChainMarksTheSidesPieces) {
  // One planted piece: its pool and slot, idno, act, side, status before, and status expected
  // after.
  struct Piece {
    uint32_t pool, index;
    uint16_t idno, act;
    uint8_t side;
    uint32_t status, after;
  };
  // Only live kind-77 pieces of side 0 get bit 31 in status: effects only in act 0, objects in any
  // act (act 3 is marked). Side 1, kind 78, an effect in act 1 and a dead effect (status 0) are
  // left alone; slots 159 and 47 show the walk reaching those slots.
  const Piece pieces[] = {
      {battle_kit::kEffects, 0, 77, 0, 0, 1, 0x80000001},  {battle_kit::kEffects, 1, 77, 1, 0, 1, 1},
      {battle_kit::kEffects, 2, 77, 0, 1, 1, 1},           {battle_kit::kEffects, 3, 78, 0, 0, 1, 1},
      {battle_kit::kEffects, 4, 77, 0, 0, 0, 0},           {battle_kit::kEffects, 159, 77, 0, 0, 9, 0x80000009},
      {battle_kit::kObjects, 0, 77, 3, 0, 1, 0x80000001},  {battle_kit::kObjects, 1, 77, 0, 1, 1, 1},
      {battle_kit::kObjects, 47, 77, 0, 0, 1, 0x80000001},
  };
  // put_kind writes the idno, act, side and status of each piece.
  for (const Piece& p : pieces) battle_kit::put_kind(c, work(p.pool, p.index), p.idno, p.act, p.side, p.status);
  // Nonzero so the check below shows the chain cut zeroing SearchProc.
  c.st_u32(core_addr(c, brc_sym_SearchProc), 0x1234);
  SetActNo(c, player(0), ACT_CUT_CHAIN | 24);
  for (const Piece& p : pieces)
    EXPECT_EQ(c.ld(work(p.pool, p.index), CharacterWork::status), p.after) << p.pool << " " << p.index;
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), 0u);
}

// Supers (bit 25) may follow attacks of the first class, the second class (bit 26) follows neither
// class twice, a plain attack follows none; in hit-stop an allowed attack replaces the pending act.
TEST_F(Acts, SetAttackActNoGatesByTheAttackClass) {
  // One gate case: attackflags and hitstop before, the act word, the result, and the attackflags,
  // actno, nextact and drawflags expected.
  struct Case {
    uint32_t flags;
    int32_t act;
    uint8_t hitstop;
    int32_t result;
    uint32_t flags_after;
    uint16_t actno;
    int32_t nextact;
    uint32_t drawflags;
  };
  // Traced: with flags 0x10000 a plain act 30 is refused and nothing changes; ACT_SUPER in
  // hit-stop is allowed, replaces pending 12 and ORs in 0x10000; ACT_SUPER_TOO with 0x10000 leaves
  // 0x30000, but with 0x20000 already set it is refused; a word with both class bits over 0x10000
  // goes through without adding 0x20000.
  const Case cases[] = {
      {0, 30, 0, 1, 0, 30, -1, 0},
      {0x10000, 30, 0, 0, 0x10000, 99, 12, 0},
      {0x20000, 30, 0, 0, 0x20000, 99, 12, 0},
      {0x10000, ACT_SUPER | 30, 1, 1, 0x10000, 99, ACT_SUPER | 30, 0},
      {0, ACT_SUPER | 30, 1, 1, 0x10000, 99, ACT_SUPER | 30, 0},
      {0x20000, ACT_SUPER | 30, 1, 0, 0x20000, 99, 12, 0},
      {0, ACT_SUPER_TOO | 30, 1, 1, 0x20000, 99, ACT_SUPER_TOO | 30, 0},
      {0x10000, ACT_SUPER_TOO | 30, 1, 1, 0x30000, 99, ACT_SUPER_TOO | 30, 0},
      {0x20000, ACT_SUPER_TOO | 30, 0, 0, 0x20000, 99, 12, 0},
      {0x10000, ACT_SUPER | ACT_SUPER_TOO | 30, 1, 1, 0x10000, 99, ACT_SUPER | ACT_SUPER_TOO | 30, 0},
      // Bit 24 marks the fade colour even when refused.
      {0x20000, ACT_FADE_COLOUR | 30, 0, 0, 0x20000, 99, 12, 0x200},
      // Entered at once: the act change sets attackflags anew.
      {0x10000, ACT_SUPER | 30, 0, 1, 0, 30, -1, 0},
  };
  // Each case starts from act 99 with request 12 pending, so a refusal shows as actno 99 and
  // nextact 12 unchanged.
  const uint32_t w = player(0);
  for (const Case& k : cases) {
    c.st(w, CharacterWork::attackflags, k.flags);
    c.st(w, CharacterWork::hitstop, k.hitstop);
    c.st(w, CharacterWork::actno, uint16_t(99));
    c.st(w, CharacterWork::nextact, 12);
    c.st(w, CharacterWork::drawflags, 0u);
    EXPECT_EQ(SetAttackActNo(c, w, k.act), k.result) << std::hex << k.flags << " " << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::attackflags), k.flags_after) << std::hex << k.flags << " " << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::actno), k.actno) << std::hex << k.flags << " " << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::nextact), k.nextact) << std::hex << k.flags << " " << k.act;
    EXPECT_EQ(c.ld(w, CharacterWork::drawflags), k.drawflags) << std::hex << k.flags << " " << k.act;
  }
}

// Requests wait in nextact; the first of a field wins, whoever asks.
TEST_F(Acts, TheFirstRequestOfAFieldWins) {
  // Starting from the fixture's -1, the first request fills nextact and the second, 7, is dropped.
  const uint32_t w = player(0);
  SetActNoNext(c, w, 5);
  SetActNoNext(c, w, 7);
  EXPECT_EQ(c.ld(w, CharacterWork::nextact), 5);

  // ANIME_FINISHED makes EndtoStand's end test true; it still returns 1 although nextact already
  // holds 5 and keeps it.
  c.st(w, CharacterWork::animestate, ANIME_FINISHED);
  EXPECT_EQ(EndtoStand(c, w), 1) << "the test answers even when its request is dropped";
  // Both link bits make the two parent tests true, and LandtoAction is true for a record not in
  // the air; none of the three replaces 5.
  c.st(w, CharacterWork::linkflags, uint16_t(LINK_DAMAGED | LINK_ACT_CHANGED));
  EXPECT_EQ(ParentDamagetoAction(c, w, 9), 1);
  EXPECT_EQ(ParentActChangetoAction(c, w, 10), 1);
  EXPECT_EQ(LandtoAction(c, w, 11), 1);
  EXPECT_EQ(c.ld(w, CharacterWork::nextact), 5);

  // Clearing the slot lets EndtoDrop's request in: nextact becomes ACT_DROP, 8.
  c.st(w, CharacterWork::nextact, -1);
  EXPECT_EQ(EndtoDrop(c, w), 1);
  EXPECT_EQ(c.ld(w, CharacterWork::nextact), 8);
  SetActNo(c, w, 3);
  EXPECT_EQ(c.ld(w, CharacterWork::nextact), -1) << "an act change drops the request";

  // A null work reaches nothing.
  SetActNoNext(c, 0, 5);
  EXPECT_EQ(ParentDamagetoAction(c, 0, 5), 0);
  EXPECT_EQ(c.ld_s32(CharacterWork::nextact.off), 0);
}

TEST_F(Acts, TheEndAndLandingTestsAnswerByTheirBits) {
  // One animation case: animestate, status and yspeed, and the answers expected from each end and
  // landing test.
  struct Case {
    uint16_t animestate;
    uint32_t status;
    int32_t yspeed;
    int32_t end, eliminate, land, land_eliminate, land_action;
  };
  // Traced: FINISHED, ENDS and WRAPS all end the act, but only FINISHED allows EndtoEliminate.
  // IsLand and LandtoEliminate answer 1 only when not airborne and yspeed is positive (ENDS with
  // yspeed 1), while LandtoAction answers 1 whenever the record is not in the air, yspeed 0 and -3
  // included.
  const Case cases[] = {
      {0, STATUS_AIRBORNE, 5, 0, 0, 0, 0, 0},
      {ANIME_FINISHED, 0, 0, 1, 1, 0, 0, 1},
      {ANIME_ENDS, 0, 1, 1, 0, 1, 1, 1},
      {ANIME_WRAPS, STATUS_AIRBORNE, 1, 1, 0, 0, 0, 0},
      {ANIME_LAST_FRAME | ANIME_LOOP | ANIME_NEW_ACT, 0, -3, 0, 0, 0, 0, 1},
  };
  const uint32_t w = work(battle_kit::kObjects, 0);
  for (const Case& k : cases) {
    // Each call may write nextact or status, so `prime` restores the case's state before the next
    // call is measured.
    auto prime = [&] {
      c.st(w, CharacterWork::animestate, k.animestate);
      c.st(w, CharacterWork::status, STATUS_ALIVE | k.status);
      c.st(w, CharacterWork::yspeed, k.yspeed);
      c.st(w, CharacterWork::nextact, -1);
    };
    prime();
    EXPECT_EQ(IsActEnd(c, w), k.end) << k.animestate;
    EXPECT_EQ(EndtoSit(c, w), k.end);
    // EndtoSit requests ACT_SIT, 1, when the act has ended.
    EXPECT_EQ(c.ld(w, CharacterWork::nextact), k.end ? 1 : -1);
    prime();
    EXPECT_EQ(EndtoAction(c, w, 33), k.end);
    EXPECT_EQ(c.ld(w, CharacterWork::nextact), k.end ? 33 : -1);
    prime();
    EXPECT_EQ(EndtoDemo(c, w), k.end);
    // EndtoDemo marks STATUS_DEMO_END in status instead of making a request.
    EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | k.status | (k.end ? STATUS_DEMO_END : 0u));
    prime();
    EXPECT_EQ(EndtoEliminate(c, w), k.eliminate);
    EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | k.status | (k.eliminate ? STATUS_DELETE : 0u));
    prime();
    EXPECT_EQ(IsLand(c, w), k.land);
    EXPECT_EQ(LandtoEliminate(c, w), k.land_eliminate);
    EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | k.status | (k.land_eliminate ? STATUS_DELETE : 0u));
    prime();
    EXPECT_EQ(LandtoAction(c, w, 21), k.land_action);
    EXPECT_EQ(c.ld(w, CharacterWork::nextact), k.land_action ? 21 : -1);
  }
}

TEST_F(Acts, TheCountTestsCompareTheirFields) {
  const uint32_t w = work(battle_kit::kObjects, 0);
  struct Case {
    int16_t acttime;
    int32_t n, over;
  };
  // Traced: IsActTimeOver answers 0 while acttime is below n, 1 when they are equal and 3 once
  // acttime is past n; the compare is signed, so acttime -2 against -4 counts as past.
  for (const Case& k : {Case{5, 3, 3}, Case{5, 5, 1}, Case{5, 6, 0}, Case{0, 0, 1}, Case{-2, -4, 3}}) {
    c.st(w, CharacterWork::acttime, k.acttime);
    EXPECT_EQ(IsActTimeOver(c, w, k.n), k.over) << k.acttime << " " << k.n;
  }
  // IsMaxHit answers 1 when hitcount reaches hitlimit (4 of 4) and 0 below it (3 of 4).
  c.st(w, CharacterWork::hitcount, uint8_t(3));
  c.st(w, CharacterWork::hitlimit, uint8_t(4));
  EXPECT_EQ(IsMaxHit(c, w), 0);
  c.st(w, CharacterWork::hitcount, uint8_t(4));
  EXPECT_EQ(IsMaxHit(c, w), 1);
  // IsDead answers 1 only at vital 0 here; vital 1 still counts as alive.
  c.st(w, CharacterWork::vital, int16_t(1));
  EXPECT_EQ(IsDead(c, w), 0);
  c.st(w, CharacterWork::vital, int16_t(0));
  EXPECT_EQ(IsDead(c, w), 1);
}

// Jump control lands three characters in their own landing act when their jump asks for it.
TEST_F(Acts, JumpControlSetsTheLandingAct) {
  // One jump-control case: the idno, the player's jumpflags, whether the record has player data,
  // and the landing acts expected from SetLandBreakActno and SetJumpControl.
  struct Case {
    uint16_t idno;
    uint8_t jumpflags;
    bool player;
    int32_t land_break, jump;
  };
  // Traced: idno 9, 7 and 2 with jumpflags bit 0x4 land in 143, 175 and 142 from either call;
  // without the bit, with idno 3, or without player data, SetLandBreakActno stores the given 21
  // and SetJumpControl stores -1.
  const Case cases[] = {
      {9, 0x4, true, 143, 143}, {7, 0x4, true, 175, 175}, {2, 0x4, true, 142, 142},
      {9, 0x0, true, 21, -1},   {3, 0x4, true, 21, -1},   {9, 0x4, false, 21, -1},
  };
  const uint32_t w = player(0);
  for (const Case& k : cases) {
    c.st(w, CharacterWork::idno, k.idno);
    // A player link of 0 stands for a record with no player data, which the last case needs.
    c.st(w, CharacterWork::player, k.player ? pd(0) : 0u);
    c.st(pd(0), PlayerData::jumpflags, k.jumpflags);
    c.st(w, CharacterWork::status, STATUS_ALIVE);
    SetLandBreakActno(c, w, 21);
    EXPECT_EQ(c.ld(w, CharacterWork::landact), k.land_break) << k.idno;
    // Both calls set STATUS_JUMP_CONTROL whichever landing act they chose.
    EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | STATUS_JUMP_CONTROL);
    c.st(w, CharacterWork::status, STATUS_ALIVE);
    SetJumpControl(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::landact), k.jump) << k.idno;
    EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | STATUS_JUMP_CONTROL);
  }
}

// Gravity -1 takes the side's gravity from PlayParam: the u16 at offset 0xE0 for side 0 (90) and
// 0xE2 for side 1 (75). Any other gravity, such as -2, is stored as given.
TEST_F(Acts, SetYSpeedTakesTheSidesGravityForMinusOne) {
  const uint32_t params = core_addr(c, brc_sym_PlayParam);
  c.st_u16(params + 0xE0, 90);
  c.st_u16(params + 0xE2, 75);
  const uint32_t w = work(battle_kit::kObjects, 0);
  c.st(w, CharacterWork::side, uint8_t(1));
  SetYSpeed(c, w, -1500, -1);
  EXPECT_EQ(c.ld(w, CharacterWork::yspeed), -1500);
  EXPECT_EQ(c.ld(w, CharacterWork::gravity), 75);
  c.st(w, CharacterWork::side, uint8_t(0));
  SetYSpeed(c, w, -1, -1);
  EXPECT_EQ(c.ld(w, CharacterWork::gravity), 90);
  SetYSpeed(c, w, 4, -2);
  EXPECT_EQ(c.ld(w, CharacterWork::yspeed), 4);
  EXPECT_EQ(c.ld(w, CharacterWork::gravity), -2);
}

// One command-act case: which setter is called, acttime, and the cancel flags expected.
TEST_F(Acts, TheCommandActsCancelLikeEntriesForTheirFirstFields) {
  struct Case {
    bool excite;
    int16_t acttime;
    uint32_t cancel;
  };
  // Traced: the respect setter gives 0xC05F up to acttime 15 and 0xC01F from 16; the excite setter
  // holds 0xC05F up to 59 and gives 0xC01F from 60. The two words differ only in 0x40.
  const Case cases[] = {{false, 15, 0xC05F}, {false, 16, 0xC01F}, {true, 59, 0xC05F}, {true, 60, 0xC01F}};
  const uint32_t w = player(0);
  for (const Case& k : cases) {
    // Both setters clear STATUS_CROUCH_TOO but keep STATUS_CROUCH, as the status check shows.
    c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_CROUCH | STATUS_CROUCH_TOO);
    c.st(w, CharacterWork::acttime, k.acttime);
    if (k.excite) SetExciteCommnadFlag(c, w);
    else SetRespectCommnadFlag(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::cancelflags), k.cancel) << k.excite << " " << k.acttime;
    EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | STATUS_CROUCH);
  }
}

// One begin-mark case: acttime, attackflags before, and the flags after each setter.
TEST_F(Acts, TheBeginMarksHoldForTheFirstTwoFieldsOnly) {
  struct Case {
    int16_t acttime;
    uint32_t flags, normal, dust;
  };
  // Traced: at acttime 0 and 1 SetNormalBegin adds 0x200 and SetDustBegin adds 0x400000; from
  // acttime 2 each clears its own bit (0x400201 to 0x400001 and to 0x201). With
  // ATTACK_LOCKED_BEGIN (0x200000) set, nothing is added and the setter's bit is cleared even at
  // acttime 1.
  const Case cases[] = {
      {0, 0x1, 0x201, 0x400001},
      {1, 0x400200, 0x400200, 0x400200},
      {2, 0x400201, 0x400001, 0x201},
      {0, 0x200000, 0x200000, 0x200000},
      {1, 0x600200, 0x600000, 0x200200},
  };
  // Both setters run on the same acttime and starting flags, so the two columns can be compared
  // directly.
  const uint32_t w = player(0);
  for (const Case& k : cases) {
    c.st(w, CharacterWork::acttime, k.acttime);
    c.st(w, CharacterWork::attackflags, k.flags);
    SetNormalBegin(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::attackflags), k.normal) << k.acttime << " " << std::hex << k.flags;
    c.st(w, CharacterWork::attackflags, k.flags);
    SetDustBegin(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::attackflags), k.dust) << k.acttime << " " << std::hex << k.flags;
  }
}

TEST_F(Acts, TheStateSettersMarkTheirBits) {
  // A sequence of the small setters on player 0 and its player data, each checked right after it
  // runs.
  const uint32_t w = player(0), p = pd(0);
  c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_CROUCH);
  SetNoAttack(c, w);
  EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | STATUS_CROUCH | STATUS_NO_ATTACK);
  SetSit(c, w);
  EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | STATUS_NO_ATTACK) << "the crouch setter clears it too";
  c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_CROUCH);
  SetStand(c, w);
  EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE);

  // SetInertia copies xspeed into the player's inertia and ORs 0x2 into inertiaflags (0x1 to 0x3).
  c.st(w, CharacterWork::xspeed, -640);
  c.st(p, PlayerData::inertiaflags, uint8_t(0x1));
  SetInertia(c, w);
  EXPECT_EQ(c.ld(p, PlayerData::inertia), -640);
  EXPECT_EQ(c.ld(p, PlayerData::inertiaflags), 0x3);

  // PlayerPoisonClear zeroes the poison byte of the record's player data.
  c.st(p, PlayerData::poison, uint8_t(9));
  PlayerPoisonClear(c, w);
  EXPECT_EQ(c.ld(p, PlayerData::poison), 0);

  // Objects mark their parent player's record; one without a parent marks nothing.
  const uint32_t obj = work(battle_kit::kObjects, 5);
  c.st(obj, CharacterWork::parent, w);
  c.st(p, PlayerData::objflags, uint8_t(0x10));
  SetObjFlag(c, obj, 0x3);
  EXPECT_EQ(c.ld(p, PlayerData::objflags), 0x13);
  // With parent 0 the 0x40 bit goes nowhere and objflags stays 0x13.
  c.st(obj, CharacterWork::parent, 0u);
  SetObjFlag(c, obj, 0x40);
  EXPECT_EQ(c.ld(p, PlayerData::objflags), 0x13);

  struct Anten {
    int32_t type;
    uint32_t bit;
  };
  // Traced: type 2 ORs 0x100 and type 1 ORs 0x1 into g_info's flag word; type 0 and the unlisted 7
  // both OR 0x10. Bit 31 preset each case shows the setter ORs rather than overwrites.
  for (const Anten& k : {Anten{2, 0x100}, Anten{1, 0x1}, Anten{0, 0x10}, Anten{7, 0x10}}) {
    c.st(brc_sym_g_info, GameInfo::flag_word, 0x80000000u);
    SetAnten(c, w, k.type);
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::flag_word), 0x80000000u | k.bit) << k.type;
  }
}

TEST_F(Acts, PerfectGuardOnCheckFollowsTheButtonTest) {
  // Side 1 holds Punch and Kick (the hold counters of the first two buttons); the mark follows the
  // pair as it is made and broken.
  const uint32_t w = player(1);
  // Side 1's hold counters follow side 0's block, hence the offset of one KeyHoldCounter.
  const uint32_t counters = core_addr(c, brc_sym_KeyHoldCounter) + KeyHoldCounter::bytes;
  // guardflags 0x8041 gains 0x8 (0x8049) only while both counters are nonzero and loses it again
  // as soon as either goes to 0.
  c.st(w, CharacterWork::guardflags, uint16_t(0x8041));
  c.st(counters, KeyHoldCounter::counts.at(BUTTON_PUNCH), int16_t(4));
  EXPECT_EQ(PerfectGuardOnCheck(c, w), 0) << "Kick not held";
  EXPECT_EQ(c.ld(w, CharacterWork::guardflags), 0x8041);
  c.st(counters, KeyHoldCounter::counts.at(BUTTON_KICK), int16_t(1));
  EXPECT_EQ(PerfectGuardOnCheck(c, w), 1);
  EXPECT_EQ(c.ld(w, CharacterWork::guardflags), 0x8049);
  c.st(counters, KeyHoldCounter::counts.at(BUTTON_PUNCH), int16_t(0));
  EXPECT_EQ(PerfectGuardOnCheck(c, w), 0);
  EXPECT_EQ(c.ld(w, CharacterWork::guardflags), 0x8041);
}

// SetWinActFlag adds STATUS_WIN, clears 0x3000 from drawflags (0x3201 to 0x201), zeroes the faint
// count, and sends the player's star effect to act 1.
TEST_F(Acts, TheWinFlagEndsTheFaint) {
  // The star's act function is registered with the test core so the effect of kind 110 can be
  // recognised as the faint star.
  static const core_fn_def kStar = CORE_FN_AS(ActFn, PIYODeadProc, 0x140C08);
  t.register_fn(kStar);
  const uint32_t star = work(battle_kit::kEffects, 6);
  // The star is a live effect of kind 110 in slot 6, parented to player 0 below.
  battle_kit::put_kind(c, star, 110, 0, 0, STATUS_ALIVE);
  c.st(star, CharacterWork::parent, player(0));
  c.st(star, CharacterWork::actwork, int16_t(1));  // not the class of any faint time (the table is 0)
  c.st(star, CharacterWork::nextact, -1);
  const uint32_t w = player(0);
  c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_SIDE0);
  c.st(w, CharacterWork::drawflags, 0x3201u);
  c.st(pd(0), PlayerData::faint, int16_t(200));
  SetWinActFlag(c, w);
  EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | STATUS_SIDE0 | STATUS_WIN);
  EXPECT_EQ(c.ld(w, CharacterWork::drawflags), 0x201u);
  EXPECT_EQ(c.ld(pd(0), PlayerData::faint), 0);
  EXPECT_EQ(c.ld(star, CharacterWork::nextact), 1) << "the star is sent on";
}

// The entry pose: the opponent's own entry when the record names it, else one draw over the ordinary
// entries in use. The seed steps as seed * 5497 + 32681: from 1 to 38178 (38178 mod 4 = 2, mod 2 =
// 0), from 0 to 32681 (mod 2 = 1, mod 3 = 2).
class EntryPose : public Acts {
 protected:
  // Character `idno`'s entry-choice record.
  void choices(uint16_t idno, std::vector<uint16_t> entries) {
    // Records are padded to eight entries with 0, since an unused entry must read as 0.
    entries.resize(8, 0);
    brc_test::bytes b;
    // Each entry is written low byte first, two bytes per entry, 16 bytes in all.
    for (uint16_t e : entries) b.insert(b.end(), {uint8_t(e), uint8_t(e >> 8)});
    // The boot image writes the record at character idno's slot, EnterChoiceTb + idno * 16.
    brc_test::boot_image img;
    img.data("EnterChoiceTb", core_addr(c, brc_sym_EnterChoiceTb) + idno * 16, b);
    img.write(c);
  }
};

TEST_F(EntryPose, TheEntryIsDrawnOrChosenByTheOpponent) {
  struct Case {
    uint16_t idno, opponent;
    std::vector<uint16_t> entries;
    uint32_t mode;
    int32_t stage;
    uint32_t seed_before;
    int32_t result;
    int16_t parentact;
    int32_t nextact;
    uint32_t seed_after;
  };
  // The opponent's idno sits in bits 10 and up of an entry, so 5 << 10 and 7 << 10 name opponents
  // 5 and 7.
  const uint16_t vs5 = 5 << 10, vs7 = 7 << 10;
  // Traced: seed 1 over four entries draws 38178 mod 4 = 2, entry 103 at index 2; {101, 102, 0,
  // 104} counts two entries in use, so seed 0 draws 32681 mod 2 = 1, entry 102. The result and
  // parentact are the chosen index and nextact is ACT_ENTRY plus the entry. An opponent entry
  // (index 5 for opponent 5, 7 for opponent 7) is taken without stepping the seed.
  const Case cases[] = {
      {3, 5, {101, 102, 103, 104}, 0, 1, 1, 2, 2, 0x200000 | 103, 38178},
      {3, 5, {101, 102}, 0, 1, 1, 0, 0, 0x200000 | 101, 38178},
      {3, 5, {101, 102, 0, 104}, 0, 1, 0, 1, 1, 0x200000 | 102, 32681},
      {3, 5, {101, 102, 103}, 0, 1, 0, 2, 2, 0x200000 | 103, 32681},
      // An entry for this opponent wins without a draw; the act is its low 10 bits.
      {3, 5, {101, 102, 103, 104, uint16_t(vs7 | 0x3FF), uint16_t(vs5 | 200), uint16_t(vs5 | 300)}, 0, 1, 1, 5, 5,
       0x200000 | 200, 1},
      {3, 7, {0, 0, 0, 0, 0, 0, 0, uint16_t(vs7 | 0x155)}, 0, 1, 1, 7, 7, 0x200000 | 0x155, 1},
      // No ordinary entry: no pose, no draw.
      {3, 5, {0, 102, 103, 104, uint16_t(vs7 | 1)}, 0, 1, 1, 0, -1, -1, 1},
      // Training has no entry.
      {3, 5, {101, 102, 103, 104}, GAME_MODE_TRAINING, 1, 1, 0, -1, -1, 1},
      // Character 16 takes entry 1 for a draw below 2, except on stage 10.
      {16, 5, {101, 102}, 0, 1, 1, 1, 1, 0x200000 | 102, 38178},
      {16, 5, {101, 102}, 0, 10, 1, 0, 0, 0x200000 | 101, 38178},
      {16, 5, {101, 102, 103, 104}, 0, 1, 1, 2, 2, 0x200000 | 103, 38178},
      // The replay mode draws from the replay record's seed (1 here).
      {3, 5, {101, 102, 103, 104}, GAME_MODE_REPLAY, 1, 999, 2, 2, 0x200000 | 103, 38178},
  };
  // player(0) draws against player(1), whose idno each case overwrites with its opponent.
  const uint32_t w = player(0);
  for (const Case& k : cases) {
    choices(k.idno, k.entries);
    c.st(w, CharacterWork::idno, k.idno);
    c.st(player(1), CharacterWork::idno, k.opponent);
    // -7 is never written by the call, so it shows when parentact is left alone.
    c.st(w, CharacterWork::parentact, int16_t(-7));
    c.st(w, CharacterWork::nextact, -1);
    set_mode(k.mode);
    c.st_u32(core_addr(c, brc_sym_StageNumber), uint32_t(k.stage));
    // The replay case reads its seed from the replay record: 1 here, while the live seed of 999 is
    // ignored.
    c.st_u32(core_addr(c, brc_sym_ReplayRecord), 1);
    set_seed(k.seed_before);
    EXPECT_EQ(PreEnterActionSet(c, w), k.result) << k.idno << " case seed " << k.seed_before;
    EXPECT_EQ(c.ld(w, CharacterWork::parentact), k.parentact) << k.idno;
    EXPECT_EQ(c.ld(w, CharacterWork::nextact), k.nextact) << k.idno;
    EXPECT_EQ(seed(), k.seed_after) << k.idno;
  }
}

// Side 1 (idno 5) draws from character 5's own record: seed 1 gives index 2, and the pending
// request 44 is kept while parentact still becomes 2.
TEST_F(EntryPose, APendingActIsKeptAndSide1DrawsFromItsOwnRecord) {
  choices(5, {201, 202, 203, 204});
  const uint32_t w = player(1);
  c.st(w, CharacterWork::nextact, 44);
  set_seed(1);
  EXPECT_EQ(PreEnterActionSet(c, w), 2);
  EXPECT_EQ(c.ld(w, CharacterWork::parentact), 2);
  EXPECT_EQ(c.ld(w, CharacterWork::nextact), 44);
}

// The act table is read at idno 3's slot by parentact: index 2 is bytes 4 and 5, 0x34 then 0x12,
// so 0x1234.
TEST_F(EntryPose, EnterActionSetRequestsThePoseFromTheActTable) {
  brc_test::boot_image img;
  img.data("EnterActTb", core_addr(c, brc_sym_EnterActTb) + 3 * 16, {0, 0, 0, 0, 0x34, 0x12, 0, 0});
  img.write(c);
  const uint32_t w = player(0);
  // parentact -1 means no pose was chosen: the call returns 0 and makes no request.
  c.st(w, CharacterWork::parentact, int16_t(-1));
  EXPECT_EQ(EnterActionSet(c, w), 0);
  EXPECT_EQ(c.ld(w, CharacterWork::nextact), -1);
  c.st(w, CharacterWork::parentact, int16_t(2));
  EXPECT_EQ(EnterActionSet(c, w), 1);
  // The request is ACT_ENTRY | 0x1234 = 0x201234.
  EXPECT_EQ(c.ld(w, CharacterWork::nextact), 0x201234);
  // A pending request is kept, yet the call still returns 1.
  c.st(w, CharacterWork::nextact, 9);
  EXPECT_EQ(EnterActionSet(c, w), 1);
  EXPECT_EQ(c.ld(w, CharacterWork::nextact), 9);
}

// A story scene with settings places the fighters: its list is walked two entries at a time from the
// side's index, until a kind other than 0, 4 or 5; the entries between are never read. Played from the
// right (story side 1), the start x is negated and the facing swapped.
TEST_F(EntryPose, AStoryScenePlacesTheFightersInstead) {
  // kList is the core address where the scene's 12-byte settings list is planted.
  constexpr uint32_t kList = 0x880000;
  c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(5));
  c.st(brc_sym_story, StoryProgress::chapter, uint8_t(1));
  c.st(brc_sym_story, StoryProgress::scene, uint8_t(1));
  // Planted for character 5, chapter 1, scene 1, the id and progress set just above.
  const uint32_t scene = story_kit::plant_scene(c, 5, 1, 1, {.kind = 3, .script = kList});
  auto entry = [&](uint32_t i, int32_t kind, int32_t value, int32_t value2) {
    const uint32_t e = kList + i * StorySetting::bytes;
    c.st(e, StorySetting::kind, kind);
    c.st(e, StorySetting::value, value);
    c.st(e, StorySetting::value2, value2);
  };
  // Every entry starts as kind 9, which ends the walk, so an entry the walk should step over would
  // show as an early stop.
  for (uint32_t i = 0; i < 12; ++i) entry(i, 9, 0, 0);  // the entries the walk steps over end it
  // From index 2 the walk reads entry 2 (position 30000, -500), entry 4 (kind 5), entry 6 (facing
  // 1 with value 77), and stops at entry 8 of kind 3, leaving that side's index at 8.
  entry(2, 4, 30000, -500);
  entry(4, 5, 1, 1);
  entry(6, 0, 1, 77);
  entry(8, 3, 0, 0);
  const uint32_t story = brc_sym_story;
  // Story side 1 means the fight is played from the right, so the start x is negated and the
  // facing swapped.
  c.st(story, StoryProgress::side, 1);
  c.st(story, StoryProgress::list_index.at(0), 2);
  c.st(story, StoryProgress::list_index.at(1), 8);
  c.st(story, StoryProgress::direction.at(0), 55);
  c.st(story, StoryProgress::direction.at(1), 55);
  for (uint32_t s = 0; s < 2; ++s) {
    c.st(StoryProgress::start.at(s).in(story), StoryStart::x, 5);
    c.st(StoryProgress::start.at(s).in(story), StoryStart::y, 5);
  }
  set_mode(GAME_MODE_STORY);
  set_seed(1);
  // player(1) is the story side here, so it uses the first of each pair of story words.
  const uint32_t w = player(1);  // the story side
  c.st(w, CharacterWork::parentact, int16_t(-7));
  // The story path returns 0 and makes no draw: the seed stays 1 and parentact and nextact are
  // untouched.
  EXPECT_EQ(PreEnterActionSet(c, w), 0);
  EXPECT_EQ(c.ld(StoryProgress::start.at(1).in(story), StoryStart::x), -30000);
  EXPECT_EQ(c.ld(StoryProgress::start.at(1).in(story), StoryStart::y), -500);
  EXPECT_EQ(c.ld(story, StoryProgress::direction.at(0)), 0) << "facing 1 seen from the right";
  EXPECT_EQ(c.ld(story, StoryProgress::direction_value.at(1)), 77);
  EXPECT_EQ(c.ld(story, StoryProgress::list_index.at(0)), 8);
  EXPECT_EQ(c.ld(story, StoryProgress::entry_running), 1);
  EXPECT_EQ(c.ld(story, StoryProgress::direction.at(1)), 55) << "the other side's words stay";
  EXPECT_EQ(c.ld(StoryProgress::start.at(0).in(story), StoryStart::x), 5);
  EXPECT_EQ(c.ld(w, CharacterWork::parentact), -7);
  EXPECT_EQ(c.ld(w, CharacterWork::nextact), -1);
  EXPECT_EQ(seed(), 1u);

  // Side 0 is the other side: its words are the second ones; its index meets the end at once, and
  // its start is cleared and its direction word becomes 1 - side.
  c.st(story, StoryProgress::entry_running, 0);
  EXPECT_EQ(PreEnterActionSet(c, player(0)), 0);
  EXPECT_EQ(c.ld(story, StoryProgress::direction.at(1)), 1);
  EXPECT_EQ(c.ld(story, StoryProgress::list_index.at(1)), 8);
  EXPECT_EQ(c.ld(StoryProgress::start.at(0).in(story), StoryStart::x), 0);
  EXPECT_EQ(c.ld(StoryProgress::start.at(0).in(story), StoryStart::y), 0);
  EXPECT_EQ(c.ld(story, StoryProgress::entry_running), 1);

  // Without a list the ordinary entry is drawn.
  c.st(scene, StoryScene::script, 0u);
  choices(3, {101, 102, 103, 104});
  EXPECT_EQ(PreEnterActionSet(c, player(0)), 2);
  EXPECT_EQ(seed(), 38178u);
}

// FA's thrown item: one draw into the item table (32681 & 15 = 9: act 1; 38178 & 15 = 2: act 3),
// act 5 without a draw for a boss side or for the survival opponent under its rule.
TEST_F(Acts, SetActFANGDrawsTheItem) {
  struct Case {
    uint32_t mode;
    uint8_t rule;
    int32_t sv_side;
    int32_t boss;
    uint32_t seed_before;
    int32_t pending;
    int32_t nextact;
    uint32_t seed_after;
  };
  // Traced: seed 0 draws 32681 & 15 = 9 for act 1, seed 1 draws 38178 & 15 = 2 for act 3; boss
  // word 1 on the creator's side gives act 5 without a draw (seed stays 1), while boss word 2
  // draws. A pending 17 is kept, but the draw still steps the seed.
  const Case cases[] = {
      {0, 0, 0, 0, 0, -1, 1, 32681},
      {0, 0, 0, 0, 1, -1, 3, 38178},
      {0, 0, 0, 2, 1, -1, 3, 38178},
      {0, 0, 0, 1, 1, -1, 5, 1},
      {0, 0, 0, 0, 1, 17, 17, 38178},
      {GAME_MODE_SURVIVAL, 1, 0, 0, 1, -1, 5, 1},  // the creator (side 1) is not the survival player
      {GAME_MODE_SURVIVAL, 1, 1, 0, 1, -1, 3, 38178},
      {GAME_MODE_SURVIVAL, 0, 0, 0, 1, -1, 3, 38178},
      {GAME_MODE_SURVIVAL | GAME_MODE_REPLAY, 1, 0, 0, 1, -1, 5, 0x5151},
      // In replay the seed is put back from the record after the draw.
      {GAME_MODE_REPLAY, 0, 0, 0, 0, -1, 1, 0x5151},
  };
  // The survival block is placed at kSv and sv_info is pointed at it.
  constexpr uint32_t kSv = 0x870000;
  c.st_u32(core_addr(c, brc_sym_sv_info), kSv);
  c.st_u32(core_addr(c, brc_sym_ReplayRecord), 0x5151);
  // The creator is side 1's player, which is why side 1's boss word and the survival side decide
  // the cases.
  const uint32_t creator = player(1);
  const uint32_t item = work(battle_kit::kObjects, 4);
  // The item is on side 1, like its creator.
  c.st(item, CharacterWork::side, uint8_t(1));
  for (const Case& k : cases) {
    set_mode(k.mode);
    c.st(kSv, SvInfo::opponent_rule, k.rule);
    c.st(kSv, SvInfo::side, k.sv_side);
    c.st(brc_sym_g_info, GameInfo::boss.at(1), k.boss);
    // Side 0's boss word is set to 1 in every case; because it gives act 5 in none of them, only
    // the creator's side's word is read.
    c.st(brc_sym_g_info, GameInfo::boss.at(0), 1);
    c.st(item, CharacterWork::nextact, k.pending);
    set_seed(k.seed_before);
    SetActFANG(c, creator, item);
    EXPECT_EQ(c.ld(item, CharacterWork::nextact), k.nextact) << k.mode << " " << k.seed_before;
    EXPECT_EQ(seed(), k.seed_after) << k.mode << " " << k.seed_before;
  }
}

}  // namespace acts_test
