#include "host/core/elf.h"

#include <algorithm>
#include <cstring>

#include "host/common/le.h"
#include "host/common/message.h"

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

namespace {

// What is wrong with the header, or nullptr when elf_check passes it.
const char* header_fault(const uint8_t* bytes, uint64_t size) {
  static constexpr uint8_t magic[4] = {0x7F, 'E', 'L', 'F'};
  if (!bytes || size < header_size || std::memcmp(bytes, magic, sizeof magic) != 0) return "is not an ELF file";
  if (bytes[4] != 1 || bytes[5] != 1) return "is not a 32-bit little-endian ELF file";  // ELFCLASS32, ELFDATA2LSB
  const uint64_t phoff = le_u32(bytes + 28);
  const uint64_t phnum = le_u16(bytes + 44);
  return inside(phoff, phnum * phdr_size, size) ? nullptr : "is damaged: its program headers lie past its end";
}

// The PT_LOAD headers into *out (cleared first), or what is wrong with the first bad one (its index in
// *bad) and *out empty. The header must have passed header_fault.
const char* read_segments(const uint8_t* bytes, uint64_t size, std::vector<elf_load>* out, uint32_t* bad) {
  out->clear();
  const uint64_t phoff = le_u32(bytes + 28);
  const uint32_t phnum = le_u16(bytes + 44);
  for (uint32_t i = 0; i < phnum; ++i) {
    const uint8_t* h = bytes + phoff + uint64_t(i) * phdr_size;
    if (le_u32(h) != pt_load) continue;
    const elf_load s = {le_u32(h + 8), le_u32(h + 4), le_u32(h + 16), le_u32(h + 20)};
    const char* fault = s.filesz > s.memsz                 ? "has more file bytes than memory bytes"
                        : !inside(s.offset, s.filesz, size) ? "has file bytes past the file's end"
                                                            : nullptr;
    if (fault) {
      out->clear();
      *bad = i;
      return fault;
    }
    out->push_back(s);
  }
  return nullptr;
}

}  // namespace

int elf_check(const uint8_t* bytes, uint64_t size) { return header_fault(bytes, size) ? -1 : 0; }

int elf_segments(const uint8_t* bytes, uint64_t size, std::vector<elf_load>* out) {
  if (!out) return -1;
  out->clear();
  uint32_t bad = 0;
  if (header_fault(bytes, size) || read_segments(bytes, size, out, &bad)) return -1;
  return 0;
}

int elf_load_check(const uint8_t* bytes, uint64_t size, uint64_t mem_end, const char* name, std::vector<elf_load>* out,
                   char* msg, std::size_t msg_size) {
  out->clear();
  if (const char* fault = header_fault(bytes, size)) return msg_fail(msg, msg_size, "the boot ELF %s %s", name, fault);
  uint32_t bad = 0;
  if (const char* fault = read_segments(bytes, size, out, &bad))
    return msg_fail(msg, msg_size, "the boot ELF %s is damaged: its program header %u %s", name, bad, fault);
  for (const elf_load& s : *out) {
    // Both operands are 32-bit values, so the 64-bit sum is exact.
    if (uint64_t(s.vaddr) + s.memsz > mem_end) {
      const elf_load bad_one = s;
      out->clear();
      return msg_fail(msg, msg_size,
                      "the boot ELF %s is damaged: a segment of %u bytes at 0x%08x reaches past the end of guest "
                      "RAM at 0x%08llx",
                      name, bad_one.memsz, bad_one.vaddr, static_cast<unsigned long long>(mem_end));
    }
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
