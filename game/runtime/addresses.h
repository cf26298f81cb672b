// EE addresses as data (game/<folder>/<set>.rows, one row per variable or table, generated into
// game/<folder>/rows/<set>.h as brc_sym_<name>). A row both releases give is a plain constant. A row
// either release leaves "?" is read only through core_addr(c, brc_sym_X), in both builds: where this
// release gives it, it is a core_given holding the address; where it does not, a core_bound, bound at
// load by name from the boot executable's symbol table into the Core's link record, trapping with
// "X has no address in this release" when nothing placed it. Neither converts to uint32_t, so a bare
// use of a row one release lacks fails to compile in either build.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"
#include "game/runtime/link.h"

inline constexpr uint32_t CORE_ADDR_UNBOUND = 0xFFFFFFFFu;

// A row this release gives and the other does not.
struct core_given {
  uint32_t addr;
};

// A row this release leaves to the symbol table. Its index in core_link::bound is a symbol of the
// generated row table, so adding a row changes no other set's header.
struct core_bound {
  const uint32_t* slot;  // its index in core_link::bound
  const char* what;      // the trap's line
  uint32_t index() const { return *slot; }
};

// One row of the release, for the host: a known address (bound < 0) or a bound row's index.
struct core_addr_row {
  const char* name;
  uint32_t addr;
  int32_t bound;
};

// Binds the row with that index in a link record to `where`, as the host does at load from the symbol
// table (tests bind their own rows with it).
inline void core_bind(core_link& link, uint32_t index, uint32_t where) {
  if (link.bound.size() <= index) link.bound.resize(index + 1, CORE_ADDR_UNBOUND);
  link.bound[index] = where;
}

constexpr uint32_t core_addr(const Core&, uint32_t known) { return known; }
constexpr uint32_t core_addr(const Core&, core_given row) { return row.addr; }
inline uint32_t core_addr(const Core& c, core_bound b) {
  const uint32_t i = b.index();
  const uint32_t a = c.link && i < c.link->bound.size() ? c.link->bound[i] : CORE_ADDR_UNBOUND;
  if (a == CORE_ADDR_UNBOUND) core_raise_what(WASM_RT_TRAP_UNREACHABLE, b.what);
  return a;
}
