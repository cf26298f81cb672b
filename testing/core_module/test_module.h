// A small Core module for host tests, never linked into a program. Its GameField does what the word
// at TM_COMMAND in guest RAM asks, so a test (or the ELF it loads) steers it through guest memory.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

inline constexpr uint32_t TM_BOOTED = 0x100;   // GameBoot writes TM_BOOT_MARK here
inline constexpr uint32_t TM_FIELDS = 0x104;   // GameField counts its calls here
inline constexpr uint32_t TM_COMMAND = 0x200;  // what the next GameField does
inline constexpr uint32_t TM_ARG = 0x204;      // its argument words
inline constexpr uint32_t TM_ARG2 = 0x208;
inline constexpr uint32_t TM_BOOT_MARK = 0xB007;

enum tm_command : uint32_t {
  TM_COUNT = 0,          // count the field
  TM_TRAP = 1,           // trap (unreachable); also honoured by GameBoot
  TM_SET_JOB = 2,        // JobMode = ARG
  TM_CALL_VOID = 3,      // call_indirect<void()> to ARG
  TM_CALL_U32 = 4,       // call_indirect<uint32_t(uint32_t)> to ARG with ARG2; result to ARG2
  TM_STORE64 = 5,        // store the u64 0x1122334455667788 at ARG
  TM_DIVIDE = 6,         // ARG2 = ARG2 / ARG, signed (traps as wasm does)
  TM_STORE32 = 7,        // store the u32 ARG2 at ARG
  TM_PROBE = 8,          // call tm_probe, when a test has set it, from inside the field
  TM_JOB_PLAN = 9,       // JobMode = the word at ARG + 4 * min(fields counted, ARG2 - 1)
  TM_READ_PADS = 10,     // read both pads (scePadRead) into 32-byte replies at ARG and ARG + 32
  TM_GIF_SEND = 11,      // send the DMA chains at ARG and then ARG2 (each when not 0) on the GIF channel
  TM_CALLS = 12,         // make the SDK calls listed at ARG (tm_call rows after a u32 count)
  TM_FILL = 13,          // store ARG words over ARG2 pages from TM_FILL_BASE, each field other values
  TM_PADS = 14,          // read both pads into TM_PAD_BUF and fold their bytes into TM_PAD_SUM
  TM_FN_ADDR = 15,       // ARG2 = core_fn_addr of registered function ARG (0 TestJobA, 1 TestDouble, 2 TestUnplaced)
  TM_CALL_REF = 16,      // call_indirect<void()> through the module-data word at ARG
  TM_LOAD_REF = 17,      // ARG2 = the word at (the module-data word at ARG) + ARG2
};

// TM_PADS: the two ports' 32-byte buffers, and a word that every field's input changes for good.
inline constexpr uint32_t TM_PAD_BUF = 0x500000;
inline constexpr uint32_t TM_PAD_SUM = 0x500040;

// One row of TM_CALLS's list: the call id (1 sceGsSyncV, 2 scePadRead, 9 sceCdGetError,
// 23 sceDmaGetChan, 31 FlushCache, 5 sceSifCallRpc with a0 to a2 and six zero words), its first
// three argument words, and the word the module stores the call's result in (0: dropped).
struct tm_call {
  uint32_t id, a0, a1, a2, result_at;
};
inline constexpr uint32_t TM_CALL_WORDS = 5;

// TM_FILL: word i goes to page i mod P, word (i / P) mod 1024 of it; P is at most 1024.
inline constexpr uint32_t TM_FILL_BASE = 0x400000;

// What TM_PROBE calls: lets a test look at the host while the Core runs a field.
inline void (*tm_probe)(Core& c) = nullptr;

// The registered functions: TestJobA at its documented address, TestJobB only by the symbol table,
// TestDouble taking and giving a word (documented at 0x100200), TestUnplaced with no documented
// address (only an executable that names it places it).
inline constexpr uint32_t TM_JOB_A_ADDR = 0x100100;
inline constexpr uint32_t TM_DOUBLE_ADDR = 0x100200;

// The module data's reference table, in the own area: words naming TestJobA, TestDouble, the rows
// TestKnownVar and TestBoundVar, and TestMissing, which nothing registers or binds.
inline constexpr uint32_t TM_REFS = 0x70010100;
inline constexpr uint32_t TM_REF_COUNT = 5;

// The address rows: TestBoundVar is bound at load (bound word 0), TestKnownVar is given here.
inline constexpr uint32_t TM_KNOWN_VAR = 0x100500;
