// The boot executable's tables and initial data, for tests: a test says "with this job table, this
// word" in a few lines, then writes it into a fresh guest memory (write) or builds the same as a
// synthetic ELF with a symbol per entry for host-level runs (elf).
//
//   brc_test::boot_image img;
//   img.words("jobfunc", brc_sym_jobfunc, {0, 0x100300}).function("TestJobB", 0x100300);
//   img.write(t.c);                       // or: options.boot_data = img.elf();
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "testing/elf_builder.h"

namespace brc_test {

class boot_image {
 public:
  // Bytes at an address, named by a data symbol (an empty name adds none).
  boot_image& data(const std::string& name, uint32_t addr, const bytes& content);
  // 32-bit little-endian words at an address.
  boot_image& words(const std::string& name, uint32_t addr, std::initializer_list<uint32_t> values);
  // A function symbol with no bytes of its own.
  boot_image& function(const std::string& name, uint32_t addr);
  // A data symbol with no bytes of its own: names a variable the executable leaves zero.
  boot_image& symbol(const std::string& name, uint32_t addr, uint32_t size = 4);
  // Whether a symbol of that name is there already.
  bool names(const std::string& name) const;
  // The address of the function symbol of that name (std::runtime_error when there is none).
  uint32_t function_at(const std::string& name) const;

  void write(Core& c) const;  // every entry's bytes at its address
  bytes elf() const;          // one PT_LOAD segment per entry, and the symbols

 private:
  std::vector<elf_segment> segments_;
  std::vector<elf_symbol> symbols_;
};

}  // namespace brc_test
