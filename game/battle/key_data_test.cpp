// The players' key bookkeeping, facing and guard state, the computer-control flags and the faint
// stars' check, on the fight kit.
#include "game/battle/key_data.h"

#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/battle/guard.h"
#include "game/battle/rows/key_data.h"

namespace key_data_test {

using battle_kit::fight;

constexpr uint32_t kPunch = 0x1;
constexpr uint32_t kKick = 0x2;
constexpr uint32_t kSlash = 0x4;
constexpr uint32_t kHigh = 0x8;
constexpr uint32_t kUp = KEY_UP;
constexpr uint32_t kRight = KEY_FORWARD;  // on the raw pad: right and left
constexpr uint32_t kDown = KEY_DOWN;
constexpr uint32_t kLeft = KEY_BACK;

class KeyData : public ::testing::Test {
 protected:
  fight f;
  Core& c = f.c;
  static constexpr uint32_t p0 = fight::player(0);

  void SetUp() override {
    const uint32_t masks[HISTORY_BUTTONS] = {kPunch, kKick, kSlash, kHigh};
    for (uint32_t s = 0; s < 2; ++s) {
      for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) c.st(fight::data(s), PlayerData::keymask.at(b), masks[b]);
      c.st(fight::player(s), CharacterWork::side, uint8_t(s));
      c.st(fight::player(s), CharacterWork::status, STATUS_ALIVE | (s == 0 ? STATUS_SIDE0 : STATUS_SIDE1));
    }
    PlayerKeyDataClear(c);
  }
  uint32_t ring(uint32_t s) const { return core_addr(c, brc_sym_DirectionHistory) + s * DIRECTION_RING * 2; }
  uint32_t index(uint32_t s) const { return c.ld_u32(core_addr(c, brc_sym_DirectionIndex) + 4 * s); }
  uint32_t entry(uint32_t s, uint32_t i) const { return ring(s) + i * DirectionEntry::bytes; }
  uint8_t code(uint32_t s, uint32_t i) const { return c.ld(entry(s, i), DirectionEntry::code); }
  uint8_t count(uint32_t s, uint32_t i) const { return c.ld(entry(s, i), DirectionEntry::count); }
  uint32_t presses(uint32_t s, uint32_t b) const {
    return c.ld(core_addr(c, brc_sym_RendaHistory) + s * RendaHistory::bytes, RendaHistory::presses.at(b));
  }
  void set_presses(uint32_t s, uint32_t b, uint32_t v) {
    c.st(core_addr(c, brc_sym_RendaHistory) + s * RendaHistory::bytes, RendaHistory::presses.at(b), v);
  }
  uint32_t slot(uint32_t s) const { return c.ld_u32(core_addr(c, brc_sym_RendaSlot) + 4 * s); }
  int16_t held_for(uint32_t s, uint32_t b) const {
    return c.ld(core_addr(c, brc_sym_KeyHoldCounter) + s * KeyHoldCounter::bytes, KeyHoldCounter::counts.at(b));
  }
  uint32_t keys(uint32_t s, KeyState::field<uint32_t> w) const {
    return c.ld(core_addr(c, brc_sym_KeyState) + s * KeyState::bytes, w);
  }
};

// The stick's code is the raw direction, left before right and up before down.
TEST_F(KeyData, DirectionCodes) {
  const struct {
    const char* what;
    uint32_t held;
    uint8_t code;
  } cases[] = {
      {"down-left", kDown | kLeft, 0x01},  {"up-right", kUp | kRight, 0x12}, {"up and down: up", kUp | kDown, 0x22},
      {"left and right: left", kLeft | kRight, 0x00}, {"right", kRight, 0x10}, {"nothing", kPunch, 0x20},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    PlayerKeyDataClear(c);
    f.pad(0, k.held);
    f.pad(1, kUp);
    PlayerKeyDataSave(c, 0);
    EXPECT_EQ(index(0), 1u) << "a new entry after the cleared one";
    EXPECT_EQ(code(0, 1), k.code);
    EXPECT_EQ(count(0, 1), 1);
    EXPECT_EQ(code(0, 0), 0xFF) << "the cleared entry stays";
    EXPECT_EQ(index(1), 0u) << "the other side's ring is untouched";
    PlayerKeyDataSave(c, 0);
    EXPECT_EQ(index(0), 1u);
    EXPECT_EQ(count(0, 1), 2) << "the same direction counts on";
  }
}

// A held direction stops counting at 255 instead of opening an entry; the ring wraps after 31.
TEST_F(KeyData, HeldDirectionStopsAt255AndTheRingWraps) {
  f.pad(0, kDown);
  c.st_u32(core_addr(c, brc_sym_DirectionIndex), 31);
  c.st(entry(0, 31), DirectionEntry::code, uint8_t(0x21));
  c.st(entry(0, 31), DirectionEntry::count, uint8_t(254));
  PlayerKeyDataSave(c, 0);
  EXPECT_EQ(count(0, 31), 255);
  PlayerKeyDataSave(c, 0);
  EXPECT_EQ(count(0, 31), 255);
  EXPECT_EQ(index(0), 31u);
  f.pad(0, 0);
  PlayerKeyDataSave(c, 0);
  EXPECT_EQ(index(0), 0u);
  EXPECT_EQ(code(0, 0), 0x20);
  EXPECT_EQ(count(0, 0), 1);
}

TEST_F(KeyData, PlayerKeyDataGetCountsBackFromTheNewest) {
  c.st_u32(core_addr(c, brc_sym_DirectionIndex) + 4, 5);
  EXPECT_EQ(PlayerKeyDataGet(c, 1, 0), entry(1, 5));
  EXPECT_EQ(PlayerKeyDataGet(c, 1, 5), entry(1, 0));
  EXPECT_EQ(PlayerKeyDataGet(c, 1, 6), entry(1, 31));
  EXPECT_EQ(PlayerKeyDataGet(c, 1, 31), entry(1, 6));
  EXPECT_EQ(PlayerKeyDataGet(c, 1, 32), entry(1, 5)) << "32 back is the newest again";
}

TEST_F(KeyData, ClearHalfEmptiesOneRing) {
  for (uint32_t s = 0; s < 2; ++s) {
    c.st_u32(core_addr(c, brc_sym_DirectionIndex) + 4 * s, 7);
    for (uint32_t i = 0; i < DIRECTION_RING; ++i) {
      c.st(entry(s, i), DirectionEntry::code, uint8_t(0x10));
      c.st(entry(s, i), DirectionEntry::count, uint8_t(3));
    }
  }
  PlayerKeyDataClearHalf(c, 1);
  EXPECT_EQ(index(1), 0u);
  EXPECT_EQ(index(0), 7u);
  for (uint32_t i = 0; i < DIRECTION_RING; ++i) {
    EXPECT_EQ(code(1, i), 0xFF);
    EXPECT_EQ(count(1, i), 0);
    EXPECT_EQ(code(0, i), 0x10);
  }
}

// The hold counters follow the game keys' held word by the side's masks (16 bits, wrapping).
TEST_F(KeyData, HoldCountersCountHeldButtonsAndDropToZero) {
  f.hold(0, {5, 3, 0x7FFF, 9});
  f.keys(0, kPunch | kSlash | kHigh | 0x10);
  PlayerKeyDataSave(c, 0);
  EXPECT_EQ(held_for(0, 0), 6);
  EXPECT_EQ(held_for(0, 1), 0) << "released";
  EXPECT_EQ(held_for(0, 2), -0x8000);
  EXPECT_EQ(held_for(0, 3), 10);
}

// A press stays in the history for 31 or 32 slots of two fields: the slot after a field with an odd
// counter is emptied, so a press on an even counter is still there 62 fields later and gone at 63,
// one on an odd counter gone at 62.
TEST_F(KeyData, PressHistoryKeepsAPressForItsSlotsOnly) {
  for (const uint32_t start : {10u, 11u, 62u, 63u}) {
    SCOPED_TRACE(start);
    set_presses(0, 1, 0);
    c.st_u32(core_addr(c, brc_sym_RendaSlot), start);
    f.keys(0, kKick, kKick);
    PlayerKeyDataSave(c, 0);
    const uint32_t bit = 1u << (start / 2);
    EXPECT_EQ(presses(0, 1), bit);
    EXPECT_EQ(presses(0, 0), 0u) << "only the pressed button";
    f.keys(0, kKick);
    const uint32_t last = (start % 2) == 0 ? 63 : 62;
    for (uint32_t n = 1; n < last; ++n) PlayerKeyDataSave(c, 0);
    EXPECT_EQ(presses(0, 1), bit) << (last - 1) << " fields later";
    PlayerKeyDataSave(c, 0);
    EXPECT_EQ(presses(0, 1), 0u) << last << " fields later";
    EXPECT_EQ(slot(0), (start + last + 1) % 64);
  }
}

TEST_F(KeyData, TheNextSlotIsClearedOnlyAfterAnOddCounter) {
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) set_presses(0, b, 0xFFFFFFFF);
  c.st_u32(core_addr(c, brc_sym_RendaSlot), 4);
  PlayerKeyDataSave(c, 0);
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) EXPECT_EQ(presses(0, b), 0xFFFFFFFFu);
  EXPECT_EQ(slot(0), 5u);
  PlayerKeyDataSave(c, 0);
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) EXPECT_EQ(presses(0, b), ~(1u << 3)) << "slot 3 emptied";
  c.st_u32(core_addr(c, brc_sym_RendaSlot), 63);
  PlayerKeyDataSave(c, 0);
  EXPECT_EQ(slot(0), 0u);
  EXPECT_EQ(presses(0, 2), ~(1u << 3) & ~1u) << "after 63 the first slot";
}

// The facing towards the enemy; level players keep their own facing.
TEST_F(KeyData, KeyDirectionFollowsTheEnemy) {
  const struct {
    int32_t x0, x1;
    uint8_t facing, want;
  } cases[] = {{-100, 100, 0, 1}, {100, -100, 1, 0}, {50, 50, 1, 1}, {50, 50, 0, 0}};
  for (const auto& k : cases) {
    f.place(0, k.x0);
    f.place(1, k.x1);
    f.face(0, k.facing);
    c.st(p0, CharacterWork::keydirection, uint8_t(7));
    PlayerCommandKeyExecute(c, p0);
    EXPECT_EQ(c.ld(p0, CharacterWork::keydirection), k.want) << k.x0 << " " << k.x1 << " facing " << int(k.facing);
  }
}

// Facing -x swaps forward and back in all three words; facing +x copies them.
TEST_F(KeyData, SetLRTurnsTheKeysByFacing) {
  f.pad(1, kRight | kUp | kPunch, kLeft | kKick, kRight | kLeft);
  for (const uint8_t facing : {0, 1}) {
    f.face(1, facing);
    SetLR(c, fight::player(1));
    const bool turned = facing == 0;
    EXPECT_EQ(keys(1, KeyState::held), (turned ? kLeft : kRight) | kUp | kPunch);
    EXPECT_EQ(keys(1, KeyState::pressed), (turned ? kRight : kLeft) | kKick);
    EXPECT_EQ(keys(1, KeyState::released), kRight | kLeft);
    EXPECT_EQ(keys(0, KeyState::held), 0u) << "side 0 untouched";
  }
}

// A computer side whose move word is set keeps the keys its thinking wrote; with move 0 it is copied
// like a human side.
TEST_F(KeyData, SetLRLeavesAMovingComputerSideAlone) {
  f.pad(0, kRight, kPunch, kKick);
  f.face(0, 1);
  f.keys(0, 0x70000, 0x80000, 0x90000);
  f.cpu(0, 3, 0);
  SetLR(c, p0);
  EXPECT_EQ(keys(0, KeyState::held), 0x70000u);
  EXPECT_EQ(keys(0, KeyState::pressed), 0x80000u);
  EXPECT_EQ(keys(0, KeyState::released), 0x90000u);
  f.cpu(0, 0, 0);
  SetLR(c, p0);
  EXPECT_EQ(keys(0, KeyState::held), kRight);
  EXPECT_EQ(keys(0, KeyState::pressed), kPunch);
  EXPECT_EQ(keys(0, KeyState::released), kKick);
}

// The guard stance by mode and input. The player faces +x towards an enemy on its right; "back" is
// KEY_BACK in the game keys unless said otherwise.
TEST_F(KeyData, SetGuardStRows) {
  constexpr uint32_t kChecking = 0x100;  // cancelflags while the guard check runs
  struct Case {
    const char* what;
    int32_t mode;
    uint16_t before;
    uint32_t held;      // game keys
    uint32_t pad_held;  // raw pad
    uint32_t status;    // added
    uint32_t cancel;
    int16_t punch, kick;  // hold counters
    uint16_t after;
    int32_t referee = 2;
    uint8_t hitstop = 0;
  };
  const Case cases[] = {
      {"standing", 3, 0, KEY_BACK, 0, 0, kChecking, 0, 0, 0x1},
      {"crouching", 3, 0, KEY_BACK | KEY_DOWN, 0, 0, kChecking, 0, 0, 0x2},
      {"in the air", 3, 0x2, KEY_BACK | KEY_DOWN, 0, STATUS_AIRBORNE, kChecking, 0, 0, 0x4},
      {"guarding without back", 3, 0, 0, 0, STATUS_GUARDING, 0, 0, 0, 0x1},
      {"no back, not guarding", 3, 0x3, 0, 0, 0, kChecking, 0, 0, 0},
      {"neither guarding nor checking", 3, 0x7, KEY_BACK, 0, 0, 0, 0, 0, 0},
      {"back on the raw pad, away from the enemy", 3, 0, 0, kLeft, 0, kChecking, 0, 0, 0x1},
      {"the raw pad towards the enemy", 3, 0, 0, kRight, 0, kChecking, 0, 0, 0},
      {"referee not fighting", 3, 0x41, KEY_BACK, 0, 0, kChecking, 1, 1, 0x41, 3},
      {"forced stop in hit stop", 3, 0x41, KEY_BACK, 0, STATUS_FORCE_STOP, kChecking, 1, 1, 0x41, 2, 1},
      {"forced stop without hit stop", 3, 0, KEY_BACK, 0, STATUS_FORCE_STOP, kChecking, 0, 0, 0x1},
      {"the skip mark: one field", 3, 0x203, KEY_BACK, 0, 0, kChecking, 0, 0, 0x3},
      {"mode 1 checking", 1, 0x2, KEY_BACK, 0, 0, kChecking, 0, 0, 0x1},
      {"mode 1 keeps the tension bit", 1, 0x4F, 0, 0, 0, 0, 0, 0, 0x48},
      {"mode 2 sets no plain stance", 2, 0x1, KEY_BACK, 0, 0, kChecking, 0, 0, 0},
      {"tension at hold 1", 2, 0x40, KEY_BACK, 0, 0, kChecking, 1, 1, 0x49},
      {"tension at hold 10,001, crouching", 2, 0x40, KEY_BACK | KEY_DOWN, 0, 0, kChecking, 10001, 10001, 0x4A},
      {"tension in the air and mode 3", 3, 0x40, KEY_BACK, 0, STATUS_AIRBORNE, kChecking, 5, 5, 0x4C},
      {"no tension at hold 0", 2, 0x40, KEY_BACK, 0, 0, kChecking, 0, 1, 0x40},
      {"no tension at hold 10,002", 2, 0x40, KEY_BACK, 0, 0, kChecking, 1, 10002, 0x40},
      {"no tension without its allow bit", 2, 0, KEY_BACK, 0, 0, kChecking, 1, 1, 0},
      {"no tension without back", 2, 0x40, 0, 0, 0, kChecking, 1, 1, 0x40},
      {"tension guarding without back", 2, 0x40, 0, 0, STATUS_GUARDING, 0, 1, 1, 0x49},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    f.face(0, 1);
    c.st(p0, CharacterWork::keydirection, uint8_t(1));
    c.st(p0, CharacterWork::guardflags, k.before);
    c.st(p0, CharacterWork::cancelflags, k.cancel);
    c.st(p0, CharacterWork::hitstop, k.hitstop);
    f.status(0, k.status);
    f.keys(0, k.held);
    f.pad(0, k.pad_held);
    f.hold(0, {k.punch, k.kick, 0, 0});
    c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(k.referee));
    SetGuardSt(c, p0, k.mode);
    EXPECT_EQ(c.ld(p0, CharacterWork::guardflags), k.after);
  }
}

// A computer side's tension guard is Punch and Kick pressed together, and its raw pad is not read
// while its move word is set.
TEST_F(KeyData, SetGuardStForAComputerSide) {
  c.st(p0, CharacterWork::cancelflags, 0x100u);
  c.st(p0, CharacterWork::keydirection, uint8_t(1));
  const struct {
    const char* what;
    int32_t move;
    uint32_t held, pressed, pad_held;
    uint16_t after;
  } cases[] = {
      {"both pressed", 0, KEY_BACK, kPunch | kKick, 0, 0x49},
      {"one pressed", 0, KEY_BACK, kPunch, 0, 0x41},
      {"held only", 0, KEY_BACK | kPunch | kKick, 0, 0, 0x41},
      {"moving: the pad is not back", 2, 0, 0, kLeft, 0x40},
      {"not moving: the pad counts", 0, 0, 0, kLeft, 0x41},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    f.cpu(0, k.move, 0);
    f.hold(0, {1, 1, 0, 0});
    c.st(p0, CharacterWork::guardflags, uint16_t(0x40));
    f.keys(0, k.held, k.pressed);
    f.pad(0, k.pad_held);
    SetGuardSt(c, p0, 3);
    EXPECT_EQ(c.ld(p0, CharacterWork::guardflags), k.after);
  }
}

// A stance taken in the guard check while back is held is gone with the player step's next call once
// back is released.
TEST_F(KeyData, TheStanceIsDroppedByTheNextCall) {
  c.st(p0, CharacterWork::cancelflags, 0x100u);
  f.keys(0, KEY_BACK | KEY_DOWN);
  SetGuardSt(c, p0, 3);
  EXPECT_EQ(c.ld(p0, CharacterWork::guardflags), 0x2);
  c.st(p0, CharacterWork::cancelflags, 0u);
  f.keys(0, 0);
  SetGuardSt(c, p0, 1);
  EXPECT_EQ(c.ld(p0, CharacterWork::guardflags), 0);
}

// Exactly one human side becomes g_info's player side; two of a kind leave it.
TEST_F(KeyData, SetCPUCharacterFlagNamesTheOnlyHumanSide) {
  const struct {
    uint8_t other;  // side 0's flag before
    int32_t side, value;
    uint8_t player_side;
  } cases[] = {
      {0, 1, 1, 0},  // 0x0100: only side 1 is the computer's
      {0, 0, 1, 1},  // 0x0001
      {1, 1, 1, 9},  // both
      {1, 0, 0, 9},  // neither
      {0, 1, 2, 9},  // 0x0200: not exactly one flag of 1
  };
  for (const auto& k : cases) {
    c.st(brc_sym_g_info, GameInfo::over.at(0), k.other);
    c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(0));
    c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(9));
    SetCPUCharacterFlag(c, k.side, k.value);
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::over.at(uint32_t(k.side))), uint8_t(k.value));
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::player_side), k.player_side)
        << int(k.other) << " " << k.side << " " << k.value;
  }
}

// A star is sent on once its player's faint time is over, or while the time's class matches the star;
// a request already queued stays.
TEST_F(KeyData, PIYODeadProcSendsAStarOn) {
  const uint32_t classes = core_addr(c, brc_sym_FaintClasses);
  for (uint32_t i = 0; i < 9; ++i) c.st_u8(classes + i, uint8_t(10 + i));
  const uint32_t star = battle_kit::work(battle_kit::kEffects, 3);
  const struct {
    const char* what;
    int16_t faint;
    int16_t actwork;
    int32_t next_before, next_after;
  } cases[] = {
      {"the faint is over", 0, 99, -1, 1},
      {"its class: 200 / 32 = 6", 200, 16, -1, 1},
      {"another class", 200, 15, -1, -1},
      {"class 0 below 32", 31, 10, -1, 1},
      {"the last class", 256, 18, -1, 1},
      {"a request queued", 0, 0, 4, 4},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    battle_kit::put_kind(c, star, IDNO_FAINT_STAR, 0, 1, STATUS_ALIVE);
    c.st(star, CharacterWork::parent, fight::player(1));
    c.st(star, CharacterWork::actwork, k.actwork);
    c.st(star, CharacterWork::nextact, k.next_before);
    c.st(fight::data(1), PlayerData::faint, k.faint);
    c.st(fight::data(0), PlayerData::faint, int16_t(0));
    PIYODeadProc(c, star);
    EXPECT_EQ(c.ld(star, CharacterWork::nextact), k.next_after);
  }
}

// Through the faint's clear: every star of the side in act 0 gets act 1 whatever its class, as the
// faint time is zeroed before the search.
TEST_F(KeyData, FaintClearSendsEveryStarOfTheSide) {
  static const core_fn_def kStar = CORE_FN_AS(ActFn, PIYODeadProc, 0x140C08);
  f.t.register_fn(kStar);
  const uint32_t classes = core_addr(c, brc_sym_FaintClasses);
  for (uint32_t i = 0; i < 9; ++i) c.st_u8(classes + i, uint8_t(i));
  const uint32_t mine = battle_kit::work(battle_kit::kEffects, 0);
  const uint32_t other_class = battle_kit::work(battle_kit::kEffects, 1);
  const uint32_t theirs = battle_kit::work(battle_kit::kEffects, 2);
  const uint32_t later_act = battle_kit::work(battle_kit::kEffects, 3);
  for (const uint32_t w : {mine, other_class, theirs, later_act}) {
    const uint8_t side = w == theirs ? 1 : 0;
    battle_kit::put_kind(c, w, IDNO_FAINT_STAR, w == later_act ? 1 : 0, side,
                         STATUS_ALIVE | (side == 0 ? STATUS_SIDE0 : STATUS_SIDE1));
    c.st(w, CharacterWork::parent, fight::player(side));
    c.st(w, CharacterWork::nextact, -1);
  }
  c.st(mine, CharacterWork::actwork, int16_t(6));
  c.st(other_class, CharacterWork::actwork, int16_t(2));
  c.st(fight::data(0), PlayerData::faint, int16_t(200));
  c.st(fight::data(1), PlayerData::faint, int16_t(200));
  FaintClear(c, p0);
  EXPECT_EQ(c.ld(mine, CharacterWork::nextact), 1);
  EXPECT_EQ(c.ld(other_class, CharacterWork::nextact), 1) << "its class no longer matters";
  EXPECT_EQ(c.ld(theirs, CharacterWork::nextact), -1);
  EXPECT_EQ(c.ld(later_act, CharacterWork::nextact), -1);
  EXPECT_EQ(c.ld(fight::data(1), PlayerData::faint), 200);
}

}  // namespace key_data_test
