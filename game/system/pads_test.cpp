// The game's pads on the host's pad imports, one field and one vblank at a time, proved by the
// button words they leave, the motor bytes the host receives and the calls made.
#include "game/system/pads.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/player.h"
#include "game/records/rows/pools.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/loader_kit.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"

namespace pads_test {

// Bits of the game's button words, where a set bit means down: cross, circle, the d-pad's left
// (the same bit as PAD_LEFT) and R1.
constexpr uint16_t kCross = 0x0040, kCircle = 0x0020, kLeft = 0x8000, kR1 = 0x0008;

// The sound driver's RPC reported busy while set (the host's calls never pend).
bool g_rpc_busy = false;

// Each test starts with both ports opened and neither recognised yet, so the first step() gives
// each port its first good reply.
class Pads : public ::testing::Test {
 protected:
  void SetUp() override {
    brc_test::place_loader_rows(t);
    brc_test::write_data(c, brc_data_pads);
    t.h.field = 1;
    t.h.vblank = 100;
    g_rpc_busy = false;
    t.h.trace = reinterpret_cast<lockstep_trace*>(&t);
    // Only sceSifCheckStatRpc's result is replaced, by 1 while g_rpc_busy is set, which makes
    // read_port return the held word without calling scePadRead. Every other import keeps the
    // result the host gave.
    t.h.trace_answer = [](core_host*, uint32_t id, uint32_t result, const uint32_t*, uint32_t) {
      return id == IMPORT_sceSifCheckStatRpc && g_rpc_busy ? 1u : result;
    };
    // Run after write_data and before any step(), so both ports are opened on pad_read_buf and the
    // vibration timers start at zero.
    PadReadInit(c);
  }
  // One field with these pads: the game's read, then the host's counters move on.
  void step(uint16_t b0, uint16_t b1 = 0, bool analog = false, uint8_t x = 0x80, uint8_t y = 0x80) {
    // x and y go in the last two stick bytes, which read_port takes as the left stick; they count
    // only when the pad answers as analog.
    t.h.pads[0] = {b0, {0x80, 0x80, x, y}, uint8_t(analog ? 1 : 0), 0};
    t.h.pads[1] = {b1, {0x80, 0x80, 0x80, 0x80}, 0, 0};
    PadReadMain(c);
    // The host's counters advance only after the read, one field and one vblank per step, and
    // act_set is cleared for the next field.
    ++t.h.field;
    ++t.h.vblank;
    t.h.act_set[0] = t.h.act_set[1] = 0;
  }
  // Both pads recognised and their alignment requests over.
  void settle(bool analog = false) {
    // Six fields: the first good reply aligns the motors and four more pass while the alignment
    // request is pending. The sixth reads the zero buttons, so the next step's buttons count as
    // new presses.
    for (int f = 0; f < 6; ++f) step(0, 0, analog);
  }
  uint32_t word(uint32_t port, field<uint32_t> f) { return c.ld(PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)), f); }
  uint32_t all(field<uint32_t> f) { return c.ld(core_addr(c, brc_sym_PadAll), f); }
  uint8_t ready(uint32_t port) { return c.ld(brc_sym_sc, SystemControl::pad_ready.at(port)); }

  brc_test::test_host t;
  Core& c = t.h.core;
};

TEST_F(Pads, TheFirstGoodReplyAlignsTheMotorsAndReportsNothing) {
  brc_test::import_recorder rec(&t.h);
  step(kCross);
  EXPECT_EQ(word(0, PadWork::held), 0u);
  EXPECT_EQ(ready(0), 1);
  std::vector<uint32_t> ids;
  for (const brc_test::import_call& k : rec.calls) ids.push_back(k.id);
  // Per port come the busy check, the read, one scePadGetReqState and the alignment. The second
  // request-state check inside read_port is not reached because the read succeeded with state 0.
  // Both ports are read before the motor loop sends each port's bytes.
  const std::vector<uint32_t> want = {
      IMPORT_sceSifCheckStatRpc, IMPORT_scePadRead, IMPORT_scePadGetReqState, IMPORT_scePadSetActAlign,  // port 0
      IMPORT_sceSifCheckStatRpc, IMPORT_scePadRead, IMPORT_scePadGetReqState, IMPORT_scePadSetActAlign,  // port 1
      IMPORT_scePadSetActDirect, IMPORT_scePadSetActDirect};
  EXPECT_EQ(ids, want);
  // Call 3 is port 0's scePadSetActAlign; its third argument is the address of the block that
  // write_data placed at brc_sym_PadMotorAlign.
  const uint32_t block = rec.calls[3].args[2];
  const uint8_t motor[6] = {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(c.ld_u8(block + i), motor[i]) << i;
  // While the alignment runs nothing is read; the ready flag stays.
  for (int f = 0; f < 4; ++f) {
    step(kCross);
    EXPECT_EQ(word(0, PadWork::held), 0u) << f;
    EXPECT_EQ(ready(0), 1) << f;
  }
  // Held was 0 until now, so cross is both held and newly pressed.
  step(kCross);
  EXPECT_EQ(word(0, PadWork::held), kCross);
  EXPECT_EQ(word(0, PadWork::pressed), kCross);
  EXPECT_EQ(all(PadAll::pressed), kCross);
}

// Traced through update_repeat: the press at field 0 sets count 0 and repeat to held. At each
// field k after that, old is k-1 and count becomes k, and repeat fires when k >= 20 and (k-1) & 3
// == 3, giving 20, 24 and 28.
TEST_F(Pads, AHeldButtonRepeatsAfter20FieldsEvery4AndAnotherPressRestartsTheCount) {
  settle();
  std::vector<int> repeats;
  for (int f = 0; f < 30; ++f) {
    step(kCross);
    if (word(0, PadWork::repeat) != 0) repeats.push_back(f);
  }
  EXPECT_EQ(repeats, (std::vector<int>{0, 20, 24, 28}));
  repeats.clear();
  for (int f = 0; f < 25; ++f) {
    // At field 0 cross is still down: count goes to 30 and 29 & 3 = 1, so nothing repeats.
    // Circle's press at field 1 resets the one shared count to 0, so the next repeat comes at
    // field 21, where old = 19 and 19 & 3 = 3.
    step(f == 0 ? kCross : kCross | kCircle);  // circle joins at field 1
    if (word(0, PadWork::repeat) != 0) repeats.push_back(f);
  }
  EXPECT_EQ(repeats, (std::vector<int>{1, 21})) << "cross's count (30 on) gave way to circle's press";
  // At field 24 old is 22, so the last field repeats nothing.
  EXPECT_EQ(word(0, PadWork::repeat), 0u);
  EXPECT_EQ(all(PadAll::held), uint32_t(kCross | kCircle));
}

// The thresholds are strict: below 0x30 or above 0xD0 sets a direction, while 0x30 and 0xD0
// themselves set none. The d-pad bits are cleared first, so kLeft alone gives 0.
TEST_F(Pads, AnAnalogPadTakesItsDirectionsFromTheLeftStick) {
  settle(true);
  struct Case {
    uint16_t buttons;
    uint8_t x, y;
    uint32_t held;
  };
  const Case cases[] = {
      {kLeft, 0x80, 0x80, 0},                  // the d-pad is ignored
      {kLeft | kCross, 0x80, 0x80, kCross},
      {0, 0x2F, 0x80, PAD_LEFT},
      {0, 0x30, 0x80, 0},
      {0, 0xD0, 0x80, 0},
      {0, 0xD1, 0x80, PAD_RIGHT},
      {0, 0x80, 0x2F, PAD_UP},
      {0, 0x80, 0xD1, PAD_DOWN},
      {0, 0x00, 0xFF, PAD_LEFT | PAD_DOWN},
  };
  for (const Case& k : cases) {
    step(k.buttons, 0, true, k.x, k.y);
    EXPECT_EQ(word(0, PadWork::held), k.held) << std::hex << k.buttons << " " << int(k.x) << " " << int(k.y);
  }
}

// While busy, update_port still copies held and pressed into the prev words. read_port hands back
// the old held word, so pressed and released are both 0, and port 1's circle is not seen either.
TEST_F(Pads, ABusySoundRpcKeepsTheButtonsHeldWithNoPressOrRelease) {
  settle();
  step(kCross);
  EXPECT_EQ(word(0, PadWork::pressed), kCross);
  g_rpc_busy = true;
  brc_test::import_recorder rec(&t.h);
  step(kCircle, kCircle);
  for (const brc_test::import_call& k : rec.calls) EXPECT_NE(k.id, uint32_t(IMPORT_scePadRead)) << "not read";
  EXPECT_EQ(word(0, PadWork::held), kCross);
  EXPECT_EQ(word(0, PadWork::pressed), 0u);
  EXPECT_EQ(word(0, PadWork::released), 0u);
  EXPECT_EQ(word(0, PadWork::prev_pressed), kCross);
  g_rpc_busy = false;
  // Once read again, the old cross is released and circle is pressed.
  step(kCircle);
  EXPECT_EQ(word(0, PadWork::pressed), kCircle);
  EXPECT_EQ(word(0, PadWork::released), kCross);
}

// Side 0's player holds the four attack buttons in keymask 0-3 and the shortcuts in keymask 6-9,
// while side 1's player (0x100 on) has every mask 0. Side 1's work is placed one CharacterWork
// past side 0's.
TEST_F(Pads, ShortcutsExpandIntoTheirAttackButtonsInOrder) {
  constexpr uint32_t works = 0x400000, player = 0x401000;
  c.st_u32(core_addr(c, brc_sym_PlayerWork_ptr), works);
  c.st(works, CharacterWork::player, player);
  c.st(works + CharacterWork::bytes, CharacterWork::player, player + 0x100);
  const uint32_t p = 0x80, k = 0x10, s = 0x20, hs = 0x40;
  struct Case {
    const char* what;
    uint32_t shortcut[4];  // +84, +88, +92, +96
    uint32_t word, want;
  };
  // In the fifth case keymask 6 is R1, which adds P and K; keymask 7 is P, so it then adds S and
  // HS. In the sixth case keymask 6 is S, and it is tested before keymask 7 adds S.
  const Case cases[] = {
      {"+84: P and K", {kR1, 0, 0, 0}, kR1, kR1 | p | k},
      {"+88: S and HS", {0, kR1, 0, 0}, kR1, kR1 | s | hs},
      {"+92: P, K and S", {0, 0, kR1, 0}, kR1, kR1 | p | k | s},
      {"+96: all four", {0, 0, 0, kR1}, kR1, kR1 | p | k | s | hs},
      {"+88 sees the P that +84 added", {kR1, p, 0, 0}, kR1, kR1 | p | k | s | hs},
      {"+84 does not see what +88 added later", {s, kR1, 0, 0}, kR1, kR1 | s | hs},
      {"no shortcut button", {kR1, kR1, kR1, kR1}, kCircle, kCircle},
  };
  for (const Case& cs : cases) {
    const uint32_t masks[10] = {p, k, s, hs, 0, 0, cs.shortcut[0], cs.shortcut[1], cs.shortcut[2], cs.shortcut[3]};
    for (uint32_t i = 0; i < 10; ++i) {
      c.st(player, PlayerData::keymask.at(i), masks[i]);
      c.st(player + 0x100, PlayerData::keymask.at(i), 0);
    }
    const uint32_t w0 = PadPorts::port.at(0).in(core_addr(c, brc_sym_PadWork));
    const uint32_t w1 = PadPorts::port.at(1).in(core_addr(c, brc_sym_PadWork));
    for (field<uint32_t> f : {PadWork::held, PadWork::pressed, PadWork::released, PadWork::repeat,
                              PadWork::prev_held, PadWork::prev_pressed}) {
      c.st(w0, f, cs.word);
      c.st(w1, f, cs.word);
    }
    SwDataConv(c);
    for (field<uint32_t> f : {PadWork::held, PadWork::pressed, PadWork::released, PadWork::prev_held,
                              PadWork::prev_pressed})
      EXPECT_EQ(c.ld(w0, f), cs.want) << cs.what << " at +" << f.off;
    EXPECT_EQ(c.ld(w0, PadWork::repeat), cs.word) << cs.what << ": the repeat word is not touched";
    EXPECT_EQ(c.ld(w1, PadWork::held), cs.word) << cs.what << ": side 1 has no shortcuts";
  }
}

// Bit n of the mode marks side n as human; in training, a non-human side still counts as human
// when enemy_control is 2. Damage below 50 gives the large motor 10 fields, 50 and above gives
// 120, and a zero vibration setting gives nothing.
TEST_F(Pads, DamageVibratesAHumanSidesLargeMotor) {
  constexpr uint32_t work = 0x400000, training = 0x410000;
  c.st_u32(core_addr(c, brc_sym_tr_info), training);
  struct Case {
    const char* what;
    uint8_t side;
    uint32_t mode;
    uint8_t dummy;
    uint32_t setting;
    int32_t damage;
    uint16_t large;
  };
  const Case cases[] = {
      {"a light hit", 0, 1, 0, 1, 49, 10},
      {"a heavy hit", 0, 1, 0, 1, 50, 120},
      {"vibration off", 0, 1, 0, 0, 50, 0},
      {"side 1, a human", 1, 2, 0, 1, 10, 10},
      {"side 1, the computer", 1, 1, 0, 1, 10, 0},
      {"the training dummy set to vibrate", 1, GAME_MODE_TRAINING | 1, 2, 1, 60, 120},
      {"the training dummy left alone", 1, GAME_MODE_TRAINING | 1, 1, 1, 60, 0},
  };
  for (const Case& k : cases) {
    // Cleared for each case, because lets_purupuru only writes a timer and never clears one.
    c.fill(core_addr(c, brc_sym_PadVibration), 0, PadVibration::bytes);
    c.st(work, CharacterWork::side, k.side);
    c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    c.st(training, TrainingInfo::enemy_control, k.dummy);
    c.st(UserInfo::keys.at(k.side).in(brc_sym_userinfo), KeyConfig::vibration, k.setting);
    lets_purupuru(c, work, k.damage);
    const uint32_t m = PadVibration::port.at(k.side).in(core_addr(c, brc_sym_PadVibration));
    EXPECT_EQ(c.ld(m, PadMotors::large), k.large) << k.what;
    EXPECT_EQ(c.ld(m, PadMotors::small), 0) << k.what;
  }
}

// Port 0 gets small 2 and large 1, and port 1 gets large 1. run_motor sends the on byte (0x80
// small, 0xC0 large) while the timer is above 0 and counts it down, so a timer of n vibrates for n
// fields.
TEST_F(Pads, TheMotorsRunTheirTimersDown) {
  settle();
  PadSetActuator(c, 0, 0, 2);
  PadSetActuator(c, 0, 1, 1);
  PadSetActuator(c, 1, 7, 1);  // any motor but 0 is the large one
  const uint8_t want[3][2][2] = {{{0x80, 0xC0}, {0x00, 0xC0}}, {{0x80, 0x00}, {0, 0}}, {{0, 0}, {0, 0}}};
  for (int f = 0; f < 3; ++f) {
    step(0);
    for (int port = 0; port < 2; ++port) {
      EXPECT_EQ(t.h.act[port][0], want[f][port][0]) << f << " " << port;
      EXPECT_EQ(t.h.act[port][1], want[f][port][1]) << f << " " << port;
    }
  }
}

// check returns 1 when port 0's word shares any bit with the mask, else 2 for port 1, else 0.
// Cross is on both ports and gives 1; circle is only on port 1 and gives 2.
TEST_F(Pads, TheChecksNameTheFirstPortWithTheButton) {
  settle();
  step(kCross, kCross | kCircle);
  EXPECT_EQ(iodat_chk(c, kCross), 1);
  EXPECT_EQ(iodat_chk(c, kCircle), 2);
  EXPECT_EQ(iotrg_chk(c, kCircle), 2);
  EXPECT_EQ(iodat_chk(c, kR1), 0);
  step(kCross, kCross | kCircle);
  EXPECT_EQ(iotrg_chk(c, kCross | kCircle), 0) << "held, no longer pressed";
  EXPECT_EQ(iodat_chk(c, kCross | kCircle), 1);
}

}  // namespace pads_test
