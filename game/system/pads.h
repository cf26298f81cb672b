// The game's pads: once per field both ports are read into button words in which a set bit means
// "down" (held, newly pressed, released, auto-repeat), a fight's shortcut buttons are expanded into
// the attack buttons they stand for, and the two motors of each pad run from countdown timers.
//
// Button bits: 0x0001 L2, 0x0002 R2, 0x0004 L1, 0x0008 R1, 0x0010 triangle, 0x0020 circle,
// 0x0040 cross, 0x0080 square, 0x0100 SELECT, 0x0200 L3, 0x0400 R3, 0x0800 START, 0x1000 up,
// 0x2000 right, 0x4000 down, 0x8000 left.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"
#include "game/system/pad.h"

// One port's words.
struct PadWork : brc_record<PadWork> {
  static constexpr field<uint32_t> held{0x00};
  static constexpr field<uint32_t> pressed{0x04};        // down now and not in the previous field
  static constexpr field<uint32_t> released{0x08};       // down in the previous field and not now
  static constexpr field<uint32_t> repeat{0x0C};         // held at the press, then at the repeat rate
  static constexpr field<int32_t> count{0x10};           // fields since the last new press
  static constexpr field<uint32_t> prev_held{0x14};
  static constexpr field<uint32_t> prev_pressed{0x18};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(PadWork, held, pressed, released, repeat, count, prev_held, prev_pressed);

struct PadPorts : brc_record<PadPorts> {
  static constexpr field_array<PadWork, 2> port{0};
  static constexpr uint32_t bytes = 64;
};
BRC_RECORD(PadPorts, port);

// Both ports together (the word at +8 is not written).
struct PadAll : brc_record<PadAll> {
  static constexpr field<uint32_t> held{0};
  static constexpr field<uint32_t> pressed{4};
  static constexpr field<uint32_t> repeat{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(PadAll, held, pressed, repeat);

// Fields of vibration left, per port: the small motor (motor 0) and the large one.
struct PadMotors : brc_record<PadMotors> {
  static constexpr field<uint16_t> small{0};
  static constexpr field<uint16_t> large{2};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(PadMotors, small, large);

struct PadVibration : brc_record<PadVibration> {
  static constexpr field_array<PadMotors, 2> port{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(PadVibration, port);

inline constexpr uint32_t PAD_DIRECTIONS = 0xF000;
inline constexpr uint32_t PAD_UP = 0x1000;
inline constexpr uint32_t PAD_RIGHT = 0x2000;
inline constexpr uint32_t PAD_DOWN = 0x4000;
inline constexpr uint32_t PAD_LEFT = 0x8000;
inline constexpr int32_t PAD_REPEAT_DELAY = 20;

void PadReadInit(Core& c);
void PadReadMain(Core& c);
void PadInitActuator(Core& c, int32_t port);
void PadSetActuator(Core& c, int32_t port, int32_t motor, int32_t fields);
void SwDataConv(Core& c);
int32_t iodat_chk(Core& c, uint32_t mask);
int32_t iotrg_chk(Core& c, uint32_t mask);
void lets_purupuru(Core& c, uint32_t work, int32_t damage);

// The module data: the motor alignment block.
extern const std::span<const core_data> brc_data_pads;
extern const std::span<const core_fn_def> brc_fns_pads;
