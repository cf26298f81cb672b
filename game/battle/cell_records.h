// The battle data the system layer and the drawing library read before the battle engine's own
// modules exist: sound packs, GCL lists and their entries, the animation command table, and the
// voice bytes of a damage record.
#pragma once

#include "game/battle/addresses.h"
#include "game/runtime/record.h"

// A sound pack as loaded from the archive: u32 offsets from the pack's start, then the sound data.
// Sound k is the bytes from offset k (rounded down to a multiple of 4) up to offset k + 1; the number
// of sounds is kept outside the pack.
struct SePack {
  static constexpr field_table<uint32_t> offset{0};
};

// One entry of a GCL list: a box or a point of a cell, in cell pixels.
struct GclEntry {
  static constexpr field<int16_t> x{0};
  static constexpr field<int16_t> y{2};
  static constexpr field<uint16_t> width{4};
  static constexpr field<uint16_t> height{6};
  static constexpr field<uint32_t> kind{8};
  // The drawing reads the kind's low byte (3 and 6: visible rectangles) and the rectangle's place on
  // screen in 8-pixel units from the kind's top two bytes.
  static constexpr view<uint8_t> type{8};
  static constexpr view<int8_t> column{10};
  static constexpr view<int8_t> row{11};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(GclEntry, x, y, width, height, kind, type, column, row);

inline constexpr uint8_t GCL_VRECT = 3;
inline constexpr uint8_t GCL_VRECT_SECOND = 6;  // drawn with the work's second depth, alpha and blend

// A cell's GCL list: the count, the entries, then the anchor point (u16 x, u16 y) after the last one.
struct GclList {
  static constexpr field<int32_t> count{0};
  static constexpr field_table<GclEntry> entry{4};
};

// One animation command id's row of AfCommandTable (at brc_sym_AfCommandTable): the handler's code
// address and the command's length, whose low two bits the walkers ignore.
struct AfCommand {
  static constexpr field<uint32_t> handler{0};
  static constexpr field<uint32_t> length{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(AfCommand, handler, length);

struct AfCommandTable {
  static constexpr field_table<AfCommand> command{0};
};

// The parameters of the attack that hit a work: the voice bytes the damage and guard voices read.
struct DamageParam {
  static constexpr field<uint8_t> damage_kind{24};
  static constexpr field<uint8_t> damage_chance{25};  // 0: no damage voice; else the highest low byte that plays
  static constexpr field<uint8_t> guard_kind{26};
  static constexpr field<uint8_t> guard_chance{27};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(DamageParam, damage_kind, damage_chance, guard_kind, guard_chance);
