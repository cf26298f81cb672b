// The throw flags of a field (range, misses, who can be thrown, command throws over normal ones and
// two throws cancelling each other), the throws the pass starts, and the action break's order: the
// checks reached through the characters' tables and hooks log their calls while every built check
// sees an input that fails it.
#include "game/battle/interrupts.h"

#include <gtest/gtest.h>

#include "game/battle/action_checks.h"
#include "game/battle/battle_kit.h"
#include "game/battle/guard.h"
#include "game/battle/key_data.h"
#include "game/battle/special_checks.h"
#include "game/battle/throw_damage_acts.h"
#include "game/battle/throws.h"
#include "game/chars/checks.h"
#include "game/battle/rows/action_checks.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/rows/throws.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace interrupts_test {

using battle_kit::fight;

// The tables are filled for character ids 0 through 18. Because each id is below 19, the defender
// acts 500 + 19 * thrower + victim never overlap between two pairs.
constexpr uint16_t kIds = 19;
constexpr uint32_t kHighSlash = 0x8;  // the kit's High Slash bit
constexpr int16_t kRange = 3000;      // every throw's range
// The act a normal throw starts names its thrower. For example, ML (id 4) throwing gives act 204.
constexpr uint16_t normal_act(uint16_t id) { return uint16_t(200 + id); }
// One act per thrower and victim pair. For example, thrower 4 and victim 5 give 500 + 76 + 5 =
// 581.
constexpr uint16_t defender_act(uint16_t thrower, uint16_t id) { return uint16_t(500 + kIds * thrower + id); }
// Command throw n starts act 300 + n, so throw 6 gives 306.
constexpr uint16_t command_act(uint32_t n) { return uint16_t(300 + n); }

// The test checks: 0 in the special table, 1 in the no-cancel table, 2 and 3 for the hooks.
constexpr uint32_t kSpecial = 0, kNoCancel = 1, kHook2 = 2, kHook3 = 3;

// A fight of two computer players (by default ML and AX, who have no command throw) standing apart facing each other, with no input, the throw tables
// filled, both characters' special and no-cancel entries logging test checks (answer 0), and the
// enemy words set.
struct breaks : fight {
  // By default side 0 is ML (4) and side 1 is AX (5). The command tests pass CH and ZT instead.
  explicit breaks(int16_t c0 = 4, int16_t c1 = 5) : fight(c0, c1) {
    computer_sides();
    test_fns();
    // The returned table addresses are kept only for the tables the loops below write into.
    const uint32_t specials = t.place(brc_sym_SpecialChecks);
    t.place(brc_sym_ExciteChecks);
    t.place(brc_sym_AttackMasks);
    t.place(brc_sym_NearSlashDistances);
    t.place(brc_sym_RespectChecks);
    const uint32_t targets = t.place(brc_sym_CommandThrowTargets);
    const uint32_t ranges = t.place(brc_sym_NormalThrowRanges);
    const uint32_t acts = t.place(brc_sym_NormalThrowActs);
    const uint32_t defenders = t.place(brc_sym_ThrowDefenderActs);
    const uint32_t cranges = t.place(brc_sym_CommandThrowRanges);
    const uint32_t cacts = t.place(brc_sym_ThrowerActs);
    t.place(brc_sym_ThrowerTension);
    t.place(brc_sym_ThrowVictimActs);
    // For every id, the special and no-cancel entries point at logging test checks 0 and 1. The
    // normal throw's act and its range of 3000 are also written.
    for (uint16_t id = 0; id < kIds; ++id) {
      c.st_u32(specials + 4u * id, battle_kit::test_check_addr(kSpecial));
      c.st_u32(brc_sym_NoCancelChecks + 4u * id, battle_kit::test_check_addr(kNoCancel));
      c.st(acts, ThrowWords::value.at(id), int16_t(normal_act(id)));
      c.st(ranges, ThrowWords::value.at(id), kRange);
      // The defender table is indexed first by the thrower's row and then by the victim's column.
      for (uint16_t v = 0; v < kIds; ++v)
        c.st(ThrowVictimActs::row.at(id).in(defenders), ThrowVictimRow::by_id.at(v), defender_act(id, v));
    }
    // Ten command throw numbers get the common range and their acts. Each target mask starts at 0,
    // so no command throw can take anyone until target() sets a bit.
    for (uint32_t n = 0; n < 10; ++n) {
      c.st(cranges, ThrowWords::value.at(n), kRange);
      c.st(cacts, ThrowWords::value.at(n), int16_t(command_act(n)));
      c.st(targets, CommandThrowTargets::ids.at(n), 0u);
    }
    // Each side's enemy word holds the other side's player work.
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(data(s), PlayerData::enemy, player(1 - s));
      params(player(s), s);
    }
    // Of the key-data functions, only PIYODeadProc is registered for these tests.
    for (const core_fn_def& d : brc_fns_key_data)
      if (d.fn == reinterpret_cast<void (*)()>(&PIYODeadProc)) t.register_fn(d);
    // In act 1 with the stand check off, so that an empty input starts nothing at all.
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(player(s), CharacterWork::actno, uint16_t(1));
      c.st(player(s), CharacterWork::cancelflags, CHECK_NO_STAND);
    }
    // The sides are 20000 apart. The throw reach comes from SetThrowDist below, not from these
    // positions.
    place(0, -10000);
    place(1, 10000);
    face(0, 1);
    face(1, 0);
    // A distance of 1000 is inside the 3000 range, so a pressed throw is in range unless a case
    // overrides it.
    SetThrowDist(c, 1000);
  }
  // Side s presses throw (forward with High Slash newly pressed).
  void press_throw(uint32_t s) { keys(s, KEY_FORWARD | kHighSlash, kHighSlash); }
  // As the cases expect: 0x1 and 0x2 are side 0's and side 1's normal throws, 0x4 and 0x8 say side
  // 1 and side 0 can be thrown, and 0x10 and 0x20 are the command throws.
  uint32_t flags() const { return c.ld_u32(core_addr(c, brc_sym_ThrowFlags)); }
  // Miss bits per side: 0x20 marks a normal throw out of range, and 0x40 is added when a command
  // throw is out of range too.
  uint32_t missed(uint32_t s) const {
    return uint32_t(c.ld(core_addr(c, brc_sym_ThrowMiss), ThrowSides::side.at(s)));
  }
  int32_t throw_no(uint32_t s) const { return c.ld(core_addr(c, brc_sym_CommandThrowNo), ThrowSides::side.at(s)); }
  // Command throw n can take character id.
  void target(uint32_t n, uint16_t id) {
    const uint32_t at = CommandThrowTargets::ids.at(n).in(core_addr(c, brc_sym_CommandThrowTargets));
    c.st_u32(at, c.ld_u32(at) | (1u << (id - 1)));
  }
  // Normal flags are set first. The command pass then runs and, in the cases, clears both normal
  // bits when it sets a command bit (0x1C, not 0x1F).
  void throw_flags() {
    PlayerThrowFlagSet(c);
    PlayerCommandThrowFlagSet(c);
  }
  uint16_t act(uint32_t s) const { return c.ld(player(s), CharacterWork::actno); }
};

// Characters 7 (CH) and 8 (ZT). CH's real check names its throw 6 in its leaf jump (act 0x8F) and
// nothing elsewhere; ZT's names its throw 5 on the rising motion (the computer's command 2) with
// Slash pressed.
struct command_breaks : breaks {
  // CH and ZT replace the defaults because ML and AX have no command throw.
  static constexpr uint16_t kId0 = 7, kId1 = 8;
  static constexpr int32_t kLeafThrow = 6;
  static constexpr int32_t kRisingThrow = 5;
  static constexpr uint16_t kLeafJump = 0x8F;
  static constexpr int32_t kRisingCommand = 2;
  static constexpr uint32_t kSlash = 0x4;
  command_breaks() : breaks(kId0, kId1) {}
  // Side 0 (CH) in its leaf jump, so its check names throw 6.
  void leaf_jump() { c.st(player(0), CharacterWork::actno, kLeafJump); }
  // Side 1 (ZT) gives its command throw's input, over the keys it has.
  void rising_slash() {
    // The computer's command 2 is given to side 1. Slash is then ORed into the second KeyState,
    // the one at offset KeyState::bytes, on top of what is already pressed.
    cpu(1, 0, kRisingCommand);
    const uint32_t at = core_addr(c, brc_sym_KeyState) + KeyState::bytes;
    c.st(at, KeyState::pressed, c.ld(at, KeyState::pressed) | kSlash);
  }
};

// Each row gives the full flag word and both miss words after one flag pass. For example, a press
// with both sides throwable gives 0x1 | 0x4 | 0x8 = 0xD.
TEST(ThrowFlags, RangeMissesAndWhoCanBeThrown) {
  struct Case {
    const char* what;
    bool press0, press1;
    int32_t distance;
    uint32_t status1;       // side 1's status bits
    int16_t throwguard1;
    uint8_t ballhit0, ballhit1;
    uint32_t flags, miss0, miss1;
  } cases[] = {
      {"nobody presses", false, false, 1000, 0, 0, 0, 0, 0xC, 0, 0},
      {"side 0 in range", true, false, 1000, 0, 0, 0, 0, 0xD, 0, 0},
      {"side 0 at its range", true, false, kRange, 0, 0, 0, 0, 0xD, 0, 0},
      {"side 0 one past its range", true, false, kRange + 1, 0, 0, 0, 0, 0xC, 0x20, 0},
      {"both in range", true, true, 1000, 0, 0, 0, 0, 0xF, 0, 0},
      {"side 1 airborne cannot be thrown", true, true, 1000, STATUS_AIRBORNE, 0, 0, 0, 0xA, 0, 0},
      {"side 1 out of player-only reach", true, true, 1000, STATUS_NO_PLAYER_ONLY, 0, 0, 0, 0xA, 0, 0},
      {"side 1 in a hit", true, false, 1000, STATUS_DAMAGED, 0, 0, 0, 0x8, 0, 0},
      {"side 1 guarding", true, false, 1000, STATUS_GUARDING, 0, 0, 0, 0x8, 0, 0},
      {"side 1 with a throw guard", true, true, 1000, 0, 5, 0, 0, 0xA, 0, 0},
      {"side 0 carries a hit mark", true, true, 1000, 0, 0, 1, 0, 0, 0, 0},
      {"side 1 carries a hit mark", true, true, 1000, 0, 0, 0, 10, 0, 0, 0},
  };
  // A fresh fight per case, so no case's flags or miss bits reach the next.
  for (const Case& k : cases) {
    breaks f;
    if (k.press0) f.press_throw(0);
    if (k.press1) f.press_throw(1);
    // This overrides the constructor's 1000. At kRange the throw still lands, while at kRange + 1
    // the press only sets the miss bit 0x20.
    SetThrowDist(f.c, k.distance);
    f.status(1, k.status1);
    // A nonzero throw guard makes side 1 unthrowable, so only side 1's own throw and side 0's
    // throwable bit remain: 0x2 | 0x8 = 0xA.
    f.c.st(fight::data(1), PlayerData::throwguard, k.throwguard1);
    // A hit mark on either side clears the whole word to 0, even with both in range and pressing.
    f.c.st(fight::player(0), CharacterWork::damageflag, k.ballhit0);
    f.c.st(fight::player(1), CharacterWork::damageflag, k.ballhit1);
    f.c.st_u32(core_addr(f.c, brc_sym_ThrowFlags), 0xFFFF0000u);  // last field's, cleared first
    // The expected words carry none of the 0xFFFF0000 written above, so the pass replaces the word
    // rather than ORing into it.
    f.throw_flags();
    EXPECT_EQ(f.flags(), k.flags) << k.what;
    EXPECT_EQ(f.missed(0), k.miss0) << k.what;
    EXPECT_EQ(f.missed(1), k.miss1) << k.what;
  }
}

// The preset 0x40 survives a fresh normal miss, which adds 0x20, giving 0x60.
TEST(ThrowFlags, MissBitsAccumulate) {
  breaks f;
  f.c.st(core_addr(f.c, brc_sym_ThrowMiss), ThrowSides::side.at(0), 0x40);
  f.press_throw(0);
  SetThrowDist(f.c, kRange + 1);
  f.throw_flags();
  EXPECT_EQ(f.missed(0), 0x60u) << "set, never cleared";
}

// The command numbers 6 and 5 come from the characters' real checks, and a bit in the target mask
// decides whether that number can take the victim.
TEST(ThrowFlags, CommandThrowsOverNormalOnes) {
  struct Case {
    const char* what;
    int32_t answer0, answer1;
    bool press0, press1;
    bool target0, target1;  // the number's mask takes the other side's character
    int32_t distance;
    uint32_t flags, miss0, miss1;
  } cases[] = {
      {"side 0 command-throws, cancelling both normal throws", 6, 0, true, true, true, false, 1000, 0x1C, 0, 0},
      {"side 1 command-throws", 0, 5, true, false, false, true, 1000, 0x2C, 0, 0},
      {"both command-throw", 6, 5, false, false, true, true, 1000, 0x3C, 0, 0},
      {"the mask refuses the victim: the normal throw stays", 6, 0, true, false, false, false, 1000, 0xD, 0, 0},
      {"out of range: a command miss and the normal miss", 6, 0, true, false, true, false, kRange + 1, 0xC, 0x60, 0},
  };
  for (const Case& k : cases) {
    command_breaks f;
    // CH's check names throw 6 only in its leaf jump, so the act is set only for cases that expect
    // 6.
    if (k.answer0 == command_breaks::kLeafThrow) f.leaf_jump();
    if (k.press0) f.press_throw(0);
    if (k.press1) f.press_throw(1);
    if (k.answer1 == command_breaks::kRisingThrow) f.rising_slash();
    // CH's throw must accept ZT (id 8), and ZT's throw must accept CH (id 7).
    if (k.target0) f.target(uint32_t(k.answer0), command_breaks::kId1);
    if (k.target1) f.target(uint32_t(k.answer1), command_breaks::kId0);
    SetThrowDist(f.c, k.distance);
    f.throw_flags();
    EXPECT_EQ(f.flags(), k.flags) << k.what;
    EXPECT_EQ(f.missed(0), k.miss0) << k.what;
    EXPECT_EQ(f.missed(1), k.miss1) << k.what;
    EXPECT_EQ(f.throw_no(0), k.answer0) << k.what << ": the number is kept whatever the mask";
    EXPECT_EQ(f.throw_no(1), k.answer1) << k.what;
  }
}

// Side 1's throw guard makes side 0 unable to throw, so CH's check is never asked even though its
// leaf jump would name 6. The preset 9 therefore stays.
TEST(ThrowFlags, NoCommandThrowIsAskedOfASideThatCannotThrow) {
  command_breaks f;
  f.leaf_jump();  // asked, CH would name throw 6
  f.target(command_breaks::kLeafThrow, command_breaks::kId1);
  f.c.st(fight::data(1), PlayerData::throwguard, int16_t(1));
  f.c.st(core_addr(f.c, brc_sym_CommandThrowNo), ThrowSides::side.at(0), 9);
  f.throw_flags();
  EXPECT_EQ(f.throw_no(0), 9) << "not asked: left as it was";
  // 0x10 is side 0's command throw bit.
  EXPECT_EQ(f.flags() & 0x10, 0u);
}

// The throws the pass starts: the thrower's act by its idno, the defender's by the thrower's row and
// its own column, 400 tension, the binding; two throws in one field start neither.
TEST(ThrowChecks, ANormalThrowFromTheBreak) {
  // Side 0 presses throw at distance 1000 with both sides throwable, which gives 0xD.
  breaks f;
  f.press_throw(0);
  f.throw_flags();
  ASSERT_EQ(f.flags(), 0xDu);
  PlayerActionBreak(f.c, fight::player(0));
  // ML (4) throwing AX (5): the thrower takes act 204 and the defender act 581.
  EXPECT_EQ(f.act(0), normal_act(4));
  EXPECT_EQ(f.act(1), defender_act(4, 5));
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::tension), NORMAL_THROW_TENSION);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::direction), 1) << "forward held: the facing stays";
  EXPECT_NE(f.c.ld(fight::player(1), CharacterWork::status) & THROWN_STATUS, 0u);
  // The logging checks ahead of the throw ran, in their order; nothing after it.
  EXPECT_EQ(f.test_calls(), (std::vector<std::string>{"check1(p0)", "check0(p0)"}));
}

// Holding back instead of forward turns the thrower to direction 0. A fainting defender has its
// faint counter of 30 cleared and still takes its defender act.
TEST(ThrowChecks, BackThrowTurnsAndAFaintedDefenderIsCleared) {
  breaks f;
  f.keys(0, KEY_BACK | kHighSlash, kHighSlash);
  f.c.st(fight::player(1), CharacterWork::actno, uint16_t(ACT_FAINT));
  f.c.st(fight::data(1), PlayerData::faint, int16_t(30));
  f.throw_flags();
  EXPECT_EQ(PlayerThrowCheck(f.c, fight::player(0)), 1);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::direction), 0);
  EXPECT_EQ(f.c.ld(fight::data(1), PlayerData::faint), 0);
  EXPECT_EQ(f.act(1), defender_act(4, 5));
}

// The flag word is written directly. Two throws in one field, the other side's throw or an
// airborne thrower all start nothing. CHECK_NO_THROW stops only the normal throw.
TEST(ThrowChecks, RefusedThrows) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t status, breaks;
    int32_t normal, command;  // PlayerThrowCheck's and PlayerCommandThrowCheck's answers for side 0
  } cases[] = {
      {"both normal throws", 0x3, 0, 0, 0, 0},
      {"side 1's throw only", 0x2, 0, 0, 0, 0},
      {"side 0's, airborne", 0x1, STATUS_AIRBORNE, 0, 0, 0},
      {"side 0's, throws forbidden", 0x1, 0, CHECK_NO_THROW, 0, 0},
      {"side 0's", 0x1, 0, 0, 1, 0},
      {"both command throws", 0x30, 0, 0, 0, 0},
      {"side 1's command throw", 0x20, 0, 0, 0, 0},
      {"side 0's command throw, airborne", 0x10, STATUS_AIRBORNE, 0, 0, 0},
      {"side 0's command throw, throws forbidden", 0x10, 0, CHECK_NO_THROW, 0, 1},
  };
  for (const Case& k : cases) {
    breaks f;
    f.status(0, k.status);
    f.c.st(fight::player(0), CharacterWork::cancelflags, k.breaks);
    f.c.st_u32(core_addr(f.c, brc_sym_ThrowFlags), k.flags);
    EXPECT_EQ(PlayerThrowCheck(f.c, fight::player(0)), k.normal) << k.what;
    // The word is rewritten so the command check sees the case's flags whatever the normal check
    // left behind.
    f.c.st_u32(core_addr(f.c, brc_sym_ThrowFlags), k.flags);
    EXPECT_EQ(PlayerCommandThrowCheck(f.c, fight::player(0)), k.command) << k.what;
  }
}

// The command throw starts before checks 1 and 0 are reached, unlike the normal throw, which
// follows them.
TEST(ThrowChecks, TheCommandThrowComesFirstInTheBreak) {
  command_breaks f;
  f.leaf_jump();
  f.target(command_breaks::kLeafThrow, command_breaks::kId1);
  f.press_throw(0);
  f.throw_flags();
  ASSERT_EQ(f.flags(), 0x1Cu);
  PlayerActionBreak(f.c, fight::player(0));
  EXPECT_EQ(f.act(0), command_act(command_breaks::kLeafThrow));
  EXPECT_TRUE(f.test_calls().empty()) << "nothing after the command throw";
}

// The pass's order, by the checks that log: 0 the character's special check, 1 its no-cancel check,
// 2 the act's ex_check, 3 the key hook. Every other check fails on the empty input.
TEST(ActionBreak, OrderOfTheChecks) {
  // In every case the key hook answers 1 and all logging checks otherwise answer 0. Each row's
  // list is therefore the full path the pass took.
  struct Case {
    const char* what;
    uint32_t status, cancels, breaks;
    int8_t atkwindow;
    uint8_t attack_lock;
    std::vector<std::string> calls;
  } cases[] = {
      {"free", 0, 0, 0, 0, 0, {"check2(p0)", "check3(p0)", "check1(p0)", "check0(p0)"}},
      {"attack window", 0, 0, 0, 1, 0,
       {"check2(p0)", "check3(p0)", "check0(p0)", "check1(p0)", "check0(p0)"}},
      {"attack window closed at 0 and below", 0, 0, 0, -1, 0, {"check2(p0)", "check3(p0)", "check1(p0)", "check0(p0)"}},
      {"special cancels", 0, BREAK_KILL_CANCELS, 0, 0, 0,
       {"check2(p0)", "check3(p0)", "check1(p0)", "check0(p0)", "check1(p0)", "check0(p0)"}},
      {"special cancels refused", 0, BREAK_KILL_CANCELS | BREAK_NO_CANCEL, 0, 0, 0,
       {"check2(p0)", "check3(p0)", "check1(p0)", "check0(p0)"}},
      {"normal cancels", 0, BREAK_CANCELS, 0, 0, 0,
       {"check2(p0)", "check3(p0)", "check1(p0)", "check0(p0)", "check1(p0)", "check0(p0)"}},
      {"homing and specials", 0, BREAK_SPECIALS, 0, 0, 0,
       {"check2(p0)", "check3(p0)", "check0(p0)", "check1(p0)", "check0(p0)"}},
      {"attacks forbidden", 0, 0, CHECK_NO_ATTACK, 0, 0, {"check2(p0)", "check3(p0)"}},
      {"attacks forbidden, specials allowed", 0, 0, CHECK_NO_ATTACK | CHECK_SPECIALS, 0, 0,
       {"check2(p0)", "check3(p0)", "check0(p0)"}},
      {"attack lock: as attacks forbidden, the specials bit dropped", 0, BREAK_SPECIALS, CHECK_SPECIALS, 0, 1,
       {"check2(p0)", "check3(p0)"}},
      {"locked", STATUS_LOCKED, 0, 0, 0, 0, {}},
      {"guarding: only the guard special", STATUS_GUARDING, 0, 0, 0, 0, {"check2(p0)"}},
      {"in a hit", STATUS_DAMAGED, 0, 0, 0, 0, {"check2(p0)"}},
      {"force stop", STATUS_FORCE_STOP, 0, 0, 0, 0, {"check2(p0)"}},
  };
  for (const Case& k : cases) {
    breaks f;
    f.status(0, k.status);
    f.c.st(fight::player(0), CharacterWork::attackflags, k.cancels);
    // CHECK_NO_STAND is kept on so that the stand check starts no act with the empty input.
    f.c.st(fight::player(0), CharacterWork::cancelflags, k.breaks | CHECK_NO_STAND);
    const uint32_t pd = fight::data(0);
    f.c.st(pd, PlayerData::atkwindow, k.atkwindow);
    f.c.st(pd, PlayerData::attack_lock, k.attack_lock);
    f.c.st(pd, PlayerData::ex_check, battle_kit::test_check_addr(kHook2));
    f.c.st(pd, PlayerData::key_hook, int32_t(battle_kit::test_check_addr(kHook3)));
    // A hook answering 1 lets the pass go on to the later checks; answering 0 would stop them all.
    f.test_answer(kHook3, 1);
    PlayerActionBreak(f.c, fight::player(0));
    EXPECT_EQ(f.test_calls(), k.calls) << k.what;
    // The pass clears attack_lock in every case. When it was set, the flags are rewritten to
    // attacks forbidden and no cancels, so no special runs after the hook.
    EXPECT_EQ(f.c.ld(pd, PlayerData::attack_lock), 0) << k.what;
    if (k.attack_lock != 0) {
      EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::cancelflags), CHECK_NO_ATTACK | CHECK_NO_STAND) << k.what;
      EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::attackflags), 0u) << k.what;
    }
    // No logging check answers 1, so every row ends with act 1 still in place.
    EXPECT_EQ(f.act(0), 1) << k.what << ": no act started";
  }
}

// One check answers 1, and the log stops at it. With the reversal bit set, the pass's end step
// clears it.
TEST(ActionBreak, AStartedCheckEndsThePass) {
  struct Case {
    const char* what;
    uint32_t check;  // the one that answers 1
    int8_t atkwindow;
    std::vector<std::string> calls;
  } cases[] = {
      {"ex_check", kHook2, 0, {"check2(p0)"}},
      {"no-cancel", kNoCancel, 0, {"check2(p0)", "check3(p0)", "check1(p0)"}},
      {"special in the attack window", kSpecial, 1, {"check2(p0)", "check3(p0)", "check0(p0)"}},
  };
  for (const Case& k : cases) {
    breaks f;
    const uint32_t pd = fight::data(0);
    f.c.st(pd, PlayerData::ex_check, battle_kit::test_check_addr(kHook2));
    f.c.st(pd, PlayerData::key_hook, int32_t(battle_kit::test_check_addr(kHook3)));
    f.c.st(pd, PlayerData::atkwindow, k.atkwindow);
    f.test_answer(kHook3, 1);
    f.test_answer(k.check, 1);
    // The reversal window (not with a special, which would announce the reversal).
    const bool reversal = k.check != kSpecial;
    if (reversal) f.status(0, STATUS_REVERSAL);
    PlayerActionBreak(f.c, fight::player(0));
    EXPECT_EQ(f.test_calls(), k.calls) << k.what;
    if (reversal) {
      EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::status) & STATUS_REVERSAL, 0u) << k.what << ": the end step";
    }
  }
}

// No ex_check is set here, so only the hook logs.
TEST(ActionBreak, TheKeyHookBlocksEverythingAfterItWhileItAnswersZero) {
  for (int32_t answer : {0, 1}) {
    breaks f;
    const uint32_t pd = fight::data(0);
    const uint32_t hook = battle_kit::test_check_addr(kHook3);
    f.c.st(pd, PlayerData::key_hook, int32_t(hook));
    f.test_answer(kHook3, answer);
    // Up is held and the opponent is moved behind side 0, so a free pass would both jump and turn.
    f.keys(0, KEY_UP);                  // a jump
    f.place(1, -20000);                 // and the opponent behind: a turn
    PlayerActionBreak(f.c, fight::player(0));
    if (answer == 0) {
      EXPECT_EQ(f.act(0), 1) << "no jump, no turn";
      EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::direction), 1);
      // While the hook answers 0 it stays in place and blocks the jump and the turn. Once it
      // answers 1, it is cleared to 0 and the jump starts.
      EXPECT_EQ(f.c.ld(pd, PlayerData::key_hook), int32_t(hook)) << "the hook stays";
      EXPECT_EQ(f.test_calls(), std::vector<std::string>{"check3(p0)"});
    } else {
      EXPECT_EQ(f.act(0), ACT_JUMP_START) << "the hook let go: the jump starts";
      EXPECT_EQ(f.c.ld(pd, PlayerData::key_hook), 0);
    }
  }
}

// A pending act flagged ACT_PLAYER_ATTACK starts and ends the pass. An unflagged one starts and
// the checks still run. In hit stop, nothing pending starts.
TEST(ActionBreak, PendingActs) {
  struct Case {
    const char* what;
    int32_t next;
    uint8_t hitstop;
    bool checks_run;
    uint16_t act;
  } cases[] = {
      {"an attack act ends the pass", ACT_PLAYER_ATTACK | 33, 0, false, 33},
      {"another act lets the checks run", 33, 0, true, 33},
      {"nothing starts in hit stop", ACT_PLAYER_ATTACK | 33, 3, true, 1},
  };
  for (const Case& k : cases) {
    breaks f;
    f.c.st(fight::player(0), CharacterWork::nextact, k.next);
    f.c.st(fight::player(0), CharacterWork::hitstop, k.hitstop);
    PlayerActionBreak(f.c, fight::player(0));
    EXPECT_EQ(f.act(0), k.act) << k.what;
    EXPECT_EQ(!f.test_calls().empty(), k.checks_run) << k.what;
  }
}

// On the ground, the landing callback runs first, then the landing act 40 starts and the pass
// ends. In the air, the landing act is kept for later and act 1 stays.
TEST(ActionBreak, TheLandingActAfterItsCallback) {
  for (bool airborne : {false, true}) {
    breaks f;
    const uint32_t pd = fight::data(0);
    f.c.st(fight::player(0), CharacterWork::landact, ACT_PLAYER_ATTACK | 40);
    f.c.st(pd, PlayerData::landcallback, battle_kit::test_check_addr(kHook2));
    if (airborne) f.status(0, STATUS_AIRBORNE);
    PlayerActionBreak(f.c, fight::player(0));
    if (airborne) {
      EXPECT_EQ(f.act(0), 1) << "no landing in the air";
      EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::landact), ACT_PLAYER_ATTACK | 40);
    } else {
      EXPECT_EQ(f.act(0), 40);
      EXPECT_EQ(f.test_calls(), std::vector<std::string>{"check2(p0)"}) << "the callback, then the pass ended";
    }
  }
}

// Fighting, or decided with the timer still running, keeps both words. Decided with the timer at
// 0, waiting, or state 4 lock the player outside the fight.
TEST(ActionBreak, OutsideTheFightOnlyStandingCrouchingAndTurningRemain) {
  struct Case {
    int32_t state, timer;
    bool locked;
  } cases[] = {
      {REFEREE_FIGHTING, 0, false}, {REFEREE_DECIDED, 5, false}, {REFEREE_DECIDED, 0, true},
      {REFEREE_WAITING, 5, true},   {4, 0, true},
  };
  for (const Case& k : cases) {
    breaks f;
    f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), uint32_t(k.state));
    f.c.st_u32(core_addr(f.c, brc_sym_RefereeTimer), uint32_t(k.timer));
    // 0xE01 & ~0xE00 leaves 0x1, and ORing 0xC056 gives 0xC057. This forbids forward, back, jump,
    // attack and both sit moves, but not standing or crouching.
    f.c.st(fight::player(0), CharacterWork::cancelflags, 0xE01u);
    // 0x40038 & ~0x40030 leaves 0x8 when locked; otherwise the word stays 0x40038.
    f.c.st(fight::player(0), CharacterWork::attackflags, 0x40030u | 0x8u);
    PlayerActionBreak(f.c, fight::player(0));
    const std::string what = "state " + std::to_string(k.state) + " timer " + std::to_string(k.timer);
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::cancelflags), k.locked ? 0xC057u : 0xE01u) << what;
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::attackflags), k.locked ? 0x8u : 0x40038u) << what;
    EXPECT_EQ(f.test_calls().empty(), k.locked) << what << ": no attack check when locked";
  }
}

TEST(ActionBreak, CharacterCounters) {
  // SL's counter word at 1 ends its install; KR's byte counts down.
  {
    // Side 0 is SL (1). A counter word of 1 starts act 0xAF, zeroes the word, and clears 0x4000
    // from drawflags (0x4001 becomes 0x1).
    breaks f(1, 2);
    f.c.st(fight::data(0), PlayerData::chr_timer, int16_t(1));
    f.c.st(fight::player(0), CharacterWork::drawflags, 0x4001u);
    PlayerActionBreak(f.c, fight::player(0));
    EXPECT_EQ(f.act(0), ACT_SL_INSTALL_END);
    EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::chr_timer), 0);
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::drawflags), 0x1u);
  }
  // Airborne or in a hit, SL's counter is left at 1, so the install end waits.
  for (uint32_t status : {STATUS_AIRBORNE, STATUS_DAMAGED}) {
    breaks f(1, 2);
    f.c.st(fight::data(0), PlayerData::chr_timer, int16_t(1));
    f.status(0, status);
    PlayerActionBreak(f.c, fight::player(0));
    EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::chr_timer), 1) << status;
  }
  for (uint8_t count : {uint8_t(0), uint8_t(5)}) {
    // Side 0 is id 17, whose byte counts down by one per pass (5 becomes 4) and stays at 0 once
    // there.
    breaks f(17, 2);
    f.c.st(fight::data(0), PlayerData::chr_byte5, count);
    PlayerActionBreak(f.c, fight::player(0));
    EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::chr_byte5), count == 0 ? 0 : count - 1);
  }
}

}  // namespace interrupts_test
