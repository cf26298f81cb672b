/*
 * A test Core module. Its GameField reads a command word and two argument words at fixed guest
 * addresses, carries out that command, then counts the field at TM_FIELDS. GameBoot only writes
 * its mark, or traps on TM_TRAP. The registered functions, the reference table and the two address
 * rows give tests known targets for indirect calls, function-address lookups and module-data
 * binding. All of it is bundled into the one core_module that core_module_linked returns.
 */
#include "testing/core_module/test_module.h"

#include <algorithm>

#include "game/runtime/frame.h"
#include "game/runtime/imports.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/symbols.h"
#include "game/system/rows/game_info.h"

namespace {

void TestJobA(Core& c) { c.st_u32(TM_ARG2, 0xA); }
void TestJobB(Core& c) { c.st_u32(TM_ARG2, 0xB); }
uint32_t TestDouble(Core&, uint32_t x) { return x * 2; }
void TestUnplaced(Core& c) { c.st_u32(TM_ARG2, 0xC); }

// Maps a call id to its import wrapper. An unknown id calls nothing and gives 0, and the void
// FlushCache also gives 0.
uint32_t make_call(Core& c, uint32_t id, uint32_t a0, uint32_t a1, uint32_t a2) {
  switch (id) {
    case IMPORT_sceGsSyncV:
      return w2c_env_sceGsSyncV(c.env, a0);
    case IMPORT_scePadRead:
      return w2c_env_scePadRead(c.env, a0, a1, a2);
    case IMPORT_sceCdGetError:
      return w2c_env_sceCdGetError(c.env);
    case IMPORT_sceDmaGetChan:
      return w2c_env_sceDmaGetChan(c.env, a0);
    case IMPORT_FlushCache:
      w2c_env_FlushCache(c.env, a0);
      return 0;
    case IMPORT_sceSifCallRpc:
      return w2c_env_sceSifCallRpc(c.env, a0, a1, a2, 0, 0, 0, 0, 0, 0);
    default:
      return 0;
  }
}

void make_calls(Core& c, uint32_t list) {
  const uint32_t n = c.ld_u32(list);
  for (uint32_t i = 0; i < n; ++i) {
    // Rows are five words each, after the count word: with list at 0x1000, row 1 starts at 0x1000
    // + 4 + 20 = 0x1018.
    const uint32_t row = list + 4 + i * TM_CALL_WORDS * 4;
    const uint32_t id = c.ld_u32(row), a0 = c.ld_u32(row + 4), a1 = c.ld_u32(row + 8), a2 = c.ld_u32(row + 12);
    const uint32_t result = make_call(c, id, a0, a1, a2);
    const uint32_t at = c.ld_u32(row + 16);
    if (at) c.st_u32(at, result);
  }
}

// Example: with 3 pages, word 4 goes to page 4 % 3 = 1, at word 4 / 3 = 1, which is TM_FILL_BASE +
// 4096 + 4.
void fill(Core& c, uint32_t words, uint32_t pages) {
  // A page count of zero does nothing, which also keeps i % pages from dividing by zero.
  if (pages == 0 || pages > 1024) return;
  // The salt follows the field count, so each field stores different values.
  const uint32_t salt = c.ld_u32(TM_FIELDS) * 2654435761u;
  for (uint32_t i = 0; i < words; ++i)
    c.st_u32(TM_FILL_BASE + (i % pages) * 4096 + ((i / pages) % 1024) * 4, salt + i);
}

void read_pads(Core& c) {
  uint32_t sum = c.ld_u32(TM_PAD_SUM);
  for (uint32_t port = 0; port < 2; ++port) {
    w2c_env_scePadRead(c.env, port, 0, TM_PAD_BUF + port * 32);
    // Each port's eight reply words fold into the running sum as sum * 31 + word, on top of the
    // total from earlier fields.
    for (uint32_t w = 0; w < 8; ++w) sum = sum * 31 + c.ld_u32(TM_PAD_BUF + port * 32 + w * 4);
  }
  c.st_u32(TM_PAD_SUM, sum);
}

void GameBoot(Core& c) {
  if (c.ld_u32(TM_COMMAND) == TM_TRAP) core_raise(WASM_RT_TRAP_UNREACHABLE);
  c.st_u32(TM_BOOTED, TM_BOOT_MARK);
}

void GameField(Core& c) {
  guest_frame frame(c, 24, true);  // leaves scratch below the stack pointer, as the game's code does
  c.st_u32(frame.addr(), c.ld_u32(TM_FIELDS));
  switch (c.ld_u32(TM_COMMAND)) {
    case TM_TRAP:
      core_raise(WASM_RT_TRAP_UNREACHABLE);
    case TM_SET_JOB:
      c.st_u32(brc_sym_JobMode, c.ld_u32(TM_ARG));
      break;
    case TM_CALL_VOID:
      call_indirect<void()>(c, c.ld_u32(TM_ARG));
      break;
    case TM_CALL_U32:
      c.st_u32(TM_ARG2, call_indirect<uint32_t(uint32_t)>(c, c.ld_u32(TM_ARG), c.ld_u32(TM_ARG2)));
      break;
    case TM_STORE64:
      c.st_u64(c.ld_u32(TM_ARG), 0x1122334455667788ull);
      break;
    case TM_DIVIDE:
      c.st_u32(TM_ARG2, uint32_t(core_div_s32(int32_t(c.ld_u32(TM_ARG2)), int32_t(c.ld_u32(TM_ARG)))));
      break;
    case TM_STORE32:
      c.st_u32(c.ld_u32(TM_ARG), c.ld_u32(TM_ARG2));
      break;
    case TM_JOB_PLAN: {
      // ARG2 is the plan's length, and zero is treated as one entry. With ARG2 = 3, fields 0, 1, 2
      // and 3 read entries 0, 1, 2 and 2.
      const uint32_t last = c.ld_u32(TM_ARG2) ? c.ld_u32(TM_ARG2) - 1 : 0;
      const uint32_t at = std::min(c.ld_u32(TM_FIELDS), last);
      c.st_u32(brc_sym_JobMode, c.ld_u32(c.ld_u32(TM_ARG) + 4 * at));
      break;
    }
    case TM_READ_PADS:
      w2c_env_scePadRead(c.env, 0, 0, c.ld_u32(TM_ARG));
      w2c_env_scePadRead(c.env, 1, 0, c.ld_u32(TM_ARG) + 32);
      break;
    case TM_GIF_SEND:
      for (uint32_t chain : {c.ld_u32(TM_ARG), c.ld_u32(TM_ARG2)})
        if (chain) w2c_env_sceDmaSend(c.env, 0x1000A000, chain);
      break;
    case TM_PROBE:
      if (tm_probe) tm_probe(c);
      break;
    case TM_CALLS:
      make_calls(c, c.ld_u32(TM_ARG));
      break;
    case TM_FILL:
      fill(c, c.ld_u32(TM_ARG), c.ld_u32(TM_ARG2));
      break;
    case TM_PADS:
      read_pads(c);
      break;
    case TM_FN_ADDR: {
      const uint32_t which = c.ld_u32(TM_ARG);
      // Any which above 1 resolves TestUnplaced.
      const uint32_t a = which == 0   ? core_fn_addr(c, TestJobA)
                         : which == 1 ? core_fn_addr(c, TestDouble)
                                      : core_fn_addr(c, TestUnplaced);
      c.st_u32(TM_ARG2, a);
      break;
    }
    case TM_CALL_REF:
      call_indirect<void()>(c, c.ld_u32(c.ld_u32(TM_ARG)));
      break;
    case TM_LOAD_REF: {
      // ARG names a module-data word that holds a base address, and ARG2 is an offset added to
      // that base.
      const uint32_t word = c.ld_u32(c.ld_u32(TM_ARG));
      c.st_u32(TM_ARG2, c.ld_u32(word + c.ld_u32(TM_ARG2)));
      break;
    }
    default:
      break;
  }
  // The count is raised after the command runs, so TM_JOB_PLAN sees the number of fields before
  // this one.
  c.st_u32(TM_FIELDS, c.ld_u32(TM_FIELDS) + 1);
}

const core_fn_def kFunctions[] = {
    CORE_FN(TestJobA, TM_JOB_A_ADDR),
    CORE_FN(TestJobB, 0),
    CORE_FN(TestDouble, TM_DOUBLE_ADDR),
    CORE_FN(TestUnplaced, 0),
};

// The names are listed in the order the header gives for the table's words at TM_REFS.
const char* const kRefs[TM_REF_COUNT] = {"TestJobA", "TestDouble", "TestKnownVar", "TestBoundVar", "TestMissing"};
const core_data kData[] = {core_data_refs(TM_REFS, kRefs)};

// One row bound by name from the executable's symbol table, one with an address of its own.
const core_addr_row kAddresses[] = {{"TestBoundVar", 0, 0}, {"TestKnownVar", TM_KNOWN_VAR, -1}};

const core_module kModule{"test", brc_core_initial_sp, kFunctions, kData, GameBoot, GameField, kAddresses, 1};

}  // namespace

const core_module& core_module_linked() { return kModule; }
