#include "testing/core_module/test_module.h"

#include <algorithm>

#include "game/runtime/frame.h"
#include "game/runtime/imports.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/symbols.h"

namespace {

void TestJobA(Core& c) { c.st_u32(TM_ARG2, 0xA); }
void TestJobB(Core& c) { c.st_u32(TM_ARG2, 0xB); }
uint32_t TestDouble(Core&, uint32_t x) { return x * 2; }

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
    default:
      break;
  }
  c.st_u32(TM_FIELDS, c.ld_u32(TM_FIELDS) + 1);
}

const core_fn_def kFunctions[] = {
    CORE_FN(TestJobA, TM_JOB_A_ADDR),
    CORE_FN(TestJobB, 0),
    CORE_FN(TestDouble, 0x100200),
};

// One row bound by name from the executable's symbol table, one with an address of its own.
const core_addr_row kAddresses[] = {{"TestBoundVar", 0, 0}, {"TestKnownVar", TM_KNOWN_VAR, -1}};

const core_module kModule{"test", brc_core_initial_sp, kFunctions, {}, GameBoot, GameField, kAddresses, 1};

}  // namespace

const core_module& core_module_linked() { return kModule; }
