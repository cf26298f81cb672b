#include "host/core/elf.h"

#include <algorithm>
#include <cstring>

#include "host/common/le.h"

namespace {

constexpr uint64_t header_size = 52;
constexpr uint64_t phdr_size = 32;
constexpr uint64_t shdr_size = 40;
constexpr uint64_t sym_size = 16;

constexpr uint32_t pt_load = 1;
constexpr uint32_t sht_symtab = 2;
constexpr uint32_t sht_strtab = 3;
constexpr uint8_t stt_object = 1;
constexpr uint8_t stt_func = 2;

// Whether [offset, offset + length) lies inside a file of `size` bytes. The operands come straight
// from 32-bit fields (or a 16-bit count times an entry size), so the 64-bit sum cannot wrap.
bool inside(uint64_t offset, uint64_t length, uint64_t size) { return offset + length <= size; }

struct section {
  uint32_t type;
  uint64_t offset;
  uint64_t size;
  uint32_t link;
  uint32_t entsize;
};

section section_at(const uint8_t* bytes, uint64_t shoff, uint32_t index) {
  const uint8_t* h = bytes + shoff + uint64_t(index) * shdr_size;
  return {le_u32(h + 4), le_u32(h + 16), le_u32(h + 20), le_u32(h + 24), le_u32(h + 36)};
}

int read_symbols(const uint8_t* bytes, uint64_t size, uint8_t type, std::vector<elf_function>* out) {
  const uint64_t shoff = le_u32(bytes + 32);
  const uint32_t shentsize = le_u16(bytes + 46);
  const uint32_t shnum = le_u16(bytes + 48);
  if (shoff == 0 || shnum == 0) return 0;  // no section table: no names, not an error
  // Entries are read at a fixed 40-byte stride; a file that says otherwise would have us read
  // fields from the wrong places, so it is refused rather than half-understood.
  if (shentsize != shdr_size || !inside(shoff, shnum * shdr_size, size)) return -1;

  uint32_t symtab_index = 0;
  while (symtab_index < shnum && section_at(bytes, shoff, symtab_index).type != sht_symtab) ++symtab_index;
  if (symtab_index == shnum) return 0;  // stripped

  const section symtab = section_at(bytes, shoff, symtab_index);
  if (symtab.entsize != sym_size || symtab.size % sym_size != 0 || !inside(symtab.offset, symtab.size, size)) return -1;
  if (symtab.link == 0 || symtab.link >= shnum) return -1;
  const section strtab = section_at(bytes, shoff, symtab.link);
  if (strtab.type != sht_strtab || !inside(strtab.offset, strtab.size, size)) return -1;
  const char* strings = reinterpret_cast<const char*>(bytes + strtab.offset);

  for (uint64_t at = symtab.offset; at < symtab.offset + symtab.size; at += sym_size) {
    const uint8_t* sym = bytes + at;
    if ((sym[12] & 0xF) != type) continue;
    // Only the names we take are checked: a bad name on some other kind of symbol costs us nothing.
    const uint64_t name = le_u32(sym);
    if (name >= strtab.size) return -1;
    const void* end = std::memchr(strings + name, 0, strtab.size - name);
    if (!end) return -1;  // runs off the end of its table
    if (end == strings + name) continue;
    out->push_back({le_u32(sym + 4), std::string(strings + name, static_cast<const char*>(end))});
  }

  // Several names often share an address (an entry point and its aliases). All are kept, so every
  // one can be matched by name; a stable sort keeps them in symbol-table order, so a lookup by address
  // that takes the first of them depends on the file alone.
  std::stable_sort(out->begin(), out->end(),
                   [](const elf_function& a, const elf_function& b) { return a.addr < b.addr; });
  return 0;
}

}  // namespace

int elf_check(const uint8_t* bytes, uint64_t size) {
  if (!bytes || size < header_size) return -1;
  static constexpr uint8_t ident[6] = {0x7F, 'E', 'L', 'F', 1, 1};  // ELFCLASS32, ELFDATA2LSB
  if (std::memcmp(bytes, ident, sizeof ident) != 0) return -1;
  const uint64_t phoff = le_u32(bytes + 28);
  const uint64_t phnum = le_u16(bytes + 44);
  return inside(phoff, phnum * phdr_size, size) ? 0 : -1;
}

int elf_segments(const uint8_t* bytes, uint64_t size, std::vector<elf_load>* out) {
  if (!out) return -1;
  out->clear();
  if (elf_check(bytes, size) != 0) return -1;
  const uint64_t phoff = le_u32(bytes + 28);
  const uint32_t phnum = le_u16(bytes + 44);
  for (uint32_t i = 0; i < phnum; ++i) {
    const uint8_t* h = bytes + phoff + uint64_t(i) * phdr_size;
    if (le_u32(h) != pt_load) continue;
    const elf_load s = {le_u32(h + 8), le_u32(h + 4), le_u32(h + 16), le_u32(h + 20)};
    if (s.filesz > s.memsz || !inside(s.offset, s.filesz, size)) {
      out->clear();
      return -1;
    }
    out->push_back(s);
  }
  return 0;
}

namespace {

int symbols_of_type(const uint8_t* bytes, uint64_t size, uint8_t type, std::vector<elf_function>* out) {
  if (!out) return -1;
  out->clear();
  if (elf_check(bytes, size) != 0) return -1;
  if (read_symbols(bytes, size, type, out) == 0) return 0;
  out->clear();
  return -1;
}

}  // namespace

int elf_functions(const uint8_t* bytes, uint64_t size, std::vector<elf_function>* out) {
  return symbols_of_type(bytes, size, stt_func, out);
}

int elf_objects(const uint8_t* bytes, uint64_t size, std::vector<elf_function>* out) {
  return symbols_of_type(bytes, size, stt_object, out);
}
