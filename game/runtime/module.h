// The Core module a program is linked with: the game, or a small test module for host tests. It is
// chosen at link time, so exactly one library defining core_module_linked() goes into each program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// A constant table of the module's own data, written into the own area at instantiation; or a table
// of references (refs set, bytes null): size / 4 little-endian words, word i the EE address that
// refs[i] is bound to in this Core, the name of a registered function or of an address row
// (nullptr leaves the word 0). The host writes them once the executable's symbols have bound every
// function and row, before the boot; a name bound nowhere gets a stand-in that traps at its first
// use, naming it (link.h), so a release that lacks one still boots.
struct core_data {
  uint32_t addr;
  const uint8_t* bytes;
  uint32_t size;
  const char* const* refs = nullptr;
};

// The module-data entry for a table of references: core_data_refs(brc_sym_NoCancelChecks, kNoCancelChecks).
template <std::size_t N>
constexpr core_data core_data_refs(uint32_t addr, const char* const (&names)[N]) {
  return {addr, nullptr, uint32_t(4 * N), names};
}

// Writes the reference tables among data (core_data_refs) into c's memory, each name bound through
// c's function table, then the address rows (given, or bound in c.link); see core_data.
void core_bind_data_refs(Core& c, std::span<const core_data> data, std::span<const core_addr_row> rows);

// The names the reference tables among data give to the words of [addr, addr + 4 words), word by
// word, nullptr where no table names one: what each word will be bound to (the act directory's words,
// which the characters' own modules give).
std::vector<const char*> core_data_ref_names(std::span<const core_data> data, uint32_t addr, uint32_t words);

// Module-data entries may overlap only where their rows declare a view, and then the overlapping bytes
// must agree, since the later entry is written over the earlier one: the first disagreement (or a
// reference table overlapping anything, whose words are written at load), as one line, or "" when
// every overlap agrees.
std::string core_data_overlap_fault(std::span<const core_data> data);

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
