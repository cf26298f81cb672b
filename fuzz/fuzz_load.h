// The boot executable's loading as the Core host does it, for the targets that reach it: the load
// check against guest RAM, then every segment placed in a guest RAM of this process's own, so that
// AddressSanitizer sees any byte the check let through outside it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/core/elf.h"
#include "host/core/guest.h"

namespace brc_fuzz {

inline void load_into_ram(const uint8_t* elf, uint64_t size, const char* name) {
  static uint8_t* const ram = new uint8_t[EE_RAM_SIZE];
  std::vector<elf_load> segments;
  char msg[512];
  if (elf_load_check(elf, size, EE_RAM_SIZE, name, &segments, msg, sizeof msg) != 0) {
    if (!segments.empty() || !msg[0]) __builtin_trap();  // nothing half-returned, and a reason given
    return;
  }
  for (const elf_load& s : segments) {
    if (s.filesz > s.memsz || s.offset > size || s.filesz > size - s.offset) __builtin_trap();
    if (uint64_t(s.vaddr) + s.memsz > EE_RAM_SIZE) __builtin_trap();
    std::memcpy(ram + s.vaddr, elf + s.offset, s.filesz);
    // The zeroed tail can be megabytes; its last byte shows whether it stays inside.
    if (s.memsz > s.filesz) ram[s.vaddr + s.memsz - 1] = 0;
  }
}

}  // namespace brc_fuzz
