// EE addresses as data (game/addresses.txt, one row per variable or table): a row whose address this
// release gives is a compile-time constant, brc_sym_<name>; one it does not give is a core_bound,
// bound at load by name from the boot executable's symbol table into the Core's link record.
// core_addr(c, brc_sym_X) reads either: the constant as it is, a bound row from the table, trapping
// with "X has no address in this release" when nothing placed it. Code that must build for both
// releases spells its rows that way.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"
#include "game/runtime/link.h"

inline constexpr uint32_t CORE_ADDR_UNBOUND = 0xFFFFFFFFu;

struct core_bound {
  uint32_t index;    // its word in core_link::bound
  const char* what;  // the trap's line
};

// One row of the release, for the host: a known address (bound < 0) or a bound row's index.
struct core_addr_row {
  const char* name;
  uint32_t addr;
  int32_t bound;
};

constexpr uint32_t core_addr(const Core&, uint32_t known) { return known; }
inline uint32_t core_addr(const Core& c, core_bound b) {
  const uint32_t a = c.link && b.index < c.link->bound.size() ? c.link->bound[b.index] : CORE_ADDR_UNBOUND;
  if (a == CORE_ADDR_UNBOUND) core_raise_what(WASM_RT_TRAP_UNREACHABLE, b.what);
  return a;
}
