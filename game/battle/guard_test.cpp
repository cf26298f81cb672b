// Guard, the guard counter and faint, proved by the player records, the acts set, the stars made and
// checked and the random draws taken.
#include "game/battle/guard.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/damage.h"
#include "game/battle/effects.h"
#include "game/battle/hit_sounds.h"
#include "game/battle/key_data.h"
#include "game/battle/links.h"
#include "game/battle/random.h"
#include "game/battle/rows/guard.h"
#include "game/records/rows/pools.h"
#include "game/chars/checks.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/cells.h"
#include "game/effects/cockpit.h"
#include "game/menus/gallery.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace guard_test {

using battle_kit::fight;
using battle_kit::work;

// Free addresses the tests write to; none of them belong to the fight kit's rows.
constexpr uint32_t kAttr = 0x870000;    // an attacker's attribute copy
constexpr uint32_t kAnimes = 0x871000;  // the faint stars' animation table
constexpr uint32_t kMotionCheck = 0x1F1000;  // where a test places character 13's guard-motion check
constexpr uint32_t kGuardActAt = 0x1F1100;   // and the guard reaction, for a call through the table

// The next seed of the game's generator, and a start seed whose first draws pass the tests given (the
// generator's low two bits count up by one each draw, so only such pairs can be asked for).
uint32_t next_seed(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }
// A brute-force search from seed 1 for a start seed whose successive draws meet each predicate in
// order; an empty list returns 1 at once, and the loop never ends when no seed fits.
uint32_t seed_where(const std::vector<std::function<bool(int32_t)>>& draws) {
  for (uint32_t s = 1;; ++s) {
    uint32_t at = s;
    bool all = true;
    for (const auto& want : draws) {
      at = next_seed(at);
      // A draw is the low 16 bits of the new seed.
      if (!want(int32_t(at & 0xFFFF))) {
        all = false;
        break;
      }
    }
    if (all) return s;
  }
}
// The generator's state is the word at RandomSeed in core memory, read and written directly.
uint32_t seed(Core& c) { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
void set_seed(Core& c, uint32_t s) { c.st_u32(core_addr(c, brc_sym_RandomSeed), s); }

// The guard decision, one row per route: the stance the player's input gives SetGuardSt (back held,
// down for crouching, airborne, Punch and Kick held for the tension guard; a stance outside the flagged
// check needs the guard check's mark already set, as inside the guard act), an attack near the
// player, and what the check answers, sets and whether it copies the keys.
TEST(Guard, GuardCheckRows) {
  // A sentinel in actword: finding it unchanged after the call means the check set no guard act.
  constexpr int32_t kNoAct = 0x7777;
  struct Case {
    const char* what;
    int32_t flag;
    uint16_t guardflags;  // before
    uint8_t airkeep;
    uint32_t status;  // added before
    uint8_t hitstop;
    int32_t referee;
    uint16_t stance;  // the stance bits the input asks for
    bool guarding;    // the player is guarding already
    uint8_t facing;
    uint32_t attack;  // animeflags of an object 100 px in front, 0: none
    // after
    int32_t answer;
    int32_t act;
    std::vector<std::string> calls;
    uint16_t guardflags_after;
  };
  // One row per route; the flag, hit stop and referee columns come before the stance, and the
  // answer, act and key copy follow.
  const Case cases[] = {
      {"no guard this field", 0, 0x200, 0, 0, 0, 2, 1, false, 1, 0x2400, 0, kNoAct, {}, 0x200},
      {"air keep", 0, 0, 3, 0, 0, 2, 1, false, 1, 0x2400, 0, kNoAct, {}, 0},
      {"held in a forced stop's hit stop", 1, 0, 0, STATUS_FORCE_STOP, 4, 2, 1, false, 1, 0x2400, 0, kNoAct, {}, 0},
      {"a forced stop without hit stop still guards", 0, 0, 0, STATUS_FORCE_STOP, 0, 2, 1, false, 1, 0x2400, 1,
       ACT_GUARD_STAND_HIGH, {}, 0x41},
      {"already guarding: its stance stands", 0, 0, 0, 0, 0, 2, 0, true, 1, 0, 1, kNoAct, {}, 0x41},
      {"the referee stopped the fight", 0, 0x30, 0, 0, 0, 3, 0x9, false, 1, 0x2400, 0, kNoAct,
       {}, 0x30},
      {"no stance", 0, 0, 0, 0, 0, 2, 0, false, 1, 0x2400, 0, kNoAct, {}, 0x40},
      {"perfect in the air: no turn", 0, 0, 0, 0, 0, 2, 0xC, false, 0, 0, 1, ACT_GUARD_AIR, {},
       0},
      {"perfect crouching turns first", 0, 0, 0, 0, 0, 2, 0xA, false, 0, 0, 1, ACT_GUARD_CROUCH,
       {"SetLR facing 1"}, 0x40},
      {"perfect standing", 1, 0, 0, 0, 0, 2, 0x9, false, 0, 0, 1, ACT_GUARD_STAND_HIGH,
       {"SetLR facing 1"}, 0x40},
      {"standing, a high attack near", 0, 0, 0, 0, 0, 2, 0x1, false, 1, 0x2400, 1, ACT_GUARD_STAND_HIGH,
       {}, 0x40},
      {"standing, a low attack near", 0, 0, 0, 0, 0, 2, 0x1, false, 1, 0x2420, 1, ACT_GUARD_STAND_LOW,
       {}, 0x40},
      {"crouching takes no height", 0, 0, 0, 0, 0, 2, 0x2, false, 1, 0x2420, 1, ACT_GUARD_CROUCH,
       {}, 0x40},
      {"in the air: yes without an act", 0, 0, 0, 0, 0, 2, 0x4, false, 1, 0x2800, 1, kNoAct, {},
       0x44},
      {"no attack near", 0, 0, 0, 0, 0, 2, 0x1, false, 1, 0, 0, kNoAct, {}, 0x41},
      {"an attack that is not live", 0, 0, 0, 0, 0, 2, 0x1, false, 1, 0x400, 0, kNoAct, {},
       0x41},
      {"flagged: only a perfect guard", 1, 0, 0, 0, 0, 2, 0x1, false, 1, 0x2400, 0, kNoAct, {},
       0x40},
  };
  // Each row gets a fresh fight, so no guard flags or seed carry over between rows.
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    const uint32_t p = fight::player(0);
    // The players stand at -10000 and 10000, so the second player is outside the 400 px scan
    // window of the first.
    f.place(0, -10000);
    f.place(1, 10000);
    f.face(0, k.facing);
    // Tension 100 lets the enable check keep a perfect guard.
    c.st(fight::data(0), PlayerData::tension, int16_t(100));
    c.st(fight::data(0), PlayerData::airkeep, k.airkeep);
    c.st(p, CharacterWork::guardflags, k.guardflags);
    // The baseline cancel flags; the check's mark is the 0x100 bit on top of them.
    c.st(p, CharacterWork::cancelflags, 0x8u);
    c.st(p, CharacterWork::hitstop, k.hitstop);
    c.st(p, CharacterWork::actword, kNoAct);
    f.status(0, k.status);
    // Referee state 2 is the running fight in these rows; 3 is the stopped fight.
    c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(k.referee));
    if (k.attack != 0) {
      // In front whichever way the player faces.
      const uint32_t o = f.make_object(0, 40, 1);
      f.at(o, k.facing == 1 ? 0 : -20000);
      f.attack(o, k.attack);
    }
    // Any stance holds back; crouching adds down, the air stance makes the player airborne, and a
    // perfect guard holds Punch and Kick.
    uint32_t held = 0;
    if (k.stance != 0) held |= KEY_BACK;
    if ((k.stance & GUARD_CROUCHING) != 0) held |= KEY_DOWN;
    if ((k.stance & GUARD_AIR) != 0) f.status(0, STATUS_AIRBORNE);
    if (k.guarding) f.status(0, STATUS_GUARDING);
    const int16_t tension_hold = (k.stance & GUARD_PERFECT) != 0 ? 1 : 0;
    f.hold(0, {tension_hold, tension_hold, 0, 0});
    f.keys(0, held);
    // Rows outside the flagged check that ask for a stance set the mark beforehand, as the guard
    // act does.
    const bool checking = k.flag == 0 && k.stance != 0 && !k.guarding;
    if (checking) c.st(p, CharacterWork::cancelflags, 0x108u);
    // The pad's released word carries a mark the game keys never hold: the keys have it once SetLR
    // copied the pad, and the pressed word says for which facing.
    constexpr uint32_t kKeysCopied = 0x100000;
    f.pad(0, 0, KEY_FORWARD, kKeysCopied);

    // The answer is 1 for a guard and 0 for none, the act word tells which guard act was set, and
    // the keys show whether SetLR ran.
    EXPECT_EQ(GuardCheck(c, p, k.flag), k.answer) << k.what;
    EXPECT_EQ(c.ld(p, CharacterWork::actword), k.act) << k.what;
    std::vector<std::string> copied;
    const uint32_t keys = core_addr(c, brc_sym_KeyState);
    if (c.ld(keys, KeyState::released) == kKeysCopied)
      copied.push_back(c.ld(keys, KeyState::pressed) == KEY_FORWARD ? "SetLR facing 1" : "SetLR facing 0");
    EXPECT_EQ(copied, k.calls) << k.what;
    // The guard flags are compared only when no act was set, since entering a guard act rewrites
    // them.
    if (k.act == kNoAct) {
      EXPECT_EQ(c.ld(p, CharacterWork::guardflags), k.guardflags_after) << k.what;
    }
    // The mark the flag sets is given back after SetGuardSt, but stays when the forced stop ends the check;
    // a mark set before the check stays.
    const bool mark_stays = (k.flag != 0 && k.hitstop != 0) || checking;
    // Only a flagged check stopped by a forced stop's hit stop, or a mark set before the call,
    // leaves 0x108.
    EXPECT_EQ(c.ld(p, CharacterWork::cancelflags), mark_stays ? 0x108u : 0x8u) << k.what;
  }
}

// The enable check sets 0x40 with tension in the running fight and clears 0x40 and 0x08 otherwise,
// whatever the tension.
TEST(Guard, PerfectGuardNeedsTensionAndTheFight) {
  struct Case {
    const char* what;
    int16_t tension;
    uint8_t itigekimode;
    int32_t referee;
    uint16_t before, after;
  };
  const Case cases[] = {
      {"tension 1 in the fight", 1, 0, 2, 0x0001, 0x0041},
      {"no tension: both perfect bits go", 0, 0, 2, 0x0049, 0x0001},
      {"the fight stopped", 10000, 0, 3, 0x0049, 0x0001},
      {"instant-kill mode never", 10000, 1, 2, 0x0049, 0x0001},
  };
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    // Tension, instant-kill mode and referee state are the three inputs the rows vary.
    c.st(fight::data(0), PlayerData::tension, k.tension);
    c.st(fight::data(0), PlayerData::itigekimode, k.itigekimode);
    c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(k.referee));
    c.st(fight::player(0), CharacterWork::guardflags, k.before);
    PerfectGuardEnableCheck(c, fight::player(0));
    EXPECT_EQ(c.ld(fight::player(0), CharacterWork::guardflags), k.after) << k.what;
  }
}

// The three scans from player 0 at x 0, over one other work.
TEST(Guard, AttackScansWindowsSidesAndTypes) {
  struct Case {
    const char* what;
    uint8_t facing;
    int32_t x;           // the other work's
    uint8_t side;        // 0, 1, or 2 for none
    uint32_t status;     // added to its alive bit; STATUS_ALIVE here makes it dead
    uint32_t flags;      // its animeflags
    int32_t plain, nodist, g;
  };
  // The plain window counts 40000 but not 40001, the G window reaches 60000, and all three stop
  // 10000 behind the work; facing left mirrors the window.
  const Case cases[] = {
      {"in front at 400 px", 1, 40000, 1, 0, 0x2400, 1, 1, 1},
      {"one beyond", 1, 40001, 1, 0, 0x2400, 0, 1, 1},
      {"at the G variant's end", 1, 60000, 1, 0, 0x2400, 0, 1, 1},
      {"beyond it", 1, 60001, 1, 0, 0x2400, 0, 1, 0},
      {"far away", 1, 900000, 1, 0, 0x2400, 0, 1, 0},
      {"100 px behind", 1, -10000, 1, 0, 0x2400, 1, 1, 1},
      {"one more behind", 1, -10001, 1, 0, 0x2400, 0, 0, 0},
      {"facing left: in front", 0, -40000, 1, 0, 0x2400, 1, 1, 1},
      {"facing left: behind", 0, 10001, 1, 0, 0x2400, 0, 0, 0},
      {"not live", 1, 100, 1, 0, 0x1C20, 0, 0, 0},
      {"spent: only the G variant", 1, 100, 1, STATUS_NO_ATTACK, 0x2400, 0, 0, 1},
      {"dead", 1, 100, 1, STATUS_ALIVE, 0x2400, 0, 0, 0},
      {"own side", 1, 100, 0, 0, 0x2400, 0, 0, 0},
      {"no side", 1, 100, 2, 0, 0x2400, 1, 1, 1},
      {"bit 11", 1, 100, 1, 0, 0x2800, 2, 2, 2},
      {"bit 12", 1, 100, 1, 0, 0x3000, 4, 4, 4},
      {"bit 10 low", 1, 100, 1, 0, 0x2420, 0x101, 0x101, 0x101},
      {"all three, low", 1, 100, 1, 0, 0x3C20, 0x107, 0x107, 0x107},
      {"bit 5 alone", 1, 100, 1, 0, 0x2020, 0, 0, 0},
  };
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    const uint32_t p = fight::player(0);
    f.place(0, 0);
    f.face(0, k.facing);
    // Player 1 is moved far away so only the object can answer the scans.
    f.place(1, 500000);
    const uint32_t o = f.make_object(7, 40, k.side);
    // The object is made alive; the OR then XOR of the alive bit means a row's STATUS_ALIVE clears
    // that bit and leaves the object dead.
    c.st(o, CharacterWork::status, (c.ld(o, CharacterWork::status) | k.status) ^ (k.status & STATUS_ALIVE));
    f.at(o, k.x);
    f.attack(o, k.flags);
    // The same setup answers all three scans, so each row shows how their windows and the spent
    // status differ.
    EXPECT_EQ(GetOtherAttackFlag(c, p), k.plain) << k.what;
    EXPECT_EQ(GetOtherAttackFlagNoDist(c, p), k.nodist) << k.what;
    EXPECT_EQ(GetOtherAttackGFlag(c, p), k.g) << k.what;
  }
}

TEST(Guard, AttackScansSkipTheWorkItselfAndJoinPlayersAndObjects) {
  fight f;
  Core& c = f.c;
  const uint32_t p = fight::player(0);
  f.place(0, 0);
  f.face(0, 1);
  f.place(1, 20000);
  // A work's own attack is never counted, even with all three type bits.
  f.attack(p, 0x3C20);
  EXPECT_EQ(GetOtherAttackFlag(c, p), 0) << "its own attack";
  f.attack(fight::player(1), 0x2400);
  f.attack(f.make_object(47, 40, 1), 0x3000);
  f.at(fight::object(47), 30000);
  // Player 1's bit-10 attack gives 0x1 and object 47's bit-12 attack 0x4; the scan ORs the
  // players' and the objects' bits.
  EXPECT_EQ(GetOtherAttackFlag(c, p), 0x5) << "the other player and the last object";
  f.attack(f.make_object(3, 40, 0), 0x2800);
  f.at(fight::object(3), 30000);
  // The own side's bit-11 object adds nothing while the player is of side 0 alone.
  EXPECT_EQ(GetOtherAttackFlag(c, p), 0x5) << "its own side's object";
  f.status(0, STATUS_SIDE1);
  // With STATUS_SIDE1 added, the same object's 0x2 joins the earlier 0x5.
  EXPECT_EQ(GetOtherAttackFlag(c, p), 0x7) << "a work of both sides takes every side's";
}

// Counter tables of the kit: the first falls, the second rises.
constexpr std::array<int16_t, 9> kFalling = {256, 250, 240, 232, 220, 200, 180, 160, 128};
// Distinct rising values show which table a row read from.
constexpr std::array<int16_t, 9> kRising = {300, 316, 320, 330, 340, 350, 360, 370, 380};

TEST(Guard, GuardCounterDamageFactor) {
  fight f;
  Core& c = f.c;
  for (uint32_t i = 0; i < kFalling.size(); ++i) {
    // The plain table and the bit-26 table are filled side by side at the same indices.
    c.st(core_addr(c, brc_sym_GuardCounterDamage), GuardCounterDamage::factor.at(i), kFalling[i]);
    c.st(core_addr(c, brc_sym_GuardCounterDamage26), GuardCounterDamage::factor.at(i), kRising[i]);
  }
  // kAttr has only bit 26 of animeflags, the next copy every bit but 26, so only bit 26 chooses
  // the second table.
  c.st(kAttr, AttackAttr::animeflags, 0x4000000u);
  c.st(kAttr + AttackAttr::bytes, AttackAttr::animeflags, 0xFBFFFFFFu);
  struct Case {
    int16_t point;
    uint32_t attr;
    int32_t want;
  };
  // The rows expect positive points to add a quarter (128 gives 256 + 32, 3 adds nothing, 4 adds
  // 1) and negative points to step between the nine table values, 16 points apart.
  const Case cases[] = {
      {128, 0, 288},          {1, 0, 256},          {3, 0, 256},           {4, 0, 257},
      {0, kAttr, 256},        {-1, 0, 256},         {-16, 0, 250},  // 256 + (-90 >> 4): rounds downwards
      {-17, 0, 250},          {-18, 0, 249},        {-128, 0, 130},        {-1, kAttr, 300},
      {-16, kAttr, 315},      {-128, kAttr, 379},   {-16, kAttr + AttackAttr::bytes, 250},
  };
  for (const Case& k : cases) {
    c.st(fight::data(0), PlayerData::guardpoint, k.point);
    EXPECT_EQ(GetGuardCounterDamage(c, fight::player(0), k.attr), k.want) << k.point << " " << k.attr;
  }
}

TEST(Guard, DecGuardPointByLevelOrTheAttacksOwnStep) {
  struct Case {
    int16_t before;
    int32_t level;
    int16_t hosei;
    int16_t after;
  };
  const Case cases[] = {
      {100, 0, -1, 80}, {80, 0, -1, 62},   {100, 1, -1, 81},  {100, 2, -1, 82},  {100, 5, -1, 81},
      {100, 0, 5, 83},  {100, 0, -20, 108}, {0, 0, -1, -8},   {-125, 0, -1, -128}, {-50, 3, 100, -128},
  };
  fight f;
  Core& c = f.c;
  const uint32_t p = fight::player(0);
  // The damage parameters sit right after the first hit parameters of the player's parameter
  // block.
  const uint32_t damage = f.params(p, 0) + HitParam::bytes;
  for (const Case& k : cases) {
    c.st(fight::data(0), PlayerData::guardpoint, k.before);
    // A hosei of -1 leaves the step to the level; any other value is the attack's own step.
    c.st(damage, DamageParam::hosei, k.hosei);
    // The rows expect the loss to shrink with the counter (100 loses 20, 80 loses 18, 0 loses 8)
    // and the result never to go below -128.
    DecGuardPoint(c, p, k.level);
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::guardpoint), k.after) << k.before << " " << k.level << " " << k.hosei;
  }
}

TEST(Guard, AddGuardPointRows) {
  // Guard levels 1..4 for attack levels 0..3; values 10 per level, the last negative; gain 20.
  constexpr std::array<int8_t, 4> kLevels = {1, 2, 3, 4};
  // Guard values by guard level; an attack's own level is read from animeparam bits 10 and up, as
  // 5u << 10 picks 50 and 7u << 10 picks -70.
  constexpr std::array<int8_t, 8> kValues = {0, 10, 20, 30, 40, 50, 60, -70};
  struct Case {
    const char* what;
    int32_t level;
    uint32_t flags, param;
    uint32_t status;
    int16_t before, after;
  };
  // Gain 20 times the value of guard level 1 (10) is 200: in the air 200 / 32 is 6, and on the
  // ground 200 >> 7 is taken off, leaving 5.
  const Case cases[] = {
      {"in the air: 200 / 32", 0, 0, 0, STATUS_AIRBORNE, 0, 6},
      {"on the ground less 200 >> 7", 0, 0, 0, 0, 0, 5},
      {"both type bits: no cut", 0, 0xC00, 0, 0, 0, 6},
      {"one type bit cuts", 0, 0x400, 0, 0, 0, 5},
      {"the level read from the table", 2, 0, 0, STATUS_AIRBORNE, 0, 18},
      {"the attack's own guard level", 0, 0, 5u << 10, 0, 0, 24},
      {"guarding halves", 0, 0, 5u << 10, STATUS_GUARDING, 0, 12},
      {"a loss on the ground rounds like the division", 0, 0, 7u << 10, 0, 0, -32},
      {"a loss halved arithmetically", 0, 0, 7u << 10, STATUS_AIRBORNE | STATUS_GUARDING, 0, -22},
      {"at most 128", 0, 0, 5u << 10, STATUS_AIRBORNE, 120, 128},
      {"added to what is there", 0, 0, 0, STATUS_AIRBORNE, -40, -34},
  };
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    for (uint32_t i = 0; i < kLevels.size(); ++i)
      c.st(core_addr(c, brc_sym_GuardLevels), GuardLevels::level.at(i), kLevels[i]);
    for (uint32_t i = 0; i < kValues.size(); ++i)
      c.st(core_addr(c, brc_sym_GuardValues), GuardValues::value.at(i), kValues[i]);
    // Side 1 gets 99 so that reading the wrong side's gain would change every result.
    f.set_param(PLAY_PARAM_GUARD_GAIN, 0, 20);
    f.set_param(PLAY_PARAM_GUARD_GAIN, 1, 99);
    c.st(kAttr, AttackAttr::animeflags, k.flags);
    c.st(kAttr, AttackAttr::animeparam, k.param);
    f.status(0, k.status);
    c.st(fight::data(0), PlayerData::guardpoint, k.before);
    AddGuardPoint(c, fight::player(0), k.level, kAttr);
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::guardpoint), k.after) << k.what;
  }
}

// The per-field recovery of the guard counter and the faint points (no faint running).
TEST(Guard, GuardPointExecuteRecovery) {
  struct Case {
    const char* what;
    uint32_t mode;
    int32_t referee;
    uint32_t status;
    int16_t point, timer, faintpoint;
    uint8_t enemy_itigeki;
    // after
    int16_t point_after, timer_after, faintpoint_after;
  };
  // Mode 0x1 is the plain game; its rest value is 0 and the wait parameter restarts the timer at
  // 10.
  const Case cases[] = {
      {"the wait runs down", 0x1, 2, 0, 20, 3, 0, 0, 20, 2, 0},
      {"at 0 a step towards rest", 0x1, 2, 0, 20, 0, 0, 0, 19, 10, 0},
      {"a negative wait too", 0x1, 2, 0, 20, -4, 0, 0, 19, 10, 0},
      {"below rest: up to it at once", 0x1, 2, 0, -30, 5, 0, 0, 0, 4, 0},
      {"at rest it stays", 0x1, 2, 0, 0, 0, 0, 0, 0, 10, 0},
      {"guarding holds the wait", 0x1, 2, STATUS_GUARDING, 20, 0, 0, 0, 20, 29, 0},
      {"damaged: nothing", 0x1, 2, STATUS_DAMAGED, -30, 0, 40, 0, -30, 0, 40},
      {"training rests at its setting", GAME_MODE_TRAINING, 2, 0, 10, 5, 0, 0, 40, 4, 0},
      {"training counts down to it", GAME_MODE_TRAINING, 2, 0, 60, 0, 0, 0, 59, 10, 0},
      {"gallery rests at its floor", GAME_MODE_GALLERY, 2, 0, 10, 5, 0, 0, 30, 4, 0},
      {"gallery before the fight starts", GAME_MODE_GALLERY, 1, 0, 10, 0, 0, 0, 9, 10, 0},
      {"faint points fade by 5", 0x1, 2, 0, 0, 3, 40, 0, 0, 2, 35},
      {"by 8 against instant-kill mode", 0x1, 2, 0, 0, 3, 40, 1, 0, 2, 32},
      {"instant-kill mode 2 is not it", 0x1, 2, 0, 0, 3, 40, 2, 0, 2, 35},
      {"down to 0", 0x1, 2, 0, 0, 3, 4, 0, 0, 2, 0},
      {"fainted stays fainted", 0x1, 2, 0, 0, 3, -1, 0, 0, 2, -1},
  };
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    // Training rests at its guard setting of 40, the gallery at its side 0 floor of 30.
    c.st(fight::kTraining, TrainingInfo::guard_setting, int16_t(40));
    c.st(fight::kGallery, GalleryInfo::guard_floor.at(0), 30);
    c.st(fight::kGallery, GalleryInfo::guard_floor.at(1), 70);
    c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(k.referee));
    // Side 1's wait of 77 shows up if the wrong side's parameter is read.
    f.set_param(PLAY_PARAM_GUARD_COUNTER_WAIT, 0, 10);
    f.set_param(PLAY_PARAM_GUARD_COUNTER_WAIT, 1, 77);
    f.status(0, k.status);
    const uint32_t pd = fight::data(0);
    c.st(pd, PlayerData::guardpoint, k.point);
    c.st(pd, PlayerData::guardtimer, k.timer);
    c.st(pd, PlayerData::faintpoint, k.faintpoint);
    // Only the enemy's instant-kill mode 1 speeds the faint points' fade from 5 to 8 a field.
    c.st(fight::data(1), PlayerData::itigekimode, k.enemy_itigeki);
    GuardPointExecute(c, fight::player(0));
    EXPECT_EQ(c.ld(pd, PlayerData::guardpoint), k.point_after) << k.what;
    EXPECT_EQ(c.ld(pd, PlayerData::guardtimer), k.timer_after) << k.what;
    EXPECT_EQ(c.ld(pd, PlayerData::faintpoint), k.faintpoint_after) << k.what;
  }
}

// Mashing out of a faint: the time each press and each field takes, the draws only a counted press
// takes, the mark in the faint act, and the stars' checks.
TEST(Guard, FaintMashing) {
  // The four button masks the player's key masks are given below.
  constexpr uint32_t kPunch = 0x10, kKick = 0x20, kSlash = 0x40, kHigh = 0x80;
  struct Case {
    const char* what;
    int16_t faint;
    uint8_t hitstop;
    uint32_t pressed;
    uint16_t actno;
    int32_t referee;
    std::vector<std::function<bool(int32_t)>> draws;  // what the draws must be
    // after
    int16_t faint_after, faintpoint_after;
    bool mark;
    int checks;
  };
  // low2 asks for a draw's low two bits; odd and even test its low bit.
  const auto low2 = [](int32_t v) { return [v](int32_t r) { return (r & 3) == v; }; };
  const auto odd = [](int32_t r) { return (r & 1) == 1; };
  const auto even = [](int32_t r) { return (r & 1) == 0; };
  // The rows expect a counted press to take 3 from the faint time and a field 1, hit stop to count
  // only what the draws allow and take no field, and the faint's end to set the faint points to 0.
  const Case cases[] = {
      {"a field", 100, 0, 0, 70, 2, {}, 99, -1, false, 0},
      {"a field across a star's step", 96, 0, 0, 70, 2, {}, 95, -1, false, 1},
      {"no faint", 0, 0, KEY_BACK | kPunch, 70, 2, {}, 0, -1, false, 0},
      {"a horizontal press", 100, 0, KEY_BACK, 70, 2, {low2(0)}, 97, -1, true, 0},
      {"a button outside the faint act", 100, 0, kHigh, 3, 2, {low2(2)}, 99, -1, false, 0},
      {"both, forward", 100, 0, KEY_FORWARD | kKick, 70, 2, {low2(3), low2(0)}, 96, -1, true, 0},
      {"up counts for nothing", 100, 0, KEY_UP | 0x1, 70, 2, {}, 99, -1, false, 0},
      {"in hit stop: 1 or 0, no field", 100, 5, KEY_FORWARD | kSlash, 70, 2, {even, odd}, 99, -1, false, 0},
      {"in hit stop without presses", 100, 5, 0, 70, 2, {}, 100, -1, false, 0},
      {"the last field", 1, 0, 0, 70, 2, {}, 0, 0, false, 1},
      {"mashed out", 5, 0, KEY_BACK | kPunch, 70, 2, {low2(0), low2(1)}, 0, 0, true, 1},
      {"the round stopped in the faint act", 100, 0, 0, 70, 3, {}, 0, -1, false, 1},
      {"the round stopped elsewhere", 100, 0, 0, 3, 3, {}, 99, -1, false, 0},
  };
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    // The star's act is registered at a fixed address so the stars made here can run it.
    static const core_fn_def kStar = CORE_FN_AS(ActFn, PIYODeadProc, 0x140C08);
    f.t.register_fn(kStar);
    // The star checks itself with the class table all 0 and its own class 0: any check sends it on.
    const uint32_t star = work(battle_kit::kEffects, 4);
    battle_kit::put_kind(c, star, IDNO_FAINT_STAR, 0, 0, STATUS_ALIVE);
    c.st(star, CharacterWork::parent, fight::player(0));
    c.st(star, CharacterWork::nextact, -1);
    const uint32_t p = fight::player(0);
    const uint32_t pd = fight::data(0);
    const uint32_t masks[4] = {kPunch, kKick, kSlash, kHigh};
    // The button masks feed the mash check, which reads them from the player's key masks.
    for (uint32_t b = 0; b < 4; ++b) c.st(pd, PlayerData::keymask.at(b), masks[b]);
    c.st(pd, PlayerData::faint, k.faint);
    // The player is already fainted, as the faint time's countdown runs only then.
    c.st(pd, PlayerData::faintpoint, int16_t(-1));
    // 0x1 is a baseline bit; the expected 0x401 adds PLAYER_STATE_MASHED.
    c.st(pd, PlayerData::stateflags, int16_t(0x1));
    c.st(p, CharacterWork::hitstop, k.hitstop);
    c.st(p, CharacterWork::actno, k.actno);
    f.status(0, STATUS_DAMAGED);  // no guard-counter recovery in the way
    f.keys(0, 0, k.pressed);
    c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(k.referee));
    // The start seed makes each draw the row wants; the seed after the call then proves how many
    // draws were taken.
    const uint32_t s0 = seed_where(k.draws);
    set_seed(c, s0);
    GuardPointExecute(c, p);
    uint32_t s = s0;
    for (size_t i = 0; i < k.draws.size(); ++i) s = next_seed(s);
    EXPECT_EQ(seed(c), s) << k.what << ": " << k.draws.size() << " draws";
    EXPECT_EQ(c.ld(pd, PlayerData::faint), k.faint_after) << k.what;
    EXPECT_EQ(c.ld(pd, PlayerData::faintpoint), k.faintpoint_after) << k.what;
    // The mark is expected only from a counted press inside the faint act, 70.
    EXPECT_EQ(c.ld(pd, PlayerData::stateflags), k.mark ? 0x401 : 0x1) << k.what;
    EXPECT_EQ(c.ld(star, CharacterWork::nextact), k.checks != 0 ? 1 : -1) << k.what;
  }
}

// Kind 110's animation table, so that the stars can be made.
void star_animations(Core& c) {
  // kAnimes points to a record of two zero words at kAnimes + 0x10, and kind 110's slot of
  // inst_top, four bytes per kind, points to kAnimes.
  c.st_u32(kAnimes, kAnimes + 0x10);
  c.st_u32(kAnimes + 0x10, 0);
  c.st_u32(kAnimes + 0x14, 0);
  c.st_u32(core_addr(c, brc_sym_inst_top) + 4 * IDNO_FAINT_STAR, kAnimes);
}

TEST(Guard, FaintPointsGainByDamageAndRandom) {
  struct Case {
    const char* what;
    int16_t before;
    int32_t damage;
    int16_t factor;  // the damage parameters' faint factor
    uint8_t enemy_itigeki;
    int32_t low5;    // the draw's low five bits, -1: no draw
    int16_t after;
  };
  // The draw's low five bits are added to 64; the limit of 80 hundreds is 8000 points, so 7913
  // stays below it.
  const Case cases[] = {
      {"fainted: nothing", -1, 40, 16, 0, -1, -1},
      {"below 3: nothing", 100, 2, 16, 0, -1, 100},
      {"3 is enough: (64 + 7) x 1", 100, 3, 16, 0, 7, 171},
      {"10: (64 + 7) x 3", 100, 10, 16, 0, 7, 313},
      {"the factor in sixteenths", 100, 10, 8, 0, 31, 290},
      {"against instant-kill mode the gain halves first", 100, 10, 16, 1, 7, 242},
      {"below the limit", 7700, 10, 16, 0, 7, 7913},
  };
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    const uint32_t p = fight::player(0);
    const uint32_t pd = fight::data(0);
    const uint32_t damage = f.params(p, 0) + HitParam::bytes;
    c.st(damage, DamageParam::faint, k.factor);
    // 80 hundreds: 8000 faint points end in a faint.
    c.st(pd, PlayerData::faintlimit, uint8_t(80));
    c.st(pd, PlayerData::faintpoint, k.before);
    c.st(fight::data(1), PlayerData::itigekimode, k.enemy_itigeki);
    std::vector<std::function<bool(int32_t)>> draws;
    // A draw is wanted only where the rows expect a gain; no draw leaves the seed as it was.
    if (k.low5 >= 0) draws.push_back([&](int32_t r) { return (r & 31) == k.low5; });
    const uint32_t s0 = seed_where(draws);
    set_seed(c, s0);
    AddFaintPoint(c, p, k.damage);
    EXPECT_EQ(c.ld(pd, PlayerData::faintpoint), k.after) << k.what;
    EXPECT_EQ(seed(c), k.low5 >= 0 ? next_seed(s0) : s0) << k.what;
    // A gain below the limit leaves the faint time at 0.
    EXPECT_EQ(c.ld(pd, PlayerData::faint), 0) << k.what;
  }
}

TEST(Guard, FaintBeginsAtTheLimitWithEightStars) {
  fight f;
  Core& c = f.c;
  // The module's data, the guard tables among it, is written before the faints.
  brc_test::write_data(c, brc_data_guard);
  star_animations(c);
  const uint32_t p = fight::player(0);
  const uint32_t pd = fight::data(0);
  // A factor of 16 sixteenths leaves the damage as it is.
  c.st(f.params(p, 0) + HitParam::bytes, DamageParam::faint, int16_t(16));
  // Each faint raises the limit by a quarter, to 120 at most.
  const uint8_t limits[] = {80, 100, 120, 120};
  for (uint32_t i = 0; i + 1 < std::size(limits); ++i) {
    c.st(pd, PlayerData::faintlimit, limits[i]);
    // 50 points below the limit, so any gain of at least 64 crosses it.
    c.st(pd, PlayerData::faintpoint, int16_t(limits[i] * 100 - 50));
    AddFaintPoint(c, p, 3);  // at least 64
    EXPECT_EQ(c.ld(pd, PlayerData::faintlimit), limits[i + 1]);
    EXPECT_EQ(c.ld(pd, PlayerData::faintpoint), FAINTED);
    EXPECT_EQ(c.ld(pd, PlayerData::faint), FAINT_TIME);
  }
  // Each faint queues one message for side 0.
  EXPECT_EQ(battle_kit::queued_messages(c), (std::vector<std::string>{"0 FAINT", "0 FAINT", "0 FAINT"}));
  // The first faint's stars: the first eight effects, each with its place in the ring.
  for (uint32_t k = 0; k < FAINT_STARS; ++k) {
    const uint32_t star = work(battle_kit::kEffects, k);
    EXPECT_EQ(c.ld(star, CharacterWork::idno), IDNO_FAINT_STAR) << k;
    EXPECT_EQ(c.ld(star, CharacterWork::parent), p) << k;
    EXPECT_EQ(c.ld(star, CharacterWork::actwork), int16_t(k)) << k;
    EXPECT_EQ(c.ld(star, CharacterWork::actno), 0) << k;
  }
  // Three faints of eight stars fill effects 0 to 23; effect 24 stays empty.
  EXPECT_EQ(c.ld(work(battle_kit::kEffects, 3 * FAINT_STARS), CharacterWork::status), 0u) << "24 stars in all";

  // A hit far beyond the limit still faints: the gain stops at the limit instead of wrapping.
  c.st(pd, PlayerData::faintlimit, uint8_t(80));
  c.st(pd, PlayerData::faintpoint, int16_t(0));
  // A draw of 31 gives 95 for each unit of damage, far past the int16 range at this damage.
  set_seed(c, seed_where({[](int32_t r) { return (r & 31) == 31; }}));  // 95 x 501 would wrap negative
  AddFaintPoint(c, p, 2000);
  EXPECT_EQ(c.ld(pd, PlayerData::faintpoint), FAINTED);
}

TEST(Guard, FaintCheckSetsTheFaintAct) {
  fight f;
  Core& c = f.c;
  const uint32_t p = fight::player(0);
  c.st(p, CharacterWork::actword, 0x7777);
  // Only FAINTED counts as a faint; 0, another negative value and a large count do not.
  for (int16_t points : {int16_t(0), int16_t(-2), int16_t(9999)}) {
    c.st(fight::data(0), PlayerData::faintpoint, points);
    EXPECT_EQ(FaintCheck(c, p), 0) << points;
    EXPECT_EQ(IsFaint(c, p), 0) << points;
  }
  // None of these calls set an act.
  EXPECT_EQ(c.ld(p, CharacterWork::actword), 0x7777);
  c.st(fight::data(0), PlayerData::faintpoint, FAINTED);
  EXPECT_EQ(IsFaint(c, p), 1);
  EXPECT_EQ(FaintCheck(c, p), 1);
  // A faint enters ACT_FAINT.
  EXPECT_EQ(c.ld(p, CharacterWork::actno), ACT_FAINT);
}

TEST(Guard, CounterHitsAndLevelsByTheGuardCounter) {
  struct Case {
    int16_t point;
    int32_t counter, level;
  };
  // The rows expect a counter hit above 64 only, and levels that fit the point divided by 64 and
  // truncated: 127 gives 1, -63 gives 0, -64 gives -1.
  const Case cases[] = {{64, 0, 1},  {65, 1, 1},  {128, 1, 2},  {127, 1, 1},
                        {0, 0, 0},   {-63, 0, 0}, {-64, 0, -1}, {-128, 0, -2}};
  fight f;
  Core& c = f.c;
  for (const Case& k : cases) {
    c.st(fight::data(0), PlayerData::guardpoint, k.point);
    // The stack pointer after the call proves the call leaves the stack as it found it.
    const uint32_t sp = c.sp;
    EXPECT_EQ(IsCounterHitByGuardCounter(c, fight::player(0)), k.counter) << k.point;
    EXPECT_EQ(c.sp, sp);
    EXPECT_EQ(GetGuardCounterAddLV(c, fight::player(0)), k.level) << k.point;
  }
}

// The guard reaction, called through the function table as the player step calls it.
TEST(Guard, CmnGuardActGuardsOrIsFinished) {
  struct Case {
    const char* what;
    uint16_t idno;
    uint32_t flags;  // a special attack chips: at health 1 it finishes the guard
    int16_t health;
    int32_t answer;
    uint32_t ex_check;  // 0: the sentinel stays
  };
  const Case cases[] = {
      {"character 13 keeps its motion check", 13, 0x12345678u, 1, 1, kMotionCheck},
      {"a finishing guard: no spark, sound or voice", 1, 0x1234567Cu, 1, -1, 0},
  };
  for (const Case& k : cases) {
    // The fight's side 0 plays the character of this idno.
    fight f(k.idno);
    Core& c = f.c;
    // The motion check's address is what character 13's ex_check is expected to hold afterwards.
    static const core_fn_def kMotion = CORE_FN(AN_GuardMotionAttackCheck, kMotionCheck);
    f.t.register_fn(kMotion);
    // CmnGuardAct is found in the module's own table and registered at kGuardActAt, so
    // call_indirect runs it as an InterruptFn.
    for (const core_fn_def& def : brc_fns_guard)
      if (def.fn == reinterpret_cast<void (*)()>(&CmnGuardAct)) f.t.register_fn(def, kGuardActAt);
    const uint32_t p = fight::player(0);
    // The damage byte is byte 2 of animeparam; the spark and the sound get its low half (0xCDEF).
    // The spark (an attack of neither kind bit nor special) ends in the guard mark at the slot's
    // contact point: six works of kind 114 there.
    c.st(p, CharacterWork::damageworks.at(2), fight::player(1));
    c.st(p, CharacterWork::hitpos.at(4), 2500);
    c.st(p, CharacterWork::hitpos.at(5), -6100);
    c.st(f.params(p, 0) + HitParam::bytes, DamageParam::guardvoice_chance, uint8_t(0));  // the voice draws, then stays quiet
    c.st(kAttr, AttackAttr::animeflags, k.flags);
    c.st(p, CharacterWork::vital, k.health);
    c.st(kAttr, AttackAttr::animeparam, 0xAB07CDEFu);
    // Both rows expect bit 20 of attackflags cleared and bit 0 left.
    c.st(p, CharacterWork::attackflags, 0x100001u);
    // A sentinel: a finished guard leaves it, a guard by character 13 replaces it.
    c.st(fight::data(0), PlayerData::ex_check, 0x5555u);
    const uint32_t s0 = seed(c);
    // 0xDEAD is the unread third word; 2 is the extra word for the spark.
    EXPECT_EQ(call_indirect<InterruptFn>(c, kGuardActAt, p, kAttr, 0xDEADu, 2), k.answer) << k.what;
    int guard_marks = 0;
    for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
      if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && c.ld(w, CharacterWork::idno) == 114) {
        ++guard_marks;
        EXPECT_EQ(c.ld(w, CharacterWork::posx), 2500) << k.what;
        EXPECT_EQ(c.ld(w, CharacterWork::posy), -6100) << k.what;
      }
    EXPECT_EQ(guard_marks, k.answer == 1 ? 6 : 0) << k.what;
    // A guard keeps the health at 1; a finished guard is expected to leave 0.
    EXPECT_EQ(c.ld(p, CharacterWork::vital), k.answer == 1 ? k.health : 0) << k.what;
    EXPECT_EQ(c.ld(p, CharacterWork::attackflags), 0x1u) << k.what;
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::ex_check), k.ex_check ? k.ex_check : 0x5555u) << k.what;
    // Only a guard that is not finished takes the voice's single draw.
    EXPECT_EQ(seed(c), k.answer == 1 ? next_seed(s0) : s0) << k.what << ": the guard voice's draw";
  }
}

TEST(Guard, FixedAnswers) {
  fight f;
  Core& c = f.c;
  brc_test::write_data(c, brc_data_guard);
  // Inside 12..40 some acts still answer -1 (14 and 38), outside that range every act does,
  // including negatives and the largest int32.
  const int32_t want[][2] = {{11, -1}, {12, 0}, {14, -1}, {15, 1}, {18, 2}, {21, 3}, {38, -1}, {39, 1}, {40, 1},
                             {41, -1}, {-12, -1}, {0x7FFFFFFF, -1}};
  for (const auto& w : want) EXPECT_EQ(BAKAMON_Check(c, w[0]), w[1]) << w[0];
  // CounterCheck takes no work and is expected to answer 0.
  EXPECT_EQ(CounterCheck(c), 0);
}

TEST(Guard, FaintClearSendsTheSidesStarsToTheirCheck) {
  brc_test::test_core t;
  Core& c = t.c;
  battle_kit::place_rows(t);
  battle_kit::place_pools(c);
  static const core_fn_def kStar = CORE_FN_AS(ActFn, PIYODeadProc, 0x140C08);
  t.register_fn(kStar);
  // The player data of both sides, taken from the game info record.
  const uint32_t pds[2] = {GameInfo::players.at(0).in(brc_sym_g_info), GameInfo::players.at(1).in(brc_sym_g_info)};
  // Every star's class differs from the table's (all 0): only a faint time of 0 sends a star on.
  struct Star {
    uint32_t pool, index;
    uint16_t idno, act;
    uint8_t side;
    uint32_t status;
  };
  // Side, idno, act, liveness and pool vary one at a time: only live kind-110 act-0 effects of the
  // cleared side are sent on, and the object in slot 0 never is.
  const Star stars[] = {
      {battle_kit::kEffects, 0, 110, 0, 0, 1},   {battle_kit::kEffects, 1, 110, 0, 1, 1},
      {battle_kit::kEffects, 2, 110, 1, 0, 1},   {battle_kit::kEffects, 3, 111, 0, 0, 1},
      {battle_kit::kEffects, 4, 110, 0, 0, 0},   {battle_kit::kEffects, 5, 110, 0, 0, 0x80000009},
      {battle_kit::kEffects, 159, 110, 0, 1, 1}, {battle_kit::kObjects, 0, 110, 0, 0, 1},
  };
  // Both sides are fainted with 200 fields left, so clearing one side shows the other stays.
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t w = work(battle_kit::kPlayers, s);
    c.st(w, CharacterWork::side, uint8_t(s));
    c.st(w, CharacterWork::player, pds[s]);
    c.st(pds[s], PlayerData::faint, int16_t(200));
    c.st(pds[s], PlayerData::faintpoint, int16_t(-1));
  }
  for (const Star& s : stars) {
    const uint32_t w = work(s.pool, s.index);
    battle_kit::put_kind(c, w, s.idno, s.act, s.side, s.status);
    c.st(w, CharacterWork::parent, work(battle_kit::kPlayers, s.side));
    // actwork 1 gives every star a place in the ring other than 0.
    c.st(w, CharacterWork::actwork, int16_t(1));
    c.st(w, CharacterWork::nextact, -1);
  }
  // The stars whose nextact was set to 1, in table order.
  const auto sent = [&] {
    std::vector<uint32_t> out;
    for (const Star& s : stars)
      if (c.ld(work(s.pool, s.index), CharacterWork::nextact) == 1) out.push_back(work(s.pool, s.index));
    return out;
  };

  FaintClear(c, work(battle_kit::kPlayers, 0));
  // Effects 0 and 5 are side 0's live act-0 stars; status 0x80000009 still has the alive bit.
  EXPECT_EQ(sent(), (std::vector<uint32_t>{work(battle_kit::kEffects, 0), work(battle_kit::kEffects, 5)}))
      << "the faint time is gone before the stars look at it";
  EXPECT_EQ(c.ld(pds[0], PlayerData::faintpoint), -1) << "the faint points stay";
  EXPECT_EQ(c.ld(pds[1], PlayerData::faint), 200);
  // The search procedure's word is 0 again after the clear.
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), 0u);

  FaintClear(c, work(battle_kit::kPlayers, 1));
  // Side 1's clear adds effects 1 and 159, the last effect slot, to those already sent.
  EXPECT_EQ(sent(), (std::vector<uint32_t>{work(battle_kit::kEffects, 0), work(battle_kit::kEffects, 1),
                                           work(battle_kit::kEffects, 5), work(battle_kit::kEffects, 159)}));
  EXPECT_EQ(c.ld(pds[1], PlayerData::faint), 0);
}

}  // namespace guard_test
