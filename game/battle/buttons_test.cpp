// The button input tests, proved over the sides' key records, hold counters and press histories, with
// a key configuration other than the default (each button's mask a single, unusual bit).
#include "game/battle/buttons.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "game/battle/battle_kit.h"
#include "game/battle/cpu.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/keys.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace buttons_test {

// Punch, Kick, Slash, High Slash, the fifth button.
constexpr std::array<uint32_t, 5> kMasks{0x400, 0x40, 0x1, 0x20000, 0x100};

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint32_t s = 0; s < 2; ++s)
      for (uint32_t b = 0; b < kMasks.size(); ++b) c.st(pd(s), PlayerData::keymask.at(b), kMasks[b]);
  }
  static uint32_t player(uint32_t s) { return battle_kit::fight::player(s); }
  static uint32_t pd(uint32_t s) { return battle_kit::fight::data(s); }
  void set_keys(uint32_t s, uint32_t held, uint32_t pressed, uint32_t released) { f.keys(s, held, pressed, released); }
  void hold(uint32_t s, std::array<int16_t, 4> counts) { f.hold(s, counts); }
  void cpu(uint32_t s, int32_t command) { f.cpu(s, 0, command); }
  // One field of the key-data save's press history for a side, as the game keeps it: the pressed
  // buttons' bits at the slot, then the slot counter steps on and, from an odd counter, the next
  // slot is cleared for reuse.
  void history_field(uint32_t s, uint32_t pressed) {
    const uint32_t slot_at = core_addr(c, brc_sym_RendaSlot) + 4 * s;
    const uint32_t words = core_addr(c, brc_sym_RendaHistory) + s * RendaHistory::bytes;
    const uint32_t slot = c.ld_u32(slot_at);
    for (uint32_t b = 0; b < 4; ++b)
      if ((pressed & kMasks[b]) != 0)
        c.st(words, RendaHistory::presses.at(b), c.ld(words, RendaHistory::presses.at(b)) | 1u << (slot / 2));
    const uint32_t next = (slot + 1) & 63;
    c.st_u32(slot_at, next);
    if ((slot & 1) != 0)
      for (uint32_t b = 0; b < 4; ++b)
        c.st(words, RendaHistory::presses.at(b), c.ld(words, RendaHistory::presses.at(b)) & ~(1u << ((next / 2) & 31)));
  }

  battle_kit::fight f;
  Core& c = f.c;
};

enum Word { HELD, PRESSED, RELEASED, CHANGED };

// Each single test reads its own word and its own mask: the word holding exactly the mask answers
// the mask; every other bit in every word answers 0. Side 1, so that a side-0 record would show.
TEST_F(Buttons, SingleTestsReadTheirWordAndMask) {
  using Test = int32_t (*)(Core&, uint32_t);
  struct Case {
    const char* name;
    Test test;
    Word word;
    uint32_t mask;
    int32_t yes;  // the answer when it holds
  };
  const Case cases[] = {
      {"IsTrgPunch", IsTrgPunch, PRESSED, kMasks[0], int32_t(kMasks[0])},
      {"IsTrgKick", IsTrgKick, PRESSED, kMasks[1], int32_t(kMasks[1])},
      {"IsTrgSlash", IsTrgSlash, PRESSED, kMasks[2], int32_t(kMasks[2])},
      {"IsTrgHighSlash", IsTrgHighSlash, PRESSED, kMasks[3], int32_t(kMasks[3])},
      {"IsTrgFuckin", IsTrgFuckin, PRESSED, kMasks[4], int32_t(kMasks[4])},
      {"IsHoldPunch", IsHoldPunch, HELD, kMasks[0], int32_t(kMasks[0])},
      {"IsHoldKick", IsHoldKick, HELD, kMasks[1], int32_t(kMasks[1])},
      {"IsHoldSlash", IsHoldSlash, HELD, kMasks[2], int32_t(kMasks[2])},
      {"IsHoldHighSlash", IsHoldHighSlash, HELD, kMasks[3], int32_t(kMasks[3])},
      {"IsHoldFuckin", IsHoldFuckin, HELD, kMasks[4], int32_t(kMasks[4])},
      {"IsOffPunch", IsOffPunch, RELEASED, kMasks[0], int32_t(kMasks[0])},
      {"IsOffKick", IsOffKick, RELEASED, kMasks[1], int32_t(kMasks[1])},
      {"IsOffSlash", IsOffSlash, RELEASED, kMasks[2], int32_t(kMasks[2])},
      {"IsOffHighSlash", IsOffHighSlash, RELEASED, kMasks[3], int32_t(kMasks[3])},
      {"IsTrgAndOffPunch", IsTrgAndOffPunch, CHANGED, kMasks[0], int32_t(kMasks[0])},
      {"IsTrgAndOffKick", IsTrgAndOffKick, CHANGED, kMasks[1], int32_t(kMasks[1])},
      {"IsTrgAndOffSlash", IsTrgAndOffSlash, CHANGED, kMasks[2], int32_t(kMasks[2])},
      {"IsTrgAndOffHighSlash", IsTrgAndOffHighSlash, CHANGED, kMasks[3], int32_t(kMasks[3])},
      {"IsTrgAndOffStart", IsTrgAndOffStart, CHANGED, KEY_START, int32_t(KEY_START)},
      {"IsTrgL", IsTrgL, PRESSED, KEY_L, int32_t(KEY_L)},
      {"IsTrgR", IsTrgR, PRESSED, KEY_R, int32_t(KEY_R)},
      {"IsUp", IsUp, HELD, KEY_UP, int32_t(KEY_UP)},
      {"IsRight", IsRight, HELD, KEY_FORWARD, int32_t(KEY_FORWARD)},
      {"IsDown", IsDown, HELD, KEY_DOWN, int32_t(KEY_DOWN)},
      {"IsLeft", IsLeft, HELD, KEY_BACK, int32_t(KEY_BACK)},
      {"IsGuard", IsGuard, HELD, KEY_BACK, 1},
  };
  const uint32_t w = player(1);
  for (const Case& k : cases) {
    const uint32_t m = k.mask;
    if (k.word == CHANGED) {
      set_keys(1, 0, m, 0);
      EXPECT_EQ(k.test(c, w), k.yes) << k.name << " pressed";
      set_keys(1, 0, 0, m);
      EXPECT_EQ(k.test(c, w), k.yes) << k.name << " released";
      set_keys(1, ~0u, ~m, ~m);
    } else {
      set_keys(1, k.word == HELD ? m : 0, k.word == PRESSED ? m : 0, k.word == RELEASED ? m : 0);
      EXPECT_EQ(k.test(c, w), k.yes) << k.name;
      set_keys(1, k.word == HELD ? ~m : ~0u, k.word == PRESSED ? ~m : ~0u, k.word == RELEASED ? ~m : ~0u);
    }
    set_keys(0, m, m, m);  // the other side's keys
    EXPECT_EQ(k.test(c, w), 0) << k.name << " on the other words and bits";
    set_keys(0, 0, 0, 0);
  }
}

// IsDouji and its three forms over the hold counters of a player side (window 2: a press within the
// last three fields, still held).
TEST_F(Buttons, ButtonsTogetherByHoldCounters) {
  struct Case {
    std::array<int16_t, 4> counts;
    int32_t mask, need;
    int32_t douji, ukemi, rush, itigeki;
  };
  const Case cases[] = {
      {{1, 0, 0, 0}, 1, 1, 1, 0, 0, 0},
      {{2, 0, 0, 0}, 1, 1, 1, 0, 0, 0},
      {{3, 0, 0, 0}, 1, 1, 1, 0, 0, 0},
      {{0, 0, 0, 0}, 1, 1, 0, 0, 0, 0},
      {{4, 0, 0, 0}, 1, 1, 0, 0, 0, 0},
      {{-1, 0, 0, 0}, 1, 1, 0, 0, 0, 0},
      {{0, 3, 0, 0}, 1, 1, 0, 0, 0, 0},  // Kick is outside the mask
      {{0, 3, 1, 0}, 6, 2, 1, 1, 0, 0},
      {{0, 3, 1, 0}, 7, 3, 0, 1, 0, 0},
      {{2, 3, 1, 0}, 7, 3, 1, 1, 1, 0},
      {{2, 3, 1, 9}, 15, 4, 0, 1, 1, 0},
      {{2, 3, 1, 1}, 15, 4, 1, 1, 1, 1},
      {{0, 0, 0, 0}, 15, 0, 1, 0, 0, 0},  // need 0 always holds
  };
  const uint32_t w = player(1);
  for (const Case& k : cases) {
    hold(0, {1, 1, 1, 1});
    hold(1, k.counts);
    EXPECT_EQ(IsDouji(c, w, k.mask, k.need, 2), k.douji) << k.counts[0] << k.counts[1] << k.counts[2] << k.counts[3];
    EXPECT_EQ(IsUkemi(c, w), k.ukemi);
    EXPECT_EQ(IsRUSHCANCEL(c, w), k.rush);
    EXPECT_EQ(IsITIGEKI(c, w), k.itigeki);
  }
  hold(1, {5, 0, 0, 0});
  EXPECT_EQ(IsDouji(c, w, 1, 1, 2), 0);
  EXPECT_EQ(IsDouji(c, w, 1, 1, 4), 1) << "a wider window";
}

TEST_F(Buttons, PairsByHoldCounters) {
  struct Case {
    std::array<int16_t, 4> counts;
    int32_t dust, pg;
  };
  const Case cases[] = {
      {{0, 0, 3, 1}, 1, 0},           // Slash then High Slash two fields later, both held
      {{0, 0, 4, 1}, 0, 0},           // three fields later
      {{0, 0, 3, 0}, 0, 0},           // High Slash not held
      {{10001, 10001, 0, 0}, 0, 1},
      {{1, 10001, 0, 0}, 0, 1},
      {{10002, 1, 0, 0}, 0, 0},
      {{1, 10002, 0, 0}, 0, 0},
      {{-32768, 1, 0, 0}, 0, 0},      // a counter run past 32767
      {{0, 1, 0, 0}, 0, 0},
  };
  const uint32_t w = player(1);
  for (const Case& k : cases) {
    hold(0, {1, 1, 1, 1});
    hold(1, k.counts);
    EXPECT_EQ(IsDustAt(c, w), k.dust) << k.counts[0] << " " << k.counts[1] << " " << k.counts[2] << " " << k.counts[3];
    EXPECT_EQ(IsPG(c, w), k.pg) << k.counts[0] << " " << k.counts[1] << " " << k.counts[2] << " " << k.counts[3];
  }
}

// A computer side fills no hold counters: its buttons count when pressed in this field.
TEST_F(Buttons, AComputerSidePressesTogether) {
  const uint32_t w = player(0);
  cpu(0, 0);
  hold(0, {1, 1, 1, 1});
  set_keys(0, ~0u, 0, 0);
  EXPECT_EQ(IsDouji(c, w, 15, 1, 2), 0) << "held, not pressed";
  EXPECT_EQ(IsPG(c, w), 0);
  EXPECT_EQ(IsDustAt(c, w), 0);
  set_keys(0, 0, kMasks[0] | kMasks[1], 0);
  EXPECT_EQ(IsPG(c, w), 1);
  EXPECT_EQ(IsUkemi(c, w), 1);
  EXPECT_EQ(IsRUSHCANCEL(c, w), 0);
  EXPECT_EQ(IsDustAt(c, w), 0);
  set_keys(0, 0, kMasks[2] | kMasks[3] | kMasks[0], 0);
  EXPECT_EQ(IsPG(c, w), 0);
  EXPECT_EQ(IsDustAt(c, w), 1);
  EXPECT_EQ(IsRUSHCANCEL(c, w), 1);
  EXPECT_EQ(IsITIGEKI(c, w), 0);
}

TEST_F(Buttons, ThrowNeedsHighSlashAndALevelLean) {
  struct Case {
    uint32_t held, pressed;
    int32_t want;
  };
  const uint32_t hs = kMasks[3];
  const Case cases[] = {
      {KEY_FORWARD, hs, 1},
      {KEY_BACK, hs, 1},
      {KEY_FORWARD | KEY_UP, hs, 0},
      {KEY_BACK | KEY_DOWN, hs, 0},
      {0, hs, 0},
      {KEY_UP, hs, 0},
      {KEY_FORWARD | hs, 0, 0},  // High Slash held, not newly pressed
      {KEY_FORWARD, kMasks[2], 0},
  };
  for (const Case& k : cases) {
    set_keys(1, k.held, k.pressed, 0);
    EXPECT_EQ(IsThrow(c, player(1)), k.want) << std::hex << k.held << " " << k.pressed;
  }
}

// Presses fed through the key-data save's history, one per four fields: the count grows to five,
// and each press drops out 62 fields after one made on an odd slot counter, 63 after an even one.
TEST_F(Buttons, MashCountsPressesOfTheLast64Fields) {
  using Test = int32_t (*)(Core&, uint32_t);
  const Test renda[4] = {IsRendaPunch, IsRendaKick, IsRendaSlash, IsRendaHighSlash};
  const uint32_t w = player(1);
  for (uint32_t b = 0; b < 4; ++b) {
    for (uint32_t start : {5u, 6u}) {
      SCOPED_TRACE(testing::Message() << "button " << b << ", first press on slot counter " << start);
      f.mash(0, {0, 0, 0, 0}, int32_t(start));
      f.mash(1, {0, 0, 0, 0}, int32_t(start));
      uint32_t field = 0;
      auto run = [&](uint32_t until, uint32_t press_every) {
        for (; field < until; ++field) {
          const bool press = press_every != 0 && field % press_every == 0;
          history_field(1, press ? kMasks[b] : 0);
          history_field(0, kMasks[0] | kMasks[1] | kMasks[2] | kMasks[3]);  // the other side mashes all
        }
      };
      run(13, 4);  // presses in fields 0, 4, 8, 12
      EXPECT_EQ(GetRenda(c, w, int32_t(b)), 4);
      EXPECT_EQ(renda[b](c, w), 0) << "four presses";
      run(17, 4);
      EXPECT_EQ(GetRenda(c, w, int32_t(b)), 5);
      EXPECT_EQ(renda[b](c, w), 5);
      for (uint32_t o = 0; o < 4; ++o) {
        if (o != b) {
          EXPECT_EQ(renda[o](c, w), 0);
        }
      }
      // The first press (field 0) lasts until the field 61 or 62 fields on.
      const uint32_t gone = (start & 1) != 0 ? 62 : 63;
      run(gone, 0);
      EXPECT_EQ(GetRenda(c, w, int32_t(b)), 5) << "the field before";
      run(gone + 1, 0);
      EXPECT_EQ(GetRenda(c, w, int32_t(b)), 4);
      EXPECT_EQ(renda[b](c, w), 0);
    }
  }
}

TEST_F(Buttons, AComputerSideMashesByItsCommand) {
  using Test = int32_t (*)(Core&, uint32_t);
  const uint32_t w = player(1);
  f.mash(1, {~0u, ~0u, ~0u, ~0u});
  for (int32_t command : {22, 0x1216, 21, 0}) {
    cpu(1, command);
    for (Test test : {IsRendaPunch, IsRendaKick, IsRendaSlash, IsRendaHighSlash})
      EXPECT_EQ(test(c, w), (command & 0xFF) == 22 ? 5 : 0) << command;
  }
}

TEST_F(Buttons, TensionUnlessInstantKill) {
  struct Case {
    int16_t tension;
    uint8_t mode;
    int32_t want;
  };
  for (const Case& k : {Case{10000, 0, 10000}, Case{-3, 0, -3}, Case{10000, 1, 0}, Case{10000, 2, 0}}) {
    c.st(pd(1), PlayerData::tension, k.tension);
    c.st(pd(1), PlayerData::itigekimode, k.mode);
    EXPECT_EQ(GetTensionVal(c, player(1)), k.want) << k.tension << " " << int(k.mode);
  }
}

// The distance the push-apart pass stored, read back as a signed word.
TEST_F(Buttons, ThrowDistanceAsStored) {
  for (int32_t d : {0, 7400, -120, INT32_MIN}) {
    c.st_u32(core_addr(c, brc_sym_ThrowDist), uint32_t(d));
    EXPECT_EQ(GetThrowDist(c), d);
  }
}

}  // namespace buttons_test
