// The game's pads. A port's first good reply aligns its motors and reports nothing; buttons count
// from the next one. While the sound driver's RPC is busy the ports are not read at all and keep
// what they held, so nothing is pressed or released in that field.
#include "game/system/pads.h"

#include "game/records/player.h"
#include "game/records/rows/pools.h"
#include "game/records/rows/info.h"
#include "game/records/training.h"
#include "game/runtime/frame.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

// Motor 0 on byte 0, motor 1 on byte 1, the other four not mapped.
constexpr uint8_t kMotorAlign[6] = {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t kReplyDigital = 0x40;
constexpr uint8_t kReplyAnalog = 0x70;
constexpr uint8_t kReplyAnalogOther = 0x50;
constexpr uint8_t kStickLow = 0x30;
constexpr uint8_t kStickHigh = 0xD0;
constexpr int32_t kHeavyDamage = 50;

// The start of a pad's reply as scePadRead leaves it: a status byte (0 when read), the reply kind in
// the next byte's high nibble, the buttons as two active-low bytes (the high one first), then the
// right stick and the left stick.
struct PadReply : brc_record<PadReply> {
  static constexpr field<uint8_t> status{0};
  static constexpr field<uint8_t> kind{1};
  static constexpr field<uint8_t> buttons_high{2};
  static constexpr field<uint8_t> buttons_low{3};
  static constexpr field<uint8_t> left_x{6};
  static constexpr field<uint8_t> left_y{7};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(PadReply, status, kind, buttons_high, buttons_low, left_x, left_y);

uint32_t port_work(Core& c, uint32_t port) { return PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)); }
uint32_t motors(Core& c, uint32_t port) { return PadVibration::port.at(port).in(core_addr(c, brc_sym_PadVibration)); }

void align(Core& c, uint32_t port) { w2c_env_scePadSetActAlign(c.env, port, 0, brc_sym_PadMotorAlign); }

// The port's buttons for this field, and its ready flag.
uint32_t read_port(Core& c, uint32_t port, uint32_t buf) {
  const uint32_t w = port_work(c, port);
  if (SnDrvRpcCheck(c) != 0) return c.ld(w, PadWork::held);
  const uint32_t ready = SystemControl::pad_ready.at(port).in(brc_sym_sc);
  if (w2c_env_scePadRead(c.env, port, 0, buf) == 0 || c.ld(buf, PadReply::status) != 0 ||
      w2c_env_scePadGetReqState(c.env, port, 0) != 0) {
    if (w2c_env_scePadGetReqState(c.env, port, 0) == 0) c.st_u8(ready, 0);
    return 0;
  }
  const uint32_t high = uint8_t(~c.ld(buf, PadReply::buttons_high));
  const uint32_t low = uint8_t(~c.ld(buf, PadReply::buttons_low));
  uint32_t h = (high << 8 | low) & 0xFFFF;
  const uint8_t kind = c.ld(buf, PadReply::kind) & 0xF0;
  if (kind == kReplyDigital || kind == kReplyAnalog || kind == kReplyAnalogOther) {
    if (c.ld_u8(ready) != 1) {
      align(c, port);
      c.st_u8(ready, 1);
      return 0;
    }
    if (kind != kReplyDigital) {
      // The left stick gives the directions; the direction buttons are ignored.
      const uint8_t x = c.ld(buf, PadReply::left_x);
      const uint8_t y = c.ld(buf, PadReply::left_y);
      h &= ~PAD_DIRECTIONS;
      if (x < kStickLow) h |= PAD_LEFT;
      if (x > kStickHigh) h |= PAD_RIGHT;
      if (y < kStickLow) h |= PAD_UP;
      if (y > kStickHigh) h |= PAD_DOWN;
    }
    return h;
  }
  c.st_u8(ready, 0);
  return h;
}

void update_port(Core& c, uint32_t port, uint32_t buf) {
  const uint32_t w = port_work(c, port);
  c.st(w, PadWork::prev_held, c.ld(w, PadWork::held));
  c.st(w, PadWork::prev_pressed, c.ld(w, PadWork::pressed));
  const uint32_t h = read_port(c, port, buf);
  const uint32_t old = c.ld(w, PadWork::held);
  c.st(w, PadWork::held, h);
  c.st(w, PadWork::released, old & ~h);
  c.st(w, PadWork::pressed, h & ~old);
}

void update_repeat(Core& c, uint32_t port) {
  auto w = c.record<PadWork>(port_work(c, port));
  if (w.ld(PadWork::pressed) != 0) {
    w.st(PadWork::count, 0);
    w.st(PadWork::repeat, w.ld(PadWork::held));
    return;
  }
  const int32_t old = w.ld(PadWork::count);
  w.st(PadWork::count, old + 1);
  w.st(PadWork::repeat, old + 1 >= PAD_REPEAT_DELAY && (old & 3) == 3 ? w.ld(PadWork::held) : 0);
}

// One motor's byte: on while its timer runs, the timer counting down.
uint8_t run_motor(Core& c, uint32_t timer, uint8_t on) {
  const uint16_t left = c.ld_u16(timer);
  if (left == 0) return 0;
  c.st_u16(timer, uint16_t(left - 1));
  return on;
}

// The shortcut buttons of one word: each test sees what the earlier ones added.
uint32_t expand(Core& c, uint32_t player, uint32_t w) {
  uint32_t m[10];
  for (uint32_t i = 0; i < 10; ++i) m[i] = c.ld(player, PlayerData::keymask.at(i));
  if (w & m[6]) w |= m[0] | m[1];
  if (w & m[7]) w |= m[2] | m[3];
  if (w & m[8]) w |= m[0] | m[1] | m[2];
  if (w & m[9]) w |= m[0] | m[1] | m[2] | m[3];
  return w;
}

int32_t check(Core& c, PadWork::field<uint32_t> word, uint32_t mask) {
  if (c.ld(port_work(c, 0), word) & mask) return 1;
  if (c.ld(port_work(c, 1), word) & mask) return 2;
  return 0;
}

}  // namespace

void PadReadInit(Core& c) {
  w2c_env_scePadInit(c.env, 0);  // a failure only reaches the debug print
  const uint32_t bufs = brc_sym_pad_read_buf;
  w2c_env_scePadPortOpen(c.env, 0, 0, PadReadBuf::port.at(0).in(bufs));
  w2c_env_scePadPortOpen(c.env, 1, 0, PadReadBuf::port.at(1).in(bufs));
  c.st_u32(core_addr(c, brc_sym_Pause), 1);
  c.fill(core_addr(c, brc_sym_PadVibration), 0, PadVibration::bytes);
}

void PadReadMain(Core& c) {
  guest_frame buf(c, 32, true);
  update_port(c, 0, buf.addr());
  update_port(c, 1, buf.addr());
  update_repeat(c, 0);
  update_repeat(c, 1);
  auto all = c.record<PadAll>(core_addr(c, brc_sym_PadAll));
  const uint32_t p0 = port_work(c, 0), p1 = port_work(c, 1);
  all.st(PadAll::repeat, c.ld(p0, PadWork::repeat) | c.ld(p1, PadWork::repeat));
  all.st(PadAll::pressed, c.ld(p0, PadWork::pressed) | c.ld(p1, PadWork::pressed));
  all.st(PadAll::held, c.ld(p0, PadWork::held) | c.ld(p1, PadWork::held));
  for (uint32_t port = 0; port < 2; ++port) {
    const uint32_t m = motors(c, port);
    c.st_u8(buf.addr(0), run_motor(c, PadMotors::small.in(m), 0x80));
    c.st_u8(buf.addr(1), run_motor(c, PadMotors::large.in(m), 0xC0));
    w2c_env_scePadSetActDirect(c.env, port, 0, buf.addr());
  }
}

void PadInitActuator(Core& c, int32_t port) { align(c, uint32_t(port)); }

void PadSetActuator(Core& c, int32_t port, int32_t motor, int32_t fields) {
  const uint32_t m = motors(c, uint32_t(port));
  c.st(m, motor == 0 ? PadMotors::small : PadMotors::large, uint16_t(fields));
}

void SwDataConv(Core& c) {
  const uint32_t works = c.ld_u32(core_addr(c, brc_sym_PlayerWork_ptr));
  for (uint32_t side = 0; side < 2; ++side) {
    const player_data_addr player = c.ld(pool_work(works, side), CharacterWork::player);
    auto w = c.record<PadWork>(port_work(c, side));
    for (PadWork::field<uint32_t> word : {PadWork::held, PadWork::pressed, PadWork::released, PadWork::prev_held,
                                          PadWork::prev_pressed})
      w.st(word, expand(c, player, w.ld(word)));
  }
}

int32_t iodat_chk(Core& c, uint32_t mask) { return check(c, PadWork::held, mask); }
int32_t iotrg_chk(Core& c, uint32_t mask) { return check(c, PadWork::pressed, mask); }

void lets_purupuru(Core& c, uint32_t work, int32_t damage) {
  const uint8_t side = c.ld(work, CharacterWork::side);
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  bool human = side < 32 && ((mode >> side) & 1) != 0;
  if (!human && (mode & GAME_MODE_TRAINING) != 0)
    human = c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::enemy_control) == 2;
  if (!human) return;
  const uint32_t keys = UserInfo::keys.at(side).in(brc_sym_userinfo);
  if (c.ld(keys, KeyConfig::vibration) == 0) return;
  PadSetActuator(c, side, 1, damage < kHeavyDamage ? 10 : 120);
}

namespace {
const core_data kData[] = {{brc_sym_PadMotorAlign, kMotorAlign, sizeof kMotorAlign}};

const core_fn_def kFunctions[] = {
    CORE_FN(PadReadInit, 0), CORE_FN(PadReadMain, 0), CORE_FN(PadInitActuator, 0), CORE_FN(PadSetActuator, 0),
    CORE_FN(SwDataConv, 0),  CORE_FN(iodat_chk, 0),   CORE_FN(iotrg_chk, 0),       CORE_FN(lets_purupuru, 0),
};
}  // namespace
const std::span<const core_data> brc_data_pads = kData;
const std::span<const core_fn_def> brc_fns_pads = kFunctions;
