// The per-side play parameters a character's play data fills (at brc_sym_PlayParam): two chain-table
// addresses, then 40 rows of four s16 slots, slot 0 side 0's and slot 1 side 1's (slots 2 and 3 are
// not used). Rows are named by the modules that read them.
#pragma once

#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/record.h"

struct PlayParamRow : brc_record<PlayParamRow> {
  static constexpr field_array<int16_t, 4> slot{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(PlayParamRow, slot);

struct PlayParam : brc_record<PlayParam> {
  static constexpr field_array<uint32_t, 2> chain{0};  // each side's chain-flag table (ChainTable)
  static constexpr field_array<PlayParamRow, 40> rows{8};
  static constexpr uint32_t bytes = 328;
};
BRC_RECORD(PlayParam, chain, rows);

// The rows by their readers' use. Speeds are in 1/100 pixel per field.
inline constexpr uint32_t PLAY_PARAM_WALK_FORWARD = 0;
inline constexpr uint32_t PLAY_PARAM_WALK_BACK = 1;
inline constexpr uint32_t PLAY_PARAM_DASH = 2;
inline constexpr uint32_t PLAY_PARAM_BACKSTEP_X = 3;
inline constexpr uint32_t PLAY_PARAM_BACKSTEP_Y = 4;
inline constexpr uint32_t PLAY_PARAM_BACKSTEP_GRAVITY = 5;
inline constexpr uint32_t PLAY_PARAM_JUMP_FORWARD_X = 6;   // jump kind 1
inline constexpr uint32_t PLAY_PARAM_JUMP_BACK_X = 7;      // jump kind 2
inline constexpr uint32_t PLAY_PARAM_JUMP_Y = 8;
inline constexpr uint32_t PLAY_PARAM_JUMP_GRAVITY = 9;
inline constexpr uint32_t PLAY_PARAM_HIGH_JUMP_Y = 10;
inline constexpr uint32_t PLAY_PARAM_HIGH_JUMP_GRAVITY = 11;
inline constexpr uint32_t PLAY_PARAM_HIGH_JUMP_FORWARD_X = 12;  // jump kind 5
inline constexpr uint32_t PLAY_PARAM_HIGH_JUMP_BACK_X = 13;     // jump kind 6
inline constexpr uint32_t PLAY_PARAM_DASH_ACCEL = 14;
inline constexpr uint32_t PLAY_PARAM_DASH_FRICTION = 15;   // a divisor
inline constexpr uint32_t PLAY_PARAM_HOMING_Y_GAIN = 16;
inline constexpr uint32_t PLAY_PARAM_HOMING_X_GAIN = 17;
inline constexpr uint32_t PLAY_PARAM_HOMING_FRICTION = 18;  // a divisor
inline constexpr uint32_t PLAY_PARAM_HOMING_Y_OFFSET = 19;  // the target's height above the opponent
inline constexpr uint32_t PLAY_PARAM_AIR_DASH_HEIGHT = 20;  // the least height for an air dash
inline constexpr uint32_t PLAY_PARAM_AIR_DASH_FORWARD_HOLD = 21;  // low byte
inline constexpr uint32_t PLAY_PARAM_AIR_DASH_BACK_HOLD = 22;     // low byte
inline constexpr uint32_t PLAY_PARAM_FAINT_LIMIT = 23;  // the round start's faint limit
inline constexpr uint32_t PLAY_PARAM_DEFENCE = 24;
inline constexpr uint32_t PLAY_PARAM_GUTS = 25;         // the guts table's selector
inline constexpr uint32_t PLAY_PARAM_ROW_26 = 26;
inline constexpr uint32_t PLAY_PARAM_GRAVITY = 27;      // the default gravity
inline constexpr uint32_t PLAY_PARAM_AIR_DASHES = 28;   // low byte
inline constexpr uint32_t PLAY_PARAM_AIR_JUMPS = 29;    // low byte
inline constexpr uint32_t PLAY_PARAM_AIR_DASH_FORWARD_LOCK = 30;  // attack lock time
inline constexpr uint32_t PLAY_PARAM_AIR_DASH_BACK_LOCK = 31;
inline constexpr uint32_t PLAY_PARAM_TENSION_WALK = 32;
inline constexpr uint32_t PLAY_PARAM_TENSION_JUMP = 33;
inline constexpr uint32_t PLAY_PARAM_TENSION_DASH = 34;
inline constexpr uint32_t PLAY_PARAM_TENSION_AIR_DASH = 35;
inline constexpr uint32_t PLAY_PARAM_GUARD_GAIN = 36;
inline constexpr uint32_t PLAY_PARAM_GUARD_COUNTER_WAIT = 37;
inline constexpr uint32_t PLAY_PARAM_ATTACK = 38;       // the attack factor
inline constexpr uint32_t PLAY_PARAM_TENSION_RATE = 39;  // the tension gain factor

// The side's slot of a row.
constexpr field<int16_t, false, PlayParam> play_param(uint32_t row, uint32_t side) {
  return {PlayParam::rows.at(row).off + PlayParamRow::slot.at(side).off};
}

// Side `side`'s value of a row, and a row's value for a work's own side (its `side` byte).
int16_t play_value(Core& c, uint32_t row, uint32_t side);
int16_t work_play_value(Core& c, uint32_t work, uint32_t row);

// A chain-flag table: the chain flags of each act that can be chained from (SetChainFlag).
struct ChainTable : brc_record<ChainTable> {
  static constexpr field_array<int32_t, 18> flags{0};
  static constexpr uint32_t bytes = 72;
};
BRC_RECORD(ChainTable, flags);

// A character's play data, inside its file: the marker, the type, 38 parameter values and, at +128,
// its chain-flag table.
struct PlayDat : brc_record<PlayDat> {
  static constexpr field<uint8_t> marker{0};  // PLAY_DAT_MARKER; a block without it is ignored
  static constexpr field<uint8_t> type{1};
  static constexpr field_array<int16_t, 38> values{2};  // value k at +2 + 2k
  static constexpr field<ChainTable> chain{128};
  static constexpr uint32_t bytes = 200;
};
BRC_RECORD(PlayDat, marker, type, values, chain);

inline constexpr uint8_t PLAY_DAT_MARKER = 0xE5;
inline constexpr uint8_t PLAY_DAT_SIMPLE = 3;  // a type up to this has no walk and the default gravity 600

// Fills the side's slots from a character's play data (its EE address), adjusted for the side's variant,
// for a computer opponent in the late arcade stages and for two characters. Traps on a side other
// than 0 or 1.
void set_PlayDat(Core& c, int32_t side, uint32_t block);

extern const std::span<const core_fn_def> brc_fns_play_param;
