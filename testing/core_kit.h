// A Core for testing Core functions on a fresh guest memory: the full linear memory (mapped lazily, so
// untouched pages cost nothing), the stack pointer where the game's starts, and a function table the
// test fills with the functions its code calls through pointers.
#pragma once

#include <span>
#include <string>

#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/link.h"
#include "game/runtime/module.h"

namespace brc_test {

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

  Core c;
  core_functions table;
  core_link link;  // c.link: the test's fakes and bound addresses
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

// The line a trapping call's trap carries ("PolyEffInit is not built yet"); "" when it gives none or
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
