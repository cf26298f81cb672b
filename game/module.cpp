// The game's Core module: the two exports, the initial stack pointer, every folder's registered
// functions and module data (game/folders.cpp) and the release's address rows.
#include "game/folders.h"
#include "game/runtime/module.h"
#include "game/runtime/symbols.h"
#include "game/flow/boot.h"

extern const core_addr_row brc_address_rows[];
extern const uint32_t brc_address_row_count;
extern const uint32_t brc_address_bound_count;

const core_module& core_module_linked() {
  static const core_module module{"game",
                                  brc_core_initial_sp,
                                  brc_game_lists_gathered().functions,
                                  brc_game_lists_gathered().data,
                                  GameBoot,
                                  GameField,
                                  {brc_address_rows, brc_address_row_count},
                                  brc_address_bound_count};
  return module;
}
