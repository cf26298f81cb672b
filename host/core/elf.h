// Reads the boot executable: a 32-bit little-endian ELF file. The loader needs its PT_LOAD segments;
// the log and crash reports want function names, which come from the file's own symbol table when
// it has one.
//
// The file comes from the disc or from the user, so it is treated as hostile: every offset and size
// it holds is checked in 64-bit arithmetic against the buffer before anything is read, and a failure
// returns -1 with nothing half-filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A PT_LOAD segment: file bytes [offset, offset + filesz) go to vaddr; the memsz - filesz bytes
// after them are zero.
struct elf_load {
  uint32_t vaddr;
  uint64_t offset;
  uint32_t filesz;
  uint32_t memsz;
};

struct elf_function {
  uint32_t addr;
  std::string name;
};

// 0 when the file has at least the 52-byte header, the ELF magic, class 32-bit and little-endian
// data, and its program-header table (e_phnum entries of 32 bytes from e_phoff) lies inside it;
// -1 otherwise. Machine, type and version are not looked at.
int elf_check(const uint8_t* bytes, uint64_t size);

// Replaces *out with the PT_LOAD headers in table order; other header types are skipped unchecked.
// -1 with *out empty when the file fails elf_check or a PT_LOAD header has filesz > memsz or file
// bytes past the end.
int elf_segments(const uint8_t* bytes, uint64_t size, std::vector<elf_load>* out);

// What the loader copies into guest memory: elf_segments' segments, each of whose memory
// [vaddr, vaddr + memsz) also lies below mem_end (the end of guest RAM). 0 with them in *out; -1 with
// *out empty and one line in msg naming the file (`name`, a path) and what is wrong with it.
int elf_load_check(const uint8_t* bytes, uint64_t size, uint64_t mem_end, const char* name, std::vector<elf_load>* out,
                   char* msg, std::size_t msg_size);

// Replaces *out with the named functions (STT_FUNC, any binding) of the symbol table, by rising
// address; names sharing an address keep their symbol-table order. 0 with *out empty when the file has no section table or no
// SHT_SYMTAB section. -1 with *out empty when the file fails elf_check, or the section table, the
// symbol table, its linked string table or a function's name is damaged: outside the file, a symbol
// size other than 16, a link that is not a string table, a name that runs off its table.
int elf_functions(const uint8_t* bytes, uint64_t size, std::vector<elf_function>* out);

// The same for the named data symbols (STT_OBJECT): the game's variables and tables.
int elf_objects(const uint8_t* bytes, uint64_t size, std::vector<elf_function>* out);
