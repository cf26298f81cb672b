// Boot executables: the input is an ELF file. The checks, the load segments and the symbol table's
// functions are read as the Core host reads them, and what they return is held to their promises:
// every segment's file bytes inside the file and no more of them than it takes in memory, the
// functions in rising address order, nothing half-filled on failure. The segments are then loaded
// as the host loads them, into a guest RAM of the target's own (fuzz_load.h).
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_load.h"
#include "host/core/elf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (elf_check(data, size) != 0) return 0;
  std::vector<elf_load> segments;
  if (elf_segments(data, size, &segments) == 0) {
    for (const elf_load& s : segments)
      if (s.filesz > s.memsz || s.offset > size || s.filesz > size - s.offset) __builtin_trap();
  } else if (!segments.empty()) {
    __builtin_trap();
  }
  brc_fuzz::load_into_ram(data, size, "input.elf");
  std::vector<elf_function> functions;
  if (elf_functions(data, size, &functions) == 0) {
    for (std::size_t i = 1; i < functions.size(); ++i)
      if (functions[i].addr < functions[i - 1].addr) __builtin_trap();
  } else if (!functions.empty()) {
    __builtin_trap();
  }
  return 0;
}
