// The animation command table's rows: the battle's frame interpreter runs the commands, and the
// cells' walkers step over them by their lengths.
#pragma once

#include "game/runtime/record.h"

// One animation command id's row of AfCommandTable (at brc_sym_AfCommandTable): the handler's code
// address and the command's length, whose low two bits the walkers ignore.
struct AfCommand : brc_record<AfCommand> {
  static constexpr field<uint32_t> handler{0};
  static constexpr field<uint32_t> length{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(AfCommand, handler, length);

struct AfCommandTable : brc_record<AfCommandTable> {
  static constexpr field_table<AfCommand> command{0};
};
