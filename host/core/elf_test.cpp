/*
 * Tests for the ELF reader. Each test builds a known-good image with brc_test::build_elf, damages
 * chosen bytes at the named field offsets, and checks one of two outcomes: 0 with the expected
 * list, or -1 with an empty one. The helpers copy every file into an exactly sized buffer and seed
 * the output vector with a stale entry, so a missed clear or a partly filled result shows up as a
 * wrong list. Table-driven tests start each row from a fresh copy of the same image, so one row's
 * damage never leaks into the next. The readelf test checks the builder itself against an
 * independent tool, which the byte-level damage in the other tests relies on.
 */
#include "host/core/elf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/common/le.h"
#include "testing/disc_kit.h"
#include "testing/elf_builder.h"

namespace elf_test {

using brc_test::bytes;
using brc_test::elf_contents;
using brc_test::elf_image;
using brc_test::pattern;
namespace at = brc_test::elf_at;

// Plain tuples compare and print in GoogleTest without operators on the API's structs.
using load_row = std::tuple<uint32_t, uint64_t, uint32_t, uint32_t>;  // vaddr, offset, filesz, memsz
using function_row = std::pair<uint32_t, std::string>;

// The parsers run on an exactly sized heap copy, so that AddressSanitizer sees any read past the end
// of the file (a vector built by appending usually has spare capacity behind its last byte).
struct segments_result {
  // The return code of elf_segments, unchanged.
  int rc;
  // The output of elf_segments, turned into tuples in load_row order (vaddr, offset, filesz,
  // memsz).
  std::vector<load_row> list;
};
// Runs elf_segments on an exact copy of the file and returns its return code and list.
segments_result segments_of(const bytes& file) {
  // Copying from iterators gives a vector whose data ends at the file's last byte, so any read
  // past the end falls outside the heap block.
  const bytes exact(file.begin(), file.end());
  // elf_segments must clear this entry on success and on failure alike; if it survives, it shows
  // up in r.list and fails the comparison.
  std::vector<elf_load> list = {{1, 2, 3, 4}};  // stale contents must never survive
  int rc = elf_segments(exact.data(), exact.size(), &list);
  segments_result r{rc, {}};
  // Field order follows load_row, so EXPECT_EQ can compare whole lists.
  for (const elf_load& s : list) r.list.emplace_back(s.vaddr, s.offset, s.filesz, s.memsz);
  return r;
}
struct functions_result {
  int rc;
  std::vector<function_row> list;
};
// The same for elf_functions, seeded with an entry named "stale" at address 1.
functions_result functions_of(const bytes& file) {
  const bytes exact(file.begin(), file.end());
  std::vector<elf_function> list = {{1, "stale"}};
  int rc = elf_functions(exact.data(), exact.size(), &list);
  functions_result r{rc, {}};
  for (const elf_function& f : list) r.list.emplace_back(f.addr, f.name);
  return r;
}
// elf_check on an exact copy, for the rows where only the header is in question.
int check_of(const bytes& file) {
  const bytes exact(file.begin(), file.end());
  return elf_check(exact.data(), exact.size());
}

// Writes a little-endian field into the file in place; offset + 4 must lie inside f, because
// f.data() + offset is not bounds-checked.
void put32(bytes& f, size_t offset, uint32_t v) { le_put_u32(f.data() + offset, v); }
void put16(bytes& f, size_t offset, uint16_t v) { le_put_u16(f.data() + offset, v); }

// Two loaded segments, the second with a zeroed tail, and between them a PT_NOTE header.
elf_contents two_segments() {
  // The first segment's memory size equals its 0x130 file bytes. The middle header is type 4, the
  // PT_NOTE. The third has 0x41 file bytes and 0x1000 memory bytes, so 0x1000 - 0x41 = 0xFBF bytes
  // are zeroed.
  return {.segments = {{.vaddr = 0x100000, .data = pattern(0x130, 1)},
                       {.vaddr = 0x200000, .data = pattern(8, 2), .memsz = 0, .type = 4},
                       {.vaddr = 0x300000, .data = pattern(0x41, 3), .memsz = 0x1000}}};
}

// ---- The builder, against an independent reader ----------------------------------------------------

// readelf's output with runs of blanks cut to one and blanks at line starts dropped.
std::string squeeze(const std::string& text) {
  // A blank is kept only when the text so far is non-empty and does not end in a blank or a
  // newline. For example, "  LOAD   0x10" becomes "LOAD 0x10".
  std::string out;
  for (char c : text)
    if (c != ' ' || (!out.empty() && out.back() != ' ' && out.back() != '\n')) out += c;
  return out;
}

TEST(ElfBuilder, ReadelfReadsWhatWeWrite) {
  // This test needs readelf on the host; the other tests do not.
  BRC_REQUIRE_TOOL("readelf");
  elf_contents contents = two_segments();
  // The entry point lies inside the first segment, 0x100000 to 0x100130.
  contents.entry = 0x100120;
  // The third field is the symbol size (0x20 shows as 32 below), and false makes a data symbol,
  // which readelf lists as OBJECT.
  contents.symbols = {{"main", 0x100010, 0x20}, {"table", 0x300004, 0x10, false}};
  const elf_image img = brc_test::build_elf(contents);
  brc_test::temp_dir tmp;
  brc_test::write_file(tmp.file("boot.elf"), img.data);
  // -W keeps each program header on one line, -h prints the file header, -l the program headers
  // and -s the symbol table.
  const brc_test::run_result r = brc_test::run("readelf -W -h -l -s " + brc_test::quote(tmp.file("boot.elf")));
  ASSERT_TRUE(r.ok()) << r.log;
  const std::string log = squeeze(r.log);
  // readelf starts its warnings and errors with "readelf: ", so any such text means it found
  // something it disliked.
  EXPECT_EQ(log.find("readelf: "), std::string::npos) << "a warning or error:\n" << r.log;
  char load1[128], load2[128];  // readelf's -W program header line
  // The file offsets come from the image, because the builder chooses where segment bytes go;
  // flags RWE and alignment 0x10 are what the builder writes.
  std::snprintf(load1, sizeof load1, "LOAD 0x%06x 0x00100000 0x00100000 0x00130 0x00130 RWE 0x10",
                unsigned(img.segment_offset[0]));
  std::snprintf(load2, sizeof load2, "LOAD 0x%06x 0x00300000 0x00300000 0x00041 0x01000 RWE 0x10",
                unsigned(img.segment_offset[2]));
  // The PT_NOTE header is checked only for being present; the field values are checked on the LOAD
  // lines.
  const std::vector<std::string> wants = {"Class: ELF32",
                                          "Data: 2's complement, little endian",
                                          "Type: EXEC (Executable file)",
                                          "Machine: MIPS R3000",
                                          "Entry point address: 0x100120",
                                          "NOTE 0x",
                                          load1,
                                          load2,
                                          "1: 00100010 32 FUNC GLOBAL DEFAULT ABS main",
                                          "2: 00300004 16 OBJECT GLOBAL DEFAULT ABS table"};
  // Each wanted line is searched for as a substring of the squeezed log, so column widths beyond
  // single blanks do not matter.
  for (const std::string& want : wants)
    EXPECT_NE(log.find(want), std::string::npos) << "missing \"" << want << "\" in\n" << r.log;
}

// ---- Header and program headers ----------------------------------------------------------------------

TEST(ElfSegments, LoadHeadersInTableOrder) {
  // The second image below keeps the same layout, so segment_offset stays valid for it.
  const elf_image img = brc_test::build_elf(two_segments());
  ASSERT_EQ(check_of(img.data), 0);
  // Junk in a non-load header is not ours to judge.
  bytes file = img.data;
  // Puts the note's offset + filesz far past the end of the file. elf_segments skips non-PT_LOAD
  // headers before checking them, so the result must not change.
  put32(file, img.phdr(1) + at::p_offset, 0xFFFFFFF0);
  put32(file, img.phdr(1) + at::p_filesz, 0x7FFFFFFF);
  // The intact and the damaged file must give the same two PT_LOAD rows; the note never appears.
  for (const bytes& f : {img.data, file}) {
    const segments_result r = segments_of(f);
    ASSERT_EQ(r.rc, 0);
    const std::vector<load_row> want = {{0x100000, img.segment_offset[0], 0x130, 0x130},
                                        {0x300000, img.segment_offset[2], 0x41, 0x1000}};
    EXPECT_EQ(r.list, want);
  }
  const elf_contents contents = two_segments();
  // Checks that the builder put segment 2's bytes at the recorded offset, which the damage rows in
  // DamagedLoadHeaders count on.
  EXPECT_EQ(bytes(img.data.begin() + img.segment_offset[2], img.data.begin() + img.segment_offset[2] + 0x41),
            contents.segments[2].data);

  // A header-only file (no program headers at all) is a valid file with nothing to load.
  const bytes bare = brc_test::make_elf({});
  // With no segments, make_elf writes only the 52-byte header.
  ASSERT_EQ(bare.size(), at::header_size);
  const segments_result none = segments_of(bare);
  // With e_phnum 0, the table length is 0 × 32 = 0, so the bounds check passes and the loop reads
  // nothing.
  EXPECT_EQ(none.rc, 0);
  EXPECT_TRUE(none.list.empty());
}

// Copies the program headers to the end of the file and points e_phoff at them, `shift` bytes on.
void move_phdrs_to_end(bytes& f, uint32_t shift) {
  // The old table is copied out before the file grows, because insert may move the buffer and
  // invalidate iterators into it.
  const size_t from = le_u32(f.data() + at::e_phoff);
  const size_t length = le_u16(f.data() + at::e_phnum) * at::ph_size;
  const bytes table(f.begin() + from, f.begin() + from + length);
  // e_phoff lies in the header, so it can be written before the append. With shift 0 the table
  // ends exactly at the new file size and is accepted. With shift 1 its last byte lies one past
  // the end.
  put32(f, at::e_phoff, uint32_t(f.size()) + shift);
  f.insert(f.end(), table.begin(), table.end());
}

// Each header damage is checked through elf_check and elf_segments, and for refusals also through
// elf_functions.
TEST(ElfCheck, DamagedHeaders) {
  struct row {
    const char* what;
    void (*damage)(bytes&);
    int want;
  };
  // With three headers, 0xFFFFFFF0 + 96 is 0x100000050 in 64 bits, far past the file. For e_phnum
  // 0xFFFF, the table would be 65535 × 32 = 2097120 bytes, more than this file holds.
  const row rows[] = {
      {"intact", [](bytes&) {}, 0},
      {"first magic byte", [](bytes& f) { f[0] = 0x7E; }, -1},
      {"last magic byte", [](bytes& f) { f[3] = 'f'; }, -1},
      {"64-bit class", [](bytes& f) { f[4] = 2; }, -1},
      {"no class", [](bytes& f) { f[4] = 0; }, -1},
      {"big-endian", [](bytes& f) { f[5] = 2; }, -1},
      {"program headers moved to the end of the file", [](bytes& f) { move_phdrs_to_end(f, 0); }, 0},
      {"program headers one byte past the end", [](bytes& f) { move_phdrs_to_end(f, 1); }, -1},
      {"e_phoff beyond the file", [](bytes& f) { put32(f, at::e_phoff, uint32_t(f.size())); }, -1},
      // 0xFFFFFFF0 + 3 * 32 is 0x50 in 32-bit arithmetic: inside this file.
      {"e_phoff wrapping in 32 bits", [](bytes& f) { put32(f, at::e_phoff, 0xFFFFFFF0); }, -1},
      {"e_phnum 0xFFFF", [](bytes& f) { put16(f, at::e_phnum, 0xFFFF); }, -1},
  };
  const bytes good = brc_test::build_elf(two_segments()).data;
  for (const row& r : rows) {
    // Each row damages a fresh copy of the same good file.
    bytes file = good;
    r.damage(file);
    EXPECT_EQ(check_of(file), r.want) << r.what;
    const segments_result s = segments_of(file);
    EXPECT_EQ(s.rc, r.want) << r.what;
    // elf_functions runs elf_check before anything else, so every header refusal must also refuse
    // the symbols, with an empty list.
    if (r.want != 0) {
      EXPECT_TRUE(s.list.empty()) << r.what;
      const functions_result f = functions_of(file);
      EXPECT_EQ(f.rc, -1) << r.what;
      EXPECT_TRUE(f.list.empty()) << r.what;
    }
  }

  // The header alone is 52 bytes. With no program headers at offset 0, only the length can fail.
  bytes bare = brc_test::make_elf({});
  // The header is 52 bytes; e_phoff 0 with no headers gives inside(0, 0, 52).
  put32(bare, at::e_phoff, 0);
  EXPECT_EQ(check_of(bare), 0);
  // At 51 bytes the file is shorter than the header and is refused before any field is read.
  EXPECT_EQ(check_of(bytes(bare.begin(), bare.end() - 1)), -1);
  // A null buffer is refused by the first test in the header check.
  EXPECT_EQ(elf_check(nullptr, 0), -1);
}

// Damage to single PT_LOAD headers in the two-segment image, checking that a refusal returns no
// segments at all.
TEST(ElfSegments, DamagedLoadHeaders) {
  // The file ends with the last segment's bytes, so segment 2's offset + filesz is the file size.
  struct row {
    const char* what;
    void (*damage)(bytes&, const elf_image&);
    int want;
  };
  // In the two-segment image, segment 2 has 0x41 file bytes and segment 0 has 0x130. A memsz of
  // 0x40 or 0x12F is one less than the file size, so it is refused. A filesz of 0x42 ends at file
  // size + 1.
  const row rows[] = {
      {"filesz equal to memsz", [](bytes& f, const elf_image& i) { put32(f, i.phdr(2) + at::p_memsz, 0x41); }, 0},
      {"filesz above memsz", [](bytes& f, const elf_image& i) { put32(f, i.phdr(2) + at::p_memsz, 0x40); }, -1},
      {"filesz above memsz in the first header",
       [](bytes& f, const elf_image& i) { put32(f, i.phdr(0) + at::p_memsz, 0x12F); }, -1},
      {"one byte past the end", [](bytes& f, const elf_image& i) { put32(f, i.phdr(2) + at::p_filesz, 0x42); }, -1},
      {"empty, starting at the end",
       [](bytes& f, const elf_image& i) {
         // inside(size, 0, size) holds, so an empty segment that starts exactly at the end is
         // accepted.
         put32(f, i.phdr(2) + at::p_offset, uint32_t(f.size()));
         put32(f, i.phdr(2) + at::p_filesz, 0);
       },
       0},
      {"empty, starting past the end",
       [](bytes& f, const elf_image& i) {
         // size + 1 + 0 > size, so the same empty segment one byte further on is refused.
         put32(f, i.phdr(2) + at::p_offset, uint32_t(f.size() + 1));
         put32(f, i.phdr(2) + at::p_filesz, 0);
       },
       -1},
      // 0xFFFFFF00 + 0x200 is 0x100 in 32-bit arithmetic: inside this file.
      {"offset + filesz wrapping in 32 bits",
       [](bytes& f, const elf_image& i) {
         put32(f, i.phdr(0) + at::p_offset, 0xFFFFFF00);
         put32(f, i.phdr(0) + at::p_filesz, 0x200);
         // memsz is raised with filesz so that the filesz > memsz check passes; only the bounds
         // check is left to catch the wrap, at 0x100000100 in 64 bits.
         put32(f, i.phdr(0) + at::p_memsz, 0x200);
       },
       -1},
      {"a bad header that is no longer PT_LOAD",
       [](bytes& f, const elf_image& i) {
         put32(f, i.phdr(2) + at::p_filesz, 0xFFFFFFFF);
         // Type 0 is not PT_LOAD, so the header is skipped and its impossible filesz is never
         // looked at.
         put32(f, i.phdr(2) + at::p_type, 0);
       },
       0},
  };
  const elf_image img = brc_test::build_elf(two_segments());
  // Holds the layout the row comments rely on: segment 2's bytes are the last bytes of the file.
  ASSERT_EQ(img.segment_offset[2] + 0x41u, img.data.size());
  for (const row& r : rows) {
    bytes file = img.data;
    r.damage(file, img);
    const segments_result s = segments_of(file);
    EXPECT_EQ(s.rc, r.want) << r.what;
    if (r.want == 0) {
      // Every accepted row still leaves at least one loadable segment, so an empty list here would
      // mean the result was dropped.
      EXPECT_FALSE(s.list.empty()) << r.what;
    } else {
      EXPECT_TRUE(s.list.empty()) << r.what << ": nothing half-returned";
    }
  }
}

TEST(ElfLoadCheck, SegmentsMustEndInsideMemory) {
  // Against a memory of 0x10000 bytes: the end is exclusive, an empty segment may sit at it, and the
  // sum is taken in 64 bits. A refusal returns nothing and names the file.
  struct row {
    elf_contents contents;
    const char* message;  // nullptr: accepted
  };
  // Rows, in order. 0xFFF0 + 16 = 0x10000 ends exactly at mem_end. An empty segment sits at
  // 0x10000. 0xFFF0 + 17 = 0x10001 is one byte past. 0xFFFFFFF0 + 0x20 is 0x100000010 in 64 bits,
  // but only 0x10 in 32 bits, under mem_end; the message names this second segment, not the first.
  // A note at a huge address is not loaded.
  const row rows[] = {
      {{.segments = {{.vaddr = 0xFFF0, .data = pattern(16, 1)}}}, nullptr},
      {{.segments = {{.vaddr = 0x10000, .data = {}}}}, nullptr},
      {{.segments = {{.vaddr = 0xFFF0, .data = pattern(16, 1), .memsz = 17}}},
       "the boot ELF x.elf is damaged: a segment of 17 bytes at 0x0000fff0 reaches past the end of guest RAM at "
       "0x00010000"},
      {{.segments = {{.vaddr = 0x100, .data = pattern(4, 1)}, {.vaddr = 0xFFFFFFF0, .data = {}, .memsz = 0x20}}},
       "the boot ELF x.elf is damaged: a segment of 32 bytes at 0xfffffff0 reaches past the end of guest RAM at "
       "0x00010000"},
      {{.segments = {{.vaddr = 0xFFFFFFF0, .data = pattern(8, 1), .type = 4}}}, nullptr},  // not loaded
  };
  for (const row& r : rows) {
    const bytes exact = brc_test::build_elf(r.contents).data;
    std::vector<elf_load> list = {{1, 2, 3, 4}};
    char msg[256] = "";
    // mem_end is 0x10000 and the name is "x.elf", as the expected messages spell out.
    const int rc = elf_load_check(exact.data(), exact.size(), 0x10000, "x.elf", &list, msg, sizeof msg);
    if (r.message) {
      EXPECT_EQ(rc, -1) << r.message;
      EXPECT_STREQ(msg, r.message);
      EXPECT_TRUE(list.empty()) << r.message;
    } else {
      EXPECT_EQ(rc, 0) << msg;
      // The only accepted row with a note has the note as its single segment, so it loads nothing;
      // the other accepted rows load every segment.
      EXPECT_EQ(list.size(), r.contents.segments[0].type == 4 ? 0u : r.contents.segments.size());
    }
  }
}

// ---- Function names --------------------------------------------------------------------------------

TEST(ElfFunctions, NamedFunctionsByRisingAddress) {
  // Symbols are given out of address order; the result must come back sorted by address, without
  // data symbols and nameless functions.
  elf_contents contents = two_segments();
  contents.symbols = {
      {"zeta", 0x100100, 8},
      {"buffer", 0x100080, 0x40, false},  // data: never a function name
      {"", 0x100040, 4},                  // a function without a name: skipped
      {"alpha", 0x100000, 0x10},
      {"counter", 0x100020, 4, false},  // data first at an address a function also has
      {"", 0x100020, 4},                // a nameless function first: the named one still counts
      {"middle", 0x100020, 0x20},
      {"entry", 0x100120, 8},
      {"entry_alias", 0x100120, 8},  // same address: all kept, in table order
      {"main", 0x100120, 8},
      {"late", 0x300000, 4},
  };
  const functions_result r = functions_of(brc_test::build_elf(contents).data);
  ASSERT_EQ(r.rc, 0);
  // The three names at 0x100120 keep their symbol-table order because the sort is stable. "middle"
  // is kept although a data symbol and a nameless function come before it at 0x100020.
  const std::vector<function_row> want = {
      {0x100000, "alpha"}, {0x100020, "middle"}, {0x100100, "zeta"},
      {0x100120, "entry"}, {0x100120, "entry_alias"}, {0x100120, "main"}, {0x300000, "late"}};
  EXPECT_EQ(r.list, want);
}

TEST(ElfFunctions, TypeDecidesBindingDoesNot) {
  struct row {
    uint8_t info;
    bool named;
  };
  // st_info keeps the binding in the high nibble and the type in the low one; the reader masks
  // with 0xF, so only a low nibble of 2 (STT_FUNC) counts.
  const row rows[] = {
      {0x12, true},   // global function
      {0x02, true},   // local function
      {0x22, true},   // weak function
      {0x11, false},  // object
      {0x10, false},  // no type
      {0x03, false},  // section
      {0x04, false},  // file
  };
  elf_contents contents;
  std::vector<function_row> want;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const uint32_t addr = 0x100000 + 0x10 * uint32_t(i);
    contents.symbols.push_back({"sym" + std::to_string(i), addr, 4});
    if (rows[i].named) want.push_back({addr, "sym" + std::to_string(i)});
  }
  elf_image img = brc_test::build_elf(contents);
  // st_info is overwritten after building, so the builder's own choice of type and binding plays
  // no part.
  for (size_t i = 0; i < std::size(rows); ++i) img.data[img.sym(i) + at::st_info] = rows[i].info;
  const functions_result r = functions_of(img.data);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.list, want);
}

TEST(ElfFunctions, SharedSuffixName) {
  // Linkers may point a name into the middle of a longer one that ends the same way.
  elf_contents contents;
  contents.symbols = {{"do_start", 0x100000, 4}, {"other", 0x100010, 4}};
  elf_image img = brc_test::build_elf(contents);
  // img.name[0] is the string-table offset of "do_start"; 3 bytes on is "start", which ends at the
  // same NUL.
  put32(img.data, img.sym(1) + at::st_name, img.name[0] + 3);
  const functions_result r = functions_of(img.data);
  ASSERT_EQ(r.rc, 0);
  const std::vector<function_row> want = {{0x100000, "do_start"}, {0x100010, "start"}};
  EXPECT_EQ(r.list, want);
}

TEST(ElfFunctions, NoSymbolTable) {
  struct row {
    const char* what;
    void (*damage)(bytes&, const elf_image&);
  };
  // e_shoff 0 or e_shnum 0 returns 0 before any section is read. Changing the symbol table's
  // sh_type to 1 leaves no SHT_SYMTAB section, the stripped case.
  const row rows[] = {
      {"no section headers (e_shoff 0)", [](bytes& f, const elf_image&) { put32(f, at::e_shoff, 0); }},
      {"no section headers (e_shnum 0)", [](bytes& f, const elf_image&) { put16(f, at::e_shnum, 0); }},
      {"no SHT_SYMTAB section",
       [](bytes& f, const elf_image& i) { put32(f, i.shdr(brc_test::elf_symtab_index) + at::sh_type, 1); }},
  };
  elf_contents contents = two_segments();
  contents.symbols = {{"main", 0x100000, 4}};
  const elf_image img = brc_test::build_elf(contents);
  // The intact file yields its one function, so the empty lists below come from the damage alone.
  ASSERT_EQ(functions_of(img.data).list.size(), 1u);
  for (const row& r : rows) {
    bytes file = img.data;
    r.damage(file, img);
    const functions_result f = functions_of(file);
    EXPECT_EQ(f.rc, 0) << r.what;
    EXPECT_TRUE(f.list.empty()) << r.what;
  }

  // Built without any section table, and with a symbol table holding only the null symbol.
  for (const bool table : {false, true}) {
    // Without a section table, e_shoff is 0. With one, the only symbol is the null symbol, whose
    // type is 0 and so never STT_FUNC.
    const elf_image plain = brc_test::build_elf({.segments = two_segments().segments, .section_table = table});
    EXPECT_EQ(le_u32(plain.data.data() + at::e_shoff) != 0, table);
    const functions_result f = functions_of(plain.data);
    EXPECT_EQ(f.rc, 0) << "section table " << table;
    EXPECT_TRUE(f.list.empty()) << "section table " << table;
  }
}

// Damage to the section table, the symbol table, the string table and single names, each with its
// expected return code.
TEST(ElfFunctions, DamagedTables) {
  using brc_test::elf_strtab_index;
  using brc_test::elf_symtab_index;
  struct row {
    const char* what;
    void (*damage)(bytes&, const elf_image&);
    int want;
  };
  // Four section headers of 40 bytes make 160 bytes. Because they end the file, e_shoff + 1 or a
  // fifth entry reaches past the end. A sh_link of 4 equals shnum. A link to the symbol table
  // itself is refused because that section is not SHT_STRTAB.
  const row rows[] = {
      {"intact", [](bytes&, const elf_image&) {}, 0},
      // The section headers are the last 160 bytes of the file.
      {"section headers one byte past the end",
       [](bytes& f, const elf_image& i) { put32(f, at::e_shoff, i.shoff + 1); }, -1},
      {"e_shoff wrapping in 32 bits", [](bytes& f, const elf_image&) { put32(f, at::e_shoff, 0xFFFFFFF0); }, -1},
      {"e_shnum too large", [](bytes& f, const elf_image&) { put16(f, at::e_shnum, 5); }, -1},
      {"e_shentsize not 40", [](bytes& f, const elf_image&) { put16(f, at::e_shentsize, 32); }, -1},
      {"symtab one byte past the end",
       [](bytes& f, const elf_image& i) {
         // The new offset is file size − sh_size + 1, so the table's last byte lies one past the
         // end.
         put32(f, i.shdr(elf_symtab_index) + at::sh_offset,
               uint32_t(f.size()) - le_u32(f.data() + i.shdr(elf_symtab_index) + at::sh_size) + 1);
       },
       -1},
      {"symtab wrapping in 32 bits",
       [](bytes& f, const elf_image& i) { put32(f, i.shdr(elf_symtab_index) + at::sh_offset, 0xFFFFFFF0); }, -1},
      {"symtab size wrapping in 32 bits",
       [](bytes& f, const elf_image& i) { put32(f, i.shdr(elf_symtab_index) + at::sh_size, 0xFFFFFFF0); }, -1},
      {"symtab sh_entsize 24",
       [](bytes& f, const elf_image& i) { put32(f, i.shdr(elf_symtab_index) + at::sh_entsize, 24); }, -1},
      {"symtab sh_entsize 0",
       [](bytes& f, const elf_image& i) { put32(f, i.shdr(elf_symtab_index) + at::sh_entsize, 0); }, -1},
      {"symtab size not a whole number of symbols",
       [](bytes& f, const elf_image& i) {
         const size_t h = i.shdr(elf_symtab_index) + at::sh_size;
         // One byte short of a whole number of 16-byte symbols.
         put32(f, h, le_u32(f.data() + h) - 1);
       },
       -1},
      {"sh_link 0", [](bytes& f, const elf_image& i) { put32(f, i.shdr(elf_symtab_index) + at::sh_link, 0); }, -1},
      {"sh_link past the last section",
       [](bytes& f, const elf_image& i) { put32(f, i.shdr(elf_symtab_index) + at::sh_link, 4); }, -1},
      {"sh_link to the symbol table itself",
       [](bytes& f, const elf_image& i) { put32(f, i.shdr(elf_symtab_index) + at::sh_link, elf_symtab_index); }, -1},
      {"strtab past the end",
       [](bytes& f, const elf_image& i) {
         // A string table reaching from its offset to one past the end of the file.
         put32(f, i.shdr(elf_strtab_index) + at::sh_size, uint32_t(f.size() - i.strtab + 1));
       },
       -1},
      {"strtab wrapping in 32 bits",
       [](bytes& f, const elf_image& i) { put32(f, i.shdr(elf_strtab_index) + at::sh_offset, 0xFFFFFFF0); }, -1},
      {"a name at the end of strtab",
       [](bytes& f, const elf_image& i) { put32(f, i.sym(2) + at::st_name, i.strtab_size); }, -1},
      {"a name far past strtab", [](bytes& f, const elf_image& i) { put32(f, i.sym(2) + at::st_name, 0xFFFFFFFF); },
       -1},
      // The last byte of .strtab terminates the last name.
      {"the last name without its NUL", [](bytes& f, const elf_image& i) { f[i.strtab + i.strtab_size - 1] = 'x'; },
       -1},
      {"strtab cut before the last name's NUL",
       [](bytes& f, const elf_image& i) { put32(f, i.shdr(elf_strtab_index) + at::sh_size, i.strtab_size - 1); }, -1},
      // Names of symbols that are not functions are never read.
      {"a data symbol's name past strtab",
       [](bytes& f, const elf_image& i) { put32(f, i.sym(0) + at::st_name, 0xFFFFFFFF); }, 0},
  };
  elf_contents contents = two_segments();
  // The function named last ends .strtab.
  contents.symbols = {{"data", 0x300000, 4, false}, {"main", 0x100000, 4}, {"tail_function", 0x100010, 4}};
  const elf_image img = brc_test::build_elf(contents);
  // Holds the layout behind the section-header rows: four headers that end exactly at the end of
  // the file.
  ASSERT_EQ(img.shoff + 4 * at::sh_size_bytes, img.data.size());
  for (const row& r : rows) {
    bytes file = img.data;
    r.damage(file, img);
    const functions_result f = functions_of(file);
    EXPECT_EQ(f.rc, r.want) << r.what;
    // The intact file gives main and tail_function; the data symbol is never counted.
    EXPECT_EQ(f.list.size(), r.want == 0 ? 2u : 0u) << r.what;
    // elf_segments reads only the file header and the program headers, so no section damage may
    // change its result.
    EXPECT_EQ(segments_of(file).rc, 0) << r.what << ": the segments do not depend on the sections";
  }
}

}  // namespace elf_test
