// A Core for testing Core functions on a fresh guest memory: the full linear memory (mapped lazily, so
// untouched pages cost nothing), the stack pointer where the game's starts, and a function table the
// test fills with the functions its code calls through pointers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/link.h"
#include "game/runtime/module.h"
#include "game/runtime/symbols.h"

namespace brc_test {

// One address row of the game folders as its row file gives it, in both releases (CORE_ADDR_UNBOUND
// where a release leaves it to the symbol table), with its size in bytes and its index in
// core_link::bound in this build (-1 where this release gives it). Generated from game/*/*.rows.
struct row_both {
  const char* name;
  uint32_t kr, jp, size;
  int32_t bound;
  uint32_t here() const { return BRC_KR ? kr : jp; }
  uint32_t other() const { return BRC_KR ? jp : kr; }
  // Where a kit puts it in this build (row_addr below).
  uint32_t at() const;
};
std::span<const row_both> rows_both();
// The row of that name; throws std::out_of_range naming it when no row has it.
const row_both& row_named(std::string_view name);

// Where a kit puts a row in this build: where this release gives it, its address; where this release
// binds it at load, the other release's address (as an executable laid out like the other release's
// would bind it), or CORE_ADDR_UNBOUND where neither release gives one. The two releases lay their
// data out apart, so the other release's place can overlap a row this release gives (a table inside
// this release's memory-card record): such a row goes to the kits' spare block instead
// (kSpareRows), one after another in row order.
inline constexpr uint32_t kSpareRows = 0x1D00000, kSpareRowsEnd = 0x1E00000;
constexpr uint32_t row_addr(uint32_t known) { return known; }
constexpr uint32_t row_addr(core_given row) { return row.addr; }
uint32_t row_addr(core_bound row);

class test_core {
 public:
  test_core();
  ~test_core();
  test_core(const test_core&) = delete;
  test_core& operator=(const test_core&) = delete;

  // Puts a registered function into the table at its documented address, or at addr when given.
  void register_fn(const core_fn_def& def, uint32_t addr = 0);

  // The address of a row in this build: a given one as it is; a row bound at load is bound here to
  // `where` (a test's stand-in for what the executable's symbol table would say).
  uint32_t place(uint32_t known, uint32_t) { return known; }
  uint32_t place(core_given row, uint32_t) { return row.addr; }
  uint32_t place(core_bound row, uint32_t where) {
    core_bind(link, row.index(), where);
    return where;
  }
  // The same at the row's own place (row_addr): a row neither release gives stays unbound, so the
  // first access traps naming it.
  template <class Row>
  uint32_t place(Row row) {
    return place(row, row_addr(row));
  }

  Core c;
  core_functions table;
  core_link link;  // c.link: the bound addresses
};

// Writes a module's constant tables (its part of the module-data image) as the host does at
// instantiation, for a fresh guest memory; its reference tables are bound through the test's table
// (the functions it registered), a name it lacks getting the stand-in that traps at its first use.
void write_data(Core& c, std::span<const core_data> data);

// The trap a call raises, or WASM_RT_TRAP_NONE when it returns normally.
template <class F>
wasm_rt_trap_t trap_of(F&& f) {
  try {
    f();
  } catch (const core_trap& t) {
    return t.code;
  }
  return WASM_RT_TRAP_NONE;
}

// The line a trapping call's trap carries ("HeapState has no address in this release"); "" when it gives none or
// the call returns normally.
template <class F>
std::string trap_what(F&& f) {
  try {
    f();
  } catch (const core_trap& t) {
    return t.what ? t.what : "";
  }
  return "";
}

}  // namespace brc_test
