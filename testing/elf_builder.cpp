/*
 * Builds a 32-bit little-endian MIPS executable ELF in memory from segments, symbols and an entry
 * point. The ELF header and program header table are sized first; each segment's bytes are then
 * appended at a 16-byte boundary and its program header is filled in behind it. When there are
 * symbols, or a section table is asked for, a symbol table, its string table, a section-name
 * string table and four section headers follow, and the header's section fields are patched last.
 * The file offsets of these parts are kept in the returned elf_image, and make_elf returns only
 * the bytes.
 */
#include "testing/elf_builder.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "host/common/le.h"

namespace brc_test {

namespace {

void align(bytes& out, size_t to) {
  while (out.size() % to) out.push_back(0);
}

uint32_t offset32(size_t at) {
  // Every offset written into the file is a 32-bit field, so each append is checked here; the
  // results at 774 and 827 are discarded because only the throw matters.
  if (at > UINT32_MAX) throw std::runtime_error("elf_builder: file larger than 32-bit offsets allow");
  return uint32_t(at);
}

void put16(bytes& out, size_t at, uint16_t v) { le_put_u16(out.data() + at, v); }
void put32(bytes& out, size_t at, uint32_t v) { le_put_u32(out.data() + at, v); }

// Appends a section header.
void section_header(bytes& out, uint32_t name, uint32_t type, uint32_t offset, uint32_t size, uint32_t link,
                    uint32_t info, uint32_t align, uint32_t entsize) {
  const size_t at = out.size();
  // resize zero-fills, so the fields not written below (sh_flags at 8, sh_addr at 12) stay 0.
  out.resize(at + elf_at::sh_size_bytes);
  put32(out, at + 0, name);
  put32(out, at + elf_at::sh_type, type);
  put32(out, at + elf_at::sh_offset, offset);
  put32(out, at + elf_at::sh_size, size);
  put32(out, at + elf_at::sh_link, link);
  put32(out, at + 28, info);
  put32(out, at + 32, align);
  put32(out, at + elf_at::sh_entsize, entsize);
}

}  // namespace

elf_image build_elf(const elf_contents& contents) {
  if (contents.segments.size() > UINT16_MAX) throw std::runtime_error("elf_builder: too many segments");
  elf_image img;
  bytes& out = img.data;

  // The header and all program headers are reserved up front (zero-filled), so segment data can be
  // appended after them and their headers filled in afterwards.
  out.resize(elf_at::header_size + contents.segments.size() * elf_at::ph_size);
  const uint8_t ident[16] = {0x7F, 'E', 'L', 'F', 1 /* 32-bit */, 1 /* little-endian */, 1 /* version */};
  std::copy(std::begin(ident), std::end(ident), out.begin());
  put16(out, 16, 2);  // ET_EXEC
  put16(out, 18, 8);  // EM_MIPS
  put32(out, 20, 1);  // EV_CURRENT
  put32(out, elf_at::e_entry, contents.entry);
  put32(out, elf_at::e_phoff, uint32_t(elf_at::header_size));
  put16(out, 40, uint16_t(elf_at::header_size));  // e_ehsize
  put16(out, 42, uint16_t(elf_at::ph_size));      // e_phentsize
  put16(out, elf_at::e_phnum, uint16_t(contents.segments.size()));

  for (size_t i = 0; i < contents.segments.size(); ++i) {
    const elf_segment& s = contents.segments[i];
    align(out, 16);
    const uint32_t offset = offset32(out.size());
    out.insert(out.end(), s.data.begin(), s.data.end());
    offset32(out.size());
    img.segment_offset.push_back(offset);
    const size_t h = img.phdr(i);
    put32(out, h + elf_at::p_type, s.type);
    put32(out, h + elf_at::p_offset, offset);
    put32(out, h + elf_at::p_vaddr, s.vaddr);
    put32(out, h + 12, s.vaddr);  // p_paddr
    put32(out, h + elf_at::p_filesz, uint32_t(s.data.size()));
    // A memsz of 0 means the segment occupies exactly its file size in memory.
    put32(out, h + elf_at::p_memsz, s.memsz ? s.memsz : uint32_t(s.data.size()));
    put32(out, h + 24, 7);   // p_flags: read, write, execute
    put32(out, h + 28, 16);  // p_align
  }

  // Without symbols or a section table, e_shoff, e_shentsize, e_shnum and e_shstrndx stay 0 from
  // the initial resize.
  if (contents.symbols.empty() && !contents.section_table) return img;

  // .symtab: the null symbol, then every symbol as given (all global, so sh_info, the index of
  // the first non-local symbol, is 1).
  bytes strtab(1, 0);
  align(out, 4);
  img.symtab = offset32(out.size());
  // One extra zeroed entry is reserved for the null symbol.
  out.resize(out.size() + (contents.symbols.size() + 1) * elf_at::sym_size);
  for (size_t i = 0; i < contents.symbols.size(); ++i) {
    const elf_symbol& s = contents.symbols[i];
    uint32_t name = 0;
    // A nameless symbol gets name offset 0, which points at strtab's leading zero byte, so it
    // reads as an empty name.
    if (!s.name.empty()) {
      name = uint32_t(strtab.size());
      strtab.insert(strtab.end(), s.name.begin(), s.name.end());
      strtab.push_back(0);
    }
    img.name.push_back(name);
    const size_t at = img.sym(i);
    put32(out, at + elf_at::st_name, name);
    put32(out, at + elf_at::st_value, s.value);
    put32(out, at + elf_at::st_size, s.size);
    // st_info packs binding in the high nibble and type in the low nibble: 1 << 4 | 2 gives 0x12
    // for a global function.
    out[at + elf_at::st_info] = uint8_t(1 << 4 | (s.function ? elf_stt_func : elf_stt_object));  // STB_GLOBAL
    put16(out, at + elf_at::st_shndx, 0xFFF1);                                                   // SHN_ABS
  }
  const uint32_t symtab_size = offset32(out.size()) - img.symtab;

  img.strtab = offset32(out.size());
  img.strtab_size = uint32_t(strtab.size());
  out.insert(out.end(), strtab.begin(), strtab.end());

  // sizeof includes the final terminator, so the section is 27 bytes and its last name ends in a
  // zero byte.
  static constexpr char shstrtab[] = "\0.symtab\0.strtab\0.shstrtab";  // names at 1, 9 and 17
  const uint32_t shstrtab_at = offset32(out.size());
  out.insert(out.end(), std::begin(shstrtab), std::end(shstrtab));

  align(out, 4);
  img.shoff = offset32(out.size());
  section_header(out, 0, 0, 0, 0, 0, 0, 0, 0);
  section_header(out, 1, 2 /* SHT_SYMTAB */, img.symtab, symtab_size, elf_strtab_index, 1, 4, elf_at::sym_size);
  section_header(out, 9, 3 /* SHT_STRTAB */, img.strtab, img.strtab_size, 0, 0, 1, 0);
  section_header(out, 17, 3, shstrtab_at, sizeof shstrtab, 0, 0, 1, 0);
  offset32(out.size());

  put32(out, elf_at::e_shoff, img.shoff);
  put16(out, elf_at::e_shentsize, uint16_t(elf_at::sh_size_bytes));
  // Four headers: the required null one, .symtab, .strtab and .shstrtab, in that order.
  put16(out, elf_at::e_shnum, 4);
  put16(out, elf_at::e_shstrndx, elf_shstrtab_index);
  return img;
}

bytes make_elf(const std::vector<elf_segment>& segments, const std::vector<elf_symbol>& symbols, uint32_t entry) {
  return build_elf({.segments = segments, .symbols = symbols, .entry = entry}).data;
}

}  // namespace brc_test
