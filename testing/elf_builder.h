// Small boot executables for tests: 32-bit little-endian MIPS ELF files (ET_EXEC) with PT_LOAD
// segments and, when asked, a symbol table. Tests that need a damaged file build a good one and
// patch its bytes at the offsets below (le_put_u32 / le_put_u16 from host/common/le.h); elf_image
// says where the builder put each table.
//
// Layout of a built file, in this order:
//   0      ELF header (52 bytes)
//   52     program headers, 32 bytes each, one per segment in the order given
//          segment bytes, each from a 16-byte boundary
//          with a section table: the .symtab data (the null symbol, then one 16-byte entry per
//          elf_symbol in the order given), .strtab (a NUL, then each name with its NUL in symbol
//          order, so its last byte terminates the last non-empty name), .shstrtab
//          the section headers, 40 bytes each: null, .symtab, .strtab, .shstrtab
//
// A section table is written when there are symbols or elf_contents::section_table asks for one; the
// builder throws std::runtime_error only when the file would not fit in 32-bit offsets or there are
// more than 65,535 segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brc_test {

using bytes = std::vector<uint8_t>;

// Byte offsets of the fields tests patch.
namespace elf_at {
// ELF header
inline constexpr size_t e_entry = 24;
inline constexpr size_t e_phoff = 28;      // u32
inline constexpr size_t e_shoff = 32;      // u32
inline constexpr size_t e_phnum = 44;      // u16
inline constexpr size_t e_shentsize = 46;  // u16
inline constexpr size_t e_shnum = 48;      // u16
inline constexpr size_t e_shstrndx = 50;   // u16
inline constexpr size_t header_size = 52;
// program header, from its start
inline constexpr size_t ph_size = 32;
inline constexpr size_t p_type = 0;
inline constexpr size_t p_offset = 4;
inline constexpr size_t p_vaddr = 8;
inline constexpr size_t p_filesz = 16;
inline constexpr size_t p_memsz = 20;
// section header, from its start
inline constexpr size_t sh_size_bytes = 40;
inline constexpr size_t sh_type = 4;
inline constexpr size_t sh_offset = 16;
inline constexpr size_t sh_size = 20;
inline constexpr size_t sh_link = 24;
inline constexpr size_t sh_entsize = 36;
// symbol, from its start
inline constexpr size_t sym_size = 16;
inline constexpr size_t st_name = 0;
inline constexpr size_t st_value = 4;
inline constexpr size_t st_size = 8;
inline constexpr size_t st_info = 12;  // u8: binding << 4 | type
inline constexpr size_t st_shndx = 14;
}  // namespace elf_at

// Section indices of a built file's section table.
inline constexpr uint16_t elf_symtab_index = 1;
inline constexpr uint16_t elf_strtab_index = 2;
inline constexpr uint16_t elf_shstrtab_index = 3;

// Symbol types and program-header types the builder writes.
inline constexpr uint8_t elf_stt_object = 1;
inline constexpr uint8_t elf_stt_func = 2;
inline constexpr uint32_t elf_pt_load = 1;

struct elf_segment {
  uint32_t vaddr;
  bytes data;                   // the file bytes: p_filesz is data.size()
  uint32_t memsz = 0;           // 0: data.size(); any other value is written as given, even below data.size()
  uint32_t type = elf_pt_load;  // another p_type (e.g. 4, PT_NOTE) for headers a loader must skip
};

struct elf_symbol {
  std::string name;  // written as given; "" makes st_name point at the table's leading NUL
  uint32_t value;
  uint32_t size = 0;
  bool function = true;  // STT_FUNC, else STT_OBJECT; always STB_GLOBAL, st_shndx SHN_ABS
};

struct elf_contents {
  std::vector<elf_segment> segments = {};
  std::vector<elf_symbol> symbols = {};
  uint32_t entry = 0x100008;
  bool section_table = false;  // write the section table even with no symbols (.symtab: null entry only)
};

// A built file and where its parts are. Offsets are from the start of the file.
struct elf_image {
  bytes data;
  std::vector<uint32_t> segment_offset;  // each segment's file bytes
  uint32_t shoff = 0;                    // the section headers; 0 when there is no section table
  uint32_t symtab = 0;                   // the .symtab data (the null symbol first)
  uint32_t strtab = 0;                   // the .strtab data
  uint32_t strtab_size = 0;
  std::vector<uint32_t> name;  // each elf_symbol's st_name, an index into .strtab

  size_t phdr(size_t segment) const { return elf_at::header_size + segment * elf_at::ph_size; }
  size_t shdr(size_t section) const { return shoff + section * elf_at::sh_size_bytes; }
  size_t sym(size_t symbol) const { return symtab + (symbol + 1) * elf_at::sym_size; }  // skips the null
};

elf_image build_elf(const elf_contents& contents);

// The file alone; a section table only when there are symbols.
bytes make_elf(const std::vector<elf_segment>& segments, const std::vector<elf_symbol>& symbols = {},
               uint32_t entry = 0x100008);

}  // namespace brc_test
