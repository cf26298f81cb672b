// The Core module a program is linked with: the game, or a small test module for host tests. It is
// chosen at link time, so exactly one library defining core_module_linked() goes into each program.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// A constant table of the module's own data, written into the own area at instantiation.
struct core_data {
  uint32_t addr;
  const uint8_t* bytes;
  uint32_t size;
};

struct core_module {
  const char* name;
  uint32_t initial_sp;                     // the stack-pointer global at instantiation
  std::span<const core_fn_def> functions;  // every function reachable through a pointer
  std::span<const core_data> data;         // the module-data image
  void (*boot)(Core&);                     // the export GameBoot
  void (*field)(Core&);                    // the export GameField
  std::span<const core_addr_row> addresses;  // the release's address rows, bound and checked at load
  uint32_t bound_count = 0;                  // how many of them are bound (core_link::bound's size)
};

const core_module& core_module_linked();
