// Command input: special moves, dashes and system inputs recognised from a side's recent stick
// directions. Each side's ring (the DirectionHistory row: DIRECTION_RING DirectionEntry records, the
// newest at the DirectionIndex word) holds absolute codes; the matcher reads them relative to the
// work's key facing, so that a table speaks of back and forward.
//
// A command table is a list of CommandStep records, the newest input first, ended by a step whose
// class is CMD_END. A computer side never matches a table: the named tests answer from the command
// number its thinking chose, the tap tests from its move.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/record.h"

struct CommandStep : brc_record<CommandStep> {
  static constexpr field<uint16_t> flags{0};  // the direction class (CMD_* below) and CMD_INCLUSIVE, CMD_HOLD
  static constexpr view<uint8_t> direction{0};
  static constexpr field<int16_t> window{2};  // fields
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(CommandStep, flags, direction, window);

// Direction classes, tested against the code read relative to the facing.
inline constexpr uint8_t CMD_ANY = 0;
inline constexpr uint8_t CMD_NEUTRAL = 1;
inline constexpr uint8_t CMD_BACK = 2;
inline constexpr uint8_t CMD_DOWN_BACK = 3;
inline constexpr uint8_t CMD_DOWN = 4;
inline constexpr uint8_t CMD_DOWN_FORWARD = 5;
inline constexpr uint8_t CMD_FORWARD = 6;
inline constexpr uint8_t CMD_UP_FORWARD = 7;
inline constexpr uint8_t CMD_UP = 8;
inline constexpr uint8_t CMD_UP_BACK = 9;
inline constexpr uint8_t CMD_ANY_DOWN = 10;
inline constexpr uint8_t CMD_ANY_UP = 11;
inline constexpr uint8_t CMD_NOT_DOWN = 12;
inline constexpr uint8_t CMD_ANY_BACK = 13;
inline constexpr uint8_t CMD_ANY_FORWARD = 14;  // classes above it match nothing
inline constexpr uint8_t CMD_END = 255;
// A step that counts the fields of every entry it passes and of its own run (which together may
// reach its window), and is passed over when the entry at hand does not match on arrival.
inline constexpr uint16_t CMD_INCLUSIVE = 0x1000;
// A step whose direction must have lasted its window without a break; it accepts the command.
inline constexpr uint16_t CMD_HOLD = 0x2000;

// 1 when the side's recent directions match the table, else 0 (always 0 for a computer side).
int32_t IsCommand(Core& c, uint32_t work, uint32_t table);
// Double taps: 1 when a forward (back) tap, a release and a second tap fit in 12 fields, the second
// beginning this field; a computer side answers from its move.
int32_t IsDash(Core& c, uint32_t work);
int32_t IsBackStep(Core& c, uint32_t work);

// The named motions: -1 for a computer side whose chosen command number is the motion's, else the
// table's answer.
int32_t IsHadou(Core& c, uint32_t work);
int32_t IsSyoryu(Core& c, uint32_t work);
int32_t IsTatsumaki(Core& c, uint32_t work);
int32_t IsHadoux2(Core& c, uint32_t work);
int32_t IsTatsumakix2(Core& c, uint32_t work);
int32_t IsGyakuSyoryu(Core& c, uint32_t work);
int32_t IsYoga(Core& c, uint32_t work);
int32_t IsGyakuYoga(Core& c, uint32_t work);
int32_t IsYogax2(Core& c, uint32_t work);
int32_t IsGyakuYogax2(Core& c, uint32_t work);
int32_t IsFireWheel(Core& c, uint32_t work);
int32_t IsGeiza(Core& c, uint32_t work);
int32_t IsLeftTAMERight(Core& c, uint32_t work);
int32_t IsLeftRight(Core& c, uint32_t work);
int32_t IsLeftTAMERight45(Core& c, uint32_t work);
int32_t IsLeftTAMERight60(Core& c, uint32_t work);
int32_t IsDownTAMEUp(Core& c, uint32_t work);
int32_t IsDownTAMEUp45(Core& c, uint32_t work);
int32_t IsDownTAMEUp60(Core& c, uint32_t work);
int32_t IsSitaSita(Core& c, uint32_t work);
int32_t IsSita(Core& c, uint32_t work);
int32_t IsKaen(Core& c, uint32_t work);
int32_t IsGRAY(Core& c, uint32_t work);
int32_t IsHard1(Core& c, uint32_t work);
int32_t IsGyakuHaouSyoko(Core& c, uint32_t work);
int32_t IsKRK(Core& c, uint32_t work);

// Forward not down, and down-forward: a computer side answers from its held keys.
int32_t IsStdRight(Core& c, uint32_t work);
int32_t IsSitRight(Core& c, uint32_t work);
// Tables with no computer answer: always 0 for a computer side.
int32_t IsStdLeft(Core& c, uint32_t work);
int32_t IsGCancel(Core& c, uint32_t work);
int32_t IsHighJump(Core& c, uint32_t work);

// The small direction helpers, reached through their function-table slots. A code is a byte.
uint32_t KeyDataLRFlip(Core& c, uint32_t code, uint32_t facing);  // mirrored when facing is 0
int32_t KeyRight(Core& c, uint32_t code);                         // 0x10, 0x11, 0x12
int32_t KeyLeft(Core& c, uint32_t code);                          // 0x00, 0x01, 0x02

extern const std::span<const core_fn_def> brc_fns_commands;
